/*
 * Implements the watch page: a tree of expressions that can be edited, monitored in RAM while the
 * target runs, and recorded to a file. Rows are resolved to their items first, and the trailing
 * blank row is kept apart because it has no item. Monitoring is registered for top-level items, so
 * questions about a child row go to its top item. Replacing or deleting an expression has to take
 * it out of the monitor as well as the page. Recording collects in the page's recorder and is
 * written when it stops, with the user asked for another file in one failure case.
 */
#include "window/page.h"

#include <algorithm>
#include <cstdio>

#include "addin.h"
#include "addin/addin.h"
#include "cuehost/service.h"
#include "mfc/commdlg.h"
#include "mfc/dialog.h"
#include "win/clock.h"
#include "win/file.h"
#include "window/propsheet.h"
#include "mfc/resscope.h"
#include "model/texts.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "model/variable.h"
#include "watch/notice.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/text.h"

namespace exprview {

bool WatchScriptRuns() {
  // By name through the script host's dispatch interface, whatever
  // interface pointer the lookup handed out.
  zc::ComPtr<IDispatch> host;
  if (!Addin().cueService ||
      FAILED(Addin().cueService->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(host.GetAddressOf()))) || !host)
    return false;
  CComVariant state;
  if (FAILED(zo::Invoke(host.Get(), "ScriptState", DISPATCH_PROPERTYGET, {}, &state))) return false;
  CComVariant number;
  // The state may arrive in another variant type, so it is converted to an integer first. Nonzero
  // counts as running; a failed lookup, call or conversion counts as not running.
  return SUCCEEDED(VariantChangeType(&number, &state, 0, VT_I4)) && number.lVal != 0;
}

BEGIN_MESSAGE_MAP(CWatchPage, CWatchBaseWnd)
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_COMMAND(ID_EDIT_CUT, OnCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCut)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
ON_COMMAND(38958, OnRecord)
ON_UPDATE_COMMAND_UI(38958, OnUpdateRecord)
ON_COMMAND(38957, OnProperties)
ON_UPDATE_COMMAND_UI(38957, OnUpdateProperties)
ON_WM_LBUTTONDBLCLK()
ON_WM_CHAR()
ON_COMMAND(kCmdRamTrace, OnRamTrace)
ON_UPDATE_COMMAND_UI(kCmdRamTrace, OnUpdateRamTrace)
END_MESSAGE_MAP()

CWatchPage::CWatchPage() : CWatchBaseWnd(WatchManager::kWatchPage, 11024) {}

BOOL CWatchPage::CreatePage(CWnd* parent, const CRect& rect, UINT id) {
  if (!CreateWatchWindow(parent, rect, id)) return FALSE;
  // These steps need the window: the blank row goes into the tree and the image size depends on
  // its font.
  InsertBlankRow();
  BuildImages();
  dropTarget_.Register(this);
  return TRUE;
}

void CWatchPage::BuildImages() {
  int height = 0;
  {
    CClientDC dc(this);
    CFont* font = GetFont();
    // The old font is put back before the device context goes at the end of the block.
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    height = dc.GetTextExtent("Project").cy;
    if (old) dc.SelectObject(old);
  }
  // Icons follow the text height, so that they fit the rows: 13 pixels take the 8-pixel images, 14
  // take the 16-pixel ones.
  const bool small = height < 14;
  iconBitmap_ = small ? 8273 : 8207;
  iconSize_ = small ? 8 : 16;
  // The tree lets go of the list before it is deleted and rebuilt.
  SetImageList(nullptr, TVSIL_NORMAL);
  images_.DeleteImageList();
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    // If the bitmap cannot be loaded, an empty list of the same size takes its place.
    if (!images_.Create(iconBitmap_, iconSize_, 0, RGB(255, 255, 255)))
      images_.Create(iconSize_, iconSize_, ILC_COLOR | ILC_MASK, 0, 5);
  }
  SetImageList(&images_, TVSIL_NORMAL);
  RedrawItems();
}

LRESULT CWatchPage::OnSetFont(WPARAM, LPARAM) {
  // The control must take the new font first, because BuildImages measures with GetFont.
  const LRESULT result = Default();
  BuildImages();
  return result;
}

