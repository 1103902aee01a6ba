// The memory-map edit rules and the area entry dialog.
#include "conn/maprules.h"

#include <algorithm>
#include <cstdint>

#include "conn_fixture.h"
#include "gdi/gdi.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

TEST(MapRules, LockAttributesAndStartOnlyAreas) {
  FakeConnHost host;
  EXPECT_FALSE(rc::IsMemoryMapLocked(host));
  EXPECT_TRUE(rc::CanModifyArea(host, "eram"));
  EXPECT_FALSE(rc::CanModifyArea(host, "reserved"));
  host.Config("MemoryMapModify", "Sensitive", "0");
  host.Config("MemoryMapModify", "ifromc", "2");
  host.Config("MemoryMapModify", "erom", "1");
  host.Config("MemoryMapModify", "Reserved", "1");
  EXPECT_TRUE(rc::IsMemoryMapLocked(host));
  int startOnly = 7;
  EXPECT_TRUE(rc::CanModifyArea(host, "IFROMC", &startOnly));
  EXPECT_EQ(startOnly, 1);
  EXPECT_TRUE(rc::IsStartOnlyArea(host, "ifromc"));
  EXPECT_TRUE(rc::CanModifyArea(host, "erom", &startOnly));
  EXPECT_EQ(startOnly, 0);
  EXPECT_FALSE(rc::IsStartOnlyArea(host, "erom"));
  EXPECT_FALSE(rc::CanModifyArea(host, "eram"));
  EXPECT_FALSE(rc::CanModifyArea(host, "Reserved"));

  FakeConnHost flagged;
  flagged.mapLocked = true;
  EXPECT_TRUE(rc::IsMemoryMapLocked(flagged));
  EXPECT_FALSE(rc::CanModifyArea(flagged, "eram"));
}

TEST(MapRules, AreaLimits) {
  FakeConnHost host;
  EXPECT_TRUE(rc::IsRangeInAreaLimits(host, "eram", 0, 0xFFFFFFFF));
  host.Config("MemoryMapModify", "eramarea", "2000");
  host.Config("MemoryMapModify", "eromarea", "1000-1FFF");
  struct Case {
    const char* attribute;
    ULONG start, end;
    bool ok;
  } cases[] = {{"eram", 0, 0x2000, true},       {"eram", 0x100, 0x2001, false},  {"erom", 0x1000, 0x1FFF, true},
               {"erom", 0x0FFF, 0x1000, false}, {"erom", 0x1FFF, 0x2000, false}, {"ERAM", 0x1000, 0x1000, true}};
  for (const Case& c : cases)
    EXPECT_EQ(rc::IsRangeInAreaLimits(host, c.attribute, c.start, c.end), c.ok)
        << c.attribute << " " << std::hex << c.start << ".." << c.end;
}

TEST(MapRules, OptionColumnSimulatorAndAttributes) {
  FakeConnHost host;
  struct Case {
    SHORT item1, word0;
    bool option;
  } cases[] = {{0x0FFF, 2, false}, {0x1000, 3, false}, {0x1000, 2, true}, {0x2000, 2, true}};
  for (const Case& c : cases) {
    host.item1 = c.item1;
    host.word0 = c.word0;
    EXPECT_EQ(rc::IsOptionColumnSupported(host), c.option) << c.item1 << "/" << c.word0;
  }
  host.word0 = 1;
  EXPECT_TRUE(rc::IsSimulatorConnection(host));
  EXPECT_TRUE(rc::HasEramAttribute(host));
  host.attributes = {"ERAM1", "uram"};
  EXPECT_FALSE(rc::HasEramAttribute(host));
  EXPECT_EQ(rc::OptionText("3"), "Shared");
  EXPECT_EQ(rc::OptionCode("shared"), "3");
  EXPECT_EQ(rc::OptionCode("64"), "0");
}

TEST(MapRules, AttributeFromSectionName) {
  FakeConnHost host;
  struct Case {
    const char* section;
    LONG external;
    const char* attribute;
  } cases[] = {{"rom", 1, "erom"},          {"INTTBL", 0, "urom"}, {"romdata2", 1, "eram"}, {"romdata", 0, "urom"},
               {"reserved", 1, "Reserved"}, {"data", 0, "uram"},   {"Code", 1, "erom"}};
  for (const Case& c : cases) {
    host.externalMemory = c.external;
    EXPECT_EQ(rc::AttributeFromSectionName(host, c.section), c.attribute) << c.section;
  }
  host.externalMemoryResult = static_cast<HRESULT>(0x80045003);
  EXPECT_EQ(rc::AttributeFromSectionName(host, "ram"), "uram");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.errors[0].first), 0xE10B5003u);
}

