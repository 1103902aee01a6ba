// The event window's context menu and drop menu for a selection, and what
// a drop onto the event tree does.
#include <functional>
#include <string>
#include <vector>

#include "eventdlg.h"
#include "mfc/menu.h"
#include "triggerview_support.h"
#include "warningdlg.h"

namespace tvtest {
namespace {

using dbgfake::TableEvent;
using triggerview::CEventDlg;

// Runs the event dialog modally on a fake event table and compares the menus it builds, as strings
// of command ids, and the server calls a drop causes. The fixture connects the add-in before a
// test fills the table; WithDialog then opens the dialog and runs the test body inside the modal
// loop. Settings are changed while the dialog stays open, so a later step works on what earlier
// steps left behind.
class EventMenuTest : public TriggerViewTest {
 protected:
  void SetUp() override {
    TriggerViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    OfferStopView();
    events_->triggers = {{"Break", 1}};
    events_->configInts["Event/Connect"] = 1;
  }
  // A failed ASSERT leaves just the body, so EndDialog is still reached and the modal loop ends.
  // ran is set before the body starts, so a dialog opened from within it makes the hook return at
  // once instead of running the body again.
  void WithDialog(const std::function<void(CEventDlg&)>& body) {
    CEventDlg dialog(nullptr);
    bool ran = false;
    zt::ModalHookScope hook([&](HWND) {
      if (ran) return;
      ran = true;
      body(dialog);
      dialog.EndDialog(IDCANCEL);
    });
    triggerview::RunModalDialog(dialog);
    EXPECT_TRUE(ran);
  }
  // A row matches by its event handle and by whether it has a parent: member picks rows inside a
  // group, the default picks top-level rows. The first match also goes through SelectItem. A
  // handle without such a row is passed over silently.
  static void Select(CEventDlg& d, const std::vector<DWORD>& refs, bool member = false) {
    d.m_tree.ClearSelection();
    bool first = true;
    for (DWORD h : refs)
      for (std::size_t i = 0; i < d.m_tree.m_rowItems.size(); ++i)
        if (d.m_tree.m_rowEvents[i] == h && (d.m_tree.GetParentItem(d.m_tree.m_rowItems[i]) != HTREEITEM()) == member) {
          if (first) d.m_tree.SelectItem(d.m_tree.m_rowItems[i]);
          d.m_tree.SetSelected(d.m_tree.m_rowItems[i], TRUE);
          first = false;
        }
    d.UpdateControls();
  }
  // The command ids of a menu, sub-menus as "[...]".
  static std::string Ids(CMenu& menu) {
    // Sub-menus are looked for first because GetMenuItemID gives no usable id for them. Separators
    // have id 0 and are dropped, so the text shows the order of the commands but not the lines
    // between them.
    std::string text;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
      if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) {
        text += "[" + Ids(*sub) + "] ";
        continue;
      }
      const UINT id = menu.GetMenuItemID(static_cast<int>(i));
      if (id != 0) text += std::to_string(id) + " ";
    }
    return text;
  }
  void Event(DWORD h, LONG kind = 2, bool top = true) {
    TableEvent e = Point("(" + std::to_string(h) + ") event", true);
    e.kind = kind;
    e.trigger = 1;
    if (top)
      events_->Add(h, e);
    else
      events_->events[h] = e;
  }
  // The members are stored without a top-level place, so they are listed through their group.
  void Group(DWORD h, LONG kind, std::vector<DWORD> members) {
    for (DWORD m : members) Event(m, 2, false);
    TableEvent g{kind, "group " + std::to_string(h)};
    g.members = std::move(members);
    g.trigger = 1;
    if (kind == 6) {
      g.hasSequenceInfo = true;
      g.condition = "cond";
    }
    events_->Add(h, g);
  }
};

TEST_F(EventMenuTest, NothingSelectedOffersOnlyANewEvent) {
  Event(1);
  WithDialog([&](CEventDlg& d) {
    d.m_tree.ClearSelection();
    d.UpdateControls();
    CMenu menu;
    CMenu* popup = nullptr;
    ASSERT_TRUE(d.BuildContextMenu(menu, popup));
    EXPECT_EQ("39335 ", Ids(*popup));
    CString text;
    popup->GetMenuString(39335, text, MF_BYCOMMAND);
    EXPECT_EQ("&New...", std::string(text));
  });
}

