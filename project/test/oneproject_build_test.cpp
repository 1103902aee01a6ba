// The pieces of makefile text a project supplies for a build: macro block,
// object list, "all" rule, step commands, custom-build macros and
// dependencies, the librarian file and the small temporary makefiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "projfixture.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/textfile.h"

using namespace projhub;

namespace {

class ProjMakeBuild : public projtest::WorkspaceTest {
 protected:
  void SetUp() override {
    projtest::WorkspaceTest::SetUp();
    GetProjectData().m_activeConfiguration = "Debug";
  }

  COneProjectData* Load(const std::string& text, const char* output = "p.abs") {
    sandbox().writeFile("ws/p/p.zbp", std::string("[PROJECT]\nOUTPUT=") + output + "\nTARGET=Debug\n" + text);
    auto project = std::make_unique<COneProjectData>("C:\\ws\\p\\p.zbp", "p\\p.zpr");
    project->LoadSources();
    return GetProjectData().AddProject(std::move(project));
  }
};

// Sources: a C file, one not built, a custom build whose output another
// source compiles (consumed), one whose output nobody takes, and a header.
const char kSources[] =
    "SOURCECOUNT=6\n"
    "Source0=main.c\n"
    "Source1=off.c\n"
    "Source2=table.txt\n"
    "Source3=table.c\n"
    "Source4=gen.txt\n"
    "Source5=p.h\n"
    "[Debug!off.c]\n"
    "NoBuild=1\n"
    "[Debug!table.txt]\n"
    "CustomBuild=1\n"
    "CBuildOutputCount=1\n"
    "CBuildOutput-0=table.c\n"
    "CBuildCommandCount=1\n"
    "CBuildCommand-0=mktable table.txt\n"
    "[Debug!gen.txt]\n"
    "CustomBuild=1\n"
    "CBuildOutputCount=1\n"
    "CBuildOutput-0=$(IntDir)\\gen.h\n"
    "[PROJECT!MACRO!Debug]\n"
    "TEMP=obj\\\n"
    "OUTPUT=out\n"
    "TARGET_NAME=p.abs\n"
    "ProjectCBuildOutputCount=2\n"
    "ProjectCBuildOutput-0=$(TEMP)\\table.c\n"
    "ProjectCBuildOutput-1=doc.out\n";

TEST_F(ProjMakeBuild, ObjectListAndAllRuleFollowBuildAndCustomBuildSettings) {
  COneProjectData* p = Load(kSources);
  ASSERT_EQ(p->m_sources.size(), 6u);
  std::string text;
  ASSERT_TRUE(p->AnalyzeCustomBuildDependencies("Debug", MakeLinked));
  ASSERT_TRUE(p->PrepareCustomBuildMacros("Debug", MakeLinked));

  std::vector<bool> consumed;
  for (const auto& s : p->m_sources) consumed.push_back(s->IsConsumed());
  EXPECT_EQ(consumed, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(p->m_consumedOutputs, StringArray{});

  p->WriteObjectList("Debug", text, MakeLinked);
  EXPECT_EQ(text, "OBJS= \\\n\"$(TEMP)\\main.rel\" \\\n\"$(TEMP)\\table.rel\"\n\n");

  p->WriteAllRule("Debug", text, MakeLinked);
  EXPECT_EQ(text, "all : \"obj\\gen.h\"  \"$(OUTPUT)\\p.abs\" \"$(TEMP)\\table.c\" \"doc.out\"\n\n");

  // A project output that a source takes as input is consumed there.
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectCBuildOutput-0", "$(TEMP)main.c",
                             p->GetProjectFilePath().c_str());
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "TEMP", "", p->GetProjectFilePath().c_str());
  p->AnalyzeCustomBuildDependencies("Debug", MakeLinked);
  EXPECT_EQ(p->m_consumedOutputs, StringArray{"main.c"});
  p->WriteAllRule("Debug", text, MakeLinked);
  EXPECT_EQ(text, "all : \"obj\\gen.h\"  \"$(OUTPUT)\\p.abs\" \"doc.out\"\n\n");

  // Linked mode names the link projects' rule first; the list mode names
  // $(TARGET) and leaves the project's own outputs out.
  p->m_linkProjects = {"core.lib"};
  p->WriteAllRule("Debug", text, MakeLinked);
  EXPECT_EQ(text.rfind("all : link \"obj\\gen.h\"  ", 0), 0u) << text;
  p->WriteAllRule("Debug", text, MakeFal);
  EXPECT_EQ(text, "all : \"obj\\gen.h\"  \"$(TARGET)\"\n\n");
}

