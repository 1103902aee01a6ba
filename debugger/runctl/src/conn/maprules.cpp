#include "conn/maprules.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "conn/pagebase.h"
#include "dbgfunc/targetkind.h"
#include "mfc/comboextent.h"
#include "mfc/ctrl.h"
#include "mfc/ddx.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "win/numtext.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr const char* kOptionTexts[] = {"--", "16", "32", "Shared"};

// Hexadecimal with an optional "0x", blanks around it; an empty text is 0.
std::optional<ULONG> ParseHexText(const std::string& text) {
  if (TrimBlanks(text).empty()) return 0;
  const auto value = zw::ReadNumber(text, zw::NumberNotation::kHex);
  return value ? std::optional<ULONG>(static_cast<ULONG>(*value)) : std::nullopt;
}

std::string EditText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

bool IsMemoryMapLocked(ConnHost& host) {
  if (host.MapLocked()) return true;
  return host.ConfigInt("MemoryMapModify", "Sensitive", 1) == 0;
}

bool CanModifyArea(ConnHost& host, const std::string& attribute, int* startOnly) {
  if (zw::EqualNoCase(attribute, "Reserved")) return false;
  if (!IsMemoryMapLocked(host)) return true;
  const LONG mode = host.ConfigInt("MemoryMapModify", attribute, 0);
  if (mode == 2) {
    if (startOnly) *startOnly = 1;
    return true;
  }
  if (startOnly) *startOnly = 0;
  return mode == 1;
}

bool IsStartOnlyArea(ConnHost& host, const std::string& attribute) {
  int startOnly = 0;
  return CanModifyArea(host, attribute, &startOnly) && startOnly != 0;
}

bool IsRangeInAreaLimits(ConnHost& host, const std::string& attribute, ULONG start, ULONG end) {
  const std::string limit = host.ConfigString("MemoryMapModify", attribute + "area", "");
  if (limit.empty()) return true;
  const size_t dash = limit.find('-');
  const auto low = dash == std::string::npos ? std::optional<ULONG>(0) : ParseHexText(limit.substr(0, dash));
  const auto high = ParseHexText(dash == std::string::npos ? limit : limit.substr(dash + 1));
  if (!low || !high) return false;
  return *low <= start && start <= *high && *low <= end && end <= *high;
}

bool QueryHaveExternalMemory(ConnHost& host) {
  LONG value = 0;
  const HRESULT hr = host.CallTargetFunction("HaveExternalMemory", value);
  if (FAILED(hr)) {
    ShowCommandFailure(host, hr);
    return false;
  }
  return (value & 1) != 0;
}

bool IsOptionColumnSupported(ConnHost& host) {
  return host.TargetInfoItem1() >= 0x1000 && host.TargetInfoWord0() == dbgfunc::kTargetSimulator;
}

// The mapping page's own test: word 0 of 1, the debug monitor's kind.
bool IsSimulatorConnection(ConnHost& host) { return host.TargetInfoWord0() == dbgfunc::kTargetDebugMonitor; }

bool HasEramAttribute(ConnHost& host) { return ContainsNoCase("eram", host.AttributeNames()); }

std::string AttributeFromSectionName(ConnHost& host, const std::string& section) {
  const bool external = QueryHaveExternalMemory(host);
  for (const char* rom : {"ROM", "INTTBL", "code", "VECTOR", "romdata"})
    if (zw::EqualNoCase(section, rom)) return external ? "erom" : "urom";
  if (zw::EqualNoCase(section, "Reserved")) return "Reserved";
  return external ? "eram" : "uram";
}

void FireMemoryMapChanged(ConnHost& host) { host.FireNotify(NOTIFY_MEMORY_MAP_CHANGED, 0, 0); }

LoadPendingBracket::LoadPendingBracket(ConnHost& host) : host_(host), saved_(host.LoadPending()) {
  host_.SetLoadPending(true);
}

LoadPendingBracket::~LoadPendingBracket() {
  host_.SetLoadPending(saved_);
  if (!saved_) FireMemoryMapChanged(host_);
}

std::string OptionText(const std::string& code) {
  const auto value = ParseCNumber(code);
  return value && *value < 4 ? kOptionTexts[*value] : std::string();
}

std::string OptionCode(const std::string& text) {
  for (int i = 0; i < 4; ++i)
    if (zw::EqualNoCase(text, kOptionTexts[i])) return std::to_string(i);
  return "0";
}

std::vector<std::string> GetAreaNames(ConnHost& host) {
  std::vector<std::string> names;
  for (ULONG area : host.MapAreas()) {
    const std::string name = host.MapAreaText(area, AreaText::Name);
    if (!ContainsNoCase(name, names)) names.push_back(name);
  }
  return names;
}

bool ContainsNoCase(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& entry : list)
    if (zw::EqualNoCase(entry, text)) return true;
  return false;
}

bool IsInvalidAreaName(const std::string& name) {
  if (name.empty()) return false;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return true;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80 || !(std::isalnum(u) || c == '$' || c == '.' || c == '_')) return true;
  }
  return false;
}

