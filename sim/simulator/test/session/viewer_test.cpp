// The link with the log viewer, against a stand-in viewer program.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "engine_support.h"
#include "front_support.h"
#include "viewerlink.h"
#include "win/error.h"
#include "win/handles.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/registry.h"

extern "C" {
int SetCurrentPath(const char* folder);
int Command(int code, void* request, void** reply, simfront::Status* status);
int SetMap(int area, simfront::Word start, simfront::Word size, int attribute, int options, simfront::Status* status);
int StepAddress(int count, simfront::Word address, simfront::Status* status);
}

namespace fronttest {
namespace {

class ViewerTest : public FrontTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    log_ = sandbox().native("viewer.log");
    sandbox().setEnv("SIMFRONT_FAKEVIEWER_LOG", log_);
    sandbox().setEnv("SIMFRONT_FAKEVIEWER_SEND", std::nullopt);
    sandbox().setEnv("SIMFRONT_FAKEVIEWER_IGNORE_QUIT", std::nullopt);
    HKEY key{};
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, iss::Configuration::kKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    DWORD on = 1;
    RegSetValueExA(key, "Logger", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    const char* tool = ZELT_FAKEVIEWER;
    RegSetValueExA(key, "Tool", 0, REG_SZ, reinterpret_cast<const BYTE*>(tool),
                   static_cast<DWORD>(std::strlen(tool) + 1));
    RegCloseKey(key);
    ASSERT_EQ(0, ConnectEx(&block_, "VornD2", 0, &status_));
    session_ = simfront::CurrentSession();
    in_ = session_->instance();
    SetCurrentPath("C:\\");  // the log file of the session's end stays in the sandbox
  }
  void Send(int code, std::uint32_t argument = 0) {
    std::uint8_t block[8] = {8, 0, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8)};
    std::memcpy(block + 4, &argument, 4);
    ASSERT_EQ(0, Command(0, block, nullptr, &status_)) << code;
  }
  void Register(std::uint16_t id, const char* name, const char* function, const char* file) {
    auto info = std::make_unique<iss::_VarLogInfo>();
    std::memset(info.get(), 0, sizeof *info);
    info->id = id;
    info->variableNameLength = static_cast<std::uint8_t>(std::strlen(name));
    info->functionNameLength = static_cast<std::uint8_t>(std::strlen(function));
    info->fileNameLength = static_cast<std::uint8_t>(std::strlen(file));
    info->address = kRam + 4u * id, info->size = 4;
    std::memcpy(info->variableName, name, std::strlen(name));
    std::memcpy(info->functionName, function, std::strlen(function));
    std::memcpy(info->fileName, file, std::strlen(file));
    const std::uint32_t token = zw::TokenFromPointer(info.get());
    Send(simfront::command::kAddLogVariable, token);
    zw::ReleasePointerToken(token);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    if (!sandbox().exists("viewer.log")) return out;
    std::string text = sandbox().readFile("viewer.log"), line;
    for (char c : text) {
      if (c == '\n')
        out.push_back(line), line.clear();
      else
        line += c;
    }
    return out;
  }
  // Waits until the viewer wrote the line; the limit only ends a hung test.
  bool WaitForLine(const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      for (const auto& l : Lines())
        if (l == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  static bool WaitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  }
  int ViewerPid() {
    for (const auto& l : Lines())
      if (l.rfind("pid ", 0) == 0) return std::atoi(l.c_str() + 4);
    return 0;
  }
  int Count(const std::string& prefix) {
    int n = 0;
    for (const auto& l : Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }

  std::string log_;
};

TEST_F(ViewerTest, AHeldMutexStartsNothing) {
  HANDLE held = CreateMutexA(nullptr, TRUE, "Zelt-RecordLens.exe");
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(simfront::RecordLens::isToolExecuted());
  Send(simfront::command::kStartViewer);
  EXPECT_FALSE(session_->viewer()->linked());
  session_->viewer()->sendGo();  // goes nowhere
  ReleaseMutex(held);
  CloseHandle(held);
  EXPECT_FALSE(simfront::RecordLens::isToolExecuted());
  ASSERT_EQ(0, DisConnect(&status_));
  EXPECT_FALSE(sandbox().exists("viewer.log"));
}

TEST_F(ViewerTest, TheViewerHearsTheSessionAndGetsItsAnswers) {
  sandbox().setEnv("SIMFRONT_FAKEVIEWER_SEND", "33,35,42");
  ASSERT_EQ(0, SetMap(233, kRam, 0x40, 3, 1, &status_));
  ASSERT_EQ(0, SetMap(234, kRam + 0x40, 0x40, 3, 0, &status_));  // no counters
  Register(1, "abc", "", "f.cc1");
  Register(2, "count", "main", "a.c");
  Send(simfront::command::kStartViewer);
  ASSERT_TRUE(session_->viewer()->linked());
  ASSERT_TRUE(WaitForLine("variableend"));
  const std::vector<std::string> expected = {
      "execution log DVorn0",    "load",       "setmapinfo 233 3 16 4096 64", "endian 0", "regvar 1 abc//f.cc1",
      "regvar 2 count/main/a.c", "variableend"};
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), expected.size() + 1);
  EXPECT_EQ(expected, std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + expected.size()));

  // Steps, a new program, variables going and coming.
  Bytes(kCode, {0x00});
  ASSERT_EQ(0, StepAddress(1, kCode, &status_));
  std::string path = "C:\\Work\\demo.abs";
  std::uint32_t token = zw::TokenFromPointer(path.data());
  Send(simfront::command::kProgramLoaded, token);  // the first load: no message
  Send(simfront::command::kProgramLoaded, token);
  zw::ReleasePointerToken(token);
  Send(simfront::command::kDeleteLogVariable, 2);
  Register(3, "x", "f", "b.c");
  ASSERT_EQ(0, DisConnect(&status_));
  ASSERT_TRUE(WaitForLine("quit"));
  lines = Lines();
  const std::vector<std::string> tail = {"go", "stop", "load", "delvar 2", "regvar 3 x/f/b.c", "quit"};
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(tail, std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(tail.size()), lines.end()));
}

