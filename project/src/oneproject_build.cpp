// COneProjectData: the pieces of makefile text a build needs (macro block,
// object list, "all" rule, conversion rule, step commands, clean commands,
// custom-build macros), the librarian command file and the two small
// temporary makefiles the project writes by itself.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kitbag/convert.h"
#include "kitbag/pathutil.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

namespace {

// A configuration of the project, else the active one.
std::string ConfigurationOrActive(const COneProjectData& project, const char* configuration) {
  // The test ignores case and the caller's spelling is returned, while the fallback gives the
  // project's spelling. For a project without configurations the answer is an empty string.
  if (configuration && project.HasConfiguration(configuration)) return configuration;
  std::string active;
  project.GetActiveConfiguration(active);
  return active;
}

}  // namespace

// Builds the block in layers: the stored keys first, then fallbacks for an empty TEMP or OUTPUT,
// then the overrides for MakeFal, then the tools of the CPU family. TEMP and OUTPUT can therefore
// appear twice, and the block counts on the later definition winning.
BOOL COneProjectData::WriteMakefileMacros(const char* configuration, std::string& text, int mode) {
  text.clear();
  static const char* const kKeys[] = {"DefaultTEMP", "DefaultOUTPUT", "DefaultWORK", "TEMP",
                                      "OUTPUT",      "WORK",          "TARGET",      "TARGET_NAME"};
  const std::string file = GetProjectFilePath();
  bool tempPresent = false, outputPresent = false;
  std::string defaultOutput;
  for (const char* key : kKeys) {
    std::string value;
    ReadMacroString(configuration, key, value, file.c_str());
    const bool isTemp = std::strcmp(key, "TEMP") == 0, isOutput = std::strcmp(key, "OUTPUT") == 0;
    if ((isTemp || isOutput) && !value.empty()) {
      // Rules add their own separator, as in "$(OUTPUT)\name", and a backslash at the end of a
      // makefile line would continue it, so a trailing one is dropped.
      value = DropBackslash(value);
      (isTemp ? tempPresent : outputPresent) = true;
    }
    if (std::strcmp(key, "DefaultOUTPUT") == 0) defaultOutput = value;
    // Written even when the value is empty; the fallbacks after the loop then add a second line
    // for TEMP and OUTPUT.
    text += std::string(key) + "=" + value + "\n";
  }
  if (IsLodraProject()) text += "SOURCE_FOLDER=1\n";
  if (!tempPresent) {
    std::string defaultTemp;
    GetDefaultTemp(configuration, defaultTemp);
    // Neither: the objects go to the output folder, not the drive's root.
    if (defaultTemp.empty()) {
      GetTempDir(ConfigurationOrActive(*this, configuration).c_str(), defaultTemp);
      defaultTemp = DropBackslash(defaultTemp);
    }
    text += "TEMP=" + defaultTemp + "\n";
  }
  // DefaultOUTPUT was remembered in the loop, so the fallback does not depend on the order of the
  // keys.
  if (!outputPresent) text += "OUTPUT=" + defaultOutput + "\n";
  if (mode == MakeFal) {
    PathParts out = SplitPathParts(m_output);
    // Only the title of the project's output is kept: "out\app.lib" becomes "_FALTMP_\app.abf".
    // These lines must follow the loop, which has already written TARGET and OUTPUT.
    text += "TARGET=_FALTMP_\\" + out.fname + ".abf\n";
    text += "OUTPUT=_FALTMP_\n";
  }
  if (CCPUInfo* family = CPUTools().FindFamily(m_cpuFamily.c_str())) {
    const StringArray& keys = family->GetToolKeys();
    const StringArray& values = family->GetToolValues();
    // Keys and values are paired by index, and the loop stops at the shorter list.
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) text += keys[i] + "=" + values[i] + "\n";
  }
  text += "\n";
  StringArray names, values;
  // The finished block is parsed back and appended to the project's macro lists, which other
  // methods use to expand names. PrepareCustomBuildMacros fills the same lists, so callers here
  // run it first. Each call appends again.
  ReadMacroFile(text.c_str(), names, values);
  m_macroNames.insert(m_macroNames.end(), names.begin(), names.end());
  m_macroValues.insert(m_macroValues.end(), values.begin(), values.end());
  return TRUE;
}

