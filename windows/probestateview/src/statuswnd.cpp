/*
 * Shows the target's status items in a list, mirrors a second set of items as icons in the host's
 * status bar, and raises alerts. Timer 1 drives Refresh and UpdatePanes, timer 2 drives Check, and
 * TargetStatus reacts to notifications from the target. Refresh stores the set it displayed in
 * items, which Detail and ReportMessages then use, while export, printing and Check read the
 * target afresh. At most one alert is open at a time, tracked by alert; a warning that may need a
 * CPU release waits in pending. The bar's OnDestroy undoes the timers, the alert and the panes.
 */
#include "statuswnd.h"

#include <algorithm>

#include "addin.h"
#include "addin/menukeys.h"
#include "alerts.h"
#include "dbgwin/arrays.h"
#include "dbgwin/columnextent.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/output.h"
#include "dbgwin/owncommands.h"
#include "dbgwin/profile.h"
#include "dbgwin/savedialog.h"
#include "dbgwin/windowservice.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "res/res.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "win/textfile.h"
#include "win/text.h"

namespace probestateview {

namespace {

constexpr UINT kButtons[] = {39417, 39418, 39419, 0, 39420};
// The message map routes 57604 to 57609 as one range, but just three of those ids are listed here.
// A new command needs an entry here, a range in the map and a case in Command.
constexpr UINT kCommands[] = {54002, 39417, 39418, 39419, 39420, 57604, 57607, 57609};
constexpr UINT kNoStatusText = 11363;

// The host's status bar ("Zelt.StatusBarEx"), called by member name.
zc::ComPtr<IDispatch> StatusBarObject() {
  zc::ComPtr<IDispatch> bar;
  CComBSTR name("Zelt.StatusBarEx");
  if (!Addin().app || FAILED(Addin().app->get_Object(name, bar.GetAddressOf())) || !bar) return bar;
  // The object found by name is used only if it also answers to kIidStatusBarEx; otherwise callers
  // get null and leave the panes alone.
  zc::ComPtr<IDispatch> typed;
  if (FAILED(bar->QueryInterface(kIidStatusBarEx, reinterpret_cast<void**>(typed.GetAddressOf())))) return nullptr;
  return typed;
}

// The outcome of the call is dropped, so a pane call that fails neither stops the others nor
// reports anything. Clearing the result frees whatever the member returned.
void PaneCall(IDispatch* bar, const char* member, std::initializer_list<VARIANT> args) {
  VARIANT result;
  VariantInit(&result);
  zo::Invoke(bar, member, DISPATCH_METHOD, args, &result);
  VariantClear(&result);
}

}  // namespace

// --- CProbeStateView ---

BEGIN_MESSAGE_MAP(CProbeStateView, CListCtrl)
ON_WM_CONTEXTMENU()
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_COMMAND_EX_RANGE(39417, 39420, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(39417, 39420, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(54002, 54002, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(54002, 54002, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(57604, 57609, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57604, 57609, OnUpdateCommandRange)
END_MESSAGE_MAP()

CProbeStateView::CProbeStateView() {
  // Settings are read before any window exists, so CreateList can rely on them.
  pilothub::IManager* manager = Addin().manager;
  const std::string stored = dbgwin::ProfileString(manager, "EmulatorStatusWindowProperty");
  // ParseFilterText would switch all filters off for an empty text, so with nothing stored the
  // defaults stay.
  if (!stored.empty()) ParseFilterText(stored, filters);
  defaultCycle = dbgwin::ConfigInt(manager, "Emulator Status", "DefaultUpdateCycle", 500);
  powerName = dbgwin::ConfigString(manager, "Emulator Status", "TargetPower", "");
  powerOnText = dbgwin::ConfigString(manager, "Emulator Status", "TargetPowerOn", "");
  const LONG cycle = dbgwin::ProfileInt(manager, "EmulatorStatus", "RefreshCycle", 0);
  // 0 stands for no stored cycle, and the configured default takes its place.
  refreshCycle = cycle ? cycle : defaultCycle;
  explanationPath = ExplanationFilePath();
}

CProbeStateView::~CProbeStateView() {
  // The window has to go while the object is still a CProbeStateView; in the base destructor its
  // own handlers would no longer be reached.
  if (m_hWnd) DestroyWindow();
}

// The list needs its window before anything else here: the timers attach to it, and the stored
// widths can be applied only once both columns exist.
BOOL CProbeStateView::CreateList(const RECT& rect, CWnd* parent, UINT id) {
  if (!Create(0x5000804D, rect, parent, id)) return FALSE;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  ApplyFontAndColours();
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    // The images come from the add-in's resources, hence the scope. Refresh uses an item's level
    // as the image index.
    if (images.Create(kBarId, 16, 0, RGB(255, 255, 255))) SetImageList(&images, LVSIL_SMALL);
  }
  InsertColumn(0, zaddin::LoadAddinString(11289).c_str(), LVCFMT_LEFT, 200);
  InsertColumn(1, zaddin::LoadAddinString(11290).c_str(), LVCFMT_LEFT, 200);
  StartRefreshTiming(refreshCycle);
  LONG cycle = 0;
  // No target, a failed call and an answer of 0 all lead to a check every 10000 ms.
  if (!Addin().target || FAILED(Addin().target->GetErrorCycle(&cycle)) || cycle == 0) cycle = 10000;
  checkCycle = cycle;
  SetTimer(2, static_cast<UINT>(checkCycle), nullptr);
  checkTimer = true;
  // 200 remains the width of any column for which the stored text has no usable part.
  int name = 200, value = 200;
  ParseColumnWidthText(dbgwin::ProfileString(Addin().manager, "EmulatorStatusColumnWidth"), name, value);
  SetColumnWidth(0, name);
  SetColumnWidth(1, value);
  CreatePanes();
  return TRUE;
}

void CProbeStateView::ApplyFontAndColours() {
  dbgwin::ApplyListFontAndColours(*this, Addin().fontColor, font, textColour, backColour);
}

// Asks the target for polling and runs timer 1 only if the answer is above 0. The old timer is
// stopped first, so after a failure or an answer of 0 no timer keeps ticking at the former cycle.
// The answer decides just whether to poll; the interval is the cycle passed in, in milliseconds.
void CProbeStateView::StartRefreshTiming(LONG cycle) {
  if (refreshTimer && m_hWnd) KillTimer(1);
  refreshTimer = false;
  const HRESULT answer = RequestPolling(Addin().kavel, Addin().target, cycle);
  if (answer < 0) {
    ReportStatusError(Addin().manager, answer);
    return;
  }
  if (answer == 0 || !m_hWnd) return;
  SetTimer(1, static_cast<UINT>(cycle), nullptr);
  refreshTimer = true;
}

// Reads the rows and not items, so the note of a target without status appears here too.
std::vector<std::string> CProbeStateView::ShownNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < GetItemCount(); ++i) names.push_back(static_cast<LPCSTR>(GetItemText(i, 0)));
  return names;
}

// A target without emulator status says so in the list's one row, read
// whole.
void CProbeStateView::ShowNoStatusNote() {
  const std::string note = zaddin::LoadAddinString(kNoStatusText);
  InsertItem(GetItemCount(), note.c_str(), -1);
  dbgwin::FitColumnToText(this, 0, note);
}

// Rebuilds the list from a fresh read while keeping the selection and the scroll position. A
// hidden window costs no request to the target. When the read fails, existing rows stay as they
// are, and the note is added only to an empty list.
void CProbeStateView::Refresh(bool forced) {
  if (!m_hWnd || !IsWindowVisible()) return;
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 1, explanationPath, set)) {
    if (GetItemCount() == 0) ShowNoStatusNote();
    return;
  }
  // An IsStopped answer of S_OK counts as running; any other answer, or no manager, counts as
  // stopped. ExportTo and Print use the same test.
  const bool stopped = !Addin().manager || Addin().manager->IsStopped() != S_OK;
  // While the target runs, equal values mean there is nothing to redraw. A filter change leaves
  // the values equal as well, which is why Command passes forced.
  if (!forced && !stopped && set.values == items.values) return;
  const int selected = GetNextItem(-1, LVNI_SELECTED);
  // The selection is remembered by name, since filters and run state can move or remove rows.
  const std::string selectedName = selected >= 0 ? std::string(static_cast<LPCSTR>(GetItemText(selected, 0))) : "";
  // The last visible row is the top index + the rows per page - 1: top 3 and 10 per page give 12.
  // It is clamped to the new row count further down.
  const int lastVisible =
      static_cast<int>(SendMessage(LVM_GETTOPINDEX)) + static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)) - 1;
  const int oldCount = GetItemCount();
  SetRedraw(FALSE);
  int keep = -1;
  for (std::size_t i : ShownItems(set, filters, stopped)) {
    const StatusValue v = ParseStatusValue(set.values[i]);
    const int at = InsertItem(GetItemCount(), set.names[i].c_str(), v.level);
    SetItemText(at, 1, v.text.c_str());
    // New rows go in behind the old ones, which are deleted afterwards, so the final index is
    // lower by oldCount: inserted at 7 with 5 old rows, the row ends at 2. If the selected item is
    // no longer shown, keep stays -1 and nothing is selected.
    if (selected >= 0 && set.names[i] == selectedName) keep = at - oldCount;
  }
  if (set.names.empty()) ShowNoStatusNote();
  // Row 0 is deleted oldCount times because the others move up each time. A note row counts among
  // the old rows and disappears with them.
  for (int i = 0; i < oldCount; ++i) DeleteItem(0);
  if (keep >= 0) SetItemState(keep, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (lastVisible >= 0 && GetItemCount() > 0) EnsureVisible(std::min(lastVisible, GetItemCount() - 1), TRUE);
  // Must come before ReportMessages, which works on items.
  items = set;
  SetRedraw(TRUE);
  Invalidate();
  ++refreshes;
  ReportMessages();
}

