// The command interpreter behind "cmd.exe" and batch files: its reading of
// lines, and batch files started through CreateProcessA.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline.h"
#include "testkit/sandbox.h"
#include "win/env.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/process.h"
#include "win/threaddir.h"

namespace {

TEST(CmdParse, SeparatorsRedirectionsAndQuoting) {
  using zcmd::Op;
  std::vector<zcmd::Command> cmds;
  ASSERT_TRUE(zcmd::ParseLine("a && b || c & d | e", cmds, nullptr));
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].text, "a");
  EXPECT_EQ(cmds[0].next, Op::IfOk);
  EXPECT_EQ(cmds[1].next, Op::IfFailed);
  EXPECT_EQ(cmds[2].next, Op::Always);
  EXPECT_EQ(cmds[3].next, Op::Pipe);
  EXPECT_EQ(cmds[4].next, Op::End);

  ASSERT_TRUE(zcmd::ParseLine("echo x > \"out file.txt\" 2>&1 <in.txt", cmds, nullptr));
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].text, "echo x");
  ASSERT_EQ(cmds[0].redirects.size(), 3u);
  EXPECT_EQ(cmds[0].redirects[0].file, "out file.txt");
  EXPECT_EQ(cmds[0].redirects[1].fd, 2);
  EXPECT_EQ(cmds[0].redirects[1].dupOf, 1);
  EXPECT_EQ(cmds[0].redirects[2].fd, 0);

  ASSERT_TRUE(zcmd::ParseLine("echo a^&b \"c&d\" 2>>log", cmds, nullptr));
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].text, "echo a&b \"c&d\"");
  EXPECT_TRUE(cmds[0].redirects[0].append);

  std::string error;
  EXPECT_FALSE(zcmd::ParseLine("&& b", cmds, &error));
  EXPECT_EQ(error, "&& was unexpected at this time.\r\n");
  EXPECT_FALSE(zcmd::ParseLine("echo >", cmds, &error));
}

// The lines a batch file would only start one program with, and the text
// it then runs; every other line needs the interpreter.
TEST(CmdParse, PlainProgramLines) {
  struct Case {
    const char* line;
    const char* text;  // nullptr: not plain
  } cases[] = {
      {"tool a b", "tool a b"},
      {"  C:\\bin\\tool.exe \"x y\"\t", "C:\\bin\\tool.exe \"x y\""},
      {"tool \"a&b\" \"c>d\"", "tool \"a&b\" \"c>d\""},
      {"tool a^&b", "tool a&b"},  // the escape taken as the interpreter takes it
      {"tool &", "tool"},
      {"tool & other", nullptr},
      {"tool && other", nullptr},
      {"tool | other", nullptr},
      {"tool > out.txt", nullptr},
      {"tool 2>&1", nullptr},
      {"tool %PATH%", nullptr},
      {"@tool", nullptr},
      {":label", nullptr},
      {"tool\rx", nullptr},
      {"", nullptr},
      {"echo x", nullptr},
      {"echo.", nullptr},
      {"ECHO:x", nullptr},
      {"echoes x", "echoes x"},
      {"rem x", nullptr},
      {"Del x", nullptr},
      {"erase x", nullptr},
      {"copy a b", nullptr},
      {"ren a b", nullptr},
      {"rename a b", nullptr},
      {"set X=1", nullptr},
      {"cd x", nullptr},
      {"chdir x", nullptr},
      {"exit 1", nullptr},
      {"if exist a tool", nullptr},
  };
  for (const Case& c : cases) {
    std::string text = "unchanged";
    EXPECT_EQ(zcmd::PlainProgramLine(c.line, &text), c.text != nullptr) << c.line;
    EXPECT_EQ(text, c.text ? c.text : "unchanged") << c.line;
  }
  EXPECT_FALSE(zcmd::PlainProgramLine("tool " + std::string(zcmd::Shell::kMaxLineChars, 'x'), nullptr));
}

