// Counts the event resources of the connected debug unit or emulator:
// how many of each kind the unit has, how many are in use, whether one
// more fits, the target's number for an event of a kind and index, and the
// reservations of the next break and of the RTOS system-down break.  The
// plain class serves units whose resources do not interact; three variants
// change the rules for one unit each.  The manager never talks to the
// target: the event function object asks before it sets something and
// tells after it has set or cleared something.
#pragma once

#include <memory>

#include "com/base.h"

namespace pilothub {
struct IEventInfo;
}

namespace fxtrigger {

enum EventKind { kSoft = 0, kHard = 1, kEvent = 2, kRSoft = 3 };
inline constexpr int kUnlimited = 2147483647;

class CEventResourceManager {
 public:
  CEventResourceManager() { CEventResourceManager::Reset(); }
  virtual ~CEventResourceManager() = default;

  virtual void SetSubKindMax(int subKind, int count);
  virtual int GetMax(int kind, int subKind);
  virtual int GetUsed(int kind, int subKind);
  virtual void ResetUsed(int kind);
  // One more, or one fewer, resource of the kind in use.
  void Use(int kind, int subKind) { Count(kind, subKind, 1); }
  void Release(int kind, int subKind) { Count(kind, subKind, -1); }
  virtual BOOL IsFree(int kind, int subKind);
  virtual BOOL AddExtraEventUse();
  virtual BOOL HasEventSubKinds();
  virtual BOOL SharesBreakEventPool();
  virtual int GetEventSubKind(pilothub::IEventInfo* event);
  virtual int GetClearEventSubKind(pilothub::IEventInfo* event);
  virtual BOOL CanConnectEvent(pilothub::IEventInfo* event);
  virtual void UseForConnectedEvent(pilothub::IEventInfo* event);
  virtual int GetNextBreakNumber(int kind);
  // The target's 16-bit number of the event; -1 for an unknown kind.
  virtual int GetEventNumber(int kind, int index);
  virtual int GetSystemDownBreakNumber(int kind);
  virtual void Reset();
  virtual BOOL IsHardBreakFree();

  void SetMax(int kind, int count);
  BOOL SetExtraEvents(int count);
  int GetExtraEvents() const { return m_ExtraEvents; }
  BOOL ReserveNextBreak(BOOL on);
  BOOL IsNextBreakReserved() const { return m_NextBreakHeld; }
  BOOL ReserveSystemDownBreak(BOOL on);

  int m_Max[4] = {};
  int m_Used[4] = {};
  int m_NextBreakKind = -1;
  BOOL m_NextBreakHeld = FALSE;
  int m_SysDownKind = -1;
  BOOL m_SysDownHeld = FALSE;
  int m_ExtraEvents = 0;

 protected:
  // Changes the count in use of the kind (and sub-kind) by delta.
  virtual void Count(int kind, int, int delta) { PlainUse(kind, delta); }
  static bool IsKind(int kind) { return kind >= kSoft && kind <= kRSoft; }
  int PlainMax(int kind) const { return IsKind(kind) ? m_Max[kind] : -1; }
  int PlainUsed(int kind) const { return IsKind(kind) ? m_Used[kind] : -1; }
  void PlainUse(int kind, int delta) {
    if (IsKind(kind)) m_Used[kind] += delta;
  }
  // A count at or above its maximum (extra events may push it past) is not free.
  BOOL PlainIsFree(int kind) const { return IsKind(kind) && m_Used[kind] < m_Max[kind]; }
  // Takes or gives back the resource of a soft or hard reservation.
  BOOL Reserve(int kind, BOOL& held, BOOL on, bool fits);
};

// The Brix debug unit of the Quor family: program-counter events share the
// hardware-break comparators; data and external events have counters of
// their own.
class CEventResourceManagerBrixQuor : public CEventResourceManager {
 public:
  CEventResourceManagerBrixQuor() { CEventResourceManagerBrixQuor::Reset(); }
  void SetSubKindMax(int subKind, int count) override;
  int GetMax(int kind, int subKind) override;
  int GetUsed(int kind, int subKind) override;
  void ResetUsed(int kind) override;
  BOOL IsFree(int kind, int subKind) override;
  BOOL AddExtraEventUse() override;
  BOOL HasEventSubKinds() override { return TRUE; }
  int GetEventSubKind(pilothub::IEventInfo* event) override;
  void Reset() override;

  int m_DataEventMax = kUnlimited;
  int m_ExtEventMax = kUnlimited;
  int m_DataEventUsed = 0;
  int m_ExtEventUsed = 0;

 protected:
  void Count(int kind, int subKind, int delta) override;
};

// The on-chip debug unit of Kavel/C1: hardware breaks and events share one
// pool of comparators; no software breaks.
class CEventResourceManagerOCDKavelC1 : public CEventResourceManager {
 public:
  BOOL IsFree(int kind, int subKind) override;
  BOOL SharesBreakEventPool() override { return TRUE; }
  int GetNextBreakNumber(int kind) override { return kind == kHard ? 2 : 0; }
  int GetEventNumber(int kind, int index) override;
  BOOL IsHardBreakFree() override;
};

// The in-circuit emulator of Vorn/L1: one external input; an external-input
// event takes one or two event comparators.
class CEventResourceManagerICEVornL1 : public CEventResourceManager {
 public:
  int GetMax(int kind, int subKind) override;
  int GetUsed(int kind, int subKind) override;
  void ResetUsed(int kind) override;
  BOOL IsFree(int kind, int subKind) override;
  int GetEventSubKind(pilothub::IEventInfo* event) override;
  int GetClearEventSubKind(pilothub::IEventInfo* event) override;
  BOOL CanConnectEvent(pilothub::IEventInfo* event) override;
  void UseForConnectedEvent(pilothub::IEventInfo* event) override;
  void Reset() override;

  const int m_ExtInputMax = 1;
  int m_ExtInputUsed = 0;

 protected:
  void Count(int kind, int subKind, int delta) override;

 private:
  // An external-input event set on the target with trigger id 0.
  static bool TakesExtraComparator(pilothub::IEventInfo* event);
};

// The manager of a variant: 1 BrixQuor, 2 OCDKavelC1, 3 ICEVornL1, the
// plain one for 0 and for any other value; reset.
std::unique_ptr<CEventResourceManager> CreateEventResourceManager(int variant);

}  // namespace fxtrigger
