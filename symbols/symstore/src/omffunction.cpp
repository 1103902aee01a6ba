// The function object.
#include "oleaut/bstr.h"
#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/services.h"

#include "modelcommon.h"

namespace symstore {
namespace {

// These are the codes a function record reports. COmfFunction::GetAttributes hands out different
// ones, so 8 means global here but a nested function to its callers.
constexpr int kGlobalFunction = 8;
constexpr int kModuleFunction = 3;
constexpr int kNestedBlock = 70;
constexpr int kNestedFunction = 71;

// A plain name: no "." or "?" and not both parentheses after its first
// character.  Only such a name can stand for several overloads.
bool IsPlainFunctionName(const CString& name) {
  // The first character is skipped, so a leading "?" does not count. "f" and "f(" are plain;
  // "f(int)" and "a.f" are not. Names of up to one character are plain.
  if (name.GetLength() < 2) return true;
  const char* rest = static_cast<LPCSTR>(name) + 1;
  if (strchr(rest, '.') || strchr(rest, '?')) return false;
  return !(strchr(rest, '(') && strchr(rest, ')'));
}

bool IsNestedKind(OFun* function) {
  const int attributes = function->GetAttributes();
  return attributes == kNestedBlock || attributes == kNestedFunction;
}

// For a function without a parent the answer is the function itself, so the result is never null
// for a valid argument.
OFun* OutermostOf(OFun* function) {
  OFun* parent = function->GetParentFunction(1);
  return parent ? parent : function;
}

// Binds a function found by name, usable unless a plain name stands for
// several overloads.
template <class Find>
HRESULT AttachFunctionNamed(COmfFunction& self, BSTR name, Find find) {
  CString text;
  BstrToText(name, text);
  ReaderHold hold;
  // The old binding is dropped before the search, so a name that is not found leaves the object
  // unbound and not on its previous function.
  self.Bind(nullptr);
  Omf* reader = LoadedReader();
  if (!reader || text.IsEmpty()) return S_FALSE;
  OFun* function = find(*reader, text);
  if (!function) return S_FALSE;
  // With two overloads of f, the name "f" binds but is not usable: IsOverloaded and SelectOverload
  // work, while the queries that go through Usable find no record. The name "f(int)" is usable at
  // once.
  return self.Bind(function, !IsPlainFunctionName(text) || function->IsOverloaded() != 1);
}

OFun* ResolvedFunction(const char* text, LONG scope) {
  OMod* module = nullptr;
  OFun* function = nullptr;
  OSym* symbol = nullptr;
  int flag = 0;
  if (!ResolveScopedName(text, static_cast<DWORD>(scope), &module, &function, &symbol, &flag)) return nullptr;
  return function;
}

// The record of a function object while it is usable.
auto UsableOf(COmfFunction& self) {
  // Hands back a query and not the record itself, so the record is looked up when the helper calls
  // it. The lambda refers to self and must not outlive the calling method.
  return [&self] { return self.Usable(); };
}

}  // namespace

// Gives the source path of the module and a line in it. The text is left untouched when the module
// has no path, so the caller must set it to null beforehand.
HRESULT DefinitionOf(OMod* module, OFun* function, BSTR* text, LONG* line) {
  if (!module) return E_FAIL;
  const char* path = module->GetSourcePath();
  if (path) {
    *text = zo::BstrFromAnsi(path);
    if (!*text) return E_OUTOFMEMORY;
  }
  *line = 1;
  OSrc* source = function ? ModMainSource(module) : nullptr;
  // The line comes from the statement at the start of the outermost function, so a nested block
  // leads to its enclosing function. Without a function, main source or statement the line stays
  // 1.
  OStm* statement = source ? source->FindStatementAtAddress(OutermostOf(function)->GetStartAddress(), 0) : nullptr;
  if (statement) *line = statement->GetLine();
  return S_OK;
}

HRESULT NewFunctionObject(OFun* function, IDispatch** out) { return NewBoundObject<COmfFunction>(function, out); }

HRESULT COmfFunction::Bind(OFun* function, bool usable) {
  const HRESULT hr = BindToLoad(function, m_handle, m_stamp);
  // A failed or empty binding is never usable, whatever the caller asked for, so m_usable implies
  // that Bind succeeded.
  m_usable = hr == S_OK && usable;
  return hr;
}

// The handle is not read directly. It goes through OfCurrentLoad together with the stamp taken
// when it was bound, and callers must expect null and test for it while they hold the reader.
OFun* COmfFunction::Bound() { return OfCurrentLoad(m_handle, m_stamp); }

// Methods that need one definite function use this. Those that must also work on a name with
// several overloads use Bound.
OFun* COmfFunction::Usable() { return m_usable ? Bound() : nullptr; }

HRESULT COmfFunction::AttachByName(BSTR name) {
  return AttachFunctionNamed(*this, name, [](Omf& r, const CString& n) { return r.FindGlobalFunction(n); });
}

// The address only selects the module to search. If it lies in no module, the object ends up
// unbound and the answer is S_FALSE.
HRESULT COmfFunction::AttachByNameInModule(BSTR name, LONG address) {
  return AttachFunctionNamed(*this, name, [address](Omf& r, const CString& n) -> OFun* {
    OMod* module = r.FindModuleByAddress(static_cast<DWORD>(address));
    return module ? FindFunctionInModuleScope(n, module) : nullptr;
  });
}

HRESULT COmfFunction::AttachNestedByName(BSTR name, LONG address) {
  return AttachFunctionNamed(*this, name, [address](Omf& r, const CString& n) -> OFun* {
    OFun* outer = r.FindFunctionByAddress(static_cast<DWORD>(address));
    OFun* nested = outer ? outer->FindNestedFunction(n) : nullptr;
    // Nested blocks are turned away: only a record with code 71 is accepted, even if the name
    // matches a block.
    return nested && nested->GetAttributes() == kNestedFunction ? nested : nullptr;
  });
}

HRESULT COmfFunction::AttachByQualifiedName(BSTR name, LONG scope) {
  return AttachFunctionNamed(*this, name, [scope](Omf&, const CString& n) { return ResolvedFunction(n, scope); });
}

// An address leads to one function, so the overload test made for names is not needed here.
HRESULT COmfFunction::AttachByAddress(LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  return Bind(reader ? reader->FindFunctionByAddress(static_cast<DWORD>(address)) : nullptr);
}

// Goes from the source path to the source, from the line to its statement, and from the
// statement's address to the function. A line of 0 or less finds nothing and leaves the object
// unbound.
HRESULT COmfFunction::AttachBySourceLine(LONG line, BSTR source) {
  CString text;
  BstrToText(source, text);
  ReaderHold hold;
  Bind(nullptr);
  Omf* reader = LoadedReader();
  if (!reader || text.IsEmpty()) return S_FALSE;
  OSrc* found = reader->FindSourceByPath(text);
  OStm* statement = found && line > 0 ? found->FindStatementByLine(line, 0, 0) : nullptr;
  return Bind(statement ? reader->FindFunctionByAddress(statement->GetAddress()) : nullptr);
}

HRESULT COmfFunction::GetName(BSTR* name) {
  // An object bound to an ambiguous name still answers, but with name kind 1, the same kind that
  // SelectOverload gives to the chooser.
  return BoundText(*this, name, [&](OFun* function) { return function->GetNameOfKind(m_usable ? 8 : 1); });
}

HRESULT COmfFunction::GetPrototypeName(BSTR* name) {
  return BoundText(*this, name, [](OFun* function) { return function->GetNameOfKind(1); });
}

HRESULT COmfFunction::GetAttributes(LONG* attributes) {
  return RecordAnswer(UsableOf(*this), attributes, -1, [&](OFun* function, auto& answer) -> HRESULT {
    // Translates the record codes for callers: 3 becomes 2, 8 becomes 1, 70 becomes 7 and 71
    // becomes 8. Any other code leaves the answer at -1 with S_OK.
    switch (function->GetAttributes()) {
      case kModuleFunction:
        answer = 2;
        break;
      case kGlobalFunction:
        answer = 1;
        break;
      case kNestedBlock:
        answer = 7;
        break;
      case kNestedFunction:
        answer = 8;
        break;
      default:
        break;
    }
    return S_OK;
  });
}

HRESULT COmfFunction::GetArgumentPlacement(LONG* placement) {
  return RecordAnswer(UsableOf(*this), placement, 0, [&](OFun* function, auto& answer) -> HRESULT {
    if (IsNestedKind(function)) {
      answer = 1;
    } else {
      const DWORD word = function->GetProcedureAttributes();
      // The bits are tested in order, so 0x180 gives 256, 0x80 gives 128, and a word with neither
      // bit gives 0x8000. Nested kinds answer 1 without a look at the word.
      answer = (word & 0x100) ? 256 : (word & 0x80) ? 128 : 0x8000;
    }
    return S_OK;
  });
}

// Common path of the numeric getters: each supplies the value for an object that is not usable and
// a captureless lambda, which converts to the plain function pointer.
HRESULT COmfFunction::Number(LONG* out, LONG cleared, LONG (*query)(OFun*)) {
  return RecordValue(UsableOf(*this), out, cleared, query);
}

HRESULT COmfFunction::GetStartAddress(LONG* address) {
  // Addresses keep their bits but change sign: 0x80001000 comes out negative. The methods that
  // take an address cast it back to DWORD.
  return Number(address, -1, [](OFun* f) { return static_cast<LONG>(f->GetStartAddress()); });
}
HRESULT COmfFunction::GetEndAddress(LONG* address) {
  // The end is the last byte inside the function: start 0x1000 and size 0x20 give 0x101F.
  return Number(address, -1, [](OFun* f) { return static_cast<LONG>(f->GetStartAddress() + f->GetSize() - 1); });
}
HRESULT COmfFunction::GetSize(LONG* size) {
  return Number(size, 0, [](OFun* f) { return static_cast<LONG>(f->GetSize()); });
}
HRESULT COmfFunction::GetFrameSize(LONG* size) {
  return Number(size, 0, [](OFun* f) { return static_cast<LONG>(f->GetFrameSize()); });
}
HRESULT COmfFunction::GetPushedBytes(LONG* bytes) {
  return Number(bytes, 0, [](OFun* f) { return static_cast<LONG>(f->GetPushedBytes()); });
}
HRESULT COmfFunction::GetPushMask(LONG* mask) {
  return Number(mask, 0, [](OFun* f) { return static_cast<LONG>(f->GetPushMask()); });
}
HRESULT COmfFunction::GetTypeIndex(LONG* index) {
  return Number(index, 0, [](OFun* f) { return static_cast<LONG>(f->GetTypeIndex()); });
}
HRESULT COmfFunction::GetReturnTypeIndex(LONG* index) {
  return Number(index, 0, [](OFun* f) { return static_cast<LONG>(f->GetReturnTypeIndex()); });
}

HRESULT COmfFunction::GetModuleName(BSTR* name) {
  return RecordText(UsableOf(*this), name, [](OFun* function) { return ModuleNameOf(function); });
}

HRESULT COmfFunction::GetDisplayName(BSTR* name) {
  // For a nested block or function this is the name of the enclosing outermost function, unlike
  // GetName, which asks the bound record.
  return RecordText(UsableOf(*this), name, [](OFun* function) { return OutermostOf(function)->GetNameOfKind(8); });
}

HRESULT COmfFunction::GetTypeText(BSTR* text) {
  return RecordText(UsableOf(*this), text, [](OFun* function) {
    CString value;
    function->GetPrototypeText(value);
    return value;
  });
}

HRESULT COmfFunction::GetArgumentTypeIndexes(VARIANT* indexes) {
  return ListOut<CDWordArray>(indexes, [&](CDWordArray& list) {
    OFun* function = Usable();
    // Nested kinds are refused, just as in GetArgumentsText, so no argument list is reported for a
    // block inside a function.
    if (!function || IsNestedKind(function)) return false;
    OTypx* data = FunctionTypeData(function);
    if (!data) return false;
    data->GetArgumentTypeIndexes(list);
    return true;
  });
}

HRESULT COmfFunction::ContainsAddress(LONG address) {
  return RecordTest(UsableOf(*this),
                    [&](OFun* function) { return function->ContainsAddress(static_cast<DWORD>(address)); });
}

HRESULT COmfFunction::Attribute(int attribute) {
  // Compares the record's own code, not the translated one from GetAttributes.
  return RecordTest(UsableOf(*this), [&](OFun* function) { return function->GetAttributes() == attribute; });
}

HRESULT COmfFunction::IsGlobal() { return Attribute(kGlobalFunction); }
HRESULT COmfFunction::IsModuleLocal() { return Attribute(kModuleFunction); }
HRESULT COmfFunction::IsNestedBlock() { return Attribute(kNestedBlock); }
HRESULT COmfFunction::IsNested() { return Attribute(kNestedFunction); }

HRESULT COmfFunction::HasRegisterArguments() {
  // The whole word must equal 256. GetArgumentPlacement tests single bits, so a word of 0x180
  // yields 256 there but does not pass here.
  return RecordTest(UsableOf(*this), [](OFun* function) { return function->GetProcedureAttributes() == 256; });
}

HRESULT COmfFunction::HasMemoryArguments() {
  return RecordTest(UsableOf(*this), [](OFun* function) { return function->GetProcedureAttributes() == 0x8000; });
}

HRESULT COmfFunction::IsSpFrame() {
  return RecordTest(UsableOf(*this), [](OFun* function) { return function->IsSpFrame() == 1; });
}

HRESULT COmfFunction::GetStackDeltaAt(LONG address, LONG* value) {
  return RecordAnswer(UsableOf(*this), value, -1, [&](OFun* function, auto& answer) -> HRESULT {
    // Both conditions are needed before the record is asked. For another frame kind or an address
    // outside the function the answer stays -1, still with S_OK.
    if (function->IsSpFrame() == 1 && function->ContainsAddress(static_cast<DWORD>(address)))
      answer = function->GetStackDeltaAt(static_cast<DWORD>(address));
    return S_OK;
  });
}

HRESULT COmfFunction::NewType(int which, IDispatch** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  int index = 0;
  OMod* module = nullptr;
  {
    ReaderHold hold;
    OFun* function = Usable();
    if (!function) return S_FALSE;
    // Any nonzero selector means the return type; 0 means the type of the function itself.
    index = which ? function->GetReturnTypeIndex() : function->GetTypeIndex();
    module = function->GetModule();
  }
  // Index and module were copied under the hold, which has ended by now, so this method's own hold
  // does not cover the making of the type object.
  return NewTypeObjectOfIndex(index, module, type);
}

HRESULT COmfFunction::GetFunctionTypeObject(IDispatch** type) { return NewType(0, type); }
HRESULT COmfFunction::GetReturnTypeObject(IDispatch** type) { return NewType(1, type); }

namespace {

// A name list of a usable function.
template <class Query>
HRESULT FunctionNameList(COmfFunction& self, VARIANT* names, Query query) {
  if (!names) return E_POINTER;
  // The caller's variant may be uninitialised, and StringListToVariant begins by clearing it, so
  // it has to be made empty first.
  VariantInit(names);
  CStringArray list;
  {
    ReaderHold hold;
    OFun* function = self.Usable();
    if (!function) return S_FALSE;
    query(*function, list);
  }
  // A function without any names gives S_FALSE and an empty variant, the same as an object that is
  // not usable.
  return StringListToVariant(list, *names) == 0 ? S_OK : S_FALSE;
}

}  // namespace

HRESULT COmfFunction::GetLocalNames(VARIANT* names) {
  return FunctionNameList(*this, names, [](OFun& f, CStringArray& list) { return f.GetLocalNames(list); });
}

HRESULT COmfFunction::GetNestedFunctionNames(VARIANT* names) {
  return FunctionNameList(*this, names, [](OFun& f, CStringArray& list) { return f.GetNestedFunctionNames2(list); });
}

HRESULT COmfFunction::GetSymbol(BSTR name, IDispatch** symbol) {
  if (!symbol) return E_POINTER;
  *symbol = nullptr;
  LONG start = -1;
  // The start address serves as the scope in which the name is resolved, so it must be known; an
  // object that is not usable stops here.
  if (GetStartAddress(&start) != S_OK) return S_FALSE;
  return HandOutAttached<COmfSymbol>(symbol, [&](COmfSymbol& s) { return s.AttachByQualifiedName(name, start); });
}

HRESULT COmfFunction::GetNestedFunction(BSTR name, IDispatch** function) {
  if (!function) return E_POINTER;
  *function = nullptr;
  LONG start = -1;
  if (GetStartAddress(&start) != S_OK) return S_FALSE;
  // Takes whatever function the name resolves to in this scope. Unlike AttachNestedByName, it does
  // not insist on the nested code 71.
  return HandOutAttached<COmfFunction>(function, [&](COmfFunction& f) { return f.AttachByQualifiedName(name, start); });
}

HRESULT COmfFunction::GetFunctionAt(LONG address, IDispatch** function) {
  if (!function) return E_POINTER;
  *function = nullptr;
  {
    ReaderHold hold;
    // This is only a gate: the object must be usable, but the address may lie in any function,
    // because AttachByAddress searches the whole reader.
    if (!Usable()) return S_FALSE;
  }
  return HandOutAttached<COmfFunction>(function, [address](COmfFunction& f) { return f.AttachByAddress(address); });
}

namespace {

// The argument list text: "unknown" (answer 0) when the count is unknown,
// "void" for none, else the argument types joined by ", ".
int ArgumentsTextOf(OFun* function, CString& text) {
  const int count = FunctionArgumentCount(function);
  if (count < 0) {
    text = "unknown";
    return 0;
  }
  text = "void";
  if (count == 0) return 1;
  CStringArray texts;
  FunctionArgumentTexts(function, texts);
  // Removes the "void" set above before the types are joined; two types int and char give "int,
  // char".
  text.Empty();
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
    if (i) text += ", ";
    text += texts[i];
  }
  return 1;
}

}  // namespace

