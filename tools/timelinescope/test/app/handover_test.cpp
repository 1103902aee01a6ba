// TimelineScope's start: the command line's own switches, the hand-over
// command, the file-type registration behind "reg", no settings written
// by an unregistering start, and the hand-over between two real
// processes of the program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "mfc/frame.h"
#include "mfc/globals.h"
#include "testkit/piped.h"
#include "testkit/sandbox.h"
#include "timeline/ddeexec.h"
#include "timeline/trackdoc.h"
#include "timeline/trackview.h"
#include "timeline/mainframe.h"
#include "tsapp.h"
#include "ui/window.h"
#include "win/module.h"
#include "win/registry.h"
#include "mfc/globals.h"
#include "zelt/lazydocmgr.h"

namespace timeline {
namespace {

// The default value of a key under HKEY_CLASSES_ROOT. Every failed query reads "(none)", be it a
// missing key or a value too long for the 512 bytes, while a key with an empty default reads "".
std::string TsClassRoot(const std::string& key) {
  char value[512] = {};
  LONG size = sizeof value;
  if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return "(none)";
  return value;
}

class TsStart : public zt::SandboxTest {};

// A switch counts only when it is marked as a flag and spelled in exact lower case.
TEST_F(TsStart, TheSwitchesAreExactAndTheRestGoesToTheFramework) {
  const struct {
    const char* word;
    bool flag;
    bool noshare, reg;
    const char* file;
  } cases[] = {{"noshare", true, true, false, ""},
               {"reg", true, false, true, ""},
               {"NoShare", true, false, false, ""},
               {"noshare", false, false, false, "noshare"},
               {"C:\\d\\a.zxk", false, false, false, "C:\\d\\a.zxk"}};
  for (const auto& c : cases) {
    CMyCommandLineInfo info;
    // The second argument says whether the word came with a switch character. "noshare" without it
    // becomes the file name, whereas "NoShare" with it sets neither switch and leaves the file
    // name empty.
    info.ParseParam(c.word, c.flag, TRUE);
    EXPECT_EQ(info.m_bNoShare != FALSE, c.noshare) << c.word;
    EXPECT_EQ(info.m_bReg != FALSE, c.reg) << c.word;
    EXPECT_EQ(info.m_strFileName, c.file) << c.word;
  }
  EXPECT_EQ(CTimelineScopeApp::OpenCommand("C:\\d\\a.zxk"), "[open(\"C:\\d\\a.zxk\")]");
  EXPECT_EQ(CTimelineScopeApp::OpenCommand(""), "[open(\"\")]");
  // A path too long to be made whole in the command's room goes as given.
  const std::string longPath = "C:\\d\\" + std::string(1100, 'x') + ".zxk";
  // The path has 5 + 1100 + 4 = 1109 characters, and the command must hold all of them, neither
  // cut nor dropped.
  EXPECT_EQ(CTimelineScopeApp::OpenCommand(longPath.c_str()), "[open(\"" + longPath + "\")]");
  // The help file: the folder above the program's, then Help.
  EXPECT_EQ(CTimelineScopeApp::HelpFilePath("C:\\Zelt\\bin\\TimelineScope.exe"),
            "C:\\Zelt\\Help\\TimelineScope.hlp>gui");
  // The last folder gives way to Help whatever its drive, and a program name without .exe leads to
  // the same file name. The part after ">" names the window for WinHelp.
  EXPECT_EQ(CTimelineScopeApp::HelpFilePath("Z:\\opt\\zelt\\bin\\TimelineScope"),
            "Z:\\opt\\zelt\\Help\\TimelineScope.hlp>gui");
}

// The registrations run one after another on the same registry, and each stage starts from what
// the last one left. Their order therefore matters.
TEST_F(TsStart, RegistrationWritesOnlyWithRegAndKeepsAnotherTypesExtension) {
  // Gives a new manager that the caller owns; the template added to it belongs to the manager and
  // goes with it.
  auto make = [](BOOL reg) {
    auto* manager = new zelt::CLazyDocManager;
    manager->m_bOpen = manager->m_bDefaultIcon = reg;
    manager->m_strProgram = "C:\\Program Files\\Vantori\\TimelineScope.exe";
    auto* t =
        new CSingleDocTemplate(128, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTrackView));
    // Seven fields parted by line breaks, of which the second and third are empty. The fifth is
    // the extension, the sixth the type id used as the registry key, and the seventh the type's
    // readable name.
    t->SetDocStrings("TimelineScope\n\n\nZXK Files (*.zxk)\n.ZXK\nZediVazid.Zxkfile\nVantori Track Data");
    manager->AddDocTemplate(t);
    return manager;
  };
  {
    std::unique_ptr<CDocManager> none(make(FALSE));
    none->RegisterShellFileTypes(TRUE);
    // With both flags off the call writes neither the type nor the extension, even though
    // registration was asked for.
    EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile"), "(none)");
    EXPECT_EQ(TsClassRoot(".ZXK"), "(none)");
  }
  // An empty extension default gets the type id.
  ::RegSetValueA(HKEY_CLASSES_ROOT, ".ZXK", REG_SZ, "", 0);
  {
    std::unique_ptr<CDocManager> reg(make(TRUE));
    reg->RegisterShellFileTypes(TRUE);
  }
  EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile"), "Vantori Track Data");
  // The program's path holds a space, so it stands in quotes, as does the "%1" that receives the
  // file's path.
  EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile\\shell\\open\\command"),
            "\"C:\\Program Files\\Vantori\\TimelineScope.exe\" \"%1\"");
  EXPECT_EQ(TsClassRoot(".ZXK"), "ZediVazid.Zxkfile");
  // The program's code holds no icon: index 0.
  EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile\\DefaultIcon"), "C:\\Program Files\\Vantori\\TimelineScope.exe,0");
  // Held by another type: the extension keeps its value, the type's keys are written.
  ::RegSetValueA(HKEY_CLASSES_ROOT, ".ZXK", REG_SZ, "Other.Type", 0);
  ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "ZediVazid.Zxkfile");
  {
    std::unique_ptr<CDocManager> reg(make(TRUE));
    reg->RegisterShellFileTypes(TRUE);
  }
  // The type's keys were deleted just before this run, so the readable name found next can only
  // have been written by it.
  EXPECT_EQ(TsClassRoot(".ZXK"), "Other.Type");
  EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile"), "Vantori Track Data");
  // Another type's long name (past the path length) is kept too.
  const std::string longType = "Other." + std::string(400, 'T');
  ::RegSetValueA(HKEY_CLASSES_ROOT, ".ZXK", REG_SZ, longType.c_str(), 0);
  {
    std::unique_ptr<CDocManager> reg(make(TRUE));
    reg->RegisterShellFileTypes(TRUE);
  }
  // The type name has 6 + 400 = 406 characters. The larger buffer takes it whole, so a shortened
  // value would show up as a difference.
  char held[1024] = {};
  LONG heldSize = sizeof held;
  ASSERT_EQ(ERROR_SUCCESS, ::RegQueryValueA(HKEY_CLASSES_ROOT, ".ZXK", held, &heldSize));
  EXPECT_EQ(std::string(held), longType);
  // The program's resources hold icon 1, the first template's.
  const HINSTANCE old = AfxGetResourceHandle();
  // The resource handle is global to the process, so it is put back once the registration is done.
  AfxSetResourceHandle(::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL"));
  {
    std::unique_ptr<CDocManager> reg(make(TRUE));
    reg->RegisterShellFileTypes(TRUE);
  }
  AfxSetResourceHandle(old);
  // The earlier runs left ",0" here, so this also shows that a later registration replaces the
  // icon entry.
  EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile\\DefaultIcon"), "C:\\Program Files\\Vantori\\TimelineScope.exe,1");
}

