// The debugger server's performance and timer command objects for tests:
// measurement sections kept in memory with their result texts, the
// distribution result of one section, the time unit, the two timers and
// the performance module's change notifications (0x2050) handed to a
// hook; the section description "PilotHub.PerformanceInfo" as a class of
// the process while a FakePerformanceInfoClass lives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/performanceinfo.h"
#include "pilothub/manager.h"
#include "debuggerfakes/nodispatch.h"

namespace dbgfake {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_FAKEPERF_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
class PerformanceCommandDefaults : public pilothub::IPerformanceCommand {
 public:
  using ZcInterface = pilothub::IPerformanceCommand;
  ZELT_PERFORMANCE_MEMBERS(ZELT_FAKEPERF_DEFAULT)
};
class TimerCommandDefaults : public pilothub::ITimerCommand {
 public:
  using ZcInterface = pilothub::ITimerCommand;
  ZELT_TIMER_MEMBERS(ZELT_FAKEPERF_DEFAULT)
};
#undef ZELT_FAKEPERF_DEFAULT
#pragma GCC diagnostic pop

// A section description: every property kept by name (numbers and texts),
// the distribution counts as a list.
class FakePerformanceInfo : public zc::ComClass<FakePerformanceInfo, pilothub::IPerformanceInfo> {
 public:
  std::map<std::string, LONG> numbers;
  std::map<std::string, std::string> texts;
  std::vector<LONG> counts;  // GetResultValue (S_FALSE when empty)
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  LONG Number(const char* name) const;
  std::string Text(const char* name) const;
#define ZELT_FAKEPERF_NUMBER(Name, Type)   \
  HRESULT get_##Name(Type* v) override {   \
    if (!v) return E_POINTER;              \
    *v = static_cast<Type>(Number(#Name)); \
    return S_OK;                           \
  }                                        \
  HRESULT put_##Name(Type v) override {    \
    numbers[#Name] = v;                    \
    return S_OK;                           \
  }
#define ZELT_FAKEPERF_TEXT(Name)        \
  HRESULT get_##Name(BSTR* t) override; \
  HRESULT put_##Name(BSTR t) override;
#define ZELT_FAKEPERF_RESULT(Name)       \
  HRESULT get_##Name(LONG* v) override { \
    if (!v) return E_POINTER;            \
    *v = Number(#Name);                  \
    return S_OK;                         \
  }
  HRESULT Clear() override;
  HRESULT ResolveArea(LONG) override { return S_OK; }
  ZELT_FAKEPERF_NUMBER(Number, LONG)
  ZELT_FAKEPERF_NUMBER(AreaType, SHORT)
  ZELT_FAKEPERF_TEXT(FileName)
  ZELT_FAKEPERF_TEXT(FunctionName)
  ZELT_FAKEPERF_TEXT(StartAddressText)
  ZELT_FAKEPERF_NUMBER(StartAddress, LONG)
  ZELT_FAKEPERF_TEXT(EndAddressText)
  ZELT_FAKEPERF_NUMBER(EndAddress, LONG)
  ZELT_FAKEPERF_NUMBER(SubModule, LONG)
  ZELT_FAKEPERF_NUMBER(Count, LONG)
  ZELT_FAKEPERF_NUMBER(TotalTime, LONG)
  ZELT_FAKEPERF_NUMBER(MaxTime, LONG)
  ZELT_FAKEPERF_NUMBER(MinTime, LONG)
  ZELT_FAKEPERF_NUMBER(Value1, LONG)
  ZELT_FAKEPERF_NUMBER(Value2, LONG)
  ZELT_FAKEPERF_NUMBER(Enable, SHORT)
  HRESULT WriteSetting() override { return S_OK; }
  HRESULT ReadResult() override { return S_OK; }
  ZELT_FAKEPERF_NUMBER(Id, SHORT)
  ZELT_FAKEPERF_NUMBER(LineS, LONG)
  ZELT_FAKEPERF_NUMBER(LineE, LONG)
  ZELT_FAKEPERF_NUMBER(Mode, SHORT)
  HRESULT GetResultValue(VARIANT* values) override;
  HRESULT SetResultValue(VARIANT) override { return E_NOTIMPL; }
  ZELT_FAKEPERF_RESULT(Result1)
  ZELT_FAKEPERF_RESULT(Result2)
  ZELT_FAKEPERF_RESULT(Result3)
  ZELT_FAKEPERF_RESULT(Result4)
  ZELT_FAKEPERF_RESULT(Result5)
  ZELT_FAKEPERF_RESULT(Result6)
  ZELT_FAKEPERF_RESULT(Result7)
  ZELT_FAKEPERF_RESULT(Result8)
  ZELT_FAKEPERF_RESULT(Result9)
  ZELT_FAKEPERF_RESULT(Result10)
  HRESULT CopyFrom(IUnknown* other) override;
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT ClearResult() override { return S_OK; }
  ZELT_FAKEPERF_RESULT(Result11)
  ZELT_FAKEPERF_RESULT(Result12)
#undef ZELT_FAKEPERF_NUMBER
#undef ZELT_FAKEPERF_TEXT
#undef ZELT_FAKEPERF_RESULT
};

// Registers FakePerformanceInfo under "PilotHub.PerformanceInfo"'s class
// while it lives; refuseCreation makes creation fail.
class FakePerformanceInfoClass {
 public:
  FakePerformanceInfoClass();
  ~FakePerformanceInfoClass();
  FakePerformanceInfoClass(const FakePerformanceInfoClass&) = delete;
  FakePerformanceInfoClass& operator=(const FakePerformanceInfoClass&) = delete;
  bool refuseCreation = false;
  std::vector<zc::ComPtr<FakePerformanceInfo>> made;

