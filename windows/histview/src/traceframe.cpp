/*
 * The frame creates its tool bar and a splitter for up to two stacked trace views, and swaps one
 * button between the upload and stop commands. After a split or its removal the splitter places
 * the header of the top view and sends one hint through the document. The system close is turned
 * into hiding, which the toggle command also uses. The remaining functions translate status and
 * event bit masks into lists of names and back.
 */
#include "traceframe.h"

#include "addin.h"
#include "mfc/app.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "tracedoc.h"
#include "traceview.h"

namespace histview {
namespace {

// The tool bar's places: commands and separators (0).
constexpr UINT kButtons[] = {39391, 39393, 0, 39394, 0, 39395, 39397, 39396, 0, 39401, 39402, 39403, 0, 39398, 39399};

CTraceView* PaneView(CSplitterWnd& splitter, int row) {
  // A row past the current count gives null, so callers need a single null test whether or not the
  // view is split.
  if (row >= splitter.GetRowCount()) return nullptr;
  return dynamic_cast<CTraceView*>(splitter.GetPane(row, 0));
}

void HintAllViews(CSplitterWnd& splitter, LPARAM hint) {
  for (int row = 0; row < splitter.GetRowCount(); ++row)
    if (CView* view = dynamic_cast<CView*>(splitter.GetPane(row, 0)))
      if (CDocument* doc = view->GetDocument()) {
        // The document passes the hint to all its views, so the first pane that has one is enough;
        // going on would send the hint again for the second pane.
        doc->UpdateAllViews(nullptr, hint);
        return;
      }
}

struct StatusName {
  DWORD bit;
  const char* name;
  const char* letter;
};
// Formatted text follows the order of this table, not of the bits. Parse looks for the names as
// substrings, so a new name must not be contained in another one.
constexpr StatusName kAccessTable[] = {
    {0x80, "Fetch", "F"},
    {0x40, "Execute", "E"},
    {0x01, "Read", "R"},
    {0x02, "Write", "W"},
    {0x20, "Reset", "r"},
    {0x800, "I/O", "P"},
    {0x04, "Interrupt", "I"},
    {0x08, "Dummy", "D"},
    {0x10, "MicroDMA", "U"},
    {0x100, "Wait", "T"},
    {0x200000, "Normal", "N"},
    {0x400, "Memory", "M"},
    {0x4000000, "Doze", "D"},
    {0x2000000, "Halt", "H"},
    {0x400000, "BusAck", "B"},
    {0x8000000, "Exception", "e"},
    {0x10000000, "PDOV", "V"},
    {0x40000, "Stack", "S"},
    {0x80000, "ROM Correction", "C"},
    {0x20000000, "Boot Access", "O"},
};
constexpr StatusName kTriggerTable[] = {
    {0x02, "TrOn", "TrOn"}, {0x04, "T1On", "T1On"}, {0x08, "T2On", "T2On"}, {0x10, "T1Of", "T1Of"},
    {0x20, "T2Of", "T2Of"}, {0x40, "EOut", "EOut"}, {0x80, "EBrk", "EBrk"},
};

template <std::size_t N>
std::string Format(const StatusName (&table)[N], DWORD flags, bool letters, const char* separator) {
  // For the access table, flags 0x03 give "Read,Write" with names and commas, or "RW" with letters
  // and no separator. The final pop_back removes one character, so a separator may be at most one
  // character long.
  std::string out;
  for (const StatusName& s : table)
    if (flags & s.bit) {
      out += letters ? s.letter : s.name;
      out += separator;
    }
  if (*separator && !out.empty()) out.pop_back();
  return out;
}

template <std::size_t N>
DWORD Parse(const StatusName (&table)[N], const std::string& text) {
  // The search is case-sensitive, and names the table lacks are ignored; text without a known name
  // gives 0.
  DWORD flags = 0;
  for (const StatusName& s : table)
    if (text.find(s.name) != std::string::npos) flags |= s.bit;
  return flags;
}

}  // namespace

// --- splitter ---

IMPLEMENT_DYNAMIC(CTraceSplitterWnd, CSplitterWnd)

BOOL CTraceSplitterWnd::SplitRow(int cyBefore) {
  // The base class must split first, because a refused split has to leave the header and the views
  // as they are.
  if (!CSplitterWnd::SplitRow(cyBefore)) return FALSE;
  if (CTraceView* top = PaneView(*this, 0)) top->PlaceHeader(FALSE);
  HintAllViews(*this, kHintSplitRows);
  return TRUE;
}

void CTraceSplitterWnd::DeleteRow(int rowDelete) {
  // Once the base class has removed a row, row 0 is the view that remains, and it gets its header
  // back.
  CSplitterWnd::DeleteRow(rowDelete);
  if (CTraceView* top = PaneView(*this, 0)) {
    top->ShowHeader(TRUE);
    top->PlaceHeader(TRUE);
  }
  HintAllViews(*this, kHintSplitRows);
}

void CTraceSplitterWnd::StopTracking(BOOL bAccept) {
  CSplitterWnd::StopTracking(bAccept);
  if (bAccept) HintAllViews(*this, kHintNothingNew);
}

// --- frame ---

IMPLEMENT_DYNCREATE(CTraceFrame, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(CTraceFrame, SECMDIChildWnd)
ON_WM_CREATE()
ON_COMMAND(kToolBarId, OnToggleToolBar)
ON_UPDATE_COMMAND_UI(kToolBarId, OnUpdateToggleToolBar)
ON_WM_MOUSEACTIVATE()
ON_WM_SYSCOMMAND()
ON_WM_HELPINFO()
ON_MESSAGE(kPaneMessage, OnPaneMessage)
END_MESSAGE_MAP()

int CTraceFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 from WM_CREATE makes the creation of the window fail, so no frame comes up
  // without the host application.
  if (!Addin().app) return -1;
  // Also when the host makes the frame (a layout restored): the bar's
  // bitmap is the add-in's.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  if (SECMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_toolBar.CreateEx(CBRS_EX_FLATSTYLE, this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                          kToolBarId) ||
      !m_toolBar.LoadBitmap(kTemplateId) || !m_toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))))
    return -1;
  return 0;
}

