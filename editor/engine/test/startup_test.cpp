// What the library creates when a process loads it: the "Update" channel
// objects of the process and the session-wide clipboard-kind flags.
#include "engine/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "engine/decor.h"
#include "engine/strings.h"
#include "mfc/extmodule.h"
#include "testkit/sandbox.h"
#include "win/file.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/mapping.h"
#include "win/module.h"
#include "win/process.h"

namespace {

const char kChildVariable[] = "SCRIBE_STARTUP_CHILD";

std::string Name(const char* pattern, DWORD pid) { return ScribeChannelName(pattern, "Update", pid).str(); }

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  return path;
}

// Started with kChildVariable set, the test program acts as the second
// process of AnotherProcessSeesTheSameFlags before any test runs: it checks
// its own channel objects, reports the drag flag it sees as its exit code
// and sets the clipboard flag.
const bool g_childRan = [] {
  if (std::getenv(kChildVariable) == nullptr) return false;
  BYTE* flags = ScribeClipboardKindFlags();
  if (flags == nullptr) std::exit(200);
  const ScribeUpdateChannel& channel = ScribeUpdateChannelObjects();
  if (channel.event == nullptr || channel.ack == nullptr || channel.view == nullptr) std::exit(201);
  HANDLE event = OpenEventA(EVENT_ALL_ACCESS, FALSE, Name("%s-Event-%d", GetCurrentProcessId()).c_str());
  if (event == nullptr) std::exit(202);
  CloseHandle(event);
  const int seen = flags[1];
  flags[0] = 0xA5;
  std::exit(seen);
}();

TEST(Startup, ChannelObjectsOfThisProcessExist) {
  EXPECT_EQ(ScribeChannelName("%s-Event-%d", "Update", 1234), "Update-Event-1234");
  const DWORD pid = GetCurrentProcessId();
  const ScribeUpdateChannel& channel = ScribeUpdateChannelObjects();
  ASSERT_NE(channel.event, nullptr);
  ASSERT_NE(channel.ack, nullptr);
  ASSERT_NE(channel.memory, nullptr);
  ASSERT_NE(channel.view, nullptr);

  // Auto-reset events, not signalled until someone signals them.
  for (const char* pattern : {"%s-Event-%d", "%s-Ack-%d"}) {
    HANDLE event = OpenEventA(EVENT_ALL_ACCESS, FALSE, Name(pattern, pid).c_str());
    ASSERT_NE(event, nullptr) << pattern;
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }

  HANDLE memory = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, Name("%s-Memory-%d", pid).c_str());
  ASSERT_NE(memory, nullptr);
  void* view = MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, 65800);
  ASSERT_NE(view, nullptr);
  std::memcpy(static_cast<char*>(view) + 65799, "x", 1);
  EXPECT_EQ(static_cast<char*>(channel.view)[65799], 'x');
  EXPECT_EQ(MapViewOfFile(memory, FILE_MAP_READ, 0, 0, 65801), nullptr);
  UnmapViewOfFile(view);
  CloseHandle(memory);

  EXPECT_NE(ScribeSharedKeywords(), nullptr);
  EXPECT_NE(ScribeKeywordTextCache(), nullptr);
  EXPECT_NE(ScribeKeywordTableCache(), nullptr);
  EXPECT_NE(ScribeModuleInstance(), nullptr);
  EXPECT_NE(zw::ModuleNativePath(ScribeModuleInstance()).find("ScribeCore"), std::string::npos);
}

class StartupLoadTest : public zt::SandboxTest {};

// A second instance of the library in the same process opens the objects
// the first one created, and unloading it leaves the first one's intact.
TEST_F(StartupLoadTest, ASecondLoadOpensTheSameObjects) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer takes the copy's globals for a violation of the
  // one-definition rule: run this test in a child that tolerates them.
  if (std::getenv("SCRIBE_SECOND_LOAD") == nullptr) {
    sandbox().setEnv("SCRIBE_SECOND_LOAD", "1");
    const char* options = std::getenv("ASAN_OPTIONS");
    sandbox().setEnv("ASAN_OPTIONS", std::string(options != nullptr ? options : "") + ":detect_odr_violation=0");
    const std::string self = SelfPath();
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(zw::CreateProcessArgv(self, {self, "--gtest_filter=StartupLoadTest.ASecondLoadOpensTheSameObjects"},
                                      nullptr, "", zw::ChildStdio{}, &child));
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 120000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return;
  }
