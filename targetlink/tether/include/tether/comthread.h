// The communication thread's handles: the channel description, the grip on
// the thread and the views of the status and trace companions.
#pragma once

#include <cstdint>

#include "win/base.h"

class Recycler;

using NotifyFunction = long (*)(unsigned code, unsigned value, long extra);

// Channel kinds.
enum : std::int32_t { kChannelTcp = 0, kChannelSerial = 1, kChannelLocal = 2, kChannelUsb = 3 };

struct UPChannel {
  std::int32_t kind;
  unsigned char first[124];   // TCP: 16-bit port, host text; serial: baud, port; USB: device number
  unsigned char second[128];  // serial settings text
  NotifyFunction notify;      // may be null
  std::uint32_t options;      // bit 3: log the data bytes of replies
};

struct ThreadGrip {
  HANDLE thread{};
  DWORD id = 0;
};

// The status companion as the thread sees it.
class StatusBuddy {
 public:
  virtual ~StatusBuddy();
  virtual void PollStatus() = 0;
  // Takes the 8-byte trailer of a reply; answers the previous CPU status.
  virtual unsigned UpdateStatus(const unsigned char* trailer) = 0;
  // 0 with the field of key in value; -1 (value untouched) without one.
  virtual int GetStatusField(int key, long& value) = 0;
  // count entries from data; available is the number of bytes data holds.
  virtual void SetStatusData(int count, const unsigned char* data, int available) = 0;
  virtual void NoteReceived(DWORD time, int commandId) = 0;
  virtual bool IsStatusLate(DWORD now) = 0;
  // Answers whether the extra status changed.
  virtual bool SetExtraStatus(int value) = 0;
  virtual void PollStatusData() = 0;
  virtual unsigned GetCpuStatus() = 0;
  virtual unsigned GetStandby() = 0;
  virtual unsigned GetEmuStatus() = 0;
  // Keeps the CPU status; answers the one it replaces.
  virtual unsigned SetCpuStatus(unsigned status) = 0;
};

// The trace companion as the thread sees it.
class TraceBuddy {
 public:
  virtual ~TraceBuddy();
  // Takes over the reply body passed in lParam (new[]; may be null).
  virtual void Dispatch(WPARAM wParam, LPARAM lParam) = 0;
  // A trace reply body of length bytes (trailer included), or null when the
  // exchange failed; takes it over.  Without an override: Dispatch(3, body).
  virtual void ReceivePacket(unsigned char* body, int length);
  // The trace state: at least seven 32-bit members.
  virtual const std::int32_t* GetTraceState() = 0;
};

struct BuddyTab {
  TraceBuddy* trace = nullptr;
  StatusBuddy* status = nullptr;
};

bool ComThreadWakeUp(const UPChannel* channel, Recycler*& pool, ThreadGrip& grip);
bool ComThreadKill(ThreadGrip& grip);
void EnablePollingCheck(bool on, ThreadGrip& grip);
void TellBuddyTab(const BuddyTab& tab, ThreadGrip& grip);

// Process-wide time-outs in milliseconds (read and set through thread
// commands 1 to 6).
namespace tether {
DWORD Timeout(int which);
}  // namespace tether
