// The first command rows against the pod emulator: widths, wire forms,
// held information and the pod's replies taken with care.
#include <gtest/gtest.h>

#include "pod_fixture.h"

using namespace tethertest;

namespace cmdset1test {

class CapMan : public OpenMan {
 public:
  Postcard* get(int id, unsigned capacity) override {
    lastCapacity = capacity;
    return OpenMan::get(id, capacity);
  }
  unsigned lastCapacity = 0;
};

class RowsTest : public PodRowTest {};

}  // namespace cmdset1test

using cmdset1test::RowsTest;

TEST_F(RowsTest, AddressWidthComesFromTheCpuInformation) {
  useWidths(3);
  EXPECT_EQ(man_.setTrap(2, 0x12345), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"0090 0002012345"});
  useWidths(2);
  EXPECT_EQ(man_.clearSourceBreak(1, 0x1234, 0xABCDEF), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"009c 00011234cdef"});
}

TEST_F(RowsTest, BufferSizeFollowsTheAddressWidth) {
  cmdset1test::CapMan man;
  UPChannel ch = channel();
  ManTab none;
  man_.kill(none);  // one connection at a time
  ASSERT_TRUE(man.wakeUp(&ch, 0, 0));
  script(0x10, "00010203040310000702000900020202");
  ASSERT_EQ(man.getCpuInf(nullptr), 0);
  EXPECT_EQ(man.cpuinf()[5], 3);
  EXPECT_EQ(man.setTrap(2, 0x12345), 0);
  EXPECT_EQ(man.lastCapacity, 13u);
  unsigned long list[2] = {1, 2};
  EXPECT_EQ(man.setStepSource(2, list), 0);
  EXPECT_EQ(man.lastCapacity, 16u);
  ManTab tab;
  man.kill(tab);
}

TEST_F(RowsTest, DerivedWidthsOfTheInformationRecords) {
  struct Case {
    int bits;
    int bytes;
  } cases[] = {{12, 2}, {16, 2}, {17, 3}, {0, 0}};
  for (auto& c : cases) {
    useWidths(4, c.bits);
    EXPECT_EQ(man_.cpuinf()[14], c.bytes) << c.bits;
  }
  // Emulator information: external-bus bits 24 give 3 bytes.
  script(0x11,
         "00000001 18 00020003000400050006 04 04 01020304 0000000d 00000400 05 00000010 00000011 00000012 00000013");
  PREmuinf e{};
  ASSERT_EQ(man_.getEmuInf(&e), 0);
  EXPECT_EQ(e[20], 3);
  EXPECT_EQ(e[15], 5);
  EXPECT_EQ(man_.emuinf()[14], 0x400);
  // Firmware member 3 = 0x9A gives 9 and 10; 0xFFFF in member 8 reads 65535.
  script(0x07, "00 03 ff 9a 1203 004C0911 000000 0034 00000400 ffff 04 01 00000200");
  ASSERT_EQ(man_.getTgtInf(), 0);
  EXPECT_EQ(man_.fminf()[14], 9);
  EXPECT_EQ(man_.fminf()[15], 10);
  EXPECT_EQ(man_.fminf()[2], -1);
  EXPECT_EQ(man_.fminf()[8], 65535);
  EXPECT_TRUE(man_.IsQuor());
}

TEST_F(RowsTest, WireFormsOfTheRows) {
  useWidths(3);
  unsigned long list[2] = {0x10, 0x20};
  unsigned char bytes[2] = {0xAA, 0xBB};
  struct Row {
    const char* what;
    std::function<int()> call;
    int result;
    const char* wire;  // null: nothing sent
  } rows[] = {
      {"setBtIntrState 1", [&] { return man_.setBtIntrState(1, 5); }, 0, "001e 0005"},
      {"setBtIntrState 2", [&] { return man_.setBtIntrState(2, 5); }, 0, "001e 0105"},
      {"clearStepSource -1", [&] { return man_.clearStepSource(-1, list); }, 0, "0098 ffff"},
      {"clearStepSource 2", [&] { return man_.clearStepSource(2, list); }, 0, "0098 0002000010000020"},
      {"setStepSource -1", [&] { return man_.setStepSource(-1, list); }, -1, nullptr},
      {"setSourceBreak -1", [&] { return man_.setSourceBreak(1, 2, -1, bytes); }, -1, nullptr},
      {"setTagBreakAddress -1", [&] { return man_.setTagBreakAddress(1, -1, list); }, -1, nullptr},
      {"clearTagBreakAddress -1", [&] { return man_.clearTagBreakAddress(1, -1, list); }, -1, nullptr},
      {"setSpecialMode 0", [&] { return man_.setSpecialMode(0, nullptr); }, 0, "0086 0000"},
      {"setSourceBreak", [&] { return man_.setSourceBreak(0x123456, 7, 2, bytes); }, 0, "0099 12345600070002aabb"},
      {"goAddressSpecial", [&] { return man_.goAddressSpecial(1, 0x10, 0x203); }, 0, "0088 010000100203"},
      {"setTagBreakAddress", [&] { return man_.setTagBreakAddress(3, 1, list); }, 0, "009d 00030001000010"},
      {"clearTarget", [&] { return man_.clearTarget(0x1FF); }, 0, "00f6 01ff"},
      {"setIntrLevel", [&] { return man_.setIntrLevel(0x102); }, 0, "001a 02"},
  };
  for (auto& r : rows) {
    EXPECT_EQ(r.call(), r.result) << r.what;
    auto log = sent();
    if (r.wire)
      EXPECT_EQ(log, std::vector<std::string>{r.wire}) << r.what;
    else
      EXPECT_TRUE(log.empty()) << r.what;
  }
}

