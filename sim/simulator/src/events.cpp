// Events, sequences, trigger links, trigger actions, the extension
// requests of Command and the RAM trace.
#include <cstring>
#include <memory>

#include "corelock.h"
#include "issengine/issengine.h"
#include "session.h"
#include "win/handles.h"

namespace simfront {
namespace {

constexpr int kSeqClrOffset = 1000;
constexpr std::uint32_t kMessageLoggingOn = 37;
constexpr std::uint32_t kMessageLoggingOff = 38;
constexpr int kHandleEntryOfReply = 100;

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The stream fields shared by the list, memory and random streams.
void FillStream(iss::CreateTriggerActionStreamInfo& info, const std::uint8_t* r) {
  info.s1 = r[13];
  info.s2 = r[14];
  info.v1 = Le32(r + 16);
  info.v2 = Le32(r + 24);
  info.zero = 0;
}

// The info object of a core kind from the record; null for a kind that has
// none, or (bad set) for counts that reach past the record.
std::unique_ptr<iss::CreateTriggerActionInfo> MakeActionInfo(int kind, const std::uint8_t* r, bool& bad) {
  std::unique_ptr<iss::CreateTriggerActionInfo> out;
  switch (kind) {
    case 1:
    case 11: {
      auto i = std::make_unique<iss::CreateTriggerActionInterruptInfo>();
      i->source = Le16(r + 12);
      out = std::move(i);
      break;
    }
    case 2: {
      auto i = std::make_unique<iss::CreateTriggerActionExceptionInfo>();
      i->value = Le16(r + 14);
      i->source = Le16(r + 12);
      out = std::move(i);
      break;
    }
    case 3: {
      const std::uint32_t count = Le32(r + 28);
      if (count > (kTriggerActionRecordSize - 32) / 8) {
        bad = true;
        return nullptr;
      }
      auto i = std::make_unique<iss::CreateTriggerActionStreamListInfo>();
      FillStream(*i, r);
      for (std::uint32_t k = 0; k < count; ++k) i->pairs.emplace_back(Le32(r + 32 + 8 * k), Le32(r + 36 + 8 * k));
      out = std::move(i);
      break;
    }
    case 4: {
      auto i = std::make_unique<iss::CreateTriggerActionStreamMemoryInfo>();
      FillStream(*i, r);
      i->v3 = Le32(r + 28);
      i->v4 = Le32(r + 20);
      out = std::move(i);
      break;
    }
    case 5:
    case 6: {
      auto i = std::make_unique<iss::CreateTriggerActionStreamRandomInfo>();
      FillStream(*i, r);
      for (int k = 0; k < 5; ++k) i->v[k] = Le32(r + 28 + 4 * k);
      out = std::move(i);
      break;
    }
    case 7: {
      auto i = std::make_unique<iss::CreateTriggerActionTransferInfo>();
      i->b1 = r[12];
      i->b2 = r[13];
      i->b3 = r[14];
      for (int k = 0; k < 5; ++k) i->v[k] = Le32(r + 16 + 4 * k);
      out = std::move(i);
      break;
    }
    case 8:
    case 16:
    case 17:
      out = std::make_unique<iss::CreateTriggerActionInfo>();
      break;
    case 9:
    case 10:
    case 15: {
      auto i = std::make_unique<iss::CreateTriggerActionOnOffInfo>();
      i->on = r[12];
      out = std::move(i);
      break;
    }
    case 12: {
      const std::uint16_t count = Le16(r + 12);
      if (count > (kTriggerActionRecordSize - 14) / 2) {
        bad = true;
        return nullptr;
      }
      auto i = std::make_unique<iss::CreateTriggerActionConnectInfo>();
      for (int k = 0; k < count; ++k) i->values.push_back(Le16(r + 14 + 2 * k));
      out = std::move(i);
      break;
    }
    case 13: {
      auto i = std::make_unique<iss::CreateTriggerActionIOStreamInfo>();
      i->value = Le32(r + 12);
      out = std::move(i);
      break;
    }
    case 14: {
      auto i = std::make_unique<iss::CreateTriggerActionControlInfo>();
      i->v1 = Le32(r + 12);
      i->v2 = Le32(r + 16);
      out = std::move(i);
      break;
    }
    case 101: {
      auto i = std::make_unique<iss::CreateTriggerActionCallbackInfo>();
      i->v1 = Le32(r + 12);
      i->v2 = Le32(r + 16);
      i->v3 = Le32(r + 20);
      out = std::move(i);
      break;
    }
    default:
      return nullptr;
  }
  out->a = Le32(r + 4);
  out->b = Le32(r + 8);
  if (kind == 11) out->a = out->b = 0;
  return out;
}

// A Command result or reply value: the core's -301 is 1, -302 and -303 are 2.
int CommandCode(int core) {
  if (core == iss::kErrorNoObject) return kCommandCore301;
  if (core == iss::kErrorState || core == iss::kErrorResource) return kCommandCore302;
  return core;
}

void Reply(void** out, int code, std::uint32_t value) {
  if (!out) return;
  auto* reply = new RequestReply{0, static_cast<std::uint16_t>(code), value};
  *out = reply;
}

// A zero answer of the core fails the request: -35 unless the core named its own error.
void FailUnlessCoreSaid() {
  if (iss::ErrorStatus::getErrorCode() == 0) iss::ErrorStatus::setErrorCode(kInvalidArgument);
}

}  // namespace

// ------------------------------------------------------------ converters

bool DebuggerInterface::convertEventCondition(int code, Condition& out) const {
  static constexpr ConditionCode kConditions[] = {{0, {1, 0, 0}}, {1, {1, 1, 0}}, {2, {1, 2, 0}}, {3, {1, 3, 0}},
                                                  {4, {1, 5, 0}}, {5, {2, 3, 5}}, {6, {3, 6, 4}}};
  return FindCondition(kConditions, code, out);
}

int DebuggerInterface::convertTriggerActionKind(int kind, int sub) const {
  switch (kind) {
    case 1:
      return 1;
    case 2:
      switch (sub) {
        case 1:
          return 3;
        case 2:
          return 5;
        case 3:
          return 6;
        case 4:
          return 4;
        default:
          return 2;
      }
    case 4:
      return 7;
    case 5:
      return 8;
    case 6:
      return 9;
    case 7:
      return 10;
    case 9:
      return 101;
    case 10:
      return 11;
    case 11:
      return 12;
    case 12:
      return 13;
    case 16:
      return 14;
    case 18:
      return 2;
    default:
      return 0;
  }
}

// --------------------------------------------------------------- events

int DebuggerInterface::addEvent(int id, const std::int32_t* request, int passCount) {
  iss::ErrorStatus::reset();
  int type = 0;
  switch (static_cast<std::uint32_t>(request[9]) & 0x2FFFFu) {
    case 0:
    case 0xFFFF:
    case 0x20003:
      type = 8;
      break;
    case 2:
    case 0x20000:
      type = 2;
      break;
    case 0x40:
    case 0x80:
      type = 3;
      break;
    case 0x20001:
      type = 1;
      break;
    default:
      return kInvalidArgument;
  }
  std::uint8_t d[kQuorEventRecordSize] = {};
  auto put32 = [&d](int at, std::uint32_t v) { std::memcpy(d + at, &v, 4); };
  d[0] = static_cast<std::uint8_t>(type);
  d[2] = static_cast<std::uint8_t>(request[0]);
  put32(3, static_cast<std::uint32_t>(request[3]));
  put32(7, static_cast<std::uint32_t>(request[4]));
  put32(11, 0);
  d[15] = static_cast<std::uint8_t>(request[1]);
  d[16] = 0;
  put32(17, static_cast<std::uint32_t>(request[6]));
  put32(21, static_cast<std::uint32_t>(request[7]));
  put32(25, static_cast<std::uint32_t>(request[8]));
  put32(29, static_cast<std::uint32_t>(passCount));
  return addEventQuor2(id, d);
}

int DebuggerInterface::addEventQuor2(int id, const std::uint8_t* d) {
  iss::ErrorStatus::reset();
  const int type = Le16(d);
  const std::uint32_t v1 = Le32(d + 3), v2 = Le32(d + 7), v3 = Le32(d + 11), v4 = Le32(d + 17), v5 = Le32(d + 21),
                      v6 = Le32(d + 25), pass = Le32(d + 29) + 1;
  auto condition = [this](int code, std::uint32_t a, std::uint32_t b, std::uint32_t c, iss::ConditionRecord& out) {
    Condition cond{};
    if (!convertEventCondition(code, cond)) {
      iss::ErrorStatus::setErrorCode(kInvalidArgument);
      return false;
    }
    out = {static_cast<std::uint32_t>(cond.cls), a, b, c, static_cast<std::uint32_t>(cond.operation),
           static_cast<std::uint32_t>(cond.size)};
    return true;
  };
  CoreLock hold(instance_);
  iss::EventManager& events = *instance_->eventManager;
  if (type == 3) {
    iss::EventInfoAddress info{};
    info.passCount = pass;
    if (!condition(d[2], v3, v1, v2, info.condition)) return kInvalidArgument;
    return events.createEvent(id, 2, &info) ? kDone : kInvalidArgument;
  }
  if (type == 4) {
    if (!registerTable_ || v1 >= static_cast<std::uint32_t>(registerCount_)) return kInvalidArgument;
    const RegisterRow& row = (*registerTable_)[v1];
    iss::EventInfoRegister info;
    info.passCount = pass;
    info.group = static_cast<std::uint32_t>(row.group);
    info.name = row.coreName;
    if (!condition(d[15], v6, v4, v5, info.condition)) return kInvalidArgument;
    return events.createEvent(id, 4, &info) ? kDone : kInvalidArgument;
  }
  static constexpr int kCombination[] = {0, 1, 2, 4};
  if (d[16] > 3) return kInvalidArgument;
  int kind = -1;
  if (type == 1) kind = 0;
  if (type == 2) kind = 1;
  if (type == 8) kind = 3;
  if (kind < 0) return kInvalidArgument;
  iss::EventInfoGeneral info{};
  info.passCount = pass;
  info.combination = static_cast<std::uint8_t>(kCombination[d[16]]);
  if (!condition(d[2], v3, v1, v2, info.first) || !condition(d[15], v6, v4, v5, info.second)) return kInvalidArgument;
  return events.createEvent(id, kind, &info) ? kDone : kInvalidArgument;
}

int DebuggerInterface::deleteEvent(int id) {
  CoreLock hold(instance_);
  return instance_->eventManager->deleteEvent(id) > 0 ? kDone : kInvalidArgument;
}

int DebuggerInterface::setSeq(int id, int count, const int* events) {
  if (count < 2 || !events) return kInvalidArgument;
  iss::EventInfoSequence info;
  info.first.assign(events, events + count);
  CoreLock hold(instance_);
  return instance_->eventManager->createEvent(id, 5, &info) ? kDone : kInvalidArgument;
}

int DebuggerInterface::setSeqClr(int id, int count1, const int* events1, int count2, const int* events2) {
  iss::EventInfoSequence info;
  if (count1 > 0 && events1) info.first.assign(events1, events1 + count1);
  if (count2 > 0 && events2) info.second.assign(events2, events2 + count2);
  CoreLock hold(instance_);
  return instance_->eventManager->createEvent(id + kSeqClrOffset, 6, &info) ? kDone : kInvalidArgument;
}

int DebuggerInterface::clearSeq(int id) {
  CoreLock hold(instance_);
  int r = id == -1 ? instance_->eventManager->deleteEventAll() : instance_->eventManager->deleteEvent(id);
  return r > 0 ? kDone : kInvalidArgument;
}

int DebuggerInterface::clearSeqClr(int id) {
  CoreLock hold(instance_);
  return instance_->eventManager->deleteEvent(id + kSeqClrOffset) > 0 ? kDone : kInvalidArgument;
}

// -------------------------------------------------------- trigger links

int DebuggerInterface::setTrigger(int number, int action, int count, const int* events, bool together) {
  CoreLock hold(instance_);
  // The trigger's number (16 bits) names its AND group; 0 is no group.
  const std::uint32_t group = together ? 0x10000u | (static_cast<std::uint32_t>(number) & 0xFFFFu) : 0;
  for (int i = 0; i < count; ++i) {
    if (!instance_->eventManager->linkTriggerAction(events[i], action, group)) return kInvalidArgument;
    links_.push_back({static_cast<std::uint32_t>(number) * 65536u + static_cast<std::uint32_t>(i), events[i], action});
  }
  return kDone;
}

int DebuggerInterface::setTriggerQuor(int key, int event, int action) {
  CoreLock hold(instance_);
  if (!instance_->eventManager->linkTriggerAction(event, action)) return kInvalidArgument;
  links_.push_back({static_cast<std::uint32_t>(key), event, action});
  return kDone;
}

int DebuggerInterface::removeLink(std::uint32_t key) {
  for (auto it = links_.begin(); it != links_.end(); ++it) {
    if (it->key != key) continue;
    iss::Event* e = instance_->eventManager->getEvent(it->event);
    links_.erase(it);
    if (!e) return kInvalidArgument;
    e->setTriggerAction(-1);
    return kDone;
  }
  return kInvalidArgument;
}

void DebuggerInterface::removeAllLinks() {
  for (const TriggerLink& link : links_)
    if (iss::Event* e = instance_->eventManager->getEvent(link.event)) e->setTriggerAction(-1);
  links_.clear();
  instance_->triggerActionManager->deleteUserTriggerActionAll();
}

int DebuggerInterface::clearTrigger(int number) {
  CoreLock hold(instance_);
  if (number == -1) {
    removeAllLinks();
    return kDone;
  }
  // Every link of the trigger, gaps or not.
  std::vector<std::uint32_t> keys;
  for (const TriggerLink& link : links_)
    if (link.key >> 16 == (static_cast<std::uint32_t>(number) & 0xFFFFu)) keys.push_back(link.key);
  for (std::uint32_t key : keys) removeLink(key);
  return kDone;
}

int DebuggerInterface::clearTriggerQuor(int key) {
  CoreLock hold(instance_);
  if (key == -1) {
    removeAllLinks();
    return kDone;
  }
  return removeLink(static_cast<std::uint32_t>(key));
}

// ------------------------------------------------------ trigger actions

int DebuggerInterface::createTriggerAction(const std::uint8_t* source, bool system) {
  std::uint8_t r[kTriggerActionRecordSize];
  std::memcpy(r, source, sizeof r);
  const int id = Le16(r);
  int kind = Le16(r + 2);
  if (kind == 1) {
    const int number = Le16(r + 12);
    for (const ExtraInterruptSource& e : extraInterrupts_)
      if (e.number == number) {
        kind = 18;
        r[14] = static_cast<std::uint8_t>(e.value);
        r[15] = static_cast<std::uint8_t>(e.value >> 8);
        break;
      }
  }
  const int coreKind = convertTriggerActionKind(kind, r[12]);
  bool bad = false;
  std::unique_ptr<iss::CreateTriggerActionInfo> info = MakeActionInfo(coreKind, r, bad);
  if (bad) {
    iss::ErrorStatus::setErrorCode(kInvalidArgument);
    return 0;
  }
  if (id >= iss::TriggerActionManager::kActionCount) {
    iss::ErrorStatus::setErrorCode(kInvalidArgument);
    return 0;
  }
  iss::TriggerActionManager& manager = *instance_->triggerActionManager;
  std::uint32_t* handle = &triggerActionHandles_[id];
  // The core keeps the info object.
  return system ? manager.createSystemTriggerAction(id, coreKind, info.release(), handle)
                : manager.createUserTriggerAction(id, coreKind, info.release(), handle);
}

static_assert(stopcause::kStep == iss::StopReason::kStep && stopcause::kStopRequest == iss::StopReason::kStopRequest &&
              stopcause::kBreakPoint == iss::StopReason::kBreakPoint && stopcause::kEvent == iss::StopReason::kEvent &&
              stopcause::kDataEvent == iss::StopReason::kDataEvent &&
              stopcause::kSequence == iss::StopReason::kSequence &&
              stopcause::kTraceFull == iss::StopReason::kTraceFull && stopcause::kHalt == iss::StopReason::kHalt &&
              stopcause::kFault == iss::StopReason::kFault && stopcause::kBreak == iss::StopReason::kBreak);

std::uint32_t DebuggerInterface::stopCause() const {
  if (running()) return 0;
  const iss::StopReason r = instance_->execution->getStopReason();
  if (r.causes == 0) return 0;
  return (r.causes & 0xFFFFu) | (static_cast<std::uint32_t>(r.event) & 0xFFFFu) << 16;
}

void DebuggerInterface::setLogging(bool on) {
  instance_->configuration->setLogger(on);
  if (instance_->messageLog)
    instance_->messageLog->write(on ? kMessageLoggingOn : kMessageLoggingOff,
                                 instance_->executeCycle->getExecuteCount(), 0, 0);
}

void DebuggerInterface::programLoadedFrom(const char* path) {
  resetCore();
  instance_->programCounter->reset();
  const bool logging = instance_->configuration->getLogger();
  if (logging && path) instance_->executionLog->setAbsFileName(path);
  if (programLoaded_) {
    if (viewer_) viewer_->sendLoad();
    return;
  }
  programLoaded_ = 1;
  if (logging) setLogging(true);
}

int DebuggerInterface::command(const std::uint8_t* block, void** reply, Status* status) {
  iss::ErrorStatus::reset();
  const int code = Le16(block + 2);
  const std::uint32_t argument = Le32(block + 4);
  iss::TriggerActionManager& actions = *instance_->triggerActionManager;
  bool replyOnError = true;
  switch (code) {
    case command::kCreateTriggerAction: {
      CoreLock hold(instance_);
      actions.deleteTriggerAction(Le16(block + 4));
      iss::ErrorStatus::reset();
      if (!createTriggerAction(block + 4, false)) FailUnlessCoreSaid();
      break;
    }
    case command::kDeleteTriggerAction: {
      CoreLock hold(instance_);
      if (!actions.deleteTriggerAction(static_cast<int>(argument))) FailUnlessCoreSaid();
      break;
    }
    case command::kExecuteTriggerAction:
      if (!actions.executeTriggerAction(static_cast<int>(argument), 2, nullptr)) FailUnlessCoreSaid();
      break;
    case command::kStopTriggerAction:
      if (!(static_cast<int>(argument) == -1 ? actions.stopUserTriggerActionAll()
                                             : actions.stopTriggerAction(static_cast<int>(argument))))
        FailUnlessCoreSaid();
      break;
    case command::kTriggerActionHandles:
      replyOnError = false;
      Reply(reply, code, zw::TokenFromPointer(&triggerActionHandles_[kHandleEntryOfReply]));
      break;
    case command::kRestartTriggerAction:
      if (!actions.restartTriggerAction(static_cast<int>(argument))) FailUnlessCoreSaid();
      break;
    case command::kResetTriggerAction:
      if (!(static_cast<int>(argument) == -1 ? actions.resetUserTriggerActionAll()
                                             : actions.resetTriggerAction(static_cast<int>(argument))))
        FailUnlessCoreSaid();
      break;
    case command::kInterruptInfo: {
      replyOnError = false;
      void* info = nullptr;
      getIntrInfo(&info);
      Reply(reply, code, zw::TokenFromPointer(info));
      break;
    }
    case command::kProgramLoaded:
      replyOnError = false;
      programLoadedFrom(static_cast<const char*>(zw::PointerFromToken(argument)));
      break;
    case command::kAddLogVariable: {
      const auto* info = static_cast<const iss::_VarLogInfo*>(zw::PointerFromToken(argument));
      if (running())
        iss::ErrorStatus::setErrorCode(kBusyRunning);
      else if (!info || instance_->dataLog->addSymbol(info) != 0)
        FailUnlessCoreSaid();
      else if (viewer_)
        viewer_->sendRegVar(*info);
      break;
    }
    case command::kDeleteLogVariable:
      if (running())
        iss::ErrorStatus::setErrorCode(kBusyRunning);
      else if (instance_->dataLog->delSymbol(static_cast<std::uint16_t>(argument)) != 0)
        FailUnlessCoreSaid();
      else if (viewer_)
        viewer_->sendDelVar(static_cast<std::uint16_t>(argument));
      break;
    case command::kStartViewer:
      replyOnError = false;
      if (instance_->configuration->getLogger() && viewer_) viewer_->createProcess(RecordLens::configuredProgram());
      break;
    case command::kLoggingOn:
    case command::kLoggingOff:
      replyOnError = false;
      setLogging(code == command::kLoggingOn);
      break;
    case command::kStopCause:
      replyOnError = false;
      Reply(reply, code, stopCause());
      break;
    default:
      return kInvalidArgument;
  }
  const int error = iss::ErrorStatus::getErrorCode();
  if (error != 0 && replyOnError) Reply(reply, code, static_cast<std::uint32_t>(CommandCode(error)));
  if (status) *status = running() ? kRunning : kStopped;
  return CommandCode(error);
}

// ------------------------------------------------------------ RAM trace

int DebuggerInterface::setRamTrace(int count, const std::int32_t* ids, const Word* addresses) {
  ramTrace_.clear();
  for (int i = 0; i < count; ++i) ramTrace_.push_back({ids[i], addresses[i], 0});
  return kDone;
}

int DebuggerInterface::getRamTrace(int count, const std::int32_t* ids, std::int32_t* got, std::int32_t* idsOut,
                                   unsigned char* values, unsigned char* valid, unsigned char* changed,
                                   unsigned char* cleared, bool trackChanges) {
  if (got) *got = 0;
  for (int i = 0; i < count; ++i) {
    RamTraceEntry* entry = nullptr;
    for (RamTraceEntry& e : ramTrace_)
      if (e.id == ids[i]) {
        entry = &e;
        break;
      }
    if (!entry) return kRamTraceUnknown;
    std::uint32_t byte = 0;
    if (instance_->memoryAccess->readNoRestriction(entry->address, &byte, 1) != 0) return kInvalidArgument;
    const auto value = static_cast<std::uint8_t>(byte);
    const auto bit = static_cast<unsigned char>(1u << (i % 8));
    values[i] = value;
    idsOut[i] = ids[i];
    valid[i / 8] |= bit;
    if (changed && !trackChanges) changed[i / 8] |= bit;
    if (trackChanges) {
      if (cleared) cleared[i / 8] = 0;
      if (changed && value != entry->last) changed[i / 8] |= bit;
      entry->last = value;
    }
    if (got) *got += 1;
  }
  return kDone;
}

}  // namespace simfront
