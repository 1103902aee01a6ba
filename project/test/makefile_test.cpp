// The makefile writer: whole makefiles of small projects, configuration
// choice, escaping, the Clean rule, link rules, cancel, read-only files and
// the free function that writes a project's makefile beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kitbag/program.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "projfixture.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/profile.h"
#include "win/textfile.h"

using namespace projhub;

namespace {

// Keeps the steps the tests share: profile text in, project in the model, makefile text out. What
// AddProject returns stays owned by the model, so a test must not use it after emptying
// m_projects.
class ProjMakeTest : public projtest::WorkspaceTest {
 protected:
  void SetUp() override {
    projtest::WorkspaceTest::SetUp();
    CProjectData& data = GetProjectData();
    // The token is the name of a mutex, and such names are visible to other processes. The process
    // id keeps test programs that run side by side from cancelling each other.
    data.m_cancelToken = "ProjMakeCancel" + std::to_string(GetCurrentProcessId());
    // The family's template: its tools and system folders.
    projtest::InstallVornTemplate(sandbox());
  }
  void TearDown() override {
    KbgSetProgramPath("");
    projtest::WorkspaceTest::TearDown();
  }

  // Writes a build profile below C: and adds its project to the workspace.
  COneProjectData* AddProject(const std::string& rel, const std::string& text, const char* name) {
    sandbox().writeFile(rel, text);
    // The sandbox takes forward slashes and the model's keys take backslashes: "ws/app/app.zbp"
    // becomes "C:\ws\app\app.zbp". Tests look projects up by this second form.
    std::string key = "C:\\" + rel;
    for (char& c : key)
      if (c == '/') c = '\\';
    auto project = std::make_unique<COneProjectData>(key.c_str(), name);
    // The sources are loaded before ownership moves to the model, since `project` is empty after
    // the move.
    project->LoadSources();
    return GetProjectData().AddProject(std::move(project));
  }

