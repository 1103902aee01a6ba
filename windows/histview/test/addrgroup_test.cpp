// Trace address groups: the text forms, the page's adding, editing and
// deleting rules with their limits, the named calls, and the page itself
// in a property sheet over the emulator module's double.
#include "../src/addrgroup.h"
#include "../src/addrgrouppage.h"
#include "debuggerfakes/tracemodules.h"
#include "gdi/raster.h"
#include "mfc/resscope.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"

namespace hvtest {
namespace {

using histview::AddressGroups;
using histview::GroupEdit;
using histview::TraceAddressGroup;

// The address group rules are checked first as plain functions on a list, then through the real
// page in a modal property sheet. A page test fills module_ and calls RunPage, whose callback runs
// inside the sheet's modal loop and returns the button that ends it. What OK or Cancel left behind
// is therefore checked on module_ and trace_ after RunPage returns. The entry dialog is modal too,
// so its own hook must be in place before OnAdd opens it.
TEST(AddressGroupText, GroupsAndListsReadAndWrite) {
  TraceAddressGroup g;
  EXPECT_EQ(0, histview::ParseGroupText("1, 0x00400000, 3", g));
  EXPECT_EQ(1u, g.number);
  EXPECT_EQ(0x00400000u, g.address);
  EXPECT_EQ(3u, g.flags);
  TraceAddressGroup untouched;
  EXPECT_EQ(-1, histview::ParseGroupText("1, 0x00400000", untouched));
  // Tabs, blanks and commas all separate the numbers, and text after the third one is ignored.
  EXPECT_EQ(0, histview::ParseGroupText("\t2,010 ,\t7 extra", g));
  EXPECT_EQ(8u, g.address);  // leading 0: octal
  EXPECT_EQ("2, 0x00000008, 7", histview::FormatGroup(g));
  // Text beyond 255 characters is not read.
  EXPECT_EQ(-1, histview::ParseGroupText(std::string(254, ' ') + "1 2 3", g));

  AddressGroups three(3);
  // The second value is the flags and the last one the address, as the list below shows; the two
  // zeros between them do not appear in the text.
  for (DWORD i = 0; i < 3; ++i) three[i] = TraceAddressGroup{i + 5, 1, 0, 0, 0x200000 * i};
  const std::string list = histview::FormatGroupList(three);
  // Each entry is the position, a colon, the group as FormatGroup writes it, and a semicolon, the
  // last entry included.
  EXPECT_EQ("0:5, 0x00000000, 1;1:6, 0x00200000, 1;2:7, 0x00400000, 1;", list);
  const AddressGroups back = histview::ParseGroupList(list);
  ASSERT_EQ(3u, back.size());
  EXPECT_EQ(7u, back[2].number);
  EXPECT_EQ(0x00400000u, back[2].address);
  // The second argument caps how many groups are read.
  EXPECT_EQ(2u, histview::ParseGroupList(list, 2).size());
  EXPECT_TRUE(histview::ParseGroupList("").empty());
}

TEST(AddressGroupRules, EntriesInOneRegionMergeAndFreeNumbersAreReused) {
  AddressGroups groups;
  EXPECT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x00200000, 1));
  // A region is 0x200000 bytes, so 0x003FFFFF is the last address of the one starting at
  // 0x00200000. No second group appears; the flags are combined, 1 | 2 = 3.
  EXPECT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x003FFFFF, 2));
  ASSERT_EQ(1u, groups.size());
  EXPECT_EQ(0x00200000u, groups[0].address);
  EXPECT_EQ(3u, groups[0].flags);
  // Neither flag: flags 4, and a later flag replaces the 4.
  EXPECT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x01000000, 0));
  EXPECT_EQ(4u, groups[1].flags);
  EXPECT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x01000010, 2));
  EXPECT_EQ(2u, groups[1].flags);

  AddressGroups six;
  for (DWORD i = 0; i < 6; ++i) histview::AddGroupEntry(six, 0x200000 * i, 2);
  // The six groups have the numbers 0 to 5. Removing the one at index 3 frees number 3, and the
  // next new group takes it instead of 6.
  six.erase(six.begin() + 3);
  histview::AddGroupEntry(six, 0x10000000, 2);
  EXPECT_EQ(3u, six.back().number);
  EXPECT_EQ(2, histview::RecordOfRow(six, 2));
}

