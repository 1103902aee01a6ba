// Copy propagation inside a block.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos x (I1), y (I2) and z (I3) of type t.
std::string CopyAutos(int t) {
  std::string s = std::to_string(t);
  return "\tI1,\"x\"," + s + ",1,1\n\tI2,\"y\"," + s + ",1,1\n\tI3,\"z\"," + s + ",1,1\n";
}

L Copies(const std::string& body) {
  FlowUnit u(body);
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::CopyOpt(u.gen(), 1, 0);
  });
  EXPECT_EQ(status, 0) << u.messages();
  return u.codes();
}

}  // namespace

TEST(QrgenCopyOpt, ConstantsAndCopiesReachTheirUses) {
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"a constant into a dividend",
       CopyAutos(6) + "=,I1,#5\n/,I1,I3,I2\n=,A,I2\n",
       {"I1(SINT) = # 5", "I2(SINT) / # 5,I3(SINT)", "A = I2(SINT)"}},
      {"zero never into a divisor",
       CopyAutos(6) + "=,I1,#0\n/,I3,I1,I2\n%,I3,I1,I3\n=,A,I2\n",
       {"I1(SINT) = # 0", "I2(SINT) / I3(SINT),I1(SINT)", "I3(SINT) % I3(SINT),I1(SINT)", "A = I2(SINT)"}},
      {"zero never into a divide-assign",
       CopyAutos(6) + "=,I1,#0\n/=,I2,I1\n=,A,I2\n",
       {"I1(SINT) = # 0", "I2(SINT) /= I1(SINT)", "A = I2(SINT)"}},
      {"a char constant narrowed, in its assignment too, and put second",
       CopyAutos(2) + "=,I1,#300\n+,I1,I3,I2\n=,A,I2\n",
       {"I1(SCHAR) = #C44", "I2(SCHAR) + I3(SCHAR),#C44", "A CONV I2(SCHAR)"}},
      {"a copy of a variable",
       CopyAutos(6) + "=,I1,P1\n+,I1,I3,I2\n=,A,I2\n",
       {"I1(SINT) = P1(SINT)", "I2(SINT) + P1(SINT),I3(SINT)", "A = I2(SINT)"}},
      {"the source changed in between",
       CopyAutos(6) + "=,I1,P1\n=,P1,#3\n+,I1,I3,I2\n=,A,I2\n",
       {"I1(SINT) = P1(SINT)", "P1(SINT) = # 3", "I2(SINT) + I1(SINT),I3(SINT)", "A = I2(SINT)"}},
      {"a constant first in a compare swaps it",
       CopyAutos(6) + "\tT1,6\n=,I1,#5\n<,I1,I3,T1\nTRUE,T1,,L1\n=,A,I3\nLAB,L1\n",
       {"I1(SINT) = # 5", "L1 BGT I3(SINT),# 5", "A = I3(SINT)", "LAB,L1"}},
      {"an unsigned char constant widened into a long compare takes the long's type",
       CopyAutos(8) + "\tI4,\"c\",3,1,1\n\tT1,6\n=,I4,#173\n=,I1,I4\n<,I1,I2,T1\nTRUE,T1,,L1\n=,A,I3\nLAB,L1\n",
       {"I4(UCHAR) = #CU173", "I1(SLONG) = #L173", "L1 BGT I2(SLONG),#L173", "A CONV I3(SLONG)", "LAB,L1"}},
      {"a store through a pointer before a use of an address-taken auto",
       CopyAutos(6) + "\tI5,\"r\",38,1,1\n\tT1,2\nADDR,I1,,T1\n=,I1,#5\n=,*I5,#3\n=,A,I1\n",
       {"I1(SINT) = # 5", "*I5(SINT N*) = # 3", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Copies(c.body), c.codes) << c.what;
}

}  // namespace qrgen_test