HRESULT COmfFunction::GetArgumentsText(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  CString value;
  int known = 0;
  {
    ReaderHold hold;
    OFun* function = Usable();
    if (!function || IsNestedKind(function)) return S_FALSE;
    known = ArgumentsTextOf(function, value);
  }
  const HRESULT hr = ModelTextOut(text, value);
  // When the argument count is unknown the caller still receives the text "unknown", but with
  // S_FALSE, so the text and the result must be read together.
  return FAILED(hr) ? hr : known ? S_OK : S_FALSE;
}

HRESULT COmfFunction::GetArgumentValues(LONG context, LONG argumentAddress, VARIANT_BOOL types, VARIANT_BOOL values,
                                        LONG format, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  CString value;
  int answered = 1;
  {
    ReaderHold hold;
    OFun* function = Usable();
    if (!function) return S_FALSE;
    // An argument address of -1 means that there is none: the text is "unknown" and the result is
    // S_OK. A failed GetArgumentList gives the same text with S_FALSE.
    if (argumentAddress == -1) {
      value = "unknown";
    } else if (types != VARIANT_TRUE && values != VARIANT_TRUE) {
      // With neither types nor values asked for, the answer is an empty string and S_OK, and the
      // record is not queried.
      value.Empty();
    } else {
      // Only formats 4 and 5 pass through; every other number is treated as 1.
      const int code = format == 4 || format == 5 ? format : 1;
      // The list is asked of the outermost function, so a nested block shows the arguments of the
      // function around it.
      answered = OutermostOf(function)->GetArgumentList(context, static_cast<DWORD>(argumentAddress),
                                                        types == VARIANT_TRUE ? 1 : 0, values == VARIANT_TRUE ? 1 : 0,
                                                        code, value);
      if (!answered) value = "unknown";
    }
  }
  *text = zo::BstrFromAnsi(static_cast<LPCSTR>(value));
  if (!*text) return E_OUTOFMEMORY;
  return answered ? S_OK : S_FALSE;
}

