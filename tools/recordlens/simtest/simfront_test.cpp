// The simulator's own link starts the real viewer: the viewer asks for the
// memory-access areas and the variables after Load, and answers Quit so
// that the link's receive thread ends and the viewer's mutex goes.
#include <chrono>
#include <functional>
#include <thread>

#include "engine_support.h"
#include "front_support.h"
#include "viewerlink.h"

extern "C" int SetMap(int area, simfront::Word start, simfront::Word size, int attribute, int options,
                      simfront::Status* status);

namespace {

const char* const kViewer = ZELT_RUN_TREE "/bin/RecordLens";

class RlSimFront : public fronttest::FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    sandbox().setEnv("ZELT_DISPLAY", "0");
    sandbox().setEnv("ZELT_SNAPSHOT", std::nullopt);
  }
  static bool WaitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  }
};

TEST_F(RlSimFront, TheLinkStartsTheViewerWhichAnswersQuit) {
  ASSERT_EQ(0, SetMap(233, fronttest::kRam, 0x40, 3, 1, &status_));
  {
    simfront::RecordLens link;
    link.setRelation(in_);
    ASSERT_TRUE(link.createProcess(kViewer));
    EXPECT_TRUE(link.linked());
    ASSERT_TRUE(WaitUntil([] { return simfront::RecordLens::isToolExecuted(); }));
    // A second start while it runs starts nothing.
    simfront::RecordLens second;
    second.setRelation(in_);
    EXPECT_FALSE(second.createProcess(kViewer));
    link.sendStop();
  }
  // The viewer answered Quit: the receive thread ended in time, no record says it stayed.
  for (const auto& r : isstest::ReadMessagePart(in_->messageLog->getLog()))
    EXPECT_NE(simfront::kMessageViewerThreadLeft, r.kind);
  EXPECT_TRUE(WaitUntil([] { return !simfront::RecordLens::isToolExecuted(); }));
}

}  // namespace
