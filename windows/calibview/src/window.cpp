/*
 * Turns the tuning module's settings into list rows and carries the user's edits back to the
 * module. Refresh reads the settings and fills the list items, rowSettings_ and editors_, which
 * share the row number as their index, so the other methods reach a setting or an editor by row. A
 * click in the value column opens that row's editor; its Finish hands the text to Commit, which
 * calls the module. Check box changes arrive through the bar in OnItemChanged, while menu and tool
 * bar commands pass through OnCommandRange to Command.
 */
#include "window.h"

#include <algorithm>

#include "addin.h"
#include "addin/menukeys.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/listrows.h"
#include "dbgwin/output.h"
#include "dbgwin/owncommands.h"
#include "dbgwin/profile.h"
#include "dbgwin/savedialog.h"
#include "dbgwin/windowservice.h"
#include "dialogs.h"
#include "drop.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/msgmap.h"
#include "mfc/tooltips.h"
#include "res/res.h"
#include "shell/waitcursor.h"
#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "win/textfile.h"
#include "win/text.h"

namespace calibview {

namespace {

constexpr UINT kButtons[] = {39552, 39553, 0, 39554, 0, 39555, 39556, 39557};
// The message map's range 57604 to 57632 spans 29 ids, of which four are listed here. Both range
// handlers pass this list to the dbgwin helpers together with the id, so a new command needs an
// entry here as well as a map range.
constexpr UINT kCommands[] = {39552, 39553, 39554, 39555, 39556, 39557, 17566,
                              17567, 17568, 54002, 57604, 57607, 57609, 57632};

// Two interface pointers to one COM object may differ, but COM guarantees that querying for
// IUnknown gives the same pointer each time, so that is what gets compared. Null input or a failed
// query counts as not the same.
bool SameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  zc::ComPtr<IUnknown> ua, ub;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ua.GetAddressOf()));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ub.GetAddressOf()));
  return ua && ua.Get() == ub.Get();
}

// The address column: the expression, with "(" address ")" while the
// address display is on; an unresolved address shows as X digits.
std::string AddressColumn(const SettingFields& f, bool showAddress) {
  if (!showAddress) return f.name;
  std::string text = FormattedAddress(f.address);
  // Keeps the column width of a resolved address: "0x00001000" has 10 characters, so 8 X follow
  // the "0x". The size test stops the unsigned subtraction from wrapping for a text shorter than
  // two characters.
  if (!Resolved(f.state)) text = "0x" + std::string(text.size() > 2 ? text.size() - 2 : 0, 'X');
  return f.name + "(" + text + ")";
}

}  // namespace

// --- CTuningValueComboBox ---

CTuningValueComboBox::CTuningValueComboBox(CCalibView* list, int row) : m_list(list), m_row(row) {}

// The window must go while the object is still a combo box; a parent that was destroyed first has
// already cleared m_hWnd.
CTuningValueComboBox::~CTuningValueComboBox() {
  if (m_hWnd) DestroyWindow();
}

BOOL CTuningValueComboBox::CreateEditor() {
  // WS_VSCROLL | WS_HSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN, hidden.
  return Create(WS_CHILD | 0x300042, CRect(0, 0, 10, 10), m_list, kEditorId);
}

void CTuningValueComboBox::OnEnter() { Finish(); }

// The flag has to be set before Finish, which reads it to decide whether to commit. BeginEdit
// resets it for the next edit.
void CTuningValueComboBox::OnEscape() {
  m_cancelled = TRUE;
  Finish();
}

// CBN_SELENDOK arrives before the combo box copies the choice into its edit field, and Commit
// reads the window text, so the chosen entry is copied by hand first. Without a selection the
// typed text is committed.
void CTuningValueComboBox::OnSelectionAccepted() {
  const int at = GetCurSel();
  if (at >= 0) {
    CString text;
    GetLBText(at, text);
    SetWindowText(text);
  }
  Finish();
}

