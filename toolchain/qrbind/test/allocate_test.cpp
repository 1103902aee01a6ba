// Section allocation: free space, ORG and ADDR placements, owners, LENGTH,
// dot assignments, relocatable links and the sorted section list.
#include "qrbind/allocate.h"

#include <gtest/gtest.h>

#include "passtest.h"
#include "qrbind/run.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

class SectionAllocation : public PassTest {
 protected:
  // "start-end:input" for each piece (input "-" for a gap, "+" for padding
  // the writer fills).
  static Names pieces(const OutputSection* o) {
    Names out;
    for (const AllocationPiece* p = o->pieces; p; p = p->nextInSection) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%x-%x:", p->start, p->end);
      out.push_back(std::string(buf) + (p->inputSection ? p->inputSection->name : p->fill ? "+" : "-"));
    }
    return out;
  }
  static Names sorted(LinkRun& run) {
    Names out;
    for (SectionStatement* s = run.layout.sortedSections.first; s; s = s->next)
      out.push_back(std::string(s->section->name) + "#" + std::to_string(s->section->sectionIndex));
    return out;
  }
};

TEST_F(SectionAllocation, WithoutMemoryFromZeroUpward) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x20}}, {"start"}));
  write("work/b.rel", sectionModule("b", {{".data", "CD", 0x10}, {".vec", "AP", 4, 0x28}}, {"table"}));
  Outcome o = link({"a.rel", "b.rel"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  const OutputSection* text = o.section(".text");
  const OutputSection* data = o.section(".data");
  EXPECT_EQ(text->orgAddress, 0u);
  EXPECT_EQ(text->addrAddress, 0u);
  // The fixed section at 0x28 leaves room below it only for 8 bytes.
  EXPECT_EQ(data->orgAddress, 0x2Cu);
  EXPECT_EQ(pieces(text), Names{"0-1f:.text"});
  EXPECT_EQ(o.run().symbols.findDefinition("start")->value, 0u);
  EXPECT_EQ(o.run().symbols.findDefinition("table")->value, 0x2Cu);
  EXPECT_EQ(o.run().symbols.findDefinition("table")->valuePending, 0);
  EXPECT_EQ(sorted(o.run()), (Names{".text#1", ".vec#2", ".data#3"}));
  EXPECT_STREQ(o.run().layout.areas->fullName, "----------") << "the default area";
}

TEST_F(SectionAllocation, OrgAndAddrApart) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}}, {"entry"}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .text ORG = 0x1000 ADDR = 0x8000 : { a.rel(.text) }\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  const OutputSection* text = o.section(".text");
  EXPECT_EQ(text->orgAddress, 0x1000u);
  EXPECT_EQ(text->addrAddress, 0x8000u);
  EXPECT_EQ(pieces(text), Names{"1000-100f:.text"});
  EXPECT_EQ(o.run().modules.first->sections->address, 0x1000u);
  EXPECT_EQ(o.run().symbols.findDefinition("entry")->value, 0x8000u);
  EXPECT_EQ(sorted(o.run()), Names{".text#1"});
}

TEST_F(SectionAllocation, LengthPadsOrWarns) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}, {".data", "CD", 0x10}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .text LENGTH = 0x20 : { a.rel(.text) } = 0xFF\n"
        "  .data LENGTH = 0x8 : { a.rel(.data) }\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "qrbind-Warning-513: Section \".data\" size larger than definition\n");
  EXPECT_EQ(pieces(o.section(".text")), (Names{"0-f:.text", "10-1f:+"}));
  EXPECT_EQ(o.section(".text")->size, 0x20u);
  EXPECT_EQ(o.section(".data")->orgAddress, 0x20u);
  EXPECT_EQ(o.section(".data")->size, 0x10u);
}

