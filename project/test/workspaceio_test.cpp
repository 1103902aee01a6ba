// Opening and saving the workspace: skipped entries, link relations in
// the workspace file, the active configuration, read-only projects and
// the link-project members.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "modelfixture.h"
#include "providerfake.h"
#include "oleaut/safearray.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "mfc/ctrl.h"
#include "projhub/treenodetable.h"
#include "win/filesys.h"
#include "win/registry.h"

using namespace projhub;

namespace {

// A host whose workspace strings live in a map ("<file>|<section>|<key>")
// and whose project list and current project are set by the test.
class ListingHost : public projhubtest::FakeWorkspace {
 public:
  // Build paths ending in .zpr, handed out in this order. The model loads the .zbp of the same
  // base name beside each, so "C:\ws\a\A.zpr" leads to ws/a/A.zbp in the sandbox.
  std::vector<std::string> projects;
  std::string current;
  // The file part is whatever the model passes: empty for the link lines, the full path of
  // demo.zwa for Composition, the bare "demo.zwa" for the archive path. A test that seeds another
  // form misses the lookup.
  std::map<std::string, std::string> strings;

  // Packs the list into a zero-based vector of strings. An empty list gives a vector of no
  // elements and a count of 0, still with S_OK.
  HRESULT GetProjectNames(VARIANT* names, LONG* count) override {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(projects.size()));
    for (LONG i = 0; i < static_cast<LONG>(projects.size()); ++i) {
      BSTR item = zo::BstrFromAnsi(projects[i]);
      SafeArrayPutElement(array, &i, item);
      // SafeArrayPutElement stores its own copy of the string, so the one made here has to be
      // freed in each round.
      SysFreeString(item);
    }
    VariantInit(names);
    // The type tag makes the variant the owner of the array, so a VariantClear by the receiver
    // frees the array and its strings.
    names->vt = VT_ARRAY | VT_BSTR;
    names->parray = array;
    *count = static_cast<LONG>(projects.size());
    return S_OK;
  }
  HRESULT get_CurrentProjectName(BSTR* result) override {
    *result = zo::BstrFromAnsi(current);
    return S_OK;
  }
  // A missing entry yields the caller's default. The result is 1 either way, so the model can tell
  // a missing entry from a stored one just by the value it gets.
  HRESULT GetWorkspaceString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG, BSTR file,
                             SHORT* result) override {
    // Uses find and not operator[], which would add an empty entry for each key merely asked
    // about. The match is exact, case included.
    auto it = strings.find(zo::AnsiFromBstr(file) + "|" + zo::AnsiFromBstr(section) + "|" + zo::AnsiFromBstr(key));
    *value = zo::BstrFromAnsi(it == strings.end() ? zo::AnsiFromBstr(defaultValue) : it->second);
    *result = 1;
    return S_OK;
  }
  // Stores under the same three-part key that GetWorkspaceString looks up, so a workspace saved in
  // a test can be opened again from the map.
  HRESULT WriteWorkspaceString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) override {
    strings[zo::AnsiFromBstr(file) + "|" + zo::AnsiFromBstr(section) + "|" + zo::AnsiFromBstr(key)] =
        zo::AnsiFromBstr(value);
    // Logged even when the value equals the stored one. An empty log therefore proves that no
    // write was attempted, which a comparison of the map could not show.
    writes.push_back(zo::AnsiFromBstr(key) + "=" + zo::AnsiFromBstr(value));
    *result = 1;
    return S_OK;
  }
  // One "key=value" per write, in order, without section or file. Tests clear it before the step
  // they want to watch.
  std::vector<std::string> writes;
};

// Answers the model's questions without a window and keeps a record of them, so a test can check
// both that a question came and what followed from the answer.
class AnsweringHelp : public IMessageHelp {
 public:
  // The button reported back: 7 is No and 6 is Yes. No is the default, so a question a test does
  // not expect does not stop the save.
  int answer = 7;
  std::vector<std::string> shown;
  int ShowMessageBox(const char* caption, const char*, HWND, UINT style, DWORD helpId) override {
    // Keeps caption, style and help id but not the message text. A null caption is recorded as
    // empty, because a std::string must not be built from a null pointer.
    shown.push_back(std::string(caption ? caption : "") + "|" + std::to_string(style) + "|" + std::to_string(helpId));
    return answer;
  }
};