void CWatchPage::GetItemImages(HTREEITEM row, int& image, int& selectedImage) {
  image = selectedImage = -1;
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  // Child rows keep -1, which means no image.
  if (!item || item->GetParent()) return;
  const RamMonitor& monitor = RamMonitor::Get();
  const bool trigger = monitor.IsTrigger(item);
  const bool monitored = monitor.IsPeriodical(item);
  // The order of the tests decides. A monitored item in mode 1 shows image 3 while the link is up,
  // but image 4 once it is down.
  if ((trigger || monitored) && Addin().linkDown)
    image = 4;
  else if (trigger || (monitored && monitor.GetMode() == 1))
    image = 3;
  else if (monitored)
    image = 1;
  else if (CanRamTrace(row))
    image = 2;
  else
    image = 0;
  selectedImage = image;
}

bool CWatchPage::CanEditValue(HTREEITEM row) {
  // Asks for the top item, so members of a monitored expression are locked against editing too.
  return CWatchBaseWnd::CanEditValue(row) && !RamMonitor::Get().IsPeriodical(DecoratorOf(row)->Top());
}

bool CWatchPage::IsRamTraced(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  return item && RamMonitor::Get().IsPeriodical(item->Top());
}

std::string CWatchPage::GetTipText(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  // A structure or array has no single previous value and gets no tip; a pointer does.
  if (!item || (item->AsComposite() && !item->IsPointer())) return {};
  std::string previous;
  item->GetPreviousValueText(previous);
  std::string tip = "Before:" + (previous.empty() ? std::string("--") : previous);
  DWORD changed = 0;
  if (IsRamTraced(row) && RamMonitor::Get().GetLastAccessTick(item, changed)) {
    // The age runs on while the target runs and stands still at its stop.
    const DWORD now = IsTargetRunning() ? GetTickCount() : WatchManager::Get().GetLastStopTick();
    // A change time later than the stop would give a negative age, which is raised to 0. For
    // example, 7500 minus 5000 ticks is shown as 2s, since the division drops the rest.
    const LONG seconds = std::max<LONG>(0, static_cast<LONG>(now - changed)) / 1000;
    char age[24];
    std::snprintf(age, sizeof age, " %lds", static_cast<long>(seconds));
    tip += age;
  }
  return tip;
}

bool CWatchPage::CanRamTrace(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  // A row that is already monitored passes as well; RamTraceRows tells the two apart.
  return item && !item->GetParent() && !RamMonitor::Get().IsTrigger(item);
}

void CWatchPage::ChangeExpression(HTREEITEM row, const std::string& text) {
  if (row == blankRow_)
    AddExpression(text, nullptr, WatchManager::Get().GetDefaultRadix());
  else
    ReplaceExpression(row, text);
}

void CWatchPage::ReplaceExpression(HTREEITEM row, const std::string& text) {
  VariableDecorator* old = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  if (!old || old->GetParent() || !page_) return;
  // Radix and monitoring are noted while the old item still exists, so they can be carried over to
  // its replacement.
  const SHORT radix = old->GetRadix();
  const bool monitored = RamMonitor::Get().IsPeriodical(old);
  if (monitored) SetRamTrace(row, false);
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  // The new item is placed behind the old one, which must still be in the page to mark the spot.
  // Deleting the old row last leaves the new one in its position.
  VariableDecorator* made = page_->AddItem(text, radix, ItemPosition::After(old));
  if (errors.IsNotReadable()) ShowAccessError(errors.Code());
  // Goes straight to the monitor, so neither the notice nor the refusal box of SetRamTrace appears
  // during an edit.
  if (monitored && made) RamMonitor::Get().AddPeriodical(made);
  DeleteRow(row);
}

void CWatchPage::DeleteRow(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  if (!item || !page_) return;
  // The item leaves the monitor before the page removes it, so the monitor does not keep an item
  // that is gone.
  if (!item->GetParent() && RamMonitor::Get().IsPeriodical(item)) RamMonitor::Get().RemovePeriodical(item);
  page_->RemoveItem(item);
}

