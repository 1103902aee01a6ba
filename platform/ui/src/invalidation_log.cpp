// The invalidation log of zui.h: InvalidateRect calls recorded per window
// while a test asks for them.
#include <map>
#include <mutex>

#include "ui/zui.h"
#include "ui_internal.h"

namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::map<std::uint32_t, std::vector<zui::Invalidation>>& Logs() {
  static std::map<std::uint32_t, std::vector<zui::Invalidation>> logs;
  return logs;
}

}  // namespace

namespace zui {

void SetInvalidationLogging(HWND hwnd, bool on) {
  std::lock_guard<std::mutex> lk(LogMutex());
  const auto key = static_cast<std::uint32_t>(hwnd);
  if (on)
    Logs()[key];
  else
    Logs().erase(key);
}

std::vector<Invalidation> InvalidationLog(HWND hwnd) {
  std::lock_guard<std::mutex> lk(LogMutex());
  auto it = Logs().find(static_cast<std::uint32_t>(hwnd));
  return it != Logs().end() ? it->second : std::vector<Invalidation>();
}

void ClearInvalidationLog(HWND hwnd) {
  std::lock_guard<std::mutex> lk(LogMutex());
  auto it = Logs().find(static_cast<std::uint32_t>(hwnd));
  if (it != Logs().end()) it->second.clear();
}

namespace detail {

void LogInvalidation(HWND hwnd, const RECT* rect, const RECT& client, bool erase) {
  std::lock_guard<std::mutex> lk(LogMutex());
  auto it = Logs().find(static_cast<std::uint32_t>(hwnd));
  if (it != Logs().end()) it->second.push_back(Invalidation{rect != nullptr ? *rect : client, erase});
}

}  // namespace detail
}  // namespace zui
