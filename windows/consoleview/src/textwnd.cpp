/*
 * Keeps the console text as a bounded list of lines and mirrors it into a read-only edit control
 * without rewriting the whole text each time. Appended text goes to the list first, which reports
 * what fell off the head and what is new at the end; the control then gets the same edit, so both
 * hold the same characters. A line break counts as two characters in both, which lets their
 * lengths be compared. A view standing at the end follows new output, while one scrolled away or
 * holding a selection stays put. Printing and saving read the list, not the control.
 */
#include "textwnd.h"

#include <algorithm>
#include <cstdio>

#include "addin/addin.h"
#include "addin/addinbar.h"
#include "addin/menukeys.h"
#include "dbgwin/barservice.h"
#include "dbgwin/errors.h"
#include "dbgwin/output.h"
#include "dbgwin/savedialog.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/dialog.h"
#include "mfc/msgmap.h"
#include "res/res.h"
#include "ui/menu.h"
#include "win/file.h"
#include "win/kobject.h"

namespace consoleview {

std::string ConsoleFontFace(int& points);  // the font-and-colour object's font (addin.cpp)

namespace {

// kClear and kClearMenu run the same command; the context menu carries the second and borrows the
// key text of the first.
constexpr UINT kCopy = 57634, kCut = 57635, kClear = 54003, kClearMenu = 54130, kSaveAs = 57604, kPrint = 57607,
               kPreview = 57609, kHide = 43041;
constexpr UINT kMenuId = 13753, kTitleId = 13751, kConfirmId = 13764, kFilterId = 13794;

}  // namespace

// --- ConsoleLines ---

std::size_t ConsoleLines::DropOverLimit(std::size_t* chars) {
  std::size_t dropped = 0;
  const std::size_t limit = static_cast<std::size_t>(limit_) * 1024;
  // The last line stays even when it alone is over the limit, because it is the open line that the
  // next append continues. With limit_ at 32 the bound is 32768 characters.
  while (total_ > limit && lines_.size() > 1) {
    // total_ equals Joined().size(): each line but the last counts two more for its CR LF, so a
    // head line of 10 characters takes 12 off.
    total_ -= lines_.front().size() + 2;
    if (chars) *chars += lines_.front().size() + 2;
    lines_.pop_front();
    ++dropped;
  }
  return dropped;
}

// Splits at LF and continues the open last line. On an empty list "ab\ncd" leaves the lines "ab"
// and "cd", a total of 6 and an appended text of "ab\r\ncd".
ConsoleLines::Change ConsoleLines::Append(const std::string& text) {
  Change change;
  const std::size_t before = lines_.size();
  const std::size_t openLength = lines_.back().size();
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? text.size() : lf;
    lines_.back().append(text, pos, end - pos);
    total_ += end - pos;
    if (lf != std::string::npos) {
      total_ += 2;
      lines_.emplace_back();
    }
    // Trimming after each piece keeps the list near its limit even during one huge append. It may
    // drop lines that this same call added.
    change.dropped += DropOverLimit(&change.droppedChars);
    if (lf == std::string::npos) break;
    pos = lf + 1;
  }
  if (change.dropped < before) {
    // The earlier open line is still there: only what follows it is new.
    const std::size_t open = before - 1 - change.dropped;
    // The open line can only have grown, so its new part starts at the old length. With 3 lines
    // before and 1 dropped, it has moved from index 2 to index 1.
    change.appended = lines_[open].substr(std::min(openLength, lines_[open].size()));
    for (std::size_t i = open + 1; i < lines_.size(); ++i) change.appended += "\r\n" + lines_[i];
  } else {
    // The line the control would have continued is gone, so nothing it shows can be kept.
    change.full = true;
  }
  return change;
}

void ConsoleLines::Clear() {
  lines_.clear();
  // The list must never be empty, since Append writes to lines_.back().
  lines_.emplace_back();
  total_ = 0;
}

std::size_t ConsoleLines::SetLimit(int units) {
  const bool shrinks = units < limit_;
  limit_ = units;
  // Raising the limit drops nothing; only a smaller one can push lines out.
  return shrinks ? DropOverLimit() : 0;
}

