// The Forge makefile writer of the workspace object: one makefile per
// project, one conditional block per configuration selected by CFG, and
// the free function that writes a project's makefile beside it.
#include <cstdio>
#include <cstdlib>

#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/clock.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/text.h"

namespace projhub {

namespace {

// A project of 30 sources or more gets the Clean rule only when asked.
constexpr std::size_t kCleanSourceLimit = 30;

// Creates the folder (relative to the project) when it names one without
// unexpanded macros.
void CreateFolder(const COneProjectData& project, const std::string& folder) {
  if (folder.empty() || folder.find('$') != std::string::npos) return;
  std::string path = MakeAbsolute(project, folder);
  if (path.back() != '\\') path += '\\';
  CreateFolderAPI(path.c_str());
}

// Puts the process's current directory back when the writer leaves.
class CurrentDirectoryGuard {
 public:
  CurrentDirectoryGuard() {
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    if (n == 0) return;
    m_folder.assign(n, '\0');
    n = GetCurrentDirectoryA(n, m_folder.data());
    m_folder.resize(n);
  }
  ~CurrentDirectoryGuard() { Restore(); }
  void Restore() {
    if (!m_folder.empty()) SetCurrentDirectoryA(m_folder.c_str());
  }
  CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
  CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

 private:
  std::string m_folder;
};

// The link target rule of an ordinary project; `target` answers its
// left-hand side.
void WriteProgramRule(COneProjectData& project, const char* cfg, int mode, std::string& text, std::string& target) {
  std::string folder;
  project.GetOutputFolder(cfg, folder);
  CreateFolder(project, folder);

  std::string linkOptions, withDollar, options, arguments;
  project.GetLinkOption(cfg, linkOptions);
  COneProjectData::AppendDollarOption(linkOptions.c_str(), withDollar);
  if (!project.SplitOptionArguments(withDollar.c_str(), options, arguments)) {
    options = withDollar;
    arguments.clear();
  }
  std::string ruleOptions, ruleFolder, ruleName;
  project.GetLinkRuleParts(cfg, ruleOptions, ruleFolder, ruleName, MakeSingle);
  if (FindListingOption(options.c_str()) >= 0) {
    if (FindOptionWord(options.c_str(), "-lf") < 0) {
      PathParts name = SplitPathParts(ruleName);
      // The linker takes the map file as the next word.
      options += " -lf " + QuoteIfBlank(MakeRelativeDot(project, ruleFolder + name.fname + ".map")) + " ";
    }
    std::string map;
    if (project.GetMapFilePath(cfg, map)) {
      ExpandMacros(map, project.m_macroNames, project.m_macroValues);
      if (map.find('$') == std::string::npos) CreateFolderAPI(MakeAbsolute(project, map).c_str());
    }
  }
  options += " $(SysLibraryPath)";

  const bool converts = [&] {
    std::string converted;
    return project.GetConvertOutputPath(cfg, converted) != FALSE;
  }();
  std::string beforeLink, afterBuild;
  project.GetBeforeLinkLines(cfg, beforeLink);
  project.GetAfterBuildLines(cfg, afterBuild);

  if (mode != MakeFal) {
    const int at = FindOutputOption(options.c_str());
    if (at >= 0) {
      std::string output;
      ReadFirstWord(options.c_str() + at + 2, output);
      target = QuoteIfBlank(output);
      text += target + " : $(OBJS) $(LIBS) $(LCF)\n" + beforeLink + "\t$(LINK) " + options + " $(OBJS) $(LIBS) " +
              arguments + " $(LCF) ";
    } else {
      target = "$(OUTPUT)\\" + ruleName;
      text += target + " : $(OBJS) $(LIBS) $(LCF)\n" + beforeLink + "\t$(LINK) " + options + " $(OBJS) $(LIBS) " +
              arguments + " $(LCF) " + " -o $@";
    }
    // The command block must end in a blank line before the per-file rules; a converting
    // configuration hangs its after-build commands on the conversion rule instead.
    text += "\n";
    if (!converts) text += afterBuild;
  } else {
    std::string withoutOutput;
    COneProjectData::RemoveOutputOption(options.c_str(), withoutOutput, FALSE);
    target = "\"$(TARGET)\"";
    text += target + " : $(OBJS) $(LIBS) $(LCF)\n" + beforeLink + "\t$(LINK)  -GF " + withoutOutput +
            " $(OBJS) $(LIBS) $(LCF)  -o $@\n";
    std::vector<COneSourceFile*> compiled;
    for (const auto& source : project.m_sources) {
      const int kind = source->GetKind();
      if (kind >= CC && kind <= MPP && source->IsBuilt(cfg) && source->IsCustomBuild(cfg) == 0)
        compiled.push_back(source.get());
    }
    std::string names;
    auto flush = [&] {
      text += "\t$(FAL) -$ \"$(TARGET)\"" + names + "\n";
      names.clear();
    };
    for (COneSourceFile* source : compiled) {
      std::string compile;
      source->GetCompileOption(cfg, compile);
      if (source->GetKind() == AS && FindOptionWord(compile.c_str(), "-Oal") >= 0)
        names += " \"" + source->m_fname + ".ims\"";
      else
        names += " \"" + source->GetListedPath() + "\"";
      if (names.size() > 1024) flush();
    }
    if (!names.empty()) flush();
    text += "\n";
    for (COneSourceFile* source : compiled) {
      std::string lines;
      source->GetFalMoveLines(cfg, lines, mode);
      text += lines;
    }
  }
  text += "\n";
}

// The target rule of a library project; `target` answers its left-hand
// side.
void WriteLibraryRule(COneProjectData& project, const char* cfg, int mode, std::string& text, std::string& target) {
  std::string options, beforeLink;
  project.GetLinkOption(cfg, options);
  project.GetBeforeLinkLines(cfg, beforeLink);
  if (mode == MakeFal) {
    target = "\"$(TARGET)\"";
    text += target + " : $(OBJS) $(LIBS) $(LCF)\n" + beforeLink + "\t$(LINK) ";
    if (FindOptionWord(options.c_str(), "-r") < 0) text += "-r \"$(TARGET)\" ";
    text += options + " $(OBJS) $(LIBS) $(LCF) \n";
  } else {
    std::string library, archive, afterBuild;
    project.GetLibraryOutput(cfg, library);
    project.WriteLibrarianFile(cfg, archive);
    project.GetAfterBuildLines(cfg, afterBuild);
    target = QuoteIfBlank(library);
    text += target + " : $(OBJS) $(LIBS)\n" + beforeLink + "\t$(AR) -$ -f" + QuoteIfBlank(archive) + "\n" + afterBuild;
  }
  text += "\n";
}

// The rule of every file whose outputs no other file consumes.
void WriteFileRules(COneProjectData& project, const char* cfg, int mode, std::string& text) {
  std::string compile;
  project.GetCompileOption(cfg, compile);
  for (const auto& source : project.m_sources) {
    if (source->IsConsumed()) continue;
    const int kind = source->GetKind();
    const bool compiled = kind >= CC && kind <= MPP;
    const bool customBuilt = (kind == SOURCE_NONE || kind == LINK) && source->IsCustomBuild(cfg) != 0;
    if (!compiled && !customBuilt) continue;
    std::string rule;
    if (source->WriteSourceRule(cfg, rule, compile.c_str(), mode)) text += rule;
  }
  std::string temp;
  project.GetTempDir(cfg, temp);
  CreateFolder(project, temp);
}

// Every "#" of the text as "'#": "#" opens a comment in the make dialect.
std::string EscapeHashes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '#') out += '\'';
    out += c;
  }
  return out;
}

