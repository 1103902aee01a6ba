// The real program started as the simulator starts it: a harness plays the
// simulator with the link's encoders, two pipes and the three log images.
#include <signal.h>

#include <cstring>

#include "appworld.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/mapping.h"
#include "win/process.h"

namespace rltest {
namespace {

const char* const kProgram = ZELT_RUN_TREE "/bin/RecordLens";

bool MutexExists() {
  HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, rllink::kViewerMutex);
  if (m) CloseHandle(m);
  return m != HANDLE();
}

// The simulator's end: the command pipe's write end, the reply pipe's read
// end and the log images, with the viewer's ends passed to its process.
class SimulatorHarness {
 public:
  explicit SimulatorHarness(const Bytes& log) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE commandRead{}, replyWrite{};
    EXPECT_TRUE(CreatePipe(&commandRead, &commands_, nullptr, 0));
    EXPECT_TRUE(CreatePipe(&replies_, &replyWrite, nullptr, 0));
    SetHandleInformation(commandRead, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(replyWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    // The execution image holds the header and the execution part; the
    // data and message images begin with their parts.
    std::string object = "Z:" + GoldenProgram();
    for (char& c : object)
      if (c == '/') c = '\\';
    LogBuilder parts;
    parts.Object(object).Exec(Linear({X(10, 0x1000), X(20, 0x1016)}));
    const Bytes whole = log.empty() ? parts.Build() : log;
    images_[0] = Image(whole, inherit);
    const Bytes empty(64, 0);
    images_[1] = Image(empty, inherit);
    images_[2] = Image(empty, inherit);
    rllink::IpcHandles h{static_cast<std::uint32_t>(commandRead), static_cast<std::uint32_t>(replyWrite),
                         static_cast<std::uint32_t>(images_[0]), static_cast<std::uint32_t>(images_[1]),
                         static_cast<std::uint32_t>(images_[2])};
    std::string line = rllink::FormatCommandLine(kProgram, h).value_or("");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, "C:\\", &startup, &process_);
    CloseHandle(commandRead);
    CloseHandle(replyWrite);
  }
  ~SimulatorHarness() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) kill(static_cast<int>(Pid()), SIGKILL);
      WaitForSingleObject(process_.hProcess, INFINITE);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    CloseCommands();
    if (replies_) CloseHandle(replies_);
    for (HANDLE i : images_)
      if (i) CloseHandle(i);
  }
  bool started() const { return started_ != FALSE; }
  void Send(const std::vector<std::uint8_t>& bytes) {
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(commands_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr));
  }
  // The viewer's next byte; -1 at the end of its pipe.
  int Read() {
    std::uint8_t b = 0;
    DWORD n = 0;
    if (!ReadFile(replies_, &b, 1, &n, nullptr) || n != 1) return -1;
    return b;
  }
  void CloseCommands() {
    if (commands_) CloseHandle(commands_);
    commands_ = HANDLE();
  }
  DWORD Pid() const { return GetProcessId(process_.hProcess); }
  bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  DWORD WaitExit() const {
    WaitForSingleObject(process_.hProcess, INFINITE);
    DWORD code = 0xFFFF;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  static HANDLE Image(const Bytes& bytes, SECURITY_ATTRIBUTES& inherit) {
    HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, &inherit, PAGE_READWRITE, 0, static_cast<DWORD>(bytes.size()),
                                  nullptr);
    if (!m) return m;
    if (void* view = MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0)) {
      std::memcpy(view, bytes.data(), bytes.size());
      UnmapViewOfFile(view);
    }
    return m;
  }
  HANDLE commands_{}, replies_{};
  HANDLE images_[3] = {};
  PROCESS_INFORMATION process_{};
  BOOL started_ = FALSE;
};

class RlProcess : public RlTest {
 protected:
  void SetUp() override {
    RlTest::SetUp();
    sandbox().setEnv("ZELT_DISPLAY", "0");
    sandbox().setEnv("ZELT_SNAPSHOT", std::nullopt);
  }
  static bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 60000; ++i) {
      if (done()) return true;
      Sleep(1);
    }
    return done();
  }
};

TEST_F(RlProcess, TheViewerAnswersLoadAndQuitAndHoldsItsMutexMeanwhile) {
  ASSERT_FALSE(MutexExists());
  SimulatorHarness sim({});
  ASSERT_TRUE(sim.started());
  ASSERT_TRUE(WaitUntil(MutexExists));

  // A second online start ends at once.
  {
    std::string line = std::string(kProgram) + " -IPC 1 2 3 0 4 0 5 0";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION second{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, "C:\\", &startup, &second));
    WaitForSingleObject(second.hProcess, INFINITE);
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
  }
  EXPECT_TRUE(sim.Running());

  // Load: the memory-access areas, then the variables.
  sim.Send(rllink::Encode(rllink::kLoad));
  EXPECT_EQ(sim.Read(), rllink::kMapInfoWanted);
  EXPECT_EQ(sim.Read(), rllink::kVariablesWanted);
  sim.Send(rllink::Encode(rllink::kVariableEnd));
  // Endian's byte and a Stop, then Quit: answered with 3 and nothing else.
  sim.Send({21, 1, 2});
  sim.Send(rllink::Encode(rllink::kQuit));
  EXPECT_EQ(sim.Read(), rllink::kEndLink);
  EXPECT_EQ(sim.WaitExit(), 0u);
  EXPECT_EQ(sim.Read(), -1);
  EXPECT_FALSE(MutexExists());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RlProcess, AClosedCommandPipeLeavesTheViewerAndAKillEndsIt) {
  SimulatorHarness sim({});
  ASSERT_TRUE(sim.started());
  ASSERT_TRUE(WaitUntil(MutexExists));
  sim.Send(rllink::Encode(rllink::kLoad));
  EXPECT_EQ(sim.Read(), rllink::kMapInfoWanted);
  EXPECT_EQ(sim.Read(), rllink::kVariablesWanted);
  sim.Send(rllink::Encode(rllink::kVariableEnd));
  sim.CloseCommands();
  // The pipe thread ends; the viewer stays with what it has.
  EXPECT_TRUE(sim.Running());
  ASSERT_EQ(kill(static_cast<int>(sim.Pid()), SIGKILL), 0);
  EXPECT_EQ(sim.Read(), -1);
  sim.WaitExit();
  EXPECT_TRUE(WaitUntil([] { return !MutexExists(); }));
}

}  // namespace
}  // namespace rltest
