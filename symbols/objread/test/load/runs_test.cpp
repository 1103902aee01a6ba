// Runs of records taken at once from the read window against the same
// modules read record by record: the model (its full dump), the reports,
// the result and the consumed count are the same.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "modulebytes.h"
#include "objread/dumpomf.h"
#include "objread/model.h"
#include "objread/program.h"
#include "testkit/sandbox.h"
#include "vornfamily.h"

namespace loadtest {
namespace {

class RunsReader : public objread::OmfIEEE695TVorn {
 public:
  // Guarding: statements outside every section go.
  explicit RunsReader(bool runs, bool guards = false) : OmfIEEE695TVorn(0), m_guards(guards) { m_fastPaths = runs; }
  bool GuardsStatements() const override { return m_guards; }
  int Report(int group, int number, const char* text2, int flags) override {
    reports += std::to_string(group) + "/" + std::to_string(number) + " " + (text2 ? text2 : "") + " " +
               std::to_string(flags) + "; ";
    return group == 0x2000 && number != 166 ? 1 : 0;
  }
  std::string reports;
  bool m_guards;
};

struct Reading {
  int result = -1;
  std::string reports;
  std::int32_t consumed = -1;
  std::string dump;
  std::string memory;  // each section's areas: start, then the bytes of their pages
};

std::string MemoryOfSections() {
  std::string out;
  const objread::OIMSec* sections = objread::Roots().sections;
  for (std::int32_t i = 0; sections && i < sections->GetCount(); ++i) {
    const objread::OISec* s = sections->GetAt(i);
    for (INT_PTR a = 0; s->m_areas && a < s->m_areas->GetSize(); ++a) {
      const CSymStoreArea* area = s->m_areas->GetAt(a);
      out += "\n" + std::to_string(area->m_start) + ":";
      for (INT_PTR k = 0; k < area->m_pages.GetSize(); ++k) {
        const CSymStorePage* page = area->m_pages.GetAt(k);
        out.append(reinterpret_cast<const char*>(page->m_data), static_cast<std::size_t>(page->m_used));
      }
    }
  }
  return out;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A little-endian load of the path (kept by the caller) with that dump.
LoadParameters ParametersFor(const std::string& path, int dumpLevel) {
  LoadParameters params;
  params.path = path.c_str();
  params.mode = 3;
  params.bigEndian = 0;
  params.dumpLevel = dumpLevel;
  return params;
}

Reading Read(zt::Sandbox& sandbox, const std::string& bytes, bool runs, bool guards = false) {
  sandbox.writeFile("m.abs", bytes);
  const std::string path = sandbox.native("m.abs");
  const LoadParameters params = ParametersFor(path, 4);  // everything, without the memory summary
  Reading r;
  {
    RunsReader reader(runs, guards);
    reader.SetLoadParameters(params);
    r.result = reader.Load(params);
    r.reports = reader.reports;
    r.consumed = reader.m_consumed;
    r.memory = MemoryOfSections();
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

// A module of those debug records with one code section from 0x1000 up to
// the end address.
std::string CodeModule(const std::string& debug, std::uint32_t end) {
  ModuleParts p = MinParts();
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(end - 0x1000) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000);
  p.data.clear();
  p.debug = debug;
  return Module(p);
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
  return CodeModule(debug, address);
}

// Functions as the compiler writes them for debugging: frame and register
// variables, then stack deltas, register lives by name and register ends,
// and the assembler's labels in the module block.  `quirks` mixes in the
// records the locals' records must answer as symbols would (names again, a
// register of a frame variable, lives of no local or of an outer
// function's, many locals and many lives, nested blocks) and the forms the
// runs leave to the record loop.
std::string CompiledRecords(int modules, int functions, bool quirks) {
  std::string debug;
  std::uint32_t address = 0x1000;
  auto delta = [](std::uint32_t offset, std::uint32_t value) {
    return NN(90, "") + ATN(90, 0, 62) + B({'3', 2}) + ASN(3, offset) + ASN(3, value);
  };
  auto life = [](const std::string& name, std::uint32_t offset) {
    return NN(91, name) + ATN(0x4F00, 0, 9) + N(offset);
  };
  auto end = [](std::uint32_t reg, std::uint32_t offset) { return ATN(reg, 0, 9) + N(offset); };
  for (int m = 0; m < modules; ++m) {
    const std::string name = "m" + std::to_string(m);
    debug += BB(1, S(name)) + BE() + BB(3, S(name));
    for (int l = 0; l < 6; ++l) {  // labels, local and public, some of the same names in every module
      const std::string label = "L" + std::to_string(l % 4 == 3 ? 100 * m + l : l);
      debug += NN(80 + l, label) + ATN(80 + l, 15, 19) + N(1) + B({l == 2 ? 1 : 0}) + ASN(0, address + 2 * l);
    }
    if (quirks) debug += NN(87, "g") + ATN(87, 0x10, 3) + S("_g_alt") + ASN(0, address);  // a second name of its own
    const std::uint32_t first = address;
    for (int f = 0; f < functions; ++f) {
      debug += BB(4, S("_c" + std::to_string(m) + "_" + std::to_string(f)) + N(4) + N(0) + N(address));
      struct Local {
        std::string name;
        int attribute;  // 1 frame, 2 register
        std::uint32_t value;
      };
      std::vector<Local> locals = {{"i", 2, 0x26}, {"s", 2, 0x2C}, {"acc", 1, 2},
                                   {"c", 2, 9},    {"a", 1, 10},   {"b", 1, 12}};
      if (quirks && f % 5 == 1) locals.push_back({"a", 2, 0x30});            // a register of a frame variable
      if (quirks && f % 5 == 2) locals.push_back({"s", 2, 0x31});            // a second register
      if (quirks && f % 6 == 3) locals.push_back({"i", 1, 20});              // the name again, a frame variable now
      if (quirks && f % 7 == 4) locals.push_back({"longer_name_9", 2, 40});  // past the short names
      if (quirks && f % 9 == 5)
        for (int k = 0; k < 8; ++k) locals.push_back({"x" + std::to_string(k), k % 2 ? 1 : 2, 50u + k});  // many locals
      for (std::size_t l = 0; l < locals.size(); ++l) {
        const Local& v = locals[l];
        const std::uint32_t type = quirks && l == 1 ? 15 : 0x10 + static_cast<std::uint32_t>(l);
        debug += NN(100 + l, v.name) + ATN(100 + l, type, v.attribute) +
                 (quirks && f % 4 == 1 && l == 2 ? B({0x84, 0, 0, 0, static_cast<int>(v.value)}) : N(v.value));
      }
      // Deltas out of order and at one offset twice: the finished order is the sort's.
      debug += delta(0, 2) + life("s", 3) + life("c", 0x0E);
      if (quirks && f % 4 == 0) debug += ATN(0x4F00, 0, 9) + N(5);  // a life of the name read last
      if (quirks && f % 3 == 0) debug += delta(0x20, 4) + delta(0x08, 6) + delta(0x08, 8);
      debug += life("i", 0x10) + end(0x26, 0x45) + delta(0x2C, 4);
      if (quirks && f % 4 == 2) debug += life("nobody", 0x12);                     // no local has the name
      if (quirks && f % 8 == 6) debug += life("acc", 0x14);                        // a frame variable: reported
      if (quirks && f % 5 == 3) debug += NN(92, "") + ATN(0x4F00, 0, 9) + N(4);    // no name: nothing
      if (quirks && f % 6 == 1) debug += NN(93, "i") + ATN(0x26, 0, 9) + N(0x30);  // an end after a name
      if (quirks && f % 9 == 5)
        for (int k = 0; k < 40; ++k) debug += life(k % 2 ? "s" : "x0", 0x20 + k);  // many lives
      if (quirks && f % 7 == 2) {
        // A nested block: its own locals, lives of its and the outer function's locals, deltas and ends.
        debug += BB(6, S("blk") + N(0) + N(0) + N(address + 0x18)) + NN(120, "t") + ATN(120, 0x10, 2) + N(0x27) +
                 life("t", 1) + life("s", 2) + life("acc", 3) + delta(4, 10) + end(0x27, 8) + BEat(address + 0x28);
      }
      if (quirks && f % 10 == 7)
        debug += B({0xF0, 0xBE, 0x80, 0xBF}) + S("q") + ATN(94, 0, 2) + N(0x28);      // general form
      if (quirks && f % 11 == 8) debug += NN(95, "") + ATN(95, 0, 62) + B({'S', 1});  // another delta form
      debug += end(0x2C, 0x3A) + end(9, 0x3B) + delta(0x3C, 0);
      debug += BEat(address + 0x3F);
      address += 0x40;
    }
    debug += BE() + BB(5, S(name + ".c"));
    for (std::uint32_t a = first, line = 1; a < address; a += 8, ++line)
      debug += ATN(0, 0, 7) + N(line) + N(0) + ASN(0, a);
    debug += BE();
  }
  return CodeModule(debug, address);
}

// Modules of many local labels, as the assembler leaves them for a compiled
// unit: in the module block and in an assembler block of the same module,
// names of every module the same, some at one address.  `quirks` mixes in
// the records a run of labels must leave to the record loop: public labels,
// names of other characters, empty or long names, numbers of the long
// forms, other attributes between them.
std::string LabelRecords(int modules, int labels, bool quirks) {
  std::string debug;
  std::uint32_t address = 0x1000;
  for (int m = 0; m < modules; ++m) {
    const std::string name = "m" + std::to_string(m);
    debug += BB(1, S(name)) + BE();
    for (int block : {3, 10}) {
      debug += BB(block, S(name));
      for (int l = 0; l < labels; ++l) {
        std::string label = "L" + std::to_string(block == 3 ? l : labels + l);
        std::uint32_t type = l % 5 == 4 ? 0x10 : 15;
        std::string value = N(address + 2 * static_cast<std::uint32_t>(l / 3));  // three at an address
        int global = 0;
        if (quirks) {
          if (l % 11 == 3) global = 1;
          if (l % 13 == 5) label = "L\x7F" + std::to_string(l);
          if (l % 17 == 7) label = std::string(l % 2 ? 127 : 9, static_cast<char>('a' + l % 26));
          if (l % 19 == 8) value = B({0x84, 0, 0, 0x30, l & 0xFF});
          if (l % 23 == 9) type = 0x80;
          if (l % 29 == 10 && block == 3) debug += NN(70, "s" + std::to_string(l)) + ATN(70, 0x10, 3) + ASN(0, address);
        }
        const std::string index = quirks && l % 31 == 11 ? B({0xBE, 0x80, 0xBF}) : N(0);  // bracketed: the general way
        debug += NN(80 + static_cast<std::uint32_t>(l), label) + ATN(80 + static_cast<std::uint32_t>(l), type, 19) +
                 N(1) + B({global}) + B({0xE2, 0xCE}) + index + value;
      }
      debug += BE();
    }
    address += 2 * static_cast<std::uint32_t>(labels);
  }
  return CodeModule(debug, address + 0x100);
}

// Modules whose local labels are named as the locals of their functions,
// as labels and statics of other modules and as each other: names alike up
// to their eighth character and past it, of every length to past eight, in
// the module block before the functions and in an assembler block after.
std::string SharedNameRecords(int modules) {
  static const char* const kNames[] = {
      "i", "s", "acc", "L1", "L2", "abcdefgh", "abcdefgi", "abcdefghi", "lbl_longer_12", "st", "a", "abcdefghj", "L"};
  constexpr int kCount = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  std::string debug;
  std::uint32_t address = 0x1000;
  for (int m = 0; m < modules; ++m) {
    const std::string name = "m" + std::to_string(m);
    debug += BB(1, S(name)) + BE() + BB(3, S(name));
    auto labels = [&](int from, int count) {
      std::string out;
      for (int k = 0; k < count; ++k) {
        const int l = from + k;
        std::string label = kNames[(l + m) % kCount];
        if (l % 7 == 6) label = "L" + std::to_string(m);  // the name of another module's label
        out += NN(80 + static_cast<std::uint32_t>(k), label) +
               ATN(80 + static_cast<std::uint32_t>(k), l % 3 ? 15 : 0x10, 19) + N(1) + B({0}) +
               ASN(0, address + 2 * static_cast<std::uint32_t>(l % 9));
      }
      return out;
    };
    if (m % 2) debug += NN(70, "st") + ATN(70, 0x10, 3) + ASN(0, address + 4);  // a static of a label's name, first
    debug += labels(0, 20);
    if (m % 3 == 2) debug += NN(71, "st") + ATN(71, 0x10, 3) + ASN(0, address + 6);  // the same after its labels
    for (int f = 0; f < 3; ++f) {
      debug += BB(4, S("_s" + std::to_string(m) + "_" + std::to_string(f)) + N(4) + N(0) + N(address + 0x40 * f));
      for (int l = 0; l < 5; ++l)
        debug += NN(100 + static_cast<std::uint32_t>(l), kNames[(l * 2 + f + m) % kCount]) +
                 ATN(100 + static_cast<std::uint32_t>(l), 0x10 + static_cast<std::uint32_t>(l), 1) + N(2 * l);
      debug += BEat(address + 0x40 * f + 0x3F);
    }
    debug += BE() + BB(10, S(name)) + labels(20, 16) + BE();
    debug += BB(5, S(name + ".c")) + ATN(0, 0, 7) + N(1) + N(0) + ASN(0, address) + ATN(0, 0, 7) + N(2) + N(0) +
             ASN(0, address + 0x40) + BE();
    address += 0xC0;
  }
  return CodeModule(debug, address + 0x100);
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
      {"compiled", CompiledRecords(3, 20, false)},
      {"compiled quirks", CompiledRecords(4, 90, true)},
      {"compiled beyond the window", CompiledRecords(1, 700, true)},
      {"local labels", LabelRecords(3, 40, false)},
      {"local labels quirks", LabelRecords(3, 120, true)},
      // Past the read window: a run ends at its end and goes on after it.
      {"local labels beyond the window", LabelRecords(2, 12000, true)},
      {"labels of the names of locals and of each other", SharedNameRecords(5)},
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
  // Frame variables whose names hold a byte out of the plain ones (0x00,
  // 0x7F, 0x80, 0xFF) at each place, names of 1 to 10 bytes: each such
  // record goes the general way, the plain ones around it in runs.
  ModuleParts outOfRange = MinParts();
  outOfRange.debug = BB(1, S("main")) + BE() + BB(3, S("main"));
  std::uint32_t start = 0x1000;
  for (std::size_t length = 1; length <= 10; ++length) {
    outOfRange.debug += BB(4, S("_f" + std::to_string(length)) + N(4) + N(0) + N(start));
    for (std::size_t place = 0; place < length; ++place)
      for (const char odd : {'\x00', '\x7F', '\x80', '\xFF'}) {
        std::string name(length, 'a' + static_cast<char>(place));
        outOfRange.debug += NN(1, "p" + std::to_string(place)) + ATN(1, 0, 1) + N(2);
        name[place] = odd;
        outOfRange.debug += NN(2, name) + ATN(2, 0, 1) + N(4);
      }
    outOfRange.debug += BEat(start + 0x3F);
    start += 0x40;
  }
  outOfRange.debug += BE();
  cases.push_back({"names of a byte out of range", Module(outOfRange)});
  // Line records up to the debug part's end and on in the next part: a
  // run stops at the part's end (the load fails alike, the block open).
  for (const int before : {1, 40}) {
    ModuleParts splitLines = MinParts();
    splitLines.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() + BB(5, S("main.c"));
    for (int l = 0; l < before; ++l)
      splitLines.debug += ATN(0, 0, 7) + N(l + 1) + N(0) + ASN(0, 0x1000 + 4 * static_cast<std::uint32_t>(l));
    splitLines.data.clear();
    for (int l = before; l < before + 30; ++l)
      splitLines.data +=
          ATN(0, 0, 7) + N(l % 7 == 3 ? l : l + 1) + N(0) + ASN(0, 0x1000 + 4 * static_cast<std::uint32_t>(l));
    splitLines.data += BE();
    cases.push_back({"lines split after " + std::to_string(before), Module(splitLines)});
  }
  // The same after a local label: the next label's attribute record in the next part.
  ModuleParts splitLabel = MinParts();
  splitLabel.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + NN(80, "L1") + ATN(80, 15, 19) + N(1) + B({0}) +
                     ASN(0, 0x1000) + NN(81, "L2");
  splitLabel.data = ATN(81, 15, 19) + N(1) + B({0}) + ASN(0, 0x1002) + BE();
  cases.push_back({"split label", Module(splitLabel)});
  // The quirks modules cut inside their debug parts: the load fails alike.
  for (const std::string& quirks : {ManyRecords(2, 12, true), CompiledRecords(2, 12, true), LabelRecords(2, 60, true)})
    for (std::size_t cut : {quirks.size() / 3, quirks.size() / 2, quirks.size() - 40})
      cases.push_back({"cut at " + std::to_string(cut), quirks.substr(0, cut)});
  // A static of the name of the label before it (no name record of its
  // own) after a run of labels, then labels again.
  ModuleParts named = MinParts();
  named.debug = BB(1, S("main")) + BE() + BB(3, S("main"));
  for (int l = 0; l < 60; ++l) {
    named.debug += NN(80, "L" + std::to_string(l)) + ATN(80, 15, 19) + N(1) + B({0}) + ASN(0, 0x1000 + 2 * l);
    if (l == 29) named.debug += ATN(80, 0x10, 3) + ASN(0, 0x1100);
  }
  named.debug += BE();
  cases.push_back({"static after labels", Module(named)});
  // A label of no name among local labels: the load fails alike.
  ModuleParts unnamed = MinParts();
  unnamed.debug = BB(1, S("main")) + BE() + BB(3, S("main"));
  for (int l = 0; l < 6; ++l)
    unnamed.debug += NN(80, l == 4 ? "" : "L" + std::to_string(l)) + ATN(80, 15, 19) + N(1) + B({0}) + ASN(0, 0x1000);
  unnamed.debug += BE();
  cases.push_back({"unnamed label", Module(unnamed)});
  // Functions of names again in a module (the names after their first
  // come to the functions of the first), among names of their own.
  ModuleParts again = MinParts();
  again.debug = BB(1, S("main")) + BE() + BB(3, S("main"));
  std::uint32_t at = 0x1000;
  for (const char* f : {"_a", "_b", "_a", "_c", "_b", "_a", "_a.x", "_a.x", "d", "d", "_e", "_f", "_g", "_e"}) {
    again.debug += BB(4, S(f) + N(4) + N(0) + N(at)) + NN(1, "i") + ATN(1, 0, 1) + N(2) + BEat(at + 0xF);
    at += 0x10;
  }
  again.debug += BE();
  cases.push_back({"functions again", Module(again)});
  // A stack delta of another form than a '3' and 2: the load fails alike.
  ModuleParts badDelta = MinParts();
  badDelta.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BB(4, S("_main") + N(0) + N(0) + N(0x1000)) +
                   NN(1, "") + ATN(1, 0, 62) + B({'3', 1}) + ASN(3, 0) + ASN(3, 2) + BEat(0x100F) + BE();
  cases.push_back({"bad delta", Module(badDelta)});

  // Load data past the read window in records of many lengths, with
  // repeats, into two sections and past the buffer the data is written in:
  // the same bytes in the same areas; then cut inside a record.
  ModuleParts loaded = MinParts();
  loaded.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x60000) +
                    B({0xE2, 0xCC, 0x01}) + N(0x1000) + B({0xE6, 0x02, L('A'), L('S'), L('D')}) + S("DATA") +
                    B({0xE2, 0xD3, 0x02}) + N(0x1000) + B({0xE2, 0xCC, 0x02}) + N(0x80000);
  loaded.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000);
  for (int k = 0, filled = 0; filled < 0x50000; ++k) {
    const int n = 1 + (k * 97) % 1200;
    if (k % 29 == 5) loaded.data += B({0xF7, 0x03});  // three times over
    loaded.data += LD(Bytes(n, k));
    filled += k % 29 == 5 ? 3 * n : n;
  }
  loaded.data += B({0xE5, 0x02, 0xE2, 0xD0, 0x02}) + N(0x80000) + LD(Bytes(200, 9)) + LD(Bytes(3000, 1));
  const std::string loadedBytes = Module(loaded);
  cases.push_back({"load data", loadedBytes});
  const std::size_t dataAt = loadedBytes.find(B({0xE5, 0x02}));
  cases.push_back({"load data cut", loadedBytes.substr(0, dataAt + 2000)});
  // A section of no size among the load sections, between and at the ends
  // of others: lines over all of them.
  ModuleParts empty = overlapping;
  empty.sections += B({0xE6, 0x05, L('A'), L('S'), L('P')}) + S("S5") + B({0xE2, 0xD3, 0x05}) + N(0) +
                    B({0xE2, 0xCC, 0x05}) + N(0x1100);
  empty.sections += B({0xE6, 0x06, L('A'), L('S'), L('P')}) + S("S6") + B({0xE2, 0xD3, 0x06}) + N(0) +
                    B({0xE2, 0xCC, 0x06}) + N(0x1410);
  cases.push_back({"sections of no size", Module(empty)});
  // A module's own sections over part of its statements' addresses (the
  // others go where statements are guarded).
  ModuleParts own = overlapping;
  own.debug += BB(10, S("main")) + BB(11, S("CODE") + B({1}) + N(1) + N(0x1000)) + BEat(0x90) +
               BB(11, S("MORE") + B({1}) + N(1) + N(0x1200)) + BEat(0x10) + BE();
  cases.push_back({"module sections", Module(own)});
  // Lines in address order over load data of part of their addresses, with
  // and without a module's own sections: statements fitted to both tables,
  // cut at their ends, some outside every one.
  for (const bool ownSections : {false, true}) {
    ModuleParts fitted = MinParts();
    fitted.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x400) +
                      B({0xE2, 0xCC, 0x01}) + N(0x1000);
    std::string fittedLines;
    std::uint32_t fittedLine = 1;
    for (std::uint32_t a = 0x1000; a < 0x1400; a += 6) fittedLines += ATN(0, 0, 7) + N(fittedLine++) + N(0) + ASN(0, a);
    fitted.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() + BB(5, S("main.c")) + fittedLines + BE();
    if (ownSections)
      fitted.debug += BB(10, S("main")) + BB(11, S("CODE") + B({1}) + N(1) + N(0x1000)) + BEat(0x90) +
                      BB(11, S("MORE") + B({1}) + N(1) + N(0x1200)) + BEat(0x10) + BE();
    fitted.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000) + LD(Bytes(0x95, 3)) +
                  B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1190) + LD(Bytes(0x61, 5));
    cases.push_back(
        {ownSections ? "lines over load data and module sections" : "lines over load data", Module(fitted)});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    // Statements outside the sections kept, and (of the cases with
    // sections to fall outside) removed.
    for (bool guards : {false, true}) {
      if (guards && c.what.find("beyond the window") != std::string::npos) continue;
      SCOPED_TRACE(guards ? "guarded" : "unguarded");
      const Reading general = Read(sandbox, c.bytes, false, guards);
      const Reading runs = Read(sandbox, c.bytes, true, guards);
      EXPECT_EQ(general.result, runs.result);
      EXPECT_EQ(general.reports, runs.reports);
      EXPECT_EQ(general.consumed, runs.consumed);
      EXPECT_TRUE(general.memory == runs.memory) << "the loaded bytes differ";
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
}

// What a symbol answers, or "-" for none.
std::string Described(OSym* symbol) {
  if (!symbol) return "-";
  OMod* module = symbol->GetModule();
  return std::string(symbol->GetName()) + "," + std::to_string(symbol->GetKind()) + "," +
         std::to_string(symbol->GetTypeIndex()) + "," + std::to_string(symbol->GetAddress()) + "," +
         (module ? module->GetName() : "-");
}

std::string Listed(const CStringArray& names) {
  std::string out;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) out += std::string(names.GetAt(i)) + ";";
  return out;
}

