// Paths with their links resolved.
#pragma once

#include <string>
#include <string_view>

namespace zw {

// The native path of an existing file or folder with every link resolved
// (two paths name the same folder when these are equal); "" when it does
// not exist.
std::string ResolvedNativePath(std::string_view path);

}  // namespace zw
