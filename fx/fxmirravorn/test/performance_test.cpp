// The performance function object: the measurement list and its profile,
// the measure mode, the results and their texts, and the distribution.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "com/objbase.h"
#include "debuggerfakes/fakeperformance.h"
#include "fxcfakes.h"
#include "fxcworld.h"
#include "oleaut/safearray.h"
#include "perfvorn.h"
#include "tetherif/CTetherPerformance.h"
#include "tetherif/records.h"

extern "C" CDbgFunction* GetDbgFunctionObject(const char* kind);

namespace fxmirra {
namespace {

// What the section objects answer, for every object the tests make.
struct MirraPerfScript {
  HRESULT resolve = S_OK;
  HRESULT write = S_OK;
  HRESULT read = S_OK;
  int writes = 0;
};
MirraPerfScript& Script() {
  static MirraPerfScript script;
  return script;
}

class MirraPerfInfo : public dbgfake::FakePerformanceInfo {
 public:
  HRESULT ResolveArea(LONG) override { return Script().resolve; }
  HRESULT WriteSetting() override {
    ++Script().writes;
    return Script().write;
  }
  HRESULT ReadResult() override { return Script().read; }
  HRESULT ClearResult() override {
    numbers["Cleared"] = Number("Cleared") + 1;
    return S_OK;
  }
  HRESULT SetResultValue(VARIANT values) override {
    counts.clear();
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(values.parray, 1, &lo);
    SafeArrayGetUBound(values.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      LONG v = 0;
      SafeArrayGetElement(values.parray, &i, &v);
      counts.push_back(v);
    }
    return S_OK;
  }
};

class MirraPerfFactory : public zc::ComClass<MirraPerfFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return zc::MakeObject<MirraPerfInfo>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class MirraPerfTarget : public fxcfake::FakeTarget, public CTetherPerformance {
 public:
  std::vector<std::string> perf;
  int modeAnswer = 0;
  CTetherPointToPointResult record;
  CTetherCommand* GetInterface(int kind) override {
    return kind == kTetherPerformance ? static_cast<CTetherPerformance*>(this) : FakeTarget::GetInterface(kind);
  }
  int SetPerformanceMode(int mode) override {
    perf.push_back("mode " + std::to_string(mode));
    return mode == 2 || mode == 1 ? 0 : modeAnswer;
  }
  int SetPerformanceAll(int, int, int, ULONG*, ULONG*, ULONG*, ULONG*) override { return 0; }
  int ReadPerformanceAll(int, CTetherPerformanceResult*) override { return 0; }
  int SetPointToPoint(CTetherParameter* a, CTetherParameter* b, int c, int d, ULONG* e, ULONG* f) override {
    char line[96];
    std::snprintf(line, sizeof line, "p2p %d %d %d %d %x %x", a->value(), b->value(), c, d, *e, *f);
    perf.push_back(line);
    return 0;
  }
  int ReadPointToPoint(CTetherPointToPointResult* result) override {
    result->values[0] = record.values[0];
    result->values[1] = record.values[1];
    result->values[2] = record.values[2];
    result->counts.Copy(record.counts);
    return 0;
  }
};

class Performance : public ::testing::Test {
 protected:
  void SetUp() override {
    Script() = MirraPerfScript();
    factory_ = zc::MakeObject<MirraPerfFactory>();
    CoRegisterClassObject(pilothub::CLSID_PerformanceInfo, factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &cookie_);
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    manager().SetConfig("Performance", "Sensitive", "1");
    ThePartners().SetTarget(&target_);
    fn().Terminate();
    ASSERT_EQ(fn().Initialize(), 0);
    world_->host->ClearNotifications();
  }
  void TearDown() override {
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    world_.reset();
    CoRevokeClassObject(cookie_);
  }
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CPerformanceFunctionVorn& fn() { return ThePerformanceFunction(); }
  // A function section; the add's answer.
  HRESULT AddFunction(const std::string& name, LONG subModule) {
    auto settings = zc::MakeObject<MirraPerfInfo>();
    settings->numbers = {{"AreaType", 1}, {"SubModule", subModule}};
    settings->texts = {{"FunctionName", name}};
    return fn().AddMeasureItem(settings.Get());
  }
  ULONG Token(std::size_t index) { return fn().Entries().at(index).token; }
  MirraPerfInfo& Listed(std::size_t index) {
    return *dynamic_cast<MirraPerfInfo*>(fn().Entries().at(index).info.Get());
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fn().Entries())
      names.push_back(e.info ? dynamic_cast<MirraPerfInfo*>(e.info.Get())->Text("FunctionName") : "-");
    return names;
  }
  std::string Text(HRESULT (CPerformanceFunction::*get)(ULONG, BSTR*), ULONG item) {
    BSTR text = nullptr;
    EXPECT_EQ((fn().*get)(item, &text), 0);
    std::string out = fxc::TextOf(text);
    SysFreeString(text);
    return out;
  }

