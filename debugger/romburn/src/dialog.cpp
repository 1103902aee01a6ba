// The flash operation dialog: the flash areas of the map, their blocks
// with their protection marks, the scope, the program file and the
// external device, and the operations through the call rule.
#include "dialog.h"

#include "mfc/app.h"
#include "service.h"

#include <cstdlib>
#include <cerrno>

#include "addin/addin.h"
#include "mfc/commdlg.h"
#include "mfc/resscope.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "ui/commctrl.h"
#include "ui/itemtext.h"
#include "win/crtpath.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace romburn {

namespace {

constexpr const char* kDialogSection = "FlashDialog";
constexpr const char* kHelpTopic = "html\\DBG_DLG_Flash.htm";

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t at = text.find(separator, begin);
    parts.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
    if (at == std::string::npos) return parts;
    begin = at + 1;
  }
}

std::string ComboText(HWND combo) {
  const LRESULT at = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return {};
  return zui::ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(at));
}

bool SelectComboText(HWND combo, const std::string& text) {
  const LRESULT at =
      ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(at), 0);
  return at != CB_ERR;
}

}  // namespace

CFlashOperationDialog::CFlashOperationDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

HWND CFlashOperationDialog::Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

void CFlashOperationDialog::Enable(int id, bool on) { ::EnableWindow(Item(id), on ? TRUE : FALSE); }

std::string CFlashOperationDialog::ItemText(int id) const {
  char text[1024] = {};
  ::GetWindowTextA(Item(id), text, sizeof text);
  return text;
}

const CFlashOperationDialog::Area* CFlashOperationDialog::CurrentArea() const {
  return current_ >= 0 && current_ < static_cast<int>(areas_.size()) ? &areas_[static_cast<std::size_t>(current_)]
                                                                     : nullptr;
}

BOOL CFlashOperationDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  BurnState& s = Burn();
  s.dialogInitialising = true;
  blocks_.Attach(Item(kBlockList));
  secondary_.Attach(Item(kSecondaryList));
  for (CListCtrl* list : {&blocks_, &secondary_}) list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
  normalBackground_ = blocks_.GetBkColor();
  BuildColumns(blocks_, Text(17629));
  BuildColumns(secondary_, Text(17634));
  ::ShowWindow(Item(kSecondaryList), SW_HIDE);

  LoadDefinitions();
  FillDevices();
  Enable(kDeviceCombo, false);
  Enable(kKindCombo, false);

  family_ = TargetFamily();
  const bool kavel = zw::EqualNoCase(family_, "KavelC1");
  std::vector<MapArea> map;
  ReadMap(map);
  for (const MapArea& a : map) {
    const std::string kind = Lower(a.kind);
    if ((kind != "ifrom" && kind != "ifromd" && kind != "ufrom") || !a.enabled) continue;
    Area area;
    area.id = a.id;
    area.external = kind == "ufrom";
    if (!kavel) {
      std::string end;
      BSTR text = nullptr;
      if (s.manager &&
          SUCCEEDED(s.manager->FormatAddress(static_cast<LONG>(ReadNumber(a.start) + ReadNumber(a.size) - 1), &text)) &&
          text)
        end = zo::AnsiFromBstr(text);
      SysFreeString(text);
      area.display = a.start + " - " + end + " - " + a.kind;
    }
    areas_.push_back(area);
    ::SendMessageA(Item(kAreaCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(area.display.c_str()));
  }
  if (kavel) Enable(kAreaCombo, false);
  if (areas_.empty()) {
    DisableAll();
    s.dialogInitialising = false;
    // Said once the dialog shows: nothing in it can be used.
    ::PostMessageA(m_hWnd, kNoFlashMessage, 0, 0);
    return TRUE;
  }
  const std::string last = ProfileString(kDialogSection, "LastActive", "");
  current_ = 0;
  for (std::size_t i = 0; i < areas_.size(); ++i)
    if (areas_[i].display == last) current_ = static_cast<int>(i);
  ::SendMessageA(Item(kAreaCombo), CB_SETCURSEL, static_cast<WPARAM>(current_), 0);
  if (!CurrentArea()->external && !ReadBlocks(1)) {
    DisableAll();
    s.dialogInitialising = false;
    return TRUE;
  }
  quorAH_ = family_ == "QuorAH";
  if (!quorAH_) ::ShowWindow(Item(kScopeSecondary), SW_HIDE);
  ApplyScope(kScopeAllBlocks);
  SelectArea();
  s.dialogInitialising = false;
  // A notice that arrived meanwhile is shown once the loop runs.
  ::PostMessageA(m_hWnd, kIdleMessage, 0, 0);
  return TRUE;
}

