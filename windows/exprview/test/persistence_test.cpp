// The watch items and window properties in the debugger profile, over a
// profile double: the records written (depth first, members only with
// information of their own), their reading back into fresh pages, stale
// sections removed, the refresh cycle's text and the window-state switch;
// the text rules of the other watch windows (identifiers of the
// automatic-variable window, the evaluation history, the cycle edit) and
// the export lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "testkit/sandbox.h"
#include "win/textfile.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakevariable.h"
#include "model/composite.h"
#include "model/texts.h"
#include "model/variable.h"
#include "watch/pagemanager.h"
#include "watch/persistence.h"
#include "watch/rammonitor.h"
#include "watch/recorder.h"
#include "watch/watchmanager.h"
#include "window/autovar.h"
#include "window/evaldlg.h"
#include "window/propsheet.h"

namespace evpersist {
namespace {

using exprview::ItemPosition;
using exprview::PageManager;
using exprview::VariableDecorator;
using exprview::WatchManager;
using exprview::WatchPersistence;

class SilentWindow : public exprview::PageWindow {
 public:
  void InsertEntry(VariableDecorator*, VariableDecorator*, VariableDecorator*, bool) override {}
  void RemoveEntry(VariableDecorator*) override {}
  void RedrawItems() override {}
  void ExpandStateChanged(VariableDecorator*) override {}
  void ClearEntries() override {}
  VariableDecorator* GetTopEntry() override { return top; }
  void SetTopEntry(VariableDecorator* item) override { top = item; }
  bool BeginBulk(std::uint32_t) override { return true; }
  bool StepBulk(std::uint32_t) override { return true; }
  void EndBulk() override {}
  VariableDecorator* top = nullptr;
};

class WatchProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exprview::Addin() = exprview::AddinState();
    exprview::Addin().manager = target_.Get();
    exprview::RamMonitor::Get().SetLinks({ramtrace_.Get(), target_.Get(), nullptr});
    MakePages();
  }
  void TearDown() override {
    WatchManager::Free();
    exprview::RamMonitor::Free();
    exprview::FreeWatchModel();
    exprview::Addin() = exprview::AddinState();
  }
  // The pages of a newly started watch window.
  void MakePages() {
    WatchManager::Free();
    for (SilentWindow& window : windows_) {
      window.top = nullptr;
      WatchManager::Get().CreateList(WatchManager::kWatchPage, &window);
    }
    WatchManager::Get().SetWindowMaker([] { return true; });
  }
  static PageManager* Page(int index) { return WatchManager::Get().GetPageList(index); }
  static std::vector<std::string> Names(PageManager* page) {
    std::vector<std::string> names;
    for (VariableDecorator* item : page->Items()) {
      std::string text;
      item->GetEnteredText(text);
      names.push_back(text);
    }
    return names;
  }
  LONG Int(const std::string& key) {
    auto it = target_->profileInts.find(key);
    return it == target_->profileInts.end() ? -99 : it->second;
  }
  std::string Str(const std::string& key) {
    auto it = target_->profileStrings.find(key);
    return it == target_->profileStrings.end() ? "-" : it->second;
  }
  void Structure(const std::string& name, std::vector<std::string> members) {
    auto type = dbgfake::NewType(11, "struct S");
    type->members = std::move(members);
    vars_.scripts[name].kind = 11;
    vars_.scripts[name].type = type;
  }

  dbgfake::FakeVariableClass vars_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  SilentWindow windows_[10];
};

TEST_F(WatchProfileTest, ItemsOfTwoPagesAreWrittenWithTheirGroupAndComeBackOnTheirPages) {
  Page(0)->AddItem("a", 0, ItemPosition::Tail());
  Page(0)->AddItem("b", 16, ItemPosition::Tail());
  Page(2)->AddItem("c", 0, ItemPosition::Tail());
  WatchPersistence().SaveItems();
  EXPECT_EQ(3, Int("Watch/MaxNum"));
  EXPECT_EQ("a", Str("WatchItem0/expression"));
  EXPECT_EQ("b", Str("WatchItem1/expression"));
  EXPECT_EQ(16, Int("WatchItem1/radix"));
  EXPECT_EQ(2, Int("WatchItem2/group"));
  EXPECT_EQ(1, target_->profileModified);

  // A fresh window reads them back onto their pages.
  MakePages();
  WatchPersistence().LoadItems();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Names(Page(0)));
  EXPECT_EQ(std::vector<std::string>{}, Names(Page(1)));
  EXPECT_EQ(std::vector<std::string>{"c"}, Names(Page(2)));
  EXPECT_EQ(16, Page(0)->Items()[1]->GetRadix());

  // Writing the same again changes nothing.
  target_->profileModified = 0;
  const int writes = target_->profileWrites;
  WatchPersistence().SaveItems();
  EXPECT_EQ(writes, target_->profileWrites);
  EXPECT_EQ(0, target_->profileModified);
}

