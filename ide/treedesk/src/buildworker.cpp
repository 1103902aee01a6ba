// The build control: the checks on the UI thread before a build, the
// worker that saves, cleans, checks and assembles the request list, and
// the stop request.
#include <algorithm>

#include "builddialogs.h"
#include "fileview.h"
#include "internal.h"
#include "kitbag/pathutil.h"
#include "kitbag/settings.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "prjsvc.h"
#include "win/kernel.h"
#include "win/kobject.h"

namespace treedesk {

namespace {

constexpr UINT kMbYesNoQuestion = 0x04 | 0x20;
constexpr LONG kAnswerYes = 6;
constexpr UINT kMbIconError = 0x10;

}  // namespace

DWORD CPrjSvc::BuilderValue(const char* name, DWORD fallback) {
  DWORD value = fallback;
  GetRegInt(name, &value);
  return value;
}

HRESULT CPrjSvc::ProjectCommandList(LONG code, const std::vector<std::string>& names, const std::string& argument,
                                    std::vector<std::string>* answer) {
  if (answer) answer->clear();
  if (!project) return S_FALSE;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BSTR;
  list.parray = MakeStringArray(names);
  StringArrayArg result;
  const HRESULT hr = project->ProjectCommand(code, list, CComVariant(argument), result.arg);
  VariantClear(&list);
  if (answer) *answer = result.Items();
  return hr;
}

void CPrjSvc::EndRefusedBuild() {
  {
    std::lock_guard<std::mutex> hold(buildLock_);
    busy = 0;
  }
  RegisterWatches();
}

bool CPrjSvc::ProjectsChanged(const std::string& configuration) {
  for (const auto& name : buildProjects) {
    std::string changed;
    GetProjectData(111, name, configuration, changed);
    if (changed.empty()) continue;
    return ShowMessage(HWND(), 4467, 0, kMbYesNoQuestion) != kAnswerYes;
  }
  return false;
}

void CPrjSvc::MarkAndClearChanges(LONG kind, const std::string& configuration) {
  if (kind != kBuild && kind != kRebuild) return;
  for (const auto& name : buildProjects) {
    std::string changed;
    GetProjectData(111, name, configuration, changed);
    if (!changed.empty()) MarkLinkingProjects(name, configuration);
  }
  for (const auto& name : buildProjects) {
    std::string ignored;
    GetProjectData(112, name, configuration, ignored);
  }
}

bool CPrjSvc::StartBuildWorker(LONG kind, const std::string& configuration) {
  GetProjectData(123, "", "", stopName);
  buildKind = kind;
  buildConfiguration = configuration;
  requestLines.clear();
  return worker_.Start(&CPrjSvc::BuildWorker, this);
}

void CPrjSvc::WaitForBuildWorker() { worker_.Join(); }

bool CPrjSvc::BuildProject(LONG kind, const std::string& projectName, const std::string& configuration,
                           bool saveFirst) {
  const DWORD executeDependency = BuilderValue("ExecuteDependency", 0);
  if (IsBuilding()) return RequestBuildStop();
  busy = 1;
  ClearWatchFiles();
  const std::string name = projectName.empty() ? activeProject : projectName;
  std::string cfg = configuration.empty() ? activeTarget : configuration;
  if (cfg.empty()) cfg = "Debug";
  if (sources && saveFirst) {
    if (sources->SaveAll() == S_FALSE) {
      EndRefusedBuild();
      return true;
    }
    std::string ignored;
    GetProjectData(1019, "", "", ignored);
  }
  ProjectCommandList(1, {name}, cfg, &buildProjects);
  compileTargets.clear();
  if (kind == kBuild && ProjectsChanged(cfg)) {
    EndRefusedBuild();
    return true;
  }
  if (!ConfirmLinkerCommandFile(kind, name)) {
    EndRefusedBuild();
    return false;
  }
  MarkAndClearChanges(kind, cfg);
  if (output) zo::Invoke(output.Get(), "OpenWindow", DISPATCH_METHOD);
  SendOutputMode("DeleteString");
  if ((executeDependency == 0 || RunDependencyUpdate(3)) && StartBuildWorker(kind, configuration)) return true;
  EndRefusedBuild();
  return false;
}

bool CPrjSvc::BuildSelection(LONG kind, const std::string& configuration) {
  const DWORD executeDependency = BuilderValue("ExecuteDependency", 0);
  std::string cfg = configuration.empty() ? activeTarget : configuration;
  if (cfg.empty()) cfg = "Debug";
  if (kind == kBuild && ProjectsChanged(cfg)) return true;
  if ((kind == kBuild || kind == kRebuild) && !buildProjects.empty() &&
      !ConfirmLinkerCommandFile(kind, buildProjects.front()))
    return false;
  MarkAndClearChanges(kind, cfg);
  if (output) zo::Invoke(output.Get(), "OpenWindow", DISPATCH_METHOD);
  if (executeDependency != 0 && !RunDependencyUpdate(3)) return false;
  {
    std::lock_guard<std::mutex> hold(buildLock_);
    busy = 1;
  }
  ClearWatchFiles();
  if (StartBuildWorker(kind, configuration)) return true;
  EndRefusedBuild();
  return false;
}

bool CPrjSvc::PrepareBuildOrder(std::string& projectName) {
  if (projectName.empty()) projectName = activeProject;
  buildProjects.clear();
  compileTargets.clear();
  std::string list;
  if (!GetProjectData(8, projectName, "", list)) return false;
  for (const auto& name : SplitList(list))
    if (std::find(buildProjects.begin(), buildProjects.end(), name) == buildProjects.end())
      buildProjects.push_back(name);
  if (std::find(buildProjects.begin(), buildProjects.end(), projectName) == buildProjects.end())
    buildProjects.push_back(projectName);
  return true;
}

bool CPrjSvc::CompileFile(const std::string& projectName, const std::string& configuration, const std::string& file,
                          int mode) {
  const std::string name = projectName.empty() ? activeProject : projectName;
  const std::string cfg = configuration.empty() ? activeTarget : configuration;
  HTREEITEM item = FindProjectFile(*this, name, file, mode);
  if (!item) return false;
  std::string target;
  if (!project) return false;
  BSTR answer = nullptr;
  project->get_FileData(kFileDataMakeTarget, CComVariant(HandleArg(item)), CComVariant(cfg), &answer);
  target = zo::TakeText(answer);
  if (!CheckServiceError()) return false;
  buildProjects = {name};
  compileTargets = {target};
  return BuildSelection(kCompile, configuration);
}

bool CPrjSvc::RequestBuildStop() {
  {
    std::lock_guard<std::mutex> hold(buildLock_);
    if (busy == 1 && !sending_) {
      if (!stopHandle) stopHandle = CreateMutexA(nullptr, FALSE, stopName.empty() ? nullptr : stopName.c_str());
      return true;
    }
  }
  if (build) build->ExecuteMake(CComVariant(), CComVariant(), CComVariant(), CComVariant());
  return true;
}

void CPrjSvc::RequestStopMutex() {
  std::lock_guard<std::mutex> hold(buildLock_);
  if (!stopHandle) stopHandle = CreateMutexA(nullptr, FALSE, stopName.empty() ? nullptr : stopName.c_str());
}

void CPrjSvc::ReleaseStopMutex() {
  std::lock_guard<std::mutex> hold(buildLock_);
  if (!stopHandle) return;
  CloseHandle(stopHandle);
  stopHandle = nullptr;
}

bool CPrjSvc::RunDependencyUpdate(int mode) {
  CDlgUpdateDependency dialog(this, FileView());
  dialog.modeText = std::to_string(mode);
  DoTreeDeskModal(dialog);
  dialog.WaitForWorker();
  const HWND owner = FileView() ? FileView()->GetSafeHwnd() : HWND();
  switch (dialog.result.load()) {
    case 0:
      ShowMessage(owner, 4499, 0, 0);
      return true;
    case 1:
      ShowMessage(owner, 4498, 0, kMbIconError);
      return true;
    case 3:
      return false;
    default:
      return true;
  }
}

bool CPrjSvc::ConfirmLinkerCommandFile(LONG kind, const std::string& projectName) {
  if (kind != kBuild && kind != kRebuild) return true;
  std::string answer;
  if (!GetProjectData(108, projectName, "", answer)) return false;
  if (answer == "1") return true;
  CDlgLCFOpen dialog(this, FileView());
  dialog.mode = kind == kRebuild ? 1 : 0;
  const INT_PTR result = DoTreeDeskModal(dialog);
  if (result != CDlgLCFOpen::kGoOn && result != CDlgLCFOpen::kOpenFile) {
    SetError(kErrLinkerFileRefused, 5103);
    return false;
  }
  if (dialog.askAgain == 0 && !PutProjectData(108, projectName, "", "1")) return false;
  if (result != CDlgLCFOpen::kOpenFile) return true;
  std::string path;
  if (!GetProjectData(109, projectName, activeTarget, path)) return false;
  if (readExternalEditor) readExternalEditor();
  CFileView* tree = FileView();
  treeIdle = 0;
  if (tree) tree->openMode = 1;
  if (host) {
    CComBSTR text(path);
    LONG opened = 0;
    host->OpenFile(text.m_str, 1, &opened);
  }
  if (tree) tree->openMode = 0;
  treeIdle = 1;
  SetError(kErrLinkerFileRefused, 5103);
  return false;
}

void CPrjSvc::MarkLinkingProjects(const std::string& projectName, const std::string& configuration) {
  if (projectName.size() < 4) return;
  for (const auto& other : projects) {
    if (other.size() < 4 || EqualNoCase(other.substr(other.size() - 4), ".abs")) continue;
    std::vector<std::string> links;
    ProjectCommandList(1, {other}, configuration, &links);
    if (std::find(links.begin(), links.end(), projectName) == links.end()) continue;
    std::string ignored;
    GetProjectData(124, other, configuration, ignored);
  }
}

bool CPrjSvc::PrepareBuildRequests() {
  auto stopped = [this] {
    std::lock_guard<std::mutex> hold(buildLock_);
    return stopHandle != nullptr;
  };
  SendOutputMode("AppendString");
  if (BuilderValue("SaveWorkspace", 1) != 0) {
    CWaitCursor wait;
    ProjectCommandList(1001, buildProjects, activeTarget, nullptr);
    if (hostWorkspace) {
      SHORT saved = 0;
      hostWorkspace->SaveWorkspace(nullptr, &saved);
    }
    ProjectCommandList(1002, buildProjects, activeTarget, nullptr);
  }
  savingForBuild = 0;
  if (stopped()) return false;
  if (buildKind == kRebuild || buildKind == kClean) {
    SendOutputMode("CleanUpString");
    ProjectCommandList(10001, buildProjects, activeTarget, nullptr);
    if (buildKind == kClean) {
      SendOutputMode("CleanUpEndString");
      return true;
    }
  }
  if (stopped()) return false;
  std::vector<std::string> answer;
  if (ProjectCommandList(2001, buildProjects, activeTarget, &answer) == S_FALSE && !answer.empty()) {
    if (scriptRunning == 0) {
      ReadServiceError();
      ShowMessageText(HWND(), lastErrorText, lastErrorCode, 0, kMbIconExclamation);
    }
    return false;
  }
  std::vector<std::string> folders;
  ProjectCommandList(3, buildProjects, activeTarget, &folders);
  for (const auto& folder : folders)
    if (!CreateFolderAPI(folder.c_str())) break;
  if (stopped()) return false;
  for (size_t i = 0; i < buildProjects.size(); ++i) {
    if (stopped()) return false;
    if (!AppendProjectRequests(i)) return false;
  }
  return true;
}

namespace {

// The host sets its commands' states (the build buttons, the configuration
// box) when its thread next goes idle.  A build's end taken there before
// this worker lets go would leave them grey until the next input: the
// worker wakes the thread once more.
void WakeCommandStates(const CPrjSvc& f) {
  if (CFileView* view = f.FileView())
    if (HWND window = view->GetSafeHwnd()) ::PostMessageA(window, WM_NULL, 0, 0);
}

}  // namespace

DWORD WINAPI CPrjSvc::BuildWorker(LPVOID parameter) {
  CPrjSvc& f = *static_cast<CPrjSvc*>(parameter);
  f.ClearWatchFiles();
  f.busy = 1;
  f.savingForBuild = 1;
  const bool ok = f.PrepareBuildRequests();
  f.savingForBuild = 0;
  DWORD code = 0;
  bool sending = false;
  {
    // From here a stop request goes to the build service: the list is on
    // its way, and any stop mutex ends with this worker.
    std::lock_guard<std::mutex> hold(f.buildLock_);
    if (ok && !f.stopHandle) {
      sending = true;
      f.sending_ = true;
    } else {
      code = ok ? 1 : 2;
    }
    if (f.stopHandle) {
      CloseHandle(f.stopHandle);
      f.stopHandle = nullptr;
    }
  }
  bool sent = false;
  if (sending) {
    sent = !f.requestLines.empty() && f.SendBuildRequests();
    std::lock_guard<std::mutex> hold(f.buildLock_);
    f.sending_ = false;
    f.busy = 0;
  }
  if (code != 0) {
    f.SendOutputMode("CancelString");
    f.busy = 0;
    f.RegisterWatches();
  } else if (!sent) {
    // Nothing went to the build service, so no end event will bring the
    // watches back.
    f.RegisterWatches();
  }
  WakeCommandStates(f);
  return code;
}

}  // namespace treedesk
