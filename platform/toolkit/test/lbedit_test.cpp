// The list-box editor (lines, keys, in-place editing, browse button), the
// folder-list editor, the folder chooser and the browse edits.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mfc/frame.h"
#include "shell/commdlg.h"
#include "testkit/sandbox.h"
#include "toolkit/lbedit.h"

namespace {

constexpr UINT kListId = 10484;

class CLoggingEditor : public SECListBoxDirEditor {
 public:
  void OnItemAdded(int i, LPCSTR t) override { log.push_back("add " + std::to_string(i) + " " + t); }
  void OnItemRenamed(int i, LPCSTR o, LPCSTR n) override {
    log.push_back("rename " + std::to_string(i) + " " + o + ">" + n);
  }
  void OnItemMoved(int from, int to, LPCSTR t) override {
    log.push_back("move " + std::to_string(from) + ">" + std::to_string(to) + " " + t);
  }
  void OnItemDeleted(int i, LPCSTR t) override { log.push_back("delete " + std::to_string(i) + " " + t); }
  BOOL CanDeleteItem(int i) override { return GetItems().at(static_cast<size_t>(i)) != "locked"; }
  std::vector<std::string> log;
};

class ToolkitListEditor : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    dlg = new CFrameWnd;
    ASSERT_TRUE(dlg->Create(nullptr, "Page", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    hwnd = dlg->m_hWnd;
    list = ::CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 300, 200, hwnd,
                             HMENU(static_cast<std::uint32_t>(kListId)), HINSTANCE(), nullptr);
    ASSERT_TRUE(list);
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) dlg->DestroyWindow();
    zsh::ClearCommonDialogs();
    zt::SandboxTest::TearDown();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const CString& s : editor.GetItems()) out.emplace_back(static_cast<LPCSTR>(s));
    return out;
  }
  void Key(HWND to, UINT vk, UINT msg = WM_KEYDOWN) { ::SendMessageA(to, msg, vk, 0); }
  CString EditText() {
    CString s;
    editor.GetEditControl()->GetWindowText(s);
    return s;
  }

  CFrameWnd* dlg = nullptr;
  HWND hwnd;
  HWND list;
  CLoggingEditor editor;
};

TEST_F(ToolkitListEditor, LinesAreAddedMovedAndDeleted) {
  ASSERT_TRUE(editor.Initialize(dlg, kListId, LBE_DEFAULT));
  EXPECT_EQ(editor.m_hWnd, list);
  EXPECT_EQ(editor.GetStyle2(), 0xF3Eu);
  editor.SetCaption("Folders");
  EXPECT_EQ(editor.GetCount(), 1);  // the blank line for new lines
  EXPECT_EQ(editor.AddItem("a"), 0);
  EXPECT_EQ(editor.AddItem("locked"), 1);
  EXPECT_EQ(editor.AddItem("c", 99), 2);  // past the end: before the blank line
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "locked", "c"}));
  EXPECT_EQ(editor.GetCount(), 4);

  struct Case {
    int index;
    BOOL ok;
  };
  const Case cases[] = {{3, FALSE} /* the blank line */, {9, FALSE}, {-1, FALSE}, {1, FALSE} /* refused */};
  for (const Case& c : cases) EXPECT_EQ(editor.DeleteItem(c.index), c.ok) << c.index;

  editor.SetCurSel(2);
  EXPECT_FALSE(editor.MoveItemDown());  // not onto the blank line
  Key(list, VK_UP, WM_SYSKEYDOWN);      // Alt+Up
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "c", "locked"}));
  EXPECT_EQ(editor.GetCurSel(), 1);
  editor.SetCurSel(0);
  EXPECT_FALSE(editor.MoveItemUp());
  Key(list, VK_DELETE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"c", "locked"}));
  EXPECT_EQ(editor.log, (std::vector<std::string>{"add 0 a", "add 1 locked", "add 2 c", "move 2>1 c", "delete 0 a"}));
}

