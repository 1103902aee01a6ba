#include "tree/livetree.h"

#include <cstdint>

#include "addin/addin.h"
#include "com/objbase.h"
#include "conn/liveobjects.h"
#include "conn/objectcasts.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "hostpartners.h"
#include "mfc/app.h"
#include "mfc/commdlg.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "res/res.h"
#include "tree/profilecmds.h"
#include "tree/timercmds.h"
#include "runctl/service.h"
#include "spacepane/service.h"
#include "textdesk/isourceservice.h"
#include "tree/debugview.h"
#include "tree/profilesheet.h"
#include "treedesk/service.h"
#include "ui/msgbox.h"
#include "zelt/workspace.h"

namespace runctl {
namespace {

constexpr UINT kTreeMenu = 9004;
constexpr UINT kTabCaption = 11309;
constexpr LONG kTabPosition = 2;
constexpr LONG kTabImage = 9004;
constexpr UINT kViewId = 0xE900;

// An object of one call, released at its end.
class Ref {
 public:
  explicit Ref(IDispatch* d) : d_(d) {}
  ~Ref() {
    if (d_) d_->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  IDispatch* get() const { return d_; }
  explicit operator bool() const { return d_ != nullptr; }

 private:
  IDispatch* d_;
};

// A text the workspace (counted, or null) answers of the profiles of the
// current project.
std::string WorkspaceProfileText(IDispatch* object, HRESULT (zelt::IWorkspace::*member)(BSTR, BSTR, BSTR*)) {
  Ref workspace(object);
  if (!workspace) return {};
  CComBSTR project(""), kind("zdp");
  BSTR text = nullptr;
  (static_cast<zelt::IWorkspace*>(workspace.get())->*member)(project.m_str, kind.m_str, &text);
  return zo::TakeText(text);
}

// A VT_ARRAY | VT_UI4 list, cleared at the end of the call.
class UI4List {
 public:
  explicit UI4List(const std::vector<ULONG>& values) : v_(conn::UI4ListVariant(values)) {}
  ~UI4List() { VariantClear(&v_); }
  UI4List(const UI4List&) = delete;
  UI4List& operator=(const UI4List&) = delete;
  const VARIANT& get() const { return v_; }