// Runs the model against ListingHost and AnsweringHelp. A test writes profiles to the sandbox,
// fills the listing, and then calls OpenWorkspace; the listing has to be complete before that
// call.
class ProjWorkspaceIo : public projtest::ModelTest {
 protected:
  void SetUp() override {
    projtest::ModelTest::SetUp();
    // Has to follow the base SetUp, after which the model is there to be redirected to this
    // fixture's host.
    model().m_pWorkspace = &listing;
    listing.workspaceName = "C:\\ws\\demo.zws";
    // An empty path means no workspace is open, so what a test finds afterwards comes from its own
    // OpenWorkspace.
    model().m_workspacePath.clear();
    model().m_pMessageHelp = &help;
  }
  void TearDown() override {
    // The help object is a member of this fixture, so the model's pointer to it is dropped while
    // the object still exists.
    model().m_pMessageHelp = nullptr;
    // Put back here as well, because a failed ASSERT can leave a test between setting the flag to
    // FALSE and its own reset.
    model().m_saveOpenState = TRUE;
    projtest::ModelTest::TearDown();
  }
  // Puts a profile on disk without telling the model, which finds it through listing.projects. The
  // extra text may hold further keys of the project as well as whole sections.
  void WriteProject(const std::string& rel, const std::string& output, const std::string& extra = "") {
    sandbox().writeFile(rel, projtest::BuildProfile(output, "Vorn", extra));
  }
  // The linked projects as one string with a semicolon after each name: "b.abs;" for one link,
  // empty for none.
  std::string Names(const COneProjectData& p) {
    std::string text;
    p.GetLinkProjectList(text);
    return text;
  }
  ListingHost listing;
  AnsweringHelp help;
};

// Three projects are listed and two have a profile on disk. The one without is passed over, and
// the opening still succeeds.
TEST_F(ProjWorkspaceIo, OpenSkipsMissingProfilesAndPicksTheActiveConfiguration) {
  WriteProject("ws/a/A.zbp", "a.abs");
  WriteProject("ws/b/B.zbp", "b.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr", "C:\\ws\\gone\\G.zpr", "C:\\ws\\b\\B.zpr"};
  // The host names the current project by path, while the model keeps the name from the profile's
  // output: B.zpr becomes "b.abs".
  listing.current = "C:\\ws\\b\\B.zpr";
  listing.strings["C:\\ws\\demo.zwa|Builder|Composition"] = "Release";
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  ASSERT_EQ(model().m_projects.size(), 2u);
  EXPECT_EQ(model().m_workspacePath, "C:\\ws\\demo.zws");
  EXPECT_EQ(model().m_workspaceFolder, "C:\\ws\\");
  EXPECT_EQ(model().m_openStateFile, "C:\\ws\\demo.zop");
  EXPECT_EQ(model().m_activeProjectName, "b.abs");
  EXPECT_EQ(model().m_activeConfiguration, "Release");
  EXPECT_EQ(model().m_storedConfiguration, "Release");
  // Relative to the workspace folder and with the extension .zbp. The skipped project leaves no
  // gap, so the two entries line up with m_projects.
  EXPECT_EQ(model().m_arrProjectRelPaths, (StringArray{"a\\A.zbp", "b\\B.zbp"}));
}

// The host returns a vector of no elements here, and an open workspace with no projects has to
// come out, not a failure.
TEST_F(ProjWorkspaceIo, EmptyWorkspaceStillOpens) {
  EXPECT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  EXPECT_TRUE(model().IsWorkspaceOpen());
  EXPECT_TRUE(model().m_projects.empty());
}

TEST_F(ProjWorkspaceIo, BrokenLinkLinesAreRewrittenAtOnce) {
  WriteProject("ws/a/A.zbp", "p1");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  listing.strings["|Builder|LinkProject"] = "1";
  // The first name in a link line is the project the line belongs to and the rest are its links.
  // Here p1 links to p2, and no loaded project is called p2.
  listing.strings["|Builder|LinkProject0"] = "p1;p2;";
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  EXPECT_EQ(Names(*model().m_projects[0]), "");
  // No save has been called, so the opening itself stored the line. The dead name is gone and the
  // owner stays: "p1;p2;" becomes "p1;".
  EXPECT_EQ(listing.strings["|Builder|LinkProject0"], "p1;");
  EXPECT_EQ(listing.strings["|Builder|LinkProject"], "1");
}

