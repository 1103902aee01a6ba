// The event dialogs on the doubles: the common selectors (trigger list in
// break mode and under the "Restriction" capability, pass counts, kinds),
// the event setting dialog's address and data fields, the AND/OR and
// sequence limits, and the trigger-action choice.
#include <cstdio>
#include <string>
#include <vector>

#include "debuggerfakes/fakeeventinfo.h"
#include "debuggerfakes/fakeprogram.h"
#include "addressinput.h"
#include "eventdlg.h"
#include "eventfields.h"
#include "mfc/resscope.h"
#include "options.h"
#include "shell/htmlhelp.h"
#include "stopview_support.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

namespace svtest {
namespace {

class EventDialogTest : public StopViewTest {
 protected:
  void SetUp() override {
    StopViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    events_->statusNames = {"execute", "read", "write", "external"};
    events_->triggers = {{"Break", 0}, {"Ignore", 1}, {"Trace", 10}, {"Timer", 5}};
  }
  zc::ComPtr<zc::ComObject<dbgfake::FakeEventInfo>> Info() { return zc::MakeObject<dbgfake::FakeEventInfo>(); }
  // Runs a dialog; body sees it open, then it ends with Cancel unless
  // body ended it.
  void Run(stopview::CEventCommonDlg& dialog, const std::function<void(HWND)>& body) {
    zt::ModalHookScope hook([&](HWND window) {
      body(window);
      if (IsWindow(window)) dialog.EndDialog(IDCANCEL);
    });
    stopview::RunModal(dialog);
  }
  static std::vector<std::string> Entries(HWND combo) {
    std::vector<std::string> texts;
    const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[200] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  }
};

TEST_F(EventDialogTest, InBreakModeTheTriggerListHoldsOneDisabledBreak) {
  auto info = Info();
  stopview::CEventSetDlg dialog(true);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    HWND trigger = GetDlgItem(window, 10100);
    EXPECT_EQ((std::vector<std::string>{"Break"}), Entries(trigger));
    EXPECT_FALSE(IsWindowEnabled(trigger));
    EXPECT_EQ(0, dialog.SelectedTrigger());
    // The kind selector is enabled (trigger 0) and, for a status without
    // "execute", "fetch" or "all", holds no break kind.
    HWND kind = GetDlgItem(window, 10348);
    EXPECT_EQ((std::vector<std::string>{"Event point"}), Entries(kind));
    EXPECT_TRUE(IsWindowEnabled(kind));
  });
}

TEST_F(EventDialogTest, TheRestrictionKeepsOnlyBreakAndIgnoreForAReadStatus) {
  events_->configInts["Event/Restriction"] = 1;
  auto info = Info();
  info->texts["Status"] = "read";
  info->numbers["Trigger"] = 5;
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    HWND trigger = GetDlgItem(window, 10100);
    EXPECT_EQ((std::vector<std::string>{"Break", "Ignore"}), Entries(trigger));
    EXPECT_EQ(-1, static_cast<int>(SendMessageA(trigger, CB_GETCURSEL, 0, 0))) << "trigger 5 shows no selection";
  });
}

// Each selector's drop-down is as wide as its widest entry and a vertical
// scroll bar, wider than the closed selector when an entry needs it.
TEST_F(EventDialogTest, TheDropDownsFitTheirWidestEntry) {
  const std::string longStatus = "execute or fetch at the address of a long named status";
  const std::string longTrigger = "Break and then write a long trace trigger text";
  events_->statusNames = {"execute", longStatus, "read"};
  events_->triggers = {{"Break", 0}, {longTrigger, 3}};
  auto info = Info();
  info->texts["Status"] = "execute";
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    for (const auto& [id, widest] : {std::pair<int, std::string>{10107, longStatus}, {10100, longTrigger}}) {
      HWND combo = GetDlgItem(window, id);
      ASSERT_TRUE(combo) << id;
      HDC dc = GetDC(combo);
      HGDIOBJ old = SelectObject(dc, HGDIOBJ(static_cast<std::uint32_t>(SendMessageA(combo, WM_GETFONT, 0, 0))));
      SIZE extent{};
      GetTextExtentPoint32A(dc, widest.c_str(), static_cast<int>(widest.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(combo, dc);
      RECT closed{};
      GetWindowRect(combo, &closed);
      const int expected = extent.cx + GetSystemMetrics(SM_CXVSCROLL);
      ASSERT_GT(expected, closed.right - closed.left) << id;
      EXPECT_EQ(expected, static_cast<int>(SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0))) << id;
    }
  });
}

