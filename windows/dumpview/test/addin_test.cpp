// DumpView's add-in shell: the connection, the open-window command, the
// windows' state in the profile, notifications and the window service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../src/memorybar.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "dumpview_support.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "toolkit/mdiframe.h"
#include "ui/messages.h"
#include "win/handles.h"

namespace dvtest {
namespace {

class AddinTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_TRUE(mdi_.Create("DumpViewTest"));
    frame_ = mdi_.frame();
    dumpview::Addin() = dumpview::AddinState();
    ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    host_->SetObject("PilotHubLib.MemoryCommand", static_cast<pilothub::IMemoryCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.RamtraceCommand", static_cast<pilothub::IRamtraceCommand*>(ramtrace_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  }
  void TearDown() override {
    if (connect_) {
      connect_->OnDisconnection();
      connect_ = nullptr;
    }
    mdi_.Destroy();
    ViewTest::TearDown();
  }
  HRESULT Connect() {
    connect_ = zc::MakeObject<dumpview::CConnect>();
    command_ = zc::MakeObject<dumpview::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();  // the host hands over a counted reference
    return connect_->OnConnection(unknown, VARIANT_TRUE, 7);
  }
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT Bool(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  static VARIANT U4(ULONG u) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = u;
    return v;
  }
  CMemoryBar* Bar(int n) const { return dumpview::Addin().bars[n]; }
  // The open command's state; its text (the window it opens) in *shown.
  LONG CmdUI(std::string* shown = nullptr) {
    LONG flags = -1;
    BSTR text = nullptr;
    command_->QueryCmdUI(38922, &flags, &text);
    if (shown) *shown = zo::AnsiFromBstr(text);
    SysFreeString(text);
    EXPECT_TRUE(flags & zaddin::CMDUI_TEXT);
    return flags & ~zaddin::CMDUI_TEXT;
  }

  dbgfake::MdiHost mdi_;
  SECMDIFrameWnd* frame_ = nullptr;
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<dumpview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<dumpview::CCommand>> command_;
};

TEST_F(AddinTest, WithoutTheScriptHostTheConnectionIsRefused) {
  host_->SetObject("CueHost.Service", nullptr);
  EXPECT_EQ(S_FALSE, Connect());
  connect_->OnDisconnection();
  connect_ = nullptr;
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  EXPECT_EQ(S_OK, Connect());
  EXPECT_NE(nullptr, dumpview::Addin().memoryCommand);
  EXPECT_NE(nullptr, dumpview::Addin().service2);
}

TEST_F(AddinTest, ObjectsAreFoundByTheNameAfterTheDot) {
  ASSERT_EQ(S_OK, Connect());
  IDispatch* object = nullptr;
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("dumpview.MEMORY"), &object));
  ASSERT_NE(nullptr, object);
  zc::ComPtr<dumpview::IMemory> memory;
  EXPECT_EQ(S_OK, object->QueryInterface(dumpview::IID_IMemory, reinterpret_cast<void**>(memory.GetAddressOf())));
  object->Release();
  object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("DumpView.Other"), &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(S_OK, command_->get_Object(CComBSTR("DumpView.Service"), &object));
  ASSERT_NE(nullptr, object);
  object->Release();
}

TEST_F(AddinTest, OpenCommandIsDisabledExactlyWhenFourWindowsAreVisible) {
  ASSERT_EQ(S_OK, Connect());
  for (int n = 0; n < 4; ++n) {
    std::string text;
    EXPECT_EQ(zaddin::CMDUI_ENABLE, CmdUI(&text)) << n;
    EXPECT_TRUE(text.size() > 3 && text.substr(text.size() - 3) == "[" + std::to_string(n) + "]") << text;
    command_->OnCommand(38922);
    ASSERT_NE(nullptr, Bar(n));
  }
  EXPECT_EQ(0, CmdUI());
  frame_->ShowControlBar(Bar(3), FALSE, FALSE);
  std::string text;
  EXPECT_EQ(zaddin::CMDUI_ENABLE, CmdUI(&text));
  EXPECT_TRUE(text.size() > 3 && text.substr(text.size() - 3) == "[3]") << "the hidden window: " << text;
  // The command takes the hidden window again.
  command_->OnCommand(38922);
  EXPECT_TRUE(Bar(3)->IsWindowVisible());
  EXPECT_EQ(0, CmdUI());
}

