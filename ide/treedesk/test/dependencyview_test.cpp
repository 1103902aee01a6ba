#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dependencyview.h"
#include "kitbag/settings.h"
#include "mfc/wnd.h"
#include "partner_fakes.h"
#include "prjsvc.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

class DependencyViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    parent = std::make_unique<CWnd>();
    ASSERT_TRUE(
        parent->CreateEx(0, AfxRegisterWndClass(0), "pane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 500), nullptr, 0));
    tabs.journal = &journal;
    svc.project = &service;
    svc.tabs = &tabs;
    svc.viewParent = parent.get();
    svc.activeProject = "B";
    service.projectData[52] = "Work";
  }
  void TearDown() override {
    svc.ShowDependencyView(0);
    parent->DestroyWindow();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  // The tree as indented lines ("A", " C").
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    treedesk::CDependencyView* view = svc.DependencyView();
    if (!view) return out;
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM node, int depth) {
      for (; node; node = view->GetNextSiblingItem(node)) {
        out.push_back(std::string(static_cast<size_t>(depth), ' ') + view->NodeText(node));
        walk(view->GetChildItem(node), depth + 1);
      }
    };
    walk(view->GetRootItem(), 0);
    return out;
  }
  void Links(const char* project, const char* list) { service.projectDataFor[{7, project}] = list; }

  std::unique_ptr<CWnd> parent;
  tdtest::Journal journal;
  tdtest::FakeTabs tabs;
  tdtest::FakeProjectService service;
  treedesk::CPrjSvc svc;
};

TEST_F(DependencyViewTest, ProjectsShowWhatTheyLink) {
  service.projectData[4] = "A;B;C;Lib One;";
  Links("A", "C;");
  Links("B", "C;Lib One;");
  Links("C", "Lib One;");
  svc.ShowDependencyView(1);
  ASSERT_NE(svc.DependencyView(), nullptr);
  EXPECT_EQ(journal, (tdtest::Journal{"AddTab 5 DependencyView 28001"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A", " C", "  Lib One", "B", " C", "  Lib One", " Lib One", "C",
                                               " Lib One", "Lib One"}));
  treedesk::CDependencyView& view = *svc.DependencyView();
  HTREEITEM b = view.GetNextSiblingItem(view.GetRootItem());
  EXPECT_EQ(view.NodeKind(b), treedesk::kNodeProject);
  EXPECT_EQ(view.NodeKind(view.GetChildItem(b)), treedesk::kNodeLinkProject);
  EXPECT_TRUE(view.GetItemState(b, TVIS_BOLD) & TVIS_BOLD) << "the active project";

  // The whole text is the name, compared with case.
  view.SetActiveProject("lib one");
  HTREEITEM last = b;
  for (HTREEITEM next = b; next; next = view.GetNextSiblingItem(next)) last = next;
  EXPECT_FALSE(view.GetItemState(last, TVIS_BOLD) & TVIS_BOLD);
  view.SetActiveProject("Lib One", TRUE);
  EXPECT_TRUE(view.GetItemState(last, TVIS_BOLD) & TVIS_BOLD);
  EXPECT_FALSE(view.GetItemState(b, TVIS_BOLD) & TVIS_BOLD);
  EXPECT_EQ(view.GetSelectedItem(), last);

  // A second show rebuilds the same view; hiding removes it.
  Links("C", "");
  svc.ShowDependencyView(1);
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A", " C", "B", " C", " Lib One", "C", "Lib One"}));
  svc.ShowDependencyView(0);
  EXPECT_EQ(svc.DependencyView(), nullptr);
  EXPECT_EQ(journal.back(), "RemoveTab DependencyView");
}

