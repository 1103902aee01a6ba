// The command objects as COM objects: empty-list answers, the broadcast of
// the target commands, extended functions by name, aggregation, the current
// event command, and the guard of the function-object list.
#include "pilothub/commandobjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "com/comptr.h"
#include "com/errorinfo.h"
#include "dbgfunc/commands.h"
#include "dbgtest/recorder.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub_testing.h"
#include "win/handles.h"

namespace {

using namespace pilothub;
using dbgtest::Reply;

using phtest::Bind;
using phtest::CommonOf;
using phtest::HeldTokens;

template <class I>
zc::ComPtr<I> Create(const char* name) {
  return phtest::MakeCommand<I>(name);
}

TEST(EmptyList, MembersAnswerTheirEmptyListResultWithTheirDefaults) {
  auto exec = Create<IExecutionCommand>("ExecutionCommand");
  auto target = Create<ITargetCommand>("TargetCommand");
  auto kavel = Create<ITargetKavelCommand>("TargetKavelCommand");
  auto memory = Create<IMemoryCommand>("MemoryCommand");
  ASSERT_TRUE(exec && target && kavel && memory);

  EXPECT_EQ(exec->IsStopped(), S_FALSE);
  LONG value = 9;
  EXPECT_EQ(exec->GetBreakOnReset(&value), S_OK);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(exec->Go(), S_OK);

  CComBSTR name(u"x");
  SHORT result = 9;
  LONG detail = 9;
  EXPECT_EQ(target->GetProcessorRomInfo(name, &result, &detail), S_FALSE);  // CheckTargetProgramDefine
  BSTR path = nullptr;
  EXPECT_EQ(target->GetBootProgramPath(&path), kNotCarriedOut);  // GetTargetProgramDefineName
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(target->SuspendControl(1), kNotCarriedOut);  // SetStealClock
  SHORT item8 = 0, verify = 0;
  EXPECT_EQ(target->GetTargetInfoItem8(&item8), S_OK);
  EXPECT_EQ(item8, 1);
  EXPECT_EQ(target->GetMemoryVerify(&verify), S_OK);
  EXPECT_EQ(verify, 1);

  SHORT order = 0, page = 0;
  EXPECT_EQ(memory->GetTargetByteOrder(&order), S_OK);  // GetMemoryAccessWidth
  EXPECT_EQ(memory->GetCachePageSize(&page), S_OK);     // GetAccessMode
  EXPECT_EQ(order, 1);
  EXPECT_EQ(page, 1);
  VARIANT info;
  info.vt = VT_I4;
  EXPECT_EQ(memory->GetExternalFlashList(&info), S_OK);  // IsFlashBlockInfo
  EXPECT_EQ(info.vt, VT_EMPTY);

  SHORT type = 0;
  EXPECT_EQ(kavel->GetTargetKavelType(&type), kNotCarriedOut);
  EXPECT_EQ(type, -1);

  // A target without coverage measurement holds no coverage data (the
  // coverage window would ask to save it at every close).
  auto coverage = Create<ICoverageCommand>("CoverageCommand");
  ASSERT_TRUE(coverage);
  EXPECT_EQ(coverage->HasCoverageData(), S_FALSE);
}

// A getter with no function object behind it: S_OK and its default written
// over the value the caller left (77); 16-bit getters are read through Short.
struct DefaultCase {
  const char* member;
  std::function<HRESULT(LONG*)> call;
  LONG expected;
};
std::function<HRESULT(LONG*)> Short(std::function<HRESULT(SHORT*)> call) {
  return [call](LONG* out) {
    SHORT value = static_cast<SHORT>(*out);
    const HRESULT hr = call(&value);
    *out = value;
    return hr;
  };
}

// The getters of the trace, timer, coverage, event and Kavel target
// commands with no function object: each writes its default over what the
// caller left there; the Kavel queries without a default answer 1.
TEST(EmptyList, TheOtherKindsWriteTheirDefaultsOverTheCallersValue) {
  auto trace = Create<ITraceCommand>("TraceCommand");
  auto timer = Create<ITimerCommand>("TimerCommand");
  auto coverage = Create<ICoverageCommand>("CoverageCommand");
  auto event = Create<IEventCommand>("EventCommand");
  auto kavel = Create<ITargetKavelCommand>("TargetKavelCommand");
  ASSERT_TRUE(trace && timer && coverage && event && kavel);

  const DefaultCase cases[] = {
      {"IsTraceAvailable", [&](LONG* v) { return trace->IsTraceAvailable(v); }, 0},
      {"GetTraceRecording", [&](LONG* v) { return trace->GetTraceRecording(v); }, 0},
      {"GetFormatCount", [&](LONG* v) { return trace->GetTraceFrameCount(v); }, 0},
      {"GetTraceBuffer", [&](LONG* v) { return trace->GetShowCodeBytes(v); }, 0},
      {"GetTraceMemorySize", [&](LONG* v) { return trace->GetTraceSensitive(v); }, 0},
      {"IsTimerEnabled", [&](LONG* v) { return timer->IsTimerEnabled(v); }, 0},
      {"GetAutoUpdate", [&](LONG* v) { return coverage->GetAutoUpdate(v); }, 0},
      {"GetBreakMapSize", [&](LONG* v) { return event->GetBreakMapAreaSize(v); }, 0},
      {"GetEventMode", [&](LONG* v) { return event->GetBreakMapAuto(v); }, 0},
      {"GetMaxBreakCount", [&](LONG* v) { return event->GetPassCountMax(v); }, 0},
      {"GetEventImageList", [&](LONG* v) { return event->GetImageStrip(8, v); }, 0},
      {"GetEventImageIndex", [&](LONG* v) { return event->GetEventImageIndex(1, v); }, 0},
      {"GetAddressImageIndex", [&](LONG* v) { return event->GetAddressMarkerImage(0x100, v); }, 0},
      {"GetEventSensitive", [&](LONG* v) { return event->GetSensitive(v); }, 0},
      {"GetEventActive", [&](LONG* v) { return event->GetBreakMapUpdate(v); }, 0},
      {"GetTriggerOutTime", [&](LONG* v) { return event->GetTriggerOutTime(v); }, 0},
      {"IsResourceReserved", [&](LONG* v) { return event->IsNextBreakReserved(v); }, 0},
      {"GetResourceShortageAction", [&](LONG* v) { return event->GetResourceShortageAction(v); }, 0},

      {"GetTraceExt", Short([&](SHORT* v) { return trace->GetTraceSettingA(v); }), 0},
      {"GetTraceTagClock", Short([&](SHORT* v) { return trace->GetTraceSettingB(v); }), 0},
      {"GetTraceScope", Short([&](SHORT* v) { return trace->GetTraceSettingC(v); }), 0},
      {"GetDisplayForm", Short([&](SHORT* v) { return coverage->GetDisplayForm(v); }), 0},
      {"GetTriggerOutLevel", Short([&](SHORT* v) { return event->GetTriggerOutLevel(v); }), 0},
      {"GetTargetSetting20", Short([&](SHORT* v) { return kavel->GetFlashMode(v); }), -1},
      {"GetPasswordCheck", Short([&](SHORT* v) { return kavel->GetPasswordCheck(v); }), 0},
      {"GetPodOption", Short([&](SHORT* v) { return kavel->GetPodOptionMode(v); }), 0},
      {"GetPoweronReset", Short([&](SHORT* v) { return kavel->GetPoweronReset(v); }), -1},
      {"GetPeripheralCircuits", Short([&](SHORT* v) { return kavel->GetPeripheralCircuits(v); }), -1},
      {"GetRomCorrection", Short([&](SHORT* v) { return kavel->GetRomCorrection(v); }), -1},
      {"GetBootRomAccess", Short([&](SHORT* v) { return kavel->GetBootRomAccess(v); }), -1},
      {"GetSecurityProgram", Short([&](SHORT* v) { return kavel->GetSecurityProgram(v); }), -1},
      {"GetMapErrorAction", Short([&](SHORT* v) { return kavel->GetMapErrorAction(v); }), -1},
  };
  for (const DefaultCase& c : cases) {
    LONG value = 77;
    EXPECT_EQ(c.call(&value), S_OK) << c.member;
    EXPECT_EQ(value, c.expected) << c.member;
  }

  BSTR clock = SysAllocString(u"left over");
  BSTR original = clock;
  EXPECT_EQ(timer->GetSimulatorCpuClock(&clock), S_OK);
  EXPECT_EQ(clock, nullptr);
  SysFreeString(original);

  SHORT rom = 5, kind = 5;
  LONG size = 5, start = 5, end = 5;
  VARIANT styles;
  styles.vt = VT_EMPTY;
  EXPECT_EQ(kavel->HasRomCorrection(&rom), S_FALSE);
  EXPECT_EQ(kavel->GetRomInfo(&kind, &size), S_FALSE);   // ReservedTargetKavel26
  EXPECT_EQ(kavel->GetFlashAreaList(&styles), S_FALSE);  // GetMemoryStyleList
  EXPECT_EQ(kavel->UpdateEmulatorStatus(0), S_FALSE);
  EXPECT_EQ(kavel->GetBootRomArea(&start, &end), S_FALSE);
  EXPECT_EQ(rom, 5);
  EXPECT_EQ(start, 5);
}

TEST(EmptyList, IDebugCommonAnswersOkAndWritesNothing) {
  auto trace = Create<ITraceCommand>("TraceCommand");
  auto common = CommonOf(trace.Get());
  EXPECT_EQ(common->Initialize(), S_OK);
  EXPECT_EQ(common->LoadProfile(), S_OK);
  EXPECT_EQ(common->SaveProfile(), S_OK);
  EXPECT_EQ(common->Terminate(), S_OK);
  LONG id = 77;
  CComBSTR name(u"anything");
  EXPECT_EQ(common->GetFunctionIdByName(name, &id), S_OK);
  EXPECT_EQ(id, 77);
  CComVariant in(LONG{1}), out(LONG{2});
  EXPECT_EQ(common->CallFunction(3, in, &out), S_OK);
  EXPECT_EQ(out.lVal, 2);
  EXPECT_EQ(common->OnNotify(0x2000, in, in), S_OK);
}

TEST(OnNotify, TargetCommandsReachEveryObjectAndStopOnlyAtAFailure) {
  struct Case {
    const char* name;
    std::vector<HRESULT> answers;
    HRESULT expected;
    std::size_t reached;
  };
  const Case cases[] = {
      {"all ok", {S_OK, S_OK, S_OK}, S_OK, 3},
      {"declining does not stop", {dbgfunc::kNotHandled, S_FALSE, S_OK}, S_OK, 3},
      {"all declining", {dbgfunc::kNotHandled, dbgfunc::kNotHandled, dbgfunc::kNotHandled}, dbgfunc::kNotHandled, 3},
      {"a failure stops", {S_OK, E_FAIL, S_OK}, E_FAIL, 2},
  };
  for (const Case& c : cases) {
    for (const char* kind : {"TargetCommand", "TargetKavelCommand"}) {
      SCOPED_TRACE(std::string(c.name) + " / " + kind);
      dbgtest::RecordingTarget t[3];
      dbgtest::RecordingTargetKavel k[3];
      HeldTokens tok;
      zc::ComPtr<IDebugCommon> common;
      dbgtest::Recorder* rec[3];
      if (std::string(kind) == "TargetCommand") {
        auto object = Create<ITargetCommand>(kind);
        Bind(object.Get(), tok, {&t[0], &t[1], &t[2]});
        common = CommonOf(object.Get());
        for (int i = 0; i < 3; ++i) rec[i] = &t[i].rec;
      } else {
        auto object = Create<ITargetKavelCommand>(kind);
        Bind(object.Get(), tok, {&k[0], &k[1], &k[2]});
        common = CommonOf(object.Get());
        for (int i = 0; i < 3; ++i) rec[i] = &k[i].rec;
      }
      for (int i = 0; i < 3; ++i) rec[i]->On("OnDebugEvent", c.answers[i]);
      CComVariant v1(LONG{6}), v2;
      EXPECT_EQ(common->OnNotify(0x2400, v1, v2), c.expected);
      std::size_t reached = 0;
      for (auto* r : rec) reached += r->Calls().size();
      EXPECT_EQ(reached, c.reached);
    }
  }
}

TEST(OnNotify, OtherCommandsStopAtTheFirstAnswerOtherThanNotHandled) {
  dbgtest::RecordingEvent a, b;
  HeldTokens tok;
  auto events = Create<IEventCommand>("EventCommand");
  Bind(events.Get(), tok, {&a, &b});
  a.rec.On("OnDebugEvent", S_OK);
  b.rec.On("OnDebugEvent", S_OK);
  CComVariant v;
  EXPECT_EQ(CommonOf(events.Get())->OnNotify(0x2000, v, v), S_OK);
  EXPECT_EQ(a.rec.Calls().size(), 1u);
  EXPECT_TRUE(b.rec.Calls().empty());
}

TEST(ExtendedFunctions, TheFirstClaimerGivesTheIdAndAnUnclaimedIdLeavesTheOutputAlone) {
  dbgtest::RecordingMemory flash, common;
  HeldTokens tok;
  auto memory = Create<IMemoryCommand>("MemoryCommand");
  Bind(memory.Get(), tok, {&flash, &common});
  common.rec.On("GetExtendedFunctionID", Reply{S_OK, {CComVariant(LONG{0})}, {}});
  common.rec.On("ExecuteExtendedFunction", Reply{S_OK, {CComVariant(LONG{42})}, {}});

  auto debugCommon = CommonOf(memory.Get());
  CComBSTR name(u"memoryreaddisasm");
  LONG id = -5;
  EXPECT_EQ(debugCommon->GetFunctionIdByName(name, &id), S_OK);
  EXPECT_EQ(id, 0);
  ASSERT_EQ(flash.rec.Calls().size(), 1u);
  EXPECT_EQ(flash.rec.Calls()[0].args[0].byref, static_cast<void*>(name.m_str));

  CComVariant in(LONG{0x1000}), out;
  EXPECT_EQ(debugCommon->CallFunction(id, in, &out), S_OK);
  EXPECT_EQ(out.lVal, 42);

  common.rec.Clear();
  CComVariant untouched(LONG{5});
  EXPECT_EQ(debugCommon->CallFunction(99, in, &untouched), dbgfunc::kNotHandled);
  EXPECT_EQ(untouched.vt, VT_I4);
  EXPECT_EQ(untouched.lVal, 5);
}

// A controlling object standing in for the manager: it answers IManager
// itself and passes every other identity to the command object it holds.
class FakeManager final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IManager) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  IUnknown* inner = nullptr;
  std::atomic<ULONG> refs{1};
};

