// The option language: CheckOption's verdicts, the words each option
// hands to the passes (seen through "-#"), messages and command files.
#include <algorithm>
#include <filesystem>
#include <map>

#include "driver_fixture.h"

namespace fs = std::filesystem;

namespace qrpassrun_test {
namespace {

using Strings = std::vector<std::string>;

class QrPassRunOptions : public DriverTest {};

TEST_F(QrPassRunOptions, CheckOptionAnswersTheLastMessageAndItsSubject) {
  struct Case {
    Strings words;
    int code;
    std::string text;
  } cases[] = {
      {{"-c", "x.c"}, 0, "<null>"},
      {{"-V"}, 0, "<null>"},
      {{"-Q"}, 517, "-Q"},
      {{"-c"}, 513, "<null>"},
      {{"-c", "-o", "out.rel", "a.c", "b.c"}, 518, "-o"},
      {{"-c", "-lf", "l.lst", "a.c", "b.c"}, 518, "-l"},
      {{"-ms", "-ml", "x.c"}, 1026, "-ml"},
      {{"-c", "-S", "x.c"}, 1026, "-S"},
      {{"-w", "-c", "-c", "x.c"}, 1026, "-c"},
      {{"x.c", "-o"}, 516, "-o"},
      {{"-o", "-x.abs", "x.c"}, 522, "-o"},
      {{"-Wq,-x", "x.c"}, 521, "-Wq,-x"},
      {{"-Wa,", "x.c"}, 521, "-Wa,"},
      {{"-w4", "x.c"}, 520, "-w4"},
      // A value past 64 bits is too large, not malformed; "0x" alone has no digits.
      {{"-w18446744073709551616", "x.c"}, 520, "-w18446744073709551616"},
      {{"-w0x", "x.c"}, 520, "-w0x"},
      {{"-w0x3", "x.c"}, 0, "<null>"},
      {{"-Ox", "x.c"}, 520, "-Ox"},
      {{"-F0x10", "x.c"}, 0, "<null>"},
      {{"-F10H", "x.c"}, 520, "-F10H"},
      {{"-H", "-F10H", "x.c"}, 0, "<null>"},
      {{"-H", "-F0x10", "x.c"}, 520, "-F0x10"},
      {{"-Ms12", "x.c"}, 1028, "<null>"},
      {{"-DX=", "x.c"}, 521, "-DX="},
      {{"-Zxhuge", "x.c"}, 522, "huge"},
      {{"-Zaname,big", "x.c"}, 522, "-Za"},
      {{"-r", "x.c"}, 523, "<null>"},
      {{"=x", "x.c"}, 516, "=x"},
      {{"-z", "x.c"}, 516, "-z"},
      {{"-zfoo", "x.c"}, 517, "-zfoo"},
      {{"-Nb7", "x.c"}, 516, "-Nb7"},
      {{"-g2", "x.c"}, 520, "-g2"},
      {{"x.mac", "-s"}, 516, "-s"},
      {{"-s", "x.mac"}, 513, "<null>"},
      {{"-sN=", "x.mac"}, 521, "-sN="},
      {{"-sN=q", "x.mac"}, 520, "-sN=q"},
      {{"-lq", "x.c"}, 517, "-lq"},
      {{"-lp", "x.c", "y.c"}, 520, "-lpx.c"},
      {{"-lf", "a.lst", "-lfb.lst", "x.c"}, 1026, "-lfb.lst"},
      {{"-o", "x.c", "x.c"}, 514, "x.c"},
      {{"-c", "x.s"}, 1027, "x.s"},
      {{"-c", "*.c", "x.c"}, 0, "<null>"},
      {{"-A", "-Xec", "x.c"}, 1026, "-Xec"},
      {{"-fmissing.cmd", "x.c"}, 525, "missing.cmd"},
  };
  for (const auto& cs : cases) {
    auto [code, text] = check(cs.words);
    std::string line;
    for (const auto& w : cs.words) line += w + " ";
    EXPECT_EQ(code, cs.code) << line;
    EXPECT_EQ(text, cs.text) << line;
  }
  EXPECT_TRUE(fs::is_empty(work())) << "CheckOption starts no pass";
  EXPECT_TRUE(tmpFiles().empty());
}

// A file or folder name that a pass would refuse is refused before any
// pass runs; the same characters pass everywhere else.
TEST_F(QrPassRunOptions, NamesThePassesRefuseAreRefusedFirst) {
  struct Case {
    Strings words;
    std::string name;
  } cases[] = {
      {{"-c", "a+b.c"}, "a+b.c"},
      {{"a.c", "b[1].rel"}, "b[1].rel"},
      {{"a.c", "m;.lcf"}, "m;.lcf"},
      {{"-c", "x.c", "-o", "x,y.rel"}, "x,y.rel"},
      {{"-c", "-o", "--", "-x=y.rel", "x.c"}, "-x=y.rel"},
      {{"-c", "x.c", "-lfm=p.lst"}, "m=p.lst"},
      {{"-I", "in[c]", "x.c"}, "in[c]"},
      {{"-L", "l;b", "x.c"}, "l;b"},
      {{"-YI,in+c", "x.c"}, "in+c"},
      {{"-e", "e=f", "x.c"}, "e=f"},
      {{"-Zf", "b+.blt", "x.c"}, "b+.blt"},
      {{"-c", "t\tab.c"}, "t\tab.c"},
  };
  for (const auto& cs : cases) {
    std::string line;
    for (const auto& w : cs.words) line += w + " ";
    EXPECT_EQ(check(cs.words), std::make_pair(522, cs.name)) << line;
    EXPECT_EQ(exec(cs.words), 2) << line;
    EXPECT_EQ(messageLines(), Strings{"qrdrive-Fatal-114 : Invalid argument \"" + cs.name + "\""}) << line;
    EXPECT_EQ(runs("qrparse") + runs("qrtrans") + runs("qrbind"), 0) << line;
  }
  EXPECT_EQ(exec({"-c", "a b~c.c", "-o", "C:\\o/u t.rel", "-I", "i{n}c"}), 0) << messages_;
  EXPECT_EQ(runs("qrtrans"), 1);
}

TEST_F(QrPassRunOptions, HashListsThePassLinesAndStartsNothing) {
  ASSERT_EQ(exec({"-#", "x.c"}), 0) << messages_;
  auto lines = messageLines();
  ASSERT_EQ(lines.size(), 4u) << messages_;
  EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), bin() + "/qrparse");
  auto passes = hashLines();
  Strings parse = passes["qrparse"], gen = passes["qrgen"], trans = passes["qrtrans"], bind = passes["qrbind"];
  ASSERT_EQ(parse.size(), 4u);
  EXPECT_EQ(Strings(parse.begin(), parse.end() - 1), (Strings{"-XO", "-XM", "x.c"}));
  EXPECT_EQ(gen, (Strings{"-XO", "-XM", parse.back(), trans.back()}));
  EXPECT_EQ(Strings(trans.begin(), trans.end() - 1), (Strings{"-XE", "-GN", "x", "-zc", "-O1", "-o", "x.rel", "-$"}));
  EXPECT_EQ(bind, (Strings{"-TVorn", "cVornml.lib", "x.rel", "-o", "x.abs", "-$"}));
  EXPECT_TRUE(fs::is_empty(work()));
  EXPECT_TRUE(tmpFiles().empty());
}

