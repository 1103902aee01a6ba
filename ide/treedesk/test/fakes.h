// A project service for the tests: answers get_ProjectData and
// get_FileData from tables, records every call by name.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "projhub/iservice.h"
#include "win/kernel.h"

namespace tdtest {

// IUnknown and IDispatch of a double that lives on the test's stack (no
// counting; Invoke answers E_NOTIMPL unless overridden).  `alsoAnswers` is
// one further interface id the object answers.
template <class Interface>
class StackDispatch : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == zc::IidOf<Interface>() || riid == alsoAnswers) {
      *ppv = static_cast<Interface*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  IID alsoAnswers = IID_IUnknown;
};

inline std::string VariantText(const VARIANT& v) {
  if (v.vt == VT_BSTR) return zo::AnsiFromBstr(v.bstrVal);
  if (v.vt == VT_I4) return std::to_string(v.lVal);
  return std::string();
}

struct ServiceCall {
  std::string name;
  LONG code = 0;
  std::string first, second, value;
};

class FakeProjectService : public projhub::IService {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == projhub::IID_IService) {
      *ppv = static_cast<projhub::IService*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT get_ProjectData(LONG code, VARIANT first, VARIANT second, BSTR* result) override {
    Log({"get_ProjectData", code, VariantText(first), VariantText(second), ""});
    auto own = projectDataFor.find({code, VariantText(first)});
    if (own != projectDataFor.end()) {
      *result = zo::BstrFromAnsi(own->second);
      return S_OK;
    }
    auto it = projectData.find(code);
    *result = zo::BstrFromAnsi(it == projectData.end() ? std::string() : it->second);
    return failingCodes.count(code) ? S_FALSE : S_OK;
  }
  HRESULT put_ProjectData(LONG code, VARIANT first, VARIANT second, BSTR value) override {
    Log({"put_ProjectData", code, VariantText(first), VariantText(second), zo::AnsiFromBstr(value)});
    if (onPut) onPut(code);
    return S_OK;
  }
  HRESULT get_FileData(LONG code, VARIANT item, VARIANT configuration, BSTR* result) override {
    Log({"get_FileData", code, VariantText(item), VariantText(configuration), ""});
    auto own = itemFileData.find({code, item.vt == VT_I4 ? item.lVal : 0});
    if (own != itemFileData.end()) {
      *result = zo::BstrFromAnsi(own->second);
      return S_OK;
    }
    auto it = fileData.find(code);
    *result = zo::BstrFromAnsi(it == fileData.end() ? std::string() : it->second);
    return it == fileData.end() ? S_FALSE : S_OK;
  }
  HRESULT GetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR* value) override {
    Log({"GetProjectKey", 0, VariantText(project), VariantText(section), VariantText(key)});
    *value = zo::BstrFromAnsi(keys[VariantText(section) + "/" + VariantText(key)]);
    return S_OK;
  }
  HRESULT SaveWorkspace(LONG ask) override {
    Log({"SaveWorkspace", ask, "", "", ""});
    return saveAnswer;
  }
  HRESULT get_LastErrorCode(LONG* code) override {
    *code = errorCode;
    return S_OK;
  }
  HRESULT get_LastErrorMessage(BSTR* text) override {
    *text = zo::BstrFromAnsi(errorText);
    return S_OK;
  }
  HRESULT OpenProject(VARIANT) override { return Record("OpenProject"); }
  HRESULT Reserved8() override { return Record("Reserved8"); }
  HRESULT Reserved9() override { return Record("Reserved9"); }
  HRESULT DrawFileView(LONG) override { return Record("DrawFileView"); }
  HRESULT DrawDependencyView(LONG) override { return Record("DrawDependencyView"); }
  HRESULT SetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR value) override {
    const std::string text = zo::AnsiFromBstr(value);
    Log({"SetProjectKey", 0, VariantText(project), VariantText(section) + "/" + VariantText(key), text});
    keys[VariantText(section) + "/" + VariantText(key)] = text;
    if (onSetKey) onSetKey();
    return S_OK;
  }
  HRESULT AddLinkProject(VARIANT project, VARIANT linked) override {
    Log({"AddLinkProject", 0, VariantText(project), VariantText(linked), ""});
    return S_OK;
  }
  HRESULT RemoveLinkProject(VARIANT, VARIANT) override { return Record("RemoveLinkProject"); }
  HRESULT GetItemPath(VARIANT item, BSTR* path) override {
    Log({"GetItemPath", 0, VariantText(item), "", ""});
    std::string answer;
    if (item.vt == VT_I4) {
      answer = itemPaths[item.lVal];
    } else if (item.vt == (VT_BYREF | VT_INT)) {
      for (const INT* at = item.pintVal; at && *at; ++at) answer += (answer.empty() ? "" : ";") + itemPaths[*at];
    }
    *path = zo::BstrFromAnsi(answer);
    return S_OK;
  }
  HRESULT GetItemPathEx(VARIANT, BSTR*) override { return Record("GetItemPathEx"); }
  HRESULT CreateMakefile(VARIANT) override { return Record("CreateMakefile"); }
  HRESULT AddFile(VARIANT project, VARIANT files) override {
    Log({"AddFile", 0, VariantText(project), "", VariantText(files)});
    GiveBack(files, rejected);
    return S_OK;
  }
  HRESULT AddFileToFolder(VARIANT project, VARIANT folder, VARIANT files) override {
    Log({"AddFileToFolder", 0, VariantText(project), VariantText(folder), VariantText(files)});
    GiveBack(files, rejected);
    return S_OK;
  }
  HRESULT DrawFileViewEx(LONG tree) override {
    Record("DrawFileViewEx");
    if (onDraw) onDraw(tree);
    return S_OK;
  }
  HRESULT AddTarget(VARIANT, VARIANT, VARIANT) override { return Record("AddTarget"); }
  HRESULT RemoveTarget(VARIANT, VARIANT) override { return Record("RemoveTarget"); }
  HRESULT RemoveProject(VARIANT) override { return Record("RemoveProject"); }
  HRESULT ReloadProject(VARIANT project, VARIANT) override {
    Log({"ReloadProject", 0, VariantText(project), "", ""});
    return reloadAnswer;
  }
  HRESULT AddFolder(VARIANT project, VARIANT parent, VARIANT folder) override {
    Log({"AddFolder", 0, VariantText(project), VariantText(parent), VariantText(folder)});
    return S_OK;
  }
  HRESULT OpenWorkspace(VARIANT) override { return Record("OpenWorkspace"); }
  HRESULT CloseWorkspace() override { return Record("CloseWorkspace"); }
  HRESULT FindIncludeFile(LONG, BSTR, BSTR, BSTR*) override { return Record("FindIncludeFile"); }
  HRESULT AddProject(VARIANT path) override {
    Log({"AddProject", 0, VariantText(path), "", ""});
    return S_OK;
  }
  HRESULT SetItemText(VARIANT item, VARIANT text) override {
    Log({"SetItemText", 0, VariantText(item), "", VariantText(text)});
    return S_OK;
  }
  HRESULT CreateProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    return Record("CreateProject");
  }
  HRESULT CreateLibraryProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    return Record("CreateLibraryProject");
  }
  HRESULT CreateBlankProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    return Record("CreateBlankProject");
  }
  HRESULT OpenFileByType(VARIANT) override {
    Record("OpenFileByType");
    return openByTypeAnswer;
  }
  HRESULT DeleteItems(VARIANT) override { return Record("DeleteItems"); }
  HRESULT CheckOutWorkspaceFile() override { return Record("CheckOutWorkspaceFile"); }
  HRESULT GetWorkspaceFile() override { return Record("GetWorkspaceFile"); }
  HRESULT CheckInWorkspaceFile() override { return Record("CheckInWorkspaceFile"); }
  HRESULT CheckOutProjectFile(BSTR) override { return Record("CheckOutProjectFile"); }
  HRESULT GetProjectFile(BSTR) override { return Record("GetProjectFile"); }
  HRESULT CheckInProjectFile(BSTR) override { return Record("CheckInProjectFile"); }
  HRESULT CheckOutSourceFiles(BSTR, VARIANT) override { return Record("CheckOutSourceFiles"); }
  HRESULT GetSourceFiles(BSTR, VARIANT) override { return Record("GetSourceFiles"); }
  HRESULT CheckInSourceFiles(BSTR, VARIANT) override { return Record("CheckInSourceFiles"); }
  HRESULT GetWorkspaceArchiveStatus(LONG* status) override {
    *status = archiveStatus["*"];
    return S_OK;
  }
  HRESULT GetProjectArchiveStatus(BSTR project, LONG* status) override {
    *status = archiveStatus[zo::AnsiFromBstr(project)];
    return S_OK;
  }
  HRESULT GetFileArchiveStatus(BSTR, BSTR path, LONG* status) override {
    *status = archiveStatus[zo::AnsiFromBstr(path)];
    return S_OK;
  }
  HRESULT get_ProjectString(BSTR, BSTR, VARIANT, VARIANT) override { return Record("get_ProjectString"); }
  HRESULT put_ProjectString(BSTR, BSTR, VARIANT, VARIANT) override { return Record("put_ProjectString"); }
  HRESULT IsFileBuilt(BSTR, BSTR, BSTR, LONG*) override { return Record("IsFileBuilt"); }
  HRESULT GetProjectCPU(LONG, BSTR path, BSTR* family) override {
    Log({"GetProjectCPU", 0, zo::AnsiFromBstr(path), "", ""});
    if (family) *family = zo::BstrFromAnsi(projectCpu);
    return S_OK;
  }
  HRESULT GetConvertFileList(BSTR path, BSTR folder, VARIANT files) override {
    Log({"GetConvertFileList", 0, zo::AnsiFromBstr(path), zo::AnsiFromBstr(folder), ""});
    if (convertFiles.empty()) return S_FALSE;
    Store(files, convertFiles);
    return S_OK;
  }
  HRESULT ConvertProject(BSTR path, BSTR folder, BSTR name, LONG flags) override {
    Log({"ConvertProject", flags, zo::AnsiFromBstr(path), zo::AnsiFromBstr(folder), zo::AnsiFromBstr(name)});
    return S_OK;
  }
  HRESULT GetProjectFiles(BSTR, BSTR, VARIANT) override { return Record("GetProjectFiles"); }
  HRESULT RefreshFileView() override { return Record("RefreshFileView"); }
  HRESULT IsSourceControlActive(VARIANT_BOOL* active) override {
    Record("IsSourceControlActive");
    *active = sourceControl ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT RunSourceControl() override { return Record("RunSourceControl"); }
  HRESULT CheckOutSelectedFiles(VARIANT, VARIANT) override { return Record("CheckOutSelectedFiles"); }
  HRESULT CheckInSelectedFiles(VARIANT, VARIANT) override { return Record("CheckInSelectedFiles"); }
  HRESULT UndoCheckOutSelectedFiles(VARIANT, VARIANT) override { return Record("UndoCheckOutSelectedFiles"); }
  HRESULT AddSelectedFiles(VARIANT, VARIANT) override { return Record("AddSelectedFiles"); }
  HRESULT GetProjectsAndConfigurations(LONG, VARIANT projects, VARIANT configurations) override {
    Record("GetProjectsAndConfigurations");
    Store(projects, projectNames);
    Store(configurations, projectLists);
    return S_OK;
  }
  HRESULT GetProjectFileList(LONG, BSTR project, VARIANT files) override {
    Log({"GetProjectFileList", 0, zo::AnsiFromBstr(project), "", ""});
    auto found = projectFiles.find(zo::AnsiFromBstr(project));
    if (found != projectFiles.end()) Store(files, found->second);
    return S_OK;
  }
  std::map<std::string, std::vector<std::string>> projectFiles;
  HRESULT ShowSourceControlSetup() override { return Record("ShowSourceControlSetup"); }
  HRESULT GetMenuStatus(VARIANT, VARIANT, VARIANT states) override {
    Record("GetMenuStatus");
    if (!(states.vt & VT_ARRAY) || !states.parray) return S_OK;
    for (LONG i = 0; i < static_cast<LONG>(menuAnswers.size()); ++i)
      SafeArrayPutElement(states.parray, &i, &menuAnswers[i]);
    return S_OK;
  }
  HRESULT ProjectCommand(LONG code, VARIANT names, VARIANT, VARIANT answer) override {
    std::string first;
    if ((names.vt & VT_ARRAY) && names.parray && !(names.vt & VT_BYREF)) {
      LONG lo = 0;
      BSTR text = nullptr;
      if (SafeArrayGetElement(names.parray, &lo, &text) == S_OK) first = zo::AnsiFromBstr(text);
      SysFreeString(text);
    }
    Log({"ProjectCommand", code, first, "", ""});
    if (onCommand) onCommand(code);
    auto own = commandAnswers.find(code);
    Store(answer, own != commandAnswers.end() ? own->second : commandAnswer);
    auto result = commandResults.find(code);
    return result != commandResults.end() ? result->second : S_OK;
  }
  std::map<LONG, std::vector<std::string>> commandAnswers;
  std::map<LONG, HRESULT> commandResults;
  std::function<void(LONG)> onCommand;
  // The list forms of the add calls, as the project service: the array
  // afterwards holds the paths not added; refilled in place, so that only
  // its contents tell.
  static void GiveBack(VARIANT& files, const std::vector<std::string>& rejected) {
    SAFEARRAY* array = (files.vt & VT_BYREF) && files.pparray ? *files.pparray : nullptr;
    if (!array || !(files.vt & VT_ARRAY)) return Store(files, rejected);
    SAFEARRAYBOUND bound{static_cast<ULONG>(rejected.size()), 0};
    SafeArrayRedim(array, &bound);
    for (LONG i = 0; i < static_cast<LONG>(rejected.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(rejected[static_cast<size_t>(i)]);
      SafeArrayPutElement(array, &i, text);
      SysFreeString(text);
    }
  }
  static void Store(VARIANT& out, const std::vector<std::string>& items) {
    if (!(out.vt & VT_BYREF) || !out.pparray) return;
    if (*out.pparray) SafeArrayDestroy(*out.pparray);
    *out.pparray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(items[static_cast<size_t>(i)]);
      SafeArrayPutElement(*out.pparray, &i, text);
      SysFreeString(text);
    }
  }
  std::vector<std::string> projectNames, projectLists, commandAnswer;
  HRESULT LoadMakefile(VARIANT, VARIANT, VARIANT, VARIANT) override { return Record("LoadMakefile"); }
  HRESULT FindOldProjectFiles(VARIANT, VARIANT, VARIANT) override { return Record("FindOldProjectFiles"); }
  HRESULT LoadMakefileEx(VARIANT, VARIANT, VARIANT) override { return Record("LoadMakefileEx"); }
  HRESULT RegisterCustomEvent(LONG, BSTR, LONG*, LONG*) override { return Record("RegisterCustomEvent"); }
  HRESULT UnregisterCustomEvent(LONG) override { return Record("UnregisterCustomEvent"); }
  HRESULT AddFiles(VARIANT project, VARIANT files, LONG hint) override {
    Log({"AddFiles", hint, VariantText(project), std::to_string(Count(files)), ""});
    GiveBack(files, rejected);
    return S_OK;
  }
  HRESULT AddFilesToFolder(VARIANT project, VARIANT folder, VARIANT files, LONG index) override {
    Log({"AddFilesToFolder", index, VariantText(project), VariantText(folder), std::to_string(Count(files))});
    GiveBack(files, rejected);
    return S_OK;
  }
  static LONG Count(const VARIANT& files) {
    SAFEARRAY* array = (files.vt & VT_BYREF) ? (files.pparray ? *files.pparray : nullptr) : files.parray;
    if (!array) return 0;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(array, 1, &lo);
    SafeArrayGetUBound(array, 1, &hi);
    return hi - lo + 1;
  }
  std::vector<std::string> rejected;
  std::function<void()> onSetKey;
  // The threads that called the service.
  std::set<DWORD> threads;
  HRESULT CreateCustomBuildMacroFile(BSTR, BSTR, VARIANT*, VARIANT*) override {
    return Record("CreateCustomBuildMacroFile");
  }
  HRESULT IsVersionControlAvailable(VARIANT_BOOL*) override { return Record("IsVersionControlAvailable"); }
  HRESULT AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*) override { return Record("AnalyzeLinkCommandFile"); }
  HRESULT GetLinkCommandSymbol(BSTR, BSTR, LONG*) override { return Record("GetLinkCommandSymbol"); }
  HRESULT GetLinkCommandFile(BSTR, BSTR, BSTR*) override { return Record("GetLinkCommandFile"); }
  HRESULT CopyProject(BSTR) override { return Record("CopyProject"); }
  HRESULT RenameProject(BSTR, BSTR) override { return Record("RenameProject"); }

  HRESULT Record(const char* name) {
    Log({name, 0, "", "", ""});
    return S_OK;
  }
  void Log(ServiceCall call) {
    std::lock_guard<std::mutex> hold(lock);
    if (journal) journal->push_back(call.code ? call.name + " " + std::to_string(call.code) : call.name);
    calls.push_back(std::move(call));
    threads.insert(GetCurrentThreadId());
  }
  std::vector<ServiceCall> Calls() {
    std::lock_guard<std::mutex> hold(lock);
    return calls;
  }
  std::vector<ServiceCall> CallsNamed(const std::string& name) {
    std::vector<ServiceCall> out;
    for (auto& c : Calls())
      if (c.name == name) out.push_back(c);
    return out;
  }

  std::map<LONG, std::string> projectData;
  std::map<std::pair<LONG, std::string>, std::string> projectDataFor;  // (code, first argument)
  std::map<LONG, std::string> fileData;
  std::map<std::pair<LONG, LONG>, std::string> itemFileData;  // (code, item)
  std::map<LONG, std::string> itemPaths;
  std::map<std::string, LONG> archiveStatus;  // "*", project or path
  std::vector<LONG> menuAnswers;
  bool sourceControl = false;
  HRESULT openByTypeAnswer = S_OK;
  std::function<void(LONG)> onDraw;
  std::vector<std::string>* journal = nullptr;
  std::map<std::string, std::string> keys;
  std::map<LONG, bool> failingCodes;
  LONG errorCode = 0;
  std::string projectCpu;                 // GetProjectCPU's answer
  std::vector<std::string> convertFiles;  // GetConvertFileList's (none: S_FALSE)
  std::string errorText;
  HRESULT saveAnswer = S_OK;
  HRESULT reloadAnswer = S_OK;
  std::function<void(LONG)> onPut;
  std::mutex lock;
  std::vector<ServiceCall> calls;
};

}  // namespace tdtest

