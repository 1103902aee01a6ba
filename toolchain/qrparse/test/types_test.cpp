// Struct and union layout under each packing, and their type lines.
#include <cstdlib>
#include <fstream>

#include "fixture.h"
#include "structlayout.h"

namespace qrparse_test {
namespace {

std::string Golden(const std::string& name) { return TestData(name); }

class QrparseTypes : public QrparseTest {
 protected:
  // The table lines (those that begin with a tab) of a compile.
  std::vector<std::string> typeLines(const std::string& source, const std::vector<std::string>& options = {}) {
    return TableLines(compile(source, options));
  }
};

TEST_F(QrparseTypes, StructGoldenFilesPerPacking) {
  const std::string source = Golden("frame/struct.c");
  ASSERT_FALSE(source.empty());
  for (const char* p : {"1", "2", "4"}) {
    write("src/struct.c", source);
    std::string text = run({std::string("-Xp") + p, "src\\struct.c"}).out;
    std::string name = std::string("struct_pack") + p + ".ir";
    if (std::getenv("QRPARSE_UPDATE_GOLDEN")) {
      std::ofstream(std::string(QRPARSE_TESTDATA) + "/" + name, std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(text, Golden(name)) << name;
    EXPECT_EQ(last_.err, "");
  }
}

TEST_F(QrparseTypes, StructOffsetsAndSizes) {
  using Lines_ = std::vector<std::string>;
  const struct {
    const char* pack;
    Lines_ lines;
  } cases[] = {
      {"1", {"\t64,s,\"S\",5,2", "\t,\"c\",2,0", "\t,\"l\",8,1", "\t65,p,64,1"}},
      {"2", {"\t64,s,\"S\",6,2", "\t,\"c\",2,0", "\t,\"l\",8,2", "\t65,p,64,1"}},
      {"4", {"\t64,s,\"S\",8,2", "\t,\"c\",2,0", "\t,\"l\",8,4", "\t65,p,64,1"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(typeLines("struct S { char c; long l; };\n", {std::string("-Xp") + c.pack}), c.lines) << c.pack;
}

TEST_F(QrparseTypes, UnionsAndUntaggedStructs) {
  // A union is as large as its largest member, not rounded to the packing.
  EXPECT_EQ(typeLines("union U { char c; long l; short s; } u;\n"),
            (std::vector<std::string>{"\t64,u,\"U\",4,3", "\t,\"c\",2,0", "\t,\"l\",8,0", "\t,\"s\",4,0", "\t65,p,64,1",
                                      "\t@_u,\"u\",64,4,0,3,2"}));
  EXPECT_EQ(typeLines("union V { char c; };\n", {"-Xp4"}),
            (std::vector<std::string>{"\t64,u,\"V\",1,1", "\t,\"c\",2,0", "\t65,p,64,1"}));
  // No tag; two members in one declaration; a struct's size is rounded up.
  EXPECT_EQ(typeLines("struct { long a; char b, c; } x;\n"),
            (std::vector<std::string>{"\t64,s,\"\",6,3", "\t,\"a\",8,0", "\t,\"b\",2,4", "\t,\"c\",2,5", "\t65,p,64,1",
                                      "\t@_x,\"x\",64,4,0,3,2"}));
}

TEST(QrparseLayout, AggregateMembersRoundToThePacking) {
  std::vector<qrparse::MemberSlot> m = {{"c", 2, 1, false, 0}, {"t", 64, 3, true, 0}, {"z", 65, 0, true, 0}};
  EXPECT_EQ(qrparse::LayOut(false, m, 4), 8u);
  EXPECT_EQ(m[1].offset, 4u);  // min(4, 4 rounded from 3)
  EXPECT_EQ(m[2].offset, 8u);  // size 0: the offset rounded to the packing
  EXPECT_EQ(qrparse::LayOut(false, m, 1), 4u);
  EXPECT_EQ(m[1].offset, 1u);
  EXPECT_EQ(m[2].offset, 4u);
}

}  // namespace
}  // namespace qrparse_test
