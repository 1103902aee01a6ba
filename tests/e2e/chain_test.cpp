// The toolchain from a shell, as a new user runs it: C to an absolute
// module and its map with qrdrive, then to S-record and Intel hex files
// with qrhex, the hex files read back by srecord.  Every run is a process
// of the run tree's programs in a private folder with a private TMP,
// SOURCE_DATE_EPOCH and TZ fixed, and QRHOME and QRHOMEVorn unset unless a
// case sets them.  Each suite program is built once per configuration, at
// its first use: as it is, and with the shipped Debug configuration's
// options, which qrdrive also hands to the linker (-ga).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "helpers/configurations.h"
#include "helpers/programrun.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const fs::path kRunTree = ZELT_RUN_TREE;
const fs::path kPrograms = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/testdata/chain";

// An output section of a link map, or a range of a hex image.
struct Range {
  std::string name;
  std::uint32_t base = 0, length = 0;
  bool holds(std::uint32_t a) const { return a >= base && a - base < length; }
  bool inside(const Range& r) const { return base >= r.base && base + length <= r.base + r.length; }
};

struct Map {
  std::vector<Range> sections;  // placed, with their attribute in name "section/ATTR"
  std::map<std::string, std::pair<std::uint32_t, std::string>> symbols;  // name: address, section
  std::string text;
};

Map readMap(const std::string& text) {
  Map m;
  m.text = text;
  static const std::regex section(R"(^\s+\S+\s+(\S+)\s+(CODE|DATA|ROMDATA)\s+([0-9A-F]+)\s+([0-9A-F]+)\s)");
  static const std::regex symbol(R"(^\s+([_.A-Za-z][\w.$]*)\s+([0-9A-F]+)\s+(\S+))");
  bool inSymbols = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.find("Symbol table for") != std::string::npos) inSymbols = true;
    std::smatch s;
    if (!inSymbols && std::regex_search(line, s, section)) {
      m.sections.push_back({s[1].str() + "/" + s[2].str(), static_cast<std::uint32_t>(std::stoul(s[3], nullptr, 16)),
                            static_cast<std::uint32_t>(std::stoul(s[4], nullptr, 16))});
    } else if (inSymbols && line.find("Input module") == std::string::npos && std::regex_search(line, s, symbol)) {
      m.symbols[s[1]] = {static_cast<std::uint32_t>(std::stoul(s[2], nullptr, 16)), s[3]};
    }
  }
  return m;
}

// The data ranges srec_info reports ("Data:   1000 - 1036" and the
// continuation lines), and the execution start address when one is given.
std::vector<Range> readRanges(const std::string& info, std::string* start = nullptr) {
  std::vector<Range> out;
  static const std::regex range(R"(([0-9A-F]{4,8}) - ([0-9A-F]{4,8}))");
  static const std::regex exec(R"(Execution Start Address: ([0-9A-F]+))");
  for (auto i = std::sregex_iterator(info.begin(), info.end(), range); i != std::sregex_iterator(); ++i) {
    std::uint32_t lo = std::stoul((*i)[1], nullptr, 16), hi = std::stoul((*i)[2], nullptr, 16);
    out.push_back({"", lo, hi - lo + 1});
  }
  std::smatch s;
  if (start && std::regex_search(info, s, exec)) *start = s[1];
  return out;
}

// Whether every address of r lies in the ranges: adjacent ones are joined
// first (srec_info reports neighbouring sections as one range).
bool covered(const Range& r, std::vector<Range> by) {
  std::sort(by.begin(), by.end(), [](const Range& a, const Range& b) { return a.base < b.base; });
  std::vector<Range> joined;
  for (const Range& b : by) {
    if (!joined.empty() && b.base <= joined.back().base + joined.back().length) {
      Range& last = joined.back();
      last.length = std::max(last.base + last.length, b.base + b.length) - last.base;
    } else {
      joined.push_back(b);
    }
  }
  return std::any_of(joined.begin(), joined.end(), [&](const Range& b) { return r.inside(b); });
}