TEST_F(EventDialogTest, PassCountsAreLimitedToTheTargetsRange) {
  const struct {
    const char* text;
    long max;
    const char* stored;
  } cases[] = {{"0", 255, "1"}, {"0x20", 16, "16"}, {"-3", 16, "1"}, {"7", 16, "7"}, {"", 16, "1"}};
  for (const auto& c : cases) EXPECT_EQ(c.stored, stopview::LimitPassCount(c.text, c.max)) << c.text;
  events_->passCountMax = 16;
  auto info = Info();
  info->texts["PassCountText"] = "0x20";
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND) { dialog.ApplyToEvent(false); });
  EXPECT_EQ("16", info->texts["PassCountText"]);
}

TEST_F(EventDialogTest, AddressAndDataTextsGiveTheirConditions) {
  const struct {
    const char* address;
    const char* start;
    const char* end;
    int condition;
  } addresses[] = {{"0x1000-0x1FFF", "0x1000", "0x1FFF", 5},
                   {"sym-foo", "sym-foo", "", 1},
                   {"\"a.c\":3-\"a.c\":9", "\"a.c\":3", "\"a.c\":9", 5},
                   {"", "", "", 0}};
  for (const auto& a : addresses) {
    std::string s, e;
    stopview::SplitAddressText(a.address, s, e);
    int condition = 0;
    stopview::NormalizeAddress(s, e, condition);
    EXPECT_EQ(a.start, s) << a.address;
    EXPECT_EQ(a.end, e) << a.address;
    EXPECT_EQ(a.condition, condition) << a.address;
  }
  // Through the dialog: data 20/10 stored 10/20 with condition 6 and shown
  // 20/10 again.
  auto info = Info();
  stopview::CEventSetDlg first(false);
  first.m_event = info;
  Run(first, [&](HWND window) {
    SetWindowTextA(GetDlgItem(window, 10129), "0x1000-0x1FFF");
    SetWindowTextA(GetDlgItem(window, 10119), "20");
    SetWindowTextA(GetDlgItem(window, 10120), "10");
    first.ApplyToEvent(false);
  });
  EXPECT_EQ(5, info->numbers["AddressCondition"]);
  EXPECT_EQ("10", info->texts["DataS"]);
  EXPECT_EQ("20", info->texts["DataE"]);
  EXPECT_EQ(6, info->numbers["DataCondition"]);
  stopview::CEventSetDlg again(false);
  again.m_event = info;
  Run(again, [&](HWND window) {
    char start[32] = {}, end[32] = {};
    GetWindowTextA(GetDlgItem(window, 10119), start, sizeof start);
    GetWindowTextA(GetDlgItem(window, 10120), end, sizeof end);
    EXPECT_STREQ("20", start);
    EXPECT_STREQ("10", end);
    // Both address fields emptied: condition 0 and empty texts.
    SetWindowTextA(GetDlgItem(window, 10129), "");
    again.ApplyToEvent(false);
  });
  EXPECT_EQ(0, info->numbers["AddressCondition"]);
  EXPECT_EQ("", info->texts["AddressS"]);
}

TEST_F(EventDialogTest, OkRegistersANewEventAndReportsAFailure) {
  auto info = Info();
  stopview::CEventSetDlg dialog(true);
  dialog.m_event = info;
  events_->answers["AddEventInfo"] = {static_cast<HRESULT>(0x80049512)};
  zt::ModalHookScope hook([&](HWND window) {
    zui::PressDialogButton(window, IDOK);
    EXPECT_TRUE(IsWindow(window)) << "a refused registration keeps the dialog open";
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(IDOK, stopview::RunModal(dialog));
  EXPECT_EQ(2, events_->Count("AddEventInfo"));
  EXPECT_EQ((std::vector<LONG>{static_cast<LONG>(0xE1069512u)}), events_->shownErrors);
}

TEST_F(EventDialogTest, OkFromAFieldThatFailsItsCheckSaysSoAndKeepsTheDialogOpen) {
  auto info = Info();
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  bool stayed = false;
  HWND focusAfter = HWND(), data = HWND();
  zui::ClearMessageBoxes();
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND window) {
    data = GetDlgItem(window, 10119);
    SetWindowTextA(data, "5");  // nothing evaluates it here
    SetFocus(data);
    zui::PressDialogButton(window, IDOK);
    stayed = IsWindow(window) && events_->Count("AddEventInfo") == 0;
    focusAfter = GetFocus();
    zui::PressDialogButton(window, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, stopview::RunModal(dialog));
  EXPECT_TRUE(stayed);
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].text.rfind("\"5\" cannot be used here.", 0)) << boxes[0].text;
  EXPECT_TRUE(focusAfter == data || IsChild(data, focusAfter)) << "the focus back on the field";
}