BOOL COneProjectData::WriteObjectList(const char* configuration, std::string& text, int mode) {
  text = "OBJS=";
  for (const auto& source : m_sources) {
    if (source->IsCustomBuild(configuration) != 0) continue;
    const int kind = source->GetKind();
    // Only the kinds from CC to MPP give an object here; sources of other kinds are passed over.
    if (kind < CC || kind > MPP) continue;
    std::string reference;
    BOOL found = IsLodraProject() ? source->GetLodraObjectTarget(configuration, reference, mode)
                                  : source->GetObjectTarget(configuration, reference, mode, FALSE);
    if (!found) {
      // Without an object target a source is normally dropped, but in a Lodra project it still
      // gets a line of its own, with an empty reference.
      if (!IsLodraProject()) continue;
      reference.clear();
    }
    // The continuation is put before each reference rather than after it. The last entry thus ends
    // without a backslash, and a project with no objects gives a plain "OBJS=".
    text += " \\\n" + reference;
  }
  text += "\n\n";
  return TRUE;
}

// Gives the target as the makefile text names it, which may hold macros and is not always a real
// path. With MakeFal the text is in quotes whatever `quoted` says.
BOOL COneProjectData::GetTargetReference(const char* configuration, std::string& text, int mode, BOOL quoted) {
  text.clear();
  if (mode == MakeFal) {
    text = "\"$(TARGET)\"";
    return TRUE;
  }
  if (IsLibrary()) {
    GetLibraryOutput(configuration, text);
    if (quoted) text = Quote(text);
    return TRUE;
  }
  std::string options, folder, name;
  GetLinkOption(configuration, options);
  GetLinkRuleParts(configuration, options, folder, name, mode);
  const int at = FindOutputOption(options.c_str());
  // Without an output option the target is the name from the link rule, in the folder that
  // $(OUTPUT) stands for.
  if (at < 0) {
    text = "$(OUTPUT)\\" + name;
  } else {
    // Skips the two characters of the option and takes the word after it: an option found at index
    // 5 is read from index 7.
    ReadFirstWord(options.c_str() + at + 2, text);
  }
  if (quoted) text = Quote(text);
  return TRUE;
}

// AnalyzeCustomBuildDependencies must have run for this configuration, since the consumed marks of
// the sources and m_consumedOutputs come from there. An output that another source uses is left
// out, because it is built on the way to its user.
BOOL COneProjectData::WriteAllRule(const char* configuration, std::string& text, int mode) {
  text.clear();
  std::string list;
  if (mode == MakeLinked && !m_linkProjects.empty()) list += "link ";
  for (const auto& source : m_sources) {
    // Only a custom-build value of exactly 1 is taken, where other methods test for anything but
    // 0.
    if (source->IsCustomBuild(configuration) != 1 || source->IsConsumed() || !source->IsBuilt(configuration)) continue;
    std::string outputs;
    source->GetCBuildOutputLine(configuration, outputs, 1);
    list += outputs;
  }
  std::string reference;
  GetTargetReference(configuration, reference, mode, TRUE);
  if (!reference.empty()) list += " " + reference;
  std::string converted;
  if (GetConvertOutputPath(configuration, converted)) {
    converted = MakeRelative(*this, converted);
    if (!converted.empty()) list += " " + Quote(converted);
  }
  if (mode != MakeFal) {
    StringArray outputs;
    GetCBuildOutputs(configuration, outputs);
    StringArray names, values;
    GetBuildMacroValues(configuration, names, values);
    for (const std::string& entry : outputs) {
      if (entry.empty()) continue;
      // Consumed outputs are recorded expanded; compare the entry the same way.
      std::string expanded = entry;
      ExpandMacros(expanded, names, values);
      bool consumed = false;
      for (const std::string& c : m_consumedOutputs)
        if (SameNoCase(c, expanded)) consumed = true;
      // The entry is written with its macros unexpanded, so the makefile resolves them; the
      // expanded form served only for the comparison.
      if (!consumed) list += " " + Quote(entry);
    }
  }
  // With nothing to build, `text` stays empty and there is no "all" rule.
  if (!list.empty()) text = "all : " + list + "\n\n";
  return TRUE;
}

BOOL COneProjectData::GetConversionCommand(const char* configuration, std::string& text) {
  std::string linkOptions, folder, name, options;
  GetLinkRuleParts(configuration, linkOptions, folder, name, MakeSingle);
  GetConvertOption(configuration, options);
  // Added only when the options lack it, so that it does not appear twice.
  if (FindOptionWord(options.c_str(), "-$") < 0) options += " -$";
  // The converter runs inside the output folder, so the bare file name is enough, and "&&" keeps
  // it from running when the cd fails. Folder "out\", name "app.abf" and options "-x" give "cd
  // out&&$(CONV) -x -$ app.abf", after the tab that marks a command line.
  text = "\tcd " + DropBackslash(folder) + "&&$(CONV) " + options + " " + QuoteIfBlank(name) + "\n";
  return TRUE;
}