// Hiding comes before the commit: if the module call or a message box leads back into HideEditors,
// the editor is no longer visible and is not committed a second time.
BOOL CTuningValueComboBox::Finish() {
  if (!m_hWnd || !IsWindowVisible()) return FALSE;
  ShowWindow(SW_HIDE);
  if (!m_cancelled && m_list) m_list->Commit(*this);
  return TRUE;
}

BOOL CTuningValueComboBox::PreTranslateMessage(MSG* msg) {
  // The focus is normally in the combo box's inner edit control, so a message for a direct child
  // counts as well as one for the combo box itself.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
      (msg->hwnd == m_hWnd || ::GetParent(msg->hwnd) == m_hWnd)) {
    if (msg->wParam == VK_RETURN)
      OnEnter();
    else
      OnEscape();
    // TRUE swallows the key, so neither the edit control nor a surrounding window acts on Enter or
    // Escape too.
    return TRUE;
  }
  return CComboBox::PreTranslateMessage(msg);
}

// --- CCalibView ---

BEGIN_MESSAGE_MAP(CCalibView, CListCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_SIZE()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
ON_COMMAND_EX_RANGE(39552, 39557, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(39552, 39557, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(17566, 17568, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(17566, 17568, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(54002, 54002, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(54002, 54002, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(57604, 57632, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57604, 57632, OnUpdateCommandRange)
END_MESSAGE_MAP()

CCalibView::CCalibView() = default;

// The editors are child windows and go first, while their parent still exists. Destroying the list
// here, and not in a base destructor, lets OnDestroy below still run for this class.
CCalibView::~CCalibView() {
  editors_.clear();
  if (m_hWnd) DestroyWindow();
}

BOOL CCalibView::CreateList(const RECT& rect, CWnd* parent, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER, rect, parent, id)) return FALSE;
  SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  std::string captions = zaddin::LoadAddinString(17560);
  // Splits the string at newlines, one caption per column: "A\nB" gives column 0 "A" and column 1
  // "B". The test for c == 0 inserts a first column even when the string is empty, and a trailing
  // newline adds no column.
  for (int c = 0; !captions.empty() || c == 0; ++c) {
    const std::size_t at = captions.find('\n');
    InsertColumn(c, captions.substr(0, at).c_str(), LVCFMT_LEFT, 150);
    captions = at == std::string::npos ? std::string() : captions.substr(at + 1);
  }
  SetColumnWidth(0, 50);
  SetColumnWidth(1, 200);
  SetColumnWidth(3, 200);
  ApplyFontAndColours();
  // Tool tips off: the rows show no tips.
  AfxEnableToolTips(this, nullptr, FALSE);
  auto* drop = new CDebuggrDropTarget;
  // The callbacks capture this, so the target must not outlive the view; OnDestroy revokes it and
  // dropTarget_ owns it.
  drop->m_pfnDragOver = [this](IDispatch* item, HWND) { return DragOver(item); };
  drop->m_pfnDrop = [this](IDispatch* item, HWND) { return Drop(item); };
  drop->m_dwUserValue = static_cast<DWORD>(Addin().cookie);
  registeredDrop_ = drop->Register(this) != FALSE;
  dropTarget_.reset(drop);
  zc::ComPtr<pilothub::IManager> manager = Manager();
  // The widths set above are the starting values, so a column the profile text leaves untouched
  // keeps them.
  std::array<int, kColumnCount> widths = ColumnWidths();
  ParseColumnWidths(dbgwin::ProfileString(manager.Get(), "TuningColumnWidth"), widths);
  for (int c = 0; c < kColumnCount; ++c) SetColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  // The default -1 stands for "nothing stored" and keeps the member's initial TRUE.
  const LONG display = dbgwin::ProfileInt(manager.Get(), "TuningWindowProperty", -1);
  LoadAddressHistory();
  // SetAddressDisplay refreshes by itself when the value changes, so each branch fills the list
  // exactly once.
  if (display != -1 && (display != 0) != (m_showAddress != FALSE))
    SetAddressDisplay(display != 0 ? TRUE : FALSE);
  else
    Refresh();
  return TRUE;
}

void CCalibView::OnDestroy() {
  editors_.clear();
  rowSettings_.clear();
  // Revoke is called just when Register succeeded, and clearing the flag afterwards prevents a
  // second call.
  if (dropTarget_ && registeredDrop_) dropTarget_->Revoke();
  registeredDrop_ = false;
  CListCtrl::OnDestroy();
}

// The character width and line height are measured again when the helper reports a change;
// BeginEdit sizes and places the editor with them.
void CCalibView::ApplyFontAndColours() {
  if (dbgwin::ApplyListFontAndColours(*this, Addin().fontColor, m_font, m_textColor, m_backColor))
    dbgwin::FontMetrics(this, &m_font, m_charWidth, m_lineHeight);
}

LRESULT CCalibView::OnSysColorChange(WPARAM, LPARAM) {
  ApplyFontAndColours();
  return Default();
}

// Without a window there is nothing to measure, so the defaults are returned.
std::array<int, kColumnCount> CCalibView::ColumnWidths() const {
  std::array<int, kColumnCount> widths = kDefaultWidths;
  if (!m_hWnd) return widths;
  for (int c = 0; c < kColumnCount; ++c) widths[static_cast<std::size_t>(c)] = GetColumnWidth(c);
  return widths;
}

std::vector<int> CCalibView::SelectedRows() const { return dbgwin::SelectedRows(*this); }

void CCalibView::SelectRows(const std::vector<int>& rows) { dbgwin::SelectRows(*this, rows); }

// Returns a borrowed pointer that is good until rowSettings_ changes. Callers that go on to call
// the module wrap it in a Setting first. Any row out of range, such as -1 for "no row", gives
// null.
pilothub::ITuningInfo* CCalibView::SettingAt(int row) const {
  return row >= 0 && row < static_cast<int>(rowSettings_.size()) ? rowSettings_[static_cast<std::size_t>(row)].Get()
                                                                 : nullptr;
}

int CCalibView::RowOf(IDispatch* setting) const {
  for (std::size_t r = 0; r < rowSettings_.size(); ++r)
    if (SameObject(rowSettings_[r].Get(), setting)) return static_cast<int>(r);
  return -1;
}

// Fills the gap up to the row, so index and m_row agree. Editors beyond the current row count are
// kept, which is how value histories survive a Refresh.
void CCalibView::EnsureEditor(int row) {
  while (static_cast<int>(editors_.size()) <= row) {
    auto editor = std::make_unique<CTuningValueComboBox>(this, static_cast<int>(editors_.size()));
    editor->CreateEditor();
    editors_.push_back(std::move(editor));
  }
}

CTuningValueComboBox* CCalibView::Editor(int row) const {
  return row >= 0 && row < static_cast<int>(editors_.size()) ? editors_[static_cast<std::size_t>(row)].get() : nullptr;
}

void CCalibView::AddValueHistory(int row, const std::string& value) {
  if (CTuningValueComboBox* editor = Editor(row)) PushHistory(editor->m_values, value, kValueHistorySize);
}

// Must run while rowSettings_ still holds the setting, that is before the Refresh that drops it;
// otherwise RowOf gives -1 and the histories stay on the wrong rows.
void CCalibView::DropEditorOf(IDispatch* setting) {
  const int row = RowOf(setting);
  if (row < 0 || row >= static_cast<int>(editors_.size())) return;
  editors_.erase(editors_.begin() + row);
  // Commit trusts m_row, so the editors behind the erased one are renumbered: after removing row 1
  // of 3, the former row 2 becomes row 1.
  for (std::size_t i = 0; i < editors_.size(); ++i) editors_[i]->m_row = static_cast<int>(i);
}

void CCalibView::HideEditors() {
  bool shown = false;
  // Finish stands on the left of the || so that it runs for each editor, even after one was found
  // shown.
  for (auto& editor : editors_) shown = editor->Finish() || shown;
  if (shown) Invalidate();
}

void CCalibView::Refresh() {
  if (!m_hWnd) return;
  // Inserting, checking and selecting rows sends item-changed notifications; while this is set
  // OnItemChanged ignores them and does not write them back to the module.
  m_refreshing = TRUE;
  // Selection and scroll position are read before DeleteAllItems, which loses them.
  const std::vector<int> selected = SelectedRows();
  const int top = GetTopIndex();
  const int left = GetScrollPos(SB_HORZ);
  SetRedraw(FALSE);
  DeleteAllItems();
  rowSettings_.clear();
  pilothub::ITuningCommand* command = Addin().tuning;
  const Settings settings = ReadSettings(command);
  if (settings.empty()) {
    SetRedraw(TRUE);
    Invalidate();
    // The early return has to restore drawing and this flag itself, or later check box clicks
    // would be ignored.
    m_refreshing = FALSE;
    return;
  }
  const SHORT status = TuningStatus(command);
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const int row = static_cast<int>(i);
    const SettingFields f = FieldsOf(settings[i].Get());
    EnsureEditor(row);
    InsertItem(row, "");
    SetCheck(row, f.mode != 0);
    SetItemText(row, 1, AddressColumn(f, m_showAddress != FALSE).c_str());
    SetItemText(row, 2, ListSizeText(f.size).c_str());
    // In status 3 the value of an enabled setting is masked and kept out of the row's history.
    if (status == 3 && f.mode != 0) {
      SetItemText(row, 3, "XXXXXXXX");
    } else {
      SetItemText(row, 3, f.value.c_str());
      AddValueHistory(row, f.value);
    }
    rowSettings_.push_back(settings[i]);
  }
  SetRedraw(TRUE);
  Invalidate();
  CRect first;
  const int rowHeight = GetItemRect(0, &first, LVIR_BOUNDS) ? first.Height() : m_lineHeight;
  // LVM_SCROLL takes pixels relative to the current position, and the rebuilt list starts at the
  // top. With top row 5 and rows 17 pixels high it scrolls by 85. The height comes from a real row
  // because it can differ from the font's line height.
  if (left || top) SendMessage(LVM_SCROLL, static_cast<WPARAM>(left), static_cast<LPARAM>(top * rowHeight));
  SelectRows(selected);
  m_refreshing = FALSE;
}

void CCalibView::SetAddressDisplay(BOOL on) {
  // Both sides are reduced to true or false first, since any nonzero BOOL means on; an unchanged
  // state costs no rebuild.
  if ((on != FALSE) == (m_showAddress != FALSE)) return;
  m_showAddress = on ? TRUE : FALSE;
  Refresh();
}

// Reads the cells as displayed, so saved and printed text follows the address display and contains
// the masked values.
std::vector<ListRow> CCalibView::Rows() const {
  std::vector<ListRow> rows;
  for (int r = 0; r < GetItemCount(); ++r) {
    ListRow row;
    row.enabled = GetCheck(r) != FALSE;
    row.address = static_cast<LPCSTR>(GetItemText(r, 1));
    row.size = static_cast<LPCSTR>(GetItemText(r, 2));
    row.value = static_cast<LPCSTR>(GetItemText(r, 3));
    rows.push_back(row);
  }
  return rows;
}

std::string CCalibView::DelimitedFor(const std::string& path) const { return DelimitedText(Rows(), SeparatorOf(path)); }

std::string CCalibView::Formatted() const { return FormattedText(Rows()); }

HRESULT CCalibView::SaveToFile(const std::string& path, bool formatted) {
  std::string full = path;
  if (!ListFilePath(full)) return E_INVALIDARG;
  // Uses full, not path, because ListFilePath may have completed the extension that decides the
  // separator.
  const std::string text = formatted ? Formatted() : DelimitedFor(full);
  zsh::BeginWaitCursor();
  const bool written = zw::WriteTextFile(full, text, true);
  zsh::EndWaitCursor();
  if (written) return S_OK;
  dbgwin::ShowFileNotWritten(GetSafeHwnd(), full, MB_ICONSTOP);
  return E_FAIL;
}

void CCalibView::SaveWindowState() {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  if (!dbgwin::SaveWindowState(manager.Get())) return;
  bool written = false;
  const std::string widths = FormatColumnWidths(ColumnWidths());
  // Values are written only when they differ from the stored ones, and the profile is marked
  // modified only after a write. A missing display property reads as -1, which matches neither 0
  // nor 1, so it is written the first time.
  if (widths != dbgwin::ProfileString(manager.Get(), "TuningColumnWidth")) {
    dbgwin::WriteProfileString(manager.Get(), "TuningColumnWidth", widths.c_str());
    written = true;
  }
  const LONG display = m_showAddress ? 1 : 0;
  if (display != dbgwin::ProfileInt(manager.Get(), "TuningWindowProperty", -1)) {
    dbgwin::WriteProfileInt(manager.Get(), "TuningWindowProperty", display);
    written = true;
  }
  if (written) dbgwin::SetProfileModified(manager.Get());
}

void CCalibView::OnItemChanged(const NMLISTVIEW& change) {
  if (m_refreshing || !(change.uChanged & LVIF_STATE)) return;
  // These bits hold the state image number, which is the check box: 0x1000 is unchecked and 0x2000
  // checked, so a toggle differs by 0x3000. Selection and focus changes leave the bits alone and
  // stop here.
  if (!((change.uOldState ^ change.uNewState) & 0xF000)) return;
  pilothub::ITuningInfo* setting = SettingAt(change.iItem);
  if (!setting) return;
  // Keeps the setting alive for the message below in case the update leads to a rebuild of
  // rowSettings_.
  Setting held(setting);
  const SHORT error = UpdateSetting(Addin().tuning, setting, 2);
  if (IsTuningError(error)) {
    ShowTuningError(error, MessageContext::Of(held.Get()));
    // The list has already toggled the box, so after a refused update the rows are read again from
    // the module.
    Refresh();
  }
}

// Client x of a column's left edge: with widths 50, 200 and 150, column 3 starts at 400, or at 370
// when scrolled right by 30. The result can be negative.
int CCalibView::ColumnLeft(int column) const {
  int left = 0;
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  return left - GetScrollPos(SB_HORZ);
}

void CCalibView::OnLButtonDown(UINT flags, CPoint point) {
  // Commits an edit in progress before the hit test, so that the row is looked up in the list as
  // it stands afterwards.
  HideEditors();
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row = HitTest(&hit);
  m_editRow = row;
  if (row < 0) return;
  const int left = ColumnLeft(3);
  const int right = left + GetColumnWidth(3);
  // A click inside the value column is not passed to the base class, so it does not select the
  // row, even when BeginEdit declines.
  if (point.x > left && point.x < right) {
    BeginEdit(row);
    return;
  }
  CListCtrl::OnLButtonDown(flags, point);
}

BOOL CCalibView::BeginEdit(int row) {
  CTuningValueComboBox* editor = Editor(row);
  if (!editor || !editor->m_hWnd || row >= GetItemCount()) return FALSE;
  const int t = GetTopIndex();
  const int h = m_lineHeight;
  const int b = ::GetSystemMetrics(SM_CYBORDER);
  const int bx = ::GetSystemMetrics(SM_CXBORDER);
  CRect client;
  GetClientRect(&client);
  const int H = client.Height();
  if (H < h) return FALSE;
  // The row needs room for itself and one more line: with h 16, b 1, H 100 and top row 0, row 4
  // needs 97 and passes, row 5 needs 113 and is refused. The top row, or a window with at most one
  // full line, is exempt.
  if (!((row - t + 2) * h + b <= H) && !((H - b) / h <= 1 || row == t)) return FALSE;
  const std::string value = static_cast<LPCSTR>(GetItemText(row, 3));
  const int left = ColumnLeft(3) - bx;
  const int right = left + 20 * m_charWidth + bx;
  CRect bounds;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  int y = bounds.top - b;
  if (bounds.bottom > client.bottom) {
    Invalidate();
    UpdateWindow();
    // A row cut off at the bottom gets the editor on the last full line: with h 16, b 1 and H 100
    // that is 1 + 16 * 5 = 81.
    y = b + h * ((H - b) / h - 1);
  }
  const int top = y - 2 * b;
  const int bottom = y + h - 1 + b;
  // The drop-down list opens below the edit field.
  editor->MoveWindow(left, top, right - left, (bottom - top) + 8 * h);
  editor->SetFont(&m_font);
  // Brings the drop-down list in line with m_values. Deleting from the end keeps the remaining
  // indexes valid.
  for (int i = editor->GetCount() - 1; i >= 0; --i) {
    CString entry;
    editor->GetLBText(i, entry);
    const std::string text = static_cast<LPCSTR>(entry);
    if (std::find(editor->m_values.begin(), editor->m_values.end(), text) == editor->m_values.end())
      editor->DeleteString(static_cast<UINT>(i));
  }
  for (const std::string& v : editor->m_values)
    if (editor->FindStringExact(-1, v.c_str()) < 0) editor->AddString(v.c_str());
  editor->SetCurSel(editor->FindStringExact(-1, value.c_str()));
  // Follows SetCurSel because an index of -1, when the value is not in the list, clears the edit
  // field.
  editor->SetWindowText(value.c_str());
  editor->m_row = row;
  editor->EnableWindow(TRUE);
  editor->m_cancelled = FALSE;
  editor->ShowWindow(SW_SHOW);
  editor->SetFocus();
  return TRUE;
}

void CCalibView::Commit(CTuningValueComboBox& editor) {
  CString text;
  editor.GetWindowText(text);
  const std::string value = static_cast<LPCSTR>(text);
  // Text and row are copied out before the module call, and the editor is not touched after it.
  // The text enters the row's history whatever the module answers.
  const int row = editor.m_row;
  Setting setting(SettingAt(row));
  const SHORT error = setting ? RenameSetting(Addin().tuning, setting.Get(), value) : 0;
  if (m_hWnd) {
    Invalidate();
    UpdateWindow();
  }
  if (IsTuningError(error)) ShowTuningError(error, MessageContext::Text(value));
  AddValueHistory(row, value);
}

BOOL CCalibView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEditorId && HIWORD(wParam) == CBN_SELENDOK) {
    // The editors share one control id, so the sender is told apart by its window handle.
    const HWND from = HWND(static_cast<std::uint32_t>(lParam));
    for (auto& editor : editors_)
      if (editor->m_hWnd == from) {
        editor->OnSelectionAccepted();
        return TRUE;
      }
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

void CCalibView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // The editor sits at fixed client coordinates, so it is closed before the rows move under it;
  // OnHScroll and OnSize do the same.
  HideEditors();
  CListCtrl::OnVScroll(code, pos, bar);
}

void CCalibView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  HideEditors();
  CListCtrl::OnHScroll(code, pos, bar);
}

void CCalibView::OnSize(UINT type, int cx, int cy) {
  HideEditors();
  CListCtrl::OnSize(type, cx, cy);
}

bool CCalibView::Enabled(UINT id) const {
  pilothub::ITuningCommand* command = Addin().tuning;
  switch (id) {
    case 39553:
    case 57632:
      return GetNextItem(-1, LVNI_SELECTED) >= 0;
    case 39555:
    case 17566:
      // Compares with S_OK and not with SUCCEEDED, because S_FALSE is also a success code but
      // means the mode is not offered.
      return command && command->CanStartTuning(1) == S_OK;
    case 39556:
    case 17567:
      return command && command->CanStartTuning(2) == S_OK;
    case 39557:
    case 17568:
      return command && command->CanStartTuning(3) == S_OK;
    case 54002:
      return command && command->CanStartTuning(4) == S_OK;
    default:
      return true;
  }
}

bool CCalibView::Checked(UINT id) const {
  switch (id) {
    case 39554:
      return m_showAddress != FALSE;
    case 39555:
    case 17566:
      return TuningStatus(Addin().tuning) == 1;
    case 39556:
    case 17567:
      return TuningStatus(Addin().tuning) == 2;
    case 39557:
    case 17568:
      return TuningStatus(Addin().tuning) == 3;
    default:
      return false;
  }
}

BOOL CCalibView::OnCommandRange(UINT id) {
  return dbgwin::RunOwnCommand(
      kCommands, id, [this](UINT c) { return Enabled(c); }, [this](UINT c) { Command(c); });
}

void CCalibView::OnUpdateCommandRange(CCmdUI* ui) {
  if (dbgwin::UpdateOwnCommand(kCommands, ui, [this](UINT c) { return Enabled(c); }))
    ui->SetCheck(Checked(ui->m_nID) ? 1 : 0);
}

void CCalibView::Command(UINT id) {
  if (dbgwin::RunFileCommand(
          id, [this] { SaveAs(); }, [this](const char* member) { Print(member); }))
    return;
  switch (id) {
    case 39552:
      EditOrAdd();
      break;
    case 39553:
    case 57632:
      RemoveSelected();
      break;
    case 39554:
      SetAddressDisplay(m_showAddress ? FALSE : TRUE);
      break;
    case 39555:
    case 17566:
      StartMode(1);
      break;
    case 39556:
    case 17567:
      StartMode(2);
      break;
    case 39557:
    case 17568:
      StartMode(3);
      break;
    case 54002:
      StreamProperties();
      break;
    default:
      break;
  }
}

void CCalibView::RemoveSelected() {
  HideEditors();
  // Collects references before removing anything, since a removal may shift the row numbers. The
  // first error ends the loop, and settings removed before it stay removed.
  std::vector<Setting> chosen;
  for (int r : SelectedRows())
    if (pilothub::ITuningInfo* s = SettingAt(r)) chosen.emplace_back(s);
  for (const Setting& s : chosen) {
    const SHORT error = RemoveSetting(Addin().tuning, s.Get());
    if (IsTuningError(error)) {
      ShowTuningError(error, MessageContext::Of(s.Get()));
      break;
    }
  }
}

void CCalibView::StartMode(SHORT mode) {
  const SHORT error = StartTuning(Addin().tuning, mode);
  if (IsTuningError(error)) ShowTuningError(error);
}

void CCalibView::EditOrAdd() {
  HideEditors();
  const std::vector<int> rows = SelectedRows();
  // With several rows selected the first is edited; with none, row -1 gives an empty setting and
  // the dialog adds a new one.
  const int row = rows.empty() ? -1 : rows[0];
  Setting edited(SettingAt(row));
  CTuningEntry entry(this);
  entry.m_addressHistory = Addin().addressHistory;
  if (edited) {
    if (CTuningValueComboBox* editor = Editor(row)) entry.m_valueChoices = editor->m_values;
    entry.m_template = edited;
    entry.m_replace = TRUE;
  }
  if (entry.DoModal() != IDOK) return;
  AddAddressHistory(entry.m_name);
  // An added setting is taken to be the last row: going from three to four rows, its value goes to
  // the history of row 3.
  AddValueHistory(edited ? row : GetItemCount() - 1, entry.m_value);
}

BOOL CCalibView::AddFromTemplate(pilothub::ITuningInfo* prepared) {
  CTuningEntry entry(this);
  entry.m_addressHistory = Addin().addressHistory;
  entry.m_template = Setting(prepared);
  entry.m_replace = FALSE;
  if (entry.DoModal() != IDOK) return FALSE;
  AddAddressHistory(entry.m_name);
  AddValueHistory(GetItemCount() - 1, entry.m_value);
  return TRUE;
}

void CCalibView::StreamProperties() {
  CTuningProperty dialog(this);
  dialog.DoModal();
}

HMENU CCalibView::LoadContextMenu(HMENU& popup) const {
  HMENU menu = dbgwin::LoadContextMenu(kBarId, popup);
  if (!menu) return HMENU();
  zaddin::SetMenuKeyTexts(popup, Addin().app);
  return menu;
}

void CCalibView::OnContextMenu(CWnd*, CPoint point) {
  // A right click on the column header gets the default handling instead of the row menu.
  if (dbgwin::InListHeader(this, point)) {
    Default();
    return;
  }
  HMENU popup;
  HMENU menu = LoadContextMenu(popup);
  if (menu) dbgwin::TrackContextMenu(this, point, menu, popup);
}

void CCalibView::SaveAs() {
  const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(GetParent()), "txt", 17559);
  if (!choice) return;
  std::string path = choice->path;
  // A name ending in a bare dot becomes a script: "list." turns into "list.zis" and takes the
  // branch below.
  if (!path.empty() && path.back() == '.') path += "zis";
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && zw::EqualNoCase(path.c_str() + dot, ".zis")) {
    WriteScriptFile(path, true);
    return;
  }
  SaveToFile(path, choice->filter == 4);
}

