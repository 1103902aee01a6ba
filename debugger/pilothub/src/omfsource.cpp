// Source lines to addresses through the object-file manager's source
// object, shared by the event points and the performance sections.
#include <vector>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dataobject.h"
#include "eventlinks.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "textutil.h"

namespace pilothub {

IDispatch* HostObject(const char* name);

namespace omfsrc {

// The object-file manager's function class.
constexpr CLSID kFunctionClass = zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}");
// The object-file manager's section class.
constexpr CLSID kSectionClass = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");
// The object-file manager's symbol class.
constexpr CLSID kSymbolClass = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");
// The object-file manager's source class.
constexpr CLSID kSourceClass = zc::MakeGuid("{9B4B99D6-0917-11D4-A140-080090000179}");

bool Attach(IDispatch* source, const std::string& name) {
  CComVariant text;
  text.vt = VT_BSTR;
  text.bstrVal = zo::BstrFromAnsi(name);
  return zo::Invoke(source, "AttachByName", DISPATCH_METHOD, {text}, nullptr) == S_OK;
}

bool LongOut(IDispatch* object, const char* name, std::initializer_list<CComVariant> in, LONG& value) {
  CComVariant out;
  if (CallByName(object, name, in, &out) != S_OK || FAILED(VariantChangeType(&out, &out, 0, VT_I4))) return false;
  value = out.lVal;
  return true;
}

// One model call with an address in, a long out and an optional other
// source object out (the GetLineOfAddress form).
bool AddressQuery(IDispatch* source, const char* name, LONG address, LONG& value, IDispatch** other) {
  IDispatch* elsewhere = nullptr;
  VARIANT args[3];
  for (VARIANT& a : args) VariantInit(&a);
  args[0].vt = VT_I4;
  args[0].lVal = address;
  args[1].vt = VT_I4 | VT_BYREF;
  args[1].plVal = &value;
  args[2].vt = VT_DISPATCH | VT_BYREF;
  args[2].ppdispVal = &elsewhere;
  DISPID id = 0;
  const bool ok =
      SUCCEEDED(zo::GetDispId(source, name, &id)) && zo::Invoke(source, id, DISPATCH_METHOD, args, 3) == S_OK;
  if (ok && other)
    *other = elsewhere;
  else if (elsewhere)
    elsewhere->Release();
  return ok;
}

}  // namespace omfsrc

HRESULT CallByName(IDispatch* object, const char* name, std::initializer_list<CComVariant> in, VARIANT* out) {
  std::vector<VARIANT> args(in.begin(), in.end());
  return InvokeWithOut(object, name, args.data(), args.size(), out);
}

std::string BareFileName(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

zc::ComPtr<IDispatch> AttachedSource(const std::string& path) {
  zc::ComPtr<IDispatch> source;
  if (FAILED(CoCreateInstance(omfsrc::kSourceClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&source))) ||
      !source)
    return {};
  if (omfsrc::Attach(source.Get(), path)) return source;
  const std::string bare = BareFileName(path);
  if (bare != path && omfsrc::Attach(source.Get(), bare)) return source;
  return {};
}

HRESULT SourceLineAddress(IDispatch* source, LONG flag, LONG& line, LONG& address) {
  if (flag) {
    if (!omfsrc::LongOut(source, "GetLineAddressEx", {CComVariant(line), CComVariant(LONG{0})}, address))
      return kEventGeneralFailure;
    LONG statementLine = 0;
    if (omfsrc::AddressQuery(source, "GetLineOfAddress", address, statementLine, nullptr) && statementLine)
      line = statementLine;
  } else if (!omfsrc::LongOut(source, "GetLineAddress", {CComVariant(line), CComVariant(LONG{0})}, address)) {
    return kEventGeneralFailure;
  }
  if (zo::Invoke(source, "IsStatementStart", DISPATCH_METHOD, {CComVariant(line)}, nullptr) != S_OK)
    return kEventGeneralFailure;
  return S_OK;
}

ULONG MarkCodeAddress(ULONG address) {
  zc::ComPtr<IDispatch> section;
  if (FAILED(CoCreateInstance(omfsrc::kSectionClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&section))) ||
      !section)
    return address;
  if (zo::Invoke(section.Get(), "AttachByModuleAddress", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(address))},
                 nullptr) == S_OK &&
      zo::Invoke(section.Get(), "IsCode16", DISPATCH_METHOD, {}, nullptr) == S_OK)
    return address | 1u;
  return address;
}