HRESULT MakeUniqueName(ConnHost& host, const std::string& name, std::string& unique) {
  if (IsInvalidAreaName(name)) return kInvalidAreaName;
  const std::vector<std::string> names = GetAreaNames(host);
  if (!ContainsNoCase(name, names)) {
    unique = name;
    return S_OK;
  }
  for (int n = 1; n <= 99; ++n) {
    const std::string candidate = name + std::to_string(n);
    if (!ContainsNoCase(candidate, names)) {
      unique = candidate;
      return S_OK;
    }
  }
  return kInvalidAreaName;
}

bool CompleteRange(ConnHost& host, AreaRange& range, int mode, const std::string& attribute) {
  range.completed = false;
  bool hasStart = !range.start.empty(), hasEnd = !range.end.empty(), hasSize = !range.size.empty();
  // A size of 0 is no size.
  if (const auto zero = hasSize ? ParseCNumber(range.size) : std::nullopt; zero && *zero == 0) hasSize = false;
  const int present = int(hasStart) + int(hasEnd) + int(hasSize);
  if (present < 2) {
    const std::string& only = hasStart ? range.start : hasEnd ? range.end : range.size;
    if (present == 0) return true;
    const auto value = ParseCNumber(only);
    if (!value) return false;
    // A lone size is only read; a lone address must lie in the target's space.
    return !hasStart && !hasEnd ? true : host.IsAddressInRange(*value, 1) != 1;
  }
  ULONG start = 0, end = 0, size = 0;
  if (hasStart) {
    const auto v = ParseCNumber(range.start);
    if (!v || host.IsAddressInRange(*v, 1) == 1) return false;
    start = *v;
  }
  if (hasEnd) {
    const auto v = ParseCNumber(range.end);
    if (!v || host.IsAddressInRange(*v, 1) == 1) return false;
    end = *v;
  }
  if (hasSize) {
    const auto v = ParseCNumber(range.size);
    if (!v || host.IsAddressInRange(0, *v) == 1) return false;
    size = *v;
  }
  if (hasStart && hasEnd && end < start) {
    if (mode == 2)
      hasStart = false;
    else
      hasEnd = false;
  }
  if (size == 0) hasSize = false;

  if (hasStart) {
    if ((!hasEnd || mode == 1) && host.IsAddressInRange(0, hasSize ? size : 0) == 1) return false;
    if (hasEnd) {
      if (host.IsAddressInRange(start, end - start + 1) == 1) return false;
    } else if (!hasSize) {
      return false;
    }
  } else {
    if (!hasEnd || !hasSize) return false;
    if (host.IsAddressInRange(end - size + 1, size) == 1) return false;
  }

  bool done = false;
  if (mode == 1) {
    if (hasSize && hasStart) {
      end = start + size - 1;
      done = true;
    } else if (hasSize && hasEnd) {
      start = end - size + 1;
      done = true;
    } else if (hasStart && hasEnd) {
      size = end - start + 1;
      done = true;
    }
  } else {
    if (hasStart && hasEnd) {
      size = end - start + 1;
      done = true;
    } else if (hasStart && hasSize) {
      end = start + size - 1;
      done = true;
    } else if (hasEnd && hasSize) {
      start = end - size + 1;
      done = true;
    }
  }
  if (!done) return false;
  if (end < start || host.IsAddressInRange(end, 1) == 1) return false;

  range.completed = true;
  range.startValue = start;
  range.endValue = end;
  range.sizeValue = size;
  range.start = host.FormatAddress(start);
  range.end = host.FormatAddress(end);
  if (size > host.MaxAddress()) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(size));
    range.size = text;
  } else {
    range.size = host.FormatAddress(size);
  }
  return IsRangeInAreaLimits(host, attribute, start, end);
}

// ---------------------------------------------------------------------------
// CMappingEntry

CMappingEntry::CMappingEntry(ConnHost& host, CWnd* parent) : CDialog(IDD_MAPPING_ENTRY, parent), host_(host) {}

CMappingEntry::CMappingEntry(ConnHost& host, const std::string& name, const std::string& start, const std::string& end,
                             const std::string& size, const std::string& attribute, const std::string& option,
                             LONG handle, CWnd* parent)
    : CDialog(IDD_MAPPING_ENTRY, parent),
      m_name(name),
      m_start(start.c_str()),
      m_end(end.c_str()),
      m_size(size.c_str()),
      m_attribute(attribute.c_str()),
      m_option(option.c_str()),
      m_handle(handle),
      host_(host) {}

void CMappingEntry::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ENTRY_START, m_start);
  DDX_Text(pDX, IDC_ENTRY_END, m_end);
  DDX_Text(pDX, IDC_ENTRY_SIZE, m_size);
  DDX_CBStringExact(pDX, IDC_ENTRY_ATTRIBUTE, m_attribute);
  DDX_CBStringExact(pDX, IDC_ENTRY_OPTION, m_option);
}

