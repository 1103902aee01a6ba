// Serial ports over a pty: names through the setting, the state, read
// time-outs and aborts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testkit/sandbox.h"
#include "win/comm.h"
#include "win/error.h"
#include "win/file.h"
#include "win/kobject.h"

namespace commtest {

class CommTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    sandbox().setEnv("ZELT_COM_PORTS", std::string("COM2=/nowhere;COM5=") + ptsname(master_));
  }
  void TearDown() override {
    close(master_);
    zt::SandboxTest::TearDown();
  }
  int master_ = -1;
};

}  // namespace commtest

using commtest::CommTest;

TEST_F(CommTest, OpenConfigureReadAndAbort) {
  EXPECT_EQ(CreateFileA("COM3", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE()), INVALID_HANDLE_VALUE);
  HANDLE h = CreateFileA("\\\\.\\COM5", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DCB dcb{};
  ASSERT_TRUE(GetCommState(h, &dcb));
  ASSERT_TRUE(BuildCommDCBA("baud=38400 parity=N data=8 stop=1", &dcb));
  dcb.StopBits = ONE5STOPBITS;
  ASSERT_TRUE(SetCommState(h, &dcb));
  DCB back{};
  ASSERT_TRUE(GetCommState(h, &back));
  EXPECT_EQ(back.BaudRate, 38400u);
  EXPECT_EQ(back.StopBits, TWOSTOPBITS);  // one and a half go as two
  dcb.BaudRate = 12345;
  EXPECT_FALSE(SetCommState(h, &dcb));

  // A total time-out ends the read with what came.
  COMMTIMEOUTS t{0, 0, 50, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(h, &t));
  ASSERT_EQ(write(master_, "ab", 2), 2);
  char buf[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, 8, &got, nullptr));
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buf, 2), "ab");

  // Without time-outs a read waits until aborted.
  COMMTIMEOUTS none{};
  SetCommTimeouts(h, &none);
  // The abort is repeated until the read ends: one made before the read
  // began waiting has nothing to end.
  std::atomic<bool> readEnded{false};
  std::thread aborter([h, &readEnded] {
    while (!readEnded) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      PurgeComm(h, PURGE_RXABORT);
    }
  });
  EXPECT_FALSE(ReadFile(h, buf, 8, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  readEnded = true;
  aborter.join();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "xyz", 3, &written, nullptr));
  char in[4] = {};
  EXPECT_EQ(read(master_, in, 3), 3);
  EXPECT_EQ(std::string(in, 3), "xyz");
  CloseHandle(h);
}
