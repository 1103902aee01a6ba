// The librarian as a program in a sandbox: libraries it writes, its
// commands and its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "libformat.h"
#include "qrarch/qrarch.h"
#include "testkit/program.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"

namespace qrarch_test {
namespace {

std::string testdata(const std::string& name) {
  std::ifstream in(std::string(QRARCH_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The epoch second of 2026-01-02 03:04:05 UTC, the date of the linker's fixture.
constexpr const char* kFixedDate = "SOURCE_DATE_EPOCH=1767323045";

class Librarian : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(sandbox().native("work"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));
    sandbox().setEnv("SOURCE_DATE_EPOCH", "1767323045");
    sandbox().writeFile("work/a.rel", testdata("a.rel"));
    sandbox().writeFile("work/b.rel", testdata("b.rel"));
  }
  zt::ProgramRun run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"qrarch"};
    argv.insert(argv.end(), args.begin(), args.end());
    return zt::RunInProcess([](int argc, const char* const* av, const char* const*, std::FILE*, std::FILE* out,
                               std::FILE* err) { return qrarch::RunLibrarian(argc, av, out, err); },
                            argv, {kFixedDate});
  }
  std::string file(const std::string& name) { return sandbox().readFile("work/" + name); }
  std::vector<std::string> memberNames(const std::string& lib) {
    std::vector<std::string> names;
    for (const qrarch::Member& m : qrarch::readLibrary(file(lib), lib).members) names.push_back(m.name);
    return names;
  }
};

TEST_F(Librarian, NewLibraryLayout) {
  zt::ProgramRun r = run({"-r", "new.lib", "a.rel"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Vantori Unified Librarian (32) V1.2m\nqrarch: creating new.lib \n");
  std::string lib = file("new.lib");
  const std::string head("\xE0\x07LIBRARY\x07new.lib\xEC\x00\x00\xE2\xD7\x00\x00", 24);
  EXPECT_EQ(lib.substr(0, 24), head);
  EXPECT_EQ(lib.substr(24, 8), std::string("\xE2\xD7\x01\x84\x00\x00\x00\x3E", 8));  // ASW1 = 62
  EXPECT_EQ(lib.substr(32, 8), std::string("\xE2\xD7\x02\x84\x00\x00\x00\x83", 8));  // ASW2 = 131
  EXPECT_EQ(lib.substr(131 - 11, 11), std::string("\xF1\xCE\x21\x00\x36\x82\x01\x9E\x01\x02\xCD", 11));
  std::string a = testdata("a.rel");
  ASSERT_GE(lib.size(), a.size());
  EXPECT_EQ(lib.substr(lib.size() - a.size()), a);
  EXPECT_EQ(lib[lib.size() - a.size() - 1], '\xE1');
  EXPECT_EQ(run({"-rc", "other.lib", "a.rel"}).out, "Vantori Unified Librarian (32) V1.2m\n");
}

TEST_F(Librarian, ReproducesTheLinkersFixture) {
  zt::ProgramRun r = run({"-r", "two.lib", "a.rel", "b.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file("two.lib"), testdata("two.lib"));
}

TEST_F(Librarian, DeleteAndReplace) {
  ASSERT_EQ(run({"-r", "two.lib", "a.rel", "b.rel"}).status, 0);
  const std::string before = file("two.lib");
  zt::ProgramRun missing = run({"-$", "-d", "two.lib", "x"});
  EXPECT_EQ(missing.status, 255);
  EXPECT_EQ(missing.err, "qrarch-Error-241: \"x\" not found.\n");
  EXPECT_EQ(file("two.lib"), before);

  zt::ProgramRun all = run({"-$", "-d", "two.lib", "A", "b"});
  EXPECT_EQ(all.err, "qrarch-Error-248: Cannot make library file without module.\n");
  EXPECT_EQ(all.status, 255);
  EXPECT_EQ(file("two.lib"), before);

  zt::ProgramRun replaced = run({"-$", "-rv", "two.lib", "a.rel"});
  EXPECT_EQ(replaced.out, "r - a \n");
  EXPECT_EQ(memberNames("two.lib"), (std::vector<std::string>{"b", "a"}));

  zt::ProgramRun deleted = run({"-$", "-dv", "two.lib", "B"});
  EXPECT_EQ(deleted.status, 0);
  EXPECT_EQ(deleted.out, "d - b \n");
  EXPECT_EQ(memberNames("two.lib"), (std::vector<std::string>{"a"}));
}

// -u weighs an object module against the library's date, and a library
// argument as a whole against it: its members' own dates do not count.
TEST_F(Librarian, UpdateSkipsOnlyWhatIsOlderThanTheLibrary) {
  // The epoch seconds of 2027-01-02 and 2028-01-02, 03:04:05 UTC.
  auto at = [&](const char* epoch, const std::vector<std::string>& args) {
    sandbox().setEnv("SOURCE_DATE_EPOCH", epoch);
    return run(args);
  };
  const char* const year2027 = "1798859045";
  const char* const year2028 = "1830395045";
  ASSERT_EQ(at(year2027, {"-$", "-r", "t.lib", "b.rel"}).status, 0);
  const std::string before = file("t.lib");
  zt::ProgramRun older = at(year2028, {"-$", "-ruv", "t.lib", "a.rel"});
  EXPECT_EQ(older.status, 0) << older.err;
  EXPECT_EQ(older.out + older.err, "");
  EXPECT_EQ(file("t.lib"), before);

  ASSERT_EQ(at(year2028, {"-$", "-r", "l.lib", "a.rel"}).status, 0);
  zt::ProgramRun merged = at(year2028, {"-$", "-ruv", "t.lib", "l.lib"});
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, "r - a \n");
  EXPECT_EQ(memberNames("t.lib"), (std::vector<std::string>{"b", "a"}));

  // A library argument older than the target is skipped whole.
  ASSERT_EQ(at("1767323045", {"-$", "-r", "old.lib", "b.rel"}).status, 0);
  const std::string after = file("t.lib");
  EXPECT_EQ(at(year2028, {"-$", "-ruv", "t.lib", "old.lib"}).out, "");
  EXPECT_EQ(file("t.lib"), after);
}

TEST_F(Librarian, ArgumentsThatAreNotModules) {
  sandbox().writeFile("work/prog.abs", testdata("golden/dvorn_summary/prog.abs"));
  zt::ProgramRun r = run({"-$", "-r", "new.lib", "prog.abs", "a.rel", "nosuch.rel", "b.rel"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err,
            "qrarch-Error-250: \"prog.abs\" is not an object file.\nqrarch-Error-241: \"nosuch.rel\" not found.\n");
  EXPECT_EQ(memberNames("new.lib"), (std::vector<std::string>{"a", "b"}));

  zt::ProgramRun uw = run({"-$", "-ruw", "new.lib", "a.rel"});
  EXPECT_NE(uw.err.find("qrarch-Error-516: Ignored option 'w'."), std::string::npos);
  // u is kept: a.rel is older than the library, so it is skipped.
  EXPECT_EQ(memberNames("new.lib"), (std::vector<std::string>{"a", "b"}));

  // Merging a library adds its members.
  ASSERT_EQ(run({"-$", "-r", "merged.lib", "new.lib"}).status, 0);
  EXPECT_EQ(memberNames("merged.lib"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Librarian, UsageAndOptionErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{}, 0, "usage: qrarch [ options ] files.\n", ""},
      {{"-DVorn"}, 0, "usage: qrarch [ options ] files.\n", ""},
      {{"-$", "-t"}, 255, "", "qrarch-Fatal-115: usage: qrarch -[drtl][vuc] files...\n"},
      {{"-$", "-tx", "a.lib"}, 255, "", "qrarch-Fatal-110: Unrecognized option : '-tx'.\n"},
      {{"-$", "-t", "a.lib", "-d"}, 255, "", "qrarch-Fatal-117: Only one of [drtl] allowed.\n"},
      {{"-$", "a.lib"}, 255, "", "qrarch-Fatal-115: usage: qrarch -[drtl][vuc] files...\n"},
      {{"-$", "-V"}, 0, "", ""},
      {{"-QUOR1"}, 0, "usage: qrarch [ options ] files.\n", ""},
      {{"-$", "-DVORN", "-Quor2", "-V"}, 0, "", ""},
      {{"-$", "-DFoo", "-V"}, 255, "", "qrarch-Fatal-110: Unrecognized option : '-DFoo'.\n"},
      {{"-$", "-t", "nosuch.lib"}, 255, "", "qrarch-Fatal-20 : Can't open : 'nosuch.lib'.\n"},
      {{"-$", "-t", "a.rel"}, 255, "", "qrarch-Fatal-126: \"a.rel\" not in library format.\n"},
  };
  for (const Case& c : cases) {
    zt::ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args.back());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(Librarian, CommandFileLinesEndAtLoneLineFeeds) {
  sandbox().writeFile("work/cmd.txt", "-r new.lib\na.rel\r\nb.rel\n");
  zt::ProgramRun r = run({"-$", "-f", "cmd.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(memberNames("new.lib"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Librarian, BrokenMemberStopsTheRun) {
  ASSERT_EQ(run({"-r", "two.lib", "a.rel", "b.rel"}).status, 0);
  std::string lib = file("two.lib");
  // Member a's end record becomes something else.
  std::size_t aStart = 0xD6;
  lib[aStart + 157] = '\xE5';
  sandbox().writeFile("work/two.lib", lib);
  for (const char* cmd : {"-t", "-d"}) {
    zt::ProgramRun r = run({"-$", cmd, "two.lib", "b"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "qrarch-Fatal-126: \"two.lib\" not in library format.\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(file("two.lib"), lib);
}

// An index entry may carry the member's module name, its length written as
// a number: a long name has the length in two bytes.
TEST_F(Librarian, IndexEntryWithAGivenModuleName) {
  ASSERT_EQ(run({"-r", "one.lib", "a.rel"}).status, 0);
  std::string lib = file("one.lib");
  auto longAt = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(lib[at + i]);
    return v;
  };
  const std::size_t entry = longAt(36);  // ASW2: the first index entry
  ASSERT_EQ(lib.substr(entry, 2), std::string("\xF8\x14", 2));
  const std::string name(130, 'm');
  const std::string given = std::string("\x81\x82", 2) + name;
  const std::uint32_t member = longAt(entry + 9) + static_cast<std::uint32_t>(given.size());
  for (int i = 0; i < 4; ++i) lib[entry + 9 + i] = static_cast<char>(member >> (8 * (3 - i)));
  lib.insert(entry + 18, given);
  sandbox().writeFile("work/one.lib", lib);
  zt::ProgramRun r = run({"-$", "-t", "one.lib"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, name + "\n\n");
}

TEST_F(Librarian, Listings) {
  ASSERT_EQ(run({"-r", "two.lib", "a.rel", "b.rel"}).status, 0);
  EXPECT_EQ(run({"-$", "-t", "two.lib"}).out, "a                               \nb                               \n\n");
  zt::ProgramRun other = run({"-$", "-t", "two.lib", "A"});
  EXPECT_EQ(other.err, "qrarch-Error-241: \"A\" not found.\n");
  EXPECT_EQ(other.out, "");
  std::string l = run({"-$", "-l", "two.lib"}).out;
  EXPECT_NE(l.find("b                                     beta"), std::string::npos) << l;
  EXPECT_NE(l.find("b                                     No Symbol"), std::string::npos) << l;
}

// A public whose value holds a byte that is also a record code is listed
// and indexed like any other: the listing and the linker's library search
// read the same names.
TEST_F(Librarian, PublicsAfterOffsetsThatLookLikeRecords) {
  std::ifstream in(std::string(QRARCH_OWN_TESTDATA) + "/late.rel", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  sandbox().writeFile("work/late.rel", bytes.str());
  ASSERT_EQ(run({"-r", "late.lib", "late.rel"}).status, 0);
  std::string l = run({"-$", "-l", "late.lib"}).out;
  for (const char* name : {"early", "late1", "late2"}) EXPECT_NE(l.find(name), std::string::npos) << name << "\n" << l;
}

}  // namespace
}  // namespace qrarch_test
