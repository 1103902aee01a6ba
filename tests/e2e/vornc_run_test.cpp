// C programs built by the run tree's toolchain (-Ao) with the start-up module,
// the console library and VornD2's section file, run on the simulator
// stand-in by vornrun, and compared with the host's gcc build of the same
// source: console text equal, exit values equal modulo 256.  The compared
// programs are built as they are and with the shipped Debug
// configuration's compile options (the template's link options add
// nothing).  A program's further modules are its sources <program>_*.c.  A
// few target-only programs have their expectations written here.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "helpers/bitfieldtable.h"
#include "helpers/configurations.h"
#include "helpers/programrun.h"
#include "testkit/sandbox.h"
#include "vornrun.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const fs::path kRunTree = ZELT_RUN_TREE;
const fs::path kPrograms = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/testdata/vornc";

// A program at one optimisation level, built up to the stage that failed.
struct Build {
  std::string stage;  // "" when built; else "compile", "link"
  std::string log;
  fs::path abs, map;
};

// The host's build and run of a program.
struct HostRun {
  std::string stage;  // "" when run; else "compile" or "run"
  std::string log, output;
  int status = 0;
};

class VornPrograms : public zt::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zelt-vornc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
    builds_.clear();
    hosts_.clear();
  }

  static Strings Env(const fs::path& folder) {
    const std::string tmp = (folder / "tmp").string();
    fs::create_directories(tmp);
    Strings env = {"PATH=/usr/bin:/bin", "TMP=" + tmp, "TEMP=" + tmp, "TZ=UTC", "SOURCE_DATE_EPOCH=1059458845"};
    for (const char* name : {"ZELT_DRIVES", "ZELT_REGISTRY", "HOME"})
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    return env;
  }
  static e2e::Outcome Start(const fs::path& folder, const std::string& path, const Strings& args,
                            const std::string& log) {
    Strings argv = {fs::path(path).filename().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return e2e::RunProgram(path, argv, Env(folder), folder, folder / log);
  }

  // The program's C sources: <program>.c, then its further modules.  A
  // generated program is its one source.
  static Strings Sources(const std::string& program) {
    if (generated_.count(program)) return {program + ".c"};
    Strings more;
    for (const auto& e : fs::directory_iterator(kPrograms)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(program + "_", 0) == 0 && e.path().extension() == ".c") more.push_back(name);
    }
    std::sort(more.begin(), more.end());
    more.insert(more.begin(), program + ".c");
    return more;
  }

  // Compiles (qrdrive -c) and links (qrdrive -la with the start-up, the
  // console library, the run-time library and the section file) once per
  // program, level, configuration and mode.
  // mode: the compiler's mode option, "" for the default.
  static const Build& Built(const std::string& program, int level, const std::string& configuration = "Plain",
                            const std::string& mode = "-Ao") {
    const std::string key =
        program + "-O" + std::to_string(level) + "-" + configuration + (mode.empty() ? "-default" : mode);
    auto known = builds_.find(key);
    if (known != builds_.end()) return known->second;
    Build& b = builds_[key];
    const fs::path folder = root_ / key;
    fs::create_directories(folder);
    const Strings sources = Sources(program);
    Strings objects;
    for (const std::string& s : sources) {
      if (generated_.count(program))
        std::ofstream(folder / s, std::ios::binary) << generated_.at(program);
      else
        fs::copy_file(kPrograms / s, folder / s);
      objects.push_back(fs::path(s).replace_extension(".rel").string());
    }
    const std::string bin = (kRunTree / "bin").string() + "/";
    // -Ao: C's integer promotions (by default the compiler types small
    // constants as char and keeps char arithmetic in bytes).
    Strings compile = e2e::ConfigurationOptions(configuration);
    if (!mode.empty()) compile.push_back(mode);
    compile.insert(compile.end(), {"-O" + std::to_string(level), "-c"});
    compile.insert(compile.end(), sources.begin(), sources.end());
    e2e::Outcome c = Start(folder, bin + "qrdrive", compile, "compile.log");
    if (c.status != 0 ||
        !std::all_of(objects.begin(), objects.end(), [&](const std::string& o) { return fs::exists(folder / o); })) {
      b.stage = "compile";
      b.log = c.text;
      return b;
    }
    // A program's own assembler source (an interrupt vector) goes along.
    const std::string vector = program + "_vec.asm";
    if (fs::exists(kPrograms / vector)) {
      fs::copy_file(kPrograms / vector, folder / vector);
      objects.push_back(vector);
    }
    Strings link = {"-la"};
    link.insert(link.end(), objects.begin(), objects.end());
    link.insert(link.end(), {"VornD2.lcf", "cVornstart.rel", "cVornio.lib", "cVornml.lib", "-o", program + ".abs"});
    e2e::Outcome l = Start(folder, bin + "qrdrive", link, "link.log");
    if (l.status != 0 || !fs::exists(folder / (program + ".abs"))) {
      b.stage = "link";
      b.log = l.text;
      return b;
    }
    b.abs = folder / (program + ".abs");
    b.map = folder / (program + ".map");
    return b;
  }

  static const HostRun& Host(const std::string& program) {
    auto known = hosts_.find(program);
    if (known != hosts_.end()) return known->second;
    HostRun& h = hosts_[program];
    const fs::path folder = root_ / (program + "-host");
    fs::create_directories(folder);
    Strings gcc = {"-std=c89", "-O0", "-w"};
    for (const std::string& s : Sources(program)) gcc.push_back((kPrograms / s).string());
    gcc.insert(gcc.end(), {"-o", program});
    e2e::Outcome c = Start(folder, "/usr/bin/gcc", gcc, "gcc.log");
    if (c.status != 0) {
      h.stage = "compile";
      h.log = c.text;
      return h;
    }
    e2e::Outcome r = Start(folder, (folder / program).string(), {}, "run.log");
    if (!r.started || r.signalled || r.timedOut) {
      h.stage = "run";
      h.log = r.text;
    }
    h.output = r.text;
    h.status = r.status;
    return h;
  }

  // Builds and runs a program on the simulator; a failed stage is reported.
  vornrun::Result RunOnVorn(const std::string& program, int level, std::uint32_t steps = vornrun::kDefaultSteps,
                            const std::string& configuration = "Plain", const std::string& mode = "-Ao") {
    const Build& b = Built(program, level, configuration, mode);
    if (!b.stage.empty()) {
      ADD_FAILURE() << program << " -O" << level << ": " << b.stage << " failed\n" << b.log;
      return {};
    }
    vornrun::Options o;
    o.module = b.abs.string();
    o.steps = steps;
    vornrun::Result r = vornrun::Run(o);
    EXPECT_NE(r.status, vornrun::kLoadFailed) << program << " -O" << level << ": load failed: " << r.line;
    return r;
  }

  // A public symbol's address from a program's map.
  static std::uint32_t Symbol(const Build& b, const std::string& name) {
    const std::string map = e2e::ReadAll(b.map);
    const std::regex row("\\n\\s+" + name + "\\s+([0-9A-F]+)\\s");
    std::smatch m;
    return std::regex_search(map, m, row) ? std::stoul(m[1], nullptr, 16) : 0;
  }

  static std::uint32_t ConsoleMessage() {
    std::ifstream ini(fs::path(ZELT_SOURCE_DIR) / "dist/Config/Debugger/VORN/Processor/VornD2.ini");
    std::string line;
    while (std::getline(ini, line))
      if (line.rfind("ConsoleMessage=", 0) == 0) return std::stoul(line.substr(15));
    return 0;
  }

  static inline fs::path root_;
  // Programs written by the tests: name and source.
  static inline std::map<std::string, std::string> generated_;
  static inline std::map<std::string, Build> builds_;
  static inline std::map<std::string, HostRun> hosts_;
};

