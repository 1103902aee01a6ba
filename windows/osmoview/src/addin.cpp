#include "addin.h"
#include "hooks.h"
#include "trackmain.h"
#include "addin/hostservice.h"
#include "addin/menupos.h"
#include "coredump.h"
#include "handlerpages.h"
#include "stateviews.h"
#include "pages.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "addin/fontcolor.h"
#include "com/comptr.h"
#include "dbgwin/arrays.h"
#include "dbgfunc/commands.h"
#include "framework.h"
#include "kernelcodes.h"
#include "links.h"
#include "mfc/dialog.h"
#include "mfc/waitcursor.h"
#include "objectlink.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "ossrv.h"
#include "rtosmessage.h"
#include "shell.h"
#include "ui/menu.h"

namespace osmo {
namespace {

// Where the add-in catches an allocation failure: the message, and the call fails.
template <class F>
HRESULT Guarded(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    AfxMessageBox("Allocation failed.", MB_OK | MB_ICONERROR);
    return E_OUTOFMEMORY;
  }
}

template <class T>
void Drop(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

bool Lookup(zaddin::IApplication* app, const char* name, REFIID iid, void** out) {
  zc::ComPtr<IDispatch> object;
  CComBSTR text(name);
  if (FAILED(app->get_Object(text, &object)) || !object) return false;
  return SUCCEEDED(object->QueryInterface(iid, out)) && *out;
}

std::vector<zaddin::ColorItem>& NoColorItems() {
  static std::vector<zaddin::ColorItem> items;
  return items;
}

// The registration's answer, read after the call has written it.
bool Registered(HRESULT hr, const LONG* result) { return SUCCEEDED(hr) && *result; }

// The position of the RTOS popup in the view menu: after the caption of
// string 14270, else 7.
LONG PopupPosition(zaddin::IApplication* app, const std::string& viewMenu) {
  return zaddin::MenuPositionAfter(app, viewMenu, zaddin::LoadAddinString(14270), 7);
}

HRESULT Connect(zaddin::IApplication* app, bool first, LONG cookie) {
  ShellState& s = Shell();
  s.app = app;
  s.cookie = cookie;
  s.table = InitialCommandTable();
  if (!Lookup(app, "PilotHubLib.Manager", pilothub::IID_IManager, reinterpret_cast<void**>(&s.manager)) ||
      FAILED(s.manager->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(&s.memory))) ||
      FAILED(s.manager->QueryInterface(pilothub::IID_IRegisterCommand, reinterpret_cast<void**>(&s.registers))) ||
      !Lookup(app, "PilotHubLib.TraceCommand", pilothub::IID_ITraceCommand, reinterpret_cast<void**>(&s.trace)))
    return S_FALSE;
  app->AddRef();
  if (!ObjectLink().BindObjectFileLink(app)) return S_FALSE;
  if (!Lookup(app, "ProjHub.Service", zc::MakeGuid("{94C945B0-3E3E-11D4-95BB-0080451131D7}"),
              reinterpret_cast<void**>(&s.project)) ||
      !Lookup(app, "PilotHubLib.EventCommand", pilothub::IID_IEventCommand, reinterpret_cast<void**>(&s.events)))
    return S_FALSE;
  app->AddRef();
  if (!BindOutputLink(app)) return S_FALSE;
  if (!Lookup(app, "TextDesk.SourceService", zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}"),
              reinterpret_cast<void**>(&s.source)))
    return S_FALSE;

  s.env = CRtosEnv();
  s.env.ReadTargetKind();
  s.env.DetectKernelKind();
  s.commands = CommandsOfKernel(s.env.kernelKind);

