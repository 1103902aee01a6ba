#include "targetpages.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "conn/liveobjects.h"
#include "kitbag/program.h"
#include "mfc/commdlg.h"
#include "mfc/ddx.h"
#include "mfc/globals.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "res/res.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/module.h"
#include "win/text.h"

namespace pilotwizard {

using runctl::conn::CSelectConnection;
using runctl::conn::ResourceText;

namespace {

CSelectConnection* FirstPage(CPropertyPage& page) {
  CPropertySheet* sheet = page.GetSheet();
  return sheet ? dynamic_cast<CSelectConnection*>(sheet->GetPage(0)) : nullptr;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ComboSelection(HWND dialog, int id) {
  const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (index < 0) return std::string();
  char text[512] = {};
  SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// "Simulator.dll" by name, else from the installation's System\Lib (the
// wizard's own folder is the template folder).
HMODULE LoadSimulator() {
  if (HMODULE module = LoadLibraryA("Simulator.dll")) return module;
  std::string program = KbgGetProgramPath();
  size_t cut = program.find_last_of('\\');
  if (cut == std::string::npos) return HMODULE();
  program.resize(cut);
  cut = program.find_last_of('\\');
  if (cut == std::string::npos) return HMODULE();
  return LoadLibraryA((program.substr(0, cut + 1) + "System\\Lib\\Simulator.dll").c_str());
}

}  // namespace

int FamilyNumber(const std::string& family) {
  static const char* const kFamilies[] = {"Vorn", "Quor", "QuorA", "Kavel/C", "Kavel/C1"};
  for (int i = 0; i < 5; ++i)
    if (zw::EqualNoCase(family, kFamilies[i])) return i;
  return 1;
}

std::vector<std::string> SimulatorProcessors(int family) {
  std::vector<std::string> names;
  HMODULE module = LoadSimulator();
  if (!module) return names;
  using GetCpuListFn = int (*)(int, char**);
  if (auto list = reinterpret_cast<GetCpuListFn>(GetProcAddress(module, "GetCpuList"))) {
    char* buffer = nullptr;
    if (list(family, &buffer) == 0 && buffer) {
      for (const char* p = buffer; *p; p += std::char_traits<char>::length(p) + 1) names.emplace_back(p);
    }
    delete[] buffer;
  }
  FreeLibrary(module);
  return names;
}

bool RomCheckPasses(LONG projectValue, LONG definitionValue) {
  const auto project = static_cast<std::int16_t>(projectValue);
  const auto definition = static_cast<std::int16_t>(definitionValue);
  return project == 64 || definition == 124 || definition >= project;
}

// ---- which USB pod

CSelectTargetUniqname::CSelectTargetUniqname(ConnHost& host, runctl::conn::WizardCalls& wizard)
    : CConnectionPage(host, "", 9283, "html\\DBG_WIZ_ConnectionTargetSelect.htm") {
  SetWizard(&wizard);
}

void CSelectTargetUniqname::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_CBStringExact(pDX, IDC_UNIQNAME_LIST, m_name);
}

void CSelectTargetUniqname::UpdateButtons() {
  SetWizardButtons(SendDlgItemMessageA(m_hWnd, IDC_UNIQNAME_LIST, CB_GETCURSEL, 0, 0) >= 0 ? PSWIZB_NEXT : 0);
}

bool CSelectTargetUniqname::WizardActivate() {
  CSelectConnection* first = FirstPage(*this);
  std::vector<std::string> pods;
  if (!first || FAILED(first->UsbPodNames(pods)) || pods.empty()) return false;
  if (pods.size() == 1) {
    if (!wizard_->TargetConnected()) host_.WriteProfileString("", "Connection", "UsbUniqName", pods.front());
    return false;
  }
  if (!first->IsTopdown() && wizard_->TargetConnected()) {
    wizard_->Disconnect();
    return true;
  }
  if (SendDlgItemMessageA(m_hWnd, IDC_UNIQNAME_LIST, CB_GETCOUNT, 0, 0) <= 0)
    for (const std::string& pod : pods)
      SendDlgItemMessageA(m_hWnd, IDC_UNIQNAME_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pod.c_str()));
  UpdateButtons();
  return true;
}

LRESULT CSelectTargetUniqname::WizardNext() {
  if (!UpdateData(TRUE) || m_name.IsEmpty()) return -1;
  host_.WriteProfileString("", "Connection", "UsbUniqName", m_name.str());
  CSelectConnection* first = FirstPage(*this);
  if (first && first->IsTopdown()) return 0;
  return first && first->ConnectTarget() ? 0 : -1;
}

BOOL CSelectTargetUniqname::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_UNIQNAME_LIST && HIWORD(wParam) == CBN_SELENDOK) {
    UpdateButtons();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

// ---- the debug unit's security code

CSelectTargetSerialNumber::CSelectTargetSerialNumber(ConnHost& host, runctl::conn::WizardCalls& wizard,
                                                     IDispatch* manager)
    : CConnectionPage(host, "", 9301, "html\\DBG_WIZ_ConnectionTargetSelect.htm"), manager_(manager) {
  SetWizard(&wizard);
}

void CSelectTargetSerialNumber::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SERIALNUMBER_TEXT, m_code);
}

