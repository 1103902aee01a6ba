// Available expressions inside a block.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos a (I1), b (I2), x (I3) and y (I4) of int.
const std::string kAvailAutos = "\tI1,\"a\",6,1,1\n\tI2,\"b\",6,1,1\n\tI3,\"x\",6,1,1\n\tI4,\"y\",6,1,1\n";

L Avail(const std::string& body, std::string* trace = nullptr) {
  FlowUnit u(kAvailAutos + "=,I3,P1\n=,I4,P2\n" + body + "+,I1,I2,A\n", {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::AvailOptLocal(u.gen());
  });
  EXPECT_EQ(status, 0) << u.messages();
  if (trace) *trace = u.output();
  L codes = u.codes();
  // Without the operand set-up and the final read.
  return L(codes.begin() + 2, codes.end() - 1);
}

}  // namespace

TEST(QrgenAvailLocal, RecomputationsTakeTheFirstValue) {
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"the same sum twice", "+,I3,I4,I1\n+,I3,I4,I2\n", {"U16(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = U16(SINT)", "I2(SINT) = U16(SINT)"}},
      {"operands the other way round", "+,I3,I4,I1\n+,I4,I3,I2\n", {"U16(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = U16(SINT)", "I2(SINT) = U16(SINT)"}},
      {"a difference the other way round", "-,I3,I4,I1\n-,I4,I3,I2\n", {"I1(SINT) - I3(SINT),I4(SINT)", "I2(SINT) - I4(SINT),I3(SINT)"}},
      {"an operand set in between", "+,I3,I4,I1\n=,I3,#1\n+,I3,I4,I2\n", {"I1(SINT) + I3(SINT),I4(SINT)", "I3(SINT) = # 1", "I2(SINT) + I3(SINT),I4(SINT)"}},
      {"the first result is an operand", "+,I3,I4,I3\n+,I3,I4,I2\n=,I1,I3\n", {"I3(SINT) + I3(SINT),I4(SINT)", "I2(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = I3(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Avail(c.body), c.codes) << c.what;
  std::string trace;
  Avail("+,I3,I4,I1\n+,I3,I4,I2\n", &trace);
  EXPECT_TRUE(Contains(trace, ";Avail-Local ;   :   |U0(SINT) + I3(SINT),I4(SINT)")) << trace;
}

}  // namespace qrgen_test
