// Memory propagation inside a block.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// x (I1), y (I2), z (I3) and w (I4) int; r (I5) and s (I6) point to int;
// g and h are int statics outside.
const std::string kMemVars = "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"z\",6,1,1\n\tI4,\"w\",6,1,1\n"
                             "\tI5,\"r\",38,1,1\n\tI6,\"s\",38,1,1\n\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\n";

L MemLocal(const std::string& body, std::string* trace = nullptr) {
  L codes = RunOnBlocks(kMemVars + body + "+,I1,I2,A\n", [](qrgen::Gen& g) { qrgen::MemOptLocal(g); }, trace);
  return L(codes.begin(), codes.end() - 1);
}

}  // namespace

TEST(QrgenMemLocal, ReadsOfOnePlaceInABlockComeFromAUtemp) {
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"three reads of a static", "=,I1,@_g\n=,I2,@_g\n=,I3,@_g\n",
       {"T0(SINT) = @_g(SINT)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)", "I3(SINT) = T0(SINT)"}},
      {"a store through a pointer between", "=,I1,@_g\n=,*I5,P1\n=,I2,@_g\n=,I3,@_g\n",
       {"I1(SINT) = @_g(SINT)", "*I5(SINT N*) = P1(SINT)", "T0(SINT) = @_g(SINT)", "I2(SINT) = T0(SINT)",
        "I3(SINT) = T0(SINT)"}},
      {"a store, then reads", "=,@_g,P1\n=,I1,@_g\n=,I2,@_g\n",
       {"T0(SINT) = P1(SINT)", "@_g(SINT) = T0(SINT)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)"}},
      {"reads through a pointer", "=,I1,*I5\n=,I2,*I5\n=,I3,*I5\n",
       {"T0(SINT) = *I5(SINT N*)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)", "I3(SINT) = T0(SINT)"}},
      {"the pointer set again", "=,I1,*I5\n=,I5,I6\n=,I2,*I5\n",
       {"I1(SINT) = *I5(SINT N*)", "I5(SINT N*) = I6(SINT N*)", "I2(SINT) = *I5(SINT N*)"}},
      {"a static referenced twice only", "=,I1,@_g\n=,I2,@_g\n",
       {"I1(SINT) = @_g(SINT)", "I2(SINT) = @_g(SINT)"}},
      {"a store to another static between", "=,I1,@_g\n=,@_h,P1\n=,I2,@_g\n=,I3,@_g\n",
       {"I1(SINT) = @_g(SINT)", "@_h(SINT) = P1(SINT)", "T0(SINT) = @_g(SINT)", "I2(SINT) = T0(SINT)",
        "I3(SINT) = T0(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MemLocal(c.body), c.codes) << c.what;
  std::string trace;
  MemLocal("=,I1,@_g\n=,I2,@_g\n=,I3,@_g\n", &trace);
  EXPECT_TRUE(Contains(trace, ";MemL-0 ")) << trace;
  EXPECT_TRUE(Contains(trace, ";MemL-1 ")) << trace;
}

TEST(QrgenMemLocal, AVariableInMemorySetBetweenEndsTheValue) {
  // w's address is taken: r may point to it.
  L codes = MemLocal("ADDR,I4,,I6\n=,I1,*I5\n=,I4,#0\n=,I2,*I5\n=,I3,*I5\n");
  EXPECT_EQ(codes[1], "I1(SINT) = *I5(SINT N*)") << testing::PrintToString(codes);
  EXPECT_EQ(codes[3], "T0(SINT) = *I5(SINT N*)") << testing::PrintToString(codes);
}

}  // namespace qrgen_test
