// The flow optimiser's rewrites as the assembler source shows them:
// testdata/optsteps.c (qrparse's text of it) compiled at the level that
// runs each rewrite, one function at a time.
#include <algorithm>

#include "fixture.h"

namespace qrgen_test {

class QrgenOptSteps : public QrgenTest {
 protected:
  // The lines of function name (its label up to the next function or the
  // data), compiled with these options and -zim.
  L function(const std::string& level, const std::string& name) {
    write("unit.ir", GenData("optsteps.ir"));
    Result r = run({level, "-zim", "unit.ir", "unit.asm"});
    EXPECT_EQ(r.status, 0) << r.err;
    L out = FunctionListing(WithoutDumpColumns(read("unit.asm")), name);
    EXPECT_FALSE(out.empty()) << name;
    return out;
  }
  static int Count(const L& lines, const std::string& part) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(part, 0) == 0; }));
  }
  static bool Any(const L& lines, const std::string& part) { return AnyLine(lines, part); }
};

// A value computed twice in a block is computed once (-O1: the local
// form): a negation, a conversion to long, a sum whose results are
// statics.
TEST_F(QrgenOptSteps, AValueComputedTwiceInABlockIsComputedOnce) {
  const struct {
    const char* name;
    const char* instruction;
  } cases[] = {{"neg2", "\tneg\t"}, {"conv2", "\texts\t"}, {"statics", "\tadd\t"}};
  for (const auto& c : cases) {
    L f = function("-O1", c.name);
    EXPECT_EQ(Count(f, c.instruction), 1) << c.name << "\n" << Joined(f);
    EXPECT_TRUE(Any(f, ";Avail-Local ")) << c.name << "\n" << Joined(f);
  }
}

// A product both arms of a branch compute is computed once before the
// branch (-O3: head merge into the branching block).
TEST_F(QrgenOptSteps, AValueBothArmsComputeIsComputedBeforeTheBranch) {
  L f = function("-O3", "arms");
  EXPECT_EQ(Count(f, "\tmuls\t"), 1) << Joined(f);
  auto muls = std::find_if(f.begin(), f.end(), [](const std::string& l) { return l.rfind("\tmuls\t", 0) == 0; });
  auto jump = std::find_if(f.begin(), f.end(), [](const std::string& l) { return l.rfind("\tj\t", 0) == 0; });
  EXPECT_LT(muls - f.begin(), jump - f.begin()) << Joined(f);
  EXPECT_TRUE(Any(f, ";Av-HeadMerge-2 ")) << Joined(f);
}

// x = 5; x += 3 folds into x = 8 (copyAssignConst, -O1).
TEST_F(QrgenOptSteps, AnOpAssignOnAKnownConstantFolds) {
  L f = function("-O1", "fold");
  EXPECT_TRUE(Any(f, "\tld\tHL,0x8")) << Joined(f);
  EXPECT_FALSE(Any(f, "\tinc\t")) << Joined(f);
  EXPECT_TRUE(Any(f, ";Copy-Ass0 ;   :   |I0(SINT) = # 5")) << Joined(f);
  EXPECT_TRUE(Any(f, ";Copy-Ass1 ;   :   |I0(SINT) += # 3")) << Joined(f);
}

// The value of a conditional expression is a temporary the arms set; its
// copy into x reaches the blocks after the branch along the use-def chains
// (-O2), where x's uses read the temporary itself.
TEST_F(QrgenOptSteps, ACopyOfATemporaryReachesTheBlocksItAloneReaches) {
  L f = function("-O2", "cond");
  EXPECT_EQ(Count(f, ";Copy-Nor0 ;   :   |I0(SINT) = T0(SINT)"), 2) << Joined(f);
  EXPECT_TRUE(Any(f, ";Copy-Nor1 ;   :   |A = I0(SINT)")) << Joined(f);
}

// A loop entered by two jumps to its test and closed by falling into it
// gets a place before it: the test's label moves in front of one entry's
// jump, which goes to a new label, and the invariant product is made there
// once (-O3).
TEST_F(QrgenOptSteps, ALoopClosedByFallingIntoItsTestGetsAPlaceBeforeIt) {
  L f = function("-O3", "entries");
  EXPECT_TRUE(Any(f, ";Loop-MovConst ;   :   |T0(SINT) * P1(SINT),P2(SINT)")) << Joined(f);
  EXPECT_EQ(Count(f, "\tmuls\t"), 1) << Joined(f);
  // The loop: from the label a backward jump goes to, up to that jump.
  auto back = std::find_if(f.begin(), f.end(), [](const std::string& l) { return l.rfind("\tj\tlt,", 0) == 0; });
  ASSERT_NE(back, f.end()) << Joined(f);
  std::string target = back->substr(6) + ":";
  auto head = std::find_if(f.begin(), back, [&](const std::string& l) { return l.rfind(target, 0) == 0; });
  ASSERT_NE(head, back) << Joined(f);
  EXPECT_EQ(Count(L(head, back), "\tmuls\t"), 0) << Joined(f);
  EXPECT_EQ(Count(L(f.begin(), head), "\tmuls\t"), 1) << Joined(f);
}

}  // namespace qrgen_test