  // The makefile as written, CR LF made LF.
  std::string Read(const std::string& rel) {
    std::string text;
    // A failed read is reported but does not stop the test, so the checks that follow may fail on
    // empty text too.
    EXPECT_TRUE(zw::ReadTextFile(sandbox().native(rel), text)) << rel;
    return text;
  }
};

// Compares line by line so that a failure names the first line that differs.
void ExpectSameLines(const std::string& expected, const std::string& actual) {
  // An ASSERT in a helper ends the helper alone, so the first differing line is reported and the
  // caller continues. The comparison of the whole texts catches what splitting hides, such as a
  // missing final line break.
  std::vector<std::string> e = zw::SplitLines(expected), a = zw::SplitLines(actual);
  for (std::size_t i = 0; i < e.size() && i < a.size(); ++i) ASSERT_EQ(e[i], a[i]) << "line " << i + 1;
  EXPECT_EQ(e.size(), a.size());
  EXPECT_EQ(expected, actual);
}

// Built to reach the awkward cases. Debug's OUTPUT ends in a backslash that the makefile drops,
// TAG=#1 needs escaping, and "my link.lcf" needs quotes. Release alone has conversion options and
// an after-build command.
const char kAppProfile[] =
    "[PROJECT]\n"
    "OUTPUT=app.abs\n"
    "CPU=V1\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug;Release\n"
    "SOURCECOUNT=5\n"
    "Source0=main.c\n"
    "Source1=start.asm\n"
    "Source2=app.h\n"
    "Source3=lib\\util.lib\n"
    "Source4=my link.lcf\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=Debug\\\n"
    "TEMP=Debug\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-g -DTAG=#1\n"
    "ProjectLink=-m\n"
    "[PROJECT!MACRO!Release]\n"
    "OUTPUT=Release\n"
    "TEMP=Release\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-O\n"
    "ProjectLink=-m\n"
    "ProjectConvert=-Fs24\n"
    "ProjectAfterBuildCommandCount=1\n"
    "ProjectAfterBuildCommand-0=copy app.s24 out\n";

// A library without a TEMP folder and with a command before linking. It serves both as a link
// project of the app and as the project of the library rule.
const char kCoreProfile[] =
    "[PROJECT]\n"
    "OUTPUT=core.lib\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug\n"
    "SOURCECOUNT=1\n"
    "Source0=core.c\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=out\n"
    "ProjectBeforeLinkTitle=Linking\n"
    "ProjectBeforeLinkCommandCount=1\n"
    "ProjectBeforeLinkCommand-0=echo start\n";

// The lines every configuration block of the app's makefile shares, from
// WORK to InputName.
const std::string kAppSharedMacros =
    "WORK=\n"
    "TARGET=\n"
    "TARGET_NAME=app.abs\n"
    "CC=qrdrive\n"
    "AS=qrtrans\n"
    "LINK=qrbind\n"
    "AR=qrarch\n"
    "CONV=qrhex\n"
    "\n"
    "SysLibraryPath= -L C:\\Zelt\\lib\n"
    "\n"
    "SysIncludePath= -I C:\\Zelt\\inc\n"
    "\n"
    "INCS= \\\n"
    "C:\\ws\\app\\app.h\n"
    "\n"
    "OBJS= \\\n"
    "\"$(TEMP)\\main.rel\" \\\n"
    "\"$(TEMP)\\start.rel\"\n"
    "\n"
    "LIBS= \\\n"
    "C:\\ws\\app\\lib\\util.lib\n"
    "\n"
    "LCF=\"my link.lcf\"\n"
    "\n"
    "WkspDir=C:\\ws\n"
    "WkspName=demo\n"
    "ProjDir=app\n"
    "ProjName=app\n"
    "TargetPath=$(OUTPUT)\\app.abs\n"
    "TargetDir=$(OUTPUT)\n"
    "TargetName=app\n"
    "InputPath=$(OUTPUT)\\app.abs\n"
    "InputDir=$(OUTPUT)\n"
    "InputName=app\n";

// The Clean rule of the app in one configuration.
std::string AppCleanRule(const std::string& cfg) {
  // The C source leaves four files to remove and the assembler source two. The header, the library
  // and the linker command file produce nothing and so do not appear.
  const std::string obj = "\trm C:\\ws\\app\\" + cfg + "\\obj\\";
  return "Clean :\n" + obj + "main.asm\n" + obj + "main.i\n" + obj + "main.rel\n" + obj + "main.med\n" + obj +
         "start.rel\n" + obj + "start.med\n";
}

// Joined from kAppSharedMacros at start-up. Objects of one source file are initialised in the
// order they are defined, so the shared macros have to stay above this constant.
const std::string kExpectedApp =
    "#\n"
    "# Zelt Generated Forge File, based on app.zbp\n"
    "#\n"
    "ifeq($(CFG),Debug)\n"
    "DefaultTEMP=\n"
    "DefaultOUTPUT=\n"
    "DefaultWORK=\n"
    "TEMP=Debug\\obj\n"
    "OUTPUT=Debug\n" +
    kAppSharedMacros +
    "OutDir=Debug\n"
    "TmpDir=\n"
    "IntDir=Debug\\obj\n"
    "\n"
    "CC_Opt_All=-g -DTAG='#1 -$\n"
    "CC_Def_Macro=-DTAG='#1\n"
    "CC_Undef_Macro=\n"
    "CC_Inc_Path=\n"
    "Lnk_Opt_All=-m -$\n"
    "Lnk_ObjLib_Name=\n"
    "Lnk_Ref_Symbol=\n"
    "Lnk_Search_Path=\n"
    "Cvt_Opt_All= -$\n"
    "Cvt_fillComment=\n"
    "\n"
    "all : link  \"$(OUTPUT)\\app.abs\"\n"
    "\n"
    "link :\n"
    "\tcd C:\\ws\\core\\&&Forge $(MAKEFLAGS) -f C:\\ws\\core\\core.mak\n"
    "\n"
    "$(OUTPUT)\\app.abs : $(OBJS) $(LIBS) $(LCF)\n"
    "\t$(LINK) -m -$ $(SysLibraryPath) $(OBJS) $(LIBS)  $(LCF)  -o $@\n"
    "\n"
    "\"$(TEMP)\\main.rel\" : main.c\n"
    "\t$(CC) -g -DTAG='#1 -c  $(SysIncludePath) $< -o $@\n"
    "\n"
    "\"$(TEMP)\\start.rel\" : start.asm\n"
    "\t$(AS) -g -DTAG='#1 -c  $(SysIncludePath) $< -o $@\n"
    "\n" +
    AppCleanRule("Debug") +
    "\n"
    "endif\n"
    "\n"
    "ifeq($(CFG),Release)\n"
    "DefaultTEMP=\n"
    "DefaultOUTPUT=\n"
    "DefaultWORK=\n"
    "TEMP=Release\\obj\n"
    "OUTPUT=Release\n" +
    kAppSharedMacros +
    "OutDir=Release\n"
    "TmpDir=\n"
    "IntDir=Release\\obj\n"
    "\n"
    "CC_Opt_All=-O -$\n"
    "CC_Def_Macro=\n"
    "CC_Undef_Macro=\n"
    "CC_Inc_Path=\n"
    "Lnk_Opt_All=-m -$\n"
    "Lnk_ObjLib_Name=\n"
    "Lnk_Ref_Symbol=\n"
    "Lnk_Search_Path=\n"
    "Cvt_Opt_All=-Fs24 -$\n"
    "Cvt_fillComment=\n"
    "\n"
    "all : link  \"$(OUTPUT)\\app.abs\" \"Release\\app.s24\"\n"
    "\n"
    "link :\n"
    "\tcd C:\\ws\\core\\&&Forge $(MAKEFLAGS) -f C:\\ws\\core\\core.mak\n"
    "\n"
    "\"Release\\app.s24\" : \"Release\\app.abs\"\n"
    "\tcd C:\\ws\\app\\Release&&$(CONV) -Fs24 -$ app.abs\n"
    "\techo copy app.s24 out\n"
    "\tcopy app.s24 out\n"
    "\n"
    "$(OUTPUT)\\app.abs : $(OBJS) $(LIBS) $(LCF)\n"
    "\t$(LINK) -m -$ $(SysLibraryPath) $(OBJS) $(LIBS)  $(LCF)  -o $@\n"
    "\n"
    "\"$(TEMP)\\main.rel\" : main.c\n"
    "\t$(CC) -O -c  $(SysIncludePath) $< -o $@\n"
    "\n"
    "\"$(TEMP)\\start.rel\" : start.asm\n"
    "\t$(AS) -O -c  $(SysIncludePath) $< -o $@\n"
    "\n" +
    AppCleanRule("Release") +
    "\n"
    "endif\n"
    "\n";

// A project without a build profile: just a key and a name.
class BareProject : public COneProjectData {
 public:
  // Sets the key and the output name directly and loads nothing, so no file has to exist. That
  // suits tests of path and rule text.
  BareProject(const char* key, const char* output) {
    m_projectFile = key;
    m_output = output;
  }
};

// A file view held in memory: a node is a label, a folder mark and
// children.
struct FakeNode {
  // Children are stored by value, and FakeTree keeps their addresses. Adding or removing children
  // after a tree has been built would leave it with stale pointers.
  std::string label;
  bool folder = false;
  std::vector<FakeNode> children;
};

// Answers the model's questions about the file view from a FakeNode tree. The constructor walks
// the nodes once and fills the index and the sibling map, and the queries then translate between
// handles and nodes.
class FakeTree : public IFileViewTree {
 public:
  explicit FakeTree(FakeNode* root) { Index(root); }
  // The item handle of a node: its position in the index, from 1.
  TreeItemHandle HandleOf(const FakeNode* node) const {
    // Counting from 1 keeps the null handle free to mean "no item". A node that is not in the
    // index, null included, also gives null.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
      if (m_nodes[i] == node) return TreeItemHandle(i + 1);
    return nullptr;
  }
  TreeItemHandle GetFirstChild(TreeItemHandle node) const override {
    FakeNode* n = Node(node);
    return n->children.empty() ? nullptr : HandleOf(&n->children.front());
  }
  TreeItemHandle GetNextSibling(TreeItemHandle node) const override {
    // The root is not a key of the map, and a last child is stored with a null sibling. Both cases
    // end in a null handle, the second one through HandleOf.
    auto it = m_next.find(Node(node));
    return it == m_next.end() ? nullptr : HandleOf(it->second);
  }
  std::string GetLabel(TreeItemHandle node) const override { return Node(node)->label; }
  BOOL IsFolderNode(TreeItemHandle node) const override { return Node(node)->folder; }

