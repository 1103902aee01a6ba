// The mapping, register, status and event members that the emulator and
// local target objects answer alike over their companions.  An object Self
// derives from RelayMapping<Self>, RelayRegister<Self>, RelayStatus<Self>
// and RelayEvent<Self> in place of CTetherMapping, CTetherRegister,
// CTetherStatus and CTetherEvent, and lets them reach its tab_ (ManTab),
// last_, settingsFile_, productCode() and events_ (friends).  None adds a
// virtual member: the interfaces keep their layout.
#pragma once

#include "tethercommon/events.h"
#include "tethercommon/objectforms.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherStatus.h"

namespace tethercommon {

template <class Self>
class RelayMapping : public CTetherMapping {
 public:
  void MappingReserved1(int) override {}
  void MappingReserved2(int) override {}
  int GetMapAll(CPtrArray& maps) override {
    Self& self = static_cast<Self&>(*this);
    if (!self.tab_.relay) return self.last_ = -1;
    return self.last_ = MapAllInto(*self.tab_.relay, maps, self.settingsFile_);
  }
  int GetMap(CMapObject* map) override {
    Self& self = static_cast<Self&>(*this);
    if (!map || !self.tab_.relay) return self.last_ = -1;
    return self.last_ = MapInto(*self.tab_.relay, *map, self.settingsFile_);
  }
};

template <class Self>
class RelayRegister : public CTetherRegister {
 public:
  int ReadRegisters(int bank, int count, const int* ids, CPtrArray& values) override {
    Self& self = static_cast<Self&>(*this);
    if (!self.tab_.relay) return self.last_ = -1;
    return self.last_ = ReadRegistersInto(*self.tab_.relay, bank, count, ids, values);
  }
  int WriteRegisters(int bank, int count, const int* ids, CPtrArray& values) override {
    Self& self = static_cast<Self&>(*this);
    if (!self.tab_.relay) return self.last_ = -1;
    return self.last_ = WriteRegistersFrom(*self.tab_.relay, bank, count, ids, values);
  }
};

template <class Self>
class RelayStatus : public CTetherStatus {
 public:
  int GetRunFlag() override {
    StatusMan* status = static_cast<Self&>(*this).tab_.status;
    return status ? static_cast<int>(status->GetCpuStatus() & 1) : 0;
  }
  // Kinds 0 and 2: the object's CPU status; 1: the standby state (0 for a
  // Vorn controller); 3: the emulator's status; 0 for others or without a
  // status companion.
  int GetStatus(int kind) override {
    Self& self = static_cast<Self&>(*this);
    StatusMan* status = self.tab_.status;
    if (!status) return 0;
    switch (kind) {
      case 0:
      case 2:
        return self.GetCpuStatus();
      case 1:
        return IsVorn(self.productCode()) ? 0 : static_cast<int>(status->GetStandby());
      case 3:
        return static_cast<int>(status->GetEmuStatus());
      default:
        return 0;
    }
  }
};

// The event members, answered by the object's event service.
template <class Self>
class RelayEvent : public CTetherEvent {
 public:
  int SetEvent(CTetherEventObject* event) override { return Events().SetEvent(event); }
  int ClearEvent(CTetherEventRequest* request) override { return Events().ClearEvent(request); }
  int SetSequence(CTetherEventConnect* connection) override { return Events().SetSequence(connection); }
  int SetTriggerGroup(CTetherEventGroup* group) override { return Events().SetTriggerGroup(group); }
  int SetTrigger(CTetherEventRequest* request) override { return Events().SetTrigger(request); }
  int ClearTrigger(CTetherEventRequest* request) override { return Events().ClearTrigger(request); }
  int GetEventCount(int kind) override { return Events().GetEventCount(kind); }
  int ClearAllEvents(int all) override { return Events().ClearAllEvents(all); }

 private:
  EventService& Events() { return static_cast<Self&>(*this).events_; }
};

}  // namespace tethercommon
