#include "win/textfile.h"

#include <cerrno>

#include "fileobj.h"
#include "win/atomicfile.h"

namespace zw {

using namespace file;

namespace {

bool readBytes(const std::string& path, std::string& bytes) {
  std::string native;
  if (!ResolveName(path.c_str(), native)) return false;
  FileStat st;
  if (StatPath(native, st) && IsDir(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!ReadWholeFile(native, bytes)) {
    SetErrorForName(native, errno);
    return false;
  }
  return true;
}

bool writeBytes(const std::string& path, std::string_view bytes) {
  std::string native;
  if (!ResolveName(path.c_str(), native)) return false;
  FileStat st;
  if (StatPath(native, st)) {
    if (IsDir(st) || IsReadOnly(st)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    if (DWORD e = ShareCheck(st.key, kWrite, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
      SetLastError(e);
      return false;
    }
  }
  if (!WriteFileAtomic(native, bytes)) {
    SetErrorForName(native, errno);
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::string plain = FromCrLf(text);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < plain.size()) {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    lines.push_back(plain.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += lineEnd;
  }
  return out;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (!readBytes(path, bytes)) return false;
  lines = SplitLines(bytes);
  return true;
}

bool ReadTextFile(const std::string& path, std::string& text) {
  std::string bytes;
  if (!readBytes(path, bytes)) return false;
  text = FromCrLf(bytes);
  return true;
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string_view lineEnd) {
  return writeBytes(path, JoinLines(lines, lineEnd));
}

bool WriteTextFile(const std::string& path, std::string_view text, bool crlf) {
  return crlf ? writeBytes(path, ToCrLf(text)) : writeBytes(path, text);
}

}  // namespace zw
