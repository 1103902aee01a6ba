// Copy propagation of constants into the blocks that a copy alone reaches,
// and branches and switches it decides.
#include <algorithm>

#include "fixture.h"
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos x (I1), y (I2), z (I3) int, k (I4) char.
const std::string kCopyGlobalAutos =
    "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"z\",6,1,1\n\tI4,\"k\",2,1,1\n\tT1,16\n";

L CopiedAcross(const std::string& body, std::string* trace = nullptr) {
  FlowUnit u(kCopyGlobalAutos + "=,I3,P2\n" + body, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::CopyOpt(u.gen(), 2, 0);
  });
  EXPECT_EQ(status, 0) << u.messages();
  if (trace) *trace = u.output();
  return u.codes();
}

bool HasCode(const L& codes, const std::string& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// if (a) g = 1; then the tail.
std::string AfterBranch(const std::string& head, const std::string& tail) {
  return head + "!=,P1,#0,T1\nFALSE,T1,,L1\n=,@_g,#1\nLAB,L1\n" + tail + "=,A,I2\n";
}

}  // namespace

TEST(QrgenCopyGlobal, AConstantReachesTheBlocksItAloneReaches) {
  const std::string g = "\t@_g,\"g\",6,4,2,3,0\n";
  const struct {
    const char* what;
    std::string body;
    const char* code;  // in the codes after the pass
  } cases[] = {
      {"a dividend after a branch", g + AfterBranch("=,I1,#5\n", "/,I1,I3,I2\n"), "I2(SINT) / # 5,I3(SINT)"},
      {"zero never into a divisor", g + AfterBranch("=,I1,#0\n", "/,I3,I1,I2\n"), "I2(SINT) / I3(SINT),I1(SINT)"},
      {"a char narrowed, in its copy too", g + AfterBranch("=,I4,#300\n", "+,I3,I4,I2\n"),
       "I2(SINT) ADD P2(SINT),#C44"},
      {"set again on one path", g + "=,I1,#5\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,I1,P1\nLAB,L1\n/,I1,I3,I2\n=,A,I2\n",
       "I2(SINT) / I1(SINT),I3(SINT)"},
      {"set on one path only (a parameter keeps what it came with)",
       g + "!=,P1,#0,T1\nFALSE,T1,,L1\n=,P2,#5\nLAB,L1\n/,P2,I3,I2\n=,A,I2\n", "I2(SINT) / P2(SINT),I3(SINT)"},
  };
  for (const auto& c : cases) {
    L codes = CopiedAcross(c.body);
    EXPECT_TRUE(HasCode(codes, c.code)) << c.what << "\n" << testing::PrintToString(codes);
  }
  std::string trace;
  CopiedAcross(g + AfterBranch("=,I1,#5\n", "/,I1,I3,I2\n"), &trace);
  EXPECT_TRUE(Contains(trace, ";Copy-Nor0 ;   :   |I1(SINT) = # 5")) << trace;
}

TEST(QrgenCopyGlobal, AVariableCopyReachesTheBlocksWhereItIsAvailable) {
  // z = b at the entry, read after a branch: b takes z's place unless b or
  // z may have changed on the way.
  const struct {
    const char* what;
    std::string body;
    const char* code;
  } cases[] = {
      {"available on both paths", "=,I3,P2\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,I1,#1\nLAB,L1\n+,I3,I1,I2\n=,A,I2\n",
       "I1(SINT) + P2(SINT),I0(SINT)"},
      {"the source set on one path", "=,I3,P2\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,P2,#1\nLAB,L1\n+,I3,P2,I2\n=,A,I2\n",
       "I0(SINT) + I1(SINT),P2(SINT)"},
      {"the copy set on one path", "=,I3,P2\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,I3,#1\nLAB,L1\n+,I3,P1,I2\n=,A,I2\n",
       "I0(SINT) + I1(SINT),P1(SINT)"},
      {"the source set before the use",
       "=,I3,P2\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,I1,#1\nLAB,L1\n=,P2,I1\n+,I3,P2,I2\n=,A,I2\n",
       "I1(SINT) + I2(SINT),I0(SINT)"},
  };
  for (const auto& c : cases) {
    FlowUnit u(kCopyGlobalAutos + c.body, {"-zim"});
    ASSERT_EQ(u.status(), 0) << u.messages();
    int status = u.guard([&] {
      qrgen::SetVarNumber(u.gen(), 1);
      qrgen::MakeBlock(u.gen(), false);
      qrgen::CopyOpt(u.gen(), 2, 0);
    });
    ASSERT_EQ(status, 0) << u.messages();
    L codes = u.codes();
    EXPECT_TRUE(HasCode(codes, c.code)) << c.what << "\n" << testing::PrintToString(codes);
  }
}

