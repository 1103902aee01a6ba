// The source windows' context menu, the event list, the pairing warning
// and the trace window's dialogs.
#include "textdesk/contextmenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "oleaut/safearray.h"
#include "service_support.h"
#include "testkit/dialogs.h"
#include "textdesk/dbglink.h"
#include "textdesk/profile.h"
#include "ui/zui.h"

namespace textdesk_test {
namespace {

// One profile entry: style, text, command, hide flags, submenu.
struct Entry {
  // The values are menu flags: 0 makes a text item and 2048 (0x800, MF_SEPARATOR) a separator.
  int style;
  std::string text;
  // For a popup this is its own number instead of a command id. Entries naming that number in
  // submenu go inside it: {0, "Sub", 5, 0, 0} holds {0, "Inside", 40001, 0, 5}.
  LONG command;
  // Each set bit names a condition that hides the entry, so 0 shows it in every state and 255 in
  // none of those tested here.
  int hide;
  int submenu;
};

void PutHandles(VARIANT& out, const std::vector<DWORD>& handles) {
  VARIANT list;
  VariantInit(&list);
  textdesk::DWordArrayToVariant(handles, list);
  PutVariant(out, list);
}

// The result must be a complete profile, because the menu code reads the entry count first and
// then five keys per entry.
std::string ProfileWith(const std::vector<Entry>& entries) {
  std::string text = "[SourceService]\r\nPopupMenuCount=" + std::to_string(entries.size()) + "\r\n";
  char key[32];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // The index has two digits and the key stems are padded with underscores to 16 characters, so
    // entry 3 becomes PopupMenuStyle__03 and PopupMenuCommand03.
    std::snprintf(key, sizeof key, "%02zu", i);
    text += std::string("PopupMenuStyle__") + key + "=" + std::to_string(e.style) + "\r\n";
    text += std::string("PopupMenuString_") + key + "=" + e.text + "\r\n";
    text += std::string("PopupMenuCommand") + key + "=" + std::to_string(e.command) + "\r\n";
    text += std::string("PopupMenuEnable_") + key + "=" + std::to_string(e.hide) + "\r\n";
    text += std::string("PopupMenuSubNum_") + key + "=" + std::to_string(e.submenu) + "\r\n";
  }
  // Trigger 1 gets the name Read, which the test with twelve events finds again in the item text
  // "Event: Read".
  return text + "[EventTrigger]\r\n1=Read\r\n";
}

class ContextMenuTest : public ServiceTest {
 protected:
  // One scripted object plays both the debug item and the source object, and a second one the
  // event command. Most answers read the fixture's fields at call time, so a test can change
  // attribute, lineEvents or triggers after this has run.
  void SetUp() override {
    ServiceTest::SetUp();
    sandbox().writeFile("Work/m.c", "int a;\r\nint b;\r\nint c;\r\n");
    item = NewScripted();
    // It serves as the document's source object too.
    item->identities = {textdesk::kIidDebuggerObject, textdesk::kIidOmfSource};
    item->Answer("AttachByName", S_OK);
    item->Answer("SetSourceWindowData", S_OK);
    item->Answer("SetLineMultiData", S_OK);
    // The raw pointer avoids a reference cycle: a ComPtr captured in a function that the object
    // itself stores would keep the object alive for good.
    ScriptedObject* self = item.Get();
    item->members["Attribute"] = [this, self](ScriptArgs&) {
      if (self->result) {
        self->result->vt = VT_I2;
        self->result->iVal = attribute;
      }
      return S_OK;
    };
    item->AnswerLong("QueryCommandAddin", 1);
    // Just the handles are given out, in ascending order because they are map keys. The trigger
    // number has to be asked for separately through GetEventTrigger.
    item->members["GetLineEvent"] = [this](ScriptArgs& a) {
      if (a.size() != 2) return DISP_E_BADPARAMCOUNT;  // the list and a number
      std::vector<DWORD> handles;
      for (const auto& [handle, trigger] : lineEvents) handles.push_back(handle);
      PutHandles(*a[0], handles);
      return S_OK;
    };
    held() = item;
    // The factory ignores the class id and lets QueryInterface decide by the identities set above.
    // Since it looks at held() on each call, a test takes the debug item away simply by clearing
    // held().
    textdesk::SetOmfObjectFactory([](const CLSID&, const IID& iid, void** out) {
      return held() ? held()->QueryInterface(iid, out) : E_NOINTERFACE;
    });

    events = NewScriptedEventCommand();
    events->members["GetEventAddressCondition"] = [](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], 1);
      return S_OK;
    };
    events->members["GetEventTrigger"] = [this](ScriptArgs& a) {
      const DWORD handle = static_cast<DWORD>(ScriptedObject::Number(*a[0]));
      const auto it = triggers.find(handle);
      // A handle missing from triggers is an error, so an event in lineEvents needs an entry in
      // triggers too; SetLineEvents fills both.
      if (it == triggers.end()) return E_INVALIDARG;
      ScriptedObject::PutLong(*a[1], it->second);
      return S_OK;
    };
    events->members["GetEventText"] = [](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], ("(" + std::to_string(ScriptedObject::Number(*a[0])) + ") event").c_str());
      return S_OK;
    };
    events->members["IsEventPoint"] = [](ScriptArgs&) { return S_OK; };
    // This lists every known event, while GetLineEvent lists those at the caret line. The pairing
    // tests fill triggers alone.
    events->members["GetEventItems"] = [this](ScriptArgs& a) {
      std::vector<DWORD> handles;
      for (const auto& [handle, trigger] : triggers) handles.push_back(handle);
      return GiveHandles(*a[0], handles);
    };
    textdesk::Partners().eventCommand = events.Get();
  }
  // The menu hook, the warning switch and held() outlive the fixture object. Left as they are,
  // they would carry one test's state into the next, for example a warning switched off by a
  // ticked box.
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    textdesk::EventWarningEnabled() = TRUE;
    held() = nullptr;
    ServiceTest::TearDown();
  }
  static zc::ComPtr<ScriptedObject>& held() {
    static zc::ComPtr<ScriptedObject> object;
    return object;
  }
  void UseEntries(const std::vector<Entry>& entries) { UseProfile(ProfileWith(entries)); }
  // Events at the caret line: handle -> trigger number.
  void SetLineEvents(int count, SHORT trigger = 1) {
    // Only the line's list starts afresh. After SetLineEvents(12) and then SetLineEvents(1) the
    // line has handle 100, while triggers still knows 100 to 111.
    lineEvents.clear();
    for (int i = 0; i < count; ++i) {
      lineEvents[100 + i] = trigger;
      triggers[100 + i] = trigger;
    }
  }
  CSourceView* OpenView() {
    CSourceDocument* doc = OpenSource("C:\\Work\\m.c");
    // The result is null when the document can't be opened, so callers assert on it before use.
    return doc ? SourceViewOf(doc) : nullptr;
  }
  // The menu the user would see, read when it is tracked.
  std::vector<zui::MenuNode> Show(CSourceView* view) {
    std::vector<zui::MenuNode> shown;
    // The hook copies the tree while the menu exists and answers 0, meaning that nothing was
    // chosen, so no command runs. If no menu is tracked, the returned list stays empty.
    zui::SetTrackPopupMenuHook([&shown](HMENU menu, UINT, int, int, HWND) -> UINT {
      shown = zui::MenuTree(menu);
      return 0;
    });
    // The point (-1, -1) is what Windows sends for a context menu opened from the keyboard, where
    // there is no mouse position.
    textdesk::ShowSourceContextMenu(*view, CPoint(-1, -1));
    return shown;
  }
  static std::vector<UINT> Ids(const std::vector<zui::MenuNode>& nodes) {
    std::vector<UINT> ids;
    // A separator becomes 0 and a popup 1, which can't be mistaken for the commands the tests use,
    // as those are large numbers.
    for (const auto& n : nodes) ids.push_back(n.separator() ? 0 : n.subMenu ? 1 : n.id);
    return ids;
  }

  zc::ComPtr<ScriptedObject> item, events;
  // With 2 the event entries can appear and with 1 they are dropped; 0 brings in entry 39134
  // instead.
  SHORT attribute = 2;
  std::map<DWORD, SHORT> lineEvents;
  std::map<DWORD, SHORT> triggers;
};

