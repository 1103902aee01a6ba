// Definition files: the line rules, the file for each CPU and the files
// the installation ships.
#include <fstream>
#include <sstream>

#include "fixture.h"

using namespace cuehosttest;

namespace {

std::string Narrow(const std::u16string& w) { return std::string(w.begin(), w.end()); }

std::string Describe(const cuehost::NamedItem& item) {
  return "'" + Narrow(item.name) + "' '" + item.objectName + "' " + std::to_string(item.mode) +
         (item.loadScript ? " TRUE" : " FALSE");
}

std::vector<std::string> Parsed(const std::string& text) {
  std::vector<std::string> out;
  for (const cuehost::NamedItem& item : cuehost::ParseDefinitions(text)) out.push_back(Describe(item));
  return out;
}

}  // namespace

TEST(CueDefinitions, LineRules) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"Before,X.Y\n[Both]\nMemory,DumpView.Memory,TRUE\n", {"'Memory' 'DumpView.Memory' 0 TRUE"}},
      {"[Both]\nTrace,HistView.Trace, TRUE\n", {"'Trace' 'HistView.Trace' 0 FALSE"}},
      {"[Both]\n  Break ,X.Y\n", {"'Break ' 'X.Y' 0 FALSE"}},
      {"[Both]\nA,  B.C ,true\r\n", {"'A' 'B.C' 0 TRUE"}},
      {"[Both]\nA,B.C,TRUEX\n", {"'A' 'B.C' 0 FALSE"}},
      {"[Both]\nA,  B.C  \n", {"'A' 'B.C' 0 FALSE"}},
      {"[DebugModeOnly]Watches,ExprView.Watches\n", {}},
      {"[Both]\n\n   \nno comma here\n;A,B\n", {"';A' 'B' 0 FALSE"}},
      {"x [BuildModeOnly] y\nB,L.O\n[DebugModeOnly]\nD,L.O\n", {"'B' 'L.O' 1 FALSE", "'D' 'L.O' 2 FALSE"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.items) << c.text;
}

TEST(CueDefinitions, FileForEachCpu) {
  struct Case {
    const char* cpu;
    const char* file;
  } cases[] = {{"Vorn", "CueVorn.def"},      {"vorn", "CueVorn.def"},     {"Quor", "CueQuor.def"},
               {"QuorA", "CueQuor.def"},     {"KavelC", "CueKavelC.def"}, {"KavelC1", "CueKavelC.def"},
               {"kavelc1", "CueKavelC.def"}, {"Xyz", "Default.def"},      {"", "Default.def"}};
  for (const Case& c : cases) EXPECT_STREQ(cuehost::DefinitionFileForCpu(c.cpu), c.file) << c.cpu;
}

// Every item the script writers use, as the shipped files must list it.
TEST(CueDefinitions, ShippedFilesListEveryItem) {
  const std::vector<std::string> expected = {
      "'Cue' 'CueHost.Cue' 0 TRUE",
      "'BreakPoints' 'TextDesk.BreakPoints' 0 TRUE",
      "'Target' 'RunCtl.Target' 0 TRUE",
      "'MemoryMaps' 'RunCtl.MemoryMaps' 0 TRUE",
      "'DebuggerOption' 'RunCtl.DebuggerOptionAuto' 0 FALSE",
      "'Debugger' 'RunCtl.Debugger' 0 FALSE",
      "'Assemble' 'InstrView.Assemble' 2 FALSE",
      "'Memory' 'DumpView.Memory' 2 TRUE",
      "'Register' 'CpuStateView.Register' 2 TRUE",
      "'Events' 'TriggerView.Events' 2 FALSE",
      "'Watches' 'ExprView.Watches' 2 FALSE",
      "'Trace' 'HistView.Trace' 2 FALSE",
      "'Performances' 'TimingView.Performances' 2 FALSE",
      "'Tunings' 'CalibView.Tunings' 2 FALSE",
      "'Coverage' 'ReachView.Coverage' 2 FALSE",
      "'CoreDump' 'OsmoView.CoreDump' 2 FALSE",
      "'FlashMemory' 'RomBurn.FlashMemory' 2 FALSE",
      "'ExternalFlashMemory' 'RomBurn.ExternalFlashMemory' 2 FALSE",
  };
  for (const char* file : {"CueVorn.def", "CueQuor.def", "CueKavelC.def", "Default.def"}) {
    std::ifstream in(std::string(CUEHOST_DEFINITIONS) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> items = Parsed(text.str());
    std::sort(items.begin(), items.end());
    std::vector<std::string> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(items, want) << file;
  }
}
