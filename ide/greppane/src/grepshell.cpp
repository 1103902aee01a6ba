/*
 * Connects the add-in to its host and runs its commands. ConnectShell loads the texts, registers
 * commands and menus and creates the selection feed; the other services are bound later, when the
 * host reports the end of its startup. The find command collects the project name and the
 * selection, shows the dialog and hands a parameter block and an output object to a search worker,
 * or cancels the search that is running. The single GrepShell holds the service pointers and
 * settings, and any service pointer may be null. DisconnectShell stops the worker first and then
 * releases the pointers.
 */
#include "grepshell.h"

#include <strings.h>

#include <memory>

#include "addin/hostobject.h"
#include "buildoptions.h"
#include "faulthelp/service.h"
#include "finddialog.h"
#include "idekit/hostcommands.h"
#include "projhub/serviceanswers.h"
#include "kitbag/convert.h"
#include "logpane/service.h"
#include "mfc/app.h"
#include "mfc/coll.h"
#include "mfc/frame.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "projhub/iservice.h"
#include "res/res.h"
#include "search.h"
#include "textdesk/isourceservice.h"
#include "treedesk/service.h"
#include "ui/messages.h"
#include "ui/queue.h"
#include "win/kernel.h"
#include "win/kobject.h"

namespace greppane {

namespace {

constexpr LONG kNotifyStartupDone = 4108;
constexpr LONG kNotifyAppQueryExit = 4112;
// The window that receives this message finds the IDispatch of the selection feed in lParam.
constexpr UINT kEditJumpRequest = 0x1C01;

// While this is null, GrepText reads the add-in's own strings.
HINSTANCE g_resources = nullptr;

template <class T>
void ReleaseHeld(T*& pointer) {
  // The pointer is cleared as well, so a second call does nothing and BindOnce can bind it again.
  if (pointer) pointer->Release();
  pointer = nullptr;
}

template <class Interface>
void BindOnce(Interface*& held, const char* name, const IID& iid) {
  // A pointer already held is kept, so a repeated startup notification does not overwrite a
  // reference that still has to be released. One that is still null is tried again.
  if (!held) held = zaddin::BindHostObject<Interface>(name, iid);
}

void BindStartupServices() {
  GrepShell& shell = Shell();
  BindOnce(shell.source, "TextDesk.SourceService", textdesk::IID_ISourceService);
  BindOnce(shell.help, "FaultHelp.Service", faulthelp::IID_IService);
  // Written out instead of using BindOnce because the tab must be added only when the service has
  // just been bound.
  if (!shell.output) {
    shell.output = zaddin::BindHostObject<logpane::IService>("LogPane.Service", logpane::IID_IService);
    if (shell.output) {
      BSTR tab = zo::BstrFromAnsi(shell.settings.tabName);
      shell.output->AddTab(2, tab, zaddin::State().cookie);
      SysFreeString(tab);
    }
  }
  BindOnce(shell.project, "ProjHub.Service", projhub::IID_IService);
  BindOnce(shell.fileView, "TreeDesk.Service", treedesk::IID_IService);
}

// The search lines go to the output window's tab (skipped when the
// service is not bound).
class ServiceOutput : public SearchOutput {
 public:
  // Takes its own reference and its own copy of the tab name, so the object does not depend on the
  // shell's pointer while the worker uses it. Both are given back in the destructor.
  ServiceOutput(logpane::IService* output, const std::string& tab, LONG owner)
      : output_(output), tab_(zo::BstrFromAnsi(tab)), owner_(owner) {
    if (output_) output_->AddRef();
  }
  ~ServiceOutput() override {
    if (output_) output_->Release();
    SysFreeString(tab_);
  }
  void Begin() override {
    if (!output_) return;
    output_->BeginOutput(tab_, FALSE, FALSE);
    output_->ActivateTab(tab_);
  }
  void Line(const std::string& file, LONG line, LONG type, const std::string& text) override {
    if (!output_) return;
    BSTR f = zo::BstrFromAnsi(file);
    BSTR t = zo::BstrFromAnsi(text);
    output_->OutputLine(tab_, f, line, type, t, owner_);
    SysFreeString(t);
    SysFreeString(f);
  }

