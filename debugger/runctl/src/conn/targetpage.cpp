#include "conn/targetpage.h"

#include "mfc/ddx.h"
#include "tetherif/CTargetProgramDefine.h"
#include "win/module.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

using GetDefineFn = CTargetProgramDefine* (*)(const void*);
using DeleteDefineFn = int (*)(CTargetProgramDefine*);

std::vector<std::string> Texts(const CStringArray& list) {
  std::vector<std::string> texts;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) texts.push_back(list[i].str());
  return texts;
}

void ResetList(HWND dialog, int id, const std::vector<std::string>& texts) {
  SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
  for (const std::string& text : texts)
    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Selects the entry equal to text (case counts); with fallback the first
// entry when none is.  Answers the selection.
int SelectExact(HWND dialog, int id, const std::vector<std::string>& texts, const std::string& text, bool fallback) {
  int index = -1;
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0 && fallback && !texts.empty()) index = 0;
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return index;
}

std::string ShownText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

bool IsMirraKavelC1Wireless(const std::string& model) { return zw::EqualNoCase(model, "MirraKavel/C1 WirelessOCDE"); }

CSelectTarget::CSelectTarget(ConnHost& host, const std::string& profile)
    : CConnectionPage(host, profile, 9109, "html\\DBG_DLG_ConnectionTarget.htm") {}

CSelectTarget::~CSelectTarget() {
  if (maker_) {
    if (definition_)
      if (auto destroy = reinterpret_cast<DeleteDefineFn>(GetProcAddress(maker_, "DeleteTargetProgramDefine")))
        destroy(definition_);
    FreeLibrary(maker_);
  }
}

bool CSelectTarget::IsEmulatorKind(const std::string& kind) {
  return UpperCase(kind).find("EMULATOR") != std::string::npos;
}

void CSelectTarget::DoDataExchange(CDataExchange* pDX) {
  CConnectionPage::DoDataExchange(pDX);
  DDX_CBStringExact(pDX, IDC_TARGET_KIND, m_kind);
  DDX_CBStringExact(pDX, IDC_TARGET_MODEL, m_model);
  DDX_CBStringExact(pDX, IDC_TARGET_POD, m_pod);
  DDX_CBStringExact(pDX, IDC_TARGET_PROCESSOR, m_processor);
  DDX_CBStringExact(pDX, IDC_TARGET_USB, m_usb);
  DDX_CBIndex(pDX, IDC_TARGET_ENDIAN, m_endian);
}

std::string CSelectTarget::ConvertModelByConfig(const std::string& model) {
  return host_.ConfigString("Model.Convert", model, model);
}

void CSelectTarget::LoadDefinitions() {
  if (!maker_) maker_ = LoadLibraryA("TetherMaker.dll");
  if (!maker_ || definition_) return;
  std::vector<std::string> files;
  if (FAILED(host_.ConfigFileList(host_.FirmwareFolder(), files))) files.clear();
  auto make = reinterpret_cast<GetDefineFn>(GetProcAddress(maker_, "GetTargetProgramDefine"));
  definition_ = make ? make("") : nullptr;
  if (!definition_) return;
  for (const std::string& file : files) definition_->OpenFirmwareDefine(0xFFFFFFFFu, 0xFFFFFFFFu, file.c_str(), 1);
}

std::vector<std::string> CSelectTarget::GetPodNames(const std::string& model) {
  if (!definition_) return {};
  CStringArray list;
  definition_->GetPodNameArray(model.c_str(), list);
  if (list.GetSize() > 0) return Texts(list);
  for (const std::string& key : host_.ConfigKeyNames("Model.Convert")) {
    const std::string value = host_.ConfigString("Model.Convert", key, "");
    if (value.empty() || !zw::EqualNoCase(value, model)) continue;
    CStringArray alias;
    definition_->GetPodNameArray(key.c_str(), alias);
    if (alias.GetSize() > 0) return Texts(alias);
  }
  return {};
}

