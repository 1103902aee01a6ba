// The debug part of the output (summary and copy) and the block sizes of
// Vorn links.
#include <gtest/gtest.h>

#include <filesystem>

#include "outputtest.h"
#include "qrbind/run.h"
#include "qrbind/writer.h"
#include "toolchain/ieee695.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

std::uint32_t longAt(const std::string& m, std::size_t at) {
  return (std::uint32_t(std::uint8_t(m[at])) << 24) | (std::uint32_t(std::uint8_t(m[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(m[at + 2])) << 8) | std::uint8_t(m[at + 3]);
}

// A unit block with a local name, a section block and a function block
// from offset 0x234 to 0x240 of section 1.
void unitDebug(RelBuilder& b) {
  b.bb(10).name("prog.c").name("").number(5).name("1.0");
  for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
  b.nn(0x20, "counter").byte(0xF1).byte(0xCE).number(0x20).number(0).number(8).asnSection(0x20, 1, 0x10);
  b.bb(11).byte(0).number(1).number(1).byte(0xD2).number(1).number(0).byte(0xA5);
  b.bb(4).name("main").number(0).number(0).byte(0xD2).number(1).number(0x234).byte(0xA5);
  // A name whose value follows attribute 4.
  b.nn(0x21, "x").byte(0xF1).byte(0xCE).number(0x21).number(0).number(4).asnSection(0x21, 1, 0x20);
  b.be().byte(0xD2).number(1).number(0x240).byte(0xA5);
  b.be().number(0x300);
  b.be();
}

class DebugOutput : public OutputTest {
 protected:
  std::string linkUnit(const std::vector<std::string>& options, const std::string& processor = "DVorn",
                       std::size_t publics = 0, const std::string& output = "a.abs") {
    DataModuleSpec spec;
    spec.name = "prog";
    spec.processor = processor;
    spec.sections = {{".text", "CP", std::string(0x300, '\x01')}};
    for (std::size_t i = 0; i < publics; ++i) spec.publics.push_back({"p" + std::to_string(i), 0});
    spec.debug = unitDebug;
    write("work/a.rel", dataModule(spec));
    write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 : { a.rel(.text) }\n}\n");
    std::vector<std::string> args = options;
    args.push_back("a.rel");
    args.push_back("s.lcf");
    LinkResult r = link(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return read("work/" + output);
  }
};

TEST_F(DebugOutput, SummaryWithoutDebugOptions) {
  const std::string m = linkUnit({});
  const std::uint32_t debug = partPointers(m)[4];
  ASSERT_NE(debug, 0u);
  const std::string expected =
      "F8 0A 84 00 00 00 00 06 70 72 6F 67 2E 63 05 61 2E 72 65 6C 82 01 9D 04 32 2E 30 4C "
      "82 07 D3 07 1D 06 07 19 "
      "F8 0B 84 00 00 00 00 00 01 01 82 10 00 F9 82 03 00 F9";
  // Sizes aside, the bytes are the summary's.
  std::string bytes = m.substr(debug, partPointers(m)[5] - debug);
  bytes.replace(3, 4, std::string(4, '\0'));
  const std::size_t inner = bytes.find(hexBytes("F8 0B 84"));
  ASSERT_NE(inner, std::string::npos);
  bytes.replace(inner + 3, 4, std::string(4, '\0'));
  EXPECT_EQ(showHex(bytes), showHex(hexBytes(expected)));
}

TEST_F(DebugOutput, CopyRenumbersAndRelocates) {
  const std::string m = linkUnit({"-ga"});
  const std::vector<std::uint32_t> ptr = partPointers(m);
  std::string bytes = m.substr(ptr[4], ptr[5] - ptr[4]);
  for (const char* head : {"F8 0A 84", "F8 0B 84", "F8 04 84"}) {
    const std::size_t at = bytes.find(hexBytes(head));
    ASSERT_NE(at, std::string::npos) << head;
    bytes.replace(at + 3, 4, std::string(4, '\0'));
  }
  const std::string expected =
      "F8 0A 84 00 00 00 00 06 70 72 6F 67 2E 63 00 05 03 31 2E 30 82 07 D3 07 1D 06 07 19 "
      "F0 82 01 00 07 63 6F 75 6E 74 65 72 F1 CE 82 01 00 00 08 E2 CE 82 01 00 82 10 10 "
      "F8 0B 84 00 00 00 00 00 01 01 82 10 00 "
      "F8 04 84 00 00 00 00 04 6D 61 69 6E 00 00 82 12 34 "
      "F0 82 01 01 01 78 F1 CE 82 01 01 00 04 E2 CE 82 01 01 82 10 20 "
      "F9 82 12 40 F9 82 03 00 F9";
  EXPECT_EQ(showHex(bytes), showHex(hexBytes(expected)));
}

// An assembler module's public label in its module block (attribute 19)
// keeps the linked address of its public, as attribute 8 does.
TEST_F(DebugOutput, ModuleBlockLabelTakesItsPublicsAddress) {
  DataModuleSpec spec;
  spec.name = "kern";
  spec.sections = {{".text", "CP", std::string(0x300, '\x01')}};
  spec.publics = {{"_table", 0x40}};
  spec.debug = [](RelBuilder& b) {
    b.bb(1).name("kern").be();
    b.bb(3).name("kern");
    b.nn(0x20, "_table").byte(0xF1).byte(0xCE).number(0x20).number(0).number(0x13).number(1).number(1);
    b.asnSection(0x20, 1, 0x40).be();
  };
  write("work/a.rel", dataModule(spec));
  write("work/s.lcf", "SECTIONS {\n  .text ORG = 0x1000 : { a.rel(.text) }\n}\n");
  LinkResult r = link({"-ga", "a.rel", "s.lcf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  EXPECT_NE(findHex(m, "F1 CE 82 01 00 00 13 01 01 E2 CE 82 01 00 82 10 40"), std::string::npos) << showHex(m);
}

TEST_F(DebugOutput, FixedAddressFormIsSectionRelative) {
  const std::string m = linkUnit({"-GF"}, "DVorn", 0, "a.abf");
  EXPECT_NE(findHex(m, "04 6D 61 69 6E 00 00 D2 01 82 02 34 A5"), std::string::npos) << "BB4 start";
  EXPECT_NE(findHex(m, "F9 82 12 40"), std::string::npos) << "its end stays plain";
  EXPECT_NE(findHex(m, "E2 CE 82 01 00 D2 01 10 A5"), std::string::npos) << "the local's value";
  EXPECT_NE(findHex(m, "00 01 01 D2 01 00 A5"), std::string::npos) << "BB11 start";
}

TEST_F(DebugOutput, EmptySectionBlockIsDroppedWithItsEnd) {
  DataModuleSpec spec;
  spec.sections = {{".text", "CP", std::string(0x10, '\x01')}, {".bss", "CD", ""}};
  spec.debug = [](RelBuilder& b) {
    b.bb(10).name("e.c").name("").number(5).name("1.0");
    for (std::uint32_t v : {2003u, 7u, 29u, 6u, 7u, 25u}) b.number(v);
    b.bb(11).byte(0).number(2).number(2).byte(0xD2).number(2).number(0).byte(0xA5);
    b.nn(0x20, "gone").byte(0xF1).byte(0xCE).number(0x20).number(0).number(8).asnSection(0x20, 1, 4);
    // Attribute 12 keeps its record but not the value after it (which the
    // reading pass still takes for the name).
    b.byte(0xF1).byte(0xCE).number(0x20).number(0).number(12).number(1).number(2);
    b.asnSection(0x20, 1, 6);
    b.be().number(0);
    b.be();
  };
  write("work/a.rel", dataModule(spec));
  LinkResult r = link({"-ga", "a.rel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string m = read("work/a.abs");
  const std::vector<std::uint32_t> ptr = partPointers(m);
  std::string bytes = m.substr(ptr[4], ptr[5] - ptr[4]);
  bytes.replace(3, 4, std::string(4, '\0'));
  EXPECT_EQ(showHex(bytes), showHex(hexBytes("F8 0A 84 00 00 00 00 03 65 2E 63 00 05 03 31 2E 30 "
                                             "82 07 D3 07 1D 06 07 19 "
                                             "F0 82 01 00 04 67 6F 6E 65 F1 CE 82 01 00 00 08 E2 CE 82 01 00 06 "
                                             "F1 CE 82 01 00 00 0C 01 02 F9")));
}

TEST_F(DebugOutput, DebugNamesNumberAfterThePublics) {
  struct {
    std::size_t publics;
    const char* firstName;
  } cases[] = {{0, "F0 82 01 00 07"}, {30, "F0 82 01 00 07"}, {300, "F0 82 01 4E 07"}};
  for (const auto& c : cases) {
    const std::string m = linkUnit({"-ga"}, "DVorn", c.publics);
    EXPECT_NE(findHex(m, c.firstName, partPointers(m)[4]), std::string::npos) << c.publics;
  }
}

TEST_F(DebugOutput, NoDebugPartWithKOrNg) {
  for (const char* option : {"-k", "-ng"}) {
    const std::string m = linkUnit({option});
    EXPECT_EQ(partPointers(m)[4], 0u) << option;
    EXPECT_EQ(findHex(m, "F8 0A"), std::string::npos) << option;
  }
}

TEST_F(DebugOutput, VornBlockSizesCountToTheEndOfTheirEnd) {
  const std::string m = linkUnit({"-ga"});
  const std::vector<std::uint32_t> ptr = partPointers(m);
  EXPECT_EQ(longAt(m, ptr[4] + 3), ptr[5] - ptr[4]) << "the one top-level block";
  struct {
    const char* head;
    const char* end;
  } blocks[] = {{"F8 0B 84", "F9 82 03 00"}, {"F8 04 84", "F9 82 12 40"}};
  for (const auto& b : blocks) {
    const std::size_t start = findHex(m, b.head, ptr[4]);
    const std::size_t end = findHex(m, b.end, start) + 4;
    EXPECT_EQ(longAt(m, start + 3), end - start) << b.head;
  }
}

TEST_F(DebugOutput, OtherProcessorsKeepTheSizeByte) {
  const std::string m = linkUnit({"-ga"}, "DKavel");
  EXPECT_NE(findHex(m, "F8 0A 00 06 70 72 6F 67 2E 63"), std::string::npos);
  EXPECT_NE(findHex(m, "F8 04 00 04 6D 61 69 6E"), std::string::npos);
}

// The fix-up on hand-made modules.
class BlockFixUp : public OutputTest {
 protected:
  // A Vorn module head whose debug part is the given bytes; the data part
  // pointer is 0 unless withData.
  static std::string module(const std::string& debug, bool withData) {
    std::string m = hexBytes("E0 05 44 56 6F 72 6E 01 78 EC 08 04 CD");
    const std::size_t pointers = m.size();
    for (int n = 0; n < 8; ++n) m += hexBytes("E2 D7 0" + std::to_string(n) + " 84 00 00 00 00");
    const std::uint32_t debugAt = static_cast<std::uint32_t>(m.size());
    m += debug;
    const std::uint32_t end = static_cast<std::uint32_t>(m.size());
    m += hexBytes("E1");
    auto set = [&](int n, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) m[pointers + 8 * n + 4 + i] = static_cast<char>(v >> (8 * (3 - i)));
    };
    set(4, debugAt);
    if (withData) set(5, end);
    set(6, end);
    set(7, end);
    return m;
  }

  // Runs the fix-up over the module; the error text when it ended the run.
  // With keep (-zr) a fatal message leaves the output as the fix-up left it
  // (under the output's own name, kept.abs).
  std::string fixUp(const std::string& bytes, std::string& after, FixUpReading reading = FixUpReading::InMemory,
                    bool keep = false) {
    write("work/x.abs", bytes);
    ParsedRun p = keep ? parse({"-V", "-zr"}) : parse({"-V"});
    LinkRun& run = *p.run;
    run.settings.outputName = "x.abs";
    run.outputNative = sandbox().native("work/x.abs");
    if (keep) run.output.targetNative = sandbox().native("work/kept.abs");
    std::filesystem::remove(sandbox().native("work/kept.abs"));
    std::string err;
    try {
      fixUpBlockSizes(run, reading);
    } catch (const RunEnd&) {
      err = p.err();
    }
    run.outputNative.clear();
    after = exists("work/x.abs") ? read("work/x.abs") : exists("work/kept.abs") ? read("work/kept.abs") : "";
    return err;
  }
};

TEST_F(BlockFixUp, TopLevelAndNestedBlocks) {
  // BB1 "a"; BB10 "s" with an early end of its fields holding a BB5 with a
  // year and a month only; BB3 "b".
  const std::string debug = hexBytes(
      "F8 01 84 00 00 00 00 01 61 F9 "
      "F8 0A 84 00 00 00 00 01 73 00 67 F8 05 84 00 00 00 00 01 66 82 07 D3 07 F9 F9 "
      "F8 03 84 00 00 00 00 01 62 F9");
  for (bool withData : {true, false}) {
    std::string after;
    EXPECT_EQ(fixUp(module(debug, withData), after), "");
    const std::size_t base = after.find(hexBytes("F8 01 84"));
    ASSERT_NE(base, std::string::npos);
    EXPECT_EQ(longAt(after, base + 3), 10u) << withData;
    EXPECT_EQ(longAt(after, base + 10 + 3), 26u);
    EXPECT_EQ(longAt(after, base + 21 + 3), 14u) << "the nested block";
    EXPECT_EQ(longAt(after, base + 36 + 3), 10u);
  }
}

TEST_F(BlockFixUp, StrayByteBetweenBlocksIsFatal) {
  std::string after;
  const std::string err =
      fixUp(module(hexBytes("F8 01 84 00 00 00 00 01 61 F9 00 F8 01 84 00 00 00 00 01 62 F9"), true), after);
  EXPECT_EQ(err.find("qrbind-Fatal-120: Bad object format in \"x.abs\""), 0u) << err;
}

TEST_F(BlockFixUp, BlockPastTheDataPartIsFatal) {
  std::string after;
  const std::string err = fixUp(module(hexBytes("F8 01 84 00 00 00 00 01 61"), true), after);
  EXPECT_EQ(err.find("qrbind-Fatal-120"), 0u) << err;
}

// The walk in memory against the walk through the stream: the same bytes
// patched and the same message, for whole modules and for broken ones
// (the patches made before a fatal message stay in both).
TEST_F(BlockFixUp, InMemoryAsThroughTheStream) {
  const char* debugParts[] = {
      "F8 01 84 00 00 00 00 01 61 F9",
      "F8 01 84 00 00 00 00 01 61 F9 F8 03 84 00 00 00 00 01 62 F9",
      "F8 0A 84 00 00 00 00 01 73 00 67 F8 05 84 00 00 00 00 01 66 82 07 D3 07 F9 F9",
      "F8 03 84 00 00 00 00 01 62 F8 04 84 00 00 00 00 01 66 00 00 D2 01 10 A5 "
      "F1 CE 20 00 07 0C 01 E2 CE 20 D2 01 10 A5 F9 D2 01 3F A5 F9",
      "F8 0A 84 00 00 00 00 01 73 00 67 F0 22 07 63 6F 75 6E 74 65 72 F1 CE 22 00 08 F9",
      // A stray byte between blocks, a block of type 2, a short size field.
      "F8 01 84 00 00 00 00 01 61 F9 00 F8 01 84 00 00 00 00 01 62 F9",
      "F8 02 84 00 00 00 00 01 61 F9",
      "F8 01 83 00 00 00 01 61 F9",
      // An inner block patched before the outer one ends the run.
      "F8 03 84 00 00 00 00 01 62 F8 01 84 00 00 00 00 01 61 F9 77",
      // Ends inside a record; a name longer than the rest of the file.
      "F8 01 84 00 00 00 00 01",
      "F8 01 84 00 00 00 00 DF 7F FF F9",
      "F8 0A 84 00 00 00 00 01 73 00 67 F1 CE 22 00 7F F9",
  };
  for (const char* hex : debugParts) {
    for (bool withData : {true, false}) {
      SCOPED_TRACE(std::string(hex) + (withData ? "" : " (no data part)"));
      const std::string m = module(hexBytes(hex), withData);
      std::string viaStream, inMemory;
      const std::string streamError = fixUp(m, viaStream, FixUpReading::Stream, true);
      EXPECT_EQ(fixUp(m, inMemory, FixUpReading::InMemory, true), streamError);
      EXPECT_EQ(showHex(inMemory), showHex(viaStream));
    }
  }
}

}  // namespace
}  // namespace qrbind_test
