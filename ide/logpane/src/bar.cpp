#include "bar.h"

#include <cstring>

#include "idekit/dockbar.h"
#include "outputwnd.h"
#include "pane.h"

namespace logpane {

BEGIN_MESSAGE_MAP(COutputDocking, SECControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

int COutputDocking::DefaultHeight() {
  // The panes' line height: their font's cell as the edit view measures it.
  const LOGFONTA lf = PaneLogFont(OutputWindow::Get().settings);
  HFONT font = ::CreateFontIndirectA(&lf);
  HDC dc = ::CreateCompatibleDC(HDC());
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA tm{};
  const int line = ::GetTextMetricsA(dc, &tm) ? tm.tmHeight + tm.tmExternalLeading : 0;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(font);
  if (line <= 0) return 130;
  // The lines, the tab row, the splitter, the caption and the bar's borders.
  const int caption = (kBarExStyle & CBRS_EX_GRIPPER) ? kCaptionSize : 0;
  return kShownLines * line + SEC2DTabWnd::kTabRowHeight + kSizerSize + caption + m_cyTopBorder + m_cyBottomBorder + 2;
}

BOOL COutputDocking::CreateBar(SECMDIFrameWnd* frame, const char* caption, UINT id) {
  return CreateDocked(frame, caption, id, kBarStyle, kBarExStyle, kBottomDockBar, DefaultHeight());
}

int COutputDocking::OnCreate(LPCREATESTRUCT cs) {
  if (SECControlBar::OnCreate(cs) == -1) return -1;
  if (!tabs_->Create(this, kTabWindowStyle, kTabWindowId)) return -1;
  const OutputSettings& settings = OutputWindow::Get().settings;
  SetTabFonts(settings.tabFont.c_str(), settings.japanese);
  return 0;
}

void COutputDocking::SetTabFonts(const char* face, bool japanese) {
  const int height = ::GetSystemMetrics(SM_CYHSCROLL) + 1 - (japanese ? 4 : 2);
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfCharSet = japanese ? DEFAULT_CHARSET : ANSI_CHARSET;
  lf.lfPitchAndFamily = FF_SWISS;
  std::strncpy(lf.lfFaceName, face ? face : "", sizeof lf.lfFaceName - 1);
  CFont normal, bold;
  lf.lfWeight = FW_NORMAL;
  normal.CreateFontIndirect(&lf);
  lf.lfWeight = FW_BOLD;
  bold.CreateFontIndirect(&lf);
  tabs_->SetTabFont(0, &normal);
  tabs_->SetTabFont(1, &normal);
  tabs_->SetTabFont(2, &bold);
  tabs_->RedrawWindow(nullptr, HRGN(), RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void COutputDocking::OnSize(UINT type, int cx, int cy) {
  if (tabs_->GetSafeHwnd()) idekit::FitBarInside(*this, *tabs_);
  CWnd::OnSize(type, cx, cy);
}

void COutputDocking::OnSetFocus(CWnd*) { FocusActiveView(); }

BOOL COutputDocking::OnHelpInfo(HELPINFO*) { return TRUE; }

BOOL COutputDocking::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd* pane = idekit::FocusedTabView(*tabs_, nID)) return pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  return SECControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL COutputDocking::PreTranslateMessage(MSG* pMsg) {
  // Hiding goes through the commands.
  if (pMsg->message == WM_CLOSE) return TRUE;
  return SECControlBar::PreTranslateMessage(pMsg);
}

}  // namespace logpane