TEST_F(ProjMakeBuild, ObjectListOfEmptyAndConvertedProjects) {
  COneProjectData* empty = Load("");
  std::string text;
  empty->WriteObjectList("Debug", text, MakeLinked);
  EXPECT_EQ(text, "OBJS=\n\n");

  GetProjectData().m_projects.clear();
  GetProjectData().m_keyMap.clear();
  COneProjectData* p = Load(kSources);
  p->m_lodraConverted = 1;
  p->WriteObjectList("Debug", text, MakeLinked);
  // Every compiled source has a line; the one not built an empty one.
  EXPECT_EQ(text, "OBJS= \\\nC:\\ws\\p\\obj\\main.rel \\\n \\\nC:\\ws\\p\\obj\\table.rel\n\n");
}

TEST_F(ProjMakeBuild, MacroBlockOfOrdinaryAndListModes) {
  COneProjectData* p = Load(
      "[PROJECT!MACRO!Debug]\n"
      "DefaultTEMP=dtemp\n"
      "DefaultOUTPUT=dout\\\n"
      "OUTPUT=out\\\n"
      "TARGET_NAME=p.abs\n"
      "WORK=w#1\n");
  p->m_macroNames = {"Old"};
  p->m_macroValues = {"1"};
  std::string text;
  p->WriteMakefileMacros("Debug", text, MakeSingle);
  EXPECT_EQ(text,
            "DefaultTEMP=dtemp\nDefaultOUTPUT=dout\\\nDefaultWORK=\nTEMP=\nOUTPUT=out\nWORK=w#1\nTARGET=\n"
            "TARGET_NAME=p.abs\nTEMP=dtemp\n\n");
  EXPECT_EQ(p->m_macroNames.front(), "Old");
  EXPECT_EQ(p->m_macroNames.back(), "TEMP");
  EXPECT_EQ(p->m_macroValues.back(), "dtemp");

  p->m_lodraConverted = 1;
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "OUTPUT", "", p->GetProjectFilePath().c_str());
  p->WriteMakefileMacros("Debug", text, MakeFal);
  EXPECT_EQ(text,
            "DefaultTEMP=dtemp\nDefaultOUTPUT=dout\\\nDefaultWORK=\nTEMP=\nOUTPUT=\nWORK=w#1\nTARGET=\n"
            "TARGET_NAME=p.abs\nSOURCE_FOLDER=1\nTEMP=dtemp\nOUTPUT=dout\\\n"
            "TARGET=_FALTMP_\\p.abf\nOUTPUT=_FALTMP_\n\n");
}

