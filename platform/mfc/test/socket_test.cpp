// CAsyncSocket notifications arrive on the thread that made the socket.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mfc/socket.h"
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
  for (int i = 0; i < 500 && !server.closed; ++i) {
    zui::PumpUntilIdle();
    Sleep(5);
  }
  client.join();
  EXPECT_EQ(server.received, "hello");
  EXPECT_EQ(server.thread, GetCurrentThreadId());
  EXPECT_EQ(server.receiveThread, GetCurrentThreadId());
  EXPECT_TRUE(server.closed);
}

// A port held bound but not listening refuses every connection. The blocking
// connect's outcome must be its own: the socket watcher reading the pending
// error first once made a refused connect look connected.
TEST(MfcSocket, ABlockingConnectToAPortNobodyListensOnFailsEveryTime) {
  ASSERT_TRUE(AfxSocketInit());
  CAsyncSocket held;
  ASSERT_TRUE(held.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
  CString addr;
  UINT port = 0;
  ASSERT_TRUE(held.GetSockName(addr, port));
  int connected = 0;
  for (int i = 0; i < 300; ++i) {
    CSocket s;
    ASSERT_TRUE(s.Create());
    if (s.Connect("127.0.0.1", port)) ++connected;
    s.Close();
  }
  EXPECT_EQ(connected, 0);
}
