// The debug item: its record, getters and the setters that fill it from
// the object-file manager's objects and the debugger server's texts.
#include "item.h"

#include <algorithm>
#include <cstring>

#include "calls.h"
#include "com/marshal.h"
#include "oleaut/bstr.h"
#include "omfnames.h"
#include "ops.h"
#include "pilothub/results.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace pilotagent {

namespace {

BSTR NewText(const std::string& text) { return zo::BstrFromAnsi(text); }
VARIANT_BOOL Bool(bool on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

void Replace(IDispatch*& slot, IDispatch* value) {
  if (slot) slot->Release();
  slot = value;
}

Obj CreateSymbolByName(const std::string& name) {
  Obj symbol = NewOmf("OmfSymbol");
  if (!symbol || Call(symbol.get(), "AttachByName", {Text(name)}) != S_OK) return Obj();
  return symbol;
}

// A function with the interrupt attribute.
bool IsInterruptFunction(IDispatch* function) {
  bool ok = false;
  const LONG placement = AskLong(function, omf::kArgumentPlacement, {}, 0, &ok);
  return ok && placement == omf::kInterruptPlacement;
}

// The line of an address in the source (no other source asked for).
void LineOfAddress(IDispatch* source, LONG address, LONG& line) {
  LONG found = 0;
  IDispatch* other = nullptr;
  if (Call(source, "GetLineOfAddress", {Long(address), zo::ByRef(&found), zo::ByRef(&other)}) == S_OK) line = found;
  if (other) other->Release();
}

// The classification cache of SetSourceWindowData.
struct Classification {
  LONG line = 0;
  std::string path, word;
  LONG kind = KindLine;
};
Classification& Cache() {
  static Classification cache;
  return cache;
}

}  // namespace

HRESULT CreateDebugItem(REFIID riid, void** ppv) { return CDebuggerObject::CreateComObject(nullptr, riid, ppv); }

const zo::DispatchTable& DispatchTableOf(IDebuggerObject*) {
  using ListedInterface = IDebuggerObject;
  static const zo::DispatchTable table("IDebuggerObject", IID_IDebuggerObject, {ZELT_DEBUGITEM_MEMBERS(ZO_LIST_ENTRY)});
  return table;
}

// ---- state ----

CDebuggerObject::~CDebuggerObject() {
  ClearObjects();
  if (IUnknown* held = marshaler_) {
    marshaler_ = nullptr;
    held->Release();
  }
}

HRESULT CDebuggerObject::FinalConstruct() {
  return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &marshaler_);
}

HRESULT CDebuggerObject::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == IID_IMarshal && marshaler_) return marshaler_->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

HRESULT CDebuggerObject::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_IDebuggerObject ? S_OK : S_FALSE;
}

void CDebuggerObject::ClearObjects() {
  Replace(SourceObject, nullptr);
  Replace(ModuleObject, nullptr);
  Replace(FunctionObject, nullptr);
}

void CDebuggerObject::ClearItem() {
  String.clear();
  LocationText.clear();
  Attribute = KindAddress;
  Address = -1;
  RomableFunction = 0;
  Size = -1;
  TraceDataValue = -1;
  UdeStatus = 0;
  ClearObjects();
  SourceFile.clear();
  ModuleName.clear();
  FunctionName.clear();
  DataOk = TraceData = 0;
  TraceDataSet = 0;
  MultiSelect = WatchData = 0;
  WatchValueString.clear();
  RegisterData = 0;
  RegisterName.clear();
  RegisterValue = 0;
  RegisterBank = -1;
}

void CDebuggerObject::ResetItem() {
  ClearItem();
  Address = EndAddress = -1;
  SourceLineNumber = EndSourceLineNumber = 0;
  SlipLineNumber = 0;
  IsaMode = 2;
  Cookie = 0;
  SourceWindowFile.clear();
  SourceWindowLine = 0;
  EndLocationText.clear();
}

bool CDebuggerObject::IsMultiItem() const {
  if (Attribute == KindLine) return SourceLineNumber != EndSourceLineNumber;
  if (Attribute == KindLabel || Attribute == KindAddress) return Address != EndAddress;
  return false;
}

