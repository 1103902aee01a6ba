// "Edit": text, selection, modification flag, limit, lines, one level of
// undo.  The text is the window text (DefWindowProc keeps it).
#include <algorithm>
#include <cstring>

#include "ctl_internal.h"
#include "ctl_paint.h"
#include "nonclient.h"
#include "ui/inspect.h"
#include "ui/zui.h"

namespace zui::ctl {

namespace {

// What an edit remembers besides its text. Positions are byte offsets into the window text; selEnd
// is the caret and selStart the anchor, so selEnd may be the smaller one and users of the range
// order the two with min and max. Offsets are clamped to the text before they index it.
struct EditState {
  int selStart = 0;
  int selEnd = 0;
  bool modified = false;
  // Applies only to input that ReplaceSel treats as the user's; WM_SETTEXT and EM_REPLACESEL may
  // exceed it. EM_LIMITTEXT with 0 brings this value back.
  UINT limit = 0x7FFFFFFE;
  // 0 means no character was chosen; an ES_PASSWORD edit then shows '*'.
  char password = 0;
  std::string undo;
  bool canUndo = false;
  int firstLine = 0;
  int scrollX = 0;  // a single line's text scrolled out on the left, in pixels
  int wheel = 0;    // a wheel turn not yet a whole notch
  int leftMargin = 0;
  int rightMargin = 0;
  bool dragging = false;  // the left button went down in the text and is held
};

// Splits at LF and leaves out the break, including a CR directly before it; a lone CR stays in the
// line. There is at least one line: "" gives one empty line, and "a\n" gives "a" and an empty one.
std::vector<std::string> Lines(const std::string& t) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = t.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back(t.substr(start));
      return lines;
    }
    // The nl > start test keeps an empty line from looking at a character before its own start,
    // which for a leading LF would be before the text.
    std::size_t end = nl > start && t[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back(t.substr(start, end - start));
    start = nl + 1;
  }
}

// Index of the first character of each line.
std::vector<int> LineStarts(const std::string& t) {
  std::vector<int> starts{0};
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n') starts.push_back(static_cast<int>(i + 1));
  // Both this and Lines split at each LF, so their results have the same length and one line
  // number indexes both. "ab\r\ncd" gives 0 and 4.
  return starts;
}

int LineOfChar(const std::string& t, int ch) {
  auto starts = LineStarts(t);
  int line = 0;
  for (std::size_t i = 0; i < starts.size(); ++i)
    if (starts[i] <= ch) line = static_cast<int>(i);
  return line;
}

// One set of clipboard functions for all edits, filled in by SetEditClipboard. It is deliberately
// not deleted, so it stays usable while static objects are being destroyed. Callers test setText
// and getText before calling them.
zui::EditClipboard& Clipboard() {
  static auto* c = new zui::EditClipboard;
  return *c;
}

