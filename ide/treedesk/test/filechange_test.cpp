#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "filechange.h"
#include "prjsvc.h"
#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"

namespace {

using treedesk::CFileChangeNotify;

class ListenerTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::ClearBufferUpdates();
    notify.SetView(&timers);
    ASSERT_TRUE(notify.Start());
  }
  void TearDown() override {
    notify.Stop();
    treedesk::ClearBufferUpdates();
    zt::SandboxTest::TearDown();
  }
  size_t LiveWatches() {
    size_t n = 0;
    for (size_t i = 0; i < notify.server.ItemCount(); ++i) {
      auto* item = notify.server.ItemAt(i);
      if (item && item->name.empty()) ++n;
    }
    return n;
  }
  tdtest::TimerRecorder timers;
  CFileChangeNotify notify;
};

TEST_F(ListenerTest, WatchedFolderChangeSetsTimer1UntilWatchesDropped) {
  sandbox().writeFile("Work/a.c", "int a;");
  notify.AddWatchFile("C:\\Work");
  EXPECT_EQ(LiveWatches(), 1u);
  sandbox().writeFile("Work/a.c", "int b;");
  EXPECT_TRUE(timers.WaitFor(treedesk::kTimerFolderChanged));

  notify.ClearWatchFiles();
  EXPECT_EQ(LiveWatches(), 0u);
  EXPECT_TRUE(notify.watched.empty());
  // The dropped slot stays, null; the same path can be watched anew.
  EXPECT_EQ(notify.server.ItemAt(2), nullptr);
  notify.AddWatchFile("C:\\Work");
  EXPECT_EQ(LiveWatches(), 1u);
  timers.Reset();
  sandbox().writeFile("Work/a.c", "int c;");
  EXPECT_TRUE(timers.WaitFor(treedesk::kTimerFolderChanged));
}

TEST_F(ListenerTest, UnwatchablePathAddsNoItem) {
  notify.AddWatchFile("C:\\Missing");
  EXPECT_EQ(LiveWatches(), 0u);
  EXPECT_EQ(notify.watched.size(), 1u);
}

TEST_F(ListenerTest, ChangeInSecondGroupOfHandlesIsSeen) {
  for (int i = 0; i < 70; ++i) {
    sandbox().writeFile("W" + std::to_string(i) + "/f.c", "x");
    notify.AddWatchFile("C:\\W" + std::to_string(i));
  }
  EXPECT_EQ(LiveWatches(), 70u);
  sandbox().writeFile("W69/f.c", "changed");
  EXPECT_TRUE(timers.WaitFor(treedesk::kTimerFolderChanged));
}

TEST_F(ListenerTest, ControlCommandOneEndsTheThread) {
  EXPECT_FALSE(notify.server.SendControl(treedesk::kControlStop, nullptr, 1025));
  EXPECT_EQ(notify.server.runningFlag.load(), 1);
  EXPECT_TRUE(notify.server.SendControl(treedesk::kControlStop, nullptr, 1024));
  zt::WaitUntil([&] { return !notify.server.runningFlag.load(); });
  EXPECT_EQ(notify.server.runningFlag.load(), 0);
}

// Stop right after the listener took command 1, while its thread is still
// on its way out: nothing is left to acknowledge a second command 1, so
// Stop sends none (it would wait out the channel's time-out).
TEST_F(ListenerTest, StopAfterCommandOneSendsNoSecondCommand) {
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(notify.server.SendControl(treedesk::kControlStop, nullptr, 0));
    notify.control->ackTimeout = 0;  // a command sent now stays in the block
    notify.Stop();
    ASSERT_EQ(notify.control->Command(), 0u) << "round " << round << ": Stop sent a command nobody took";
    notify.control->ackTimeout = treedesk::kChannelAckTimeout;
    ASSERT_TRUE(notify.Start());
  }
}

