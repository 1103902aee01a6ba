// CAsyncSocket and CSocket over the layer's Windows Sockets.  Notifications
// (OnReceive, OnSend, OnConnect, OnClose, ...) run on the thread that
// created the socket, from its message queue (a hidden window per thread).
#pragma once

#include "mfc/cstring.h"
#include "mfc/object.h"
#include "ui/winsock.h"

BOOL AfxSocketInit(WSADATA* data = nullptr);

class CAsyncSocket : public CObject {
 public:
  CAsyncSocket();
  ~CAsyncSocket() override;
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM,
              long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
              const char* lpszSocketAddress = nullptr);
  BOOL AsyncSelect(long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
  // Host name or dotted address.  A connection still in progress answers
  // FALSE with WSAEWOULDBLOCK; OnConnect reports its end.
  virtual BOOL Connect(const char* lpszHostAddress, UINT nHostPort);
  BOOL Listen(int nConnectionBacklog = 5);
  virtual BOOL Accept(CAsyncSocket& rConnectedSocket);
  BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
  virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
  virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
  virtual void Close();
  BOOL ShutDown(int nHow = 1);
  static int GetLastError() { return WSAGetLastError(); }

  virtual void OnReceive(int nErrorCode);
  virtual void OnSend(int nErrorCode);
  virtual void OnOutOfBandData(int nErrorCode);
  virtual void OnAccept(int nErrorCode);
  virtual void OnConnect(int nErrorCode);
  virtual void OnClose(int nErrorCode);

  SOCKET m_hSocket = INVALID_SOCKET;

 protected:
  void Attach(SOCKET s, long lEvent);
  long m_lEvents = 0;
  HWND m_hNotify{};
};

class CSocket : public CAsyncSocket {
 public:
  CSocket();
  ~CSocket() override;
  BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, const char* lpszSocketAddress = nullptr);
  // Blocking forms: they wait, looking at OnMessagePending meanwhile; a
  // cancelled call fails with WSAEINTR.
  BOOL Connect(const char* lpszHostAddress, UINT nHostPort) override;
  int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
  int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
  void CancelBlockingCall() { m_bCancelled = TRUE; }
  BOOL IsBlocking() const { return m_bBlocking; }

 protected:
  // Called while a blocking call waits; answers TRUE when it handled a
  // message.  The base answers FALSE.
  virtual BOOL OnMessagePending();

 private:
  // Waits until the socket is ready for events (POLLIN/POLLOUT); FALSE when cancelled.
  BOOL WaitReady(short events);
  BOOL m_bCancelled = FALSE;
  BOOL m_bBlocking = FALSE;
};
