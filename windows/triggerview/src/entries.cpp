// The service's entries of new events: for a source line, a function, an
// address range, a module or local variable, and for the debug items other
// windows hand over (a trace line, a watch expression, a symbol); each
// fills a new setting and shows StopView's detail dialog for it.

#include <string>

#include "addin.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/triggerview.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "stopview/service.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"
#include "texts.h"

namespace triggerview {

namespace {

constexpr HRESULT kLineUnresolved = static_cast<HRESULT>(0x80049000);
const CLSID kClsidOmfSource = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");
const IID kIidOmfSource = zc::MakeGuid("{9B4B99D5-0917-11D4-A140-080090000179}");
const CLSID kClsidOmfSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
const IID kIidOmfSection = zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}");

bool RangeCompare() { return ConfigInt("Event", "AddressCompare") > 4; }

// A SymStore object reached by its member names.
zc::ComPtr<IDispatch> NewOmf(const CLSID& clsid, const IID& iid) { return dbgwin::NewDispatchObject(clsid, iid); }

HRESULT OmfAttach(IDispatch* object, const char* member, const std::string& name) {
  if (!object) return E_FAIL;
  CComVariant text(name.c_str());
  return zo::Invoke(object, member, DISPATCH_METHOD, {text});
}

bool OmfLong(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, LONG& value) {
  if (!object) return false;
  VARIANT args[4];
  std::size_t n = 0;
  for (const VARIANT& v : in) args[n++] = v;
  args[n++] = zo::ByRef(&value);
  DISPID id;
  if (FAILED(zo::GetDispId(object, member, &id))) return false;
  return zo::Invoke(object, id, DISPATCH_METHOD, args, n) == S_OK;
}

std::string OmfText(IDispatch* object, const char* member) {
  BSTR text = nullptr;
  if (!object || FAILED(zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&text)}))) {
    SysFreeString(text);
    return std::string();
  }
  return TakeText(text);
}

zc::ComPtr<IDispatch> OmfObject(IDispatch* object, const char* member, const std::string& name) {
  IDispatch* found = nullptr;
  CComVariant text(name.c_str());
  if (!object || zo::Invoke(object, member, DISPATCH_METHOD, {text, zo::ByRef(&found)}) != S_OK || !found) {
    if (found) found->Release();
    return {};
  }
  zc::ComPtr<IDispatch> held;
  held.Attach(found);
  return held;
}

void PutInfoText(pilothub::IEventInfo* info, HRESULT (pilothub::IEventInfo::*put)(BSTR), const std::string& text) {
  CComBSTR b(text.c_str());
  (info->*put)(b);
}

// The data of an entry (AddLine step 7).
void PutData(pilothub::IEventInfo* info, const std::string* data) {
  if (!data || data->empty()) return;
  PutInfoText(info, &pilothub::IEventInfo::put_DataS, *data);
  info->put_DataCondition(1);
}

// A module by name (its functions and symbols), or none.
zc::ComPtr<IDispatch> ModuleOf(const std::string& module) {
  zc::ComPtr<IDispatch> m = NewOmf(symstore::CLSID_OmfModule, symstore::IID_IOmfModule);
  if (!m || OmfAttach(m.Get(), "AttachByName", module) != S_OK) return {};
  return m;
}

// A function by its module (when given) or by name; its module's source
// text into sourceFile.
zc::ComPtr<IDispatch> FunctionOf(const std::string& module, const std::string& function, std::string* sourceFile) {
  if (!module.empty()) {
    zc::ComPtr<IDispatch> m = ModuleOf(module);
    zc::ComPtr<IDispatch> f = OmfObject(m.Get(), "GetFunctionInModule", function);
    if (f && sourceFile) *sourceFile = OmfText(m.Get(), "GetSourcePath");
    return f;
  }
  zc::ComPtr<IDispatch> f = NewOmf(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
  if (!f || OmfAttach(f.Get(), "AttachByName", function) != S_OK) return {};
  if (sourceFile) *sourceFile = OmfText(ModuleOf(OmfText(f.Get(), "GetModuleName")).Get(), "GetSourcePath");
  return f;
}

}  // namespace

// --- the service's own operations ---

HRESULT NewSetting(zc::ComPtr<pilothub::IEventInfo>& info) {
  info = nullptr;
  HRESULT hr = CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                                reinterpret_cast<void**>(info.GetAddressOf()));
  if (FAILED(hr) || !info) return FAILED(hr) ? hr : E_FAIL;
  // Events dropped in a row start from the setting of the one made before.
  const std::uint32_t last = Addin().latestEvent;
  if (Addin().multiDrop && last != 0 && Events()) {
    zc::ComPtr<IUnknown> copy;
    if (SUCCEEDED(Events()->CopyItem(last, copy.GetAddressOf())) && copy) info->CopyFrom(copy.Get());
  }
  return S_OK;
}

