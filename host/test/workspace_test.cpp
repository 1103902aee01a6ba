// The workspace manager: open, close, save, project activation, locks,
// read-only mode, the host's sections and the project commands.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "addin/doctemplate.h"
#include "hostframe.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "shell/commdlg.h"
#include "shell/htmlhelp.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "win/filesys.h"
#include "win/identity.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "win/registry.h"
#include "zelt/workspace.h"
#include "zelt/workspacemgr.h"

namespace {

using hosttest::HostWorkspaceFrame;

// What a lock file of this computer holds for the process id.
std::string LockHolder(DWORD pid) {
  char name[256] = {};
  DWORD size = sizeof name;
  GetComputerNameA(name, &size);
  return std::to_string(pid) + " " + name;
}

class HostWorkspace : public HostWorkspaceFrame {
 protected:
  void SetUp() override {
    HostWorkspaceFrame::SetUp();
    if (HasFatalFailure()) return;
    // The project list box on a tool bar of its own.
    ASSERT_TRUE(frame->AddToolButton(app->LoadString(13224), -1, 0, zelt::ID_PROJECT_COMBO));
    ASSERT_FALSE(frame->GetComboBoxes(zelt::ID_PROJECT_COMBO).empty());
    sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nA=.\r\nB=.\\sub\r\n");
    sandbox().writeFile("w/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    sandbox().writeFile("w/sub/B.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  }
  // Lib's notifications without the thread id.
  static std::vector<std::string> Notes() {
    std::vector<std::string> out;
    static const std::regex tid(" tid=[0-9]+");
    for (const std::string& e : probe::EventsOf("Lib:notify "))
      out.push_back(std::regex_replace(e.substr(11), tid, ""));
    return out;
  }
  std::string Current() const {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof buffer, buffer);
    return buffer;
  }
  std::string Title() const {
    char buffer[256] = {};
    GetWindowTextA(frame->GetSafeHwnd(), buffer, sizeof buffer);
    return buffer;
  }
  bool Has(const std::string& rel) { return sandbox().exists(rel); }
  static void PressOnModal(int id) {
    zui::SetModalHook([id](HWND dialog) { zui::PressDialogButton(dialog, id); });
  }
  IDispatch* Disp() { return static_cast<zelt::IWorkspace*>(app->GetWorkspace()); }
};

TEST_F(HostWorkspace, OpeningActivatesThePrimaryProjectThenTellsTheAddins) {
  probe::Reset();
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_EQ((std::vector<std::string>{"4099 v1=C:\\w\\A.zpr", "4097 v1=C:\\w\\ws.zws", "4118 v1=C:\\w\\ws.zws"}),
            Notes());
  // Without a recorded primary project the first one becomes it, in the
  // state file's copy that nobody needs to save.
  zhost::CTempFile* state = mgr->Copies().Find("C:\\w\\ws.zwa");
  ASSERT_NE(nullptr, state);
  std::string primary;
  state->GetString("PRIMARY_PROJECT", "NAME", "", primary);
  EXPECT_EQ("A", primary);
  EXPECT_FALSE(state->IsModified());
  EXPECT_FALSE(mgr->Copies().IsModified());
  for (const char* lock : {"w/ws.zws.LOC", "w/A.zpr.LOC", "w/sub/B.zpr.LOC"}) EXPECT_TRUE(Has(lock)) << lock;
  EXPECT_EQ("C:\\w", Current());
  EXPECT_EQ("ws - " + app->LoadString(13100), Title());
  ASSERT_EQ(2, mgr->Projects().GetSize());
  EXPECT_EQ("C:\\w\\sub\\B.zpr", mgr->Projects().GetPath(1));
  EXPECT_EQ("B", mgr->Projects().GetName(1));
  EXPECT_THROW(mgr->Projects().GetPath(2), std::invalid_argument);
  std::vector<HWND> combos = frame->GetComboBoxes(zelt::ID_PROJECT_COMBO);
  ASSERT_FALSE(combos.empty());
  EXPECT_EQ(2, SendMessageA(combos[0], CB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, SendMessageA(combos[0], CB_GETCURSEL, 0, 0));

  // The same workspace again, in other letters: nothing happens.
  probe::Reset();
  EXPECT_TRUE(mgr->OpenWorkspace("C:\\W\\WS.ZWS"));
  EXPECT_TRUE(Notes().empty());
  EXPECT_TRUE(zui::MessageBoxLog().empty());

  // A project file of the workspace becomes the active project.
  EXPECT_TRUE(mgr->OpenWorkspace("C:\\w\\sub\\B.zpr"));
  EXPECT_EQ((std::vector<std::string>{"4111 v1=C:\\w\\A.zpr", "4100 v1=C:\\w\\A.zpr", "4099 v1=C:\\w\\sub\\B.zpr"}),
            Notes());
  EXPECT_EQ("C:\\w\\sub\\B.zpr", mgr->ActiveProject());
  EXPECT_EQ(1, SendMessageA(combos[0], CB_GETCURSEL, 0, 0));
  // The paths the application object offers are folders.
  BSTR folder = nullptr;
  App()->get_ProjectPath(&folder);
  EXPECT_EQ("C:\\w\\sub", zo::AnsiFromBstr(folder));
  SysFreeString(folder);
}

// The project box on the tool bars: choosing a name activates that project
// (also one in another folder), a project that cannot be activated gives the
// box back the active one, a box set up later comes filled, and the box is
// enabled only while it holds names.
TEST_F(HostWorkspace, TheProjectBoxActivatesTheChosenProject) {
  SECCustomToolBar* bar = frame->FindToolBarByName(app->LoadString(13224));
  ASSERT_NE(nullptr, bar);
  std::vector<HWND> combos = frame->GetComboBoxes(zelt::ID_PROJECT_COMBO);
  ASSERT_EQ(1u, combos.size());
  const HWND box = combos[0];
  bar->OnUpdateCmdUI(frame, FALSE);
  EXPECT_FALSE(IsWindowEnabled(box));
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  bar->OnUpdateCmdUI(frame, FALSE);
  EXPECT_TRUE(IsWindowEnabled(box));
  auto choose = [&](int index) {
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(13341, CBN_SELCHANGE),
                 static_cast<LPARAM>(static_cast<DWORD>(box)));
  };
  probe::Reset();
  choose(1);
  EXPECT_EQ("C:\\w\\sub\\B.zpr", mgr->ActiveProject());
  EXPECT_EQ((std::vector<std::string>{"4111 v1=C:\\w\\A.zpr", "4100 v1=C:\\w\\A.zpr", "4099 v1=C:\\w\\sub\\B.zpr"}),
            Notes());
  // The active project chosen again: nothing happens.
  probe::Reset();
  choose(1);
  EXPECT_TRUE(Notes().empty());

  // A project whose file went: the message, and the box shows B again.
  std::filesystem::remove(std::filesystem::path(sandbox().root()) / "w" / "A.zpr");
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  choose(0);
  EXPECT_EQ("C:\\w\\sub\\B.zpr", mgr->ActiveProject());
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(app->LoadString(13232) + "\n" + "C:\\w\\A.zpr", zui::MessageBoxLog()[0].text);
  EXPECT_EQ(1, SendMessageA(box, CB_GETCURSEL, 0, 0));
  zui::ClearMessageBoxes();

  // A box made while the workspace is open comes with its names.
  ASSERT_TRUE(frame->AddToolButton("More", -1, 0, zelt::ID_PROJECT_COMBO));
  combos = frame->GetComboBoxes(zelt::ID_PROJECT_COMBO);
  ASSERT_EQ(2u, combos.size());
  const HWND later = combos[0] == box ? combos[1] : combos[0];
  EXPECT_EQ(2, SendMessageA(later, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(1, SendMessageA(later, CB_GETCURSEL, 0, 0));
}

// A file without a single section is no workspace: opening it, or adding a
// project to it, is refused with the message for a workspace that cannot be
// opened; the file stays as it was, nothing is made beside it, and the
// workspace open before stays open.
TEST_F(HostWorkspace, AFileThatIsNoWorkspaceIsRefusedAndNothingIsWritten) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  const struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"garbage", "\177ELF\2\1\1\n not a = workspace\n\377\376;;"},
      {"zeros", std::string(4096, '\0')},
      // Text that only looks like one: a section line among others, a copy cut short, a project file.
      {"words", "[one section]\n\xff\xfe random \x01\x02 bytes\n"},
      {"cut", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=."},
      {"project", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n"},
  };
  const std::map<std::string, std::string> reasons = {
      {"empty", app->LoadString(13288)}, {"garbage", app->LoadString(13289)}, {"zeros", app->LoadString(13289)},
      {"words", app->LoadString(13289)}, {"cut", app->LoadString(13290)},     {"project", app->LoadString(13292)},
  };
  for (const Case& c : cases) sandbox().writeFile(std::string("bad/") + c.name + ".zws", c.bytes);
  for (const Case& c : cases) {
    const std::string path = std::string("C:\\bad\\") + c.name + ".zws";
    for (const bool add : {false, true}) {
      zui::ClearMessageBoxes();
      zui::QueueMessageBoxAnswer(IDOK);
      if (add)
        EXPECT_FALSE(mgr->AddProject(path, "C:\\bad\\P.zpr")) << c.name;
      else
        EXPECT_FALSE(mgr->OpenWorkspace(path.c_str())) << c.name;
      const auto log = zui::MessageBoxLog();
      ASSERT_EQ(1u, log.size()) << c.name;
      EXPECT_EQ(app->LoadString(13231) + "\n" + path + "\n" + reasons.at(c.name), log[0].text);
      EXPECT_TRUE(log[0].type & MB_ICONERROR);
      EXPECT_EQ(nullptr, mgr->Copies().Find(path.c_str())) << c.name;
    }
    EXPECT_EQ(c.bytes, sandbox().readFile(std::string("bad/") + c.name + ".zws")) << c.name;
  }
  std::set<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(sandbox().root()) / "bad"))
    made.insert(entry.path().filename().string());
  EXPECT_EQ((std::set<std::string>{"empty.zws", "garbage.zws", "zeros.zws", "words.zws", "cut.zws", "project.zws"}),
            made);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  EXPECT_EQ("C:\\w\\ws.zws", mgr->WorkspacePath());
  zui::ClearMessageBoxes();
}