TEST_F(EventMenuTest, TheGroupPopupsListEightGroupsAndFollowTheConnectCapability) {
  // Nine groups, one more than the pop-up takes: 100 with members 101 and 102, up to 180 with 181
  // and 182.
  for (DWORD g = 0; g < 9; ++g) Group(100 + g * 10, 4, {100 + g * 10 + 1, 100 + g * 10 + 2});
  Event(1);
  WithDialog([&](CEventDlg& d) {
    Select(d, {1});
    CMenu menu;
    CMenu* popup = nullptr;
    ASSERT_TRUE(d.BuildContextMenu(menu, popup));
    EXPECT_EQ("39335 39321 39326 [39482 39366 39367 39368 39369 39370 39371 39372 39373 ] [39483 ] [39484 ] ",
              Ids(*popup));
    EXPECT_EQ(8u, d.m_menuGroups[0].size());
    events_->configInts["Event/Connect"] = 3;
    CMenu menu3;
    ASSERT_TRUE(d.BuildContextMenu(menu3, popup));
    EXPECT_EQ("39335 39321 39326 [39484 ] ", Ids(*popup)) << "sequences only";
    // While running (events may be set then) a single selection, no pop-ups.
    events_->configInts["Event/Connect"] = 1;
    events_->running = true;
    events_->settableWhileRunning = true;
    events_->changeableWhileRunning = {1};
    CMenu running;
    ASSERT_TRUE(d.BuildContextMenu(running, popup));
    EXPECT_EQ("39321 39326 ", Ids(*popup));
    Select(d, {1, 100});
    CMenu several;
    EXPECT_FALSE(d.BuildContextMenu(several, popup));
  });
}

TEST_F(EventMenuTest, TheDropMenuOffersTheGroupsConnectAllows) {
  Event(1);
  WithDialog([&](CEventDlg& d) {
    const struct {
      LONG connect;
      const char* ids;
    } cases[] = {{1, "39339 39340 39341 "}, {2, "39340 39341 "}, {3, "39341 "}};
    for (const auto& c : cases) {
      events_->configInts["Event/Connect"] = c.connect;
      CMenu menu;
      CMenu* popup = nullptr;
      ASSERT_TRUE(d.BuildDropMenu(menu, popup));
      EXPECT_EQ(c.ids, Ids(*popup)) << c.connect;
    }
    events_->configInts["Event/Connect"] = 0;
    CMenu none;
    CMenu* popup = nullptr;
    EXPECT_FALSE(d.BuildDropMenu(none, popup));
  });
}

TEST_F(EventMenuTest, DropsOnTheBlankRowAnEventOfKindNineAGroupAndASequence) {
  Group(20, 4, {21, 22});
  Group(30, 5, {31, 32, 33});
  Group(40, 6, {41, 42, 43});
  Event(1, 9);
  Event(2);
  WithDialog([&](CEventDlg& d) {
    // A drop that does nothing adds no entry, so the number of calls is compared; back() would
    // still show an older call.
    const std::size_t before = events_->calls.size();
    d.m_tree.BeginDrag({2});
    d.OnDrop(1);
    EXPECT_EQ(before, events_->calls.size()) << "kind 9: nothing";
    // A member of a two-member group leaves it: the group is dissolved.
    d.m_tree.BeginDrag({21});
    d.OnDrop(0);
    EXPECT_EQ("EnableEvent 20 0", events_->calls.back());
    // Of three, the group is set again with the others.
    d.m_tree.BeginDrag({31});
    d.OnDrop(0);
    // The text ends in a blank because this group has no condition; the sequence below ends in
    // cond.
    EXPECT_EQ("SetEventConnection 30 32,33 1 1 ", events_->calls.back());
    // An event dropped on a member of an OR group joins that group.
    d.m_tree.BeginDrag({2});
    d.OnDrop(32);
    EXPECT_EQ("AddEventToConnection 30 2", events_->calls.back());
    // Sequence members dropped on a member move in front of it; on the
    // sequence's own row nothing changes.
    const std::size_t calls = events_->calls.size();
    d.m_tree.BeginDrag({43});
    d.OnDrop(40);
    EXPECT_EQ(calls, events_->calls.size());
    d.m_tree.BeginDrag({43});
    d.OnDrop(41);
    EXPECT_EQ("SetEventConnection 40 43,41,42 2 1 cond", events_->calls.back());
    // An event dropped on the sequence opens the sequence dialog with it appended.
    d.m_tree.BeginDrag({2});
    d.OnDrop(40);
    // The members arrive as 41,42,43 although the step above asked for 43,41,42, so a new step
    // must not count on an earlier call having changed the table.
    EXPECT_EQ("Seq 40 41,42,43,2 [] 1 0 0", dialogs_->calls.back());
  });
}

}  // namespace
}  // namespace tvtest
