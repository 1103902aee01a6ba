// The task and synchronization pages over the Quor reader and a scripted
// reader for the other kernels' columns, in MDI windows of a host double;
// the sortable list as drawn; snapshots of the task window and the
// mailbox page.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include <set>

#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "framework.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "hooks.h"
#include "kernelcodes.h"
#include "mfc/resscope.h"
#include "osnames.h"
#include "pages.h"
#include "quorimage.h"
#include "quorreader.h"
#include "shell.h"
#include "rtoswindows.h"
#include "support.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/snapshot.h"
#include "ui/zui.h"
#include "win/syscolor.h"

namespace ovtest {
namespace {

// A reader whose records the test gives, for the columns of kernels
// without a reader here.
class ScriptedKernel : public NullKernel {
 public:
  CInfoEventFlag flags;
  CInfoMsgBuffer buffers;
  CInfoDataQueue queues;
  std::map<DWORD, CInfoTask> tasks;
  std::map<unsigned, std::vector<DWORD>> ids;
  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& out) override {
    out.RemoveAll();
    for (DWORD id : ids[type]) out.Add(id);
    return 0;
  }
  int ReadTask(DWORD id, CInfoTask& task) override {
    const auto it = tasks.find(id);
    if (it == tasks.end()) return osmo::kAbsent;
    task = it->second;
    return 0;
  }
  int ReadEventFlags(CInfoEventFlag& t) override { return t = flags, 0; }
  int ReadDataQueues(CInfoDataQueue& t) override { return t = queues, 0; }
  int ReadMessageBuffers(CInfoMsgBuffer& t) override { return t = buffers, 0; }
};

class PagesTest : public RtosWindowsTest {
 protected:
  PagesTest() : RtosWindowsTest("OsmoViewPages") {}
  void StartQuor(const QuorImage& image) {
    image.Apply(*target_, *program_);
    ASSERT_EQ(1, quor_.BuildObjectSet());
    ASSERT_EQ(1, quor_.IsKernelReady());
    Start(&quor_, osmo::kKernelQuor);
  }
  template <class Page>
  Page* Open(LONG command, int tab = -1) {
    return dynamic_cast<Page*>(OpenView(command, tab));
  }
  COSsrvQuor quor_;
};

TEST_F(PagesTest, TheTaskListFiltersByStateAndKeepsItsSelection) {
  QuorImage::Counts counts;
  counts.tasks = 5;
  QuorImage image = QuorImage::Standard(counts);
  image.SetTaskStatus(2, 2);      // ready
  image.SetTaskStatus(3, 0x104);  // sleeping
  image.SetTaskStatus(4, 8);      // suspended
  program_->namesAt[0x8100] = {"main"};
  StartQuor(image);
  auto* page = Open<ACPageTaskList>(54150);
  ASSERT_TRUE(page);
  CUListCtrl* list = page->List(14068);
  ASSERT_TRUE(list);
  EXPECT_EQ((std::vector<std::string>{"main", "tsk2", "tsk3", "tsk4", "tsk5"}), Column(list, 0));
  EXPECT_EQ((std::vector<std::string>{"TTS_RUN", "TTS_RDY", "TTS_WAI", "TTS_SUS", "TTS_DMT"}), Column(list, 3));
  Select(list, 1);
  page->SendMessage(WM_COMMAND, 54168);  // running and ready
  EXPECT_EQ((std::vector<std::string>{"main", "tsk2"}), Column(list, 0));
  EXPECT_EQ(2, list->SelectedData());
  page->SendMessage(WM_COMMAND, 54169);  // waiting and suspended
  EXPECT_EQ((std::vector<std::string>{"tsk3", "tsk4"}), Column(list, 0));
  page->SendMessage(WM_COMMAND, 54178);
  EXPECT_EQ(5, list->GetItemCount());

  // Widths the user sets survive a switch to another tab and back.
  list->SetColumnWidth(0, 155);
  osmo::SelectViewTab(page->GetParentFrame(), 2);
  zt::PumpUntilIdle();
  EXPECT_EQ(155, ACPageTaskList::widths[0]);
  auto* again = dynamic_cast<ACPageTaskList*>(ActiveView(54150));
  ASSERT_TRUE(again == nullptr);  // the time-out queue is shown
  osmo::SelectViewTab(ActiveView(54150)->GetParentFrame(), 0);
  zt::PumpUntilIdle();
  again = dynamic_cast<ACPageTaskList*>(ActiveView(54150));
  ASSERT_TRUE(again);
  EXPECT_EQ(155, again->List(14068)->GetColumnWidth(0));
  again->List(14068)->SetColumnWidth(0, 120);  // as it was, for the tests after this one

  // A context menu from the keyboard opens at client point (5, 5).
  POINT at{};
  zui::SetTrackPopupMenuHook([&](HMENU, UINT, int x, int y, HWND) -> UINT {
    at = POINT{x, y};
    return 0;
  });
  again->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(again->m_hWnd.v), MAKELPARAM(-1, -1));
  zui::SetTrackPopupMenuHook(nullptr);
  POINT origin{5, 5};
  ::ClientToScreen(again->m_hWnd, &origin);
  EXPECT_EQ(origin.x, at.x);
  EXPECT_EQ(origin.y, at.y);
}

