#include "addin.h"

#include <algorithm>

#include "cuehost/service.h"
#include "dbgwin/arrays.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/errors.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/dispkit.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "oleaut/values.h"
#include "oleaut/variant.h"
#include "omflinks.h"
#include "toolkit/mdiframe.h"
#include "ui/window.h"
#include "win/text.h"

namespace timingview {

namespace {

constexpr UINT kSmallBitmap = 8258, kLargeBitmap = 8259;
constexpr std::uint32_t kScriptBase = 0x10Du << 16;
constexpr std::uint32_t kPathRefused = 0x4100A001;

LONG Prop(IDispatch* item, const char* name) { return dbgwin::ItemInt(item, name); }

std::string AddressText(LONG value) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  BSTR text = nullptr;
  std::string out;
  if (manager && SUCCEEDED(manager->FormatAddress(value, &text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

HRESULT Add(SHORT kind, const std::string& a, const std::string& b) {
  if (!Addin().performance) return E_FAIL;
  HRESULT hr = S_OK;
  zc::ComPtr<pilothub::IPerformanceInfo> info = NewDescription(&hr);
  if (!info) return FAILED(hr) ? hr : E_FAIL;
  info->put_AreaType(kind);
  if (kind == 0) {
    info->put_StartAddressText(CComBSTR(a.c_str()));
    info->put_EndAddressText(CComBSTR(b.c_str()));
  } else {
    info->put_FileName(CComBSTR(a.c_str()));
    info->put_FunctionName(CComBSTR(b.c_str()));
  }
  info->put_SubModule(1);
  return Addin().performance->AddMeasureItem(info.Get());
}

bool Floating() {
  CAddinBar* bar = Addin().bar;
  return bar && bar->m_hWnd && !bar->IsMDIChild() && bar->IsFloating();
}

}  // namespace

AddinState& Addin() {
  static AddinState state;
  return state;
}

zc::ComPtr<pilothub::IManager> Manager() { return dbgwin::ManagerOf(Addin().performance); }

zc::ComPtr<pilothub::ITimerCommand> TimerCommand() {
  zc::ComPtr<pilothub::ITimerCommand> timer;
  dbgwin::LookupObject(Addin().app, "PilotHubLib.TimerCommand", pilothub::IID_ITimerCommand,
                       reinterpret_cast<void**>(timer.GetAddressOf()));
  return timer;
}

void ShowError(HRESULT hr) { ShowPerformanceError(Manager().Get(), hr); }

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  AddinState& state = Addin();
  switch (id) {
    case 0x200D:
      Window::KeepOpen(Manager().Get(), {"Performance"}, dbgwin::NotifyFlag(v1),
                       [](CTimingView& view) { view.SaveColumnWidths(); });
      break;
    case 0x2700:
      dbgwin::AnswerPresenceQuery(v1);
      break;
    case 0x2011: {
      const VARIANT* v = &dbgwin::Referred(v1);
      if (v->vt == VT_I4 && (v->lVal & 1)) break;
      CTimingView* view = Window::View();
      if (view && !view->pendingTitle.empty())
        view->ShowDistribution();
      else if (state.performance)
        state.performance->ReadMeasurement();
      break;
    }
    case 0x2050:
    case 0x2051: {
      // Only an add reports a new section: value1 0 with the handle in value2.
      LONG kind = -1, handle = 0;
      if (id == 0x2050 && dbgwin::ReferredLong(v1, kind) && kind == 0 && dbgwin::ReferredLong(v2, handle)) {
        state.lastHandle = static_cast<std::uint32_t>(handle);
        state.lastHandleSet = true;
      }
      if (CTimingView* view = Window::View()) view->Refresh(0);
      break;
    }
    default:
      break;
  }
  return S_OK;
}

// --- CConnect ---

namespace {

zaddin::FontColorConfig FontSettings() {
  return zaddin::FontColorConfig{"TimingView", 17610, &Window::ColorItems(), [] {
                                   if (CTimingView* view = Window::View()) view->Refresh(-1);
                                 }};
}

}  // namespace

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.PerformanceCommand", pilothub::IID_IPerformanceCommand, &state.performance}}))
    return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, kSmallBitmap, kLargeBitmap, 11298, kWindowCommand, 17373,
                                      {{39184, 17438}, {39430, 17439}, {39432, 17441}})) {
    dbgwin::ReleaseObject(state.performance);
    return S_FALSE;
  }
  if (!state.OfferWindowObjects<CService>(FontSettings(),
                                          [&] {
                                            return dbgwin::MakeOfferedObject<CPerformanceAuto>(
                                                "Performances", IID_IPerformances, state.performances);
                                          }) ||
      !state.FindCueService())
    return S_FALSE;
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  Window::Disconnect(state.performance, state.performances);
  state.lastHandleSet = false;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kWindowCommand) Window::Toggle();
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  flags = id == kWindowCommand ? Window::CommandFlags() : 0;
}