#endif
  const std::string original = zw::ModuleNativePath(ScribeModuleInstance());
  ASSERT_FALSE(original.empty());
  std::filesystem::create_directories(sandbox().native("Lib"));
  std::filesystem::copy_file(original, sandbox().native("Lib/ScribeCopy.so"));
  HMODULE copy = LoadLibraryA("C:\\Lib\\ScribeCopy.so");
  ASSERT_NE(copy, nullptr) << zw::LastModuleLoadError();
  ASSERT_NE(copy, ScribeModuleInstance());
  using ChannelOf = const ScribeUpdateChannel& (*)();
  auto channelOfCopy = reinterpret_cast<ChannelOf>(GetProcAddress(copy, "_Z26ScribeUpdateChannelObjectsv"));
  ASSERT_NE(channelOfCopy, nullptr);
  const ScribeUpdateChannel& second = channelOfCopy();
  const ScribeUpdateChannel& first = ScribeUpdateChannelObjects();
  ASSERT_NE(second.event, nullptr);
  ASSERT_NE(second.ack, nullptr);
  ASSERT_NE(second.view, nullptr);
  EXPECT_NE(second.event, first.event);

  ASSERT_TRUE(SetEvent(second.event));
  EXPECT_EQ(WaitForSingleObject(first.event, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(SetEvent(second.ack));
  EXPECT_EQ(WaitForSingleObject(first.ack, 0), WAIT_OBJECT_0);
  static_cast<char*>(second.view)[0] = 'Q';
  EXPECT_EQ(static_cast<char*>(first.view)[0], 'Q');
  static_cast<char*>(first.view)[0] = '\0';

  ASSERT_TRUE(FreeLibrary(copy));
  ASSERT_TRUE(SetEvent(first.event));
  EXPECT_EQ(WaitForSingleObject(first.event, 0), WAIT_OBJECT_0);
  HANDLE reopened = OpenEventA(EVENT_ALL_ACCESS, FALSE, Name("%s-Ack-%d", GetCurrentProcessId()).c_str());
  EXPECT_NE(reopened, nullptr);
  CloseHandle(reopened);
}

class StartupFlagsTest : public zt::SandboxTest {};

TEST_F(StartupFlagsTest, AnotherProcessSeesTheSameFlags) {
  BYTE* flags = ScribeClipboardKindFlags();
  ASSERT_NE(flags, nullptr);
  const BYTE saved[2] = {flags[0], flags[1]};

  SetColumnClipboardFlag(TRUE);
  EXPECT_TRUE(GetColumnClipboardFlag());
  EXPECT_EQ(flags[0], 1);
  SetColumnDragFlag(FALSE);
  EXPECT_FALSE(GetColumnDragFlag());

  flags[0] = 0;
  flags[1] = 0x5A;
  sandbox().setEnv(kChildVariable, "1");
  const std::string self = SelfPath();
  HANDLE quiet =
      CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  zw::ChildStdio stdio;
  stdio.output = quiet;
  stdio.error = quiet;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(zw::CreateProcessArgv(self, {self}, nullptr, "", stdio, &child));
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(child.hProcess, &code));
  EXPECT_EQ(code, 0x5Au);     // the child saw this process's flag
  EXPECT_EQ(flags[0], 0xA5);  // and this process sees the child's
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  CloseHandle(quiet);
  flags[0] = saved[0];
  flags[1] = saved[1];
}

}  // namespace

namespace {

// The library registers as an extension module: its resources join the
// chain that framework string lookups search.
TEST(Startup, TheLibraryJoinsTheResourceChain) {
  const std::vector<HINSTANCE> chain = zmfc::ResourceChain();
  EXPECT_NE(std::find(chain.begin(), chain.end(), ScribeResourceModule()), chain.end());
  CString text;
  EXPECT_TRUE(text.LoadString(IDS_SEC_MIXED_LINE_ENDS));
  EXPECT_FALSE(text.IsEmpty());
  CreateDynLinkLibrary();
  EXPECT_EQ(zmfc::ResourceChain().size(), chain.size() + 1);
}

}  // namespace

// The library initialised OLE on the thread that loaded it, so that thread
// is a single-threaded apartment already.
TEST(Startup, LoadingInitialisesOle) {
  EXPECT_TRUE(SUCCEEDED(ScribeOleInitializeResult()));
  const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(again, S_FALSE);
  if (SUCCEEDED(again)) CoUninitialize();
}
