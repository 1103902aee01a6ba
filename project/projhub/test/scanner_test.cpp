// The include-dependency scanner: include lines of C and assembler
// sources, folder look-up, nesting limits, reports of missing includes,
// linker command file libraries, records and the service's look-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../test/modelfixture.h"
#include "fakes.h"
#include "projhub/includescanner.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/sourcefile.h"
#include "projhub/textutils.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/file.h"
#include "win/handles.h"
#include "win/kernel.h"

using namespace projhub;

namespace {

// The scanner and the project data are reached through global accessors, so values set by one test
// would reach the next. The fixture sets the flags, base folder and family the tests rely on
// before each one and captures the scanner's report lines in `pane`.
class ProjScanner : public projtest::ModelTest {
 protected:
  void SetUp() override {
    projtest::ModelTest::SetUp();
    SetOutputService(&pane);
    data().m_bUpdateDependencyFile = 0;
    data().m_dependencyUpdateRunning = 0;
    data().m_dependencyUpdateAll = 0;
    data().m_dependencyWarnings = 0;
    IncludeScanner().SetIncludeBaseFolder("C:\\");
    IncludeScanner().SetScanFamily("Vorn");
  }
  void TearDown() override {
    // The pane is a member of the fixture and ends with it, so the output service must let go of
    // it first.
    SetOutputService(nullptr);
    data().m_bUpdateDependencyFile = 0;
    projtest::ModelTest::TearDown();
  }
  CProjectData& data() { return GetProjectData(); }

  // Scans C:\<file> with folders from entry 2 on; answers the paths, each
  // followed by "|" and its kind.
  std::vector<std::string> Scan(const std::string& file, const StringArray& folders = {}, int angleSkip = 0,
                                int report = 0) {
    // The last two arguments, "a.c" and "p", are only labels here; they come back in the report
    // line "18:I-007-1300:a.c - (p)". The scan has to succeed even when includes are missing.
    StringArray paths, kinds;
    EXPECT_TRUE(
        IncludeScanner().ScanFileDependencies(Windows(file), paths, kinds, folders, angleSkip, report, "a.c", "p"));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < paths.size(); ++i) out.push_back(paths[i] + "|" + kinds[i]);
    return out;
  }

  struct Pane : projhubtest::FakeLogPane {
    std::vector<std::string> lines;
    // Keeps only the type and the text, joined by a colon. In the expected lines below, type 17
    // goes with warnings (W-) and 18 with information (I-).
    HRESULT OutputLine(BSTR, BSTR, LONG, LONG type, BSTR text, LONG) override {
      lines.push_back(std::to_string(type) + ":" + projhubtest::Ansi(text));
      return S_OK;
    }
  } pane;
};

TEST_F(ProjScanner, IncludeLinesAreParsed) {
  struct Row {
    const char* line;
    const char* name;  // nullptr: no include
    int kind;
  };
  // Kind 1 is a quoted name and 0 an angle-bracket one. The word include counts only outside
  // string literals, even with an escaped quote inside them, and the name must be closed and not
  // empty. The last row shows that the # may be missing, as in assembler sources.
  const Row rows[] = {
      {"#include \"a.h\"", "a.h", 1},
      {"#include <stdio.h>", "stdio.h", 0},
      {"  #  include\t\"sub/x.h\" trailing", "sub/x.h", 1},
      {"#define S \"include\"", nullptr, 0},
      {"#define S \"a\\\"include\" <x.h>", nullptr, 0},
      {"// include \"a.h\"", nullptr, 0},
      {"#include \"a.h", nullptr, 0},
      {"#include <a.h", nullptr, 0},
      {"#include \"\"", nullptr, 0},
      {"#include", nullptr, 0},
      {"include \"defs.inc\" ", "defs.inc", 1},
  };
  for (const Row& row : rows) {
    std::string name;
    // Starts at a value that is neither kind, so a parser that finds the name but forgets to set
    // the kind fails the test.
    int kind = -1;
    const BOOL found = CIncludeScanner::ParseIncludeLine(row.line, name, kind);
    EXPECT_EQ(found != FALSE, row.name != nullptr) << row.line;
    if (row.name) {
      EXPECT_EQ(name, row.name) << row.line;
      EXPECT_EQ(kind, row.kind) << row.line;
    }
  }
}

