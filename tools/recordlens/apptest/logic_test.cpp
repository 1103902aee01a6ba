// The viewer's rules without windows: the command line, the settings
// file, condition texts, the keyword walk, the row of a time and CSV cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "rllogic.h"
#include "testkit/sandbox.h"

namespace {

using namespace recordlens;

void Parse(CRLCommandLineInfo& info, std::initializer_list<std::pair<const char*, bool>> words) {
  for (const auto& [word, flag] : words) info.ParseParam(word, flag ? TRUE : FALSE, FALSE);
}

TEST(RecordLensCommandLine, OptionsAndPlainWords) {
  // "-IPC 5 6" sets the two pipes only.
  CRLCommandLineInfo ipc;
  Parse(ipc, {{"IPC", true}, {"5", false}, {"6", false}});
  EXPECT_TRUE(ipc.ipc);
  EXPECT_EQ(ipc.numberCount, 2);
  EXPECT_EQ(ipc.numbers[0], 5u);
  EXPECT_EQ(ipc.numbers[1], 6u);
  for (int i = 2; i < 8; ++i) EXPECT_EQ(ipc.numbers[i], 0u);
  EXPECT_TRUE(ipc.iniFile.empty());

  // A plain word first is the settings file; after "log" the log file.
  CRLCommandLineInfo plain;
  Parse(plain, {{"a.ini", false}, {"log", true}, {"b.lvf", false}});
  EXPECT_EQ(plain.iniFile, "a.ini");
  EXPECT_EQ(plain.logFile, "b.lvf");
  EXPECT_FALSE(plain.ipc);

  // An unknown option is reported and its words are ignored; case counts.
  CRLCommandLineInfo bad;
  Parse(bad, {{"x", true}, {"c.lvf", false}, {"Log", true}});
  EXPECT_EQ(bad.messages,
            (std::vector<std::string>{"Invalid command line option = -x", "Invalid command line option = -Log"}));
  EXPECT_TRUE(bad.iniFile.empty());
  EXPECT_TRUE(bad.logFile.empty());

  // More than eight numbers: the rest are ignored.
  CRLCommandLineInfo many;
  Parse(many, {{"sym", true},
               {"temporal", true},
               {"dde", true},
               {"IPC", true},
               {"1", false},
               {"2", false},
               {"3", false},
               {"4", false},
               {"5", false},
               {"6", false},
               {"7", false},
               {"8", false},
               {"9", false}});
  EXPECT_TRUE(many.sym && many.temporal);
  EXPECT_TRUE(many.messages.empty());
  EXPECT_EQ(many.numberCount, 8);
  EXPECT_EQ(many.numbers[7], 8u);
}

class RecordLensSettings : public zt::SandboxTest {};

TEST_F(RecordLensSettings, DockSidesKeywordsAndListsRoundTrip) {
  CWinApp app("RecordLensSettings");
  sandbox().writeFile("s.ini",
                      "[Settings]\r\nViewList_DockBarID=x\r\nOpeMsg_DockBarID=x\r\nOfflinePath=\r\n"
                      "AbsFilePath=C:\\a;;C:\\b\r\n[Sort]\r\nComboKey1=1 2 3 4 5 6 7 8 9 10\r\n"
                      "[Condition]\r\nstrComboCond2=\"a b\" \"\"  \"c\"\r\nstrComboCond3=\"\" \"x\"\r\n");
  const std::string file = "C:\\s.ini";
  app.m_pszProfileName = file.c_str();
  RLSettings s;
  ReadSettings(app, s);
  EXPECT_EQ(s.viewListDock, kDockRight);
  EXPECT_EQ(s.opeMsgDock, kDockBottom);
  EXPECT_EQ(SplitPaths(s.absFilePath), (std::vector<std::string>{"C:\\a", "", "C:\\b"}));
  EXPECT_EQ(s.slots.sortKey[0][8], 9);
  EXPECT_EQ(s.slots.condText[1][0], "a b");
  EXPECT_EQ(s.slots.condText[1][1], "");
  EXPECT_EQ(s.slots.condText[1][2], "c");
  EXPECT_EQ(s.slots.condText[2][0], "");
  EXPECT_EQ(s.slots.condText[2][1], "x");
  EXPECT_EQ(s.mainLeft, -1);

  // Eleven keywords, one of them empty: Keyword1..10 hold the first ten others.
  s.keywords = {"k1", "k2", "", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11"};
  s.viewList = true;
  s.viewListDock = kDockTop;
  s.viewListHeight = 150;
  WriteSettings(app, s);
  EXPECT_EQ(app.GetProfileInt("Keyword", "Number", 0), 10u);
  EXPECT_EQ(app.GetProfileString("Keyword", "Keyword3"), CString("k3"));
  EXPECT_EQ(app.GetProfileString("Keyword", "Keyword10"), CString("k10"));
  EXPECT_EQ(app.GetProfileString("Keyword", "Keyword11", "none"), CString("none"));
  EXPECT_EQ(app.GetProfileString("Settings", "ViewList_DockBarID"), CString("TOP"));
  EXPECT_EQ(app.GetProfileString("Settings", "OPE_MESSAGE"), CString("OFF"));
  EXPECT_EQ(app.GetProfileString("Sort", "ComboKey1"), CString("1 2 3 4 5 6 7 8 9 10"));
  RLSettings back;
  ReadSettings(app, back);
  EXPECT_EQ(back.keywords.size(), 10u);
  EXPECT_EQ(back.viewListHeight, 150);
  EXPECT_EQ(back.slots.condText[1][0], "a b");
}

// A history's "Number" is never more than the ten written: a larger one,
// as a damaged or hostile file has it, reads ten entries and no more.
TEST_F(RecordLensSettings, AHistoryReadsAtMostTenEntries) {
  CWinApp app("RecordLensSettings");
  std::string ini = "[Keyword]\r\nNumber=2000000000\r\n[Condition]\r\nNumber=12\r\n";
  for (int i = 1; i <= 12; ++i) ini += "Condition" + std::to_string(i) + "=c" + std::to_string(i) + "\r\n";
  sandbox().writeFile("h.ini", ini);
  const std::string file = "C:\\h.ini";
  app.m_pszProfileName = file.c_str();
  RLSettings s;
  ReadSettings(app, s);
  EXPECT_TRUE(s.keywords.empty());
  ASSERT_EQ(s.conditions.size(), 10u);
  EXPECT_EQ(s.conditions.back(), "c10");
}

// What may be the settings file: absent, or profile text; a log (binary),
// another text and a file whose profile lines end in another are not.
TEST_F(RecordLensSettings, OnlyProfileTextIsTakenForTheSettingsFile) {
  std::string log("DVorn0\x06\0C:\\Work\\demo.abs\0\0\0", 24);
  std::string bigProfile;
  while (bigProfile.size() < 200 * 1024) bigProfile += "[Keyword]\r\nKeyword1=counter\r\n";
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no such file
    bool settings;
  } cases[] = {
      {"absent.ini", std::nullopt, true},
      {"empty.ini", std::string(), true},
      {"env.ini", std::string("; saved\r\n[Settings]\r\nVIEW_LIST=ON\r\n\r\n[ChildView]\nNumber=0\n"), true},
      {"bom.ini", std::string("\xEF\xBB\xBF[Settings]\r\n"), true},
      {"big.ini", bigProfile, true},
      {"run.lvf", log, false},
      {"main.c", std::string("int main(void)\n{\n  return 0;\n}\n"), false},
      {"tail.ini", bigProfile + "not a profile line\r\n", true},  // beyond what is read
      {"mixed.ini", std::string("[Settings]\r\nVIEW_LIST=ON\r\nhello\r\n"), false},
  };
  for (const auto& c : cases) {
    if (c.bytes) sandbox().writeFile(c.name, *c.bytes);
    EXPECT_EQ(IsSettingsFile(std::string("C:\\") + c.name), c.settings) << c.name;
  }
}

// The settings file and the log of a start, by the words given: a word
// for the settings file that names a log opens it instead.
TEST_F(RecordLensSettings, AStartTakesALogForTheLogAndKeepsTheSettingsApart) {
  sandbox().writeFile("w/run.lvf", std::string("DVorn0\x06\0", 8));
  sandbox().writeFile("w/env.ini", "[Settings]\r\n");
  const std::string user = "C:\\home\\RECORDLENS.INI";
  const struct {
    std::vector<std::pair<const char*, bool>> words;
    std::string settings, log;
    bool message;
  } cases[] = {
      {{}, user, "", false},
      {{{"C:\\w\\run.lvf", false}}, user, "C:\\w\\run.lvf", false},
      {{{"ini", true}, {"C:\\w\\run.lvf", false}}, user, "C:\\w\\run.lvf", true},
      {{{"C:\\w\\run.lvf", false}, {"log", true}, {"C:\\w\\other.lvf", false}}, user, "C:\\w\\other.lvf", true},
      {{{"C:\\w\\env.ini", false}}, "C:\\w\\env.ini", "", false},
      {{{"C:\\w\\new.ini", false}, {"log", true}, {"C:\\w\\run.lvf", false}},
       "C:\\w\\new.ini",
       "C:\\w\\run.lvf",
       false},
      // A log that is not there, as the shell hands one over: the log, so that it is told.
      {{{"C:\\w\\missing.lvf", false}}, user, "C:\\w\\missing.lvf", false},
      {{{"C:\\w\\MISSING.LVF", false}}, user, "C:\\w\\MISSING.LVF", false},
      {{{"C:\\w\\new.ini", false}}, "C:\\w\\new.ini", "", false},
  };
  for (const auto& c : cases) {
    CRLCommandLineInfo info;
    for (const auto& [word, flag] : c.words) info.ParseParam(word, flag ? TRUE : FALSE, FALSE);
    const StartFiles start = ChooseStartFiles(info, user);
    const std::string what = c.words.empty() ? "(none)" : c.words.front().first;
    EXPECT_EQ(start.settings, c.settings) << what;
    EXPECT_EQ(start.log, c.log) << what;
    EXPECT_EQ(!start.message.empty(), c.message) << what << ": " << start.message;
  }
}

TEST(RecordLensSettingsNames, SavedViewsAndSlots) {
  EXPECT_EQ(OpenMessageOfViewName("CIEListView", false), 1044u);
  EXPECT_EQ(OpenMessageOfViewName("CLODSptView", false), 1055u);
  EXPECT_EQ(OpenMessageOfViewName("CPPTreeTreeView", false), 0u);
  EXPECT_EQ(OpenMessageOfViewName("CPPTreeTreeView", true), 1053u);
  EXPECT_EQ(OpenMessageOfViewName("CSomethingView", true), 0u);
  EXPECT_EQ(DialogSlotOf(154), 8);
  EXPECT_EQ(DialogSlotOf(131), -1);
}

TEST(RecordLensConditions, TextsAndNumbers) {
  const struct {
    const char* text;
    int relation;
    DWORD low, high;
  } cases[] = {{">=0x10", 3, 16, 0}, {"  <= 12 ", 2, 12, 0}, {"<7", 4, 7, 0}, {"> 0X1f", 5, 31, 0},
               {"==3", 6, 3, 0},     {"3:0x9", 1, 3, 9},     {"5", 0, 0, 0},  {">=0x1G", 3, 0, 0},
               {"> 1 2", 5, 12, 0},  {">=-4", 3, 0, 0}};
  for (const auto& c : cases) {
    const ConditionTerm t = ParseConditionText(c.text);
    EXPECT_EQ(t.relation, c.relation) << c.text;
    EXPECT_EQ(t.low, c.low) << c.text;
    EXPECT_EQ(t.high, c.high) << c.text;
  }
  EXPECT_EQ(MergeRows({3, 1, 5}, {1, 2, 5, 4}), (std::vector<int>{3, 1, 5, 2, 4}));
}

TEST(RecordLensKeyword, DirectionsRepeatsAndNoMatch) {
  // Rows 1, 4 and 6 of eight match.
  auto matches = [](int row) { return row == 1 || row == 4 || row == 6; };
  KeywordWalk top;
  top.direction = 1;
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 1);
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 4);
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 6);
  // A fourth press finds nothing: the row count, and the count starts again.
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 8);
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 1);
  // From the end: the last match first.
  top.direction = 2;
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 6);
  EXPECT_EQ(NextKeywordRow(top, 8, matches), 4);
  // From the current position: after the start row, wrapping to the top.
  KeywordWalk here;
  here.direction = 0;
  here.start = 4;
  EXPECT_EQ(NextKeywordRow(here, 8, matches), 6);
  here.start = 6;
  EXPECT_EQ(NextKeywordRow(here, 8, matches), 1);
  KeywordWalk none;
  EXPECT_EQ(NextKeywordRow(none, 8, [](int) { return false; }), 8);
}