// An OK that comes while a refusal's box is up (the field's check showed
// it before the click's release came) leaves the box the focus: no second
// box, and the dialog does not take the focus back over the box.
TEST_F(EventDialogTest, OkWhileTheRefusalIsShownLeavesTheBoxTheFocus) {
  auto info = Info();
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  HWND dialogWindow = HWND(), focusInBox = HWND(1);
  zui::ClearMessageBoxes();
  zt::AnswerMessageBoxes({IDOK});
  zui::SetMessageBoxHook([&](const zui::MessageBoxRecord&) {
    SetFocus(HWND());  // the box holds it
    zui::PressDialogButton(dialogWindow, IDOK);
    focusInBox = GetFocus();
  });
  zt::ModalHookScope hook([&](HWND window) {
    dialogWindow = window;
    HWND data = GetDlgItem(window, 10119);
    SetWindowTextA(data, "5");  // nothing evaluates it here
    SetFocus(data);
    zui::PressDialogButton(window, IDOK);
    zui::PressDialogButton(window, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, stopview::RunModal(dialog));
  zui::SetMessageBoxHook(nullptr);
  EXPECT_EQ(HWND(), focusInBox) << "the dialog took the focus from its box";
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(EventDialogTest, ConnectMaxRefusesTooManyMembers) {
  events_->configInts["Event/ConnectMax"] = 4;
  events_->configInts["Event/Connect"] = 1;
  for (DWORD h = 1; h <= 5; ++h) events_->events[h] = dbgfake::TableEvent{2, "(" + std::to_string(h) + ")"};
  events_->freeEvents = {1, 2, 3, 4, 5};
  stopview::CEventAndOrSet dialog(true);
  dialog.m_members = {1, 2, 3, 4, 5};
  zt::AnswerMessageBoxes({IDOK});
  Run(dialog, [&](HWND window) {
    zui::PressDialogButton(window, IDOK);
    EXPECT_TRUE(IsWindow(window)) << "five members stay in the dialog";
    static_cast<CListCtrl*>(dialog.GetDlgItem(10304))->SetCheck(4, FALSE);
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ((stopview::HandleList{1, 2, 3, 4}), dialog.m_members);
  const std::vector<zui::MessageBoxRecord> boxes = zui::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes.back().text.find("at most 4 events")) << boxes.back().text;
}

TEST_F(EventDialogTest, AConnectLowNibbleOtherThanOneOffersOnlyOr) {
  events_->configInts["Event/Connect"] = 2;
  stopview::CEventAndOrSet dialog(true);
  dialog.m_and = true;
  Run(dialog, [&](HWND window) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 10305)));
    EXPECT_EQ(BST_CHECKED, static_cast<int>(SendMessageA(GetDlgItem(window, 10306), BM_GETCHECK, 0, 0)));
  });
  EXPECT_FALSE(dialog.m_and);
}

TEST_F(EventDialogTest, ASingleTimerCandidateNeedsNoTriggerDialog) {
  events_->triggers = {{"TimerOn", 40}, {"TimerOff", 41}};
  events_->configInts["DefaultTrigger/TimerOn"] = 40;
  VARIANT trigger = I2(4);
  EXPECT_EQ(S_OK, stopview::Addin().eventDialog->OpenTriggerSetDialog(&trigger));
  EXPECT_EQ(VT_I2, trigger.vt);
  EXPECT_EQ(4, trigger.iVal);
}