HRESULT FunctionRange(const std::string& file, BSTR name, bool sourceRequired, LONG& start, LONG& end,
                      IDispatch** attached) {
  zc::ComPtr<IDispatch> function;
  if (FAILED(CoCreateInstance(omfsrc::kFunctionClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&function))) ||
      !function)
    return kEventGeneralFailure;
  CComVariant nameArg(name);
  if (!file.empty()) {
    zc::ComPtr<IDispatch> source = AttachedSource(file);
    if (!source && sourceRequired) return kEventGeneralFailure;
    LONG scope = 0;
    if (source && omfsrc::LongOut(source.Get(), "GetFirstCodeAddress", {}, scope) &&
        zo::Invoke(function.Get(), "AttachByQualifiedName", DISPATCH_METHOD, {nameArg, CComVariant(scope)}, nullptr) ==
            S_OK) {
      if (!omfsrc::LongOut(function.Get(), "GetStartAddress", {}, start)) return kEventGeneralFailure;
      omfsrc::LongOut(function.Get(), "GetEndAddress", {}, end);
      if (attached) *attached = function.Detach();
      return S_OK;
    }
  }
  if (zo::Invoke(function.Get(), "AttachByName", DISPATCH_METHOD, {nameArg}, nullptr) != S_OK ||
      !omfsrc::LongOut(function.Get(), "GetStartAddress", {}, start) ||
      !omfsrc::LongOut(function.Get(), "GetEndAddress", {}, end))
    return kEventGeneralFailure;
  if (attached) *attached = function.Detach();
  return S_OK;
}

bool AskTextAndLine(IDispatch* object, const char* method, BSTR& text, LONG& line) {
  text = nullptr;
  LONG at = 0;
  VARIANT args[2] = {zo::ByRef(&text), zo::ByRef(&at)};
  DISPID id = 0;
  if (FAILED(zo::GetDispId(object, method, &id)) || zo::Invoke(object, id, DISPATCH_METHOD, args, 2) != S_OK)
    return false;
  line = at;
  return true;
}

bool DefinitionOf(IDispatch* object, std::string& file, LONG& line) {
  BSTR text = nullptr;
  const bool found = AskTextAndLine(object, "GetDefinition", text, line);
  if (found) file = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return found;
}

HRESULT SymbolRange(const std::string& file, BSTR function, BSTR symbol, LONG& start, LONG& end,
                    zc::ComPtr<IDispatch>& found) {
  zc::ComPtr<IDispatch> object;
  if (!EmptyText(function)) {
    // A local or static symbol of the function, found in the file when one
    // is given.
    IDispatch* attached = nullptr;
    LONG first = 0, last = 0;
    const HRESULT hr = FunctionRange(file, function, !file.empty(), first, last, &attached);
    zc::ComPtr<IDispatch> owner;
    owner.Attach(attached);
    if (FAILED(hr) || !owner) return kEventGeneralFailure;
    const bool found = ObjectForText(owner.Get(), "GetSymbol", symbol, object) == S_OK;
    if (!found || !object) return kEventGeneralFailure;
  } else {
    if (!file.empty() && !AttachedSource(file)) return kEventGeneralFailure;
    if (FAILED(CoCreateInstance(omfsrc::kSymbolClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&object))) ||
        !object)
      return kEventGeneralFailure;
    if (zo::Invoke(object.Get(), "AttachByName", DISPATCH_METHOD, {CComVariant(symbol)}, nullptr) != S_OK)
      return file.empty() ? S_FALSE : kEventGeneralFailure;
  }
  LONG size = 0;
  if (!omfsrc::LongOut(object.Get(), "GetAddress", {}, start) ||
      !omfsrc::LongOut(object.Get(), "GetTypeSize", {}, size))
    return kEventGeneralFailure;
  end = static_cast<LONG>(static_cast<ULONG>(start) + static_cast<ULONG>(size) - 1u);
  found = object;
  return S_OK;
}

HRESULT ObjectForText(IDispatch* object, const char* member, BSTR text, zc::ComPtr<IDispatch>& out) {
  out = nullptr;
  if (!object) return E_POINTER;
  IDispatch* made = nullptr;
  VARIANT args[2];
  VariantInit(&args[0]);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = text;
  VariantInit(&args[1]);
  args[1].vt = VT_DISPATCH | VT_BYREF;
  args[1].ppdispVal = &made;
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, member, &id);
  if (SUCCEEDED(hr)) hr = zo::Invoke(object, id, DISPATCH_METHOD, args, 2);
  out.Attach(made);
  return hr;
}