// Calls DefWindowProcA directly, because sending WM_SETTEXT to the window would run EditProc's
// handler, which resets selection, undo and the modification flag.
void SetTextRaw(HWND h, const std::string& text) {
  DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Changes ASCII letters only, so the length stays the same and the bytes of multi-byte characters
// are left alone.
std::string Fold(HWND h, std::string text) {
  DWORD style = StyleOf(h);
  for (char& c : text) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The parent's handlers run inside these calls and may read the control, so callers store the text
// and set the selection first.
void Changed(HWND h) {
  NotifyCommand(h, EN_UPDATE);
  NotifyCommand(h, EN_CHANGE);
}

// The caret moved by a key: Shift stretches the selection from its anchor.
void MoveCaret(HWND h, EditState* s, int to, bool extend) {
  const int len = GetWindowTextLengthA(h);
  to = std::clamp(to, 0, len);
  s->selEnd = to;
  if (!extend) s->selStart = to;
}

// Where the arrow, Home and End keys take the caret (-1: a key the edit does not move by).
int KeyTarget(HWND h, const EditState* s, WPARAM vk) {
  const std::string t = WindowText(h);
  const int at = std::clamp(s->selEnd, 0, static_cast<int>(t.size()));
  const auto starts = LineStarts(t);
  const int line = LineOfChar(t, at);
  const int lineStart = starts[static_cast<std::size_t>(line)];
  // Lines leaves out the break, so End stops before it: in "ab\r\ncd" with the caret at 1, lineEnd
  // is 0 + 2 = 2.
  const int lineEnd = lineStart + static_cast<int>(Lines(t)[static_cast<std::size_t>(line)].size());
  switch (vk) {
    case VK_LEFT: {
      if (at == 0) return 0;
      // Back over a whole character (and a CR LF break).
      int to = static_cast<int>(CharPrevA(t.c_str(), t.c_str() + at) - t.c_str());
      if (to > 0 && t[static_cast<std::size_t>(to)] == '\n' && t[static_cast<std::size_t>(to - 1)] == '\r') --to;
      return to;
    }
    case VK_RIGHT: {
      if (at >= static_cast<int>(t.size())) return at;
      // CR LF is one step: from 2 in "ab\r\ncd" the caret goes to 4, since CharNextA alone would
      // leave it between the two characters.
      if (t[static_cast<std::size_t>(at)] == '\r' && at + 1 < static_cast<int>(t.size()) &&
          t[static_cast<std::size_t>(at) + 1] == '\n')
        return at + 2;
      return static_cast<int>(CharNextA(t.c_str() + at) - t.c_str());
    }
    case VK_HOME:
      return lineStart;
    case VK_END:
      return lineEnd;
    case VK_UP:
    case VK_DOWN: {
      // A single line has nothing above or below, so Up acts as Left and Down as Right.
      if (!(StyleOf(h) & ES_MULTILINE)) return vk == VK_UP ? KeyTarget(h, s, VK_LEFT) : KeyTarget(h, s, VK_RIGHT);
      const int next = line + (vk == VK_UP ? -1 : 1);
      if (next < 0 || next >= static_cast<int>(starts.size())) return at;
      const int start = starts[static_cast<std::size_t>(next)];
      const int length = static_cast<int>(Lines(t)[static_cast<std::size_t>(next)].size());
      return start + std::min(at - lineStart, length);
    }
    default:
      return -1;
  }
}

// Typing, deleting, pasting and EM_REPLACESEL come through here. An empty selection makes it an
// insertion, an empty string a deletion. With user set, the limit applies and the text counts as
// modified; canUndo decides whether the old text is kept for EM_UNDO.
void ReplaceSel(HWND h, EditState* s, const std::string& with, bool canUndo, bool user) {
  std::string t = WindowText(h);
  int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
  a = std::clamp(a, 0, static_cast<int>(t.size()));
  b = std::clamp(b, 0, static_cast<int>(t.size()));
  std::string ins = Fold(h, with);
  if (user) {
    // The room is the limit less what remains outside the selection: limit 10, 8 characters and 3
    // selected leave 5, so an insertion of 7 is cut to 5 and the parent gets EN_MAXTEXT. The
    // comparison comes first because the unsigned subtraction would wrap when the text already
    // exceeds the limit.
    std::size_t room = s->limit > t.size() - static_cast<std::size_t>(b - a)
                           ? s->limit - (t.size() - static_cast<std::size_t>(b - a))
                           : 0;
    if (ins.size() > room) {
      ins.resize(room);
      NotifyCommand(h, EN_MAXTEXT);
    }
  }
  if (canUndo) {
    // The whole text is kept rather than the difference, which lets EM_UNDO simply exchange the
    // two.
    s->undo = t;
    s->canUndo = true;
  }
  t.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), ins);
  SetTextRaw(h, t);
  s->selStart = s->selEnd = a + static_cast<int>(ins.size());
  if (user) s->modified = true;
  Changed(h);
}

// The character boundary nearest a client point, as the edit draws its
// lines: from the text's left edge, one line height a line.
int CharFromPoint(HWND h, const EditState* s, POINT pt) {
  std::string t = WindowText(h);
  // Measuring must use the characters that are drawn. The mask has one character for each byte, so
  // offsets in it are offsets in the real text.
  if ((StyleOf(h) & ES_PASSWORD)) t.assign(t.size(), s->password ? s->password : '*');
  const bool multiLine = (StyleOf(h) & ES_MULTILINE) != 0;
  FontDc f(h);
  const int inset = FrameInset(h), lineHeight = LineHeightOf(f.dc());
  const std::vector<int> starts = LineStarts(t);
  const std::vector<std::string> lines = Lines(t);
  int line = multiLine ? s->firstLine + std::max(0, static_cast<int>(pt.y) - inset) / lineHeight : 0;
  line = std::clamp(line, 0, static_cast<int>(lines.size()) - 1);
  const std::string& text = lines[static_cast<std::size_t>(line)];
  // The left edge subtracted here has to match the one in PosOfChar, or clicks would land beside
  // the drawn characters.
  return starts[static_cast<std::size_t>(line)] +
         BoundaryNearest(f.dc(), text,
                         static_cast<int>(pt.x) - (inset + 1 + s->leftMargin) + (multiLine ? 0 : s->scrollX));
}