void CSelectTargetSerialNumber::UpdateButtons() {
  char text[256] = {};
  GetDlgItemTextA(m_hWnd, IDC_SERIALNUMBER_TEXT, text, sizeof text);
  SetWizardButtons(text[0] ? PSWIZB_NEXT : 0);
}

bool CSelectTargetSerialNumber::WizardActivate() {
  if (!manager_ || FAILED(static_cast<pilothub::IManager*>(manager_)->CheckSecurityCode())) return false;
  UpdateButtons();
  return true;
}

LRESULT CSelectTargetSerialNumber::WizardNext() {
  if (!UpdateData(TRUE)) return -1;
  CComBSTR code(m_code.str());
  if (SUCCEEDED(static_cast<pilothub::IManager*>(manager_)->WriteSecurityCode(code.m_str))) {
    host_.WriteProfileString("", "Connection", "SerialNumber", m_code.str());
    return 0;
  }
  wizard_->Notify(kNotifySecurityCodeError, "");
  return -1;
}

void CSelectTargetSerialNumber::WizardCancel() { wizard_->Disconnect(); }

BOOL CSelectTargetSerialNumber::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SERIALNUMBER_TEXT && HIWORD(wParam) == EN_CHANGE) {
    UpdateButtons();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

// ---- the processor

CSelectTargetMask::CSelectTargetMask(ConnHost& host, runctl::conn::WizardCalls& wizard)
    : CConnectionPage(host, "", 9247, "html\\DBG_WIZ_ConnectionTargetSet.htm") {
  SetWizard(&wizard);
}

void CSelectTargetMask::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_CBStringExact(pDX, IDC_MASK_PROCESSOR, m_processor);
  DDX_CBIndex(pDX, IDC_MASK_ENDIAN, m_endian);
}

bool CSelectTargetMask::EndianShown() {
  const HWND box = ::GetDlgItem(m_hWnd, IDC_MASK_ENDIAN);
  return box && ::IsWindowVisible(box);
}

void CSelectTargetMask::UpdateButtons() {
  bool next = !ComboSelection(m_hWnd, IDC_MASK_PROCESSOR).empty();
  if (EndianShown() && SendDlgItemMessageA(m_hWnd, IDC_MASK_ENDIAN, CB_GETCURSEL, 0, 0) < 0) next = false;
  CSelectConnection* first = FirstPage(*this);
  std::vector<std::string> pods;
  const bool back = first && SUCCEEDED(first->UsbPodNames(pods)) && pods.size() >= 2;
  SetWizardButtons((next ? PSWIZB_NEXT : 0) | (back ? PSWIZB_BACK : 0));
}

void CSelectTargetMask::ShowDescription() {
  const std::string name = ComboSelection(m_hWnd, IDC_MASK_PROCESSOR);
  std::string text;
  if (!name.empty()) {
    wizard_->SetProcessorName(name);
    text = wizard_->ProcessorComment();
  }
  if (others_) {
    if (!text.empty()) text += "\r\n";
    text += ResourceText(IDS_OTHERS);
  }
  SetDlgItemTextA(m_hWnd, IDC_MASK_DESCRIPTION, text.c_str());
  UpdateButtons();
}