class Chain : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zelt-chain-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The folder of a case: <root>/<name>, its TMP <root>/<name>.tmp.
  static fs::path Folder(const std::string& name) {
    fs::create_directories(root_ / name);
    fs::create_directories(root_ / (name + ".tmp"));
    return root_ / name;
  }
  static Strings Env(const std::string& name, const Strings& more = {}) {
    const std::string tmp = (root_ / (name + ".tmp")).string();
    Strings env = {"PATH=/usr/bin:/bin", "TMP=" + tmp, "TEMP=" + tmp, "TZ=UTC", "SOURCE_DATE_EPOCH=1059458845"};
    if (const char* drives = std::getenv("ZELT_DRIVES")) env.push_back(std::string("ZELT_DRIVES=") + drives);
    for (const std::string& m : more) {
      const std::string key = m.substr(0, m.find('=') + 1);
      auto same = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(key, 0) == 0; });
      if (same != env.end())
        *same = m;
      else
        env.push_back(m);
    }
    return env;
  }
  // A program of the run tree (or a path) in the case's folder.
  static e2e::Outcome Run(const std::string& name, const std::string& program, const Strings& args,
                          const Strings& more = {}) {
    const std::string path = program.find('/') == std::string::npos ? (kRunTree / "bin" / program).string() : program;
    Strings argv = {fs::path(program).filename().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Outcome o = e2e::RunProgram(path, argv, Env(name, more), root_ / name, root_ / (name + ".log"));
    EXPECT_TRUE(o.started) << path;
    EXPECT_FALSE(o.timedOut) << path;
    EXPECT_FALSE(o.signalled) << path << "\n" << o.text;
    return o;
  }
  static Strings Files(const fs::path& folder) {
    Strings names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // One suite program: qrdrive -la, then both hex forms, srec_info of each.
  struct Built {
    e2e::Outcome drive, s32, h20, compare;
    std::string s32Info, h20Info, start;
    Map map;
    Strings files, tmpLeft;
  };
  // A suite program in a configuration, built at its first use (ctest runs
  // each case as a process of its own: a case builds only what it reads).
  static const Built& Program(const std::string& program, const char* configuration) {
    const std::string name = program + "-" + configuration;
    if (!built_.count(name)) BuildProgram(program, name, e2e::ConfigurationOptions(configuration));
    return built_[name];
  }
  static void BuildProgram(const std::string& program, const std::string& name, const Strings& options) {
    const fs::path folder = Folder(name);
    Strings sources = {program + ".c"};
    if (fs::exists(kPrograms / (program + ".lcf"))) sources.push_back(program + ".lcf");
    for (const std::string& s : sources) fs::copy_file(kPrograms / s, folder / s, fs::copy_options::overwrite_existing);
    Built& b = built_[name];
    Strings args = options;
    args.push_back("-la");
    args.insert(args.end(), sources.begin(), sources.end());
    b.drive = Run(name, "qrdrive", args);
    b.map = readMap(e2e::ReadAll(folder / (program + ".map")));
    b.s32 = Run(name, "qrhex", {"-$", "-Fs32", program + ".abs"});
    b.h20 = Run(name, "qrhex", {"-$", "-Fh20", program + ".abs"});
    b.tmpLeft = Files(root_ / (name + ".tmp"));
    b.files = Files(folder);
    if (!HaveSrecord()) return;
    b.s32Info = Run(name, "/usr/bin/srec_info", {program + ".s32"}).text;
    b.h20Info = Run(name, "/usr/bin/srec_info", {program + ".h20", "-intel"}).text;
    readRanges(b.s32Info, &b.start);
    b.compare = Run(name, "/usr/bin/srec_cmp", {program + ".s32", program + ".h20", "-intel"});
  }
  static bool HaveSrecord() { return fs::exists("/usr/bin/srec_info") && fs::exists("/usr/bin/srec_cmp"); }

  static constexpr const char* kSuite[] = {"structs", "floats", "recursion", "interrupt", "sections"};
  static inline fs::path root_;
  static inline std::map<std::string, Built> built_;
};

// ----------------------------------------------------------- the home

// No QRHOME: the run tree above the program is the home, whether qrdrive
// is named by its path, found along PATH or reached through a link.
TEST_F(Chain, AFreshFolderBuildsWithoutAHome) {
  const std::string qrdrive = (kRunTree / "bin/qrdrive").string();
  fs::create_directories(root_ / "links");
  fs::create_symlink(qrdrive, root_ / "links/qrdrive");
  const std::pair<const char*, std::string> ways[] = {
      {"bypath", qrdrive}, {"alongpath", "/bin/sh"}, {"bylink", (root_ / "links/qrdrive").string()}};
  std::string image;
  for (const auto& [name, program] : ways) {
    SCOPED_TRACE(name);
    const fs::path folder = Folder(name);
    e2e::WriteAll(folder / "x.c", "int main(void){return 0;}\n");
    e2e::Outcome o = std::string(name) == "alongpath" ? Run(name, program, {"-c", "qrdrive x.c"},
                                                            {"PATH=" + (kRunTree / "bin").string() + ":/usr/bin:/bin"})
                                                      : Run(name, program, {"x.c"});
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_EQ(Files(folder), (Strings{"x.abs", "x.c", "x.rel"})) << o.text;
    EXPECT_EQ(Files(root_ / (std::string(name) + ".tmp")), Strings{}) << "no TA, TB, TC or .ver file is left";
    ASSERT_EQ(Run(name, "qrhex", {"-$", "-Fs32", "x.abs"}).status, 0);
    const std::string s = e2e::ReadAll(folder / "x.s32");
    EXPECT_FALSE(s.empty());
    if (image.empty()) image = s;
    EXPECT_EQ(s, image) << "the same load image";
  }
}

// A home that is set is used as it is: the run tree as QRHOME or as
// QRHOMEVorn gives the same image; a home without the passes cannot run
// them.
TEST_F(Chain, HomeVariablesAreUsedAsSet) {
  std::string image;
  const std::pair<const char*, std::string> homes[] = {{"qrhome", "QRHOME=" + kRunTree.string()},
                                                       {"qrhomevorn", "QRHOMEVorn=" + kRunTree.string()}};
  for (const auto& [name, variable] : homes) {
    SCOPED_TRACE(name);
    const fs::path folder = Folder(name);
    e2e::WriteAll(folder / "x.c", "int main(void){return 0;}\n");
    e2e::Outcome o = Run(name, "qrdrive", {"x.c"}, {variable});
    EXPECT_EQ(o.status, 0) << o.text;
    ASSERT_EQ(Run(name, "qrhex", {"-$", "-Fs32", "x.abs"}).status, 0);
    const std::string s = e2e::ReadAll(folder / "x.s32");
    if (image.empty()) image = s;
    EXPECT_EQ(s, image);
  }
  const fs::path folder = Folder("nopasses");
  e2e::WriteAll(folder / "x.c", "int main(void){return 0;}\n");
  fs::create_directories(root_ / "emptyhome");
  e2e::Outcome o = Run("nopasses", "qrdrive", {"x.c"}, {"QRHOME=" + (root_ / "emptyhome").string()});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.text, "qrdrive-Fatal-116 : Can't execute \".\\qrparse\"\n");
  EXPECT_EQ(Files(folder), Strings{"x.c"});
}