// The programs compared with gcc, one case each per configuration.
class VornCompared : public VornPrograms, public ::testing::WithParamInterface<std::tuple<std::string, std::string>> {};

TEST_P(VornCompared, MatchesTheHostBuild) {
  const auto& [program, configuration] = GetParam();
  const HostRun& host = Host(program);
  ASSERT_TRUE(host.stage.empty()) << program << ": host " << host.stage << " failed\n" << host.log;
  for (int level : {0, 3}) {
    SCOPED_TRACE(program + " -O" + std::to_string(level) + " " + configuration);
    vornrun::Result r = RunOnVorn(program, level, vornrun::kDefaultSteps, configuration);
    if (r.status == vornrun::kLoadFailed) continue;
    EXPECT_EQ(r.status, vornrun::kHalt) << "run: " << r.line;
    EXPECT_EQ(r.console, host.output) << "compare: console";
    EXPECT_EQ(r.exitValue & 0xFF, host.status & 0xFF) << "compare: exit value";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, VornCompared,
    ::testing::Combine(::testing::ValuesIn(Strings{"sum", "hello", "statics", "divmod", "convert", "longs", "floats",
                                                   "structs", "arrays", "switch", "recursion", "bitfields",
                                                   "callmember", "fnreturn", "crossmodule"}),
                       ::testing::ValuesIn(Strings(std::begin(e2e::kConfigurations), std::end(e2e::kConfigurations)))),
    [](const ::testing::TestParamInfo<std::tuple<std::string, std::string>>& info) {
      return std::get<0>(info.param) + "_" + std::get<1>(info.param);
    });

// Programs that check their own results as the target computes them (int
// is 16 bits wide): each builds at every level and exits with 0, or with
// the number of the first check that failed.
struct SelfChecked {
  const char* program;
  const char* mode;  // the compiler's mode option, "" for the default
};

class VornSelfChecked : public VornPrograms, public ::testing::WithParamInterface<SelfChecked> {};

TEST_P(VornSelfChecked, ExitsWithZeroAtEveryLevel) {
  const SelfChecked& p = GetParam();
  for (const char* configuration : e2e::kConfigurations) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(p.program) + " -O" + std::to_string(level) + " " + p.mode + " " + configuration);
      vornrun::Result r = RunOnVorn(p.program, level, vornrun::kDefaultSteps, configuration, p.mode);
      if (r.status == vornrun::kLoadFailed) continue;
      EXPECT_EQ(r.line, "halt: exit 0");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, VornSelfChecked,
    ::testing::Values(SelfChecked{"typeorder", "-Ao"}, SelfChecked{"exchange", "-Ao"}, SelfChecked{"commonexpr", "-Ao"},
                      SelfChecked{"shifts", "-Ao"}, SelfChecked{"globalloops", "-Ao"}, SelfChecked{"qindex", ""},
                      SelfChecked{"longswitch", "-Ao"}, SelfChecked{"argconvert", "-Ao"}, SelfChecked{"promote", "-Ao"},
                      SelfChecked{"chardiv", ""}, SelfChecked{"chardiv", "-Ao"}, SelfChecked{"framecalls", "-Ao"},
                      SelfChecked{"longcount", "-Ao"}, SelfChecked{"unreached", "-Ao"}, SelfChecked{"constbit", "-Ao"},
                      SelfChecked{"packed", "-Ao"}, SelfChecked{"bitwiden", "-Ao"}, SelfChecked{"variadic", "-Ao"},
                      SelfChecked{"incomplete", "-Ao"}, SelfChecked{"addrinit", "-Ao"}, SelfChecked{"adeclargs", "-Ao"},
                      SelfChecked{"constfold", "-Ao"}),
    [](const ::testing::TestParamInfo<SelfChecked>& info) {
      return std::string(info.param.program) + (*info.param.mode ? "" : "_default");
    });