#include <condition_variable>

#include "faulthelp/service.h"
#include "filechange.h"
#include "prjsvc.h"

namespace tdtest {

struct MessageBoxCall {
  std::string caption, text;
  LONG owner = 0, style = 0, helpId = 0;
};

class FakeMessageHelp : public faulthelp::IService {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == faulthelp::IID_IService) {
      *ppv = static_cast<faulthelp::IService*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT ShowMessageBox(BSTR caption, BSTR text, LONG owner, LONG style, LONG helpId, LONG* result) override {
    boxes.push_back({zo::AnsiFromBstr(caption), zo::AnsiFromBstr(text), owner, style, helpId});
    *result = answer;
    if (!answers.empty()) {
      *result = answers.front();
      answers.pop_front();
    }
    return S_OK;
  }
  HRESULT ShowMessageHelp(LONG) override { return S_OK; }
  HRESULT HtmlHelp(LONG, LONG position, LONG, LONG stringId) override {
    htmlHelp.emplace_back(position, stringId);
    return S_OK;
  }
  HRESULT ShowHelpTopic(BSTR topic) override {
    topics.push_back(zo::AnsiFromBstr(topic));
    return helpAnswer;
  }
  HRESULT ShowHelpFile(BSTR) override { return S_OK; }
  HRESULT ShowHelpContents(BSTR) override { return S_OK; }