TEST(Aggregation, TheControllingObjectIsAskedFirstThenTheCommandObject) {
  FakeManager manager;
  const CommandClass* memoryClass = FindCommandClass("MemoryFunction");
  ASSERT_NE(memoryClass, nullptr);
  void* none = nullptr;
  EXPECT_EQ(memoryClass->create(&manager, IID_IMemoryCommand, &none), CLASS_E_NOAGGREGATION);

  IUnknown* inner = nullptr;
  ASSERT_EQ(memoryClass->create(&manager, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  manager.inner = inner;

  zc::ComPtr<IMemoryCommand> memory;
  ASSERT_EQ(manager.QueryInterface(IID_IMemoryCommand, reinterpret_cast<void**>(&memory)), S_OK);
  IUnknown* reached = nullptr;
  ASSERT_EQ(memory->QueryInterface(IID_IManager, reinterpret_cast<void**>(&reached)), S_OK);
  EXPECT_EQ(reached, static_cast<IUnknown*>(&manager));
  reached->Release();

  zc::ComPtr<IDebugCommon> common;
  ASSERT_EQ(memory->QueryInterface(IID_IDebugCommon, reinterpret_cast<void**>(&common)), S_OK);
  zc::ComPtr<ISupportErrorInfo> errorInfo;
  ASSERT_EQ(memory->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&errorInfo)), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IMemoryCommand), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IRegisterCommand), S_FALSE);
  zc::ComPtr<IRegisterCommand> other;
  EXPECT_EQ(memory->QueryInterface(IID_IRegisterCommand, reinterpret_cast<void**>(&other)), E_NOINTERFACE);

  // References go to the controlling object.
  const ULONG before = manager.refs;
  memory->AddRef();
  EXPECT_EQ(manager.refs, before + 1);
  memory->Release();

  memory.Reset();
  common.Reset();
  errorInfo.Reset();
  manager.inner = nullptr;
  inner->Release();
}

