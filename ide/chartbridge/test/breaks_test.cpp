// The chart tool's break points, their numbers and the change notice.
#include "cbfixture.h"
#include "ui/window.h"

namespace cbtest {
namespace {

using namespace chartbridge;

// Each test starts with a connected add-in and a running session. The chart window itself is made
// by the first Ask or Linked call, so a test that calls neither has no link.
class ChartBridgeBreaks : public ChartBridgeTest {
 protected:
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
    StartSession();
    // 40 bytes with upper bound 9 make ten elements of 4 bytes, which is where the data type 4 of
    // an element break comes from.
    symbols_["table"] = {0x1000, 40, 9};
    symbols_["flag"] = {0x2000, 2};
  }
  // The payload holds the pass count 3 at offset 0, the access at 2, the condition at 5, the
  // compare value at 8 and the symbol text from 12 on. Access 2 comes out as the event status
  // "Write".
  static Bytes DataBreak(const std::string& symbol, std::uint8_t condition, std::uint32_t value,
                         std::uint16_t access = 2) {
    Bytes b;
    Add16(b, 3);
    Add16(b, access);
    b.push_back(0);
    b.push_back(condition);
    b.push_back(0);
    b.push_back(0);
    Add32(b, value);
    const Bytes t = Text(symbol);
    b.insert(b.end(), t.begin(), t.end());
    return b;
  }
  static Bytes FuncBreak(const std::string& function) {
    Bytes b;
    Add16(b, 0);
    Add16(b, 0);
    const Bytes t = Text(function);
    b.insert(b.end(), t.begin(), t.end());
    return b;
  }
  // A negative enable leaves the field out: deletion sends the 4 bytes of the number alone,
  // switching sends 6.
  static Bytes Number(std::uint32_t n, int enable = -1) {
    Bytes b;
    Add32(b, n);
    if (enable >= 0) Add16(b, static_cast<std::uint16_t>(enable));
    return b;
  }
  // The new number stands at offset 12 of the 20-byte answer. Another size gives 0xFFFFFFFF, so a
  // short error answer is not read past its end and cannot pass for a real number.
  std::uint32_t AddFunctionBreak(const std::string& name) {
    const Bytes answer = Ask(0x100A, FuncBreak(name));
    EXPECT_EQ(answer.size(), 20u);
    return answer.size() == 20 ? U32(answer, 12) : 0xFFFFFFFF;
  }
  std::vector<Bytes> Notices() {
    std::vector<Bytes> out;
    for (const Bytes& b : Linked().received)
      if (U16(b, 0) == 0x4000) out.push_back(b);
    return out;
  }
};

TEST_F(ChartBridgeBreaks, NumbersAreReusedFromTheFirstFreeSlot) {
  EXPECT_EQ(AddFunctionBreak("main"), 0u);
  EXPECT_EQ(AddFunctionBreak("f"), 1u);
  EXPECT_EQ(AddFunctionBreak("g"), 2u);
  const Bytes deleted = Ask(0x1007, Number(1));
  // Ask raises nextRequest_ before sending, so its value here is the one the request carried. The
  // answer is stored first because the order of evaluation inside one call is not fixed.
  EXPECT_EQ(deleted, ZipcStatusAnswer(0x2007, nextRequest_, 0));
  EXPECT_EQ(events_.deleted, (std::vector<std::string>{"ZIPC_FNC_1"}));
  EXPECT_EQ(AddFunctionBreak("h"), 1u);
  // Slots 0 to 2 are taken again at this point, so the next number extends the list to 3.
  EXPECT_EQ(AddFunctionBreak("k"), 3u);
  // An empty slot has no point.
  Ask(0x1007, Number(1));
  const Bytes again = Ask(0x1007, Number(1));
  EXPECT_EQ(ErrorText(again), MessageText(8061));
}

TEST_F(ChartBridgeBreaks, DataBreakOnAnElementTakesTheArraysElementSize) {
  const Bytes answer = Ask(0x1006, DataBreak("table[3]", 1, 0x55));
  ASSERT_EQ(answer.size(), 20u);
  EXPECT_EQ(U32(answer, 12), 0u);
  const CbEvent* e = events_.Find("ZIPC_DAT_0");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->props.at("AddressS"), "&table[3]");
  EXPECT_EQ(e->dataType, 4);
  EXPECT_EQ(e->props.at("DataS"), "0x00000055");
  EXPECT_EQ(e->props.at("DataCondition"), "S==D");
  EXPECT_EQ(e->props.at("Status"), "Write");
  EXPECT_EQ(e->props.at("Trigger"), "break");
  EXPECT_EQ(e->pass, 3);
  // The order of the puts is compared too, and "Enable" must be absent: the event records each
  // put, so an extra one would fail here.
  EXPECT_EQ(e->puts, (std::vector<std::string>{"Name", "AddressS", "AddressCondition", "DataS", "DataCondition",
                                               "DataType", "Status", "PassCount", "Trigger"}));
  // An unknown symbol: "request failed" to the chart tool, the size error
  // with the symbol in the output.
  const Bytes unknown = Ask(0x1006, DataBreak("nothing", 1, 0));
  EXPECT_EQ(ErrorText(unknown), MessageText(8060));
  EXPECT_EQ(LastLine(), "E-200-1020:" + MessageText(8066) + "(nothing)");
}

