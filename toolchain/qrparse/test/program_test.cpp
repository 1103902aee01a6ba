// The program: the option table, plain arguments, the option echo, the
// "-z@" form, the .ver lines, the files it writes and its exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "fixture.h"
#include "front.h"
#include "macros.h"
#include "qrparse/qrparse.h"
#include "sections.h"
#include "toolchain/interrupt.h"

namespace qrparse_test {
namespace {

using qrparse::Front;

class QrparseProgram : public QrparseTest {};

struct OptionCase {
  std::vector<std::string> args;
  std::function<bool(const Front&)> check;
  std::string messages;
};

TEST_F(QrparseProgram, OptionTable) {
  using S = const Front&;
  const OptionCase cases[] = {
      {{"-Xsw"}, [](S f) { return f.settings.flagXsw && !f.settings.stackCheck; }, ""},
      {{"-Xs"}, [](S f) { return f.settings.stackCheck && !f.settings.flagXsw; }, ""},
      {{"-Xa", "-Xec"}, [](S f) { return f.settings.declFlagXec && f.settings.strictAnsi; }, ""},
      {{"-Xa", "-Xe"}, [](S f) { return !f.settings.strictAnsi; }, ""},
      {{"-PIC"},
       [](S f) { return f.sections.inUse[0] == 13 && f.sections.functionDisplacement == 14 && f.settings.mode == 0; },
       ""},
      {{"-PID"},
       [](S f) { return f.sections.inUse[1] == 13 && f.sections.inUse[3] == 13 && f.sections.pointerSize == 14; },
       ""},
      {{"-pid"}, [](S f) { return f.sections.inUse[2] == 12 && f.sections.dataDisplacement == 13; }, ""},
      {{"-P"}, [](S f) { return f.settings.mode == 'P'; }, ""},
      {{"-zTT"}, [](S f) { return f.settings.treeDump == 2; }, ""},
      {{"-zT"}, [](S f) { return f.settings.treeDump == 1; }, ""},
      {{"-Cfoo"}, [](S f) { return f.settings.keepComments; }, ""},
      {{"-D"},
       [](S f) { return f.settings.defineCount == 1; },
       "QRPARSE-Warning-503: Option '-D' requires an argument\nQRPARSE-Error-313: Illegal macro name\n"},
      {{"-D", "X=1"}, [](S f) { return f.macros.find("X") && f.macros.find("X")->body == "1"; }, ""},
      {{"-w5"}, [](S f) { return f.settings.warnLevel == 1; }, "QRPARSE-Warning-501: Illegal option '-w5'\n"},
      {{"-w-1"}, [](S f) { return f.settings.warnLevel == 1; }, "QRPARSE-Warning-501: Illegal option '-w-1'\n"},
      {{"-w2x"}, [](S f) { return f.settings.warnLevel == 0; }, "QRPARSE-Warning-501: Illegal option '-w2x'\n"},
      {{"-w"}, [](S f) { return f.settings.warnLevel == 0 && f.settings.commandWarnLevel == 0; }, ""},
      {{"-w3"}, [](S f) { return f.settings.warnLevel == 3; }, ""},
      {{"-E", "-P"}, [](S f) { return f.settings.mode == 'E'; }, "QRPARSE-Warning-500: Duplicate option '-P'\n"},
      {{"-ZT", "tiny"},
       [](S f) { return f.sections.inUse[0] == 0 && f.sections.given; },
       "QRPARSE-Error-402: Illegal section size\n"},
      {{"-ZCtiny"}, [](S f) { return f.sections.inUse[3] == 0; }, "QRPARSE-Error-402: Illegal section size\n"},
      {{"-ZD", "tiny"}, [](S f) { return f.sections.inUse[1] == 0; }, ""},
      {{"-ZA", "bank"}, [](S f) { return f.sections.inUse[2] == 4; }, "QRPARSE-Error-402: Illegal section size\n"},
      {{"-ZA", "huge"}, [](S f) { return f.sections.inUse[2] == 2; }, "QRPARSE-Warning-501: Illegal option '-ZA'\n"},
      {{"-Zz", "bank"}, [](S f) { return f.sections.pointerSize == 3; }, "QRPARSE-Error-400: Illegal pointer size\n"},
      {{"-Zz", "tiny"}, [](S f) { return f.sections.pointerSize == 3; }, "QRPARSE-Error-400: Illegal pointer size\n"},
      {{"-Zx", "bank"},
       [](S f) { return f.sections.dataDisplacement == 3; },
       "QRPARSE-Error-401: Illegal displacement size\n"},
      {{"-Zx", "foo"}, [](S) { return true; }, "QRPARSE-Warning-501: Illegal option '-Zx foo'\n"},
      {{"-Zy", "near"}, [](S f) { return f.sections.functionDisplacement == 2; }, ""},
      {{"-Zz", "near"}, [](S f) { return f.sections.pointerSize == 4; }, ""},
      {{"-ms", "-Zz", "near"}, [](S f) { return f.sections.pointerSize == 2 && f.settings.memoryModel == 2; }, ""},
      {{"-Zz", "far_pi"}, [](S f) { return f.sections.pointerSize == 3; }, ""},
      {{"-Xp4"}, [](S f) { return f.settings.packing == 4; }, ""},
      {{"-Xp3"}, [](S f) { return f.settings.packing == 2; }, "QRPARSE-Warning-501: Illegal option '-Xp3'\n"},
      {{"-Nb2"}, [](S f) { return f.settings.regBank == 2; }, ""},
      {{"-Nb12"}, [](S f) { return f.settings.regBank == 0; }, "QRPARSE-Warning-501: Illegal option '-Nb12'\n"},
      {{"-g"}, [](S f) { return f.settings.debugBits == 7; }, ""},
      {{"-gld"}, [](S f) { return f.settings.debugBits == 5; }, ""},
      {{"-glxd"}, [](S f) { return f.settings.debugBits == 1; }, "QRPARSE-Warning-501: Illegal option '-glxd'\n"},
      {{"-GF"}, [](S f) { return f.settings.debugBits == 9; }, ""},
      {{"-Xsw", "-pic"},
       [](S f) { return !f.settings.flagXsw && f.sections.inUse[0] == 12; },
       "QRPARSE-Warning-501: Illegal option '-Xsw'\n"},
      {{"-PIC", "-Xsw"}, [](S f) { return !f.settings.flagXsw; }, "QRPARSE-Warning-501: Illegal option '-Xsw'\n"},
      {{"-Za", "1bad"},
       [](S f) { return f.sections.namedMask[2] == 0; },
       "QRPARSE-Warning-501: Illegal option '-Za'\n"},
      {{"-Zd", "mydata,near"},
       [](S f) { return f.sections.names[1][1] == "mydata" && f.sections.namedMask[1] == 2; },
       ""},
      {{"-Zt", "mycode,tiny"},
       [](S f) { return f.sections.names[0][0] == "mycode"; },
       "QRPARSE-Error-402: Illegal section size\n"},
      {{"-Zi", "myio"}, [](S f) { return f.sections.ioName == "myio" && f.sections.ioNamed; }, ""},
      {{"-Z", "arg", "-Xfoo", "-zfoo"}, [](S f) { return !f.settings.inputName; }, ""},
      {{"-Zq", "arg"}, [](S f) { return f.settings.inputName == "arg"; }, ""},
      {{"-Xd"}, [](S) { return true; }, "QRPARSE-Warning-501: Illegal option '-Xd'\n"},
      {{"-q"}, [](S) { return true; }, "QRPARSE-Warning-501: Illegal option '-q'\n"},
      {{"-zYY"}, [](S) { return true; }, "not use -zYY, remake YYDEBUG\n"},
      {{"-V"},
       [](S) { return true; },
       "Vorn C Compiler - Parser (32) Version 1.8r.15\nCopyright(C) Vantori Corporation\n"},
      {{"-Xr"}, [](S f) { return f.settings.funcAttr == qrparse::FuncAttr::Adecl; }, ""},
      {{"-Xr", "-Xc"}, [](S f) { return f.settings.funcAttr == qrparse::FuncAttr::Cdecl; }, ""},
      {{"-Zf", "b1.lib", "-Zfb2.lib"},
       [](S f) {
         return f.settings.builtinFiles == std::vector<std::string>{"b1.lib", "b2.lib"};
       },
       ""},
      {{"-U__LINE__", "-u"},
       [](S f) { return !f.macros.find("__LINE__") && !f.macros.find("__FILE__") && f.macros.find("__VANTORI__"); },
       ""},
      {{"src.c", "-", "x"}, [](S f) { return !f.settings.inputName; }, "QRPARSE-Warning-501: Illegal option 'x'\n"},
  };
  for (const OptionCase& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    std::FILE* err = std::tmpfile();
    bool ok = false;
    {
      Front f(nullptr, stdout, err, nullptr);
      f.macros.EnterFirstGroup();
      qrparse::ReadOptions(f, c.args);
      ok = c.check(f);
    }
    std::rewind(err);
    std::string text;
    char buf[1024];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, err)) > 0;) text.append(buf, n);
    std::fclose(err);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, c.messages);
  }
}

