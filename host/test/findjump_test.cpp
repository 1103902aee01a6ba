// Find, replace and jump requests from the frame to the edit target, the
// edit-jump object they carry, the search histories and the find box.
#include "hostframe.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "sourceview.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/zui.h"
#include "win/profile.h"
#include "zelt/editjump.h"

namespace {

using hosttest::HostFrame;
using hosttest::SourceViewDouble;

class HostFind : public HostFrame {
 protected:
  void SetUp() override {
    HostFrame::SetUp();
    if (HasFatalFailure()) return;
    view = std::make_unique<SourceViewDouble>(Main());
    view->text = "alpha beta gamma beta";
    frame->SetActiveDockWnd(CWnd::FromHandle(view->hwnd));
    editJump = app->GetEditJump();
    ASSERT_NE(nullptr, editJump);
    boxes = frame->GetComboBoxes(54033);
    ASSERT_EQ(1u, boxes.size());
  }
  void TearDown() override {
    if (frame) frame->SetActiveDockWnd(nullptr);
    view.reset();
    HostFrame::TearDown();
  }
  void Command(UINT id) { SendMessageA(Main(), WM_COMMAND, id, 0); }
  void TypeIntoFindBox(const char* text) { SetWindowTextA(boxes[0], text); }
  std::vector<std::string> BoxItems() const {
    std::vector<std::string> items;
    LRESULT n = SendMessageA(boxes[0], CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(boxes[0], CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  IDispatch* Disp() { return static_cast<zelt::IEditJump*>(editJump); }

  std::unique_ptr<SourceViewDouble> view;
  zelt::CEditJump* editJump = nullptr;
  std::vector<HWND> boxes;
};

TEST_F(HostFind, TheObjectIsReachedByNameWithItsMembersInOrder) {
  IDispatch* object = nullptr;
  ASSERT_EQ(S_OK, App()->get_Object(CComBSTR("Zelt.EditJump"), &object));
  ASSERT_EQ(Disp(), object);
  static const char* const kMembers[] = {"JumpType",          "Prev",        "FindString",  "WordOnly",
                                         "MatchCase",         "RegularExpr", "DocumentAll", "SetBookmark",
                                         "ReplaceString",     "ReplaceAll",  "JumpItem",    "EnableJumpNextPrev",
                                         "OpenDialog",        "AddJumpItem", "SetJumpData", "GetFunctionIdByName",
                                         "GetFunctionParams", "CallFunction"};
  for (DISPID expected = 1; const char* name : kMembers) {
    DISPID id = 0;
    EXPECT_EQ(S_OK, zo::GetDispId(object, name, &id)) << name;
    EXPECT_EQ(expected++, id) << name;
  }

  // FindString is read and written; read-only members refuse a put and
  // the write-only flag refuses a get.
  CComVariant text("needle");
  EXPECT_EQ(S_OK, zo::Invoke(object, "FindString", DISPATCH_PROPERTYPUT, {text}));
  EXPECT_EQ("needle", editJump->FindString());
  EXPECT_EQ("needle", SourceViewDouble::GetText(object, "FindString"));
  CComVariant two(static_cast<LONG>(2));
  EXPECT_TRUE(FAILED(zo::Invoke(object, "JumpType", DISPATCH_PROPERTYPUT, {two})));
  EXPECT_TRUE(FAILED(zo::Invoke(object, "ReplaceString", DISPATCH_PROPERTYPUT, {text})));
  VARIANT got;
  VariantInit(&got);
  EXPECT_TRUE(FAILED(zo::Invoke(object, "EnableJumpNextPrev", DISPATCH_PROPERTYGET, {}, &got)));
  EXPECT_EQ(S_OK, zo::Invoke(object, "EnableJumpNextPrev", DISPATCH_PROPERTYPUT, {CComVariant(true)}));
  EXPECT_TRUE(editJump->JumpNextPrevEnabled());

  // Jump items are appended as given, duplicates too.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(S_OK,
              zo::Invoke(object, "AddJumpItem", DISPATCH_METHOD,
                         {CComVariant("Line"), CComVariant("Line:"), CComVariant(""), CComVariant("TextDesk")}, &got));
  EXPECT_EQ(VT_BOOL, got.vt);
  EXPECT_EQ(VARIANT_TRUE, got.boolVal);
  ASSERT_EQ(2u, editJump->JumpItems().size());
  EXPECT_EQ("TextDesk", editJump->JumpItems()[1].owner);
  EXPECT_EQ("Line:", editJump->JumpItems()[1].label1);

  // Jump data are copies: the caller's array may go.
  SAFEARRAY* values = SafeArrayCreateVector(VT_BSTR, 0, 2);
  for (LONG i = 0; i < 2; ++i) {
    BSTR b = zo::BstrFromAnsi(i ? "main" : "init");
    SafeArrayPutElement(values, &i, b);
    SysFreeString(b);
  }
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_BSTR;
  array.parray = values;
  EXPECT_EQ(S_OK, zo::Invoke(object, "SetJumpData", DISPATCH_METHOD, {CComVariant(true), array, CComVariant()}));
  VariantClear(&array);
  EXPECT_TRUE(editJump->JumpDataEnabled());
  ASSERT_EQ(VT_ARRAY | VT_BSTR, editJump->JumpValues().vt);
  LONG one = 1;
  BSTR second = nullptr;
  SafeArrayGetElement(editJump->JumpValues().parray, &one, &second);
  EXPECT_EQ("main", zo::AnsiFromBstr(second));
  SysFreeString(second);

  // The function members answer nothing.
  got.vt = VT_I4;
  LONG functionId = 5;
  VARIANT idRef;
  VariantInit(&idRef);
  idRef.vt = VT_I4 | VT_BYREF;
  idRef.plVal = &functionId;
  EXPECT_EQ(S_OK, zo::Invoke(object, "GetFunctionIdByName", DISPATCH_METHOD, {CComVariant("f"), idRef}, &got));
  EXPECT_EQ(VT_EMPTY, got.vt);
  object->Release();
}

TEST_F(HostFind, FindNextAndPreviousAskTheEditTargetWithoutTheSheetOptions) {
  zelt::CEditJump::Options options;
  options.matchCase = TRUE;
  options.setBookmark = TRUE;
  editJump->SetOptions(options);
  editJump->SetJumpType(2);

  const ULONG before = Disp()->AddRef();
  Disp()->Release();
  TypeIntoFindBox("beta");
  Command(54029);
  ASSERT_EQ(std::vector<WPARAM>{zelt::EDITJUMP_EXECUTE}, view->codes);
  EXPECT_EQ(std::vector<std::string>{"find:beta@6"}, view->found);
  EXPECT_EQ(0, view->optionsDuringCall);
  // The view held its own reference during the call and gave it back.
  EXPECT_GT(view->refsDuringCall, static_cast<LONG>(before) - 1);
  EXPECT_EQ(before, Disp()->AddRef());
  Disp()->Release();
  // The options come back; kind, direction and text stay.
  EXPECT_TRUE(editJump->GetOptions().matchCase);
  EXPECT_TRUE(editJump->GetOptions().setBookmark);
  EXPECT_EQ(0, editJump->JumpType());
  EXPECT_FALSE(editJump->Prev());
  EXPECT_EQ("beta", editJump->FindString());
  EXPECT_EQ("beta", frame->SearchText());
  EXPECT_EQ(std::vector<std::string>{"beta"}, frame->FindHistory());
  EXPECT_EQ(std::vector<std::string>{"beta"}, BoxItems());

  Command(54029);
  Command(54030);
  EXPECT_EQ((std::vector<std::string>{"find:beta@6", "find:beta@17", "find:beta@6"}), view->found);
  EXPECT_TRUE(editJump->Prev());
  EXPECT_TRUE(zui::MessageBoxLog().empty());

  // With an empty find box the current search text is used.
  TypeIntoFindBox("");
  view->caret = 0;
  Command(54029);
  EXPECT_EQ("find:beta@6", view->found.back());
}

TEST_F(HostFind, AFailedFindShowsTheNotFoundMessageOnlyWhileTheSettingIsOn) {
  HWND focus = view->hwnd;
  SetFocus(focus);
  TypeIntoFindBox("delta");
  zui::QueueMessageBoxAnswer(IDOK);
  Command(54029);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  std::string expected = app->LoadString(13249);
  size_t at = expected.find("%1");
  if (at != std::string::npos) expected.replace(at, 2, "delta");
  EXPECT_EQ(expected, log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_OK), log[0].type & 0xF);
  EXPECT_EQ(focus, GetFocus());

  // Only an execute request reports; a setting of 0 silences it.
  EXPECT_EQ(1, frame->SendFindRequest(0, zelt::EDITJUMP_QUERY_NEXT_PREV));
  frame->SetSearchDialog(FALSE);
  Command(54029);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(3u, view->codes.size());
}

TEST_F(HostFind, RequestsGoNowhereWithoutAnEditTarget) {
  frame->SetActiveDockWnd(nullptr);
  editJump->SetJumpType(2);
  TypeIntoFindBox("beta");
  Command(54029);
  EXPECT_EQ(0, frame->SendFindRequest(1, zelt::EDITJUMP_EXECUTE));
  EXPECT_TRUE(view->codes.empty());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ(2, editJump->JumpType());
  // The text still joined the history.
  EXPECT_EQ(std::vector<std::string>{"beta"}, frame->FindHistory());
}

TEST_F(HostFind, TheViewAnswersEveryRequestCodeThroughTheObject) {
  // Prepare: the view's suggestion becomes the find string.
  view->selection = "gamma";
  EXPECT_EQ(1, frame->SendFindRequest(0, zelt::EDITJUMP_PREPARE));
  EXPECT_EQ("gamma", editJump->FindString());

  // Replace: one, then all.
  editJump->SetFindString("beta");
  editJump->SetReplaceString("BETA");
  EXPECT_EQ(1, frame->SendFindRequest(1, zelt::EDITJUMP_EXECUTE));
  EXPECT_EQ("alpha BETA gamma beta", view->text);
  editJump->SetReplaceAll(TRUE);
  editJump->SetFindString("a");
  editJump->SetReplaceString("aa");
  EXPECT_EQ(1, frame->SendFindRequest(1, zelt::EDITJUMP_EXECUTE));
  EXPECT_EQ("aalphaa BETA gaammaa betaa", view->text);
  EXPECT_EQ("replace:5", view->found.back());

  // Jump data for the selected item, and the next/previous question.
  editJump->SetJumpItem(SourceViewDouble::kLineItem);
  editJump->ClearJumpData();
  EXPECT_EQ(1, frame->SendFindRequest(2, zelt::EDITJUMP_QUERY_JUMP_DATA));
  EXPECT_TRUE(editJump->JumpDataEnabled());
  EXPECT_EQ(VT_BSTR, editJump->JumpValues().vt);
  view->nextPrevAnswer = FALSE;
  editJump->SetJumpNextPrevEnabled(TRUE);
  EXPECT_EQ(1, frame->SendFindRequest(2, zelt::EDITJUMP_QUERY_NEXT_PREV));
  EXPECT_FALSE(editJump->JumpNextPrevEnabled());
  editJump->SetFindString("12");
  EXPECT_EQ(1, frame->SendFindRequest(2, zelt::EDITJUMP_EXECUTE));
  EXPECT_EQ("jump:12", view->found.back());
  EXPECT_EQ(2, editJump->JumpType());
}

TEST_F(HostFind, TheFindHistoryKeepsSixteenDistinctTextsNewestFirst) {
  for (int i = 1; i <= 17; ++i) frame->AddFindHistory("t" + std::to_string(i));
  ASSERT_EQ(16u, frame->FindHistory().size());
  EXPECT_EQ("t17", frame->FindHistory().front());
  EXPECT_EQ("t2", frame->FindHistory().back());
  EXPECT_EQ(frame->FindHistory(), BoxItems());

  // A known text moves to the top; texts differing in case are two.
  frame->AddFindHistory("t5");
  frame->AddFindHistory("T5");
  frame->AddFindHistory("");
  EXPECT_EQ("T5", frame->FindHistory()[0]);
  EXPECT_EQ("t5", frame->FindHistory()[1]);
  EXPECT_EQ(16u, frame->FindHistory().size());
  EXPECT_EQ(frame->FindHistory(), BoxItems());
  EXPECT_EQ(0, SendMessageA(boxes[0], CB_GETCURSEL, 0, 0));

  for (int i = 1; i <= 17; ++i) frame->AddReplaceHistory("r" + std::to_string(i));
  frame->AddReplaceHistory("r10");
  EXPECT_EQ(16u, frame->ReplaceHistory().size());
  EXPECT_EQ("r10", frame->ReplaceHistory()[0]);
  EXPECT_EQ("r17", frame->ReplaceHistory()[1]);

  frame->SaveSearchHistory();
  EXPECT_EQ("T5", std::string(app->GetProfileString("Search", "Find1", "")));
  EXPECT_EQ("t3", std::string(app->GetProfileString("Search", "Find16", "")));
  EXPECT_EQ("", std::string(app->GetProfileString("Search", "Find17", "")));
  EXPECT_EQ("r10", std::string(app->GetProfileString("Search", "Replace1", "")));
}

TEST_F(HostFind, TheHistoryLoadsUpToTheFirstGapAndFillsANewFindBox) {
  app->WriteProfileString("Search", "Find1", "one");
  app->WriteProfileString("Search", "Find2", "two");
  app->WriteProfileString("Search", "Find4", "four");
  app->WriteProfileString("Search", "Replace1", "uno");
  frame->LoadSearchHistory();
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), frame->FindHistory());
  EXPECT_EQ(std::vector<std::string>{"uno"}, frame->ReplaceHistory());

