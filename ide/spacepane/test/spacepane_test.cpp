// The workspace window's tabs and its font-and-colour table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "mfc/mfc.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "spacepane.h"
#include "testkit/sandbox.h"
#include "win/handles.h"
#include "win/registry.h"

namespace {

using spacepane::CFontColorData;
using spacepane::SpaceWindow;

// Sets up by hand what a connection would otherwise provide: a bar with tabs only, the shared bar
// pointer and the add-in's host. The tests can then call the service without registering commands
// or docking anything.
class SpacePaneTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app_ = std::make_unique<CWinApp>("spacepane_test");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app_->m_pMainWnd = frame_;
    bar_ = new spacepane::CWorkspaceDocking;
    ASSERT_TRUE(bar_->CreateTabsOnly(frame_));
    // The service is created without being told about a bar and works on the one held here, so
    // this must be set before a test adds tabs.
    SpaceWindow::Get().bar = bar_;
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    zaddin::State().app = host_.Get();
    service_ = zc::MakeObject<spacepane::CService>();
    // The colour table is one object shared by the whole process. An item left by an earlier test
    // would make AddItem answer S_FALSE for the same name.
    CFontColorData::Get().Reset();
  }
  // Takes things down from the inside out: the shared bar pointer first, then the client windows
  // that are children of the tab window, then the bar, and the frame after them. The host pointer
  // in the add-in state is cleared before host_ gives up its reference.
  void TearDown() override {
    SpaceWindow::Get().bar = nullptr;
    // A client whose tab was refused has no window, hence the check of the handle before
    // destroying.
    for (auto& w : clients_)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    clients_.clear();
    delete bar_;
    for (std::uint32_t t : tokens_) zw::ReleasePointerToken(t);
    zaddin::State().app = nullptr;
    if (frame_->GetSafeHwnd()) frame_->DestroyWindow();
    app_->m_pMainWnd = nullptr;
    service_ = nullptr;
    host_ = nullptr;
    app_.reset();
    zt::SandboxTest::TearDown();
  }

  // A client window object that SpacePane creates.
  LONG NewClient(CWnd** out = nullptr) {
    // Each CWnd is allocated separately, so its address stays the same when the vector grows. Both
    // the token and the pointer given out depend on that.
    clients_.push_back(std::make_unique<CWnd>());
    if (out) *out = clients_.back().get();
    // The service takes the window as a 32-bit LONG, so the pointer travels as a token. It is
    // noted in tokens_ for TearDown to release.
    const std::uint32_t token = zw::TokenFromPointer(clients_.back().get());
    tokens_.push_back(token);
    return static_cast<LONG>(token);
  }
  HRESULT Add(LONG position, LONG window, const std::string& label, LONG icon = -1) {
    CComBSTR text(label.c_str());
    return service_->AddTab(position, window, text.m_str, icon);
  }
  // Reads the tab window itself and not the bar's slots, so the result is the row as it is shown,
  // left to right.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (int i = 0; i < bar_->Tabs()->GetTabCount(); ++i) {
      std::string label;
      CWnd* pane = nullptr;
      bar_->Tabs()->GetTabInfo(i, label, pane);
      out.push_back(label);
    }
    return out;
  }
  std::string Active() {
    BSTR name = nullptr;
    if (service_->GetActiveTabName(&name) != S_OK) return "<none>";
    std::string text = zo::AnsiFromBstr(name);
    SysFreeString(name);
    return text;
  }

  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  spacepane::CWorkspaceDocking* bar_ = nullptr;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<spacepane::CService>> service_;
  std::vector<std::unique_ptr<CWnd>> clients_;
  std::vector<std::uint32_t> tokens_;
};

