// Object names, the OS ID header file, the path operations and the text
// file helper.
#include <gtest/gtest.h>

#include "kernelcodes.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/scripted.h"
#include "hooks.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "shell.h"
#include "osdialogs.h"
#include "osnames.h"
#include "quorimage.h"
#include "quorreader.h"
#include "rtosmessage.h"
#include "rtospaths.h"
#include "shell/htmlhelp.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "ufilebasic.h"
#include "ui/msgbox.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace ovtest {
namespace {

class NamesTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    kernel_ = &reader_;
    types_ = &quor_;
  }
  void TearDown() override {
    reader_.ReleaseObjectSet();
    KernelTest::TearDown();
  }
  void Load(const QuorImage& image) {
    image.Apply(*target_, *program_);
    ASSERT_EQ(1, reader_.BuildObjectSet());
    ASSERT_EQ(1, reader_.IsKernelReady());
  }
  // A file in the sandbox, by its Windows-form path.
  std::string File(const std::string& name, const std::string& text) {
    sandbox().writeFile(name, text);
    return zw::ToWindows(sandbox().native(name));
  }
  COSsrvQuor reader_;
  COSObjTypQuor quor_;
  COSsrv* kernel_ = nullptr;
  COSObjTyp* types_ = nullptr;
  CRtosMessage reporter_;
  COSNameManager names_{kernel_, types_, reporter_};
};

TEST_F(NamesTest, TasksAreNamedByTheirStartRoutinesOrByDefault) {
  Load(QuorImage::Standard());
  program_->namesAt[0x8100] = {"worker", "alias"};
  program_->namesAt[0x8200] = {"worker"};
  ASSERT_TRUE(names_.Refresh());
  std::string name;
  EXPECT_EQ(0, names_.GetName(1, osmo::kTypeTask, name));
  EXPECT_EQ("worker", name);
  EXPECT_EQ(0, names_.GetName(2, osmo::kTypeTask, name));
  EXPECT_EQ("worker2", name);
  EXPECT_EQ(0, names_.GetName(3, osmo::kTypeTask, name));
  EXPECT_EQ("tsk3", name);
  EXPECT_EQ(0, names_.GetName(0, osmo::kTypeInterrupt, name));
  EXPECT_EQ("int0", name);
  EXPECT_EQ(-7, names_.GetName(9, osmo::kTypeTask, name));
  EXPECT_EQ(-10, names_.GetName(1, 6, name));
  EXPECT_EQ(13u, names_.tables.size());
  EXPECT_EQ(osmo::kTypeTask, names_.FindType(6)->type);

  // Rules of one table.
  EXPECT_EQ(-9, names_.RenameName(3, osmo::kTypeTask, "tsk3"));
  EXPECT_EQ(-9, names_.RenameName(3, osmo::kTypeTask, "worker"));
  EXPECT_EQ(-5, names_.RenameName(3, osmo::kTypeTask, std::string(1025, 'a')));
  EXPECT_EQ(0, names_.RenameName(3, osmo::kTypeTask, std::string(1024, 'a')));
  EXPECT_EQ(-7, names_.RenameName(7, osmo::kTypeTask, "seven"));
  EXPECT_EQ(-3, names_.AddName(0x10000, osmo::kTypeTask, "big"));
  EXPECT_EQ(-10, names_.AddName(1, 6, "none"));
  EXPECT_EQ(0, names_.RenameName(2, osmo::kTypeTask, "tsk3"));  // free again after the rename of 3
  EXPECT_EQ(0, names_.AddName(3, osmo::kTypeTask, "worker2"));
  names_.ClearNames();
  EXPECT_FALSE(names_.HasName(1, osmo::kTypeTask));
  EXPECT_EQ(13u, names_.tables.size());
}

TEST_F(NamesTest, RefreshReportsAKernelThatCannotBeRead) {
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(names_.Refresh());  // never built: the id read fails
  EXPECT_EQ((2u << 29) + 0x1130000u + (0x75u << 8) + 0x86u, reporter_.lastNumber());
  EXPECT_EQ(1u, names_.tables.size());
}