  // A find box being set up lists the history and selects the newest.
  SendMessageA(boxes[0], CB_RESETCONTENT, 0, 0);
  SendMessageA(Main(), ztk::ToolBarWndNotifyMessage(), MAKEWPARAM(13364, SECWNDBTN_CREATED),
               static_cast<LPARAM>(boxes[0].v));
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), BoxItems());
  EXPECT_EQ(0, SendMessageA(boxes[0], CB_GETCURSEL, 0, 0));
  EXPECT_EQ("one", frame->SearchText());

  // Choosing an entry makes it current; leaving the box adds its text.
  SendMessageA(boxes[0], CB_SETCURSEL, 1, 0);
  SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(13364, CBN_SELCHANGE), static_cast<LPARAM>(boxes[0].v));
  EXPECT_EQ("two", frame->SearchText());
  TypeIntoFindBox("three");
  SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(13364, CBN_KILLFOCUS), static_cast<LPARAM>(boxes[0].v));
  EXPECT_EQ((std::vector<std::string>{"three", "one", "two"}), frame->FindHistory());

  // Enter in the box finds the next place.
  view->text = "a three b";
  SendMessageA(Main(), ztk::ToolBarWndNotifyMessage(), MAKEWPARAM(13364, SECWNDBTN_ENTER),
               static_cast<LPARAM>(boxes[0].v));
  EXPECT_EQ(std::vector<std::string>{"find:three@2"}, view->found);

  // The focus command reaches the first find box.
  Command(54039);
  EXPECT_EQ(boxes[0], GetFocus());
}

