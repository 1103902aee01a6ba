// The debugger tree's context menu on the resource menu 9004, and the
// commands that re-send what it offers.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/treecmds.h"
#include "tree/treemenu.h"
#include "tree_fake.h"
#include "win/module.h"

namespace {

using runctl::CDebugView;

std::vector<UINT> Ids(HMENU menu) {
  std::vector<UINT> ids;
  // GetMenuItemID returns -1 for an item that opens a popup, so the GetSubMenu check comes first
  // and records such an item as 1. A separator has the ID 0, so a 0 in an expected list stands for
  // a separator.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetSubMenu(menu, i) ? 1u : GetMenuItemID(menu, i));
  return ids;
}

bool Holds(const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

class TreeMenuTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    resources = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources);
    partners.resources = resources;
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    partners.list = "a.zdp";
    partners.config["Event/Connect"] = 1;
    // The fourth value is the disabled flag: 102 starts disabled while 101 and 201 start enabled.
    // The folder and toggle tests rely on this mix.
    partners.events = {{101, {2, "b1", 0, 0, {}}}, {102, {2, "b2", 0, 1, {}}}, {201, {2, "e1", 0, 0, {}}}};
    partners.breakpoints = {101, 102};
    partners.topLevel = {201};
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
    view->RefreshTree(0);
  }
  void TearDown() override {
    // The view goes before its parent frame, and the resource library is freed only after both.
    view.reset();
    parent.reset();
    FreeLibrary(resources);
    zt::SandboxTest::TearDown();
  }
  void Select(std::initializer_list<HTREEITEM> items) {
    // SetSelected adds to the selection, so without the clearing the items of an earlier Select
    // would still count.
    view->ClearSelection();
    for (HTREEITEM item : items) view->SetSelected(item, TRUE);
  }
  HTREEITEM Event(ULONG e) { return view->FindItemByKind(e, view->GetRootItem()); }
  std::vector<UINT> Menu() {
    // A new TreeMenu is built on each call, so a change to partners between two calls shows in the
    // second result. The IDs are copied out before the menu object goes. A failed Build gives an
    // empty list.
    runctl::TreeMenu menu(*view, partners);
    return menu.Build() ? Ids(menu.Menu()) : std::vector<UINT>{};
  }

  HMODULE resources{};
  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
};

const std::vector<UINT> kCommon = {54000, 0, 43042, 43041};

TEST_F(TreeMenuTest, SubMenuBySelection) {
  Select({Event(101), Event(201)});
  EXPECT_EQ(Menu(), kCommon);
  view->ClearSelection();
  EXPECT_EQ(Menu(), kCommon);
  // A profile entry: its sub-menu, the common one, the last two gone.
  Select({view->GetChildItem(view->FindItemByKind(runctl::kProfileFolder))});
  // The common part loses 43042 and 43041 but keeps the separator before them, hence the 0 at the
  // end.
  EXPECT_EQ(Menu(), (std::vector<UINT>{39438, 39437, 39440, 39439, 0, 39463, 0, 54000, 0}));
  // An empty tree: the first three entries of the profile folder's menu.
  partners.active.clear();
  partners.list.clear();
  // The items come from partners, so the emptied profile list reaches the tree only through a
  // refresh.
  view->RefreshTree(0);
  EXPECT_EQ(Menu(), (std::vector<UINT>{39435, 39436, 0, 0, 54000, 0, 43042, 43041}));
}

TEST_F(TreeMenuTest, FolderEntries) {
  HTREEITEM breakFolder = view->FindItemByKind(runctl::kBreakFolder);
  Select({breakFolder});
  std::vector<UINT> ids = Menu();
  EXPECT_FALSE(Holds(ids, 39444));
  EXPECT_FALSE(Holds(ids, 39446));  // one breakpoint is enabled: only "disable all"
  EXPECT_TRUE(Holds(ids, 39447));
  partners.debugMode = true;
  // 102 is disabled already, so this leaves no breakpoint enabled and the offer changes from 39447
  // to 39446. No refresh is needed, as the flag is read when the menu is built.
  partners.events[101].disabled = 1;
  ids = Menu();
  EXPECT_TRUE(Holds(ids, 39444));
  EXPECT_TRUE(Holds(ids, 39446));
  EXPECT_FALSE(Holds(ids, 39447));
}