TEST_F(HostWorkspace, ClosingAsksSavesOnYesAndCommitsTheCopies) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "v", FALSE));
  ASSERT_TRUE(mgr->WriteProjectString("Build", "x", "1", ""));
  probe::Reset();
  zui::QueueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(mgr->CloseWorkspace());
  EXPECT_EQ((std::vector<std::string>{"4110 v1=C:\\w\\ws.zws", "4113 v1=C:\\w\\ws.zws",
                                      "4107 v1=C:\\w\\ws.zws v2.bool=1", "4098 v1=C:\\w\\ws.zws"}),
            Notes());
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13236), log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION), log[0].type & (MB_TYPEMASK | MB_ICONMASK));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/ws.zws").find("k=v"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/A.zpr").find("x=1"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/ws.zwa").find("NAME=A"));
  for (const char* lock : {"w/ws.zws.LOC", "w/A.zpr.LOC", "w/sub/B.zpr.LOC"}) EXPECT_FALSE(Has(lock)) << lock;
  EXPECT_EQ("C:\\inst\\bin", Current());
  EXPECT_EQ(app->LoadString(13100), Title());
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  for (HWND combo : frame->GetComboBoxes(zelt::ID_PROJECT_COMBO)) EXPECT_EQ(0, SendMessageA(combo, CB_GETCOUNT, 0, 0));
}

// A close answered Yes whose changes cannot go back (the workspace file cannot be replaced) tells why
// and keeps the workspace open with its changes: nothing is lost, the exit does not go on.
TEST_F(HostWorkspace, AYesWhoseSaveFailsKeepsTheWorkspaceOpenWithItsChanges) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "v", FALSE));
  const std::filesystem::path file = std::filesystem::path(sandbox().root()) / "w" / "ws.zws";
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  probe::Reset();
  zui::QueueMessageBoxAnswer(IDYES);
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->CloseWorkspace());
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("Access is denied.\nC:\\w\\ws.zws", log[1].text);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  EXPECT_TRUE(mgr->Copies().IsModified());
  EXPECT_TRUE(Has("w/ws.zws.LOC"));
  for (const std::string& note : Notes()) EXPECT_NE(0u, note.rfind("4098 ", 0)) << "closed: " << note;
  // Once the file can be written again the same Yes saves and closes.
  std::filesystem::remove(file);
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(mgr->CloseWorkspace());
  EXPECT_NE(std::string::npos, sandbox().readFile("w/ws.zws").find("k=v"));
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
}

// The files a workspace's projects name are looked at before they are opened.  A project file or build
// profile that is none leaves its project out this time (told by name and reason; the workspace file keeps
// the entry, nothing is made beside it); a debugger profile or window layout that is none is told, and the
// project opens.
TEST_F(HostWorkspace, AProjectWhoseFilesAreNoSettingsFilesIsToldAndLeftOut) {
  sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nA=.\r\nB=.\\sub\r\nC=.\\c\r\n");
  sandbox().writeFile("w/ws.zwa", "[PRIMARY_PROJECT]\r\nNAME=A\r\n");
  // A: garbage; B: a cut build profile; C: a missing debugger profile and a FIFO for its other one.
  sandbox().writeFile("w/A.zpr", std::string("\0\0\0garbage\n", 11));
  sandbox().writeFile("w/sub/B.zpr", "[PROFILE]\r\nTYPE=ZBP\r\n[PROFILE.ZBP]\r\nB.ZBP=.\r\n");
  sandbox().writeFile("w/sub/B.ZBP", "[PROJECT]\r\nOutput=b.abs\r\nCPU=Vo");
  sandbox().writeFile("w/c/C.zpr",
                      "[PROFILE]\r\nTYPE=ZBP,zdp\r\n[PROFILE.ZBP]\r\nC.ZBP=.\r\n[PROFILE.zdp]\r\ngone.zdp=.\r\n"
                      "pipe.zdp=.\r\n");
  sandbox().writeFile("w/c/C.ZBP", "[PROJECT]\r\nOutput=c.abs\r\n");
  ASSERT_EQ(::mkfifo(sandbox().native("w/c/pipe.zdp").c_str(), 0600), 0);
  sandbox().writeFile("w/ws.zop", "[Builder]\r\nID=");
  const std::set<std::string> before = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sandbox().native("w")))
      names.insert(e.path().string());
    return names;
  }();
  for (int i = 0; i < 5; ++i) zui::QueueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  std::vector<std::string> told;
  for (const auto& box : zui::MessageBoxLog()) told.push_back(box.text);
  EXPECT_EQ((std::vector<std::string>{
                app->LoadString(13280) + "\nC:\\w\\A.zpr\n" + app->LoadString(13289),
                app->LoadString(13280) + "\nC:\\w\\sub\\B.ZBP\n" + app->LoadString(13290),
                app->LoadString(13281) + "\nC:\\w\\c\\gone.zdp\n" + app->LoadString(13283),
                app->LoadString(13281) + "\nC:\\w\\c\\pipe.zdp\n" + app->LoadString(13285),
                app->LoadString(13282) + "\nC:\\w\\ws.zop\n" + app->LoadString(13290),
            }),
            told);
  // Only C is in the workspace this time, and it stands in for the primary project A.
  EXPECT_EQ("C:\\w\\c\\C.zpr", mgr->ActiveProject());
  EXPECT_EQ(1, mgr->Projects().GetSize());
  EXPECT_FALSE(mgr->Copies().IsModified());
  EXPECT_FALSE(Has("w/A.zpr.LOC"));
  EXPECT_FALSE(Has("w/sub/B.zpr.LOC"));
  EXPECT_FALSE(Has("w/sub/B.zpa"));
  zui::ClearMessageBoxes();
  ASSERT_TRUE(mgr->CloseWorkspace());
  std::set<std::string> after;
  for (const auto& e : std::filesystem::recursive_directory_iterator(sandbox().native("w")))
    after.insert(e.path().string());
  after.erase(sandbox().native("w/c/C.zpa"));
  EXPECT_EQ(before, after);
  EXPECT_NE(std::string::npos, sandbox().readFile("w/ws.zws").find("A=."));
  EXPECT_EQ("[PROJECT]\r\nOutput=b.abs\r\nCPU=Vo", sandbox().readFile("w/sub/B.ZBP"));
}