// What one option line hands to one pass.
TEST_F(QrPassRunOptions, OptionsReachTheirPassesAsTheTableSays) {
  struct Case {
    Strings words;
    const char* pass;
    Strings expected;  // a run of words in that pass's line
  } cases[] = {
      {{"-D", "X=1", "x.app"}, "qrprep", {"-TVorn", "-DX=1", "-I", "."}},
      {{"-DX=1", "x.c"}, "qrparse", {"-DX=1", "-XO"}},
      {{"-GN", "y", "x.c"}, "qrtrans", {"-GN", "y", "-XE", "-zc"}},
      {{"-GNy", "x.c"}, "qrtrans", {"-GN", "y", "-XE", "-zc", "-O1"}},
      {{"-Wa,-x,-y", "x.c"}, "qrtrans", {"-x", "-y", "-XE"}},
      {{"-O", "x.c"}, "qrgen", {"-O0", "-XO"}},
      {{"-O3", "x.c"}, "qrgen", {"-O", "-XO"}},
      {{"-O2", "x.c"}, "qrgen", {"-O2", "-XO"}},
      {{"-XS", "x.c"}, "qrparse", {"-XS4", "-XO"}},
      {{"-XS", "x.c"}, "qrgen", {"-XS4", "-XO"}},
      {{"-Xec", "x.c"}, "qrgen", {"-Xec", "-XO"}},
      {{"-Ao", "x.c"}, "qrparse", {"-XM", "x.c"}},
      {{"-gb", "x.c"}, "qrparse", {"-gb", "-XO"}},
      {{"-gb", "x.c"}, "qrtrans", {"-g", "-XE"}},
      {{"-gb", "x.c"}, "qrbind", {"-TVorn", "-ga", "cVornml.lib"}},
      {{"-g", "x.c"}, "qrgen", {"-g", "-XO"}},
      {{"-g1", "x.c"}, "qrtrans", {"-g1", "-XE"}},
      {{"-gf", "x.c"}, "qrparse", {"-g", "-gf", "-XO"}},
      {{"-I", "inc", "x.c"}, "qrtrans", {"-I", "inc", "-XE"}},
      {{"-L", "lib", "x.c"}, "qrbind", {"-TVorn", "-L", "lib", "cVornml.lib"}},
      {{"-zr", "x.c"}, "qrbind", {"-TVorn", "-zr", "cVornml.lib"}},
      {{"-ms", "x.c"}, "qrgen", {"-XO", "-XM", "-ms"}},
      {{"-ms", "x.c"}, "qrbind", {"-TVorn", "cVornms.lib", "x.rel"}},
      {{"-Za", "name,near", "x.c"}, "qrparse", {"-ZA", "near", "-Za", "name", "-XO"}},
      {{"-ZCfar", "x.c"}, "qrgen", {"-ZC", "far", "-XO"}},
      {{"-Ms12", "x.mac"}, "qrexpand", {"-TVorn", "-Ms", "1", "-$"}},
      {{"-l", "x.c"}, "qrtrans", {"-l", "-XE", "-lf", "x.lst", "-GN"}},
      {{"-l", "x.c"}, "qrbind", {"x.rel", "-lf", "x.map", "-o", "x.abs"}},
      {{"-lsp40", "x.c"}, "qrtrans", {"-ls", "-lp40", "-XE", "-lf", "x.lst"}},
      {{"-lf", "out.map", "x.c"}, "qrbind", {"-lf", "out.map", "-o", "x.abs"}},
      {{"-w", "x.c"}, "qrbind", {"-TVorn", "-w", "cVornml.lib"}},
      {{"-w2", "x.c"}, "qrtrans", {"-w1", "-XE"}},
      {{"-w0", "x.c"}, "qrtrans", {"-w0", "-XE"}},
      {{"-Xuc", "x.c"}, "qrparse", {"-XM", "-Xuc", "-D", "__CHAR_UNSIGNED__", "x.c"}},
      {{"-J", "-c", "x.asm"}, "qrtrans", {"-J", "-XE", "-O1", "-o", "x.rel"}},
      {{"-J", "x.c"}, "qrtrans", {"-J", "-XE", "-GN", "x", "-zc", "-O1", "-o"}},
      {{"-t", "-GF", "x.c"}, "qrtrans", {"-GN", "x", "-O1"}},
      {{"-GF", "x.c"}, "qrbind", {"-o", "x.abf"}},
      {{"-u", "-uX", "x.c"}, "qrbind", {"-TVorn", "-uX"}},
      {{"-e", "err.txt", "x.c"}, "qrbind", {"-TVorn", "-e", "err.txt", "cVornml.lib"}},
      {{"-Xt", "x.asm"}, "qrtrans", {"-Xt", "-O1", "-$", "x.asm"}},
      {{"-c", "-o", "out.rel", "x.c"}, "qrtrans", {"-o", "out.rel"}},
      {{"-r", "-o", "all.rel", "x.rel"}, "qrbind", {"-TVorn", "-r", "x.rel", "-o", "all.rel"}},
      {{"-YI,/inc", "x.c"}, "qrparse", {"-I", "/inc/", "x.c"}},
      {{"-V", "-c", "x.c"}, "qrtrans", {"-O1", "-o", "x.rel", "-V"}},
      {{"-c", "--", "-odd.c"}, "qrtrans", {"-GN", "--", "-odd", "-zc"}},
  };
  for (const auto& cs : cases) {
    Strings words = cs.words;
    words.insert(words.begin(), "-#");
    std::string line;
    for (const auto& w : cs.words) line += w + " ";
    int res = exec(words);
    EXPECT_EQ(res & 2, 0) << line << "\n" << messages_;
    auto passes = hashLines();
    EXPECT_TRUE(Contains(passes[cs.pass], cs.expected)) << line << "\n" << messages_;
  }
}

