// The QuorA object on the debug-unit target object over the protocol
// library's stand-in: its settings reach the unit as trace conditions and
// pod options, never as unit registers.
#include "brixworld.h"
#include "tracefunctiona.h"

namespace fxhista {
namespace {

class AOnTheUnit : public fxhistah::BrixUnitWorld {
 protected:
  void SetUp() override {
    BrixUnitWorld::SetUp();
    fn().Terminate();
    fn().pd = quorpath::PdSettings{};
    fn().pcPdDistinction = -1;
  }
  void TearDown() override {
    fn().Terminate();
    BrixUnitWorld::TearDown();
  }
  CTraceFunctionBrixQuora& fn() { return TheTraceFunctionA(); }
};

TEST_F(AOnTheUnit, TheConditionBlockIsSentAsPodOption257) {
  unit_->options[257] = {16, 8};
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().maxAddressPatterns, 16);
  fn().pcPdDistinction = 2;
  ULONG code = 0;
  fn().PdDeleteAll(2, &code);
  ASSERT_EQ(fn().PdSetAddress(0x80000100, 0, -1, &code), 0);
  const std::vector<std::uint32_t> registersBefore = [&] {
    std::vector<std::uint32_t> r;
    for (const auto& [reg, value] : unit_->unitRegisters) r.push_back(reg);
    return r;
  }();
  ASSERT_EQ(fn().set_option_target(), 0);
  const std::vector<std::uint32_t>& block = unit_->options[257];
  ASSERT_EQ(block.size(), 3u + 2 + 1 + 16 + 8);
  EXPECT_EQ(block[0] & 0x7F, 2u);
  EXPECT_EQ((block[0] >> 24) & 0xF, 0xEu);
  EXPECT_EQ(block[1], 1u);
  EXPECT_EQ(block[6], 0x80000100u);
  std::vector<std::uint32_t> registersAfter;
  for (const auto& [reg, value] : unit_->unitRegisters) registersAfter.push_back(reg);
  EXPECT_EQ(registersAfter, registersBefore);  // no unit register written
}

}  // namespace
}  // namespace fxhista