BOOL CMappingEntry::OnInitDialog() {
  CDialog::OnInitDialog();
  const std::vector<std::string> attributes = host_.AttributeNames();
  for (const std::string& a : attributes)
    SendDlgItemMessageA(m_hWnd, IDC_ENTRY_ATTRIBUTE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.c_str()));
  if (m_attribute.IsEmpty() && !attributes.empty()) m_attribute = attributes.front().c_str();
  zmfc::FitComboExtentToEntries(static_cast<CComboBox*>(GetDlgItem(IDC_ENTRY_ATTRIBUTE)));
  if (IsOptionColumnSupported(host_)) {
    for (const char* text : kOptionTexts)
      SendDlgItemMessageA(m_hWnd, IDC_ENTRY_OPTION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (m_option.IsEmpty()) m_option = kOptionTexts[0];
    zmfc::FitComboExtentToEntries(static_cast<CComboBox*>(GetDlgItem(IDC_ENTRY_OPTION)));
  } else if (HWND option = ::GetDlgItem(m_hWnd, IDC_ENTRY_OPTION)) {
    ::ShowWindow(option, SW_HIDE);
    if (HWND label = ::GetWindow(option, GW_HWNDPREV)) ::ShowWindow(label, SW_HIDE);
  }
  UpdateData(FALSE);
  if (CWnd* start = GetDlgItem(IDC_ENTRY_START)) start->SetFocus();
  Complete(0);
  if (IsMemoryMapLocked(host_)) EnableComboAndLabel(this, IDC_ENTRY_ATTRIBUTE, false);
  return FALSE;
}

bool CMappingEntry::Complete(int mode) {
  m_range.start = EditText(m_hWnd, IDC_ENTRY_START);
  m_range.end = EditText(m_hWnd, IDC_ENTRY_END);
  m_range.size = EditText(m_hWnd, IDC_ENTRY_SIZE);
  char attribute[128] = {};
  GetDlgItemTextA(m_hWnd, IDC_ENTRY_ATTRIBUTE, attribute, sizeof attribute);
  const bool ok = CompleteRange(host_, m_range, mode, attribute);
  if (m_range.completed) {
    SetDlgItemTextA(m_hWnd, IDC_ENTRY_START, m_range.start.c_str());
    SetDlgItemTextA(m_hWnd, IDC_ENTRY_END, m_range.end.c_str());
    SetDlgItemTextA(m_hWnd, IDC_ENTRY_SIZE, m_range.size.c_str());
  }
  return ok;
}

BOOL CMappingEntry::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const bool edit = id == IDC_ENTRY_START || id == IDC_ENTRY_END || id == IDC_ENTRY_SIZE;
  if (edit && code == EN_KILLFOCUS) {
    const HWND focus = ::GetFocus();
    const int focusId = focus ? ::GetDlgCtrlID(focus) : 0;
    if (focusId == IDOK || focusReturn_ == -1) {
      if (focusId == IDCANCEL && !(GetKeyState(VK_TAB) & 0x8000)) return TRUE;
      const int mode = id == IDC_ENTRY_END ? 2 : id == IDC_ENTRY_SIZE ? 1 : 0;
      if (!Complete(mode)) {
        focusReturn_ = id;
        ::PostMessageA(m_hWnd, WM_NEXTDLGCTL, static_cast<WPARAM>(::GetDlgItem(m_hWnd, id).v), TRUE);
      }
    } else {
      focusReturn_ = -1;
    }
    return TRUE;
  }
  if (edit && code == EN_SETFOCUS) {
    if (focusReturn_ == id) focusReturn_ = -1;
    SendDlgItemMessageA(m_hWnd, id, EM_SETSEL, 0, -1);
    SendDlgItemMessageA(m_hWnd, id, EM_SCROLLCARET, 0, 0);
    return TRUE;
  }
  if (AnswersHelpButton(wParam, host_, "html\\DBG_DLG_EntryMapping.htm")) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

void CMappingEntry::OnOK() {
  if (!UpdateData(TRUE)) return;
  const HWND focus = ::GetFocus();
  const int focusId = focus ? ::GetDlgCtrlID(focus) : 0;
  const int mode = focusId == IDC_ENTRY_SIZE ? 1 : focusId == IDC_ENTRY_END ? 2 : 0;
  if (!Complete(mode) || !m_range.completed) {
    MessageBoxA(m_hWnd, ResourceText(IDS_BAD_RANGE).c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
    return;
  }
  UpdateData(TRUE);
  if (m_listOnly) {
    EndDialog(IDOK);
    return;
  }
  const std::string attribute = m_attribute.str();
  const std::string option = OptionCode(m_option.str());
  HRESULT hr;
  if (m_handle == -1) {
    std::string name;
    if (FAILED(MakeUniqueName(host_, UpperCase(attribute), name))) name.clear();
    hr = host_.AddMapArea(name, m_range.start, m_range.size, attribute, option);
  } else {
    const ULONG handle = static_cast<ULONG>(m_handle);
    hr = host_.ModifyMapArea(handle, host_.MapAreaText(handle, AreaText::Name), m_range.start, m_range.size, attribute,
                             option);
  }
  if (FAILED(hr)) {
    ShowCommandFailure(host_, hr);
    return;
  }
  EndDialog(IDOK);
}

}  // namespace runctl::conn
