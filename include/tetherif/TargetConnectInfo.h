// The connection record: what the debugger tells a target object about the
// connection it asks for.  The factory passes its address on to the
// library's CreateTetherObject.
#pragma once

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "tetherif/records.h"
#include "win/base.h"

struct ZELT_TETHERIF_API TargetConnectInfo {
  int targetKind = 0;   // 0 emulator, 1 debug unit, 2 local simulator
  int channelKind = 0;  // 0 TCP, 1 serial, 2 local, 3 USB
  // TCP and USB through the server program: host[:port]; serial: the port.
  CString connection;
  int serialSpeed = 0;
  // Four bytes, most significant first: "%d:%d:%d:%d" (the first signed).
  int serialSettings = 0;
  MessagePostFunction messagePost = nullptr;
  CallbackFunction callback = nullptr;
  CString settingsFolder;
  // Written by CreateTetherObject when it fails after connecting began.
  int errorCode = 0;
  // The host's application object (local object only).
  void* application = nullptr;
  CString resourceMessage;
  CString optionText;
  int flags = 0;  // bit 3: reply data into the communication log
  // Empty: a USB pod is reached directly.
  CString usbServerPath;
  // USB: the device number; TCP and the USB server: added to the port.
  int podIndex = 0;
  CString usbServerArgument;
  CByteArray securityRelease;
  int podCode = 0;
  int cpuId = 0;
  int processorCode = 0;
  // The top-down block's byte order; no target object reads it.
  int endian = 0;
  int security[3] = {};
  CByteArray replyBytes;
  int commTimeout = 0;  // seconds
  CString processorName;
  int byteOrder = 0;
  int targetVoltage = -1;     // -1: none
  ULONG recoverInterval = 0;  // milliseconds
};
