// Whole units against their assembler source, byte for byte.
#include "fixture.h"

namespace qrgen_test {

class QrgenGolden : public QrgenTest {};

TEST_F(QrgenGolden, Units) {
  const struct {
    const char* fixture;
    std::vector<std::string> options;
    const char* golden;
  } cases[] = {
      {"data.ir", {}, "data.asm"},
      {"data.ir", {"-g"}, "data_g.asm"},
      {"data.ir", {"-zl"}, "data_zl.asm"},
      {"data.ir", {"-zio", "-ms"}, "data_zio_ms.asm"},
      {"data.ir", {"-Xad", "-Xac", "-Xaa", "-XD1", "-ZT", "near", "-ZC", "near"}, "data_sections.asm"},
      {"float.ir", {}, "float.asm"},
      {"float.ir", {"-zio"}, "float_zio.asm"},
  };
  for (const auto& c : cases) {
    write("unit.ir", GenData(c.fixture));
    std::vector<std::string> args = c.options;
    args.push_back("unit.ir");
    args.push_back("unit.asm");
    Result r = run(args);
    EXPECT_EQ(r.status, 0) << c.golden << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.golden;
    ExpectGolden(c.golden, read("unit.asm"));
  }
}

}  // namespace qrgen_test
