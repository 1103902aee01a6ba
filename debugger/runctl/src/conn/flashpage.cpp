#include "conn/flashpage.h"

#include <cctype>
#include <cstdio>

#include "conn/extflashdlg.h"
#include "conn/sheet.h"
#include "mfc/ddx.h"
#include "mfc/dialog.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_MODE1 = 17659;
constexpr UINT IDS_MODE2 = 17660;
constexpr UINT IDS_MODE4 = 17661;
constexpr UINT IDS_DEVICE_SIZE = 17663;
constexpr ULONG kNoArea = static_cast<ULONG>(-1);
constexpr const char* kExternal = "ExternalFlashROM";

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

ULONG AreaKindOf(const std::string& attribute) {
  const std::string lower = LowerCase(attribute);
  if (lower.find("ifrom") != std::string::npos) return kInternalFlashArea;
  if (lower.find("ufrom") != std::string::npos) return kExternalFlashArea;
  return 0;
}

std::string Hex(ULONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%01lx", static_cast<unsigned long>(value));
  return text;
}

}  // namespace

std::string FormatAreaEntry(const FlashAreaEntry& e) {
  return e.device + "," + Hex(e.mode) + ",1,," + Hex(e.option1) + "," + Hex(e.option2) + "," + Hex(e.option3);
}

FlashAreaEntry ParseAreaEntry(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = text.find(',', begin);
    fields.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  auto number = [&](std::size_t i) {
    return i < fields.size() ? static_cast<ULONG>(ParseCNumberLoose(fields[i])) : 0u;
  };
  FlashAreaEntry e;
  e.device = TrimBlanks(fields[0]);
  e.mode = number(1);
  e.option1 = number(4);
  e.option2 = number(5);
  e.option3 = number(6);
  return e;
}

std::string FlashAreaText(const std::string& start, const std::string& size, const std::string& attribute) {
  const ULONG first = static_cast<ULONG>(ParseCNumberLoose(start));
  const ULONG last = first + static_cast<ULONG>(ParseCNumberLoose(size)) - 1;
  const int width = start.size() > 2 ? static_cast<int>(start.size() - 2) : 0;
  char end[32];
  std::snprintf(end, sizeof end, "0x%0*lx", width, static_cast<unsigned long>(last));
  return start + " - " + end + " - " + attribute;
}

ULONG ModeFromText(const std::string& text) {
  if (text == ResourceText(IDS_MODE1)) return 1;
  if (text == ResourceText(IDS_MODE2)) return 2;
  if (text == ResourceText(IDS_MODE4)) return 4;
  return 0;
}

std::string ModeText(ULONG mode) {
  switch (mode) {
    case 1:
      return ResourceText(IDS_MODE1);
    case 2:
      return ResourceText(IDS_MODE2);
    case 4:
      return ResourceText(IDS_MODE4);
    default:
      return {};
  }
}

CSelectFlashROM::CSelectFlashROM(ConnHost& host, PagePartners& partners, const std::string& profile)
    : CConnectionPage(host, profile, 9256, "html\\DBG_WIZ_ConnectionFlash.htm"), partners_(partners) {
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
}

CSelectFlashROM::~CSelectFlashROM() { FreeExternalFlashList(); }

void CSelectFlashROM::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FLASH_WRITE, m_write);
  DDX_Check(pDX, IDC_FLASH_COMPARE, m_compare);
  DDX_Check(pDX, IDC_FLASH_OPTION1, m_option1);
  DDX_Check(pDX, IDC_FLASH_OPTION2, m_option2);
  DDX_Check(pDX, IDC_FLASH_ERASE, m_erase);
  DDX_Check(pDX, IDC_FLASH_OPTION3, m_option3);
  DDX_Check(pDX, IDC_FLASH_USE_EXTERNAL, m_useExternal);
}

ULONG CSelectFlashROM::FindFlashAreaKinds() {
  ULONG kinds = 0;
  // The wizard's page sees the connected target's map.
  if (IsWizardPage() ? IsConnected() : ProfileIsLive(host_, Profile())) {
    for (ULONG area : host_.MapAreas()) kinds |= AreaKindOf(host_.MapAreaText(area, AreaText::Attribute));
    return kinds;
  }
  const LONG count = host_.GetProfileInt(Profile(), "MemoryMap", "MaxNum", 0);
  for (LONG i = 0; i < count; ++i) {
    std::string line = host_.GetProfileString(Profile(), "MemoryMap", std::to_string(i), "");
    const std::size_t comma = line.rfind(',');
    if (comma != std::string::npos) line.erase(comma);
    kinds |= AreaKindOf(line);
  }
  return kinds;
}

