// Property sheets and wizards: page activation, the PSN_ calls into the
// pages, Apply, Cancel and wizard navigation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"

namespace {

// Runs property sheets and wizards over page templates built in memory and checks which calls
// reach the pages, in what order and with what effect. The fixture installs a loader that finds
// templates by number and restores the previous one afterwards. Log pages append entries such as
// "A:SetActive" to one list, reached through a global pointer that is set only while a test runs,
// so the list shows the order across pages. Modal sheets are driven by a hook set before DoModal;
// child and modeless sheets are created and driven directly by the test.
const WORD kValue = 500;

// Page templates by id, as a resource module would give them.
std::map<ULONG_PTR, zui::DLGDEF>& Templates() {
  // One map serves all tests, so a changed entry stays changed until it is written again.
  static std::map<ULONG_PTR, zui::DLGDEF> t;
  return t;
}

// Returns a pointer into the map, which stays valid while other templates are added because map
// nodes don't move. Null means there is no such template, and the sheet then fails.
const zui::DLGDEF* Loader(HINSTANCE, LPCSTR name) {
  // A resource name may be a number in the shape of a pointer; only those are looked up, and real
  // strings are turned away.
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto it = Templates().find(reinterpret_cast<ULONG_PTR>(name));
  return it == Templates().end() ? nullptr : &it->second;
}

void AddTemplate(UINT id, const char* caption) {
  zui::DLGDEF d;
  d.style = WS_CHILD | DS_SETFONT;
  d.cx = 200;
  d.cy = 100;
  d.caption = caption;
  d.fontSize = 8;
  // The edit has the same id on every page, so it must be looked up in the page's window.
  d.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 7, 7, 60, 12, kValue, "Edit", ""}};
  // Assignment replaces an existing entry, so adding the usual templates again restores them.
  Templates()[id] = d;
}

// Null outside a test: the fixture's pages are destroyed after TearDown, and log then does
// nothing.
std::vector<std::string>* g_calls = nullptr;

class CLogPage : public CPropertyPage {
 public:
  CLogPage(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
  int m_nValue = 1;
  // Result of OnWizardNext: 0 goes to the following page, -1 stays, and another value names the
  // template id of the page to go to.
  LRESULT m_nextResult = 0;
  BOOL m_allowFinish = TRUE;
  BOOL m_takeActivation = TRUE;

 protected:
  void log(const char* what) {
    if (g_calls) g_calls->push_back(m_name + ":" + what);
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kValue, m_nValue);
    // The base OnKillActive runs this check as well, so a value outside 1 to 8 keeps the user on
    // the page.
    DDV_MinMaxInt(pDX, m_nValue, 1, 8);
  }
  BOOL OnSetActive() override {
    // Logged before the decision, so a refused activation still shows up in the list.
    log("SetActive");
    if (!m_takeActivation) return FALSE;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    log("KillActive");
    return CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    log("Apply");
    return CPropertyPage::OnApply();
  }
  void OnReset() override { log("Reset"); }
  LRESULT OnWizardNext() override {
    log("WizardNext");
    return m_nextResult;
  }
  LRESULT OnWizardBack() override {
    log("WizardBack");
    return 0;
  }
  BOOL OnWizardFinish() override {
    log("WizardFinish");
    return m_allowFinish;
  }
  std::string m_name;
};

class DlgPropSheet : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // The pages are members, constructed with just their ids before SetUp runs; the templates and
    // the loader only need to be there once a sheet makes its pages.
    AddTemplate(101, "First");
    AddTemplate(102, "Second");
    AddTemplate(103, "Third");
    previousLoader = zui::GetDialogTemplateLoader();
    zui::SetDialogTemplateLoader(&Loader);
    g_calls = &calls;
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    zui::SetModalHook(nullptr);
    zui::SetDialogTemplateLoader(previousLoader);
    g_calls = nullptr;
    zt::SandboxTest::TearDown();
  }
  static HWND Page(HWND sheet) {
    // The page's window comes back as a message result and is narrowed to the 32 bits a window
    // handle is built from here.
    return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
  }
  std::vector<std::string> calls;
  zui::DialogTemplateLoader previousLoader = nullptr;
  CLogPage a{101, "A"}, b{102, "B"}, c{103, "C"};
};