TEST(CmdParse, PercentExpansion) {
  SetEnvironmentVariableA("ZCMD_V", "value");
  std::vector<std::string> args{"x.bat", "one", "two"};
  EXPECT_EQ(zcmd::ExpandPercent("[%ZCMD_V%][%1][%*][%%][%ZCMD_NONE%]", &args), "[value][one][one two][%][]");
  EXPECT_EQ(zcmd::ExpandPercent("[%ZCMD_V%][%ZCMD_NONE%][50%]", nullptr), "[value][%ZCMD_NONE%][50%]");
  SetEnvironmentVariableA("ZCMD_V", nullptr);
}

class CmdBatchTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().writeFile("w/.keep", "");
    // The interpreter is a child: it sees drive C: through the setting.
    sandbox().setEnv("ZELT_DRIVES", "C=" + sandbox().root());
    ASSERT_TRUE(zw::BeginThreadCurrentDirectory("C:\\w"));
  }
  void TearDown() override {
    zw::EndThreadCurrentDirectory();
    zt::SandboxTest::TearDown();
  }

  // Runs a command line with standard output and error in files; answers
  // the exit code.
  DWORD Start(const std::string& commandLine) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA("C:\\stdout.txt", GENERIC_WRITE, 0, &sa, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileA("C:\\stderr.txt", GENERIC_WRITE, 0, &sa, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;
    BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(out);
    CloseHandle(err);
    EXPECT_TRUE(ok) << commandLine << " " << GetLastError();
    if (!ok) return 0xFFFFFFFF;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    out_ = sandbox().readFile("stdout.txt");
    err_ = sandbox().readFile("stderr.txt");
    return code;
  }
  DWORD Batch(const std::string& text, const std::string& args = "") {
    sandbox().writeFile("w/t.bat", text);
    return Start("\"C:\\w\\t.bat\"" + (args.empty() ? "" : " " + args));
  }
  std::string Child() { return "\"" + zt::TestBinDir() + "/proc_child\""; }

  std::string out_, err_;
};

TEST_F(CmdBatchTest, EchoVariablesAndArguments) {
  sandbox().setEnv("ZCMD_NAME", "world");
  EXPECT_EQ(Batch("@echo off\r\necho hello %ZCMD_NAME% %1\r\necho.\r\nrem nothing\r\n:label\r\necho 100%%\r\n", "arg"),
            0u);
  EXPECT_EQ(out_, "hello world arg\r\n\r\n100%\r\n");
}

