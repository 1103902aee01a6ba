// The RAM monitor over scripted variable objects and a scripted RAM-trace
// command object: registration of item trees, the trigger item, the cycle
// and its limits, the trigger mode and its notice, the control codes of a
// sample, the windows asked before monitoring and the refusal texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakevariable.h"
#include "model/composite.h"
#include "model/scalar.h"
#include "model/texts.h"
#include "oleaut/bstr.h"
#include "dbgfunc/tuninginfo.h"
#include "watch/notice.h"
#include "watch/rammonitor.h"
#include "win/clock.h"
#include "win/module.h"

namespace evmonitor {
namespace {

using exprview::RamMonitor;
using exprview::VariableDecorator;

// Item owner with fixed answers: the display options are off, the link is up and the target stands
// still. Only InPeriodicalSet has a live answer, taken from the monitor under test.
class MonitorOwner : public exprview::VariableOwner {
 public:
  bool ShowType() const override { return false; }
  bool ShowScope() const override { return false; }
  bool ShowAddress() const override { return false; }
  bool KeepChange() const override { return false; }
  bool LinkDown() const override { return false; }
  bool TargetRunning() const override { return false; }
  std::string FormatAddress(LONG) const override { return "0"; }
  // IsPeriodical takes a non-const pointer, hence the cast. Asking the singleton means an item
  // sees the registration that AddPeriodical has just made, with no second flag to keep in step.
  bool InPeriodicalSet(const VariableDecorator* top) const override {
    return RamMonitor::Get().IsPeriodical(const_cast<VariableDecorator*>(top));
  }
};

// A debugger manager that also answers the target command's program
// definition values.
class DefineManager : public zc::ComClass<DefineManager, dbgfake::ManagerDefaults, dbgfake::TargetCommandDefaults> {
 public:
  std::string dmadisable = "DMA transfer is active";
  // Empty by default, which is the case where no window is asked.
  std::string noticeWindow;
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetConfigInt(BSTR, BSTR, LONG fallback, LONG* value) override {
    *value = fallback;
    return S_OK;
  }
  // Only Watch/NoticeWindow is answered from the field; another section or key gets the caller's
  // own fallback back, as in GetConfigInt. The BSTR is newly made and belongs to the caller.
  HRESULT GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) override {
    const bool notice = zo::AnsiFromBstr(section) == "Watch" && zo::AnsiFromBstr(key) == "NoticeWindow";
    *value = zo::BstrFromAnsi(notice ? noticeWindow : zo::AnsiFromBstr(fallback));
    return S_OK;
  }
  // An unknown key succeeds with an empty text rather than failing.
  HRESULT GetTargetProgramDefineValue(BSTR key, BSTR* value) override {
    *value = zo::BstrFromAnsi(zo::AnsiFromBstr(key) == "dmadisable" ? dmadisable : "");
    return S_OK;
  }
};

// Answers each notification by a rule of the test.
class AnsweringHost : public dbgfake::FakeHost {
 public:
  std::function<bool(LONG id, const VARIANT& v1)> answerOf;
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override {
    // The base class goes first because it records the notification and sets its own answer, which
    // the rule then replaces. A refused notification is therefore still counted.
    const HRESULT hr = FakeHost::CallNotify(id, v1, v2, mode, result);
    // Without a rule the function object is empty and the base's answer stands. A null result
    // pointer is left alone.
    if (answerOf && result) *result = answerOf(id, v1) ? 1 : 0;
    return hr;
  }
};

// Links the RamMonitor singleton to a RAM-trace fake, a target fake and a host fake, and makes
// items over scripted variables. The singleton outlives a single test, so TearDown has to free it
// or registrations would carry over into the next one.
class RamMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static runs its initializer once per process, so the resource module is loaded and
    // attached a single time. A failure is remembered and stops each later test at the assertion.
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(EXPRVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    // RAM-trace calls go into the variables' log, which is what lets a test compare the order of
    // control codes and StorePreviousValue calls.
    ramtrace_->sharedLog = &vars_.log;
    Monitor().SetLinks({ramtrace_.Get(), static_cast<pilothub::IManager*>(target_.Get()), host_.Get()});
  }
  void TearDown() override {
    // The monitor refers to items by pointer, so it goes while they still exist; the items follow,
    // and the model they are built on comes last.
    RamMonitor::Free();
    items_.clear();
    exprview::FreeWatchModel();
  }
  static RamMonitor& Monitor() { return RamMonitor::Get(); }
  // Gives a reference into the script table, so answers can also be changed after the item exists,
  // as the structure test does for (s).b.
  dbgfake::VariableScript& Script(const std::string& expression) { return vars_.scripts[expression]; }
  // The fixture keeps ownership in items_; the returned pointer is valid until TearDown. A null
  // from Make is passed on and not stored.
  VariableDecorator* Item(const std::string& expression) {
    VariableDecorator* item = VariableDecorator::Make(&owner_, expression, nullptr, 0);
    if (item) items_.emplace_back(item);
    return item;
  }
  // Every member of a structure item gets its item.
  std::vector<VariableDecorator*> Expand(VariableDecorator* parent) {
    std::vector<VariableDecorator*> members;
    exprview::CompositeVariable* composite = parent->AsComposite();
    for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i) {
      exprview::CompositeVariableMember* member = composite->Member(i);
      std::string expression;
      composite->GetMemberExpression(expression, member);
      VariableDecorator* item = VariableDecorator::Make(&owner_, expression, nullptr, 0);
      item->SetParent(parent);
      composite->SetMemberItem(member, item);
      // Each member goes to the front, ahead of its parent: a, b, c end up in items_ as c, b, a,
      // s. The returned vector keeps the declared order, so members[1] is b.
      items_.emplace(items_.begin(), item);
      members.push_back(item);
    }
    return members;
  }
  // The script for s is complete before Item makes it. Its members are then addressed as "(s).a"
  // and so on, the names used for scripting and in the log.
  VariableDecorator* Structure(const std::vector<std::string>& members) {
    auto type = dbgfake::NewType(11, "struct S");
    type->members = members;
    Script("s").kind = 11;
    Script("s").type = type;
    return Item("s");
  }
  // Reads the access mode from the fake itself and not from the monitor's bookkeeping. An
  // expression without an item gives -1, which matches neither of the expected modes 0 and 1.
  LONG ModeOf(const std::string& expression) {
    for (auto& item : items_)
      if (item->GetVariable()) {
        auto* fake = static_cast<dbgfake::FakeVariable*>(item->GetVariable()->GetIVariable());
        if (fake->expression == expression) return fake->accessMode;
      }
    return -1;
  }

  dbgfake::FakeVariableClass vars_;
  MonitorOwner owner_;
  std::vector<std::unique_ptr<VariableDecorator>> items_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<zc::ComObject<AnsweringHost>> host_ = zc::MakeObject<AnsweringHost>();
};

