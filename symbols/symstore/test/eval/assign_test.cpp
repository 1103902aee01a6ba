// Assignment of a value text to a target text.
#include <gtest/gtest.h>

#include "evalworld.h"

namespace evaltest {
namespace {

class Assign : public EvalWorld {};

TEST_F(Assign, Stores) {
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.Assign("g", "1.9"));
  EXPECT_EQ(1u, Word(kG));
  ASSERT_EQ(1, e.Assign("a[2]", "g + 40"));
  EXPECT_EQ(41u, Word(kArray + 4));
  ASSERT_EQ(1, e.Assign("ref", "9"));
  EXPECT_EQ(9u, Word(kG)) << "through the reference";
  ASSERT_EQ(1, e.Assign("loc", "-2"));
  EXPECT_EQ(0xFFFEu, Word(kFrame + 4));
  ASSERT_EQ(1, e.Assign("fl", "2"));
  EXPECT_EQ(std::vector<std::uint8_t>({0, 0, 0, 0x40}), debugger->Peek(kF, 4));
  ASSERT_EQ(1, e.Assign("r", "7"));
  EXPECT_EQ(7u, debugger->registers[0].value);
  ASSERT_EQ(1, e.Assign("$R1", "0x55"));
  EXPECT_EQ(0x55u, debugger->registers[4].value);
  ASSERT_EQ(1, e.Assign("*p", "'H'"));
  EXPECT_EQ('H', debugger->Peek(0x2050, 1)[0]);
}

TEST_F(Assign, BitFieldChangesOnlyItsBits) {
  symstore::OEvaluate e;
  ASSERT_EQ(1, e.Assign("bits.f", "2"));
  EXPECT_EQ(std::vector<std::uint8_t>({0x0D, 0x40}), debugger->Peek(kBits, 2));
  ASSERT_EQ(1, e.Assign("bits.s", "-1"));
  EXPECT_EQ(std::vector<std::uint8_t>({0x0F, 0x40}), debugger->Peek(kBits, 2));
  EXPECT_EQ(2, Eval("bits.f").integer);
  EXPECT_EQ(-1, Eval("bits.s").integer);
}

TEST_F(Assign, Refusals) {
  const struct {
    const char* target;
    const char* value;
    std::int32_t error;
  } rows[] = {
      {"5", "1", 150},       {"bits", "1", 150}, {"a", "1", 150},         {"g", "\"s\"", 151},
      {"$R1", "\"s\"", 149}, {"g", "nope", 151}, {"nope", "1", 152},      {"", "1", 152},
      {"g", "", 151},        {"oloc", "1", 150}, {"other:oloc", "1", 37},
  };
  for (const auto& r : rows) {
    debugger->calls.clear();
    symstore::OEvaluate e;
    EXPECT_EQ(0, e.Assign(r.target, r.value)) << r.target << " = " << r.value;
    EXPECT_EQ(r.error, e.GetErrorCode()) << r.target << " = " << r.value;
    EXPECT_EQ(0, debugger->calls["WriteMemoryBlock"]) << "nothing written";
  }
  EXPECT_EQ(5u, Word(kG));
}

TEST_F(Assign, RegisterLocalOutsideItsRange) {
  debugger->framePc = 0x1090;
  symstore::OEvaluate e;
  EXPECT_EQ(0, e.Assign("r", "1"));
  EXPECT_EQ(37, e.GetErrorCode()) << "the target is out of scope";
}

}  // namespace
}  // namespace evaltest
