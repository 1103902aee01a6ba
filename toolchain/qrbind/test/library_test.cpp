// Libraries: the committed two-member library, the header checks, the
// on-demand reading of members and the search order.
#include "qrbind/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "libbuilder.h"
#include "passtest.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"
#include "toolchain/ieee695.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

// A member with a code section .text of four bytes, a public at its start
// for each defined name and an external for each referred one.
std::string memberModule(const std::string& name, const std::vector<std::string>& defines,
                         const std::vector<std::string>& refers) {
  return sectionModule(name, {{".text", "CP", 4}}, defines, refers);
}

std::string readTestData(const std::string& file) {
  std::ifstream in(std::string(QRBIND_TESTDATA) + "/" + file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LibraryLayout, CommittedLibraryIsTheBuildersBytes) {
  const std::string a = memberModule("a", {"alpha"}, {"beta"});
  const std::string b = memberModule("b", {"beta", "gamma"}, {});
  const std::string lib = buildLibrary("two.lib", "qrarch -r two.lib a.rel b.rel", {a, b});
  if (std::getenv("QRBIND_WRITE_TESTDATA")) {
    for (auto [file, bytes] : {std::pair{"a.rel", a}, {"b.rel", b}, {"two.lib", lib}})
      std::ofstream(std::string(QRBIND_TESTDATA) + "/" + file, std::ios::binary) << bytes;
  }
  EXPECT_EQ(readTestData("a.rel"), a);
  EXPECT_EQ(readTestData("b.rel"), b);
  EXPECT_EQ(readTestData("two.lib"), lib);

  // The sizes the layout fixes: MB 10 + 7, AD 3, ASW0 4, three 8-byte
  // pointers, the format block, the history block of 45 + 31.
  const std::size_t history = 17 + 3 + 4 + 8 * 3 + 22;
  EXPECT_EQ(static_cast<unsigned char>(lib[history]), 0xF0);
  const std::size_t firstEntry = history + 45 + 30;
  EXPECT_EQ(lib.substr(firstEntry, 2), "\xF8\x14");
  EXPECT_EQ(lib.substr(lib.size() - b.size()), b);
  EXPECT_EQ(memberNameRecords(a), std::string("\xE8\x20\x05"
                                              "alpha\xE9\x01\x04"
                                              "beta"));
}

TEST(LibraryLayout, NameHash) {
  EXPECT_EQ(libraryNameHash(""), 0u);
  EXPECT_EQ(libraryNameHash("abc"), 2043u % 1024u);
  // 16 bits: the ninth character pushes the first one out.
  EXPECT_EQ(libraryNameHash("aaaaaaaaa"), libraryNameHash("baaaaaaaa"));
  EXPECT_EQ(libraryNameHash("\xE9"), (0x10000u - 23u) % 1024u);
}

class LibrarySearch : public PassTest {
 protected:
  Outcome resolve(const std::vector<std::string>& args) { return link(args, Until::Resolution); }
  void writeLibrary(const std::string& file, const std::vector<std::string>& members) {
    write("work/" + file, buildLibrary(file, "qrarch -r " + file, members));
  }
};

TEST_F(LibrarySearch, CommittedLibrarySuppliesBothMembers) {
  write("work/two.lib", readTestData("two.lib"));
  write("work/main.rel", memberModule("main", {"main"}, {"alpha"}));
  Outcome o = resolve({"main.rel", "two.lib"});
  ASSERT_FALSE(o.p->ended) << o.p->err();
  EXPECT_EQ(o.passes, 0);
  EXPECT_EQ(o.modules(), (std::vector<std::string>{"main", "a", "b"}));
  EXPECT_EQ(o.p->err(), "");
}

TEST_F(LibrarySearch, ALinkedDefinitionNeverReadsTheMember) {
  writeLibrary("one.lib", {memberModule("a", {"alpha"}, {})});
  write("work/main.rel", memberModule("main", {"alpha"}, {"alpha"}));
  Outcome o = resolve({"main.rel", "one.lib"});
  ASSERT_FALSE(o.p->ended) << o.p->err();
  EXPECT_EQ(o.modules(), std::vector<std::string>{"main"});
  EXPECT_EQ(o.run().inputs.libraries.first()->library, nullptr) << "the library was never opened";
}

TEST_F(LibrarySearch, FirstNamedLibraryWinsAndTheSecondIsNeverRead) {
  writeLibrary("one.lib", {memberModule("a", {"alpha"}, {})});
  // MB and then garbage: fatal if it were read.
  write("work/bad.lib", RelBuilder("LIBRARY", "bad", false).byte(0x42).finish());
  write("work/main.rel", memberModule("main", {"main"}, {"alpha"}));
  Outcome o = resolve({"main.rel", "one.lib", "bad.lib"});
  ASSERT_FALSE(o.p->ended) << o.p->err();
  EXPECT_EQ(o.modules(), (std::vector<std::string>{"main", "a"}));

  // Asked for something only the second could have: now it is read, and it
  // is malformed.
  write("work/main.rel", memberModule("main", {"main"}, {"nowhere"}));
  Outcome bad = resolve({"main.rel", "one.lib", "bad.lib"});
  EXPECT_EQ(bad.p->ended, -1);
  EXPECT_NE(bad.p->err().find("qrbind-Fatal-120: Bad object format in \"bad.lib\""), std::string::npos) << bad.p->err();
}

TEST_F(LibrarySearch, LaterMemberOfTheIndexWins) {
  writeLibrary("one.lib", {memberModule("first", {"alpha"}, {}), memberModule("second", {"alpha"}, {})});
  write("work/main.rel", memberModule("main", {"main"}, {"alpha"}));
  Outcome o = resolve({"main.rel", "one.lib"});
  ASSERT_FALSE(o.p->ended) << o.p->err();
  EXPECT_EQ(o.modules(), (std::vector<std::string>{"main", "second"}));
  EXPECT_EQ(o.passes, 0);
}

TEST_F(LibrarySearch, MembersPullInMembersOfEarlierLibraries) {
  writeLibrary("one.lib", {memberModule("low", {"low"}, {})});
  writeLibrary("two.lib", {memberModule("high", {"high"}, {"low"})});
  write("work/main.rel", memberModule("main", {"main"}, {"high", "missing"}));
  Outcome o = resolve({"main.rel", "one.lib", "two.lib"});
  ASSERT_FALSE(o.p->ended) << o.p->err();
  EXPECT_EQ(o.modules(), (std::vector<std::string>{"main", "high", "low"}));
  EXPECT_GE(o.passes, 1) << "missing stays unresolved";
  const ExternalSymbol* low = o.run().symbols.findReference("low");
  ASSERT_NE(low, nullptr);
  ASSERT_NE(low->definition, nullptr);
  EXPECT_STREQ(low->definition->module->name, "low");
}

TEST_F(LibrarySearch, HeaderFaultsAreFatal) {
  const std::string member = memberModule("a", {"alpha"}, {});
  std::string good = buildLibrary("x.lib", "qrarch x.lib", {member});

  std::string lower = good;
  lower.replace(2, 7, "library");
  std::string ad8 = good;
  ad8[good.find(std::string("\xEC\x00\x00", 3)) + 1] = 8;  // AD's bits per unit
  // The byte after the first entry's size.
  std::string entryByte = good;
  const std::size_t entry = good.find("\xF8\x14");
  entryByte[entry + 7] = 1;
  std::string truncated = good.substr(0, entry + 3);

  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {lower, "qrbind-Fatal-121: Illegal processor name in \"x.lib\""},
      {ad8, "qrbind-Fatal-130: Boundary \"8\" not available in configured memory"},
      {entryByte, "qrbind-Fatal-120: Bad object format in \"x.lib\""},
      {truncated, "qrbind-Fatal-120: Bad object format in \"x.lib\""},
      // Members cut short, though the index is whole.
      {good.substr(0, good.size() - 1), "qrbind-Fatal-120: Bad object format in \"x.lib\""},
      {good.substr(0, good.size() - 100), "qrbind-Fatal-120: Bad object format in \"x.lib\""},
  };
  write("work/main.rel", memberModule("main", {"main"}, {"alpha"}));
  for (const Case& c : cases) {
    write("work/x.lib", c.bytes);
    Outcome o = resolve({"main.rel", "x.lib"});
    EXPECT_EQ(o.p->ended, -1) << c.message;
    EXPECT_NE(o.p->err().find(c.message), std::string::npos) << o.p->err();
  }
}

TEST_F(LibrarySearch, ALibraryWithoutMembersSuppliesNothing) {
  write("work/none.lib", RelBuilder("LIBRARY", "none", false).byte(0xEC).number(0).number(0).byte(0xF8).finish());
  write("work/main.rel", memberModule("main", {"main"}, {"alpha"}));
  Outcome o = resolve({"main.rel", "none.lib"});
  ASSERT_FALSE(o.p->ended) << o.p->err();
  EXPECT_EQ(o.passes, 1);
  ASSERT_NE(o.run().inputs.libraries.first()->library, nullptr);
  EXPECT_EQ(o.run().inputs.libraries.first()->library->memberCount, 0u);
}

}  // namespace
}  // namespace qrbind_test