void CProbeStateView::OnTimer(UINT_PTR id) { OnTimerTick(id); }

// The panes are updated even when the list is hidden, as it is Refresh itself that checks
// visibility. Check runs for a hidden list too.
void CProbeStateView::OnTimerTick(UINT_PTR id) {
  if (id == 1) {
    Refresh(false);
    UpdatePanes();
  } else if (id == 2) {
    Check();
  }
}

// Only the detail command depends on the state: it needs a selected row.
bool CProbeStateView::Enabled(UINT id) const {
  if (id == 39420) return GetNextItem(-1, LVNI_SELECTED) >= 0;
  return true;
}

BOOL CProbeStateView::OnCommandRange(UINT id) {
  return dbgwin::RunOwnCommand(
      kCommands, id, [this](UINT c) { return Enabled(c); }, [this](UINT c) { Command(c); });
}

void CProbeStateView::OnUpdateCommandRange(CCmdUI* ui) {
  const UINT id = ui->m_nID;
  // The filter ids follow the levels, so id - 39417 is the index: 39418 belongs to filters[1], the
  // warnings.
  if (dbgwin::UpdateOwnCommand(kCommands, ui, [this](UINT c) { return Enabled(c); }) && id >= 39417 && id <= 39419)
    ui->SetCheck(filters[id - 39417] ? 1 : 0);
}

