// The task-state and system-state views over scripted readers and the
// Vorn reader, in MDI windows of a host double: the fields of a dormant
// and of an overrun task, the save of the task table, the alignment of the
// fields, the system time; snapshots of the task-state view with "OVER"
// and of the cyclic-handler page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "addin/addin.h"
#include "debuggerfakes/mdihost.h"
#include "framework.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "handlerpages.h"
#include "kernelcodes.h"
#include "mfc/resscope.h"
#include "numbers.h"
#include "osnames.h"
#include "shell.h"
#include "stateviews.h"
#include "support.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/msgbox.h"
#include "ui/snapshot.h"
#include "win/pathmap.h"

namespace ovtest {
namespace {

// A reader that answers from plain fields, which a test fills before it opens a window. Most
// answers copy a field and return 0; an unknown task and a negative stack use give the views their
// failure cases.
class StateKernel : public NullKernel {
 public:
  std::map<DWORD, CInfoTask> tasks;
  std::map<DWORD, int> stackUse;  // ReadTaskStackUsage: >= 0 the use, < 0 the answer
  CInfoTimeout timeouts;
  CInfoCyclic cyclic;
  CInfoMPF fixed;
  // Kept apart from fixed so that a pool can stand in the pool table and yet be missing from the
  // ids, and so have no name.
  std::vector<DWORD> poolIds;
  DWORD systemTime[3] = {0, 1, 2};
  int ReadFixedMemoryPools(CInfoMPF& t) override { return t = fixed, 0; }
  // Empties the caller's array first, so a type without a branch here gives an empty list and
  // still succeeds. Task ids come out ascending because the map is sorted.
  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& out) override {
    out.RemoveAll();
    if (type == osmo::kTypeTask)
      for (const auto& [id, task] : tasks) out.Add(id);
    if (type == osmo::kTypeCyclic)
      for (const auto& c : cyclic.items) out.Add(c.id);
    if (type == osmo::kTypeFixedPool)
      for (DWORD id : poolIds) out.Add(id);
    return 0;
  }
  int GetTaskValue(unsigned type, DWORD id, LONG* a) override {
    *a = type == osmo::kTypeTask && tasks.count(id) ? static_cast<LONG>(tasks[id].startAddress) : -1;
    return 0;
  }
  // Looks before it reads, since indexing the map with an unknown id would insert an empty task,
  // and GetObjectIds would then list it.
  int ReadTask(DWORD id, CInfoTask& task) override {
    if (!tasks.count(id)) return osmo::kAbsent;
    task = tasks[id];
    return 0;
  }
  // A negative entry is returned as the answer itself and leaves *used untouched. A task without
  // an entry reports a use of 0.
  int ReadTaskStackUsage(DWORD id, int* used) override {
    const int use = stackUse.count(id) ? stackUse[id] : 0;
    if (use < 0) return use;
    *used = use;
    return 0;
  }
  int GetTaskFunction(DWORD, DWORD* address) override { return *address = 0x8404, 0; }
  int ReadTimeoutQueue(CInfoTimeout& list) override { return list = timeouts, 0; }
  int ReadCyclicHandlers(CInfoCyclic& l) override { return l = cyclic, 0; }
  int ReadSystemTime(DWORD t[3]) override { return t[0] = systemTime[0], t[1] = systemTime[1], t[2] = systemTime[2], 0; }
  // This one value makes the system-state view show both Disabled and Locked.
  int ReadSystemStatus(int* flags) override { return *flags = 0x10, 0; }
};

class StateViewsTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    zgdi::SetRasterEnabled(true);
    ASSERT_TRUE(mdi_.Create("OsmoViewStates"));
    osmo::RegisterObjectPages();
    osmo::RegisterHandlerPages();
    osmo::RegisterStateViews();
    // The field table is static and shared by the views, so an alignment toggled in an earlier
    // test would otherwise carry over.
    for (ACViewTaskStateEdit& field : ACViewTaskState::Fields()) field.rightAligned = 0;
    // Task 1 runs; task 2 is dormant; task 3 waits on semaphore 2 and has overrun its stack.
    kernel_.tasks[1] = Task(1, 1, 0x8100, 0x2100, 0x20F0);
    kernel_.tasks[2] = Task(2, 16, 0x8200, 0x2200, 0x21C0);
    // The view shows state 0x404 as a wait on a semaphore, with the waitObject set below as its
    // id.
    kernel_.tasks[3] = Task(3, 0x404, 0x8300, 0x2300, 0x22E0);
    kernel_.tasks[3].waitObject = 2;
    // The stack is 0x100 bytes long, so a use of 0x140 is more than it holds.
    kernel_.stackUse[3] = 0x140;
    // The middle word counts units of 65536, so {0, 1, 0} is shown as 65536(ms).
    kernel_.timeouts.Set(3, {0, 1, 0});
    program_->namesAt[0x8100] = {"idle"};
    // A task gets its name through its start address: task 2 starts at 0x8200 and so is called
    // worker.
    program_->namesAt[0x8200] = {"worker"};
    program_->namesAt[0x8300] = {"logger"};
  }
  void TearDown() override {
    osmo::DestroyWindowTemplates();
    osmo::ClearPageClasses();
    // The shell holds a plain pointer to kernel_, a member of this fixture. It is cleared after
    // the windows are gone, since their views read through it.
    osmo::Shell().kernel = nullptr;
    mdi_.Destroy();
    zgdi::SetRasterEnabled(false);
    KernelTest::TearDown();
  }
  // Builds a task with a stack of 0x100 bytes below top: a top of 0x2200 gives the bottom 0x2100.
  // The priority equals the id.
  static CInfoTask Task(DWORD id, LONG state, DWORD start, DWORD top, DWORD sp) {
    CInfoTask t;
    t.id = id;
    t.state = state;
    t.startAddress = start;
    t.stackTop = static_cast<LONG>(top);
    t.stackBottom = top - 0x100;
    t.stackPointer = sp;
    t.currentPriority = id;
    return t;
  }
  // Puts a reader and a kernel kind into the shell. The kind comes first because the type table
  // depends on it, and the names are read last through the reader, so a test fills the reader
  // before this call.
  void Start(COSsrv* kernel, DWORD kind) {
    osmo::Shell().env.kernelKind = kind;
    osmo::Shell().kernel = kernel;
    types_.reset(MakeObjectTypeTable(kind));
    // The global holds only a plain pointer; types_ owns the table and must outlive its use.
    osmo::ObjectTypes() = types_.get();
    osmo::Shell().table = osmo::InitialCommandTable();
    ASSERT_TRUE(osmo::CreateWindowTemplates());
    osmo::NameManager().Refresh();
  }
  // Opens the window of a command and returns its active view. With a tab of 0 or more it switches
  // the page and looks the view up again, because a switch destroys the old page. The default -1
  // keeps the page as opened.
  CView* Open(LONG command, int tab = -1) {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    osmo::OpenKernelWindow(command);
    zt::PumpUntilIdle();
    CView* view = ActiveView(command);
    if (tab >= 0 && view) {
      osmo::SelectViewTab(view->GetParentFrame(), tab);
      zt::PumpUntilIdle();
      view = ActiveView(command);
    }
    return view;
  }
  CView* ActiveView(LONG command) {
    const LONG index = osmo::FindTemplateIndex(command);
    if (index < 0) return nullptr;
    ACBaseDocTemplate* tmpl = osmo::Shell().templates[static_cast<std::size_t>(index)];
    POSITION pos = tmpl->GetFirstDocPosition();
    CDocument* doc = pos ? tmpl->GetNextDoc(pos) : nullptr;
    if (!doc) return nullptr;
    POSITION v = doc->GetFirstViewPosition();
    CView* view = v ? doc->GetNextView(v) : nullptr;
    // The document's first view only leads to the frame; the page the user sees is the frame's
    // active view.
    return view && view->GetParentFrame() ? view->GetParentFrame()->GetActiveView() : view;
  }
  // Sets the task directly instead of going through the combo box, then refreshes so that the
  // fields follow.
  ACViewTaskState* OpenTask(DWORD task) {
    auto* view = dynamic_cast<ACViewTaskState*>(Open(54151));
    if (!view) return nullptr;
    view->currentTask = task;
    view->Refresh();
    zt::PumpUntilIdle();
    return view;
  }
  dbgfake::MdiHost mdi_;
  StateKernel kernel_;
  std::unique_ptr<COSObjTyp> types_;
};

