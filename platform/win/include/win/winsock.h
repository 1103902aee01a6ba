// Windows Sockets over the system's BSD sockets: a SOCKET is the socket's
// descriptor, the address structures and byte-order helpers are the
// system's, and errors are reported by WSAGetLastError with WSA codes.
// Asynchronous notifications (WSAAsyncSelect in ui/winsock.h) come from one
// watcher thread per process (zw::WatchSocket).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "win/base.h"

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
constexpr int SOCKET_ERROR = -1;
using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define WSAGETSELECTEVENT(l) LOWORD(l)
#define WSAGETSELECTERROR(l) HIWORD(l)
#define WSAMAKESELECTREPLY(e, err) MAKELONG(e, err)
#define FIONBIO_WIN 0x8004667E

enum : int {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSANOTINITIALISED = 10093,
};

int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);
int closesocket(SOCKET s);
// FIONBIO_WIN with *arg != 0: non-blocking.
int ioctlsocket(SOCKET s, long command, ULONG* arg);

namespace zw {
// The WSA code of an errno value.
int WsaErrorFromErrno(int error);
// Asks the watcher thread to report the events of mask on s through fn
// (called on the watcher thread with the event and its WSA error code).
// FD_READ, FD_ACCEPT and FD_OOB are reported once until zw::RearmSocket
// (recv, accept) asks again; FD_WRITE after a connect and after a send that
// would have blocked; FD_CLOSE once.  A mask of 0 stops the reports.
void WatchSocket(SOCKET s, long mask, std::function<void(long event, int error)> fn);
void RearmSocket(SOCKET s, long events);
// A socket that is neither connected nor listening is not watched until
// its connect starts: the caller tells the watcher then.
void NoteSocketConnecting(SOCKET s);
}  // namespace zw
