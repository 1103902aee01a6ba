// Project-list commands, the remaining project-data codes, the project
// save, the CPU change across link orders and the function tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "modelfixture.h"
#include "oleaut/safearray.h"
#include "projhub/fileitem.h"
#include "projhub/functiontree.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "win/filesys.h"
#include "win/registry.h"

using namespace projhub;
using projtest::Text;

namespace {

// Answers every message box with one button and counts the questions.
class AnsweringCpuHelp : public IMessageHelp {
 public:
  int answer = 7;
  int asked = 0;
  int ShowMessageBox(const char*, const char*, HWND, UINT, DWORD) override {
    ++asked;
    return answer;
  }
};

using projtest::SetBuilderValue;

class ProjListCommands : public projtest::ModelTest {
 protected:
  void TearDown() override {
    model().m_pMessageHelp = nullptr;
    SetFunctionScanner(nullptr);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder");
    projtest::ModelTest::TearDown();
  }
  COneProjectData* MakeApp(const std::string& extra = "") {
    COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn", extra));
    EXPECT_TRUE(p);
    sandbox().writeFile("ws/app/main.c", "int main(void) { return 0; }\n");
    p->AddSource("C:\\ws\\app\\main.c", FALSE);
    return p;
  }
  std::string Ask(int code, const std::string& project, const std::string& argument = "") {
    std::string result = "<unset>";
    Text text(argument);
    VARIANT empty;
    VariantInit(&empty);
    if (!ModelGetProjectData(code, project, argument.empty() ? empty : text.v, result)) return "<FALSE>";
    return result;
  }
  BOOL Put(int code, const std::string& project, const std::string& argument, const std::string& value) {
    Text text(argument);
    return ModelPutProjectData(code, project, text.v, value);
  }
  // Runs a project command on a list of names; the answer list in `out`.
  BOOL Command(int code, const std::vector<std::string>& names, const std::string& argument,
               std::vector<std::string>& out) {
    projtest::FileList list(names);
    Text text(argument);
    VARIANT result;
    VariantInit(&result);
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &result;
    const BOOL ok = ModelProjectCommand(code, list.v, text.v, ref);
    out.clear();
    if (result.vt & VT_ARRAY) SafeArrayToStringArray(&result, out);
    VariantClear(&result);
    return ok;
  }
};

TEST_F(ProjListCommands, QueriesOfOptionsFilesAndFolders) {
  COneProjectData* p = MakeApp(
      "FOLDER=Src;\r\n[Src]\r\nSOURCECOUNT=1\r\nSOURCE0=lib.c\r\n"
      "[Debug!main.c]\r\nWarningToError=1\r\n");
  sandbox().writeFile("ws/app/lib.c", "");
  p->AddSource("C:\\ws\\app\\lib.c", FALSE);
  ASSERT_TRUE(ModelSetProjectKey("app.abs", "PROJECT!MACRO!Debug", "ProjectCompile", "-g -RL -O"));
  struct Row {
    int code;
    const char* argument;
    std::string expected;
  };
  const Row rows[] = {
      {25, "Debug", "-RL"},
      {25, "Release", ""},
      {114, "C:\\ws\\app\\lib.c", "Src"},
      {114, "C:\\ws\\app\\main.c", ""},
      {130, "Debug", "main.c;"},
      {130, "Release", ""},
      {1020, "", "1"},
  };
  for (const Row& row : rows) EXPECT_EQ(Ask(row.code, "app.abs", row.argument), row.expected) << row.code;
  DeleteFileA("C:\\ws\\app\\lib.c");
  p->RefreshFileExistence();
  EXPECT_EQ(Ask(1020, "app.abs"), "0");
}

TEST_F(ProjListCommands, TemporaryMakefilesAreWrittenWhenStaleAndSaveDeletesThem) {
  COneProjectData* p = MakeApp();
  EXPECT_EQ(Ask(118, "app.abs", "Debug"), "C:\\ws\\app\\tempmake.mak");
  const std::string written = sandbox().readFile("ws/app/tempmake.mak");
  EXPECT_NE(written.find("ifeq($(CFG),Debug)"), std::string::npos);
  EXPECT_EQ(written.find("ifeq($(CFG),Release)"), std::string::npos);
  EXPECT_EQ(Ask(106, "app.abs", "Debug"), "C:\\ws\\app\\tempmake.falmak");
  EXPECT_TRUE(sandbox().exists("ws/app/tempmake.falmak"));
  // A save deletes the temporary makefile once the project changed after it.
  EXPECT_TRUE(p->SaveProject());
  EXPECT_TRUE(sandbox().exists("ws/app/tempmake.mak"));
  p->m_makefileInvalid = 1;
  EXPECT_TRUE(p->SaveProject());
  EXPECT_FALSE(sandbox().exists("ws/app/tempmake.mak"));
}

TEST_F(ProjListCommands, ProjectListCommands) {
  COneProjectData* a = MakeApp();
  COneProjectData* b = Add("ws/b/B.zbp", projtest::BuildProfile("b.abs"));
  ASSERT_TRUE(a && b);
  a->AddLinkProject("b.abs");
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "OUTPUT", "D:\\out", a->m_workingCopy.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, a->m_workingCopy.c_str());
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "OUTPUT", "Debug", b->m_workingCopy.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, b->m_workingCopy.c_str());
  std::vector<std::string> out;
  ASSERT_TRUE(Command(1, {"app.abs"}, "", out));
  EXPECT_EQ(out, (std::vector<std::string>{"b.abs", "app.abs"}));
  ASSERT_TRUE(Command(2, {"app.abs", "b.abs"}, "", out));
  EXPECT_EQ(out, (std::vector<std::string>{"C:\\ws\\app\\tempmake.mak", "C:\\ws\\b\\tempmake.mak"}));
  ASSERT_TRUE(Command(3, {"app.abs", "b.abs"}, "Debug", out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].back(), '\\');
  EXPECT_NE(out[0].find("out"), std::string::npos);
  EXPECT_EQ(out[1], "C:\\ws\\b\\Debug\\");
  ASSERT_TRUE(Command(4, {"b.abs"}, "", out));
  EXPECT_EQ(out, (std::vector<std::string>{"C:\\ws\\b\\_FALTMP_\\"}));
  EXPECT_FALSE(Command(2, {"app.abs", "nope"}, "", out));
  ASSERT_TRUE(Command(1001, {}, "", out));
  EXPECT_FALSE(model().m_saveOpenState);
  ASSERT_TRUE(Command(1002, {}, "", out));
  EXPECT_TRUE(model().m_saveOpenState);
  // The first project's temporary makefile is current: the check stops there.
  a->WriteDependencyFile(TRUE);
  ASSERT_EQ(Ask(118, "app.abs", "Debug"), "C:\\ws\\app\\tempmake.mak");
  EXPECT_TRUE(Command(2001, {"app.abs", "nope"}, "Debug", out));
  model().m_workspacePath.clear();
  EXPECT_FALSE(Command(1, {"app.abs"}, "", out));
  EXPECT_EQ(model().m_lastErrorCode, kErrorNoWorkspace);
}

