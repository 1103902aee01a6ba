// Every toolchain program on bad command lines and bad files: each run ends
// with a status (never a signal) and its own message, and leaves neither a
// partial output file nor a temporary file behind.  An old output is kept
// or removed, never cut short.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/programrun.h"
#include "win/pathmap.h"

namespace {

namespace fs = std::filesystem;

using e2e::Outcome;
using e2e::ReadAll;
using e2e::WriteAll;

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelt-badinput-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    tmp_ = root_ / "tmp";
    fs::create_directories(work_);
    fs::create_directories(tmp_);
    makeInputs();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void makeInputs() {
    std::mt19937 random(7);
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    const std::string longLine = "int x" + std::string(1 << 20, 'a');
    for (const char* ext : {"c", "app", "mac", "rel", "lcf"}) {
      // The extension is also in the base name, so that no input is another
      // program's output.
      const std::string tail = std::string("_") + ext + "." + ext;
      WriteAll(work_ / ("empty" + tail), "");
      WriteAll(work_ / ("garbage" + tail), garbage);
      WriteAll(work_ / ("long" + tail), longLine);
      fs::create_directories(work_ / ("folder" + tail));
    }
    WriteAll(work_ / "comment.c", "int a; /* never closed\nint b;\n");
    WriteAll(work_ / "string.c", "char *s = \"never closed;\nint b;\n");
    WriteAll(work_ / "if.c", "#if 1\nint a;\n");
    WriteAll(work_ / "deep.c", "int x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";\n");
    std::string deepIf;
    for (int i = 0; i < 1000; ++i) deepIf += "#if 1\n";
    deepIf += "int a;\n";
    for (int i = 0; i < 1000; ++i) deepIf += "#endif\n";
    WriteAll(work_ / "deepif.c", deepIf);
    WriteAll(work_ / "if.app", "#if 1\n nop\n");
    WriteAll(work_ / "deepif.app", deepIf);
    WriteAll(work_ / "ok.app", " nop\n");
    WriteAll(work_ / "string.mac", "?define(X) (never closed\n db 1\n");
    WriteAll(work_ / "deep.mac", "?define(A) (?A)\n db ?A\n");
    WriteAll(work_ / "ok.mac", " db 1\n");
    WriteAll(work_ / "open.lcf", "MEMORY { ROM : ORIGIN = 0x1000 LENGTH = 0x100\n");
    WriteAll(work_ / "deep.lcf",
             "SECTIONS { x : { " + std::string(100000, '(') + "1" + std::string(100000, ')') + " } }\n");
    WriteAll(work_ / "ok.c", "int main(void) { return 0; }\n");
    fs::copy_file(std::string(ZELT_SOURCE_DIR) + "/toolchain/qrbind/testdata/a.rel", work_ / "a.rel");
    // A 22,000-character second line: more than the front end's line holds.
    std::string sum = "1";
    while (sum.size() < 22000) sum += "+1";
    WriteAll(work_ / "longline.c", "int a;\nint x = " + sum + ";\n");
    // A module whose path (247 characters as written) is too long once
    // made absolute.
    fs::create_directories(work_ / longFolder());
    fs::copy_file(work_ / "a.rel", work_ / longFolder() / "a.rel");
  }
  static std::string longFolder() {
    std::string folder;
    for (int i = 0; i < 5; ++i) folder += (i ? "/" : "") + std::string(48, static_cast<char>('p' + i));
    return folder;
  }

  // Runs <run tree>/bin/<program> with args in the work folder.
  Outcome run(const std::string& program, const std::vector<std::string>& args) {
    const std::string path = std::string(ZELT_RUN_TREE) + "/bin/" + program;
    const fs::path log = root_ / "output.txt";
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",           "TMP=" + tmp_.string(),
                                    "TEMP=" + tmp_.string(),        "TZ=UTC",
                                    "SOURCE_DATE_EPOCH=1059458845", "QRHOME=" + zw::ToWindows(ZELT_RUN_TREE)};
    if (const char* drives = std::getenv("ZELT_DRIVES")) env.push_back(std::string("ZELT_DRIVES=") + drives);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome o = e2e::RunProgram(path, argv, env, work_, log);
    EXPECT_TRUE(o.started) << path;
    return o;
  }

