// The pipe thread's loop over the simulator's command stream: the Endian
// byte, unknown bytes, a RegVar that lies about its length, Quit, the
// memory-access areas and the logged variables; the frame's exit answers.
#include "appworld.h"
#include "win/file.h"
#include "win/mapping.h"

namespace rltest {
namespace {

class RlLink : public RlApp {
 protected:
  // Runs the loop over bytes; the number of bytes it read.
  int Feed(const std::vector<std::uint8_t>& bytes, int* result = nullptr) {
    std::size_t at = 0;
    const int r = app->pipeLoop([&](std::uint8_t& b) {
      if (at >= bytes.size()) return false;
      b = bytes[at++];
      return true;
    });
    if (result) *result = r;
    return static_cast<int>(at);
  }
  static std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  // A pipe whose write end the viewer answers on.
  void AnswerPipe() { ASSERT_TRUE(CreatePipe(&replies, &app->pipeWrite, nullptr, 0)); }
  std::vector<std::uint8_t> Answers() {
    CloseHandle(app->pipeWrite);
    app->pipeWrite = HANDLE();
    std::vector<std::uint8_t> got;
    std::uint8_t b = 0;
    DWORD n = 0;
    while (ReadFile(replies, &b, 1, &n, nullptr) && n == 1) got.push_back(b);
    CloseHandle(replies);
    return got;
  }
  HANDLE replies{};
};

TEST_F(RlLink, TheEndianByteIsItsPayloadAndUnknownBytesGoAlone) {
  Start("-IPC 5 6");
  WaitPipeEnd();
  // After an update: no new data, running.
  app->newData = false;
  app->stopped = false;
  int result = -1;
  EXPECT_EQ(Feed(rllink::EncodeEndian(1), &result), 2);
  EXPECT_EQ(result, 0);
  Feed({21, 1, 2});
  EXPECT_FALSE(app->newData);  // the 1 was Endian's byte, not Go
  EXPECT_FALSE(app->updateEnabled());
  // A Go then a Stop enable the update until the loop ends.
  app->stopped = false;
  std::vector<bool> enabled;
  app->pipeLoop([&, bytes = std::vector<std::uint8_t>{35, 0x7F, 1, 2}, at = std::size_t{0}](std::uint8_t& b) mutable {
    enabled.push_back(app->updateEnabled());
    if (at >= bytes.size()) return false;
    b = bytes[at++];
    return true;
  });
  ASSERT_EQ(enabled.size(), 5u);
  EXPECT_TRUE(enabled[4]);
  EXPECT_TRUE(app->newData);
  // The end of the loop clears the stopped flag: no update any more.
  EXPECT_FALSE(app->updateEnabled());
}

TEST_F(RlLink, ARegVarWhoseLengthDisagreesEndsTheLoop) {
  Start("-IPC 5 6");
  WaitPipeEnd();
  std::vector<std::uint8_t> bad = rllink::EncodeRegVar({7, "table", "", "logged.c"});
  bad[1] += 1;
  int result = 0;
  EXPECT_EQ(Feed(Join({bad, rllink::Encode(rllink::kStop)}), &result), 11);
  EXPECT_EQ(result, 1);
  // A stream that ends inside a payload ends with 1 too; between messages with 0.
  EXPECT_EQ(Feed({18, 1, 0}, &result), 3);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Feed(rllink::Encode(rllink::kVariableEnd), &result), 1);
  EXPECT_EQ(result, 0);
}

TEST_F(RlLink, QuitIsAnsweredAndExitsTheViewerOnce) {
  Start("-IPC 5 6");
  WaitPipeEnd();
  AnswerPipe();
  int result = -1;
  EXPECT_EQ(Feed(Join({rllink::Encode(rllink::kQuit), rllink::Encode(rllink::kStop)}), &result), 1);
  EXPECT_EQ(result, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, Frame().m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), kCmdExit);
  EXPECT_EQ(msg.lParam, kExitFromSimulator);
  // The simulator's exit closes the viewer without a second 3 from the frame.
  Frame().SendMessage(WM_COMMAND, msg.wParam, msg.lParam);
  EXPECT_FALSE(::IsWindow(msg.hwnd));
  app->m_pMainWnd = nullptr;
  EXPECT_EQ(Answers(), std::vector<std::uint8_t>{3});
}

TEST_F(RlLink, TheUsersExitAndCloseSend3) {
  Start("-IPC 5 6");
  WaitPipeEnd();
  AnswerPipe();
  app->writeCommand(42);
  Frame().SendMessage(WM_CLOSE, 0, 0);
  app->m_pMainWnd = nullptr;
  EXPECT_EQ(Answers(), (std::vector<std::uint8_t>{42, 3}));
}

TEST_F(RlLink, AccessAreasComeFromTheirCounterMemories) {
  Start("-IPC 5 6");
  WaitPipeEnd();
  rllink::MapInfo area{1, 2, 16, 0x8000, 8};
  const std::uint64_t size = rllink::CounterBlockSize(area);
  ASSERT_GT(size, 0u);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                      rllink::CounterMemoryName(1).c_str());
  ASSERT_TRUE(mapping);
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_TRUE(view);
  for (std::uint64_t i = 0; i < size; ++i) view[i] = static_cast<std::uint8_t>(i);
  // Area 0x101 names the memory of its low byte.
  rllink::MapInfo wide = area;
  wide.area = 0x101;
  Feed(Join({rllink::EncodeSetMapInfo(area), rllink::EncodeSetMapInfo(wide)}));
  ASSERT_EQ(app->db.accessAreas().count(1), 1u);
  EXPECT_EQ(app->db.accessAreas().at(1).counters.size(), size);
  EXPECT_EQ(app->db.accessAreas().at(1).counters[5], 5);
  EXPECT_EQ(app->db.accessAreas().count(0x101), 1u);
  // A memory that is not there is reported and skipped.
  rllink::MapInfo missing = area;
  missing.area = 2;
  Feed(Join({rllink::EncodeSetMapInfo(missing), rllink::EncodeClsMapInfo(1)}));
  EXPECT_EQ(app->db.accessAreas().count(2), 0u);
  EXPECT_EQ(app->db.accessAreas().count(1), 0u);
  const std::vector<std::string> all = Messages(app->db);
  EXPECT_NE(std::find(all.begin(), all.end(), "FATAL, Cannot connect simulator with online mode (8 2)"), all.end())
      << ::testing::PrintToString(all);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

TEST_F(RlLoggedApp, LoggedVariablesComeAndGoOverThePipe) {
  Start("-log " + log);
  auto feed = [&](const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    return app->pipeLoop([&](std::uint8_t& b) {
      if (at >= bytes.size()) return false;
      b = bytes[at++];
      return true;
    });
  };
  EXPECT_EQ(feed(rllink::EncodeRegVar({9, "table", "", "logged.c"})), 0);
  ASSERT_TRUE(app->db.loggedVariable(9));
  EXPECT_EQ(app->db.loggedVariable(9)->name, "table");
  // A name the program lacks is dropped at once, not waited for.
  EXPECT_EQ(feed(rllink::EncodeRegVar({10, "nothing", "", "logged.c"})), 0);
  EXPECT_FALSE(app->db.loggedVariable(10));
  EXPECT_EQ(feed(rllink::EncodeDelVar(9)), 0);
  EXPECT_FALSE(app->db.loggedVariable(9));
}

}  // namespace
}  // namespace rltest