TEST_F(ChartBridgeBreaks, RecordTextsOfTheThreeKinds) {
  const CZipcDataBreak none(2, "flag", 0, 1, 0, 0x12, "", "", 2);
  EXPECT_EQ(none.DataCondition, "--");
  EXPECT_EQ(none.DataS, "0x00000012");
  EXPECT_EQ(none.Status, "Read");
  EXPECT_EQ(none.m_strBreakName, "ZIPC_DAT_2");
  const CZipcFunctionBreak fn(4, "main", 1, "", "");
  EXPECT_EQ(fn.Status, "Execute");
  EXPECT_EQ(fn.AddressS, "main");
  EXPECT_EQ(fn.m_strBreakName, "ZIPC_FNC_4");
  // The data break of condition 0 still creates an event with its data.
  Ask(0x1006, DataBreak("flag", 0, 7));
  const CbEvent* e = events_.Find("ZIPC_DAT_0");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->props.at("DataCondition"), "--");
}

TEST_F(ChartBridgeBreaks, FunctionBreakStatusComesFromTheSettings) {
  AddFunctionBreak("main");
  ASSERT_TRUE(events_.Find("ZIPC_FNC_0"));
  EXPECT_EQ(events_.Find("ZIPC_FNC_0")->props.at("Status"), "Execute");
  // The old event must leave the list, as the new session starts again at number 0 and Find would
  // return the earlier ZIPC_FNC_0 with its "Execute".
  events_.list.clear();
  Settings(
      "[ZIPC Emulator Config Infomation File]\r\nDevCls=ZIPC_TEST\r\n[AllCPUSupportInfo]\r\nFuncBreakStatus=Fetch\r\n");
  // The changed settings take effect with a new connection. Clearing linked_ makes the next Ask
  // create a chart and repeat the 0x1000 handshake, instead of sending from the window linked to
  // the old connection.
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  linked_ = nullptr;
  Connect();
  StartSession();
  AddFunctionBreak("f");
  EXPECT_EQ(events_.Find("ZIPC_FNC_0")->props.at("Status"), "Fetch");
}

