#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "channel.h"
#include "testkit/sandbox.h"
#include "win/kernel.h"

namespace {

using treedesk::CEventItem;

// Serves `count` commands on a channel the way the listener does, keeping
// what each carried.
struct Responder {
  struct Seen {
    DWORD command;
    std::string path;
    bool pathTailZero;
  };
  Responder(CEventItem& item, int count) {
    thread = std::thread([&item, count, this] {
      for (int i = 0; i < count; ++i) {
        if (WaitForSingleObject(item.requestEvent, 10000) != WAIT_OBJECT_0) return;
        std::string path = item.Path();
        bool zero = true;
        for (size_t k = treedesk::kChannelPathOffset + path.size(); k < treedesk::kChannelDataOffset; ++k)
          zero = zero && item.block[k] == 0;
        seen.push_back({item.Command(), path, zero});
        item.Acknowledge();
      }
    });
  }
  ~Responder() { thread.join(); }
  std::vector<Seen> seen;
  std::thread thread;
};

TEST(ChannelTest, ObjectsAreNamedPerProcessAndShared) {
  CEventItem first("Update");
  CEventItem second("Update");
  const std::string pid = std::to_string(GetCurrentProcessId());
  EXPECT_EQ(first.requestName, "Update-Event-" + pid);
  EXPECT_EQ(first.ackName, "Update-Ack-" + pid);
  EXPECT_EQ(first.mappingName, "Update-Memory-" + pid);
  ASSERT_NE(first.block, nullptr);
  ASSERT_NE(second.block, nullptr);
  // One shared block of 65800 bytes: what one end writes the other reads.
  std::memcpy(second.block + treedesk::kChannelDataOffset + 65535, "!", 1);
  EXPECT_EQ(first.block[treedesk::kChannelDataOffset + 65535], '!');
  second.block[0] = 0x11;
  second.block[1] = 0x22;
  EXPECT_EQ(first.Command(), 0x2211u);
  first.ClearCommand();
}

TEST(ChannelTest, WatchCommandClearsWholePathFieldAndIsAcknowledged) {
  CEventItem sender("Control");
  CEventItem receiver("Control");
  std::memset(sender.block + treedesk::kChannelPathOffset, 'x', treedesk::kChannelPathSize);
  Responder responder(receiver, 1);
  EXPECT_EQ(sender.Send(treedesk::kControlWatch, "C:\\Work", 0), 1);
  responder.thread.join();
  responder.thread = std::thread([] {});
  ASSERT_EQ(responder.seen.size(), 1u);
  EXPECT_EQ(responder.seen[0].command, 2u);
  EXPECT_EQ(responder.seen[0].path, "C:\\Work");
  EXPECT_TRUE(responder.seen[0].pathTailZero);
  EXPECT_EQ(sender.Command(), 0u);
}

TEST(ChannelTest, PathOf259FitsLongerIsRefused) {
  CEventItem sender("Control");
  std::string longest(259, 'a');
  {
    Responder responder(sender, 1);
    EXPECT_EQ(sender.Send(treedesk::kControlWatch, longest.c_str(), 0), 1);
  }
  EXPECT_EQ(sender.Path(), longest);
  EXPECT_EQ(sender.block[treedesk::kChannelPathOffset + 259], 0);
  sender.ackTimeout = 10;
  std::string tooLong(260, 'b');
  EXPECT_EQ(sender.Send(treedesk::kControlWatch, tooLong.c_str(), 0), 0);
  EXPECT_EQ(sender.Path(), longest);  // nothing written
  EXPECT_EQ(sender.SendNotice(16, "a.c", std::string(65536, 'd')), 0);
}

TEST(ChannelTest, UnansweredSendReportsFailure) {
  CEventItem sender("Control");
  sender.ackTimeout = 20;
  EXPECT_EQ(sender.Send(treedesk::kControlDropWatches, nullptr, 0), 0);
  ResetEvent(sender.requestEvent);
  sender.ClearCommand();
  CEventItem unusable("");
  EXPECT_EQ(unusable.Send(1, nullptr, 0), 0);
}

TEST(ChannelTest, SendersOfOneChannelTakeTurns) {
  CEventItem receiver("Control");
  constexpr int kEach = 40;
  Responder responder(receiver, 2 * kEach);
  auto sendMany = [](const char* prefix) {
    CEventItem sender("Control");
    for (int i = 0; i < kEach; ++i) sender.Send(treedesk::kControlWatch, (prefix + std::to_string(i)).c_str(), 0);
  };
  std::thread a(sendMany, "A");
  std::thread b(sendMany, "B");
  a.join();
  b.join();
  responder.thread.join();
  responder.thread = std::thread([] {});
  std::set<std::string> paths;
  for (auto& s : responder.seen) paths.insert(s.path);
  EXPECT_EQ(paths.size(), size_t(2 * kEach));  // none overwritten by the other sender
}

}  // namespace
