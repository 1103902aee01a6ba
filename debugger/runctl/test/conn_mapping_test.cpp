// The memory-mapping page on the live map of the active profile and on the
// stored map of another profile.
#include "conn/mappage.h"

#include "conn_fixture.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kStored = "C:\\Work\\Stored.zdp";

class MappingPageTest : public ConnTest {
 protected:
  void Live() {
    host.debugMode = true;
    host.AddArea("RAM", "0x100", "0x100", "eram");
    host.AddArea("ROM", "0x80", "0x80", "erom");
    host.AddArea("*COPY", "0x400", "0x10", "erom");
  }
  std::vector<std::string> Column(rc::CSelectMapping& page, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < page.m_list.GetItemCount(); ++row)
      texts.push_back(page.m_list.GetItemText(row, column).str());
    return texts;
  }
  void Select(rc::CSelectMapping& page, std::initializer_list<int> rows) {
    for (int row = 0; row < page.m_list.GetItemCount(); ++row) page.m_list.SetItemState(row, 0, LVIS_SELECTED);
    for (int row : rows) page.m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  void ClickColumn(rc::CSelectMapping& page, int column) {
    NMLISTVIEW notice{};
    notice.hdr.hwndFrom = page.m_list.GetSafeHwnd();
    notice.hdr.idFrom = 10046;
    notice.hdr.code = LVN_COLUMNCLICK;
    notice.iSubItem = column;
    SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, 10046, reinterpret_cast<LPARAM>(&notice));
  }
};

TEST_F(MappingPageTest, BlankRowStaysLastInEverySort) {
  Live();
  rc::CSelectMapping page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"ROM", "RAM", "*COPY", ""}));
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"0x000FF", "0x001FF", "0x0040F", ""}));
    ClickColumn(page, 1);  // the same column: descending
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"*COPY", "RAM", "ROM", ""}));
    for (int column : {0, 3, 4}) {
      ClickColumn(page, column);
      EXPECT_EQ(Column(page, 0).back(), "") << column;
      ClickColumn(page, column);
      EXPECT_EQ(Column(page, 0).back(), "") << column;
    }
    ClickColumn(page, 0);
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"*COPY", "RAM", "ROM", ""}));
  });
  // Saved lines leave out the hidden copy.
  EXPECT_EQ(page.SavedLines(),
            (std::vector<std::string>{"0x80, 0x80, erom, 0, 0, ROM", "0x100, 0x100, eram, 0, 0, RAM"}));
}

TEST_F(MappingPageTest, StoredMapIsShownAndWrittenOnOk) {
  host.Set(kStored, "MemoryMap", "MaxNum", "3");
  host.Set(kStored, "MemoryMap", "0", "0x100, 0x100, eram, 0, 0, RAM1");
  host.Set(kStored, "MemoryMap", "1", "0x0, 0x80, erom, 0");
  host.Set(kStored, "MemoryMap", "2", "0x200, 0x10, uram, 0, 1");
  host.Set(kStored, "MemoryMap", "Stale", "x");
  rc::CSelectMapping page(host, kStored);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"EROM", "RAM1", "URAM", ""}));
    EXPECT_EQ(Column(page, 2), (std::vector<std::string>{"0x0007F", "0x001FF", "0x0020F", ""}));
    EXPECT_FALSE(ItemEnabled(page.GetSafeHwnd(), 10131));  // not live
  });
  EXPECT_EQ(host.Key(kStored, "MemoryMap", "MaxNum"), "3");
  EXPECT_EQ(host.Key(kStored, "MemoryMap", "0"), "0x0, 0x80, erom, 0, 0, EROM");
  EXPECT_EQ(host.Key(kStored, "MemoryMap", "2"), "0x200, 0x10, uram, 0, 0, URAM");
  EXPECT_FALSE(host.Has(kStored, "MemoryMap", "Stale"));
  EXPECT_TRUE(host.areas.empty());
}

TEST_F(MappingPageTest, DeleteRefusedWithAHiddenCopySelectedAndCancelRestores) {
  Live();
  rc::CSelectMapping page(host, host.activeProfile);
  bool withCopy = true, plain = false;
  RunSheet({&page}, [&](HWND sheet) {
    Select(page, {1, 2});  // RAM and *COPY
    withCopy = page.CanDeleteSelection();
    Select(page, {0, 1});
    plain = page.CanDeleteSelection();
    Click(page.GetSafeHwnd(), 10132);
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"*COPY", ""}));
    zui::PressDialogButton(sheet, IDCANCEL);
    ended = true;
  });
  EXPECT_FALSE(withCopy);
  EXPECT_TRUE(plain);
  ASSERT_EQ(host.areas.size(), 2u);  // the copy is the memory function's own
  EXPECT_EQ(host.areas[0].name, "ROM");
  EXPECT_EQ(host.areas[1].name, "RAM");
  EXPECT_EQ(host.areas[1].start, "0x100");
  // The last area's own notification redraws: none of the page's own.
  EXPECT_TRUE(host.notifies.empty());
  EXPECT_FALSE(host.loadPending);
}

