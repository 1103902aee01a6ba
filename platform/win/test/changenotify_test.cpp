#include <gtest/gtest.h>

#include "testkit/sandbox.h"
#include "win/changenotify.h"
#include "win/error.h"
#include "win/kernel.h"

namespace {

class ChangeNotifyTest : public zt::SandboxTest {};

TEST_F(ChangeNotifyTest, WriteInFolderSignalsUntilRearmed) {
  sandbox().writeFile("Work/a.c", "x");
  HANDLE h = FindFirstChangeNotificationA("C:\\Work", FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
  sandbox().writeFile("Work/a.c", "changed");
  EXPECT_EQ(WaitForSingleObject(h, 60000), DWORD(WAIT_OBJECT_0));
  // Stays signalled until re-armed.
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_OBJECT_0));
  ASSERT_TRUE(FindNextChangeNotification(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
  // A sub-folder's files are not watched.
  sandbox().writeFile("Work/sub/b.c", "y");
  FindNextChangeNotification(h);
  sandbox().writeFile("Work/sub/b.c", "yy");
  EXPECT_EQ(WaitForSingleObject(h, 20), DWORD(WAIT_TIMEOUT));
  // Works beside events in one wait.
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[2] = {ev, h};
  sandbox().writeFile("Work/a.c", "again");
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 5000), DWORD(WAIT_OBJECT_0 + 1));
  CloseHandle(ev);
  EXPECT_TRUE(FindCloseChangeNotification(h));
  EXPECT_FALSE(FindCloseChangeNotification(h));
}

TEST_F(ChangeNotifyTest, RefusesWhatCannotBeWatched) {
  sandbox().writeFile("Work/a.c", "x");
  EXPECT_EQ(FindFirstChangeNotificationA("C:\\Missing", FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotificationA("C:\\Work\\a.c", FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotificationA("C:\\Work", TRUE, FILE_NOTIFY_CHANGE_LAST_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotificationA(nullptr, FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextChangeNotification(HANDLE(12345u)));
}

}  // namespace
