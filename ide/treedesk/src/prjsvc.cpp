#include "prjsvc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "internal.h"
#include "kitbag/settings.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "res/res.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace treedesk {

namespace {

// Items as the service takes a list of them: a zero-ended array of
// handles, by reference.
class HandleList {
 public:
  explicit HandleList(const std::vector<LONG>& items) : handles_(items.begin(), items.end()) {
    handles_.push_back(0);
    VariantInit(&arg_);
    arg_.vt = VT_BYREF | VT_INT;
    arg_.pintVal = handles_.data();
  }
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;
  const VARIANT& Arg() const { return arg_; }

 private:
  std::vector<INT> handles_;
  VARIANT arg_;
};

HINSTANCE g_resources = nullptr;

}  // namespace

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void SetResourceModule(HINSTANCE module) { g_resources = module; }
HINSTANCE ResourceModule() { return g_resources; }

std::string LoadText(UINT id) {
  char buffer[1024];
  int n = LoadStringA(g_resources, id, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string FormatText(UINT id, const std::string& value) {
  std::string text = LoadText(id);
  for (const char* spec : {"%s", "%d"}) {
    const size_t at = text.find(spec);
    if (at == std::string::npos) continue;
    text.replace(at, 2, value);
    break;
  }
  return text;
}

LONG ShowMessageText(faulthelp::IService* help, HWND owner, const std::string& text, LONG helpId, UINT captionId,
                     UINT style) {
  if (!help) return 0;
  CComBSTR caption(captionId ? LoadText(captionId) : std::string());
  CComBSTR body(text);
  LONG result = 0;
  help->ShowMessageBox(caption.m_str, body.m_str, static_cast<LONG>(static_cast<std::uint32_t>(owner)),
                       static_cast<LONG>(style), helpId, &result);
  return result;
}

LONG ShowMessage(faulthelp::IService* help, HWND owner, UINT textId, UINT captionId, UINT style) {
  return ShowMessageText(help, owner, LoadText(textId), static_cast<LONG>(textId), captionId, style);
}

LONG ShowMessageWithCaption(faulthelp::IService* help, HWND owner, UINT textId, const std::string& caption,
                            UINT style) {
  if (!help) return 0;
  CComBSTR captionText(caption);
  CComBSTR body(LoadText(textId));
  LONG result = 0;
  help->ShowMessageBox(captionText.m_str, body.m_str, static_cast<LONG>(static_cast<std::uint32_t>(owner)),
                       static_cast<LONG>(style), static_cast<LONG>(textId), &result);
  return result;
}

// ---- errors

namespace {

// The project service's last error code and message.
std::pair<LONG, std::string> LastServiceError(projhub::IService& project) {
  LONG code = 0;
  project.get_LastErrorCode(&code);
  BSTR text = nullptr;
  project.get_LastErrorMessage(&text);
  return {code, zo::TakeText(text)};
}

// A project service call that answers a text through its last argument:
// the text (cleared first), false without the service.
template <class Call>
bool AskText(projhub::IService* project, std::string& text, Call call) {
  text.clear();
  if (!project) return false;
  BSTR answer = nullptr;
  call(*project, &answer);
  text = zo::TakeText(answer);
  return true;
}

}  // namespace

void CPrjSvc::ReadServiceError() {
  if (!project) return;
  std::tie(lastErrorCode, lastErrorText) = LastServiceError(*project);
}

void CPrjSvc::SetError(LONG code, UINT textId) {
  lastErrorCode = code;
  lastErrorText = LoadText(textId);
}

void CPrjSvc::ShowServiceError() {
  if (!project) return;
  const auto [code, text] = LastServiceError(*project);
  ShowMessageText(nullptr, text, code, 0, kMbIconExclamation);
}

void CPrjSvc::PrependErrorList(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += item + "\n";
  lastErrorText = text + lastErrorText;
}

LONG CPrjSvc::ShowMessage(HWND owner, UINT textId, UINT captionId, UINT style) {
  return treedesk::ShowMessage(messageHelp.Get(), owner, textId, captionId, style);
}

LONG CPrjSvc::ShowMessageText(HWND owner, const std::string& text, LONG helpId, UINT captionId, UINT style) {
  return treedesk::ShowMessageText(messageHelp.Get(), owner, text, helpId, captionId, style);
}

bool CPrjSvc::CheckServiceError() {
  LONG code = 0;
  project->get_LastErrorCode(&code);
  if (code == 0) return true;
  ReadServiceError();
  return false;
}

// ---- thin calls

bool CPrjSvc::GetProjectData(LONG code, const std::string& first, const std::string& second, std::string& text) {
  return AskText(project.Get(), text,
                 [&](projhub::IService& service, BSTR* answer) {
                   service.get_ProjectData(code, CComVariant(first), CComVariant(second), answer);
                 }) &&
         CheckServiceError();
}

bool CPrjSvc::PutProjectData(LONG code, const std::string& first, const std::string& second, const std::string& text) {
  if (!project) return false;
  CComBSTR value(text);
  project->put_ProjectData(code, CComVariant(first), CComVariant(second), value.m_str);
  return CheckServiceError();
}

bool CPrjSvc::GetProjectKey(const std::string& projectName, const std::string& section, const std::string& key,
                            std::string& value) {
  HRESULT hr = S_FALSE;
  return AskText(project.Get(), value,
                 [&](projhub::IService& service, BSTR* answer) {
                   hr = service.GetProjectKey(CComVariant(projectName), CComVariant(section), CComVariant(key), answer);
                 }) &&
         hr == S_OK;
}

bool CPrjSvc::SetProjectKey(const std::string& projectName, const std::string& section, const std::string& key,
                            const std::string& value) {
  if (!project) return false;
  CComBSTR text(value);
  return project->SetProjectKey(CComVariant(projectName), CComVariant(section), CComVariant(key), text.m_str) == S_OK;
}

bool CPrjSvc::GetItemPath(LONG item, std::string& path) {
  return AskText(project.Get(), path,
                 [&](projhub::IService& service, BSTR* answer) { service.GetItemPath(CComVariant(item), answer); }) &&
         CheckServiceError();
}

bool CPrjSvc::GetItemPaths(const std::vector<LONG>& items, std::vector<std::string>& paths) {
  paths.clear();
  if (!project || items.empty()) return false;
  const HandleList list(items);
  BSTR answer = nullptr;
  project->GetItemPath(list.Arg(), &answer);
  paths = SplitList(zo::TakeText(answer));
  return CheckServiceError();
}

bool CPrjSvc::GetFileData(LONG code, LONG item, std::string& text) {
  return GetFileDataFor(code, item, activeTarget, text);
}

bool CPrjSvc::GetFileDataFor(LONG code, LONG item, const std::string& configuration, std::string& text) {
  return AskText(project.Get(), text,
                 [&](projhub::IService& service, BSTR* answer) {
                   service.get_FileData(code, CComVariant(item), CComVariant(configuration), answer);
                 }) &&
         CheckServiceError();
}

bool CPrjSvc::GetFileTarget(LONG item, std::string& configuration) {
  return GetFileData(kFileDataMakeTarget, item, configuration);
}

bool CPrjSvc::GetBuildCounts(LONG item, std::string& counts) { return GetFileData(301, item, counts); }

bool CPrjSvc::GetBuildCountsOf(const std::vector<LONG>& items, std::vector<LONG>& counts) {
  counts.assign(4, 0);
  if (!project) return false;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_I4;
  list.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(items.size()));
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    LONG value = items[static_cast<size_t>(i)];
    SafeArrayPutElement(list.parray, &i, &value);
  }
  BSTR answer = nullptr;
  project->get_FileData(301, list, CComVariant(activeTarget), &answer);
  VariantClear(&list);
  const std::string text = zo::TakeText(answer);
  size_t at = 0;
  for (size_t i = 0; i < counts.size() && at <= text.size(); ++i) {
    const size_t end = text.find(';', at);
    counts[i] = std::atol(text.substr(at, end == std::string::npos ? std::string::npos : end - at).c_str());
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return CheckServiceError();
}

bool CPrjSvc::CheckOrShowServiceError() {
  if (CheckServiceError()) return true;
  ShowServiceError();
  return false;
}

bool CPrjSvc::AddLinkProject(const std::string& projectName, const std::string& linked) {
  if (!project) return false;
  project->AddLinkProject(CComVariant(projectName), CComVariant(linked));
  return CheckOrShowServiceError();
}

bool CPrjSvc::RemoveLinkProject(const std::string& projectName, const std::string& linked) {
  if (!project) return false;
  project->RemoveLinkProject(CComVariant(projectName), CComVariant(linked));
  return CheckOrShowServiceError();
}

bool CPrjSvc::DeleteItems(const std::vector<LONG>& items) {
  if (!project || items.empty()) return false;
  if (items.size() == 1) {
    project->DeleteItems(CComVariant(items.front()));
  } else {
    const HandleList list(items);
    project->DeleteItems(list.Arg());
  }
  return CheckServiceError();
}

bool CPrjSvc::RemoveProjectFile(const std::string& projectName) {
  if (!project) return false;
  return project->RemoveProject(CComVariant(projectName)) == S_OK;
}

bool CPrjSvc::SetItemText(LONG item, const std::string& text) {
  if (!project) return false;
  project->SetItemText(CComVariant(item), CComVariant(text));
  return CheckServiceError();
}

bool CPrjSvc::IsFileBuilt(const std::string& projectName, const std::string& configuration, const std::string& file) {
  if (!project) return false;
  CComBSTR p(projectName), c(configuration), f(file);
  LONG result = -1;
  project->IsFileBuilt(p.m_str, c.m_str, f.m_str, &result);
  return result == 0;
}

bool CPrjSvc::ShowSourceControlSetup() { return project && project->ShowSourceControlSetup() == S_OK; }

bool CPrjSvc::RunSourceControl() { return project && project->RunSourceControl() == S_OK; }

bool CPrjSvc::IsSourceControlActive() {
  VARIANT_BOOL active = VARIANT_FALSE;
  if (!project || project->IsSourceControlActive(&active) != S_OK) return false;
  return active != VARIANT_FALSE;
}

bool CPrjSvc::IsVersionControlAvailable() {
  VARIANT_BOOL available = VARIANT_FALSE;
  if (!project || project->IsVersionControlAvailable(&available) != S_OK) return false;
  return available != VARIANT_FALSE;
}

bool CPrjSvc::SaveWorkspace(bool ask) {
  if (!project) return false;
  if (project->SaveWorkspace(ask ? 1 : 0) == S_FALSE) return false;
  LONG code = 0;
  project->get_LastErrorCode(&code);
  if (code == 0) return true;
  if (busyCall != 1) ShowServiceError();
  return false;
}

bool CPrjSvc::GetCPU(std::string& text) { return GetProjectKey(activeProject, "PROJECT", "CPU", text); }

bool CPrjSvc::GetCPUFamily(std::string& text) { return GetProjectKey(activeProject, "PROJECT", "CPUFAMILY", text); }

bool CPrjSvc::IsAbsProject(const std::string& name) {
  size_t dot = name.find_last_of(".\\/");
  return dot != std::string::npos && name[dot] == '.' && EqualNoCase(name.substr(dot), ".abs");
}

bool CPrjSvc::IsWorkspaceOpen() {
  std::string name, folder;
  GetProjectData(52, "", "", name);
  GetProjectData(53, "", "", folder);
  if (folder.empty()) {
    SetError(kErrNoWorkspace, 5031);
    return false;
  }
  return true;
}

bool CPrjSvc::QueryProjectData(const std::string& projectName, const std::string& key, std::string& text) {
  text.clear();
  if (!IsWorkspaceOpen()) return false;
  return GetProjectData(18, projectName.empty() ? activeProject : projectName, key, text);
}

bool CPrjSvc::GetProjectFolderOf(const std::string& projectName, const std::string& file, std::string& folder) {
  return GetProjectData(114, projectName, file, folder);
}

LONG CPrjSvc::GetFileImage(LONG item) {
  if (!project) return -1;
  BSTR answer = nullptr;
  HRESULT hr = project->get_FileData(103, CComVariant(item), CComVariant(activeTarget), &answer);
  std::string text = zo::TakeText(answer);
  if (hr == S_FALSE) return -1;
  return std::strtol(text.c_str(), nullptr, 10);
}

bool CPrjSvc::GetAbsFile(const std::string& text, std::string& path) {
  return GetProjectData(113, text, activeTarget, path);
}

bool CPrjSvc::GetItemData122(const std::string& text, std::string& value) {
  return GetProjectData(122, text, activeTarget, value);
}

bool CPrjSvc::GetProjectData24(std::string& text) { return GetProjectData(24, activeProject, "", text); }

bool CPrjSvc::GetProjectData15(const std::string& text, const std::string& second, std::string& value) {
  return GetProjectData(15, text, second, value);
}

bool CPrjSvc::PutProjectData15(const std::string& text, const std::string& second, const std::string& value) {
  return PutProjectData(15, text, second, value);
}

bool CPrjSvc::FindProjectName(const std::string& base, std::string& name) const {
  const std::string wanted = Trim(base);
  for (const auto& entry : projects) {
    size_t dot = entry.find_last_of('.');
    std::string stem = dot == std::string::npos ? entry : entry.substr(0, dot);
    if (EqualNoCase(stem, wanted)) {
      name = entry;
      return true;
    }
  }
  return false;
}

bool CPrjSvc::ConfigurationsOfItem(LONG item, std::vector<std::string>& names) {
  names.clear();
  std::string owner;
  if (!GetFileData(0, item, owner)) return false;
  std::string list;
  if (!GetProjectData(6, owner, "", list)) return false;
  names = SplitList(list);
  return true;
}

bool CPrjSvc::ProjectHasActiveTarget(LONG item) {
  std::vector<std::string> names;
  if (!ConfigurationsOfItem(item, names)) return false;
  return std::find(names.begin(), names.end(), activeTarget) != names.end();
}

bool CPrjSvc::TargetOfItem(LONG item, std::string& configuration) {
  std::vector<std::string> names;
  if (!ConfigurationsOfItem(item, names) || names.empty()) return false;
  configuration = std::find(names.begin(), names.end(), activeTarget) != names.end() ? activeTarget : names.front();
  return true;
}

bool CPrjSvc::IsLinkerCommandFileOf(LONG item, const std::string& path) {
  std::string owner, answer;
  if (!GetFileData(0, item, owner)) return false;
  if (!GetProjectData(19, owner, activeTarget, answer)) return false;
  return EqualNoCase(answer, path);
}

bool CPrjSvc::RunProjectCommand(LONG code, HWND window, LONG& number) {
  number = 0;
  if (!project) return false;
  StringArrayArg names(projects);
  StringArrayArg answer;
  HRESULT hr = project->ProjectCommand(code, names.arg,
                                       CComVariant(static_cast<LONG>(static_cast<std::uint32_t>(window))), answer.arg);
  std::vector<std::string> items = answer.Items();
  if (!items.empty()) number = std::strtol(items.front().c_str(), nullptr, 10);
  return hr != S_FALSE;
}

void CPrjSvc::RegisterViewColors(UINT textId, COLORREF fore, COLORREF back, BOOL autoFore, BOOL autoBack) {
  if (colors) colors->RegisterColors(LoadText(textId), fore, back, autoFore, autoBack);
}

bool CPrjSvc::GetViewColors(UINT textId, COLORREF& fore, COLORREF& back) {
  if (!colors) return false;
  colors->GetColors(LoadText(textId), fore, back);
  return true;
}

// ---- project lists

std::vector<std::string> CPrjSvc::ActiveConfigurations() const {
  for (size_t i = 0; i < projects.size() && i < projectConfigurations.size(); ++i)
    if (projects[i] == activeProject) return SplitList(projectConfigurations[i]);
  return {};
}

void CPrjSvc::LoadProjectList() {
  projects.clear();
  projectConfigurations.clear();
  if (!GetProjectData(5, "", "", activeProject)) activeProject.clear();
  if (!GetProjectData(1, "", "", activeTarget)) activeTarget.clear();
  if (!project) return;
  StringArrayArg names, lists;
  if (project->GetProjectsAndConfigurations(0, names.arg, lists.arg) == S_OK) {
    projects = names.Items();
    projectConfigurations = lists.Items();
  }
  makefileMap.clear();
  StringArrayArg makefileNames(projects);
  StringArrayArg makefiles;
  if (project->ProjectCommand(2, makefileNames.arg, CComVariant(LONG(0)), makefiles.arg) == S_OK) {
    std::vector<std::string> paths = makefiles.Items();
    for (size_t i = 0; i < projects.size() && i < paths.size(); ++i) makefileMap[projects[i]] = paths[i];
  }
  if (!combos) return;
  const std::vector<std::string> configurations = ActiveConfigurations();
  for (size_t c = 0; c < combos->ComboCount(); ++c) {
    combos->ResetCombo(c);
    int chosen = -1;
    for (size_t i = 0; i < configurations.size(); ++i) {
      combos->AddEntry(c, configurations[i]);
      if (EqualNoCase(configurations[i], activeTarget)) chosen = static_cast<int>(i);
    }
    if (!configurations.empty()) combos->SelectEntry(c, chosen < 0 ? 0 : chosen);
  }
}

void CPrjSvc::DeleteProjectList() {
  activeProject.clear();
  activeTarget.clear();
  projects.clear();
  projectConfigurations.clear();
  buildProjects.clear();
  compileTargets.clear();
  collectedLines.clear();
  requestLines.clear();
  makefileMap.clear();
  if (combos)
    for (size_t c = 0; c < combos->ComboCount(); ++c) combos->ResetCombo(c);
}

bool CPrjSvc::SetActiveTarget(const std::string& configuration) {
  std::string list;
  if (!GetProjectData(6, activeProject, "", list)) return false;
  const std::vector<std::string> names = SplitList(list);
  if (std::find(names.begin(), names.end(), configuration) == names.end()) {
    SetError(kErrActiveTarget, 5044);
    return false;
  }
  if (!PutProjectData(1, "", "", configuration)) return false;
  activeTarget = configuration;
  SelectTargetToCombo();
  return true;
}

bool CPrjSvc::SelectTargetToCombo() {
  bool changed = false;
  if (!combos) return changed;
  for (size_t c = 0; c < combos->ComboCount(); ++c) {
    const int selected = combos->Selected(c);
    if (selected < 0) continue;
    const std::vector<std::string> entries = combos->Entries(c);
    if (static_cast<size_t>(selected) < entries.size() && !EqualNoCase(entries[selected], activeTarget)) changed = true;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (EqualNoCase(entries[i], activeTarget)) {
        combos->SelectEntry(c, static_cast<int>(i));
        break;
      }
    }
  }
  if (changed && view) view->RedrawView();
  return changed;
}

