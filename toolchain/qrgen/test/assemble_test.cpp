// Units through the code generator and then the assembler: the source
// qrgen writes assembles with exit 0 and no message.
#include <algorithm>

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
      // an address; with 32-bit entries to the base register alone.  From
      // -O2 on the cases, which only return constants, are a table of
      // 8-bit constants instead.
      {"switch_table.ir", {"-O1"}, "asm_switch_table.asm"},
      {"switch_table.ir", {"-O1", "-Xsw"}, "asm_switch_table_xsw.asm"},
      {"switch_table.ir", {"-O3"}, "asm_switch_table_o3.asm"},
      // Labels made for shifts by a variable count stay clear of the labels
      // of the functions after them.
      {"units.ir", {"-O0"}, "asm_units.asm"},
      {"units.ir", {"-O3"}, "asm_units_o3.asm"},
      // Bit-field stores: the value masked and shifted into place, the
      // field cleared and the value or-ed in (the front end's type lines
      // give each field's position before its width).
      {"bitfield.ir", {"-O0"}, "asm_bitfield.asm"},
      {"bitfield.ir", {"-O3"}, "asm_bitfield_o3.asm"},
      // Copies between fields of one container width: one bit through the
      // carry flag, wider fields by a mask and one shift.
      {"bitcopy.ir", {"-O1"}, "asm_bitcopy_o1.asm"},
      // The flow optimiser's levels: values computed twice, both arms of a
      // branch, a counted store loop, a switch of constants, a loop with an
      // invariant product, and an element copy that becomes one block move.
      {"opt.ir", {"-O1"}, "asm_opt_o1.asm"},
      {"opt.ir", {"-O2"}, "asm_opt_o2.asm"},
      {"opt.ir", {"-O3"}, "asm_opt_o3.asm"},
      // Moves between registers of different sizes and a run-time
      // routine's operand after the register change pass.
      {"chgreg.ir", {"-O2"}, "asm_chgreg_o2.asm"},
      // Available values: copies of one utemp matched in a second round, a
      // value both sides of a branch compute, and a quotient left where a
      // path never divides.
      {"avail.ir", {"-O1"}, "asm_avail_o1.asm"},
      {"avail.ir", {"-O2"}, "asm_avail_o2.asm"},
      // Branches on values a loop never changes, decided once before it.
      {"loopbcc.ir", {"-O3"}, "asm_loopbcc_o3.asm"},
      // A long run of one target leaves a switch's table for two range
      // checks; a few entries beside it become single tests, and a switch
      // left without a table is a jump.
      {"swsplit.ir", {"-O1"}, "asm_swsplit_o1.asm"},
      // Switches whose cases begin alike: the shared code goes in front.
      {"swhead.ir", {"-O2"}, "asm_swhead_o2.asm"},
      // Word products, quotients and remainders in minimum mode go to XIX
      // to XIZ.
      // The front end makes functions near in minimum mode: their code
      // section is MEDIUM, which that mode accepts.
      {"minmul.ir", {"-ms", "-O0"}, "asm_minmul_ms.asm"},
      {"minmul.ir", {"-ms", "-O3"}, "asm_minmul_ms_o3.asm"},
      // Long and float arithmetic in minimum mode: the run-time routines are
      // reached at 16-bit addresses (their extern lines name the medium
      // model) and the floating ones take the low words WA, BC and DE.
      {"minlong.ir", {"-ms", "-O0"}, "asm_minlong_ms.asm"},
      // Addresses folded into operands: an array's address plus the
      // index's constant, a frame array's, a member's offset, a long
      // pointer's post-increment, a near static's address.
      {"packrun.ir", {"-O0"}, "asm_packrun.asm"},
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
    for (const std::string& line : Lines(a.out + a.err))
      EXPECT_FALSE(Contains(line, "qrtrans-")) << c.golden << ": " << line;
    EXPECT_TRUE(exists("unit.rel")) << c.golden;
  }
}

// The value of a bit-field assignment is the field read back after the store:
// the insertion masks and shifts its source register in place, so the value
// stored next must not come from that register.
TEST_F(QrgenAssembled, ABitFieldAssignmentsValueIsTheFieldReadBack) {
  for (const char* level : {"-O0", "-O2"}) {
    write("unit.ir", GenData("bitfield_value.ir"));
    Result r = run({level, "unit.ir", "unit.asm"});
    ASSERT_EQ(r.status, 0) << level << "\n" << r.err;
    int functions = 0;
    bool inserted = false, readBack = false;
    for (std::string line : Lines(read("unit.asm"))) {
      line = line.substr(0, line.find(';'));
      if (Contains(line, "\tor\t(")) inserted = true, readBack = false;
      if (inserted && Contains(line, "\tld\tWA,(X")) readBack = true;
      if (Contains(line, "\tld\t(_g),")) {
        EXPECT_TRUE(inserted && readBack) << level << ": the stored value is not the field read back";
        ++functions;
        inserted = false;
      }
    }
    EXPECT_EQ(functions, 2) << level;
    Result a = assemble({"-zc", "unit.asm"});
    EXPECT_EQ(a.status, 0) << level << "\n" << a.out << a.err;
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// s = (long)a * b with s a variable: the product becomes a call of the
// run-time routine, and the routine's first operand is still the widened a
// (loaded into XWA right before the call), at every level.
TEST_F(QrgenAssembled, ALongProductKeptInAVariableCallsTheRoutineWithBothOperands) {
  for (const char* level : {"-O0", "-O1", "-O2", "-O3"}) {
    write("unit.ir", GenData("longmul.ir"));
    Result r = run({level, "unit.ir", "unit.asm"});
    ASSERT_EQ(r.status, 0) << level << "\n" << r.err;
    EXPECT_EQ(r.err, "") << level;
    L lines = Lines(read("unit.asm"));
    auto call = std::find(lines.begin(), lines.end(), "\tcal\tCVH_mulls");
    ASSERT_NE(call, lines.end()) << level << "\n" << read("unit.asm");
    ASSERT_NE(call, lines.begin());
    EXPECT_EQ(*(call - 1), "\texts\tXWA") << level << "\n" << read("unit.asm");
    Result a = assemble({"-zc", "unit.asm"});
    EXPECT_EQ(a.status, 0) << level << "\n" << a.out << a.err;
  }
}

}  // namespace qrgen_test
