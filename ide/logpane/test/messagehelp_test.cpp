// Help on output messages: the id of a line, key patterns and the topic
// lookup in the help folder's INI files.
#include "logpane_fixture.h"
#include "messagehelp.h"

namespace logpanetest {
namespace {

TEST(LogMessageHelp, IdsOfLines) {
  struct Row {
    const char* text;
    bool tagged;
    long type;
    const char* id;
    bool coded;
  };
  // An id is either a code at the start of a tagged line, which also sets the coded flag, or the
  // text between the first colon and the next when it holds a marker such as -Error-. A missing
  // second colon or a marker with no colon before it gives an empty id.
  const Row rows[] = {
      {"E-008-0201: x", true, 16, "E-008-0201", true},
      {"W-007-D001:a.c(3):x", true, 17, "W-007-D001", true},
      {"E-008-0201: x", false, 16, "", false},
      {"E-008-0201: x", true, 0, "", false},
      {"short", true, 16, "", false},
      {"main.c(3) : C1234 (E) -Error- bad thing: more", true, 16, "C1234 (E) -Error- bad thing", false},
      {"a.c: X99 -Error- and -Fatal- here: rest", true, 16, "X99 -Error- and -Fatal- here", false},
      {"-Error- at the start: rest", true, 16, "", false},
      {"file: T1 -Warning- no colon after", true, 16, "", false},
  };
  for (const Row& row : rows) {
    // Starting from the opposite of the expected flag catches a call that leaves coded unwritten.
    bool coded = !row.coded;
    EXPECT_EQ(logpane::MessageIdOfLine(row.text, row.tagged, row.type, 1, coded), row.id) << row.text;
    EXPECT_EQ(coded, row.coded) << row.text;
  }
  bool coded = false;
  EXPECT_EQ(logpane::MessageIdOfLine("E-008-0201: x", true, 0, 0, coded), "E-008-0201");
}

TEST(LogMessageHelp, KeyPatterns) {
  EXPECT_TRUE(logpane::MessageKeyMatches("E-008-XXXX", "E-008-0201"));
  EXPECT_TRUE(logpane::MessageKeyMatches("e-008-0201", "E-008-0201"));
  // The x may stand on either side: here the key is exact and the id carries the wildcard, in
  // lower case.
  EXPECT_TRUE(logpane::MessageKeyMatches("E-008-0201", "E-008-02x1"));
  EXPECT_FALSE(logpane::MessageKeyMatches("E-008-XXX", "E-008-0201"));
  EXPECT_FALSE(logpane::MessageKeyMatches("E-009-XXXX", "E-008-0201"));
}

class LogMessageTopics : public zt::SandboxTest {};

// E-008-0201 ends at the Level1 wildcard: the Level0 key E-008-02XXX is one character too long,
// c.txt is not an INI file, and the exact Level2 key comes later.
TEST_F(LogMessageTopics, LowerLevelsFirstThenTheIndex) {
  sandbox().writeFile("help/a.ini", "[HelpMessage_Level1]\nE-008-XXXX=/Html/e008.htm\n");
  sandbox().writeFile("help/b.INI",
                      "[HelpMessage_Level0]\nE-008-02XXX=/Html/long.htm\nW-008-0201=/Html/w.htm\n"
                      "[HelpMessage_Level2]\nE-008-0201=/Html/exact.htm\n");
  sandbox().writeFile("help/c.txt", "[HelpMessage_Level0]\nE-008-0201=/Html/never.htm\n");
  EXPECT_EQ(logpane::FindMessageTopic("C:\\help", "E-008-0201"), "/Html/e008.htm");
  EXPECT_EQ(logpane::FindMessageTopic("C:\\help\\", "W-008-0201"), "/Html/w.htm");
  EXPECT_EQ(logpane::FindMessageTopic("C:\\help", "F-001-0001"), "/Html/Guide_Message_Index.htm");
  EXPECT_EQ(logpane::FindMessageTopic("C:\\nowhere", "E-008-0201"), "/Html/Guide_Message_Index.htm");
}

}  // namespace
}  // namespace logpanetest
