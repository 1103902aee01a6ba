// The partner wrappers: the access bracket, unbound partners, and the
// logic around their calls.
#include "cbfixture.h"

namespace cbtest {
namespace {

using namespace chartbridge;

class ChartBridgeWrappers : public ChartBridgeTest {
 protected:
  // The session is not started here, so the partners stay unbound. Tests that need them call
  // StartSession themselves.
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
  }
  // Keeps just the two access events, 0x4000 at the start of a bracket and 0x4001 at its end, in
  // the order they were sent, so that missing, doubled or nested pairs show up.
  std::vector<long> AccessEvents() const {
    std::vector<long> out;
    for (long id : host_->NotificationIds())
      if (id == 0x4000 || id == 0x4001) out.push_back(id);
    return out;
  }
};

TEST_F(ChartBridgeWrappers, OuterCallsAreBracketedByTheAccessEvents) {
  StartSession();
  // Earlier notifications would be counted as well, so they are cleared before each measured call.
  host_->ClearNotifications();
  EXPECT_EQ(Addin().hub.GetTargetKind(), 5);
  EXPECT_EQ(AccessEvents(), (std::vector<long>{0x4000, 0x4001}));
  host_->ClearNotifications();
  // Adding an event reads it back inside the bracket: still one pair.
  CZipcFunctionBreak record(0, "main", 0, "", "");
  EXPECT_EQ(Addin().events.AddFunctionBreakEvent(record), 1);
  EXPECT_EQ(AccessEvents(), (std::vector<long>{0x4000, 0x4001}));
  // The label was empty when the record was made. The read-back fills it in, which shows that the
  // nested call did run inside the single bracket.
  EXPECT_EQ(record.EventLabel, "1");
  // The trace collection is not bracketed.
  host_->ClearNotifications();
  std::vector<std::uint32_t> a, d, s, f;
  EXPECT_EQ(Addin().hub.GetTraceData(a, d, s, f), 1);
  EXPECT_TRUE(AccessEvents().empty());
}

TEST_F(ChartBridgeWrappers, UnboundPartnersAnswerFailureWithoutCalls) {
  std::uint32_t value = 0;
  std::uint16_t size = 0;
  std::vector<std::string> lines;
  CZipcBreak record;
  EXPECT_EQ(Addin().hub.GetTargetKind(), 0);
  EXPECT_EQ(Addin().hub.GetTargetType(), 0);
  EXPECT_EQ(Addin().hub.GetTargetModelString(), "");
  EXPECT_EQ(Addin().symStore.GetSymbolAddress("table", value), 0);
  EXPECT_EQ(Addin().symStore.GetElementSize("table", size), 0);
  EXPECT_EQ(Addin().symStore.Evaluate("table", value), 0);
  EXPECT_EQ(Addin().symStore.GetFunctionList(lines), 0);
  EXPECT_EQ(Addin().events.GetEvent("x", record), 0);
  EXPECT_EQ(Addin().watches.AddWatch("x"), 0);
  EXPECT_EQ(Addin().histView.WindowOpen(), 0);
  // With nothing saved there is nothing to put back, and that counts as success, unlike the
  // failing calls around it.
  EXPECT_EQ(Addin().histView.RestoreSystemProperty(), 1);
  EXPECT_EQ(Addin().debugger.Go(), 0);
  EXPECT_TRUE(debugger_.log.empty());
  EXPECT_TRUE(AccessEvents().empty());
}

TEST_F(ChartBridgeWrappers, TargetKindsOfTheIdentificationValue) {
  const std::pair<int, int> cases[] = {{0x200, 1},  {0x280, 1}, {0x2A0, 1}, {0x2C0, 1}, {0x700, 1}, {0x1000, 2},
                                       {0x4000, 3}, {0x680, 4}, {0x690, 5}, {0x691, 0}, {0, 0}};
  for (const auto& [item, kind] : cases) EXPECT_EQ(ZipcTargetKind(item), kind) << item;
}

TEST_F(ChartBridgeWrappers, EventsByName) {
  StartSession();
  EXPECT_EQ(Addin().events.EnableEvent("none", 1), 0);  // no events at all
  CZipcDataBreak data(0, "flag", 0, 2, 0, 0, "", "", 2);
  // The mask is 0 as well. Both have to be missing for the data properties to be left out of the
  // event.
  data.DataCondition.clear();
  ASSERT_EQ(Addin().events.AddDataBreakEvent(data), 1);
  // No mask and no data condition: an address-only event.
  EXPECT_EQ(events_.Find("ZIPC_DAT_0")->puts,
            (std::vector<std::string>{"Name", "AddressS", "AddressCondition", "Status", "PassCount", "Trigger"}));
  // Names are matched without regard to case.
  EXPECT_EQ(Addin().events.EnableEvent("zipc_dat_0", 0), 1);
  EXPECT_EQ(events_.Find("ZIPC_DAT_0")->enable, VARIANT_FALSE);
  EXPECT_EQ(Addin().events.EnableEvent("none", 1), 0);
  EXPECT_EQ(Addin().hub.IsEventRegistered("ZIPC_DAT_0"), 1);
  EXPECT_EQ(Addin().events.RemoveEvent("ZIPC_DAT_0"), 1);
  // The registration check looks at the events that exist now, so it turns to 0 once the event is
  // removed.
  EXPECT_EQ(Addin().hub.IsEventRegistered("ZIPC_DAT_0"), 0);
}

TEST_F(ChartBridgeWrappers, AWatchAddedTwiceIsRemovedTwice) {
  StartSession();
  EXPECT_EQ(Addin().watches.AddWatch("a"), 1);
  EXPECT_EQ(Addin().watches.AddWatch("a"), 1);
  // Names are noted once for each add, without merging, so that each add is matched by one
  // removal.
  EXPECT_EQ(Addin().watches.AddedNames().size(), 2u);
  watches_.lines.pop_back();  // the window keeps one line
  // The first "a" finds the remaining line and the second finds none, so the result is 0. The list
  // of names is emptied even so, and a failed removal is not tried again later.
  EXPECT_EQ(Addin().watches.RemoveAddedWatches(), 0);
  EXPECT_TRUE(Addin().watches.AddedNames().empty());
}

TEST_F(ChartBridgeWrappers, TraceSettingsAreSavedOnceAndRestored) {
  StartSession();
  CTraceProperty wanted;
  wanted.m_strMode = "Sampling";
  // The wanted settings have to be set before SetTrace, which applies them. Fields left empty or 0
  // leave the window's values alone.
  Addin().histView.SetRequestedProperty(wanted);
  ASSERT_EQ(Addin().histView.SetTrace(true), 1);
  EXPECT_EQ(trace_.mode, "Sampling");
  EXPECT_EQ(trace_.length, 100);  // 0 writes nothing
  // A value changed between the two calls shows whether the second one saves again. If it did,
  // "Changed" would replace "Free" and the user's own setting could not be restored.
  trace_.mode = "Changed";
  ASSERT_EQ(Addin().histView.SetTrace(true), 1);
  EXPECT_EQ(Addin().histView.Saved()->m_strMode, "Free");  // the first values stay
  EXPECT_EQ(Addin().histView.RestoreSystemProperty(), 1);
  EXPECT_EQ(trace_.mode, "Free");
  // Restoring drops the saved values, so the next SetTrace can save afresh.
  EXPECT_FALSE(Addin().histView.Saved());
}

}  // namespace
}  // namespace cbtest