  zc::ComPtr<zc::ComObject<MirraPerfFactory>> factory_;
  DWORD cookie_ = 0;
  std::unique_ptr<fxcfake::ModuleWorld> world_;
  MirraPerfTarget target_;
};

TEST_F(Performance, TheListKeepsIndicesAndRefusesTheSameSection) {
  EXPECT_EQ(GetDbgFunctionObject("performancefunction"), &fn());
  EXPECT_EQ(target_.perf, std::vector<std::string>{"mode 1"});
  ASSERT_EQ(AddFunction("main", 0), 0);
  EXPECT_EQ(AddFunction("main", 0), HRESULT(0x80049500u));
  ASSERT_EQ(AddFunction("main", 1), 0);  // another sub-module setting
  ASSERT_EQ(AddFunction("tick", 0), 0);
  EXPECT_EQ(Script().writes, 3);
  EXPECT_EQ(Listed(2).Number("Id"), 2);
  EXPECT_EQ(Listed(2).Number("Mode"), 4);
  // Removing index 1 leaves a hole that the next item fills with Id 1.
  VARIANT one;
  VariantInit(&one);
  one.vt = VT_UI4;
  one.ulVal = Token(1);
  ASSERT_EQ(fn().RemoveMeasureItems(one), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"main", "-", "tick"}));
  ASSERT_EQ(AddFunction("idle", 0), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"main", "idle", "tick"}));
  SHORT id = -1;
  ASSERT_EQ(fn().GetItemId(Token(1), &id), 0);
  EXPECT_EQ(id, 1);
  // The tokens of the list work in the item operations; others are refused.
  SAFEARRAY* array = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &array;
  ASSERT_EQ(fn().GetMeasureList(list), 0);
  LONG at = 2;
  ULONG token = 0;
  SafeArrayGetElement(array, &at, &token);
  SafeArrayDestroy(array);
  array = nullptr;
  EXPECT_EQ(Text(&CPerformanceFunction::GetItemText, token), "tick");
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetItemText(0x12345678u, &text), HRESULT(0x80049300u));
  EXPECT_EQ(fn().GetItemText(0, &text), HRESULT(0x80049300u));
  // Unresolved and refused sections.
  Script().resolve = S_FALSE;
  EXPECT_EQ(AddFunction("lost", 0), HRESULT(0x80049000u));
  Script().resolve = S_OK;
  Script().write = -5;
  EXPECT_EQ(AddFunction("lost", 0), HRESULT(0x80049000u));
  EXPECT_EQ(fn().Entries().size(), 3u);
  // An empty list answers 1 and makes no array.
  ASSERT_EQ(fn().RemoveAllMeasureItems(), 0);
  EXPECT_EQ(fn().GetMeasureList(list), 1);
  EXPECT_EQ(array, nullptr);
}

