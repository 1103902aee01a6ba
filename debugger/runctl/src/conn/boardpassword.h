// The Calder board password: three 32-bit words, remembered in the
// profile ("Connect"/"jaggy") only in protected form (zw::ProtectToText of
// the three field texts); the legacy form, three comma-separated decimal
// numbers of the words rotated left, is still read.  The connect-time
// check compares it with the device's security area.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "conn/connhost.h"
#include "conn/pagebase.h"
#include "conn/pagepartners.h"
#include "mfc/dialog.h"
#include "runctl/programload.h"
#include "win/base.h"

namespace runctl::conn {

using PasswordWords = std::array<std::string, 3>;
using PasswordBytes = std::array<BYTE, 12>;

inline constexpr ULONG kCalderSecurityAddress = 0xFFFEF4;
inline constexpr ULONG kCalderSecurityTailAddress = 0xFFFF00;
inline constexpr UINT kMsgCalderPasswordMismatch = 17690;
inline constexpr UINT kMsgCalderEraseQuestion = 17689;

// The three field texts of the remembered password; true only when the
// stored value has exactly three items.  profile "" is the active one.
bool ReadRememberedPassword(ConnHost& host, const std::string& profile, PasswordWords& words);
void StoreRememberedPassword(ConnHost& host, const std::string& profile, const PasswordWords& words);
bool HasRememberedPassword(ConnHost& host, const std::string& profile);

// Word i gives bytes 4i..4i+3, low byte first; false for an empty or
// non-hexadecimal text and when all twelve bytes are equal.
bool ParsePasswordWords(const PasswordWords& words, PasswordBytes& bytes);

// All twelve bytes 0xFF and the four bytes at 0xFFFF00 read as 0xFF.
bool IsSecurityBlank(const PasswordBytes& security, const ReadTargetBytes& read);
// The device is blank or holds the remembered password of the active
// profile; a failed read never matches.
bool IsPasswordMatching(ConnHost& host, const ReadTargetBytes& read);

// What the connect-time check needs beyond the profile.
struct CalderCheck {
  ReadTargetBytes read;
  std::function<HRESULT(SHORT& flag)> isCalderDevice;
  std::function<void(UINT text)> showMessage;  // an OK box of the text
  std::function<bool()> runDialog;             // the password dialog ended with OK
  std::function<void()> erase;                 // the dialog's erase button (none: disabled)
};

// After confirmation 17689, the flash request on all blocks of the first
// "ufrom" area with the processor name; failures go to the command
// failure routing.
void EraseFlashForPassword(ConnHost& host, PagePartners& partners);

// IsPasswordMatching; message 17690 when it fails.
bool VerifyCalderPassword(ConnHost& host, const CalderCheck& check);
// Not a Calder device, a matching password, or a dialog ended with OK.
bool CheckCalderPassword(ConnHost& host, const CalderCheck& check);

enum : int {
  IDD_CALDER_PASSWORD = 9266,
  IDC_CALDER_WORD0 = 10570,
  IDC_CALDER_WORD1 = 10571,
  IDC_CALDER_WORD2 = 10572,
  IDC_CALDER_ERASE = 10573,
  IDC_CALDER_NOTE = 10569,
};

// The connect-time password dialog: OK stores the typed words in the
// active profile and closes only when they match the device.
class CCalderPasswordDialog : public CDialog {
 public:
  CCalderPasswordDialog(ConnHost& host, const CalderCheck& check, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ConnHost& host_;
  const CalderCheck& check_;
};

// The settings sheet's page of the remembered board password (template
// 9265): OK always stores the three fields.
class CSelectCalderPassword : public CConnectionPage {
 public:
  // Without partners the erase button stays disabled.
  CSelectCalderPassword(ConnHost& host, const std::string& profile, PagePartners* partners = nullptr);

 protected:
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  PagePartners* partners_;
  // The wizard's note is added to the page's text once.
  bool noteShown_ = false;
};

}  // namespace runctl::conn