TEST_F(EventDialogTest, ATimerActionListsOnlyItsTriggersAndGivesTheChosenId) {
  events_->triggers = {{"TimerOn", 40}, {"TimerOnB", 42}, {"TimerOff", 41}, {"TagTimerOn", 43}, {"Break", 0}};
  for (const auto& [name, id] : events_->triggers) events_->configInts["DefaultTrigger/" + name] = id;
  std::vector<std::string> listed;
  std::string caption;
  zt::ModalHookScope hook([&](HWND window) {
    listed = Entries(GetDlgItem(window, 10100));
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    caption = text;
    SendMessageA(GetDlgItem(window, 10100), CB_SETCURSEL, 1, 0);
    zui::PressDialogButton(window, IDOK);
  });
  VARIANT trigger = I2(4);
  EXPECT_EQ(S_OK, stopview::Addin().eventDialog->OpenTriggerSetDialog(&trigger));
  EXPECT_EQ((std::vector<std::string>{"Timer on", "TimerOnB"}), listed)
      << "Breakpoint.ini texts; no tag timer, no other action";
  EXPECT_EQ("Trigger Action Selection", caption);
  EXPECT_EQ(VT_UI4, trigger.vt);
  EXPECT_EQ(42u, trigger.ulVal);
}

TEST_F(EventDialogTest, TheSequenceDialogOpensItsAddListOnceShownWithoutBlocking) {
  stopview::CEventSeqSet dialog(false);
  dialog.m_members = {1};
  dialog.m_openClear = true;
  bool beforeShown = true;
  int dialogs = 0;
  zt::ModalHookScope hook([&](HWND window) {
    if (dialogs++ == 0) beforeShown = dialog.m_clearOpened;  // the request is posted, not run
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // The posted request runs in the dialog's own loop, before the Cancel.
  stopview::RunModal(dialog);
  EXPECT_FALSE(beforeShown);
  EXPECT_TRUE(dialog.m_clearOpened);
  EXPECT_EQ(2, dialogs) << "the add dialog opened from the posted request";
}

TEST_F(EventDialogTest, TheSequenceStepsMoveOnlyWhereTheyCan) {
  stopview::CEventSeqSet dialog(false);
  dialog.m_members = {1, 2, 3};
  Run(dialog, [&](HWND window) {
    HWND list = GetDlgItem(window, 10101), up = GetDlgItem(window, 10102), down = GetDlgItem(window, 10103);
    ASSERT_NE(HWND(), list);
    auto select = [&](int at) {
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(10101, LBN_SELCHANGE), 0);
    };
    EXPECT_FALSE(IsWindowEnabled(up));
    EXPECT_FALSE(IsWindowEnabled(down));
    const struct {
      int at;
      bool up, down;
    } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases) {
      select(c.at);
      EXPECT_EQ(c.up, IsWindowEnabled(up) != FALSE) << c.at;
      EXPECT_EQ(c.down, IsWindowEnabled(down) != FALSE) << c.at;
    }
    select(1);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(10103, BN_CLICKED), 0);
    EXPECT_EQ((stopview::HandleList{1, 3, 2}), dialog.m_members);
    EXPECT_TRUE(IsWindowEnabled(up));
    EXPECT_FALSE(IsWindowEnabled(down)) << "the moved step is the last now";
  });
}

