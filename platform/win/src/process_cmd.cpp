// "cmd.exe" and batch files run through our own command interpreter, the
// program zcmd beside this library: never through /bin/sh, where
// backslashes and quotes mean other things.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "process_internal.h"
#include "win/error.h"

namespace zw::detail {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string baseName(std::string_view p) {
  std::size_t sep = p.find_last_of("\\/");
  return std::string(sep == std::string_view::npos ? p : p.substr(sep + 1));
}

bool endsWith(const std::string& s, const char* tail) {
  std::size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool isFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::string CommandInterpreterPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&CommandInterpreterPath), &info) && info.dli_fname) {
    std::string lib = info.dli_fname;
    std::size_t slash = lib.rfind('/');
    std::string p = (slash == std::string::npos ? std::string(".") : lib.substr(0, slash)) + "/zcmd";
    if (isFile(p)) return p;
  }
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    std::string exe(buf, static_cast<std::size_t>(n));
    std::string p = exe.substr(0, exe.rfind('/')) + "/zcmd";
    if (isFile(p)) return p;
  }
  return {};
}

bool IsInterpreterName(std::string_view program) {
  std::string b = lower(baseName(program));
  return b == "cmd" || b == "cmd.exe";
}

bool RouteToInterpreter(std::string_view program, const std::string& resolved, std::string& path,
                        std::vector<std::string>& argv) {
  bool named = IsInterpreterName(program);
  std::string ext = lower(resolved);
  bool batch = !named && (endsWith(ext, ".bat") || endsWith(ext, ".cmd"));
  if (!named && !batch) return false;
  path = CommandInterpreterPath();
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return true;
  }
  if (named) {
    if (argv.empty()) argv.emplace_back("cmd.exe");
    argv[0] = "cmd.exe";
  } else {
    std::vector<std::string> out{"cmd.exe", "/batch", resolved};
    for (std::size_t i = 1; i < argv.size(); ++i) out.push_back(argv[i]);
    argv = std::move(out);
  }
  return true;
}

}  // namespace zw::detail