// The word at a character: the run of non-blank characters around it.
void WordAround(const std::string& t, int at, int* start, int* end) {
  auto blank = [&](int i) {
    return t[static_cast<std::size_t>(i)] == ' ' || t[static_cast<std::size_t>(i)] == '\t' ||
           t[static_cast<std::size_t>(i)] == '\r' || t[static_cast<std::size_t>(i)] == '\n';
  };
  // at may equal the text length; then only the characters before it count. In "one two", 5 gives
  // 4 to 7, and 3, the blank after "one", gives 0 to 3. Between two blanks the range is empty.
  int a = std::clamp(at, 0, static_cast<int>(t.size())), b = a;
  while (a > 0 && !blank(a - 1)) --a;
  while (b < static_cast<int>(t.size()) && !blank(b)) ++b;
  *start = a;
  *end = b;
}

// The lines a multi-line edit shows at once (at least one).
int VisibleLines(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  FontDc f(h);
  // At least 1, because the height is divided by it. A client 100 high with an inset of 2 and
  // lines of 16 shows 96 / 16 = 6 lines.
  const int lh = std::max(1, LineHeightOf(f.dc()));
  return std::max(1, static_cast<int>(rc.bottom - rc.top - 2 * FrameInset(h)) / lh);
}

// The first line a person can scroll to: the last line shows at the bottom.
int LastFirstLine(HWND h) { return std::max(0, static_cast<int>(Lines(WindowText(h)).size()) - VisibleLines(h)); }

// Scrolls a multi-line edit so that line first is on top.
void ScrollTo(HWND h, EditState* s, int first) {
  if (!(StyleOf(h) & ES_MULTILINE)) return;
  // EM_LINESCROLL can put even the last line on top, beyond LastFirstLine. Counting the present
  // position as allowed keeps a further scroll down from jumping back: with 20 lines, 5 shown and
  // firstLine 19, a request for 22 stays at 19 instead of going to 15.
  first = std::clamp(first, 0, std::max(s->firstLine, LastFirstLine(h)));
  if (first == s->firstLine) return;
  s->firstLine = first;
  InvalidateRect(h, nullptr, TRUE);
}

// Scrolls the caret's line into view.
void ScrollCaretIntoView(HWND h, EditState* s) {
  if (!(StyleOf(h) & ES_MULTILINE)) {
    // A single line that scrolls keeps the caret between its edges.
    if (!(StyleOf(h) & ES_AUTOHSCROLL)) return;
    std::string t = WindowText(h);
    if ((StyleOf(h) & ES_PASSWORD)) t.assign(t.size(), s->password ? s->password : '*');
    RECT rc;
    GetClientRect(h, &rc);
    FontDc f(h);
    // The room between the frames, less one pixel on each side and the margins; at least 1, so
    // that a tiny control still gets a usable range.
    const int width =
        std::max(1, static_cast<int>(rc.right - rc.left) - 2 * FrameInset(h) - 2 - s->leftMargin - s->rightMargin);
    const int caret = TextWidthOf(
        f.dc(), t.substr(0, static_cast<std::size_t>(std::clamp(s->selEnd, 0, static_cast<int>(t.size())))));
    int x = s->scrollX;
    // Scrolls no further than needed: with width 100 and the caret at 250, x becomes 151 and the
    // caret stands on pixel 99, the last one shown.
    if (caret - x > width - 1) x = caret - width + 1;
    if (caret < x) x = caret;
    // Pulls the text back after it became shorter: if it is now 120 wide and the width is 100, x
    // is at most 21.
    x = std::clamp(x, 0, std::max(0, TextWidthOf(f.dc(), t) - width + 1));
    if (x != s->scrollX) {
      s->scrollX = x;
      InvalidateRect(h, nullptr, TRUE);
    }
    return;
  }
  const int line = LineOfChar(WindowText(h), s->selEnd);
  const int shown = VisibleLines(h);
  if (line < s->firstLine)
    ScrollTo(h, s, line);
  else if (line >= s->firstLine + shown)
    ScrollTo(h, s, line - shown + 1);
}

