// The output window service: tabs and owners, tagged lines, coded
// messages, the jump lines, stepping through messages, custom jump slots
// and the notifications.
#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>

#include "gdi/raster.h"
#include "logpane_fixture.h"
#include "ui/rect.h"
#include "ui/snapshot.h"
#include "win/textfile.h"

namespace logpanetest {
namespace {

using logpane::NOTIFY_OUTPUT_CHANGED;
using logpane::NOTIFY_OUTPUT_JUMP;

TEST_F(LogPaneTest, OutputMessageFormsTheLineFromTheCode) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  struct Case {
    LONG code;
    const char* line;
    LONG type;
    COLORREF fore;
  } cases[] = {
      {static_cast<LONG>((2u << 29) | (8u << 16) | 0x201u), "E-008-0201:bad", 16, RGB(255, 0, 0)},
      {static_cast<LONG>((1u << 29) | (7u << 16) | 1u), "W-007-0001:bad", 17, RGB(0, 0, 128)},
      {static_cast<LONG>((0u << 29) | (0xABCu << 16) | 0x1400u), "I-ABC-1400:bad", 18, RGB(0, 0, 128)},
      {static_cast<LONG>((3u << 29) | (3u << 16) | 0xFu), "I-003-000F:bad", 16, RGB(255, 0, 0)},
      {static_cast<LONG>(0x10000000u | (8u << 16) | 5u), "I-008-0005:bad", 18, RGB(0, 0, 128)},  // bit 28 unused
      {-5, "bad", 0xFFFF, 0},
  };
  LONG line = 0;
  for (const Case& c : cases) {
    // Lines count from 1, and each message adds exactly one, so the counter doubles as the line
    // number of the message just sent.
    ++line;
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Message("Build", c.code, "bad", "CompileRunner"), S_OK);
    EXPECT_EQ(Text("Build", line), c.line);
    BSTR tab = B("Build");
    LONG type = 0, code = 0, tagLine = 0;
    EXPECT_EQ(service_->GetLineMessageType(tab, line, &type), S_OK);
    EXPECT_EQ(service_->GetLineMessageCode(tab, line, &code), S_OK);
    EXPECT_EQ(service_->GetLineTagLine(tab, line, &tagLine), S_FALSE);  // not a file-line tag
    SysFreeString(tab);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(code, c.code);
    EditLine* record = Pane("Build")->Line(line);
    EXPECT_TRUE(record->m_flags & LINE_HIGHLIGHT);
    // The uncoded message is flagged as highlighted too, but its colour is left unchecked.
    if (c.type != 0xFFFF) {
      EXPECT_EQ(HighlightText(Pane("Build"), record), c.fore);
    }
  }
  EXPECT_EQ(Count("Build"), line + 1);  // the engine keeps an empty last line
}

// A message's line is drawn: the page has it to paint when the timer shows
// it, also when the page was shown before the line came (the debugger's
// page, activated before its messages).
TEST_F(LogPaneTest, AMessageLeavesItsPageToBeRedrawn) {
  ASSERT_EQ(AddTab("Debug"), S_OK);
  frame_->ShowWindow(SW_SHOW);
  HWND page = Pane("Debug")->GetSafeHwnd();
  ASSERT_TRUE(page);
  ASSERT_TRUE(IsWindowVisible(page));
  // Validating empties the update region, so whatever is found dirty after the message can only
  // come from the message.
  ValidateRect(page, nullptr);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(page, &dirty, FALSE));
  ASSERT_EQ(Message("Debug", static_cast<LONG>((1u << 16) | 0x0C00u), "Loading", "RunCtl"), S_OK);
  EXPECT_TRUE(GetUpdateRect(page, &dirty, FALSE));
}