// FALSE with an empty text means there is no conversion: the project is a library or has no
// converted output.
BOOL COneProjectData::WriteConversionRule(const char* configuration, std::string& text) {
  text.clear();
  if (IsLibrary()) return FALSE;
  std::string converted, target, command;
  if (!GetConvertOutputPath(configuration, converted)) return FALSE;
  GetTargetPath(configuration, target, MakeSingle);
  GetConversionCommand(configuration, command);
  // The converted file depends on the linked target, so a new link leads to a new conversion.
  text = Quote(MakeRelative(*this, converted)) + " : " + Quote(MakeRelative(*this, target)) + "\n" + command + "\n";
  return TRUE;
}

namespace {

using TitleGetter = BOOL (COneProjectData::*)(const char*, std::string&) const;
using CommandsGetter = BOOL (COneProjectData::*)(const char*, StringArray&) const;

// The lines of a build step, its title echoed first (AppendStepLines);
// with `needsCommand` none at all unless the step has a command.  Answers
// FALSE only when a command was needed and there is none.
BOOL StepLines(const COneProjectData& project, const char* configuration, TitleGetter getTitle,
               CommandsGetter getCommands, bool needsCommand, std::string& text) {
  text.clear();
  std::string title;
  StringArray commands;
  (project.*getTitle)(configuration, title);
  (project.*getCommands)(configuration, commands);
  // Empty strings do not count as commands, so a list of two blank entries is treated like no
  // list.
  if (needsCommand && std::none_of(commands.begin(), commands.end(), [](const std::string& c) { return !c.empty(); }))
    return FALSE;
  AppendStepLines(title, commands, text);
  return TRUE;
}

}  // namespace

// The only one of the three steps that insists on a command. WritePreBuildMakefile uses the FALSE
// to write no makefile at all.
BOOL COneProjectData::GetBeforeBuildLines(const char* configuration, std::string& text) {
  return StepLines(*this, configuration, &COneProjectData::GetBeforeBuildTitle,
                   &COneProjectData::GetBeforeBuildCommands, true, text);
}

BOOL COneProjectData::GetAfterBuildLines(const char* configuration, std::string& text) {
  return StepLines(*this, configuration, &COneProjectData::GetAfterBuildTitle, &COneProjectData::GetAfterBuildCommands,
                   false, text);
}

BOOL COneProjectData::GetBeforeLinkLines(const char* configuration, std::string& text) {
  return StepLines(*this, configuration, &COneProjectData::GetBeforeLinkTitle, &COneProjectData::GetBeforeLinkCommands,
                   false, text);
}

// Adds to `text` rather than replacing it. The lines of the sources come first, then one rm line
// for the outputs of the project's own custom build.
BOOL COneProjectData::GetCleanCommands(const char* configuration, std::string& text, int /*mode*/) {
  for (const auto& source : m_sources) {
    std::string lines;
    source->GetCleanLines(configuration, lines);
    text += lines;
  }
  std::string outputs;
  GetCBuildOutputLine(configuration, outputs, 0);
  if (outputs.empty()) return TRUE;
  // An output with a blank stands in quotes: the engine's rm takes one
  // word, and "a b.out" unquoted would delete a file "a".
  if (HasBlank(outputs)) {
    // The joined line no longer shows where one output ends, so the entries are fetched again and
    // quoted one by one: a.out and "b c.out" become a.out "b c.out".
    StringArray entries;
    GetCBuildOutputs(configuration, entries);
    outputs.clear();
    for (std::string entry : entries) {
      // Expanded before quoting, because a blank may come from a macro's value. This uses the
      // project's macro lists, which PrepareCustomBuildMacros has to have filled.
      ExpandMacros(entry, m_macroNames, m_macroValues);
      if (!outputs.empty()) outputs += " ";
      outputs += QuoteIfBlank(entry);
    }
  }
  text += "\trm " + outputs + "\n";
  return TRUE;
}