 private:
  logpane::IService* output_;
  BSTR tab_;
  LONG owner_;
};

// The active project's name (project service code 0), "" when none.
std::string ActiveProjectName() {
  projhub::IService* project = Shell().project;
  return project ? projhub::ProjectData(project, 0) : std::string();
}

// Returns an empty list when the project service is not bound.
std::vector<std::string> ProjectFiles(const std::string& name) {
  std::vector<std::string> files;
  projhub::IService* project = Shell().project;
  if (!project) return files;
  VARIANT list;
  VariantInit(&list);
  // The variant is set up as a string array before the call, and the paths are read back from the
  // same variant.
  InitStringSafeArray(&list);
  BSTR p = zo::BstrFromAnsi(name);
  BSTR none = zo::BstrFromAnsi("");
  project->GetProjectFiles(p, none, list);
  SysFreeString(none);
  SysFreeString(p);
  CStringArray paths;
  SafeArrayToStringArray(&list, paths);  // takes the array
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) files.emplace_back(static_cast<const char*>(paths[i]));
  return files;
}

// The window that gets the selection request: the host's active docking
// window, else the active view of the active MDI child (or the child).
HWND GetActiveEditWindow() {
  LONG dock = 0;
  if (zaddin::IApplication* app = zaddin::State().app) {
    // A failed call counts as no docking window, whatever it left in the variable.
    if (FAILED(app->get_ActiveDockWnd(&dock))) dock = 0;
  }
  // The handle travels as a LONG; the cast through DWORD keeps a high bit from being
  // sign-extended.
  if (dock != 0) return HWND(static_cast<DWORD>(dock));
  // The cast gives null when the main window is missing or is no MDI frame.
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!frame) return nullptr;
  CMDIChildWnd* child = frame->MDIGetActive();
  if (!child) return nullptr;
  if (CView* view = child->GetActiveView()) return view->GetSafeHwnd();
  return child->GetSafeHwnd();
}

// The old text goes first, so a window that does not answer leaves an empty selection and not the
// previous one.
void AskForSelection() {
  GrepShell& shell = Shell();
  shell.selectedText.clear();
  HWND window = GetActiveEditWindow();
  if (!window || !shell.editJump) return;
  IDispatch* feed = nullptr;
  if (FAILED(shell.editJump->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&feed))) || !feed) return;
  // SendMessageA returns only after the window has handled the request, so a put made during it
  // has arrived and the local reference can be released.
  SendMessageA(window, kEditJumpRequest, 0, reinterpret_cast<LPARAM>(feed));
  feed->Release();
}

void StartSearch(const FindRequest& request, bool projectAvailable, const std::string& projectName) {
  GrepShell& shell = Shell();
  if (shell.source) shell.source->SaveAll();
  if (shell.output) shell.output->OpenWindow();
  auto param = std::make_unique<CFileSearchParam>();
  param->filter = request.filter;
  param->findText = request.findText;
  param->folder = request.folder;
  param->wholeWord = request.wholeWord;
  param->matchCase = request.matchCase;
  param->subFolder = request.subFolder;
  param->regExp = request.regExp;
  // The box may be checked from an earlier run although no project is open; the search then uses
  // the folder.
  param->inProject = request.inProject && projectAvailable;
  if (param->inProject) param->projectFiles = ProjectFiles(projectName);
  // The folder handed over always ends in a backslash: "C:\src" becomes "C:\src\" and "C:" becomes
  // "C:\".
  if (param->folder.empty() || param->folder.back() != '\\') param->folder += '\\';
  param->texts = {GrepText(4208), GrepText(4209), GrepText(4210), GrepText(4211)};
  auto* output = new ServiceOutput(shell.output, shell.settings.tabName, zaddin::State().cookie);
  // Ownership of the parameter block ends here with release(), and the output object is not
  // touched again.
  StartSearchWorker(param.release(), output);
}

}  // namespace