// A jump item owned by an add-in: the request and the object go to that
// add-in alone through the frame, and the host lets go of the reference
// the request carried.
TEST_F(HostFind, AJumpTargetRequestReachesItsOwnerAndReleasesTheObject) {
  auto pair = [](VARIANT first, VARIANT second) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    LONG index = 0;
    SafeArrayPutElement(array, &index, &first);
    index = 1;
    SafeArrayPutElement(array, &index, &second);
    auto* v = new VARIANT;
    VariantInit(v);
    v->vt = VT_ARRAY | VT_VARIANT;
    v->parray = array;
    return v;
  };
  const ULONG before = Disp()->AddRef();
  Disp()->Release();
  VARIANT object;
  VariantInit(&object);
  object.vt = VT_DISPATCH;
  object.pdispVal = Disp();  // the array takes its own reference
  VARIANT* target = pair(CComVariant(static_cast<LONG>(zelt::NOTIFY_JUMP_TARGET)), CComVariant("LIB"));
  VARIANT* request = pair(CComVariant(static_cast<LONG>(zelt::EDITJUMP_QUERY_JUMP_DATA)), object);
  probe::Reset();
  SendMessageA(Main(), zelt::WM_HOST_NOTIFY_NAMED, reinterpret_cast<WPARAM>(target), reinterpret_cast<LPARAM>(request));
  zui::PumpUntilIdle();
  ASSERT_EQ(1u, probe::EventsOf("Lib:notify 4116").size());
  EXPECT_NE(std::string::npos,
            probe::EventsOf("Lib:notify 4116")[0].find("ref.vt=" + std::to_string(VT_ARRAY | VT_VARIANT)));
  EXPECT_TRUE(probe::EventsOf("B:notify").empty());
  EXPECT_TRUE(view->codes.empty());
  EXPECT_EQ(before, Disp()->AddRef());
  Disp()->Release();
}

}  // namespace
