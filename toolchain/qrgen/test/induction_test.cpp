// Induction variables in loops of several blocks, and counted element
// copies that become one block move.
#include <algorithm>

#include "fixture.h"
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// i (I1), s (I2) int, r (I5) points to int; g a static int.
const std::string kIndVars =
    "\tI1,\"i\",6,1,1\n\tI2,\"s\",6,1,1\n\tI5,\"r\",38,1,1\n\t@_g,\"g\",6,4,2,3,0\n"
    "\tT1,16\n\tT2,16\n\tT3,16\n\tT4,6\n\tT5,6\n\tT6,38\n";

// for (i = 0; i < 10; i++) { head; if (a) s++; tail } with i dead after it.
L IndLoop(const std::string& head, const std::string& tail, std::string* trace, const std::string& after = "") {
  return RunOnBlocks(
      kIndVars + "=,I2,#0\n=,I1,#0\n<,I1,#10,T1\nFALSE,T1,,L1\nLAB,L2\n" + head +
          "!=,P1,#0,T3\nFALSE,T3,,L3\n+,I2,#1,I2\nLAB,L3\n" + tail + "+,I1,#1,I1\n<,I1,#10,T2\nTRUE,T2,,L2\nLAB,L1\n" +
          after + "=,A,I2\n",
      [](qrgen::Gen& g) { qrgen::MakeLoop(g); }, trace);
}

bool Has(const L& codes, const std::string& code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// r[i] = 0, as the front end computes the element's address.
const std::string kStoreElement = "=,T4,I1\n*,T4,#2,T5\n+,T5,I5,T6\n=,*T6,#0\n";

}  // namespace

TEST(QrgenInductionBlocks, AStoreAfterABranchStepsAPointerAndTheTestMovesOntoIt) {
  std::string trace;
  L codes = IndLoop("", kStoreElement, &trace);
  // The store goes through a pointer stepped by 2, the loop ends when it
  // reaches r + 20, and i is stepped no more.
  EXPECT_TRUE(Has(codes, "T3(SINT N*) + T5(SINT N*),# U20")) << testing::PrintToString(codes);
  EXPECT_TRUE(Has(codes, "*T5(SINT N*) = # 0")) << testing::PrintToString(codes);
  EXPECT_TRUE(Has(codes, "T5(SINT N*) += # U2")) << testing::PrintToString(codes);
  EXPECT_TRUE(Has(codes, "L2 BLT T5(SINT N*),T3(SINT N*)")) << testing::PrintToString(codes);
  EXPECT_FALSE(Has(codes, "I1(SINT) += # 1")) << testing::PrintToString(codes);
  EXPECT_TRUE(Contains(trace, ";Loop-NorInd ")) << trace;
  EXPECT_TRUE(Contains(trace, ";Loop-Judge3 ")) << trace;
  // The same store in the header, before the branch.
  codes = IndLoop(kStoreElement, "", &trace);
  EXPECT_TRUE(Has(codes, "T5(SINT N*) += # U2")) << testing::PrintToString(codes);
  EXPECT_FALSE(Has(codes, "I1(SINT) += # 1")) << testing::PrintToString(codes);
}

TEST(QrgenInductionBlocks, WhatDoesNotRunOnEveryPassIsLeftAlone) {
  // The store only in the arm of the branch: no stepped pointer, and the
  // counter keeps its test.
  std::string trace;
  L codes = RunOnBlocks(
      kIndVars + "=,I1,#0\n<,I1,#10,T1\nFALSE,T1,,L1\nLAB,L2\n!=,P1,#0,T3\nFALSE,T3,,L3\n" + kStoreElement +
          "LAB,L3\n+,I1,#1,I1\n<,I1,#10,T2\nTRUE,T2,,L2\nLAB,L1\n",
      [](qrgen::Gen& g) { qrgen::MakeLoop(g); }, &trace);
  EXPECT_FALSE(Contains(trace, ";Loop-NorInd ")) << trace;
  EXPECT_TRUE(Has(codes, "I1(SINT) += # 1")) << testing::PrintToString(codes);
  EXPECT_TRUE(Has(codes, "L2 BLT I1(SINT),# 10")) << testing::PrintToString(codes);
  // The index read after the loop keeps the counter and its test, though
  // the store is stepped.
  codes = IndLoop("", kStoreElement, &trace, "=,@_g,I1\n");
  EXPECT_TRUE(Has(codes, "I1(SINT) += # 1")) << testing::PrintToString(codes);
  EXPECT_FALSE(Contains(trace, ";Loop-Judge")) << trace;
}

