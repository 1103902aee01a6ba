#include <gtest/gtest.h>

#include "flashfakes.h"
#include "flashtext.h"
#include "ui/msgbox.h"

namespace fxromtest {
namespace {

TEST(FlashText, FieldsAreTakenFromTheFront) {
  struct Case {
    const char* line;
    fxrom::BlockTexts expected;
  } cases[] = {
      {"block, 0x1000, 0x800", {"0x1000", "", "", "0x800"}},
      {"block, 0x1000, 0x800, 0x9000, 0xA000", {"0x1000", "0x800", "0x9000", "0xA000"}},
      {"  block ,  0x10 ,0x20,  , ", {"0x10", "0x20", "", ""}},
      {"block", {"", "", "", "block"}},
  };
  for (const Case& c : cases) {
    fxrom::FlashDefinition out;
    const std::string file = std::string("version, 2.0\n[P]\n") + c.line + "\n";
    ASSERT_EQ(fxrom::ParseFlashDefinition(file, "P", out), fxrom::DefinitionRead::kFound) << c.line;
    ASSERT_EQ(out.blocks.size(), 1u) << c.line;
    EXPECT_EQ(out.blocks[0].start, c.expected.start) << c.line;
    EXPECT_EQ(out.blocks[0].size, c.expected.size) << c.line;
    EXPECT_EQ(out.blocks[0].text0, c.expected.text0) << c.line;
    EXPECT_EQ(out.blocks[0].text1, c.expected.text1) << c.line;
  }
}

TEST(FlashText, KeywordsAndVersions) {
  fxrom::FlashDefinition out;
  ASSERT_EQ(fxrom::ParseFlashDefinition("# head\nversion, 2.1\r\n[P]\r\nflashtype, 0x2\r\noperation, 0b110001\r\n"
                                        "writer, w.abs, 0x100, 3, 4\r\narea, 0x0, 0x100\r\n[Q]\r\nblock, 1, 2\r\n",
                                        "P", out),
            fxrom::DefinitionRead::kFound);
  EXPECT_EQ(out.flashType, 2);
  EXPECT_EQ(out.operations, 0x31u);
  EXPECT_TRUE(out.hasWriter);
  EXPECT_EQ(out.writerFile, "w.abs");
  EXPECT_EQ(out.writerOffset, 0x100u);
  EXPECT_EQ(out.writerParam2, 4u);
  EXPECT_EQ(out.areas.size(), 1u);
  EXPECT_TRUE(out.blocks.empty());  // [Q] ended the section
  struct Case {
    const char* text;
    fxrom::DefinitionRead read;
  } cases[] = {
      {"version, 2\n[P]\n", fxrom::DefinitionRead::kBadVersion},
      {"version, 1.5\n[P]\n", fxrom::DefinitionRead::kBadVersion},
      {"version 2.0\n[P]\n", fxrom::DefinitionRead::kBadVersion},
      {"[P]\nblock, 1, 2\n", fxrom::DefinitionRead::kNoVersion},
      {"version, 3.0\n[Q]\n", fxrom::DefinitionRead::kNoSection},
      {"version, 2.0\n#[P]\n", fxrom::DefinitionRead::kNoSection},
  };
  for (const Case& c : cases) EXPECT_EQ(fxrom::ParseFlashDefinition(c.text, "P", out), c.read) << c.text;
}

TEST(FlashText, CommentsNeitherOpenNorEndSections) {
  fxrom::FlashDefinition out;
  ASSERT_EQ(fxrom::ParseFlashDefinition("version, 2.0\n# [P] old\n[P] # the chip\nblock, 1, 2, ,  # [note]\n"
                                        "block, 3, 4, ,\n",
                                        "P", out),
            fxrom::DefinitionRead::kFound);
  EXPECT_EQ(out.blocks.size(), 2u);
}

using FlashDefinitions = FlashFixture;

TEST_F(FlashDefinitions, ABadVersionEndsTheSearch) {
  const ULONG area = common->AddArea("0x1000", "0x800", "ifrom");
  for (const char* version : {"version, 2", "version, 1.5"}) {
    WriteInternal("a.def", std::string(version) + "\n[VF3100]\nblock, 0x1000, 0x800, ,\n");
    WriteInternal("b.def", "version, 2.0\n[VF3100]\nblock, 0x1000, 0x400, ,\nblock, 0x1400, 0x400, ,\n");
    object->DropAllChipInfos();
    ASSERT_EQ(object->PrepareInternalChipInfo(area), 1);
    EXPECT_TRUE(object->FindChipInfo(area)->m_Blocks.empty()) << version;
  }
  WriteInternal("a.def", "version, 2.0\n[VF3100]\nblock, 0x1000, 0x800, ,\n");
  object->DropAllChipInfos();
  ASSERT_EQ(object->PrepareInternalChipInfo(area), 1);
  const fxrom::FlashChipInfo* record = object->FindChipInfo(area);
  ASSERT_EQ(record->m_Blocks.size(), 1u);  // the first file the search gives
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[0].Get(), 4), "0");
}