 private:
  VARIANT v_;
};

std::vector<ULONG> NonZero(const std::vector<ULONG>& values) {
  std::vector<ULONG> out;
  for (ULONG v : values)
    if (v) out.push_back(v);
  return out;
}

}  // namespace

LiveTreePartners::~LiveTreePartners() {
  if (template_) template_->Release();
}

IDispatch* LiveTreePartners::Object(const char* name) const {
  if (!app_) return nullptr;
  CComBSTR text(name);
  IDispatch* object = nullptr;
  if (FAILED(app_->get_Object(text.m_str, &object))) return nullptr;
  return object;
}

std::string LiveTreePartners::String(UINT id) { return partners_.Text(id); }
HINSTANCE LiveTreePartners::Resources() { return zaddin::AddinResourceHandle(); }

std::string LiveTreePartners::ActiveProfile() {
  return WorkspaceProfileText(Object("Zelt.Workspace"), &zelt::IWorkspace::GetActiveProfile);
}

std::string LiveTreePartners::ProfileList() {
  return WorkspaceProfileText(Object("Zelt.Workspace"), &zelt::IWorkspace::GetProfileList);
}

std::string LiveTreePartners::CurrentProjectName() { return partners_.CurrentProjectName(); }

std::string LiveTreePartners::WorkspaceName() {
  Ref workspace(Object("Zelt.Workspace"));
  if (!workspace) return {};
  BSTR name = nullptr;
  static_cast<zelt::IWorkspace*>(workspace.get())->get_WorkspaceName(&name);
  return zo::TakeText(name);
}

std::string LiveTreePartners::ProfileFileString(const std::string& path, const std::string& section,
                                                const std::string& key) {
  return partners_.ConnectionHost().GetProfileString(path, section, key, std::string());
}

LONG LiveTreePartners::ProfileFileInt(const std::string& path, const std::string& section, const std::string& key,
                                      LONG fallback) {
  return partners_.ConnectionHost().GetProfileInt(path, section, key, fallback);
}

LONG LiveTreePartners::GetProfileInt(const std::string& section, const std::string& key, LONG fallback) {
  return partners_.ProfileInt(section, key, fallback);
}

void LiveTreePartners::WriteProfileInt(const std::string& section, const std::string& key, LONG value) {
  partners_.WriteProfileInt(section, key, value);
}

void LiveTreePartners::DeleteProfileSection(const std::string& section) {
  partners_.ConnectionHost().DeleteProfileSection(std::string(), section);
}

void LiveTreePartners::SetProfileModified() { partners_.ConnectionHost().SetProfileModified(true); }

void LiveTreePartners::WriteProfileFileString(const std::string& path, const std::string& section,
                                              const std::string& key, const std::string& value) {
  partners_.ConnectionHost().WriteProfileString(path, section, key, value);
}

LONG LiveTreePartners::ConfigInt(const std::string& section, const std::string& key, LONG fallback) {
  return partners_.ConfigInt(section, key, fallback);
}

std::string LiveTreePartners::ConfigString(const std::string& section, const std::string& key,
                                           const std::string& fallback) {
  return partners_.ConnectionHost().ConfigString(section, key, fallback);
}

HRESULT LiveTreePartners::ActivateProfile(const std::string& name) { return partners_.ActivateProfile(name); }

void LiveTreePartners::ShowHelp(const std::string& topic) { zaddin::ShowCpuHelp(topic); }

void LiveTreePartners::ShowFailure(HRESULT hr, const std::string& text) {
  if (!FAILED(hr)) return;
  if ((hr & 0x7F0000) == 0x40000 && ((hr >> 8) & 0xFF) >= 2)
    partners_.ShowErrorMessage(static_cast<LONG>(0xE10B0000u | (static_cast<ULONG>(hr) & 0xFFFF)), text);
  else
    partners_.ShowSystemErrorMessage(hr);
}

std::string LiveTreePartners::ProjectDevice() {
  Ref files(Object("TreeDesk.Service"));
  if (!files) return {};
  IDispatch* typed = nullptr;
  if (FAILED(files.get()->QueryInterface(treedesk::IID_IService, reinterpret_cast<void**>(&typed))) || !typed)
    return {};
  Ref service(typed);
  BSTR cpu = nullptr;
  static_cast<treedesk::IService*>(typed)->GetCPU(&cpu);
  return zo::TakeText(cpu);
}

bool LiveTreePartners::ScriptRunning() { return partners_.ScriptRunning(); }
bool LiveTreePartners::QueryLeaveDebugMode() { return service_.QueryLeaveDebugMode(true); }
bool LiveTreePartners::DebugMode() { return service_.DebugMode(); }

bool LiveTreePartners::IsStopped() {
  IDispatch* execution = partners_.Execution();
  return execution && static_cast<pilothub::IExecutionCommand*>(execution)->IsStopped() != S_OK;
}

HRESULT LiveTreePartners::GetBreakpointList(std::vector<ULONG>& events) {
  IDispatch* event = partners_.Event();
  if (!event) return E_NOINTERFACE;
  return conn::AskHandleList([&](VARIANT list) { return AsEvent(event)->GetBreakItems(list); }, events);
}

HRESULT LiveTreePartners::GetTopLevelList(std::vector<ULONG>& events) {
  IDispatch* event = partners_.Event();
  if (!event) return E_NOINTERFACE;
  return conn::AskHandleList([&](VARIANT list) { return AsEvent(event)->GetTopLevelItems(list); }, events);
}

HRESULT LiveTreePartners::GetConnectionMembers(ULONG connection, std::vector<ULONG>& members) {
  IDispatch* event = partners_.Event();
  if (!event) return E_NOINTERFACE;
  return conn::AskHandleList([&](VARIANT list) { return AsEvent(event)->GetConnectionMembers(connection, list); },
                             members);
}

LONG LiveTreePartners::GetEventKind(ULONG event) {
  LONG kind = -1;
  if (IDispatch* object = partners_.Event()) AsEvent(object)->GetItemKind(event, &kind);
  return kind;
}

std::string LiveTreePartners::GetEventDisplayText(ULONG event) {
  IDispatch* object = partners_.Event();
  if (!object) return {};
  BSTR text = nullptr;
  AsEvent(object)->GetEventText(event, &text);
  return zo::TakeText(text);
}

LONG LiveTreePartners::GetEventImageIndex(ULONG event) {
  LONG image = 0;
  if (IDispatch* object = partners_.Event()) AsEvent(object)->GetEventImageIndex(event, &image);
  return image;
}

HBITMAP LiveTreePartners::GetEventImageList(LONG size) {
  LONG bitmap = 0;
  if (IDispatch* object = partners_.Event()) AsEvent(object)->GetImageStrip(static_cast<SHORT>(size), &bitmap);
  return HBITMAP(static_cast<std::uint32_t>(bitmap));
}

LONG LiveTreePartners::IsEventEnabled(ULONG event) {
  IDispatch* object = partners_.Event();
  return object && AsEvent(object)->IsItemSet(event) == S_FALSE ? 1 : 0;
}

LONG LiveTreePartners::GetEventSensitive() {
  LONG value = 1;
  if (IDispatch* object = partners_.Event()) AsEvent(object)->GetSensitive(&value);
  return value;
}

HRESULT LiveTreePartners::IsEnableEventSetRun(const VARIANT& argument) {
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = conn::CallNamedFunction(partners_.Event(), "IsEnableEventSetRun", argument, &result);
  VariantClear(&result);
  return hr;
}

bool LiveTreePartners::IsTimerEnabled() {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  LONG flag = 0;
  if (timer) AsTimer(timer.get())->IsTimerEnabled(&flag);
  return flag != 0;
}

LONG LiveTreePartners::GetTimerCount(LONG unit) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  SHORT count = 0;
  if (timer) AsTimer(timer.get())->GetTimerCount(unit, &count);
  return count;
}

std::string LiveTreePartners::GetTimerValueText(LONG unit, LONG index) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  if (!timer) return {};
  BSTR text = nullptr;
  AsTimer(timer.get())->GetTimerValueText(unit, index, &text);
  return zo::TakeText(text);
}