HRESULT ShowDetail(pilothub::IEventInfo* info, SHORT addressType) {
  info->put_AddressType(addressType);
  zc::ComPtr<stopview::IEventDialogService> dialogs;
  if (!dbgwin::LookupObject(Addin().app, "StopView.EventDialogService", stopview::IID_IEventDialogService,
                            reinterpret_cast<void**>(dialogs.GetAddressOf())))
    return E_NOINTERFACE;
  return dialogs->OpenEventDetailDialog(0, info, 0);
}

HRESULT AddLine(const std::string& file, LONG line1, LONG line2, const std::string* data) {
  const SHORT condition = line1 != line2 && RangeCompare() ? 5 : 1;
  zc::ComPtr<pilothub::IEventInfo> info;
  if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
  info->put_Kind(2);
  info->put_AddressType(2);
  zc::ComPtr<IDispatch> source = NewOmf(kClsidOmfSource, kIidOmfSource);
  if (OmfAttach(source.Get(), "AttachByName", file) != S_OK) {
    const std::size_t slash = file.find_last_of('\\');
    if (slash == std::string::npos || OmfAttach(source.Get(), "AttachByName", file.substr(slash + 1)) != S_OK)
      return kLineUnresolved;
  }
  PutInfoText(info.Get(), &pilothub::IEventInfo::put_SourceFile, file);
  // The line that really holds the code of a line, and its address.
  auto resolve = [&](LONG given, LONG& line, LONG& address) {
    if (!OmfLong(source.Get(), "GetLineAddressEx", {CComVariant(given), CComVariant(LONG{0})}, address)) return false;
    // The line comes before the source object of an included file, which is not wanted here.
    IDispatch* other = nullptr;
    const HRESULT hr = zo::Invoke(source.Get(), "GetLineOfAddress", DISPATCH_METHOD,
                                  {CComVariant(address), zo::ByRef(&line), zo::ByRef(&other)});
    if (other) other->Release();
    return hr == S_OK;
  };
  LONG line = 0, address = 0;
  if (!resolve(line1, line, address)) return kLineUnresolved;
  PutInfoText(info.Get(), &pilothub::IEventInfo::put_Symbol, std::to_string(line));
  info->put_LineS(line);
  info->put_AddressSValue(address);
  if (condition == 5) {
    LONG endLine = 0, endAddress = 0;
    if (!resolve(line2, endLine, endAddress)) return kLineUnresolved;
    info->put_LineE(endLine);
    LONG lineAddress = 0;
    if (OmfLong(source.Get(), "GetLineAddress", {CComVariant(endLine), CComVariant(LONG{0})}, lineAddress))
      info->put_AddressEValue(lineAddress);
  }
  info->put_AddressCondition(condition);
  PutData(info.Get(), data);
  return ShowDetail(info.Get(), 2);
}

HRESULT AddFunction(const std::string& module, const std::string& function, const std::string* data) {
  zc::ComPtr<pilothub::IEventInfo> info;
  if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
  info->put_Kind(2);
  info->put_AddressType(1);
  std::string sourceFile;
  zc::ComPtr<IDispatch> f = FunctionOf(module, function, &sourceFile);
  LONG start = 0, end = 0;
  if (!f || !OmfLong(f.Get(), "GetStartAddress", {}, start)) return S_FALSE;
  info->put_AddressSValue(start);
  if (RangeCompare() && OmfLong(f.Get(), "GetEndAddress", {}, end)) {
    info->put_AddressEValue(end);
    info->put_AddressCondition(5);
  } else {
    info->put_AddressCondition(1);
  }
  PutInfoText(info.Get(), &pilothub::IEventInfo::put_Symbol, function);
  PutInfoText(info.Get(), &pilothub::IEventInfo::put_FunctionName, function);
  PutInfoText(info.Get(), &pilothub::IEventInfo::put_SourceFile, sourceFile);
  PutData(info.Get(), data);
  return ShowDetail(info.Get(), 1);
}

HRESULT AddAddress(LONG start, LONG end, const std::string* data) {
  zc::ComPtr<pilothub::IEventInfo> info;
  if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
  info->put_Kind(2);
  info->put_AddressType(-1);
  PutInfoText(info.Get(), &pilothub::IEventInfo::put_AddressS, FormatValue(true, start));
  if (end != start && RangeCompare()) {
    PutInfoText(info.Get(), &pilothub::IEventInfo::put_AddressE, FormatValue(true, end));
    info->put_AddressCondition(5);
  } else {
    info->put_AddressCondition(1);
  }
  PutData(info.Get(), data);
  return ShowDetail(info.Get(), -1);
}

