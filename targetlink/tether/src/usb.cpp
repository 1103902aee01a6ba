// The USB channel: each card is written and its reply read in one blocking
// transaction through the pod access library, loaded at run time.
#include <cstring>
#include <mutex>

#include "channels_impl.h"
#include "frames.h"
#include "tether/loadedlibrary.h"
#include "tether/packers.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"
#include "win/module.h"

namespace tether {

namespace {
using FtStatus = PodLink::Status;
using FtWrite = FtStatus (*)(void*, const void*, std::uint32_t, std::uint32_t*);
using FtRead = FtStatus (*)(void*, void*, std::uint32_t, std::uint32_t*);
using FtSetTimeouts = FtStatus (*)(void*, std::uint32_t, std::uint32_t);
}  // namespace

class CFTDIUsbDevice {
 public:
  CFTDIUsbDevice()
      : write_(library_.Function<FtWrite>("FT_Write")),
        read_(library_.Function<FtRead>("FT_Read")),
        timeouts_(library_.Function<FtSetTimeouts>("FT_SetTimeouts")) {}

  bool usable() const { return library_.open && library_.close && write_ && read_ && timeouts_; }
  bool open(int number) { return usable() && library_.open(number, &handle_) == 0; }
  bool close() {
    bool ok = handle_ && library_.close(handle_) == 0;
    handle_ = nullptr;
    return ok;
  }
  // Status of the read: false when the device failed (not a time-out).
  bool read(void* buf, std::uint32_t count, std::uint32_t& got) { return read_(handle_, buf, count, &got) == 0; }
  bool write(const void* buf, std::uint32_t count, std::uint32_t& done) {
    return write_(handle_, buf, count, &done) == 0;
  }
  bool setTimeouts(std::uint32_t r, std::uint32_t w) { return timeouts_(handle_, r, w) == 0; }

 private:
  PodLink library_;
  void* handle_ = nullptr;
  FtWrite write_;
  FtRead read_;
  FtSetTimeouts timeouts_;
};

class CUsbThread;

class CdbgUsb {
 public:
  explicit CdbgUsb(CUsbThread* owner) : owner_(owner) {}
  ~CdbgUsb() { close(); }

  bool open(int number) {
    device_ = new CFTDIUsbDevice;
    if (device_->open(number)) {
      device_->setTimeouts(20000, 20000);
      return true;
    }
    delete device_;
    device_ = nullptr;
    return false;
  }
  void close() {
    if (device_) {
      device_->close();
      delete device_;
      device_ = nullptr;
    }
  }
  void setBufferSize(long size) {
    if (size >= 12 && size <= 0x10000) bufferSize_ = size;
  }
  // 0, or -160 with gone = true when the device failed.
  int transaction(const unsigned char* request, int n, bool& gone);

 private:
  bool readAll(unsigned char* buf, std::uint32_t count, bool& gone) {
    std::uint32_t got = 0;
    if (!device_->read(buf, count, got)) gone = true;
    return got == count;
  }

  CUsbThread* owner_;
  CFTDIUsbDevice* device_ = nullptr;
  long bufferSize_ = 8192;
  std::mutex lock_;
};

class CUsbThread : public CComThread {
 public:
  explicit CUsbThread(const UPChannel& ch) { std::memcpy(&number_, ch.first, 4); }

  BOOL InitInstance() override {
    usb_ = new CdbgUsb(this);
    open_ = usb_->open(number_) ? 1 : 0;
    SignalInit();
    return open_ ? TRUE : FALSE;
  }

  int ExitInstance() override {
    WaitForSingleObject(releaseEvent_, INFINITE);
    StopTimer();
    if (pollTimer_) KillTimer(HWND(), pollTimer_);
    pollTimer_ = 0;
    delete usb_;
    usb_ = nullptr;
    return CComThread::ExitInstance();
  }

  BOOL PreTranslateMessage(MSG* msg) override {
    if (!msg->hwnd && msg->message == WM_TIMER && pollTimer_ && msg->wParam == pollTimer_) {
      if (buddies_.status) buddies_.status->PollStatusData();
      return TRUE;
    }
    return CComThread::PreTranslateMessage(msg);
  }

  void SendCard(Postcard* card) override {
    int n = card->sendbufSize();
    card->writeSendsize2buf(n);
    bool gone = false;
    int r = usb_ ? usb_->transaction(card->sendbuf(), n, gone) : -160;
    if (gone) {
      // The device is gone: the channel closes and every card ends.
      open_ = 0;
      if (usb_) usb_->close();
      ChannelLost();
      return;
    }
    if (r != 0) FailHead(card, r);
  }

  void SetPollingPeriod(DWORD ms) override {
    if (pollTimer_) KillTimer(HWND(), pollTimer_);
    pollTimer_ = ms ? SetTimer(HWND(), 0, ms, nullptr) : 0;
  }
  void OnTraceField(long value) override {
    if (value & 1) Notify(0x2300, 0);
  }
  void SetRecvBufferSize(long size) override {
    if (usb_) usb_->setBufferSize(size);
  }

 private:
  CdbgUsb* usb_ = nullptr;
  int number_ = 0;
  UINT_PTR pollTimer_ = 0;
};

int CdbgUsb::transaction(const unsigned char* request, int n, bool& gone) {
  if (!device_) return -160;
  const unsigned id = word2int(request + 2);
  std::uint32_t done = 0;
  if (!device_->write(request, static_cast<std::uint32_t>(n), done) || done != static_cast<std::uint32_t>(n)) {
    gone = true;
    return -160;
  }
  if (id == 0x1d && n >= 6) {
    std::uint32_t ms = word2int(request + 4) * 1000u;
    device_->setTimeouts(ms, ms);
  }
  std::lock_guard<std::mutex> g(lock_);
  const ByteReader read = [this, &gone](unsigned char* buf, std::uint32_t n) { return readAll(buf, n, gone); };
  unsigned char* body = nullptr;
  int length = 0;
  bool outOfStep = false;
  const int r = ReadUsbReply(read, id, bufferSize_, outOfStep, body, length);
  // A stream out of step cannot be read on: the channel closes.
  if (outOfStep) gone = true;
  if (r != 0) return r;
  owner_->Receive(body, length, length - 8);
  return 0;
}

CComThread* MakeUsbThread(const UPChannel& channel) { return new CUsbThread(channel); }

}  // namespace tether