TEST_F(AddinTest, StoringWritesChangedStateOnlyAndDropsHiddenWindows) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 0));
  command_->OnCommand(38922);
  ASSERT_NE(nullptr, Bar(1));
  frame_->ShowControlBar(Bar(1), FALSE, FALSE);
  target_->profileInts["DebuggerFrames/Memory1"] = 1;
  target_->profileStrings["DebuggerFrames/DumpViewProperty1"] = "0,1,0,2,0,1.0,0x0,0,16,-1";
  EXPECT_EQ(S_OK, Notify(0x200D, Bool(true)));
  EXPECT_EQ(nullptr, Bar(1));
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/Memory1"]);
  EXPECT_EQ("", target_->profileStrings["DebuggerFrames/DumpViewProperty1"]);
  EXPECT_EQ(1, target_->profileInts["DebuggerFrames/Memory0"]);
  // Field 9 is the bytes per line the layout gives in auto width.
  const int perLine = Bar(0)->GetView()->m_nFixedBytesPerLine;
  EXPECT_EQ("0,1,0,2,0,1.0,0x1000,0," + std::to_string(perLine) + ",-1",
            target_->profileStrings["DebuggerFrames/DumpViewProperty0"]);
  EXPECT_EQ(1, target_->profileModified);
  // Nothing changed: nothing is written, the profile stays unmodified.
  target_->profileModified = 0;
  const int writes = target_->profileWrites;
  EXPECT_EQ(S_OK, Notify(0x200D, Bool(true)));
  EXPECT_EQ(writes, target_->profileWrites);
  EXPECT_EQ(0, target_->profileModified);
}

TEST_F(AddinTest, RestoringShowsAStoredAddressOnlyWhileStopped) {
  ASSERT_EQ(S_OK, Connect());
  target_->profileInts["DebuggerFrames/Memory0"] = 1;
  target_->profileStrings["DebuggerFrames/DumpViewProperty0"] = "1,1,0,2,0,1.0,0x1000,0,16,-1";
  EXPECT_EQ(S_OK, Notify(0x200D, Bool(false)));
  ASSERT_NE(nullptr, Bar(0));
  CDumpView* view = Bar(0)->GetView();
  EXPECT_TRUE(view->m_bReady);
  EXPECT_EQ(0x1000u, view->m_nTopAddress);
  EXPECT_EQ(1, view->m_nUnitSize);
  EXPECT_NE(0, target_->Count("ReadMemoryArrayEx 0x1000"));
  dumpview::DestroyMemoryBar(0);
  target_->running = true;
  target_->ClearCalls();
  EXPECT_EQ(S_OK, Notify(0x200D, Bool(false)));
  ASSERT_NE(nullptr, Bar(0));
  EXPECT_FALSE(Bar(0)->GetView()->m_bReady);
  EXPECT_EQ(0xFFFFFFFFu, Bar(0)->GetView()->m_nTopAddress);
  EXPECT_EQ(0, target_->Count("ReadMemoryArray"));
}

TEST_F(AddinTest, MemoryChangesRereadOnlyTheWindowsTheyMeet) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 0));
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x8000, 1));
  target_->ClearCalls();
  EXPECT_EQ(S_OK, Notify(0x2020, U4(0x1000), U4(0x1003)));
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx 0x1000"));
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx 0x8000"));
  target_->ClearCalls();
  EXPECT_EQ(S_OK, Notify(0x2020, U4(0x5000), U4(0x5003)));
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx"));
  EXPECT_EQ(S_OK, Notify(0x2020));
  EXPECT_EQ(2, target_->Count("ReadMemoryArrayEx"));
}

