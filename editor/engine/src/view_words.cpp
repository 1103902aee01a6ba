// Word runs, bracket partners, display tabs and lead-byte tests of the edit
// window: text functions that need no window state (tab display aside).
#include <cstring>

#include "engine/editview.h"
#include "engine/search.h"
#include "view_util.h"

namespace {

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Answers the run around pos as a half-open range: double-byte characters, identifier characters
// or blanks, else one single character. In "ab cd" position 3 gives 3 to 5, and position 2 gives 2
// to 3. On FALSE the outputs are set to 0 only if the text has nothing before its line end;
// otherwise they keep their old values.
BOOL SECEditCoreImpl::WordBoundsAt(const char* text, int pos, int* start, int* end) {
  const int n = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
  // The run stops before the line end, whatever its length.
  const int limit = n - scribe_view::TrailingLineEnd(text, n);
  if (limit < 1 || pos < 0 || pos >= n) {
    if (limit < 1) *start = *end = 0;
    return FALSE;
  }
  auto type = [&](int k) { return GetMBCharType(text, k); };
  int s = pos;
  int e = pos;
  if (type(pos) == 1) {
    while (s >= 2 && type(s - 2) == 1) s -= 2;
    if (pos < limit)
      while (e < limit && type(e) == 1 && e + 2 <= limit) e += 2;
  } else if (IsIdentChar(text[pos])) {
    while (s > 0 && type(s - 1) == 0 && IsIdentChar(text[s - 1])) --s;
    if (pos < limit)
      while (e < limit && type(e) != 1 && IsIdentChar(text[e])) ++e;
  } else if (IsBlankByte(text[pos])) {
    while (s > 0 && IsBlankByte(text[s - 1])) --s;
    if (pos < limit)
      while (e < limit && IsBlankByte(text[e])) ++e;
  } else {
    if (pos >= limit) return FALSE;
    e = pos + 1;
  }
  *start = s < 0 ? 0 : s;
  *end = e;
  return TRUE;
}

CString SECEditCoreImpl::FirstTokenOf(const char* text) {
  int s = 0;
  int e = 0;
  if (text == nullptr || !WordBoundsAt(text, 0, &s, &e)) return CString();
  // A leading blank run is skipped and the next run taken: "  foo bar" gives 0 to 2, then 2 to 5,
  // so "foo". Text of blanks only gives an empty string.
  if (e > s && IsBlankByte(text[s])) {
    const int at = e;
    if (!WordBoundsAt(text, at, &s, &e)) return CString();
  }
  return CString(text + s, e - s);
}

// Answers 0 for an opening bracket, 1 for a closing one and -1 for other characters, which leave
// *partner untouched.
int SECEditCoreImpl::BracePartner(char c, char* partner) {
  static const char kPairs[] = "()<>[]{}";
  // strchr also finds the terminator, so '\0' must be kept out or it would count as index 8.
  const char* p = c != '\0' ? std::strchr(kPairs, c) : nullptr;
  if (p == nullptr) return -1;
  // Openers stand at even indexes with their closers right after, so flipping the lowest bit gives
  // the partner: ']' is 5, its partner '[' is 4, and the answer is 1.
  const int index = static_cast<int>(p - kPairs);
  *partner = kPairs[index ^ 1];
  return index & 1;
}

int SECEditCoreImpl::BracePartnerParenCurly(char c, char* partner) {
  if (c != '(' && c != ')' && c != '{' && c != '}') return -1;
  return BracePartner(c, partner);
}

// dst must have room for the widened text and its terminator; no size is checked here, and one tab
// can take up to tabSize bytes.
int SECEditCoreImpl::ExpandTabsForDisplay(const char* src, char* dst, int len, int tabSize, int lineEndLen) {
  if (len <= 0) {
    if (dst != nullptr) dst[0] = '\0';
    return 0;
  }
  if (std::memchr(src, '\t', static_cast<size_t>(len)) == nullptr) {
    std::memcpy(dst, src, static_cast<size_t>(len));
    dst[len] = '\0';
    return len;
  }
  SECEdit* edit = GetEdit();
  const bool showTabs = edit != nullptr && edit->m_showTabs;
  const int tab = tabSize > 0 ? tabSize : 1;
  int out = 0;
  int col = 0;
  for (int i = 0; i < len; ++i) {
    const char c = src[i];
    if (c == '\t') {
      // Blanks up to the next tab stop: with tab size 4 and col 1 that is 3, so "a\tb" becomes "a
      // b", or "a^  b" when tabs are shown.
      const int w = tab - col % tab;
      for (int k = 0; k < w; ++k) dst[out++] = showTabs && k == 0 ? '^' : ' ';
      col += w;
    } else if (c == '\r' || c == '\n') {
      for (int k = 0; k < lineEndLen && i < len; ++k, ++i) dst[out++] = src[i];
      // The copy loop stops one past the line end, and the for loop adds one more.
      --i;
      col = 0;
    } else {
      dst[out++] = c;
      ++col;
    }
  }
  dst[out] = '\0';
  return out;
}

// Looks at the byte before position, not at it, and answers that byte itself, or 0 if it does not
// start a double-byte character.
char SECEditCoreImpl::IsLeadByteAt(const char* text, int position) {
  if (text == nullptr || position < 1) return 0;
  return GetMBCharType(text, position - 1) == 1 ? text[position - 1] : 0;
}
