// The time-handler and interrupt pages over a scripted reader, in MDI
// windows of a host double: rows by time left, the kernels' columns, the
// software-interrupt tab, the i4 kernel's two lists and their command.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "debuggerfakes/mdihost.h"
#include "framework.h"
#include "gdi/gdi.h"
#include "handlerpages.h"
#include "kernelcodes.h"
#include "mfc/resscope.h"
#include "osnames.h"
#include "shell.h"
#include "support.h"
#include "testkit/ui.h"

namespace ovtest {
namespace {

// A kernel reader whose answers are plain members, copied out on each read. A test can change them
// between two refreshes, and the counters show which read a page used.
class HandlerKernel : public NullKernel {
 public:
  CInfoCyclic cyclic;
  CInfoAlarm alarms;
  CInfoHandler interrupts, softInterrupts;
  std::map<unsigned, std::vector<DWORD>> ids;
  int interruptReads = 0, listReads = 0;
  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& out) override {
    // The caller's array may still hold ids of an earlier call. A type without scripted ids gives
    // an empty list and still answers 0, as the map makes an empty entry for it.
    out.RemoveAll();
    for (DWORD id : ids[type]) out.Add(id);
    return 0;
  }
  int ReadCyclicHandlers(CInfoCyclic& l) override { return l = cyclic, 0; }
  int ReadAlarmHandlers(CInfoAlarm& l) override { return l = alarms, 0; }
  // The comma expression counts the call, copies the list and then answers 0 for success.
  int ReadInterruptHandlers(CInfoHandler& l) override { return ++interruptReads, l = interrupts, 0; }
  int ReadInterruptList(CInfoHandler& l) override { return ++listReads, l = softInterrupts, 0; }
};

// The order within a test is to fill kernel_ and the program's names, call Start with a kernel
// kind, then Open a window by its command. Later changes to kernel_ show after a Refresh of the
// page.
class HandlerPagesTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    zgdi::SetRasterEnabled(true);
    ASSERT_TRUE(mdi_.Create("OsmoViewHandlers"));
    osmo::RegisterObjectPages();
    osmo::RegisterHandlerPages();
  }
  void TearDown() override {
    // Windows and templates go while the page classes and the MDI host still exist. The shell's
    // kernel pointer is cleared because kernel_ is a member of this fixture and dies with it.
    osmo::DestroyWindowTemplates();
    osmo::ClearPageClasses();
    osmo::Shell().kernel = nullptr;
    mdi_.Destroy();
    zgdi::SetRasterEnabled(false);
    KernelTest::TearDown();
  }
  void Start(DWORD kind) {
    // The kind and the reader are set before the command table and the window templates are made,
    // so these are built with the chosen kernel in place.
    osmo::Shell().env.kernelKind = kind;
    osmo::Shell().kernel = &kernel_;
    types_.reset(MakeObjectTypeTable(kind));
    // The global holds a plain pointer; types_ keeps the ownership.
    osmo::ObjectTypes() = types_.get();
    osmo::Shell().table = osmo::InitialCommandTable();
    ASSERT_TRUE(osmo::CreateWindowTemplates());
    // Refreshing comes last, with the type table in place, so names a test put in namesAt
    // beforehand are there to be read.
    osmo::NameManager().Refresh();
  }
  // Opens the window of a command and gives its active view, or null. A tab of -1 keeps the tab
  // the window opens with. After a tab change the view is looked up again, because another page
  // may have become the active one.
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
    // The document's first view need not be the page in front, so the frame is asked for its
    // active view. A view without a frame is returned as it is.
    return view && view->GetParentFrame() ? view->GetParentFrame()->GetActiveView() : view;
  }
  static CListCtrl* ListOf(CView* view, int id) {
    // FromHandlePermanent gives null for a window without a lasting MFC object, so the cast is not
    // applied to a temporary wrapper.
    return view ? static_cast<CListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(view->m_hWnd, id))) : nullptr;
  }
  static std::vector<std::string> Column(CListCtrl* list, int column) {
    std::vector<std::string> texts;
    // A null list yields an empty vector, so a comparison with expected rows fails instead of
    // crashing.
    for (int i = 0; list && i < list->GetItemCount(); ++i)
      texts.push_back(static_cast<const char*>(list->GetItemText(i, column)));
    return texts;
  }
  static void Select(CListCtrl* list, int row) {
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Lets messages posted by the selection change run before the test looks at the page.
    zt::PumpUntilIdle();
  }
  // Sends the update request that a menu or toolbar would send and records the answer. The result
  // stays false when no handler calls Enable.
  static bool Enabled(CView* view, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    struct Probe : CCmdUI {
      bool enabled = false;
      void Enable(BOOL on) override { enabled = on != FALSE; }
    } probe;
    probe.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled;
  }
  void AddCyclic(DWORD id, DWORD handler, const osmo::Time48& time, DWORD flags) {
    kernel_.cyclic.SetHandler(id, handler);
    kernel_.cyclic.SetTime(id, time);
    kernel_.cyclic.SetStateFlags(id, flags);
    // The ids keep the order of the calls, so a test can add them unsorted and see the page's own
    // order.
    kernel_.ids[osmo::kTypeCyclic].push_back(id);
  }
  dbgfake::MdiHost mdi_;
  HandlerKernel kernel_;
  std::unique_ptr<COSObjTyp> types_;
};