 private:
  class Factory;
  zc::ComPtr<IClassFactory> factory_;
  DWORD cookie_ = 0;
};

// One section of the performance module.
struct FakeSection {
  std::uint32_t handle = 0;
  zc::ComPtr<FakePerformanceInfo> info;
  // Result texts: area, passes, execution total, sampling total, average,
  // ratio, maximum, minimum (the module's column texts).
  std::vector<std::string> texts = std::vector<std::string>(8);
};

// The performance command (IPerformanceCommand) and the timer command
// (ITimerCommand) in one object.  Members log "Name args" into log;
// failures can be injected by member name.  Every change calls notify
// (0x2050, value1 the change kind, value2 the handle).
class FakePerformance : public zc::ComClass<FakePerformance, PerformanceCommandDefaults, TimerCommandDefaults> {
 public:
  std::vector<FakeSection> sections;
  std::uint32_t nextHandle = 0x100;
  SHORT measureMode = 1;
  std::string timerTexts[2] = {"0us", "0us"};
  double timerValues[2] = {0, 0};
  // The distribution result: the section whose description
  // ReadDistribution hands out (0: none, 0x8004FF00).
  std::uint32_t distributionHandle = 0;
  HRESULT distributionSetupAnswer = S_OK;
  std::map<std::string, HRESULT> failures;
  std::vector<std::string> log;
  std::function<void(LONG id, VARIANT v1, VARIANT v2)> notify;
  // Whether a notification follows an add (the module fires 0x2050).
  bool notifyOnAdd = true;
  // What QueryInterface answers for IManager (not counted; null: none).
  pilothub::IManager* manager = nullptr;

  // A new section from a description's properties: its handle.
  std::uint32_t AddSection(SHORT areaType, const std::string& start, const std::string& end, const std::string& file,
                           const std::string& function, LONG subModule);
  FakeSection* Find(std::uint32_t handle);
  int Count(const std::string& prefix) const;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  // --- IPerformanceCommand ---
  HRESULT AddMeasureItem(IUnknown* settings) override;
  HRESULT ModifyMeasureItem(ULONG item, IUnknown* settings) override;
  HRESULT RemoveMeasureItems(VARIANT items) override;
  HRESULT ReadMeasurement() override;
  HRESULT RemoveAllMeasureItems() override;
  HRESULT ClearMeasureResults(VARIANT items) override;
  HRESULT GetMeasureList(VARIANT list) override;
  HRESULT GetItemCopy(ULONG item, IUnknown** object) override;
  HRESULT GetItemId(ULONG item, SHORT* value) override;
  HRESULT GetItemFunctionName(ULONG item, BSTR* text) override;
  HRESULT GetItemFileName(ULONG item, BSTR* text) override;
  HRESULT GetItemRange(ULONG item, LONG* start, LONG* end) override;
  HRESULT GetItemSubModule(ULONG item, LONG* value) override;
  HRESULT GetItemAreaType(ULONG item, SHORT* value) override;
  HRESULT GetItemText(ULONG item, BSTR* text) override { return ResultText(item, 0, text); }
  HRESULT GetPassNumberText(ULONG item, BSTR* text) override { return ResultText(item, 1, text); }
  HRESULT GetLastTimeText(ULONG item, BSTR* text) override { return ResultText(item, 2, text); }
  HRESULT GetTotalTimeText(ULONG item, BSTR* text) override { return ResultText(item, 3, text); }
  HRESULT GetAverageTimeText(ULONG item, BSTR* text) override { return ResultText(item, 4, text); }
  HRESULT GetRatioText(ULONG item, BSTR* text) override { return ResultText(item, 5, text); }
  HRESULT GetMaxTimeText(ULONG item, BSTR* text) override { return ResultText(item, 6, text); }
  HRESULT GetMinTimeText(ULONG item, BSTR* text) override { return ResultText(item, 7, text); }
  HRESULT StartDistribution(ULONG item, LONG parameter, LONG low, LONG high) override;
  HRESULT ReadDistribution(IUnknown** item) override;
  HRESULT GetMeasureMode(SHORT* value) override;
  HRESULT SetMeasureMode(SHORT mode) override;
  HRESULT GetTimerValueText(LONG timer, BSTR* text) override;
  HRESULT ClearTimer(LONG timer) override;
  HRESULT AddSourceLineItem(BSTR source, LONG firstLine, LONG lastLine, LONG submodule) override;
  // --- ITimerCommand ---
  HRESULT GetTimerValue(LONG kind, LONG index, DOUBLE* value) override;
  HRESULT ClearTimer(LONG kind, LONG index) override;
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  HRESULT ResultText(ULONG item, int column, BSTR* text);
  HRESULT Failure(const char* member) const;
  void Notify(LONG kind, std::uint32_t handle);
  static bool Handles(const VARIANT& items, std::vector<std::uint32_t>& out);
};

}  // namespace dbgfake
