#include "toolchain/passrun.h"

#include <unistd.h>

#include <cstring>

#include "toolchain/names.h"

namespace tc {

std::optional<std::string> EnvironmentValue(const char* const* envp, std::string_view name) {
  for (const char* const* e = envp ? envp : environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq || static_cast<std::size_t>(eq - *e) != name.size()) continue;
    if (equal_nocase(std::string_view(*e, name.size()), name)) return std::string(eq + 1);
  }
  return std::nullopt;
}

}  // namespace tc
