// The host automation object, the host document's workspace routing and
// its file dialogs, and reopening the last workspace at start.
#include "addin/doctemplate.h"
#include "hostframe.h"
#include "oleaut/ccomvariant.h"
#include "shell/commdlg.h"
#include "shell/dlgs.h"
#include "shell/shellapi.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "win/registry.h"
#include "zelt/filedialogs.h"
#include "zelt/lazydocmgr.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltauto.h"

namespace {

using hosttest::HostFrame;

// Each test starts with a workspace and its one project on the sandbox disk. The sandbox folder
// "w" is what the host sees as C:\w, so files are written under one name and opened under the
// other.
class HostAuto : public hosttest::HostWorkspaceFrame {
 protected:
  // The base class has to start the host first. A fatal assertion there returns only from the base
  // SetUp, so it is checked for again here before anything else is done.
  void SetUp() override {
    HostWorkspaceFrame::SetUp();
    if (HasFatalFailure()) return;
    // The entry names project A and gives its folder as ".", the workspace's own folder, so
    // opening ws.zws makes C:\w\A.zpr the active project.
    sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nA=.\r\n");
    sandbox().writeFile("w/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  }
  // The cookie names an add-in as the owner of a file type in the AddOpenFileType and
  // AddSaveDataFileType calls below. An unknown name gives -1.
  LONG CookieOf(const std::string& name) {
    zelt::CServerManager* manager = app->GetManager();
    for (int i = 0; i < manager->GetCount(); ++i)
      if (manager->GetAt(i)->name == name) return manager->GetAt(i)->cookie;
    return -1;
  }
  zelt::IZeltAuto* Auto() { return app->GetZeltAuto(); }
  // SendMessageA returns only after the command has been handled, dialogs included, so a test must
  // queue the dialog answers before it calls this.
  void Command(UINT id) { SendMessageA(Main(), WM_COMMAND, id, 0); }
};

// The host's objects, the automation object among them, are made before
// the add-ins connect: an add-in finds each of them while it connects.
class HostObjectsAtConnection : public HostFrame {
 protected:
  // The text has to be in place before the host starts, since the probe add-in asks for the listed
  // objects while it connects.
  void BeforeStart() override {
    probe::SetText("Lib.AskObjects", "Zelt.Workspace;Zelt.EditJump;Zelt.StatusBarEx;Zelt.ZeltAuto");
  }
};

TEST_F(HostObjectsAtConnection, EachHostObjectIsFoundWhileConnecting) {
  // The whole vector is compared, so the answers must also come in the order of the list, with
  // none missing or repeated.
  EXPECT_EQ((std::vector<std::string>{"Lib:object Zelt.Workspace found", "Lib:object Zelt.EditJump found",
                                      "Lib:object Zelt.StatusBarEx found", "Lib:object Zelt.ZeltAuto found"}),
            probe::EventsOf("Lib:object"));
}

TEST_F(HostAuto, CreateWorkspaceMakesSignedFilesAndRefusesBadNames) {
  IDispatch* object = nullptr;
  ASSERT_EQ(S_OK, App()->get_Object(CComBSTR("Zelt.ZeltAuto"), &object));
  ASSERT_NE(nullptr, object);
  // get_Object hands over a reference of its own. The test only wanted to see that there is an
  // object, so it gives the reference back at once.
  object->Release();

  CComVariant name("n"), folder("C:\\w");
  ASSERT_EQ(S_OK, Auto()->CreateWorkspace(name, folder));
  std::string ws = sandbox().readFile("w/n.zws");
  EXPECT_NE(std::string::npos, ws.find("[SIGNATURE]"));
  // The expected version comes from the host's own string resource, so the test keeps working when
  // that text changes.
  EXPECT_NE(std::string::npos, ws.find("VERSION=" + app->LoadString(13216)));
  EXPECT_NE(std::string::npos, ws.find("TYPE=Zelt_WSP"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/n.zwa").find("TYPE=Zelt_ACT_WSP"));
  EXPECT_EQ("C:\\w\\n.zws", mgr->WorkspacePath());

  // The answer is queued before the call because the error box is modal: the call does not return
  // until the box is answered.
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(E_FAIL, Auto()->CreateWorkspace(CComVariant("a;b"), folder));
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13257) + "\na;b", log[0].text);
  EXPECT_TRUE(log[0].type & MB_ICONERROR);
  // A number is not taken as a folder. The call fails and, as after the bad name, n.zws stays the
  // open workspace.
  EXPECT_EQ(E_FAIL, Auto()->CreateWorkspace(name, CComVariant(static_cast<LONG>(3))));
  EXPECT_EQ("C:\\w\\n.zws", mgr->WorkspacePath());

  // A folder without a drive lies below the open workspace's folder; the
  // close question comes first.
  zui::QueueMessageBoxAnswer(IDNO);
  // Automation passes an optional argument that the caller left out as VT_ERROR with
  // DISP_E_PARAMNOTFOUND. An empty string would be a different case.
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  // With C:\w\n.zws open, the folder "deep" becomes C:\w\deep.
  EXPECT_EQ(S_OK, Auto()->CreateWorkspace(CComVariant("m"), CComVariant("deep")));
  EXPECT_EQ("C:\\w\\deep\\m.zws", mgr->WorkspacePath());
  // Without a folder the new workspace goes beside the open one. That is m.zws by now, so o.zws
  // lands in C:\w\deep and not in C:\w.
  EXPECT_EQ(S_OK, Auto()->CreateWorkspace(CComVariant("o"), missing));
  EXPECT_EQ("C:\\w\\deep\\o.zws", mgr->WorkspacePath());

  zc::ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(S_OK, Auto()->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(support.GetAddressOf())));
  EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(zelt::IID_IZeltAuto));
  // Extended error information is promised for the object's own interface only, so asking about
  // IDispatch gives S_FALSE, which is an answer and not a failure.
  EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IDispatch));
}