bool CSelectFlashROM::IsMaskConnect() {
  if (IsLive()) return partners_.IsMaskConnected();
  return host_.GetProfileInt(Profile(), "Connection", "MaskConnect", 0) != 0;
}

void CSelectFlashROM::Enable(std::initializer_list<int> ids, bool enable) {
  for (int id : ids)
    if (const HWND control = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(control, enable);
}

std::string CSelectFlashROM::ComboText(int id) {
  const LRESULT index = SendDlgItemMessageA(m_hWnd, id, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return {};
  char text[512] = {};
  SendDlgItemMessageA(m_hWnd, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

bool CSelectFlashROM::SelectExact(int id, const std::string& text) {
  if (text.empty()) return false;
  const LRESULT index = SendDlgItemMessageA(m_hWnd, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text.c_str()));
  if (index == CB_ERR) return false;
  SendDlgItemMessageA(m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return true;
}

void CSelectFlashROM::FillDevices() { FillExternalFlashCombo(::GetDlgItem(m_hWnd, IDC_FLASH_DEVICE)); }

const CSelectFlashROM::MapList* CSelectFlashROM::FindRecord(const std::string& text, bool ignoreCase) const {
  for (const MapList& record : areas_)
    if (ignoreCase ? zw::EqualNoCase(record.text, text) : record.text == text) return &record;
  return nullptr;
}

void CSelectFlashROM::InitPage() {
  m_write = host_.GetProfileInt(Profile(), "Program", "LoadFlashWrite", 0);
  m_compare = host_.GetProfileInt(Profile(), "Program", "LoadFlashCompare", 0);
  m_erase = host_.GetProfileInt(Profile(), "Program", "FlashEraseBeforeWrite", 0);
  if (m_write == 0 && m_compare == 1) m_compare = 0;
  m_useExternal = host_.GetProfileInt(Profile(), kExternal, "Use", 0);
  UpdateData(FALSE);
  InitFlashFields();
  ShowAreaEntry(host_.GetProfileString(Profile(), kExternal, "LastActiveProfile", ""));
}

void CSelectFlashROM::DisableFlashFields() {
  Enable({IDC_FLASH_WRITE, IDC_FLASH_COMPARE, IDC_FLASH_ERASE, IDC_FLASH_USE_EXTERNAL, IDC_FLASH_AREA, IDC_FLASH_DEVICE,
          IDC_FLASH_MODE, IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3, IDC_FLASH_SETTINGS,
          IDC_FLASH_AREA_LABEL, IDC_FLASH_DEVICE_LABEL, IDC_FLASH_MODE_LABEL},
         false);
}

void CSelectFlashROM::ResetExternalFlashFields() {
  selected_ = kNoArea;
  m_option1 = 0;
  m_option2 = 0;
  m_option3 = 1;
  for (int id : {IDC_FLASH_AREA, IDC_FLASH_DEVICE, IDC_FLASH_MODE})
    SendDlgItemMessageA(m_hWnd, id, CB_RESETCONTENT, 0, 0);
  UpdateData(FALSE);
  Enable(
      {IDC_FLASH_AREA, IDC_FLASH_DEVICE, IDC_FLASH_MODE, IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3,
       IDC_FLASH_SETTINGS, IDC_FLASH_USE_EXTERNAL, IDC_FLASH_AREA_LABEL, IDC_FLASH_DEVICE_LABEL, IDC_FLASH_MODE_LABEL},
      false);
}

void CSelectFlashROM::InitFlashFields() {
  const ULONG kinds = IsMaskConnect() ? 0 : FindFlashAreaKinds();
  if (kinds == 0) {
    DisableFlashFields();
    return;
  }
  const bool internal = (kinds & kInternalFlashArea) != 0;
  Enable({IDC_FLASH_WRITE, IDC_FLASH_ERASE}, internal);
  Enable({IDC_FLASH_COMPARE}, internal && m_write == 1);
  ResetExternalFlashFields();
  if (kinds & kExternalFlashArea) {
    Enable({IDC_FLASH_USE_EXTERNAL}, IsConnected());
    if (IsConnected()) {
      OnUseExternalFlash();
      OnExternalOption1();
    }
  }
}

void CSelectFlashROM::RefreshAreaList() {
  areas_.clear();
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_AREA, CB_RESETCONTENT, 0, 0);
  for (ULONG area : host_.MapAreas()) {
    const std::string attribute = host_.MapAreaText(area, AreaText::Attribute);
    if (!zw::EqualNoCase(attribute, "ufrom") || !host_.MapAreaEnabled(area)) continue;
    areas_.push_back(MapList{
        area,
        FlashAreaText(host_.MapAreaText(area, AreaText::Start), host_.MapAreaText(area, AreaText::Size), attribute),
        1});
  }
  for (const MapList& record : areas_)
    SendDlgItemMessageA(m_hWnd, IDC_FLASH_AREA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record.text.c_str()));
}

void CSelectFlashROM::EnableExternalFlashFields(bool use, bool connected) {
  const bool both = use && connected;
  Enable({IDC_FLASH_AREA, IDC_FLASH_DEVICE, IDC_FLASH_SETTINGS, IDC_FLASH_AREA_LABEL, IDC_FLASH_DEVICE_LABEL}, both);
  if (!use) {
    Enable({IDC_FLASH_MODE_LABEL, IDC_FLASH_MODE, IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3}, false);
    return;
  }
  const std::string device = ComboText(IDC_FLASH_DEVICE), mode = ComboText(IDC_FLASH_MODE);
  if (device.empty() || mode.empty()) {
    Enable({IDC_FLASH_MODE_LABEL, IDC_FLASH_MODE}, !device.empty());
    Enable({IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3}, false);
    return;
  }
  Enable({IDC_FLASH_MODE_LABEL, IDC_FLASH_MODE}, connected);
  Enable({IDC_FLASH_OPTION1, IDC_FLASH_OPTION3}, true);
  Enable({IDC_FLASH_OPTION2}, m_option1 == 1);
}

void CSelectFlashROM::OnLoadFlashWrite() {
  const bool on = ::IsDlgButtonChecked(m_hWnd, IDC_FLASH_WRITE) == BST_CHECKED;
  ::CheckDlgButton(m_hWnd, IDC_FLASH_COMPARE, on ? BST_CHECKED : BST_UNCHECKED);
  Enable({IDC_FLASH_COMPARE}, on);
  UpdateData(TRUE);
}

void CSelectFlashROM::OnExternalOption1() {
  const bool on = ::IsDlgButtonChecked(m_hWnd, IDC_FLASH_OPTION1) == BST_CHECKED;
  ::CheckDlgButton(m_hWnd, IDC_FLASH_OPTION2, on ? BST_CHECKED : BST_UNCHECKED);
  Enable({IDC_FLASH_OPTION2}, on);
  UpdateData(TRUE);
}

void CSelectFlashROM::OnUseExternalFlash() {
  UpdateData(TRUE);
  if (ExternalFlashList().empty()) {
    LoadExternalFlashList(host_, partners_);
    FillDevices();
    RefreshAreaList();
    if (areas_.empty()) return;
    SendDlgItemMessageA(m_hWnd, IDC_FLASH_AREA, CB_SETCURSEL, 0, 0);
    selected_ = areas_.front().entry;
  }
  EnableExternalFlashFields(m_useExternal == 1, IsConnected());
}

void CSelectFlashROM::OnSelectDevice() {
  UpdateData(TRUE);
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_MODE, CB_RESETCONTENT, 0, 0);
  m_option1 = 0;
  m_option2 = 0;
  m_option3 = 1;
  Enable({IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3, IDC_FLASH_MODE}, false);
  UpdateData(FALSE);
  const std::string name = ComboText(IDC_FLASH_DEVICE), area = ComboText(IDC_FLASH_AREA);
  if (name.empty() || area.empty()) return;
  const MapList* record = FindRecord(area, false);
  pilothub::IExternalFlashInfo* device = FindExternalFlashDevice(name);
  if (!record || !device) return;
  const std::optional<ULONG> size = ParseCNumber(host_.MapAreaText(record->entry, AreaText::Size));
  LONG bytes = 0;
  if (!size || FAILED(device->GetSizeValue(&bytes))) return;
  if (static_cast<ULONG>(bytes) != *size) {
    AfxMessageBox(ResourceText(IDS_DEVICE_SIZE).c_str(), MB_OK);
    FillDevices();
    return;
  }
  const LONG modes = DeviceModesOf(device);
  for (ULONG mode : {1u, 2u, 4u})
    if (modes & static_cast<LONG>(mode)) {
      const std::string text = ModeText(mode);
      SendDlgItemMessageA(m_hWnd, IDC_FLASH_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  Enable({IDC_FLASH_MODE_LABEL, IDC_FLASH_MODE}, true);
}

void CSelectFlashROM::OnSelectMode() {
  Enable({IDC_FLASH_OPTION1}, true);
  Enable({IDC_FLASH_OPTION2}, false);
  OnExternalOption1();
  Enable({IDC_FLASH_OPTION3}, true);
}

void CSelectFlashROM::ShowAreaEntry(const std::string& text) {
  if (!IsLive()) {
    ShowStoredAreaEntry(text);
    return;
  }
  UpdateData(TRUE);
  const MapList* record = FindRecord(text, true);
  if (!record || text.empty()) return;
  const MapList chosen = *record;
  const FlashAreaEntry entry = ParseAreaEntry(host_.GetProfileString(Profile(), kExternal, chosen.text, ""));
  const std::string mode = ModeText(entry.mode);
  SelectExact(IDC_FLASH_AREA, chosen.text);
  FillDevices();
  const bool deviceFound = SelectExact(IDC_FLASH_DEVICE, entry.device);
  if (deviceFound)
    OnSelectDevice();
  else
    SendDlgItemMessageA(m_hWnd, IDC_FLASH_MODE, CB_RESETCONTENT, 0, 0);
  if (SelectExact(IDC_FLASH_MODE, mode)) {
    if (deviceFound) {
      m_option1 = static_cast<int>(entry.option1);
      m_option2 = static_cast<int>(entry.option2);
      m_option3 = static_cast<int>(entry.option3);
      UpdateData(FALSE);
      if (m_useExternal == 1) {
        Enable({IDC_FLASH_MODE, IDC_FLASH_OPTION1, IDC_FLASH_OPTION3}, true);
        Enable({IDC_FLASH_OPTION2}, m_option1 == 1);
      } else {
        Enable({IDC_FLASH_MODE, IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3}, false);
      }
    }
  } else if (!deviceFound) {
    Enable({IDC_FLASH_MODE, IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3}, false);
  }
  selected_ = chosen.entry;
}

void CSelectFlashROM::ShowStoredAreaEntry(const std::string& text) {
  UpdateData(TRUE);
  if (text.empty()) return;
  RefreshAreaList();
  const MapList* record = FindRecord(text, true);
  if (!record || !SelectExact(IDC_FLASH_AREA, record->text)) return;
  const FlashAreaEntry entry = ParseAreaEntry(host_.GetProfileString(Profile(), kExternal, record->text, ""));
  if (entry.device.empty()) return;
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_DEVICE, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_DEVICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.device.c_str()));
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_DEVICE, CB_SETCURSEL, 0, 0);
  const std::string mode = ModeText(entry.mode);
  if (mode.empty()) return;
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_MODE, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode.c_str()));
  SendDlgItemMessageA(m_hWnd, IDC_FLASH_MODE, CB_SETCURSEL, 0, 0);
  m_option1 = static_cast<int>(entry.option1);
  m_option2 = static_cast<int>(entry.option2);
  m_option3 = static_cast<int>(entry.option3);
  UpdateData(FALSE);
}

