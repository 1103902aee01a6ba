/*
 * Runs the console window: it takes a typed line, hands it to the worker and shows what comes
 * back. Enter or the execute command leads through Execute to Submit, which locks the input,
 * echoes the line and posts it; output arrives at OnShowOutput, and OnLineDone prints a new prompt
 * and unlocks the input. busy_ spans the time between Submit and OnLineDone and keeps Execute from
 * starting a second line. The input box lies over a slot of the tool bar, so resizing hides it
 * until the last size notice has been handled.
 */
#include "bar.h"

#include <algorithm>

#include "addin/addin.h"
#include "dbgwin/windowservice.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "mfc/msgmap.h"
#include "shell/clipboard.h"
#include "toolkit/mdiframe.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "worker.h"

namespace consoleview {

namespace {

constexpr UINT kLabelTextId = 13768;
constexpr UINT kInterruptedTextId = 13795;
// The position of each entry matters: CreateBar puts the label on slot 0 and the input box on slot
// 1, and the execute button stays last.
constexpr UINT kButtons[] = {0, 0, 0, kExecuteCommand};

// The preset height of 16 and width of 8 are what the caller gets when no device context is to be
// had, so sizes worked out from them are never zero.
TEXTMETRICA MetricsOf(HWND hwnd, HFONT font) {
  TEXTMETRICA tm{};
  tm.tmHeight = 16;
  tm.tmMaxCharWidth = 8;
  HDC dc = ::GetDC(hwnd);
  if (!dc) return tm;
  HGDIOBJ old = font ? ::SelectObject(dc, font) : HGDIOBJ();
  ::GetTextMetricsA(dc, &tm);
  // The old font goes back in before the context is released, since the bar's font must not stay
  // selected in it.
  if (font) ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  return tm;
}

// Gives 0 without a device context; as minInputWidth_ that means LayoutInput never widens the
// slot.
int TextWidth(HWND hwnd, HFONT font, const char* text) {
  HDC dc = ::GetDC(hwnd);
  if (!dc) return 0;
  HGDIOBJ old = font ? ::SelectObject(dc, font) : HGDIOBJ();
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font) ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  return size.cx;
}

std::string WithoutLeadingBlanks(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

}  // namespace

// --- CDbgComboBoxEx ---

IMPLEMENT_DYNAMIC(CDbgComboBoxEx, CComboBoxEx)

BOOL CDbgComboBoxEx::OnEditCommand(UINT nID, int nCode, void* pExtra) {
  UINT message = 0;
  switch (nID) {
    case 57635:
      message = WM_CUT;
      break;
    case 57634:
      message = WM_COPY;
      break;
    case 57637:
      message = WM_PASTE;
      break;
    case 57632:
      message = WM_CLEAR;
      break;
    case 57643:
      message = EM_UNDO;
      break;
    default:
      return FALSE;
  }
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    // An update request without a CCmdUI still counts as handled, so routing stops here.
    if (!ui) return TRUE;
    if (message == WM_PASTE)
      ui->Enable(::IsClipboardFormatAvailable(CF_TEXT));
    else if (message == EM_UNDO)
      ui->Enable(CanUndo());
    else
      ui->Enable(HasEditSelection());
    return TRUE;
  }
  // Other notification codes are left to the next command target.
  if (nCode != CN_COMMAND) return FALSE;
  if (message != EM_UNDO) SendMessage(message);
  return TRUE;
}

// --- CConsoleToolBar ---

BOOL CConsoleToolBar::InsertInputBox(int nIndex, CDbgComboBoxEx* box, UINT nID, DWORD dwStyle, int widthChars,
                                     int dropItems) {
  // The widths come from the bar's own font, so the box fits the text it will show.
  HFONT font = BarFont();
  const TEXTMETRICA tm = MetricsOf(m_hWnd, font);
  SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, widthChars * tm.tmMaxCharWidth);
  CRect slot;
  GetItemRect(nIndex, &slot);
  CRect rect = slot;
  // A combo box's creation height includes its dropped list. With a slot 22 high, 10 items and a
  // text height of 16, that is 22 + 10 * 17 = 192 pixels.
  rect.bottom = rect.top + slot.Height() + dropItems * (tm.tmHeight + 1);
  if (!box->Create((dwStyle & ~WS_POPUP) | WS_CHILD, rect, this, nID)) return FALSE;
  box->SendMessage(WM_SETFONT, static_cast<WPARAM>(static_cast<DWORD>(font)), 0);
  PlaceOverSlot(box, nIndex, rect.Height());
  // The box is recorded only once its window exists, so after a failed Create the caller still
  // holds the only pointer and may delete it.
  m_combos[nIndex] = box;
  m_nStretchID = nID;
  return TRUE;
}

// --- CConsoleViewBar ---

IMPLEMENT_DYNAMIC(CConsoleViewBar, CAddinBar)