// --- CService ---

HRESULT CService::ForwardPerformanceCommand(BSTR file, LONG first, LONG last) {
  if (!Addin().performance) return E_FAIL;
  return Addin().performance->AddSourceLineItem(file, first, last, 1);
}

HRESULT CService::AddPerformanceRange(LONG start, LONG end) { return Add(0, AddressText(start), AddressText(end)); }

HRESULT CService::AddPerformanceFunction(BSTR file, BSTR function) {
  return Add(1, zo::AnsiFromBstr(file), zo::AnsiFromBstr(function));
}

HRESULT CService::EnableEntryByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (enable) *enable = VARIANT_FALSE;
  if (!object) return E_NOINTERFACE;
  if (!enable) return E_POINTER;
  IDispatch* o = object.Get();
  *enable = dbgwin::Vb(Prop(o, "OverloadFunction") == -1 || dbgwin::ItemSpansRange(o));
  return S_OK;
}

HRESULT CService::EntryByPilotAgent(IDispatch* item) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return E_NOINTERFACE;
  IDispatch* o = object.Get();
  const LONG attribute = Prop(o, "Attribute");
  if (attribute == 1) {
    if (Prop(o, "OverloadFunction") == -1 && !dbgwin::PickOverload(o)) return S_OK;
    CComBSTR file(dbgwin::ItemText(o, "SourceFile").c_str()), function(dbgwin::ItemText(o, "FunctionName").c_str());
    return AddPerformanceFunction(file, function);
  }
  if (attribute == 2) {
    CComBSTR file(dbgwin::ItemText(o, "SourceFile").c_str());
    return ForwardPerformanceCommand(file, Prop(o, "SourceLineNumber"), Prop(o, "EndSourceLineNumber"));
  }
  return AddPerformanceRange(Prop(o, "Address"), Prop(o, "EndAddress"));
}

// --- script errors ---

HRESULT ScriptError(std::uint32_t code, const std::string& text) {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Performances, "Performances", code, text);
}

HRESULT ScriptServerError(HRESULT hr) {
  dbgwin::ScriptServerFailure(Addin().cueService, CLSID_Performances, "Performances", kScriptBase | 0x40000000u, hr,
                              zaddin::LoadAddinString(11363));
  return E_FAIL;
}

HRESULT ArgumentError(int k) {
  return ScriptError(kScriptBase | 0x4000A000u | static_cast<std::uint32_t>(k + 1),
                     zaddin::LoadAddinString(static_cast<UINT>(11412 + k)));
}

HRESULT NewItem(std::uint32_t handle, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  auto item = zc::MakeObject<CPerformanceItemAuto>();
  if (!item) return E_OUTOFMEMORY;
  item->handle = handle;
  return item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}

// --- CPerformanceAuto ---

HRESULT CPerformanceAuto::Open() {
  if (!Addin().service) return E_FAIL;
  const HRESULT hr = Addin().service->OpenWindow();
  if (Floating() && showRequest_) {
    CWnd* frame = Addin().bar->GetParentFrame();
    if (showRequest_ == 2 || showRequest_ == 3) {
      if (frame) frame->ShowWindow(showRequest_);
    } else if (showRequest_ == 9 && frame && (frame->IsIconic() || frame->IsZoomed())) {
      frame->ShowWindow(SW_RESTORE);
    }
  }
  showRequest_ = 0;
  return hr;
}

HRESULT CPerformanceAuto::Close() { return Addin().service ? Addin().service->CloseWindow() : S_OK; }

HRESULT CPerformanceAuto::Move(SHORT x, SHORT y, SHORT width, SHORT height) {
  return Addin().service ? Addin().service->MoveWindow(x, y, width, height) : S_OK;
}

HRESULT CPerformanceAuto::Refresh() {
  if (CTimingView* view = Window::View()) view->Refresh(0);
  return S_OK;
}