TEST_F(AddinTest, MemoryWindowsAnswerTheKindQuestionThroughTheToken) {
  ASSERT_EQ(S_OK, Connect());
  VARIANT_BOOL answer = VARIANT_FALSE;
  const std::uint32_t token = zw::TokenFromPointer(&answer);
  auto request = [&](LONG kind, ULONG pointer) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG i = 0;
    CComVariant first(kind);
    SafeArrayPutElement(v.parray, &i, &first);
    i = 1;
    VARIANT second = U4(pointer);
    SafeArrayPutElement(v.parray, &i, &second);
    return v;
  };
  VARIANT known = request(0, token);
  EXPECT_EQ(S_OK, Notify(0x2700, known));
  EXPECT_EQ(VARIANT_TRUE, answer);
  answer = VARIANT_FALSE;
  VARIANT unknown = request(0, token + 0x100);
  EXPECT_EQ(S_OK, Notify(0x2700, unknown));
  EXPECT_EQ(VARIANT_FALSE, answer);
  SafeArrayDestroy(known.parray);
  SafeArrayDestroy(unknown.parray);
  zw::ReleasePointerToken(token);
}

TEST_F(AddinTest, OpenWindowReusesAWindowAtTheAddressAndRefusesABusyIndex) {
  ASSERT_EQ(S_OK, Connect());
  dumpview::IService* service = dumpview::Addin().service;
  ASSERT_EQ(S_OK, service->OpenWindow(0x1000, 0));
  ASSERT_EQ(S_OK, service->OpenWindow(0x2000, 2));
  target_->ClearCalls();
  EXPECT_EQ(S_OK, service->OpenWindow(0x1000, -1));
  EXPECT_EQ(nullptr, Bar(1));
  EXPECT_EQ(nullptr, Bar(3));
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx 0x1000"));
  EXPECT_EQ(dumpview::kServiceFailed, service->OpenWindow(0x3000, 2));
  EXPECT_EQ(0x2000u, Bar(2)->GetView()->m_nTopAddress);
  EXPECT_EQ(1, dumpview::History().GetSize() >= 1 ? 1 : 0);
}

TEST_F(AddinTest, AReversedMarkRangeIsEmpty) {
  ASSERT_EQ(S_OK, Connect());
  dumpview::IService2* service = dumpview::Addin().service2;
  ASSERT_EQ(S_OK, service->SetMarkRange(0x2000, 0x1000));
  VARIANT_BOOL inside = VARIANT_TRUE;
  EXPECT_EQ(S_FALSE, service->IsInMarkRange(0x1800, &inside));
  EXPECT_EQ(VARIANT_FALSE, inside);
  ASSERT_EQ(S_OK, service->SetMarkRange(0x1000, 0x2000));
  EXPECT_EQ(S_OK, service->IsInMarkRange(0x1800, &inside));
  EXPECT_EQ(VARIANT_TRUE, inside);
  EXPECT_EQ(S_OK, service->IsInMarkRange(0x2001, &inside));
  EXPECT_EQ(VARIANT_FALSE, inside);
  EXPECT_EQ(S_OK, service->ClearMarkRange());
  EXPECT_EQ(S_FALSE, service->IsInMarkRange(0x1800, &inside));
}

}  // namespace
}  // namespace dvtest

namespace dvtest {
namespace {

TEST_F(AddinTest, NewWindowTakesAFreePlaceWithThisWindowsSettingsAndNothingWhenAllFourShow) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1230, 0));
  CDumpView* first = Bar(0)->GetView();
  first->SetUnitWidth(1);
  first->SetAsciiColumn(FALSE);
  first->SendMessage(WM_COMMAND, CDumpView::kNewWindowCommand, 0);
  ASSERT_NE(nullptr, Bar(1));
  CDumpView* second = Bar(1)->GetView();
  EXPECT_EQ(0x1230u, second->m_nTopAddress);
  EXPECT_EQ(1, second->m_nUnitSize);
  EXPECT_FALSE(second->m_bShowAscii);
  first->SendMessage(WM_COMMAND, CDumpView::kNewWindowCommand, 0);
  first->SendMessage(WM_COMMAND, CDumpView::kNewWindowCommand, 0);
  ASSERT_NE(nullptr, Bar(3));
  Bar(3)->GetView()->SetTopAddress(0x4000, FALSE);
  first->SendMessage(WM_COMMAND, CDumpView::kNewWindowCommand, 0);
  EXPECT_EQ(0x4000u, Bar(3)->GetView()->m_nTopAddress);
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(Bar(n)->IsWindowVisible()) << n;
}

