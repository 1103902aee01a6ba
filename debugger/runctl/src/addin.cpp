#include "runctl/addin.h"

#include <memory>

#include "hostpartners.h"
#include "oleaut/bstr.h"
#include "runctl/iservice.h"
#include "runctl/service.h"
#include "runctl/shell.h"
#include "options/debugoption.h"
#include "options/liveoptions.h"
#include "options/optionauto.h"
#include "script/debuggerauto.h"
#include "script/livehost.h"
#include "script/livemaps.h"
#include "script/livetarget.h"
#include "script/livetimer.h"
#include "script/memorymaps.h"
#include "script/protectmaps.h"
#include "script/targetauto.h"
#include "script/timerauto.h"
#include "tree/livetree.h"

namespace runctl {
namespace {

// The add-in's single component instance.
struct Component {
  std::unique_ptr<HostPartners> partners;
  std::unique_ptr<Service> service;
  std::unique_ptr<Shell> shell;
  // The script objects and their partners.
  std::unique_ptr<script::LiveDebuggerHost> scriptHost;
  zc::ComPtr<zc::ComObject<CService>> serviceObject;
  zc::ComPtr<zc::ComObject<script::CDebuggerAuto>> debugger;
  std::unique_ptr<options::LiveOptionHost> optionHost;
  zc::ComPtr<zc::ComObject<options::CDebugOption>> debugOption;
  zc::ComPtr<zc::ComObject<options::CDebuggerOptionAuto>> optionAuto;
  std::unique_ptr<script::LiveTargetHost> targetHost;
  zc::ComPtr<zc::ComObject<script::CTargetAuto>> target;
  std::unique_ptr<script::LiveTimerHost> timerHost;
  zc::ComPtr<zc::ComObject<script::CTimerAuto>> timer;
  std::unique_ptr<script::LiveMapsHost> mapsHost;
  zc::ComPtr<zc::ComObject<script::CMemoryMapAuto>> maps;
  zc::ComPtr<zc::ComObject<script::CProtectMemoryMapAuto>> protect;
  // The debugger tree page in the workspace window.
  std::unique_ptr<TreePage> tree;
};

Component& TheComponent() {
  static Component component;
  return component;
}

void DropComponent() {
  Component& c = TheComponent();
  SetActiveService(nullptr);
  SetProfileFinder(nullptr);
  if (c.service) {
    c.service->treeNotify = nullptr;
    c.service->treeTimerSettings = nullptr;
    c.service->treeAddProfile = nullptr;
  }
  c.tree.reset();
  // A script may still hold the objects: they answer E_FAIL from now on.
  if (c.debugger) c.debugger->Attach(nullptr, nullptr);
  if (c.debugOption) c.debugOption->Attach(nullptr);
  if (c.optionAuto) c.optionAuto->Attach(nullptr);
  if (c.target) c.target->Attach(nullptr);
  if (c.timer) c.timer->Attach(nullptr);
  if (c.maps) c.maps->Attach(nullptr);
  if (c.protect) c.protect->Attach(nullptr);
  if (c.targetHost) c.targetHost->SetMemoryMaps(nullptr);
  if (c.optionHost) c.optionHost->SetProtectMemoryMaps(nullptr);
  c.maps = nullptr;
  c.protect = nullptr;
  c.mapsHost.reset();
  c.timer = nullptr;
  c.timerHost.reset();
  if (c.partners) c.partners->SetOptionSheet(nullptr);
  c.target = nullptr;
  c.targetHost.reset();
  c.debugger = nullptr;
  c.debugOption = nullptr;
  c.optionAuto = nullptr;
  c.optionHost.reset();
  c.serviceObject = nullptr;
  c.scriptHost.reset();
  c.shell.reset();
  c.service.reset();
  c.partners.reset();
}

// Attaches the made object to its hosts and offers it by name; false when
// it could not be made.
template <class Object, class... Hosts>
bool Offered(const char* name, Object& object, Hosts*... hosts) {
  if (!object) return false;
  object->Attach(hosts...);
  zaddin::OfferObject(name, object.Get());
  return true;
}

}  // namespace

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  Component& c = TheComponent();
  DropComponent();
  c.partners = std::make_unique<HostPartners>(app);
  c.service = std::make_unique<Service>(*c.partners, *c.partners);
  c.partners->SetService(c.service.get());
  c.partners->SetCookie(cookie);
  c.shell = std::make_unique<Shell>(zaddin::AddinResourceHandle(), *c.partners, *c.service);
  HRESULT hr = c.shell->Connect(app, first, cookie);
  if (hr == S_OK) {
    // RunCtl's own objects; the script objects and the option provider
    // join them with their pieces.
    SetActiveService(c.service.get());
    zc::ComPtr<zc::ComObject<CService>> service = zc::MakeObject<CService>();
    if (service)
      zaddin::OfferObject("Service", service.Get());
    else
      hr = S_FALSE;
    c.serviceObject = service;
    c.tree = std::make_unique<TreePage>(app, *c.partners, *c.service);
    TreePage* tree = c.tree.get();
    c.service->treeNotify = [tree](LONG id, LONG value, bool queryRefused) { tree->OnNotify(id, value, queryRefused); };
    c.service->treeTimerSettings = [tree] { tree->ShowTimerSettings(); };
    c.service->treeAddProfile = [tree](const std::string& file, std::string& added) {
      return tree->AddProfileFile(file, added);
    };
    c.scriptHost = std::make_unique<script::LiveDebuggerHost>(app, *c.partners, *c.shell);
    script::LiveDebuggerHost* scriptHost = c.scriptHost.get();
    SetProfileFinder([scriptHost](const std::string& name) { return scriptHost->FindProfile(name); });
    c.debugger = zc::MakeObject<script::CDebuggerAuto>();
    if (!service || !Offered("Debugger", c.debugger, c.scriptHost.get(), service.Get())) hr = S_FALSE;
    c.mapsHost = std::make_unique<script::LiveMapsHost>(*c.partners, *c.scriptHost);
    c.maps = zc::MakeObject<script::CMemoryMapAuto>();
    c.protect = zc::MakeObject<script::CProtectMemoryMapAuto>();
    // The protected ranges are reached through the debugger option object.
    if (!c.protect || !Offered("MemoryMaps", c.maps, c.mapsHost.get())) hr = S_FALSE;
    if (c.protect) c.protect->Attach(c.mapsHost.get());
    c.optionHost = std::make_unique<options::LiveOptionHost>(app, *c.partners, *c.service, *c.scriptHost);
    c.optionHost->SetProtectMemoryMaps(c.protect.Get());
    c.debugOption = zc::MakeObject<options::CDebugOption>();
    c.optionAuto = zc::MakeObject<options::CDebuggerOptionAuto>();
    if (c.debugOption && c.optionAuto && Offered("DebugOption", c.debugOption, c.optionHost.get()) &&
        Offered("DebuggerOptionAuto", c.optionAuto, c.optionHost.get())) {
      options::CDebugOption* option = c.debugOption.Get();
      c.partners->SetOptionSheet([option] { option->ShowDebugOptionSheet(); });
    } else {
      hr = S_FALSE;
    }
    c.targetHost = std::make_unique<script::LiveTargetHost>(*c.partners, *c.service, *c.shell, *c.scriptHost);
    c.targetHost->SetMemoryMaps(c.maps.Get());
    c.target = zc::MakeObject<script::CTargetAuto>();
    if (!Offered("Target", c.target, c.targetHost.get())) hr = S_FALSE;
    c.timerHost = std::make_unique<script::LiveTimerHost>(app, *c.partners, *c.service, *c.shell, *c.scriptHost);
    c.timer = zc::MakeObject<script::CTimerAuto>();
    if (!Offered("Timer", c.timer, c.timerHost.get())) hr = S_FALSE;
  }
  if (hr != S_OK) {
    if (c.shell) c.shell->Disconnect();
    DropComponent();
  }
  return hr;
}

