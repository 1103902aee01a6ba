// Command rows: flash memory, pod options, the firmware name, Kavel/C1
// settings, controller registers, extended timers and link security.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tether/cardhold.h"
#include "serial_link.h"
#include "tether/comthread.h"
#include "tether/tetherman.h"

using tether::CardHold;

namespace {

int SendBytes(TetherMan* man, int id, unsigned buffer, std::initializer_list<int> bytes) {
  CardHold c(man, id, buffer);
  if (!c) return -1;
  for (int b : bytes) c->int2byte_send(b);
  return c.send();
}

int ReadByte(TetherMan* man, int id, int& value) {
  CardHold c(man, id, 8);
  if (!c) return -1;
  return c.answer(value, [](Postcard& k) { return k.byte2int_recv(); });
}

// Raises time-out 0 to at least floor for one exchange.
class TimeoutFloor {
 public:
  TimeoutFloor(TetherMan* man, long floor) : man_(man) {
    if (man_->GetTimeout0(&old_) >= 0 && old_ < floor && man_->SetTimeout0(floor) >= 0) raised_ = true;
  }
  ~TimeoutFloor() {
    if (raised_) man_->SetTimeout0(old_);
  }
  TimeoutFloor(const TimeoutFloor&) = delete;
  TimeoutFloor& operator=(const TimeoutFloor&) = delete;

 private:
  TetherMan* man_;
  long old_ = 0;
  bool raised_ = false;
};

struct FlashProgress {
  void (*callback)(int, int, void*);
  void* data;
};

// Packets of other ids while a flash operation runs are its progress ticks.
int FlashProgressFilter(const unsigned char* body, int length, void* argument) {
  if (length >= 2 && ((body[0] << 8) | body[1]) == 0xC06) return 0;
  auto* p = static_cast<FlashProgress*>(argument);
  if (p && p->callback) p->callback(0, 0, p->data);
  return 1;
}

// Chunk limits of the flash buffer transfers: none before a connection.
bool FlashChunks(int start, int total, int limit) {
  return limit > 0 && start >= 0 && total >= 0 && start + total <= 0xFFFF;
}

}  // namespace

int TetherMan::setFlashInf(int kind, int n, const unsigned long* first, const unsigned long* second, int& result) {
  if (dummy_) {
    result = 0x8000;
    return 0;
  }
  if (n < 0 || n > tether::kMaxW16Count || (n > 0 && (!first || !second))) return -1;
  CardHold c(this, 0xC00, 12 + 8u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(kind);
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->long2dword_send(static_cast<std::int32_t>(first[i]));
  for (int i = 0; i < n; ++i) c->long2dword_send(static_cast<std::int32_t>(second[i]));
  int r = c.sendrecv();
  if (r < 0) return r;
  int v = static_cast<int>(c->word2u_int_recv());
  if ((r = c.done()) < 0) return r;
  result = v;
  return 0;
}

int TetherMan::readFlashBuf(int start, int total, int& done, unsigned char* buffer) {
  if (dummy_) return 0;
  const int limit = getbufsiz() - 10;
  if (!FlashChunks(start, total, limit) || (total > 0 && !buffer)) return -1;
  int offset = 0;
  do {
    const int n = std::min(limit, total - offset);
    CardHold c(this, 0xC01, 12);
    if (!c) return -1;
    c->int2word_send(start + offset);
    c->int2word_send(n);
    int r = c.sendrecv();
    if (r < 0) return r;
    c->word2int_recv();
    std::vector<unsigned char> chunk(static_cast<size_t>(n));
    c->buf2data_recv(chunk.data(), n);
    if ((r = c.done()) < 0) return r;
    std::copy(chunk.begin(), chunk.end(), buffer + offset);
    offset += n;
  } while (offset < total);
  done = offset;
  return 0;
}

int TetherMan::writeFlashBuf(int start, int total, const unsigned char* data) {
  if (dummy_) return 0;
  const int limit = getbufsiz() - 12;
  if (!FlashChunks(start, total, limit) || (total > 0 && !data)) return -1;
  int offset = 0;
  do {
    const int n = std::min(limit, total - offset);
    CardHold c(this, 0xC02, 12 + static_cast<unsigned>(n));
    if (!c) return -1;
    c->int2word_send(start + offset);
    c->int2word_send(n);
    c->data2buf_send(data + offset, n);
    if (int r = c.send(); r < 0) return r;
    offset += n;
  } while (offset < total);
  return 0;
}

int TetherMan::getFlashStatus(int kind, int value, int& status) {
  if (dummy_) return 0;
  CardHold c(this, 0xC04, 11);
  if (!c) return -1;
  c->int2byte_send(kind);
  c->int2word_send(value);
  return c.answer(status, [](Postcard& k) { return k.byte2int_recv(); });
}

int TetherMan::setExtFlashInf(long& first, long second, long& third, long fourth, short fifth) {
  if (dummy_) return 0;
  CardHold c(this, 0xC05, 26);
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(first));
  c->long2dword_send(static_cast<std::int32_t>(second));
  c->long2dword_send(static_cast<std::int32_t>(third));
  c->long2dword_send(static_cast<std::int32_t>(fourth));
  c->int2word_send(fifth);
  int r = c.sendrecv();
  if (r < 0) return r;
  long a = c->dword2long_recv(), b = c->dword2long_recv();
  if ((r = c.done()) < 0) return r;
  first = a;
  third = b;
  return 0;
}

