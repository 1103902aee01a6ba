// The packet forms, the dispatcher's checks and the unknown command.
#include "cbfixture.h"

namespace cbtest {
namespace {

using namespace chartbridge;

// Opens the session but links no chart, because some tests need the state without a link.
class ChartBridgePackets : public ChartBridgeTest {
 protected:
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
    StartSession();
  }
};

TEST_F(ChartBridgePackets, FormsHaveTheirLengthsAndSizes) {
  // cbData is the length of the whole packet and size the value of its Size field. Neither can be
  // derived from the other by one formula: a list of 3 numbers has 28 bytes and Size 24, while the
  // text answer for "abcde" has 22 bytes and Size 14.
  struct Case {
    const char* name;
    ZipcBytes packet;
    std::size_t cbData;
    std::uint16_t size;
  };
  const std::string text = "abcde";
  const Case cases[] = {
      {"own request", ZipcOwnRequest(0x1002, 7), 12, 0},
      {"status answer", ZipcStatusAnswer(0x2004, 7, 0), 16, 2},
      {"long number", ZipcNumberAnswer(0x2006, 7, 9, true), 20, 8},
      {"short number", ZipcNumberAnswer(0x2005, 7, 9, false), 16, 8},
      {"size answer", ZipcSizeAnswer(0x200E, 7, 4), 16, 6},
      {"text answer", ZipcTextAnswer(0x2002, 7, text), text.size() + 17, std::uint16_t(text.size() + 9)},
      {"error answer", ZipcErrorAnswer(0x2005, 7, text), text.size() + 16, std::uint16_t(text.size() + 5)},
      {"number list of 3", ZipcNumberList(0x4000, 1, {1, 2, 3}), 4 * 3 + 16, 4 * 3 + 12},
      {"number list of 0", ZipcNumberList(0x4000, 1, {}), 16, 12},
      {"run state", ZipcRunState(8), 16, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.packet.size(), c.cbData) << c.name;
    EXPECT_EQ(U16(c.packet, 2), c.size) << c.name;
  }
  // Four different bytes make a swapped or lost half of the request number visible.
  const ZipcBytes own = ZipcOwnRequest(0x1001, 0x12345678);
  EXPECT_EQ(U32(own, 4), 0x12345678u);
  EXPECT_EQ(U32(own, 8), 0u);
  const ZipcBytes error = ZipcErrorAnswer(0x2005, 3, text);
  EXPECT_EQ(U16(error, 8), 1);
  EXPECT_EQ(std::string(error.begin() + 12, error.begin() + 17), text);
  // The 5 characters fill offsets 12 to 16, and four zero bytes close the packet at 21 bytes. They
  // also end the string that ErrorText reads.
  EXPECT_EQ(U32(error, 17), 0u);
  const ZipcBytes list = ZipcNumberList(0x4000, 3, {5, 9});
  // A notice answers nothing, so its request number is 0. The kind 3, the count 2 and then the
  // numbers themselves follow from offset 8.
  EXPECT_EQ(U32(list, 4), 0u);
  EXPECT_EQ(U16(list, 8), 3);
  EXPECT_EQ(U16(list, 10), 2);
  EXPECT_EQ(U32(list, 12), 5u);
  EXPECT_EQ(U32(list, 16), 9u);
}

TEST_F(ChartBridgePackets, GoldenPacketsMatchTheForms) {
  CbChart& chart = Linked();
  EXPECT_EQ(Golden("own_request_1002.hex", chart.hwnd), ZipcOwnRequest(0x1002, 5));
  EXPECT_EQ(Golden("number_list_3.hex", chart.hwnd), ZipcNumberList(0x4000, 3, {1, 4}));
  EXPECT_EQ(Golden("run_state_8.hex", chart.hwnd), ZipcRunState(8));
  // The chart tool's requests of the golden files are answered.
  symbols_["counter"] = {0x2000, 4};
  symbols_["table"] = {0x1000, 40, 9};
  // Each request file with the answer code and the status expected for it, 0 for accepted and 1
  // for refused. The files run in this order on one link, so their effects add up and are checked
  // after the loop.
  const struct {
    const char* file;
    std::uint16_t answer;
    std::uint16_t status;
  } requests[] = {{"s2a_counter.hex", 0x200D, 0},    {"data_break_table3.hex", 0x2006, 0},
                  {"trc_set_table2.hex", 0x200F, 0}, {"rtma_list.hex", 0x200C, 0},
                  {"run_1.hex", 0x2004, 0},          {"unknown_100b.hex", 0x200B, 1},
                  {"lying_size.hex", 0x200D, 1}};
  for (const auto& r : requests) {
    chart.received.clear();
    const Bytes packet = Golden(r.file, chart.hwnd);
    Deliver(chart.hwnd, packet);
    ASSERT_EQ(chart.received.size(), 1u) << r.file;
    EXPECT_EQ(U16(chart.received[0], 0), r.answer) << r.file;
    // Refused requests must repeat the request number as well, or the chart could not match the
    // error to its question.
    EXPECT_EQ(U32(chart.received[0], 4), U32(packet, 4)) << r.file;
    EXPECT_EQ(U16(chart.received[0], 8), r.status) << r.file;
  }
  // What the accepted requests left behind: one watch line and a single Go.
  EXPECT_EQ(watches_.Names(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(debugger_.log, (std::vector<std::string>{"Go"}));
}

TEST_F(ChartBridgePackets, UnknownCommandIsAnsweredWithItsAnswerCode) {
  const Bytes answer = Ask(0x100B);
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(U16(answer, 0), 0x200B);
  EXPECT_EQ(U32(answer, 4), nextRequest_);
  EXPECT_EQ(U16(answer, 8), 1);
  EXPECT_EQ(ErrorText(answer), MessageText(8041));
  // The error form adds 16 bytes to the text: 12 before it and 4 zero bytes after it.
  EXPECT_EQ(answer.size(), MessageText(8041).size() + 16);
  // Reported once.
  ASSERT_EQ(output_.lines.size(), 1u);
  EXPECT_EQ(output_.lines[0], "E-200-1007:" + MessageText(8041));
}

TEST_F(ChartBridgePackets, ForeignWindowIsAnsweredOnlyWhileLinked) {
  CbChart& stranger = MakeChart("OTHER", "other");
  // No link: nothing is sent, the output shows the error.
  Deliver(stranger.hwnd, Request(0x100D, 4, Text("counter")));
  EXPECT_TRUE(stranger.received.empty());
  EXPECT_EQ(LastLine(), "E-200-1015:" + MessageText(8059));
  // With a link the error goes to the chart tool.
  CbChart& chart = Linked();
  // The sender again gets nothing. The linked chart receives the error, under the answer code of
  // the stranger's request.
  Deliver(stranger.hwnd, Request(0x100D, 5, Text("counter")));
  EXPECT_TRUE(stranger.received.empty());
  ASSERT_EQ(chart.received.size(), 1u);
  EXPECT_EQ(U16(chart.received[0], 0), 0x200D);
  EXPECT_EQ(ErrorText(chart.received[0]), MessageText(8059));
}

TEST_F(ChartBridgePackets, StatedLengthsBeyondTheBytesAreRefused) {
  // Size + 8 above what was delivered, a payload short of its fixed fields,
  // and a packet shorter than a header.
  Bytes lying = Request(0x100D, 6, Text("counter"));
  // Overwrites the low byte of Size. "counter" with its NUL gives 8, which now reads 64, so the
  // header promises 72 bytes while 16 are delivered.
  lying[2] = 0x40;
  // Here Size is honest, but 4 bytes are fewer than the fixed fields of this command need.
  Bytes shortChange = Request(0x1008, 7, {1, 0, 0, 0});
  struct Case {
    const char* name;
    Bytes packet;
    bool answered;
  } cases[] = {
      {"lying size", lying, true}, {"short payload", shortChange, true}, {"no header", Bytes{1, 0x10, 0}, false}};
  CbChart& chart = Linked();
  for (const Case& c : cases) {
    chart.received.clear();
    output_.lines.clear();
    // The third packet has only 3 bytes and so no request number to answer. It gets no reply, but
    // the output window reports it with the same message as the others.
    Deliver(chart.hwnd, c.packet);
    ASSERT_EQ(chart.received.size(), c.answered ? 1u : 0u) << c.name;
    if (c.answered) {
      EXPECT_EQ(ErrorText(chart.received[0]), MessageText(8056)) << c.name;
    }
    EXPECT_EQ(LastLine(), "E-200-1012:" + MessageText(8056)) << c.name;
  }
}

// Both symbols exist so that a wrong end of the text shows: the two bytes must be read as "ab",
// which gives 0x10 at offset 12 of the answer.
TEST_F(ChartBridgePackets, TextWithoutNulEndsAtThePacketsEnd) {
  symbols_["ab"] = {0x10, 2};
  symbols_["abcd"] = {0x20, 2};
  Bytes payload{'a', 'b'};
  const Bytes answer = Ask(0x100D, payload);
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(U32(answer, 12), 0x10u);
}

// The function takes the detail by reference and empties it. The first call appends "(buf)", and
// the second, for the same error, no longer has it.
TEST_F(ChartBridgePackets, DetailIsUsedByTheNextMessageOnly) {
  std::string detail = "buf";
  EXPECT_EQ(FormatResultMessage(detail, ZIPC_ERR_SYMBOL_SIZE, true), "E-200-1020:" + MessageText(8066) + "(buf)");
  EXPECT_EQ(FormatResultMessage(detail, ZIPC_ERR_SYMBOL_SIZE, false), MessageText(8066));
  detail = "x";
  // This result has no text of its own, yet the detail is still emptied, so "x" cannot turn up in
  // a later message.
  EXPECT_EQ(FormatResultMessage(detail, ZIPC_ERR_NOT_CONNECTED, true), "");
  EXPECT_TRUE(detail.empty());
}

}  // namespace
}  // namespace cbtest