void DisconnectShell() {
  Component& c = TheComponent();
  if (c.shell) c.shell->Disconnect();
  if (c.partners) c.partners->Release();
  DropComponent();
}

HRESULT CCommand::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  Component& c = TheComponent();
  if (!c.shell) return S_OK;
  if (id == NOTIFY_STARTUP_DONE) return c.partners->Bind() ? S_OK : S_FALSE;
  return c.shell->Notify(id, v1, v2);
}

HRESULT CCommand::OnCommand(LONG id) {
  Component& c = TheComponent();
  return c.shell ? c.shell->Command(id) : S_FALSE;
}

HRESULT CCommand::QueryCmdUI(LONG id, LONG* flags, BSTR* text) {
  if (!flags) return E_POINTER;
  *flags = 0;
  Component& c = TheComponent();
  if (!c.shell) return S_FALSE;
  std::string caption;
  const HRESULT hr = c.shell->CommandUI(id, *flags, caption);
  if ((*flags & zaddin::CMDUI_TEXT) && text) *text = zo::BstrFromAnsi(caption);
  return hr;
}

namespace {
const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
};
}  // namespace

const zc::ServerInfo kRunCtlServer = zc::MakeServerInfo("RunCtl", LIBID_RunCtl, kClasses);

}  // namespace runctl