TEST(QrgenCopyGlobal, ABranchOnAKnownValueIsDecided) {
  // The test of x in a later block: taken becomes a jump, not taken goes.
  std::string trace;
  L codes = CopiedAcross(
      "=,I1,#3\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,I2,#1\nLAB,L1\n==,I1,#3,T1\nTRUE,T1,,L2\n=,I2,#7\n"
      "LAB,L2\n=,A,I2\n",
      &trace);
  EXPECT_TRUE(Contains(trace, ";Copy-ConstJMP ")) << trace;
  EXPECT_EQ(codes, (L{"I3(SINT) = P2(SINT)", "I1(SINT) = # 3", "L2 BEQ P1(SINT),# 0", "I2(SINT) = # 1", "LAB,L2",
                      "A = I2(SINT)"}));
  codes = CopiedAcross(
      "=,I1,#3\n!=,P1,#0,T1\nFALSE,T1,,L1\n=,I2,#1\nLAB,L1\n==,I1,#4,T1\nTRUE,T1,,L2\n=,I2,#7\n"
      "LAB,L2\n=,A,I2\n",
      &trace);
  EXPECT_TRUE(Contains(trace, ";Copy-ConstDEL ")) << trace;
  EXPECT_EQ(codes, (L{"I3(SINT) = P2(SINT)", "I1(SINT) = # 3", "L1 BEQ P1(SINT),# 0", "I2(SINT) = # 1", "LAB,L1",
                      "I2(SINT) = # 7", "A = I2(SINT)"}));
}

class QrgenCopySwitch : public QrgenTest {};

