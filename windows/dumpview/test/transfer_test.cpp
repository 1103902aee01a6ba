// The script object's memory transfers: chunked writes, pattern fills cut
// by the division size, a script stop during a fill, cached reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../src/transfer.h"
#include "dumpview_support.h"
#include "fake_cuehost.h"

namespace dvtest {
namespace {

class TransferTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    dumpview::DivisionSize() = 256;
    dumpview::Addin().cueService = &host;
  }
  FakeScriptHost host;
};

TEST_F(TransferTest, WritesGoInChunksOfAtMost4096Units) {
  std::vector<std::uint32_t> values(5000, 0x12345678);
  values[4096] = 0xABCD;
  EXPECT_EQ(S_OK, dumpview::WriteValues(0x1000, 1, values));
  EXPECT_EQ((std::vector<std::string>{"WriteMemoryArray 0x1000 1 0x5678", "WriteMemoryArray 0x3000 1 0xABCD"}),
            Calls("WriteMemoryArray"));
  EXPECT_EQ(0xCD, target_->Byte(0x3000));
  EXPECT_EQ(0xAB, target_->Byte(0x3001));

  target_->ClearCalls();
  EXPECT_EQ(S_OK, dumpview::WriteValues(0x1000, 0, {}));
  EXPECT_TRUE(target_->log.empty());

  target_->writeArrayFailure = static_cast<HRESULT>(0x80042800);
  EXPECT_EQ(static_cast<HRESULT>(0x80042800), dumpview::WriteValues(0x1000, 1, values));
  EXPECT_EQ(1u, Calls("WriteMemoryArray").size());
}

TEST_F(TransferTest, FillsAreCutByTheDivisionSize) {
  EXPECT_EQ(S_OK, dumpview::FillPattern(0x1000, 1000, {0x11, 0x122}));
  const auto calls = Calls("FillMemory");
  ASSERT_EQ(8u, calls.size());
  EXPECT_EQ("FillMemory 0x1000 128 0x11", calls[0]);
  EXPECT_EQ("FillMemory 0x1100 128 0x11", calls[1]);
  EXPECT_EQ("FillMemory 0x1700 104 0x11", calls[7]);
  EXPECT_EQ(0x22, target_->Byte(0x1000 + 1999));

  target_->ClearCalls();
  EXPECT_EQ(S_OK, dumpview::FillPattern(0x1000, 10, {}));
  EXPECT_TRUE(target_->log.empty());
}

TEST_F(TransferTest, APatternLongerThanTheDivisionStillAdvances) {
  std::vector<std::uint32_t> pattern(300, 0x5A);
  EXPECT_EQ(S_OK, dumpview::FillPattern(0x1000, 3, pattern));
  EXPECT_EQ(
      (std::vector<std::string>{"FillMemory 0x1000 1 0x5A", "FillMemory 0x112C 1 0x5A", "FillMemory 0x1258 1 0x5A"}),
      Calls("FillMemory"));
}

TEST_F(TransferTest, AStoppedScriptEndsTheFillAfterTheRequestUnderWay) {
  int asked = 0;
  host.state = [&] { return static_cast<SHORT>(++asked == 2 ? 0 : cuehost::kScriptRunning); };
  target_->fillFailure = S_OK;
  EXPECT_EQ(S_OK, dumpview::FillPattern(0x1000, 1000, {1}));
  EXPECT_EQ(2u, Calls("FillMemory").size());

  target_->ClearCalls();
  target_->fillFailure = static_cast<HRESULT>(0x80042A00);
  EXPECT_EQ(static_cast<HRESULT>(0x80042A00), dumpview::FillPattern(0x1000, 1000, {1}));
  EXPECT_EQ(1u, Calls("FillMemory").size());
}

TEST_F(TransferTest, CopiesAndCachedReadsAnswerForTheTarget) {
  target_->Poke(0x100, {1, 2, 3});
  EXPECT_EQ(S_OK, dumpview::CopyRangeOnTarget(0x100, 3, 0x200));
  EXPECT_EQ(3, target_->Byte(0x202));
  target_->cache[0x300] = 0x7E;
  LONG value = 0;
  EXPECT_TRUE(dumpview::ReadCachedValue(0x300, value, 0));
  EXPECT_EQ(0x7E, value);
  EXPECT_FALSE(dumpview::ReadCachedValue(0x301, value, 0));
}

}  // namespace
}  // namespace dvtest
