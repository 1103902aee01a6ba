// The loader LoadIconA asks for the icons of resource modules.
#include "ui/iconloader.h"

#include <atomic>

namespace {
std::atomic<zui::IconLoader> g_iconLoader{nullptr};
}  // namespace

namespace zui {

void SetIconLoader(IconLoader loader) { g_iconLoader.store(loader); }
IconLoader GetIconLoader() { return g_iconLoader.load(); }

}  // namespace zui