void ConsoleLines::DropHead() {
  if (lines_.size() <= 1) return;
  total_ -= lines_.front().size() + 2;
  lines_.pop_front();
}

std::string ConsoleLines::Joined() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

// --- CConsoleViewWnd ---

IMPLEMENT_DYNAMIC(CConsoleViewWnd, CEdit)

BEGIN_MESSAGE_MAP(CConsoleViewWnd, CEdit)
ON_WM_CONTEXTMENU()
ON_WM_SYSKEYDOWN()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_SIZE()
ON_MESSAGE(CConsoleViewWnd::kSizingDone, OnSizingDone)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

BOOL CConsoleViewWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
  if (!CEdit::Create(style, rect, parent, id)) return FALSE;
  SetReadOnly(TRUE);
  // The line list keeps the limit; the control itself holds whatever it is given.
  LimitText(0);
  Refresh(kRefreshFont);
  // The new control is empty, so text appended before the window existed is discarded to make the
  // list match it.
  lines_.Clear();
  AppendText(MakePrompt());
  return TRUE;
}

std::string CConsoleViewWnd::MakePrompt() {
  char text[32];
  // Each call uses up a number, giving "1> ", then "2> ". Clearing the text does not restart the
  // count.
  std::snprintf(text, sizeof text, "%d> ", prompt_++);
  return text;
}

int CConsoleViewWnd::VisibleLines() const {
  CRect client;
  GetClientRect(&client);
  int height = 16;
  if (CFont* font = GetFont()) {
    LOGFONTA lf{};
    // lfHeight is negative when it gives the character height, hence the absolute value; -13
    // becomes 15 pixels a line, and a client area 300 high then holds 20.
    if (font->GetLogFont(&lf) && lf.lfHeight) height = std::abs(static_cast<int>(lf.lfHeight)) + 2;
  }
  return std::max(1, client.Height() / std::max(1, height));
}

// lineCount: the lines the control holds (the line list keeps them).
bool CConsoleViewWnd::AtEnd(int lineCount) const {
  const int length = GetWindowTextLength();
  int start = 0, end = 0;
  GetSel(start, end);
  // A selection, or a caret anywhere but the end, means the user is reading or copying, so the
  // view must not follow.
  if (start != end || end != length) return false;
  // With 100 lines and room for 20, a first visible line of 80 counts as the end and 79 does not.
  return GetFirstVisibleLine() + VisibleLines() >= lineCount;
}

void CConsoleViewWnd::ScrollToEnd() { ScrollToEnd(GetLineCount()); }

void CConsoleViewWnd::ScrollToEnd(int lineCount) {
  const int length = GetWindowTextLength();
  SetSel(length, length);
  const int first = std::max(0, lineCount - VisibleLines());
  // LineScroll moves by a relative amount, so the current position is subtracted.
  if (first != GetFirstVisibleLine()) LineScroll(first - GetFirstVisibleLine());
}

void CConsoleViewWnd::RemoveTopChars(int count) {
  const int length = GetWindowTextLength();
  if (count >= length) {
    SetWindowText("");
    return;
  }
  int start = 0, end = 0;
  GetSel(start, end);
  SetSel(0, count, TRUE);
  ReplaceSel("");
  // The old selection moves up with its text: 50 to 60 becomes 30 to 40 after 20 characters go.
  // Ends that lay in the removed part stop at 0.
  SetSel(std::max(0, start - count), std::max(0, end - count), TRUE);
}

