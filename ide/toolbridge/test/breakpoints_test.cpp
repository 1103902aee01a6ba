// A connected tool's breakpoints and I/O-access notifications as events
// of the event window, and what the IDE tells the tools without being
// asked: status changes, event changes and I/O accesses.
#include <gtest/gtest.h>

#include "oleaut/bstr.h"
#include "world.h"

namespace tbtest {
namespace {

class ToolBridgeBreakPoints : public ToolBridgeWorld {
 protected:
  // Gives the event number from the word at offset 20, or -1 for an error or an answer of another
  // length. Callers test for a result above 0, so a number of 0 would also count as a failure.
  std::int32_t FunctionBreak(LocalTool& tool, const std::string& name) {
    const Bytes a = Ask(tool, toolbridge::CMD_FUNCTION_BREAK, {}, Z(name));
    if (a.size() != 24 || IsError(a)) return -1;
    return static_cast<std::int32_t>(Word(a, 20));
  }
  // condition, access, size, value, mask, pass count, address text
  Bytes DataBreak(LocalTool& tool, std::vector<std::uint32_t> fields, const std::string& address) {
    // The whole answer is handed back, unlike in FunctionBreak, so that refusals can be examined
    // as well. Z supplies the closing NUL that the request must have; a test of a missing NUL
    // therefore has to call Ask itself.
    return Ask(tool, toolbridge::CMD_DATA_BREAK, std::move(fields), Z(address));
  }
  // Null when the window has no event of that name, which the tests use as the proof of a
  // deletion.
  FakeEventItem* Event(const std::string& name) { return window_.Find(name); }
  LONG Triggers() {
    // Starting at -1 keeps a call that writes nothing from passing as an empty table.
    LONG n = -1;
    triggers_->get_Count(&n);
    return n;
  }
  // Plays the debugger hitting the trigger action of that name. The answer value is dropped; only
  // the HRESULT tells whether the name was known. The string belongs to this function and is freed
  // after the call.
  HRESULT Fire(const std::string& name) {
    BSTR b = zo::BstrFromAnsi(name);
    LONG answer = -1;
    const HRESULT hr = triggers_->Fire(b, &answer);
    SysFreeString(b);
    return hr;
  }
};

TEST_F(ToolBridgeBreakPoints, EachToolHas256SlotsTakenLowestFirstAndNamesOfItsOwn) {
  LocalTool& first = Tool();
  LocalTool& second = Tool();
  // The same function is used 256 times on purpose: duplicates are allowed, so the refusal that
  // follows can only come from the slots running out.
  for (int i = 0; i < 256; ++i) ASSERT_GT(FunctionBreak(first, "main"), 0) << i;
  EXPECT_EQ(FunctionBreak(first, "main"), -1) << "the 257th";
  EXPECT_EQ(LastLine(), Line("E-201-1031:", 8161));
  for (int i = 0; i < 256; ++i) ASSERT_GT(FunctionBreak(second, "main"), 0) << i;
  ASSERT_TRUE(Event("EXT_EVENT_BREAK_0_255"));
  ASSERT_TRUE(Event("EXT_EVENT_BREAK_1_0")) << "the second tool's names are its own";
  // Two tools with 256 slots each; the refused 257th request left no item behind.
  EXPECT_EQ(window_.list.size(), 512u);

  FakeEventItem* third = Event("EXT_EVENT_BREAK_0_3");
  ASSERT_TRUE(third);
  // Copied before the deletion, because the item it is read from leaves the window.
  const LONG number = third->number;
  // The request names the event by its window number, not by slot 3; the bridge has to find the
  // slot from the number.
  Bytes a = Ask(first, toolbridge::CMD_DELETE_BREAK, {static_cast<std::uint32_t>(number)});
  EXPECT_EQ(a.size(), 20u);
  EXPECT_FALSE(Event("EXT_EVENT_BREAK_0_3")) << "deleted from the event window";
  // A different function from before, so that the address check below can tell the new event from
  // a leftover of the old one. Slots 0 to 2 and 4 to 255 are still taken, which leaves 3 as the
  // lowest free one.
  const std::int32_t again = FunctionBreak(first, "tick");
  ASSERT_GT(again, 0);
  ASSERT_TRUE(Event("EXT_EVENT_BREAK_0_3")) << "the freed slot 3 is taken again";
  EXPECT_EQ(Event("EXT_EVENT_BREAK_0_3")->number, again);
  EXPECT_EQ(Event("EXT_EVENT_BREAK_0_3")->Value("AddressS"), "tick");

  // Disconnecting deletes every breakpoint of that tool only.
  Deliver(first.hwnd, Golden("disconnect.hex", first.hwnd));
  EXPECT_FALSE(Event("EXT_EVENT_BREAK_0_0"));
  // The first tool was back at 256 events after the delete and the new breakpoint, so 512 - 256
  // remain, all of them the second tool's.
  EXPECT_EQ(window_.list.size(), 256u);
  // A tool that connects now takes the free number 0 again.
  LocalTool& third_tool = Tool();
  // Number 0 can be given out again only because the old EXT_EVENT_BREAK_0_ events are gone;
  // otherwise the names would collide.
  EXPECT_GT(FunctionBreak(third_tool, "main"), 0);
  EXPECT_TRUE(Event("EXT_EVENT_BREAK_0_0"));
}

TEST_F(ToolBridgeBreakPoints, BreakpointsAreWrittenToTheEventWindowWithTheirConditions) {
  LocalTool& tool = Tool();
  ASSERT_GT(FunctionBreak(tool, "main"), 0);
  FakeEventItem* f = Event("EXT_EVENT_BREAK_0_0");
  ASSERT_TRUE(f);
  // puts holds the properties in the order they were written. A function breakpoint writes none of
  // the data properties.
  EXPECT_EQ(f->puts,
            (std::vector<std::string>{"Name", "AddressS", "AddressCondition", "Status", "PassCount", "Trigger"}));
  EXPECT_EQ(f->Value("AddressS"), "main");
  EXPECT_EQ(f->texts["AddressCondition"], "S==A");
  EXPECT_EQ(f->texts["Status"], "Execute");
  EXPECT_EQ(f->texts["Trigger"], "break");
  EXPECT_EQ(f->pass, 1);

  struct Case {
    std::vector<std::uint32_t> fields;
    std::string address, start, status, dataS, condition, mask;
    std::vector<std::string> puts;
  };
  const std::vector<std::string> plain = {"Name", "AddressS", "AddressCondition", "Status", "PassCount", "Trigger"};
  const std::vector<std::string> data = {"Name",     "AddressS", "AddressCondition", "DataS",  "DataCondition",
                                         "DataType", "Status",   "PassCount",        "Trigger"};
  std::vector<std::string> masked = data;
  // Index 6 is the place of "Status", so the mask lands between "DataType" and "Status". The order
  // counts, as the lists are compared element by element.
  masked.insert(masked.begin() + 6, "DataMask");
  // Supplies the status text for access 0: the third case below sends that access and expects
  // "Level3".
  Settings("[SYSTEM]\r\nLogFile=\r\n[AllCPUSupportInfo]\r\nDataBreakStatus=Level3\r\n");
  // Condition 0 writes no data properties, even when a value such as 0x55 is sent; 1 gives "S==D"
  // and 2 gives "S!=D". A mask is written in the third case, where it is 0xFF, and left out in the
  // second, where it is 0. Numeric addresses stay as they are, while symbols get an "&":
  // "counter[2]" becomes "&counter[2]". Access 7 is not refused but leaves the status empty.
  for (const Case& c :
       {Case{{0, 2, 1, 0x55, 0, 3}, "1000", "1000", "Write", "<none>", "", "<none>", plain},
        Case{{1, 1, 1, 0x55, 0, 3}, "main", "&main", "Read", "0x00000055", "S==D", "<none>", data},
        Case{{2, 0, 2, 0x1234, 0xFF, 1}, "0x20", "0x20", "Level3", "0x00001234", "S!=D", "0xFF", masked},
        Case{{0, 7, 4, 0, 0, 1}, "counter[2]", "&counter[2]", "", "<none>", "", "<none>", plain}}) {
    const Bytes a = DataBreak(tool, c.fields, c.address);
    ASSERT_EQ(a.size(), 24u) << c.address;
    // New events are appended, so the last item is the one this request made.
    FakeEventItem* e = window_.list.back();
    EXPECT_EQ(static_cast<LONG>(Word(a, 20)), e->number) << c.address;
    EXPECT_EQ(e->Value("AddressS"), c.start) << c.address;
    EXPECT_EQ(e->texts["Status"], c.status) << c.address;
    EXPECT_EQ(e->Value("DataS"), c.dataS) << c.address;
    EXPECT_EQ(e->texts["DataCondition"], c.condition) << c.address;
    EXPECT_EQ(e->Value("DataMask"), c.mask) << c.address;
    EXPECT_EQ(e->puts, c.puts) << c.address;
  }
  Deliver(tool.hwnd, Golden("data_break.hex", tool.hwnd));
  EXPECT_EQ(window_.list.back()->Value("AddressS"), "&main");
  EXPECT_EQ(window_.list.back()->Value("DataS"), "0x00000055");
  // Sizes 1, 2 and 4 were accepted above. The refusals from here on must not use up a slot, which
  // the slot number at the end of the test depends on.
  Bytes a = DataBreak(tool, {0, 0, 3, 0, 0, 1}, "1000");
  EXPECT_TRUE(IsError(a)) << "data size 3";
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));
  a = DataBreak(tool, {3, 0, 1, 0, 0, 1}, "1000");
  EXPECT_TRUE(IsError(a)) << "data condition 3";
  // Sent through Ask, because DataBreak would add the NUL.
  a = Ask(tool, toolbridge::CMD_DATA_BREAK, {0, 0, 1, 0, 0, 1}, "1000");
  EXPECT_TRUE(IsError(a)) << "an address text without its NUL";
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));
  a = Ask(tool, toolbridge::CMD_FUNCTION_BREAK, {}, "main");
  EXPECT_TRUE(IsError(a)) << "a function name without its NUL";
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));

  // The window refuses an event: no entry stays, the slot is free.
  const std::size_t lines = output_.lines.size();
  // The predicate is asked about an event being added, and true makes the window turn it down.
  window_.refuse = [](FakeEventItem& e) { return e.Value("AddressS") == "nosuch"; };
  EXPECT_EQ(FunctionBreak(tool, "nosuch"), -1);
  EXPECT_EQ(output_.lines.size(), lines) << "the window reports its own refusal";
  EXPECT_FALSE(Event("EXT_EVENT_BREAK_0_6"));
  window_.refuse = [](FakeEventItem&) { return false; };
  // Slot 0 went to the function breakpoint, 1 to 4 to the table and 5 to the stored packet, so 6
  // is next if no refused request kept one.
  ASSERT_GT(FunctionBreak(tool, "tick"), 0);
  EXPECT_EQ(window_.list.back()->texts["Name"], "EXT_EVENT_BREAK_0_6") << "the refused one left slot 6 free";
}

