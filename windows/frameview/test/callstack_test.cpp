// The call-stack window over the debugger-server double: rows, overlay,
// notifications, events, saved state, texts and the CallStack object.
#include <gtest/gtest.h>

#include <memory>

#include "../src/addin.h"
#include "../src/frameview.h"
#include "addin/addin.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "win/module.h"
#include "win/textfile.h"
#include "../src/properties.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace fvtest {
namespace {

class CallStackTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(FRAMEVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    ASSERT_TRUE(mdi_.Create("FrameViewTest"));
    frameview::Addin() = frameview::AddinState();
    target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.EventCommand", static_cast<pilothub::IEventCommand*>(target_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    target_->frames = {{"", 12, 0x1200, "C:\\work\\src\\g.c"},
                       {"f(1)", 30, 0x1100, "C:\\work\\src\\f.c"},
                       {"main()", 0, 0x1000, ""}};
    connect_ = zc::MakeObject<frameview::CConnect>();
    command_ = zc::MakeObject<frameview::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
  }
  void TearDown() override {
    connect_->OnDisconnection();
    connect_ = nullptr;
    mdi_.Destroy();
    frameview::Addin() = frameview::AddinState();
    zt::SandboxTest::TearDown();
  }
  CFrameView* Open() {
    frameview::Addin().service->OpenWindow();
    return frameview::View();
  }
  frameview::ICallStack* Script() { return static_cast<frameview::ICallStack*>(frameview::Addin().callStackAuto); }
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT I4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<frameview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<frameview::CCommand>> command_;
};

TEST_F(CallStackTest, RowsShowUnknownTextsAndTheCurrentFramesOverlay) {
  target_->framesAsUI4 = true;  // the execution module's own array type
  target_->currentFrame = 1;
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  ASSERT_EQ(3, view->GetItemCount());
  EXPECT_EQ((std::vector<std::string>{"<Unknown>", "12", "00001200", "g.c"}), view->RowTexts(0));
  EXPECT_EQ((std::vector<std::string>{"f(1)", "30", "00001100", "f.c"}), view->RowTexts(1));
  EXPECT_EQ((std::vector<std::string>{"main()", "", "00001000", "<Unknown>"}), view->RowTexts(2));
  EXPECT_EQ(0, view->RowOverlay(0));
  EXPECT_EQ(1, view->RowOverlay(1));
  EXPECT_EQ(3, target_->Count("GetCallStackInfoText 1 3"));  // argument option and value form, each frame
}

TEST_F(CallStackTest, NotificationsEmptyRebuildAndMoveTheOverlay) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  Notify(0x2010);
  EXPECT_EQ(0, view->GetItemCount());
  Notify(0x2011);
  EXPECT_EQ(3, view->GetItemCount());
  target_->currentFrame = 2;
  target_->ClearCalls();
  Notify(0x2012);
  EXPECT_EQ(0, target_->Count("GetCallStackInfoArray"));
  EXPECT_EQ(1, view->RowOverlay(2));
  EXPECT_EQ(0, view->RowOverlay(0));
  Notify(0x2012, VARIANT{}, I4(1));
  EXPECT_EQ(1, target_->Count("GetCallStackInfoArray"));
}

TEST_F(CallStackTest, FrameEventsDecideTheBreakpointCommands) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRow(0);
  EXPECT_FALSE(view->Enabled(39516));  // running to the innermost frame
  EXPECT_TRUE(view->Enabled(38926));
  EXPECT_FALSE(view->Enabled(38927));
  target_->events = {{7, 0x1204, 12, "c:\\WORK\\src\\G.C", 0}};
  EXPECT_TRUE(view->Enabled(38927));
  EXPECT_FALSE(view->Enabled(38926));
  EXPECT_TRUE(view->Enabled(38928));
  // An event point in a sequence is no event of the frame.
  target_->events = {{8, 0x1200, 12, "C:\\work\\src\\g.c", 3, true, true}};
  EXPECT_FALSE(view->Enabled(38927));
  target_->events[0].inSequence = false;
  EXPECT_TRUE(view->Enabled(38927));
  view->Action(38927);
  EXPECT_EQ(1, target_->Count("RemoveEventItems 8"));
  view->SelectRow(1);
  EXPECT_TRUE(view->Enabled(39516));
  view->Action(39516);
  EXPECT_EQ(1, target_->Count("GoToAddress 0x1100"));
}

