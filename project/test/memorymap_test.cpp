// Memory lines, listings and the startup source's heap define.
#include "projhub/memorymap.h"

#include <gtest/gtest.h>

#include "modelfixture.h"

using namespace projhub;

namespace {

std::string Lines(const char* areas, bool quor = false) {
  std::string text;
  BOOL heap = FALSE;
  if (quor)
    WriteLinkerMemoryMapQuor("0x%08X", areas, text, heap);
  else
    WriteLinkerMemoryMap("0x%08X", areas, text, heap);
  return text;
}

TEST(ProjMemoryMap, LinkerMemoryLines) {
  struct Case {
    const char* areas;
    bool quor;
    const char* lines;
  } cases[] = {
      {"0x80;0x200;RAM", false,
       "    data.s : origin=0x00000080 length=0x00000080\r\n"
       "    data.m : origin=0x00000080 length=0x00000200\r\n"
       "    data.l : origin=0x00000080 length=0x00000200\r\n"},
      {"20000;100;RAM", false, "    data.l : origin=0x00020000 length=0x00000100\r\n"},
      {"0x100;0x10;IO\n0x50;0x10;IO\n", false,
       "    IO1    : origin=0x00000050 length=0x00000010\r\n"
       "    IO2    : origin=0x00000100 length=0x00000010\r\n"},
      {"0x100;0x10;IO\n\n0x50;0x10;IO\n", false, "    IO     : origin=0x00000100 length=0x00000010\r\n"},
      {"0xFFFF0000;0x10000;RAM\n0x0;0x10;RESERVED", true,
       "    data.s : origin=0xFFFF8000 length=0x00008000\r\n"
       "    data.m : origin=0xFFFF0000 length=0x00010000\r\n"
       "    data.l : origin=0xFFFF0000 length=0x00010000\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.areas, c.quor), c.lines) << c.areas;
}

TEST(ProjMemoryMap, HeapAreaAndNamesAndNumbers) {
  std::string text;
  BOOL heap = FALSE;
  WriteLinkerMemoryMap("0x%08X", "0x1000;0x100;HEAP", text, heap);
  EXPECT_TRUE(heap);
  EXPECT_EQ(MakeUniqueAreaName({"IO1", "io2", "RAM"}, "IO"), "IO3");
  EXPECT_EQ(LengthBelowLimit(0x100, 0x80, 0x27F), 0x80u);
  EXPECT_EQ(LengthBelowLimit(0x100, 0x100, 0x27F), 0u);
  EXPECT_EQ(FormatHexField("0x%08X", 1), "0x00000001  ");
  DWORD value = 0;
  EXPECT_TRUE(ParseHexNumber("0x1F", &value));
  EXPECT_EQ(value, 31u);
  EXPECT_FALSE(ParseHexNumber("0X1F", &value));
  EXPECT_TRUE(ParseHexNumber("", &value));
  EXPECT_EQ(value, 0u);
}

class ProjStartupSource : public projtest::ModelTest {};

TEST_F(ProjStartupSource, HeapDefineAndMacrosReplaceTheDestinationWhole) {
  sandbox().writeFile("s.c", "#define  __USE_HEAP     0\r\nint a = $(SIZE);\r\n");
  EXPECT_TRUE(UpdateStartupHeapDefine("C:\\s.c", "C:\\d.c", {"SIZE"}, {"0x10"}, TRUE));
  EXPECT_EQ(sandbox().readFile("d.c"), "#define  __USE_HEAP     1\r\nint a = 0x10;\r\n");
  EXPECT_TRUE(UpdateStartupHeapDefine("C:\\s.c", "C:\\e.c", {}, {}, FALSE));
  EXPECT_EQ(sandbox().readFile("e.c"), "#define  __USE_HEAP     0\r\nint a = $(SIZE);\r\n");
  EXPECT_FALSE(UpdateStartupHeapDefine("C:\\missing.c", "C:\\f.c", {}, {}, TRUE));
  EXPECT_FALSE(sandbox().exists("f.c"));
  EXPECT_FALSE(UpdateStartupHeapDefine("C:\\s.c", "C:\\no\\such\\d.c", {}, {}, TRUE));
}

TEST_F(ProjStartupSource, ListingDescribesEachArea) {
  std::string text;
  WriteMemoryMapListing("0x%08X", TRUE, "0;0x10;RAM\n0x10;0x10;RESERVED\n0x20;0x10;data.s\n0x30;0x10;odd", text);
  const std::string expected = "  0x00000000  0x0000000F  0x00000010  " + LoadResourceText(5011) + "\r\n" +
                               "  0x00000020  0x0000002F  0x00000010  " + LoadResourceText(5011) + "\r\n" +
                               "  0x00000030  0x0000003F  0x00000010  " + LoadResourceText(5017) + "\r\n";
  EXPECT_EQ(text, expected);
}

}  // namespace

namespace {

TEST_F(ProjStartupSource, MemoryMacrosFromTheTemplatesAreaSnippets) {
  sandbox().writeFile(
      "t/Vorn/Vorn.ini",
      "[RAM]\r\nRAM_INIT=ram.txt\r\nRAM_NONE=\r\n[ROM]\r\nROM_TOP=rom.txt\r\n[HEAP]\r\nHEAP_SIZE=heap.txt\r\n");
  sandbox().writeFile("t/Vorn/ram.txt", "start=$(START) end=$(END) size=$(SIZE) bottom=$(BOTTOM)");
  sandbox().writeFile("t/default/rom.txt", "rom $(START)");
  std::vector<std::string> names, texts;
  // A data.s area stands for RAM; ROM is used once; HEAP is unused.
  BuildMemoryMacros("0x100;0x80;data.s\n0x0;0x1000;ROM\n0x2000;0x10;ROM\n", names, texts, "C:\\t\\Vorn\\Vorn.ini");
  ASSERT_EQ(names, (std::vector<std::string>{"ROM_TOP", "RAM_INIT", "RAM_NONE", "HEAP_SIZE"}));
  EXPECT_EQ(texts[0], "rom 0x0");
  EXPECT_EQ(texts[1], "start=0x100 end=0x17F size=0x80 bottom=0x180");
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(texts[3], "");
  // No layout: every kind's keys with empty texts.
  names.clear();
  texts.clear();
  BuildMemoryMacros("", names, texts, "C:\\t\\Vorn\\Vorn.ini");
  EXPECT_EQ(names, (std::vector<std::string>{"RAM_INIT", "RAM_NONE", "ROM_TOP", "HEAP_SIZE"}));
  for (const std::string& text : texts) EXPECT_EQ(text, "");
}

}  // namespace
