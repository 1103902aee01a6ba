// The mixed windows' address history and its registry values.
#include "textdesk/mixhistory.h"

#include <gtest/gtest.h>

#include "scribeconf/scribeconf.h"
#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk_support.h"

namespace textdesk_test {
namespace {

class AddressHistoryTest : public TextDeskTest {
 protected:
  void TearDown() override {
    textdesk::TheAddressHistory() = textdesk::AddressHistory();
    TextDeskTest::TearDown();
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const CString& e : textdesk::TheAddressHistory().Entries()) out.push_back(static_cast<const char*>(e));
    return out;
  }
};

TEST_F(AddressHistoryTest, AFullListDropsTheOldestAndAKnownTextMovesToTheFront) {
  ScribeConf_SetRegDWord("History", "MaxHistory", 3, 1);
  textdesk::LoadAddressHistory();
  auto& history = textdesk::TheAddressHistory();
  EXPECT_EQ(history.m_nMaxHistory, 3u);
  for (const char* t : {"0x100", "main", "0x200"}) history.Add(CString(t));
  history.Add(CString("0x300"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"0x300", "0x200", "main"}));
  history.Add(CString("MAIN"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"main", "0x300", "0x200"}));
  history.Add(CString());
  EXPECT_EQ(Texts().size(), 3u);

  textdesk::SaveAddressHistory();
  EXPECT_EQ(std::string(ScribeConf_GetRegString("History", "History0", "", 1)), "main");
  EXPECT_EQ(std::string(ScribeConf_GetRegString("History", "History2", "", 1)), "0x200");
  history.Clear();
  textdesk::LoadAddressHistory();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"main", "0x300", "0x200"}));
}

TEST_F(AddressHistoryTest, MaxHistoryIsCreatedAndMissingEntriesAreNot) {
  textdesk::LoadAddressHistory();
  EXPECT_EQ(textdesk::TheAddressHistory().m_nMaxHistory, 20u);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(ScribeConf_GetRegDWord("History", "MaxHistory", 7, 1), 20u);
  EXPECT_EQ(std::string(ScribeConf_GetRegString("History", "History0", "unset", 1)), "unset");
}

TEST_F(AddressHistoryTest, TheStartAddressMustEvaluateWithinTheTarget) {
  zc::ComPtr<ScriptedObject> manager = NewScripted();
  manager->AnswerLong("GetMaxAddress", 0xFFFF);
  manager->Answer("IsNotConnected", S_OK);
  textdesk::Partners().manager = manager.Get();
  zc::ComPtr<ScriptedObject> evaluate = NewScripted();
  evaluate->Answer("EvaluateRaw", S_FALSE);
  DWORD address = 0;
  CString warning;
  struct Case {
    bool evaluator;
    const char* text;
    BOOL ok;
    const char* warning;
  };
  const Case cases[] = {{true, "nosuch", FALSE, "Invalid address expression."},
                        {false, "", FALSE, "Invalid address expression."},
                        {false, "0x10000", FALSE, "Out of valid address range."},
                        {false, "0xFFFF", TRUE, ""}};
  for (const Case& c : cases) {
    textdesk::Partners().evaluate = c.evaluator ? evaluate.Get() : nullptr;
    EXPECT_EQ(textdesk::CheckStartAddress(CString(c.text), 2, address, warning), c.ok) << c.text;
    EXPECT_EQ(std::string(warning), c.warning) << c.text;
  }
  EXPECT_EQ(address, 0xFFFFu);
  textdesk::Partners().Clear();
}

}  // namespace
}  // namespace textdesk_test