TEST_F(RamMonitorTest, TheCycleStaysWithinTheLimitsAndTriggerModeReportsTheMinimum) {
  struct Case {
    SHORT set, stored;
  };
  // With no limits configured, 5 is raised to 10 and 5000 lowered to 3000, while 10 and 50 stay as
  // given.
  for (const Case c : {Case{5, 10}, Case{5000, 3000}, Case{50, 50}, Case{10, 10}}) {
    Monitor().SetCycle(c.set);
    EXPECT_EQ(c.stored, Monitor().GetCycle()) << c.set;
  }
  // The limits change after SetCycle has already been used, so they must be read again on a later
  // call: 5 now becomes 20 instead of 10.
  target_->configInts["RamTrace/MinRefreshCycle"] = 20;
  target_->configInts["RamTrace/MaxRefreshCycle"] = 200;
  Monitor().SetCycle(5);
  EXPECT_EQ(20, Monitor().GetCycle());
  Monitor().SetCycle(150);
  // Mode 1 only reports the minimum of 20; the 150 set before is kept and comes back with mode 0.
  Monitor().SetMode(1, false);
  EXPECT_EQ(20, Monitor().GetCycle());
  Monitor().SetMode(0, false);
  EXPECT_EQ(150, Monitor().GetCycle());
  EXPECT_EQ(50, Monitor().GetDefaultCycle());
  EXPECT_EQ(-1, Monitor().GetModeDefault());
}

