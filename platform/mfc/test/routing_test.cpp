// Command routing through view, document, frames and application; update
// handlers; command ranges; accelerators; the message loop's idle calls.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "ui/zui.h"

namespace {

enum : UINT {
  ID_SHARED = 1001,
  ID_FRAME_ONLY = 1002,
  ID_APP_ONLY = 1003,
  ID_DOC_ONLY = 1004,
  ID_DISABLED = 1005,
  ID_NO_HANDLER = 1006,
  ID_EX_DECLINES = 1007,
  ID_RANGE_FIRST = 4000,
  ID_RANGE_LAST = 4009,
  ID_CHECKED = 1010,
  ID_CLOSES_ON_UPDATE = 1011,
  ID_CLOSES_AND_ROUTES_ON = 1012,
};

std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
  if (g_log) g_log->push_back(s);
}
int g_viewsDeleted = 0;
int g_childrenDeleted = 0;

class CRoutingApp : public CWinApp {
 public:
  CRoutingApp() : CWinApp("MfcRouting") {}
  std::vector<LONG> idleCounts;
  std::function<void(LONG)> onIdle;
  BOOL OnIdle(LONG lCount) override {
    idleCounts.push_back(lCount);
    if (onIdle) onIdle(lCount);
    return CWinApp::OnIdle(lCount);
  }
  afx_msg void OnShared() { Log("app:shared"); }
  afx_msg void OnAppOnly() { Log("app:only"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
ON_COMMAND(ID_SHARED, OnShared)
ON_COMMAND(ID_APP_ONLY, OnAppOnly)
END_MESSAGE_MAP()

class CRoutingDoc : public CDocument {
  DECLARE_DYNCREATE(CRoutingDoc)
 public:
  afx_msg void OnDocOnly() { Log("doc:only"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingDoc, CDocument)
BEGIN_MESSAGE_MAP(CRoutingDoc, CDocument)
ON_COMMAND(ID_DOC_ONLY, OnDocOnly)
END_MESSAGE_MAP()

class CRoutingView : public CView {
  DECLARE_DYNCREATE(CRoutingView)
 public:
  ~CRoutingView() override { ++g_viewsDeleted; }
  // What a message handled while an update handler waits may do: close
  // the document, and with it this view and its frame.
  afx_msg void OnUpdateCloses(CCmdUI* pCmdUI) {
    GetDocument()->OnCloseDocument();
    Log(g_viewsDeleted ? "view:update on a deleted view" : "view:update goes on");
    pCmdUI->Enable(GetDocument() == nullptr);
    if (pCmdUI->m_nID == ID_CLOSES_AND_ROUTES_ON) pCmdUI->ContinueRouting();
  }
  afx_msg void OnShared() { Log("view:shared"); }
  afx_msg void OnDisabled() { Log("view:disabled-ran"); }
  afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(1);
    pCmdUI->SetText("Checked &Item");
  }
  afx_msg void OnChecked() {}
  afx_msg void OnRange(UINT nID) { Log("view:range " + std::to_string(nID)); }
  afx_msg BOOL OnDeclines(UINT nID) {
    Log("view:declines " + std::to_string(nID));
    return FALSE;  // the frame may have it
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingView, CView)
BEGIN_MESSAGE_MAP(CRoutingView, CView)
ON_COMMAND(ID_SHARED, OnShared)
ON_COMMAND(ID_DISABLED, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
ON_COMMAND(ID_CHECKED, OnChecked)
ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
ON_COMMAND_EX(ID_EX_DECLINES, OnDeclines)
ON_UPDATE_COMMAND_UI(ID_CLOSES_ON_UPDATE, OnUpdateCloses)
ON_UPDATE_COMMAND_UI(ID_CLOSES_AND_ROUTES_ON, OnUpdateCloses)
END_MESSAGE_MAP()

class CRoutingChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CRoutingChild)
 public:
  ~CRoutingChild() override { ++g_childrenDeleted; }
  afx_msg void OnUpdateRoutedOn(CCmdUI*) {
    Log(g_childrenDeleted ? "child:update on a deleted frame" : "child:update goes on");
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CRoutingChild, CMDIChildWnd)
ON_UPDATE_COMMAND_UI(ID_CLOSES_AND_ROUTES_ON, OnUpdateRoutedOn)
END_MESSAGE_MAP()

class CRoutingMain : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CRoutingMain)
 public:
  afx_msg void OnShared() { Log("frame:shared"); }
  afx_msg void OnFrameOnly() { Log("frame:only"); }
  afx_msg void OnDeclined() { Log("frame:declined"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRoutingMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CRoutingMain, CMDIFrameWnd)
ON_COMMAND(ID_SHARED, OnShared)
ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
ON_COMMAND(ID_EX_DECLINES, OnDeclined)
END_MESSAGE_MAP()

// A probe like the one the host uses: records Enable calls.
class CProbeCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override {
    enabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int n = 1) override { check = n; }
  void SetRadio(BOOL) override {}
  void SetText(LPCSTR) override {}
  BOOL enabled = TRUE;
  int check = -1;
};

class MfcRouting : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    g_log = &log;
    app = std::make_unique<CRoutingApp>();
    main = new CRoutingMain;
    ASSERT_TRUE(main->LoadFrame(100));
    main->ShowWindow(SW_SHOW);
    mainHwnd = main->m_hWnd;
    app->m_pMainWnd = main;
    tmpl = new CMultiDocTemplate(101, RUNTIME_CLASS(CRoutingDoc), RUNTIME_CLASS(CRoutingChild),
                                 RUNTIME_CLASS(CRoutingView));
    tmpl->SetDocStrings("\nRouting\nRouting\n\n.rtd\nRouting.Document\nRouting Document");
    app->AddDocTemplate(tmpl);
    doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    view = static_cast<CRoutingView*>(doc->GetNextView(pos));
  }
  void TearDown() override {
    if (::IsWindow(mainHwnd)) CWnd::FromHandlePermanent(mainHwnd)->DestroyWindow();
    app.reset();
    MSG m;  // the WM_QUIT that destroying the main window posts
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    }
    g_log = nullptr;
    zui::ResetKeyState();
    zt::SandboxTest::TearDown();
  }
  void Command(UINT id) { main->SendMessage(WM_COMMAND, id, 0); }

  std::vector<std::string> log;
  std::unique_ptr<CRoutingApp> app;
  CRoutingMain* main = nullptr;
  HWND mainHwnd;
  CMultiDocTemplate* tmpl = nullptr;
  CDocument* doc = nullptr;
  CRoutingView* view = nullptr;
};

TEST_F(MfcRouting, CommandsReachTheFirstTargetThatHandlesThem) {
  ASSERT_NE(view, nullptr);
  CMDIChildWnd* child = main->MDIGetActive();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetActiveView(), view);
  EXPECT_EQ(child->GetActiveDocument(), doc);