void CFlashOperationDialog::BuildColumns(CListCtrl& list, const std::string& captions) {
  const std::vector<std::string> names = SplitAt(captions, ';');
  RECT client{};
  ::GetClientRect(list.GetSafeHwnd(), &client);
  const int width = names.empty() ? 0 : (client.right - client.left) / static_cast<int>(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    list.InsertColumn(static_cast<int>(i), names[i].c_str(), LVCFMT_LEFT, width);
}

void CFlashOperationDialog::FillDevices() {
  HWND combo = Item(kDeviceCombo);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const auto& device : Burn().definitions) {
    const std::string name = DeviceNameOf(device.Get());
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

void CFlashOperationDialog::DisableAll() {
  for (int id :
       {kErase, kProtect, kUnprotect, kVerify, kWrite, kReread, kDeviceSettings, kBlockList, kSecondaryList, kScopeAll,
        kScopeSelected, kScopeSecondary, kFileEdit, kBrowse, kSyncCheck, kAreaCombo, kDeviceCombo, kKindCombo})
    Enable(id, false);
}

CComVariant CFlashOperationDialog::Device() const {
  const Area* area = CurrentArea();
  if (!area || !area->external) return CComVariant();
  const std::string kindText = ComboText(Item(kKindCombo));
  LONG kind = kindText.empty()          ? 0
              : kindText == Text(17659) ? 1
              : kindText == Text(17660) ? 2
              : kindText == Text(17661) ? 4
                                        : 0;
  return DeviceSelection(ComboText(Item(kDeviceCombo)), kind);
}

bool CFlashOperationDialog::DeviceChosen() const {
  const Area* area = CurrentArea();
  if (!area) return false;
  return !area->external || (!ComboText(Item(kDeviceCombo)).empty() && !ComboText(Item(kKindCombo)).empty());
}

bool CFlashOperationDialog::ReadBlocks(LONG nameFlag) {
  blocks_.DeleteAllItems();
  secondary_.DeleteAllItems();
  hasSecondary_ = false;
  const Area* area = CurrentArea();
  if (!area) return false;
  CComVariant list, second;
  flags_ = 0;
  const HRESULT hr =
      CallGetFlashBlockList(CComVariant(static_cast<LONG>(area->id)), nameFlag, flags_, list, second, Device());
  if (FAILED(hr)) return false;
  std::vector<BlockRow> rows;
  romburn::ReadBlocks(list, rows);
  FillList(blocks_, rows, nameFlag == 1);
  std::vector<BlockRow> more;
  if ((second.vt & VT_ARRAY) && romburn::ReadBlocks(second, more)) {
    FillList(secondary_, more, false);
    hasSecondary_ = !more.empty();
  }
  return true;
}

void CFlashOperationDialog::FillList(CListCtrl& list, const std::vector<BlockRow>& rows, bool names) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BlockRow& r = rows[i];
    const std::string first = names ? r.name : std::to_string(r.number);
    const int at = list.InsertItem(static_cast<int>(i), first.c_str());
    list.SetItemText(at, 1, r.start.c_str());
    list.SetItemText(at, 2, r.end.c_str());
    list.SetItemText(at, 3, r.attribute.c_str());
  }
}

std::vector<int> CFlashOperationDialog::Selected(CListCtrl& list) const {
  std::vector<int> items;
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) items.push_back(i);
  return items;
}

bool CFlashOperationDialog::IsP(CListCtrl& list, int item) const {
  return item >= 0 && std::string(list.GetItemText(item, 3)).find('P') != std::string::npos;
}