// Lines on the shown page are drawn when the thread next paints (once for
// a burst), and that paint shows what a full repaint of the window shows.
TEST_F(LogPaneTest, ABurstOfLinesIsPaintedOnceAsAFullRepaintShowsIt) {
  zgdi::SetRasterEnabled(true);
  ASSERT_EQ(AddTab("Build"), S_OK);
  frame_->ShowWindow(SW_SHOW);
  HWND top = frame_->GetSafeHwnd();
  HWND page = Pane("Build")->GetSafeHwnd();
  ASSERT_TRUE(IsWindowVisible(page));
  Pump();
  for (int i = 1; i <= 120; ++i) {
    // Each seventh line is an error with a file, so the comparison covers coloured and tagged
    // lines as well as plain ones.
    ASSERT_EQ(Line("Build", i % 7 ? "" : "a.c", i, i % 7 ? 0 : 16, "line " + std::to_string(i)), S_OK);
    RECT dirty{};
    // A region still waiting after each append shows that nothing was painted inside the call;
    // painting at once would have emptied it.
    ASSERT_TRUE(GetUpdateRect(page, &dirty, FALSE)) << "line " << i << " was painted at once";
  }
  EXPECT_EQ(Text("Build", 120), "line 120");
  // The view must have scrolled to follow the output, otherwise the paint would not cover moved
  // lines.
  EXPECT_GT(Pane("Build")->m_nTopLine, 1) << "the end is in view";
  UpdateWindow(top);  // the thread's next paint, or the display's next frame
  zgdi::Image painted, full;
  ASSERT_TRUE(zui::ComposeWindow(top, &painted));
  ASSERT_TRUE(zui::SnapshotWindow(top, &full));
  // The page's own pixels (the shared scroll bars repaint by a posted message).
  RECT at, origin;
  GetWindowRect(page, &at);
  GetWindowRect(top, &origin);
  // GetWindowRect answers in screen coordinates, while the images start at the frame's corner, so
  // the page's rectangle is shifted by that corner.
  OffsetRect(&at, -origin.left, -origin.top);
  int differ = 0;
  for (LONG y = at.top; y < at.bottom; ++y)
    for (LONG x = at.left; x < at.right; ++x)
      differ += painted.pixels[static_cast<size_t>(y * full.width + x)] !=
                full.pixels[static_cast<size_t>(y * full.width + x)];
  EXPECT_EQ(differ, 0) << "pixels the deferred paint missed";
  zgdi::SetRasterEnabled(false);
}

// Both refusals leave the pane untouched: the count of 1 is the engine's empty last line.
TEST_F(LogPaneTest, OutputMessageNeedsAModuleAndARegisteredTab) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  EXPECT_EQ(Message("Build", 0x40080201, "x", ""), S_FALSE);
  EXPECT_EQ(Message("build", 0x40080201, "x", "M"), S_FALSE);  // names compare exactly
  EXPECT_EQ(Count("Build"), 1);
}

TEST_F(LogPaneTest, OutputLineTagsTheLineAndColoursByType) {
  ASSERT_EQ(AddTab("Build", 77), S_OK);
  // The text is cut at the first line break, so one call adds one line and the line numbers
  // callers reckon with stay true.
  ASSERT_EQ(Line("Build", "C:\\w\\main.c", 12, 16, "main.c 12: error\r\nhidden", 77), S_OK);
  ASSERT_EQ(Line("Build", "", 3, 17, "no file"), S_OK);
  ASSERT_EQ(Line("Build", "a.c", 4, 2, "plain type"), S_OK);
  ASSERT_EQ(Line("Build", "a.c", 5, 1, "info"), S_OK);
  EXPECT_EQ(Text("Build", 1), "main.c 12: error");
  BSTR tab = B("Build");
  BSTR file = nullptr;
  LONG value = 0;
  ASSERT_EQ(service_->GetLineTagFile(tab, 1, &file), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(file), "C:\\w\\main.c");
  SysFreeString(file);
  EXPECT_EQ(service_->GetLineTagLine(tab, 1, &value), S_OK);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(service_->GetLineTagOwner(tab, 1, &value), S_OK);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(service_->GetLineTagType(tab, 1, &value), S_OK);
  EXPECT_EQ(value, 16);
  // A file line and a coded message carry different kinds of tag. Asking a line for the other kind
  // answers S_FALSE, as GetLineTagLine does for a message.
  EXPECT_EQ(service_->GetLineMessageType(tab, 1, &value), S_FALSE);
  // An empty file: tagged with an empty file, not jumpable, coloured by type.
  ASSERT_EQ(service_->GetLineTagFile(tab, 2, &file), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(file), "");
  SysFreeString(file);
  EXPECT_FALSE(Pane("Build")->IsJumpable(2));
  EXPECT_TRUE(Pane("Build")->Line(2)->m_flags & LINE_HIGHLIGHT);
  EXPECT_FALSE(Pane("Build")->Line(3)->m_flags & LINE_HIGHLIGHT);  // type 2 keeps the normal colours
  // Whether a line can be jumped to hangs on its file, not on its type: type 2 with a file
  // qualifies, while type 17 without one does not.
  EXPECT_TRUE(Pane("Build")->IsJumpable(3));
  EXPECT_EQ(HighlightText(Pane("Build"), Pane("Build")->Line(4)), RGB(0, 0, 128));
  EXPECT_EQ(service_->GetLineTagFile(tab, 9, &file), S_FALSE);
  SysFreeString(tab);
  EXPECT_EQ(Text("Build", 0), "<none>");
  // Four lines and the empty last one make five, so 6 is the first number past the end and 0 is
  // one before the start.
  EXPECT_EQ(Text("Build", 6), "<none>");
}