TEST_F(ProjListCommands, ListedDependencyUpdateStopsAtAnUnknownName) {
  MakeApp();
  std::vector<std::string> out;
  EXPECT_FALSE(Command(10003, {"app.abs", "nope"}, "", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(Command(10003, {"app.abs"}, "", out));
  EXPECT_TRUE(out.empty());
}

TEST_F(ProjListCommands, CpuChangeAsksWhenALinkOrderHoldsAnotherCpu) {
  COneProjectData* a = MakeApp();
  COneProjectData* b = Add("ws/b/B.zbp", projtest::BuildProfile("b.abs", "Vorn"));
  ASSERT_TRUE(a && b);
  a->AddLinkProject("b.abs");
  AnsweringCpuHelp help;
  model().m_pMessageHelp = &help;
  help.answer = 2;  // Cancel: nothing changes
  EXPECT_TRUE(Put(21, "b.abs", "", "Kavel/C1"));
  EXPECT_EQ(help.asked, 1);
  EXPECT_EQ(Value(*b, "PROJECT", "CPU"), "Vorn");
  help.answer = 7;  // No: this project only
  EXPECT_TRUE(Put(21, "b.abs", "", "Kavel/C1"));
  EXPECT_EQ(Value(*b, "PROJECT", "CPU"), "KAVEL/C1");
  EXPECT_EQ(Value(*b, "PROJECT", "CPUxx"), "KavelC");
  EXPECT_EQ(Value(*a, "PROJECT", "CPU"), "Vorn");
  help.answer = 6;  // Yes: every project of the order
  EXPECT_TRUE(Put(21, "b.abs", "", "Quor"));
  EXPECT_EQ(Value(*a, "PROJECT", "CPU"), "QUOR");
  EXPECT_EQ(Value(*b, "PROJECT", "CPU"), "QUOR");
  EXPECT_FALSE(Put(21, "", "", "Quor"));
  EXPECT_EQ(model().m_lastErrorCode, kErrorBadArgument);
}

// A change of family tells the follow-up whether a configuration's own
// compile option came out without the Vorn family's code bank option.
TEST_F(ProjListCommands, AFamilyChangeTellsWhetherTheCodeBankOptionIsMissing) {
  static std::vector<std::string> followed;
  followed.clear();
  struct Handlers {
    Handlers() {
      GetProjectData().m_pMemoryModelCheck = [](const std::string&, const std::string& options) -> BOOL {
        return options.find("-Nb") == std::string::npos ? TRUE : FALSE;
      };
      GetProjectData().m_pOnFamilyChange = [](COneProjectData& project, bool lacksCodeBank) {
        followed.push_back(project.m_cpuFamily + (lacksCodeBank ? " lacks" : " has"));
      };
    }
    ~Handlers() {
      GetProjectData().m_pMemoryModelCheck = nullptr;
      GetProjectData().m_pOnFamilyChange = nullptr;
    }
  } handlers;
  COneProjectData* q = Add("ws/q/q.zbp", projtest::BuildProfile("q.abs", "Quor"));
  ASSERT_TRUE(q);
  EXPECT_TRUE(Put(21, "q.abs", "", "Vorn"));
  EXPECT_TRUE(Put(21, "q.abs", "", "Vorn"));  // the same family: no follow-up
  EXPECT_TRUE(Put(21, "q.abs", "", "Quor"));
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectCompile", "-g -Nb1", q->m_workingCopy.c_str());
  WritePrivateProfileStringA("PROJECT!MACRO!Release", "ProjectCompile", "-O -Nb1", q->m_workingCopy.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, q->m_workingCopy.c_str());
  q->ReloadConfigurationCaches();
  EXPECT_TRUE(Put(21, "q.abs", "", "Vorn"));
  EXPECT_EQ(followed, (std::vector<std::string>{"VORN lacks", "QUOR has", "VORN has"}));
}

TEST_F(ProjListCommands, KeptProjectFolder) {
  MakeApp();
  EXPECT_EQ(Ask(60, "app.abs"), "C:\\ws\\app\\");
  EXPECT_TRUE(Put(60, "app.abs", "", "D:\\elsewhere\\"));
  EXPECT_EQ(Ask(60, "app.abs"), "D:\\elsewhere\\");
  EXPECT_EQ(Ask(59, "app.abs"), "C:\\ws\\app\\");
  EXPECT_FALSE(Put(60, "", "", "x"));
}

TEST_F(ProjListCommands, LinkerCommandFileSelectionIsResetToTheFirst) {
  COneProjectData* p = MakeApp();
  sandbox().writeFile("ws/app/a.lcf", "");
  sandbox().writeFile("ws/app/b.lcf", "");
  COneSourceFile* first = p->AddSource("C:\\ws\\app\\a.lcf", FALSE);
  COneSourceFile* second = p->AddSource("C:\\ws\\app\\b.lcf", FALSE);
  ASSERT_TRUE(first && second);
  first->SetLcfUsed("Debug", FALSE);
  second->SetLcfUsed("Debug", TRUE);
  EXPECT_TRUE(Put(20, "", "", ""));
  EXPECT_TRUE(first->IsLcfUsed("Debug"));
  EXPECT_FALSE(second->IsLcfUsed("Debug"));
}

TEST_F(ProjListCommands, OpenStateOfTheProjectNodeIsWritten) {
  MakeApp();
  model().m_openStateFile = "C:\\ws\\demo.zop";
  EXPECT_TRUE(Put(1011, "app.abs", "", ""));
  EXPECT_EQ(sandbox().readFile("ws/demo.zop").find("app.abs=1") != std::string::npos, true);
  EXPECT_TRUE(Put(1010, "app.abs", "", ""));
  const std::string state = sandbox().readFile("ws/demo.zop");
  EXPECT_NE(state.find("app.abs=2"), std::string::npos);
  EXPECT_FALSE(Put(1012, "", "", ""));
}

TEST_F(ProjListCommands, FunctionTreeScansOnlyChangedSourcesAndObeysTheSetting) {
  sandbox().writeFile("ws/app/main.c", "int main(void) { return 0; }\n");
  COneProjectData* p =
      Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=main.c\r\n"));
  ASSERT_TRUE(p && p->m_sources.size() == 1);
  int scans = 0;
  SetFunctionScanner([&scans](const std::string&, int, std::vector<std::string>& lines) {
    ++scans;
    lines = {"3;int;main;1;1;void;"};
    return TRUE;
  });
  SetBuilderValue("TreeViewFunction", 0);
  EXPECT_FALSE(p->BuildFunctionTree(0));
  EXPECT_EQ(scans, 0);
  EXPECT_FALSE(sandbox().exists("ws/app/app.zfv"));

  SetBuilderValue("TreeViewFunction", 1);
  EXPECT_TRUE(p->BuildFunctionTree(0));
  EXPECT_EQ(scans, 1);
  const std::string db = sandbox().readFile("ws/app/app.zfv");
  EXPECT_NE(db.find("DATA0=3;int;main;1;1;void;"), std::string::npos);
  // A fresh project reads the stored list: the file's time is unchanged.
  sandbox().writeFile("ws/app/app.zfv", db);
  p->m_sources.front()->m_functionStamp.clear();
  p->m_sources.front()->m_functionRecords.clear();
  EXPECT_FALSE(p->BuildFunctionTree(0));
  EXPECT_EQ(scans, 1);
  EXPECT_EQ(p->m_sources.front()->m_functionRecords.size(), 1u);
  EXPECT_EQ(sandbox().readFile("ws/app/app.zfv"), db);

  // The function items follow the setting.
  HWND window = NewTree();
  model().DrawView(window, 1);
  CTreeCtrl* tree = model().ProjectTree().Tree();
  ASSERT_TRUE(tree);
  HTREEITEM item = p->m_sources.front()->m_hTreeItem;
  ASSERT_TRUE(item);
  p->RefreshFunctionNodes();
  ASSERT_TRUE(tree->GetChildItem(item));
  EXPECT_EQ(tree->GetItemText(tree->GetChildItem(item)).str(), "main(void)");
  // The node's record carries what the function's properties show.
  const auto* info = reinterpret_cast<const CFunctionItemInfo*>(tree->GetItemData(tree->GetChildItem(item)));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->m_place.m_name, "main");
  EXPECT_EQ(info->m_place.m_type, "int");
  EXPECT_EQ(info->m_place.m_parameters, (std::vector<std::string>{"void"}));
  EXPECT_EQ(info->m_place.m_line, 1);
  StringArray folders;
  EXPECT_TRUE(p->CollectSourceFolders(folders));
  EXPECT_EQ(folders, (StringArray{"C:\\ws\\app"}));
  // Another configuration takes the function items, the placeholder stays.
  EXPECT_TRUE(Put(1, "", "", "Release"));
  ASSERT_TRUE(tree->GetChildItem(item));
  EXPECT_EQ(tree->GetItemText(tree->GetChildItem(item)).str(), "!");
  EXPECT_FALSE(tree->GetNextSiblingItem(tree->GetChildItem(item)));
  SetBuilderValue("TreeViewFunction", 0);
  p->RefreshFunctionNodes();
  EXPECT_FALSE(tree->GetChildItem(item));
}

}  // namespace