// Element copies of a whole unit at -O3 (testdata/induction.c).
class QrgenBlockMoveLoops : public QrgenTest {
 protected:
  // The code and trace lines of one function of the -zim listing.
  static L Function(const std::string& listing, const std::string& name) { return FunctionListing(listing, name); }
  static bool Any(const L& lines, const std::string& part) { return AnyLine(lines, part); }
};

TEST_F(QrgenBlockMoveLoops, CountedElementCopiesBecomeOneBlockMove) {
  write("unit.ir", GenData("induction.ir"));
  Result r = run({"-O3", "-zim", "unit.ir", "unit.asm"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string listing = read("unit.asm");
  // Six structures of 6 bytes: 18 words at once; the loop is gone.
  L f = Function(listing, "sup");
  EXPECT_TRUE(Any(f, ";Loop-LDIR0 ")) << listing;
  EXPECT_TRUE(Any(f, "\tld\tBC,0x12")) << listing;
  EXPECT_TRUE(Any(f, "\tldirw\t")) << listing;
  EXPECT_FALSE(Any(f, "\tj\t")) << listing;
  // Eight words counting down: one downward move of 8 words from the last.
  f = Function(listing, "wdown");
  EXPECT_TRUE(Any(f, ";Loop-LDIR0 ")) << listing;
  EXPECT_TRUE(Any(f, "\tld\tBC,0x8")) << listing;
  EXPECT_TRUE(Any(f, "\tlddrw\t")) << listing;
  // Eight bytes and five longs counting down: words from the last one,
  // the byte's word one below its address (element 7 less 1), the long's
  // two above (element 4's 16 bytes and 2), each folded into the address
  // load of the pointer.
  const struct {
    const char* name;
    const char* count;
    const char* adjust;
  } down[] = {{"cdown", "\tld\tBC,0x4", "+0x6"}, {"ldown", "\tld\tBC,0xa", "+0x12"}};
  for (const auto& d : down) {
    f = Function(listing, d.name);
    EXPECT_TRUE(Any(f, ";Loop-LDIR0 ")) << d.name << "\n" << listing;
    EXPECT_TRUE(Any(f, d.count)) << d.name << "\n" << listing;
    EXPECT_TRUE(Any(f, d.adjust)) << d.name << "\n" << listing;
    EXPECT_TRUE(Any(f, "\tlddrw\t")) << d.name << "\n" << listing;
    EXPECT_FALSE(Any(f, "\tj\t")) << d.name << "\n" << listing;
  }
  // Seven bytes: the words would leave the lowest byte to a copy below
  // it, so the loop stays a loop over stepped pointers.
  f = Function(listing, "codd");
  EXPECT_FALSE(Any(f, ";Loop-LDIR")) << listing;
  EXPECT_FALSE(Any(f, "\tlddr")) << listing;
  EXPECT_TRUE(Any(f, ";Loop-Judge3 ")) << listing;
  // Loops of several blocks: the element addresses are stepped.
  for (const char* name : {"two", "sel"}) {
    f = Function(listing, name);
    EXPECT_TRUE(Any(f, ";Loop-NorInd ")) << name << "\n" << listing;
  }
  EXPECT_TRUE(Any(Function(listing, "two"), ";Loop-Judge3 ")) << listing;
  // The element read only in the arm of a branch is not stepped.
  EXPECT_FALSE(Any(Function(listing, "arm"), ";Loop-NorInd ")) << listing;
}

TEST_F(QrgenBlockMoveLoops, TheUnitAssemblesCleanly) {
  write("unit.ir", GenData("induction.ir"));
  ExpectGoldenAssembles({"-O3"}, "asm_induction_o3.asm");
}

}  // namespace qrgen_test
