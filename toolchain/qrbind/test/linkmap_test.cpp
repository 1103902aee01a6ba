// The link map: head, paging, echoes, the link map proper, the name lists,
// the symbol table and the verdict.
#include "qrbind/linkmap.h"

#include <gtest/gtest.h>

#include "outputtest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class LinkMap : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    DataModuleSpec spec;
    spec.name = "prog";
    spec.sections = {{".text", "CP", std::string(0x300, '\0')}};
    spec.publics = {{"abcdefghijkl", 0}, {"abcdefghijklm", 0x10}};
    spec.externals = {"nowhere"};
    write("work/a.rel", dataModule(spec));
    write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 : { a.rel(.text) }\n}\n");
  }
  std::string map(const std::vector<std::string>& options, int status = 0) {
    std::vector<std::string> args = options;
    args.push_back("a.rel");
    args.push_back("s.lcf");
    LinkResult r = link(args);
    EXPECT_EQ(r.status, status) << r.err;
    return read("work/a.map");
  }
  static std::string lineWith(const std::string& map, const std::string& text) {
    const std::size_t at = map.find(text);
    if (at == std::string::npos) return "";
    const std::size_t begin = map.rfind("\r\n", at);
    const std::size_t end = map.find("\r\n", at);
    return map.substr(begin == std::string::npos ? 0 : begin + 2, end - (begin == std::string::npos ? 0 : begin + 2));
  }
};

TEST_F(LinkMap, HeadAndVerdict) {
  const std::string m = map({"-l"});
  EXPECT_EQ(m.find("\x0C\r\nTue Jul 29 06:07:25 2003\r\n\r\nVantori Unified Linker (32) V2.0l     [Page     1]     "
                   "a.map\r\nRuntime option : "),
            0u)
      << m.substr(0, 120);
  const std::string runtime = lineWith(m, "Runtime option : ");
  EXPECT_NE(runtime.find("qrbind_test"), std::string::npos) << "the running program's path: " << runtime;
  EXPECT_EQ(runtime.substr(runtime.size() - 16), " -l a.rel s.lcf ");
  // The command file echo, the unresolved list (with its warning), and the
  // verdict.
  EXPECT_NE(m.find("\r\n  Command file : s.lcf\r\n    SECTIONS {\r\n      .text ORG = 0x1000 : { a.rel(.text) }\r\n"),
            std::string::npos);
  EXPECT_NE(m.find("\r\n  qrbind-Warning-511"), std::string::npos);
  EXPECT_NE(m.find("\r\n  Unresolved external symbols\r\n    nowhere      : a.rel   \r\n"), std::string::npos);
  EXPECT_TRUE(endsWith(m, "\r\nLinker end,With warning\r\n")) << m.substr(m.size() - 30);
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i] == '\n') {
      ASSERT_EQ(m[i - 1], '\r') << "every line ends CR LF, offset " << i;
    }
  EXPECT_EQ(m.find("Link map"), std::string::npos) << "-l alone";
  EXPECT_EQ(m.find("Symbol table"), std::string::npos);
}

TEST_F(LinkMap, NoFormFeedWithDollarAndVerdicts) {
  write("work/a.rel", dataModule({"prog", "DVorn", {{".text", "CP", std::string(4, '\0')}}, {}, {}, true, {}}));
  std::string m = map({"-$", "-l"});
  EXPECT_EQ(m.find("\r\nTue Jul 29 06:07:25 2003\r\n"), 0u);
  EXPECT_TRUE(endsWith(m, "\r\nLinker end,No error\r\n")) << m.substr(m.size() - 30);
  m = map({"-l", "-zr", "-picVorn", "-T"}, 0);
  EXPECT_NE(m.find("[Page     1]     \r\n"), std::string::npos) << "-T leaves the name out";
}

TEST_F(LinkMap, ErrorRunKeepsItsMap) {
  write("work/a.rel", dataModule({"a",
                                  "DVorn",
                                  {{"near_pid_area", "CD", std::string(0x6000, '\0')},
                                   {"near_pid_data", "CD", std::string(0x3000, '\0')}},
                                  {},
                                  {},
                                  true,
                                  {}}));
  std::vector<std::string> args = {"-l", "-picVorn", "a.rel"};
  LinkResult r = link(args);
  EXPECT_EQ(r.status, -1);
  const std::string m = read("work/a.map");
  EXPECT_TRUE(endsWith(m, "\r\nLinker end,With error\r\n")) << m.substr(m.size() - 30);
  EXPECT_FALSE(exists("work/a.abs"));
}