LONG LiveTreePartners::GetTimerClock(LONG unit) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  SHORT clock = -1;
  if (timer) AsTimer(timer.get())->GetTimerClock(unit, &clock);
  return clock;
}

HRESULT LiveTreePartners::GetLapExpandValueString(LONG lap, std::string& text) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  if (!timer) return E_NOINTERFACE;
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = conn::CallNamedFunction(timer.get(), "GetLapExpandValueStringRun", CComVariant(lap), &result);
  if (SUCCEEDED(hr) && result.vt == VT_BSTR) text = zo::AnsiFromBstr(result.bstrVal);
  VariantClear(&result);
  return hr;
}

HRESULT LiveTreePartners::SetTimerClock(LONG unit, LONG clock) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  return timer ? AsTimer(timer.get())->SetTimerClock(unit, clock) : E_NOINTERFACE;
}

LONG LiveTreePartners::GetEnableUnit(LONG unit) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  SHORT mask = 0;
  if (timer) AsTimer(timer.get())->GetEnableUnit(unit, &mask);
  return mask;
}

std::string LiveTreePartners::GetSimulatorCpuClock() {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  if (!timer) return {};
  BSTR text = nullptr;
  AsTimer(timer.get())->GetSimulatorCpuClock(&text);
  return zo::TakeText(text);
}

HRESULT LiveTreePartners::SetSimulatorCpuClock(const std::string& text) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  CComBSTR value(text);
  return timer ? AsTimer(timer.get())->SetSimulatorCpuClock(value.m_str) : E_NOINTERFACE;
}

SHORT LiveTreePartners::IsCpuClockFixed() {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  SHORT fixed = 1;
  if (timer) AsTimer(timer.get())->HasReferenceClock(&fixed);
  return fixed;
}

HRESULT LiveTreePartners::ClearTimer(LONG unit, LONG number) {
  Ref timer(Object("PilotHubLib.TimerCommand"));
  return timer ? AsTimer(timer.get())->ClearTimer(unit, number) : E_NOINTERFACE;
}