TEST_F(NamesTest, ObjectTypeTablesOfTheThreeKernels) {
  COSObjTypQuori4 i4;
  COSObjTypVorn vorn;
  int position = 0;
  std::vector<LONG> order;
  while (position != -1) order.push_back(vorn.NextId(position));
  EXPECT_EQ((std::vector<LONG>{0, 2, 3, 7, 8, 9, 11, 10, 4}), order);
  position = 40;
  EXPECT_EQ(-1, vorn.NextId(position));
  EXPECT_EQ(-1, position);
  EXPECT_EQ("dtq", std::string(i4.GetPrefix(15)));
  EXPECT_EQ("", std::string(quor_.GetPrefix(15)));
  EXPECT_EQ(13, quor_.GetTypeOfKind(13));
  EXPECT_EQ(-1, vorn.GetKindOfType(12));
  EXPECT_FALSE(quor_.GetDisplayName(0).IsEmpty());
  COSNameManager names(kernel_, types_, reporter_);
  EXPECT_EQ("sem4", names.DefaultName(4, osmo::kTypeSemaphore));
  EXPECT_EQ("4", names.DefaultName(4, 6));
}

constexpr const char* kMarker = "/* IDE uses the following information. Please do not edit.";

TEST_F(NamesTest, OsIdBlocksAreReadUpToTheirEnd) {
  struct Case {
    const char* what;
    std::string text;
    bool loads;
    const char* section;
    LONG number;
    const char* name;  // nullptr: not found
  };
  const std::string head = std::string("#define X 1\n") + kMarker + "\n";
  const Case cases[] = {
      {"plain", head + "[tsk]\n1:main\n2:idle\n*/\n", true, "TSK", 2, "idle"},
      {"CR LF", std::string(kMarker) + "\r\n[sem]\r\n4:lock\r\n", true, "sem", 4, "lock"},
      {"marker in other case", "/* ide uses THE following information. please do not edit.\n[tsk]\n1:a\n", true, "tsk",
       1, "a"},
      {"letter in the number", head + "[tsk]\n1a:x\n", false, "tsk", 1, nullptr},
      {"no number", head + "[tsk]\n:xyz\n", false, "tsk", 1, nullptr},
      {"no marker", "[tsk]\n1:a\n", false, "tsk", 1, nullptr},
      {"second section header starts afresh", head + "[tsk]\n1:a\n2:b\n[sem]\n1:s\n[tsk]\n3:c\n", true, "tsk", 1, ""},
      {"after the second header", head + "[tsk]\n1:a\n[TSK]\n3:c\n", true, "tsk", 3, "c"},
      {"stops at the end line", head + "[tsk]\n1:a\n*/\n[tsk]\n1a:broken\n", true, "tsk", 1, "a"},
      {"an entry without a name names nothing", head + "[tsk]\n2:two\n3:\n", true, "tsk", 3, ""},
      {"a later entry replaces", head + "[tsk]\n2:two\n2:deux\n", true, "tsk", 2, "deux"},
      {"entries before a section are dropped", head + "5:x\n[tsk]\n", true, "tsk", 5, ""},
      {"short lines are skipped", head + "[tsk]\n\nab\n7:seven\n", true, "tsk", 7, "seven"},
      {"file name needs its time stamp", head + "[filename]\nid.h\n", false, "tsk", 1, nullptr},
  };
  for (const Case& c : cases) {
    COSIDFile file;
    EXPECT_EQ(c.loads, file.Load(File("id.h", c.text).c_str()) != FALSE) << c.what;
    if (!c.loads) continue;
    std::string name = "unchanged";
    const BOOL found = file.Lookup(c.section, c.number, name);
    if (c.name && *c.name) {
      EXPECT_TRUE(found) << c.what;
      EXPECT_EQ(c.name, name) << c.what;
    } else {
      EXPECT_FALSE(found && !name.empty()) << c.what;
    }
  }
  COSIDFile file;
  ASSERT_TRUE(file.Load(File("id.h", head + "[filename]\nkernel.cfg\n10:20:30 26.12.29\n[tsk]\n1:a\n").c_str()));
  EXPECT_EQ("kernel.cfg", file.fileName);
  EXPECT_EQ("10:20:30 26.12.29", file.timeStamp);
  std::string name = "x";
  EXPECT_FALSE(file.Lookup("tsk", 9, name));
  EXPECT_EQ("", name);  // the section is there, the number not
  name = "x";
  EXPECT_FALSE(file.Lookup("mbx", 1, name));
  EXPECT_EQ("x", name);
  EXPECT_FALSE(file.Load((zw::ToWindows(sandbox().native("")) + "\\no\\such.h").c_str()));
}