// Save and print ids are offered to RunFileCommand first; what it doesn't take is handled by the
// switch.
void CProbeStateView::Command(UINT id) {
  if (dbgwin::RunFileCommand(
          id, [this] { SaveAs(); }, [this](const char* member) { Print(member); }))
    return;
  switch (id) {
    case 54002:
      Properties();
      break;
    case 39417:
    case 39418:
    case 39419:
      filters[id - 39417] = !filters[id - 39417];
      Refresh(true);
      break;
    case 39420:
      Detail();
      break;
    default:
      break;
  }
}

void CProbeStateView::OnLButtonDblClk(UINT flags, CPoint point) {
  CListCtrl::OnLButtonDblClk(flags, point);
  Detail();
}

// Works on the selected row, not on the point of a double click. The row's name is looked up in
// the last displayed set, so the dialog shows what the list shows. The note row has no entry there
// and opens nothing.
void CProbeStateView::Detail() {
  const int selected = GetNextItem(-1, LVNI_SELECTED);
  if (selected < 0) return;
  const std::string name = static_cast<LPCSTR>(GetItemText(selected, 0));
  const auto it = std::find(items.names.begin(), items.names.end(), name);
  if (it == items.names.end()) return;
  const std::size_t i = static_cast<std::size_t>(it - items.names.begin());
  const StatusValue v = ParseStatusValue(items.values[i]);
  if (v.text.empty() || items.explanations[i].empty() || v.level < 0 || v.level > 2) return;
  // The caption ids follow the levels, so level 1 gives 11307, which is also the caption id of the
  // release alert.
  ShowDetail(zaddin::LoadAddinString(static_cast<UINT>(11306 + v.level)), name, v.text, items.explanations[i]);
}