BEGIN_MESSAGE_MAP(CConsoleViewBar, dbgwin::WindowBar)
ON_MESSAGE(kLineDone, OnLineDone)
ON_MESSAGE(kClearText, OnClearText)
ON_MESSAGE(kShowOutput, OnShowOutput)
ON_MESSAGE(CConsoleViewWnd::kSizingDone, OnSizingDone)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CConsoleViewBar::CConsoleViewBar()
    : WindowBar("html\\DBG_WIN_ConsoleView.htm"), text_(new CConsoleViewWnd), tools_(new CConsoleToolBar) {
  // The base class reaches the same two objects through its own members; whoever replaces one
  // pointer must replace the other too.
  m_pChildWnd = text_;
  m_pChildToolBar = tools_;
}

CConsoleViewBar::~CConsoleViewBar() = default;

// Builds from the outside in: the bar, its tool bar, the label, the input box, then the text
// window. Any failure returns FALSE at once and leaves the later parts uncreated.
BOOL CConsoleViewBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  SetWindowText(zaddin::LoadAddinString(kBarId).c_str());
  if (!dbgwin::CreateChildTools(*this,
                                {kToolBarId, kBarId, kButtons, static_cast<int>(std::size(kButtons)), 0, 0x50002830}))
    return FALSE;
  m_dwStyle |= 0x34;
  if (tools_->InsertLabel(0, zaddin::LoadAddinString(kLabelTextId).c_str()) < 0) return FALSE;
  input_ = new CDbgComboBoxEx;
  if (!tools_->InsertInputBox(1, input_, kInputBoxId,
                              WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN, 12, 10)) {
    delete input_;
    // The other methods test input_ before use, so it must not keep the deleted address.
    input_ = nullptr;
    return FALSE;
  }
  minInputWidth_ =
      TextWidth(tools_->GetSafeHwnd(), HFONT(static_cast<DWORD>(tools_->SendMessage(WM_GETFONT))), "wwwwwwwwwwww");
  CRect rect;
  GetClientRect(&rect);
  if (!text_->Create(rect, this, kTextWindowId)) return FALSE;
  text_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  LayoutChildren();
  LayoutInput();
  // The link gets the window handle only now, when the text window and input box that the message
  // handlers use both exist.
  if (Link()) Link()->SetBar(GetSafeHwnd());
  input_->SetFocus();
  return TRUE;
}

// Acts only when the slot has become narrower than twelve "w" characters: it widens the slot,
// reads its new rectangle and centres the box in it by height. A wide enough slot is left as it
// is.
void CConsoleViewBar::LayoutInput() {
  if (!input_ || !input_->m_hWnd || !tools_->m_hWnd) return;
  const int slot = tools_->CommandToIndex(kInputBoxId);
  if (slot < 0) return;
  CRect item;
  tools_->GetItemRect(slot, &item);
  if (item.Width() < minInputWidth_) {
    tools_->SetButtonInfo(slot, kInputBoxId, TBBS_SEPARATOR, minInputWidth_);
    tools_->GetItemRect(slot, &item);
    CRect box;
    input_->GetWindowRect(&box);
    input_->MoveWindow(item.left, item.top + std::max(0, (item.Height() - box.Height()) / 2), item.Width(),
                       box.Height());
  }
}

void CConsoleViewBar::FocusInput() {
  if (input_ && input_->m_hWnd) input_->SetFocus();
}

void CConsoleViewBar::EnableInput(BOOL enable) {
  if (input_ && input_->m_hWnd) input_->EnableWindow(enable);
  if (tools_ && tools_->m_hWnd) {
    tools_->EnableWindow(enable);
    tools_->Invalidate();
  }
}

