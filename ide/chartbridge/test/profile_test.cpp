// The settings file's sections and keys, the support answer and the log.
#include "logger.h"

#include "cbfixture.h"

namespace cbtest {
namespace {

using namespace chartbridge;

class ChartBridgeProfile : public ChartBridgeTest {};

// Each level drops a part from the right until the shared catch-all is left. The six names are the
// order in which a key lookup tries the sections, so a change here changes which settings win.
TEST_F(ChartBridgeProfile, SectionNamesFromTheMostSpecificToTheCatchAll) {
  Connect();
  CZipcProfile& p = Addin().profile;
  p.m_strCPUName = "Quor";
  p.m_nTargetType = 5;
  p.m_nTargetProcessor = 0x21;
  p.m_strTargetModel = "M1";
  p.m_strTargetProcessor = "CPU1";
  // Levels 1 and 2 read alike here because the pod is still empty; once it is "P", level 1 ends in
  // "-M1-P" and level 2 stays at "-M1".
  const char* expected[] = {"Quor-0x05-0x021-M1-CPU1", "Quor-0x05-0x021-M1", "Quor-0x05-0x021-M1",
                            "Quor-0x05-0x021",         "Quor-0x05",          "AllCPUSupportInfo"};
  for (int level = 0; level < 6; ++level) EXPECT_EQ(p.GetSectionName(level), expected[level]) << level;
  // Past the catch-all the name is empty, which marks the end of the levels.
  EXPECT_EQ(p.GetSectionName(6), "");
  p.m_strTargetPod = "P";
  EXPECT_EQ(p.GetSectionName(0), "Quor-0x05-0x021-M1-P-CPU1");
  EXPECT_EQ(p.GetSectionName(1), "Quor-0x05-0x021-M1-P");
  EXPECT_EQ(p.GetSectionName(2), "Quor-0x05-0x021-M1");
  // An empty part goes together with its dash, so no doubled dash appears in the name.
  p.m_strTargetModel.clear();
  EXPECT_EQ(p.GetSectionName(0), "Quor-0x05-0x021-P-CPU1");
  EXPECT_EQ(p.GetSectionName(2), "Quor-0x05-0x021");
  // A code with bit 15 set is kept widened with sign.
  p.m_nTargetType = static_cast<SHORT>(0x8001);
  // 0x8001 as a SHORT is -32767, and widened to 32 bits it prints as FFFF8001. A section for such
  // a target has to be spelled with all eight digits.
  EXPECT_EQ(p.GetSectionName(4), "Quor-0xFFFF8001");
}

TEST_F(ChartBridgeProfile, KeysAreFoundAtTheFirstLevelThatListsThem) {
  Settings(
      "[ZIPC Emulator Config Infomation File]\r\nDevCls=ZIPC_TEST\r\n"
      "[Quor-0x05-0x021-M1]\r\nnotif=0x10\r\nTXAPP=\r\nPDTrace=True\r\n"
      "[AllCPUSupportInfo]\r\nNOTIF=1\r\nTXBRK=010\r\nPDTrace=1\r\nTraceSetMode=2x\r\n");
  Connect();
  CZipcProfile& p = Addin().profile;
  p.m_strCPUName = "Quor";
  p.m_nTargetType = 5;
  p.m_nTargetProcessor = 0x21;
  p.m_strTargetModel = "M1";
  EXPECT_EQ(p.GetNotif(7), 0x10);   // the specific section wins, without regard to case
  // An empty value still ends the search: the result is 0, neither the default 31 nor a look at
  // the next section.
  EXPECT_EQ(p.GetTxApp(31), 0);     // listed with an empty value
  EXPECT_EQ(p.GetTxBrk(59), 8);     // octal, from the catch-all
  EXPECT_EQ(p.GetTxSym(105), 105);  // nowhere: the default
  // "True" passes whatever its case, and it hides the "1" of the catch-all.
  EXPECT_TRUE(p.IsPDTrace());
  // Reading stops at the first character that is no digit, so "2x" gives 2.
  EXPECT_EQ(p.GetTraceSetMode(), 2);
  // No section names M2, so the lookup now falls through to the catch-all.
  p.m_strTargetModel = "M2";
  EXPECT_FALSE(p.IsPDTrace());  // "1" is not true
}

TEST_F(ChartBridgeProfile, AKeyListLongerThanOneBufferIsReadWhole) {
  std::string section = "[ZIPC Emulator Config Infomation File]\r\nDevCls=X\r\n[AllCPUSupportInfo]\r\n";
  // The 200 names alone take 3890 characters. GENFNC comes after them, so a list cut short would
  // lose it and the default 0 would come back instead of 3.
  for (int i = 0; i < 200; ++i) section += "LongKeyNameNumber" + std::to_string(i) + "=1\r\n";
  section += "GENFNC=3\r\n";
  Settings(section);
  Connect();
  EXPECT_EQ(Addin().profile.GetGenFnc(0), 3);
}

TEST_F(ChartBridgeProfile, SupportAnswersTheMasksOfTheTarget) {
  Connect();
  StartSession();
  const Bytes answer = Ask(0x1003);
  ASSERT_EQ(answer.size(), 36u);
  EXPECT_EQ(U16(answer, 0), 0x2003);
  // The length leaves out the 8 bytes before the status: 8 + 26 = 34, which is where the ninth
  // mask ends (16 + 9 * 2).
  EXPECT_EQ(U16(answer, 2), 26);
  EXPECT_EQ(U16(answer, 8), 0);
  EXPECT_EQ(U16(answer, 12), 2);
  const std::uint16_t defaults[] = {7, 31, 59, 0, 3, 63, 105, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(U16(answer, 16 + 2 * i), defaults[i]) << i;
  // The target identity came from the debugger.
  // (The double answers the manager's and the target's item alike.)
  EXPECT_EQ(Addin().profile.m_nTargetProcessor, hub_->kindItem);
  EXPECT_EQ(Addin().profile.m_nTargetType, 5);
  EXPECT_EQ(Addin().profile.m_strTargetModel, "M1");
  // With a payload: refused.
  const Bytes refused = Ask(0x1003, {0, 0});
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(U16(refused, 8), 1);
  EXPECT_EQ(ErrorText(refused), MessageText(8056));
}

TEST_F(ChartBridgeProfile, TheLogStartsNewAtEachConnection) {
  // The file must exist before the connection is made, or the test could not tell a fresh log from
  // an appended one.
  sandbox().writeFile("Logs/zipc.log", "old line\n");
  Settings(
      "[ZIPC Emulator Config Infomation File]\r\nDevCls=ZIPC_TEST\r\nChartBridgeLoggerPathName=C:\\Logs\\zipc.log\r\n");
  Connect();
  StartSession();
  Ask(0x1003);
  const std::string text = sandbox().readFile("Logs/zipc.log");
  EXPECT_EQ(text.find("old line"), std::string::npos);
  EXPECT_NE(text.find("ZipcRecieveSupport start\r\n"), std::string::npos);
  EXPECT_NE(text.find("Recv Start ---------------\r\n"), std::string::npos);
  EXPECT_NE(text.find(" Address:+0 +1"), std::string::npos);
  // 0x69 is 105, the seventh mask of the support answer.
  EXPECT_NE(text.find("spt_txSym(0x69)\r\n"), std::string::npos);
}

TEST_F(ChartBridgeProfile, WithoutALogPathNothingIsWritten) {
  Connect();
  StartSession();
  Ask(0x1003);
  EXPECT_TRUE(ZipcLogger().fileName().empty());
  EXPECT_FALSE(sandbox().exists("Zelt/Config/Addins/ZIPC/zipc.log"));
}

}  // namespace
}  // namespace cbtest
