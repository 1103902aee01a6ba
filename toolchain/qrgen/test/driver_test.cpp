// The command line, the messages and the exit statuses of the program.
#include <cstdio>
#include <cstring>

#include "fixture.h"
#include "messages.h"
#include "options.h"
#include "qrgen/qrgen.h"
#include "toolchain/interrupt.h"

namespace qrgen_test {

namespace {

struct Parsed {
  qrgen::Options o;
  int warningLevel;
  std::string messages;
};

Parsed Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"qrgen"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* err = std::tmpfile();
  qrgen::Messages m(err);
  Parsed p;
  qrgen::ParseOptions(static_cast<int>(argv.size()), argv.data(), p.o, m, [](const std::string&) {});
  p.warningLevel = m.warningLevel;
  p.messages = zt::ReadAndClose(err);
  return p;
}

const std::string kUnit = "FILE,C:\\src\\prog.c\nLINE,1\n";

}  // namespace

TEST(QrgenOptions, LevelsFlagsAndIllegalWords) {
  const std::string illegal = "qrgen-Warning-501: Illegal option '";
  const struct {
    std::vector<std::string> args;
    int optLevel, debugFlags, warningLevel;
    std::string messages;
  } cases[] = {
      {{"-O2"}, 3, 0, 1, ""},
      {{"-O"}, 7, 0, 1, ""},
      {{"-O9"}, 7, 0, 1, ""},
      {{"-O0"}, 0, 0, 1, ""},
      {{"-O2x"}, 0, 0, 1, illegal + "-O2x'\n"},
      // A sign, digits saturating at the largest long, or a bad digit after them.
      {{"-O-1"}, 0, 0, 1, ""},
      {{"-O-"}, 0, 0, 1, ""},
      {{"-O99999999999999999999"}, 7, 0, 1, ""},
      {{"-O99999999999999999999x"}, 0, 0, 1, illegal + "-O99999999999999999999x'\n"},
      {{"-GF", "-g"}, 0, 0x07, 1, ""},
      {{"-g", "-GF"}, 0, 0x0F, 1, ""},
      {{"-gq"}, 0, 0, 1, illegal + "-gq'\n"},
      {{"-glq"}, 0, 0x01, 1, illegal + "-glq'\n"},
      {{"-gtdfb"}, 0, 0x36, 1, ""},
      {{"-w3"}, 0, 0, 3, ""},
      {{"-w2", "-w4"}, 0, 0, 2, illegal + "-w4'\n"},
      {{"-w"}, 0, 0, 0, ""},
      {{"-e"}, 0, 0, 1, illegal + "-e'\n"},
      {{"-Q"}, 0, 0, 1, illegal + "-Q'\n"},
      {{"-Zanything", "word", "-Xwhatever", "-zwhatever"}, 0, 0, 1, ""},
  };
  for (const auto& c : cases) {
    Parsed p = Parse(c.args);
    std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(p.o.optLevel, c.optLevel) << label;
    EXPECT_EQ(p.o.debugFlags, c.debugFlags) << label;
    EXPECT_EQ(p.warningLevel, c.warningLevel) << label;
    EXPECT_EQ(p.messages, c.messages) << label;
  }
}

TEST(QrgenOptions, ValuesModelsEchoAndFiles) {
  Parsed p = Parse({"-XS9", "-ZC", "huge", "-ZT", "near", "-XD4", "-XA3", "-ms", "-zperf", "-Xr", "-zio", "-zh", "-Xec",
                    "in.ir", "out.asm", "extra"});
  EXPECT_EQ(p.o.sizeOptLevel, 9);
  EXPECT_EQ(p.o.dataModel, 2) << "an unknown model word changes nothing";
  EXPECT_EQ(p.o.codeModel, 1);
  EXPECT_EQ(p.o.alignData, 4);
  EXPECT_EQ(p.o.alignArea, 2);
  EXPECT_EQ(p.o.cpuMode, 2);
  EXPECT_EQ(p.o.addrClass[0], 18);
  EXPECT_EQ(p.o.addrTypeCode[1], 6);
  EXPECT_EQ(p.o.mirraNops, 4);
  EXPECT_EQ(p.o.funcKindDefault, 0x81);
  EXPECT_EQ(p.o.traceMode, 2);
  EXPECT_FALSE(p.o.versionHeader);
  EXPECT_TRUE(p.o.enumSmall);
  EXPECT_EQ(p.o.input, "in.ir");
  EXPECT_EQ(p.o.output, "out.asm");
  EXPECT_EQ(p.o.optionEcho, "-XS9 -ZC huge -ZT near -XD4 -XA3 -ms -zperf -Xr -zio -zh -Xec ");
  EXPECT_EQ(p.messages, "qrgen-Warning-501: Illegal option '-XS9'\nqrgen-Warning-501: Illegal option '-XA3'\n");

  Parsed lone = Parse({"-O", "-", "out.asm"});
  EXPECT_FALSE(lone.o.hasInput);
  EXPECT_EQ(lone.o.output, "out.asm");
}