  LONG result = FALSE;
  if (first) {
    LONG ids[15];
    for (int i = 0; i < 15; ++i) ids[i] = s.table[static_cast<std::size_t>(i)].commandId;
    const LONG module = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
    if (!Registered(app->SetBitmapInfo(module, 14026, 14025, ids, 15, cookie, &result), &result)) return S_FALSE;
  }
  for (LONG id : s.commands) {
    CComBSTR text(zaddin::LoadAddinString(static_cast<UINT>(CommandTextId(id))).c_str());
    if (!Registered(app->AddCommand(text, id, TRUE, cookie, &result), &result)) return S_FALSE;
  }
  std::string viewMenu = zaddin::LoadAddinString(14233), rtosMenu = zaddin::LoadAddinString(14110);
  if (viewMenu.empty()) viewMenu = "View";
  if (rtosMenu.empty()) rtosMenu = "RTOS";
  if (!s.commands.empty()) {
    const LONG position = PopupPosition(app, viewMenu);
    HMENU popup = CreatePopupMenu();
    CComBSTR menu(viewMenu.c_str()), caption(rtosMenu.c_str());
    if (!Registered(app->InsertPopupMenu(menu, position, 0x400, static_cast<LONG>(static_cast<std::uint32_t>(popup)),
                                         caption, cookie, &result),
                    &result))
      return S_FALSE;
    CComBSTR path((viewMenu + "\n" + rtosMenu).c_str());
    for (LONG id : s.commands) {
      if (!Registered(app->InsertMenu(path, -1, 0x400, id, FALSE, cookie, &result), &result)) return S_FALSE;
      if (id == kTrackerCommand) app->InsertMenu(path, -1, 0xC00, 0, FALSE, cookie, &result);
    }
    std::string category = rtosMenu;
    if (!category.empty() && category[0] == '&') category.erase(0, 1);
    CComBSTR categoryText(category.c_str());
    std::vector<LONG> ids = s.commands;
    if (!Registered(app->SetCommandCategory(categoryText, ids.data(), static_cast<LONG>(ids.size()), cookie, &result),
                    &result))
      return S_FALSE;
  }
  RegisterObjectPages();
  RegisterHandlerPages();
  RegisterStateViews();
  if (!CreateWindowTemplates()) return S_FALSE;
  InstallDefaultHooks(s.hooks);
  Tracker() = std::make_unique<CTrackMain>();
  InstallTrackerHooks(s.hooks);
  if (s.hooks.makeKernel && s.env.kernelKind != 0) s.kernel = s.hooks.makeKernel(s.env.kernelKind);
  {
    CComBSTR category(rtosMenu.c_str());
    LONG index = 0;
    for (LONG id : s.commands) {
      if (id == kSettingsCommand) continue;
      if (!Registered(app->EntrySystemToolButton(kSystemToolBar, category, index++, 0, id, cookie, &result), &result))
        return S_FALSE;
    }
  }
  {
    zaddin::FontColorConfig config{"OsmoView", 0, &NoColorItems(), [] { RefreshAllKernelWindows(); }};
    config.windowName = "RTOS";
    config.defaultFace = zaddin::LoadAddinString(14292);
    config.defaultPoints = 9;
    config.fixedPitch = true;
    config.plainColours = true;
    auto fontColor = zc::MakeObject<zaddin::CFontColor>(std::move(config));
    if (!fontColor) return S_FALSE;
    fontColor->QueryInterface(zaddin::IID_IFontColor, reinterpret_cast<void**>(&s.fontColor));
    zaddin::OfferObject("FontColor", s.fontColor);
  }
  s.coreDump = zaddin::MakeOffered<CCoreDump, ICoreDump>("CoreDump");
  s.version = zaddin::FindObject("Version");
  if (s.version) s.version->AddRef();
  s.connected = true;
  RefreshAllKernelWindows();
  return S_OK;
}

void Disconnect() {
  ShellState& s = Shell();
  if (s.app) {
    DestroyWindowTemplates();
    LONG result = 0;
    s.app->DeleteSystemToolButton(kSystemToolBar, &result);
  }
  Tracker().reset();
  delete s.kernel;
  s.kernel = nullptr;
  ReleaseKernelNames();
  ObjectLink().Release();
  ReleaseOutputLink();
  Drop(s.manager);
  Drop(s.memory);
  Drop(s.registers);
  Drop(s.trace);
  Drop(s.project);
  Drop(s.events);
  Drop(s.source);
  Drop(s.fontColor);
  Drop(s.version);
  Drop(s.coreDump);
  const ShellHooks hooks = s.hooks;
  s = ShellState();
  s.hooks = hooks;
}

bool CookieListed(const VARIANT& list, LONG cookie) {
  const VARIANT* v = &list;
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  if ((v->vt & ~VT_BYREF) != (VT_ARRAY | VT_UI4)) return false;
  SAFEARRAY* array = v->vt & VT_BYREF ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  std::vector<std::uint32_t> cookies;
  if (!dbgwin::ReadIdArray(array, cookies)) return false;
  return std::find(cookies.begin(), cookies.end(), static_cast<std::uint32_t>(cookie)) != cookies.end();
}

bool IsShortZero(const VARIANT& v) {
  const VARIANT* p = &v;
  while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
  return (p->vt == VT_I2 && p->iVal == 0) || (p->vt == (VT_BYREF | VT_I2) && p->piVal && *p->piVal == 0);
}

// The VARIANT's integer (through references); false for none.
bool IntegerOf(const VARIANT& v, LONG& value) {
  CComVariant n;
  const VARIANT* p = &v;
  while (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
  if (p->vt == VT_EMPTY || p->vt == VT_BSTR) return false;
  if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(p), 0, VT_I4))) return false;
  value = n.lVal;
  return true;
}

bool IsInteger(const VARIANT& v, LONG value) {
  LONG n = 0;
  return IntegerOf(v, n) && n == value;
}

void SetSystemDownBreak() {
  ShellState& s = Shell();
  if (s.env.kernelKind == kKernelVorn || !s.kernel) return;
  CString text;
  LONG wanted = 0;
  if (ReadDebuggerProfileString("RTOS", "BrkSysDwn", text)) wanted = std::atol(static_cast<const char*>(text));
  if (wanted == 0) return;
  DWORD address = 0;
  if (s.kernel->GetSystemDownAddress(&address) == kDone) EventLink().SetSystemDownBreak(address);
}