TEST_F(HostAuto, OpenCloseAndSaveAnswerWhatTheManagerDid) {
  // Nothing is open yet, so there is nothing to save. The same call gives S_OK further down, once
  // a workspace is open.
  EXPECT_EQ(S_FALSE, Auto()->SaveWorkspace());
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(S_FALSE, Auto()->OpenWorkspace(CComBSTR("C:\\w\\none.zws")));
  // The path has no extension. The only file it can mean is the fixture's ws.zws, so this also
  // checks that the extension is supplied.
  EXPECT_EQ(S_OK, Auto()->OpenWorkspace(CComBSTR("C:\\w\\ws")));
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  // A relative path is taken against the active project's folder.
  sandbox().writeFile("w/two.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n");
  // While Lib answers this notification with S_FALSE the open workspace cannot be closed. Opening
  // another one needs that close first, so both calls give S_FALSE, while saving is not affected.
  probe::SetAnswer("Lib.Notify.4110", S_FALSE);
  EXPECT_EQ(S_FALSE, Auto()->OpenWorkspace(CComBSTR("two.zws")));
  EXPECT_EQ(S_FALSE, Auto()->CloseWorkspace());
  EXPECT_EQ(S_OK, Auto()->SaveWorkspace());
  EXPECT_EQ(S_OK, Auto()->Reserved());
  probe::SetAnswer("Lib.Notify.4110", S_OK);
  // The active project A lies in C:\w, so "two.zws" becomes C:\w\two.zws. With the refusal lifted,
  // it replaces ws.zws.
  EXPECT_EQ(S_OK, Auto()->OpenWorkspace(CComBSTR("two.zws")));
  EXPECT_EQ("C:\\w\\two.zws", mgr->WorkspacePath());
  EXPECT_EQ(S_OK, Auto()->CloseWorkspace());

  // The host's class is in the registry for outside programs.
  HKEY key;
  // This must be a fatal assertion, since without the key the handle would be used below without
  // ever being set.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "Zelt.ZeltAuto\\CLSID", 0, KEY_READ, &key));
  // The zeroed buffer makes a failed query compare as an empty string. A class id in braces takes
  // 38 characters and its terminator, so 64 bytes are enough.
  char value[64] = {};
  DWORD size = sizeof value, type = 0;
  RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  EXPECT_STREQ("{C180323B-82E3-11D4-9FBC-080090000177}", value);
  RegCloseKey(key);
}