TEST_F(HostWorkspace, AVetoKeepsEverythingOpenAndNoWritesOnlyTheStateFiles) {
  const std::string before = sandbox().readFile("w/ws.zws");
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "v", FALSE));

  probe::SetAnswer("Lib.Notify.4110", S_FALSE);
  EXPECT_FALSE(mgr->CloseWorkspace());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  probe::SetAnswer("Lib.Notify.4110", S_OK);
  probe::SetAnswer("Lib.Notify.4107", S_FALSE);
  zui::QueueMessageBoxAnswer(IDYES);
  EXPECT_FALSE(mgr->CloseWorkspace());
  zui::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(mgr->CloseWorkspace());
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  EXPECT_EQ(before, sandbox().readFile("w/ws.zws"));
  EXPECT_TRUE(Has("w/ws.zws.LOC"));

  probe::SetAnswer("Lib.Notify.4107", S_OK);
  zui::QueueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(mgr->CloseWorkspace());
  EXPECT_EQ(before, sandbox().readFile("w/ws.zws"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/ws.zwa").find("Zelt_ACT_WSP"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/A.zpa").find("Zelt_ACT_PRJ"));
}

TEST_F(HostWorkspace, AnAddinWithUnsavedDataMakesTheCloseAsk) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  probe::SetAnswer("B.Notify.4113", S_FALSE);
  zui::QueueMessageBoxAnswer(IDNO);
  EXPECT_TRUE(mgr->CloseWorkspace());
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(HostWorkspace, ALockedWorkspaceOpensReadOnlyOrNotAtAll) {
  sandbox().writeFile("w/A.zpr.LOC", "");
  PressOnModal(IDCANCEL);
  EXPECT_FALSE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  EXPECT_EQ(nullptr, mgr->Copies().Find("C:\\w\\ws.zws"));

  PressOnModal(IDOK);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_TRUE(mgr->IsReadOnly());
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "v", FALSE));
  // The help button shows the lock topic.
  zsh::ClearHtmlHelpLog();
  zui::QueueMessageBoxAnswer(IDHELP);
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->SaveWorkspace(""));
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(app->LoadString(13245) + "\nC:\\w\\ws.zws", log[0].text);
  EXPECT_TRUE(log[0].type & MB_HELP);
  EXPECT_EQ("Zelt", log[0].caption);
  auto help = zsh::HtmlHelpLog();
  ASSERT_EQ(1u, help.size());
  EXPECT_NE(std::string::npos, help[0].topic.find("FRM_DLG_LocFile.htm"));

  const std::string before = sandbox().readFile("w/ws.zws");
  zui::QueueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(mgr->CloseWorkspace());
  EXPECT_EQ(2u, zui::MessageBoxLog().size());
  EXPECT_EQ(before, sandbox().readFile("w/ws.zws"));
  EXPECT_TRUE(Has("w/ws.zwa"));
  // The other holder's lock stays; the ones this session added go.
  EXPECT_TRUE(Has("w/A.zpr.LOC"));
  EXPECT_FALSE(Has("w/ws.zws.LOC"));
  EXPECT_FALSE(Has("w/sub/B.zpr.LOC"));
}

TEST_F(HostWorkspace, TakingTheLocksOverReplacesStaleOnes) {
  sandbox().writeFile("w/ws.zws.LOC", "stale");
  PressOnModal(13371);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_FALSE(mgr->IsReadOnly());
  EXPECT_EQ(LockHolder(GetCurrentProcessId()), sandbox().readFile("w/ws.zws.LOC"));
  EXPECT_TRUE(Has("w/A.zpr.LOC"));
}

TEST_F(HostWorkspace, ALockLeftByAnEndedProcessOfThisComputerDoesNotAsk) {
  // Far above any process id the system hands out.
  sandbox().writeFile("w/ws.zws.LOC", LockHolder(0x7FFFFF00u));
  sandbox().writeFile("w/A.zpr.LOC", LockHolder(0x7FFFFF01u));
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_FALSE(mgr->IsReadOnly());
  EXPECT_EQ(LockHolder(GetCurrentProcessId()), sandbox().readFile("w/ws.zws.LOC"));
  EXPECT_EQ(LockHolder(GetCurrentProcessId()), sandbox().readFile("w/A.zpr.LOC"));
  ASSERT_TRUE(mgr->CloseWorkspace());

  // Held: a running process, another computer's or a lock that names nobody.
  for (const std::string& holder :
       {LockHolder(GetCurrentProcessId()), std::string("1 elsewhere-host"), std::string(""), std::string("garbage")}) {
    sandbox().writeFile("w/ws.zws.LOC", holder);
    PressOnModal(IDCANCEL);
    EXPECT_FALSE(mgr->OpenWorkspace("C:\\w\\ws.zws")) << holder;
    EXPECT_EQ(holder, sandbox().readFile("w/ws.zws.LOC"));
  }
}

TEST_F(HostWorkspace, AtExitAModifiedDocumentIsAskedAboutOnceBeforeTheWorkspace) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "v", FALSE));
  auto* tmpl =
      new CMultiDocTemplate(13101, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView));
  app->AddDocTemplate(tmpl);
  auto doc = std::make_unique<CDocument>();
  tmpl->AddDocument(doc.get());
  doc->SetTitle("note.c");
  doc->SetModifiedFlag();

  // No to the document, Cancel at the workspace: the host stays and the
  // document is modified again.
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDNO);
  zui::QueueMessageBoxAnswer(IDCANCEL);
  SendMessageA(Main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(IsWindow(Main()));
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("Save changes to note.c?", log[0].text);
  EXPECT_EQ(app->LoadString(13236), log[1].text);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(mgr->IsWorkspaceOpen());

  // Cancel at the document asks nothing more.
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDCANCEL);
  SendMessageA(Main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(IsWindow(Main()));
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  doc.reset();
}

TEST_F(HostWorkspace, AFailedOpenClosesItsCopiesAndLeavesNoLock) {
  std::filesystem::create_directories(std::filesystem::path(sandbox().root()) / "w" / "A.zpa");
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  // The state file that is a folder is told.
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("Access is denied.\nC:\\w\\A.zpa", zui::MessageBoxLog()[0].text);
  EXPECT_TRUE(zui::MessageBoxLog()[0].type & MB_ICONERROR);
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  EXPECT_EQ(nullptr, mgr->Copies().Find("C:\\w\\ws.zws"));
  EXPECT_EQ(nullptr, mgr->Copies().Find("C:\\w\\ws.zwa"));
  EXPECT_FALSE(Has("w/ws.zws.LOC"));
  EXPECT_FALSE(Has("w/A.zpr.LOC"));
}