TEST_F(ProjScanner, CommentsHideIncludesOnlyInsideThem) {
  struct Row {
    const char* text;
    std::vector<std::string> found;
  };
  // A block comment is tracked across lines, and the rest of the line after its end is parsed
  // again: in the second row a.h and c.h are hidden, while b.h behind the closing mark is found. A
  // line comment after an include does not hide it.
  const Row rows[] = {
      {"/* #include \"a.h\" */\n#include \"b.h\"\n", {"C:\\src\\b.h|1"}},
      {"/* start\n#include \"a.h\"\n#include \"c.h\"\nend */ #include \"b.h\"\n", {"C:\\src\\b.h|1"}},
      {"#include \"a.h\" // keeps it\n", {"C:\\src\\a.h|1"}},
      {"// #include \"a.h\"\n", {}},
      {"int x; /* one */ /* two\n*/ #include \"c.h\"\n", {"C:\\src\\c.h|1"}},
  };
  // The headers exist from the start, so a wrongly recognised include would show up as a found
  // path.
  for (const char* name : {"a.h", "b.h", "c.h"}) sandbox().writeFile(std::string("src/") + name, "int v;\n");
  for (const Row& row : rows) {
    sandbox().writeFile("src/a.c", row.text);
    EXPECT_EQ(Scan("src/a.c"), row.found) << row.text;
  }
}

TEST_F(ProjScanner, AngleIncludesSkipTheSourceFolderAndCanBeIgnored) {
  sandbox().writeFile("src/a.c", "#include <stdio.h>\n#include \"own.h\"\n");
  sandbox().writeFile("src/stdio.h", "");
  sandbox().writeFile("src/own.h", "");
  sandbox().writeFile("sys/stdio.h", "");
  EXPECT_EQ(Scan("src/a.c", {"C:\\sys"}), (std::vector<std::string>{"C:\\sys\\stdio.h|0", "C:\\src\\own.h|1"}));
  // With an angle skip of 2 the angle-bracket include is left out altogether, although C:\sys
  // still holds the file.
  EXPECT_EQ(Scan("src/a.c", {"C:\\sys"}, 2), (std::vector<std::string>{"C:\\src\\own.h|1"}));
}

// The result is in depth-first order: x.h, then what x.h includes, and only then the second line
// of a.c. Names are compared without regard to case, so y.h is already listed as Y.H, in the
// spelling met first. The relative folder "inc" is taken from the base folder C:\.
TEST_F(ProjScanner, NestedIncludesAreFollowedAndListedOnce) {
  sandbox().writeFile("src/a.c", "#include \"x.h\"\n#include \"y.h\"\n");
  sandbox().writeFile("src/x.h", "#include <deep.h>\n#include \"Y.H\"\n");
  sandbox().writeFile("src/y.h", "");
  // Closes a circle back to x.h, which must not be listed a second time.
  sandbox().writeFile("inc/deep.h", "#include \"x.h\"\n");
  EXPECT_EQ(Scan("src/a.c", {"inc"}),
            (std::vector<std::string>{"C:\\src\\x.h|1", "C:\\inc\\deep.h|0", "C:\\src\\Y.H|1"}));
}

TEST_F(ProjScanner, AssemblerIncludesAreLowerCasedAndSearchedInDot) {
  // The keyword is matched in any case, and a semicolon starts a comment, both behind an include
  // and before one.
  sandbox().writeFile("src/start.asm", "  INCLUDE \"Defs.INC\" ;c\n ; include \"no.inc\"\n");
  sandbox().writeFile("src/defs.inc", "");
  EXPECT_EQ(Scan("src/start.asm"), (std::vector<std::string>{"C:\\src\\defs.inc|1"}));
  // Not beside the source: the base folder joined with ".".
  sandbox().writeFile("src/start.asm", "include \"base.inc\"\n");
  sandbox().writeFile("base/base.inc", "");
  IncludeScanner().SetIncludeBaseFolder("C:\\base");
  EXPECT_EQ(Scan("src/start.asm"), (std::vector<std::string>{"C:\\base\\base.inc|1"}));
}