TEST_F(SectionAllocation, MemoryAreasAndOwners) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}, {".data", "CD", 0x10}}));
  // MEMORY lines as the project service writes them.
  write("work/s.lcf",
        "MEMORY {\n"
        "    ROM : origin=0x1000 length=0x100\n"
        "    RAM : origin=0x2000 length=0x100\n"
        "}\n"
        "SECTIONS {\n"
        "  .text : { a.rel(.text) } > ROM\n"
        "  .data : { a.rel(.data) } > RAM\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  EXPECT_EQ(o.section(".text")->orgAddress, 0x1000u);
  EXPECT_EQ(o.section(".data")->orgAddress, 0x2000u);
  EXPECT_STREQ(o.section(".data")->ownerText, "RAM");
  const MemoryArea* rom = o.run().layout.areas;
  ASSERT_NE(rom->pieces, nullptr);
  EXPECT_EQ(rom->pieces->inputSection, o.run().modules.first->sections);

  write("work/s.lcf",
        "MEMORY {\n"
        "    ROM : origin=0x1000 length=0x100\n"
        "}\n"
        "SECTIONS {\n"
        "  .text : { a.rel(.text) } > NOSUCH\n"
        "}\n");
  Outcome bad = link({"a.rel", "s.lcf"}, Until::Allocation);
  EXPECT_EQ(bad.p->ended, -1);
  EXPECT_NE(bad.err().find("qrbind-Fatal-151: Illegal section name or memory name \"NOSUCH\""), std::string::npos)
      << bad.err();

  write("work/s.lcf",
        "MEMORY {\n"
        "    ROM : origin=0x1000 length=0x8\n"
        "}\n"
        "SECTIONS {\n"
        "  .text : { a.rel(.text) } > ROM\n"
        "}\n");
  Outcome full = link({"a.rel", "s.lcf"}, Until::Allocation);
  EXPECT_NE(full.err().find("qrbind-Error-211: No space for \".text\" in \"ROM\""), std::string::npos) << full.err();
}

TEST_F(SectionAllocation, DotAssignmentBelowTheDotIsFatal) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}, {".data", "CD", 0x10}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .text ORG = 0x100 : { a.rel(.text) }\n"
        "  . = 0x10;\n"
        "  .data : { a.rel(.data) }\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  EXPECT_EQ(o.p->ended, -1);
  EXPECT_NE(o.err().find("qrbind-Fatal-173: Illegal expression"), std::string::npos) << o.err();

  // A dot assignment inside a section makes a gap.
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .text : { a.rel(.text) . = 0x18; a.rel(.data) }\n"
        "}\n");
  Outcome gap = link({"a.rel", "s.lcf"}, Until::Allocation);
  EXPECT_EQ(gap.err().find("Fatal"), std::string::npos) << gap.err();
}

TEST_F(SectionAllocation, RelocatableLinkStartsEverySectionAtZero) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}, {".data", "CD", 0x10}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .text ORG = 0x100 : { a.rel(.text) }\n"
        "}\n");
  Outcome o = link({"-r", "-o", "out.rel", "a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "qrbind-Warning-509: Useless MEMORY specification with '-r' option\n");
  EXPECT_EQ(o.section(".text")->orgAddress, 0u);
  EXPECT_EQ(o.section(".data")->orgAddress, 0u);
  EXPECT_EQ(o.run().layout.areas, nullptr) << "no default area in a relocatable link";
}

TEST_F(SectionAllocation, OverlapOfFixedAndExplicitSections) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}, {".vec", "AP", 4, 0x104}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .text ORG = 0x100 : { a.rel(.text) }\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "qrbind-Error-206: Section \".text\" overlap\n");
}

