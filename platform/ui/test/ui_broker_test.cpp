// The window broker: another process's top-level windows, WM_COPYDATA and
// the refusal of every other message across processes, global atoms
// (test/helpers/ui_peer is the other process).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testkit/piped.h"
#include "testkit/sandbox.h"
#include "ui/dde.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/atom.h"
#include "win/globalmem.h"
#include "win/winscope.h"

namespace {

// ui_peer; scope, when given, replaces the broker scope of its environment.
class Peer {
 public:
  Peer(const std::string& cls, const std::string& title, const char* scope = nullptr)
      : proc_("ui_peer", {cls, title}, Env(scope)) {
    unsigned h = 0, p = 0, t = 0;
    if (std::sscanf(proc_.line().c_str(), "hwnd %x pid %u tid %u", &h, &p, &t) == 3) {
      hwnd_ = HWND(h);
      thread_ = t;
    }
  }
  HWND hwnd() const { return hwnd_; }
  DWORD thread() const { return thread_; }
  pid_t pid() const { return proc_.pid(); }
  void say(const std::string& command) { proc_.say(command); }
  std::string line() { return proc_.line(); }
  std::string ask(const std::string& command) { return proc_.ask(command); }
  void killHard() { proc_.kill(); }
  void waitExit() { proc_.wait(); }

 private:
  static std::map<std::string, std::string> Env(const char* scope) {
    if (!scope) return {};
    return {{zw::kWindowScopeVariable, scope}};
  }
  zt::PipedProcess proc_;
  HWND hwnd_;
  DWORD thread_ = 0;
};

std::vector<HWND> AllTopLevel() {
  std::vector<HWND> out;
  EnumWindows(
      [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

bool Listed(HWND h) {
  for (HWND x : AllTopLevel())
    if (x == h) return true;
  return false;
}

// What the test's own window saw.
struct BrokerSeen {
  std::vector<std::string> events;
  std::string copyData;
  bool other = false;
};
BrokerSeen* g_brokerSeen = nullptr;

LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA && g_brokerSeen) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    g_brokerSeen->events.push_back("copydata");
    g_brokerSeen->copyData.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    g_brokerSeen->other = (InSendMessageEx(nullptr) & ISMEX_OTHERPROCESS) != 0;
    return 77;
  }
  if (msg == WM_DDE_TERMINATE && g_brokerSeen) {
    g_brokerSeen->events.push_back("terminate");
    return 0;
  }
  if (msg == WM_APP + 1 && g_brokerSeen) {
    g_brokerSeen->events.push_back("posted");
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class WindowBroker : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    g_brokerSeen = &seen_;
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnProc;
    wc.lpszClassName = "ZeltWindowBroker";
    RegisterClassA(&wc);
    own_ = CreateWindowExA(0, "ZeltWindowBroker", "Test window", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
    ASSERT_TRUE(own_);
  }
  void TearDown() override {
    DestroyWindow(own_);
    g_brokerSeen = nullptr;
    zt::SandboxTest::TearDown();
  }
  BrokerSeen seen_;
  HWND own_;
};

std::string ClassOf(HWND h) {
  char b[64] = {};
  GetClassNameA(h, b, sizeof b);
  return b;
}

std::string TextOf(HWND h) {
  char b[64] = {};
  GetWindowTextA(h, b, sizeof b);
  return b;
}

TEST_F(WindowBroker, ForeignWindowIsListedAndDescribedFromItsRecord) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  EXPECT_TRUE(Listed(peer.hwnd()));
  EXPECT_TRUE(Listed(own_));
  // The peer's window thread is blocked: nothing is asked of it.
  ASSERT_EQ(peer.ask("stall"), "stalled");
  EXPECT_TRUE(IsWindow(peer.hwnd()));
  EXPECT_EQ(ClassOf(peer.hwnd()), "ZeltPeer");
  EXPECT_EQ(TextOf(peer.hwnd()), "Peer 1");
  EXPECT_EQ(GetWindowTextLengthA(peer.hwnd()), 6);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(peer.hwnd(), &pid), peer.thread());
  EXPECT_EQ(pid, static_cast<DWORD>(peer.pid()));
  EXPECT_EQ(FindWindowA("zeltpeer", nullptr), peer.hwnd());
  EXPECT_EQ(FindWindowA(nullptr, "Peer 1"), peer.hwnd());
  peer.say("release");
  ASSERT_EQ(peer.ask("title Peer 2"), "ok");
  EXPECT_EQ(TextOf(peer.hwnd()), "Peer 2");
  EXPECT_EQ(FindWindowA("ZeltPeer", "Peer 1"), HWND());
  // Our own values are never taken for the peer's.
  EXPECT_NE(peer.hwnd(), own_);
  peer.say("exit");
  peer.waitExit();
  EXPECT_FALSE(IsWindow(peer.hwnd()));
  EXPECT_FALSE(Listed(peer.hwnd()));
}

