// The command-coded project queries (get_ProjectData) and the key query.
#include <cctype>
#include <cstdlib>
#include <string>

#include "hostcalls.h"
#include "kitbag/pathutil.h"
#include "projhub/lcfmemory.h"
#include "oleaut/variant.h"
#include "projhub/buildrules.h"
#include "projhub/cputools.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/optioncheck.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/progfile.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

namespace {

// The list queries share this one text form; StringToArray is used where such a text is split
// again.
std::string JoinQueryList(const StringArray& list) {
  std::string text;
  ArrayToString(text, list);
  return text;
}

// Tests the attributes alone, so a folder counts as existing too.
bool QueryFileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The compiler check: "" when the family's compiler is there, "6" (text
// 5083 with its path) when it is missing, "5" for an unknown family.
std::string CheckFamilyCompiler(CProjectData& data, const COneProjectData& p) {
  // The failures set m_lastErrorText but not m_lastErrorCode. ModelGetProjectData refuses on the
  // code, so "5" and "6" still reach the caller as normal answers with TRUE.
  const std::string& family = p.m_cpuFamily;
  if (!CPUTools().FindFamily(family.c_str())) {
    data.m_lastErrorText = zw::EqualNoCase(family, "Vorn") ? FormatResourceText(5084, family) : LoadResourceText(5085);
    return "5";
  }
  std::string home, variable;
  GetFamilyHomeVariable(p.m_projectFile.c_str(), variable);
  GetProjectFamilyHome(p.m_projectFile.c_str(), home);
  // The project's own family home comes first; the installed tool's home is used when the project
  // has none. Trailing backslashes are then dropped, so "C:\tools\" leads to "C:\tools\bin\..."
  // with single separators.
  if (home.empty()) CPUTools().GetToolHome(family.c_str(), home);
  while (!home.empty() && home.back() == '\\') home.pop_back();
  const std::string compiler = FindCompilerByFamily(family.c_str(), variable.empty() ? nullptr : variable.c_str());
  const std::string path = home + "\\bin\\" + compiler;
  // "<home>\bin\qrdrive.exe" is the program file "qrdrive" here.
  if (zw::ProgramFileExists(path)) return std::string();
  data.m_lastErrorText = FormatResourceText(5083, path);
  return "6";
}

// "-R" and the value of the configuration's byte-order option; "" when
// its compile options have none.
std::string ByteOrderOption(const COneProjectData& p, const std::string& configuration) {
  // The options are cut at blanks and tabs, and the last word beginning with "-R" wins: "-g -R1
  // -R2" answers "-R2". The prefix stays in the answer.
  std::string options;
  p.GetCompileOption(configuration.c_str(), options);
  std::string value;
  std::size_t at = 0;
  while (at < options.size()) {
    while (at < options.size() && (options[at] == ' ' || options[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < options.size() && options[end] != ' ' && options[end] != '\t') ++end;
    // Blanks at the end of the options produce an empty word here; the size test below skips it,
    // and `at` then stands at the end of the text.
    const std::string word = options.substr(at, end - at);
    if (word.size() >= 2 && word.compare(0, 2, "-R") == 0) value = word;
    at = end;
  }
  return value;
}

// Writes a temporary makefile when it is out of date and answers its path:
// mode 1 into the project's temporary makefile, mode 2 into its second one.
void WriteTempMakefile(CProjectData& data, COneProjectData& p, int mode, const std::string& configuration, bool clean,
                       std::string& path) {
  // If creating the makefile fails, `path` is not touched and the query's answer stays empty. A
  // makefile that is still up to date is answered without being written again.
  const std::string& makefile = mode == MakeFal ? p.m_falMakefile : p.GetTempMakefile();
  if (p.IsMakefileStale(mode) &&
      !data.CreateMakefile(makefile.c_str(), p.m_projectFile.c_str(), mode, configuration.c_str(), clean ? 1 : 0))
    return;
  path = makefile;
}

// The folder section whose SOURCE entries list the file (relative to the
// project folder); "" when PROJECT lists it or none does.
std::string FolderSectionOfFile(const COneProjectData& p, const std::string& file) {
  // The name is made absolute first and relative after that, so a file given either way ends up in
  // the same two forms for the comparison below.
  std::string full = file;
  MakeAbsolutePath(p.m_projectFile.c_str(), file.c_str(), full);
  std::string relative;
  MakeRelativePath(p.m_projectFile.c_str(), full.c_str(), relative);
  // A relative path of more than 520 characters is answered like a file that no section lists.
  if (relative.size() > 520) return std::string();
  const std::string& copy = p.GetProjectFilePath();
  std::vector<char> names(8192, 0);
  // The names arrive one after another, each ended by a zero byte, with one more zero at the end.
  // Names beyond the 8192-byte buffer are cut off and not searched.
  const DWORD length = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), copy.c_str());
  for (DWORD at = 0; at < length && names[at];) {
    const std::string section(names.data() + at);
    // The added 1 steps over the zero byte. For the sections PROJECT and src, `at` goes 0, 8, 12,
    // and 12 is the returned length, which ends the loop.
    at += static_cast<DWORD>(section.size()) + 1;
    StringArray sources;
    p.ReadSectionSources(section.c_str(), sources);
    for (const std::string& entry : sources) {
      // An entry may be stored relative or absolute, so both forms are compared, ignoring case.
      // The first section with a match decides.
      if (!zw::EqualNoCase(entry, relative) && !zw::EqualNoCase(entry, full)) continue;
      return zw::EqualNoCase(section, "PROJECT") ? std::string() : section;
    }
  }
  return std::string();
}

// When the path cannot be resolved, it is answered as given.
std::string QueryFullPath(const std::string& path) {
  CString full;
  if (KbgGetFullPathName(path.c_str(), full)) return std::string(static_cast<const char*>(full));
  return path;
}

}  // namespace

