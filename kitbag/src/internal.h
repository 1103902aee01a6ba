// Helpers shared by Kitbag's sources.
#pragma once

#include <string>
#include <vector>

#include "kitbag/kbgtypes.h"

namespace kbg {

using StrVec = std::vector<std::string>;

// Between the standard forms used inside and the MFC forms of the
// exported signatures.
void AppendAll(CStringArray& out, const StrVec& items);
StrVec ToVec(const CStringArray& items);

// The four parts of a path as SplitPath gives them.
struct PathParts {
  std::string drive, folder, name, extension;
};
PathParts SplitParts(const std::string& path);

// Position of the last "\" (or also "/" with slashToo) at a character
// boundary; npos when there is none.
std::size_t LastSeparator(const std::string& path, bool slashToo);

// Removes every trailing "\".
void TrimTrailingBackslashes(std::string& text);

// A private-profile value of any length (lists with a NULL key too).
std::string ReadIniString(const char* section, const char* key, const char* defaultValue, const char* file);
// Names of a section's keys.
StrVec ReadIniKeys(const char* section, const char* file);

// Registry values below HKEY_CURRENT_USER.  The readers answer false when
// the key or value is missing (or has another type).
bool RegReadString(const std::string& key, const char* name, std::string& value);
bool RegReadDword(const std::string& key, const char* name, DWORD& value);
bool RegKeyExists(const std::string& key);

// The value of an environment variable ("" when not set).
std::string EnvValue(const char* name);

}  // namespace kbg
