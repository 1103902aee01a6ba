// The add-in library RomBurn.so.  Unlike the framework's entry point it has
// no fall-back: without its resource module it is not loaded.
#include "shell.h"

ZC_SERVER_MODULE(romburn::kRomBurnServer)
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) return romburn::RomBurnProcessAttach(h);
  if (reason == DLL_PROCESS_DETACH) zaddin::AddinProcessDetach();
  return TRUE;
}
