// The persistent tree with its profile strategy, and the workspace
// manager: recent list, file prompt, commands, dock state in the tree.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mfc/dockcontext.h"
#include "shell/commdlg.h"
#include "testkit/sandbox.h"
#include "toolkit/mdiframe.h"
#include "toolkit/workspace.h"
#include "win/registry.h"

namespace {

class ToolkitTree : public zt::SandboxTest {};

TEST_F(ToolkitTree, TreeRoundTripsThroughAProfileFile) {
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode("WorkState_v1_1");
  EXPECT_EQ(factory.FindRoot("WorkState_v1_1"), root);
  SECPersistentTreeNode* frames = factory.CreateNode("Frames", root);
  SECPersistentTreeNode* one = frames->AddChild("ViewFrame-0");
  one->SetStringValue("DocPathName", "src\\main.c");
  one->SetIntValue("IsActiveChildFrame", 1);
  const BYTE blob[] = {0x00, 0x2C, 0xFF, 0x10};
  one->SetBinaryValue("WindowPlacement", blob, sizeof blob);
  frames->AddChild("ViewFrame-1")->SetStringValue("DocPathName", "a=b.c");
  root->AddChild("DockState")->SetIntValue("Bars", 0);
  EXPECT_EQ(one->GetNodePath(), "WorkState_v1_1.Frames.ViewFrame-0");

  std::string file = sandbox().native("layout.ini");
  SECPTNStrategyProfile out(file.c_str());
  ASSERT_TRUE(root->SaveTree(out));
  std::string text = sandbox().readFile("layout.ini");
  EXPECT_NE(text.find("[WorkState_v1_1]"), std::string::npos);
  EXPECT_NE(text.find("ptn_Child1=Frames"), std::string::npos);
  EXPECT_NE(text.find("ptn_Child2=DockState"), std::string::npos);
  EXPECT_NE(text.find("[WorkState_v1_1.Frames.ViewFrame-0]"), std::string::npos);
  EXPECT_NE(text.find("WindowPlacement=002CFF10"), std::string::npos);

  SECPTNFactory again;
  SECPersistentTreeNode* back = again.CreateNode("WorkState_v1_1");
  SECPTNStrategyProfile in(file.c_str());
  ASSERT_TRUE(back->LoadTree(in));
  ASSERT_EQ(back->GetChildCount(), 2);
  SECPersistentTreeNode* f = back->FindChild("Frames");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->GetChildCount(), 2);
  SECPersistentTreeNode* v0 = f->GetChildAt(0);
  CString path;
  ASSERT_TRUE(v0->GetStringValue("DocPathName", path));
  EXPECT_EQ(path, "src\\main.c");
  int active = 0;
  ASSERT_TRUE(v0->GetIntValue("IsActiveChildFrame", active));
  EXPECT_EQ(active, 1);
  std::vector<BYTE> data;
  ASSERT_TRUE(v0->GetBinaryValue("WindowPlacement", data));
  EXPECT_EQ(data, std::vector<BYTE>(blob, blob + sizeof blob));
  ASSERT_TRUE(f->GetChildAt(1)->GetStringValue("DocPathName", path));
  EXPECT_EQ(path, "a=b.c");                              // the first "=" splits
  EXPECT_FALSE(v0->GetIntValue("DocPathName", active));  // not a number
  EXPECT_FALSE(f->GetChildAt(1)->GetBinaryValue("DocPathName", data));

  // A node whose section is missing loads empty; an empty path fails.
  SECPersistentTreeNode* other = again.CreateNode("Nothing");
  EXPECT_TRUE(other->LoadTree(in));
  EXPECT_EQ(other->GetChildCount(), 0);
  std::vector<std::string> c, k, v;
  EXPECT_FALSE(in.ReadNode("", c, k, v));
  EXPECT_TRUE(in.DeleteNode("WorkState_v1_1.DockState"));
  EXPECT_EQ(sandbox().readFile("layout.ini").find("[WorkState_v1_1.DockState]"), std::string::npos);
}

TEST_F(ToolkitTree, ChildKeysAreRecognisedByTheirExactPrefix) {
  sandbox().writeFile("t.ini",
                      "[R]\r\nptn_Child1=A\r\nptn_Child12=B\r\nPTN_Child3=C\r\nlong=" + std::string(300, 'x') + "\r\n");
  SECPTNStrategyProfile in(sandbox().native("t.ini").c_str());
  std::vector<std::string> children, keys, values;
  ASSERT_TRUE(in.ReadNode("R", children, keys, values));
  EXPECT_EQ(children, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"PTN_Child3", "long"}));
  EXPECT_EQ(values.at(1).size(), 255u);
}

constexpr const char* kBase = "Software\\Vantori\\Test";

