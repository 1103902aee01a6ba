// The converter as a program: files, exit codes and the golden modules.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "absbuilder.h"
#include "qrhex/qrhex.h"
#include "testkit/program.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"

namespace qrhex_test {
namespace {

std::string golden(const std::string& rel) {
  std::ifstream in(std::string(QRHEX_GOLDEN) + "/" + rel, std::ios::binary);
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
  }
  zt::ProgramRun run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"qrhex"};
    argv.insert(argv.end(), args.begin(), args.end());
    return zt::RunInProcess([](int argc, const char* const* av, const char* const*, std::FILE*, std::FILE* out,
                               std::FILE* err) { return qrhex::RunConverter(argc, av, out, err); },
                            argv, {});
  }
  std::string work(const std::string& name) { return sandbox().native("work/" + name); }
  // srec_cmp's verdict on two files; empty when the tool is missing.
  std::optional<bool> same(const std::string& a, const std::string& aform, const std::string& b,
                           const std::string& bform) {
    if (std::system("command -v srec_cmp >/dev/null 2>&1") != 0) return std::nullopt;
    std::string cmd = "srec_cmp '" + work(a) + "' " + aform + " '" + work(b) + "' " + bform + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
};

TEST_F(Program, UsageBannerAndMissingInput) {
  zt::ProgramRun none = run({});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "usage: qrhex [ options ] file.\n");
  EXPECT_EQ(run({"-DVorn"}).out, "usage: qrhex [ options ] file.\n");
  zt::ProgramRun v = run({"-V"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "Vantori Unified Object Converter (32) V1.2i\n\n");
  zt::ProgramRun alone = run({"-Fs32"});
  EXPECT_EQ(alone.status, 128);
  EXPECT_EQ(alone.err, "qrhex-Fatal-100 : No source file found in invocation\r\n");
  zt::ProgramRun quiet = run({"-$", "-Fs32", "nosuch.abs"});
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.status, 128);
}

TEST_F(Program, InputFailuresNameTheFileAndTheCause) {
  sandbox().writeFile("work/prog.abs", golden("dvorn_ga/prog.abs"));
  const std::string whole = sandbox().readFile("work/prog.abs");
  sandbox().writeFile("work/cut.abs", whole.substr(0, whole.size() / 2));
  sandbox().writeFile("work/folder.abs/x", "");
  sandbox().writeFile("work/locked.abs", whole);
  ASSERT_EQ(::chmod(work("locked.abs").c_str(), 0), 0);
  const bool root = ::geteuid() == 0;  // reads what it likes
  const struct {
    std::string input, err;
    int status;
  } cases[] = {
      {"nosuch.abs", "qrhex-Fatal-100 : No source file found in invocation \"nosuch.abs\"\r\n", 128},
      {"p*.abs", "qrhex-Fatal-100 : No source file found in invocation \"p*.abs\"\r\n", 128},
      // A folder, as a device or FIFO, is no file to open.
      {"folder.abs", "qrhex-Fatal-  20 : Can't open \"folder.abs\"\r\n", 176},
      {"locked.abs", root ? "" : "qrhex-Fatal-  20 : Can't open \"locked.abs\"\r\n", root ? 0 : 176},
      {"cut.abs", "qrhex-Fatal-  24 : Can't seek \"cut.abs\"\r\n", 176},
  };
  for (const auto& c : cases) {
    zt::ProgramRun r = run({"-$", "-Fh16", c.input});
    EXPECT_EQ(r.err, c.err) << c.input;
    EXPECT_EQ(r.status, c.status) << c.input;
  }
}

TEST_F(Program, FailureLeavesNoOutput) {
  AbsModule m;
  m.sections.push_back({"CODE", 0xFFF0, 0x20});
  m.loads.push_back({1, 0xFFF0, ramp(0x20)});
  sandbox().writeFile("work/big.abs", m.build());
  zt::ProgramRun r = run({"-Fh16", "big.abs"});
  EXPECT_EQ(r.status, 192);
  EXPECT_NE(r.err.find("qrhex-Fatal-152 : Too large address\r\n"), std::string::npos);
  EXPECT_FALSE(sandbox().exists("work/big.h16"));

  sandbox().writeFile("work/a.rel", golden("dvorn_ga/a.rel"));
  zt::ProgramRun rel = run({"-Fh16", "a.rel"});
  EXPECT_EQ(rel.status, 192);
  EXPECT_EQ(rel.err, "qrhex-Fatal-150 : Not an absolute object format\r\n");
}

