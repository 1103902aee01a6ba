// The wizard library SpaceWizard.so: its entry points over the class table.
#include "workspacetemplate.h"

ZC_SERVER_MODULE(spacewizard::kSpaceWizardServer)

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return wizardkit::WizardProcessAttach(h, "Res.dll");
  if (reason == DLL_PROCESS_DETACH) wizardkit::WizardProcessDetach();
  return TRUE;
}
