// Serial ports over termios.  "COM<n>" (and "\\.\COM<n>") name a device
// through a setting: ZELT_COM_PORTS ("COM3=/dev/ttyUSB0;COM4=/dev/pts/5")
// or zw::SetSerialPortDevice.  Reads follow the port's COMMTIMEOUTS (real
// time); writes are synchronous (an OVERLAPPED completes before the call
// returns).  One and a half stop bits are sent as two.
#pragma once

#include <string>

#include "win/base.h"
#include "win/handles.h"

struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
using LPDCB = DCB*;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

struct COMSTAT {
  DWORD flags;
  DWORD cbInQue;
  DWORD cbOutQue;
};

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2
#define DTR_CONTROL_DISABLE 0
#define DTR_CONTROL_ENABLE 1
#define DTR_CONTROL_HANDSHAKE 2
#define RTS_CONTROL_DISABLE 0
#define RTS_CONTROL_ENABLE 1
#define RTS_CONTROL_HANDSHAKE 2
#define PURGE_TXABORT 0x0001
#define PURGE_RXABORT 0x0002
#define PURGE_TXCLEAR 0x0004
#define PURGE_RXCLEAR 0x0008
#define EV_RXCHAR 0x0001
#define CBR_115200 115200

BOOL BuildCommDCBA(LPCSTR definition, LPDCB dcb);
BOOL GetCommState(HANDLE h, LPDCB dcb);
BOOL SetCommState(HANDLE h, LPDCB dcb);
BOOL SetupComm(HANDLE h, DWORD inQueue, DWORD outQueue);
BOOL GetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS t);
BOOL SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS t);
// Also aborts a read that waits (PURGE_RXABORT) with ERROR_OPERATION_ABORTED.
BOOL PurgeComm(HANDLE h, DWORD flags);
BOOL ClearCommError(HANDLE h, LPDWORD errors, COMSTAT* stat);
// SetCommMask wakes a waiting WaitCommEvent (which then answers 0 events).
BOOL SetCommMask(HANDLE h, DWORD mask);
BOOL GetCommMask(HANDLE h, LPDWORD mask);
BOOL WaitCommEvent(HANDLE h, LPDWORD events, void* overlapped);

namespace zw {
// Maps a port name ("COM3") to a device path; an empty path removes it.
void SetSerialPortDevice(const std::string& port, const std::string& device);
}  // namespace zw