GrepShell& Shell() {
  static GrepShell shell;
  return shell;
}

void SetResourceModule(HINSTANCE module) { g_resources = module; }

HINSTANCE ResourceModule() { return g_resources; }

std::string GrepText(UINT id) {
  if (g_resources) {
    std::string text;
    zres::LoadText(g_resources, id, text);
    return text;
  }
  return zaddin::LoadAddinString(id);
}

void ShowGrepMessage(const std::string& text, HWND owner, LONG helpId) {
  faulthelp::IService* help = Shell().help;
  // Before the startup notification has bound the help service, the message is dropped silently.
  if (!help) return;
  BSTR caption = zo::BstrFromAnsi("");
  BSTR message = zo::BstrFromAnsi(text);
  LONG result = 0;
  help->ShowMessageBox(caption, message, static_cast<LONG>(static_cast<DWORD>(owner)), 48, helpId, &result);
  SysFreeString(message);
  SysFreeString(caption);
}

void ShowGrepHelpTopic(const char* topic) {
  faulthelp::IService* help = Shell().help;
  if (!help) return;
  BSTR text = zo::BstrFromAnsi(topic);
  help->ShowHelpTopic(text);
  SysFreeString(text);
}

void SetSelectedText(const std::string& text) { Shell().selectedText = text; }

// One command both starts and stops: during a search it only sets the cancel flag and returns
// without waiting for the worker.
void FindInFilesCommand() {
  SearchState& state = Search();
  if (state.running.load() != 0) {
    state.cancel.store(1);
    return;
  }
  // The name is read once before the dialog opens, and the same name later selects the project
  // files.
  const std::string projectName = ActiveProjectName();
  const bool projectAvailable = !projectName.empty();
  AskForSelection();
  // The dialog and the folder chooser come from the add-in's resources.
  zmfc::ResourceHandleScope resources(g_resources);
  CFindDialog dialog(projectAvailable, Shell().selectedText, Shell().settings);
  if (dialog.DoModal() != CFindDialog::kFindResult) return;
  StartSearch(dialog.request, projectAvailable, projectName);
}

