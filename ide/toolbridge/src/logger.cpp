/*
 * Formats trace text and hex dumps and appends them to the log file. Both write() and dump() end
 * in append(), which opens, extends and closes the file on each call, so no handle is kept between
 * messages. With an empty file name they do nothing, and write() still answers 1.
 */
#include "logger.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "instance.h"
#include "win/file.h"
#include "win/filesys.h"

namespace toolbridge {

void ExtToolLogger::setRelation(InstanceInfo& info) { setFileName(info.profile().getLogFile()); }

void ExtToolLogger::setFileName(const std::string& name) {
  file_ = name;
  if (!file_.empty()) DeleteFileA(file_.c_str());
}

int ExtToolLogger::append(const std::string& text) {
  if (file_.empty()) return 1;
  HANDLE h =
      CreateFileA(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
  if (h == INVALID_HANDLE_VALUE) return 0;
  SetFilePointer(h, 0, nullptr, FILE_END);
  std::string out;
  out.reserve(text.size() + 8);
  // Each line feed gains a carriage return: the three characters of "a\nb" are written as four
  // bytes, 61 0D 0A 62.
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  DWORD written = 0;
  WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
  CloseHandle(h);
  return 1;
}

int ExtToolLogger::write(const char* format, ...) {
  if (file_.empty()) return 1;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // The first pass only measures and uses up args, so the second needs the copy made beforehand.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return append(text);
}

void ExtToolLogger::dump(const void* bytes, std::size_t count) {
  if (file_.empty()) return;
  std::string out = " Address:+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n";
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  char cell[16];
  for (std::size_t line = 0; p && line < count; line += 16) {
    std::snprintf(cell, sizeof cell,
                  "%08X:", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p + line) & 0xFFFFFFFFu));
    out += cell;
    std::string chars;
    // Runs over all 16 columns even on a short last line: with 18 bytes the second line has two
    // cells and 14 blanks, which keeps the characters aligned.
    for (std::size_t i = line; i < line + 16; ++i) {
      if (i < count) {
        std::snprintf(cell, sizeof cell, "%02X ", p[i]);
        out += cell;
        chars.push_back(std::isalnum(p[i]) ? static_cast<char>(p[i]) : '.');
      } else {
        out += "   ";
      }
    }
    out += chars + "\n";
  }
  append(out);
}

}  // namespace toolbridge