// The times are 16-bit parts, high first: {0, 1, 4464} is 65536 + 4464 = 70000 and {0, 1, 1} is
// 65537. Sorting by the low part alone would put handler 3 (1) before handler 2 (5); the whole
// number puts handler 2 first.
TEST_F(HandlerPagesTest, CyclicRowsComeByTimeLeftAsOneNumberAndKeepTheSelectedId) {
  AddCyclic(1, 0x9000, {0, 1, 4464}, 1);  // 70000 ms
  AddCyclic(2, 0x9100, {0, 0, 5}, 2);     // initial
  AddCyclic(3, 0x9200, {0, 1, 1}, 0);     // 65537 ms
  kernel_.cyclic.SetCycle(1, {0, 0, 100});
  Start(osmo::kKernelQuor);
  CView* view = Open(54156, 0);
  ASSERT_NE(nullptr, dynamic_cast<ACPageCycleHandler*>(view));
  CListCtrl* list = ListOf(view, 14067);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(std::vector<std::string>({"cyc2", "cyc3", "cyc1"}), Column(list, 0));
  EXPECT_EQ(std::vector<std::string>({"INI", "OFF", "ON"}), Column(list, 2));
  EXPECT_EQ(std::vector<std::string>({"0(ms)", "0(ms)", "100(ms)"}), Column(list, 3));
  EXPECT_EQ(std::vector<std::string>({"5(ms)", "65537(ms)", "70000(ms)"}), Column(list, 4));
  EXPECT_EQ(0x9100u, list->GetItemData(0));  // the start address

  // The handler with the selected id stays selected when the order changes.
  Select(list, 2);
  // Handler 1 drops from 70000 ms to 1 ms and moves from row 2 to row 0, and the selection has to
  // move with it.
  kernel_.cyclic.SetTime(1, {0, 0, 1});
  static_cast<ACObjectPage*>(view)->Refresh();
  EXPECT_EQ(std::vector<std::string>({"cyc1", "cyc2", "cyc3"}), Column(list, 0));
  EXPECT_EQ(0, list->GetNextItem(-1, LVNI_SELECTED));
  EXPECT_TRUE(Enabled(view, 54192));
}

