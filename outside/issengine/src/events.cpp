// Events and trigger actions.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "issengine/issengine.h"
#include "win/handles.h"

namespace iss {

namespace {

bool Compare(std::uint32_t op, std::uint32_t v, std::uint32_t x) {
  switch (op) {
    case 0:
      return true;
    case 1:
      return v == x;
    case 2:
      return v != x;
    case 3:
      return v >= x;
    case 4:
      return v > x;
    case 5:
      return v <= x;
    case 6:
      return v < x;
    default:
      return false;
  }
}

}  // namespace

bool MatchCondition(const ConditionRecord& condition, std::uint32_t value) {
  const std::uint32_t keep = ~condition.a;
  const std::uint32_t v = value & keep, b = condition.b & keep, c = condition.c & keep;
  switch (condition.cls) {
    case 1:
      return Compare(condition.operation, v, b);
    case 2:
      return Compare(condition.operation, v, b) && Compare(condition.size, v, c);
    case 3:
      return (condition.operation != 0 && Compare(condition.operation, v, b)) ||
             (condition.size != 0 && Compare(condition.size, v, c));
    default:
      return false;
  }
}

bool IsAnyCondition(const ConditionRecord& condition) { return condition.cls == 1 && condition.operation == 0; }

int EventManager::createEvent(int id, int kind, const void* info) {
  if (kind < 0 || kind > 6 || !info) {
    ErrorStatus::setErrorCode(kErrorState);
    return 0;
  }
  auto e = std::make_unique<Event>(id, kind);
  switch (kind) {
    case 2: {
      const auto* a = static_cast<const EventInfoAddress*>(info);
      e->passCount = a->passCount;
      e->first = a->condition;
      break;
    }
    case 4: {
      const auto* r = static_cast<const EventInfoRegister*>(info);
      e->passCount = r->passCount;
      e->group = r->group;
      e->registerName = r->name;
      e->first = r->condition;
      break;
    }
    case 5:
    case 6:
      e->sequence = *static_cast<const EventInfoSequence*>(info);
      if (kind == 5 && e->sequence.first.size() < 2) {
        ErrorStatus::setErrorCode(kErrorState);
        return 0;
      }
      break;
    default: {
      const auto* g = static_cast<const EventInfoGeneral*>(info);
      e->passCount = g->passCount;
      e->combination = g->combination;
      e->first = g->first;
      e->second = g->second;
      break;
    }
  }
  if (e->passCount == 0) e->passCount = 1;
  e->remaining = e->passCount;
  // A new setting under an id in use keeps the id's trigger link.
  if (auto it = events_.find(id); it != events_.end()) {
    e->setTriggerAction(it->second->getTriggerAction());
    e->andGroup = it->second->andGroup;
  }
  events_[id] = std::move(e);
  return 1;
}

int EventManager::deleteEvent(int id) {
  if (events_.erase(id) == 0) {
    ErrorStatus::setErrorCode(kErrorNoObject);
    return 0;
  }
  return 1;
}

int EventManager::deleteEventAll() {
  events_.clear();
  return 1;
}

int EventManager::linkTriggerAction(int event, int action, std::uint32_t andGroup) {
  Event* e = getEvent(event);
  if (!e || action < 0 || action >= TriggerActionManager::kActionCount) {
    ErrorStatus::setErrorCode(kErrorNoObject);
    return 0;
  }
  e->setTriggerAction(action);
  e->andGroup = andGroup;
  return 1;
}

Event* EventManager::getEvent(int id) const {
  auto it = events_.find(id);
  return it == events_.end() ? nullptr : it->second.get();
}

void EventManager::fire(int action, std::uint32_t cause, int origin) {
  if (action >= 0 && instance_ && instance_->triggerActionManager)
    instance_->triggerActionManager->execute(action, cause, origin);
}

// A condition met: count the pass; the last pass fires the linked action
// (an AND group's member only marks itself for the end of the instruction)
// and advances the sequences that wait for this event.
void EventManager::hit(Event& e, bool byData) {
  if (e.remaining > 1) {
    --e.remaining;
    return;
  }
  e.remaining = e.passCount;
  if (e.andGroup) {
    e.hitNow = true;
    e.hitByData = e.hitByData || byData;
  } else {
    fire(e.getTriggerAction(), byData ? StopReason::kDataEvent : StopReason::kEvent, e.getId());
  }
  std::vector<Event*> completed;
  for (auto& [id, s] : events_) {
    if (s->getKind() == 5 && !s->sequence.first.empty()) {
      if (s->sequence.first[s->sequenceStep] == e.getId() && ++s->sequenceStep == s->sequence.first.size()) {
        s->sequenceStep = 0;
        completed.push_back(s.get());
      }
    } else if (s->getKind() == 6) {
      for (int clearId : s->sequence.first)
        if (clearId == e.getId())
          for (auto& [id2, t] : events_)
            if (t->getKind() == 5 &&
                (s->sequence.second.empty() ||
                 std::find(s->sequence.second.begin(), s->sequence.second.end(), id2) != s->sequence.second.end()))
              t->sequenceStep = 0;
    }
  }
  for (Event* s : completed) fire(s->getTriggerAction(), StopReason::kSequence, s->getId());
}

void EventManager::onExecute(Address pc) {
  for (auto& [id, e] : events_) {
    const int k = e->getKind();
    if ((k == 2 && MatchCondition(e->first, pc)) ||
        (k == 3 && MatchCondition(e->first, pc) && IsAnyCondition(e->second)))
      hit(*e, false);
  }
}

void EventManager::onData(Address address, std::uint32_t value, int size, bool write) {
  for (auto& [id, e] : events_) {
    const int k = e->getKind();
    if (k == 0 ? write : k == 1 ? !write : k != 3) continue;
    if (e->combination != 0 && e->combination != size) continue;
    if (MatchCondition(e->first, address) && MatchCondition(e->second, value)) hit(*e, true);
  }
}

// After an instruction: the register events, then the AND groups whose
// every member was hit during it.
void EventManager::onRegisterStep() {
  if (instance_ && instance_->registerMap)
    for (auto& [id, e] : events_) {
      if (e->getKind() != 4) continue;
      Register* r = instance_->registerMap->getRegisterByName(static_cast<int>(e->group), e->registerName);
      if (r && MatchCondition(e->first, r->read())) hit(*e, false);
    }
  std::map<std::uint32_t, Event*> groups;  // group -> its first member, while every member was hit
  std::set<std::uint32_t> missed;
  for (auto& [id, e] : events_) {
    if (!e->andGroup) continue;
    if (!e->hitNow)
      missed.insert(e->andGroup);
    else
      groups.emplace(e->andGroup, e.get());
  }
  for (auto& [group, first] : groups) {
    if (missed.count(group)) continue;
    bool byData = false;
    for (auto& [id, e] : events_)
      if (e->andGroup == group) byData = byData || e->hitByData;
    fire(first->getTriggerAction(), byData ? StopReason::kDataEvent : StopReason::kEvent, first->getId());
  }
}

void EventManager::beginInstruction() {
  for (auto& [id, e] : events_) e->hitNow = e->hitByData = false;
}

// -------------------------------------------------------- trigger actions

TriggerActionManager::TriggerActionManager() = default;

TriggerActionManager::~TriggerActionManager() {
  for (std::uint32_t t : tokens_)
    if (t) zw::ReleasePointerToken(t);
}

int TriggerActionManager::create(int id, int kind, CreateTriggerActionInfo* info, std::uint32_t* handle, bool system) {
  std::unique_ptr<CreateTriggerActionInfo> owned(info);
  if (id < 0 || id >= kActionCount) {
    ErrorStatus::setErrorCode(kErrorState);
    return 0;
  }
  deleteTriggerAction(id);
  actions_[id] = std::make_unique<TriggerAction>(id, kind, std::move(owned), system);
  tokens_[id] = zw::TokenFromPointer(actions_[id].get());
  if (handle) *handle = tokens_[id];
  return 1;
}

int TriggerActionManager::createUserTriggerAction(int id, int kind, CreateTriggerActionInfo* info,
                                                  std::uint32_t* handle) {
  return create(id, kind, info, handle, false);
}

int TriggerActionManager::createSystemTriggerAction(int id, int kind, CreateTriggerActionInfo* info,
                                                    std::uint32_t* handle) {
  return create(id, kind, info, handle, true);
}

int TriggerActionManager::deleteTriggerAction(int id) {
  if (id < 0 || id >= kActionCount) return 0;
  if (tokens_[id]) zw::ReleasePointerToken(tokens_[id]);
  tokens_[id] = 0;
  bool had = actions_[id] != nullptr;
  actions_[id].reset();
  return had ? 1 : 0;
}

int TriggerActionManager::deleteUserTriggerActionAll() {
  for (int id = 0; id < kActionCount; ++id)
    if (actions_[id] && !actions_[id]->isSystem()) deleteTriggerAction(id);
  return 1;
}

int TriggerActionManager::resetUserTriggerActionAll() {
  for (auto& a : actions_)
    if (a && !a->isSystem()) a->reset();
  return 1;
}

namespace {
TriggerAction* KnownAction(const TriggerActionManager& manager, int id) {
  TriggerAction* a = manager.get(id);
  if (!a) ErrorStatus::setErrorCode(kErrorNoObject);
  return a;
}
}  // namespace

int TriggerActionManager::executeTriggerAction(int id, int mode, void* argument) {
  (void)mode, (void)argument;
  if (!KnownAction(*this, id)) return 0;
  execute(id);
  return 1;
}

int TriggerActionManager::stopTriggerAction(int id) {
  TriggerAction* a = KnownAction(*this, id);
  if (a) a->setStopped(true);
  return a ? 1 : 0;
}

int TriggerActionManager::stopUserTriggerActionAll() {
  for (auto& a : actions_)
    if (a && !a->isSystem()) a->setStopped(true);
  return 1;
}

int TriggerActionManager::restartTriggerAction(int id) {
  TriggerAction* a = KnownAction(*this, id);
  if (a) a->setStopped(false);
  return a ? 1 : 0;
}

int TriggerActionManager::resetTriggerAction(int id) {
  TriggerAction* a = KnownAction(*this, id);
  if (a) a->reset();
  return a ? 1 : 0;
}

// The next value of a stream, written to its address; 29 with the value.
void TriggerActionManager::stream(TriggerAction& action, std::uint32_t count) {
  const auto* info = dynamic_cast<const CreateTriggerActionStreamInfo*>(action.getInfo());
  if (!info) return;
  const int unit = info->s1 == 2 || info->s1 == 4 ? info->s1 : 1;
  const bool again = (info->s2 & 1) != 0;
  std::uint32_t value = 0;
  bool have = false;
  if (const auto* list = dynamic_cast<const CreateTriggerActionStreamListInfo*>(info)) {
    if (again && action.position >= list->pairs.size()) action.position = 0, action.repeat = 0;
    if (action.position < list->pairs.size()) {
      const auto& pair = list->pairs[action.position];
      value = pair.first, have = true;
      if (++action.repeat >= std::max<std::uint32_t>(pair.second, 1)) ++action.position, action.repeat = 0;
    }
  } else if (const auto* memory = dynamic_cast<const CreateTriggerActionStreamMemoryInfo*>(info)) {
    const std::uint32_t length = std::max<std::uint32_t>(memory->v4, 1);
    if (again && action.position >= length) action.position = 0;
    if (action.position < length && instance_->memoryMap) {
      instance_->memoryMap->read(memory->v3 + action.position * static_cast<std::uint32_t>(unit), &value, unit);
      ++action.position, have = true;
    }
  } else if (const auto* random = dynamic_cast<const CreateTriggerActionStreamRandomInfo*>(info)) {
    if (!action.random) action.random = random->v[0] ? random->v[0] : 1;
    std::uint32_t x = action.random;  // xorshift: never 0
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    action.random = x;
    const std::uint32_t low = random->v[1], high = random->v[2];
    value = high < low ? x : (high - low == 0xFFFFFFFFu ? x : low + x % (high - low + 1));
    have = true;
  }
  if (!have) return;
  if (unit < 4) value &= (1u << (8 * unit)) - 1;
  if (instance_->memoryMap) instance_->memoryMap->write(info->v1, value, unit, 1);
  if (instance_->messageLog) instance_->messageLog->write(29, value, count, 0);
}

void TriggerActionManager::transfer(const CreateTriggerActionTransferInfo& info) {
  if (!instance_->memoryMap) return;
  const std::uint32_t unit = info.b1 == 2 || info.b1 == 4 ? info.b1 : 1;
  const std::uint32_t units = std::max<std::uint32_t>(info.v[2], 1);
  for (std::uint32_t i = 0; i < units; ++i) {
    std::uint32_t v = 0;
    instance_->memoryMap->read(info.v[0] + i * unit, &v, static_cast<int>(unit));
    instance_->memoryMap->write(info.v[1] + i * unit, v, static_cast<int>(unit), 1);
  }
}

TriggerAction* TriggerActionManager::get(int id) const {
  return id >= 0 && id < kActionCount ? actions_[id].get() : nullptr;
}

// Message kinds of the log viewer's catalogue: 22 break, 23/24 logger
// on/off, 25/26 LAP timer on/off, 27/28 interrupt raised/cleared (source,
// count), 29 stream (value, count), 30 transfer (from, to), 31 hit event
// (kind 16), 32 clear sequential event (kind 17, restarts the sequences);
// the count is the execute count.  Connect, control and callback actions
// write no message.
void TriggerActionManager::execute(int id, std::uint32_t cause, int origin) {
  TriggerAction* action = get(id);
  if (!action || !instance_ || action->isStopped()) return;
  InstanceInfo& in = *instance_;
  const CreateTriggerActionInfo* info = action->getInfo();
  std::uint32_t count = in.executeCycle ? in.executeCycle->getExecuteCount() : 0;
  auto message = [&](std::uint32_t code, std::uint32_t a, std::uint32_t b) {
    if (in.messageLog) in.messageLog->write(code, a, b, 0);
  };
  if (in.traceManager) in.traceManager->markTrigger();
  auto onOff = [&] {
    auto* i = dynamic_cast<const CreateTriggerActionOnOffInfo*>(info);
    return i && i->on != 0;
  };
  switch (action->getKind()) {
    case 8:
      in.execution->requestBreak(cause ? cause : StopReason::kBreak, origin);
      message(22, count, 0);
      break;
    case 9:
    case 15: {
      bool on = onOff();
      in.configuration->setLogger(on);
      message(on ? 23 : 24, count, 0);
      break;
    }
    case 10: {
      bool on = onOff();
      in.lapTimer->setRunning(on);
      message(on ? 25 : 26, count, 0);
      break;
    }
    case 1:
    case 2:
    case 11: {
      auto* ctl = in.controllerMap ? dynamic_cast<InterruptController*>(in.controllerMap->find("InterruptController"))
                                   : nullptr;
      int source = 0;
      if (auto* i = dynamic_cast<const CreateTriggerActionInterruptInfo*>(info)) source = i->source;
      if (auto* x = dynamic_cast<const CreateTriggerActionExceptionInfo*>(info)) source = x->source;
      if (ctl) {
        if (action->getKind() == 11)
          ctl->clear(source);
        else
          ctl->raise(source);
      }
      message(action->getKind() == 11 ? 28 : 27, static_cast<std::uint32_t>(source), count);
      break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
      stream(*action, count);
      break;
    case 13: {
      auto* stream = dynamic_cast<const CreateTriggerActionIOStreamInfo*>(info);
      message(29, stream ? stream->value : 0, count);
      break;
    }
    case 7: {
      auto* moved = dynamic_cast<const CreateTriggerActionTransferInfo*>(info);
      if (moved) transfer(*moved);
      message(30, moved ? moved->v[0] : 0, moved ? moved->v[1] : 0);
      break;
    }
    case 12:
      // Runs the named actions; a chain stops at depth 8 (no endless loop).
      if (auto* connect = dynamic_cast<const CreateTriggerActionConnectInfo*>(info); connect && depth_ < 8) {
        ++depth_;
        for (std::uint32_t other : connect->values)
          if (static_cast<int>(other) != id) execute(static_cast<int>(other), cause, origin);
        --depth_;
      }
      break;
    case 14:
      if (auto* control = dynamic_cast<const CreateTriggerActionControlInfo*>(info)) {
        int target = static_cast<int>(control->v2);
        if (control->v1 == 0)
          stopTriggerAction(target);
        else if (control->v1 == 1)
          restartTriggerAction(target);
        else if (control->v1 == 2)
          resetTriggerAction(target);
      }
      break;
    case 101:
      if (auto* call = dynamic_cast<const CreateTriggerActionCallbackInfo*>(info); call && callback_)
        callback_(callbackUser_, id, call->v1, call->v2, call->v3);
      break;
    case 16:
      message(31, count, 0);
      break;
    case 17:
      if (in.eventManager) in.eventManager->restartSequences();
      message(32, count, 0);
      break;
    default:
      break;
  }
}

void EventManager::restartSequences() {
  for (auto& [id, e] : events_) e->sequenceStep = 0;
}

}  // namespace iss