TEST_F(LogPaneTest, OutputLineToATabThatIsNotSelectedAppendsAndAnswersFalse) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  ASSERT_EQ(AddTab("Find"), S_OK);
  EXPECT_EQ(ActiveTab(), "Find");  // the last tab is activated
  // S_FALSE is no sign of a lost line: the text is appended although the tab is hidden. An unknown
  // tab gives the same answer, so a caller cannot tell the two apart by the result.
  EXPECT_EQ(Line("Build", "", 0, 0, "hidden"), S_FALSE);
  EXPECT_EQ(Text("Build", 1), "hidden");
  EXPECT_EQ(Line("Find", "", 0, 0, "shown"), S_OK);
  EXPECT_EQ(Line("Nowhere", "", 0, 0, "x"), S_FALSE);
}

TEST_F(LogPaneTest, TabsLiveUntilTheirLastOwnerRemovesThem) {
  ASSERT_EQ(AddTab("Build", 1), S_OK);
  ASSERT_EQ(AddTab("Build", 1), S_OK);
  ASSERT_EQ(AddTab("Build", 2), S_OK);
  EXPECT_EQ(tabs_->GetTabCount(), 1);
  // Owners form a set: adding owner 1 twice lists it once, so a single removal is enough to take
  // it off.
  EXPECT_EQ(logpane::OutputWindow::Get().Find("Build")->owners, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(RemoveTab("Build", 1), S_OK);
  EXPECT_EQ(tabs_->GetTabCount(), 1);
  EXPECT_EQ(RemoveTab("Build", 1), S_OK);  // already gone: nothing
  EXPECT_EQ(tabs_->GetTabCount(), 1);
  EXPECT_EQ(RemoveTab("Build", 2), S_OK);
  EXPECT_EQ(tabs_->GetTabCount(), 0);
  EXPECT_EQ(logpane::OutputWindow::Get().Find("Build"), nullptr);
  // Removing is forgiving, and an unknown tab or owner still answers S_OK.
  EXPECT_EQ(RemoveTab("Unknown", 2), S_OK);
}

TEST_F(LogPaneTest, AddTabAtPositionZeroInsertsInFront) {
  ASSERT_EQ(AddTab("A"), S_OK);
  ASSERT_EQ(AddTab("B", 1, 0), S_OK);
  std::string label;
  CWnd* pane = nullptr;
  tabs_->GetTabInfo(0, label, pane);
  EXPECT_EQ(label, "B");
  EXPECT_EQ(pane, Pane("B"));
  EXPECT_EQ(tabs_->GetTabStyle(0), 0x300000u);
  // Control ids follow the order of creation, not the position: B stands first but was made second
  // and gets 4201.
  EXPECT_EQ(Pane("A")->GetDlgCtrlID(), 4200);
  EXPECT_EQ(Pane("B")->GetDlgCtrlID(), 4201);
  // Adding selects the tab at the last position, which need not be the new one: B went in front,
  // so A is selected.
  EXPECT_EQ(ActiveTab(), "A");  // the last tab
}

// Of the five lines only 2 and 5 can be stepped to: 1 has no tag, 3 has a negative code and 4 is
// mere information. The steps therefore run 2, 5, 2 and back to 5, each sending one jump with the
// line number.
TEST_F(LogPaneTest, GoToNextMessageSkipsUncodedLinesAndWraps) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  Line("Build", "", 0, 0, "plain");               // 1
  Message("Build", 0x40080201, "first", "M");     // 2 error message
  Message("Build", -1, "uncoded", "M");           // 3
  Message("Build", 0x00080001, "info", "M");      // 4 information: not jumpable
  Line("Build", "b.c", 9, 17, "b.c 9: warning");  // 5
  host_->sent.clear();
  ASSERT_EQ(service_->GoToNextMessage(), S_OK);
  EXPECT_EQ(Marked(""), 2);
  ASSERT_EQ(service_->GoToNextMessage(), S_OK);
  EXPECT_EQ(Marked(""), 5);
  ASSERT_EQ(service_->GoToNextMessage(), S_OK);
  EXPECT_EQ(Marked(""), 2);  // wrapped
  ASSERT_EQ(service_->GoToPreviousMessage(), S_OK);
  EXPECT_EQ(Marked(""), 5);  // wrapped backwards
  ASSERT_EQ(host_->sent.size(), 4u);
  for (const Sent& s : host_->sent) EXPECT_EQ(s.id, NOTIFY_OUTPUT_JUMP);
  EXPECT_EQ(host_->sent[0].value, 2);
  EXPECT_EQ(host_->sent[1].value, 5);
  // Only one line carries the marked-line mark.
  int marked = 0;
  for (int n = 1; n <= Count("Build"); ++n) {
    EditLine* line = Pane("Build")->Line(n);
    // A line without marks may have no mark array at all, hence the test of the pointer before the
    // count is used.
    for (int i = 0; line->m_marks && i < line->m_markCount; ++i)
      marked += line->m_marks[i] == Pane("Build")->m_markMarked;
  }
  EXPECT_EQ(marked, 1);
}