HRESULT CPerformanceAuto::SaveList(BSTR path) {
  if (!Window::Make() || !Window::View()) return S_OK;
  std::string full;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(path), full))
    return ScriptError(kPathRefused);
  if (FAILED(Window::View()->SaveListToFile(full, false)))
    return ScriptError(kScriptBase + 0x4000A081u, zaddin::LoadAddinString(11362));
  return S_OK;
}

HRESULT CPerformanceAuto::OutputList() {
  if (!Window::Make() || !Window::View()) return S_OK;
  const std::string text = Window::View()->ListAsText(true);
  if (!text.empty()) dbgwin::ScriptOutput(Addin().cueService, text);
  return S_OK;
}

HRESULT CPerformanceAuto::Added(HRESULT hr, IDispatch** result) {
  if (result) *result = nullptr;
  if (FAILED(hr)) {
    Addin().lastHandleSet = false;
    return ScriptServerError(hr);
  }
  // The module names the new section in its 0x2050; without one the
  // section is unknown.
  if (!Addin().lastHandleSet) return ScriptError(kPathRefused);
  return NewItem(Addin().lastHandle, result);
}

HRESULT CPerformanceAuto::AddAtRange(VARIANT start, VARIANT end, IDispatch** result) {
  if (result) *result = nullptr;
  LONG first = 0, last = 0;
  auto number = [](const VARIANT& v, LONG& out) {
    zc::ComPtr<IDispatch> cue;
    if (Addin().cueService)
      Addin().cueService->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(cue.GetAddressOf()));
    if (!cue) return false;
    // The host answers 0 for a number it could make of the value.
    return zo::Invoke(cue.Get(), "PutScriptValue", DISPATCH_METHOD, {v, zo::ByRef(&out)}) == S_OK;
  };
  if (!number(start, first)) return ArgumentError(0);
  if (!number(end, last)) return ArgumentError(1);
  Addin().lastHandleSet = false;
  return Added(Addin().service->AddPerformanceRange(first, last), result);
}

HRESULT CPerformanceAuto::AddAtFunction(BSTR name, IDispatch** result) {
  if (result) *result = nullptr;
  bool found = false;
  std::string file, function;
  if (!FunctionOfExpression(zo::AnsiFromBstr(name), found, file, function)) return E_FAIL;
  if (!found) return ArgumentError(2);
  Addin().lastHandleSet = false;
  CComBSTR fileText(file.c_str()), functionText(function.c_str());
  return Added(Addin().service->AddPerformanceFunction(fileText, functionText), result);
}

HRESULT CPerformanceAuto::AddAtLine(BSTR file, LONG first, LONG last, IDispatch** result) {
  if (result) *result = nullptr;
  Addin().lastHandleSet = false;
  return Added(Addin().service->ForwardPerformanceCommand(file, first, last), result);
}

HRESULT CPerformanceAuto::Item(SHORT number, IDispatch** result) {
  if (result) *result = nullptr;
  std::uint32_t handle = 0;
  if (!FindSection(Addin().performance, number, handle)) return ArgumentError(3);
  return NewItem(handle, result);
}

HRESULT CPerformanceAuto::ClearAll() {
  Handles handles;
  if (!ListSections(Addin().performance, handles)) return S_OK;
  VARIANT list = dbgwin::MakeIdArray(handles);
  const HRESULT hr = Addin().performance->ClearMeasureResults(list);
  VariantClear(&list);
  return FAILED(hr) ? ScriptServerError(hr) : S_OK;
}

HRESULT CPerformanceAuto::DeleteAll() {
  if (!Addin().performance) return E_FAIL;
  const HRESULT hr = Addin().performance->RemoveAllMeasureItems();
  return FAILED(hr) ? ScriptServerError(hr) : S_OK;
}

HRESULT CPerformanceAuto::Delete(VARIANT section) {
  const VARIANT* v = &dbgwin::Referred(section);
  zc::ComPtr<IDispatch> object;
  if (v->vt == VT_DISPATCH || v->vt == (VT_DISPATCH | VT_BYREF)) {
    IDispatch* d = v->vt == VT_DISPATCH ? v->pdispVal : (v->ppdispVal ? *v->ppdispVal : nullptr);
    // An IDispatch without an object is no section.
    if (!d) return ArgumentError(4);
    object = zc::ComPtr<IDispatch>(d);
  } else {
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(v), 0, VT_I2))) return ArgumentError(3);
    IDispatch* found = nullptr;
    if (FAILED(Item(number.iVal, &found)) || !found) return E_FAIL;
    object = zc::ComPtr<IDispatch>(found);
    found->Release();
  }
  zc::ComPtr<IPerformance> item;
  if (FAILED(object->QueryInterface(IID_IPerformance, reinterpret_cast<void**>(item.GetAddressOf()))) || !item)
    return ArgumentError(4);
  LONG handle = 0;
  item->get_Handle(&handle);
  const HRESULT hr = Addin().performance->RemoveMeasureItems(zo::ULong(static_cast<std::uint32_t>(handle)));
  return FAILED(hr) ? ScriptServerError(hr) : S_OK;
}