// The reader's answers to questions by name, by address and of name lists,
// asked before anything else (the model as the load left it), names first
// or addresses first, by address again once addresses moved, then the full
// dump.
std::string Answers(zt::Sandbox& sandbox, const std::string& bytes, bool runs, bool namesFirst, DWORD to) {
  sandbox.writeFile("q.abs", bytes);
  const std::string path = sandbox.native("q.abs");
  const LoadParameters params = ParametersFor(path, 0);
  RunsReader reader(runs);
  reader.SetLoadParameters(params);
  std::string out = "result " + std::to_string(reader.Load(params)) + "\n";
  CStringArray modules;
  reader.GetModuleNames(modules);
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < modules.GetSize(); ++i) {
    OMod* m = reader.FindModuleByName(modules.GetAt(i));
    CStringArray list;
    m->GetAllVariableNames(list);
    for (INT_PTR k = 0; k < list.GetSize(); ++k) names.push_back(static_cast<const char*>(list.GetAt(k)));
    out += std::string(modules.GetAt(i)) + " all " + Listed(list) + "\n";
  }
  names.push_back("nowhere");
  auto byName = [&] {
    for (const std::string& n : names) {
      OSym* all = reader.FindSymbolInAllSymbols(n.c_str());
      OSym* inModules = reader.FindVariableInModules(n.c_str());
      // The same record through either table.
      out +=
          n + ": " + Described(all) + " | " + Described(inModules) + " same " + std::to_string(all == inModules) + "\n";
    }
  };
  auto byAddress = [&] {
    for (DWORD a = 0xFF8; a < to; ++a) {
      CStringArray at;
      reader.GetSymbolNamesAtAddress(a, at);
      OSym* s = reader.FindSymbolByAddress(a);
      out += std::to_string(a) + ": " + Described(s) + " " + Listed(at) + " same " +
             std::to_string(s == reader.FindSymbolInAllSymbols(s ? s->GetName() : "")) + "\n";
    }
  };
  if (!namesFirst) byAddress();
  byName();
  if (namesFirst) byAddress();
  // The first addresses moved (as a relocation moves them): the labels
  // there answer at their new addresses.
  objread::RelocateProgram(0x1000, 0x20, 0x10);
  out += "moved\n";
  byAddress();
  for (INT_PTR i = 0; i < modules.GetSize(); ++i) {
    OMod* m = reader.FindModuleByName(modules.GetAt(i));
    CStringArray list;
    m->GetVariableNames(list);
    out += std::string(modules.GetAt(i)) + " typed " + Listed(list) + "\n";
    m->GetStaticNames(list);
    out += "untyped " + Listed(list) + "\n";
    m->GetMappedStaticNames(list);
    out += "mapped " + Listed(list) + "\n";
  }
  objread::CDumpOmf dump;
  if (dump.Write(path.c_str(), 4)) out += sandbox.readFile("q.dmp");
  static const std::regex kAddresses("0x[0-9a-fA-F]{8}\\)|entry-address = 0x[0-9a-fA-F]+");
  return std::regex_replace(out, kAddresses, "<address>");
}

