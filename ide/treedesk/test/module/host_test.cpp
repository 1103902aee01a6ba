// TreeDesk.so with the real workspace window (SpacePane.so) and project
// service (ProjHub.so), connected by the host's add-in manager from
// GlobalConnect.ini: the file view's tab and colour items reach SpacePane.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "kitbag/program.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "shell/commdlg.h"
#include "shell/oledd.h"
#include "testkit/sandbox.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "toolkit/treectrl.h"
#include "zelt/aboutconnect.h"
#include "zelt/application.h"
#include "zelt/mainframe.h"
#include "zelt/servermgr.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"

namespace {

namespace fs = std::filesystem;

class InstalledApp : public zelt::CZeltApp {
 public:
  std::string ProgramFile() const override { return "C:\\inst\\bin\\zelt.exe"; }
};

// What a process keeps for all the hosts it starts: a host loads an add-in
// library once and keeps it loaded, and the library keeps what it took at its
// start (the project service names its working copies after TEMP). So the
// add-ins' files (their resource modules among them) and TEMP outlive the
// test that first started a host: they are made once for the process, and
// each test's C:\inst links to the files.
class Installation {
 public:
  static const fs::path& Root() { return Get().root_; }
  static fs::path Temp() { return Get().root_ / "Temp"; }

 private:
  static const Installation& Get() {
    static const Installation installation;
    return installation;
  }
  Installation() {
    std::string folder = (fs::temp_directory_path() / "zelt-inst-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create the installation folder");
    root_ = folder;
    fs::create_directories(root_ / "Temp");
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    for (const char* name : {"ProjHub", "TreeDesk", "SpacePane"})
      for (const char* ext : {".so", ".tlb", "RES.res"})
        fs::copy_file(fs::path(ZELT_BIN_DIR) / (std::string(name) + ext), bin / (std::string(name) + ext));
    // The message-help service asks the file view's questions.
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_BIN_DIR) / (std::string("FaultHelp") + ext), bin / (std::string("FaultHelp") + ext));
    // The build-option module of the Vorn family, where the file view finds it.
    const fs::path targetDependent = root_ / "System" / "Target_Dependent";
    fs::create_directories(targetDependent);
    for (const char* ext : {".so", ".tlb", "RES.res"})
      fs::copy_file(fs::path(ZELT_OPTDECK_DIR) / (std::string("OptDeck") + ext),
                    targetDependent / (std::string("OptDeck") + ext));
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
};

