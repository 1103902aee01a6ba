// The output module: header, parts and pointers, load data, symbols, the
// forms of -GF and -r, and what a failing run leaves.
#include "qrbind/writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "outputtest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

std::string bytesOf(std::size_t n, std::uint8_t first = 0) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(first + i));
  return s;
}

class ModuleOutput : public OutputTest {
 protected:
  std::vector<std::string> workFiles() {
    std::vector<std::string> w = filesIn("work");
    std::sort(w.begin(), w.end());
    return w;
  }
};

TEST_F(ModuleOutput, HeaderPartsAndLoadData) {
  DataModuleSpec spec;
  spec.name = "prog";
  spec.sections = {{".text", "CP", bytesOf(300)}};
  write("work/a.rel", dataModule(spec));
  write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 : { a.rel(.text) }\n}\n");
  LinkResult r = link({"a.rel", "s.lcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(tempFiles().empty()) << "no TP or TQ file is left";
  EXPECT_EQ(workFiles(), (std::vector<std::string>{"a.abs", "a.rel", "s.lcf"}));
  const std::string m = read("work/a.abs");

  EXPECT_EQ(m.find(hexBytes("E0 05 44 56 6F 72 6E 04 70 72 6F 67 EC 08 04 CC")), 0u) << showHex(m.substr(0, 16));
  const std::vector<std::uint32_t> ptr = partPointers(m);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(m.substr(16 + 8 * n, 4), hexBytes("E2 D7 0" + std::to_string(n) + " 84"));
  EXPECT_EQ(ptr[0], 16u + 64u);
  EXPECT_EQ(m.substr(ptr[0], 22), hexBytes("F0 20 00 F1 CE 20 00 25 04 00 F1 CE 20 00 26 01 F1 CE 20 00 27 02"));
  EXPECT_EQ(m.substr(ptr[1], 3), hexBytes("F0 21 00"));
  EXPECT_NE(findHex(m, "F1 CE 21 00 32 82 07 D3 07 1D 06 07 19"), std::string::npos);
  EXPECT_NE(findHex(m, "F1 CE 21 00 33 12 71 72 62 69 6E 64 20 61 2E 72 65 6C 20 73"), std::string::npos)
      << "the command line";
  EXPECT_NE(findHex(m, "F1 CE 21 00 34 00 F1 CE 21 00 35 02"), std::string::npos);
  EXPECT_NE(findHex(m, "F1 CE 21 00 36 82 01 9D 02 00 CC"), std::string::npos);
  EXPECT_EQ(static_cast<std::uint8_t>(m[ptr[2]]), 0xE6);
  EXPECT_EQ(m.substr(ptr[2], 14), hexBytes("E6 01 C1 D3 D0 05 2E 74 65 78 74 E2 D3 01"));
  EXPECT_EQ(ptr[3], 0u) << "no public, no open external";
  EXPECT_EQ(ptr[4], 0u) << "no debug record";
  EXPECT_EQ(m.substr(ptr[5], 7), hexBytes("E5 01 E2 D0 01 82 10"));
  EXPECT_EQ(ptr[6], ptr[7]);
  EXPECT_EQ(m.substr(ptr[7]), hexBytes("E1"));

  const std::size_t first = findHex(m, "ED 7F", ptr[5]);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(m.substr(first + 2, 127), bytesOf(127));
  const std::size_t second = first + 2 + 127;
  EXPECT_EQ(m.substr(second, 2), hexBytes("ED 7F"));
  const std::size_t third = second + 2 + 127;
  EXPECT_EQ(m.substr(third, 2), hexBytes("ED 2E"));
  EXPECT_EQ(third + 2 + 46, ptr[6]);
}

TEST_F(ModuleOutput, PaddingFollowsTheByteOrder) {
  struct {
    bool orderL;
    const char* records;
  } cases[] = {
      {false, "F7 02 ED 02 12 34 F7 01 ED 01 12"},
      {true, "F7 02 ED 02 34 12 F7 01 ED 01 34"},
  };
  for (const auto& c : cases) {
    DataModuleSpec spec;
    spec.sections = {{".text", "CP", bytesOf(3)}};
    spec.orderL = c.orderL;
    write("work/a.rel", dataModule(spec));
    write("work/s.lcf", "SECTIONS {\n  .text LENGTH = 8 : { a.rel(.text) } = 0x1234\n}\n");
    LinkResult r = link({"a.rel", "s.lcf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string m = read("work/a.abs");
    EXPECT_NE(findHex(m, std::string("ED 03 00 01 02 ")), std::string::npos) << showHex(m);
    EXPECT_NE(findHex(m, c.records), std::string::npos) << showHex(m);
    const std::map<std::uint32_t, std::uint8_t> image = loadImage(m);
    EXPECT_EQ(image.size(), 8u);
  }
}

TEST_F(ModuleOutput, GapThenTheSameAddressGivesOneAsp) {
  write("work/a.rel", dataModule({"a", "DVorn", {{".text", "CP", bytesOf(3)}}, {}, {}, true, {}}));
  write("work/b.rel", dataModule({"b", "DVorn", {{".text", "CP", bytesOf(4, 0x40), 0x10}}, {}, {}, true, {}}));
  LinkResult r = link({"a.rel", "b.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  const std::uint32_t data = partPointers(m)[5];
  EXPECT_EQ(m.substr(data), hexBytes("E5 01 E2 D0 01 00 ED 03 00 01 02 E2 D0 01 10 ED 04 40 41 42 43 E1"))
      << showHex(m.substr(data));
}

TEST_F(ModuleOutput, StartAddressOnlyWhenAModuleGaveOne) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(0x20)}};
  write("work/a.rel", dataModule(spec));
  write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 : { a.rel(.text) }\n}\n");
  LinkResult r = link({"a.rel", "s.lcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string m = read("work/a.abs");
  EXPECT_EQ(partPointers(m)[6], partPointers(m)[7]) << "no ASG";

  spec.start = hexBytes("D2 01 04 A5");  // section 1 + 4
  write("work/a.rel", dataModule(spec));
  r = link({"a.rel", "s.lcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  m = read("work/a.abs");
  EXPECT_EQ(m.substr(partPointers(m)[6]), hexBytes("E2 C7 BE 82 10 04 BF E1"));
}

TEST_F(ModuleOutput, InputRepeatCoversTheNextRecordOnly) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(9), 0, hexBytes("F7 04 ED 02 AB CD ED 01 EE")}};
  write("work/a.rel", dataModule(spec));
  LinkResult r = link({"a.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  EXPECT_NE(findHex(m, "E2 D0 01 00 F7 04 ED 02 AB CD ED 01 EE E1"), std::string::npos) << showHex(m);
  const auto image = loadImage(m);
  ASSERT_EQ(image.size(), 9u);
  EXPECT_EQ(image.at(6), 0xAB);
  EXPECT_EQ(image.at(8), 0xEE);
}

TEST_F(ModuleOutput, PublicsAndOpenExternals) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(0x20)}};
  spec.publics = {{"entry", 0x10}};
  spec.externals = {"missing"};
  write("work/a.rel", dataModule(spec));
  write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 ADDR = 0x8000 : { a.rel(.text) }\n}\n");

  // Plain form: the value as a number.
  LinkResult r = link({"a.rel", "s.lcf"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string m = read("work/a.abs");
  const std::uint32_t ext = partPointers(m)[3];
  ASSERT_NE(ext, 0u);
  EXPECT_EQ(m.substr(ext, 8), hexBytes("E8 22 05 65 6E 74 72 79"));
  EXPECT_NE(findHex(m, "E2 C9 22 82 80 10"), std::string::npos) << showHex(m.substr(ext, 40));
  EXPECT_NE(findHex(m, "E9 0C 07 6D 69 73 73 69 6E 67 F1 D8 0C"), std::string::npos) << "externals count from 12";

  // -GF: section-relative from the ADDR address, and the .abf name.
  r = link({"-GF", "a.rel", "s.lcf"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(exists("work/a.abf"));
  m = read("work/a.abf");
  EXPECT_NE(findHex(m, "E2 C9 22 D2 01 10 A5"), std::string::npos);
}

TEST_F(ModuleOutput, NameLengthForms) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(4)}};
  spec.publics = {{std::string(127, 'a'), 0}, {std::string(128, 'b'), 1}, {std::string(300, 'c'), 2}};
  write("work/a.rel", dataModule(spec));
  LinkResult r = link({"a.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  EXPECT_NE(m.find(hexBytes("E8 22 7F") + std::string(127, 'a')), std::string::npos);
  EXPECT_NE(m.find(hexBytes("E8 23 DE 80") + std::string(128, 'b')), std::string::npos);
  EXPECT_NE(m.find(hexBytes("E8 24 DF 01 2C") + std::string(300, 'c')), std::string::npos);
}

TEST_F(ModuleOutput, WithKOnlyPendingValuesAndNoDebugPart) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(4)}};
  spec.publics = {{"entry", 0}};
  write("work/a.rel", dataModule(spec));
  LinkResult r = link({"-k", "a.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  EXPECT_EQ(partPointers(m)[3], 0u) << "entry's value is final";
  EXPECT_EQ(partPointers(m)[4], 0u);
}

TEST_F(ModuleOutput, QuorLinksHaveNoSymbolAttributes) {
  DataModuleSpec spec;
  spec.processor = "Quor1";
  spec.sections = {{".text", "CP", bytesOf(4)}};
  spec.publics = {{"entry", 0}};
  spec.externals = {"missing"};
  write("work/a.rel", dataModule(spec));
  LinkResult r = link({"a.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  const std::uint32_t ext = partPointers(m)[3];
  ASSERT_NE(ext, 0u);
  EXPECT_EQ(showHex(m.substr(ext, partPointers(m)[5] - ext)),
            showHex(hexBytes("E8 22 05 65 6E 74 72 79 E2 C9 22 00 E9 0C 07 6D 69 73 73 69 6E 67")));
}

TEST_F(ModuleOutput, ValueFitsAddress) {
  constexpr int kSkarn = 3;
  struct {
    int processor;
    unsigned bits, maus;
    std::uint32_t value;
    bool fits;
  } cases[] = {
      {kSkarn, 8, 3, 0x00FFFFFF, true},         {kSkarn, 8, 3, 0xFF800000, true},
      {kSkarn, 8, 3, 0xFF7FFFFF, false},        {kSkarn, 8, 3, 0x01000000, false},
      {kProcessorVorn, 8, 2, 0xFFFF, true},     {kProcessorVorn, 8, 2, 0x10000, false},
      {kProcessorVorn, 8, 4, 0xFFFFFFFF, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(valueFitsAddress(c.processor, c.bits, c.maus, c.value), c.fits) << std::hex << c.value;
}

TEST_F(ModuleOutput, NoModuleStillGivesACompleteHeader) {
  // A library whose member nothing needs: no module is linked.
  write("work/only.rel", dataModule({"only", "DVorn", {{".text", "CP", bytesOf(2)}}, {}, {}, true, {}}));
  ParsedRun p = parse({"-V"});
  LinkRun& run = *p.run;
  run.settings.outputName = "none.abs";
  try {
    writeAbsoluteModule(run);
  } catch (const RunEnd&) {
    FAIL() << p.err();
  }
  EXPECT_EQ(p.err(), "qrbind-Warning-514: All input files are LIBRARY files;no processor name exist\n");
  std::FILE* f = std::fopen(run.outputNative.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string m;
  for (int c; (c = std::getc(f)) != EOF;) m.push_back(static_cast<char>(c));
  std::fclose(f);
  EXPECT_EQ(m.find(hexBytes("E0 06 71 72 62 69 6E 64 00 EC 08 04 CD E2 D7 00 84")), 0u) << showHex(m.substr(0, 20));
  settleOutput(run, false);
}

TEST_F(ModuleOutput, ErrorsLeaveNoOutputEvenWithKeep) {
  // Near sections over 32k: error 350.
  write("work/a.rel", dataModule({"a",
                                  "DVorn",
                                  {{"near_pid_area", "CD", std::string(0x6000, '\0')},
                                   {"near_pid_data", "CD", std::string(0x3000, '\0')}},
                                  {},
                                  {},
                                  true,
                                  {}}));
  write("work/a.abs", "old");
  LinkResult r = link({"-zr", "-picVorn", "a.rel"});
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.err.find("qrbind-Error-350"), std::string::npos);
  EXPECT_EQ(workFiles(), std::vector<std::string>{"a.rel"});
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(ModuleOutput, AFatalRemovesTheTemporaryOrKeepsItWithZr) {
  // A bad relocation item (no field size) is fatal 120 while the load data
  // is written.
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(2), 0, hexBytes("E4 BE 05 BF")}};
  write("work/a.rel", dataModule(spec));
  LinkResult r = link({"a.rel"});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err.find("qrbind-Fatal-120: Bad object format in \"a.rel\""), 0u) << r.err;
  EXPECT_EQ(workFiles(), std::vector<std::string>{"a.rel"});

  r = link({"-zr", "a.rel"});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(workFiles(), (std::vector<std::string>{"a.abs", "a.rel"})) << "kept under the output's name";
  const std::string m = read("work/a.abs");
  EXPECT_EQ(m.find(hexBytes("E0 05 44 56 6F 72 6E")), 0u);
}

TEST_F(ModuleOutput, AReadOnlyOutputIsNotReplaced) {
  write("work/a.rel", dataModule({"a", "DVorn", {{".text", "CP", bytesOf(3)}}, {}, {}, true, {}}));
  write("work/a.abs", "old");
  ASSERT_EQ(chmod(sandbox().native("work/a.abs").c_str(), 0444), 0);
  LinkResult r = link({"a.rel"});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err, "qrbind-Fatal-020: Can't open \"a.abs\"\n");
  EXPECT_EQ(read("work/a.abs"), "old");
  EXPECT_EQ(workFiles(), (std::vector<std::string>{"a.abs", "a.rel"}));
}

TEST_F(ModuleOutput, ErrorWhileWritingPublicsSetsTheStatus) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", bytesOf(0x20)}};
  spec.publics = {{"far", 0x10}};
  write("work/a.rel", dataModule(spec));
  write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x12340 : { a.rel(.text) }\n}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  LinkRun& run = o.run();
  run.settings.outputName = "a.abs";
  run.header.mausPerAddress = 2;  // 16-bit addresses
  try {
    writeAbsoluteModule(run);
  } catch (const RunEnd&) {
    FAIL() << o.err();
  }
  EXPECT_NE(o.err().find("qrbind-Error-217: Value of \"far\" in \"a.rel\" not fit in the object code"),
            std::string::npos);
  std::FILE* f = std::fopen(run.outputNative.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string m;
  for (int c; (c = std::getc(f)) != EOF;) m.push_back(static_cast<char>(c));
  std::fclose(f);
  EXPECT_EQ(static_cast<std::uint8_t>(m[run.output.statusOffset]), kStatusErrors);
  EXPECT_EQ(run.output.statusWritten, kStatusNone);
  settleOutput(run, false);
}

TEST_F(ModuleOutput, RelocatableOutputLinksAgainToTheSameImage) {
  // a calls b's routine through a 2-byte field; b refers back to a's table.
  DataModuleSpec a;
  a.name = "a";
  a.orderL = false;
  a.sections = {{".text", "CP", bytesOf(4), 0, hexBytes("ED 02 AA BB E4 BE D8 01 02 BF ED 02 CC DD")}};
  a.publics = {{"table", 2}};
  a.externals = {"routine"};
  DataModuleSpec b;
  b.name = "b";
  b.orderL = false;
  b.sections = {{".text", "CP", bytesOf(2), 0, hexBytes("E4 BE D8 01 02 BF ED 03 01 02 03")}};
  b.publics = {{"routine", 1}};
  b.externals = {"table"};
  // Section sizes as the load data has them.
  a.sections[0].bytes = bytesOf(6);
  b.sections[0].bytes = bytesOf(5);
  write("work/a.rel", dataModule(a));
  write("work/b.rel", dataModule(b));

  // The second link places the sections elsewhere than the partial one.
  write("work/s.lcf", "SECTIONS {\n  .code ORG = 0x1000 : { a.rel(.text) b.rel(.text) }\n}\n");
  write("work/t.lcf", "SECTIONS {\n  .code ORG = 0x1000 : { ab.rel(.text) }\n}\n");
  LinkResult direct = link({"-o", "direct.abs", "a.rel", "b.rel", "s.lcf"});
  ASSERT_EQ(direct.status, 0) << direct.err << showHex(read("work/a.rel"));
  LinkResult partial = link({"-r", "-o", "ab.rel", "a.rel", "b.rel"});
  ASSERT_EQ(partial.status, 0) << partial.err << direct.err;
  const std::string rel = read("work/ab.rel");
  EXPECT_NE(findHex(rel, "F1 CE 20 00 26 02"), std::string::npos) << "object format type 2";
  EXPECT_NE(findHex(rel, "E2 C9 22 D2 01 02 A5"), std::string::npos) << "table stays section-relative";
  EXPECT_NE(findHex(rel, "E4 BE C9 23 02 BF"), std::string::npos) << "the relocation item stays";
  LinkResult again = link({"-o", "again.abs", "ab.rel", "t.lcf"});
  ASSERT_EQ(again.status, 0) << again.err << showHex(rel);

  const auto image = loadImage(read("work/direct.abs"));
  EXPECT_EQ(image, loadImage(read("work/again.abs")));
  ASSERT_EQ(image.size(), 11u);
  // routine = 0x1006 + 1, table = 0x1002.
  EXPECT_EQ(image.at(0x1002), 0x10);
  EXPECT_EQ(image.at(0x1003), 0x07);
  EXPECT_EQ(image.at(0x1006), 0x10);
  EXPECT_EQ(image.at(0x1007), 0x02);
}

}  // namespace
}  // namespace qrbind_test