TEST_F(AddinTest, TheBarDropsTheButtonsTheTargetCannotUse) {
  auto buttons = [this](int n) {
    std::vector<UINT> ids;
    CChildToolBar* bar = Bar(n)->GetChildToolBar();
    for (int i = 0; i < bar->GetCount(); ++i) ids.push_back(bar->GetItemID(i));
    return ids;
  };
  auto has = [](const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 0));
  std::vector<UINT> ids = buttons(0);
  EXPECT_FALSE(has(ids, 39512));
  EXPECT_FALSE(has(ids, 39582));
  EXPECT_FALSE(has(ids, 39561));
  EXPECT_TRUE(has(ids, 39513));
  target_->configInts["Memory/AccessRun"] = 2;
  target_->configInts["RamTrace/TriggerMode"] = 1;
  target_->targetInfoWord0 = 2;
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 1));
  ids = buttons(1);
  EXPECT_TRUE(has(ids, 39512));
  EXPECT_TRUE(has(ids, 39582));
  EXPECT_TRUE(has(ids, 39561));
  // The freeze button shows whether the display is frozen.
  CDumpView* view = Bar(1)->GetView();
  view->SendMessage(WM_COMMAND, CDumpView::kFreezeCommand, 0);
  EXPECT_TRUE(view->m_bFrozen);
  UINT id = 0, style = 0;
  int image = 0;
  Bar(1)->GetChildToolBar()->GetButtonInfo(CMemoryBar::kFreezeButton, id, style, image);
  EXPECT_EQ(39513u, id);
  EXPECT_EQ(10, image);
  view->SendMessage(WM_COMMAND, CDumpView::kFreezeCommand, 0);
  Bar(1)->GetChildToolBar()->GetButtonInfo(CMemoryBar::kFreezeButton, id, style, image);
  EXPECT_EQ(3, image);
}

}  // namespace
}  // namespace dvtest

#include "fake_evaluate.h"

namespace dvtest {
namespace {

TEST_F(AddinTest, TheAddressBoxGoesToItsExpressionAndIgnoresWhatItCannotRead) {
  auto evaluate = InstallEvaluator(*host_.Get());
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 0));
  CDumpView* view = Bar(0)->GetView();
  CWnd* box = Bar(0)->GetAddressBox();
  ASSERT_NE(nullptr, box);
  dumpview::History().RemoveAll();
  struct Case {
    const char* text;
    DWORD top;
  };
  const Case cases[] = {{"counter+4", 0x2004},  {"0x100", 0x100}, {"12ab", 0x100},      {"", 0x100},
                        {"0x100001000", 0x100}, {"main", 0x400},  {"0x01000000", 0x400}};
  for (const Case& c : cases) {
    box->SetWindowText(c.text);
    view->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(c.top, view->m_nTopAddress) << '"' << c.text << '"';
  }
  EXPECT_STREQ("main", dumpview::History()[0]);
  EXPECT_STREQ("0x100", dumpview::History()[1]);
  // The drop-down shows the history and keeps the box's text.
  box->SetWindowText("typed");
  view->SendMessage(WM_COMMAND, MAKEWPARAM(CMemoryBar::kAddressBoxId, CBN_DROPDOWN),
                    static_cast<LPARAM>(static_cast<std::uint32_t>(box->GetSafeHwnd())));
  EXPECT_EQ(3, static_cast<int>(box->SendMessage(CB_GETCOUNT)));
  CString text;
  box->GetWindowText(text);
  EXPECT_STREQ("typed", text);
  EXPECT_GT(static_cast<int>(box->SendMessage(CB_GETHORIZONTALEXTENT)), 4);
}

}  // namespace
}  // namespace dvtest

