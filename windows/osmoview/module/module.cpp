// The add-in library OsmoView.so.  Unlike the framework's entry point it
// has no fall-back: without its resource module it is not loaded.
#include "addin.h"

ZC_SERVER_MODULE(osmo::kOsmoViewServer)
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return osmo::OsmoViewProcessAttach(h);
  if (reason == DLL_PROCESS_DETACH) zaddin::AddinProcessDetach();
  return TRUE;
}