// Writes the command file line by line: the option, the library, then one input per line. Objects
// of compiled sources and files of kind LINK go in, except those for which IsLcf answers true, and
// only if they are built in this configuration.
BOOL COneProjectData::WriteLibrarianFile(const char* configuration, std::string& reference) {
  StringArray inputs;
  for (const auto& source : m_sources) {
    const int kind = source->GetKind();
    if (kind >= CC && kind <= MPP && source->IsBuilt(configuration)) {
      std::string path;
      source->GetObjectFilePath(configuration, path);
      inputs.push_back(QuoteIfBlank(path));
    } else if (kind == LINK && !source->IsLcf() && source->IsBuilt(configuration)) {
      inputs.push_back(QuoteIfBlank(MakeRelativeDot(*this, source->GetFullPath())));
    }
  }
  std::string library;
  GetLibraryOutput(configuration, library);
  std::string text = "-r\n" + QuoteIfBlank(MakeRelativeDot(*this, MakeAbsolute(*this, library))) + "\n";
  for (const std::string& input : inputs) text += input + "\n";
  const std::string file = GetLibrarianFilePath();
  // An existing file may be read-only, which would make the write fail.
  ClearReadOnly(file.c_str());
  zw::WriteTextFile(file, text, true);
  PathParts parts = SplitPathParts(file);
  // The file lies in the project folder, so a reference such as ".\app.ZLO" holds only for a tool
  // started there.
  reference = ".\\" + parts.fname + parts.ext;
  return TRUE;
}

// Gives the stored values as they are, without the fallbacks of WriteMakefileMacros.
// AnalyzeCustomBuildDependencies and WriteAllRule both expand with this set, which is what lets
// their texts match.
BOOL COneProjectData::GetBuildMacroValues(const char* configuration, StringArray& names, StringArray& values) {
  names.clear();
  values.clear();
  static const char* const kKeys[] = {"TEMP", "OUTPUT", "WORK", "TARGET", "TARGET_NAME"};
  for (const char* key : kKeys) {
    std::string value;
    ReadMacroString(configuration, key, value, GetProjectFilePath().c_str());
    // The name is added even when its value is empty, so that names and values stay paired by
    // index.
    names.push_back(key);
    values.push_back(value);
  }
  return TRUE;
}

BOOL COneProjectData::GetCustomBuildMacros(const char* configuration, std::string& text, int mode) {
  text.clear();
  const PathParts workspace = SplitPathParts(GetProjectData().m_workspacePath);
  text += "WkspDir=" + workspace.drive + DropBackslash(workspace.dir) + "\n";
  text += "WkspName=" + workspace.fname + "\n";
  const PathParts name = SplitPathParts(m_name);
  // A project name without a folder gives "."; "sub\app.zpr" gives ProjDir "sub" and ProjName
  // "app".
  if (name.drive.empty() && name.dir.empty())
    text += "ProjDir=.\n";
  else
    text += "ProjDir=" + name.drive + DropBackslash(name.dir) + "\n";
  text += "ProjName=" + name.fname + "\n";

  std::string target;
  // Asked for without quotes, because the text is split into folder and title next.
  GetTargetReference(configuration, target, mode, FALSE);
  const PathParts targetParts = SplitPathParts(target);
  const std::string targetDir = targetParts.drive + DropBackslash(targetParts.dir);
  text += "TargetPath=" + target + "\nTargetDir=" + targetDir + "\nTargetName=" + targetParts.fname + "\n";
  // For the project's own step the input is the target itself, so the three Input macros repeat
  // the Target ones.
  text += "InputPath=" + target + "\nInputDir=" + targetDir + "\nInputName=" + targetParts.fname + "\n";

  std::string folder;
  GetOutputFolder(configuration, folder);
  text += "OutDir=" + DropBackslash(folder) + "\n";
  // Emptied before each query, so that a folder from the query before cannot show up under the
  // wrong macro.
  folder.clear();
  GetWorkFolder(configuration, folder);
  text += "TmpDir=" + folder + "\n";
  folder.clear();
  GetTempDir(configuration, folder);
  text += "IntDir=" + DropBackslash(folder) + "\n";
  text += "\n";

  std::string compile, link, convert, value;
  GetCompileOption(configuration, compile);
  GetLinkOption(configuration, link);
  GetConvertOption(configuration, convert);
  auto line = [&text](const char* key, const std::string& v) {
    text += std::string(key) + "=" + v;
    // A backslash at the end of a value would join the next macro to it. "inc\" is therefore
    // written as "inc\\" followed by an empty line, and the continuation takes up only that empty
    // line.
    if (!v.empty() && v.back() == '\\') text += "\\\n";
    text += "\n";
  };
  // One `value` serves all these lines, so a helper added here has to overwrite it, not append to
  // it.
  AppendDollarOption(compile.c_str(), value);
  line("CC_Opt_All", value);
  GetDefineOptions(compile.c_str(), value);
  line("CC_Def_Macro", value);
  GetUndefineOptions(compile.c_str(), value);
  line("CC_Undef_Macro", value);
  GetIncludePathOptions(compile.c_str(), value);
  line("CC_Inc_Path", value);
  RemoveOutputOption(link.c_str(), value, TRUE);
  line("Lnk_Opt_All", value);
  GetOptionArguments(link.c_str(), value);
  line("Lnk_ObjLib_Name", value);
  GetReferenceSymbolOptions(link.c_str(), value);
  line("Lnk_Ref_Symbol", value);
  GetSearchPathOptions(link.c_str(), value);
  line("Lnk_Search_Path", value);
  AppendDollarOption(convert.c_str(), value);
  line("Cvt_Opt_All", value);
  GetFillOptions(convert.c_str(), value);
  line("Cvt_fillComment", value);
  text += "\n";
  return TRUE;
}