bool CDebuggerObject::IsOverload() {
  return Attribute == KindFunction && FunctionObject && Call(FunctionObject, omf::kIsMember) == S_OK;
}

LONG CDebuggerObject::ApplyIsaMode(LONG address) {
  if (!IsIsaModeDevice()) return address;
  if (IsaMode == 0) return address & ~3;
  if (IsaMode == 1) return address | 1;
  Obj section = CreateOmfSection(address);
  if (section && Call(section.get(), omf::kIsCode) == S_OK) return address | 1;
  return address & ~3;
}

LONG CDebuggerObject::ClearIsaBit(LONG value) { return IsIsaModeDevice() ? value & ~1 : value; }

LONG CDebuggerObject::GetSourceLineAddress() {
  if (!IsOverload() && !DataOk) return -1;
  if (Attribute == KindLine || Attribute == KindLabel || Attribute == KindAddress) return Address;
  Obj source = AttachSourceByPath(CreateSourceObject(), SourceWindowFile);
  if (!source) return -1;
  return AskLong(source.get(), "GetLineAddress", {Long(SourceWindowLine), Long(0)}, -1, nullptr);
}

// ---- filling ----

void CDebuggerObject::NamesFromObjects() {
  if (SourceObject) NameOf(SourceObject, SourceFile);
  if (ModuleObject) NameOf(ModuleObject, ModuleName);
  if (FunctionObject) NameOf(FunctionObject, FunctionName);
}

void CDebuggerObject::FillItem(LONG cookie, LONG kind, const std::string& name, const std::string& path, LONG first,
                               LONG last) {
  ClearItem();
  Cookie = cookie;
  Attribute = kind;
  String = name;
  if (!path.empty()) {
    Replace(SourceObject, CreateSourceByFileName(path).release());
    if (SourceObject) Replace(ModuleObject, AskObject(SourceObject, "GetModule", {}).release());
  }
  if (kind == KindFunction) {
    if (ModuleObject)
      Replace(FunctionObject, AskObject(ModuleObject, "GetFunctionInModule", {Text(name)}).release());
    else
      Replace(FunctionObject, CreateFunctionByName(name).release());
  }
  if (kind == KindVariable) Replace(FunctionObject, nullptr);
  if (kind == KindVariable && SourceObject) {
    bool ok = false;
    const LONG lastLine = AskLong(SourceObject, "GetLastLine", {}, 0, &ok);
    if (ok && first < lastLine) {
      LONG line = first;
      while (line < lastLine && Call(SourceObject, "IsValidLine", {Long(line)}) != S_OK) ++line;
      Obj function = AskObject(SourceObject, "GetFunctionAtLine", {Long(line)});
      if (function && Call(function.get(), omf::kIsNear) != S_OK) Replace(FunctionObject, function.release());
    }
  }
  NamesFromObjects();
  switch (kind) {
    case KindVariable:
      ResolveVariable();
      break;
    case KindFunction:
      if (!FunctionObject || Call(FunctionObject, omf::kIsMember) == S_OK) break;
      Address = AskLong(FunctionObject, "GetStartAddress", {}, -1, nullptr);
      Size = AskLong(FunctionObject, "GetSize", {}, 0, nullptr);
      if (IsInterruptFunction(FunctionObject)) {
        LocationText = FunctionName;
        Replace(SourceObject, nullptr);
        Replace(ModuleObject, nullptr);
        ModuleName.clear();
        SourceFile.clear();
      } else {
        LocationText = ModuleName + ":" + FunctionName;
      }
      RomableFunction = Call(FunctionObject, omf::kIsRomable) == S_OK ? 1 : 0;
      DataOk = 1;
      break;
    case KindLine:
      SourceFile = path;
      String = name;
      SourceLineNumber = first;
      EndSourceLineNumber = last;
      if (SourceObject) {
        Address = AskLong(SourceObject, "GetLineAddress", {Long(first), Long(0)}, Address, nullptr);
        FormatAddressText(Address, LocationText);
        EndAddress = AskLong(SourceObject, "GetLineAddress", {Long(last), Long(0)}, EndAddress, nullptr);
        FormatAddressText(EndAddress, EndLocationText);
      }
      Size = EndAddress - Address + 1;
      DataOk = 1;
      break;
    default:
      break;
  }
}

