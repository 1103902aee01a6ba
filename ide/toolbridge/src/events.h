// The tools' breakpoints and I/O-access notifications: each is a local copy
// of an event of the event window paired with the trigger action the event
// fires, kept per tool in a table of 256 slots by a manager that answers
// the tool with the event's number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packet.h"

namespace toolbridge {

class InstanceInfo;
class Events;
class TriggerWnd;
class PilotHubManager;
class PilotHubTarget;
class Output;
class ExtToolLogger;
class ExtToolProfile;
class SymStore;
class TransactionManager;
class Client;

// One event of the event window as ToolBridge last saw it.
class EventInfo {
 public:
  virtual ~EventInfo() = default;
  virtual void setRelation(InstanceInfo& info);
  virtual const std::string& getTrigger() const { return m_strTrigger; }
  virtual void setTrigger(const std::string& trigger) { m_strTrigger = trigger; }
  // Writes the event to the event window and reads it back: 0 or 1.
  virtual int createEvent() { return 1; }
  virtual int deleteEvent();
  virtual int setEnable(int enable);
  // 1 equal, 0 different (texts without regard to case).
  virtual int compare(const EventInfo& other) const;
  virtual void dump() const;

  Events* events_ = nullptr;
  ExtToolLogger* logger_ = nullptr;
  std::int32_t m_bEnable = 1;
  std::uint16_t m_usPassCount = 0;
  std::string m_strAddressS, m_strAddressE, m_strAddressMask, m_strAddressCondition;
  std::string m_ulDataS, m_ulDataE, m_ulDataMask;
  std::string m_strDataCondition, m_strExternal, m_strExternalMask, m_strStatus, m_strEventName, m_strRegister;
  std::uint16_t m_usDataType = 0;
  std::int32_t m_nNumber = 0;
  std::string m_strTrigger;
};

struct ExecuteEventDescription {
  std::string name, addressS;
  std::uint16_t passCount = 1;
  std::string addressMask, status;
};

class ExecuteEvent : public EventInfo {
 public:
  explicit ExecuteEvent(const ExecuteEventDescription& d);
  int createEvent() override;
  int compare(const EventInfo& other) const override;
};

struct MemoryEventDescription {
  std::string name, addressS;
  std::uint16_t passCount = 0;
  std::uint8_t dataSize = 0, dataCondition = 0;
  std::uint32_t dataValue = 0;
  std::string access, addressMask, dataMask;
};

class MemoryEvent : public EventInfo {
 public:
  explicit MemoryEvent(const MemoryEventDescription& d);
  int createEvent() override;
  int compare(const EventInfo& other) const override;
};

class TriggerAction {
 public:
  explicit TriggerAction(std::string name) : m_strName(std::move(name)) {}
  virtual ~TriggerAction() = default;
  virtual void setRelation(InstanceInfo&) {}
  virtual int createTriggerAction() { return 0; }
  virtual int deleteTriggerAction() { return 0; }
  const std::string& name() const { return m_strName; }

 protected:
  std::string m_strName;
};

// The event window's stop action: nothing is registered for it.
class TriggerActionBreak : public TriggerAction {
 public:
  TriggerActionBreak() : TriggerAction("break") {}
};

// Registered with the trigger-action object; its firing sends the owning
// tool the read (244) or write (245) notification.
class TriggerActionIOAccess : public TriggerAction {
 public:
  TriggerActionIOAccess(int index, std::uint32_t code, Client* client);
  ~TriggerActionIOAccess() override;
  void setRelation(InstanceInfo& info) override;
  int createTriggerAction() override;
  int deleteTriggerAction() override;
  void setEventNumber(std::int32_t n) { number_ = n; }
  void setAddress(std::uint32_t a) { address_ = a; }
  void setDataSize(std::uint32_t s) { size_ = s; }
  std::uint32_t code() const { return code_; }
  // What the trigger-action object calls: context and client are tokens.
  static std::int32_t Callback(std::uint32_t context, std::int32_t client);

 private:
  TransactionManager* manager_ = nullptr;
  TriggerWnd* wnd_ = nullptr;
  int index_;
  std::uint32_t address_ = 0, size_ = 0;
  Client* client_;
  std::uint32_t code_;
  std::int32_t number_ = -1;
  std::uint32_t contextToken_ = 0, clientToken_ = 0;
};

// The event and its trigger action, owned together.
class EventTrigger {
 public:
  EventTrigger(std::unique_ptr<EventInfo> event, std::unique_ptr<TriggerAction> action)
      : event_(std::move(event)), action_(std::move(action)) {}
  virtual ~EventTrigger() = default;
  virtual void setRelation(InstanceInfo& info);
  virtual int compare(const EventInfo& other) const { return event_->compare(other); }
  virtual int deleteEvent() { return event_->deleteEvent(); }
  virtual int deleteTriggerAction() { return action_->deleteTriggerAction(); }
  virtual int setEventStatus(int enable) { return event_->setEnable(enable); }
  virtual int setEventRepeat(int flag);
  std::int32_t number() const { return event_->m_nNumber; }
  EventInfo& event() { return *event_; }
  TriggerAction& action() { return *action_; }