TEST_F(EventDialogTest, TheSequenceHelpersAndTheAddressInputAnswerF1WithTheirTopics) {
  auto tree = dbgfake::NewScripted();
  dbgfake::ScriptedObject* raw = tree.Get();
  tree->members["GetCPUName"] = [raw](dbgfake::ScriptArgs&) {
    raw->result->vt = VT_BSTR;
    raw->result->bstrVal = zo::BstrFromAnsi("Vorn");
    return S_OK;
  };
  host_->SetObject("TreeDesk.Service", tree.Get());
  auto help = [](HWND window) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    ::SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  zsh::ClearHtmlHelpLog();
  for (int mode : {1, 0}) {
    stopview::CEventSeqClearSet dialog(mode);
    zt::ModalHookScope hook([&](HWND window) {
      help(window);
      zui::PressDialogButton(window, IDCANCEL);
    });
    stopview::RunModal(dialog);
  }
  {
    stopview::CEventSeqNameDlg dialog;
    zt::ModalHookScope hook([&](HWND window) {
      help(window);
      zui::PressDialogButton(window, IDCANCEL);
    });
    stopview::RunModal(dialog);
  }
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    stopview::CAddressInputSheet sheet;
    zt::ModalHookScope hook([&](HWND window) {
      help(sheet.m_page.GetSafeHwnd());
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    sheet.DoModal();
  }
  std::vector<std::string> topics;
  for (const zsh::HtmlHelpCall& call : zsh::HtmlHelpLog()) topics.push_back(call.file);
  EXPECT_EQ((std::vector<std::string>{
                "ZeltVorn.chm::\\html\\DBG_DLG_EventSeqClr.htm", "ZeltVorn.chm::\\html\\DBG_DLG_EventSeqAdd.htm",
                "ZeltVorn.chm::\\html\\DBG_DLG_EventSeqName.htm", "ZeltVorn.chm::\\html\\DBG_DLG_BrkPntAdrEval.htm"}),
            topics);
}

TEST_F(EventDialogTest, TheDetailDialogKeepsAnUntouchedAddressAndTrimsItsSelectors) {
  events_->configInts["Event/AddressCompare"] = 2;
  auto info = Info();
  info->numbers["AddressType"] = 0;
  info->numbers["AddressCondition"] = 1;
  info->texts["AddressS"] = "0x100";
  stopview::CEventDetailSetDlg dialog(false);
  dialog.m_event = info;
  dialog.m_handle = 9;
  Run(dialog, [&](HWND window) {
    EXPECT_EQ(3, static_cast<int>(SendMessageA(GetDlgItem(window, 10110), CB_GETCOUNT, 0, 0)));
    dialog.ApplyToEvent(false);
    EXPECT_EQ(0, info->numbers["AddressType"]) << "the address was not touched";
    // Condition 3 with an end text keeps no end.
    SendMessageA(GetDlgItem(window, 10110), CB_SETCURSEL, 2, 0);
    SetWindowTextA(GetDlgItem(window, 10112), "0x200");
    dialog.ApplyToEvent(false);
  });
  EXPECT_EQ(2, info->numbers["AddressCondition"]);
  EXPECT_EQ("", info->texts["AddressE"]);
  EXPECT_EQ(3, info->numbers["AddressType"]);
}

TEST_F(EventDialogTest, AnExternalSelectorWithADashStoresNoPatternAndNoMask) {
  events_->configInts["Event/External"] = 3;
  events_->configInts["Event/Repeat"] = 1;
  auto info = Info();
  info->texts["External"] = "1";
  info->texts["ExternalMask"] = "1";
  info->numbers["Repeat"] = 17;
  stopview::CEventDetailSetDlg dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    HWND selector = GetDlgItem(window, 10396);
    ASSERT_TRUE(selector);
    EXPECT_EQ((std::vector<std::string>{"0", "1", "-"}), Entries(selector));
    EXPECT_EQ(1, static_cast<int>(SendMessageA(selector, CB_GETCURSEL, 0, 0))) << "pattern 1";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 10108)));
    EXPECT_EQ(1, static_cast<int>(SendMessageA(GetDlgItem(window, 10448), CB_GETCURSEL, 0, 0))) << "repeat 17";
    SendMessageA(selector, CB_SETCURSEL, 2, 0);
    SendMessageA(GetDlgItem(window, 10448), CB_SETCURSEL, 0, 0);
    dialog.ApplyToEvent(false);
  });
  EXPECT_EQ("", info->texts["External"]);
  EXPECT_EQ("", info->texts["ExternalMask"]);
  EXPECT_EQ(16, info->numbers["Repeat"]);
}

TEST_F(EventDialogTest, TheAddressTypeChoosesTheDialog) {
  const struct {
    SHORT type;
    const char* caption;
  } cases[] = {
      {0, "Variable Event"}, {1, "Function Event"}, {2, "Line Event"}, {3, "Event Detail"}, {-1, "Event Settings"}};
  for (const auto& c : cases) {
    auto info = Info();
    info->numbers["AddressType"] = c.type;
    std::string caption;
    zt::ModalHookScope hook([&](HWND window) {
      char text[100] = {};
      GetWindowTextA(window, text, sizeof text);
      caption = text;
      zui::PressDialogButton(window, IDCANCEL);
    });
    EXPECT_EQ(S_FALSE, stopview::Addin().eventDialog->OpenEventDetailDialog(0, info.Get(), 0));
    EXPECT_EQ(c.caption, caption) << c.type;
  }
}

TEST_F(EventDialogTest, TheVariableDialogOrdersItsDataAndTakesAddressTypeZero) {
  auto info = Info();
  info->texts["Symbol"] = "main:counter";
  stopview::CEventEntryVariable dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    char variable[64] = {};
    GetWindowTextA(GetDlgItem(window, 10122), variable, sizeof variable);
    EXPECT_STREQ("main:counter", variable);
    SetWindowTextA(GetDlgItem(window, 10119), "20");
    SetWindowTextA(GetDlgItem(window, 10120), "10");
    dialog.ApplyToEvent(false);
  });
  EXPECT_EQ("main", info->texts["FunctionName"]);
  EXPECT_EQ("counter", info->texts["Symbol"]);
  EXPECT_EQ(0, info->numbers["AddressType"]);
  EXPECT_EQ("10", info->texts["DataS"]);
  EXPECT_EQ(6, info->numbers["DataCondition"]);
}

