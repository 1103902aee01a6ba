// Test doubles of GrepPane's partners: the host (commands accepted,
// broadcasts recorded), the output window (lines recorded from any
// thread, a gate the worker can be held at), the message-help service,
// the project service and the source editor.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "faulthelp/service.h"
#include "kitbag/convert.h"
#include "logpane/service.h"
#include "mfc/coll.h"
#include "oleaut/bstr.h"
#include "projhub/iservice.h"
#include "testkit/fakedispatch.h"
#include "textdesk/isourceservice.h"

namespace gptest {

#define GP_NOTIMPL(decl) \
  HRESULT decl override { return E_NOTIMPL; }

template <class I>
using Fake = zt::FakeDispatch<I>;

// The host: AddCommand and SetBitmapInfo answer TRUE.
class GrepHost : public dbgfake::FakeHost {
 public:
  std::vector<LONG> commands;
  LONG dock = 0;
  HRESULT get_ActiveDockWnd(LONG* value) override {
    *value = dock;
    return S_OK;
  }
  HRESULT AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) override {
    commands.push_back(id);
    *result = 1;
    return S_OK;
  }
  HRESULT SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) override {
    *result = 1;
    return S_OK;
  }
};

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
  std::vector<std::string> tabs;
  int opened = 0;
  // Runs inside ActivateTab, on the worker (it can be held there).
  std::function<void()> gate;
  HRESULT OpenWindow() override {
    ++opened;
    return S_OK;
  }
  HRESULT AddTab(LONG position, BSTR name, LONG owner) override {
    tabs.push_back(std::to_string(position) + "|" + zo::AnsiFromBstr(name) + "|" + std::to_string(owner));
    return S_OK;
  }
  HRESULT ActivateTab(BSTR) override {
    if (gate) gate();
    return S_OK;
  }
  HRESULT OutputLine(BSTR, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override {
    std::lock_guard<std::mutex> hold(mutex_);
    lines_.push_back({zo::AnsiFromBstr(file), line, type, zo::AnsiFromBstr(text), owner});
    return S_OK;
  }
  HRESULT BeginOutput(BSTR, LONG, LONG) override {
    std::lock_guard<std::mutex> hold(mutex_);
    lines_.clear();
    return S_OK;
  }
  GP_NOTIMPL(CloseWindow())
  GP_NOTIMPL(MoveWindow(SHORT, SHORT, SHORT, SHORT))
  GP_NOTIMPL(get_Docking(VARIANT_BOOL*))
  GP_NOTIMPL(put_Docking(VARIANT_BOOL))
  GP_NOTIMPL(get_Zoomed(VARIANT_BOOL*))
  GP_NOTIMPL(get_Iconic(VARIANT_BOOL*))
  GP_NOTIMPL(RemoveTab(BSTR, LONG))
  GP_NOTIMPL(ReservedMember(LONG, LONG, LONG, LONG))
  GP_NOTIMPL(GoToLine(BSTR, LONG, LONG))
  GP_NOTIMPL(SaveTab(BSTR, BSTR))
  GP_NOTIMPL(OutputMessage(BSTR, LONG, LONG, BSTR, BSTR))
  GP_NOTIMPL(GetLineCount(BSTR, LONG*))
  GP_NOTIMPL(GetLineText(BSTR, LONG, BSTR*))
  GP_NOTIMPL(GetLineTagFile(BSTR, LONG, BSTR*))
  GP_NOTIMPL(GetLineTagLine(BSTR, LONG, LONG*))
  GP_NOTIMPL(GetLineTagOwner(BSTR, LONG, LONG*))
  GP_NOTIMPL(GetLineTagType(BSTR, LONG, LONG*))
  GP_NOTIMPL(GetLineMessageType(BSTR, LONG, LONG*))
  GP_NOTIMPL(GetLineMessageCode(BSTR, LONG, LONG*))
  GP_NOTIMPL(GetMarkedLine(BSTR, LONG*))
  GP_NOTIMPL(SetMarkedLine(BSTR, LONG))
  GP_NOTIMPL(GetActiveTabName(BSTR*))
  GP_NOTIMPL(GoToNextMessage())
  GP_NOTIMPL(GoToPreviousMessage())
  GP_NOTIMPL(HasJumpLines())
  GP_NOTIMPL(GetJumpLines(BSTR, VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(GetJumpLinesOfFile(BSTR, VARIANT, VARIANT, BSTR))
  GP_NOTIMPL(RegisterCustomEvent(LONG, BSTR, LONG*))
  GP_NOTIMPL(UnregisterCustomEvent(LONG))

 private:
  std::mutex mutex_;
  std::vector<TabLine> lines_;
};

struct ShownBox {
  std::string caption;
  std::string text;
  LONG owner;
  LONG style;
  LONG helpId;
};

class FakeHelp : public Fake<faulthelp::IService> {
 public:
  FakeHelp() : Fake<faulthelp::IService>(faulthelp::IID_IService) {}
  std::vector<ShownBox> boxes;
  std::vector<std::string> topics;
  HRESULT ShowMessageBox(BSTR caption, BSTR text, LONG owner, LONG style, LONG helpId, LONG* result) override {
    boxes.push_back({zo::AnsiFromBstr(caption), zo::AnsiFromBstr(text), owner, style, helpId});
    if (result) *result = 1;
    return S_OK;
  }
  HRESULT ShowHelpTopic(BSTR topic) override {
    topics.push_back(zo::AnsiFromBstr(topic));
    return S_OK;
  }
  GP_NOTIMPL(ShowMessageHelp(LONG))
  GP_NOTIMPL(HtmlHelp(LONG, LONG, LONG, LONG))
  GP_NOTIMPL(ShowHelpFile(BSTR))
  GP_NOTIMPL(ShowHelpContents(BSTR))
};

// The project service: code 0 answers `active`; GetProjectFiles `files`.
class FakeProject : public Fake<projhub::IService> {
 public:
  FakeProject() : Fake<projhub::IService>(projhub::IID_IService) {}
  std::string active;
  std::vector<std::string> files;
  std::string filesAskedFor;
  HRESULT get_ProjectData(LONG code, VARIANT, VARIANT, BSTR* result) override {
    *result = zo::BstrFromAnsi(code == 0 ? active : std::string());
    return S_OK;
  }
  HRESULT GetProjectFiles(BSTR project, BSTR, VARIANT list) override {
    filesAskedFor = zo::AnsiFromBstr(project);
    CStringArray paths;
    for (const std::string& f : files) paths.Add(f.c_str());
    StringArrayToSafeArray(&list, paths);
    return S_OK;
  }
  GP_NOTIMPL(OpenProject(VARIANT))
  GP_NOTIMPL(Reserved8())
  GP_NOTIMPL(Reserved9())
  GP_NOTIMPL(DrawFileView(LONG))
  GP_NOTIMPL(DrawDependencyView(LONG))
  GP_NOTIMPL(put_ProjectData(LONG, VARIANT, VARIANT, BSTR))
  GP_NOTIMPL(GetProjectKey(VARIANT, VARIANT, VARIANT, BSTR*))
  GP_NOTIMPL(SetProjectKey(VARIANT, VARIANT, VARIANT, BSTR))
  GP_NOTIMPL(get_LastErrorCode(LONG*))
  GP_NOTIMPL(AddLinkProject(VARIANT, VARIANT))
  GP_NOTIMPL(RemoveLinkProject(VARIANT, VARIANT))
  GP_NOTIMPL(GetItemPath(VARIANT, BSTR*))
  GP_NOTIMPL(GetItemPathEx(VARIANT, BSTR*))
  GP_NOTIMPL(CreateMakefile(VARIANT))
  GP_NOTIMPL(AddFile(VARIANT, VARIANT))
  GP_NOTIMPL(AddFileToFolder(VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(DrawFileViewEx(LONG))
  GP_NOTIMPL(AddTarget(VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(RemoveTarget(VARIANT, VARIANT))
  GP_NOTIMPL(RemoveProject(VARIANT))
  GP_NOTIMPL(ReloadProject(VARIANT, VARIANT))
  GP_NOTIMPL(get_FileData(LONG, VARIANT, VARIANT, BSTR*))
  GP_NOTIMPL(AddFolder(VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(OpenWorkspace(VARIANT))
  GP_NOTIMPL(CloseWorkspace())
  GP_NOTIMPL(SaveWorkspace(LONG))
  GP_NOTIMPL(FindIncludeFile(LONG, BSTR, BSTR, BSTR*))
  GP_NOTIMPL(AddProject(VARIANT))
  GP_NOTIMPL(SetItemText(VARIANT, VARIANT))
  GP_NOTIMPL(CreateProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*))
  GP_NOTIMPL(CreateLibraryProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*))
  GP_NOTIMPL(CreateBlankProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*))
  GP_NOTIMPL(OpenFileByType(VARIANT))
  GP_NOTIMPL(DeleteItems(VARIANT))
  GP_NOTIMPL(CheckOutWorkspaceFile())
  GP_NOTIMPL(GetWorkspaceFile())
  GP_NOTIMPL(CheckInWorkspaceFile())
  GP_NOTIMPL(CheckOutProjectFile(BSTR))
  GP_NOTIMPL(GetProjectFile(BSTR))
  GP_NOTIMPL(CheckInProjectFile(BSTR))
  GP_NOTIMPL(CheckOutSourceFiles(BSTR, VARIANT))
  GP_NOTIMPL(GetSourceFiles(BSTR, VARIANT))
  GP_NOTIMPL(CheckInSourceFiles(BSTR, VARIANT))
  GP_NOTIMPL(GetWorkspaceArchiveStatus(LONG*))
  GP_NOTIMPL(GetProjectArchiveStatus(BSTR, LONG*))
  GP_NOTIMPL(GetFileArchiveStatus(BSTR, BSTR, LONG*))
  GP_NOTIMPL(get_LastErrorMessage(BSTR*))
  GP_NOTIMPL(get_ProjectString(BSTR, BSTR, VARIANT, VARIANT))
  GP_NOTIMPL(put_ProjectString(BSTR, BSTR, VARIANT, VARIANT))
  GP_NOTIMPL(IsFileBuilt(BSTR, BSTR, BSTR, LONG*))
  GP_NOTIMPL(GetProjectCPU(LONG, BSTR, BSTR*))
  GP_NOTIMPL(GetConvertFileList(BSTR, BSTR, VARIANT))
  GP_NOTIMPL(ConvertProject(BSTR, BSTR, BSTR, LONG))
  GP_NOTIMPL(RefreshFileView())
  GP_NOTIMPL(IsSourceControlActive(VARIANT_BOOL*))
  GP_NOTIMPL(RunSourceControl())
  GP_NOTIMPL(CheckOutSelectedFiles(VARIANT, VARIANT))
  GP_NOTIMPL(CheckInSelectedFiles(VARIANT, VARIANT))
  GP_NOTIMPL(UndoCheckOutSelectedFiles(VARIANT, VARIANT))
  GP_NOTIMPL(AddSelectedFiles(VARIANT, VARIANT))
  GP_NOTIMPL(GetProjectsAndConfigurations(LONG, VARIANT, VARIANT))
  GP_NOTIMPL(GetProjectFileList(LONG, BSTR, VARIANT))
  GP_NOTIMPL(ShowSourceControlSetup())
  GP_NOTIMPL(GetMenuStatus(VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(ProjectCommand(LONG, VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(LoadMakefile(VARIANT, VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(FindOldProjectFiles(VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(LoadMakefileEx(VARIANT, VARIANT, VARIANT))
  GP_NOTIMPL(RegisterCustomEvent(LONG, BSTR, LONG*, LONG*))
  GP_NOTIMPL(UnregisterCustomEvent(LONG))
  GP_NOTIMPL(AddFiles(VARIANT, VARIANT, LONG))
  GP_NOTIMPL(AddFilesToFolder(VARIANT, VARIANT, VARIANT, LONG))
  GP_NOTIMPL(CreateCustomBuildMacroFile(BSTR, BSTR, VARIANT*, VARIANT*))
  GP_NOTIMPL(IsVersionControlAvailable(VARIANT_BOOL*))
  GP_NOTIMPL(AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*))
  GP_NOTIMPL(GetLinkCommandSymbol(BSTR, BSTR, LONG*))
  GP_NOTIMPL(GetLinkCommandFile(BSTR, BSTR, BSTR*))
  GP_NOTIMPL(CopyProject(BSTR))
  GP_NOTIMPL(RenameProject(BSTR, BSTR))
};

class FakeSource : public Fake<textdesk::ISourceService> {
 public:
  FakeSource() : Fake<textdesk::ISourceService>(textdesk::IID_ISourceService) {}
  int saved = 0;
  HRESULT SaveAll() override {
    ++saved;
    return S_OK;
  }
  GP_NOTIMPL(Test())
  GP_NOTIMPL(OnCommand(LONG))
  GP_NOTIMPL(QueryCmdUI(LONG, LONG*, BSTR*))
  GP_NOTIMPL(get_WindowType(SHORT*))
  GP_NOTIMPL(put_WindowType(SHORT))
  GP_NOTIMPL(get_WindowRecycle(SHORT*))
  GP_NOTIMPL(put_WindowRecycle(SHORT))
  GP_NOTIMPL(OpenSource(SHORT, BSTR, BSTR, LONG, LONG))
  GP_NOTIMPL(get_ActiveLineAddress(LONG*))
  GP_NOTIMPL(RealLine(BSTR, LONG, LONG*))
  GP_NOTIMPL(Jump(BSTR, LONG))
  GP_NOTIMPL(JumpRealLine(BSTR, LONG))
  GP_NOTIMPL(Reserved(LONG, LONG))
  GP_NOTIMPL(CloseSourceWindows())
  GP_NOTIMPL(BrowseFunction(BSTR, BSTR))
  GP_NOTIMPL(BrowseLabel(BSTR, BSTR, BSTR))
  GP_NOTIMPL(GetSourceLineText(BSTR, LONG, LONG, BSTR*))
  GP_NOTIMPL(get_CheckMachineCodeLength(VARIANT_BOOL*))
  GP_NOTIMPL(GetRealLine(BSTR, LONG, LONG*))
  GP_NOTIMPL(EnableOpenByPilotAgent(IDispatch*, VARIANT_BOOL*))
  GP_NOTIMPL(OpenByPilotAgent(IDispatch*))
  GP_NOTIMPL(FilePrint(BSTR, BSTR))
  GP_NOTIMPL(FilePrintPreView(BSTR, BSTR))
  GP_NOTIMPL(get_ActiveFileName(BSTR*))
  GP_NOTIMPL(get_ActiveLineNumber(LONG*))
  GP_NOTIMPL(SaveSources())
  GP_NOTIMPL(CheckFileUpdates())
  GP_NOTIMPL(IsSourceFile(BSTR, VARIANT_BOOL*))
  GP_NOTIMPL(SourceFilePathName(BSTR, BSTR*))
  GP_NOTIMPL(get_GetDisasmCodeFromTarget(VARIANT_BOOL*))
  GP_NOTIMPL(ReadDisasmMemory(LONG, LONG, VARIANT*))
};

}  // namespace gptest

#undef GP_NOTIMPL
