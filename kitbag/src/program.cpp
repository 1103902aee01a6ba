#include "kitbag/program.h"

#include <mutex>
#include <vector>

#include "internal.h"
#include "win/module.h"

namespace {

std::mutex g_mutex;
std::string g_programPath;

}  // namespace

std::string KbgGetProgramPath() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_programPath.empty()) return g_programPath;
  }
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.assign(buffer.size() * 2, '\0');
  }
}

std::string KbgGetProgramFolder() {
  std::string path = KbgGetProgramPath();
  std::size_t sep = kbg::LastSeparator(path, false);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

void KbgSetProgramPath(const char* path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_programPath = path ? path : "";
}
