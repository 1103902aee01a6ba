#include "wrappers.h"

#include <cstdio>
#include <cstdlib>

#include "cpustateview/service.h"
#include "dbgfunc/commands.h"
#include "dumpview/memory.h"
#include "errormessage.h"
#include "instance.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/manager.h"
#include "runctl/scriptobjects.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"
#include "treedesk/service.h"

namespace toolbridge {

namespace {

int g_nesting = 0;

void Raise(ApplicationHolder& app, LONG id) { zaddin::NotifyAddins(app.application(), id); }

struct Text {
  explicit Text(const std::string& s) : b(zo::BstrFromAnsi(s)) {}
  ~Text() { SysFreeString(b); }
  BSTR b;
};

VARIANT I4(std::uint32_t v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = static_cast<LONG>(v);
  return x;
}

VARIANT I2(int v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I2;
  x.iVal = static_cast<SHORT>(v);
  return x;
}

// An optional argument left out.
VARIANT Missing() {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_ERROR;
  x.scode = DISP_E_PARAMNOTFOUND;
  return x;
}

VARIANT TextValue(const std::string& s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = zo::BstrFromAnsi(s);
  return x;
}

// A member whose last parameter is an out pointer, passed as a reference
// to out (a member that answers it as its result instead is asked so).
HRESULT CallOut(IDispatch* object, const char* member, std::vector<VARIANT> args, VARIANT* out) {
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = out;
  args.push_back(ref);
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, member, &id);
  if (FAILED(hr)) return hr;
  hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  if (hr == DISP_E_BADPARAMCOUNT) {
    VariantClear(out);
    hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size() - 1, out);
  }
  return hr;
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

void Output::reportTo(Output* output, std::uint32_t code, const std::string& detail) {
  if (!output) return;
  if (detail.empty())
    output->report(code);
  else
    output->report(code, detail);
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
  return zo::TakeText(name);
}

int DumpView::bind() {
  take("DumpView.Memory", dumpview::IID_IMemory, memory_);
  return 0;
}

int DumpView::unbind() {
  release(memory_);
  return 0;
}

// The memory window's read member (`Read`, the one other pieces call
// `ReadValue`).
int DumpView::readValue(std::uint32_t address, int size, std::uint8_t* into) {
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = CallOut(memory_, "Read", {I4(address), I2(size)}, &value);
  std::uint32_t number = 0;
  const int answer = hr == S_OK ? VariantToNumber(value, number) : 1;
  VariantClear(&value);
  if (answer == 0)
    for (int i = 0; i < size; ++i) into[i] = static_cast<std::uint8_t>(number >> (8 * i));
  return answer;
}

int DumpView::readMemory(std::uint32_t address, int length, std::uint8_t* buffer) {
  if (!memory_) return 1;
  Bracket bracket(*this);
  zo::Invoke(memory_, "SelectWindow", DISPATCH_METHOD, {Missing()});
  if (length < 1) return 0;
  if (length == 1 || length == 2 || length == 4) return readValue(address, length, buffer);
  int answer = 0;
  for (int i = 0; i < length && answer == 0; ++i)
    answer = readValue(address + static_cast<std::uint32_t>(i), 1, buffer + i);
  return answer;
}

int DumpView::writeValue(std::uint32_t address, int size, std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  VARIANT data = TextValue(text);
  const HRESULT hr = zo::Invoke(memory_, "Modify", DISPATCH_METHOD, {I4(address), data, I2(size)});
  VariantClear(&data);
  return hr == S_OK ? 0 : 1;
}

int DumpView::writeMemory(std::uint32_t address, int length, const std::uint8_t* data) {
  if (!memory_) return 1;
  Bracket bracket(*this);
  if (length < 1) return 0;
  if (length == 1 || length == 2 || length == 4) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return writeValue(address, length, value);
  }
  int answer = 0;
  for (int i = 0; i < length && answer == 0; ++i)
    answer = writeValue(address + static_cast<std::uint32_t>(i), 1, data[i]);
  return answer;
}

