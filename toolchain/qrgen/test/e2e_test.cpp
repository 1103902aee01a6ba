// Whole functions at -O0: the front end's fixtures (read in place) and the
// hand-written units of testdata/ go through the code generator to golden
// assembler source.
#include "fixture.h"

namespace qrgen_test {

class QrgenEndToEnd : public QrgenTest {};

TEST_F(QrgenEndToEnd, FunctionBodiesAtO0) {
  const struct {
    const char* fixture;
    bool ours;  // in qrgen's testdata, else in qrparse's
    const char* golden;
  } cases[] = {
      {"body/fold.ir", false, "e2e_fold.asm"},
      {"body/function.ir", false, "e2e_function.asm"},
      {"body/order.ir", false, "e2e_order.asm"},
      {"body/pointers.ir", false, "e2e_pointers.asm"},
      {"body/struct_return.ir", false, "e2e_struct_return.asm"},
      {"call/adecl.ir", false, "e2e_adecl.asm"},
      {"call/cdecl.ir", false, "e2e_cdecl.asm"},
      {"data/automatic.ir", false, "e2e_automatic.asm"},
      {"decl/local_types.ir", false, "e2e_local_types.asm"},
      {"inline/caller.ir", false, "e2e_caller.asm"},
      {"inline/pragma_inline.ir", false, "e2e_pragma_inline.asm"},
      {"stmt/goto.ir", false, "e2e_goto.asm"},
      {"stmt/if_else.ir", false, "e2e_if_else.asm"},
      {"stmt/loops.ir", false, "e2e_loops.asm"},
      {"stmt/switch.ir", false, "e2e_switch.asm"},
      {"arith.ir", true, "e2e_arith.asm"},
  };
  for (const auto& c : cases) {
    write("unit.ir", c.ours ? GenData(c.fixture) : ParseData(c.fixture));
    Result r = run({"-O0", "unit.ir", "unit.asm"});
    EXPECT_EQ(r.status, 0) << c.fixture << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.fixture;
    ExpectGolden(c.golden, read("unit.asm"));
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// The same bodies through every optimisation level: exit 0, no message,
// and source the assembler takes without a word.
TEST_F(QrgenEndToEnd, FunctionBodiesAtEveryLevelAssembleCleanly) {
  const struct {
    const char* fixture;
    bool ours;
  } cases[] = {
      {"body/fold.ir", false},
      {"body/function.ir", false},
      {"body/order.ir", false},
      {"body/pointers.ir", false},
      {"body/struct_return.ir", false},
      {"call/adecl.ir", false},
      {"call/cdecl.ir", false},
      {"data/automatic.ir", false},
      {"decl/local_types.ir", false},
      {"inline/caller.ir", false},
      {"inline/pragma_inline.ir", false},
      {"stmt/goto.ir", false},
      {"stmt/if_else.ir", false},
      {"stmt/loops.ir", false},
      {"stmt/switch.ir", false},
      {"arith.ir", true},
      {"units.ir", true},
      {"opt.ir", true},
  };
  for (const auto& c : cases)
    for (const char* level : {"-O1", "-O2", "-O3"}) {
      write("unit.ir", c.ours ? GenData(c.fixture) : ParseData(c.fixture));
      Result r = run({level, "unit.ir", "unit.asm"});
      EXPECT_EQ(r.status, 0) << c.fixture << " " << level << "\n" << r.err;
      EXPECT_EQ(r.err, "") << c.fixture << " " << level;
      Result a = assemble({"-zc", "unit.asm"});
      EXPECT_EQ(a.status, 0) << c.fixture << " " << level << "\n" << a.out << a.err;
      EXPECT_FALSE(Contains(a.out + a.err, "qrtrans-")) << c.fixture << " " << level << "\n" << a.out << a.err;
    }
}

}  // namespace qrgen_test