TEST_F(Performance, NotificationsCarryTheItemAndWaitForALoad) {
  ASSERT_EQ(AddFunction("main", 0), 0);
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  EXPECT_EQ(world_->host->Notifications()[0].id, 0x2050);
  EXPECT_EQ(world_->host->Notifications()[0].firstValue, 0u);
  EXPECT_EQ(world_->host->Notifications()[0].secondValue, Token(0));
  world_->host->ClearNotifications();
  manager().loadPending = 1;
  ASSERT_EQ(AddFunction("tick", 0), 0);
  ASSERT_EQ(fn().SetMeasureMode(1), 0);
  EXPECT_TRUE(world_->host->Notifications().empty());
}

TEST_F(Performance, TheProfileSkipsHolesAndStopsAtAMissingEntry) {
  ASSERT_EQ(AddFunction("a", 0), 0);
  ASSERT_EQ(AddFunction("x", 0), 0);
  ASSERT_EQ(AddFunction("b", 1), 0);
  VARIANT hole;
  VariantInit(&hole);
  hole.vt = VT_UI4;
  hole.ulVal = Token(1);
  ASSERT_EQ(fn().RemoveMeasureItems(hole), 0);
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("Performance", "MaxNum"), "2");
  EXPECT_EQ(manager().Profile("Performance", "ClockBase"), "4");
  EXPECT_EQ(manager().Profile("PerfEntry0", "func"), "a");
  EXPECT_EQ(manager().Profile("PerfEntry1", "func"), "b");
  EXPECT_EQ(manager().Profile("PerfEntry1", "subMod"), "1");
  EXPECT_EQ(manager().Profile("PerfEntry2", "func"), "<none>");
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
  // A huge "MaxNum" reads the entries there are.
  manager().SetProfile("Performance", "MaxNum", "2147483647");
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
  // An entry that cannot be added is skipped and fails the profile.
  manager().SetProfile("PerfEntry1", "func", "a");
  manager().SetProfile("PerfEntry1", "subMod", "0");
  EXPECT_EQ(fn().LoadProfile(), HRESULT(0x80042100u));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
  // Without "Sensitive" nothing is read or written.
  manager().SetConfig("Performance", "Sensitive", "0");
  EXPECT_EQ(fn().Initialize(), 1);
  EXPECT_EQ(fn().LoadProfile(), 1);
  EXPECT_EQ(fn().SaveProfile(), 1);
}