HRESULT LiveTreePartners::GetDebugLevel(const std::string& name, LONG& level) {
  IDispatch* target = partners_.Target();
  if (!target) return E_NOINTERFACE;
  CComBSTR text(name);
  VARIANT value, number;
  VariantInit(&value);
  VariantInit(&number);
  HRESULT hr = static_cast<pilothub::ITargetCommand*>(target)->GetTargetParameter(text.m_str, &value);
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4))) level = number.lVal;
  VariantClear(&value);
  return hr;
}

HRESULT LiveTreePartners::CallWindow(const std::string& object, const std::string& member,
                                     const std::vector<VARIANT>& args, VARIANT* result, HRESULT* raised, WORD kind) {
  Ref target(Object(object.c_str()));
  if (!target) return DISP_E_UNKNOWNINTERFACE;
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(target.get(), member.c_str(), &id);
  if (FAILED(hr)) return hr;
  EXCEPINFO excep{};
  hr = zo::Invoke(target.get(), id, kind, args.data(), args.size(), result, &excep);
  if (hr == DISP_E_EXCEPTION && raised) *raised = excep.scode ? excep.scode : static_cast<HRESULT>(excep.wCode);
  zo::ClearExcepInfo(&excep);
  return hr;
}

HRESULT LiveTreePartners::EnableEvents(const VARIANT& list, LONG flag) {
  IDispatch* event = partners_.Event();
  return event ? AsEvent(event)->SetEventsEnabled(list, flag) : E_NOINTERFACE;
}

HRESULT LiveTreePartners::RemoveEvents(const VARIANT& list) {
  IDispatch* event = partners_.Event();
  return event ? AsEvent(event)->RemoveEventItems(list) : E_NOINTERFACE;
}

HRESULT LiveTreePartners::GetEventDisplayAddress(ULONG event, std::string& file, LONG& value, LONG& start) {
  IDispatch* object = partners_.Event();
  if (!object) return E_NOINTERFACE;
  zc::ComPtr<pilothub::IEventInfo> info;
  HRESULT hr = HandedAs([&](IUnknown** copy) { return AsEvent(object)->CopyItem(event, copy); }, E_FAIL, info);
  if (FAILED(hr)) return hr;
  BSTR text = nullptr;
  hr = info->GetDisplayAddress(&text, &value);
  file = zo::TakeText(text);
  if (hr == S_OK) info->get_AddressSValue(&start);
  return hr;
}

HRESULT LiveTreePartners::OpenSource(LONG kind, const std::string& file, LONG line, LONG address) {
  Ref sources(Object("TextDesk.SourceService"));
  if (!sources) return E_NOINTERFACE;
  IDispatch* typed = nullptr;
  if (FAILED(sources.get()->QueryInterface(textdesk::IID_ISourceService, reinterpret_cast<void**>(&typed))) || !typed)
    return E_NOINTERFACE;
  Ref service(typed);
  CComBSTR path(file);
  return static_cast<textdesk::ISourceService*>(typed)->OpenSource(static_cast<SHORT>(kind), path.m_str, nullptr, line,
                                                                   address);
}

HRESULT LiveTreePartners::CloseWorkspaceWindow() {
  Ref space(Object(spacepane::kServiceObjectName));
  return space ? static_cast<spacepane::IService*>(space.get())->CloseWindow() : E_NOINTERFACE;
}

HRESULT LiveTreePartners::GetDocking(bool& docked) {
  Ref space(Object(spacepane::kServiceObjectName));
  if (!space) return E_NOINTERFACE;
  VARIANT_BOOL value = VARIANT_FALSE;
  const HRESULT hr = static_cast<spacepane::IService*>(space.get())->get_Docking(&value);
  docked = value != VARIANT_FALSE;
  return hr;
}

HRESULT LiveTreePartners::PutDocking(bool docked) {
  Ref space(Object(spacepane::kServiceObjectName));
  return space ? static_cast<spacepane::IService*>(space.get())->put_Docking(docked ? VARIANT_TRUE : VARIANT_FALSE)
               : E_NOINTERFACE;
}