void CFlashOperationDialog::ApplyScope(int scope) {
  scope_ = scope;
  ::CheckRadioButton(m_hWnd, kScopeAll, kScopeSelected,
                     scope == kScopeAllBlocks        ? kScopeAll
                     : scope == kScopeSelectedBlocks ? kScopeSelected
                                                     : 0);
  ::SendMessageA(Item(kScopeSecondary), BM_SETCHECK, scope == kScopeSecondaryBlocks ? BST_CHECKED : BST_UNCHECKED, 0);
  const Area* area = CurrentArea();
  const bool external = area && area->external;
  const bool chosen = DeviceChosen();
  ::ShowWindow(Item(kSecondaryList), scope == kScopeSecondaryBlocks ? SW_SHOW : SW_HIDE);
  ::ShowWindow(Item(kBlockList), scope == kScopeSecondaryBlocks ? SW_HIDE : SW_SHOW);
  if (scope == kScopeAllBlocks) {
    blocks_.SetBkColor(GetSysColor(COLOR_INACTIVEBORDER));
    bool someP = false;
    for (int i = 0; i < blocks_.GetItemCount(); ++i) someP = someP || IsP(blocks_, i);
    Enable(kErase, chosen && (flags_ & 0x4));
    Enable(kProtect, chosen && (flags_ & 0x10));
    Enable(kUnprotect, external ? chosen && (flags_ & 0x40) : someP && (flags_ & 0x40) && !quorAH_);
    Enable(kWrite, chosen);
    Enable(kVerify, chosen);
    Enable(kReread, !external);
    Enable(kDeviceSettings, external);
    Enable(kDeviceCombo, external);
    Enable(kKindCombo, external && !ComboText(Item(kDeviceCombo)).empty());
    Enable(kScopeSecondary, !external && hasSecondary_);
  } else if (scope == kScopeSelectedBlocks) {
    blocks_.SetBkColor(normalBackground_);
    UpdateSelectedButtons(true);
    Enable(kScopeSecondary, !external && hasSecondary_);
  } else {
    UpdateSecondaryButtons(true);
  }
}

CFlashOperationDialog::BlockChoice CFlashOperationDialog::ChoiceIn(CListCtrl& list, bool checkDevice) {
  const Area* area = CurrentArea();
  const std::vector<int> chosenItems = Selected(list);
  BlockChoice choice;
  choice.external = area && area->external;
  choice.chosen = !checkDevice || DeviceChosen();
  choice.first = chosenItems.empty() ? -1 : chosenItems.front();
  choice.protectedFirst = choice.first >= 0 && IsP(list, choice.first);
  return choice;
}

void CFlashOperationDialog::UpdateSelectedButtons(bool checkDevice) {
  const BlockChoice c = ChoiceIn(blocks_, checkDevice);
  const bool onChipPlain = c.external || !hasSecondary_;
  Enable(kErase, c.first >= 0 && (flags_ & 0x8) && c.chosen);
  Enable(kProtect, c.first >= 0 && !c.protectedFirst && (flags_ & 0x20) && c.chosen && onChipPlain);
  Enable(kUnprotect, c.protectedFirst && (flags_ & ~0x7FL) && c.chosen && onChipPlain && (c.external || !quorAH_));
  Enable(kWrite, false);
  Enable(kVerify, false);
}

void CFlashOperationDialog::UpdateSecondaryButtons(bool checkDevice) {
  const BlockChoice c = ChoiceIn(secondary_, checkDevice);
  Enable(kErase, false);
  Enable(kProtect, c.first >= 0 && !c.protectedFirst && (flags_ & 0x20) && c.chosen && (c.external || hasSecondary_));
  Enable(kUnprotect, c.protectedFirst && (flags_ & ~0x7FL) && c.chosen && hasSecondary_ && !quorAH_);
  Enable(kWrite, false);
  Enable(kVerify, false);
}