  Command(ID_SHARED);      // the active view has it: the frame and app never see it
  Command(ID_DOC_ONLY);    // view -> document
  Command(ID_FRAME_ONLY);  // view, document, child frame, MDI frame
  Command(ID_APP_ONLY);    // ... then the application
  // The view's handler declines and routing goes on.  The active child
  // sees the command twice: through its own window first, then through
  // the MDI frame's routing.
  Command(ID_EX_DECLINES);
  EXPECT_EQ(log, (std::vector<std::string>{"view:shared", "doc:only", "frame:only", "app:only", "view:declines 1007",
                                           "view:declines 1007", "frame:declined"}));

  // Without an active child the frame comes first, then the application.
  log.clear();
  child->MDIDestroy();
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  Command(ID_SHARED);
  Command(ID_DOC_ONLY);  // nobody: no crash, nothing logged
  EXPECT_EQ(log, (std::vector<std::string>{"frame:shared"}));
}

TEST_F(MfcRouting, UpdateHandlersAndDisabledCommands) {
  CProbeCmdUI probe;
  probe.m_nID = ID_DISABLED;
  probe.DoUpdate(main, TRUE);
  EXPECT_FALSE(probe.enabled);
  // A disabled command is not carried out when it arrives.
  Command(ID_DISABLED);
  EXPECT_TRUE(log.empty());

  CProbeCmdUI shared;
  shared.m_nID = ID_SHARED;
  shared.DoUpdate(main, TRUE);  // no update handler, but a command handler
  EXPECT_TRUE(shared.enabled);
  CProbeCmdUI none;
  none.m_nID = ID_NO_HANDLER;
  none.DoUpdate(main, TRUE);  // nobody handles it: disabled
  EXPECT_FALSE(none.enabled);
  CProbeCmdUI kept;
  kept.m_nID = ID_NO_HANDLER;
  kept.DoUpdate(main, FALSE);
  EXPECT_TRUE(kept.enabled);
  CProbeCmdUI checked;
  checked.m_nID = ID_CHECKED;
  checked.DoUpdate(main, TRUE);
  EXPECT_EQ(checked.check, 1);
}

