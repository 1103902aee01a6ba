// The option parser, the number reader, command files and include folders.
#include "fixture.h"

namespace {

using qrtrans_test::FatalOf;
using qrtrans_test::Parts;
using qrtrans_test::QrtransTest;

class QrtransOptions : public QrtransTest {
 protected:
  void SetUp() override {
    QrtransTest::SetUp();
    sandbox().writeFile("s.asm", "");
  }
};

TEST_F(QrtransOptions, ListingForms) {
  struct Row {
    std::vector<std::string> args;
    int length, width;
    bool symbols, xref;
  };
  const Row rows[] = {
      {{"-lp60"}, 60, 256, true, false},          {{"-lp10"}, 33, 256, true, false},
      {{"-lp99999999"}, 65535, 256, true, false}, {{"-lw10"}, 65535, 72, true, false},
      {{"-lw300"}, 65535, 256, true, false},      {{"-lsx"}, 65535, 256, false, false},  // x refused after s
      {{"-lxs"}, 65535, 256, true, true},                                                // s refused after x
      {{"-lx1"}, 65535, 256, true, true},         {{"-lsp40"}, 40, 256, false, false},
      {{"-lp40", "-lp50"}, 40, 256, true, false},
  };
  for (const auto& row : rows) {
    Parts p;
    std::vector<std::string> args = row.args;
    args.push_back("s.asm");
    ASSERT_EQ(FatalOf(p.a, args), 0) << row.args[0];
    EXPECT_TRUE(p.a.settings.listing);
    EXPECT_EQ(p.a.settings.pageLength, row.length) << row.args[0];
    EXPECT_EQ(p.a.settings.pageWidth, row.width) << row.args[0];
    EXPECT_EQ(p.a.settings.symbolTable, row.symbols) << row.args[0];
    EXPECT_EQ(p.a.settings.xref, row.xref) << row.args[0];
  }
}

TEST_F(QrtransOptions, FatalForms) {
  struct Row {
    std::vector<std::string> args;
    int fatal;
  };
  const Row rows[] = {
      {{"-lp"}, 107},   {{"-lpx"}, 109},      {{"-lx5"}, 105}, {{"-x5"}, 109},       {{"-Nb4"}, 110},
      {{"-O2"}, 105},   {{"-w7"}, 105},       {{"-g3"}, 105},  {{"-o", "-x"}, 105},  {{"-Fa256"}, 105},
      {{"-Fc0x"}, 105}, {{"-Fd09"}, 105},     {{"--"}, 101},   {{"-o", "a;b"}, 101}, {{"-lfx.lst"}, 109},
      {{"-Fy"}, 109},   {{"-I", "a[b"}, 101},
  };
  for (const auto& row : rows) {
    Parts p;
    std::vector<std::string> args = row.args;
    args.push_back("s.asm");
    EXPECT_EQ(FatalOf(p.a, args), row.fatal) << row.args[0];
  }
  // A missing value: the source name is taken as the value.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"s.asm", "-o", "--"}, std::vector<std::string>{"s.asm", "-e"},
        std::vector<std::string>{"s.asm", "-GN"}}) {
    Parts p;
    EXPECT_EQ(FatalOf(p.a, args), 106) << args[1];
  }
  Parts none;
  EXPECT_EQ(FatalOf(none.a, {"-H"}), 100);
  Parts onlyV;
  EXPECT_THROW(onlyV.a.parseOptions({"-V"}), qrtrans::QuietExit);
}

