// The Kavel command sets, USB control and link security of the emulator
// object.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "mirra.h"
#include "tetherif/securitytest.h"

namespace {

// Bit counts of the Kavel status keys 0 to 33.
constexpr int kStatusBits[34] = {4, 2, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 1, 1, 8, 2, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 1, 2, 2, 2, 2, 1};

int SizeCode(int size) { return size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : -1; }

// A security number or code: 0 to 32767 from the system's random source.
unsigned long FreshSecurityNumber() {
  std::random_device source;
  return static_cast<unsigned long>(source() & 0x7FFF);
}

}  // namespace

std::vector<unsigned char> CTetherMirra::PackValues(const CDWordArray& values, int size) {
  std::vector<unsigned char> bytes;
  for (INT_PTR i = 0; i < values.GetSize(); ++i)
    for (int k = 0; k < size; ++k) bytes.push_back(static_cast<unsigned char>(values[i] >> (8 * k)));
  if (bytes.empty()) bytes.push_back(0);
  return bytes;
}

int CTetherMirra::slotHolder(int podEvent) { return events_.slots().Holder(podEvent); }

// ---- CTetherKavelCommand

int CTetherMirra::SetTargetTimeOut(int value) {
  if (!mirra::IsKavel(productCode())) return last_ = 0;
  return last_ = man_->setTimeOut(value < 6 ? value : value - 5);
}

int CTetherMirra::SetStatusRequest(int interval, CWordArray& keys) {
  if (!mirra::IsKavel(productCode())) return 0;
  if (!tab_.status) return last_ = -1;
  if (interval == 0) {
    delete[] statusTable_;
    statusTable_ = nullptr;
    last_ = tab_.status->SetStatusFormat(0, 0, 0, nullptr);
    if (directUsb_ && last_ == 0) tab_.status->SetPollInterval(0);
    return last_;
  }
  std::vector<int> list;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) list.push_back(keys[i]);
  auto has = [&](int key) {
    for (int k : list)
      if (k == key) return true;
    return false;
  };
  if (has(0) && !has(2)) list.push_back(2);
  if (KavelC1On(3)) list.push_back(28);
  if (securityAvailable_) list.push_back(33);
  std::vector<unsigned char> table;
  int byte = 0, bit = 0;
  for (int key : list) {
    // 255 takes no place; keys without a bit count neither.
    if (key < 0 || key > 33) continue;
    int bits = kStatusBits[key];
    if (bits > 8 - bit) ++byte, bit = 0;
    table.insert(table.end(), {static_cast<unsigned char>(key), static_cast<unsigned char>(byte),
                               static_cast<unsigned char>(bit), static_cast<unsigned char>(bits)});
    bit += bits % 8;
    byte += bits / 8;
  }
  delete[] statusTable_;
  statusTable_ = new unsigned char[table.size() + 1];
  std::copy(table.begin(), table.end(), statusTable_);
  int entries = static_cast<int>(table.size() / 4);
  last_ = tab_.status->SetStatusFormat(1, interval, entries, statusTable_);
  if (directUsb_ && last_ == 0) tab_.status->SetPollInterval(interval);
  return last_;
}

int CTetherMirra::GetStatusField(int key, int* value) {
  long v = 0;
  int r = GetStatusField(key, v);
  if (r == 0 && key == 0) {
    struct Row {
      long read, given, alternative;
    } static const kRows[] = {{1, 4, 4}, {4, 3, 6}, {5, 3, 6}, {6, 0, 0}, {7, 1, 1}, {8, 2, 5}};
    for (const Row& row : kRows) {
      if (v != row.read) continue;
      v = row.given;
      if (row.given != row.alternative) {
        long second = 0;
        r = GetStatusField(2, second);
        if (r == 0 && second == 1) v = row.alternative;
      }
      break;
    }
  }
  if (value) *value = static_cast<int>(v);
  return r;
}

int CTetherMirra::ReadControllerRegister(ULONG* address, int* count, short size, short kind, CDWordArray& values,
                                         int* answered) {
  if (!address || !count) return -1;
  if (mirra::IsKavelC1(productCode())) {
    int code = SizeCode(size);
    if (code < 0) return -1;
    unsigned char* bytes = nullptr;
    int r = man_->getControlerRegister(*address, size * *count, code, kind, bytes);
    if (r < 0) {
      delete[] bytes;
      return r;
    }
    for (int i = 0; bytes && i < *count; ++i) {
      DWORD v = 0;
      for (int k = 0; k < size; ++k) v |= static_cast<DWORD>(bytes[i * size + k]) << (8 * k);
      values.Add(v);
    }
    delete[] bytes;
    if (answered) *answered = 2;
    return 0;
  }
  if (mirra::IsKavelC(productCode())) {
    int n = *count;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(n > 0 ? n : 0) + 1, 0);
    int r = man_->getCbusRegister(size, static_cast<int>(*address), n, bytes.data());
    if (r < 0) return r;
    for (int i = 0; i < n && i < *count; ++i) values.Add(bytes[static_cast<std::size_t>(i)]);
    if (answered) *answered = 1;
    return 0;
  }
  values.RemoveAll();
  if (answered) *answered = 0;
  return 0;
}

