// The qrdrive program: run as a user would, and in-process with stand-in
// library entry points.
#include "qrdrive/qrdrive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/sanitizers.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/textfile.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string readStream(std::FILE* f) {
  std::string out;
  std::rewind(f);
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

Strings split(const std::string& text) {
  Strings out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

class QrDrive : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    home_ = sandbox().root() + "/home";
    work_ = sandbox().root() + "/work";
    fs::create_directories(home_ + "/bin");
    fs::create_directories(work_);
    for (const char* pass : {"qrparse", "qrgen", "qrtrans", "qrbind"})
      fs::copy_file(PASSSTUB_PATH, home_ + "/bin/" + pass);
    ASSERT_EQ(chdir(work_.c_str()), 0);
    for (const char* name : {"QRHOME", "QRHOMEVorn", "QRDRIVE"}) sandbox().setEnv(name, std::nullopt);
  }

  // Runs the real program in the work folder with only these variables (and
  // the run's sanitizer settings); answers its exit code and keeps its
  // standard error, where a sanitizer report fails the test.
  DWORD run(const Strings& args, const Strings& env) { return runProgram(QRDRIVE_PATH, args, env); }
  DWORD runProgram(const std::string& program, const Strings& args, const Strings& env) {
    std::string errName = sandbox().root() + "/stderr.txt";
    HANDLE err = CreateFileA(errName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(err, INVALID_HANDLE_VALUE);
    Strings argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    zw::ChildStdio stdio;
    stdio.error = err;
    PROCESS_INFORMATION info{};
    const Strings childEnv = zt::WithSanitizerEnvironment(env);
    EXPECT_TRUE(zw::CreateProcessArgv(program, argv, &childEnv, work_, stdio, &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 0xFFFF;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    CloseHandle(err);
    stderr_ = readFile(errName);
    EXPECT_EQ(zt::SanitizerReport(stderr_), "");
    return code;
  }

  Strings tmpFiles() const {
    Strings out;
    for (const auto& e : fs::directory_iterator(tmp())) out.push_back(e.path().filename().string());
    return out;
  }
  std::string tmp() const { return const_cast<QrDrive*>(this)->sandbox().tempDir(); }

  std::string home_, work_, stderr_;
};

// No arguments, and "--help" or "-h" alone.
TEST_F(QrDrive, NoArgumentsShowsBannerAndUsageOnStandardError) {
  for (const Strings& args : {Strings{}, Strings{"--help"}, Strings{"-h"}}) {
    SCOPED_TRACE(args.empty() ? "none" : args[0]);
    EXPECT_EQ(run(args, {"TMP=" + tmp()}), 0u);
    auto lines = zw::SplitLines(stderr_);
    ASSERT_GE(lines.size(), 4u) << stderr_;
    EXPECT_EQ(lines[0], "Vorn C Compiler (32) Version 4.70");
    EXPECT_NE(lines[1].find("Copyright"), std::string::npos);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "usage: qrdrive [ options ] files.");
    if (args.empty()) {
      EXPECT_EQ(lines.size(), 4u) << stderr_;
    } else {
      // The help words add the option list: every option once, with the
      // form of its argument.
      ASSERT_GT(lines.size(), 5u) << stderr_;
      EXPECT_EQ(lines[4], "options:");
      std::multiset<std::string> listed;
      for (std::size_t i = 5; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        for (std::string w; words >> w;) listed.insert(w);
      }
      for (const char* option :
           {"-Ao", "-D<text>", "-O[text]", "-o<file>", "-F<number>", "-c", "-Zz<model>", "-u[text]"})
        EXPECT_EQ(listed.count(option), 1u) << option << "\n" << stderr_;
      EXPECT_EQ(listed.count("-u"), 0u) << stderr_;
    }
    EXPECT_EQ(stderr_.find('\r'), std::string::npos) << "standard error has plain line ends";
    EXPECT_TRUE(tmpFiles().empty()) << "the message file is gone";
  }
  // Among other words they are options like any other.
  EXPECT_EQ(run({"-h", "x.c"}, {"TMP=" + tmp()}), 2u);
  EXPECT_EQ(stderr_, "qrdrive-Fatal-109 : Unrecognized option \"-h\"\n");
}

TEST_F(QrDrive, HashWritesThePassLinesAndStartsNothing) {
  EXPECT_EQ(run({"-#", "x.c"}, {"TMP=" + tmp(), "QRHOME=" + home_}), 0u) << stderr_;
  auto lines = zw::SplitLines(stderr_);
  ASSERT_EQ(lines.size(), 4u) << stderr_;
  Strings trans = split(lines[2]), bind = split(lines[3]);
  EXPECT_EQ(trans.at(0), home_ + "/bin/qrtrans");
  EXPECT_EQ(Strings(trans.begin() + 1, trans.end() - 1),
            (Strings{"-XE", "-GN", "x", "-zc", "-O1", "-o", "x.rel", "-$"}));
  EXPECT_EQ(trans.back().rfind(tmp() + "/TA", 0), 0u) << trans.back();
  EXPECT_EQ(Strings(bind.begin() + 1, bind.end()), (Strings{"-TVorn", "cVornml.lib", "x.rel", "-o", "x.abs", "-$"}));
  EXPECT_TRUE(fs::is_empty(work_)) << "no pass ran";
  EXPECT_TRUE(tmpFiles().empty());
}

TEST_F(QrDrive, CompileWithThePassesAndAFailedCompile) {
  EXPECT_EQ(run({"-c", "x.c"}, {"TMP=" + tmp(), "QRHOME=" + home_}), 0u) << stderr_;
  EXPECT_TRUE(fs::exists(work_ + "/qrtrans.0.dump"));
  EXPECT_EQ(run({"-Q", "x.c"}, {"TMP=" + tmp()}), 2u);
  EXPECT_EQ(stderr_, "qrdrive-Fatal-109 : Unrecognized option \"-Q\"\n");
  EXPECT_TRUE(tmpFiles().empty());
  // Without TMP the message file lives in the current folder, and goes.
  EXPECT_EQ(run({"-c", "-c", "y.c"}, {"QRHOME=" + home_}), 4u);
  EXPECT_EQ(stderr_, "qrdrive-Warning-521 : Ignored option \"-c\"\n");
  for (const auto& e : fs::directory_iterator(work_)) EXPECT_NE(e.path().filename().string().rfind("TC", 0), 0u);
}

// A pass that kills itself: the program says which and fails, and neither
// the message file nor a pass's temporary file stays.
TEST_F(QrDrive, PassEndedBySignalIsReportedOnStandardError) {
  std::ofstream(work_ + "/qrgen.exit") << "segv";
  EXPECT_EQ(run({"-c", "x.c"}, {"TMP=" + tmp(), "QRHOME=" + home_}), 2u);
  EXPECT_EQ(stderr_, "qrdrive-Fatal-117 : \"" + home_ + "/bin/qrgen\" ended by signal 11 (SIGSEGV)\n");
  EXPECT_FALSE(fs::exists(work_ + "/qrtrans.0.dump"));
  EXPECT_TRUE(tmpFiles().empty());
}

// Without QRHOME the run tree that holds the program is the home: found
// from the program's resolved path, so a copy elsewhere and a symbolic
// link to it both name the passes beside it.
TEST_F(QrDrive, WithoutAHomeThePassesBesideTheProgramRun) {
  const std::string program = home_ + "/bin/qrdrive";
  fs::copy_file(QRDRIVE_PATH, program);
  fs::create_directories(sandbox().root() + "/links");
  const std::string link = sandbox().root() + "/links/qrdrive";
  fs::create_symlink(program, link);
  const std::string passText = home_ + "/bin/qrtrans";
  for (const std::string& path : {program, link}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(runProgram(path, {"-#", "-c", "x.c"}, {"TMP=" + tmp()}), 0u) << stderr_;
    auto lines = zw::SplitLines(stderr_);
    ASSERT_EQ(lines.size(), 3u) << stderr_;
    EXPECT_EQ(zw::ToNative(split(lines[2]).at(0)), passText) << "a Windows-form name";
  }
  // An empty QRHOME counts as unset; a set one is used as it is.
  EXPECT_EQ(runProgram(link, {"-#", "-c", "x.c"}, {"TMP=" + tmp(), "QRHOME="}), 0u) << stderr_;
  EXPECT_EQ(zw::ToNative(split(zw::SplitLines(stderr_).at(2)).at(0)), passText);
  EXPECT_EQ(runProgram(link, {"-c", "x.c"}, {"TMP=" + tmp(), "QRHOME=" + work_}), 2u);
  EXPECT_EQ(stderr_, "qrdrive-Fatal-116 : Can't execute \".\\qrparse\"\n");
  EXPECT_TRUE(tmpFiles().empty());
}

TEST(QrDriveHome, IsTheFolderAboveTheProgramsFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"Z:\\out\\root\\bin\\qrdrive.exe", "Z:\\out\\root"},
      {"/opt/qr/bin/qrdrive", "/opt/qr"},
      {"Z:\\bin\\qrdrive.exe", "Z:\\"},
      {"/bin/qrdrive", "/"},
      {"Z:\\qrdrive.exe", ""},
      {"/qrdrive", ""},
      {"qrdrive", ""},
  };
  for (const auto& [path, home] : cases) EXPECT_EQ(qrdrive::RunTreeHome(path), home) << path;
}