TEST_F(QrtransOptions, ValuesAndFirstWins) {
  Parts p;
  sandbox().writeFile("t.asm", "");
  ASSERT_EQ(FatalOf(p.a, {"-o", "--", "-x.rel", "-o", "y.rel", "-O1", "-O0", "-g1", "-g", "-w", "-w1", "-Nb3", "-GN",
                          "t.c", "-GN", "u.c", "-eerr.txt", "s.asm", "t.asm"}),
            0);
  const auto& s = p.a.settings;
  EXPECT_EQ(s.objectName, "-x.rel");
  EXPECT_TRUE(s.optimizeBranches);
  EXPECT_EQ(s.debug, 2);
  EXPECT_TRUE(s.warningsOff);
  EXPECT_EQ(s.core, qrtrans::Core::B);
  EXPECT_EQ(s.moduleFileName, "t.c");
  EXPECT_EQ(s.errorFile, "err.txt");
  EXPECT_EQ(s.sourceName, "t.asm");  // the later source name

  Parts xt;
  ASSERT_EQ(FatalOf(xt.a, {"-Xt", "-o", "a.rel", "s.asm"}), 0);
  EXPECT_TRUE(xt.a.settings.noObject);
  EXPECT_EQ(xt.a.settings.objectName, "");
  Parts o;
  ASSERT_EQ(FatalOf(o.a, {"-o", "a.rel", "-Xt", "s.asm"}), 0);
  EXPECT_FALSE(o.a.settings.noObject);
  EXPECT_EQ(o.a.settings.objectName, "a.rel");
  Parts plainO;
  ASSERT_EQ(FatalOf(plainO.a, {"-O", "s.asm"}), 0);
  EXPECT_FALSE(plainO.a.settings.optimizeBranches);
}

TEST_F(QrtransOptions, FillSettings) {
  Parts d;
  ASSERT_EQ(FatalOf(d.a, {"-Fd", "s.asm"}), 0);
  EXPECT_EQ(d.a.settings.fill.mask, qrtrans::kFillData);
  EXPECT_EQ(d.a.settings.fill.data, 0xFF);
  Parts a5;
  ASSERT_EQ(FatalOf(a5.a, {"-Fa5", "-Fa7", "s.asm"}), 0);
  EXPECT_EQ(a5.a.settings.fill.mask, qrtrans::kFillCode | qrtrans::kFillData | qrtrans::kFillRomdata);
  EXPECT_EQ(a5.a.settings.fill.overrideByte, 5);
  Parts c;
  ASSERT_EQ(FatalOf(c.a, {"-Fc0x12", "-Fc3", "-Fr0y11", "s.asm"}), 0);
  EXPECT_EQ(c.a.settings.fill.code, 0x12);
  EXPECT_EQ(c.a.settings.fill.romdata, 3);
  EXPECT_EQ(c.a.settings.fill.mask, qrtrans::kFillCode | qrtrans::kFillRomdata);
}

TEST(QrtransNumbers, OptionNumberReader) {
  struct Row {
    const char* text;
    bool suffix;
    long value;  // -1: fatal 105
  };
  const Row rows[] = {
      {"", false, 0},      {"0", false, 0},   {"0x1F", false, 31}, {"017", false, 15}, {"018", false, -1},
      {"0y101", false, 5}, {"0y", false, -1}, {"255", false, 255}, {"25a", false, -1}, {"a", false, -1},
      {"0FFH", true, 255}, {"17o", true, 15}, {"17Q", true, 15},   {"101B", true, 5},  {"99d", true, 99},
      {"12", true, 12},    {"1G", true, -1},  {"12Hx", true, -1},  {"0x", false, -1},
  };
  for (const auto& row : rows) {
    Parts p;
    p.a.settings.suffixNumbers = row.suffix;
    try {
      EXPECT_EQ(static_cast<long>(p.a.parseOptionNumber(row.text)), row.value) << row.text;
    } catch (const qrtrans::Fatal& f) {
      EXPECT_EQ(row.value, -1) << row.text;
      EXPECT_EQ(f.number, 105);
    }
  }
  Parts p;
  EXPECT_THROW(p.a.parseOptionNumber(std::string(101, '1')), qrtrans::Fatal);
}

