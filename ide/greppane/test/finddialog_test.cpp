// The find dialog: what Find stores and Cancel does not, the Find button's
// state, the project option, and the editor's selection as the find text.
#include "fixture.h"
#include "finddialog.h"
#include "kitbag/settings.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace gptest {
namespace {

using greppane::CFindDialog;

struct Stored {
  CString find, folder, filter;
  CStringArray findHistory, folderHistory;
  DWORD word = 0, matchCase = 0, subFolder = 0, inProject = 0, regExp = 0;
};

void ReadStored(Stored& s) {
  GetFindFileStringData(s.find, s.findHistory, s.folder, s.folderHistory, s.filter, &s.word, &s.matchCase, &s.subFolder,
                        &s.inProject, &s.regExp);
}

std::vector<std::string> Items(const CStringArray& array) {
  std::vector<std::string> items;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) items.emplace_back(static_cast<const char*>(array[i]));
  return items;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class FindDialogTest : public GrepTest {
 protected:
  void StoreEarlierSearch() {
    CStringArray findHistory, folderHistory;
    findHistory.Add("older");
    folderHistory.Add("C:\\old");
    SetFindFileStringData("older", findHistory, "C:\\old", folderHistory, "*.h", 0, 1, 0, 1, 0);
  }
  greppane::CDivoVeProFile settings_;
};

TEST_F(FindDialogTest, FindStoresTheStateAndHistoriesCancelNothing) {
  StoreEarlierSearch();
  {
    CFindDialog dialog(true, "", settings_);
    zt::ModalHookScope hook([](HWND h) {
      EXPECT_EQ(greppane::ComboText(h, CFindDialog::IDC_FIND_TEXT), "older");
      EXPECT_EQ(greppane::ComboText(h, CFindDialog::IDC_FILTER), "*.h");
      EXPECT_EQ(greppane::ComboItems(h, CFindDialog::IDC_FILTER).size(), 4u);
      SetDlgItemTextA(h, CFindDialog::IDC_FIND_TEXT, "typed");
      SendMessageA(h, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FIND_TEXT, CBN_KILLFOCUS), 0);
      zui::PressDialogButton(h, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  Stored s;
  ReadStored(s);
  EXPECT_EQ(std::string(s.find), "older");
  EXPECT_EQ(Items(s.findHistory), (std::vector<std::string>{"older"}));

  CFindDialog dialog(true, "", settings_);
  zt::ModalHookScope hook([](HWND h) {
    EXPECT_TRUE(Enabled(h, CFindDialog::IDC_IN_PROJECT));
    EXPECT_FALSE(Enabled(h, CFindDialog::IDC_FOLDER));  // the project option is ticked
    zui::ClickButton(GetDlgItem(h, CFindDialog::IDC_IN_PROJECT));
    EXPECT_TRUE(Enabled(h, CFindDialog::IDC_FOLDER));
    SetDlgItemTextA(h, CFindDialog::IDC_FIND_TEXT, "typed");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FIND_TEXT, CBN_KILLFOCUS), 0);
    SetDlgItemTextA(h, CFindDialog::IDC_FOLDER, "C:\\new");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FOLDER, CBN_KILLFOCUS), 0);
    zui::ClickButton(GetDlgItem(h, CFindDialog::IDC_WHOLE_WORD));
    zui::PressDialogButton(h, CFindDialog::IDC_FIND);
  });
  EXPECT_EQ(dialog.DoModal(), CFindDialog::kFindResult);
  EXPECT_EQ(dialog.request.findText, "typed");
  EXPECT_EQ(dialog.request.folder, "C:\\new");
  EXPECT_TRUE(dialog.request.wholeWord);
  EXPECT_FALSE(dialog.request.inProject);
  ReadStored(s);
  EXPECT_EQ(std::string(s.find), "typed");
  EXPECT_EQ(Items(s.findHistory), (std::vector<std::string>{"typed", "older"}));
  EXPECT_EQ(Items(s.folderHistory), (std::vector<std::string>{"C:\\new", "C:\\old"}));
  EXPECT_EQ(std::string(s.folder), "C:\\new");
  EXPECT_EQ(s.word, 1u);
  EXPECT_EQ(s.matchCase, 1u);
  EXPECT_EQ(s.inProject, 0u);
}

TEST_F(FindDialogTest, AnEmptyFolderOrFindTextKeepsFindDisabled) {
  CFindDialog dialog(false, "", settings_);
  zt::ModalHookScope hook([](HWND h) {
    EXPECT_FALSE(Enabled(h, CFindDialog::IDC_IN_PROJECT));  // no project open
    EXPECT_FALSE(Enabled(h, CFindDialog::IDC_FIND));        // no find text yet
    SetDlgItemTextA(h, CFindDialog::IDC_FIND_TEXT, "x");
    SetDlgItemTextA(h, CFindDialog::IDC_FOLDER, "");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FOLDER, CBN_EDITCHANGE), 0);
    EXPECT_FALSE(Enabled(h, CFindDialog::IDC_FIND));
    zui::PressDialogButton(h, CFindDialog::IDC_FIND);  // refused while disabled
    SetDlgItemTextA(h, CFindDialog::IDC_FOLDER, "C:\\src");
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FOLDER, CBN_EDITCHANGE), 0);
    EXPECT_TRUE(Enabled(h, CFindDialog::IDC_FIND));
    zui::PressDialogButton(h, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// An editor view: answers the selection request as the source editor does,
// with the first line of its two-line selection.
LRESULT CALLBACK EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x1C01 && wParam == 0) {
    auto* feed = reinterpret_cast<IDispatch*>(lParam);
    VARIANT type;
    VariantInit(&type);
    zo::Invoke(feed, DISPID(1), DISPATCH_PROPERTYGET, {}, &type);
    if (type.vt == VT_I2 && type.iVal != 2)
      zo::Invoke(feed, DISPID(3), DISPATCH_PROPERTYPUT, {CComVariant("first line")});
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(FindDialogTest, TheActiveEditorsSelectionBecomesTheFindText) {
  StoreEarlierSearch();
  WNDCLASSA wc{};
  wc.lpfnWndProc = &EditorProc;
  wc.lpszClassName = "GrepEditorView";
  RegisterClassA(&wc);
  HWND editor = CreateWindowExA(0, "GrepEditorView", "", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(editor);
  host_->dock = static_cast<LONG>(static_cast<DWORD>(editor));
  ConnectWithPartners();
  std::string shown;
  {
    zt::ModalHookScope hook([&](HWND h) {
      shown = greppane::ComboText(h, CFindDialog::IDC_FIND_TEXT);
      zui::PressDialogButton(h, IDCANCEL);
    });
    Command()->OnCommand(greppane::ID_FIND_IN_FILES);
  }
  EXPECT_EQ(shown, "first line");
  host_->dock = 0;
  {
    zt::ModalHookScope hook([&](HWND h) {
      shown = greppane::ComboText(h, CFindDialog::IDC_FIND_TEXT);
      zui::PressDialogButton(h, IDCANCEL);
    });
    Command()->OnCommand(greppane::ID_FIND_IN_FILES);
  }
  EXPECT_EQ(shown, "older");  // the selected text is emptied before each opening
  DestroyWindow(editor);
}

}  // namespace
}  // namespace gptest