int CTetherMirra::WriteControllerRegister(ULONG* address, CDWordArray& values, short size, short kind) {
  if (!address) return -1;
  int count = static_cast<int>(values.GetSize());
  if (mirra::IsKavelC1(productCode())) {
    int code = SizeCode(size);
    if (code < 0) return -1;
    std::vector<unsigned char> bytes = PackValues(values, size);
    return RemapError(man_->setControlerRegister(*address, size * count, code, kind, bytes.data()));
  }
  if (mirra::IsKavelC(productCode())) {
    std::vector<unsigned char> bytes = PackValues(values, 1);
    return RemapError(man_->setCbusRegister(size, static_cast<int>(*address), count, bytes.data()));
  }
  return 0;
}

// ---- CTetherKavelCCommand

int CTetherMirra::SetSystemClock(int value) { return RemapError(last_ = man_->setSystemClock(value)); }

int CTetherMirra::KavelCGetFlashMode(int* out) {
  int mode = 0;
  last_ = man_->getFlashModeKavelC1(&mode);
  if (out) *out = last_ >= 0 ? mode : 0;
  return RemapError(last_);
}

int CTetherMirra::SetPortSetting(int value) { return RemapError(last_ = man_->setPortSetting(2, value)); }

int CTetherMirra::GetPortSetting(int* out) {
  int value = 0;
  last_ = man_->getPortSetting(2, value);
  if (out) *out = last_ >= 0 ? value : 0;
  return RemapError(last_);
}

int CTetherMirra::SetOpeMode(int value) { return RemapError(last_ = man_->setOpeMode(value)); }

int CTetherMirra::GetOpeMode(int* out) {
  int value = 0;
  last_ = man_->getOpeMode(value);
  if (out) *out = last_ >= 0 ? value : 0;
  return RemapError(last_);
}

int CTetherMirra::SetVoltage(int which, LONG value) { return RemapError(last_ = man_->setVoltage(which, value)); }

int CTetherMirra::GetVoltage(int which, LONG* out) {
  long value = 0;
  last_ = man_->getVoltage(which, value);
  if (out) *out = last_ >= 0 ? static_cast<LONG>(value) : 0;
  return RemapError(last_);
}

int CTetherMirra::SetCbusRegister(int selector, int reg, CByteArray& bytes) {
  std::vector<unsigned char> data(static_cast<std::size_t>(bytes.GetSize()) + 1, 0);
  for (INT_PTR i = 0; i < bytes.GetSize(); ++i) data[static_cast<std::size_t>(i)] = bytes[i];
  return RemapError(last_ = man_->setCbusRegister(selector, reg, static_cast<int>(bytes.GetSize()), data.data()));
}

int CTetherMirra::Reconnect(int on) {
  if (on == evaluationMapping_) return 0;
  evaluationMapping_ = on;
  CPtrArray maps;
  int r = GetMapAll(maps);
  for (INT_PTR i = 0; i < maps.GetSize(); ++i) {
    auto* map = static_cast<CMapObject*>(maps[i]);
    if (r == 0) {
      r = ClearMap(map);
      if (r == 0) r = SetMap(map);
    }
    delete map;
  }
  return last_ = r;
}

int CTetherMirra::SetResetDisable(int mask, int set) {
  int word = 0;
  last_ = man_->getDisable(word);
  if (last_ < 0) return last_;
  word = set ? (word | mask) : (word & ~mask);
  return last_ = man_->setDisable(word);
}

// ---- CTetherKavelC1Command

int CTetherMirra::SetBreakDivider(int value) {
  int r = last_ = man_->setBreakDivider(value);
  if (r == 0) {
    int divider = 0;
    man_->getBreakDivider(divider);
  }
  return RemapError(r);
}

// ---- CTetherKavelC1BrixCommand

int CTetherMirra::SetFlashMode(int mode) {
  if (!KavelC1On(4)) return 0;
  last_ = man_->setFlashModeKavelC1(mode);
  if (last_ == 0 && mode == 1) {
    SetVerify(GetVerifySetting());
    ControlInterrupt(0);
  }
  return RemapError(last_);
}

int CTetherMirra::BrixGetFlashMode(int* out) {
  if (!KavelC1On(4)) {
    if (out) *out = -1;
    return 0;
  }
  int mode = 0;
  last_ = man_->getFlashModeKavelC1(&mode);
  if (out) *out = last_ >= 0 ? mode : -1;
  return RemapError(last_);
}