TEST_F(HostWorkspace, SavingWritesTheOpenFilesOnlyAndReportsAFailedWriteBack) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "v", FALSE));
  // Another file cannot be saved from these copies; the case of the
  // letters alone names the same file.
  EXPECT_FALSE(mgr->SaveWorkspace("C:\\w\\other.zws"));
  EXPECT_EQ("C:\\w\\ws.zws", mgr->WorkspacePath());
  EXPECT_FALSE(Has("w/other.zws"));
  probe::Reset();
  EXPECT_TRUE(mgr->SaveWorkspace("C:\\W\\WS"));
  EXPECT_EQ((std::vector<std::string>{"4107 v1=C:\\w\\ws.zws v2.bool=0"}), Notes());
  EXPECT_NE(std::string::npos, sandbox().readFile("w/ws.zws").find("k=v"));
  EXPECT_FALSE(mgr->Copies().IsModified());

  // The workspace file turned into a folder cannot be written.
  ASSERT_TRUE(mgr->WriteWorkspaceString("Tools", "k", "w", FALSE));
  std::filesystem::remove(std::filesystem::path(sandbox().root()) / "w" / "ws.zws");
  std::filesystem::create_directories(std::filesystem::path(sandbox().root()) / "w" / "ws.zws");
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->SaveWorkspace(""));
  EXPECT_TRUE(mgr->Copies().IsModified());
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("Access is denied.\nC:\\w\\ws.zws", zui::MessageBoxLog()[0].text);
  std::filesystem::remove(std::filesystem::path(sandbox().root()) / "w" / "ws.zws");
  sandbox().writeFile("w/ws.zws", "");
}

TEST_F(HostWorkspace, AMissingProjectIsLocatedOrDropped) {
  sandbox().writeFile("w/ws.zws", "[PROJECT]\r\nGone=.\\old\r\nA=.\r\nLost=.\\x\r\n");
  sandbox().writeFile("w/new/Gone.zpr", "");
  sandbox().writeFile("w/new/Other.zpr", "");
  // Gone: first a file of another name, then the right one; Lost: cancel.
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\new\\Other.zpr"}});
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\new\\Gone.zpr"}});
  zsh::QueueFileDialogAnswer({false, {}});
  zui::QueueMessageBoxAnswer(IDOK);
  zui::QueueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  auto dialogs = zsh::CommonDialogLog();
  ASSERT_EQ(3u, dialogs.size());
  EXPECT_EQ("Gone.zpr", dialogs[0].fileName);
  EXPECT_EQ(app->LoadString(13261), dialogs[0].title);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(app->LoadString(13263) + "\n\"Gone.zpr\"", log[0].text);
  EXPECT_EQ(app->LoadString(13262) + "\n\"Lost.zpr\"", log[1].text);
  // The located entry moved to the end of the section and joined the list
  // when it was found; the lost one is gone.
  char keys[256] = {};
  DWORD n = mgr->GetWorkspaceString("PROJECT", nullptr, "", keys, sizeof keys, FALSE);
  EXPECT_EQ(std::string("A\0Gone\0\0", 8), std::string(keys, n + 1));
  char folder[64] = {};
  mgr->GetWorkspaceString("PROJECT", "Gone", "", folder, sizeof folder, FALSE);
  EXPECT_STREQ(".\\new", folder);
  ASSERT_EQ(2, mgr->Projects().GetSize());
  EXPECT_EQ("C:\\w\\new\\Gone.zpr", mgr->Projects().GetPath(0));
  EXPECT_EQ("C:\\w\\A.zpr", mgr->Projects().GetPath(1));
  zsh::ClearCommonDialogs();
}

TEST_F(HostWorkspace, ProjectsAreAddedRemovedAndRenamed) {
  ASSERT_TRUE(mgr->CreateWorkspaceFile("C:\\n\\w\\n"));
  zhost::CTempFile* ws = mgr->Copies().Find("C:\\n\\w\\n.zws");
  ASSERT_NE(nullptr, ws);
  std::string text;
  ws->GetString("SIGNATURE", "TYPE", "", text);
  EXPECT_EQ("Zelt_WSP", text);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\n\\w\\n.zws"));
  for (const char* p : {"C:\\n\\w\\P1", "C:\\n\\w\\sub\\P2.zpr", "C:\\n\\sib\\P3", "C:\\n\\wx\\P4"})
    EXPECT_TRUE(mgr->AddProject("", p)) << p;
  std::vector<std::pair<const char*, const char*>> stored{
      {"P1", "."}, {"P2", ".\\sub"}, {"P3", "..\\sib"}, {"P4", "..\\wx"}};
  for (const auto& [name, folder] : stored) {
    char value[64] = {};
    mgr->GetWorkspaceString("PROJECT", name, "", value, sizeof value, FALSE);
    EXPECT_STREQ(folder, value) << name;
  }
  EXPECT_TRUE(Has("n/sib/P3.zpr"));
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->AddProject("", "C:\\n\\w\\P1"));
  EXPECT_EQ(app->LoadString(13234) + "\nC:\\n\\w\\P1.zpr", zui::MessageBoxLog().back().text);
  EXPECT_EQ(4, mgr->Projects().GetSize());
  EXPECT_EQ("", mgr->ActiveProject());

  // The first added project is the primary one; activating and removing it
  // makes the next one active.
  ASSERT_TRUE(mgr->SetActiveProject("C:\\n\\w\\P1.zpr"));
  probe::Reset();
  ASSERT_TRUE(mgr->RemoveProject("", "C:\\n\\w\\P1.zpr"));
  EXPECT_EQ("C:\\n\\w\\sub\\P2.zpr", mgr->ActiveProject());
  EXPECT_EQ(3, mgr->Projects().GetSize());
  char primary[64] = {};
  mgr->GetWorkspaceString("PRIMARY_PROJECT", "NAME", "", primary, sizeof primary, TRUE);
  EXPECT_STREQ("P2", primary);

  ASSERT_TRUE(mgr->RenameProject("C:\\n\\w\\sub\\P2.zpr", "C:\\n\\w\\sub\\Q2.zpr"));
  EXPECT_EQ("C:\\n\\w\\sub\\Q2.zpr", mgr->ActiveProject());
  char keys[128] = {};
  DWORD n = mgr->GetWorkspaceString("PROJECT", nullptr, "", keys, sizeof keys, FALSE);
  EXPECT_EQ(std::string("Q2\0P3\0P4\0\0", 10), std::string(keys, n + 1));
  EXPECT_TRUE(Has("n/w/sub/Q2.zpr.LOC"));
}