namespace {

class ProjItemEntries : public projtest::ModelTest {};

TEST_F(ProjItemEntries, ItemPathsLabelsAndOneProjectsDependencyUpdate) {
  sandbox().writeFile("ws/app/main.c", "#include \"a.h\"\n");
  sandbox().writeFile("ws/app/a.h", "");
  COneProjectData* p =
      Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=main.c\r\n"));
  ASSERT_TRUE(p && p->m_sources.size() == 1);
  model().DrawView(NewTree(), 1);
  const HTREEITEM item = p->m_sources.front()->m_hTreeItem;
  ASSERT_TRUE(item);
  VARIANT one;
  VariantInit(&one);
  one.vt = VT_I4;
  one.lVal = static_cast<LONG>(item.v);
  std::string path;
  ASSERT_TRUE(ModelGetItemPath(one, path));
  EXPECT_EQ(path, "C:\\ws\\app\\main.c");
  LONG handles[] = {static_cast<LONG>(item.v), 999999, 0};
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_I4;
  list.plVal = handles;
  ASSERT_TRUE(ModelGetItemPath(list, path));
  EXPECT_EQ(path, "C:\\ws\\app\\main.c;");
  projtest::Text text("x");
  EXPECT_FALSE(ModelGetItemPath(text.v, path));
  EXPECT_EQ(model().m_lastErrorCode, kErrorBadArgument);

  ASSERT_TRUE(ModelSetItemText(one, "main.c"));
  EXPECT_EQ(model().ProjectTree().Tree()->GetItemText(item).str(), "main.c");
  EXPECT_EQ(p->m_workspaceFlag, 1);
  EXPECT_FALSE(ModelSetItemText(text.v, "y"));

  // A node the file view inserts itself is bound to the source that the
  // text names: written name, path, or file name with extension.
  sandbox().writeFile("ws/lib/util.c", "");
  ASSERT_TRUE(p->AddSource("C:\\ws\\lib\\util.c", TRUE));
  CTreeCtrl* tree = model().ProjectTree().Tree();
  const HTREEITEM projectNode = tree->GetParentItem(item);
  for (const char* name : {"util.c", "UTIL.C", "..\\lib\\util.c", "C:\\ws\\lib\\util.c"}) {
    const HTREEITEM node = tree->InsertItem("util.c", 8, 9, projectNode, TVI_LAST);
    VARIANT handle;
    VariantInit(&handle);
    handle.vt = VT_I4;
    handle.lVal = static_cast<LONG>(node.v);
    ASSERT_TRUE(ModelSetItemText(handle, name));
    EXPECT_EQ(tree->GetItemText(node).str(), name);
    EXPECT_EQ(p->FindSourceFile("C:\\ws\\lib\\util.c")->m_hTreeItem, node) << name;
    ASSERT_TRUE(ModelGetItemPath(handle, path)) << name;
    EXPECT_EQ(path, "C:\\ws\\lib\\util.c");
    EXPECT_NE(tree->GetItemData(node), 0u);
    tree->DeleteItem(node);
  }
  const HTREEITEM stray = tree->InsertItem("x", 8, 9, projectNode, TVI_LAST);
  VARIANT strayHandle;
  VariantInit(&strayHandle);
  strayHandle.vt = VT_I4;
  strayHandle.lVal = static_cast<LONG>(stray.v);
  ASSERT_TRUE(ModelSetItemText(strayHandle, "other.c"));
  EXPECT_EQ(tree->GetItemText(stray).str(), "other.c");
  EXPECT_FALSE(ModelGetItemPath(strayHandle, path)) << "no source of that name";

  VARIANT ignored;
  VariantInit(&ignored);
  EXPECT_FALSE(ModelReloadProject("", ignored));
  EXPECT_EQ(model().m_lastErrorCode, kErrorNoProject);
  ASSERT_TRUE(ModelReloadProject("app.abs", ignored));
  std::string dependencies;
  p->m_sources.front()->GetDependencyList("Debug", dependencies);
  EXPECT_NE(dependencies.find("a.h"), std::string::npos);
  EXPECT_TRUE(sandbox().exists("ws/app/app.zde"));
}

}  // namespace