void CCalibView::Print(const char* member) {
  const HRESULT hr = dbgwin::PrintText(Addin().app, member, Formatted(), zaddin::LoadAddinString(kBarId));
  // E_FAIL is passed over without a message here; other failures are shown.
  if (FAILED(hr) && hr != E_FAIL) ShowComFailure(hr);
}

int CCalibView::DragOver(IDispatch* item) {
  return CanDropItem(item, static_cast<LONG>(Addin().cookie)) ? static_cast<int>(DROPEFFECT_COPY)
                                                              : static_cast<int>(DROPEFFECT_NONE);
}

// The dropped item fills a fresh setting with name and size, and the entry dialog then has to be
// confirmed. Returns 1 when it was and 0 otherwise, not a drop effect.
int CCalibView::Drop(IDispatch* item) {
  TuningItemGuess guess;
  if (!DeriveTuningItem(item, guess)) return 0;
  Setting prepared = NewSetting();
  if (!prepared) return 0;
  CComBSTR name(guess.expression.c_str());
  prepared->put_Name(name);
  prepared->put_DataType(guess.size);
  return AddFromTemplate(prepared.Get()) ? 1 : 0;
}

// --- CTuningBar ---

IMPLEMENT_DYNAMIC(CTuningBar, CAddinBar)

BEGIN_MESSAGE_MAP(CTuningBar, dbgwin::ListViewBar<CCalibView>)
ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnListItemChanged)
END_MESSAGE_MAP()

CTuningBar::CTuningBar()
    : ListViewBar("html\\DBG_WIN_Tuning.htm", kBarId,
                  {kToolBarId, kBarId, kButtons, static_cast<int>(std::size(kButtons))}, kListId) {}

// A list control sends its notifications to its parent, so the bar receives them and forwards them
// once view_ is set.
void CTuningBar::OnListItemChanged(NMHDR* header, LRESULT* result) {
  if (header && view_) view_->OnItemChanged(*reinterpret_cast<NMLISTVIEW*>(header));
  if (result) *result = 0;
}

}  // namespace calibview