void ReleaseTrackerResources() {
  const ShellHooks& hooks = Shell().hooks;
  if (!hooks.trackerRelease || hooks.trackerRelease() != 1) EventLink().ReleaseEventResource();
}

}  // namespace

void HandleProgramLoaded() {
  CWaitCursor wait;
  ShellState& s = Shell();
  s.env.ReadTargetKind();
  s.env.DetectKernelKind();
  s.kernelReady = s.kernel ? s.kernel->BuildObjectSet() : 0;
  if (s.kernelReady) {
    s.kernel->IsKernelReady();
    if (s.hooks.namesRefresh) s.hooks.namesRefresh();
    s.trackerReady = s.hooks.trackerSetUp ? s.hooks.trackerSetUp() : 0;
    if (s.env.kernelKind == kKernelQuori4) {
      if (s.hooks.selectOsIdFile) s.hooks.selectOsIdFile();
    } else if (s.trackerReady && s.hooks.trackerStartCheck) {
      s.hooks.trackerStartCheck();
    }
    ReleaseTrackerResources();
    SetSystemDownBreak();
  } else {
    s.trackerReady = 0;
    CloseAllKernelWindows();
  }
}

bool UpdateCommandCheck(LONG id) {
  const bool visible = KernelWindowVisible(id);
  for (RtosCommandEntry& row : Shell().table)
    if (row.commandId == id) row.checked = visible ? 1 : 0;
  return visible;
}

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  return Guarded([&] { return Connect(app, first, cookie); });
}

void DisconnectShell() { Disconnect(); }

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  ShellState& s = Shell();
  flags = 0;
  if (!s.manager || s.manager->IsNotConnected() != 0 || !s.kernelReady) return;
  flags = zaddin::CMDUI_ENABLE;
  const bool running = s.manager->IsStopped() == 0;
  if ((id >= 54150 && id <= 54161) || id == 54164) {
    if (running) flags = 0;
  } else if (id == kTrackerCommand) {
    if (running || (s.env.kernelKind == kKernelVorn && (s.env.targetFlags & 0x10))) flags = 0;
    if (!s.trackerReady) {
      flags = 0;
      return;
    }
  } else {
    return;
  }
  // A command the running target disables still shows whether its window is open.
  flags |= UpdateCommandCheck(id) ? zaddin::CMDUI_CHECK : zaddin::CMDUI_UNCHECK;
}

void CCommand::Command(LONG id) {
  if (id < kFirstCommand || id > kLastCommand) return;
  Guarded([id] {
    if (id == kSettingsCommand) {
      ShowRtosProperties(0);
      return S_OK;
    }
    bool checked = false;
    for (const RtosCommandEntry& row : Shell().table)
      if (row.commandId == id) checked = row.checked != 0;
    if (checked)
      CloseKernelWindow(id);
    else
      OpenKernelWindow(id);
    return S_OK;
  });
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  return Guarded([&]() -> HRESULT {
    ShellState& s = Shell();
    switch (id) {
      case 0x2004:
        if (CookieListed(v1, s.cookie) && IsShortZero(v2) && s.app) {
          LONG result = 0;
          s.app->CreateSystemToolButton(kSystemToolBar, &result);
        }
        break;
      case 0x200B:
        if (s.trackerReady) s.trackerReady = s.hooks.trackerCaptureCheck ? s.hooks.trackerCaptureCheck() : 0;
        break;
      case 0x2011:
        if (s.kernelReady) {
          if (s.kernel) s.kernel->InvalidateObjectSet();
          RefreshAllKernelWindows();
        }
        break;
      case 0x2040:
        if (s.kernelReady && IsInteger(v1, 275)) PassTraceToTracker(v1, v2);
        break;
      case 0x2070:
        HandleProgramLoaded();
        break;
      case 0x2600: {
        LONG channel = 0, ask = 0;
        IntegerOf(v1, channel);
        IntegerOf(v2, ask);
        if (s.kernelReady && !QueryRamTraceClear(channel, ask)) return S_FALSE;
        break;
      }
      default:
        break;
    }
    return S_OK;
  });
}

namespace {
const zc::ClassEntry kOsmoViewClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CCoreDump>(CLSID_CoreDump, "CoreDump").Threading("Apartment"),
};
}  // namespace

const zc::ServerInfo kOsmoViewServer = zc::MakeServerInfo("OsmoView", LIBID_OsmoView, kOsmoViewClasses);

BOOL OsmoViewProcessAttach(HINSTANCE self) {
  zaddin::AddinProcessAttach(self);
  // The framework falls back to the module itself.
  return zaddin::AddinResourceHandle() != self ? TRUE : FALSE;
}

}  // namespace osmo