TEST_F(RamMonitorTest, AStructureIsMonitoredWithAllItsMembersOrNotAtAll) {
  VariableDecorator* s = Structure({"a", "b", "c"});
  ASSERT_NE(nullptr, s);
  std::vector<VariableDecorator*> members = Expand(s);
  ASSERT_TRUE(Monitor().AddPeriodical(s));
  for (VariableDecorator* member : members) EXPECT_TRUE(Monitor().IsPeriodical(member));
  EXPECT_EQ(1, ModeOf("(s).a"));
  EXPECT_EQ(1, ModeOf("(s).c"));
  // The structure counts once, although its three members are registered with it.
  EXPECT_EQ(1, Monitor().GetPeriodicalCount());
  Monitor().RemovePeriodical(s);
  EXPECT_EQ(0, ModeOf("(s).a"));
  EXPECT_FALSE(Monitor().IsPeriodical(members[1]));
  EXPECT_EQ(0, Monitor().GetPeriodicalCount());

  // The second member refuses: the first is unregistered again.
  Script("(s).b").accessModeAnswers = {static_cast<HRESULT>(0x8004FF00)};
  // Drops the calls of the first, successful registration; otherwise the count for (s).c below
  // would include them.
  vars_.Clear();
  EXPECT_FALSE(Monitor().AddPeriodical(s));
  EXPECT_FALSE(Monitor().IsPeriodical(s));
  for (VariableDecorator* member : members) EXPECT_FALSE(Monitor().IsPeriodical(member));
  EXPECT_EQ(0, ModeOf("(s).a"));
  EXPECT_EQ(0, ModeOf("(s).c"));
  // Mode 0 alone could also mean set and taken back. The missing call shows that the walk stops at
  // the refusing member b and never reaches c.
  EXPECT_EQ(0, vars_.Count("put_AccessMode (s).c"));
  // Undoing the first member does not overwrite the code of the refusal.
  EXPECT_EQ(static_cast<HRESULT>(0x8004FF00), Monitor().LastResult());
  EXPECT_FALSE(Monitor().LastErrorIsAccessConflict());
}

TEST_F(RamMonitorTest, OnlyOneScalarOfOneTwoOrFourBytesCanBeTheTrigger) {
  Script("big").size = 8;
  Script("word").size = 4;
  Script("other").size = 2;
  VariableDecorator* big = Item("big");
  VariableDecorator* word = Item("word");
  VariableDecorator* other = Item("other");
  VariableDecorator* s = Structure({"a"});
  EXPECT_FALSE(Monitor().SetTriggerItem(big));
  EXPECT_FALSE(Monitor().SetTriggerItem(s));
  ASSERT_TRUE(Monitor().AddPeriodical(word));
  ASSERT_TRUE(Monitor().SetTriggerItem(word));
  EXPECT_TRUE(Monitor().IsTrigger(word));
  EXPECT_FALSE(Monitor().IsPeriodical(word));  // a trigger is not sampled
  // The trigger is marked on the variable through its id: 1 when it is set, 0 when ClearTrigger
  // takes it away.
  EXPECT_EQ(1, vars_.Count("put_Id word 1"));
  // The 2-byte item is refused only because word holds the single trigger; once that is cleared
  // the same call succeeds.
  EXPECT_FALSE(Monitor().CanSetTrigger(other));
  EXPECT_FALSE(Monitor().SetTriggerItem(other));
  Monitor().ClearTrigger(word);
  EXPECT_EQ(1, vars_.Count("put_Id word 0"));
  EXPECT_TRUE(Monitor().SetTriggerItem(other));
  // Monitoring the trigger item takes its trigger away.
  ASSERT_TRUE(Monitor().AddPeriodical(other));
  EXPECT_FALSE(Monitor().IsTrigger(other));
  EXPECT_EQ(nullptr, Monitor().TriggerItem());
}

TEST_F(RamMonitorTest, AModeChangeIsAnnouncedOnceAndBracketedWhileRunning) {
  Monitor().SetMode(1, true);
  // Setting the mode that already holds sends no second notice.
  Monitor().SetMode(1, true);
  ASSERT_EQ(1u, host_->Notifications().size());
  const dbgfake::Notification& n = host_->Notifications()[0];
  EXPECT_EQ(0x2601, n.id);
  EXPECT_EQ(VT_I2, n.firstType);
  EXPECT_EQ(1u, n.firstValue);
  EXPECT_EQ(VT_EMPTY, n.secondType);
  EXPECT_EQ(0, n.flag);
  EXPECT_TRUE(ramtrace_->Codes().empty());  // not running: no control codes

  Monitor().Start();
  Monitor().SetMode(0, false);
  Monitor().SetMode(1, false);
  // While running, leaving trigger mode sends code 3 and entering it sends code 2. The false
  // argument suppresses the notice, so the count stays at one.
  EXPECT_EQ((std::vector<LONG>{3, 2}), ramtrace_->Codes());
  EXPECT_EQ(1u, host_->Notifications().size());
}