TEST_F(HostAuto, TheHostDocumentHandsWorkspacesToTheManagerAndClosesThemAtExit) {
  LONG ok = 0;
  // OpenFile reports through its last argument whether the file was opened, so the tests look at
  // ok and not at the returned code.
  App()->OpenFile(CComBSTR("C:\\w\\ws.zws"), 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  EXPECT_EQ("C:\\w\\A.zpr", mgr->ActiveProject());

  // The exit query closes the workspace first; a refused close keeps the
  // host running and asks no add-in about the exit.
  probe::Reset();
  probe::SetAnswer("Lib.Notify.4110", S_FALSE);
  EXPECT_FALSE(app->GetDocument()->SaveModified());
  EXPECT_TRUE(probe::EventsOf("Lib:notify 4112").empty());
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  probe::SetAnswer("Lib.Notify.4110", S_OK);
  // Now the close goes through and B refuses the exit itself. SaveModified is FALSE again, but
  // this time the workspace is already closed, which shows the order of the two steps.
  probe::SetAnswer("B.Notify.4112", S_FALSE);
  EXPECT_FALSE(app->GetDocument()->SaveModified());
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  // The count covers both attempts since the reset: none from the refused close, one from the
  // second attempt.
  EXPECT_EQ(1u, probe::EventsOf("Lib:notify 4112").size());
}

TEST_F(HostAuto, TheOpenDialogStartsOnTheLastTypeAndRoutesTheChoice) {
  LONG ok = 0;
  // The types appear in the dialog in the order they are added here, Text first and Source second.
  // The third argument says whether the type has options, which the options button follows.
  App()->AddOpenFileType(CComBSTR("Text|*.txt"), TRUE, 0, FALSE, CookieOf("Lib"), &ok);
  App()->AddOpenFileType(CComBSTR("Source|*.src"), FALSE, 0, FALSE, CookieOf("B"), &ok);
  // The last type is remembered as its whole filter text, name and pattern. It matches the second
  // type added, and filter indexes count from 1, so the dialog must start on 2.
  app->WriteProfileString("Recent Open File Ext", "Extention", "Source|*.src");
  zsh::QueueFileDialogAnswer({false, {}});
  // An empty path makes OpenFile ask for the file. The queued answer is a cancelled dialog, so ok
  // has to come back false.
  App()->OpenFile(CComBSTR(""), 0, &ok);
  EXPECT_FALSE(ok);
  auto dialogs = zsh::CommonDialogLog();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("open", dialogs[0].kind);
  EXPECT_EQ(2u, dialogs[0].filterIndex);
  // The two added types come before the host's own entries, so there must be more than the two.
  // The third is the workspace entry chosen below.
  ASSERT_GE(dialogs[0].filters.size(), 4u);
  EXPECT_EQ("Text", dialogs[0].filters[0].first);

  // A workspace chosen in the dialog goes to the manager.
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\ws.zws"}, 3});
  App()->OpenFile(CComBSTR(""), 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  // The remembered type is the resource text up to its first bar, followed by the pattern. Closing
  // the dialog with OK on filter 3 has replaced the Source entry stored earlier.
  EXPECT_EQ(app->LoadString(13208).substr(0, app->LoadString(13208).find('|')) + "|" + "*.zws;*.zpr",
            std::string(app->GetProfileString("Recent Open File Ext", "Extention", "")));

  // File Open and File Print Setup from the menu ask their dialogs.
  zsh::ClearCommonDialogs();
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\ws.zws"}, 3});
  zsh::QueuePrintAnswer({});
  Command(57601);
  Command(57606);
  dialogs = zsh::CommonDialogLog();
  ASSERT_EQ(2u, dialogs.size());
  EXPECT_EQ("open", dialogs[0].kind);
  EXPECT_EQ("Print Setup", dialogs[1].title);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());

  // The options button follows the owner's options flag of the type.
  zelt::CDlgFileOpen dlg(TRUE, nullptr, nullptr, 0, "Text|*.txt|Source|*.src|", nullptr);
  // The filter string is a run of name and pattern pairs, each part ended by a bar. Index 1 picks
  // the first pair, "Text|*.txt", and index 2 would pick "Source|*.src".
  EXPECT_EQ("Text|*.txt", dlg.GetSelectedFilterText());
  EXPECT_TRUE(dlg.OptionsEnabled());
  probe::Reset();
  // The owner is told which type its options are wanted for: the filter text travels as v1.
  dlg.OnOptions();
  ASSERT_EQ(1u, probe::EventsOf("Lib:notify 4102").size());
  EXPECT_NE(std::string::npos, probe::EventsOf("Lib:notify 4102")[0].find("v1=Text|*.txt"));
  dlg.m_ofn.nFilterIndex = 2;
  EXPECT_FALSE(dlg.OptionsEnabled());
  // Index 0 stands for no entry of the list, so there is neither a filter text nor an owner to ask
  // for options.
  dlg.m_ofn.nFilterIndex = 0;
  EXPECT_EQ("", dlg.GetSelectedFilterText());
  EXPECT_FALSE(dlg.OptionsEnabled());
}

TEST_F(HostAuto, TheOpenDialogsOptionsButtonFollowsTheTypeAndAsksItsOwner) {
  LONG ok = 0;
  App()->AddOpenFileType(CComBSTR("Text|*.txt"), TRUE, 0, FALSE, CookieOf("Lib"), &ok);
  App()->AddOpenFileType(CComBSTR("Source|*.src"), FALSE, 0, FALSE, CookieOf("B"), &ok);
  app->WriteProfileString("Recent Open File Ext", "Extention", "Text|*.txt");
  zsh::ClearCommonDialogs();
  probe::Reset();
  // Both flags start opposite to what is expected, so the test also fails when the hook never
  // runs.
  bool enabledOnText = false, enabledOnSource = true;
  RECT button{}, cancel{};
  // The hook runs inside OpenFile while the dialog is up, so it may use the test's locals by
  // reference. It is removed right after the call.
  zui::SetModalHook([&](HWND dialog) {
    HWND child = HWND();
    // The options button is not a direct child of the file dialog but sits in a child window of
    // it, so the children are searched for the one that holds it.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, 13313)) child = c;
    ASSERT_TRUE(child);
    HWND options = GetDlgItem(child, 13313);
    enabledOnText = IsWindowEnabled(options) != FALSE;
    GetWindowRect(options, &button);
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
    // The click has to come before the type is changed, since the notification carries the type
    // selected at that moment.
    zui::ClickButton(options);
    HWND types = GetDlgItem(dialog, cmb1);
    // Setting the selection with CB_SETCURSEL sends the parent no CBN_SELCHANGE. The change is
    // therefore played as a user's choice, which lets the dialog react to it.
    zui::SimulateUserSelect(types, static_cast<int>(SendMessageA(types, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                 reinterpret_cast<LPARAM>("Source"))));
    enabledOnSource = IsWindowEnabled(options) != FALSE;
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  App()->OpenFile(CComBSTR(""), 0, &ok);
  zui::SetModalHook({});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(enabledOnText);
  EXPECT_FALSE(enabledOnSource);
  // Both rectangles are in screen coordinates and can be compared although the buttons have
  // different parents. The button must share Cancel's column and height; its vertical place is
  // left open.
  EXPECT_EQ(button.left, cancel.left);
  EXPECT_EQ(button.right, cancel.right);
  EXPECT_EQ(button.bottom - button.top, cancel.bottom - cancel.top);
  ASSERT_EQ(1u, probe::EventsOf("Lib:notify 4102").size());
  EXPECT_NE(std::string::npos, probe::EventsOf("Lib:notify 4102")[0].find("v1=Text|*.txt"));
}

TEST_F(HostAuto, SeveralOwnersOfAnExtensionAreChosenInTheTypeDialog) {
  LONG ok = 0;
  // Both types claim *.c, this one as part of a pattern list split at the semicolon, so m.c has
  // two possible owners and the user is asked.
  App()->AddOpenFileType(CComBSTR("C Source|*.c;*.cpp"), FALSE, 0, FALSE, CookieOf("Lib"), &ok);
  App()->AddOpenFileType(CComBSTR("C Listing|*.c"), FALSE, 0, FALSE, CookieOf("B"), &ok);
  std::vector<std::string> shown;
  std::string caption;
  zui::SetModalHook([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 13348);
    char text[64] = {};
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      shown.emplace_back(text);
    }
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    // List indexes count from 0, so 1 is "C Listing", which belongs to B. Choosing the second
    // entry shows that the choice counts and not just the first match.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    zui::PressDialogButton(dialog, IDOK);
  });
  probe::Reset();
  App()->OpenFile(CComBSTR("C:\\w\\m.c"), 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ((std::vector<std::string>{"C Source", "C Listing"}), shown);
  EXPECT_EQ("m.c", caption);
  // Only the owner of the chosen type is asked to open the file; the other claimant hears nothing.
  EXPECT_TRUE(probe::EventsOf("Lib:notify 4101").empty());
  ASSERT_EQ(1u, probe::EventsOf("B:notify 4101").size());

  // Cancelling the type dialog opens nothing, and ok goes back from true to false.
  zui::SetModalHook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
  App()->OpenFile(CComBSTR("C:\\w\\m.c"), 0, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(HostAuto, SaveDataAsAppendsTheChosenTypesExtensionForItsOwner) {
  App()->AddSaveDataFileType(CComBSTR("Hex|*.h16"), FALSE, CookieOf("Lib"));
  // The name already has an extension, but not that of the chosen type. It is kept and the type's
  // own is added: x.xyz becomes x.xyz.h16.
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\x.xyz"}, 1});
  probe::Reset();
  Command(54005);
  auto events = probe::EventsOf("Lib:notify 4103");
  ASSERT_EQ(1u, events.size());
  EXPECT_NE(std::string::npos, events[0].find("v1=C:\\w\\x.xyz.h16"));
  auto dialogs = zsh::CommonDialogLog();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("save", dialogs[0].kind);
}

TEST_F(HostAuto, AProgramFromOutsideThatNobodyTakesIsNotStarted) {
  // The file must exist, so that the refusal is due to nobody taking it and not to a missing file.
  sandbox().writeFile("w/run.sh", "echo\n");
  zsh::ClearShellExecuteLog();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(nullptr, app->OpenDocumentFile("C:\\w\\run.sh"));
  EXPECT_TRUE(zsh::ShellExecuteLog().empty());
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13239) + "\nC:\\w\\run.sh", log[0].text);

  // Dropped on the main window: the same.
  HGLOBAL drop = zsh::MakeDropFiles({"C:\\w\\run.sh"});
  zui::QueueMessageBoxAnswer(IDOK);
  SendMessageA(Main(), WM_DROPFILES, static_cast<WPARAM>(static_cast<DWORD>(drop)), 0);
  EXPECT_TRUE(zsh::ShellExecuteLog().empty());
  // The box log runs on, so 2 means one refusal for the direct open and one for the drop.
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
}

namespace zeltauto_test {
std::string ClassRoot(const std::string& key, const char* name = nullptr) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char value[260] = {};
  // One byte less than the buffer is offered, so the last zero stays and ends the string even when
  // the stored data has no terminator.
  DWORD size = sizeof value - 1, type = 0;
  LONG r = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(h);
  return r == ERROR_SUCCESS ? std::string(value) : "<none>";
}
}  // namespace zeltauto_test

TEST_F(HostAuto, TheHostsFileTypesAreRegisteredForTheShellAtStart) {
  using zeltauto_test::ClassRoot;
  EXPECT_EQ("Zelt Workspace", ClassRoot("Zelt.Workspace"));
  EXPECT_EQ("C:\\inst\\bin\\zelt.exe,0", ClassRoot("Zelt.Workspace\\DefaultIcon"));
  // The open command only starts the program with /dde; the file name reaches it through this DDE
  // command, where %1 is replaced by the path.
  EXPECT_EQ("[open(\"%1\")]", ClassRoot("Zelt.Workspace\\shell\\open\\ddeexec"));
  EXPECT_EQ("C:\\inst\\bin\\zelt.exe /dde", ClassRoot("Zelt.Workspace\\shell\\open\\command"));
  EXPECT_EQ("<none>", ClassRoot("Zelt.Workspace\\shell\\print\\command"));
  EXPECT_EQ("Zelt.Workspace", ClassRoot(".zws"));
  EXPECT_EQ("Zelt.Text", ClassRoot(".txt"));
  EXPECT_EQ("<none>", ClassRoot(".zws\\ShellNew", "NullFile"));

  // Another program's extension is left alone.
  zelt::CLazyDocManager manager;
  manager.m_bOpen = TRUE;
  manager.m_strProgram = "C:\\Program Files\\z.exe";
  // The extension is claimed before the registration runs, since only an existing entry can show
  // that it is left alone.
  zelt::RegisterClassRootValue("Other.Type", ".c");
  manager.AddDocTemplate(
      new CMultiDocTemplate(13102, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView)));
  manager.RegisterShellFileTypes(FALSE);
  EXPECT_EQ("Other.Type", ClassRoot(".c"));
  // The type is still registered although its extension went to another program. The program path
  // contains a space, so it must be quoted, or the command line would be split there.
  EXPECT_EQ("\"C:\\Program Files\\z.exe\" \"%1\"", ClassRoot("Zelt.Source\\shell\\open\\command"));
}