TEST_F(NamesTest, TheIdFileRenamesTheObjectsItNames) {
  Load(QuorImage::Standard());
  ASSERT_TRUE(names_.Refresh());
  COSIDFile file;
  ASSERT_TRUE(
      file.Load(File("id.h", std::string(kMarker) + "\n[tsk]\n2:sender\n3:\n9:ghost\n[SEM]\n1:lock\n").c_str()));
  EXPECT_TRUE(names_.ApplyIdFile(file));
  std::string name;
  names_.GetName(2, osmo::kTypeTask, name);
  EXPECT_EQ("sender", name);
  names_.GetName(3, osmo::kTypeTask, name);
  EXPECT_EQ("tsk3", name);
  names_.GetName(1, osmo::kTypeSemaphore, name);
  EXPECT_EQ("lock", name);
  EXPECT_FALSE(names_.HasName(9, osmo::kTypeTask));
}

TEST_F(NamesTest, TheProfileKeepsTheFileRelativeToTheProfile) {
  target_->profileFileName = "C:\\prj\\p.zdp";
  target_->profileStrings["RTOS/IDFILE"] = "\"os\\id.h\"";
  CString path;
  ASSERT_TRUE(COSIDFile::GetFileName(path));
  EXPECT_EQ("C:\\prj\\os\\id.h", std::string(path));
  target_->profileStrings["RTOS/IDFILE"] = "\"D:\\x.h\"";
  ASSERT_TRUE(COSIDFile::GetFileName(path));
  EXPECT_EQ("D:\\x.h", std::string(path));
  target_->profileStrings["RTOS/IDFILE"] = "\"\"";
  ASSERT_TRUE(COSIDFile::GetFileName(path));
  EXPECT_TRUE(path.IsEmpty());

  ASSERT_TRUE(COSIDFile::StoreFileName("C:\\prj\\os\\id.h"));
  EXPECT_EQ("\"os\\id.h\"", target_->profileStrings["RTOS/IDFILE"]);
  target_->profileFileName.clear();
  EXPECT_FALSE(COSIDFile::StoreFileName("C:\\prj\\os\\id.h"));
}