void CConsoleViewWnd::AppendText(const std::string& text) {
  if (text.empty()) return;
  const ConsoleLines::Change change = lines_.Append(text);
  // Without a window the list alone takes the text.
  if (!m_hWnd) return;
  if (change.full) {
    SetWindowText(lines_.Joined().c_str());
    ScrollToEnd();
    return;
  }
  const int lineCount = static_cast<int>(lines_.Lines().size());
  const int first = GetFirstVisibleLine();
  const int newLines = static_cast<int>(std::count(change.appended.begin(), change.appended.end(), '\n'));
  // The list is already updated but the control is not, so its old line count is worked back: 11
  // lines now, 1 dropped and 2 added means it still shows 10. This must be asked before the
  // control is changed.
  const bool following = AtEnd(lineCount + static_cast<int>(change.dropped) - newLines);
  if (change.dropped) {
    RemoveTopChars(static_cast<int>(change.droppedChars));
    if (!following) LineScroll(std::max(0, first - static_cast<int>(change.dropped)) - GetFirstVisibleLine());
  }
  if (change.appended.empty()) return;
  const int oldLength = GetWindowTextLength();
  if (following) {
    SetSel(oldLength, oldLength, TRUE);
    ReplaceSel(change.appended.c_str());
    ScrollToEnd(lineCount);
  } else {
    int start = 0, end = 0;
    GetSel(start, end);
    const int top = GetFirstVisibleLine();
    // Adding at the end needs the selection moved there, so drawing is off until selection and
    // scroll position are put back.
    SetRedraw(FALSE);
    SetSel(oldLength, oldLength, TRUE);
    ReplaceSel(change.appended.c_str());
    SetSel(start, end, TRUE);
    if (top != GetFirstVisibleLine()) LineScroll(top - GetFirstVisibleLine());
    SetRedraw(TRUE);
    Invalidate();
  }
  if (GetWindowTextLength() != oldLength + static_cast<int>(change.appended.size())) {
    // The control refused text: the oldest lines go until it takes all.
    SetRedraw(FALSE);
    std::string all = lines_.Joined();
    for (;;) {
      SetWindowText(all.c_str());
      if (GetWindowTextLength() == static_cast<int>(all.size()) || lines_.Lines().size() <= 1) break;
      // The list gives up the line too, so that it and the control still agree for later appends.
      lines_.DropHead();
      all = lines_.Joined();
    }
    SetRedraw(TRUE);
    if (following) ScrollToEnd(static_cast<int>(lines_.Lines().size()));
    Invalidate();
  }
}

// Leaves the console without a prompt; a caller that wants one appends it, as
// ClearWithConfirmation does.
void CConsoleViewWnd::Clear() {
  lines_.Clear();
  if (m_hWnd) SetWindowText("");
}