TEST_F(ProjScanner, AssemblerNestingStopsAfterEightLevels) {
  data().m_dependencyUpdateAll = 1;
  sandbox().writeFile("src/top.asm", "include \"l1.inc\"\n");
  // A chain of ten files, each including the next, so it is longer than the limit and the limit
  // alone must end the scan.
  for (int i = 1; i <= 10; ++i)
    sandbox().writeFile("src/l" + std::to_string(i) + ".inc", "include \"l" + std::to_string(i + 1) + ".inc\"\n");
  const std::vector<std::string> found = Scan("src/top.asm");
  // l1.inc to l8.inc are listed; l9.inc exists but would be the ninth level.
  ASSERT_EQ(found.size(), 8u);
  EXPECT_EQ(found.back(), "C:\\src\\l8.inc|1");
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"17:W-007-D003:" + LoadResourceText(5093)}));
  // Reaching the limit also takes back the request to update all, which was set to 1 above.
  EXPECT_EQ(data().m_dependencyUpdateAll, 0);
}

TEST_F(ProjScanner, SelfIncludingHeadersEndAtTheNestingLimit) {
  // Each header includes itself twice: every level is read once.
  sandbox().writeFile("src/a.c", "#include \"r.h\"\n");
  // Following each of the repeated includes anew would at least double the work per level, which
  // cannot finish with 255 levels. The test therefore also guards the running time, not just the
  // list of two paths.
  sandbox().writeFile("src/r.h", "#include \"r.h\"\n#include \"r.h\"\n#include \"s.h\"\n");
  sandbox().writeFile("src/s.h", "#include \"r.h\"\n#include \"s.h\"\n#include \"s.h\"\n");
  IncludeScanner().SetScanFamily("Vorn");  // limit 255
  EXPECT_EQ(Scan("src/a.c"), (std::vector<std::string>{"C:\\src\\r.h|1", "C:\\src\\s.h|1"}));
}

TEST_F(ProjScanner, OwnFolderOfAHeaderIsSearchedOnlyForQuorA) {
  sandbox().writeFile("src/a.c", "#include \"inc/h.h\"\n");
  sandbox().writeFile("src/inc/h.h", "#include \"sub.h\"\n");
  sandbox().writeFile("src/inc/sub.h", "");
  // The family name is matched without regard to case, and the family decides whether sub.h is
  // looked for beside h.h.
  IncludeScanner().SetScanFamily("QUORA");
  EXPECT_EQ(Scan("src/a.c"), (std::vector<std::string>{"C:\\src\\inc\\h.h|1", "C:\\src\\inc\\sub.h|1"}));
  IncludeScanner().SetScanFamily("Vorn");
  // For this family sub.h is not found in src\inc, so it is recorded as a missing file, placed in
  // the folder of the scanned source.
  EXPECT_EQ(Scan("src/a.c"), (std::vector<std::string>{"C:\\src\\inc\\h.h|1", "C:\\src\\sub.h|1"}));
  IncludeScanner().SetScanFamily("Other");
  // A family name the scanner does not know falls back to the code for Vorn.
  EXPECT_EQ(IncludeScanner().GetFamilyCode(), kScanVorn);
}

TEST_F(ProjScanner, MissingIncludesAreReportedOnceAndRecorded) {
  sandbox().writeFile("src/a.c", "int a;\n#include \"gone.h\"\n#include \"lost.h\"  \n");
  // Makes the first report of this run start with the D000 line. The scan then resets the flag, so
  // later reports omit that line.
  data().m_dependencyUpdateRunning = 1;
  EXPECT_EQ(Scan("src/a.c", {}, 0, 1), (std::vector<std::string>{"C:\\src\\gone.h|1", "C:\\src\\lost.h|1"}));
  // Each warning gives the path, the line number counted from 1 and the source line unchanged,
  // including the trailing blanks after lost.h.
  EXPECT_EQ(pane.lines, (std::vector<std::string>{
                            "17:W-007-D000:" + LoadResourceText(5073),
                            "18:I-007-1300:a.c - (p)",
                            "17:W-007-D001:C:\\src\\a.c(2):#include \"gone.h\"",
                            "17:W-007-D001:C:\\src\\a.c(3):#include \"lost.h\"  ",
                        }));
  EXPECT_EQ(data().m_dependencyWarnings, 2);
  EXPECT_EQ(data().m_dependencyUpdateRunning, 0);

  // Without the report argument the same missing includes are still recorded, but nothing is
  // written.
  pane.lines.clear();
  EXPECT_EQ(Scan("src/a.c").size(), 2u);
  EXPECT_TRUE(pane.lines.empty());

  // With this flag set, missing includes are reported but no longer recorded. Three lines remain:
  // the file line and the two warnings, as the running flag is already 0.
  data().m_bUpdateDependencyFile = 1;
  EXPECT_TRUE(Scan("src/a.c", {}, 0, 1).empty());
  EXPECT_EQ(pane.lines.size(), 3u);
}