TEST_F(ToolBridgeBreakPoints, StatusAndRepeatReachTheEventOfTheirNumberOnly) {
  LocalTool& tool = Tool();
  const std::int32_t n = FunctionBreak(tool, "main");
  ASSERT_GT(n, 0);
  const auto number = static_cast<std::uint32_t>(n);
  Bytes a = Ask(tool, toolbridge::CMD_BREAK_STATUS, {number, 0});
  EXPECT_EQ(a.size(), 20u);
  EXPECT_EQ(Event("EXT_EVENT_BREAK_0_0")->enable, VARIANT_FALSE);
  Ask(tool, toolbridge::CMD_BREAK_STATUS, {number, 1});
  EXPECT_EQ(Event("EXT_EVENT_BREAK_0_0")->enable, VARIANT_TRUE);
  // The flag takes 0 or 1. A bad flag, an unknown event number and a missing word each have their
  // own error line, checked in turn here.
  a = Ask(tool, toolbridge::CMD_BREAK_STATUS, {number, 2});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));
  // Only one event exists, so a number 100 higher belongs to none.
  a = Ask(tool, toolbridge::CMD_BREAK_STATUS, {number + 100, 1});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1030:", 8146));
  a = Ask(tool, toolbridge::CMD_BREAK_STATUS, {number});
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));

  a = Ask(tool, toolbridge::CMD_BREAK_REPEAT, {number, 1});
  EXPECT_EQ(a.size(), 20u);
  // Checked first, since the lines below dereference the entry.
  ASSERT_TRUE(eventCommand_.infos.count(n));
  // The debugger's own setting changes, in its terms: 17 repeats, 16 not.
  EXPECT_EQ(eventCommand_.infos[n]->numbers["Repeat"], 17);
  Ask(tool, toolbridge::CMD_BREAK_REPEAT, {number, 0});
  EXPECT_EQ(eventCommand_.infos[n]->numbers["Repeat"], 16);
  a = Ask(tool, toolbridge::CMD_DELETE_BREAK, {number + 100});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1030:", 8146));
}