void CDebuggerObject::ResolveVariable() {
  Obj symbol;
  if (FunctionObject) symbol = AskObject(FunctionObject, "GetSymbol", {Text(String)});
  if (!symbol && ModuleObject) symbol = AskObject(ModuleObject, omf::kSymbolInModule, {Text(String)});
  if (!symbol) symbol = CreateSymbolByName(String);
  if (!symbol) {
    Address = -1;
    SourceFile.clear();
    ModuleName.clear();
    FunctionName.clear();
    ClearObjects();
    DataOk = 1;
    return;
  }
  Address = AskLong(symbol.get(), "GetAddress", {}, -1, nullptr);
  if (Call(symbol.get(), "HasNoType") == S_OK) {
    Attribute = KindLabel;
    Size = 1;
  } else {
    Size = AskLong(symbol.get(), omf::kModuleIndex, {}, 0, nullptr);
  }
  SourceFile.clear();
  ModuleName.clear();
  Replace(SourceObject, nullptr);
  Replace(ModuleObject, nullptr);
  if (Call(symbol.get(), "IsAutomatic") == S_FALSE) AskText(symbol.get(), "GetModuleName", {}, ModuleName);
  if (!ModuleName.empty()) {
    Replace(ModuleObject, CreateModuleByName(ModuleName).release());
    if (ModuleObject) {
      Replace(SourceObject, AskObject(ModuleObject, "GetMainSource", {}).release());
      if (SourceObject) NameOf(SourceObject, SourceFile);
    }
  }
  FunctionName.clear();
  AskText(symbol.get(), "GetFunctionName", {}, FunctionName);
  Replace(FunctionObject, nullptr);
  if (!FunctionName.empty()) {
    if (ModuleObject)
      Replace(FunctionObject, AskObject(ModuleObject, "GetFunctionInModule", {Text(FunctionName)}).release());
    else
      Replace(FunctionObject, CreateFunctionByName(FunctionName).release());
    if (FunctionObject && IsInterruptFunction(FunctionObject)) {
      Replace(SourceObject, nullptr);
      Replace(ModuleObject, nullptr);
      ModuleName.clear();
      SourceFile.clear();
    }
  }
  LocationText = ModuleName;
  if (!FunctionName.empty()) {
    if (!LocationText.empty()) LocationText += ":";
    LocationText += FunctionName;
  }
  if (!LocationText.empty()) LocationText += ":";
  LocationText += String;
  DataOk = Address != -1 || Call(symbol.get(), "IsGlobal") == S_OK ? 1 : 0;
}

void CDebuggerObject::FillFromAddressRange(LONG cookie, LONG start, LONG end) {
  ClearItem();
  Cookie = cookie;
  Attribute = KindAddress;
  FormatAddressText(start, String);
  LocationText = String;
  Address = start;
  FormatAddressText(end, EndLocationText);
  EndAddress = end;
  DataOk = 1;
  Replace(SourceObject, CreateSourceObjectAt(start).release());
  if (SourceObject) {
    Replace(ModuleObject, AskObject(SourceObject, "GetModule", {}).release());
    if (ModuleObject) Replace(FunctionObject, AskObject(ModuleObject, "GetFunction", {Long(start)}).release());
  }
  NamesFromObjects();
  if (SourceObject) {
    LineOfAddress(SourceObject, start, SourceLineNumber);
    LineOfAddress(SourceObject, end, EndSourceLineNumber);
  }
}

LONG CDebuggerObject::TakeSymbolPlace(IDispatch* symbol, bool& addressed) {
  NameOf(symbol, String);
  bool sized = false;
  const LONG size = AskLong(symbol, omf::kModuleIndex, {}, 0, &sized);
  if (sized) Size = size;
  Address = AskLong(symbol, "GetAddress", {}, -1, &addressed);
  return size;
}

