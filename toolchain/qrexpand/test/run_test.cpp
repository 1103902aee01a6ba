// The program: command line, files, messages, exit statuses.
#include <sys/stat.h>

#include "fixture.h"

namespace {

using qrexpand_test::Lf;
using qrexpand_test::QrexpandTest;

class QrexpandRun : public QrexpandTest {};

const char kBanner[] = "Vantori Unified Macro processor (32) V1.0o\nCopyright(C) Vantori Corporation\n\n";

TEST_F(QrexpandRun, NoArgumentsGiveTheUsage) {
  auto r = run({});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "usage: qrexpand [ options ] file.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(rootFiles().empty());
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(QrexpandRun, Banner) {
  sandbox().writeFile("prog.mac", " nop\n");
  EXPECT_EQ(run({"prog.mac"}).out, kBanner);
  EXPECT_EQ(run({"-$", "prog.mac"}).out, "");
  EXPECT_EQ(run({"-V", "-$", "prog.mac"}).out, kBanner);
  auto r = run({"-V"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, kBanner);
  // A warning of the command line brings the banner even when it is off.
  r = run({"-$", "prog.mac", "other.mac"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "QREXPAND-Warning-501 : Source file specified more than once\n");
  EXPECT_EQ(r.rc, 0);
}

TEST_F(QrexpandRun, UndefinedSymbolFailsAndKeepsTheOldOutput) {
  sandbox().writeFile("prog.app", "stale output of an earlier run\n");
  sandbox().writeFile("prog.mac", " nop\n\n db ?x\n");
  auto r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.err, "c:\\prog.mac 3 : QREXPAND-Error-205: Undefined symbol\n");
  EXPECT_EQ(sandbox().readFile("prog.app"), "stale output of an earlier run\n");
  EXPECT_TRUE(tempFiles().empty());

  r = run({"-$", "-zr", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")),
            " nop\n\n;+ db ?x\n;+c:\\prog.mac 3 : QREXPAND-Error-205: Undefined symbol\n");
  EXPECT_EQ(sandbox().readFile("prog.app").find("\r\n"), 4u) << "the output has CR LF line ends";
}

TEST_F(QrexpandRun, WarningsKeepTheOutput) {
  sandbox().writeFile("prog.mac", "-V\n nop\n");
  auto r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "") << "the head option -V does not switch the banner on";
  EXPECT_EQ(r.err, "c:\\prog.mac 1 : QREXPAND-Warning-503 : Not allowed in source\n");
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")),
            ";+-V\n;+c:\\prog.mac 1 : QREXPAND-Warning-503 : Not allowed in source\n nop\n");
}

TEST_F(QrexpandRun, ManyErrorsStayAFailure) {
  std::string src;
  for (int i = 0; i < 300; ++i) src += " db ?x\n";
  sandbox().writeFile("prog.mac", src);
  auto r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 300);
}

TEST_F(QrexpandRun, OutputAndListingNames) {
  sandbox().writeFile("src/Prog.MAC", " nop\n");
  auto r = run({"-$", "-l", "src\\Prog.MAC"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.app", "prog.med"})) << "both in the current folder";
  EXPECT_TRUE(tempFiles().empty());

  // Named files; the source given as a native path.
  sandbox().writeFile("out/keep", "");
  r = run({"-$", "-o", "out\\x.asm", "-l", "-lf", "y.lst", sandbox().root() + "/src/Prog.MAC"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(sandbox().exists("y.lst"));
  EXPECT_TRUE(sandbox().exists("out/x.asm"));
  r = run({"-$", "-o", "nodir\\x.asm", "src\\prog.mac"});
  EXPECT_EQ(r.err, "QREXPAND-Fatal-20 Can't open \"c:\\nodir\\x.asm\"\n");
}

TEST_F(QrexpandRun, OutputMayNotBeAnotherFile) {
  sandbox().writeFile("prog.mac", " nop\n");
  struct {
    std::vector<std::string> args;
    const char* name;
  } cases[] = {
      {{"-o", "prog.mac", "prog.mac"}, "c:\\prog.mac"},
      {{"-o", ".\\PROG.mac", "prog.mac"}, "c:\\.\\prog.mac"},  // the same file under another spelling
      {{"-l", "-lf", "prog.app", "prog.mac"}, "c:\\prog.app"},
      {{"-e", "prog.mac", "prog.mac"}, "c:\\prog.mac"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(r.err, std::string("QREXPAND-Fatal-104 \"") + c.name + "\" files are the same\n") << c.name;
    EXPECT_EQ(sandbox().readFile("prog.mac"), " nop\n");
  }
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.mac"}));
}

TEST_F(QrexpandRun, DropTheOutputWithXt) {
  sandbox().writeFile("prog.mac", " nop\n");
  auto r = run({"-$", "-Xt", "prog.mac"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.mac"}));
  r = run({"-$", "-Xt", "-l", "prog.mac"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.mac", "prog.med"}));
  EXPECT_NE(Lf(sandbox().readFile("prog.med")).find("        1        nop\n"), std::string::npos);
  // -Xt and -o exclude each other: the first one given stays.
  r = run({"-Xt", "-o", "x.app", "prog.mac"});
  EXPECT_NE(r.err.find("QREXPAND-Warning-500 : Option already specified \"-o\""), std::string::npos);
  EXPECT_FALSE(sandbox().exists("x.app"));
}

TEST_F(QrexpandRun, CommandLineErrorsAreFatal) {
  sandbox().writeFile("prog.mac", " nop\n");
  struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"-q", "prog.mac"}, "QREXPAND-Fatal-113 Unrecognized option \"-q\"\n"},
      {{"-Hx", "prog.mac"}, "QREXPAND-Fatal-113 Unrecognized option \"-Hx\"\n"},
      {{"prog.mac", "-o"}, "QREXPAND-Fatal-106 Parameter missing \"-o\"\n"},
      {{"-lp", "prog.mac"}, "QREXPAND-Fatal-106 Parameter missing \"-lp\"\n"},
      {{"-lp0x10", "prog.mac"}, "QREXPAND-Fatal-105 Bad parameter syntax \"-lp0x10\"\n"},
      {{"-lw80h", "prog.mac"}, "QREXPAND-Fatal-105 Bad parameter syntax \"-lw80h\"\n"},
      {{"-lp40k", "prog.mac"}, "QREXPAND-Fatal-111 Illigal character \"-lp40k\"\n"},
      {{"-lq", "prog.mac"}, "QREXPAND-Fatal-113 Unrecognized option \"-lq\"\n"},
      {{"-lfx.lst", "prog.mac"}, "QREXPAND-Fatal-113 Unrecognized option \"-lfx.lst\"\n"},
      {{"-Ms?", "prog.mac"}, "QREXPAND-Fatal-113 Unrecognized option \"-Ms?\"\n"},
      {{"--x", "prog.mac"}, "QREXPAND-Fatal-113 Unrecognized option \"--x\"\n"},
      {{"-s", "N=1x", "prog.mac"}, "QREXPAND-Fatal-111 Illigal character \"-s\"\n"},
      {{"-o", "a+b.app", "prog.mac"}, "QREXPAND-Fatal-101 Illegal file specification \"a+b.app\"\n"},
      {{"-o", "out.asmx", "prog.mac"}, "QREXPAND-Fatal-101 Illegal file specification \"out.asmx\"\n"},
      {{"-o", "\"\"", "prog.mac"}, "QREXPAND-Fatal-101 Illegal file specification \"\"\"\"\n"},
      {{"-l"}, "QREXPAND-Fatal-100 No source file found in invocation\n"},
      {{"missing.mac"}, "QREXPAND-Fatal-20 Can't open \"c:\\missing.mac\"\n"},
  };
  for (const auto& c : cases) {
    auto r = run(c.args);
    EXPECT_EQ(r.rc, -1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, kBanner) << "a fatal message of the command line brings the banner";
  }
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.mac"}));
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(QrexpandRun, EmptySourceIsFatal) {
  sandbox().writeFile("prog.mac", "");
  auto r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  // The empty file is named.
  EXPECT_EQ(r.err.rfind("QREXPAND-Fatal-101 Illegal file specification \"", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("prog.mac\"\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "the banner is off after the command line";
}

TEST_F(QrexpandRun, OptionsWithNames) {
  sandbox().writeFile("my file.mac", " db ?x\n");
  // "-o,name", a quoted name, "--" before a name that begins with "-".
  auto r = run({"-$", "-o,a.app", "-e", "\"err.txt\"", "my file.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(sandbox().readFile("err.txt"), "c:\\my file.mac 1 : QREXPAND-Error-205: Undefined symbol\r\n");
  r = run({"-$", "-zr", "-e", "err.txt", "my file.mac"});
  EXPECT_EQ(sandbox().readFile("err.txt"),
            "c:\\my file.mac 1 : QREXPAND-Error-205: Undefined symbol\r\n"
            "c:\\my file.mac 1 : QREXPAND-Error-205: Undefined symbol\r\n")
      << "the error file is appended to";
  EXPECT_TRUE(sandbox().exists("a.app") || sandbox().exists("my file.app"));
  sandbox().writeFile("-dash.mac", " nop\n");
  r = run({"-$", "--", "-dash.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(sandbox().exists("-dash.app"));
}

TEST_F(QrexpandRun, DuplicateOptionsKeepTheFirstValue) {
  sandbox().writeFile("prog.mac", " nop\n");
  auto r = run({"-$", "-o", "a.app", "-o", "b.app", "prog.mac"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "QREXPAND-Warning-500 : Option already specified \"-o\"\n");
  EXPECT_TRUE(sandbox().exists("a.app"));
  EXPECT_FALSE(sandbox().exists("b.app"));
}

TEST_F(QrexpandRun, AtMostFiftyIncludeFolders) {
  sandbox().writeFile("prog.mac", "?include <last.inc>\n");
  sandbox().writeFile("d50/last.inc", " db 50\n");
  sandbox().writeFile("d51/last.inc", " db 51\n");
  std::vector<std::string> args = {"-$"};
  for (int i = 1; i <= 52; ++i) {
    args.push_back("-I");
    args.push_back(i == 50 ? "d50" : i == 51 ? "d51" : "none" + std::to_string(i));
  }
  args.push_back("prog.mac");
  auto r = run(args);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "QREXPAND-Warning-502 : Too many include path\n") << "once";
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " db 50\n");
}

TEST_F(QrexpandRun, PredefinedSymbols) {
  sandbox().writeFile("prog.mac", " db ?A,?B,?C,?GC0,?GC9\n");
  auto r = run({"-$", "-s", "A", "-s", "B=010", "-sC=-5", "-s", "GC0=2", "prog.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " db 0xffffffff,0xa,0xfffffffb,0x2,0x0\n");
  r = run({"-$", "-s", "0X=1", "prog.mac"});
  EXPECT_EQ(r.err, "QREXPAND-Fatal-105 Bad parameter syntax \"-s\"\n");
  r = run({"-$", "-s", "N=0x1", "prog.mac"});
  EXPECT_EQ(r.err, "QREXPAND-Fatal-105 Bad parameter syntax \"-s\"\n");
}

TEST_F(QrexpandRun, SourceHead) {
  sandbox().writeFile("prog.mac",
                      "#pass me ?x\n"
                      "-H ; suffix numbers\n"
                      "-s N=17 ;; a symbol\n"
                      "-J other.mac \\\n"
                      " db ?N\n"
                      "-not an option any more\n");
  auto r = run({"-$", "-Ms#", "-ln", "prog.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")),
            "#pass me ?x\n"
            "-H ; suffix numbers\n"
            ";+-s N=17 ;; a symbol\n"
            ";+-J other.mac \\\n"
            ";+c:\\prog.mac 4 : QREXPAND-Warning-501 : Source file specified more than once\n"
            " db 011h\n"
            ";+-not an option any more\n"
            ";+c:\\prog.mac 6 : QREXPAND-Warning-504 : Not allowed at this position\n");
  // The option text of the listing holds the head's options.
  r = run({"-$", "-l", "-Ms#", "prog.mac"});
  EXPECT_NE(Lf(sandbox().readFile("prog.med")).find("Runtime option : -$ -l -Ms# prog.mac -H -s N=17 -J other.mac \n"),
            std::string::npos)
      << Lf(sandbox().readFile("prog.med"));

  sandbox().writeFile("prog.mac", "-o a.app\n nop\n");
  r = run({"-$", "-o", "b.app", "prog.mac"});
  EXPECT_EQ(r.err, "c:\\prog.mac 1 : QREXPAND-Warning-500 : Option already specified\n");
  EXPECT_TRUE(sandbox().exists("b.app"));
  sandbox().writeFile("prog.mac", "-Ms!\n nop\n");
  r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.err, "c:\\prog.mac 1 : QREXPAND-Warning-504 : Not allowed at this position\n");
}

TEST_F(QrexpandRun, OptionFiles) {
  sandbox().writeFile("opts.txt", "-s A=1\n-s B=2\r\n-H\n");
  sandbox().writeFile("prog.mac", " db ?A,?B\n");
  auto r = run({"-$", "-f", "opts.txt", "prog.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " db 01h,02h\n");
  sandbox().writeFile("loop.txt", "-f loop.txt\n");
  r = run({"-$", "-f", "loop.txt", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.err, "QREXPAND-Fatal-105 Bad parameter syntax \"loop.txt\"\n");
  r = run({"-$", "-f", "none.txt", "prog.mac"});
  EXPECT_EQ(r.err, "QREXPAND-Fatal-20 Can't open \"none.txt\"\n");
}

TEST_F(QrexpandRun, HomeVariables) {
  sandbox().writeFile("prog.mac", "?include <defs.inc>\n");
  sandbox().writeFile("fam/include/defs.inc", " db 1\n");
  auto r = run({"-$", "-TVorn", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.err, "QREXPAND-Fatal-112 QRHOME not specified \"QRHOMEVorn\"\n");
  env.push_back("QRHOMEVorn=" + sandbox().root() + "/fam");
  r = run({"-$", "-TVorn", "prog.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " db 1\n");
  r = run({"-TVorn"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, std::string(kBanner) + "usage: qrexpand [ options ] file.\n");
}

TEST_F(QrexpandRun, ArgumentsFromTheEnvironmentBlock) {
  sandbox().writeFile("prog.mac", "?include <defs.inc>\n db ?eval(10H)\n");
  sandbox().writeFile("fam/include/defs.inc", " db 1\n");
  std::string fam = sandbox().root() + "/fam";
  const char* argv[] = {"qrexpand", "-z@", nullptr};
  std::vector<std::string> block = {" ",  " ",      " ",  " ",       fam, " ", sandbox().tempDir(),
                                    "-H", "-TVorn", "-$", "prog.mac"};
  std::vector<const char*> envp;
  for (const auto& b : block) envp.push_back(b.c_str());
  envp.push_back(nullptr);
  auto r = runRaw(2, argv, envp.data(), "");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " db 1\n db 010h\n");

  // Blank entries: the homes and TMP come from the process environment.
  block[4] = " ";
  sandbox().setEnv("QRHOME", fam);
  envp.clear();
  for (const auto& b : block) envp.push_back(b.c_str());
  envp.push_back(nullptr);
  r = runRaw(2, argv, envp.data(), "");
  EXPECT_EQ(r.rc, 0) << r.err;
  // A block without arguments is a start without arguments.
  const char* bare[] = {" ", " ", " ", " ", " ", " ", " ", nullptr};
  r = runRaw(2, argv, bare, "");
  EXPECT_EQ(r.out, "usage: qrexpand [ options ] file.\n");
}

TEST_F(QrexpandRun, SourceNameInMessages) {
  sandbox().writeFile("prog.mac", " db ?x\n?include \"sub.inc\"\n");
  sandbox().writeFile("sub.inc", "\n db ?y\n");
  auto r = run({"-$", "-GN", "orig.mac", "prog.mac"});
  EXPECT_EQ(r.err,
            "orig.mac 1 : QREXPAND-Error-205: Undefined symbol\n"
            "c:\\sub.inc 2 : QREXPAND-Error-205: Undefined symbol\n");
}

TEST_F(QrexpandRun, TemporaryFolder) {
  sandbox().writeFile("prog.mac", " nop\n");
  env = {"TMP=" + sandbox().root() + "/no/such/folder"};
  auto r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.err, "QREXPAND-Fatal-20 Can't open \"c:\\no\\such\\folder\\TPXXXXXX\"\n");
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.mac"}));
  // Without TMP the work files go to the current folder, and away again.
  env.clear();
  r = run({"-$", "-lx", "prog.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.app", "prog.mac", "prog.med"}));
}

TEST_F(QrexpandRun, FatalInTheBodyLeavesNoNewOutput) {
  sandbox().writeFile("prog.app", "old\n");
  sandbox().writeFile("prog.mac", " nop\n?include <none.inc>\n");
  auto r = run({"-$", "-lx", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_NE(r.err.find("c:\\prog.mac 2 : QREXPAND-Fatal-20 Can't open"), std::string::npos) << r.err;
  EXPECT_EQ(rootFiles(), (std::vector<std::string>{"prog.app", "prog.mac"}));
  EXPECT_EQ(sandbox().readFile("prog.app"), "old\n");
  EXPECT_TRUE(tempFiles().empty());
  r = run({"-$", "-zr", "prog.mac"});
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " nop\n") << "kept on request, as far as it got";
}

TEST_F(QrexpandRun, ReplacedOutputKeepsItsPermissions) {
  sandbox().writeFile("prog.mac", " nop\n");
  sandbox().writeFile("prog.app", "old\n");
  chmod(sandbox().native("prog.app").c_str(), 0640);
  ASSERT_EQ(run({"-$", "prog.mac"}).rc, 0);
  struct stat st {};
  ASSERT_EQ(stat(sandbox().native("prog.app").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Lf(sandbox().readFile("prog.app")), " nop\n");
}

TEST_F(QrexpandRun, ReadOnlyOutputIsNotReplaced) {
  sandbox().writeFile("prog.mac", " nop\n");
  sandbox().writeFile("prog.app", "keep\n");
  chmod(sandbox().native("prog.app").c_str(), 0444);
  if (access(sandbox().native("prog.app").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  auto r = run({"-$", "prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.err, "QREXPAND-Fatal-20 Can't open \"c:\\prog.app\"\n");
  EXPECT_EQ(sandbox().readFile("prog.app"), "keep\n");
}

}  // namespace
