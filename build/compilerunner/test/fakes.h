// Test doubles of the build service's partners: the host (broadcasts
// recorded, custom build events answered), the output window (lines
// recorded) and the project service (queries answered from a table).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "buildstate.h"
#include "com/server.h"
#include "compilerunner/notify.h"
#include "debuggerfakes/fakehost.h"
#include "objects.h"
#include "oleaut/bstr.h"
#include "testkit/fakedispatch.h"
#include "testkit/sandbox.h"

namespace crtest {

inline std::string Ansi(BSTR text) { return text ? zo::AnsiFromBstr(text) : std::string(); }

template <class I>
using Fake = zt::FakeDispatch<I>;

struct TabLine {
  std::string file;
  LONG line;
  LONG type;
  std::string text;
  LONG owner;
};

class FakeOutput : public Fake<logpane::IService> {
 public:
  FakeOutput() : Fake<logpane::IService>(logpane::IID_IService) {}
  std::vector<TabLine> Lines() {
    std::lock_guard<std::mutex> hold(mutex_);
    return lines_;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const TabLine& l : Lines()) out.push_back(l.text);
    return out;
  }
  int clears = 0;
  std::vector<std::string> activated;
  std::string tab;
  HRESULT OutputLine(BSTR t, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override {
    std::lock_guard<std::mutex> hold(mutex_);
    tab = Ansi(t);
    lines_.push_back({Ansi(file), line, type, Ansi(text), owner});
    return S_OK;
  }
  HRESULT BeginOutput(BSTR, LONG keep1, LONG keep2) override {
    std::lock_guard<std::mutex> hold(mutex_);
    if (keep1 == 0 && keep2 == 0) {
      lines_.clear();
      ++clears;
    }
    return S_OK;
  }
  HRESULT ActivateTab(BSTR name) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      activated.push_back(Ansi(name));
    }
    if (gate) gate();
    return S_OK;
  }
  // Runs inside ActivateTab (a worker can be held there).
  std::function<void()> gate;
  HRESULT OpenWindow() override { return E_NOTIMPL; }
  HRESULT CloseWindow() override { return E_NOTIMPL; }
  HRESULT MoveWindow(SHORT, SHORT, SHORT, SHORT) override { return E_NOTIMPL; }
  HRESULT get_Docking(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_Docking(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_Zoomed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_Iconic(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT AddTab(LONG, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveTab(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT ReservedMember(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT GoToLine(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SaveTab(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT OutputMessage(BSTR, LONG, LONG, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetLineCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLineTagFile(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetLineTagLine(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineTagOwner(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineTagType(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineMessageType(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLineMessageCode(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetMarkedLine(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT SetMarkedLine(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT GetActiveTabName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GoToNextMessage() override { return E_NOTIMPL; }
  HRESULT GoToPreviousMessage() override { return E_NOTIMPL; }
  HRESULT HasJumpLines() override { return E_NOTIMPL; }
  HRESULT GetJumpLines(BSTR, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetJumpLinesOfFile(BSTR, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT RegisterCustomEvent(LONG, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT UnregisterCustomEvent(LONG) override { return E_NOTIMPL; }
 private:
  std::mutex mutex_;
  std::vector<TabLine> lines_;
};

// The project service: get_ProjectData answers from `answers` by code.
class FakeProject : public Fake<projhub::IService> {
 public:
  FakeProject() : Fake<projhub::IService>(projhub::IID_IService) {}
  std::map<LONG, std::string> answers;
  std::vector<LONG> asked;
  std::string lastError;
  HRESULT get_ProjectData(LONG code, VARIANT, VARIANT, BSTR* result) override {
    asked.push_back(code);
    auto it = answers.find(code);
    *result = zo::BstrFromAnsi(it == answers.end() ? std::string() : it->second);
    return S_OK;
  }
  HRESULT get_LastErrorMessage(BSTR* text) override {
    *text = zo::BstrFromAnsi(lastError);
    return S_OK;
  }
  HRESULT OpenProject(VARIANT) override { return E_NOTIMPL; }
  HRESULT Reserved8() override { return E_NOTIMPL; }
  HRESULT Reserved9() override { return E_NOTIMPL; }
  HRESULT DrawFileView(LONG) override { return E_NOTIMPL; }
  HRESULT DrawDependencyView(LONG) override { return E_NOTIMPL; }
  HRESULT put_ProjectData(LONG, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT GetProjectKey(VARIANT, VARIANT, VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetProjectKey(VARIANT, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT get_LastErrorCode(LONG*) override { return E_NOTIMPL; }
  HRESULT AddLinkProject(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RemoveLinkProject(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetItemPath(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetItemPathEx(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT CreateMakefile(VARIANT) override { return E_NOTIMPL; }
  HRESULT AddFile(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT AddFileToFolder(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT DrawFileViewEx(LONG) override { return E_NOTIMPL; }
  HRESULT AddTarget(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RemoveTarget(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RemoveProject(VARIANT) override { return E_NOTIMPL; }
  HRESULT ReloadProject(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_FileData(LONG, VARIANT, VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddFolder(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT OpenWorkspace(VARIANT) override { return E_NOTIMPL; }
  HRESULT CloseWorkspace() override { return E_NOTIMPL; }
  HRESULT SaveWorkspace(LONG) override { return E_NOTIMPL; }
  HRESULT FindIncludeFile(LONG, BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddProject(VARIANT) override { return E_NOTIMPL; }
  HRESULT SetItemText(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT CreateProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CreateLibraryProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CreateBlankProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT OpenFileByType(VARIANT) override { return E_NOTIMPL; }
  HRESULT DeleteItems(VARIANT) override { return E_NOTIMPL; }
  HRESULT CheckOutWorkspaceFile() override { return E_NOTIMPL; }
  HRESULT GetWorkspaceFile() override { return E_NOTIMPL; }
  HRESULT CheckInWorkspaceFile() override { return E_NOTIMPL; }
  HRESULT CheckOutProjectFile(BSTR) override { return E_NOTIMPL; }
  HRESULT GetProjectFile(BSTR) override { return E_NOTIMPL; }
  HRESULT CheckInProjectFile(BSTR) override { return E_NOTIMPL; }
  HRESULT CheckOutSourceFiles(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetSourceFiles(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT CheckInSourceFiles(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetWorkspaceArchiveStatus(LONG*) override { return E_NOTIMPL; }
  HRESULT GetProjectArchiveStatus(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFileArchiveStatus(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_ProjectString(BSTR, BSTR, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ProjectString(BSTR, BSTR, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT IsFileBuilt(BSTR, BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetProjectCPU(LONG, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetConvertFileList(BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT ConvertProject(BSTR, BSTR, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT GetProjectFiles(BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT RefreshFileView() override { return E_NOTIMPL; }
  HRESULT IsSourceControlActive(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT RunSourceControl() override { return E_NOTIMPL; }
  HRESULT CheckOutSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT CheckInSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT UndoCheckOutSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT AddSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetProjectsAndConfigurations(LONG, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetProjectFileList(LONG, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT ShowSourceControlSetup() override { return E_NOTIMPL; }
  HRESULT GetMenuStatus(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT ProjectCommand(LONG, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT LoadMakefile(VARIANT, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT FindOldProjectFiles(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT LoadMakefileEx(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RegisterCustomEvent(LONG, BSTR, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT UnregisterCustomEvent(LONG) override { return E_NOTIMPL; }
  HRESULT AddFiles(VARIANT, VARIANT, LONG) override { return E_NOTIMPL; }
  HRESULT AddFilesToFolder(VARIANT, VARIANT, VARIANT, LONG) override { return E_NOTIMPL; }
  HRESULT CreateCustomBuildMacroFile(BSTR, BSTR, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT IsVersionControlAvailable(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLinkCommandSymbol(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLinkCommandFile(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT CopyProject(BSTR) override { return E_NOTIMPL; }
  HRESULT RenameProject(BSTR, BSTR) override { return E_NOTIMPL; }
};

// The host: records broadcasts (from any thread); a custom build event is
// answered through `onCustom`.
class BuildHost : public dbgfake::FakeHost {
 public:
  std::function<void(LONG id, const VARIANT& v1, const VARIANT& v2)> onCustom;
  std::vector<LONG> Ids() {
    std::lock_guard<std::mutex> hold(mutex_);
    return ids_;
  }
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG, LONG* result) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      ids_.push_back(id);
    }
    if (id < 0x3100 && onCustom) onCustom(id, v1, v2);
    if (result) *result = 1;
    return S_OK;
  }

 private:
  std::mutex mutex_;
  std::vector<LONG> ids_;
};

}  // namespace crtest