// Each row differs from the first in one condition, so a changed id points to one flag. Connecting
// swaps 40006 (0x200) for 40007 (0x100), mixed mode swaps 40004 (0x20) for 40005 (0x10), and a
// selection adds 40003 (0x01). 40002, 40008 and 40009 appear in no row.
TEST_F(ContextMenuTest, HideFlagsZeroShowEverywhereAndTheDefaultNever) {
  UseEntries({{0, "Always", 40001, 0, 0},
              {0, "Never", 40002, 255, 0},
              {0, "NoSelection", 40003, 0x01, 0},
              {0, "NoMixed", 40004, 0x20, 0},
              {0, "NoSource", 40005, 0x10, 0},
              {0, "Unconnected", 40006, 0x200, 0},
              {0, "Connected", 40007, 0x100, 0},
              {0, "Gone", 40008, 0x400, 0},
              {0, "NotCurrentPc", 40009, 0x80, 0}});
  CSourceView* view = OpenView();
  ASSERT_NE(view, nullptr);
  struct Case {
    bool connected, mixed, selection;
    std::vector<UINT> ids;
  } cases[] = {
      {false, false, false, {40001, 40004, 40006}},
      {true, false, false, {40001, 40004, 40007}},
      {false, true, false, {40001, 40005, 40006}},
      {false, false, true, {40001, 40003, 40004, 40006}},
  };
  for (const Case& c : cases) {
    // Go by the value here and not by the method's name: S_OK goes with the connected row and
    // S_FALSE with the others.
    manager->Answer("IsNotConnected", c.connected ? S_OK : S_FALSE);
    textdesk::Partners().manager = manager.Get();
    view->GetSourceDocument()->m_nMixed = c.mixed ? 1 : 0;
    if (c.selection) {
      SECEdit* edit = view->GetEdit();
      // The selection runs from the start of one line into the next, which gives a debug range of
      // kind 3 or more.
      view->SelectPositions(TextPos{edit->GetLine(1), 0}, TextPos{edit->GetLine(2), 2}, FALSE);
    } else {
      view->ClearSelection(FALSE);
    }
    // This checks the setup before the menu is judged, so a selection that did not take is not
    // mistaken for a wrong hide flag.
    ASSERT_EQ(view->GetDebugRange().kind >= 3, c.selection);
    EXPECT_EQ(Ids(Show(view)), c.ids) << c.connected << c.mixed << c.selection;
  }
  view->GetSourceDocument()->m_nMixed = 0;
  // The view's own message opens this menu, not the edit engine's.
  std::vector<zui::MenuNode> viaMessage;
  zui::SetTrackPopupMenuHook([&viaMessage](HMENU menu, UINT, int, int, HWND) -> UINT {
    viaMessage = zui::MenuTree(menu);
    return 0;
  });
  view->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(view->GetSafeHwnd().v), MAKELPARAM(-1, -1));
  EXPECT_EQ(Ids(viaMessage), (std::vector<UINT>{40001, 40003, 40004, 40006}));  // as the last case
  // An entry whose command no add-in serves is dropped.
  item->AnswerLong("QueryCommandAddin", 0);
  EXPECT_TRUE(Show(view).empty());
}

