// CAsyncSocket notifications arrive on the thread that made the socket.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "mfc/socket.h"
#include "testkit/wait.h"
#include "ui/queue.h"
#include "ui/zui.h"
#include "win/kernel.h"

namespace sockettest {

struct Server : CAsyncSocket {
  CAsyncSocket* accepted = nullptr;
  DWORD thread = 0;
  void OnAccept(int) override {
    accepted = new Peer(this);
    Accept(*accepted);
    thread = GetCurrentThreadId();
  }
  struct Peer : CAsyncSocket {
    explicit Peer(Server* s) : server(s) {}
    Server* server;
    void OnReceive(int) override {
      char buf[64];
      int n = Receive(buf, sizeof buf);
      if (n > 0) server->received.append(buf, static_cast<size_t>(n));
      server->receiveThread = GetCurrentThreadId();
    }
    void OnClose(int) override { server->closed = true; }
  };
  std::string received;
  DWORD receiveThread = 0;
  bool closed = false;
  ~Server() override { delete accepted; }
};

}  // namespace sockettest

TEST(MfcSocket, NotificationsOnTheOwningThread) {
  ASSERT_TRUE(AfxSocketInit());
  sockettest::Server server;
  ASSERT_TRUE(server.Create(0, SOCK_STREAM, FD_ACCEPT | FD_READ | FD_CLOSE, "127.0.0.1"));
  ASSERT_TRUE(server.Listen());
  CString addr;
  UINT port = 0;
  ASSERT_TRUE(server.GetSockName(addr, port));
  std::thread client([port] {
    CSocket s;
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.Connect("127.0.0.1", port));
    EXPECT_EQ(s.Send("hello", 5), 5);
    Sleep(50);
    s.Close();
  });
  zt::WaitUntil([&] {
    zui::PumpUntilIdle();
    return static_cast<bool>(server.closed);
  });
  client.join();
  EXPECT_EQ(server.received, "hello");
  EXPECT_EQ(server.thread, GetCurrentThreadId());
  EXPECT_EQ(server.receiveThread, GetCurrentThreadId());
  EXPECT_TRUE(server.closed);
}

// A port held bound but not listening refuses every connection, and a
// blocking connect to it fails each time: the connect's pending error has one
// reader, the connect itself, never the socket watcher's thread. Several
// threads connect at once, so that the watcher gets its chances.
TEST(MfcSocket, ABlockingConnectToAPortNobodyListensOnFailsEveryTime) {
  ASSERT_TRUE(AfxSocketInit());
  CAsyncSocket held;
  ASSERT_TRUE(held.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
  CString addr;
  UINT port = 0;
  ASSERT_TRUE(held.GetSockName(addr, port));
  std::atomic<int> connected{0}, made{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        CSocket s;
        if (!s.Create()) continue;
        ++made;
        if (s.Connect("127.0.0.1", port)) ++connected;
        s.Close();
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(made, 2000);
  EXPECT_EQ(connected, 0);
}