TEST_F(TsStart, TheDefaultIconIsTheResourcesIcon1ElseIcon0) {
  static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
  ASSERT_TRUE(resources);
  const HINSTANCE old = AfxGetResourceHandle();
  // The round with the resources comes first. The null handle then has to turn the ",1" already in
  // the registry back into ",0".
  for (const auto& [module, icon] : {std::pair<HINSTANCE, const char*>{resources, ",1"}, {HINSTANCE(), ",0"}}) {
    AfxSetResourceHandle(module);
    zelt::CLazyDocManager manager;
    manager.m_bOpen = manager.m_bDefaultIcon = TRUE;
    manager.m_strProgram = "C:\\bin\\TimelineScope.exe";
    auto* t =
        new CSingleDocTemplate(128, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTrackView));
    t->SetDocStrings("TimelineScope\n\n\nZXK Files (*.zxk)\n.ZXK\nZediVazid.Zxkfile\nVantori Track Data");
    manager.AddDocTemplate(t);
    manager.RegisterShellFileTypes(TRUE);
    EXPECT_EQ(TsClassRoot("ZediVazid.Zxkfile\\DefaultIcon"), std::string("C:\\bin\\TimelineScope.exe") + icon);
  }
  AfxSetResourceHandle(old);
}

TEST_F(TsStart, AnUnregisteringStartWritesNoSettings) {
  // The key is deleted before each round, so no round sees another's settings. The second round
  // shows that a normal exit does write them; without it the first would prove little.
  for (bool unregister : {true, false}) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\TimelineSuite");
    CTimelineScopeApp app;
    app.SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
    app.m_bUnregister = unregister;
    app.ExitInstance();
    // 7 is the default handed in and comes back only when the entry is missing. After an
    // unregistering start the comparison is true, and after a normal one a stored value other than
    // 7 makes it false.
    EXPECT_EQ(app.GetProfileInt("PrintSettings", "PrintObjAll", 7) == 7, unregister) << unregister;
    EXPECT_EQ(app.GetProfileInt("ViewSettings", "ShowGrid", 7) == 7, unregister) << unregister;
  }
}

