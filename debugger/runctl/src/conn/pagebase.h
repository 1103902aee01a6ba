// The connection settings pages' common base: the profile a page edits,
// whether it is the active profile and the target is connected (live
// mode), the initialised flag that keeps an unopened page from writing,
// and the shared routines for failures, labels and numbers.
#pragma once

#include <optional>
#include <string>

#include "conn/connhost.h"
#include "conn/wizardcalls.h"
#include "mfc/propsheet.h"
#include "ui/controls.h"
#include "ui/dlgids.h"

namespace runctl::conn {

// The operating system's text for the code in a message box with OK.
void ShowSystemErrorMessage(HRESULT code);
// A failed live command: debugger messages (facility 4, bits 8-15 above 1)
// through the manager as 0xE10B0000 | low word, anything else as the
// system's text.
void ShowCommandFailure(ConnHost& host, HRESULT code, const std::string& parameter = {});
// Enables the control and the window just before it (its label).
void EnableComboAndLabel(CWnd* dialog, int id, bool enable);
// A whole unsigned number in C notation ("0x" hex, leading 0 octal, else
// decimal), blanks around it allowed; none for anything else.
std::optional<ULONG> ParseCNumber(const std::string& text);
// Same, but a text that is not a number gives its leading number (or 0),
// as the C library's conversion does.
LONG ParseCNumberLoose(const std::string& text);
// A string of the framework's resource module.
std::string ResourceText(UINT id);
std::string UpperCase(std::string text);
// The text without blanks at either end.
std::string TrimBlanks(const std::string& text);
// F1 on a dialog or page (WM_HELP) shows its help topic through the host;
// false for any other message.
template <class Host>
bool AnswersHelp(UINT message, Host& host, const std::string& topic) {
  if (message != WM_HELP) return false;
  host.ShowHelp(topic);
  return true;
}
// The Help button (IDHELP clicked) of a dialog or page shows its help
// topic through the host; false for any other command.
template <class Host>
bool AnswersHelpButton(WPARAM wParam, Host& host, const std::string& topic) {
  if (LOWORD(wParam) != IDHELP || HIWORD(wParam) != BN_CLICKED) return false;
  host.ShowHelp(topic);
  return true;
}
// 0-15 for a hexadecimal digit, -1 for anything else.
int HexDigitValue(char c);

// "Connection"/"TargetType2" from the older "TargetType" through the
// processor definition's "ConnectTarget.Convert" (a trailing "." gets the
// project's CPU); likewise "Target"/"Type2" ("TargetType.Convert") and
// "Target"/"Model2" ("Model.Convert").  Only when the new key is empty.
void ConvertConnectTarget(ConnHost& host, const std::string& profile);
void ConvertTargetType(ConnHost& host, const std::string& profile);
void ConvertTargetModel(ConnHost& host, const std::string& profile);

class CConnectionPage : public CPropertyPage {
 public:
  CConnectionPage(ConnHost& host, const std::string& profile, UINT templateId, const char* helpTopic = nullptr);

  const std::string& Profile() const { return profile_; }
  bool IsActive() const { return active_; }
  // A wizard page asks each time: the wizard connects and disconnects.
  bool IsConnected() const { return wizard_ ? wizard_->TargetConnected() : connected_; }
  bool IsInitialised() const { return initialised_; }
  bool IsLive() const { return active_ && IsConnected(); }

  // Makes the page a page of the new-profile wizard, over the table the
  // debugger server prepared (the profile name is then ""), before the
  // sheet runs.
  void SetWizard(WizardCalls* wizard) { wizard_ = wizard; }
  bool IsWizardPage() const { return wizard_ != nullptr; }

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  BOOL OnQueryCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The page's own work; exceptions of the run time (out of memory) are
  // caught by the base and abandon the operation.
  virtual void InitPage() {}
  virtual bool ApplyPage() { return true; }
  // The page's wizard answers.  Activation: false when the page does not
  // apply (the sheet passes it over).  Next and Back: 0 to move on, -1 to
  // stay, or the template id of the page to go to.  By default a wizard
  // page sets itself up as the sheet's page does and writes on Next and
  // Finish.
  virtual void WizardInitPage() { InitPage(); }
  virtual bool WizardActivate() { return true; }
  virtual LRESULT WizardNext() { return ApplyPage() ? 0 : -1; }
  virtual LRESULT WizardBack() { return 0; }
  virtual bool WizardFinish() { return ApplyPage(); }
  // Cancel while the page is shown (before the wizard ends).
  virtual void WizardCancel() {}
  // The wizard's buttons (PSWIZB_*), only while the sheet is a wizard.
  void SetWizardButtons(DWORD flags);
  // A message of the sheet's pages (component 0x0B) as the wizard numbers
  // it (component 0x04).
  LONG PageMessage(LONG code) const {
    return wizard_ ? static_cast<LONG>((static_cast<ULONG>(code) & 0xFF00FFFFu) | 0x00040000u) : code;
  }
  // The profile argument of the connection and target pages: "" for the
  // active profile.
  std::string ProfileArgument() const { return active_ ? std::string() : profile_; }
  void ShowHelp();

  ConnHost& host_;
  WizardCalls* wizard_ = nullptr;

 private:
  std::string profile_;
  const char* helpTopic_;
  bool active_ = false;
  bool connected_ = false;
  bool initialised_ = false;
};

}  // namespace runctl::conn