HRESULT CPerformanceAuto::put_Docking(VARIANT_BOOL on) { return Addin().service->put_Docking(on); }
HRESULT CPerformanceAuto::get_Docking(VARIANT_BOOL* on) { return Addin().service->get_Docking(on); }
HRESULT CPerformanceAuto::put_Visible(VARIANT_BOOL on) { return Addin().service->put_Visible(on); }
HRESULT CPerformanceAuto::get_Visible(VARIANT_BOOL* on) { return Addin().service->get_Visible(on); }

HRESULT CPerformanceAuto::put_Zoomed(VARIANT_BOOL on) {
  Window::Make();
  if (Floating() && !Window::Visible()) {
    showRequest_ = on ? 3 : 9;
    return S_OK;
  }
  VARIANT_BOOL zoomed = VARIANT_FALSE;
  Addin().service->get_Zoomed(&zoomed);
  if (Floating() && (on != VARIANT_FALSE) != (zoomed != VARIANT_FALSE))
    Addin().service->ShowWindow(static_cast<SHORT>(on ? SW_MAXIMIZE : SW_RESTORE));
  return S_OK;
}

HRESULT CPerformanceAuto::get_Zoomed(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  Window::Make();
  if (Floating() && !Window::Visible()) {
    *on = dbgwin::Vb(showRequest_ == 3);
    return S_OK;
  }
  return Addin().service->get_Zoomed(on);
}

HRESULT CPerformanceAuto::put_Iconic(VARIANT_BOOL on) {
  Window::Make();
  if (Floating() && !Window::Visible()) {
    showRequest_ = on ? 2 : 9;
    return S_OK;
  }
  VARIANT_BOOL iconic = VARIANT_FALSE;
  Addin().service->get_Iconic(&iconic);
  if (Floating() && (on != VARIANT_FALSE) != (iconic != VARIANT_FALSE))
    Addin().service->ShowWindow(static_cast<SHORT>(on ? SW_MINIMIZE : SW_RESTORE));
  return S_OK;
}

HRESULT CPerformanceAuto::get_Iconic(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  Window::Make();
  if (Floating() && !Window::Visible()) {
    *on = dbgwin::Vb(showRequest_ == 2);
    return S_OK;
  }
  return Addin().service->get_Iconic(on);
}

HRESULT CPerformanceAuto::put_Unit(BSTR unit) {
  if (!Addin().performance) return E_FAIL;
  const SHORT mode = zw::EqualNoCase(zo::AnsiFromBstr(unit), "100ns") ? 0 : 1;
  const HRESULT hr = Addin().performance->SetMeasureMode(mode);
  return FAILED(hr) ? ScriptServerError(hr) : S_OK;
}

HRESULT CPerformanceAuto::get_Unit(BSTR* unit) {
  if (!unit) return E_POINTER;
  SHORT mode = 1;
  if (Addin().performance) Addin().performance->GetMeasureMode(&mode);
  *unit = zo::BstrFromAnsi(mode == 0 ? "100ns" : "1us");
  return S_OK;
}

HRESULT CPerformanceAuto::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  Handles handles;
  ListSections(Addin().performance, handles);
  *count = static_cast<LONG>(handles.size());
  return S_OK;
}

HRESULT CPerformanceAuto::SaveScript(BSTR path) {
  if (!Window::Make() || !Window::View()) return S_OK;
  std::string full;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetCueFilePath", zo::AnsiFromBstr(path), full))
    return ScriptError(kPathRefused);
  const WriteResult written = WriteCueScript(Addin().performance, full);
  if (written == WriteResult::Refused || written == WriteResult::Failed)
    return ScriptError(kScriptBase + 0x4000A081u, zaddin::LoadAddinString(11362));
  return S_OK;
}

// --- CPerformanceItemAuto ---

