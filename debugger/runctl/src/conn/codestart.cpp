#include "conn/codestart.h"

#include <cstdio>

#include "conn/pagebase.h"
#include "conn/pagehelp.h"
#include "ui/msgbox.h"
#include "win/registry.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr UINT IDD_CODE_START = 9271;
constexpr UINT IDD_LCF_NOTICE = 9297;
constexpr int IDC_CODE_START_COMBO = 10607;
constexpr int IDC_DONT_ASK = 10399;
constexpr int IDC_NOTICE_ICON = 10397;
constexpr int IDC_NOTICE_TEXT = 39585;
constexpr UINT IDS_CODE_START_CAPTION = 17705;
constexpr UINT IDS_CODE_START_RANGE = 17706;
constexpr UINT IDS_CODE_TOP_NOTICE = 17769;

bool g_codeStartAnswered = false;
bool g_noticeAnswered = false;

bool InCodeStartRange(ULONG value) { return value >= kCodeStartLowest && value <= kCodeStartHighest; }

}  // namespace

void ResetCodeStartPrompts() {
  g_codeStartAnswered = false;
  g_noticeAnswered = false;
}
bool CodeStartPromptAnswered() { return g_codeStartAnswered; }
bool CodeStartNoticeAnswered() { return g_noticeAnswered; }

// ---------------------------------------------------------------------------
// CodeStartHistory

void CodeStartHistory::Load() { maximum = LoadRegistryList(kCodeStartHistoryKey, "MaxHistory", "History", entries); }

void CodeStartHistory::Save() const {
  SaveRegistryList(kCodeStartHistoryKey, "MaxHistory", "History", entries, maximum);
}

void CodeStartHistory::Add(const std::string& text) {
  if (text.empty()) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (zw::EqualNoCase(entries[i], text)) {
      const std::string entry = entries[i];
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      entries.insert(entries.begin(), entry);
      return;
    }
  }
  if (static_cast<LONG>(entries.size()) >= maximum && !entries.empty()) entries.pop_back();
  entries.insert(entries.begin(), text);
}

std::string AbbreviatePath(const std::string& path, size_t width) {
  if (path.size() <= width) return path;
  const size_t slash = path.find_last_of('\\');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.size() > width || slash == std::string::npos) return file;
  // The beginning up to the end of the first folder (\\server\share for
  // network paths).
  size_t rootEnd;
  if (path.rfind("\\\\", 0) == 0) {
    rootEnd = path.find('\\', 2);
    rootEnd = rootEnd == std::string::npos ? std::string::npos : path.find('\\', rootEnd + 1);
  } else {
    rootEnd = path.find('\\');
    rootEnd = rootEnd == std::string::npos ? std::string::npos : path.find('\\', rootEnd + 1);
  }
  if (rootEnd == std::string::npos || rootEnd >= slash) return file;
  const std::string begin = path.substr(0, rootEnd) + "\\...";
  for (size_t at = path.find('\\', rootEnd + 1); at != std::string::npos && at <= slash; at = path.find('\\', at + 1)) {
    const std::string candidate = begin + path.substr(at);
    if (candidate.size() <= width) return candidate;
  }
  return file;
}

// ---------------------------------------------------------------------------
// CodeAreaStartCheck

bool CodeAreaStartCheck::FindCodeAndDataAreas(ULONG& code, ULONG& data) {
  bool hasCode = false, hasData = false;
  for (ULONG area : host_.MapAreas()) {
    if (!host_.MapAreaEnabled(area)) continue;
    const std::string attribute = host_.MapAreaText(area, AreaText::Attribute);
    if (zw::EqualNoCase(attribute, "ifromc") || zw::EqualNoCase(attribute, "iromc")) {
      code = area;
      hasCode = true;
    } else if (zw::EqualNoCase(attribute, "ifromd") || zw::EqualNoCase(attribute, "iromd")) {
      data = area;
      hasData = true;
    }
  }
  return hasCode && hasData;
}

HRESULT CodeAreaStartCheck::SetAreaRange(ULONG area, ULONG start, ULONG size) {
  const std::string startText = start == 0 ? host_.MapAreaText(area, AreaText::Start) : host_.FormatAddress(start);
  return host_.ModifyMapArea(area, host_.MapAreaText(area, AreaText::Name), startText, host_.FormatAddress(size),
                             host_.MapAreaText(area, AreaText::Attribute), host_.MapAreaText(area, AreaText::Options));
}