TEST(RtosPaths, RelativePathsAndDriveParts) {
  struct Case {
    const char* base;
    const char* target;
    const char* relative;
  };
  const Case cases[] = {
      {"C:\\P\\APP\\a.zpr", "C:\\P\\OS\\f.h", "..\\OS\\f.h"},
      {"C:\\P\\APP\\a.zpr", "C:\\P\\APP\\f.h", "f.h"},
      {"C:\\P\\APP\\a.zpr", "c:\\p\\app\\f.h", "f.h"},
      {"C:\\P\\APP\\a.zpr", "D:\\x.h", "D:\\x.h"},
      {"C:\\P\\a", "C:\\P\\SUB\\f.h", "SUB\\f.h"},
      {"C:\\ONE\\a", "C:\\TWO\\f.h", "C:\\TWO\\f.h"},
      {"C:\\P\\A\\B\\a", "C:\\P\\f.h", "..\\..\\f.h"},
      {"C:\\P\\a", "\\\\server\\share\\f.h", "\\\\server\\share\\f.h"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.relative, osmo::MakePathRelativeTo(c.base, c.target)) << c.target;

  EXPECT_EQ("C:\\", osmo::GetDrivePrefix("C:\\x\\y"));
  EXPECT_EQ("C:", osmo::GetDrivePrefix("C:name"));
  EXPECT_EQ("C:/", osmo::GetDrivePrefix("C:/x"));
  EXPECT_EQ("", osmo::GetDrivePrefix("x\\y"));
  EXPECT_EQ("C:\\x/", osmo::GetFolderPart("C:\\x/y", true));
  EXPECT_EQ("\\x\\", osmo::GetFolderPart("C:\\x\\y", false));
  EXPECT_EQ("", osmo::GetFolderPart("y", true));

  EXPECT_EQ("C:\\A\\C\\", osmo::ResolveFullPathByText("C:\\A\\.\\B\\..\\C\\"));
  EXPECT_EQ("C:\\A\\C\\f", osmo::ResolveFullPathByText("C:\\A\\.\\B\\..\\C\\f"));
  EXPECT_EQ("", osmo::ResolveFullPathByText("C:\\..\\..\\f"));
}

TEST_F(NamesTest, CurrentDriveAndFolder) {
  zw::SetDriveRoot('C', sandbox().root());
  sandbox().writeFile("sub/keep.txt", "");
  ASSERT_TRUE(osmo::SetCurrentFolder("C:\\sub"));
  EXPECT_EQ("c:\\", osmo::GetCurrentDriveRoot());
  EXPECT_EQ("C:\\sub", osmo::GetDriveCurrentFolder(""));
  EXPECT_EQ("", osmo::GetDriveCurrentFolder("Q:"));
  EXPECT_EQ(0u, GetErrorMode());
  char now[1024] = {};
  GetCurrentDirectoryA(sizeof now, now);
  EXPECT_EQ("C:\\sub", std::string(now));
  EXPECT_EQ("C:\\sub\\f.h", osmo::ResolveFullPath("f.h"));
  zw::SetDriveRoot('C', "");
}

TEST_F(NamesTest, TextFilesReadEitherLineEndAndAreWrittenWhole) {
  CString line;
  CUFileBasic empty("empty.txt", sandbox().native("").c_str());
  File("empty.txt", "");
  ASSERT_EQ(0, empty.Open());
  EXPECT_EQ(1, empty.ReadLine(line));
  EXPECT_EQ(0, empty.isOpen);

  File("lines.txt", "one\r\ntwo\nthree");
  CUFileBasic lines("lines.txt", zw::ToWindows(sandbox().native("")).c_str());
  ASSERT_EQ(0, lines.Open());
  std::vector<std::string> read;
  while (lines.ReadLine(line) == 0) read.push_back(static_cast<const char*>(line));
  EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), read);
  EXPECT_EQ(-1, CUFileBasic("none.txt", zw::ToWindows(sandbox().native("")).c_str()).Open());

  const std::string out = File("out.txt", "old");
  SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_READONLY);
  CUFileBasic writer(out.c_str(), "");
  EXPECT_EQ(0, writer.WriteAll("a\nb\n"));
  EXPECT_EQ("a\r\nb\r\n", sandbox().readFile("out.txt"));
  CUFileBasic missing("x.txt", (zw::ToWindows(sandbox().native("")) + "\\no\\such").c_str());
  EXPECT_EQ(-3, missing.WriteAll("a"));

  CTrackRecordPair pair;
  pair.previous = CTrackRecordPair::Record{{1, 2, 3, 4, 5}, "prev"};
  EXPECT_EQ("1 2 3 4 5 prev", pair.Format());
  pair.current = CTrackRecordPair::Record{{6, 7, 8, 9, 10}, ""};
  pair.AssignText("now", 1);
  pair.AssignText("ignored", 2);
  EXPECT_EQ("6 7 8 9 10 now\n1 2 3 4 5 prev", pair.Format());
  EXPECT_EQ(9, pair.GetField(3, 1));
  EXPECT_EQ(-1, pair.GetField(5, 1));
  pair.previous.reset();
  EXPECT_EQ(-1, pair.GetField(0, 0));
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