TEST(QrgenMessages, LevelsPrefixesAndCounts) {
  const struct {
    int level, number;
    std::string line;
  } cases[] = {
      {0, 533, ""},
      {1, 533, ""},
      {2, 556, ""},
      {2, 634, "a.c 7: qrgen-Warning-634: Too large function 'f', optimize not performed\n"},
      {1, 634, ""},
      {3, 556, "a.c 7: qrgen-Warning-556: x used before set in 'f'\n"},
      {0, 501, ""},
      {1, 501, "qrgen-Warning-501: Illegal option 'f'\n"},
      {1, 635, "a.c 7: qrgen-Warning-635: Too much register pseudovariable use, value may be invalid\n"},
      {0, 262, "qrgen-Error-262: Redeclaration of 'x'\n"},
  };
  for (const auto& c : cases) {
    std::FILE* err = std::tmpfile();
    qrgen::Messages m(err);
    m.warningLevel = c.level;
    m.sourceName = "a.c";
    m.line = 7;
    if (c.number == 556 || c.number == 533)
      m.put(c.number, "x", "f");
    else if (c.number == 262)
      m.put(c.number, "x");
    else
      m.put(c.number, "f");
    EXPECT_EQ(zt::ReadAndClose(err), c.line) << c.level << " " << c.number;
    bool shown = !c.line.empty();
    EXPECT_EQ(m.warningCount(), shown && c.number >= 500 ? 1u : 0u) << c.number;
    EXPECT_EQ(m.errorCount(), c.number == 262 ? 1u : 0u);
  }
}

