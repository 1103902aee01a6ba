// How the names of kernel objects and mappings stand in the names of the
// shared segments and files that hold them.
#pragma once

#include <string>
#include <string_view>

namespace zw {

// Letters, digits, '-', '_' and '.': the bytes that stand for themselves.
inline bool IsPlainNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// The name with every other byte as %XX (upper-case hex).
std::string EscapedName(std::string_view name);

// An escaped name inside this process's namespace: "<namespace>+escaped",
// the escaped name alone without one (the '+' cannot stand in it).
std::string InObjectNamespace(const std::string& escaped);

}  // namespace zw
