// Two starts of the real TimelineBrowse without arguments leave one
// instance: the second hands over to the first and ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>

#include "testkit/piped.h"
#include "testkit/sandbox.h"
#include "timeline/ddeexec.h"
#include "ui/queue.h"

namespace timelinebrowse {
namespace {

BOOL TbReach(timeline::CDdeExecClient& client) {
  const ATOM app = ::GlobalAddAtomA("TimelineBrowse");
  const ATOM topic = ::GlobalAddAtomA("System");
  const BOOL found = client.Initiate(app, topic);
  ::GlobalDeleteAtom(app);
  ::GlobalDeleteAtom(topic);
  return found;
}

class BrowseStart : public zt::SandboxTest {};

TEST_F(BrowseStart, ASecondStartWithoutArgumentsLeavesOneInstance) {
  zt::PipedProcess first("../root/bin/TimelineBrowse", {});
  timeline::CDdeExecClient probe;
  bool up = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(up = TbReach(probe)) && std::chrono::steady_clock::now() < end)
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
  ASSERT_TRUE(up);
  probe.Terminate();
  zt::PipedProcess second("../root/bin/TimelineBrowse", {});
  const int status = second.wait();  // it ends by itself
  EXPECT_TRUE(WIFEXITED(status));
  // The first still answers, and alone.
  timeline::CDdeExecClient client;
  EXPECT_TRUE(TbReach(client));
  EXPECT_TRUE(client.Execute("[open(\"\")]"));
  client.Terminate();
  first.kill();
}

}  // namespace
}  // namespace timelinebrowse