TEST_F(WindowBroker, KilledPeerDisappearsAndItsRecordGoes) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  const std::string record = zw::WindowScopeFolder() + "/" + std::to_string(peer.pid()) + ".rec";
  EXPECT_TRUE(std::filesystem::exists(record));
  peer.killHard();
  EXPECT_FALSE(IsWindow(peer.hwnd()));
  EXPECT_FALSE(Listed(peer.hwnd()));
  EXPECT_FALSE(std::filesystem::exists(record));
  DWORD_PTR r = 1;
  COPYDATASTRUCT cds{1, 0, nullptr};
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutA(peer.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 30000, &r),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowBroker, CopyDataCrossesWithItsBytesAndAnswer) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  char bytes[100];
  unsigned sum = 0;
  for (int i = 0; i < 100; ++i) {
    bytes[i] = static_cast<char>(i * 7 + 3);
    sum += static_cast<unsigned char>(bytes[i]);
  }
  COPYDATASTRUCT cds{0x1048, 100, bytes};
  DWORD_PTR r = 0;
  ASSERT_NE(SendMessageTimeoutA(peer.hwnd(), WM_COPYDATA, static_cast<WPARAM>(static_cast<std::uint32_t>(own_)),
                                reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 30000, &r),
            0);
  EXPECT_EQ(r, 0x5000u + 100);
  char expected[160];
  std::snprintf(expected, sizeof expected, "copydata from %08x data 1048 size 100 sum %u other 1",
                static_cast<unsigned>(own_), sum);
  EXPECT_EQ(peer.line(), expected);
  // SendMessageA answers the same way; no data at all crosses too.
  COPYDATASTRUCT empty{7, 0, nullptr};
  EXPECT_EQ(SendMessageA(peer.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), 0x5000);
  EXPECT_EQ(peer.line(), "copydata from 00000000 data 7 size 0 sum 0 other 1");
}

TEST_F(WindowBroker, SendBackFromTheHandlerRunsDuringTheWaitPostedMessagesAfter) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  ASSERT_EQ(peer.ask("echo-back"), "ok");
  // Posted by another thread to the waiting thread before the send: it waits.
  std::thread([this] { PostMessageA(own_, WM_APP + 1, 0, 0); }).join();
  char one[] = "x";
  COPYDATASTRUCT cds{1, 1, one};
  DWORD_PTR r = 0;
  ASSERT_NE(SendMessageTimeoutA(peer.hwnd(), WM_COPYDATA, static_cast<WPARAM>(static_cast<std::uint32_t>(own_)),
                                reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 30000, &r),
            0);
  EXPECT_EQ(r, 0x5001u);
  ASSERT_EQ(seen_.events, std::vector<std::string>{"copydata"});
  EXPECT_EQ(seen_.copyData, "hello");
  EXPECT_TRUE(seen_.other);
  EXPECT_EQ(peer.line().rfind("copydata from", 0), 0u);
  EXPECT_EQ(peer.line(), "echoed 77");
  zui::PumpUntilIdle();
  EXPECT_EQ(seen_.events, (std::vector<std::string>{"copydata", "posted"}));
}

TEST_F(WindowBroker, StalledPeerTimesOutAndTheWithdrawnMessageNeverArrives) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  ASSERT_EQ(peer.ask("stall"), "stalled");
  COPYDATASTRUCT cds{5, 0, nullptr};
  DWORD_PTR r = 9;
  const auto start = std::chrono::steady_clock::now();
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutA(peer.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 300, &r), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(r, 0u);
  peer.say("release");
  EXPECT_EQ(peer.ask("ping"), "pong");
}

TEST_F(WindowBroker, PeerKilledMidCallAnswersAtOnce) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  ASSERT_EQ(peer.ask("stall-copydata"), "ok");
  std::thread killer([&] {
    peer.line();  // copydata from ...
    if (peer.line() == "stalled") kill(peer.pid(), SIGKILL);
  });
  COPYDATASTRUCT cds{5, 0, nullptr};
  DWORD_PTR r = 0;
  const auto start = std::chrono::steady_clock::now();
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeoutA(peer.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 120000, &r),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60000));
  killer.join();
}