TEST_F(ChartBridgeBreaks, BrkChgSwitchesTheEvent) {
  AddFunctionBreak("main");
  const Bytes answer = Ask(0x1008, Number(0, 0));
  EXPECT_EQ(answer, ZipcStatusAnswer(0x2008, nextRequest_, 0));
  EXPECT_EQ(events_.Find("ZIPC_FNC_0")->enable, VARIANT_FALSE);
  EXPECT_EQ(Link().Breaks().GetAt(0)->Enable, 0u);
  EXPECT_EQ(ErrorText(Ask(0x1008, Number(5, 1))), MessageText(8061));
  // Any value but 1 disarms: the record keeps the event's state, so the
  // next change notice finds nothing to tell.
  Ask(0x1008, Number(0, 1));
  Linked().received.clear();
  Ask(0x1008, Number(0, 2));
  // The point was armed with 1 just before, so this proves that the value 2 really switched it
  // off.
  EXPECT_EQ(events_.Find("ZIPC_FNC_0")->enable, VARIANT_FALSE);
  EXPECT_EQ(Link().Breaks().GetAt(0)->Enable, 0u);
  Linked().received.clear();
  Notify(NOTIFY_ZIPC_EVENT_CHANGED);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(ChartBridgeBreaks, ARefusedDeletionKeepsThePoint) {
  AddFunctionBreak("main");
  events_.refuseDelete = true;
  EXPECT_EQ(ErrorText(Ask(0x1007, Number(0))), MessageText(8060));
  ASSERT_TRUE(Link().Breaks().GetAt(0));
  // Its name is not handed out again.
  EXPECT_EQ(AddFunctionBreak("f"), 1u);
  events_.refuseDelete = false;
  const Bytes answer = Ask(0x1007, Number(0));
  EXPECT_EQ(answer, ZipcStatusAnswer(0x2007, nextRequest_, 0));
}

TEST_F(ChartBridgeBreaks, BrkDelWithoutALinkIsCarriedOut) {
  CbChart& chart = Linked();
  AddFunctionBreak("main");
  DestroyWindow(chart.hwnd);
  Link().ZipcSndNFRun(1);  // the send drops the link
  ASSERT_EQ(Link().ZipcWindow(), HWND());
  // The request goes out through Deliver with a second window, since Ask would use the cached
  // chart whose window is gone. The point is removed, yet nothing is answered or printed.
  CbChart& other = MakeChart();
  output_.lines.clear();
  Deliver(other.hwnd, Request(0x1007, 70, Number(0)));
  EXPECT_FALSE(Link().Breaks().GetAt(0));
  EXPECT_TRUE(other.received.empty());
  EXPECT_TRUE(output_.lines.empty());
}

TEST_F(ChartBridgeBreaks, ChangesInTheIdeAreNoticed) {
  CbChart& chart = Linked();
  AddFunctionBreak("main");
  AddFunctionBreak("f");
  AddFunctionBreak("g");
  symbols_["t"] = {0x3000, 4};
  Bytes trc{2, 0, 3, 0, 0, 0, 0, 0};
  const Bytes sym = Text("t");
  trc.insert(trc.end(), sym.begin(), sym.end());
  Ask(0x100F, trc);
  chart.received.clear();
  // Nothing changed: nothing sent.
  Notify(NOTIFY_ZIPC_EVENT_CHANGED);
  EXPECT_TRUE(Notices().empty());
  // One deleted, one switched off, one changed; a trace point switched off.
  events_.Drop("ZIPC_FNC_1");
  events_.Find("ZIPC_FNC_2")->enable = VARIANT_FALSE;
  events_.Find("ZIPC_FNC_0")->props["Status"] = "Read";
  events_.Find("ZIPC_TRC_0")->enable = VARIANT_FALSE;
  Notify(NOTIFY_ZIPC_EVENT_CHANGED);
  const std::vector<Bytes> notices = Notices();
  // Three notices for four changes: the trace point's switch is not told to the chart tool, though
  // its record follows the event, as the check on Traces() shows.
  ASSERT_EQ(notices.size(), 3u);
  // The second argument tells the change: 3 for the deleted point 1, 2 for the switched-off point
  // 2, 0 for the altered point 0. They arrive in this order, not by number.
  EXPECT_EQ(notices[0], ZipcNumberList(0x4000, 3, {1}));
  EXPECT_EQ(notices[1], ZipcNumberList(0x4000, 2, {2}));
  EXPECT_EQ(notices[2], ZipcNumberList(0x4000, 0, {0}));
  EXPECT_FALSE(Link().Breaks().GetAt(1));
  EXPECT_EQ(Link().Traces().GetAt(0)->Enable, 0u);
  // The free number is handed out again.
  EXPECT_EQ(AddFunctionBreak("h"), 1u);
}

}  // namespace
}  // namespace cbtest