TEST_F(FlashDefinitions, WriterPathAndBlockNumbers) {
  const ULONG area = common->AddArea("0x1000", "0x800", "ifromd");
  DefineChip("writer, Writer.abs, 0x8000, 1, 2\nblock, 0x1000, 0x400, ,\nblock, 0x1400, 0x400, ,\narea, 0x1000, 0x800");
  ASSERT_EQ(object->PrepareInternalChipInfo(area), 1);
  const fxrom::FlashChipInfo* record = object->FindChipInfo(area);
  EXPECT_EQ(record->m_WriterPath, "C:\\Zelt\\Config\\Debugger\\Vorn\\Tool\\FlashROM\\Internal\\Writer.abs");
  EXPECT_EQ(record->m_WriterOffset, 0x8000u);
  EXPECT_TRUE(record->m_HasAreas);
  LONG number = -1;
  record->m_Blocks[1]->get_BlockNumber(&number);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[1].Get(), 4), "1");
  EXPECT_EQ(fxrom::BlockText(record->m_Areas[0].Get(), 4), "");
  // Areas that are disabled or not internal flash get no record.
  EXPECT_EQ(object->PrepareInternalChipInfo(common->AddArea("0x9000", "0x100", "ifrom", 0)), 0);
  EXPECT_EQ(object->PrepareInternalChipInfo(common->AddArea("0xA000", "0x100", "eram")), 0);
}

TEST_F(FlashDefinitions, KavelBlocksFromTheTarget) {
  manager->family = "KavelC1";
  manager->flashSize = 96;
  sandbox->writeFile("Zelt/Config/Debugger/Kavel/Tool/FlashROM/Internal/readme.txt", "");
  const ULONG area = common->AddArea("0x8000", "0x20000", "ifrom");
  ASSERT_EQ(object->PrepareInternalChipInfo(area), 1);
  const fxrom::FlashChipInfo* record = object->FindChipInfo(area);
  ASSERT_EQ(record->m_Blocks.size(), 31u);
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[0].Get(), 0), "0x8000");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[30].Get(), 0), "0x26000");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[30].Get(), 1), "0x1000");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[30].Get(), 2), "0x26000");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[30].Get(), 4), "");
  EXPECT_TRUE(manager->messages.empty());
}

TEST_F(FlashDefinitions, KavelDefinitionNamesAndSizeMessage) {
  manager->family = "KavelC1";
  sandbox->writeFile("Zelt/Config/Debugger/Kavel/Tool/FlashROM/Internal/k.def",
                     "version, 2.0\n[VF3100]\nblock, 0x0, 0x400, 0x0, 0x0\nblock, 0x400, 0x400, 0x10, 0x20\n"
                     "block, 0x800, 0x400, 0x800, 0x800\n");
  const ULONG area = common->AddArea("0x0", "0x1000", "ifrom");
  ASSERT_EQ(object->PrepareInternalChipInfo(area), 1);
  const fxrom::FlashChipInfo* record = object->FindChipInfo(area);
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[0].Get(), 4), "1");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[1].Get(), 4), "");
  EXPECT_EQ(fxrom::BlockText(record->m_Blocks[2].Get(), 4), "2");
  EXPECT_EQ(manager->MessageCodes(), std::vector<ULONG>{0x41026F00u});
  EXPECT_EQ(record->m_SizeSlack, 0xC00 - 0x1000);
}

}  // namespace
}  // namespace fxromtest
