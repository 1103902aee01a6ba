// The workspace model: construction and destruction, look-ups, adding,
// removing and converting projects through the host's workspace object.
#include <gtest/gtest.h>

#include <ctime>

#include "modelfixture.h"
#include "win/filesys.h"
#include "win/env.h"
#include "win/kernel.h"

using namespace projhub;
using namespace projtest;

namespace {

// The token is the construction time followed by the process id.
TEST_F(ModelTest, StartStampIsUnambiguousAndNamesTheProcess) {
  // The C runtime keeps its own idea of the time zone, so tzset has to follow the change of TZ
  // before a local time is formed.
  sandbox().setEnv("TZ", "UTC0");
  tzset();
  // 2006-03-04 05:06:07 UTC.
  sandbox().clock().setUnixMs(1141448767000LL);
  // Built after the clock is set, because the constructor takes the time.
  CProjectData data;
  // Each part of the time is zero-padded to a fixed width, 05:06:07 giving 050607, and the dash
  // keeps the process id from running into the digits.
  EXPECT_EQ(data.m_cancelToken, "20060304050607-" + std::to_string(GetCurrentProcessId()));
  EXPECT_FALSE(data.m_strUserName.empty());
  EXPECT_FALSE(data.m_strComputerName.empty());
  EXPECT_EQ(data.m_nCurrentTree, 1);
  EXPECT_EQ(data.m_nSelectAfterRedraw, -1);
  EXPECT_TRUE(data.m_useSccProvider);
}

TEST_F(ModelTest, DestructionRestoresALongPath) {
  // Long enough that a fixed buffer of a few thousand characters would cut it.
  sandbox().setEnv("PATH", std::string(5000, 'p'));
  char before[6000] = {};
  // When the buffer is large enough the call returns the length without the terminator, so 5000
  // confirms that the whole path was read before the comparison value is taken.
  ASSERT_EQ(GetEnvironmentVariableA("PATH", before, sizeof before), 5000u);
  const std::string path = before;
  {
    CProjectData data;
    // Changed while the object lives. Its destructor at the end of the block has to put back the
    // value PATH had before.
    SetEnvironmentVariableA("PATH", "C:\\changed");
  }
  char buffer[6000] = {};
  GetEnvironmentVariableA("PATH", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), path);
}

// Names are compared without regard to case, and the output's extension may be left out.
TEST_F(ModelTest, ProjectsAreFoundByNameWithOrWithoutExtension) {
  Add("ws/app/app.zbp", BuildProfile("app.abs"));
  // File name and output differ here, so finding "Util" shows that the look-up goes by the output
  // and not by the file.
  Add("ws/lib/mylib.zbp", BuildProfile("util.lib"));
  std::string key;
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"app", "C:\\ws\\app\\app.ZBP"}, {"APP.ABS", "C:\\ws\\app\\app.ZBP"}, {"Util", "C:\\ws\\lib\\mylib.ZBP"}};
  for (const Case& c : cases) {
    // Cleared in each round, so a look-up that fails cannot pass with the key of the round before.
    key.clear();
    EXPECT_TRUE(model().GetProjectFileByName(c.name, key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
  // Leaving out the extension is allowed, but adding to the full name is not.
  EXPECT_FALSE(model().GetProjectFileByName("app.abs.x", key));
  // FindProject takes the name or the build profile's file-name part.
  EXPECT_EQ(FindProject("MYLIB"), FindProject("util.lib"));
  EXPECT_EQ(FindProject("nothing"), nullptr);
}

TEST_F(ModelTest, WithoutAWorkspaceProjectsCannotBeAddedOrRemoved) {
  // The profile exists and is valid, so the refusals below come from the missing workspace and not
  // from the file.
  sandbox().writeFile("ws/app/app.zbp", BuildProfile("app.abs"));
  model().m_workspacePath.clear();
  EXPECT_FALSE(model().AddProject(Text("C:\\ws\\app\\app.zbp")));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031000u);
  EXPECT_EQ(model().m_lastErrorText, LoadResourceText(5031));
  EXPECT_FALSE(model().m_lastErrorText.empty());
  EXPECT_FALSE(model().RemoveProject(Text("app.abs")));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031000u);
  std::vector<std::string> keys{"Output"}, values{"x"};
  EXPECT_FALSE(model().PutProjectString("app.abs", "PROJECT", keys, values));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031000u);
  // The check for an open workspace comes before any call to the host.
  EXPECT_TRUE(host.calls.empty());
}