void CancelAndWaitForSearch() {
  SearchState& state = Search();
  HANDLE thread = state.thread;
  // The handle is taken out of the shared state first, so a second call finds null and returns.
  state.thread = nullptr;
  if (!thread) return;
  if (state.running.load() != 0) state.cancel.store(1);
  for (;;) {
    // A plain wait could deadlock: a worker that sends a message to a window of this thread waits
    // for this thread. QS_SENDMESSAGE wakes the wait for such messages.
    const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
    // WAIT_OBJECT_0 + 1 means a sent message has arrived. The end of the thread, or a failed wait,
    // leaves the loop.
    if (woke != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    // Peeking delivers the pending sent messages; PM_NOREMOVE leaves posted ones in the queue.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  CloseHandle(thread);
}

// ---- Connect

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  GrepShell& shell = Shell();
  if (HINSTANCE resources = zaddin::AddinResourceHandle()) {
    // A module already set through SetResourceModule is kept. This has to happen before the
    // GrepText calls below, which read from it.
    if (!g_resources) g_resources = resources;
  }
  shell.settings = CDivoVeProFile{};
  shell.settings.tabName = GrepText(4206);
  shell.settings.idleText = GrepText(4205);
  shell.settings.runningText = GrepText(4207);
  const LONG instance = static_cast<LONG>(static_cast<DWORD>(zaddin::AddinResourceHandle()));
  LONG result = 0;
  if (first) {
    LONG ids[] = {ID_FIND_IN_FILES};
    if (FAILED(app->SetBitmapInfo(instance, 4200, 4201, ids, 1, cookie, &result)) || !result) return S_FALSE;
  }
  const struct {
    UINT text;
    LONG id;
  } commands[] = {{4205, ID_FIND_IN_FILES}, {4214, ID_BUILD_OPTIONS}};
  for (const auto& c : commands) {
    BSTR name = zo::BstrFromAnsi(GrepText(c.text));
    // Reset for each command, so that the success of the one before is not taken for its own.
    result = 0;
    const HRESULT hr = app->AddCommand(name, c.id, TRUE, cookie, &result);
    SysFreeString(name);
    if (FAILED(hr) || !result) return S_FALSE;
  }
  idekit::InsertMenuWithCategory(app, GrepText(4212), 8, 0x400, ID_FIND_IN_FILES, TRUE, {ID_FIND_IN_FILES}, cookie);
  const std::string options = GrepText(4213);
  idekit::InsertMenuItem(app, options, 4, 0x400, ID_BUILD_OPTIONS, FALSE, cookie);
  // The category is the part before the first newline: "A\nB" gives "A". Without a newline, find
  // returns npos and the whole text is used.
  idekit::SetCommandCategory(app, options.substr(0, options.find('\n')), {ID_BUILD_OPTIONS}, cookie);
  idekit::AddStandardButtons(app, {ID_FIND_IN_FILES, 0}, cookie);
  // A feed left from an earlier connection is released before its pointer is overwritten.
  ReleaseHeld(shell.editJump);
  if (FAILED(CFFEditJump::CreateComObject(nullptr, IID_IFFEditJump, reinterpret_cast<void**>(&shell.editJump))) ||
      !shell.editJump) {
    shell.editJump = nullptr;
    return S_FALSE;
  }
  return S_OK;
}

void DisconnectShell() {
  // The worker uses the output service: it ends before the services go.
  CancelAndWaitForSearch();
  GrepShell& shell = Shell();
  ReleaseHeld(shell.editJump);
  ReleaseHeld(shell.source);
  ReleaseHeld(shell.help);
  ReleaseHeld(shell.project);
  ReleaseHeld(shell.output);
  ReleaseHeld(shell.fileView);
}

// ---- Command

namespace {

HRESULT CommandNotify(LONG id, const VARIANT&, const VARIANT&) {
  if (id == kNotifyStartupDone) {
    BindStartupServices();
    return S_OK;
  }
  // During a search the request to quit is answered with a message and S_FALSE; without one it
  // gets S_OK like other notifications.
  if (id == kNotifyAppQueryExit && Search().running.load() != 0) {
    ShowGrepMessage(GrepText(4218), nullptr, 4218);
    return S_FALSE;
  }
  return S_OK;
}

void RunCommand(LONG id) {
  if (id == ID_FIND_IN_FILES) FindInFilesCommand();
  if (id == ID_BUILD_OPTIONS) BuildOptionsCommand();
}

// The find command stays enabled during a search because it is also the way to cancel it; only its
// text changes. For an unknown id, flags and text are left as they came in.
void CommandState(LONG id, LONG& flags, std::string& text) {
  if (id == ID_FIND_IN_FILES) {
    flags = zaddin::CMDUI_ENABLE | zaddin::CMDUI_TEXT;
    text = Search().running.load() != 0 ? GrepText(4207) : GrepText(4205);
    return;
  }
  if (id == ID_BUILD_OPTIONS || id == ID_GREPPANE_RESERVED) flags = zaddin::CMDUI_ENABLE;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {.notify = CommandNotify, .command = RunCommand, .commandUI = CommandState};

// The classes this server offers, each with its class id and name; CFFEditJump is listed although
// ConnectShell creates its own instance directly.
const zc::ClassEntry kGrepPaneClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
    zc::ClassOf<CFFEditJump>(CLSID_FFEditJump, "FFEditJump"),
};

const zc::ServerInfo kGrepPaneServer =
    zc::MakeServerInfo("GrepPane", LIBID_GrepPane, kGrepPaneClasses, "GrepPane Type Library");

}  // namespace greppane