TEST_F(ToolkitListEditor, LinesAreEditedInPlace) {
  ASSERT_TRUE(editor.Initialize(dlg, kListId, LBE_DEFAULT));
  editor.AddItem("one");

  // Insert edits the blank line; Enter makes it a line and a new blank one.
  Key(list, VK_INSERT);
  ASSERT_TRUE(editor.IsEditing());
  EXPECT_EQ(editor.GetEditIndex(), 1);
  EXPECT_EQ(editor.GetBrowseButton(), nullptr);  // no browse style
  HWND edit = editor.GetEditControl()->m_hWnd;
  EXPECT_EQ(::GetDlgCtrlID(edit), LBE_EDIT_ID);
  EXPECT_EQ(::SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, static_cast<LRESULT>(DLGC_WANTALLKEYS));
  ::SetWindowTextA(edit, "two");
  Key(edit, VK_RETURN);
  EXPECT_FALSE(editor.IsEditing());
  EXPECT_FALSE(::IsWindow(edit));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(editor.GetCount(), 3);

  // Typing on a line starts editing with that character; Escape drops it.
  editor.SetCurSel(0);
  ::SendMessageA(list, WM_CHAR, 'x', 0);
  ASSERT_TRUE(editor.IsEditing());
  EXPECT_EQ(EditText(), "x");
  Key(editor.GetEditControl()->m_hWnd, VK_ESCAPE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));

  // F2 edits the line as it is; an unchanged text is no rename.
  Key(list, VK_F2);
  EXPECT_EQ(EditText(), "one");
  editor.StopEditing(TRUE);
  Key(list, VK_F2);
  editor.GetEditControl()->SetWindowText("uno");
  editor.StopEditing(TRUE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"uno", "two"}));
  // An empty text on the blank line adds nothing.
  editor.NewItem();
  editor.StopEditing(TRUE);
  EXPECT_EQ(editor.GetCount(), 3);
  EXPECT_EQ(editor.log, (std::vector<std::string>{"add 0 one", "add 1 two", "rename 0 one>uno"}));
}

TEST_F(ToolkitListEditor, BrowseButtonAsksForAFolder) {
  ASSERT_TRUE(editor.Initialize(dlg, kListId, LBE_DEFAULT | LBE_BROWSE));
  editor.m_strBrowseTitle = "Source folder";
  editor.AddItem("C:\\Old");
  editor.StartEditing(0);
  CButton* browse = editor.GetBrowseButton();
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->GetDlgCtrlID(), LBE_BROWSE_ID);
  CRect e, b;
  editor.GetEditControl()->GetWindowRect(&e);
  browse->GetWindowRect(&b);
  EXPECT_EQ(e.right, b.left);  // the edit gave the button its room

  zsh::QueueFolderAnswer(std::string("C:\\Src"));
  editor.SendMessage(WM_COMMAND, MAKEWPARAM(LBE_BROWSE_ID, BN_CLICKED), static_cast<LPARAM>(browse->m_hWnd.v));
  EXPECT_EQ(EditText(), "C:\\Src");
  std::vector<zsh::CommonDialogRecord> log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "folder");
  EXPECT_EQ(log[0].title, "Source folder");

  zsh::QueueFolderAnswer(std::nullopt);  // cancelled: the text stays
  editor.SendMessage(WM_COMMAND, MAKEWPARAM(LBE_BROWSE_ID, BN_CLICKED), static_cast<LPARAM>(browse->m_hWnd.v));
  EXPECT_EQ(EditText(), "C:\\Src");
  editor.StopEditing(TRUE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\Src"}));
  EXPECT_EQ(editor.GetBrowseButton(), nullptr);
}