int CpuStateView::bind() {
  take("CpuStateView.Register", cpustateview::IID_IRegister, register_);
  return 0;
}

int CpuStateView::unbind() {
  release(register_);
  return 0;
}

int CpuStateView::readRegister(int index, const std::string& name, std::uint32_t& value) {
  if (!register_) return 1;
  Bracket bracket(*this);
  zo::Invoke(register_, "SelectWindow", DISPATCH_METHOD, {Missing()});
  VARIANT text = TextValue(name);
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = zo::Invoke(register_, "Value", DISPATCH_PROPERTYGET,
                                {text, index == -1 ? Missing() : I4(static_cast<std::uint32_t>(index))}, &result);
  VariantClear(&text);
  // The 32 bits whatever the type: an integer, or a single's bit pattern.
  value = result.vt == VT_EMPTY ? 0 : static_cast<std::uint32_t>(result.lVal);
  VariantClear(&result);
  return hr == S_OK ? 0 : 1;
}

int CpuStateView::writeRegister(int index, const std::string& name, std::uint32_t value) {
  if (!register_) return 1;
  Bracket bracket(*this);
  VARIANT text = TextValue(name);
  const HRESULT hr = zo::Invoke(register_, "Value", DISPATCH_PROPERTYPUT,
                                {text, index == -1 ? Missing() : I4(static_cast<std::uint32_t>(index)), I4(value)});
  VariantClear(&text);
  return hr == S_OK ? 0 : 1;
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

namespace {
// The texts of an array VARIANT, empty ones left out.
void AppendNames(const VARIANT& array, std::vector<std::string>& list) {
  if (!(array.vt & VT_ARRAY) || !array.parray) return;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array.parray, 1, &low);
  SafeArrayGetUBound(array.parray, 1, &high);
  const VARTYPE element = static_cast<VARTYPE>(array.vt & ~VT_ARRAY);
  for (LONG i = low; i <= high; ++i) {
    std::string name;
    if (element == VT_BSTR) {
      BSTR b = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &b))) name = zo::TakeText(b);
    } else if (element == VT_VARIANT) {
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &v)) && v.vt == VT_BSTR) name = zo::AnsiFromBstr(v.bstrVal);
      VariantClear(&v);
    }
    if (!name.empty()) list.push_back(name);
  }
}

// The object a finder member answers for a name (scope -1), or null.
IDispatch* Find(IDispatch* omf, const char* finder, const std::string& name, bool scoped = true) {
  VARIANT text = TextValue(name);
  VARIANT found;
  VariantInit(&found);
  HRESULT hr = scoped ? CallOut(omf, finder, {text, I4(0xFFFFFFFFu)}, &found) : CallOut(omf, finder, {text}, &found);
  VariantClear(&text);
  IDispatch* object = nullptr;
  if (hr == S_OK && found.vt == VT_DISPATCH && found.pdispVal) {
    object = found.pdispVal;
    object->AddRef();
  }
  VariantClear(&found);
  return object;
}

// A member without arguments answering a number.
int Number(IDispatch* object, const char* member, std::uint32_t& value) {
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = CallOut(object, member, {}, &result);
  const int answer = hr == S_OK ? VariantToNumber(result, value) : 1;
  VariantClear(&result);
  return answer;
}
}  // namespace

int SymStore::names(const char* member, std::vector<std::string>& list) {
  list.clear();
  if (!omf_) return 1;
  Bracket bracket(*this);
  VARIANT array;
  VariantInit(&array);
  const HRESULT hr = CallOut(omf_, member, {}, &array);
  if (hr == S_OK) AppendNames(array, list);
  VariantClear(&array);
  return hr == S_OK ? 0 : 1;
}