TEST_F(ListenerTest, UpdateNoticeFromAnotherCreatorIsQueued) {
  treedesk::CEventItem other("Update");  // as the edit engine opens it
  EXPECT_EQ(other.SendNotice(treedesk::kUpdateText, "C:\\Work\\a.c", "text"), 1);
  EXPECT_EQ(other.SendNotice(treedesk::kUpdateFile, "C:\\Work\\b.c", "C:\\Temp\\n.tmp"), 1);
  EXPECT_EQ(other.SendNotice(99, "C:\\Work\\c.c", "ignored"), 1);
  EXPECT_EQ(other.Command(), 0u);
  EXPECT_TRUE(timers.WaitFor(treedesk::kTimerUpdateQueued, 2));
  DWORD command = 0;
  std::string path, data;
  ASSERT_TRUE(notify.GetBufferUpdate(command, path, data));
  EXPECT_EQ(command, 16u);
  EXPECT_EQ(path, "C:\\Work\\a.c");
  EXPECT_EQ(data, "text");
  ASSERT_TRUE(notify.GetBufferUpdate(command, path, data));
  EXPECT_EQ(command, 17u);
  EXPECT_FALSE(notify.GetBufferUpdate(command, path, data));
}

TEST_F(ListenerTest, StopWaitsForTheThread) {
  notify.Stop();
  EXPECT_EQ(notify.server.runningFlag.load(), 0);
  notify.Stop();  // a second stop does nothing
}

class BufferUpdateTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::ClearBufferUpdates();
    svc.project = &service;
    svc.view = &timers;
  }
  void TearDown() override {
    treedesk::ClearBufferUpdates();
    zt::SandboxTest::TearDown();
  }
  tdtest::FakeProjectService service;
  tdtest::TimerRecorder timers;
  treedesk::CPrjSvc svc;
};

TEST_F(BufferUpdateTest, NoticesReachProjectServiceOnePerTick) {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string tempFile = std::string(temp) + "notice.dat";
  HANDLE h = CreateFileA(tempFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  sandbox().writeFile("Work/keep.dat", "keep");

  treedesk::PushBufferUpdate({16, "C:\\Work\\a.c", "line text"});
  treedesk::PushBufferUpdate({17, "C:\\Work\\a.c", tempFile});
  treedesk::PushBufferUpdate({17, "C:\\Work\\b.c", "C:\\Work\\keep.dat"});

  svc.TakeBufferUpdate();
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].code, 1014);
  EXPECT_EQ(puts[0].first, "");
  EXPECT_EQ(puts[0].second, "C:\\Work\\a.c");
  EXPECT_EQ(puts[0].value, "line text");
  EXPECT_EQ(timers.Count(treedesk::kTimerUpdateQueued), 1);

  bool existedAtCall = false;
  service.onPut = [&](LONG) { existedAtCall = GetFileAttributesA(tempFile.c_str()) != INVALID_FILE_ATTRIBUTES; };
  svc.TakeBufferUpdate();
  puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[1].code, 1015);
  EXPECT_EQ(puts[1].value, tempFile);
  EXPECT_TRUE(existedAtCall);
  EXPECT_EQ(GetFileAttributesA(tempFile.c_str()), INVALID_FILE_ATTRIBUTES);

  // A data file outside the temporary folder is passed on, not deleted.
  svc.TakeBufferUpdate();
  EXPECT_EQ(service.CallsNamed("put_ProjectData").size(), 3u);
  EXPECT_TRUE(sandbox().exists("Work/keep.dat"));

  // The tick that finds the queue empty ends the chain.
  svc.TakeBufferUpdate();
  EXPECT_EQ(service.CallsNamed("put_ProjectData").size(), 3u);
  EXPECT_EQ(timers.Count(treedesk::kTimerUpdateQueued), 3);
}

TEST_F(BufferUpdateTest, RegisterWatchesWatchesEveryListedPath) {
  sandbox().writeFile("A/x.c", "");
  sandbox().writeFile("B/y.c", "");
  service.projectData[1016] = "C:\\A;C:\\B;";
  ASSERT_TRUE(svc.notify.Start());
  svc.RegisterWatches();
  EXPECT_EQ(svc.notify.watched, (std::vector<std::string>{"C:\\A", "C:\\B"}));
  size_t live = 0;
  for (size_t i = 0; i < svc.notify.server.ItemCount(); ++i)
    if (auto* item = svc.notify.server.ItemAt(i); item && item->name.empty()) ++live;
  EXPECT_EQ(live, 2u);
  svc.notify.Stop();
}

}  // namespace