bool CSelectTargetMask::WizardActivate() {
  CSelectConnection* first = FirstPage(*this);
  if (!first) return false;
  const bool security = first->IsSecurityConnection(), topdown = first->IsTopdown(), local = first->Kind() == 2;
  if ((security || topdown || local) && wizard_->TargetConnected()) {
    wizard_->Disconnect();
    UpdateButtons();
    return true;
  }
  others_ = false;
  SendDlgItemMessageA(m_hWnd, IDC_MASK_PROCESSOR, CB_RESETCONTENT, 0, 0);
  processors_.clear();
  bool emptyFirst = false;
  std::string current;
  if (security) {
    CComVariant none, result;
    if (SUCCEEDED(wizard_->CallTargetFunction("GetBrixSecurityProcessorArray", none, &result)) &&
        (result.vt & VT_ARRAY) && result.parray) {
      LONG low = 0, high = -1;
      SafeArrayGetLBound(result.parray, 1, &low);
      SafeArrayGetUBound(result.parray, 1, &high);
      for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(result.parray, &i, &text))) processors_.push_back(zo::TakeText(text));
      }
    }
  } else if (topdown) {
    first->TopdownProcessors(processors_);
  } else if (local) {
    processors_ = SimulatorProcessors(FamilyNumber(wizard_->ProjectFamilyName()));
  } else {
    if (host_.ProjectCpu().find("Kavel") != std::string::npos) emptyFirst = true;
    processors_ = wizard_->ProcessorArray();
    current = wizard_->ProcessorNameText();
    if (processors_.empty()) return false;
  }
  if (emptyFirst) SendDlgItemMessageA(m_hWnd, IDC_MASK_PROCESSOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  int selected = -1;
  for (size_t i = 0; i < processors_.size(); ++i) {
    if (zw::EqualNoCase(processors_[i], "OTHERS")) others_ = true;
    SendDlgItemMessageA(m_hWnd, IDC_MASK_PROCESSOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(processors_[i].c_str()));
    if (!current.empty() && zw::EqualNoCase(processors_[i], current))
      selected = static_cast<int>(i) + (emptyFirst ? 1 : 0);
  }
  if (selected < 0 && !emptyFirst && processors_.size() == 1) selected = 0;
  if (selected >= 0) SendDlgItemMessageA(m_hWnd, IDC_MASK_PROCESSOR, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  if (!security) ShowDescription();
  if (SendDlgItemMessageA(m_hWnd, IDC_MASK_ENDIAN, CB_GETCOUNT, 0, 0) <= 0)
    for (const char* entry : {"Big endian", "Little endian"})
      SendDlgItemMessageA(m_hWnd, IDC_MASK_ENDIAN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  const bool order = first->OffersByteOrder();
  if (const HWND box = ::GetDlgItem(m_hWnd, IDC_MASK_ENDIAN)) {
    ::ShowWindow(box, order ? SW_SHOW : SW_HIDE);
    if (const HWND label = ::GetWindow(box, GW_HWNDPREV)) ::ShowWindow(label, order ? SW_SHOW : SW_HIDE);
    if (order) {
      m_endian = host_.ProjectEndianType() == 2 ? 0 : 1;
      SendDlgItemMessageA(m_hWnd, IDC_MASK_ENDIAN, CB_SETCURSEL, static_cast<WPARAM>(m_endian), 0);
    }
  }
  UpdateButtons();
  return true;
}

LRESULT CSelectTargetMask::WizardNext() {
  if (!UpdateData(TRUE) || m_processor.IsEmpty()) return -1;
  CSelectConnection* first = FirstPage(*this);
  if (!first) return -1;
  const std::string name = m_processor.str();
  if (first->IsSecurityConnection()) {
    char text[300];
    std::snprintf(text, sizeof text, "processorname=%s;endian=%d", name.c_str(), m_endian);
    host_.WriteProfileInt("", "Connection", "Endian", m_endian);
    first->SetMaskConnectParameter(text);
    if (!first->ConnectTarget()) return -1;
    wizard_->SetProcessorName(name);
    return 0;
  }
  wizard_->SetProcessorName(name);
  if (first->IsTopdown() || first->Kind() == 2) {
    host_.WriteProfileString("", "Target", "Processor", name);
    if (EndianShown()) host_.WriteProfileInt("", "Connection", "Endian", m_endian);
    if (!first->ConnectTarget()) return -1;
    wizard_->SetProcessorName(name);
  }
  SHORT kind = 0;
  LONG definition = 0, project = 0;
  if (SUCCEEDED(wizard_->ProgramDefineRomInfo(name, kind, definition)) && (kind == 1 || kind == 2) &&
      wizard_->ProjectCheckValue(project) && !RomCheckPasses(project, definition)) {
    MessageBoxA(m_hWnd, ResourceText(IDS_ROM_CHECK_FAILED).c_str(), ResourceText(IDS_CAPTION).c_str(),
                MB_OK | MB_ICONSTOP);
    return -1;
  }
  return 0;
}

LRESULT CSelectTargetMask::WizardBack() {
  if (wizard_->TargetConnected()) wizard_->Disconnect();
  return 0;
}

void CSelectTargetMask::WizardCancel() {
  if (wizard_->TargetConnected()) wizard_->Disconnect();
}

BOOL CSelectTargetMask::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_MASK_PROCESSOR && code == CBN_SELENDOK) {
    CSelectConnection* first = FirstPage(*this);
    if (first && first->IsSecurityConnection())
      UpdateButtons();
    else
      ShowDescription();
    return TRUE;
  }
  if (id == IDC_MASK_ENDIAN && code == CBN_SELENDOK) {
    UpdateButtons();
    return TRUE;
  }
  if (id == IDC_MASK_FIND && code == BN_CLICKED) {
    CProcessorFind find(processors_, &host_, this);
    if (find.DoModal() == IDOK && !find.m_chosen.empty()) {
      const LRESULT at = SendDlgItemMessageA(m_hWnd, IDC_MASK_PROCESSOR, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(find.m_chosen.c_str()));
      if (at >= 0) SendDlgItemMessageA(m_hWnd, IDC_MASK_PROCESSOR, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      UpdateButtons();
    }
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

// ---- the processor search

CProcessorFind::CProcessorFind(const std::vector<std::string>& names, ConnHost* host, CWnd* parent)
    : CDialog(9282, parent), names_(names), host_(host) {}

LRESULT CProcessorFind::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (host_ && runctl::conn::AnswersHelp(message, *host_, "html\\DBG_DLG_ConnectionFindProcessor.htm")) return TRUE;
  return CDialog::WindowProc(message, wParam, lParam);
}

std::vector<std::string> CProcessorFind::Matching(const std::vector<std::string>& names, const std::string& text) {
  std::vector<std::string> found;
  const std::string wanted = Lower(text);
  for (const std::string& name : names)
    if (Lower(name).find(wanted) != std::string::npos) found.push_back(name);
  return found;
}

BOOL CProcessorFind::OnInitDialog() {
  CDialog::OnInitDialog();
  Refill();
  return TRUE;
}

void CProcessorFind::Refill() {
  char text[256] = {};
  GetDlgItemTextA(m_hWnd, IDC_FIND_TEXT, text, sizeof text);
  SendDlgItemMessageA(m_hWnd, IDC_FIND_LIST, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : Matching(names_, text))
    SendDlgItemMessageA(m_hWnd, IDC_FIND_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

BOOL CProcessorFind::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_FIND_TEXT && HIWORD(wParam) == EN_CHANGE) {
    Refill();
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_FIND_LIST && HIWORD(wParam) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CProcessorFind::OnOK() {
  const LRESULT index = SendDlgItemMessageA(m_hWnd, IDC_FIND_LIST, LB_GETCURSEL, 0, 0);
  if (index >= 0) {
    char text[256] = {};
    SendDlgItemMessageA(m_hWnd, IDC_FIND_LIST, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    m_chosen = text;
  }
  CDialog::OnOK();
}

// ---- firmware and FPGA data

CSelectPodImage::CSelectPodImage(ConnHost& host, runctl::conn::WizardCalls& wizard, bool firmware)
    : CConnectionPage(host, "", firmware ? 9112 : 9221,
                      firmware ? "html\\DBG_WIZ_ConnectionFirmware.htm" : "html\\DBG_WIZ_ConnectionFpga.htm"),
      firmware_(firmware) {
  SetWizard(&wizard);
}

SHORT CSelectPodImage::Status() {
  if (firmware_ && runctl::conn::FirmwareUpdated()) return 0;
  SHORT status = 0;
  if (FAILED(wizard_->PodImageStatus(firmware_, status))) status = 0;
  return status;
}

CSelectPodImage::~CSelectPodImage() {
  if (picture_) DeleteObject(picture_);
}

bool CSelectPodImage::WizardActivate() {
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  const SHORT status = Status();
  if (!ShowStatus(status)) return false;
  if (!picture_) MakePicture((static_cast<USHORT>(status) & 0x8000) != 0);
  ::PostMessageA(m_hWnd, kFocusMessage, 0, 0);
  return true;
}

void CSelectPodImage::MakePicture(bool mustUpdate) {
  CWnd* control = GetDlgItem(IDC_FW_PICTURE);
  HBITMAP source = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(mustUpdate ? 8204 : 8203));
  if (!control || !source) {
    if (source) DeleteObject(source);
    return;
  }
  RECT area{};
  ::GetClientRect(control->GetSafeHwnd(), &area);
  BITMAP size{};
  GetObjectA(source, sizeof size, &size);
  HDC screen = ::GetDC(m_hWnd);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  picture_ = CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, picture_);
  StretchBlt(to, 0, 0, area.right, area.bottom, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ::ReleaseDC(m_hWnd, screen);
  DeleteObject(source);
  control->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(picture_.v));
}

LRESULT CSelectPodImage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFocusMessage) {
    CWnd* update = GetDlgItem(IDC_FW_UPDATE);
    CWnd* target = update && update->IsWindowEnabled() ? update : GetDlgItem(IDC_FW_CHOOSE);
    if (target) target->SetFocus();
    return 0;
  }
  return CConnectionPage::WindowProc(message, wParam, lParam);
}

bool CSelectPodImage::ShowStatus(SHORT status) {
  const auto text = [&](bool version, LONG side) { return wizard_->PodImageText(firmware_, version, side); };
  const std::string fileName = text(false, 1), fileVersion = text(true, 1), podName = text(false, 0),
                    podVersion = text(true, 0);
  // A side without a name shows the unknown text for its name and its
  // version; a named file without a version shows the missing-version text.
  const std::string unknown = ResourceText(11052);
  const std::string fileNameShown = fileName.empty() ? unknown : fileName;
  const std::string fileVersionShown = fileName.empty()      ? unknown
                                       : fileVersion.empty() ? ResourceText(11051)
                                                             : fileVersion;
  const std::string podNameShown = podName.empty() ? unknown : podName;
  const std::string podVersionShown = podName.empty() ? unknown : podVersion;
  const auto showTexts = [&] {
    SetDlgItemTextA(m_hWnd, IDC_FW_FILENAME, fileNameShown.c_str());
    SetDlgItemTextA(m_hWnd, IDC_FW_FILEVERSION, fileVersionShown.c_str());
    SetDlgItemTextA(m_hWnd, IDC_FW_PODNAME, podNameShown.c_str());
    SetDlgItemTextA(m_hWnd, IDC_FW_PODVERSION, podVersionShown.c_str());
    if (CWnd* update = GetDlgItem(IDC_FW_UPDATE)) update->EnableWindow(!fileVersion.empty());
  };
  const auto value = static_cast<USHORT>(status);
  if (value & 0x8000) {
    SetDlgItemTextA(
        m_hWnd, IDC_FW_MESSAGE,
        firmware_ ? ResourceText(11119).c_str() : (ResourceText(17493) + "\r\n" + ResourceText(17494)).c_str());
    if (firmware_) SetDlgItemTextA(m_hWnd, IDC_FW_TITLE, ResourceText(17492).c_str());
    showTexts();
    // The names as shown: two unknown names are not the same pod image.
    const bool sameKnown = status == -2 && podNameShown == fileNameShown && podNameShown != unknown;
    if (!sameKnown) SetWizardButtons(PSWIZB_BACK);
    return true;
  }
  if (status <= 0) {
    if (!firmware_) return false;
    CWaitCursor wait;
    const HRESULT hr = wizard_->InitializeTarget();
    if (SUCCEEDED(hr)) return false;
    SetDlgItemTextA(m_hWnd, IDC_FW_MESSAGE, ResourceText(11121).c_str());
    showTexts();
    if (CWnd* update = GetDlgItem(IDC_FW_UPDATE)) update->EnableWindow(FALSE);
    SetWizardButtons(PSWIZB_BACK);
    ShowFailure(hr);
    return true;
  }
  SetDlgItemTextA(m_hWnd, IDC_FW_MESSAGE, ResourceText(firmware_ ? 11120 : 17495).c_str());
  showTexts();
  return true;
}

std::string& LastImageFolder(bool firmware) {
  static std::string folders[2];
  return folders[firmware ? 1 : 0];
}

void CSelectPodImage::ShowFailure(HRESULT hr) {
  const ULONG value = static_cast<ULONG>(hr);
  if ((value & 0x80000000u) && ((value >> 16) & 0x7F) == 4 && ((value >> 8) & 0xFF) > 1)
    host_.ShowErrorMessage(static_cast<LONG>((value & 0xFFFFu) | 0xE1040000u), "");
  else
    wizard_->ShowSystemError(hr);
}

bool CSelectPodImage::CopyIntoFirmwareFolder(const std::string& path) {
  std::string folder = host_.FirmwareFolder();
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // Each missing folder on the way is made.
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
    CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  const size_t slash = path.find_last_of("\\/");
  const std::string target = folder + "\\" + (slash == std::string::npos ? path : path.substr(slash + 1));
  if (CopyFileA(path.c_str(), target.c_str(), FALSE)) return true;
  wizard_->ShowSystemError(HRESULT_FROM_WIN32(GetLastError()));
  return false;
}

void CSelectPodImage::OnChooseFile() {
  const std::string filter = ResourceText(firmware_ ? 17499 : 17500);
  const std::string title = ResourceText(firmware_ ? 17502 : 17503);
  char name[MAX_PATH] = {};
  GetDlgItemTextA(m_hWnd, IDC_FW_FILENAME, name, sizeof name);
  CFileDialog dialog(TRUE, firmware_ ? "m25" : "dat", name[0] ? name : nullptr,
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(), this);
  // The dialog starts in the folder chosen last; the process's current
  // folder is left as it is.
  std::string& last = LastImageFolder(firmware_);
  if (!last.empty()) dialog.m_ofn.lpstrInitialDir = last.c_str();
  if (!title.empty()) dialog.m_ofn.lpstrTitle = title.c_str();
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName().str();
  const size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) last = path.substr(0, slash);
  if (!CopyIntoFirmwareFolder(path)) return;
  const std::string version = wizard_->PodImageText(firmware_, true, 1);
  if (version.empty()) return;
  SetDlgItemTextA(m_hWnd, IDC_FW_FILEVERSION, version.c_str());
  if (CWnd* update = GetDlgItem(IDC_FW_UPDATE)) update->EnableWindow(TRUE);
}