TEST(Aggregation, AnObjectMadeAloneHasAnEmptyListAndItsOwnInterfacesOnly) {
  auto registers = Create<IRegisterCommand>("RegisterCommand");
  ASSERT_TRUE(registers);
  IUnknown* manager = nullptr;
  EXPECT_EQ(registers->QueryInterface(IID_IManager, reinterpret_cast<void**>(&manager)), E_NOINTERFACE);
  zc::ComPtr<IDispatch> dispatch;
  ASSERT_EQ(registers->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(registers.Get()));
  EXPECT_EQ(registers->RefreshRegisters(), S_OK);
}

TEST(CurrentEventCommand, TheLastMadeIsCurrentAndDestroyingAnyClearsIt) {
  auto first = Create<IEventCommand>("EventCommand");
  auto second = Create<IEventCommand>("EventCommand");
  zc::ComPtr<IEventCommand> current;
  ASSERT_EQ(GetCurrentEventCommand(reinterpret_cast<IEventCommand**>(&current)), S_OK);
  EXPECT_EQ(current.Get(), second.Get());
  current.Reset();
  first.Reset();
  EXPECT_EQ(GetCurrentEventCommand(reinterpret_cast<IEventCommand**>(&current)), E_FAIL);
}

TEST(ListGuard, ARebindWaitsForMembersRunningOnOtherThreads) {
  dbgtest::RecordingExecution a;
  HeldTokens tok;
  auto exec = Create<IExecutionCommand>("ExecutionCommand");
  Bind(exec.Get(), tok, {&a});
  auto common = CommonOf(exec.Get());

  std::mutex logMutex;
  std::vector<std::string> log;
  auto note = [&](const char* what) {
    std::lock_guard<std::mutex> hold(logMutex);
    log.push_back(what);
  };
  std::thread rebinder;
  Reply slow{S_OK, {}, [&] {
               rebinder = std::thread([&] {
                 CComVariant error;
                 error.vt = VT_ERROR;
                 common->SetFunctionObjects(error);
                 note("rebound");
               });
               std::this_thread::sleep_for(std::chrono::milliseconds(50));
               // A nested call on this thread does not wait behind the
               // pending rebind.
               EXPECT_EQ(exec->IsStopped(), dbgfunc::kNotHandled);
               note("member ends");
             }};
  a.rec.On("Go", slow);
  EXPECT_EQ(exec->Go(), S_OK);
  rebinder.join();
  EXPECT_EQ(log, (std::vector<std::string>{"member ends", "rebound"}));
  EXPECT_EQ(a.rec.Names(), (std::vector<std::string>{"Go", "IsStopped"}));
  a.rec.Clear();
  exec->Go();
  EXPECT_TRUE(a.rec.Calls().empty());
}

