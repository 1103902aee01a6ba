// The memory-map import from linker command files (through the linker's
// own reader) and from other profiles, on the live map and on a stored map.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "conn/mapimport.h"
#include "conn/mappage.h"
#include "conn_fixture.h"
#include "qrbind/memoryareas.h"
#include "testkit/shell.h"
#include "win/filesys.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kImportStored = "C:\\Work\\Stored.zdp";

struct Range {
  std::string name;
  unsigned long long start, last;
  bool operator==(const Range& o) const { return name == o.name && start == o.start && last == o.last; }
};
std::ostream& operator<<(std::ostream& out, const Range& r) {
  return out << r.name << " " << std::hex << r.start << "-" << r.last;
}

Range FromTexts(const std::string& name, const std::string& start, const std::string& size) {
  const unsigned long long s = std::strtoull(start.c_str(), nullptr, 0);
  return {name, s, s + std::strtoull(size.c_str(), nullptr, 0) - 1};
}

class MapImport : public ConnTest {
 protected:
  // A file in the sandbox's C:\Work, by its Windows path.
  std::string File(const std::string& name, const std::string& text) {
    sandbox().writeFile("Work/" + name, text);
    return "C:\\Work\\" + name;
  }
  std::vector<std::string> StoredLines() {
    std::vector<std::string> lines;
    const LONG count = host.GetProfileInt(kImportStored, "MemoryMap", "MaxNum", 0);
    for (LONG i = 0; i < count; ++i) lines.push_back(host.Key(kImportStored, "MemoryMap", std::to_string(i)));
    return lines;
  }
  std::vector<Range> LiveRanges() {
    std::vector<Range> ranges;
    for (const FakeArea& a : host.areas) ranges.push_back(FromTexts(a.name, a.start, a.size));
    return ranges;
  }
  // Imports into a page of the profile and presses OK.
  void Import(const std::string& profile, const std::string& path) {
    rc::CSelectMapping page(host, profile);
    RunSheet({&page}, [&](HWND) { page.ImportMemoryMap(path); });
  }
  void Live() {
    host.debugMode = true;
    host.activeProfile = kImportActive;
  }
  static constexpr const char* kImportActive = "C:\\Work\\Active.zdp";
};

TEST_F(MapImport, LinkerAcceptedFilesImportTheirAreas) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QRBIND_MEMORY_TESTDATA)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string name = entry.path().filename().string();
    const std::string path = File(name, text.str());
    const qrbind::CommandFileMemory linker = qrbind::ReadCommandFileMemory(path);
    EXPECT_EQ(linker.messages, "") << name;
    std::vector<Range> expected;
    for (const qrbind::CommandFileArea& a : linker.areas) expected.push_back({a.name, a.origin, a.last});
    ASSERT_FALSE(expected.empty()) << name;

    host = FakeConnHost();
    host.externalMemory = 1;
    Import(kImportStored, path);
    std::vector<Range> stored;
    for (const std::string& line : StoredLines()) {
      const rc::SavedArea a = rc::ParseSavedLine(line);
      stored.push_back(FromTexts(a.name, a.start, a.size));
    }
    EXPECT_EQ(stored, expected) << name;

    host = FakeConnHost();
    host.externalMemory = 1;
    Live();
    Import(kImportActive, path);
    EXPECT_EQ(LiveRanges(), expected) << name;
    EXPECT_EQ(host.clearCalls, 1) << name;
    EXPECT_EQ(host.initializeCalls, 1) << name;
    ++files;
  }
  EXPECT_GE(files, 4);
}

