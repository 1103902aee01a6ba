/*
 * Shows a ruler of event numbers for a timeline chart, with two combo boxes that choose the
 * magnification and the range of events. A magnification is the width of one event in pixels;
 * choosing one refills the ranges, and either choice reaches the views as a document hint. The
 * range texts double as data: FillRanges writes them and ParseRange reads the numbers back.
 * LayoutScale lines the ruler up with the chart's splitter pane.
 */
#include "timeline/scalebar.h"

#include <cstdio>
#include <cstdlib>

#include "mfc/doc.h"
#include "mfc/frame.h"
#include "mfc/splitter.h"
#include "timeline/frameapi.h"
#include "timeline/viewutil.h"
#include "ui/dialog.h"
#include "ui/dlgtemplate.h"
#include "ui/input.h"
#include "win/syscolor.h"

namespace timeline {

// ---- scale window ----

IMPLEMENT_DYNAMIC(CScaleWnd, CWnd)

BEGIN_MESSAGE_MAP(CScaleWnd, CWnd)
ON_WM_PAINT()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CScaleWnd::CScaleWnd() = default;
CScaleWnd::~CScaleWnd() = default;

BOOL CScaleWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.style & WS_BORDER) {
    cs.style &= ~WS_BORDER;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
  }
  return CWnd::PreCreateWindow(cs);
}

void CScaleWnd::SetScrollX(int x) {
  if (x == m_nScrollX) return;
  // The offset is stored before the pixels move because the exposed strip is painted at once with
  // the new origin. Going from 0 to 30 gives dx = -30, a shift to the left.
  const int dx = m_nScrollX - x;
  m_nScrollX = x;
  if (!m_hWnd) return;
  ::ScrollWindow(m_hWnd, dx, 0, nullptr, nullptr);
  UpdateWindow();
}

// The minor step grows by tens until its ticks stand at least 8 pixels apart. Width 3 gives 3,
// then 30, so minor is 10 and major 100; width 8 keeps 1 and 10. A width of zero or less would
// loop for ever without the w > 0 test.
void CScaleWnd::SetColumnWidth(int w) {
  if (w == m_nColumnWidth) return;
  m_nColumnWidth = w;
  m_nMinorStep = 1;
  while (w > 0 && m_nMinorStep * w < 8) m_nMinorStep *= 10;
  m_nMajorStep = 10 * m_nMinorStep;
  if (m_hWnd) Invalidate(TRUE);
}

void CScaleWnd::SetEventRange(int first, int last) {
  if (first == m_nFirst && last == m_nLast) return;
  m_nFirst = first;
  m_nLast = last;
  if (m_hWnd) Invalidate(TRUE);
}

LRESULT CScaleWnd::OnSetFont(WPARAM wParam, LPARAM lParam) {
  CopyFontFrom(m_font, wParam);
  if (LOWORD(lParam) && m_hWnd) Invalidate(TRUE);
  return 0;
}

LRESULT CScaleWnd::OnGetFont(WPARAM, LPARAM) { return FontResult(m_font); }

void CScaleWnd::OnPaint() {
  CPaintDC dc(this);
  if (m_nColumnWidth == 0) return;
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  const CPoint oldOrg = dc.SetWindowOrg(m_nScrollX, 0);
  const COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  DrawScale(&dc);
  dc.SetTextColor(oldText);
  dc.SetWindowOrg(oldOrg);
}