TEST_F(RamMonitorTest, ASampleInTriggerModeIsBracketedAndStoresEveryMonitoredValue) {
  VariableDecorator* s = Structure({"a", "b"});
  Expand(s);
  VariableDecorator* n = Item("n");
  ASSERT_TRUE(Monitor().AddPeriodical(s));
  ASSERT_TRUE(Monitor().AddPeriodical(n));
  Monitor().SetMode(1, false);
  Monitor().Start();
  // Registration and Start have written to the shared log too; only the calls of the Tick are to
  // be compared.
  vars_.Clear();
  Monitor().Tick();
  EXPECT_EQ(
      (std::vector<std::string>{"UpdateRamtrace 4", "UpdateRamtrace 3", "UpdateRamtrace 0", "StorePreviousValue (s).a",
                                "StorePreviousValue (s).b", "StorePreviousValue n", "UpdateRamtrace 2"}),
      [&] {
        std::vector<std::string> calls;
        for (const std::string& entry : vars_.log)
          if (entry.rfind("UpdateRamtrace", 0) == 0 || entry.rfind("StorePreviousValue", 0) == 0)
            calls.push_back(entry);
        // The members' order follows the set; compare them as a group.
        if (calls.size() == 7) std::sort(calls.begin() + 3, calls.begin() + 6);
        return calls;
      }());

  // Not ready: nothing at all.
  ramtrace_->controlAnswers[4] = {E_FAIL};
  ramtrace_->log.clear();
  vars_.Clear();
  Monitor().Tick();
  EXPECT_EQ((std::vector<LONG>{4}), ramtrace_->Codes());
  EXPECT_EQ(0, vars_.Count("StorePreviousValue"));

  // Without trigger mode a sample is code 0 alone; the stop takes a last one.
  ramtrace_->controlAnswers.clear();
  Monitor().SetMode(0, false);
  // The change to mode 0 while running sends a control code of its own, which must not be counted
  // with the sample.
  ramtrace_->log.clear();
  Monitor().Tick();
  Monitor().Stop();
  EXPECT_EQ((std::vector<LONG>{0, 0}), ramtrace_->Codes());
  EXPECT_FALSE(Monitor().IsRunning());
}

TEST_F(RamMonitorTest, NothingIsSampledWithoutPeriodicalItems) {
  Monitor().Start();
  // Even a running monitor sends no control code while its set is empty.
  Monitor().Tick();
  EXPECT_TRUE(ramtrace_->Codes().empty());
}

TEST_F(RamMonitorTest, TheAccessTickFollowsTheStartAndChangedSamples) {
  zw::ManualClock clock;
  zw::SetClock(&clock);
  Script("n").changeFlags = {0, 0, 2};  // made, then two samples
  VariableDecorator* n = Item("n");
  VariableDecorator* other = Item("other");
  ASSERT_TRUE(Monitor().AddPeriodical(n));
  DWORD tick = 1;
  // Before Start there is no access tick, even for a registered item.
  EXPECT_FALSE(Monitor().GetLastAccessTick(n, tick));
  Monitor().Start();
  ASSERT_TRUE(Monitor().GetLastAccessTick(n, tick));
  EXPECT_EQ(1000u, tick);
  EXPECT_FALSE(Monitor().GetLastAccessTick(other, tick));
  // A sample without change keeps the tick; one with a change moves it.
  n->GetVariable()->GetIVariable()->Refresh(exprview::kRefreshSample);
  clock.advance(500);
  Monitor().Tick();
  Monitor().GetLastAccessTick(n, tick);
  EXPECT_EQ(1000u, tick);
  n->GetVariable()->GetIVariable()->Refresh(exprview::kRefreshSample);
  // The clock now reads 1000 + 500 + 500. The refresh before took the third scripted flag, 2, so
  // this sample moves the tick to 2000.
  clock.advance(500);
  Monitor().Tick();
  Monitor().GetLastAccessTick(n, tick);
  EXPECT_EQ(2000u, tick);
  zw::SetClock(nullptr);
}

TEST_F(RamMonitorTest, TheBlockCountIsReadAsSixteenBits) {
  SHORT count = 0;
  // Only the low sixteen bits count: 0x10007 is read as 7. When the server gives no number, the
  // call returns false and sets the count to -1.
  ramtrace_->freeBlocks = 0x10007;
  ramtrace_->freeBlocksAnswer = S_OK;
  EXPECT_TRUE(Monitor().GetBlockCount(count));
  EXPECT_EQ(7, count);
  ramtrace_->freeBlocksAnswer = E_NOTIMPL;
  EXPECT_FALSE(Monitor().GetBlockCount(count));
  EXPECT_EQ(-1, count);
}