TEST_F(LogPaneTest, GoToNextMessageWithoutJumpLinesSendsNothing) {
  EXPECT_EQ(service_->GoToNextMessage(), S_FALSE);  // no tab at all
  ASSERT_EQ(AddTab("Build"), S_OK);
  // Type 16 alone does not make a jump line; without a file there is nowhere to go.
  Line("Build", "", 0, 16, "no file");
  host_->sent.clear();
  // S_FALSE is kept for having no tab. A tab without jump lines still answers S_OK, so success
  // does not mean that the mark moved.
  EXPECT_EQ(service_->GoToNextMessage(), S_OK);
  EXPECT_EQ(Marked("Build"), 0);
  EXPECT_TRUE(host_->sent.empty());
  EXPECT_EQ(service_->HasJumpLines(), S_FALSE);
  Line("Build", "x.c", 1, 16, "x.c 1: bad");
  EXPECT_EQ(service_->HasJumpLines(), S_OK);
}

TEST_F(LogPaneTest, SetMarkedLineAcceptsOnlyJumpableLines) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  Line("Build", "a.c", 1, 16, "a");
  Line("Build", "", 0, 0, "b");
  BSTR tab = B("Build");
  EXPECT_EQ(service_->SetMarkedLine(tab, 1), S_OK);
  EXPECT_EQ(Marked("Build"), 1);
  // A refused line still costs the old mark, because it is removed before the new line is tested.
  EXPECT_EQ(service_->SetMarkedLine(tab, 2), S_FALSE);
  EXPECT_EQ(Marked("Build"), 0);  // the old mark went first
  EXPECT_EQ(service_->SetMarkedLine(tab, 1), S_OK);
  EXPECT_EQ(service_->SetMarkedLine(tab, 0), S_OK);
  EXPECT_EQ(Marked("Build"), 0);
  SysFreeString(tab);
  BSTR other = B("Other");
  // The start value 5 shows that the failing call writes 0 itself.
  LONG line = 5;
  EXPECT_EQ(service_->GetMarkedLine(other, &line), S_FALSE);
  EXPECT_EQ(line, 0);
  SysFreeString(other);
}

TEST_F(LogPaneTest, CustomSlotsTakeJumpsOfTheirExtensions) {
  LONG ids[11] = {};
  BSTR exts = B("c;H");
  // Owner 1 and owner 2 take one slot each and owner 10 the other eight, which fills all ten, with
  // ids 0x3006 to 0x300F. The eleventh request is refused with id 0.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(service_->RegisterCustomEvent(i < 2 ? 1 + i : 10, exts, &ids[i]), S_OK);
  EXPECT_EQ(ids[0], 0x3006);
  EXPECT_EQ(ids[9], 0x300F);
  EXPECT_EQ(service_->RegisterCustomEvent(11, exts, &ids[10]), S_FALSE);
  EXPECT_EQ(ids[10], 0);
  // One call releases every slot of owner 10, leaving two that listen for c and h files.
  ASSERT_EQ(service_->UnregisterCustomEvent(10), S_OK);
  SysFreeString(exts);

  ASSERT_EQ(AddTab("Build"), S_OK);
  Line("Build", "C:\\src\\main.C", 7, 16, "main.c 7: bad");
  Line("Build", "C:\\src.d\\readme", 1, 16, "no extension");
  Message("Build", 0x40080201, "coded", "M");
  host_->sent.clear();
  ASSERT_EQ(service_->GoToNextMessage(), S_OK);
  // One jump reaches both matching slots, and the plain jump notification is not sent as well.
  // Extensions compare without case, so main.C fits the entry c.
  ASSERT_EQ(host_->sent.size(), 2u);
  EXPECT_EQ(host_->sent[0].id, 0x3006);
  EXPECT_EQ(host_->sent[1].id, 0x3007);
  EXPECT_EQ(host_->sent[0].text, "C:\\src\\main.C");
  EXPECT_EQ(host_->sent[0].value, 7);
  host_->sent.clear();
  // The dot in the folder name src.d must not be taken for an extension, so the jump falls back to
  // the plain notification.
  service_->GoToNextMessage();  // a file without extension
  service_->GoToNextMessage();  // a message line
  EXPECT_EQ(host_->Ids(), (std::vector<LONG>{NOTIFY_OUTPUT_JUMP, NOTIFY_OUTPUT_JUMP}));
  service_->UnregisterCustomEvent(1);
  service_->UnregisterCustomEvent(2);
}

