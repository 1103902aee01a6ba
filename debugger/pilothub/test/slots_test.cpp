// Every member of the twelve command interfaces reaches its function-object
// slot: each member is called through its place in the interface's table
// of operations, and each slot through its place in the function object's,
// and the recording function object tells which operation ran.
#include <gtest/gtest.h>

#include <tuple>
#include <type_traits>

#include "com/comptr.h"
#include "dbgfunc/aliases.h"
#include "dbgfunc/commands.h"
#include "dbgtest/recorder.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/commandobjects.h"
#include "win/handles.h"

namespace {

using namespace pilothub;

// A zero value of an argument type; a pointer points at zeroed storage.
template <class P>
struct ArgHolder {
  P value{};
  P get() { return value; }
};
template <class U>
struct ArgHolder<U*> {
  std::conditional_t<std::is_abstract_v<U>, char, U> storage{};
  U* get() {
    if constexpr (std::is_abstract_v<U>)
      return nullptr;
    else
      return &storage;
  }
};
template <>
struct ArgHolder<VARIANT*> {
  VARIANT storage{};
  VARIANT* get() { return &storage; }
};

// Calls entry `index` of the table of virtual operations of `object`, with
// the parameter types of `member`.
template <class C, class... Ps>
HRESULT CallEntry(void* object, int index, HRESULT (C::*)(Ps...)) {
  std::tuple<ArgHolder<Ps>...> args;
  using Entry = HRESULT (*)(void*, Ps...);
  Entry entry = reinterpret_cast<Entry>((*static_cast<void***>(object))[index]);
  return std::apply([&](auto&... a) { return entry(object, a.get()...); }, args);
}

struct Reached {
  int slot;
  std::string name;
};

Reached LastCall(const dbgtest::Recorder& rec) {
  auto calls = rec.Calls();
  if (calls.empty()) return {-1, ""};
  return {calls.back().slot, calls.back().name};
}

// IDispatch's seven entries come first.
constexpr int kFirstMember = 7;

#define ZELT_CHECK_KIND(Iface, Fn, Rec, SLOTS, MEMBERS, className)                                \
  TEST(Slots, Iface##MembersReachTheirSlots) {                                                    \
    using CheckedFn = Fn;                                                                         \
    using CheckedIface = Iface;                                                                   \
    Rec rec;                                                                                      \
    rec.rec.defaultResult = S_OK;                                                                 \
    /* Each slot, by its place in the function object's table. */                                 \
    SLOTS(ZELT_CHECK_SLOT)                                                                        \
    /* Each member, by its place in the interface's table. */                                     \
    const CommandClass* c = FindCommandClass(className);                                          \
    ASSERT_NE(c, nullptr);                                                                        \
    zc::ComPtr<Iface> object;                                                                     \
    ASSERT_EQ(c->create(nullptr, IID_##Iface, reinterpret_cast<void**>(&object)), S_OK);          \
    zc::ComPtr<IDebugCommon> common;                                                              \
    ASSERT_EQ(object->QueryInterface(IID_IDebugCommon, reinterpret_cast<void**>(&common)), S_OK); \
    CComVariant one;                                                                              \
    one.vt = VT_UI4;                                                                              \
    one.ulVal = zw::TokenFromPointer(static_cast<CDbgFunction*>(&rec));                           \
    ASSERT_EQ(common->SetFunctionObjects(one), S_OK);                                             \
    int members = 0;                                                                              \
    MEMBERS(ZELT_CHECK_MEMBER)                                                                    \
    EXPECT_EQ(members, static_cast<int>(std::size({MEMBERS(ZELT_COUNT_MEMBER)})));                \
    zw::ReleasePointerToken(one.ulVal);                                                           \
  }
#define ZELT_CHECK_SLOT(s_, n_, params, args)                        \
  {                                                                  \
    CallEntry(static_cast<CDbgFunction*>(&rec), s_, &CheckedFn::n_); \
    Reached r = LastCall(rec.rec);                                   \
    EXPECT_EQ(r.slot, s_) << #n_;                                    \
    EXPECT_EQ(r.name, #n_) << "slot " << s_;                         \
  }
#define ZELT_CHECK_MEMBER(p_, s_, n_, params, args, vts, dflt, empty)                              \
  {                                                                                                \
    ++members;                                                                                     \
    CallEntry(static_cast<CheckedIface*>(object.Get()), kFirstMember + p_ - 1, &CheckedIface::n_); \
    Reached r = LastCall(rec.rec);                                                                 \
    EXPECT_EQ(r.slot, s_) << "member " << p_ << " " #n_;                                           \
    EXPECT_EQ(r.name, #n_) << "member " << p_;                                                     \
  }
#define ZELT_COUNT_MEMBER(pos, slot, name, params, args, vts, dflt, empty) pos,

ZELT_CHECK_KIND(IExecutionCommand, CExecutionFunction, dbgtest::RecordingExecution, ZELT_EXECUTION_SLOTS,
                ZELT_EXECUTION_MEMBERS, "ExecutionCommand")
ZELT_CHECK_KIND(IMemoryCommand, CMemoryFunction, dbgtest::RecordingMemory, ZELT_MEMORY_SLOTS, ZELT_MEMORY_MEMBERS,
                "MemoryCommand")
ZELT_CHECK_KIND(IRegisterCommand, CRegisterFunction, dbgtest::RecordingRegister, ZELT_REGISTER_SLOTS,
                ZELT_REGISTER_MEMBERS, "RegisterCommand")
ZELT_CHECK_KIND(IEventCommand, CEventFunction, dbgtest::RecordingEvent, ZELT_EVENT_SLOTS, ZELT_EVENT_MEMBERS,
                "EventCommand")
ZELT_CHECK_KIND(ITraceCommand, CTraceFunction, dbgtest::RecordingTrace, ZELT_TRACE_SLOTS, ZELT_TRACE_MEMBERS,
                "TraceCommand")
ZELT_CHECK_KIND(ITimerCommand, CTimerFunction, dbgtest::RecordingTimer, ZELT_TIMER_SLOTS, ZELT_TIMER_MEMBERS,
                "TimerCommand")
ZELT_CHECK_KIND(IPerformanceCommand, CPerformanceFunction, dbgtest::RecordingPerformance, ZELT_PERFORMANCE_SLOTS,
                ZELT_PERFORMANCE_MEMBERS, "PerformanceCommand")
ZELT_CHECK_KIND(ICoverageCommand, CCoverageFunction, dbgtest::RecordingCoverage, ZELT_COVERAGE_SLOTS,
                ZELT_COVERAGE_MEMBERS, "CoverageCommand")
ZELT_CHECK_KIND(ITargetCommand, CTargetFunction, dbgtest::RecordingTarget, ZELT_TARGET_SLOTS, ZELT_TARGET_MEMBERS,
                "TargetCommand")
ZELT_CHECK_KIND(ITargetKavelCommand, CTargetKavelFunction, dbgtest::RecordingTargetKavel, ZELT_TARGETKAVEL_SLOTS,
                ZELT_TARGETKAVEL_MEMBERS, "TargetKavelCommand")
ZELT_CHECK_KIND(ITuningCommand, CTuningFunction, dbgtest::RecordingTuning, ZELT_TUNING_SLOTS, ZELT_TUNING_MEMBERS,
                "TuningCommand")
ZELT_CHECK_KIND(IRamtraceCommand, CRamtraceFunction, dbgtest::RecordingRamtrace, ZELT_RAMTRACE_SLOTS,
                ZELT_RAMTRACE_MEMBERS, "RamtraceCommand")
#undef ZELT_CHECK_KIND
#undef ZELT_CHECK_SLOT
#undef ZELT_CHECK_MEMBER
#undef ZELT_COUNT_MEMBER

// Where the names differ, the member carries the function object's name.
TEST(Slots, MembersNamedApartReachTheSlotThatBearsTheirOtherName) {
  struct Case {
    const char* kind;
    const char* other;  // the name callers elsewhere use
    int member;
    int slot;
    const char* canonical;
  };
  const Case cases[] = {
      {"Register", "SetPCRegister", 21, 15, "SetPCRegister"},
      {"Memory", "GetAccessMode", 65, 72, "GetCachePageSize"},
      {"Memory", "GetMemoryAccessWidth", 38, 21, "GetTargetByteOrder"},
      {"Execution", "IsStopped", 22, 56, "IsStopped"},
      {"Execution", "GetLoadState", 66, 12, "CanSetInterrupt"},
      {"Execution", "GetExecutionCount", 23, 55, "GetCpuStatus"},
      // The common memory and register functions' names of the server's members.
      {"Execution", "GetFrameAddress", 48, 29, "GetCurrentFrameAddress"},
      {"Target", "GetDefaultMemoryMap", 20, 27, "SetMemoryMapFromDefine"},
      {"Target", "GetEnableAttributes", 19, 29, "GetEnableMapAttribute"},
      {"TargetKavel", "GetBootRomRange", 42, 49, "GetBootRomArea"},
      // The performance window's names, by its interface positions.
      {"Performance", "ApplyMeasureItem", 1, 36, "AddMeasureItem"},
      {"Performance", "ClearMeasurement", 6, 31, "ClearMeasureResults"},
      {"Performance", "CreateMeasureItem", 9, 28, "GetItemCopy"},
      {"Performance", "GetAreaText", 16, 21, "GetItemText"},
      {"Performance", "GetPassesText", 17, 20, "GetPassNumberText"},
      {"Performance", "GetExecutionTotalText", 18, 19, "GetLastTimeText"},
      {"Performance", "GetSamplingTotalText", 19, 18, "GetTotalTimeText"},
      {"Performance", "SetDispersionMeasure", 24, 13, "StartDistribution"},
      {"Performance", "ReadDispersionResult", 25, 12, "ReadDistribution"},
      {"Performance", "GetTimerText", 30, 37, "GetTimerValueText"},
      {"Performance", "AddMeasureLines", 32, 9, "AddSourceLineItem"},
  };
  struct Member {
    const char* kind;
    int pos, slot;
    const char* name;
  };
  std::vector<Member> all;
#define ZELT_LIST_MEMBER(pos, slot, name, params, args, vts, dflt, empty) all.push_back({kind, pos, slot, #name});
  {
    const char* kind = "Register";
    ZELT_REGISTER_MEMBERS(ZELT_LIST_MEMBER)
  }
  {
    const char* kind = "Memory";
    ZELT_MEMORY_MEMBERS(ZELT_LIST_MEMBER)
  }
  {
    const char* kind = "Execution";
    ZELT_EXECUTION_MEMBERS(ZELT_LIST_MEMBER)
  }
  {
    const char* kind = "Target";
    ZELT_TARGET_MEMBERS(ZELT_LIST_MEMBER)
  }
  {
    const char* kind = "TargetKavel";
    ZELT_TARGETKAVEL_MEMBERS(ZELT_LIST_MEMBER)
  }
  {
    const char* kind = "Performance";
    ZELT_PERFORMANCE_MEMBERS(ZELT_LIST_MEMBER)
  }
#undef ZELT_LIST_MEMBER
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const Member& m) { return std::string(m.kind) == c.kind && m.pos == c.member; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->slot, c.slot);
    EXPECT_STREQ(it->name, c.canonical);
    if (std::string(c.other) != c.canonical) {
      auto alias =
          std::find_if(std::begin(dbgfunc::kSlotAliases), std::end(dbgfunc::kSlotAliases),
                       [&](const dbgfunc::SlotAlias& a) { return std::string(a.kind) == c.kind && a.slot == c.slot; });
      ASSERT_NE(alias, std::end(dbgfunc::kSlotAliases));
      EXPECT_STREQ(alias->canonical, c.canonical);
      EXPECT_NE(std::string(alias->others).find(c.other), std::string::npos);
    }
  }
}

}  // namespace
