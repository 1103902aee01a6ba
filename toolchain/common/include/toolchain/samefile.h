// Whether two names (Windows or native, any spelling) stand for one existing
// file or folder.
#pragma once

#include <string>

namespace tc {

bool SameFile(const std::string& a, const std::string& b);

}  // namespace tc
