// The symbol object.
#include "oleaut/bstr.h"
#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/services.h"

#include "modelcommon.h"

namespace symstore {
namespace {

// The codes GetKind answers for the model's symbol kinds.
int SymbolKindCode(int kind) {
  switch (kind) {
    case 8:
      return 1;
    case 3:
      return 2;
    case 1:
      return 3;
    case 2:
      return 4;
    case 10:
      return 5;
    case 16:
    case 17:
      return 6;
    default:
      return -1;
  }
}

// The address of a symbol: frame base plus offset for frame variables,
// the record's address for statics and globals, else -1.
DWORD SymbolValueAddress(OSym* symbol) {
  switch (symbol->GetKind()) {
    case 1:
    case 10: {
      const DWORD base = GetFrameBase();
      return base == 0xFFFFFFFF ? 0xFFFFFFFF : base + symbol->GetFrameOffset();
    }
    case 3:
    case 8:
      return symbol->GetAddress();
    default:
      return 0xFFFFFFFF;
  }
}

LONG SymbolFrameOffset(OSym* symbol) {
  const int kind = symbol->GetKind();
  return kind == 1 || kind == 10 ? static_cast<LONG>(symbol->GetFrameOffset()) : -1;
}

const char* SymbolModuleName(OSym* symbol) {
  if (symbol->GetKind() == 8) return "";
  const char* name = ModuleNameOf(symbol);
  return name ? name : "";
}

const char* SymbolOuterFunctionName(OSym* symbol) {
  OFun* function = symbol->GetFunction(1);
  return function ? function->GetNameOfKind(8) : nullptr;
}

}  // namespace

HRESULT NewSymbolObject(OSym* symbol, IDispatch** out) { return NewBoundObject<COmfSymbol>(symbol, out); }

HRESULT COmfSymbol::Bind(OSym* symbol) { return BindToLoad(symbol, m_handle, m_stamp); }

OSym* COmfSymbol::Bound() { return OfCurrentLoad(m_handle, m_stamp); }

namespace {

// Runs an attach with the name as text and the loaded reader.
template <class Find>
HRESULT AttachSymbolNamed(COmfSymbol& self, BSTR name, Find find) {
  CString text;
  BstrToText(name, text);
  ReaderHold hold;
  Omf* reader = LoadedReader();
  self.Bind(nullptr);
  if (!reader || text.IsEmpty()) return S_FALSE;
  return self.Bind(find(*reader, static_cast<LPCSTR>(text)));
}

}  // namespace

HRESULT COmfSymbol::AttachByName(BSTR name) {
  return AttachSymbolNamed(*this, name, [](Omf& r, LPCSTR n) { return r.FindPublicSymbol(n); });
}

HRESULT COmfSymbol::AttachInModule(BSTR name, LONG address) {
  return AttachSymbolNamed(*this, name, [address](Omf& r, LPCSTR n) -> OSym* {
    OMod* module = r.FindModuleByAddress(static_cast<DWORD>(address));
    return module ? module->FindVariable(n) : nullptr;
  });
}

HRESULT COmfSymbol::AttachInFunction(BSTR name, LONG address) {
  return AttachSymbolNamed(*this, name, [address](Omf& r, LPCSTR n) -> OSym* {
    OFun* function = r.FindFunctionByAddress(static_cast<DWORD>(address));
    return function ? function->FindLocal(n) : nullptr;
  });
}

HRESULT COmfSymbol::AttachConstantInModule(BSTR name, LONG address) {
  return AttachSymbolNamed(*this, name, [address](Omf& r, LPCSTR n) -> OSym* {
    OMod* module = r.FindModuleByAddress(static_cast<DWORD>(address));
    return module ? module->FindConstant(n) : nullptr;
  });
}

HRESULT COmfSymbol::AttachByQualifiedName(BSTR name, LONG scope) {
  return AttachSymbolNamed(*this, name, [scope](Omf&, LPCSTR n) -> OSym* {
    OMod* module = nullptr;
    OFun* function = nullptr;
    OSym* symbol = nullptr;
    int flag = 0;
    if (!ResolveScopedName(n, static_cast<DWORD>(scope), &module, &function, &symbol, &flag)) return nullptr;
    return symbol;
  });
}

HRESULT COmfSymbol::AttachByAddress(LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return Bind(reader ? reader->FindSymbolByAddress(static_cast<DWORD>(address)) : nullptr);
}

HRESULT COmfSymbol::GetName(BSTR* name) {
  return BoundText(*this, name, [](OSym* symbol) { return symbol->GetName(); });
}

HRESULT COmfSymbol::GetKind(LONG* kind) {
  return BoundValue(*this, kind, -1, [](OSym* symbol) { return SymbolKindCode(symbol->GetKind()); });
}

HRESULT COmfSymbol::GetTypeSize(LONG* size) {
  return BoundValue(*this, size, 0, [](OSym* symbol) { return symbol->GetTypeSize(); });
}

HRESULT COmfSymbol::GetTypeIndex(LONG* index) {
  return BoundValue(*this, index, 0, [](OSym* symbol) { return symbol->GetTypeIndex(); });
}

HRESULT COmfSymbol::GetTypeText(BSTR* text) {
  return BoundText(*this, text, [](OSym* symbol) {
    CString value;
    symbol->GetTypeText(value);
    return value;
  });
}

HRESULT COmfSymbol::GetModuleName(BSTR* name) {
  return BoundText(*this, name, [](OSym* symbol) { return SymbolModuleName(symbol); });
}

HRESULT COmfSymbol::GetFunctionName(BSTR* name) {
  return BoundText(*this, name, [](OSym* symbol) { return SymbolOuterFunctionName(symbol); });
}

HRESULT COmfSymbol::GetQualifiedName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  CString text = "::";
  {
    ReaderHold hold;
    OSym* symbol = Bound();
    if (!symbol) return S_FALSE;
    const char* module = SymbolModuleName(symbol);
    if (*module) text = CString(module) + ":";
    const char* function = SymbolOuterFunctionName(symbol);
    if (function && *function) text += CString(function) + ":";
  }
  return ModelTextOut(name, text);
}