void CScaleWnd::DrawScale(CDC* pDC) {
  if (!pDC || m_nColumnWidth <= 0 || m_nMinorStep <= 0) return;
  CFont* oldFont = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int H = client.Height();
  TEXTMETRICA tm{};
  pDC->GetTextMetrics(&tm);
  const int t = tm.tmHeight;
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
  CPen pen(PS_SOLID, 1, pDC->GetTextColor());
  CPen* oldPen = pDC->SelectObject(&pen);
  const long long span = static_cast<long long>(m_nLast - m_nFirst) * m_nColumnWidth;
  const int minor = m_nMinorStep * m_nColumnWidth;
  for (long long x = m_nMargin; x <= m_nMargin + span; x += minor) {
    pDC->MoveTo(static_cast<int>(x), H);
    pDC->LineTo(static_cast<int>(x), H - t / 2);
  }
  const int major = m_nMajorStep * m_nColumnWidth;
  for (long long x = m_nMargin; x <= m_nMargin + span; x += major) {
    pDC->MoveTo(static_cast<int>(x), H);
    pDC->LineTo(static_cast<int>(x), H - t);
    char number[16];
    // The label turns the pixel position back into an event number: at width 4 the major step is
    // 100, so the second long tick lies 400 pixels past the margin and reads 100 plus m_nFirst.
    std::snprintf(number, sizeof number, "%d", static_cast<int>((x - m_nMargin) / m_nColumnWidth) + m_nFirst);
    pDC->TextOut(static_cast<int>(x) + 1, 0, number, static_cast<int>(std::strlen(number)));
  }
  pDC->SelectObject(oldPen);
  pDC->SetTextAlign(oldAlign);
  pDC->SetBkMode(oldMode);
  if (oldFont) pDC->SelectObject(oldFont);
}

// ---- scale bar ----

IMPLEMENT_DYNAMIC(CScaleBar, CDialogBar)

BEGIN_MESSAGE_MAP(CScaleBar, CDialogBar)
ON_WM_CREATE()
ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
ON_CBN_SELCHANGE(kMagnificationCombo, OnMagnificationChange)
ON_CBN_SELENDOK(kMagnificationCombo, OnMagnificationChange)
ON_CBN_SELCHANGE(kRangeCombo, OnRangeChange)
ON_CBN_SELENDOK(kRangeCombo, OnRangeChange)
END_MESSAGE_MAP()

CScaleBar::CScaleBar() : m_pScaleWnd(new CScaleWnd) {}

CScaleBar::~CScaleBar() { delete m_pScaleWnd; }

BOOL CScaleBar::Create(CWnd* pParentWnd, UINT nStyle, UINT nID) {
  if (CDialogBar::Create(pParentWnd, kScaleBarTemplate, nStyle, nID)) return TRUE;
  // The template as the program's resource module has it.
  zui::DLGDEF bar;
  bar.style = WS_CHILD | DS_CONTROL;
  bar.cx = 400;
  bar.cy = 20;
  bar.fontFace = "MS Sans Serif";
  bar.fontSize = 8;
  zui::DLGITEMDEF magnification;
  magnification.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  magnification.x = 2;
  magnification.y = 4;
  magnification.cx = 24;
  magnification.cy = 54;
  magnification.id = kMagnificationCombo;
  magnification.className = "ComboBox";
  zui::DLGITEMDEF range = magnification;
  range.x = 28;
  range.cx = 66;
  range.id = kRangeCombo;
  bar.items = {magnification, range};
  return CreateIndirect(pParentWnd, bar, nStyle, nID);
}

int CScaleBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CDialogBar::OnCreate(lpcs) == -1) return -1;
  m_nBarHeight = lpcs->cy;
  // The ruler starts with no size and gets its place from LayoutScale. Returning -1 makes the
  // creation of the bar fail.
  if (!m_pScaleWnd->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, m_hWnd,
                             HMENU(static_cast<UINT>(-1)), nullptr))
    return -1;
  return 0;
}

LRESULT CScaleBar::OnInitDialog(WPARAM, LPARAM) {
  if (m_nBarHeight <= 0) {
    CRect r;
    GetWindowRect(&r);
    m_nBarHeight = r.Height();
  }
  if (m_pScaleWnd->m_hWnd) m_pScaleWnd->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), TRUE);
  return TRUE;
}