// An add-in that adds a document template of its own while it connects (as the source editor
// does) still finds the host's templates before its own, and the shell registration covers both.
class HostAddinTemplate : public hosttest::HostFrame {
 protected:
  // Set before the start, because the add-in adds its template while it connects.
  void BeforeStart() override { probe::SetAnswer("Lib.AddDocTemplate", 13102); }
};

TEST_F(HostAddinTemplate, TheHostsFileTypesAreRegisteredAlsoWhenAnAddinAddsATemplate) {
  using zeltauto_test::ClassRoot;
  EXPECT_EQ("Zelt Workspace", ClassRoot("Zelt.Workspace"));
  EXPECT_EQ("Zelt.Workspace", ClassRoot(".zws"));
  EXPECT_EQ("Zelt.Text", ClassRoot(".txt"));
  std::vector<UINT> ids;
  // GetNextDocTemplate moves the position on and sets it to null after the last template, which
  // ends the loop.
  for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;)
    if (auto* t = dynamic_cast<CZeltBaseDocTemplate*>(app->GetNextDocTemplate(pos))) ids.push_back(t->m_nIDResource);
  // The host's three templates come first and the add-in's follows. It repeats the id 13102, so an
  // id does not identify a template uniquely.
  EXPECT_EQ((std::vector<UINT>{13101, 13102, 13103, 13102}), ids);
}

