// HistView's add-in shell on the host and trace-command doubles: what it
// registers when it connects, its objects by name, the window command that
// opens, hides and shows the trace window, the service and the
// notifications.
#include <string>
#include <vector>

#include "caps.h"
#include "mfc/app.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "ui/zui.h"

namespace hvtest {
namespace {

using histview::Addin;

TEST_F(HistViewTest, ConnectionRegistersTheWindowCommandThenTheTraceCommands) {
  trace_->namedCalls["put_PCTraceMessage"] = [](const VARIANT&, VARIANT*) { return S_OK; };
  ASSERT_EQ(S_OK, Connect(true, 7));
  const std::string instance =
      std::to_string(static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle())));
  const std::vector<std::string> expected = {
      "SetBitmapInfo " + instance + " 8264 8265 39390 1 7",
      "AddCommand &Trace 39390 1 7",
      "InsertMenu View 0 1024 39390 1 7",
      "EntrySystemToolButton 59401 Debug 0 0 39390 7",
      "SetCommandCategory Debug Windows 39390 1 7",
      "AddCommand Previous Source Line 39401 0 7",
      "AddCommand Next Source Line 39402 0 7",
      "AddCommand Go to the Trigger 39403 0 7",
      "AddCommand Show Source 39395 0 7",
      "AddCommand Show Disassembly 39397 0 7",
      "AddCommand Show Records 39396 0 7",
      "AddCommand Upload Trace 39393 0 7",
      "AddCommand Trace Recording 39391 0 7",
      "SetCommandCategory Trace 39401,39402,39403,39395,39397,39396,39393,39391 8 7",
  };
  EXPECT_EQ(expected, host_->registrations);
  ASSERT_NE(nullptr, Addin().docTemplate);
  EXPECT_STREQ("111001", Addin().docTemplate->GetTemplateName());
  EXPECT_EQ((std::vector<std::string>{"put_PCTraceMessage(Trace)"}), trace_->namedLog);

  // A later connection registers no bitmaps.
  Disconnect();
  EXPECT_EQ((std::vector<std::string>{"111001"}), host_->removedTemplates);
  host_->registrations.clear();
  ASSERT_EQ(S_OK, Connect(false, 8));
  EXPECT_EQ("AddCommand &Trace 39390 1 8", host_->registrations.front());
}