BOOL CTraceFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  return m_splitter.Create(this, 2, 1, CSize(48, 48), pContext);
}

// IsWindowVisible also looks at the parents, so this answers FALSE while the frame itself is
// hidden.
BOOL CTraceFrame::IsToolBarVisible() const { return m_toolBar.m_hWnd && m_toolBar.IsWindowVisible() ? TRUE : FALSE; }

BOOL CTraceFrame::ShowToolBar(BOOL show) {
  if (!m_toolBar.m_hWnd) return FALSE;
  if (IsToolBarVisible() != (show ? TRUE : FALSE)) ShowControlBar(&m_toolBar, show, FALSE);
  return TRUE;
}

void CTraceFrame::OnToggleToolBar() { ShowToolBar(IsToolBarVisible() ? FALSE : TRUE); }

void CTraceFrame::OnUpdateToggleToolBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsToolBarVisible() ? 1 : 0); }

void CTraceFrame::SetUploadButton(BOOL uploading) {
  if (!m_toolBar.m_hWnd) return;
  // The button carries one of two command ids depending on the last call, so both are looked up.
  int index = m_toolBar.CommandToIndex(kUploadCommand);
  if (index < 0) index = m_toolBar.CommandToIndex(kStopCommand);
  if (index < 0) return;
  const UINT wanted = uploading ? kStopCommand : kUploadCommand;
  UINT id = 0, style = 0;
  int image = 0;
  m_toolBar.GetButtonInfo(index, id, style, image);
  // Style and image are written back as they were read; only the command changes, and only when it
  // differs.
  if (id != wanted) m_toolBar.SetButtonInfo(index, wanted, style, image);
}