 private:
  // Undoes the +1 of HandleOf. The handle must come from this tree and must not be null, because
  // the index is not checked.
  FakeNode* Node(TreeItemHandle item) const { return m_nodes[static_cast<std::size_t>(item.v) - 1]; }
  void Index(FakeNode* node) {
    // The node is entered before its children, so the root has handle 1, its first child 2, and
    // that child's own children follow before the next sibling.
    m_nodes.push_back(node);
    for (std::size_t i = 0; i < node->children.size(); ++i) {
      m_next[&node->children[i]] = i + 1 < node->children.size() ? &node->children[i + 1] : nullptr;
      Index(&node->children[i]);
    }
  }
  std::vector<FakeNode*> m_nodes;
  std::map<FakeNode*, FakeNode*> m_next;
};

// The "ifeq(...)" lines of a makefile.
std::vector<std::string> Blocks(const std::string& text) {
  // Counts a line when "ifeq(" stands at its very start, which gives one entry for each
  // configuration block.
  std::vector<std::string> blocks;
  for (const std::string& line : zw::SplitLines(text))
    if (line.rfind("ifeq(", 0) == 0) blocks.push_back(line);
  return blocks;
}

TEST_F(ProjMakeTest, WholeMakefileOfASmallProject) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app\\app.zpr");
  AddProject("ws/core/core.zbp", kCoreProfile, "core\\core.zpr");
  // Link projects are named by their output file and not by project file. "core.lib" leads to the
  // core project through the OUTPUT of its profile.
  app->m_linkProjects = {"core.lib"};
  // A precondition for the last check: the mark has to be 1 before writing for its fall to 0 to
  // mean anything.
  ASSERT_EQ(app->m_makefileInvalid, 1);
  ASSERT_TRUE(GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), MakeLinked, nullptr, 0));
  EXPECT_EQ(GetProjectData().m_lastErrorCode, 0u);
  // Read turns CR LF into LF so that the expected text can use plain line ends. The raw file is
  // checked separately for the real ones.
  ExpectSameLines(kExpectedApp, Read("ws/app/app.mak"));
  // Written as a text file, and the project's makefile is up to date.
  EXPECT_NE(sandbox().readFile("ws/app/app.mak").find("#\r\n# Zelt Generated"), std::string::npos);
  EXPECT_EQ(app->m_makefileInvalid, 0);
}

TEST_F(ProjMakeTest, LibraryAndFunctionListModesWriteTheirTargetRules) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app\\app.zpr");
  COneProjectData* core = AddProject("ws/core/core.zbp", kCoreProfile, "core\\core.zpr");
  CProjectData& data = GetProjectData();

  // The library goes through $(AR) with a list file, core.ZLO, in place of a link command. The
  // title and the command for the time before linking come first.
  ASSERT_TRUE(data.CreateMakefile("", core->m_projectFile.c_str(), MakeSingle, nullptr, 0));
  const std::string library = Read("ws/core/core.mak");
  EXPECT_NE(library.find("all :  \"out\\core.lib\"\n\n"
                         "out\\core.lib : $(OBJS) $(LIBS)\n"
                         "\techo Linking\n"
                         "\techo start\n"
                         "\t$(AR) -$ -f.\\core.ZLO\n\n"),
            std::string::npos)
      << library;
  // MakeSingle writes no rule for other projects, so the "link :" target must be absent.
  EXPECT_EQ(library.find("link :"), std::string::npos);
  // Without a folder of intermediate files the object is in the output
  // folder, where the makefile's compile put it.
  EXPECT_EQ(sandbox().readFile("ws/core/core.ZLO"), "-r\r\n.\\out\\core.lib\r\nout\\core.rel\r\n");

  // The mode for function lists, with the caller's own file name and one configuration. The output
  // is redirected to _FALTMP_ with the extension .abf, so the normal build's app.abs is not its
  // target.
  ASSERT_TRUE(data.CreateMakefile("C:\\ws\\app\\fal.mak", app->m_projectFile.c_str(), MakeFal, "Debug", 0));
  const std::string fal = Read("ws/app/fal.mak");
  EXPECT_NE(fal.find("TARGET_NAME=app.abs\nTARGET=_FALTMP_\\app.abf\nOUTPUT=_FALTMP_\n"), std::string::npos);
  EXPECT_NE(fal.find("all :  \"$(TARGET)\"\n\n"
                     "\"$(TARGET)\" : $(OBJS) $(LIBS) $(LCF)\n"
                     "\t$(LINK)  -GF -m -$ $(SysLibraryPath) $(OBJS) $(LIBS) $(LCF)  -o $@\n"
                     "\t$(FAL) -$ \"$(TARGET)\" \"main.c\" \"start.asm\"\n\n"),
            std::string::npos)
      << fal;
  // Asking for Debug has to leave Release out entirely, although the profile defines both.
  EXPECT_EQ(Blocks(fal), std::vector<std::string>{"ifeq($(CFG),Debug)"});
}

