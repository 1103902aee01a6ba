// Drag and drop in the file view: drop positions, moves between projects
// and files dropped from the shell.
#include <gtest/gtest.h>

#include "shell/clipboard.h"
#include "ui/imagedrag.h"
#include "shell/oledd.h"
#include "shell/shellapi.h"
#include "viewfixture.h"

namespace {

class DragDropTest : public tdtest::ViewFixture {
 protected:
  void SetUp() override {
    tdtest::ViewFixture::SetUp();
    view->SetWindowPos(nullptr, 0, 0, 300, 500, SWP_NOZORDER);
    view->ShowWindow(SW_SHOW);
    view->Expand(t.root, TVE_EXPAND);
  }
  void TearDown() override {
    zsh::SetDragDropHook(nullptr);
    tdtest::ViewFixture::TearDown();
  }
  // A client point in the middle of a node's label.
  CPoint On(HTREEITEM node) {
    CRect label;
    view->GetItemRect(node, &label, TRUE);
    return CPoint(label.left + 2, label.top + label.Height() / 2);
  }
  std::vector<std::string> MakeFiles(int count, const char* extension) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i) + extension;
      sandbox().writeFile("in/" + name, "");
      paths.push_back("C:\\in\\" + name);
    }
    return paths;
  }
};

TEST_F(DragDropTest, DropPositionsByRow) {
  using treedesk::CFileView;
  struct Case {
    int kind, y, position;
  };
  const Case cases[] = {
      {treedesk::kNodeFolder, 102, 1},     {treedesk::kNodeFolder, 103, 0},  {treedesk::kNodeFolder, 113, 0},
      {treedesk::kNodeFolder, 114, 2},     {treedesk::kNodeProject, 100, 0}, {treedesk::kNodeProject, 114, 2},
      {treedesk::kNodeCSource, 107, 1},    {treedesk::kNodeCSource, 108, 2}, {treedesk::kNodeDependency, 100, -1},
      {treedesk::kNodeWorkspace, 105, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CFileView::GetDropPosition(c.kind, 100, 16, c.y), c.position) << c.kind << " " << c.y;
}

TEST_F(DragDropTest, OnlyFoldersAndFilesAreDragged) {
  Select({t.main});
  EXPECT_FALSE(view->BeginNodeDrag(CPoint(0, 0))) << "a project starts no drag";
  Select({t.sources, t.lib});
  EXPECT_FALSE(view->BeginNodeDrag(CPoint(0, 0)));
  EXPECT_TRUE(view->draggedItems.empty());
  Select({t.mainC, t.function});
  EXPECT_TRUE(view->CollectDraggedNodes());
  EXPECT_EQ(view->draggedItems, std::vector<HTREEITEM>{t.mainC}) << "function nodes are passed over";
}

TEST_F(DragDropTest, AMoveThatWouldDuplicateAFileRemovesNothing) {
  service.projectFiles["My Lib"] = {"main.c"};
  Select({t.mainC});
  view->CollectDraggedNodes();
  view->MoveDraggedNodes(On(t.lib));
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].helpId, 5038);
  EXPECT_EQ(Count("DeleteItems"), 0u);
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c", "util.asm"}));

  // Within one project the names are its own: never blocked.
  service.projectFiles["Main"] = {"main.c", "util.asm"};
  Select({t.utilAsm});
  view->CollectDraggedNodes();
  view->MoveDraggedNodes(On(t.main));
  EXPECT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(Count("DeleteItems"), 1u);
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c"}));
  EXPECT_EQ(Count("AddFile"), 1u) << "util.asm added back to its project";
}