TEST_F(ProjScanner, MissingAngleIncludeIsPlacedInTheFirstIncludeFolder) {
  sandbox().writeFile("src/a.c", "#include <none.h>\n");
  // A quoted include would be placed in the source folder; an angle-bracket one goes there only
  // when no include folder is given, as in the second scan.
  EXPECT_EQ(Scan("src/a.c", {"C:\\inc"}), (std::vector<std::string>{"C:\\inc\\none.h|0"}));
  EXPECT_EQ(Scan("src/a.c"), (std::vector<std::string>{"C:\\src\\none.h|0"}));
}

TEST_F(ProjScanner, LinkerCommandFileLibrariesComeFromTheFirstFolderHoldingThem) {
  // Covers blanks and quotes around a name, an empty line, an object file that must be ignored,
  // and a path that starts at the root of the drive.
  sandbox().writeFile("p/app.lcf", "  \"My.LIB\"  \n\nstart.obj\nother.lib\n\\abs\\root.lib\n");
  sandbox().writeFile("lib2/my.lib", "");
  sandbox().writeFile("lib1/other.lib", "");
  sandbox().writeFile("lib2/other.lib", "");
  sandbox().writeFile("abs/root.lib", "");
  StringArray paths;
  EXPECT_TRUE(IncludeScanner().ScanLcfLibraries("C:\\p\\app.lcf", {"C:\\lib1", "C:\\lib2\\"}, paths));
  // The order is that of the command file. other.lib is in both folders and comes from lib1, the
  // first one; my.lib is lower-cased, the trailing backslash of lib2 is not doubled, and the
  // rooted path gains the drive.
  EXPECT_EQ(paths, (StringArray{"C:\\lib2\\my.lib", "C:\\lib1\\other.lib", "C:\\abs\\root.lib"}));
  EXPECT_FALSE(IncludeScanner().ScanLcfLibraries("C:\\p\\none.lcf", {"C:\\lib1"}, paths));
}

TEST_F(ProjScanner, SourceRecordsHoldPathsRelativeToTheProject) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
  ASSERT_TRUE(p);
  sandbox().writeFile("ws/app/main.c", "#include \"app.h\"\n#include \"gone.h\"\n#include <lib.h>\n");
  sandbox().writeFile("ws/app/app.h", "");
  sandbox().writeFile("ws/inc/lib.h", "");
  COneSourceFile* source = p->AddSource("C:\\ws\\app\\main.c", FALSE);
  ASSERT_TRUE(source);
  // The include folder is taken from the -I option of the configuration named in the request,
  // relative to the project folder.
  source->SetCompileOption("Debug", "-g -I..\\inc");
  IncludeScanner().SetIncludeBaseFolder(p->GetProjectFolder());
  ScanRequest request;
  request.configuration = "Debug";
  ASSERT_TRUE(source->ScanDependencies(request));
  const DependencyRecord* record = source->FindDependencyRecord("Debug");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->m_valid, 1);
  // Files that were found are stored relative to the project folder; the missing gone.h keeps its
  // full path.
  EXPECT_EQ(record->m_paths, (StringArray{"app.h", "C:\\ws\\app\\gone.h", "..\\inc\\lib.h"}));
  EXPECT_EQ(record->m_kinds, (StringArray{"1", "1", "0"}));
  // "YYYY-MM-DD HH:MM:SS" has 19 characters; the point and seven digits for steps of 100 ns bring
  // it to 27.
  EXPECT_EQ(record->m_stamp.size(), 27u);
}

