// The coverage window on the add-in shell: connection, the bar's tree and
// list, the layout and drawing, the result-file questions, the dialogs,
// the service, the script object and the notifications.
#include <gtest/gtest.h>

#include "addin.h"
#include "debuggerfakes/mdihost.h"
#include "dialogs.h"
#include "gdi/gdi.h"
#include "mfc/tooltips.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "reachfixture.h"
#include "resources.h"
#include "shell/commdlg.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/snapshot.h"
#include "win/registry.h"
#include "win/syscolor.h"

namespace {

using reachview::Addin;
using reachview::AddinText;
using reachview::CReachView;

class ReachWindowTest : public reachtest::CoverageWorld {
 protected:
  void SetUp() override {
    reachtest::CoverageWorld::SetUp();
    ASSERT_TRUE(mdi_.Create("ReachViewTest"));
    // The add-in state is global; it is reset here and again in TearDown so that no service, bar
    // or connection carries over between tests.
    Addin() = reachview::AddinState();
    // The clear dialog can switch its own question off for the rest of the process. Without this
    // line the order of the tests would decide whether the dialog appears.
    reachview::CCoverageClearDlg::AskFlag() = true;
    Program().file = "C:\\prog\\demo.abs";
    Program().sections = {{"P", 0x0000, 0x1000, true}};
    dbgfake::FakeSource& f = AddSource("C:\\src\\f.c", "f", 6, {{2, 0x100}, {3, 0x102}, {5, 0x104}});
    // Set before the next AddSource call, which can invalidate the reference f.
    f.functions = {{"main", 0x100, 0x103}, {"idle", 0x104, 0x105}};
    AddSource("C:\\src\\g.c", "g", 4, {{1, 0x200}, {2, 0x202}, {3, 0x204}},
              {"int g() {", "  return 1;", "}", "/* end */"});
    coverage_->Execute(0x100, 1);
    coverage_->Execute(0x200, 1);
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // Disconnecting comes before the frame is destroyed and the state reset. It happens just for
    // tests that called Connect(), including one whose connection was refused, since the flag is
    // set before the call.
    if (connected_) connect_->OnDisconnection();
    mdi_.Destroy();
    Addin() = reachview::AddinState();
    reachtest::CoverageWorld::TearDown();
  }
  HRESULT Connect() {
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    connected_ = true;
    return connect_->OnConnection(unknown, VARIANT_TRUE, 7);
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void; callers therefore
  // check the result for null themselves. The pump lets posted messages run before the view is
  // examined.
  CReachView* Open() {
    EXPECT_EQ(S_OK, Connect());
    Addin().service->OpenWindow();
    zt::PumpUntilIdle();
    return reachview::Window::View();
  }
  // Looks at direct children only and returns the first with this exact text, or a null handle. A
  // function node must be looked up below its source, not below the root.
  HTREEITEM Child(HTREEITEM parent, const std::string& text) {
    CReachView* v = reachview::Window::View();
    for (HTREEITEM h = v->tree.GetChildItem(parent); h; h = v->tree.GetNextSiblingItem(h))
      if (std::string(static_cast<LPCSTR>(v->tree.GetItemText(h))) == text) return h;
    return HTREEITEM();
  }
  HTREEITEM Root() { return reachview::Window::View()->tree.GetRootItem(); }
  // Values that are left out arrive as VT_EMPTY, because a zeroed VARIANT has that type.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  static VARIANT Short(short s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = s;
    return v;
  }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<reachview::CConnect>> connect_ = zc::MakeObject<reachview::CConnect>();
  zc::ComPtr<zc::ComObject<reachview::CCommand>> command_ = zc::MakeObject<reachview::CCommand>();
  bool connected_ = false;
};

TEST_F(ReachWindowTest, ConnectionRegistersAndOffersTheObjects) {
  ASSERT_EQ(S_OK, Connect());
  // The comparison covers the order of the registrations as well as the numbers.
  EXPECT_EQ((std::vector<LONG>{39407, 39182, 39410, 39411, 39413, 39414}), host_->commands);
  IDispatch* object = nullptr;
  CComBSTR name("ReachView.coverage");
  ASSERT_EQ(S_OK, command_->get_Object(name, &object));
  ASSERT_NE(nullptr, object);
  reachview::ICoverage* coverage = nullptr;
  EXPECT_EQ(S_OK, object->QueryInterface(reachview::IID_ICoverage, reinterpret_cast<void**>(&coverage)));
  if (coverage) coverage->Release();
  object->Release();
  CComBSTR other("ReachView.Nothing");
  // An unknown name is no error: the call answers S_OK and sets the pointer to null, overwriting
  // the stale value left from the first query.
  EXPECT_EQ(S_OK, command_->get_Object(other, &object));
  EXPECT_EQ(nullptr, object);
}

TEST_F(ReachWindowTest, NoCoverageCommandNoConnection) {
  host_->SetObject("PilotHubLib.CoverageCommand", nullptr);
  // S_FALSE passes the SUCCEEDED macro, so the refusal can be told from a connection only by
  // comparing with S_OK.
  EXPECT_EQ(S_FALSE, Connect());
}

TEST_F(ReachWindowTest, TreeLayoutAndTheSelectedNodes) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  view->firstLayout = true;
  // firstLayout makes this size message place the splitter anew. Its bar is 8 pixels wide, so each
  // side gets (600 - 8) / 2 = 296 and the list starts at 296 + 8 = 304.
  view->SendMessage(WM_SIZE, 0, MAKELPARAM(600, 300));
  CRect tree, list;
  view->tree.GetWindowRect(&tree);
  view->list.GetWindowRect(&list);
  view->ScreenToClient(&tree);
  view->ScreenToClient(&list);
  EXPECT_EQ(296, tree.Width());
  EXPECT_EQ(304, list.left);
  EXPECT_EQ(296, view->splitter.m_rect.left);