TEST_F(DlgPropSheet, AWizardActivatesPagesInOrderBackReturnsFinishCallsOnWizardFinish) {
  CPropertySheet sheet("Wizard");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&c);
  sheet.SetWizardMode();
  std::vector<int> active;
  zui::SetModalHook([&](HWND h) {
    active.push_back(sheet.GetActiveIndex());
    zui::PressDialogButton(h, ID_WIZNEXT);
    active.push_back(sheet.GetActiveIndex());
    zui::PressDialogButton(h, ID_WIZBACK);
    active.push_back(sheet.GetActiveIndex());
    zui::PressDialogButton(h, ID_WIZNEXT);
    zui::PressDialogButton(h, ID_WIZNEXT);
    active.push_back(sheet.GetActiveIndex());
    // With Finish in place of Next, the Next button is hidden as well as unavailable.
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, ID_WIZNEXT)));
    zui::PressDialogButton(h, ID_WIZFINISH);
  });
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(active, (std::vector<int>{0, 1, 0, 2}));
  // Next asks WizardNext and then KillActive, but Back calls no KillActive, so a page is left
  // backwards without its values being checked. Finish calls KillActive before WizardFinish.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"A:SetActive", "A:WizardNext", "A:KillActive", "B:SetActive", "B:WizardBack",
                                      "A:SetActive", "A:WizardNext", "A:KillActive", "B:SetActive", "B:WizardNext",
                                      "B:KillActive", "C:SetActive", "C:KillActive", "C:WizardFinish"}));
}

// A wizard by keys: Next, else Finish, is the default button, the focus
// starts on the page's first control (not on a disabled Back), and Return
// presses the default button.
TEST_F(DlgPropSheet, AWizardsReturnPressesNextOrFinishFromThePagesFirstControl) {
  CPropertySheet sheet("Wizard");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.SetWizardMode();
  std::vector<int> active;
  // The message returns the id in the low word and a flag in the high word.
  const auto defaultId = [](HWND h) { return LOWORD(SendMessageA(h, DM_GETDEFID, 0, 0)); };
  // Builds a Return key press for the control with the focus and gives it to the dialog's key
  // handling; TRUE says that it was used up there.
  const auto returnKey = [](HWND h) {
    MSG m{};
    m.hwnd = GetFocus();
    m.message = WM_KEYDOWN;
    m.wParam = VK_RETURN;
    EXPECT_TRUE(IsDialogMessageA(h, &m));
  };
  zui::SetModalHook([&](HWND h) {
    // Only Next is allowed on the first page, which disables Back.
    sheet.SetWizardButtons(PSWIZB_NEXT);
    EXPECT_EQ(ID_WIZNEXT, defaultId(h));
    EXPECT_EQ(GetDlgItem(Page(h), kValue), GetFocus())
        << "the focus on the first page's first control " << GetDlgCtrlID(GetFocus());
    returnKey(h);
    active.push_back(sheet.GetActiveIndex());
    EXPECT_EQ(GetDlgItem(Page(h), kValue), GetFocus()) << "the focus on the second page's first control";
    sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_EQ(ID_WIZFINISH, defaultId(h));
    // The default button is checked twice, by the id the dialog reports and by the button's own
    // style, which must move from Next to Finish.
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(h, ID_WIZFINISH), GWL_STYLE) & BS_DEFPUSHBUTTON);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(h, ID_WIZNEXT), GWL_STYLE) & BS_DEFPUSHBUTTON);
    returnKey(h);
  });
  EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
  EXPECT_EQ((std::vector<int>{1}), active);
  EXPECT_EQ("B:WizardFinish", calls.empty() ? "" : calls.back());
}