TEST_F(ContextMenuTest, TwelveEventsListTheFirstEightThenASeparatorAndOneIsAPlainItem) {
  // The second entry belongs to submenu 1, the list that 39114 opens when the line has several
  // events. With a single event there is no such list, and 39115 disappears with it.
  UseEntries({{0, "Events", 39114, 0, 0}, {0, "All events", 39115, 0, 1}});
  SetLineEvents(12);
  CSourceView* view = OpenView();
  ASSERT_NE(view, nullptr);
  auto made = view->MakeDebugItem();
  ASSERT_TRUE(made);
  // Without a menu to fill, the call still returns the number of items, here limited to 8 of the
  // 12 events.
  EXPECT_EQ(textdesk::FillEventNumberMenu(nullptr, made.Get()), 8);
  made = nullptr;
  auto shown = Show(view);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_TRUE(shown[0].subMenu);
  EXPECT_EQ(shown[0].text, "Events");
  std::vector<UINT> expected;
  // Eight consecutive ids stand for the listed events; the separator and 39115 follow them.
  for (UINT id = 39116; id <= 39123; ++id) expected.push_back(id);
  expected.push_back(0);
  expected.push_back(39115);
  EXPECT_EQ(Ids(shown[0].children), expected);
  EXPECT_EQ(shown[0].children[0].text, "Event: Read");

  SetLineEvents(1);
  shown = Show(view);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].subMenu);
  EXPECT_EQ(shown[0].id, 39114u);

  // Another attribute than a line or an unknown one: no event entry.
  attribute = 1;
  EXPECT_TRUE(Show(view).empty());
}

