#include "events.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "instance.h"
#include "win/handles.h"
#include "win/text.h"

namespace toolbridge {

namespace {

std::string EvHex(const char* format, std::uint32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Whether strtoul base 16 takes the whole text (the empty text too).
bool EvWholeHex(const std::string& text, std::uint32_t& value) {
  char* end = nullptr;
  value = static_cast<std::uint32_t>(std::strtoul(text.c_str(), &end, 16));
  return end && *end == '\0';
}

}  // namespace

std::string EventAddressText(const std::string& text) {
  std::uint32_t value = 0;
  return EvWholeHex(text, value) ? text : "&" + text;
}

// ---- EventInfo

void EventInfo::setRelation(InstanceInfo& info) {
  events_ = &info.events();
  logger_ = &info.logger();
}

int EventInfo::deleteEvent() { return events_ ? events_->remove(m_strEventName) : 1; }

int EventInfo::setEnable(int enable) {
  if (!events_ || events_->enable(m_strEventName, enable) != 0) return 1;
  m_bEnable = enable != 0;
  return 0;
}

int EventInfo::compare(const EventInfo& o) const {
  if (logger_) logger_->write("EventInfo::compare(%s) start\n", m_strEventName.c_str());
  struct Text {
    const char* label;
    const std::string EventInfo::*field;
  };
  static const Text texts[] = {
      {"m_strEventName", &EventInfo::m_strEventName},
      {"m_strAddressS", &EventInfo::m_strAddressS},
      {"m_strAddressE", &EventInfo::m_strAddressE},
      {"m_strAddressCondition", &EventInfo::m_strAddressCondition},
      {"m_strAddressMask", &EventInfo::m_strAddressMask},
      {"m_strDataS", &EventInfo::m_ulDataS},
      {"m_strDataE", &EventInfo::m_ulDataE},
      {"m_strDataMask", &EventInfo::m_ulDataMask},
      {"m_strDataCondition", &EventInfo::m_strDataCondition},
      {"m_strExternal", &EventInfo::m_strExternal},
      {"m_strExternalMask", &EventInfo::m_strExternalMask},
      {"m_strStatus", &EventInfo::m_strStatus},
      {"m_strTrigger", &EventInfo::m_strTrigger},
      {"m_strRegister", &EventInfo::m_strRegister},
  };
  for (const Text& t : texts)
    if (!zw::EqualNoCase(this->*t.field, o.*t.field)) {
      if (logger_) logger_->write("%s unmatch (%s),(%s)!\n", t.label, (this->*t.field).c_str(), (o.*t.field).c_str());
      return 0;
    }
  const struct {
    const char* label;
    int mine, theirs;
  } numbers[] = {{"m_bEnable", m_bEnable, o.m_bEnable},
                 {"m_usPassCount", m_usPassCount, o.m_usPassCount},
                 {"m_usDataType", m_usDataType, o.m_usDataType}};
  for (const auto& n : numbers)
    if (n.mine != n.theirs) {
      if (logger_) logger_->write("%s unmatch (%d),(%d)!\n", n.label, n.mine, n.theirs);
      return 0;
    }
  if (logger_) logger_->write("EventInfo::compare(%s) is TRUE\n", m_strEventName.c_str());
  return 1;
}

void EventInfo::dump() const {
  if (!logger_) return;
  ExtToolLogger& l = *logger_;
  l.write("Dump -----------\n");
  l.write("m_nNumber             = [%d]\n", m_nNumber);
  l.write("m_strEventName        = [%s]\n", m_strEventName.c_str());
  l.write("m_bEnable             = [%d]\n", m_bEnable);
  l.write("m_usPassCount         = [%d]\n", m_usPassCount);
  l.write("m_strAddressS         = [%s]\n", m_strAddressS.c_str());
  l.write("m_strAddressE         = [%s]\n", m_strAddressE.c_str());
  l.write("m_strAddressCondition = [%s]\n", m_strAddressCondition.c_str());
  l.write("m_strAddressMask      = [%s]\n", m_strAddressMask.c_str());
  l.write("m_ulDataS             = [%s]\n", m_ulDataS.c_str());
  l.write("m_ulDataE             = [%s]\n", m_ulDataE.c_str());
  l.write("m_ulDataMask          = [%s]\n", m_ulDataMask.c_str());
  l.write("m_strDataCondition    = [%s]\n", m_strDataCondition.c_str());
  l.write("m_strExternal         = [%s]\n", m_strExternal.c_str());
  l.write("m_strExternalMask     = [%s]\n", m_strExternalMask.c_str());
  l.write("m_strStatus           = [%s]\n", m_strStatus.c_str());
  l.write("m_strTrigger          = [%s]\n", m_strTrigger.c_str());
  l.write("m_strRegister         = [%s]\n", m_strRegister.c_str());
  l.write("m_usDataType          = [%d]\n", m_usDataType);
}

ExecuteEvent::ExecuteEvent(const ExecuteEventDescription& d) {
  m_strEventName = d.name;
  m_strAddressS = d.addressS;
  m_usPassCount = d.passCount;
  m_strAddressCondition = "S==A";
  m_strStatus = d.status.empty() ? "Execute" : d.status;
  m_strAddressMask = d.addressMask;
  m_bEnable = 1;
}

int ExecuteEvent::createEvent() { return events_ ? events_->add(*this) : 1; }

int ExecuteEvent::compare(const EventInfo& o) const {
  return zw::EqualNoCase(m_strEventName, o.m_strEventName) && zw::EqualNoCase(m_strAddressS, o.m_strAddressS) &&
         zw::EqualNoCase(m_strAddressCondition, o.m_strAddressCondition) &&
         zw::EqualNoCase(m_strStatus, o.m_strStatus) && zw::EqualNoCase(m_strTrigger, o.m_strTrigger) &&
         m_bEnable == o.m_bEnable && m_usPassCount == o.m_usPassCount;
}

MemoryEvent::MemoryEvent(const MemoryEventDescription& d) {
  m_strEventName = d.name;
  m_strAddressS = d.addressS;
  m_usPassCount = d.passCount;
  m_strAddressCondition = "S==A";
  m_strAddressMask = d.addressMask;
  m_ulDataMask = d.dataMask;
  m_strStatus = d.access;
  m_usDataType = d.dataSize;
  if (d.dataCondition == 1) m_strDataCondition = "S==D";
  if (d.dataCondition == 2) m_strDataCondition = "S!=D";
  m_ulDataS = EvHex("0x%08X", d.dataValue);
  m_bEnable = 1;
}

int MemoryEvent::createEvent() { return events_ ? events_->add(*this) : 1; }

int MemoryEvent::compare(const EventInfo& o) const {
  return zw::EqualNoCase(m_strEventName, o.m_strEventName) && zw::EqualNoCase(m_strAddressS, o.m_strAddressS) &&
         zw::EqualNoCase(m_strAddressCondition, o.m_strAddressCondition) && zw::EqualNoCase(m_ulDataS, o.m_ulDataS) &&
         zw::EqualNoCase(m_strDataCondition, o.m_strDataCondition) && zw::EqualNoCase(m_strStatus, o.m_strStatus) &&
         zw::EqualNoCase(m_strTrigger, o.m_strTrigger) && m_bEnable == o.m_bEnable &&
         m_usPassCount == o.m_usPassCount && m_usDataType == o.m_usDataType;
}

// ---- trigger actions

TriggerActionIOAccess::TriggerActionIOAccess(int index, std::uint32_t code, Client* client)
    : TriggerAction("IOAccessTrigger_" + std::to_string(index)), index_(index), client_(client), code_(code) {
  contextToken_ = zw::TokenFromPointer(this);
  clientToken_ = client ? zw::TokenFromPointer(client) : 0;
}

TriggerActionIOAccess::~TriggerActionIOAccess() {
  // A firing that comes after this names nothing.
  zw::ReleasePointerToken(contextToken_);
  if (clientToken_) zw::ReleasePointerToken(clientToken_);
}

void TriggerActionIOAccess::setRelation(InstanceInfo& info) {
  manager_ = &info.manager();
  wnd_ = &info.triggerWnd();
}

namespace {
std::uint32_t CallbackToken() {
  static const std::uint32_t token = zw::TokenFromPointer(reinterpret_cast<void*>(&TriggerActionIOAccess::Callback));
  return token;
}
}  // namespace

int TriggerActionIOAccess::createTriggerAction() {
  if (!wnd_) return 1;
  return wnd_->create(m_strName, CallbackToken(), contextToken_, static_cast<std::int32_t>(clientToken_));
}

int TriggerActionIOAccess::deleteTriggerAction() { return wnd_ ? wnd_->remove(m_strName) : 1; }

std::int32_t TriggerActionIOAccess::Callback(std::uint32_t context, std::int32_t client) {
  auto* self = static_cast<TriggerActionIOAccess*>(zw::PointerFromToken(context));
  auto* owner = static_cast<Client*>(zw::PointerFromToken(static_cast<std::uint32_t>(client)));
  if (!self || !owner || !self->manager_) return 0;
  const std::uint32_t data[3] = {static_cast<std::uint32_t>(self->number_), self->address_, self->size_};
  self->manager_->sendNotify(*owner, self->code_, data);
  return 0;
}

// ---- pairs and their table

void EventTrigger::setRelation(InstanceInfo& info) { target_ = &info.pilotHubTarget(); }

int EventTrigger::setEventRepeat(int flag) { return target_ ? target_->setEventRepeat(number(), flag) : 1; }

int EventTriggerList::firstFree() const {
  for (int i = 0; i < kMax; ++i)
    if (!slots_[i]) return i;
  return kMax;
}

int EventTriggerList::setBreakPoint(int index, std::unique_ptr<EventTrigger> pair) {
  if (index < 0 || index >= kMax) return 1;
  slots_[index] = std::move(pair);
  return 0;
}

EventTrigger* EventTriggerList::getEventTrigger(int index) const {
  return index >= 0 && index < kMax ? slots_[index].get() : nullptr;
}

std::unique_ptr<EventTrigger> EventTriggerList::take(int index) {
  if (index < 0 || index >= kMax) return nullptr;
  return std::move(slots_[index]);
}

int EventTriggerList::indexOf(std::int32_t number) const {
  for (int i = 0; i < kMax; ++i)
    if (slots_[i] && slots_[i]->number() == number) return i;
  return -1;
}

void EventTriggerList::deleteAll() {
  for (auto& s : slots_) s.reset();
}

// ---- factories

void FactoryEventTrigger::setRelation(InstanceInfo& info) {
  profile_ = &info.profile();
  logger_ = &info.logger();
  output_ = &info.output();
  info_ = &info;
}

std::string FactoryEventTrigger::eventName(const char* format, int index) const {
  char name[64];
  std::snprintf(name, sizeof name, format, nameNumber_, index);
  return name;
}

MemoryEventDescription FactoryEventTrigger::memoryDescription(const char* format, int index, int condition, int access,
                                                              int size, std::uint32_t value, std::uint32_t mask,
                                                              int passCount, const std::string& address) const {
  MemoryEventDescription d;
  d.name = eventName(format, index);
  d.addressS = EventAddressText(address);
  d.passCount = static_cast<std::uint16_t>(passCount);
  d.dataSize = static_cast<std::uint8_t>(size);
  d.dataCondition = static_cast<std::uint8_t>(condition);
  d.dataValue = value;
  if (access == 0)
    d.access = profile_ ? profile_->getDataBreakStatus("ReadWrite") : "ReadWrite";
  else if (access == 1)
    d.access = "Read";
  else if (access == 2)
    d.access = "Write";
  d.dataMask = mask ? EvHex("0x%X", mask) : "";
  return d;
}

std::unique_ptr<EventTrigger> FactoryEventTrigger::complete(std::unique_ptr<EventInfo> event,
                                                            std::unique_ptr<TriggerAction> action) {
  event->setRelation(*info_);
  event->setTrigger(action->name());
  if (event->createEvent() != 0) return nullptr;
  auto pair = std::make_unique<BreakPoint>(std::move(event), std::move(action));
  pair->setRelation(*info_);
  return pair;
}

std::unique_ptr<EventTrigger> FactoryBreakPoint::createFunctionBreakPoint(int index, const std::string& function) {
  try {
    ExecuteEventDescription d;
    d.name = eventName("EXT_EVENT_BREAK_%X_%d", index);
    d.addressS = function;
    d.passCount = 1;
    d.status = profile_ ? profile_->getFuncBreakStatus("") : "";
    return complete(std::make_unique<ExecuteEvent>(d), std::make_unique<TriggerActionBreak>());
  } catch (const std::bad_alloc&) {
    if (output_) output_->report(EXTTOOL_ERR_NO_BUFFER);
    return nullptr;
  }
}

std::unique_ptr<EventTrigger> FactoryBreakPoint::createDataBreakPoint(int index, int condition, int access, int size,
                                                                      std::uint32_t value, std::uint32_t mask,
                                                                      int passCount, const std::string& address) {
  try {
    const MemoryEventDescription d =
        memoryDescription("EXT_EVENT_BREAK_%X_%d", index, condition, access, size, value, mask, passCount, address);
    return complete(std::make_unique<MemoryEvent>(d), std::make_unique<TriggerActionBreak>());
  } catch (const std::bad_alloc&) {
    if (output_) output_->report(EXTTOOL_ERR_NO_BUFFER);
    return nullptr;
  }
}

void FactoryMemoryAccess::setRelation(InstanceInfo& info) {
  FactoryEventTrigger::setRelation(info);
  symbols_ = &info.symStore();
}

std::unique_ptr<EventTrigger> FactoryMemoryAccess::createMemoryAccess(int index, int condition, int access, int size,
                                                                      std::uint32_t value, std::uint32_t mask,
                                                                      int passCount, const std::string& address,
                                                                      Client* client) {
  try {
    logger_->write("FactoryMemoryAccess::createMemoryAccess(%d,%d,%d,%d,%d,%d,%d,%s)\n", index, condition, access, size,
                   static_cast<int>(value), static_cast<int>(mask), passCount, address.c_str());
    const MemoryEventDescription d =
        memoryDescription("EXT_EVENT_IO_NOTIFY_%X_%d", index, condition, access, size, value, mask, passCount, address);
    auto action =
        std::make_unique<TriggerActionIOAccess>(index, access == 1 ? CMD_NOTIFY_IO_READ : CMD_NOTIFY_IO_WRITE, client);
    action->setRelation(*info_);
    if (action->createTriggerAction() != 0) {
      logger_->write("createTriggerAction error\n");
      return nullptr;
    }
    auto event = std::make_unique<MemoryEvent>(d);
    event->setRelation(*info_);
    event->setTrigger(action->name());
    if (event->createEvent() != 0) {
      logger_->write("createEvent error\n");
      action->deleteTriggerAction();
      return nullptr;
    }
    std::uint32_t at = 0;
    if (!EvWholeHex(address, at) && (!symbols_ || symbols_->getSymbolAddressEx(address, at) != 0)) {
      logger_->write("getAddress error\n");
      if (output_) output_->report(EXTTOOL_ERR_NO_SYMBOL_ADDRESS, address);
      event->deleteEvent();
      action->deleteTriggerAction();
      return nullptr;
    }
    logger_->write("nAddress = 0x%X\n", at);
    action->setEventNumber(event->m_nNumber);
    action->setAddress(at);
    action->setDataSize(static_cast<std::uint32_t>(size));
    logger_->write("new MemoryAccess\n");
    auto pair = std::make_unique<MemoryAccess>(std::move(event), std::move(action));
    pair->setRelation(*info_);
    return pair;
  } catch (const std::bad_alloc&) {
    if (output_) output_->report(EXTTOOL_ERR_NO_BUFFER);
    return nullptr;
  }
}

// ---- managers

void EventTriggerManager::setRelation(InstanceInfo& info) {
  logger_ = &info.logger();
  output_ = &info.output();
  events_ = &info.events();
  hubManager_ = &info.pilotHubManager();
  factory().setRelation(info);
}

void EventTriggerManager::trace(const char* format, ...) {
  if (!logger_) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  logger_->write("%s", text);
}

void EventTriggerManager::report(std::uint32_t code, const std::string& detail) {
  Output::reportTo(output_, code, detail);
}

std::uint32_t EventTriggerManager::deleteEventTriggerInstance(int index) {
  trace("EventTriggerManager::deleteEventTriggerInstance start(%d)\n", index);
  if (!list_.getEventTrigger(index)) {
    trace("getEventTrigger error\n");
    return kNoEventTrigger;
  }
  std::unique_ptr<EventTrigger> pair = list_.take(index);
  if (hubManager_ && hubManager_->existsEvent(pair->event().m_strEventName)) {
    trace("deleteEvent start\n");
    if (pair->deleteEvent() != 0) {
      list_.setBreakPoint(index, std::move(pair));
      trace("deleteEvent error\n");
      return 1;
    }
  }
  trace("deleteTriggerAction start\n");
  pair->deleteTriggerAction();
  pair.reset();
  trace("EventTriggerManager::deleteEventTriggerInstance end\n");
  return 0;
}

int EventTriggerManager::deleteEventTrigger(std::int32_t number) {
  trace("EventTriggerManager::deleteEventTrigger(%d) start\n", number);
  return static_cast<int>(deleteEventTriggerInstance(list_.indexOf(number)));
}

int EventTriggerManager::deleteEventTriggerAll() {
  trace("EventTriggerManager::deleteEventTriggerAll start\n");
  for (int i = 0; i < list_.getMax(); ++i)
    if (list_.getEventTrigger(i)) deleteEventTriggerInstance(i);
  trace("EventTriggerManager::deleteEventTriggerAll end\n");
  return 0;
}

std::uint32_t BreakPointManager::deleteEventTriggerInstance(int index) {
  trace("BreakPointManager::deleteEventTriggerInstance start\n");
  const std::uint32_t r = EventTriggerManager::deleteEventTriggerInstance(index);
  if (r == kNoEventTrigger) report(kNoEventTrigger);
  trace("BreakPointManager::deleteEventTriggerInstance end\n");
  return r == 0 ? 0 : 1;
}

int BreakPointManager::store(std::unique_ptr<EventTrigger> pair, int index, const char* what, std::int32_t& number) {
  const std::int32_t n = pair->number();
  if (list_.setBreakPoint(index, std::move(pair)) != 0) {
    trace("setBreakPoint error\n");
    report(EXTTOOL_ERR_NO_FREE_BREAK);
    return 1;
  }
  number = n;
  trace("BreakPointManager::%s(%d) end\n", what, n);
  return 0;
}

int BreakPointManager::setFunctionBreakPoint(const std::string& function, std::int32_t& number) {
  trace("BreakPointManager::setFunctionBreakPoint(%s)\n", function.c_str());
  const int index = list_.firstFree();
  if (index >= list_.getMax()) {
    trace("nMax<=nIndex error\n");
    report(EXTTOOL_ERR_NO_FREE_BREAK);
    return 1;
  }
  std::unique_ptr<EventTrigger> pair = factory_.createFunctionBreakPoint(index, function);
  if (!pair) {
    trace("createFunctionBreakPoint error\n");
    return 1;
  }
  return store(std::move(pair), index, "setFunctionBreakPoint", number);
}

int BreakPointManager::setDataBreakPoint(int condition, int access, int size, std::uint32_t value, std::uint32_t mask,
                                         int passCount, const std::string& address, std::int32_t& number) {
  trace("BreakPointManager::setDataBreakPoint(%d,%d,%d,0x%X,0x%X,%d,%s)\n", condition, access, size, value, mask,
        passCount, address.c_str());
  const int index = list_.firstFree();
  if (index >= list_.getMax()) {
    trace("nMax<=nIndex error\n");
    report(EXTTOOL_ERR_NO_FREE_BREAK);
    return 1;
  }
  std::unique_ptr<EventTrigger> pair =
      factory_.createDataBreakPoint(index, condition, access, size, value, mask, passCount, address);
  if (!pair) {
    trace("createDataBreakPoint error\n");
    return 1;
  }
  return store(std::move(pair), index, "setDataBreakPoint", number);
}

EventTrigger* BreakPointManager::pairOf(std::int32_t number) {
  const int index = list_.indexOf(number);
  if (index < 0) {
    trace("nNo<0 error\n");
    report(kNoEventTrigger);
    return nullptr;
  }
  EventTrigger* pair = list_.getEventTrigger(index);
  if (!pair) {
    trace("getEventTrigger error\n");
    report(kNoEventTrigger);
  }
  return pair;
}

int BreakPointManager::setBreakPointStatus(std::int32_t number, int enable) {
  trace("BreakPointManager::setBreakPointStatus(%d,%d)\n", number, enable);
  EventTrigger* pair = pairOf(number);
  if (!pair) return 1;
  if (pair->setEventStatus(enable) != 0) {
    trace("setEventStatus error\n");
    return 1;
  }
  trace("BreakPointManager::setBreakPointStatus end\n");
  return 0;
}

int BreakPointManager::setBreakPointRepeat(std::int32_t number, int flag) {
  trace("BreakPointManager::setBreakPointRepeat(%d,%d)\n", number, flag);
  EventTrigger* pair = pairOf(number);
  if (!pair) return 1;
  if (pair->setEventRepeat(flag) != 0) {
    trace("setEventRepeat error\n");
    return 1;
  }
  trace("BreakPointManager::setBreakPointRepeat end\n");
  return 0;
}

std::uint32_t MemoryAccessManager::deleteEventTriggerInstance(int index) {
  trace("MemoryAccessManager::deleteEventTriggerInstance start\n");
  const std::uint32_t r = EventTriggerManager::deleteEventTriggerInstance(index);
  if (r == kNoEventTrigger) report(EXTTOOL_ERR_BREAK_UNCHANGED);
  trace("MemoryAccessManager::deleteEventTriggerInstance end\n");
  return r == 0 ? 0 : 1;
}

int MemoryAccessManager::setDataBreakPoint(int condition, int access, int size, std::uint32_t value, std::uint32_t mask,
                                           int passCount, const std::string& address, Client* client,
                                           std::int32_t& number) {
  trace("MemoryAccessManager::setDataBreakPoint(%d,%d,%d,0x%X,0x%X,%d,%s)\n", condition, access, size, value, mask,
        passCount, address.c_str());
  const int index = list_.firstFree();
  if (index >= list_.getMax()) {
    trace("nMax<=nIndex error\n");
    report(EXTTOOL_ERR_NO_FREE_NOTIFY);
    return 1;
  }
  std::unique_ptr<EventTrigger> pair =
      factory_.createMemoryAccess(index, condition, access, size, value, mask, passCount, address, client);
  if (!pair) return 1;
  const std::int32_t n = pair->number();
  if (list_.setBreakPoint(index, std::move(pair)) != 0) {
    report(EXTTOOL_ERR_NO_FREE_NOTIFY);
    trace("pMemoryAccess error\n");
    return 1;
  }
  number = n;
  trace("MemoryAccessManager::createMemoryAccess(%d) end\n", n);
  return 0;
}

}  // namespace toolbridge