// Without TEMP and DefaultTEMP the objects go to the output folder (own,
// else the default), never to "$(TEMP)" empty, the drive's root.
TEST_F(ProjMakeBuild, WithoutATempFolderTheObjectsGoToTheOutputFolder) {
  struct Case {
    const char* macros;
    const char* temp;
  } cases[] = {
      {"OUTPUT=.\\Debug\n", ".\\Debug"},
      {"OUTPUT=.\\Debug\\\n", ".\\Debug"},
      {"DefaultOUTPUT=dout\\\n", "dout"},
      {"DefaultTEMP=dtemp\nOUTPUT=.\\Debug\n", "dtemp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macros);
    COneProjectData* p = Load(std::string("[PROJECT!MACRO!Debug]\nTARGET_NAME=p.abs\n") + c.macros);
    std::string text;
    p->WriteMakefileMacros("Debug", text, MakeSingle);
    EXPECT_NE(text.find(std::string("\nTARGET_NAME=p.abs\nTEMP=") + c.temp + "\n"), std::string::npos) << text;
    std::string folder;
    p->GetTempDir("Debug", folder);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    EXPECT_EQ(folder, c.temp);
  }
}

// Without link options and a target name the program is the project's
// output, in the output folder: not the folder itself, which no link makes.
TEST_F(ProjMakeBuild, WithoutATargetNameTheProgramIsTheProjectsOutput) {
  COneProjectData* p = Load("[PROJECT!MACRO!Debug]\nOUTPUT=.\\Debug\n", "a.abs");
  std::string reference;
  p->GetTargetReference("Debug", reference, MakeSingle, FALSE);
  EXPECT_EQ(reference, "$(OUTPUT)\\a.abs");
}

TEST_F(ProjMakeBuild, StepCommandsAreEchoedUnlessTheyEcho) {
  COneProjectData* p = Load(
      "[PROJECT!MACRO!Debug]\n"
      "ProjectBeforeLinkTitle=Before link\n"
      "ProjectBeforeLinkCommandCount=5\n"
      "ProjectBeforeLinkCommand-0=copy a b\n"
      "ProjectBeforeLinkCommand-1=\"  ECHO loud\"\n"
      "ProjectBeforeLinkCommand-2=\n"
      "ProjectBeforeLinkCommand-3=echo\n"
      "ProjectBeforeLinkCommand-4=echoes x\n"
      "ProjectAfterBuildCommandCount=1\n"
      "ProjectAfterBuildCommand-0=echo done\n");
  std::string text;
  EXPECT_TRUE(p->GetBeforeLinkLines("Debug", text));
  EXPECT_EQ(text,
            "\techo Before link\n"
            "\techo copy a b\n\tcopy a b\n"
            "\t  ECHO loud\n"
            "\techo echo\n\techo\n"
            "\techo echoes x\n\techoes x\n");
  EXPECT_TRUE(p->GetAfterBuildLines("Debug", text));
  EXPECT_EQ(text, "\techo done\n");
  EXPECT_FALSE(p->GetBeforeBuildLines("Debug", text));
  EXPECT_EQ(text, "");

  // A long command is written whole.
  const std::string longCommand = "tool " + std::string(3000, 'x');
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectAfterBuildCommand-0", longCommand.c_str(),
                             p->GetProjectFilePath().c_str());
  EXPECT_TRUE(p->GetAfterBuildLines("Debug", text));
  EXPECT_EQ(text, "\techo " + longCommand + "\n\t" + longCommand + "\n");
}

TEST_F(ProjMakeBuild, PreBuildMakefileOnlyWithCommands) {
  COneProjectData* p = Load("[PROJECT!MACRO!Debug]\nTARGET_NAME=p.abs\n");
  std::string path = "untouched";
  EXPECT_FALSE(p->WritePreBuildMakefile("Debug", path));
  EXPECT_EQ(path, "untouched");
  EXPECT_FALSE(sandbox().exists("ws/p/tempmakepre.mak"));

  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectBeforeBuildCommandCount", "1",
                             p->GetProjectFilePath().c_str());
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectBeforeBuildCommand-0", "prep $(ProjName)",
                             p->GetProjectFilePath().c_str());
  // An unknown configuration means the active one.
  EXPECT_TRUE(p->WritePreBuildMakefile("Nope", path));
  EXPECT_EQ(path, "C:\\ws\\p\\tempmakepre.mak");
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("ws/p/tempmakepre.mak"), text));
  EXPECT_EQ(text.rfind("DefaultTEMP=\n", 0), 0u);
  EXPECT_NE(text.find("\n\nWkspDir=C:\\ws\nWkspName=demo\nProjDir=p\nProjName=p\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Cvt_fillComment=\n\nall:\n\techo prep $(ProjName)\n\tprep $(ProjName)\n"), std::string::npos)
      << text;
}

