// The packet analysis: header faults, the validators' order and answers,
// and the texts-in-packets helpers.
#include <gtest/gtest.h>

#include "fixture.h"

namespace tbtest {
namespace {

using toolbridge::Transaction;

// The tool's description is on disk before the add-in connects. No tool window is connected yet,
// so each test decides which ones are.
class ToolBridgePackets : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Describe(0, "Local tool", "LocalToolClass");
    Connect();
    StartSession();
  }
  // The error answer to a packet: result 1 and text 8160.
  void ExpectErrorAnswer(const Bytes& answer, std::uint32_t command, std::uint32_t request) {
    const std::string text = Text(8160);
    // The 21 is the 16-byte header, the 4-byte result and the closing NUL. A text of 30 characters
    // makes 51 bytes, and the length word has to say 51 as well.
    ASSERT_EQ(answer.size(), 21 + text.size());
    EXPECT_EQ(Word(answer, 0), 21 + text.size());
    // An answer names the IDE's frame as its window, not the tool it goes to.
    EXPECT_EQ(Word(answer, 4), static_cast<std::uint32_t>(frame_));
    EXPECT_EQ(Word(answer, 8), command);
    EXPECT_EQ(Word(answer, 12), request);
    EXPECT_EQ(Word(answer, 16), 1u);
    EXPECT_EQ(std::string(answer.begin() + 20, answer.end() - 1), text);
    EXPECT_EQ(answer.back(), 0);
  }
  // Gives an empty text when nothing was printed, so a comparison fails plainly instead of reading
  // from an empty list.
  std::string LastLine() const { return output_.lines.empty() ? "" : output_.lines.back(); }
};

TEST_F(ToolBridgePackets, AShortOrLyingPacketGetsTheLengthErrorAndNothingIsReadPastIt) {
  LocalTool& tool = MakeTool("LocalToolClass");
  Deliver(tool.hwnd, Golden("short_12.hex", tool.hwnd));
  ASSERT_EQ(tool.received.size(), 1u);
  // The fields the 12 bytes hold are copied, the request is not there.
  ExpectErrorAnswer(tool.received[0], 3, 0);
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));
  EXPECT_EQ(output_.tabs.back(), Text(8112));
  EXPECT_EQ(output_.added, std::vector<std::string>{Text(8112)}) << "the tab is added once, at the first line";

  Deliver(tool.hwnd, Golden("lying_length.hex", tool.hwnd));
  ASSERT_EQ(tool.received.size(), 2u);
  // Here the command and request fields are there to be read, so the answer repeats 6 and 9
  // although the packet is refused.
  ExpectErrorAnswer(tool.received[1], 6, 9);
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));
}