TEST(MapRules, LoadPendingBracketRaisesOneChange) {
  FakeConnHost host;
  {
    rc::LoadPendingBracket bracket(host);
    EXPECT_TRUE(host.loadPending);
  }
  EXPECT_FALSE(host.loadPending);
  ASSERT_EQ(host.notifies.size(), 1u);
  EXPECT_EQ(host.notifies[0].first, 0x2022);
  host.loadPending = true;
  { rc::LoadPendingBracket bracket(host); }
  EXPECT_TRUE(host.loadPending);
  EXPECT_EQ(host.notifies.size(), 1u);
}

TEST(MapRules, CompleteRange) {
  FakeConnHost host;
  struct Case {
    const char *start, *end, *size;
    int mode;
    bool ok, completed;
    ULONG s, e, z;
  } cases[] = {
      {"0x1000", "", "0x100", 0, true, true, 0x1000, 0x10FF, 0x100},
      {"", "0x10FF", "0x100", 1, true, true, 0x1000, 0x10FF, 0x100},
      {"0x1000", "0x10FF", "", 2, true, true, 0x1000, 0x10FF, 0x100},
      {"4096", "", "256", 0, true, true, 0x1000, 0x10FF, 0x100},
      // End before start after editing the end: the start goes, the size gives it back.
      {"0x2000", "0x10FF", "0x100", 2, true, true, 0x1000, 0x10FF, 0x100},
      // ... after editing the start: the end goes.
      {"0x2000", "0x10FF", "0x100", 0, true, true, 0x2000, 0x20FF, 0x100},
      // A size of 0 is none: the lone start is only checked.
      {"0x1000", "", "0", 0, true, false, 0, 0, 0},
      {"0x100000", "", "0", 0, false, false, 0, 0, 0},
      // A lone size is only read, not placed in the address space.
      {"", "", "0x200000", 1, true, false, 0, 0, 0},
      {"", "", "0x2g", 1, false, false, 0, 0, 0},
      {"0x10g", "", "0x100", 0, false, false, 0, 0, 0},
      {"0x1000", "", "", 0, true, false, 0, 0, 0},
      {"0x100000", "", "", 0, false, false, 0, 0, 0},
      {"0xFFF00", "", "0x200", 0, false, false, 0, 0, 0},
      {"", "", "", 0, true, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    rc::AreaRange range{c.start, c.end, c.size};
    EXPECT_EQ(rc::CompleteRange(host, range, c.mode, "eram"), c.ok) << c.start << "|" << c.end << "|" << c.size;
    EXPECT_EQ(range.completed, c.completed) << c.start << "|" << c.end << "|" << c.size;
    if (range.completed) {
      EXPECT_EQ(range.startValue, c.s);
      EXPECT_EQ(range.endValue, c.e);
      EXPECT_EQ(range.sizeValue, c.z);
    }
  }
  rc::AreaRange range{"0x1000", "", "0x100"};
  rc::CompleteRange(host, range, 0, "eram");
  EXPECT_EQ(range.end, "0x010FF");
  // Outside the attribute's limits: completed but refused.
  host.Config("MemoryMapModify", "eramarea", "0-FFF");
  rc::AreaRange limited{"0x1000", "", "0x100"};
  EXPECT_FALSE(rc::CompleteRange(host, limited, 0, "eram"));
  EXPECT_TRUE(limited.completed);
}

TEST(MapRules, AreaNames) {
  FakeConnHost host;
  struct Case {
    const char* name;
    bool invalid;
  } cases[] = {{"", false}, {"ERAM", false}, {"$a.b_c", false}, {"1abc", true}, {"a-b", true}, {"a b", true}};
  for (const Case& c : cases) EXPECT_EQ(rc::IsInvalidAreaName(c.name), c.invalid) << c.name;
  host.AddArea("ERAM", "0x0", "0x10", "eram");
  host.AddArea("eram1", "0x10", "0x10", "eram");
  std::string name = "keep";
  EXPECT_EQ(rc::MakeUniqueName(host, "ERAM", name), S_OK);
  EXPECT_EQ(name, "ERAM2");
  EXPECT_EQ(rc::MakeUniqueName(host, "9x", name), rc::kInvalidAreaName);
  EXPECT_EQ(name, "ERAM2");
  for (int i = 2; i <= 99; ++i) host.AddArea("ERAM" + std::to_string(i), "0", "1", "eram");
  EXPECT_EQ(rc::MakeUniqueName(host, "ERAM", name), rc::kInvalidAreaName);
}

class EntryDialogTest : public ConnTest {};

TEST_F(EntryDialogTest, TwoNewAreasGetUniqueNames) {
  for (int i = 0; i < 2; ++i) {
    zt::ModalHookScope hook([&](HWND dialog) {
      zui::SimulateUserSelect(GetDlgItem(dialog, 10047), 0);
      zui::SimulateUserType(GetDlgItem(dialog, 10004), i == 0 ? "0x1000" : "0x2000");
      zui::SimulateUserType(GetDlgItem(dialog, 10003), "0x100");
      zui::PressDialogButton(dialog, IDOK);
    });
    rc::CMappingEntry entry(host);
    EXPECT_EQ(entry.DoModal(), IDOK);
  }
  ASSERT_EQ(host.areas.size(), 2u);
  EXPECT_EQ(host.areas[0].name, "ERAM");
  EXPECT_EQ(host.areas[1].name, "ERAM1");
  EXPECT_EQ(host.areas[1].start, "0x02000");
  EXPECT_EQ(host.areas[1].size, "0x00100");
  EXPECT_EQ(host.areas[1].options, "0");
}

TEST_F(EntryDialogTest, BadRangeShowsTheMessageAndKeepsTheDialog) {
  bool stayed = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 10407)));  // no option column
    zui::SimulateUserType(GetDlgItem(dialog, 10004), "0x10g");
    zui::SimulateUserType(GetDlgItem(dialog, 10003), "0x100");
    zt::AnswerMessageBoxes({IDOK});
    zui::PressDialogButton(dialog, IDOK);
    stayed = IsWindow(dialog) != FALSE;
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  rc::CMappingEntry entry(host);
  EXPECT_EQ(entry.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(host.areas.empty());
}