HRESULT COmfFunction::GetCallText(LONG radix, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  CString type;
  CString name;
  CString arguments;
  DWORD start = 0;
  {
    ReaderHold hold;
    // Uses Bound so that an ambiguous name can be told from no function at all: the first gives
    // S_OK with a null text, the second S_FALSE.
    OFun* function = Bound();
    if (!function) return S_FALSE;
    if (function->IsOverloaded() == 1) return S_OK;
    function->GetPrototypeText(type);
    const char* plain = function->GetNameOfKind(1);
    name = plain ? plain : "";
    // For a nested kind the arguments stay empty, and only the blanks of the format remain between
    // the parentheses.
    if (!IsNestedKind(function)) ArgumentsTextOf(function, arguments);
    start = function->GetStartAddress();
  }
  CString address;
  FormatAddressInRadix(start, radix, address);
  CString call;
  // Works from copies made under the hold. A function f taking int and returning void reads "void
  // f( int ) = " followed by its start address in the radix asked for.
  call.Format("%s %s( %s ) = %s", static_cast<LPCSTR>(type), static_cast<LPCSTR>(name), static_cast<LPCSTR>(arguments),
              static_cast<LPCSTR>(address));
  return ModelTextOut(text, call);
}

HRESULT COmfFunction::IsOverloaded() {
  // Asks the bound record, because an object attached by an ambiguous name has no usable one, and
  // that is the case callers want to detect.
  return BoundTest(*this, [](OFun* function) { return function->IsOverloaded() == 1; });
}

