// Symbol, run, function-list and watch-list requests.
#include "cbfixture.h"

namespace cbtest {
namespace {

using namespace chartbridge;

class ChartBridgeRequests : public ChartBridgeTest {
 protected:
  // The third number of a symbol is its last index: "table" has 40 bytes and last index 9, so its
  // elements take 40 / 10 = 4 bytes. Symbols without it count as one element of their full size.
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
    StartSession();
    symbols_["table"] = {0x1000, 40, 9};
    symbols_["buf"] = {0x3000, 20, 9};
    symbols_["x"] = {0x4000, 64, 31};
    symbols_["odd"] = {0x5001, 2};
    symbols_["counter"] = {0x6000, 4};
  }
  // The payload of a run request is just the 16-bit command.
  static Bytes Run(std::uint16_t command) {
    Bytes b;
    Add16(b, command);
    return b;
  }
};

TEST_F(ChartBridgeRequests, SymbolAddressSizeAndValue) {
  Bytes a = Ask(0x100D, Text("table[3]"));
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(U16(a, 0), 0x200D);
  // The address request drops the index and answers the start of the array, 0x1000 and not 0x100C.
  // The size request for the same text answers one element, 4 bytes and not 40.
  EXPECT_EQ(U32(a, 12), 0x1000u);
  a = Ask(0x100E, Text("table[3]"));
  EXPECT_EQ(a, ZipcSizeAnswer(0x200E, nextRequest_, 4));
  // A 16-bit value with its top bit set is not negative.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  // 0xFFFE is -2 as a SHORT. The answer must be 65534, so the value is widened without its sign.
  v.iVal = static_cast<SHORT>(0xFFFE);
  evaluation_.values["counter"] = v;
  a = Ask(0x1005, Text("counter"));
  EXPECT_EQ(a, ZipcNumberAnswer(0x2005, nextRequest_, 65534, false));
  // A double has no value.
  v.vt = VT_R8;
  v.dblVal = 1.5;
  evaluation_.values["counter"] = v;
  a = Ask(0x1005, Text("counter"));
  // The answer carries the general failure text, while the precise reason and the symbol's name go
  // to the output window.
  EXPECT_EQ(ErrorText(a), MessageText(8060));
  EXPECT_EQ(LastLine(), "E-200-1022:" + MessageText(8068) + "(counter)");
  // Unknown symbols name themselves in the output.
  Ask(0x100D, Text("nothing[2]"));
  // The index is cut off before the name is reported.
  EXPECT_EQ(LastLine(), "E-200-1021:" + MessageText(8067) + "(nothing)");
}

TEST_F(ChartBridgeRequests, ValueWhileRunningComesFromTheWatchWindow) {
  Linked();
  Notify(NOTIFY_ZIPC_RUN_START);
  // The line feed is needed for the name to be added, and the watch has to be there before its
  // value can be read. No evaluation result is set up, so the 0x1F can come from the watch line
  // alone.
  Ask(0x100C, Text("counter\n"));
  watches_.values["counter"] = "0x1F";
  const Bytes a = Ask(0x1005, Text("counter"));
  EXPECT_EQ(a, ZipcNumberAnswer(0x2005, nextRequest_, 0x1F, false));
}

TEST_F(ChartBridgeRequests, SymbolAddressesOfElements) {
  std::uint32_t address = 0;
  std::uint16_t size = 0;
  struct Case {
    const char* text;
    std::uint32_t address;
  } cases[] = {{"buf[3]", 0x3006}, {"buf", 0x3000}, {"x[0x10]", 0x4020}, {"x[010]", 0x4010}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Addin().symStore.GetSymbolAddress(c.text, address)) << c.text;
    EXPECT_EQ(address, c.address) << c.text;
  }
  EXPECT_TRUE(Addin().symStore.GetElementSize("table", size));
  EXPECT_EQ(size, 4);
  EXPECT_TRUE(Addin().symStore.GetElementSize("counter", size));
  EXPECT_EQ(size, 4);
  // A last index of -1 makes the element count -1 + 1 = 0, so there is no size to divide out and
  // the call must fail.
  symbols_["empty"] = {0x10, 0, -1};
  EXPECT_FALSE(Addin().symStore.GetElementSize("empty", size));
}