TEST_F(PagesTest, TheTimeoutQueueKeepsKernelOrderAndTheReadyQueueShowsItsGrid) {
  QuorImage::Counts counts;
  counts.tasks = 4;
  QuorImage image = QuorImage::Standard(counts);
  image.Put8(image.symbols["_Osmo_WdlyLst"], 4);
  image.SetChain(4, 2);
  image.SetTaskStatus(4, 0x204);
  image.SetTaskStatus(2, 0x104);
  image.Put32(image.WaitBlock(4) + 8, 50);
  image.Put32(image.WaitBlock(2) + 8, 5);
  image.SetReady(2, 3);
  StartQuor(image);
  auto* timeouts = Open<ACPageTimeoutQueue>(54150, 2);
  ASSERT_TRUE(timeouts);
  CUListCtrl* list = timeouts->List(14068);
  EXPECT_EQ((std::vector<std::string>{"tsk4", "tsk2"}), Column(list, 0));
  EXPECT_EQ((std::vector<std::string>{"50", "55"}), Column(list, 2));
  EXPECT_EQ((std::vector<std::string>{"TTW_DLY", "TTW_SLP"}), Column(list, 3));
  // A sort by time and the refresh that restores the kernel's order.
  list->SortByColumn(2);
  list->SortByColumn(2);
  EXPECT_EQ((std::vector<std::string>{"tsk2", "tsk4"}), Column(list, 0));
  timeouts->Refresh();
  EXPECT_EQ((std::vector<std::string>{"tsk4", "tsk2"}), Column(list, 0));

  auto* ready = Open<ACPageReadyQueue>(54150, 1);
  ASSERT_TRUE(ready);
  EXPECT_EQ(31, ready->grid.GetItemCount());
  EXPECT_EQ(11, ready->grid.GetColumnCount());
  EXPECT_EQ(" 1", std::string(ready->grid.GetItemText(0, 0)));
  EXPECT_EQ("tsk1(1)", std::string(ready->grid.GetItemText(0, 1)));
  EXPECT_EQ("tsk3(3)", std::string(ready->grid.GetItemText(1, 1)));
  EXPECT_EQ(3u, ready->cells[1][0]);
  CRect cell;
  ready->grid.GetItemRect(1, &cell, LVIR_BOUNDS);
  EXPECT_EQ(0u, ready->TaskAt(CPoint(cell.left + 2, cell.top + 2)));  // the priority column
  EXPECT_EQ(3u, ready->TaskAt(CPoint(cell.left + ready->grid.GetColumnWidth(0) + 2, cell.top + 2)));
}

TEST_F(PagesTest, TheSemaphorePageKeepsItsSelectionAndSkipsUnnamedTasks) {
  QuorImage::Counts counts;
  counts.tasks = 6;
  counts.semaphores = 30;
  QuorImage image = QuorImage::Standard(counts);
  image.Set8("_Osmo_Wsem", 24, 3, 0, 3);  // semaphore 25: tasks 3, 5, 6 wait
  image.SetChain(3, 5);
  image.SetChain(5, 6);
  StartQuor(image);
  osmo::NameManager().FindType(osmo::kTypeTask)->Remove(5);
  auto* page = Open<ACPageSemaphore>(54152, 1);
  ASSERT_TRUE(page);
  CUListCtrl* semaphores = page->List(14068);
  CUListCtrl* waiting = page->List(14066);
  ASSERT_EQ(30, semaphores->GetItemCount());
  semaphores->EnsureVisible(29, FALSE);
  Select(semaphores, 24);
  const int top = semaphores->GetTopIndex();
  EXPECT_GT(top, 0);
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), Column(waiting, 0));
  EXPECT_EQ((std::vector<std::string>{"tsk3", "tsk6"}), Column(waiting, 1));
  page->Refresh();
  EXPECT_EQ(25, semaphores->SelectedData());
  EXPECT_EQ(top, semaphores->GetTopIndex());
  EXPECT_EQ(2, waiting->GetItemCount());  // filled again for the row selected again
  semaphores->SetItemState(24, 0, LVIS_SELECTED);
  zt::PumpUntilIdle();
  EXPECT_EQ(-1, semaphores->SelectedData());
}

