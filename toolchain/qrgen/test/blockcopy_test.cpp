// Block copies downwards: the word copy starts at the last word of the
// last element the operands name.
#include "alloc_fixture.h"

namespace qrgen_test {

using namespace qrgen;

TEST(QrgenBlockCopy, DownwardCopyStartsAtTheLastWord) {
  const struct {
    int type;  // element type: 2 char, 6 int, 8 long
    L want;
  } cases[] = {
      // Two bytes: s at (XSP), d at (XSP+0x2); each word starts one lower.
      {2,
       {"<begin>", "dec 0x4,XSP", "<entry>", "lda XIY,XSP-0x1", "lda XIX,XSP+0x1", "ld BC,0x3", "lddrw (XIX-),(XIY-)",
        "inc 0x4,XSP", "ret", "<end>"}},
      // Two words: the operands' own places.
      {6,
       {"<begin>", "dec 0x4,XSP", "<entry>", "ld XIY,XSP", "lda XIX,XSP+0x2", "ld BC,0x3", "lddrw (XIX-),(XIY-)",
        "inc 0x4,XSP", "ret", "<end>"}},
      // Two longs: s at (XSP), d at (XSP+0x4); each last word two higher.
      {8,
       {"<begin>", "dec 0x8,XSP", "<entry>", "lda XIY,XSP+0x2", "lda XIX,XSP+0x6", "ld BC,0x3", "lddrw (XIX-),(XIY-)",
        "inc 0x8,XSP", "ret", "<end>"}},
  };
  for (const auto& c : cases) {
    const std::string t = std::to_string(c.type);
    Selection s(FunctionUnit('c', {}, "\tI1,\"d\"," + t + ",1,1\n\tI2,\"s\"," + t + ",1,1\n", ""));
    s.mem(s.autoVar(1));
    s.mem(s.autoVar(2));
    Code* copy = s.code(15, Selection::var(s.autoVar(1)), Selection::var(s.autoVar(2)));
    copy->bytes = 6;
    L out = s.select();
    EXPECT_EQ(s.status(), 0) << s.messages();
    EXPECT_EQ(out, c.want) << c.type;
  }
}

}  // namespace qrgen_test