TEST_F(ContextMenuTest, NoTrailingOrDoubledSeparatorAndNoEmptyPopup) {
  UseEntries({{2048, "", 0, 0, 0},
              {0, "A", 40001, 0, 0},
              {2048, "", 0, 0, 0},
              {0, "Hidden", 40002, 255, 0},
              {2048, "", 0, 0, 0},
              {0, "B", 40003, 0, 0},
              {2048, "", 0, 0, 0},
              {0, "Sub", 3, 0, 0},
              {0, "In sub", 40004, 255, 3},
              {2048, "", 0, 0, 0}});
  CSourceView* view = OpenView();
  ASSERT_NE(view, nullptr);
  // The separator in front of A stays. Hidden leaves two separators next to each other, of which
  // one remains. Sub loses its only entry and goes, and then both separators after B are trailing
  // and go as well.
  EXPECT_EQ(Ids(Show(view)), (std::vector<UINT>{0, 40001, 0, 40003}));

  // The tidy pass on its own: separators before a removed end go too.
  struct Case {
    std::vector<int> items;  // 0 separator, 1 item, 2 empty popup
    std::vector<UINT> ids;
  } cases[] = {{{1, 0, 0, 1}, {1, 0, 1}}, {{1, 0, 2}, {1}}, {{1, 0, 0}, {1}}, {{0, 1}, {0, 1}}, {{2, 2}, {}}};
  // In {1, 0, 2} the empty popup has to go first, because only then is the separator the last item
  // and removable. {0, 1} shows that a leading separator is kept, and {2, 2} that a menu may end
  // up empty.
  for (const Case& c : cases) {
    CMenu menu;
    menu.CreatePopupMenu();
    for (int kind : c.items) {
      if (kind == 0) menu.AppendMenu(MF_SEPARATOR);
      if (kind == 1) menu.AppendMenu(MF_STRING, 1, "x");
      if (kind == 2) {
        CMenu sub;
        sub.CreatePopupMenu();
        // Detach gives the popup's handle to the parent menu. Otherwise the CMenu destructor would
        // destroy the popup at the end of this block while the parent still refers to it.
        menu.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(sub.Detach())), "p");
      }
    }
    textdesk::TidyContextMenu(menu);
    EXPECT_EQ(Ids(zui::MenuTree(menu.GetSafeHmenu())), c.ids);
    menu.DestroyMenu();
  }
}

