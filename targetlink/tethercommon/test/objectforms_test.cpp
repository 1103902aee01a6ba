// A map area read from the companion into the caller's map object.
#include <gtest/gtest.h>

#include <string>

#include "testkit/sandbox.h"
#include "tethercommon/objectforms.h"

namespace {

// Answers one area with fixed values and the result it is given.
class OneAreaRelay : public RelayMan {
 public:
  bool SetStartMode(short) override { return true; }
  int GetMap(int area, unsigned long& start, int& size, int& code, int& options) override {
    asked = area;
    start = 0x8000;
    size = 0x400;
    code = answerCode;
    options = 12;
    return result;
  }

  int asked = -1;
  int answerCode = 3;
  int result = 0;
};

class MapFormTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().writeFile("Work/T.ini", "[MapAttribute]\r\nemrom=3\r\nemram=5\r\n");
  }
  CString settings_ = "C:\\Work\\T.ini";
};

TEST_F(MapFormTest, TheAreaAsTheCompanionReportsIt) {
  struct Case {
    int code;
    int result;
    const char* name;
  } const cases[] = {
      {3, 0, "emrom"},  {5, 0, "emram"}, {0x83, 0, "emrom"},  // the evaluation bit does not name another attribute
      {9, 0, ""},                                             // a code the settings do not name
      {3, -7, "emrom"},                                       // a failure comes back as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    OneAreaRelay relay;
    relay.answerCode = c.code;
    relay.result = c.result;
    CMapObject map;
    map.area = 2;
    EXPECT_EQ(tethercommon::MapInto(relay, map, settings_), c.result);
    EXPECT_EQ(relay.asked, 2);
    EXPECT_EQ(map.area, 2);
    EXPECT_EQ(map.start, 0x8000u);
    EXPECT_EQ(map.size, 0x400u);
    EXPECT_STREQ(map.attribute.name(), c.name);
    EXPECT_EQ(map.attribute.value(), -1);
    EXPECT_EQ(std::string(map.option.GetString()), "12");
  }
}

}  // namespace
