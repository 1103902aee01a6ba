#include "win/objnamespace.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zw {

const std::string& ObjectNamespace() {
  static const std::string name = [] {
    std::string kept;
    const char* value = std::getenv(kObjectNamespaceVariable);
    if (value && std::strcmp(value, "*") == 0) {
      kept = "p" + std::to_string(::getpid());
      ::setenv(kObjectNamespaceVariable, kept.c_str(), 1);
      return kept;
    }
    for (const char* p = value; p && *p && kept.size() < 40; ++p) {
      const char c = *p;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.')
        kept += c;
    }
    return kept;
  }();
  return name;
}

namespace {

// Settled when the library loads, before any program it serves can start
// a child: a "*" is replaced in the environment before it is passed on.
const bool kNamespaceSettled = (ObjectNamespace(), true);

}  // namespace

}  // namespace zw
