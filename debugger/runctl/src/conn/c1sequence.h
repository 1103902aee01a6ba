// The Kavel/C1 flash password sequence at connect time: the flash's
// security state, the remembered or typed code, the erase offer and the
// debug unit's flash mode.  The target and the windows are reached through
// two small interfaces.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"
#include "conn/c1password.h"
#include "conn/connhost.h"
#include "ui/dlgids.h"

namespace runctl::conn {

inline constexpr UINT IDS_PASSWORD_ILLEGAL = 17697;
inline constexpr UINT IDS_PASSWORD_FAILED = 17698;
inline constexpr UINT IDS_PASSWORD_READ_PROTECT = 17699;
inline constexpr UINT IDS_PASSWORD_ERASE_CONFIRM = 17700;
inline constexpr UINT IDS_PASSWORD_ERASE_QUESTION = 17728;
inline constexpr LONG kMsgFlashErased = 0x01020800;

// ITargetKavelCommand's calls of the sequence.
class FlashPasswordTarget {
 public:
  virtual ~FlashPasswordTarget() = default;
  virtual HRESULT PasswordCheck(SHORT& on) = 0;  // GetTargetSetting29
  virtual HRESULT GetFlashMode(LONG& mode) = 0;  // GetTargetSetting20
  virtual HRESULT SetFlashMode(LONG mode) = 0;   // SetTargetSetting20
  virtual HRESULT GetFlashSecurityStatus(SHORT& status) = 0;
  // code null: no array.
  virtual HRESULT SetFlashPassword(ULONG first, ULONG second, const std::vector<BYTE>* code) = 0;
  virtual HRESULT EraseFlash() = 0;
  // GetFlashAreaList: pairs of start and end addresses a password address
  // may use.
  virtual HRESULT GetFlashAreas(std::vector<ULONG>& numbers) {
    numbers.clear();
    return E_NOTIMPL;
  }
};

class FlashPasswordSequence;

class FlashPasswordUi {
 public:
  virtual ~FlashPasswordUi() = default;
  // The warning dialog without Cancel, and with it (true on OK).
  virtual void Show(UINT text) = 0;
  virtual bool Ask(UINT text) = 0;
  // Text 17728 with OK and Cancel; true on OK.
  virtual bool ConfirmErase() = 0;
  // One run of the password dialog on the sequence's entry: IDOK, IDCANCEL,
  // another end, or -1 when it could not be made.
  virtual INT_PTR RunPasswordDialog(FlashPasswordSequence& sequence) = 0;
};

// A debug unit's security refusal.
bool IsFlashRefusal(HRESULT result);

class FlashPasswordSequence {
 public:
  FlashPasswordSequence(ConnHost& host, FlashPasswordTarget& target, FlashPasswordUi& ui, AddressRanges ranges = {});

  // 1 when the target may be used, 0 when not.
  int Run();
  // The password dialog until it gives an answer.
  int Dialog();
  // The dialog's OK: true when it may close.
  bool DialogOk();
  // The dialog's erase button.
  void EraseFromDialog();
  // Next of the new-profile wizard's password page: the entry checked,
  // sent and answered as the target's security flags ask, then remembered
  // in the profile.  0 keeps the page, 1 goes on (no password asked for),
  // 2 goes on after the password was taken (the target is reset then).
  int WizardNext(const std::string& profile);

  bool SendFlashPassword();
  bool EraseProtectedFlash();
  void ResetFlashMode();

  FlashPasswordEntry entry;
  bool erased = false;

 private:
  SHORT Status();
  // The ranges given, else the target's flash areas.
  AddressRanges Ranges();
  HRESULT Enter() { return target_.SetFlashMode(1); }
  int Save();

  ConnHost& host_;
  FlashPasswordTarget& target_;
  FlashPasswordUi& ui_;
  AddressRanges ranges_;
  bool protectedP_ = false;  // P as the dialog first read it
};

}  // namespace runctl::conn