namespace dvtest {
namespace {

TEST_F(AddinTest, ServiceLookupsMakeOnlyWhatTheAnyLookupNeeds) {
  ASSERT_EQ(S_OK, Connect());
  dumpview::IService2* service = dumpview::Addin().service2;
  VARIANT_BOOL open = VARIANT_TRUE;
  EXPECT_EQ(S_OK, service->get_WindowOpen(7, &open));
  EXPECT_EQ(VARIANT_FALSE, open);
  EXPECT_EQ(nullptr, Bar(0));
  SHORT count = 0;
  service->get_WindowCount(&count);
  EXPECT_EQ(4, count);
  LONG address = 0;
  EXPECT_EQ(S_OK, service->get_Address(7, &address));
  ASSERT_NE(nullptr, Bar(0));
  EXPECT_EQ(static_cast<LONG>(Bar(0)->GetView()->m_nTopAddress), address);
  EXPECT_EQ(S_OK, service->put_Address(2, 0x3000));
  EXPECT_EQ(nullptr, Bar(2));
  EXPECT_EQ(0x3000u, Bar(0)->GetView()->m_nTopAddress);
}

TEST_F(AddinTest, ServiceSettingsAreKeptInRangeAndAFreeFormatIsLaidOutAsHex) {
  ASSERT_EQ(S_OK, Connect());
  dumpview::IService2* service = dumpview::Addin().service2;
  ASSERT_EQ(S_OK, service->OpenWindow(0x1000, 0));
  CDumpView* view = Bar(0)->GetView();
  service->put_RefreshCycle(0, 50.0f);
  EXPECT_STREQ("20.0", view->m_strRefreshCycle);
  service->put_RefreshCycle(0, 0.0f);
  EXPECT_STREQ("0.1", view->m_strRefreshCycle);
  service->put_RefreshCycle(0, 2.25f);
  FLOAT seconds = 0;
  service->get_RefreshCycle(0, &seconds);
  EXPECT_FLOAT_EQ(2.2f, seconds);
  ASSERT_TRUE(view->WriteValue(0x1000, 1, FALSE, FALSE));
  service->put_NumberFormat(0, 7);
  SHORT format = 0;
  service->get_NumberFormat(0, &format);
  EXPECT_EQ(7, format);
  EXPECT_EQ(2, view->m_nCellChars);
  EXPECT_EQ(2, CMemoryEdit::CellCharsFor(FALSE, 1, 7));
  EXPECT_EQ(0, view->m_aUndoAddresses.GetSize());
  service->put_UnitWidth(0, 2);
  SHORT unit = 0;
  service->get_UnitWidth(0, &unit);
  EXPECT_EQ(2, unit);
  EXPECT_EQ(8, view->m_nCellChars);
  service->put_FixedWidth(0, VARIANT_TRUE);
  service->put_FixedBytesPerLine(0, 100);
  SHORT perLine = 0;
  service->get_FixedBytesPerLine(0, &perLine);
  EXPECT_EQ(64, perLine);
}

TEST_F(AddinTest, AZoomAskedOfAHiddenMdiChildWaitsForTheWindowToOpen) {
  ASSERT_EQ(S_OK, Connect());
  dumpview::IService2* service = dumpview::Addin().service2;
  ASSERT_EQ(S_OK, service->OpenWindow(0x1000, 0));
  ASSERT_EQ(S_OK, service->OpenWindow(0x2000, 1));
  ASSERT_EQ(S_OK, service->put_Docking(1, VARIANT_FALSE));
  ASSERT_TRUE(Bar(1)->IsMDIChild());
  VARIANT_BOOL docked = VARIANT_TRUE;
  service->get_Docking(1, &docked);
  EXPECT_EQ(VARIANT_FALSE, docked);
  ASSERT_EQ(S_OK, service->CloseWindow(1));
  ASSERT_FALSE(Bar(1)->IsWindowVisible());
  EXPECT_EQ(S_OK, service->put_Zoomed(1, VARIANT_TRUE));
  VARIANT_BOOL zoomed = VARIANT_FALSE;
  service->get_Zoomed(1, &zoomed);
  EXPECT_EQ(VARIANT_TRUE, zoomed);
  EXPECT_FALSE(Bar(1)->IsMDIChildMaximized());
  ASSERT_EQ(S_OK, service->OpenWindow(0x3000, 1));
  EXPECT_TRUE(Bar(1)->IsMDIChildMaximized());
  EXPECT_EQ(0x3000u, Bar(1)->GetView()->m_nTopAddress);
  // Restoring a visible child goes straight to its frame.
  service->put_Zoomed(1, VARIANT_FALSE);
  EXPECT_FALSE(Bar(1)->IsMDIChildMaximized());
  service->put_Docking(1, VARIANT_TRUE);
  EXPECT_FALSE(Bar(1)->IsMDIChild());
}

TEST_F(AddinTest, MovingNeedsAWidthAndStaysOnTheDesktop) {
  ASSERT_EQ(S_OK, Connect());
  dumpview::IService2* service = dumpview::Addin().service2;
  EXPECT_EQ(S_FALSE, service->MoveWindow(0, 10, 10, 100, 100));  // no visible window
  ASSERT_EQ(S_OK, service->OpenWindow(0x1000, 0));
  service->put_Docking(0, VARIANT_FALSE);
  ASSERT_TRUE(Bar(0)->IsMDIChild());
  CWnd* frame = Bar(0)->GetParent();
  CRect before;
  frame->GetWindowRect(&before);
  EXPECT_EQ(S_OK, service->MoveWindow(0, 5, 5, 0, 100));
  CRect after;
  frame->GetWindowRect(&after);
  EXPECT_EQ(before, after);
  CRect desktop;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  EXPECT_EQ(S_OK, service->MoveWindow(0, 0, 0, 32000, 120));
  frame->GetWindowRect(&after);
  EXPECT_EQ(desktop.right, after.Width());
  EXPECT_EQ(120, after.Height());
}

}  // namespace
}  // namespace dvtest