TEST(AddressGroupRules, SixteenGroupsPerFlagAndSixtyFourInAll) {
  AddressGroups groups;
  for (DWORD i = 0; i < 16; ++i) ASSERT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x200000 * i, 1));
  EXPECT_EQ(GroupEdit::Limit, histview::AddGroupEntry(groups, 0x200000 * 16, 1));
  // Flags 3 include the first flag, whose 16 places are taken, so the whole entry is refused and
  // not added with the second flag alone.
  EXPECT_EQ(GroupEdit::Limit, histview::AddGroupEntry(groups, 0x200000 * 16, 3));
  EXPECT_EQ(16u, groups.size());
  // The second flag has its own count, so the same address is accepted with it and becomes the
  // 17th group, at index 16.
  EXPECT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x200000 * 16, 2));
  // A group that holds the flag already is not counted twice.
  EXPECT_EQ(GroupEdit::Done, histview::AddGroupEntry(groups, 0x200000 * 3 + 4, 1));
  EXPECT_EQ(17u, groups.size());
  // Moving a first-flag group elsewhere keeps the count.
  EXPECT_EQ(GroupEdit::Done, histview::EditGroupEntry(groups, 0, 0x40000000, 1));
  EXPECT_EQ(0x40000000u, groups[0].address);
  // Editing the second-flag group to also take the first flag is refused.
  EXPECT_EQ(GroupEdit::Limit, histview::EditGroupEntry(groups, 16, 0x200000 * 16, 3));

  AddressGroups many;
  // Flags 0 are stored as 4, which has no limit of 16, so this list can grow to the overall limit
  // of 64.
  for (DWORD i = 0; i < 64; ++i) ASSERT_EQ(GroupEdit::Done, histview::AddGroupEntry(many, 0x200000 * i, 0));
  EXPECT_EQ(GroupEdit::Limit, histview::AddGroupEntry(many, 0x200000 * 64, 0));
  // Editing onto another group's region gives that group the flags.
  EXPECT_EQ(GroupEdit::Done, histview::EditGroupEntry(many, 0, 0x200000 * 5, 2));
  EXPECT_EQ(2u, many[5].flags);
  // The edited group itself stays as it was, with address 0 and flags 4; it is neither moved nor
  // removed.
  EXPECT_EQ(4u, many[0].flags);
  EXPECT_EQ(0u, many[0].address);
}

class AddressGroupPageTest : public HistViewTest {
 protected:
  // The fake trace gets its address format and the module's named calls before Connect, so they
  // are there from the first call the add-in makes.
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->addressFormat = "0x%08X";
    module_.Install(*trace_);
    ASSERT_EQ(S_OK, Connect());
  }
  // Runs the page in a plain sheet; drive answers the button that ends it.
  void RunPage(const std::function<int(histview::CTraceAddressGroup&)>& drive) {
    // The sheet holds a pointer to the page, so the page is declared first and destroyed last.
    histview::CTraceAddressGroup page;
    CPropertySheet sheet("Trace");
    sheet.AddPage(&page);
    zt::ModalHookScope hook([&](HWND dialog) {
      // The hook can also be called for dialogs that drive opens on top of the sheet; only the
      // sheet itself, once its page has a window, may start drive.
      if (!page.m_hWnd || dialog != sheet.GetSafeHwnd()) return;
      zui::PressDialogButton(dialog, drive(page));
    });
    // Must last through DoModal, as the page's dialog template is loaded while the sheet is being
    // created.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    sheet.DoModal();
  }
  static std::string Cell(histview::CTraceAddressGroup& p, int row, int column) {
    return static_cast<LPCSTR>(p.m_wndList.GetItemText(row, column));
  }
  dbgfake::FakeAddressGroups module_;
};