TEST(QrgenMessages, StopsNameTheirKindAndCopyToTheMessageFile) {
  std::FILE* err = std::tmpfile();
  std::FILE* copy = std::tmpfile();
  qrgen::Messages m(err);
  m.setCopy(copy);
  m.messageName = "given.c";
  m.hasMessageName = true;
  m.line = 3;
  m.warningLevel = 3;
  m.put(533, "v", "f");
  try {
    m.put(754, "asmSwitch(unknown size)");
    FAIL() << "no stop";
  } catch (const qrgen::RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  try {
    m.put(999);
    FAIL() << "no stop";
  } catch (const qrgen::RunStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  const std::string expected =
      "given.c 3: qrgen-Warning-533: v declared but not used in 'f'\n"
      "qrgen-Compiler Error-754: Makecode error (asmSwitch(unknown size))\n"
      "qrgen-Compiler Error-761: Unknown error number 999\n";
  EXPECT_EQ(zt::ReadAndClose(err), expected);
  EXPECT_EQ(zt::ReadAndClose(copy), expected);
}

class QrgenDriver : public QrgenTest {};

TEST_F(QrgenDriver, InputThatCannotBeOpenedIsNamedWithoutOutput) {
  Result r = run({"missing.ir", "out.asm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qrgen-Fatal-121: Cannot open file \"missing.ir\"\n");
  EXPECT_FALSE(exists("out.asm"));
}

TEST_F(QrgenDriver, NamedFilesAndTheMessageFile) {
  write("in.ir", kUnit);
  write("msgs", "old\n");
  Result r = run({"-e", "msgs", "-Qx", "in.ir", "out.asm"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Contains(read("out.asm"), "\tmodule prog_c\r\n\tend\r\n"));
  EXPECT_EQ(read("msgs"), "old\nqrgen-Warning-501: Illegal option '-Qx'\n");
  EXPECT_EQ(r.err, "qrgen-Warning-501: Illegal option '-Qx'\n");

  Result bad = run({"-e", "nofolder/x/msgs", "in.ir"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "qrgen-Fatal-121: Cannot open file \"nofolder/x/msgs\"\n");
}

// Names the other passes refuse are refused here too, whether or not the
// file system would take them.
TEST_F(QrgenDriver, NamesWithIllegalCharactersAreRefused) {
  write("in.ir", kUnit);
  write("a+b.ir", kUnit);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"a+b.ir", "out.asm"}, "qrgen-Fatal-122: Cannot open temporary file\n"},
      {{"in.ir", "o;t.asm"}, "qrgen-Fatal-121: Cannot open file \"o;t.asm\"\n"},
      {{"-e", "m[1]", "in.ir", "out.asm"}, "qrgen-Fatal-121: Cannot open file \"m[1]\"\n"},
  };
  for (const auto& row : rows) {
    Result r = run(row.args);
    EXPECT_EQ(r.status, 1) << row.args[1];
    EXPECT_EQ(r.err, row.err);
    EXPECT_FALSE(exists("out.asm") || exists("o;t.asm") || exists("m[1]")) << row.args[1];
  }
  EXPECT_EQ(run({"in.ir", "a b~c.asm"}).status, 0);
}

TEST_F(QrgenDriver, AStopLeavesNoOutputFileAndKeepsAnOldOne) {
  write("in.ir", kUnit + "#bad\n");
  write("out.asm", "before");
  Result r = run({"in.ir", "out.asm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read("out.asm"), "before");
  Result fresh = run({"in.ir", "new.asm"});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_FALSE(exists("new.asm"));
}

TEST_F(QrgenDriver, VersionOptionWritesBothLinesToStandardError) {
  Result r = run({"-V"}, kUnit);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Vorn C Compiler - Code Generator (32) Version 1.8n.05.45\nCopyright(C) Vantori Corporation\n");
}

TEST_F(QrgenDriver, ExitStatusNeverWrapsAndNeverAsksForARerunByCount) {
  auto redeclarations = [](int n) {
    std::string t = "FILE,C:\\a.c\n\t@_x,\"x\",6,4,0,3,1\n\t,s1\n";
    for (int i = 0; i < n; ++i) t += "\t@_x,\"x\",6,4,0,3,1\n\t,s1\n";
    return t;
  };
  const struct { int redeclared, status; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {256, 255}, {300, 255}};
  for (const auto& c : cases) {
    Result r = run({}, redeclarations(c.redeclared));
    EXPECT_EQ(r.status, c.status) << c.redeclared;
    EXPECT_EQ(Count(r.err, "qrgen-Error-262: Redeclaration of 'x'\n"), c.redeclared);
  }
}

// Made-up statics (floating constants, switch tables) are numbered from
// 50000 in 16 bits: the unit that needs more stops, before any label
// could be written with a number its references cannot carry.
TEST_F(QrgenDriver, MadeUpStaticsStopAtTheirLimit) {
  auto unit = [](int functions, int last) {
    std::string t = "FILE,C:\\a.c\n\t64,x,\"g\",c,6,-1\n\t@_g,\"g\",64,6,0,3,0\n";
    for (int f = 0; f < functions; ++f) {
      std::string name = "f" + std::to_string(f);
      t += "\t" + std::to_string(65 + f) + ",x,\"" + name + "\",c,1,0\n";
      t += "{,1\nBEGIN," + name + "\n\t@_" + name + ",\"" + name + "\"," + std::to_string(65 + f) + ",4,1,3,0\n";
      const int n = f + 1 < functions ? 100 : last;
      for (int i = 0; i < n; ++i) t += "CARG,#D" + std::to_string(i) + ".5\n";
      t += "\tT1,6\nCCALL,@_g,#" + std::to_string(8 * n) + ",T1\nEND," + name + "\n},1\n";
    }
    return t;
  };
  // 155 functions of 100 and one of 35: S50000 to S65534.
  Result fits = run({}, unit(156, 35));
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_TRUE(Contains(fits.out, "S65534:\r\n"));
  Result over = run({}, unit(156, 36));
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "qrgen-Fatal-137: Compiler limit, too many internal label\n");
}

TEST_F(QrgenDriver, UndeclaredStaticAsksForARunWithXP) {
  const std::string text = kUnit + "{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,3,0\n=,S7,#1\nEND,f\n},1\n";
  Result r = run({}, text);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "qrgen-Compiler Error-758: Optimize error (symStatSch)\n");

  Result again = run({"-XP", "-zio"}, text);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(Contains(again.out, "S7(SCHAR F*) = #LU1\r\n"));
  Result nearData = run({"-XP", "-zio", "-ZC", "near"}, text);
  EXPECT_TRUE(Contains(nearData.out, "S7(SCHAR N*) = # U1\r\n"));
}

TEST_F(QrgenDriver, FullOutputIsFatal125) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::FILE* in = std::tmpfile();
  std::string text = kUnit;
  for (int i = 0; i < 2000; ++i) text += "\t@_x" + std::to_string(i) + ",\"x\",6,6,0,3,1\n";
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  std::FILE* err = std::tmpfile();
  const char* argv[] = {"qrgen", nullptr};
  const char* const env[] = {nullptr};
  int status = qrgen_main(1, argv, env, in, full, err);
  std::fclose(in);
  std::fclose(full);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(zt::ReadAndClose(err), "qrgen-Fatal-125: Problems with output file, probably out of disk space\n");
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// A stream that delivers its text and raises the console interrupt on
// the way, as Ctrl+C during the run would.
struct InterruptingInput {
  std::string text;
  std::size_t pos = 0;
};

ssize_t ReadAndInterrupt(void* cookie, char* buf, size_t size) {
  auto* in = static_cast<InterruptingInput*>(cookie);
  tc::RaiseInterrupt();
  size_t n = std::min(size, in->text.size() - in->pos);
  std::memcpy(buf, in->text.data() + in->pos, n);
  in->pos += n;
  return static_cast<ssize_t>(n);
}

}  // namespace

TEST_F(QrgenDriver, InterruptEndsWithStatusTwoAndNoOutputFile) {
  InterruptingInput source{kUnit + "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,3,0\nEND,f\n},1\n"};
  cookie_io_functions_t io{ReadAndInterrupt, nullptr, nullptr, nullptr};
  std::FILE* in = fopencookie(&source, "r", io);
  ASSERT_NE(in, nullptr);
  std::FILE* err = std::tmpfile();
  const char* argv[] = {"qrgen", "-", "out.asm", nullptr};
  const char* const env[] = {nullptr};
  tc::InterruptScope scope(tc::InterruptAction::kSetFlag);
  int status = qrgen_main(3, argv, env, in, stdout, err);
  std::fclose(in);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(zt::ReadAndClose(err), "");
  EXPECT_FALSE(exists("out.asm"));
}

}  // namespace qrgen_test