TEST_F(DlgPropSheet, AWizardNamesThePageShown) {
  // A page without a caption leaves the wizard nothing of its own to show as title.
  AddTemplate(104, "");
  CLogPage untitled{104, "D"};
  for (const char* caption : {"", "Wizard"}) {
    CPropertySheet sheet(caption);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&untitled);
    sheet.SetWizardMode();
    std::vector<std::string> titles;
    const auto title = [&](HWND h) {
      char text[64] = {};
      GetWindowTextA(h, text, sizeof text);
      titles.push_back(text);
    };
    zui::SetModalHook([&](HWND h) {
      title(h);
      zui::PressDialogButton(h, ID_WIZNEXT);
      title(h);
      zui::PressDialogButton(h, ID_WIZNEXT);
      title(h);
      zui::PressDialogButton(h, ID_WIZBACK);
      title(h);
      zui::PressDialogButton(h, IDCANCEL);
    });
    sheet.DoModal();
    // The sheet's own caption stands for the page without one.
    const std::vector<std::string> expected = {"First", "Second", caption, "Second"};
    // The titles follow the route 0, 1, 2, 1. Only the third stop, the page without a caption,
    // depends on the sheet's, which is empty in the first round and "Wizard" in the second.
    EXPECT_EQ(titles, expected) << caption;
  }
}

