// Units through the code generator and then the assembler: the source
// qrgen writes assembles with exit 0 and no message.
#include "fixture.h"

namespace qrgen_test {

class QrgenAssembled : public QrgenTest {};

TEST_F(QrgenAssembled, GeneratedSourceAssemblesCleanly) {
  const struct {
    const char* fixture;
    std::vector<std::string> options;
    const char* golden;
  } cases[] = {
      // The table dispatch jumps to base plus offset register, written as
      // an address; with 32-bit entries to the base register alone.
      {"switch_table.ir", {"-O3"}, "asm_switch_table.asm"},
      {"switch_table.ir", {"-O3", "-Xsw"}, "asm_switch_table_xsw.asm"},
      // Labels made for shifts by a variable count stay clear of the labels
      // of the functions after them.
      {"units.ir", {"-O0"}, "asm_units.asm"},
      {"units.ir", {"-O3"}, "asm_units_o3.asm"},
  };
  for (const auto& c : cases) {
    write("unit.ir", GenData(c.fixture));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"unit.ir", "unit.asm"});
    Result r = run(args);
    ASSERT_EQ(r.status, 0) << c.golden << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.golden;
    ExpectGolden(c.golden, read("unit.asm"));

    Result a = assemble({"-zc", "unit.asm"});
    EXPECT_EQ(a.status, 0) << c.golden << "\n" << a.out << a.err;
    EXPECT_FALSE(Contains(a.out + a.err, "qrtrans-")) << c.golden << "\n" << a.out << a.err;
    EXPECT_TRUE(exists("unit.rel")) << c.golden;
  }
}

}  // namespace qrgen_test
