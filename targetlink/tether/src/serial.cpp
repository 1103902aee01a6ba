// The serial channel: a port object with its own reader thread that cuts
// the byte stream into reply bodies, a baud handshake in handshake mode,
// the plain mode's link watch and the security scrambler.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "channels_impl.h"
#include "frames.h"
#include "serial_link.h"
#include "tether/packers.h"
#include "win/comm.h"
#include "win/file.h"
#include "win/kernel.h"

namespace tether {

namespace {
// The process-wide rotation count of the security scrambler.
std::atomic<int> g_securityKey{1};
}  // namespace

void SetSecurityKey(int key) { g_securityKey = key; }

class CSerialThread;

class CdbgSerial {
 public:
  CdbgSerial(CSerialThread* owner, const SerialSettings& s) : owner_(owner), settings_(s) {}
  ~CdbgSerial() { close(); }

  bool open(const char* port, DWORD baud);
  void close();
  // Writes a packet (scrambled in place in security mode); false when the
  // device failed.
  bool write(unsigned char* data, DWORD n);
  // Discards both queues; with abort also the reads and writes under way,
  // so a frame broken off is not finished with later bytes.
  void purge(bool abort = false) {
    if (port_ == INVALID_HANDLE_VALUE) return;
    PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR | (abort ? PURGE_RXABORT | PURGE_TXABORT : 0));
  }
  void setSecurity(bool on) { security_ = on; }

 private:
  bool handshake();
  void reader();
  bool readExactly(unsigned char* buf, DWORD n);

  CSerialThread* owner_;
  SerialSettings settings_;
  HANDLE port_ = INVALID_HANDLE_VALUE;
  DCB original_{};
  DWORD baud_ = 0;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  std::atomic<bool> security_{false};
  HANDLE answerEvent_{};
};

class CSerialThread : public CComThread {
 public:
  explicit CSerialThread(const UPChannel& ch) {
    std::memcpy(&baud_, ch.first, 4);
    char name[121] = {};
    std::memcpy(name, ch.first + 4, 120);
    port_ = name;
    char text[129] = {};
    std::memcpy(text, ch.second, 128);
    settings_ = ParseSerialSettings(text);
  }

  BOOL InitInstance() override {
    serial_ = new CdbgSerial(this, settings_);
    open_ = serial_->open(port_.c_str(), baud_) ? 1 : 0;
    SignalInit();
    return open_ ? TRUE : FALSE;
  }

  int ExitInstance() override {
    WaitForSingleObject(releaseEvent_, INFINITE);
    StopTimer();
    delete serial_;
    serial_ = nullptr;
    return CComThread::ExitInstance();
  }

  void SendCard(Postcard* card) override {
    int n = PackSerialRequest(card);
    if (n < 0) return FailHead(card, -1);
    // The reader thread may end the card (and its owner release it) as soon
    // as the pod answers, while the write still returns: a copy is sent.
    std::vector<unsigned char> packet(card->sendbuf(), card->sendbuf() + n);
    if (!serial_ || !serial_->write(packet.data(), static_cast<DWORD>(n))) {
      open_ = 0;
      ChannelLost();
    }
  }

  void LeaveDisorder() override {
    if (serial_) serial_->purge(true);
    CComThread::LeaveDisorder();
  }

  void BeginSecurity(std::uint32_t code, const std::string& text) override {
    g_securityKey = SecurityKey(code, text.empty() ? nullptr : text.data(), text.size());
    if (serial_) serial_->setSecurity(true);
  }

  // Plain-mode link watch.
  bool watching() { return settings_.plain && buddies_.status; }
  void OnPacketSeen(DWORD, int commandId) override {
    if (watching()) buddies_.status->NoteReceived(lastReceive_, commandId);
  }
  bool IsLinkSilent(DWORD now) override { return watching() && buddies_.status->IsStatusLate(now); }
  void EnterDisorder(DWORD now) override {
    if (watching()) {
      if (disorder_) return;
      if (buddies_.status->SetExtraStatus(1)) Notify(0x2400, 6);
      recoveryPending_ = true;
      if (serial_) serial_->purge();
      Notify(0x2406, 0);
      Notify(0x2400, 0);
    }
    CComThread::EnterDisorder(now);
  }
  void OnLinkStatus(long value) override {
    if (!watching()) return;
    if (value == 0 && !inDisorder()) return;
    {
      std::lock_guard<std::recursive_mutex> g(lock_);
      disorder_ = false;
    }
    if (buddies_.status->SetExtraStatus(0)) {
      Notify(0x2406, 3);
      Notify(0x2400, 8);
      recoveryPending_ = false;
    }
    Notify(0x2406, 4);
    recoveryPending_ = false;
  }

  // From the reader thread.
  bool recoveryPending() const { return recoveryPending_; }
  void recovered() {
    Notify(0x2406, 2);
    Notify(0x2400, 8);
    recoveryPending_ = false;
  }
  void deviceGone() {
    open_ = 0;
    ChannelLost();
  }

 private:
  CdbgSerial* serial_ = nullptr;
  DWORD baud_ = 0;
  std::string port_;
  SerialSettings settings_;
  std::atomic<bool> recoveryPending_{false};
};