TEST_F(StateViewsTest, ADormantTaskShowsItsStackTopAndNoUse) {
  Start(&kernel_, osmo::kKernelQuor);
  ACViewTaskState* view = OpenTask(2);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("2", view->FieldText(14123));
  EXPECT_EQ("TTS_DMT", view->FieldText(14087));
  EXPECT_EQ(osmo::FormatAddress(0x2200, osmo::kKernelQuor), view->FieldText(14083));  // the stack top
  EXPECT_EQ("0x0", view->FieldText(14085));
  // No use out of 0x100 bytes gives 0 percent.
  EXPECT_EQ("0x0(0%)", view->FieldText(14084));
  EXPECT_EQ("0x100", view->FieldText(14098));
  EXPECT_EQ("0(ms)", view->FieldText(14093));
  EXPECT_FALSE(view->stackOver);
  // Only the i4 kernel's fields are hidden on the Quor kernel.
  EXPECT_FALSE(view->GetDlgItem(14094)->IsWindowVisible());
  EXPECT_TRUE(view->GetDlgItem(14084)->IsWindowVisible());
  auto* combo = static_cast<CComboBox*>(view->GetDlgItem(ACViewTaskState::kCombo));
  EXPECT_EQ(3, combo->SendMessage(CB_GETCOUNT));
  // The list is zero-based and sorted by id, so task 2 stands at index 1.
  EXPECT_EQ(1, combo->SendMessage(CB_GETCURSEL));
}