TEST_F(WatchProfileTest, AFullyShownStructureIsOneRecordAndAMemberOfItsOwnRadixIsWritten) {
  Structure("s", {"x", "y"});
  VariableDecorator* s = Page(0)->AddItem("s", 0, ItemPosition::Tail());
  ASSERT_TRUE(Page(0)->ExpandAll(s));
  Page(0)->SetExpandState(1, s);
  WatchPersistence().SaveItems();
  EXPECT_EQ(1, Int("Watch/MaxNum"));
  EXPECT_NE(1, Int("WatchItem0/members_view"));
  MakePages();
  WatchPersistence().LoadItems();
  ASSERT_EQ(1u, Page(0)->Items().size());
  exprview::CompositeVariable* loaded = Page(0)->Items()[0]->AsComposite();
  ASSERT_NE(nullptr, loaded);
  EXPECT_NE(nullptr, loaded->Member(0)->item);
  EXPECT_NE(nullptr, loaded->Member(1)->item);
  EXPECT_EQ(1, Page(0)->Items()[0]->GetExpandState());

  // A member of radix 16 under a natural parent carries information.
  loaded->Member(1)->item->SetRadix(16);
  WatchPersistence().SaveItems();
  EXPECT_EQ(2, Int("Watch/MaxNum"));
  EXPECT_EQ("y", Str("WatchItem1/expression"));
  EXPECT_EQ(1, Int("WatchItem1/level"));
  EXPECT_EQ(16, Int("WatchItem1/radix"));
  MakePages();
  WatchPersistence().LoadItems();
  ASSERT_EQ(1u, Page(0)->Items().size());
  exprview::CompositeVariable* again = Page(0)->Items()[0]->AsComposite();
  ASSERT_NE(nullptr, again->Member(1)->item);
  EXPECT_EQ(16, again->Member(1)->item->GetRadix());
  EXPECT_EQ(0, again->Member(0)->item->GetRadix());
}

TEST_F(WatchProfileTest, FewerItemsRemoveTheStaleSectionsAndBadRecordsAreSkipped) {
  for (const char* name : {"a", "b", "c", "d", "e"}) Page(0)->AddItem(name, 0, ItemPosition::Tail());
  WatchPersistence().SaveItems();
  ASSERT_EQ("e", Str("WatchItem4/expression"));
  Page(0)->RemoveItem(Page(0)->Items()[4]);
  Page(0)->RemoveItem(Page(0)->Items()[3]);
  WatchPersistence().SaveItems();
  EXPECT_EQ(3, Int("Watch/MaxNum"));
  EXPECT_EQ("-", Str("WatchItem3/expression"));
  EXPECT_EQ("-", Str("WatchItem4/expression"));
  EXPECT_EQ("c", Str("WatchItem2/expression"));

  // An empty expression and a page above 9 are skipped, the rest read.
  target_->profileInts["Watch/MaxNum"] = 4;
  target_->profileStrings["WatchItem0/expression"] = "";
  target_->profileStrings["WatchItem1/expression"] = "far";
  target_->profileInts["WatchItem1/group"] = 12;
  target_->profileStrings["WatchItem3/expression"] = "z";
  target_->profileInts["WatchItem3/group"] = 4;
  MakePages();
  WatchPersistence().LoadItems();
  // "c" has no group of its own: the page of the item before (none: 0).
  EXPECT_EQ(std::vector<std::string>{"c"}, Names(Page(0)));
  EXPECT_EQ(std::vector<std::string>{}, Names(Page(9)));
  EXPECT_EQ(std::vector<std::string>{"z"}, Names(Page(4)));
}

