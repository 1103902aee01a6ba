// The wizard library PilotWizard.so: its entry points over the class table.
#include "pilotwizard.h"
#include "win/debugout.h"

ZC_SERVER_MODULE(pilotwizard::kPilotWizardServer)

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return wizardkit::WizardProcessAttach(h);
  if (reason == DLL_PROCESS_DETACH) wizardkit::WizardProcessDetach();
  return TRUE;
}