bool CDebuggerObject::TakeSymbolNames(IDispatch* symbol) {
  if (Call(symbol, "IsAutomatic") != S_FALSE) return false;
  AskText(symbol, "GetModuleName", {}, ModuleName);
  AskText(symbol, "GetFunctionName", {}, FunctionName);
  return true;
}

bool CDebuggerObject::FillFromSymbol(IDispatch* symbol, LONG kind) {
  if (!symbol) return false;
  Attribute = kind;
  bool addressed = false;
  const LONG size = TakeSymbolPlace(symbol, addressed);
  DataOk = addressed ? 1 : 0;
  EndAddress = Address + size - 1;
  TakeSymbolNames(symbol);
  return true;
}

bool CDebuggerObject::FillFromFunction(const std::string& module, const std::string& function) {
  Obj found;
  if (module.empty()) {
    found = CreateFunctionByName(function);
  } else {
    Obj owner = CreateModuleByName(module);
    if (!owner) return false;
    found = AskObject(owner.get(), "GetFunctionInModule", {Text(function)});
  }
  if (!found) return false;
  Attribute = KindFunction;
  NameOf(found.get(), String);
  FunctionName = String;
  bool sized = false;
  const LONG size = AskLong(found.get(), "GetSize", {}, 0, &sized);
  if (sized) Size = size;
  bool addressed = false;
  Address = AskLong(found.get(), "GetStartAddress", {}, -1, &addressed);
  DataOk = addressed ? 1 : 0;
  EndAddress = Address + size - 1;
  if (IsInterruptFunction(found.get())) {
    SourceFile.clear();
    ModuleName.clear();
  } else {
    AskText(found.get(), "GetModuleName", {}, ModuleName);
    Obj owner = CreateModuleByName(ModuleName);
    if (owner) AskText(owner.get(), omf::kToolInfo, {}, SourceFile);
  }
  RomableFunction = Call(found.get(), omf::kIsRomable) == S_OK ? 1 : 0;
  return true;
}

// ---- IDebuggerObject ----

HRESULT CDebuggerObject::Test() {
  ::MessageBoxA(zui::QuestionOwner(), "This is CDebuggerObject::Test()", nullptr, MB_OK);
  return S_OK;
}

HRESULT CDebuggerObject::get_Attribute(SHORT* pVal) {
  if (pVal) *pVal = static_cast<SHORT>(Attribute);
  return S_OK;
}

HRESULT CDebuggerObject::SetSourceWindowData(BSTR path, LONG line, BSTR word, SHORT classify, VARIANT_BOOL lineFlag,
                                             LONG cookie) {
  const std::string file = zo::AnsiFromBstr(path), text = zo::AnsiFromBstr(word);
  LONG kind = KindLine;
  std::string name = file;
  GetSourceNameOfPath(file, name);
  if (classify != 0 && IsProgramLoaded()) {
    if (Obj evaluator = GetEvaluator()) {
      Classification& cache = Cache();
      if (cache.line == line && zw::EqualNoCase(cache.path, name) && zw::EqualNoCase(cache.word, text)) {
        kind = cache.kind;
      } else {
        LONG code = -1;
        if (Call(evaluator.get(), omf::kClassifyWordAt, {Text(text), Text(name), Long(line), zo::ByRef(&code)}) ==
            S_OK) {
          if (code == 1 || code == 3) kind = KindVariable;
          if (code == 2) kind = KindFunction;
        }
        cache.line = line;
        cache.path = name;
        cache.word = text;
        cache.kind = kind;
      }
    }
  }
  SourceWindowFile = file;
  SourceWindowLine = line;
  FillItem(cookie, kind, text, file, line, line);
  SlipLineNumber = lineFlag;
  return S_OK;
}

HRESULT CDebuggerObject::SetLineMultiData(BSTR path, LONG firstLine, LONG lastLine, BSTR name, VARIANT_BOOL lineFlag,
                                          LONG cookie) {
  FillItem(cookie, KindLine, zo::AnsiFromBstr(name), zo::AnsiFromBstr(path), firstLine, lastLine);
  SlipLineNumber = lineFlag;
  return S_OK;
}

