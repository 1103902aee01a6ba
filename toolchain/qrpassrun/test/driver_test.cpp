// ExecLangModule with stand-in passes: what each pass receives, how its
// end is judged, and the files the driver leaves behind.
#include <sys/stat.h>

#include <filesystem>

#include "driver_fixture.h"
#include "qrpassrun/qrpassrun.h"
#include "win/filesys.h"
#include "win/kobject.h"

namespace qrpassrun {
void SetPassFilesClosedHookForTests(void (*hook)());
}

namespace fs = std::filesystem;

namespace qrpassrun_test {
namespace {

using Strings = std::vector<std::string>;

class QrPassRunDriver : public DriverTest {};

TEST_F(QrPassRunDriver, NoWordsWritesBannerAndUsageAndLeavesNoTemporaries) {
  EXPECT_EQ(exec({}), 0);
  auto lines = messageLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Vorn C Compiler (32) Version 4.70");
  EXPECT_NE(lines[1].find("Copyright"), std::string::npos);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "usage: qrdrive [ options ] files.");
  EXPECT_TRUE(tmpFiles().empty());
  EXPECT_STREQ(GetDriverVersion(), "1.82");
}

TEST_F(QrPassRunDriver, CompileAndLinkHandsEachPassItsVector) {
  ASSERT_EQ(exec({"x.c"}), 0) << messages_;
  EXPECT_EQ(messages_, "");
  ASSERT_EQ(runs("qrparse"), 1);
  ASSERT_EQ(runs("qrgen"), 1);
  ASSERT_EQ(runs("qrtrans"), 1);
  ASSERT_EQ(runs("qrbind"), 1);
  EXPECT_EQ(runs("qrexpand") + runs("qrprep"), 0);

  Dump parse = dump("qrparse");
  ASSERT_EQ(parse.argv.size(), 2u);
  EXPECT_EQ(parse.argv[0], bin() + "/qrparse");
  EXPECT_EQ(parse.argv[1], "-z@");
  ASSERT_EQ(parse.env.size(), 11u);
  EXPECT_EQ(Strings(parse.env.begin(), parse.env.begin() + 7), (Strings{" ", " ", " ", " ", " ", home(), tmp()}));
  EXPECT_EQ(Strings(parse.env.begin() + 7, parse.env.begin() + 10), (Strings{"-XO", "-XM", "x.c"}));
  const std::string tb = parse.env[10];

  Dump gen = dump("qrgen");
  ASSERT_EQ(gen.argv.size(), 5u);
  EXPECT_EQ(Strings(gen.argv.begin() + 1, gen.argv.begin() + 4), (Strings{"-XO", "-XM", tb}));
  const std::string ta = gen.argv[4];
  EXPECT_NE(ta, tb);
  EXPECT_TRUE(Contains(gen.env, {"TMP=" + tmp()})) << "qrgen keeps the driver's environment";

  Dump trans = dump("qrtrans");
  EXPECT_EQ(trans.env, (Strings{" ", " ", " ", " ", " ", home(), tmp(), "-XE", "-GN", "x", "-zc", "-O1", "-o", "x.rel",
                                "-$", ta}));
  Dump bind = dump("qrbind");
  EXPECT_EQ(bind.env,
            (Strings{" ", " ", " ", " ", " ", home(), tmp(), "-TVorn", "cVornml.lib", "x.rel", "-o", "x.abs", "-$"}));
  EXPECT_TRUE(tmpFiles().empty()) << "intermediates and stream files are removed";
}

TEST_F(QrPassRunDriver, HomesAreBlankWhenMissingAndFamilyHomeComesFirst) {
  // No homes: the passes are named with -Y; entries 4 and 5 hold a blank.
  ASSERT_EQ(execWith({"-Y," + bin(), "-c", "x.asm"}, nullptr, nullptr), 0) << messages_;
  Dump trans = dump("qrtrans");
  EXPECT_EQ(trans.argv[0], bin() + "/qrtrans");
  EXPECT_EQ(Strings(trans.env.begin() + 4, trans.env.begin() + 6), (Strings{" ", " "}));

  // A family home with its own bin wins over the home.
  std::string family = work() + "/family";
  fs::create_directories(family + "/bin");
  fs::copy_file(PASSSTUB_PATH, family + "/bin/qrtrans");
  std::string h = home();
  ASSERT_EQ(execWith({"-c", "y.asm"}, h.c_str(), family.c_str()), 0) << messages_;
  Dump second = dump("qrtrans", 1);
  EXPECT_EQ(second.argv[0], family + "/bin/qrtrans");
  EXPECT_EQ(Strings(second.env.begin() + 4, second.env.begin() + 7), (Strings{family, home(), tmp()}));
}

// The block is a pass's whole environment: the platform settings that fix
// its dates, time zone, drives and code page ride in the placeholders, set
// ones only and in a fixed order; the arguments still begin at index 7.
TEST_F(QrPassRunDriver, PlatformSettingsReachThePassesInThePlaceholders) {
  setEnv("SOURCE_DATE_EPOCH", "1059458845");
  setEnv("ZELT_ACP", "932");
  ASSERT_EQ(exec({"-c", "x.asm"}), 0) << messages_;
  Dump trans = dump("qrtrans");
  EXPECT_EQ(Strings(trans.env.begin(), trans.env.begin() + 7),
            (Strings{"SOURCE_DATE_EPOCH=1059458845", "ZELT_ACP=932", " ", " ", " ", home(), tmp()}));
  EXPECT_EQ(trans.env.back(), "x.asm");

  setEnv("TZ", "UTC");
  setEnv("ZELT_DRIVES", "Q=" + work());
  ASSERT_EQ(exec({"-#", "-c", "y.asm"}), 0);
  EXPECT_EQ(messages_.find("SOURCE_DATE_EPOCH"), std::string::npos) << "the listing shows arguments only";
  ASSERT_EQ(exec({"-c", "y.asm"}), 0) << messages_;
  const Strings all = dump("qrtrans", 1).env;
  EXPECT_EQ(Strings(all.begin(), all.begin() + 4),
            (Strings{"SOURCE_DATE_EPOCH=1059458845", "TZ=UTC", "ZELT_DRIVES=Q=" + work(), "ZELT_ACP=932"}));
}

TEST_F(QrPassRunDriver, OptionHGoesAtIndexSevenOfTheAssemblerOnly) {
  ASSERT_EQ(exec({"-H", "-c", "x.asm"}), 0) << messages_;
  EXPECT_EQ(dump("qrtrans").env.at(7), "-H");
  ASSERT_EQ(exec({"-H", "-c", "y.c"}), 0) << messages_;
  EXPECT_FALSE(Contains(dump("qrparse").env, {"-H"}));
  EXPECT_EQ(dump("qrtrans", 1).env.at(7), "-H");
}

TEST_F(QrPassRunDriver, CodeGeneratorExitingThreeRunsAgainWithXP) {
  steer("qrgen", "exit", "3 0");
  ASSERT_EQ(exec({"-c", "x.c"}), 0) << messages_;
  ASSERT_EQ(runs("qrgen"), 2);
  Strings first = dump("qrgen", 0).argv, second = dump("qrgen", 1).argv;
  Strings expected = first;
  expected.insert(expected.end() - 2, "-XP");
  EXPECT_EQ(second, expected);
  EXPECT_EQ(runs("qrtrans"), 1);
}

TEST_F(QrPassRunDriver, CodeGeneratorRunsOnceUnderXP) {
  steer("qrgen", "exit", "3");
  EXPECT_EQ(exec({"-XP", "-c", "x.c"}) & 2, 2);
  EXPECT_EQ(runs("qrgen"), 1);
  EXPECT_EQ(runs("qrtrans"), 0);
}

TEST_F(QrPassRunDriver, PassOutputIsCopiedOutputFirstAndWarningsCountUnderBe) {
  steer("qrtrans", "stdout", "out line\n");
  steer("qrtrans", "stderr", "x.asm 3: qrtrans-Warning-501 : something\nplain\n");
  EXPECT_EQ(exec({"-c", "x.asm"}), 0);
  EXPECT_EQ(messages_, "out line\r\nx.asm 3: qrtrans-Warning-501 : something\r\nplain\r\n");
  EXPECT_EQ(exec({"-Be", "-c", "y.asm"}), 2);
}

// Another run's sweep of stale work files, the moment a pass's files are
// closed: what the pass wrote still reaches the message file.
std::string g_sweptFolder;
void SweepAsAnotherRunWould() {
  for (const char* prefix : {"STDO", "STDE"}) {
    std::string made;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (zw::CreateWorkFile(g_sweptFolder, prefix, "", &made, &h)) {
      CloseHandle(h);
      DeleteFileA(made.c_str());
    }
  }
}

TEST_F(QrPassRunDriver, ASweepByAnotherRunAfterThePassEndsLosesNoneOfItsOutput) {
  g_sweptFolder = tmp();
  qrpassrun::SetPassFilesClosedHookForTests(SweepAsAnotherRunWould);
  steer("qrtrans", "stdout", "out line\n");
  steer("qrtrans", "stderr", "x.asm 3: qrtrans-Warning-501 : something\n");
  const int code = exec({"-c", "x.asm"});
  qrpassrun::SetPassFilesClosedHookForTests(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(messages_, "out line\r\nx.asm 3: qrtrans-Warning-501 : something\r\n");
  EXPECT_TRUE(tmpFiles().empty());
}

TEST_F(QrPassRunDriver, FailedPassAbandonsItsFileAndTheLinkButNotLaterFiles) {
  for (const char* codes : {"1 0", "kill 0"}) {
    for (const auto& f : fs::directory_iterator(work())) fs::remove(f.path());
    steer("qrparse", "exit", codes);
    EXPECT_EQ(exec({"a.c", "b.c"}), 2) << codes;
    EXPECT_EQ(runs("qrparse"), 2) << codes;
    EXPECT_EQ(runs("qrgen"), 1) << "only b.c goes on";
    EXPECT_EQ(runs("qrtrans"), 1);
    EXPECT_EQ(runs("qrbind"), 0) << "no link after a failure";
    EXPECT_TRUE(Contains(dump("qrtrans").env, {"-o", "b.rel"}));
  }
}

TEST_F(QrPassRunDriver, AssemblerFailureFailsTheRun) {
  steer("qrtrans", "exit", "kill");
  EXPECT_EQ(exec({"x.asm"}), 2);
  EXPECT_EQ(runs("qrbind"), 0);
  EXPECT_TRUE(tmpFiles().empty());
}

// A pass ended by a signal fails the run with a line that names it and the
// signal, after what the pass wrote, and leaves no temporary file.
TEST_F(QrPassRunDriver, PassEndedBySignalIsReported) {
  const struct {
    const char* how;
    const char* signal;
  } cases[] = {{"segv", "11 (SIGSEGV)"}, {"kill", "9 (SIGKILL)"}};
  for (const auto& c : cases) {
    for (const auto& f : fs::directory_iterator(work())) fs::remove(f.path());
    steer("qrgen", "exit", c.how);
    steer("qrgen", "stderr", "qrgen-Warning-501: Illegal option '-Qx'\n");
    EXPECT_EQ(exec({"-c", "a.c"}), 2) << c.how;
    EXPECT_EQ(messageLines(), (Strings{"qrgen-Warning-501: Illegal option '-Qx'",
                                       "qrdrive-Fatal-117 : \"" + bin() + "/qrgen\" ended by signal " + c.signal}));
    EXPECT_EQ(runs("qrtrans"), 0) << c.how;
    EXPECT_TRUE(tmpFiles().empty()) << c.how;
  }
  // A pass that exits with a failure says nothing more.
  steer("qrgen", "exit", "1");
  fs::remove(work() + "/qrgen.stderr");
  EXPECT_EQ(exec({"-c", "a.c"}), 2);
  EXPECT_TRUE(messageLines().empty()) << messages_;
}

TEST_F(QrPassRunDriver, PassThatCannotBeStartedIsReported) {
  fs::remove(bin() + "/qrtrans");
  EXPECT_EQ(exec({"-c", "x.asm"}), 2);
  EXPECT_EQ(messageLines(), (Strings{"qrdrive-Fatal-116 : Can't execute \".\\qrtrans\""}));

  fs::copy_file(PASSSTUB_PATH, bin() + "/qrtrans");
  ::chmod((bin() + "/qrbind").c_str(), 0644);
  EXPECT_EQ(exec({"x.asm"}), 2);
  EXPECT_EQ(messageLines(), (Strings{"qrdrive-Fatal-116 : Can't execute \"" + bin() + "/qrbind\""}))
      << "not executable";
  EXPECT_TRUE(tmpFiles().empty());
}

TEST_F(QrPassRunDriver, VerFileLivesFromParseToCodeGeneration) {
  const std::string ver = tmp() + "/a.b.ver";
  steer("qrparse", "peek", ver);
  steer("qrgen", "peek", ver);
  steer("qrtrans", "peek", ver);
  ASSERT_EQ(exec({"-c", "src/a.b.c"}), 0) << messages_;
  const std::string text = "; Vorn C Compiler - Driver(32) Version 1.82 \r\n; Option : -c src/a.b.c\r\n";
  EXPECT_EQ(readWork("qrparse.0.peek"), text);
  EXPECT_EQ(readWork("qrgen.0.peek"), text);
  EXPECT_FALSE(workHas("qrtrans.0.peek")) << "removed after qrgen";
  EXPECT_FALSE(fs::exists(ver));
  EXPECT_TRUE(Contains(dump("qrtrans").env, {"-GN", "a.b", "-zc"}));
}

TEST_F(QrPassRunDriver, VerFileIsRemovedWhenTheCodeGeneratorIsNotRun) {
  steer("qrparse", "peek", tmp() + "/p.ver");
  ASSERT_EQ(exec({"-P", "p.c"}), 0) << messages_;
  EXPECT_TRUE(workHas("qrparse.0.peek"));
  EXPECT_TRUE(tmpFiles().empty());
  EXPECT_EQ(dump("qrparse").env.back(), "p.i");
}

TEST_F(QrPassRunDriver, KeptIntermediatesWithZDollar) {
  ASSERT_EQ(exec({"-z$", "-c", "x.c"}), 0) << messages_;
  Strings names = tmpFiles();
  ASSERT_EQ(names.size(), 2u);
  for (const auto& n : names) EXPECT_TRUE(n.rfind("TA", 0) == 0 || n.rfind("TB", 0) == 0) << n;
}

TEST_F(QrPassRunDriver, PreprocessOnlySendsTheTextToStandardOutput) {
  steer("qrparse", "stdout", "int x;\r\nint y;\n");
  steer("qrparse", "stderr", "note\n");
  testing::internal::CaptureStdout();
  int res = exec({"-E", "x.c"});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(res, 0);
  EXPECT_EQ(out, "int x;\nint y;\n");
  EXPECT_EQ(messages_, "note\r\n");
  EXPECT_EQ(dump("qrparse").env.back(), "x.c");
  EXPECT_EQ(runs("qrgen"), 0);
}

TEST_F(QrPassRunDriver, MacroSourceGoesThroughExpandAndPrep) {
  ASSERT_EQ(exec({"-S", "x.mac"}), 0) << messages_;
  Dump expand = dump("qrexpand"), prep = dump("qrprep");
  EXPECT_EQ(Strings(expand.env.begin() + 7, expand.env.begin() + 10), (Strings{"-TVorn", "-$", "-o"}));
  const std::string ta = expand.env.at(10);
  EXPECT_EQ(expand.env.back(), "x.mac");
  EXPECT_EQ(Strings(prep.env.begin() + 7, prep.env.end()),
            (Strings{"-TVorn", "-I", ".", "-$", "-GN", "x", "-o", "x.asm", ta}));
  EXPECT_EQ(runs("qrtrans"), 0);
}

TEST_F(QrPassRunDriver, SeparateAssemblyGivesEachFileOnlyItsOwnWords) {
  ASSERT_EQ(exec({"-c", "a.c", "b.c"}), 0) << messages_;
  Strings a = dump("qrtrans", 0).env, b = dump("qrtrans", 1).env;
  EXPECT_EQ(Strings(a.begin() + 7, a.end() - 1), (Strings{"-XE", "-GN", "a", "-zc", "-O1", "-o", "a.rel", "-$"}));
  EXPECT_EQ(Strings(b.begin() + 7, b.end() - 1), (Strings{"-XE", "-GN", "b", "-zc", "-O1", "-o", "b.rel", "-$"}));
  EXPECT_EQ(runs("qrbind"), 0);
}

TEST_F(QrPassRunDriver, InputThatIsAlsoTheOutputStopsTheRun) {
  EXPECT_EQ(exec({"-o", "x.c", "x.c"}), 6);
  EXPECT_EQ(messageLines(), (Strings{"qrdrive-Warning-520 : The suffix not fit for output-file \"x.c\"",
                                     "qrdrive-Fatal-103 : \"x.c\" files are the same"}));
  EXPECT_EQ(runs("qrparse"), 0);
}

TEST_F(QrPassRunDriver, ArgumentsWithBlanksAndQuotesReachThePassesWhole) {
  writeWork("opts.cmd", "-D\"A B\" \"my file.c\" -DQ=\\\"q\\\"\n\"-W2,-x y\"\n");
  ASSERT_EQ(exec({"-c", "-fopts.cmd"}), 0) << messages_;
  Dump parse = dump("qrparse");
  EXPECT_TRUE(Contains(parse.env, {"-DA B", "-DQ=\"q\""}));
  EXPECT_TRUE(Contains(parse.env, {"my file.c"}));
  EXPECT_TRUE(Contains(dump("qrgen").argv, {"-x y"}));
  EXPECT_TRUE(Contains(dump("qrtrans").env, {"-o", "my file.rel"}));
}

TEST_F(QrPassRunDriver, DefaultSettingsFileIsReadAfterTheCommandLine) {
  writeWork("defaults.cmd", "-c");
  setEnv("QRDRIVE", work() + "/defaults.cmd\\");
  ASSERT_EQ(exec({"x.asm"}), 0) << messages_;
  EXPECT_EQ(runs("qrtrans"), 1);
  EXPECT_EQ(runs("qrbind"), 0) << "-c from the QRDRIVE file";
}

}  // namespace
}  // namespace qrpassrun_test
