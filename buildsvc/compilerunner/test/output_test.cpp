// Build output: tool lines sorted into errors, warnings and plain lines
// with jump tags, the callback's banners and answers, the summary and the
// build log.
#include <cstring>

#include "fixture.h"
#include "win/textfile.h"

namespace crtest {
namespace {

using compilerunner::BuildCallback;

ForgeMessage Message(int status, const char* target = "main.rel", const char* source = "main.c",
                     const char* program = "qrdrive.exe") {
  ForgeMessage m{};
  m.status = status;
  m.targetName = const_cast<char*>(target);
  m.sourceText = const_cast<char*>(source);
  m.programName = const_cast<char*>(program);
  return m;
}

class OutputTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    S().run = true;
    S().project = "app";
    S().configuration = "Debug";
    S().buildFolder = "C:\\w\\app\\";
    sandbox().writeFile("w/app/main.c", "int main;\n");
    sandbox().writeFile("x/a.c", "\n");
  }
  // Classifies one capture file with these lines.
  std::vector<TabLine> Classify(const std::string& text) {
    sandbox().writeFile("w/app/capture.txt", text);
    compilerunner::ClassifyCaptureFile(sandbox().native("w/app/capture.txt").c_str());
    return output_.Lines();
  }
};

TEST_F(OutputTest, ToolLinesAreSortedAndTagged) {
  struct Case {
    const char* line;
    LONG type;
    const char* file;
    LONG number;
  } cases[] = {
      {"main.c 12: cc-Error-E0001: bad", 16, "C:\\w\\app\\main.c", 12},
      {"missing.c 12: cc-Error-E0001: bad", 16, "", 0},
      {"C:\\x\\a.c 3: QRPARSE-Error-201: Syntax error", 16, "C:\\x\\a.c", 3},
      {"main.c 4: cc-Fatal-F0002: stop", 16, "C:\\w\\app\\main.c", 4},
      {"main.c 5: cc-Compiler Error-C0003: internal", 16, "C:\\w\\app\\main.c", 5},
      {"main.c 6: cc-Warning-W0004: unused", 17, "C:\\w\\app\\main.c", 6},
      {"W-008-0700:no location", 17, "", 0},
      {"E-008-0400:Can't execute \"x\" t.mak,3", 16, "", 0},
      {"F-001-0001:fatal", 16, "", 0},
      {"see the definition,C:\\x\\a.c,7", 0, "C:\\x\\a.c", 7},
      {"C:\\x\\a.c,7", 0, "", 0},  // the drive letter starts the line
      {"in \\\\server\\share\\b.c,9", 0, "\\\\server\\share\\b.c", 9},
      {"in /usr/src/a.c,8", 0, "/usr/src/a.c", 8},
      {"ok", 0, "", 0},
      {"plain output", 0, "", 0},
  };
  std::string text;
  for (const Case& c : cases) text += std::string(c.line) + "\r\n";
  const std::vector<TabLine> lines = Classify(text);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(lines[i].text, cases[i].line);
    EXPECT_EQ(lines[i].type, cases[i].type);
    EXPECT_EQ(lines[i].file, cases[i].file);
    EXPECT_EQ(lines[i].line, cases[i].number);
    EXPECT_EQ(lines[i].owner, 42);
  }
  EXPECT_EQ(S().errors, 7u);
  EXPECT_EQ(S().warnings, 2u);
}

TEST_F(OutputTest, MissingOrEmptyCaptureFilesAreSkipped) {
  compilerunner::ClassifyCaptureFile(sandbox().native("w/app/none.txt").c_str());
  compilerunner::ClassifyCaptureFile(nullptr);
  EXPECT_TRUE(Classify("").empty());
}

TEST_F(OutputTest, AWarningInAListedFileFailsTheStep) {
  S().warningErrorFiles.Add("main.c");
  sandbox().writeFile("w/app/b.txt", "main.c 6: cc-Warning-W0004: unused\n");
  const std::string capture = sandbox().native("w/app/b.txt");
  ForgeMessage m = Message(FORGE_COMPILE_OK, "main.rel", "C:\\w\\app\\main.c");
  m.messageFile = const_cast<char*>(capture.c_str());
  EXPECT_EQ(BuildCallback(&m), 0);
  ForgeMessage other = Message(FORGE_COMPILE_OK, "sub.rel", "C:\\w\\app\\sub.c");
  other.messageFile = const_cast<char*>(capture.c_str());
  EXPECT_EQ(BuildCallback(&other), 1);
  ForgeMessage quiet = Message(FORGE_COMPILE_OK, "main.rel", "C:\\w\\app\\main.c");
  EXPECT_EQ(BuildCallback(&quiet), 1);  // no warning in this step
}

TEST_F(OutputTest, BannersAndSourcesAreAnnouncedOnce) {
  for (int i = 0; i < 2; ++i) {
    ForgeMessage compile = Message(FORGE_COMPILE_BEGIN);
    EXPECT_EQ(BuildCallback(&compile), 1);
  }
  ForgeMessage other = Message(FORGE_COMPILE_BEGIN, "sub.rel", "sub.c");
  BuildCallback(&other);
  ForgeMessage link = Message(FORGE_TOOL_BEGIN, "app.abs", "main.rel", "QRDRIVE.EXE");
  BuildCallback(&link);
  BuildCallback(&link);
  ForgeMessage hex = Message(FORGE_TOOL_BEGIN, "app.hex", "app.abs", "qrhex.exe");
  BuildCallback(&hex);
  EXPECT_EQ(output_.Texts(),
            (std::vector<std::string>{"I-008-1500:Compiling...\r\n", "I-008-1300:main.c\r\n", "I-008-1300:sub.c\r\n",
                                      "I-008-1600:Linking...\r\n", "I-008-1700:Converting...\r\n"}));
  for (const TabLine& l : output_.Lines()) EXPECT_EQ(l.type, 18);
}