TEST_F(QrparseProgram, IncludeOptionLimit) {
  std::vector<std::string> args;
  for (int i = 0; i < 33; ++i) args.push_back("-Idir" + std::to_string(i));
  run(args);
  EXPECT_EQ(Count(last_.err, "QRPARSE-Error-365: Compiler limit, too many -I options"), 1);
}

TEST_F(QrparseProgram, OptionEcho) {
  struct Case {
    std::vector<std::string> words;
    const char* echo;
  } cases[] = {
      {{"-I", "inc", "-DX", "a.c", "out.i"}, "-I inc -DX"},
      {{"a.c", "out.i", "third", "-Xs"}, "third -Xs"},
      {{"-Zq", "-Z", "data", "-zF", "a.c"}, "-Zq -Z data -zF"},
      {{"-unknown", "-e", "m.txt"}, "-unknown -e m.txt"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qrparse::MakeOptionEcho(c.words), c.echo);
}

TEST_F(QrparseProgram, EmptyUnitFrame) {
  EXPECT_EQ(compile(""), "FILE,C:\\a.c\nLINE,1\n");
  EXPECT_EQ(last_.status, 0);
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(compile("", {"-Xs"}), "FILE,C:\\a.c\nLINE,1\nSTACK,1\n");
  EXPECT_EQ(compile("", {"-Zd", "mydata"}), "FILE,C:\\a.c\nLINE,1\n\tN,1,mydata,f\n");
  EXPECT_EQ(compile("", {"-zF", "-Xs"}), "LINE,1\nSTACK,1\n");
  // With an output name the text goes to the file, in text mode.
  write("a.c", "");
  run({"-Xs", "a.c", "out.ir"});
  EXPECT_EQ(last_.out, "");
  EXPECT_EQ(read("out.ir"), "FILE,C:\\a.c\r\nLINE,1\r\nSTACK,1\r\n");
}

TEST_F(QrparseProgram, VersionFileGetsTwoLines) {
  write("Temp/a.ver", "; driver line\r\n");
  write("a.c", "");
  env("TMP=C:\\Temp\\");
  run({"-Xs", "-I", "inc", "a.c", "out.ir"});
  EXPECT_EQ(read("Temp/a.ver"),
            "; driver line\r\n; Vorn C Compiler - Parser (32) Version 1.8r.15\r\n; Option: -Xs -I inc\r\n");
  // A missing .ver file is not created; standard input writes none.
  write("b.c", "");
  run({"b.c"});
  EXPECT_FALSE(exists("Temp/b.ver"));
  run({"-"});
  EXPECT_EQ(last_.status, 0);
  // The base ends at the last dot.
  write("Temp/a.b.ver", "");
  write("a.b.c", "");
  run({"a.b.c"});
  EXPECT_EQ(read("Temp/a.b.ver"), "; Vorn C Compiler - Parser (32) Version 1.8r.15\r\n; Option: \r\n");
}

TEST_F(QrparseProgram, ArgumentBlockForm) {
  write("a.c", "");
  write("Work/a.ver", "");
  std::vector<std::string> block = {" ", " ", " ", " ", " ", " ", "C:\\Work", "-Xs", "a.c", "out.ir"};
  runArgv({"qrparse", "-z@"}, block);
  EXPECT_EQ(last_.status, 0);
  EXPECT_EQ(read("out.ir"), "FILE,C:\\a.c\r\nLINE,1\r\nSTACK,1\r\n");
  EXPECT_EQ(read("Work/a.ver"), "; Vorn C Compiler - Parser (32) Version 1.8r.15\r\n; Option: -Xs\r\n");
  // The words of the command line are not read in this form.
  runArgv({"qrparse", "-z@x", "-E"}, block);
  EXPECT_EQ(read("out.ir"), "FILE,C:\\a.c\r\nLINE,1\r\nSTACK,1\r\n");
  // Entries 4 and 5 are the family home and the home.
  write("home/include/h.h", "HOME\n");
  write("b.c", "#include <h.h>\n");
  runArgv({"qrparse", "-z@"}, {" ", " ", " ", " ", " ", "C:\\home", " ", "-P", "b.c"});
  EXPECT_EQ(last_.out, "\nHOME\n");
  // Later in a command line, -z@ takes the rest from the block.
  runArgv({"qrparse", "-Xs", "-z@", "ignored.c"}, {" ", " ", " ", " ", " ", " ", " ", "a.c"});
  EXPECT_EQ(last_.out, "FILE,C:\\a.c\nLINE,1\nSTACK,1\n");
  EXPECT_EQ(last_.err, "");
}

// Names the other passes refuse are refused here too, whether or not the
// file system would take them.
TEST_F(QrparseProgram, NamesWithIllegalCharactersAreRefused) {
  write("a.c", "int a;\n");
  write("a+b.c", "int a;\n");
  write("x.blt", "");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{"a+b.c", "out.ir"}, "QRPARSE-Fatal-121: Cannot open file \"a+b.c\"\n"},
      {{"a.c", "o,t.ir"}, "QRPARSE-Fatal-122: Cannot open temporary file\n"},
      {{"-e", "m=1", "a.c", "out.ir"}, "QRPARSE-Fatal-122: Cannot open temporary file\n"},
      {{"-I", "in[c]", "a.c", "out.ir"}, "QRPARSE-Fatal-121: Cannot open file \"in[c]\"\n"},
      {{"-Zf", "b;.blt", "a.c", "out.ir"}, "QRPARSE-Fatal-121: Cannot open file \"b;.blt\"\n"},
      // A name beyond ASCII is a name: this one is only missing.
      {{"a\xE9.c", "out.ir"}, "QRPARSE-Fatal-121: Cannot open file \"C:\\a\xE9.c\"\n"},
  };
  for (const auto& row : rows) {
    Result r = run(row.args);
    EXPECT_EQ(r.status, 1) << row.err;
    EXPECT_EQ(r.err, row.err);
    EXPECT_FALSE(exists("out.ir") || exists("o,t.ir") || exists("m=1")) << row.err;
  }
  EXPECT_EQ(run({"a.c", "a b~c.ir"}).status, 0);
}