  // Program, two sources, functions of f.c and the three special nodes.
  EXPECT_EQ("demo.abs", std::string(static_cast<LPCSTR>(view->tree.GetItemText(Root()))));
  HTREEITEM f = Child(Root(), "f.c");
  ASSERT_TRUE(f);
  EXPECT_TRUE(Child(f, "main"));
  EXPECT_TRUE(Child(Root(), "Result"));
  EXPECT_TRUE(Child(Root(), "Data"));
  EXPECT_TRUE(Child(Root(), "Code Addresses"));

  view->tree.SelectItem(Root());
  zt::PumpUntilIdle();
  EXPECT_EQ(reachview::kViewSummary, view->list.mode);
  // Two rows for the functions of f.c, one for g.c as a whole, and the total.
  ASSERT_EQ(4u, view->list.rows.size());
  EXPECT_EQ("f.c", view->list.Column(0, 0));
  EXPECT_EQ("main", view->list.Column(0, 1));
  // A source with functions empties the list.
  view->tree.SelectItem(f);
  zt::PumpUntilIdle();
  EXPECT_EQ(reachview::kViewEmpty, view->list.mode);
  view->tree.SelectItem(Child(f, "main"));
  zt::PumpUntilIdle();
  EXPECT_EQ(reachview::kViewSource, view->list.mode);
  EXPECT_EQ("2", view->list.Column(0, 0));
  view->tree.SelectItem(Child(Root(), "g.c"));
  zt::PumpUntilIdle();
  ASSERT_EQ(4u, view->list.rows.size());
  EXPECT_EQ("  return 1;", view->list.Column(1, 1));
}

TEST_F(ReachWindowTest, AddressHistoryKeepsMaxHistoryEntries) {
  HKEY key{};
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\ReachView\\History", 0, nullptr, 0,
                  KEY_WRITE, nullptr, &key, nullptr);
  const DWORD max = 3;
  RegSetValueExA(key, "MaxHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&max), sizeof max);
  RegCloseKey(key);
  // The limit is read when the view is constructed, so the registry value has to be written before
  // this line. The object needs no window for the history.
  CReachView view;
  EXPECT_EQ(3u, view.maxHistory);
  // New entries go to the front, and with a limit of 3 the fourth pushes out the oldest, 0x100.
  for (const char* a : {"0x100", "0x200", "0x300", "0x400"}) view.AddHistory(a);
  EXPECT_EQ((std::vector<std::string>{"0x400", "0x300", "0x200"}), view.history);
  // Entries are compared without regard to case: the old "0x200" is removed and the new spelling
  // goes to the front, so the list does not grow.
  view.AddHistory("0X200");
  EXPECT_EQ((std::vector<std::string>{"0X200", "0x400", "0x300"}), view.history);
}