TEST_F(PagesTest, SortingByNumberOrTextWithTrimmedUnits) {
  QuorImage image = QuorImage::Standard();
  StartQuor(image);
  auto* page = Open<ACPageSemaphore>(54152, 1);
  ASSERT_TRUE(page);
  CUListCtrl* list = page->List(14068);
  const auto fill = [&](std::vector<const char*> texts) {
    list->DeleteAllItems();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      list->InsertRow(static_cast<int>(i), {texts[i], "", ""});
      list->SetItemData(static_cast<int>(i), i + 1);
    }
  };
  fill({"10", "9", "0x1F"});
  list->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"9", "10", "0x1F"}), Column(list, 0));
  list->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"0x1F", "10", "9"}), Column(list, 0));
  list->SortByColumn(1);  // another column: ascending again
  EXPECT_EQ(1, CUListCtrl::SortDirection());
  fill({"10", "abc", "9"});
  list->SortByColumn(0);
  list->SortByColumn(0);
  list->SortByColumn(0);  // a third click: ascending; "abc" compares as text
  EXPECT_EQ((std::vector<std::string>{"9", "10", "abc"}), Column(list, 0));
  list->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"abc", "10", "9"}), Column(list, 0));
  fill({"120(ms)", "15(ms)", ""});
  list->SetColumnTrim(0, "(ms)", 0);
  list->SortByColumn(1);
  list->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"", "15(ms)", "120(ms)"}), Column(list, 0));
  // An empty cell is the number 0 among numbers.
  fill({"5", "", "-3"});
  list->SortByColumn(1);
  list->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"-3", "", "5"}), Column(list, 0));

  EXPECT_EQ(-1, list->SetHighlightColumns(3, 2));
  EXPECT_EQ(-1, list->SetHighlightColumns(0, 3));  // three columns here
  EXPECT_EQ(1, list->highlightMode);
  ASSERT_EQ(0, list->SetHighlightColumns(0, 2));
  EXPECT_EQ(3, list->highlightMode);
  // The selected row's highlight runs from x = 0 to the end of column 2.
  Select(list, 0);
  list->SetFocus();
  zgdi::ClearWindowRecording(list->m_hWnd);
  list->Invalidate(TRUE);
  list->UpdateWindow();
  bool highlight = false;
  for (const zgdi::DrawOp& op : zgdi::WindowRecording(list->m_hWnd))
    if (op.kind == zgdi::DrawOp::FillRect && op.brushColor == GetSysColor(COLOR_HIGHLIGHT) && op.rect.left == 0 &&
        op.rect.right == list->GetColumnsWidthThrough(2))
      highlight = true;
  EXPECT_TRUE(highlight);
}

