// The event service: four pod dialects, the event slot table and the
// local object's forms.
#include "tethercommon/events.h"

#include <cstdio>

#include "pilothub/results.h"
#include "tethercommon/objectforms.h"
#include "tetherif/objectsettings.h"

namespace tethercommon {
namespace {

constexpr unsigned kWarning = static_cast<unsigned>(pilothub::kDataWiderThanAccess);

std::uint32_t ReverseBytes(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

std::uint32_t SwapHalves(std::uint32_t v) { return (v >> 16) | (v << 16); }

}  // namespace

bool IsVornOrKavelCode(int code) {
  switch (code) {
    case 0x200:
    case 0x280:
    case 0x2A0:
    case 0x2C0:
    case 0x700:
    case 0x680:
    case 0x690:
      return true;
    default:
      return false;
  }
}

// ---- slot table

int EventSlots::Lookup(int r) const {
  for (int i = 0; i < 9; ++i)
    if (slots_[i] == static_cast<unsigned short>(r)) return i + 1;
  return -1;
}

int EventSlots::Release(int r) {
  int n = Lookup(r);
  if (n > 0) slots_[n - 1] = 0;
  return n;
}

int EventSlots::Allocate(int r, int preference) {
  auto freeSlot = [&](int n) { return slots_[n - 1] == 0; };
  int chosen = -1;
  if (r == 1 || r == 2) {
    if (freeSlot(r)) {
      chosen = r;
    } else {
      for (int n = 9; n >= 1 && chosen < 0; --n)
        if (freeSlot(n)) chosen = n;
      if (chosen < 0) chosen = r;
    }
  } else {
    for (int n = 9; n >= 3 && chosen < 0; --n)
      if (freeSlot(n)) chosen = n;
    if (chosen < 0) {
      int first = preference ? 1 : 2, second = preference ? 2 : 1;
      chosen = freeSlot(first) ? first : freeSlot(second) ? second : -1;
    }
  }
  if (chosen > 0) slots_[chosen - 1] = static_cast<unsigned short>(r);
  return chosen;
}

void EventSlots::PutBack(int podEvent, int r) {
  if (podEvent >= 1 && podEvent <= 9) slots_[podEvent - 1] = static_cast<unsigned short>(r);
}

void EventSlots::Clear() {
  for (auto& s : slots_) s = 0;
}

// ---- settings and derived values

int EventService::StatusCode(const CTetherEventStatus& status) const {
  const char* name = status.name();
  if (name && *name) return tetherif::SettingInt(*v_.settings, "Event.Status", name, 0);
  return status.value();
}

TriggerSetting EventService::Trigger(const CTetherEventTrigger& trigger) const {
  const char* name = trigger.name();
  int t;
  if (name && *name) {
    t = tetherif::SettingInt(*v_.settings, "Event.Trigger", name, -1);
  } else {
    char key[16];
    std::snprintf(key, sizeof key, "%d", trigger.value());
    t = tetherif::SettingInt(*v_.settings, "Event.Trigger", key, trigger.value());
  }
  TriggerSetting s;
  s.valid = t != -1;
  s.code = s.valid ? (t & 0xFF) : -1;
  s.extra = (s.valid && static_cast<unsigned>(t) >= 256) ? (t >> 8) : 1;
  return s;
}

int EventService::TriggerKind(int code) {
  switch (code) {
    case 0:
      return 0;
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 2;
    case 4:
      return 6;
    case 5:
      return 7;
    case 6:
      return 5;
    case 7:
      return 8;
    case 10:
      return 1;
    case 14:
      return 8;
    default:
      return code;
  }
}

int EventService::ConditionByte(int code) {
  static const int kBytes[] = {0, 1, 2, 3, 5, 43, 38, 51, 30, 44, 37};
  int c = static_cast<std::int16_t>(code);
  return c >= 0 && c <= 10 ? kBytes[c] : 0;
}

bool EventService::ExternalRestricts(unsigned mask) const {
  return v_.product() == 0x700 ? (mask & 1) == 0 : (mask & 0xFFFF) != 0xFFFF;
}

void EventService::Warn() const {
  if (v_.callback && *v_.callback) (*v_.callback)(0x2304, kWarning, 0);
}

int EventService::Kind8Extra(const CTetherEventObject& e) const {
  return e.triggerExtra >= 1 && e.triggerExtra <= 3 ? e.triggerExtra : 0;
}

int EventService::RangeBase(int number) const { return v_.local ? number * 256 : (number + 1) * 256; }

bool EventService::UsesSlots() const { return !v_.local && v_.product() == 0x690 && v_.controller() == 4; }

bool EventService::Classic() const { return IsVornOrKavelCode(v_.product()); }

bool EventService::Numbers(const CTypedPtrList<CPtrList, CTetherEventObject*>& list, std::vector<int>& out,
                           std::vector<CTetherEventObject*>* events) {
  out.clear();
  for (POSITION p = list.GetHeadPosition(); p;) {
    CTetherEventObject* e = list.GetNext(p);
    if (!e) return false;
    out.push_back(e->number);
    if (events) events->push_back(e);
  }
  return true;
}

bool EventService::BreakChecks(const CTetherEventObject& e) const {
  int status = StatusCode(e.status);
  return e.addressCondition == 1 && e.dataCondition == 0 && (status == 0 || status == 0x40 || status == 0x80) &&
         e.passCount <= 1;
}

// ---- SetEvent

int EventService::SetEvent(CTetherEventObject* event) {
  if (!event || event->number == 0) return -1;
  int code = v_.product();
  if (v_.local) return Classic() ? ClassicSet(*event) : QuorSet(*event, false);
  bool classic = IsVorn(code) || (code == 0x690 && v_.controller() == 4);
  if (classic) return ClassicSet(*event);
  if (code == 0x680 || code == 0x690) return KavelCSet(*event);
  return QuorSet(*event, v_.controller() == 1);
}

PRevent EventService::ClassicEvent(const CTetherEventObject& e, bool kavelC) const {
  PRevent ev{};
  ev.v0 = static_cast<std::uint8_t>(ConditionByte(e.addressCondition));
  ev.v1 = static_cast<std::uint8_t>(ConditionByte(e.dataCondition));
  int status = StatusCode(e.status);
  int flags = 1;
  std::uint32_t value = 0;
  bool named = true;
  switch (status) {
    case 0:
      break;
    case 1:
      value = 0x20001;
      break;
    case 2:
    case 4:
      value = 2;
      break;
    case 3:
      value = 0x20003;
      break;
    case 0x40:
    case 0x80:
    case 0x200:
      value = static_cast<std::uint32_t>(status);
      break;
    default:
      if (kavelC && status == 0x40000)
        value = 0x40002;
      else
        named = false;
  }
  if (!named) flags = 0x8000;
  ev.status[0] = value;
  ev.status[1] = ~value;
  if (!named) ev.status[0] = 0, ev.status[1] = 0xFFFFFFFFu;
  if (ExternalRestricts(e.externalMask)) flags |= 2;
  if (kavelC && e.kavelMode == 1) flags |= 0x4000;
  ev.v2 = flags;
  ev.addr[0] = e.address;
  ev.addr[1] = e.addressEnd;
  ev.addr[2] = e.addressMask;
  if (!kavelC && v_.product() >= 0x200 && v_.product() <= 0x2FF && (e.address & 1) && status != 1 && status != 2 &&
      status != 3)
    ev.addr[2] |= 1;
  ev.data[0] = e.data;
  ev.data[1] = e.data2;
  ev.data[2] = e.dataMask;
  ev.extbus[0] = e.external;
  ev.extbus[1] = e.externalMask;
  return ev;
}

namespace {

PRevent HardwareBreak(unsigned long address, int flags) {
  PRevent ev{};
  ev.v0 = 1;
  ev.v2 = flags;
  ev.addr[0] = static_cast<std::uint32_t>(address);
  ev.data[2] = 0xFFFFFFFFu;
  ev.status[1] = 0xFFFFFFFFu;
  ev.extbus[1] = 0xFFFFFFFFu;
  return ev;
}

}  // namespace

int EventService::ClassicSet(CTetherEventObject& e) {
  bool slots = UsesSlots();
  auto fail = [&]() {
    if (slots) slots_.Release(e.number);
    return last();
  };
  auto allocate = [&]() {
    if (!slots) return true;
    int pod = slots_.Allocate(e.number, e.slotPreference);
    if (pod < 0) return false;
    e.number = pod;
    return true;
  };
  TriggerSetting trig = Trigger(e.trigger);
  switch (e.kind) {
    case 0:
      if (!BreakChecks(e)) return last() = -1, fail();
      last() = man().setTrap(e.number, e.address);
      return last() < 0 ? fail() : last();
    case 1: {
      if (!BreakChecks(e)) return last() = -1, fail();
      PRevent ev = HardwareBreak(e.address, 0x8000);
      if (!allocate()) return last() = -1;
      int n = e.number;
      last() = man().setEvent(n, ev, e.passCount - 1);
      if (last() >= 0) {
        int list[1] = {n};
        last() = man().setTrigger(n, 0, 0, 1, list, 0);
      }
      if (last() < 0) {
        man().clearEvent(n);
        return fail();
      }
      return last();
    }
    case 2: {
      PRevent ev = ClassicEvent(e, false);
      if (!allocate()) return last() = -1;
      int n = e.number;
      last() = man().setEvent(n, ev, e.passCount - 1);
      if (last() < 0) return fail();
      if (trig.valid) {
        int list[1] = {n};
        last() = man().setTrigger(n, trig.code, 0, 1, list, trig.extra);
        if (last() < 0) {
          man().clearEvent(n);
          return fail();
        }
      }
      return last();
    }
    default:
      return last() < 0 ? fail() : last();
  }
}

int EventService::KavelCSet(CTetherEventObject& e) {
  TriggerSetting trig = Trigger(e.trigger);
  int n = e.number;
  int list[1] = {n};
  if (e.kind == 1 || e.kind == 5) {
    if (!BreakChecks(e)) return last() = -1;
    PRevent ev = HardwareBreak(e.address, e.kind == 5 ? 0x2000 : 0x8000);
    last() = man().setEvent(n, ev, e.passCount - 1);
    if (last() < 0) return last();
    last() = man().setTrigger(n, 0, 0, 1, list, 0);
    if (last() < 0) man().clearEvent(n);
    return last();
  }
  if (e.kind != 2) return last();
  PRevent ev = ClassicEvent(e, true);
  last() = man().setEvent(n, ev, e.passCount - 1);
  if (last() < 0) return last();
  PReventex ex{0, nullptr, static_cast<int>(e.extension), 0};
  last() = man().setEventEX(n, ex);
  if (last() < 0) {
    man().clearEvent(n);
    return last();
  }
  if (trig.valid) {
    last() = man().setTrigger(n, trig.code, 0, 1, list, trig.extra);
    if (last() < 0) man().clearEvent(n);
  }
  return last();
}

int EventService::QuorData1(const CTetherEventObject& e, PReventtx_t& q) {
  switch (e.addressCondition) {
    case 0:
      q.m[1] = 0;
      break;
    case 1:
      q.m[1] = 1, q.m[2] = static_cast<std::int32_t>(e.address);
      break;
    default:
      return -1;
  }
  if (e.dataCondition == 0) {
    q.m[5] = 0;
    return 0;
  }
  if (e.dataCondition != 1) return -1;
  q.m[5] = 1;
  unsigned s = (e.address & 3) * 8;
  std::uint32_t data = e.data, mask = e.dataMask;
  if (e.dataSize == 1) {
    if (data >= 256) Warn();
    std::uint32_t d = (data & 0xFF) << s, m = ((mask & 0xFF) << s) | ~(0xFFu << s);
    if (v_.endian() == 0) d = ReverseBytes(d), m = ReverseBytes(m);
    q.m[6] = static_cast<std::int32_t>(d), q.m[8] = static_cast<std::int32_t>(m);
  } else if (e.dataSize == 2) {
    if (e.address & 1) return -1;
    if (data > 0xFFFF) Warn();
    std::uint32_t d = (data & 0xFFFF) << s, m = ((mask & 0xFFFF) << s) | ~(0xFFFFu << s);
    if (v_.endian() == 0) d = SwapHalves(d), m = SwapHalves(m);
    q.m[6] = static_cast<std::int32_t>(d), q.m[8] = static_cast<std::int32_t>(m);
  } else {
    q.m[6] = static_cast<std::int32_t>(data), q.m[8] = static_cast<std::int32_t>(mask);
  }
  return 0;
}

int EventService::QuorData2(CTetherEventObject& e, int status, PReventtx_t& q) {
  int a = e.addressCondition, d = e.dataCondition;
  if (a < 0 || a > 6 || d < 0 || d > 6) return -1;
  q.m[1] = a;
  if (a != 0) q.m[2] = static_cast<std::int32_t>(e.address);
  if (a == 5 || a == 6) q.m[3] = static_cast<std::int32_t>(e.addressEnd);
  q.m[5] = d;
  // The simulator takes any value: only the pods check the access width.
  if (d >= 1 && !v_.local) {
    bool two = d == 5 || d == 6;
    auto above = [&](std::uint32_t limit) { return e.data >= limit || (two && e.data2 >= limit); };
    if (e.dataSize == 1) {
      if (above(256)) Warn();
    } else if (e.dataSize == 2) {
      if (e.address & 1) return -1;
      if (above(0x10000)) Warn();
    } else if (e.dataSize == 3) {
      if ((e.address & 3) && !(status & 0x200)) return -1;
    }
  }
  if (d == 5 || d == 6) {
    q.m[6] = static_cast<std::int32_t>(e.data);
    q.m[7] = static_cast<std::int32_t>(e.data2);
    q.m[8] = static_cast<std::int32_t>(e.dataMask);
  } else if (d >= 1) {
    q.m[6] = static_cast<std::int32_t>(e.data);
    q.m[8] = static_cast<std::int32_t>(e.dataMask);
    e.data2 = 0;
  }
  return 0;
}

int EventService::QuorSet(CTetherEventObject& e, bool dialect1) {
  int n = e.number;
  if (e.kind == 0 || e.kind == 1) {
    if (!BreakChecks(e)) return last() = -1;
    if (e.kind == 0) return last() = man().setTrap(n, e.address);
    unsigned long address = e.address;
    return last() = man().setHardBreak(n, &address);
  }
  if (e.kind != 2) return last();
  int status = StatusCode(e.status);
  int k = TriggerKind(Trigger(e.trigger).code);
  PReventtx_t q{};
  if (dialect1) {
    if (QuorData1(e, q) < 0) return last() = -1;
    if (status & 2)
      q.m[0] = (status & 1) ? 8 : 2;
    else if (status & 1)
      q.m[0] = 1;
    else
      return last() = -35;
    last() = man().setEventTX(n, &q, e.passCount - 1);
    if (last() >= 0 && k != -1) last() = man().setTriggerTX(n, n, k, 0);
    if (last() < 0) man().clearEvent(n);
    return last();
  }
  if (QuorData2(e, status, q) < 0) return last() = -1;
  bool registerRule = false;
  if (status & 0x200) {
    // The register status needs the register: none is a refusal.
    if (e.registers.IsEmpty() || !e.registers.GetHead()) return last() = -1;
    q.m[0] = 4;
    q.m[2] = e.registers.GetHead()->value;
    q.m[1] = 1;
    registerRule = true;
  } else if (status & 0x800000) {
    q.m[0] = 7, q.m[5] = 0, q.m[1] = e.external != 0 ? 1 : 0;
  } else if (status & 0x40) {
    q.m[0] = 3, q.m[5] = 0;
  } else if (status & 0x10) {
    q.m[0] = (status & 2) ? 6 : 5;
  } else if (status & 2) {
    q.m[0] = (status & 1) ? 8 : 2;
  } else if (status & 1) {
    q.m[0] = 1;
  } else if (status == 0) {
    q.m[0] = 3;
  } else {
    return last() = -1;
  }
  last() = man().setEventTX2(n, &q, registerRule ? 0 : static_cast<int>(e.dataSize), e.passCount - 1);
  if (last() < 0) {
    man().clearEventTX(n);
    return last();
  }
  if (k == -1) return last();
  last() = man().setTriggerTX(n, n, k, k == 8 ? Kind8Extra(e) : 0);
  if (last() < 0) man().clearEventTX(n);
  return last();
}

// ---- sequences and groups

int EventService::SetQuorRange(int number, const std::vector<int>& numbers, int kind, int extra) {
  int base = RangeBase(number);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    last() = man().setTriggerTX(base + static_cast<int>(i), numbers[i], kind, extra);
    if (last() < 0) {
      int failure = last();
      for (std::size_t j = i; j-- > 0;) man().clearTriggerTX(base + static_cast<int>(j));
      return last() = failure;
    }
  }
  return last();
}

int EventService::SetSequence(CTetherEventConnect* c) {
  if (!c) return last() = -1;
  std::vector<int> numbers;
  std::vector<CTetherEventObject*> events;
  if (!Numbers(c->events, numbers, &events) || numbers.size() < 2) return last() = -1;
  int count = static_cast<int>(numbers.size());
  TriggerSetting trig = Trigger(c->trigger);
  int n = c->number;
  if (Classic()) {
    if (c->kind == 2) {
      last() = man().setSequence(n, count, numbers.data());
      if (last() >= 0 && trig.valid) {
        int list[1] = {n};
        last() = man().setTrigger(n, trig.code, 0, 1, list, trig.extra);
      }
      return last();
    }
    if (!trig.valid) return last();
    return last() = man().setTrigger(n, trig.code, c->kind == 0 ? 1 : 0, count, numbers.data(), trig.extra);
  }
  int k = TriggerKind(trig.code);
  int extra = k == 8 ? Kind8Extra(*events.front()) : 0;
  if (c->kind == 2) {
    last() = man().setSequenceTX(n, count, numbers.data());
    if (last() >= 0 && k != -1) last() = man().setTriggerTX(n, n, k, extra);
    return last();
  }
  return SetQuorRange(n, numbers, k, extra);
}

int EventService::SetTriggerGroup(CTetherEventGroup* g) {
  if (!g) return last() = -1;
  std::vector<int> a, b;
  if (!Numbers(g->listA, a) || !Numbers(g->listB, b)) return last() = -1;
  int n = g->number;
  if (Classic() || v_.local) {
    if (a.empty() || b.empty()) return last() = -1;
    return last() = man().setSequenceClr(n, static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
  }
  std::vector<int> set;
  for (int eb : b) {
    for (int ea : a) {
      int id = n * 4096 + ea * 256 + eb;
      last() = man().setTriggerTX(id, ea, 9, eb);
      if (last() < 0) {
        int failure = last();
        for (auto it = set.rbegin(); it != set.rend(); ++it) man().clearTriggerTX(*it);
        return last() = failure;
      }
      set.push_back(id);
    }
  }
  return last();
}

// ---- triggers

int EventService::ClassicClearTrigger(CTetherEventRequest& r) {
  last() = 0;
  bool valid = false;
  if (r.type == 0) valid = Trigger(static_cast<CTetherEventObject&>(r).trigger).valid;
  if (r.type == 1) valid = Trigger(static_cast<CTetherEventConnect&>(r).trigger).valid;
  if (valid) last() = man().clearTrigger(r.number);
  return last();
}

int EventService::QuorClearTrigger(CTetherEventRequest& r) {
  last() = 0;
  if (r.type == 2) return 0;
  const CTetherEventTrigger& t =
      r.type == 0 ? static_cast<CTetherEventObject&>(r).trigger : static_cast<CTetherEventConnect&>(r).trigger;
  if (TriggerKind(Trigger(t).code) == -1) return 0;
  int n = r.number;
  if (r.type == 0) return last() = v_.controller() == 1 ? man().clearTrigger(n) : man().clearTriggerTX(n);
  auto& c = static_cast<CTetherEventConnect&>(r);
  if (c.kind == 1) {
    int count = static_cast<int>(c.events.GetCount());
    for (int i = 0; i < count; ++i) last() = man().clearTriggerTX(RangeBase(n) + i);
    return last();
  }
  if (c.kind == 2) return last() = man().clearTriggerTX(n);
  return 0;
}

int EventService::ClearTrigger(CTetherEventRequest* r) {
  if (!r) return last() = -1;
  return Classic() ? ClassicClearTrigger(*r) : QuorClearTrigger(*r);
}

int EventService::SetTrigger(CTetherEventRequest* r) {
  if (!r) return last() = -1;
  if (Classic()) {
    if (ClassicClearTrigger(*r) < 0) return last();
    int n = r->number;
    if (r->type == 0) {
      TriggerSetting t = Trigger(static_cast<CTetherEventObject*>(r)->trigger);
      int list[1] = {n};
      return last() = man().setTrigger(n, t.valid ? t.code : -1, 0, 1, list, t.extra);
    }
    if (r->type == 1) {
      auto* c = static_cast<CTetherEventConnect*>(r);
      std::vector<int> numbers;
      if (!Numbers(c->events, numbers)) return last() = -1;
      TriggerSetting t = Trigger(c->trigger);
      return last() = man().setTrigger(n, t.code, c->kind == 0 ? 1 : 0, static_cast<int>(numbers.size()),
                                       numbers.data(), t.extra);
    }
    return last();
  }
  if (QuorClearTrigger(*r) < 0) return last();
  if (r->type == 2) return last();
  int n = r->number;
  if (r->type == 0) {
    auto* e = static_cast<CTetherEventObject*>(r);
    int k = TriggerKind(Trigger(e->trigger).code);
    if (k == -1) return 0;
    return last() = man().setTriggerTX(n, n, k, k == 8 ? Kind8Extra(*e) : 0);
  }
  auto* c = static_cast<CTetherEventConnect*>(r);
  int k = TriggerKind(Trigger(c->trigger).code);
  if (k == -1) return 0;
  std::vector<int> numbers;
  std::vector<CTetherEventObject*> events;
  if (!Numbers(c->events, numbers, &events)) return last() = -1;
  int extra = (k == 8 && !events.empty()) ? Kind8Extra(*events.front()) : 0;
  if (c->kind == 2) return last() = man().setTriggerTX(n, n, k, extra);
  return SetQuorRange(n, numbers, k, extra);
}

// ---- clearing

int EventService::ClearEvent(CTetherEventRequest* r) {
  if (!r) return last() = -1;
  if (Classic()) {
    bool slots = UsesSlots();
    int n = slots ? slots_.Release(r->number) : r->number;
    if (r->type == 0) {
      auto* e = static_cast<CTetherEventObject*>(r);
      bool second = e->kind == 5 && !v_.local;
      if (e->kind == 0) {
        last() = man().clearTrap(n);
      } else if (e->kind == 1 || second) {
        man().clearTrigger(n);
        last() = man().clearEvent(n);
      } else if (e->kind == 2) {
        last() = 0;
        if (Trigger(e->trigger).valid) last() = man().clearTrigger(n);
        if (last() >= 0) last() = man().clearEvent(n);
      }
    } else if (r->type == 1) {
      auto* c = static_cast<CTetherEventConnect*>(r);
      last() = 0;
      if (Trigger(c->trigger).valid) last() = man().clearTrigger(n);
      if (c->kind == 2 && last() >= 0) last() = man().clearSequence(n);
    } else if (r->type == 2) {
      last() = man().clearSequenceClr(n);
    }
    if (slots && last() < 0) slots_.PutBack(n, r->number);
    return last();
  }
  int n = r->number;
  bool tx = v_.controller() != 1;
  if (r->type == 0) {
    auto* e = static_cast<CTetherEventObject*>(r);
    if (e->kind == 0) return last() = man().clearTrap(n);
    if (e->kind == 1) return last() = man().clearHardBreak(n);
    if (e->kind != 2) return last();
    last() = 0;
    if (TriggerKind(Trigger(e->trigger).code) != -1) last() = tx ? man().clearTriggerTX(n) : man().clearTrigger(n);
    if (last() < 0) return last();
    if (v_.local) return last() = man().clearSequenceClr(n);
    return last() = tx ? man().clearEventTX(n) : man().clearEvent(n);
  }
  if (r->type == 1) {
    auto* c = static_cast<CTetherEventConnect*>(r);
    if (c->kind == 1) {
      last() = 0;
      if (TriggerKind(Trigger(c->trigger).code) == -1) return last();
      int count = static_cast<int>(c->events.GetCount());
      for (int i = 0; i < count; ++i) last() = man().clearTriggerTX(RangeBase(n) + i);
      return last();
    }
    if (c->kind == 2) {
      man().clearTriggerTX(n);
      return last() = man().clearSequenceTX(n);
    }
    return last();
  }
  if (r->type == 2) {
    auto* g = static_cast<CTetherEventGroup*>(r);
    std::vector<int> a, b;
    if (!Numbers(g->listA, a) || !Numbers(g->listB, b)) return last() = -1;
    for (int eb : b)
      for (int ea : a) last() = man().clearTriggerTX(n * 4096 + ea * 256 + eb);
  }
  return last();
}

int EventService::GetEventCount(int kind) const { return kind == 0 ? (*v_.emuinf)[2] : (*v_.emuinf)[3]; }

int EventService::ClearAllEvents(int all) {
  if (UsesSlots()) {
    slots_.Clear();
    return 0;
  }
  return last() = man().clearTarget(all ? 14 : 12);
}

}  // namespace tethercommon