TEST_F(AddressGroupPageTest, ThePageListsTheGroupsAndApplyWritesThem) {
  // The numbers 0 and 4 leave a gap, so the entry added below shows which free number is chosen.
  module_.manual[0] = {0, 3, 0x00200000};
  module_.manual[4] = {4, 2, 0x01000000};
  module_.automaticGroups = {{0, 1, 0x00000000}};
  RunPage([&](histview::CTraceAddressGroup& p) {
    EXPECT_EQ(2, p.m_wndList.GetItemCount());
    EXPECT_EQ("(0)", Cell(p, 0, 0));
    EXPECT_EQ("0x00200000", Cell(p, 0, 1));
    EXPECT_EQ("On", Cell(p, 0, 2));
    EXPECT_EQ("On", Cell(p, 0, 3));
    EXPECT_EQ("(4)", Cell(p, 1, 0));
    EXPECT_EQ("Off", Cell(p, 1, 2));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.GetSafeHwnd(), 10437)));
    // A new entry through the entry dialog.
    zt::ModalHookScope entryHook([](HWND dialog) {
      // Control 10445 identifies the entry dialog; other dialogs that reach this hook are left
      // alone.
      if (::GetDlgItem(dialog, 10445) == HWND()) return;
      ::SetDlgItemTextA(dialog, 10004, " 0x00500010 ");
      ::SendMessageA(::GetDlgItem(dialog, 10443), BM_SETCHECK, BST_CHECKED, 0);
      zui::PressDialogButton(dialog, IDOK);
    });
    p.OnAdd();
    EXPECT_EQ(3, p.m_wndList.GetItemCount());
    // The new group takes the lowest free number, 1, but is appended as the last row. Its address
    // 0x00500010 is rounded down to its region's start, 0x00400000.
    EXPECT_EQ("(1)", Cell(p, 2, 0));
    EXPECT_EQ("0x00400000", Cell(p, 2, 1));
    // Delete the first row.
    p.m_wndList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    p.OnDelete();
    EXPECT_EQ(2, p.m_wndList.GetItemCount());
    // The automatic mode shows the automatic groups.
    ::SendMessageA(::GetDlgItem(p.GetSafeHwnd(), 10438), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK changes the box without sending a click notification, so the handler is called
    // by hand.
    p.OnAutoMode();
    EXPECT_EQ(1, p.m_wndList.GetItemCount());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.GetSafeHwnd(), 10436)));
    ::SendMessageA(::GetDlgItem(p.GetSafeHwnd(), 10438), BM_SETCHECK, BST_UNCHECKED, 0);
    // Back in manual mode before OK, so that the edited manual list is what gets written and
    // automatic stays false.
    p.OnAutoMode();
    return IDOK;
  });
  // Number 0 was deleted and number 1 added, which leaves 1 and 4.
  ASSERT_EQ(2u, module_.manual.size());
  EXPECT_TRUE(trace_->profileModified);
  EXPECT_EQ(0x01000000u, module_.manual[4].address);
  EXPECT_EQ(1u, module_.manual[1].flags);
  EXPECT_FALSE(module_.automatic);
}