// Text written to a file in pieces as it grows: the same as the text made
// in memory, for one file and for two written by ranges; a fault after the
// first pieces, and an output that cannot be made, leave no file behind.
TEST_F(Program, LargeImagesAreWrittenInPiecesAndWhole) {
  AbsModule m;
  m.sections.push_back({"CODE", 0x10000, 0x60000});
  m.loads.push_back({1, 0x10000, ramp(0x60000, 7)});
  const std::string module = m.build();
  sandbox().writeFile("work/big.abs", module);
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> files;
  } cases[] = {
      {{"-$", "-Fs32"}, {"big.s32"}},
      {{"-$", "-Fh20", "-ra", "0x10000,0x30000,+0,lo.h20", "-ra", "0x40000,0x30000,-0x40000,hi.h20"},
       {"LO.H20", "HI.H20"}},  // range files are named in capitals
  };
  for (const auto& c : cases) {
    std::vector<qrhex::ConvertedFile> made;
    std::string messages;
    ASSERT_EQ(qrhex::ConvertInMemory(module, c.options, made, messages), 0) << messages;
    std::vector<std::string> args = c.options;
    args.push_back("big.abs");
    zt::ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(made.size(), c.files.size());
    for (const std::string& name : c.files) {
      const std::string text = sandbox().readFile("work/" + name);
      EXPECT_GT(text.size(), 1u << 19) << name;
      // The one file made in memory is named after an input of its own.
      auto same = made.size() == 1
                      ? made.begin()
                      : std::find_if(made.begin(), made.end(), [&](const auto& f) { return f.name == name; });
      ASSERT_NE(same, made.end()) << name;
      EXPECT_TRUE(text == same->bytes) << name;
    }
  }

  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(sandbox().native("work")))
      if (e.path().extension() == ".tmp") ++n;
    return n;
  };
  AbsModule cut = m;
  cut.sections.push_back({"FAR", 0x1000000, 0x10});
  cut.loads.push_back({2, 0x1000000, ramp(0x10)});
  sandbox().writeFile("work/cut.abs", cut.build());
  zt::ProgramRun far = run({"-$", "-Fs24", "cut.abs"});
  EXPECT_EQ(far.status, 192);
  EXPECT_EQ(far.err, "qrhex-Fatal-152 : Too large address\r\n");
  EXPECT_FALSE(sandbox().exists("work/cut.s24"));
  EXPECT_EQ(leftovers(), 0);

  sandbox().writeFile("work/big.s24/x", "");
  zt::ProgramRun folder = run({"-$", "-Fs24", "big.abs"});
  EXPECT_EQ(folder.status, 176);
  EXPECT_EQ(folder.err, "qrhex-Fatal-  20 : Can't open \"big.s24\"\r\n");
  EXPECT_EQ(leftovers(), 0);
}

TEST_F(Program, GoldenModulesGiveOneImageInEveryForm) {
  for (const char* rel : {"dvorn_ga/prog.abs", "dvorn_summary/prog.abs", "dkavel_ga/prog.abs", "dvorn_gf/a.abf"}) {
    sandbox().writeFile("work/prog.abs", golden(rel));
    for (const char* form : {"-Fs32", "-Fh20", "-Fh16", "-Fs16", "-Fs24"}) {
      zt::ProgramRun r = run({"-$", form, "prog.abs"});
      ASSERT_EQ(r.status, 0) << rel << form << r.err;
    }
    std::optional<bool> s = same("prog.s32", "", "prog.h20", "-intel");
    if (!s) GTEST_SKIP() << "srec_cmp is not installed";
    EXPECT_TRUE(*s) << rel;
    EXPECT_TRUE(*same("prog.s16", "", "prog.h16", "-intel")) << rel;
    EXPECT_TRUE(*same("prog.s24", "", "prog.s32", "")) << rel;
  }
}

// Comment lines of an Intel HEX file never read as records.
TEST_F(Program, IntelCommentsLeaveTheFileReadable) {
  if (std::system("command -v srec_info >/dev/null 2>&1") != 0) GTEST_SKIP() << "srec_info is not installed";
  sandbox().writeFile("work/prog.abs", golden("dvorn_summary/prog.abs"));
  ASSERT_EQ(run({"-$", "-Fh16", "-o", "plain.h16", "prog.abs"}).status, 0);
  sandbox().writeFile("work/note.txt", ":00000001FF\r\n::line two\n");
  ASSERT_EQ(run({"-$", "-Fh16", "-cc", "::note", "-cf", "note.txt", "prog.abs"}).status, 0);
  const std::string text = sandbox().readFile("work/prog.h16");
  EXPECT_EQ(text.rfind("note\r\n00000001FF\r\nline two\n:", 0), 0u) << text;  // then the first record
  EXPECT_EQ(std::system(("srec_info '" + work("prog.h16") + "' -intel >/dev/null 2>&1").c_str()), 0) << text;
  EXPECT_TRUE(*same("prog.h16", "-intel", "plain.h16", "-intel"));
}

