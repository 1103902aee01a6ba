// The front's partners for the tests: the host, its workspace object, the
// workspace window's tabs, the source editor and the build service.  Each
// writes what it is asked into a shared journal.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addin/appstub.h"
#include "com/server.h"
#include "compilerunner/service.h"
#include "fakes.h"
#include "prjsvc.h"
#include "textdesk/isourceservice.h"
#include "zelt/workspace.h"

namespace tdtest {

using Journal = std::vector<std::string>;

class FakeHost : public zc::ComClass<FakeHost, zaddin::ApplicationStub> {
 public:
  HRESULT CallNotify(LONG id, VARIANT, VARIANT, LONG, LONG* result) override {
    if (journal) journal->push_back("CallNotify " + std::to_string(id));
    *result = vetoed == id ? 0 : 1;
    return S_OK;
  }
  HRESULT put_ActiveDockWnd(LONG window) override {
    dockWindows.push_back(window);
    return S_OK;
  }
  HRESULT OpenFile(BSTR path, LONG mode, LONG* result) override {
    opened.push_back(zo::AnsiFromBstr(path) + "|" + std::to_string(mode));
    *result = 1;
    return S_OK;
  }
  HRESULT GetAccelKeyString(LONG id, BSTR* result) override {
    keyAsked.push_back(id);
    auto found = keyTexts.find(id);
    *result = zo::BstrFromAnsi(found == keyTexts.end() ? std::string() : found->second);
    return S_OK;
  }
  HRESULT FileNewDialog(LONG pages, LONG active) override {
    newDialogs.push_back(std::to_string(pages) + "," + std::to_string(active));
    return S_OK;
  }
  HRESULT GetFunctionIdByName(BSTR, LONG* id, VARIANT* result) override {
    *id = 77;
    result->vt = VT_UI4;
    result->ulVal = 0;
    return S_OK;
  }
  HRESULT CallFunction(LONG id, VARIANT arguments, VARIANT*, VARIANT*) override {
    std::string call = std::to_string(id);
    if ((arguments.vt & VT_ARRAY) && arguments.parray)
      for (LONG i = 0; i < 3; ++i) {
        ULONG value = 0;
        SafeArrayGetElement(arguments.parray, &i, &value);
        call += "," + std::to_string(value);
      }
    functionCalls.push_back(call);
    return S_OK;
  }
  Journal* journal = nullptr;
  LONG vetoed = 0;
  std::vector<LONG> dockWindows;
  std::vector<std::string> opened;
  std::map<LONG, std::string> keyTexts;
  std::vector<LONG> keyAsked;
  std::vector<std::string> newDialogs;
  std::vector<std::string> functionCalls;
};

class FakeHostWorkspace : public StackDispatch<zelt::IWorkspace> {
 public:
  HRESULT get_OpenWorkspaceFlag(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_OpenProjectFlag(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_WorkspaceName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_CurrentProjectName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_CurrentProfileExt(BSTR* result) override {
    *result = zo::BstrFromAnsi(profileKind);
    return S_OK;
  }
  HRESULT put_CurrentProfileExt(BSTR value) override {
    profileKind = zo::AnsiFromBstr(value);
    return S_OK;
  }
  HRESULT CreateWorkspaceFile(BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT OpenWorkspace(BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT AddProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT RemoveProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT OpenProject(BSTR project, SHORT* result) override {
    Note("OpenProject " + zo::AnsiFromBstr(project));
    *result = 1;
    return S_OK;
  }
  HRESULT AddProfile(BSTR, BSTR, SHORT, SHORT*) override { return E_NOTIMPL; }
  HRESULT SaveFrameState(BSTR root, BSTR file, SHORT* result) override {
    Note("SaveFrameState " + zo::AnsiFromBstr(root) + " " + zo::AnsiFromBstr(file));
    *result = 1;
    return S_OK;
  }
  HRESULT LoadFrameState(BSTR root, BSTR file, SHORT* result) override {
    Note("LoadFrameState " + zo::AnsiFromBstr(root) + " " + zo::AnsiFromBstr(file));
    *result = 1;
    return S_OK;
  }
  HRESULT GetProjectNames(VARIANT* names, LONG* count) override {
    if (projectNameList.empty()) return E_NOTIMPL;
    VariantInit(names);
    names->vt = VT_ARRAY | VT_BSTR;
    names->parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(projectNameList.size()));
    for (LONG i = 0; i < static_cast<LONG>(projectNameList.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(projectNameList[static_cast<size_t>(i)]);
      SafeArrayPutElement(names->parray, &i, text);
      SysFreeString(text);
    }
    *count = static_cast<LONG>(projectNameList.size());
    return S_OK;
  }
  std::vector<std::string> projectNameList;
  HRESULT EntryProjectServer(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT WriteWorkspaceString(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetWorkspaceString(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT RemoveProfile(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT ActivateProfile(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetActiveProfile(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetProfileList(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT SaveWorkspace(BSTR, SHORT* result) override {
    Note("SaveWorkspace");
    if (onSave) onSave();
    *result = 1;
    return S_OK;
  }
  std::function<void()> onSave;
  HRESULT WriteProjectString(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetProjectString(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT RenameProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }

  void Note(const std::string& text) {
    if (journal) journal->push_back(text);
  }
  std::string profileKind;
  Journal* journal = nullptr;
};

class FakeTabs : public treedesk::WorkspaceTabs {
 public:
  HRESULT AddTab(LONG position, HWND, const std::string& name, LONG id) override {
    return Note("AddTab " + std::to_string(position) + " " + name + " " + std::to_string(id));
  }
  HRESULT InsertTab(LONG position, HWND, const std::string& name, LONG id) override {
    return Note("InsertTab " + std::to_string(position) + " " + name + " " + std::to_string(id));
  }
  HRESULT RemoveTab(const std::string& name) override { return Note("RemoveTab " + name); }
  HRESULT ActivateTab(const std::string& name) override {
    active = name;
    return Note("ActivateTab " + name);
  }
  std::string ActiveTabName() override { return active; }
  HRESULT Note(const std::string& text) {
    if (journal) journal->push_back(text);
    return S_OK;
  }
  Journal* journal = nullptr;
  std::string active;
};

class FakeSources : public StackDispatch<textdesk::ISourceService> {
 public:
  HRESULT Test() override { return S_OK; }
  HRESULT OnCommand(LONG) override { return S_OK; }
  HRESULT QueryCmdUI(LONG, LONG*, BSTR*) override { return S_OK; }
  HRESULT get_WindowType(SHORT*) override { return S_OK; }
  HRESULT put_WindowType(SHORT) override { return S_OK; }
  HRESULT get_WindowRecycle(SHORT*) override { return S_OK; }
  HRESULT put_WindowRecycle(SHORT) override { return S_OK; }
  HRESULT OpenSource(SHORT kind, BSTR path, BSTR, LONG line, LONG address) override {
    opened.push_back(std::to_string(kind) + "|" + zo::AnsiFromBstr(path) + "|" + std::to_string(line) + "|" +
                     std::to_string(address));
    return S_OK;
  }
  std::vector<std::string> opened;
  HRESULT get_ActiveLineAddress(LONG*) override { return S_OK; }
  HRESULT RealLine(BSTR, LONG, LONG*) override { return S_OK; }
  HRESULT Jump(BSTR, LONG) override { return S_OK; }
  HRESULT JumpRealLine(BSTR, LONG) override { return S_OK; }
  HRESULT Reserved(LONG, LONG) override { return S_OK; }
  HRESULT SaveAll() override {
    Note("SaveAll");
    return saveAnswer;
  }
  HRESULT CloseSourceWindows() override {
    Note("CloseSourceWindows");
    return S_OK;
  }
  HRESULT BrowseFunction(BSTR, BSTR) override { return S_OK; }
  HRESULT BrowseLabel(BSTR, BSTR, BSTR) override { return S_OK; }
  HRESULT GetSourceLineText(BSTR, LONG, LONG, BSTR*) override { return S_OK; }
  HRESULT get_CheckMachineCodeLength(VARIANT_BOOL*) override { return S_OK; }
  HRESULT GetRealLine(BSTR, LONG, LONG*) override { return S_OK; }
  HRESULT EnableOpenByPilotAgent(IDispatch*, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OpenByPilotAgent(IDispatch*) override { return S_OK; }
  HRESULT FilePrint(BSTR, BSTR) override { return S_OK; }
  HRESULT FilePrintPreView(BSTR, BSTR) override { return S_OK; }
  HRESULT get_ActiveFileName(BSTR*) override { return S_OK; }
  HRESULT get_ActiveLineNumber(LONG*) override { return S_OK; }
  HRESULT SaveSources() override { return S_OK; }
  HRESULT CheckFileUpdates() override { return S_OK; }
  HRESULT IsSourceFile(BSTR, VARIANT_BOOL*) override { return S_OK; }
  HRESULT SourceFilePathName(BSTR, BSTR*) override { return S_OK; }
  HRESULT get_GetDisasmCodeFromTarget(VARIANT_BOOL*) override { return S_OK; }
  HRESULT ReadDisasmMemory(LONG, LONG, VARIANT*) override { return S_OK; }
  void Note(const std::string& text) {
    if (journal) journal->push_back(text);
  }
  HRESULT saveAnswer = S_OK;
  Journal* journal = nullptr;
};

class FakeBuild : public StackDispatch<compilerunner::IService> {
 public:
  HRESULT ExecuteMake(VARIANT, VARIANT, VARIANT command, VARIANT) override {
    if (journal) journal->push_back("ExecuteMake " + VariantText(command));
    return S_OK;
  }
  HRESULT IsBuilding(LONG* busy) override {
    *busy = building;
    return S_OK;
  }
  HRESULT ExecuteMakeCollect(VARIANT, VARIANT, VARIANT arguments, VARIANT, VARIANT* files) override {
    collectArguments = VariantText(arguments);
    if (files && (files->vt & VT_BYREF)) FakeProjectService::Store(*files, collect);
    return S_OK;
  }
  HRESULT SetOutputMode(LONG) override { return S_OK; }
  HRESULT ExecuteRequests(VARIANT list) override {
    if (journal) journal->push_back("ExecuteRequests");
    requests.clear();
    if (!(list.vt & VT_ARRAY) || !list.parray) return S_FALSE;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(list.parray, 1, &lo);
    SafeArrayGetUBound(list.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      BSTR text = nullptr;
      SafeArrayGetElement(list.parray, &i, &text);
      requests.push_back(zo::AnsiFromBstr(text));
      SysFreeString(text);
    }
    return requests.empty() ? S_FALSE : S_OK;
  }
  HRESULT CancelBuild() override { return S_OK; }
  HRESULT ExecuteRequestsSync(VARIANT) override { return S_OK; }
  HRESULT ReadMakefiles(VARIANT, VARIANT) override { return S_OK; }
  HRESULT AddBuildMessage(BSTR, LONG, BSTR, LONG) override { return S_OK; }
  LONG building = 0;
  Journal* journal = nullptr;
  std::vector<std::string> requests, collect;
  std::string collectArguments;
};

}  // namespace tdtest