// A profile that is on disk when it is added (a debugger profile saved as the wizard finished) is linked in
// the project file and its state file at once, not only in their copies: a session killed before the
// workspace is saved leaves it linked and active.  One not on disk waits for the save.
TEST_F(HostWorkspace, AProfileOnDiskIsLinkedOnDiskAtOnce) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  sandbox().writeFile("w/main.zdp", "[Version]\r\n");
  ASSERT_TRUE(mgr->AddProfile("C:\\w\\A.zpr", "C:\\w\\main.zdp", TRUE));
  ASSERT_TRUE(mgr->AddProfile("C:\\w\\A.zpr", "C:\\w\\later.zdp", FALSE));
  const std::string project = sandbox().readFile("w/A.zpr");
  EXPECT_NE(std::string::npos, project.find("[PROFILE]\r\nTYPE=zdp\r\n")) << project;
  EXPECT_NE(std::string::npos, project.find("[PROFILE.zdp]\r\nmain.zdp=.\r\n")) << project;
  EXPECT_EQ(std::string::npos, project.find("later.zdp")) << project;
  EXPECT_NE(std::string::npos, sandbox().readFile("w/A.zpa").find("zdp=main.zdp")) << sandbox().readFile("w/A.zpa");
  EXPECT_TRUE(mgr->Copies().IsModified());
  // Activating another that is on disk goes to the state file too.
  sandbox().writeFile("w/other.zdp", "[Version]\r\n");
  ASSERT_TRUE(mgr->AddProfile("C:\\w\\A.zpr", "C:\\w\\other.zdp", FALSE));
  ASSERT_TRUE(mgr->ActivateProfile("C:\\w\\A.zpr", "C:\\w\\other.zdp"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/A.zpa").find("zdp=other.zdp"));
  // Closed without saving: what is on disk stays linked.
  zui::QueueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(mgr->CloseWorkspace());
  EXPECT_NE(std::string::npos, sandbox().readFile("w/A.zpr").find("main.zdp=."));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/A.zpr").find("other.zdp=."));
}

TEST_F(HostWorkspace, ProfilesKeepTheirKindsAndTheActiveOne) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  const std::string a = "C:\\w\\A.zpr";
  ASSERT_TRUE(mgr->AddProfile(a, "C:\\w\\dbg\\one.zdp", TRUE));
  ASSERT_TRUE(mgr->AddProfile(a, "C:\\w\\two.zdp", FALSE));
  ASSERT_TRUE(mgr->AddProfile(a, "C:\\w\\b.zbx", FALSE));
  char types[64] = {};
  mgr->GetProjectString("PROFILE", "TYPE", "", types, sizeof types, "");
  EXPECT_STREQ("zdp,zbx", types);
  EXPECT_EQ("C:\\w\\dbg\\one.zdp", mgr->GetActiveProfile(a, ".zdp", TRUE));
  EXPECT_EQ("C:\\w\\dbg\\one.zdp;C:\\w\\two.zdp;C:\\w\\b.zbx", mgr->GetProfileList(a, ""));
  EXPECT_TRUE(mgr->ActivateProfile(a, "C:\\w\\two.zdp"));
  EXPECT_FALSE(mgr->ActivateProfile(a, "C:\\w\\three.zdp"));
  EXPECT_EQ("two.zdp", mgr->GetActiveProfile(a, "zdp", FALSE));

  ASSERT_TRUE(mgr->RemoveProfile(a, "C:\\w\\two.zdp"));
  EXPECT_EQ("", mgr->GetActiveProfile(a, "zdp", FALSE));
  ASSERT_TRUE(mgr->RemoveProfile(a, "C:\\w\\dbg\\one.zdp"));
  mgr->GetProjectString("PROFILE", "TYPE", "", types, sizeof types, "");
  EXPECT_STREQ("zbx", types);
  char sections[256] = {};
  DWORD n = mgr->GetProjectString(nullptr, nullptr, "", sections, sizeof sections, "");
  std::string all(sections, n);
  EXPECT_EQ(std::string::npos, all.find("PROFILE.zdp"));
  EXPECT_NE(std::string::npos, all.find("PROFILE.zbx"));

  // An active profile recorded only in the project file moves into the
  // state file at the first question.
  ASSERT_TRUE(mgr->WriteProjectString("PROFILE", "zbx", "b.zbx", ""));
  EXPECT_EQ("b.zbx", mgr->GetActiveProfile(a, "zbx", FALSE));
  char state[64] = {};
  mgr->GetProjectString("PROFILE", "zbx", "", state, sizeof state, "C:\\W\\A.ZPA");
  EXPECT_STREQ("b.zbx", state);

  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->AddProfile("C:\\w\\none.zpr", "C:\\w\\x.zdp", TRUE));
  EXPECT_EQ(app->LoadString(13232) + "\nC:\\w\\none.zpr", zui::MessageBoxLog().back().text);
  EXPECT_FALSE(mgr->AddProfile(a, "C:\\w\\noext", TRUE));
}

TEST_F(HostWorkspace, TheProjectMenuListsNineProjectsAndTheRestInADialog) {
  std::string section = "[PROJECT]\r\n";
  for (char c = 'A'; c <= 'J'; ++c) {
    section += std::string(1, c) + "=.\r\n";
    sandbox().writeFile(std::string("w/") + c + ".zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  }
  sandbox().writeFile("w/ws.zws", section);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, zelt::ID_PROJECT_FIRST, "Projects");
  SendMessageA(Main(), WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<DWORD>(popup)), 0);
  ASSERT_EQ(10, GetMenuItemCount(popup));
  char text[64] = {};
  GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("&1 A", text);
  GetMenuStringA(popup, 8, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("&9 I", text);
  EXPECT_TRUE(GetMenuState(popup, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(static_cast<UINT>(zelt::ID_PROJECT_MORE), GetMenuItemID(popup, 9));
  DestroyMenu(popup);

  SendMessageA(Main(), WM_COMMAND, zelt::ID_PROJECT_FIRST + 2, 0);
  EXPECT_EQ("C:\\w\\C.zpr", mgr->ActiveProject());
  int entries = -1;
  zui::SetModalHook([&entries](HWND dialog) {
    HWND list = GetDlgItem(dialog, 13347);
    entries = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    SendMessageA(list, LB_SETCURSEL, 9, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(13347, LBN_SELCHANGE), static_cast<LPARAM>(static_cast<DWORD>(list)));
    zui::PressDialogButton(dialog, IDOK);
  });
  SendMessageA(Main(), WM_COMMAND, zelt::ID_PROJECT_MORE, 0);
  EXPECT_EQ(10, entries);
  EXPECT_EQ("C:\\w\\J.zpr", mgr->ActiveProject());
}

TEST_F(HostWorkspace, WorkspaceCommandsAreEnabledWhileAWorkspaceIsOpen) {
  auto enabled = [this](UINT id) { return hosttest::IsCommandEnabled(frame, id); };
  EXPECT_FALSE(enabled(ID_WORKSPACE_SAVE));
  EXPECT_FALSE(enabled(ID_WORKSPACE_CLOSE));
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_TRUE(enabled(ID_WORKSPACE_SAVE));
  EXPECT_TRUE(enabled(ID_WORKSPACE_CLOSE));
  zui::QueueMessageBoxAnswer(IDNO);
  SendMessageA(Main(), WM_COMMAND, ID_WORKSPACE_CLOSE, 0);
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  // Open through the file prompt.
  zsh::QueueFileDialogAnswer({true, {"C:\\w\\ws.zws"}});
  SendMessageA(Main(), WM_COMMAND, ID_WORKSPACE_OPEN, 0);
  EXPECT_TRUE(mgr->IsWorkspaceOpen());
  EXPECT_EQ(1, mgr->m_nOpenState);
  auto dialogs = zsh::CommonDialogLog();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("Open Workspace", dialogs[0].title);
  EXPECT_EQ("zws", dialogs[0].defExt);
  zsh::ClearCommonDialogs();
}

TEST_F(HostWorkspace, TheRecentListReopensTheLastWorkspace) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  ASSERT_FALSE(mgr->m_recentList.empty());
  EXPECT_EQ(CString("C:\\w\\ws.zws"), mgr->m_recentList.front());
  mgr->WriteLastActive(1);
  mgr->WriteRecentListSize(6);
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Recent Workspace List", 0,
                          KEY_READ, &key));
  DWORD value = 0, size = sizeof value, type = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "List", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size));
  EXPECT_EQ(6u, value);
  RegCloseKey(key);
  zui::QueueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(mgr->CloseWorkspace());
  EXPECT_TRUE(mgr->OpenMostRecentWorkspace());
  EXPECT_EQ("C:\\w\\ws.zws", mgr->WorkspacePath());
}

