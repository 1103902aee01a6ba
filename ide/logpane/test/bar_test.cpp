// The output bar on a docking frame: its place and tab window, the tab
// fonts, command routing to the focused pane, and the window-control
// object (saving tabs and reporting its errors).
#include "bar.h"
#include "cuehost/service.h"
#include "logpane_fixture.h"
#include "res/res.h"
#include "ui/menu.h"
#include "ui/zui.h"
#include "win/module.h"

namespace logpanetest {
namespace {

// The script host: records AddMessage.
class ScriptHost : public cuehost::IService {
 public:
  std::vector<std::string> messages;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = riid == cuehost::IID_IService || riid == IID_IUnknown ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT AddMessage(const GUID* source, BSTR module, BSTR text, BSTR, LONG, LONG code, VARIANT_BOOL) override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    messages.push_back(std::string(source && *source == logpane::IID_IOutput ? "IOutput" : "?") + "|" +
                       zo::AnsiFromBstr(module) + "|" + zo::AnsiFromBstr(text) + "|" + hex);
    return S_OK;
  }
  HRESULT AddLogString(BSTR) override { return E_NOTIMPL; }
  HRESULT get_ScriptState(SHORT*) override { return E_NOTIMPL; }
  HRESULT GetLongValue(VARIANT, LONG*) override { return E_NOTIMPL; }
  HRESULT ClearOutput() override { return E_NOTIMPL; }
  HRESULT SaveOutput(BSTR) override { return E_NOTIMPL; }
  HRESULT StopScript(LONG) override { return E_NOTIMPL; }
  HRESULT Wait(ULONG) override { return E_NOTIMPL; }
  HRESULT get_BeepOnEnd(SHORT*) override { return E_NOTIMPL; }
  HRESULT put_BeepOnEnd(SHORT) override { return E_NOTIMPL; }
  HRESULT RunScriptFile(BSTR) override { return E_NOTIMPL; }
  HRESULT GetLogFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCueFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFullPathName(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetErrorText(LONG, BSTR*) override { return E_NOTIMPL; }
};

class BarTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static HINSTANCE texts = LoadLibraryA(LOGPANE_RES_MODULE);
    logpane::SetResourceModule(texts);
    logpane::OutputWindow::Get().settings.tabFont = logpane::LogPaneText(4112);
    app_ = std::make_unique<CWinApp>("bar_test");
    frame_ = new SECMDIFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
    app_->m_pMainWnd = frame_;
    bar_ = new logpane::COutputDocking;
    ASSERT_TRUE(bar_->CreateBar(frame_, logpane::LogPaneText(4111).c_str(), 0xE830));
    host_ = zc::MakeObject<RecordingHost>();
    host_->SetWorkfolderPath("C:\\work");
    zaddin::State().app = host_.Get();
    logpane::OutputWindow::Get().Attach(bar_->TabWindow(), bar_);
    logpane::OutputWindow::Get().SetScriptHost(&script_);
    service_ = zc::MakeObject<logpane::CService>();
    output_ = zc::MakeObject<logpane::COutput>();
    sandbox().writeFile("work/.keep", "");
  }
  void TearDown() override {
    logpane::OutputWindow::Get().Detach();
    logpane::OutputWindow::Get().SetScriptHost(nullptr);
    zaddin::State().app = nullptr;
    if (frame_->GetSafeHwnd()) frame_->DestroyWindow();
    delete bar_;
    app_->m_pMainWnd = nullptr;
    service_ = nullptr;
    output_ = nullptr;
    host_ = nullptr;
    app_.reset();
    logpane::SetResourceModule(HINSTANCE());
    zt::SandboxTest::TearDown();
  }
  void AddTab(const std::string& name) {
    BSTR n = zo::BstrFromAnsi(name);
    service_->AddTab(99, n, 1);
    SysFreeString(n);
  }
  HRESULT Save(const std::string& tab, const std::string& file) {
    BSTR t = zo::BstrFromAnsi(tab), f = zo::BstrFromAnsi(file);
    HRESULT hr = output_->SaveOutput(t, f);
    SysFreeString(t);
    SysFreeString(f);
    return hr;
  }
  std::string LastLine(const std::string& tab) {
    BSTR t = zo::BstrFromAnsi(tab);
    LONG count = 0;
    service_->GetLineCount(t, &count);
    BSTR text = nullptr;
    service_->GetLineText(t, count - 1, &text);
    std::string out = zo::AnsiFromBstr(text);
    SysFreeString(text);
    SysFreeString(t);
    return out;
  }