std::string StringOfVariant(const VARIANT& v) {
  if (v.vt == VT_BSTR) return zo::AnsiFromBstr(v.bstrVal);
  if (v.vt == (VT_BYREF | VT_BSTR) && v.pbstrVal && *v.pbstrVal) return zo::AnsiFromBstr(*v.pbstrVal);
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) return StringOfVariant(*v.pvarVal);
  return std::string();
}

}  // namespace

void AppendProjectCustomBuildRule(COneProjectData& project, const char* cfg, const std::string& target, int quoteMode,
                                  std::string& text) {
  StringArray outputs, names, values;
  project.GetCBuildOutputs(cfg, outputs);
  project.GetBuildMacroValues(cfg, names, values);
  ExpandMacroLists(outputs, names, values);
  for (const std::string& entry : outputs) {
    if (entry.empty()) continue;
    const std::string comparable = ComparablePath(project, entry);
    for (const auto& source : project.m_sources)
      for (const std::string& produced : source->m_outputs)
        if (zw::EqualNoCase(produced, comparable)) return;
  }
  std::string line;
  project.GetCBuildOutputLine(cfg, line, quoteMode);
  if (line.empty()) return;
  std::string comment;
  StringArray commands;
  project.GetCBuildComment(cfg, comment);
  project.GetCBuildCommands(cfg, commands);
  text += line + " : " + target + "\n";
  AppendStepLines(comment, commands, text);
  text += "\n";
}

std::string MakeCancelToken() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d-%u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, static_cast<unsigned>(GetCurrentProcessId()));
  return buffer;
}

BOOL CProjectData::IsCancelRequested() const {
  if (m_cancelToken.empty()) return FALSE;
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, m_cancelToken.c_str());
  if (!mutex) return FALSE;
  CloseHandle(mutex);
  return TRUE;
}

