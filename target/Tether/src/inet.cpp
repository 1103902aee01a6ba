// The TCP channel: a socket whose notifications arrive on the
// communication thread, which cuts the byte stream into reply bodies.
#include <cerrno>
#include <cstring>
#include <string>

#include "channels_impl.h"
#include "mfc/socket.h"
#include "tether/packers.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"

namespace tether {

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
    if (timer_ && PeekMessageA(&msg, HWND(), WM_TIMER, WM_TIMER, PM_NOREMOVE) && !msg.hwnd &&
        msg.wParam == timer_) {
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
  ~CdbgSocket() override { delete[] body_; }
  void OnReceive(int error) override;
  void OnClose(int error) override;

 private:
  void Lost();
  CInetThread* owner_;
  int state_ = 0;
  unsigned char size_[2] = {};
  int sizeHave_ = 0;
  int missing_ = 0;
  int received_ = 0;
  int length_ = 0;
  unsigned char* body_ = nullptr;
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
    if (!AfxSocketInit()) {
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
  delete[] body_;
  body_ = nullptr;
  state_ = 0;
  sizeHave_ = 0;
  owner_->LostFromSocket();
}

void CdbgSocket::OnReceive(int) {
  for (;;) {
    if (m_hSocket == INVALID_SOCKET) return;
    if (state_ == 0) {
      int n = CAsyncSocket::Receive(size_ + sizeHave_, 2 - sizeHave_);
      if (n == 0) return Lost();
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return Lost();
      }
      sizeHave_ += n;
      if (sizeHave_ < 2) continue;
      sizeHave_ = 0;
      int size = static_cast<int>(word2int(size_));
      // A reply holds at least its size, its id and the trailer.
      if (size < 12) return Lost();
      length_ = size - 2;
      body_ = new unsigned char[static_cast<size_t>(length_)];
      received_ = 0;
      missing_ = length_;
      state_ = 1;
    } else {
      int n = CAsyncSocket::Receive(body_ + received_, missing_);
      if (n == 0) return Lost();
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return Lost();
      }
      received_ += n;
      missing_ -= n;
      if (missing_ == 0) {
        state_ = 0;
        unsigned char* body = body_;
        body_ = nullptr;
        owner_->Receive(body, length_, length_ - 8);
      }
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