// Returns 0 when the monitor refuses the item, and 1 in the other cases, including a missing item
// and a declined notice. OnRamTrace stops its loop on 0.
int CWatchPage::SetRamTrace(HTREEITEM row, bool on) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  if (!item) return 1;
  RamMonitor& monitor = RamMonitor::Get();
  if (!on) {
    monitor.RemovePeriodical(item);
    // With the target stopped, the value is refreshed once here.
    if (!IsTargetRunning()) item->Refresh(kRefreshSample);
    RedrawItems();
    return 1;
  }
  if (!AskNoticeWindows(Addin().app, Addin().manager)) return 1;
  if (!monitor.AddPeriodical(item)) {
    AfxMessageBox(RamTraceRefusalText(monitor).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (page_) page_->CollapsePointers(item);
  RedrawItems();
  return 1;
}

std::vector<HTREEITEM> CWatchPage::RamTraceRows(bool& allMonitored) {
  std::vector<HTREEITEM> rows;
  allMonitored = true;
  for (HTREEITEM row : TopSelection()) {
    VariableDecorator* item = DecoratorOf(row);
    if (!item || item->GetParent()) continue;
    const bool monitored = IsRamTraced(row);
    // Rows that are neither monitored nor fit for it are left out and do not affect allMonitored.
    if (!monitored && !CanRamTrace(row)) continue;
    rows.push_back(row);
    // One unmonitored row clears the flag, so a mixed selection is switched on as a whole and the
    // next command switches it off. With no rows the flag stays true, which is why the menu update
    // also tests the list.
    if (!monitored) allMonitored = false;
  }
  return rows;
}

void CWatchPage::OnRamTrace() {
  bool allMonitored = true;
  // The direction is settled before the first change; asking again inside the loop could turn it
  // around halfway.
  const std::vector<HTREEITEM> rows = RamTraceRows(allMonitored);
  for (HTREEITEM row : rows)
    if (!SetRamTrace(row, !allMonitored)) break;
  RedrawItems();
}

void CWatchPage::OnUpdateRamTrace(CCmdUI* ui) {
  bool allMonitored = true;
  const std::vector<HTREEITEM> rows = RamTraceRows(allMonitored);
  ui->Enable(!rows.empty());
  ui->SetCheck(!rows.empty() && allMonitored ? 1 : 0);
}

// --- value recording ---

bool CWatchPage::ChooseRecordingFile(std::string& path, bool& append) {
  const std::string fields = zaddin::LoadAddinString(11033);
  const std::vector<std::string> extensions = RecordingExtensions(fields);
  const std::string extension = extensions.empty() ? "txt" : extensions.front();
  const std::string base = ReplaceMarker(zaddin::LoadAddinString(11032), "%d", std::to_string(GetDlgCtrlID()));
  std::string name;
  // Proposes the first free number: if the files for 1 and 2 exist, the name ends in 3.
  for (int n = 1;; ++n) {
    name = base + std::to_string(n);
    if (GetFileAttributesA((name + "." + extension).c_str()) == INVALID_FILE_ATTRIBUTES) break;
  }
  // Static, so the filter last chosen is proposed again, on other pages too.
  static DWORD lastFilter = 1;
  for (;;) {
    const std::string filter = RecordingFilter(fields);
    CFileDialog dialog(FALSE, extension.c_str(), name.c_str(), OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter.c_str(),
                       this);
    dialog.m_ofn.nFilterIndex = lastFilter;
    // The title, like the filter string, must stay alive until DoModal returns, because the dialog
    // structure holds just a pointer to it.
    const std::string title = zaddin::LoadAddinString(11048);
    if (!title.empty()) dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK) return false;
    lastFilter = dialog.m_ofn.nFilterIndex ? dialog.m_ofn.nFilterIndex : 1;
    path = static_cast<const char*>(dialog.GetPathName());
    // Filter numbers start at 1 and the extension list at 0.
    const std::size_t index = lastFilter - 1;
    const std::string chosen = index < extensions.size() ? extensions[index] : extension;
    const std::size_t dot = path.rfind('.');
    // With txt chosen, "a.TXT" stays as it is and "a.dat" becomes "a.dat.txt".
    if (dot == std::string::npos || !zw::EqualNoCase(path.substr(dot + 1), chosen)) path += "." + chosen;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      append = true;
      return true;
    }
    // This question replaces the dialog's own overwrite prompt, whose flag is not set above. Yes
    // appends, No starts the file anew and Cancel goes back to the file dialog.
    const int answer = AfxMessageBox(zaddin::LoadAddinString(11039).c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) continue;
    append = answer == IDYES;
    return true;
  }
}

