// The front's build requests: the request lines the build service runs,
// the make arguments, the stand-alone build list and the dry run.
#include <algorithm>
#include <cstdio>

#include "internal.h"
#include "kitbag/pathutil.h"
#include "kitbag/settings.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "prjsvc.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

// Drive and folder of a path (the folder keeps its trailing backslash).
std::string DriveAndFolder(const std::string& path) {
  // The pointers start as null because FreeSplitPath also runs when SplitPath fails; the answer is
  // then empty.
  char *drive = nullptr, *folder = nullptr, *name = nullptr, *extension = nullptr;
  std::string out;
  if (SplitPath(path.c_str(), &drive, &folder, &name, &extension)) out = std::string(drive) + folder;
  FreeSplitPath(drive, folder, name, extension);
  return out;
}

bool HasSemicolon(const std::string& text) { return text.find(';') != std::string::npos; }

}  // namespace

// Picks a configuration the project really has: one that knows Debug and Release but is asked for
// Test gets Debug, its first. For an unknown project the answer is false, but result still holds
// the requested or active name, and the callers below go on with that.
bool CPrjSvc::ResolveConfiguration(const std::string& projectName, const std::string& configuration,
                                   std::string& result) {
  result = configuration.empty() ? activeTarget : configuration;
  for (size_t i = 0; i < projects.size(); ++i) {
    if (projects[i] != projectName) continue;
    // projectConfigurations runs parallel to projects by index but may be shorter; a project
    // without an entry keeps the requested name unchecked.
    const std::vector<std::string> names =
        i < projectConfigurations.size() ? SplitList(projectConfigurations[i]) : std::vector<std::string>();
    if (!names.empty() && std::find(names.begin(), names.end(), result) == names.end()) result = names.front();
    return true;
  }
  return false;
}

// Builds one request line for the build service. The line is written only on success. data is the
// item's id for kIndividual and the target for kCompile; the other types ignore it.
bool CPrjSvc::MakeBuildRequest(LONG type, const std::string& projectName, const std::string& configuration,
                               const std::string* data, std::string& line) {
  // Starts at 1, so make gets -k, which keeps it going after errors, only when the setting reads
  // as 0.
  DWORD stopBuild = 1;
  GetRegInt("StopBuild", &stopBuild);
  std::string cfg;
  ResolveConfiguration(projectName, configuration, cfg);
  auto found = makefileMap.find(projectName);
  if (found == makefileMap.end()) return false;
  std::string makefile = found->second;
  std::string cpu;
  GetProjectKey(projectName, "PROJECT", "CPU", cpu);
  // Rebuild and clean remove the makefile from disk; what follows needs only its path.
  if (type == kRebuild || type == kClean) {
    DeleteFileA(makefile.c_str());
  } else if (type == kBeforeBuild) {
    // This step has a makefile of its own. A project without one gives false, which
    // AppendProjectRequests takes as nothing to run.
    if (!GetProjectData(132, projectName, cfg, makefile) || makefile.empty()) return false;
  } else if (type == kIndividual) {
    std::string folder;
    GetProjectData(59, projectName, cfg, folder);
    const std::string id = data ? *data : std::string();
    // A field holding ";" would split the line where the build service reads it.
    if (HasSemicolon(projectName) || HasSemicolon(cfg) || HasSemicolon(folder) || HasSemicolon(id)) {
      SetError(kErrSemicolonInName, 4530);
      return false;
    }
    // Ends with a semicolon because AddIndividualRequests appends one more field, "build;" or
    // "rebuild;".
    line = "REQ:BLDIND;" + projectName + ";" + cfg + ";" + folder + ";" + id + ";";
    return true;
  }
  const std::string folder = DriveAndFolder(makefile);
  std::string arguments = "-f \"" + makefile + "\" CFG=" + cfg;
  // rfind with position 0 matches only at the start of the text, so this is a prefix test.
  if (cpu.rfind("Kavel", 0) == 0) arguments += " CPU=" + cpu;
  if (type == kRebuild) {
    arguments += " -a";
  } else if (type == kCompile) {
    arguments += " -a";
    if (data) {
      const std::string target = Trim(*data);
      // A target with a space is quoted so that make sees one argument: my file.obj becomes "my
      // file.obj".
      arguments += " " + (target.find(' ') != std::string::npos ? "\"" + target + "\"" : target);
    }
  } else if (type == kClean) {
    arguments += " -i Clean";
  }
  if (stopBuild == 0) arguments += " -k";
  // Checked after the arguments are complete, so the makefile path, the CPU and the target are
  // covered as well; a semicolon in one of them would shift the fields.
  if (HasSemicolon(projectName) || HasSemicolon(cfg) || HasSemicolon(arguments) || HasSemicolon(folder)) {
    SetError(kErrSemicolonInName, 4530);
    return false;
  }
  // Project app with Debug and C:\app\app.mak gives, for a plain build, REQ:BLDEXE;app;Debug;-f
  // "C:\app\app.mak" CFG=Debug;app;C:\app\; with the project name in two fields.
  line = "REQ:BLDEXE;" + projectName + ";" + cfg + ";" + arguments + ";" + projectName + ";" + folder + ";";
  return true;
}

void CPrjSvc::AddIndividualRequests(LONG kind, const std::string& projectName) {
  std::string list;
  GetProjectData(23, projectName, "", list);
  for (const auto& id : SplitList(list)) {
    std::string line;
    // An item whose request cannot be made is skipped, and the others still go into the list.
    if (!MakeBuildRequest(kIndividual, projectName, buildConfiguration, &id, line)) continue;
    line += kind == kRebuild ? "rebuild;" : "build;";
    requestLines.push_back(line);
  }
}