int CodeAreaStartCheck::Run(bool force) {
  if (g_codeStartAnswered) return 1;
  if (host_.ConfigInt("MemoryMapModify", "iromc", 0) != 2 && host_.ConfigInt("MemoryMapModify", "ifromc", 0) != 2)
    return 1;
  ULONG code = 0, data = 0;
  if (!FindCodeAndDataAreas(code, data)) return 1;
  // The map's texts are in C notation.
  const ULONG current = ParseCNumber(host_.MapAreaText(code, AreaText::Start)).value_or(0);

  ULONG start = current;
  bool fromFile = false;
  if (!force) {
    std::string path;
    LONG top = 0;
    // A value outside the accepted starts would wrap the size: it counts
    // as none.
    if (host_.LinkCommandFile(path) == S_OK && host_.LinkCommandSymbol(path, "__code_top", top) == S_OK &&
        InCodeStartRange(static_cast<ULONG>(top))) {
      start = static_cast<ULONG>(top);
      fromFile = true;
      if (!g_noticeAnswered) {
        CLcfImportConfirmDialog notice(parent_);
        notice.m_path = path;
        notice.DoModal();
      }
    }
  }
  if (!fromFile) {
    CDialogKavelC1CodeStartAddress dialog(host_, parent_);
    dialog.m_value = current;
    start = dialog.DoModal() == IDOK ? dialog.m_value : current;
  }
  const HRESULT hr = SetAreaRange(code, start, kCodeAreaEnd - start + 1);
  if (FAILED(hr)) {
    ShowCommandFailure(host_, hr);
    return 1;
  }
  if (start != current) host_.SetProfileModified(true);
  return 1;
}

// ---------------------------------------------------------------------------
// CDialogKavelC1CodeStartAddress

CDialogKavelC1CodeStartAddress::CDialogKavelC1CodeStartAddress(ConnHost& host, CWnd* parent)
    : CDialog(IDD_CODE_START, parent), host_(host) {
  history_.Load();
}

CDialogKavelC1CodeStartAddress::~CDialogKavelC1CodeStartAddress() { history_.Save(); }

BOOL CDialogKavelC1CodeStartAddress::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const std::string& entry : history_.entries)
    if (!entry.empty())
      SendDlgItemMessageA(m_hWnd, IDC_CODE_START_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  SetDlgItemTextA(m_hWnd, IDC_CODE_START_COMBO, host_.FormatAddress(m_value).c_str());
  ::CheckDlgButton(m_hWnd, IDC_DONT_ASK, g_codeStartAnswered ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

void CDialogKavelC1CodeStartAddress::OnOK() {
  char text[260] = {};
  GetDlgItemTextA(m_hWnd, IDC_CODE_START_COMBO, text, sizeof text);
  const auto value = ParseCNumber(text);
  if (!value || !InCodeStartRange(*value)) {
    char message[512] = {};
    std::snprintf(message, sizeof message, ResourceText(IDS_CODE_START_RANGE).c_str(),
                  static_cast<unsigned>(kCodeStartLowest), static_cast<unsigned>(kCodeStartHighest));
    MessageBoxA(m_hWnd, message, ResourceText(IDS_CODE_START_CAPTION).c_str(), MB_OK | MB_ICONWARNING);
    return;
  }
  history_.Add(text);
  m_value = *value;
  g_codeStartAnswered = ::IsDlgButtonChecked(m_hWnd, IDC_DONT_ASK) == BST_CHECKED;
  EndDialog(IDOK);
}

BOOL CDialogKavelC1CodeStartAddress::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (AnswersHelpButton(wParam, host_, "html\\DBG_DLG_StrAddress_Codearea.htm")) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// CLcfImportConfirmDialog

CLcfImportConfirmDialog::CLcfImportConfirmDialog(CWnd* parent) : CDialog(IDD_LCF_NOTICE, parent) {}

BOOL CLcfImportConfirmDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessageA(m_hWnd, IDC_NOTICE_ICON, STM_SETICON,
                      static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_INFORMATION).v), 0);
  const std::string text = ResourceText(IDS_CODE_TOP_NOTICE) + "\r\n(" + AbbreviatePath(m_path, 40) + ")";
  SetDlgItemTextA(m_hWnd, IDC_NOTICE_TEXT, text.c_str());
  if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) ::DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
  ::CheckDlgButton(m_hWnd, IDC_DONT_ASK, g_noticeAnswered ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CLcfImportConfirmDialog::OnOK() {
  g_noticeAnswered = ::IsDlgButtonChecked(m_hWnd, IDC_DONT_ASK) == BST_CHECKED;
  CDialog::OnOK();
}

}  // namespace runctl::conn