TEST_F(QrtransOptions, IncludeFolders) {
  Parts p;
  ASSERT_EQ(FatalOf(p.a, {"-I/usr/inc", "-Iinc", "-I", "inc\\", "-I.", "-IC:dir", "-ID:\\x", "s.asm"}), 0);
  std::vector<std::string> want = {"\\usr\\inc\\", ".\\inc\\", ".\\inc\\", ".\\", "C:.\\dir\\", "D:\\x\\", ".\\"};
  EXPECT_EQ(p.a.settings.includeDirs, want);

  Parts full;
  for (int i = 0; i < 49; ++i) full.a.addIncludeDir("d" + std::to_string(i));
  EXPECT_THROW(full.a.addIncludeDir("one.more"), qrtrans::Fatal);
  EXPECT_THROW(full.a.addIncludeDir(std::string(300, 'a')), qrtrans::Fatal);
}

TEST_F(QrtransOptions, CommandFiles) {
  sandbox().writeFile("cmd.txt", "-lf \"a b.lst\"\r\n-o\tout.rel -f x\x1A ignored");
  Parts p;
  ASSERT_EQ(FatalOf(p.a, {"-f", "cmd.txt", "s.asm"}), 111);  // -f inside a command file
  sandbox().writeFile("cmd.txt", "-lf \"a b.lst\"\r\n-o\tout.rel\x1A -f x");
  sandbox().writeFile("more.txt", "-H");
  Parts q;
  ASSERT_EQ(FatalOf(q.a, {"-f", "cmd.txt", "s.asm", "-f", "more.txt"}), 0);
  EXPECT_EQ(q.a.settings.listingName, "a b.lst");
  EXPECT_EQ(q.a.settings.objectName, "out.rel");
  EXPECT_TRUE(q.a.settings.suffixNumbers);
  EXPECT_EQ(q.a.settings.sourceName, "s.asm");
  sandbox().writeFile("open.txt", "-o \"unclosed");
  Parts r;
  EXPECT_EQ(FatalOf(r.a, {"-f", "open.txt", "s.asm"}), 162);
}

TEST_F(QrtransOptions, EnvironmentIncludeEntries) {
  // Read back through a run that fails after the options: the folders of
  // the environment follow the -I ones.
  sandbox().writeFile("i.asm", "");
  env.push_back("QRHOMEVorn=C:\\vorn;");
  env.push_back("QRHOME=C:\\home\\");
  std::vector<const char*> envp;
  for (const auto& e : env) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  {
    qrtrans::Assembler a(out, err, envp.data());
    a.parseOptions({"-Iinc", "i.asm"});
    std::vector<std::string> want = {".\\inc\\", "C:\\vorn\\include\\", "C:\\home\\include\\"};
    EXPECT_EQ(a.settings.includeDirs, want);
  }
  std::fclose(out);
  std::fclose(err);
}

}  // namespace

namespace {

// The lines the compiler driver hands to the assembler.
TEST_F(QrtransOptions, DriverVectorsParseClean) {
  const std::vector<std::vector<std::string>> vectors = {
      {"-XE", "-GN", "x", "-zc", "-O1", "-o", "x.rel", "-$"},
      {"-GN", "y", "-XE", "-zc", "-O1"},
      {"-g", "-XE"},
      {"-g1", "-XE"},
      {"-I", "inc", "-XE"},
      {"-l", "-XE", "-lf", "x.lst", "-GN", "x"},
      {"-ls", "-lp40", "-XE", "-lf", "x.lst"},
      {"-w1", "-XE"},
      {"-w0", "-XE"},
      {"-J", "-XE", "-O1", "-o", "x.rel"},
      {"-Xt", "-O1", "-$"},
      {"-O1", "-o", "x.rel", "-V"},
      {"-GN", "--", "-odd", "-zc"},
  };
  for (auto args : vectors) {
    Parts p;
    args.push_back("s.asm");
    EXPECT_EQ(FatalOf(p.a, args), 0) << args[0] << " " << args[1];
    EXPECT_EQ(p.err(), "");
  }
}

}  // namespace
