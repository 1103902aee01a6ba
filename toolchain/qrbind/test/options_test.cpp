#include <gtest/gtest.h>

#include "linktest.h"
#include "qrbind/driver.h"
#include "qrbind/files.h"
#include "qrbind/run.h"
#include "win/filesys.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

const std::string kBanner = "Vantori Unified Linker (32) V2.0l\n\n";
const std::string kUsage = "usage: qrbind [ options ] files.\n";

class LinkOptions : public LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    write("work/a.rel", module("DVorn", "a"));
    write("work/b.rel", module("DVorn", "b"));
  }
};

TEST_F(LinkOptions, UsageLine) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"-DVORN"}, {"-dvorn"}, {"-Quor1"}, {"-TVorn"}, {"-Tvorn"}}) {
    LinkResult r = link(args);
    if (args.size() == 1 && args[0] == "-dvorn") {
      // The first two characters of a processor option must match exactly.
      EXPECT_EQ(r.out, kBanner);
      EXPECT_EQ(r.err, "qrbind-Fatal-110: Unrecognized option \"-dvorn\"\n");
      EXPECT_EQ(r.status, -1);
      continue;
    }
    EXPECT_EQ(r.out, kUsage) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_EQ(filesIn("work").size(), 2u) << "no file was made";
}

TEST_F(LinkOptions, Banner) {
  struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"-V"}, kBanner, 0},       {{"-$", "a.rel"}, "", 0}, {{"-$", "-V"}, kBanner, 0},
      {{"-V", "-$"}, kBanner, 0}, {{"a.rel"}, kBanner, 0},
  };
  for (const auto& c : cases) {
    LinkResult r = link(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    EXPECT_EQ(r.status, c.status) << c.args[0];
  }
}

// One option line and the first message it gives, or none.
struct OptionCase {
  std::vector<std::string> args;
  std::string err;  // what standard error shows
  int status;
};