TEST_F(ContextMenuTest, ItemsGetTheHostsShortcutTextsOfTheirMappedCommands) {
  // Entry 39125 is looked up under 39174, the command it is mapped to, while 40001 is looked up
  // under its own id. 40002 has no key here and so gets no tab.
  host_->accelKeys = {{39174, "Ctrl+F9"}, {40001, "F2"}};
  UseEntries({{0, "Enable Event\tOld", 39125, 0, 0},
              {0, "Own", 40001, 0, 0},
              {0, "Plain", 40002, 0, 0},
              {0, "Sub", 5, 0, 0},
              {0, "Inside", 40001, 0, 5}});
  CSourceView* view = OpenView();
  ASSERT_NE(view, nullptr);
  item->AnswerLong("GetLineEventEnable", 1);
  const auto shown = Show(view);
  ASSERT_EQ(shown.size(), 4u);
  // The text after the tab in the profile is replaced, not extended: "Old" is gone.
  EXPECT_EQ(shown[0].text, "Enable Event\tCtrl+F9");
  EXPECT_EQ(shown[1].text, "Own\tF2");
  EXPECT_EQ(shown[2].text, "Plain");
  ASSERT_EQ(shown[3].children.size(), 1u);
  EXPECT_EQ(shown[3].children[0].text, "Inside\tF2");
}

TEST_F(ContextMenuTest, CommandsFollowTheItemAndItsEventsState) {
  // Bit 0x04: hidden while the state holds; 0x08: while it does not.
  UseEntries({{0, "Variable", 39134, 0, 0},
              {0, "Function", 39136, 0, 0},
              {0, "Enabled event", 39124, 0x04, 0},
              {0, "Disabled event", 39126, 0x08, 0},
              {0, "Break set", 39127, 0x04, 0},
              {0, "Copy", 57634, 0, 0},
              {0, "Undo", 57643, 0, 0}});
  CSourceView* view = OpenView();
  ASSERT_NE(view, nullptr);
  item->AnswerLong("GetLineEventEnable", 1);
  item->AnswerLong("GetBreakSet", 0);
  attribute = 2;
  auto shown = Show(view);
  // GetLineEventEnable answers 1, so flag 0x04 hides 39124 and flag 0x08 lets 39126 through.
  EXPECT_EQ(Ids(shown), (std::vector<UINT>{39126, 57634, 57643}));
  // The two edit commands are grayed instead of removed when they can't be used; nothing is
  // selected or typed in this view.
  EXPECT_TRUE(shown[1].grayed());
  EXPECT_TRUE(shown[2].grayed());
  attribute = 0;
  item->AnswerLong("GetLineEventEnable", 0);
  item->AnswerLong("GetBreakSet", 1);
  // Attribute 0 removes both event entries, although the event now counts as disabled and 0x04
  // alone would let 39124 through. 39127 comes in with the new attribute and break state together.
  EXPECT_EQ(Ids(Show(view)), (std::vector<UINT>{39134, 39127, 57634, 57643}));
  // Without a debug item the debugger commands go, the others stay.
  held() = nullptr;
  EXPECT_EQ(Ids(Show(view)), (std::vector<UINT>{57634, 57643}));
}