// Called for the selected row and by an alert's detail button. The item named by the TargetPower
// setting gets the power dialog, everything else the plain one; names and the power-on text are
// compared without regard to case.
void CProbeStateView::ShowDetail(const std::string& caption, const std::string& name, const std::string& text,
                                 const std::string& explanation) {
  if (!powerName.empty() && zw::EqualNoCase(name, powerName)) {
    const bool on = zw::EqualNoCase(text, powerOnText);
    // A power dialog that is already open is updated in place instead of a second one being
    // stacked on it.
    if (powerDialog) {
      powerDialog->Update(text, explanation, on);
      return;
    }
    CTargetPowerDetailDialog dialog(this);
    dialog.name = name;
    dialog.text = text;
    dialog.explanation = explanation;
    dialog.powerOn = on;
    // The pointer refers to a local and is valid just while DoModal runs. In that time
    // RefreshPowerDialog and an alert's OnCancel reach the dialog through it, so it must be null
    // again before the function returns.
    powerDialog = &dialog;
    dialog.DoModal();
    powerDialog = nullptr;
    return;
  }
  CEmulatorDetailDialog dialog(this);
  dialog.caption = caption;
  dialog.name = name;
  dialog.text = text;
  dialog.explanation = explanation;
  detailDialog = &dialog;
  dialog.DoModal();
  detailDialog = nullptr;
}

// Brings an open power dialog up to date when the target sends status code 8. Without an open
// dialog the target isn't asked.
void CProbeStateView::RefreshPowerDialog() {
  if (!powerDialog || powerName.empty()) return;
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 1, explanationPath, set)) {
    if (GetItemCount() == 0) ShowNoStatusNote();
    return;
  }
  for (std::size_t i = 0; i < set.size(); ++i)
    if (zw::EqualNoCase(set.names[i], powerName)) {
      const StatusValue v = ParseStatusValue(set.values[i]);
      powerDialog->Update(v.text, set.explanations[i], zw::EqualNoCase(v.text, powerOnText));
      return;
    }
}

// An unchanged cycle neither restarts the timing nor touches the profile. The section and key
// written are those the constructor reads, so the choice holds for the next window.
void CProbeStateView::Properties() {
  CEmulatorProperty dialog(this);
  dialog.cycle = refreshCycle;
  dialog.defaultCycle = defaultCycle;
  if (dialog.DoModal() != IDOK || dialog.cycle == refreshCycle) return;
  refreshCycle = dialog.cycle;
  StartRefreshTiming(refreshCycle);
  if (Addin().manager) {
    CComBSTR profile(""), section("EmulatorStatus"), key("RefreshCycle");
    Addin().manager->WriteProfileInt(profile, section, key, refreshCycle);
    Addin().manager->SetProfileModified(1);
  }
}

// Reads the target again instead of using items, so the file can be newer than the list and
// contains items that the filters hide. False means no data or a failed write.
bool CProbeStateView::ExportTo(const std::string& path) {
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 1, explanationPath, set)) return false;
  const bool stopped = !Addin().manager || Addin().manager->IsStopped() != S_OK;
  return zw::WriteTextFile(path, ExportText(set, stopped), false);
}

void CProbeStateView::SaveAs() {
  if (const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(GetParent()), "txt", 11340))
    ExportTo(choice->path);
}

void CProbeStateView::Print(const char* member) {
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 1, explanationPath, set)) {
    if (GetItemCount() == 0) ShowNoStatusNote();
    return;
  }
  const bool stopped = !Addin().manager || Addin().manager->IsStopped() != S_OK;
  const HRESULT hr = dbgwin::PrintText(Addin().app, member, ExportText(set, stopped), zaddin::LoadAddinString(kBarId));
  // E_FAIL ends the printing without a message; other failures are reported.
  if (FAILED(hr) && hr != E_FAIL) ReportStatusError(Addin().manager, hr);
}