BOOL CProjectData::ResolveMakefilePath(const char* makefile, std::string& path, const char* projectKey) const {
  if (makefile && *makefile) {
    path = makefile;
    return TRUE;
  }
  const COneProjectData* project = FindProjectByKey(projectKey ? projectKey : m_activeProjectKey.c_str());
  if (!project) return FALSE;
  const std::string& key = project->m_projectFile;
  const std::size_t dot = key.rfind('.');
  if (dot == std::string::npos) return FALSE;
  path = key.substr(0, dot + 1) + "mak";
  return TRUE;
}

void CProjectData::WriteFileListMacro(const char* name, const StringArray& files, std::string& text) {
  text += std::string(name ? name : "") + "=";
  for (const std::string& file : files) {
    std::string entry = file;
    if (HasBlank(entry)) {
      DWORD n = GetShortPathNameA(file.c_str(), nullptr, 0);
      std::string shortPath;
      if (n) {
        shortPath.assign(n, '\0');
        n = GetShortPathNameA(file.c_str(), shortPath.data(), n);
        shortPath.resize(n);
      }
      // Without a short form free of blanks the path stands in quotes.
      entry = (!shortPath.empty() && !HasBlank(shortPath)) ? shortPath : Quote(file);
    }
    text += " \\\n" + entry;
  }
  text += "\n\n";
}

BOOL CProjectData::WriteLinkRule(std::string& text, const char* projectKey) {
  COneProjectData* project = FindProjectByKey(projectKey ? projectKey : "");
  if (!project) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  if (project->m_linkProjects.empty()) return TRUE;
  text += "link :\n";
  for (const std::string& name : project->m_linkProjects) {
    COneProjectData* linked = FindProject(name.c_str());
    if (!linked) continue;
    const PathParts parts = SplitPathParts(linked->m_projectFile);
    // A makefile name with a blank is quoted: the nested make cuts its
    // command line into words at blanks.  The engine's "cd" takes the rest
    // of its command as written, quotes included, so the folder is not.
    const std::string folder = parts.drive + parts.dir;
    const std::string makefile = QuoteIfBlank(folder + parts.fname + ".mak");
    if (!folder.empty())
      text += "\tcd " + folder + "&&Forge $(MAKEFLAGS) -f " + makefile + "\n";
    else
      text += "\tForge $(MAKEFLAGS) -f " + makefile + "\n";
  }
  text += "\n";
  return TRUE;
}

// The workspace's commands mark a pending re-sort in m_workspaceFlag with
// the project's node in m_workspacePointer.
void CProjectData::CompletePendingSort(COneProjectData& project) {
  if (!project.m_workspaceFlag) return;
  SortProjectFiles(&project, project.m_workspacePointer);
  project.m_workspaceFlag = 0;
  project.m_workspacePointer = nullptr;
}

void CProjectData::SortProjectFiles(COneProjectData* project, TreeItemHandle node) {
  if (!project || !m_pFileView || !node) return;
  StringArray labels;
  auto walk = [this, &labels](auto& self, TreeItemHandle parent) -> void {
    for (TreeItemHandle child = m_pFileView->GetFirstChild(parent); child; child = m_pFileView->GetNextSibling(child)) {
      if (m_pFileView->IsFolderNode(child))
        self(self, child);
      else
        labels.push_back(m_pFileView->GetLabel(child));
    }
  };
  walk(walk, node);

  std::vector<std::unique_ptr<COneSourceFile>> sorted;
  for (const std::string& label : labels) {
    for (auto& source : project->m_sources) {
      if (source && zw::EqualNoCase(source->GetListedPath(), label)) {
        sorted.push_back(std::move(source));
        break;
      }
    }
  }
  // What no label names leaves the project.
  for (auto& source : project->m_sources) {
    if (!source) continue;
    for (auto* map : {&project->m_sourcesByPath, &project->m_sourcesByName}) {
      for (auto it = map->begin(); it != map->end();) {
        if (it->second == source.get())
          it = map->erase(it);
        else
          ++it;
      }
    }
  }
  project->m_sources = std::move(sorted);
}

BOOL CProjectData::CreateMakefile(const VARIANT& makefile, const char* projectKey, int mode, const char* configuration,
                                  int clean) {
  const std::string path = StringOfVariant(makefile);
  return CreateMakefile(path.c_str(), projectKey, mode, configuration, clean);
}

