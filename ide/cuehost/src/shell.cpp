// CueHost's add-in shell: what it registers with the host, the partners it
// binds, the notifications and commands it handles, and its classes.
#include <strings.h>

#include <algorithm>

#include "addin/hostservice.h"
#include "cuehostobjects.h"
#include "idekit/hostobject.h"
#include "logpane/service.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "pilothub/manager.h"
#include "shell/commdlg.h"
#include "symstore/evalobjects.h"
#include "treedesk/service.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "zelt/statusbar.h"

namespace cuehost {

namespace {

LONG CallWithText(const std::string& text, const std::function<HRESULT(BSTR, LONG*)>& call) {
  BSTR b = zo::BstrFromAnsi(text);
  LONG result = 0;
  const HRESULT hr = call(b, &result);
  SysFreeString(b);
  return FAILED(hr) ? FALSE : result;
}

zelt::IStatusBarEx* StatusBar(zaddin::IApplication* app) {
  return idekit::HostObject<zelt::IStatusBarEx>(app, "Zelt.StatusBarEx", zelt::IID_IStatusBarEx);
}

// The separator and the two commands go after the caption 13723 of the
// menu 13701 (after its third entry when it is not there).
void PlaceMenuCommands(zaddin::IApplication* app, LONG cookie) {
  const std::string menu = CueText(13701);
  BSTR path = zo::BstrFromAnsi(menu);
  BSTR captions = nullptr;
  LONG position = 3;
  if (SUCCEEDED(app->GetMenuCaptions(path, &captions)) && captions) {
    const std::string text = zo::AnsiFromBstr(captions);
    const std::size_t at = text.find(CueText(13723));
    if (at != std::string::npos)
      position = std::max<LONG>(1, static_cast<LONG>(std::count(text.begin(), text.begin() + at, '\n')));
  }
  SysFreeString(captions);
  LONG result = 0;
  app->InsertMenu(path, position + 1, 0x800, 0, FALSE, cookie, &result);
  app->InsertMenu(path, position + 2, 0x400, ID_CUE_RUN_SCRIPT, TRUE, cookie, &result);
  app->InsertMenu(path, position + 3, 0x400, ID_CUE_STOP_SCRIPT, TRUE, cookie, &result);
  SysFreeString(path);
}

// The named host object as Interface in held (null when nothing answers
// the name); false when the object is there but lacks the interface.
template <class Interface>
bool BindIfOffered(const char* name, REFIID iid, Interface*& held) {
  IDispatch* found = zaddin::BindHostObject<IDispatch>(name, IID_IDispatch);
  if (!found) return true;
  const HRESULT hr = found->QueryInterface(iid, reinterpret_cast<void**>(&held));
  found->Release();
  if (SUCCEEDED(hr)) return true;
  held = nullptr;
  return false;
}

bool Running() { return Context().state.load() == kScriptRunning; }

}  // namespace

std::string AskScriptFile() {
  static std::string remembered;
  if (remembered.empty()) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    remembered = current;
  }
  std::string filter = CueText(13703);
  std::replace(filter.begin(), filter.end(), '|', '\0');
  filter.push_back('\0');
  char file[MAX_PATH] = {};
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Context().mainWindow;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = remembered.c_str();
  dialog.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&dialog)) return {};
  std::string chosen = file;
  const std::size_t slash = chosen.find_last_of('\\');
  if (slash != std::string::npos) remembered = chosen.substr(0, slash);
  if (GetFileAttributesA(chosen.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxA(Context().mainWindow, "Invalid file name", nullptr, MB_OK);
    return {};
  }
  std::transform(chosen.begin(), chosen.end(), chosen.begin(), [](unsigned char c) { return std::tolower(c); });
  if (chosen.find(".zis") == std::string::npos) {
    MessageBoxA(Context().mainWindow, "Invalid file extension", nullptr, MB_OK);
    return {};
  }
  return chosen;
}

HRESULT BindStartupPartners() {
  Partners& partners = Context().partners;
  if (!partners.evaluator) {
    if (!BindIfOffered("SymStore.Evaluate", symstore::IID_IEvaluate, partners.evaluator)) return S_FALSE;
    if (partners.evaluator && !BindIfOffered("PilotHubLib.Manager", pilothub::IID_IManager, partners.manager))
      return S_FALSE;
  }
  if (!partners.files)
    partners.files = zaddin::BindHostObject<treedesk::IService>("TreeDesk.Service", treedesk::IID_IService);
  if (!partners.files) return S_FALSE;
  if (!partners.output) {
    partners.output = zaddin::BindHostObject<logpane::IService>("LogPane.Service", logpane::IID_IService);
    if (!partners.output) return S_FALSE;
    BSTR tab = zo::BstrFromAnsi(CueText(13702));
    partners.output->AddTab(5, tab, Context().cookie);
    SysFreeString(tab);
  }
  return S_OK;
}

