// The tuning window over the debugger doubles: rows and their check boxes,
// the address display, selections, list files, messages and the address
// error dialog, the value editors and histories, the dialogs, drops, the
// service, the shell and a picture of the list.
#include "../src/dialogs.h"
#include "../src/drop.h"
#include "debuggerfakes/fakeprogram.h"
#include "debuggerfakes/menuprobe.h"
#include "fixture.h"
#include "gdi/raster.h"
#include "mfc/tooltips.h"
#include "testkit/golden.h"
#include "testkit/shell.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "win/registry.h"
#include "win/textfile.h"

namespace calibtest {
namespace {

using calibview::Addin;

// Drives the connected add-in as a user and the debugger would, with clicks, command messages and
// numbered notifications, then compares the rows, the calls logged by the fakes and the message
// boxes. Modal dialogs are handled by a hook that receives the open dialog, reads or fills its
// controls and closes it, so the call that opened it can return. Answers to message boxes and file
// dialogs have to be queued before the action that shows them. The drop tests extend the fixture
// with scripted symbol services. Values the hook collects often start out opposite to what is
// expected, so that a hook that did not run fails the test.
VARIANT Dispatch(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

// Texts longer than 511 characters are cut to the buffer, and a missing control gives an empty
// string because the buffer starts zeroed.
std::string DialogText(HWND dialog, int id) {
  char text[512] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// A click at a point of the list (client coordinates).
void Click(calibview::CCalibView* view, int x, int y) {
  // SendMessage returns after the window has handled the message, so the effects of the click can
  // be checked as soon as this helper returns.
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A point inside a row's cell of the column.
CPoint CellPoint(calibview::CCalibView* view, int row, int column) {
  CRect bounds;
  view->GetItemRect(row, &bounds, LVIR_BOUNDS);
  // Adds up the widths of the columns to the left, then steps 8 pixels in to hit the check box or
  // 10 to land in a cell. With the default widths 50, 200 and 150, column 3 gives x = 410. The
  // list must not be scrolled sideways.
  int left = 0;
  for (int c = 0; c < column; ++c) left += view->GetColumnWidth(c);
  return CPoint(left + (column == 0 ? 8 : 10), (bounds.top + bounds.bottom) / 2);
}

TEST_F(CalibViewTest, AnEmptyListHasNoRows) {
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(0, view->GetItemCount());
  // The comparison covers the order as well as the numbers, so adding or reordering a registered
  // command has to be matched here.
  EXPECT_EQ(std::vector<LONG>({39550, 39552, 39553, 39554, 39555, 39556, 39557}), host_->commands);
}

TEST_F(CalibViewTest, RowsShowAddressesSizesAndValues) {
  tuning_->AddPoint("&a", 4, "1.5", 1, 0x1000, 1);
  // The last argument decides whether the address is shown: -1 gives the X pattern, while -2 on
  // the next point still shows its address. Type 7 is unknown and therefore listed as size "0".
  tuning_->AddPoint("b", 7, "3", 0, 0, -1);
  tuning_->AddPoint("c", 2, "9", 1, 0x20, -2);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  ASSERT_EQ(3, view->GetItemCount());
  EXPECT_EQ("&a(0x00001000)", Cell(view, 0, 1));
  EXPECT_EQ("4(float)", Cell(view, 0, 2));
  EXPECT_EQ("1.5", Cell(view, 0, 3));
  EXPECT_TRUE(view->GetCheck(0));
  EXPECT_EQ("b(0xXXXXXXXX)", Cell(view, 1, 1));
  EXPECT_EQ("0", Cell(view, 1, 2));
  EXPECT_FALSE(view->GetCheck(1));
  EXPECT_EQ("c(0x00000020)", Cell(view, 2, 1));
  AfxToolTip tip;
  EXPECT_FALSE(AfxToolTipAt(view, CellPoint(view, 0, 1), tip)) << "no tool tips over the rows";
  // The command works as a toggle: the display starts on, so one message turns it off and the rows
  // lose the part in parentheses.
  view->SendMessage(WM_COMMAND, 39554, 0);  // the address display off
  EXPECT_EQ("&a", Cell(view, 0, 1));
  EXPECT_EQ("b", Cell(view, 1, 1));
  EXPECT_FALSE(view->Checked(39554));
  // While the stream runs, enabled rows hide their values.
  tuning_->status = 3;
  view->Refresh();
  EXPECT_EQ("XXXXXXXX", Cell(view, 0, 3));
  EXPECT_EQ("3", Cell(view, 1, 3));
  EXPECT_EQ("XXXXXXXX", Cell(view, 2, 3));
  EXPECT_TRUE(view->Checked(39557));
}

TEST_F(CalibViewTest, ACheckBoxClickTogglesTheSettingButARebuildDoesNot) {
  tuning_->AddPoint("a", 1, "1", 1, 0x10, 1);
  tuning_->AddPoint("b", 1, "2", 0, 0x20, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  tuning_->log.clear();
  // Rebuilding sets the check boxes from code, which a list view reports much like a click. The
  // count of 0 below demands that the view tells the two apart; otherwise each refresh would write
  // back to the module.
  view->Refresh();
  // Changing the mode in the module makes the second rebuild really flip a check box, not just set
  // it to the same state again.
  tuning_->points[1]->mode = 1;
  view->Refresh();
  EXPECT_EQ(0, tuning_->Count("UpdateTuningInfo"));
  const CPoint box = CellPoint(view, 0, 0);
  Click(view, box.x, box.y);
  // The longer text matches one particular call, and the bare name on the next line counts calls
  // with whatever arguments, so together they show that this was the single update. The row was
  // enabled, and the click sends 2.
  EXPECT_EQ(1, tuning_->Count("UpdateTuningInfo a 2"));
  EXPECT_EQ(1, tuning_->Count("UpdateTuningInfo"));
  // The module's notification rebuilt the row from its state.
  EXPECT_FALSE(view->GetCheck(0));
  // A refused toggle is shown and the row shows the module's state again.
  tuning_->errors["UpdateTuningInfo"] = 264;
  zt::AnswerMessageBoxes({IDOK});
  Click(view, box.x, box.y);
  EXPECT_EQ(2, tuning_->Count("UpdateTuningInfo"));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(calibview::BuildTuningMessage(264, calibview::MessageContext::Of(tuning_->points[0].Get())),
            zui::MessageBoxLog()[0].text);
  EXPECT_FALSE(view->GetCheck(0));
}

TEST_F(CalibViewTest, TheSelectionIsKeptByIndexAndFallsToTheLastRow) {
  for (const char* name : {"a", "b", "c"}) tuning_->AddPoint(name, 1, "0", 1, 0x10, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectRows({1});
  tuning_->points[0]->value = "5";
  // Change number 0 rebuilds the list. The selection is restored by row index, so row 1 stays
  // selected although the rows were made anew.
  Notify(0x2060, UI4(0));
  EXPECT_EQ(std::vector<int>{1}, view->SelectedRows());
  view->SelectRows({2});
  // Two rows remain, so the selected index 2 no longer exists and the selection moves to index 1,
  // the last row.
  tuning_->points.pop_back();
  Notify(0x2060, UI4(0));
  EXPECT_EQ(std::vector<int>{1}, view->SelectedRows());
  // An unknown change number rebuilds like 0.
  tuning_->points.pop_back();
  Notify(0x2060, UI4(77));
  EXPECT_EQ(1, view->GetItemCount());
}

TEST_F(CalibViewTest, ListFilesAreWrittenByTheirExtension) {
  tuning_->AddPoint("a", 2, "7", 1, 0x10, 1);
  tuning_->AddPoint("b", 3, "8", 0, 0x20, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  // With the address display on, the files would hold "a(0x00000010)" in place of the plain name.
  view->SetAddressDisplay(FALSE);
  EXPECT_EQ(S_OK, view->SaveToFile(sandbox().native("list.prn"), false));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("list.prn"), text));
  // Type 3 is listed by its size in bytes, so b shows 4.
  EXPECT_EQ("* a 2 7 \n  b 4 8 \n", text);
  EXPECT_EQ(S_OK, view->SaveToFile(sandbox().native("list.csv"), false));
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("list.csv"), text));
  EXPECT_EQ("*,a,2,7,\n ,b,4,8,\n", text);
  // The extension is checked before a file is created, so a refused name leaves nothing on disk.
  EXPECT_EQ(E_INVALIDARG, view->SaveToFile(sandbox().native("list.dat"), false));
  EXPECT_FALSE(sandbox().exists("list.dat"));
  // A file that cannot be written is shown and answered E_FAIL.
  zt::AnswerMessageBoxes({IDOK});
  // The folder "missing" does not exist in the sandbox, so opening the file fails although the
  // extension is accepted.
  EXPECT_EQ(E_FAIL, view->SaveToFile(sandbox().native("missing/list.txt"), true));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), zui::MessageBoxLog()[0].type & MB_ICONMASK);
}

TEST_F(CalibViewTest, PrintingHandsTheFormattedListToTheEditorAndSaveAsPicksTheForm) {
  tuning_->AddPoint("a", 1, "7", 1, 0x10, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SetAddressDisplay(FALSE);
  auto editor = dbgfake::NewScripted();
  std::string printed, caption;
  HRESULT answer = S_OK;
  // The handed-over file is read during the call, so the test does not depend on it still existing
  // afterwards. The answer is captured by reference, which lets the second print fail without a
  // new handler.
  editor->members["FilePrintPreView"] = [&](dbgfake::ScriptArgs& a) {
    zw::ReadTextFile(dbgfake::ScriptedObject::Text(*a[0]), printed);
    caption = dbgfake::ScriptedObject::Text(*a[1]);
    return answer;
  };
  host_->SetObject("TextDesk.SourceService", editor.Get());
  view->SendMessage(WM_COMMAND, 57609, 0);
  EXPECT_EQ("*  a  1  7    \n", printed);
  EXPECT_EQ("Tuning", caption);
  // A failed call of the editor is shown through the manager.
  answer = static_cast<HRESULT>(0x80043A05);
  view->SendMessage(WM_COMMAND, 57609, 0);
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0xE11A3A05u, manager_->errors[0].code);
  // Save As: a script for ".zis", the formatted text for the fourth filter.
  zt::AnswerFileDialog({sandbox().native("saved.zis")});
  view->SendMessage(WM_COMMAND, 57604, 0);
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("saved.zis"), text));
  EXPECT_EQ(0u, text.find("Dim Tuning0\n"));
  // By its extension a ".txt" file would be tab-separated; filter 4 overrides that, so the file
  // must equal the printed text.
  zt::AnswerFileDialog({sandbox().native("saved.txt")}, 4);
  view->SendMessage(WM_COMMAND, 57604, 0);
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("saved.txt"), text));
  EXPECT_EQ(printed, text);
  zt::AnswerFileDialog({sandbox().native("saved.csv")}, 2);
  view->SendMessage(WM_COMMAND, 57604, 0);
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("saved.csv"), text));
  EXPECT_EQ("*,a,1,7,\n", text);
}

