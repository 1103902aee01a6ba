// The per-source makefile rules of COneSourceFile: compile rules for each
// compiler kind, the ".fal" rule form, custom-build rules with their
// per-file macro lines, object references, the lines that move listing and
// intermediate files, Clean lines, output lists and the folders outputs
// need.
//
// Texts are built in growing strings, so no path or line is ever cut.
#include <algorithm>
#include <string>
#include <vector>

#include "kitbag/pathutil.h"
#include "mfc/cstring.h"
#include "projhub/oneproject.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/filesys.h"
#include "win/text.h"

namespace projhub {

namespace {

bool HasWord(const std::string& options, const char* word) { return FindOptionWord(options.c_str(), word) >= 0; }

bool HasListing(const std::string& options) { return FindListingOption(options.c_str()) >= 0; }

std::string WithoutTrailingBackslashes(std::string s) {
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// "<folder>\<name>", or the name alone for an empty folder.
std::string JoinFolder(const std::string& folder, const std::string& name) {
  std::string f = DropBackslash(folder);
  return f.empty() ? name : f + "\\" + name;
}

// Split as _splitpath does, without any length limit; both separators.
PathParts Split(const std::string& path) {
  PathParts parts;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::size_t sep = rest.find_last_of("\\/");
  if (sep != std::string::npos) {
    parts.dir = rest.substr(0, sep + 1);
    rest.erase(0, sep + 1);
  }
  std::size_t dot = rest.rfind('.');
  if (dot != std::string::npos) {
    parts.ext = rest.substr(dot);
    rest.erase(dot);
  }
  parts.fname = rest;
  return parts;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The full path; by text rules when the system gives none.
std::string KbgFullPath(const std::string& path) {
  CString full;
  KbgGetFullPathName(path.c_str(), full);
  return static_cast<const char*>(full);
}

// A path with a drive or beginning with two backslashes stays; one
// beginning with one backslash goes onto the drive of `base`; any other
// goes below the folder of the file `base`, normalised to a full path.
std::string MakeAbsolute(const std::string& base, const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return path;
  const PathParts b = Split(base);
  if (!path.empty() && IsSeparator(path[0])) return KbgFullPath(b.drive + path);
  return KbgFullPath(b.drive + b.dir + path);
}

bool IsRelative(const std::string& path) {
  return !(path.size() >= 2 && path[1] == ':') && !(!path.empty() && IsSeparator(path[0]));
}

// `path` relative to the folder of the file `base`; unchanged on another
// drive.
std::string MakeRelative(const std::string& base, const std::string& path) {
  CString out;
  CreateShortCutPath(base.c_str(), path.c_str(), out);
  return static_cast<const char*>(out);
}

// MakeRelative with ".\" in front of a plain relative result.
std::string MakeRelativeDot(const std::string& base, const std::string& path) {
  std::string r = MakeRelative(base, path);
  if (IsRelative(r) && r.compare(0, 1, ".") != 0) r = ".\\" + r;
  return r;
}

// The path with its extension replaced (`ext` without its dot); the path
// itself when it names an existing folder.
std::string Sibling(const std::string& path, const char* ext) {
  CString out;
  if (!ChangeExtend(path.c_str(), ext, out)) return path;
  return static_cast<const char*>(out);
}

std::string TrimBlanks(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The value of the first "-o" option of `options`: its first word (attached
// or after blanks), double quotes dropped.  Empty when there is none.
bool OutputOptionValue(const std::string& options, std::string& value) {
  int p = FindOutputOption(options.c_str());
  if (p < 0) return false;
  ReadFirstWord(options.c_str() + p + 2, value);
  return true;
}

// The file a "-l" option whose letters include "f" names: the rest of the
// word after the "f", else the next word.  The loop-optimisation look-alikes
// are not listing options.
bool ListingFileName(const std::string& options, std::string& name) {
  std::size_t from = 0;
  while (from < options.size()) {
    int found = FindListingOption(options.c_str() + from);
    if (found < 0) return false;
    const std::size_t p = from + static_cast<std::size_t>(found);
    // The option word runs to the next blank outside double quotes.
    std::size_t end = p + 2;
    bool quoted = false;
    while (end < options.size() && (quoted || (options[end] != ' ' && options[end] != '\t'))) {
      if (options[end] == '"') quoted = !quoted;
      ++end;
    }
    const std::string letters = options.substr(p + 2, end - p - 2);
    const std::size_t f = letters.find('f');
    if (f != std::string::npos && letters.find('"') > f) {
      std::string attached = letters.substr(f + 1);
      std::string word;
      if (!attached.empty())
        ReadFirstWord(attached.c_str(), word);
      else
        ReadFirstWord(options.c_str() + end, word);
      if (!word.empty()) {
        name = word;
        return true;
      }
    }
    from = end;
  }
  return false;
}

// Leaves the project's macro lists as they were when it goes.
class ProjectMacroGuard {
 public:
  explicit ProjectMacroGuard(COneProjectData* project) : m_project(project) {
    if (m_project) {
      m_names = m_project->m_macroNames;
      m_values = m_project->m_macroValues;
    }
  }
  ~ProjectMacroGuard() {
    if (m_project) {
      m_project->m_macroNames = m_names;
      m_project->m_macroValues = m_values;
    }
  }
  ProjectMacroGuard(const ProjectMacroGuard&) = delete;
  ProjectMacroGuard& operator=(const ProjectMacroGuard&) = delete;

 private:
  COneProjectData* m_project;
  StringArray m_names, m_values;
};

bool IsCompilerKind(SourceKind kind) { return kind >= CC && kind <= MPP; }

// The file's own compile options, else (unless its "BlankCompileOption" is
// 1) the project's options given.
std::string CompileOptionsOf(const COneSourceFile& source, const char* configuration, const char* projectOptions) {
  std::string options;
  source.GetSetting(configuration, "COMPILE", options);
  if (options.empty()) {
    std::string blank;
    source.GetSetting(configuration, "BlankCompileOption", blank);
    if (blank != "1") options = Str(projectOptions);
  }
  return options;
}

// The file's custom-build outputs, empty ones left out, expanded with the
// file's macros and then the project's.
StringArray ExpandedCBuildOutputs(const COneSourceFile& source, const char* configuration) {
  StringArray list, outputs;
  source.GetCBuildOutputs(configuration, list);
  for (std::string output : list) {
    if (output.empty()) continue;
    ExpandMacros(output, source.m_macroNames, source.m_macroValues);
    if (source.m_pProject) ExpandMacros(output, source.m_pProject->m_macroNames, source.m_pProject->m_macroValues);
    outputs.push_back(output);
  }
  return outputs;
}

}  // namespace

StringArray ExpandedCustomBuildList(COneSourceFile& source, const char* configuration, bool outputs, int mode) {
  StringArray list, names, values;
  if (outputs)
    source.GetCBuildOutputs(configuration, list);
  else
    source.GetCBuildCommands(configuration, list);
  source.GetCustomBuildMacros(configuration, names, values, mode);
  ExpandMacroLists(list, names, values);
  return list;
}

// ------------------------------------------------------------ small values

BOOL COneSourceFile::GetEffectiveTempDir(const char* configuration, std::string& path) {
  GetTempDir(configuration, path);
  if (path.empty() && m_pProject) m_pProject->GetTempDir(configuration, path);
  return TRUE;
}

BOOL COneSourceFile::HasListingKind() const { return m_kind == CC || m_kind == AS || m_kind == CCL; }

BOOL COneSourceFile::CreateOutputFolder(const char* path) {
  const std::string p = Str(path);
  if (p.empty()) return FALSE;
  const PathParts parts = Split(p);
  std::string folder;
  if (!parts.drive.empty()) {
    folder = parts.drive + parts.dir;
  } else if (!parts.dir.empty() && IsSeparator(parts.dir[0])) {
    // A rooted folder lies on the project's drive.
    folder = (m_pProject ? m_pProject->GetDrive() : std::string()) + parts.dir;
  } else {
    const std::string base = m_pProject ? m_pProject->GetProjectFolder() : std::string();
    folder = base + (IsSeparator(p.back()) ? p : parts.dir);
  }
  if (folder.empty()) return TRUE;
  folder = KbgFullPath(folder);
  if (!IsSeparator(folder.back())) folder += '\\';
  CreateFolderAPI(folder.c_str());
  return TRUE;
}

BOOL COneSourceFile::GetObjectFilePath(const char* configuration, std::string& path) {
  std::string options;
  GetCompileOption(configuration, options);
  std::string value;
  if (OutputOptionValue(options, value)) {
    path = value;
    CreateOutputFolder(path.c_str());
    return TRUE;
  }
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  path = JoinFolder(temp, m_objectName);
  return TRUE;
}

BOOL COneSourceFile::GetObjectFilePathAbs(const char* configuration, std::string& path) {
  GetObjectFilePath(configuration, path);
  if (m_pProject && m_pProject->IsLodraProject()) path = MakeAbsolute(m_pProject->GetProjectFile(), path);
  return TRUE;
}

BOOL COneSourceFile::GetAssemblerSourceName(const char* configuration, std::string& path) {
  (void)configuration;
  path.clear();
  if (m_kind != MAC && m_kind != APP && m_kind != MPP) return TRUE;
  const std::string folder = m_pProject ? m_pProject->GetProjectFolder() : std::string();
  path = folder + m_fname + (m_pProject && m_pProject->IsQuorA() ? ".eas" : ".asm");
  return TRUE;
}

BOOL COneSourceFile::GetFalFilePath(const char* configuration, std::string& path) {
  if (m_kind != CC && m_kind != AS && m_kind != CCL && m_kind != MPP) return FALSE;
  if (!IsBuilt(configuration)) return FALSE;
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  path = MakeAbsolute(base, JoinFolder(temp, Sibling(m_objectName, "fal")));
  return TRUE;
}

BOOL COneSourceFile::GetFalMoveLines(const char* configuration, std::string& text, int mode) {
  if (mode != MakeFal || !IsCompilerKind(m_kind) || m_kind == MAC || m_kind == APP) return FALSE;
  const std::string fal = Sibling(m_fullPath, "fal");
  const PathParts parts = Split(fal);
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  const std::string target = JoinFolder(temp, parts.fname + parts.ext);
  CreateOutputFolder(target.c_str());
  // The name of the remove line is quoted too: the make engine's rm takes
  // one word.
  text = "\tcp " + QuoteIfBlank(fal) + " " + QuoteIfBlank(target) + "\n\trm " + QuoteIfBlank(parts.fname + parts.ext) +
         "\n";
  return TRUE;
}

// ------------------------------------------------------------ target references

BOOL COneSourceFile::GetObjectTarget(const char* configuration, std::string& text, int mode, BOOL createFolder) {
  if (!IsBuilt(configuration)) return FALSE;
  if (mode == MakeFal) {
    text = Quote("$(OUTPUT)\\" + m_objectName);
    return TRUE;
  }
  std::string options;
  GetCompileOption(configuration, options);
  std::string value;
  if (OutputOptionValue(options, value)) {
    if (createFolder) CreateOutputFolder(value.c_str());
    // Quoted when it holds a blank, so that the make rule and the object
    // list keep it one name.
    text = QuoteIfBlank(value);
    return TRUE;
  }
  std::string temp;
  GetTempDir(configuration, temp);
  if (temp.empty()) {
    text = Quote("$(TEMP)\\" + m_objectName);
    return TRUE;
  }
  text = temp + "\\" + m_objectName;
  if (createFolder) CreateOutputFolder(text.c_str());
  if (HasBlank(temp) || HasBlank(m_objectName)) text = Quote(text);
  return TRUE;
}

BOOL COneSourceFile::GetLodraObjectTarget(const char* configuration, std::string& text, int mode) {
  std::string target;
  if (!GetObjectTarget(configuration, target, mode, TRUE)) return FALSE;
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  if (!temp.empty()) {
    const std::string macro = "$(TEMP)";
    for (std::size_t p = target.find(macro); p != std::string::npos; p = target.find(macro, p + temp.size()))
      target.replace(p, macro.size(), temp);
  }
  if (!target.empty() && target[0] == '"') target = target.size() >= 2 ? target.substr(1, target.size() - 2) : "";
  // Only a relative reference goes below the project folder; an absolute
  // one stays where it is.
  if (IsRelative(target)) target = ".\\" + target;
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  target = Sibling(MakeAbsolute(base, target), "rel");
  text = QuoteIfBlank(target);
  return TRUE;
}

// ------------------------------------------------------------ dependencies

BOOL COneSourceFile::AppendDependencies(const char* configuration, std::string& text) {
  const DependencyRecord* record = FindDependencyRecord(configuration);
  const bool converted = m_pProject && m_pProject->IsLodraProject();
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  if (record)
    for (const std::string& path : record->m_paths)
      text += " " + QuoteIfBlank(converted ? path : MakeRelative(base, path));
  text += "\n";
  return TRUE;
}

BOOL COneSourceFile::CollectLinkDependencies(const char* configuration, StringArray& list) {
  list.clear();
  if (!IsBuilt(configuration)) return FALSE;
  list.push_back(m_listedPath);
  if (IsCustomBuild(configuration)) {
    StringArray dependencies;
    GetCBuildDependencies(configuration, dependencies, FALSE, TRUE);
    list.insert(list.end(), dependencies.begin(), dependencies.end());
    return TRUE;
  }
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  if (const DependencyRecord* record = FindDependencyRecord(configuration))
    for (const std::string& path : record->m_paths) list.push_back(MakeRelative(base, path));
  return TRUE;
}

// ------------------------------------------------------------ custom build

BOOL COneSourceFile::WriteMacroBlock(const char* configuration, std::string& text, int mode) {
  (void)mode;
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  std::string object;
  GetObjectFilePath(configuration, object);
  const PathParts input = Split(m_listedPath);
  const PathParts output = Split(object);
  auto folderOf = [](const PathParts& parts) {
    if (parts.drive.empty() && parts.dir.empty()) return std::string(".");
    return parts.drive + DropBackslash(parts.dir);
  };
  text = "IntDir=" + WithoutTrailingBackslashes(temp) + "\n";
  text += "InputPath=" + m_listedPath + "\n";
  text += "InputDir=" + folderOf(input) + "\n";
  text += "InputName=" + input.fname + "\n";
  text += "OutDir=" + folderOf(output) + "\n";
  text += "OutName=" + output.fname + "\n";
  text += "\n";
  return TRUE;
}

BOOL COneSourceFile::GetCustomBuildMacros(const char* configuration, StringArray& names, StringArray& values,
                                          int mode) {
  names.clear();
  values.clear();
  std::string text;
  WriteMacroBlock(configuration, text, mode);
  ReadMacroFile(text.c_str(), names, values);
  return TRUE;
}

BOOL COneSourceFile::LoadCustomBuildMacros(const char* configuration, int mode) {
  return GetCustomBuildMacros(configuration, m_macroNames, m_macroValues, mode);
}

BOOL COneSourceFile::WriteCustomBuildRule(const char* configuration, std::string& text, int mode) {
  WriteMacroBlock(configuration, text, mode);

  std::string outputs;
  for (const std::string& output : ExpandedCBuildOutputs(*this, configuration)) {
    if (output.find('$') == std::string::npos) CreateOutputFolder(output.c_str());
    outputs += Quote(output) + " ";
  }

  std::string inputs = QuoteIfBlank(m_listedPath) + " ";
  StringArray list;
  GetCBuildDependencies(configuration, list, FALSE, TRUE);
  for (const std::string& dependency : list)
    if (!dependency.empty()) inputs += QuoteIfBlank(dependency) + " ";

  text += outputs + " : " + inputs + "\n";

  std::string comment;
  GetCBuildComment(configuration, comment);
  GetCBuildCommands(configuration, list);
  AppendStepLines(comment, list, text);
  text += "\n";
  return TRUE;
}

// ------------------------------------------------------------ compile rules

BOOL COneSourceFile::AddMoveLines(BOOL noCopy, const char* firstPath, const char* secondPath, const char* extension,
                                  StringArray& lines) {
  auto form = [extension](const std::string& path) {
    const PathParts parts = Split(path);
    const std::string made = parts.drive + parts.dir + parts.fname + "." + Str(extension);
    return HasBlank(path) ? Quote(made) : made;
  };
  const std::string first = form(Str(firstPath));
  const std::string second = form(Str(secondPath));
  if (!noCopy) lines.push_back("\tcp " + first + " " + second + "\n");
  lines.push_back("\trm " + first + "\n");
  return TRUE;
}

BOOL COneSourceFile::AddListingLines(BOOL noCopy, const char* options, const char* sourceSide, const char* outputSide,
                                     StringArray& lines) {
  std::string name;
  if (ListingFileName(Str(options), name)) {
    ExpandMacros(name, m_macroNames, m_macroValues);
    if (m_pProject) ExpandMacros(name, m_pProject->m_macroNames, m_pProject->m_macroValues);
    if (name.find("$(") == std::string::npos) {
      const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
      CreateFolderAPI(MakeAbsolute(base, name).c_str());
    }
    return TRUE;
  }
  return AddMoveLines(noCopy, sourceSide, outputSide, "lst", lines);
}

BOOL COneSourceFile::WriteCompileRuleBody(const char* configuration, const char* options, StringArray& lines,
                                          int mode) {
  const std::string o = Str(options);
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  const std::string projectSide = (m_pProject ? m_pProject->GetProjectFolder() : std::string()) + m_nameWithExt;
  const std::string source = m_pProject && m_pProject->IsLodraProject() ? m_fullPath : projectSide;

  std::string tempFolder, outputFolder;
  BOOL noCopy = FALSE;
  if (mode == MakeFal) {
    tempFolder = outputFolder = "_FALTMP_";
    noCopy = TRUE;
  } else {
    GetEffectiveTempDir(configuration, tempFolder);
    if (m_pProject) m_pProject->GetOutputFolder(configuration, outputFolder);
  }
  const std::string tempSide = MakeAbsolute(base, JoinFolder(tempFolder, m_nameWithExt));
  const std::string outputSide = MakeAbsolute(base, JoinFolder(outputFolder, m_nameWithExt));

  const bool listing = HasListing(o);
  auto move = [&](const char* ext) { AddMoveLines(noCopy, source.c_str(), tempSide.c_str(), ext, lines); };
  auto moveAlways = [&](const char* ext) { AddMoveLines(FALSE, source.c_str(), tempSide.c_str(), ext, lines); };
  auto listingLines = [&] { AddListingLines(noCopy, o.c_str(), source.c_str(), outputSide.c_str(), lines); };
  // With a listing: its lines, then the macro-expansion file when `med`.
  auto listingWithMed = [&](bool med) {
    if (!listing) return;
    listingLines();
    if (med) move("med");
  };
  const bool quorA = m_pProject && m_pProject->IsQuorA();
  const bool macroMed = (quorA && !HasWord(o, "-qrmpp=off")) ||
                        (m_pProject && (m_pProject->IsVorn() || m_pProject->IsKavelC()) && !HasWord(o, "-Mi"));

  switch (m_kind) {
    case CC:
      if (listing) listingLines();
      if (HasWord(o, "-XF") && !HasWord(o, "-Oal")) move("asm");
      if (HasWord(o, "-P")) move("i");
      if (HasWord(o, "-Oal")) moveAlways("asm");
      if (listing && (HasWord(o, "-Xi") || HasWord(o, "-qrmpp=on"))) move("med");
      break;
    case AS:
      listingWithMed(quorA && HasWord(o, "-qrmpp=on"));
      break;
    case MAC:
    case APP:
      listingWithMed(macroMed);
      if (HasWord(o, "-Oal")) moveAlways("asm");
      break;
    case CCL:
      listingWithMed(false);
      break;
    case MPP:
      listingWithMed(macroMed);
      if (HasWord(o, "-P")) move("i");
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL COneSourceFile::WriteOutputRule(const char* configuration, std::string& text, const char* options, int mode) {
  std::string o = Str(options);
  text += "\"$(OUTPUT)\\" + m_objectName + "\" : \"" + m_listedPath + "\"";
  AppendDependencies(configuration, text);

  text += "\t$(" + m_langKey + ") ";
  if (!HasWord(o, "-c")) text += " -c ";
  if (!HasWord(o, "-g")) text += " -g ";
  int p = FindOutputOption(o.c_str());
  if (p >= 0) {
    std::string value;
    ReadFirstWord(o.c_str() + p + 2, value);
    o.erase(static_cast<std::size_t>(p), 2);
    if (!value.empty()) {
      std::size_t at = o.find(value, static_cast<std::size_t>(p));
      if (at != std::string::npos) o.erase(at, value.size());
    }
  }
  text += "-GF " + o + " $(SysIncludePath) \"" + m_fullPath + "\" -o $@\n";

  StringArray lines;
  WriteCompileRuleBody(configuration, o.c_str(), lines, mode);
  for (const std::string& line : lines) text += line;
  text += "\n";
  return TRUE;
}

BOOL COneSourceFile::WriteSourceRule(const char* configuration, std::string& text, const char* projectOptions,
                                     int mode) {
  if (!IsBuilt(configuration)) return FALSE;
  if (IsCustomBuild(configuration)) return WriteCustomBuildRule(configuration, text, mode);
  if (!IsCompilerKind(m_kind)) return FALSE;

  std::string o = CompileOptionsOf(*this, configuration, projectOptions);
  if (o.find("$(") != std::string::npos) WriteMacroBlock(configuration, text, mode);

  const bool preprocess = RemoveOptionWord(o, "-P") == 1;
  const bool oal = HasWord(o, "-Oal");

  if (mode == MakeFal) return WriteOutputRule(configuration, text, o.c_str(), mode);

  std::string target, source;
  if (m_pProject && m_pProject->IsLodraProject()) {
    GetLodraObjectTarget(configuration, target, mode);
    source = m_fullPath;
  } else {
    GetObjectTarget(configuration, target, mode, TRUE);
    source = m_listedPath;
  }
  text += target + " : " + QuoteIfBlank(source);
  AppendDependencies(configuration, text);

  if (!HasWord(o, "-c")) o += " -c ";
  if (FindOutputOption(o.c_str()) >= 0)
    text += "\t$(" + m_langKey + ") " + o + " $(SysIncludePath) $<\n";
  else
    text += "\t$(" + m_langKey + ") " + o + " $(SysIncludePath) $< -o $@\n";

  if (preprocess && m_kind == CC) {
    RemoveOptionWord(o, "-c");
    RemoveOptionWord(o, "-Xi");
    text += "\t$(" + m_langKey + ") -P " + o + " $(SysIncludePath) $<\n";
  }

  bool tidy = false;
  if (m_kind == CC) {
    if (HasListing(o) || HasWord(o, "-XF") || preprocess) {
      if (preprocess) o += " -P";
      tidy = true;
    } else {
      tidy = oal;
    }
  } else {
    tidy = HasListing(o) || oal;
  }
  if (tidy) {
    StringArray lines;
    WriteCompileRuleBody(configuration, o.c_str(), lines, mode);
    for (const std::string& line : lines) text += line;
  }
  text += "\n";
  return TRUE;
}

// ------------------------------------------------------------ outputs

BOOL COneSourceFile::GetOutputFiles(const char* configuration, StringArray& list, const char* projectOptions,
                                    int mode) {
  list.clear();
  if (!IsBuilt(configuration)) return FALSE;
  if (IsCustomBuild(configuration)) {
    list = ExpandedCustomBuildList(*this, configuration, true, mode);
    return TRUE;
  }
  if (!IsCompilerKind(m_kind)) return FALSE;
  if (mode == MakeFal) {
    list.push_back("$(OUTPUT)\\" + m_objectName);
    return TRUE;
  }
  std::string o = CompileOptionsOf(*this, configuration, projectOptions);
  std::string value;
  if (OutputOptionValue(o, value)) {
    CreateOutputFolder(value.c_str());
    list.push_back(value);
    return TRUE;
  }
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  list.push_back(JoinFolder(temp, m_objectName));
  return TRUE;
}

BOOL COneSourceFile::GetOutputSummary(const char* configuration, std::string& text) {
  text.clear();
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  if (IsCustomBuild(configuration)) {
    if (m_pProject) m_pProject->PrepareCustomBuildMacros(configuration, MakeSingle);
    for (const std::string& output : ExpandedCBuildOutputs(*this, configuration))
      text += MakeRelativeDot(base, output) + ";";
    return TRUE;
  }
  if (IsCompilerKind(m_kind)) {
    std::string object;
    GetObjectFilePath(configuration, object);
    text = object + ";";
  } else if (m_kind == LINK && m_pProject) {
    std::string options, folder, name;
    m_pProject->GetLinkRuleParts(configuration, options, folder, name, MakeSingle);
    text = MakeRelativeDot(base, DropBackslash(folder) + "\\" + name) + ";";
  }
  return TRUE;
}

BOOL COneSourceFile::GetListingPath(const char* configuration, std::string& path) {
  path.clear();
  std::string o;
  GetCompileOption(configuration, o);
  const bool listing = HasListing(o);

  std::string name;
  if (listing && ListingFileName(o, name)) {
    StringArray names, values;
    GetCustomBuildMacros(configuration, names, values, MakeSingle);
    ExpandMacros(name, names, values);
    if (m_pProject) {
      std::string macros;
      m_pProject->GetCustomBuildMacros(configuration, macros, MakeSingle);
      ReadMacroFile(macros.c_str(), names, values);
      ExpandMacros(name, names, values);
      {
        ProjectMacroGuard guard(m_pProject);
        m_pProject->WriteMakefileMacros(configuration, macros, MakeSingle);
      }
      ReadMacroFile(macros.c_str(), names, values);
      ExpandMacros(name, names, values);
    }
    path = name;
    return TRUE;
  }

  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  std::string temp, output;
  GetEffectiveTempDir(configuration, temp);
  if (m_pProject) m_pProject->GetOutputFolder(configuration, output);
  const std::string tempSide = MakeAbsolute(base, JoinFolder(temp, m_nameWithExt));
  const std::string outputSide = MakeAbsolute(base, JoinFolder(output, m_nameWithExt));

  switch (m_kind) {
    case CC:
      if (listing)
        path = Sibling(outputSide, "lst");
      else if (HasWord(o, "-XF"))
        path = Sibling(tempSide, "asm");
      else if (HasWord(o, "-P"))
        path = Sibling(tempSide, "i");
      break;
    case AS:
    case CCL:
      if (listing) path = Sibling(outputSide, "lst");
      break;
    case MAC:
    case APP:
      if (listing)
        path = Sibling(outputSide, "lst");
      else if (HasWord(o, "-XF"))
        GetAssemblerSourceName(configuration, path);
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL COneSourceFile::GetIntermediateFiles(const char* configuration, StringArray& list) {
  list.clear();
  std::string temp;
  GetEffectiveTempDir(configuration, temp);
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  const PathParts parts = Split(TrimBlanks(MakeAbsolute(base, JoinFolder(temp, m_nameWithExt))));
  const bool quor = m_pProject && m_pProject->IsQuorFamily();
  std::vector<const char*> extensions;
  switch (m_kind) {
    case CC:
      extensions = {"asm", "i", "rel"};
      if (quor) extensions.insert(extensions.end(), {"fal", "ims", "irl"});
      extensions.push_back("med");
      break;
    case AS:
      extensions = {"rel"};
      if (quor) extensions.insert(extensions.end(), {"fal", "ims", "irl"});
      extensions.push_back("med");
      break;
    case MAC:
      extensions = {"med", "rel", "asm"};
      if (quor) extensions.insert(extensions.end(), {"ims", "irl"});
      break;
    case APP:
      extensions = {"rel", "asm"};
      if (quor) extensions.insert(extensions.end(), {"ims", "irl"});
      extensions.push_back("med");
      break;
    case CCL:
      extensions = {"cpl", "rel"};
      break;
    case MPP:
      extensions = {"med", "rel", "eas"};
      if (quor) extensions.insert(extensions.end(), {"ims", "irl"});
      extensions.push_back("i");
      break;
    default:
      break;
  }
  for (const char* ext : extensions) list.push_back(parts.drive + parts.dir + parts.fname + "." + ext);
  return TRUE;
}

BOOL COneSourceFile::GetCleanLines(const char* configuration, std::string& text) {
  text.clear();
  if (!IsBuilt(configuration)) return FALSE;
  if (IsConsumed()) return TRUE;
  if (IsCustomBuild(configuration)) {
    StringArray outputs;
    GetCBuildOutputs(configuration, outputs);
    std::string line;
    for (std::string output : outputs) {
      if (output.empty()) continue;
      ExpandMacros(output, m_macroNames, m_macroValues);
      if (m_pProject) ExpandMacros(output, m_pProject->m_macroNames, m_pProject->m_macroValues);
      if (output.find('$') == std::string::npos) CreateOutputFolder(output.c_str());
      if (!line.empty()) line += " ";
      line += QuoteIfBlank(output);
    }
    text = "\trm " + line + "\n";
    return TRUE;
  }
  if (!IsCompilerKind(m_kind)) return TRUE;
  StringArray files;
  GetIntermediateFiles(configuration, files);
  if (files.empty()) return FALSE;
  // A name with a blank is quoted: the make engine's rm takes one word.
  for (const std::string& file : files) text += "\trm " + QuoteIfBlank(file) + "\n";
  return TRUE;
}

BOOL COneSourceFile::DeleteOutputsIfUpdated(const char* configuration) {
  if (!GetUpdateFlag(configuration)) return TRUE;
  StringArray outputs;
  if (IsCustomBuild(configuration)) {
    outputs = ExpandedCustomBuildList(*this, configuration, true, MakeSingle);
    if (m_pProject) {
      StringArray names, values;
      m_pProject->GetBuildMacroValues(configuration, names, values);
      ExpandMacroLists(outputs, names, values);
    }
  } else if (IsCompilerKind(m_kind)) {
    std::string object;
    GetObjectFilePath(configuration, object);
    outputs.push_back(object);
  }
  const std::string base = m_pProject ? m_pProject->GetProjectFile() : std::string();
  for (const std::string& output : outputs) {
    if (output.empty()) continue;
    const std::string path = MakeAbsolute(base, output);
    if (m_pProject && m_pProject->FindSourceFile(path.c_str())) continue;
    DeleteFileA(path.c_str());
  }
  SetUpdateFlag(configuration, FALSE);
  return TRUE;
}

}  // namespace projhub