TEST_F(DragDropTest, ShellFilesGoInBatchesOf1001) {
  struct Case {
    int count;
    size_t calls;
  };
  for (const Case c : {Case{1001, 1u}, Case{1002, 2u}}) {
    service.calls.clear();
    view->DropShellFiles(MakeFiles(c.count, ".c"), On(t.main));
    EXPECT_EQ(Count("AddFiles"), c.calls) << c.count;
  }
  auto calls = service.CallsNamed("AddFiles");
  EXPECT_EQ(calls[0].second, "1001");
  EXPECT_EQ(calls[1].second, "1");
  EXPECT_EQ(calls[0].code, 1) << "into a project: hint 1";

  // Into a folder: its node and the index of the drop.
  service.calls.clear();
  view->DropShellFiles(MakeFiles(2, ".asm"), On(t.sources));
  auto folder = service.CallsNamed("AddFilesToFolder");
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_EQ(folder[0].second, std::to_string(tdtest::Token(t.sources)));
  EXPECT_EQ(folder[0].code, -1);
}

TEST_F(DragDropTest, OldProjectFilesOnlyOneAtATime) {
  const std::vector<std::string> two = MakeFiles(2, ".zpr");
  const CPoint nowhere(5, 490);
  view->DropShellFiles(two, nowhere);
  EXPECT_EQ(Count("AddProject"), 0u);
  view->DropShellFiles({two[0]}, nowhere);
  EXPECT_EQ(Count("AddProject"), 1u);
  // Missing paths are reported, nothing is added.
  view->DropShellFiles({"C:\\in\\gone.c"}, On(t.main));
  ASSERT_FALSE(help.boxes.empty());
  EXPECT_EQ(help.boxes.back().helpId, 4495);
  EXPECT_EQ(Count("AddFiles"), 0u);
}

TEST_F(DragDropTest, ShellDropThroughTheDropTarget) {
  const std::vector<std::string> files = MakeFiles(2, ".c");
  CPoint at = On(t.lib);
  view->ClientToScreen(&at);
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps.push_back({view->GetSafeHwnd(), POINT{at.x, at.y}});
    plan.steps.push_back({view->GetSafeHwnd(), POINT{at.x + 1, at.y}});
    return plan;
  });
  COleDataSource source;
  source.CacheGlobalData(CF_HDROP, zsh::MakeDropFiles(files));
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  auto calls = service.CallsNamed("AddFiles");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "My Lib");
}

TEST_F(DragDropTest, InternalDragMovesToAnotherProject) {
  Select({t.utilAsm});
  CPoint at = On(t.lib);
  view->ClientToScreen(&at);
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps.push_back({view->GetSafeHwnd(), POINT{at.x, at.y}});
    plan.steps.push_back({view->GetSafeHwnd(), POINT{at.x, at.y + 1}});
    return plan;
  });
  EXPECT_TRUE(view->BeginNodeDrag(On(t.utilAsm)));
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c"}));
  EXPECT_EQ(Count("AddFile"), 1u);
  EXPECT_EQ(service.CallsNamed("AddFile")[0].first, "My Lib");
  EXPECT_FALSE(zui::ImageDragState().dragging) << "the image drag ended";
  EXPECT_TRUE(view->draggedItems.empty());
}

// Pressing on a file and moving the mouse past the drag distance drags
// it: the tree's TVN_BEGINDRAG starts the view's drag.
TEST_F(DragDropTest, AMouseDragOnAFileMovesIt) {
  CPoint at = On(t.lib);
  view->ClientToScreen(&at);
  int plans = 0;
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    ++plans;
    zsh::DragPlan plan;
    plan.steps.push_back({view->GetSafeHwnd(), POINT{at.x, at.y}});
    plan.steps.push_back({view->GetSafeHwnd(), POINT{at.x, at.y + 1}});
    return plan;
  });
  EXPECT_FALSE(view->GetStyle() & TVS_DISABLEDRAGDROP);
  const CPoint from = On(t.utilAsm);
  const int far = GetSystemMetrics(SM_CXDRAG) + 1;
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + far, from.y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(from.x + far, from.y));
  EXPECT_EQ(plans, 1);
  EXPECT_EQ(Children(t.sources), (std::vector<std::string>{"main.c"}));
  ASSERT_EQ(Count("AddFile"), 1u);
  EXPECT_EQ(service.CallsNamed("AddFile")[0].first, "My Lib");
  EXPECT_FALSE(zui::ImageDragState().dragging) << "the image drag ended";
}

}  // namespace
