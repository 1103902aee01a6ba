// Trace points, the trace window's settings and the analysed trace file.
#include "cbfixture.h"

namespace cbtest {
namespace {

using namespace chartbridge;

class ChartBridgeTrace : public ChartBridgeTest {
 protected:
  // The readme file is there to make the Work folder exist, since the trace files are written into
  // it.
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
    StartSession();
    symbols_["table"] = {0x1000, 40, 9};
    symbols_["flag"] = {0x2000, 2};
    sandbox().writeFile("Work/readme.txt", "");
  }
  // Builds a trace point request: a 16-bit 2, the size code, the condition, the 32-bit value at
  // offset 4, and the symbol's text from offset 8.
  static Bytes TrcSet(const std::string& symbol, std::uint8_t sizeCode, std::uint8_t condition, std::uint32_t value) {
    Bytes b;
    Add16(b, 2);
    b.push_back(sizeCode);
    b.push_back(condition);
    Add32(b, value);
    const Bytes t = Text(symbol);
    b.insert(b.end(), t.begin(), t.end());
    return b;
  }
  // The width has to fit the request: 0x1010 is sent a 16-bit switch, 0x1011 a 32-bit point
  // number.
  static Bytes Word(std::uint32_t n, bool wide = true) {
    Bytes b;
    wide ? Add32(b, n) : Add16(b, static_cast<std::uint16_t>(n));
    return b;
  }
};

TEST_F(ChartBridgeTrace, TrcSetOnAnElementStoresItsAddressAndSize) {
  const Bytes a = Ask(0x100F, TrcSet("table[2]", 3, 1, 0x77));
  // The number answered is the point's place in the array, and the event's name "ZIPC_TRC_0" ends
  // in the same number.
  EXPECT_EQ(a, ZipcNumberAnswer(0x200F, nextRequest_, 0, false));
  const CZipcTrace* t = Link().Traces().GetTrace(0);
  ASSERT_TRUE(t);
  // Here the index counts: 0x1000 + 2 * 4 = 0x1008.
  EXPECT_EQ(t->m_nAddress, 0x1008u);
  EXPECT_EQ(t->m_nElementSize, 4u);
  EXPECT_EQ(t->AddressS, "&table[2]");
  EXPECT_EQ(t->DataType, 4);
  EXPECT_EQ(t->Trigger, "Trace trigger");
  // The point is stored a second time among the copies. The analysis takes its widths from there,
  // so the copy has to hold the same address and size.
  ASSERT_TRUE(Link().TraceCopies().GetTrace(0));
  EXPECT_EQ(Link().TraceCopies().GetTrace(0)->m_nAddress, 0x1008u);
  const CbEvent* e = events_.Find("ZIPC_TRC_0");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->props.at("DataS"), "0x00000077");
  EXPECT_EQ(e->puts, (std::vector<std::string>{"Name", "AddressS", "AddressCondition", "DataS", "DataCondition",
                                               "DataType", "Status", "Trigger"}));
  // Without a data condition: no data at all.
  Ask(0x100F, TrcSet("flag", 2, 0, 0x77));
  const CZipcTrace* plain = Link().Traces().GetTrace(1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->DataCondition, "");
  EXPECT_EQ(plain->DataS, "");
  EXPECT_EQ(events_.Find("ZIPC_TRC_1")->puts,
            (std::vector<std::string>{"Name", "AddressS", "AddressCondition", "Status", "Trigger"}));
}