TEST_F(StateViewsTest, AnOverrunStackShowsOverInRed) {
  Start(&kernel_, osmo::kKernelQuor);
  ACViewTaskState* view = OpenTask(3);
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("OVER", view->FieldText(14084));
  EXPECT_TRUE(view->stackOver);
  EXPECT_EQ("TTW_SEM", view->FieldText(14088));
  EXPECT_EQ("2", view->FieldText(14089));
  EXPECT_EQ("65536(ms)", view->FieldText(14093));
  EXPECT_EQ(osmo::FormatAddress(0x8404, osmo::kKernelQuor), view->FieldText(14092));
  // The field's text is drawn in red.
  CWnd* over = view->GetDlgItem(14084);
  // Paints the field at once, so that the recording searched below holds the current text and
  // colour.
  over->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
  bool red = false;
  for (const zgdi::DrawOp& op : zgdi::WindowRecording(over->GetSafeHwnd()))
    if (op.text == "OVER" && op.textColor == 0x0000FF) red = true;
  EXPECT_TRUE(red);
  CFrameWnd* frame = view->GetParentFrame();
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &picture));
  EXPECT_TRUE(zt::MatchesGolden(picture, OSMOVIEW_GOLDEN_DIR, "rtos_task_state_over.png"));

  // A use the kernel reports as -8 is "OVER" too; another failure nothing.
  kernel_.stackUse[3] = osmo::kInconsistent;
  view->Refresh();
  EXPECT_EQ("OVER", view->FieldText(14084));
  kernel_.stackUse[3] = osmo::kReadFailed;
  view->Refresh();
  // After a failed read the old text must not stay: the field is emptied and the flag for the red
  // colour is cleared.
  EXPECT_EQ("", view->FieldText(14084));
  EXPECT_FALSE(view->stackOver);
}