class TreeDeskInHost : public zt::SandboxTest {
 protected:
  // Made before any sandbox, whose TEMP would hold it.
  static void SetUpTestSuite() { Installation::Root(); }
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zui::ClearMessageBoxes();
    for (const char* folder : {"bin", "System/Target_Dependent"}) {
      const fs::path to = fs::path(sandbox().root()) / "inst" / folder;
      fs::create_directories(to);
      for (const fs::directory_entry& file : fs::directory_iterator(Installation::Root() / folder))
        fs::create_symlink(file.path(), to / file.path().filename());
    }
    sandbox().setEnv("TEMP", Installation::Temp().string());
    sandbox().setEnv("TMP", Installation::Temp().string());
    // The file view comes before the workspace window, as in the shipped list.
    sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini",
                        "[ConnectList]\r\n..\\..\\..\\bin\\ProjHub.tlb\r\n..\\..\\..\\bin\\TreeDesk.tlb\r\n"
                        "..\\..\\..\\bin\\SpacePane.tlb\r\n..\\..\\..\\bin\\FaultHelp.tlb\r\n");
    // The host's resource module is found along PATH.
    sandbox().setEnv("PATH", std::string(ZELT_BIN_DIR) + ":/usr/bin:/bin");
    sandbox().writeFile("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\nB=.\\b\r\n");
    sandbox().writeFile("w/a/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    sandbox().writeFile("w/a/A.zbp",
                        "[PROJECT]\r\nOutput=a.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
                        "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n");
    sandbox().writeFile("w/a/main.c", "int main(void) { return 0; }\n");
    sandbox().writeFile("w/b/B.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    sandbox().writeFile("w/b/B.zbp",
                        "[PROJECT]\r\nOutput=b.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
                        "SOURCE0=b.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n");
    sandbox().writeFile("w/b/b.c", "int b;\n");
    // The installation the add-ins find from the program's path.
    KbgSetProgramPath("C:\\inst\\bin\\zelt.exe");
    app = std::make_unique<InstalledApp>();
    testing::internal::CaptureStdout();
    started = app->InitInstance();
    output = testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    zelt::CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    zelt::CMySECWorkspaceMgrEx* mgr = frame ? frame->WorkspaceManager() : nullptr;
    if (mgr && mgr->IsWorkspaceOpen()) {
      zui::QueueMessageBoxAnswer(IDNO);
      mgr->CloseWorkspace();
    }
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    if (app) app->ExitInstance();
    app.reset();
    zui::ClearMessageBoxes();
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
  // A host object by name (owned by the caller).
  IDispatch* Object(const char* name) {
    IDispatch* object = nullptr;
    BSTR text = zo::BstrFromAnsi(name);
    if (FAILED(app->GetApplication()->get_Object(text, &object))) object = nullptr;
    SysFreeString(text);
    return object;
  }
  std::string ActiveTab() {
    IDispatch* service = Object("SpacePane.Service");
    if (!service) return "<no service>";
    CComVariant label;
    VARIANT ref;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &label;
    const HRESULT hr = zo::Invoke(service, "GetActiveTabName", DISPATCH_METHOD, {ref});
    service->Release();
    if (hr != S_OK || label.vt != VT_BSTR) return "<none>";
    return zo::AnsiFromBstr(label.bstrVal);
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const zui::MessageBoxRecord& box : zui::MessageBoxLog()) out.push_back(box.text);
    return out;
  }

  std::unique_ptr<InstalledApp> app;
  BOOL started = FALSE;
  std::string output;
};

TEST_F(TreeDeskInHost, FileViewTabAndColoursReachTheWorkspaceWindow) {
  ASSERT_TRUE(started) << output;
  for (const char* name : {"ProjHub", "TreeDesk", "SpacePane"})
    EXPECT_TRUE(app->GetManager()->FindServer(name)) << name;
  EXPECT_EQ(Boxes(), std::vector<std::string>{});

  // The colour items registered once the start-up was done.
  IDispatch* colors = Object("SpacePane.FontColorService");
  ASSERT_NE(colors, nullptr);
  LONG fore = -2, back = -2;
  VARIANT foreRef, backRef;
  foreRef.vt = backRef.vt = VT_BYREF | VT_I4;
  foreRef.plVal = &fore;
  backRef.plVal = &back;
  EXPECT_EQ(zo::Invoke(colors, "GetColor", DISPATCH_METHOD, {CComVariant("File View (Selected)"), foreRef, backRef}),
            S_OK);
  EXPECT_EQ(fore, 0xFFFFFF);
  EXPECT_EQ(back, 0x800000);
  EXPECT_EQ(zo::Invoke(colors, "GetColor", DISPATCH_METHOD, {CComVariant("File View (Not Built)"), foreRef, backRef}),
            S_OK);
  EXPECT_EQ(fore, 0xC0C0C0);
  colors->Release();

  // Opening a workspace puts the file view into its tab and shows it.
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_NE(mgr, nullptr);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_EQ(ActiveTab(), "Files");
  EXPECT_EQ(Boxes(), std::vector<std::string>{});

  // With the dependency view's tab in front, 36718 is disabled and a command
  // on the file view brings the file view back.
  zaddin::ICommand* command = app->GetManager()->FindCommandByName("TreeDesk");
  ASSERT_NE(command, nullptr);
  auto enabled = [&](LONG id) {
    LONG flags = -1;
    command->QueryCmdUI(id, &flags, nullptr);
    return flags;
  };
  EXPECT_EQ(enabled(36718), 1);
  CWnd standIn;
  ASSERT_TRUE(standIn.Create(nullptr, "deps", WS_CHILD, CRect(0, 0, 10, 10), app->GetMainFrame(), 28001));
  IDispatch* tabs = Object("SpacePane.Service");
  ASSERT_NE(tabs, nullptr);
  const LONG handle = static_cast<LONG>(static_cast<std::uint32_t>(standIn.GetSafeHwnd()));
  EXPECT_EQ(
      zo::Invoke(tabs, "AddTab", DISPATCH_METHOD,
                 {CComVariant(LONG{5}), CComVariant(handle), CComVariant("DependencyView"), CComVariant(LONG{-1})}),
      S_OK);
  EXPECT_EQ(ActiveTab(), "DependencyView");
  EXPECT_EQ(enabled(36718), 0);
  zsh::QueueFileDialogAnswer({false, {}, 0, false});  // the insert-project dialog, cancelled
  command->OnCommand(36713);
  EXPECT_EQ(ActiveTab(), "Files");
  EXPECT_EQ(enabled(36718), 1);
  zo::Invoke(tabs, "RemoveTab", DISPATCH_METHOD, {CComVariant("DependencyView")});
  tabs->Release();
  standIn.DestroyWindow();
}

