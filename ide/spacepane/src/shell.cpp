// SpacePane's add-in shell: connection steps, commands and the class table.
#include <strings.h>

#include "addin/hostservice.h"
#include "idekit/hostcommands.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "spacepane.h"
#include "ui/input.h"

namespace spacepane {

namespace {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{F32CD013-3DF1-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{F32CD015-3DF1-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{F32CD011-3DF1-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{FB7B04E2-58A6-11D4-B7CA-000001002264}");
inline constexpr CLSID CLSID_WorkspaceWnd = zc::MakeGuid("{558AB2A2-9362-11D4-B822-000001002264}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{BFF71275-F49C-46B7-9DA5-1C3077A95B7B}");
inline constexpr CLSID CLSID_FontColorService = zc::MakeGuid("{469049A7-4970-4FA6-984A-29BF3ACC75C2}");
inline constexpr IID LIBID_SpacePane = zc::MakeGuid("{F32CD001-3DF1-11D4-95BB-0080451131D7}");

// A host answer: the call worked and its BOOL result is TRUE.
bool HostSaidYes(HRESULT hr, LONG result) { return SUCCEEDED(hr) && result != FALSE; }

template <class Class, class Interface>
bool Offer(const char* name) {
  Interface* object = zaddin::MakeOffered<Class, Interface>(name);
  if (object) object->Release();
  return object != nullptr;
}

HRESULT RegisterWithHost(zaddin::IApplication* app, bool first, LONG cookie) {
  const LONG instance = static_cast<LONG>(zaddin::AddinResourceHandle().v);
  LONG result = 0;
  if (first) {
    LONG ids[] = {ID_SPACEPANE_TOGGLE, 1};
    const HRESULT hr = app->SetBitmapInfo(instance, IDB_SPACEPANE_SMALL, IDB_SPACEPANE_LARGE, ids, 1, cookie, &result);
    if (!HostSaidYes(hr, result)) return S_FALSE;
  }
  std::string next = SpaceText(ID_SPACEPANE_NEXT_TAB);
  const size_t br = next.rfind('\n');
  if (br != std::string::npos) next = next.substr(br + 1);
  const std::pair<std::string, LONG> commands[] = {{SpaceText(IDS_SPACEPANE_COMMAND), ID_SPACEPANE_TOGGLE},
                                                   {next, ID_SPACEPANE_NEXT_TAB}};
  for (const auto& [text, id] : commands) {
    BSTR name = zo::BstrFromAnsi(text);
    result = 0;
    const HRESULT hr = app->AddCommand(name, id, TRUE, cookie, &result);
    SysFreeString(name);
    if (!HostSaidYes(hr, result)) return S_FALSE;
  }
  idekit::InsertMenuWithCategory(app, SpaceText(IDS_SPACEPANE_MENU), 0, 0x400, ID_SPACEPANE_TOGGLE, FALSE,
                                 {ID_SPACEPANE_TOGGLE, ID_SPACEPANE_NEXT_TAB}, cookie);
  idekit::AddStandardButtons(app, {ID_SPACEPANE_TOGGLE}, cookie);
  app->AddKeyBinding(instance, IDR_SPACEPANE_KEYS, cookie, &result);
  return S_OK;
}

// The first bar id from 256 that the frame does not use.
UINT FreeBarId(CFrameWnd* frame) {
  UINT id = 256;
  while (frame->GetControlBar(id)) ++id;
  return id;
}

}  // namespace

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  if (RegisterWithHost(app, first, cookie) != S_OK) return S_FALSE;
  if (!Offer<CService, IService>("Service") || !Offer<CSpaceFontColor, zaddin::IFontColor>("FontColor") ||
      !Offer<CFontColorService, IFontColorService>("FontColorService") ||
      !Offer<CWorkspaceWnd, IWorkspaceWnd>("WorkspaceWnd"))
    return S_FALSE;
  SpaceWindow& window = SpaceWindow::Get();
  auto* bar = new CWorkspaceDocking;
  // A host without a docking frame (no user interface) gets a tab window
  // on its main window, or on none.
  if (auto* frame = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd())) {
    if (!bar->CreateBar(frame, SpaceText(IDS_SPACEPANE_CAPTION).c_str(), FreeBarId(frame))) {
      delete bar;
      return S_FALSE;
    }
    window.barIsDocking = true;
    window.icon = ::LoadIconA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(IDI_SPACEPANE));
    if (window.icon) bar->SetIcon(window.icon, TRUE);
    ::SetCursor(::LoadCursorA(HINSTANCE(), IDC_ARROW));
  } else if (!bar->CreateTabsOnly(AfxGetMainWnd())) {
    delete bar;
    return S_FALSE;
  }
  window.bar = bar;
  return S_OK;
}

void DisconnectShell() {
  SpaceWindow& window = SpaceWindow::Get();
  if (window.bar) {
    if (window.bar->GetSafeHwnd()) window.bar->DestroyWindow();
    delete window.bar;
    window.bar = nullptr;
  }
  window.barIsDocking = false;
  if (window.icon) ::DestroyIcon(window.icon);
  window.icon = HICON();
}

namespace {

constexpr idekit::PaneCommandIds kPaneCommands = {ID_SPACEPANE_OPEN, ID_SPACEPANE_TOGGLE, ID_SPACEPANE_NEXT_TAB};

void RunCommand(LONG id) { idekit::RunPaneCommand<SpaceWindow>(kPaneCommands, id); }

void CommandState(LONG id, LONG& flags, std::string&) {
  idekit::PaneCommandState<SpaceWindow>(kPaneCommands, id, flags);
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {.command = RunCommand, .commandUI = CommandState};

namespace {

const zc::ClassEntry kSpacePaneClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command"),
    zc::ClassOf<CService>(CLSID_Service, "Service"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version"),
    zc::ClassOf<CWorkspaceWnd>(CLSID_WorkspaceWnd, "WorkspaceWnd"),
    zc::ClassOf<CSpaceFontColor>(CLSID_FontColor, "FontColor"),
    zc::ClassOf<CFontColorService>(CLSID_FontColorService, "FontColorService"),
};

}  // namespace

const zc::ServerInfo kSpacePaneServer =
    zc::MakeServerInfo("SpacePane", LIBID_SpacePane, kSpacePaneClasses, "SpacePane Type Library");

}  // namespace spacepane
