// The MEMORY areas of a command file read without linking, against what the
// linker's own run builds from the same file.
#include "qrbind/memoryareas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "layouttext.h"
#include "linktest.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

std::string Show(const CommandFileMemory& m) {
  std::string s;
  for (const CommandFileArea& a : m.areas) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %x-%x k%u a%x", static_cast<unsigned>(a.origin), static_cast<unsigned>(a.last),
                  static_cast<unsigned>(a.kind), static_cast<unsigned>(a.attributes));
    if (!s.empty()) s += "; ";
    s += a.name + buf;
  }
  return s;
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MemoryAreasRead : public LinkerTest {
 protected:
  CommandFileMemory read(const std::string& text) {
    write("work/m.lcf", text);
    return ReadCommandFileMemory("m.lcf");
  }
};

TEST_F(MemoryAreasRead, EveryFixtureGivesTheLinkersOwnAreas) {
  // Worked out by hand from the command language: a named area without an
  // attribute list has 0x7F, with one its letters (R 1, W 2, X 4) plus
  // 0x70; an area-kind area the kind's low nibble and its size class.
  const std::map<std::string, std::string> expected = {
      {"kinds.lcf",
       "CODE.S 0-7fff k4 a10; DATA.M 8000-8fff k1 a20; ROMDATA.L 10000-100ff k2 a40; "
       "ROMDATA.S 20000-201ff k2 a10"},
      {"next_line.lcf", "rom 0-7fff k0 a75; ram 8000-8fff k0 a73"},
      {"plain.lcf", "rom 0-7fff k0 a7f"},
      {"two_a_line.lcf", "rom 0-7fff k0 a7f; ram 8000-8fff k0 a7f; stack a000-a7ff k0 a72"},
  };
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QRBIND_TESTDATA) + "/memory")) {
    const std::string name = entry.path().filename().string();
    write("work/" + name, FileText(entry.path()));
    ParsedRun linked = parse({name});
    EXPECT_EQ(linked.err(), "") << name;
    const CommandFileMemory read = ReadCommandFileMemory(name);
    EXPECT_TRUE(read.read) << name;
    EXPECT_EQ(read.messages, "") << name;
    EXPECT_EQ(Show(read), showAreas(linked.run->layout)) << name;
    ASSERT_TRUE(expected.count(name)) << name << " has no expected areas";
    EXPECT_EQ(Show(read), expected.at(name)) << name;
    EXPECT_FALSE(read.areas.empty()) << name;
    ++files;
  }
  EXPECT_GE(files, 4);
}

TEST_F(MemoryAreasRead, NamesTextsAndKinds) {
  const CommandFileMemory m = read(
      "MEMORY {\n rom (RX) : ORIGIN = 0x0000, LENGTH = 0y1000000000000000\n"
      " ram : ORG = 0100000 LEN = 4096 top : ORIGIN = -16 LENGTH = 16\n ROMDATA.S : ORIGIN = 0x20000, LENGTH = "
      "0x200\n}\n");
  ASSERT_EQ(m.areas.size(), 4u) << m.messages;
  EXPECT_EQ(m.areas[0].originText, "0x0000");
  EXPECT_EQ(m.areas[0].lengthText, "0y1000000000000000");
  EXPECT_EQ(m.areas[0].last, 0x7FFFu);
  EXPECT_EQ(m.areas[1].originText, "0100000");
  EXPECT_EQ(m.areas[1].origin, 0x8000u);
  EXPECT_EQ(m.areas[2].originText, "");
  EXPECT_EQ(m.areas[2].origin, 0xFFFFFFF0u);
  EXPECT_TRUE(m.areas[3].kindArea);
  EXPECT_EQ(m.areas[3].name, "ROMDATA.S");
  EXPECT_EQ(m.areas[3].baseName, "ROMDATA");
  EXPECT_FALSE(m.areas[0].kindArea);
  EXPECT_EQ(m.areas[0].baseName, "rom");
}

TEST_F(MemoryAreasRead, RefusedEntriesAreMarkedWithTheLinkersMessages) {
  const CommandFileMemory m = read(
      "MEMORY {\n"
      " a : ORIGIN = 8000H, LENGTH = 0x100\n"
      " b ORIGIN = 0x100, LENGTH = 0x100\n"
      " c : ORIGIN = 0x1000, LENGTH = 0x100\n"
      "}\n");
  EXPECT_NE(m.messages.find("m.lcf    2: qrbind-Fatal-111"), std::string::npos) << m.messages;
  EXPECT_NE(m.messages.find("m.lcf    3: qrbind-Fatal-153"), std::string::npos) << m.messages;
  ASSERT_EQ(m.areas.size(), 2u) << Show(m);
  EXPECT_EQ(m.areas[0].name, "a");
  EXPECT_TRUE(m.areas[0].refused);
  EXPECT_EQ(m.areas[1].name, "c");
  EXPECT_FALSE(m.areas[1].refused);
  EXPECT_GE(m.errors, 2u);
}

TEST_F(MemoryAreasRead, InputsAndOptionsOfTheFileOpenNothing) {
  const CommandFileMemory m = read("-e msgs.txt\nmissing.rel\nMEMORY { rom : ORIGIN = 0, LENGTH = 0x100 }\n");
  EXPECT_EQ(m.messages, "");
  EXPECT_EQ(Show(m), "rom 0-ff k0 a7f");
  EXPECT_FALSE(std::filesystem::exists(sandbox().native("work/msgs.txt")));
  const CommandFileMemory none = ReadCommandFileMemory("absent.lcf");
  EXPECT_FALSE(none.read);
  EXPECT_TRUE(none.areas.empty());
  EXPECT_NE(none.messages.find("absent.lcf"), std::string::npos) << none.messages;
}

