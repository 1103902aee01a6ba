// The per-source makefile rules: compile rules per kind and mode, custom
// builds with their macro lines, object references, Clean lines, outputs
// and the folders and files the rules create or delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/profile.h"

using namespace projhub;

namespace {

// A project C:\work\p.zbp of a family with the configurations Debug and
// Release; Debug compiles with "-g" into the temporary folder "obj" and the
// output folder "out".
class ProjRulesTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Working copies go to this sandbox's temporary folder, whichever test
    // of the process made the workspace object.
    GetProjectData().m_tempAtStart = "C:\\temp";
  }

  // Writes the project file below the sandbox root, which the code under test sees as C:, and then
  // opens it. TARGET also names Bare, which has no macro section and so no temporary folder.
  // Release writes TEMP with a closing backslash and Debug without, so both spellings get used. A
  // second call replaces the project, so clear m_sources first: the sources hold a raw pointer to
  // the old one.
  void MakeProject(const std::string& family, const std::string& folder = "work") {
    m_folder = "C:\\" + folder + "\\";
    sandbox().writeFile(folder + "/p.zbp", "[PROJECT]\nOUTPUT=p.abs\nCPUFAMILY=" + family +
                                               "\nTARGET=Debug;Release;Bare\n"
                                               "[PROJECT!MACRO!Debug]\nProjectCompile=-g\nTEMP=obj\nOUTPUT=out\n"
                                               "[PROJECT!MACRO!Release]\nProjectCompile=-O\nTEMP=rel\\\nOUTPUT=bin\n");
    m_project = std::make_unique<COneProjectData>((m_folder + "p.zbp").c_str(), "p");
  }

  // The name is put behind the project folder, so an absolute path can't go through here. The file
  // lands in the fixture's list and not in the project's m_sources. The returned reference
  // survives later calls, because the vector holds pointers, but ends with m_sources.clear().
  COneSourceFile& Add(const std::string& name) {
    m_sources.push_back(std::make_unique<COneSourceFile>((m_folder + name).c_str(), m_project.get(), TRUE));
    return *m_sources.back();
  }

  // One setting of a file in the project's working copy.
  void Set(const COneSourceFile& source, const char* key, const std::string& value,
           const char* configuration = "Debug") {
    // The section is the configuration, an exclamation mark and the path as the project lists it,
    // so each configuration has its own settings for a file.
    const std::string section = std::string(configuration) + "!" + source.GetListedPath();
    const std::string file = m_project->GetProjectFilePath();
    WritePrivateProfileStringA(section.c_str(), key, value.c_str(), file.c_str());
    // Three null arguments write nothing but flush the profile cache for this file, so that the
    // next read sees the value just set.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  }

  // Builds for Debug and drops the return value, so a file that writes no rule shows up as an
  // empty string.
  std::string Rule(COneSourceFile& source, const char* projectOptions, int mode) {
    std::string text;
    source.WriteSourceRule("Debug", text, projectOptions, mode);
    return text;
  }

  static bool IsFolder(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    // A failed query returns a value with all bits set, directory bit included, so without the
    // first test a path that doesn't exist would pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::string m_folder;
  std::unique_ptr<COneProjectData> m_project;
  // Declared after m_project so that it is destroyed first, as the sources point into the project.
  std::vector<std::unique_ptr<COneSourceFile>> m_sources;
};

// The lines that move a listing from beside the project to the output
// folder, and an intermediate file to the temporary folder.
std::string Listing(const std::string& name) {
  // The paths are fixed to a project in C:\work and the output folder of Debug. Nothing is quoted,
  // so the helper suits only names without blanks.
  return "\tcp C:\\work\\" + name + ".lst C:\\work\\out\\" + name + ".lst\n\trm C:\\work\\" + name + ".lst\n";
}
// Move("a", "asm") copies C:\work\a.asm to C:\work\obj\a.asm and then removes the first. The
// folder is the TEMP of Debug, so a file with a TEMP of its own needs its lines written out.
std::string Move(const std::string& name, const std::string& ext) {
  return "\tcp C:\\work\\" + name + "." + ext + " C:\\work\\obj\\" + name + "." + ext + "\n\trm C:\\work\\" + name +
         "." + ext + "\n";
}
// For files that are thrown away instead of moved, as the MakeFal rules do with listings.
std::string Remove(const std::string& name, const std::string& ext) {
  return "\trm C:\\work\\" + name + "." + ext + "\n";
}

TEST_F(ProjRulesTest, CompileRulePerKindAndMode) {
  MakeProject("Vorn");
  struct Case {
    const char* file;
    // Stored as the file's COMPILE setting, not passed as the project's options.
    const char* options;
    // MakeLinked and MakeSingle put the object under $(TEMP) and compile $<. MakeFal puts it under
    // $(OUTPUT), names the source by its full path and deletes the listing instead of moving it.
    int mode;
    std::string rule;
  };
  // The texts must match to the blank. In the first two modes "-o out\a.rel" becomes the target
  // and "-o $@" is left off; in MakeFal the option is cut out, so "-o x.rel -g" leaves its blanks
  // before "-g" and the target stays "$(OUTPUT)\a.rel". A -c already among the C options is not
  // added again. In MakeFal, C sources get -GF, while the other kinds get -g as well.
  const Case cases[] = {
      // C: plain, with a listing, with an output option.
      {"a.c", "-g", MakeLinked, "\"$(TEMP)\\a.rel\" : a.c\n\t$(CC) -g -c  $(SysIncludePath) $< -o $@\n\n"},
      {"a.c", "-g -l", MakeSingle,
       "\"$(TEMP)\\a.rel\" : a.c\n\t$(CC) -g -l -c  $(SysIncludePath) $< -o $@\n" + Listing("a") + "\n"},
      {"a.c", "-o out\\a.rel -c", MakeLinked, "out\\a.rel : a.c\n\t$(CC) -o out\\a.rel -c $(SysIncludePath) $<\n\n"},
      {"a.c", "-g -l", MakeFal,
       "\"$(OUTPUT)\\a.rel\" : \"a.c\"\n\t$(CC)  -c -GF -g -l $(SysIncludePath) \"C:\\work\\a.c\" -o $@\n" +
           Remove("a", "lst") + "\n"},
      {"a.c", "-o x.rel -g", MakeFal,
       "\"$(OUTPUT)\\a.rel\" : \"a.c\"\n\t$(CC)  -c -GF   -g $(SysIncludePath) \"C:\\work\\a.c\" -o $@\n\n"},
      // -XF leaves an assembler file; -Oal copies it even in the ".fal" form.
      {"a.c", "-XF", MakeLinked,
       "\"$(TEMP)\\a.rel\" : a.c\n\t$(CC) -XF -c  $(SysIncludePath) $< -o $@\n" + Move("a", "asm") + "\n"},
      {"a.c", "-Oal -c -g", MakeFal,
       "\"$(OUTPUT)\\a.rel\" : \"a.c\"\n\t$(CC) -GF -Oal -c -g $(SysIncludePath) \"C:\\work\\a.c\" -o $@\n"
       "\tcp C:\\work\\a.asm C:\\work\\_FALTMP_\\a.asm\n" +
           Remove("a", "asm") + "\n"},
      // Assembler: a listing only.
      {"s.asm", "-l", MakeLinked,
       "\"$(TEMP)\\s.rel\" : s.asm\n\t$(AS) -l -c  $(SysIncludePath) $< -o $@\n" + Listing("s") + "\n"},
      {"s.asm", "-g", MakeLinked, "\"$(TEMP)\\s.rel\" : s.asm\n\t$(AS) -g -c  $(SysIncludePath) $< -o $@\n\n"},
      {"s.asm", "-l", MakeFal,
       "\"$(OUTPUT)\\s.rel\" : \"s.asm\"\n\t$(AS)  -c  -g -GF -l $(SysIncludePath) \"C:\\work\\s.asm\" -o $@\n" +
           Remove("s", "lst") + "\n"},
      // Macro sources: in a Vorn project the listing brings the med file
      // unless -Mi is given.
      {"m.mac", "-l", MakeLinked,
       "\"$(TEMP)\\m.rel\" : m.mac\n\t$(MAC) -l -c  $(SysIncludePath) $< -o $@\n" + Listing("m") + Move("m", "med") +
           "\n"},
      {"m.mac", "-l -Mi -o o\\m.rel", MakeSingle,
       "o\\m.rel : m.mac\n\t$(MAC) -l -Mi -o o\\m.rel -c  $(SysIncludePath) $<\n" + Listing("m") + "\n"},
      {"m.mac", "-Oal", MakeFal,
       "\"$(OUTPUT)\\m.rel\" : \"m.mac\"\n\t$(MAC)  -c  -g -GF -Oal $(SysIncludePath) \"C:\\work\\m.mac\" -o $@\n"
       "\tcp C:\\work\\m.asm C:\\work\\_FALTMP_\\m.asm\n" +
           Remove("m", "asm") + "\n"},
      {"p.app", "-l", MakeLinked,
       "\"$(TEMP)\\p.rel\" : p.app\n\t$(APP) -l -c  $(SysIncludePath) $< -o $@\n" + Listing("p") + Move("p", "med") +
           "\n"},
      {"p.app", "-Oal", MakeLinked,
       "\"$(TEMP)\\p.rel\" : p.app\n\t$(APP) -Oal -c  $(SysIncludePath) $< -o $@\n" + Move("p", "asm") + "\n"},
      {"q.src", "-l", MakeLinked,
       "\"$(TEMP)\\q.rel\" : q.src\n\t$(CCL) -l -c  $(SysIncludePath) $< -o $@\n" + Listing("q") + "\n"},
      {"q.src", "-l -o q.rel", MakeFal,
       "\"$(OUTPUT)\\q.rel\" : \"q.src\"\n\t$(CCL)  -c  -g -GF -l   $(SysIncludePath) \"C:\\work\\q.src\" -o $@\n" +
           Remove("q", "lst") + "\n"},
      {"r.mpp", "-l", MakeLinked,
       "\"$(TEMP)\\r.rel\" : r.mpp\n\t$(MPP) -l -c  $(SysIncludePath) $< -o $@\n" + Listing("r") + Move("r", "med") +
           "\n"},
      {"s.asm", "-o a\\s.rel -g", MakeLinked, "a\\s.rel : s.asm\n\t$(AS) -o a\\s.rel -g -c  $(SysIncludePath) $<\n\n"},
      {"p.app", "-l", MakeFal,
       "\"$(OUTPUT)\\p.rel\" : \"p.app\"\n\t$(APP)  -c  -g -GF -l $(SysIncludePath) \"C:\\work\\p.app\" -o $@\n" +
           Remove("p", "lst") + Remove("p", "med") + "\n"},
      {"q.src", "-g", MakeSingle, "\"$(TEMP)\\q.rel\" : q.src\n\t$(CCL) -g -c  $(SysIncludePath) $< -o $@\n\n"},
      // -P is taken out of the options of every kind; only C gets the
      // second command.
      {"r.mpp", "-P -l", MakeLinked,
       "\"$(TEMP)\\r.rel\" : r.mpp\n\t$(MPP)  -l -c  $(SysIncludePath) $< -o $@\n" + Listing("r") + Move("r", "med") +
           "\n"},
      {"r.mpp", "-l -o x\\r.rel", MakeFal,
       "\"$(OUTPUT)\\r.rel\" : \"r.mpp\"\n\t$(MPP)  -c  -g -GF -l   $(SysIncludePath) \"C:\\work\\r.mpp\" -o $@\n" +
           Remove("r", "lst") + Remove("r", "med") + "\n"},
      // Loop-optimisation options are no listing options.
      {"r.mpp", "-licm -loop_unroll", MakeLinked,
       "\"$(TEMP)\\r.rel\" : r.mpp\n\t$(MPP) -licm -loop_unroll -c  $(SysIncludePath) $< -o $@\n\n"},
  };
  for (const Case& c : cases) {
    // Each case gets a new source object, while the settings stay in the project's working copy.
    // That does no harm, since every case writes COMPILE again.
    m_sources.clear();
    COneSourceFile& source = Add(c.file);
    Set(source, "COMPILE", c.options);
    // "-unused" stands for the project's options and appears in no expected rule, which shows that
    // the file's own options replace them instead of being added to them.
    EXPECT_EQ(Rule(source, "-unused", c.mode), c.rule) << c.file << " [" << c.options << "] mode " << c.mode;
  }
  EXPECT_TRUE(IsFolder("C:\\work\\out"));  // the folder of "-o out\a.rel"
  // From the macro source case with "-o o\m.rel": writing the rule is enough to create the folder,
  // before any compiler runs.
  EXPECT_TRUE(IsFolder("C:\\work\\o"));
}

TEST_F(ProjRulesTest, OwnOptionsBlankOptionsAndPreprocessing) {
  MakeProject("Vorn");
  COneSourceFile& a = Add("a.c");

  // No own options and BlankCompileOption "1": compiled with none at all.
  Set(a, "BlankCompileOption", "1");
  // The "-g" passed in is ignored. The two blanks after $(CC) are where the empty options stand.
  EXPECT_EQ(Rule(a, "-g", MakeLinked), "\"$(TEMP)\\a.rel\" : a.c\n\t$(CC)  -c  $(SysIncludePath) $< -o $@\n\n");

  // -P gives a second command without -c and -Xi, then the i file moves.
  Set(a, "COMPILE", "-P -Xi -g");
  // BlankCompileOption is still "1" here, yet the file's own options are used, so the mark counts
  // only while COMPILE is empty. The first command loses -P. The second keeps it but loses -Xi,
  // which leaves the wider gaps, and has no -o.
  EXPECT_EQ(Rule(a, "-O", MakeLinked),
            "\"$(TEMP)\\a.rel\" : a.c\n"
            "\t$(CC)  -Xi -g -c  $(SysIncludePath) $< -o $@\n"
            "\t$(CC) -P   -g   $(SysIncludePath) $<\n" +
                Move("a", "i") + "\n");

  // Own options with a listing and -Xi move the med file as well; the file's
  // own TEMP names the target.
  Set(a, "COMPILE", "-l -Xi");
  Set(a, "TEMP", "my tmp");
  // The blank in "my tmp" puts quotes round the target and the destination of the med file, but
  // not round the source path, which has none. The listing still goes to the output folder, as
  // TEMP has no say in that.
  EXPECT_EQ(Rule(a, "", MakeLinked), "\"my tmp\\a.rel\" : a.c\n\t$(CC) -l -Xi -c  $(SysIncludePath) $< -o $@\n" +
                                         Listing("a") + "\tcp C:\\work\\a.med \"C:\\work\\my tmp\\a.med\"\n" +
                                         Remove("a", "med") + "\n");
  // The test doesn't make this folder itself; writing the rule did.
  EXPECT_TRUE(IsFolder("C:\\work\\my tmp"));

  // A macro reference in the options puts the per-file macro lines first.
  Set(a, "TEMP", "");
  Set(a, "COMPILE", "-D$(InputName)");
  // The empty TEMP brings the target back to $(TEMP). The reference stays unexpanded in the
  // command, so its definition has to stand ahead of the rule for make to resolve it.
  EXPECT_EQ(Rule(a, "", MakeLinked),
            "IntDir=obj\nInputPath=a.c\nInputDir=.\nInputName=a\nOutDir=obj\nOutName=a\n\n"
            "\"$(TEMP)\\a.rel\" : a.c\n\t$(CC) -D$(InputName) -c  $(SysIncludePath) $< -o $@\n\n");
}

TEST_F(ProjRulesTest, QuorFamiliesMoveMedFiles) {
  MakeProject("QuorA");
  COneSourceFile& m = Add("m.mac");
  COneSourceFile& s = Add("s.asm");
  // This file has no COMPILE setting, so here the options passed in as the project's do reach the
  // command.
  EXPECT_EQ(Rule(m, "-l", MakeLinked), "\"$(TEMP)\\m.rel\" : m.mac\n\t$(MAC) -l -c  $(SysIncludePath) $< -o $@\n" +
                                           Listing("m") + Move("m", "med") + "\n");
  // -qrmpp=off stops the med move that a listing brings for a macro source; the listing itself is
  // still moved.
  EXPECT_EQ(
      Rule(m, "-l -qrmpp=off", MakeLinked),
      "\"$(TEMP)\\m.rel\" : m.mac\n\t$(MAC) -l -qrmpp=off -c  $(SysIncludePath) $< -o $@\n" + Listing("m") + "\n");
  // For an assembler file it is the other way round: -qrmpp=on asks for the med move, which plain
  // assembler listings don't have in the Vorn cases.
  EXPECT_EQ(Rule(s, "-l -qrmpp=on", MakeLinked),
            "\"$(TEMP)\\s.rel\" : s.asm\n\t$(AS) -l -qrmpp=on -c  $(SysIncludePath) $< -o $@\n" + Listing("s") +
                Move("s", "med") + "\n");
  std::string path;
  m.GetAssemblerSourceName("Debug", path);
  // The name lies beside the source, not in the temporary folder, and ends in eas for this family.
  EXPECT_EQ(path, "C:\\work\\m.eas");
}

TEST_F(ProjRulesTest, DependenciesFollowTheHead) {
  MakeProject("Vorn");
  COneSourceFile& a = Add("src\\a.c");
  // The record belongs to Debug, the configuration that Rule and the call below ask for.
  auto record = std::make_unique<DependencyRecord>("Debug");
  record->Add("C:\\work\\inc\\a.h", "1");
  record->Add("C:\\work\\my inc\\b.h", "1");
  record->Add("D:\\lib\\c.h", "0");
  a.m_dependencyRecords.push_back(std::move(record));

  // Paths below the project folder are made relative to it: C:\work\inc\a.h becomes inc\a.h, while
  // D:\lib\c.h stays whole. A path with a blank is quoted. The object's name drops the source's
  // folder, so src\a.c gives a.rel.
  EXPECT_EQ(Rule(a, "-g", MakeLinked),
            "\"$(TEMP)\\a.rel\" : src\\a.c inc\\a.h \"my inc\\b.h\" D:\\lib\\c.h\n"
            "\t$(CC) -g -c  $(SysIncludePath) $< -o $@\n\n");
  // The old entry shows that the list is replaced, not extended.
  StringArray list{"old"};
  EXPECT_TRUE(a.CollectLinkDependencies("Debug", list));
  // Same order as in the rule, source first, but without quotes: a list entry is a bare path, and
  // quoting is left to whoever writes it into makefile text.
  EXPECT_EQ(list, (StringArray{"src\\a.c", "inc\\a.h", "my inc\\b.h", "D:\\lib\\c.h"}));

  // A converted project keeps the recorded paths and names the full source.
  m_project->m_lodraConverted = 1;
  // Only the head changes: $(TEMP) becomes the full C:\work\obj. The command line is the same as
  // before.
  EXPECT_EQ(Rule(a, "-g", MakeLinked),
            "C:\\work\\obj\\a.rel : C:\\work\\src\\a.c C:\\work\\inc\\a.h \"C:\\work\\my inc\\b.h\" D:\\lib\\c.h\n"
            "\t$(CC) -g -c  $(SysIncludePath) $< -o $@\n\n");
}

TEST_F(ProjRulesTest, TargetReferences) {
  MakeProject("Vorn");
  COneSourceFile& a = Add("a.c");
  struct Case {
    const char* compile;
    const char* temp;
    int mode;
    const char* target;
  };
  // An -o option wins over the file's TEMP, and TEMP wins over the default $(TEMP) or $(OUTPUT).
  // The defaults are always quoted, a named path only when it has a blank: t1\a.rel is bare, "t
  // 2\a.rel" is not. The option is also understood without a blank after it, as in "-oo2\x.rel",
  // and its file name is kept.
  const Case cases[] = {
      {"", "", MakeLinked, "\"$(TEMP)\\a.rel\""},
      {"", "", MakeFal, "\"$(OUTPUT)\\a.rel\""},
      {"", "t1", MakeSingle, "t1\\a.rel"},
      {"", "t 2", MakeSingle, "\"t 2\\a.rel\""},
      {"-o \"o 1\\a.rel\" -g", "t1", MakeLinked, "\"o 1\\a.rel\""},
      {"-oo2\\x.rel", "", MakeLinked, "o2\\x.rel"},
  };
  // Each case's settings, then the target `get` answers.
  auto check = [&](const auto& table, auto get) {
    for (const Case& c : table) {
      Set(a, "COMPILE", c.compile);
      Set(a, "TEMP", c.temp);
      std::string text;
      EXPECT_TRUE(get(text, c.mode)) << c.compile << c.temp;
      EXPECT_EQ(text, c.target) << c.compile << c.temp;
    }
  };
  check(cases, [&](std::string& text, int mode) { return a.GetObjectTarget("Debug", text, mode, TRUE); });
  // Asking for a target also creates its folder, whether it came from TEMP or from -o.
  EXPECT_TRUE(IsFolder("C:\\work\\t1"));
  EXPECT_TRUE(IsFolder("C:\\work\\t 2"));
  EXPECT_TRUE(IsFolder("C:\\work\\o 1"));
  EXPECT_TRUE(IsFolder("C:\\work\\o2"));

  // A converted project: $(TEMP) replaced, absolute from the project folder,
  // extension rel, quoted when it holds a blank.
  const Case converted[] = {
      {"", "", MakeLinked, "C:\\work\\obj\\a.rel"},
      {"", "t 2", MakeLinked, "\"C:\\work\\t 2\\a.rel\""},
      {"-o C:\\abs\\a.obj", "", MakeLinked, "C:\\abs\\a.rel"},
      {"", "", MakeFal, "C:\\work\\$(OUTPUT)\\a.rel"},
  };
  // The project isn't marked as converted here: this method gives the absolute form by itself.
  // $(OUTPUT) is not replaced as $(TEMP) is, and a.obj from the option becomes a.rel.
  check(converted, [&](std::string& text, int mode) { return a.GetLodraObjectTarget("Debug", text, mode); });

  // Not built: no target, no rule, no outputs, no Clean lines.
  Set(a, "COMPILE", "");
  Set(a, "NoBuild", "1");
  // Filled beforehand to show that both target calls leave their argument alone when they return
  // FALSE.
  std::string text = "kept";
  EXPECT_FALSE(a.GetObjectTarget("Debug", text, MakeLinked, TRUE));
  EXPECT_FALSE(a.GetLodraObjectTarget("Debug", text, MakeLinked));
  EXPECT_EQ(text, "kept");
  // Emptied by hand, so the check below shows that no rule text is added, not that old text would
  // be cleared.
  text.clear();
  EXPECT_FALSE(a.WriteSourceRule("Debug", text, "-g", MakeLinked));
  EXPECT_EQ(text, "");
  // Unlike the target calls, GetOutputFiles and GetCleanLines empty their argument even when they
  // return FALSE.
  StringArray outputs{"x"};
  EXPECT_FALSE(a.GetOutputFiles("Debug", outputs, "-g", MakeLinked));
  EXPECT_TRUE(outputs.empty());
  text = "x";
  EXPECT_FALSE(a.GetCleanLines("Debug", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(a.CollectLinkDependencies("Debug", outputs));
}

TEST_F(ProjRulesTest, CustomBuildRuleWithMacroLines) {
  MakeProject("Vorn");
  // A custom-build dependency must exist to be listed. This file does, and missing.h is not
  // created.
  sandbox().writeFile("work/dep.h", "x");
  COneSourceFile& g = Add("gen.txt");
  Set(g, "CustomBuild", "1");
  Set(g, "CBuildComment", "Generating");
  Set(g, "CBuildCommandCount", "3");
  Set(g, "CBuildCommand-0", "  ECHO hi");  // the profile drops the leading blanks
  // Counted in CBuildCommandCount but empty, so it gives no line in the rule, and the command
  // after it is still read.
  Set(g, "CBuildCommand-1", "");
  // An ordinary command is echoed before it runs. The ECHO command above gets no such line, and
  // the match doesn't depend on lower case.
  Set(g, "CBuildCommand-2", "copy a b");
  Set(g, "CBuildOutputCount", "3");
  // $(IntDir) is obj and $(InputName) is gen, so this becomes obj\sub\gen.h.
  Set(g, "CBuildOutput-0", "$(IntDir)\\sub\\$(InputName).h");
  // An unknown macro is left as it stands, without making the rule fail.
  Set(g, "CBuildOutput-1", "$(NOPE)\\x.h");
  Set(g, "CBuildOutput-2", "my out.h");
  Set(g, "CBuildDependencyCount", "2");
  Set(g, "CBuildDependency-0", "dep.h");
  Set(g, "CBuildDependency-1", "missing.h");
  g.LoadCustomBuildMacros("Debug", MakeLinked);

  // OutName is empty for a custom build, whereas a compiled file gets its base name there.
  const std::string macros = "IntDir=obj\nInputPath=gen.txt\nInputDir=.\nInputName=gen\nOutDir=obj\nOutName=\n\n";
  const std::string rule = macros +
                           "\"obj\\sub\\gen.h\" \"$(NOPE)\\x.h\" \"my out.h\"  : gen.txt dep.h \n"
                           "\techo Generating\n"
                           "\tECHO hi\n"
                           "\techo copy a b\n\tcopy a b\n\n";
  // The old content must vanish: this call replaces the text.
  std::string text = "replaced";
  EXPECT_TRUE(g.WriteCustomBuildRule("Debug", text, MakeLinked));
  EXPECT_EQ(text, rule);
  // The output's folder is created while the rule is written, so it exists when the commands run.
  EXPECT_TRUE(IsFolder("C:\\work\\obj\\sub"));
  text.clear();
  // For a custom-built file WriteSourceRule gives the very same text, and the "-g" passed in has
  // no effect.
  EXPECT_TRUE(g.WriteSourceRule("Debug", text, "-g", MakeLinked));
  EXPECT_EQ(text, rule);

  StringArray names, values;
  EXPECT_TRUE(g.GetCustomBuildMacros("Debug", names, values, MakeLinked));
  // Names and values are parallel lists, so an empty value such as that of OutName must keep its
  // place.
  EXPECT_EQ(names, (StringArray{"IntDir", "InputPath", "InputDir", "InputName", "OutDir", "OutName"}));
  EXPECT_EQ(values, (StringArray{"obj", "gen.txt", ".", "gen", "obj", ""}));

  StringArray list;
  EXPECT_TRUE(g.GetOutputFiles("Debug", list, "", MakeLinked));
  EXPECT_EQ(list, (StringArray{"obj\\sub\\gen.h", "$(NOPE)\\x.h", "my out.h"}));
  EXPECT_TRUE(g.CollectLinkDependencies("Debug", list));
  // The outputs from the call before are gone from the list. The source comes first, then the
  // dependencies that exist.
  EXPECT_EQ(list, (StringArray{"gen.txt", "dep.h"}));
  EXPECT_TRUE(g.GetCleanLines("Debug", text));
  // One rm takes all outputs of a custom build, while a compiled file gets one rm line per file.
  // Here only the name with a blank is quoted, though the rule's head quotes every output.
  EXPECT_EQ(text, "\trm obj\\sub\\gen.h $(NOPE)\\x.h \"my out.h\"\n");

  // A file whose outputs another file consumes has no Clean lines.
  g.SetConsumed(TRUE);
  // Still TRUE with an empty text, which differs from a file that isn't built, where the answer is
  // FALSE.
  EXPECT_TRUE(g.GetCleanLines("Debug", text));
  EXPECT_EQ(text, "");
}

TEST_F(ProjRulesTest, MacroLinesForFilesElsewhere) {
  MakeProject("Vorn");
  struct Case {
    const char* file;
    const char* temp;
    const char* lines;
  };
  // A source outside the project folder keeps its full path and folder, and one beside the project
  // has "." as its folder. With TEMP ending in two backslashes, IntDir loses both and OutDir only
  // one, so the two values are not interchangeable.
  const Case cases[] = {
      {"D:\\src\\x.c", "",
       "IntDir=obj\nInputPath=D:\\src\\x.c\nInputDir=D:\\src\nInputName=x\nOutDir=obj\nOutName=x\n\n"},
      {"sub\\y.c", "t\\\\", "IntDir=t\nInputPath=sub\\y.c\nInputDir=sub\nInputName=y\nOutDir=t\\\nOutName=y\n\n"},
      {"z.c", "", "IntDir=obj\nInputPath=z.c\nInputDir=.\nInputName=z\nOutDir=obj\nOutName=z\n\n"},
  };
  for (const Case& c : cases) {
    m_sources.clear();
    // A path with a drive letter is built directly, because Add would put the project folder in
    // front of it.
    COneSourceFile& source =
        c.file[1] == ':' ? *m_sources.emplace_back(std::make_unique<COneSourceFile>(c.file, m_project.get(), TRUE))
                         : Add(c.file);
    Set(source, "TEMP", c.temp);
    std::string text;
    EXPECT_TRUE(source.WriteMacroBlock("Debug", text, MakeLinked));
    EXPECT_EQ(text, c.lines) << c.file;
  }
}

TEST_F(ProjRulesTest, CleanLinesAndIntermediateFiles) {
  struct Case {
    const char* family;
    const char* file;
    // Separated by single blanks, in the order in which the files must be listed. The order is
    // part of the check.
    const char* extensions;
  };
  const Case cases[] = {
      {"Quor", "s.asm", "rel fal ims irl med"},
      {"Vorn", "s.asm", "rel med"},
      {"QuorA", "a.c", "asm i rel fal ims irl med"},
      {"Vorn", "a.c", "asm i rel med"},
      {"Quor", "m.mac", "med rel asm ims irl"},
      {"Quor", "p.app", "rel asm ims irl med"},
      {"Quor", "q.cl", "cpl rel"},
      {"Kavel/C", "r.mpp", "med rel eas i"},
  };
  for (const Case& c : cases) {
    // Must come before MakeProject, which destroys the project that the old sources point to.
    m_sources.clear();
    MakeProject(c.family);
    COneSourceFile& source = Add(c.file);
    // Takes only the first letter of the file, so each name in the table must have a one-letter
    // base: s.asm gives C:\work\obj\s. with the extension to follow.
    const std::string base = std::string("C:\\work\\obj\\") + std::string(c.file).substr(0, 1) + ".";
    std::string expected;
    StringArray files;
    std::string ext;
    // The loop also handles the closing zero, as no blank follows the last extension. For "rel
    // med" the blank stores rel and the zero stores med, then the loop ends.
    for (const char* e = c.extensions;; ++e) {
      if (*e == ' ' || *e == '\0') {
        expected += "\trm " + base + ext + "\n";
        files.push_back(base + ext);
        ext.clear();
        if (*e == '\0') break;
      } else {
        ext += *e;
      }
    }
    StringArray list;
    EXPECT_TRUE(source.GetIntermediateFiles("Debug", list));
    EXPECT_EQ(list, files) << c.family << " " << c.file;
    std::string text;
    EXPECT_TRUE(source.GetCleanLines("Debug", text));
    EXPECT_EQ(text, expected) << c.family << " " << c.file;
  }

  // Names with blanks are quoted in the Clean lines (the list keeps them
  // bare), so that rm deletes the right file.
  m_sources.clear();
  MakeProject("Vorn", "my work");
  COneSourceFile& spaced = Add("b.cl");
  StringArray list;
  spaced.GetIntermediateFiles("Debug", list);
  EXPECT_EQ(list, (StringArray{"C:\\my work\\obj\\b.cpl", "C:\\my work\\obj\\b.rel"}));
  std::string text;
  EXPECT_TRUE(spaced.GetCleanLines("Debug", text));
  EXPECT_EQ(text, "\trm \"C:\\my work\\obj\\b.cpl\"\n\trm \"C:\\my work\\obj\\b.rel\"\n");

  // Linker inputs and headers have no intermediate files and no Clean lines.
  COneSourceFile& lib = Add("x.lib");
  COneSourceFile& header = Add("x.h");
  text = "x";
  // Having nothing to delete counts as success: TRUE, with the old text cleared.
  EXPECT_TRUE(lib.GetCleanLines("Debug", text));
  EXPECT_EQ(text, "");
  list = {"x"};
  header.GetIntermediateFiles("Debug", list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ProjRulesTest, OutputsListingsAndFalFiles) {
  MakeProject("Vorn");
  COneSourceFile& a = Add("a.c");
  COneSourceFile& m = Add("m.mac");
  COneSourceFile& lcf = Add("p.lcf");

  StringArray list;
  // The list holds plain paths, so the temporary folder appears as obj and not as $(TEMP).
  EXPECT_TRUE(a.GetOutputFiles("Debug", list, "-g", MakeLinked));
  EXPECT_EQ(list, (StringArray{"obj\\a.rel"}));
  // The -o option beats the Release folder rel, and asking for the outputs creates the folder r.
  EXPECT_TRUE(a.GetOutputFiles("Release", list, "-o r\\a.rel", MakeLinked));
  EXPECT_EQ(list, (StringArray{"r\\a.rel"}));
  EXPECT_TRUE(IsFolder("C:\\work\\r"));
  // In this mode the macro stays in the path, unlike the temporary folder above.
  EXPECT_TRUE(a.GetOutputFiles("Debug", list, "-g", MakeFal));
  EXPECT_EQ(list, (StringArray{"$(OUTPUT)\\a.rel"}));
  EXPECT_FALSE(lcf.GetOutputFiles("Debug", list, "-g", MakeLinked));

  std::string path, summary;
  EXPECT_TRUE(a.GetObjectFilePath("Release", path));
  // TEMP already ends in a backslash here and no second one is added.
  EXPECT_EQ(path, "rel\\a.rel");
  EXPECT_TRUE(a.GetObjectFilePath("Bare", path));  // no temporary folder at all
  EXPECT_EQ(path, "a.rel");
  EXPECT_TRUE(a.GetOutputSummary("Debug", summary));
  // Each entry ends with a semicolon, even a single one.
  EXPECT_EQ(summary, "obj\\a.rel;");
  EXPECT_TRUE(a.GetFalFilePath("Debug", path));
  EXPECT_EQ(path, "C:\\work\\obj\\a.fal");
  EXPECT_FALSE(m.GetFalFilePath("Debug", path));

  // Listing paths by kind and option.
  struct Case {
    COneSourceFile* source;
    const char* compile;
    const char* listing;
  };
  // A plain -l listing goes to the output folder; the asm and i files of a C source go to the
  // temporary folder. The assembler file of a macro source stays beside the source. A file named
  // with -lf has its macros expanded and stays relative, giving obj\a.lst.
  const Case cases[] = {
      {&a, "-l", "C:\\work\\out\\a.lst"},
      {&a, "-XF", "C:\\work\\obj\\a.asm"},
      {&a, "-P", "C:\\work\\obj\\a.i"},
      {&a, "-g", ""},
      {&m, "-l", "C:\\work\\out\\m.lst"},
      {&m, "-XF", "C:\\work\\m.asm"},
      {&a, "-lf $(IntDir)\\$(InputName).lst", "obj\\a.lst"},
  };
  for (const Case& c : cases) {
    Set(*c.source, "COMPILE", c.compile);
    // TRUE even without a listing. The "-g" case follows one that filled path, so its empty result
    // shows that the old value is cleared.
    EXPECT_TRUE(c.source->GetListingPath("Debug", path));
    EXPECT_EQ(path, c.listing) << c.compile;
  }

  // The ".fal" lines: only in that mode and not for macro sources.
  COneSourceFile& blank = Add("my file.c");
  std::string text;
  EXPECT_FALSE(a.GetFalMoveLines("Debug", text, MakeLinked));
  EXPECT_FALSE(m.GetFalMoveLines("Debug", text, MakeFal));
  EXPECT_TRUE(blank.GetFalMoveLines("Debug", text, MakeFal));
  // The blank in the name makes quotes necessary in every place. The copy reads the full path,
  // while the destination and the removal are relative to the project folder.
  EXPECT_EQ(text, "\tcp \"C:\\work\\my file.fal\" \"obj\\my file.fal\"\n\trm \"my file.fal\"\n");
  EXPECT_TRUE(IsFolder("C:\\work\\obj"));
}

TEST_F(ProjRulesTest, NamedListingFileCreatesItsFolder) {
  MakeProject("Vorn");
  COneSourceFile& a = Add("a.c");
  a.LoadCustomBuildMacros("Debug", MakeLinked);
  StringArray lines;
  // The listing is named outright, so there is nothing to copy or remove and no line is added. The
  // only effect is the folder, with $(IntDir) expanded to obj.
  EXPECT_TRUE(a.AddListingLines(FALSE, "-g -lsf $(IntDir)\\l\\a.lst", "C:\\work\\a.c", "C:\\work\\out\\a.c", lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(IsFolder("C:\\work\\obj\\l"));
  // With TRUE the listing is only removed, as in the MakeFal rules, and the output path isn't used
  // in the line.
  EXPECT_TRUE(a.AddListingLines(TRUE, "-g -l", "C:\\my work\\a.c", "C:\\work\\out\\a.c", lines));
  EXPECT_EQ(lines, (StringArray{"\trm \"C:\\my work\\a.lst\"\n"}));
}

TEST_F(ProjRulesTest, DeleteOutputsOfUpdatedFiles) {
  MakeProject("Vorn");
  sandbox().writeFile("work/obj/a.rel", "x");
  sandbox().writeFile("work/obj/gen.h", "x");
  sandbox().writeFile("work/keep.h", "x");
  COneSourceFile& a = Add("a.c");
  COneSourceFile& g = Add("gen.txt");
  COneSourceFile& keep = Add("keep.h");
  // The key is the full path in lower case. Add doesn't fill this map, so the entry is made by
  // hand to have keep.h known as a source of the project.
  m_project->m_sourcesByPath["c:\\work\\keep.h"] = &keep;

  // Not marked: nothing goes.
  EXPECT_TRUE(a.DeleteOutputsIfUpdated("Debug"));
  EXPECT_TRUE(sandbox().exists("work/obj/a.rel"));

  Set(a, "UPDATE", "1");
  EXPECT_TRUE(a.DeleteOutputsIfUpdated("Debug"));
  EXPECT_FALSE(sandbox().exists("work/obj/a.rel"));
  // The mark goes together with the object, so a second call would delete nothing.
  EXPECT_FALSE(a.GetUpdateFlag("Debug"));

  // Custom-build outputs, expanded with the file's and the configuration's
  // macros; a source file of the project is never deleted.
  Set(g, "CustomBuild", "1");
  Set(g, "UPDATE", "1");
  Set(g, "CBuildOutputCount", "2");
  // $(TEMP) comes from the configuration and $(InputName) from the file, which gives obj\gen.h.
  Set(g, "CBuildOutput-0", "$(TEMP)\\$(InputName).h");
  Set(g, "CBuildOutput-1", "keep.h");
  // An output that is spared doesn't make the call fail, and the mark is cleared all the same.
  EXPECT_TRUE(g.DeleteOutputsIfUpdated("Debug"));
  EXPECT_FALSE(sandbox().exists("work/obj/gen.h"));
  EXPECT_TRUE(sandbox().exists("work/keep.h"));
  EXPECT_FALSE(g.GetUpdateFlag("Debug"));
}

// Clearing a configuration's update marks deletes the outputs of a marked
// custom-built file, so that its next build makes them again; a compiled
// file only loses its mark.
TEST_F(ProjRulesTest, ClearingUpdateMarksDeletesMarkedCustomBuildOutputs) {
  MakeProject("Vorn");
  sandbox().writeFile("work/obj/a.rel", "x");
  sandbox().writeFile("work/obj/gen.h", "x");
  // Puts the files into the project's own list instead of the fixture's, since ClearUpdateMarks is
  // called on the project and gets no source passed to it.
  auto own = [&](const std::string& name) -> COneSourceFile& {
    m_project->m_sources.push_back(std::make_unique<COneSourceFile>((m_folder + name).c_str(), m_project.get(), TRUE));
    return *m_project->m_sources.back();
  };
  COneSourceFile& a = own("a.c");
  COneSourceFile& g = own("gen.txt");
  Set(a, "UPDATE", "1");
  Set(g, "CustomBuild", "1");
  Set(g, "UPDATE", "1");
  Set(g, "CBuildOutputCount", "1");
  Set(g, "CBuildOutput-0", "$(TEMP)\\$(InputName).h");
  m_project->ClearUpdateMarks("Debug");
  EXPECT_FALSE(sandbox().exists("work/obj/gen.h"));
  // DeleteOutputsIfUpdated would have deleted this object for a marked file; clearing the marks
  // leaves it.
  EXPECT_TRUE(sandbox().exists("work/obj/a.rel"));
  EXPECT_FALSE(a.GetUpdateFlag("Debug"));
  EXPECT_FALSE(g.GetUpdateFlag("Debug"));
}

TEST_F(ProjRulesTest, OutputFolderForms) {
  MakeProject("Vorn");
  COneSourceFile& a = Add("a.c");
  EXPECT_FALSE(a.CreateOutputFolder(""));
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"o1\\a.rel", "C:\\work\\o1"},     {"o2\\", "C:\\work\\o2"},       {"C:\\abs\\x\\a.rel", "C:\\abs\\x"},
      {"\\rooted\\a.rel", "C:\\rooted"}, {"..\\up\\.\\a.rel", "C:\\up"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(a.CreateOutputFolder(c.path)) << c.path;
    EXPECT_TRUE(IsFolder(c.folder)) << c.path;
  }
  // The file name itself must not become a folder, or the compiler could not write the object
  // there.
  EXPECT_FALSE(IsFolder("C:\\work\\o1\\a.rel"));

  std::string temp;
  EXPECT_TRUE(a.GetEffectiveTempDir("Release", temp));
  // The folder comes back as it was written, with or without a closing backslash ("rel\" here,
  // "own" below), so code that joins a name to it must handle both.
  EXPECT_EQ(temp, "rel\\");
  Set(a, "TEMP", "own", "Release");
  EXPECT_TRUE(a.GetEffectiveTempDir("Release", temp));
  EXPECT_EQ(temp, "own");
  EXPECT_TRUE(a.HasListingKind());
}

}  // namespace