// k = 2; switch (k) { case 0 .. 4: ...; default: ... } returns case 2's
// value; with k = 9 the default's.
TEST_F(QrgenCopySwitch, ASwitchOnAKnownValueJumpsToItsCase) {
  for (int k : {2, 9}) {
    std::string t = kHead +
                    "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,0\n\t@_f,\"f\",64,4,1,3,0\n\t@_g,\"g\",6,4,0,3,2\n"
                    "\tI1,\"k\",6,1,1\n\tI2,\"r\",6,1,1\n\tT1,6\n\tT2,16\n=,I1,#" +
                    std::to_string(k) + "\n=,T1,I1\nJMP,L20\n";
    const int values[] = {5, 9, 7, 1, 3};
    for (int i = 0; i < 5; ++i)
      t += "LAB,L" + std::to_string(i + 1) + "\n=,I2,#" + std::to_string(values[i]) + "\n+=,@_g,#" +
           std::to_string(i + 1) + "\nJMP,L21\n";
    t += "LAB,L9\n=,I2,#0\nJMP,L21\nLAB,L20\n";
    for (int i = 4; i >= 0; --i) t += "==,T1,#" + std::to_string(i) + ",T2\nTRUE,T2,,L" + std::to_string(i + 1) + "\n";
    t += "JMP,L9\nLAB,L21\n=,A,I2\nEND,f\nLINE,9,1\n},1\n";
    // The known value reaches the switch from another block: -O1 copies
    // inside blocks only.
    for (const char* level : {"-O2", "-O3"}) {
      Result r = run({level}, t);
      ASSERT_EQ(r.status, 0) << r.err;
      L body;
      bool in = false;
      for (const std::string& line : Lines(r.out)) {
        if (line == "_f:")
          in = true;
        else if (in && line.rfind("\tret", 0) == 0)
          break;
        else if (in && line[0] == '\t' && line.rfind("\tline", 0) != 0)
          body.push_back(line);
      }
      L want = k == 2 ? L{"\tincw\t0x3,(_g)", "\tld\tHL,0x7"} : L{"\tld\tHL,0x0"};
      std::sort(body.begin(), body.end());
      EXPECT_EQ(body, want) << level << " k = " << k << "\n" << r.out;
    }
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// The compare chain made into a SWITCH by the jump clean-up, then a known
// value: the SWITCH becomes a jump to the case (or the default).
TEST(QrgenCopyGlobal, ASwitchCodeOnAKnownValueBecomesAJump) {
  for (int k : {3, 1, 9}) {
    // k is known from a block before a branch, out of the jump clean-up's
    // sight.
    std::string body = "\tI1,\"k\",6,1,1\n\tI2,\"r\",6,1,1\n\tT1,6\n\tT2,16\n\tT3,16\n\t@_g,\"g\",6,4,2,3,0\n=,I1,#" +
                       std::to_string(k) + "\n!=,P1,#0,T3\nFALSE,T3,,L30\n=,@_g,#1\nLAB,L30\n=,T1,I1\nJMP,L20\n";
    for (int i = 0; i < 6; ++i)
      body += "LAB,L" + std::to_string(i + 1) + "\n=,I2,#" + std::to_string(10 + i) + "\nJMP,L21\n";
    body += "LAB,L9\n=,I2,#0\nJMP,L21\nLAB,L20\n";
    for (int i = 5; i >= 0; --i)
      body += "==,T1,#" + std::to_string(i) + ",T2\nTRUE,T2,,L" + std::to_string(i + 1) + "\n";
    body += "JMP,L9\nLAB,L21\n=,A,I2\n";
    FlowUnit u(body, {"-zim", "-O1"});
    ASSERT_EQ(u.status(), 0) << u.messages();
    bool sawSwitch = false;
    ASSERT_EQ(u.guard([&] {
      qrgen::LabelPass(u.gen(), 0);
      qrgen::MakeBlock(u.gen(), false);
      for (const std::string& c : u.codes()) sawSwitch |= Contains(c, " Switch");
      qrgen::CopyOpt(u.gen(), 2, 0);
    }),
              0);
    EXPECT_TRUE(sawSwitch) << testing::PrintToString(u.codes());
    EXPECT_TRUE(Contains(u.output(), ";Copy-ConstJMP ")) << u.output();
    L codes = u.codes();
    for (const std::string& c : codes) EXPECT_FALSE(Contains(c, " Switch")) << testing::PrintToString(codes);
    std::string want = "I2(SINT) = # " + std::to_string(k <= 5 ? 10 + k : 0);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), want) != codes.end()) << k << testing::PrintToString(codes);
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// The codes with their use-def links (":<definition>" after a linked leaf)
// once the chains are made: flowAnalysis with 0x09 and makeUDchain over
// densely numbered variables.
L Linked(const std::string& body) {
  FlowUnit u(body, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  L out;
  int status = u.guard([&] {
    qrgen::SetVarNumber(u.gen(), 1);
    qrgen::MakeBlock(u.gen(), false);
    qrgen::MakeDominator(u.gen());
    qrgen::FlowAnalysis(u.gen(), qrgen::kFlowReaching | qrgen::kFlowDefSets);
    qrgen::MakeUDchain(u.gen());
    for (qrgen::Code* c = u.gen().codeHead; c; c = c->next) {
      std::string t = qrgen::CodeText(u.gen(), true, c);
      out.push_back(t.substr(t.find('|') + 1));
    }
  });
  EXPECT_EQ(status, 0) << u.messages();
  return out;
}

}  // namespace

// A use is linked to the one definition that reaches it: in its block the
// nearest one when nothing it read was set since (and, for a value in
// memory, no store through memory came between); from another block the
// only reaching definition when it is available there and its block
// dominates.
TEST(QrgenUseDef, AUseIsLinkedToItsOnlyReachingDefinition) {
  const std::string v = "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI5,\"r\",38,1,1\n\t@_g,\"g\",6,4,2,3,0\n\tT1,6\n";
  const std::string branch = "!=,P2,#0,T1\nFALSE,T1,,L1\n";
  const struct {
    const char* what;
    std::string body;
    const char* use;  // the sum as the dump shows it, up to the leaf that may be linked
    bool linked;
  } cases[] = {
      {"the copy before it in the block", v + "=,I1,P1\n+,I1,#1,I2\n=,A,I2\n", "I1(SINT) + I0(SINT)", true},
      {"its source set in between", v + "=,I1,P1\n=,P1,#3\n+,I1,#1,I2\n=,A,I2\n", "I1(SINT) + I0(SINT)", false},
      {"a static with no store between", v + "=,@_g,P1\n+,@_g,#1,I2\n=,A,I2\n", "I0(SINT) + @_g(SINT)", true},
      {"a static after a store through a pointer", v + "=,@_g,P1\n=,*I5,#3\n+,@_g,#1,I2\n=,A,I2\n",
       "I0(SINT) + @_g(SINT)", false},
      // The store may be through a pointer to the static pointer itself.
      {"a static pointer set to an address, after a store through a pointer",
       v + "\t@_sp,\"sp\",38,4,2,3,0\n\tT2,38\n\tT3,38\nADDR,I1,,T2\n=,@_sp,T2\n=,*I5,#3\n+,@_sp,#2,T3\n=,*T3,#1\n=,A,#"
           "0\n",
       "T1(SINT N*)(Def) ADD @_sp(SINT N*)", false},
      {"a static from a block that dominates", v + "=,@_g,P1\n" + branch + "=,I1,#1\nLAB,L1\n+,@_g,#1,I2\n=,A,I2\n",
       "I1(SINT) + @_g(SINT)", true},
      // A store through a pointer may change the static: in the use's
      // block before it, or in the definition's after it.
      {"a static after a store in the use's block",
       v + "=,@_g,P1\n" + branch + "=,I1,#1\nLAB,L1\n=,*I5,#3\n+,@_g,#1,I2\n=,A,I2\n", "I1(SINT) + @_g(SINT)", false},
      {"a static stored and then a store in its block",
       v + "=,@_g,P1\n=,*I5,#3\n" + branch + "=,I1,#1\nLAB,L1\n+,@_g,#1,I2\n=,A,I2\n", "I1(SINT) + @_g(SINT)", false},
      {"the copy in a block that dominates", v + "=,I1,P1\n" + branch + "=,@_g,#1\nLAB,L1\n+,I1,#1,I2\n=,A,I2\n",
       "I1(SINT) + I0(SINT)", true},
      {"two definitions reach", v + "=,I1,P1\n" + branch + "=,I1,#1\nLAB,L1\n+,I1,#1,I2\n=,A,I2\n",
       "I1(SINT) + I0(SINT)", false},
      {"the source set on one path", v + "=,I1,P1\n" + branch + "=,P1,#1\nLAB,L1\n+,I1,#1,I2\n=,A,I2\n",
       "I1(SINT) + I0(SINT)", false},
      {"the source set in the block before the use",
       v + "=,I1,P1\n" + branch + "=,@_g,#1\nLAB,L1\n=,P1,#2\n+,I1,#1,I2\n=,A,I2\n", "I1(SINT) + I0(SINT)", false},
      {"the source set in the block after the use",
       v + "=,I1,P1\n" + branch + "=,@_g,#1\nLAB,L1\n+,I1,#1,I2\n=,P1,#2\n=,A,I2\n", "I1(SINT) + I0(SINT)", true},
  };
  for (const auto& c : cases) {
    L codes = Linked(c.body);
    auto use = std::find_if(codes.begin(), codes.end(), [&](const std::string& l) { return l.rfind(c.use, 0) == 0; });
    ASSERT_NE(use, codes.end()) << c.what << "\n" << testing::PrintToString(codes);
    EXPECT_EQ((*use)[std::string(c.use).size()] == ':', c.linked) << c.what << "\n" << testing::PrintToString(codes);
  }
}

}  // namespace qrgen_test
