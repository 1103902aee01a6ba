// The GNU-format makefile export: every configuration of a project (and of
// its link projects) in one file that GNU make reads, each project's macros
// numbered with its place in the list.
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kitbag/pathutil.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace projhub {

namespace {

// The macros that NumberGnuMacros numbers when they appear as "$(NAME)". A macro defined with a
// number but missing here would be referred to without it and expand to nothing. OUTPUT is absent
// because the code below writes its number directly.
const char* const kGnuNumberedNames[] = {"TEMP",
                                         "CC",
                                         "CCL",
                                         "AS",
                                         "MAC",
                                         "APP",
                                         "AR",
                                         "LINK",
                                         "CONV",
                                         "FAL",
                                         "QRPREP",
                                         "QREXPAND",
                                         "SysIncludePath",
                                         "SysLibraryPath",
                                         "INCS",
                                         "OBJS",
                                         "LIBS",
                                         "LCF",
                                         "WkspDir",
                                         "WkspName",
                                         "ProjDir",
                                         "ProjName",
                                         "TargetPath",
                                         "TargetDir",
                                         "TargetName",
                                         "InputPath",
                                         "InputDir",
                                         "InputName",
                                         "OutDir",
                                         "TmpDir",
                                         "IntDir",
                                         "CC_Opt_All",
                                         "CC_Def_Macro",
                                         "CC_Undef_Macro",
                                         "CC_Inc_Path",
                                         "Lnk_Opt_All",
                                         "Lnk_ObjLib_Name",
                                         "Lnk_Ref_Symbol",
                                         "Lnk_Search_Path",
                                         "Cvt_Opt_All",
                                         "Cvt_fillComment"};

// Build-step macros written in escaped make form; the others in make form.
bool IsEscapedStepMacro(const std::string& name) {
  // These hold paths, where a blank must be escaped to stay within one word. The option macros are
  // left out, since the blanks in them separate options.
  static const char* const kEscaped[] = {"WkspDir",    "WkspName",    "ProjDir",         "ProjName",
                                         "TargetPath", "TargetDir",   "TargetName",      "InputPath",
                                         "InputDir",   "InputName",   "OutDir",          "TmpDir",
                                         "IntDir",     "CC_Inc_Path", "Lnk_Search_Path", "Cvt_fillComment"};
  for (const char* n : kEscaped)
    if (name == n) return true;
  return false;
}

std::string GnuNum(const std::string& name, int i) { return name + std::to_string(i); }

// "NAME<i>=value" with "#" escaped: GNU make cuts a definition there.
std::string GnuDefine(const std::string& name, int i, const std::string& value) {
  // GnuDefine("TEMP", 2, "a#b") gives "TEMP2=a\#b" and a newline.
  std::string line = GnuNum(name, i) + "=";
  for (char c : value) {
    if (c == '#') line += '\\';
    line += c;
  }
  return line + "\n";
}

// Cuts one closing "-$" with the blanks around it: "-c -g -$ " becomes "-c -g". The same word
// further inside the options stays.
std::string WithoutTrailingDollar(std::string options) {
  while (!options.empty() && options.back() == ' ') options.pop_back();
  if (options.size() >= 2 && options.compare(options.size() - 2, 2, "-$") == 0) options.resize(options.size() - 2);
  while (!options.empty() && options.back() == ' ') options.pop_back();
  return options;
}

std::string RelativeDotFolder(const COneProjectData& project, const std::string& folder) {
  if (folder.empty()) return ".";
  // A folder with a macro in it can't be resolved at export time, so it is passed on for make to
  // expand.
  if (folder.find('$') != std::string::npos) return folder;
  std::string rel = MakeRelativeDot(project, MakeAbsolute(project, folder));
  rel = DropBackslash(rel);
  return rel.empty() ? "." : rel;
}

void CreateProjectFolder(const COneProjectData& project, const std::string& folder) {
  // A folder named through a macro isn't known yet and can't be created here.
  if (folder.empty() || folder.find('$') != std::string::npos) return;
  std::string path = MakeAbsolute(project, folder);
  if (path.back() != '\\') path += '\\';
  CreateFolderAPI(path.c_str());
}

std::string GnuUnquoted(std::string text) {
  // The size test keeps a lone quote from being taken as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// The object a source makes in the configuration, as GNU rules name it;
// empty when the file is not built there.
std::string GnuObjectTarget(COneSourceFile& source, const char* cfg, int number) {
  if (!source.IsBuilt(cfg)) return std::string();
  COneProjectData* project = source.GetProject();
  std::string reference;
  if (project && project->IsLodraProject()) {
    source.GetLodraObjectTarget(cfg, reference, MakeLinked);
    return GnuUnquoted(reference);
  }
  std::string options;
  source.GetCompileOption(cfg, options);
  // An output named in the source's own options wins over the temp folder. The offset of 2 skips
  // the option itself, so that reading starts at the file name.
  const int at = FindOutputOption(options.c_str());
  if (at >= 0) {
    ReadFirstWord(options.c_str() + at + 2, reference);
    return GnuUnquoted(reference);
  }
  std::string temp;
  source.GetTempDir(cfg, temp);
  // With no temp folder of its own, the source uses the project's: number 2 and "main.o" give
  // "$(TEMP2)\main.o". Callers pass this through ToMakePathEscaped, which turns the backslash into
  // a slash.
  if (temp.empty()) return "$(TEMP" + std::to_string(number) + ")\\" + source.m_objectName;
  return temp + "\\" + source.m_objectName;
}

// The words of a cp or rm line, each path without its double quotes.
StringArray TidyLineWords(const std::string& line) {
  // A quote switches between quoted and plain text and isn't kept: cp "my dir\a.lst" out gives cp,
  // my dir\a.lst and out. The flag any records that a word has begun, so that "" still yields an
  // empty word while runs of blanks yield none.
  StringArray words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// The lines that move listings and other by-products, in GNU make's form:
// paths escaped; the macro-expansion pair of a macro assembler or
// preprocessor without "-Mi" only for the Kavel/C families, as written.
void AppendGnuTidyLines(COneProjectData& project, COneSourceFile& source, const char* cfg, const std::string& options,
                        std::string& text) {
  StringArray lines;
  source.WriteCompileRuleBody(cfg, options.c_str(), lines, 0);
  const int kind = source.GetKind();
  // Holds only for the three kinds that expand macros, outside the IsQuorA projects, and when
  // "-Mi" isn't among the options.
  const bool macroMed =
      (kind == MAC || kind == APP || kind == MPP) && !project.IsQuorA() && FindOptionWord(options.c_str(), "-Mi") < 0;
  for (const std::string& line : lines) {
    const StringArray words = TidyLineWords(line);
    if (words.empty()) continue;
    const std::string& last = words.back();
    const bool med = last.size() > 4 && zw::EqualNoCase(last.c_str() + last.size() - 4, ".med");
    // A line whose last word ends in ".med" gets special handling here: it is written unchanged
    // for IsKavelC projects and left out for the others. All other lines go on to be escaped.
    if (macroMed && med) {
      if (project.IsKavelC()) text += line;
      continue;
    }
    // The first word is the command and is written as it is; only the words after it are treated
    // as paths.
    text += "\t" + words.front();
    for (std::size_t k = 1; k < words.size(); ++k) text += " " + ToMakePathEscaped(words[k]);
    text += "\n";
  }
}

void AppendGnuSourceRule(COneProjectData& project, COneSourceFile& source, const char* cfg, int number,
                         std::string& text) {
  if (!source.IsBuilt(cfg)) return;
  // A custom build step replaces the normal compile rule altogether.
  if (source.IsCustomBuild(cfg)) {
    std::string rule;
    source.WriteCustomBuildRule(cfg, rule, MakeLinked);
    text += rule;
    return;
  }
  const int kind = source.GetKind();
  // Relies on the compilable kinds lying together in the enumeration from CC to MPP. A new kind
  // placed outside that range gets no rule, and the clean rule uses the same test.
  if (kind < CC || kind > MPP) return;
  std::string o;
  source.GetCompileOption(cfg, o);
  // "-P" is taken out of the main command, which must produce the object, and comes back in a
  // separate command below.
  const bool preprocess = RemoveOptionWord(o, "-P") == 1;
  // Must be the same text as the entry in the project's OBJS macro, or make would find no rule for
  // the object. Both come from GnuObjectTarget followed by ToMakePathEscaped.
  const std::string target = ToMakePathEscaped(GnuObjectTarget(source, cfg, number));
  const std::string input =
      project.IsLodraProject() ? ToMakePathEscaped(source.GetFullPath()) : ToMakePathEscaped(source.GetListedPath());
  text += target + " : " + input;
  StringArray dependencies;
  source.GetDependencies(cfg, dependencies);
  for (const std::string& dependency : dependencies) {
    const std::string path =
        project.IsLodraProject() ? dependency : MakeRelative(project, MakeAbsolute(project, dependency));
    text += " " + ToMakePathEscaped(path);
  }
  text += "\n";
  // Without "-c" the tool would go on to link after compiling.
  if (FindOptionWord(o.c_str(), "-c") < 0) o += " -c ";
  // Written without a number, as is $(SysIncludePath) below; NumberGnuMacros adds the project's
  // number once the whole part is complete.
  const std::string tool = "$(" + source.m_langKey + ")";
  // If the options already name an output, adding -o "$@" would name it twice.
  if (FindOutputOption(o.c_str()) >= 0)
    text += "\t" + tool + " " + o + " $(SysIncludePath) \"$<\"\n";
  else
    text += "\t" + tool + " " + o + " $(SysIncludePath) \"$<\" -o \"$@\"\n";
  if (preprocess && kind == CC) {
    // The preprocessing run makes no object, so "-c" goes out again before "-P" is put in front.
    RemoveOptionWord(o, "-c");
    text += "\t" + tool + " -P " + o + " $(SysIncludePath) \"$<\"\n";
  }
  std::string tidy;
  // Read afresh because o has been changed above: the tidy lines depend on the options as set,
  // "-P" included.
  source.GetCompileOption(cfg, tidy);
  AppendGnuTidyLines(project, source, cfg, tidy, text);
  text += "\n";
}

// The macro block of one project in one configuration.
void AppendGnuMacroBlock(COneProjectData& p, const char* cfg, int i, std::string& text) {
  const std::string file = p.GetProjectFilePath();
  std::string temp;
  ReadMacroString(cfg, "TEMP", temp, file.c_str());
  if (temp.empty()) p.GetDefaultTemp(cfg, temp);
  std::string output;
  p.GetOutputFolder(cfg, output);
  // The folders are made during the export, so that the tools find them when make runs; nothing in
  // the generated text creates them.
  CreateProjectFolder(p, temp);
  CreateProjectFolder(p, output);
  text += GnuDefine("TEMP", i, ToMakePathEscaped(RelativeDotFolder(p, temp)));
  text += GnuDefine("OUTPUT", i, ToMakePathEscaped(RelativeDotFolder(p, output)));

  if (CCPUInfo* family = CPUTools().FindFamily(p.m_cpuFamily.c_str())) {
    const StringArray& keys = family->GetToolKeys();
    const StringArray& values = family->GetToolValues();
    // Stops at the shorter of the two lists, so a key without a value is not written.
    for (std::size_t k = 0; k < keys.size() && k < values.size(); ++k) text += GnuDefine(keys[k], i, values[k]);
    text += "\n";
  }
  StringArray folders;
  // The tools are found where the IDE's build finds them: the family's
  // program folders go in front of the search path.
  CPUTools().GetExecFolders(p.m_cpuFamily.c_str(), folders);
  if (!folders.empty()) {
    std::string path;
    for (const std::string& folder : folders) path += ToMakePath(DropBackslash(folder)) + ":";
    // ":=" expands $(PATH) at once. With a plain "=" PATH would refer to itself, which GNU make
    // reports as an error. When several projects are exported, each puts its folders in front of
    // those set before it.
    text += "export PATH := " + path + "$(PATH)\n\n";
  }
  folders.clear();
  CPUTools().GetLibraryFolders(p.m_cpuFamily.c_str(), folders);
  if (!folders.empty()) {
    std::string value;
    for (const std::string& folder : folders) value += " -L " + ToMakePathEscaped(folder);
    text += GnuDefine("SysLibraryPath", i, value) + "\n";
  }
  folders.clear();
  CPUTools().GetIncludeFolders(p.m_cpuFamily.c_str(), folders);
  if (!folders.empty()) {
    std::string value;
    for (const std::string& folder : folders) value += " -I " + ToMakePathEscaped(folder);
    text += GnuDefine("SysIncludePath", i, value) + "\n";
  }

  // Each entry begins with a backslash and a newline, which make reads as a single blank. The list
  // thus becomes one long definition, and an empty one is still a valid line.
  text += GnuNum("INCS", i) + "=";
  for (const auto& source : p.m_sources)
    if (source->m_flags & kSourceHeader) text += " \\\n" + ToMakePathEscaped(source->GetFullPath());
  text += "\n\n";

  text += GnuNum("OBJS", i) + "=";
  for (const auto& source : p.m_sources) {
    const int kind = source->GetKind();
    // Files with a custom step, of no kind, or meant for the linker make no object by a compile
    // rule, so they stay out of OBJS.
    if (source->IsCustomBuild(cfg) || kind == SOURCE_NONE || kind == LINK) continue;
    const std::string reference = GnuObjectTarget(*source, cfg, i);
    if (!reference.empty()) text += "\\\n" + ToMakePathEscaped(reference);
  }
  text += "\n\n";

  // The linker's input files except command files, which go into LCF instead.
  text += GnuNum("LIBS", i) + "=";
  for (const auto& source : p.m_sources)
    if (source->GetKind() == LINK && !source->IsLcf() && source->IsBuilt(cfg))
      text += " \\\n" + ToMakePathEscaped(source->GetFullPath());
  text += "\n\n";

  std::string lcf;
  p.GetLinkerCommandFile(cfg, lcf);
  text += GnuDefine("LCF", i, ToMakePathEscaped(GnuUnquoted(lcf))) + "\n";

  // The build-step macros, from the same lines the Forge makefile gets.
  std::string steps;
  p.GetCustomBuildMacros(cfg, steps, MakeLinked);
  const std::string outputRef = "$(OUTPUT" + std::to_string(i) + ")";
  // Handles the step macros one line at a time; `at` moves past the newline before any continue,
  // so the loop always advances.
  for (std::size_t at = 0; at < steps.size();) {
    std::size_t end = steps.find('\n', at);
    if (end == std::string::npos) end = steps.size();
    const std::string line = steps.substr(at, end - at);
    at = end + 1;
    const std::size_t eq = line.find('=');
    // A line without "=" only separates groups and becomes a blank line.
    if (eq == std::string::npos) {
      text += "\n";
      continue;
    }
    const std::string name = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    // Left at the end of a definition, a backslash would make the next line part of the value. A
    // folder such as "obj\" is therefore written as "obj".
    if (!value.empty() && value.back() == '\\') value.pop_back();
    if (name == "CC_Opt_All" || name == "Lnk_Opt_All" || name == "Cvt_Opt_All") value = WithoutTrailingDollar(value);
    // "$(OUTPUT)" is nine characters long. For project 2 it becomes "$(OUTPUT2)", which no longer
    // contains the searched text, so searching on from the same place finds the next one and the
    // loop ends.
    for (std::size_t o = value.find("$(OUTPUT)"); o != std::string::npos; o = value.find("$(OUTPUT)", o))
      value.replace(o, 9, outputRef);
    if (name == "ProjDir" && value == ".") {
      text += GnuDefine(name, i, ".");
      continue;
    }
    text += GnuDefine(name, i, IsEscapedStepMacro(name) ? ToMakePathEscaped(value) : ToMakePath(value));
  }
  text += "\n";
}

// The words of `all` for the project (with its before-build step when
// asked): its program and the program's converted form.
std::string GnuAllPrerequisites(COneProjectData& p, const char* cfg, int i, bool withSteps = true) {
  // The words come out in build order, the before-build step first. withSteps is false for the
  // clean rule, which hands the result to rm and must not name the step there.
  StringArray words;
  StringArray commands;
  p.GetBeforeBuildCommands(cfg, commands);
  if (withSteps && !commands.empty()) words.push_back("prebuild" + std::to_string(i));
  std::string target;
  if (p.IsLibrary())
    p.GetLibraryOutput(cfg, target);
  else
    p.GetTargetPath(cfg, target, MakeLinked);
  if (!target.empty()) words.push_back(ToMakePathEscaped(MakeRelativeDot(p, MakeAbsolute(p, target))));
  std::string converted;
  if (!p.IsLibrary() && p.GetConvertOutputPath(cfg, converted) && !converted.empty())
    words.push_back(ToMakePathEscaped(MakeRelativeDot(p, MakeAbsolute(p, converted))));
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

void AppendGnuRules(COneProjectData& p, const char* cfg, int i, std::string& text) {
  const std::string n = std::to_string(i);
  std::string lines;
  p.GetBeforeBuildLines(cfg, lines);
  // The rule has no prerequisites and its name matches the word that GnuAllPrerequisites puts into
  // `all`; the two spellings must stay alike.
  if (!lines.empty()) text += "prebuild" + n + ":\n" + lines + "\n";

  std::string afterBuild;
  p.GetAfterBuildLines(cfg, afterBuild);
  std::string converted, targetPath;
  p.GetTargetPath(cfg, targetPath, MakeLinked);
  // The same test decides whether `all` asks for the converted file, so that a rule exists
  // whenever it is asked for.
  const bool converts = !p.IsLibrary() && p.GetConvertOutputPath(cfg, converted) && !converted.empty();
  std::string options, folder, name;
  p.GetLinkRuleParts(cfg, options, folder, name, MakeLinked);
  if (converts) {
    std::string convert;
    p.GetConvertOption(cfg, convert);
    text += ToMakePathEscaped(MakeRelativeDot(p, MakeAbsolute(p, converted))) + " : " +
            ToMakePathEscaped(MakeRelativeDot(p, MakeAbsolute(p, targetPath))) + "\n";
    // The cd and the converter stand on one line joined by "&&" because make runs each recipe line
    // in a shell of its own; a cd on a separate line would have no effect on the converter.
    text += "\tcd " + ToMakePathEscaped(DropBackslash(folder)) + "&&$(CONV" + n + ") " + ToMakePath(convert) + " " +
            ToMakePathEscaped(QuoteIfBlank(name)) + "\n";
    // With a conversion, the after-build commands belong after it, not after the link. The closing
    // newlines are taken off so that they follow the convert command directly as part of its
    // recipe.
    if (!afterBuild.empty()) {
      while (!text.empty() && text.back() == '\n') text.pop_back();
      text += "\n" + afterBuild + "\n";
    }
  }

  std::string beforeLink;
  p.GetBeforeLinkLines(cfg, beforeLink);
  if (p.IsLibrary()) {
    std::string library, archive;
    p.GetLibraryOutput(cfg, library);
    p.WriteLibrarianFile(cfg, archive);
    // The before-link lines, the archiver and the after-build lines form a single recipe, in that
    // order. The archiver gets its input through the file named after "-f", not on the command
    // line.
    text += ToMakePathEscaped(library) + " : $(OBJS" + n + ") $(LIBS" + n + ")\n" + beforeLink + "\t$(AR" + n + ") -f" +
            ToMakePathEscaped(archive) + "\n" + afterBuild + "\n";
    AppendProjectCustomBuildRule(p, cfg, ToMakePathEscaped(library), 0, text);
  } else {
    std::string link, o, f;
    p.GetLinkOption(cfg, link);
    // When the options can't be split, all of them are treated as options and no extra link inputs
    // are added.
    if (!p.SplitOptionArguments(link.c_str(), o, f)) {
      o = link;
      f.clear();
    }
    // A listing was asked for without a file name, so one is supplied: for a program "app.abs" it
    // is "app.map" in the link folder. An explicit "-lf" is left alone.
    if (FindListingOption(o.c_str()) >= 0 && FindOptionWord(o.c_str(), "-lf") < 0) {
      const PathParts parts = SplitPathParts(name);
      o += " -lf" + ToMakePathEscaped(MakeRelativeDot(p, MakeAbsolute(p, folder + parts.fname + ".map"))) + " ";
    }
    o += " $(SysLibraryPath" + n + ")";
    // The objects come first, then the libraries, the arguments split off from the options, and
    // the linker command file. Both link forms below share this order.
    const std::string inputs = " $(OBJS" + n + ") $(LIBS" + n + ") " + f + " $(LCF" + n + ") ";
    const int at = FindOutputOption(o.c_str());
    // If the options name the output, that name becomes the rule's target and no "-o" is added.
    // Otherwise the target is the program's name in the project's output folder, and -o "$@"
    // passes it to the linker.
    if (at >= 0) {
      std::string output;
      ReadFirstWord(o.c_str() + at + 2, output);
      text += ToMakePathEscaped(GnuUnquoted(output)) + " : $(OBJS" + n + ") $(LIBS" + n + ") $(LCF" + n + ")\n" +
              beforeLink + "\t$(LINK" + n + ") " + ToMakePath(o) + inputs;
    } else {
      text += "$(OUTPUT" + n + ")/" + name + " : $(OBJS" + n + ") $(LIBS" + n + ") $(LCF" + n + ")\n" + beforeLink +
              "\t$(LINK" + n + ") " + o + inputs + " -o \"$@\"";
    }
    // With a conversion these commands have already been added to the convert rule, so they must
    // not run here too.
    if (!converts && !afterBuild.empty()) text += "\n" + afterBuild;
    text += "\n\n";
    AppendProjectCustomBuildRule(p, cfg, ToMakePathEscaped(MakeRelativeDot(p, MakeAbsolute(p, targetPath))), 0, text);
  }

  for (const auto& source : p.m_sources) {
    if (source->IsConsumed()) continue;
    const int kind = source->GetKind();
    // Plain files and linker inputs need a rule only if a custom step makes something from them.
    if ((kind == SOURCE_NONE || kind == LINK) && !source->IsCustomBuild(cfg)) continue;
    AppendGnuSourceRule(p, *source, cfg, i, text);
  }
}

// The project's clean rule: every file its build makes, the program and
// its converted form too; a file the build did not make is no error.
void AppendGnuCleanRule(COneProjectData& p, const char* cfg, int i, std::string& text) {
  text += "Clean" + std::to_string(i) + " :\n";
  for (const auto& source : p.m_sources) {
    // Skips what the build doesn't make: sources left out of this configuration and those that
    // IsConsumed reports, which get no rule above either.
    if (!source->IsBuilt(cfg) || source->IsConsumed()) continue;
    if (source->IsCustomBuild(cfg)) {
      std::string outputs;
      // A custom step's products are its declared outputs, since the usual intermediate files
      // don't apply to it.
      source->GetCBuildOutputLine(cfg, outputs, 0);
      if (!outputs.empty()) text += "\trm -f " + ToMakePathEscaped(outputs) + "\n";
      continue;
    }
    const int kind = source->GetKind();
    if (kind < CC || kind > MPP) continue;
    StringArray files;
    source->GetIntermediateFiles(cfg, files);
    for (const std::string& file : files) text += "\trm -f " + ToMakePathEscaped(file) + "\n";
  }
  StringArray outputs;
  p.GetCBuildOutputs(cfg, outputs);
  std::string joined;
  for (const std::string& output : outputs)
    if (!output.empty()) joined += (joined.empty() ? "" : " ") + output;
  if (!joined.empty()) text += "\trm -f " + joined + "\n";
  // Names the program and its converted form just as `all` does, so that clean removes the very
  // files `all` builds.
  const std::string made = GnuAllPrerequisites(p, cfg, i, false);
  if (!made.empty()) text += "\trm -f " + made + "\n";
  text += "\n";
}

}  // namespace

std::string ToMakePath(const std::string& path) {
  // A path with a drive letter is mapped by zw::ToNative, as turning its slashes alone would not
  // make it usable. Other text only has its backslashes turned: "src\a.c" becomes "src/a.c". The
  // cast to unsigned char is needed because isalpha is undefined for negative values.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    return zw::ToNative(path);
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string ToMakePathEscaped(const std::string& path) {
  const std::string plain = ToMakePath(path);
  std::string out;
  for (char c : plain) {
    if (c == ' ') out += '\\';
    out += c;
  }
  return out;
}

std::string CProjectData::NumberGnuMacros(const std::string& text, int number) {
  std::string out = text;
  for (const char* name : kGnuNumberedNames) {
    // The closing bracket is part of the search, so "$(CC)" doesn't match inside "$(CCL)", and a
    // reference that already has its number, such as "$(OBJS1)", is left alone.
    const std::string from = "$(" + std::string(name) + ")";
    const std::string to = "$(" + std::string(name) + std::to_string(number) + ")";
    // The search goes on behind the replacement, so no text is examined twice for the same name.
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
      out.replace(at, from.size(), to);
  }
  return out;
}

BOOL CProjectData::ExportGnuMakefile(COneProjectData* project, const char* argument) {
  if (!project) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  std::vector<COneProjectData*> list;
  // A null argument, "0" or text that isn't a number brings in the link projects; any other number
  // exports the project alone.
  if (std::atoi(argument ? argument : "") == 0)
    for (const std::string& name : project->m_linkProjects) list.push_back(FindProject(name.c_str()));
  // The project comes after its link projects and so has the highest number: with two of them it
  // is number 3. Names that FindProject can't resolve stay in the list as null, so the numbers
  // don't shift.
  list.push_back(project);

  const PathParts own = SplitPathParts(project->m_projectFile);
  std::string text = "#\n# Zelt Generated GNU Format makefile, based on " + own.fname + ".ZBP\n#\n";
  // `make` without CFG= builds the first configuration, not nothing.
  if (!project->m_configurations.empty()) text += "CFG ?= " + project->m_configurations.front() + "\n\n";
  for (const std::string& configuration : project->m_configurations) {
    const char* cfg = configuration.c_str();
    // All projects are prepared for this configuration before any text is made, as the macro
    // blocks read the step macros through GetCustomBuildMacros.
    for (COneProjectData* p : list)
      if (p) p->PrepareCustomBuildMacros(cfg, MakeLinked);
    // Each project's part by `append`, its macros numbered by the project.
    auto eachProject = [&](void (*append)(COneProjectData&, const char*, int, std::string&)) {
      for (std::size_t k = 0; k < list.size(); ++k) {
        if (!list[k]) continue;
        std::string part;
        append(*list[k], cfg, static_cast<int>(k + 1), part);
        // Each part is numbered before it joins the text. Numbering the joined text would give
        // every project's references the number of the first one.
        text += NumberGnuMacros(part, static_cast<int>(k + 1));
      }
    };
    // The conditional lets each configuration define the same macro and rule names, since make
    // reads only the block that matches CFG.
    text += "ifeq ($(CFG)," + configuration + ")\n";
    eachProject(AppendGnuMacroBlock);
    // `all` must be the first rule in the block, because make builds the first target when none is
    // given. The macro blocks before it hold definitions only.
    text += "all:";
    for (std::size_t k = 0; k < list.size(); ++k) {
      text += "\\\n";
      if (list[k])
        text += NumberGnuMacros(GnuAllPrerequisites(*list[k], cfg, static_cast<int>(k + 1)), static_cast<int>(k + 1));
    }
    text += "\n\n";
    // Compile and link rules use macros in their target and prerequisite lists, which make expands
    // as it reads them, so the macro blocks have to stand earlier in the file.
    eachProject(AppendGnuRules);
    eachProject(AppendGnuCleanRule);
    // `make clean` cleans every project of the file.
    std::string cleans;
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k]) cleans += " Clean" + std::to_string(k + 1);
    // Declared phony so that a file called "all" or "clean" in the folder can't make these targets
    // look up to date.
    text += ".PHONY : all clean" + cleans + "\nclean :" + cleans + "\n\n";
    text += "endif\n\n";
  }
  // Beside the Forge makefile, never in its place: "p.gnu.mak" for "p.zbp".
  const std::size_t dot = project->m_projectFile.rfind('.');
  // A dot before the last backslash belongs to a folder name, as in "C:\a.b\proj", and isn't an
  // extension. In that case, or with no dot at all, an empty path is handed to WriteTextFile.
  const std::size_t slash = project->m_projectFile.rfind('\\');
  const std::string path = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                               ? std::string()
                               : project->m_projectFile.substr(0, dot) + ".gnu.mak";
  return WriteTextFile(path.c_str(), text.c_str());
}

}  // namespace projhub