void CConsoleViewWnd::ClearWithConfirmation() {
  if (AfxMessageBox(zaddin::LoadAddinString(kConfirmId).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  Clear();
  AppendText(MakePrompt());
}

bool CConsoleViewWnd::SaveToFile(const std::string& path) const {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string text = lines_.Joined();
  DWORD written = 0;
  // Empty text leaves an empty file and counts as success, while a short write counts as failure.
  // CREATE_ALWAYS has replaced any earlier file by then.
  const bool ok = text.empty() || (WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                                   written == text.size());
  CloseHandle(file);
  return ok;
}

void CConsoleViewWnd::SaveAs() {
  const auto choice = dbgwin::AskSavePath(this, ConsoleTitle(), "txt", kFilterId);
  // No choice means there is nothing to save to, and no message is shown.
  if (!choice) return;
  const std::string& path = choice->path;
  if (!SaveToFile(path)) {
    // The framework's write-failure text, naming the file.
    const std::string text = "Cannot write the file " + path + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
}

void CConsoleViewWnd::Print(bool preview) {
  const std::string text = lines_.Joined();
  // The text is handed over with bare LF breaks, so the CR that Joined adds is taken out.
  std::string plain;
  plain.reserve(text.size());
  for (char c : text)
    if (c != '\r') plain += c;
  // The editor's exception is told with its description; other failures
  // are dropped.
  std::string description;
  dbgwin::PrintText(zaddin::State().app, preview ? "FilePrintPreView" : "FilePrint", plain,
                    zaddin::LoadAddinString(kTitleId), &description);
  if (!description.empty()) AfxMessageBox(description.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void CConsoleViewWnd::SetLimit(int units) {
  if (lines_.SetLimit(units) && m_hWnd) {
    SetWindowText(lines_.Joined().c_str());
    ScrollToEnd();
  }
}

void CConsoleViewWnd::Refresh(int mode) {
  if (mode == kRefreshFont) {
    int points = 10;
    std::string face = ConsoleFontFace(points);
    if (face.empty()) face = "FixedSys";
    CFont font;
    // CreatePointFont takes tenths of a point, so 10 points is passed as 100. The font is built in
    // a local first, and font_ keeps the old one if that fails.
    if (font.CreatePointFont(points * 10, face.c_str())) {
      font_.DeleteObject();
      // The control uses the font without owning it, so the handle must live in the member and not
      // in the local.
      font_.Attach(font.Detach());
      if (m_hWnd) SetFont(&font_);
    }
  }
  if (m_hWnd) Invalidate();
}

BOOL CConsoleViewWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A null ui from here on means that the command is to be run, otherwise only its enabled state
  // is asked for.
  auto* ui = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
  if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  switch (nID) {
    case kCopy: {
      int start = 0, end = 0;
      GetSel(start, end);
      if (ui)
        ui->Enable(start != end);
      else
        Copy();
      return TRUE;
    }
    case kCut:
      if (ui) ui->Enable(FALSE);
      // The text is read-only, so Cut is greyed, and the command is swallowed here instead of
      // being routed on.
      return TRUE;
    case kClear:
    case kClearMenu:
      if (ui)
        ui->Enable(TRUE);
      else
        ClearWithConfirmation();
      return TRUE;
    case kSaveAs:
      if (ui)
        ui->Enable(TRUE);
      else
        SaveAs();
      return TRUE;
    case kPrint:
    case kPreview:
      if (ui)
        ui->Enable(TRUE);
      else
        Print(nID == kPreview);
      return TRUE;
    case kHide:
      if (ui)
        ui->Enable(TRUE);
      else if (auto* bar = dynamic_cast<CAddinBar*>(GetParent()))
        dbgwin::HideBar(bar);
      return TRUE;
    default:
      return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
}

void CConsoleViewWnd::ShowContextMenu(CPoint pos) {
  SetFocus();
  HMENU menu = ::LoadMenuA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(kMenuId));
  if (!menu) return;
  HMENU popup = ::GetSubMenu(menu, 0);
  if (popup)
    zaddin::SetMenuKeyTexts(
        popup, zaddin::State().app, [](UINT id) { return id == kClearMenu ? kClear : id; }, true);
  dbgwin::TrackContextMenu(this, pos, menu, popup);
}

void CConsoleViewWnd::OnContextMenu(CWnd*, CPoint pos) { ShowContextMenu(pos); }

void CConsoleViewWnd::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // F10 normally arrives as a system key, but OnKeyDown checks for it as well. The position -1, -1
  // is the Windows convention for a menu opened from the keyboard.
  if (nChar == VK_F10 && ::GetKeyState(VK_SHIFT) < 0) {
    ShowContextMenu(CPoint(-1, -1));
    return;
  }
  CEdit::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CConsoleViewWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Escape stops here and never reaches the edit control's own handling.
  if (nChar == VK_ESCAPE) return;
  if (nChar == VK_F10 && ::GetKeyState(VK_SHIFT) < 0) {
    ShowContextMenu(CPoint(-1, -1));
    return;
  }
  CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CConsoleViewWnd::OnSetFocus(CWnd* pOldWnd) {
  CEdit::OnSetFocus(pOldWnd);
  if (zaddin::IApplication* app = zaddin::State().app)
    if (CWnd* bar = GetParent()) app->put_ActiveDockWnd(static_cast<LONG>(bar->GetSafeHwnd().v));
}

void CConsoleViewWnd::OnSize(UINT nType, int cx, int cy) {
  // Hidden only at the first of a run of size messages. Three in a row raise sizing_ to 3 and post
  // three kSizingDone, and the last of those shows the window again.
  if (sizing_ == 0) ShowWindow(SW_HIDE);
  ++sizing_;
  CEdit::OnSize(nType, cx, cy);
  PostMessage(kSizingDone, 0, 0);
}

LRESULT CConsoleViewWnd::OnSysColorChange(WPARAM, LPARAM) {
  Refresh(kRefreshFull);
  return 0;
}

LRESULT CConsoleViewWnd::OnSizingDone(WPARAM, LPARAM) {
  // The check for a positive count keeps a stray message from taking it below zero.
  if (sizing_ > 0 && --sizing_ == 0) ShowWindow(SW_SHOW);
  return 0;
}

}  // namespace consoleview
