// The event collection as scripts use it: events resolved from items,
// names and numbers, connections and sequences, the guards, the count, the
// trigger output, the files, and the replay script of a table run back
// into the same events.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "oleaut/ccomvariant.h"
#include "script.h"
#include "texts.h"
#include "triggerview_support.h"
#include "vbscript/vbscript.h"
#include "win/handles.h"

namespace tvtest {
namespace {

using dbgfake::TableEvent;

// Connects the add-in to the fake servers before each test. Scripts and direct calls then act on
// the add-in's collection, while events_ records what reaches the event server and cue_ collects
// the reported messages.
class CollectionTest : public TriggerViewTest {
 protected:
  void SetUp() override {
    TriggerViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    events_->triggers = {{"Break", 1}, {"Trace", 2}};
    events_->statusNames = {"Fetch"};
    events_->configInts["Event/AddressCompare"] = 10;
  }
  // Runs a script with the collection as "Events"; its error text, or "".
  std::string Run(const std::string& script) {
    unsigned line = 0;
    std::string error;
    // The script is widened character by character without any code page conversion, so test
    // scripts have to be plain ASCII.
    const HRESULT hr = vbs::RunText(std::u16string(script.begin(), script.end()), {u"Events"},
                                    static_cast<IDispatch*>(triggerview::Addin().collection), 100000, &line, &error);
    // The line prefix makes every failure non-empty, even one without an error text, so comparing
    // with "" reliably separates success from failure.
    return hr == S_OK ? std::string() : "line " + std::to_string(line) + ": " + error;
  }
  // The message codes in the order they were reported. Tests that look at back() need at least one
  // message to be there.
  std::vector<std::uint32_t> Codes() const {
    std::vector<std::uint32_t> codes;
    for (const auto& m : cue_->messages) codes.push_back(m.code);
    return codes;
  }
  // "Dim L(n)" and its elements (the engine has no Array function).
  static std::string List(const std::vector<std::string>& values) {
    // Values are inserted as script source, so names bring their own quotes: 1 and "nope" give Dim
    // L(1), L(0) = 1 and L(1) = "nope". An empty list is not allowed, because size() - 1 would
    // wrap around.
    std::string text = "Dim L(" + std::to_string(values.size() - 1) + ")\n";
    for (std::size_t i = 0; i < values.size(); ++i) text += "L(" + std::to_string(i) + ") = " + values[i] + "\n";
    return text;
  }
  // Handle 3 gets the text "(3) e". The default kind 2 is a single event; the tests pass 0 or 3
  // for breakpoints and 6 for a sequence.
  void Numbered(DWORD h, LONG kind = 2) { events_->Add(h, TableEvent{kind, "(" + std::to_string(h) + ") e"}); }
};

TEST_F(CollectionTest, AConnectionTakesTheResolvedEventsUpToTheFirstUnknownOne) {
  Numbered(1);
  Numbered(2);
  EXPECT_NE("", Run(List({"1", "\"nope\""}) + "Events.ConnectEvent L, \"Break\""));
  EXPECT_EQ((std::vector<std::uint32_t>{0x410AA003}), Codes());
  // The unknown name in second place must stop the connection before the server is called, not
  // shorten it to the events found so far.
  EXPECT_EQ(0, events_->Count("AddEventByType"));
  EXPECT_EQ("", Run(List({"1", "2"}) + "Events.ConnectEvent L, \"Break\""));
  EXPECT_EQ("", Run(List({"2", "1"}) + "Events.ConnectEvent L, \"Trace\", \"AnD\""));
  // The recorded call lists handles, type, trigger number and name; the name is empty here, hence
  // the trailing blank. Break is trigger 1 and Trace is 2, as set up above. The second call shows
  // that the handle order is kept and that "AnD" is matched without regard to case.
  EXPECT_TRUE(events_->Called("AddEventByType 1,2 1 1 ")) << "no condition: OR";
  EXPECT_TRUE(events_->Called("AddEventByType 2,1 0 2 "));
  EXPECT_NE("", Run(List({"1", "2"}) + "Events.ConnectEvent L, \"Nothing\""));
  EXPECT_EQ(0x410AA004u, Codes().back());
}

TEST_F(CollectionTest, ConnectMaxLimitsTheListAndReportsTheLimit) {
  for (DWORD h = 1; h <= 5; ++h) Numbered(h);
  events_->configInts["Event/ConnectMax"] = 4;
  EXPECT_NE("", Run(List({"1", "2", "3", "4", "5"}) + "Events.ConnectEvent L, \"Break\""));
  // Asserted rather than expected, since the next lines read messages[0].
  ASSERT_EQ(1u, cue_->messages.size());
  EXPECT_EQ(0x410AA008u, cue_->messages[0].code);
  EXPECT_EQ("A connection holds at most 4 events.", cue_->messages[0].text);
  EXPECT_EQ(0, events_->Count("AddEventByType"));
  // Four events are accepted, so the limit is inclusive.
  EXPECT_EQ("", Run(List({"1", "2", "3", "4"}) + "Events.ConnectEvent L, \"Break\""));
}

TEST_F(CollectionTest, SequenceClearTakesSingleEventsAndItemsAndNames) {
  Numbered(3);
  Numbered(7, 6);
  events_->events[7].texts["Name"] = "seq";
  // The first argument is an item object and the second a name, found through the Name text set on
  // handle 7; both must arrive at the server as handles.
  EXPECT_EQ("", Run("Set e3 = Events.Item(3)\nEvents.SequenceClearEvent e3, \"seq\""));
  EXPECT_TRUE(events_->Called("SetEventConditions 3 7"));
  EXPECT_NE("", Run("Events.SequenceClearEvent 99, 7"));
  EXPECT_EQ(0x410AA006u, Codes().back());
}

TEST_F(CollectionTest, ASequenceItemIsMadeOnlyForTheHandleAnnouncedWhileItIsCreated) {
  Numbered(1);
  Numbered(2);
  // An older event's handle is not taken for the new sequence.
  VARIANT older;
  VariantInit(&older);
  older.vt = VT_UI4;
  older.ulVal = 1;
  Notify(0x2030, VARIANT{}, older);
  // The server call is made, yet nothing is announced while it runs, so no item can be formed and
  // the script fails. The earlier announcement of handle 1 must not fill the gap.
  EXPECT_NE("", Run(List({"1", "2"}) + "Set s = Events.AddSequence(L, \"Break\", \"seq\")"));
  EXPECT_TRUE(events_->Called("AddEventByType 1,2 2 1 seq"));
  EXPECT_EQ(0x4100A001u, Codes().back());
  events_->onCall = [&](const std::string& call) {
    // The hook sees other recorded calls too, so it announces the new handle 50 only from within
    // AddEventByType. Setting Name afterwards proves that the script received a usable item.
    if (call.rfind("AddEventByType", 0) != 0) return;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = 50;
    Notify(0x2030, VARIANT{}, v);
  };
  EXPECT_EQ("", Run(List({"1", "2"}) + "Set s = Events.AddSequence(L, \"Break\")\ns.Name = \"x\""));
}

TEST_F(CollectionTest, TheWholeListMembersSkipBreakpointsAndHonourTheSuspendFlagAndTheRunState) {
  Numbered(1, 0);
  Numbered(2, 3);
  EXPECT_EQ("", Run("Events.EnableAll\nEvents.DisableAll\nEvents.DeleteAll"));
  EXPECT_EQ(0, events_->Count("EnableEvents"));
  EXPECT_EQ(0, events_->Count("DeleteEvents"));
  Numbered(3);
  events_->running = true;
  triggerview::Addin().suspended = 1;
  // With the suspend flag set, EnableAll succeeds without a server call even though the processor
  // is running. DisableAll ignores the flag and fails on the run state instead.
  EXPECT_EQ("", Run("Events.EnableAll"));
  EXPECT_EQ(0, events_->Count("EnableEvents"));
  EXPECT_NE("", Run("Events.DisableAll")) << "the suspend flag leaves DisableAll alone";
  EXPECT_EQ(0x410AA009u, Codes().back());
  triggerview::Addin().suspended = 0;
  events_->running = false;
  EXPECT_EQ("", Run("Events.EnableAll\nEvents.DeleteAll"));
  // Only handle 3 is passed on; the breakpoints 1 and 2 are still in the table but left out.
  EXPECT_TRUE(events_->Called("EnableEvents 3 1"));
  EXPECT_TRUE(events_->Called("DeleteEvents 3"));
}

TEST_F(CollectionTest, TheCountCountsMembersOfConnectionsAndIgnoresBreakpoints) {
  // Stored directly in events rather than through Add, so the members are reachable only through
  // their group. The expected 4 is three members plus event 2; neither the group itself nor the
  // breakpoint counts.
  for (DWORD h : {11, 12, 13}) events_->events[h] = TableEvent{2, "m"};
  TableEvent group{4, "AND"};
  group.members = {11, 12, 13};
  events_->Add(20, group);
  Numbered(1, 0);
  Numbered(2);
  LONG count = 0;
  EXPECT_EQ(S_OK, triggerview::Addin().collection->get_Count(&count));
  EXPECT_EQ(4, count);
}

TEST_F(CollectionTest, TheTriggerOutputKeepsItsOffBitAndTakesOnlyTheListedTimes) {
  events_->triggerOutTime = static_cast<LONG>(0x80000010);
  triggerview::IEvents* events = triggerview::Addin().collection;
  EXPECT_EQ(S_OK, events->put_TriggerOutSeconds(0.1234));
  // 0.1234 s becomes 123 ms, which is 0x7B, and the top bit is carried over from the old value.
  EXPECT_EQ(static_cast<LONG>(0x8000007B), events_->triggerOutTime);
  EXPECT_EQ(S_OK, events->put_TriggerOutSeconds(1.001));
  EXPECT_EQ(static_cast<LONG>(0x800003E9), events_->triggerOutTime) << "1001 ms, not 1000";
  EXPECT_EQ(E_FAIL, events->put_TriggerOutTime(100));
  EXPECT_EQ(0x4100A001u, Codes().back());
  EXPECT_EQ(S_OK, events->put_TriggerOutTime(4096));
  // Unlike the setter in seconds, this one replaces the whole value, so the top bit is gone.
  // Disabling the output below sets it again: 0x1000 becomes 0x80001000.
  EXPECT_EQ(4096, events_->triggerOutTime);
  EXPECT_EQ(S_OK, events->put_TriggerOutEnable(VARIANT_FALSE));
  EXPECT_EQ(static_cast<LONG>(0x80001000), events_->triggerOutTime);
  EXPECT_EQ(S_OK, events->put_TriggerOutLevel(1));
  EXPECT_EQ(1, events_->triggerOutLevel);
  EXPECT_EQ(E_FAIL, events->put_TriggerOutLevel(2));
  // One for each successful setter: two in seconds, one time, one enable and one level. The two
  // refused values must not mark the profile as modified.
  EXPECT_EQ(5, events_->profileModified);
}

TEST_F(CollectionTest, TheListingGoesToAFileOfTheScriptFolderWithItsExtension) {
  cue_->scriptFolder = sandbox().native("") + "/";
  cue_->completeExtensions = true;
  Numbered(1);
  EXPECT_EQ("", Run("Events.SaveData \"list\""));
  // Opened in binary mode, because text mode could turn CR LF into a bare line feed and hide the
  // line ends being tested.
  std::ifstream in(sandbox().native("list.txt"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ("(1) e\r\n", text.str());
  EXPECT_NE("", Run("Events.SaveData \"x.dat\""));
  EXPECT_EQ(0x4100A001u, Codes().back());
}

// A table's canonical description: one line per object, sorted.
std::vector<std::string> Describe(dbgfake::FakeEventTable& table) {
  // Handles are left out, since the rebuilt table assigns its own. Only the texts and numbers
  // named below are compared, so a difference in another property, such as Status, goes unnoticed
  // here.
  std::vector<std::string> lines;
  auto event = [&](DWORD h) {
    const TableEvent& e = table.events[h];
    std::string line = std::to_string(e.kind) + " " + (e.enabled ? "on" : "off");
    for (const char* key : {"AddressS", "AddressE"})
      if (e.texts.count(key) && !e.texts.at(key).empty()) line += " " + e.texts.at(key);
    for (const char* key : {"AddressCondition", "Trigger"})
      if (e.numbers.count(key)) line += " " + std::to_string(e.numbers.at(key));
    return line;
  };
  for (DWORD h : table.order) {
    if (!table.events.count(h)) continue;
    const TableEvent& e = table.events[h];
    if (e.kind == 2 || e.kind == 9) {
      lines.push_back(event(h));
      continue;
    }
    std::string line = "group " + std::to_string(e.kind) + " " + std::to_string(e.trigger) + " [" + e.condition + "]:";
    for (DWORD m : e.members) line += " (" + event(m) + ")";
    for (DWORD c : e.clearEvents) line += " clear (" + event(c) + ")";
    lines.push_back(line);
  }
  // The two tables list their objects in different orders. Sorting removes that difference, while
  // the order of members within a group's line still counts.
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(CollectionTest, AnExportedScriptRunBackRebuildsTheSameEvents) {
  // The table the event window exports.
  auto source = zc::MakeObject<dbgfake::FakeEventTable>();
  source->triggers = events_->triggers;
  auto point = [&](DWORD h, const std::string& start, bool enabled, bool top) {
    TableEvent e = Point("(" + std::to_string(h) + ") " + start, enabled);
    e.trigger = 1;
    e.texts["AddressS"] = start;
    e.texts["Status"] = "Fetch";
    e.numbers["AddressCondition"] = 1;
    e.numbers["Trigger"] = 1;
    // Members live only in events; top-level objects go through Add, which also puts them into the
    // listing order.
    if (top)
      source->Add(h, e);
    else
      source->events[h] = e;
    cue_->expressions.emplace_back(start, static_cast<std::int32_t>(h));
  };
  TableEvent andGroup{4, "AND"};
  andGroup.members = {11, 12};
  andGroup.trigger = 1;
  source->Add(20, andGroup);
  TableEvent sequence{6, "SEQ"};
  sequence.members = {31, 32};
  sequence.trigger = 1;
  sequence.hasSequenceInfo = true;
  sequence.clearEvents = {33};
  sequence.condition = "cond";
  source->Add(40, sequence);
  // The server lists the connections first, then the events of none.
  for (DWORD h : {11, 12, 31, 32}) point(h, "m" + std::to_string(h), true, false);
  // Handle 33 is both the sequence's clear event and a top-level object listed after it. The
  // script must create it once; a second copy would appear as an extra line in the comparison.
  point(33, "clear", true, true);
  point(1, "off", false, true);
  triggerview::ScriptContext context;
  context.events = source.Get();
  const std::string script = triggerview::GetEventsScript(context, false);

  // The connected server takes the events as a module would, announcing each.
  DWORD next = 100;
  auto announce = [&](DWORD h) {
    VARIANT v1, v2;
    VariantInit(&v1);
    VariantInit(&v2);
    v2.vt = VT_UI4;
    v2.ulVal = h;
    command_->OnNotify(0x2030, v1, v2);
  };
  events_->onAddEventInfo = [&](ULONG token) {
    auto* unknown = static_cast<IUnknown*>(zw::PointerFromToken(token));
    zc::ComPtr<pilothub::IEventInfo> info;
    unknown->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
    // The cast reaches the fake's stored properties, so the table receives exactly what the script
    // set. It relies on the setting being a FakeEventInfo.
    auto* fake = dynamic_cast<dbgfake::FakeEventInfo*>(info.Get());
    TableEvent e{2, "(" + std::to_string(next) + ") new"};
    e.hasSetting = true;
    e.texts = fake->texts;
    e.numbers = fake->numbers;
    e.trigger = static_cast<SHORT>(fake->numbers["Trigger"]);
    // The event is in the table before it is announced, so a handler that looks the handle up
    // finds it.
    events_->Add(next, e);
    announce(next++);
  };
  // Plays the server by parsing the recorded call: "AddEventByType 100,101 2 1 cond" yields
  // handles 100 and 101, type 2, trigger 1 and the name cond. Extraction stops at blanks, so the
  // sequence's condition has to be a single word.
  events_->onCall = [&](const std::string& call) {
    std::istringstream in(call);
    std::string what, list;
    in >> what >> list;
    std::vector<DWORD> handles;
    std::istringstream items(list);
    // This runs before the call's name is checked, so each call that reaches the hook needs a
    // first argument made of numbers, or none; stoul throws on anything else.
    for (std::string h; std::getline(items, h, ',');) handles.push_back(static_cast<DWORD>(std::stoul(h)));
    if (what == "AddEventByType") {
      int type = 0, trigger = 0;
      std::string name;
      in >> type >> trigger >> name;
      // Reverses the script's mapping: type 0 is the "and" connection of kind 4, type 1 the "or"
      // connection of kind 5, and type 2 a sequence of kind 6.
      TableEvent g{type == 0 ? 4 : type == 1 ? 5 : 6, "group"};
      g.members = handles;
      g.trigger = static_cast<SHORT>(trigger);
      g.hasSequenceInfo = type == 2;
      g.condition = name;
      // Grouped events leave the top level, as in the source table. Each member must still be in
      // the order list, since erasing end() is undefined.
      for (DWORD m : handles) events_->order.erase(std::find(events_->order.begin(), events_->order.end(), m));
      events_->Add(next, g);
      announce(next++);
    } else if (what == "SetEventConditions") {
      std::string sequences;
      in >> sequences;
      events_->events[static_cast<DWORD>(std::stoul(sequences))].clearEvents = handles;
    }
  };
  ASSERT_EQ("", Run(script)) << script;
  // The streamed front() is evaluated only when the expectation fails, that is, when there is a
  // message to read.
  EXPECT_TRUE(cue_->messages.empty()) << cue_->messages.front().code;
  // The sequence's clear event is listed at the top in both.
  EXPECT_EQ(Describe(*source), Describe(*events_)) << script;
}

}  // namespace
}  // namespace tvtest
