// The event service of the emulator and local target objects: the
// debugger server's event, connection and group records turned into the
// pod's (or the simulator's) events, breaks, sequences and triggers.
#pragma once

#include <vector>

#include "tether/tetherman.h"
#include "tetherif/records.h"

namespace tethercommon {

// What the service reads of its target object.
struct TargetView {
  TetherMan* man = nullptr;
  PRFminf* fminf = nullptr;
  PRCpuinf* cpuinf = nullptr;
  PREmuinf* emuinf = nullptr;
  int* last = nullptr;
  const CString* settings = nullptr;
  CallbackFunction* callback = nullptr;
  // The local (simulator) object's forms.
  bool local = false;

  int product() const { return (*fminf)[4]; }
  int controller() const { return (*fminf)[1]; }
  int endian() const { return (*cpuinf)[0]; }
};

// The product codes of the Vorn and Kavel pods (the classic forms).
bool IsVornOrKavelCode(int code);

// The trigger parameter as the settings file resolves it.
struct TriggerSetting {
  bool valid = false;
  int code = -1;
  int extra = 1;
};

// Which pod event holds which requested event number (Kavel/C1 pods on
// controller kind 4): nine slots for pod events 1 to 9.
class EventSlots {
 public:
  // The pod event holding r; -1 when none.
  int Lookup(int r) const;
  // As Lookup, and the slot becomes free.
  int Release(int r);
  // A pod event for r, which then holds it; -1 when every pod event the
  // rule allows is taken.
  int Allocate(int r, int preference);
  void PutBack(int podEvent, int r);
  // The requested event number that pod event podEvent holds; 0 when free.
  int Holder(int podEvent) const { return podEvent >= 1 && podEvent <= 9 ? slots_[podEvent - 1] : 0; }
  void Clear();

 private:
  unsigned short slots_[9] = {};
};

class EventService {
 public:
  explicit EventService(const TargetView& view) : v_(view) {}

  int SetEvent(CTetherEventObject* event);
  int ClearEvent(CTetherEventRequest* request);
  int SetSequence(CTetherEventConnect* connection);
  int SetTriggerGroup(CTetherEventGroup* group);
  int SetTrigger(CTetherEventRequest* request);
  int ClearTrigger(CTetherEventRequest* request);
  int GetEventCount(int kind) const;
  int ClearAllEvents(int all);

  int StatusCode(const CTetherEventStatus& status) const;
  TriggerSetting Trigger(const CTetherEventTrigger& trigger) const;
  static int TriggerKind(int code);
  static int ConditionByte(int code);
  EventSlots& slots() { return slots_; }
  // Whether the slot table maps the event numbers.
  bool UsesSlots() const;

 private:
  int& last() { return *v_.last; }
  TetherMan& man() { return *v_.man; }
  bool Classic() const;
  bool ExternalRestricts(unsigned mask) const;
  void Warn() const;
  int Kind8Extra(const CTetherEventObject& e) const;
  // The first id of the per-event triggers of a connection.
  int RangeBase(int number) const;
  // Event numbers of a list; false for a null entry.
  static bool Numbers(const CTypedPtrList<CPtrList, CTetherEventObject*>& list, std::vector<int>& out,
                      std::vector<CTetherEventObject*>* events = nullptr);
  bool BreakChecks(const CTetherEventObject& e) const;
  PRevent ClassicEvent(const CTetherEventObject& e, bool kavelC) const;
  int ClassicSet(CTetherEventObject& e);
  int KavelCSet(CTetherEventObject& e);
  int QuorSet(CTetherEventObject& e, bool dialect1);
  int QuorData1(const CTetherEventObject& e, PReventtx_t& q);
  int QuorData2(CTetherEventObject& e, int status, PReventtx_t& q);
  int ClassicClearTrigger(CTetherEventRequest& r);
  int QuorClearTrigger(CTetherEventRequest& r);
  int SetQuorRange(int number, const std::vector<int>& numbers, int kind, int extra);

  TargetView v_;
  EventSlots slots_;
};

}  // namespace tethercommon