int TetherMan::controlFlashEx(int operation, int low, int high, long value, void (*progress)(int, int, void*),
                              void* data) {
  if (dummy_) return 0;
  long old = 0;
  bool restore = false;
  if (operation == 0x20) {
    SetTimeout0(3000);
  } else if (GetTimeout0(&old) >= 0 && old < 20000) {
    restore = SetTimeout0(20000) >= 0;
  }
  int r = -1;
  {
    CardHold c(this, 0xC06, 17);
    if (c) {
      c->int2byte_send(operation);
      c->int2word_send(low);
      c->int2word_send(high);
      c->long2dword_send(static_cast<std::int32_t>(value));
      EnablePollingCheck(false, *grip_);
      FlashProgress record{progress, data};
      c->setReceiveFilter(&FlashProgressFilter, &record);
      r = sendrecv(c.get());
      c->setReceiveFilter(nullptr, nullptr);
      EnablePollingCheck(fminf_[1] == 3, *grip_);
    }
  }
  if (restore) SetTimeout0(old);
  return r;
}

int TetherMan::setOption(int number, int n, unsigned long* values) {
  if (dummy_) return 0;
  if (n < 0 || n > tether::kMaxW16Count || (n > 0 && !values)) return -1;
  CardHold c(this, 0xD00, 12 + 4u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(number);
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->long2dword_send(static_cast<std::int32_t>(values[i]));
  return c.send();
}

int TetherMan::getOption(int number, int& n, unsigned long*& values) {
  if (dummy_) return 0;
  const bool offer = n > 0 && n <= tether::kMaxW16Count && values;
  CardHold c(this, 0xD01, offer ? 12 + 4u * static_cast<unsigned>(n) : 10);
  if (!c) return -1;
  c->int2word_send(number);
  if (offer) {
    c->int2word_send(n);
    for (int i = 0; i < n; ++i) c->long2dword_send(static_cast<std::int32_t>(values[i]));
    delete[] values;
    values = nullptr;
  }
  int r = c.sendrecv();
  if (r < 0) return r;
  int k = c->word2int_recv();
  if (k < 0) k = 0;
  std::vector<unsigned long> got;
  for (int i = 0; i < k && c->readErr() >= 0; ++i) got.push_back(static_cast<std::uint32_t>(c->dword2long_recv()));
  if ((r = c.done()) < 0) return r;
  values = new unsigned long[got.empty() ? 1 : got.size()];
  std::copy(got.begin(), got.end(), values);
  n = k;
  return 0;
}

int TetherMan::setFirmwareName(const unsigned char* name) {
  if (dummy_) return 0;
  const size_t length = name ? std::strlen(reinterpret_cast<const char*>(name)) : 0;
  if (!name || length > 255) return -1;
  CardHold c(this, 0x300, 9 + static_cast<unsigned>(length));
  if (!c) return -1;
  c->int2byte_send(static_cast<int>(length));
  c->data2buf_send(name, static_cast<int>(length));
  return c.send();
}

int TetherMan::setFlashModeKavelC1(int mode) { return dummy_ ? 0 : SendBytes(this, 0xC16, 9, {mode}); }

int TetherMan::getFlashModeKavelC1(int* mode) {
  if (dummy_) return 0;
  int v = 0;
  int r = ReadByte(this, 0xC17, v);
  if (r == 0 && mode) *mode = v;
  return r;
}

int TetherMan::setCbusRegister(int first, int second, int length, const unsigned char* data) {
  if (dummy_) return 0;
  if (length < 0 || length > tether::kMaxB8Count || (length > 0 && !data)) return -1;
  CardHold c(this, 0x4A, 11 + static_cast<unsigned>(length));
  if (!c) return -1;
  c->int2byte_send(first);
  c->int2byte_send(second);
  c->int2byte_send(length);
  c->data2buf_send(data, length);
  return c.send();
}

int TetherMan::getCbusRegister(int first, int second, int& length, unsigned char* data) {
  if (dummy_) return 0;
  if (length < 0 || length > tether::kMaxB8Count) return -1;
  CardHold c(this, 0x4B, 11);
  if (!c) return -1;
  c->int2byte_send(first);
  c->int2byte_send(second);
  c->int2byte_send(length);
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = static_cast<int>(c->byte2u_int_recv());
  // Never more bytes than were asked for.
  std::vector<unsigned char> got(static_cast<size_t>(n));
  c->buf2data_recv(got.data(), n);
  if ((r = c.done()) < 0) return r;
  n = std::min(n, length);
  if (data) std::copy(got.begin(), got.begin() + n, data);
  length = n;
  return 0;
}

int TetherMan::setBreakDivider(int divider) { return dummy_ ? 0 : SendBytes(this, 0x127, 9, {divider}); }
int TetherMan::getBreakDivider(int& divider) { return dummy_ ? 0 : ReadByte(this, 0x128, divider); }

int TetherMan::setPasswordKavelC1(int length, unsigned long first, unsigned long second,
                                  const unsigned char* password) {
  if (dummy_) return 0;
  if (length < 0 || length > tether::kMaxW16Count || (length > 0 && !password)) return -1;
  CardHold c(this, 0xC10, 10 + 2u * static_cast<unsigned>(cpuinf_[5]) + static_cast<unsigned>(length));
  if (!c) return -1;
  c->int2word_send(length);
  c->addr2buf_send(static_cast<std::uint32_t>(first));
  c->addr2buf_send(static_cast<std::uint32_t>(second));
  c->data2buf_send(password, length);
  int r = c.send();
  c->wipe();
  return r;
}

int TetherMan::getFlashSizeKavelC1(int& value, int& length, unsigned char* data) {
  if (dummy_) return 0;
  CardHold c(this, 0xC11, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int v = c->byte2int_recv();
  int n = static_cast<int>(c->byte2u_int_recv());
  std::vector<unsigned char> got(static_cast<size_t>(n));
  c->buf2data_recv(got.data(), n);
  if ((r = c.done()) < 0) return r;
  value = v;
  length = n;
  if (data) std::copy(got.begin(), got.end(), data);
  return 0;
}

int TetherMan::EraseFlashRomKavelC1() {
  if (dummy_) return 0;
  TimeoutFloor floor(this, 60000);
  CardHold c(this, 0xC13, 8);
  if (!c) return -1;
  return c.send();
}

int TetherMan::setRomEmulationModeKavelC1(int n, int* values) {
  if (dummy_) return 0;
  if (n < 0 || n > tether::kMaxB8Count || (n > 0 && !values)) return -1;
  CardHold c(this, 0xC14, 9 + static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2byte_send(n);
  for (int i = 0; i < n; ++i) c->int2byte_send(values[i]);
  return c.send();
}

int TetherMan::getFlashStatusKavelC1(int& status) { return dummy_ ? 0 : ReadByte(this, 0xC15, status); }

int TetherMan::setStandAloneModeKavelC1(int mode, long value, int& result) {
  if (dummy_) return 0;
  CardHold c(this, 0xD8, 13);
  if (!c) return -1;
  c->int2byte_send(mode);
  c->long2dword_send(static_cast<std::int32_t>(value));
  return c.answer(result, [](Postcard& k) { return k.byte2int_recv(); });
}

int TetherMan::ExpandreadTimer(int timer, int value, unsigned long* values) {
  if (dummy_) return 0;
  CardHold c(this, 0x52, 12);
  if (!c) return -1;
  c->int2word_send(timer);
  c->int2word_send(value);
  int r = c.sendrecv();
  if (r < 0) return r;
  unsigned long got[11];
  for (auto& v : got) v = static_cast<std::uint32_t>(c->dword2long_recv());
  if ((r = c.done()) < 0) return r;
  if (values) std::copy(got, got + 11, values);
  return 0;
}

int TetherMan::getControlerRegister(unsigned long address, int length, int first, int second, unsigned char*& data) {
  if (dummy_) return 0;
  CardHold c(this, 0xC80, 12 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(length);
  c->int2byte_send(first);
  c->int2byte_send(second);
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = static_cast<int>(c->word2u_int_recv());
  c->byte2int_recv();
  std::vector<unsigned char> got(static_cast<size_t>(n));
  c->buf2data_recv(got.data(), n);
  if ((r = c.done()) < 0) return r;
  data = new unsigned char[got.empty() ? 1 : got.size()];
  std::copy(got.begin(), got.end(), data);
  return 0;
}

int TetherMan::setControlerRegister(unsigned long address, int length, int first, int second,
                                    const unsigned char* data) {
  if (dummy_) return 0;
  if (length < 0 || length > tether::kMaxW16Count || (length > 0 && !data)) return -1;
  CardHold c(this, 0xC81, 12 + static_cast<unsigned>(cpuinf_[5] + length));
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(length);
  c->int2byte_send(first);
  c->int2byte_send(second);
  c->data2buf_send(data, length);
  return c.send();
}

int TetherMan::supendControl(int mode) {
  if (dummy_) return 0;
  CardHold c(this, 0xD9, 9);
  if (!c) return -1;
  c->int2byte_send(mode);
  return sendrecv(c.get());
}

int TetherMan::getSerialNumber(std::string& serial) {
  if (dummy_) return 0;
  CardHold c(this, 0x06, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = static_cast<int>(c->word2u_int_recv());
  std::string text(static_cast<size_t>(n), '\0');
  c->buf2data_recv(text.data(), n);
  if ((r = c.done()) < 0) return r;
  serial = text.c_str();
  return 0;
}

int TetherMan::setSecurityNumber(unsigned long number, const std::string& text, std::string& answer) {
  if (dummy_) return 0;
  if (text.size() > 0xFFFF) return -1;
  const int key = tether::SecurityKey(static_cast<std::uint32_t>(number), nullptr, 0);
  tether::SetSecurityKey(key);
  const int n = static_cast<int>(text.size());
  CardHold c(this, 0x06, 14 + static_cast<unsigned>(n));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(number));
  c->int2word_send(n);
  std::vector<unsigned char> scrambled(text.begin(), text.end());
  for (auto& b : scrambled) b = tether::Scramble(b, key);
  c->data2buf_send(scrambled.data(), n);
  std::fill(scrambled.begin(), scrambled.end(), 0);
  int r = c.sendrecv();
  if (r >= 0) {
    int k = static_cast<int>(c->word2u_int_recv());
    std::string got(static_cast<size_t>(k), '\0');
    c->buf2data_recv(got.data(), k);
    if ((r = c.done()) == 0) {
      for (auto& ch : got) ch = static_cast<char>(tether::Descramble(static_cast<unsigned char>(ch), key));
      answer = got;
      std::fill(securityText_.begin(), securityText_.end(), '\0');
      securityText_ = text;
    }
    std::fill(got.begin(), got.end(), '\0');
  }
  c->wipe();
  return r;
}

int TetherMan::setSecurityCode(unsigned long code) {
  if (dummy_) return 0;
  CardHold c(this, 0x0D, 12);
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(code));
  int r = c.send();
  c->wipe();
  if (r == 0) securityCode_ = static_cast<std::uint32_t>(code);
  return r;
}

int TetherMan::setSecurityTest(const std::string& text, std::string& answer) {
  if (dummy_) return 0;
  if (text.size() > 0xFFFF) return -1;
  const int n = static_cast<int>(text.size());
  CardHold c(this, 0x0E, 12 + static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(n);
  c->data2buf_send(text.data(), n);
  int r = c.sendrecv();
  if (r < 0) return r;
  int k = static_cast<int>(c->word2u_int_recv());
  std::string got(static_cast<size_t>(k), '\0');
  c->buf2data_recv(got.data(), k);
  if ((r = c.done()) < 0) return r;
  answer = got.c_str();
  return 0;
}

int TetherMan::startSecurity() {
  const int n = static_cast<int>(std::min<size_t>(securityText_.size(), 0xFFFF));
  CardHold c(this, 34, 14 + static_cast<unsigned>(n));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(securityCode_));
  c->int2word_send(n);
  c->data2buf_send(securityText_.data(), n);
  int r = sendCommand(c.get());
  c->wipe();
  return r < 0 ? r : 0;
}

void TetherMan::wipeSecurity() {
  volatile std::uint32_t* code = &securityCode_;
  *code = 0;
  std::fill(securityText_.begin(), securityText_.end(), '\0');
  securityText_.clear();
}