// Each refusal sets its own code and message and changes nothing, neither in the model nor at the
// host.
TEST_F(ModelTest, AddProjectRefusals) {
  Add("ws/app/app.zbp", BuildProfile("app.abs"));
  sandbox().writeFile("ws/nooutput/n.zbp", "[PROJECT]\r\nCPU=Vorn\r\n");
  sandbox().writeFile("ws/other/app.zbp", BuildProfile("APP.ABS"));
  sandbox().writeFile("ws/nozbp/x.zpr", "[SIGNATURE]\r\n");
  // Drops the calls made by adding app.abs, so the empty list at the end speaks for the refused
  // projects alone.
  host.calls.clear();
  struct Case {
    const char* path;
    DWORD code;
    UINT text;
  } cases[] = {
      {"C:\\ws\\nooutput\\n.zbp", 0x40031102, 5035},  // no Output
      {"C:\\ws\\nozbp\\x.zpr", 0x40031102, 5035},     // no build profile beside it
      {"C:\\ws\\missing\\m.zbp", 0x40031100, 5036},   // no such file
      {"C:\\ws\\other\\app.zbp", 0x40031105, 5034},   // the same name in another case
      {"C:\\ws\\APP\\APP.ZBP", 0x40031105, 5034},     // the same build profile
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(model().AddProject(Text(c.path))) << c.path;
    EXPECT_EQ(model().m_lastErrorCode, c.code) << c.path;
    EXPECT_EQ(model().m_lastErrorText, LoadResourceText(c.text)) << c.path;
  }
  VARIANT number;
  VariantInit(&number);
  // A variant that holds a number and no string is refused with a code of its own, before any path
  // is looked at.
  number.vt = VT_I4;
  EXPECT_FALSE(model().AddProject(number));
  EXPECT_EQ(model().m_lastErrorCode, 0x40030005u);
  EXPECT_EQ(model().m_projects.size(), 1u);
  // The keys are kept in step with the projects: one of each, both from the first Add.
  EXPECT_EQ(model().m_arrProjectKeys.size(), 1u);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ModelTest, AddProjectAsksTheHostInOrder) {
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs"));
  ASSERT_NE(p, nullptr);
  // The host first gets the project file, derived from the profile's path by its extension, then
  // the profile inside it. The saving follows, with the link lines ahead of their count.
  EXPECT_EQ(
      host.calls,
      (std::vector<std::string>{
          "AddProject(C:\\ws\\demo.zws,C:\\ws\\app\\app.zpr)", "OpenProject(C:\\ws\\app\\app.zpr)",
          "AddProfile(C:\\ws\\app\\app.zpr,C:\\ws\\app\\app.ZBP,0)", "OpenProject(C:\\ws\\app\\app.zpr)",
          // The workspace is saved at once.
          "WriteWorkspaceString(Builder,Composition,Debug,C:\\ws\\demo.zwa)",
          "WriteWorkspaceString(Builder,LinkProject0,app.abs;,)", "WriteWorkspaceString(Builder,LinkProject,1,)"}));
  EXPECT_EQ(model().m_arrProjectKeys, (std::vector<std::string>{"C:\\ws\\app\\app.ZBP"}));
  EXPECT_EQ(model().m_arrProjectRelPaths, (std::vector<std::string>{"app\\app.ZBP"}));
  EXPECT_EQ(model().m_activeProjectName, "app.abs");
  EXPECT_EQ(model().m_activeConfiguration, "Debug");
  // A second project leaves the active one.
  host.calls.clear();
  // The save leaves the open-state file alone.
  model().m_openStateFile = "C:\\ws\\demo.zop";
  // A recognisable state written by hand, so any rewriting by the second Add would show.
  sandbox().writeFile("ws/demo.zop", "[OpenProjectExpand]\r\napp\\app.ZBP=1\r\n");
  Add("ws/two/two.zbp", BuildProfile("two.abs"));
  EXPECT_EQ(host.calls.size(), 6u);
  // The count covers both projects and is still the last thing written.
  EXPECT_EQ(host.calls.back(), "WriteWorkspaceString(Builder,LinkProject,2,)");
  EXPECT_EQ(sandbox().readFile("ws/demo.zop"), "[OpenProjectExpand]\r\napp\\app.ZBP=1\r\n");
  // The flag that makes a save write the open state is on after adding, so later saves by the user
  // still record it.
  EXPECT_TRUE(model().m_saveOpenState);
  EXPECT_EQ(model().m_activeProjectName, "app.abs");

  // The host refusing leaves the workspace as it was.
  host.failing = "AddProject";
  sandbox().writeFile("ws/three/three.zbp", BuildProfile("three.abs"));
  EXPECT_FALSE(model().AddProject(Text("C:\\ws\\three\\three.zbp")));
  // The two projects added before remain; the refused one left no record behind.
  EXPECT_EQ(model().m_projects.size(), 2u);
}