TEST_F(HostWorkspace, AProjectAloneBecomesAWorkspaceOfItsOwn) {
  sandbox().writeFile("p/P.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  // Without a build profile nothing is offered.
  EXPECT_FALSE(mgr->SetActiveProject("C:\\p\\P.zpr"));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  sandbox().writeFile("p/P.zbp", "");
  zui::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(mgr->SetActiveProject("C:\\p\\P.zpr"));
  EXPECT_FALSE(Has("p/P.zws"));
  zui::QueueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(mgr->SetActiveProject("C:\\p\\P"));
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(app->LoadString(13235) + "\nC:\\p\\P.zws", log[1].text);
  EXPECT_EQ("C:\\p\\P.zws", mgr->WorkspacePath());
  EXPECT_EQ("C:\\p\\P.zpr", mgr->ActiveProject());
  EXPECT_NE(std::string::npos, sandbox().readFile("p/P.zws").find("P=."));

  // Another workspace's project: the open one closes, then the project's
  // own workspace is offered when there is one.
  zui::ClearMessageBoxes();
  EXPECT_FALSE(mgr->OpenWorkspace("C:\\w\\sub\\B.zpr"));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_FALSE(mgr->IsWorkspaceOpen());
  sandbox().writeFile("w/sub/B.zws", "[PROJECT]\r\nB=.\r\n");
  zui::QueueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\sub\\B.zpr"));
  EXPECT_EQ(app->LoadString(13238) + "\nC:\\w\\sub\\B.zws", zui::MessageBoxLog().back().text);
  EXPECT_EQ("C:\\w\\sub\\B.zws", mgr->WorkspacePath());
}

TEST_F(HostWorkspace, AProjectInUseOrOfTheSameNameElsewhereIsRefused) {
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  sandbox().writeFile("x/C.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  sandbox().writeFile("x/C.zpr.LOC", "");
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->AddProject("", "C:\\x\\C.zpr"));
  EXPECT_EQ(app->LoadString(13254) + "\nC:\\x\\C.zpr", zui::MessageBoxLog().back().text);
  EXPECT_TRUE(zui::MessageBoxLog().back().type & MB_HELP);
  // B of another folder is not the workspace's B.
  sandbox().writeFile("x/B.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(mgr->SetActiveProject("C:\\x\\B.zpr"));
  EXPECT_EQ(app->LoadString(13234) + "\nC:\\x\\B.zpr", zui::MessageBoxLog().back().text);
  EXPECT_EQ("C:\\w\\A.zpr", mgr->ActiveProject());
  // Removing the last project ends the active one.
  ASSERT_TRUE(mgr->RemoveProject("", "C:\\w\\sub\\B.zpr"));
  ASSERT_TRUE(mgr->RemoveProject("C:\\w\\ws", "C:\\w\\A"));
  EXPECT_EQ("", mgr->ActiveProject());
  EXPECT_FALSE(Has("w/A.zpr.LOC"));
  EXPECT_EQ(0, mgr->Projects().GetSize());
}

TEST(HostFileList, LongListsShowTheirEndsOnly) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("f" + std::to_string(i));
  EXPECT_EQ("f0\nf1\nf2\nf3\nf4\nf5\nf6\nf7\nf8\nf9\nRead-only.", zelt::BuildFileListMessage(ten, "Read-only."));
  ten.push_back("f10");
  EXPECT_EQ("f0\nf1\n...\nf9\nf10\nRead-only.", zelt::BuildFileListMessage(ten, "Read-only."));
}

// ---------------------------------------------------------------- IWorkspace

TEST_F(HostWorkspace, TheObjectIsReachedByNameWithItsMembersInOrder) {
  IDispatch* object = nullptr;
  ASSERT_EQ(S_OK, App()->get_Object(CComBSTR("Zelt.Workspace"), &object));
  ASSERT_EQ(Disp(), object);
  object->Release();
  static const char* const kMembers[] = {
      "OpenWorkspaceFlag",    "OpenProjectFlag",    "WorkspaceName",      "CurrentProjectName", "CurrentProfileExt",
      "CreateWorkspaceFile",  "OpenWorkspace",      "AddProject",         "RemoveProject",      "OpenProject",
      "AddProfile",           "SaveFrameState",     "LoadFrameState",     "GetProjectNames",    "EntryProjectServer",
      "WriteWorkspaceString", "GetWorkspaceString", "RemoveProfile",      "ActivateProfile",    "GetActiveProfile",
      "GetProfileList",       "SaveWorkspace",      "WriteProjectString", "GetProjectString",   "GetFunctionIdByName",
      "GetFunctionParams",    "CallFunction",       "RenameProject"};
  for (DISPID expected = 1; const char* name : kMembers) {
    DISPID id = 0;
    EXPECT_EQ(S_OK, zo::GetDispId(Disp(), name, &id)) << name;
    EXPECT_EQ(expected++, id) << name;
  }
  CComVariant text("zdp");
  EXPECT_TRUE(FAILED(zo::Invoke(Disp(), "WorkspaceName", DISPATCH_PROPERTYPUT, {text})));
  EXPECT_EQ(S_OK, zo::Invoke(Disp(), "CurrentProfileExt", DISPATCH_PROPERTYPUT, {text}));
  CComVariant got;
  EXPECT_EQ(S_OK, zo::Invoke(Disp(), "CurrentProfileExt", DISPATCH_PROPERTYGET, {}, &got));
  EXPECT_EQ("zdp", zo::AnsiFromBstr(got.bstrVal));

  // Full paths, empty while nothing is open.
  zelt::IWorkspace* w = app->GetWorkspace();
  BSTR name = nullptr;
  w->get_WorkspaceName(&name);
  EXPECT_EQ("", zo::AnsiFromBstr(name));
  SysFreeString(name);
  CComVariant opened;
  ASSERT_EQ(S_OK, zo::Invoke(Disp(), "OpenWorkspace", DISPATCH_METHOD, {CComVariant("C:\\w\\ws.zws")}, &opened));
  EXPECT_EQ(VT_BOOL, opened.vt);
  EXPECT_EQ(VARIANT_TRUE, opened.boolVal);
  w->get_WorkspaceName(&name);
  EXPECT_EQ("C:\\w\\ws.zws", zo::AnsiFromBstr(name));
  SysFreeString(name);
  w->get_CurrentProjectName(&name);
  EXPECT_EQ("C:\\w\\A.zpr", zo::AnsiFromBstr(name));
  SysFreeString(name);
  SHORT flag = 0;
  w->get_OpenProjectFlag(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
}

TEST_F(HostWorkspace, StringsGoToTheFileTheArgumentNames) {
  zelt::IWorkspace* w = app->GetWorkspace();
  SHORT ok = 0;
  ASSERT_EQ(S_OK, w->OpenWorkspace(CComBSTR("C:\\w\\ws.zws"), &ok));
  ASSERT_TRUE(ok);
  // The bare state file name selects the state file, unmarked.
  w->WriteWorkspaceString(CComBSTR("Tree"), CComBSTR("k1"), CComBSTR("a"), CComBSTR("WS.ZWA"), &ok);
  EXPECT_TRUE(ok);
  w->WriteWorkspaceString(CComBSTR("Tree"), CComBSTR("k2"), CComBSTR("b"), CComBSTR("ws.zwa"), &ok);
  EXPECT_FALSE(mgr->Copies().IsModified());
  // Its full path names the workspace file, marked.
  w->WriteWorkspaceString(CComBSTR("Tree"), CComBSTR("k3"), CComBSTR("c"), CComBSTR("C:\\w\\ws.zwa"), &ok);
  EXPECT_TRUE(mgr->Copies().Find("C:\\w\\ws.zws")->IsModified());

  BSTR value = zo::BstrFromAnsi("old");
  w->GetWorkspaceString(CComBSTR("Tree"), CComBSTR(""), CComBSTR(""), &value, 256, CComBSTR("ws.zwa"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ("k1\nk2", zo::AnsiFromBstr(value));
  w->GetWorkspaceString(CComBSTR("Tree"), CComBSTR("k3"), CComBSTR(""), &value, 256, CComBSTR(""), &ok);
  EXPECT_EQ("c", zo::AnsiFromBstr(value));
  // An empty value deletes the key.
  w->WriteWorkspaceString(CComBSTR("Tree"), CComBSTR("k3"), CComBSTR(""), CComBSTR(""), &ok);
  w->GetWorkspaceString(CComBSTR("Tree"), CComBSTR("k3"), CComBSTR("none"), &value, 256, CComBSTR(""), &ok);
  EXPECT_EQ("none", zo::AnsiFromBstr(value));

  // Project strings: the active project's files only.
  w->WriteProjectString(CComBSTR("Build"), CComBSTR("x"), CComBSTR("1"), CComBSTR("C:\\W\\A.ZPR"), &ok);
  EXPECT_TRUE(ok);
  w->WriteProjectString(CComBSTR("Build"), CComBSTR("x"), CComBSTR("1"), CComBSTR("C:\\w\\sub\\B.zpr"), &ok);
  EXPECT_FALSE(ok);
  w->GetProjectString(CComBSTR("Build"), CComBSTR("x"), CComBSTR(""), &value, 256, CComBSTR("C:\\w\\sub\\B.zpr"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ("", zo::AnsiFromBstr(value));
  w->GetProjectString(CComBSTR("Build"), CComBSTR("x"), CComBSTR(""), &value, 256, CComBSTR(""), &ok);
  EXPECT_EQ("1", zo::AnsiFromBstr(value));
  SysFreeString(value);

  // The connect list holds a library once.
  const char* tlb = "C:\\inst\\Config\\Addins\\Global\\Lib.tlb";
  w->EntryProjectServer(CComBSTR(""), CComBSTR(tlb), &ok);
  EXPECT_TRUE(ok);
  w->EntryProjectServer(CComBSTR("C:\\w\\A"), CComBSTR(tlb), &ok);
  char list[64] = {};
  mgr->GetProjectString("ConnectProject", "List", "", list, sizeof list, "");
  EXPECT_STREQ("Lib", list);
  mgr->GetProjectString("ConnectProject", "Lib", "", list, sizeof list, "");
  EXPECT_STREQ("..\\inst\\Config\\Addins\\Global\\Lib.tlb", list);
  w->EntryProjectServer(CComBSTR(""), CComBSTR("C:\\w\\missing.tlb"), &ok);
  EXPECT_FALSE(ok);

  // Offsets against a file follow the same rule.
  BSTR offset = nullptr;
  App()->GetOffsetPathName(CComBSTR("C:\\w\\ws.zws"), CComBSTR("C:\\sib\\x.c"), &offset);
  EXPECT_EQ("..\\sib\\x.c", zo::AnsiFromBstr(offset));
  SysFreeString(offset);
}

TEST_F(HostWorkspace, ProjectNamesComeAsAnArrayOfPaths) {
  zelt::IWorkspace* w = app->GetWorkspace();
  VARIANT names;
  VariantInit(&names);
  names.vt = VT_I4;
  names.lVal = 7;
  LONG count = -1;
  w->GetProjectNames(&names, &count);
  EXPECT_EQ(0, count);
  EXPECT_EQ(VT_I4, names.vt);
  EXPECT_EQ(7, names.lVal);
  SHORT ok = 0;
  w->OpenWorkspace(CComBSTR("C:\\w\\ws"), &ok);
  ASSERT_TRUE(ok);
  w->GetProjectNames(&names, &count);
  ASSERT_EQ(2, count);
  ASSERT_EQ(VT_ARRAY | VT_BSTR, names.vt);
  LONG i = 1;
  BSTR second = nullptr;
  SafeArrayGetElement(names.parray, &i, &second);
  EXPECT_EQ("C:\\w\\sub\\B.zpr", zo::AnsiFromBstr(second));
  SysFreeString(second);
  VariantClear(&names);
}

// ---------------------------------------------------------------- layout

TEST_F(HostWorkspace, ALayoutFileKeepsTheFrameAndRestoresOnlyItsOwnFormat) {
  EXPECT_FALSE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  EXPECT_FALSE(mgr->SaveFrameState("", ""));
  frame->SetWindowPos(nullptr, 10, 20, 500, 400, SWP_NOZORDER);
  ASSERT_TRUE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));
  std::string text = sandbox().readFile("w/lay.ini");
  EXPECT_NE(std::string::npos, text.find("[WorkState_v1_1]"));
  EXPECT_NE(std::string::npos, text.find("[WorkState_v1_1.DockState]"));
  EXPECT_NE(std::string::npos, text.find("ExistMaximizedMDIChildWindow=FALSE"));
  EXPECT_NE(std::string::npos, text.find("[Format Version]"));
  EXPECT_NE(std::string::npos, text.find("Version=2.0"));
  // Not through the working copies.
  EXPECT_EQ(nullptr, mgr->Copies().Find("C:\\w\\lay.ini"));

  auto left = [this] {
    RECT rc{};
    frame->GetWindowRect(&rc);
    return rc.left;
  };
  frame->SetWindowPos(nullptr, 70, 20, 500, 400, SWP_NOZORDER);
  ASSERT_TRUE(mgr->LoadFrameState("", "C:\\w\\lay.ini"));
  EXPECT_EQ(10, left());
  // An older file restores nothing and still succeeds.
  frame->SetWindowPos(nullptr, 70, 20, 500, 400, SWP_NOZORDER);
  WritePrivateProfileStringA("Format Version", nullptr, nullptr, "C:\\w\\lay.ini");
  EXPECT_TRUE(mgr->LoadFrameState("WorkState_v1_1", "C:\\w\\lay.ini"));
  EXPECT_EQ(70, left());
}

}  // namespace

// A document kind of an add-in: any file opens.
class WsLayoutTestDoc : public CDocument {
  DECLARE_DYNCREATE(WsLayoutTestDoc)
 public:
  BOOL OnOpenDocument(LPCSTR) override { return TRUE; }
};
IMPLEMENT_DYNCREATE(WsLayoutTestDoc, CDocument)

// A window that holds no file and names itself, as the trace window does.
class WsLayoutWindowDoc : public CDocument {
  DECLARE_DYNCREATE(WsLayoutWindowDoc)
 public:
  BOOL OnNewDocument() override {
    m_strPathName = "Window";
    return TRUE;
  }
  BOOL OnOpenDocument(LPCSTR path) override {
    opened.push_back(path);
    return OnNewDocument();
  }
  static std::vector<std::string> opened;
};
IMPLEMENT_DYNCREATE(WsLayoutWindowDoc, CDocument)
std::vector<std::string> WsLayoutWindowDoc::opened;

class WsLayoutTestView : public CView {
  DECLARE_DYNCREATE(WsLayoutTestView)
};
IMPLEMENT_DYNCREATE(WsLayoutTestView, CView)

namespace {

// The add-in's text kind, added to the application.
CZeltBaseDocTemplate* AddTextTemplate(CWinApp& app) {
  auto* docTemplate = new CZeltBaseDocTemplate(13101, RUNTIME_CLASS(WsLayoutTestDoc), RUNTIME_CLASS(CMDIChildWnd),
                                               RUNTIME_CLASS(WsLayoutTestView), "TestText");
  app.AddDocTemplate(docTemplate);
  return docTemplate;
}

TEST_F(HostWorkspace, ChildFramesAreKeptWithPathsRelativeToTheWorkspace) {
  CZeltBaseDocTemplate* docTemplate = AddTextTemplate(*app);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  CDocument* doc = docTemplate->OpenDocumentFile("C:\\w\\src\\a.txt");
  ASSERT_NE(nullptr, doc);
  CDocument* untitled = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(nullptr, untitled);
  ASSERT_TRUE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));
  std::string text = sandbox().readFile("w/lay.ini");
  EXPECT_NE(std::string::npos, text.find("DocPathName=.\\src\\a.txt"));
  EXPECT_NE(std::string::npos, text.find("DocTemplateName=TestText"));
  EXPECT_NE(std::string::npos, text.find("DocumentString=Zelt Text Document"));
  // The untitled document is left out.
  EXPECT_EQ(text.find("DocPathName="), text.rfind("DocPathName="));

  doc->OnCloseDocument();
  untitled->OnCloseDocument();
  ASSERT_EQ(nullptr, docTemplate->GetFirstDocPosition());
  ASSERT_TRUE(mgr->LoadFrameState("", "C:\\w\\lay.ini"));
  POSITION pos = docTemplate->GetFirstDocPosition();
  ASSERT_NE(nullptr, pos);
  CDocument* again = docTemplate->GetNextDoc(pos);
  EXPECT_EQ(CString("C:\\w\\src\\a.txt"), again->GetPathName());
  EXPECT_EQ(nullptr, pos);
  again->OnCloseDocument();
}

// Two windows on one file come back as two windows on one document;
// beside it a file with one window keeps one.  A restore onto windows
// open already takes those and makes none in excess.
TEST_F(HostWorkspace, TwoWindowsOnOneFileComeBackAsTwoViewsOfOneDocument) {
  CZeltBaseDocTemplate* docTemplate = AddTextTemplate(*app);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  CDocument* twice = docTemplate->OpenDocumentFile("C:\\w\\a.txt");
  CDocument* once = docTemplate->OpenDocumentFile("C:\\w\\b.txt");
  ASSERT_TRUE(twice && once);
  CFrameWnd* second = docTemplate->CreateNewFrame(twice, nullptr);
  ASSERT_NE(nullptr, second);
  second->InitialUpdateFrame(twice, TRUE);
  ASSERT_TRUE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));

  // Per open file, the number of its windows.
  const auto windows = [docTemplate] {
    std::map<std::string, int> out;
    for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;) {
      CDocument* doc = docTemplate->GetNextDoc(pos);
      int& n = out[static_cast<LPCSTR>(doc->GetPathName())];
      for (POSITION v = doc->GetFirstViewPosition(); v; doc->GetNextView(v)) ++n;
    }
    return out;
  };
  const std::map<std::string, int> expected{{"C:\\w\\a.txt", 2}, {"C:\\w\\b.txt", 1}};
  ASSERT_EQ(expected, windows());
  ASSERT_TRUE(mgr->LoadFrameState("", "C:\\w\\lay.ini"));
  EXPECT_EQ(expected, windows());

  twice->OnCloseDocument();
  once->OnCloseDocument();
  ASSERT_EQ(nullptr, docTemplate->GetFirstDocPosition());
  ASSERT_TRUE(mgr->LoadFrameState("", "C:\\w\\lay.ini"));
  EXPECT_EQ(expected, windows());
  for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;) docTemplate->GetNextDoc(pos)->OnCloseDocument();
}