TEST_F(ProjMakeTest, OneConfigurationOrAll) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  struct Case {
    const char* asked;
    std::vector<std::string> blocks;
  } cases[] = {
      {nullptr, {"ifeq($(CFG),Debug)", "ifeq($(CFG),Release)"}},
      {"", {"ifeq($(CFG),Debug)", "ifeq($(CFG),Release)"}},
      {"Release", {"ifeq($(CFG),Release)"}},
      {"release", {"ifeq($(CFG),Release)"}},
      {"Nope", {"ifeq($(CFG),Debug)"}},
  };
  // Null and an empty name both mean all configurations, and a name is matched without regard to
  // case. An unknown name such as "Nope" falls back to the first configuration instead of failing.
  for (const Case& c : cases) {
    ASSERT_TRUE(GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, c.asked, 0));
    EXPECT_EQ(Blocks(Read("ws/app/app.mak")), c.blocks) << (c.asked ? c.asked : "(none)");
  }
}

TEST_F(ProjMakeTest, CleanRuleForSmallProjectsOrWhenAsked) {
  struct Case {
    int sources;
    int clean;
    bool written;
  } cases[] = {{29, 0, true}, {30, 0, false}, {30, 1, true}, {0, 0, true}};
  // Numbers the folders, so each case has its own project key and makefile and cannot pass on the
  // output of the case before.
  int n = 0;
  for (const Case& c : cases) {
    std::string profile = "[PROJECT]\nOUTPUT=p.abs\nTARGET=Debug\nSOURCECOUNT=" + std::to_string(c.sources) + "\n";
    // The sources are headers that do not exist on disk. They count towards the limit but need no
    // compile rules: 29 still gets the Clean rule unasked, 30 gets it only with the flag.
    for (int i = 0; i < c.sources; ++i) profile += "Source" + std::to_string(i) + "=h" + std::to_string(i) + ".h\n";
    const std::string folder = "ws/p" + std::to_string(n++);
    COneProjectData* p = AddProject(folder + "/p.zbp", profile, "p.zpr");
    // Makes sure the profile really yielded the intended number, since the limit is tested right
    // at its edge.
    ASSERT_EQ(p->m_sources.size(), static_cast<std::size_t>(c.sources));
    ASSERT_TRUE(GetProjectData().CreateMakefile("", p->m_projectFile.c_str(), MakeSingle, nullptr, c.clean));
    const std::string text = Read(folder + "/p.mak");
    EXPECT_EQ(text.find("\nClean :\n") != std::string::npos, c.written) << c.sources << " " << c.clean;
    // The block has to be closed properly whether or not the Clean rule was written in front of
    // it.
    EXPECT_NE(text.find("\nendif\n\n"), std::string::npos);
  }
}

TEST_F(ProjMakeTest, ConversionRuleNamesTheConvertedFileByFormat) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  struct Case {
    const char* options;
    const char* rule;
  } cases[] = {
      {"-Fs24", "\"Release\\app.s24\" : \"Release\\app.abs\"\n\tcd C:\\ws\\app\\Release&&$(CONV) -Fs24 -$ app.abs\n"},
      {"-x", "\"Release\\app.h16\" : \"Release\\app.abs\"\n\tcd C:\\ws\\app\\Release&&$(CONV) -x -$ app.abs\n"},
      {"-Fs24 -Fs32 -$",
       "\"Release\\app.s32\" : \"Release\\app.abs\"\n\tcd C:\\ws\\app\\Release&&$(CONV) -Fs24 -Fs32 -$ app.abs\n"},
  };
  // The extension follows the output format: -Fs24 gives .s24 and no -Fs option gives .h16. Of two
  // formats the later one counts, so "-Fs24 -Fs32" gives .s32. A "-$" already at the end is not
  // written twice.
  for (const Case& c : cases) {
    ASSERT_TRUE(app->SetConvertOption("Release", c.options));
    ASSERT_TRUE(GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Release", 0));
    const std::string text = Read("ws/app/app.mak");
    EXPECT_NE(text.find(c.rule), std::string::npos) << c.options << "\n" << text;
  }
  // Without conversion options there is no conversion rule, and the
  // after-build commands follow the link command.
  ASSERT_TRUE(app->SetConvertOption("Release", ""));
  ASSERT_TRUE(GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Release", 0));
  const std::string text = Read("ws/app/app.mak");
  // With the conversion gone, the after-build commands have to move to the link rule, or they
  // would vanish along with the rule that carried them.
  EXPECT_EQ(text.find("$(CONV)"), std::string::npos);
  EXPECT_NE(text.find("$(LCF)  -o $@\n\techo copy app.s24 out\n\tcopy app.s24 out\n\n"), std::string::npos) << text;
}

TEST_F(ProjMakeTest, ReadOnlyMakefileIsReplacedAndUnwritableOneFails) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  sandbox().writeFile("ws/app/app.mak", "old");
  // The writer has to get past the attribute by itself; an ordinary open for writing would be
  // refused.
  ASSERT_TRUE(SetFileAttributesA("C:\\ws\\app\\app.mak", FILE_ATTRIBUTE_READONLY));
  CProjectData& data = GetProjectData();
  ASSERT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, nullptr, 0));
  // A match at position 0 shows that the old content was replaced and not added to.
  EXPECT_EQ(Read("ws/app/app.mak").rfind("#\n# Zelt Generated Forge File, based on app.zbp\n#\n", 0), 0u);

  // The successful write above cleared the mark. It is set again so that the last check can show
  // that a failed write leaves the makefile marked as out of date.
  app->m_makefileInvalid = 1;
  // The folder C:\missing does not exist, so the file cannot be created there.
  EXPECT_FALSE(data.CreateMakefile("C:\\missing\\x.mak", app->m_projectFile.c_str(), MakeSingle, nullptr, 0));
  EXPECT_EQ(data.m_lastErrorCode, kErrorWriteFile);
  EXPECT_EQ(data.m_lastErrorTextId, 5051u);
  EXPECT_EQ(app->m_makefileInvalid, 1);
}