TEST_F(MapImport, StoredMapLinesFromLinkerCommandFiles) {
  const struct {
    const char* text;
    LONG external;
    std::vector<std::string> lines;
  } cases[] = {
      {"MEMORY { rom : ORIGIN = 0x0000, LENGTH = 0x8000 }", 1, {"0x0000, 0x8000, erom, 0, 0, rom"}},
      {"MEMORY { rom : ORIGIN = 0x0000, LENGTH = 0x8000 }", 0, {"0x0000, 0x8000, urom, 0, 0, rom"}},
      {"MEMORY\n{\n  rom (RX) : ORIGIN = 0x0000, LEN = 0y1000000000000000\n}\n",
       1,
       {"0x0000, 0x8000, erom, 0, 0, rom"}},
      {"MEMORY { ROMDATA.S : ORIGIN = 0x100, LENGTH = 0x10 DATA.M : ORIGIN = 0x200 LENGTH = 010 }",
       1,
       {"0x100, 0x10, erom, 0, 0, ROMDATA.S", "0x200, 010, eram, 0, 0, DATA.M"}},
      // Entries the linker refuses are left out; "8000H" is no number without -H.
      {"MEMORY {\n a : ORIGIN = 8000H, LENGTH = 0x10\n b ORIGIN = 0, LENGTH = 1\n c : ORIGIN = 0x20, LENGTH = 0x10\n}",
       1,
       {"0x20, 0x10, eram, 0, 0, c"}},
  };
  for (const auto& c : cases) {
    host = FakeConnHost();
    host.externalMemory = c.external;
    Import(kImportStored, File("m.lcf", c.text));
    EXPECT_EQ(StoredLines(), c.lines) << c.text;
    EXPECT_TRUE(host.errors.empty()) << c.text;
  }
}

TEST_F(MapImport, TheImportButtonReadsTheChosenFileAndCancelReadsNone) {
  const std::string path = File("chosen.lcf", "MEMORY { rom : ORIGIN = 0x0000, LENGTH = 0x8000 }");
  host.externalMemory = 1;
  Live();
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  for (bool chosen : {false, true}) {
    host.areas.clear();
    rc::CSelectMapping page(host, kImportActive);
    RunSheet({&page}, [&](HWND) {
      zsh::ClearCommonDialogs();
      zt::AnswerFileDialog(chosen ? std::vector<std::string>{path} : std::vector<std::string>{});
      Click(page.GetSafeHwnd(), rc::IDC_MAP_IMPORT);
      const auto shown = zsh::CommonDialogLog();
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].kind, "open");
      EXPECT_EQ(shown[0].title, rc::ResourceText(11128));
      EXPECT_EQ(shown[0].initialDir, before);
      EXPECT_TRUE(shown[0].flags & OFN_FILEMUSTEXIST);
      ASSERT_FALSE(shown[0].filters.empty());
      EXPECT_EQ(shown[0].filters[0].second, "*.zdp;*.lcf");
    });
    const std::vector<Range> expected = chosen ? std::vector<Range>{{"rom", 0, 0x7FFF}} : std::vector<Range>{};
    EXPECT_EQ(LiveRanges(), expected) << chosen;
    // The chooser leaves the process's current folder as it found it.
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
  }
}

TEST_F(MapImport, AFileWithoutAMemoryBlockKeepsTheList) {
  host.Set(kImportStored, "MemoryMap", "MaxNum", "1");
  host.Set(kImportStored, "MemoryMap", "0", "0x100, 0x100, eram, 0, 0, RAM");
  rc::CSelectMapping page(host, kImportStored);
  RunSheet({&page}, [&](HWND) {
    page.ImportMemoryMap(File("none.lcf", "SECTIONS { }\n"));
    EXPECT_EQ(page.m_list.GetItemText(0, 0).str(), "RAM");
    EXPECT_EQ(page.m_list.GetItemCount(), 2);
  });
  EXPECT_EQ(host.errors, (std::vector<std::pair<LONG, std::string>>{{rc::kMsgNoMemoryBlock, ""}}));
  EXPECT_EQ(StoredLines(), std::vector<std::string>{"0x100, 0x100, eram, 0, 0, RAM"});
}