TEST_F(HistViewTest, MissingPartnersOrRefusalsAnswerSFalse) {
  struct Case {
    const char* what;
    std::function<void(dbgfake::FakeHost&)> arrange;
  };
  const Case cases[] = {
      {"no trace command", [](dbgfake::FakeHost& h) { h.SetObject("PilotHubLib.TraceCommand", nullptr); }},
      {"no script host", [](dbgfake::FakeHost& h) { h.SetObject("CueHost.Service", nullptr); }},
      {"bitmaps refused", [](dbgfake::FakeHost& h) { h.refusedRegistrations = {"SetBitmapInfo"}; }},
      {"window command refused", [](dbgfake::FakeHost& h) { h.refusedRegistrations = {"AddCommand 39390"}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    host_->SetObject("PilotHubLib.TraceCommand", static_cast<pilothub::ITraceCommand*>(trace_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    c.arrange(*host_);
    EXPECT_EQ(S_FALSE, Connect());
    Disconnect();
  }
}

TEST_F(HistViewTest, ObjectsByNameAndTheServiceWithoutAWindow) {
  ASSERT_EQ(S_OK, Connect());
  for (const char* name : {"HistView.Service", "HistView.FontColor", "HistView.Version", "HistView.trace"}) {
    SCOPED_TRACE(name);
    IDispatch* object = nullptr;
    EXPECT_EQ(S_OK, command_->get_Object(CComBSTR(name), &object));
    ASSERT_NE(nullptr, object);
    object->Release();
  }
  for (const char* name : {"HistView.AddressMaps", "HistView.PdPatterns", "HistView.Other"}) {
    SCOPED_TRACE(name);
    IDispatch* object = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_OK, command_->get_Object(CComBSTR(name), &object));
    EXPECT_EQ(nullptr, object);
  }
  VARIANT_BOOL flag = VARIANT_TRUE;
  EXPECT_EQ(E_FAIL, Service()->get_Docking(&flag));
  EXPECT_EQ(VARIANT_FALSE, flag);
  EXPECT_EQ(E_FAIL, Service()->put_Docking(VARIANT_TRUE));
  // Window members need the window; closing none is fine.
  EXPECT_EQ(E_FAIL, Service()->get_Visible(&flag));
  EXPECT_EQ(E_FAIL, Service()->ShowWindow(SW_SHOW));
  EXPECT_EQ(S_OK, Service()->CloseWindow());
  // The trace-mode and trigger dialogs cancelled answer S_FALSE and E_FAIL,
  // and the members answer at once while the window itself calls the event window.
  {
    zt::ModalHookScope cancel([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
    EXPECT_EQ(S_FALSE, Service()->OpenSrcdlgTraceMode());
    EXPECT_EQ(E_FAIL, Service()->OpenSrcdlgTraceTrigger());
  }
  Addin().eventWindowCall = true;
  EXPECT_EQ(S_OK, Service()->OpenSrcdlgTraceTrigger());
  // The font object redraws through the document: none is open.
  EXPECT_EQ(S_FALSE, Addin().fontColor->Apply());
}

TEST_F(HistViewTest, TheWindowCommandOpensHidesAndShowsTheSameTrace) {
  ASSERT_EQ(S_OK, Connect());
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, Flags(39390));
  command_->OnCommand(39390);
  ASSERT_NE(nullptr, Doc());
  histview::CTraceFrame* frame = histview::TraceFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_CHECK, Flags(39390));
  EXPECT_STREQ("Trace", Doc()->GetTitle());

  Doc()->OnUploadOrStop();
  EXPECT_EQ((std::vector<LONG>{273}), trace_->uploadOwners);
  Announce(0, 9);
  EXPECT_EQ(10, Doc()->GetRowCount());

  // The system menu's close hides the window; the command shows it again
  // with the same rows and no new upload.
  frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, Flags(39390));
  command_->OnCommand(39390);
  EXPECT_EQ(frame, histview::TraceFrame());
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(10, Doc()->GetRowCount());
  EXPECT_EQ(1u, trace_->uploadOwners.size());

  // A session reset leaves a shown window and destroys a hidden one.
  Notify(0x200E);
  EXPECT_NE(nullptr, Doc());
  command_->OnCommand(39390);
  EXPECT_FALSE(frame->IsWindowVisible());
  Notify(0x200E);
  EXPECT_EQ(nullptr, Doc());
  EXPECT_EQ(nullptr, histview::TemplateDocument());
}

// The host restores the window from a layout through the template, with a
// path beside the workspace and its own resources current: the window still
// has its tool bar's pictures and its own name, and the path is no recent
// file.  The end of the session takes the window away, shown or not.
TEST_F(HistViewTest, AWindowTheHostRestoresIsNoFileAndLeavesWithTheSession) {
  ASSERT_EQ(S_OK, Connect());
  CRecentFileList recent(0, "Recent File List", "File%d", 4);
  CWinApp* app = AfxGetApp();
  CRecentFileList* kept = app->m_pRecentFileList;
  app->m_pRecentFileList = &recent;
  CDocument* doc = nullptr;
  {
    zmfc::ResourceHandleScope host(AfxGetInstanceHandle());
    doc = Addin().docTemplate->OpenDocumentFile("C:\\ws\\Trace", FALSE);
  }
  app->m_pRecentFileList = kept;
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(Doc(), doc);
  EXPECT_STREQ("Trace", doc->GetPathName());
  EXPECT_STREQ("Trace", doc->GetTitle());
  EXPECT_TRUE(recent[0].IsEmpty()) << static_cast<LPCSTR>(recent[0]);
  histview::CTraceFrame* frame = histview::TraceFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->ToolBar().GetButtonImages());

  frame->ShowWindow(SW_SHOW);
  Notify(0x2009);
  EXPECT_EQ(nullptr, Doc());
  EXPECT_EQ(nullptr, histview::TemplateDocument());
}

TEST_F(HistViewTest, ServiceWindowMembersWorkOnTheFrame) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  histview::CTraceFrame* frame = histview::TraceFrame();
  ASSERT_NE(nullptr, frame);
  VARIANT_BOOL flag = VARIANT_FALSE;
  EXPECT_EQ(S_OK, Service()->get_Visible(&flag));
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(S_OK, Service()->put_Visible(VARIANT_FALSE));
  EXPECT_FALSE(frame->IsToolBarVisible());
  EXPECT_EQ(S_OK, Service()->get_Visible(&flag));
  EXPECT_EQ(VARIANT_FALSE, flag);
  EXPECT_EQ(S_OK, Service()->MoveWindow(10, 20, 300, 200));
  CRect rect;
  frame->GetWindowRect(&rect);
  EXPECT_EQ(300, rect.Width());
  EXPECT_EQ(S_OK, Service()->get_Zoomed(&flag));
  EXPECT_EQ(VARIANT_FALSE, flag);
  // A second open keeps the one document.
  histview::CTraceDoc* doc = Doc();
  EXPECT_EQ(S_OK, Service()->OpenWindow());
  EXPECT_EQ(doc, Doc());
  EXPECT_EQ(S_OK, Service()->CloseWindow());
  EXPECT_EQ(nullptr, Doc());
}