TEST_F(ProjMakeTest, CancelTokenStopsBeforeAnythingIsWritten) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  CProjectData& data = GetProjectData();
  sandbox().writeFile("elsewhere/.keep", "");
  // Starts in a folder unrelated to the project, so that a change of directory left behind by the
  // writer would be noticed.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\elsewhere"));
  auto currentDirectory = [] {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return std::string(buffer);
  };
  const std::string before = currentDirectory();

  EXPECT_FALSE(data.IsCancelRequested());
  // The existence of the mutex is the request. Nobody has to own or signal it, hence the FALSE for
  // initial ownership.
  HANDLE token = CreateMutexA(nullptr, FALSE, data.m_cancelToken.c_str());
  ASSERT_TRUE(token);
  EXPECT_TRUE(data.IsCancelRequested());
  EXPECT_FALSE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeLinked, nullptr, 0));
  // A cancel returns FALSE like a failure but sets no error code, which lets a caller tell the two
  // apart.
  EXPECT_EQ(data.m_lastErrorCode, 0u);
  EXPECT_FALSE(sandbox().exists("ws/app/app.mak"));
  EXPECT_EQ(currentDirectory(), before);
  // The makefile has not been renewed, so the project must still ask for one.
  EXPECT_EQ(app->m_makefileInvalid, 1);
  // The name disappears with the last open handle, and that withdraws the request.
  CloseHandle(token);

  // Without the token the makefile is written and the directory is back too.
  EXPECT_FALSE(data.IsCancelRequested());
  EXPECT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeLinked, nullptr, 0));
  EXPECT_TRUE(sandbox().exists("ws/app/app.mak"));
  EXPECT_EQ(currentDirectory(), before);
}

TEST_F(ProjMakeTest, NoWorkspaceOrProjectAnswersFalseWithTheErrorAndNoFile) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  CProjectData& data = GetProjectData();
  // A copy that lives as long as the table below, whose first case points into it.
  const std::string key = app->m_projectFile;
  struct Case {
    const char* workspace;
    const char* project;
    DWORD code;
    UINT text;
  } cases[] = {
      {"", key.c_str(), 0x40031000, 5031},
      {"C:\\ws\\demo.zws", "C:\\ws\\other\\other.zbp", 0x40031103, 5036},
      {"C:\\ws\\demo.zws", nullptr, 0x40031103, 5036},
  };
  // The first case names a valid project but no workspace, and the workspace error wins. The other
  // two have a workspace and fail on the project, once through an unknown key and once through a
  // null one.
  for (const Case& c : cases) {
    data.m_workspacePath = c.workspace;
    EXPECT_FALSE(data.CreateMakefile("", c.project, MakeLinked, nullptr, 1));
    EXPECT_EQ(data.m_lastErrorCode, c.code);
    EXPECT_EQ(data.m_lastErrorTextId, c.text);
    EXPECT_FALSE(sandbox().exists("ws/app/app.mak"));
  }
}

TEST_F(ProjMakeTest, LinkRuleRunsTheLinkProjectsMakefiles) {
  CProjectData& data = GetProjectData();
  // The model takes ownership, and the pointer it returns is used later to fill in the link
  // projects.
  auto* main =
      static_cast<BareProject*>(data.AddProject(std::make_unique<BareProject>("C:\\ws\\main.zbp", "main.abs")));
  data.AddProject(std::make_unique<BareProject>("D:\\other\\sub.zbp", "sub.lib"));
  data.AddProject(std::make_unique<BareProject>("flat.zbp", "flat.lib"));
  data.AddProject(std::make_unique<BareProject>("C:\\my ws\\io drv.zbp", "io.lib"));

  std::string text = "x\n";
  // A project without link projects is a success that adds nothing. The text already present must
  // stay, since the rule is appended to a makefile being built.
  EXPECT_TRUE(data.WriteLinkRule(text, "C:\\ws\\main.zbp"));
  EXPECT_EQ(text, "x\n");

  // The rule keeps this order. "ghost.lib" belongs to no project and is passed over without an
  // error, and "FLAT.LIB" matches in spite of its case. Since flat.zbp has no folder, its line has
  // no "cd".
  main->m_linkProjects = {"sub.lib", "ghost.lib", "FLAT.LIB", "io.lib"};
  text.clear();
  EXPECT_TRUE(data.WriteLinkRule(text, "C:\\ws\\main.zbp"));
  EXPECT_EQ(text,
            "link :\n"
            "\tcd D:\\other\\&&Forge $(MAKEFLAGS) -f D:\\other\\sub.mak\n"
            "\tForge $(MAKEFLAGS) -f flat.mak\n"
            // "cd" takes its folder as written; the nested make's -f needs quotes.
            "\tcd C:\\my ws\\&&Forge $(MAKEFLAGS) -f \"C:\\my ws\\io drv.mak\"\n"
            "\n");

  text.clear();
  // An unknown project, unlike an unknown link project, is an error, and no half-written rule may
  // remain in the text.
  EXPECT_FALSE(data.WriteLinkRule(text, "C:\\ws\\none.zbp"));
  EXPECT_EQ(text, "");
  EXPECT_EQ(data.m_lastErrorCode, 0x40031103u);
}