// --- messages ---

TEST_F(CalibViewTest, AnInvalidAddressOpensTheDialogUntilTickedAndIsAlwaysLogged) {
  auto* point = tuning_->AddPoint("&zz", 1, "", 1, 0, 0);
  Open();
  int dialogs = 0;
  std::string shown;
  bool tick = false;
  // Sending IDOK from inside the hook closes the dialog. The tick has to be set before that, while
  // the check box still exists.
  zt::ModalHookScope hook([&](HWND dialog) {
    ++dialogs;
    shown = DialogText(dialog, 10666);
    if (tick) ::CheckDlgButton(dialog, 10399, BST_CHECKED);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Notify(0x2060, UI4(268), Dispatch(point));
  const std::string message = calibview::BuildTuningMessage(268, calibview::MessageContext::Of(point));
  EXPECT_NE(std::string::npos, message.find("&zz"));
  EXPECT_EQ(1, dialogs);
  EXPECT_EQ(message, shown);
  // The tick takes effect only after the dialog it was set in: the second notification still opens
  // one, the third does not.
  tick = true;
  Notify(0x2060, UI4(268), Dispatch(point));
  EXPECT_EQ(2, dialogs);
  Notify(0x2060, UI4(268), Dispatch(point));
  EXPECT_EQ(2, dialogs);  // ticked: only the log
  // This notification clears the remembered tick, so the next invalid address opens the dialog
  // again.
  Notify(0x2071);
  tick = false;
  Notify(0x2060, UI4(268), Dispatch(point));
  EXPECT_EQ(3, dialogs);
  // Four notifications give four entries, although only three of them opened a dialog.
  ASSERT_EQ(4u, manager_->errors.size());
  for (const auto& e : manager_->errors) {
    EXPECT_EQ(0x211AA08Cu, e.code);
    EXPECT_EQ(message, e.text);
  }
}

TEST_F(CalibViewTest, OtherErrorsShowTheirTextWithoutRebuilding) {
  auto* point = tuning_->AddPoint("v", 1, "300", 1, 0x10, 1);
  Open();
  // Opening the window has already read the list, so the check compares with this count and not
  // with 0.
  const int reads = tuning_->Count("GetTuningInfoList");
  zt::AnswerMessageBoxes({IDOK});
  Notify(0x2060, UI4(259), Dispatch(point));
  EXPECT_EQ(reads, tuning_->Count("GetTuningInfoList"));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  // The point's name "v" fills the message, not its value "300".
  const std::string expected = calibview::ComposeMessage(zaddin::LoadAddinString(11469), "v");
  EXPECT_EQ(expected, zui::MessageBoxLog()[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), zui::MessageBoxLog()[0].type & MB_ICONMASK);
  EXPECT_EQ("", calibview::BuildTuningMessage(0));
  // 400 lies within the error range but has no string, so the result is empty even with a context.
  EXPECT_EQ("", calibview::BuildTuningMessage(400, calibview::MessageContext::Text("x")));
  // An empty context drops the placeholder and its parentheses.
  EXPECT_EQ(calibview::ComposeMessage(zaddin::LoadAddinString(11466), ""), calibview::BuildTuningMessage(268));
  EXPECT_EQ(std::string::npos, calibview::BuildTuningMessage(268).find("()"));
}

TEST_F(CalibViewTest, TheModulesQuestionIsAskedUnlessAScriptRuns) {
  Open();
  VARIANT_BOOL answer = VARIANT_FALSE;
  VARIANT ref;
  VariantInit(&ref);
  // The question hands over a pointer to the answer, so the handler replies by writing through
  // pboolVal into the local variable.
  ref.vt = VT_BYREF | VT_BOOL;
  ref.pboolVal = &answer;
  zt::AnswerMessageBoxes({IDOK, IDCANCEL});
  Notify(0x2060, UI4(512), ref);
  EXPECT_EQ(VARIANT_TRUE, answer);
  Notify(0x2060, UI4(512), ref);
  EXPECT_EQ(VARIANT_FALSE, answer);
  ASSERT_EQ(2u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(17601), zui::MessageBoxLog()[0].text);
  // The answer still holds FALSE from the cancelled box, so TRUE proves that it was written, and
  // the count staying at 2 proves that nobody was asked.
  cue_->scriptRunning = true;
  Notify(0x2060, UI4(512), ref);
  EXPECT_EQ(VARIANT_TRUE, answer);
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
}

TEST_F(CalibViewTest, FailedPrintCallsGoToTheManagerOrTheSystemBox) {
  calibview::ShowComFailure(static_cast<HRESULT>(0x80043A05));
  ASSERT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(0xE11A3A05u, manager_->errors[0].code);
  zt::AnswerMessageBoxes({IDOK});
  // This failure code does not go to the manager: its error count stays at 1 and the text appears
  // in a message box.
  calibview::ShowComFailure(static_cast<HRESULT>(0x80040105));
  EXPECT_EQ(1u, manager_->errors.size());
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

// --- value editing ---

TEST_F(CalibViewTest, AClickIntoTheValueCellEditsTheValue) {
  tuning_->AddPoint("a", 1, "5", 1, 0x10, 1);
  tuning_->AddPoint("b", 1, "6", 1, 0x20, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  // One older value plus the current "5" make the two entries counted in the drop-down below.
  view->AddValueHistory(0, "4");
  const CPoint cell = CellPoint(view, 0, 3);
  Click(view, cell.x, cell.y);
  // This pointer is used to the end of the test, across several commits, so the view must keep the
  // same control for row 0 when the row is updated.
  calibview::CTuningValueComboBox* editor = view->Editor(0);
  ASSERT_NE(nullptr, editor);
  ASSERT_TRUE(editor->IsWindowVisible());
  CString text;
  editor->GetWindowText(text);
  EXPECT_EQ("5", std::string(static_cast<LPCSTR>(text)));
  EXPECT_EQ(2, editor->GetCount());
  EXPECT_GE(editor->FindStringExact(-1, "5"), 0);
  EXPECT_GE(editor->FindStringExact(-1, "4"), 0);
  // Escape leaves the value.
  editor->SetWindowText("9");
  // Escape hides the editor without a call to the module, so the typed "9" is lost.
  editor->OnEscape();
  EXPECT_FALSE(editor->IsWindowVisible());
  EXPECT_EQ(0, tuning_->Count("RenameTuningInfo"));
  EXPECT_EQ("5", tuning_->points[0]->value);
  // Enter with the text unchanged still sends it.
  Click(view, cell.x, cell.y);
  ASSERT_TRUE(editor->IsWindowVisible());
  // Enter is not compared with the old value: the unchanged "5" is still sent to the module.
  editor->OnEnter();
  EXPECT_EQ(1, tuning_->Count("RenameTuningInfo a 5"));
  // A click elsewhere in the row ends an edit and commits it.
  Click(view, cell.x, cell.y);
  editor->SetWindowText("7");
  const CPoint address = CellPoint(view, 1, 1);
  // The click lands in another row and outside the value column, so it opens no new editor but has
  // to commit the "7" typed in row 0.
  Click(view, address.x, address.y);
  EXPECT_FALSE(editor->IsWindowVisible());
  EXPECT_EQ("7", tuning_->points[0]->value);
  EXPECT_EQ("7", Cell(view, 0, 3));
  // A refused value shows its message with the text as context.
  tuning_->badValues = {"zz"};
  zt::AnswerMessageBoxes({IDOK});
  Click(view, cell.x, cell.y);
  editor->SetWindowText("zz");
  editor->OnEnter();
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(calibview::BuildTuningMessage(259, calibview::MessageContext::Text("zz")), zui::MessageBoxLog()[0].text);
}

TEST_F(CalibViewTest, TheDropDownChoiceBecomesTheValue) {
  tuning_->AddPoint("a", 1, "5", 1, 0x10, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  view->AddValueHistory(0, "8");
  ASSERT_TRUE(view->BeginEdit(0));
  calibview::CTuningValueComboBox* editor = view->Editor(0);
  editor->SetCurSel(editor->FindStringExact(-1, "8"));
  // Selecting an entry from code sends no notification to the parent, so the test sends the one
  // that a user's choice would cause, with the editor's identifier and handle.
  view->SendMessage(WM_COMMAND, MAKEWPARAM(calibview::kEditorId, CBN_SELENDOK), static_cast<LPARAM>(editor->m_hWnd.v));
  EXPECT_FALSE(editor->IsWindowVisible());
  EXPECT_EQ("8", tuning_->points[0]->value);
}

TEST_F(CalibViewTest, ElevenCommitsKeepTheTenNewestValues) {
  tuning_->AddPoint("a", 1, "0", 1, 0x10, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  calibview::CTuningValueComboBox* editor = view->Editor(0);
  ASSERT_NE(nullptr, editor);
  for (int i = 1; i <= 11; ++i) {
    // Enter closes the editor, so each of the eleven commits has to open it again.
    ASSERT_TRUE(view->BeginEdit(0));
    editor->SetWindowText(std::to_string(i * 100).c_str());
    editor->OnEnter();
  }
  ASSERT_TRUE(view->BeginEdit(0));
  EXPECT_EQ(10, editor->GetCount());
  ASSERT_EQ(10u, editor->m_values.size());
  EXPECT_EQ("1100", editor->m_values.front());
  // The starting "0" and the first commit "100" have fallen off the end, which leaves 1100 down to
  // 200. The drop-down and m_values must agree on this.
  EXPECT_EQ("200", editor->m_values.back());
  EXPECT_LT(editor->FindStringExact(-1, "100"), 0);
  editor->OnEscape();
}

TEST_F(CalibViewTest, RemovingASettingMovesTheFollowingHistoriesUp) {
  for (const char* name : {"a", "b", "c"}) tuning_->AddPoint(name, 1, std::string(name) + "1", 1, 0x10, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  // The new value goes in front of the row's own, giving c2, c1.
  view->AddValueHistory(2, "c2");
  const std::vector<std::string> third = view->Editor(2)->m_values;
  EXPECT_EQ((std::vector<std::string>{"c2", "c1"}), third);
  EXPECT_EQ(std::vector<std::string>{"b1"}, view->Editor(1)->m_values);
  view->SelectRows({1});
  // Histories belong to rows by index. When b goes, c moves from row 2 to row 1, so its history
  // has to move with it; otherwise row 1 would offer the values of b.
  view->SendMessage(WM_COMMAND, 39553, 0);
  EXPECT_EQ(1, tuning_->Count("RemoveTuningInfo b"));
  ASSERT_EQ(2, view->GetItemCount());
  ASSERT_EQ(2u, view->EditorCount());
  // The rebuild puts the row's value in front of the history it took over.
  EXPECT_EQ((std::vector<std::string>{"c1", "c2"}), view->Editor(1)->m_values);
  // The moved editor must also learn its new row, or a later commit would go to the wrong setting.
  EXPECT_EQ(1, view->Editor(1)->m_row);
}

TEST_F(CalibViewTest, TheAddressHistoryLivesInTheRegistry) {
  Open();
  calibview::AddAddressHistory("&a");
  calibview::AddAddressHistory("&b");
  // Case is ignored, so this moves "&a" to the front in its stored spelling in place of adding a
  // third entry.
  calibview::AddAddressHistory("&A");
  EXPECT_EQ((std::vector<std::string>{"&a", "&b"}), Addin().addressHistory);
  // Emptying the list in memory makes sure that the following load really reads the registry.
  Addin().addressHistory.clear();
  calibview::LoadAddressHistory();
  EXPECT_EQ((std::vector<std::string>{"&a", "&b"}), Addin().addressHistory);
  // "MaxHistory" 0: nothing is read or kept.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\CalibView\\History", 0, nullptr,
                            0, KEY_WRITE, nullptr, &key, nullptr));
  const DWORD zero = 0;
  // The limit is stored as a DWORD beside the entries. With 0 the load empties the list, and the
  // add that follows keeps nothing.
  RegSetValueExA(key, "MaxHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(key);
  calibview::LoadAddressHistory();
  EXPECT_TRUE(Addin().addressHistory.empty());
  calibview::AddAddressHistory("&c");
  EXPECT_TRUE(Addin().addressHistory.empty());
  calibview::LoadAddressHistory();
  EXPECT_TRUE(Addin().addressHistory.empty());
}

// --- dialogs ---

TEST_F(CalibViewTest, TheEntryDialogOffersTheTargetsSizesAndEditsASetting) {
  tuning_->AddPoint("&v", 2, "12", 1, 0x10, 1);
  tuning_->pointLimit = 2;
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  view->AddValueHistory(0, "3");
  // Replacing the history directly leaves out the current value "12", which creates the case of a
  // value that is not among the choices.
  view->Editor(0)->m_values = {"3", "4"};
  LRESULT sizes = 0, chosen = -1;
  std::string name, value, firstValue;
  zt::ModalHookScope hook([&](HWND dialog) {
    sizes = ::SendDlgItemMessageA(dialog, 10474, CB_GETCOUNT, 0, 0);
    chosen = ::SendDlgItemMessageA(dialog, 10474, CB_GETCURSEL, 0, 0);
    name = DialogText(dialog, 10129);
    value = DialogText(dialog, 10365);
    char first[64] = {};
    ::SendDlgItemMessageA(dialog, 10365, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    firstValue = first;
    ::SetDlgItemTextA(dialog, 10365, "44");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SelectRows({0});
  view->SendMessage(WM_COMMAND, 39552, 0);
  EXPECT_EQ(2, sizes);
  // The size list counts from 0, so size 2 is entry 1.
  EXPECT_EQ(1, chosen);
  EXPECT_EQ("&v", name);
  EXPECT_EQ("12", value);
  EXPECT_EQ("12", firstValue);  // a value outside the choices comes first
  // The old and the new name are both passed, and they are equal because only the value was
  // edited.
  EXPECT_EQ(1, tuning_->Count("ReplaceTuningInfo &v &v"));
  EXPECT_EQ("44", tuning_->points[0]->value);
  // Confirming the dialog also feeds both histories: the value goes to the row's editor and the
  // name to the address history.
  EXPECT_EQ("44", view->Editor(0)->m_values.front());
  EXPECT_EQ("&v", Addin().addressHistory.front());
}

TEST_F(CalibViewTest, TheEntryDialogStaysOpenForAnInvalidAddressOnly) {
  tuning_->invalidNames = {"bad"};
  // The point for "good" is still added although its value is refused, so the dialog can close and
  // leave the value to be corrected in the list.
  tuning_->badValues = {"999"};
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  int entries = 0, addressErrors = 0;
  bool stillOpen = false;
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND dialog) {
    // The hook is entered a second time from within the first IDOK, because the address error
    // opens its own dialog on top. Control 10666 exists only in that one and tells the two apart.
    if (::GetDlgItem(dialog, 10666)) {
      ++addressErrors;
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      return;
    }
    ++entries;
    ::SetDlgItemTextA(dialog, 10129, "bad");
    ::SetDlgItemTextA(dialog, 10365, "1");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    // Must be read before the second IDOK, which closes the dialog.
    stillOpen = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
    ::SetDlgItemTextA(dialog, 10129, "good");
    ::SetDlgItemTextA(dialog, 10365, "999");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SendMessage(WM_COMMAND, 39552, 0);
  EXPECT_EQ(1, entries);
  EXPECT_EQ(1, addressErrors);
  EXPECT_TRUE(stillOpen);
  // Both attempts reached the module, but only the second left a point behind.
  EXPECT_EQ(2, tuning_->Count("AddTuningInfo"));
  ASSERT_EQ(1u, tuning_->points.size());
  EXPECT_EQ("good", tuning_->points[0]->name);
  EXPECT_EQ(1, tuning_->points[0]->mode);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());  // 259 shown, then closed
  EXPECT_NE(std::string::npos, zui::MessageBoxLog()[0].text.find("good"));
  // Only the invalid address is logged with the manager; the refused value is reported by the
  // message box alone.
  EXPECT_EQ(1u, manager_->errors.size());
}

TEST_F(CalibViewTest, TheStreamDialogReadsIntervalsAndSteps) {
  tuning_->interval = 400;  // outside 1-300: shown as 1.0
  tuning_->triggerText = "1,2";
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  std::string shown;
  std::vector<std::string> steps;
  std::vector<LRESULT> answers;
  // Plays one arrow click: sets the text, sends the notification the up-down control would send,
  // then records the answer and the new text. A negative delta raises the interval, so "2.3" with
  // -2 goes from 23 to 25 tenths, while "30.0" and "0.1" stay at their limits.
  auto step = [&](HWND dialog, const char* text, int delta) {
    ::SetDlgItemTextA(dialog, 10476, text);
    NMUPDOWN change{};
    change.hdr.hwndFrom = ::GetDlgItem(dialog, 10477);
    change.hdr.idFrom = 10477;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    answers.push_back(::SendMessageA(dialog, WM_NOTIFY, 10477, reinterpret_cast<LPARAM>(&change)));
    steps.push_back(DialogText(dialog, 10476));
  };
  // The hook reads this pointer when it runs, so the loop at the end can reuse the same hook with
  // other texts.
  const char* typed = "0.04";
  zt::ModalHookScope hook([&](HWND dialog) {
    shown = DialogText(dialog, 10476);
    step(dialog, "30.0", -1);
    step(dialog, "0.1", 1);
    step(dialog, "2.3", -2);
    ::SetDlgItemTextA(dialog, 10476, typed);
    ::SendDlgItemMessageA(dialog, 10475, CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SendMessage(WM_COMMAND, 54002, 0);
  EXPECT_EQ("1.0", shown);
  // Checked before the dialog is opened again, because each further run adds three more steps to
  // the list.
  EXPECT_EQ((std::vector<std::string>{"30.0", "0.1", "2.5"}), steps);
  EXPECT_EQ((std::vector<LRESULT>{0, 0, 0}), answers) << "each step read the text";
  EXPECT_EQ(1, tuning_->Count("SetTrigger 1 1,2 1"));
  // "45" is above the limit and becomes 300 tenths, while "2.3" passes through as 23.
  for (auto [text, tenths] : {std::pair<const char*, int>{"45", 300}, {"2.3", 23}}) {
    typed = text;
    view->SendMessage(WM_COMMAND, 54002, 0);
    EXPECT_EQ(tenths, tuning_->interval) << text;
  }
}

TEST_F(CalibViewTest, AStepWithoutTheIntervalTextKeepsTheUpDownPosition) {
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  LRESULT answer = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    ::DestroyWindow(::GetDlgItem(dialog, 10476));
    NMUPDOWN change{};
    change.hdr.hwndFrom = ::GetDlgItem(dialog, 10477);
    change.hdr.idFrom = 10477;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = 1;
    answer = ::SendMessageA(dialog, WM_NOTIFY, 10477, reinterpret_cast<LPARAM>(&change));
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, 54002, 0);
  // A nonzero answer to this notification stops the up-down control from moving, whereas the steps
  // with a readable text in the test before answer 0.
  EXPECT_EQ(1, answer);
  EXPECT_EQ(0, tuning_->Count("SetTrigger"));
}

TEST_F(CalibViewTest, WhileTheStreamRunsOnlyCancelIsEnabledAndRefusalsKeepTheDialog) {
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  tuning_->status = 3;
  // The start values are the reverse of the expected ones, so the checks fail if the dialog does
  // not open.
  bool okEnabled = true, editEnabled = true, cancelEnabled = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    okEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK));
    editEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, 10005));
    cancelEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL));
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, 54002, 0);
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(editEnabled);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_EQ(0, tuning_->Count("SetTrigger"));
}

TEST_F(CalibViewTest, ARefusedValueListKeepsTheStreamDialogOpen) {
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  // The module refuses the values with 266 on OK. The dialog has to survive that so the input can
  // be corrected, and the hook then cancels it to let the command return.
  tuning_->errors["SetTrigger"] = 266;
  bool open = false;
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND dialog) {
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    open = ::IsWindow(dialog) != FALSE;
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, 54002, 0);
  EXPECT_TRUE(open);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(zaddin::LoadAddinString(17684), zui::MessageBoxLog()[0].text);
}

TEST_F(CalibViewTest, ValueListsAreImportedAndExported) {
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  sandbox().writeFile("values.csv", "1,2\r\n3\r\n");
  std::string imported, afterMissing;
  // The three file answers are used up in this order: import, import of a missing file, export.
  // Changing the order of the clicks in the hook means changing it here too.
  zt::AnswerFileDialog({sandbox().native("values.csv")});
  zt::AnswerFileDialog({sandbox().native("missing.csv")});
  zt::AnswerFileDialog({sandbox().native("out.csv")});
  zt::AnswerMessageBoxes({IDOK});
  zt::ModalHookScope hook([&](HWND dialog) {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10032, BN_CLICKED), 0);
    imported = DialogText(dialog, 10005);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10032, BN_CLICKED), 0);
    afterMissing = DialogText(dialog, 10005);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10483, BN_CLICKED), 0);
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, 54002, 0);
  EXPECT_EQ("1,2\r\n3\r\n", imported);
  // A failed import must leave the earlier text in place and not clear it.
  EXPECT_EQ(imported, afterMissing);
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(calibview::BuildTuningMessage(265), zui::MessageBoxLog()[0].text);
  std::string exported;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("out.csv"), exported));
  EXPECT_EQ("1,2\n3\n", exported);
}