TEST_F(PagesTest, FlagPatternsWaitModesDataFormatsAndMessageEnds) {
  ScriptedKernel kernel;
  kernel.ids[osmo::kTypeTask] = {1, 2};
  kernel.ids[osmo::kTypeEventFlag] = {1};
  kernel.ids[osmo::kTypeMessageBuffer] = {1};
  kernel.flags.SetCount(1);
  kernel.flags.SetId(1, 1);
  kernel.flags.SetPattern(1, 5);
  for (DWORD mode : {3u, 0u, 4u}) kernel.flags.AddWaiter(1, mode == 4 ? 2 : 1, mode, 5);
  kernel.buffers.SetCount(1);
  kernel.buffers.SetId(1, 1);
  kernel.buffers.SetBuffer(1, 0x1000, 0x40, 16);
  kernel.buffers.SetMessages(1, {0x1038}, {16}, 0x30);
  Start(&kernel, osmo::kKernelVorn);
  auto* flags = Open<ACPageEventFlagList>(54152, 0);
  ASSERT_TRUE(flags);
  EXPECT_EQ((std::vector<std::string>{"0000:0000:0000:0101"}), Column(flags->List(14066), 2));
  Select(flags->List(14066), 0);
  EXPECT_EQ((std::vector<std::string>{"OR CLEAR", "AND", ""}), Column(flags->List(14068), 3));

  auto* buffers = Open<ACPageMsgBuffer2>(54152, 3);
  ASSERT_TRUE(buffers);
  EXPECT_EQ((std::vector<std::string>{"48byte"}), Column(buffers->List(14068), 3));
  Select(buffers->List(14068), 0);
  EXPECT_EQ((std::vector<std::string>{"0x001038 - 0x001007"}), Column(buffers->List(14067), 0));

  EXPECT_EQ("0y" + std::string(29, '0') + "101", ACPageDataQueue::FormatValue(5, 0));
  EXPECT_EQ("5", ACPageDataQueue::FormatValue(5, 1));
  EXPECT_EQ("0x1f", ACPageDataQueue::FormatValue(31, 2));
}

TEST_F(PagesTest, TheI4DataQueueListsOnlyItsSendingAndReceivingTasks) {
  ScriptedKernel kernel;
  kernel.ids[osmo::kTypeTask] = {1, 2, 3};
  kernel.ids[osmo::kTypeDataQueue] = {1};
  kernel.queues.SetCount(1);
  kernel.queues.SetId(1, 1);
  kernel.queues.SetCapacity(1, 8);
  kernel.queues.SetEntryCount(1, 2);
  kernel.queues.AddData(1, 0, 5);
  for (DWORD t : {1u, 2u, 3u}) kernel.queues.AddWaiter(1, t);
  kernel.tasks[1].state = 0x4000C;  // receiving, suspended
  kernel.tasks[2].state = 0x204;    // no data-queue wait
  Start(&kernel, osmo::kKernelQuori4);
  zui::QueueMessageBoxAnswer(IDOK);  // task 3 cannot be read
  auto* page = Open<ACPageDataQueue>(54152, 2);
  ASSERT_TRUE(page);
  EXPECT_EQ((std::vector<std::string>{"6"}), Column(page->List(14068), 3));
  EXPECT_EQ((std::vector<std::string>{"TA_TFIFO"}), Column(page->List(14068), 4));
  Select(page->List(14068), 0);
  EXPECT_EQ((std::vector<std::string>{"tsk1"}), Column(page->List(14066), 1));
  EXPECT_FALSE(page->GetDlgItem(14092)->IsWindowEnabled());
  EXPECT_TRUE(page->GetDlgItem(14093)->IsWindowEnabled());
  EXPECT_EQ((std::vector<std::string>{"0x5"}), Column(page->List(14067), 1));
  page->SendMessage(WM_COMMAND, 54181);  // needs a selected data row
  EXPECT_EQ(2, page->format);
  Select(page->List(14067), 0);
  EXPECT_EQ(10, page->GetContextMenuIndex());
  page->SendMessage(WM_COMMAND, 54181);
  EXPECT_EQ("0y" + std::string(29, '0') + "101", std::string(page->List(14067)->GetItemText(0, 1)));
}