HRESULT FillModuleVariable(pilothub::IEventInfo* info, const std::string& module, const std::string& variable,
                           const std::string* data) {
  info->put_Kind(2);
  info->put_AddressType(-1);
  zc::ComPtr<IDispatch> symbol;
  if (!module.empty()) {
    symbol = OmfObject(ModuleOf(module).Get(), "GetSymbolByName", variable);
  } else {
    symbol = NewOmf(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
    if (OmfAttach(symbol.Get(), "AttachByName", variable) != S_OK) symbol = nullptr;
  }
  LONG address = 0;
  if (!symbol || !OmfLong(symbol.Get(), "GetAddress", {}, address)) return S_FALSE;
  info->put_AddressSValue(address);
  info->put_AddressCondition(1);
  // Outside the program's sections (ROM data, others, none) only reading.
  zc::ComPtr<IDispatch> section = NewOmf(kClsidOmfSection, kIidOmfSection);
  const bool program = section &&
                       zo::Invoke(section.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(address)}) == S_OK &&
                       zo::Invoke(section.Get(), "IsProgram", DISPATCH_METHOD, {}) == S_OK;
  if (!program) PutInfoText(info, &pilothub::IEventInfo::put_Status, "Read");
  const std::string text = module.empty() ? variable : module + ":" + variable;
  PutInfoText(info, &pilothub::IEventInfo::put_Symbol, text);
  PutInfoText(info, &pilothub::IEventInfo::put_AddressS, text);
  PutData(info, data);
  return S_OK;
}

HRESULT FillLocalVariable(pilothub::IEventInfo* info, const std::string& module, const std::string& function,
                          const std::string& variable, const std::string* data) {
  info->put_Kind(2);
  info->put_AddressType(0);
  zc::ComPtr<IDispatch> f = function.empty() ? zc::ComPtr<IDispatch>() : FunctionOf(module, function, nullptr);
  LONG start = 0;
  if (f) OmfLong(f.Get(), "GetStartAddress", {}, start);
  zc::ComPtr<IDispatch> symbol = NewOmf(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
  HRESULT found = E_FAIL;
  if (symbol)
    found = f ? zo::Invoke(symbol.Get(), "AttachInFunction", DISPATCH_METHOD,
                           {CComVariant(variable.c_str()), CComVariant(start)})
              : OmfAttach(symbol.Get(), "AttachByName", variable);
  LONG address = 0, size = 0;
  if (found != S_OK || !OmfLong(symbol.Get(), "GetAddress", {}, address)) return S_FALSE;
  info->put_AddressSValue(address);
  OmfLong(symbol.Get(), "GetTypeSize", {}, size);
  info->put_DataType(size == 1 || size == 2 ? static_cast<SHORT>(size) : SHORT{3});
  info->put_AddressCondition(1);
  PutInfoText(info, &pilothub::IEventInfo::put_Symbol, variable);
  if (!function.empty()) PutInfoText(info, &pilothub::IEventInfo::put_FunctionName, function);
  if (!module.empty()) PutInfoText(info, &pilothub::IEventInfo::put_SourceFile, module);
  // "&" "\"module\":" "function:" variable, each part when given.
  std::string scoped = "&";
  if (!module.empty()) scoped += "\"" + module.substr(module.find_last_of('\\') + 1) + "\":";
  if (!function.empty()) scoped += function + ":";
  PutInfoText(info, &pilothub::IEventInfo::put_AddressS, scoped + variable);
  PutData(info, data);
  BSTR status = nullptr;
  info->get_Status(&status);
  std::string lower = TakeText(status);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("read") == std::string::npos && lower.find("write") == std::string::npos)
    PutInfoText(info, &pilothub::IEventInfo::put_Status, "Read");
  return S_OK;
}

HRESULT FillFromTrace(pilothub::IEventInfo* info, LONG address, LONG value, LONG status, LONG dataFlags) {
  info->put_Kind(2);
  info->put_AddressType(-1);
  if (status & 0x200) {
    zc::ComPtr<pilothub::IRegisterCommand> registers;
    BSTR name = nullptr;
    if (dbgwin::LookupObject(Addin().app, "PilotHubLib.RegisterCommand", pilothub::IID_IRegisterCommand,
                             reinterpret_cast<void**>(registers.GetAddressOf())))
      registers->GetRegisterName(address, &name);
    PutInfoText(info, &pilothub::IEventInfo::put_Register, TakeText(name));
    info->put_AddressCondition(0);
  } else {
    PutInfoText(info, &pilothub::IEventInfo::put_AddressS, FormatValue(true, address));
    info->put_AddressCondition(1);
  }
  if (dataFlags & 1) {
    PutInfoText(info, &pilothub::IEventInfo::put_DataS, FormatValue(false, value));
    info->put_DataCondition(1);
    if (dataFlags > 15) info->put_DataType(dataFlags < 64 ? static_cast<SHORT>(dataFlags / 16) : SHORT{3});
  }
  info->SetStatusByCode(status);
  return S_OK;
}