TEST_F(EventDialogTest, TheVariableDialogShowsTheSourceOfTheModuleThatHoldsTheFunctionOrTheVariable) {
  dbgfake::FakeProgramClasses classes;
  dbgfake::FakeSource main;
  main.name = "app\\main.c";
  main.module = "main";
  main.functions = {{"tick", 0x100, 0x1FF}};
  dbgfake::FakeSource io;
  io.name = "lib/io.c";
  io.module = "io";
  io.variables = {"counter"};
  dbgfake::FakeProgram::Current().sources = {main, io};
  struct Case {
    const char* sourceFile;
    const char* function;
    const char* symbol;
    const char* shown;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"c:\\work\\given.c", "tick", "counter", "given.c"},  // the event's own file, without folder
           {"", "tick", "local", "main.c"},                      // the function's module
           {"", "", "counter", "io.c"},                          // the variable's module
           {"", "", "tick:counter", "main.c"},                   // a tag with ":" names the function
           {"", "", "unknown", ""},
       }) {
    auto info = Info();
    info->texts["SourceFile"] = c.sourceFile;
    info->texts["FunctionName"] = c.function;
    info->texts["Symbol"] = c.symbol;
    stopview::CEventEntryVariable dialog(false);
    dialog.m_event = info;
    Run(dialog, [&](HWND window) {
      char file[64] = {};
      GetWindowTextA(GetDlgItem(window, 10123), file, sizeof file);
      EXPECT_STREQ(c.shown, file) << c.function << " " << c.symbol;
    });
  }
}

TEST_F(EventDialogTest, TheVariableDialogSharesTheUsedDataTexts) {
  for (int f : {1, 2}) stopview::CEventSetDlg::History(f).clear();
  stopview::CEventSetDlg::Remember(1, "0x10");
  stopview::CEventSetDlg::Remember(2, "0x20");
  auto info = Info();
  info->texts["Symbol"] = "counter";
  stopview::CEventEntryVariable dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    EXPECT_EQ((std::vector<std::string>{"0x10"}), Entries(GetDlgItem(window, 10119)));
    EXPECT_EQ((std::vector<std::string>{"0x20"}), Entries(GetDlgItem(window, 10120)));
    SetWindowTextA(GetDlgItem(window, 10119), "0x30");
    SetWindowTextA(GetDlgItem(window, 10120), "0x40");
    dialog.ApplyToEvent(true);
    EXPECT_TRUE(dialog.CommitEvent());
  });
  EXPECT_EQ((std::vector<std::string>{"0x30", "0x10"}), stopview::CEventSetDlg::History(1));
  EXPECT_EQ((std::vector<std::string>{"0x40", "0x20"}), stopview::CEventSetDlg::History(2));
}

TEST_F(EventDialogTest, WithoutAnAddressMaskTheMaskAndItsLabelAreDisabled) {
  for (const LONG mask : {0L, 2L}) {
    SCOPED_TRACE(mask);
    events_->configInts["Event/AddressMask"] = mask;
    auto info = Info();
    info->texts["Status"] = "execute";
    info->numbers["Kind"] = 2;
    stopview::CEventEntryLine dialog(false);
    dialog.m_event = info;
    Run(dialog, [&](HWND window) {
      HWND edit = GetDlgItem(window, 10126);
      HWND label = GetWindow(edit, GW_HWNDPREV);
      EXPECT_EQ(mask != 0, IsWindowEnabled(edit) != FALSE);
      EXPECT_EQ(mask != 0, IsWindowEnabled(label) != FALSE);
      // A change of the kind keeps them so.
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(10348, CBN_SELCHANGE), 0);
      EXPECT_EQ(mask != 0, IsWindowEnabled(label) != FALSE);
    });
  }
}

