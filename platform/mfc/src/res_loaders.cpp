// Strings, menus and accelerator tables of the framework classes come from
// resource modules (res/res.h): the loaders are installed when the library
// is loaded.
#include <string>

#include "mfc/cstring.h"
#include "mfc/menu.h"
#include "res/res.h"

namespace {

bool LoadStringResource(HINSTANCE module, UINT id, std::string& text) { return zres::LoadText(module, id, text); }
HMENU LoadMenuResource(HINSTANCE module, LPCSTR name) { return LoadMenuA(module, name); }
HACCEL LoadAccelResource(HINSTANCE module, LPCSTR name) { return LoadAcceleratorsA(module, name); }

struct Install {
  Install() {
    zmfc::SetStringLoader(&LoadStringResource);
    zmfc::SetMenuLoader(&LoadMenuResource);
    zmfc::SetAccelLoader(&LoadAccelResource);
  }
} g_install;

}  // namespace