TEST_F(Program, ReportAndNamedOutputs) {
  sandbox().writeFile("work/prog.abs", golden("dvorn_summary/prog.abs"));
  zt::ProgramRun r =
      run({"-$", "-Fh16", "-lf", "rep.txt", "-ra", "0x1000,0x10,+0x8000,lo.h16", "-o", "x.h16", "prog.abs"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "qrhex-Warning-516 : Ignored option \"-o\"\n\r\n");
  EXPECT_TRUE(sandbox().exists("work/LO.H16") || sandbox().exists("work/lo.h16"));
  std::string report = sandbox().readFile("work/rep.txt");
  EXPECT_EQ(report.substr(0, 38), "CPU Name         : Vorn\r\nInput  file n");
  EXPECT_NE(report.find("*** Intel HEX format ***\r\n"), std::string::npos);
  EXPECT_NE(report.find(".text                                 1000      9000        10 *\r\n"), std::string::npos)
      << report;
}

}  // namespace
}  // namespace qrhex_test

namespace qrhex_test {
namespace {

TEST_F(Program, CommandFileLogAndCommentFile) {
  AbsModule m;
  m.sections.push_back({"CODE", 0x100, 0x10});
  m.loads.push_back({1, 0x100, ramp(0x10)});
  sandbox().writeFile("work/prog.abs", m.build());
  sandbox().writeFile("work/note.txt", "from a file\x1Aignored");
  // -H in the command file applies to every number; a long -cc is cut.
  sandbox().writeFile("work/opts.txt", "-Fs16 -H\n-P 100H,10H,0EEH\n-cc \"" + std::string(130, 'x') + "\"\nprog.abs\n");
  zt::ProgramRun r = run({"-$", "-e", "log.txt", "-cf", "note.txt", "-f", "opts.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "qrhex-Warning-501 : Comment too long\n\r\n");
  EXPECT_EQ(sandbox().readFile("work/log.txt"), "qrhex-Warning-501 : Comment too long\n");
  std::string out = sandbox().readFile("work/prog.s16");
  EXPECT_EQ(out.substr(0, 8), "S0100000");  // "from a file" + CR LF
  EXPECT_NE(out.find("S113010000"), std::string::npos) << out;

  sandbox().writeFile("work/nested.txt", "-f opts.txt\n");
  zt::ProgramRun nested = run({"-$", "-f", "nested.txt"});
  EXPECT_EQ(nested.status, 128);
  EXPECT_EQ(nested.err, "qrhex-Fatal-110 : Can't nest a command file\r\n");

  EXPECT_EQ(sandbox().readFile("work/log.txt"), "qrhex-Warning-501 : Comment too long\n");
}

TEST_F(Program, FileNameChecks) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  sandbox().writeFile("work/prog.abs", AbsModule{}.build());
  const Case cases[] = {
      {{"-$", "-o", "CON.h16", "prog.abs"}, "qrhex-Fatal-102 : File must be a disk\r\n"},
      {{"-$", "-o", "a;b.h16", "prog.abs"}, "qrhex-Fatal-101 : Illegal file specification\r\n"},
      {{"-$", "-cc", "   ", "prog.abs"}, "qrhex-Fatal-107 : Illegal sub option \r\n"},
      {{"-$", "-p1", "prog.abs"}, "qrhex-Fatal-111 : Not supported option \"-p1\"\r\n"},
      {{"-$", "-o"}, "qrhex-Fatal-106 : Missing parameter \"-o\"\r\n"},
      {{"-$", "-Fh16", "-Fs32", "-V"}, "qrhex-Warning-515 : Illegal parameter\n"},
      {{"-$", "prog.abs", "--", "more"}, "qrhex-Fatal-101 : Illegal file specification\r\n"},
      {{"-$", "--x", "prog.abs"}, "qrhex-Fatal-101 : Illegal file specification\r\n"},
      {{"-$", "-elog.txt", "prog.abs"}, "qrhex-Fatal-105 : Bad parameter syntax\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.args).err, c.err) << c.args[2];
}

}  // namespace
}  // namespace qrhex_test