TEST_F(ChartBridgeTrace, TrcChgSwitchesRecordingWithTheRequestedSettings) {
  const Bytes a = Ask(0x1010, Word(1, false));
  EXPECT_EQ(a, ZipcStatusAnswer(0x2010, nextRequest_, 0));
  EXPECT_EQ(trace_.recording, VARIANT_TRUE);
  // Kind 5 (0x690): centred sampling of 16.
  EXPECT_EQ(trace_.mode, "Sampling");
  EXPECT_EQ(trace_.position, "center");
  EXPECT_EQ(trace_.length, 16);
  EXPECT_EQ(trace_.function, "PC");
  // The window's own settings are saved before the sampling ones replace them, so that they can be
  // put back later.
  ASSERT_TRUE(Addin().histView.Saved());
  EXPECT_EQ(Addin().histView.Saved()->m_strMode, "Free");
  // Switching off neither saves nor applies.
  trace_.calls.clear();
  Ask(0x1010, Word(0, false));
  EXPECT_EQ(trace_.calls, (std::vector<std::string>{"Recording"}));
  // Switching off has kept the saved settings, so they can still be restored here.
  EXPECT_EQ(Addin().histView.RestoreSystemProperty(), 1);
  EXPECT_EQ(trace_.mode, "Free");
  EXPECT_EQ(trace_.position, "Before");
  EXPECT_EQ(trace_.length, 100);
}

TEST_F(ChartBridgeTrace, TrcChgWithAnotherSetModeLeavesModeAndPosition) {
  Settings(
      "[ZIPC Emulator Config Infomation File]\r\nDevCls=ZIPC_TEST\r\n[AllCPUSupportInfo]\r\nTraceSetMode=1\r\n"
      "PDTrace=TRUE\r\n");
  // The new settings count from the next connection on, so the one made by SetUp is closed first.
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  Connect();
  StartSession();
  Ask(0x1010, Word(1, false));
  const CTraceProperty* requested = Addin().histView.Requested();
  ASSERT_TRUE(requested);
  // Empty texts and a length of 0 stand for "leave as it is", so the window stays on "Free". The
  // function is applied in spite of that: PDTrace=TRUE turns it to "PD".
  EXPECT_EQ(requested->m_strMode, "");
  EXPECT_EQ(requested->m_strPosition, "");
  EXPECT_EQ(requested->m_nSampleLength, 0);
  EXPECT_EQ(trace_.mode, "Free");
  EXPECT_EQ(trace_.function, "PD");
}

TEST_F(ChartBridgeTrace, TrcGetWritesTheKeptWritesAndRestoresTheWindow) {
  symbols_["w"] = {0x1000, 2};
  symbols_["v"] = {0x2000, 4};
  Ask(0x100F, TrcSet("w", 2, 0, 0));
  Ask(0x100F, TrcSet("v", 3, 0, 0));
  Ask(0x1010, Word(1, false));
  hub_->first = 4;
  // A frame is kept when it is a write and both low bits of its fourth number are set: 3 passes, 2
  // does not. The one at 0x9000 is kept too, although it belongs to no point.
  hub_->frames = {{0x1000, 5, 2, 3},
                  {0x2002, 6, 2, 3},
                  {0x1001, 7, 2, 2},         // only bit 1: not kept
                  {0x1001, 8, 2, 3, false},  // not a write
                  {0x9000, 9, 2, 3}};        // in no point
  const Bytes a = Ask(0x1012, Text("C:\\Work\\trace.txt"));
  EXPECT_EQ(a, ZipcNumberAnswer(0x2012, nextRequest_, 3, true));
  // The lines are numbered by what was kept, not by frame. The last figure is the width of the
  // point that holds the address: 0x2002 lies in "v" (0x2000 to 0x2003), so 4, and 0x9000 lies in
  // none, so 0.
  EXPECT_EQ(sandbox().readFile("Work/trace.txt"),
            "1 trcWrite 0 0x1000 0x5 2\r\n2 trcWrite 0 0x2002 0x6 4\r\n3 trcWrite 0 0x9000 0x9 0\r\n");
  // Collecting also ends the session's trace settings: the window gets its old values back, and
  // both the saved settings and the copies are dropped.
  EXPECT_EQ(trace_.mode, "Free");
  EXPECT_EQ(trace_.length, 100);
  EXPECT_FALSE(Addin().histView.Saved());
  EXPECT_EQ(Link().TraceCopies().GetSize(), 0u);
  // A second TrcGet analyses without copies.
  hub_->frames = {{0x1000, 1, 2, 3}};
  Ask(0x1012, Text("C:\\Work\\trace.txt"));
  // The address 0x1000 had width 2 before. With the copies gone it gets 0, but the write is still
  // listed.
  EXPECT_EQ(sandbox().readFile("Work/trace.txt"), "1 trcWrite 0 0x1000 0x1 0\r\n");
}