TEST_F(ToolBridgeBreakPoints, StatusNotificationsReachEveryToolWithTheProgramCounter) {
  LocalTool& first = Tool();
  LocalTool& second = Tool();
  // Set before the notification, because the stop packet carries the program counter evaluated at
  // that moment.
  evaluation_.pc = 0x0C40;
  Notify(toolbridge::NOTIFY_TARGET_RUN_END);
  for (LocalTool* t : {&first, &second}) {
    ASSERT_EQ(t->received.size(), 1u);
    EXPECT_EQ(t->received[0], Golden("stop_notify.hex", frame_));
  }
  Notify(toolbridge::NOTIFY_TARGET_RUN_START);
  ASSERT_EQ(first.received.size(), 2u);
  // A run start has no program counter, so the packet ends after the word at 16: 20 bytes against
  // the 24 of a reset. The word at 12 tells the status: 1 run start, 2 reset, 3 load end.
  EXPECT_EQ(first.received[1].size(), 20u);
  EXPECT_EQ(Word(first.received[1], 12), 1u);
  EXPECT_EQ(Word(first.received[1], 16), 0u);
  Notify(toolbridge::NOTIFY_LOAD_START);
  EXPECT_EQ(first.received.size(), 2u) << "load start sends nothing";
  Notify(toolbridge::NOTIFY_LOAD_END);
  ASSERT_EQ(first.received.size(), 3u);
  EXPECT_EQ(first.received[2].size(), 20u);
  EXPECT_EQ(Word(first.received[2], 12), 3u);
  // A failing evaluation must not hold the notification back: the reset still goes out at full
  // length, with 0 in place of the program counter.
  evaluation_.fail = true;
  Notify(toolbridge::NOTIFY_TARGET_RESET);
  ASSERT_EQ(first.received.size(), 4u);
  EXPECT_EQ(first.received[3].size(), 24u);
  EXPECT_EQ(Word(first.received[3], 12), 2u);
  EXPECT_EQ(Word(first.received[3], 20), 0u) << "a program counter that does not evaluate";

  // The run that a tool's Go sets off is told after Go's answer.
  debugger_.onGo = [this] { Notify(toolbridge::NOTIFY_TARGET_RUN_START); };
  // Emptied so that the counts below cover the Go request alone.
  first.received.clear();
  second.received.clear();
  // The run start is raised from inside the debugger's go call, before the bridge has answered. It
  // has to be held until the answer is sent, or the tool would take the notification for its
  // answer. The second tool asked nothing and gets the notification only.
  Ask(first, toolbridge::CMD_GO);
  ASSERT_EQ(first.received.size(), 2u);
  EXPECT_EQ(Word(first.received[0], 8), 0x80u) << "the answer first";
  EXPECT_EQ(Word(first.received[1], 8), 0x200u);
  EXPECT_EQ(Word(first.received[1], 12), 1u);
  ASSERT_EQ(second.received.size(), 1u);
  EXPECT_EQ(Word(second.received[0], 12), 1u);
  EXPECT_TRUE(Info().status().isRunning()) << "the status itself follows at once";
}