TEST_F(SectionAllocation, PlacementByKind) {
  write("work/a.rel", sectionModule("a", {{".data", "CD", 0x10}, {".text", "CP", 0x10}, {".const", "CR", 0x8}}));
  write("work/s.lcf",
        "MEMORY {\n"
        "    DATA : origin=0x1000 length=0x100\n"
        "    CODE : origin=0x2000 length=0x100\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "");
  EXPECT_EQ(o.section(".data")->orgAddress, 0x1000u);
  EXPECT_EQ(o.section(".text")->orgAddress, 0x2000u);
  EXPECT_EQ(o.section(".const")->orgAddress, 0x2010u) << "romdata goes to a code area when no romdata area has room";
  EXPECT_STREQ(o.section(".const")->ownerText, "CODE");
}

TEST_F(SectionAllocation, AlignmentThatIsNoPowerOfTwo) {
  write("work/a.rel", sectionModule("a", {{".first", "CP", 4}, {".text", "CP", 4}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .first : { a.rel(.first) }\n"
        "  .text ALIGN = 6 : { a.rel(.text) }\n"
        "}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(), "qrbind-Warning-505: \"6\" is not a power of 2\n");
  EXPECT_EQ(o.section(".text")->orgAddress, 6u);
}

TEST_F(SectionAllocation, NoRoomInMemoryAndPaddingWithoutAttributeI) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x20}}));
  write("work/s.lcf", "MEMORY {\n    ROM : origin=0x1000 length=0x10\n}\n");
  Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.err(),
            "qrbind-Error-205: Can't allocate \".text\"\n"
            "qrbind-Error-201: \".text\" enters unconfigured memory at \"0x0\"\n");
  EXPECT_EQ(o.section(".text")->orgAddress, 0u) << "placed in unconfigured space";

  write("work/s.lcf",
        "MEMORY {\n    ROM (RX) : ORIGIN = 0x1000 LENGTH = 0x100\n}\n"
        "SECTIONS {\n  .text LENGTH = 0x30 : { a.rel(.text) } = 0xFF > ROM\n}\n");
  Outcome fill = link({"a.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(fill.ended()) << fill.err();
  EXPECT_EQ(fill.err(), "qrbind-Error-228: Illegal padding \".text\" \n");
  EXPECT_EQ(pieces(fill.section(".text")), (Names{"1000-101f:.text", "1020-102f:-"}));
}

TEST_F(SectionAllocation, OrgAndAddrRangesThatOverlap) {
  struct Case {
    const char* clauses;
    const char* err;
  };
  const Case cases[] = {
      {"ORG = 0x1000 ADDR = 0x1008", "qrbind-Error-206: Section \".text\" overlap\n"},
      {"ORG = 0x1008 ADDR = 0x1000", "qrbind-Error-206: Section \".text\" overlap\n"},
      {"ORG = 0x1000 ADDR = 0x100F", "qrbind-Error-206: Section \".text\" overlap\n"},
      {"ORG = 0x1000 ADDR = 0x1010", ""},
      {"ORG = 0x1000 ADDR = 0x1000", ""},
  };
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}}));
  for (const Case& c : cases) {
    write("work/s.lcf", std::string("SECTIONS {\n  .text ") + c.clauses + " : { a.rel(.text) }\n}\n");
    Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
    ASSERT_FALSE(o.ended()) << c.clauses << o.err();
    EXPECT_EQ(o.err(), c.err) << c.clauses;
  }
}

TEST_F(SectionAllocation, DsectAndCopySectionsStartAtZeroAndTakeNoSpace) {
  write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}, {".data", "CD", 0x8}}));
  for (const char* type : {"DSECT", "COPY"}) {
    write("work/s.lcf", std::string("SECTIONS {\n  .text ORG = 0x100 : { a.rel(.text) }\n") + "  .d (" + type +
                            ") : { a.rel(.data) }\n  . = 0x200;\n}\n");
    Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
    ASSERT_FALSE(o.ended()) << type << o.err();
    EXPECT_EQ(o.err(), "") << type;
    const OutputSection* d = o.section(".d");
    EXPECT_EQ(d->orgAddress, 0u) << type << ": placed at 0, not at the dot of the walk";
    EXPECT_EQ(d->addrAddress, 0u) << type;
    EXPECT_EQ(pieces(d), Names{"0-7:.data"}) << type;
  }

  // Such a section is no obstacle: another one may be placed over it.
  write("work/b.rel", sectionModule("b", {{".bss", "CD", 0x4}}));
  write("work/s.lcf",
        "SECTIONS {\n"
        "  .d (DSECT) : { a.rel(.data) }\n"
        "  .bss : { b.rel(.bss) }\n"
        "}\n");
  Outcome o = link({"a.rel", "b.rel", "s.lcf"}, Until::Allocation);
  ASSERT_FALSE(o.ended()) << o.err();
  EXPECT_EQ(o.section(".d")->orgAddress, 0u);
  EXPECT_EQ(o.section(".bss")->orgAddress, 0u);
  EXPECT_EQ(o.err().find("206"), std::string::npos) << o.err();
}