// Where a character is drawn: the client point of its top left.
POINT PosOfChar(HWND h, const EditState* s, int at) {
  std::string t = WindowText(h);
  if ((StyleOf(h) & ES_PASSWORD)) t.assign(t.size(), s->password ? s->password : '*');
  at = std::clamp(at, 0, static_cast<int>(t.size()));
  const bool multiLine = (StyleOf(h) & ES_MULTILINE) != 0;
  FontDc f(h);
  const int inset = FrameInset(h), lineHeight = LineHeightOf(f.dc());
  const int line = multiLine ? LineOfChar(t, at) : 0;
  const int start = multiLine ? LineStarts(t)[static_cast<std::size_t>(line)] : 0;
  const int x = inset + 1 + s->leftMargin - (multiLine ? 0 : s->scrollX) +
                TextWidthOf(f.dc(), t.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
  // Lines above firstLine get a negative y, so callers must keep the sign.
  const int y = inset + (multiLine ? (line - s->firstLine) * lineHeight : 1);
  return POINT{x, y};
}

}  // namespace

// Acts as if the user had selected the whole text and typed over it, so limit, undo, modification
// flag and notifications work as for keys. A read-only or disabled edit ignores it, and ES_NUMBER
// keeps only the digits: "a1b2" enters "12".
void UserTypeEdit(HWND h, const std::string& text) {
  EditState* s = Get<EditState>(h);
  if (!s || (StyleOf(h) & ES_READONLY) || !IsWindowEnabled(h)) return;
  std::string typed = text;
  if (StyleOf(h) & ES_NUMBER)
    typed.erase(std::remove_if(typed.begin(), typed.end(), [](char c) { return c < '0' || c > '9'; }), typed.end());
  s->selStart = 0;
  s->selEnd = GetWindowTextLengthA(h);
  ReplaceSel(h, s, typed, true, true);
}

