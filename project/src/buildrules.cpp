/*
 * Moves a project to another processor and checks, for one configuration, that no two build steps
 * write the same file. The processor change writes the new names to the working copy, then gives
 * each configuration fresh template defaults, updates the sources' option marks and flushes the
 * profile. The collision check turns outputs, link target and makefile targets into full
 * lower-case paths so that they can be compared as text. The first clash found is stored as the
 * model's last error and ends the check with FALSE.
 */
#include "projhub/buildrules.h"

#include <algorithm>
#include <cctype>

#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projhub/templates.h"
#include "projinternal.h"
#include "win/profile.h"

namespace projhub {

namespace {

// Pairs a processor name with the value of the CPUxx key. Two names may share a code, as Kavel/C
// and Kavel/C1 do.
struct FamilyCode {
  const char* cpu;
  const char* code;
};

// Names are matched without regard to case; one that is not listed leaves the CPUxx key as it is.
const FamilyCode kFamilyCodes[] = {{"Vorn", "Vorn"},    {"Quor", "QuorI"},     {"QuorA", "QuorA"},
                                   {"Kavel", "Kavel"},  {"Kavel/C", "KavelC"}, {"Kavel/C1", "KavelC"},
                                   {"KavelX", "KavelX"}};

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// plain char can give for non-ASCII text.
std::string CpuNameUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string OutputPathLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An output as a full lower-case path: a short or relative one goes below
// the project's folder.
std::string FullOutputPath(const COneProjectData& project, const std::string& output) {
  const bool absolute = output.size() > 2 && (output[1] == ':' || (output[0] == '\\' && output[1] == '\\'));
  return OutputPathLower(FullPath(absolute ? output : project.GetDrive() + project.GetDir() + output));
}

// Returns FALSE so that the check can report and leave in one statement.
BOOL Collision(const std::string& first, const std::string& second, const std::string& output) {
  std::string text = LoadResourceText(5065);
  const std::string args[] = {first, second, output};
  std::size_t at = 0;
  int used = 0;
  while ((at = text.find("%s", at)) != std::string::npos && used < 3) {
    text.replace(at, 2, args[used]);
    // Moves past the inserted text, so a %s inside a file name is not taken for the next
    // placeholder.
    at += args[used++].size();
  }
  CProjectData& model = GetProjectData();
  model.m_lastErrorCode = kErrorOutputCollision;
  model.m_lastErrorTextId = 5065;
  model.m_lastErrorText = text;
  return FALSE;
}

}  // namespace

// Returns TRUE also when nothing had to change. problem may be null; it is set to 1 when a
// configuration's options hold a memory model option, which is a notice and does not stop the
// change.
BOOL SetProjectCPU(COneProjectData& project, const char* cpu, int* problem) {
  // Set before the early return, so the caller can rely on it in either case.
  if (problem) *problem = 0;
  const std::string name = Str(cpu);
  if (project.m_cpu == name && project.m_cpuFamily == name) return TRUE;
  project.m_cpu = project.m_cpuFamily = CpuNameUpper(name);
  const char* file = project.m_workingCopy.c_str();
  WriteProfileStringEx("PROJECT", "CPU", project.m_cpu.c_str(), file);
  WriteProfileStringEx("PROJECT", "CPUFAMILY", project.m_cpuFamily.c_str(), file);
  for (const FamilyCode& row : kFamilyCodes)
    if (SameNoCase(name, row.cpu)) {
      WriteProfileStringEx("PROJECT", "CPUxx", row.code, file);
      break;
    }
  const int library = project.IsLibrary() ? 1 : 0;
  for (const std::string& configuration : project.m_configurations) {
    std::string compile, link, convert, output, libraries;
    // The new default must be in place before GetCompileOption is asked below, as the check is
    // about the options under the new processor.
    GetTemplateDefaultCompile(library, name.c_str(), configuration.c_str(), compile);
    project.SetDefaultCompile(configuration.c_str(), compile.c_str());
    if (!library && project.IsVorn() && problem) {
      std::string own;
      project.GetCompileOption(configuration.c_str(), own);
      if (project.HasMemoryModelOption(own, compile)) *problem = 1;
    }
    if (!library) {
      ReadMacroString(configuration.c_str(), "DefaultOUTPUT", output, file);
      if (output.compare(0, 2, ".\\") == 0) output.erase(0, 2);
      GetTemplateDefaultLink(library, name.c_str(), configuration.c_str(), link);
      GetTemplateAddLibrary(name.c_str(), libraries);
      // The last four characters are taken as the extension: demo.out gives demo. An output of
      // four characters or fewer gives an empty title.
      const std::string title =
          project.m_output.size() > 4 ? project.m_output.substr(0, project.m_output.size() - 4) : std::string();
      for (auto [macro, value] : {std::pair<std::string, std::string>{"$(ADDLIBS)", libraries},
                                  std::pair<std::string, std::string>{"$(TARGET_NAME)", title}}) {
        // The search goes on behind the inserted value, so a value that contains the macro's own
        // name cannot loop for ever.
        for (std::size_t at = link.find(macro); at != std::string::npos; at = link.find(macro, at + value.size()))
          link.replace(at, macro.size(), value);
      }
      // Puts the configuration's output folder into the link options: the first four characters
      // stay, and the text from there to the next backslash is replaced. With Debug as the folder,
      // -z "Old\demo.out" becomes -z "Debug\demo.out".
      if (link.size() > 4) {
        const std::size_t slash = link.find('\\', 4);
        if (slash != std::string::npos) link.replace(4, slash - 4, output);
      }
      project.SetDefaultLink(configuration.c_str(), link.c_str());
      GetTemplateDefaultConvert(library, name.c_str(), configuration.c_str(), convert);
      project.SetDefaultConvert(configuration.c_str(), convert.c_str());
    }
    // The files' marks of own options follow the new defaults, and the
    // configuration is made ready again.
    std::string effective;
    project.GetCompileOption(configuration.c_str(), effective);
    for (const auto& source : project.m_sources) source->UpdateOwnOptionFlag(configuration.c_str(), effective.c_str());
    project.PrepareConfiguration(configuration.c_str());
  }
  // Comes last, after the keys of all configurations are written.
  FlushProfile(file);
  return TRUE;
}

// Compares in three rounds: sources with each other, sources with the link output, then
// custom-build and makefile targets with both. The first clash ends the check, so one call reports
// one clash.
BOOL CheckOutputCollisions(COneProjectData& project, const char* configuration, int mode) {
  std::string options, linkOutput, targetPath;
  project.GetCompileOption(configuration, options);
  project.GetTargetPath(configuration, targetPath, 1);
  // Stays empty without a target path, and the comparisons with it are then skipped.
  linkOutput = targetPath.empty() ? std::string() : FullOutputPath(project, targetPath);
  // The configuration's macros, then the project-wide custom-build ones
  // (made afresh, with every source's build-step macros).
  StringArray names, values;
  // names and values run in parallel: the value of names[i] is values[i], and both grow together
  // below.
  project.GetBuildMacroValues(configuration, names, values);
  // The folders as the makefile defines them: without their own value the
  // defaults stand, and the fixed-address listing run builds in _FALTMP_.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    std::string folder;
    if (names[i] == "OUTPUT") {
      project.GetOutputFolder(configuration, folder);
      values[i] = mode == MakeFal ? std::string("_FALTMP_") : DropBackslash(folder);
    } else if (names[i] == "TEMP") {
      project.GetTempDir(configuration, folder);
      values[i] = DropBackslash(folder);
    }
  }
  // Has to run before m_macroNames and m_macroValues are copied, since it makes them for this
  // configuration and mode.
  project.PrepareCustomBuildMacros(configuration, mode);
  names.insert(names.end(), project.m_macroNames.begin(), project.m_macroNames.end());
  values.insert(values.end(), project.m_macroValues.begin(), project.m_macroValues.end());
  struct Made {
    COneSourceFile* source;
    StringArray outputs;
  };
  // The source pointers are borrowed from m_sources and are used just within this call.
  std::vector<Made> made;
  for (const auto& source : project.m_sources) {
    source->m_outputs.clear();
    if (!source->IsBuilt(configuration)) continue;
    StringArray outputs;
    source->GetOutputFiles(configuration, outputs, options.c_str(), mode);
    Made entry{source.get(), {}};
    for (std::string output : outputs) {
      // Expansion comes before the path is completed, because FullOutputPath judges by the first
      // characters whether a path is absolute. An output that expands to nothing is left out.
      ExpandMacros(output, names, values);
      if (!output.empty()) entry.outputs.push_back(FullOutputPath(project, output));
    }
    made.push_back(std::move(entry));
  }
  // Each pair is compared once, and a source is never compared with itself. Two sources that both
  // make debug\a.obj are reported with both their paths.
  for (std::size_t i = 0; i < made.size(); ++i)
    for (std::size_t j = i + 1; j < made.size(); ++j)
      for (const std::string& output : made[i].outputs)
        if (ContainsNoCase(made[j].outputs, output))
          return Collision(made[i].source->GetFullPath(), made[j].source->GetFullPath(), output);
  for (const Made& m : made)
    if (!linkOutput.empty() && ContainsNoCase(m.outputs, linkOutput))
      return Collision(targetPath, m.source->GetFullPath(), linkOutput);
  // The custom-build outputs and the makefile's own targets, first against
  // the link output, then against every source's outputs.
  StringArray targets;
  project.GetCBuildOutputs(configuration, targets);
  for (std::string& target : targets) ExpandMacros(target, names, values);
  // The makefile's own target names are treated like files in the project's folder, so an output
  // called all there counts as a clash.
  targets.push_back("all");
  targets.push_back("Clean");
  // full[i] is the path of targets[i]; the message below uses the short form.
  StringArray full;
  for (const std::string& target : targets) full.push_back(FullOutputPath(project, target));
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (!linkOutput.empty() && SameNoCase(full[i], linkOutput)) return Collision(targetPath, targets[i], linkOutput);
  for (const std::string& path : full)
    for (const Made& m : made)
      if (ContainsNoCase(m.outputs, path)) return Collision(targetPath, m.source->GetFullPath(), path);
  return TRUE;
}

// Without a registered check the answer is FALSE. Empty own options mean that the fallback is in
// force, so that text is examined. SetProjectCPU sets m_cpu first, so the check sees the new
// processor.
BOOL COneProjectData::HasMemoryModelOption(const std::string& option, const std::string& fallback) const {
  auto check = GetProjectData().m_pMemoryModelCheck;
  if (!check) return FALSE;
  return check(m_cpu, option.empty() ? fallback : option);
}

}  // namespace projhub
