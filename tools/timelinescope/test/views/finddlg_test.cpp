// The finder dialog as a person uses it: Ctrl+F builds it for the track's
// RTOS kind, a tab and a list entry are chosen, Find Next moves the
// chart's cursor; Cancel hides it and F3 still searches; Shift+F3 turns
// the direction round; the target list follows the chosen call; a new
// document's contents close it.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "gdi/raster.h"
#include "mfc/ctrl.h"
#include "mfc/globals.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "timeline/finddlg.h"
#include "ui/commctrl.h"
#include "ui/msgbox.h"
#include "ui/snapshot.h"
#include "win/module.h"
#include "ui/zui.h"

namespace timeline::test {
namespace {

class FindDialog : public Chart {
 protected:
  void SetUp() override {
    Chart::SetUp();
    static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
    ASSERT_TRUE(resources);
    oldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
  }
  void TearDown() override {
    if (main) main->CloseFindDialog();
    Chart::TearDown();
    AfxSetResourceHandle(oldResources);
  }
  // A Quor track (or the I4 edition): a task, an interrupt handler with an
  // id past 16 bits and a semaphore, with handler runs and a call.
  void Open(int rtosKind) {
    fake = std::make_unique<FakeDoc>();
    fake->UseRtos(rtosKind);
    TrackObject* h = fake->Object(4, 40000, "Int");
    TrackObject* other = fake->Object(4, 7, "Cyc");
    TrackObject* t = fake->Object(0, 1, "Main");
    fake->Object(7, 3, "Sem");
    fake->Event(t, 0, kEvTaskStatus, {1, 1});
    fake->Event(other, 2, kEvHandlerBegin, {7, 4, 0});
    fake->Event(h, 5, kEvHandlerBegin, {40000, 4, 0});
    fake->Event(h, 9, kEvHandlerEnd, {40000, 4, 0});
    fake->Event(other, 12, kEvHandlerEnd, {7, 4, 0});
    fake->Event(h, 20, kEvHandlerBegin, {40000, 4, 0});
    fake->Event(h, 24, kEvHandlerEnd, {40000, 4, 0});
    fake->Event(nullptr, 30, kEvOther, {8});
    CTrackObj* handlers = fake->Group(fake->All(), "Handlers", TRUE);
    fake->Ref(handlers, 4, 40000);
    fake->Ref(handlers, 4, 7);
    CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
    fake->Ref(tasks, 0, 1);
    CTrackObj* sems = fake->Group(fake->All(), "Semaphores", TRUE);
    fake->Ref(sems, 7, 3);
    fake->Relate();
    ASSERT_NE(MakeFrame(fake.get()), nullptr);
    main->SetActiveView(chart);
  }
  CTrackFindDlg* Finder() { return dynamic_cast<CTrackFindDlg*>(main->m_pFindDlg); }
  CTabCtrl* Tabs() { return static_cast<CTabCtrl*>(Finder()->GetDlgItem(kFindTab)); }
  std::vector<std::string> TabLabels() {
    std::vector<std::string> out;
    for (int i = 0; i < Tabs()->GetItemCount(); ++i) {
      char text[64] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      Tabs()->GetItem(i, &item);
      out.push_back(text);
    }
    return out;
  }
  static CComboBox* List(CTrackFindPage* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
  static std::vector<std::string> Texts(CComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->GetCount(); ++i) {
      CString t;
      box->GetLBText(i, t);
      out.push_back(static_cast<LPCSTR>(t));
    }
    return out;
  }
  // The person picks the entry of that text.
  static void Pick(CTrackFindPage* page, int id, const char* text) {
    CComboBox* box = List(page, id);
    const int at = box->FindStringExact(-1, text);
    ASSERT_GE(at, 0) << text;
    box->SetCurSel(at);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), static_cast<LPARAM>(box->m_hWnd.v));
  }
  void Click(CWnd* dialog, int id) { ::SendMessageA(dialog->GetDlgItem(id)->m_hWnd, BM_CLICK, 0, 0); }
  void Command(UINT id) { main->SendMessage(WM_COMMAND, id); }
  HINSTANCE oldResources{};
};