// The scan's stamp and the files' times to 100 ns: a header saved within the
// same second as the scan, after it, needs an update; one saved before does not.
TEST_F(ProjScanner, AHeaderSavedInTheSecondOfTheScanIsSeen) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
  ASSERT_TRUE(p);
  sandbox().writeFile("ws/app/main.c", "#include \"a.h\"\n");
  sandbox().writeFile("ws/app/a.h", "");
  COneSourceFile* source = p->AddSource("C:\\ws\\app\\main.c", FALSE);
  ASSERT_TRUE(source);
  IncludeScanner().SetIncludeBaseFolder(p->GetProjectFolder());
  // Half a second into a whole second, so that offsets from -400 to +499 ms stay within the same
  // second and a comparison by seconds could not tell them apart.
  const std::int64_t scanMs = 1800000000000LL + 500;
  auto setTime = [&](const char* file, std::int64_t ms) {
    HANDLE h = CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const FILETIME t = zw::FileTimeFromUnixMs(ms);
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
    CloseHandle(h);
  };
  // The comparison is strict: a header with exactly the scan's time needs no update, one saved a
  // millisecond later does.
  struct Case {
    std::int64_t headerMs;
    bool needed;
  } cases[] = {{scanMs - 400, false}, {scanMs - 1, false},  {scanMs, false},
               {scanMs + 1, true},    {scanMs + 499, true}, {scanMs + 1000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headerMs - scanMs);
    // Both files start a second older than the scan, so the first check must find nothing to do
    // and only the header's new time can change the answer.
    setTime("C:\\ws\\app\\main.c", scanMs - 1000);
    setTime("C:\\ws\\app\\a.h", scanMs - 1000);
    // Without this the record of the previous case would still be there when the source is scanned
    // again.
    source->m_dependencyRecords.clear();
    // The sandbox clock supplies the time for the stamp, which makes it equal to scanMs.
    sandbox().clock().setUnixMs(scanMs);
    ScanRequest request;
    request.configuration = "Debug";
    ASSERT_TRUE(source->ScanDependencies(request));
    EXPECT_FALSE(source->IsDependencyUpdateNeeded("Debug"));
    setTime("C:\\ws\\app\\a.h", c.headerMs);
    EXPECT_EQ(source->IsDependencyUpdateNeeded("Debug"), c.needed);
  }
}

TEST_F(ProjScanner, UpdateIsNeededWhenTheSourceOrAHeaderIsNewer) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
  ASSERT_TRUE(p);
  sandbox().writeFile("ws/app/main.c", "");
  sandbox().writeFile("ws/app/a.h", "");
  COneSourceFile* source = p->AddSource("C:\\ws\\app\\main.c", FALSE);
  ASSERT_TRUE(source);
  // No scan has been made for this configuration, so there is no record and an update is due.
  EXPECT_TRUE(source->IsDependencyUpdateNeeded("Debug"));
  auto record = std::make_unique<DependencyRecord>("Debug");
  record->Add("gone.h", "1");
  record->Add("a.h", "1");
  // Far in the future, so neither file can be newer; the record is built by hand to control the
  // stamp independently of a scan.
  record->m_stamp = "2999-01-01 00:00:00";
  source->m_dependencyRecords.push_back(std::move(record));
  // A first header that no longer exists ends the check.
  EXPECT_FALSE(source->IsDependencyUpdateNeeded("Debug"));
  source->m_dependencyRecords.back()->m_paths = {"a.h"};
  EXPECT_FALSE(source->IsDependencyUpdateNeeded("Debug"));
  // Now the same files, written just before, are newer than the stamp. Stamps without a fraction
  // of a second are accepted as well.
  source->m_dependencyRecords.back()->m_stamp = "1999-01-01 00:00:00";
  EXPECT_TRUE(source->IsDependencyUpdateNeeded("Debug"));
}

TEST_F(ProjScanner, ServiceLookUpUsesTheFileProjectFolders) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
  ASSERT_TRUE(p);
  sandbox().writeFile("ws/app/main.c", "");
  sandbox().writeFile("ws/app/near.h", "");
  sandbox().writeFile("ws/inc/far.h", "");
  COneSourceFile* source = p->AddSource("C:\\ws\\app\\main.c", FALSE);
  ASSERT_TRUE(source);
  // Both configurations get the same folder, so the result does not depend on which of the two the
  // look-up uses.
  source->SetCompileOption("Debug", "-I..\\inc");
  source->SetCompileOption("Release", "-I..\\inc");
  std::string path;
  EXPECT_TRUE(ModelFindIncludeFile(1, "C:\\ws\\app\\main.c", "near.h", path));
  EXPECT_EQ(path, "C:\\ws\\app\\near.h");
  // Mode 2 looks the name up as an angle-bracket include: not beside the file.
  EXPECT_FALSE(ModelFindIncludeFile(2, "C:\\ws\\app\\main.c", "near.h", path));
  EXPECT_TRUE(ModelFindIncludeFile(2, "C:\\ws\\app\\main.c", "far.h", path));
  EXPECT_EQ(path, "C:\\ws\\inc\\far.h");
  // A file in no project: only its own folder.
  sandbox().writeFile("x/y.c", "");
  sandbox().writeFile("x/z.h", "");
  EXPECT_TRUE(ModelFindIncludeFile(1, "C:\\x\\y.c", "z.h", path));
  EXPECT_FALSE(ModelFindIncludeFile(1, "C:\\x\\y.c", "far.h", path));
}

}  // namespace