HRESULT CDebuggerObject::SetAddressData(LONG address, LONG cookie) {
  FillFromAddressRange(cookie, address, address);
  return S_OK;
}

HRESULT CDebuggerObject::SetAddressMultiData(LONG startAddress, LONG endAddress, LONG cookie) {
  FillFromAddressRange(cookie, startAddress, endAddress);
  return S_OK;
}

HRESULT CDebuggerObject::QuerySetting(LONG, LONG*) { return E_FAIL; }

HRESULT CDebuggerObject::get_SourceLineAddress(LONG* pVal) {
  if (pVal) *pVal = GetSourceLineAddress();
  return S_OK;
}

#define ZELT_ITEM_GET(name, field, expr)             \
  HRESULT CDebuggerObject::get_##name(field* pVal) { \
    if (pVal) *pVal = expr;                          \
    return S_OK;                                     \
  }
ZELT_ITEM_GET(Address, LONG, Address)
ZELT_ITEM_GET(SourceFile, BSTR, NewText(SourceFile))
ZELT_ITEM_GET(SourceLineNumber, LONG, SourceLineNumber)
ZELT_ITEM_GET(String, BSTR, NewText(String))
ZELT_ITEM_GET(EndAddress, LONG, EndAddress)
ZELT_ITEM_GET(EndSourceLineNumber, LONG, EndSourceLineNumber)
ZELT_ITEM_GET(ModuleName, BSTR, NewText(ModuleName))
ZELT_ITEM_GET(FunctionName, BSTR,
              Attribute == KindVariable   ? NewText(FunctionName)
              : Attribute == KindFunction ? NewText(String)
                                          : nullptr)
ZELT_ITEM_GET(VariableName, BSTR, Attribute == KindVariable || Attribute == KindLabel ? NewText(String) : nullptr)
ZELT_ITEM_GET(Multi, VARIANT_BOOL, Bool(IsMultiItem()))
ZELT_ITEM_GET(TraceData, VARIANT_BOOL, Bool(TraceData != 0))
ZELT_ITEM_GET(WatchData, VARIANT_BOOL, Bool(WatchData != 0))
ZELT_ITEM_GET(Cookie, LONG, Cookie)
ZELT_ITEM_GET(MultiSelect, VARIANT_BOOL, Bool(MultiSelect != 0))
ZELT_ITEM_GET(DataOk, VARIANT_BOOL, Bool(DataOk != 0))
ZELT_ITEM_GET(TraceDataSet, SHORT, TraceDataSet)
ZELT_ITEM_GET(TraceDataValue, LONG, TraceDataValue)
ZELT_ITEM_GET(UdeStatus, LONG, UdeStatus)
ZELT_ITEM_GET(WatchValueString, BSTR, NewText(WatchValueString))
ZELT_ITEM_GET(Size, LONG, Size)
ZELT_ITEM_GET(RegisterData, VARIANT_BOOL, Bool(RegisterData != 0))
ZELT_ITEM_GET(RegisterName, BSTR, NewText(RegisterName))
ZELT_ITEM_GET(RegisterValue, LONG, RegisterValue)
ZELT_ITEM_GET(RegisterBank, SHORT, RegisterBank)
ZELT_ITEM_GET(OverloadFunction, VARIANT_BOOL, Bool(IsOverload()))
ZELT_ITEM_GET(SlipLineNumber, VARIANT_BOOL, SlipLineNumber)
#undef ZELT_ITEM_GET

HRESULT CDebuggerObject::put_MultiSelect(VARIANT_BOOL value) {
  MultiSelect = value != 0 ? 1 : 0;
  return S_OK;
}

HRESULT CDebuggerObject::get_IsaMode(SHORT* pVal) {
  if (!pVal) return S_OK;
  if (!IsIsaModeDevice()) {
    *pVal = 0;
  } else if (IsaMode != 2) {
    *pVal = IsaMode;
  } else {
    Obj section = CreateOmfSection(Address);
    *pVal = section && Call(section.get(), omf::kIsCode) == S_OK ? 1 : 0;
  }
  return S_OK;
}

