// Numbered entries ("File0", "File1", ...) whose count a file or key gives: only the entries that exist are
// visited, however large the count.
#pragma once

#include <string>
#include <vector>

namespace kbg {

// The numbers i below count for which names holds prefix + i (prefix compared without case, i written
// plainly), ascending and each once.
std::vector<long long> IndexedNames(const std::vector<std::string>& names, const char* prefix, long long count);
// The key names of a private-profile section.
std::vector<std::string> ProfileKeyNames(const char* section, const std::string& file);
// The value names of a registry key below HKEY_CURRENT_USER (none when it is missing).
std::vector<std::string> RegValueNames(const std::string& key);

}  // namespace kbg
