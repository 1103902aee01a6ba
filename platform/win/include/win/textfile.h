// Text files with Windows line ends.  Readers accept CR LF and bare LF;
// writers write the line end given (CR LF by default) and replace the file
// atomically (see atomicfile.h), so it is never left half written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zw {

// A line ends at LF (a CR before it is dropped); a last line without an
// end is kept, and text that ends with a line end has no empty last line.
// A lone CR stays in its line.
std::vector<std::string> SplitLines(std::string_view text);
// The parts of a list between its separators, empty ones too: n
// separators make n + 1 parts.  They are views into the list.
std::vector<std::string_view> SplitList(std::string_view list, char separator);
// Every line followed by lineEnd.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");

// Paths are Windows or native.  All answer false with the last error set
// on failure.  Writing refuses a read-only file (ERROR_ACCESS_DENIED) and a
// file open in this process without FILE_SHARE_WRITE
// (ERROR_SHARING_VIOLATION).
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// The whole text with CR LF made LF.
bool ReadTextFile(const std::string& path, std::string& text);
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");
// The text with LF made CR LF (crlf) or as it is.
bool WriteTextFile(const std::string& path, std::string_view text, bool crlf = true);

}  // namespace zw