TEST_F(StateViewsTest, TheVornSaveWritesItsTwelveColumnsOneLineATask) {
  Start(&kernel_, osmo::kKernelVorn);
  ACViewTaskState* view = OpenTask(1);
  ASSERT_NE(nullptr, view);
  EXPECT_FALSE(view->GetDlgItem(14084)->IsWindowVisible());
  const std::string path = sandbox().native("tasks.csv");
  ASSERT_TRUE(view->SaveTable(path));
  // Opened in binary mode so that the line ends arrive as written and \r\n can be checked.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string saved = text.str();
  EXPECT_EQ(0u, saved.find("Name,ID,Task,Stat,Pri,Wait,SP,Stack Size,Current Used Stack,Lefttmo,Wupcnt,Suscnt\r\n"));
  EXPECT_NE(std::string::npos, saved.find("\r\nworker,2,"));
  // State, then priority 2, then an empty wait column, since a dormant task waits for nothing.
  EXPECT_NE(std::string::npos, saved.find(",TTS_DMT,2,,"));
  // Counts line ends: the heading and three tasks make four.
  std::size_t lines = 0;
  for (std::size_t at = saved.find("\r\n"); at != std::string::npos; at = saved.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(4u, lines);
  EXPECT_EQ(std::string::npos, saved.find("\n\n"));
  // A folder that is not there: not written.
  EXPECT_FALSE(view->SaveTable(sandbox().native("missing/tasks.csv")));
}

TEST_F(StateViewsTest, TheAlignmentToggleRecreatesTheFieldsWithTheirTexts) {
  Start(&kernel_, osmo::kKernelQuor);
  ACViewTaskState* view = OpenTask(2);
  ASSERT_NE(nullptr, view);
  // Kept for comparison, because the toggle destroys the edit controls and their texts have to be
  // carried over.
  const std::string sp = view->FieldText(14083);
  view->SendMessage(WM_COMMAND, 54185);
  zt::PumpUntilIdle();
  EXPECT_EQ(sp, view->FieldText(14083));
  // The control is looked up again by its id, as the window from before the toggle no longer
  // exists.
  EXPECT_NE(0, ::GetWindowLongA(view->GetDlgItem(14083)->GetSafeHwnd(), GWL_STYLE) & ES_RIGHT);
  EXPECT_EQ(1, ACViewTaskState::Fields()[0].rightAligned);
  // Commands that need a field's text.
  CCmdUI ui;
  // Records what the view does to a command's state; checked stays at -1 if the view never sets a
  // check.
  struct Probe : CCmdUI {
    bool enabled = false;
    int checked = -1;
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
  } probe;
  probe.m_nID = 54185;
  view->OnCmdMsg(54185, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_TRUE(probe.enabled);
  EXPECT_EQ(1, probe.checked);
  probe.m_nID = 54184;
  view->OnCmdMsg(54184, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_FALSE(probe.enabled);  // a dormant task has no wait position
  // A second toggle must bring the old style back.
  view->SendMessage(WM_COMMAND, 54185);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, ::GetWindowLongA(view->GetDlgItem(14083)->GetSafeHwnd(), GWL_STYLE) & ES_RIGHT);
}

TEST_F(StateViewsTest, TheSystemStateShowsTheTimeAndTheStatus) {
  Start(&kernel_, osmo::kKernelQuor);
  auto* view = dynamic_cast<ACViewSystemState*>(Open(54160));
  ASSERT_NE(nullptr, view);
  CString text;
  view->GetDlgItem(14106)->GetWindowText(text);
  // The time is {0, 1, 2}, so 1 * 65536 + 2 = 65538.
  EXPECT_EQ("65538(ms)", std::string(text));
  view->GetDlgItem(14080)->GetWindowText(text);
  EXPECT_EQ("Disabled", std::string(text));
  view->GetDlgItem(14081)->GetWindowText(text);
  EXPECT_EQ("Locked", std::string(text));
}

TEST_F(StateViewsTest, PoolsWithoutANameAreLeftOutAndBlocksOpenOnlyWhileStopped) {
  kernel_.fixed.SetCount(3);
  for (DWORD pool = 1; pool <= 3; ++pool) {
    kernel_.fixed.SetId(pool, pool);
    // Two blocks of 0x20 bytes for each pool; those of pool 3 lie at 0xC000 and 0xC020. The first
    // block has state 1, which the list shows as Free.
    for (DWORD j = 0; j < 2; ++j) kernel_.fixed.AddBlock(pool, 0x4000 * pool + 0x20 * j, 0x20, j == 0 ? 1 : 0);
  }
  kernel_.fixed.AddWaiter(3, 2, 0);
  kernel_.poolIds = {1, 3};  // pool 2 has no name
  Start(&kernel_, osmo::kKernelQuor);
  auto* view = dynamic_cast<ACViewMPF*>(Open(54154));
  ASSERT_NE(nullptr, view);
  auto* combo = static_cast<CComboBox*>(view->GetDlgItem(ACViewMemPool::kCombo));
  ASSERT_EQ(2, combo->SendMessage(CB_GETCOUNT));
  EXPECT_EQ(1, combo->SendMessage(CB_GETITEMDATA, 0));
  // The item data carries the pool's id, which differs from the index here: entry 1 is pool 3.
  EXPECT_EQ(3, combo->SendMessage(CB_GETITEMDATA, 1));
  ASSERT_EQ(2, view->blocks.GetItemCount());
  EXPECT_EQ("Free", std::string(view->blocks.GetItemText(0, 0)));
  EXPECT_EQ("0x20", std::string(view->blocks.GetItemText(0, 2)));
  combo->SendMessage(CB_SETCURSEL, 1);
  // CB_SETCURSEL sends no notification to the parent, so the test sends the CBN_SELCHANGE that a
  // user's choice would cause.
  view->SendMessage(WM_COMMAND, MAKEWPARAM(ACViewMemPool::kCombo, CBN_SELCHANGE),
                    static_cast<LPARAM>(combo->GetSafeHwnd().v));
  zt::PumpUntilIdle();
  // This is the index in the combo box, not the pool's id; the id field below shows 3.
  EXPECT_EQ(1, view->selectedEntry);
  CString id;
  view->GetDlgItem(14130)->GetWindowText(id);
  EXPECT_EQ("3", std::string(id));
  ASSERT_EQ(1, view->waiting.GetItemCount());
  // The waiter added to pool 3 is task 2, listed by its name.
  EXPECT_EQ("worker", std::string(view->waiting.GetItemText(0, 1)));

  // A double click on a block while the target runs does nothing; while
  // it is stopped the memory window is asked for (none here: message 129).
  view->blocks.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMHDR click{view->blocks.GetSafeHwnd(), ACViewMemPool::kBlocks, static_cast<UINT>(NM_DBLCLK)};
  target_->running = true;
  view->SendMessage(WM_NOTIFY, ACViewMemPool::kBlocks, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(0u, zui::MessageBoxLog().size());
  target_->running = false;
  // The answer is queued before the click, so the message box returns at once.
  zui::QueueMessageBoxAnswer(IDOK);
  view->SendMessage(WM_NOTIFY, ACViewMemPool::kBlocks, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

// The cyclic-handler page with three rows by time left, as a person sees it.
TEST_F(StateViewsTest, SnapshotOfTheCyclicHandlerPage) {
  // In milliseconds these are 70000, 5 and 65537, so by time left the handlers come as 2, 3, 1.
  // Sorting by the last word alone would give 3, 2, 1.
  const osmo::Time48 times[] = {{0, 1, 4464}, {0, 0, 5}, {0, 1, 1}};
  for (DWORD id = 1; id <= 3; ++id) {
    kernel_.cyclic.SetHandler(id, 0x9000 + id);
    kernel_.cyclic.SetTime(id, times[id - 1]);
    kernel_.cyclic.SetCycle(id, {0, 0, 100 * id});
    // Handler 2 gets another state than the other two, so the page shows both.
    kernel_.cyclic.SetStateFlags(id, id == 2 ? 2 : 1);
  }
  Start(&kernel_, osmo::kKernelQuor);
  CView* view = Open(54156, 0);
  ASSERT_NE(nullptr, dynamic_cast<ACPageCycleHandler*>(view));
  CFrameWnd* frame = view->GetParentFrame();
  // The picture is compared with a stored one, so the frame gets a fixed size first.
  frame->SetWindowPos(nullptr, 0, 0, 480, 200, SWP_NOMOVE | SWP_NOZORDER);
  zt::PumpUntilIdle();
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &picture));
  EXPECT_TRUE(zt::MatchesGolden(picture, OSMOVIEW_GOLDEN_DIR, "rtos_cyclic_page.png"));
}

}  // namespace
}  // namespace ovtest
