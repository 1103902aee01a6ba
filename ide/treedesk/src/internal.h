// Small helpers shared by TreeDesk's sources.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include "oleaut/bstr.h"

namespace treedesk {

inline constexpr UINT kMbIconExclamation = 0x30;

// Takes a BSTR answer as text and frees it.
inline std::string TakeBstr(BSTR text) {
  std::string out = text ? zo::AnsiFromBstr(text) : std::string();
  SysFreeString(text);
  return out;
}

inline bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

inline std::string LowerText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The part of a path after its last separator.
inline std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension of a name after its last "." (empty when none).
inline std::string ExtensionOf(const std::string& name) {
  const std::string file = FileNameOf(name);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

}  // namespace treedesk