void CFlashOperationDialog::SelectArea() {
  const Area* area = CurrentArea();
  if (!area) return;
  LONG sync = 1;
  std::string file;
  if (area->external) {
    ExternalEntry entry;
    if (ReadExternalEntry(area->display, entry)) {
      sync = entry.sync;
      file = entry.file;
      if (SelectComboText(Item(kDeviceCombo), entry.device)) {
        OnDeviceChosen();
        const UINT kindText = entry.kind == 1 ? 17659 : entry.kind == 2 ? 17660 : entry.kind == 4 ? 17661 : 0;
        if (kindText && SelectComboText(Item(kKindCombo), Text(kindText))) OnKindChosen();
      }
    }
  } else {
    sync = ProfileInt(kDialogSection, "SyncBuilder", 1);
    file = ProfileString(kDialogSection, "FileName", "");
  }
  if (sync == 1) {
    ::SendMessageA(Item(kSyncCheck), BM_SETCHECK, BST_CHECKED, 0);
    ::SetWindowTextA(Item(kFileEdit), LoadedFile().c_str());
    Enable(kFileEdit, false);
    Enable(kBrowse, false);
  } else {
    ::SendMessageA(Item(kSyncCheck), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SetWindowTextA(Item(kFileEdit), file.c_str());
    Enable(kFileEdit, true);
    Enable(kBrowse, true);
  }
  fileName_ = ItemText(kFileEdit);
}

void CFlashOperationDialog::SaveSettings(bool withLastActive) {
  const Area* area = CurrentArea();
  if (!area) return;
  if (withLastActive && ProfileString(kDialogSection, "LastActive", "") != area->display) {
    WriteProfileString(kDialogSection, "LastActive", area->display);
    SetProfileModified();
  }
  const LONG sync = ::SendMessageA(Item(kSyncCheck), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  const std::string file = ItemText(kFileEdit);
  if (area->external) {
    ExternalEntry entry;
    entry.device = ComboText(Item(kDeviceCombo));
    const std::string kindText = ComboText(Item(kKindCombo));
    entry.kind = kindText.empty()          ? 0
                 : kindText == Text(17659) ? 1
                 : kindText == Text(17660) ? 2
                 : kindText == Text(17661) ? 4
                                           : 0;
    entry.sync = sync;
    entry.file = file;
    SaveExternalEntry(area->display, entry);
    return;
  }
  if (ProfileInt(kDialogSection, "SyncBuilder", 1) != sync || ProfileString(kDialogSection, "FileName", "") != file)
    SetProfileModified();
  WriteProfileInt(kDialogSection, "SyncBuilder", sync);
  WriteProfileString(kDialogSection, "FileName", file);
}

// ---- handlers

BOOL CFlashOperationDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case kAreaCombo:
      if (code == CBN_SELCHANGE) OnAreaChosen();
      return TRUE;
    case kDeviceCombo:
      if (code == CBN_SELCHANGE) OnDeviceChosen();
      return TRUE;
    case kKindCombo:
      if (code == CBN_SELCHANGE) OnKindChosen();
      return TRUE;
    case kScopeAll:
      ApplyScope(kScopeAllBlocks);
      return TRUE;
    case kScopeSelected:
      ApplyScope(kScopeSelectedBlocks);
      return TRUE;
    case kScopeSecondary:
      ApplyScope(kScopeSecondaryBlocks);
      return TRUE;
    case kErase:
      OnErase();
      return TRUE;
    case kProtect:
      OnProtect(1);
      return TRUE;
    case kUnprotect:
      OnProtect(0);
      return TRUE;
    case kVerify:
      OnVerifyOrWrite(true);
      return TRUE;
    case kWrite:
      OnVerifyOrWrite(false);
      return TRUE;
    case kOkButton:
      OnOK();
      return TRUE;
    case kReread: {
      CWaitCursor cursor;
      ReadBlocks(1);
      ApplyScope(scope_);
      return TRUE;
    }
    case kDeviceSettings:
      OnDeviceSettings();
      return TRUE;
    case kBrowse:
      OnBrowse();
      return TRUE;
    case kSyncCheck:
      OnSync();
      return TRUE;
    case IDHELP:
      zaddin::ShowCpuHelp(kHelpTopic);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

BOOL CFlashOperationDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && (header->code == NM_CLICK || header->code == LVN_ITEMCHANGED)) {
    const int id = static_cast<int>(header->idFrom);
    if (id == kBlockList || id == kSecondaryList) {
      OnListClick(id);
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CFlashOperationDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    zaddin::ShowCpuHelp(kHelpTopic);
    return TRUE;
  }
  if (message == kNoFlashMessage) {
    Ask(Text(17672), MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  if (message == kIdleMessage) {
    BurnState& s = Burn();
    if (s.ramNoticePending) {
      s.ramNoticePending = false;
      s.dialogInitialising = false;
      ShowRamDownloadNotice();
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CFlashOperationDialog::OnListClick(int list) {
  const bool own = (list == kBlockList && scope_ == kScopeSelectedBlocks) ||
                   (list == kSecondaryList && scope_ == kScopeSecondaryBlocks);
  if (!own) {
    if (scope_ == kScopeAllBlocks && list == kBlockList) return;
    CListCtrl& other = list == kBlockList ? blocks_ : secondary_;
    for (int i : Selected(other)) other.SetItemState(i, 0, LVIS_SELECTED);
    return;
  }
  if (scope_ == kScopeSelectedBlocks)
    UpdateSelectedButtons(false);
  else
    UpdateSecondaryButtons(false);
}

void CFlashOperationDialog::OnAreaChosen() {
  SaveSettings(false);
  blocks_.DeleteAllItems();
  const LRESULT at = ::SendMessageA(Item(kAreaCombo), CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  current_ = static_cast<int>(at);
  ::SendMessageA(Item(kDeviceCombo), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ::SendMessageA(Item(kKindCombo), CB_RESETCONTENT, 0, 0);
  if (!CurrentArea()->external) ReadBlocks(0);
  ApplyScope(kScopeAllBlocks);
  SelectArea();
  ApplyScope(kScopeAllBlocks);
}

void CFlashOperationDialog::OnDeviceChosen() {
  HWND combo = Item(kDeviceCombo);
  if (::SendMessageA(combo, CB_GETCURSEL, 0, 0) == CB_ERR) {
    Enable(kDeviceCombo, false);
    Enable(kKindCombo, false);
    return;
  }
  blocks_.DeleteAllItems();
  ::SendMessageA(Item(kKindCombo), CB_RESETCONTENT, 0, 0);
  const std::string name = ComboText(combo);
  if (name.empty()) {
    Enable(kKindCombo, false);
    return;
  }
  Enable(kKindCombo, true);
  ULONG areaSize = 0;
  std::vector<MapArea> map;
  ReadMap(map);
  for (const MapArea& a : map)
    if (CurrentArea() && a.id == CurrentArea()->id) areaSize = ReadNumber(a.size);
  pilothub::IExternalFlashInfo* device = FindDefinition(name);
  if (device && static_cast<ULONG>(DeviceSizeOf(device)) != areaSize) {
    Ask(Text(17663), MB_OK | MB_ICONEXCLAMATION);
    FillDevices();
    ::SendMessageA(Item(kKindCombo), CB_RESETCONTENT, 0, 0);
    Enable(kKindCombo, false);
    ApplyScope(kScopeAllBlocks);
    return;
  }
  if (!device) {
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  } else {
    const LONG kinds = DeviceKindsOf(device);
    for (const auto& [bit, text] : {std::pair{0x1L, 17659u}, {0x2L, 17660u}, {0x4L, 17661u}})
      if (kinds & bit) ::SendMessageA(Item(kKindCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(text).c_str()));
  }
  ApplyScope(kScopeAllBlocks);
}

void CFlashOperationDialog::OnKindChosen() {
  if (!ComboText(Item(kDeviceCombo)).empty() && !ComboText(Item(kKindCombo)).empty()) ReadBlocks(0);
  ApplyScope(kScopeAllBlocks);
}

void CFlashOperationDialog::OnDeviceSettings() {
  const std::string device = ComboText(Item(kDeviceCombo)), kind = ComboText(Item(kKindCombo));
  RunDeviceSettings(this);
  FreeDefinitions();
  LoadDefinitions();
  FillDevices();
  if (device.empty()) {
    ApplyScope(kScopeAllBlocks);
    return;
  }
  if (!SelectComboText(Item(kDeviceCombo), device)) {
    ::SendMessageA(Item(kKindCombo), CB_RESETCONTENT, 0, 0);
    Enable(kKindCombo, false);
    blocks_.DeleteAllItems();
    ApplyScope(kScopeAllBlocks);
    return;
  }
  OnDeviceChosen();
  if (!kind.empty() && SelectComboText(Item(kKindCombo), kind)) OnKindChosen();
}

void CFlashOperationDialog::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, Text(17643).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName().GetString();
  ::SetWindowTextA(Item(kFileEdit), path.c_str());
  fileName_ = path;
}

void CFlashOperationDialog::OnSync() {
  if (::SendMessageA(Item(kSyncCheck), BM_GETCHECK, 0, 0) == BST_CHECKED) {
    ::SetWindowTextA(Item(kFileEdit), LoadedFile().c_str());
    Enable(kFileEdit, false);
    Enable(kBrowse, false);
  } else {
    ::SetWindowTextA(Item(kFileEdit), "");
    fileName_.clear();
    Enable(kFileEdit, true);
    Enable(kBrowse, true);
  }
}

bool CFlashOperationDialog::BuildSelection(bool erase, CComVariant& selection) {
  if (scope_ == kScopeAllBlocks) {
    selection = CComVariant(LONG{-1});
    return true;
  }
  if (erase && scope_ == kScopeSecondaryBlocks) return false;
  if (!erase &&
      ((scope_ == kScopeSelectedBlocks && hasSecondary_) || (scope_ == kScopeSecondaryBlocks && !hasSecondary_)))
    return false;
  CListCtrl& list = scope_ == kScopeSecondaryBlocks ? secondary_ : blocks_;
  const std::vector<int> items = Selected(list);
  if (items.empty()) return false;
  std::vector<ULONG> numbers;
  const Area* area = CurrentArea();
  for (int i : items) {
    if (!erase || area->external) {
      numbers.push_back(static_cast<ULONG>(i));
      continue;
    }
    const std::string text = list.GetItemText(i, 0).GetString();
    if (text.empty()) continue;
    LONG n = 0;
    if (!WholeNumber(text, n)) return false;
    numbers.push_back(static_cast<ULONG>(n));
  }
  if (numbers.empty()) return false;
  selection = BlockArray(numbers);
  return true;
}

void CFlashOperationDialog::OnErase() {
  // Suspended: said at once, before the confirmation.
  if (Burn().operationsSuspended) {
    ShowFailure(kSuspended);
    return;
  }
  CComVariant selection;
  if (!BuildSelection(true, selection)) return;
  if (Ask(Text(17630), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  CallEraseFlash(CComVariant(static_cast<LONG>(CurrentArea()->id)), selection, Device());
}

void CFlashOperationDialog::OnProtect(LONG protect) {
  CComVariant selection;
  if (!BuildSelection(false, selection)) return;
  CallProtectFlash(CComVariant(static_cast<LONG>(CurrentArea()->id)), selection, protect, Empty());
  ReadBlocks(1);
  ApplyScope(scope_);
}

bool CFlashOperationDialog::CheckFile(CComBSTR& file) {
  fileName_ = ItemText(kFileEdit);
  file.Empty();
  if (IsAbsFileName(fileName_)) {
    if (!zw::EqualNoCase(LoadedFile(), fileName_)) {
      Ask(Text(17638), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    return true;  // the debugger's loaded program: no file
  }
  if (_access(fileName_.c_str(), 0) != 0) {
    Ask(Text(17637), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  file = fileName_.c_str();
  return true;
}

void CFlashOperationDialog::OnVerifyOrWrite(bool verify) {
  CComBSTR file;
  if (!CheckFile(file)) return;
  const CComVariant area(static_cast<LONG>(CurrentArea()->id));
  const CComVariant device = Device();
  BurnState& s = Burn();
  if (!verify) {
    CallWriteFlash(file, area, device);
    ApplyScope(scope_);
    return;
  }
  const HRESULT hr = CallVerifyFlash(file, area, device);
  if (hr == S_FALSE) {
    if (!s.lastFlashText.empty()) {
      char text[1024];
      std::snprintf(text, sizeof text, Text(17632).c_str(), s.lastFlashText.c_str());
      Ask(text, MB_OK | MB_ICONINFORMATION);
      s.lastFlashText.clear();
    }
  } else if (hr == S_OK) {
    Ask(Text(17631), MB_OK | MB_ICONINFORMATION);
  }
  if (SUCCEEDED(hr)) ApplyScope(scope_);
}

void CFlashOperationDialog::OnOK() {
  SaveSettings(true);
  CDialog::OnOK();
}

void CFlashOperationDialog::OnCancel() {
  SaveSettings(true);
  CDialog::OnCancel();
}

void CFlashOperationDialog::OnDestroyDialog() {
  blocks_.Detach();
  secondary_.Detach();
}

void RunFlashDialog() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CFlashOperationDialog dialog(AfxGetMainWnd());
  dialog.DoModal();
  dialog.OnDestroyDialog();
  Burn().dialogInitialising = false;
}

}  // namespace romburn