// In-process runs with stand-in entry points.
struct Seen {
  Strings words;
  std::string messageFile, home, familyHome;
  LONG familyCode = 0;
  bool called = false;
};
Seen g_seen;
const char* g_version = "1.82";
int g_result = 0;

const char* fakeVersion() { return g_version; }
int fakeExec(char** argv, int argc, const char* messageFile, const char* home, const char* familyHome, LONG code) {
  g_seen.called = true;
  for (int i = 0; i < argc; ++i) g_seen.words.push_back(argv[i]);
  g_seen.messageFile = messageFile;
  g_seen.home = home ? home : "<null>";
  g_seen.familyHome = familyHome ? familyHome : "<null>";
  g_seen.familyCode = code;
  std::string line = "from the library\r\n";
  std::ofstream(zw::ToNative(messageFile), std::ios::binary) << line;
  return g_result;
}

class QrDriveInProcess : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    g_seen = Seen();
    g_version = "1.82";
    g_result = 0;
    out_ = std::tmpfile();
    err_ = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
    zt::SandboxTest::TearDown();
  }
  int main(Strings args) {
    args.insert(args.begin(), "qrdrive");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return qrdrive::Main(static_cast<int>(args.size()), argv.data(), out_, err_,
                         qrdrive::Links{&fakeVersion, &fakeExec});
  }
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