TEST_F(HandlerPagesTest, TheI4KernelShowsAttributesPhasesAndItsStateNames) {
  AddCyclic(1, 0x9000, {0, 0, 0}, 0);
  // 5 has bits 1 and 4 set, which gives the two names TA_ASM and TA_PHS joined by a bar. The
  // alarm's attribute 0 has no bit set and still shows a name, TA_HLNG.
  kernel_.cyclic.SetAttribute(1, 5);
  // The active value 1 shows as TCYC_STA; the alarm below is left without one and shows as
  // TALM_STP.
  kernel_.cyclic.SetActive(1, 1);
  kernel_.cyclic.SetPhase(1, {0, 0, 7});
  kernel_.alarms.SetHandler(1, 0x9400);
  kernel_.alarms.SetAttribute(1, 0);
  kernel_.ids[osmo::kTypeAlarm] = {1};
  Start(osmo::kKernelQuori4);
  CView* view = Open(54156, 0);
  CListCtrl* list = ListOf(view, 14067);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1, list->GetItemCount());
  EXPECT_EQ("TA_ASM|TA_PHS", std::string(list->GetItemText(0, 2)));
  EXPECT_EQ("TCYC_STA", std::string(list->GetItemText(0, 3)));
  EXPECT_EQ("7(ms)", std::string(list->GetItemText(0, 4)));
  EXPECT_EQ("0(ms)", std::string(list->GetItemText(0, 6)));
  view = Open(54156, 1);
  ASSERT_NE(nullptr, dynamic_cast<ACPageAlarmHandler*>(view));
  list = ListOf(view, 14067);
  ASSERT_EQ(1, list->GetItemCount());
  EXPECT_EQ("TA_HLNG", std::string(list->GetItemText(0, 2)));
  EXPECT_EQ("TALM_STP", std::string(list->GetItemText(0, 3)));
}

TEST_F(HandlerPagesTest, TheQuorInterruptWindowsSecondTabListsSoftwareInterrupts) {
  kernel_.interrupts.AddHandler(0, 0x9000);
  kernel_.interrupts.SetEntry(0, 0x400);
  // The mark on number 0 is what the row's image index 1 is checked against further down.
  kernel_.interrupts.SetDirect(0);
  kernel_.softInterrupts.AddHandler(1, 0x9300);
  kernel_.softInterrupts.SetEntry(1, 0x504);
  kernel_.ids[osmo::kTypeInterrupt] = {0};
  kernel_.ids[osmo::kTypeSoftInterrupt] = {1};
  // With a symbol at 0x9300 the software handler shows its name, while 0x9000 has none and shows
  // as six hex digits.
  program_->namesAt[0x9300] = {"_swi_handler"};
  Start(osmo::kKernelQuor);
  CView* view = Open(54157, 0);
  ASSERT_NE(nullptr, dynamic_cast<ACPageInterruptList*>(view));
  CListCtrl* list = ListOf(view, 14068);
  EXPECT_EQ(std::vector<std::string>({"int0"}), Column(list, 0));
  EXPECT_EQ("0x000400", std::string(list->GetItemText(0, 2)));
  EXPECT_EQ("0x009000", std::string(list->GetItemText(0, 3)));  // no symbol there
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 0;
  ASSERT_TRUE(list->GetItem(&item));
  EXPECT_EQ(1, item.iImage);  // the marked entry
  EXPECT_NE(nullptr, list->GetImageList(LVSIL_SMALL));
  view = Open(54157, 1);
  // The list is fetched again from the new view, since the earlier pointer belongs to the first
  // tab's page.
  list = ListOf(view, 14068);
  EXPECT_EQ(std::vector<std::string>({"swi1"}), Column(list, 0));
  EXPECT_EQ("_swi_handler", std::string(list->GetItemText(0, 3)));
  // Shows that the second tab was filled through ReadInterruptList and not through
  // ReadInterruptHandlers.
  EXPECT_GT(kernel_.listReads, 0);
}

TEST_F(HandlerPagesTest, TheVornInterruptListHasOneTabAndNoImages) {
  kernel_.interrupts.SetEntry(1, 0xFFFF04);
  kernel_.interrupts.AddHandler(1, 0xFE003D);
  kernel_.ids[osmo::kTypeInterrupt] = {1};
  program_->namesAt[0xFE003D] = {"_irq_timer"};
  Start(osmo::kKernelVorn);
  CView* view = Open(54157);
  auto* page = dynamic_cast<ACPageInterruptList*>(view);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(1, page->tabs.GetItemCount());
  EXPECT_EQ(0, page->CurrentTab());
  CListCtrl* list = ListOf(view, 14068);
  // The four cells are joined into one text, so that a failure prints the whole row.
  EXPECT_EQ(std::vector<std::string>({"int1|1|0xffff04|_irq_timer"}),
            std::vector<std::string>({Column(list, 0)[0] + "|" + Column(list, 1)[0] + "|" + Column(list, 2)[0] + "|" +
                                      Column(list, 3)[0]}));
  EXPECT_EQ(nullptr, list->GetImageList(LVSIL_SMALL));
}

