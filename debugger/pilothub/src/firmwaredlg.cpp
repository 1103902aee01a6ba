// The connection failure dialogs, and the firmware-definition file chosen
// and copied into the firmware folder.
#include "firmwaredlg.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "addin/addin.h"
#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "manager.h"
#include "mfc/ddx.h"
#include "mfc/globals.h"
#include "mfc/msgmap.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "shell/commdlg.h"
#include "textutil.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/msgbox.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace pilothub {

namespace {

constexpr UINT kMessageControl = 10344;
constexpr UINT kIconControl = 10345;
constexpr UINT kHelpCommand = 9;
constexpr const char* kHelpTopic = "html\\Guide_Trouble_ConnectionFail.htm";

// Every missing folder of a path (Windows form) is made.
void MakeFolders(const std::string& folder) {
  for (std::size_t at = folder.find('\\', 3);; at = folder.find('\\', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (!part.empty() && GetFileAttributesA(part.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryA(part.c_str(), nullptr);
    if (at == std::string::npos) break;
  }
}

bool SameBytes(const std::string& a, const std::string& b) {
  HANDLE fa = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE fb = CreateFileA(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  bool same = fa != INVALID_HANDLE_VALUE && fb != INVALID_HANDLE_VALUE;
  while (same) {
    char ba[4096], bb[4096];
    DWORD na = 0, nb = 0;
    if (!ReadFile(fa, ba, sizeof ba, &na, nullptr) || !ReadFile(fb, bb, sizeof bb, &nb, nullptr) || na != nb ||
        std::memcmp(ba, bb, na) != 0) {
      same = false;
      break;
    }
    if (na == 0) break;
  }
  if (fa != INVALID_HANDLE_VALUE) CloseHandle(fa);
  if (fb != INVALID_HANDLE_VALUE) CloseHandle(fb);
  return same;
}

}  // namespace

// --- CConnectErrDlg_Base ---

BEGIN_MESSAGE_MAP(CConnectErrDlg_Base, CDialog)
ON_COMMAND(kHelpCommand, OnHelp)
END_MESSAGE_MAP()

CConnectErrDlg_Base::CConnectErrDlg_Base(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), templateId_(templateId) {}
CConnectErrDlg_Base::~CConnectErrDlg_Base() = default;

void CConnectErrDlg_Base::BeginModalState() { EnableWindow(FALSE); }
void CConnectErrDlg_Base::EndModalState() { EnableWindow(TRUE); }

BOOL CConnectErrDlg_Base::Create(UINT templateId, CWnd* parent) { return CDialog::Create(templateId, parent); }

void CConnectErrDlg_Base::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kMessageControl, m_message);
}

BOOL CConnectErrDlg_Base::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(kIconControl, STM_SETICON,
                     static_cast<WPARAM>(static_cast<std::uint32_t>(LoadIconA(HINSTANCE{}, IDI_ERROR))), 0);
  return TRUE;
}

void CConnectErrDlg_Base::OnHelp() { zaddin::ShowCpuHelp(kHelpTopic); }

// --- CFirmDefErrDlg ---

CFirmDefErrDlg::CFirmDefErrDlg(CManager& manager, const CString& failure, BOOL forced, CWnd* parent)
    : CConnectErrDlg_Base(IDD, parent), manager_(manager), failure_(failure), forced_(forced) {}
CFirmDefErrDlg::~CFirmDefErrDlg() = default;

CString CFirmDefErrDlg::ComposeMessage() {
  SHORT type = 0, model = 0;
  manager_.GetTargetInfoWord0(&type);
  manager_.GetTargetInfoWord2(&model);
  int variant = 1;
  if (type == 3 && (model == 1 || model == 2) && !forced_)
    variant = 0;
  else if (std::string(static_cast<const char*>(failure_)).find("OnChipDebugEmulator.Quor") != std::string::npos)
    variant = 2;
  std::string text = ResourceText(17750);
  if (variant == 0) text += "\r\n" + ResourceText(17751);
  text += "\r\n" + ResourceText(17752);
  if (variant == 2) {
    LONG cpu = 0;
    zc::ComPtr<ITargetCommand> target;
    if (IUnknown* inner = manager_.CommandUnknown("TargetCommand");
        inner && SUCCEEDED(inner->QueryInterface(IID_ITargetCommand, reinterpret_cast<void**>(&target))) && target) {
      CComVariant value;
      BSTR name = zo::BstrFromAnsi("CPUID");
      target->GetTargetParameter(name, &value);
      SysFreeString(name);
      CComVariant number;
      if (SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4))) cpu = number.lVal;
    }
    std::string format = ResourceText(17622);
    // The format comes from the resource library: one number only.
    if (format.empty()) format = "%lx";
    char line[256];
    std::snprintf(line, sizeof line, format.c_str(), static_cast<unsigned long>(static_cast<ULONG>(cpu)));
    text += "\r\n";
    text += line;
  }
  text += "\r\n" + ResourceText(17753);
  return CString(text.c_str());
}

BOOL CFirmDefErrDlg::OnInitDialog() {
  m_message = ComposeMessage();
  return CConnectErrDlg_Base::OnInitDialog();
}

// --- the manager's part ---

namespace {
std::string& RememberedFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

HRESULT CManager::CopyFirmwareFile(const std::string& source) {
  BSTR folder = nullptr;
  GetFirmwareFolder(&folder);
  std::string target = zo::TakeText(folder);
  while (!target.empty() && target.back() == '\\') target.pop_back();
  MakeFolders(target);
  target += "\\" + zw::FileNameOf(source);
  if (CopyFileA(source.c_str(), target.c_str(), TRUE)) return S_OK;
  const DWORD error = GetLastError();
  // The same definition already there serves as well.
  if (SameBytes(source, target)) return S_OK;
  char* text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  MessageBoxA(zui::QuestionOwner(), text ? text : "", nullptr, MB_OK | MB_ICONERROR);
  if (text) LocalFree(text);
  return S_FALSE;
}

bool CManager::SelectFirmwareFile() {
  std::string& remembered = RememberedFolder();
  if (remembered.empty()) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    remembered = current;
  }
  SetCurrentDirectoryA(remembered.c_str());
  std::string filter = ResourceText(17498);
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter += '\0';
  const std::string title = ResourceText(17501);
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = "def";
  ofn.lpstrInitialDir = remembered.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
  const bool chosen = GetOpenFileNameA(&ofn) != FALSE;
  // A copy that failed leaves nothing new to retry with.
  const bool copied = chosen && CopyFirmwareFile(file) == S_OK;
  SetCurrentDirectoryA(remembered.c_str());
  return copied;
}

HRESULT CManager::ShowFirmwareErrorUnderLock(BSTR text, LONG flags) {
  const HINSTANCE previous = AfxGetResourceHandle();
  if (HINSTANCE resources = ResourceModule()) AfxSetResourceHandle(resources);
  CFirmDefErrDlg dialog(*this, CString(TextOf(text).c_str()), (flags & 1) ? TRUE : FALSE);
  const INT_PTR answer = dialog.DoModal();
  AfxSetResourceHandle(previous);
  if (IsNotConnected() == S_OK) Disconnect();
  return answer == IDOK && SelectFirmwareFile() ? S_OK : S_FALSE;
}

}  // namespace pilothub