TEST_F(FindDialog, CtrlFBuildsTheQuorPagesAndFindNextFollowsTheChosenHandler) {
  Open(kRtosQuor);
  chart->MoveCursor(0);
  Command(kCmdFind);
  zt::PumpUntilIdle();
  ASSERT_NE(Finder(), nullptr);
  EXPECT_TRUE(Finder()->IsWindowVisible());
  EXPECT_EQ(TabLabels(),
            (std::vector<std::string>{"System Call", "Handler", "Scheduling", "System Down", "Error", "Other"}));
  zui::SimulateTabClick(Tabs()->m_hWnd, 1);
  CTrackFindPage* page = Finder()->GetActivePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Kind(), kFindHandler);
  EXPECT_TRUE(page->IsWindowVisible());
  EXPECT_FALSE(Finder()->m_pages[0]->IsWindowVisible());
  // Sorted, "(All)" first; the handler with id 40000 can be chosen.
  EXPECT_EQ(Texts(List(page, kFindList1)), (std::vector<std::string>{"(All)", "Cyc", "Int"}));
  Pick(page, kFindList1, "Int");
  Click(page, kFindActionBegin);
  Click(Finder(), IDOK);
  EXPECT_EQ(page->m_criteria.object, (FindObject{4, 40000}));
  EXPECT_EQ(page->m_criteria.action, 0);
  EXPECT_EQ(chart->m_nCursor, 5);
  Click(Finder(), IDOK);
  EXPECT_EQ(chart->m_nCursor, 20);
  // All handlers, both actions: every begin and end in turn.
  Pick(page, kFindList1, "(All)");
  Click(page, kFindActionBegin + 2);
  chart->MoveCursor(0);
  for (int want : {2, 5, 9, 12, 20, 24}) {
    Click(Finder(), IDOK);
    EXPECT_EQ(chart->m_nCursor, want);
  }
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(FindDialog, CancelHidesItF3StillSearchesAndShiftF3TurnsTheDirectionLeft) {
  Open(kRtosQuor);
  chart->MoveCursor(0);
  Command(kCmdFind);
  zui::SimulateTabClick(Tabs()->m_hWnd, 1);
  CTrackFindPage* page = Finder()->GetActivePage();
  Pick(page, kFindList1, "Int");
  Click(Finder(), IDCANCEL);
  zt::PumpUntilIdle();
  ASSERT_NE(Finder(), nullptr);
  EXPECT_FALSE(Finder()->IsWindowVisible());
  EXPECT_EQ(chart->m_nCursor, 0);
  Command(kCmdFindNext);
  EXPECT_EQ(chart->m_nCursor, 5);
  EXPECT_EQ(Finder()->GetCheckedRadioButton(kFindLeft, kFindLeft + 1), kFindLeft + 1);
  Command(kCmdFindPrevious);
  EXPECT_EQ(chart->m_nCursor, 24);  // wrapped round the start
  EXPECT_EQ(Finder()->GetCheckedRadioButton(kFindLeft, kFindLeft + 1), kFindLeft);
  // Find shows the same finder again with its criteria and tab.
  CTrackFindDlg* before = Finder();
  Command(kCmdFind);
  EXPECT_EQ(Finder(), before);
  EXPECT_TRUE(Finder()->IsWindowVisible());
  EXPECT_EQ(Tabs()->GetCurSel(), 1);
  EXPECT_EQ(page->m_criteria.object, (FindObject{4, 40000}));
  // The document's contents going closes it; the next Find builds anew.
  main->CloseFindDialog();
  EXPECT_EQ(main->m_pFindDlg, nullptr);
  Command(kCmdFind);
  ASSERT_NE(Finder(), nullptr);
  EXPECT_EQ(Tabs()->GetCurSel(), 0);
}