// ---- listener

void CPrjSvc::RegisterWatches() {
  std::string list;
  if (!GetProjectData(1016, "", "", list)) return;
  for (const auto& path : SplitList(list)) notify.AddWatchFile(path);
}

void CPrjSvc::TakeBufferUpdate() {
  DWORD command = 0;
  std::string path, data;
  if (!notify.GetBufferUpdate(command, path, data)) return;
  if (command == kUpdateText) {
    PutProjectData(1014, "", path, data);
  } else if (command == kUpdateFile) {
    PutProjectData(1015, "", path, data);
    // Only a data file in the user's temporary folder is the notice's own
    // to delete; any other path is passed on and left alone.
    char temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n > 0 && !data.empty()) {
      std::string folder = zw::FullWindowsPath(temp);
      std::string file = zw::FullWindowsPath(data);
      if (!folder.empty() && folder.back() != '\\') folder += '\\';
      size_t slash = file.find_last_of('\\');
      if (slash != std::string::npos && zw::PathEqualNoCase(file.substr(0, slash + 1), folder))
        DeleteFileA(file.c_str());
    }
  }
  if (view) {
    view->RedrawView();
    view->SetViewTimer(kTimerUpdateQueued, 1);
  }
}

// ---- small functions

void CPrjSvc::UniqueName(const std::string& name, const std::vector<std::string>& existing, std::string& result) {
  auto taken = [&](const std::string& candidate) {
    return std::find(existing.begin(), existing.end(), candidate) != existing.end();
  };
  if (!taken(name)) {
    result = name;
    return;
  }
  std::string stem = name;
  size_t cut = stem.find(" No. ");
  if (cut != std::string::npos) stem.resize(cut);
  for (int i = 1;; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " No. %d", i);
    std::string candidate = stem + buffer;
    if (!taken(candidate)) {
      result = candidate;
      return;
    }
  }
}

bool CPrjSvc::HasNoSemicolon(const std::string& text) { return text.find(';') == std::string::npos; }

bool CPrjSvc::QuoteIfBlank(const std::string& text, std::string& result) {
  std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  result = trimmed.find(' ') != std::string::npos ? "\"" + trimmed + "\"" : trimmed;
  return true;
}

std::string CPrjSvc::Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// ---- dialog texts

void CPrjWndProFile::Load(const std::string& modulePath) {
  DWORD lang = 0;
  if (GetDLLLanguage(modulePath.c_str(), &lang)) language = lang;
  static const UINT kIds[] = {4471, 0, 4472, 4422, 4423, 4420, 4421, 4442};
  for (size_t i = 0; i < sizeof kIds / sizeof kIds[0]; ++i) texts[i] = kIds[i] ? LoadText(kIds[i]) : std::string();
  flags = 15;
}

}  // namespace treedesk
