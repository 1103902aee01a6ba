// The lister as a program: command line, messages, exit status, files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "modbuilder.h"
#include "qrmapout/qrmapout.h"
#include "testkit/program.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"

namespace qrmapout_test {
namespace {

std::string golden(const std::string& rel) {
  std::ifstream in(std::string(QRMAPOUT_GOLDEN) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Program : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    std::filesystem::create_directories(sandbox().native("work"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));
    sandbox().setEnv("SOURCE_DATE_EPOCH", "1059458845");
    sandbox().setEnv("TZ", "UTC");
  }
  zt::ProgramRun run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"qrmapout"};
    argv.insert(argv.end(), args.begin(), args.end());
    return zt::RunInProcess([](int argc, const char* const* av, const char* const*, std::FILE*, std::FILE* out,
                               std::FILE* err) { return qrmapout::RunLister(argc, av, out, err); },
                            argv, {});
  }
  void write(const std::string& name, const std::string& bytes) { sandbox().writeFile("work/" + name, bytes); }
  std::string read(const std::string& name) { return sandbox().readFile("work/" + name); }
  bool exists(const std::string& name) { return sandbox().exists("work/" + name); }
  std::vector<std::string> tempLeft() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox().tempDir())) names.push_back(e.path().filename());
    return names;
  }
  // The golden link of two modules with -GF and its first source.
  void goldenLink() {
    write("a.abf", golden("dvorn_gf/a.abf"));
    std::string src;
    for (int i = 1; i <= 14; ++i) src += "/* " + std::to_string(i) + " */\n";
    write("prog.c", src);
  }
};