// The answer depends on kernel and tab together: tab 1 gives 1, 2 or -1 for the three kernels. A
// tab number as far out as 7 gives 0, not -1.
TEST(HandlerTables, TheTableKindOfATabAndOfAFrameWithoutOne) {
  EXPECT_EQ(0, osmo::InterruptTableKind(osmo::kKernelQuor, -1));  // row 0, not outside the table
  EXPECT_EQ(1, osmo::InterruptTableKind(osmo::kKernelQuor, 1));
  EXPECT_EQ(2, osmo::InterruptTableKind(osmo::kKernelQuori4, 1));
  EXPECT_EQ(-1, osmo::InterruptTableKind(osmo::kKernelVorn, 1));
  EXPECT_EQ(0, osmo::InterruptTableKind(osmo::kKernelVorn, 7));
  // 5 is below 65537 although its low part is the larger one, so the middle part must decide
  // first. In the next case the middle parts are equal and the low parts decide, 4464 against 1.
  EXPECT_TRUE(osmo::TimeBelow({0, 0, 5}, {0, 1, 1}));
  EXPECT_FALSE(osmo::TimeBelow({0, 1, 4464}, {0, 1, 1}));
  EXPECT_EQ("0(ms)", osmo::HandlerTimeText({0, 0, 0}));
}

TEST_F(HandlerPagesTest, TheI4InterruptPageListsHandlersOfTheSelectedNumber) {
  kernel_.interrupts.AddHandler(0, 0x9000);
  kernel_.interrupts.AddHandler(0, 0x9100);
  kernel_.interrupts.AddHandler(1, 0x9200);
  // Number 1 is the marked one, which the command checks at the end rely on; number 0 stays
  // unmarked with two handlers.
  kernel_.interrupts.SetDirect(1);
  kernel_.ids[osmo::kTypeInterrupt] = {0, 1};
  program_->namesAt[0x9100] = {"_int_second"};
  Start(osmo::kKernelQuori4);
  CView* view = Open(54157);
  ASSERT_NE(nullptr, dynamic_cast<ACPageInterruptHandler*>(view));
  static_cast<ACObjectPage*>(view)->Refresh();
  CListCtrl* numbers = ListOf(view, 14066);
  CListCtrl* handlers = ListOf(view, 14067);
  ASSERT_EQ(2, numbers->GetItemCount());
  // Both numbers are listed at once, but the handler list stays empty until a number is selected.
  EXPECT_EQ(0, handlers->GetItemCount());
  Select(numbers, 0);
  ASSERT_EQ(2, handlers->GetItemCount());
  EXPECT_EQ("0x009000", std::string(handlers->GetItemText(0, 0)));  // no symbol: the address in both
  EXPECT_EQ("0x009000", std::string(handlers->GetItemText(0, 1)));
  EXPECT_EQ("_int_second", std::string(handlers->GetItemText(1, 0)));

  // The command's state follows the list that has the focus, so the focus is set before each
  // check. In the number list the selected number must be marked; in the handler list a row must
  // be selected.
  numbers->SetFocus();
  EXPECT_FALSE(Enabled(view, 54193));  // an unmarked number
  Select(numbers, 1);
  numbers->SetFocus();
  EXPECT_TRUE(Enabled(view, 54193));
  handlers->SetFocus();
  EXPECT_FALSE(Enabled(view, 54193));  // nothing selected there
  // Number 1 is still selected, so row 0 here is its single handler, 0x9200.
  Select(handlers, 0);
  handlers->SetFocus();
  EXPECT_TRUE(Enabled(view, 54193));
}

}  // namespace
}  // namespace ovtest