HRESULT COmfSymbol::GetLocation(VARIANT* location) {
  if (!location) return E_POINTER;
  VariantInit(location);
  CString text;
  {
    ReaderHold hold;
    OSym* symbol = Bound();
    if (!symbol) return S_FALSE;
    switch (symbol->GetKind()) {
      case 1: {
        const LONG offset = SymbolFrameOffset(symbol);
        if (offset < 0) return S_FALSE;
        MakeVariantI4(*location, offset);
        return S_OK;
      }
      case 3:
      case 8: {
        const DWORD address = symbol->GetAddress();
        if (address == 0xFFFFFFFF) return S_FALSE;
        MakeVariantUI4(*location, address);
        return S_OK;
      }
      case 16: {
        const char* value = symbol->GetValueText();
        text = value ? value : "";
        break;
      }
      case 17:
        MakeVariantI4(*location, symbol->GetConstantValue());
        return S_OK;
      case 2:
        break;
      default:
        return S_FALSE;
    }
    if (symbol->GetKind() == 16) {
      MakeVariantBstr(*location, text);
      return S_OK;
    }
  }
  return GetRegisterIndexes(location);
}

HRESULT COmfSymbol::KindIs(int a, int b) {
  ReaderHold hold;
  OSym* symbol = Bound();
  if (!symbol) return S_FALSE;
  const int kind = symbol->GetKind();
  return kind == a || kind == b ? S_OK : S_FALSE;
}

HRESULT COmfSymbol::IsGlobal() { return KindIs(8); }
HRESULT COmfSymbol::IsStatic() { return KindIs(3); }
HRESULT COmfSymbol::IsAutomatic() { return KindIs(1); }
HRESULT COmfSymbol::IsRegister() { return KindIs(2); }
HRESULT COmfSymbol::IsAutoRegister() { return KindIs(10); }
HRESULT COmfSymbol::IsConstant() { return KindIs(16, 17); }
HRESULT COmfSymbol::IsConstString() { return KindIs(16); }
HRESULT COmfSymbol::IsConstValue() { return KindIs(17); }

HRESULT COmfSymbol::IsLiveAt(LONG address) {
  return BoundTest(*this, [&](OSym* symbol) { return symbol->IsLiveAt(static_cast<DWORD>(address)) == 1; });
}

HRESULT COmfSymbol::HasNoType() {
  return BoundTest(*this, [](OSym* symbol) { return symbol->GetTypeIndex() == 0; });
}

HRESULT COmfSymbol::GetType(IDispatch** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  int index = 0;
  OMod* module = nullptr;
  {
    ReaderHold hold;
    OSym* symbol = Bound();
    if (!symbol) return S_FALSE;
    index = symbol->GetTypeIndex();
    module = symbol->GetModule();
  }
  return NewTypeObjectOfIndex(index, module, type);
}

HRESULT COmfSymbol::GetAddress(LONG* address) {
  return BoundAnswer(*this, address, -1, [&](OSym* symbol, auto& answer) -> HRESULT {
    answer = static_cast<LONG>(SymbolValueAddress(symbol));
    return answer == -1 ? S_FALSE : S_OK;
  });
}

HRESULT COmfSymbol::GetFrameOffset(LONG* offset) {
  return BoundAnswer(*this, offset, -1, [&](OSym* symbol, auto& answer) -> HRESULT {
    answer = SymbolFrameOffset(symbol);
    return answer < 0 ? S_FALSE : S_OK;
  });
}

HRESULT COmfSymbol::GetRegisterIndexes(VARIANT* indexes) {
  return BoundList<CDWordArray>(*this, indexes, [](OSym& s, CDWordArray& l) { return s.GetRegisterIndexes(l); });
}