// An event unchecked in the add dialog is offered again in the clear
// dialog while the same sequence dialog is open.
TEST_F(EventDialogTest, ARemovedSequenceMemberIsOfferedAgainInTheClearList) {
  for (DWORD h : {1u, 2u, 3u}) events_->events[h] = dbgfake::TableEvent{2, "(" + std::to_string(h) + ")"};
  events_->freeEvents = {};  // the server no longer offers them
  stopview::CEventSeqSet dialog(false);
  dialog.m_members = {1, 2};
  stopview::HandleList offered;
  int step = 0;
  zt::ModalHookScope hook([&](HWND window) {
    ++step;
    if (step == 1) {
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(10307, BN_CLICKED), 0);  // add dialog
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(10136, BN_CLICKED), 0);  // clear dialog
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (step == 2) {
      // Uncheck member 2 in the add dialog.
      auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(GetDlgItem(window, 10118)));
      list->SetCheck(1, FALSE);
      zui::PressDialogButton(window, IDOK);
    } else {
      auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(GetDlgItem(window, 10118)));
      offered.resize(static_cast<std::size_t>(list->GetItemCount()));
      zui::PressDialogButton(window, IDCANCEL);
    }
  });
  stopview::RunModal(dialog);
  EXPECT_EQ((stopview::HandleList{1}), dialog.m_members);
  EXPECT_EQ(1u, offered.size()) << "member 2 is a candidate of the clear list";
}

TEST_F(EventDialogTest, InBreakModeTheKindTakesTheTriggersPlaceAndTheSpinKeepsTheRange) {
  events_->passCountMax = 3;
  auto info = Info();
  info->texts["PassCountText"] = "3";
  stopview::CEventSetDlg dialog(true);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    RECT trigger{}, kind{};
    GetWindowRect(GetDlgItem(window, 10100), &trigger);
    GetWindowRect(GetDlgItem(window, 10348), &kind);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 10100)));
    EXPECT_EQ(trigger.top, kind.top + 0) << "the kind selector moved up to the trigger's row";
    NMUPDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(window, 10105);
    down.hdr.idFrom = 10106;
    down.hdr.code = UDN_DELTAPOS;
    down.iDelta = -1;  // one up: beyond the maximum stays at it
    SendMessageA(window, WM_NOTIFY, 10106, reinterpret_cast<LPARAM>(&down));
    char text[16] = {};
    GetWindowTextA(GetDlgItem(window, 10105), text, sizeof text);
    EXPECT_STREQ("3", text);
    down.iDelta = 5;
    SendMessageA(window, WM_NOTIFY, 10106, reinterpret_cast<LPARAM>(&down));
    GetWindowTextA(GetDlgItem(window, 10105), text, sizeof text);
    EXPECT_STREQ("1", text);
  });
}

TEST_F(EventDialogTest, ABreakKindDisablesTheConditionsWithTheirLabelsAndAnUnresolvedLineHasNoDetail) {
  events_->passCountMax = 5;
  for (const LONG kind : {2L, 0L}) {
    SCOPED_TRACE(kind);
    auto info = Info();
    info->texts["Status"] = "execute";
    info->numbers["Kind"] = kind;
    stopview::CEventSetDlg dialog(false);
    dialog.m_event = info;
    dialog.m_handle = 7;
    Run(dialog, [&](HWND window) {
      for (int id : {10105, 10107}) {
        HWND control = GetDlgItem(window, id);
        HWND label = GetWindow(control, GW_HWNDPREV);
        ASSERT_EQ(0xFFFF, GetDlgCtrlID(label) & 0xFFFF) << id;
        EXPECT_EQ(kind == 2, IsWindowEnabled(control) != FALSE) << id;
        EXPECT_EQ(kind == 2, IsWindowEnabled(label) != FALSE) << id;
      }
    });
  }
  struct Case {
    LONG addressType, resolved;
    bool detail;
  };
  for (const Case& c : {Case{2, -1, false}, Case{2, 1, true}, Case{-1, -1, true}}) {
    SCOPED_TRACE(c.addressType * 10 + c.resolved);
    auto info = Info();
    info->texts["Status"] = "execute";
    info->numbers["Kind"] = 2;
    info->numbers["AddressType"] = c.addressType;
    info->numbers["Resolved"] = c.resolved;
    stopview::CEventEntryLine dialog(false);
    dialog.m_event = info;
    dialog.m_handle = 7;
    bool seen = false;
    Run(dialog, [&](HWND window) {
      HWND detail = GetDlgItem(window, 10076);
      ASSERT_NE(HWND(), detail);
      seen = true;
      EXPECT_EQ(c.detail, IsWindowEnabled(detail) != FALSE);
    });
    EXPECT_TRUE(seen);
  }
}