TEST_F(WatchProfileTest, TheRefreshCycleTextRoundTripsAndTheWindowStateSwitchKeepsOnlyItems) {
  struct Case {
    std::string text;
    LONG cycle;
  };
  for (const Case& c : {Case{"2.5", 25}, Case{"2.3", 23}, Case{"0.1", 1}, Case{"30.0", 300}, Case{"", 50}})
    EXPECT_EQ(c.cycle, exprview::CycleFromText(c.text, 50)) << c.text;
  for (LONG cycle : {23L, 25L, 10L, 3000L}) EXPECT_EQ(cycle, exprview::CycleFromText(exprview::CycleText(cycle), 0));

  target_->profileStrings["Watch/RefreshCycle"] = "2.5";
  exprview::WindowProperties properties;
  EXPECT_FALSE(WatchPersistence().LoadWindowProperties(properties));
  EXPECT_EQ(25, properties.cycle);

  // No window state kept: no "DebuggerFrames" texts, the items still.
  target_->configInts["Window/SaveWindowState"] = 0;
  Page(0)->AddItem("a", 0, ItemPosition::Tail());
  WatchPersistence().SaveWindowProperties(properties);
  WatchPersistence().SaveItems();
  for (const auto& [key, text] : target_->profileStrings) EXPECT_NE(0u, key.rfind("DebuggerFrames/", 0)) << key;
  EXPECT_EQ("a", Str("WatchItem0/expression"));

  // Kept: twenty page texts, read back whole.
  target_->configInts["Window/SaveWindowState"] = 1;
  properties.pages[3].showType = 1;
  properties.pages[3].nameWidth = 77;
  WatchPersistence().SaveWindowProperties(properties);
  EXPECT_EQ("1,0,0", Str("DebuggerFrames/WatchWindowProperty3"));
  EXPECT_EQ("name:77,value:200", Str("DebuggerFrames/WatchColumnWidthPage3"));
  exprview::WindowProperties read;
  EXPECT_TRUE(WatchPersistence().LoadWindowProperties(read));
  EXPECT_EQ(77, read.pages[3].nameWidth);
  EXPECT_EQ(1, read.pages[3].showType);
}

TEST(WatchTextRules, IdentifiersAreAsciiRunsNotStartingWithADigitKeptAtTheirLastOccurrence) {
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{"a1 = b_2 + 3x;", {"a1", "b_2"}}, Case{"x = y; y = x;", {"y", "x"}},
                        Case{"_p->q[12]", {"_p", "q"}}, Case{"", {}}, Case{"\xE3\x81\x82z w", {"z", "w"}}})
    EXPECT_EQ(c.names, exprview::ScanIdentifiers(c.text, [](unsigned char b) { return b >= 0xE0; })) << c.text;
  // A lead byte skips its trail byte: "\x81" + "z" is one character.
  EXPECT_EQ(std::vector<std::string>{"b"},
            exprview::ScanIdentifiers("\x81z b", [](unsigned char b) { return b == 0x81; }));
}

TEST(WatchTextRules, TheEvaluationHistoryKeepsFiveNewestFirstWithoutRepeats) {
  std::vector<std::string> history;
  for (const char* text : {"a", "b", "c", "d", "e", "f"}) exprview::PushHistory(history, text);
  EXPECT_EQ((std::vector<std::string>{"f", "e", "d", "c", "b"}), history);
  exprview::PushHistory(history, "c");
  EXPECT_EQ((std::vector<std::string>{"c", "f", "e", "d", "b"}), history);
  EXPECT_EQ("", exprview::Trimmed("   "));
  EXPECT_EQ("x + 1", exprview::Trimmed("  x + 1 "));
}

TEST(WatchTextRules, TheCycleEditRoundsToItsUnitAndStaysWithinTheLimits) {
  struct Case {
    std::string typed;
    LONG unit;
    LONG stored;
    std::string shown;
  };
  for (const Case& c : {Case{"1.23", 50, 125, "1.25"}, Case{"0.01", 50, 10, "0.10"}, Case{"2.57", 100, 257, "2.5"},
                        Case{"31", 100, 3000, "30.0"}, Case{"abc", 100, 10, "0.1"}}) {
    const LONG value = exprview::ReadCycleText(c.typed, c.unit, 10, 3000);
    EXPECT_EQ(c.stored, value) << c.typed;
    EXPECT_EQ(c.shown, exprview::CycleEditText(value, c.unit)) << c.typed;
  }
  EXPECT_TRUE(exprview::CCycleEdit::Accepts('7'));
  EXPECT_TRUE(exprview::CCycleEdit::Accepts('.'));
  EXPECT_TRUE(exprview::CCycleEdit::Accepts(8));
  EXPECT_FALSE(exprview::CCycleEdit::Accepts('e'));
  EXPECT_FALSE(exprview::CCycleEdit::Accepts(0xB7));
  EXPECT_EQ(0, exprview::IndexOfRadix(7));
  EXPECT_EQ(4, exprview::IndexOfRadix(16));
  EXPECT_EQ(8, exprview::RadixOfIndex(2));
}