TEST(ListGuard, ARebindFromInsideAMemberAndNestedCallsDoNotDeadlock) {
  dbgtest::RecordingExecution a, b;
  HeldTokens tok;
  auto exec = Create<IExecutionCommand>("ExecutionCommand");
  Bind(exec.Get(), tok, {&a});
  auto common = CommonOf(exec.Get());
  const ULONG bToken = tok(&b);
  a.rec.On("Stop", Reply{S_OK, {}, [&] {
                           EXPECT_EQ(exec->IsStopped(), dbgfunc::kNotHandled);  // nested read
                           CComVariant one;
                           one.vt = VT_UI4;
                           one.ulVal = bToken;
                           CComVariant error;
                           error.vt = VT_ERROR;
                           EXPECT_EQ(common->SetFunctionObjects(error), S_OK);
                           EXPECT_EQ(common->SetFunctionObjects(one), S_OK);
                         }});
  EXPECT_EQ(exec->Stop(), S_OK);
  b.rec.On("Stop", S_FALSE);
  EXPECT_EQ(exec->Stop(), S_FALSE);
  EXPECT_EQ(a.rec.Names(), (std::vector<std::string>{"Stop", "IsStopped"}));
}

}  // namespace

namespace {

TEST(Dispatch, AClientCallsMembersByName) {
  dbgtest::RecordingExecution a;
  HeldTokens tok;
  auto exec = Create<IExecutionCommand>("ExecutionCommand");
  Bind(exec.Get(), tok, {&a});
  a.rec.On("GetStopCount", Reply{S_OK, {CComVariant(LONG{4})}, {}});
  a.rec.On("IsStopped", S_FALSE);

  CComVariant count;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &count;
  EXPECT_EQ(zo::Invoke(exec.Get(), "getstopcount", DISPATCH_METHOD, {ref}), S_OK);
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, 4);
  EXPECT_EQ(zo::Invoke(exec.Get(), "IsStopped", DISPATCH_METHOD), S_FALSE);
  DISPID first = 0;
  ASSERT_EQ(zo::GetDispId(exec.Get(), "GetCurrentFrame", &first), S_OK);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(zo::GetDispId(exec.Get(), "NoSuchMember", &first), DISP_E_UNKNOWNNAME);
}

}  // namespace
