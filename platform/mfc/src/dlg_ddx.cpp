/*
 * Moves values between a dialog's controls and program variables, in the direction given by
 * m_bSaveAndValidate: true reads and checks the control, false writes the variable into it. An
 * exchange looks its control up through PrepareCtrl or PrepareEditCtrl, which record it in the
 * CDataExchange. The range and length checks take no control id and rely on that record, so a
 * check has to come directly after the exchange of its own value. A refused value shows a message,
 * puts the focus on the recorded control and throws a user exception, which ends the whole pass.
 */
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "mfc/exception.h"
#include "ui/zui.h"

namespace {

// Sets a control's text only when it differs, so that an unchanged value
// sends no change notification.
void SetTextIfChanged(HWND h, const char* text) {
  if (zui::WindowText(h) != text) SetWindowTextA(h, text);
}

std::string Trimmed(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Whole-text numbers: blanks around are allowed, nothing else.
bool ParseLong(const std::string& text, long long* out) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  // strtoll stops quietly at the first character it cannot use, so "12a" would pass as 12.
  // Checking the digits first refuses it.
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  // strtoll does not reset errno on success, so an ERANGE left by an earlier call would refuse a
  // good number.
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  *out = v;
  return true;
}

// strtod decides what a number looks like, so 1e3 passes. It must use up the trimmed text: "1 2"
// stops at the inner blank and is refused, and so is 1e999, which overflows.
bool ParseDouble(const std::string& text, double* out) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(t.c_str(), &end);
  if (!end || *end || errno == ERANGE) return false;
  *out = v;
  return true;
}

// The message comes before Fail, so the focus moves once the box has closed. Fail always throws;
// callers count on that and use the parsed value right after the check.
[[noreturn]] void FailWith(CDataExchange* pDX, const char* text, UINT helpId) {
  AfxMessageBox(text, MB_ICONEXCLAMATION, helpId);
  pDX->Fail();
}

// Parses into a long long and tests the range before narrowing to T: for a short, 40000 is refused
// instead of wrapping to -25536. A refused text leaves value as it was. The format has to suit T,
// since value goes through a variable argument list.
template <class T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, const char* message, UINT helpId,
                 const char* format) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseLong(zui::WindowText(h), &v) || v < lo || v > hi) FailWith(pDX, message, helpId);
    value = static_cast<T>(v);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    SetTextIfChanged(h, buf);
  }
}

// The format must hold two %lld. Bounds widened to long long keep an unsigned maximum such as
// 4294967295 from printing as -1.
void RangeFail(CDataExchange* pDX, const char* format, long long lo, long long hi) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, lo, hi);
  FailWith(pDX, buf, AFX_IDP_PARSE_INT_RANGE);
}

// The digits follow the type checked: a float bound of 0.1 shows as 0.1 with FLT_DIG, not with the
// extra digits it gains as a double.
void RealRangeFail(CDataExchange* pDX, double lo, double hi, int digits) {
  char a[40], b[40], buf[128];
  std::snprintf(a, sizeof a, "%.*g", digits, lo);
  std::snprintf(b, sizeof b, "%.*g", digits, hi);
  std::snprintf(buf, sizeof buf, "Please enter a number between %s and %s.", a, b);
  FailWith(pDX, buf, AFX_IDP_PARSE_REAL_RANGE);
}

}  // namespace

CString AfxParseIntText() { return "Please enter an integer."; }

CString AfxParseIntRangeText(LPCSTR low, LPCSTR high) {
  CString text;
  text.Format("Please enter an integer between %s and %s.", low, high);
  return text;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl() {}

// A missing control throws in either direction, so one wrong id stops the rest of the exchange.
// The previous control then stays recorded.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
  if (!h) {
    TRACE("data exchange: no control %d\n", nIDC);
    AfxThrowUserException();
  }
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears the flag. Fail and DDV_MaxChars send edit messages only
  // when it is set.
  m_bEditLastControl = TRUE;
  return h;
}