// The scanner reads the file in blocks: every entry reads the same wherever
// a block ends in it, with line feeds or carriage returns and line feeds.
TEST_F(MemoryAreasRead, EntriesReadAlikeWhereverABlockEnds) {
  for (const std::string eol : {"\n", "\r\n"}) {
    const std::string block = "MEMORY {" + eol + "  rom_area_x1 (RX) : ORIGIN = 0x1000, LENGTH = 0x100" + eol +
                              "\tram\t:\tORIGIN\t=\t0x2000,\tLENGTH\t=\t0x10" + eol +
                              "  bad : ORIGIN = 0x1G, LENGTH = 4" + eol + "}" + eol;
    const std::size_t blockBytes = 64 * 1024;
    for (std::size_t at = 0; at <= block.size(); ++at) {
      // A comment fills the file up to the block end that falls `at` bytes into the MEMORY block.
      const std::string head = "/*" + std::string(blockBytes - at - 4 - eol.size(), '*') + "*/" + eol;
      const CommandFileMemory m = read(head + block);
      ASSERT_EQ(Show(m), "rom_area_x1 1000-10ff k0 a75; ram 2000-200f k0 a7f; bad 0-3 k0 a7f") << at;
      ASSERT_EQ(m.messages.find("qrbind-Fatal-111"), m.messages.rfind("qrbind-Fatal-111")) << m.messages;
      ASSERT_NE(m.messages.find("m.lcf    5: qrbind-Fatal-111"), std::string::npos) << at << m.messages;
    }
  }
}

TEST_F(MemoryAreasRead, OverlongNamesAreCutAndOverlongNumbersRefused) {
  const std::string name(1500, 'n');
  const CommandFileMemory m = read("MEMORY {\n " + name + " : ORIGIN = 0, LENGTH = 0x10\n b : ORIGIN = 0x" +
                                   std::string(1100, '1') + ", LENGTH = 4\n}\n");
  ASSERT_EQ(m.areas.size(), 2u) << Show(m);
  EXPECT_EQ(m.areas[0].name, name.substr(0, 1024));
  EXPECT_FALSE(m.areas[0].refused);
  EXPECT_TRUE(m.areas[1].refused);
  EXPECT_NE(m.messages.find("m.lcf    3: qrbind-Fatal-111"), std::string::npos) << m.messages;
}

// Areas that touch are accepted one after another; an area that overlaps
// them later is still refused with the one it overlaps.
TEST_F(MemoryAreasRead, TouchingAreasAndALaterOverlap) {
  const CommandFileMemory m = read(
      "MEMORY {\n"
      " a : ORIGIN = 0, LENGTH = 0x100\n"
      " b : ORIGIN = 0x100, LENGTH = 0x100\n"
      " top : ORIGIN = 0xFFFFFF00, LENGTH = 0x100\n"
      " c : ORIGIN = 0x1F0, LENGTH = 0x20\n"
      " d : ORIGIN = 0x210, LENGTH = 0x10\n"
      "}\n");
  EXPECT_EQ(m.messages.find("Fatal-168"), m.messages.rfind("Fatal-168")) << m.messages;
  EXPECT_NE(m.messages.find("m.lcf    5: qrbind-Fatal-168"), std::string::npos) << m.messages;
  EXPECT_NE(m.messages.find("b"), std::string::npos) << m.messages;
  ASSERT_EQ(m.areas.size(), 5u) << Show(m);
  EXPECT_FALSE(m.areas[1].refused);
  EXPECT_FALSE(m.areas[2].refused);
  EXPECT_TRUE(m.areas[3].refused);
  EXPECT_FALSE(m.areas[4].refused);
}

}  // namespace
}  // namespace qrbind_test

namespace qrbind_test {
namespace {

// After entries that drew messages or were merged, later entries are still
// checked against every name and range the list holds.
TEST_F(MemoryAreasRead, EntriesAfterMergesAndRefusalsAreCheckedAgainstTheWholeList) {
  const CommandFileMemory m = read(
      "MEMORY {\n"
      " CODE : ORIGIN = 0x1000, LENGTH = 0x100\n"
      " CODE.L : ORIGIN = 0x1080, LENGTH = 0x100\n"
      " ram : ORIGIN = 0x10, LENGTH = 0x10\n"
      " ram : ORIGIN = 0x5000, LENGTH = 0x10\n"
      " x : ORIGIN = 0x1150, LENGTH = 0x10\n"
      " ram : ORIGIN = 0x6000, LENGTH = 0x10\n"
      " y : ORIGIN = 0x7000, LENGTH = 0x10\n"
      "}\n");
  // CODE is absorbed into CODE.L, which goes to the end of the list.
  EXPECT_EQ(Show(m),
            "CODE.L 1000-117f k4 a40; ram 10-1f k0 a7f; ram 5000-500f k0 a7f; x 1150-115f k0 a7f; "
            "ram 6000-600f k0 a7f; y 7000-700f k0 a7f");
  EXPECT_NE(m.messages.find("m.lcf    3: qrbind-Warning-520"), std::string::npos) << m.messages;
  EXPECT_NE(m.messages.find("m.lcf    5: qrbind-Fatal-158"), std::string::npos) << m.messages;
  EXPECT_NE(m.messages.find("m.lcf    6: qrbind-Fatal-168"), std::string::npos) << m.messages;
  EXPECT_NE(m.messages.find("m.lcf    7: qrbind-Fatal-158"), std::string::npos) << m.messages;
  EXPECT_EQ(m.messages.find("m.lcf    8:"), std::string::npos) << m.messages;
}

}  // namespace
}  // namespace qrbind_test