TEST_F(QrPassRunOptions, DefaultOptionsCanBeTurnedOff) {
  struct Case {
    Strings words;
    Strings parse;  // qrparse's words before the source
  } cases[] = {
      {{"x.c"}, {"-XO", "-XM"}},
      {{"-A", "x.c"}, {}},
      {{"-Ao", "x.c"}, {"-XM"}},
      {{"-Am", "x.c"}, {"-XO"}},
      {{"-ml", "x.c"}, {"-XO", "-XM", "-ml"}},
  };
  for (const auto& cs : cases) {
    Strings words = cs.words;
    words.insert(words.begin(), "-#");
    ASSERT_EQ(exec(words), 0) << messages_;
    Strings parse = hashLines()["qrparse"];
    ASSERT_GE(parse.size(), 2u);
    EXPECT_EQ(Strings(parse.begin(), parse.end() - 2), cs.parse) << cs.words[0];
  }
}

// Which passes run for a file and what they read and write; the
// intermediates show as "TA" and "TB".
TEST_F(QrPassRunOptions, PassSequenceFollowsTheSuffixAndTheStopOptions) {
  struct Case {
    Strings words;
    std::map<std::string, Strings> lines;
  } cases[] = {
      {{"-P", "x.c"}, {{"qrparse", {"-P", "-XO", "-XM", "x.c", "x.i"}}}},
      {{"-P", "-o", "y.i", "x.c"}, {{"qrparse", {"-P", "-XO", "-XM", "x.c", "y.i"}}}},
      {{"-Xb", "x.c"}, {{"qrparse", {"-XO", "-XM", "-Xb", "x.c", "x.blt", "-D", "__BUILTIN__"}}}},
      {{"-z#", "x.c"}, {{"qrparse", {"-XO", "-XM", "x.c", "TB"}}}},
      {{"-S", "-o", "y.asm", "x.c"},
       {{"qrparse", {"-XO", "-XM", "x.c", "TB"}}, {"qrgen", {"-XO", "-XM", "TB", "y.asm"}}}},
      {{"-XF", "-c", "x.c"},
       {{"qrparse", {"-XO", "-XM", "x.c", "TB"}},
        {"qrgen", {"-XO", "-XM", "TB", "x.asm"}},
        {"qrtrans", {"-XE", "-GN", "x", "-zc", "-O1", "-o", "x.rel", "-$", "x.asm"}}}},
      {{"-Xi", "-S", "x.c"},
       {{"qrparse", {"-XO", "-XM", "x.c", "TB"}},
        {"qrgen", {"-XO", "-XM", "TB", "TA"}},
        {"qrexpand", {"-TVorn", "-$", "-GN", "x", "-o", "x.asm", "TA"}}}},
      {{"-Mi", "-c", "x.mac"},
       {{"qrprep", {"-TVorn", "-I", ".", "-$", "-o", "TB", "x.mac"}},
        {"qrtrans", {"-GN", "x", "-O1", "-o", "x.rel", "-$", "TB"}}}},
      {{"-Mk", "-c", "x.mac"},
       {{"qrexpand", {"-TVorn", "-$", "-o", "TA", "x.mac"}},
        {"qrtrans", {"-GN", "x", "-O1", "-o", "x.rel", "-$", "TA"}}}},
      {{"-Mk", "-g", "-c", "x.mac"},
       {{"qrexpand", {"-TVorn", "-$", "-o", "x.asm", "x.mac"}},
        {"qrtrans", {"-g", "-GN", "x", "-O1", "-o", "x.rel", "-$", "x.asm"}}}},
      {{"-c", "x.app"},
       {{"qrprep", {"-TVorn", "-I", ".", "-$", "-o", "TB", "x.app"}},
        {"qrtrans", {"-GN", "x", "-O1", "-o", "x.rel", "-$", "TB"}}}},
      {{"-w", "-c", "x.s"}, {{"qrtrans", {"-w", "-O1", "-o", "x.rel", "-$", "x.s"}}}},
      {{"-o", "--", "-x.abs", "y.rel"}, {{"qrbind", {"-TVorn", "y.rel", "-o", "--", "-x.abs", "-$"}}}},
      {{"x.asm", "y.rel", "z.lib", "m.lcf"},
       {{"qrtrans", {"-O1", "-o", "x.rel", "-$", "x.asm"}},
        {"qrbind", {"m.lcf", "-TVorn", "y.rel", "z.lib", "x.rel", "-o", "x.abs", "-$"}}}},
  };
  for (const auto& cs : cases) {
    Strings words = cs.words;
    words.insert(words.begin(), "-#");
    std::string line;
    for (const auto& w : cs.words) line += w + " ";
    ASSERT_EQ(exec(words) & 2, 0) << line << messages_;
    auto passes = hashLines();
    for (auto& [pass, passWords] : passes)
      for (auto& w : passWords)
        if (w.rfind(tmp() + "/T", 0) == 0) w = w.substr(tmp().size() + 1, 2);
    EXPECT_EQ(passes, cs.lines) << line << "\n" << messages_;
  }
}