HRESULT COmfFunction::SelectOverload() {
  // The hold lasts through the choice, so the chosen record cannot be released by another thread
  // before it is bound.
  ReaderHold hold;
  OFun* function = Bound();
  if (!function) return S_FALSE;
  const char* plain = function->GetNameOfKind(1);
  const CString name = plain ? plain : "";
  OFun* chosen = ChooseOverloadOfName(name);
  // When nothing is chosen the present binding stays as it was.
  if (!chosen) return S_FALSE;
  // The chosen overload is marked usable outright; testing the plain name again would find it
  // ambiguous once more.
  return Bind(chosen, true);
}

HRESULT COmfFunction::GetDefinition(BSTR* text, LONG* line) {
  if (!text || !line) return E_POINTER;
  *text = nullptr;
  *line = -1;
  ReaderHold hold;
  OFun* function = Bound();
  // Unlike the other getters, an unbound object is an error here, with a null text and line -1.
  // S_OK with a null text means that the module has no source path.
  if (!function) return E_FAIL;
  OFun* outer = OutermostOf(function);
  // Works for an ambiguous name too, since the record comes from Bound. Module and function are
  // both those of the outermost function.
  return DefinitionOf(outer->GetModule(), outer, text, line);
}

// The parameter only selects the overload for this interface; its value is not used. Each entry
// pairs a method with its argument types and names, which must follow the order of the method's
// parameters.
const zo::DispatchTable& DispatchTableOf(IOmfFunction*) {
  using I = IOmfFunction;
  // These four types carry VT_BYREF because they stand for output parameters: the method writes
  // through a pointer to the caller's variable.
  constexpr unsigned L = VT_I4 | VT_BYREF;
  constexpr unsigned S = VT_BSTR | VT_BYREF;
  constexpr unsigned V = VT_VARIANT | VT_BYREF;
  constexpr unsigned D = VT_DISPATCH | VT_BYREF;
  // Built on the first call and shared by all later ones, so the returned reference stays valid
  // for the life of the module.
  static const zo::DispatchTable table(
      "IOmfFunction", IID_IOmfFunction,
      {
          zo::Method<&I::AttachByName, VT_BSTR>("AttachByName", {"name"}),
          zo::Method<&I::AttachByNameInModule, VT_BSTR, VT_I4>("AttachByNameInModule", {"name", "address"}),
          zo::Method<&I::AttachNestedByName, VT_BSTR, VT_I4>("AttachNestedByName", {"name", "address"}),
          zo::Method<&I::AttachByQualifiedName, VT_BSTR, VT_I4>("AttachByQualifiedName", {"name", "scope"}),
          zo::Method<&I::AttachByAddress, VT_I4>("AttachByAddress", {"address"}),
          zo::Method<&I::AttachBySourceLine, VT_I4, VT_BSTR>("AttachBySourceLine", {"line", "source"}),
          zo::Method<&I::GetName, S>("GetName", {"name"}),
          zo::Method<&I::GetAttributes, L>("GetAttributes", {"attributes"}),
          zo::Method<&I::GetArgumentPlacement, L>("GetArgumentPlacement", {"placement"}),
          zo::Method<&I::GetStartAddress, L>("GetStartAddress", {"address"}),
          zo::Method<&I::GetEndAddress, L>("GetEndAddress", {"address"}),
          zo::Method<&I::GetSize, L>("GetSize", {"size"}),
          zo::Method<&I::GetFrameSize, L>("GetFrameSize", {"size"}),
          zo::Method<&I::GetPushedBytes, L>("GetPushedBytes", {"bytes"}),
          zo::Method<&I::GetPushMask, L>("GetPushMask", {"mask"}),
          zo::Method<&I::GetModuleName, S>("GetModuleName", {"name"}),
          zo::Method<&I::GetDisplayName, S>("GetDisplayName", {"name"}),
          zo::Method<&I::GetTypeIndex, L>("GetTypeIndex", {"index"}),
          zo::Method<&I::GetReturnTypeIndex, L>("GetReturnTypeIndex", {"index"}),
          zo::Method<&I::GetTypeText, S>("GetTypeText", {"text"}),
          zo::Method<&I::GetArgumentTypeIndexes, V>("GetArgumentTypeIndexes", {"indexes"}),
          zo::Method<&I::ContainsAddress, VT_I4>("ContainsAddress", {"address"}),
          zo::Method<&I::IsGlobal>("IsGlobal"),
          zo::Method<&I::IsModuleLocal>("IsModuleLocal"),
          zo::Method<&I::IsNestedBlock>("IsNestedBlock"),
          zo::Method<&I::IsNested>("IsNested"),
          zo::Method<&I::HasRegisterArguments>("HasRegisterArguments"),
          zo::Method<&I::HasMemoryArguments>("HasMemoryArguments"),
          zo::Method<&I::IsSpFrame>("IsSpFrame"),
          zo::Method<&I::GetStackDeltaAt, VT_I4, L>("GetStackDeltaAt", {"address", "value"}),
          zo::Method<&I::GetFunctionTypeObject, D>("GetFunctionTypeObject", {"type"}),
          zo::Method<&I::GetReturnTypeObject, D>("GetReturnTypeObject", {"type"}),
          zo::Method<&I::GetLocalNames, V>("GetLocalNames", {"names"}),
          zo::Method<&I::GetNestedFunctionNames, V>("GetNestedFunctionNames", {"names"}),
          zo::Method<&I::GetSymbol, VT_BSTR, D>("GetSymbol", {"name", "symbol"}),
          zo::Method<&I::GetNestedFunction, VT_BSTR, D>("GetNestedFunction", {"name", "function"}),
          zo::Method<&I::GetFunctionAt, VT_I4, D>("GetFunctionAt", {"address", "function"}),
          zo::Method<&I::GetArgumentsText, S>("GetArgumentsText", {"text"}),
          zo::Method<&I::GetArgumentValues, VT_I4, VT_I4, VT_BOOL, VT_BOOL, VT_I4, S>(
              "GetArgumentValues", {"context", "argumentAddress", "types", "values", "format", "text"}),
          zo::Method<&I::GetCallText, VT_I4, S>("GetCallText", {"radix", "text"}),
          zo::Method<&I::IsOverloaded>("IsOverloaded"),
          zo::Method<&I::SelectOverload>("SelectOverload"),
          zo::Method<&I::GetPrototypeName, S>("GetPrototypeName", {"name"}),
          zo::Method<&I::GetDefinition, S, L>("GetDefinition", {"text", "line"}),
      });
  return table;
}

}  // namespace symstore