// ------------------------------------------------------ the suite programs

// The suite programs' cases, once per configuration.
class ChainPrograms : public Chain, public ::testing::WithParamInterface<const char*> {};

// Each program builds without a warning, its map ends without error, and
// nothing but its outputs is left.
TEST_P(ChainPrograms, SuiteProgramsBuildCleanly) {
  for (const char* p : kSuite) {
    SCOPED_TRACE(p);
    const Built& b = Program(p, GetParam());
    const std::string program = p;
    EXPECT_EQ(b.drive.status, 0) << b.drive.text;
    EXPECT_EQ(b.drive.text.find("-Warning-"), std::string::npos) << b.drive.text;
    EXPECT_EQ(b.drive.text.find("-Error-"), std::string::npos) << b.drive.text;
    std::string end = b.map.text;
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.pop_back();
    EXPECT_TRUE(end.size() >= 19 && end.compare(end.size() - 19, 19, "Linker end,No error") == 0) << b.map.text;
    EXPECT_EQ(b.s32.status, 0) << b.s32.text;
    EXPECT_EQ(b.h20.status, 0) << b.h20.text;
    Strings want = {program + ".abs", program + ".c",   program + ".h20",
                    program + ".map", program + ".rel", program + ".s32"};
    if (program == "sections") want.insert(want.begin() + 3, "sections.lcf");
    EXPECT_EQ(b.files, want);
    EXPECT_EQ(b.tmpLeft, Strings{});
  }
}

