// The loader LoadIconA asks for the icons of resource modules.
#include "ui/iconloader.h"

#include <atomic>

namespace {
std::atomic<zui::IconLoader> g_iconLoader{nullptr};
std::atomic<zui::CursorLoader> g_cursorLoader{nullptr};
}  // namespace

namespace zui {

void SetIconLoader(IconLoader loader) { g_iconLoader.store(loader); }
IconLoader GetIconLoader() { return g_iconLoader.load(); }
void SetCursorLoader(CursorLoader loader) { g_cursorLoader.store(loader); }
CursorLoader GetCursorLoader() { return g_cursorLoader.load(); }

}  // namespace zui