TEST_F(EntryDialogTest, ChangingAnAreaKeepsItsNameAndReportsFailures) {
  host.item1 = 0x1000;
  host.word0 = 2;
  host.mapLocked = true;
  const ULONG handle = host.AddArea("CODE", "0x10000", "0x8000", "ifromc");
  host.modifyResult = static_cast<HRESULT>(0x80045101);
  bool attributeEnabled = true;
  std::vector<std::string> options;
  LRESULT extents[2] = {0, 0}, widest[2] = {0, 0};
  zt::ModalHookScope hook([&](HWND dialog) {
    attributeEnabled = ItemEnabled(dialog, 10047);
    options = ComboItems(dialog, 10407);
    // Both lists scroll to their widest entry (in the dialog's font) plus a
    // scroll bar.
    for (int i = 0; i < 2; ++i) {
      const HWND combo = GetDlgItem(dialog, i == 0 ? 10047 : 10407);
      extents[i] = SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0);
      const HDC dc = GetDC(combo);
      const HGDIOBJ old = SelectObject(dc, HGDIOBJ(static_cast<std::uint32_t>(SendMessageA(combo, WM_GETFONT, 0, 0))));
      for (const std::string& text : ComboItems(dialog, i == 0 ? 10047 : 10407)) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest[i] = std::max<LRESULT>(widest[i], size.cx);
      }
      SelectObject(dc, old);
      ReleaseDC(combo, dc);
    }
    zui::SimulateUserSelect(GetDlgItem(dialog, 10407), 3);
    zui::PressDialogButton(dialog, IDOK);  // refused by the map: stays
    host.modifyResult = S_OK;
    zui::PressDialogButton(dialog, IDOK);
  });
  rc::CMappingEntry entry(host, "CODE", "0x10000", "", "0x8000", "ifromc", "--", static_cast<LONG>(handle));
  EXPECT_EQ(entry.DoModal(), IDOK);
  EXPECT_FALSE(attributeEnabled);
  EXPECT_EQ(options, (std::vector<std::string>{"--", "16", "32", "Shared"}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(widest[i], 0) << i;
    EXPECT_EQ(extents[i], widest[i] + GetSystemMetrics(SM_CXVSCROLL)) << i;
  }
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.errors[0].first), 0xE10B5101u);
  EXPECT_EQ(host.areas[0].name, "CODE");
  EXPECT_EQ(host.areas[0].options, "3");
  EXPECT_EQ(host.modifyCalls, 2);
}

}  // namespace
}  // namespace conntest