TEST_F(NamesTest, TheOsIdFileIsAskedForWhenTheProfileNamesNoneThatCanBeRead) {
  target_->profileFileName = zw::ToWindows(sandbox().native("p.zdp"));
  target_->profileStrings["RTOS/IDFILE"] = "\"missing.h\"";
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  bool cancelEnabled = true;
  std::string preset;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      char text[1024] = {};
      ::GetDlgItemTextA(dialog, CDialogSelectIDFile::kPathEdit, text, sizeof text);
      preset = text;
      cancelEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL)) != FALSE;
      ::SendMessageA(dialog, WM_COMMAND, CDialogSelectIDFile::kNoFile, 0);
    });
    osmo::SelectOsIdFile();
  }
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_NE(std::string::npos, zui::MessageBoxLog()[0].text.find("missing.h"));
  EXPECT_FALSE(cancelEnabled);
  EXPECT_NE(std::string::npos, preset.find("missing.h"));
  EXPECT_EQ("\"\"", target_->profileStrings["RTOS/IDFILE"]);
  // An empty name: no file wanted, nothing asked.
  osmo::SelectOsIdFile();
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(NamesTest, TheRamTraceIsClearedWithoutAskingUnlessTheTrackerCaptures) {
  osmo::Shell().manager = target_.Get();
  EXPECT_TRUE(osmo::QueryRamTraceClear(3, 1));
  target_->configInts["Trace/OCDQuorAH"] = 1;
  static bool stopped = false;
  osmo::Shell().hooks.trackerCaptureActive = [] { return true; };
  osmo::Shell().hooks.trackerStopCapture = [] { stopped = true; };
  EXPECT_TRUE(osmo::QueryRamTraceClear(2, 1));
  {
    zt::ModalHookScope hook([](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(osmo::QueryRamTraceClear(3, 1));
  }
  EXPECT_FALSE(stopped);
  {
    zt::ModalHookScope hook([](HWND dialog) {
      ::CheckDlgButton(dialog, CDlgRamTraceClear::kNoAsk, BST_CHECKED);
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(osmo::QueryRamTraceClear(3, 1));
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(1, osmo::RamTraceNoAsk());
  EXPECT_TRUE(osmo::QueryRamTraceClear(3, 1));  // not asked again
  osmo::RamTraceNoAsk() = 0;
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// The project service: its files, and whether a file is built.
zc::ComPtr<dbgfake::ScriptedObject> ProjectWithFiles(std::vector<std::string> files, const LONG& built) {
  auto project = dbgfake::NewScripted();
  project->members["GetProjectFiles"] = [files](dbgfake::ScriptArgs& a) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(files.size()));
    for (LONG i = 0; i < static_cast<LONG>(files.size()); ++i) {
      BSTR name = zo::BstrFromAnsi(files[static_cast<std::size_t>(i)]);
      SafeArrayPutElement(array, &i, name);
      SysFreeString(name);
    }
    if (VARIANT* v = dbgfake::ScriptedObject::Held(*a[2])) {
      v->vt = VT_ARRAY | VT_BSTR;
      v->parray = array;
    }
    return S_OK;
  };
  project->members["IsFileBuilt"] = [&built](dbgfake::ScriptArgs& a) {
    dbgfake::ScriptedObject::PutLong(*a[3], built);
    return S_OK;
  };
  return project;
}

// The OS ID file matches when the project holds its file, not built, with
// the modification time it names.
TEST_F(NamesTest, TheIdFileIsUpToDateWhenTheProjectsFileHasItsTime) {
  const std::string config = File("kernel.cfg", "settings");
  LONG built = 0;
  auto project = ProjectWithFiles({"C:\\p\\main.c", config}, built);
  osmo::Shell().project = project.Get();
  COSIDFile file;
  file.fileName = "D:\\elsewhere\\KERNEL.CFG";
  file.timeStamp = osmo::FileTimeStamp(config);
  ASSERT_FALSE(file.timeStamp.empty());
  EXPECT_TRUE(file.IsUpToDate());
  built = 1;
  EXPECT_FALSE(file.IsUpToDate());  // a file the project builds is no configuration
  built = 0;
  file.timeStamp = "00:00:00 00.01.01";
  EXPECT_FALSE(file.IsUpToDate());
  file.timeStamp = osmo::FileTimeStamp(config);
  file.fileName = "other.cfg";
  EXPECT_FALSE(file.IsUpToDate());
  osmo::Shell().project = nullptr;
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// A profile that names a readable OS ID file matching the program: its
// names are taken, and nothing is asked.
TEST_F(NamesTest, TheProfilesOsIdFileNamesTheObjectsWithoutAsking) {
  Load(QuorImage::Standard());
  osmo::Shell().kernel = &reader_;
  osmo::ObjectTypes() = &quor_;
  const std::string config = File("kernel.cfg", "settings");
  File("os/id.h",
       std::string(kMarker) + "\n[filename]\nkernel.cfg\n" + osmo::FileTimeStamp(config) + "\n[tsk]\n2:sender\n*/\n");
  LONG built = 0;
  auto project = ProjectWithFiles({config}, built);
  osmo::Shell().project = project.Get();
  target_->profileFileName = zw::ToWindows(sandbox().native("p.zdp"));
  target_->profileStrings["RTOS/IDFILE"] = "\"os\\id.h\"";
  zui::ClearMessageBoxes();
  bool asked = false;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      asked = true;
      ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    osmo::SelectOsIdFile();
  }
  EXPECT_FALSE(asked);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  std::string name;
  EXPECT_EQ(0, osmo::NameManager().GetName(2, osmo::kTypeTask, name));
  EXPECT_EQ("sender", name);
  osmo::Shell().project = nullptr;
  osmo::Shell().kernel = nullptr;
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// The OS ID file dialog's Browse button starts in the folder of the named
// file (or at the text when it names no file) and takes the chosen path;
// its help button and the help key show the topic of the CPU family.
TEST_F(NamesTest, TheIdFileDialogBrowsesFromTheNamedFileAndShowsItsHelpTopic) {
  const std::string existing = File("os/id.h", "/* */");
  const std::string folder = zw::ToWindows(sandbox().native("os"));
  const std::string chosen = zw::ToWindows(sandbox().native("chosen.h"));
  auto host = zc::MakeObject<dbgfake::FakeHost>();
  auto tree = dbgfake::NewScripted();
  tree->members["GetCPUName"] = [&](dbgfake::ScriptArgs&) {
    tree->result->vt = VT_BSTR;
    tree->result->bstrVal = zo::BstrFromAnsi("Vorn");
    return S_OK;
  };
  host->SetObject("TreeDesk.Service", tree.Get());
  zaddin::IApplication* savedApp = zaddin::State().app;
  zaddin::State().app = host.Get();
  zsh::ClearHtmlHelpLog();

  struct Browse {
    std::string before;
    std::vector<std::string> answer;  // empty: cancelled
    std::string initialDir;
    std::string after;
  } cases[] = {
      {existing, {chosen}, folder, chosen},
      {folder + "\\missing.h", {chosen}, folder + "\\missing.h", chosen},
      {existing, {}, folder, existing},
  };
  COSIDFile file;
  for (const Browse& c : cases) {
    SCOPED_TRACE(c.before);
    std::string after;
    std::vector<zsh::CommonDialogRecord> shown;
    CDialogSelectIDFile dialog(nullptr, file, TRUE);
    dialog.path = c.before.c_str();
    {
      zt::ModalHookScope hook([&](HWND window) {
        const std::size_t before = zsh::CommonDialogLog().size();
        zt::AnswerFileDialog(c.answer);
        ::SendMessageA(window, WM_COMMAND, CDialogSelectIDFile::kBrowse, 0);
        const auto log = zsh::CommonDialogLog();
        shown.assign(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
        char text[1024] = {};
        ::GetDlgItemTextA(window, CDialogSelectIDFile::kPathEdit, text, sizeof text);
        after = text;
        ::SendMessageA(window, WM_COMMAND, CDialogSelectIDFile::kNoFile, 0);
      });
      EXPECT_EQ(CDialogSelectIDFile::kNoFileResult, dialog.DoModal());
    }
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("open", shown[0].kind);
    // The drive part and the folder part are joined as they are, which
    // doubles the separator between them.
    std::string initial = shown[0].initialDir;
    for (std::size_t at; (at = initial.find("\\\\")) != std::string::npos;) initial.erase(at, 1);
    if (initial.size() > 1 && initial.back() == '\\') initial.pop_back();
    EXPECT_EQ(c.initialDir, initial);
    ASSERT_FALSE(shown[0].filters.empty());
    EXPECT_EQ("*.h", shown[0].filters[0].second);
    EXPECT_EQ(c.after, after);
  }

  // The help button, and the help key (WM_HELP from the focused edit).
  {
    CDialogSelectIDFile dialog(nullptr, file, TRUE);
    zt::ModalHookScope hook([&](HWND window) {
      ::SendMessageA(window, WM_COMMAND, CDialogSelectIDFile::kHelp, 0);
      HWND edit = ::GetDlgItem(window, CDialogSelectIDFile::kPathEdit);
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = 1;  // a window
      info.iCtrlId = CDialogSelectIDFile::kPathEdit;
      ::SendMessageA(edit, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
  }
  const auto help = zsh::HtmlHelpLog();
  ASSERT_EQ(2u, help.size());
  for (const zsh::HtmlHelpCall& call : help) {
    EXPECT_EQ(static_cast<UINT>(HH_DISPLAY_TOPIC), call.command);
    EXPECT_EQ(HWND(), call.owner);
    EXPECT_EQ("ZeltVorn.chm::\\html\\RTOS_SpecifyIDHeader.htm", call.topic);
  }
  zaddin::State().app = savedApp;
}

}  // namespace
}  // namespace ovtest