TEST_F(ViewerTest, AKilledViewerEndsTheReceiveThread) {
  {
    simfront::RecordLens link;
    link.setRelation(in_);
    ASSERT_TRUE(link.createProcess(ZELT_FAKEVIEWER));
    ASSERT_TRUE(WaitForLine("load"));
    const int pid = ViewerPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(0, kill(pid, SIGKILL));
    ASSERT_TRUE(WaitUntil([&] { return !link.receiving(); }));
    link.sendGo();  // fails quietly
    link.sendStop();
  }
  for (const auto& r : isstest::ReadMessagePart(in_->messageLog->getLog()))
    EXPECT_NE(simfront::kMessageViewerThreadLeft, r.kind);
}

// The nice values of this process's threads.
std::vector<int> ThreadNiceValues() {
  std::vector<int> values;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 19 is the nice value; the name (field 2) ends at the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 19 && fields >> field; ++i)
      if (i == 19) values.push_back(std::atoi(field.c_str()));
  }
  return values;
}

// The receive thread runs one step below normal: a nice value one above
// the process's.
TEST_F(ViewerTest, TheReceiveThreadRunsBelowNormal) {
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  simfront::RecordLens link;
  link.setRelation(in_);
  ASSERT_TRUE(link.createProcess(ZELT_FAKEVIEWER));
  ASSERT_TRUE(WaitForLine("load"));
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<int> values = ThreadNiceValues();
    return std::find(values.begin(), values.end(), std::min(base + 1, 19)) != values.end();
  }));
  link.sendStop();
}

TEST_F(ViewerTest, AViewerThatStaysLeavesARecordAndOutlivesTheLinkSafely) {
  sandbox().setEnv("SIMFRONT_FAKEVIEWER_IGNORE_QUIT", "1");
  sandbox().setEnv("SIMFRONT_FAKEVIEWER_SEND", "");
  int pid = 0;
  {
    simfront::RecordLens link;
    link.setRelation(in_);
    link.setEndWait(1);
    ASSERT_TRUE(link.createProcess(ZELT_FAKEVIEWER));
    ASSERT_TRUE(WaitForLine("load"));
    pid = ViewerPid();
  }
  ASSERT_TRUE(WaitForLine("quit"));
  int left = 0;
  for (const auto& r : isstest::ReadMessagePart(in_->messageLog->getLog()))
    left += r.kind == simfront::kMessageViewerThreadLeft;
  EXPECT_EQ(1, left);
  // The viewer goes now (or has gone already, at the end of its command
  // pipe); the thread left behind ends without touching the link that is gone.
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(kill(pid, SIGKILL) == 0 || errno == ESRCH) << std::strerror(errno);
}

}  // namespace
}  // namespace fronttest
