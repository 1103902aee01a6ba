#include "editctrls.h"

#include <win/text.h>

#include <cctype>
#include <cstring>
#include <string>

#include "hexparse.h"

namespace settings {

namespace {

bool IsPrintableAscii(unsigned char c) { return c < 0x80 && std::isprint(c); }

// The text after the first "x", or the whole text.
std::string AfterPrefix(const CString& text) {
  const std::string s = text.str();
  const size_t x = s.find('x');
  return x == std::string::npos ? s : s.substr(x + 1);
}

}  // namespace

BOOL CEditAnsi::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) OnUpdate();
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CEditAnsi::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    OnChar(static_cast<UINT>(wParam));
    return 0;
  }
  if (message == WM_SETTEXT && !m_restoring) {
    // What the page puts in is shown as it is: the filter is the user's.
    m_programText = TRUE;
    const LRESULT answer = CEdit::WindowProc(message, wParam, lParam);
    m_programText = FALSE;
    GetWindowText(m_lastText);
    GetSel(m_selStart, m_selEnd);
    return answer;
  }
  if (message == WM_SETFOCUS) {
    const LRESULT answer = CEdit::WindowProc(message, wParam, lParam);
    GetWindowText(m_lastText);
    return answer;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void CEditAnsi::TypeDefault(UINT c) { CEdit::WindowProc(WM_CHAR, c, 0); }

bool CEditAnsi::DropMultiByte(UINT c) {
  if (m_trailBytes > 0) {
    --m_trailBytes;
    return true;
  }
  const unsigned char b = static_cast<unsigned char>(c);
  if (b < 0x80) return false;
  // The lead byte tells the length of the character in the active code
  // page; its trail bytes follow as characters of their own.
  const char probe[] = {static_cast<char>(b), '\x80', '\x80', '\x80', '\0'};
  const size_t length = zw::CharLengthAt(std::string_view(probe, 4), 0);
  m_trailBytes = length > 1 ? static_cast<int>(length - 1) : 0;
  return true;
}

bool CEditAnsi::Accepted(unsigned char c) const { return IsPrintableAscii(c) && !std::strchr("<>|/*?", c); }

void CEditAnsi::OnChar(UINT c) {
  if (m_trailBytes == 0 && c < 0x20) {
    TypeDefault(c);
    return;
  }
  if (DropMultiByte(c)) return;
  if (!Accepted(static_cast<unsigned char>(c))) return;
  TypeDefault(c);
}

bool CEditAnsi::AddsRefused(const CString& text, const CString& before) const {
  int count[256] = {};
  for (int i = 0; i < before.GetLength(); ++i) ++count[static_cast<unsigned char>(before[i])];
  for (int i = 0; i < text.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!Accepted(c) && --count[c] < 0) return true;
  }
  return false;
}

void CEditAnsi::OnUpdate() {
  // The page's own text and the last accepted one put back pass as they are.
  if (m_programText || m_restoring) return;
  CString text;
  GetWindowText(text);
  // A change may bring in no refused character; those of a text the page
  // set may stay.
  if (AddsRefused(text, m_lastText)) {
    m_restoring = TRUE;
    SetWindowText(m_lastText);
    m_restoring = FALSE;
    SetSel(m_selStart, m_selEnd);
    return;
  }
  m_lastText = text;
  GetSel(m_selStart, m_selEnd);
}

bool CEditAnsiExt::Accepted(unsigned char c) const {
  return c == '\r' || c == '\n' || (IsPrintableAscii(c) && !std::strchr("<>|", c));
}

void CEditAnsiExt::OnChar(UINT c) {
  if (c == '\r') {
    if (m_trailBytes == 0) GetWindowText(m_lastText);
    TypeDefault(c);
    return;
  }
  if (m_trailBytes == 0 && c < 0x20) {
    TypeDefault(c);
    return;
  }
  if (DropMultiByte(c)) return;
  if (!Accepted(static_cast<unsigned char>(c))) return;
  if (KeepsTextPerCharacter()) GetWindowText(m_lastText);
  TypeDefault(c);
}

void CEditExtend::OnChar(UINT c) {
  for (UINT refused : m_refused)
    if (refused == c && m_trailBytes == 0) return;
  CEditAnsiExt::OnChar(c);
}

BOOL CHexEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) OnChange();
  if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) OnUpdate();
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

BOOL CHexEdit::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CHexEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    OnChar(static_cast<UINT>(wParam));
    return 0;
  }
  if (message == WM_KEYUP) {
    OnKeyUp(static_cast<UINT>(wParam));
    return CEdit::WindowProc(message, wParam, lParam);
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void CHexEdit::Notify() {
  if (CWnd* parent = GetParent()) parent->PostMessage(kHexEditChanged, GetDlgCtrlID(), 0);
}

void CHexEdit::OnChar(UINT c) {
  int start = 0, end = 0;
  GetSel(start, end);
  const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  const bool backspace = c == '\b' && !(start == end && start <= 2);
  if (!hexDigit && !backspace) return;
  CEdit::WindowProc(WM_CHAR, c, 0);
  CString text;
  GetWindowText(text);
  const std::string shown = "0x" + AfterPrefix(text);
  GetSel(start, end);
  SetWindowText(shown.c_str());
  if (start < 2) {
    start += 2;
    end += 2;
  }
  SetSel(start, end);
  m_edited = TRUE;
  Notify();
}

void CHexEdit::OnKeyUp(UINT key) {
  if (key != VK_DELETE) return;
  int start = 0, end = 0;
  GetSel(start, end);
  CString text;
  GetWindowText(text);
  std::string rest = AfterPrefix(text);
  if (rest == "0") rest.clear();
  SetWindowText(("0x" + rest).c_str());
  const int caret = start < 2 ? 2 : start;
  SetSel(caret, caret);
  m_edited = TRUE;
  Notify();
}

// The parent is told by the posted notification only: sent at once, the
// message would reach a dialog as its set-default-button request.
void CHexEdit::OnChange() { m_edited = FALSE; }

void CHexEdit::OnUpdate() {
  CString text;
  GetWindowText(text);
  std::uint32_t value = 0;
  if (ParseHex(text, value)) return;
  SetWindowText("0x");
  SetSel(2, 2);
}

}  // namespace settings