TEST_F(QrparseProgram, StandardInputAndOutput) {
  Result r = run({"-E", "-"}, "#define X 7\nX\n");
  EXPECT_EQ(r.out, "\n7\n");
  EXPECT_EQ(r.status, 0);
  r = run({"-"}, "int @;\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "QRPARSE-Error-201: Illegal character '0x40' at column 5\n");
}

TEST_F(QrparseProgram, OutputIsWholeOrUntouched) {
  write("out.ir", "old");
  std::string many;
  for (int i = 0; i < 30; ++i) many += "@\n";
  write("a.c", many);
  run({"a.c", "out.ir"});
  EXPECT_EQ(last_.status, 1);
  EXPECT_EQ(read("out.ir"), "old");
  for (const auto& entry : std::filesystem::directory_iterator(sandbox().root()))
    EXPECT_EQ(entry.path().filename().string().find("~qrparse"), std::string::npos) << entry.path();
  // The output may not be the source.
  write("a.c", "int a;\n");
  run({"a.c", "A.C"});
  EXPECT_EQ(last_.status, 1);
  EXPECT_EQ(last_.err, "QRPARSE-Fatal-122: Cannot open temporary file\n");
  EXPECT_EQ(read("a.c"), "int a;\n");
  // Errors without a fatal one write no text either: the old one stays.
  write("a.c", "@\n");
  run({"a.c", "out.ir"});
  EXPECT_EQ(last_.status, 1);
  EXPECT_EQ(read("out.ir"), "old");
  write("a.c", "int a;\n");
  run({"a.c", "out.ir"});
  EXPECT_EQ(last_.status, 0);
  EXPECT_NE(read("out.ir"), "old");
}

// Standard input that raises the interrupt flag while it is read.
ssize_t InterruptingRead(void* cookie, char* buf, size_t size) {
  int& calls = *static_cast<int*>(cookie);
  if (calls++ > 0) return 0;
  tc::RaiseInterrupt();
  const char text[] = "int a;\n";
  size_t n = std::min(size, sizeof text - 1);
  std::memcpy(buf, text, n);
  return static_cast<ssize_t>(n);
}

TEST_F(QrparseProgram, InterruptEndsWithStatusTwo) {
  cookie_io_functions_t io{InterruptingRead, nullptr, nullptr, nullptr};
  int calls = 0;
  std::FILE* in = fopencookie(&calls, "r", io);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  write("out.ir", "old");
  const char* argv[] = {"qrparse", "-", "out.ir", nullptr};
  const char* envp[] = {nullptr};
  int status = qrparse_main(3, argv, envp, in, out, err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(read("out.ir"), "old");
}

TEST_F(QrparseProgram, ExitStatusOfTheProgram) {
  std::string errors;
  for (int i = 0; i < 29; ++i) errors += "@\n";
  write("a.c", errors);
  std::string source = sandbox().native("a.c");
  const char* argv[] = {QRPARSE_EXE, source.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, QRPARSE_EXE, &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 29);
}

}  // namespace
}  // namespace qrparse_test