// The About box's row of the file view's sub-module: the build-option module
// of the active project's family, read from its own type library.
TEST_F(TreeDeskInHost, TheAboutBoxListsTheFileViewsSubModule) {
  ASSERT_TRUE(started) << output;
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  std::vector<std::string> names, versions;
  zui::SetModalHook([&](HWND dialog) {
    if (auto* about = dynamic_cast<zelt::CAboutDlg*>(CWnd::FromHandlePermanent(dialog)))
      for (int i = 0; i < about->m_wndList.GetItemCount(); ++i) {
        names.push_back(about->m_wndList.Text(i, 0));
        versions.push_back(about->m_wndList.Text(i, 1));
      }
    zui::PressDialogButton(dialog, IDOK);
  });
  SendMessageA(app->GetMainFrame()->GetSafeHwnd(), WM_COMMAND, 57664, 0);
  zui::SetModalHook({});
  const auto treeDesk = std::find(names.begin(), names.end(), "TreeDesk");
  ASSERT_NE(treeDesk, names.end()) << ::testing::PrintToString(names);
  ASSERT_NE(treeDesk + 1, names.end());
  EXPECT_EQ(*(treeDesk + 1), "OptDeck") << ::testing::PrintToString(names);
  EXPECT_NE(versions[static_cast<size_t>(treeDesk + 1 - names.begin())], "unknown");
}

// The file view of the main frame (the one tree holding a project row).
SECTreeCtrl* FindFileView(HWND root) {
  SECTreeCtrl* found = nullptr;
  std::vector<HWND> pending{root};
  while (!pending.empty() && !found) {
    HWND wnd = pending.back();
    pending.pop_back();
    if (auto* tree = dynamic_cast<SECTreeCtrl*>(CWnd::FromHandlePermanent(wnd))) found = tree;
    for (HWND child = ::GetWindow(wnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      pending.push_back(child);
  }
  return found;
}

HTREEITEM FindRow(SECTreeCtrl& tree, HTREEITEM from, const std::string& text) {
  for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
    if (std::string(tree.GetItemText(item).GetString()) == text) return item;
    if (HTREEITEM inner = FindRow(tree, tree.GetChildItem(item), text)) return inner;
  }
  return HTREEITEM();
}

// Selects a row alone and focuses the tree, so the frame routes the Edit
// commands to it.
void ChooseRow(SECTreeCtrl& tree, HTREEITEM item) {
  tree.ClearSelection();
  tree.SelectItem(item);
  tree.SetSelected(item, TRUE);
  tree.SetFocus();
}

// The labels of the item's children.
std::vector<std::string> Rows(SECTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::string> rows;
  for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
    rows.push_back(tree.GetItemText(item).GetString());
  return rows;
}

// The path the project service gives for a file-view item.
std::string ItemPath(IDispatch* service, HTREEITEM item) {
  BSTR text = nullptr;
  VARIANT out;
  VariantInit(&out);
  out.vt = VT_BYREF | VT_BSTR;
  out.pbstrVal = &text;
  zo::Invoke(service, "GetItemPath", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(item.v)), out});
  std::string path = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return path;
}

