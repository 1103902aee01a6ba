// Instruction selection's choices as the assembler source shows them:
// testdata/selsteps.c (qrparse's text of it) compiled at each level, one
// function at a time.
#include <algorithm>

#include "fixture.h"

namespace qrgen_test {

class QrgenSelSteps : public QrgenTest {
 protected:
  // The lines of function name (its label up to the next function or the
  // data), compiled with these options.
  L function(const std::string& level, const std::string& name) {
    write("unit.ir", GenData("selsteps.ir"));
    Result r = run({level, "unit.ir", "unit.asm"});
    EXPECT_EQ(r.status, 0) << r.err;
    L out = FunctionListing(read("unit.asm"), name);
    EXPECT_FALSE(out.empty()) << name;
    return out;
  }
  static int Count(const L& lines, const std::string& part) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(part, 0) == 0; }));
  }
};

// A value just stepped is tested by the step's flags; a volatile object
// (through a pointer, or a static) is read again for the test.
TEST_F(QrgenSelSteps, ATestOfAVolatileObjectReadsItAgain) {
  const struct {
    const char* name;
    int compares;
  } cases[] = {{"plain", 0}, {"through", 1}, {"counted", 1}, {"direct", 1}};
  for (const char* level : {"-O0", "-O1", "-O3"})
    for (const auto& c : cases) {
      L f = function(level, c.name);
      // At -O0 the pointer is loaded again, and its target read again, for
      // every test.
      int want = std::string(level) == "-O0" ? 1 : c.compares;
      EXPECT_EQ(Count(f, "\tcp"), want) << level << " " << c.name << "\n" << Joined(f);
    }
}

// An unsigned byte that an "=" copied into a register inside the long
// result is loaded into the cleared result instead: no extension follows.
TEST_F(QrgenSelSteps, AnUnsignedByteIsWidenedWhereItIsCopied) {
  const struct {
    const char* name;
    const char* load;
  } cases[] = {{"widened", "\tld\tL,(_uc)"}, {"widenedThrough", "\tld\tL,(XWA)"}};
  for (const char* level : {"-O0", "-O3"})
    for (const auto& c : cases) {
      L f = function(level, c.name);
      auto clear = std::find(f.begin(), f.end(), "\tld\tXHL,0x0");
      ASSERT_NE(clear, f.end()) << level << " " << c.name << "\n" << Joined(f);
      ASSERT_NE(clear + 1, f.end());
      EXPECT_EQ(clear[1], c.load) << level << " " << c.name << "\n" << Joined(f);
      EXPECT_EQ(Count(f, "\textz"), 0) << level << " " << c.name << "\n" << Joined(f);
    }
}

}  // namespace qrgen_test