TEST_F(HostWorkspace, AWindowThatHoldsNoFileComesBackAsANewDocumentNotAFile) {
  auto* docTemplate = new CZeltBaseDocTemplate(13101, RUNTIME_CLASS(WsLayoutWindowDoc), RUNTIME_CLASS(CMDIChildWnd),
                                               RUNTIME_CLASS(WsLayoutTestView), "TestWindow");
  app->AddDocTemplate(docTemplate);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  CDocument* doc = docTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));
  const std::string text = sandbox().readFile("w/lay.ini");
  EXPECT_NE(std::string::npos, text.find("DocTemplateName=TestWindow")) << text;
  EXPECT_NE(std::string::npos, text.find("DocPathName=\r\n")) << text;

  doc->OnCloseDocument();
  WsLayoutWindowDoc::opened.clear();
  ASSERT_TRUE(mgr->LoadFrameState("", "C:\\w\\lay.ini"));
  POSITION pos = docTemplate->GetFirstDocPosition();
  ASSERT_NE(nullptr, pos);
  CDocument* again = docTemplate->GetNextDoc(pos);
  EXPECT_EQ(CString("Window"), again->GetPathName());
  EXPECT_TRUE(WsLayoutWindowDoc::opened.empty()) << WsLayoutWindowDoc::opened.front();
  again->OnCloseDocument();
}