std::vector<std::string> ProjectFiles(IDispatch* service, const char* project) {
  SAFEARRAY* files = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
  list.pparray = &files;
  zo::Invoke(service, "GetProjectFiles", DISPATCH_METHOD, {CComVariant(project), CComVariant(""), list});
  std::vector<std::string> names;
  if (!files) return names;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(files, 1, &low);
  SafeArrayGetUBound(files, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(files, &i, &text);
    std::string path = zo::AnsiFromBstr(text);
    names.push_back(path.substr(path.find_last_of('\\') + 1));
    SysFreeString(text);
  }
  SafeArrayDestroy(files);
  return names;
}

// A's main.c is B's now, in the project service and in the saved files.
template <class Box>
void ExpectMainMovedToB(IDispatch* service, zelt::CMySECWorkspaceMgrEx& mgr, Box& box) {
  EXPECT_EQ(ProjectFiles(service, "b.abs"), (std::vector<std::string>{"b.c", "main.c"}));
  EXPECT_EQ(ProjectFiles(service, "a.abs"), std::vector<std::string>{});
  ASSERT_TRUE(mgr.SaveWorkspace("C:\\w\\ws.zws"));
  const std::string a = box.readFile("w/a/A.zbp"), b = box.readFile("w/b/B.zbp");
  EXPECT_NE(b.find("1=..\\a\\main.c\r\n"), std::string::npos) << b;
  EXPECT_EQ(a.find("main.c"), std::string::npos) << a;
}

// Copy and paste between two projects through the host's commands, with
// the real project service keeping the files.
TEST_F(TreeDeskInHost, AFileCopiedIntoAnotherProjectJoinsItsFiles) {
  ASSERT_TRUE(started) << output;
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  SECTreeCtrl* tree = FindFileView(app->GetMainFrame()->GetSafeHwnd());
  ASSERT_NE(tree, nullptr);
  HTREEITEM main = FindRow(*tree, tree->GetRootItem(), "main.c");
  HTREEITEM projectB = FindRow(*tree, tree->GetRootItem(), "b.abs files");
  ASSERT_TRUE(main && projectB);
  const HWND frame = app->GetMainFrame()->GetSafeHwnd();
  auto choose = [&](HTREEITEM item) { ChooseRow(*tree, item); };
  choose(main);
  SendMessageA(frame, WM_COMMAND, 57634, 0);
  choose(projectB);
  SendMessageA(frame, WM_COMMAND, 57637, 0);
  IDispatch* service = Object("ProjHub.Service");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(ProjectFiles(service, "b.abs"), (std::vector<std::string>{"b.c", "main.c"}));
  EXPECT_EQ(ProjectFiles(service, "a.abs"), std::vector<std::string>{"main.c"});
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  // One node for the pasted file, by its name, bound to the file (first:
  // the project has no dependency group).
  EXPECT_EQ(Rows(*tree, projectB), (std::vector<std::string>{"main.c", "b.c"}));
  HTREEITEM pasted = FindRow(*tree, tree->GetChildItem(projectB), "main.c");
  ASSERT_TRUE(pasted);
  EXPECT_EQ(ItemPath(service, pasted), "C:\\w\\a\\main.c");

  service->Release();

  // Saved, the project files name the files relative to their own folders.
  ASSERT_TRUE(mgr->SaveWorkspace("C:\\w\\ws.zws"));
  const std::string a = sandbox().readFile("w/a/A.zbp"), b = sandbox().readFile("w/b/B.zbp");
  EXPECT_NE(b.find("SOURCECOUNT=2\r\n"), std::string::npos) << b;
  EXPECT_NE(b.find("1=..\\a\\main.c\r\n"), std::string::npos) << b;
  EXPECT_NE(a.find("SOURCECOUNT=1\r\nSOURCE0=main.c\r\n"), std::string::npos) << a;
}