TEST_F(ProjMakeTest, FileListMacroPutsEveryFileOnALineOfItsOwn) {
  // One of the two quoted cases names a file that exists and the other one that does not, so
  // quoting must not depend on the file being there.
  sandbox().writeFile("my dir/a b.h", "");
  struct Case {
    StringArray files;
    const char* text;
  } cases[] = {
      {{}, "INCS=\n\n"},
      {{"C:\\a.h"}, "INCS= \\\nC:\\a.h\n\n"},
      {{"C:\\a.h", "b.inc"}, "INCS= \\\nC:\\a.h \\\nb.inc\n\n"},
      // No short name without blanks: the path stands in quotes.
      {{"C:\\my dir\\a b.h", "C:\\no such\\c.h"}, "INCS= \\\n\"C:\\my dir\\a b.h\" \\\n\"C:\\no such\\c.h\"\n\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    // Each name but the last is followed by a backslash that continues the line, and an empty line
    // ends the macro. With no files the macro is still written, as "INCS=", because the rules
    // refer to it.
    CProjectData::WriteFileListMacro("INCS", c.files, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(ProjMakeTest, MakefileNameFromTheCallerOrTheProject) {
  CProjectData& data = GetProjectData();
  data.AddProject(std::make_unique<BareProject>("C:\\ws\\p1.zbp", "p1.abs"));
  data.AddProject(std::make_unique<BareProject>("C:\\ws.v2\\noext", "n.abs"));
  data.AddProject(std::make_unique<BareProject>("C:\\ws\\act.x.zbp", "act.abs"));
  // Used when the key is null. Only the last extension is exchanged, so "act.x.zbp" becomes
  // "act.x.mak".
  data.m_activeProjectKey = "C:\\ws\\act.x.zbp";
  struct Case {
    const char* given;
    const char* key;
    BOOL ok;
    const char* path;
  } cases[] = {
      {"C:\\out\\given.mak", "C:\\ws\\p1.zbp", TRUE, "C:\\out\\given.mak"},
      {"", "C:\\ws\\p1.zbp", TRUE, "C:\\ws\\p1.mak"},
      {nullptr, "C:\\ws.v2\\noext", TRUE, "C:\\ws.mak"},
      {nullptr, nullptr, TRUE, "C:\\ws\\act.x.mak"},
      {nullptr, "C:\\ws\\none.zbp", FALSE, ""},
  };
  // A name from the caller is taken as it stands, ahead of the project's. An empty and a null name
  // both mean that the name comes from the project, and an unknown key leaves the path empty.
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(data.ResolveMakefilePath(c.given, path, c.key), c.ok) << (c.key ? c.key : "(active)");
    EXPECT_EQ(path, c.path);
  }
  data.m_projects.clear();
  // The list and the key map are emptied together, so that no key leads to a project that is gone.
  data.m_keyMap.clear();
  data.AddProject(std::make_unique<BareProject>("plain", "n.abs"));
  data.m_activeProjectKey = "plain";
  std::string path;
  // The key "plain" has no extension to exchange, and the answer is FALSE.
  EXPECT_FALSE(data.ResolveMakefilePath("", path));
}

TEST_F(ProjMakeTest, SortFollowsTheFileViewAndDropsWhatItDoesNotShow) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  ASSERT_EQ(app->m_sources.size(), 5u);
  auto file = [](const char* label) { return FakeNode{label, false, {}}; };
  // The view differs from the sources on purpose: other case in START.ASM, files in nested
  // folders, main.c twice, gone.c unknown to the project, and no entry for util.lib.
  FakeNode root{"app",
                true,
                {file("START.ASM"),
                 {"Headers", true, {file("app.h"), {"Nested", true, {file("my link.lcf")}}}},
                 file("main.c"),
                 file("main.c"),
                 file("gone.c")}};
  FakeTree tree(&root);
  CProjectData& data = GetProjectData();
  data.m_pFileView = &tree;
  app->m_workspaceFlag = 1;
  // The handle tells the sort which node of the view belongs to this project. It has to come from
  // the same tree as m_pFileView.
  app->m_workspacePointer = tree.HandleOf(&root);
  ASSERT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Debug", 0));
  EXPECT_EQ(app->m_workspaceFlag, 0);
  std::vector<std::string> order;
  for (const auto& source : app->m_sources) order.push_back(source->GetListedPath());
  // Files come in the order of a walk that enters each folder where it stands. The second main.c
  // and gone.c add nothing, and util.lib is dropped because the view does not show it.
  EXPECT_EQ(order, (std::vector<std::string>{"start.asm", "app.h", "my link.lcf", "main.c"}));
  // Both lookup tables have to shrink with the list, or they would still lead to the source that
  // was dropped.
  EXPECT_EQ(app->m_sourcesByPath.size(), 4u);
  EXPECT_EQ(app->m_sourcesByName.size(), 4u);
  EXPECT_EQ(app->FindSourceByWrittenName("lib\\util.lib"), nullptr);
  // The new order reaches the makefile: start.rel now stands before main.rel, and LIBS is empty
  // because the one library is gone.
  EXPECT_NE(Read("ws/app/app.mak").find("OBJS= \\\n\"$(TEMP)\\start.rel\" \\\n\"$(TEMP)\\main.rel\"\n\nLIBS=\n\n"),
            std::string::npos);

  // Without a file view the list stays as it is.
  data.m_pFileView = nullptr;
  // A node is given but no view to ask, so the call must not drop the sources it cannot look up.
  data.SortProjectFiles(app, tree.HandleOf(&root));
  EXPECT_EQ(app->m_sources.size(), 4u);
}

// The workspace marks a pending re-sort in m_workspaceFlag with the
// project's node in m_workspacePointer; the writer sorts once and clears it.
TEST_F(ProjMakeTest, WorkspaceReSortMarkIsHonouredOnceAndCleared) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  auto file = [](const char* label) { return FakeNode{label, false, {}}; };
  FakeNode root{
      "app", true, {file("my link.lcf"), file("lib\\util.lib"), file("app.h"), file("start.asm"), file("main.c")}};
  FakeTree tree(&root);
  CProjectData& data = GetProjectData();
  data.m_pFileView = &tree;
  auto order = [app] {
    std::vector<std::string> names;
    for (const auto& source : app->m_sources) names.push_back(source->GetListedPath());
    return names;
  };
  // The order the view shows. All five sources appear in it, so this test is about order alone and
  // nothing is dropped.
  const std::vector<std::string> sorted{"my link.lcf", "lib\\util.lib", "app.h", "start.asm", "main.c"};

  app->m_workspaceFlag = 1;
  app->m_workspacePointer = tree.HandleOf(&root);
  ASSERT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Debug", 0));
  EXPECT_EQ(order(), sorted);
  EXPECT_EQ(app->m_workspaceFlag, 0);
  // The node is cleared along with the flag, because a handle kept for later could outlive the
  // tree item it names.
  EXPECT_EQ(app->m_workspacePointer, nullptr);
  EXPECT_NE(Read("ws/app/app.mak").find("OBJS= \\\n\"$(TEMP)\\start.rel\" \\\n\"$(TEMP)\\main.rel\"\n\n"),
            std::string::npos);

  // Without the mark the list stays as it is, whatever the file view shows.
  std::swap(root.children[3], root.children[4]);
  // Swapping exchanged the contents of two nodes at fixed addresses. A new tree is indexed to make
  // the changed view a separate one.
  FakeTree swapped(&root);
  data.m_pFileView = &swapped;
  ASSERT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Debug", 0));
  EXPECT_EQ(order(), sorted);

  // Drawing either tree first does the marked re-sort, since its node goes
  // with the old items.
  std::vector<std::string> reordered = sorted;
  // Follows the swap in the view, so main.c now stands before start.asm.
  std::swap(reordered[3], reordered[4]);
  for (const int index : {0, 1}) {
    SCOPED_TRACE(index);
    // Puts the list out of order in both rounds. Without it the second round would start sorted
    // and pass even if nothing was done.
    std::reverse(app->m_sources.begin(), app->m_sources.end());
    app->m_workspaceFlag = 1;
    app->m_workspacePointer = swapped.HandleOf(&root);
    // No real window is needed for this. The index selects the tree to draw, and the sort has to
    // happen for either one.
    data.DrawView(HWND(), index);
    EXPECT_EQ(order(), reordered);
    EXPECT_EQ(app->m_workspaceFlag, 0);
    EXPECT_EQ(app->m_workspacePointer, nullptr);
  }
}

TEST_F(ProjMakeTest, VariantMakefileNameIsEmptyOrAString) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  CProjectData& data = GetProjectData();
  VARIANT v;
  // Leaves the variant as VT_EMPTY, which counts as no name given, so the makefile gets the
  // project's own name.
  VariantInit(&v);
  EXPECT_TRUE(data.CreateMakefile(v, app->m_projectFile.c_str(), MakeSingle, nullptr, 0));
  EXPECT_TRUE(sandbox().exists("ws/app/app.mak"));
  v.vt = VT_BSTR;
  // The variant owns this string from here on, and VariantClear frees it at the end. The call in
  // between receives the variant by value and must leave the string alone.
  v.bstrVal = zo::BstrFromAnsi("C:\\ws\\named.mak");
  EXPECT_TRUE(data.CreateMakefile(v, app->m_projectFile.c_str(), MakeSingle, nullptr, 0));
  EXPECT_TRUE(sandbox().exists("ws/named.mak"));
  VariantClear(&v);
}