 private:
  std::unique_ptr<EventInfo> event_;
  std::unique_ptr<TriggerAction> action_;
  PilotHubTarget* target_ = nullptr;
};

class BreakPoint : public EventTrigger {
 public:
  using EventTrigger::EventTrigger;
};
class MemoryAccess : public EventTrigger {
 public:
  using EventTrigger::EventTrigger;
};

class EventTriggerList {
 public:
  static constexpr int kMax = 256;
  EventTriggerList() : slots_(kMax) {}
  int getMax() const { return kMax; }
  // The lowest empty slot, or 256.
  int firstFree() const;
  // 0 stored; 1 when the index is out of range.
  int setBreakPoint(int index, std::unique_ptr<EventTrigger> pair);
  // The pair of a slot, or null (out of range or empty).
  EventTrigger* getEventTrigger(int index) const;
  std::unique_ptr<EventTrigger> take(int index);
  // -1 when no pair has that number.
  int indexOf(std::int32_t number) const;
  void deleteAll();

 private:
  std::vector<std::unique_ptr<EventTrigger>> slots_;
};

class FactoryEventTrigger {
 public:
  virtual ~FactoryEventTrigger() = default;
  virtual void setRelation(InstanceInfo& info);
  // The number in the event names; each connected tool has its own.
  void setNameNumber(std::uint32_t n) { nameNumber_ = n; }
  std::uint32_t nameNumber() const { return nameNumber_; }

 protected:
  std::string eventName(const char* format, int index) const;
  // The description of a memory event (data breakpoints and notifications).
  MemoryEventDescription memoryDescription(const char* format, int index, int condition, int access, int size,
                                           std::uint32_t value, std::uint32_t mask, int passCount,
                                           const std::string& address) const;
  // The event and its action made complete, else nothing.
  std::unique_ptr<EventTrigger> complete(std::unique_ptr<EventInfo> event, std::unique_ptr<TriggerAction> action);
  std::uint32_t nameNumber_ = 0;
  ExtToolProfile* profile_ = nullptr;
  ExtToolLogger* logger_ = nullptr;
  Output* output_ = nullptr;
  InstanceInfo* info_ = nullptr;
};

class FactoryBreakPoint : public FactoryEventTrigger {
 public:
  std::unique_ptr<EventTrigger> createFunctionBreakPoint(int index, const std::string& function);
  std::unique_ptr<EventTrigger> createDataBreakPoint(int index, int condition, int access, int size,
                                                     std::uint32_t value, std::uint32_t mask, int passCount,
                                                     const std::string& address);
};

class FactoryMemoryAccess : public FactoryEventTrigger {
 public:
  void setRelation(InstanceInfo& info) override;
  std::unique_ptr<EventTrigger> createMemoryAccess(int index, int condition, int access, int size, std::uint32_t value,
                                                   std::uint32_t mask, int passCount, const std::string& address,
                                                   Client* client);

 private:
  SymStore* symbols_ = nullptr;
};

inline constexpr std::uint32_t kNoEventTrigger = EXTTOOL_ERR_UNKNOWN_EVENT;

class EventTriggerManager {
 public:
  // 0, 1, or 0x80000010 when the slot holds no pair.
  virtual std::uint32_t deleteEventTriggerInstance(int index);
  virtual ~EventTriggerManager() = default;
  virtual void setRelation(InstanceInfo& info);
  virtual int deleteEventTriggerAll();
  virtual int deleteEventTrigger(std::int32_t number);
  EventTriggerList& list() { return list_; }
  virtual FactoryEventTrigger& factory() = 0;

 protected:
  void trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void report(std::uint32_t code, const std::string& detail = "");
  ExtToolLogger* logger_ = nullptr;
  Output* output_ = nullptr;
  Events* events_ = nullptr;
  PilotHubManager* hubManager_ = nullptr;
  EventTriggerList list_;
};

class BreakPointManager : public EventTriggerManager {
 public:
  std::uint32_t deleteEventTriggerInstance(int index) override;
  FactoryEventTrigger& factory() override { return factory_; }
  int setFunctionBreakPoint(const std::string& function, std::int32_t& number);
  int setDataBreakPoint(int condition, int access, int size, std::uint32_t value, std::uint32_t mask, int passCount,
                        const std::string& address, std::int32_t& number);
  int setBreakPointStatus(std::int32_t number, int enable);
  int setBreakPointRepeat(std::int32_t number, int flag);

 private:
  int store(std::unique_ptr<EventTrigger> pair, int index, const char* what, std::int32_t& number);
  // The pair of the number, or null after the failure is traced and
  // reported.
  EventTrigger* pairOf(std::int32_t number);
  FactoryBreakPoint factory_;
};

class MemoryAccessManager : public EventTriggerManager {
 public:
  std::uint32_t deleteEventTriggerInstance(int index) override;
  FactoryEventTrigger& factory() override { return factory_; }
  int setDataBreakPoint(int condition, int access, int size, std::uint32_t value, std::uint32_t mask, int passCount,
                        const std::string& address, Client* client, std::int32_t& number);

 private:
  FactoryMemoryAccess factory_;
};

// The address text of a data event: a whole hexadecimal number (or "")
// unchanged, else "&" and the symbol.
std::string EventAddressText(const std::string& text);

}  // namespace toolbridge