TEST_F(CmdBatchTest, RedirectionsAndPipes) {
  EXPECT_EQ(Batch("echo one> a.txt\necho two>>a.txt\n" + Child() + " echo < a.txt > b.txt 2> e.txt\n"), 0u);
  EXPECT_EQ(sandbox().readFile("w/a.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(sandbox().readFile("w/b.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(sandbox().readFile("w/e.txt"), "E:10");
  EXPECT_EQ(Batch("echo piped| " + Child() + " echo\n"), 0u);
  EXPECT_EQ(out_, "piped\r\n");
  EXPECT_EQ(err_, "E:7");
}

TEST_F(CmdBatchTest, ConditionalSeparatorsAndExitCodes) {
  struct Case {
    std::string line;
    std::string out;
    DWORD code;
  } cases[] = {
      {Child() + " exit 3 && echo no", "", 3},
      {Child() + " exit 3 || echo yes", "yes\r\n", 0},
      {Child() + " exit 3 & echo always", "always\r\n", 0},
      {"echo a && echo b || echo c", "a\r\nb\r\n", 0},
      {Child() + " exit 2", "", 2},
      {"nosuchprogram", "", 9009 & 0xFF},  // exit statuses keep 8 bits
      {"exit /b 7", "", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Batch(c.line + "\n"), c.code) << c.line;
    EXPECT_EQ(out_, c.out) << c.line;
  }
  Batch("nosuchprogram\n");
  EXPECT_EQ(err_,
            "'nosuchprogram' is not recognized as an internal or external command,\r\n"
            "operable program or batch file.\r\n");
}

TEST_F(CmdBatchTest, FileBuiltIns) {
  sandbox().writeFile("w/src.txt", "data");
  sandbox().writeFile("w/sub/.keep", "");
  EXPECT_EQ(Batch("copy src.txt dst.txt\ncopy src.txt sub\nren dst.txt moved.txt\ndel src.txt\n"), 0u);
  EXPECT_EQ(sandbox().readFile("w/moved.txt"), "data");
  EXPECT_EQ(sandbox().readFile("w/sub/src.txt"), "data");
  EXPECT_FALSE(sandbox().exists("w/src.txt"));
  EXPECT_FALSE(sandbox().exists("w/dst.txt"));
  EXPECT_EQ(out_, "        1 file(s) copied.\r\n        1 file(s) copied.\r\n");
  EXPECT_EQ(Batch("del nothere.txt\n"), 1u);
  EXPECT_EQ(err_, "Could Not Find C:\\w\\nothere.txt\r\n");
  EXPECT_EQ(Batch("erase sub\\*.txt\nif exist sub\\src.txt echo still\nif not exist sub\\src.txt echo gone\n"), 0u);
  EXPECT_EQ(out_, "gone\r\n");
  EXPECT_EQ(Batch("copy none.txt x.txt\n"), 1u);
  EXPECT_EQ(err_, "The system cannot find the file specified.\r\n");
}

TEST_F(CmdBatchTest, SetAndCdAndWindowsProgramNames) {
  sandbox().writeFile("w/sub/.keep", "");
  EXPECT_EQ(Batch("set ZCMD_X=abc\necho %ZCMD_X%\ncd sub\n" + Child() + " cwd\n"), 0u);
  EXPECT_EQ(out_, "abc\r\n" + sandbox().native("w/sub"));
  // "X.exe" is the program X.
  EXPECT_EQ(Batch("\"" + zt::TestBinDir() + "/proc_child.exe\" exit 5\n"), 5u);
}

TEST_F(CmdBatchTest, CmdExeRunsALine) {
  // The line as separate words or as one quoted word (the shell's
  // `zcmd /c 'a & b'`); one word that names a program with blanks in its
  // path stays that program.
  sandbox().writeFile("w/with blank/.keep", "");
  const std::string blank = sandbox().native("w/with blank") + "/child";
  ASSERT_EQ(::symlink((zt::TestBinDir() + "/proc_child").c_str(), blank.c_str()), 0);
  const struct {
    std::string line, out;
    DWORD code;
  } cases[] = {
      {"cmd.exe /c echo one & echo two", "one\r\ntwo\r\n", 0},
      {"cmd.exe /c \"echo hello & echo world\"", "hello\r\nworld\r\n", 0},
      {"cmd.exe /c \"echo a && echo b > o.txt\"", "a\r\n", 0},
      {"cmd.exe /c \"" + blank + "\"", "", 100},  // the child without words
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Start(c.line), c.code) << c.line;
    EXPECT_EQ(out_, c.out) << c.line;
    EXPECT_EQ(err_, "") << c.line;
  }
  EXPECT_EQ(sandbox().readFile("w/o.txt"), "b\r\n");
  EXPECT_EQ(Start("cmd /c " + Child() + " exit 4"), 4u);
  // The child starts in the thread's own folder.
  EXPECT_EQ(Start("cmd.exe /c cd"), 0u);
  EXPECT_EQ(out_, "C:\\w\r\n");
}

// The usage on request, and for words it cannot run: a first word that is
// not a switch, /batch without a file.  Without words it reads its lines
// from standard input (none here).
TEST_F(CmdBatchTest, UsageOnRequestAndOnMisuse) {
  const struct {
    const char* line;
    DWORD status;
    bool usageOut, usageErr;
  } cases[] = {
      {"cmd.exe --help", 0, true, false}, {"cmd.exe /?", 0, true, false}, {"cmd.exe hello", 1, false, true},
      {"cmd.exe /batch", 1, false, true}, {"cmd.exe", 0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Start(c.line), c.status) << c.line;
    EXPECT_EQ(out_.rfind("usage: zcmd /c <command line>", 0) == 0, c.usageOut) << c.line << ": " << out_;
    EXPECT_EQ(err_.rfind("usage: zcmd /c <command line>", 0) == 0, c.usageErr) << c.line << ": " << err_;
  }
}

}  // namespace