// An added project takes the workspace's configuration, or its first
// one when it has no such configuration; its files' settings in it are
// those of its file.
TEST_F(ModelTest, AnAddedProjectTakesTheWorkspacesConfiguration) {
  ASSERT_TRUE(Add("ws/app/app.zbp", BuildProfile("app.abs")));
  // Set straight on the model, so the second project meets a workspace whose configuration is not
  // Debug.
  model().m_activeConfiguration = "Release";
  COneProjectData* two = Add("ws/two/two.zbp", BuildProfile("two.abs", "Vorn",
                                                            "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=x.c\r\n"
                                                            "[Release!x.c]\r\nNoBuild=1\r\n"));
  ASSERT_TRUE(two);
  // The settings are held for the configuration taken and not for the other one, though the
  // profile has both.
  EXPECT_TRUE(two->m_settingsCache.HasGroup("Release"));
  EXPECT_FALSE(two->m_settingsCache.HasGroup("Debug"));
  std::string compile;
  two->GetMacroText("Release", "ProjectCompile", compile);
  EXPECT_EQ(compile, "-O");
  EXPECT_FALSE(two->FindSourceFile("C:\\ws\\two\\x.c")->IsBuilt("Release"));
  EXPECT_TRUE(two->FindSourceFile("C:\\ws\\two\\m.c")->IsBuilt("Release"));
  EXPECT_EQ(model().m_activeConfiguration, "Release");

  // This project has one configuration, Test, and none called Release, so it has to fall back to
  // its first.
  COneProjectData* test = Add("ws/test/test.zbp",
                              "[PROJECT]\r\nOutput=test.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\n"
                              "Target=Test;\r\n[PROJECT!MACRO!Test]\r\nProjectCompile=-t\r\n");
  ASSERT_TRUE(test);
  EXPECT_TRUE(test->m_settingsCache.HasGroup("Test"));
  // The fallback applies to the project alone; the workspace keeps its own configuration.
  EXPECT_EQ(model().m_activeConfiguration, "Release");
}