TEST_F(Program, CommandLineRefusals) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const char* usage = "usage: qrmapout [ options ] files.\n";
  const char* banner = "Vantori Unified Fixed Address Lister (32) V1.2p\n";
  const Case cases[] = {
      {{}, 0, usage, ""},
      {{"-DVorn"}, 0, usage, ""},
      {{"-dvorn"}, 0, usage, ""},
      {{"-DFoo"}, 255, "", "qrmapout-Fatal-2  : Unrecognized option \"-DFoo\".\n"},
      {{"-V"}, 0, banner, ""},
      {{"-$", "-V"}, 0, banner, ""},
      {{"-$"}, 255, "", "qrmapout-Fatal-6  : No object file found in invocation.\n"},
      {{"-lq", "x.abf"}, 255, "", "qrmapout-Fatal-4  : Illegal sub option in \"-l\".\n"},
      {{"-lp", "-ls", "x.abf"}, 255, "", "qrmapout-Fatal-3  : Missing parameter \"-lp\".\n"},
      {{"-lp12x", "x.abf"}, 255, "", "qrmapout-Fatal-1  : Bad parameter syntax.\n"},
      {{"-e"}, 255, "", "qrmapout-Fatal-1  : Bad parameter syntax.\n"},
      {{"-zx", "x.abf"}, 255, "", "qrmapout-Fatal-3  : Missing parameter \"-z\".\n"},
      {{"-$", "a+b.abf"}, 255, "", "qrmapout-Fatal-7  : Illegal file specification.\n"},
      {{"-$", "..\\..\\..\\x.abf", "..\\..\\..\\..\\y.c"},
       255,
       "",
       "qrmapout-Fatal-7  : Illegal file specification.\n"},
      {{"-$", "nosuch.abf"}, 255, "", "qrmapout-Fatal-20 : Can't open \"NOSUCH.ABF\".\n"},
      {{"-$", "-fnone.cmd"}, 255, "", "qrmapout-Fatal-10 : Can't open command file \"none.cmd\".\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    zt::ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(tempLeft(), std::vector<std::string>());
}

TEST_F(Program, ModulesItCannotList) {
  ModuleBuilder plain;
  plain.section(".text", 0x1000, 4, "abcd");
  plain.sourceBlock("prog.c");
  plain.line(1, 1, 0x1000, true);
  plain.endBlock();
  ModuleBuilder converted = plain;
  converted.tool = 102;
  ModuleBuilder other;
  other.tool = 7;
  write("x.abs", plain.build());
  write("c.abs", converted.build());
  write("o.abf", other.build());
  write("two.lib", golden("../two.lib"));
  struct Case {
    const char* file;
    const char* err;
  };
  const Case cases[] = {
      {"x.abs", "qrmapout-Fatal-17 : \"X.ABS\" is linked without \"-GF\" option.\n"},
      {"c.abs", "qrmapout-Fatal-17 : \"C.ABS\" is linked without \"-GF\" option.\n"},
      {"o.abf", "qrmapout-Fatal-19 : \"O.ABF\" is not linked.\n"},
      {"two.lib", "qrmapout-Fatal-14 : Illegal processor name in \"TWO.LIB\".\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    zt::ProgramRun r = run({"-$", c.file});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, c.err);
  }
  // The linker's plain .abs of the same sources.
  write("prog.abs", golden("dvorn_ga/prog.abs"));
  zt::ProgramRun r = run({"prog.abs"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "qrmapout-Fatal-17 : \"PROG.ABS\" is linked without \"-GF\" option.\n");
  EXPECT_FALSE(exists("PROG.FAL"));
  EXPECT_EQ(tempLeft(), std::vector<std::string>());
}

TEST_F(Program, GoldenLinkGivesOneCombinedListing) {
  goldenLink();
  write("util.c", "int helper;\n");
  zt::ProgramRun r = run({"a.abf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Vantori Unified Fixed Address Lister (32) V1.2p\n");
  EXPECT_EQ(r.err, "");
  const std::string fal = read("A.FAL");
  EXPECT_EQ(fal.substr(0, 27), "\fTue Jul 29 06:07:25 2003\n\n");
  EXPECT_NE(fal.find("Vantori Unified Fixed Address Lister (32) V1.2p     [Page     1]     A.FAL\n"
                     "Runtime option : qrmapout a.abf \n\n"
                     "Location  Object                     Ins   Line Source Statement\n\n"),
            std::string::npos)
      << fal;
  EXPECT_NE(fal.find("                                 +0   11     11 /* 11 */\n"
                     "00001010  10111213               +0   12     12 /* 12 */\n"
                     "00001014  1415161718191A1B1C1D   +0   13     13 /* 13 */\n"
                     "0000101E  1E1F4410222324252627   \n"),
            std::string::npos)
      << fal;
  EXPECT_NE(fal.find("main             C       VAR      00001010  A PUB     \n"), std::string::npos);
  EXPECT_EQ(fal.substr(fal.size() - 26), "\nFixed Address Lister end\n");
  EXPECT_EQ(tempLeft(), std::vector<std::string>());
}

TEST_F(Program, NamedSourcesAndTheSettingsCheck) {
  goldenLink();
  write("log.txt", "earlier\n");
  zt::ProgramRun r = run({"-$", "-lp20", "-lp", "40", "-l", "-ls", "-e", "log.txt", "-zd", "a.abf", "prog.c",
                          "missing.c", "sub\\..\\util.c"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string expected =
      "qrmapout-Warning-500: Line number is out of range.\n"
      "qrmapout-Warning-502: Multiply defined option \"-lp\".\n"
      "qrmapout-Warning-503: '-l' option type mismatch.\n"
      "qrmapout-Error-200: \"C:\\WORK\\MISSING.C\" does not exist in \"A.ABF\".\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(read("log.txt"), "earlier\n" + expected);
  // One listing per named source; util.c has no lines and gets its own too.
  EXPECT_FALSE(exists("A.FAL"));
  const std::string prog = read("PROG.FAL");
  EXPECT_NE(
      prog.find("\n\n" + expected + "Vantori Unified Fixed Address Lister (32) V1.2p     [Page     1]     PROG.FAL\n"),
      std::string::npos)
      << prog;
  EXPECT_NE(prog.find("00001010  10111213               +0   12     12 /* 12 */\n"), std::string::npos);
  EXPECT_EQ(prog.find("symbol table"), std::string::npos);
  EXPECT_TRUE(exists("UTIL.FAL"));
  EXPECT_EQ(tempLeft(), std::vector<std::string>());
}

TEST_F(Program, CommandFilesAndBanner) {
  goldenLink();
  write("ok.cmd",
        "-$ \"a.abf\"\r\nprog.c\x1A"
        "ignored");
  zt::ProgramRun r = run({"-fok.cmd"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(exists("PROG.FAL"));
  EXPECT_NE(read("PROG.FAL").find("Runtime option : qrmapout -fok.cmd \n"), std::string::npos);
  write("nest.cmd", "a.abf -f other.cmd\n");
  zt::ProgramRun nested = run({"-f", "nest.cmd"});
  EXPECT_EQ(nested.status, 255);
  EXPECT_EQ(nested.err, "qrmapout-Fatal-5  : Can't nest command file \"nest.cmd\".\n");
}

TEST_F(Program, AFailedListingLeavesNoFile) {
  // The source of the block is missing: the listing being written goes.
  write("a.abf", golden("dvorn_gf/a.abf"));
  write("A.FAL", "OLD");
  zt::ProgramRun r = run({"-$", "a.abf"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "qrmapout-Fatal-20 : Can't open \"prog.c\".\n");
  EXPECT_EQ(read("A.FAL"), "OLD");
  EXPECT_EQ(tempLeft(), std::vector<std::string>());
}

}  // namespace
}  // namespace qrmapout_test