TEST_F(WindowBroker, EveryOtherMessageToAForeignWindowIsRefused) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  const UINT registered = RegisterWindowMessageA("ZeltWindowBrokerMessage");
  struct Case {
    UINT msg;
    LPARAM lParam;
  };
  const Case cases[] = {{WM_SETTEXT, reinterpret_cast<LPARAM>("Hijacked")}, {WM_USER, 0}, {registered, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    SetLastError(0);
    EXPECT_EQ(SendMessageA(peer.hwnd(), c.msg, 0, c.lParam), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    DWORD_PTR r = 0;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutA(peer.hwnd(), c.msg, 0, c.lParam, SMTO_NORMAL, 1000, &r), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(SendNotifyMessageA(peer.hwnd(), c.msg, 0, c.lParam));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    if (c.msg != WM_SETTEXT) {
      SetLastError(0);
      EXPECT_FALSE(PostMessageA(peer.hwnd(), c.msg, 0, 0));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
  }
  EXPECT_FALSE(SetWindowTextA(peer.hwnd(), "Hijacked"));
  // The peer saw none of them ("saw ..." would come first), and kept its title.
  EXPECT_EQ(peer.ask("ping"), "pong");
  EXPECT_EQ(TextOf(peer.hwnd()), "Peer 1");
}

TEST_F(WindowBroker, ScopesAreApartAndPrivate) {
  const std::string other = sandbox().root() + "/OtherScope";
  Peer peer("ZeltPeer", "Elsewhere", other.c_str());
  ASSERT_TRUE(peer.hwnd());
  for (HWND h : AllTopLevel()) EXPECT_NE(ClassOf(h), "ZeltPeer");
  EXPECT_EQ(FindWindowA("ZeltPeer", nullptr), HWND());
  struct stat st {};
  ASSERT_EQ(stat(other.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(zw::WindowScopeFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder others may enter is no scope.
  const std::string open = sandbox().root() + "/Open";
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  EXPECT_FALSE(zw::PrivateFolderOk(open));
  sandbox().setEnv(zw::kWindowScopeVariable, open);
  EXPECT_EQ(zw::WindowScopeFolder(), "");
}

TEST_F(WindowBroker, AnotherUsersProcessIsRefusedAtTheSocket) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user id";
  const std::string sockPath = zw::WindowScopeFolder() + "/" + std::to_string(getpid()) + ".sock";
  ASSERT_TRUE(std::filesystem::exists(sockPath));
  // A way in for the other user that the scope folder does not give.
  const std::string door = sandbox().root() + "/door";
  ASSERT_EQ(mkdir(door.c_str(), 0777), 0);
  ASSERT_EQ(chmod(door.c_str(), 0777), 0);
  ASSERT_EQ(chmod(sandbox().root().c_str(), 0755), 0);
  const std::string link = door + "/s";
  ASSERT_EQ(::link(sockPath.c_str(), link.c_str()), 0);
  ASSERT_EQ(chmod(link.c_str(), 0666), 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, link.c_str(), link.size() + 1);
  // A well-formed request: WM_DDE_TERMINATE posted to our window.
  std::string frame;
  auto put = [&](std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) frame += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(22, 4);
  put(2, 1);
  put(static_cast<std::uint32_t>(own_), 4);
  put(WM_DDE_TERMINATE, 4);
  put(0, 4);
  put(0, 1);
  put(0, 8);
  // From this user it is answered and delivered.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    char answer[14];
    std::size_t got = 0;
    while (got < sizeof answer) {
      ssize_t n = read(fd, answer + got, sizeof answer - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(fd);
    ASSERT_EQ(got, sizeof answer);
    EXPECT_EQ(answer[5], 0);  // Ok
    zui::PumpUntilIdle();
    EXPECT_EQ(seen_.events, std::vector<std::string>{"terminate"});
  }
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
    // The broker may have closed the line already: refused before the request.
    if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) < 0) _exit(0);
    char c;
    // Closed without an answer.
    _exit(read(fd, &c, 1) <= 0 ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  zui::PumpUntilIdle();
  EXPECT_EQ(seen_.events, std::vector<std::string>{"terminate"});
}

TEST_F(WindowBroker, PostedDdeCarriesACopyOfItsBlockAndTheAtomByValue) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  const ATOM item = GlobalAddAtomA("Counter");
  const HGLOBAL mem = zw::GlobalFromBytes("42", 3);
  const LPARAM pair = PackDDElParam(WM_DDE_POKE, static_cast<std::uint32_t>(mem), item);
  ASSERT_TRUE(PostMessageA(peer.hwnd(), WM_DDE_POKE, static_cast<WPARAM>(static_cast<std::uint32_t>(own_)), pair));
  // Delivered: the pair was the receiver's to free, and its own copy went with it.
  EXPECT_FALSE(UnpackDDElParam(WM_DDE_POKE, pair, nullptr, nullptr));
  char expected[96];
  std::snprintf(expected, sizeof expected, "poke from %08x item Counter data 42", static_cast<unsigned>(own_));
  EXPECT_EQ(peer.line(), expected);
  // Our block is still ours; the answer carries the item atom by value.
  ASSERT_NE(GlobalLock(mem), nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(mem)), "42");
  GlobalUnlock(mem);
  GlobalUnlock(mem);
  MSG m{};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool acked = false;
  while (!acked && std::chrono::steady_clock::now() < end) {
    acked = PeekMessageA(&m, own_, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE) != 0;
    if (!acked) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
  }
  ASSERT_TRUE(acked);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(m.wParam)), peer.hwnd());
  UINT_PTR status = 0, back = 0;
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &back));
  EXPECT_EQ(status, 0x8000u);
  EXPECT_EQ(back, item);
  EXPECT_TRUE(FreeDDElParam(WM_DDE_ACK, m.lParam));
  EXPECT_EQ(GlobalFree(mem), HGLOBAL());
  GlobalDeleteAtom(item);
}