class CMgrFrame : public SECMDIFrameWnd {};

class ToolkitWorkspace : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    frame = new CMgrFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    hwnd = frame->m_hWnd;
    mgr = frame->InitWorkspaceMgrEx(kBase);
    ASSERT_NE(mgr, nullptr);
  }
  void TearDown() override {
    zsh::ClearCommonDialogs();
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  std::string Workspace(const char* name) {
    sandbox().writeFile(name, "[Workspace]\r\n");
    return std::string("C:\\") + name;
  }
  // Docking bars of the frame, ids from 0xE822.
  std::vector<SECControlBar*> DockingBars(int count, DWORD align) {
    std::vector<SECControlBar*> bars;
    for (UINT id = 0xE822; id < 0xE822 + static_cast<UINT>(count); ++id) {
      auto* bar = new SECControlBar;
      bar->m_bAutoDelete = TRUE;
      if (!bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | align, 0, id)) return bars;
      bar->EnableDocking(CBRS_ALIGN_ANY);
      bars.push_back(bar);
    }
    return bars;
  }
  CMgrFrame* frame = nullptr;
  HWND hwnd;
  SECWorkspaceManagerEx* mgr = nullptr;
};

TEST_F(ToolkitWorkspace, RecentListKeepsMostRecentFirstInTheRegistry) {
  EXPECT_EQ(mgr->GetRecentListKey(), CString(kBase) + "\\Workspace List");
  mgr->SetRecentListSize(3);
  for (const char* name : {"a.zws", "b.zws", "c.zws", "d.zws"})
    ASSERT_TRUE(mgr->OpenWorkspace(Workspace(name).c_str()));
  ASSERT_EQ(mgr->m_recentList.size(), 3u);
  EXPECT_EQ(mgr->m_recentList[0], "C:\\d.zws");
  EXPECT_EQ(mgr->m_recentList[2], "C:\\b.zws");
  ASSERT_TRUE(mgr->OpenWorkspace("c:\\B.ZWS"));  // the same file without case: moves up, once
  EXPECT_EQ(mgr->m_recentList[0], "c:\\B.ZWS");
  EXPECT_EQ(mgr->m_recentList.size(), 3u);
  EXPECT_EQ(mgr->m_strWorkspacePath, "c:\\B.ZWS");

  HKEY key;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, mgr->GetRecentListKey(), 0, KEY_READ, &key), ERROR_SUCCESS);
  char value[260] = {};
  DWORD size = sizeof value;
  ASSERT_EQ(::RegQueryValueExA(key, "File2", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "C:\\d.zws");
  EXPECT_NE(::RegQueryValueExA(key, "File4", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  ::RegCloseKey(key);

  // A file that went away leaves the list when opened.
  ASSERT_TRUE(sandbox().exists("c.zws"));
  std::remove(sandbox().native("c.zws").c_str());
  EXPECT_FALSE(mgr->OpenWorkspace("C:\\c.zws"));
  EXPECT_EQ(mgr->m_recentList.size(), 2u);

  // A new manager reads the list; the recent commands open its entries.
  SECWorkspaceManagerEx other;
  other.Initialize(frame, kBase, FALSE);
  EXPECT_EQ(other.m_recentList, mgr->m_recentList);
  frame->SendMessage(WM_COMMAND, ID_WORKSPACE_MRU_FIRST + 1, 0);
  EXPECT_EQ(mgr->m_strWorkspacePath, "C:\\d.zws");
  EXPECT_TRUE(mgr->m_bCmdHandled);
}

TEST_F(ToolkitWorkspace, AnEmptyPathIsAskedFromTheUser) {
  zsh::FileDialogAnswer cancel;
  cancel.ok = false;
  zsh::QueueFileDialogAnswer(cancel);
  EXPECT_FALSE(mgr->OpenWorkspace(""));  // cancelled

  std::string path = Workspace("p.zws");
  zsh::FileDialogAnswer open;
  open.files = {path};
  zsh::QueueFileDialogAnswer(open);
  frame->SendMessage(WM_COMMAND, ID_WORKSPACE_OPEN, 0);
  EXPECT_EQ(mgr->m_strWorkspacePath, path.c_str());
  mgr->CloseWorkspace();
  zsh::FileDialogAnswer save;
  save.files = {"C:\\new.zws"};
  zsh::QueueFileDialogAnswer(save);
  EXPECT_TRUE(mgr->SaveWorkspace(""));
  EXPECT_EQ(mgr->m_strWorkspacePath, "C:\\new.zws");

  std::vector<zsh::CommonDialogRecord> log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, "open");
  EXPECT_EQ(log[2].kind, "save");
  EXPECT_EQ(log[2].defExt, "zws");
  ASSERT_EQ(log[0].filters.size(), 1u);
  EXPECT_EQ(log[0].filters[0].second, "*.zws");
}

TEST_F(ToolkitWorkspace, DockStateGoesThroughTheTree) {
  frame->EnableDocking(CBRS_ALIGN_ANY);
  auto* bar = new SECControlBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(frame, "Watch", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, 0xE822));
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
  frame->ShowControlBar(bar, FALSE, FALSE);

  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode("Layout");
  mgr->WriteFrameState(root);
  mgr->WriteDockState(root);
  mgr->WriteChildFrames(root);
  SECPersistentTreeNode* dock = root->FindChild("DockState");
  ASSERT_NE(dock, nullptr);
  int bars = 0;
  ASSERT_TRUE(dock->GetIntValue("Bars", bars));
  EXPECT_EQ(bars, 4);  // the four sides
  ASSERT_NE(root->FindChild("Frames"), nullptr);

  // Moved and shown after saving: reading puts it back, hidden.
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  frame->ShowControlBar(bar, TRUE, FALSE);
  ASSERT_TRUE(mgr->ReadDockState(root));
  EXPECT_EQ(bar->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_FALSE(bar->IsVisible());

  // Floating bars are saved in a dock bar of the floating kind.
  frame->ShowControlBar(bar, TRUE, FALSE);
  frame->FloatControlBar(bar, CPoint(40, 50));
  SECPersistentTreeNode* root2 = factory.CreateNode("Layout2");
  mgr->WriteDockState(root2);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
  ASSERT_TRUE(mgr->ReadDockState(root2));
  EXPECT_TRUE(bar->IsFloating());
  CRect rc;
  bar->m_pDockBar->GetParent()->GetWindowRect(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(40, 50));

  // A bar living as an MDI child comes back as one, where it was.
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_TRUE(frame->FloatControlBarInMDIChild(bar, CPoint(30, 20)));
  SECPersistentTreeNode* root3 = factory.CreateNode("Layout3");
  mgr->WriteDockState(root3);
  HWND child = bar->GetMDIChildFrame()->m_hWnd;
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);  // plain docking takes it out of its child frame
  ASSERT_FALSE(bar->IsMDIChild());
  EXPECT_FALSE(::IsWindow(child));
  ASSERT_TRUE(mgr->ReadDockState(root3));
  ASSERT_TRUE(bar->IsMDIChild());
  bar->GetMDIChildFrame()->GetWindowRect(&rc);
  CRect client;
  ::GetWindowRect(frame->m_hWndMDIClient, &client);
  EXPECT_EQ(rc.TopLeft() - client.TopLeft(), CSize(30, 20));
}

