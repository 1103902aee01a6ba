// Building the default map, the target's sub-areas and the code/data
// adjustments.
#include <gtest/gtest.h>

#include "fxbase_testing.h"
#include "profilelines.h"

namespace fxbasetest {
namespace {

// Follows areas from the fake manager's default map or the fake target's own list into the memory
// object's map, and checks how they are adjusted on the way. Tests set up the sources and the
// modify keys, call InitializeMemoryMap, LoadProfile, AddMapArea or ModifyMapArea, and then
// compare the addresses as text. Changing one area can change others: a data area follows its code
// area, and hidden copies come and go with the entry they belong to. The helpers look areas up by
// attribute, so a test need not know their position.
class MapInitTest : public FxBaseTest {
 protected:
  // A text of the first visible entry of an attribute.
  std::string TextOf(const std::string& attribute, HRESULT (fxbase::CMemoryFunctionCommon::*get)(ULONG, BSTR*)) {
    // Names that begin with an asterisk belong to hidden copies and are passed over; otherwise a
    // copy could be taken for the area it was made from. The attribute must match in case too.
    for (ULONG t : Entries())
      if (Text(t, &fxbase::CMemoryFunctionCommon::GetMapAreaAttribute) == attribute && Name(t)[0] != '*')
        return Text(t, get);
    return "<none>";
  }
  std::string SizeOf(const std::string& attribute) {
    return TextOf(attribute, &fxbase::CMemoryFunctionCommon::GetMapAreaSize);
  }
  std::string StartOf(const std::string& attribute) {
    return TextOf(attribute, &fxbase::CMemoryFunctionCommon::GetMapAreaStart);
  }
};

TEST_F(MapInitTest, ModeTwoGivesTheDataAreaTheRestOfTheWindow) {
  manager().SetConfig("MemoryMapModify", "iromc", 2);
  manager().SetConfig("MemoryMapModify", "iromcarea", "8000-FFFF");
  // The data area is defined with 0x1000 bytes but grows to 0x10000, from 0 up to the window's end
  // at 0xFFFF. The code area already fits the window and stays as it is.
  manager().defaultMap = {"0x00008000, 0x00008000, iromc", "0x00000000, 0x00001000, iromd"};
  EXPECT_EQ(mem().InitializeMemoryMap(), S_OK);
  EXPECT_EQ(SizeOf("iromc"), "0x00008000");
  EXPECT_EQ(SizeOf("iromd"), "0x00010000");
  EXPECT_EQ(Notified(0x2022), std::vector<long>{2});
}

TEST_F(MapInitTest, ModeOneClipsTheCodeAreaAndTheDataAreaFollows) {
  manager().SetConfig("MemoryMapModify", "iromc", 1);
  manager().SetConfig("MemoryMapModify", "iromcarea", "4000-7FFF");
  // The code area covers 0x2000 to 0x9FFF. Cut to the window 4000-7FFF it starts at 0x4000 with
  // size 0x4000, and the data area takes over the same start and size.
  manager().defaultMap = {"0x00002000, 0x00008000, iromc", "0x00000000, 0x00001000, iromd"};
  EXPECT_EQ(mem().InitializeMemoryMap(), S_OK);
  EXPECT_EQ(StartOf("iromc"), "0x00004000");
  EXPECT_EQ(SizeOf("iromc"), "0x00004000");
  EXPECT_EQ(StartOf("iromd"), "0x00004000");
  EXPECT_EQ(SizeOf("iromd"), "0x00004000");
}

TEST(MapInitLines, TheWindowTextAndTheDefaultMapLines) {
  // The numbers are hexadecimal without a prefix. A single number is the end of the window, with 0
  // as its start, and an empty text gives 0 for both.
  struct Case {
    const char* text;
    ULONG first, last;
  } cases[] = {{"7FFF", 0, 0x7FFF}, {"4000-7FFF", 0x4000, 0x7FFF}, {"", 0, 0}, {"-10", 0, 0x10}};
  for (const Case& c : cases) {
    // Starting from 99 shows that both results are written even for an empty text.
    ULONG first = 99, last = 99;
    fxbase::ReadModifyRange(c.text, first, last);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
  fxbase::DefaultMapLine line;
  // Start, size and attribute are all required, and the blank after the attribute is dropped.
  EXPECT_TRUE(fxbase::ReadDefaultMapLine("0x00001000, 0x00000100, eram ", line));
  EXPECT_EQ(line.start, 0x1000u);
  EXPECT_EQ(line.size, 0x100u);
  EXPECT_EQ(line.attribute, "eram");
  EXPECT_FALSE(fxbase::ReadDefaultMapLine("0x1000", line));
  EXPECT_FALSE(fxbase::ReadDefaultMapLine("0x1000, 0x10", line));
  EXPECT_TRUE(fxbase::ReadDefaultMapLine("1,2," + std::string(200, 'x'), line));
  // The attribute is cut to 79 characters, however long the line is.
  EXPECT_EQ(line.attribute.size(), 79u);
}

TEST_F(MapInitTest, TheTargetsOwnMapIsTakenFirstAndSetAgainLater) {
  target().areas = {{1, 0x0000, 0x1000, "urom", "0"}, {2, 0x8000, 0x800, "eram", "0"}};
  // Present to show that it is ignored: the target reports areas of its own, so the definition is
  // never asked.
  manager().defaultMap = {"0x00000000, 0x00000010, uio"};
  EXPECT_EQ(mem().InitializeMemoryMap(), S_OK);
  EXPECT_EQ(Entries().size(), 2u);
  // The areas are already in the target, so taking them over must not set them again.
  EXPECT_EQ(target().Count("SetMap"), 0);
  EXPECT_EQ(mem().SavedTargetMap().size(), 2u);
  EXPECT_EQ(manager().calls["SetMemoryMapFromDefine"], 0);
  ASSERT_EQ(mem().ClearMemoryMap(), S_OK);
  // This time the map comes from the copy saved on the first run, and the target is told of both
  // areas, with one reset for the two.
  EXPECT_EQ(mem().InitializeMemoryMap(), S_OK);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_EQ(target().Count("SetMap"), 2);
  EXPECT_EQ(target().Count("ResetIfPending"), 1);
  EXPECT_EQ(Name(TokenAt(0)), "UROM");
}

TEST_F(MapInitTest, InitializeFromTheDefinitionClearsTheTargetMap) {
  manager().SetConfig("MemoryMap", "Initialize", 1);
  // Gives areas defined as "eram" the attribute EmuRAM. Their names are made from it in capitals,
  // with a number added from the second one on.
  manager().SetConfig("MemoryMap", "EmuRAM", "eram");
  target().areas = {{7, 0x9000, 0x100, "eram", "0"}};
  // The empty line and the unreadable one are skipped without failing the call, so two areas
  // result.
  manager().defaultMap = {"0x00001000, 0x00000100, eram", "0x00002000, 0x00000100, eram", "", "bad"};
  EXPECT_EQ(mem().InitializeMemoryMap(), S_OK);
  // The target's own area 7 must be cleared, because the definition replaces the target's map
  // here.
  EXPECT_EQ(target().Count("ClearMap 7"), 1);
  ASSERT_EQ(Entries().size(), 2u);
  EXPECT_EQ(Name(TokenAt(0)), "EMURAM");
  EXPECT_EQ(Name(TokenAt(1)), "EMURAM1");
  EXPECT_EQ(Text(TokenAt(0), &fxbase::CMemoryFunctionCommon::GetMapAreaAttribute), "EmuRAM");
}

TEST_F(MapInitTest, AnUnmatchedTargetAreaBecomesAHiddenCopyThatGoesWithItsEntry) {
  // The target reports an area at 0x9000 that the new entry at 0x1000 does not cover. It enters
  // the list as a second, disabled entry, named after the new one with an asterisk in front.
  target().areas = {{5, 0x9000, 0x100, "eram", "0"}};
  ASSERT_EQ(Add("A", "0x1000", "0x100", "eram"), S_OK);
  ASSERT_EQ(Entries().size(), 2u);
  const ULONG copy = TokenAt(1);
  EXPECT_EQ(Name(copy), "*A");
  EXPECT_EQ(Text(copy, &fxbase::CMemoryFunctionCommon::GetMapAreaStart), "0x00009000");
  // Starts at 1 so that the 0 below must have been written by the getter.
  LONG enable = 1;
  mem().MapList()[1].info->get_Enable(&enable);
  EXPECT_EQ(enable, 0);
  // A hidden copy cannot be changed, and is not saved.
  EXPECT_EQ(Modify(copy, "B", "0x9000", "0x100", "eram"), fxbase::kMapModifyFailed);
  mem().SaveProfile();
  EXPECT_EQ(manager().Profile("MemoryMap", "MaxNum"), "1");
  CComVariant first(static_cast<USHORT>(0));
  // One deletion empties the list, since the copy goes together with its entry.
  ASSERT_EQ(mem().DeleteMapArea(first), S_OK);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(MapInitTest, AnEmptyProfileBuildsTheDefaultMapAndProtection) {
  manager().defaultMap = {"0x00000000, 0x00001000, urom"};
  // The profile has no MaxNum, so both lists come from the definition. Its protect lines use keys
  // with the prefix Map, counted from 0.
  manager().SetConfig("DefaultMemoryProtect", "MaxNum", 1);
  manager().SetConfig("DefaultMemoryProtect", "Map0", "0x100, 0x10, 1");
  manager().loadPending = -1;
  EXPECT_EQ(mem().LoadProfile(), S_OK);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(mem().ProtectList().size(), 1u);
  EXPECT_EQ(Notified(0x2022), std::vector<long>{2});
}

TEST_F(MapInitTest, ModeTwoModifyMovesTheMirrorAndFillsTheWindow) {
  manager().SetConfig("MemoryMapModify", "iromc", 2);
  ASSERT_EQ(Add("CODE", "0x8000", "0x8000", "iromc"), S_OK);
  ASSERT_EQ(Add("DATA", "0x0", "0x8000", "iromd"), S_OK);
  // Moving the code area from 0x8000 to 0x14000 opens a gap above the data area. The data area
  // grows to 0x10000 bytes, and the mirror covers the rest, 0x10000 up to 0x13FFF, one below the
  // new code start.
  ASSERT_EQ(Modify(TokenAt(0), "CODE", "0x14000", "0x8000", "iromc"), S_OK);
  EXPECT_EQ(SizeOf("iromd"), "0x00010000");
  EXPECT_EQ(mem().MirrorStart(), 0x10000u);
  EXPECT_EQ(mem().MirrorEnd(), 0x13FFFu);
  // The change also adds one protect entry; the two checks below lie within the gap.
  ASSERT_EQ(mem().ProtectList().size(), 1u);
  EXPECT_EQ(mem().CheckMemoryAccess(0x10000, 0x10, 1), 0);
  EXPECT_EQ(mem().CheckMemoryAccess(0x12000, 0x10, 4), 0);
  // The window between data and code is filled by a hidden copy of the data area.
  bool copy = false;
  for (ULONG t : Entries())
    if (Name(t) == "*DATA") {
      copy = true;
      EXPECT_EQ(Text(t, &fxbase::CMemoryFunctionCommon::GetMapAreaStart), "0x00010000");
      // The copy fills the gap exactly: 0x14000 - 0x10000 is 0x4000.
      EXPECT_EQ(Text(t, &fxbase::CMemoryFunctionCommon::GetMapAreaSize), "0x00004000");
    }
  EXPECT_TRUE(copy);
  // A second change removes the old copies first.
  ASSERT_EQ(Modify(TokenAt(0), "CODE", "0x14000", "0x8000", "iromc"), S_OK);
  int copies = 0;
  // Each comparison adds 0 or 1. A result of 2 would mean that the copy from the first change was
  // left in place.
  for (ULONG t : Entries()) copies += Name(t) == "*DATA";
  EXPECT_EQ(copies, 1);
}

TEST_F(MapInitTest, AReservedAreaMovesToWhereTheTargetPutsIt) {
  target().areas = {{144, 0x20000, 0x10000, "reserved", "0"}};
  manager().targetItem1 = 0x700;
  manager().targetWord0 = 2;
  ASSERT_EQ(Add("RES", "0x10000", "0x10000", "Reserved"), S_OK);
  // The area stays where it was asked for, with its start text just as it was given.
  EXPECT_EQ(Text(TokenAt(0), &fxbase::CMemoryFunctionCommon::GetMapAreaStart), "0x10000");
  manager().targetWord0 = 3;
  // The new area lies at 0x1FF00 to 0x1FFFF, inside the old range of RES but just below its new
  // start. Adding it makes the memory object look again, and with the word now 3 it moves RES to
  // 0x20000, where the target reports area 144.
  ASSERT_EQ(Add("RAM", "0x1FF00", "0x100", "eram"), S_OK);
  EXPECT_EQ(Text(TokenAt(0), &fxbase::CMemoryFunctionCommon::GetMapAreaStart), "0x00020000");
  // Only the place changes; the name given by the user is kept.
  EXPECT_EQ(Text(TokenAt(0), &fxbase::CMemoryFunctionCommon::GetMapAreaName), "RES");
  EXPECT_EQ(target().Count("GetMap 144"), 1);
  EXPECT_GE(target().Count("ResetIfPending"), 1);
}

}  // namespace
}  // namespace fxbasetest