// --- drops ---

zc::ComPtr<dbgfake::ScriptedObject> DebugItem(const std::map<std::string, CComVariant>& properties) {
  auto item = dbgfake::NewScriptedValues(properties);
  // The item answers for this interface only because its identifier is listed; an object without
  // it is refused by the service with E_NOINTERFACE.
  item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
  return item;
}

// Adds the symbol services that a drop needs. The selected frame is at 0x400, which the scripted
// lookup places in module mod, file mod.c, function func; for another address it fails. The
// evaluator records each expression and reports kind 3 or 5 depending on floats, which is read at
// call time, so a test can change it after SetUp.
class CalibDropTest : public CalibViewTest {
 protected:
  void SetUp() override {
    CalibViewTest::SetUp();
    manager_->selectedAddress = 0x400;
    omf_ = dbgfake::NewScripted();
    omf_->identities = {zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}")};
    omf_->members["GetPositionAt"] = [this](dbgfake::ScriptArgs& a) {
      if (a.size() < 5 || dbgfake::ScriptedObject::Number(*a[0]) != 0x400) return E_FAIL;
      dbgfake::ScriptedObject::PutText(*a[1], "mod");
      dbgfake::ScriptedObject::PutText(*a[2], "mod.c");
      dbgfake::ScriptedObject::PutText(*a[3], "func");
      return S_OK;
    };
    host_->SetObject("SymStore.Omf", omf_.Get());
    evaluate_ = dbgfake::NewScripted();
    evaluate_->identities = {zc::MakeGuid("{23F4BA37-E819-11D3-A11F-080090000179}")};
    evaluate_->members["EvaluateAddress"] = [this](dbgfake::ScriptArgs& a) {
      evaluated.push_back(dbgfake::ScriptedObject::Text(*a[0]));
      auto result = dbgfake::NewScripted();
      result->AnswerLong("GetKind", floats ? 3 : 5);
      dbgfake::ScriptedObject::PutObject(*a.back(), result.Get());
      return S_OK;
    };
    host_->SetObject("SymStore.Evaluate", evaluate_.Get());
  }
  // Builds a variable named count whose module, function and size vary per test. The cookie is
  // fixed at 9, which the drop test uses to recognise an item by its source.
  static zc::ComPtr<dbgfake::ScriptedObject> Variable(const char* module, const char* function, LONG size) {
    return DebugItem({{"Attribute", CComVariant(LONG{0})},
                      {"VariableName", CComVariant("count")},
                      {"ModuleName", CComVariant(module)},
                      {"FunctionName", CComVariant(function)},
                      {"Size", CComVariant(size)},
                      {"RegisterData", CComVariant(LONG{0})},
                      {"Cookie", CComVariant(LONG{9})}});
  }
  zc::ComPtr<dbgfake::ScriptedObject> omf_, evaluate_;
  std::vector<std::string> evaluated;
  bool floats = false;
};