void CSelectFlashROM::OnSelectArea() {
  SaveFlashSettings(false);
  ShowAreaEntry(ComboText(IDC_FLASH_AREA));
}

void CSelectFlashROM::OnExternalFlashSettings() {
  {
    CExternalFlashSettingDialog dialog(host_, partners_, this);
    dialog.DoModal();
  }
  UpdateData(TRUE);
  const int option1 = m_option1, option2 = m_option2, option3 = m_option3;
  const std::string device = ComboText(IDC_FLASH_DEVICE), mode = ComboText(IDC_FLASH_MODE);
  FreeExternalFlashList();
  LoadExternalFlashList(host_, partners_);
  FillDevices();
  if (!device.empty()) {
    SelectExact(IDC_FLASH_DEVICE, device);
    OnSelectDevice();
    if (!mode.empty()) {
      SelectExact(IDC_FLASH_MODE, mode);
      OnSelectMode();
    }
  }
  if (!ComboText(IDC_FLASH_DEVICE).empty() && !ComboText(IDC_FLASH_MODE).empty()) {
    m_option1 = option1;
    UpdateData(FALSE);
    OnExternalOption1();
    m_option2 = option2;
    m_option3 = option3;
    UpdateData(FALSE);
  } else {
    m_option1 = 0;
    m_option2 = 0;
    UpdateData(FALSE);
    Enable({IDC_FLASH_OPTION1, IDC_FLASH_OPTION2, IDC_FLASH_OPTION3}, false);
  }
}