void CSelectTarget::FillModels(bool fallback) {
  std::vector<std::string> models;
  if (definition_ && IsEmulatorKind(m_kind.str())) {
    CStringArray list;
    definition_->GetControllerNameArray(list);
    for (const std::string& name : Texts(list)) models.push_back(ConvertModelByConfig(name));
  }
  ResetList(m_hWnd, IDC_TARGET_MODEL, models);
  SelectExact(m_hWnd, IDC_TARGET_MODEL, models, m_model.str(), fallback);
}

void CSelectTarget::FillPods(bool fallback) {
  std::vector<std::string> pods;
  if (IsEmulatorKind(m_kind.str())) pods = GetPodNames(ShownText(m_hWnd, IDC_TARGET_MODEL));
  ResetList(m_hWnd, IDC_TARGET_POD, pods);
  SelectExact(m_hWnd, IDC_TARGET_POD, pods, m_pod.str(), fallback);
}

void CSelectTarget::FillProcessors() {
  processors_.clear();
  const std::string stored = m_processor.str();
  if (!stored.empty()) processors_.push_back(stored);
  if (definition_ && IsEmulatorKind(m_kind.str())) {
    CStringArray list;
    definition_->GetProcNameArray(m_pod.str().c_str(), stored.c_str(), list);
    for (const std::string& name : Texts(list))
      if (name != stored) processors_.push_back(name);
  }
  ResetList(m_hWnd, IDC_TARGET_PROCESSOR, processors_);
  if (!stored.empty()) SendDlgItemMessageA(m_hWnd, IDC_TARGET_PROCESSOR, CB_SETCURSEL, 0, 0);
}

int CSelectTarget::GetEndianIndex() {
  const LONG type = host_.ProjectEndianType();
  if (type != 1 && type != 2) return -1;
  const std::string profile = ProfileArgument();
  const LONG fallback = IsLive() ? (type == 1 ? 1 : 0) : -1;
  const LONG value = host_.GetProfileInt(profile, "Connection", "Endian", fallback);
  if (IsLive() || value != -1) return static_cast<int>(value);
  if (host_.GetProfileInt(profile, "Connect", "MaskConnect", 0) != 0)
    return static_cast<int>(host_.GetProfileInt(profile, "Target", "MaskConnectEndian", -1));
  const LONG topDown = host_.GetProfileInt(profile, "ConnectionTopdown", "Endian", -1);
  if (topDown != -1) return static_cast<int>(topDown);
  return type == 1 ? 1 : 0;
}

