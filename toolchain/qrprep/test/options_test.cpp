// Command line, files, banner, messages and exit statuses.
#include <filesystem>

#include "qrprep_fixture.h"
#include "win/filesys.h"

namespace qrprep_test {
namespace {

const char* const kBanner = "Vantori Unified Assembler PreProcessor (32) Version 2.0j\n";

std::vector<std::string> folderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(QrprepTest, PassVectorFromTheEnvironmentSearchesUserFolderFirstWithoutBanner) {
  write("x.app", "#include <a.h>\nmov r0,__VANTORI__\n");
  write("inc/a.h", "from_inc\n");
  write("home/include/a.h", "from_home\n");
  write("fam/include/a.h", "from_family\n");
  std::vector<std::string> block = {
      " ",  " ",     " ",  " ",    sandbox().native("fam"), sandbox().native("home"), sandbox().tempDir(), "-I", "inc",
      "-o", "x.asm", "-$", "x.app"};
  Result r = runWithEnvironment({"qrprep", "-z@"}, block);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(lines(read("x.asm")), (std::vector<std::string>{"", "from_inc", "mov r0,1"}));
}

TEST_F(QrprepTest, NoArgumentsPrintsUsageOnly) {
  Result r = run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "usage: qrprep [ options ] file.\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(QrprepTest, ArgumentsWithoutSourceShowBannerAndWriteNothing) {
  Result r = run({"-V", "-lfz", "-eerr.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.rfind(kBanner, 0) == 0) << r.err;
  EXPECT_EQ(Count(r.err, "\n"), 2) << "the banner and the notice line";
  EXPECT_FALSE(exists("z.aed"));
  EXPECT_FALSE(exists("err.txt"));
}

TEST_F(QrprepTest, BannerFollowsDollarAndV) {
  write("x.app", "nop\n");
  write("dollar.txt", "-$\n");
  write("v.txt", "-V\n");
  struct Case {
    std::vector<std::string> args;
    bool banner;
    std::string warning;  // "" for none
  } cases[] = {
      {{}, true, ""},
      {{"-$"}, false, ""},
      {{"-V"}, true, ""},
      {{"-V", "-$"}, true, "-$"},
      {{"-$", "-V"}, false, "-$"},
      {{"-fdollar.txt"}, true, "-$"},
      {{"-$", "-fv.txt"}, false, "-V"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("x.app");
    Result r = run(args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find(kBanner) != std::string::npos, c.banner) << r.err;
    if (c.warning.empty())
      EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
    else
      EXPECT_TRUE(Contains(r.err, "QRPREP-Warning-500: Ignored option : " + c.warning + "\n"));
  }
}

TEST_F(QrprepTest, FatalOptionsStopBeforeAnythingIsWritten) {
  write("x.app", "nop\n");
  write("nest1.txt", "-fnest2.txt\n");
  write("nest2.txt", "-DX\n");
  write("long.txt", std::string(513, 'a'));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-Tzz", "x.app"}, "QRPREP-Fatal-106: Missing parameter : -Tzz"},
      {{"-T", "x.app"}, "QRPREP-Fatal-109: Unrecognized option : -T"},
      {{"-I", "CON", "x.app"}, "QRPREP-Fatal-102: File must be a disk"},
      {{"-oaux", "x.app"}, "QRPREP-Fatal-102: File must be a disk"},
      {{"-GN", "Lpt1", "x.app"}, "QRPREP-Fatal-102: File must be a disk"},
      {{"-lfclock$", "x.app"}, "QRPREP-Fatal-102: File must be a disk"},
      {{"con.app"}, "QRPREP-Fatal-102: File must be a disk"},
      {{"-q", "x.app"}, "QRPREP-Fatal-109: Unrecognized option : -q"},
      {{"-", "x.app"}, "QRPREP-Fatal-109: Unrecognized option : -"},
      {{"-$x", "x.app"}, "QRPREP-Fatal-109: Unrecognized option : -$x"},
      {{"-Jx", "x.app"}, "QRPREP-Fatal-109: Unrecognized option : -Jx"},
      {{"-Gx", "x.app"}, "QRPREP-Fatal-109: Unrecognized option : -Gx"},
      {{"x.app", "y.app"}, "QRPREP-Fatal-104: Duplicated source file name"},
      {{"-D1X", "x.app"}, "QRPREP-Fatal-112: Not allowed character : 1X"},
      {{"-U=", "x.app"}, "QRPREP-Fatal-112: Not allowed character : ="},
      {{"-DX= 1", "x.app"}, "QRPREP-Fatal-206: Illegal macro paramter  1"},
      {{"-DX+1", "x.app"}, "QRPREP-Fatal-105: Bad parameter syntax"},
      {{"-UX=1", "x.app"}, "QRPREP-Fatal-106: Missing parameter : -U"},
      {{"-D", "-x", "x.app"}, "QRPREP-Fatal-105: Bad parameter syntax"},
      {{"-I", "-x", "x.app"}, "QRPREP-Fatal-105: Bad parameter syntax"},
      {{"x.app", "-D"}, "QRPREP-Fatal-106: Missing parameter : -D"},
      {{"x.app", "-e"}, "QRPREP-Fatal-106: Missing parameter : -e"},
      {{"x.app", "-GN", "--"}, "QRPREP-Fatal-106: Missing parameter : -GN"},
      {{"-lq", "x.app"}, "QRPREP-Fatal-107: Illegal sub option in '-l'"},
      {{"-lsq", "x.app"}, "QRPREP-Fatal-107: Illegal sub option in '-l'"},
      {{"-lp", "x.app"}, "QRPREP-Fatal-105: Bad parameter syntax"},
      {{"-lwx", "x.app"}, "QRPREP-Fatal-105: Bad parameter syntax"},
      {{"x+y.app"}, "QRPREP-Fatal-101: Illegal file specification"},
      {{"a*.app"}, "QRPREP-Fatal-101: Illegal file specification"},
      {{"-o", "a;b.asm", "x.app"}, "QRPREP-Fatal-101: Illegal file specification"},
      {{"-I", "in[c]", "x.app"}, "QRPREP-Fatal-101: Illegal file specification"},
      {{"-fnest1.txt", "x.app"}, "QRPREP-Fatal-111: Can't nest a command file"},
      {{"-flong.txt", "x.app"}, "QRPREP-Fatal-106: Missing parameter : long.txt"},
      {{"-fmissing.txt", "x.app"}, "QRPREP-Fatal-020: Can't open : missing.txt"},
      {{"missing.app"}, "QRPREP-Fatal-020: Can't open : missing.app"},
  };
  const auto before = folderEntries(sandbox().root());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-$"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(folderEntries(sandbox().root()), before);
  }
}

TEST_F(QrprepTest, OptionLimitsCountTheAutomaticDefineAndTheCurrentFolder) {
  write("x.app", "nop\n");
  auto repeated = [](const std::string& option, int n) {
    std::vector<std::string> args = {"-$"};
    for (int i = 0; i < n; ++i) args.push_back(option + "N" + std::to_string(i));
    args.push_back("x.app");
    return args;
  };
  EXPECT_EQ(run(repeated("-D", 19)).status, 0) << last_.err;
  EXPECT_EQ(run(repeated("-D", 20)).err, "QRPREP-Fatal-168: Too many -D options\n");
  EXPECT_EQ(run(repeated("-U", 20)).status, 0) << last_.err;
  EXPECT_EQ(run(repeated("-U", 21)).err, "QRPREP-Fatal-169: Too many -U options\n");
  EXPECT_EQ(run(repeated("-I", 49)).status, 0) << last_.err;
  EXPECT_EQ(run(repeated("-I", 50)).err, "QRPREP-Fatal-167: Too many -I options\n");
  EXPECT_EQ(run(repeated("-I", 51)).err, "QRPREP-Fatal-167: Too many -I options\n");
}

TEST_F(QrprepTest, SecondOutputOptionIsIgnored) {
  write("x.app", "nop\n");
  Result r = run({"-$", "-o", "a.asm", "-o", "b.asm", "x.app"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "QRPREP-Warning-500: Ignored option : -o\n");
  EXPECT_EQ(read("a.asm"), "nop\r\n");
  EXPECT_FALSE(exists("b.asm"));
  EXPECT_FALSE(exists("x.asm"));
}

TEST_F(QrprepTest, OneErrorFailsAndKeepsTheOldOutputWarningsDoNot) {
  write("x.asm", "stale\r\n");
  write("x.app", "#define X 1\n#define X 2\nX\n");
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "x.app 2: QRPREP-Error-214: Macro X redefined\n");
  EXPECT_EQ(read("x.asm"), "stale\r\n") << "no new output; the old one as it was";

  write("x.app", "#define F(a) a\nF(1,2)\n");
  r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "x.app 2: QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters\n");
  EXPECT_EQ(read("x.asm"), "\r\nF(1,2)\r\n");
}

TEST_F(QrprepTest, ManyErrorsStillFail) {
  std::string source;
  for (int i = 0; i < 300; ++i) source += "#pragma x\n";
  write("x.app", source);
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Count(r.err, "QRPREP-Error-221: Unknown preprocessor command"), 300);
}

TEST_F(QrprepTest, ErrorFileGetsEveryMessageAppended) {
  write("err.txt", "old\r\n");
  write("x.app", "nop\n#pragma\n");
  Result r = run({"-$", "-o", "a.asm", "-o", "b.asm", "-e", "err.txt", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(read("err.txt"),
            "old\r\nQRPREP-Warning-500: Ignored option : -o\r\nx.app 2: QRPREP-Error-221: Unknown preprocessor "
            "command\r\n");
  EXPECT_EQ(r.err,
            "QRPREP-Warning-500: Ignored option : -o\nx.app 2: QRPREP-Error-221: Unknown preprocessor command\n");

  r = run({"-$", "-e", "err.txt", "missing.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Contains(read("err.txt"), "QRPREP-Fatal-020: Can't open : missing.app\r\n"));
}

TEST_F(QrprepTest, NothingWrittenMayReplaceTheSource) {
  const std::string source = "#define X 1\nX\n";
  write("x.app", source);
  for (std::vector<std::string> args : {std::vector<std::string>{"-o", "x.app"},
                                        {"-o", "X.APP"},
                                        {"-e", "x.app"},
                                        {"-lfx.app"},
                                        {"-o", "y.asm", "-lfy.asm"}}) {
    args.insert(args.begin(), "-$");
    args.push_back("x.app");
    Result r = run(args);
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "QRPREP-Fatal-114: Invalid argument : "));
    EXPECT_EQ(read("x.app"), source);
    EXPECT_FALSE(exists("y.asm"));
  }
}

TEST_F(QrprepTest, UnwritableOutputIsAFatalOpenErrorAndLeavesNoTemporaryFile) {
  write("x.app", "nop\n");
  write("x.asm", "keep\r\n");
  ASSERT_TRUE(SetFileAttributesA("x.asm", FILE_ATTRIBUTE_READONLY));
  const auto before = folderEntries(sandbox().root());
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "QRPREP-Fatal-020: Can't open : x.asm\n");
  EXPECT_EQ(read("x.asm"), "keep\r\n");

  r = run({"-$", "-o", "nodir\\x.asm", "x.app"});
  EXPECT_EQ(r.err, "QRPREP-Fatal-020: Can't open : nodir\\x.asm\n");
  r = run({"-$", "-o", "y.asm", "-lfnodir\\x.aed", "x.app"});
  EXPECT_EQ(r.err, "QRPREP-Fatal-020: Can't open : nodir\\x.aed\n");
  EXPECT_EQ(read("x.asm"), "keep\r\n");
  EXPECT_EQ(folderEntries(sandbox().root()), before);
}

TEST_F(QrprepTest, NamedSourceGivesTheOutputNameAndTheMessagePrefix) {
  write("src/x.app", "#pragma\n");
  Result r = run({"-$", "-GN", "prog", "src\\x.app"});
  EXPECT_EQ(r.err, "prog.app 1: QRPREP-Error-221: Unknown preprocessor command\n");
  r = run({"-$", "src\\x.app"});
  EXPECT_EQ(r.err, "src\\x.app 1: QRPREP-Error-221: Unknown preprocessor command\n");

  write("src/x.app", "nop\n");
  EXPECT_EQ(run({"-$", "-GNprog", "src/x.app"}).status, 0);
  EXPECT_TRUE(exists("prog.asm"));
  EXPECT_EQ(run({"-$", "-GN", "--", "dash", "src/x.app"}).status, 0);
  EXPECT_TRUE(exists("-dash.asm"));
  EXPECT_EQ(run({"-$", "src/x.app"}).status, 0);
  EXPECT_TRUE(exists("x.asm")) << "the output goes to the current folder";
}

TEST_F(QrprepTest, CommandLineMacros) {
  struct Case {
    std::vector<std::string> options;
    std::string line;
    std::string expected;
    std::string err;
  } cases[] = {
      {{"-DX"}, "X", "1", ""},
      {{"-DX=a-b"}, "X", "a", ""},
      {{"-D", "X=5"}, "X", "5", ""},
      {{"-DX=two words"}, "X", "two", ""},
      {{"-DX="}, "[X]", "[]", ""},
      {{"-DX=7", "-DX=7"}, "X", "7", ""},
      {{"-DX=7", "-DX=8"}, "X", "7", "QRPREP-Warning-500: Ignored option : -D\n"},
      {{"-DX", "-UX"}, "X", "X", ""},
      {{"-UX", "-DX=3"}, "X", "3", ""},
      {{}, "__VANTORI__", "1", ""},
      {{"-U__VANTORI__"}, "__VANTORI__", "__VANTORI__", ""},
      {{"-D__VANTORI__=2"}, "__VANTORI__", "1", "QRPREP-Warning-500: Ignored option : -D\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    EXPECT_EQ(preprocess(c.line + "\n", c.options), (std::vector<std::string>{c.expected}));
    EXPECT_EQ(last_.err, c.err);
  }
}

TEST_F(QrprepTest, CommandFileWords) {
  write("cmd.txt", "-D\"Y=2\" -o \"o u t.asm\"\r\n\t-DQ=\\\"q\\\" -I\"my inc\"\n");
  write("my inc/h.h", "in_my_inc\n");
  write("x.app", "Y Q\n#include <h.h>\n");
  Result r = run({"-$", "-fcmd.txt", "x.app"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(read("o u t.asm")), (std::vector<std::string>{"2 \"q\"", "", "in_my_inc"}));
}

}  // namespace
}  // namespace qrprep_test