std::string AddToAreaList(const std::string& list, const std::string& area) {
  if (list.empty()) return area;
  // The entries compare whole: "A" is not in "AB".
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, area) == 0) return list;
    start = end + 1;
  }
  return list + "," + area;
}

BOOL CSelectFlashROM::OnSetActive() {
  if (!IsInitialised() || !IsActive()) return CConnectionPage::OnSetActive();
  const std::string kept = ComboText(IDC_FLASH_AREA);
  RefreshAreaList();
  if (kept.empty() && areas_.empty()) return CConnectionPage::OnSetActive();
  if (!areas_.empty()) {
    if (kept.empty()) SendDlgItemMessageA(m_hWnd, IDC_FLASH_AREA, CB_SETCURSEL, 0, 0);
    Enable({IDC_FLASH_USE_EXTERNAL}, IsConnected());
    if (!SelectExact(IDC_FLASH_AREA, kept)) {
      SendDlgItemMessageA(m_hWnd, IDC_FLASH_AREA, CB_SETCURSEL, 0, 0);
      selected_ = areas_.front().entry;
      ShowAreaEntry(areas_.front().text);
    }
    EnableExternalFlashFields(m_useExternal == 1, IsConnected());
  } else {
    m_useExternal = 0;
    UpdateData(FALSE);
    OnUseExternalFlash();
    Enable({IDC_FLASH_USE_EXTERNAL}, false);
  }
  return CConnectionPage::OnSetActive();
}