TEST_F(CallStackTest, SavedWidthsAndTextOutputs) {
  target_->profileStrings["DebuggerFrames/CallStackColumnWidth"] = "function:250,line:40,pc:90,file:300";
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(250, view->GetColumnWidth(0));
  EXPECT_EQ(40, view->GetColumnWidth(1));
  EXPECT_EQ(90, view->GetColumnWidth(2));
  EXPECT_EQ(300, view->GetColumnWidth(3));
  int widths[4] = {1, 2, 3, 4};
  CFrameView::ParseWidths(" function:7, line:8", widths);
  EXPECT_EQ((std::vector<int>{7, 8, 3, 4}), std::vector<int>(widths, widths + 4));
  const std::string list = sandbox().tempDir() + "/stack.lst";
  EXPECT_EQ(E_INVALIDARG, view->SaveText(list));
  EXPECT_FALSE(::GetFileAttributesA(list.c_str()) != INVALID_FILE_ATTRIBUTES);
  const std::string path = sandbox().tempDir() + "/stack.txt";
  ASSERT_EQ(S_OK, view->SaveText(path));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(path, text));
  EXPECT_EQ(std::string("<Unknown>") + std::string(31, ' ') + "12        00001200      g.c\n", text.substr(0, text.find('\n') + 1));
  view->LogToScript();
  ASSERT_EQ(4u, cue_->logLines.size());
  EXPECT_EQ(0u, cue_->logLines[0].find("Function"));
}

TEST_F(CallStackTest, ScriptFramesMoveAsFarAsTheyCan) {
  Open();
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  EXPECT_EQ(S_OK, Script()->Up(I4(3)));
  EXPECT_EQ(2, target_->selectedFrame);
  EXPECT_EQ(3, target_->Count("SelectLowerFrame"));
  EXPECT_EQ(E_FAIL, Script()->Up(I4(0)));
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  EXPECT_EQ(S_OK, Script()->Down(missing));
  EXPECT_EQ(1, target_->selectedFrame);
  SHORT form = 0;
  Script()->put_ValueForm(2);
  Script()->get_ValueForm(&form);
  EXPECT_EQ(2, form);
  EXPECT_EQ(3, frameview::View()->m_nValueForm);
  // The properties dialog shows that form at position 0.
  LRESULT position = -1;
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND box = ::GetDlgItem(dialog, CCallStackProperty::kFormBox);
    position = ::SendMessageA(box, CB_GETCURSEL, 0, 0);
    ::SendMessageA(box, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  frameview::View()->SendMessage(WM_COMMAND, 54002, 0);
  EXPECT_EQ(0, position);
  EXPECT_EQ(1, frameview::View()->m_nValueForm);
}

TEST_F(CallStackTest, TheContextMenuOffersWhatTheFramesEventAllows) {
  CFrameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRow(1);
  target_->events = {{9, 0x1100, 0, "", 2, false}};
  host_->keys[39173] = "F9";
  HMENU popup;
  HMENU menu = view->LoadContextMenu(popup);
  ASSERT_TRUE(menu);
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) ids.push_back(::GetMenuItemID(popup, i));
  auto has = [&](UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  EXPECT_FALSE(has(38926));
  EXPECT_TRUE(has(38927));
  EXPECT_FALSE(has(38928));  // the event is disabled: enabling is offered
  EXPECT_TRUE(has(38929));
  char text[64] = {};
  ::GetMenuStringA(popup, 38927, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string("Clear B&reakpoint\tF9"), text);
  ::DestroyMenu(menu);
}

TEST_F(CallStackTest, TheViewCommandTogglesTheWindowAndItsCheck) {
  LONG flags = 0;
  BSTR text = nullptr;
  command_->QueryCmdUI(38923, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, flags);
  command_->OnCommand(38923);
  command_->QueryCmdUI(38923, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_CHECK, flags);
  command_->OnCommand(38923);
  EXPECT_FALSE(frameview::BarVisible());
  // Saving drops the hidden window and notes it closed.
  target_->profileInts["DebuggerFrames/CallStack"] = 1;
  CComVariant save(true);
  Notify(0x200D, save);
  EXPECT_EQ(nullptr, frameview::Addin().bar);
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/CallStack"]);
  SysFreeString(text);
}

}  // namespace
}  // namespace fvtest
