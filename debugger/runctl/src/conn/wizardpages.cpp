// The wizard behaviour of the connection pages that the new-profile wizard
// shares with the execution server's sheet: which pages apply, and what
// Next, Back and Cancel do there.
#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/connpage.h"
#include "conn/filepage.h"
#include "conn/flashpage.h"
#include "conn/intpage.h"
#include "conn/mapimport.h"
#include "conn/mappage.h"
#include "conn/maprules.h"
#include "conn/movepage.h"
#include "conn/podpage.h"
#include "conn/targetpage.h"
#include "mfc/waitcursor.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

// The wizard's first page, which holds the connection's choices.
CSelectConnection* FirstPage(CPropertyPage& page) {
  CPropertySheet* sheet = page.GetSheet();
  return sheet ? dynamic_cast<CSelectConnection*>(sheet->GetPage(0)) : nullptr;
}

void FillSingle(CWnd& page, int id, const std::string& text) {
  SendDlgItemMessageA(page.GetSafeHwnd(), id, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(page.GetSafeHwnd(), id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(page.GetSafeHwnd(), id, CB_SETCURSEL, 0, 0);
}

void ShowControlAndLabel(CWnd& page, int id, bool show) {
  const HWND control = ::GetDlgItem(page.GetSafeHwnd(), id);
  if (!control) return;
  ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
  if (const HWND label = ::GetWindow(control, GW_HWNDPREV)) ::ShowWindow(label, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// ---- the target summary

bool CSelectTarget::WizardActivate() {
  CSelectConnection* first = FirstPage(*this);
  if (first && first->IsSecurityConnection()) return false;
  m_kind = wizard_->TargetTypeText().c_str();
  m_model = wizard_->TargetModelText().c_str();
  m_pod = wizard_->TargetPodText().c_str();
  m_processor = wizard_->ProcessorNameText().c_str();
  FillSingle(*this, IDC_TARGET_KIND, m_kind.str());
  FillSingle(*this, IDC_TARGET_MODEL, m_model.str());
  FillSingle(*this, IDC_TARGET_POD, m_pod.str());
  FillSingle(*this, IDC_TARGET_PROCESSOR, m_processor.str());
  std::string unit = host_.GetProfileString("", "Connection", "SerialNumber", "");
  if (unit.empty()) unit = host_.GetProfileString("", "Connection", "UsbUniqName", "");
  FillSingle(*this, IDC_TARGET_USB, unit);
  const LONG endianType = host_.ProjectEndianType();
  const int projectOrder = endianType == 1 ? 1 : endianType == 2 ? 0 : -1;
  const bool offered = first && first->OffersByteOrder();
  ShowControlAndLabel(*this, IDC_TARGET_ENDIAN, offered || projectOrder != -1);
  m_endian = offered ? static_cast<int>(host_.GetProfileInt("", "Connection", "Endian", -1)) : projectOrder;
  SendDlgItemMessageA(m_hWnd, IDC_TARGET_ENDIAN, CB_SETCURSEL, static_cast<WPARAM>(m_endian), 0);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, FALSE);
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

LRESULT CSelectTarget::WizardNext() {
  const auto power = ParseCNumber(wizard_->ProgramDefineValue("powersupply"));
  if (!power || *power != 1) return 0;
  if (MessageBoxA(m_hWnd, ResourceText(17746).c_str(), nullptr, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) return 0;
  wizard_->Disconnect();
  if (CPropertySheet* sheet = GetSheet()) sheet->EndDialog(IDCANCEL);
  return -1;
}

LRESULT CSelectTarget::WizardBack() {
  CSelectConnection* first = FirstPage(*this);
  if (first && first->IsTopdown()) wizard_->Disconnect();
  return 0;
}

void CSelectTarget::WizardCancel() { wizard_->Disconnect(); }

// ---- the memory map

bool CSelectMapping::WizardActivate() {
  LONG flashMode = 0;
  if (SUCCEEDED(wizard_->KavelSetting(20, flashMode)) && flashMode != -1) {
    const HRESULT hr = wizard_->SetKavelSetting(20, 1);
    if (FAILED(hr)) {
      ShowCommandFailure(host_, hr);
      return true;
    }
  }
  // Back leaves the connection: it disconnects and starts again at the
  // first page.
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  if (!firstBuild_) {
    FillFromMap();
    return true;
  }
  // The target's default map, then the project's linker areas around it.
  host_.InitializeMemoryMap();
  wizard_->SetDefaultMemoryProtect();
  if (const HRESULT hr = wizard_->OpenCodeStartDialog(false); FAILED(hr)) ShowCommandFailure(host_, hr);
  if (!IsMemoryMapLocked(host_) && QueryHaveExternalMemory(host_)) {
    std::vector<LinkerSection> sections;
    for (const std::vector<std::string>& row : wizard_->ProjectMemoryAreas()) {
      if (row.size() < 3) continue;
      const auto start = ParseCNumber(row[1]), size = ParseCNumber(row[2]);
      if (!start || !size) continue;
      LinkerSection section;
      section.name = section.baseName = row[0];
      section.start = row[1];
      section.size = row[2];
      section.startValue = *start;
      section.sizeValue = *size;
      sections.push_back(section);
    }
    LoadPendingBracket bracket(host_);
    ApplySections(host_, sections, m_hWnd, true);
  }
  modified_ = false;
  RememberMap();
  return true;
}

LRESULT CSelectMapping::WizardNext() {
  if (firstBuild_) wizard_->CheckCodeStartAddress();
  firstBuild_ = false;
  return 0;
}

LRESULT CSelectMapping::WizardBack() {
  firstBuild_ = true;
  wizard_->Disconnect();
  // Back to the first page: the connection is made again from there.
  if (CPropertySheet* sheet = GetSheet()) sheet->SetActivePage(0);
  return -1;
}

// ---- load file, execution control, flash, pod options, interrupts

void CSelectFile::WizardInitPage() {
  InitPage();
  // A security connection loads only the program's symbols.
  CSelectConnection* first = FirstPage(*this);
  wizard_->SetObjectLoadMode(first && first->IsSecurityConnection() ? 1 : 3);
}

bool CSelectFile::WizardActivate() {
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

void CSelectMovingControl::WizardInitPage() {
  InitPage();
  // A security connection never disassembles from the target's memory.
  CSelectConnection* first = FirstPage(*this);
  if (first && first->IsSecurityConnection()) {
    m_codeFromTarget = FALSE;
    UpdateData(FALSE);
    OnCodeFromTargetClicked();
  }
}

bool CSelectMovingControl::WizardActivate() {
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

LRESULT CSelectMovingControl::WizardBack() { return ApplyPage() ? 0 : -1; }

void CSelectMovingControl::WizardCancel() { wizard_->Disconnect(); }

bool CSelectFlashROM::WizardActivate() {
  if (FindFlashAreaKinds() == 0) return false;
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

LRESULT CSelectFlashROM::WizardNext() {
  SaveFlashSettings(true);
  // Without an external flash ROM the profile keeps none of its settings.
  if (!m_useExternal) host_.DeleteProfileSection(Profile(), "ExternalFlashROM");
  return 0;
}

bool CSelectPodOption::WizardActivate() {
  LONG options = 0;
  if (FAILED(wizard_->KavelSetting(30, options)) || options == 0) return false;
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

// Next hands every setting to the pod, makes them take effect and asks the
// pod's state: a refusal brings the page's values back and keeps it.
LRESULT CSelectPodOption::WizardNext() {
  const bool useDefault = ::IsDlgButtonChecked(m_hWnd, IDC_POD_DEFAULTVOLTAGE) == BST_CHECKED;
  if (!useDefault && !ValidateVoltage()) return -1;
  if (ioShown_ && !ValidateIoData()) return -1;
  if (!UpdateData(TRUE)) return -1;
  if (running_ || !IsLive()) return ApplyPage() ? 0 : -1;
  CWaitCursor wait;
  const auto apply = [this] {
    const HRESULT hr = partners_.ApplyKavelTargetSettings();
    if (SUCCEEDED(hr)) return true;
    ShowCommandFailure(host_, hr);
    return false;
  };
  bool ok = StoreSettings(apply);
  if (ok) {
    LONG answer = 0;
    const HRESULT hr = partners_.RunTargetOperation(2, -1, answer);
    if (FAILED(hr)) ShowCommandFailure(host_, hr);
    ok = SUCCEEDED(hr) && answer == 0;
  }
  if (ok) return 0;
  Restore(initial_);
  UpdateData(FALSE);
  return -1;
}

LRESULT CSelectPodOption::WizardBack() { return ApplyPage() ? 0 : -1; }

bool CSelectInterrupt::WizardActivate() {
  SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return true;
}

bool CSelectInterrupt::WizardApply() {
  if (!IsLive()) return ApplyPage();
  if (!UpdateData(TRUE)) return false;
  bool ok = true;
  const auto check = [&](HRESULT hr) {
    if (SUCCEEDED(hr)) return;
    ShowCommandFailure(host_, hr);
    ok = false;
  };
  check(partners_.SetInterrupt(m_interruptOff ? 0 : 1));
  check(partners_.SetStepInterrupt(m_stepInterruptOff ? 0 : 1));
  if (levelSettable_) {
    check(partners_.SetInterruptBreak(m_break ? 1 : 0, static_cast<SHORT>(m_level)));
    LONG on = 0;
    SHORT level = 0;
    check(partners_.GetInterruptBreak(on, level));
  }
  if (Visible(IDC_INT_RESETDISABLE) && !ApplyResetDisable()) ok = false;
  if (!ApplyKavel(KavelSetting::PoweronReset, "PoweronReset", m_poweronReset, IDC_INT_POWERONRESET)) ok = false;
  if (!ApplyKavel(KavelSetting::PeripheralCircuits, "PeripheralCircuits", m_peripheral, IDC_INT_PERIPHERAL)) ok = false;
  if (ok) SetModified(FALSE);
  return ok;
}

bool CSelectInterrupt::WizardFinish() { return WizardApply(); }

LRESULT CSelectInterrupt::WizardBack() {
  if (!WizardApply()) return -1;
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return 0;
}

// ---- passwords

bool CSelectCalderPassword::WizardActivate() {
  SetWizardButtons(PSWIZB_NEXT);
  if (!wizard_->ProgramDefineLoaded()) return false;
  if (!noteShown_) {
    noteShown_ = true;
    char text[1024] = {};
    GetDlgItemTextA(m_hWnd, IDC_CALDER_NOTE, text, sizeof text);
    SetDlgItemTextA(m_hWnd, IDC_CALDER_NOTE, (std::string(text) + "\r\n" + ResourceText(17688)).c_str());
  }
  return true;
}

LRESULT CSelectCalderPassword::WizardNext() {
  host_.InitializeMemoryMap();
  // The fields are remembered through the shared writer, which stores them
  // protected.
  ApplyPage();
  CalderCheck check;
  check.read = [this](ULONG address, ULONG count, std::vector<BYTE>& bytes) {
    return wizard_->ReadTargetMemory(address, count, bytes);
  };
  check.showMessage = [this](UINT text) {
    MessageBoxA(m_hWnd, ResourceText(text).c_str(), ResourceText(17736).c_str(), MB_OK | MB_ICONWARNING);
  };
  const bool passed = VerifyCalderPassword(host_, check);
  host_.ClearMemoryMap();
  return passed ? 0 : -1;
}

bool CSelectBrixKavelC1Password::WizardActivate() {
  // Only while the target asks for its flash password.
  LONG check = 0, state = 0;
  if (FAILED(wizard_->KavelSetting(29, check)) || check == 0) return false;
  if (FAILED(wizard_->KavelSetting(20, state)) || static_cast<SHORT>(state) != 2) return false;
  SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

}  // namespace runctl::conn