  std::unique_ptr<CWinApp> app_;
  SECMDIFrameWnd* frame_ = nullptr;
  logpane::COutputDocking* bar_ = nullptr;
  ScriptHost script_;
  zc::ComPtr<zc::ComObject<RecordingHost>> host_;
  zc::ComPtr<zc::ComObject<logpane::CService>> service_;
  zc::ComPtr<zc::ComObject<logpane::COutput>> output_;
};

TEST_F(BarTest, TheBarDocksAtTheBottomWithItsTabWindow) {
  EXPECT_EQ(bar_->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
  EXPECT_EQ(bar_->GetExBarStyle(), logpane::kBarExStyle);
  EXPECT_FLOAT_EQ(bar_->m_fPctWidth, 0.75f);
  // Across the frame and twelve lines of the panes' font high, whatever
  // share of a row its docking asked for.
  CRect client, frameClient;
  bar_->GetClientRect(&client);
  frame_->GetClientRect(&frameClient);
  EXPECT_EQ(client.Width(), frameClient.Width());
  EXPECT_EQ(client.Height(), bar_->DefaultHeight());
  EXPECT_GT(bar_->DefaultHeight(), logpane::COutputDocking::kShownLines * 12);
  logpane::SEC2DTabWndXXX* tabs = bar_->TabWindow();
  EXPECT_EQ(tabs->GetDlgCtrlID(), static_cast<int>(logpane::kTabWindowId));
  EXPECT_EQ(tabs->GetParent(), bar_);
  LOGFONTA normal{}, bold{};
  ASSERT_TRUE(tabs->GetTabFont(0, normal));
  ASSERT_TRUE(tabs->GetTabFont(2, bold));
  EXPECT_EQ(normal.lfWeight, FW_NORMAL);
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(normal.lfHeight, ::GetSystemMetrics(SM_CYHSCROLL) - 1);
  EXPECT_STREQ(normal.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(normal.lfCharSet, ANSI_CHARSET);
  VARIANT_BOOL docked = VARIANT_FALSE;
  EXPECT_EQ(output_->get_Docking(&docked), S_OK);
  EXPECT_EQ(docked, VARIANT_TRUE);
  ASSERT_EQ(output_->CloseWindow(), S_OK);
  frame_->RecalcLayout();
  EXPECT_FALSE(bar_->IsWindowVisible());
  ASSERT_EQ(output_->OpenWindow(), S_OK);
  frame_->RecalcLayout();
  EXPECT_TRUE(bar_->IsWindowVisible());
}

TEST_F(BarTest, JapaneseTabFontsAreSmallerAndKeepTheDefaultCharacterSet) {
  bar_->SetTabFonts("Gothic", true);
  LOGFONTA normal{};
  ASSERT_TRUE(bar_->TabWindow()->GetTabFont(1, normal));
  EXPECT_EQ(normal.lfHeight, ::GetSystemMetrics(SM_CYHSCROLL) - 3);
  EXPECT_EQ(normal.lfCharSet, DEFAULT_CHARSET);
  EXPECT_STREQ(normal.lfFaceName, "Gothic");
}

TEST_F(BarTest, TheLabelAreaGrowsWithTheWindowUpTo512Pixels) {
  logpane::SEC2DTabWndXXX* tabs = bar_->TabWindow();
  auto clientWidth = [&] {
    CRect rc;
    tabs->GetClientRect(&rc);
    return rc.Width();
  };
  tabs->MoveWindow(0, 0, 300, 100);
  tabs->SetTabAreaWidth(100);
  const int before = clientWidth();
  tabs->MoveWindow(0, 0, 450, 100);
  EXPECT_EQ(tabs->GetTabAreaWidth(), 100 + clientWidth() - before);
  const int grown = tabs->GetTabAreaWidth();
  tabs->MoveWindow(0, 0, 400, 100);  // narrower: no change
  EXPECT_EQ(tabs->GetTabAreaWidth(), grown);
  tabs->MoveWindow(0, 0, 1200, 100);
  EXPECT_EQ(tabs->GetTabAreaWidth(), 512);
}

TEST_F(BarTest, MoveWindowPlacesTheFloatingFrame) {
  frame_->FloatControlBar(bar_, CPoint(50, 50));
  ASSERT_TRUE(bar_->IsFloating());
  VARIANT_BOOL docked = VARIANT_TRUE;
  output_->get_Docking(&docked);
  EXPECT_EQ(docked, VARIANT_FALSE);
  ASSERT_EQ(output_->MoveWindow(10, 20, 300, 200), S_OK);
  CWnd* floating = bar_->GetParent()->GetParent();
  CRect rect;
  floating->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(10, 20, 310, 220));
  ASSERT_EQ(output_->put_Docking(VARIANT_TRUE), S_OK);
  EXPECT_FALSE(bar_->IsFloating());
  // The pane's docking command toggles the same way.
  AddTab("Build");
  logpane::OutputWindow::Get().SelectedPane()->SendMessage(WM_COMMAND, logpane::ID_OUTPUT_DOCK, 0);
  EXPECT_TRUE(bar_->IsFloating());
}

TEST_F(BarTest, CommandsGoToTheFocusedPaneAlone) {
  AddTab("Build");
  logpane::SECEditCtrlCustom* pane = logpane::OutputWindow::Get().SelectedPane();
  ASSERT_NE(pane, nullptr);
  BSTR t = zo::BstrFromAnsi("Build"), e = zo::BstrFromAnsi(""), x = zo::BstrFromAnsi("text");
  service_->OutputLine(t, e, 0, 0, x, 1);
  SysFreeString(t);
  SysFreeString(e);
  SysFreeString(x);
  pane->SetFocus();
  host_->sent.clear();
  EXPECT_TRUE(bar_->OnCmdMsg(logpane::ID_OUTPUT_CLEAR, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(host_->Ids(), std::vector<LONG>{logpane::NOTIFY_OUTPUT_CHANGED});
  EXPECT_EQ(pane->m_textCounter, 0u);
  frame_->SetFocus();
  EXPECT_FALSE(bar_->OnCmdMsg(logpane::ID_OUTPUT_CLEAR, CN_COMMAND, nullptr, nullptr));
}

TEST_F(BarTest, SaveOutputTakesTextFilesRelativeToTheWorkFolder) {
  AddTab("Build");
  AddTab("Script");
  EXPECT_EQ(Save("Build", "out.TXT"), S_OK);
  EXPECT_TRUE(sandbox().exists("work/out.TXT"));
  EXPECT_EQ(Save("Build", "C:\\work\\plain"), S_OK);
  EXPECT_TRUE(sandbox().exists("work/plain"));
  EXPECT_EQ(Save("Build", "out.log"), E_FAIL);
  EXPECT_FALSE(sandbox().exists("work/out.log"));
  EXPECT_EQ(LastLine("Script"), "E-000-111E:Only text files (.txt) can be saved.");
  EXPECT_EQ(Save("", "x.txt"), E_FAIL);
  EXPECT_EQ(Save("Missing", "x.txt"), E_FAIL);
  EXPECT_EQ(LastLine("Script"), "E-000-111F:The output could not be saved.");
  ASSERT_EQ(script_.messages.size(), 3u);
  EXPECT_EQ(script_.messages[0], "IOutput|LogPane|Only text files (.txt) can be saved.|4000111E");
}

TEST_F(BarTest, FloatingOnlyMembersDoNothingWhileDocked) {
  VARIANT_BOOL value = VARIANT_TRUE;
  EXPECT_EQ(output_->put_Zoomed(VARIANT_TRUE), S_OK);
  EXPECT_EQ(output_->get_Zoomed(&value), S_OK);
  EXPECT_EQ(value, VARIANT_FALSE);
  EXPECT_EQ(output_->put_Iconic(VARIANT_TRUE), S_OK);
  EXPECT_EQ(output_->get_Iconic(&value), S_OK);
  EXPECT_EQ(value, VARIANT_FALSE);
  EXPECT_EQ(output_->MoveWindow(0, 0, 0, 10), S_OK);
}

TEST_F(BarTest, TheContextMenuShowsTheHostsShortcutsAndTheDockingCheck) {
  AddTab("Build");
  logpane::SECEditCtrlCustom* pane = logpane::OutputWindow::Get().SelectedPane();
  host_->keys = {{57634, "Ctrl+Ins"}, {43042, "Alt+D"}, {35842, "F4"}};
  std::map<UINT, std::string> texts;
  UINT dockState = 0;
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char buffer[128] = {};
      ::GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
      texts[::GetMenuItemID(menu, i)] = buffer;
    }
    dockState = ::GetMenuState(menu, logpane::ID_OUTPUT_DOCK, MF_BYCOMMAND);
    return 0;
  });
  pane->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
  zui::SetTrackPopupMenuHook(nullptr);
  EXPECT_EQ(texts[57634], "&Copy\tCtrl+Ins");
  EXPECT_EQ(texts[logpane::ID_OUTPUT_DOCK], "&Docking View\tAlt+D");  // asked as 43042
  EXPECT_EQ(texts[logpane::ID_OUTPUT_JUMP], "&Go to Line\tF4");
  EXPECT_EQ(texts[logpane::ID_OUTPUT_CLEAR], "C&lear\t");
  EXPECT_TRUE(dockState & MF_CHECKED);  // docked
  EXPECT_EQ(host_->activeDock, static_cast<LONG>(static_cast<DWORD>(pane->GetSafeHwnd().v)));
}

}  // namespace
}  // namespace logpanetest