// The two hex forms hold one image, whose data lie in the placed sections
// and hold all code; every function and global is in the map at an address
// inside its output section.
TEST_P(ChainPrograms, HexImagesAndMapsAgree) {
  if (!HaveSrecord()) GTEST_SKIP() << "srecord (srec_info, srec_cmp) is not installed";
  const std::map<std::string, Strings> names = {
      {"structs", {"_boxes", "_widest", "_kinds", "_width", "_grow", "_classify", "_main"}},
      {"floats", {"_f1", "_f2", "_fr", "_d1", "_d2", "_dr", "_lr", "_ur", "_flags", "_scale", "_main"}},
      {"recursion", {"_fact", "_gcd", "_digits", "_results", "_main"}},
      {"interrupt", {"_ticks", "_pending", "_timer", "_main"}},
      {"sections", {"_counter", "_table", "_bump", "_main"}},
  };
  for (const char* p : kSuite) {
    SCOPED_TRACE(p);
    const Built& b = Program(p, GetParam());
    EXPECT_EQ(b.compare.status, 0) << b.compare.text;
    const std::vector<Range> image = readRanges(b.s32Info);
    EXPECT_EQ(readRanges(b.h20Info).size(), image.size()) << b.h20Info;
    ASSERT_FALSE(image.empty()) << b.s32Info;
    for (const Range& r : image) EXPECT_TRUE(covered(r, b.map.sections)) << std::hex << r.base << "\n" << b.map.text;
    for (const Range& s : b.map.sections)
      if (s.name.find("/CODE") != std::string::npos && s.length) {
        EXPECT_TRUE(covered(s, image)) << s.name;
      }
    for (const std::string& name : names.at(p)) {
      auto sym = b.map.symbols.find(name);
      ASSERT_NE(sym, b.map.symbols.end()) << name << "\n" << b.map.text;
      const auto& [address, section] = sym->second;
      EXPECT_TRUE(std::any_of(b.map.sections.begin(), b.map.sections.end(),
                              [&](const Range& s) { return s.name.rfind(section + "/", 0) == 0 && s.holds(address); }))
          << name << " at " << std::hex << address << " in " << section;
    }
  }
}

// The .lcf's areas place the named sections: code from 0x1000 in ROM,
// data at 0x8000 in RAM, and the S-record image has the code bytes there.
TEST_P(ChainPrograms, SectionsArePlacedByTheCommandFile) {
  const Built& b = Program("sections", GetParam());
  std::map<std::string, Range> placed;
  for (const Range& s : b.map.sections) placed[s.name] = s;
  ASSERT_TRUE(placed.count("rom_code/CODE")) << b.map.text;
  ASSERT_TRUE(placed.count("ram_data/DATA")) << b.map.text;
  EXPECT_EQ(placed["rom_code/CODE"].base, 0x1000u);
  EXPECT_EQ(placed["ram_data/DATA"].base, 0x8000u);
  if (!HaveSrecord()) GTEST_SKIP() << "srecord is not installed";
  const std::vector<Range> image = readRanges(b.s32Info);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image.front().base, 0x1000u);
  EXPECT_TRUE(covered(placed["rom_code/CODE"], image));
  EXPECT_TRUE(covered(placed["ram_data/DATA"], image)) << "initialised data is load data";
  EXPECT_FALSE(b.start.empty()) << "an S-record image names its start address";
}