HRESULT FillFromWatch(pilothub::IEventInfo* info, LONG address, const std::string& expression,
                      const std::string* value) {
  info->put_Kind(2);
  info->put_AddressType(-1);
  info->put_AddressCondition(1);
  info->put_AddressSValue(address);
  PutInfoText(info, &pilothub::IEventInfo::put_Symbol, expression);
  PutInfoText(info, &pilothub::IEventInfo::put_AddressS, expression);
  if (value) PutData(info, value);
  return S_OK;
}

// --- the members ---

namespace {

LONG ItemLong(IDispatch* item, const char* name) { return dbgwin::ItemInt(item, name); }

}  // namespace

HRESULT CService::AddLineEvent(BSTR file, LONG line1, LONG line2) {
  return AddLine(zo::AnsiFromBstr(file), line1, line2, nullptr);
}

HRESULT CService::AddEventShowDetail(BSTR module, BSTR function, BSTR variable) {
  zc::ComPtr<pilothub::IEventInfo> info;
  if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
  const HRESULT hr = FillLocalVariable(info.Get(), zo::AnsiFromBstr(module), zo::AnsiFromBstr(function),
                                       zo::AnsiFromBstr(variable), nullptr);
  return hr == S_OK ? ShowDetail(info.Get(), 0) : hr;
}

HRESULT CService::AddFunctionEvent(BSTR module, BSTR function) {
  return AddFunction(zo::AnsiFromBstr(module), zo::AnsiFromBstr(function), nullptr);
}

HRESULT CService::AddAddressEvent(LONG start, LONG end) { return AddAddress(start, end, nullptr); }

HRESULT CService::AddVariableEvent(BSTR module, BSTR variable) {
  zc::ComPtr<pilothub::IEventInfo> info;
  if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
  const HRESULT hr = FillModuleVariable(info.Get(), zo::AnsiFromBstr(module), zo::AnsiFromBstr(variable), nullptr);
  if (hr != S_OK) return hr;
  SHORT type = -1;
  info->get_AddressType(&type);
  return ShowDetail(info.Get(), type);
}

HRESULT CService::put_MultiDropData(VARIANT_BOOL multi) {
  Addin().multiDrop = multi ? 1 : 0;
  if (multi) Addin().latestEvent = 0;
  return S_OK;
}

HRESULT CService::EntryByPilotAgent(IDispatch* given) {
  zc::ComPtr<IDispatch> item = dbgwin::DebuggerObjectOf(given);
  if (!item) return E_NOINTERFACE;
  const LONG kind = ItemLong(item.Get(), "Attribute");
  if (ItemLong(item.Get(), "TraceData") != 0) {
    zc::ComPtr<pilothub::IEventInfo> info;
    if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
    FillFromTrace(info.Get(), ItemLong(item.Get(), "Address"), ItemLong(item.Get(), "TraceDataValue"),
                  ItemLong(item.Get(), "UdeStatus"), ItemLong(item.Get(), "TraceDataSet"));
    return ShowDetail(info.Get(), -1);
  }
  std::string value;
  const bool hasValue = ItemLong(item.Get(), "WatchData") != 0;
  if (hasValue) value = dbgwin::ItemText(item.Get(), "WatchValueString");
  const std::string* data = hasValue ? &value : nullptr;
  if (kind == -1) {
    zc::ComPtr<pilothub::IEventInfo> info;
    if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
    FillFromWatch(info.Get(), ItemLong(item.Get(), "Address"), dbgwin::ItemText(item.Get(), "String"), data);
    return ShowDetail(info.Get(), 0);
  }
  if (ItemLong(item.Get(), "OverloadFunction") == -1 && !dbgwin::PickOverload(item.Get())) return S_OK;
  const std::string module = dbgwin::ItemText(item.Get(), "ModuleName");
  switch (kind) {
    case 0: {
      zc::ComPtr<pilothub::IEventInfo> info;
      if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
      const HRESULT hr = FillLocalVariable(info.Get(), module, dbgwin::ItemText(item.Get(), "FunctionName"),
                                           dbgwin::ItemText(item.Get(), "VariableName"), data);
      return hr == S_OK ? ShowDetail(info.Get(), 0) : hr;
    }
    case 1:
      return AddFunction(module, dbgwin::ItemText(item.Get(), "FunctionName"), data);
    case 2:
      return AddLine(dbgwin::ItemText(item.Get(), "SourceFile"), ItemLong(item.Get(), "SourceLineNumber"),
                     ItemLong(item.Get(), "EndSourceLineNumber"), data);
    case 3: {
      zc::ComPtr<pilothub::IEventInfo> info;
      if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
      const HRESULT hr = FillModuleVariable(info.Get(), module, dbgwin::ItemText(item.Get(), "VariableName"), data);
      if (hr != S_OK) return hr;
      SHORT type = -1;
      info->get_AddressType(&type);
      return ShowDetail(info.Get(), type);
    }
    default:
      return AddAddress(ItemLong(item.Get(), "Address"), ItemLong(item.Get(), "EndAddress"), data);
  }
}

