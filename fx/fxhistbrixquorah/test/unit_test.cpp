// The trace function object on the debug-unit target object over the
// protocol library's stand-in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "brixworld.h"
#include "fxcworld.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/TargetConnectInfo.h"
#include "tracefunction.h"
#include "world.h"
#include "win/module.h"

namespace fxhistah {
namespace {

// The module's one object starts afresh on the unit.
class OnTheUnit : public BrixUnitWorld {
 protected:
  // The base world is set up first, then the object left over from an earlier test is terminated.
  // Recording areas and PD settings are put back by hand, so no test depends on which one ran
  // before it.
  void SetUp() override {
    BrixUnitWorld::SetUp();
    TheTraceFunction().Terminate();
    for (auto& area : TheTraceFunction().recAreas) area = CTraceFunctionBrixQuorah::RecArea{};
    TheTraceFunction().pd = quorpath::PdSettings{};
  }
  void TearDown() override {
    // The object is terminated while the unit's world still stands, in the reverse order of SetUp.
    TheTraceFunction().Terminate();
    BrixUnitWorld::TearDown();
  }
};

TEST_F(OnTheUnit, ABusyServerKeepsTheOutputModeAndTheSetAllWritesItOnce) {
  // Option 257 supplies the two pattern limits checked below: 4 for addresses and 6 for data.
  unit_->options[257] = {4, 6};
  CTraceFunctionBrixQuorah& fn = TheTraceFunction();
  ASSERT_EQ(fn.Initialize(), 0);
  EXPECT_EQ(fn.maxAddressPatterns, 4);
  EXPECT_EQ(fn.maxDataPatterns, 6);
  VARIANT code, none;
  VariantInit(&none);
  code.vt = VT_I4;
  // After code 6 the object takes the new mode into traceModeValue, but put_TraceMode answers 1
  // and no block is written. Code 7 then brings one write that carries the kept mode.
  code.lVal = 6;
  ASSERT_EQ(fn.OnDebugEvent(0x2400, ByRef(code), none), 0);
  // The count is taken here because earlier calls may have written the block too; just the
  // difference from now on matters.
  const std::size_t writes = unit_->Calls("WriteBlock 36").size();
  EXPECT_EQ(fn.put_TraceMode(2), 1);
  EXPECT_EQ(fn.traceModeValue, 2);
  EXPECT_EQ(unit_->Calls("WriteBlock 36").size(), writes);
  code.lVal = 7;
  ASSERT_EQ(fn.OnDebugEvent(0x2400, ByRef(code), none), 0);
  EXPECT_EQ(unit_->Calls("WriteBlock 36").size(), writes + 1);
  EXPECT_EQ(Register(54) & 0xC, 0x4u);  // bits 2, 3 = 1, 0
}

TEST_F(OnTheUnit, TwoOverlappingAreasBecomeOneRangeRegister) {
  CTraceFunctionBrixQuorah& fn = TheTraceFunction();
  ASSERT_EQ(fn.Initialize(), 0);
  fn.pcPdDistinction = 3;
  ULONG code = 0;
  // The second area lies inside the first: 0x120 + 0x20 and 0x100 + 0x40 both end at 0x140. One
  // range from 0x100 covers both, and the 6 read from bits 4 to 8 of register 71 fits its length,
  // 1 << 6 = 0x40.
  ASSERT_EQ(fn.SetRecordingArea(0x80000100, "a", 0x40, 1, -1, &code), 0);
  ASSERT_EQ(fn.SetRecordingArea(0x80000120, "b", 0x20, 1, -1, &code), 0);
  ASSERT_EQ(fn.ProgramPdAreas(), 0);
  EXPECT_EQ(Register(64), 0x00000100u);
  EXPECT_EQ((Register(71) >> 4) & 0x1F, 6u);
  EXPECT_EQ(Register(75) & 0xFF, 1u);
}

TEST_F(OnTheUnit, FramesOfTheUnitReadThroughTheDescriptions) {
  std::ifstream in(std::string(ZELT_FXHISTAH_TESTDATA) + "/frames.txt");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(ParseBrixFrames(text.str(), unit_->frames));
  ASSERT_EQ(unit_->frames.size(), 4u);
  unit_->bufferStatus = 0;
  unit_->bufferLast = 4;
  CTraceFunctionBrixQuorah& fn = TheTraceFunction();
  ASSERT_EQ(fn.Initialize(), 0);
  ASSERT_EQ(fn.LoadTraceFormat(0), 0);
  auto* trace = static_cast<CTetherTrace*>(object_->GetInterface(kTetherTrace));
  ASSERT_NE(trace, nullptr);
  // The codes are taken from the raw frames through ExtractField, so the comparison covers the
  // loaded field descriptions as well as the parsed file.
  std::vector<std::uint32_t> codes;
  for (int i = 0; i < 4; ++i)
    codes.push_back(fn.ExtractField(static_cast<const std::uint8_t*>(trace->GetFrameValue(i)), fxtrace::kFieldPCST));
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{6, 1, 5, 0}));
  CTetherTraceProgress progress{};
  ASSERT_GE(trace->GetTraceBuffer(&progress), 0);
  EXPECT_EQ(progress.total, 4);
  EXPECT_EQ(progress.to, 4);
}

TEST_F(OnTheUnit, FieldsTheUnitWritesByTheDefinitionReadBackThroughIt) {
  const std::uint32_t pcst[] = {6, 1, 0x1F, 0};
  // The list holds 0 and values with the top bit set, so a PC cut short on the way back would
  // show.
  const std::uint32_t pc[] = {0x80001000u, 0xBFC00000u, 0, 0xFFFFFFFEu};
  for (std::size_t i = 0; i < 4; ++i) {
    // For the first frame 6 | 0x20 = 0x26 is handed over, and 0x26 & 0x1F = 6 has to come back.
    ASSERT_TRUE(unit_->SetFrameField(i, "PCST1", pcst[i] | 0x20));  // cut to the field's 5 bits
    ASSERT_TRUE(unit_->SetFrameField(i, "PC", pc[i]));
  }
  EXPECT_FALSE(unit_->SetFrameField(0, "Tag1", 1));
  unit_->bufferLast = 4;
  CTraceFunctionBrixQuorah& fn = TheTraceFunction();
  ASSERT_EQ(fn.Initialize(), 0);
  ASSERT_EQ(fn.LoadTraceFormat(0), 0);
  auto* trace = static_cast<CTetherTrace*>(object_->GetInterface(kTetherTrace));
  ASSERT_NE(trace, nullptr);
  for (int i = 0; i < 4; ++i) {
    const auto* frame = static_cast<const std::uint8_t*>(trace->GetFrameValue(i));
    EXPECT_EQ(fn.ExtractField(frame, fxtrace::kFieldPCST), pcst[i]) << i;
    EXPECT_EQ(fn.ExtractField(frame, fxtrace::kFieldPC), pc[i]) << i;
  }
}

}  // namespace
}  // namespace fxhistah