// A click on the column header gets the default handling instead of this menu.
void CProbeStateView::OnContextMenu(CWnd*, CPoint point) {
  if (dbgwin::InListHeader(this, point)) {
    Default();
    return;
  }
  HMENU popup;
  HMENU menu = dbgwin::LoadContextMenu(kBarId, popup);
  if (!menu) return;
  // The key texts have to be in the popup before it is shown.
  zaddin::SetMenuKeyTexts(popup, Addin().app);
  dbgwin::TrackContextMenu(this, point, menu, popup);
}

// Needs the list window, since the widths are read from it, and writes only texts that differ from
// the stored ones.
void CProbeStateView::SaveLayout() {
  pilothub::IManager* manager = Addin().manager;
  if (!m_hWnd || !dbgwin::SaveWindowState(manager)) return;
  const std::string storedWidths = dbgwin::ProfileString(manager, "EmulatorStatusColumnWidth");
  const std::string widths = ColumnWidthText(GetColumnWidth(0), GetColumnWidth(1));
  const std::string filterText = FilterText(filters);
  bool written = false;
  if (widths != storedWidths) {
    dbgwin::WriteProfileString(manager, "EmulatorStatusColumnWidth", widths.c_str());
    written = true;
  }
  if (filterText != dbgwin::ProfileString(manager, "EmulatorStatusWindowProperty")) {
    dbgwin::WriteProfileString(manager, "EmulatorStatusWindowProperty", filterText.c_str());
    written = true;
  }
  // When no widths were stored before, the texts are written but the profile isn't marked as
  // modified.
  if (written && !storedWidths.empty()) dbgwin::SetProfileModified(manager);
}

// Codes 1 and 2 open and close the release dialog only if the HaltRelease setting is 1, while 3
// and 4 do so regardless, 3 with the stop title. Codes 6 and 7 set and clear the hold flag that
// the power button needs. A code without a case, such as 5, simply refreshes the list and the
// panes.
void CProbeStateView::TargetStatus(LONG code) {
  const bool haltRelease = dbgwin::ConfigInt(Addin().manager, "Execution", "HaltRelease", 0) == 1;
  switch (code) {
    case 1:
      if (haltRelease) ShowReleaseDialog(false);
      break;
    case 2:
      if (haltRelease) CloseAlert();
      break;
    case 3:
      ShowReleaseDialog(true);
      break;
    case 4:
      CloseAlert();
      break;
    case 6:
      Addin().hold = true;
      break;
    case 7:
      Addin().hold = false;
      break;
    case 8:
      RefreshPowerDialog();
      break;
    default:
      Refresh(false);
      UpdatePanes();
      break;
  }
}

// --- alerts ---

void CProbeStateView::ReportMessages() {
  // reportedMessages is indexed by message number and records which item reported it. Item A with
  // message 3 grows the table to 4 entries and fills entry 3; A is then quiet until its message
  // returns to -1, and so is any other item with message 3.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const StatusValue v = ParseStatusValue(items.values[i]);
    const std::string& name = items.names[i];
    auto found = std::find_if(reportedMessages.begin(), reportedMessages.end(),
                              [&](const Reported& r) { return r.reported && zw::EqualNoCase(r.name, name); });
    if (v.message == -1) {
      if (found != reportedMessages.end()) {
        found->name.clear();
        found->reported = false;
      }
      continue;
    }
    if (found != reportedMessages.end() || v.message < 0) continue;
    const std::size_t m = static_cast<std::size_t>(v.message);
    if (m < reportedMessages.size() && reportedMessages[m].reported) continue;
    BSTR text = nullptr;
    std::string message;
    if (Addin().target && SUCCEEDED(Addin().target->GetEmulatorMessage(v.message, &text)))
      message = zo::TakeText(text);
    else
      SysFreeString(text);
    if (Addin().manager) {
      CComBSTR parameter(message.c_str());
      // Only the low byte of the number goes into the code: message 3 gives 0x01090103.
      Addin().manager->ShowErrorMessage(static_cast<LONG>(0x01090100u + (static_cast<DWORD>(v.message) & 0xFFu)),
                                        parameter);
    }
    // Limits the table to 65536 entries, whatever number the target sends.
    if (m < 0x10000) {
      if (reportedMessages.size() <= m) reportedMessages.resize(m + 1);
      reportedMessages[m] = {name, true};
    }
  }
}

