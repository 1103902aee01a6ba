#include "environment.h"

#include <unistd.h>

#include <cstring>

#include "toolchain/names.h"

namespace qrprep {

std::optional<std::string> Environment::get(std::string_view name) const {
  if (args_.fromEnvironment) {
    std::string n(name);
    const std::string* entry = nullptr;
    if (tc::compare_nocase(n.c_str(), "QRHOME") == 0)
      entry = &args_.home;
    else if (tc::compare_nocase(n.c_str(), "TMP") == 0)
      entry = &args_.tmp;
    else if (n.size() > 6 && tc::compare_nocase_n(n.c_str(), "QRHOME", 6) == 0)
      entry = &args_.familyHome;
    if (entry && !entry->empty()) return *entry;
  }
  return lookup(name);
}

std::optional<std::string> Environment::lookup(std::string_view name) const {
  const char* const* env = envp_ ? envp_ : environ;
  std::string n(name);
  for (; env && *env; ++env) {
    const char* eq = std::strchr(*env, '=');
    if (!eq || static_cast<std::size_t>(eq - *env) != n.size()) continue;
    if (tc::compare_nocase_n(*env, n.c_str(), static_cast<int>(n.size())) == 0) return std::string(eq + 1);
  }
  return std::nullopt;
}

}  // namespace qrprep