TEST_F(Performance, MeasureModesAndModification) {
  ASSERT_EQ(AddFunction("main", 0), 0);
  SHORT mode = -1;
  ASSERT_EQ(fn().SetMeasureMode(0), 0);
  EXPECT_EQ(fn().ClockBase(), 4);
  fn().GetMeasureMode(&mode);
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(fn().SetMeasureMode(1), 0);
  EXPECT_EQ(fn().ClockBase(), 0);
  fn().GetMeasureMode(&mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(Listed(0).Number("Mode"), 0);
  EXPECT_EQ(manager().profileModified, 2);  // once a change
  // A copy of the item itself changes nothing and writes nothing.
  IUnknown* copy = nullptr;
  ASSERT_EQ(fn().GetItemCopy(Token(0), &copy), 0);
  const int writes = Script().writes;
  EXPECT_EQ(fn().ModifyMeasureItem(Token(0), copy), 0);
  EXPECT_EQ(Script().writes, writes);
  copy->Release();
  auto other = zc::MakeObject<MirraPerfInfo>();
  other->numbers = {{"AreaType", 2}, {"LineS", 10}, {"LineE", 20}, {"SubModule", 1}};
  other->texts = {{"FileName", "main.c"}};
  ASSERT_EQ(fn().ModifyMeasureItem(Token(0), other.Get()), 0);
  EXPECT_EQ(Text(&CPerformanceFunction::GetItemText, Token(0)), "main.c:10-20*");
  EXPECT_EQ(fn().AddMeasureItem(nullptr), E_INVALIDARG);
}

TEST_F(Performance, ResultTexts) {
  ASSERT_EQ(AddFunction("main", 0), 0);
  MirraPerfInfo& item = Listed(0);
  const ULONG t = Token(0);
  item.numbers["Mode"] = 0;
  EXPECT_EQ(Text(&CPerformanceFunction::GetAverageTimeText, t), "0us");
  EXPECT_EQ(Text(&CPerformanceFunction::GetRatioText, t), "0%");
  item.numbers["Mode"] = 4;
  EXPECT_EQ(Text(&CPerformanceFunction::GetAverageTimeText, t), "0.0us");
  item.numbers["Result5"] = 1;  // C = 2^32
  EXPECT_EQ(Text(&CPerformanceFunction::GetPassNumberText, t), "4294967296");
  item.numbers["Result5"] = 0;
  item.numbers["Result6"] = 1;
  item.numbers["Result4"] = 1234;  // B
  item.numbers["Result2"] = 4936;  // A
  item.numbers["Result7"] = 1234;  // maximum, low word
  EXPECT_EQ(Text(&CPerformanceFunction::GetTotalTimeText, t), "123.4us");
  EXPECT_EQ(Text(&CPerformanceFunction::GetMaxTimeText, t), "123.4us");
  EXPECT_EQ(Text(&CPerformanceFunction::GetRatioText, t), "25%");
  // The texts are the same under a decimal-comma locale (the C library's
  // where the machine has one, and the global C++ locale).
  struct MirraCommaFacet : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new MirraCommaFacet));
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE");
  EXPECT_EQ(Text(&CPerformanceFunction::GetAverageTimeText, t), "123.4us");
  std::setlocale(LC_NUMERIC, "C");
  std::locale::global(before);
  item.numbers["Mode"] = 0;
  EXPECT_EQ(Text(&CPerformanceFunction::GetAverageTimeText, t), "1234us");
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetMinTimeText(7, &text), HRESULT(0x80049300u));
  EXPECT_EQ(text, nullptr);
  // Reading the results, and a refused read.
  world_->host->ClearNotifications();
  EXPECT_EQ(fn().ReadMeasurement(), 0);
  Script().read = -1;
  EXPECT_EQ(fn().ReadMeasurement(), HRESULT(0x8004FF00u));
  EXPECT_EQ(world_->host->Notifications().size(), 2u);
  // A target reset zeroes the results.
  VARIANT none;
  VariantInit(&none);
  fn().OnDebugEvent(0x2013, none, none);
  EXPECT_EQ(item.Number("Cleared"), 1);
}

TEST_F(Performance, TheDistribution) {
  ASSERT_EQ(AddFunction("main", 1), 0);
  Listed(0).numbers["StartAddress"] = 0x1000;
  Listed(0).numbers["EndAddress"] = 0x1FFF;
  target_.perf.clear();
  target_.modeAnswer = 0;
  ASSERT_EQ(fn().StartDistribution(Token(0), 5, 100, 119), 0);
  EXPECT_EQ(target_.perf, (std::vector<std::string>{"mode 162", "p2p 5 110 8 3 1000 1fff"}));  // 0xA2
  EXPECT_EQ(Listed(0).Number("MaxTime"), 98);
  EXPECT_EQ(Listed(0).Number("TotalTime"), 122);
  EXPECT_EQ(Listed(0).Number("Number"), 1);
  EXPECT_EQ(manager().resetGoes, 1);
  // (1, 4): the lower bound stops at 0; sub-module 0 and Mode 0: 0x62.
  Listed(0).numbers["SubModule"] = 0;
  Listed(0).numbers["Mode"] = 0;
  target_.perf.clear();
  ASSERT_EQ(fn().StartDistribution(Token(0), 5, 1, 4), 0);
  EXPECT_EQ(target_.perf, (std::vector<std::string>{"mode 98", "p2p 5 4 8 1 1000 1fff"}));
  EXPECT_EQ(Listed(0).Number("MaxTime"), 0);
  EXPECT_EQ(Listed(0).Number("TotalTime"), 8);
  // A refused mode falls back to mode 2 and answers 1.
  target_.modeAnswer = -33;
  target_.perf.clear();
  EXPECT_EQ(fn().StartDistribution(Token(0), 5, 1, 4), 1);
  EXPECT_EQ(target_.perf.at(1), "mode 2");
  // The marked item's record.
  target_.record.values[0] = 7, target_.record.values[1] = 8, target_.record.values[2] = 9;
  for (DWORD c : {1u, 2u, 3u}) target_.record.counts.Add(c);
  IUnknown* item = nullptr;
  ASSERT_EQ(fn().ReadDistribution(&item), 0);
  EXPECT_EQ(item, static_cast<IUnknown*>(fn().Entries()[0].info.Get()));
  EXPECT_EQ(Listed(0).Number("Number"), 0);
  EXPECT_EQ(Listed(0).Number("Value2"), 7);
  EXPECT_EQ(Listed(0).Number("MinTime"), 9);
  EXPECT_EQ(Listed(0).counts, (std::vector<LONG>{1, 2, 3}));
  EXPECT_EQ(fn().ReadDistribution(&item), HRESULT(0x8004FF00u));
  EXPECT_EQ(item, nullptr);
  manager().stopped = false;
  EXPECT_EQ(fn().StartDistribution(Token(0), 5, 1, 4), HRESULT(0x8004FF00u));
}