TEST_F(QrDriveInProcess, OldLibraryVersionIsRefused) {
  for (const char* version : {"1.5", "0.9", "junk"}) {
    g_version = version;
    EXPECT_EQ(main({"x.c"}), 1) << version;
    EXPECT_FALSE(g_seen.called);
  }
  EXPECT_EQ(readStream(err_), std::string("qrdrive-Fatal-101 : DLL version mismatch\n") +
                                  "qrdrive-Fatal-101 : DLL version mismatch\n" +
                                  "qrdrive-Fatal-101 : DLL version mismatch\n");
  g_version = "1.6";
  EXPECT_EQ(main({"x.c"}), 0);
  EXPECT_TRUE(g_seen.called);
}

TEST_F(QrDriveInProcess, HandsArgumentsHomesAndANewMessageFileToTheLibrary) {
  sandbox().setEnv("QRHOME", "/opt/home");
  sandbox().setEnv("QRHOMEVorn", "/opt/vorn");
  g_result = 6;
  EXPECT_EQ(main({"-c", "a b.c", "x.c"}), 6);
  EXPECT_EQ(g_seen.words, (Strings{"-c", "a b.c", "x.c"}));
  EXPECT_EQ(g_seen.home, "/opt/home");
  EXPECT_EQ(g_seen.familyHome, "/opt/vorn");
  EXPECT_EQ(g_seen.familyCode, 0x10002);
  const std::string& name = g_seen.messageFile;
  EXPECT_EQ(name.substr(name.find_last_of("/\\") + 1).rfind("TC", 0), 0u) << name;
  EXPECT_EQ(zw::ToNative(name).rfind(sandbox().tempDir() + "/", 0), 0u) << name;
  EXPECT_FALSE(fs::exists(zw::ToNative(name)));
  EXPECT_EQ(readStream(err_), "from the library\n");
  EXPECT_EQ(readStream(out_), "");

  g_seen = Seen();
  sandbox().setEnv("QRHOME", std::nullopt);
  sandbox().setEnv("QRHOMEVorn", std::nullopt);
  main({});
  // Without QRHOME: the folder above this program's own.
  EXPECT_EQ(zw::ToNative(g_seen.home), fs::canonical("/proc/self/exe").parent_path().parent_path().string());
  EXPECT_EQ(g_seen.familyHome, "<null>");
}

TEST_F(QrDriveInProcess, ExitStatusNeverWrapsToSuccess) {
  struct {
    int result, status;
  } cases[] = {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {256, 255}, {512, 255}, {-1, 255}};
  for (const auto& c : cases) EXPECT_EQ(qrdrive::ExitStatus(c.result), c.status) << c.result;
  g_result = 256;
  EXPECT_EQ(main({"x.c"}), 255);
}

TEST_F(QrDriveInProcess, UnusableTemporaryFolderIsReported) {
  sandbox().setEnv("TMP", sandbox().root() + "/missing");
  EXPECT_EQ(main({"x.c"}), 2);
  EXPECT_FALSE(g_seen.called);
  std::string err = readStream(err_);
  EXPECT_EQ(err.rfind("qrdrive-Fatal-20 : Can't open \"" + sandbox().root() + "/missing/TC", 0), 0u) << err;
}

}  // namespace
