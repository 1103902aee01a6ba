// PilotHub's module entry: the class table, the resource library and the
// debugger-profile file type, registered at every start.
#include "addin/addin.h"
#include "pilothub/server.h"
#include "../src/component.h"

ZC_SERVER_MODULE(pilothub::PilotHubServer())

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!zaddin::AddinProcessAttach(instance)) return FALSE;
    pilothub::RegisterProfileFileType(pilothub::ResourceLibraryPath());
  } else if (reason == DLL_PROCESS_DETACH) {
    zaddin::AddinProcessDetach();
  }
  return TRUE;
}