HRESULT CDebuggerObject::put_IsaMode(SHORT value) {
  IsaMode = value;
  return S_OK;
}

HRESULT CDebuggerObject::SetLineData(BSTR path, LONG line, LONG cookie) {
  FillItem(cookie, KindLine, std::string(), zo::AnsiFromBstr(path), line, line);
  return S_OK;
}

HRESULT CDebuggerObject::SetVariableData(BSTR module, BSTR function, BSTR variable, LONG cookie) {
  const std::string m = zo::AnsiFromBstr(module), f = zo::AnsiFromBstr(function), v = zo::AnsiFromBstr(variable);
  Obj symbol;
  if (!m.empty()) {
    Obj owner = CreateModuleByName(m);
    if (owner && !f.empty()) {
      Obj func = AskObject(owner.get(), "GetFunctionInModule", {Text(f)});
      if (func) symbol = AskObject(func.get(), "GetSymbol", {Text(v)});
    } else if (owner) {
      symbol = AskObject(owner.get(), omf::kSymbolInModule, {Text(v)});
    }
  } else if (!f.empty()) {
    if (Obj func = CreateFunctionByName(f)) symbol = AskObject(func.get(), "GetSymbol", {Text(v)});
  } else {
    symbol = CreateSymbolByName(v);
  }
  if (symbol) FillFromSymbol(symbol.get(), KindVariable);
  Cookie = cookie;
  return S_OK;
}

HRESULT CDebuggerObject::SetFunctionData(BSTR module, BSTR function, LONG cookie) {
  FillFromFunction(zo::AnsiFromBstr(module), zo::AnsiFromBstr(function));
  Cookie = cookie;
  return S_OK;
}

HRESULT CDebuggerObject::SetLabelData(BSTR module, BSTR label, LONG cookie) {
  const std::string m = zo::AnsiFromBstr(module), l = zo::AnsiFromBstr(label);
  Obj symbol;
  if (m.empty()) {
    symbol = CreateSymbolByName(l);
  } else if (Obj owner = CreateModuleByName(m)) {
    symbol = AskObject(owner.get(), omf::kSymbolInModule, {Text(l)});
  }
  if (symbol && FillFromSymbol(symbol.get(), KindLabel)) {
    std::string file;
    LONG line = 0;
    BSTR name = nullptr;
    if (Call(symbol.get(), omf::kSourceLine, {zo::ByRef(&name), zo::ByRef(&line)}) == S_OK) {
      file = zo::AnsiFromBstr(name);
      SourceFile = file;
      SourceLineNumber = line;
    }
    SysFreeString(name);
  }
  Cookie = cookie;
  return S_OK;
}

HRESULT CDebuggerObject::SetData(BSTR, SHORT, LONG cookie) {
  Cookie = cookie;
  return S_OK;
}

HRESULT CDebuggerObject::SetWatchAddinData(BSTR expression, BSTR, LONG, SHORT size, LONG cookie) {
  Cookie = cookie;
  Obj evaluator = GetEvaluator();
  if (!evaluator) return E_FAIL;
  const std::string text = zo::AnsiFromBstr(expression);
  IDispatch* answer = nullptr;
  HRESULT hr = Call(evaluator.get(), "EvaluateValue", {Text(text), zo::ByRef(&answer)});
  if (FAILED(hr) && IsTargetRunning()) {
    if (answer) answer->Release();
    answer = nullptr;
    hr = Call(evaluator.get(), omf::kEvaluateSigned, {Text(text), zo::ByRef(&answer)});
  }
  evaluator.reset();
  Obj result(answer);
  if (FAILED(hr)) return hr;
  if (!result) return E_FAIL;
  bool addressed = false;
  LONG address = AskLong(result.get(), omf::kResultAddress, {}, Address, &addressed);
  if (!addressed) address = AskLong(result.get(), omf::kResultValueAddress, {}, Address, &addressed);
  if (addressed) {
    Address = address;
    DataOk = 1;
  }
  Replace(ModuleObject, AskObject(result.get(), omf::kResultModule, {}).release());
  if (ModuleObject) NameOf(ModuleObject, ModuleName);
  Replace(FunctionObject, AskObject(result.get(), omf::kResultFunction, {}).release());
  if (FunctionObject) NameOf(FunctionObject, FunctionName);
  String = text;
  if (Obj symbol = AskObject(result.get(), omf::kResultSymbol, {})) {
    NameOf(symbol.get(), String);
    Attribute = Call(symbol.get(), "HasNoType") == S_OK ? KindLabel : KindVariable;
    Size = size;
  } else {
    LONG frame = -1;
    if (Obj execution = GetExecutionCommand()) frame = AskLong(execution.get(), omf::kSelectedFrameAddress, {}, -1);
    if (!FillFromSymbolAt(text, frame)) {
      Attribute = KindAddress;
      EndAddress = Address;
    }
  }
  WatchData = 1;
  return S_OK;
}