// Looks for items that need attention. A serious item opens its alert at once; a warning whose
// text contains "halt" or "stop" in any case is kept in pending for ShowReleaseDialog. Either way
// the target must supply an error text, the name must not be suppressed and no alert may be open.
void CProbeStateView::Check() {
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 1, explanationPath, set)) {
    if (GetItemCount() == 0) ShowNoStatusNote();
    return;
  }
  for (std::size_t i = 0; i < set.size(); ++i) {
    const StatusValue v = ParseStatusValue(set.values[i]);
    if (v.level == 1) {
      if (v.error == -1) continue;
      std::string lower = v.text;
      // The unsigned char parameter matters, because tolower is undefined for negative values,
      // which a plain char above 127 can have.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      if (lower.find("halt") == std::string::npos && lower.find("stop") == std::string::npos) continue;
    } else if (v.level != 0) {
      continue;
    }
    BSTR text = nullptr;
    std::string errorText;
    if (Addin().target && SUCCEEDED(Addin().target->GetEmulatorErrorText(v.error, &text)))
      errorText = zo::TakeText(text);
    else
      SysFreeString(text);
    if (errorText.empty()) continue;
    // alert is set further down in this same loop, so a pass opens one dialog at most and skips
    // the items after it.
    if (std::find(suppressed.begin(), suppressed.end(), set.names[i]) != suppressed.end() || alert) continue;
    if (v.level == 1) {
      // The first matching warning wins and stays until a release dialog closes.
      if (pending.empty()) pending = {set.names[i], v.text, set.explanations[i], errorText};
      continue;
    }
    auto* dialog = new CSeriousLevelMessageDialog(this);
    dialog->name = set.names[i];
    dialog->text = v.text;
    dialog->explanation = set.explanations[i];
    dialog->errorText = errorText;
    alert = dialog;
    if (!dialog->Open(std::string())) {
      alert = nullptr;
      delete dialog;
    }
  }
}

// Uses the warning already waiting, or runs Check to find one.
void CProbeStateView::ShowReleaseDialog(bool stopTitle) {
  if (alert) return;
  if (pending.empty()) Check();
  // Check may have opened a serious alert instead, so alert is tested again.
  if (pending.empty() || alert) return;
  // The name can have been suppressed after the warning went into pending, so Check's own test
  // isn't enough.
  if (std::find(suppressed.begin(), suppressed.end(), pending.name) != suppressed.end()) return;
  auto* dialog = new CReleaseCpuModeDialog(this);
  dialog->name = pending.name;
  dialog->text = pending.text;
  dialog->explanation = pending.explanation;
  dialog->errorText = pending.errorText;
  alert = dialog;
  if (!dialog->Open(stopTitle ? zaddin::LoadAddinString(17724) : std::string())) {
    alert = nullptr;
    delete dialog;
  }
}

// SendMessage returns after the dialog's OnCancel has run, by which time the window is destroyed
// and AlertClosed has set alert to null.
void CProbeStateView::CloseAlert() {
  if (alert && alert->m_hWnd) alert->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

// Called from the dialog's PostNcDestroy while the object still exists, which the dynamic_cast
// relies on.
void CProbeStateView::AlertClosed(CEmulatorStatusWarningDialog* dialog) {
  if (alert == dialog) alert = nullptr;
  // A release request is answered once its dialog closes; the next one
  // comes from the items as they are then.
  if (dynamic_cast<CReleaseCpuModeDialog*>(dialog)) pending = Request();
}

// Finds the function's id by name and calls it with a 16-bit 0. Each step runs only if the one
// before succeeded, so hr holds the first failure and a single report covers them all; without a
// target that is E_NOINTERFACE.
void CProbeStateView::Release() {
  zc::ComPtr<pilothub::IDebugCommon> common;
  HRESULT hr = E_NOINTERFACE;
  if (Addin().target)
    hr = Addin().target->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()));
  LONG id = 0;
  if (SUCCEEDED(hr)) {
    CComBSTR name("ReleaseCpuMode");
    hr = common->GetFunctionIdByName(name, &id);
  }
  if (SUCCEEDED(hr)) {
    VARIANT in, out;
    VariantInit(&in);
    VariantInit(&out);
    in.vt = VT_I2;
    in.iVal = 0;
    hr = common->CallFunction(id, in, &out);
    VariantClear(&out);
  }
  if (FAILED(hr)) ReportStatusError(Addin().manager, hr);
}

// --- panes ---

