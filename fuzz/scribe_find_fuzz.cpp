// The edit window's searches on arbitrary bytes: a text, a search text and
// a replacement (separated by NULs) run through FindString, ReplaceString
// and Mark All with the options of the first byte; and a page-setup header
// pattern formatted with a file name.
#include <cstdint>
#include <string>

#include "engine/editview.h"
#include "engine/pagesetup.h"
#include "engine/startup.h"
#include "fuzzworld.h"

namespace {

std::string Field(const std::string& bytes, size_t& at) {
  const size_t end = bytes.find('\0', at);
  std::string out = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
  at = end == std::string::npos ? bytes.size() : end + 1;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  fuzz::world();
  const std::uint8_t options = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t at = 0;
  const std::string pattern = Field(bytes, at);
  const std::string replacement = Field(bytes, at);
  const std::string text = bytes.substr(at);

  if (options & 0x80) {
    OEPageSetupDlg page;
    page.m_header = pattern.c_str();
    CString out;
    page.FormatHeader(out, static_cast<time_t>(text.size()) * 86400, replacement.c_str(), options & 0x7F);
    return 0;
  }
  SECEditCtrl view;
  SECEdit* edit = view.GetEdit();
  edit->InsertLinesFromText(1, text.c_str());
  view.ResetView();
  const BOOL up = (options & 1) != 0;
  const BOOL word = (options & 2) != 0;
  const BOOL matchCase = (options & 4) != 0;
  const BOOL regex = (options & 8) != 0;
  switch ((options >> 4) & 3) {
    case 0:
      view.FindString(pattern.c_str(), up, word, matchCase, regex, 0);
      break;
    case 1:
      view.FindString(pattern.c_str(), up, word, matchCase, regex, 1);
      break;
    case 2:
      view.ReplaceString(pattern.c_str(), replacement.c_str(), TRUE, up, word, matchCase, regex, TRUE);
      break;
    default:
      view.ReplaceString(pattern.c_str(), replacement.c_str(), FALSE, up, word, matchCase, regex, FALSE);
      break;
  }
  return 0;
}
