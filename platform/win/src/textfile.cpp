#include "win/textfile.h"

#include <cerrno>

#include "fileobj.h"
#include "win/atomicfile.h"

namespace zw {

using namespace file;

namespace {

// Runs io on the native name of path once may(st) allows it (st: the
// status of a file that is there); false with the error set.
template <class May, class Io>
bool onFile(const std::string& path, May may, Io io) {
  std::string native;
  if (!ResolveName(path.c_str(), native)) return false;
  FileStat st;
  if (StatPath(native, st) && !may(st)) return false;
  if (!io(native)) {
    SetErrorForName(native, errno);
    return false;
  }
  return true;
}

bool readBytes(const std::string& path, std::string& bytes) {
  return onFile(
      path,
      [](const FileStat& st) {
        if (!IsDir(st)) return true;
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
      },
      [&](const std::string& native) { return ReadWholeFile(native, bytes); });
}

bool writeBytes(const std::string& path, std::string_view bytes) {
  return onFile(
      path,
      [](const FileStat& st) {
        if (IsDir(st) || IsReadOnly(st)) {
          SetLastError(ERROR_ACCESS_DENIED);
          return false;
        }
        if (DWORD e = ShareCheck(st.key, kWrite, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
          SetLastError(e);
          return false;
        }
        return true;
      },
      [&](const std::string& native) { return WriteFileAtomic(native, bytes); });
}

}  // namespace

std::vector<std::string_view> SplitList(std::string_view list, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t pos = 0;;) {
    const std::size_t end = list.find(separator, pos);
    parts.push_back(list.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return parts;
    pos = end + 1;
  }
}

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