TEST_F(QrPassRunOptions, LoaderVariablesNeverReachAPassEnvironment) {
  // A file name with '=' is refused first; a pass-through word is not.
  EXPECT_EQ(exec({"-c", "-Wa,LD_PRELOAD=evil.so", "x.asm"}), 2);
  EXPECT_EQ(messageLines(), (Strings{"qrdrive-Fatal-116 : Can't execute \"" + bin() + "/qrtrans\""}));
  EXPECT_EQ(runs("qrtrans"), 0);
}

TEST_F(QrPassRunOptions, TwoWordOptionsMatchTheirOneWordForms) {
  // The intermediates' names differ from run to run: leave them out.
  auto lines = [this] {
    auto passes = hashLines();
    for (auto& [pass, words] : passes)
      words.erase(
          std::remove_if(words.begin(), words.end(), [this](const std::string& w) { return w.rfind(tmp(), 0) == 0; }),
          words.end());
    return passes;
  };
  ASSERT_EQ(exec({"-#", "-GN", "y", "-D", "Q", "-c", "x.app"}), 0) << messages_;
  auto spaced = lines();
  ASSERT_EQ(exec({"-#", "-GNy", "-DQ", "-c", "x.app"}), 0) << messages_;
  auto joined = lines();
  EXPECT_EQ(spaced, joined);
  EXPECT_TRUE(Contains(joined["qrprep"], {"-TVorn", "-GN", "y", "-DQ", "-I", "."}));
}

