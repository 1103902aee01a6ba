// Golden fixtures of the linker's output for the readers of absolute
// modules and maps: each folder of testdata/golden holds the inputs (the
// assembler's golden modules are read where its tests keep them), the
// arguments ("args"), the output module and the map.  Every run re-links
// and compares byte for byte (the map's program path reads "qrbind").
// With QRBIND_UPDATE_GOLDEN set the fixtures are written anew instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "outputtest.h"
#include "qrbind/driver.h"

namespace qrbind_test {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string numbered(std::size_t n, std::uint8_t first) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(first + i));
  return s;
}

// prog.c: types, the module block with main, line numbers, the tool block
// with a local and the section blocks.
void progDebug(RelBuilder& b) {
  b.bb(1).name("prog.c").be();
  b.bb(3).name("prog.c");
  b.bb(4).name("main").number(0).number(0).byte(0xD2).number(1).number(0x10).byte(0xA5);
  b.be().byte(0xD2).number(1).number(0x3F).byte(0xA5);
  b.be();
  b.bb(5).name("prog.c");
  for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
  b.nn(0x20, "").byte(0xF1).byte(0xCE).number(0x20).number(0).number(7).number(12).number(1);
  b.asnSection(0x20, 1, 0x10);
  b.nn(0x21, "").byte(0xF1).byte(0xCE).number(0x21).number(0).number(7).number(13).number(1);
  b.asnSection(0x21, 1, 0x14);
  b.be();
  b.bb(10).name("prog.c").name("").number(5).name("1.0");
  for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
  b.nn(0x22, "counter").byte(0xF1).byte(0xCE).number(0x22).number(0).number(8).asnSection(0x22, 2, 4);
  b.bb(11).byte(0).number(1).number(1).byte(0xD2).number(1).number(0).byte(0xA5);
  b.be().number(0x40);
  b.bb(11).byte(0).number(2).number(2).byte(0xD2).number(2).number(0).byte(0xA5);
  b.be().number(0x10);
  b.be();
}

void utilDebug(RelBuilder& b) {
  b.bb(10).name("util.c").name("").number(5).name("1.0");
  for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
  b.bb(11).byte(0).number(1).number(1).byte(0xD2).number(1).number(0).byte(0xA5);
  b.be().number(0x20);
  b.be();
}

std::string progModule(const std::string& processor) {
  DataModuleSpec a;
  a.name = "prog";
  a.processor = processor;
  // main's code calls helper through a 2-byte field at offset 0x20.
  a.sections = {{".text", "CP", numbered(0x40, 0x00), 0,
                 hexBytes("ED 20") + numbered(0x20, 0x00) + hexBytes("E4 BE D8 01 02 BF ED 1E") + numbered(0x1E, 0x22)},
                {".data", "CD", numbered(0x10, 0x80)}};
  a.publics = {{"main", 0x10}, {"start", 0}};
  a.externals = {"helper"};
  a.debug = progDebug;
  return dataModule(a);
}

std::string utilModule(const std::string& processor) {
  DataModuleSpec b;
  b.name = "util";
  b.processor = processor;
  b.sections = {{".text", "CP", numbered(0x20, 0x40)}};
  b.publics = {{"helper", 4}};
  b.externals = {"main"};
  b.debug = utilDebug;
  return dataModule(b);
}

constexpr const char* kCommandFile =
    "MEMORY {\n"
    "    ROM : origin=0x1000 length=0x1000\n"
    "    RAM : origin=0x8000 length=0x800\n"
    "}\n"
    "SECTIONS {\n"
    "  .text : { a.rel(.text) b.rel(.text) } > ROM\n"
    "  .data : { a.rel(.data) } > RAM\n"
    "}\n";

// The two modules of the assembler's golden C program (main calls f of the
// other module), read where the assembler's tests keep them.
constexpr const char* kCallsCommandFile =
    "MEMORY {\n"
    "    ROM : origin=0x1000 length=0x1000\n"
    "    RAM : origin=0x8000 length=0x800\n"
    "}\n"
    "SECTIONS {\n"
    "  f_code : { * (f_code) } > ROM\n"
    "  f_data : { * (f_data) } > RAM\n"
    "  f_area : { * (f_area) } > RAM\n"
    "}\n";