  std::vector<std::string> tmpLeft() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp_)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path root_, work_, tmp_;
};

struct Case {
  const char* program;
  std::vector<std::string> args;
  std::string message;  // part of the program's message, case ignored
  bool fails;           // a non-zero status is required
  const char* output;   // a file the run must not leave ("" none)
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(BadInput, EveryProgramRefusesCleanly) {
  const Case cases[] = {
      // The C front end (its output goes to standard output).
      {"qrparse", {"missing.c"}, "qrparse-fatal-121", true, ""},
      {"qrparse", {"folder_c.c"}, "qrparse-fatal-121", true, ""},
      {"qrparse", {"garbage_c.c"}, "qrparse-error-201", true, ""},
      {"qrparse", {"long_c.c"}, "qrparse-error-324", true, ""},
      {"qrparse", {"comment.c"}, "qrparse-fatal-163", true, ""},
      {"qrparse", {"string.c"}, "qrparse-error-206", true, ""},
      {"qrparse", {"if.c"}, "qrparse-error-327", true, ""},
      {"qrparse", {"deep.c"}, "qrparse-fatal-138", true, ""},
      {"qrparse", {"deepif.c"}, "qrparse-error-360", true, ""},
      // The line buffer's limit, with the file and line.
      {"qrparse", {"longline.c"}, "longline.c 2: qrparse-fatal-150: too large string", true, ""},
      // The assembler-source preprocessor.
      {"qrprep", {"-$", "missing.app"}, "qrprep-fatal-020", true, "missing.asm"},
      {"qrprep", {"-$", "folder_app.app"}, "qrprep-fatal-020", true, "folder_app.asm"},
      {"qrprep", {"-$", "long_app.app"}, "qrprep-error-216", true, "long_app.asm"},
      {"qrprep", {"-$", "if.app"}, "qrprep-error-219", true, "if.asm"},
      {"qrprep", {"-$", "deepif.app"}, "qrprep-error-225", true, "deepif.asm"},
      {"qrprep", {"-$", "-onodir/ok.asm", "ok.app"}, "qrprep-fatal-020", true, ""},
      {"qrprep", {"-$", "-o/proc/ok.asm", "ok.app"}, "qrprep-fatal-020", true, ""},
      // The macro processor.
      {"qrexpand", {"missing.mac"}, "qrexpand-fatal-20", true, "missing.app"},
      {"qrexpand", {"folder_mac.mac"}, "qrexpand-fatal-20", true, "folder_mac.app"},
      {"qrexpand", {"garbage_mac.mac"}, "qrexpand-error-202", true, "garbage_mac.app"},
      {"qrexpand", {"long_mac.mac"}, "qrexpand-error-211", true, "long_mac.app"},
      {"qrexpand", {"string.mac"}, "qrexpand-error-208", true, "string.app"},
      {"qrexpand", {"deep.mac"}, "qrexpand-error-212", true, "deep.app"},
      {"qrexpand", {"-o", "nodir/ok.app", "ok.mac"}, "qrexpand-fatal-20", true, ""},
      {"qrexpand", {"-o", "/proc/ok.app", "ok.mac"}, "qrexpand-fatal-20", true, ""},
      // The linker.
      {"qrbind", {"missing.rel", "-o", "x.abs"}, "qrbind-fatal-020", true, "x.abs"},
      {"qrbind", {"folder_rel.rel", "-o", "x.abs"}, "qrbind-fatal-020", true, "x.abs"},
      {"qrbind", {"garbage_rel.rel", "-o", "x.abs"}, "qrbind-fatal-120", true, "x.abs"},
      {"qrbind", {"long_rel.rel", "-o", "x.abs"}, "qrbind-fatal", true, "x.abs"},
      {"qrbind", {"garbage_lcf.lcf", "-o", "x.abs"}, "qrbind-fatal-120", true, "x.abs"},
      {"qrbind", {"open.lcf", "-o", "x.abs"}, "qrbind-fatal-153", true, "x.abs"},
      {"qrbind", {"deep.lcf", "-o", "x.abs"}, "qrbind-fatal", true, "x.abs"},
      {"qrbind", {"a.rel", "-o", "nodir/z.abs"}, "qrbind-fatal-020", true, ""},
      {"qrbind", {"a.rel", "-o", "/proc/z.abs"}, "qrbind-fatal-020", true, ""},
      // A refused name is named (the path tried, in the current folder).
      {"qrbind", {longFolder() + "/a.rel", "-o", "x.abs"}, "qrbind-fatal-101", true, "x.abs"},
      {"qrbind", {longFolder() + "/a.rel", "-o", "x.abs"}, "\\work\\" + longFolder() + "/a.rel\"\n", true, "x.abs"},
      // The fixed-address lister (its listing is named after the module).
      {"qrmapout", {"missing.abf"}, "qrmapout-fatal-20", true, "MISSING.FAL"},
      {"qrmapout", {"folder_rel.rel"}, "qrmapout-fatal-20", true, "FOLDER_REL.FAL"},
      {"qrmapout", {"garbage_rel.rel"}, "qrmapout-fatal-12", true, "GARBAGE_REL.FAL"},
      {"qrmapout", {"empty_rel.rel"}, "qrmapout-fatal-12", true, "EMPTY_REL.FAL"},
      {"qrmapout", {"long_rel.rel"}, "qrmapout-fatal-12", true, "LONG_REL.FAL"},
      {"qrmapout", {"-zd", "garbage_rel.rel"}, "qrmapout-fatal-12", true, "GARBAGE_REL.FAL"},
      {"qrmapout", {"-lp", "-f", "x.abf"}, "qrmapout-fatal-3", true, ""},
      // The driver: the pass that meets the fault reports it.
      {"qrdrive", {"-c", "missing.c"}, "qrparse-fatal-121", true, "missing.rel"},
      {"qrdrive", {"-c", "folder_c.c"}, "qrparse-fatal-121", true, "folder_c.rel"},
      {"qrdrive", {"-c", "garbage_c.c"}, "qrparse-error-201", true, "garbage_c.rel"},
      {"qrdrive", {"-c", "comment.c"}, "qrparse-fatal-163", true, "comment.rel"},
      {"qrdrive", {"-c", "deep.c"}, "qrparse-fatal-138", true, "deep.rel"},
      {"qrdrive", {"-c", "if.c"}, "qrparse-error-327", true, "if.rel"},
      {"qrdrive", {"-c", "longline.c"}, "longline.c 2: qrparse-fatal-150", true, "longline.rel"},
      {"qrdrive",
       {"-la", longFolder() + "/a.rel", "-o", "x.abs"},
       "qrbind-fatal-101: illegal file specification \"",
       true,
       "x.abs"},
      {"qrdrive", {"-c", "ok.c", "-o", "nodir/ok.rel"}, "qrtrans-fatal-", true, ""},
      {"qrdrive", {"-c", "ok.c", "-o", "/proc/ok.rel"}, "qrtrans-fatal-", true, ""},
      {"qrdrive", {"-S", "ok.c", "-o", "nodir/ok.asm"}, "qrgen-fatal-121", true, ""},
      {"qrdrive", {"-S", "ok.c", "-o", "/proc/ok.asm"}, "qrgen-fatal-121", true, ""},
  };
  for (const Case& c : cases) {
    std::string line = c.program;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const Outcome o = run(c.program, c.args);
    EXPECT_FALSE(o.timedOut);
    EXPECT_FALSE(o.signalled) << o.text;
    if (c.fails) {
      EXPECT_NE(o.status, 0) << o.text;
    }
    EXPECT_NE(lower(o.text).find(c.message), std::string::npos) << o.text;
    if (*c.output) {
      EXPECT_FALSE(fs::exists(work_ / c.output));
    }
    EXPECT_EQ(tmpLeft(), std::vector<std::string>());
  }
}

// Every command-line tool on every kind of bad input file.  Each run ends
// by itself (a hang is caught only by the run's generous bound), and a run
// that fails names its input, keeps the previous output as it was and
// leaves no temporary file.  A device, FIFO or folder is refused at once.
TEST_F(BadInput, EveryReaderHasABound) {
  struct Kind {
    const char* name;
    std::string content;  // the file's bytes; see make below for the rest
  };
  std::mt19937 random(11);
  std::string noise(65536, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string nulBytes;
  for (int i = 0; i < 100; ++i) nulBytes += std::string(" nop\n\0\0\0\0 nop\n", 14);
  const Kind kinds[] = {
      {"missing", ""}, {"empty", ""}, {"folder", ""},    {"device", ""},
      {"fifo", ""},    {"line", ""},  {"nul", nulBytes}, {"random", noise},
  };
  // 100 MB in one line, made once and linked under every tool's name.
  const fs::path line = root_ / "line.bytes";
  {
    std::ofstream out(line, std::ios::binary);
    const std::string block(1 << 20, 'a');
    for (int i = 0; i < 100; ++i) out << block;
  }
  auto make = [&](const Kind& k, const std::string& ext) -> std::string {
    const std::string name = std::string("bound_") + k.name + "." + ext;
    const fs::path file = work_ / name;
    std::error_code ec;
    fs::remove_all(file, ec);
    const std::string kind = k.name;
    if (kind == "device") return "/dev/zero";
    if (kind == "folder") fs::create_directories(file);
    if (kind == "fifo") {
      EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    if (kind == "line") fs::create_hard_link(line, file);
    if (kind == "empty" || kind == "nul" || kind == "random") WriteAll(file, k.content);
    return name;
  };
  // An old library for the librarian to keep.
  ASSERT_EQ(run("qrarch", {"-r", "old.lib", "a.rel"}).status, 0);
  const std::string oldLibrary = ReadAll(work_ / "old.lib");
  struct Tool {
    const char* program;
    const char* ext;
    std::function<std::vector<std::string>(const std::string&)> args;
    const char* output;                     // its old output, "" none; "*" the input's stem as FAL
    std::vector<std::string> accepted;      // kinds it may take (status 0)
    std::vector<std::string> unnamed = {};  // kinds whose message names what is wrong inside, not the file
  };
  const Tool tools[] = {
      {"qrparse",
       "c",
       [](const std::string& in) {
         return std::vector<std::string>{in, "out.ir"};
       },
       "out.ir",
       {"empty"}},
      {"qrprep",
       "app",
       [](const std::string& in) {
         return std::vector<std::string>{"-$", "-oout.asm", in};
       },
       "out.asm",
       {"empty", "nul", "random"}},
      {"qrexpand",
       "mac",
       [](const std::string& in) {
         return std::vector<std::string>{"-o", "out.app", in};
       },
       "out.app",
       {"nul"}},
      // The code generator's text errors name its input "tempfile", the
      // driver's temporary file it always is.
      {"qrgen",
       "ir",
       [](const std::string& in) {
         return std::vector<std::string>{in, "out.asm"};
       },
       "out.asm",
       {"empty"},
       {"line", "nul", "random"}},
      {"qrtrans",
       "asm",
       [](const std::string& in) {
         return std::vector<std::string>{"-$", "-o", "out.rel", in};
       },
       "out.rel",
       {"empty"}},
      // Text is read as a command file: the word it cannot take is named.
      {"qrbind",
       "rel",
       [](const std::string& in) {
         return std::vector<std::string>{in, "-o", "out.abs"};
       },
       "out.abs",
       {},
       {"line"}},
      {"qrhex",
       "abs",
       [](const std::string& in) {
         return std::vector<std::string>{"-$", "-oout.hex", in};
       },
       "out.hex",
       {}},
      {"qrmapout", "abf", [](const std::string& in) { return std::vector<std::string>{in}; }, "*", {}},
      {"qrarch",
       "rel",
       [](const std::string& in) {
         return std::vector<std::string>{"-r", "old.lib", in};
       },
       "old.lib",
       {}},
      {"qrdrive",
       "c",
       [](const std::string& in) {
         return std::vector<std::string>{"-c", in, "-o", "out.rel"};
       },
       "out.rel",
       {"empty"}},
      // A batch file's lines run as commands, whatever they hold.
      {"zcmd",
       "bat",
       [](const std::string& in) {
         return std::vector<std::string>{"/batch", in};
       },
       "",
       {"empty"},
       {"nul", "random"}},
  };
  for (const Tool& t : tools) {
    for (const Kind& k : kinds) {
      const std::string input = make(k, t.ext);
      SCOPED_TRACE(std::string(t.program) + " on " + k.name + " (" + input + ")");
      const std::string old = std::string(t.output) == "old.lib" ? oldLibrary : "OLD";
      std::string output = t.output;
      if (output == "*") output = "BOUND_" + upper(k.name) + ".FAL";
      if (!output.empty()) WriteAll(work_ / output, old);
      const Outcome o = run(t.program, t.args(input));
      EXPECT_FALSE(o.timedOut);
      EXPECT_FALSE(o.signalled) << o.text;
      EXPECT_EQ(tmpLeft(), std::vector<std::string>());
      bool accepted = false;
      for (const std::string& a : t.accepted) accepted = accepted || a == k.name;
      if (accepted && o.status == 0) continue;
      EXPECT_NE(o.status, 0) << o.text;
      const std::string named = std::string(k.name) == "device" ? "zero" : "bound_" + std::string(k.name);
      bool unnamed = false;
      for (const std::string& u : t.unnamed) unnamed = unnamed || u == k.name;
      if (!unnamed) {
        EXPECT_NE(lower(o.text).find(named), std::string::npos) << o.text.substr(0, 2000);
      }
      if (!output.empty()) {
        EXPECT_EQ(ReadAll(work_ / output), old) << o.text.substr(0, 2000);
      }
    }
  }
}

// A file name with characters beyond ASCII (UTF-8, the default code page)
// goes through the whole chain, debug information included.
TEST_F(BadInput, NonAsciiFileNamesGoThroughTheChain) {
  WriteAll(work_ /
               "pr\xc3\xbc"
               "fung.c",
           "int main(void) { return 0; }\n");
  const std::vector<std::vector<std::string>> steps = {
      {"qrdrive", "-c", "-g",
       "pr\xc3\xbc"
       "fung.c"},
      {"qrdrive", "-g", "-la",
       "pr\xc3\xbc"
       "fung.rel",
       "VornD2.lcf", "cVornstart.rel", "cVornio.lib", "cVornml.lib", "-o",
       "\xc3\xa9"
       "t\xc3\xa9.abs"},
      {"qrhex", "-$", "-Fs32",
       "\xc3\xa9"
       "t\xc3\xa9.abs"},
      {"qrarch", "-r",
       "b\xc3\xbc"
       "cher.lib",
       "pr\xc3\xbc"
       "fung.rel"},
  };
  for (const std::vector<std::string>& step : steps) {
    SCOPED_TRACE(step[0] + " " + step.back());
    const Outcome o = run(step[0], std::vector<std::string>(step.begin() + 1, step.end()));
    EXPECT_EQ(o.status, 0) << o.text;
  }
  for (const char* made : {"pr\xc3\xbc"
                           "fung.rel",
                           "\xc3\xa9"
                           "t\xc3\xa9.abs",
                           "\xc3\xa9"
                           "t\xc3\xa9.s32",
                           "b\xc3\xbc"
                           "cher.lib"})
    EXPECT_TRUE(fs::exists(work_ / made)) << made;
  EXPECT_EQ(tmpLeft(), std::vector<std::string>());
}

// Inputs a tool may take (an empty file, text a preprocessor copies) end
// with a status, not a signal, and leave no temporary file.
TEST_F(BadInput, AcceptedOddInputsEndNormally) {
  const std::pair<const char*, std::vector<std::string>> runs[] = {
      {"qrparse", {"empty_c.c"}},
      {"qrprep", {"-$", "empty_app.app"}},
      {"qrprep", {"-$", "garbage_app.app"}},
      {"qrexpand", {"empty_mac.mac"}},
      {"qrbind", {"empty_rel.rel", "-o", "x.abs"}},
  };
  for (const auto& [program, args] : runs) {
    SCOPED_TRACE(program + (" " + args.back()));
    const Outcome o = run(program, args);
    EXPECT_FALSE(o.timedOut);
    EXPECT_FALSE(o.signalled) << o.text;
    EXPECT_EQ(tmpLeft(), std::vector<std::string>());
  }
}

// Good C goes the whole way: front end, code generator with its register
// allocation, assembler, to an object module, without a message.
TEST_F(BadInput, CSourceCompilesToAnObjectModule) {
  fs::copy_file(std::string(ZELT_SOURCE_DIR) + "/toolchain/qrgen/testdata/arith.c", work_ / "arith.c");
  for (const char* source : {"ok.c", "arith.c"}) {
    SCOPED_TRACE(source);
    const Outcome o = run("qrdrive", {"-c", source});
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_EQ(o.text.find("-Error-"), std::string::npos) << o.text;
    EXPECT_EQ(o.text.find("-Warning-"), std::string::npos) << o.text;
    const std::string rel = std::string(source).substr(0, std::string(source).size() - 2) + ".rel";
    EXPECT_TRUE(fs::exists(work_ / rel));
    EXPECT_EQ(tmpLeft(), std::vector<std::string>());
  }
}

// An output that exists before a failing run is kept as it was or removed.
TEST_F(BadInput, AnOldOutputIsKeptOrRemovedWhole) {
  const Case cases[] = {
      {"qrprep", {"-$", "long_app.app"}, "", true, "long_app.asm"},
      {"qrexpand", {"long_mac.mac"}, "", true, "long_mac.app"},
      {"qrbind", {"garbage_rel.rel", "-o", "old.abs"}, "", true, "old.abs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    WriteAll(work_ / c.output, "OLD");
    const Outcome o = run(c.program, c.args);
    EXPECT_NE(o.status, 0) << o.text;
    if (fs::exists(work_ / c.output)) {
      EXPECT_EQ(ReadAll(work_ / c.output), "OLD");
    }
  }
}

// C with debug information links, its full debug information too: statics
// of the file and of a function, parameters and a bit field.
TEST_F(BadInput, CWithDebugInformationLinks) {
  fs::copy_file(std::string(ZELT_SOURCE_DIR) + "/tests/e2e/testdata/statics.c", work_ / "statics.c");
  Outcome o = run("qrdrive", {"-c", "-g", "statics.c"});
  ASSERT_EQ(o.status, 0) << o.text;
  EXPECT_EQ(o.text.find("-Error-"), std::string::npos) << o.text;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"statics.rel", "-o", "statics.abs"},
                                               std::vector<std::string>{"-ga", "statics.rel", "-o", "statics.abs"}}) {
    SCOPED_TRACE(args.front());
    fs::remove(work_ / "statics.abs");
    o = run("qrbind", args);
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_EQ(o.text.find("-Fatal-"), std::string::npos) << o.text;
    EXPECT_EQ(o.text.find("-Error-"), std::string::npos) << o.text;
    EXPECT_TRUE(fs::exists(work_ / "statics.abs"));
  }
  EXPECT_EQ(tmpLeft(), std::vector<std::string>());
}

}  // namespace