// ---- two processes ----

class TsHandOver : public zt::SandboxTest {
 protected:
  // Tries to open a conversation with any running instance. The result is kept first so that both
  // atoms are released on success and failure alike; global atoms are counted, so this drops only
  // the references taken here.
  static BOOL Reach(CDdeExecClient& client) {
    const ATOM app = ::GlobalAddAtomA("TimelineScope");
    const ATOM topic = ::GlobalAddAtomA("System");
    const BOOL found = client.Initiate(app, topic);
    ::GlobalDeleteAtom(app);
    ::GlobalDeleteAtom(topic);
    return found;
  }
  // Waits until a running instance answers (it has made its window).
  static bool WaitForServer(CDdeExecClient& client) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each miss is followed by a pause of at most 50 ms, cut short by a posted message, and then
    // by a new broadcast. An instance still starting has no window to receive the earlier ones.
    while (std::chrono::steady_clock::now() < end) {
      if (Reach(client)) return true;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    return false;
  }
  static std::string Title(HWND hwnd) {
    char text[512] = {};
    ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  // A top-level window of any of this user's processes whose title holds part.
  static HWND Titled(const std::string& part) {
    // The callback captures nothing and gets a single LPARAM, so the text sought and the window
    // found travel together in one struct.
    struct Search {
      const std::string& part;
      HWND found{};
    } search{part};
    ::EnumWindows(
        [](HWND w, LPARAM param) {
          auto* s = reinterpret_cast<Search*>(param);
          // TRUE goes on to the next window, FALSE ends the search at the first match. Without a
          // match the result stays null, which lets callers poll.
          if (Title(w).find(s->part) == std::string::npos) return TRUE;
          s->found = w;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // Writes a track file and the task list it names, and returns the track file's path in the form
  // the child process can open. A second call writes the same a.zxl again, so several track files
  // can share it.
  std::string Track(const std::string& name) {
    sandbox().writeFile(
        "d/" + name,
        "Zelt:OsmoQuor:1.0\nSessionCode=S1\nDate=2026,12,29,8,30,0,0\nComment=********\nTaskList=a.zxl\n"
        "FootmarkNumber=0\n[Tracks]\n6 0 1 0 0 1000\n");
    sandbox().writeFile("d/a.zxl",
                        "Zelt:OsmoQuor:1.0\nSessionCode=S1\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\n"
                        "Comment=********\nProject=C:\\w\\set\\p.zxp\n[Objects]\n0 1 0 Main\n");
    // The child has no C: of the sandbox: the native path under Z:.
    std::string path = "Z:" + sandbox().root() + "/d/" + name;
    // For example, a sandbox at /tmp/s gives Z:\tmp\s\d\a00000.zxk.
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
};

TEST_F(TsHandOver, AFirstInstanceFindsNoServer) {
  CDdeExecClient client;
  EXPECT_FALSE(Reach(client));
  // Without a conversation the command has to fail and not count as delivered.
  EXPECT_FALSE(client.Execute("[open(\"C:\\d\\a00000.zxk\")]"));
}

TEST_F(TsHandOver, ASecondStartHandsItsFileToTheFirstAndEnds) {
  const std::string first = Track("a00000.zxk"), second = Track("b00000.zxk");
  zt::PipedProcess running("../root/bin/TimelineScope", {first});
  HWND server{};
  {
    // Gone before the next starts: their broadcast would wait for its
    // window while this process waits for them.
    CDdeExecClient probe;
    ASSERT_TRUE(WaitForServer(probe));
    // The window handle outlives the conversation and is used below to follow the title.
    server = probe.GetServer();
    probe.Terminate();
  }
  EXPECT_NE(Title(server).find("a00000"), std::string::npos) << Title(server);
  zt::PipedProcess again("../root/bin/TimelineScope", {second});
  const int status = again.wait();
  // Only a normal end, as opposed to one by a signal, is asked for here; the third start below
  // must also return 0.
  EXPECT_TRUE(WIFEXITED(status));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The second process may be gone before the first has shown the new file, so the title is polled
  // for up to 20 seconds.
  while (Title(server).find("b00000") == std::string::npos && std::chrono::steady_clock::now() < end)
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
  EXPECT_NE(Title(server).find("b00000"), std::string::npos) << Title(server);
  // A start with the file already shown ends too, and one window is left.
  zt::PipedProcess same("../root/bin/TimelineScope", {second});
  const int sameStatus = same.wait();
  EXPECT_TRUE(WIFEXITED(sameStatus) && WEXITSTATUS(sameStatus) == 0);
  int windows = 0;
  ::EnumWindows(
      [](HWND w, LPARAM count) {
        // The count covers the windows of all processes, so one left behind by the second or third
        // start would raise it above 1.
        if (Title(w).find(" - TimelineScope") != std::string::npos) ++*reinterpret_cast<int*>(count);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 1);
  // A direct command is acknowledged too.
  CDdeExecClient client;
  ASSERT_TRUE(Reach(client));
  // The window shows the second file by now, so this command asks for a real change back to the
  // first.
  EXPECT_TRUE(client.Execute(CTimelineScopeApp::OpenCommand(first.c_str())));
  client.Terminate();
  running.kill();
}

TEST_F(TsHandOver, ANoshareInstanceAnswersNobody) {
  const std::string file = Track("a00000.zxk");
  zt::PipedProcess running("../root/bin/TimelineScope", {"-noshare", file});
  // It is up when its window exists.
  HWND window{};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // This instance answers no broadcast, so its window title is the sign that it is up. Without
  // this wait the failed Reach below could just mean that the process had not started yet.
  while (!(window = Titled("a00000")) && std::chrono::steady_clock::now() < end)
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
  ASSERT_TRUE(window);
  CDdeExecClient client;
  EXPECT_FALSE(Reach(client));
  running.kill();
}

}  // namespace
}  // namespace timeline