int CTetherMirra::SetPassword(int* first, int* second, CByteArray& password) {
  if (!KavelC1On(4)) return 0;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(password.GetSize()) + 1, 0);
  for (INT_PTR i = 0; i < password.GetSize(); ++i) bytes[static_cast<std::size_t>(i)] = password[i];
  last_ = man_->setPasswordKavelC1(static_cast<int>(password.GetSize()), first ? static_cast<unsigned long>(*first) : 0,
                                   second ? static_cast<unsigned long>(*second) : 0, bytes.data());
  std::fill(bytes.begin(), bytes.end(), 0);
  return RemapError(last_);
}

int CTetherMirra::GetFlashSize(int* out) {
  if (out) *out = 0;
  if (!KavelC1On(4)) return 0;
  static const int kSizes[] = {0, 4, 8, 16, 32, 48, 60, 64, 96, 124, 0};
  int index = 0, length = 4;
  unsigned char data[256] = {};
  int r = man_->getFlashSizeKavelC1(index, length, data);
  if (r >= 0) {
    // An index above 10 has no size.
    flashSize_ = index >= 0 && index <= 10 ? kSizes[index] : 0;
    if (out) *out = flashSize_;
  }
  return RemapError(r);
}

int CTetherMirra::EraseFlash() {
  if (!KavelC1On(4)) return 0;
  return RemapError(last_ = man_->EraseFlashRomKavelC1());
}

int CTetherMirra::GetFlashStatus(unsigned char* out) {
  if (!KavelC1On(4)) return 0;
  int status = 0;
  last_ = man_->getFlashStatusKavelC1(status);
  if (out) *out = last_ >= 0 ? static_cast<unsigned char>(status) : 0xFF;
  return RemapError(last_);
}

int CTetherMirra::ReadFlashMemory(ULONG* address, unsigned char* buffer) {
  if (!address || !buffer || !tab_.relay) return last_ = -1;
  int got = 0;
  return last_ = tab_.relay->GetMem(*address, 1, buffer, 0, got);
}

void CTetherMirra::SetSecurityFlag(int value) {
  if (KavelC1On(4)) runTimeAccess_ = value;
}

void CTetherMirra::SendStatusControl() {
  if (tab_.status) tab_.status->SendStatusControl(0x21, 1);
}

// ---- CTetherKavelC1ICECommand

int CTetherMirra::SetRomEmulationMode(int a, int size, int c) {
  if (!KavelC1On(3)) return 0;
  flashSize_ = size;
  int values[3] = {size, c, a};
  return RemapError(last_ = man_->setRomEmulationModeKavelC1(3, values));
}

int CTetherMirra::GetEmulationInfo1(int value) {
  CDWordArray list;
  list.Add(static_cast<DWORD>(value));
  return SetOption(0x401, list);
}

int CTetherMirra::GetEmulationInfo2(int value) {
  CDWordArray list;
  list.Add(static_cast<DWORD>(value));
  return SetOption(0x402, list);
}

int CTetherMirra::SetInterruptMask(int value) { return SetResetDisable(8, value == 0 ? 1 : 0); }

int CTetherMirra::ReadControllerInfo(int value) { return UpdateEmulationControl(0x18, value == 1); }

int CTetherMirra::WriteControllerRegisters(ULONG address, CDWordArray& values, int size) {
  int code = SizeCode(size);
  if (code < 0) return -1;
  std::vector<unsigned char> bytes = PackValues(values, size);
  last_ = man_->setControlerRegister(address, size * static_cast<int>(values.GetSize()), code, 5, bytes.data());
  return RemapError(last_);
}

// ---- CTetherUsbCommand

int CTetherMirra::SuspendControl(int mode) {
  int r = man_->supendControl(mode);
  if (mode != 0 && (r == -160 || r == -9)) {
    linkLost_ = 1;
    man_->SetMessagePostFunction(nullptr);
  }
  return RemapError(r);
}

int CTetherMirra::SetStandAloneMode(int mode) {
  if (!KavelC1On(4)) return 0;
  int answer = 0;
  return RemapError(last_ = man_->setStandAloneModeKavelC1(mode, 0, answer));
}

// ---- link security

int CTetherMirra::SetSecurityNumber(CString text) {
  std::string hex;
  for (unsigned char c : text.str()) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  std::string answer;
  return last_ = man_->setSecurityNumber(FreshSecurityNumber(), hex, answer);
}

int CTetherMirra::GetSerialNumber() {
  int r = SetSecurityNumber(CString(""));
  securityAvailable_ = (r == 0 || r == -224) ? 1 : 0;
  return securityAvailable_;
}

int CTetherMirra::SetSecurityCode() { return man_->setSecurityCode(FreshSecurityNumber()); }

int CTetherMirra::SecurityTest(const CString& text, const CString&) {
  std::string answer;
  return man_->setSecurityTest(text.str(), answer);
}

int CTetherMirra::RunSecurityTest() {
  last_ = SetSecurityCode();
  if (last_ < 0) return last_;
  man_->startSecurity();
  return last_ = SecurityTest(CString(tetherif::kSecurityTestText), CString(tetherif::kSecurityTestReply));
}