TEST_F(AddressGroupPageTest, ABadAddressKeepsTheEntryOpenAndTheLimitChangesNothing) {
  // All 16 places of the first flag are taken in advance, so a valid new entry with that flag must
  // hit the limit.
  for (int i = 0; i < 16; ++i) module_.manual[i] = {static_cast<std::uint32_t>(i), 1, 0x200000u * i};
  RunPage([&](histview::CTraceAddressGroup& p) {
    int shown = 0;
    zt::ModalHookScope entryHook([&](HWND dialog) {
      if (::GetDlgItem(dialog, 10445) == HWND()) return;
      // The first time, a bad address is tried and then replaced by 0x7000000, which lies outside
      // the 16 filled regions and so would need a 17th group.
      if (shown++ == 0) {
        ::SetDlgItemTextA(dialog, 10004, "12zz");
        zui::PressDialogButton(dialog, IDOK);  // refused: stays open
        EXPECT_TRUE(::IsWindow(dialog));
        ::SetDlgItemTextA(dialog, 10004, "0x7000000");
        ::SendMessageA(::GetDlgItem(dialog, 10443), BM_SETCHECK, BST_CHECKED, 0);
      }
      zui::PressDialogButton(dialog, IDOK);
    });
    // The answer is queued before OnAdd, because the box appears while OnAdd is still running.
    zt::AnswerMessageBoxes({IDOK});
    p.OnAdd();
    const auto boxes = zui::MessageBoxLog();
    // One box in all for the bad address and the limit together.
    EXPECT_EQ(1u, boxes.size());
    EXPECT_EQ(16, p.m_wndList.GetItemCount());
    return IDCANCEL;
  });
  EXPECT_EQ(16u, module_.manual.size());
  EXPECT_FALSE(trace_->profileModified);
}

TEST_F(AddressGroupPageTest, ApplyFailsWithoutTheModuleAndTheAutomaticModeIsApplied) {
  module_.automatic = true;
  module_.automaticGroups = {{0, 3, 0}};
  RunPage([&](histview::CTraceAddressGroup& p) {
    EXPECT_TRUE(p.m_bAuto);
    EXPECT_EQ(1, p.m_wndList.GetItemCount());
    // Without this named call the write fails: OnApply returns false and the profile is not marked
    // as modified. Installing the module again lets the same page apply.
    trace_->namedCalls.erase("SetAutoTraceAddressGroup");
    EXPECT_FALSE(p.OnApply());
    EXPECT_FALSE(trace_->profileModified);
    module_.Install(*trace_);
    EXPECT_TRUE(p.OnApply());
    EXPECT_TRUE(trace_->profileModified);
    EXPECT_FALSE(p.IsModified());
    // Cancel became Close: the sheet ends by OK.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.GetSheet()->GetSafeHwnd(), IDCANCEL)));
    return IDOK;
  });
  EXPECT_TRUE(module_.automatic);
}

TEST_F(AddressGroupPageTest, ARedRowAndAShortenedCellOnThePage) {
  module_.manual[0] = {0, 3, 0x00200000};
  module_.manual[1] = {1, 1, 0x00400000};
  // The longer format makes the address text too wide for its column, so the cell has to be
  // shortened.
  trace_->addressFormat = "0x%08X (a long address text)";
  RunPage([&](histview::CTraceAddressGroup& p) {
    p.m_wndList.InsertColumn(4, "Mark", LVCFMT_LEFT, 40);
    // The test adds column 4 itself and puts "2" there for row 1, the row expected in red; row 0
    // has no mark.
    p.m_wndList.SetItemText(1, 4, "2");
    // Drawing into pixels must be on before the snapshot is taken, and is switched off again at
    // the end.
    zgdi::SetRasterEnabled(true);
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(p.m_wndList.GetSafeHwnd(), &image));
    EXPECT_TRUE(zt::MatchesGolden(image, HISTVIEW_GOLDEN_DIR, "address_group_page.png"));
    CRect row;
    p.m_wndList.GetItemRect(1, &row, LVIR_BOUNDS);
    // The colour is sampled 150 pixels from the row's left edge at half its height.
    EXPECT_EQ(RGB(255, 0, 0), image.colorAt(row.left + 150, row.top + row.Height() / 2));
    zgdi::SetRasterEnabled(false);
    return IDCANCEL;
  });
}

}  // namespace
}  // namespace hvtest
