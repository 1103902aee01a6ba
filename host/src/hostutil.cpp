/*
 * Small helpers for text, file paths and the focused control, with no shared state apart from the
 * parts a CSplitpath keeps. The focus tests go by window class name and style, so they need no
 * framework object for the control.
 */
#include "zelt/hostutil.h"

#include "ui/input.h"
#include "ui/window.h"
#include "win/text.h"

namespace zelt {

std::string Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

// Empty parts are kept, and there is one part more than there are separators: "a,,b" gives a, an
// empty part and b, while empty text gives one empty part.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

void CSplitpath::SetPath(std::string_view path) {
  drive_.clear();
  folder_.clear();
  name_.clear();
  ext_.clear();
  std::string p(path);
  if (p.size() >= 2 && p[1] == ':') {
    drive_ = p.substr(0, 2);
    p = p.substr(2);
  }
  size_t slash = p.find_last_of("\\/");
  if (slash != std::string::npos) {
    folder_ = p.substr(0, slash + 1);
    p = p.substr(slash + 1);
  }
  // The folder is already cut off, so a dot in it does not count. Only the last dot splits:
  // "a.tar.gz" gives the name a.tar and the extension .gz.
  size_t dot = p.rfind('.');
  if (dot != std::string::npos) {
    ext_ = p.substr(dot);
    p = p.substr(0, dot);
  }
  name_ = p;
  // The run-time's buffers: 256 characters for each piece.
  if (folder_.size() > 255) folder_.resize(255);
  if (name_.size() > 255) name_.resize(255);
  if (ext_.size() > 255) ext_.resize(255);
}

// Without a line feed the text is left as it is.
BOOL TextAfterLastLineFeed(std::string& text) {
  size_t lf = text.rfind('\n');
  if (lf == std::string::npos) return FALSE;
  text = text.substr(lf + 1);
  return TRUE;
}

BOOL IsEditFocused() {
  HWND focus = GetFocus();
  if (!focus) return FALSE;
  char name[64] = {};
  GetClassNameA(focus, name, sizeof name);
  return EqualNoCase(name, "Edit") ? TRUE : FALSE;
}

BOOL IsSingleLineEditFocused() {
  HWND focus = GetFocus();
  if (!focus) return FALSE;
  char name[64] = {};
  GetClassNameA(focus, name, sizeof name);
  const LONG style = GetWindowLongA(focus, GWL_STYLE);
  if (EqualNoCase(name, "Edit")) return !(style & ES_MULTILINE) ? TRUE : FALSE;
  // A combo box's edit part.
  return EqualNoCase(name, "ComboBox") && (style & 3) != CBS_DROPDOWNLIST ? TRUE : FALSE;
}

}  // namespace zelt