// The cases fill `text`, and `result` is written at the end, once no error code is set. A refused
// query therefore leaves the caller's string as it was. New cases should report errors through
// SetLastError and break.
BOOL ModelGetProjectData(int code, const std::string& project, const tagVARIANT& argument, std::string& result) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  // Code 121 reads a resource text and needs no workspace.
  if (!data.IsWorkspaceOpen() && code != 121) {
    data.SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  std::string arg;
  // Whether the conversion worked is not checked here, since several codes take no argument and
  // 125 and 126 read the variant directly.
  VariantTOCString(argument, arg);
  COneProjectData* p = nullptr;
  // `p` can still be null after this, when no project was named, so every case has to test it
  // before use.
  if (!NamedProject(data, project, p)) return FALSE;
  // For codes that cannot do without a project: an empty name sets the error that makes the query
  // fail at the end, while the case itself just breaks.
  auto requireProject = [&]() {
    if (project.empty()) data.SetLastError(kErrorBadArgument, 5050);
    return p != nullptr;
  };
  // `cfg` is for cases that read the argument as a configuration. Cases that take it as a file, a
  // section or a number use `arg`.
  const std::string cfg = p ? ConfigurationOrFirst(*p, arg) : arg;
  std::string text;
  StringArray list;
  BOOL ok = TRUE;
  switch (code) {
    case 0:
    case 5:
      text = data.m_activeProjectName;
      break;
    case 1:
      text = data.m_activeConfiguration;
      break;
    case 2:
      for (const auto& each : data.m_projects) list.push_back(each->m_projectFile);
      text = JoinQueryList(list);
      break;
    case 4:
      // The names the link lists hold.
      for (const auto& each : data.m_projects) list.push_back(each->m_output);
      text = JoinQueryList(list);
      break;
    case 3:
      if (requireProject()) text = p->m_output;
      break;
    case 6:
      if (requireProject()) text = JoinQueryList(p->m_configurations);
      break;
    case 7:
      if (requireProject()) p->GetLinkProjectList(text);
      break;
    case 8:
      if (requireProject()) {
        p->GetLinkOrder(list, TRUE);
        text = JoinQueryList(list);
      }
      break;
    case 9:
      if (requireProject()) ReadProfileStringEx(arg.c_str(), "FILTER", text, p->GetProjectFilePath().c_str());
      break;
    case 10:
      if (p) {
        // The argument names the source file here, so the configuration has to be the project's
        // active one.
        COneSourceFile* source = p->FindSource(arg.c_str());
        std::string active;
        p->GetActiveConfiguration(active);
        if (source) source->GetDependencyList(active.c_str(), text);
      }
      break;
    case 12:
      if (p) {
        for (const auto& source : p->m_sources) list.push_back(source->GetFullPath());
        text = JoinQueryList(list);
      }
      break;
    case 13:
      // A changed workspace answers its own path alone; the changed projects are listed when the
      // workspace itself is unchanged.
      if (data.m_workspaceModified) {
        text = data.m_workspacePath;
      } else {
        for (const auto& each : data.m_projects)
          if (each->HasChanged()) list.push_back(each->m_projectFile);
        text = JoinQueryList(list);
      }
      break;
    case 14:
      if (p) p->GetOutOfDateFiles(arg.c_str(), text);
      break;
    case 16:
      if (p) ReadProfileStringEx("PROJECT", "CPUFAMILY", text, p->GetProjectFilePath().c_str());
      break;
    case 18:
      if (p) {
        COneSourceFile* source = p->FindSourceFile(arg.c_str());
        if (!source) source = p->FindSourceByName(arg.c_str());
        // An unknown source is not an error: the query answers TRUE and `result` keeps what the
        // caller had in it. Code 19 does the same for an unknown configuration.
        if (!source) return TRUE;
        text = source->GetListedPath();
      }
      break;
    case 19:
      if (p) {
        if (!p->HasConfiguration(arg.c_str())) return TRUE;
        p->GetLinkerCommandFile(arg.c_str(), text);
      }
      break;
    case 24:
      if (p) p->GetMemoryModel(text);
      break;
    case 50:
      if (requireProject()) text = p->GetZprPath();
      break;
    case 51: {
      std::string path;
      MakeSiblingFileName(arg.c_str(), "zbp", path);
      // The argument may be any file of the project, since its ".zbp" sibling is what gets read.
      // Without that file or an Output entry in it the query is refused.
      if (!QueryFileExists(path) || !ReadProfileStringEx("PROJECT", "Output", text, path.c_str()) || text.empty()) {
        data.SetLastError(kErrorNoProjectFile, 5036);
        return FALSE;
      }
      break;
    }
    case 52:
      text = data.WorkspaceTitle();
      break;
    case 53:
      text = data.m_workspacePath;
      break;
    case 58:
      text = data.m_openStateFile;
      break;
    case 59:
      if (p) text = p->GetProjectFolder();
      break;
    case 60:
      if (p) text = p->m_keptFolder.empty() ? p->GetProjectFolder() : p->m_keptFolder;
      break;
    case 61:
      text = data.m_workspaceFolder;
      break;
    case 100:
      if (requireProject()) text = p->m_drive + p->m_dir + p->m_title + ".mak";
      break;
    case 101:
      if (!p) {
        data.SetLastError(kErrorBadArgument, 5050);
        break;
      }
      ReadMacroString(cfg.c_str(), "OUTPUT", text, p->m_projectFile.c_str());
      // The folder is joined without a separator, so GetProjectFolder has to end in a backslash:
      // "C:\w\" and "out" give "C:\w\out\".
      text = QueryFullPath(p->GetProjectFolder() + text + "\\");
      break;
    case 102:
      if (requireProject()) ReadMacroString(cfg.c_str(), "OUTPUT", text, p->m_projectFile.c_str());
      break;
    case 134:  // the configuration's folder of intermediate files, full
      if (!requireProject()) break;
      p->GetTempDir(cfg.c_str(), text);
      text = QueryFullPath(p->GetProjectFolder() + text + "\\");
      break;
    case 103:
      if (!p || arg.empty()) {
        data.SetLastError(kErrorBadArgument, 5050);
        break;
      }
      // The argument is the makefile mode as a number, and atoi turns other text into 0. The null
      // name passed here has to match the one given to ResolveMakefilePath, which then finds the
      // file just written.
      if (data.CreateMakefile(nullptr, p->m_projectFile.c_str(), std::atoi(arg.c_str()), nullptr, 1))
        data.ResolveMakefilePath(nullptr, text, p->m_projectFile.c_str());
      break;
    case 107:
      if (p) text = p->GetProjectFolder() + "_FALTMP_\\";
      break;
    case 15:
      if (p) {
        std::string lcf;
        p->GetLinkerCommandFile(cfg.c_str(), lcf);
        if (!lcf.empty()) text = GetLcfMemoryList(lcf);
      }
      break;
    case 2000: {
      // A relative name is taken from the project's folder.
      std::string path = arg;
      if (p && !path.empty()) MakeAbsolutePath(p->m_projectFile.c_str(), arg.c_str(), path);
      text = GetLcfMemoryList(path);
      break;
    }
    case 108:
      if (p) {
        if (p->IsLibrary()) {
          text = "1";
          break;
        }
        // The host's value goes first; the project file is read when the host has none. A library
        // has answered "1" before this.
        text = HostGetProjectString(data.m_pWorkspace, "PROJECT", "LCFOPEN", 1024, p->GetZpaPath());
        if (text.empty()) ReadProfileStringEx("PROJECT", "LCFOPEN", text, p->GetProjectFilePath().c_str());
      }
      break;
    case 109:
      if (p) p->GetLinkerCommandFile(cfg.c_str(), text);
      break;
    case 110:
      if (p && p->GetTargetPath(cfg.c_str(), text, 1)) {
        std::string relative;
        MakeRelativePath(p->m_projectFile.c_str(), text.c_str(), relative);
        // A colon in second place means no relative path was possible, as for a target on another
        // drive, and the full path is kept. Otherwise "out\app.bin" becomes ".\out\app.bin".
        text = relative.size() > 1 && relative[1] == ':' ? relative : ".\\" + relative;
      }
      break;
    case 111:
      if (p) {
        std::string mark, convert;
        ReadMacroString(cfg.c_str(), "UPDATE", mark, p->GetProjectFilePath().c_str());
        ReadMacroString(cfg.c_str(), "UPDATECONVERT", convert, p->GetProjectFilePath().c_str());
        // Either mark is enough. With neither set the answer is empty, not "0".
        if (mark == "1" || convert == "1") text = "1";
      }
      break;
    case 112:
      // Works by its effect and answers an empty text. Without a project the marks are cleared in
      // all of them.
      if (p) {
        p->ClearUpdateMarks(arg.c_str());
      } else {
        for (const auto& each : data.m_projects) each->ClearUpdateMarks(arg.c_str());
      }
      break;
    case 113:
      if (p) p->GetTargetPath(cfg.c_str(), text, 1);
      break;
    case 115: {
      StringArray extensions;
      StringToArray(data.m_functionExtensions.c_str(), extensions);
      std::string ext = arg;
      // One leading dot is dropped, so ".fn" and "fn" ask the same question.
      if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
      text = SearchArrayByString(ext.c_str(), extensions) >= 0 ? "1" : "0";
      break;
    }
    case 120:
      text = data.m_strLastAddSection;
      // Reading empties the value, so a second query answers nothing until a section is added
      // again.
      data.m_strLastAddSection.clear();
      break;
    case 121:
      text = LoadResourceText(5008);
      // The cast matters for letters outside ASCII: a negative char passed to tolower is undefined
      // behaviour.
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      break;
    case 123:
      text = data.m_cancelToken;
      break;
    case 128:
      if (p) text = p->GetTempMakefile();
      break;
    case 129:
      if (p) text = p->m_falMakefile;
      break;
    case 125:
    case 126: {
      LONG handle = 0;
      // A window handle comes as a 32-bit integer; with another variant type the update runs with
      // a null window. The pointers in `all` are borrowed from m_projects, which must keep its
      // objects during the call.
      if (argument.vt == VT_I4) handle = argument.lVal;
      std::vector<COneProjectData*> all;
      for (const auto& each : data.m_projects) all.push_back(each.get());
      data.RunDependencyUpdate(all, HWND(static_cast<UINT_PTR>(handle)), code == 126, true, text);
      break;
    }
    case 1000:
      text = data.m_szSavedPath.substr(0, 2048);
      break;
    case 1001:
      if (p) {
        CPUTools().GetToolHome(p->m_cpuFamily.c_str(), text);
        while (!text.empty() && text.back() == '\\') text.pop_back();
      }
      break;
    case 1002:
      if (p) {
        GetProjectFamilyHome(p->m_projectFile.c_str(), text);
        while (!text.empty() && text.back() == '\\') text.pop_back();
      }
      break;
    case 1003:
      if (p) GetFamilyHomeVariable(p->m_projectFile.c_str(), text);
      break;
    case 1008:
      if (p) text = CheckFamilyCompiler(data, *p);
      break;
    case 23:
      if (p) p->GetSourceEventIds(text);
      break;
    case 25:
      if (p) text = ByteOrderOption(*p, cfg);
      break;
    case 104:
      if (!requireProject()) break;
      // The named project is just a condition here, as makefiles are written for every project in
      // the workspace. The answer is the path of the last one that succeeded, and a failure does
      // not stop the loop.
      for (const auto& each : data.m_projects) {
        std::string path;
        if (data.CreateMakefile(nullptr, each->m_projectFile.c_str(), std::atoi(arg.c_str()), nullptr, 1) &&
            data.ResolveMakefilePath(nullptr, path, each->m_projectFile.c_str()))
          text = path;
      }
      break;
    case 105:
    case 106:
    case 118:
    case 119:
      // Code 106 writes the second makefile, the others the first. Code 105 alone asks for the
      // clean form.
      if (p) WriteTempMakefile(data, *p, code == 106 ? MakeFal : MakeSingle, cfg, code == 105, text);
      break;
    case 114:
      if (p) text = FolderSectionOfFile(*p, arg);
      break;
    case 116:
    case 117:
      // The conflict is the answer: "1" with its error kept.
      if (p && p->IsMakefileStale(code == 116 ? MakeSingle : MakeFal) &&
          !CheckOutputCollisions(*p, cfg.c_str(), code == 116 ? MakeSingle : MakeFal)) {
        // Returns directly because the collision has left an error, and the common end below would
        // turn that into FALSE and lose the "1".
        result = "1";
        return TRUE;
      }
      break;
    case 122:
      if (p) p->GetMapFilePath(cfg.c_str(), text);
      break;
    case 124:
      if (p) p->BackupLibraryOutput(cfg.c_str());
      break;
    case 130:
      if (p) p->GetWarningToErrorFiles(cfg.c_str(), text);
      break;
    case 131:
      if (p) p->WriteConversionMakefile(cfg.c_str(), text);
      break;
    case 133:
      // The GNU-format export: "0" with the link projects, "1" alone; a
      // write failure shows in the last error only.
      if (p) data.ExportGnuMakefile(p, arg.c_str());
      break;
    case 132:
      // A failure here changes the return value alone: if no error code was set, the text produced
      // so far still reaches `result`.
      if (p && !p->WritePreBuildMakefile(cfg.c_str(), text)) ok = FALSE;
      break;
    case 1006:
    case 1007:
      if (p) {
        // Code 1006 answers the first temporary folder, 1007 all the program folders. An empty
        // list is tested before front(), which must not be called on one.
        if (code == 1006 ? CPUTools().GetTempFolders(p->m_cpuFamily.c_str(), list)
                         : CPUTools().GetExecFolders(p->m_cpuFamily.c_str(), list))
          text = code == 1006 ? (list.empty() ? std::string() : list.front()) : JoinQueryList(list);
      }
      break;
    case 1016:
      // The projects add to one shared list, so the answer covers the whole workspace.
      for (const auto& each : data.m_projects) each->CollectSourceFolders(list);
      text = JoinQueryList(list);
      break;
    case 1019:
      data.RefreshFunctionTrees();
      break;
    case 1020:
      if (p) text = std::to_string(p->m_filesPresent);
      break;
    default:
      // Other codes with a project answer nothing; without one they are
      // refused.
      if (project.empty()) {
        data.SetLastError(kErrorBadArgument, 5050);
        ok = FALSE;
      }
      break;
  }
  // Catches errors set by the cases and also those left by model calls inside them, whatever
  // `text` holds by then.
  if (data.m_lastErrorCode != 0) return FALSE;
  result = text;
  return ok;
}

// The project is looked up with OpenProject, and a null answer ends the query with whatever error
// that call left.
BOOL ModelGetProjectKey(const std::string& project, const std::string& section, const std::string& key,
                        std::string& value) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  COneProjectData* p = data.OpenProject(project.c_str());
  if (!p) return FALSE;
  // The outcome of the read is not checked: TRUE says that the project was found, not that the key
  // exists.
  ReadProfileStringEx(section.c_str(), key.c_str(), value, p->GetProjectFilePath().c_str());
  return TRUE;
}

}  // namespace projhub