void CSelectTarget::InitPage() {
  EnableComboAndLabel(this, IDC_TARGET_KIND, false);
  if (IsLive())
    for (int id : {IDC_TARGET_MODEL, IDC_TARGET_POD, IDC_TARGET_PROCESSOR, IDC_TARGET_USB, IDC_TARGET_ENDIAN})
      EnableComboAndLabel(this, id, false);
  const std::string profile = ProfileArgument();
  ConvertTargetType(host_, profile);
  ConvertTargetModel(host_, profile);
  m_kind = host_.GetProfileString(profile, "Target", "Type2", "").c_str();
  m_model = host_.GetProfileString(profile, "Target", "Model2", "").c_str();
  m_pod = host_.GetProfileString(profile, "Target", "Pod", "").c_str();
  m_processor = host_.GetProfileString(profile, "Target", "Processor", "").c_str();
  const bool wireless = IsMirraKavelC1Wireless(m_model.str());
  m_usb = host_.GetProfileString(profile, "Connection", wireless ? "SerialNumber" : "UsbUniqName", "").c_str();

  LoadDefinitions();

  std::vector<std::string> kinds;
  if (FAILED(host_.TargetTypeList(kinds))) kinds.clear();
  ResetList(m_hWnd, IDC_TARGET_KIND, kinds);
  for (size_t i = 0; i < kinds.size(); ++i)
    if (zw::EqualNoCase(kinds[i], m_kind.str())) {
      SendDlgItemMessageA(m_hWnd, IDC_TARGET_KIND, CB_SETCURSEL, i, 0);
      break;
    }
  FillModels(false);
  FillPods(false);
  FillProcessors();

  std::vector<std::string> usb;
  const std::string usbField = m_usb.str();
  if (!usbField.empty()) usb.push_back(usbField);
  std::vector<std::string> attached;
  if (SUCCEEDED(host_.UsbUniqNames(host_.GetProfileString(profile, "Connection", "TargetType2", ""), attached)))
    for (const std::string& name : attached)
      if (name != usbField) usb.push_back(name);
  if (!wireless) {
    const std::string serial = host_.GetProfileString(profile, "Connection", "SerialNumber", "");
    if (!serial.empty() && serial != usbField) usb.push_back(serial);
  }
  ResetList(m_hWnd, IDC_TARGET_USB, usb);
  if (!usbField.empty()) SendDlgItemMessageA(m_hWnd, IDC_TARGET_USB, CB_SETCURSEL, 0, 0);

  ResetList(m_hWnd, IDC_TARGET_ENDIAN, {"Big endian", "Little endian"});
  m_endian = GetEndianIndex();
  if (m_endian == -1) {
    if (HWND list = ::GetDlgItem(m_hWnd, IDC_TARGET_ENDIAN)) {
      ::ShowWindow(list, SW_HIDE);
      if (HWND label = ::GetWindow(list, GW_HWNDPREV)) ::ShowWindow(label, SW_HIDE);
    }
  } else {
    SendDlgItemMessageA(m_hWnd, IDC_TARGET_ENDIAN, CB_SETCURSEL, static_cast<WPARAM>(m_endian), 0);
    EnableComboAndLabel(this, IDC_TARGET_ENDIAN, !IsLive());
  }
}

void CSelectTarget::OnKindChanged() {
  UpdateData(TRUE);
  FillModels(true);
  FillPods(true);
  UpdateData(TRUE);
  FillProcessors();
}

void CSelectTarget::OnModelChanged() {
  FillPods(true);
  UpdateData(TRUE);
  FillProcessors();
}

BOOL CSelectTarget::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == CBN_SELENDOK) {
    switch (LOWORD(wParam)) {
      case IDC_TARGET_KIND:
        OnKindChanged();
        SetModified(TRUE);
        return TRUE;
      case IDC_TARGET_MODEL:
        OnModelChanged();
        SetModified(TRUE);
        return TRUE;
      case IDC_TARGET_POD:
        UpdateData(TRUE);
        FillProcessors();
        SetModified(TRUE);
        return TRUE;
      case IDC_TARGET_PROCESSOR:
      case IDC_TARGET_USB:
      case IDC_TARGET_ENDIAN:
        UpdateData(TRUE);
        SetModified(TRUE);
        return TRUE;
      default:
        break;
    }
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

bool CSelectTarget::ApplyPage() {
  if (IsLive()) return true;
  if (!UpdateData(TRUE)) return false;
  const std::string profile = ProfileArgument();
  host_.WriteProfileString(profile, "Target", "Type2", m_kind.str());
  host_.WriteProfileString(profile, "Target", "Model2", m_model.str());
  host_.WriteProfileString(profile, "Target", "Pod", m_pod.str());
  host_.WriteProfileString(profile, "Target", "Processor", m_processor.str());
  if (IsMirraKavelC1Wireless(m_model.str())) {
    host_.WriteProfileString(profile, "Connection", "SerialNumber", m_usb.str());
    const ULONG option = static_cast<ULONG>(host_.GetProfileInt(profile, "Connection", "Option", 0));
    host_.WriteProfileInt(profile, "Connection", "Option", static_cast<LONG>(option | 0xFF000000u));
  } else {
    host_.WriteProfileString(profile, "Connection", "UsbUniqName", m_usb.str());
  }
  if (GetEndianIndex() != -1) host_.WriteProfileInt(profile, "Connection", "Endian", m_endian);
  return true;
}

}  // namespace runctl::conn
