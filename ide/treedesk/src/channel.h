// Named channels: one command at a time, with a path and a data block,
// from any component of the process to TreeDesk's listener thread.
#pragma once

#include <string>

#include "win/base.h"
#include "win/handles.h"

namespace treedesk {

class CEventServer;

inline constexpr DWORD kChannelBlockSize = 65800;
inline constexpr DWORD kChannelPathOffset = 4;
inline constexpr DWORD kChannelPathSize = 260;
inline constexpr DWORD kChannelDataOffset = 264;
inline constexpr DWORD kChannelDataSize = 65536;
inline constexpr DWORD kChannelAckTimeout = 300000;

// "Control" commands.
inline constexpr DWORD kControlStop = 1;
inline constexpr DWORD kControlWatch = 2;
inline constexpr DWORD kControlDropWatches = 3;
// "Update" notices.
inline constexpr DWORD kUpdateText = 16;
inline constexpr DWORD kUpdateFile = 17;

// One end of a channel (or, with an empty name, a watched folder).
class CEventItem {
 public:
  // Creates or opens the request event, the acknowledgement event and the
  // shared block of channel `name` of this process; an empty name creates
  // nothing.
  explicit CEventItem(const std::string& name);
  virtual ~CEventItem();
  CEventItem(const CEventItem&) = delete;
  CEventItem& operator=(const CEventItem&) = delete;

  // Called by the listener when WaitHandle() is signalled; the base
  // acknowledges and answers 1.
  virtual int OnSignal(CEventServer* server);
  // The handle the listener waits on.
  virtual HANDLE WaitHandle() const { return requestEvent; }

  // Writes a command (for command 2 the path, into a cleared path field)
  // and waits for the acknowledgement.  1 when the listener took it; 0
  // when the channel is unusable, the path does not fit, or no
  // acknowledgement came within the time-out.  Senders of one channel take
  // turns.  `length` is not used.
  int Send(DWORD command, const char* path, DWORD length);
  // An "Update" notice: command, path and NUL-terminated data text.
  int SendNotice(DWORD command, const std::string& path, const std::string& data);

  // Fields of the shared block.
  DWORD Command() const;
  void ClearCommand();
  std::string Path() const;
  std::string Data() const;
  // Acknowledges the pending command: command field 0, then the event.
  void Acknowledge();

  std::string name;
  HANDLE requestEvent = INVALID_HANDLE_VALUE;
  std::string requestName;
  HANDLE ackEvent = INVALID_HANDLE_VALUE;
  std::string ackName;
  HANDLE mapping = INVALID_HANDLE_VALUE;
  std::string mappingName;
  unsigned char* block = nullptr;
  // How long a sender waits for the acknowledgement.
  DWORD ackTimeout = kChannelAckTimeout;

 private:
  int Exchange(DWORD command, const std::string* path, const std::string* data);
};

}  // namespace treedesk