TEST_F(SectionAllocation, AddrAndOrgClauseWarnings) {
  struct Case {
    const char* memory;
    const char* section;  // letters of .s
    const char* clause;
    const char* warning;
  };
  const char* w523 = "qrbind-Warning-523: Starting address of CODE or ROMDATA area is specified in 'addr'\n";
  const char* w524 = "qrbind-Warning-524: CODE or ROMDATA section is allocated in DATA area with 'org'\n";
  const char* w525 = "qrbind-Warning-525: Size attributes between input section and 'addr' are mismatch\n";
  const Case cases[] = {
      {"CODE : origin=0x1000 length=0x100", "CP", "ADDR = 0x1000", w523},
      {"ROMDATA : origin=0x1000 length=0x100", "CR", "ADDR = 0x1010", w523},
      {"DATA : origin=0x1000 length=0x100", "CD", "ADDR = 0x1000", ""},
      {"CODE : origin=0x1000 length=0x100", "CP", "ORG = 0x1000", ""},
      {"DATA : origin=0x1000 length=0x100", "CP", "ORG = 0x1000", w524},
      {"DATA : origin=0x1000 length=0x100", "CR", "ORG = 0x1010", w524},
      {"DATA : origin=0x1000 length=0x100", "CD", "ORG = 0x1000", ""},
      {"DATA.L : origin=0x1000 length=0x100", "CDZ", "ADDR = 0x1000", w525},
      {"DATA.L : origin=0x0 length=0x100", "CDZ", "ADDR = 0x0", ""},
  };
  for (const Case& c : cases) {
    write("work/a.rel", sectionModule("a", {{".s", c.section, 0x10}}));
    write("work/s.lcf",
          std::string("MEMORY {\n    ") + c.memory + "\n}\nSECTIONS {\n  .s " + c.clause + " : { a.rel(.s) }\n}\n");
    Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
    ASSERT_FALSE(o.ended()) << c.memory << " " << c.clause << o.err();
    EXPECT_EQ(o.err(), c.warning) << c.memory << " " << c.section << " " << c.clause;
  }
}

TEST_F(SectionAllocation, QuorSkipsPlacementByKindAndKindOwners) {
  const char* memory =
      "MEMORY {\n"
      "    DATA : origin=0x1000 length=0x100\n"
      "    CODE : origin=0x2000 length=0x100\n"
      "}\n";
  for (const char* processor : {"DVorn", "Quor1"}) {
    write("work/a.rel", sectionModule("a", {{".text", "CP", 0x10}}, {}, {}, processor));
    write("work/s.lcf", memory);
    Outcome o = link({"a.rel", "s.lcf"}, Until::Allocation);
    ASSERT_FALSE(o.ended()) << processor << o.err();
    // Quor areas are plain named areas open to all contents, and nothing
    // places by kind: the code goes to the first area with room.
    const bool quor = std::string(processor) == "Quor1";
    EXPECT_EQ(o.section(".text")->orgAddress, quor ? 0x1000u : 0x2000u) << processor;
    EXPECT_EQ(o.err(), "") << processor;

    // An owner spelled in other letters matches the kind area only where
    // the kind keywords count.
    write("work/s.lcf", std::string(memory) + "SECTIONS {\n  .text : { a.rel(.text) } > code\n}\n");
    Outcome owned = link({"a.rel", "s.lcf"}, Until::Allocation);
    if (!quor) {
      ASSERT_FALSE(owned.ended()) << owned.err();
      EXPECT_EQ(owned.section(".text")->orgAddress, 0x2000u);
    } else {
      EXPECT_EQ(owned.p->ended, -1);
      EXPECT_NE(owned.err().find("qrbind-Fatal-151: Illegal section name or memory name \"code\""), std::string::npos)
          << owned.err();
    }
  }
}

}  // namespace
}  // namespace qrbind_test