// Entries double from low up to high, so 1 and 8 give 1, 2, 4, 8. The test m > 0 matters for a low
// of 0, which doubling would not change. The event count drops to 0 here, so it has to be set
// again afterwards.
void CScaleBar::FillMagnifications(int low, int high) {
  CComboBox* box = Magnifications();
  if (!box) return;
  box->ResetContent();
  for (int m = low; m > 0 && m <= high; m *= 2) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", m);
    box->AddString(text);
  }
  SetEventCount(0);
}

// Takes the first entry not below m, or the last one if there is none: among 1, 2, 4, 8 a request
// for 3 gives 4 and 100 gives 8. The width stored is the entry's, and no hint is sent.
void CScaleBar::SelectMagnification(int m) {
  CComboBox* box = Magnifications();
  if (!box || box->GetCount() <= 0) return;
  int chosen = box->GetCount() - 1;
  for (int i = 0; i < box->GetCount(); ++i) {
    CString text;
    box->GetLBText(i, text);
    if (std::atoi(text) >= m) {
      chosen = i;
      break;
    }
  }
  box->SetCurSel(chosen);
  CString text;
  box->GetLBText(chosen, text);
  m_nColumnWidth = std::atoi(text);
  FillRanges();
}

void CScaleBar::FillRanges() {
  CComboBox* box = Ranges();
  if (!box) return;
  // 6400 pixels a range; below magnification 1 the width of magnification 1.
  int p = 64;
  while (p > m_nColumnWidth && p > 1) p /= 2;
  // p is the largest power of two from 1 to 64 that fits in the column width, or 1 if none does.
  // Width 5 gives p = 4 and W = 1600; width 8 gives W = 800.
  const int W = 100 * 64 / p;
  box->ResetContent();
  char text[48];
  std::snprintf(text, sizeof text, "%d - %d", 0, W - 1);
  box->AddString(text);
  if (W < m_nEventCount) {
    // Ranges overlap by half, so an event at the border of one lies well inside a neighbour. With
    // W = 800 and 1500 events the list is 0 - 799, 400 - 1199, 800 - 1599.
    for (long long s = W / 2;; s += W / 2) {
      std::snprintf(text, sizeof text, "%lld - %lld", s, s + W - 1);
      box->AddString(text);
      if (s + W >= m_nEventCount) break;
    }
  }
  box->SetCurSel(0);
  m_nRangeFirst = 0;
  // m_nRangeEnd is exclusive, while the text names the last event included.
  m_nRangeEnd = W;
}

void CScaleBar::SetEventCount(int n) {
  if (n == m_nEventCount) return;
  m_nEventCount = n;
  FillRanges();
}

bool CScaleBar::ParseRange(const CString& text, int* a, int* b) { return std::sscanf(text, "%d - %d", a, b) == 2; }

// Because ranges overlap, the search starts at the current one and stays there if it still holds
// n. From 0 - 799, event 900 moves on to 400 - 1199; from 800 - 1599, event 500 moves back to that
// same range. Without a match the last entry is used going up and the first going down.
void CScaleBar::SelectRangeFor(int n) {
  CComboBox* box = Ranges();
  if (!box || box->GetCount() <= 0) return;
  auto contains = [&](int i, int* a, int* b) {
    CString text;
    box->GetLBText(i, text);
    return ParseRange(text, a, b) && n >= *a && n < *b + 1;
  };
  const int count = box->GetCount();
  const int c = box->GetCurSel();
  int found = -1, a = 0, b = 0;
  auto forward = [&](int from) {
    for (int i = from; i < count; ++i)
      if (contains(i, &a, &b)) return i;
    return count - 1;
  };
  if (c < 0) {
    found = forward(0);
  } else if (n >= m_nRangeFirst) {
    found = forward(c);
  } else {
    for (int i = c; i >= 0 && found < 0; --i)
      if (contains(i, &a, &b)) found = i;
    if (found < 0) found = 0;
  }
  CString text;
  box->GetLBText(found, text);
  ParseRange(text, &a, &b);
  box->SetCurSel(found);
  m_nRangeFirst = a;
  m_nRangeEnd = b + 1;
  SendHint(6);
}