TEST_F(ToolBridgePackets, HeaderAndValidatorFaultsInTheirOrder) {
  LocalTool& tool = MakeTool("LocalToolClass");
  LocalTool& other = MakeTool("LocalToolClass");
  // Only the first tool connects. The second has the same class and stays unconnected for the
  // cases that need such a sender.
  Deliver(tool.hwnd, Golden("connect.hex", tool.hwnd));
  ASSERT_TRUE(Info().server().findClient(tool.hwnd));
  struct Case {
    const char* what;
    HWND from;
    Bytes packet;
    // Runs just before the packet is delivered, and its effect lasts into the following cases.
    std::function<void()> before;
    const char* id;
    unsigned text;
  };
  // The order of the rows matters. Loading starts in the seventh and is still on in the eighth,
  // where flashing starts too and the loading error wins. The ninth ends loading, which leaves
  // flashing alone to be reported. The packets themselves are all built before the first case
  // runs.
  const Case cases[] = {
      {"window field of another window, connected", tool.hwnd, Golden("cp_version.hex", other.hwnd), nullptr,
       "E-201-1015:", 8145},
      {"unknown code, unconnected", other.hwnd, Golden("unknown_007.hex", other.hwnd), nullptr, "E-201-1007:", 8137},
      {"a notification code sent by a tool", other.hwnd, Packet(other.hwnd, 0x0F4, 3), nullptr, "E-201-1007:", 8137},
      {"a request from an unconnected window", other.hwnd, Golden("cp_version.hex", other.hwnd), nullptr,
       "E-201-1009:", 8139},
      {"Disconnect from an unconnected window", other.hwnd, Golden("disconnect.hex", other.hwnd), nullptr,
       "E-201-1011:", 8141},
      {"an answer with result 2", tool.hwnd, Packet(tool.hwnd, 0x203, 4, {2}), nullptr, "E-201-1014:", 8144},
      {"Disconnect while loading", tool.hwnd, Golden("disconnect.hex", tool.hwnd),
       [&] { Notify(toolbridge::NOTIFY_LOAD_START); }, "E-201-1020:", 8153},
      {"loading is tested before flashing", tool.hwnd, Golden("cp_version.hex", tool.hwnd),
       [&] { Notify(toolbridge::NOTIFY_FLASH_OPERATION_START); }, "E-201-1020:", 8153},
      {"flashing", tool.hwnd, Golden("cp_version.hex", tool.hwnd), [&] { Notify(toolbridge::NOTIFY_LOAD_END); },
       "E-201-1021:", 8154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    // The answer is expected at the window that sent the packet. In the first case the packet's
    // field names the other tool, yet the sender gets the error.
    LocalTool& to = c.from == tool.hwnd ? tool : other;
    const std::size_t before = to.received.size();
    Deliver(c.from, c.packet);
    ASSERT_EQ(to.received.size(), before + 1);
    // The answer must repeat the packet's own command, at offset 8, and request number, at offset
    // 12.
    ExpectErrorAnswer(to.received.back(), Word(c.packet, 8), Word(c.packet, 12));
    EXPECT_EQ(LastLine(), Line(c.id, c.text));
  }
  EXPECT_TRUE(Info().server().findClient(tool.hwnd)) << "a refused Disconnect keeps the connection";
}

TEST_F(ToolBridgePackets, NumbersAndLinesInTexts) {
  struct Number {
    const char* text;
    int result;
    std::uint32_t value;
  };
  // A result of 0 means success. Digits are read as hexadecimal with or without the prefix, so
  // "012" gives 0x12, while the two characters of "12" are too few.
  for (const Number& n : {Number{"12", 1, 0}, Number{"0x12", 0, 0x12}, Number{"012", 0, 0x12}, Number{"abc", 0, 0xABC},
                          Number{"0x1G", 1, 0}, Number{nullptr, 1, 0}}) {
    std::uint32_t v = 0;
    EXPECT_EQ(Transaction::convertStringToDWORD(n.text, v), n.result) << (n.text ? n.text : "null");
    if (n.result == 0) {
      EXPECT_EQ(v, n.value) << n.text;
    }
  }
  std::vector<std::uint32_t> values;
  EXPECT_EQ(Transaction::convertStringToDWORD(std::vector<std::string>{"0x10", "0x12345678"}, values), 0);
  EXPECT_EQ(values, (std::vector<std::uint32_t>{0x10, 0x12345678}));
  // Nine digits do not fit into 32 bits, and one bad entry refuses the whole list. An empty list
  // is accepted.
  EXPECT_EQ(Transaction::convertStringToDWORD(std::vector<std::string>{"0x10", "0x123456789"}, values), 1);
  EXPECT_EQ(Transaction::convertStringToDWORD(std::vector<std::string>{}, values), 0);
  std::vector<std::string> items;
  // The text splits into four pieces, two of them empty. Empty pieces are dropped and the result
  // counts the rest.
  EXPECT_EQ(Transaction::splitLines("\nPC\n\nSP", items), 2);
  EXPECT_EQ(items, (std::vector<std::string>{"PC", "SP"}));
  std::string text;
  const std::uint8_t bytes[] = {'a', 'b', 0, 'c'};
  // The limit counts the bytes that may be looked at. With 2 only "ab" is seen, with 3 the NUL is
  // reached, and with 0 there is nothing to find.
  EXPECT_EQ(Transaction::copyText(bytes, 2, text), 1) << "no NUL within the limit";
  text.clear();
  EXPECT_EQ(Transaction::copyText(bytes, 3, text), 0);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(Transaction::copyText(bytes, 0, text), 1);
  // Values are written in capitals without leading zeros, with a line break between them but none
  // at the end.
  EXPECT_EQ(Transaction::formatValues({0x10, 0xAB}), "0x10\n0xAB");
}

}  // namespace
}  // namespace tbtest
