// The loaders LoadIconA and LoadCursorA ask for the icons and cursors of
// resource modules, and the one for the texts of tool tips.
#include "ui/iconloader.h"
#include "ui/stringloader.h"

#include <atomic>

namespace {
std::atomic<zui::IconLoader> g_iconLoader{nullptr};
std::atomic<zui::CursorLoader> g_cursorLoader{nullptr};
std::atomic<zui::StringLoader> g_stringLoader{nullptr};
}  // namespace

namespace zui {

void SetIconLoader(IconLoader loader) { g_iconLoader.store(loader); }
IconLoader GetIconLoader() { return g_iconLoader.load(); }
void SetCursorLoader(CursorLoader loader) { g_cursorLoader.store(loader); }
CursorLoader GetCursorLoader() { return g_cursorLoader.load(); }
void SetStringLoader(StringLoader loader) { g_stringLoader.store(loader); }
StringLoader GetStringLoader() { return g_stringLoader.load(); }
bool LoadModuleString(HINSTANCE module, UINT id, std::string& text) {
  text.clear();
  StringLoader loader = g_stringLoader.load();
  return loader && loader(module, id, text);
}

}  // namespace zui