TEST_F(CalibDropTest, VariablesAreQualifiedByTheSelectedFramesScope) {
  // The expression carries only as much scope as the selected frame at mod/func calls for: nothing
  // inside the same function, module and function for another function of the module, and only the
  // module for lib. The names keep the spelling the item came with.
  struct Case {
    const char* module;
    const char* function;
    const char* expression;
  } cases[] = {
      {"mod", "func", "&count"},
      {"MOD", "other", "&MOD:other:count"},
      {"lib", "func", "&lib:count"},
      {"", "", "&count"},
  };
  for (const Case& c : cases) {
    calibview::TuningItemGuess guess;
    ASSERT_TRUE(calibview::DeriveTuningItem(Variable(c.module, c.function, 2).Get(), guess)) << c.expression;
    EXPECT_EQ(c.expression, guess.expression);
    EXPECT_EQ(2, guess.size);
  }
  floats = true;
  calibview::TuningItemGuess guess;
  ASSERT_TRUE(calibview::DeriveTuningItem(Variable("mod", "func", 4).Get(), guess));
  // The size alone would not tell a float from a four-byte integer; kind 3 from the evaluator
  // turns it into code 4.
  EXPECT_EQ(4, guess.size);
  // The type is asked for with the bare name, without the leading &.
  EXPECT_EQ("count", evaluated.back());
  // No selected frame: the item is refused.
  manager_->selectedAddressFailure = E_FAIL;
  EXPECT_FALSE(calibview::DeriveTuningItem(Variable("mod", "func", 4).Get(), guess));
}

