// Texts of the link and path pages read from project files: a folder or
// file text without its quotes, and the linker's "-F" value in both
// notations and back.
#include <cstdint>
#include <string>

#include "linkvalues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\0') c = ' ';
  CString quoted = text.c_str();
  settings::UnquoteText(quoted);
  for (BOOL suffix : {FALSE, TRUE}) {
    CString shown;
    if (settings::ReadFillValue(text.c_str(), suffix, shown)) settings::FillOptionValue(shown, suffix);
  }
  return 0;
}
