// The run after the module reading pass: the -picVorn check, the
// unresolved report, common blocks, and the status a counted error gives.
#include <gtest/gtest.h>

#include "passtest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

class LinkPasses : public PassTest {};

TEST_F(LinkPasses, UnresolvedNamesAreWarnedInNameOrder) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 4}}, {}, {"zeta", "alpha"}));
  LinkResult r = LinkerTest::link({"-$", "a.rel"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "qrbind-Warning-511: Unresolved external symbol \"alpha\"\n"
            "qrbind-Warning-511: Unresolved external symbol \"zeta\"\n");

  LinkResult relocatable = LinkerTest::link({"-$", "-r", "-o", "out.rel", "a.rel"});
  EXPECT_EQ(relocatable.status, 0) << relocatable.err;
  EXPECT_EQ(relocatable.err, "");
}

TEST_F(LinkPasses, UndefinedCommonBecomesAPlacedDataSection) {
  RelBuilder b("DVorn", "a");
  b.adExtension().environment().part(2).st(1, "CP", ".text").ass(1, 4);
  b.part(3).nx(1, "buffer").wx(1, 16);
  write("work/a.rel", b.me().finish());
  Outcome o = link({"a.rel"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  const InputSection* common = o.run().modules.first->sections->next;
  ASSERT_NE(common, nullptr);
  EXPECT_STREQ(common->name, "");
  EXPECT_EQ(common->size, 16u);
  EXPECT_EQ(common->typeFlags & (kTypeD | kTypeC), kTypeD | kTypeC);
  ASSERT_NE(common->outputSection, nullptr);
  EXPECT_TRUE(common->outputSection->placeFlags & kPlaceOrgAssigned);
  EXPECT_EQ(common->address, 4u) << "after .text";
  const PublicSymbol* buffer = o.run().symbols.findDefinition("buffer");
  EXPECT_EQ(buffer->value, 4u);
  EXPECT_EQ(buffer->valuePending, 0);
}

TEST_F(LinkPasses, PicSizeCheck) {
  struct Case {
    std::vector<SectionSpec> sections;
    bool error;
  } cases[] = {
      {{{"near_pid_area", "CD", 0x5000}, {"near_pid_data", "CD", 0x4000}}, true},
      {{{"near_pid_area", "CD", 0x4000}, {"near_pid_data", "CD", 0x4000}}, false},
      {{{"near_pic", "CP", 0x8001}}, true},
      {{{"near_pid", "CP", 0x4000}, {"near_pic", "CP", 0x4001}, {"other", "CD", 0x9000}}, true},
      {{{"near_pid_data", "CD", 0x8000}, {"far", "CD", 0x9000}}, false},
  };
  for (const Case& c : cases) {
    write("work/a.rel", sectionModule("a", c.sections));
    LinkResult r = LinkerTest::link({"-$", "-picVorn", "a.rel"});
    const std::string msg = "qrbind-Error-350: Section <near_pic/near_pid> too big, maximum 32k bytes.\n";
    EXPECT_EQ(r.err, c.error ? msg : "") << c.sections.front().name;
    EXPECT_EQ(r.status, c.error ? -1 : 0) << c.sections.front().name;
  }
}

}  // namespace
}  // namespace qrbind_test
