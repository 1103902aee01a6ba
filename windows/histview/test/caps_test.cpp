// The trace capabilities of the processor definition, the named target
// queries, the display texts of Trace.ini and the status-name texts.
#include <fstream>

#include "caps.h"
#include "oleaut/bstr.h"
#include "support.h"
#include "traceframe.h"
#include "win/module.h"

namespace hvtest {
namespace {

using namespace histview;

class CapsTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
  }
  void AnswerLong(const char* name, LONG value, HRESULT hr = S_OK) {
    trace_->namedCalls[name] = [value, hr](const VARIANT&, VARIANT* out) {
      out->vt = VT_I4;
      out->lVal = value;
      return hr;
    };
  }
};

TEST_F(CapsTest, ProcessorDefinitionValuesAndTheirDefaults) {
  NumberList modes;
  EXPECT_FALSE(GetRecordingItems(modes));
  EXPECT_TRUE(modes.empty());
  EXPECT_TRUE(GetRecordModes(modes));
  EXPECT_EQ((NumberList{0, 1, 2, 3, 4, 5, 6}), modes);
  EXPECT_TRUE(HasEndBreak());
  trace_->configStrings["Trace/RecordMode"] = "0,0x2,010";
  EXPECT_TRUE(GetRecordModes(modes));
  EXPECT_EQ((NumberList{0, 2, 8}), modes);
  EXPECT_FALSE(HasEndBreak());
  NumberList kinds;
  trace_->configInts["Trace/CpuAccess"] = 5 | 0x30;
  EXPECT_EQ(S_OK, GetCpuAccessKinds(kinds));
  EXPECT_EQ((NumberList{0, 2}), kinds);
  EXPECT_FALSE(IsPcPdByScope());
  trace_->configInts["Trace/PCPDTrace"] = 4;
  EXPECT_TRUE(IsPcPdByScope());
  // The mask connection needs the target's named call.
  EXPECT_EQ(-1, GetMaskTraceControl());
  AnswerLong("GetMaskConnectStatus", 1);
  EXPECT_EQ(1, GetMaskTraceControl());
}

TEST_F(CapsTest, NamedQueriesAnswerTheirDefaultsWhenTheNameIsUnknown) {
  EXPECT_EQ(-1, GetTriggerPosition());
  EXPECT_EQ(2, GetTraceMcuMode());
  NumberList levels;
  EXPECT_FALSE(GetTraceLevels(levels));
  EXPECT_EQ(0, GetPcPdDistinction());
  AnswerLong("get_TriggerPosition", 42);
  EXPECT_EQ(42, GetTriggerPosition());
  AnswerLong("get_TriggerPosition", 42, E_FAIL);
  EXPECT_EQ(-1, GetTriggerPosition());
  AnswerLong("get_DebugLevel", 3);
  EXPECT_TRUE(GetTraceLevels(levels));
  EXPECT_EQ((NumberList{1, 2, 3}), levels);
  EXPECT_TRUE(HasPcTraceLevel());
  // The QuorA/H on-chip debug unit in MCU mode has every level.
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  AnswerLong("get_TraceMCUMode", 1, E_FAIL);
  EXPECT_EQ(2, GetTraceMcuMode());
  AnswerLong("get_TraceMCUMode", 1);
  EXPECT_EQ(1, GetTraceMcuMode());
  AnswerLong("get_DebugLevel", 0);
  levels.clear();
  EXPECT_TRUE(GetTraceLevels(levels));
  EXPECT_EQ((NumberList{1, 2, 3}), levels);
  // Triggered before: the mode, then the trigger position.
  EXPECT_FALSE(IsTriggerBefore());
  trace_->mode = 1;
  trace_->triggerPosition = 2;
  EXPECT_TRUE(IsTriggerBefore());
  // The PC-trace-message target.
  EXPECT_FALSE(NeedsPcTraceMessage());
  trace_->targetInfoItem1 = 1680;
  trace_->targetInfoWord0 = 4;
  EXPECT_TRUE(NeedsPcTraceMessage());
  NumberList items;
  EXPECT_FALSE(GetWholePageItems(items));
  char buffer[4] = "xyz";
  EXPECT_FALSE(GetHeaderColumnSize(buffer, sizeof buffer));
  trace_->namedCalls["get_HeaderColumnSize"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_BSTR;
    out->bstrVal = zo::BstrFromAnsi("%5d,%08X");
    return S_OK;
  };
  EXPECT_TRUE(GetHeaderColumnSize(buffer, sizeof buffer));
  EXPECT_STREQ("%5d", buffer);
}

TEST_F(CapsTest, DisplayTextsComeFromTraceIni) {
  EXPECT_EQ("Break when full", GetRecordModeLabel(1));
  EXPECT_EQ("1 ms", GetTagTimerClockLabel(1));
  EXPECT_EQ("Register", GetScopeLabel(2));
  EXPECT_EQ("", GetScopeLabel(9));
  const std::string missing = ::testing::TempDir() + "/no/Trace.ini";
  EXPECT_EQ("", TraceIniLabel(missing, "RecordMode", 1));
}

TEST(StatusNameTest, AccessStatusAndEventTexts) {
  EXPECT_EQ("Fetch,Execute,Read", FormatAccessStatus(0xC1, TRUE));
  EXPECT_EQ("", FormatAccessStatus(0, TRUE));
  EXPECT_EQ("TrOn,EBrk", FormatAccessStatus(0x82, FALSE));
  EXPECT_EQ("DD", FormatAccessStatusShort(0x4000008, TRUE));
  EXPECT_EQ("FER", FormatAccessStatusShort(0xC1, TRUE));
  EXPECT_EQ("T1OnEOut", FormatAccessStatusShort(0x44, FALSE));
  // A name inside a longer text counts.
  EXPECT_EQ(0x03u, ParseAccessStatus("Read/Write", TRUE));
  EXPECT_EQ(0x80000u | 0x20000000u, ParseAccessStatus("ROM Correction,Boot Access", TRUE));
  EXPECT_EQ("Ev2,Ev8", FormatEventFlags(0x82));
  EXPECT_EQ(0x82u, ParseEventFlags("Ev2,Ev8"));
  EXPECT_TRUE(IsItem17306(17306));
  EXPECT_FALSE(IsItem17306(17305));
}

}  // namespace
}  // namespace hvtest