TEST(NoticeListTest, PiecesAreNumbersInCNotation) {
  struct Case {
    const char* text;
    std::vector<std::int16_t> numbers;
  };
  // A leading 0x means hexadecimal and a leading 0 octal, so " 010 " is 8. Empty pieces, "x", a
  // bare "0x" and signed numbers are dropped, and the pieces after them are still read.
  const Case cases[] = {{"", {}},           {"3,0x10", {3, 16}}, {" 010 , 7 ", {8, 7}}, {"3,,x,0x,4", {3, 4}},
                        {"-2,+5,12", {12}}, {"0", {0}}};
  for (const Case& c : cases) EXPECT_EQ(c.numbers, exprview::ParseNoticeList(c.text)) << c.text;
}

class NoticeWindowsTest : public RamMonitorTest {
 protected:
  zc::ComPtr<zc::ComObject<DefineManager>> manager_ = zc::MakeObject<DefineManager>();
};

TEST_F(NoticeWindowsTest, TheListedWindowsAreAskedInOrderUntilOneRefuses) {
  pilothub::IManager* manager = static_cast<pilothub::IManager*>(manager_.Get());
  EXPECT_TRUE(exprview::AskNoticeWindows(host_.Get(), manager));
  EXPECT_TRUE(host_->Notifications().empty());

  manager_->noticeWindow = "3,0x10";
  EXPECT_TRUE(exprview::AskNoticeWindows(host_.Get(), manager));
  ASSERT_EQ(2u, host_->Notifications().size());
  for (std::size_t i = 0; i < 2; ++i) {
    const dbgfake::Notification& n = host_->Notifications()[i];
    EXPECT_EQ(0x2600, n.id);
    EXPECT_EQ(VT_I2, n.firstType);
    EXPECT_EQ(VT_I2, n.secondType);
    EXPECT_EQ(i == 0 ? 3u : 16u, n.firstValue);
    EXPECT_EQ(1u, n.secondValue);
    EXPECT_EQ(0, n.flag);
  }

  host_->ClearNotifications();
  // Window 3 refuses, so window 16 is not asked and one notification remains.
  host_->answerOf = [](LONG, const VARIANT& v1) { return v1.iVal != 3; };
  EXPECT_FALSE(exprview::AskNoticeWindows(host_.Get(), manager));
  EXPECT_EQ(1u, host_->Notifications().size());
}

TEST_F(NoticeWindowsTest, TheRefusalTextNamesTheCause) {
  // Replaces the manager linked in SetUp, because the refusal text needs one that answers
  // "dmadisable".
  Monitor().SetLinks({ramtrace_.Get(), static_cast<pilothub::IManager*>(manager_.Get()), host_.Get()});
  VariableDecorator* n = Item("n");
  // The two answers are used up one per AddPeriodical: first the access conflict, then another
  // refusal.
  Script("n").accessModeAnswers = {exprview::kAccessConflict, static_cast<HRESULT>(0x8004FF00)};
  ASSERT_FALSE(Monitor().AddPeriodical(n));
  EXPECT_TRUE(Monitor().LastErrorIsAccessConflict());
  std::string text = exprview::RamTraceRefusalText(Monitor());
  EXPECT_NE(std::string::npos, text.find("DMA transfer is active")) << text;
  EXPECT_EQ(std::string::npos, text.find("%s"));

  ASSERT_FALSE(Monitor().AddPeriodical(n));
  ramtrace_->freeBlocks = 12;
  ramtrace_->freeBlocksAnswer = S_OK;
  text = exprview::RamTraceRefusalText(Monitor());
  EXPECT_NE(std::string::npos, text.find("12")) << text;
  // The number stands exactly where the resource text has its %d.
  EXPECT_EQ(zaddin::LoadAddinString(11034).find("%d"), text.find("12"));

  ramtrace_->freeBlocksAnswer = E_NOTIMPL;
  EXPECT_EQ(zaddin::LoadAddinString(11459), exprview::RamTraceRefusalText(Monitor()));
  // Without this, two empty texts would satisfy the comparison above.
  EXPECT_FALSE(zaddin::LoadAddinString(11459).empty());
}

}  // namespace
}  // namespace evmonitor