TEST_F(WindowBroker, GlobalAtomsAreSharedAndCountedPerName) {
  Peer peer("ZeltPeer", "Peer 1");
  ASSERT_TRUE(peer.hwnd());
  const int value = std::atoi(peer.ask("atom-add ZeltApp").c_str());
  EXPECT_GE(value, 0xC000);
  EXPECT_LE(value, 0xFFFF);
  EXPECT_EQ(GlobalFindAtomA("zeltapp"), value);
  char name[32] = {};
  EXPECT_EQ(GlobalGetAtomNameA(static_cast<ATOM>(value), name, sizeof name), 7u);
  EXPECT_STREQ(name, "ZeltApp");
  EXPECT_EQ(GlobalAddAtomA("ZELTAPP"), value);
  const ATOM another = GlobalAddAtomA("another");
  EXPECT_NE(another, 0);
  EXPECT_NE(another, value);
  EXPECT_EQ(GlobalDeleteAtom(another), 0);
  EXPECT_EQ(peer.ask("atom-delete " + std::to_string(value)), "0");
  EXPECT_EQ(GlobalFindAtomA("ZeltApp"), value);
  EXPECT_EQ(GlobalDeleteAtom(static_cast<ATOM>(value)), 0);
  EXPECT_EQ(GlobalFindAtomA("ZeltApp"), 0);
  EXPECT_EQ(GlobalDeleteAtom(static_cast<ATOM>(value)), value);
}

TEST(GlobalAtoms, IntegerAtomsStandForThemselves) {
  zt::Sandbox box;
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(5)), 5);
  EXPECT_EQ(GlobalAddAtomA("#1234"), 1234);
  EXPECT_EQ(GlobalFindAtomA("#1234"), 1234);
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0xC000)), 0);
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(0)), 0);
  EXPECT_EQ(GlobalDeleteAtom(1234), 0);
  char name[16] = {};
  EXPECT_EQ(GlobalGetAtomNameA(12, name, sizeof name), 3u);
  EXPECT_STREQ(name, "#12");
  EXPECT_EQ(GlobalAddAtomA(std::string(256, 'a').c_str()), 0);
  // A name with blanks and a percent sign keeps its bytes.
  const ATOM odd = GlobalAddAtomA("a b%c\td");
  ASSERT_NE(odd, 0);
  EXPECT_EQ(GlobalGetAtomNameA(odd, name, sizeof name), 7u);
  EXPECT_STREQ(name, "a b%c\td");
  EXPECT_EQ(GlobalFindAtomA("A B%C\tD"), odd);
}

TEST(DdeParams, PackingFollowsTheMessage) {
  // EXECUTE: the handle itself; INITIATE and TERMINATE: two words; the rest a pair.
  EXPECT_EQ(PackDDElParam(WM_DDE_EXECUTE, 0, 0x123456), 0x123456);
  EXPECT_EQ(PackDDElParam(WM_DDE_INITIATE, 0xC001, 0xC002), static_cast<LPARAM>(0xC002C001));
  UINT_PTR lo = 1, hi = 1;
  EXPECT_TRUE(UnpackDDElParam(WM_DDE_EXECUTE, 0x123456, &lo, &hi));
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, 0x123456u);
  const LPARAM ack = ReuseDDElParam(0x123456, WM_DDE_EXECUTE, WM_DDE_ACK, 0x8000, 0x123456);
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, ack, &lo, &hi));
  EXPECT_EQ(lo, 0x8000u);
  EXPECT_EQ(hi, 0x123456u);
  // A pair is reused for a packed answer, and gone once freed.
  const LPARAM data = PackDDElParam(WM_DDE_DATA, 0x777777, 0xC003);
  EXPECT_EQ(ReuseDDElParam(data, WM_DDE_DATA, WM_DDE_ACK, 0, 0xC003), data);
  EXPECT_TRUE(FreeDDElParam(WM_DDE_ACK, data));
  EXPECT_FALSE(UnpackDDElParam(WM_DDE_ACK, data, &lo, &hi));
  EXPECT_EQ(lo, 0u);
  EXPECT_FALSE(FreeDDElParam(WM_DDE_ACK, data));
  EXPECT_TRUE(FreeDDElParam(WM_DDE_TERMINATE, 0));
}

}  // namespace