TEST_F(LinkMap, SectionsGapsAndSymbols) {
  const std::string m = map({"-lmg"});
  const std::string gap =
      "    ----------" + std::string(22, ' ') + "       0" + "   " + "    1000" + std::string(24, ' ') + "*** Gap ***";
  EXPECT_EQ(lineWith(m, "       0       1000"), gap);
  EXPECT_EQ(lineWith(m, ".text   (a.rel)"), "    ---------- .text      CODE      " + std::string("    1000") + "   " +
                                                "     300" + " " + ".text   (a.rel)        NORMAL");
  EXPECT_EQ(lineWith(m, "    1300"), "    ----------" + std::string(22, ' ') + "    1300" + "   " + "FFFFED00" +
                                         std::string(24, ' ') + "*** Gap ***");
  EXPECT_NE(m.find("\r\n  Symbol table for a.abs\r\n      Symbol       Address  In-sec   Cross-reference\r\n"),
            std::string::npos);
  EXPECT_NE(m.find("    Input module : prog\r\n      abcdefghijkl     1000 .text    \r\n"), std::string::npos);
  EXPECT_NE(m.find("      abcdefghijklm\r\n" + std::string(19, ' ') + "    1010 .text    \r\n"), std::string::npos)
      << m;
}

TEST_F(LinkMap, MultiplyDefinedAndPadding) {
  DataModuleSpec b;
  b.name = "second";
  b.sections = {{".text", "CP", std::string(4, '\0')}};
  b.publics = {{"abcdefghijkl", 2}};
  write("work/b.rel", dataModule(b));
  write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 LENGTH = 0x320 : { a.rel(.text) b.rel(.text) } = 0xFFFF\n}\n");
  LinkResult r = link({"-Mm", "-lmg", "a.rel", "b.rel", "s.lcf"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.map");
  EXPECT_NE(m.find("\r\n  Multiply defined symbols\r\n    abcdefghijkl : b.rel    \r\n"), std::string::npos) << m;
  // The second module's line shows the first definition's value.
  EXPECT_NE(m.find("    Input module : second\r\n      abcdefghijkl     1000 .text    \r\n"), std::string::npos);
  EXPECT_EQ(lineWith(m, "Padding"),
            "    ---------- .text      CODE          1304         1C" + std::string(24, ' ') + "*** Padding ***");
}

TEST_F(LinkMap, BlockAndModuleScopeLocals) {
  DataModuleSpec spec;
  spec.name = "prog";
  spec.sections = {{".text", "CP", std::string(0x40, '\0')}};
  spec.debug = [](RelBuilder& b) {
    auto attribute = [&](std::uint32_t index, std::uint32_t n) {
      b.byte(0xF1).byte(0xCE).number(index).number(0).number(n);
    };
    b.bb(3).name("prog.c");
    b.nn(0x20, "fstatic");
    attribute(0x20, 3);
    b.asnSection(0x20, 1, 8);
    b.nn(0x21, "hidden");
    attribute(0x21, 4);
    b.asnSection(0x21, 1, 9);
    b.bb(4).name("func").number(0).number(0).byte(0xD2).number(1).number(0x10).byte(0xA5);
    b.nn(0x22, "lvar");
    attribute(0x22, 3);
    b.asnSection(0x22, 1, 0x10);
    b.be().byte(0xD2).number(1).number(0x20).byte(0xA5);
    b.be();
    b.bb(10).name("prog.c").name("").number(5).name("1.0");
    for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
    b.nn(0x23, "entry");
    attribute(0x23, 8);
    b.asnSection(0x23, 1, 0x10);
    b.be();
  };
  write("work/a.rel", dataModule(spec));
  const std::string m = map({"-llb"});
  EXPECT_NE(m.find("    Input module : prog\r\n"
                   "      fstatic          1008 .text    \r\n"
                   "      entry(func:lvar)\r\n" +
                   std::string(19, ' ') + "    1010 .text    \r\n"),
            std::string::npos)
      << m;
  EXPECT_EQ(m.find("hidden"), std::string::npos) << "only names of attribute 3";
}

TEST_F(LinkMap, InputFilesAndPaging) {
  std::string m = map({"-li", "-lp33"});
  EXPECT_NE(m.find("\r\n  Input files (modules)\r\n    a.rel (prog)\r\n"), std::string::npos);
  // A long command file makes the headings that follow start new pages.
  std::string lcf = "SECTIONS {\n  .text ORG = 0x1000 : { a.rel(.text) }\n}\n";
  for (int i = 0; i < 40; ++i) lcf += "/* line */\n";
  write("work/s.lcf", lcf);
  m = map({"-li", "-lp33"});
  EXPECT_NE(m.find("\x0C\r\nVantori Unified Linker (32) V2.0l     [Page     2]     a.map\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qrbind_test