TEST_F(ChartBridgeTrace, AnalysisOfRanges) {
  CZipcTraceArray copies;
  copies.SetAt(std::make_unique<CZipcTrace>(0, 2, 3, 0, 0, "zero", "", "S==A", 0, 0), 0);
  // "wide" covers 0x100 to 0x107, so 0x107 is inside and 0x108 is not. 0x104 lies in "inner" as
  // well, yet gets 8 because "wide" stands first.
  copies.SetAt(std::make_unique<CZipcTrace>(1, 2, 3, 0, 0, "wide", "", "S==A", 0x100, 8), 1);
  copies.SetAt(std::make_unique<CZipcTrace>(2, 2, 2, 0, 0, "inner", "", "S==A", 0x104, 2), 2);
  // The end of this point, 0xFFFFFFFF + 1, does not fit in 32 bits. A range check that let it wrap
  // to 0 would miss the address, so the last width of 1 guards against that.
  copies.SetAt(std::make_unique<CZipcTrace>(3, 2, 1, 0, 0, "top", "", "S==A", 0xFFFFFFFF, 1), 3);
  std::vector<ZipcTraceRecord> list;
  std::uint32_t code = 0;
  ASSERT_EQ(TraceAnalize(false, copies, {0x104, 0x50, 0x107, 0x108, 0xFFFFFFFF}, {1, 2, 3, 4, 5}, list, code), 1);
  ASSERT_EQ(list.size(), 5u);
  // Overlapping points: the first in array order; a point of no bytes holds
  // nothing; an address in no point has no width.
  const std::uint32_t widths[] = {8, 0, 8, 0, 1};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].number, i + 1);
    EXPECT_EQ(list[i].width, widths[i]) << i;
  }
}

TEST_F(ChartBridgeTrace, TrcDelKeepsAPointWhoseEventStays) {
  Ask(0x100F, TrcSet("flag", 2, 0, 0));
  // While the event cannot be deleted the point must stay, or a live event would be left with
  // nothing to remove it by. The same request then succeeds once the event gives way.
  events_.refuseDelete = true;
  EXPECT_EQ(ErrorText(Ask(0x1011, Word(0))), MessageText(8060));
  EXPECT_TRUE(Link().Traces().GetAt(0));
  events_.refuseDelete = false;
  const Bytes a = Ask(0x1011, Word(0));
  EXPECT_EQ(a, ZipcStatusAnswer(0x2011, nextRequest_, 0));
  EXPECT_FALSE(Link().Traces().GetAt(0));
  // The copy outlives the point, so writes already recorded for it can still be given their width.
  EXPECT_TRUE(Link().TraceCopies().GetAt(0));
  // Deleting an empty place has its own text, 8061, apart from the 8060 of an event that would not
  // go.
  EXPECT_EQ(ErrorText(Ask(0x1011, Word(0))), MessageText(8061));
}

TEST_F(ChartBridgeTrace, FailedCollectionEmptiesTheCopies) {
  Ask(0x100F, TrcSet("flag", 2, 0, 0));
  // A frame that cannot be read ends the collection.
  hub_->frames = {{0x2000, 1, 2, 3}, {0x2000, 2, 2, 3}};
  // One unreadable frame fails the whole request, and the copies are emptied as they are after a
  // good one.
  hub_->badFrame = 1;
  EXPECT_EQ(ErrorText(Ask(0x1012, Text("C:\\Work\\t.txt"))), MessageText(8060));
  EXPECT_EQ(Link().TraceCopies().GetSize(), 0u);
}

}  // namespace
}  // namespace cbtest