TEST_F(Performance, TheTimerIsTheTimerCommandsFirst) {
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetTimerValueText(2, &text), E_NOINTERFACE);
  manager().timerCommand = true;
  ASSERT_EQ(fn().GetTimerValueText(2, &text), 0);
  EXPECT_EQ(fxc::TextOf(text), "12us");
  SysFreeString(text);
  ASSERT_EQ(fn().SetTimerClock(3), 0);
  SHORT clock = 0;
  ASSERT_EQ(fn().GetTimerClock(&clock), 0);
  EXPECT_EQ(clock, 3);
  ASSERT_EQ(fn().ClearTimer(2), 0);
  EXPECT_EQ(manager().calls, (std::vector<std::string>{"GetTimerValueText 2 1", "SetTimerClock 1 3", "GetTimerClock 1",
                                                       "ClearTimer 2 1"}));
}

TEST_F(Performance, ItemsOfASource) {
  auto lines = zc::MakeObject<MirraPerfInfo>();
  lines->numbers = {{"AreaType", 2}, {"LineS", 3}, {"LineE", 9}};
  lines->texts = {{"FileName", "main.c"}};
  ASSERT_EQ(fn().AddMeasureItem(lines.Get()), 0);
  auto function = zc::MakeObject<MirraPerfInfo>();
  function->numbers = {{"AreaType", 1}};
  function->texts = {{"FunctionName", "tick"}, {"FileName", "timer.c"}};
  ASSERT_EQ(fn().AddMeasureItem(function.Get()), 0);
  VARIANT none;
  VariantInit(&none);
  // Names are compared with case.
  EXPECT_EQ(fn().GetMeasureItemsOfSource(fxcfake::Text("main.c"), none), 0);
  EXPECT_EQ(fn().GetMeasureItemsOfSource(fxcfake::Text("timer.c"), none), 0);
  EXPECT_EQ(fn().GetMeasureItemsOfSource(fxcfake::Text("MAIN.C"), none), 1);
  EXPECT_EQ(fn().GetMeasureItemsOfSource(fxcfake::Text("other.c"), none), 1);
  // An area type without a text form.
  auto odd = zc::MakeObject<MirraPerfInfo>();
  odd->numbers = {{"AreaType", 5}};
  ASSERT_EQ(fn().AddMeasureItem(odd.Get()), 0);
  BSTR text = nullptr;
  EXPECT_EQ(fn().GetItemText(Token(2), &text), HRESULT(0x8004FF00u));
  EXPECT_EQ(text, nullptr);
  // An address range shows its formatted addresses.
  auto range = zc::MakeObject<MirraPerfInfo>();
  range->numbers = {{"AreaType", 0}, {"StartAddress", 0x100}, {"EndAddress", 0x1FF}, {"SubModule", 1}};
  ASSERT_EQ(fn().AddMeasureItem(range.Get()), 0);
  EXPECT_EQ(Text(&CPerformanceFunction::GetItemText, Token(3)), "0100-01FF*");
}

}  // namespace
}  // namespace fxmirra