TEST_F(ToolkitWorkspace, DockStateKeepsRowsAndTheDepthsOfDockingBars) {
  frame->EnableDocking(CBRS_ALIGN_ANY);
  std::vector<CControlBar*> bars;
  for (SECControlBar* bar : DockingBars(3, CBRS_TOP)) {
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    bars.push_back(bar);
  }
  ASSERT_EQ(bars.size(), 3u);
  // Rows: {0xE822, 0xE823}, {0xE824}; the second bar 90 deep.
  CDockBar* top = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  ASSERT_EQ(top->m_rows.size(), 3u);
  top->m_rows[0].push_back(top->m_rows[1][0]);
  top->m_rows.erase(top->m_rows.begin() + 1);
  static_cast<SECControlBar*>(bars[1])->SetDockDepth(90);

  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode("Layout");
  mgr->WriteDockState(root);
  // Changed after saving: each bar in a row of its own, the depth lost.
  for (CControlBar* b : bars) frame->DockControlBar(b, AFX_IDW_DOCKBAR_TOP);
  static_cast<SECControlBar*>(bars[1])->SetDockDepth(40);
  ASSERT_TRUE(mgr->ReadDockState(root));
  ASSERT_EQ(top->m_rows.size(), 2u);
  EXPECT_EQ(top->m_rows[0], (std::vector<CControlBar*>{bars[0], bars[1]}));
  EXPECT_EQ(top->m_rows[1], (std::vector<CControlBar*>{bars[2]}));
  EXPECT_EQ(static_cast<SECControlBar*>(bars[1])->GetDockDepth(), 90);
}

// The dock node of a side (or of the floating frames) in a written tree.
SECPersistentTreeNode* SideNode(SECPersistentTreeNode* root, int barId) {
  SECPersistentTreeNode* dock = root->FindChild("DockState");
  for (int i = 0; dock && i < dock->GetChildCount(); ++i) {
    int id = 0;
    if (dock->GetChildAt(i)->GetIntValue("BarID", id) && id == barId) return dock->GetChildAt(i);
  }
  return nullptr;
}

