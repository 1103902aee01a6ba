// Guarded forwarders and scope-qualified names.
#include <cstring>

#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/services.h"

namespace symstore {
namespace {

OTyph* RecordData(OTyp* type) {
  if (!type) return nullptr;
  OTyp* real = type->GetRealType();
  return real ? real->AsTypeh() : nullptr;
}

// The class named by parts[0] (a record type of the module), then each
// further part as a base class of the one before; null on a miss.
OTyp* ResolveClassPath(Omf* reader, const CStringArray& parts, OMod* module) {
  if (parts.GetSize() == 0) return nullptr;
  OTyp* cls = reader->FindType(parts[0], module, 'h');
  for (INT_PTR i = 1; cls && i < parts.GetSize(); ++i) {
    OTyph* data = RecordData(cls);
    cls = data ? data->FindBaseClass(parts[i], 1) : nullptr;
  }
  return cls;
}

OverloadChooser& Chooser() {
  static OverloadChooser chooser = nullptr;
  return chooser;
}

}  // namespace

const char* FunctionName(OFun* function, int formFlag) {
  if (!function || !IsLive()) return nullptr;
  return function->GetNameOfKind(formFlag ? 1 : 8);
}

DWORD FunctionStart(OFun* function) {
  if (!function || !IsLive()) return kNoAddress;
  return function->GetStartAddress();
}

OSym* FunctionLocal(OFun* function, const char* name) {
  if (!function || !name || !IsLive()) return nullptr;
  return function->FindLocal(name);
}

DWORD SymbolAddress(OSym* symbol) {
  if (!symbol || !IsLive()) return kNoAddress;
  switch (symbol->GetKind()) {
    case 1:
    case 10: {
      const DWORD base = GetFrameBase();
      if (base == kNoAddress) return kNoAddress;
      return base + symbol->GetFrameOffset();
    }
    case 3:
    case 8:
      return symbol->GetAddress();
    default:
      return kNoAddress;
  }
}

DWORD ModuleFirstAddress(OMod* module) {
  if (!module || !IsLive()) return kNoAddress;
  for (int index = 1; index <= 32766; ++index) {
    OSec* section = module->GetSectionByIndex(index);
    if (section && section->GetSize() > 0) return section->GetStartAddress();
  }
  return kNoAddress;
}

OSrc* SourceOfAddress(DWORD address, int flag) {
  Omf* r = LiveReader();
  if (!r) return nullptr;
  if (flag == 0) return r->FindSourceByAddress(address);
  OMod* m = r->FindModuleByAddress(address);
  return m ? m->GetSource(-1) : nullptr;
}

OSym* ModuleConstant(OMod* module, const char* name) {
  Omf* r = LiveReader();
  if (!r || !name) return nullptr;
  OSym* s = module ? module->FindConstant(name) : nullptr;
  return s ? s : r->FindConstantInModules(name);
}

namespace {
const char* NameOfModule(OMod* m) { return m ? m->GetName() : nullptr; }
}  // namespace

const char* ModuleNameOf(OSrc* source) { return source && IsLive() ? NameOfModule(source->GetModule(0)) : nullptr; }
const char* ModuleNameOf(OFun* function) {
  return function && IsLive() ? NameOfModule(function->GetModule()) : nullptr;
}
const char* ModuleNameOf(OSym* symbol) { return symbol && IsLive() ? NameOfModule(symbol->GetModule()) : nullptr; }
const char* ModuleNameOf(OTyp* type) { return type && IsLive() ? NameOfModule(type->GetModule()) : nullptr; }
const char* ModuleNameOf(OSec* section) { return section && IsLive() ? NameOfModule(section->GetModule()) : nullptr; }

const char* ParentFunctionName(OFun* function, int outermost, int formFlag) {
  if (!function || !IsLive()) return nullptr;
  OFun* parent = function->GetParentFunction(outermost);
  return (parent ? parent : function)->GetNameOfKind(formFlag ? 1 : 8);
}

const char* SymbolFunctionName(OSym* symbol, int outermost, int formFlag) {
  if (!symbol || !IsLive()) return nullptr;
  OFun* f = symbol->GetFunction(outermost);
  return f ? f->GetNameOfKind(formFlag ? 1 : 8) : nullptr;
}

int SymbolWithoutType(OSym* symbol) {
  if (!IsLive()) return 0;
  return !symbol || symbol->GetTypeIndex() == 0 ? 1 : 0;
}

DWORD CurrentFrameAddressOf(OFun* function) {
  if (!function || !IsLive()) return kNoAddress;
  return GetFrameAddress();
}

DWORD LineAddress(int line, OSrc* source, int n, int nearest) {
  if (!source || !IsLive() || line <= 0 || n < 0) return kNoAddress;
  OStm* statement = source->FindStatementByLine(line, n, nearest);
  return statement ? statement->GetAddress() : kNoAddress;
}

OMod* MemberModule(ORecMmb* member) {
  if (!member || !IsLive()) return nullptr;
  OTyp* type = member->GetType();
  return type ? type->GetModule() : nullptr;
}

OTypx* FunctionTypeData(OFun* function) {
  Omf* r = LiveReader();
  if (!r || !function) return nullptr;
  OTyp* type = r->GetType(function->GetTypeIndex(), function->GetModule());
  OTyp* real = type ? type->GetRealType() : nullptr;
  return real ? real->AsTypex() : nullptr;
}

int FunctionArgumentCount(OFun* function) {
  OTypx* x = FunctionTypeData(function);
  return x ? x->GetArgumentCount() : -1;
}

int FunctionArgumentTexts(OFun* function, CStringArray& texts) {
  texts.RemoveAll();
  OTypx* x = FunctionTypeData(function);
  return x ? x->GetArgumentTypeTexts(texts) : 0;
}

int RecordMemberNames(OTyp* type, CStringArray& names, int withBases, int classPrefix) {
  names.RemoveAll();
  if (!IsLive()) return 0;
  OTyph* data = RecordData(type);
  return data ? data->GetMemberNames(names, withBases, classPrefix) : 0;
}

int RecordMemberCount(OTyp* type, int withBases) {
  if (!IsLive()) return 0;
  OTyph* data = RecordData(type);
  return data ? data->GetMemberCount(withBases) : 0;
}

bool HasScopeQualifier(const char* text) {
  if (!text || !*text) return false;
  const char* at = std::strstr(text + 1, "::");
  return at != nullptr;
}

bool SplitQualifiedName(const char* text, CStringArray& parts, CString& last) {
  parts.RemoveAll();
  last.Empty();
  if (!HasScopeQualifier(text)) return false;
  CString t(text);
  t.Trim();
  int from = 0;
  for (;;) {
    const int at = t.Find("::", from);
    if (at < 0) {
      last = t.Mid(from);
      break;
    }
    parts.Add(t.Mid(from, at - from));
    from = at + 2;
  }
  return parts.GetSize() > 0 && !last.IsEmpty();
}

bool SplitScopePath(const char* text, CStringArray& parts, int& global) {
  parts.RemoveAll();
  if (!text || !*text) return false;
  CString t(text);
  t.Trim();
  if (t.GetLength() > 2 && t.Left(2) == "::") {
    global = 1;
    parts.Add(t.Mid(2));
    return true;
  }
  CString part;
  const int n = t.GetLength();
  for (int i = 0; i < n; ++i) {
    const char c = t[i];
    if (c == ':' && i + 1 < n && t[i + 1] == ':') {
      if (!part.IsEmpty()) part += "::";
      ++i;
    } else if (c == ':') {
      if (!part.IsEmpty()) parts.Add(part);
      part.Empty();
    } else {
      part += c;
    }
  }
  if (!part.IsEmpty()) parts.Add(part);
  return parts.GetSize() > 0;
}

int ResolveScopedName(const char* text, DWORD address, OMod** module, OFun** function, OSym** symbol, int* flag) {
  CStringArray parts;
  int global = 0;
  if (!SplitScopePath(text, parts, global)) return 0;
  OMod* m = nullptr;
  OFun* f = nullptr;
  OSym* s = nullptr;
  switch (parts.GetSize()) {
    case 1:
      if (global) {
        s = FindPublicSymbol(parts[0]);
        if (!s) f = FindGlobalFunction(parts[0]);
      } else {
        s = FindSymbolInScope(parts[0], address);
        if (!s) f = FindFunctionInScope(parts[0], FindModuleByAddress(address));
      }
      break;
    case 2:
      if (OFun* scope = FindFunctionInScope(parts[0], nullptr)) {
        s = FunctionLocal(scope, parts[1]);
      } else if ((m = FindModuleByName(parts[0])) != nullptr) {
        s = IsLive() ? m->FindVariable(parts[1]) : nullptr;
        if (!s && IsLive()) s = m->FindConstant(parts[1]);
        if (!s) f = FindFunctionInModuleScope(parts[1], m);
      }
      break;
    case 3:
      m = FindModuleByName(parts[0]);
      f = FindFunctionInModuleScope(parts[1], m);
      s = FunctionLocal(f, parts[2]);
      break;
    default:
      return 0;
  }
  if (module) *module = m;
  if (function) *function = f;
  if (symbol) *symbol = s;
  if (flag) *flag = 0;
  return 1;
}

OFun* FindFunctionInScope(const char* text, OMod* module) {
  Omf* r = LiveReader();
  if (!r || !text) return nullptr;
  if (OFun* f = r->FindFunctionInScope(text, module)) return f;
  CStringArray parts;
  CString last;
  if (!SplitQualifiedName(text, parts, last)) return nullptr;
  OTyph* data = RecordData(ResolveClassPath(r, parts, module));
  OFun* method = data ? data->FindMethod(last, 1) : nullptr;
  if (method && method->GetStartAddress() == kNoAddress) return r->FindFunctionInScope(last, module);
  return method;
}

OFun* FindFunctionInModuleScope(const char* text, OMod* module) {
  Omf* r = LiveReader();
  if (!r || !module || !text) return nullptr;
  if (OFun* f = module->FindFunction(text)) return f;
  CStringArray parts;
  CString last;
  if (!SplitQualifiedName(text, parts, last)) return nullptr;
  OTyph* data = RecordData(ResolveClassPath(r, parts, module));
  return data ? data->FindMethod(last, 1) : nullptr;
}

namespace {
// The record data of the class the text's scope parts lead to from type.
OTyph* StepToClass(const char* text, OTyp* type, CString& last) {
  OTyph* data = RecordData(type);
  CStringArray parts;
  if (!SplitQualifiedName(text, parts, last)) {
    last = text;
    return data;
  }
  for (INT_PTR i = 0; data && i < parts.GetSize(); ++i) {
    OTyp* base = data->FindBaseClass(parts[i], 1);
    data = RecordData(base);
  }
  return data;
}
}  // namespace

ORecMmb* FindClassMember(const char* text, OTyp* type) {
  if (!IsLive() || !text || !type) return nullptr;
  CString last;
  OTyph* data = StepToClass(text, type, last);
  return data ? data->FindMember(last, 1) : nullptr;
}

OFun* FindClassFunction(const char* text, OTyp* type) {
  if (!IsLive() || !text || !type) return nullptr;
  CString last;
  OTyph* data = StepToClass(text, type, last);
  return data ? data->FindMethod(last, 1) : nullptr;
}

ORecMmb* FindClassInModule(const char* text, DWORD address) {
  Omf* r = LiveReader();
  if (!r || !text) return nullptr;
  CStringArray parts;
  CString last;
  if (SplitQualifiedName(text, parts, last)) {
    OTyp* cls = ResolveClassPath(r, parts, r->FindModuleByAddress(address));
    return cls ? FindClassMember(last, cls) : nullptr;
  }
  OFun* f = r->FindFunctionByAddress(address);
  OFun* outer = f ? f->GetParentFunction(1) : nullptr;
  OTyp* cls = outer ? outer->GetClassType() : nullptr;
  return cls ? FindClassMember(text, cls) : nullptr;
}

void SetOverloadChooser(OverloadChooser chooser) { Chooser() = chooser; }

namespace {
// The user's pick among the overloads of `last` that match the module and
// the scope parts; null for a cancel, or one or no match.
OFun* PickOverload(Omf* r, const char* moduleName, CStringArray& scopes, const CString& last) {
  if (r->GetOverloadFunctions(moduleName, scopes, last) <= 1) return nullptr;
  CStringArray signatures;
  r->GetOverloadSignatures(moduleName, scopes, last, signatures);
  CString chosen;
  OverloadChooser chooser = Chooser();
  if (!chooser || !chooser(moduleName, scopes, last, signatures, chosen)) return nullptr;
  return r->FindOverloadFunction(last, chosen);
}
}  // namespace

OFun* ChooseOverload(const char* moduleName, const char* text) {
  Omf* r = LiveReader();
  if (!r || !text || !*text) return nullptr;
  CStringArray scopes;
  CString last;
  if (!SplitQualifiedName(text, scopes, last)) {
    scopes.RemoveAll();
    last = text;
  }
  return PickOverload(r, moduleName, scopes, last);
}

OFun* ChooseOverloadOfName(const char* name) {
  Omf* r = LiveReader();
  if (!r || !name || !*name) return nullptr;
  CStringArray noScopes;
  return PickOverload(r, nullptr, noScopes, name);
}

}  // namespace symstore
