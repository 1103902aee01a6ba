/*
 * Checks how the trace object keeps snapshots of the built-in trace memory around single steps,
 * and how it renews the addresses of named recording areas after a program load. Both parts send
 * numbered debug events to OnDebugEvent and then look at the object's public fields and at the
 * calls the fake target has logged. The log is cleared just before the event of interest, so that
 * earlier calls do not count. For the areas, a small evaluator set on the host answers names with
 * a kind and a value.
 */
#include "oleaut/dispkit.h"
#include "symstore/evalobjects.h"
#include "world.h"

namespace fxhistah {
namespace {

// The mode fields are set after Initialize because Initialize puts traceMemoryMode to 2, the
// external trace, for which no snapshots are kept.
class Snapshots : public TraceFunction {
 protected:
  void SetUp() override {
    TraceFunction::SetUp();
    ASSERT_EQ(fn().Initialize(), 0);
    fn().traceMemoryMode = 1;  // the built-in memory
    fn().builtinMcu = 2;
    fn().snapshots.clear();
    target_.frames.assign(4, std::array<std::uint8_t, 16>{});
    // The first byte numbers the frames 0x10 to 0x13, so an uploaded frame can be told by its
    // place.
    for (int i = 0; i < 4; ++i) target_.frames[std::size_t(i)][0] = std::uint8_t(0x10 + i);
    target_.buffer = CTetherTraceProgress{255, 0, 0, 3, -1, 0};
    VariantInit(&none_);
  }
  void Notify(LONG id, LONG value = 0) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    fn().OnDebugEvent(id, v, none_);
  }
  VARIANT none_;
};

// Event 0x2010 starts a step and notes the program counter; 0x2011 ends it and makes the snapshot.
// A stop whose value has bit 0 set neither makes a snapshot nor uses up the start, so the next
// stop still gets 0x1000.
TEST_F(Snapshots, AStepKeepsItsStartAndAStopWithoutOneUploadsTheMemory) {
  manager().programCounter = 0x1000;
  Notify(0x2010);
  EXPECT_EQ(fn().stepStartPc, 0x1000);
  Notify(0x2011, 1);  // bit 0 set: nothing
  EXPECT_TRUE(fn().snapshots.empty());
  target_.trace.clear();
  Notify(0x2011);
  ASSERT_EQ(fn().snapshots.size(), 1u);
  EXPECT_EQ(fn().snapshots[0].startPc, 0x1000);
  EXPECT_TRUE(target_.Of("ReadTrace").empty());  // the step's start was recorded
  // A stop without a start while recording: recording pauses and the
  // unit's memory is read into a new snapshot.
  fn().recording = 1;
  // The stop before this one used up the start, so the new snapshot carries -1. It is only opened
  // here: oneStepUpdating stays 1 until UploadTrace fills in the frames.
  Notify(0x2011);
  ASSERT_EQ(fn().snapshots.size(), 2u);
  EXPECT_EQ(fn().snapshots[1].startPc, -1);
  EXPECT_EQ(fn().oneStepUpdating, 1);
  EXPECT_EQ(target_.Of("EnableTrace"), std::vector<std::string>{"EnableTrace 0"});
  EXPECT_EQ(target_.Of("ReadTrace"), std::vector<std::string>{"ReadTrace 1"});
  // Emptied so that the check below covers the upload alone: filling a snapshot must not notify
  // the host.
  world_->host->ClearNotifications();
  ASSERT_EQ(fn().UploadTrace(), 0);
  const auto& s = fn().snapshots[1];
  ASSERT_EQ(s.frames.size(), 4u);
  EXPECT_EQ(s.frames[3][0], 0x13);
  EXPECT_EQ(s.full, 1);  // 255 frames on a unit of 2 KiB: 127, the memory wrapped
  EXPECT_EQ(fn().oneStepUpdating, 0);
  EXPECT_EQ(fn().recording, 1);  // switched on again
  EXPECT_TRUE(world_->host->Notifications().empty());
  // A program load frees them.
  Notify(0x2801);
  EXPECT_TRUE(fn().snapshots.empty());
  EXPECT_EQ(fn().stepStartPc, -1);
}

// The same pair of events that makes a snapshot in mode 1 leaves nothing in mode 2.
TEST_F(Snapshots, TheExternalTraceKeepsNone) {
  fn().traceMemoryMode = 2;
  Notify(0x2010);
  Notify(0x2011);
  EXPECT_TRUE(fn().snapshots.empty());
}

// The evaluator of the tests: "main" is a symbol at 0x80000301, "count" an
// integer, "text" a kind that gives no address; other names fail.
class AreaResult : public zc::ComClass<AreaResult, zo::DispatchImpl<IDispatch, AreaResult>> {
 public:
  // The getters for integer, address and symbol address all return the same value, so it is the
  // kind that has to steer the caller. "text" has the value 0x1234, yet it must not end up as an
  // address.
  LONG kind = 0, value = 0;
  HRESULT GetKind(LONG* out) { return *out = kind, S_OK; }
  HRESULT GetInteger(LONG* out) { return *out = value, S_OK; }
  HRESULT GetAddress(LONG* out) { return *out = value, S_OK; }
  HRESULT GetSymbolAddress(LONG* out) { return *out = value, S_OK; }
};
const zo::DispatchTable& DispatchTableOf(AreaResult*) {
  using F = AreaResult;
  static const zo::DispatchTable table(
      "IEvalResult", symstore::IID_IEvalResult,
      {zo::Method<&F::GetKind, VT_I4 | VT_BYREF>("GetKind"), zo::Method<&F::GetInteger, VT_I4 | VT_BYREF>("GetInteger"),
       zo::Method<&F::GetAddress, VT_I4 | VT_BYREF>("GetAddress"),
       zo::Method<&F::GetSymbolAddress, VT_I4 | VT_BYREF>("GetSymbolAddress")});
  return table;
}
class AreaEvaluate : public zc::ComClass<AreaEvaluate, zo::DispatchImpl<IDispatch, AreaEvaluate>> {
 public:
  // An unknown name fails without touching the result. For a known one, Detach hands the object's
  // reference to the caller.
  HRESULT EvaluateValue(BSTR text, IDispatch** result) {
    const std::string name = fxc::TextOf(text);
    const std::map<std::string, std::pair<LONG, LONG>> known = {
        {"main", {7, LONG(0x80000301)}}, {"count", {1, 0x80000400}}, {"text", {3, 0x1234}}};
    auto it = known.find(name);
    if (it == known.end()) return E_FAIL;
    auto r = zc::MakeObject<AreaResult>();
    r->kind = it->second.first;
    r->value = it->second.second;
    *result = static_cast<IDispatch*>(r.Detach());
    return S_OK;
  }
  // Only the evaluator's own interface id is accepted here. The caller gets the IDispatch pointer
  // and a reference of its own.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != symstore::IID_IEvaluate) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};
const zo::DispatchTable& DispatchTableOf(AreaEvaluate*) {
  static const zo::DispatchTable table(
      "IEvaluate", symstore::IID_IEvaluate,
      {zo::Method<&AreaEvaluate::EvaluateValue, VT_BSTR, VT_DISPATCH | VT_BYREF>("EvaluateValue")});
  return table;
}

// "main" is odd in the evaluator, and the area takes it with bit 0 cleared: 0x80000301 becomes
// 0x80000300. "0x80000210" is unknown to the evaluator but is read as a hexadecimal number, while
// "12ab" without the prefix is not. Whatever gives no address leaves the area at its old 0x100.
TEST_F(TraceFunction, AreaNamesAreEvaluatedAgainAfterALoad) {
  ASSERT_EQ(fn().Initialize(), 0);
  auto evaluate = zc::MakeObject<AreaEvaluate>();
  world_->host->SetObject("SymStore.Evaluate", evaluate.Get());
  fn().pcPdDistinction = 2;
  struct Case {
    const char* name;
    ULONG before, after;
  } cases[] = {{"main", 0x100, 0x80000300},       {"count", 0x100, 0x80000400}, {"text", 0x100, 0x100},
               {"0x80000210", 0x100, 0x80000210}, {"12ab", 0x100, 0x100},       {"missing", 0x100, 0x100}};
  // All areas start at 0x100, a value none of the names evaluates to, so an unchanged address
  // shows that the old one was kept.
  for (std::size_t i = 0; i < std::size(cases); ++i) fn().recAreas[i] = {cases[i].before, cases[i].name, 0x40, 1};
  target_.trace.clear();
  VARIANT none;
  VariantInit(&none);
  fn().OnDebugEvent(0x2801, none, none);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(fn().recAreas[i].address, cases[i].after) << cases[i].name;
  EXPECT_FALSE(target_.Of("WriteRegister 64").empty());  // the areas were sent
}

}  // namespace
}  // namespace fxhistah