TEST_F(ProjMakeBuild, ConversionPiecesOfProgramsButNotOfLibraries) {
  const char settings[] =
      "[PROJECT!MACRO!Debug]\n"
      "OUTPUT=out dir\n"
      "TARGET_NAME=my p.abs\n"
      "ProjectConvert=-Fh20\n";
  COneProjectData* p = Load(settings);
  std::string text, path;
  EXPECT_TRUE(p->WriteConversionRule("Debug", text));
  EXPECT_EQ(text,
            "\"out dir\\my p.h20\" : \"out dir\\my p.abs\"\n"
            "\tcd C:\\ws\\p\\out dir&&$(CONV) -Fh20 -$ \"my p.abs\"\n\n");
  EXPECT_TRUE(p->WriteConversionMakefile("Debug", path));
  EXPECT_EQ(path, "C:\\ws\\p\\tempmakeabs.mak");
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("ws/p/tempmakeabs.mak"), text));
  EXPECT_NE(text.find("TARGET_NAME=my p.abs\n"), std::string::npos);
  EXPECT_NE(text.find("\n\nall:\n\tcd C:\\ws\\p\\out dir&&$(CONV) -Fh20 -$ \"my p.abs\"\n"), std::string::npos) << text;

  GetProjectData().m_projects.clear();
  GetProjectData().m_keyMap.clear();
  DeleteFileA("C:\\ws\\p\\tempmakeabs.mak");
  COneProjectData* lib = Load(settings, "p.lib");
  ASSERT_TRUE(lib->IsLibrary());
  EXPECT_FALSE(lib->WriteConversionRule("Debug", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(lib->WriteConversionMakefile("Debug", path));
  EXPECT_FALSE(sandbox().exists("ws/p/tempmakeabs.mak"));
}

TEST_F(ProjMakeBuild, CustomBuildMacrosOfTheConfiguration) {
  COneProjectData* p = Load(
      "[PROJECT!MACRO!Debug]\n"
      "OUTPUT=out\\\n"
      "TEMP=obj\\\n"
      "WORK=work\\\n"
      "ProjectCompile=-DA=1 -IC:\\inc\\ -UB\n"
      "ProjectLink=-oout\\p.abs -u_main -Llib crt.rel\n"
      "ProjectConvert=-cf fill\n");
  std::string text;
  p->GetCustomBuildMacros("Debug", text, MakeSingle);
  EXPECT_EQ(text,
            "WkspDir=C:\\ws\n"
            "WkspName=demo\n"
            "ProjDir=p\n"
            "ProjName=p\n"
            "TargetPath=out\\p.abs\n"
            "TargetDir=out\n"
            "TargetName=p\n"
            "InputPath=out\\p.abs\n"
            "InputDir=out\n"
            "InputName=p\n"
            "OutDir=out\n"
            "TmpDir=work\\\n"
            "IntDir=obj\n"
            "\n"
            "CC_Opt_All=-DA=1 -IC:\\inc\\ -UB -$\n"
            "CC_Def_Macro=-DA=1\n"
            "CC_Undef_Macro=-UB\n"
            "CC_Inc_Path=-IC:\\inc\\\\\n\n"
            "Lnk_Opt_All=-u_main -Llib crt.rel -$\n"
            "Lnk_ObjLib_Name=crt.rel\n"
            "Lnk_Ref_Symbol=-u_main\n"
            "Lnk_Search_Path=-Llib\n"
            "Cvt_Opt_All=-cf fill -$\n"
            "Cvt_fillComment=-cf fill\n"
            "\n");

  // The set replaces the project's macro list.
  p->m_macroNames = {"Old"};
  p->m_macroValues = {"x"};
  p->PrepareCustomBuildMacros("Debug", MakeSingle);
  ASSERT_GE(p->m_macroNames.size(), 2u);
  EXPECT_EQ(p->m_macroNames[0], "WkspDir");
  EXPECT_EQ(p->m_macroValues[0], "C:\\ws");
}

TEST_F(ProjMakeBuild, LibrarianFileBackupAndIntermediateFiles) {
  COneProjectData* p = Load(
      "SOURCECOUNT=5\n"
      "Source0=a.c\n"
      "Source1=sub dir\\b.asm\n"
      "Source2=..\\ext\\x.lib\n"
      "Source3=link.lcf\n"
      "Source4=off.rel\n"
      "[Debug!off.rel]\n"
      "NoBuild=1\n"
      "[PROJECT!MACRO!Debug]\n"
      "TEMP=obj\n"
      "LibraryOutput=lib\\p.lib\n",
      "p.lib");
  std::string reference;
  EXPECT_TRUE(p->WriteLibrarianFile("Debug", reference));
  EXPECT_EQ(reference, ".\\p.ZLO");
  EXPECT_EQ(sandbox().readFile("ws/p/p.ZLO"),
            "-r\r\n.\\lib\\p.lib\r\nobj\\a.rel\r\nobj\\b.rel\r\n.\\..\\ext\\x.lib\r\n");

  // The library moves aside to ".bak", replacing a read-only old backup.
  sandbox().writeFile("ws/p/lib/p.lib", "new");
  sandbox().writeFile("ws/p/lib/p.lib.bak", "old");
  SetFileAttributesA("C:\\ws\\p\\lib\\p.lib.bak", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(p->BackupLibraryOutput("Debug"));
  EXPECT_FALSE(sandbox().exists("ws/p/lib/p.lib"));
  EXPECT_EQ(sandbox().readFile("ws/p/lib/p.lib.bak"), "new");

  // Intermediate files of compiled sources go; others stay.
  sandbox().writeFile("ws/p/obj/a.rel", "");
  sandbox().writeFile("ws/p/obj/a.asm", "");
  sandbox().writeFile("ws/p/obj/b.rel", "");
  sandbox().writeFile("ws/p/obj/keep.rel", "");
  EXPECT_TRUE(p->DeleteIntermediateFiles("Debug"));
  EXPECT_FALSE(sandbox().exists("ws/p/obj/a.rel"));
  EXPECT_FALSE(sandbox().exists("ws/p/obj/a.asm"));
  EXPECT_FALSE(sandbox().exists("ws/p/obj/b.rel"));
  EXPECT_TRUE(sandbox().exists("ws/p/obj/keep.rel"));

  GetProjectData().m_projects.clear();
  GetProjectData().m_keyMap.clear();
  COneProjectData* program = Load("");
  EXPECT_FALSE(program->BackupLibraryOutput("Debug"));
}

TEST_F(ProjMakeBuild, CustomBuildMacroArraysOfTheActiveConfigurationByDefault) {
  COneProjectData* p = Load("[PROJECT!MACRO!Debug]\nOUTPUT=out\nTEMP=obj\n");
  SAFEARRAY* nameArray = nullptr;
  SAFEARRAY* valueArray = nullptr;
  VARIANT names, values;
  VariantInit(&names);
  VariantInit(&values);
  names.vt = values.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  names.pparray = &nameArray;
  values.pparray = &valueArray;
  ASSERT_TRUE(p->GetCustomBuildMacroArrays("Nope", &names, &values));
  ASSERT_TRUE(nameArray && valueArray);
  auto read = [](SAFEARRAY* array) {
    std::vector<std::string> list;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      BSTR item = nullptr;
      SafeArrayGetElement(array, &i, &item);
      list.push_back(zo::AnsiFromBstr(item));
      SysFreeString(item);
    }
    return list;
  };
  const std::vector<std::string> n = read(nameArray), v = read(valueArray);
  ASSERT_EQ(n.size(), v.size());
  ASSERT_GE(n.size(), 13u);
  EXPECT_EQ(n[0], "WkspDir");
  EXPECT_EQ(v[0], "C:\\ws");
  EXPECT_EQ(n[10], "OutDir");
  EXPECT_EQ(v[10], "out");
  EXPECT_EQ(n[12], "IntDir");
  EXPECT_EQ(v[12], "obj");
  SafeArrayDestroy(nameArray);
  SafeArrayDestroy(valueArray);
}

TEST_F(ProjMakeBuild, CleanCommandsOfTheProjectsOwnOutputs) {
  COneProjectData* p = Load("[PROJECT!MACRO!Debug]\nOUTPUT=out\\\nTEMP=obj\n");
  p->PrepareCustomBuildMacros("Debug", MakeSingle);
  struct Case {
    StringArray outputs;
    const char* lines;
  } cases[] = {
      {{}, ""},
      {{"doc.out"}, "\trm doc.out\n"},
      {{"a.out", "$(OutDir)\\b.out"}, "\trm a.out out\\b.out\n"},
      // The engine's rm takes one word: a name with a blank is quoted.
      {{"a b.out", "c.out"}, "\trm \"a b.out\" c.out\n"},
      {{"$(IntDir)\\x y.h"}, "\trm \"obj\\x y.h\"\n"},
  };
  const std::string file = p->GetProjectFilePath();
  for (const Case& c : cases) {
    WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectCBuildOutputCount",
                               std::to_string(c.outputs.size()).c_str(), file.c_str());
    for (std::size_t i = 0; i < c.outputs.size(); ++i)
      WritePrivateProfileStringA("PROJECT!MACRO!Debug", ("ProjectCBuildOutput-" + std::to_string(i)).c_str(),
                                 c.outputs[i].c_str(), file.c_str());
    std::string text = "Clean :\n";
    EXPECT_TRUE(p->GetCleanCommands("Debug", text, MakeSingle));
    EXPECT_EQ(text, "Clean :\n" + std::string(c.lines)) << (c.outputs.empty() ? "(none)" : c.outputs[0]);
  }
}

}  // namespace
