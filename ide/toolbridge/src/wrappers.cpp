#include "wrappers.h"

#include "cpustateview/service.h"
#include "dbgfunc/commands.h"
#include "dumpview/memory.h"
#include "errormessage.h"
#include "instance.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "runctl/scriptobjects.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"
#include "treedesk/service.h"

namespace toolbridge {

namespace {

int g_nesting = 0;

void Raise(ApplicationHolder& app, LONG id) {
  zaddin::IApplication* a = app.application();
  if (!a) return;
  VARIANT empty1, empty2;
  VariantInit(&empty1);
  VariantInit(&empty2);
  LONG result = 0;
  a->CallNotify(id, empty1, empty2, 0, &result);
}

struct Text {
  explicit Text(const std::string& s) : b(zo::BstrFromAnsi(s)) {}
  ~Text() { SysFreeString(b); }
  BSTR b;
};

std::string TakeText(BSTR& b) {
  std::string s = b ? zo::AnsiFromBstr(b) : std::string();
  SysFreeString(b);
  b = nullptr;
  return s;
}

}  // namespace

ApplicationHolder::ApplicationHolder(zaddin::IApplication* app) : app_(app) {
  if (app_) app_->AddRef();
}

ApplicationHolder::~ApplicationHolder() {
  if (app_) app_->Release();
}

int ApplicationHolder::getObject(const char* name, const IID& iid, void** out) const {
  *out = nullptr;
  if (!app_) return 1;
  Text text(name);
  IDispatch* object = nullptr;
  if (FAILED(app_->get_Object(text.b, &object)) || !object) return 1;
  const HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  if (FAILED(hr)) *out = nullptr;
  return *out ? 0 : 1;
}

int VariantToNumber(const VARIANT& v, std::uint32_t& number) {
  switch (v.vt) {
    case VT_I1:
    case VT_UI1:
      number = v.bVal;
      return 0;
    case VT_I2:
    case VT_UI2:
      number = static_cast<std::uint16_t>(v.iVal);
      return 0;
    case VT_I4:
    case VT_UI4:
      number = static_cast<std::uint32_t>(v.lVal);
      return 0;
    default:
      return 1;
  }
}

void Wrapper::enter(ApplicationHolder& app) {
  if (++g_nesting == 1) Raise(app, NOTIFY_TOOL_ACCESS_BEGIN);
}

void Wrapper::leave(ApplicationHolder& app) {
  if (g_nesting > 0 && --g_nesting == 0) Raise(app, NOTIFY_TOOL_ACCESS_END);
}

int Wrapper::nesting() { return g_nesting; }

// ---- Output

Output::Output(ApplicationHolder& app, ErrorMessage& messages)
    : Wrapper(app), messages_(&messages), tab_(BridgeText(8112)) {}

Output::~Output() { unbind(); }

int Output::bind() {
  take("LogPane.Service", logpane::IID_IService, service_);
  return 0;
}

int Output::unbind() {
  release(service_);
  tabAdded_ = false;
  return 0;
}

void Output::setRelation(InstanceInfo& info) { cookie_ = info.cookie(); }

int Output::print(const std::string& text, LONG kind) {
  if (!service_) return 1;
  Text tab(tab_), file(""), line(text);
  // The output window has no tab of that name until one is added.
  if (!tabAdded_) tabAdded_ = SUCCEEDED(service_->AddTab(-1, tab.b, cookie_));
  service_->OutputLine(tab.b, file.b, 0, kind, line.b, cookie_);
  return 0;
}

int Output::report(std::uint32_t code) {
  if (!service_) return 1;
  const LONG kind = static_cast<LONG>(messages_->getKind(code));
  return print(messages_->format(code, true), kind);
}

int Output::report(std::uint32_t code, const std::string& detail) {
  if (!service_) return 1;
  const LONG kind = static_cast<LONG>(messages_->getKind(code));
  std::string text = messages_->format(code, true);
  const std::size_t at = text.find('%');
  if (at != std::string::npos) {
    // The message's own format takes the detail as its one text argument.
    const std::size_t spec = text.find("%s", at);
    if (spec != std::string::npos) text.replace(spec, 2, detail);
  } else {
    text += detail;
  }
  return print(text, kind);
}

// ---- RunCtl

int RunCtlDebugger::bind() {
  take("RunCtl.Debugger", runctl::script::IID_IDebugger2, debugger_);
  return 0;
}

int RunCtlDebugger::unbind() {
  release(debugger_);
  return 0;
}

template <class Call>
int RunCtlDebugger::call(Call c) {
  if (!debugger_) return 1;
  Bracket bracket(*this);
  return c(debugger_) == S_OK ? 0 : 1;
}

namespace {
VARIANT Count(short n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = n;
  return v;
}
}  // namespace

int RunCtlDebugger::go() {
  return call([](auto* d) { return d->Go(); });
}
int RunCtlDebugger::stop() {
  return call([](auto* d) { return d->Stop(); });
}
int RunCtlDebugger::resetGo() {
  return call([](auto* d) { return d->ResetGo(); });
}
int RunCtlDebugger::reset() {
  return call([](auto* d) { return d->Reset(); });
}
int RunCtlDebugger::stepOut() {
  return call([](auto* d) { return d->Finish(); });
}
int RunCtlDebugger::stepOver() {
  return call([](auto* d) { return d->Next(Count(1)); });
}
int RunCtlDebugger::step(short count) {
  return call([count](auto* d) { return d->Step(Count(count)); });
}
int RunCtlDebugger::stepi(short count) {
  return call([count](auto* d) { return d->Stepi(Count(count)); });
}

int RunCtlTarget::bind() {
  take("RunCtl.Target", runctl::script::IID_ITarget, target_);
  return 0;
}

int RunCtlTarget::unbind() {
  release(target_);
  return 0;
}

int RunCtlTarget::getTargetType() {
  if (!target_) return 4;
  Bracket bracket(*this);
  using Ask = HRESULT (runctl::script::ITarget::*)(VARIANT_BOOL*);
  const Ask questions[] = {&runctl::script::ITarget::get_TargetInfo1, &runctl::script::ITarget::get_TargetInfo3Ex,
                           &runctl::script::ITarget::get_TargetInfo4Ex, &runctl::script::ITarget::get_TargetInfo2};
  for (int type = 0; type < 4; ++type) {
    VARIANT_BOOL on = VARIANT_FALSE;
    if ((target_->*questions[type])(&on) == S_OK && on == VARIANT_TRUE) return type;
  }
  return 4;
}

// ---- Views and the object-file manager

int FileView::bind() {
  take("TreeDesk.Service", treedesk::IID_IService, service_);
  return 0;
}

int FileView::unbind() {
  release(service_);
  return 0;
}

std::string FileView::getCPUName() {
  if (!service_) return {};
  BSTR name = nullptr;
  if (FAILED(service_->GetCPUName(&name))) {
    SysFreeString(name);
    return {};
  }
  return TakeText(name);
}

int DumpView::bind() {
  take("DumpView.Memory", dumpview::IID_IMemory, memory_);
  return 0;
}

int DumpView::unbind() {
  release(memory_);
  return 0;
}

int CpuStateView::bind() {
  take("CpuStateView.Register", cpustateview::IID_IRegister, register_);
  return 0;
}

int CpuStateView::unbind() {
  release(register_);
  return 0;
}

int SymStore::bind() {
  take("SymStore.Omf", symstore::IID_IOmf, omf_);
  take("SymStore.Evaluation", symstore::IID_IEvaluation, evaluation_);
  return 0;
}

int SymStore::unbind() {
  release(omf_);
  release(evaluation_);
  return 0;
}

int SymStore::evaluate(const std::string& expression, std::uint32_t& value) {
  if (!evaluation_) return 0;
  Bracket bracket(*this);
  Text text(expression);
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = evaluation_->Evaluate(text.b, &result);
  int answer = 1;
  if (hr == S_OK) answer = VariantToNumber(result, value);
  VariantClear(&result);
  return answer;
}

int PlainWrapper::bind() {
  take(name_, iid_, object_);
  return 0;
}

int PlainWrapper::unbind() {
  release(object_);
  return 0;
}

// ---- The debugger server

int PilotHubManager::bind() {
  take("PilotHubLib.Manager", pilothub::IID_IManager, manager_);
  if (!manager_) return 1;
  take("PilotHubLib.EventCommand", pilothub::IID_IEventCommand, events_);
  return events_ ? 0 : 1;
}

int PilotHubManager::unbind() {
  release(manager_);
  release(events_);
  return 0;
}

int PilotHubManager::getTargetInfoWord() {
  if (!manager_) return 5;
  Bracket bracket(*this);
  SHORT word = 0;
  if (FAILED(manager_->GetTargetInfoWord0(&word))) return 5;
  return word;
}

bool PilotHubManager::existsEvent(const std::string& name) {
  if (!events_) return false;
  Bracket bracket(*this);
  Text text(name);
  LONG index = 0;
  return events_->GetItemByName(text.b, &index) == S_OK;
}

int PilotHubTarget::bind() {
  unbind();
  take("PilotHubLib.EventCommand", pilothub::IID_IEventCommand, events_);
  if (!events_) return 1;
  take("PilotHubLib.RegisterCommand", pilothub::IID_IRegisterCommand, registers_);
  if (!registers_) return 1;
  take("PilotHubLib.MemoryCommand", pilothub::IID_IMemoryCommand, memory_);
  if (!memory_) return 1;
  take("PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand, target_);
  return target_ ? 0 : 1;
}

int PilotHubTarget::unbind() {
  release(events_);
  release(registers_);
  release(memory_);
  release(target_);
  return 0;
}

int PilotHubTarget::readIdentification(bool* ok) {
  if (ok) *ok = false;
  if (!target_) return 0;
  Bracket bracket(*this);
  SHORT value = 0;
  if (FAILED(target_->GetTargetInfoItem1(&value))) return 0;
  if (ok) *ok = true;
  return value;
}

int FamilyOfIdentification(int value) {
  switch (value) {
    case 0x0680:
      return 0;
    case 0x0690:
      return 1;
    case 0x1000:
      return 2;
    case 0x4000:
      return 3;
    case 0x0200:
    case 0x0280:
    case 0x02A0:
    case 0x02C0:
    case 0x0700:
      return 4;
    default:
      return 5;
  }
}

int PilotHubTarget::getFamily() {
  bool ok = false;
  const int value = readIdentification(&ok);
  return ok ? FamilyOfIdentification(value) : 5;
}

std::string PilotHubTarget::readIdentityText(int which) {
  if (!target_) return {};
  Bracket bracket(*this);
  BSTR text = nullptr;
  HRESULT hr = E_FAIL;
  if (which == 1) hr = target_->ConvertModelName(&text);
  if (which == 2) hr = target_->GetPodName(&text);
  if (which == 3) hr = target_->GetProcessorName(&text);
  if (FAILED(hr)) {
    SysFreeString(text);
    return {};
  }
  return TakeText(text);
}

int PilotHubTarget::readMemory(std::uint32_t address, int size, std::uint32_t& value) {
  if (!memory_) return 1;
  const LONG code = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : -1;
  VARIANT data;
  VariantInit(&data);
  const HRESULT hr = memory_->ReadMemoryArray(static_cast<LONG>(address), 1, code, &data);
  int answer = 1;
  if (SUCCEEDED(hr) && (data.vt & VT_ARRAY) && data.parray) {
    LONG index = 0;
    const VARTYPE element = static_cast<VARTYPE>(data.vt & ~VT_ARRAY);
    if (element == VT_VARIANT) {
      VARIANT item;
      VariantInit(&item);
      if (SUCCEEDED(SafeArrayGetElement(data.parray, &index, &item))) answer = VariantToNumber(item, value);
      VariantClear(&item);
    } else if (element == VT_I4 || element == VT_UI4) {
      LONG item = 0;
      if (SUCCEEDED(SafeArrayGetElement(data.parray, &index, &item)))
        value = static_cast<std::uint32_t>(item), answer = 0;
    } else if (element == VT_I2 || element == VT_UI2) {
      SHORT item = 0;
      if (SUCCEEDED(SafeArrayGetElement(data.parray, &index, &item)))
        value = static_cast<std::uint16_t>(item), answer = 0;
    } else if (element == VT_UI1 || element == VT_I1) {
      BYTE item = 0;
      if (SUCCEEDED(SafeArrayGetElement(data.parray, &index, &item))) value = item, answer = 0;
    }
  }
  VariantClear(&data);
  return answer;
}

}  // namespace toolbridge