// A layout is whole: a docking bar it does not name is hidden when it is
// applied.  The rows' shares, a floating frame's place and size and where
// a floating bar docks back to come back; a damaged layout (a depth of
// nothing, a floating frame off the screen or of no size) comes back
// visible at a usable size.
TEST_F(ToolkitWorkspace, ALayoutHidesTheBarsItDoesNotNameAndComesBackUsable) {
  frame->EnableDocking(CBRS_ALIGN_ANY);
  const std::vector<SECControlBar*> bars = DockingBars(4, CBRS_BOTTOM);
  ASSERT_EQ(bars.size(), 4u);
  SECControlBar *a = bars[0], *b = bars[1], *c = bars[2], *d = bars[3];
  // Saved: A and B share the bottom row by 3:1; C floats at (100, 120),
  // 300 x 200, and was docked at the left before.
  frame->DockControlBar(a, AFX_IDW_DOCKBAR_BOTTOM);
  frame->DockControlBar(b, AFX_IDW_DOCKBAR_BOTTOM);
  CDockBar* bottom = frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
  bottom->InsertControlBar(b, 0, -1, FALSE);
  a->m_fPctWidth = 0.75f;
  b->m_fPctWidth = 0.25f;
  frame->DockControlBar(c, AFX_IDW_DOCKBAR_LEFT);
  frame->FloatControlBar(c, CPoint(100, 120));
  CWnd* mini = c->m_pDockBar->GetParent();
  mini->SetWindowPos(nullptr, 100, 120, 300, 200, SWP_NOZORDER);
  frame->DockControlBar(d, AFX_IDW_DOCKBAR_TOP);
  frame->ShowControlBar(d, FALSE, FALSE);
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode("Layout");
  mgr->WriteDockState(root);
  // D is not hidden in the layout: it is not there at all.
  SECPersistentTreeNode* top = SideNode(root, AFX_IDW_DOCKBAR_TOP);
  ASSERT_NE(top, nullptr);
  int shown = 0;
  ASSERT_TRUE(top->GetIntValue("Bars", shown));
  top->SetIntValue("Bars", 0);
  frame->ShowControlBar(d, TRUE, FALSE);

  // Changed since: A and B in rows of their own, C docked at the right.
  a->m_fPctWidth = b->m_fPctWidth = 1.0f;
  bottom->InsertControlBar(b, -1, -1, TRUE);
  frame->DockControlBar(c, AFX_IDW_DOCKBAR_RIGHT);
  ASSERT_TRUE(mgr->ReadDockState(root));
  EXPECT_FALSE(d->IsVisible()) << "not named by the layout";
  ASSERT_EQ(bottom->m_rows.size(), 1u);
  EXPECT_EQ(bottom->m_rows[0], (std::vector<CControlBar*>{a, b}));
  EXPECT_FLOAT_EQ(a->m_fPctWidth, 0.75f);
  EXPECT_FLOAT_EQ(b->m_fPctWidth, 0.25f);
  ASSERT_TRUE(c->IsFloating());
  CRect rc;
  c->m_pDockBar->GetParent()->GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(100, 120, 400, 320));
  c->m_pDockContext->ToggleDocking();
  EXPECT_EQ(c->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT)) << "docks back where it was";

  // Damaged: A of no depth, the floating frame far off the screen and of no size.
  frame->FloatControlBar(c, CPoint(100, 120));
  SECPersistentTreeNode* damaged = factory.CreateNode("Damaged");
  mgr->WriteDockState(damaged);
  SideNode(damaged, AFX_IDW_DOCKBAR_BOTTOM)->SetIntValue("Depth0", 0);
  SECPersistentTreeNode* floating = SideNode(damaged, AFX_IDW_DOCKBAR_FLOAT);
  ASSERT_NE(floating, nullptr);
  floating->SetIntValue("X", -9000);
  floating->SetIntValue("Y", 40000);
  floating->SetIntValue("CX", 0);
  floating->SetIntValue("CY", 0);
  frame->DockControlBar(c, AFX_IDW_DOCKBAR_RIGHT);
  a->SetDockDepth(120);
  ASSERT_TRUE(mgr->ReadDockState(damaged));
  EXPECT_EQ(a->GetDockDepth(), 120) << "a depth of nothing keeps the bar's own";
  ASSERT_TRUE(c->IsFloating());
  c->m_pDockBar->GetParent()->GetWindowRect(&rc);
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(rc.left >= work.left && rc.top >= work.top && rc.right <= work.right && rc.bottom <= work.bottom);
  EXPECT_GE(rc.Width(), 80);
  EXPECT_GE(rc.Height(), 48);
  EXPECT_TRUE(c->IsVisible());
}

}  // namespace