HRESULT COmfSymbol::GetConstString(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  ReaderHold hold;
  OSym* symbol = Bound();
  if (!symbol || symbol->GetKind() != 16) return S_FALSE;
  return ModelTextOut(text, symbol->GetValueText());
}

HRESULT COmfSymbol::GetConstValue(LONG* value) {
  return BoundAnswer(*this, value, 0, [&](OSym* symbol, auto& answer) -> HRESULT {
    if (symbol->GetKind() == 17) answer = symbol->GetConstantValue();
    return S_OK;
  });
}

HRESULT COmfSymbol::GetLocationAt(LONG address, LONG* value) {
  return BoundAnswer(*this, value, -1, [&](OSym* symbol, auto& answer) -> HRESULT {
    const int kind = symbol->GetKind();
    if (kind != 2 && kind != 10) return S_FALSE;
    answer = static_cast<LONG>(symbol->GetLocationAt(static_cast<DWORD>(address)));
    return answer < 0 ? S_FALSE : S_OK;
  });
}

HRESULT COmfSymbol::GetDefinition(BSTR* text, LONG* line) {
  if (!text || !line) return E_POINTER;
  *text = nullptr;
  *line = -1;
  ReaderHold hold;
  OSym* symbol = Bound();
  if (!symbol) return E_FAIL;
  return DefinitionOf(symbol->GetModule(), symbol->GetFunction(1), text, line);
}

const zo::DispatchTable& DispatchTableOf(IOmfSymbol*) {
  using I = IOmfSymbol;
  constexpr unsigned L = VT_I4 | VT_BYREF;
  constexpr unsigned S = VT_BSTR | VT_BYREF;
  constexpr unsigned V = VT_VARIANT | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfSymbol", IID_IOmfSymbol,
      {
          zo::Method<&I::AttachByName, VT_BSTR>("AttachByName", {"name"}),
          zo::Method<&I::AttachInModule, VT_BSTR, VT_I4>("AttachInModule", {"name", "address"}),
          zo::Method<&I::AttachInFunction, VT_BSTR, VT_I4>("AttachInFunction", {"name", "address"}),
          zo::Method<&I::AttachConstantInModule, VT_BSTR, VT_I4>("AttachConstantInModule", {"name", "address"}),
          zo::Method<&I::AttachByQualifiedName, VT_BSTR, VT_I4>("AttachByQualifiedName", {"name", "scope"}),
          zo::Method<&I::AttachByAddress, VT_I4>("AttachByAddress", {"address"}),
          zo::Method<&I::GetName, S>("GetName", {"name"}),
          zo::Method<&I::GetKind, L>("GetKind", {"kind"}),
          zo::Method<&I::GetTypeSize, L>("GetTypeSize", {"size"}),
          zo::Method<&I::GetTypeIndex, L>("GetTypeIndex", {"index"}),
          zo::Method<&I::GetTypeText, S>("GetTypeText", {"text"}),
          zo::Method<&I::GetModuleName, S>("GetModuleName", {"name"}),
          zo::Method<&I::GetFunctionName, S>("GetFunctionName", {"name"}),
          zo::Method<&I::GetLocation, V>("GetLocation", {"location"}),
          zo::Method<&I::IsGlobal>("IsGlobal"),
          zo::Method<&I::IsStatic>("IsStatic"),
          zo::Method<&I::IsAutomatic>("IsAutomatic"),
          zo::Method<&I::IsRegister>("IsRegister"),
          zo::Method<&I::IsAutoRegister>("IsAutoRegister"),
          zo::Method<&I::IsConstant>("IsConstant"),
          zo::Method<&I::IsLiveAt, VT_I4>("IsLiveAt", {"address"}),
          zo::Method<&I::HasNoType>("HasNoType"),
          zo::Method<&I::GetType, VT_DISPATCH | VT_BYREF>("GetType", {"type"}),
          zo::Method<&I::GetAddress, L>("GetAddress", {"address"}),
          zo::Method<&I::GetFrameOffset, L>("GetFrameOffset", {"offset"}),
          zo::Method<&I::GetRegisterIndexes, V>("GetRegisterIndexes", {"indexes"}),
          zo::Method<&I::GetConstString, S>("GetConstString", {"text"}),
          zo::Method<&I::GetConstValue, L>("GetConstValue", {"value"}),
          zo::Method<&I::GetLocationAt, VT_I4, L>("GetLocationAt", {"address", "value"}),
          zo::Method<&I::IsConstString>("IsConstString"),
          zo::Method<&I::IsConstValue>("IsConstValue"),
          zo::Method<&I::GetQualifiedName, S>("GetQualifiedName", {"name"}),
          zo::Method<&I::GetDefinition, S, L>("GetDefinition", {"text", "line"}),
      });
  return table;
}

}  // namespace symstore