void CTraceFrame::RefreshToolBar() {
  if (m_toolBar.m_hWnd) {
    // The button states are asked through the main frame when there is one. FALSE keeps buttons
    // without a command handler from being disabled.
    CFrameWnd* target = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    m_toolBar.OnUpdateCmdUI(target ? target : this, FALSE);
  }
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CTraceFrame::HideFrame() {
  // A maximized child is restored before it is hidden, and WM_MDINEXT activates another child so
  // that the hidden one does not stay active. WM_MDIREFRESHMENU rebuilds the window menu, which
  // shows up on the menu bar only after DrawMenuBar.
  CMDIFrameWnd* main = GetMDIFrame();
  CWnd* client = GetParent();
  if (IsZoomed()) MDIRestore();
  if (client) client->SendMessage(WM_MDINEXT, m_hWnd.v, 0);
  ShowWindow(SW_HIDE);
  if (client) client->SendMessage(WM_MDIREFRESHMENU, 0, 0);
  if (main) main->DrawMenuBar();
}

void CTraceFrame::ToggleFromCommand() {
  if (IsWindowVisible()) {
    // Takes the same way as the system menu's close, so OnSysCommand does the hiding.
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  ShowWindow(SW_SHOW);
  MDIActivate();
}

int CTraceFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int result = SECMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (zaddin::IApplication* app = Addin().app) app->put_ActiveDockWnd(0);
  return result;
}

void CTraceFrame::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of the command internally, so they are masked off: 0xF063 still
  // compares equal to SC_CLOSE, 0xF060.
  if ((nID & 0xFFF0) == SC_CLOSE) {
    HideFrame();
    return;
  }
  // Default passes on the message being handled with its own parameters, which is why lParam is
  // not needed here.
  Default();
  (void)lParam;
}

BOOL CTraceFrame::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_WIN_Trace.htm");
  return TRUE;
}

void CTraceFrame::GetCommandString(UINT nID, CString& rText) const {
  const std::string text = zaddin::LoadAddinString(nID);
  if (text.empty()) {
    SECMDIChildWnd::GetCommandString(nID, rText);
    return;
  }
  rText = text.c_str();
}

LRESULT CTraceFrame::OnPaneMessage(WPARAM wParam, LPARAM lParam) {
  // The message can arrive while the splitter has no window or no active pane; the answer is then
  // 0.
  CWnd* pane = m_splitter.m_hWnd ? m_splitter.GetActivePane() : nullptr;
  return pane ? pane->SendMessage(kPaneMessage, wParam, lParam) : 0;
}

// --- status-name texts ---

std::string FormatAccessStatus(DWORD flags, BOOL cpuKind) {
  return cpuKind ? Format(kAccessTable, flags, false, ",") : Format(kTriggerTable, flags, false, ",");
}

DWORD ParseAccessStatus(const std::string& text, BOOL cpuKind) {
  return cpuKind ? Parse(kAccessTable, text) : Parse(kTriggerTable, text);
}

std::string FormatAccessStatusShort(DWORD flags, BOOL cpuKind) {
  return cpuKind ? Format(kAccessTable, flags, true, "") : Format(kTriggerTable, flags, true, "");
}

std::string FormatEventFlags(DWORD flags) {
  std::string out;
  // Bit 0 is named Ev1, so 0x05 gives "Ev1,Ev3". Bits above 7 are left out.
  for (int bit = 0; bit < 8; ++bit)
    if (flags & (1u << bit)) out += "Ev" + std::to_string(bit + 1) + ",";
  if (!out.empty()) out.pop_back();
  return out;
}

DWORD ParseEventFlags(const std::string& text) {
  DWORD flags = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (text.find("Ev" + std::to_string(bit + 1)) != std::string::npos) flags |= 1u << bit;
  return flags;
}

BOOL IsItem17306(UINT id) { return id == 17306 ? TRUE : FALSE; }

}  // namespace histview