TEST_F(QrPassRunOptions, MessagesAreWrittenAsTheDriverPrintsThem) {
  EXPECT_EQ(exec({"-Q", "x.s", "-Ms12"}), 6);
  EXPECT_EQ(messageLines(), (Strings{"qrdrive-Fatal-109 : Unrecognized option \"-Q\"",
                                     "qrdrive-Warning-522 : Unknown suffix, \"x.s\" used as an 'assembler' file",
                                     "qrdrive-Warning-523 : Too many character for '-Ms'"}));
  // Silenced warnings still count.
  EXPECT_EQ(exec({"-w", "-c", "-c", "-#", "x.asm"}), 4);
  EXPECT_EQ(messageLines().size(), 1u) << "only the qrtrans line";
  // Under -Be a warning is an error.
  EXPECT_EQ(exec({"-Be", "-c", "-c", "x.asm"}), 2);
}

TEST_F(QrPassRunOptions, VersionOptionWritesTheDriverVersionLine) {
  EXPECT_EQ(exec({"-V"}), 0);
  auto lines = messageLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Vorn C Compiler (32) Version 4.70");
  EXPECT_EQ(lines[1], "Driver Version 1.82 ");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(exec({"-c"}), 2);
  EXPECT_EQ(messageLines(), (Strings{"qrdrive-Fatal-100 : No source file found in invocation"}));
}