// Loads the project's macros first, then has each custom-built source load its own. It must come
// before the methods that expand with m_macroNames and m_macroValues.
BOOL COneProjectData::PrepareCustomBuildMacros(const char* configuration, int mode) {
  std::string text;
  GetCustomBuildMacros(configuration, text, mode);
  ReadMacroFile(text.c_str(), m_macroNames, m_macroValues);
  for (const auto& source : m_sources)
    if (source->IsCustomBuild(configuration) != 0) source->LoadCustomBuildMacros(configuration, mode);
  return TRUE;
}

BOOL COneProjectData::GetCustomBuildMacroArrays(const char* configuration, tagVARIANT* names, tagVARIANT* values) {
  const std::string use = ConfigurationOrActive(*this, configuration);
  std::string text;
  GetCustomBuildMacros(use.c_str(), text, MakeSingle);
  StringArray nameList, valueList;
  ReadMacroFile(text.c_str(), nameList, valueList);
  CStringArray nameArray, valueArray;
  for (const std::string& n : nameList) nameArray.Add(n.c_str());
  for (const std::string& v : valueList) valueArray.Add(v.c_str());
  BOOL ok = TRUE;
  // Either pointer may be null when the caller wants one list only. A failure with the names does
  // not stop the values from being filled, but the answer is then FALSE.
  if (names && !StringArrayToSafeArray(names, nameArray)) ok = FALSE;
  if (values && !StringArrayToSafeArray(values, valueArray)) ok = FALSE;
  return ok;
}

// Finds which custom outputs serve as inputs elsewhere. The outputs and inputs of all sources are
// collected before any are compared, since a producer may stand after its user in m_sources.
BOOL COneProjectData::AnalyzeCustomBuildDependencies(const char* configuration, int mode) {
  std::string compile;
  GetCompileOption(configuration, compile);
  StringArray names, values;
  GetBuildMacroValues(configuration, names, values);

  auto absolute = [this](StringArray& list) {
    for (std::string& entry : list) entry = ComparablePath(*this, entry);
  };
  for (const auto& source : m_sources) {
    // Reset ahead of the built test, so that a source left out of this configuration keeps no
    // marks or lists from an earlier run and cannot act as a user below.
    source->SetConsumed(FALSE);
    source->m_outputs.clear();
    source->m_prerequisites.clear();
    if (!source->IsBuilt(configuration)) continue;
    source->GetOutputFiles(configuration, source->m_outputs, compile.c_str(), mode);
    source->CollectLinkDependencies(configuration, source->m_prerequisites);
    // Macros are expanded before the paths are made comparable. With OUTPUT set to "out",
    // "$(OUTPUT)\gen.c" and "out\gen.c" then end as the same text.
    ExpandMacroLists(source->m_outputs, names, values);
    ExpandMacroLists(source->m_prerequisites, names, values);
    absolute(source->m_outputs);
    absolute(source->m_prerequisites);
  }
  for (const auto& producer : m_sources) {
    if (!producer->IsBuilt(configuration)) continue;
    bool consumed = false;
    for (const auto& user : m_sources) {
      for (const std::string& output : producer->m_outputs) {
        for (const std::string& input : user->m_prerequisites)
          if (SameNoCase(output, input)) consumed = true;
        if (consumed) break;
      }
      if (consumed) break;
    }
    if (consumed) producer->SetConsumed(TRUE);
  }

  // The outputs of the project's own custom build belong to no source, so they get a list of their
  // own instead of a mark.
  m_consumedOutputs.clear();
  StringArray outputs;
  GetCBuildOutputs(configuration, outputs);
  ExpandMacroLists(outputs, names, values);
  for (const std::string& entry : outputs) {
    if (entry.empty()) continue;
    const std::string comparable = ComparablePath(*this, entry);
    bool taken = false;
    for (const auto& source : m_sources) {
      if (!source->IsBuilt(configuration)) continue;
      for (const std::string& input : source->m_prerequisites)
        if (SameNoCase(input, comparable)) taken = true;
    }
    // Stores the expanded entry, not its comparable path, because WriteAllRule looks it up by the
    // expanded text.
    if (taken) AddUnique(m_consumedOutputs, entry);
  }
  return TRUE;
}