BOOL CSelectFlashROM::OnKillActive() {
  if (IsInitialised()) SaveFlashSettings(false);
  return CConnectionPage::OnKillActive();
}

bool CSelectFlashROM::ApplyPage() {
  SaveFlashSettings(true);
  return true;
}

void CSelectFlashROM::SaveFlashSettings(bool apply) {
  UpdateData(TRUE);
  // The wizard's new profile gets every value: a key left out would be read
  // with its reader's default, which need not be the page's.
  const bool every = apply && IsWizardPage();
  auto store = [&](const char* section, const char* key, int value) {
    if (!every && host_.GetProfileInt(Profile(), section, key, 0) == value) return;
    host_.WriteProfileInt(Profile(), section, key, value);
    host_.SetProfileModified(true);
  };
  if (apply) {
    store("Program", "LoadFlashWrite", m_write);
    store("Program", "LoadFlashCompare", m_compare);
    store("Program", "FlashEraseBeforeWrite", m_erase);
  }
  store(kExternal, "Use", m_useExternal);
  const MapList* record = nullptr;
  for (const MapList& r : areas_)
    if (r.entry == selected_) {
      record = &r;
      break;
    }
  if (!record) return;
  const std::string area = record->text;
  if (host_.GetProfileString(Profile(), kExternal, "LastActiveProfile", "") != area) {
    host_.WriteProfileString(Profile(), kExternal, "LastActiveProfile", area);
    host_.SetProfileModified(true);
  }
  FlashAreaEntry entry;
  entry.device = ComboText(IDC_FLASH_DEVICE);
  entry.mode = ModeFromText(ComboText(IDC_FLASH_MODE));
  entry.option1 = static_cast<ULONG>(m_option1);
  entry.option2 = static_cast<ULONG>(m_option2);
  entry.option3 = static_cast<ULONG>(m_option3);
  WriteAreaEntry(area, entry);
}

void CSelectFlashROM::WriteAreaEntry(const std::string& area, const FlashAreaEntry& entry) {
  if (area.empty()) return;
  const FlashAreaEntry stored = ParseAreaEntry(host_.GetProfileString(Profile(), kExternal, area, ""));
  if (stored.device != entry.device || stored.mode != entry.mode || stored.option1 != entry.option1 ||
      stored.option2 != entry.option2 || stored.option3 != entry.option3)
    host_.SetProfileModified(true);
  const std::string list = AddToAreaList(host_.GetProfileString(Profile(), kExternal, "List", ""), area);
  host_.WriteProfileString(Profile(), kExternal, "List", list);
  host_.WriteProfileString(Profile(), kExternal, area, FormatAreaEntry(entry));
}

BOOL CSelectFlashROM::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == CBN_SELENDOK) {
    switch (id) {
      case IDC_FLASH_AREA:
        OnSelectArea();
        return TRUE;
      case IDC_FLASH_DEVICE:
        OnSelectDevice();
        return TRUE;
      case IDC_FLASH_MODE:
        OnSelectMode();
        return TRUE;
      default:
        break;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_FLASH_WRITE:
        OnLoadFlashWrite();
        return TRUE;
      case IDC_FLASH_OPTION1:
        OnExternalOption1();
        return TRUE;
      case IDC_FLASH_USE_EXTERNAL:
        OnUseExternalFlash();
        return TRUE;
      case IDC_FLASH_SETTINGS:
        OnExternalFlashSettings();
        return TRUE;
      default:
        break;
    }
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

}  // namespace runctl::conn