TEST_F(ProjMakeTest, WriteMakefileForProjectBesideTheProject) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  AddProject("ws/core/core.zbp", kCoreProfile, "core.zpr");
  app->m_linkProjects = {"core.lib"};
  struct Case {
    const char* path;
    const char* name;
    const char* flag;
    bool linked;
  } cases[] = {
      {"C:\\ws\\app\\app.zpr", "app.abs", "1", true},
      {"C:\\ws\\app\\app.zpr", "APP.ABS", "0", false},
      {"C:\\ws\\app\\app.zbp", "unknown", "0", false},
  };
  for (const Case& c : cases) {
    // Removes the result of the case before, so a file found afterwards was written by this call.
    DeleteFileA("C:\\ws\\app\\app.mak");
    std::string out;
    EXPECT_TRUE(WriteMakefileForProject(c.path, c.name, c.flag, out)) << c.name;
    EXPECT_EQ(out, "C:\\ws\\app\\app.mak");
    const std::string text = Read("ws/app/app.mak");
    // The flag "1" brings in the link projects and "0" leaves them out. The target line and the
    // rule are checked together, since a target "link" without its rule would not build.
    EXPECT_EQ(text.find("\nlink :\n") != std::string::npos, c.linked) << c.name;
    EXPECT_EQ(text.find("all : link ") != std::string::npos, c.linked) << c.name;
    // The Clean rule is expected in all three cases, whichever flag is given.
    EXPECT_NE(text.find("\nClean :\n"), std::string::npos);
  }

  // The project's own path names the project even when the name is another's.
  std::string out;
  // Path and name point to different projects here, and the path decides: core.mak is written, not
  // app.mak.
  EXPECT_TRUE(WriteMakefileForProject("C:\\ws\\core\\core.zbp", "app.abs", "0", out));
  EXPECT_EQ(out, "C:\\ws\\core\\core.mak");
  EXPECT_NE(Read("ws/core/core.mak").find("based on core.zbp"), std::string::npos);

  CProjectData& data = GetProjectData();
  struct Bad {
    const char* path;
    const char* name;
  } bad[] = {{"", "app.abs"}, {"C:\\ws\\app\\app.zpr", ""}, {nullptr, "app.abs"}, {"C:\\ws\\app\\app.zpr", nullptr}};
  for (const Bad& b : bad) {
    // Clears the error of the case before, so the code found below was set by this call. Empty and
    // null arguments are treated alike, and the out string keeps its value.
    data.ClearLastError();
    std::string out = "untouched";
    EXPECT_FALSE(WriteMakefileForProject(b.path, b.name, "1", out));
    EXPECT_EQ(data.m_lastErrorCode, kErrorBadArgument);
    EXPECT_EQ(data.m_lastErrorTextId, 5050u);
    EXPECT_EQ(out, "untouched");
  }
}

