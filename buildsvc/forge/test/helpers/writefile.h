// Writing a whole file through the layer, for the stand-in tool and driver.
#pragma once

#include <string>

#include "win/file.h"
#include "win/kobject.h"

namespace forgehelper {

inline void WriteAll(const std::string& path, const std::string& text, bool append) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  if (append) SetFilePointer(h, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

}  // namespace forgehelper