BOOL CProjectData::CreateMakefile(const char* makefile, const char* projectKey, int mode, const char* configuration,
                                  int clean) {
  CurrentDirectoryGuard currentDirectory;
  ClearLastError();
  if (!IsWorkspaceOpen()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  COneProjectData* project = FindProjectByKey(projectKey ? projectKey : "");
  if (!project) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  std::string makefilePath;
  if (!ResolveMakefilePath(makefile, makefilePath, project->m_projectFile.c_str())) return FALSE;
  CompletePendingSort(*project);

  const std::string& key = project->m_projectFile;
  const std::size_t slash = key.rfind('\\');
  std::string fileName = key;
  if (slash != std::string::npos) {
    fileName = key.substr(slash + 1);
    std::string folder = key.substr(0, slash);
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    SetCurrentDirectoryA(folder.c_str());
  }
  const std::string header = "#\n# Zelt Generated Forge File, based on " + fileName + "\n#\n";

  StringArray headers;
  for (const auto& source : project->m_sources)
    if (source->m_flags & kSourceHeader) headers.push_back(source->GetFullPath());

  StringArray configurations;
  if (configuration && *configuration) {
    for (const std::string& name : project->m_configurations)
      if (configurations.empty() && zw::EqualNoCase(name, configuration)) configurations.push_back(name);
    if (configurations.empty() && !project->m_configurations.empty())
      configurations.push_back(project->m_configurations.front());
  } else {
    configurations = project->m_configurations;
  }

  std::string body;
  for (const std::string& name : configurations) {
    const char* cfg = name.c_str();
    if (IsCancelRequested()) return FALSE;
    body += "ifeq($(CFG)," + name + ")\n";
    project->AnalyzeCustomBuildDependencies(cfg, mode);
    project->PrepareCustomBuildMacros(cfg, mode);

    std::string block;
    project->WriteMakefileMacros(cfg, block, mode);
    body += block;
    block.clear();
    project->GetLibraryOptions(block);
    body += block;
    block.clear();
    project->GetIncludeOptions(block);
    body += block;
    WriteFileListMacro("INCS", headers, body);
    project->WriteObjectList(cfg, block, mode);
    body += block;

    StringArray libraries;
    std::string lcf;
    bool lcfFound = false;
    for (const auto& source : project->m_sources) {
      if (source->GetKind() != LINK) continue;
      if (!source->IsLcf()) {
        if (source->IsBuilt(cfg)) libraries.push_back(source->GetFullPath());
      } else if (!lcfFound && source->IsLcfUsed(cfg)) {
        lcf = source->GetListedPath();
        lcfFound = true;
      }
    }
    WriteFileListMacro("LIBS", libraries, body);
    body += "LCF=" + QuoteIfBlank(lcf) + "\n\n";

    project->GetCustomBuildMacros(cfg, block, mode);
    body += block;
    project->WriteAllRule(cfg, block, mode);
    body += block;
    if (mode == MakeLinked) WriteLinkRule(body, key.c_str());

    std::string converted;
    if (!project->IsLibrary() && project->GetConvertOutputPath(cfg, converted)) {
      project->WriteConversionRule(cfg, block);
      body += block;
      std::string afterBuild;
      project->GetAfterBuildLines(cfg, afterBuild);
      if (!afterBuild.empty()) {
        while (!body.empty() && body.back() == '\n') body.pop_back();
        body += "\n" + afterBuild + "\n";
      }
    }

    std::string target;
    if (project->IsLibrary())
      WriteLibraryRule(*project, cfg, mode, body, target);
    else
      WriteProgramRule(*project, cfg, mode, body, target);
    if (mode != MakeFal) AppendProjectCustomBuildRule(*project, cfg, target, 1, body);
    WriteFileRules(*project, cfg, mode, body);

    if (IsCancelRequested()) return FALSE;
    if (clean == 1 || project->m_sources.size() < kCleanSourceLimit) {
      body += "Clean :\n";
      project->GetCleanCommands(cfg, body, mode);
    }
    body += "\nendif\n\n";
  }

  currentDirectory.Restore();
  const std::string text = header + EscapeHashes(body);
  if (!WriteTextFile(makefilePath.c_str(), text.c_str())) return FALSE;
  project->m_makefileInvalid = 0;
  return TRUE;
}

BOOL WriteMakefileForProject(const char* projectPath, const char* projectName, const char* flag,
                             std::string& makefilePath) {
  CProjectData& data = GetProjectData();
  if (!projectPath || !*projectPath || !projectName || !*projectName) {
    data.SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  const PathParts parts = SplitPathParts(projectPath);
  makefilePath = parts.drive + parts.dir + parts.fname + ".mak";
  COneProjectData* project = FindProjectByKey(projectPath);
  if (!project) project = FindProject(projectName);
  const std::string key = project ? project->m_projectFile : std::string(projectPath);
  const int mode = std::atoi(flag ? flag : "") == 0 ? MakeSingle : MakeLinked;
  return data.CreateMakefile(makefilePath.c_str(), key.c_str(), mode, nullptr, 1);
}

}  // namespace projhub