  std::vector<MessageBoxCall> boxes;
  std::vector<std::string> topics;
  std::vector<std::pair<LONG, LONG>> htmlHelp;  // (position, string id)
  HRESULT helpAnswer = S_FALSE;
  LONG answer = 1;
  std::deque<LONG> answers;  // taken before `answer`
};

// The file view's timers as the listener sets them (any thread).
class TimerRecorder : public treedesk::FileViewTimers {
 public:
  void SetViewTimer(UINT id, UINT) override {
    std::lock_guard<std::mutex> hold(lock_);
    ++counts_[id];
    changed_.notify_all();
  }
  void RedrawView() override { ++redraws; }
  int Count(UINT id) {
    std::lock_guard<std::mutex> hold(lock_);
    return counts_[id];
  }
  void Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    counts_.clear();
  }
  // Waits (bounded, generously) until timer `id` was set at least `n` times.
  bool WaitFor(UINT id, int n = 1) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return counts_[id] >= n; });
  }
  int redraws = 0;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<UINT, int> counts_;
};

// The configuration combos of the host as lists.
class ComboRecorder : public treedesk::TargetCombos {
 public:
  explicit ComboRecorder(size_t count) : entries(count), selected(count, -1) {}
  size_t ComboCount() override { return entries.size(); }
  void ResetCombo(size_t c) override {
    entries[c].clear();
    selected[c] = -1;
  }
  void AddEntry(size_t c, const std::string& text) override { entries[c].push_back(text); }
  void SelectEntry(size_t c, int index) override { selected[c] = index; }
  std::vector<std::string> Entries(size_t c) override { return entries[c]; }
  int Selected(size_t c) override { return selected[c]; }
  std::vector<std::vector<std::string>> entries;
  std::vector<int> selected;
};

}  // namespace tdtest
