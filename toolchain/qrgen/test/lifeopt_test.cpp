// Dead-code removal on code lists.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos x (I1), y (I2) and z (I3) of int; g and h are int statics outside.
// Parameters read before any store get their placeholders at the entry.
const std::string kLifeAutos = "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"z\",6,1,1\n";
const std::string kLifeStatics = "\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\n";

L Life(const std::string& body, bool global, std::string* trace = nullptr) {
  FlowUnit u(body, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::SetVarNumber(u.gen(), 1);
    qrgen::MakeBlock(u.gen(), false);
    qrgen::LifeOpt(u.gen(), global);
  });
  EXPECT_EQ(status, 0) << u.messages();
  if (trace) *trace = u.output();
  return u.codes();
}

}  // namespace

TEST(QrgenLifeOpt, RemovesAssignmentsNothingReads) {
  const struct {
    const char* what;
    std::string body;
    bool global;
    L codes;
  } cases[] = {
      {"an auto set and never read", kLifeAutos + "=,I1,P1\n=,A,P2\n", false, {"P2(SINT) PIN ", "A = P2(SINT)"}},
      {"an auto set twice before its read",
       kLifeAutos + "=,I1,P1\n=,I1,P2\n=,A,I1\n",
       false,
       {"P2(SINT) PIN ", "I0(SINT) = P2(SINT)", "A = I0(SINT)"}},
      {"an auto read in a later block",
       kLifeAutos + "=,I1,P1\n\tT1,6\n<,P2,#0,T1\nTRUE,T1,,L1\n=,A,I1\nLAB,L1\n",
       false,
       {"P2(SINT) PIN ", "P1(SINT) PIN ", "I0(SINT) = P1(SINT)", "L1 BLT P2(SINT),# 0", "A = I0(SINT)", "LAB,L1"}},
      {"an auto whose address is taken",
       kLifeAutos + "\tT1,2,256\nADDR,I1,,T1\n=,I1,P1\n=,A,T1\n",
       false,
       {"P1(SINT) PIN ", "I0(SINT) DUMMY ", "T0(SCHAR) ADDR I0(SINT)", "I0(SINT) = P1(SINT)", "A CONV T0(SCHAR)"}},
      {"an assignment from a register stays; one from a parameter goes",
       kLifeAutos + "=,I1,GW0\n=,I2,P1\n",
       false,
       {"I0(SINT) CONV G32"}},
      {"a static stored twice, locally",
       kLifeStatics + "=,@_g,P1\n=,@_g,P2\n",
       false,
       {"P2(SINT) PIN ", "P1(SINT) PIN ", "@_g(SINT) = P1(SINT)", "@_g(SINT) = P2(SINT)"}},
      {"a static stored twice, globally",
       kLifeStatics + "=,@_g,P1\n=,@_g,P2\n",
       true,
       {"P2(SINT) PIN ", "@_g(SINT) = P2(SINT)"}},
      {"a call between the stores may read the static",
       kLifeStatics + "=,@_g,P1\nCCALL,@_f,#0\n=,@_g,P2\n",
       true,
       {"@_f(64) DUMMY ", "P2(SINT) PIN ", "P1(SINT) PIN ", "@_g(SINT) = P1(SINT)", " CCALL @_f(64) #0",
        "@_g(SINT) = P2(SINT)"}},
      {"a read through a pointer between the stores",
       kLifeStatics + "\tI5,\"r\",38,1,1\n=,@_g,P1\n=,A,*I5\n=,@_g,P2\n",
       true,
       {"P2(SINT) PIN ", "P1(SINT) PIN ", "I0(SINT N*) DUMMY ", "@_g(SINT) = P1(SINT)", "A = *I0(SINT N*)",
        "@_g(SINT) = P2(SINT)"}},
      {"a static stored once", kLifeStatics + "=,@_g,P1\n", true, {"P1(SINT) PIN ", "@_g(SINT) = P1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Life(c.body, c.global), c.codes) << c.what;
}

TEST(QrgenLifeOpt, TracesTheRemovedCode) {
  std::string trace;
  Life(kLifeAutos + "=,I1,P1\n=,A,P2\n", false, &trace);
  // The parameter's placeholder goes too once its only reader is gone.
  EXPECT_TRUE(Contains(trace, ";Life-Del ;   :   |I0(SINT) = P1(SINT)\r\n")) << trace;
  EXPECT_TRUE(Contains(trace, ";Life-Del ;   :   |P1(SINT) PIN \r\n")) << trace;
}

}  // namespace qrgen_test

namespace qrgen_test {

// A label block at the register-pressure limit: removing a dead copy from
// a temporary live into it lowers the count its label keeps for the next
// build of the blocks (the local clean-up only).
TEST(QrgenLifeOpt, ARemovedCopyLowersTheCountOfALabelBlockAtTheLimit) {
  std::string vars, set, use;
  for (int i = 1; i <= 7; ++i) {
    vars += "\tI" + std::to_string(i) + ",\"v" + std::to_string(i) + "\",6,1,1\n";
    set += "=,I" + std::to_string(i) + ",P1\n";
    use += "+,I8,I" + std::to_string(i) + ",I8\n";
  }
  for (bool global : {false, true}) {
    FlowUnit u(vars + "\tI8,\"s\",6,1,1\n\tI9,\"d\",6,1,1\n\tT1,6\n\tT2,6\n" + set +
                   "+,P1,P2,T2\n=,I8,#0\n!=,P2,#0,T1\nTRUE,T1,,L1\nLAB,L1\n=,I9,T2\n" + use + "=,A,I8\n",
               {"-zim"});
    ASSERT_EQ(u.status(), 0) << u.messages();
    int before = 0, after = 0;
    ASSERT_EQ(u.guard([&] {
      qrgen::SetVarNumber(u.gen(), 1);
      qrgen::MakeBlock(u.gen(), false);
      qrgen::FlowAnalysis(u.gen(), qrgen::kFlowLive | qrgen::kFlowDefSets);
      qrgen::Code* label = nullptr;
      for (qrgen::Code* c = u.gen().codeHead; c; c = c->next)
        if (qrgen::OpNum(c->op) == qrgen::kLab) label = c;
      before = label->varNum;
      qrgen::LifeOpt(u.gen(), global);
      after = label->varNum;
    }),
              0)
        << u.messages();
    EXPECT_GE(before, 6) << global;
    EXPECT_EQ(after, global ? before : before - 1) << global;
  }
}

}  // namespace qrgen_test