bool CDebuggerObject::FillFromSymbolAt(const std::string& name, LONG scope) {
  Obj symbol = NewOmf("OmfSymbol");
  if (!symbol) return false;
  const std::string bare = !name.empty() && name[0] == '@' ? name.substr(1) : name;
  if (Call(symbol.get(), "AttachByQualifiedName", {Text(bare), Long(scope)}) != S_OK) return false;
  IDispatch* s = symbol.get();
  Attribute = Call(s, "HasNoType") == S_OK ? KindLabel : KindVariable;
  bool addressed = false;
  TakeSymbolPlace(s, addressed);
  if (addressed) DataOk = 1;
  ModuleName.clear();
  FunctionName.clear();
  if (TakeSymbolNames(s) && !ModuleName.empty()) {
    Replace(ModuleObject, CreateModuleByName(ModuleName).release());
    if (ModuleObject && !FunctionName.empty()) {
      Replace(FunctionObject, AskObject(ModuleObject, "GetFunctionInModule", {Text(FunctionName)}).release());
      if (FunctionObject && IsInterruptFunction(FunctionObject)) ModuleName.clear();
    }
  }
  return true;
}

HRESULT CDebuggerObject::SetTraceData(LONG address, LONG value, LONG status, SHORT set, LONG cookie) {
  ClearItem();
  Address = address;
  Attribute = KindAddress;
  TraceDataValue = value;
  UdeStatus = status;
  TraceData = 1;
  TraceDataSet = set;
  Cookie = cookie;
  return S_OK;
}

HRESULT CDebuggerObject::SetRegisterData(BSTR name, SHORT bank, LONG value, LONG cookie) {
  RegisterName = zo::AnsiFromBstr(name);
  RegisterBank = bank;
  RegisterValue = value;
  Cookie = cookie;
  RegisterData = 1;
  return S_OK;
}

HRESULT CDebuggerObject::ShowFunctionDialog() {
  if (!IsOverload()) return S_OK;
  if (Call(FunctionObject, "SelectOverload") != S_OK) return S_FALSE;
  std::string module, name;
  AskText(FunctionObject, "GetModuleName", {}, module);
  const bool named = NameOf(FunctionObject, name);
  FillFromFunction(module, name);
  return named ? S_OK : S_FALSE;
}

HRESULT CDebuggerObject::GetFunctionIdByName(BSTR bstrFuncName, LONG* ID) {
  if (!zw::EqualNoCase(zo::AnsiFromBstr(bstrFuncName), "GetWindowIsaMode")) return pilothub::kNotHandled;
  if (ID) *ID = 3;
  return S_OK;
}

HRESULT CDebuggerObject::GetFunctionParams(LONG, VARIANT*) { return S_OK; }

HRESULT CDebuggerObject::CallFunction(LONG ID, VARIANT, VARIANT* vParamOut) {
  if (ID == 3 && vParamOut) {
    VariantClear(vParamOut);
    vParamOut->vt = VT_I2;
    vParamOut->iVal = IsaMode;
  }
  return S_OK;
}

}  // namespace pilotagent