// The restore maximises the active child when the layout says one was
// maximised: a child maximised behind the active one does not make the
// active one come back maximised; it keeps that in its own placement.
TEST_F(HostWorkspace, TheActiveChildAloneDecidesWhetherTheRestoreMaximisesIt) {
  CZeltBaseDocTemplate* docTemplate = AddTextTemplate(*app);
  ASSERT_TRUE(mgr->OpenWorkspace("C:\\w\\ws.zws"));
  const auto frameOf = [](CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CMDIChildWnd*>(doc->GetNextView(pos)->GetParentFrame());
  };
  CDocument* behind = docTemplate->OpenDocumentFile("C:\\w\\a.txt");
  CDocument* front = docTemplate->OpenDocumentFile("C:\\w\\b.txt");
  ASSERT_TRUE(behind && front);
  frameOf(behind)->ShowWindow(SW_SHOWMAXIMIZED);
  frameOf(front)->MDIActivate();
  ASSERT_TRUE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/lay.ini").find("ExistMaximizedMDIChildWindow=FALSE"));
  frameOf(front)->MDIMaximize();
  ASSERT_TRUE(mgr->SaveFrameState("", "C:\\w\\lay.ini"));
  EXPECT_NE(std::string::npos, sandbox().readFile("w/lay.ini").find("ExistMaximizedMDIChildWindow=TRUE"));
  behind->OnCloseDocument();
  front->OnCloseDocument();
}

TEST(HostLayoutTree, EmptyFloatingDockBarsAreDropped) {
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode("WorkState_v1_1");
  SECPersistentTreeNode* dock = root->AddChild("DockState");
  dock->SetIntValue("Bars", 3);
  const int bars[][2] = {{59419, 1}, {59423, 0}, {59423, 2}};
  for (int i = 0; i < 3; ++i) {
    SECPersistentTreeNode* bar = dock->AddChild(("Bar-" + std::to_string(i)).c_str());
    bar->SetIntValue("BarID", bars[i][0]);
    bar->SetIntValue("Bars", bars[i][1]);
  }
  zelt::CMySECWorkspaceMgrEx::RemoveEmptyFloatingBars(root);
  EXPECT_NE(nullptr, dock->FindChild("Bar-0"));
  EXPECT_EQ(nullptr, dock->FindChild("Bar-1"));
  EXPECT_NE(nullptr, dock->FindChild("Bar-2"));
  zelt::CMySECWorkspaceMgrEx::RemoveEmptyFloatingBars(nullptr);
}

}  // namespace