TEST_F(ReachWindowTest, MarkedRowsAreDrawnInItemOneAndTheSplitterIsGrey) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  view->tree.SelectItem(Child(Root(), "g.c"));
  zt::PumpUntilIdle();
  COLORREF fore = 0, back = 0;
  // Row 0 (line 1) is executed: under display form 1 it is marked.
  view->list.RowColours(0, false, fore, back);
  EXPECT_EQ(RGB(255, 0, 0), fore);
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), back);
  // Selection swaps the pair, so the red of a marked row becomes its background.
  view->list.RowColours(0, true, fore, back);
  EXPECT_EQ(RGB(255, 0, 0), back);
  view->list.RowColours(1, false, fore, back);
  EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), fore);
  // What the list draws: the first row's text in red, selected swapped.
  view->list.SelectRow(-1);
  HDC dc = CreateCompatibleDC(HDC());
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTVIEW;
  item.itemID = 0;
  item.hDC = dc;
  item.rcItem = RECT{0, 0, 500, 16};
  view->list.DrawItem(&item);
  view->list.SelectRow(0);
  view->list.DrawItem(&item);
  bool red = false, swapped = false;
  for (const zgdi::DrawOp& op : zgdi::Recording(dc)) {
    if (op.kind == zgdi::DrawOp::Text && op.text == "int g() {" && op.textColor == RGB(255, 0, 0)) red = true;
    if (op.kind == zgdi::DrawOp::FillRect && op.brushColor == RGB(255, 0, 0)) swapped = true;
  }
  DeleteDC(dc);
  EXPECT_TRUE(swapped);
  EXPECT_TRUE(red);
  // Drops what earlier painting recorded, so that the grey bar found below comes from this
  // repaint.
  zgdi::ClearWindowRecording(view->m_hWnd);
  view->Invalidate();
  view->UpdateWindow();
  bool splitter = false;
  for (const zgdi::DrawOp& op : zgdi::WindowRecording(view->m_hWnd))
    if (op.kind == zgdi::DrawOp::FillRect && op.brushColor == RGB(192, 192, 192) && op.rect.right - op.rect.left == 8)
      splitter = true;
  EXPECT_TRUE(splitter);
}

TEST_F(ReachWindowTest, ListNavigationAndFinding) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  // Set before the source is selected, so that the list is filled under form 0.
  reachview::SharedModel().displayForm = 0;
  view->tree.SelectItem(Child(Root(), "g.c"));
  zt::PumpUntilIdle();
  // Under form 0 only unexecuted code lines are marked: lines 2 and 3, not 4 (no code).
  view->list.SelectRow(0);
  // Each call moves the selection to the row it returns. The -1 at the end leaves it on row 2,
  // which is why going back gives row 1.
  EXPECT_EQ(1, view->list.NextMarked());
  EXPECT_EQ(2, view->list.NextMarked());
  EXPECT_EQ(-1, view->list.NextMarked());
  EXPECT_EQ(1, view->list.PreviousMarked());
  EXPECT_EQ(2 + 1, view->list.SelectedLine() + 1);
  coverage_->resultFlags = {1, 0};
  coverage_->resultNames = {"_idle", "_main"};
  view->tree.SelectItem(Child(Root(), "Result"));
  zt::PumpUntilIdle();
  // The name is found although the result list spells it with a leading underscore.
  EXPECT_TRUE(view->list.FindName("main"));
  EXPECT_EQ(1, view->list.SelectedRow());
}