TEST_F(LinkOptions, MessagesOfTheOptionLanguage) {
  const OptionCase cases[] = {
      {{"-o", "x.abs", "-o", "y.abs", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-o\"\n", 0},
      {{"-L", "-o", "x", "a.rel"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"a.rel", "-L"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"-lfp", "a.rel"}, "qrbind-Fatal-105: Missing parameter \"-lfp\"\n", -1},
      {{"-lq", "a.rel"}, "qrbind-Fatal-106: Illegal sub option in '-l'\n", -1},
      {{"-lp", "a.rel"}, "qrbind-Fatal-105: Missing parameter \"-lp\"\n", -1},
      {{"-lpzz", "a.rel"}, "qrbind-Fatal-106: Illegal sub option in '-l'\n", -1},
      {{"-lp-3", "a.rel"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"-l", "-l", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-l\"\n", 0},
      {{"-lg", "-la", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-lg\"\n", 0},
      {{"-w-", "a.rel"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"-w", "-w1", "a.rel"}, "", 0},  // repeated: hidden, and so is its own warning
      {{"-w1", "-w", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-w\"\n", 0},
      // a.rel has no debug part: the debug options that keep it say so.
      {{"-ga", "-ng", "a.rel"},
       "qrbind-Warning-518: Illegal parameter \"-ng\"\n"
       "qrbind-Warning-522: No debug information exist in \"a.rel\"\n",
       0},
      {{"-k", "-GF", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-GF\"\n", 0},
      {{"-GF", "-ga", "a.rel"}, "qrbind-Warning-522: No debug information exist in \"a.rel\"\n", 0},
      {{"-u", "main", "-u", "main", "a.rel"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"-usections", "a.rel"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"-u", "a+b", "a.rel"}, "qrbind-Fatal-108: Illegal character \"+\"\n", -1},
      {{"-u", "-x", "a.rel"}, "qrbind-Fatal-104: Bad parameter syntax\n", -1},
      {{"-r", "a.rel"}, "qrbind-Fatal-112: '-r' option requires '-o' option\n", -1},
      {{"-r", "-ng", "-o", "x.abs", "a.rel"}, "qrbind-Fatal-113: Both '-r' and '-ng' are set\n", -1},
      {{"-F", "a.rel"}, "qrbind-Fatal-105: Missing parameter \"-F\"\n", -1},
      {{"-F0x1G", "a.rel"}, "qrbind-Fatal-157: Bad fill value\n", -1},
      {{"-F0x100000000", "a.rel"}, "qrbind-Fatal-157: Bad fill value\n", -1},
      {{"-F1", "-F2", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-F\"\n", 0},
      {{"a.rel", "-H"}, "qrbind-Fatal-110: Unrecognized option \"-H\"\n", -1},
      {{"-H", "-H", "a.rel"},
       "qrbind-Warning-518: Illegal parameter \"-H\"\nqrbind-Fatal-110: Unrecognized option \"-H\"\n",
       -1},
      {{"-DVorn", "-DKavel", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-Txx\"\n", 0},
      {{"-TVorn", "-DVorn", "a.rel"}, "qrbind-Warning-518: Illegal parameter \"-Txx\"\n", 0},
      {{"-TVornX", "a.rel"}, "qrbind-Fatal-110: Unrecognized option \"-TVornX\"\n", -1},
      {{"-TQRHOMEVorn", "a.rel"}, "qrbind-Fatal-110: Unrecognized option \"-TQRHOMEVorn\"\n", -1},
      {{"-zq", "a.rel"}, "qrbind-Fatal-110: Unrecognized option \"-zq\"\n", -1},
      {{"-gmx", "a.rel"}, "qrbind-Fatal-110: Unrecognized option \"-gmx\"\n", -1},
      {{"-o", "NUL", "a.rel"}, "qrbind-Fatal-101: Illegal file specification \"NUL\"\n", -1},
      {{"-o", std::string(261, 'o'), "a.rel"},
       "qrbind-Fatal-101: Illegal file specification \"" + std::string(261, 'o') + "\"\n",
       -1},
      {{"-V", "-V"}, "qrbind-Warning-518: Illegal parameter \"-V\"\n", 0},
      {{"-T"}, "qrbind-Fatal-100: No source file found in invocation\n", -1},
  };
  for (const auto& c : cases) {
    LinkResult r = link(c.args);
    std::string line;
    for (const auto& a : c.args) line += a.substr(0, 20) + " ";
    EXPECT_EQ(r.err, c.err) << line;
    EXPECT_EQ(r.status, c.status) << line;
  }
  EXPECT_TRUE(tempFiles().empty()) << "every way of ending removed the message temporary";
}

TEST_F(LinkOptions, RepeatedOutputKeepsTheFirstName) {
  ParsedRun p = parse({"-o", "first.abs", "-o", "second.abs", "a.rel"});
  ASSERT_FALSE(p.ended);
  EXPECT_EQ(p.run->settings.outputName, "first.abs");
  EXPECT_EQ(p.run->inputs.objects.size(), 1u) << "the ignored name was not taken as an input";
  EXPECT_EQ(p.run->reporter.warnings, 1u);
}

TEST_F(LinkOptions, LiteralMode) {
  write("work/-in.rel", module("DVorn"));
  ParsedRun p = parse({"-o--", "-x.abs", "--", "-in.rel", "-L", "--", "-lib"});
  ASSERT_FALSE(p.ended) << p.err();
  EXPECT_EQ(p.run->settings.outputName, "-x.abs");
  ASSERT_NE(p.run->inputs.objects.first(), nullptr);
  EXPECT_EQ(p.run->inputs.objects.first()->name, "-in.rel");
  EXPECT_EQ(p.run->folders.list().back().name, "-LIB\\");
  // "--" while -u waits is ignored, so the next "-..." is an option there.
  ParsedRun q = parse({"-u", "--", "-x"});
  EXPECT_EQ(q.ended, -1);
  EXPECT_EQ(q.err(), "qrbind-Fatal-104: Bad parameter syntax\n");
}

TEST_F(LinkOptions, MapLetters) {
  struct {
    std::string arg;
    bool globals, inputs, locals, linkMap, xref;
    std::uint16_t page;
  } cases[] = {
      {"-la", true, true, true, true, true, 0},
      {"-lgx0", true, false, false, false, false, 0},
      {"-lmx", false, false, false, true, true, 0},
      {"-lip10", false, true, false, false, false, 33},
      {"-lp99999", false, false, false, false, false, 65535},
      {"-lp0x100000000", false, false, false, false, false, 65535},
      {"-lp100", false, false, false, false, false, 100},
      {"-lb", false, false, true, false, false, 0},
  };
  for (const auto& c : cases) {
    ParsedRun p = parse({c.arg, "a.rel"});
    ASSERT_FALSE(p.ended) << c.arg << p.err();
    const MapOptions& m = p.run->settings.map;
    EXPECT_TRUE(m.on) << c.arg;
    EXPECT_EQ(m.globals, c.globals) << c.arg;
    EXPECT_EQ(m.inputs, c.inputs) << c.arg;
    EXPECT_EQ(m.locals, c.locals) << c.arg;
    EXPECT_EQ(m.linkMap, c.linkMap) << c.arg;
    EXPECT_EQ(m.crossReference, c.xref) << c.arg;
    EXPECT_EQ(m.pageLength, c.page) << c.arg;
  }
  ParsedRun p = parse({"-H", "-lp0FFH", "-lf", "out.map", "a.rel"});
  ASSERT_FALSE(p.ended) << p.err();
  EXPECT_EQ(p.run->settings.map.pageLength, 255);
  EXPECT_EQ(p.run->settings.mapName, "out.map");
}

TEST_F(LinkOptions, SettingsOfSimpleOptions) {
  ParsedRun p = parse({"-H", "-F0FFFFH", "-w0", "-Mm", "-zr", "-T", "-picVorn", "-gm", "x.rel", "-gm", "y.rel", "-gm",
                       "x.rel", "a.rel"});
  ASSERT_FALSE(p.ended) << p.err();
  const Settings& s = p.run->settings;
  EXPECT_TRUE(s.suffixNumbers);
  EXPECT_TRUE(s.fillGiven);
  EXPECT_EQ(s.fill, 0xFFFF);
  EXPECT_FALSE(p.run->reporter.warningsShown);
  EXPECT_TRUE(s.multipleDefinitions && s.keepOutput && s.mapWithoutFileName && s.picCheck);
  EXPECT_EQ(s.debugModuleNames, (std::vector<std::string>{"x.rel", "y.rel"}));

  ParsedRun q = parse({"-F0x12345", "-ga", "-gm", "m.rel", "a.rel"});
  ASSERT_FALSE(q.ended) << q.err();
  EXPECT_EQ(q.run->settings.fill, 0x2345) << "the low 16 bits";
  EXPECT_TRUE(q.run->settings.debugModuleNames.empty()) << "a refused -gm takes its name and drops it";
  EXPECT_EQ(q.run->inputs.objects.size(), 1u);
  EXPECT_EQ(q.err(), "qrbind-Warning-518: Illegal parameter \"-gm\"\n");
}

TEST_F(LinkOptions, UndefinedReferences) {
  // Before any module: the size-class mask stays as a new record has it.
  ParsedRun p = parse({"-u", "early", "a.rel", "-ulate_name", "-u", "$x.y_1"});
  ASSERT_FALSE(p.ended) << p.err();
  SymbolTable& t = p.run->symbols;
  EXPECT_EQ(t.referencesMade, 3u);
  ExternalSymbol* early = t.findReference("early");
  ExternalSymbol* late = t.findReference("late_name");
  ASSERT_TRUE(early && late && t.findReference("$x.y_1"));
  EXPECT_EQ(early->kind, kRefUndefinedOption);
  EXPECT_EQ(early->module, nullptr);
  EXPECT_EQ(early->sizeClass, 0);
  EXPECT_EQ(late->sizeClass, kSizeAll);

  // Names equal on their first 32 characters are the same name.
  std::string a32(32, 'a');
  ParsedRun q = parse({"-u", a32 + "x", "-u", a32 + "y"});
  EXPECT_EQ(q.ended, -1);
  EXPECT_EQ(q.err(), "qrbind-Fatal-104: Bad parameter syntax\n");
}

TEST_F(LinkOptions, DerivedNames) {
  write("work/sub.d/lib", RelBuilder("LIBRARY", "lib").me().finish());
  write("work/sub/prog.rev.rel", module("DVorn"));
  struct {
    std::vector<std::string> args;
    std::string output;
    std::string map;
  } cases[] = {
      {{"sub\\prog.rev.rel", "-l"}, "prog.rev.abs", "prog.rev.map"},
      {{"-GF", "sub\\prog.rev.rel"}, "prog.rev.abf", ""},
      {{"sub.d\\lib", "a.rel"}, "a.abs", ""},
      {{"sub.d\\lib", "-lf", "my.map"}, "sub.d\\lib.abs", "my.map"},
      {{"-o", "out", "-lm", "a.rel"}, "out", "out.map"},
  };
  for (const auto& c : cases) {
    ParsedRun p = parse(c.args);
    ASSERT_FALSE(p.ended) << p.err();
    EXPECT_EQ(checkArguments(*p.run), std::nullopt);
    EXPECT_EQ(p.run->settings.outputName, c.output) << c.args[0];
    EXPECT_EQ(p.run->settings.mapName, c.map) << c.args[0];
  }
}

TEST_F(LinkOptions, LibraryFolders) {
  sandbox().setEnv("QRHOME", "C:\\qr");
  sandbox().setEnv("QRHOMEVorn", "C:\\vorn\\");
  ParsedRun p = parse({"-Lone", "-DVORN", "-L", "two", "a.rel", "-dVorn"});
  ASSERT_TRUE(p.ended) << "-dVorn is no processor option";
  std::vector<std::string> names;
  for (const auto& f : p.run->folders.list()) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\work\\", "ONE\\", "TWO\\", "C:\\vorn\\LIB\\", "C:\\qr\\LIB\\"}));

  // The driver's form of the processor option finds the same folder.
  ParsedRun t = parse({"-TVorn", "a.rel"});
  ASSERT_FALSE(t.ended) << t.err();
  names.clear();
  for (const auto& f : t.run->folders.list()) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\work\\", "C:\\vorn\\LIB\\", "C:\\qr\\LIB\\"}));

  ParsedRun q = parse({"-L", "a;b", "a.rel"});
  EXPECT_EQ(q.ended, -1);
  EXPECT_EQ(q.err(), "qrbind-Fatal-101: Illegal file specification \"A;B\"\n");
}

TEST_F(LinkOptions, MessageFileCollectsErrorsAndWarnings) {
  write("work/log.txt", "old\n");
  LinkResult r = link({"-e", "log.txt", "-o", "x", "-o", "y", "-r", "a.rel"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sandbox().readFile("work/log.txt"), "old\nqrbind-Warning-518: Illegal parameter \"-o\"\n");
  LinkResult bad = link({"-e", "nodir\\log.txt", "a.rel"});
  EXPECT_EQ(bad.status, -1);
  EXPECT_EQ(bad.err, "qrbind-Fatal-020: Can't open \"nodir\\log.txt\"\n");
}

TEST_F(LinkOptions, VersionWithoutInputsFailsWhenSomethingFailed) {
  // A command file that reports a fatal message at a position makes the
  // run a failure even with -V and nothing to link.
  ParsedRun p = parse({"-V"});
  ASSERT_FALSE(p.ended);
  p.run->reporter.commandFilePath = "c.lcf";
  p.run->reporter.report(kFatal | kAtPosition, 150);
  EXPECT_EQ(checkArguments(*p.run), -1);
  ParsedRun q = parse({"-V", "-o", "a", "-o", "b"});
  EXPECT_EQ(checkArguments(*q.run), 0) << "warnings alone do not fail";
}

}  // namespace
}  // namespace qrbind_test

namespace qrbind_test {
using namespace qrbind;
namespace {

TEST_F(LinkOptions, EnvironmentBlockGivesTheFolders) {
  // Entry 5 (QRHOME) and entry 6 (TMP) are blank: QRHOME comes from the
  // family home, TMP from the block taken as the environment.
  const char* block[] = {"TMP=C:\\t", " ", " ", " ", "C:\\fam", " ", " ", "-DVorn", "a.rel", nullptr};
  const char* argv[] = {"qrbind", "-z@", nullptr};
  ParsedRun p;
  p.run = std::make_unique<LinkRun>(LinkIo{p.outFile, p.errFile});
  takeArguments(*p.run, 2, argv, block);
  ASSERT_TRUE(startUp(*p.run));
  processArguments(*p.run);
  std::vector<std::pair<std::string, int>> folders;
  for (const auto& f : p.run->folders.list()) folders.emplace_back(f.name, f.priority);
  EXPECT_EQ(folders,
            (std::vector<std::pair<std::string, int>>{
                {"C:\\work\\", kFolderCurrent}, {"C:\\fam\\LIB\\", kFolderTool}, {"C:\\fam\\LIB\\", kFolderHome}}));
  EXPECT_EQ(p.run->temps.messages.path, "C:\\t/TQXXXXXX");
  EXPECT_EQ(p.run->inputs.objects.size(), 1u);
  EXPECT_EQ(p.run->programName, "qrbind");
  EXPECT_EQ(p.run->args, (std::vector<std::string>{"-DVorn", "a.rel"}));

  // Given entries win; an entry that begins with a blank is not given.
  const char* given[] = {" ", " ", " ", " ", " x", "C:\\home", "C:\\tmp2\\", "-V", nullptr};
  LinkRun run;
  takeArguments(run, 2, argv, given);
  EXPECT_EQ(run.lookupEnv("QRHOME"), "C:\\home");
  EXPECT_EQ(run.lookupEnv("TMP"), "C:\\tmp2\\");
  EXPECT_EQ(run.lookupEnv("QRHOMEVorn"), std::nullopt);
  EXPECT_EQ(run.lookupEnv("PATH"), std::nullopt) << "not the process environment of the test";
}

TEST_F(LinkOptions, FileAccessTest) {
  EXPECT_TRUE(fileAccess("a.rel", "r"));
  EXPECT_TRUE(fileAccess("C:\\WORK\\A.REL", "rb"));
  EXPECT_FALSE(fileAccess("none.rel", "r"));
  EXPECT_TRUE(fileAccess("a.rel", "w"));
  ASSERT_TRUE(SetFileAttributesA("a.rel", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(fileAccess("a.rel", "w"));
  EXPECT_TRUE(fileAccess("a.rel", "r"));
}

}  // namespace
}  // namespace qrbind_test

namespace qrbind_test {
using namespace qrbind;
namespace {

TEST_F(LinkOptions, OptionStatementsOfCommandFiles) {
  ParsedRun p = parse({"-o", "x.abs", "-ga", "a.rel"});
  ASSERT_FALSE(p.ended) << p.err();
  LinkRun& run = *p.run;
  run.reporter.commandFilePath = "c.lcf";
  run.reporter.line = 2;
  OptionParser& o = run.options;
  for (const char* w : {"-V", "-H", "-$"}) o.feed(w, InputSource::CommandFile);
  o.feed("-o", InputSource::CommandFile);
  EXPECT_TRUE(o.awaitingValue()) << "the statement goes on to the next word";
  o.feed("y.abs", InputSource::CommandFile);
  EXPECT_FALSE(o.awaitingValue());
  o.feed("-k", InputSource::CommandFile);  // refused: never with the position
  o.feed("-e", InputSource::CommandFile);
  o.feed("nodir\\log", InputSource::CommandFile);
  o.feed("-L", InputSource::CommandFile);
  o.finish(InputSource::CommandFile);
  EXPECT_EQ(p.err(),
            "c.lcf    2: qrbind-Fatal-110: Unrecognized option \"-V\"\n"
            "c.lcf    2: qrbind-Fatal-110: Unrecognized option \"-H\"\n"
            "c.lcf    2: qrbind-Fatal-110: Unrecognized option \"-$\"\n"
            "c.lcf    2: qrbind-Warning-518: Illegal parameter \"-o\"\n"
            "qrbind-Warning-518: Illegal parameter \"-k\"\n"
            "c.lcf    2: qrbind-Fatal-020: Can't open \"nodir\\log\"\n"
            "c.lcf    2: qrbind-Fatal-104: Bad parameter syntax\n");
  EXPECT_EQ(run.settings.outputName, "x.abs");
  EXPECT_EQ(run.reporter.errors, 5u);
  EXPECT_TRUE(run.reporter.commandFileFatal);
  EXPECT_FALSE(run.settings.bannerForced);
}

}  // namespace
}  // namespace qrbind_test