// The last workspace opens at start when the setting says so.
class HostReopen : public HostFrame {
 protected:
  // The setting, the recent list and the files are all needed while the host starts, so they
  // cannot wait for the test body.
  void BeforeStart() override {
    sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nA=.\r\n");
    sandbox().writeFile("w/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Recent Workspace List", &key));
    DWORD on = 1;
    RegSetValueExA(key, "LastActive", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    const char file[] = "C:\\w\\ws.zws";
    // The size of the array includes its terminating zero, which a REG_SZ value has to contain.
    RegSetValueExA(key, "File1", 0, REG_SZ, reinterpret_cast<const BYTE*>(file), sizeof file);
    RegCloseKey(key);
  }
  void TearDown() override {
    // The frame is null when the start failed, and then there is no workspace to close.
    if (zelt::CMySECWorkspaceMgrEx* mgr = frame ? frame->WorkspaceManager() : nullptr) {
      zui::QueueMessageBoxAnswer(IDNO);
      mgr->CloseWorkspace();
    }
    // Drops an answer that closing did not use, so that it cannot answer a box in a later test.
    zui::ClearMessageBoxes();
    HostFrame::TearDown();
  }
};

TEST_F(HostReopen, TheMostRecentWorkspaceIsOpenAfterStart) {
  zelt::CMySECWorkspaceMgrEx* mgr = frame->WorkspaceManager();
  ASSERT_NE(nullptr, mgr);
  EXPECT_EQ(1u, mgr->LastActive());
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  EXPECT_EQ("C:\\w\\ws.zws", mgr->WorkspacePath());
}

}  // namespace
