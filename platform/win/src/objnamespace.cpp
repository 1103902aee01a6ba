#include "win/objnamespace.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "objname.h"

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
      if (IsPlainNameByte(static_cast<unsigned char>(*p))) kept += *p;
    }
    return kept;
  }();
  return name;
}

std::string EscapedName(std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : name) {
    if (IsPlainNameByte(c)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    }
  }
  return escaped;
}

std::string InObjectNamespace(const std::string& escaped) {
  const std::string& space = ObjectNamespace();
  return space.empty() ? escaped : space + "+" + escaped;
}

namespace {

// Settled when the library loads, before any program it serves can start
// a child: a "*" is replaced in the environment before it is passed on.
const bool kNamespaceSettled = (ObjectNamespace(), true);

}  // namespace

}  // namespace zw
