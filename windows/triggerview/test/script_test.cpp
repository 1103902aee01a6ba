// The replay script of the event set and the event listing: the order of
// the passes, the variables' numbers, the quoting, connections and
// sequences, and that every script runs in the script engine.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "oleaut/ccomvariant.h"
#include "script.h"
#include "scriptsite.h"
#include "texts.h"
#include "triggerview_support.h"
#include "vbscript/vbscript.h"

namespace tvtest {
namespace {

using dbgfake::TableEvent;

// Fills a fake event table, generates the replay script or the plain listing from it and compares
// the text, mostly by searching for fragments. Address stores event points and Group puts
// connections or sequences in front of them; the table's order list decides what is written at the
// top level, while members and clear events are reached through their group. Variable numbers
// depend on that order, on the enabled state and on the resource counts, so adding an object to a
// test shifts the numbers it expects. One test feeds a generated script to the script engine.
class ScriptTest : public TriggerViewTest {
 protected:
  // The settings are read afresh for each script, so a test can change configInts between two
  // calls of Script and compare the results.
  triggerview::ScriptContext Context() {
    triggerview::ScriptContext c;
    c.events = events_.Get();
    c.eventIni = ini_;
    c.dataMaskType = events_->configInts["Event/DataMaskType"];
    c.repeat = events_->configInts["Event/Repeat"] == 1;
    return c;
  }
  std::string Script(bool filter = false) { return triggerview::GetEventsScript(Context(), filter); }
  // An event point at an address with a trigger; listed at the top when top.
  TableEvent& Address(DWORD h, const std::string& start, bool enabled = true, bool top = true, SHORT trigger = 1) {
    // The defaults matter to the expected texts: AddressCondition 1 is written as S==A, and Status
    // Fetch stays as it is unless the ini file translates it.
    TableEvent e = Point("(" + std::to_string(h) + ") " + start, enabled);
    e.trigger = trigger;
    e.texts["AddressS"] = start;
    e.texts["Status"] = "Fetch";
    e.numbers["AddressCondition"] = 1;
    e.numbers["Trigger"] = trigger;
    e.numbers["Repeat"] = 16;
    if (top)
      events_->Add(h, e);
    else
      events_->events[h] = e;
    // The reference is to the stored entry and not to the local copy, so a test can go on changing
    // the event. It must not be used after the table is cleared.
    return events_->events[h];
  }
  // The members are not created here; tests add them through Address with top false.
  void Group(DWORD h, LONG kind, std::vector<DWORD> members, SHORT trigger = 1) {
    TableEvent g{kind, "group " + std::to_string(h)};
    g.members = std::move(members);
    g.trigger = trigger;
    events_->Add(h, g);
    // A group is listed before the events.
    events_->order.pop_back();
    // With two groups the one added last comes first, which decides who gets the lower variable
    // numbers.
    events_->order.insert(events_->order.begin(), h);
  }
  void SetUp() override {
    TriggerViewTest::SetUp();
    events_->triggers = {{"Break", 1}, {"Trace", 2}};
  }
};

TEST_F(ScriptTest, AnEmptyTableGivesOnlyTheDeleteAllLine) { EXPECT_EQ("Events.DeleteAll\n", Script()); }

// The enabled event takes number 0, so the disabled one starts at 1, yet its block is written
// first. The Enable line appears just in the disabled block.
TEST_F(ScriptTest, OneEventWritesItsBlockAndDisabledObjectsComeFirstUnderDistinctNumbers) {
  Address(1, "main");
  Address(2, "sub", false);
  // No used events: the disabled pass starts after the enabled one's numbers.
  EXPECT_EQ(
      "Events.DeleteAll\n"
      "Dim Event1\nSet Event1 = Events.Add\nWith Event1\n.AddressS = \"sub\"\n.AddressCondition = \"S==A\"\n"
      ".Status = \"Fetch\"\n.Trigger = \"Break\"\n.PassCount = 0\n.TargetSet\n.Enable = FALSE\nEnd With\n\n"
      "Dim Event0\nSet Event0 = Events.Add\nWith Event0\n.AddressS = \"main\"\n.AddressCondition = \"S==A\"\n"
      ".Status = \"Fetch\"\n.Trigger = \"Break\"\n.PassCount = 0\n.TargetSet\nEnd With\n\n",
      Script());
}

// Enabled objects are numbered from 0 and disabled ones from the used
// events of the resource kinds -1, 0, 1 and 2 together, events and lists
// alike; an enabled pass reaching past that start moves the disabled one on.
TEST_F(ScriptTest, DisabledObjectsAreNumberedFromTheCountOfUsedEvents) {
  struct Case {
    std::map<LONG, SHORT> used;
    int enabled;  // enabled top-level events besides one enabled AND connection of two
    const char* disabledEvent;
    const char* disabledList;
  };
  // First case: 4+1+1+1 is 7, the 9 of kind 3 is not counted, and three enabled events stay below
  // 7. Third case: the count is 2, but two members and two single events use Event0 to Event3, so
  // the disabled events start at 4. The lists have a count of their own: one enabled list does not
  // reach 2, so the disabled list stays EventList2.
  const Case cases[] = {
      {{{-1, 4}, {0, 1}, {1, 1}, {2, 1}, {3, 9}}, 1, "Dim Event7\n", "Dim EventList7(1)\n"},
      {{{-1, 8}}, 0, "Dim Event8\n", "Dim EventList8(1)\n"},
      {{{-1, 2}}, 2, "Dim Event4\n", "Dim EventList2(1)\n"},
  };
  for (const Case& c : cases) {
    // Both containers are emptied, since a handle left in the order would refer to an event that
    // is gone.
    events_->events.clear();
    events_->order.clear();
    events_->resourceCounts = c.used;
    for (int i = 0; i < c.enabled; ++i) Address(static_cast<DWORD>(1 + i), "e" + std::to_string(i));
    for (DWORD h : {11, 12}) Address(h, "m" + std::to_string(h), true, false);
    Group(10, 4, {11, 12});
    for (DWORD h : {21, 22}) Address(h, "d" + std::to_string(h), false, false);
    Group(20, 5, {21, 22});
    events_->events[20].enabled = false;
    const std::string script = Script();
    SCOPED_TRACE(script);
    // The enabled connection's members are Event0 and Event1 in its list 0.
    EXPECT_NE(std::string::npos, script.find("Dim EventList0(1)\nSet EventList0(0) = Event0\n"));
    // The disabled connection's first member and its list.
    const std::size_t first = script.find("Dim Event");
    EXPECT_EQ(first, script.find(c.disabledEvent));
    EXPECT_NE(std::string::npos, script.find(c.disabledList));
    EXPECT_LT(script.find(c.disabledList), script.find("Dim EventList0("));
  }
}

TEST_F(ScriptTest, SourcePositionsMasksAndQuotesAreWrittenAsLiterals) {
  TableEvent& e = Address(1, "ignored");
  e.numbers["AddressType"] = 2;
  e.texts["SourceFile"] = "C:\\src\\main.c";
  e.numbers["LineS"] = 12;
  e.numbers["LineE"] = 14;
  e.numbers["AddressCondition"] = 5;
  e.texts["AddressMask"] = "0x0";
  e.texts["DataMask"] = "0xFF";
  e.texts["Name"] = "a\"b";
  e.texts["External"] = "x\"y";
  const std::string s = Script();
  EXPECT_NE(std::string::npos, s.find(".AddressS = \"\"\"main.c\"\":12\"\n"));
  EXPECT_NE(std::string::npos, s.find(".AddressE = \"\"\"main.c\"\":14\"\n"));
  EXPECT_NE(std::string::npos, s.find(".AddressCondition = \"S<=A<=E\"\n"));
  // A mask of 0x0 is left out entirely, while 0xFF below is written.
  EXPECT_EQ(std::string::npos, s.find(".AddressMask"));
  EXPECT_NE(std::string::npos, s.find(".DataMask = \"0xFF\"\n"));
  EXPECT_NE(std::string::npos, s.find(".Name = \"a\"\"b\"\n"));
  EXPECT_NE(std::string::npos, s.find(".External = \"x\"\"y\"\n"));
}

TEST_F(ScriptTest, TriggersWithoutNameStatusTranslationDataAndRepeatLines) {
  WriteIni("[Automation]\nfetch=Fetch\n");
  // Trigger 9 is not in the table's trigger list, which is what gives the name Ignore.
  TableEvent& e = Address(1, "main", true, true, 9);
  e.numbers["DataCondition"] = 5;
  e.texts["DataS"] = "1";
  e.texts["DataE"] = "2";
  e.numbers["DataType"] = 3;
  std::string s = Script();
  EXPECT_NE(std::string::npos, s.find(".Trigger = \"Ignore\"\n"));
  // The ini entry is applied from value to key: the event's Fetch is found on the right-hand side
  // and fetch is written.
  EXPECT_NE(std::string::npos, s.find(".Status = \"fetch\"\n"));
  EXPECT_NE(std::string::npos, s.find(".DataS = \"1\"\n.DataE = \"2\"\n.DataCondition = \"S<=D<=E\"\n"));
  EXPECT_EQ(std::string::npos, s.find(".DataType")) << "DataMaskType 0";
  EXPECT_EQ(std::string::npos, s.find(".Repeat")) << "no Repeat on this processor";
  events_->configInts["Event/DataMaskType"] = 1;
  events_->configInts["Event/Repeat"] = 1;
  s = Script();
  EXPECT_NE(std::string::npos, s.find(".DataType = 3\n"));
  // The Repeat line has a fixed place between PassCount and TargetSet, and the 16 set by Address
  // comes out as False.
  EXPECT_NE(std::string::npos, s.find(".PassCount = 0\n.Repeat = False\n.TargetSet\n"));
}

TEST_F(ScriptTest, ConnectionsListTheirMembersAndOneWhoseMembersCannotBeReadIsLeftOut) {
  Address(11, "a", true, false);
  Address(12, "b", true, false);
  Address(13, "c", true, false);
  Group(20, 4, {11, 12}, 2);
  // This group ends up first in the order but uses no numbers, so a and b are still Event0 and
  // Event1, and d is Event2.
  Group(21, 5, {13}, 1);  // one member: the server refuses the list
  Address(14, "d");
  events_->triggers.emplace_back("Tr\"ace", 5);
  // Replaces the trigger 2 given above, so that the name with a quote in it reaches the
  // ConnectEvent line and has to be doubled.
  events_->events[20].trigger = 5;
  const std::string s = Script();
  EXPECT_NE(std::string::npos, s.find("Dim EventList0(1)\nSet EventList0(0) = Event0\nSet EventList0(1) = Event1\n"
                                      "Events.ConnectEvent EventList0, \"Tr\"\"ace\", \"and\"\n"));
  EXPECT_NE(std::string::npos, s.find("Dim Event2\nSet Event2 = Events.Add\nWith Event2\n.AddressS = \"d\""))
      << "the event after the unreadable connection is still written";
  EXPECT_EQ(std::string::npos, s.find("\"c\""));
}

TEST_F(ScriptTest, AMemberWhoseSettingCannotBeReadIsLeftOutOfItsListAndAListOfOneIsNotConnected) {
  for (DWORD h : {11, 12, 13, 14, 15}) Address(h, "m" + std::to_string(h), true, false);
  // An unreadable member still uses up its number. The order is 14, 15, 11, 12, 13, so m14 is 0,
  // m15 would be 1, m11 is 2, m12 would be 3 and m13 is 4.
  events_->events[12].hasSetting = false;
  events_->events[15].hasSetting = false;
  Group(20, 4, {11, 12, 13});
  Group(21, 5, {14, 15});
  const std::string s = Script();
  // The OR group comes first: m14 is Event0, m15 has no variable.
  EXPECT_NE(std::string::npos, s.find("With Event0\n.AddressS = \"m14\""));
  EXPECT_NE(std::string::npos, s.find("Dim EventList0(1)\nSet EventList0(0) = Event2\nSet EventList0(1) = Event4\n"));
  // The list that is given up takes no list number, which is why the AND group gets EventList0.
  EXPECT_EQ(std::string::npos, s.find("EventList1")) << "one readable member: no connection";
  EXPECT_EQ(std::string::npos, s.find("= Event1\n"));
  EXPECT_EQ(std::string::npos, s.find("= Event3\n"));
}

// A VBScript string literal cannot run over a line end, so the text is split and joined with
// Chr(10).
TEST_F(ScriptTest, LineEndsInTextsAreJoinedInSoTheScriptKeepsItsLines) {
  Address(1, "a\nb");
  EXPECT_NE(std::string::npos, Script().find(".AddressS = \"a\" & Chr(10) & \"b\"\n"));
}

// The sequence takes a number from the same count as the events: its members are 0 and 1, the
// sequence itself is 2 and the clear event 33 is 3. With two clear events, 3 and 4, a second list
// is written and passed instead of the single variable.
TEST_F(ScriptTest, SequencesNameTheirClearEventOrTheListOfTwo) {
  for (DWORD h : {31, 32, 33, 34}) Address(h, "s" + std::to_string(h), true, false);
  Group(40, 6, {31, 32});
  // 33 and 34 are neither members nor in the top-level order; they get variables because
  // clearEvents names them.
  TableEvent& sequence = events_->events[40];
  sequence.hasSequenceInfo = true;
  sequence.clearEvents = {33};
  sequence.condition = "cond";
  std::string s = Script();
  EXPECT_NE(std::string::npos, s.find("Dim EventList0(1)\nSet EventList0(0) = Event0\nSet EventList0(1) = Event1\n"
                                      "Set Event2 = Events.AddSequence(EventList0, \"Break\", \"cond\")\n"));
  EXPECT_NE(std::string::npos, s.find("With Event3\n"));
  EXPECT_NE(std::string::npos, s.find("Events.SequenceClearEvent Event3, Event2\n\n"));
  sequence.clearEvents = {33, 34};
  s = Script();
  EXPECT_NE(std::string::npos, s.find("Dim EventList1(1)\nSet EventList1(0) = Event3\nSet EventList1(1) = Event4\n"
                                      "Events.SequenceClearEvent EventList1, Event2\n\n"));
}

TEST_F(ScriptTest, TheServicesFilteredScriptKeepsOnlyTriggersNamedForModeTwo) {
  ASSERT_EQ(S_OK, Connect());
  // Trigger 2 is called Trace in the fixture's table, so the event with trigger 2 stays in the
  // filtered script and the one with Break drops out.
  WriteIni("[Triggers]\n2=Trace\n");
  Address(1, "kept", true, true, 2);
  Address(2, "left", true, true, 1);
  BSTR all = nullptr, filtered = nullptr;
  ASSERT_EQ(S_OK, Service()->get_ScriptString(0, &all));
  ASSERT_EQ(S_OK, Service()->get_ScriptString(1, &filtered));
  const std::string a = triggerview::TakeText(all), f = triggerview::TakeText(filtered);
  EXPECT_NE(std::string::npos, a.find("\"left\""));
  EXPECT_NE(std::string::npos, f.find("\"kept\""));
  EXPECT_EQ(std::string::npos, f.find("\"left\""));
}

// Every script of these tables runs in the script engine against an
// Events object whose Add and AddSequence hand out accepting objects.
TEST_F(ScriptTest, TheScriptsOfTheTablesRunInTheScriptEngine) {
  // Quotes in the addresses and a mix of enabled (even) and disabled (odd) events take the run
  // through the quoting and both passes.
  for (DWORD h : {31, 32, 33, 34, 11, 12}) Address(h, "s\"" + std::to_string(h), h % 2 == 0, false);
  Group(40, 6, {31, 32});
  events_->events[40].hasSequenceInfo = true;
  events_->events[40].clearEvents = {33, 34};
  Group(20, 5, {11, 12});
  Address(1, "main");
  Address(2, "sub", false).numbers["AddressType"] = 2;
  const std::string script = Script();
  auto log = std::make_shared<vbstest::CallLog>();
  auto item = vbstest::MakeScriptedObject("Event", log);
  auto events = vbstest::MakeScriptedObject("Events", log);
  vbstest::Answer made;
  // The cast makes the variant hold an object, so the script can use the result of Add in Set and
  // With.
  made.result = CComVariant(static_cast<IDispatch*>(item.Get()));
  events->SetAnswer("Add", made);
  events->SetAnswer("AddSequence", made);
  unsigned line = 0;
  std::string error;
  // The text is widened character by character, which is right as long as the script is plain
  // ASCII.
  const HRESULT hr =
      vbs::RunText(std::u16string(script.begin(), script.end()), {u"Events"}, events.Get(), 100000, &line, &error);
  EXPECT_EQ(S_OK, hr) << "line " << line << ": " << error << "\n" << script;
  int adds = 0;
  for (const std::string& name : log->Names()) adds += name == "Events.Add";
  // Six events inside the two groups and two at the top level; the sequence comes from AddSequence
  // and is not counted.
  EXPECT_EQ(8, adds);
  // The answers hold the item too, so they have to go as well as the log's calls for the objects
  // to be released.
  events->ForgetAnswers();
  log->Clear();  // its calls hold the item, which holds the log
}

TEST_F(ScriptTest, TheListingMarksDisabledObjectsAndIsWrittenWholeOrNotAtAll) {
  Address(11, "a", false, false);
  Address(12, "b", true, false);
  Group(20, 4, {11, 12});
  events_->events[20].caption = "AND: ";
  Address(1, "main", false);
  events_->events[1].caption = "(1) main {Break}";
  Address(2, "sub", true, true, 2);
  const std::string listing = triggerview::GetEventListing(events_.Get());
  // The group's caption is repeated before each member, and the disabled mark follows the member's
  // own state, not the group's. A caption that already shows its trigger gets no second one.
  EXPECT_EQ("AND: (11) a [disable now]\nAND: (12) b\n(1) main {Break} [disable now]\n(2) sub{Trace}\n", listing);
  const std::string path = sandbox().native("listing.txt");
  std::filesystem::remove(path);
  ASSERT_TRUE(triggerview::SaveEventListing(events_.Get(), path));
  // Binary mode keeps the CR LF line ends visible; text mode would turn them into LF on Windows.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ("AND: (11) a [disable now]\r\nAND: (12) b\r\n(1) main {Break} [disable now]\r\n(2) sub{Trace}\r\n",
            text.str());
  // Clearing the order is enough to empty the listing, although the events themselves are still
  // stored. Saving an empty listing then succeeds without creating a file.
  events_->order.clear();
  const std::string untouched = sandbox().native("none.txt");
  std::filesystem::remove(untouched);
  EXPECT_TRUE(triggerview::SaveEventListing(events_.Get(), untouched));
  EXPECT_FALSE(std::filesystem::exists(untouched));
  // An event is needed again here, because an empty listing would report success without trying
  // the path.
  Address(3, "x");
  EXPECT_FALSE(triggerview::SaveEventListing(events_.Get(), sandbox().native("no/such/folder/x.txt")));
}

}  // namespace
}  // namespace tvtest