TEST_F(ProjWorkspaceIo, OlderWorkspacesTakeTheProjectsOwnLinks) {
  // The project's own link is a path relative to its folder: from C:\ws\a, "..\b\B.zbp" is
  // C:\ws\b\B.zbp, the profile whose output is b.abs.
  WriteProject("ws/a/A.zbp", "a.abs", "LinkProject=..\\b\\B.zbp;\r\n");
  WriteProject("ws/b/B.zbp", "b.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr", "C:\\ws\\b\\B.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  // The section written afresh is a change the host asks to save.
  EXPECT_FALSE(listing.writes.empty());
  // The path has been turned into the linked project's name, the form the workspace file uses.
  EXPECT_EQ(Names(*model().m_projects[0]), "b.abs;");
  // The key reads empty once the link has moved to the workspace, so the link is not held in two
  // places.
  EXPECT_EQ(Value(*model().m_projects[0], "PROJECT", "LinkProject"), "");
  EXPECT_EQ(listing.strings["|Builder|LinkProject"], "2");
  EXPECT_EQ(listing.strings["|Builder|LinkProject0"], "a.abs;b.abs;");
  // A project without links still gets a line with its own name, which is why the count above is 2
  // and not 1.
  EXPECT_EQ(listing.strings["|Builder|LinkProject1"], "b.abs;");
  // Opened again from what was written: the same links, nothing rewritten.
  model().DeleteAllProjects();
  // Drops the writes of the first opening, so the check at the end covers the second one alone.
  listing.writes.clear();
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  EXPECT_EQ(Names(*model().m_projects[0]), "b.abs;");
  EXPECT_TRUE(listing.writes.empty());
}

// Without link lines and with projects that link nothing there is nothing
// to carry over: the workspace just opened is unchanged, so closing it
// asks nothing; the next save writes the lines.
TEST_F(ProjWorkspaceIo, ProjectsWithoutLinksOpenUnchanged) {
  WriteProject("ws/a/A.zbp", "a.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  EXPECT_FALSE(model().m_workspaceModified);
  // The active configuration goes to the state file, which is no change.
  for (const std::string& write : listing.writes) EXPECT_EQ(write.find("LinkProject"), std::string::npos) << write;
  // The unchanged workspace can still be saved, and this save adds the lines the opening left out:
  // a count of 1 and a line with just the owner.
  ASSERT_TRUE(model().SaveWorkspace(0));
  EXPECT_EQ(listing.strings["|Builder|LinkProject"], "1");
  EXPECT_EQ(listing.strings["|Builder|LinkProject0"], "a.abs;");
}

// A workspace made empty and given its projects afterwards is saved with
// its link entries, also by the save that leaves the open-state file alone
// and after another workspace whose entries read the same was closed; so
// opening it again finds them and writes nothing.
TEST_F(ProjWorkspaceIo, NewWorkspaceIsSavedWithItsLinksAndReopensUnchanged) {
  // The second member becomes m_saveOpenState during the save. The third opens and closes another
  // workspace first, to show that nothing kept from it suppresses a write.
  struct Case {
    const char* name;
    bool keepOpenState;
    bool closedBefore;
  } cases[] = {
      {"plain save", true, false},
      {"save keeping the open state", false, false},
      {"after a workspace with the same entries", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listing.strings.clear();
    listing.projects.clear();
    if (c.closedBefore) {
      WriteProject("old/a/A.zbp", "a.abs");
      listing.projects = {"C:\\old\\a\\A.zpr"};
      // The same count and line that the new workspace must write later. If the model still
      // compared with these after closing, it would take the new entries as already stored and
      // skip them.
      listing.strings["|Builder|LinkProject"] = "1";
      listing.strings["|Builder|LinkProject0"] = "a.abs;";
      ASSERT_TRUE(model().OpenWorkspace("C:\\old\\old.zws"));
      model().CloseWorkspace();
      // The host forgets the old entries, so the ones found after the save below can only come
      // from the new workspace.
      listing.strings.clear();
      listing.projects.clear();
    }
    ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
    // The project arrives after the opening, so the opening had no project to write link lines
    // for.
    Add("ws/a/A.zbp", projtest::BuildProfile("a.abs", "Vorn"));
    model().m_saveOpenState = c.keepOpenState ? TRUE : FALSE;
    ASSERT_TRUE(model().SaveWorkspace(0));
    // Back to the usual value before the reopening, so that step runs the same way in the three
    // cases.
    model().m_saveOpenState = TRUE;
    EXPECT_EQ(listing.strings["|Builder|LinkProject"], "1");
    EXPECT_EQ(listing.strings["|Builder|LinkProject0"], "a.abs;");

    model().CloseWorkspace();
    // The listing does not follow what the model adds, so the reopened workspace has to be given
    // its project here.
    listing.projects = {"C:\\ws\\a\\A.zpr"};
    listing.writes.clear();
    ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
    // The streamed text is evaluated just when the check fails, that is when there is a write to
    // show; front() on an empty vector would be undefined.
    EXPECT_TRUE(listing.writes.empty()) << listing.writes.front();
    EXPECT_FALSE(model().m_workspaceModified);
    // Leaves no workspace open for the next case of the loop.
    model().CloseWorkspace();
  }
}

// Each refusal has its own code: one for a link already there, one for a name no project has, one
// for removing a link that is not there.
TEST_F(ProjWorkspaceIo, LinkProjectMembersRefuseDuplicatesAndAbsentNames) {
  WriteProject("ws/a/A.zbp", "a.abs");
  WriteProject("ws/b/B.zbp", "b.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr", "C:\\ws\\b\\B.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  EXPECT_TRUE(ModelAddLinkProject("a.abs", "b.abs"));
  EXPECT_FALSE(ModelAddLinkProject("a.abs", "b.abs"));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031106u);
  EXPECT_FALSE(ModelAddLinkProject("a.abs", "zzz"));
  EXPECT_EQ(model().m_lastErrorCode, kErrorNoProject);
  // The refused calls above left the first link in place, so it can be removed once; the second
  // removal then finds nothing.
  EXPECT_TRUE(ModelRemoveLinkProject("a.abs", "b.abs"));
  EXPECT_FALSE(ModelRemoveLinkProject("a.abs", "b.abs"));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031107u);
}

// Both projects are changed and one file is read-only. The answer decides between saving nothing
// at all and saving the writable one.
TEST_F(ProjWorkspaceIo, SaveCopiesChangedProjectsBackAndAsksAboutReadOnlyOnes) {
  WriteProject("ws/a/A.zbp", "a.abs");
  WriteProject("ws/b/B.zbp", "b.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr", "C:\\ws\\b\\B.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  COneProjectData& a = *model().m_projects[0];
  COneProjectData& b = *model().m_projects[1];
  // Changes the project held by the model. The file in ws/a keeps its old text until a save copies
  // the project back.
  a.SetLinkOption("Debug", "-new-a");
  b.SetLinkOption("Debug", "-new-b");
  // Set after the opening, so it is the save that has to notice the attribute.
  SetFileAttributesA("C:\\ws\\b\\B.zbp", FILE_ATTRIBUTE_READONLY);
  const std::string before = sandbox().readFile("ws/b/B.zbp");

  help.answer = 6;  // Yes: stop
  EXPECT_FALSE(model().SaveWorkspace(1));
  // One question, although two projects changed: a.abs is writable and needs none.
  EXPECT_EQ(help.shown, (std::vector<std::string>{"Zelt|308|5088"}));
  // The writable project comes first in the list and is still unsaved, so the question has to be
  // asked before the first file is copied back.
  EXPECT_EQ(sandbox().readFile("ws/a/A.zbp").find("-new-a"), std::string::npos);

  help.answer = 7;  // No: the others are saved
  EXPECT_TRUE(model().SaveWorkspace(1));
  EXPECT_NE(sandbox().readFile("ws/a/A.zbp").find("-new-a"), std::string::npos);
  // After No, the read-only file keeps its text, and the next check shows that its attribute was
  // not lifted to write it either.
  EXPECT_EQ(sandbox().readFile("ws/b/B.zbp"), before);
  EXPECT_NE(GetFileAttributesA("C:\\ws\\b\\B.zbp") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(a.HasChanged());
  // The save stores the configuration too. None was stored before this test opened the workspace,
  // and Debug is what the model had active.
  EXPECT_EQ(listing.strings["C:\\ws\\demo.zwa|Builder|Composition"], "Debug");
  // Lifts the attribute so that the file can be overwritten or deleted again.
  SetFileAttributesA("C:\\ws\\b\\B.zbp", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ProjWorkspaceIo, SaveWritesEveryMakefileWhenTheBuilderAsks) {
  WriteProject("ws/a/A.zbp", "a.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // BuildMake is switched on and BuildDepend off. Both are set after the opening, and the save
  // still follows them.
  DWORD one = 1, zero = 0;
  RegSetValueExA(key, "BuildMake", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegSetValueExA(key, "BuildDepend", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(key);
  EXPECT_TRUE(model().SaveWorkspace(0));
  // The makefile lies beside the profile and takes its base name: A.zbp gives A.mak.
  const std::string makefile = sandbox().readFile("ws/a/A.mak");
  EXPECT_NE(makefile.find("Clean"), std::string::npos);
  // Removes the key with its values; left behind, BuildMake would make later saves write makefiles
  // as well.
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder");
}

// The provider's statuses are asked once the workspace's projects are in.
TEST_F(ProjWorkspaceIo, OpeningAsksTheProviderForTheStatuses) {
  WriteProject("ws/a/A.zbp", "a.abs");
  // The .zcc file beside the profile has a section named after the profile's file name, and that
  // section carries the project's name for the provider.
  sandbox().writeFile("ws/a/A.zcc", "[A.zbp]\r\nSCC_Project_Name=a\r\n");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  projhubtest::FakeProvider provider;
  provider.words = {0x1000};
  model().m_pSccProvider = &provider;
  // The result is kept and not asserted at once. The provider is a local object, and an ASSERT
  // here could leave the function with the model still pointing at it.
  const BOOL opened = model().OpenWorkspace("C:\\ws\\demo.zws");
  model().m_pSccProvider = nullptr;
  ASSERT_TRUE(opened);
  // A single call for the whole opening. The word 0x1000 it returns ends up as state 2 in the
  // project.
  EXPECT_EQ(provider.calls, 1);
  ASSERT_EQ(model().m_projects.size(), 1u);
  EXPECT_EQ(model().m_projects[0]->m_vcState, 2);
}

// With no project the workspace still learns its archive status.
TEST_F(ProjWorkspaceIo, AnEmptyWorkspaceStillTakesItsArchiveStatus) {
  // The entry holds just a folder. The model appends the workspace's file name, so "C:\arc\" and
  // demo.zws give "C:\arc\demo.zws".
  listing.strings["demo.zwa|Arcive|ArcivePath"] = "C:\\arc\\";
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  EXPECT_TRUE(model().m_projects.empty());
  EXPECT_EQ(model().m_workspacePath, "C:\\ws\\demo.zws");
  EXPECT_EQ(model().m_strWorkspaceArchivePath, "C:\\arc\\demo.zws");
}

// A save keeps a temporary makefile that is still up to date and deletes
// one that is out of date.
TEST_F(ProjWorkspaceIo, SaveDeletesOnlyAnOutOfDateTemporaryMakefile) {
  WriteProject("ws/a/A.zbp", "a.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  COneProjectData& p = *model().m_projects[0];
  sandbox().writeFile("ws/a/tempmake.mak", "x\n");
  // Set by hand, so the two saves differ in this flag alone: 0 means up to date and keeps the
  // file, 1 means out of date and deletes it.
  p.m_makefileInvalid = 0;
  ASSERT_TRUE(model().SaveWorkspace(0));
  EXPECT_TRUE(sandbox().exists("ws/a/tempmake.mak"));
  p.m_makefileInvalid = 1;
  ASSERT_TRUE(model().SaveWorkspace(0));
  EXPECT_FALSE(sandbox().exists("ws/a/tempmake.mak"));
}

// The open state written is the file view's: the project node and its
// expanded folders, also when no open-state file was there before.
TEST_F(ProjWorkspaceIo, SaveWritesTheFileViewsOpenState) {
  WriteProject("ws/a/A.zbp", "a.abs",
               "Folder=Sources;Headers;\r\n[Sources]\r\nFILTER=c;\r\n[Headers]\r\nFILTER=h;\r\n");
  WriteProject("ws/b/B.zbp", "b.abs");
  listing.projects = {"C:\\ws\\a\\A.zpr", "C:\\ws\\b\\B.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  // The tree has to be drawn before the save, since the open state is read from its items.
  model().DrawView(NewTree(), 1);
  CTreeCtrl& tree = *model().ProjectTree().Tree();
  HTREEITEM a = model().FindProjectItem("a.abs");
  HTREEITEM b = model().FindProjectItem("b.abs");
  ASSERT_TRUE(a && b);
  tree.Expand(a, TVE_EXPAND);
  tree.Expand(b, TVE_COLLAPSE);
  for (HTREEITEM child = tree.GetChildItem(a); child; child = tree.GetNextSiblingItem(child))
    if (tree.GetItemText(child).str() == "Headers") {
      // A tree item without children cannot be expanded, and the profile lists no file in Headers,
      // so the folder gets one here.
      tree.InsertItem("a.h", 6, 6, child, TVI_LAST);
      tree.Expand(child, TVE_EXPAND);
    }
  ASSERT_FALSE(sandbox().exists("ws/demo.zop"));
  ASSERT_TRUE(model().SaveWorkspace(0));
  // 1 stands for an expanded project node and 2 for a collapsed one. Sources was left closed, so
  // Headers is the one folder recorded.
  EXPECT_EQ(model().m_projects[0]->m_expandState, 1);
  EXPECT_EQ(model().m_projects[0]->m_openFolders, (StringArray{"Headers"}));
  EXPECT_EQ(model().m_projects[1]->m_expandState, 2);
  const std::string state = sandbox().readFile("ws/demo.zop");
  // The state file uses the project's name as key: the open folders under one section and the
  // expand state under another.
  EXPECT_NE(state.find("a.abs=Headers;"), std::string::npos) << state;
  EXPECT_NE(state.find("b.abs=2"), std::string::npos) << state;
}

// Expanding a folder from the file view records the open state the view
// shows (a folder the person opened by hand too), writes it, and reads the
// project's settings and files again from its working copy.
TEST_F(ProjWorkspaceIo, ExpandingAFolderRecordsTheViewAndReloadsTheProject) {
  WriteProject("ws/a/A.zbp", "a.abs",
               "Folder=Sources;Headers;\r\n[Sources]\r\nFILTER=c;\r\nSOURCECOUNT=1\r\nSOURCE0=main.c\r\n"
               "[Headers]\r\nFILTER=h;\r\nSOURCECOUNT=1\r\nSOURCE0=a.h\r\n");
  sandbox().writeFile("ws/a/main.c", "#include \"a.h\"\nint main(void) { return 0; }\n");
  sandbox().writeFile("ws/a/a.h", "");
  // On disk but not yet in the profile, so the project does not know this file until the reload.
  sandbox().writeFile("ws/a/b.c", "");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  model().DrawView(NewTree(), 1);
  CTreeCtrl& tree = *model().ProjectTree().Tree();
  HTREEITEM a = model().FindProjectItem("a.abs");
  ASSERT_TRUE(a);
  tree.Expand(a, TVE_EXPAND);
  for (HTREEITEM child = tree.GetChildItem(a); child; child = tree.GetNextSiblingItem(child))
    if (tree.GetItemText(child).str() == "Headers") tree.Expand(child, TVE_EXPAND);
  COneProjectData& p = *model().m_projects[0];
  std::string options;
  ASSERT_TRUE(p.GetCompileOption("Debug", options));
  ASSERT_EQ(options, "-g");
  // Dependencies scanned and not yet written; changed in the working copy
  // behind the cache's back.
  ASSERT_TRUE(p.UpdateDependencies(0, HWND()));
  std::string includes;
  ASSERT_TRUE(p.FindSourceFile("C:\\ws\\a\\main.c")->GetDependencyList("Debug", includes));
  ASSERT_NE(includes.find("a.h"), std::string::npos) << includes;
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectCompile", "-O2", p.m_workingCopy.c_str());
  WritePrivateProfileStringA("Sources", "SOURCECOUNT", "2", p.m_workingCopy.c_str());
  WritePrivateProfileStringA("Sources", "SOURCE1", "b.c", p.m_workingCopy.c_str());
  // With three null arguments the call flushes the cached profile, so the reload sees the three
  // changes above.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, p.m_workingCopy.c_str());

  const auto stored = [](const char* section) {
    char buffer[256] = {};
    GetPrivateProfileStringA(section, "a.abs", "<none>", buffer, sizeof buffer, "C:\\ws\\demo.zop");
    return std::string(buffer);
  };
  projtest::Text none("");
  ASSERT_TRUE(ModelPutProjectData(1009, "a.abs", none.v, "Sources"));
  // Sources was asked for in the call and Headers was already open in the view; both are recorded,
  // in the profile's order and not in the order of opening.
  EXPECT_EQ(stored("OpenProjectFolder"), "Sources;Headers;");
  EXPECT_EQ(stored("OpenProjectExpand"), "1");
  EXPECT_EQ(p.m_expandState, 1);
  ASSERT_TRUE(p.GetCompileOption("Debug", options));
  // The profile had -g when the workspace was opened, so -O2 can come only from reading the
  // working copy again.
  EXPECT_EQ(options, "-O2");
  // The scanned dependencies outlast the reload.
  includes.clear();
  p.FindSourceFile("C:\\ws\\a\\main.c")->GetDependencyList("Debug", includes);
  EXPECT_NE(includes.find("a.h"), std::string::npos) << includes;
  COneSourceFile* added = p.FindSourceFile("C:\\ws\\a\\b.c");
  ASSERT_TRUE(added);
  // The view's items stand for the records now held.
  ASSERT_TRUE(added->m_hTreeItem);
  // An item's data is the address of its record's m_fileInfo. After a reload, items not renewed
  // would still point at the records held before it.
  EXPECT_EQ(tree.GetItemData(added->m_hTreeItem), reinterpret_cast<DWORD_PTR>(&added->m_fileInfo));

  // Collapsing every folder and the node: the state file says collapsed,
  // with no open folder.
  ASSERT_TRUE(ModelPutProjectData(1010, "a.abs", none.v, ""));
  EXPECT_EQ(stored("OpenProjectFolder"), "");
  EXPECT_EQ(stored("OpenProjectExpand"), "2");
  EXPECT_EQ(p.m_expandState, 2);
}

}  // namespace

namespace {

// The settings of the active project's files in the active configuration
// are those of its file, from the opening on.
TEST_F(ProjWorkspaceIo, TheActiveProjectsFilesKeepTheirSettingsWhenTheWorkspaceOpens) {
  WriteProject("ws/a/A.zbp", "a.abs",
               "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=x.c\r\n[Release!x.c]\r\nNoBuild=1\r\n"
               "[Release!m.c]\r\nCOMPILE=-O -x\r\n");
  listing.projects = {"C:\\ws\\a\\A.zpr"};
  listing.current = "C:\\ws\\a\\A.zpr";
  // Release and not the default, so settings read for Debug would not satisfy the checks below.
  listing.strings["C:\\ws\\demo.zwa|Builder|Composition"] = "Release";
  ASSERT_TRUE(model().OpenWorkspace("C:\\ws\\demo.zws"));
  ASSERT_EQ(model().m_activeConfiguration, "Release");
  // The results run 0 for x.c, which has NoBuild=1, and 1 for m.c, which is built. Callers have to
  // go by these values and not by the method's name.
  EXPECT_EQ(model().IsFileExcluded("", "", "C:\\ws\\a\\x.c"), 0);
  EXPECT_EQ(model().IsFileExcluded("", "", "C:\\ws\\a\\m.c"), 1);
  std::string compile;
  model().m_projects[0]->FindSourceFile("C:\\ws\\a\\m.c")->GetSetting("Release", "COMPILE", compile);
  EXPECT_EQ(compile, "-O -x");
}

}  // namespace