TEST_F(ToolBridgeBreakPoints, ChangesInTheEventWindowAreToldToTheOwningTool) {
  LocalTool& tool = Tool();
  LocalTool& other = Tool();
  // The window keeps the start address as a number.
  window_.refuse = [](FakeEventItem& e) {
    // The hook is used here to alter the item while it is being added, not to refuse it. The
    // bridge sent "main" and must read back what the window made of it.
    e.SetNumberValue("AddressS", 0x1000);
    return false;
  };
  const std::int32_t n = FunctionBreak(tool, "main");
  ASSERT_GT(n, 0);
  window_.refuse = [](FakeEventItem&) { return false; };
  toolbridge::EventTrigger* pair = Info().server().findClient(tool.hwnd)->breakPoints().list().getEventTrigger(0);
  ASSERT_TRUE(pair);
  // Had the record kept "main", the first comparison below would report a change that nobody made.
  EXPECT_EQ(pair->event().m_strAddressS, "0x00001000");
  FakeEventItem* e = Event("EXT_EVENT_BREAK_0_0");
  tool.received.clear();
  other.received.clear();
  // Checks that each waiting packet is an event change for this breakpoint, gives their change
  // kinds and empties the list, so that each call covers only what came since the last one.
  auto kinds = [&] {
    std::vector<std::uint32_t> out;
    for (const Bytes& p : tool.received) {
      EXPECT_EQ(p.size(), 20u);
      EXPECT_EQ(Word(p, 8), 0x201u);
      EXPECT_EQ(static_cast<std::int32_t>(Word(p, 12)), n);
      out.push_back(Word(p, 16));
    }
    tool.received.clear();
    return out;
  };
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  EXPECT_TRUE(kinds().empty()) << "nothing changed";
  // Kinds seen below: 0 disabled, 1 enabled, 2 deleted, 3 another setting changed.
  e->enable = VARIANT_FALSE;
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  EXPECT_EQ(kinds(), std::vector<std::uint32_t>{0});
  e->enable = VARIANT_TRUE;
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  EXPECT_EQ(kinds(), std::vector<std::uint32_t>{1});
  e->pass = 5;
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  EXPECT_EQ(kinds(), std::vector<std::uint32_t>{3});
  EXPECT_EQ(pair->event().m_usPassCount, 5) << "the window's values kept";
  // The record took over the pass count of 5 with the last notification, so the same difference is
  // not told twice.
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  EXPECT_TRUE(kinds().empty());
  window_.Drop("EXT_EVENT_BREAK_0_0");
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  EXPECT_EQ(kinds(), std::vector<std::uint32_t>{2});
  // The list is asked again instead of using pair, whose entry is gone once the slot is freed.
  EXPECT_FALSE(Info().server().findClient(tool.hwnd)->breakPoints().list().getEventTrigger(0)) << "its slot freed";
  EXPECT_TRUE(other.received.empty()) << "the other tool has no events";
}