TEST_F(ReachWindowTest, DataViewRowsAndColumnWidening) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  target_->mapAreas = {};
  view->list.ShowData(0, true, false);
  ASSERT_EQ(1u, view->list.data.rows.size());
  EXPECT_TRUE(view->list.data.rows[0].gap);
  target_->mapAreas = {{0x0, 0x100, "ROM"}};
  coverage_->Execute(0x0, 1);
  const int w = view->list.CharWidth();
  // Column 1 consists of a margin of 6 pixels and one character width for each byte, so this width
  // holds exactly 40 bytes.
  view->list.SetColumnWidth(1, 6 + 40 * w);
  view->list.ShowData(0, true, false);
  EXPECT_EQ(40u, view->list.bytesPerRow);
  const std::uint32_t perRow = view->list.bytesPerRow;
  const std::size_t rows = view->list.data.rows.size();
  target_->mapAreas = {{0x0, 0x200, "ROM"}};  // a rebuild would see this
  // A drag of column 1's right border by less than one cell: no rebuild.
  const int edge = view->list.GetColumnWidth(0) + view->list.GetColumnWidth(1);
  const int y = 4;
  // The drag is played by pressing on the border and releasing w - 1 pixels further on. The column
  // grows by that much, but 40 whole cells still fit.
  view->list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, y));
  view->list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge + w - 1, y));
  EXPECT_EQ(6 + 40 * w + w - 1, view->list.GetColumnWidth(1));
  EXPECT_EQ(perRow, view->list.bytesPerRow);
  EXPECT_EQ(rows, view->list.data.rows.size());
  // A whole cell more: the rows are made again (the wider map is seen).
  view->list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge + w - 1, y));
  view->list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge + w, y));
  EXPECT_EQ(41u, view->list.bytesPerRow);
  EXPECT_NE(rows, view->list.data.rows.size());
  EXPECT_EQ("*" + std::string(view->list.bytesPerRow - 1, '.'), view->list.CellText(0));
  // The tip over a byte cell names its address; none over column 0.
  CRect row0;
  view->list.GetItemRect(0, &row0, LVIR_BOUNDS);
  // One pixel into the fourth cell: the width of column 0, the margin of 6 and three cells. With
  // row 0 starting at address 0 this is the byte at 3.
  const int cellX = view->list.GetColumnWidth(0) + 6 + 3 * w + 1;
  AfxToolTip tip;
  ASSERT_TRUE(AfxToolTipAt(&view->list, CPoint(cellX, row0.top + 2), tip));
  EXPECT_EQ("0x00000003", std::string(static_cast<LPCSTR>(tip.text)));
  EXPECT_FALSE(AfxToolTipAt(&view->list, CPoint(10, row0.top + 2), tip));
}

// The host's save request without the window writes a result file too.
TEST_F(ReachWindowTest, TheHostsSaveWithoutTheWindowWritesACvgFile) {
  ASSERT_EQ(S_OK, Connect());
  ASSERT_EQ(nullptr, reachview::Window::View());
  // The extension is forced to .cvg: ".txt" is replaced, and a name without one gets it appended.
  // The 0 at the end of the logged call says that the name is not to be remembered.
  for (const char* given : {"C:\\work\\z.txt", "C:\\work\\bare"}) {
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = zo::BstrFromAnsi(given);
    EXPECT_EQ(S_OK, Notify(4103, path));
    VariantClear(&path);
  }
  EXPECT_EQ(1, coverage_->Count("SaveCoverageData C:\\work\\z.cvg 0"));
  EXPECT_EQ(1, coverage_->Count("SaveCoverageData C:\\work\\bare.cvg 0"));
}