bool CWatchPage::StartRecording() {
  if (!page_) return false;
  std::string path;
  bool append = false;
  if (!ChooseRecordingFile(path, append)) return false;
  // The recorder has its file before recording is switched on. A cancelled choice returns above
  // and leaves the page not recording.
  page_->Recorder().SetFile(path, append);
  page_->SetRecording(true);
  return true;
}

void CWatchPage::StopRecording(bool dialog) {
  if (!page_ || !page_->IsRecording()) return;
  // Recording ends before the data is written, whether or not the export then succeeds.
  page_->SetRecording(false);
  WriteRecording(dialog);
}

bool CWatchPage::WriteRecording(bool dialog) {
  if (!page_) return false;
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  // Tries the export again with each newly chosen file, until it succeeds, the user cancels or
  // another kind of error turns up.
  for (;;) {
    if (page_->Recorder().Export()) return true;
    if (!dialog) {
      errors.Reset();
      return false;
    }
    // While a script runs, the error goes to the shared state and no message box holds the script
    // up.
    if (WatchScriptRuns()) {
      errors.Report(errors.Message());
      return false;
    }
    const std::string message = errors.Message();
    // Just this one message leads to a new file choice; any other is shown and ends the attempt.
    if (message != zaddin::LoadAddinString(11038)) {
      if (!message.empty()) AfxMessageBox(message.c_str(), MB_OK | MB_ICONSTOP);
      return false;
    }
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONSTOP);
    std::string path;
    bool append = false;
    if (!ChooseRecordingFile(path, append)) return false;
    page_->Recorder().SetFile(path, append);
    // Cleared so that a message after the next try belongs to that try.
    errors.Reset();
  }
}

void CWatchPage::OnRecord() {
  if (page_ && page_->IsRecording())
    StopRecording(true);
  else
    StartRecording();
}

void CWatchPage::OnUpdateRecord(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(page_ && page_->IsRecording() ? 1 : 0);
}

// --- properties ---

void CWatchPage::OnProperties() {
  const std::vector<HTREEITEM> rows = SelectedRows();
  VariableDecorator* item = rows.empty() ? nullptr : DecoratorOf(rows.front());
  // Only the first selected row counts, and it must be composite; OnUpdateProperties enables the
  // command by the same test.
  if (item && item->AsComposite()) RunItemProperties(this, item);
}

void CWatchPage::OnUpdateProperties(CCmdUI* ui) {
  const std::vector<HTREEITEM> rows = SelectedRows();
  VariableDecorator* item = rows.empty() ? nullptr : DecoratorOf(rows.front());
  ui->Enable(item && item->AsComposite());
}

void CWatchPage::OnLButtonDblClk(UINT, CPoint point) {
  UINT flags = 0;
  const HTREEITEM row = HitTest(point, &flags);
  if (!row) return;
  // The blank row has no properties: a double click starts typing into it
  // (the tree first drops the edit a click on the selected row armed).
  if (row == blankRow_) {
    Default();
    SelectItem(row);
    EditLabel(row);
    return;
  }
  // Sent as a command, so a double click takes the same path as the menu entry and works on the
  // selection.
  SendMessage(WM_COMMAND, 38957, 0);
}

// Typing on the selected blank row starts its edit with what was typed.
void CWatchPage::OnChar(UINT ch, UINT repeat, UINT flags) {
  const HTREEITEM row = GetSelectedItem();
  // Control characters such as Enter and Escape, and the delete character 0x7F, stay with the
  // tree. An edit already open is not started again.
  if (row && row == blankRow_ && ch >= 0x20 && ch != 0x7F && !GetEditControl()) {
    if (CEdit* edit = EditLabel(row)) {
      // The key that opened the edit would be lost otherwise. It is passed on with its repeat
      // count and flags packed as WM_CHAR expects.
      edit->SendMessage(WM_CHAR, ch, MAKELPARAM(repeat, flags));
      return;
    }
  }
  SECTreeCtrl::OnChar(ch, repeat, flags);
}

}  // namespace exprview
