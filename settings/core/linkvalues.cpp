#include "linkvalues.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "hexparse.h"
#include "toolchain/numbers.h"
#include "win/pathmap.h"

namespace settings {

BOOL UnquoteText(CString& text) {
  const int first = text.Find('"');
  if (first < 0) return TRUE;
  if (first > 0) {
    text = text.Left(first);
    return FALSE;
  }
  text = text.Mid(1);
  const int closing = text.Find('"');
  if (closing < 0) return FALSE;
  const bool last = closing == text.GetLength() - 1;
  text = text.Left(closing);
  return last ? TRUE : FALSE;
}

CString PathFolderPart(const CString& path) {
  std::string folder = zw::FolderOf(path.str());
  if (!folder.empty()) folder.pop_back();
  return CString(folder.c_str());
}

CString PathNamePart(const CString& path) { return CString(zw::FileNameOf(path.str()).c_str()); }

BOOL ReadFillValue(const CString& value, BOOL suffix, CString& shown) {
  shown = "0x0000";
  if (suffix) {
    // Digits with H, B, D, O or Q, or plain decimal digits.
    std::string t = value.str();
    if (t.empty()) return FALSE;
    if (!std::isdigit(static_cast<unsigned char>(t[0]))) t = "0" + t;
    std::uint64_t v = 0;
    if (!tc::read_number(t, true, 0xFFFFu, v)) return FALSE;
    shown.Format("0x%04X", static_cast<unsigned>(v));
    return TRUE;
  }
  std::uint32_t v = 0;
  if (!ParseHex(value, v)) return FALSE;
  CString s = value;
  if (s.Find("0x") < 0) {
    while (s.GetLength() < 4) s = "0" + s;
    s = "0x" + s;
  } else if (s.Find("0x") > 0) {
    s = "0x0000";
  }
  if (s.GetLength() > 6)
    s = s.Left(6);
  else if (s.GetLength() <= 2)
    s = "0x0000";
  shown = s;
  return TRUE;
}

CString FillOptionValue(const CString& shown, BOOL suffix) {
  if (!suffix) return shown;
  std::uint32_t value = 0;
  if (!ParseHex(shown, value)) return shown;
  CString text;
  text.Format("%04XH", value & 0xFFFFu);
  if (!std::isdigit(static_cast<unsigned char>(text[0]))) text = "0" + text;
  return text;
}

}  // namespace settings