// Pasted onto a file of another project: it joins that file's section, with
// one node by its name.
TEST_F(TreeDeskInHost, AFilePastedOntoAFileJoinsItsSectionOnce) {
  ASSERT_TRUE(started) << output;
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  SECTreeCtrl* tree = FindFileView(app->GetMainFrame()->GetSafeHwnd());
  ASSERT_NE(tree, nullptr);
  HTREEITEM main = FindRow(*tree, tree->GetRootItem(), "main.c");
  HTREEITEM b = FindRow(*tree, tree->GetRootItem(), "b.c");
  HTREEITEM projectB = FindRow(*tree, tree->GetRootItem(), "b.abs files");
  ASSERT_TRUE(main && b && projectB);
  const HWND frame = app->GetMainFrame()->GetSafeHwnd();
  ChooseRow(*tree, main);
  SendMessageA(frame, WM_COMMAND, 57634, 0);
  ChooseRow(*tree, b);
  SendMessageA(frame, WM_COMMAND, 57637, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(Rows(*tree, projectB), (std::vector<std::string>{"main.c", "b.c"}));
  IDispatch* service = Object("ProjHub.Service");
  ASSERT_NE(service, nullptr);
  HTREEITEM pasted = FindRow(*tree, tree->GetChildItem(projectB), "main.c");
  ASSERT_TRUE(pasted);
  EXPECT_EQ(ItemPath(service, pasted), "C:\\w\\a\\main.c");
  const std::vector<std::string> files = ProjectFiles(service, "b.abs");
  EXPECT_EQ(std::count(files.begin(), files.end(), "main.c"), 1) << ::testing::PrintToString(files);
  EXPECT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
  service->Release();
  ASSERT_TRUE(mgr->SaveWorkspace("C:\\w\\ws.zws"));
  const std::string saved = sandbox().readFile("w/b/B.zbp");
  EXPECT_NE(saved.find("SOURCECOUNT=2\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("0=..\\a\\main.c\r\n"), std::string::npos) << "before the target file: " << saved;
}

// A file added through the file-view service, as a file wizard does: one
// node under the project, labelled with the file's name and bound to it.
TEST_F(TreeDeskInHost, AFileAddedThroughTheServiceShowsOnceByItsName) {
  ASSERT_TRUE(started) << output;
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  SECTreeCtrl* tree = FindFileView(app->GetMainFrame()->GetSafeHwnd());
  ASSERT_NE(tree, nullptr);
  HTREEITEM projectA = FindRow(*tree, tree->GetRootItem(), "a.abs files");
  ASSERT_TRUE(projectA);
  sandbox().writeFile("w/a/extra.c", "int extra;\n");
  IDispatch* files = Object("TreeDesk.Service");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(zo::Invoke(files, "AddFile", DISPATCH_METHOD,
                       {CComVariant("a.abs"), CComVariant(""), CComVariant("C:\\w\\a\\extra.c")}),
            S_OK);
  files->Release();
  EXPECT_EQ(Rows(*tree, projectA), (std::vector<std::string>{"main.c", "extra.c"}));
  HTREEITEM added = FindRow(*tree, tree->GetChildItem(projectA), "extra.c");
  ASSERT_TRUE(added);
  EXPECT_EQ(tree->GetSelectedItem(), added);
  // Drawn as the service draws its other C source.
  int image = -1, selected = -1, mainImage = -2, mainSelected = -2;
  tree->GetItemImage(added, image, selected);
  tree->GetItemImage(FindRow(*tree, tree->GetChildItem(projectA), "main.c"), mainImage, mainSelected);
  EXPECT_EQ(image, mainImage);
  IDispatch* service = Object("ProjHub.Service");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(ItemPath(service, added), "C:\\w\\a\\extra.c");
  EXPECT_EQ(ProjectFiles(service, "a.abs"), (std::vector<std::string>{"main.c", "extra.c"}));
  service->Release();
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

// Cut and paste through the host's commands: the file leaves its project.
TEST_F(TreeDeskInHost, AFileCutIntoAnotherProjectLeavesItsOwn) {
  ASSERT_TRUE(started) << output;
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  SECTreeCtrl* tree = FindFileView(app->GetMainFrame()->GetSafeHwnd());
  ASSERT_NE(tree, nullptr);
  HTREEITEM main = FindRow(*tree, tree->GetRootItem(), "main.c");
  ASSERT_TRUE(main);
  const HWND frame = app->GetMainFrame()->GetSafeHwnd();
  auto choose = [&](HTREEITEM item) { ChooseRow(*tree, item); };
  choose(main);
  zui::QueueMessageBoxAnswer(IDYES);  // "Cut the selected files from the project?"
  SendMessageA(frame, WM_COMMAND, 57635, 0);
  HTREEITEM projectB = FindRow(*tree, tree->GetRootItem(), "b.abs files");
  ASSERT_TRUE(projectB);
  choose(projectB);
  SendMessageA(frame, WM_COMMAND, 57637, 0);
  IDispatch* service = Object("ProjHub.Service");
  ASSERT_NE(service, nullptr);
  ExpectMainMovedToB(service, *mgr, sandbox());
  service->Release();
}

// A file dragged from one project onto another moves there.
TEST_F(TreeDeskInHost, AFileDraggedOntoAnotherProjectMovesThere) {
  ASSERT_TRUE(started) << output;
  zelt::CMySECWorkspaceMgrEx* mgr = app->GetMainFrame()->WorkspaceManager();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  SECTreeCtrl* tree = FindFileView(app->GetMainFrame()->GetSafeHwnd());
  ASSERT_NE(tree, nullptr);
  HTREEITEM main = FindRow(*tree, tree->GetRootItem(), "main.c");
  HTREEITEM projectB = FindRow(*tree, tree->GetRootItem(), "b.abs files");
  ASSERT_TRUE(main && projectB);
  ChooseRow(*tree, main);
  CRect row;
  ASSERT_TRUE(tree->GetItemRect(projectB, &row, TRUE));
  CPoint at(row.left + 2, row.top + row.Height() / 2);
  tree->ClientToScreen(&at);
  const HWND view = tree->GetSafeHwnd();
  zsh::SetDragDropHook([&](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps.push_back({view, POINT{at.x, at.y}});
    plan.steps.push_back({view, POINT{at.x + 1, at.y}});
    return plan;
  });
  CRect from;
  tree->GetItemRect(main, &from, TRUE);
  NMTREEVIEWA begin{};
  begin.hdr.hwndFrom = view;
  begin.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(view));
  begin.hdr.code = TVN_BEGINDRAGA;
  begin.itemNew.hItem = main;
  begin.ptDrag = POINT{from.left + 2, from.top + 2};
  ::SendMessageA(::GetParent(view), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
  zsh::SetDragDropHook(nullptr);
  IDispatch* service = Object("ProjHub.Service");
  ASSERT_NE(service, nullptr);
  ExpectMainMovedToB(service, *mgr, sandbox());
  service->Release();
}

}  // namespace