struct Fixture {
  const char* folder;
  const char* processor;  // of the built modules a.rel and b.rel; none for the assembled ones
  const char* args;
  const char* output;
  const char* map;
};

const Fixture kFixtures[] = {
    {"dvorn_ga", "DVorn", "-ga -la -o prog.abs a.rel b.rel link.lcf", "prog.abs", "prog.map"},
    {"dvorn_gf", "DVorn", "-GF -la a.rel b.rel link.lcf", "a.abf", "a.map"},
    {"dvorn_summary", "DVorn", "-la -o prog.abs a.rel b.rel link.lcf", "prog.abs", "prog.map"},
    {"dvorn_r", "DVorn", "-r -la -o ab.rel a.rel b.rel", "ab.rel", "ab.map"},
    {"dkavel_ga", "DKavel", "-ga -la -o prog.abs a.rel b.rel link.lcf", "prog.abs", "prog.map"},
    {"dvorn_calls", nullptr, "-ga -la -o prog.abs calls_main.rel calls_f.rel link.lcf", "prog.abs", "prog.map"},
};

// "Runtime option : <path> " with the path read as "qrbind".
std::string maskProgram(std::string map) {
  const std::string key = "Runtime option : ";
  const std::size_t at = map.find(key);
  if (at == std::string::npos) return map;
  const std::size_t from = at + key.size();
  const std::size_t end = map.find(' ', from);
  if (end == std::string::npos) return map;
  return map.replace(from, end - from, "qrbind");
}

class GoldenFixtures : public OutputTest {};

TEST_F(GoldenFixtures, RelinkGivesTheSameBytes) {
  const bool update = std::getenv("QRBIND_UPDATE_GOLDEN") != nullptr;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.folder);
    const fs::path dir = fs::path(QRBIND_TESTDATA) / "golden" / f.folder;
    if (update) {
      fs::create_directories(dir);
      if (f.processor) {
        writeText(dir / "a.rel", progModule(f.processor));
        writeText(dir / "b.rel", utilModule(f.processor));
      }
      if (std::string(f.args).find("link.lcf") != std::string::npos)
        writeText(dir / "link.lcf", f.processor ? kCommandFile : kCallsCommandFile);
      writeText(dir / "args", std::string(f.args) + "\n");
    }
    std::vector<std::string> args;
    std::istringstream words(fileText(dir / "args"));
    for (std::string w; words >> w;) args.push_back(w);
    ASSERT_FALSE(args.empty());
    for (const char* input : {"a.rel", "b.rel", "link.lcf"})
      if (fs::exists(dir / input)) write(std::string("work/") + input, fileText(dir / input));
    if (!f.processor)
      for (const char* input : {"calls_main.rel", "calls_f.rel"})
        write(std::string("work/") + input, fileText(fs::path(QRTRANS_TESTDATA) / input));

    LinkResult r = link(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string module = read(std::string("work/") + f.output);
    const std::string map = maskProgram(read(std::string("work/") + f.map));
    if (update) {
      writeText(dir / f.output, module);
      writeText(dir / f.map, map);
      continue;
    }
    EXPECT_EQ(showHex(module), showHex(fileText(dir / f.output)));
    EXPECT_EQ(map, fileText(dir / f.map));
  }
}