// The task window with three tasks, one selected, and the mailbox page
// with a mailbox holding two messages, as a person sees them.
TEST_F(PagesTest, SnapshotsOfTheTaskWindowAndTheMailboxPage) {
  QuorImage image = QuorImage::Standard();
  image.SetTaskStatus(2, 2);
  program_->namesAt[0x8100] = {"main"};
  program_->namesAt[0x8200] = {"sender"};
  program_->namesAt[0x8300] = {"receiver"};
  const std::uint32_t first = image.Allocate(16), second = image.Allocate(16);
  image.Put32(first, second);
  image.Set32("_Osmo_Wmbx", 0, 12, 4, first);
  image.Set32("_Osmo_Wmbx", 0, 12, 8, second);
  image.Set8("_Osmo_Wmbx", 0, 12, 0, 3);
  image.SetTaskStatus(3, 0x804);
  StartQuor(image);
  auto* tasks = Open<ACPageTaskList>(54150);
  ASSERT_TRUE(tasks);
  CFrameWnd* frame = tasks->GetParentFrame();
  frame->SetWindowPos(nullptr, 0, 0, 420, 220, SWP_NOMOVE | SWP_NOZORDER);
  Select(tasks->List(14068), 1);
  tasks->List(14068)->SetFocus();
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &picture));
  EXPECT_TRUE(zt::MatchesGolden(picture, OSMOVIEW_GOLDEN_DIR, "rtos_task_window.png"));

  auto* boxes = Open<ACPageMailBox2>(54152, 2);
  ASSERT_TRUE(boxes);
  CFrameWnd* syncFrame = boxes->GetParentFrame();
  syncFrame->SetWindowPos(nullptr, 0, 0, 480, 260, SWP_NOMOVE | SWP_NOZORDER);
  Select(boxes->List(14068), 0);
  EXPECT_EQ((std::vector<std::string>{"receiver"}), Column(boxes->List(14066), 1));
  char a[16], b[16];
  std::snprintf(a, sizeof a, "0x%08x", first + 4);
  std::snprintf(b, sizeof b, "0x%08x", second + 4);
  EXPECT_EQ((std::vector<std::string>{a, b}), Column(boxes->List(14067), 0));
  boxes->List(14068)->SetFocus();
  syncFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  ASSERT_TRUE(zui::SnapshotWindow(syncFrame->GetSafeHwnd(), &picture));
  EXPECT_TRUE(zt::MatchesGolden(picture, OSMOVIEW_GOLDEN_DIR, "rtos_mailbox_page.png"));
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// Two messages shown one after the other go to the same memory window while
// it stays open; a message buffer's message is marked from start to end.
TEST_F(PagesTest, MessagesGoToTheMemoryWindowTheClassLastUsed) {
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  auto dump = dbgfake::NewScripted();
  dump->identities = {zc::MakeGuid("{E89B5BC5-EACC-11D3-8DA1-00A0C960D5B5}"),
                      zc::MakeGuid("{410502CE-6F0E-4C30-9B30-933B2F07D9F5}")};
  dbgfake::ScriptedObject* raw = dump.Get();
  std::set<LONG> open;
  std::vector<std::pair<LONG, LONG>> marks;
  dump->members["ClearMarkRange"] = [](dbgfake::ScriptArgs&) { return S_OK; };
  dump->members["SetMarkRange"] = [&](dbgfake::ScriptArgs& a) {
    marks.emplace_back(static_cast<LONG>(dbgfake::ScriptedObject::Number(*a[0])),
                       static_cast<LONG>(dbgfake::ScriptedObject::Number(*a[1])));
    return S_OK;
  };
  dump->members["WindowCount"] = [raw](dbgfake::ScriptArgs&) {
    raw->result->vt = VT_I2;
    raw->result->iVal = 4;
    return S_OK;
  };
  dump->members["WindowOpen"] = [raw, &open](dbgfake::ScriptArgs& a) {
    raw->result->vt = VT_BOOL;
    raw->result->boolVal =
        open.count(static_cast<LONG>(dbgfake::ScriptedObject::Number(*a[0]))) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  };
  dump->members["OpenWindow"] = [&](dbgfake::ScriptArgs& a) {
    open.insert(static_cast<LONG>(dbgfake::ScriptedObject::Number(*a[1])));
    return S_OK;
  };
  dump->members["Address"] = [](dbgfake::ScriptArgs&) { return S_OK; };
  host->SetObject("DumpView.Service", dump.Get());
  osmo::Shell().app = host.Get();
  open.insert(0);  // window 0 is in use already

  QuorImage image = QuorImage::Standard();
  const std::uint32_t first = image.Allocate(16), second = image.Allocate(16);
  image.Put32(first, second);
  image.Set32("_Osmo_Wmbx", 0, 12, 4, first);
  image.Set32("_Osmo_Wmbx", 0, 12, 8, second);
  StartQuor(image);
  ACPageMailBox2::memoryWindow() = -1;
  auto* boxes = Open<ACPageMailBox2>(54152, 2);
  ASSERT_TRUE(boxes);
  Select(boxes->List(14068), 0);
  CUListCtrl* messages = boxes->List(14067);
  Select(messages, 0);
  boxes->SendMessage(WM_COMMAND, 54173);
  EXPECT_EQ(1, ACPageMailBox2::memoryWindow());
  Select(messages, 1);
  boxes->SendMessage(WM_COMMAND, 54173);
  EXPECT_EQ(1, ACPageMailBox2::memoryWindow());
  EXPECT_EQ(2u, open.size());
  EXPECT_TRUE(marks.empty());  // a mailbox message marks nothing

  const std::uint32_t start = image.Get32(image.symbols["_Osmo_Rmbf"] + 4);
  image.Put32(start + 52, 8);
  image.Set32("_Osmo_Wmbf", 0, 12, 4, start + 52);
  image.Set32("_Osmo_Wmbf", 0, 12, 8, start);
  image.Apply(*target_, *program_);
  quor_.InvalidateObjectSet();
  auto* buffers = Open<ACPageMsgBuffer2>(54152, 3);
  ASSERT_TRUE(buffers);
  Select(buffers->List(14068), 0);
  Select(buffers->List(14067), 0);
  buffers->SendMessage(WM_COMMAND, 54173);
  ASSERT_EQ(1u, marks.size());
  EXPECT_EQ(static_cast<LONG>(start + 56), marks[0].first);
  EXPECT_EQ(static_cast<LONG>(start + 63), marks[0].second);
  EXPECT_EQ(2, ACPageMsgBuffer2::memoryWindow());
  osmo::Shell().app = nullptr;
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// The i4 kernel's task list shows each task's exception routine; without
// one the cell shows dashes and its source command is off.
TEST_F(PagesTest, TheI4TaskListShowsExceptionRoutines) {
  ScriptedKernel kernel;
  kernel.ids[osmo::kTypeTask] = {1, 2};
  kernel.tasks[1].state = 1;
  kernel.tasks[1].exceptionRoutine = 0x8800;
  kernel.tasks[2].state = 16;
  program_->namesAt[0x8800] = {"onException"};
  Start(&kernel, osmo::kKernelQuori4);
  auto* page = Open<ACPageTaskList>(54150);
  ASSERT_TRUE(page);
  CUListCtrl* list = page->List(14068);
  EXPECT_EQ((std::vector<std::string>{"onException", "     ---"}), Column(list, 4));
  EXPECT_EQ(0, page->GetContextMenuIndex());
  int first = -1, last = -1;
  list->GetHighlightColumns(first, last);
  EXPECT_EQ(0, first);
  EXPECT_EQ(3, last);
  Select(list, 1);
  bool enabled = true;
  struct Probe : CCmdUI {
    bool* enabled;
    void Enable(BOOL on) override { *enabled = on != FALSE; }
  } probe;
  probe.m_nID = 54179;
  probe.enabled = &enabled;
  page->OnCmdMsg(54179, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_FALSE(enabled);
  Select(list, 0);
  page->OnCmdMsg(54179, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_TRUE(enabled);
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

zgdi::Image Solid(int width, int height, std::uint32_t colour) {
  zgdi::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width * height), colour);
  return image;
}

// The picture of a window's client area.
zgdi::Image ClientPicture(CWnd* window) {
  zgdi::Image whole, client;
  if (!zui::SnapshotWindow(window->GetSafeHwnd(), &whole)) return client;
  CRect outer, inner;
  window->GetWindowRect(&outer);
  window->GetClientRect(&inner);
  window->ClientToScreen(&inner);
  client.width = inner.Width();
  client.height = inner.Height();
  for (int y = 0; y < client.height; ++y)
    for (int x = 0; x < client.width; ++x)
      client.pixels.push_back(whole.at(x + inner.left - outer.left, y + inner.top - outer.top));
  return client;
}

// A row's state image stands at its top-left by the state bits; its small
// image at the icon rectangle with its overlay, and blended half with the
// highlight colour while the row is selected.
TEST_F(PagesTest, ListRowsDrawTheirStateAndSmallImagesBlendedWhenSelected) {
  constexpr std::uint32_t kGreen = 0x00FF00, kYellow = 0xFFFF00, kRed = 0xFF0000, kWhite = 0xFFFFFF,
                          kMagenta = 0xFF00FF;
  StartQuor(QuorImage::Standard());
  auto* page = Open<ACPageSemaphore>(54152, 1);
  ASSERT_TRUE(page);
  CUListCtrl* list = page->List(14068);
  // State images: 0 green, 1 yellow.  Small images: 0 red, 1 white below a
  // keyed top half, the overlay 1.
  zgdi::Image stateStrip = Solid(16, 8, kGreen);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) stateStrip.pixels[static_cast<std::size_t>(y * 16 + x)] = kYellow;
  zgdi::Image smallStrip = Solid(16, 8, kRed);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) smallStrip.pixels[static_cast<std::size_t>(y * 16 + x)] = y < 4 ? kMagenta : kWhite;
  HBITMAP stateBitmap = zgdi::BitmapOfImage(stateStrip), smallBitmap = zgdi::BitmapOfImage(smallStrip);
  CImageList states, smalls;
  ASSERT_TRUE(states.Create(8, 8, ILC_COLOR24, 2, 2));
  ASSERT_TRUE(smalls.Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2));
  ASSERT_EQ(0, states.Add(stateBitmap, HBITMAP()));
  ASSERT_EQ(0, smalls.Add(smallBitmap, RGB(255, 0, 255)));
  ASSERT_TRUE(smalls.SetOverlayImage(1, 1));
  list->SetImageList(&states, LVSIL_STATE);
  list->SetImageList(&smalls, LVSIL_SMALL);
  list->DeleteAllItems();
  for (int row = 0; row < 3; ++row) {
    list->InsertRow(row, {"object", "1", "0"});
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = 0;
    list->SetItem(&item);
  }
  list->SetItemState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);  // yellow
  list->SetItemState(1, INDEXTOSTATEIMAGEMASK(1) | INDEXTOOVERLAYMASK(1), LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK);
  Select(list, 2);
  list->SetFocus();

  zgdi::ClearWindowRecording(list->m_hWnd);
  const zgdi::Image picture = ClientPicture(list);
  ASSERT_GT(picture.width, 0);
  CRect bounds[3], icon[3];
  for (int row = 0; row < 3; ++row) {
    list->GetItemRect(row, &bounds[row], LVIR_BOUNDS);
    list->GetItemRect(row, &icon[row], LVIR_ICON);
  }
  ASSERT_EQ(8, icon[0].Width());
  EXPECT_EQ(bounds[0].left + 8, icon[0].left);  // after the state image
  // The state images by the state bits; none for row 2 (no bits).
  EXPECT_EQ(kYellow, picture.at(bounds[0].left + 1, bounds[0].top + 1));
  EXPECT_EQ(kGreen, picture.at(bounds[1].left + 1, bounds[1].top + 1));
  EXPECT_NE(kGreen, picture.at(bounds[2].left + 1, bounds[2].top + 1));
  EXPECT_NE(kYellow, picture.at(bounds[2].left + 1, bounds[2].top + 1));
  // The small image, its overlay over the lower half on row 1, and the
  // selected row's image blended with the highlight.
  EXPECT_EQ(kRed, picture.at(icon[0].left + 1, icon[0].top + 1));
  EXPECT_EQ(kRed, picture.at(icon[0].left + 6, icon[0].top + 6));
  EXPECT_EQ(kRed, picture.at(icon[1].left + 1, icon[1].top + 1));
  EXPECT_EQ(kWhite, picture.at(icon[1].left + 6, icon[1].top + 6));
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  const std::uint32_t blended = (((255 + GetRValue(hl)) / 2) << 16) | ((GetGValue(hl) / 2) << 8) | (GetBValue(hl) / 2);
  EXPECT_EQ(blended, picture.at(icon[2].left + 1, icon[2].top + 1));
  // Drawn as blits at those places: two state images and three small ones.
  int stateBlits = 0, iconBlits = 0;
  for (const zgdi::DrawOp& op : zgdi::WindowRecording(list->m_hWnd)) {
    if (op.kind != zgdi::DrawOp::BitBlt) continue;
    for (int row = 0; row < 3; ++row) {
      if (op.rect.left == bounds[row].left && op.rect.top == bounds[row].top) ++stateBlits;
      if (op.rect.left == icon[row].left && op.rect.top == icon[row].top) ++iconBlits;
    }
  }
  EXPECT_GE(stateBlits, 2);
  EXPECT_GE(iconBlits, 3);
  list->SetImageList(nullptr, LVSIL_STATE);
  list->SetImageList(nullptr, LVSIL_SMALL);
  DeleteObject(stateBitmap);
  DeleteObject(smallBitmap);
}