// An update whose handler lets a message close the document goes on with
// the view and frame it started on; both are deleted once it returns.
TEST_F(MfcRouting, AnUpdateGoesOnWithTheViewItsHandlerClosed) {
  struct Case {
    UINT id;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {ID_CLOSES_ON_UPDATE, {"view:update goes on"}},
      {ID_CLOSES_AND_ROUTES_ON, {"view:update goes on", "child:update goes on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (!main->MDIGetActive()) {
      doc = tmpl->OpenDocumentFile(nullptr);
      ASSERT_NE(doc, nullptr);
    }
    log.clear();
    g_viewsDeleted = g_childrenDeleted = 0;
    CProbeCmdUI probe;
    probe.m_nID = c.id;
    probe.DoUpdate(main, TRUE);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(probe.enabled);
    EXPECT_EQ(g_viewsDeleted, 1);
    EXPECT_EQ(g_childrenDeleted, 1);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
  }
}

TEST_F(MfcRouting, CommandRangeCoversEveryId) {
  for (UINT id = ID_RANGE_FIRST - 1; id <= ID_RANGE_LAST + 1; ++id) Command(id);
  std::vector<std::string> expected;
  for (UINT id = ID_RANGE_FIRST; id <= ID_RANGE_LAST; ++id) expected.push_back("view:range " + std::to_string(id));
  EXPECT_EQ(log, expected);
}

TEST_F(MfcRouting, MenuPopupUpdatesThroughRouting) {
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, ID_SHARED, "&Shared");
  popup.AppendMenu(MF_STRING, ID_DISABLED, "&Disabled");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, ID_NO_HANDLER, "&Nobody");
  popup.AppendMenu(MF_STRING, ID_CHECKED, "Check");
  main->SendMessage(WM_INITMENUPOPUP, popup.m_hMenu.v, MAKELPARAM(0, FALSE));
  EXPECT_EQ(zui::DumpMenu(popup.m_hMenu),
            "&Shared [1001]\n&Disabled [1005] grayed\n----\n&Nobody [1006] grayed\nChecked &Item [1010] checked\n");
}

TEST_F(MfcRouting, AcceleratorBecomesTheFramesCommand) {
  ACCEL accel[] = {{FVIRTKEY | FCONTROL, 'N', ID_FRAME_ONLY}, {FVIRTKEY, VK_F5, ID_SHARED}};
  main->m_hAccelTable = CreateAcceleratorTableA(accel, 2);
  ASSERT_TRUE(main->m_hAccelTable);
  view->SetFocus();
  zui::SetKeyState(VK_CONTROL, true);
  MSG msg{view->m_hWnd, WM_KEYDOWN, 'N', 0, 0, {0, 0}};
  EXPECT_TRUE(app->PreTranslateMessage(&msg));
  zui::SetKeyState(VK_CONTROL, false);
  msg.wParam = VK_F5;
  EXPECT_TRUE(app->PreTranslateMessage(&msg));
  msg.wParam = 'Q';
  EXPECT_FALSE(app->PreTranslateMessage(&msg));
  EXPECT_EQ(log, (std::vector<std::string>{"frame:only", "view:shared"}));
}

TEST_F(MfcRouting, RunIdlesThenPumpsUntilQuit) {
  ACCEL accel[] = {{FVIRTKEY, VK_F5, ID_SHARED}};
  main->m_hAccelTable = CreateAcceleratorTableA(accel, 1);
  zt::PumpUntilIdle();
  MSG pending;
  ASSERT_FALSE(PeekMessageA(&pending, HWND(), 0, 0, PM_NOREMOVE)) << pending.message;
  // The queue is empty: idle work runs (0, then 1, after which the
  // application has no more), then the messages posted meanwhile.
  int rounds = 0;
  app->onIdle = [&](LONG lCount) {
    if (lCount != 1) return;
    if (++rounds == 1) {
      view->PostMessage(WM_KEYDOWN, VK_F5, 0);
      main->PostMessage(WM_COMMAND, ID_APP_ONLY, 0);
    } else {
      PostQuitMessage(7);
    }
  };
  EXPECT_EQ(app->Run(), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"view:shared", "app:only"}));
  EXPECT_EQ(app->idleCounts, (std::vector<LONG>{0, 1, 0, 1}));
}