TEST_F(TreeMenuTest, GroupPopupListsAtMostEightConnections) {
  partners.debugMode = true;
  // Ten connections of kind 4 are added, two more than the popup lists. Its ten entries are 10382,
  // one more, and the eight IDs 39366 to 39373.
  for (ULONG e = 300; e < 310; ++e) {
    partners.events[e] = {4, "AND" + std::to_string(e - 300), 0, 0, {}};
    partners.breakpoints.push_back(e);
  }
  view->RefreshTree(1);
  Select({Event(101)});
  runctl::TreeMenu menu(*view, partners);
  ASSERT_TRUE(menu.Build());
  HMENU andPopup = menu.GroupPopup(4);
  ASSERT_TRUE(andPopup);
  std::vector<UINT> ids = Ids(andPopup);
  EXPECT_EQ(ids.size(), 10u);
  EXPECT_EQ(ids[0], 10382u);
  EXPECT_EQ(ids[2], 39366u);
  EXPECT_EQ(ids[9], 39373u);
  EXPECT_TRUE(menu.GroupPopup(5));  // no OR items: only its first entry
  EXPECT_EQ(Ids(menu.GroupPopup(5)), (std::vector<UINT>{10383}));
  EXPECT_EQ(menu.FindGroupCommand(4), 10382u);
  // Without debug mode the group entries go.
  partners.debugMode = false;
  // This needs a newly built menu, because the one above was built in debug mode. The 1 in the
  // list below checks that no popup is left either.
  ids = Menu();
  for (UINT id : {39327u, 39322u, 39323u, 1u}) EXPECT_FALSE(Holds(ids, id)) << id;
}

TEST_F(TreeMenuTest, ToggleResendsWhatTheMenuOffers) {
  runctl::TreeCommands commands(*view, partners);
  Select({Event(102)});  // disabled: the menu offers to enable it
  commands.OnCommand(39174);
  Select({Event(101)});
  commands.OnCommand(39174);
  // The same command gives opposite calls: 102 is disabled and gets 1, 101 is enabled and gets 0.
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"EnableEvents([102],1)", "EnableEvents([101],0)"}));
  // Nothing offered: nothing sent.
  partners.calls.clear();
  Select({view->FindItemByKind(runctl::kProfileFolder)});
  commands.OnCommand(39174);
  EXPECT_TRUE(partners.calls.empty());
}

}  // namespace

namespace {

std::string Caption(HMENU menu, int pos) {
  char text[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  return text;
}

TEST_F(TreeMenuTest, ImagesOfTheBaseBitmapComeFirst) {
  EXPECT_EQ(CDebugView::baseImageCount, 15);
  CImageList* images = view->GetImageList(TVSIL_NORMAL);
  ASSERT_TRUE(images);
  EXPECT_EQ(images->GetImageCount(), 15);
}

TEST_F(TreeMenuTest, AcceleratorTexts) {
  HMENU menu = CreatePopupMenu();
  // The key table has no entry for 39451, only for the toggle command 39174, and the caption is
  // still expected to gain "Space". In the popup, 10382 takes the text of 39517 in the same way.
  AppendMenuA(menu, MF_STRING, 39451, "&Disable");
  // The caption already carries a key text, which must be replaced, trailing blank included, and
  // not followed by a second one.
  AppendMenuA(menu, MF_STRING, 54000, "&Refresh\tF9 ");
  AppendMenuA(menu, MF_STRING, 39440, "Re&name");
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 10382, "New...");
  AppendMenuA(menu, MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(popup)), "AND");
  const std::map<UINT, std::string> keys = {{39174, "Space"}, {54000, "F5"}, {39517, "Ctrl+A"}};
  runctl::AddAcceleratorTexts(menu, [&](UINT id) {
    auto it = keys.find(id);
    return it == keys.end() ? std::string() : it->second;
  });
  EXPECT_EQ(Caption(menu, 0), "&Disable\tSpace");
  EXPECT_EQ(Caption(menu, 1), "&Refresh\tF5");
  EXPECT_EQ(Caption(menu, 2), "Re&name");  // no key: no tab
  EXPECT_EQ(Caption(popup, 0), "New...\tCtrl+A");
  // Destroying the menu also destroys the attached popup, so the popup needs no call of its own.
  DestroyMenu(menu);
}

TEST_F(TreeMenuTest, DropMenuByConnectionKinds) {
  partners.strings[11164] = "Breakpoint";
  partners.strings[11193] = "Connect %s by AND";
  partners.config["Event/Connect"] = 2;  // no AND
  runctl::TreeMenu menu(*view, partners);
  ASSERT_TRUE(menu.BuildDropMenu(true));
  EXPECT_EQ(Ids(menu.Menu()), (std::vector<UINT>{39340, 39341}));
  partners.config["Event/Connect"] = 1;
  // The same object is built again after the setting changed, so its menu has to be fetched anew.
  // The AND entry is now first, with string 11164 put in place of %s in string 11193.
  ASSERT_TRUE(menu.BuildDropMenu(true));
  EXPECT_EQ(Caption(menu.Menu(), 0), "Connect Breakpoint by AND");
}

}  // namespace
