/*
 * Checks how lines of the "Emulator Status" configuration become the names, texts, highlights and
 * details shown to the user. Lines are read by Initialize, so a test that changes them calls it
 * again, while target status, memory map and ROM kind are looked up at evaluation and may change
 * between two calls. Two last tests cover the stored error cycle and the status request of the
 * debug unit.
 */
#include "fxlink_testing.h"

namespace fxlinktest {
namespace {

class StatusTest : public FxLinkTest {
 protected:
  // Bar0 reads as name, a number, the count of sources, that many sources, then the keys of the
  // text list and the detail list. With count 2, 0x310 and 0x311 are the sources and RunTexts
  // follows.
  void SetUp() override {
    FxLinkTest::SetUp();
    manager->SetConfig("Emulator Status", "BarCnt", "1");
    manager->SetConfig("Emulator Status", "Bar0", "Run,0,2,0x310,0x311,RunTexts,RunDetail,1,0");
    manager->SetConfig("Emulator Status", "RunTexts", "stopped,running,other");
    manager->SetConfig("Emulator Status", "RunDetail", "d0,d1");
  }
  // The four arrays of one evaluation, joined.
  std::vector<std::string> Evaluate(LONG which) {
    VARIANT names, texts, marks, details;
    for (VARIANT* v : {&names, &texts, &marks, &details}) VariantInit(v);
    last = object->GetEmulatorStatusInfo(&names, &texts, &marks, &details, which);
    std::string highlights;
    LONG hi = -1;
    if (marks.vt == (VT_ARRAY | VT_UI1)) {
      SafeArrayGetUBound(marks.parray, 1, &hi);
      for (LONG i = 0; i <= hi; ++i) {
        unsigned char b = 0;
        SafeArrayGetElement(marks.parray, &i, &b);
        highlights += std::to_string(b);
      }
    }
    std::vector<std::string> out{Joined(names), Joined(texts), highlights, Joined(details)};
    for (VARIANT* v : {&names, &texts, &marks, &details}) VariantClear(v);
    return out;
  }
};

TEST_F(StatusTest, UnknownSourcesReadZero) {
  ASSERT_EQ(object->Initialize(), S_OK);
  // Zero selects the first text, "stopped".
  EXPECT_EQ(Evaluate(0), (std::vector<std::string>{"Run", "stopped", "1", ""}));
}

TEST_F(StatusTest, FieldsOfTheCpuStatus) {
  manager->SetConfig("Emulator Status", "Bar0", "Cpu,0,1,0x525,T,D,0,0");
  manager->SetConfig("Emulator Status", "T", "a,b,c,d");
  ASSERT_EQ(object->Initialize(), S_OK);
  // Bits 5 and 6 select the text: 0x20 gives b and 0x60 gives d. 0xE0 gives d as well, because bit
  // 7 lies outside the field.
  for (int status : {0x00, 0x20, 0x40, 0x60, 0xE0}) {
    target.status[0] = status;
    EXPECT_EQ(Evaluate(0)[1], std::string(1, static_cast<char>('a' + ((status >> 5) & 3))));
  }
}

TEST_F(StatusTest, MemoryRuleShowsTheThirdText) {
  manager->SetConfig("Emulator Status", "Bar0", "Map,0,0,RunTexts,RunDetail,0,1");
  manager->map = {{"0x0", "0x10000", "IROM"}};
  ASSERT_EQ(object->Initialize(), S_OK);
  EXPECT_EQ(Evaluate(0)[1], "other");
  // The map changes without a new Initialize, and the text follows at once.
  manager->map = {{"0x0", "0x10000", "iram"}};
  EXPECT_EQ(Evaluate(0)[1], "stopped");
}

TEST_F(StatusTest, DisplayItemsNeedDetailsAndEmptyListsAreEmpty) {
  ASSERT_EQ(object->Initialize(), S_OK);
  EXPECT_EQ(Evaluate(1), (std::vector<std::string>{"", "", "", ""}));
  // Of three lines, Disp2 lies beyond the count and Disp1 names a detail list that does not exist,
  // so Step alone remains.
  manager->SetConfig("Emulator Status", "DispCnt", "2");
  manager->SetConfig("Emulator Status", "Disp0", "Step,0,1,0x10,RunTexts,RunDetail,0,0");
  manager->SetConfig("Emulator Status", "Disp1", "Gone,0,1,0x10,RunTexts,NoDetail,0,0");
  manager->SetConfig("Emulator Status", "Disp2", "Never,0,1,0x10,RunTexts,RunDetail,0,0");
  manager->stepInterrupt = 0;
  ASSERT_EQ(object->Initialize(), S_OK);
  EXPECT_EQ(Evaluate(1), (std::vector<std::string>{"Step", "running", "0", "d1"}));
}

TEST_F(StatusTest, DescriptorsFromThirtyTwoOnAddNothing) {
  std::string line = "Wide,0,34";
  for (int i = 0; i < 34; ++i) line += ",0x10";
  // The count of 34 exceeds the 32 bits of a word; the item must still be evaluated and listed.
  manager->SetConfig("Emulator Status", "Bar0", line + ",RunTexts,RunDetail,0,0");
  manager->stepInterrupt = 0;
  ASSERT_EQ(object->Initialize(), S_OK);
  EXPECT_EQ(Evaluate(0)[0], "Wide");
}

TEST_F(StatusTest, KavelOnlyItems) {
  // The trailing 1 hides the item until romKind is 1.
  manager->SetConfig("Emulator Status", "Bar0", "K,0,0,RunTexts,RunDetail,0,0,1");
  ASSERT_EQ(object->Initialize(), S_OK);
  EXPECT_EQ(Evaluate(0)[0], "");
  manager->romKind = 1;
  EXPECT_EQ(Evaluate(0)[0], "K");
}

TEST_F(FxLinkTest, ErrorCycleDefaultsOnceAndHolds) {
  LONG cycle = 0;
  EXPECT_EQ(object->GetErrorCycle(&cycle), S_OK);
  EXPECT_EQ(cycle, 10000);
  EXPECT_EQ(manager->Profile("Emulator Status", "Error Cycle"), "10000");
  // The first read stores the default and marks the profile modified; the second finds it stored,
  // so the mark stays at 1.
  EXPECT_EQ(manager->profileModified, 1);
  EXPECT_EQ(object->GetErrorCycle(&cycle), S_OK);
  EXPECT_EQ(cycle, 10000);
  EXPECT_EQ(manager->profileModified, 1);
}

TEST_F(FxLinkTest, StatusRequestOfTheDebugUnit) {
  EXPECT_EQ(object->SetBrixStatusRequest(5), S_FALSE);
  EXPECT_TRUE(target.Calls("SetStatusRequest").empty());
  manager->SetConfig("Emulator Status", "BrixUserSts", "3");
  // The answer is S_FALSE with or without the configuration entry, so the log is what shows
  // whether a request went out.
  EXPECT_EQ(object->SetBrixStatusRequest(5), S_FALSE);
  EXPECT_EQ(target.Calls("SetStatusRequest"), std::vector<std::string>{"SetStatusRequest 5 3 24 7"});
}

}  // namespace
}  // namespace fxlinktest