TEST_F(ToolBridgeBreakPoints, IOAccessNotificationsFireThroughTheTriggerActionObject) {
  LocalTool& tool = Tool();
  // The symbol lies at 0x80 with size 1, so the byte set below is the value the write notification
  // has to deliver.
  symbols_ = {{"port", {0x80, 1}}};
  ram_[0x80] = 0x5A;
  // condition, size, value, mask, pass count, address text
  Deliver(tool.hwnd, Golden("add_io_write.hex", tool.hwnd));
  Bytes a = tool.received.back();
  ASSERT_EQ(a.size(), 24u);
  const std::uint32_t number = Word(a, 20);
  FakeEventItem* e = Event("EXT_EVENT_IO_NOTIFY_0_0");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts["Trigger"], "IOAccessTrigger_0");
  EXPECT_EQ(e->texts["Status"], "Write");
  EXPECT_EQ(e->Value("AddressS"), "&port");
  EXPECT_EQ(Triggers(), 1);
  tool.received.clear();
  // The whole path: the trigger action calls back into the bridge, which reads the location and
  // sends the packet to the tool that asked for it.
  ASSERT_EQ(Fire("IOAccessTrigger_0"), S_OK);
  ASSERT_EQ(tool.received.size(), 1u);
  // The stored packet below has a fixed number in it, so the comparison makes sense only if this
  // notification got number 1.
  ASSERT_EQ(number, 1u);
  EXPECT_EQ(tool.received[0], Golden("io_write_notify.hex", frame_)) << "the value now at the location";
  memoryCommand_.fail = true;
  Fire("IOAccessTrigger_0");
  EXPECT_EQ(tool.received.size(), 1u) << "a failed read sends nothing";

  // No access field is sent; the command itself decides between "Read" and "Write". Slot 1 gives
  // both the event and its trigger action their names.
  a = Ask(tool, toolbridge::CMD_ADD_IO_READ_NOTIFY, {1, 2, 0x10, 0, 1}, Z("90"));
  ASSERT_EQ(a.size(), 24u);
  EXPECT_EQ(Event("EXT_EVENT_IO_NOTIFY_0_1")->texts["Status"], "Read");
  tool.received.clear();
  Fire("IOAccessTrigger_1");
  ASSERT_EQ(tool.received.size(), 1u);
  // Number only and no value: 16 bytes. The packet arrives although the memory command was set to
  // fail above.
  EXPECT_EQ(tool.received[0].size(), 16u);
  EXPECT_EQ(Word(tool.received[0], 8), 0xF4u);
  EXPECT_EQ(Word(tool.received[0], 12), Word(a, 20));

  // Taken before the refused request, to show that the event list returns to its former length.
  const std::size_t events = window_.list.size();
  a = Ask(tool, toolbridge::CMD_ADD_IO_WRITE_NOTIFY, {0, 1, 0, 0, 1}, Z("nosuch"));
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), "E-201-1054:The address of nosuch is not available.");
  EXPECT_EQ(window_.list.size(), events) << "the half-made event is removed";
  EXPECT_EQ(Triggers(), 2) << "and its trigger action";
  // A 16-byte head and five words of 4 bytes make the 36, which leaves nothing for the address
  // text.
  a = Ask(tool, toolbridge::CMD_ADD_IO_WRITE_NOTIFY, {0, 1, 0, 0, 1});
  EXPECT_TRUE(IsError(a)) << "36 bytes";
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));
  a = Ask(tool, toolbridge::CMD_ADD_IO_READ_NOTIFY, {0, 3, 0, 0, 1}, Z("90"));
  EXPECT_EQ(LastLine(), Line("E-201-1008:", 8138));

  a = Ask(tool, toolbridge::CMD_DELETE_IO_NOTIFY, {number});
  EXPECT_EQ(a.size(), 20u);
  // Of the two trigger actions only IOAccessTrigger_1 is left, and firing the deleted name is
  // answered with E_INVALIDARG.
  EXPECT_EQ(Triggers(), 1);
  EXPECT_EQ(Fire("IOAccessTrigger_0"), E_INVALIDARG);
  // A number is good for one deletion; the second finds no entry and is an error.
  a = Ask(tool, toolbridge::CMD_DELETE_IO_NOTIFY, {number});
  EXPECT_TRUE(IsError(a));
  EXPECT_EQ(LastLine(), Line("E-201-1032:", 8162));
  Deliver(tool.hwnd, Golden("disconnect.hex", tool.hwnd));
  EXPECT_EQ(Triggers(), 0) << "the disconnection removes the rest";
  EXPECT_TRUE(window_.list.empty());
}