TEST_F(ReachWindowTest, SavingAndOpeningResultFiles) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  zsh::FileDialogAnswer answer;
  answer.files = {"C:\\work\\x.txt"};
  // The answer has to be queued before the call, because the file dialog is modal and returns
  // inside SaveCoverage.
  zsh::QueueFileDialogAnswer(answer);
  EXPECT_TRUE(view->SaveCoverage("", 1));
  EXPECT_EQ(1, coverage_->Count("SaveCoverageData C:\\work\\x.cvg 1"));
  // 4103 saves without remembering.
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_BSTR;
  path.bstrVal = zo::BstrFromAnsi("C:\\work\\y.cvg");
  EXPECT_EQ(S_OK, Notify(4103, path));
  EXPECT_EQ(1, coverage_->Count("SaveCoverageData C:\\work\\y.cvg 0"));
  // Without a connected target there is no coverage data: the person is
  // told, the host hears that nothing was saved.
  target_->notConnectedAnswer = S_FALSE;
  // The refusal shows a message box, so its answer is prepared first. The count of saves for y.cvg
  // stays at 1, which proves that the second request wrote nothing.
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, Notify(4103, path));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(AddinText(11446), zui::MessageBoxLog()[0].text);
  EXPECT_EQ(1, coverage_->Count("SaveCoverageData C:\\work\\y.cvg 0"));
  zui::ClearMessageBoxes();
  // Back to the usual answer; otherwise the file questions below would still meet an unconnected
  // target.
  target_->notConnectedAnswer = E_NOTIMPL;
  VariantClear(&path);
  // A data file name is set (by the save with remember 1): the open asks.
  zt::AnswerMessageBoxes({IDYES});
  coverage_->log.clear();
  view->OpenCoverageFile("C:\\work\\z.cvg");
  // Yes only changes the data file's name. The whole log is compared, so a load or a clear in
  // addition would fail the test.
  EXPECT_EQ((std::vector<std::string>{"SetDataFileName C:\\work\\z.cvg"}), coverage_->log);
  EXPECT_EQ(AddinText(11265), zui::MessageBoxLog()[0].text);
  // No: the clear question (11264), No there, then the load.
  zt::AnswerMessageBoxes({IDNO, IDNO});
  coverage_->log.clear();
  view->OpenCoverageFile("C:\\work\\z.cvg");
  EXPECT_EQ(1, coverage_->Count("ApplyCoverageKind"));
  EXPECT_EQ(1, coverage_->Count("LoadCoverageData C:\\work\\z.cvg"));
  EXPECT_EQ(AddinText(11264), zui::MessageBoxLog()[1].text);
  // A file that is not a coverage file: its name is shown, the views refreshed.
  coverage_->dataFile.clear();
  coverage_->loadAnswer = S_FALSE;
  zt::AnswerMessageBoxes({IDOK});
  view->OpenCoverageFile("C:\\work\\bad.cvg");
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_NE(std::string::npos, zui::MessageBoxLog()[0].text.find("C:\\work\\bad.cvg"));
}

TEST_F(ReachWindowTest, ProposedNamesOfTheSaveDialog) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  zsh::FileDialogAnswer cancel;
  cancel.ok = false;
  // Without a data file: the profile's name up to its first ".".
  zsh::QueueFileDialogAnswer(cancel);
  EXPECT_FALSE(view->SaveCoverage("", 0));
  ASSERT_FALSE(zsh::CommonDialogLog().empty());
  // The profile is Demo.dbp.ini. Cutting at the last dot would propose "Demo.dbp", so the first
  // dot counts.
  EXPECT_EQ("Demo", zsh::CommonDialogLog().back().fileName);
  EXPECT_EQ("cvg", zsh::CommonDialogLog().back().defExt);
  // With one: its file-name part.
  coverage_->dataFile = "C:\\old\\run1.cvg";
  zsh::QueueFileDialogAnswer(cancel);
  EXPECT_FALSE(view->SaveCoverage("", 0));
  EXPECT_EQ("run1.cvg", zsh::CommonDialogLog().back().fileName);
  // Searched without a path, so no save of any kind may have reached the command after the two
  // cancelled dialogs.
  EXPECT_EQ(0, coverage_->Count("SaveCoverageData"));
}