TEST(WatchTextRules, ScriptNamesDoubleTheirQuotes) {
  EXPECT_EQ("a\"\"b", exprview::ScriptQuoted("a\"b"));
  EXPECT_EQ("x", exprview::ScriptQuoted("x"));
}

TEST(WatchTextRules, RecordedTimesAndValuesFollowTheUnitAndTheSeparator) {
  EXPECT_EQ("1.2s", exprview::ValueRecorder::TimeText(1234, 100));
  EXPECT_EQ("1.23s", exprview::ValueRecorder::TimeText(1234, 50));
  EXPECT_EQ("0x41", exprview::ValueRecorder::CleanValue("0x41 'A'", ','));
  EXPECT_EQ("1_2", exprview::ValueRecorder::CleanValue("1 2", ' '));
  EXPECT_EQ(',', exprview::ValueRecorder::SeparatorOf("log.CSV"));
  EXPECT_EQ(' ', exprview::ValueRecorder::SeparatorOf("log.dat"));
  EXPECT_EQ('\t', exprview::ValueRecorder::SeparatorOf("log.txt"));
  const std::string fields = "Text\ntxt\nCSV\ncsv\nData\ndat";
  EXPECT_EQ((std::vector<std::string>{"txt", "csv", "dat"}), exprview::RecordingExtensions(fields));
  EXPECT_EQ("Text|*.txt|CSV|*.csv|Data|*.dat||", exprview::RecordingFilter(fields));
}

TEST_F(WatchProfileTest, ARecordingPadsLateRowsAndEndsAtTheSampleLimit) {
  PageManager* page = Page(0);
  page->AddItem("a", 0, ItemPosition::Tail());
  exprview::ValueRecorder& recorder = page->Recorder();
  recorder.SetRecording(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(recorder.SampleNumbered());
  page->AddItem("late", 0, ItemPosition::Tail());
  EXPECT_TRUE(recorder.SampleNumbered());
  const exprview::ValueLog& log = recorder.Numbered();
  ASSERT_EQ(2u, log.rows.size());
  EXPECT_EQ(4u, log.rows[0].values.size());
  ASSERT_EQ(4u, log.rows[1].values.size());
  EXPECT_EQ("---", log.rows[1].values[0]);
  EXPECT_EQ("---", log.rows[1].values[2]);
  EXPECT_EQ(7 + 0 + 4 + 2, recorder.RecordingLineCount());
  // The 255th sample ends the recording.
  bool more = true;
  for (int i = 4; i < 255; ++i) more = recorder.SampleNumbered();
  EXPECT_FALSE(more);
}

TEST_F(WatchProfileTest, AnItemWhoseAddressChangesStartsASecondRecordingRow) {
  PageManager* page = Page(0);
  vars_.scripts["a"].texts[0] = "5";
  VariableDecorator* a = page->AddItem("a", 0, ItemPosition::Tail());
  ASSERT_NE(nullptr, a);
  exprview::ValueRecorder& recorder = page->Recorder();
  recorder.SetRecording(true);
  recorder.SampleNumbered();
  recorder.SampleNumbered();
  vars_.scripts["a"].address = 0x2000;
  vars_.scripts["a"].texts[0] = "6";
  recorder.SampleNumbered();
  const exprview::ValueLog& log = recorder.Numbered();
  ASSERT_EQ(2u, log.rows.size());
  EXPECT_EQ("a(00001000)", log.rows[0].name);
  EXPECT_EQ((std::vector<std::string>{"5", "5"}), log.rows[0].values);
  EXPECT_EQ("a(00002000)", log.rows[1].name);
  EXPECT_EQ((std::vector<std::string>{"---", "---", "6"}), log.rows[1].values);
  // Back at the first address: the first row again, padded.
  vars_.scripts["a"].address = 0x1000;
  recorder.SampleNumbered();
  ASSERT_EQ(2u, log.rows.size());
  EXPECT_EQ((std::vector<std::string>{"5", "5", "---", "6"}), log.rows[0].values);
}

}  // namespace
}  // namespace evpersist