HRESULT EvaluatedNumber(IDispatch* evaluate, BSTR text, LONG& value, IDispatch** result, LONG* kindOut) {
  if (result) *result = nullptr;
  zc::ComPtr<IDispatch> held;
  const HRESULT hr = ObjectForText(evaluate, "EvaluateValue", text, held);
  if (hr < 0) return hr;
  if (!held) return kEventGeneralFailure;
  LONG kind = 0;
  if (!omfsrc::LongOut(held.Get(), "GetKind", {}, kind)) return kEventGeneralFailure;
  // Integers, addresses and objects, and symbols (their location).
  const char* member = kind == 1                ? "GetInteger"
                       : kind == 5 || kind == 6 ? "GetAddress"
                       : kind == 7              ? "GetSymbolAddress"
                                                : nullptr;
  if (!member || !omfsrc::LongOut(held.Get(), member, {}, value)) return kEventGeneralFailure;
  if (kindOut) *kindOut = kind;
  if (result) *result = held.Detach();
  return S_OK;
}

namespace omfsrc {

// The length of the instruction at an address: the memory command reads
// the bytes ("MemoryReadDisasm") and measures them.  1 when either fails.
ULONG InstructionLength(ULONG address) {
  IDispatch* object = HostObject("PilotHubLib.MemoryCommand");
  zc::ComPtr<IDispatch> held;
  held.Attach(object);
  zc::ComPtr<IMemoryCommand> memory;
  zc::ComPtr<IDebugCommon> common;
  if (!held || FAILED(held->QueryInterface(IID_IMemoryCommand, reinterpret_cast<void**>(&memory))) || !memory ||
      FAILED(memory->QueryInterface(IID_IDebugCommon, reinterpret_cast<void**>(&common))) || !common)
    return 1;
  LONG id = -1;
  BSTR name = zo::BstrFromAnsi("MemoryReadDisasm");
  const HRESULT found = common->GetFunctionIdByName(name, &id);
  SysFreeString(name);
  if (FAILED(found)) return 1;
  CComVariant in;
  in.vt = VT_UI4;
  in.ulVal = address;
  CComVariant bytes;
  if (common->CallFunction(id, in, &bytes) != S_OK || !(bytes.vt & VT_ARRAY)) return 1;
  SHORT length = 0;
  if (memory->GetInstructionLength(2, bytes, &length) != S_OK) return 1;
  return static_cast<USHORT>(length);
}

}  // namespace omfsrc

ULONG InstructionStart(ULONG address) {
  const LONG at = static_cast<LONG>(address);
  zc::ComPtr<IDispatch> section;
  if (FAILED(CoCreateInstance(omfsrc::kSectionClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&section))) ||
      !section)
    return address;
  if (zo::Invoke(section.Get(), "AttachByModuleAddress", DISPATCH_METHOD, {CComVariant(at)}, nullptr) != S_OK &&
      zo::Invoke(section.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(at)}, nullptr) != S_OK)
    return address;
  if (zo::Invoke(section.Get(), "IsProgram", DISPATCH_METHOD, {}, nullptr) != S_OK) return address;

  zc::ComPtr<IDispatch> source;
  if (FAILED(CoCreateInstance(omfsrc::kSourceClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&source))) ||
      !source || zo::Invoke(source.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(at)}, nullptr) != S_OK)
    return address;
  LONG line = 0;
  IDispatch* elsewhere = nullptr;
  if (!omfsrc::AddressQuery(source.Get(), "GetLineOfAddress", at, line, &elsewhere)) return address;
  if (elsewhere) {
    source = nullptr;
    source.Attach(elsewhere);
  }
  // The extent of the line's code from the address's statement.
  LONG extent = 0, start = 0;
  if (!omfsrc::AddressQuery(source.Get(), "GetStatementLengthAt", at, extent, nullptr) ||
      !omfsrc::LongOut(source.Get(), "GetLineAddress", {CComVariant(line), CComVariant(LONG{0})}, start))
    return address;
  const ULONG first = static_cast<ULONG>(start);
  if (first > address) return first;
  const ULONG limit = first + static_cast<ULONG>(extent);
  ULONG p = first;
  for (;;) {
    const ULONG n = omfsrc::InstructionLength(p);
    if (n == 0 || p + n >= limit || p + n > address) return p;
    p += n;
  }
}

}  // namespace pilothub