HRESULT LiveTreePartners::GetEventConnection(ULONG event, ULONG& connection) {
  IDispatch* object = partners_.Event();
  return object ? AsEvent(object)->GetEventOwner(event, &connection) : E_NOINTERFACE;
}

HMENU LiveTreePartners::LoadTreeMenu() { return LoadMenuA(Resources(), MAKEINTRESOURCE(kTreeMenu)); }

HRESULT LiveTreePartners::AddProfile(const std::string& path, bool first) {
  IDispatch* manager = partners_.Manager();
  if (!manager) return E_NOINTERFACE;
  CComBSTR text(path);
  return AsManager(manager)->AddProfile(text.m_str, first ? 1 : 0);
}

HRESULT LiveTreePartners::RemoveProfile(const std::string& path, bool deleteFile) {
  IDispatch* manager = partners_.Manager();
  if (!manager) return E_NOINTERFACE;
  CComBSTR text(path);
  return AsManager(manager)->RemoveProfile(text.m_str, deleteFile ? 1 : 0);
}

HRESULT LiveTreePartners::RenameProfile(const std::string& oldPath, const std::string& newPath) {
  IDispatch* manager = partners_.Manager();
  if (!manager) return E_NOINTERFACE;
  CComBSTR from(oldPath), to(newPath);
  return AsManager(manager)->RenameProfile(from.m_str, to.m_str);
}

bool LiveTreePartners::OpenProjectFlag() {
  Ref workspace(Object("Zelt.Workspace"));
  SHORT open = 0;
  if (workspace) static_cast<zelt::IWorkspace*>(workspace.get())->get_OpenProjectFlag(&open);
  return open != 0;
}

HRESULT LiveTreePartners::ConvertOlderProfile(const std::string& path, SHORT kind, std::string& converted) {
  CComVariant result;
  VARIANT out;
  out.vt = VT_BYREF | VT_VARIANT;
  out.pvarVal = &result;
  HRESULT raised = S_OK;
  const HRESULT hr = CallWindow("ProfileMigrate.Service", "V2ZdpConvert",
                                {CComVariant(path.c_str()), CComVariant(kind), out}, nullptr, &raised);
  if (SUCCEEDED(hr) && result.vt == VT_BSTR) converted = zo::AnsiFromBstr(result.bstrVal);
  return hr;
}

bool LiveTreePartners::OpenProfileTemplate() {
  if (template_) template_->Release();
  template_ = partners_.CreateWizardTemplate();
  if (!template_) return false;
  CComVariant count;
  if (FAILED(zo::Invoke(template_, "TypeKindCnt", DISPATCH_PROPERTYGET, {}, &count)) ||
      FAILED(count.ChangeType(VT_I4)) || count.lVal == 0) {
    template_->Release();
    template_ = nullptr;
    return false;
  }
  return true;
}

void LiveTreePartners::CreateTemplateProfile(const std::string& name, const std::string& folder,
                                             const std::string& addToProject) {
  if (!template_) return;
  zo::Invoke(template_, "Name", DISPATCH_PROPERTYPUT, {CComVariant(name.c_str())});
  zo::Invoke(template_, "Folder", DISPATCH_PROPERTYPUT, {CComVariant(folder.c_str())});
  zo::Invoke(template_, "AddToProject", DISPATCH_PROPERTYPUT, {CComVariant(addToProject.c_str())});
  zo::Invoke(template_, "CreateFile", DISPATCH_METHOD, {CComVariant(LONG{0})});
  template_->Release();
  template_ = nullptr;
}

HRESULT LiveTreePartners::ImportEventEntry(const std::string& text, bool breakpoints, bool& unreadable) {
  unreadable = false;
  IDispatch* events = partners_.Event();
  if (!events) return E_NOINTERFACE;
  pilothub::IEventInfo* info = nullptr;
  if (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(&info))) ||
      !info)
    return S_FALSE;
  CComBSTR serialized(text);
  HRESULT hr = info->Deserialize(serialized.m_str);
  if (FAILED(hr)) {
    unreadable = true;
    info->Release();
    return hr;
  }
  info->ResolveAddress(0);
  const auto token = static_cast<ULONG>(zw::TokenFromPointer(static_cast<IUnknown*>(info)));
  const bool breakpoint = AsEvent(events)->IsPlainExecutionEventInfo(token) == S_OK;
  bool fits = false;
  if (breakpoints) {
    SHORT trigger = -1;
    fits = breakpoint || (SUCCEEDED(info->get_Trigger(&trigger)) && trigger == 0);
  } else {
    LONG kind = -1;
    fits = !breakpoint || (SUCCEEDED(info->get_Kind(&kind)) && kind == 2);
  }
  hr = fits ? AsEvent(events)->AddEventInfo(token) : S_FALSE;
  zw::ReleasePointerToken(token);
  info->Release();
  return hr;
}