// Hint 5 follows a new column width, hint 6 a new range.
void CScaleBar::SendHint(LPARAM hint) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) frame = dynamic_cast<CFrameWnd*>(GetParent());
  if (CDocument* doc = frame ? frame->GetActiveDocument() : nullptr) doc->UpdateAllViews(nullptr, hint);
}

namespace {
// The text of a combo box's selection; false when nothing is selected.
bool SelectedText(CComboBox* box, CString* text) {
  const int sel = box ? box->GetCurSel() : -1;
  if (sel < 0) return false;
  box->GetLBText(sel, *text);
  return true;
}
}  // namespace

void CScaleBar::OnMagnificationChange() {
  CString text;
  if (!SelectedText(Magnifications(), &text)) return;
  const int m = std::atoi(text);
  // CBN_SELCHANGE and CBN_SELENDOK both lead here, so one choice can arrive twice; the second call
  // finds the width already set and stops.
  if (m == 0 || m == m_nColumnWidth) return;
  m_nColumnWidth = m;
  FillRanges();
  SendHint(5);
}

void CScaleBar::OnRangeChange() {
  CString text;
  if (!SelectedText(Ranges(), &text)) return;
  int a = 0, b = 0;
  if (!ParseRange(text, &a, &b)) return;
  if (a == m_nRangeFirst && b + 1 == m_nRangeEnd) return;
  m_nRangeFirst = a;
  m_nRangeEnd = b + 1;
  SendHint(6);
}

void CScaleBar::LayoutScale() {
  if (!m_pScaleWnd->m_hWnd) return;
  ITimelineFrame* frame = TimelineFrameOf(this);
  CSplitterWnd* splitter = frame ? frame->GetSplitter() : nullptr;
  if (!splitter || !splitter->m_hWnd || splitter->GetRowCount() < 1 || splitter->GetColumnCount() < 2) return;
  CWnd* chart = splitter->GetPane(0, 1);
  CWnd* tree = splitter->GetPane(0, 0);
  if (!chart || !tree) return;
  CRect pane;
  chart->GetWindowRect(&pane);
  ScreenToClient(&pane);
  if (pane.Width() == 0) return;
  CRect client;
  GetClientRect(&client);
  client.bottom = client.top + m_nBarHeight;
  client.DeflateRect(2, 2);
  // The window starts one edge width left of the chart pane, so that inside its sunken border
  // pixel 0 falls on the pane's left side.
  m_pScaleWnd->MoveWindow(pane.left - ::GetSystemMetrics(SM_CXEDGE), client.top,
                          client.right - (pane.left - ::GetSystemMetrics(SM_CXEDGE)), client.Height());
  CRect treeRect;
  tree->GetWindowRect(&treeRect);
  ScreenToClient(&treeRect);
  if (CComboBox* range = Ranges()) {
    CRect r;
    range->GetWindowRect(&r);
    ScreenToClient(&r);
    // The range box is stretched or cut to end where the tree pane ends, unless the pane ends left
    // of the box.
    if (r.left < treeRect.right) range->MoveWindow(r.left, r.top, treeRect.right - r.left, r.Height());
  }
}

BOOL CScaleBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    const bool ctrlAlt = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) < 0;
    // Ctrl+Alt+R and Ctrl+Alt+M bypass the dialog key handling, which could otherwise consume
    // them.
    if (ctrlAlt && (pMsg->wParam == 'R' || pMsg->wParam == 'M')) return CControlBar::PreTranslateMessage(pMsg);
    if (m_hWnd && ::IsDialogMessageA(m_hWnd, pMsg)) return TRUE;
  }
  return CControlBar::PreTranslateMessage(pMsg);
}

}  // namespace timeline