bool CdbgSerial::open(const char* port, DWORD baud) {
  baud_ = baud;
  answerEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  port_ = CreateFileA(port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, HANDLE());
  if (port_ == INVALID_HANDLE_VALUE) return false;
  SetupComm(port_, 4096, 4096);
  DCB dcb{};
  if (!GetCommState(port_, &dcb)) return close(), false;
  original_ = dcb;
  char text[64];
  std::snprintf(text, sizeof text, "baud=%u parity=N data=8 stop=1", baud ? baud : 115200u);
  BuildCommDCBA(text, &dcb);
  dcb.fBinary = 1;
  dcb.fParity = settings_.parity != 0;
  dcb.Parity = static_cast<BYTE>(settings_.parity);
  dcb.StopBits = static_cast<BYTE>(settings_.stopBits);
  dcb.ByteSize = static_cast<BYTE>(settings_.dataBits);
  dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fOutX = dcb.fInX = 0;
  if (settings_.flow == 1) {
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.XonLim = 1024;
    dcb.XoffLim = 3072;
  } else if (settings_.flow == 2) {
    dcb.fOutX = dcb.fInX = 1;
    dcb.fTXContinueOnXoff = 1;
    dcb.XonLim = 1024;
    dcb.XoffLim = 3072;
    if (settings_.xon) dcb.XonChar = static_cast<char>(settings_.xon);
    if (settings_.xoff) dcb.XoffChar = static_cast<char>(settings_.xoff);
  }
  dcb.fDsrSensitivity = 0;
  dcb.fNull = 0;
  dcb.fAbortOnError = 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  if (!SetCommState(port_, &dcb)) return close(), false;
  SetCommMask(port_, EV_RXCHAR);
  PurgeComm(port_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  stop_ = false;
  reader_ = std::thread([this] { reader(); });
  if (settings_.plain) return true;
  if (!handshake()) return close(), false;
  return true;
}

bool CdbgSerial::handshake() {
  unsigned char block[100];
  std::memset(block, 0x1C, sizeof block);
  for (int i = 0; i < 10 && !answered_; ++i) {
    DWORD done = 0;
    if (!WriteFile(port_, block, sizeof block, &done, nullptr)) return false;
    WaitForSingleObject(answerEvent_, 500);
  }
  if (!answered_) return false;
  DWORD done = 0;
  return WriteFile(port_, "BSET_END", 8, &done, nullptr) && done == 8;
}

void CdbgSerial::close() {
  if (port_ == INVALID_HANDLE_VALUE) {
    if (answerEvent_) CloseHandle(answerEvent_);
    answerEvent_ = HANDLE();
    return;
  }
  stop_ = true;
  SetCommMask(port_, 0);
  PurgeComm(port_, PURGE_RXABORT);
  if (reader_.joinable()) reader_.join();
  SetCommState(port_, &original_);
  CloseHandle(port_);
  port_ = INVALID_HANDLE_VALUE;
  CloseHandle(answerEvent_);
  answerEvent_ = HANDLE();
}

bool CdbgSerial::write(unsigned char* data, DWORD n) {
  if (security_) {
    const int key = g_securityKey;
    for (DWORD i = 0; i < n; ++i) data[i] = Scramble(data[i], key);
  }
  // A write that keeps failing is given up after a few tries.
  for (int tries = 0; tries < 3; ++tries) {
    DWORD done = 0;
    if (WriteFile(port_, data, n, &done, nullptr) && done == n) return true;
    DWORD errors = 0;
    ClearCommError(port_, &errors, nullptr);
  }
  return false;
}

bool CdbgSerial::readExactly(unsigned char* buf, DWORD n) {
  DWORD have = 0;
  while (have < n && !stop_) {
    DWORD got = 0;
    if (!ReadFile(port_, buf + have, n - have, &got, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED || stop_) return false;
      // The device is gone: the reader stops and the channel closes.
      stop_ = true;
      owner_->deviceGone();
      return false;
    }
    have += got;
  }
  return have == n;
}

void CdbgSerial::reader() {
  COMMTIMEOUTS t{100, 1000, 1000, 1000, 1000};
  SetCommTimeouts(port_, &t);
  if (!settings_.plain) {
    while (!stop_) {
      DWORD events = 0;
      WaitCommEvent(port_, &events, nullptr);
      if (stop_) return;
      char text[101] = {};
      DWORD got = 0;
      if (!ReadFile(port_, text, 100, &got, nullptr)) {
        if (stop_) return;
        continue;
      }
      if (got == 0) continue;
      if (std::strtoul(text, nullptr, 10) == baud_) {
        answered_ = true;
        SetEvent(answerEvent_);
      }
      break;
    }
  }
  COMMTIMEOUTS blocking{0, 0, 0, 1000, 1000};
  SetCommTimeouts(port_, &blocking);
  const bool check = !settings_.plain;
  const ByteReader read = [this](unsigned char* buf, std::uint32_t n) { return readExactly(buf, n); };
  // A recovery packet (size 12) comes unscrambled while the recovery is pending.
  const auto keyFor = [this](unsigned size) {
    if (!security_ || (owner_->recoveryPending() && size == 12)) return 0;
    return g_securityKey.load();
  };
  while (!stop_) {
    unsigned char* body = nullptr;
    int n = 0;
    const SerialFrame frame = ReadSerialFrame(read, check, keyFor, body, n);
    if (frame == SerialFrame::Ended) continue;
    if (frame == SerialFrame::TooShort) {
      // The stream is out of step: what is already in the buffer goes, the
      // next reply starts anew.
      PurgeComm(port_, PURGE_RXCLEAR);
      owner_->CorruptFrame("a frame length too small for a reply");
      continue;
    }
    if (frame == SerialFrame::BadChecksum) {
      owner_->CorruptFrame("its checksum does not match");
      continue;
    }
    if (owner_->recoveryPending() && word2int(body) == 4) {
      delete[] body;
      owner_->recovered();
      return;
    }
    if (!owner_->Receive(body, n, n - (check ? 9 : 8))) stop_ = true;
  }
}

CComThread* MakeSerialThread(const UPChannel& channel) { return new CSerialThread(channel); }

}  // namespace tether