namespace {

class ProjDependencyUpdate : public ProjScanner {
 protected:
  // Posted messages of the window: "<message>:<wParam>:<lParam or name>".
  std::vector<std::string> Posted(HWND window) {
    // Removes the messages while reading them, so a second call returns only what was posted
    // since.
    std::vector<std::string> out;
    MSG msg;
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      // These messages are dropped from the list, so the expected lists need not mention them.
      if (msg.message == WM_USER + 1) continue;
      std::string last = std::to_string(msg.lParam);
      if (msg.message == WM_USER + 3) {
        // The message carries a string that now belongs to the receiver; it is copied to text and
        // freed here.
        BSTR name = reinterpret_cast<BSTR>(msg.lParam);
        last = projhubtest::Ansi(name);
        SysFreeString(name);
      }
      out.push_back(std::to_string(msg.message) + ":" + std::to_string(msg.wParam) + ":" + last);
    }
    return out;
  }
};

TEST_F(ProjDependencyUpdate, AStartedBuildStopsTheUpdateAtTheFirstProject) {
  COneProjectData* a = Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  Add("ws/b/B.zbp", projtest::BuildProfile("b.abs"));
  ASSERT_TRUE(a);
  sandbox().writeFile("ws/a/main.c", "");
  a->AddSource("C:\\ws\\a\\main.c", FALSE);
  HWND window = NewTree();
  // The existence of a mutex with this name is what tells the update that a build is running. It
  // is created before the update starts and need not be owned.
  HANDLE running = CreateMutexA(nullptr, FALSE, data().m_cancelToken.c_str());
  std::string result;
  std::vector<COneProjectData*> projects;
  for (const auto& p : data().m_projects) projects.push_back(p.get());
  EXPECT_TRUE(data().RunDependencyUpdate(projects, window, false, true, result));
  // Closing the only handle removes the name, so later updates are not taken for cancelled.
  CloseHandle(running);
  // "1" stands for the cancelled run; the completed run in the next test leaves the result empty.
  EXPECT_EQ(result, "1");
  EXPECT_EQ(pane.lines, (std::vector<std::string>{"18:I-007-1000:" + LoadResourceText(5070),
                                                  "18:I-007-1200:" + LoadResourceText(5079)}));
  // 1024 is WM_USER and 1027 is WM_USER + 3, whose text is the first project's output name. There
  // is no entry for b.abs, since the run ended at the first project.
  EXPECT_EQ(Posted(window), (std::vector<std::string>{"1024:0:2", "1027:0:a.abs"}));
}

TEST_F(ProjDependencyUpdate, WarningsAreCountedBeforeTheEndLine) {
  COneProjectData* a = Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  ASSERT_TRUE(a);
  sandbox().writeFile("ws/a/main.c", "#include \"x.h\"\n#include \"y.h\"\n#include \"z.h\"\n");
  a->AddSource("C:\\ws\\a\\main.c", FALSE);
  data().m_activeConfiguration = "Debug";
  std::string result;
  // Runs without a window, so the outcome is visible only in the pane and in the record.
  EXPECT_TRUE(data().RunDependencyUpdate({a}, HWND(), false, true, result));
  EXPECT_EQ(result, "");
  ASSERT_GE(pane.lines.size(), 3u);
  char count[256];
  // The resource text is a format string; it is filled with 3, one for each missing header of
  // main.c.
  std::snprintf(count, sizeof count, LoadResourceText(5074).c_str(), 3);
  // Checked from the end of the list, so the number of lines written before the count does not
  // matter.
  EXPECT_EQ(pane.lines[pane.lines.size() - 2], std::string("17:W-007-D002:") + count);
  EXPECT_EQ(pane.lines.back(), "18:I-007-1100:" + LoadResourceText(5071));
  // The missing headers are still recorded, one path each, under the active configuration set
  // above.
  EXPECT_EQ(a->m_sources[0]->FindDependencyRecord("Debug")->m_paths.size(), 3u);
}

}  // namespace