// The host has no add-in "Trigger": the class comes from the installed
// stand-ins by its ProgID.
TEST_F(ToolBridgeBreakPoints, WithoutTheHostsObjectTheTriggerActionClassIsFoundByItsProgId) {
  host_->SetObject("Trigger.TriggerAction", nullptr);
  // Bound again, since the wrapper still holds the object it took from the host earlier; only a
  // new bind looks the name up and falls back to the ProgID.
  Info().triggerWnd().bind();
  LocalTool& tool = Tool();
  const Bytes a = Ask(tool, toolbridge::CMD_ADD_IO_READ_NOTIFY, {0, 1, 0, 0, 1}, Z("80"));
  ASSERT_EQ(a.size(), 24u) << output_.lines.size();
  // The count comes through the test's own object, while the bridge added the action through the
  // one it created. Seeing 1 here shows that both work on the same table.
  EXPECT_EQ(Triggers(), 1) << "one table of the add-in's items in the process";
  tool.received.clear();
  ASSERT_EQ(Fire("IOAccessTrigger_0"), S_OK);
  ASSERT_EQ(tool.received.size(), 1u);
  EXPECT_EQ(tool.received[0], Packet(frame_, 0xF4, Word(a, 20)));
}

TEST_F(ToolBridgeBreakPoints, AToolOfAnotherProcessSetsABreakpointAndIsToldItsChange) {
  // The description has to exist before the peer connects: a tool whose window class is not
  // described is refused.
  Describe(1, "Peer tool", "PeerBreakClass");
  HWND window;
  zt::PipedProcess& peer = Peer("PeerBreakClass", &window);
  peer.ask("find");
  peer.say("sendfile " TOOLBRIDGE_TESTDATA "/connect.hex");
  // Takes the peer's next "recv " line and parses what follows those 5 characters. A shorter line
  // gives an empty text instead of a substr past the end.
  auto received = [&] {
    const std::string line = PeerLine(peer, "recv ");
    Bytes out;
    EXPECT_TRUE(toolpeer::ParsePacketText(line.size() > 5 ? line.substr(5) : "", 0, out)) << line;
    return out;
  };
  // The answer to the connect and the version request that follows it are read and dropped;
  // otherwise they would be taken for the breakpoint's answer.
  received();
  received();
  peer.say("sendfile " TOOLBRIDGE_TESTDATA "/function_break.hex");
  const Bytes answer = received();
  ASSERT_EQ(answer.size(), 24u);
  EXPECT_EQ(Word(answer, 8), 0x90u);
  EXPECT_EQ(Word(answer, 12), 0x21u);
  EXPECT_EQ(Word(answer, 16), 0u);
  FakeEventItem* e = Event("EXT_EVENT_BREAK_0_0");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Value("AddressS"), "main");
  EXPECT_EQ(static_cast<LONG>(Word(answer, 20)), e->number);
  e->enable = VARIANT_FALSE;
  Notify(toolbridge::NOTIFY_EVENT_CHANGED);
  // The peer gets the change as a packet of its own, without having sent another request.
  EXPECT_EQ(received(), Golden("event_changed.hex", frame_));
}

}  // namespace
}  // namespace tbtest
