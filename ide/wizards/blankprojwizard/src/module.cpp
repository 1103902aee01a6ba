// The wizard library BlankProjWizard.so: its entry points over the class
// table.
#include "projecttemplate.h"
#include "win/debugout.h"

ZC_SERVER_MODULE(blankprojwizard::kBlankProjWizardServer)

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    OutputDebugStringA("CBlankProjWizardApp::InitInstance() start\n");
    return wizardkit::WizardProcessAttach(h);
  }
  if (reason == DLL_PROCESS_DETACH) wizardkit::WizardProcessDetach();
  return TRUE;
}