TEST_F(EventDialogTest, UsedAddressTextsComeBackNewestFirst) {
  stopview::CEventSetDlg::History(0).clear();
  stopview::CEventSetDlg::Remember(0, "main");
  stopview::CEventSetDlg::Remember(0, "0x100");
  stopview::CEventSetDlg::Remember(0, "MAIN");
  EXPECT_EQ((std::vector<std::string>{"MAIN", "0x100"}), stopview::CEventSetDlg::History(0));
  auto info = Info();
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  Run(dialog, [&](HWND window) {
    EXPECT_EQ((std::vector<std::string>{"MAIN", "0x100"}), Entries(GetDlgItem(window, 10129)));
  });
}

TEST_F(EventDialogTest, TheDetailButtonHandsACopyToTheDetailDialog) {
  dbgfake::FakeEventInfoClass infos;
  auto info = Info();
  info->texts["AddressS"] = "0x40";
  stopview::CEventSetDlg dialog(false);
  dialog.m_event = info;
  int opened = 0;
  std::string shownStart;
  zt::ModalHookScope hook([&](HWND window) {
    if (++opened == 1) {
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(10076, BN_CLICKED), 0);
      zui::PressDialogButton(window, IDCANCEL);  // the detail dialog was cancelled
      return;
    }
    char text[32] = {};
    GetWindowTextA(GetDlgItem(window, 10111), text, sizeof text);
    shownStart = text;
    zui::PressDialogButton(window, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, stopview::RunModal(dialog));
  EXPECT_EQ(2, opened);
  // The copy, then the probes that resolve the start text for its label.
  ASSERT_GE(infos.made.size(), 2u);
  EXPECT_EQ("0x40", infos.made[0]->texts["AddressS"]);
  EXPECT_EQ((std::vector<std::string>{"CopyFrom", "ResolveAddress 0"}), infos.made[1]->calls);
  EXPECT_EQ("0x40", shownStart) << "the detail dialog edits a copy of the working event";
}

TEST_F(EventDialogTest, TheFieldCheckPassesEmptyTextsAndNeedsWholeNumbersAndTheEvaluator) {
  EXPECT_TRUE(stopview::EvaluationCheck("", 4));
  EXPECT_TRUE(stopview::EvaluationCheck("  ", 1));
  EXPECT_FALSE(stopview::EvaluationCheck("12x", 4)) << "not a whole number";
  EXPECT_FALSE(stopview::EvaluationCheck("0x10", 0)) << "no evaluator: nothing can be checked";
  unsigned long value = 0;
  EXPECT_TRUE(stopview::WholeNumber(" 0x10 ", value));
  EXPECT_EQ(16u, value);
  EXPECT_FALSE(stopview::WholeNumber("-1", value));
}

TEST_F(EventDialogTest, TheAddressInputJoinsFileFunctionAndVariable) {
  stopview::CEventSupportProperty1 page;
  page.m_lineMode = false;
  page.m_file = "a.c";
  page.m_function = "f";
  page.m_variable = "&v";
  ASSERT_TRUE(page.BuildAddress());
  EXPECT_EQ("&\"a.c\":f:v", page.m_address);
  EXPECT_EQ(-1, page.m_addressType) << "nothing found without the object-file manager";
  // A source line needs a known file: without one the page stays open.
  page.m_lineMode = true;
  page.m_line = "12";
  EXPECT_FALSE(page.BuildAddress());
}

TEST_F(EventDialogTest, BreakpointIniGivesTriggerTextsAndKindsInFileOrder) {
  const std::string ini = sandbox().tempDir() + "/Breakpoint.ini";
  {
    FILE* f = std::fopen(ini.c_str(), "wb");
    std::fputs("[Trigger]\r\nBreak=Stop here\r\n[BreakResource]\r\nSoft=0\r\nOdd\r\nHard=1\r\n", f);
    std::fclose(f);
  }
  EXPECT_EQ("Stop here", stopview::TriggerText(ini, "Break"));
  EXPECT_EQ("Trace", stopview::TriggerText(ini, "Trace"));
  const auto kinds = stopview::BreakResourceKinds(ini);
  ASSERT_EQ(3u, kinds.size());
  EXPECT_EQ("Soft", kinds[0].first);
  EXPECT_EQ(4, kinds[1].second) << "a key without a number is kind 4";
  const std::string empty = sandbox().tempDir() + "/Empty.ini";
  {
    FILE* f = std::fopen(empty.c_str(), "wb");
    std::fputs("[BreakResource]\r\n", f);
    std::fclose(f);
  }
  EXPECT_TRUE(stopview::BreakResourceKinds(empty).empty());
}

}  // namespace
}  // namespace svtest