// ---- Connect

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  ScriptContext& context = Context();
  Partners& partners = context.partners;
  context.cookie = cookie;
  if (first) {
    LONG ids[] = {ID_CUE_RUN_SCRIPT, ID_CUE_STOP_SCRIPT};
    LONG result = 0;
    const LONG instance = static_cast<LONG>(zaddin::AddinResourceHandle().v);
    if (FAILED(app->SetBitmapInfo(instance, 13721, 13722, ids, 2, cookie, &result)) || !result) return S_FALSE;
  }
  for (LONG id : {ID_CUE_RUN_SCRIPT, ID_CUE_STOP_SCRIPT}) {
    const UINT text = id == ID_CUE_RUN_SCRIPT ? 13721 : 13722;
    if (!CallWithText(CueText(text), [&](BSTR name, LONG* r) { return app->AddCommand(name, id, TRUE, cookie, r); }))
      return S_FALSE;
  }
  PlaceMenuCommands(app, cookie);
  LONG category[] = {ID_CUE_RUN_SCRIPT, ID_CUE_STOP_SCRIPT};
  if (!CallWithText(CueText(13701),
                    [&](BSTR name, LONG* r) { return app->SetCommandCategory(name, category, 2, cookie, r); }))
    return S_FALSE;
  zaddin::DropHeld(partners.appDispatch);
  if (FAILED(app->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&partners.appDispatch))))
    partners.appDispatch = nullptr;
  app->AddRef();
  zaddin::DropHeld(partners.app);
  partners.app = app;
  zaddin::DropHeld(partners.service);
  zaddin::DropHeld(partners.cue);
  partners.service = zaddin::MakeOffered<CService, IService>("Service");
  partners.cue = zaddin::MakeOffered<CCue, ICue>("Cue");
  if (!partners.service || !partners.cue || !partners.appDispatch) return S_FALSE;
  if (CWnd* main = AfxGetMainWnd()) context.mainWindow = main->GetSafeHwnd();
  context.state = 0;
  zelt::IStatusBarEx* bar = StatusBar(app);
  if (!bar) return S_FALSE;
  CallWithText("AutoExe", [&](BSTR name, LONG* r) { return bar->AddPaneShare(name, 65, r); });
  bar->Release();
  UpdateStatusPane();
  if (!context.stopEvent) context.stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CallWithText(CueText(13703),
               [&](BSTR text, LONG* r) { return app->AddOpenFileType(text, FALSE, 2, TRUE, cookie, r); });
  context.beepOnEnd = 0;
  return S_OK;
}

void DisconnectShell() {
  ScriptContext& context = Context();
  Partners& partners = context.partners;
  if (partners.app) {
    if (zelt::IStatusBarEx* bar = StatusBar(partners.app)) {
      CallWithText("AutoExe", [&](BSTR name, LONG* r) { return bar->DelPaneShare(name, r); });
      bar->Release();
    }
  }
  zaddin::DropHeld(partners.service);
  zaddin::DropHeld(partners.cue);
  zaddin::DropHeld(partners.output);
  zaddin::DropHeld(partners.files);
  zaddin::DropHeld(partners.evaluator);
  zaddin::DropHeld(partners.manager);
  zaddin::DropHeld(partners.appDispatch);
  zaddin::DropHeld(partners.app);
  if (context.stopEvent) CloseHandle(context.stopEvent);
  context.stopEvent = nullptr;
}

// ---- Command

namespace {

HRESULT CommandObject(BSTR name, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!name) return S_FALSE;
  return zaddin::OfferedObject(name, object);
}

HRESULT CommandNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  ScriptContext& context = Context();
  switch (id) {
    case kNotifyOpenFileAsType:
      if (Running() || v1.vt != VT_BSTR) return S_FALSE;
      return StartTopLevelRun(zo::AnsiFromBstr(v1.bstrVal));
    case kNotifyStartupDone:
      return BindStartupPartners();
    case kNotifyAppQueryExit: {
      if (!Running()) return S_OK;
      // One line without a carriage return of its own.
      std::string line = MessageLine(kCodeExitRefused, CueText(13726));
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
      if (IService* service = context.partners.service) {
        BSTR text = zo::BstrFromAnsi(line);
        service->AddLogString(text);
        SysFreeString(text);
      }
      return S_FALSE;
    }
    case kNotifyDebugStopRequested:
      RequestUserStop(false);
      return S_OK;
    case kNotifyScriptEnd:
      UpdateStatusPane();
      return S_OK;
    case kNotifyToolAccessBegin:
      context.toolCall = true;
      return S_OK;
    case kNotifyToolAccessEnd:
      context.toolCall = false;
      return S_OK;
    default:
      return S_OK;
  }
}

void RunCommand(LONG id) {
  if (id == ID_CUE_RUN_SCRIPT) {
    if (Running()) return;
    const std::string file = AskScriptFile();
    if (!file.empty()) StartTopLevelRun(file);
  } else if (id == ID_CUE_STOP_SCRIPT) {
    RequestUserStop(true);
  }
}

void CommandState(LONG id, LONG& flags, std::string&) {
  if (id == ID_CUE_RUN_SCRIPT)
    flags = Running() ? 0 : zaddin::CMDUI_ENABLE;
  else if (id == ID_CUE_STOP_SCRIPT)
    flags = Running() ? zaddin::CMDUI_ENABLE : 0;
  else
    flags = zaddin::CMDUI_ENABLE;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {CommandObject, CommandNotify, RunCommand, CommandState};

const zc::ClassEntry kCueHostClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"),
    zc::ClassOf<CCue>(CLSID_Cue, "Cue").Description("Cue Class"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
};

const zc::ServerInfo kCueHostServer =
    zc::MakeServerInfo("CueHost", LIBID_CueHost, kCueHostClasses, "CueHost Type Library");

}  // namespace cuehost