INSTANTIATE_TEST_SUITE_P(Chain, ChainPrograms, ::testing::ValuesIn(e2e::kConfigurations),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---------------------------------------------------------------- bad input

TEST_F(Chain, BadInputIsReportedAndLeavesNoOutput) {
  struct Case {
    const char* name;
    Strings files;  // name, text pairs
    const char* program;
    Strings args;
    const char* pattern;  // a regular expression the output must contain
    int status;
    Strings absent;
  };
  const Case cases[] = {
      {"syntax",
       {"bad.c", "int main(void)\n{\n  return 1 +;\n}\n"},
       "qrdrive",
       {"-la", "bad.c"},
       R"((^|\n|\\)bad\.c 3: QRPARSE-Error-\d+: )",
       2,
       {"bad.rel", "bad.abs"}},
      // The line past 65,535 is named as it is.
      {"farline",
       {"far.c", std::string(70000, '\n') + "int main(void)\n{\n  return 1 +;\n}\n"},
       "qrdrive",
       {"-la", "far.c"},
       R"((^|\n|\\)far\.c 70003: QRPARSE-Error-\d+: )",
       2,
       {"far.rel", "far.abs"}},
      {"undefined",
       {"undef.c", "int missing(int);\nint main(void) { return missing(1); }\n"},
       "qrdrive",
       {"-la", "undef.c"},
       R"(qrbind-Warning-511: Unresolved external symbol "_missing"\nqrbind-Error-209: Reference made to unresolved external symbol "_missing" \n)",
       2,
       {"undef.abs"}},
      {"callisr",
       {"isr.c", "void __interrupt isr(void) { }\nint main(void) { isr(); return 0; }\n"},
       "qrdrive",
       {"-la", "isr.c"},
       R"(QRPARSE-Error-372: Illegal function call, function defined __interrupt or __regbank)",
       2,
       {"isr.rel", "isr.abs"}},
      {"overlap",
       {"ok.c", "int main(void) { return 0; }\n", "overlap.lcf",
        "MEMORY {\n  ROM : ORIGIN = 0x1000, LENGTH = 0x8000\n  RAM : ORIGIN = 0x8000, LENGTH = 0x1000\n}\n"},
       "qrdrive",
       {"-la", "ok.c", "overlap.lcf"},
       R"(overlap\.lcf +3: qrbind-Fatal-168: MEMORY segment overlap "RAM" and "ROM")",
       2,
       {"ok.abs"}},
      {"relhex",
       {"ok.c", "int main(void) { return 0; }\n"},
       "qrhex",
       {"-$", "-Fs32", "ok.rel"},
       R"(qrhex-Fatal-150 : Not an absolute object format)",
       192,
       {"ok.s32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder(c.name);
    for (std::size_t i = 0; i + 1 < c.files.size(); i += 2) e2e::WriteAll(folder / c.files[i], c.files[i + 1]);
    if (std::string(c.name) == "relhex") {
      ASSERT_EQ(Run(c.name, "qrdrive", {"-c", "ok.c"}).status, 0);
    }
    e2e::Outcome o = Run(c.name, c.program, c.args);
    EXPECT_EQ(o.status, c.status) << o.text;
    EXPECT_TRUE(std::regex_search(o.text, std::regex(c.pattern))) << o.text;
    for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(folder / f)) << f;
    EXPECT_EQ(Files(root_ / (std::string(c.name) + ".tmp")), Strings{});
  }
}

// ------------------------------------------------------- the run-time libraries

// Each library has every routine the code generator can call.
TEST_F(Chain, LibrariesHoldEveryRunTimeRoutine) {
  Strings want = {"CVH_mulls", "CVH_divls", "CVH_remls", "CVH_mullu", "CVH_divlu", "CVH_remlu", "_checkStack"};
  for (const char* to : {"l", "ul"})
    for (const char* from : {"f", "d", "x"}) want.push_back(std::string("._fld_") + to + from);
  for (const char* to : {"f", "d", "x"})
    for (const char* from : {"l", "ul", "f", "d", "x"}) want.push_back(std::string("._fld_") + to + from);
  for (const char* op : {"._fcmp_", "._fcmp_z", "._fneg_", "._fadd_", "._fsub_", "._fmul_", "._fdiv_"})
    for (const char* f : {"f", "d", "x"}) want.push_back(op + std::string(f));
  ASSERT_EQ(want.size(), 49u);
  for (const char* lib : {"cVornml.lib", "cVornms.lib"}) {
    SCOPED_TRACE(lib);
    Folder("libraries");
    e2e::Outcome o = Run("libraries", "qrarch", {"-$", "-l", (kRunTree / "LIB" / lib).string()});
    EXPECT_EQ(o.status, 0) << o.text;
    const std::string publics = o.text.substr(0, o.text.find("EXTERN SYMBOL(S)"));
    for (const std::string& name : want)
      EXPECT_TRUE(std::regex_search(publics,
                                    std::regex("\\s" + std::regex_replace(name, std::regex(R"(\.)"), R"(\.)") + "\\s")))
          << name;
  }
}

}  // namespace