TEST_F(CalibDropTest, TheListTakesVariablesAndAddressesOutsideProgramSections) {
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_TRUE(calibview::CanDropItem(Variable("mod", "func", 4).Get(), 3));
  EXPECT_FALSE(calibview::CanDropItem(Variable("mod", "func", 8).Get(), 3));  // larger than the target's sizes
  auto own = Variable("mod", "func", 4);
  // The second argument equals the item's cookie, which marks it as dragged from this list itself.
  EXPECT_FALSE(calibview::CanDropItem(own.Get(), 9));  // the list's own item
  auto registers = DebugItem({{"Attribute", CComVariant(LONG{0})}, {"RegisterData", CComVariant(LONG{1})}});
  EXPECT_FALSE(calibview::CanDropItem(registers.Get(), 3));
  dbgfake::FakeProgramClasses program;
  // P covers 0x2000 to 0x20FF and is flagged as program, and D starts at 0x3000 without the flag.
  // Only the flagged section refuses addresses.
  dbgfake::FakeProgram::Current().sections = {{"P", 0x2000, 0x100, true}, {"D", 0x3000, 0x100, false}};
  // The variable name is the same in each case, so the differing results come from the Address
  // property alone.
  auto address = [](LONG at) {
    return DebugItem({{"Attribute", CComVariant(LONG{3})},
                      {"DataOk", CComVariant(LONG{1})},
                      {"Address", CComVariant(at)},
                      {"VariableName", CComVariant("0x2000")},
                      {"Size", CComVariant(LONG{1})}});
  };
  EXPECT_FALSE(calibview::CanDropItem(address(0x2010).Get(), 3));  // inside a program section
  EXPECT_TRUE(calibview::CanDropItem(address(0x3010).Get(), 3));   // a data section
  EXPECT_TRUE(calibview::CanDropItem(address(0x5000).Get(), 3));   // outside every section
  // With no sections left, the refusal of the line item below must come from the item itself.
  dbgfake::FakeProgram::Current().sections.clear();
  auto line = DebugItem({{"Attribute", CComVariant(LONG{2})}, {"DataOk", CComVariant(LONG{1})}});
  EXPECT_FALSE(calibview::CanDropItem(line.Get(), 3));
  // A drop opens the entry dialog with the expression and the size.
  std::string name;
  LRESULT size = -1;
  zt::ModalHookScope hook([&](HWND dialog) {
    name = DialogText(dialog, 10129);
    size = ::SendDlgItemMessageA(dialog, 10474, CB_GETCURSEL, 0, 0);
    ::SetDlgItemTextA(dialog, 10365, "17");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  // The hook fills in the value and confirms while Drop is still running, so the new row exists
  // when it returns.
  EXPECT_EQ(1, view->Drop(Variable("lib", "func", 2).Get()));
  EXPECT_EQ("&lib:count", name);
  EXPECT_EQ(1, size);
  ASSERT_EQ(1u, tuning_->points.size());
  EXPECT_EQ("&lib:count", tuning_->points[0]->name);
  EXPECT_EQ("2", Cell(view, 0, 2));
  EXPECT_EQ("17", view->Editor(0)->m_values.front());
}

// --- the service and the shell ---

TEST_F(CalibViewTest, TheServiceAnswersForItsBarAndRefusesPilotAgentEntries) {
  VARIANT_BOOL visible = VARIANT_TRUE;
  calibview::IService* service = Addin().service;
  ASSERT_EQ(S_OK, service->get_Visible(&visible));
  ASSERT_NE(nullptr, Addin().bar);  // made by the question
  EXPECT_EQ(VARIANT_TRUE, visible);
  // The flag set here is separate from the window's real state: OpenWindow shows the window, yet
  // get_Visible goes on answering FALSE.
  service->put_Visible(VARIANT_FALSE);
  service->OpenWindow();
  EXPECT_TRUE(calibview::Window::Visible());
  ASSERT_EQ(S_OK, service->get_Visible(&visible));
  EXPECT_EQ(VARIANT_FALSE, visible);
  CRect before;
  Addin().bar->GetWindowRect(&before);
  // A width of 0 is accepted with S_OK but moves nothing, so success does not mean that the bar
  // changed.
  EXPECT_EQ(S_OK, service->MoveWindow(10, 10, 0, 100));
  CRect after;
  Addin().bar->GetWindowRect(&after);
  EXPECT_EQ(before, after);
  auto item = DebugItem({{"Attribute", CComVariant(LONG{3})}, {"Address", CComVariant(LONG{0x10})}});
  EXPECT_EQ(E_FAIL, service->EntryByPilotAgent(item.Get()));
  auto plain = dbgfake::NewScripted();
  EXPECT_EQ(E_NOINTERFACE, service->EntryByPilotAgent(plain.Get()));
  VARIANT_BOOL enable = VARIANT_TRUE;
  auto range = DebugItem({{"Attribute", CComVariant(LONG{4})},
                          {"Address", CComVariant(LONG{0x10})},
                          {"EndAddress", CComVariant(LONG{0x20})},
                          {"DataOk", CComVariant(LONG{1})}});
  EXPECT_EQ(S_OK, service->EnableEntryByPilotAgent(range.Get(), &enable));
  EXPECT_EQ(VARIANT_TRUE, enable);
  auto variable = DebugItem(
      {{"Attribute", CComVariant(LONG{0})}, {"Address", CComVariant(LONG{0x10})}, {"DataOk", CComVariant(LONG{1})}});
  // enable still holds TRUE from the range, so FALSE here shows that the call writes the flag for
  // a variable.
  EXPECT_EQ(S_OK, service->EnableEntryByPilotAgent(variable.Get(), &enable));
  EXPECT_EQ(VARIANT_FALSE, enable);
}

TEST_F(CalibViewTest, ObjectsByNameAndTheWindowCommand) {
  IDispatch* object = nullptr;
  ASSERT_EQ(S_OK, command_->get_Object(CComBSTR("CalibView.Tunings"), &object));
  ASSERT_NE(nullptr, object);
  // Each object found comes with a reference that the caller has to release.
  object->Release();
  ASSERT_EQ(S_OK, command_->get_Object(CComBSTR("CalibView.service"), &object));
  ASSERT_NE(nullptr, object);
  object->Release();
  // An unknown name is no failure: the call succeeds and sets the pointer to null, so callers must
  // test the pointer. Here it still held the released service before the call.
  ASSERT_EQ(S_OK, command_->get_Object(CComBSTR("CalibView.Other"), &object));
  EXPECT_EQ(nullptr, object);
  LONG flags = 0;
  {
    BSTR cmdText = nullptr;
    command_->QueryCmdUI(calibview::kWindowCommand, &flags, &cmdText);
    SysFreeString(cmdText);
  }
  // Of the two higher bits, 4 is set while the window is hidden and 2 while it is shown; the
  // second query below gives 1 | 2.
  EXPECT_EQ(1 | 4, flags);
  command_->OnCommand(calibview::kWindowCommand);
  EXPECT_TRUE(calibview::Window::Visible());
  {
    BSTR cmdText = nullptr;
    command_->QueryCmdUI(calibview::kWindowCommand, &flags, &cmdText);
    SysFreeString(cmdText);
  }
  EXPECT_EQ(1 | 2, flags);
  // The same command toggles: the first call opened the window and this one hides it.
  command_->OnCommand(calibview::kWindowCommand);
  EXPECT_FALSE(calibview::Window::Visible());
}

TEST_F(CalibViewTest, WithoutTheScriptHostTheAddInDoesNotConnect) {
  // The connection made by SetUp is undone first and the shared state reset; otherwise the objects
  // found then would still be there for the new connection.
  connect_->OnDisconnection();
  calibview::Addin() = calibview::AddinState();
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  host->acceptRegistrations = true;
  host->SetObject("PilotHubLib.TuningCommand", static_cast<pilothub::ITuningCommand*>(tuning_.Get()));
  auto connect = zc::MakeObject<calibview::CConnect>();
  IUnknown* unknown = static_cast<zaddin::IApplication*>(host.Get());
  unknown->AddRef();
  EXPECT_EQ(S_FALSE, connect->OnConnection(unknown, VARIANT_TRUE, 4));
  // A refused connection is disconnected as well, so OnDisconnection has to cope with a half-made
  // state.
  connect->OnDisconnection();
  // Nor without the tuning command.
  auto bare = zc::MakeObject<dbgfake::FakeHost>();
  bare->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  auto again = zc::MakeObject<calibview::CConnect>();
  unknown = static_cast<zaddin::IApplication*>(bare.Get());
  unknown->AddRef();
  EXPECT_EQ(S_FALSE, again->OnConnection(unknown, VARIANT_TRUE, 5));
  again->OnDisconnection();
  // Already disconnected at the top, so clearing it keeps TearDown from disconnecting a second
  // time.
  connect_ = nullptr;
}

TEST_F(CalibViewTest, TheProfileKeepsTheWindowItsWidthsAndTheAddressDisplay) {
  VARIANT saving;
  VariantInit(&saving);
  saving.vt = VT_BOOL;
  saving.boolVal = VARIANT_TRUE;
  // The same notification serves both directions: TRUE in its argument saves the profile and FALSE
  // loads it.
  VARIANT loading = saving;
  loading.boolVal = VARIANT_FALSE;
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SetColumnWidth(2, 90);
  view->SetAddressDisplay(FALSE);
  Notify(0x200D, saving);
  EXPECT_EQ(1, manager_->profileInts["DebuggerFrames/Tuning"]);
  // Only the changed width differs from the defaults; all four are written by name.
  EXPECT_EQ("enable:50,address:200,size:90,value:200", manager_->profileStrings["DebuggerFrames/TuningColumnWidth"]);
  EXPECT_EQ(0, manager_->profileInts["DebuggerFrames/TuningWindowProperty"]);
  EXPECT_NE(0, manager_->profileModified);
  // Saved while shown and loaded again, the window comes back as it was.
  calibview::Window::Destroy();
  Notify(0x200D, loading);
  ASSERT_NE(nullptr, calibview::Window::View());
  EXPECT_EQ(90, calibview::Window::View()->GetColumnWidth(2));
  EXPECT_FALSE(calibview::Window::View()->AddressDisplay());
  // Saved hidden: the bar goes and the profile remembers no window.
  Addin().service->CloseWindow();
  // Saving while hidden has a side effect: the bar is removed and 0 is stored, so the load that
  // follows creates no window.
  Notify(0x200D, saving);
  EXPECT_EQ(nullptr, Addin().bar);
  EXPECT_EQ(0, manager_->profileInts["DebuggerFrames/Tuning"]);
  Notify(0x200D, loading);
  EXPECT_EQ(nullptr, Addin().bar);
  // A short stored width text keeps the widths it lacks.
  manager_->profileStrings["DebuggerFrames/TuningColumnWidth"] = "enable:20";
  view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(20, view->GetColumnWidth(0));
  EXPECT_EQ(200, view->GetColumnWidth(1));
  // The size column returns to the default 150, not to the 90 saved earlier in this test.
  EXPECT_EQ(150, view->GetColumnWidth(2));
}

TEST_F(CalibViewTest, TheBusyFlagFollowsTheServersBlockNotification) {
  // The order matters: 6 sets the flag, and 7 then has something to clear.
  for (LONG code : {6L, 7L}) {
    VARIANT inner = I4(code);
    VARIANT ref;
    VariantInit(&ref);
    // The notification wraps its number in a second VARIANT passed by reference, so the handler
    // has to follow pvarVal to reach the 6 or 7.
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &inner;
    Notify(0x2400, ref);
    EXPECT_EQ(code == 6, Addin().busy);
  }
}

TEST_F(CalibViewTest, TheContextMenuShowsTheCommandKeys) {
  host_->keys[39553] = "Del";
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  HMENU popup;
  // popup is the submenu inside menu, so destroying menu at the end frees both.
  HMENU menu = view->LoadContextMenu(popup);
  ASSERT_TRUE(menu);
  char text[128] = {};
  ::GetMenuStringA(popup, 39553, text, sizeof text, MF_BYCOMMAND);
  // The key registered with the host follows a tab, which menus draw as a separate column.
  EXPECT_EQ("&Remove\tDel", std::string(text));
  ::DestroyMenu(menu);
}

// A right click on the column header gets the list's default handling; on a
// row, the window's own menu.
TEST_F(CalibViewTest, AClickInTheColumnHeaderIsLeftToTheDefaultHandling) {
  tuning_->AddPoint("speed", 2, "120", 1, 0x1000, 1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  dbgfake::ContextMenuProbe probe(view->GetSafeHwnd());
  probe.ClickAt(probe.HeaderPoint());
  EXPECT_TRUE(probe.tracked.empty());
  // The header click passes on one message to the parent and opens no menu. The row click below
  // opens one, and the parent count staying at 1 shows that it was not passed on as well.
  EXPECT_EQ(1, probe.parentMessages);
  probe.ClickAt(probe.RowPoint(0));
  EXPECT_EQ(1u, probe.tracked.size());
  EXPECT_EQ(1, probe.parentMessages);
}

// The picture of the list: checked and unchecked rows and an open editor.
TEST_F(CalibViewTest, PictureOfTheListWithAnOpenEditor) {
  // Pixels from the start, so that the check box images are drawn.
  zgdi::SetRasterEnabled(true);
  // The destructor switches drawing off even when an assertion leaves the test early, so later
  // tests run without it.
  struct RasterOff {
    ~RasterOff() { zgdi::SetRasterEnabled(false); }
  } rasterOff;
  tuning_->AddPoint("&speed", 2, "120", 1, 0x1000, 1);
  tuning_->AddPoint("&gain", 4, "0.75", 0, 0x1004, 1);
  tuning_->AddPoint("limit", 1, "7", 1, 0, -1);
  calibview::CCalibView* view = Open();
  ASSERT_NE(nullptr, view);
  // A fixed frame size keeps the picture comparable with the stored one; another size would change
  // the pixels.
  Addin().bar->GetParentFrame()->MoveWindow(0, 0, 640, 200);
  view->AddValueHistory(1, "0.5");
  ASSERT_TRUE(view->BeginEdit(1));
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(view->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, CALIBVIEW_GOLDEN_DIR, "tuning_list.png"));
  // Closes the editor without committing, so the module receives no value from this test.
  view->Editor(1)->OnEscape();
}

}  // namespace
}  // namespace calibtest