BOOL COneProjectData::DeleteIntermediateFiles(const char* configuration) {
  // Must precede the loop, which asks IsConsumed; the marks would otherwise be those of an earlier
  // configuration or mode.
  AnalyzeCustomBuildDependencies(configuration, MakeLinked);
  PrepareCustomBuildMacros(configuration, MakeLinked);
  for (const auto& source : m_sources) {
    // Consumed and custom-built sources keep their files; only the intermediate files of the
    // others are deleted.
    if (source->IsConsumed() || source->IsCustomBuild(configuration) != 0) continue;
    StringArray files;
    source->GetIntermediateFiles(configuration, files);
    for (const std::string& file : files) DeleteFileA(file.c_str());
  }
  return TRUE;
}

// FALSE means only that the project is no library. A library that has not been built yet gives
// TRUE, and an older backup then stays in place.
BOOL COneProjectData::BackupLibraryOutput(const char* configuration) {
  if (!IsLibrary()) return FALSE;
  std::string library;
  GetLibraryOutput(configuration, library);
  library = MakeAbsolute(*this, library);
  const std::string backup = library + ".bak";
  // DeleteFileA refuses a read-only file, so the attribute is cleared first.
  if (IsReadOnlyFile(backup.c_str())) ClearReadOnly(backup.c_str());
  if (GetFileAttributesA(library.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // MoveFileA does not replace an existing file, so the old backup has to go first. After a
    // successful move the library exists only as the ".bak" file until it is built again.
    DeleteFileA(backup.c_str());
    MoveFileA(library.c_str(), backup.c_str());
  }
  return TRUE;
}

BOOL COneProjectData::WriteConversionMakefile(const char* configuration, std::string& path) {
  if (IsLibrary()) return FALSE;
  const std::string use = ConfigurationOrActive(*this, configuration);
  // Comes before WriteMakefileMacros, which appends its macros to the lists filled here.
  PrepareCustomBuildMacros(use.c_str(), MakeSingle);
  std::string macros, command;
  WriteMakefileMacros(use.c_str(), macros, MakeSingle);
  GetConversionCommand(use.c_str(), command);
  // The command already starts with its tab, so it can follow "all:" directly. `path` is set only
  // after a successful write.
  if (!GetProjectData().WriteTextFile(m_absMakefile.c_str(), (macros + "all:\n" + command).c_str())) return FALSE;
  path = m_absMakefile;
  return TRUE;
}

BOOL COneProjectData::WritePreBuildMakefile(const char* configuration, std::string& path) {
  const std::string use = ConfigurationOrActive(*this, configuration);
  std::string lines;
  // Tested first, so that a project without a pre-build command neither loads macros nor writes a
  // file.
  if (!GetBeforeBuildLines(use.c_str(), lines)) return FALSE;
  PrepareCustomBuildMacros(use.c_str(), MakeSingle);
  std::string macros, custom;
  WriteMakefileMacros(use.c_str(), macros, MakeSingle);
  GetCustomBuildMacros(use.c_str(), custom, MakeSingle);
  // The general macros go ahead of the custom ones, whose values may refer to them, as in
  // TargetPath=$(OUTPUT)\app.abf.
  if (!GetProjectData().WriteTextFile(m_preMakefile.c_str(), (macros + custom + "all:\n" + lines).c_str()))
    return FALSE;
  path = m_preMakefile;
  return TRUE;
}

}  // namespace projhub