TEST_F(SpacePaneTest, TabsFollowThePositionsWhateverTheOrderOfAdding) {
  CWnd* debug = nullptr;
  ASSERT_EQ(Add(3, NewClient(), "Files"), S_OK);
  // Added second but with the lower position, so it must land in front of "Files".
  ASSERT_EQ(Add(2, NewClient(&debug), "Debug"), S_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Debug", "Files"}));
  // The window was created as a child of the tab window, and its tab is
  // the active one.
  ASSERT_TRUE(debug->GetSafeHwnd());
  EXPECT_EQ(debug->GetParent(), bar_->Tabs());
  EXPECT_EQ(debug->GetDlgCtrlID(), 4299);
  EXPECT_EQ(Active(), "Debug");
}

// The debugger's, the file view's and the dependency view's tabs in a
// window as narrow as the docked bar: all three stay in the row in the
// order of their positions, across the whole width, each under a click.
TEST_F(SpacePaneTest, EveryTabStaysInTheRowOfANarrowWindow) {
  spacepane::SEC2DTabWndExtend* tabs = bar_->Tabs();
  // The width is set before the tabs are added, so each of them has to be fitted into a row that
  // is already narrow.
  tabs->MoveWindow(0, 0, 230, 400);
  ASSERT_EQ(Add(3, NewClient(), "Files"), S_OK);
  ASSERT_EQ(Add(2, NewClient(), "Debugger"), S_OK);
  ASSERT_EQ(Add(5, NewClient(), "DependencyView"), S_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Debugger", "Files", "DependencyView"}));
  // The last tab added is the active one, wherever its position puts it in the row.
  EXPECT_EQ(Active(), "DependencyView");
  EXPECT_EQ(tabs->GetFirstVisibleTab(), 0);
  CRect client;
  tabs->GetClientRect(&client);
  EXPECT_EQ(tabs->GetTabAreaWidth(), client.Width());
  // Carries the right edge of one tab to the next. Each tab must begin exactly there, which rules
  // out gaps and overlaps, and the last edge must meet the client width.
  int left = 0;
  for (int i = 0; i < tabs->GetTabCount(); ++i) {
    const CRect r = tabs->GetTabRect(i);
    ASSERT_FALSE(r.IsRectEmpty()) << i;
    EXPECT_EQ(r.left, left) << i;
    // The centre of each rectangle must lead back to the same index, so drawing positions and hit
    // testing agree.
    EXPECT_EQ(tabs->TabHitTest(r.CenterPoint()), i);
    left = r.right;
  }
  EXPECT_EQ(left, client.Width());
  // A wider window gives the labels their room back.
  tabs->MoveWindow(0, 0, 600, 400);
  for (int i = 0; i < tabs->GetTabCount(); ++i) EXPECT_EQ(tabs->GetTabRect(i).Width(), tabs->LabelWidth(i)) << i;
}

TEST_F(SpacePaneTest, ATakenPositionPutsTheNewWindowFirst) {
  ASSERT_EQ(Add(2, NewClient(), "First"), S_OK);
  // Position 2 is taken, so "Second" goes in front of "First" instead of replacing it.
  ASSERT_EQ(Add(2, NewClient(), "Second"), S_OK);
  ASSERT_EQ(Add(4, NewClient(), "Later"), S_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Second", "First", "Later"}));
  // The insertion at the taken position adds one slot to the usual six. "Later" finds position 4
  // free and adds none, so the total is 7.
  EXPECT_EQ(bar_->Slots().size(), 7u);
}

TEST_F(SpacePaneTest, ARepeatedLabelOrABadPositionAddsNothing) {
  CWnd* again = nullptr;
  ASSERT_EQ(Add(3, NewClient(), "Files"), S_OK);
  // The repeated label is refused before the client's window is created, as the empty handle below
  // shows.
  EXPECT_EQ(Add(2, NewClient(&again), "Files"), S_FALSE);
  EXPECT_FALSE(again->GetSafeHwnd());
  // With six slots the valid positions run from 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(Add(6, NewClient(), "Far"), E_INVALIDARG);
  EXPECT_EQ(Add(-1, NewClient(), "Negative"), E_INVALIDARG);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Files"}));
  // Refused calls leave the slot table at its size as well as the row unchanged.
  EXPECT_EQ(bar_->Slots().size(), 6u);
}

TEST_F(SpacePaneTest, RemovedTabComesBackInItsPlaceThroughAddTabWindow) {
  CWnd* middle = nullptr;
  ASSERT_EQ(Add(1, NewClient(), "A"), S_OK);
  // The token is kept because the same client is handed over twice, first to AddTab and later to
  // AddTabWindow.
  const LONG token = NewClient(&middle);
  ASSERT_EQ(Add(2, token, "B"), S_OK);
  ASSERT_EQ(Add(3, NewClient(), "C"), S_OK);
  CComBSTR b("B");
  EXPECT_EQ(service_->RemoveTab(b.m_str), S_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(middle->GetSafeHwnd());  // the client keeps its window
  CComBSTR none("none");
  // Removing a label that no tab has is also answered with S_OK, so the result does not tell
  // whether a tab was removed.
  EXPECT_EQ(service_->RemoveTab(none.m_str), S_OK);
  // The handle is remembered to prove that AddTabWindow takes the existing window back and does
  // not create a second one.
  const HWND before = middle->GetSafeHwnd();
  EXPECT_EQ(service_->AddTabWindow(2, token, b.m_str, -1), S_OK);
  EXPECT_EQ(middle->GetSafeHwnd(), before);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SpacePaneTest, NextTabCommandWrapsAndActivateTabNamesExactly) {
  auto command = zc::MakeObject<spacepane::CCommand>();
  EXPECT_EQ(Active(), "<none>");
  command->OnCommand(spacepane::ID_SPACEPANE_NEXT_TAB);  // no tabs: nothing
  ASSERT_EQ(Add(1, NewClient(), "A"), S_OK);
  ASSERT_EQ(Add(2, NewClient(), "B"), S_OK);
  EXPECT_EQ(Active(), "B");
  // "B" is the last tab in the row, so the next one is the first again.
  command->OnCommand(spacepane::ID_SPACEPANE_NEXT_TAB);
  EXPECT_EQ(Active(), "A");
  CComBSTR lower("b"), exact("B");
  // The comparison is case-sensitive: "b" matches no tab and the active one stays as it was.
  service_->ActivateTab(lower.m_str);
  EXPECT_EQ(Active(), "A");
  service_->ActivateTab(exact.m_str);
  EXPECT_EQ(Active(), "B");
}

// The file view hands over a window it created itself, by handle, through
// the names it calls.
TEST_F(SpacePaneTest, FileViewNamesReachTheService) {
  CWnd view;
  ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD, CRect(0, 0, 10, 10), frame_, 28002));
  // This is a real window handle and not a pointer token; the service accepts both in the same
  // LONG argument.
  const LONG handle = static_cast<LONG>(static_cast<std::uint32_t>(view.GetSafeHwnd()));
  // Calling by name covers the lookup of the name and the conversion of the arguments too, not
  // just the method behind it.
  EXPECT_EQ(zo::Invoke(service_.Get(), "AddTab", DISPATCH_METHOD,
                       {CComVariant(LONG{3}), CComVariant(handle), CComVariant("Files"), CComVariant(LONG{28002})}),
            S_OK);
  // The view was created as a child of the frame, so adding the tab must have moved it under the
  // tab window.
  EXPECT_EQ(view.GetParent(), bar_->Tabs());
  EXPECT_EQ(bar_->Tabs()->GetTabIcon(&view), 28002);
  EXPECT_EQ(zo::Invoke(service_.Get(), "RemoveTab", DISPATCH_METHOD, {CComVariant("Files")}), S_OK);
  // The view still has its window after RemoveTab, so InsertTab puts an existing window back under
  // the same label.
  EXPECT_EQ(zo::Invoke(service_.Get(), "InsertTab", DISPATCH_METHOD,
                       {CComVariant(LONG{3}), CComVariant(handle), CComVariant("Files"), CComVariant(LONG{28002})}),
            S_OK);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Files"}));
  EXPECT_EQ(zo::Invoke(service_.Get(), "ActivateTab", DISPATCH_METHOD, {CComVariant("Files")}), S_OK);
  // The view is a local object, so its tab has to go before the window is destroyed and the CWnd
  // ends.
  SpaceWindow::Get().bar->RemoveClient("Files");
  view.DestroyWindow();
}

// ---- font and colours

constexpr const char* kKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\SpacePane\\";

// An ASSERT in a helper returns from the helper only; the calling test goes on, though it is
// marked as failed.
void PutText(const std::string& sub, const std::string& name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (kKey + sub).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // REG_SZ data includes the terminating null, hence the extra byte in the size.
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

std::string GetText(const std::string& sub, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, (kKey + sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[300] = {};
  DWORD size = sizeof buffer, type = 0;
  const LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "<none>";
  // A number is turned into decimal text, so a test can compare it without caring whether it was
  // stored as a string or a DWORD.
  if (type == REG_DWORD) return std::to_string(*reinterpret_cast<DWORD*>(buffer));
  return buffer;
}

// Colour parts keep their low byte, so 268 = 256 + 12 reads as 12. Parts left out count as 0, so
// "5" gives RGB(5, 0, 0). The automatic colour is -1, written as "Auto".
TEST(SpacePaneColorText, ReadsAndWritesTheStoredForm) {
  struct Case {
    const char* text;
    LONG color;
  } cases[] = {{"Auto", -1},
               {"12,34,56", static_cast<LONG>(RGB(12, 34, 56))},
               {"268,1,2", static_cast<LONG>(RGB(12, 1, 2))},
               {"5", static_cast<LONG>(RGB(5, 0, 0))},
               {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(spacepane::ColorFromText(c.text), c.color) << c.text;
  EXPECT_EQ(spacepane::ColorToText(-1), "Auto");
  EXPECT_EQ(spacepane::ColorToText(static_cast<LONG>(RGB(255, 255, 0))), "255,255,0");
}

TEST_F(SpacePaneTest, AddItemKeepsTheFirstRegistrationAndStoredValuesOverride) {
  // The stored values must be in the registry before the item is registered, as the test expects
  // them to win over the arguments of AddItem.
  PutText("ForeColor", "Normal", "Auto");
  PutText("BackColor", "Normal", "12,34,56");
  PutText("AutoForeColor", "Normal", "1,2,3");
  auto colors = zc::MakeObject<spacepane::CFontColorService>();
  CComBSTR normal("Normal");
  EXPECT_EQ(colors->AddItem(normal.m_str, 0x112233, 0x445566, 0x10, 0x20), S_OK);
  // A second registration of the same name is answered with S_FALSE, and its colours 1 to 4 must
  // not show up in the checks that follow.
  EXPECT_EQ(colors->AddItem(normal.m_str, 1, 2, 3, 4), S_FALSE);
  LONG fore = 7, back = 7;
  // The foreground is stored as "Auto", so the stored automatic colour 1,2,3 is given. The
  // background has a colour of its own, 12,34,56, and that is given directly.
  EXPECT_EQ(colors->GetColor(normal.m_str, &fore, &back), S_OK);
  EXPECT_EQ(fore, static_cast<LONG>(RGB(1, 2, 3)));  // "Auto": the automatic colour
  EXPECT_EQ(back, static_cast<LONG>(RGB(12, 34, 56)));
  {
    const spacepane::ColorEntry* item = CFontColorData::Get().Find("Normal");
    ASSERT_TRUE(item);
    // The defaults remain those of the first registration even though stored values decide the
    // colours in use.
    EXPECT_EQ(item->defaultFore, 0x112233);
    EXPECT_EQ(item->defaultBack, 0x445566);
  }
  CComBSTR unknown("Unknown");
  fore = back = 7;
  // An unknown name leaves both outputs untouched, so the 7 set just before must survive.
  EXPECT_EQ(colors->GetColor(unknown.m_str, &fore, &back), S_FALSE);
  EXPECT_EQ(fore, 7);
  // The file view's names for the same members.
  EXPECT_EQ(zo::Invoke(colors.Get(), "RegisterColorItem", DISPATCH_METHOD,
                       {CComVariant("Selected"), CComVariant(LONG{0xFFFFFF}), CComVariant(LONG{0x800000}),
                        CComVariant(LONG{0xFFFFFF}), CComVariant(LONG{0x800000})}),
            S_OK);
  CComVariant f, b;
  VARIANT rf, rb;
  // The results come back through references: the callee writes into f and b, which therefore have
  // to outlive the call.
  rf.vt = rb.vt = VT_BYREF | VT_VARIANT;
  rf.pvarVal = &f;
  rb.pvarVal = &b;
  EXPECT_EQ(zo::Invoke(colors.Get(), "GetColorItem", DISPATCH_METHOD, {CComVariant("Selected"), rf, rb}), S_OK);
  // lVal may be read only once the variant holds a VT_I4, so both are converted first, whatever
  // numeric type came back.
  ASSERT_EQ(SUCCEEDED(f.ChangeType(VT_I4)) && SUCCEEDED(b.ChangeType(VT_I4)), true);
  EXPECT_EQ(f.lVal, 0xFFFFFF);
  EXPECT_EQ(b.lVal, 0x800000);
}

TEST_F(SpacePaneTest, OptionPageEditsAndApplyStoresThenBroadcasts) {
  auto colors = zc::MakeObject<spacepane::CFontColorService>();
  auto page = zc::MakeObject<spacepane::CSpaceFontColor>();
  CComBSTR name("Text");
  colors->AddItem(name.m_str, -1, -1, 0, 0xFFFFFF);
  LONG r = 0, g = 0, b = 0;
  // A single -1 is cut to its low byte and becomes 255, so (-1, -1, 0) reads back as (255, 255,
  // 0). Only -1 in all three parts means the automatic colour, as the background below shows.
  EXPECT_EQ(page->SetForeColor(-1, -1, 0, 0), S_OK);
  EXPECT_EQ(page->GetForeColor(&r, &g, &b, 0), S_OK);
  EXPECT_EQ((std::vector<LONG>{r, g, b}), (std::vector<LONG>{255, 255, 0}));
  EXPECT_EQ(page->SetBackColor(-1, -1, -1, 0), S_OK);
  EXPECT_EQ(page->GetBackColor(&r, &g, &b, 0), S_OK);
  EXPECT_EQ((std::vector<LONG>{r, g, b}), (std::vector<LONG>{-1, -1, -1}));
  // Only item 0 exists, so the indexes 1, 5 and 3 tried here and below are out of range and give
  // S_FALSE, not an error code.
  EXPECT_EQ(page->GetForeColor(&r, &g, &b, 1), S_FALSE);
  EXPECT_EQ((std::vector<LONG>{r, g, b}), (std::vector<LONG>{-1, -1, -1}));
  EXPECT_EQ(page->SetForeColor(1, 2, 3, 5), S_FALSE);
  BSTR itemName = nullptr;
  EXPECT_EQ(page->GetItemName(3, &itemName), S_FALSE);
  LONG lo = 0, hi = 0;
  page->GetSizeMinMax(&lo, &hi);
  EXPECT_EQ(lo, 6);
  EXPECT_EQ(hi, 72);
  CComBSTR face("Courier");
  page->SetFontAndSize(face.m_str, 11);
  EXPECT_EQ(GetText("ForeColor", "Text"), "<no key>");  // nothing stored before Apply
  // Drops earlier notifications, so the list compared below holds only what Apply sent.
  host_->ClearNotifications();
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(GetText("font", "Name"), "Courier");
  EXPECT_EQ(GetText("font", "Size"), "11");
  EXPECT_EQ(GetText("ForeColor", "Text"), "255,255,0");
  EXPECT_EQ(GetText("BackColor", "Text"), "Auto");
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{12306}));
  // The stored font is read back by a new table; the service gives the
  // size negated.
  CFontColorData::Get().Reset();
  // The table in memory was just reset, so "Courier" and 11 can come only from the registry.
  auto fresh = zc::MakeObject<spacepane::CFontColorService>();
  BSTR faceOut = nullptr;
  LONG height = 0;
  EXPECT_EQ(fresh->GetFont(&faceOut, &height), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(faceOut), "Courier");
  EXPECT_EQ(height, -11);
  SysFreeString(faceOut);
}

}  // namespace

// The bar on a docking frame, as the add-in makes it.
class SpacePaneDockingTest : public zt::SandboxTest {
 protected:
  // Unlike the tabs-only fixture, this one needs a docking frame and a bar made by CreateBar. Both
  // SpaceWindow fields are set by hand, because no connection is made here.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app_ = std::make_unique<CWinApp>("spacepane_docking_test");
    frame_ = new SECMDIFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    frame_->EnableDocking(CBRS_ALIGN_ANY);
    app_->m_pMainWnd = frame_;
    bar_ = new spacepane::CWorkspaceDocking;
    ASSERT_TRUE(bar_->CreateBar(frame_, "Workspace", 0xE900));
    SpaceWindow::Get().bar = bar_;
    SpaceWindow::Get().barIsDocking = true;
    window_ = zc::MakeObject<spacepane::CWorkspaceWnd>();
  }
  // The frame goes first, while the bar object is still alive, because the bar's window lies
  // inside it. The bar object is deleted afterwards.
  void TearDown() override {
    SpaceWindow::Get().bar = nullptr;
    SpaceWindow::Get().barIsDocking = false;
    window_ = nullptr;
    if (frame_->GetSafeHwnd()) frame_->DestroyWindow();
    delete bar_;
    app_->m_pMainWnd = nullptr;
    app_.reset();
    zt::SandboxTest::TearDown();
  }
  // Gives screen coordinates with the borders included, the measure in which the floating frame is
  // compared below.
  static CRect Outer(CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
  }

  std::unique_ptr<CWinApp> app_;
  SECMDIFrameWnd* frame_ = nullptr;
  spacepane::CWorkspaceDocking* bar_ = nullptr;
  zc::ComPtr<zc::ComObject<spacepane::CWorkspaceWnd>> window_;
};

// A docked bar stays in its dock; a bar floating in its own frame moves
// that frame, its size kept within the desktop; a bad size moves nothing.
TEST_F(SpacePaneDockingTest, MoveWindowPlacesOnlyAFloatingBarWithinTheDesktop) {
  const CRect docked = Outer(*bar_);
  ASSERT_EQ(window_->MoveWindow(10, 20, 300, 200), S_OK);
  // The call reports S_OK although a docked bar does not move, so the rectangle has to be
  // compared.
  EXPECT_EQ(Outer(*bar_), docked);

  frame_->FloatControlBar(bar_, CPoint(50, 50));
  ASSERT_TRUE(bar_->GetBarStyle() & CBRS_FLOATING);
  // In MFC a floating bar sits in a dock bar, which sits in the small floating frame, so the frame
  // is two parents up.
  CWnd* floating = bar_->GetParent()->GetParent();
  ASSERT_TRUE(floating);
  ASSERT_EQ(window_->MoveWindow(10, 20, 300, 200), S_OK);
  EXPECT_EQ(Outer(*floating), CRect(10, 20, 310, 220));
  // The bar remembers its own size without the frame around it: 300 - 288 = 12 in width and 200 -
  // 176 = 24 in height belong to the frame.
  EXPECT_EQ(bar_->m_sizeFloat, CSize(288, 176));

  CRect desktop;
  CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
  ASSERT_EQ(window_->MoveWindow(5, 6, 100000, 100000), S_OK);
  // Only the size is limited to the desktop. The position 5, 6 is kept, so the far edges lie that
  // much beyond it.
  EXPECT_EQ(Outer(*floating), CRect(5, 6, 5 + desktop.right, 6 + desktop.bottom));

  // A zero width and a negative height are both ignored with S_OK, so the frame must keep the
  // rectangle of the previous call.
  ASSERT_EQ(window_->MoveWindow(40, 40, 0, 100), S_OK);
  ASSERT_EQ(window_->MoveWindow(40, 40, 100, -1), S_OK);
  EXPECT_EQ(Outer(*floating), CRect(5, 6, 5 + desktop.right, 6 + desktop.bottom));
}