// A unit as compiled C has it: its own public and a call of the next
// unit's, and debug blocks whose local names and their indices are the
// same in every unit (a static table and a function's locals).
std::string repeatedNamesUnit(int k, const std::string& publicName, const std::string& externalName,
                              bool absolute = false) {
  DataModuleSpec a;
  a.name = "u" + std::to_string(k);
  a.sections = {{".text", "CP", numbered(0x20, static_cast<std::uint8_t>(k)), 0,
                 hexBytes("ED 10") + numbered(0x10, 0x00) + hexBytes("E4 BE D8 01 02 BF ED 0E") + numbered(0x0E, 0x12)},
                {".data", "CD", numbered(0x10, 0x80)}};
  if (absolute) a.sections.push_back({".vectors", "AD", numbered(4, 0xF0)});
  a.publics = {{publicName, 0}};
  a.externals = {externalName};
  a.debug = [k](RelBuilder& b) {
    b.bb(10).name("u" + std::to_string(k) + ".c").name("").number(5).name("1.0");
    for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
    b.nn(0x22, "table").byte(0xF1).byte(0xCE).number(0x22).number(0).number(8).asnSection(0x22, 2, 0);
    b.nn(0x23, "pool").byte(0xF1).byte(0xCE).number(0x23).number(0).number(8).asnSection(0x23, 2, 8);
    b.nn(0x24, "k").byte(0xF1).byte(0xCE).number(0x24).number(0).number(8).asnSection(0x24, 1, 0x14);
    b.bb(11).byte(0).number(1).number(1).byte(0xD2).number(1).number(0).byte(0xA5);
    b.be().number(0x20);
    b.be();
  };
  return dataModule(a);
}