HICON CProbeStateView::LevelIcon(int level) {
  // The names are read once per view, so an edit to the explanation file shows up with the next
  // view.
  if (!iconNamesRead) {
    iconNames = StatusBarIconNames(explanationPath);
    iconNamesRead = true;
  }
  // A value that couldn't be parsed has level 3; a level without a name in the file gets a null
  // icon.
  if (level < 0 || static_cast<std::size_t>(level) >= iconNames.size()) return HICON();
  // With LR_SHARED the system owns the icon, so callers must not destroy the handle.
  return HICON(static_cast<std::uint32_t>(::LoadImageA(zaddin::AddinResourceHandle(),
                                                       iconNames[static_cast<std::size_t>(level)].c_str(), IMAGE_ICON,
                                                       16, 16, LR_SHARED)));
}

// Selector 0 asks for the status bar's items, which are separate from the list's. The names are
// kept in panes, because updating and removing go by name.
void CProbeStateView::CreatePanes() {
  panes.clear();
  zc::ComPtr<IDispatch> bar = StatusBarObject();
  if (!bar) return;
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 0, explanationPath, set)) return;
  for (std::size_t i = 0; i < set.size(); ++i) {
    CComVariant name(set.names[i].c_str());
    PaneCall(bar.Get(), "AddPaneShare", {name, CComVariant(static_cast<LONG>(16))});
    panes.push_back(set.names[i]);
    const StatusValue v = ParseStatusValue(set.values[i]);
    PaneCall(bar.Get(), "SetIconShare", {name, CComVariant(static_cast<LONG>(LevelIcon(v.level).v))});
    PaneCall(bar.Get(), "SetTipTextShare", {name, CComVariant(v.text.c_str())});
  }
}

// Touches just the panes made by CreatePanes: an item that turned up later gets none, and a pane
// whose item is gone keeps its last icon and tip.
void CProbeStateView::UpdatePanes() {
  zc::ComPtr<IDispatch> bar = StatusBarObject();
  if (!bar) return;
  StatusItemSet set;
  if (!ReadItemSet(Addin().target, 0, explanationPath, set)) return;
  for (const std::string& pane : panes)
    for (std::size_t i = 0; i < set.size(); ++i) {
      if (set.names[i] != pane) continue;
      const StatusValue v = ParseStatusValue(set.values[i]);
      CComVariant name(pane.c_str());
      PaneCall(bar.Get(), "SetIconShare", {name, CComVariant(static_cast<LONG>(LevelIcon(v.level).v))});
      PaneCall(bar.Get(), "SetTipTextShare", {name, CComVariant(v.text.c_str())});
    }
}

// The names are forgotten even if the host's bar can't be reached.
void CProbeStateView::RemovePanes() {
  zc::ComPtr<IDispatch> bar = StatusBarObject();
  if (bar)
    for (const std::string& pane : panes) PaneCall(bar.Get(), "DelPaneShare", {CComVariant(pane.c_str())});
  panes.clear();
}

// --- CEmulatorStatusBar ---

IMPLEMENT_DYNAMIC(CEmulatorStatusBar, CAddinBar)

BEGIN_MESSAGE_MAP(CEmulatorStatusBar, dbgwin::ListViewBar<CProbeStateView>)
ON_WM_DESTROY()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CEmulatorStatusBar::CEmulatorStatusBar()
    : ListViewBar("html\\DBG_WIN_EmuSts.htm", kBarId,
                  {kToolBarId, kBarId + 1, kButtons, static_cast<int>(std::size(kButtons))}, kListId) {}

// A parent gets WM_DESTROY before its children, so the list window still exists here. The alert
// goes first, as closing it calls back into the view, then the timers, so no tick updates panes
// that are being removed, and the base class comes last.
void CEmulatorStatusBar::OnDestroy() {
  if (view_ && view_->m_hWnd) {
    view_->CloseAlert();
    if (view_->refreshTimer) view_->KillTimer(1);
    if (view_->checkTimer) view_->KillTimer(2);
    view_->refreshTimer = view_->checkTimer = false;
    view_->RemovePanes();
  }
  CAddinBar::OnDestroy();
}

// Hands the focus on to the list, so that keys reach its rows.
void CEmulatorStatusBar::OnSetFocus(CWnd*) {
  if (view_ && view_->m_hWnd) view_->SetFocus();
}

}  // namespace probestateview