TEST(RecordLensTimes, RowsOfTimesAndRanges) {
  const std::vector<DWORD> times = {10, 20, 20, 30};
  auto at = [&](int i) { return times[static_cast<std::size_t>(i)]; };
  EXPECT_EQ(RowOfTime(4, at, 99), 4);  // past all: the select step takes the last
  EXPECT_EQ(RowOfTime(4, at, 5), 0);   // before all: the first
  EXPECT_EQ(RowOfTime(4, at, 25), 2);  // between two: the earlier
  EXPECT_EQ(RowOfTime(4, at, 20), 1);  // two at one time: the first
  EXPECT_EQ(RowOfTime(0, at, 0), -1);
  EXPECT_EQ(RowOfRange(4, at, 1, 5), 0);
  EXPECT_EQ(RowOfRange(4, at, 15, 25), 1);
  EXPECT_EQ(RowOfRange(4, at, 22, 28), 2);
  EXPECT_EQ(RowOfRange(4, at, 40, 50), 4);
}

class RecordLensCsv : public zt::SandboxTest {};

TEST_F(RecordLensCsv, CellsAndTheHead) {
  EXPECT_EQ(CsvCell("plain text"), "plain text");
  EXPECT_EQ(CsvCell("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvCell("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvQuoted(""), "\"\"");
  EXPECT_EQ(CutAtLineEnd("x = 1;\r\ny"), "x = 1;");
  sandbox().setEnv("SOURCE_DATE_EPOCH", "1059458845");
  sandbox().setEnv("TZ", "UTC");
  tzset();
  EXPECT_EQ(CsvHead("C:\\l.lvf", "C:\\p.abs", "Execution Message View"),
            "Log,C:\\l.lvf\nAbs,C:\\p.abs\nDate,Tuesday July 29 06:07:25 2003\nView,Execution Message View\n\n");
}

}  // namespace
