// A thread's own current folder, the default language and the
// debug-output channel.
#include <gtest/gtest.h>

#include <thread>

#include "testkit/sandbox.h"
#include "win/debugout.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/langid.h"
#include "win/text.h"
#include "win/threaddir.h"

namespace {

std::string currentDirectory() {
  char buf[1024];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  return std::string(buf, n < sizeof buf ? n : 0);
}

using ThreadDirTest = zt::SandboxTest;

TEST_F(ThreadDirTest, AThreadsFolderLeavesOthersAlone) {
  sandbox().writeFile("a/sub/f.txt", "in sub");
  sandbox().writeFile("b/.keep", "");
  const std::string processFolder = currentDirectory();
  std::string seen, read;
  std::thread worker([&] {
    ASSERT_TRUE(zw::BeginThreadCurrentDirectory("C:\\a"));
    EXPECT_TRUE(SetCurrentDirectoryA("sub"));
    seen = currentDirectory();
    HANDLE h = CreateFileA("f.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buf[16] = {};
    DWORD got = 0;
    if (h != INVALID_HANDLE_VALUE) {
      ReadFile(h, buf, sizeof buf, &got, nullptr);
      CloseHandle(h);
    }
    read.assign(buf, got);
    zw::EndThreadCurrentDirectory();
    EXPECT_FALSE(zw::HasThreadCurrentDirectory());
    EXPECT_EQ(currentDirectory(), processFolder);
  });
  worker.join();
  EXPECT_EQ(seen, "C:\\a\\sub");
  EXPECT_EQ(read, "in sub");
  EXPECT_EQ(currentDirectory(), processFolder);
  EXPECT_FALSE(zw::BeginThreadCurrentDirectory("C:\\missing"));
}

TEST(LangId, FollowsTheCodePageOrTheSetting) {
  zw::SetSystemDefaultLangID(0);
  zw::SetActiveCodePage(932);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0411);
  zw::SetActiveCodePage(1252);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  zw::SetSystemDefaultLangID(0x0411);
  EXPECT_EQ(PRIMARYLANGID(GetSystemDefaultLangID()), LANG_JAPANESE);
  zw::SetSystemDefaultLangID(0);
  zw::SetActiveCodePage(0);
}

TEST(DebugOutput, OffUntilASinkListens) {
  std::string got;
  OutputDebugStringA("lost\n");
  EXPECT_FALSE(zw::DebugOutputEnabled());
  zw::SetDebugOutputSink([&got](const std::string& t) { got += t; });
  OutputDebugStringA("line\n");
  zw::SetDebugOutputSink(nullptr);
  OutputDebugStringA("lost again\n");
  EXPECT_EQ(got, "line\n");
}

}  // namespace