// A message that leaves the switch by break goes on to DefWindowProcA. The cases allow for s being
// null, and those that need only the text or the style work without it.
LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditState* s = StateFor<EditState>(h, msg);
  switch (msg) {
    case WM_SETTEXT: {
      // A change by code: the modification flag and undo are cleared, a
      // single-line edit tells its parent (a multi-line one does not).
      std::string t = Fold(h, TextOf(reinterpret_cast<LPCSTR>(lParam)));
      SetTextRaw(h, t);
      if (s) {
        // The old offsets may lie beyond the new text, so they are reset before the parent hears
        // of the change.
        s->selStart = s->selEnd = 0;
        s->modified = false;
        s->canUndo = false;
        s->firstLine = 0;
        s->scrollX = 0;
      }
      if (!(StyleOf(h) & ES_MULTILINE)) Changed(h);
      return TRUE;
    }
    case EM_GETSEL: {
      if (!s) return 0;
      int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The result has 16 bits for each end, so a larger offset returns -1; the two pointers
      // receive the full values.
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELONG(a, b);
    }
    case EM_SETSEL: {
      if (!s) return 0;
      int len = GetWindowTextLengthA(h);
      int a = static_cast<int>(static_cast<INT_PTR>(wParam)), b = static_cast<int>(lParam);
      if (a == -1) {  // no selection: the caret stays where the selection ended
        s->selStart = s->selEnd;
        return 0;
      }
      // A negative or too large end means the end of the text: for 5 characters, 0 and -1 select 0
      // to 5. The end becomes the caret even when it lies before the start.
      if (b < 0 || b > len) b = len;
      a = std::clamp(a, 0, len);
      s->selStart = a;
      s->selEnd = b;
      // Only a single line follows the caret by itself here; a multi-line edit waits for
      // EM_SCROLLCARET.
      if (!(StyleOf(h) & ES_MULTILINE)) ScrollCaretIntoView(h, s);
      return 0;
    }
    case EM_REPLACESEL:
      if (s) {
        ReplaceSel(h, s, TextOf(reinterpret_cast<LPCSTR>(lParam)), wParam != 0, false);
        if (!(StyleOf(h) & ES_MULTILINE)) ScrollCaretIntoView(h, s);
      }
      return 0;
    case EM_GETMODIFY:
      return s && s->modified;
    case EM_SETMODIFY:
      if (s) s->modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:
      if (s) s->limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return s ? s->limit : 0;
    case EM_CANUNDO:
      return s && s->canUndo;
    // Exchanges the present text with the saved one and leaves canUndo set, so a second undo
    // brings the undone change back.
    case EM_UNDO: {
      if (!s || !s->canUndo) return FALSE;
      std::string now = WindowText(h);
      SetTextRaw(h, s->undo);
      s->undo = now;
      s->selStart = s->selEnd = static_cast<int>(GetWindowTextLengthA(h));
      Changed(h);
      return TRUE;
    }
    case WM_KEYDOWN: {
      if (!s) break;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      const bool multiLine = (StyleOf(h) & ES_MULTILINE) != 0;
      if (multiLine && (wParam == VK_PRIOR || wParam == VK_NEXT)) {
        // A page: the caret and the text move by the lines shown.
        const int shown = VisibleLines(h), step = wParam == VK_PRIOR ? -1 : 1;
        // Each step asks KeyTarget anew, since the target depends on the caret that the previous
        // step moved.
        for (int i = 0; i < shown; ++i) MoveCaret(h, s, KeyTarget(h, s, step < 0 ? VK_UP : VK_DOWN), shift);
        ScrollTo(h, s, s->firstLine + step * shown);
        ScrollCaretIntoView(h, s);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      // Returns -1 for keys that do not move the caret, Delete among them, which is handled
      // further down.
      int to = KeyTarget(h, s, wParam);
      if (to >= 0 && multiLine && GetKeyState(VK_CONTROL) < 0 && (wParam == VK_HOME || wParam == VK_END))
        to = wParam == VK_HOME ? 0 : GetWindowTextLengthA(h);  // the text's first or last character
      if (to >= 0) {
        // Without Shift, Left and Right first drop a selection at its near end.
        const int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
        if (!shift && a != b && (wParam == VK_LEFT || wParam == VK_RIGHT))
          MoveCaret(h, s, wParam == VK_LEFT ? a : b, false);
        else
          MoveCaret(h, s, to, shift);
        ScrollCaretIntoView(h, s);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      if (wParam == VK_DELETE && !(StyleOf(h) & ES_READONLY)) {
        // Without a selection the next whole character, or a CR LF, is selected and then removed.
        // At the end of the text the target equals the caret, so nothing is replaced and the
        // parent hears nothing.
        if (s->selStart == s->selEnd) s->selEnd = KeyTarget(h, s, VK_RIGHT);
        if (s->selStart != s->selEnd) ReplaceSel(h, s, "", true, true);
        return 0;
      }
      break;
    }
    case EM_EMPTYUNDOBUFFER:
      if (s) s->canUndo = false;
      return 0;
    case EM_SETREADONLY: {
      DWORD st = StyleOf(h);
      // The window style is the only record of the read-only state; the other handlers read it
      // from there.
      SetWindowLongA(h, GWL_STYLE,
                     static_cast<LONG>(wParam ? (st | ES_READONLY) : (st & ~static_cast<DWORD>(ES_READONLY))));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      if (s) s->password = static_cast<char>(wParam);
      return 0;
    case EM_GETPASSWORDCHAR:
      return s ? static_cast<unsigned char>(s->password) : 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Lines(WindowText(h)).size());
    case EM_LINEINDEX: {
      std::string t = WindowText(h);
      int line = static_cast<int>(static_cast<INT_PTR>(wParam));
      // -1 asks for the line of the caret; a line that does not exist returns -1.
      if (line == -1) line = LineOfChar(t, s ? s->selEnd : 0);
      auto starts = LineStarts(t);
      return line >= 0 && line < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(line)] : -1;
    }
    case EM_LINEFROMCHAR: {
      std::string t = WindowText(h);
      int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (ch == -1) ch = s ? std::min(s->selStart, s->selEnd) : 0;
      return LineOfChar(t, ch);
    }
    case EM_LINELENGTH: {
      std::string t = WindowText(h);
      int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (ch == -1) ch = s ? std::min(s->selStart, s->selEnd) : 0;
      if (ch < 0 || ch > static_cast<int>(t.size())) return 0;
      return static_cast<LRESULT>(Lines(t)[static_cast<std::size_t>(LineOfChar(t, ch))].size());
    }
    case EM_GETLINE: {
      auto lines = Lines(WindowText(h));
      std::size_t line = static_cast<std::size_t>(wParam);
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || line >= lines.size()) return 0;
      // The caller passes the buffer's capacity in its first WORD, which must be read before the
      // text overwrites it. memcpy is used because a char buffer need not be aligned for a WORD.
      WORD max;
      std::memcpy(&max, buf, sizeof max);
      std::size_t n = std::min<std::size_t>(max, lines[line].size());
      std::memcpy(buf, lines[line].data(), n);  // no terminating NUL, as Windows
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      return s ? s->firstLine : 0;
    case EM_LINESCROLL:
      if (s && (StyleOf(h) & ES_MULTILINE)) {
        int lines = static_cast<int>(Lines(WindowText(h)).size());
        s->firstLine = std::clamp(s->firstLine + static_cast<int>(lParam), 0, std::max(0, lines - 1));
      }
      return TRUE;
    case EM_SCROLLCARET:
      if (s) ScrollCaretIntoView(h, s);
      return TRUE;
    case EM_POSFROMCHAR: {
      if (!s) return -1;
      const int at = static_cast<int>(static_cast<INT_PTR>(wParam));
      // An offset equal to the length is valid and gives the point just after the last character.
      if (at < 0 || at > GetWindowTextLengthA(h)) return -1;
      const POINT pt = PosOfChar(h, s, at);
      return MAKELONG(static_cast<WORD>(static_cast<short>(pt.x)), static_cast<WORD>(static_cast<short>(pt.y)));
    }
    case EM_CHARFROMPOS: {
      if (!s) return -1;
      // The casts to short keep negative coordinates, which occur left of or above the client
      // area.
      const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const int at = CharFromPoint(h, s, pt);
      return MAKELONG(static_cast<WORD>(at), static_cast<WORD>(LineOfChar(WindowText(h), at)));
    }
    case WM_MOUSEWHEEL:
      if (!s || !(StyleOf(h) & ES_MULTILINE)) break;
      // Three lines a notch; the caret stays where it is.
      ScrollTo(h, s, s->firstLine - WheelNotches(s->wheel, wParam) * 3);
      return 0;
    case WM_VSCROLL: {
      if (!s || !(StyleOf(h) & ES_MULTILINE)) return 0;
      long long to = 0;
      if (ScrollCodeTarget(wParam, s->firstLine, 1, VisibleLines(h), static_cast<short>(HIWORD(wParam)),
                           LastFirstLine(h), to))
        ScrollTo(h, s, static_cast<int>(std::clamp<long long>(to, 0, LastFirstLine(h))));
      return 0;
    }
    case EM_SETMARGINS:
      if (s) {
        // Each margin changes only when its bit is set, so one can be set without disturbing the
        // other.
        if (wParam & 1) s->leftMargin = LOWORD(lParam);
        if (wParam & 2) s->rightMargin = HIWORD(lParam);
      }
      return 0;
    case EM_GETMARGINS:
      return s ? MAKELONG(s->leftMargin, s->rightMargin) : 0;
    case EM_SETTABSTOPS:
      return TRUE;
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (msg == EM_GETRECT && lParam) GetClientRect(h, reinterpret_cast<LPRECT>(lParam));
      return 0;
    case WM_COPY:
    case WM_CUT:
    case WM_CLEAR: {
      if (!s || s->selStart == s->selEnd) return 0;
      int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
      std::string t = WindowText(h);
      // substr throws when its start lies past the end of the text, so the start is limited first;
      // a length that is too long is merely cut.
      std::string sel = t.substr(static_cast<std::size_t>(std::min<int>(a, static_cast<int>(t.size()))),
                                 static_cast<std::size_t>(b - a));
      // The text of a password edit is not handed to the clipboard. WM_CUT on a read-only edit
      // copies but removes nothing.
      if (msg != WM_CLEAR && !(StyleOf(h) & ES_PASSWORD) && Clipboard().setText) Clipboard().setText(sel);
      if (msg != WM_COPY && !(StyleOf(h) & ES_READONLY)) ReplaceSel(h, s, "", true, true);
      return 0;
    }
    case WM_PASTE: {
      std::string text;
      if (!s || (StyleOf(h) & ES_READONLY) || !Clipboard().getText || !Clipboard().getText(&text)) return 0;
      // A single-line edit takes the text up to its first line break.
      if (!(StyleOf(h) & ES_MULTILINE)) text = text.substr(0, text.find_first_of("\r\n"));
      ReplaceSel(h, s, text, true, true);
      if (!(StyleOf(h) & ES_MULTILINE)) ScrollCaretIntoView(h, s);
      return 0;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Without this a dialog would take Enter for its default button and the edit would not get
      // it.
      if ((StyleOf(h) & ES_MULTILINE) && (StyleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS: {
      // The caret, placed where the selection ends when the edit paints.
      int height;
      {
        // The inner block gives the device context back before the caret is made and the parent is
        // told.
        FontDc fd(h);
        height = LineHeightOf(fd.dc());
      }
      CreateCaret(h, HBITMAP(), 1, height);
      ShowCaret(h);
      NotifyCommand(h, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      // Another window may already have made its own caret, which must not be destroyed here.
      if (zui::GetCaretState().owner == h) DestroyCaret();
      NotifyCommand(h, EN_KILLFOCUS);
      return 0;
    case WM_CHAR: {
      if (!s) return 0;
      char c = static_cast<char>(wParam);
      // Ctrl+A in a single-line edit selects the whole text.
      if (c == 0x01) {
        if (!(StyleOf(h) & ES_MULTILINE)) {
          SendMessageA(h, EM_SETSEL, 0, -1);
          InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
      }
      // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z.
      if (c == 0x03 || c == 0x16 || c == 0x18 || c == 0x1A) {
        // Copying changes nothing, so it is allowed in a read-only edit. The work goes through the
        // ordinary messages, so their own checks still apply.
        if (c == 0x03 || !(StyleOf(h) & ES_READONLY))
          SendMessageA(h, c == 0x03 ? WM_COPY : c == 0x16 ? WM_PASTE : c == 0x18 ? WM_CUT : EM_UNDO, 0, 0);
        return 0;
      }
      if (StyleOf(h) & ES_READONLY) return 0;
      if (c == '\b') {
        if (s->selStart == s->selEnd && s->selStart > 0) --s->selStart;
        ReplaceSel(h, s, "", true, true);
      } else if (static_cast<unsigned char>(c) >= 0x20 || ((StyleOf(h) & ES_MULTILINE) && c == '\r')) {
        if ((StyleOf(h) & ES_NUMBER) && (c < '0' || c > '9')) return 0;
        // Enter is stored as CR LF, the break that KeyTarget steps over as a unit.
        ReplaceSel(h, s, c == '\r' ? std::string("\r\n") : std::string(1, c), true, true);
      }
      if (!(StyleOf(h) & ES_MULTILINE)) ScrollCaretIntoView(h, s);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A click takes the focus and puts the caret at the nearest character
      // (Shift: the selection stretches to it); a double click selects a word.
      if (GetFocus() != h) SetFocus(h);
      // SetFocus runs handlers here and in the parent before it returns, and these may destroy the
      // control, so the state is fetched again.
      s = Get<EditState>(h);
      if (!s) return 0;
      const int at = CharFromPoint(h, s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      if (msg == WM_LBUTTONDBLCLK) {
        WordAround(WindowText(h), at, &s->selStart, &s->selEnd);
      } else {
        if (!(wParam & MK_SHIFT)) s->selStart = at;
        s->selEnd = at;
        s->dragging = true;
        // With the capture, moves outside the window still arrive here, so a drag can go past the
        // edges.
        SetCapture(h);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s && s->dragging && (wParam & MK_LBUTTON)) {
        const int at =
            CharFromPoint(h, s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        if (at != s->selEnd) {
          s->selEnd = at;
          if (!(StyleOf(h) & ES_MULTILINE)) ScrollCaretIntoView(h, s);
          InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (s && EndCapturedDrag(h, s->dragging)) return 0;
      break;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the drag ends; the selection made so far stays.
      if (s) s->dragging = false;
      break;
    case WM_PAINT:
      if (s && Painting()) {
        DWORD style = StyleOf(h);
        // The scroll bar is brought up to date at each paint. With 20 lines and 6 shown the range
        // is 0 to 19 with a page of 6, so the last position is 14, the same as LastFirstLine.
        if ((style & ES_MULTILINE) && (style & WS_VSCROLL)) {
          SCROLLINFO si{sizeof si,
                        SIF_ALL,
                        0,
                        std::max(0, static_cast<int>(Lines(WindowText(h)).size()) - 1),
                        static_cast<UINT>(VisibleLines(h)),
                        s->firstLine,
                        0};
          detail::SetControlScrollState(h, SB_VERT, si);
        }
        PaintEdit(h, s->selStart, s->selEnd, s->firstLine, s->leftMargin,
                  (style & ES_PASSWORD) ? (s->password ? s->password : '*') : 0, (style & ES_MULTILINE) != 0,
                  (style & ES_MULTILINE) ? 0 : s->scrollX);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {

// The inspection's view of a multi-line edit: each shown line ("textline",
// its number from 0 as index), in screen coordinates; of a single line
// that scrolls, the part shown.
void EditInspectItems(HWND h, std::vector<InspectItem>* items) {
  // The class is checked before the window's state is taken for an EditState, which it would not
  // be in another control.
  if (!IsClass(h, "Edit")) return;
  EditState* s = Get<EditState>(h);
  if (!s) return;
  if (!(StyleOf(h) & ES_MULTILINE)) {
    // A single line that scrolls: the characters shown whole ("textshown",
    // the first one's index as id).
    if (!(StyleOf(h) & ES_AUTOHSCROLL) || (StyleOf(h) & ES_PASSWORD)) return;
    const std::string t = WindowText(h);
    RECT client;
    GetClientRect(h, &client);
    FontDc f(h);
    const int width = static_cast<int>(client.right - client.left) - 2 * FrameInset(h) - 2 - s->leftMargin;
    // Byte steps that keep whole UTF-8 characters.
    auto next = [&](std::size_t i) {
      ++i;
      while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
      return i;
    };
    // A character partly hidden on the left is skipped. With characters 10 wide, scrollX 25 and
    // width 50, first is 3 (30 >= 25) and last is 7 (70 - 25 <= 50, but 80 - 25 is too wide).
    std::size_t first = 0;
    while (first < t.size() && TextWidthOf(f.dc(), t.substr(0, first)) < s->scrollX) first = next(first);
    std::size_t last = first;
    while (last < t.size() && TextWidthOf(f.dc(), t.substr(0, next(last))) - s->scrollX <= width) last = next(last);
    InspectItem item;
    item.kind = "textshown";
    item.id = static_cast<UINT_PTR>(first);
    item.text = t.substr(first, last - first);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    item.rect = client;
    OffsetRect(&item.rect, origin.x, origin.y);
    items->push_back(std::move(item));
    return;
  }
  const std::vector<std::string> lines = Lines(WindowText(h));
  RECT client;
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  FontDc f(h);
  const int inset = FrameInset(h), lh = std::max(1, LineHeightOf(f.dc()));
  for (int line = s->firstLine; line < static_cast<int>(lines.size()); ++line) {
    const int top = inset + (line - s->firstLine) * lh;
    // Stops at the first line that would begin below the client area; one that begins inside it is
    // reported with its rectangle cut at the bottom.
    if (top >= client.bottom - inset) break;
    InspectItem item;
    item.kind = "textline";
    item.index = line;
    item.text = lines[static_cast<std::size_t>(line)];
    item.rect = RECT{client.left + inset, top, client.right - inset, std::min<int>(top + lh, client.bottom - inset)};
    OffsetRect(&item.rect, origin.x, origin.y);
    items->push_back(std::move(item));
  }
}

// Initialising this constant registers the function at program start; the comma expression only
// supplies the value true.
const bool kEditsInspected = (AddInspectItems(&EditInspectItems), true);

}  // namespace

}  // namespace zui::ctl

namespace zui {
// Replaces the functions for all edits at once. With an empty setText or getText, copying or
// pasting does nothing.
void SetEditClipboard(EditClipboard clipboard) { ctl::Clipboard() = std::move(clipboard); }
}  // namespace zui