TEST_F(LogPaneTest, JumpLinesListTheSelectedTab) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  Line("Build", "a.c", 3, 16, "a");
  Line("Build", "", 0, 0, "plain");
  Message("Build", 0x20080001, "warn", "M");
  Line("Build", "B.C", 8, 17, "b");
  VARIANT lines, files, tags;
  VariantInit(&lines);
  VariantInit(&files);
  VariantInit(&tags);
  VARIANT rl, rf, rt;
  // Results are handed back through variants passed by reference, so each argument only points at
  // the variant that receives the array.
  rl.vt = rf.vt = rt.vt = VT_BYREF | VT_VARIANT;
  rl.pvarVal = &lines;
  rf.pvarVal = &files;
  rt.pvarVal = &tags;
  ASSERT_EQ(service_->GetJumpLines(nullptr, rl, rf, rt), S_OK);
  auto numbers = [](VARIANT& v) {
    std::vector<LONG> out;
    // With an upper bound of -1 the loop does not run, so a failed bound query reads as an empty
    // list.
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      ULONG value = 0;
      SafeArrayGetElement(v.parray, &i, &value);
      out.push_back(static_cast<LONG>(value));
    }
    return out;
  };
  EXPECT_EQ(numbers(lines), (std::vector<LONG>{1, 3, 4}));
  // The coded message is a jump line without a file line, so its entry in the third array is 0;
  // the arrays stay parallel.
  EXPECT_EQ(numbers(tags), (std::vector<LONG>{3, 0, 8}));
  LONG index = 2;
  BSTR name = nullptr;
  // SafeArrayGetElement hands out a copy of the string, which the caller has to free apart from
  // the array.
  SafeArrayGetElement(files.parray, &index, &name);
  EXPECT_EQ(zo::AnsiFromBstr(name), "B.C");
  SysFreeString(name);
  // The arrays belong to the caller and are released before the same variants are used for the
  // next query.
  VariantClear(&lines);
  VariantClear(&files);
  VariantClear(&tags);
  // File names compare without case: b.c finds the line tagged B.C.
  BSTR file = B("b.c");
  ASSERT_EQ(service_->GetJumpLinesOfFile(nullptr, rl, rt, file), S_OK);
  SysFreeString(file);
  EXPECT_EQ(numbers(lines), (std::vector<LONG>{4}));
  EXPECT_EQ(numbers(tags), (std::vector<LONG>{8}));
  VariantClear(&lines);
  VariantClear(&tags);
  // The cleared variant itself is passed here, not a reference to it, so there is nowhere to put
  // the result and the call is refused.
  EXPECT_EQ(service_->GetJumpLines(nullptr, lines, rf, rt), S_FALSE);  // not by reference
}

TEST_F(LogPaneTest, BeginOutputClearsUnlessKeptAndAnnouncesTheChange) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  Line("Build", "a.c", 1, 16, "a");
  BSTR tab = B("Build");
  service_->SetMarkedLine(tab, 1);
  host_->sent.clear();
  // A second argument of 1 keeps the text, so the line and the empty last one give 2; with 0 the
  // text, the mark and the text counter all go. Both calls announce a change.
  ASSERT_EQ(service_->BeginOutput(tab, 1, 0), S_OK);
  EXPECT_EQ(Count("Build"), 2);
  ASSERT_EQ(service_->BeginOutput(tab, 0, 0), S_OK);
  EXPECT_EQ(Count("Build"), 1);
  EXPECT_EQ(Marked("Build"), 0);
  EXPECT_EQ(Pane("Build")->m_textCounter, 0u);
  EXPECT_EQ(host_->Ids(), (std::vector<LONG>{NOTIFY_OUTPUT_CHANGED, NOTIFY_OUTPUT_CHANGED}));
  SysFreeString(tab);
  BSTR missing = B("None");
  EXPECT_EQ(service_->BeginOutput(missing, 0, 0), S_FALSE);
  SysFreeString(missing);
  Pump();  // the posted output-started refresh goes quietly
}