HRESULT CService::CreateEventByPilotAgent(IDispatch* given, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  zc::ComPtr<pilothub::IEventInfo> info;
  if (HRESULT hr = NewSetting(info); FAILED(hr)) return hr;
  zc::ComPtr<IDispatch> item = dbgwin::DebuggerObjectOf(given);
  if (!item) return E_NOINTERFACE;
  const LONG kind = ItemLong(item.Get(), "Attribute");
  const bool hasValue = ItemLong(item.Get(), "WatchData") != 0;
  std::string value = hasValue ? dbgwin::ItemText(item.Get(), "WatchValueString") : std::string();
  const std::string* data = hasValue ? &value : nullptr;
  const std::string module = dbgwin::ItemText(item.Get(), "ModuleName");
  HRESULT hr = S_OK;
  bool made = true;
  if (ItemLong(item.Get(), "TraceData") != 0)
    hr = FillFromTrace(info.Get(), ItemLong(item.Get(), "Address"), ItemLong(item.Get(), "TraceDataValue"),
                       ItemLong(item.Get(), "UdeStatus"), ItemLong(item.Get(), "TraceDataSet"));
  else if (kind == -1 && hasValue)
    hr = FillFromWatch(info.Get(), ItemLong(item.Get(), "Address"), dbgwin::ItemText(item.Get(), "String"), data);
  else if (kind == 0)
    hr = FillLocalVariable(info.Get(), module, dbgwin::ItemText(item.Get(), "FunctionName"),
                           dbgwin::ItemText(item.Get(), "VariableName"), data);
  else if (kind == 3)
    hr = FillModuleVariable(info.Get(), module, dbgwin::ItemText(item.Get(), "VariableName"), data);
  else
    made = false;
  if (!made || hr != S_OK) return hr;
  return info->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

HRESULT CService::EnableEntryByPilotAgent(IDispatch* given, VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = VARIANT_FALSE;
  zc::ComPtr<IDispatch> item = dbgwin::DebuggerObjectOf(given);
  if (!item) return E_NOINTERFACE;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  if (manager && manager->IsStopped() == 0 && !dbgwin::EventsSettableWhileRunning(Addin().app)) return S_OK;
  const LONG kind = ItemLong(item.Get(), "Attribute");
  const LONG overload = ItemLong(item.Get(), "OverloadFunction");
  if (kind != 2 && overload != -1 && ItemLong(item.Get(), "Address") == -1) return S_OK;
  if ((kind == 1 || kind == 2) && Events()) {
    bool other = false;
    for (const std::string& name : dbgwin::TakeNameList([](VARIANT v) { return Events()->GetStatusNames(v); })) {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      bool access = false;
      for (const char* word : {"read", "write", "external", "register", "interruput"})
        access = access || lower.find(word) != std::string::npos;
      other = other || !access;
    }
    if (!other) return S_OK;
  }
  const LONG trace = ItemLong(item.Get(), "TraceData");
  bool result = trace != 0 ? true : overload == -1 ? true : ItemLong(item.Get(), "DataOk") != 0;
  if (trace != 0) {
    *out = static_cast<VARIANT_BOOL>(trace);
    return S_OK;
  }
  if (result && !RangeCompare()) {
    if (kind > 3 && ItemLong(item.Get(), "Address") != ItemLong(item.Get(), "EndAddress")) result = false;
    if (kind == 2 && ItemLong(item.Get(), "SourceLineNumber") != ItemLong(item.Get(), "EndSourceLineNumber"))
      result = false;
  }
  *out = result ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace triggerview