TEST_F(MappingPageTest, CancelWithoutChangesLeavesTheMap) {
  Live();
  rc::CSelectMapping page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) {
    zui::PressDialogButton(sheet, IDCANCEL);
    ended = true;
  });
  EXPECT_EQ(host.clearCalls, 0);
  EXPECT_EQ(host.areas.size(), 3u);
}

TEST_F(MappingPageTest, MapLockDisablesTheEditorsUntilReleased) {
  Live();
  rc::CSelectMapping page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    Select(page, {0});
    page.EnableControls();
    for (int id : {10131, 10132, 10030, 10032}) EXPECT_TRUE(ItemEnabled(p, id)) << id;
    host.mapLocked = true;  // 0x2400 state 6
    page.EnableControls();
    for (int id : {10131, 10132, 10030, 10032}) EXPECT_FALSE(ItemEnabled(p, id)) << id;
    host.mapLocked = false;  // state 7
    page.EnableControls();
    for (int id : {10131, 10132, 10030, 10032}) EXPECT_TRUE(ItemEnabled(p, id)) << id;
  });
}

TEST_F(MappingPageTest, EditAddsThroughTheEntryDialog) {
  Live();
  rc::CSelectMapping page(host, host.activeProfile);
  nested = [&](HWND dialog) {
    zui::SimulateUserSelect(GetDlgItem(dialog, 10047), 0);
    zui::SimulateUserType(GetDlgItem(dialog, 10004), "0x1000");
    zui::SimulateUserType(GetDlgItem(dialog, 10002), "0x1FFF");
    zui::PressDialogButton(dialog, IDOK);
  };
  RunSheet({&page}, [&](HWND) {
    Select(page, {3});  // the blank row
    Click(page.GetSafeHwnd(), 10131);
    EXPECT_EQ(Column(page, 0), (std::vector<std::string>{"ROM", "RAM", "*COPY", "ERAM", ""}));
    EXPECT_TRUE(page.Modified());
  });
  ASSERT_EQ(host.areas.size(), 4u);
  EXPECT_EQ(host.areas[3].size, "0x01000");
}

TEST_F(MappingPageTest, RestoreReportsAFailedAreaWithItsMessage) {
  Live();
  rc::CSelectMapping page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    host.addResult = static_cast<HRESULT>(0x80045104);
    Click(page.GetSafeHwnd(), 10030);
    host.addResult = S_OK;
  });
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(static_cast<ULONG>(host.errors[0].first), 0xE10B5104u);
  EXPECT_EQ(host.errors[0].second, "Memory area ROM (0x80-0xff)");
  EXPECT_FALSE(host.loadPending);
}

TEST_F(MappingPageTest, RestorePutsTheStartOnlyAreaBack) {
  host.debugMode = true;
  host.Config("MemoryMapModify", "Sensitive", "0");
  host.Config("MemoryMapModify", "ifromc", "2");
  host.AddArea("CODE", "0x12000", "0xE000", "ifromc");
  rc::CSelectMapping page(host, host.activeProfile);
  RunSheet({&page}, [&](HWND) { page.OnRestore(); });
  ASSERT_EQ(host.areas.size(), 1u);
  EXPECT_EQ(host.modifyCalls, 1);
  EXPECT_EQ(host.areas[0].start, "0x12000");

  // Decimal texts are found by their value, not read as hexadecimal.
  host.areas[0].start = "73728";
  host.areas[0].size = "57344";
  rc::CSelectMapping decimal(host, host.activeProfile);
  RunSheet({&decimal}, [&](HWND) { decimal.OnRestore(); });
  EXPECT_EQ(host.modifyCalls, 2);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.areas[0].start, "73728");
}

TEST(MappingMessages, AreaMessage) {
  zmfc::ResourceHandleScope resources(RunCtlResources());
  EXPECT_EQ(rc::FormatAreaMessage("RAM", "0x100", "256"), "Memory area RAM (0x100-0x1ff)");
}

}  // namespace
}  // namespace conntest