// The ready queue's rows are as high as the font the grid shows.
TEST_F(PagesTest, TheReadyQueueRowsFollowTheFontHeight) {
  StartQuor(QuorImage::Standard());
  auto* ready = Open<ACPageReadyQueue>(54150, 1);
  ASSERT_TRUE(ready);
  for (int height : {22, 11}) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    ready->grid.SetFont(&font);
    CRect first, second;
    ready->grid.GetItemRect(0, &first, LVIR_BOUNDS);
    ready->grid.GetItemRect(1, &second, LVIR_BOUNDS);
    EXPECT_EQ(height, first.Height());
    EXPECT_EQ(height, second.top - first.top);
    ready->grid.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  }
}

// A refresh first lays the controls out at their natural size for the
// character cell: the task list 50 x 8 cells at (MX, MY) inside the tab
// display area, which then keeps that corner and reaches the view's edges
// with the margin it has on the left; the semaphore lists 40 and 20 cells
// wide, one row high, in a tab control around the natural content.
TEST_F(PagesTest, RefreshesStartFromTheNaturalSizeOfTheCharacterCell) {
  QuorImage::Counts counts;
  counts.tasks = 3;
  StartQuor(QuorImage::Standard(counts));
  auto* tasks = Open<ACPageTaskList>(54150);
  ASSERT_TRUE(tasks);
  const CSize cell = osmo::GetCharSize(tasks);
  ASSERT_GT(cell.cx, 0);
  const int mx = cell.cx / 2, my = cell.cy / 3;
  const auto childRect = [](CWnd* parent, CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
  };
  for (CSize frameSize : {CSize(420, 220), CSize(600, 400)}) {
    tasks->GetParentFrame()->SetWindowPos(nullptr, 0, 0, frameSize.cx, frameSize.cy, SWP_NOMOVE | SWP_NOZORDER);
    zt::PumpUntilIdle();
    tasks->Refresh();
    const CRect d = tasks->DisplayArea();
    const CRect list = childRect(tasks, tasks->List(14068));
    CRect client;
    tasks->GetClientRect(&client);
    EXPECT_EQ(d.left + mx, list.left);
    EXPECT_EQ(d.top + my, list.top);
    EXPECT_EQ(list.left, client.right - list.right);
    EXPECT_EQ(list.left, client.bottom - list.bottom);
  }
  // The natural step alone, before the layout fits the lists to the view.
  auto* semaphores = Open<ACPageSemaphore>(54152, 1);
  ASSERT_TRUE(semaphores);
  const int w = cell.cx, h = cell.cy, smx = w / 2, smy = h / 2;
  const CRect before = semaphores->DisplayArea();
  static_cast<ACObjectPage*>(semaphores)->NaturalLayout(cell);
  const CRect objects = childRect(semaphores, semaphores->List(14068));
  const CRect waiting = childRect(semaphores, semaphores->List(14066));
  EXPECT_EQ(CRect(before.left + smx, before.top + smy, before.left + smx + 40 * w, before.top + smy + h), objects);
  EXPECT_EQ(CRect(objects.right + 2 * smx, objects.top, objects.right + 2 * smx + 20 * w, objects.top + h), waiting);
  const CRect natural = semaphores->DisplayArea();
  EXPECT_EQ(before.TopLeft(), natural.TopLeft());
  EXPECT_EQ(60 * w + 4 * smx, natural.Width());
  EXPECT_EQ(h + 3 * smy + 10 * (h + 4), natural.Height());
}

// The ready-queue grid keeps its place inside the tab display area when
// taller tabs move that area down.
TEST_F(PagesTest, TheReadyQueueGridKeepsItsPlaceInTheDisplayArea) {
  StartQuor(QuorImage::Standard());
  auto* ready = Open<ACPageReadyQueue>(54150, 1);
  ASSERT_TRUE(ready);
  const auto offset = [&] {
    CRect grid;
    ready->grid.GetWindowRect(&grid);
    ready->ScreenToClient(&grid);
    return grid.TopLeft() - ready->DisplayArea().TopLeft();
  };
  const CSize before = offset();
  const int top = ready->DisplayArea().top;
  ready->tabs.SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(0, 44));
  ASSERT_GT(ready->DisplayArea().top, top);
  ready->Refresh();
  EXPECT_EQ(before, offset());
  // A refresh with nothing moved leaves the grid where it is.
  ready->Refresh();
  EXPECT_EQ(before, offset());
}

}  // namespace
}  // namespace ovtest
