#include "conn/pagebase.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "mfc/globals.h"
#include "res/res.h"
#include "ui/msgbox.h"
#include "win/error.h"
#include "win/numtext.h"
#include "win/text.h"

namespace runctl::conn {

void ShowSystemErrorMessage(HRESULT code) {
  char text[261] = {};
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                      text, sizeof text, nullptr))
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(code));
  MessageBoxA(zui::QuestionOwner(), text, nullptr, MB_OK | MB_ICONERROR);
}

void ShowCommandFailure(ConnHost& host, HRESULT code, const std::string& parameter) {
  const ULONG value = static_cast<ULONG>(code);
  if (((value >> 16) & 0x7F) == 4 && ((value >> 8) & 0xFF) > 1)
    host.ShowErrorMessage(static_cast<LONG>(0xE10B0000u | (value & 0xFFFFu)), parameter);
  else
    ShowSystemErrorMessage(code);
}

void EnableComboAndLabel(CWnd* dialog, int id, bool enable) {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  const HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  if (!control) return;
  ::EnableWindow(control, enable);
  if (const HWND label = ::GetWindow(control, GW_HWNDPREV)) ::EnableWindow(label, enable);
}

std::optional<ULONG> ParseCNumber(const std::string& text) {
  const auto value = zw::ReadNumber(text, zw::NumberNotation::kC);
  return value ? std::optional<ULONG>(static_cast<ULONG>(*value)) : std::nullopt;
}

LONG ParseCNumberLoose(const std::string& text) { return static_cast<LONG>(std::strtol(text.c_str(), nullptr, 0)); }

std::string ResourceText(UINT id) {
  char text[1024] = {};
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

std::string TrimBlanks(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

namespace {

void ConvertKey(ConnHost& host, const std::string& profile, const char* section, const char* newKey, const char* oldKey,
                const char* convertSection, bool appendCpu) {
  if (!host.GetProfileString(profile, section, newKey, "").empty()) return;
  const std::string old = host.GetProfileString(profile, section, oldKey, "");
  if (old.empty()) return;
  std::string converted = host.ConfigString(convertSection, old, old);
  if (appendCpu && !converted.empty() && converted.back() == '.') converted += host.ProjectCpu();
  host.WriteProfileString(profile, section, newKey, converted);
}

}  // namespace

void ConvertConnectTarget(ConnHost& host, const std::string& profile) {
  ConvertKey(host, profile, "Connection", "TargetType2", "TargetType", "ConnectTarget.Convert", true);
}

void ConvertTargetType(ConnHost& host, const std::string& profile) {
  ConvertKey(host, profile, "Target", "Type2", "Type", "TargetType.Convert", false);
}

void ConvertTargetModel(ConnHost& host, const std::string& profile) {
  ConvertKey(host, profile, "Target", "Model2", "Model", "Model.Convert", false);
}

CConnectionPage::CConnectionPage(ConnHost& host, const std::string& profile, UINT templateId, const char* helpTopic)
    : CPropertyPage(templateId), host_(host), profile_(profile), helpTopic_(helpTopic) {
  m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
}

BOOL CConnectionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  try {
    if (wizard_) {
      // The wizard's pages edit the table being prepared, which is the
      // active one.
      active_ = true;
      connected_ = wizard_->TargetConnected();
      WizardInitPage();
    } else {
      active_ = zw::EqualNoCase(profile_, host_.ProfileFileName());
      connected_ = host_.DebugMode();
      InitPage();
    }
    initialised_ = true;
  } catch (const std::bad_alloc&) {
    // The page stays uninitialised and writes nothing.
  }
  return TRUE;
}

BOOL CConnectionPage::OnApply() {
  if (!initialised_) return CPropertyPage::OnApply();
  try {
    if (!ApplyPage()) return FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return CPropertyPage::OnApply();
}

void CConnectionPage::SetWizardButtons(DWORD flags) {
  CPropertySheet* sheet = GetSheet();
  if (sheet && sheet->IsWizard()) sheet->SetWizardButtons(flags);
}

namespace {

// A wizard step of a page: outside the wizard (or before the page is set
// up) the property page's own answer; a failed allocation answers failed.
template <typename Result, typename Own, typename Step>
Result WizardStep(bool inWizard, Own own, Step step, Result failed) {
  if (!inWizard) return own();
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return failed;
  }
}

}  // namespace

BOOL CConnectionPage::OnSetActive() {
  if (!CPropertyPage::OnSetActive()) return FALSE;
  return WizardStep<BOOL>(
      wizard_ && initialised_, [] { return TRUE; }, [this] { return WizardActivate() ? TRUE : FALSE; }, FALSE);
}

LRESULT CConnectionPage::OnWizardNext() {
  return WizardStep<LRESULT>(
      wizard_ && initialised_, [this] { return CPropertyPage::OnWizardNext(); }, [this] { return WizardNext(); }, -1);
}

LRESULT CConnectionPage::OnWizardBack() {
  return WizardStep<LRESULT>(
      wizard_ && initialised_, [this] { return CPropertyPage::OnWizardBack(); }, [this] { return WizardBack(); }, -1);
}

BOOL CConnectionPage::OnWizardFinish() {
  return WizardStep<BOOL>(
      wizard_ && initialised_, [this] { return CPropertyPage::OnWizardFinish(); },
      [this] { return WizardFinish() ? TRUE : FALSE; }, FALSE);
}

BOOL CConnectionPage::OnQueryCancel() {
  // Cancel goes on, whatever the page's work did.
  WizardStep<bool>(
      wizard_ && initialised_, [] { return true; },
      [this] {
        WizardCancel();
        return true;
      },
      true);
  return CPropertyPage::OnQueryCancel();
}

void CConnectionPage::ShowHelp() {
  if (helpTopic_) host_.ShowHelp(helpTopic_);
}

BOOL CConnectionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    ShowHelp();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CConnectionPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_HELP) {
      ShowHelp();
      return TRUE;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    // Out of memory in a handler abandons what it was doing.
    return 0;
  }
}

}  // namespace runctl::conn