#include "mfc/cmdtarget.h"
#include "testkit/ui.h"

namespace dvtest {
namespace {

TEST_F(AddinTest, TheFocusedAddressBoxTakesTheEditCommandsBeforeTheView) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 0));
  CMemoryBar* bar = Bar(0);
  CWnd* box = bar->GetAddressBox();
  ProbeCmdUI copy(0xE122);
  // With the focus in the view, copy is the view's (enabled once ready).
  bar->GetView()->SetFocus();
  bar->OnCmdMsg(0xE122, CN_UPDATE_COMMAND_UI, &copy, nullptr);
  EXPECT_TRUE(copy.enabled);
  box->SetFocus();
  box->SetWindowText("0x1234");
  box->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, 0));
  ProbeCmdUI empty(0xE122);
  bar->OnCmdMsg(0xE122, CN_UPDATE_COMMAND_UI, &empty, nullptr);
  EXPECT_TRUE(empty.asked);
  EXPECT_FALSE(empty.enabled);
  box->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, 2));
  ProbeCmdUI some(0xE122);
  bar->OnCmdMsg(0xE122, CN_UPDATE_COMMAND_UI, &some, nullptr);
  EXPECT_TRUE(some.enabled);
  // Other commands still reach the view.
  ProbeCmdUI unit(38917);
  bar->OnCmdMsg(38917, CN_UPDATE_COMMAND_UI, &unit, nullptr);
  EXPECT_TRUE(unit.enabled);
}

TEST_F(AddinTest, TheBarLaysOutItsViewOnceAfterItsChildrenMoved) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, dumpview::Addin().service->OpenWindow(0x1000, 0));
  zt::PumpUntilIdle();
  CMemoryBar* bar = Bar(0);
  CDumpView* view = bar->GetView();
  const int lines = view->m_nLinesOnScreen;
  bar->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 40));
  bar->GetView()->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 10 * view->m_nLineHeight));
  EXPECT_EQ(1, view->m_nLockCount);
  EXPECT_EQ(lines, view->m_nLinesOnScreen);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, view->m_nLockCount);
  // The jump request goes on to the view and is answered 0.
  EXPECT_EQ(0, bar->SendMessage(CDumpView::kJumpMessage, 1, 0));
}

}  // namespace
}  // namespace dvtest