TEST_F(HistViewTest, TraceChangedOnlyForTheWindowsOwnerAndRestartDropsCachesFirst) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  Announce(0, 4);
  ASSERT_EQ(5, Doc()->GetRowCount());
  trace_->Fill(0, 9, Record);
  trace_->last = 9;
  const int ranges = trace_->Calls("GetTraceRange");
  Notify(0x2040, Short(273), Long(0));
  Notify(0x2040, Long(272), Long(0));
  EXPECT_EQ(ranges, trace_->Calls("GetTraceRange"));
  EXPECT_EQ(5, Doc()->GetRowCount());
  // A restart: everything is fetched again from the first record.
  const int marks = trace_->Calls("CheckRecordIndex");
  Notify(0x2040, Long(273), Long(1));
  EXPECT_EQ(10, Doc()->GetRowCount());
  EXPECT_EQ(marks + 10, trace_->Calls("CheckRecordIndex"));
}

TEST_F(HistViewTest, TheTraceLockFollowsTargetStatusCodes) {
  trace_->configInts["Trace/OCDQuorAH"] = 1;
  trace_->namedCalls["get_TraceMCUMode"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = 1;
    return S_OK;
  };
  ASSERT_EQ(S_OK, Connect());
  EXPECT_FALSE(histview::IsTraceLocked());
  LONG code = 6;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &code;
  Notify(0x2400, ref);
  EXPECT_TRUE(histview::IsTraceLocked());
  code = 7;
  Notify(0x2400, ref);
  EXPECT_FALSE(histview::IsTraceLocked());
}

}  // namespace
}  // namespace hvtest

namespace hvtest {
namespace {

TEST_F(HistViewTest, TheFontObjectHasFiveColourItemsAndFixedSysByDefault) {
  ASSERT_EQ(S_OK, Connect());
  zaddin::IFontColor* font = histview::Addin().fontColor;
  ASSERT_NE(nullptr, font);
  LONG count = 0;
  font->GetItemCount(&count);
  EXPECT_EQ(5, count);
  BSTR name = nullptr;
  font->GetItemName(4, &name);
  EXPECT_EQ("Expected data", zo::AnsiFromBstr(name));
  SysFreeString(name);
  VARIANT_BOOL fixed = VARIANT_FALSE;
  BSTR face = nullptr;
  LONG points = 0;
  font->GetDefaultFontAndSize(&fixed, &face, &points);
  EXPECT_EQ("FixedSys", zo::AnsiFromBstr(face));
  EXPECT_EQ(14, points);
  SysFreeString(face);
  // Raw data is blue, valid data red; source and disassembly automatic.
  LONG r = -2, g = -2, b = -2;
  font->GetDefaultForeColor(&r, &g, &b, 2);
  EXPECT_EQ(0, r);
  EXPECT_EQ(0, g);
  EXPECT_EQ(255, b);
  font->GetDefaultForeColor(&r, &g, &b, 3);
  EXPECT_EQ(255, r);
  EXPECT_EQ(0, b);
  // Applied with the window open: its views redraw (hint 2).
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  HintLog log;
  AttachHintLog(Doc(), log);
  EXPECT_EQ(S_OK, font->Apply());
  EXPECT_EQ((std::vector<LPARAM>{2}), log.Hints());
  DetachHintLogs(Doc());
}

}  // namespace
}  // namespace hvtest