namespace evpersist {
namespace {

TEST_F(WatchProfileTest, TheGeneralPageSetsTheMonitorOrOnlyTheAutomaticVariableRadix) {
  WatchManager& watches = WatchManager::Get();
  watches.SetDefaultRadix(0);
  exprview::RamMonitor::Get().SetCycle(50);
  {
    exprview::CWatchProperty page(false);
    page.radixIndex = 4;
    page.cycle = 300;
    page.OnOK();
  }
  EXPECT_EQ(16, watches.GetAutoVariableRadix());
  EXPECT_EQ(0, watches.GetDefaultRadix());
  EXPECT_EQ(50, exprview::RamMonitor::Get().GetCycle());
  {
    exprview::CWatchProperty page(true);
    EXPECT_EQ(50, page.cycle);
    page.radixIndex = 3;
    page.cycle = 120;
    page.keepChange = 1;
    page.OnOK();
  }
  EXPECT_EQ(10, watches.GetDefaultRadix());
  EXPECT_EQ(120, exprview::RamMonitor::Get().GetCycle());
  EXPECT_TRUE(watches.GetKeepChange());
}

TEST_F(WatchProfileTest, TheRecordingFileUsesItsSeparatorAndAFullFileTakesNothing) {
  zt::Sandbox box;
  PageManager* page = Page(0);
  vars_.scripts["a b"].texts[0] = "1 'x'";
  page->AddItem("a b", 0, ItemPosition::Tail());
  exprview::ValueRecorder& recorder = page->Recorder();
  recorder.SetRecording(true);
  recorder.SampleNumbered();
  recorder.SampleNumbered();
  recorder.SetRecording(false);
  recorder.SetFile(box.native("log.CSV"), false);
  ASSERT_TRUE(recorder.Export());
  const std::vector<std::string> csv = zw::SplitLines(box.readFile("log.CSV"));
  ASSERT_GE(csv.size(), 3u);
  EXPECT_EQ(",1,2", csv[csv.size() - 2]);
  EXPECT_EQ("a b(00001000),1,1", csv.back());
  recorder.SetFile(box.native("log.dat"), false);
  ASSERT_TRUE(recorder.Export());
  const std::vector<std::string> dat = zw::SplitLines(box.readFile("log.dat"));
  EXPECT_EQ("a_b(00001000) 1 1", dat.back());

  // 65530 lines and this recording's 13 reach the limit: nothing is added.
  std::string full;
  for (int i = 0; i < 65530; ++i) full += "x\r\n";
  box.writeFile("full.txt", full);
  recorder.SetFile(box.native("full.txt"), true);
  exprview::WatchErrorState::Instance().Reset();
  EXPECT_FALSE(recorder.Export());
  EXPECT_EQ(full, box.readFile("full.txt"));
  EXPECT_EQ(zaddin::LoadAddinString(11038), exprview::WatchErrorState::Instance().Message());
  // An append to a smaller file keeps its lines in place.
  box.writeFile("small.txt", "kept\r\n");
  recorder.SetFile(box.native("small.txt"), true);
  ASSERT_TRUE(recorder.Export());
  EXPECT_EQ(0u, box.readFile("small.txt").rfind("kept\r\n", 0));
}

}  // namespace
}  // namespace evpersist

namespace evpersist {
namespace {

TEST(WatchAutoVariables, MentionedLocalsFirstThenMentionedGlobalsAndOutsideAFunctionTheModule) {
  // Stopped on line 3: lines 1 to 3; on line 10: 6 to 10.
  EXPECT_EQ((std::pair<long, long>{1, 3}), exprview::AutoVariableLines(3));
  EXPECT_EQ((std::pair<long, long>{6, 10}), exprview::AutoVariableLines(10));
  const std::vector<std::string> identifiers = exprview::ScanIdentifiers("total = a + 3; g++;", nullptr);
  auto global = [](const std::string& name) { return name == "total" || name == "g"; };
  // The local b is not mentioned; the globals follow the locals.
  EXPECT_EQ((std::vector<std::string>{"a", " ", "total", "g"}),
            exprview::AutoVariableCandidates(true, {"a", "b"}, identifiers, global));
  // A frame without a function: every variable of the module.
  EXPECT_EQ((std::vector<std::string>{"m1", "m2"}),
            exprview::AutoVariableCandidates(false, {"m1", "m2"}, identifiers, global));
  EXPECT_EQ((std::vector<std::string>{" ", "total", "g"}),
            exprview::AutoVariableCandidates(true, {}, identifiers, global));
  EXPECT_EQ("<Unknown>", exprview::FrameText(""));
  EXPECT_EQ("main()", exprview::FrameText("main()"));
}

}  // namespace
}  // namespace evpersist