TEST_F(ToolkitListEditor, BrowseEditsTakeTheChoice) {
  HWND file = ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, hwnd,
                                HMENU(static_cast<std::uint32_t>(43083)), HINSTANCE(), nullptr);
  HWND dir = ::CreateWindowExA(0, "Edit", "C:\\Keep", WS_CHILD | WS_VISIBLE, 0, 30, 100, 20, hwnd,
                               HMENU(static_cast<std::uint32_t>(43087)), HINSTANCE(), nullptr);
  ASSERT_TRUE(file && dir);
  SECBrowseFileEdit program;
  SECBrowseDirEdit folder;
  ASSERT_TRUE(program.Initialize(43083, dlg));
  ASSERT_TRUE(folder.Initialize(43087, dlg));
  program.SetDialogTitle("Select Program");
  program.SetFileFilter("Programs|*.exe;*.pif;*.com;*.bat|All files (*.*)|*.*||");
  folder.SetDialogTitle("Select Initial Directory");

  zsh::FileDialogAnswer answer;
  answer.files = {"C:\\Tools\\grep.exe"};
  zsh::QueueFileDialogAnswer(answer);
  EXPECT_TRUE(program.OnBrowse());
  CString text;
  program.GetWindowText(text);
  EXPECT_EQ(text, "C:\\Tools\\grep.exe");

  zsh::QueueFolderAnswer(std::nullopt);
  EXPECT_FALSE(folder.OnBrowse());
  folder.GetWindowText(text);
  EXPECT_EQ(text, "C:\\Keep");

  std::vector<zsh::CommonDialogRecord> log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].title, "Select Program");
  ASSERT_EQ(log[0].filters.size(), 2u);
  EXPECT_EQ(log[0].filters[0], (std::pair<std::string, std::string>{"Programs", "*.exe;*.pif;*.com;*.bat"}));
  EXPECT_EQ(log[1].kind, "folder");
  EXPECT_EQ(log[1].title, "Select Initial Directory");
}

}  // namespace

namespace {

// An editor whose in-place edit ends editing through the messages.
class CMessageEdit : public SECListBoxEdit {
 public:
  void End(BOOL cancel) {
    HWND list = ::GetParent(m_hWnd);
    ::SendMessageA(list, LBE_MSG_CANCELLED, cancel ? 1 : 0, 0);
    NMHDR header{};
    header.hwndFrom = m_hWnd;
    header.idFrom = LBE_EDIT_ID;
    header.code = LBEN_ENDEDIT;
    ::SendMessageA(list, WM_NOTIFY, LBE_EDIT_ID, reinterpret_cast<LPARAM>(&header));
  }
};

class CHookedEditor : public SECListBoxEditor {
 public:
  SECListBoxEdit* CreateEditControl(const CRect& rect, int nIndex, BOOL bNewLine, LPCSTR lpszText) override {
    starts.push_back(std::to_string(nIndex) + (bNewLine ? " new " : " old ") + (lpszText ? lpszText : "-"));
    auto* edit = new CMessageEdit;
    edit->m_pEditor = this;
    edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, LBE_EDIT_ID);
    return edit;
  }
  void OnEditingStopped() override { ++stops; }
  std::vector<std::string> starts;
  int stops = 0;
};

TEST_F(ToolkitListEditor, TheStartHookAndTheEndMessagesOfADerivedEdit) {
  CHookedEditor hooked;
  ASSERT_TRUE(hooked.Initialize(dlg, kListId, LBE_DEFAULT));
  hooked.AddItem("a");
  hooked.StartEditing(0);
  hooked.StartEditing(1, "x");
  EXPECT_EQ(hooked.starts, (std::vector<std::string>{"0 old -", "1 new x"}));
  ASSERT_TRUE(hooked.IsEditing());
  EXPECT_EQ(hooked.stops, 1);  // the first edit ended when the second began

  // Kept: the new line is added before a new blank line.
  hooked.GetEditControl()->SetWindowText("bc");
  static_cast<CMessageEdit*>(hooked.GetEditControl())->End(FALSE);
  EXPECT_FALSE(hooked.IsEditing());
  EXPECT_EQ(hooked.stops, 2);
  std::vector<std::string> lines;
  for (const CString& s : hooked.GetItems()) lines.emplace_back(static_cast<LPCSTR>(s));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc"}));
  EXPECT_EQ(hooked.GetCount(), 3);

  // Cancelled: the line keeps its text.
  hooked.StartEditing(0);
  hooked.GetEditControl()->SetWindowText("zz");
  static_cast<CMessageEdit*>(hooked.GetEditControl())->End(TRUE);
  EXPECT_EQ(hooked.GetItems().at(0), CString("a"));
  EXPECT_EQ(hooked.stops, 3);

  // A notification from another window ends nothing.
  hooked.StartEditing(0);
  NMHDR stray{};
  stray.hwndFrom = hwnd;
  stray.code = LBEN_ENDEDIT;
  ::SendMessageA(hooked.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&stray));
  EXPECT_TRUE(hooked.IsEditing());
  hooked.StopEditing(FALSE);
}

}  // namespace