TEST_F(ReachWindowTest, ClosingAsksToSaveAnUnsavedMeasurement) {
  ASSERT_NE(nullptr, Open());
  coverage_->coverageEnabled = S_OK;
  // Both answers are queued before Destroy, which runs the question and then the file dialog
  // before it returns. The name "end" gets the .cvg extension, and the 1 in the logged call
  // remembers it.
  zt::AnswerMessageBoxes({IDYES});
  zsh::FileDialogAnswer answer;
  answer.files = {"C:\\work\\end"};
  zsh::QueueFileDialogAnswer(answer);
  reachview::Window::Destroy();
  EXPECT_EQ(AddinText(11239), zui::MessageBoxLog().at(0).text);
  EXPECT_EQ(1, coverage_->Count("SaveCoverageData C:\\work\\end.cvg 1"));
}

TEST_F(ReachWindowTest, FilterEditorRefusesAnEmptyCheckedRange) {
  ASSERT_NE(nullptr, Open());
  reachview::CFilterEditDlg dialog({}, nullptr);
  // The hook runs while DoModal has the window open, so it must press a closing button itself;
  // otherwise the test would never return.
  zt::ModalHookScope hook([&](HWND window) {
    SetWindowTextA(GetDlgItem(window, 10161), "");
    SetWindowTextA(GetDlgItem(window, 10163), "");
    zui::ClickButton(GetDlgItem(window, 10160));
    zt::AnswerMessageBoxes({IDOK});
    // This first attempt is refused with text 11269 and leaves m_filters unchanged. After the 5
    // has been typed the same button adds the filter, so exactly one remains at the end.
    zui::ClickButton(GetDlgItem(window, 10170));
    EXPECT_EQ(AddinText(11269), zui::MessageBoxLog().at(0).text);
    EXPECT_TRUE(dialog.m_filters.empty());
    SetWindowTextA(GetDlgItem(window, 10161), "5");
    zui::ClickButton(GetDlgItem(window, 10170));
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(1u, dialog.m_filters.size());
  EXPECT_EQ(5u, dialog.m_filters[0].linesMin);
  EXPECT_TRUE(dialog.m_bModified);
}

TEST_F(ReachWindowTest, BusCycleDialog) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  {
    // OK without a change must stay silent: no question is asked and no SetCoverageKind reaches
    // the command.
    reachview::CBusCycleSetDlg dialog(reachview::SharedModel(), view, 0x0D, 0, view);
    zt::ModalHookScope hook([](HWND window) {
      EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(window, 10175));
      char text[256] = {};
      GetWindowTextA(GetDlgItem(window, 10178), text, sizeof text);
      EXPECT_EQ(AddinText(11235), text);
      zui::PressDialogButton(window, IDOK);
    });
    zui::ClearMessageBoxes();
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(zui::MessageBoxLog().empty());
    EXPECT_EQ(0, coverage_->Count("SetCoverageKind"));
  }
  {
    // With 0x30 a different set of buttons is visible: 10646 and 10647 appear, 10176 is hidden.
    // The No to the question does not take back the choice, as kind 4 is still set once.
    reachview::CBusCycleSetDlg dialog(reachview::SharedModel(), view, 0x30, 0, view);
    zt::ModalHookScope hook([](HWND window) {
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 10646)));
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 10647)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 10176)));
      zui::ClickButton(GetDlgItem(window, 10646));
      zt::AnswerMessageBoxes({IDNO});
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(1, coverage_->Count("SetCoverageKind 4"));
  }
}