void LiveTreePartners::ShowErrorMessage(LONG code, const std::string& text) { partners_.ShowErrorMessage(code, text); }

bool LiveTreePartners::AskProfileFile(const std::string& filter, std::string& path) {
  CFileDialog dialog(TRUE, "zdp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(),
                     AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName().str();
  return true;
}

int LiveTreePartners::AskUser(const std::string& text, UINT type) {
  return MessageBoxA(owner_, text.c_str(), nullptr, type);
}

bool LiveTreePartners::RunProfileProperties(const std::string& path) {
  return ShowProfileProperties(partners_.ConnectionHost(), partners_.PagePartners(), Resources(), path, AfxGetMainWnd(),
                               conn::SheetPageTests{});
}

SHORT LiveTreePartners::GetEventTrigger(ULONG event) {
  SHORT trigger = 0;
  if (IDispatch* object = partners_.Event()) AsEvent(object)->GetEventTrigger(event, &trigger);
  return trigger;
}

HRESULT LiveTreePartners::GetSequenceSettings(ULONG sequence, std::vector<ULONG>& list1, std::vector<ULONG>& list2,
                                              std::string& text) {
  IDispatch* object = partners_.Event();
  if (!object) return E_NOINTERFACE;
  // Both lists come back through one call: the second is asked inside the
  // first's call.
  BSTR name = nullptr;
  HRESULT inner = S_OK;
  const HRESULT hr = conn::AskHandleList(
      [&](VARIANT steps) {
        inner = conn::AskHandleList(
            [&](VARIANT clears) { return AsEvent(object)->GetSequenceInfo(sequence, steps, clears, &name); }, list2);
        return inner;
      },
      list1);
  text = zo::TakeText(name);
  return hr;
}

HRESULT LiveTreePartners::AddConnection(const std::vector<ULONG>& events, SHORT kind, SHORT trigger) {
  IDispatch* object = partners_.Event();
  if (!object) return E_NOINTERFACE;
  UI4List list(NonZero(events));
  return AsEvent(object)->CreateEventConnection(list.get(), kind, trigger, nullptr);
}

HRESULT LiveTreePartners::AddConnectionMember(ULONG connection, ULONG event) {
  IDispatch* object = partners_.Event();
  return object ? AsEvent(object)->AddEventToConnection(connection, event) : E_NOINTERFACE;
}

HRESULT LiveTreePartners::SetConnectionMembers(ULONG connection, const std::vector<ULONG>& events, SHORT kind,
                                               SHORT trigger, const std::string& text) {
  IDispatch* object = partners_.Event();
  if (!object) return E_NOINTERFACE;
  UI4List list(events);
  CComBSTR name(text);
  return AsEvent(object)->SetEventConnection(connection, list.get(), kind, trigger, name.m_str);
}

HRESULT LiveTreePartners::SetSequence(ULONG sequence, const std::vector<ULONG>& list1, SHORT trigger,
                                      const std::vector<ULONG>& list2, const std::string& text) {
  IDispatch* object = partners_.Event();
  if (!object) return E_NOINTERFACE;
  UI4List steps(list1), clears(list2);
  CComBSTR name(text);
  return AsEvent(object)->ModifySequenceWithClear(sequence, steps.get(), trigger, clears.get(), name.m_str);
}

HRESULT LiveTreePartners::ReleaseEvent(ULONG event) {
  IDispatch* object = partners_.Event();
  return object ? AsEvent(object)->EnableEvent(event, 0) : E_NOINTERFACE;
}

LONG LiveTreePartners::HasResourceShortage() {
  IDispatch* object = partners_.Event();
  return object ? AsEvent(object)->IsNoShortagePending() : S_FALSE;
}

LONG LiveTreePartners::GetResourceShortageAction() {
  LONG action = 1;
  if (IDispatch* object = partners_.Event()) AsEvent(object)->GetResourceShortageAction(&action);
  return action;
}

HRESULT LiveTreePartners::ContainsBreakpoint(const std::vector<ULONG>& events) {
  IDispatch* object = partners_.Event();
  if (!object) return E_NOINTERFACE;
  UI4List list(events);
  return AsEvent(object)->HasBreakKindEvent(list.get());
}

void LiveTreePartners::ShowWarning(UINT id) {
  MessageBoxA(owner_, String(id).c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

void LiveTreePartners::SetActiveDockWnd(HWND window) {
  if (app_) app_->put_ActiveDockWnd(static_cast<LONG>(static_cast<std::uint32_t>(window)));
}

std::string LiveTreePartners::AccelKeyString(UINT id) {
  if (!app_) return {};
  BSTR text = nullptr;
  if (FAILED(app_->GetAccelKeyString(static_cast<LONG>(id), &text))) {
    SysFreeString(text);
    return {};
  }
  return zo::TakeText(text);
}

bool LiveTreePartners::ViewFont(std::string& face, LONG& height) {
  Ref colors(Object(spacepane::kFontColorServiceObjectName));
  if (!colors) return false;
  IDispatch* typed = nullptr;
  if (FAILED(colors.get()->QueryInterface(spacepane::IID_IFontColorService, reinterpret_cast<void**>(&typed))) ||
      !typed)
    return false;
  Ref service(typed);
  BSTR name = nullptr;
  const HRESULT hr = static_cast<spacepane::IFontColorService*>(typed)->GetFont(&name, &height);
  face = zo::TakeText(name);
  return SUCCEEDED(hr);
}

DWORD LiveTreePartners::OwnCookie() { return static_cast<DWORD>(zaddin::State().cookie); }

// ---- the page

TreePage::TreePage(zaddin::IApplication* app, HostPartners& partners, Service& service)
    : app_(app), service_(service), live_(app, partners, service) {}

TreePage::~TreePage() { Remove(); }

IDispatch* TreePage::Space() const {
  IDispatch* space = nullptr;
  CComBSTR name(spacepane::kServiceObjectName);
  if (app_ && FAILED(app_->get_Object(name.m_str, &space))) space = nullptr;
  return space;
}

void TreePage::Create() {
  auto view = std::make_unique<CDebugView>(live_);
  CWnd* parent = AfxGetMainWnd();
  if (!view->CreateView(parent, CRect(0, 0, 0, 0), kViewId)) return;
  live_.SetOwner(view->GetSafeHwnd());
  Ref service(Space());
  if (service) {
    CComBSTR caption(live_.String(kTabCaption));
    const auto handle = static_cast<LONG>(static_cast<std::uint32_t>(view->GetSafeHwnd()));
    static_cast<spacepane::IService*>(service.get())->AddTab(kTabPosition, handle, caption.m_str, kTabImage);
  }
  view_ = std::move(view);
  service_.treeView = true;
  view_->RefreshTree(0);
}

void TreePage::Remove() {
  if (!view_) return;
  service_.treeView = false;
  Ref service(Space());
  if (service) {
    CComBSTR caption(live_.String(kTabCaption));
    static_cast<spacepane::IService*>(service.get())->RemoveTab(caption.m_str);
  }
  if (view_->GetSafeHwnd()) view_->DestroyWindow();
  view_.reset();
}

void TreePage::ShowTimerSettings() {
  if (view_) TimerSettings(*view_, live_);
}

bool TreePage::AddProfileFile(const std::string& file, std::string& added) {
  return view_ && ProfileCommands(*view_, live_).AddProfileFile(file, &added);
}

void TreePage::OnNotify(LONG id, LONG value, bool queryRefused) {
  if (id == 4097 && !view_) Create();
  if (view_) view_->OnServiceNotify(id, value, queryRefused);
  if (id == 4096 || id == 4098) Remove();
}

}  // namespace runctl
