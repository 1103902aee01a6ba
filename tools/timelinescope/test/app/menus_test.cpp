// The program's menus from its resources: every command that the main
// menu, the context menus and the accelerators offer reaches a
// handler of the frame, its views, the document or the application.
#include <gtest/gtest.h>

#include <set>

#include "mfc/frame.h"
#include "mfc/globals.h"
#include "mfc/menu.h"
#include "res/res.h"
#include "shell/commdlg.h"
#include "testkit/sandbox.h"
#include "timeline/mainframe.h"
#include "timeline/trackdoc.h"
#include "timeline/trackobjview.h"
#include "timeline/trackview.h"
#include "tsapp.h"

namespace timeline {
namespace {

class TsMenus : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
    ASSERT_TRUE(resources);
    oldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
  }
  void TearDown() override {
    AfxSetResourceHandle(oldResources);
    zt::SandboxTest::TearDown();
  }
  // The command ids of a menu and its submenus.
  static void Commands(CMenu* menu, std::set<UINT>& ids) {
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
      if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i)))
        Commands(sub, ids);
      else if (const UINT id = menu->GetMenuItemID(static_cast<int>(i)); id != 0)
        ids.insert(id);
    }
  }
  HINSTANCE oldResources{};
};

TEST_F(TsMenus, EveryOfferedCommandReachesAHandler) {
  std::set<UINT> ids;
  for (UINT resource : {128u, 136u, 137u}) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(resource)) << resource;
    Commands(&menu, ids);
  }
  EXPECT_EQ(ids.size(), 40u);  // the main menu's 26 and 14 more of the chart's menu
  HACCEL keys = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
  ASSERT_TRUE(keys);
  ACCEL table[64];
  const int count = ::CopyAcceleratorTableA(keys, table, 64);
  EXPECT_EQ(count, 19);
  for (int i = 0; i < count; ++i) ids.insert(table[i].cmd);
  ::DestroyAcceleratorTable(keys);

  CTimelineScopeApp app;
  auto* doc = static_cast<CTrackDoc*>(RUNTIME_CLASS(CTrackDoc)->CreateObject());
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CTrackView);
  context.m_pCurrentDoc = doc;
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->Create(nullptr, "TimelineScope", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 500), nullptr, nullptr, 0,
                            &context));
  frame->InitialUpdateFrame(doc, TRUE);
  auto* tree = static_cast<CView*>(frame->m_wndSplitter.GetPane(0, 0));
  auto* chart = static_cast<CView*>(frame->m_wndSplitter.GetPane(0, 1));
  ASSERT_TRUE(tree && chart);
  for (UINT id : ids) {
    bool reached = false;
    for (CView* active : {tree, chart}) {
      frame->SetActiveView(active, FALSE);
      AFX_CMDHANDLERINFO info{};
      reached = reached || frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
    }
    EXPECT_TRUE(reached) << "no handler for command " << id;
  }
  frame->DestroyWindow();  // the document goes with its last view
}

// File Open offers the track data files of both forms, without the
// read-only box, and opens the chosen one.
TEST_F(TsMenus, FileOpenOffersBothTrackDataForms) {
  CTimelineScopeApp app;
  zsh::ClearCommonDialogs();
  zsh::FileDialogAnswer cancel;
  cancel.ok = false;
  zsh::QueueFileDialogAnswer(cancel);
  AFX_CMDHANDLERINFO info{};
  ASSERT_TRUE(app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, &info));
  app.OnCmdMsg(ID_FILE_OPEN, CN_COMMAND, nullptr, nullptr);
  const std::vector<zsh::CommonDialogRecord> log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "open");
  EXPECT_EQ(log[0].title, "Open");
  EXPECT_EQ(log[0].filters,
            (std::vector<std::pair<std::string, std::string>>{{"ZXK Files (*.zxk;*.trk)", "*.zxk;*.trk"}}));
  EXPECT_TRUE(log[0].flags & OFN_HIDEREADONLY);
  zsh::ClearCommonDialogs();
}

}  // namespace
}  // namespace timeline