TEST_F(ContextMenuTest, OnceTheBoxIsTickedWithOkNoPairingWarningUntilTheAddinLoadsAgain) {
  triggers = {{5, 2}};  // an event point of another trigger
  int shown = 0;
  std::string title, message;
  {
    // The hook answers the dialog while it is open and is withdrawn at the end of the block, so
    // the calls after the block have nobody to close a dialog.
    zt::ModalHookScope hook([&](HWND dialog) {
      ++shown;
      char text[256] = {};
      GetWindowTextA(dialog, text, sizeof text);
      title = text;
      GetDlgItemTextA(dialog, 10189, text, sizeof text);
      message = text;
      // The tick has an effect only because OK follows it; the next test ticks the same box and
      // cancels.
      CheckDlgButton(dialog, 10188, BST_CHECKED);
      zui::PressDialogButton(dialog, IDOK);
    });
    // Type 2 after a start point of section 2 (trigger 18): its end (17)
    // is missing.
    service->m_dwLastChangedEvent = 6;
    triggers[6] = 18;
    textdesk::WarnIfEventNotPaired(2);
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(title, "Section Start");
  EXPECT_EQ(message, "The end point of section 2 is not set.");
  EXPECT_FALSE(textdesk::EventWarningEnabled());
  // No dialog now (one nobody ends would fail the test).
  for (int type : {1, 2, 3}) textdesk::WarnIfEventNotPaired(type);
}

TEST_F(ContextMenuTest, APairedEventOrACancelledWarningKeepsTheSwitch) {
  triggers = {{5, 1}};
  textdesk::WarnIfEventNotPaired(1);  // the trace end exists: no dialog
  // Trigger 2 does not satisfy type 1, so replacing the trigger makes the warning appear.
  triggers = {{5, 2}};
  {
    zt::ModalHookScope hook([](HWND dialog) {
      CheckDlgButton(dialog, 10188, BST_CHECKED);
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    textdesk::WarnIfEventNotPaired(1);
  }
  EXPECT_TRUE(textdesk::EventWarningEnabled());
}

TEST_F(ContextMenuTest, TraceDialogsGoThroughTheTraceWindowsService) {
  // Two failures are told apart: with no trace object registered the interface is unknown, and
  // with an object lacking the method, the name is.
  EXPECT_EQ(textdesk::OpenTraceTriggerDialog(), DISP_E_UNKNOWNINTERFACE);
  EXPECT_FALSE(textdesk::IsTraceEntryAvailable());
  auto trace = NewScripted();
  host_->objects["HistView.Service"] = trace.Get();
  EXPECT_EQ(textdesk::OpenTraceTriggerDialog(), DISP_E_UNKNOWNNAME);
  trace->Answer("OpenSrcdlgTraceTrigger", S_OK);
  // As the trace window declares it: a method of the item and an out flag.
  trace->members["EnableEntryByPilotAgent"] = [](ScriptArgs& a) {
    if (a.size() != 2 || a[1]->vt != (VT_BYREF | VT_BOOL)) return DISP_E_BADPARAMCOUNT;
    *a[1]->pboolVal = VARIANT_FALSE;  // not looked at
    return S_OK;
  };
  trace->Answer("OpenSrcdlgTraceMode", S_OK);
  EXPECT_EQ(textdesk::OpenTraceTriggerDialog(), 1);
  // The answer follows the S_OK of the call, so it is true although the out flag was set to
  // VARIANT_FALSE.
  EXPECT_TRUE(textdesk::IsTraceEntryAvailable());
  textdesk::OpenTraceModeDialog();
  EXPECT_EQ(trace->CallCount("OpenSrcdlgTraceMode"), 1);

  // Setting a trace trigger whose dialog is not confirmed removes the
  // event the command made.
  trace->Answer("OpenSrcdlgTraceTrigger", S_FALSE);
  std::vector<VARIANT> removed;
  events->members["RemoveEventItems"] = [&removed](ScriptArgs& a) {
    // A plain copy of the VARIANT is enough, since a VT_UI4 value owns no memory.
    removed.push_back(*a[0]);
    return S_OK;
  };
  item->members["ExecCommand"] = [this](ScriptArgs& a) {
    EXPECT_EQ(ScriptedObject::Number(*a[0]), 39105);
    // The scripted command leaves its new event's number here, and that is where the removal
    // afterwards finds 77.
    service->m_dwLastChangedEvent = 77;
    return S_OK;
  };
  CSourceView* view = OpenView();
  ASSERT_NE(view, nullptr);
  textdesk::RunContextCommand(*view, 39105);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].vt, VT_UI4);  // the only single form the event command takes
  EXPECT_EQ(removed[0].ulVal, 77u);
  ASSERT_FALSE(host_->activeDockWrites.empty());
  EXPECT_EQ(host_->activeDockWrites.back(), 0);
  // 39152 only opens the trigger dialog.
  textdesk::RunContextCommand(*view, 39152);
  EXPECT_EQ(item->CallCount("ExecCommand"), 1);
  // The three calls are the confirmed one above, the one after 39105 and the one for 39152. The
  // two early attempts never reached the method.
  EXPECT_EQ(trace->CallCount("OpenSrcdlgTraceTrigger"), 3);
}

}  // namespace
}  // namespace textdesk_test
