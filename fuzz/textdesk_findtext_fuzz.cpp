// The source view's readers of a file's text for the find dialog: the
// first byte picks the code page (odd: 932), the rest is source text.
// Every line is read as an include line, and the whole text is cut as a
// selection for the find text (its first line, whole characters, at most
// 1024 bytes).
#include <cstdint>
#include <string>

#include "fuzzworld.h"
#include "textdesk/editjump.h"
#include "win/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  zw::SetActiveCodePage((data[0] & 1) ? 932 : 65001);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const CString cut = textdesk::FindTextOfSelection(CString(text.c_str()));
  if (cut.GetLength() > 1024) __builtin_trap();
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    CString name;
    LONG kind = -1;
    if (textdesk::ParseIncludeLine(line, name, kind) && (name.IsEmpty() || (kind != 0 && kind != 1))) __builtin_trap();
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return 0;
}