TEST_F(ProjMakeTest, ProjectCustomBuildRuleUnlessAFileProducesItsOutput) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  const std::string file = app->GetProjectFilePath();
  const char* section = "PROJECT!MACRO!Debug";
  // The entries go straight into the profile on disk, after the project was loaded. They have to
  // take effect in the next makefile without the project being added again.
  WritePrivateProfileStringA(section, "ProjectCBuildOutputCount", "1", file.c_str());
  WritePrivateProfileStringA(section, "ProjectCBuildOutput-0", "doc.out", file.c_str());
  WritePrivateProfileStringA(section, "ProjectCBuildComment", "Docs", file.c_str());
  WritePrivateProfileStringA(section, "ProjectCBuildCommandCount", "1", file.c_str());
  WritePrivateProfileStringA(section, "ProjectCBuildCommand-0", "mkdoc", file.c_str());
  CProjectData& data = GetProjectData();
  ASSERT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Debug", 0));
  std::string text = Read("ws/app/app.mak");
  // The place matters as well as the text: the custom rule stands between the link rule and the
  // first compile rule and depends on the linked file. The comment is echoed first, then the
  // command is echoed and run.
  EXPECT_NE(text.find("$(LCF)  -o $@\n\n"
                      "\"doc.out\"  : $(OUTPUT)\\app.abs\n"
                      "\techo Docs\n\techo mkdoc\n\tmkdoc\n\n"
                      "\"$(TEMP)\\main.rel\" : main.c\n"),
            std::string::npos)
      << text;
  // The Clean rule has to remove the custom output too, after the object files.
  EXPECT_NE(text.find("\trm doc.out\n\nendif\n"), std::string::npos);

  // An output that a source of the project already makes gets no rule of
  // its own.
  WritePrivateProfileStringA(section, "ProjectCBuildOutput-0", "$(TEMP)\\main.rel", file.c_str());
  // The output is now main.rel, which the compile rule for main.c already makes. Two rules for one
  // target would conflict, so the custom one, commands included, is left out.
  ASSERT_TRUE(data.CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Debug", 0));
  text = Read("ws/app/app.mak");
  EXPECT_EQ(text.find("mkdoc"), std::string::npos) << text;
}

TEST_F(ProjMakeTest, ListingOptionGetsAMapFileAndItsFolder) {
  COneProjectData* app = AddProject("ws/app/app.zbp", kAppProfile, "app.zpr");
  struct Case {
    const char* options;
    const char* command;
    const char* folder;
  } cases[] = {
      {"-l -m", "\t$(LINK) -l -m -$ -lf .\\Debug\\app.map  $(SysLibraryPath) $(OBJS)", "ws/app/Debug"},
      {"-lf -m", "\t$(LINK) -lf -m -$ $(SysLibraryPath) $(OBJS)", nullptr},
      {"-lfmaps\\a.map", "\t$(LINK) -lfmaps\\a.map -$ -lf .\\Debug\\app.map  $(SysLibraryPath) $(OBJS)", "ws/app/maps"},
      {"-loop_unroll", "\t$(LINK) -loop_unroll -$ $(SysLibraryPath) $(OBJS)", nullptr},
  };
  // A bare -l gets a map file named after the output, and "-lf" alone is left as it is.
  // "-lfmaps\a.map" names a file of its own, whose folder is created. "-loop_unroll" starts with
  // the same letter but is no listing option, so the match must go beyond the prefix.
  for (const Case& c : cases) {
    ASSERT_TRUE(app->SetLinkOption("Debug", c.options));
    ASSERT_TRUE(GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), MakeSingle, "Debug", 0));
    const std::string text = Read("ws/app/app.mak");
    EXPECT_NE(text.find(c.command), std::string::npos) << c.options << "\n" << text;
    // A null folder means that nothing is checked. It does not claim that no folder exists, since
    // the first case has already made Debug.
    if (c.folder) {
      EXPECT_TRUE(sandbox().exists(c.folder)) << c.folder;
    }
  }
}

}  // namespace