TEST_F(QrPassRunOptions, CommandFilesKeepQuotedWordsAndRefuseNesting) {
  writeWork("a.cmd", "-c \"-DMSG=hello world\" -D\\\"Q \n  b\\c.c\r\n");
  ASSERT_EQ(exec({"-#", "-fa.cmd"}), 0) << messages_;
  auto passes = hashLines();
  // The "-#" line joins words with blanks; the quoted word holds one.
  EXPECT_TRUE(Contains(passes["qrparse"], {"-DMSG=hello", "world", "-D\"Q", "-XO"})) << messages_;
  EXPECT_EQ(passes["qrparse"].at(5), "b\\c.c");

  writeWork("outer.cmd", "-f inner.cmd");
  writeWork("inner.cmd", "x.c");
  EXPECT_EQ(check({"-fouter.cmd", "y.c"}), std::make_pair(519, std::string("inner.cmd")));
  writeWork("v.cmd", "-V x.c");
  EXPECT_EQ(check({"-fv.cmd"}), std::make_pair(517, std::string("-V")));
  writeWork("last.cmd", "x.c -o");
  EXPECT_EQ(check({"-flast.cmd", "y.c"}), std::make_pair(516, std::string("-o")))
      << "an argument never comes from the vector";
  EXPECT_EQ(check({"-f", "--", "a.cmd"}), std::make_pair(0, std::string("<null>")));

  setEnv("QRDRIVE", work() + "/outer.cmd");
  EXPECT_EQ(check({"y.c"}), std::make_pair(519, std::string("inner.cmd")));
  setEnv("QRDRIVE", work() + "/none.cmd");
  EXPECT_EQ(check({"y.c"}), std::make_pair(525, work() + "/none.cmd"));
}

TEST_F(QrPassRunOptions, ErrorFileIsProbedWithoutHarmingAnExistingFile) {
  EXPECT_EQ(check({"-e", "new.err", "x.c"}).first, 0);
  EXPECT_FALSE(workHas("new.err"));
  writeWork("keep.c", "int main;\n");
  EXPECT_EQ(check({"-e", "keep.c", "x.c"}).first, 0);
  EXPECT_EQ(readWork("keep.c"), "int main;\n");
  EXPECT_EQ(check({"-e", "nodir/x.err", "x.c"}), std::make_pair(525, std::string("nodir/x.err")));
}

TEST_F(QrPassRunOptions, PassFoldersFromY) {
  std::string other = work() + "/tools";
  ASSERT_EQ(exec({"-#", "-Ya," + other, "-Y2,/my tools", "x.c"}), 0) << messages_;
  auto lines = messageLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 18), "\"/my tools/qrgen\" ");
  EXPECT_EQ(lines[2].substr(0, lines[2].find(' ')), other + "/qrtrans");
  EXPECT_EQ(lines[3].substr(0, lines[3].find(' ')), bin() + "/qrbind");
  EXPECT_EQ(check({"-Yq,/x", "x.c"}), std::make_pair(521, std::string("-Yq,/x")));
  EXPECT_EQ(check({"-Ya,", "x.c"}), std::make_pair(521, std::string("-Ya,")));
}

}  // namespace
}  // namespace qrpassrun_test
