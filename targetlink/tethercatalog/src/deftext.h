// Text helpers of the definition reader and its queries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "mfc/cstring.h"
#include "win/pathmap.h"
#include "win/text.h"

class CPodInfo;

namespace tcat {

// Whether the pod's processor or mask-processor list holds the name
// (letter case aside).
bool Lists(const CPodInfo& pod, const CString& processor);

bool IsBlank(char c);
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
using zw::EqualNoCase;
template <typename T>
requires std::is_same_v<T, CString>
bool EqualNoCase(const T& a, std::string_view b) { return EqualNoCase(std::string_view(a.str()), b); }
std::string Lower(std::string_view text);
// A C integer literal (0x hex, leading 0 octal, else decimal) after
// leading blanks, read up to the first character that cannot continue it;
// 0 when none.  Values beyond 32 bits are 0xFFFFFFFF.
std::uint32_t Number(std::string_view text);
// As Number, but the text (after leading blanks) must begin with a digit.
bool Numeric(std::string_view text, std::uint32_t& value);
// The folder of a path, up to and including its last "\" or "/".
using zw::FolderOf;
// Reads up to `limit` bytes of a file from `offset` (negative: that many
// bytes before the end, or the whole file when shorter).
bool ReadBytes(const std::string& path, long long offset, std::size_t limit, std::vector<unsigned char>& bytes);

}  // namespace tcat