// Only an MDI child has a frame of its own whose close command can be greyed; when docked or
// floating this does nothing.
void CConsoleViewBar::SetCloseEnabled(bool enabled) {
  if (!IsMDIChild()) return;
  CWnd* frame = reinterpret_cast<CWnd*>(GetMDIChildFrame());
  if (!frame) return;
  if (CMenu* menu = frame->GetSystemMenu(FALSE))
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Locks the input before the line is posted, and OnLineDone undoes this. The history drops its
// oldest entry at kHistorySize and keeps the line without leading blanks, while the echo and the
// worker get it as typed.
void CConsoleViewBar::Submit(const std::string& line) {
  SetFocus();
  EnableInput(FALSE);
  if (history_.size() >= kHistorySize) history_.pop_front();
  history_.push_back(WithoutLeadingBlanks(line));
  text_->AppendText(line + "\n");
  SetCloseEnabled(false);
  text_->ScrollToEnd();
  busy_ = true;
  // An interrupt left over from an earlier line must not stop this one, so the flag is cleared
  // before posting.
  if (Link()) Link()->Interpreter().State().interrupt = false;
  if (m_hWnd && !PostConsoleLine(GetSafeHwnd(), line)) {
    // Without a worker the line cannot run: the input comes back.
    OnLineDone(0, 0);
  }
}

void CConsoleViewBar::Execute() {
  SetActiveDock(TRUE);
  // Enter can still arrive while a line runs, so the busy test is needed here as well as in the
  // button's update.
  if (!input_ || busy_) return;
  const std::string line = static_cast<LPCSTR>(input_->GetEditText());
  if (line.empty()) return;
  Submit(line);
}

LRESULT CConsoleViewBar::OnLineDone(WPARAM, LPARAM) {
  // The exchange reads and clears the flag in one step, so the interrupted text shows once for
  // each interrupt.
  if (Link() && Link()->Interpreter().State().interrupt.exchange(false))
    text_->AppendText(zaddin::LoadAddinString(kInterruptedTextId));
  busy_ = false;
  SetCloseEnabled(true);
  text_->AppendText(text_->MakePrompt());
  EnableInput(TRUE);
  // The focus can move only after EnableInput(TRUE), as a disabled window does not take it.
  FocusInput();
  if (input_ && input_->m_hWnd) {
    input_->ResetContent();
    // Each entry goes in at index 0, so the list is the reverse of the history: a, b, c shows as
    // c, b, a, newest on top.
    for (const std::string& entry : history_) input_->InsertItem(0, entry.c_str());
    input_->SetWindowText("");
    input_->SetEditSel(0, 0);
  }
  return 0;
}

LRESULT CConsoleViewBar::OnClearText(WPARAM, LPARAM) {
  text_->Clear();
  return 0;
}

// A zero first parameter means the string was handed over: it is deleted here and the link is told
// it has been shown. Otherwise the sender keeps it and must keep it alive until this returns.
LRESULT CConsoleViewBar::OnShowOutput(WPARAM borrowed, LPARAM text) {
  auto* shown = reinterpret_cast<std::string*>(text);
  if (shown) text_->AppendText(*shown);
  if (!borrowed) {
    delete shown;
    if (Link()) Link()->OutputShown();
  }
  return 0;
}

// sizing_ counts the size notices still waiting. Three quick resizes take it to 3, and the box
// reappears when OnSizingDone handles the third notice. Minimizing posts no notice, so its count
// is taken back at once.
void CConsoleViewBar::OnSize(UINT nType, int cx, int cy) {
  if (input_ && input_->m_hWnd && sizing_ == 0) input_->ShowWindow(SW_HIDE);
  ++sizing_;
  CAddinBar::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED)
    PostMessage(CConsoleViewWnd::kSizingDone, 0, 0);
  else
    --sizing_;
  if (sizing_ == 0 && input_ && input_->m_hWnd) input_->ShowWindow(SW_SHOW);
}

LRESULT CConsoleViewBar::OnSizingDone(WPARAM, LPARAM) {
  if (sizing_ > 0 && --sizing_ == 0 && input_ && input_->m_hWnd) {
    input_->ShowWindow(SW_SHOW);
    LayoutInput();
  }
  return 0;
}

void CConsoleViewBar::OnSetFocus(CWnd*) { FocusInput(); }

void CConsoleViewBar::OnBarActivate() {
  if (text_ && text_->m_hWnd) text_->SetFocus();
}

void CConsoleViewBar::OnDestroy() {
  // The link is cleared only if it still names this window, so a bar set since then keeps its
  // place.
  if (Link() && Link()->Bar() == GetSafeHwnd()) Link()->SetBar(HWND());
  history_.clear();
  SetActiveDock(FALSE);
  CAddinBar::OnDestroy();
  busy_ = false;
}

// Commands are tried in order: execute, the input box while it has the focus, the text window,
// then the base class. Execute is enabled only with text in the box and no line running.
BOOL CConsoleViewBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID == kExecuteCommand || nID == IDOK) {
    if (nCode == CN_UPDATE_COMMAND_UI) {
      if (auto* ui = static_cast<CCmdUI*>(pExtra))
        ui->Enable(!busy_ && input_ && input_->m_hWnd && input_->GetWindowTextLength() > 0);
      return TRUE;
    }
    if (nCode == CN_COMMAND) {
      Execute();
      return TRUE;
    }
  }
  // The tool bar's controls first while one of them has the focus.
  const HWND focus = ::GetFocus();
  if (input_ && input_->m_hWnd && focus &&
      (focus == input_->GetSafeHwnd() || ::GetParent(focus) == input_->GetSafeHwnd())) {
    if (input_->OnEditCommand(nID, nCode, pExtra)) return TRUE;
  }
  if (text_ && text_->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return SECControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Enter in the input box is taken here before normal dispatch, and it is swallowed even when
// Execute finds nothing to run.
BOOL CConsoleViewBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && input_ && input_->m_hWnd &&
      (pMsg->hwnd == input_->GetSafeHwnd() || ::GetParent(pMsg->hwnd) == input_->GetSafeHwnd())) {
    Execute();
    return TRUE;
  }
  return CAddinBar::PreTranslateMessage(pMsg);
}

}  // namespace consoleview