TEST_F(ReachWindowTest, SettingsDialogLimitsTheRowWidth) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  // The row width is held between 1 and 64: 0 becomes 1 and 100 becomes 64. Each value gets its
  // own dialog object, so the first result cannot influence the second.
  for (const auto& [typed, kept] : {std::pair<const char*, int>{"0", 1}, {"100", 64}}) {
    reachview::CCoverageProperty dialog(reachview::SharedModel(), view, view);
    dialog.m_bFixed = true;
    zt::ModalHookScope hook([&](HWND window) {
      SetWindowTextA(GetDlgItem(window, 10643), typed);
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(kept, dialog.m_nRowWidth) << typed;
  }
}

TEST_F(ReachWindowTest, StopRequestsOfOtherWindows) {
  ASSERT_NE(nullptr, Open());
  coverage_->mode = 1;
  // Another window number: nothing.
  EXPECT_EQ(S_OK, Notify(0x2600, Short(3), Short(1)));
  EXPECT_EQ(1, coverage_->mode);
  {
    zt::ModalHookScope hook([](HWND window) {
      // The click on 10399 before OK turns the question off for later requests; SetUp turns it on
      // again for the next test.
      zui::ClickButton(GetDlgItem(window, 10399));
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(S_OK, Notify(0x2600, Short(2), Short(1)));
    EXPECT_EQ(0, coverage_->mode);
  }
  // Not asked again: recording stops without a dialog.
  coverage_->mode = 1;
  // No hook is set here: if the dialog still appeared, nothing would press its button.
  EXPECT_EQ(S_OK, Notify(0x2600, Short(2), Short(1)));
  EXPECT_EQ(0, coverage_->mode);
}

TEST_F(ReachWindowTest, ScriptSaveChecksNamesKindsAndResults) {
  ASSERT_EQ(S_OK, Connect());
  reachview::ICoverage* script = Addin().automation;
  VARIANT none;
  VariantInit(&none);
  // This is how COM automation passes an optional argument that was left out; it differs from an
  // empty VARIANT.
  none.vt = VT_ERROR;
  none.scode = DISP_E_PARAMNOTFOUND;
  CComBSTR r("r");
  // The name "r" is completed to r.txt in the script folder, which the fixture puts at the sandbox
  // root. Kind 0 writes the summary with tabs, and lines end in CR LF on disk.
  EXPECT_EQ(S_OK, script->Save(r, Short(0), none, none));
  const std::string written = sandbox().readFile("r.txt");
  EXPECT_NE(std::string::npos, written.find("f.c\tmain\t2\t1\t50.00\r\n"));
  CComBSTR dat("r.dat");
  EXPECT_EQ(E_FAIL, script->Save(dat, none, none, none));
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  CComBSTR k("k.txt");
  // Kinds 3 and 6 are both refused with the same code and text, which differ from the code for the
  // wrong extension above.
  for (VARIANT kind : {Short(3), Short(6)}) {
    EXPECT_EQ(E_FAIL, script->Save(k, kind, none, none));
    EXPECT_EQ(0x4108A001u, cue_->messages.back().code);
    EXPECT_EQ(AddinText(11369), cue_->messages.back().text);
  }
  // A string is refused even if it reads as a number; the kind is not converted from text.
  CComVariant text("1");
  EXPECT_EQ(E_FAIL, script->Save(k, text, none, none));
  EXPECT_EQ(0x4108A001u, cue_->messages.back().code);
  // Checked after three refusals for the same name: the arguments are tested before a file is
  // created.
  EXPECT_FALSE(sandbox().exists("k.txt"));
  // Kind 2 with an empty result: an empty file.
  CComBSTR e("e.txt");
  EXPECT_EQ(S_OK, script->Save(e, Short(2), none, none));
  EXPECT_TRUE(sandbox().exists("e.txt"));
  EXPECT_EQ("", sandbox().readFile("e.txt"));
  // Kind 4 beyond the maximum address: the empty result.
  cue_->expressions = {{"0x20000", 0x20000}};
  CComVariant far("0x20000");
  EXPECT_EQ(E_FAIL, script->Save(k, Short(4), far, none));
  EXPECT_EQ(0x4108FF00u, cue_->messages.back().code);
}

TEST_F(ReachWindowTest, ServiceOpensFunctionsLinesAndRefusesMultiSelection) {
  ASSERT_EQ(S_OK, Connect());
  CComBSTR empty(""), nope("nope"), main("main");
  EXPECT_EQ(S_FALSE, Addin().service->CoverageOpenWithFunction(empty, nope));
  // No window is open at this point; the call creates it and selects the function's node.
  EXPECT_EQ(S_OK, Addin().service->CoverageOpenWithFunction(empty, main));
  CReachView* view = reachview::Window::View();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(reachview::kViewSource, view->list.mode);
  EXPECT_EQ("main", std::string(static_cast<LPCSTR>(view->tree.GetItemText(view->tree.GetSelectedItem()))));
  // Line 4 of f.c lies outside every function: nothing changes.
  HTREEITEM before = view->tree.GetSelectedItem();
  CComBSTR file("C:\\src\\f.c");
  EXPECT_EQ(S_OK, Addin().service->CoverageOpenWithLine(file, 4));
  EXPECT_EQ(before, view->tree.GetSelectedItem());
  EXPECT_EQ(S_OK, Addin().service->CoverageOpenWithLine(file, 5));
  EXPECT_EQ("idle", std::string(static_cast<LPCSTR>(view->tree.GetItemText(view->tree.GetSelectedItem()))));
  EXPECT_EQ("5", view->list.Column(view->list.SelectedRow(), 0));

  auto item = dbgfake::NewScripted();
  item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
  // The lambdas are stored inside the object itself. Capturing the smart pointer would make the
  // object hold a reference to itself and never be released.
  dbgfake::ScriptedObject* raw = item.Get();
  auto property = [raw](const char* name, LONG value) {
    raw->members[name] = [raw, value](dbgfake::ScriptArgs&) {
      raw->result->vt = VT_I4;
      raw->result->lVal = value;
      return S_OK;
    };
  };
  property("OverloadFunction", 0);
  property("MultiSelect", 1);
  property("DataOk", 1);
  property("Attribute", 3);
  VARIANT_BOOL enable = VARIANT_TRUE;
  EXPECT_EQ(S_OK, Addin().service->EnableOpenByPilotAgent(item.Get(), &enable));
  EXPECT_EQ(VARIANT_FALSE, enable);
  // Replaces this one member; the other three keep their values, so the changed answer is due to
  // MultiSelect alone.
  property("MultiSelect", 0);
  EXPECT_EQ(S_OK, Addin().service->EnableOpenByPilotAgent(item.Get(), &enable));
  EXPECT_EQ(VARIANT_TRUE, enable);
}

TEST_F(ReachWindowTest, WindowStateInTheProfile) {
  ASSERT_EQ(S_OK, Connect());
  target_->profileInts["DebuggerFrames/Coverage"] = 1;
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  on.boolVal = VARIANT_TRUE;
  // With TRUE the notification stores the window's state. No window is open, so the 1 placed in
  // the profile has to become 0.
  EXPECT_EQ(S_OK, Notify(0x200D, on));
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/Coverage"]);
  VARIANT off = on;
  off.boolVal = VARIANT_FALSE;
  target_->profileInts["DebuggerFrames/Coverage"] = 1;
  // With FALSE the state is read back. The entry was set to 1 again after the store, and the
  // window is opened because of it.
  EXPECT_EQ(S_OK, Notify(0x200D, off));
  EXPECT_NE(nullptr, reachview::Window::View());
}

TEST_F(ReachWindowTest, Snapshot) {
  CReachView* view = Open();
  ASSERT_NE(nullptr, view);
  // Bar size, bar layout and view size are set in this order, because each step takes its measure
  // from the one before. A fixed size keeps the picture comparable.
  Addin().bar->MoveWindow(0, 0, 640, 240);
  view->firstLayout = true;
  CRect client;
  Addin().bar->GetClientRect(&client);
  Addin().bar->LayoutChildren();
  view->GetClientRect(&client);
  view->SendMessage(WM_SIZE, 0, MAKELPARAM(client.Width(), client.Height()));
  // A source with two functions, the three special nodes, a function's
  // listing with its marked (executed) line in red, the splitter.
  coverage_->Execute(0x104, 1);
  HTREEITEM f = Child(Root(), "f.c");
  view->tree.Expand(f, TVE_EXPAND);
  view->tree.SelectItem(Child(f, "idle"));
  view->tree.SelectItem(Child(f, "main"));
  zt::PumpUntilIdle();
  // A selected row would be drawn with swapped colours; without a selection the executed line
  // appears as red text.
  view->list.SelectRow(-1);
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(Addin().bar->GetSafeHwnd(), &image));
  // The picture is compared with a stored one, so an intended change to the drawing needs a new
  // golden image.
  EXPECT_TRUE(zt::MatchesGolden(image, REACHVIEW_GOLDEN_DIR, "coverage_window.png"));
}

}  // namespace