// Reductions of generated programs that the differential test found
// differing between its forms (-O0, -O3, -O0 -g, -O3 -g): each halts, and
// all four print the same and end alike.
class VornReduced : public VornPrograms, public ::testing::WithParamInterface<std::string> {};

TEST_P(VornReduced, FourFormsAgree) {
  const std::string& program = GetParam();
  vornrun::Result first;
  bool have = false;
  for (const char* configuration : e2e::kConfigurations) {
    for (int level : {0, 3}) {
      SCOPED_TRACE(program + " -O" + std::to_string(level) + " " + configuration);
      vornrun::Result r = RunOnVorn(program, level, vornrun::kDefaultSteps, configuration);
      if (r.status == vornrun::kLoadFailed) continue;
      EXPECT_EQ(r.status, vornrun::kHalt) << r.line;
      if (!have) {
        first = r;
        have = true;
        continue;
      }
      EXPECT_EQ(r.console, first.console);
      EXPECT_EQ(r.line, first.line);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, VornReduced, ::testing::ValuesIn(Strings{"reduced_pointers36"}),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Programs that check their own results, built in the differential test's
// four forms: reductions of generated programs whose results differed from
// the peer compiler's (int 16 bits wide there too), and programs the
// compiler once refused.  Each exits with 0.
class VornFourForms : public VornPrograms, public ::testing::WithParamInterface<std::string> {};

TEST_P(VornFourForms, ExitsWithZero) {
  const std::string& program = GetParam();
  for (const char* configuration : e2e::kConfigurations) {
    for (int level : {0, 3}) {
      SCOPED_TRACE(program + " -O" + std::to_string(level) + " " + configuration);
      vornrun::Result r = RunOnVorn(program, level, vornrun::kDefaultSteps, configuration);
      if (r.status == vornrun::kLoadFailed) continue;
      EXPECT_EQ(r.line, "halt: exit 0");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, VornFourForms,
                         ::testing::ValuesIn(Strings{"peer_bitwide", "peer_bitchar", "peer_bitvalue", "peer_bitlive",
                                                     "rvaluemember", "unevaluated", "tentative", "manylocals",
                                                     "widenproduct"}),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The bit-field table, one program for each member size before the fields
// and each signedness, in the four forms: each exits with 0, or names the
// first check that failed.
class VornBitFieldTable : public VornPrograms, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(VornBitFieldTable, EveryWidthAndPlaceReadsAndStoresAsTheTargetComputes) {
  const auto& [pre, isSigned] = GetParam();
  e2e::BitFieldTable table(pre, isSigned);
  const std::string program = "bitfields_" + std::to_string(pre) + (isSigned ? "s" : "u");
  generated_[program] = table.Program();
  for (const char* configuration : e2e::kConfigurations) {
    for (int level : {0, 3}) {
      SCOPED_TRACE(program + " -O" + std::to_string(level) + " " + configuration);
      vornrun::Result r = RunOnVorn(program, level, vornrun::kDefaultSteps, configuration);
      if (r.status == vornrun::kLoadFailed) continue;
      EXPECT_EQ(r.line, "halt: exit 0") << table.Describe(r.exitValue);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, VornBitFieldTable,
                         ::testing::Combine(::testing::Values(0, 1, 2, 4), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                           return "after" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_signed" : "_unsigned");
                         });

TEST_F(VornPrograms, SumHaltsWithItsValueInHL) {
  for (int level : {0, 3}) {
    vornrun::Result r = RunOnVorn("sum", level);
    EXPECT_EQ(r.status, vornrun::kHalt);
    EXPECT_EQ(r.line, "halt: exit 55");
    EXPECT_EQ(
        std::count_if(r.messages.begin(), r.messages.end(), [](const vornrun::Message& m) { return m.kind == 34; }), 1);
  }
}

TEST_F(VornPrograms, ConsoleLinesReachTheOutputFunctionOnce) {
  const std::uint32_t console = ConsoleMessage();
  ASSERT_NE(console, 0u);
  vornrun::Result hello = RunOnVorn("hello", 0);
  std::vector<vornrun::OutputCall> lines;
  for (const auto& o : hello.outputs)
    if (o.number == console) lines.push_back(o);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "hello");
  EXPECT_EQ(hello.console, "hello\n");

  // The last line has no line feed: it is sent once, at HALT.
  vornrun::Result partial = RunOnVorn("partial", 3);
  lines.clear();
  for (const auto& o : partial.outputs)
    if (o.number == console) lines.push_back(o);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(lines[1].text, "tail");
  EXPECT_EQ(partial.console, "first\ntail\n");
  EXPECT_EQ(partial.line, "halt: exit 3");
}

TEST_F(VornPrograms, StartUpClearsUninitialisedDataAndKeepsInitialisedData) {
  vornrun::Result r = RunOnVorn("statics", 0);
  EXPECT_EQ(r.console.substr(0, r.console.find('\n')), "zero sum 0");
  EXPECT_NE(r.console.find("primes 2 3 5 7 11 13\nbig 100000 -70000 123456789\n"), std::string::npos) << r.console;
  EXPECT_EQ(r.line, "halt: exit 7");
}

TEST_F(VornPrograms, AnEndlessLoopRunsOutOfItsBudget) {
  vornrun::Result r = RunOnVorn("loop", 0, 100000);
  EXPECT_EQ(r.status, vornrun::kBudget);
  const Build& b = Built("loop", 0);
  const std::uint32_t main = Symbol(b, "_main");
  ASSERT_NE(main, 0u);
  EXPECT_GE(r.pc, main);
  EXPECT_LT(r.pc, main + 16);
  char want[64];
  std::snprintf(want, sizeof want, "budget: 100000 instructions, PC 0x%06x", r.pc);
  EXPECT_EQ(r.line, want);
  EXPECT_EQ(r.executed, 100000u);
}

TEST_F(VornPrograms, AStoreIntoRomStopsWithABusError) {
  vornrun::Result r = RunOnVorn("romstore", 0);
  EXPECT_EQ(r.status, vornrun::kStopped);
  const Build& b = Built("romstore", 0);
  const std::uint32_t main = Symbol(b, "_main");
  ASSERT_NE(main, 0u);
  EXPECT_GE(r.pc, main);
  EXPECT_LT(r.pc, main + 32);
  char want[80];
  std::snprintf(want, sizeof want, "SIMMESSAGE,0x%08x: Bus error exception (data)", r.pc);
  EXPECT_EQ(r.line, want);
}

TEST_F(VornPrograms, AnInterruptFunctionIsEnteredThroughSwi) {
  for (int level : {0, 3}) {
    vornrun::Result r = RunOnVorn("interrupt", level);
    EXPECT_EQ(r.console, "!!\n");
    EXPECT_EQ(r.line, "halt: exit 2");
  }
}

// The reset vector holds _startup's address.
TEST_F(VornPrograms, TheResetVectorHoldsTheStartUpAddress) {
  const Build& b = Built("sum", 0);
  ASSERT_TRUE(b.stage.empty()) << b.log;
  const std::uint32_t start = Symbol(b, "_startup");
  ASSERT_NE(start, 0u);
  const fs::path folder = b.abs.parent_path();
  e2e::Outcome hex = Start(folder, (kRunTree / "bin/qrhex").string(), {"-$", "-Fs32", "sum.abs"}, "hex.log");
  ASSERT_EQ(hex.status, 0) << hex.text;
  const std::string s32 = e2e::ReadAll(folder / "sum.s32");
  char record[32];
  std::snprintf(record, sizeof record, "S30900FFFF00%02X%02X%02X%02X", start & 0xFF, start >> 8 & 0xFF,
                start >> 16 & 0xFF, start >> 24);
  EXPECT_NE(s32.find(record), std::string::npos) << s32;
}

// The program: statuses, the closing line on standard error, console text
// on standard output.
TEST_F(VornPrograms, TheRunnerProgramReportsThroughItsStatus) {
  const Build& b = Built("hello", 0);
  ASSERT_TRUE(b.stage.empty()) << b.log;
  const fs::path folder = b.abs.parent_path();
  const std::string vornrun = ZELT_VORNRUN;
  struct Case {
    Strings args;
    int status;
    std::string out, err;  // err: a regular expression
  } cases[] = {
      {{"hello.abs"}, 0, "hello\n", "halt: exit 0\n"},
      {{"--part", "VornD2", "--steps", "5", "hello.abs"}, 1, "", "budget: 5 instructions, PC 0x[0-9a-f]{6}\n"},
      {{"hello.rel"}, 3, "", "load: \"hello\\.rel\" is not an absolute module.*\n"},
      {{"missing.abs"}, 3, "", "load: cannot read \"missing\\.abs\"\n"},
      {{"--part", "NoSuchPart", "hello.abs"}, 3, "", "connect: .*NoSuchPart.*\"hello\\.abs\"\n"},
      {{"--steps", "0", "hello.abs"}, 3, "", "vornrun: bad step count \"0\"\n(.|\n)*"},
      {{}, 3, "", "vornrun: no program\n(.|\n)*"},
  };
  for (const Case& c : cases) {
    Strings argv = c.args;
    std::string line = "'" + vornrun + "'";
    for (const std::string& a : argv) line += " '" + a + "'";
    e2e::Outcome o = Start(folder, "/bin/sh", {"-c", line + " 2>err.txt"}, "out.txt");
    const std::string err = e2e::ReadAll(folder / "err.txt");
    EXPECT_EQ(o.status, c.status) << line << "\n" << err;
    EXPECT_EQ(o.text, c.out) << line;
    EXPECT_TRUE(std::regex_match(err, std::regex(c.err))) << line << "\n" << err;
  }
}

}  // namespace
