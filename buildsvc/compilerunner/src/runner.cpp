#include <cstdlib>

#include "buildstate.h"
#include "compilerunner/notify.h"
#include "kitbag/convert.h"
#include "oleaut/bstr.h"
#include "projhub/serviceanswers.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/text.h"
#include "win/threaddir.h"

namespace compilerunner {

namespace {

std::optional<std::string> Env(const char* name) { return zw::GetEnv(name); }

void SetEnv(const std::string& name, const std::optional<std::string>& value) { zw::SetEnv(name, value); }

// A project-service query for the current project and configuration.
std::string Query(LONG code, const std::string& project, const std::string& argument) {
  projhub::IService* service = State().setup.project;
  if (!service) return {};
  return projhub::ProjectData(service, code, CComVariant(project), CComVariant(argument));
}

// A project's output or intermediate folder that lies outside the
// workspace's folder (a setting that climbs out of it) is named in the
// build tab, so that a person sees where those files go.
void ReportFoldersOutsideTheWorkspace() {
  BuildState& s = State();
  std::string workspace = Query(61, s.project, s.configuration);
  if (workspace.empty()) return;
  if (workspace.back() != '\\') workspace += '\\';
  const struct {
    LONG query;
    UINT text;
    const char* number;
  } folders[] = {{101, 5119, "I-008-1410:"}, {134, 5120, "I-008-1420:"}};
  for (const auto& f : folders) {
    std::string folder = Query(f.query, s.project, s.configuration);
    if (folder.empty()) continue;
    if (folder.back() != '\\') folder += '\\';
    if (folder.size() >= workspace.size() && zw::EqualNoCase(folder.substr(0, workspace.size()), workspace)) continue;
    OutputBuildLine(f.number + FormatText(f.text, {folder}), 18);
  }
}

std::string LastProjectError() {
  projhub::IService* service = State().setup.project;
  BSTR text = nullptr;
  if (service) service->get_LastErrorMessage(&text);
  std::string out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

// The fields of a request with the empty ones dropped.
std::vector<std::string> Fields(const std::string& request) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= request.size()) {
    size_t end = request.find(';', start);
    if (end == std::string::npos) end = request.size();
    if (end > start) out.push_back(request.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool Is(const std::string& verb, const char* name) { return zw::EqualNoCase(verb, name); }

enum class StepEnd { Next, Stop, Failed, Cancelled };

// The tool environment of the current project; false when the compiler
// check ends the list.
bool SetToolEnvironment() {
  BuildState& s = State();
  if (!s.setup.project) return true;
  const std::string check = Query(1008, s.project, s.configuration);
  if (!check.empty()) {
    std::string line = LastProjectError();
    if (check == "5") line = "E-008-0500:" + line;
    if (check == "6") line = "E-008-0600:" + line;
    OutputBuildLine(line, 16);
    return false;
  }
  if (Query(1020, s.project, s.configuration) != "1") OutputBuildLine("W-008-0700:" + ResourceText(5118), 17);
  std::string toolHome = Query(1001, s.project, s.configuration);
  const std::string familyVariable = Query(1003, s.project, s.configuration);
  std::string familyHome = Query(1002, s.project, s.configuration);
  const std::string temp = Query(1006, s.project, s.configuration);
  if (!temp.empty()) SetEnv("TMP", temp);
  const std::string extra = Query(1007, s.project, s.configuration);
  s.warningErrorFiles.RemoveAll();
  StringToArray(Query(130, s.project, s.configuration).c_str(), s.warningErrorFiles);
  std::string path;
  if (!toolHome.empty()) path += toolHome + "\\bin;";
  if (!familyHome.empty()) path += familyHome + "\\bin;";
  path += extra + s.setup.startPath;
  if (toolHome.empty()) toolHome = "~";
  if (familyHome.empty()) familyHome = "~";
  SetEnv("PATH", path);
  if (toolHome != "~") SetEnv("QRHOME", toolHome);
  if (familyHome != "~" && !familyVariable.empty()) SetEnv(familyVariable, familyHome);
  return true;
}

// One "REQ:BLDEXE" make.  `threaded` is false for lists on the caller's
// thread.
StepEnd RunRequestMake(const std::optional<std::string>& savedTmp) {
  BuildState& s = State();
  if (!SetToolEnvironment()) return StepEnd::Stop;
  SetCurrentDirectoryA(s.buildFolder.c_str());
  if (s.setup.project) {
    const bool fal = s.makeArguments.find(".falmak") != std::string::npos;
    Query(fal ? 106 : 118, s.project, s.configuration);
  }
  const bool ok = RunForge(s.makeArguments, BuildCallback);
  if (!ok && s.run) {
    WriteBuildSummary(s.lastTarget.empty() ? s.project : s.lastTarget);
    if (savedTmp) SetEnv("TMP", savedTmp);
    return StepEnd::Failed;
  }
  if (!ok) WriteBuildLog();
  if (savedTmp) SetEnv("TMP", savedTmp);
  if (!s.run) {
    OutputBuildLine("I-008-1200:" + ResourceText(5103), 18);
    return StepEnd::Cancelled;
  }
  return StepEnd::Next;
}

bool RunCustomBuildStep(const std::vector<std::string>& f) {
  BuildState& s = State();
  SetCurrentDirectoryA(f[3].c_str());
  const std::optional<std::string> path = Env("PATH");
  const std::optional<std::string> temp = Env("TEMP");
  std::string familyVariable;
  std::optional<std::string> family;
  if (s.setup.project) {
    SetEnv("PATH", Query(1007, s.project, s.configuration) + s.setup.startPath);
    familyVariable = Query(1003, s.project, s.configuration);
    if (!familyVariable.empty()) {
      family = Env(familyVariable.c_str());
      SetEnv(familyVariable, Query(1002, s.project, s.configuration));
    }
    SetEnv("TEMP", Query(1006, s.project, s.configuration));
  }
  s.stepFailed = false;
  if (s.setup.app) {
    VARIANT mode, name;
    VariantInit(&mode);
    VariantInit(&name);
    mode.vt = VT_I4;
    mode.lVal = f.size() > 5 && Is(f[5], "build") ? 0 : 1;
    name.vt = VT_BSTR;
    name.bstrVal = zo::BstrFromAnsi(s.project);
    LONG result = 0;
    s.customStep = true;
    s.setup.app->CallNotify(std::atol(f[4].c_str()), mode, name, 0, &result);
    s.customStep = false;
    VariantClear(&name);
  }
  SetEnv("PATH", path);
  if (!familyVariable.empty()) SetEnv(familyVariable, family);
  SetEnv("TEMP", temp);
  return !s.stepFailed;
}

}  // namespace

void CancelRun() {
  BuildState& s = State();
  s.run = false;
  if (s.customStep && !s.cancelAnnounced.exchange(true)) Notify(NOTIFY_BUILD_CANCELLED);
}

void Notify(LONG id) { zaddin::NotifyAddins(State().setup.app, id); }

bool RunForge(const std::string& arguments, ForgeCallback callback) {
  std::vector<char> line(arguments.begin(), arguments.end());
  line.push_back('\0');
  return Forge(line.data(), callback) == 0;
}

// The requests of a list, on the calling thread.  Answers the notification
// that ends the list.
LONG RunRequestList(bool threaded) {
  BuildState& s = State();
  const std::optional<std::string> savedTmp = Env("TMP");
  s.run = true;
  Notify(NOTIFY_BUILD_START);
  ActivateBuildTab();
  zw::BeginThreadCurrentDirectory();
  LONG end = NOTIFY_BUILD_REQUESTS_DONE;
  const std::vector<std::string> requests = s.requests;
  for (const std::string& request : requests) {
    const std::vector<std::string> f = Fields(request);
    if (f.empty()) continue;
    const std::string& verb = f[0];
    // A request with fewer fields than its verb takes ends the list as failed.
    auto missingFields = [&](std::size_t fields) {
      if (f.size() >= fields) return false;
      OutputBuildLine("E-008-0800:" + request, 16);
      end = NOTIFY_BUILD_FAILED;
      return true;
    };
    if (Is(verb, "REQ:BLDBGN")) {
      if (f.size() < 3) continue;
      s.project = f[1];
      s.configuration = f[2];
      s.banners = true;
      BeginBuildSequence(s.project, s.configuration);
      ReportFoldersOutsideTheWorkspace();
    } else if (Is(verb, "REQ:BLDEND")) {
      WriteBuildSummary(s.lastTarget.empty() ? s.project : s.lastTarget);
    } else if (Is(verb, "REQ:BLDIND")) {
      if (missingFields(5)) break;
      s.project = f[1];
      s.configuration = f[2];
      if (!RunCustomBuildStep(f)) {
        WriteBuildSummary(s.project);
        if (!s.run) OutputBuildLine("I-008-1200:" + ResourceText(5103), 18);
        end = 0;
        break;
      }
    } else if (Is(verb, "REQ:BLDEXE")) {
      if (missingFields(6)) break;
      s.project = f[1];
      s.configuration = f[2];
      s.makeArguments = f[3];
      s.buildFolder = f[5];
      s.banners = !(f.size() > 6 && Is(f[6], "off"));
      const StepEnd step = RunRequestMake(savedTmp);
      if (step == StepEnd::Stop) {
        end = 0;
        break;
      }
      if (step == StepEnd::Failed) {
        end = NOTIFY_BUILD_FAILED;
        break;
      }
      if (step == StepEnd::Cancelled) {
        end = NOTIFY_BUILD_CANCELLED;
        break;
      }
    }
  }
  zw::EndThreadCurrentDirectory();
  const bool wanted = s.run;
  s.marker = false;
  s.run = false;
  if (end == NOTIFY_BUILD_REQUESTS_DONE && threaded && !wanted) end = NOTIFY_BUILD_CANCELLED;
  if (end == 0) end = NOTIFY_BUILD_REQUESTS_DONE;
  // A cancel told to a custom step was the list's end event.
  if (s.cancelAnnounced.exchange(false)) return NOTIFY_BUILD_CANCELLED;
  Notify(end);
  return end;
}

void RunMake(const std::string& command) {
  BuildState& s = State();
  ActivateBuildTab();
  ResetBuildMarks();
  s.run = true;
  Notify(NOTIFY_BUILD_START);
  zw::BeginThreadCurrentDirectory();
  const bool ok = RunForge(command, BuildCallback);
  zw::EndThreadCurrentDirectory();
  if (!ok && s.run) {
    s.marker = false;
    s.run = false;
    Notify(NOTIFY_BUILD_FAILED);
    return;
  }
  if (!ok) OutputBuildLine("I-008-1200:" + ResourceText(5103), 18);
  const bool wanted = s.run;
  s.marker = false;
  s.run = false;
  Notify(wanted ? NOTIFY_BUILD_DONE : NOTIFY_BUILD_CANCELLED);
}

}  // namespace compilerunner