TEST_F(ChartBridgeRequests, RunCommandsCallTheDebugger) {
  const std::pair<std::uint16_t, const char*> cases[] = {{0, "Stop"},   {1, "Go"},     {2, "Step 1"},
                                                         {3, "Next 1"}, {4, "Finish"}, {5, "Reset"}};
  for (const auto& [command, call] : cases) {
    const Bytes a = Ask(0x1004, Run(command));
    EXPECT_EQ(a, ZipcStatusAnswer(0x2004, nextRequest_, 0)) << call;
    ASSERT_FALSE(debugger_.log.empty());
    EXPECT_EQ(debugger_.log.back(), call);
  }
  // 6 is the first command past the known ones. The log still holds six calls afterwards, so the
  // refusal comes before the debugger is reached.
  const Bytes refused = Ask(0x1004, Run(6));
  EXPECT_EQ(ErrorText(refused), MessageText(8042));
  EXPECT_EQ(LastLine(), "E-200-1008:" + MessageText(8042));
  EXPECT_EQ(debugger_.log.size(), 6u);
}

TEST_F(ChartBridgeRequests, FunctionListIsWrittenWithCrLf) {
  sources_["main.c"] = {"main", "init"};
  sources_["io.c"] = {"put"};
  // Writing a file makes the Work folder exist, which the list needs, as the missing folder below
  // shows.
  sandbox().writeFile("Work/readme.txt", "");
  const Bytes a = Ask(0x1009, Text("C:\\Work\\functions.txt"));
  EXPECT_EQ(a, ZipcNumberAnswer(0x2009, nextRequest_, 3, true));
  // "io.c" comes first although "main.c" was entered first, while the functions of one source keep
  // their own order. The number answered, 3, counts these lines.
  EXPECT_EQ(sandbox().readFile("Work/functions.txt"),
            "\"io.c\",\"put\"\r\n\"main.c\",\"main\"\r\n\"main.c\",\"init\"\r\n");
  // A folder that does not exist.
  const Bytes bad = Ask(0x1009, Text("C:\\No\\Such\\Folder\\f.txt"));
  EXPECT_EQ(ErrorText(bad), MessageText(8062));
}

TEST_F(ChartBridgeRequests, WatchListAddsTheNamesEndedByLineFeeds) {
  // "b" has no line feed after it and is left out.
  Ask(0x100C, Text("a\nb"));
  EXPECT_EQ(watches_.Names(), (std::vector<std::string>{"a"}));
  // A new list replaces the names of the one before, so "a" is there once and not twice. The empty
  // name between the two line feeds is skipped.
  const Bytes a = Ask(0x100C, Text("a\n\nb\n"));
  EXPECT_EQ(a, ZipcStatusAnswer(0x200C, nextRequest_, 0));
  EXPECT_EQ(watches_.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Addin().watches.AddedNames(), (std::vector<std::string>{"a", "b"}));
  // A name that cannot be added: the others stay, the request fails.
  watches_.refuse = {"bad"};
  const Bytes failed = Ask(0x100C, Text("c\nbad\nd\n"));
  EXPECT_EQ(ErrorText(failed), MessageText(8060));
  // The earlier "a" and "b" are gone, and "d" is added even though "bad" before it failed.
  EXPECT_EQ(watches_.Names(), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(output_.lines.back(), "E-200-1025:" + MessageText(8072) + "(bad)");
}

TEST_F(ChartBridgeRequests, MisalignedWatchesAreWarnedOnKindOneTargets) {
  // 0x200 reads as kind 1, but the type counts too: with type 2 the same symbol gives no warning.
  // "odd" takes 2 bytes at 0x5001, an odd address, while "counter" at 0x6000 is aligned.
  hub_->kindItem = 0x200;
  hub_->type = 1;
  Ask(0x100C, Text("odd\ncounter\n"));
  ASSERT_FALSE(output_.lines.empty());
  EXPECT_EQ(output_.lines.back(), "W-200-0502:" + MessageText(8031) + "(odd)");
  EXPECT_EQ(output_.types.back(), 0x11);
  output_.lines.clear();
  hub_->type = 2;
  Ask(0x100C, Text("odd\n"));
  EXPECT_TRUE(output_.lines.empty());
}

TEST_F(ChartBridgeRequests, RamTraceFollowsTheGeneralFunctionBit) {
  Settings("[ZIPC Emulator Config Infomation File]\r\nDevCls=ZIPC_TEST\r\n[AllCPUSupportInfo]\r\nGENFNC=1\r\n");
  // SetUp has already connected under other settings, so the link is closed and made again for the
  // new ones to count. The pointers are cleared because the old object has been released.
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  linked_ = nullptr;
  Connect();
  StartSession();
  Ask(0x100C, Text("a\n"));
  ASSERT_EQ(watches_.lines.size(), 1u);
  // GENFNC=1 sets bit 0, which turns the RAM trace on for the added watch.
  EXPECT_TRUE(watches_.lines[0].second->ramTrace);
  EXPECT_EQ(Addin().watches.AddedNames().size(), 1u);
}

}  // namespace
}  // namespace cbtest