TEST_F(RowsTest, RepliesAreReadOnlyWhenWholeAndSuccessful) {
  useWidths(3);
  unsigned long address = 0x77;
  script(0x92, "", "1 5");
  EXPECT_EQ(man_.getTrap(1, address), -5);
  EXPECT_EQ(address, 0x77u);
  script(0x92, "0123");  // two of three address bytes
  EXPECT_EQ(man_.getTrap(1, address), -160);
  EXPECT_EQ(address, 0x77u);
  script(0x92, "012345", "0 3");  // a positive error id is success
  EXPECT_EQ(man_.getTrap(1, address), 0);
  EXPECT_EQ(address, 0x12345u);

  int state = 9, value = 9;
  script(0x1f, "0007");
  EXPECT_EQ(man_.getBtIntrState(&state, &value), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(value, 7);

  // A register list claiming more entries than it carries changes nothing.
  script(0xf0, "0002 0009 414243440000000000010200030000000000000000000000");
  PRReginf mine{};
  EXPECT_EQ(man_.getRegInf(&mine), -160);
  EXPECT_EQ(mine.entries, nullptr);

  // getIoInf keeps members 3 and 4 when no pair comes.
  script(0x19, "01 0003 02 00010002 00030004 00050006");
  PRIoinf io{};
  ASSERT_EQ(man_.getIoInf(&io), 0);
  EXPECT_EQ(io.m[3], 5);
  EXPECT_EQ(io.m[4], 6);
  script(0x19, "01 0000 02");
  ASSERT_EQ(man_.getIoInf(&io), 0);
  EXPECT_EQ(io.m[1], 0);
  EXPECT_EQ(io.m[3], 5);
}

TEST_F(RowsTest, WidthsBeyondThirtyTwoBitsAreRefused) {
  for (int a : {5, 27, 127}) {
    useWidths(a);
    unsigned long address = 0x77;
    EXPECT_EQ(man_.setTrap(2, 0x12345), -1) << a;  // refused before sending
    EXPECT_TRUE(sent().empty()) << a;
    script(0x92, std::string(2 * 127, '1'));
    EXPECT_EQ(man_.getTrap(2, address), -160) << a;
    EXPECT_EQ(address, 0x77u) << a;
    PRevent event{};
    int value = 0;
    script(0x74, std::string(2 * 200, '2'));
    EXPECT_EQ(man_.getEvent(1, event, value), -160) << a;
    EXPECT_EQ(man_.setEvent(1, event, 0), -1) << a;
    sent();
  }
}

TEST_F(RowsTest, RegisterAndInterruptArrays) {
  PRReginf mine{};
  script(0xf0, "0002 0009 4142434445464748 0001 02 0003 5800000000000000 0004 05 0006");
  ASSERT_EQ(man_.getRegInf(&mine), 0);
  script(0xf0, "0001 0009 5900000000000000 0007 08 0009");
  ASSERT_EQ(man_.getRegInf(&mine), 0);  // the first array is released
  ASSERT_EQ(mine.count, 1);
  EXPECT_STREQ(mine.entries[0].name, "Y");
  EXPECT_EQ(mine.entries[0].c, 9);
  delete[] mine.entries;

  PRIntrinf first{}, second{};
  script(0x18, "0001 494e5430313233343536 0005");
  script(0x18, "0001 5600000000000000 0006");
  ASSERT_EQ(man_.getIntrInf(&first), 0);
  EXPECT_STREQ(first.entries[0].name, "INT01234");  // cut at 8
  ASSERT_EQ(man_.getIntrInf(&second), 0);
  // The earlier array is still there for its holder.
  EXPECT_STREQ(first.entries[0].name, "INT01234");
  EXPECT_EQ(second.entries[0].value, 6);
}

TEST_F(RowsTest, DummyModeAndNoPool) {
  OpenMan idle;
  EXPECT_EQ(idle.getCpuInf(nullptr), -1);
  EXPECT_EQ(idle.setTrap(1, 2), -1);
  EXPECT_EQ(idle.setTraceMode(1, 2), -1);  // no trace companion
  ManTab tab;
  man_.kill(tab);
  UPChannel ch = channel();
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 1));
  pod_.cmd("clear");
  PRCpuinf info{};
  info[0] = 42;
  EXPECT_EQ(man_.getCpuInf(&info), 0);
  EXPECT_EQ(info[0], 42);
  EXPECT_EQ(man_.setTrap(1, 2), 0);
  EXPECT_TRUE(sent().empty());
}