HRESULT CPerformanceItemAuto::Clear() {
  pilothub::IPerformanceCommand* command = Addin().performance;
  const HRESULT hr = command ? command->ClearMeasureResults(zo::ULong(handle)) : E_FAIL;
  return FAILED(hr) ? ScriptServerError(hr) : S_OK;
}

HRESULT CPerformanceItemAuto::put_SubModule(VARIANT_BOOL on) {
  pilothub::IPerformanceCommand* command = Addin().performance;
  zc::ComPtr<pilothub::IPerformanceInfo> copy = SectionCopy(command, handle);
  if (!copy) return ScriptServerError(kNoSuchSection);
  copy->put_SubModule(on ? 1 : 0);
  const HRESULT hr = command->ModifyMeasureItem(handle, copy.Get());
  return FAILED(hr) ? ScriptServerError(hr) : S_OK;
}

HRESULT CPerformanceItemAuto::get_SubModule(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  zc::ComPtr<pilothub::IPerformanceInfo> copy = SectionCopy(Addin().performance, handle);
  if (!copy) return ScriptServerError(kNoSuchSection);
  LONG sub = 0;
  copy->get_SubModule(&sub);
  *on = dbgwin::Vb(sub != 0);
  return S_OK;
}

HRESULT CPerformanceItemAuto::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  zc::ComPtr<pilothub::IPerformanceInfo> copy = SectionCopy(Addin().performance, handle);
  if (!copy) return S_OK;
  LONG high = 0, low = 0;
  copy->get_Result5(&high);
  copy->get_Result6(&low);
  *count = PassCount(high, low);
  return S_OK;
}

namespace {

HRESULT Figure(std::uint32_t handle, HRESULT (pilothub::IPerformanceCommand::*member)(ULONG, BSTR*), DOUBLE* value) {
  if (!value) return E_POINTER;
  *value = 0;
  BSTR text = nullptr;
  if (Addin().performance && SUCCEEDED((Addin().performance->*member)(handle, &text)) && text)
    *value = LeadingNumber(zo::AnsiFromBstr(text));
  SysFreeString(text);
  return S_OK;
}

}  // namespace

HRESULT CPerformanceItemAuto::get_SamplingTotal(DOUBLE* value) {
  return Figure(handle, &pilothub::IPerformanceCommand::GetTotalTimeText, value);
}
HRESULT CPerformanceItemAuto::get_Max(DOUBLE* value) {
  return Figure(handle, &pilothub::IPerformanceCommand::GetMaxTimeText, value);
}
HRESULT CPerformanceItemAuto::get_Min(DOUBLE* value) {
  return Figure(handle, &pilothub::IPerformanceCommand::GetMinTimeText, value);
}
HRESULT CPerformanceItemAuto::get_Average(DOUBLE* value) {
  return Figure(handle, &pilothub::IPerformanceCommand::GetAverageTimeText, value);
}
HRESULT CPerformanceItemAuto::get_Handle(LONG* value) {
  if (!value) return E_POINTER;
  *value = static_cast<LONG>(handle);
  return S_OK;
}
HRESULT CPerformanceItemAuto::put_Handle(LONG value) {
  handle = static_cast<std::uint32_t>(value);
  return S_OK;
}
HRESULT CPerformanceItemAuto::get_Number(BSTR* number) {
  if (!number) return E_POINTER;
  *number = nullptr;
  SHORT id = 0;
  const HRESULT hr = Addin().performance ? Addin().performance->GetItemId(handle, &id) : E_FAIL;
  if (FAILED(hr)) return hr;
  VARIANT v, text;
  VariantInit(&v);
  VariantInit(&text);
  v.vt = VT_I4;
  v.lVal = id;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return E_FAIL;
  *number = text.bstrVal;
  return S_OK;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_TIMINGVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IPerformances, ZELT_TIMINGVIEW_PERFORMANCES_MEMBERS)
ZO_LIST_DISPATCH_TABLE(IPerformance, ZELT_TIMINGVIEW_PERFORMANCE_MEMBERS)

const zc::ServerInfo kTimingViewServer = dbgwin::WindowServer<CConnect, CCommand, CService, &FontSettings>(
    "TimingView", LIBID_TimingView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version, CLSID_FontColor},
    {zc::ClassOf<CPerformanceAuto>(CLSID_Performances, "Performances").Threading("Both"),
     zc::ClassOf<CPerformanceItemAuto>(CLSID_Performance, "Performance").Threading("Both")});

}  // namespace timingview