TEST_F(FindDialog, AnI4TrackStartsWithServiceCallsAndItsTargetsFollowTheCall) {
  Open(kRtosQuorI4);
  Command(kCmdFind);
  ASSERT_NE(Finder(), nullptr);
  EXPECT_EQ(TabLabels(), (std::vector<std::string>{"Service Call", "Handler", "Scheduling", "Task Exception",
                                                   "Time Out", "System Down", "Error", "Other"}));
  CTrackFindPage* page = Finder()->GetActivePage();
  ASSERT_EQ(page->Kind(), kFindSrvcall);
  std::vector<std::string> want;
  for (const FindChoice& c : FindErrorCodeChoices(*fake->GetRtos())) want.push_back(static_cast<LPCSTR>(c.text));
  ASSERT_GT(want.size(), 2u);
  EXPECT_EQ(Texts(List(page, kFindList4)), want);
  EXPECT_NE(want[1].find(" ("), std::string::npos);
  // A semaphore call lists the semaphores; "(All)" only itself; a target
  // chosen before stays while listed.
  const CRTOS& rtos = *fake->GetRtos();
  int codes[300];
  const int n = rtos.GetServiceCallCodes(codes, 300);
  const char* semCall = nullptr;
  const char* semCall2 = nullptr;
  for (int i = 0; i < n; ++i)
    if (rtos.GetServiceCallKind(codes[i]) == 7) {
      (semCall ? semCall2 : semCall) = rtos.GetServiceCallName(codes[i]);
      if (semCall2) break;
    }
  ASSERT_TRUE(semCall && semCall2);
  Pick(page, kFindList1, semCall);
  EXPECT_EQ(Texts(List(page, kFindList3)), (std::vector<std::string>{"(All)", "Sem"}));
  Pick(page, kFindList3, "Sem");
  Pick(page, kFindList1, semCall2);
  page->UpdateData(TRUE);
  EXPECT_EQ(page->m_criteria.target, (FindObject{7, 3}));
  Pick(page, kFindList1, "(All)");
  EXPECT_EQ(Texts(List(page, kFindList3)), (std::vector<std::string>{"(All)"}));
}

// The lists hand values, not places: loading picks the item of the value
// wherever the sorted list put it (the first item for a value it lacks),
// saving reads the chosen item's value, and no chosen item reads as none.
TEST_F(FindDialog, TheListsLoadTheItemOfAValueAndSaveTheChosenItemsValue) {
  Open(kRtosQuorI4);
  Command(kCmdFind);
  ASSERT_NE(Finder(), nullptr);
  CTrackFindPage* page = Finder()->GetActivePage();
  ASSERT_EQ(page->Kind(), kFindSrvcall);
  const std::vector<FindChoice> errors = page->Choices(kFindList4);
  ASSERT_GT(errors.size(), 2u);
  CComboBox* codes = List(page, kFindList4);
  CComboBox* objects = List(page, kFindList2);
  auto shown = [](CComboBox* box) {
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    return std::string(static_cast<LPCSTR>(text));
  };

  page->m_criteria.errorCode = errors.back().code;
  page->m_criteria.object = FindObject{4, 40000};
  page->UpdateData(FALSE);
  EXPECT_EQ(shown(codes), static_cast<LPCSTR>(errors.back().text));
  EXPECT_EQ(shown(objects), "Int");
  page->m_criteria.errorCode = 0x7fffffff;
  page->m_criteria.object = FindObject{9, 9};
  page->UpdateData(FALSE);
  EXPECT_EQ(codes->GetCurSel(), 0);
  EXPECT_EQ(objects->GetCurSel(), 0);

  Pick(page, kFindList4, static_cast<LPCSTR>(errors[1].text));
  Pick(page, kFindList2, "Main");
  page->UpdateData(TRUE);
  EXPECT_EQ(page->m_criteria.errorCode, errors[1].code);
  EXPECT_EQ(page->m_criteria.object, (FindObject{0, 1}));
  codes->SetCurSel(-1);
  objects->SetCurSel(-1);
  page->UpdateData(TRUE);
  EXPECT_EQ(page->m_criteria.errorCode, -1);
  EXPECT_EQ(page->m_criteria.object, FindObject{});
}

TEST_F(FindDialog, APictureOfTheFinderOnItsHandlerPage) {
  zgdi::SetRasterEnabled(true);
  Open(kRtosQuor);
  Command(kCmdFind);
  zui::SimulateTabClick(Tabs()->m_hWnd, 1);
  Pick(Finder()->GetActivePage(), kFindList1, "Int");
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(Finder()->m_hWnd, &image));
  EXPECT_TRUE(zt::MatchesGolden(image, TIMELINE_GOLDEN, "finder_handler_page.png", 24, 40));
}

}  // namespace
}  // namespace timeline::test