// The look-ups through the index and name maps, the fix-up in memory, the
// binding's appends and the placement's symbols gathered by section against
// the chains, the stream and the walks: the same output, map and messages
// over every fixture above and units whose names repeat, with a name
// defined twice, one left unresolved, a section taken twice and a
// relocatable link.
TEST_F(GoldenFixtures, FastWaysGiveTheBytesOfTheGeneralWays) {
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;  // work/<name>, bytes
    std::string args;
    std::string output, map;
    bool linked = true;
  };
  std::vector<Case> cases;
  for (const Fixture& f : kFixtures) {
    const fs::path dir = fs::path(QRBIND_TESTDATA) / "golden" / f.folder;
    Case c{f.folder, {}, fileText(dir / "args"), f.output, f.map};
    for (const char* input : {"a.rel", "b.rel", "link.lcf"})
      if (fs::exists(dir / input)) c.files.push_back({input, fileText(dir / input)});
    if (!f.processor)
      for (const char* input : {"calls_main.rel", "calls_f.rel"})
        c.files.push_back({input, fileText(fs::path(QRTRANS_TESTDATA) / input)});
    cases.push_back(c);
  }
  const std::string lcf =
      "MEMORY {\n    ROM : origin=0x1000 length=0x8000\n    RAM : origin=0x10000 length=0x8000\n}\n"
      "SECTIONS {\n  .text : { * (.text) } > ROM\n  .data : { * (.data) } > RAM\n}\n";
  auto units = [&](int n, int twice, int missing, bool absolute = false) {
    std::vector<std::pair<std::string, std::string>> files{{"link.lcf", lcf}};
    for (int k = 0; k < n; ++k)
      files.push_back({"u" + std::to_string(k) + ".rel",
                       repeatedNamesUnit(k, k == twice ? "f0" : "f" + std::to_string(k),
                                         k == missing ? "nowhere" : "f" + std::to_string((k + 1) % n), absolute)});
    return files;
  };
  auto list = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += " u" + std::to_string(k) + ".rel";
    return s;
  };
  cases.push_back(
      {"repeated names", units(40, -1, -1), "-ga -la -o prog.abs link.lcf" + list(40), "prog.abs", "prog.map"});
  cases.push_back({"a name defined twice", units(6, 3, -1), "-ga -la -o prog.abs link.lcf" + list(6), "prog.abs",
                   "prog.map", false});
  cases.push_back({"a name unresolved", units(6, -1, 2), "-ga -la -zr -o prog.abs link.lcf" + list(6), "prog.abs",
                   "prog.map", false});
  cases.push_back({"relocatable", units(8, -1, -1), "-r -ga -la -o all.rel" + list(8), "all.rel", "all.map"});
  cases.push_back({"absolute sections of one name", units(6, -1, -1, true),
                   "-ga -la -zr -o prog.abs link.lcf" + list(6), "prog.abs", "prog.map", false});
  // A unit's section taken by two selectors of its file: the copy's names
  // are placed with the copy.
  const std::string twice =
      "MEMORY {\n    ROM : origin=0x1000 length=0x8000\n    RAM : origin=0x10000 length=0x8000\n}\n"
      "SECTIONS {\n  .text : { * (.text) } > ROM\n  .data : { u2.rel(.data) * (.data) } > RAM\n"
      "  .again : { u2.rel(.data) } > RAM\n}\n";
  std::vector<std::pair<std::string, std::string>> taken = units(5, -1, -1);
  taken[0].second = twice;
  cases.push_back({"a section taken twice", taken, "-ga -la -o prog.abs link.lcf" + list(5), "prog.abs", "prog.map"});
  // Files longer than the module reader's first read: a unit of much code
  // whose copy begins within that read, one of 80 publics whose copy begins
  // past it at its debug part, and one of 80 externals and no debug part
  // whose copy begins at its data part.
  {
    std::vector<std::pair<std::string, std::string>> files{{"link.lcf", lcf}};
    std::string names;
    for (int k = 0; k < 4; ++k) {
      DataModuleSpec code;
      code.name = "code" + std::to_string(k);
      code.sections = {{".text", "CP", numbered(3000 + 700 * k, static_cast<std::uint8_t>(k))},
                       {".data", "CD", numbered(0x10, 0x80)}};
      code.publics = {{"c" + std::to_string(k), 4}};
      code.debug = [k](RelBuilder& b) {
        b.bb(10).name("code" + std::to_string(k) + ".c").name("").number(5).name("1.0");
        for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
        for (std::uint32_t n = 0; n < 40; ++n)
          b.nn(0x22 + n, "local_" + std::to_string(n))
              .byte(0xF1)
              .byte(0xCE)
              .number(0x22 + n)
              .number(0)
              .number(8)
              .asnSection(0x22 + n, n % 2 + 1, n);
        b.be();
      };
      files.push_back({code.name + ".rel", dataModule(code)});
      names += " " + code.name + ".rel";
    }
    DataModuleSpec many;
    many.name = "many";
    many.sections = {{".text", "CP", numbered(0x200, 0x40)}};
    for (int n = 0; n < 80; ++n) many.publics.push_back({"a_public_name_of_some_length_" + std::to_string(n), 2u * n});
    many.debug = [](RelBuilder& b) {
      b.bb(10).name("many.c").name("").number(5).name("1.0");
      for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
      b.nn(0x22, "only").byte(0xF1).byte(0xCE).number(0x22).number(0).number(8).asnSection(0x22, 1, 8);
      b.be();
    };
    DataModuleSpec calls;
    calls.name = "calls";
    calls.sections = {{".text", "CP", numbered(2500, 0x60)}};
    for (int n = 0; n < 80; ++n) calls.externals.push_back("a_public_name_of_some_length_" + std::to_string(n));
    files.push_back({"many.rel", dataModule(many)});
    files.push_back({"calls.rel", dataModule(calls)});
    cases.push_back({"files longer than the first read", files,
                     "-ga -la -o prog.abs link.lcf many.rel calls.rel" + names, "prog.abs", "prog.map"});
  }
  cases.push_back({"relocatable with a name defined twice", units(8, 5, -1), "-r -ga -la -zr -o all.rel" + list(8),
                   "all.rel", "all.map", false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto linkOnce = [&](bool general) {
      // The folder's files go, the folder (the current one) stays.
      for (const auto& entry : fs::directory_iterator(sandbox().native("work"))) fs::remove_all(entry.path());
      for (const auto& [name, bytes] : c.files) write("work/" + name, bytes);
      std::vector<std::string> args;
      std::istringstream words(c.args);
      for (std::string w; words >> w;) args.push_back(w);
      SetGeneralWaysForTest(general);
      LinkResult r = link(args);
      SetGeneralWaysForTest(false);
      std::string seen = "status " + std::to_string(r.status) + "\n" + r.out + r.err;
      seen += exists("work/" + c.output) ? showHex(read("work/" + c.output)) : "(no output)";
      seen += exists("work/" + c.map) ? maskProgram(read("work/" + c.map)) : "(no map)";
      return seen;
    };
    const std::string general = linkOnce(true);
    EXPECT_EQ(general.rfind(c.linked ? "status 0\n" : "status -1\n", 0), 0u) << general;
    EXPECT_EQ(linkOnce(false), general);
  }
}

}  // namespace
}  // namespace qrbind_test
