// The TCP channel: a socket whose notifications arrive on the
// communication thread, which cuts the byte stream into reply bodies.
#include <cerrno>
#include <cstring>
#include <string>

#include "channels_impl.h"
#include "cutter.h"
#include "mfc/socket.h"
#include "tether/packers.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"
#include "win/module.h"

namespace tether {

namespace {
BOOL PlatformSocketInit() { return AfxSocketInit(); }
SocketInit g_socketInit = &PlatformSocketInit;
}  // namespace

void SetSocketInit(SocketInit init) { g_socketInit = init ? init : &PlatformSocketInit; }

bool SocketLayerReady() {
  if (g_socketInit()) return true;
  MessageBoxA(HWND(), "Failed to initialize Windows Socket", nullptr, MB_OK | MB_ICONSTOP);
  return false;
}

// A blocking socket whose blocking calls a thread timer can cancel.
class CTimeOutSocket : public CSocket {
 public:
  void StartTimeOut(UINT ms) { timer_ = SetTimer(HWND(), 0, ms, nullptr); }
  void StopTimeOut() {
    if (timer_) KillTimer(HWND(), timer_);
    timer_ = 0;
  }

 protected:
  BOOL OnMessagePending() override {
    MSG msg{};
    if (timer_ && PeekMessageA(&msg, HWND(), WM_TIMER, WM_TIMER, PM_NOREMOVE) && !msg.hwnd && msg.wParam == timer_) {
      PeekMessageA(&msg, HWND(), WM_TIMER, WM_TIMER, PM_REMOVE);
      StopTimeOut();
      CancelBlockingCall();
      return TRUE;
    }
    return FALSE;
  }

 private:
  UINT_PTR timer_ = 0;
};

class CInetThread;

class CdbgSocket : public CTimeOutSocket {
 public:
  explicit CdbgSocket(CInetThread* owner) : owner_(owner) {}
  void OnReceive(int error) override;
  void OnClose(int error) override;
  // Forgets a frame begun (its card timed out: the rest may never come).
  void ResetFraming() {
    cutter_.reset();
    discarding_ = false;
  }

 private:
  void Lost();
  CInetThread* owner_;
  StreamCutter cutter_;
  // After a broken frame the bytes already sent are dropped until the stream
  // is quiet: the next reply starts a frame.
  bool discarding_ = false;
};

class CInetThread : public CComThread {
 public:
  explicit CInetThread(const UPChannel& ch) {
    port_ = static_cast<UINT>(ch.first[0] | (ch.first[1] << 8));
    std::memcpy(&port_, ch.first, 2);
    port_ &= 0xFFFF;
    char host[121] = {};
    std::memcpy(host, ch.first + 2, 120);
    host[120] = 0;
    host_ = host;
    traceReceiveSize_ = 256;
  }

  BOOL InitInstance() override {
    if (!SocketLayerReady()) {
      SignalInit();
      return FALSE;
    }
    socket_ = new CdbgSocket(this);
    bool connected = false;
    if (socket_->Create()) {
      socket_->StartTimeOut(20000);
      connected = socket_->Connect(host_.c_str(), port_) != FALSE;
      socket_->StopTimeOut();
    }
    open_ = connected ? 1 : 0;
    SignalInit();
    return connected ? TRUE : FALSE;
  }

  int ExitInstance() override {
    WaitForSingleObject(releaseEvent_, INFINITE);
    StopTimer();
    CloseSocket();
    return CComThread::ExitInstance();
  }

  void SendCard(Postcard* card) override {
    int n = card->sendbufSize();
    card->writeSendsize2buf(n);
    if (!socket_ || socket_->Send(card->sendbuf(), n) != n) Lost();
  }

  void Lost() {
    CloseSocket();
    ChannelLost();
  }

  void EnterDisorder(DWORD now) override {
    if (socket_) socket_->ResetFraming();
    CComThread::EnterDisorder(now);
  }

  void CloseSocket() {
    if (socket_) {
      socket_->Close();
      delete socket_;
      socket_ = nullptr;
    }
  }

  // Called by the socket: the socket object is deleted later, at a safe point.
  void LostFromSocket() {
    open_ = 0;
    if (socket_) socket_->Close();
    ChannelLost();
  }

 private:
  CdbgSocket* socket_ = nullptr;
  UINT port_ = 0;
  std::string host_;
};

void CdbgSocket::Lost() {
  cutter_.reset();
  owner_->LostFromSocket();
}

void CdbgSocket::OnReceive(int) {
  unsigned char buf[4096];
  for (;;) {
    if (m_hSocket == INVALID_SOCKET) return;
    int n = CAsyncSocket::Receive(buf, sizeof buf);
    if (n == 0) return Lost();
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Lost();
      discarding_ = false;
      return;
    }
    if (discarding_) continue;
    bool ok = cutter_.feed(buf, static_cast<size_t>(n), [this](unsigned char* body, int length, int trailer) {
      owner_->Receive(body, length, trailer);
    });
    if (!ok) {
      cutter_.reset();
      discarding_ = true;
      owner_->CorruptFrame("a frame length too small for a reply");
    }
  }
}

void CdbgSocket::OnClose(int) {
  // Whatever arrived before the close is read first.
  OnReceive(0);
  if (m_hSocket != INVALID_SOCKET) Lost();
}

CComThread* MakeInetThread(const UPChannel& channel) { return new CInetThread(channel); }

}  // namespace tether

// The library cannot serve a pod without sockets: its load fails.
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  return reason != DLL_PROCESS_ATTACH || tether::SocketLayerReady() ? TRUE : FALSE;
}