// The message loop's look at the queue, for the case below: the command
// taken makes the view need painting; the first look that shows that
// WM_PAINT lets another thread's call paint the view before the loop takes it.
struct PaintTakenMeanwhile {
  HWND view;
  bool commandTaken = false, paintSeen = false;
  std::thread painter;
};
PaintTakenMeanwhile* g_meanwhile = nullptr;

LRESULT CALLBACK LookAtTheQueue(int code, WPARAM removed, LPARAM lParam) {
  const MSG* m = reinterpret_cast<const MSG*>(lParam);
  PaintTakenMeanwhile& p = *g_meanwhile;
  if (code == HC_ACTION && removed == PM_REMOVE && m->message == WM_COMMAND && m->wParam == ID_APP_ONLY) {
    p.commandTaken = true;
    InvalidateRect(p.view, nullptr, TRUE);
  } else if (code == HC_ACTION && removed == PM_NOREMOVE && m->message == WM_PAINT && p.commandTaken && !p.paintSeen) {
    p.paintSeen = true;
    const DWORD ui = GetCurrentThreadId();
    const HWND view = p.view;
    p.painter = std::thread([ui, view] { zui::CallOnThread(ui, [view] { UpdateWindow(view); }); });
    // The call waits in the queue before the loop goes on.
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();
  }
  return CallNextHookEx(HHOOK(), code, removed, lParam);
}

TEST_F(MfcRouting, RunIdlesWhenASentCallTookThePaintItSaw) {
  zt::PumpUntilIdle();
  PaintTakenMeanwhile meanwhile;
  meanwhile.view = view->m_hWnd;
  g_meanwhile = &meanwhile;
  const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &LookAtTheQueue, HINSTANCE(), GetCurrentThreadId());
  ASSERT_TRUE(hook);
  // A loop that waited for input now would never idle again: a watcher
  // ends it when the idle work has not come (a bound for a broken loop).
  std::mutex mutex;
  std::condition_variable idled;
  bool idleAfterCommand = false, rescued = false;
  const DWORD ui = GetCurrentThreadId();
  std::thread watcher;
  int rounds = 0;
  app->onIdle = [&](LONG lCount) {
    if (lCount != 1) return;
    if (++rounds == 1) {
      main->PostMessage(WM_COMMAND, ID_APP_ONLY, 0);
      watcher = std::thread([&] {
        std::unique_lock<std::mutex> lk(mutex);
        if (idled.wait_for(lk, std::chrono::seconds(60), [&] { return idleAfterCommand; })) return;
        rescued = true;
        PostThreadMessageA(ui, WM_QUIT, 0, 0);
      });
    } else {
      {
        std::lock_guard<std::mutex> lk(mutex);
        idleAfterCommand = true;
      }
      idled.notify_all();
      PostQuitMessage(7);
    }
  };
  const int code = app->Run();
  watcher.join();
  if (meanwhile.painter.joinable()) meanwhile.painter.join();
  UnhookWindowsHookEx(hook);
  g_meanwhile = nullptr;
  EXPECT_TRUE(meanwhile.paintSeen);
  EXPECT_FALSE(rescued);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"app:only"}));
}

TEST_F(MfcRouting, FrameTitlesFollowTheDocument) {
  CMDIChildWnd* child = main->MDIGetActive();
  CString text;
  child->GetWindowText(text);
  EXPECT_EQ(text, CString("Routing1"));
  doc->SetTitle("Renamed");
  child->GetWindowText(text);
  EXPECT_EQ(text, CString("Renamed"));
  CDocument* second = tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetTitle(), CString("Routing2"));
  EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), second);
  main->MDINext();
  EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), doc);
  main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
  EXPECT_EQ(main->m_nLastArrange, static_cast<UINT>(ID_WINDOW_CASCADE));
  main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
  EXPECT_EQ(main->m_nLastArrange, static_cast<UINT>(ID_WINDOW_TILE_VERT));
  // A new window on the active document numbers the frames.
  main->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
  main->MDIGetActive()->GetWindowText(text);
  EXPECT_EQ(text, CString("Renamed:2"));
  EXPECT_EQ(app->GetOpenDocumentCount(), 2);
}

}  // namespace