int SymStore::getVariableNames(std::vector<std::string>& list) { return names("GetGlobalVariableNames", list); }
int SymStore::getSourceNames(std::vector<std::string>& list) { return names("GetSourceNames", list); }

int SymStore::getFunctionNames(const std::string& source, std::vector<std::string>& list) {
  list.clear();
  if (!omf_) return 1;
  Bracket bracket(*this);
  VARIANT text = TextValue(source);
  VARIANT module;
  VariantInit(&module);
  HRESULT hr = CallOut(omf_, "GetModuleNameOfSource", {text}, &module);
  VariantClear(&text);
  if (hr != S_OK || module.vt != VT_BSTR) {
    VariantClear(&module);
    return 1;
  }
  IDispatch* object = Find(omf_, "GetModuleByName", zo::AnsiFromBstr(module.bstrVal), false);
  VariantClear(&module);
  if (!object) return 1;
  VARIANT array;
  VariantInit(&array);
  hr = CallOut(object, "GetFunctionNames", {}, &array);
  object->Release();
  if (hr == S_OK) AppendNames(array, list);
  VariantClear(&array);
  return hr == S_OK ? 0 : 1;
}

int SymStore::objectValue(const char* finder, const std::string& name, const char* member, std::uint32_t& value) {
  if (!omf_) return 1;
  Bracket bracket(*this);
  IDispatch* object = Find(omf_, finder, name);
  if (!object) return 1;
  const int answer = Number(object, member, value);
  object->Release();
  return answer;
}

int SymStore::getFunctionAddress(const std::string& name, std::uint32_t& address) {
  return objectValue("GetFunctionInScope", name, "GetStartAddress", address);
}
int SymStore::getFunctionSize(const std::string& name, std::uint32_t& size) {
  return objectValue("GetFunctionInScope", name, "GetSize", size);
}
int SymStore::getSymbolAddress(const std::string& name, std::uint32_t& address) {
  return objectValue("GetSymbolInScope", name, "GetAddress", address);
}

int SymStore::getElementSize(const std::string& name, std::uint16_t& size) {
  size = 0;
  if (!omf_) return 1;
  Bracket bracket(*this);
  IDispatch* symbol = Find(omf_, "GetSymbolInScope", name);
  if (!symbol) return 1;
  int answer = 1;
  VARIANT type;
  VariantInit(&type);
  std::uint32_t bytes = 0;
  if (CallOut(symbol, "GetType", {}, &type) == S_OK && type.vt == VT_DISPATCH && type.pdispVal &&
      Number(symbol, "GetTypeSize", bytes) == 0) {
    std::int32_t count = 1;
    if (zo::Invoke(type.pdispVal, "IsArray", DISPATCH_METHOD, {}) == S_OK) {
      std::uint32_t upper = 0;
      count = Number(type.pdispVal, "GetArrayUpperBound", upper) == 0 ? static_cast<std::int32_t>(upper) + 1 : 0;
    }
    // An array without elements has no element size.
    if (count > 0) {
      size = static_cast<std::uint16_t>(static_cast<std::int32_t>(bytes) / count);
      answer = 0;
    }
  }
  VariantClear(&type);
  symbol->Release();
  return answer;
}

int SymStore::getSymbolAddressEx(const std::string& text, std::uint32_t& address) {
  const std::size_t bracket = text.find('[');
  const std::string name = text.substr(0, bracket);
  long index = -1;
  if (bracket != std::string::npos) index = std::strtol(text.c_str() + bracket + 1, nullptr, 0);
  if (getSymbolAddress(name, address) != 0) return 1;
  if (index == -1) return 0;
  std::uint16_t element = 0;
  if (getElementSize(name, element) != 0) return 1;
  address += static_cast<std::uint32_t>(element) * static_cast<std::uint32_t>(index);
  return 0;
}

int SymStore::getSymbolSize(const std::string& text, std::uint16_t& size) {
  return getElementSize(text.substr(0, text.find('[')), size);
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
  return zo::TakeText(text);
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