// Local labels kept in their read form until asked for answer every
// question as the labels made symbols at once: by name, by address, name
// lists, the same record through the module's table and the table of all
// symbols, whichever comes first, then the whole model.
TEST(RecordRuns, LabelsKeptInTheirReadFormAnswerAsLabelsMadeSymbols) {
  zt::Sandbox sandbox;
  struct Case {
    std::string what;
    std::string bytes;
    DWORD to;
  };
  ModuleParts named = MinParts();
  named.debug = BB(1, S("main")) + BE() + BB(3, S("main"));
  for (int l = 0; l < 60; ++l) {
    named.debug += NN(80, "L" + std::to_string(l % 40)) + ATN(80, l % 7 == 3 ? 0x10 : 15, 19) + N(1) + B({0}) +
                   ASN(0, 0x1000 + 2 * (l % 25));
    if (l == 29) named.debug += ATN(80, 0x10, 3) + ASN(0, 0x1010);
  }
  named.debug += BE();
  const std::vector<Case> cases = {
      {"local labels", LabelRecords(3, 40, false), 0x1100},
      {"local labels quirks", LabelRecords(3, 120, true), 0x1300},
      {"local labels beyond the window", LabelRecords(2, 3000, true), 0x1000 + 2 * 2 * 3000 + 0x10},
      {"names again, a static among them", Module(named), 0x1040},
      {"labels of the names of locals and of each other", SharedNameRecords(5), 0x1400},
      {"compiled", CompiledRecords(2, 20, true), 0x1100},
      {"labels", FileBytes(std::string(OBJREAD_SYMSTORE_TESTDATA "/labels.abs")), 0x1100},
      {"dvorn_calls", FileBytes(std::string(OBJREAD_QRBIND_GOLDEN "/dvorn_calls/prog.abs")), 0x1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool namesFirst : {true, false}) {
      SCOPED_TRACE(namesFirst ? "names first" : "addresses first");
      const std::string general = Answers(sandbox, c.bytes, false, namesFirst, c.to);
      const std::string runs = Answers(sandbox, c.bytes, true, namesFirst, c.to);
      EXPECT_NE(std::string::npos, general.find("result 1"));
      if (general == runs) continue;
      std::size_t at = 0;
      while (at < general.size() && at < runs.size() && general[at] == runs[at]) ++at;
      const std::size_t from = general.rfind('\n', at) == std::string::npos ? 0 : general.rfind('\n', at);
      ADD_FAILURE() << "the answers differ at " << at << ":\n"
                    << general.substr(from, 300) << "\n----\n"
                    << runs.substr(from, 300);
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
  // The compiled module: register variables with their registers and
  // trimmed lives, deltas in the sort's order, ends, labels, the report of
  // a frame variable's life, and the nested block's locals.
  const Reading c = Read(sandbox, CompiledRecords(4, 90, true), true);
  ASSERT_EQ(1, c.result) << c.reports;
  EXPECT_NE(std::string::npos, c.reports.find("8192/45 '_c0_6()'")) << c.reports;
  for (const char* text : {"<<REG INFO:2>>", "<register>\t\"i\", tix: 0x10, ofs: 0", "life:1010-103A",
                           "<<STACK DELTA:6>>\n        ofs:0,\tdlt:2\n        ofs:8,\tdlt:6\n        ofs:8,\tdlt:8\n",
                           "rno:0, end:00001045", "<private>\t\"L1\", tix: 0x0, adr: 00001002, Encode-Name: \"L1\"",
                           "Encode-Name: \"_g_alt\"", "<register>\t\"longer_name_9", "nam: \"blk\""})
    EXPECT_NE(std::string::npos, c.dump.find(text)) << text;
  EXPECT_NE(1, Read(sandbox, CompiledRecords(2, 12, true).substr(0, 3000), true).result);
  // Local labels of both blocks, the public ones among them, and the
  // report of a name's character.
  EXPECT_EQ(1, Read(sandbox, LabelRecords(2, 12000, true), true).result);
  const Reading l = Read(sandbox, LabelRecords(3, 120, true), true);
  ASSERT_EQ(1, l.result) << l.reports;
  for (const char* text : {"<private>\t\"L1\", tix: 0x0, adr: 00001000", "<private>\t\"L121\", tix: 0x0, adr: 00001000",
                           "<private>\t\"L4\", tix: 0x10", "\"L3\", tix: 0x0, adr: 00001002", "adr: 00003008"})
    EXPECT_NE(std::string::npos, l.dump.find(text)) << text;
}

// The bytes the heap holds in use.  A freed block the thread's cache keeps
// counts as in use, and which blocks it keeps depends on what ran before, so
// every cache list is filled first (a block of each size freed past what a
// list takes): the cache then holds the same blocks at every measure.
std::size_t HeapInUse() {
  constexpr int kPerSize = 16;
  for (std::size_t size = 8; size <= 4096; size += 16) {
    void* blocks[kPerSize];
    for (void*& block : blocks) block = std::malloc(size);
    for (void* block : blocks) std::free(block);
  }
  return mallinfo2().uordblks;
}

// A released model frees its symbols, their texts (of every length) and
// register lists, the functions' records and the tables at once, without
// visiting them: loaded, dumped (which makes the locals' symbols and
// registers) and released again, the heap holds what it held before.
TEST(RecordRuns, AReleasedModelLeavesNothingOnTheHeap) {
  zt::Sandbox sandbox;
  // Names past the short texts, and register variables with their lives.
  sandbox.writeFile("many.abs", ManyRecords(3, 40, true));
  sandbox.writeFile("compiled.abs", CompiledRecords(3, 40, true));
  // Local labels kept in their read form, some made symbols.
  sandbox.writeFile("labels.abs", LabelRecords(2, 600, true));
  auto loadAndRelease = [&] {
    for (const char* file : {"many.abs", "compiled.abs", "labels.abs"}) {
      const std::string path = sandbox.native(file);
      const LoadParameters params = ParametersFor(path, 4);
      RunsReader reader(true);
      reader.SetLoadParameters(params);
      EXPECT_EQ(1, reader.Load(params)) << reader.reports;
      // The program-wide name index made.
      const std::string name = file[0] == 'm' ? std::string(127, 'n') : file[0] == 'c' ? "longer_name_9" : "L6";
      EXPECT_NE(nullptr, reader.FindSymbolInAllSymbols(name.c_str()));
      if (file[0] == 'l') {
        EXPECT_NE(nullptr, reader.FindSymbolByAddress(0x1010));
      }
    }
  };
  // What stays made once grows in the first loads.
  loadAndRelease();
  loadAndRelease();
  const std::size_t before = HeapInUse();
  for (int k = 0; k < 4; ++k) loadAndRelease();
  EXPECT_EQ(before, HeapInUse());
}

}  // namespace
}  // namespace loadtest