TEST_F(ModelTest, RemovingTheActiveProjectActivatesTheFirstLeft) {
  Add("ws/a/a.zbp", BuildProfile("a.abs"));
  Add("ws/b/b.zbp", BuildProfile("b.abs"));
  COneProjectData* c = Add("ws/c/c.zbp", BuildProfile("c.abs", "Vorn", "LinkProject=\r\n"));
  // Two projects link to b.abs, so removing it has to clean the links of the projects that stay.
  c->AddLinkProject("b.abs");
  FindProject("a.abs")->AddLinkProject("b.abs");
  // Name and key describe the same active project and are set together; removal has to replace
  // both.
  model().m_activeProjectName = "b.abs";
  model().m_activeProjectKey = "C:\\ws\\b\\b.ZBP";
  // Copied now, because the project and its path are gone after the removal.
  const std::string workingCopy = FindProject("b.abs")->m_workingCopy;
  host.calls.clear();
  // Given in another case than the output "b.abs", and still found.
  ASSERT_TRUE(model().RemoveProject(Text("B.ABS")));
  EXPECT_EQ(model().m_activeProjectKey, "C:\\ws\\a\\a.ZBP");
  EXPECT_EQ(model().m_activeProjectName, "a.abs");
  // The host is told of the removal first and then made to open the new active project, a.abs, the
  // first in the list.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"RemoveProject(,C:\\ws\\b\\b.zpr)", "OpenProject(C:\\ws\\a\\a)"}));
  EXPECT_EQ(model().m_arrProjectKeys, (std::vector<std::string>{"C:\\ws\\a\\a.ZBP", "C:\\ws\\c\\c.ZBP"}));
  EXPECT_EQ(model().m_arrProjectRelPaths.size(), 2u);
  EXPECT_TRUE(c->m_linkProjects.empty());
  EXPECT_EQ(FindProjectByKey("C:\\ws\\b\\b.ZBP"), nullptr);
  // The working copy file is deleted together with the project.
  EXPECT_EQ(GetFileAttributesA(workingCopy.c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_FALSE(model().RemoveProject(Text("b.abs")));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031103u);
  // With a.abs gone c.abs is left, and with c.abs gone no project is. The active key, name and
  // configuration are then all empty.
  ASSERT_TRUE(model().RemoveProject(Text("a.abs")));
  ASSERT_TRUE(model().RemoveProject(Text("c.abs")));
  EXPECT_TRUE(model().m_activeProjectKey.empty());
  EXPECT_TRUE(model().m_activeProjectName.empty());
  EXPECT_TRUE(model().m_activeConfiguration.empty());
}

TEST_F(ModelTest, CloseWorkspaceReturnsToTheStateWithoutOne) {
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs"));
  const std::string workingCopy = p->m_workingCopy;
  // Gives one of the tree tables an entry, so its count of 0 after closing means something.
  model().m_trees[1].Add(HTREEITEM(3u), "C:\\ws\\app\\main.c");
  // A configuration chosen since the last save is kept.
  model().m_activeConfiguration = "Release";
  host.calls.clear();
  EXPECT_EQ(model().CloseWorkspace(), 1);
  // Closing stores the changed configuration and nothing else; no link lines are written.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"WriteWorkspaceString(Builder,Composition,Release,C:\\ws\\demo.zwa)"}));
  EXPECT_FALSE(model().IsWorkspaceOpen());
  EXPECT_TRUE(model().m_projects.empty());
  EXPECT_TRUE(model().m_arrProjectKeys.empty());
  EXPECT_EQ(model().m_trees[1].GetCount(), 0u);
  EXPECT_TRUE(model().m_activeProjectName.empty());
  EXPECT_EQ(GetFileAttributesA(workingCopy.c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- Older workspace and project files ----

TEST_F(ModelTest, SignedOlderWorkspaceIsCopiedThenOpened) {
  // The signature is compared without regard to case: zelt_wsp here and Zelt_WSP in the next tests
  // both count. Under PROJECT the key is a project's name and the value its folder, so main=src
  // means old\src\main.zep.
  sandbox().writeFile("old/X.ZIW", "[SIGNATURE]\r\nTYPE=zelt_wsp\r\n[PROJECT]\r\nmain=src\r\n");
  sandbox().writeFile("old/src/main.zep", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  EXPECT_EQ(model().OpenFileByType(Text("C:\\old\\X.ZIW")), 1);
  EXPECT_TRUE(sandbox().exists("old/src/main.zpr"));
  EXPECT_TRUE(sandbox().exists("old/X.zws"));
  // The host is given the .zws copy, not the older file. It is not asked to create a workspace or
  // add projects, since the copy already names them.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenWorkspace(C:\\old\\X.zws)"}));
}

TEST_F(ModelTest, ConversionsKeepExistingTargets) {
  // The folder "." is the workspace's own, so the project is old\main.zep.
  sandbox().writeFile("old/w.ziw", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nmain=.\r\n");
  sandbox().writeFile("old/w.zws", "kept workspace");
  sandbox().writeFile("old/main.zep", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  sandbox().writeFile("old/main.zpr", "kept project");
  EXPECT_EQ(model().OpenFileByType(Text("C:\\old\\w.ziw")), 1);
  // Files already converted may hold later changes, so an existing target is kept, and the
  // workspace is opened all the same.
  EXPECT_EQ(sandbox().readFile("old/w.zws"), "kept workspace");
  EXPECT_EQ(sandbox().readFile("old/main.zpr"), "kept project");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenWorkspace(C:\\old\\w.zws)"}));
}

TEST_F(ModelTest, AFailedCopyStopsTheConversion) {
  // The project file the workspace names is missing.
  sandbox().writeFile("old/w.ziw", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\ngone=.\r\n");
  // The entry gone=. leads to old\gone.zep, which does not exist. The conversion gives 0, leaves
  // no .zws behind and never reaches the host.
  EXPECT_EQ(model().UpgradeWorkspaceFile("C:\\old\\w.ziw"), 0);
  EXPECT_EQ(model().m_lastErrorCode, 0x40030006u);
  EXPECT_FALSE(sandbox().exists("old/w.zws"));
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ModelTest, AConversionThatFailsRemovesTheWorkspaceItMade) {
  sandbox().writeFile("old/p.zep", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  // Makes the host refuse at its third step, when the workspace file has been created and the
  // project added.
  host.failing = "AddProfile";
  EXPECT_EQ(model().UpgradeProjectFile("C:\\old\\p.zep"), 0);
  // The copied project file stays; just the workspace file is taken back, so no half-filled
  // workspace is left to be opened.
  EXPECT_TRUE(sandbox().exists("old/p.zpr"));
  EXPECT_FALSE(sandbox().exists("old/p.zws"));
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"CreateWorkspaceFile(C:\\old\\p.zws)", "AddProject(C:\\old\\p,C:\\old\\p)",
                                      "AddProfile(C:\\old\\p,C:\\old\\p.zbp,0)"}));
  host.failing.clear();
  host.calls.clear();
  // The same conversion goes through once the host agrees, although p.zpr is already there from
  // the failed attempt.
  EXPECT_EQ(model().UpgradeProjectFile("C:\\old\\p.zep"), 1);
  EXPECT_TRUE(sandbox().exists("old/p.zws"));
  EXPECT_EQ(host.calls.back(), "OpenWorkspace(C:\\old\\p)");
}

TEST_F(ModelTest, OlderFilesByExtensionAndSignature) {
  // An unsigned project beside a project file opens that file, copying nothing.
  sandbox().writeFile("old/a.zep", "[PROJECT]\r\nOutput=a.abs\r\n");
  sandbox().writeFile("old/a.zpr", "[SIGNATURE]\r\n");
  EXPECT_EQ(model().OpenFileByType(Text("C:\\old\\a.zep")), 1);
  EXPECT_FALSE(sandbox().exists("old/a.zbp"));
  // The project file goes to the host's OpenWorkspace, the same call that opens a workspace.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenWorkspace(C:\\old\\a.zpr)"}));
  // An unsigned project alone becomes a workspace of one project.
  host.calls.clear();
  sandbox().writeFile("old/b.zep", "[PROJECT]\r\nOutput=b.abs\r\n");
  EXPECT_EQ(model().OpenFileByType(Text("C:\\old\\b.zep")), 1);
  // The new profile is an exact copy of the older project file, and that file stays in place.
  EXPECT_EQ(sandbox().readFile("old/b.zbp"), sandbox().readFile("old/b.zep"));
  // The workspace is created, filled and opened before it is saved. The save is the step that the
  // conversion of a signed project above does not end with.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"CreateWorkspaceFile(C:\\old\\b.zws)", "AddProject(C:\\old\\b,C:\\old\\b)",
                                      "AddProfile(C:\\old\\b,C:\\old\\b.zbp,0)", "OpenWorkspace(C:\\old\\b)",
                                      "SaveWorkspace(C:\\old\\b)"}));
  // Other extensions, "bprj" among them, do nothing.
  host.calls.clear();
  // The result is 1 although nothing is opened and the file does not exist, so 1 means no failure
  // and not that a workspace was opened.
  EXPECT_EQ(model().OpenFileByType(Text("C:\\old\\x.bprj")), 1);
  EXPECT_EQ(model().OpenFileByType(Text("C:\\old\\x.txt")), 1);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ModelTest, UnsignedOlderWorkspaceIsConvertedWithItsLinksAndActiveProject) {
  // Projects are numbered from 1 and link lines from 0. Project paths are relative to the
  // workspace's folder, so a\a.zep is C:\old\a\a.zep.
  sandbox().writeFile("old/w.ziw",
                      "[PROJECT]\r\nCOUNT=2\r\nPROJECT1=a\\a.zep\r\nPROJECT2=b\\b.zep\r\nLinkProject=1\r\n"
                      "LinkProject0=a.abs;b.abs;\r\nCurrentTarget=Release\r\nCurrentProject=a.abs\r\n");
  sandbox().writeFile("old/a/a.zep", BuildProfile("a.abs"));
  sandbox().writeFile("old/b/b.zep", BuildProfile("b.abs"));
  EXPECT_EQ(model().ConvertOldWorkspace("C:\\old\\w.ziw"), 1);
  EXPECT_TRUE(sandbox().exists("old/a/a.zbp"));
  EXPECT_TRUE(sandbox().exists("old/b/b.zbp"));
  // Taken from CurrentTarget in the older file.
  EXPECT_EQ(model().m_activeConfiguration, "Release");
  // Each project is added with its profile before the next one, in the order of their numbers. The
  // workspace is opened after the last, and the configuration is written once it is open.
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "CreateWorkspaceFile(C:\\old\\w.zws)", "AddProject(C:\\old\\w,C:\\old\\a\\a)",
                            "AddProfile(C:\\old\\a\\a,C:\\old\\a\\a.zbp,0)", "AddProject(C:\\old\\w,C:\\old\\b\\b)",
                            "AddProfile(C:\\old\\b\\b,C:\\old\\b\\b.zbp,0)", "OpenWorkspace(C:\\old\\w)",
                            "WriteWorkspaceString(Builder,Composition,Release,)"}));
}

}  // namespace