// The families' makefiles run the linker by itself: its start is the link
// step, shown once.
TEST_F(OutputTest, TheLinkerStartingShowsTheLinkStep) {
  ForgeMessage compile = Message(FORGE_COMPILE_BEGIN);
  BuildCallback(&compile);
  ForgeMessage link = Message(FORGE_TOOL_BEGIN, "app.abs", "main.rel", "qrbind.exe");
  BuildCallback(&link);
  BuildCallback(&link);
  EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"I-008-1500:Compiling...\r\n", "I-008-1300:main.c\r\n",
                                                       "I-008-1600:Linking...\r\n"}));
}

TEST_F(OutputTest, TheCleanTargetShowsOneLineAndNoToolOutput) {
  sandbox().writeFile("w/app/c.txt", "E-001-0001:would count\n");
  const std::string capture = sandbox().native("w/app/c.txt");
  for (int status : {FORGE_LINE_BEGIN, FORGE_LINE_FAILED, FORGE_LINE_OK}) {
    ForgeMessage m = Message(status, "clean", "");
    m.errorFile = const_cast<char*>(capture.c_str());
    EXPECT_EQ(BuildCallback(&m), 1);
  }
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"Deleting the intermediate and output files of app - Debug\r\n"});
  EXPECT_EQ(S().errors, 0u);
}

TEST_F(OutputTest, AfterACancelTheNextStepIsRefused) {
  S().run = false;
  ForgeMessage line = Message(FORGE_LINE_BEGIN);
  EXPECT_EQ(BuildCallback(&line), -1);
  ForgeMessage target = Message(FORGE_TARGET_BEGIN, "main.rel", "main.c");
  EXPECT_EQ(BuildCallback(&target), -1);
  ForgeMessage linked = Message(FORGE_TARGET_BEGIN, "app.abs", "main.rel");
  EXPECT_EQ(BuildCallback(&linked), -1);
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"I-008-1300:main.c\r\n"});
  ForgeMessage begin = Message(FORGE_RUN_BEGIN);
  EXPECT_EQ(BuildCallback(&begin), 1);
}

TEST_F(OutputTest, RunEndNamesTheFirstFailingCompiler) {
  sandbox().writeFile("w/app/e.txt", "main.c 1: cc-Error-E1: bad\n");
  const std::string capture = sandbox().native("w/app/e.txt");
  ForgeMessage failed = Message(FORGE_COMPILE_FAILED, "main.rel", "main.c", "qrdriveKavel.exe");
  failed.errorFile = const_cast<char*>(capture.c_str());
  BuildCallback(&failed);
  EXPECT_EQ(S().firstFailing, "qrdriveKavel.exe");
  ForgeMessage end = Message(FORGE_RUN_END, "app.abs");
  EXPECT_EQ(BuildCallback(&end), 1);
  EXPECT_EQ(output_.Texts().back(), "I-008-3000:The errors above were reported by qrdriveKavel.exe.\r\n");
  EXPECT_EQ(S().lastTarget, "app.abs");
  EXPECT_TRUE(S().firstFailing.empty());
}

TEST_F(OutputTest, SummaryAndBuildLog) {
  compilerunner::BeginBuildSequence("app", "Debug");
  ForgeMessage echo = Message(FORGE_ECHO);
  echo.echoText = const_cast<char*>("hello");
  BuildCallback(&echo);
  BSTR file = zo::BstrFromAnsi("main.c");
  BSTR text = zo::BstrFromAnsi("main.c 2: my error");
  ASSERT_EQ(service_->AddBuildMessage(file, 2, text, 16), S_OK);
  SysFreeString(file);
  SysFreeString(text);
  compilerunner::WriteBuildSummary("C:\\w\\app\\app.abs");
  const std::vector<std::string> expected = {"I-008-1400:Build of app - Debug started", "hello", "main.c 2: my error",
                                             " ", "I-008-1100:app.abs - 1 error(s), 0 warning(s)"};
  const std::vector<TabLine> lines = output_.Lines();
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines[2].file, "C:\\w\\app\\main.c");
  EXPECT_EQ(lines[2].type, 16);
  EXPECT_EQ(sandbox().readFile("w/app/app.plg"), zw::JoinLines(expected, "\r\n"));
  EXPECT_TRUE(S().kept.empty());
}

TEST_F(OutputTest, NoBuildLogWhenItIsOff) {
  S().setup.buildLog = false;
  compilerunner::BeginBuildSequence("app", "Debug");
  compilerunner::WriteBuildSummary("app.abs");
  EXPECT_FALSE(sandbox().exists("w/app/app.plg"));
  EXPECT_EQ(S().kept.size(), 3u);  // kept for the next log
}

}  // namespace
}  // namespace crtest