TEST_F(LogPaneTest, SelectingATabAnnouncesTheChangeOnce) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  ASSERT_EQ(AddTab("Find"), S_OK);
  host_->sent.clear();
  BSTR name = B("Build");
  ASSERT_EQ(service_->ActivateTab(name), S_OK);
  ASSERT_EQ(service_->ActivateTab(name), S_OK);  // already selected: nothing
  SysFreeString(name);
  EXPECT_EQ(ActiveTab(), "Build");
  EXPECT_EQ(host_->Ids(), std::vector<LONG>{NOTIFY_OUTPUT_CHANGED});
  host_->sent.clear();
  CRect label = tabs_->GetTabRect(1);
  // A click on the label takes the same path as ActivateTab as far as the host can see: one
  // change, sent once. One pixel inward keeps the point within the label.
  tabs_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(label.left + 1, label.top + 1));
  EXPECT_EQ(ActiveTab(), "Find");
  EXPECT_EQ(host_->Ids(), std::vector<LONG>{NOTIFY_OUTPUT_CHANGED});
}

TEST_F(LogPaneTest, GoToLineAndSaveTab) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  Line("Build", "", 0, 0, "one");
  Line("Build", "", 0, 0, "two");
  BSTR tab = B("Build");
  EXPECT_EQ(service_->GoToLine(tab, 2, 1), S_OK);
  EXPECT_EQ(Pane("Build")->CaretLine(), 2);
  EXPECT_EQ(service_->GoToLine(tab, 4, 0), S_FALSE);
  EXPECT_EQ(Pane("Build")->CaretLine(), 2);
  BSTR target = B("C:\\out.txt");
  ASSERT_EQ(service_->SaveTab(tab, target), S_OK);
  std::vector<std::string> lines;
  ASSERT_TRUE(zw::ReadTextLines(sandbox().native("out.txt"), lines));
  // Only a lower bound is checked, since the pane also holds the engine's empty last line.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  BSTR missing = B("None");
  EXPECT_EQ(service_->SaveTab(missing, target), S_FALSE);
  SysFreeString(missing);
  SysFreeString(target);
  SysFreeString(tab);
}

TEST_F(LogPaneTest, LinesFromAnotherThreadAreAppendedOnTheWindowsThread) {
  ASSERT_EQ(AddTab("Build"), S_OK);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) Line("Build", "a.c", i, 16, "line " + std::to_string(i));
    Message("Build", 0x40080201, "coded", "M");
    done = true;
  });
  // The window's thread must go on handling messages while the worker runs, because the lines are
  // appended there. Joining at once would leave the worker's calls unserved.
  while (!done) {
    Pump();
    std::this_thread::yield();
  }
  worker.join();
  // Twenty lines, one message and the empty last line make 22. Nothing is pumped after the join,
  // so each call must have its line in place before it returns.
  EXPECT_EQ(Count("Build"), 22);
  EXPECT_EQ(Text("Build", 20), "line 19");
  EXPECT_EQ(Text("Build", 21), "E-008-0201:coded");
}

TEST_F(LogPaneTest, WithoutATabWindowMembersDoNothing) {
  logpane::OutputWindow::Get().Attach(nullptr, nullptr);
  EXPECT_EQ(AddTab("Build"), S_OK);
  EXPECT_EQ(Line("Build", "", 0, 0, "x"), S_OK);
  // The empty module name would give S_FALSE with a window attached; the missing window is noticed
  // first and ends the call with S_OK.
  EXPECT_EQ(Message("Build", 1, "x", ""), S_OK);
  EXPECT_EQ(logpane::OutputWindow::Get().TabCount(), 0u);
  // The tab window is attached again so that the fixture finds its usual state when it tears down.
  logpane::OutputWindow::Get().Attach(tabs_, nullptr);
}

}  // namespace
}  // namespace logpanetest