TEST_F(DependencyViewTest, CyclicLinkListsEndAndNoWorkspaceShowsNothing) {
  service.projectData[52] = "";
  svc.ShowDependencyView(1);
  EXPECT_EQ(svc.DependencyView(), nullptr);
  EXPECT_TRUE(journal.empty());

  service.projectData[52] = "Work";
  service.projectData[4] = "A;B;";
  Links("A", "B;");
  Links("B", "A;");
  svc.ShowDependencyView(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A", " B", "  A", "B", " A", "  B"}));

  // A redraw follows the setting: 0 removes the view.
  svc.RedrawDependencyView();
  EXPECT_EQ(svc.DependencyView(), nullptr);
  ASSERT_TRUE(SetRegInt("DependencyView", 1));
  svc.RedrawDependencyView();
  EXPECT_NE(svc.DependencyView(), nullptr);
}

TEST_F(DependencyViewTest, LinksAreRemovedAndAddedWithoutCycles) {
  tdtest::FakeMessageHelp help;
  svc.messageHelp = &help;
  ASSERT_TRUE(SetRegInt("DependencyView", 1));
  service.projectData[4] = "A;B;T;";
  Links("A", "B;");
  svc.ShowDependencyView(1);
  treedesk::CDependencyView& view = *svc.DependencyView();
  HTREEITEM a = view.GetRootItem();
  HTREEITEM b = view.GetNextSiblingItem(a);
  HTREEITEM t = view.GetNextSiblingItem(b);
  view.SelectItem(a);
  EXPECT_FALSE(view.IsCommandEnabled(57632)) << "a top-level project is no link";
  EXPECT_FALSE(view.IsCommandEnabled(57642));
  view.Expand(a, TVE_EXPAND);
  view.ClearSelection();
  view.SelectItem(view.GetChildItem(a));
  EXPECT_TRUE(view.IsCommandEnabled(57632));

  // T is needed by B: dropping B on T would close a cycle.
  service.projectDataFor[{8, "B"}] = "T;";
  EXPECT_FALSE(view.DropProject(t, {b}));
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].helpId, 5041);
  EXPECT_EQ(service.CallsNamed("AddLinkProject").size(), 0u);
  EXPECT_FALSE(view.DropProject(b, {b})) << "a project on itself";
  service.projectDataFor[{8, "B"}] = "";
  EXPECT_TRUE(view.DropProject(t, {b}));
  auto added = service.CallsNamed("AddLinkProject");
  ASSERT_EQ(added.size(), 1u);

  // Delete asks 4455 and removes the link under its parent.
  treedesk::CDependencyView& again = *svc.DependencyView();
  again.Expand(again.GetRootItem(), TVE_EXPAND);
  again.ClearSelection();
  again.SelectItem(again.GetChildItem(again.GetRootItem()));
  help.answer = IDYES;
  EXPECT_TRUE(again.RunCommand(57632));
  EXPECT_EQ(help.boxes.back().helpId, 4455);
  EXPECT_EQ(service.CallsNamed("RemoveLinkProject").size(), 1u);
  svc.messageHelp = nullptr;
}

TEST_F(DependencyViewTest, DoubleClickFindsTheProjectByItsName) {
  service.projectData[4] = "Solo;Main;";
  svc.ShowDependencyView(1);
  treedesk::CFileView files;
  files.front = &svc;
  ASSERT_TRUE(files.CreateView(parent.get(), treedesk::kFileViewControlId));
  treedesk::SetFileView(&files);
  HTREEITEM root = files.InsertItem("Work", treedesk::kNodeWorkspace, treedesk::kNodeWorkspace + 1);
  HTREEITEM main = files.InsertItem("Main [Vorn]", treedesk::kNodeProject, treedesk::kNodeProject + 1, root);
  HTREEITEM solo = files.InsertItem("Solo", treedesk::kNodeProject, treedesk::kNodeProject + 1, root);
  treedesk::CDependencyView& view = *svc.DependencyView();
  view.ShowInFileView(view.GetRootItem());
  EXPECT_TRUE(files.IsSelected(solo)) << "a project text without a blank is the whole name";
  view.ShowInFileView(view.GetNextSiblingItem(view.GetRootItem()));
  EXPECT_TRUE(files.IsSelected(main));
  EXPECT_FALSE(files.IsSelected(solo));
  EXPECT_EQ(journal.back(), "ActivateTab Files");
  treedesk::SetFileView(nullptr);
}

}  // namespace