void CSelectPodImage::OnUpdate() {
  CWaitCursor wait;
  const HRESULT hr = wizard_->UpdatePodImage(firmware_);
  const ULONG value = static_cast<ULONG>(hr);
  const bool podReset = (value & 0x40000) && (value & 0xFF) == 0x0C;
  const auto copyTexts = [&] {
    char text[256] = {};
    GetDlgItemTextA(m_hWnd, IDC_FW_FILENAME, text, sizeof text);
    SetDlgItemTextA(m_hWnd, IDC_FW_PODNAME, text);
    GetDlgItemTextA(m_hWnd, IDC_FW_FILEVERSION, text, sizeof text);
    SetDlgItemTextA(m_hWnd, IDC_FW_PODVERSION, text);
  };
  const auto disableButtons = [&] {
    for (int id : {IDC_FW_CHOOSE, IDC_FW_UPDATE})
      if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
  };
  if (firmware_) {
    if (SUCCEEDED(hr)) {
      SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
      if (CWnd* update = GetDlgItem(IDC_FW_UPDATE)) update->EnableWindow(FALSE);
      copyTexts();
      runctl::conn::SetFirmwareUpdated(true);
      return;
    }
    disableButtons();
    SetWizardButtons(0);
    if (podReset) {
      MessageBoxA(m_hWnd, ResourceText(17779).c_str(), ResourceText(IDS_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
      SetDlgItemTextA(m_hWnd, IDC_FW_MESSAGE, ResourceText(17780).c_str());
      SetDlgItemTextA(m_hWnd, IDC_FW_TITLE, "");
      copyTexts();
      return;
    }
    SetDlgItemTextA(m_hWnd, IDC_FW_PODNAME, "");
    SetDlgItemTextA(m_hWnd, IDC_FW_PODVERSION, "");
    ShowFailure(hr);
    return;
  }
  SetWizardButtons(0);
  if (SUCCEEDED(hr) || podReset) {
    MessageBoxA(m_hWnd, ResourceText(17497).c_str(), ResourceText(IDS_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
    disableButtons();
    SetDlgItemTextA(m_hWnd, IDC_FW_MESSAGE, ResourceText(17546).c_str());
    copyTexts();
    return;
  }
  SetDlgItemTextA(m_hWnd, IDC_FW_PODNAME, "");
  SetDlgItemTextA(m_hWnd, IDC_FW_PODVERSION, "");
  ShowFailure(hr);
}

BOOL CSelectPodImage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FW_CHOOSE) {
    OnChooseFile();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FW_UPDATE) {
    OnUpdate();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

LRESULT CSelectPodImage::WizardNext() {
  if (!firmware_) return 0;
  CWaitCursor wait;
  const HRESULT hr = wizard_->InitializeTarget();
  if (SUCCEEDED(hr)) return 0;
  if (CWnd* update = GetDlgItem(IDC_FW_UPDATE)) update->EnableWindow(FALSE);
  ShowFailure(hr);
  return -1;
}

}  // namespace pilotwizard
