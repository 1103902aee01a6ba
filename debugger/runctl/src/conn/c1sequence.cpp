#include "conn/c1sequence.h"

#include <utility>

#include "mfc/waitcursor.h"
#include "win/crypt.h"

namespace runctl::conn {

namespace {

bool ReadProtected(SHORT s) { return (s & 6) == 6; }
bool PasswordProtected(SHORT s) { return (s & 8) != 0; }
bool EraseState(SHORT s) { return (s & 1) != 0; }

}  // namespace

bool IsFlashRefusal(HRESULT result) {
  const auto r = static_cast<ULONG>(result);
  return (r & 0x40000) != 0 && ((r & 0xFF) == 0xD1 || (r & 0xFF) == 0xD0);
}

FlashPasswordSequence::FlashPasswordSequence(ConnHost& host, FlashPasswordTarget& target, FlashPasswordUi& ui,
                                             AddressRanges ranges)
    : host_(host), target_(target), ui_(ui), ranges_(std::move(ranges)) {
  entry.remember = 1;
}

SHORT FlashPasswordSequence::Status() {
  SHORT status = 0;
  target_.GetFlashSecurityStatus(status);
  return static_cast<SHORT>(status & 0xFF);
}

int FlashPasswordSequence::Save() {
  SaveRememberedCode(host_, "", entry);
  return 1;
}

bool FlashPasswordSequence::SendFlashPassword() {
  const ULONG first = entry.firstText.empty() ? 0xF800 : entry.first;
  const ULONG second = entry.secondText.empty() ? 0xF800 : entry.second;
  return target_.SetFlashPassword(first, second, entry.codeText.empty() ? nullptr : &entry.code) == S_OK;
}

void FlashPasswordSequence::ResetFlashMode() {
  target_.SetFlashMode(4);
  target_.SetFlashMode(2);
}

bool FlashPasswordSequence::EraseProtectedFlash() {
  HRESULT hr;
  {
    CWaitCursor wait;
    hr = target_.EraseFlash();
  }
  if (IsFlashRefusal(hr)) {
    ResetFlashMode();
    ui_.Show(IDS_PASSWORD_FAILED);
    return false;
  }
  if (hr == S_OK) {
    host_.ShowErrorMessage(kMsgFlashErased, "");
    return true;
  }
  ResetFlashMode();
  return false;
}

AddressRanges FlashPasswordSequence::Ranges() {
  if (!ranges_.empty()) return ranges_;
  std::vector<ULONG> numbers;
  if (target_.GetFlashAreas(numbers) != S_OK) return {};
  return RangesFromPairs(numbers);
}

bool FlashPasswordSequence::DialogOk() {
  if (erased) return true;
  const AddressRanges ranges = Ranges();
  if (ValidateAddresses(entry, ranges) && ValidateCode(entry, ranges)) return true;
  ui_.Show(IDS_PASSWORD_ILLEGAL);
  return false;
}

void FlashPasswordSequence::EraseFromDialog() {
  const SHORT s = Status();
  if (!(ReadProtected(s) ? ui_.Ask(IDS_PASSWORD_READ_PROTECT) : ui_.ConfirmErase())) return;
  if (PasswordProtected(s)) {
    if (!ValidateCode(entry, Ranges()) || !SendFlashPassword()) {
      ui_.Show(IDS_PASSWORD_FAILED);
      return;
    }
  } else {
    // As entered, without the rules: the typed addresses, and the code when
    // it reads.
    ParseAddressInRanges(entry.firstText, {}, entry.first);
    ParseAddressInRanges(entry.secondText, {}, entry.second);
    std::vector<BYTE> bytes;
    if (ParseFlashCode(entry.form, entry.codeText, bytes)) entry.code.swap(bytes);
    zw::SecureZero(bytes.data(), bytes.size());
    SendFlashPassword();
  }
  if (EraseProtectedFlash()) erased = true;
}

int FlashPasswordSequence::WizardNext(const std::string& profile) {
  const AddressRanges ranges = Ranges();
  if (!ValidateAddresses(entry, ranges) || !ValidateCode(entry, ranges)) {
    ui_.Show(IDS_PASSWORD_ILLEGAL);
    return 0;
  }
  SHORT flags = 0;
  LONG state = 0;
  if (FAILED(target_.GetFlashSecurityStatus(flags)) || FAILED(target_.GetFlashMode(state))) return 0;
  if (static_cast<SHORT>(state) != 2) return 1;
  // A refused password resets the security sequence before its message.
  const auto refused = [this](UINT text) {
    ResetFlashMode();
    if (text) ui_.Show(text);
    return 0;
  };
  if (ReadProtected(flags)) {
    // The flash is erased with the password first.
    if (!ui_.Ask(IDS_PASSWORD_READ_PROTECT)) return 0;
    SendFlashPassword();
    if (!EraseProtectedFlash()) return 0;
    if (IsFlashRefusal(Enter())) return refused(IDS_PASSWORD_FAILED);
  } else if (EraseState(flags)) {
    SendFlashPassword();
    const HRESULT first = Enter();
    if (IsFlashRefusal(first)) {
      ResetFlashMode();
      if (PasswordProtected(flags)) {
        ui_.Show(IDS_PASSWORD_FAILED);
        return 0;
      }
      if (!ui_.Ask(IDS_PASSWORD_ERASE_CONFIRM) || !EraseProtectedFlash()) return 0;
      const HRESULT again = Enter();
      if (IsFlashRefusal(again)) return refused(IDS_PASSWORD_FAILED);
      if (again != S_OK) return refused(0);
    } else if (first != S_OK) {
      return refused(0);
    }
  } else {
    SendFlashPassword();
    if (IsFlashRefusal(Enter())) return refused(IDS_PASSWORD_FAILED);
  }
  // Kept in the profile only when asked for and typed.
  if (entry.codeText.empty()) entry.remember = 0;
  SaveRememberedCode(host_, profile, entry);
  return 2;
}

int FlashPasswordSequence::Dialog() {
  const SHORT s = Status();
  protectedP_ = PasswordProtected(s);
  int mode;
  if (ReadProtected(s))
    mode = protectedP_ ? 1 : 0;
  else if (EraseState(s))
    mode = 2;
  else
    return 1;
  for (;;) {
    const INT_PTR end = ui_.RunPasswordDialog(*this);
    // A dialog that cannot be made ends the check instead of coming back.
    if (end == IDCANCEL || end < 0) return 0;
    if (end != IDOK) continue;
    bool enter = false;
    if (erased) {
      mode = 2;
      enter = true;
    } else {
      if ((mode == 1 || mode == 2) && (entry.firstText.empty() || entry.secondText.empty() || entry.code.empty()))
        continue;
      if (!SendFlashPassword()) continue;
      enter = mode == 2;
    }
    if (enter) {
      const HRESULT r = Enter();
      if (IsFlashRefusal(r)) {
        ResetFlashMode();
        if (protectedP_)
          ui_.Show(IDS_PASSWORD_FAILED);
        else if (ui_.Ask(IDS_PASSWORD_ERASE_CONFIRM))
          mode = 1;
        continue;
      }
      return r == S_OK ? Save() : 0;
    }
    if (!EraseProtectedFlash()) return 0;
    const HRESULT r = Enter();
    if (SUCCEEDED(r)) return Save();
    ResetFlashMode();
    return 0;
  }
}

int FlashPasswordSequence::Run() {
  SHORT check = 0;
  if (SUCCEEDED(target_.PasswordCheck(check)) && check == 0) return 1;
  LONG mode = 0;
  if (FAILED(target_.GetFlashMode(mode)) || mode != 2) return 0;
  const SHORT s = Status();
  const bool remembered = LoadRememberedCode(host_, "", entry, 1) == 0;
  const bool r = ReadProtected(s), p = PasswordProtected(s), e = EraseState(s);
  auto dialog = [this] { return Dialog() == 1 ? 1 : 0; };
  // After an erase: Enter, with a refusal shown.
  auto enterAfterErase = [&](int onOther) {
    const HRESULT result = Enter();
    if (IsFlashRefusal(result)) {
      ResetFlashMode();
      ui_.Show(IDS_PASSWORD_FAILED);
      return onOther == 0 ? 0 : dialog();
    }
    if (result == S_OK) return 1;
    return onOther == 0 ? 0 : dialog();
  };
  if (!remembered) {
    if (r) {
      if (!ui_.Ask(IDS_PASSWORD_READ_PROTECT)) return 0;
      if (p) return dialog();
      SendFlashPassword();
      if (!EraseProtectedFlash()) return 0;
      return enterAfterErase(1);
    }
    if (p) return dialog();
    SendFlashPassword();
    const HRESULT result = Enter();
    if (result == S_OK) return 1;
    if (!IsFlashRefusal(result)) return dialog();
    ResetFlashMode();
    if (!ui_.Ask(IDS_PASSWORD_ERASE_CONFIRM) || !EraseProtectedFlash()) return dialog();
    const HRESULT again = Enter();
    if (IsFlashRefusal(again)) {
      ResetFlashMode();
      ui_.Show(IDS_PASSWORD_FAILED);
      return dialog();
    }
    if (again == S_OK) return 1;
    ResetFlashMode();
    return dialog();
  }
  if (r) {
    if (!ui_.Ask(IDS_PASSWORD_READ_PROTECT)) return 0;
    SendFlashPassword();
    if (!EraseProtectedFlash()) return dialog();
    return enterAfterErase(1);
  }
  if (e) {
    SendFlashPassword();
    const HRESULT result = Enter();
    if (!IsFlashRefusal(result)) return 1;
    ResetFlashMode();
    if (p) {
      ui_.Show(IDS_PASSWORD_FAILED);
      return dialog();
    }
    if (!ui_.Ask(IDS_PASSWORD_ERASE_CONFIRM) || !EraseProtectedFlash()) return dialog();
    return enterAfterErase(0);
  }
  const HRESULT result = Enter();
  if (!IsFlashRefusal(result)) return result == S_OK ? 1 : 0;
  ResetFlashMode();
  ui_.Show(IDS_PASSWORD_FAILED);
  return 0;
}

}  // namespace runctl::conn
