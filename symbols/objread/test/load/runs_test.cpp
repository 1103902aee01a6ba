// Runs of records taken at once from the read window against the same
// modules read record by record: the model (its full dump), the reports,
// the result and the consumed count are the same.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "modulebytes.h"
#include "objread/model.h"
#include "testkit/sandbox.h"
#include "vornfamily.h"

namespace loadtest {
namespace {

class RunsReader : public objread::OmfIEEE695TVorn {
 public:
  explicit RunsReader(bool runs) : OmfIEEE695TVorn(0) { m_fastPaths = runs; }
  int Report(int group, int number, const char* text2, int flags) override {
    reports += std::to_string(group) + "/" + std::to_string(number) + " " + (text2 ? text2 : "") + " " +
               std::to_string(flags) + "; ";
    return group == 0x2000 && number != 166 ? 1 : 0;
  }
  std::string reports;
};

struct Reading {
  int result = -1;
  std::string reports;
  std::int32_t consumed = -1;
  std::string dump;
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Reading Read(zt::Sandbox& sandbox, const std::string& bytes, bool runs) {
  sandbox.writeFile("m.abs", bytes);
  const std::string path = sandbox.native("m.abs");
  LoadParameters params;
  params.path = path.c_str();
  params.mode = 3;
  params.bigEndian = 0;
  params.dumpLevel = 4;  // everything, without the memory summary
  Reading r;
  {
    RunsReader reader(runs);
    reader.SetLoadParameters(params);
    r.result = reader.Load(params);
    r.reports = reader.reports;
    r.consumed = reader.m_consumed;
    if (r.result == 1) {
      r.dump = sandbox.readFile("m.dmp");
      std::remove(sandbox.native("m.dmp").c_str());
    }
  }
  // Overload entries print record addresses.
  static const std::regex kAddresses("0x[0-9a-fA-F]{8}\\)|entry-address = 0x[0-9a-fA-F]+");
  r.dump = std::regex_replace(r.dump, kAddresses, "<address>");
  return r;
}

// Functions with frame variables and a source with line records, as a
// compiler writes them: the plain forms, the runs' usual input.  `quirks`
// mixes in records the runs must leave to the record loop or keep apart.
std::string ManyRecords(int modules, int functions, bool quirks) {
  std::string debug;
  std::uint32_t address = 0x1000;
  for (int m = 0; m < modules; ++m) {
    const std::string name = "m" + std::to_string(m);
    debug += BB(1, S(name)) + BE() + BB(3, S(name));
    const std::uint32_t first = address;
    for (int f = 0; f < functions; ++f) {
      debug += BB(4, S("_f" + std::to_string(m) + "_" + std::to_string(f)) + N(8) + N(0) + N(address));
      for (std::uint32_t l = 0; l < 6; ++l) {
        std::string local = "v" + std::to_string(l % 4);  // names again: the same frame-name ids
        // Names that share their first characters, up to eight and past.
        static const char* const kAlike[] = {"v1", "v12", "v1234567", "abcdefgh", "abcdefghi", "abcdefgi", "v"};
        if (quirks && f % 2 == 1 && l >= 3) local = kAlike[(f / 2 + l) % 7];
        // Many names of one length: more than the short names a cache may hold apart.
        if (quirks && f % 2 == 0 && l == 2) local = "w" + std::to_string(100 + (f * 37 + m * 11) % 800);
        if (quirks && f % 3 == 1 && l == 2) local = std::string(127, 'n');
        if (quirks && f % 3 == 2 && l == 3) local = "x\x7F";  // reported, the general way
        if (quirks && f % 5 == 4 && l == 4) local = "";       // no local
        if (quirks && f % 7 == 3 && l == 1) local = std::string("z\0z", 3);
        if (quirks && f % 9 == 7 && l == 5) local = "h\x80i";
        debug += NN(l + 1, local);
        if (quirks && f % 4 == 3 && l == 5)
          debug += B({0xF1, 0xCE}) + N(l + 1) + B({0xBE, 0x81, 15, 0xBF, 0x01}) + N(2 * l);  // bracketed type
        else
          debug += ATN(l + 1, quirks && l == 0 ? 15 : 0x100 + l, 1) + N(quirks && l == 1 ? 0x12345 : 2 * l);
        if (quirks && f % 6 == 5 && l == 2) debug += NN(40, "between");  // a name with no frame record
      }
      if (quirks && f % 4 == 1) debug += NN(50, "r") + ATN(50, 0, 2) + N(3);  // a register variable ends the run
      if (quirks && f % 8 == 6) debug += ATN(7, 0, 3) + ASN(0, address + 8);  // a static of the last name read
      debug += BEat(address + 0x3F);
      address += 0x40;
    }
    debug += BE() + BB(5, S(name + ".c"));
    std::uint32_t line = 1;
    for (std::uint32_t a = first; a < address; a += 4, ++line) {
      std::uint32_t at = a, l = line;
      if (quirks && line % 9 == 4) l = line - 1;        // the line again
      if (quirks && line % 11 == 6) at = a - 4;         // the address again
      if (quirks && line % 13 == 7) at = 0x900000 + a;  // outside every section
      debug += ATN(0, 0, 7) + N(l) + (quirks && line % 8 == 5 ? B({0x80}) : N(quirks ? line % 3 : 0));
      if (quirks && line % 5 == 2) debug += line % 2 ? N(7) : B({0x80});
      if (quirks && line % 10 == 3) debug += N(0x80) + N(0x10000);
      if (quirks && line % 17 == 8)
        debug += B({0xE2, 0xCE, 0xBE, 0x80, 0xBF}) + N(at);  // bracketed index: the general way
      else
        debug += ASN(0, at);
      if (quirks && line % 23 == 12) debug += NN(60, "n");  // a name record between line records
    }
    debug += BE();
  }
  ModuleParts p = MinParts();
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(address - 0x1000) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000);
  p.data.clear();
  p.debug = debug;
  return Module(p);
}

TEST(RecordRuns, ModulesReadInRunsGiveTheModelOfTheRecordByRecordReading) {
  zt::Sandbox sandbox;
  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"small", Module(MinParts())},
      {"plain", ManyRecords(3, 20, false)},
      {"quirks", ManyRecords(4, 30, true)},
      // Past the read window of 256 KiB: runs end at its end and go on after it.
      {"beyond the window", ManyRecords(12, 150, true)},
  };
  for (const char* name : {"labels", "nested", "nestfn", "picfn", "prog", "progfull"})
    cases.push_back({name, FileBytes(std::string(OBJREAD_SYMSTORE_TESTDATA "/") + name + ".abs")});
  for (const char* name : {"dvorn_calls", "dvorn_ga", "dvorn_summary"})
    cases.push_back({name, FileBytes(std::string(OBJREAD_QRBIND_GOLDEN "/") + name + "/prog.abs")});
  // A variable record among line records, which a source block may not hold.
  ModuleParts misplaced = MinParts();
  misplaced.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() + BB(5, S("main.c")) + ATN(0, 0, 7) + N(1) +
                    N(0) + ASN(0, 0x1000) + ATN(0, 0, 3) + N(2) + N(0) + ASN(0, 0x1004) + BE();
  cases.push_back({"misplaced", Module(misplaced)});
  // Overlapping code and data sections, line addresses over all of them up
  // and down: a statement stays where the first section in the table
  // holding its address is code.
  ModuleParts overlapping = MinParts();
  overlapping.sections.clear();
  const struct {
    int index;
    char kind;
    std::uint32_t start, size;
  } sections[] = {{1, 'P', 0x1000, 0x100}, {2, 'D', 0x1080, 0x180}, {3, 'P', 0x1180, 0x180}, {4, 'P', 0x1400, 0x10}};
  for (const auto& sec : sections)
    overlapping.sections += B({0xE6, sec.index, L('A'), L('S'), L(sec.kind)}) + S("S" + std::to_string(sec.index)) +
                            B({0xE2, 0xD3, sec.index}) + N(sec.size) + B({0xE2, 0xCC, sec.index}) + N(sec.start);
  std::string lines;
  std::uint32_t line = 1;
  for (std::uint32_t a = 0x1000; a < 0x1410; a += 8) lines += ATN(0, 0, 7) + N(line++) + N(0) + ASN(0, a);
  for (std::uint32_t a = 0x1410; a > 0x1000; a -= 8) lines += ATN(0, 0, 7) + N(line++) + N(0) + ASN(0, a - 8);
  overlapping.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() + BB(5, S("main.c")) + lines + BE();
  overlapping.data.clear();
  cases.push_back({"overlapping sections", Module(overlapping)});
  // A debug part that ends after a name record, its frame record in the next part.
  ModuleParts split = MinParts();
  split.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + NN(1, "i");
  split.data = ATN(1, 0, 1) + N(2) + BEat(0x100F) + BE();
  cases.push_back({"split", Module(split)});
  // The quirks module cut inside its debug part: the load fails alike.
  const std::string quirks = ManyRecords(2, 12, true);
  for (std::size_t cut : {quirks.size() / 3, quirks.size() / 2, quirks.size() - 40})
    cases.push_back({"cut at " + std::to_string(cut), quirks.substr(0, cut)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    const Reading general = Read(sandbox, c.bytes, false);
    const Reading runs = Read(sandbox, c.bytes, true);
    EXPECT_EQ(general.result, runs.result);
    EXPECT_EQ(general.reports, runs.reports);
    EXPECT_EQ(general.consumed, runs.consumed);
    EXPECT_EQ(general.dump.size(), runs.dump.size());
    if (general.dump != runs.dump) {
      std::size_t at = 0;
      while (at < general.dump.size() && at < runs.dump.size() && general.dump[at] == runs.dump[at]) ++at;
      const std::size_t from = general.dump.rfind('\n', at) == std::string::npos ? 0 : general.dump.rfind('\n', at);
      ADD_FAILURE() << "the dumps differ at " << at << ":\n"
                    << general.dump.substr(from, 200) << "\n----\n"
                    << runs.dump.substr(from, 200);
    }
  }
}

// The fixtures hold what the comparison needs: frame variables, line
// statements and the reports of the names the runs pass over.
TEST(RecordRuns, TheQuirksModuleHoldsLocalsStatementsAndReports) {
  zt::Sandbox sandbox;
  const Reading r = Read(sandbox, ManyRecords(4, 30, true), true);
  ASSERT_EQ(1, r.result) << r.reports;
  EXPECT_NE(std::string::npos, r.reports.find("8192/46 x\x7F"));
  EXPECT_NE(std::string::npos, r.dump.find("ofs: 12345"));
  EXPECT_NE(std::string::npos, r.dump.find(std::string(127, 'n')));
  EXPECT_NE(std::string::npos, r.dump.find("lno:   6, adr:00001010, size:12,")) << "the address again";
  EXPECT_EQ(1, Read(sandbox, ManyRecords(12, 150, true), true).result);
}

}  // namespace
}  // namespace loadtest