// Puts a project's requests between BLDBGN and BLDEND, in the order they have to run: the step
// before the build, the individual items, then the make call. On false the lines added so far stay
// in requestLines without a BLDEND, so the caller must not treat the list as complete.
bool CPrjSvc::AppendProjectRequests(size_t index) {
  if (index >= buildProjects.size()) return false;
  const std::string& name = buildProjects[index];
  std::string cfg;
  ResolveConfiguration(name, buildConfiguration, cfg);
  requestLines.push_back("REQ:BLDBGN;" + name + ";" + cfg);
  std::string line;
  if (buildKind == kCompile) {
    // compileTargets runs parallel to buildProjects. Without an entry the request carries -a but
    // no target.
    const std::string* target = index < compileTargets.size() ? &compileTargets[index] : nullptr;
    if (!MakeBuildRequest(kCompile, name, buildConfiguration, target, line)) return false;
    requestLines.push_back(line);
  } else {
    // The step before the build is optional, so a failure here does not stop the project, unlike a
    // failure of the main request below.
    if (MakeBuildRequest(kBeforeBuild, name, buildConfiguration, nullptr, line)) requestLines.push_back(line + ";off");
    AddIndividualRequests(buildKind, name);
    if (!MakeBuildRequest(buildKind, name, buildConfiguration, nullptr, line)) return false;
    requestLines.push_back(line);
  }
  requestLines.push_back("REQ:BLDEND;" + name + ";" + cfg);
  return true;
}

bool CPrjSvc::SendBuildRequests() {
  if (!build) return false;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = MakeStringArray(requestLines);
  const HRESULT hr = build->ExecuteRequests(list);
  // The VARIANT owns the array made above, so clearing it frees the strings whatever the service
  // answered.
  VariantClear(&list);
  // Only S_OK counts; S_FALSE is reported as failure too.
  return hr == S_OK;
}

bool CPrjSvc::RequestStandaloneBuild(const std::vector<std::string>& projectNames) {
  requestLines.clear();
  for (const auto& name : projectNames) {
    std::string cfg;
    ResolveConfiguration(name, activeTarget, cfg);
    requestLines.push_back("REQ:BLDBGN;" + name + ";" + cfg);
    std::string makefile;
    // A project without a makefile ends the whole request before anything is sent, also for the
    // projects ahead of it.
    if (!GetProjectData(131, name, activeTarget, makefile)) return false;
    requestLines.push_back("REQ:BLDEXE;" + name + ";" + activeTarget + ";-f \"" + makefile + "\" -a;" + name + ";" +
                           DriveAndFolder(makefile));
    requestLines.push_back("REQ:BLDEND;" + name + ";" + cfg);
  }
  // The output is opened and emptied before the requests go out, so that clearing cannot remove
  // lines of the new build.
  if (output) zo::Invoke(output.Get(), "OpenWindow", DISPATCH_METHOD);
  SendOutputMode("DeleteString");
  SendBuildRequests();
  // True says that the list was complete, not that the service accepted it.
  return true;
}

bool CPrjSvc::CollectBuildCommands(const std::string& projectName, const std::string& configuration) {
  const std::string cfg = configuration.empty() ? activeTarget : configuration;
  std::string ids, makefile;
  GetProjectData(23, projectName, cfg, ids);
  if (!GetProjectData(119, projectName, cfg, makefile)) return false;
  // With -n make prints the commands without running them; those lines are what the service
  // collects.
  const std::string arguments = "-f \"" + makefile + "\" CFG=" + cfg + " -n";
  const std::string folder = DriveAndFolder(makefile);
  // Changes the current directory of the whole process, and it stays changed after the return.
  if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
  if (!build) return false;
  StringArrayArg lines;
  const HRESULT hr = build->ExecuteMakeCollect(CComVariant(projectName), CComVariant(cfg), CComVariant(arguments),
                                               CComVariant(ids), &lines.arg);
  // Replaced even when the call failed, so collectedLines never keeps the lines of an earlier
  // project.
  collectedLines = lines.Items();
  return hr == S_OK;
}

bool CPrjSvc::GetBuildFiles(const std::string& projectName, const std::string& configuration,
                            std::vector<std::string>& files) {
  const std::string name = projectName.empty() ? activeProject : projectName;
  const std::string cfg = configuration.empty() ? activeTarget : configuration;
  if (name.empty() || cfg.empty()) return false;
  std::string list;
  files.clear();
  // A missing file list is no error: the collected lines alone then fill files.
  if (GetProjectData(14, name, cfg, list)) files = SplitList(list);
  std::string projectFile;
  if (!GetProjectData(50, name, "", projectFile)) return false;
  const size_t slash = projectFile.find_last_of('\\');
  const std::string projectFolder = slash == std::string::npos ? std::string() : projectFile.substr(0, slash + 1);
  if (!CollectBuildCommands(name, cfg)) return false;
  for (const auto& line : collectedLines) {
    std::string path;
    // The order of the tests matters: a network path also begins with a single backslash, so it
    // has to be recognized before the case that adds a drive.
    if (line.size() > 1 && line[1] == ':') {
      path = line;
    } else if (line.rfind("\\\\", 0) == 0) {
      path = line;
    } else if (line.rfind("\\", 0) == 0) {
      path = projectFolder.substr(0, 2) + line;
    } else {
      char full[MAX_PATH] = {};
      const std::string joined = projectFolder + line;
      path = GetFullPathNameA(joined.c_str(), sizeof full, full, nullptr) ? std::string(full) : joined;
    }
    // Compares without regard to case, as Windows file names do, and also against paths added in
    // earlier rounds, so a file named by several commands is added once.
    const bool known =
        std::any_of(files.begin(), files.end(), [&](const std::string& f) { return EqualNoCase(f, path); });
    if (!known) files.push_back(path);
  }
  return true;
}

}  // namespace treedesk