TEST_F(DlgPropSheet, WizardPagesCanStayJumpOrRefuseToFinish) {
  CPropertySheet sheet("Wizard");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&c);
  sheet.SetWizardMode();
  a.m_nextResult = 103;  // jump to the page of template 103
  c.m_allowFinish = FALSE;
  zui::SetModalHook([&](HWND h) {
    zui::PressDialogButton(h, ID_WIZNEXT);
    // Template 103 belongs to the third page, index 2. The second page is jumped over and never
    // gets a window, as the last check shows.
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    sheet.PressButton(PSBTN_FINISH);
    EXPECT_TRUE(IsWindowVisible(h));  // refused
    zui::PressDialogButton(h, IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(b.GetSafeHwnd() == HWND());
}

TEST_F(DlgPropSheet, AWizardPageThatRefusesItsActivationIsPassedOverInTheDirectionOfTravel) {
  CLogPage d{101, "D"};
  CPropertySheet sheet("Wizard");
  // The indexes are D 0, A 1, B 2 and C 3; D shares template 101 with A but is a page of its own.
  for (CLogPage* p : {&d, &a, &b, &c}) sheet.AddPage(p);
  sheet.SetWizardMode();
  d.m_takeActivation = FALSE;  // the first page does not apply
  b.m_takeActivation = FALSE;
  std::vector<int> active;
  zui::SetModalHook([&](HWND h) {
    active.push_back(sheet.GetActiveIndex());
    zui::PressDialogButton(h, ID_WIZNEXT);
    active.push_back(sheet.GetActiveIndex());
    zui::PressDialogButton(h, ID_WIZBACK);
    active.push_back(sheet.GetActiveIndex());
    // Back from the first page that applies: nothing before it takes it.
    zui::PressDialogButton(h, ID_WIZBACK);
    active.push_back(sheet.GetActiveIndex());
    zui::PressDialogButton(h, IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // D refuses, so the wizard opens at 1. Next passes over B to 3, Back passes over it again to 1,
  // and a further Back finds only D, so 1 stays.
  EXPECT_EQ(active, (std::vector<int>{1, 3, 1, 1}));
}

TEST_F(DlgPropSheet, OkAppliesEveryPageThatWasActivatedAndApplyFollowsSetModified) {
  CPropertySheet sheet("Options");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.AddPage(&c);
  zui::SetModalHook([&](HWND h) {
    HWND apply = GetDlgItem(h, ID_APPLY_NOW);
    ASSERT_TRUE(apply);
    EXPECT_FALSE(IsWindowEnabled(apply));
    // The modified flag belongs to the page object, so it works without a window, and the Apply
    // button follows it at once.
    b.SetModified();  // before B has a window
    EXPECT_TRUE(IsWindowEnabled(apply));
    b.SetModified(FALSE);
    EXPECT_FALSE(IsWindowEnabled(apply));
    zui::SimulateTabClick(::GetDlgItem(h, AFX_IDC_TAB_CONTROL), 1);  // B
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    b.SetModified();
    // OK first takes leave of the current page, B, and then applies A and B in page order;
    // applying also clears B's modified flag.
    zui::PressDialogButton(h, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // C never had a window, so it is not asked.
  EXPECT_EQ(calls, (std::vector<std::string>{"A:SetActive", "A:KillActive", "B:SetActive", "B:KillActive", "A:Apply",
                                             "B:Apply"}));
  EXPECT_FALSE(b.IsModified());
}

// The sheet grows to hold its largest page in that page's own font: every
// page lies inside the tab control, above the buttons and inside the sheet.
TEST_F(DlgPropSheet, TheSheetHoldsItsLargestPageInThePagesOwnFont) {
  struct Case {
    const char* what;
    WORD fontSize;  // of the large page; 0: the system font
    short cx, cy;   // its size
    bool wizard;
  };
  const Case cases[] = {
      {"a 9-point page", 9, 250, 190, false},
      {"an 8-point page", 8, 250, 190, false},
      {"a page in the system font", 0, 180, 120, false},
      {"a 12-point page, tall and narrow", 12, 120, 230, false},
      {"a 9-point wizard page", 9, 250, 190, true},
  };
  for (const Case& c : cases) {
    // Changes the shared template in place, before DoModal makes the pages. The first page keeps
    // its 200 by 100 units, so the second sets the size in at least one direction.
    zui::DLGDEF& big = Templates()[102];
    big.style = WS_CHILD | (c.fontSize ? DS_SETFONT : 0);
    big.fontSize = c.fontSize;
    big.cx = c.cx;
    big.cy = c.cy;
    CLogPage first{101, "A"}, second{102, "B"};
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    if (c.wizard) sheet.SetWizardMode();
    zui::SetModalHook([&](HWND h) {
      if (c.wizard)
        sheet.PressButton(PSBTN_NEXT);
      else
        zui::SimulateTabClick(::GetDlgItem(h, AFX_IDC_TAB_CONTROL), 1);
      HWND page = Page(h);
      ASSERT_TRUE(page) << c.what;
      RECT pr, sr;
      GetWindowRect(page, &pr);
      GetClientRect(h, &sr);
      // Client coordinates are turned into screen coordinates, so they can be compared with the
      // window rectangles.
      MapWindowPoints(h, HWND(), reinterpret_cast<POINT*>(&sr), 2);
      // Four horizontal dialog units make one average character width. For 9 points that is (6 * 9
      // + 4) / 8 = 7 pixels, so 250 units need 250 * 7 / 4 = 437. The system font counts as 8
      // pixels: 180 units need 360.
      const int pageWidth = c.cx * (c.fontSize ? (6 * c.fontSize + 4) / 8 : 8) / 4;
      EXPECT_GE(pr.right - pr.left, pageWidth) << c.what;
      EXPECT_LE(pr.right, sr.right) << c.what;
      for (int id : {IDOK, IDCANCEL, ID_WIZNEXT}) {
        HWND button = GetDlgItem(h, id);
        // Sheets and wizards show different buttons; those absent or hidden have no place to
        // check.
        if (!button || !IsWindowVisible(button)) continue;
        RECT br;
        GetWindowRect(button, &br);
        EXPECT_LE(pr.bottom, br.top) << c.what << ": button " << id;
        EXPECT_LE(br.bottom, sr.bottom) << c.what << ": button " << id;
      }
      if (HWND tab = GetDlgItem(h, AFX_IDC_TAB_CONTROL)) {
        RECT tr;
        GetWindowRect(tab, &tr);
        EXPECT_TRUE(pr.left >= tr.left && pr.right <= tr.right && pr.bottom <= tr.bottom) << c.what;
      }
      zui::PressDialogButton(h, IDCANCEL);
    });
    sheet.DoModal();
  }
  // The map outlives this test, so the altered template gets its usual size and font back.
  AddTemplate(102, "Second");
}

TEST_F(DlgPropSheet, AnInvalidValueKeepsThePageAndTheSheet) {
  CPropertySheet sheet("Options");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  zui::SetModalHook([&](HWND h) {
    SetDlgItemTextA(Page(h), kValue, "12");
    // Leaving the page by its tab checks the value too, so this box needs an answer of its own, as
    // does the one raised by OK below.
    zui::QueueMessageBoxAnswer(IDOK);
    zui::SimulateTabClick(::GetDlgItem(h, AFX_IDC_TAB_CONTROL), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    zui::QueueMessageBoxAnswer(IDOK);
    zui::PressDialogButton(h, IDOK);
    EXPECT_TRUE(IsWindowVisible(h));
    SetDlgItemTextA(Page(h), kValue, "8");
    zui::PressDialogButton(h, ID_APPLY_NOW);  // disabled: nothing is modified
    zui::PressDialogButton(h, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.m_nValue, 8);
  auto log = zui::MessageBoxLog();
  // One box for the tab click and one for the first OK; the disabled Apply button adds none.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].text, "Please enter an integer between 1 and 8.");
}

TEST_F(DlgPropSheet, CancelAsksTheCurrentPageThenResetsEveryPageWithAWindow) {
  struct CNoCancel : CLogPage {
    using CLogPage::CLogPage;
    bool allow = false;
    // While this returns FALSE, Cancel leaves the sheet open and no page is reset.
    BOOL OnQueryCancel() override { return allow; }
  } veto(101, "V");
  CPropertySheet sheet("Options", nullptr, 1);
  sheet.AddPage(&veto);
  sheet.AddPage(&b);
  zui::SetModalHook([&](HWND h) {
    EXPECT_EQ(sheet.GetActiveIndex(), 1);  // the start page
    sheet.SetActivePage(0);
    // The page that can refuse has been made current first, since only the current page is asked.
    zui::PressDialogButton(h, IDCANCEL);
    EXPECT_TRUE(IsWindowVisible(h));
    veto.allow = true;
    zui::PressDialogButton(h, IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // The refused Cancel leaves no trace. The accepted one resets both pages in page order,
  // whichever was current, and calls no KillActive.
  EXPECT_EQ(calls, (std::vector<std::string>{"B:SetActive", "B:KillActive", "V:SetActive", "V:Reset", "B:Reset"}));
  EXPECT_EQ(sheet.GetActiveIndex(), 0);  // remembered after the sheet closed
}

TEST_F(DlgPropSheet, AChildSheetChangesItsPageSetAndPagesThatStayKeepTheirWindows) {
  struct CEmbedded : CPropertySheet {
    CEmbedded() : CPropertySheet("Settings") {}
    BOOL OnInitDialog() override {
      // The four buttons must exist by this point, as the pointers are used unchecked. They are
      // hidden, not destroyed, so they can still be looked up later.
      for (int id : {ID_APPLY_NOW, IDHELP, IDOK, IDCANCEL}) GetDlgItem(id)->ShowWindow(SW_HIDE);
      return CPropertySheet::OnInitDialog();
    }
  } sheet;
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU()));
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.EnableStackedTabs(FALSE);
  ASSERT_TRUE(sheet.Create(&host, WS_CHILD | WS_VISIBLE, 0));
  EXPECT_EQ(sheet.GetParent(), &host);
  EXPECT_EQ(a.GetParent(), &sheet);
  // Kept for comparison: after pages have been removed and added, page A must still have this very
  // window.
  HWND aWindow = a.GetSafeHwnd();
  ASSERT_TRUE(aWindow);
  EXPECT_FALSE(IsWindowVisible(sheet.GetDlgItem(IDOK)->GetSafeHwnd()));
  zui::PressDialogButton(sheet.GetSafeHwnd(), IDOK);  // hidden: nothing happens
  EXPECT_TRUE(IsWindowVisible(sheet.GetSafeHwnd()));

  sheet.SetActivePage(1);
  sheet.RemovePage(&b);  // the current page goes; the first one is shown
  sheet.AddPage(&c);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(sheet.GetActivePage(), &a);
  EXPECT_EQ(a.GetSafeHwnd(), aWindow);
  // Removing a page destroys its window but not the page object, which belongs to the fixture.
  EXPECT_FALSE(b.GetSafeHwnd());
  ASSERT_TRUE(sheet.GetTabControl());
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(c.GetSafeHwnd());
  // Destroying the host takes the sheet and its pages along, and their objects must then hold no
  // window.
  host.DestroyWindow();
  EXPECT_FALSE(a.GetSafeHwnd());
}

TEST_F(DlgPropSheet, ASheetOwningItsPagesAsMembersIsDestroyedWithItsWindowOpen) {
  struct COwning : CPropertySheet {
    COwning() : CPropertySheet("Owning"), x(101, "X"), y(102, "Y") {
      AddPage(&x);
      AddPage(&y);
    }
    // Members are destroyed before the base class, so these pages go while the sheet still lists
    // them and its window is open.
    CLogPage x, y;
  };
  auto* sheet = new COwning;
  ASSERT_TRUE(sheet->Create(nullptr, WS_POPUP | WS_VISIBLE, 0));
  // Showing the second page gives both pages a window before the sheet is deleted.
  sheet->SetActivePage(1);
  HWND h = sheet->GetSafeHwnd();
  delete sheet;  // the pages go first, then the sheet's window
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(DlgPropSheet, AModelessSheetMayDeleteItselfWhenItsWindowGoes) {
  struct CSelfDeleting : CPropertySheet {
    CSelfDeleting(bool* gone) : CPropertySheet("Modeless"), x(101, "X"), gone(gone) { AddPage(&x); }
    ~CSelfDeleting() override { *gone = true; }
    void PostNcDestroy() override {
      CPropertySheet::PostNcDestroy();
      // Must be the last statement: the object and its page are gone afterwards. It also requires
      // the sheet to come from new.
      delete this;
    }
    CLogPage x;
    // Points outside the sheet, so the destructor can report to the test after the object itself
    // is gone.
    bool* gone;
  };
  bool gone = false;
  auto* sheet = new CSelfDeleting(&gone);
  ASSERT_TRUE(sheet->Create(nullptr, WS_POPUP | WS_VISIBLE, 0));
  HWND h = sheet->GetSafeHwnd();
  // Uses the window handle, since the sheet pointer no longer refers to an object once this
  // returns.
  DestroyWindow(h);  // nothing of the sheet is touched after PostNcDestroy (AddressSanitizer)
  EXPECT_TRUE(gone);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(DlgPropSheet, ASheetWhosePagesCannotBeMadeFails) {
  // No template has the id 999, so the loader returns null and the page can't be made.
  CLogPage missing(999, "M");
  CPropertySheet sheet("Broken");
  sheet.AddPage(&missing);
  EXPECT_EQ(sheet.DoModal(), -1);
  CPropertySheet empty("Empty");
  // A sheet without pages fails with the same -1 as one whose page can't be made.
  EXPECT_EQ(empty.DoModal(), -1);
}

}  // namespace