TEST_F(MapImport, LiveSectionsExtendNeighboursOrFillAroundExistingAreas) {
  Live();
  host.externalMemory = 1;
  host.defaultAreas = {FakeArea{0, "ROM", "0x0", "0x1000", "erom"}, FakeArea{0, "IO", "0x3000", "0x100", "erom"},
                       FakeArea{0, "IO2", "0x4000", "0x10", "erom"}};
  const std::string path = File("live.lcf",
                                "MEMORY {\n"
                                " code : ORIGIN = 0x1000, LENGTH = 0x1000\n"  // right after ROM: extends it
                                " ram : ORIGIN = 0x2800, LENGTH = 0x1000\n"   // around IO: two free parts
                                " buf : ORIGIN = 0x3F00, LENGTH = 0x200\n"    // around IO2: asked no more
                                "}\n");
  zt::AnswerMessageBoxes({IDNO});
  Import(kImportActive, path);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].type & MB_DEFBUTTON2, static_cast<UINT>(MB_DEFBUTTON2));
  EXPECT_EQ(LiveRanges(), (std::vector<Range>{{"ROM", 0, 0x1FFF},
                                              {"IO", 0x3000, 0x30FF},
                                              {"IO2", 0x4000, 0x400F},
                                              {"ram", 0x2800, 0x2FFF},
                                              {"ram1", 0x3100, 0x37FF},
                                              {"buf", 0x3F00, 0x3FFF},
                                              {"buf1", 0x4010, 0x40FF}}));
  EXPECT_TRUE(host.errors.empty());

  // A Calder device is told, not asked, and its free parts are added.
  host = FakeConnHost();
  Live();
  host.calder = true;
  host.defaultAreas = {FakeArea{0, "IO", "0x3000", "0x100", "erom"}};
  zt::AnswerMessageBoxes({IDOK});
  Import(kImportActive, File("calder.lcf", "MEMORY { ram : ORIGIN = 0x2800, LENGTH = 0x1000 }"));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].type & 0xF, static_cast<UINT>(MB_OK));
  EXPECT_EQ(LiveRanges(),
            (std::vector<Range>{{"IO", 0x3000, 0x30FF}, {"ram", 0x2800, 0x2FFF}, {"ram1", 0x3100, 0x37FF}}));
}

TEST_F(MapImport, AnsweredYesTheFreePartsGoToTheAreasBesideThem) {
  Live();
  host.externalMemory = 1;
  host.defaultAreas = {FakeArea{0, "IO", "0x3000", "0x100", "eram"}, FakeArea{0, "IO2", "0x3200", "0x100", "eram"}};
  zt::AnswerMessageBoxes({IDYES});
  Import(kImportActive, File("yes.lcf", "MEMORY { ram : ORIGIN = 0x2F00, LENGTH = 0x500 }\n"));
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  // Below IO it grows downwards; the gap between IO and IO2 and the rest
  // behind IO2 go upwards to the area before them.
  EXPECT_EQ(LiveRanges(), (std::vector<Range>{{"IO", 0x2F00, 0x31FF}, {"IO2", 0x3200, 0x33FF}}));
}

TEST_F(MapImport, ProfilesOfAnotherProcessorAreRefused) {
  Live();
  host.Set(kImportActive, "Target", "Processor", "Vorn1");
  host.AddArea("KEEP", "0x0", "0x10", "eram");
  const std::string other = "C:\\Work\\Other.zdp";
  host.Set(other, "MemoryMap", "MaxNum", "2");
  host.Set(other, "MemoryMap", "0", "0x100, 0x100, eram, 0, 0, RAM");
  host.Set(other, "MemoryMap", "1", "0x200, 0x100, eram, 0, 0, RAM");

  for (const char* processor : {"Vorn10", "", "Vorn"}) {
    host.Set(other, "Target", "Processor", processor);
    zt::AnswerMessageBoxes({IDOK});
    Import(kImportActive, other);
    ASSERT_EQ(zui::MessageBoxLog().size(), 1u) << processor;
    EXPECT_EQ(zui::MessageBoxLog()[0].text, rc::ResourceText(rc::IDS_IMPORT_OTHER_PROCESSOR));
    EXPECT_EQ(LiveRanges(), (std::vector<Range>{{"KEEP", 0, 0xF}})) << processor;
  }
  host.Set(other, "Target", "Processor", "VORN1");
  zt::AnswerMessageBoxes({});
  Import(kImportActive, other);
  EXPECT_EQ(LiveRanges(), (std::vector<Range>{{"RAM", 0x100, 0x1FF}, {"RAM1", 0x200, 0x2FF}}));

  zt::AnswerMessageBoxes({IDOK});
  Import(kImportActive, "C:\\Work\\NoMap.zdp");
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, rc::ResourceText(rc::IDS_IMPORT_NO_MAP));
}

}  // namespace
}  // namespace conntest
