// The service interface of hardware events, sequences and triggers.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherEvent : public CTetherCommand {
 public:
  virtual int SetEvent(CTetherEventObject* event) = 0;
  // Clears an event, a connection or a group, by the record's type.
  virtual int ClearEvent(CTetherEventRequest* request) = 0;
  virtual int SetSequence(CTetherEventConnect* connection) = 0;
  virtual int SetTriggerGroup(CTetherEventGroup* group) = 0;
  virtual int SetTrigger(CTetherEventRequest* request) = 0;
  virtual int ClearTrigger(CTetherEventRequest* request) = 0;
  virtual int GetEventCount(int kind) = 0;
  virtual int ClearAllEvents(int all) = 0;
  virtual ~CTetherEvent() = default;
};