// Throws whether saving or loading; only a save moves the focus. With no control recorded yet, it
// just throws.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    // The user corrects the value where it is wrong.
    HWND dlg = m_pDlgWnd->GetSafeHwnd();
    ::SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(m_hWndLastControl.v), 1);
    // Sets the focus directly if the dialog did not act on the message. Selecting the whole text
    // afterwards lets the user type over it.
    if (GetFocus() != m_hWndLastControl) SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = zui::WindowText(h).c_str();
  else
    SetTextIfChanged(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  // The temporary CString lives until the call ends, so the message pointer stays valid inside
  // TextInteger.
  TextInteger(pDX, nIDC, value, INT_MIN, INT_MAX, AfxParseIntText(), AFX_IDP_PARSE_INT, "%d");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    std::string t = Trimmed(zui::WindowText(h));
    // Any minus sign is refused, even "-0", while zero itself passes. The empty test must come
    // first because t[0] is read next.
    if (t.empty() || t[0] == '-' || !ParseLong(t, &v) || v > UINT_MAX)
      FailWith(pDX, "Please enter a positive integer.", AFX_IDP_PARSE_UINT);
    value = static_cast<UINT>(v);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", value);
    SetTextIfChanged(h, buf);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  TextInteger(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AfxParseIntText(), AFX_IDP_PARSE_INT, "%hd");
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  // Goes through an int so that 256 can be seen as out of range. A refused text throws before the
  // last line, leaving value alone; loading writes the same number back.
  int v = value;
  TextInteger(pDX, nIDC, v, 0, 255, "Please enter an integer between 0 and 255.", AFX_IDP_PARSE_BYTE, "%d");
  value = static_cast<BYTE>(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!ParseDouble(zui::WindowText(h), &v)) FailWith(pDX, "Please enter a number.", AFX_IDP_PARSE_REAL);
    value = v;
  } else {
    char buf[64];
    // DBL_DIG digits show 0.1 as typed rather than as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.*g", DBL_DIG, value);
    SetTextIfChanged(h, buf);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    // The range is tested as a double because converting one too large for a float is undefined:
    // 1e39 parses but exceeds FLT_MAX.
    if (!ParseDouble(zui::WindowText(h), &v) || v > FLT_MAX || v < -FLT_MAX)
      FailWith(pDX, "Please enter a number.", AFX_IDP_PARSE_REAL);
    value = static_cast<float>(v);
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", FLT_DIG, static_cast<double>(value));
    SetTextIfChanged(h, buf);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
  } else {
    // The correction also reaches the caller's variable, even though this is the loading
    // direction.
    if (value < 0 || value > 2) value = 0;  // not a check state
    ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// nIDC names the first button of a group, and value is the position among its radio buttons, -1
// for none. The walk follows sibling order up to the next WS_GROUP control. Other controls are
// skipped without counting: with radio, label, radio, radio and the last one checked, value is 2.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The first button normally carries WS_GROUP itself, so it is exempt; otherwise the walk would
    // end at once.
    if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageA(h, BM_GETCHECK, 0, 0) && value == -1) value = index;
    } else {
      ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

namespace {
// The selection of a list or combo box (its get and set messages) and index.
void ExchangeSelection(CDataExchange* pDX, int nIDC, int& index, UINT get, UINT set) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageA(h, get, 0, 0));
  else
    ::SendMessageA(h, set, static_cast<WPARAM>(index), 0);
}
}  // namespace

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeSelection(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL);
}

// CB_SELECTSTRING matches by beginning, so "Red" can select "Reddish" if that is found first.
// DDX_CBStringExact needs the whole item to match. In both, a value with no match is set as the
// control's text.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = zui::WindowText(h).c_str();
  } else if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(LPCSTR(value))) ==
             CB_ERR) {
    SetTextIfChanged(h, value);
  }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = zui::WindowText(h).c_str();
    return;
  }
  LRESULT i = ::SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(LPCSTR(value)));
  if (i != CB_ERR)
    ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  else
    SetTextIfChanged(h, value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  ExchangeSelection(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    LRESULT i = ::SendMessageA(h, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) {
      value.Empty();
      return;
    }
    LRESULT n = ::SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // The length excludes the terminating null that LB_GETTEXT writes, hence one more byte.
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    ::SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    value = buf.c_str();
  } else if (::SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(LPCSTR(value))) ==
             LB_ERR) {
    ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Later passes find the object attached and leave it so. This return also comes before
  // PrepareCtrl, so the recorded control does not change.
  if (rControl.GetSafeHwnd()) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) {
    TRACE("DDX_Control: control %d is already attached\n", nIDC);
    AfxThrowUserException();
  }
}

// Both bounds are allowed, and loading is not checked. The exchange before has already stored the
// value, so a refused one stays in the variable.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFail(pDX, "Please enter an integer between %lld and %lld.", minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
    RangeFail(pDX, "Please enter an integer between %lld and %lld.", minVal, maxVal);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  DDV_MinMaxInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  DDV_MinMaxInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal) {
  DDV_MinMaxInt(pDX, value, minVal, maxVal);
}

// Takes the unsigned path, since 4000000000 would turn negative as an int.
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RealRangeFail(pDX, minVal, maxVal, DBL_DIG);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) RealRangeFail(pDX, minVal, maxVal, FLT_DIG);
}

// The limit set on loading binds only typing, so saving checks the length again. Exactly nChars
// characters pass. Controls recorded by plain PrepareCtrl, such as combo boxes, get no typing
// limit.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // Loading limits what the user can type.
    if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
      ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    return;
  }
  if (value.GetLength() > nChars) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Please enter no more than %d characters.", nChars);
    FailWith(pDX, buf, AFX_IDP_PARSE_STRING_SIZE);
  }
}
