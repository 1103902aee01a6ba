// One build-settings add-in module: OPTDECK_VARIANT names its variant.
#include "optdeck.h"

namespace {

const settings::AddinVariant& ModuleVariant() { return settings::OPTDECK_VARIANT; }

// The comma operator makes the variant current during static initialisation, ahead of DllMain; the
// value true is only a by-product.
const bool kVariantChosen = (settings::SetCurrentVariant(ModuleVariant()), true);

}  // namespace

ZC_SERVER_MODULE(settings::VariantServerInfo(ModuleVariant()))

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    settings::SetCurrentVariant(ModuleVariant());
    if (!zaddin::AddinProcessAttach(h)) return FALSE;
    // Reads the current variant's flag, so the variant has to be set before this call.
    settings::LoadMemoryModelStrings();
    return TRUE;
  }
  if (reason == DLL_PROCESS_DETACH) zaddin::AddinProcessDetach();
  return TRUE;
}
