// The source service's browsing members (functions, labels, debug items),
// its queries about open files and the debugger options it exposes, and
// the active view of the main window.
#include "addin/addin.h"
#include "dbgcall.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "textdesk/currentpc.h"
#include "textdesk/debugoption.h"
#include "textdesk/sourcedoc.h"
#include "textdesk/sourceservice.h"
#include "textdesk/streamview.h"

namespace textdesk {

namespace {

using dbgcall::Call;
using dbgcall::Long;
using dbgcall::Ref;

// Finds the source behind functions, labels and debug items and opens a window on it. The
// object-file manager is reached through late-bound calls on objects made by NewObject, which are
// first attached to a name or an address and then queried. OpenByPilotAgent sorts an item by its
// attribute and passes it to BrowseFunction, BrowseLabel or OpenSource; the two browse methods end
// in OpenRoutine. The remaining members answer from open documents, options or memory and open
// nothing.
zc::ComPtr<IDispatch> NewObject(const CLSID& clsid, const IID& iid) {
  zc::ComPtr<IDispatch> object;
  if (FAILED(CreateOmfObject(clsid, iid, reinterpret_cast<void**>(&object)))) return nullptr;
  return object;
}

// The file and line of an address from the source object attached by it.
bool SourceOfAddress(LONG address, CString& file, LONG& line) {
  zc::ComPtr<IDispatch> source = NewObject(kClsidOmfSource, kIidOmfSource);
  if (!source || Call(source.Get(), "AttachByAddress", {Long(address)}) != S_OK) return false;
  BSTR name = nullptr;
  if (FAILED(Call(source.Get(), "GetName", {Ref(&name)}))) return false;
  file = AnsiText(name);
  SysFreeString(name);
  line = 0;
  IDispatch* other = nullptr;
  const bool found = Call(source.Get(), "GetLineOfAddress", {Long(address), Ref(&line), Ref(&other)}) == S_OK;
  // The line may belong to a different source, which comes back as a second object. Its name then
  // replaces the first one, and its reference is released even if no line was found.
  if (other) {
    BSTR otherName = nullptr;
    if (SUCCEEDED(Call(other, "GetName", {Ref(&otherName)})) && otherName) file = AnsiText(otherName);
    SysFreeString(otherName);
    other->Release();
  }
  return found && !file.IsEmpty() && line > 0;
}

// The object-file manager's text for a module name (its source path);
// the name itself when it has none.
CString ModuleText(const CString& name) {
  if (name.IsEmpty()) return name;
  zc::ComPtr<IDispatch> module = NewObject(kClsidOmfModule, kIidOmfModule);
  CComVariant nameArg(static_cast<const char*>(name));
  if (!module || Call(module.Get(), "AttachByName", {nameArg}) != S_OK) return name;
  BSTR path = nullptr;
  CString text = name;
  // A null or empty path keeps the module name, so the caller still has something to search for.
  if (SUCCEEDED(Call(module.Get(), "GetSourcePath", {Ref(&path)})) && path && *path) text = AnsiText(path);
  SysFreeString(path);
  return text;
}

// A member that answers an object: the object, or null.
zc::ComPtr<IDispatch> ObjectOf(IDispatch* from, const char* member, std::initializer_list<VARIANT> in) {
  // The vector holds plain copies of the VARIANTs, so their strings stay owned by the caller's
  // variables, which must outlive the call. The output pointer is added as the last argument.
  std::vector<VARIANT> args(in);
  IDispatch* out = nullptr;
  args.push_back(Ref(&out));
  DISPID id = 0;
  if (!from || FAILED(zo::GetDispId(from, member, &id)) ||
      zo::Invoke(from, id, DISPATCH_METHOD, args.data(), args.size()) != S_OK || !out) {
    // An object can arrive along with a result other than S_OK; it is released so that it does not
    // leak.
    if (out) out->Release();
    return nullptr;
  }
  zc::ComPtr<IDispatch> held;
  // Attach takes over the reference the call returned without adding one.
  held.Attach(out);
  return held;
}

// The symbol that BrowseLabel names: global, local to a global function,
// or in a module (and there local to one of its functions).
zc::ComPtr<IDispatch> FindLabelSymbol(const CString& module, const CString& function, const CString& label) {
  // Each step must succeed before the next starts, and a failed one gives null. With a module the
  // way leads from the source object to its module and from there to the symbol or function.
  CComVariant labelArg(static_cast<const char*>(label));
  CComVariant functionArg(static_cast<const char*>(function));
  if (module.IsEmpty()) {
    if (function.IsEmpty()) {
      zc::ComPtr<IDispatch> symbol = NewObject(kClsidOmfSymbol, kIidOmfSymbol);
      return symbol && Call(symbol.Get(), "AttachByName", {labelArg}) == S_OK ? symbol : nullptr;
    }
    zc::ComPtr<IDispatch> fn = NewObject(kClsidOmfFunction, kIidOmfFunction);
    if (!fn || Call(fn.Get(), "AttachByName", {functionArg}) != S_OK) return nullptr;
    return ObjectOf(fn.Get(), "GetSymbol", {labelArg});
  }
  zc::ComPtr<IDispatch> source = NewObject(kClsidOmfSource, kIidOmfSource);
  CComVariant moduleArg(static_cast<const char*>(module));
  if (!source || Call(source.Get(), "AttachByName", {moduleArg}) != S_OK) return nullptr;
  zc::ComPtr<IDispatch> mod = ObjectOf(source.Get(), "GetModule", {});
  if (!mod) return nullptr;
  if (function.IsEmpty()) return ObjectOf(mod.Get(), "GetSymbolByName", {labelArg});
  zc::ComPtr<IDispatch> fn = ObjectOf(mod.Get(), "GetFunctionInModule", {functionArg});
  return fn ? ObjectOf(fn.Get(), "GetSymbol", {labelArg}) : nullptr;
}

// Gives null for a template that repeats one of the others, so that documents of a shared template
// are not gathered twice.
CDocTemplate* DistinctTemplate(CDocTemplate* templ, std::initializer_list<CDocTemplate*> others) {
  for (CDocTemplate* other : others)
    if (templ == other) return nullptr;
  return templ;
}

}  // namespace

// With a module name the function is searched for in that source; without one it is looked up by
// name and its file is derived from the start address.
HRESULT CSourceService::BrowseFunction(BSTR moduleName, BSTR functionName) {
  const CString module = AnsiText(moduleName), function = AnsiText(functionName);
  const SHORT kind = DefaultKind();
  if (!module.IsEmpty()) {
    zc::ComPtr<IDispatch> source = NewObject(kClsidOmfSource, kIidOmfSource);
    // Stays at this value, which is -1 as a LONG, if no source object can be created. The routine
    // is then opened by module and function name alone.
    DWORD start = 0xFFFFFFFFu;
    LONG line = 0;
    if (source) {
      CComVariant moduleArg(static_cast<const char*>(module));
      if (Call(source.Get(), "AttachByName", {moduleArg}) != S_OK) return S_FALSE;
      line = FindFunctionLine(source.Get(), function, start);
      if (line == 0) return S_FALSE;
    }
    return OpenRoutine(kind, module, function, 0, static_cast<LONG>(start), 0, 2);
  }
  zc::ComPtr<IDispatch> fn = NewObject(kClsidOmfFunction, kIidOmfFunction);
  if (!fn) return S_FALSE;
  CComVariant nameArg(static_cast<const char*>(function));
  bool attached = Call(fn.Get(), "AttachByName", {nameArg}) == S_OK;
  // A plain name may not be enough, so with a target connected the lookup is repeated relative to
  // the current program address.
  if (!attached && IsTargetConnected()) {
    LONG pc = 0;
    if (SUCCEEDED(Call(Partners().executionCommand.Get(), "GetCurrentAddress", {Ref(&pc)})))
      attached = Call(fn.Get(), "AttachByQualifiedName", {nameArg, Long(pc)}) == S_OK;
  }
  if (!attached) return S_FALSE;
  LONG start = 0;
  if (FAILED(Call(fn.Get(), "GetStartAddress", {Ref(&start)}))) return S_FALSE;
  CString file;
  LONG line = 0;
  if (!SourceOfAddress(start, file, line)) return S_FALSE;
  return OpenRoutine(kind, file, function, line, start, 0, 2);
}

HRESULT CSourceService::BrowseLabel(BSTR moduleName, BSTR functionName, BSTR labelName) {
  zc::ComPtr<IDispatch> symbol = FindLabelSymbol(AnsiText(moduleName), AnsiText(functionName), AnsiText(labelName));
  if (!symbol) return S_FALSE;
  LONG address = 0;
  if (FAILED(Call(symbol.Get(), "GetAddress", {Ref(&address)}))) return S_FALSE;
  CString file;
  LONG line = 0;
  const bool found = SourceOfAddress(address, file, line);
  // A label without a source line is still shown, but in an address window; file and line are
  // cleared because the failed lookup may have left values in them.
  const SHORT kind = found ? DefaultKind() : static_cast<SHORT>(kKindAddress);
  if (!found) {
    file.Empty();
    line = 0;
  }
  return OpenRoutine(kind, file, CString(), line, address, 0, 2);
}

// Returns the text from the first open document that matches the path and has the lines:
// current-PC documents first, then source documents, then mixed ones. Equal line numbers ask for
// one line; a reversed range gives S_FALSE.
HRESULT CSourceService::GetSourceLineText(BSTR pathName, LONG firstLine, LONG lastLine, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  const CString path = ResolveSourcePath(AnsiText(pathName));
  if (path.IsEmpty() || firstLine > lastLine) return S_FALSE;
  const TextDeskTemplates& t = DocTemplates();
  std::vector<CSourceDocument*> order = SourceDocumentsOf(t.currentPc);
  // Source documents with unsaved changes are passed over, since their lines may differ from the
  // file.
  for (CSourceDocument* doc : SourceDocumentsOf(DistinctTemplate(t.source, {t.currentPc})))
    if (!doc->IsModified() && !doc->m_edit.IsModified()) order.push_back(doc);
  for (CSourceDocument* doc : SourceDocumentsOf(DistinctTemplate(t.mixed, {t.source, t.currentPc})))
    order.push_back(doc);
  for (CSourceDocument* doc : order) {
    CString lines;
    if (!doc->MatchesPath(path) || !doc->GetLinesText(firstLine, lastLine, lines)) continue;
    *text = zo::BstrFromAnsi(static_cast<const char*>(lines));
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CSourceService::EnableOpenByPilotAgent(IDispatch* itemObject, VARIANT_BOOL* enable) {
  if (!enable) return E_POINTER;
  *enable = VARIANT_FALSE;
  zc::ComPtr<IDispatch> item;
  if (!itemObject || FAILED(itemObject->QueryInterface(kIidDebuggerObject, reinterpret_cast<void**>(&item))))
    return S_FALSE;
  // An overloaded function can be opened even though its data is not settled yet; OpenByPilotAgent
  // lets the user choose first.
  if (PropertyLong(item.Get(), "OverloadFunction") == -1) {
    *enable = VARIANT_TRUE;
    return S_OK;
  }
  if (!PropertyLong(item.Get(), "DataOk")) return S_FALSE;
  const LONG attribute = PropertyLong(item.Get(), "Attribute");
  // Attribute 0 turns opening off, 3 and -1 depend on whether the address is a program address,
  // and other values such as 1 and 2 leave it on.
  BOOL on = TRUE;
  if (attribute == 0)
    on = FALSE;
  else if (attribute == 3 || attribute == -1)
    on = IsProgramAddress(static_cast<DWORD>(PropertyLong(item.Get(), "Address", -1)));
  *enable = on ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CSourceService::OpenByPilotAgent(IDispatch* itemObject) {
  zc::ComPtr<IDispatch> item;
  if (!itemObject || FAILED(itemObject->QueryInterface(kIidDebuggerObject, reinterpret_cast<void**>(&item))))
    return S_FALSE;
  IDispatch* it = item.Get();
  // The dialog has to finish with S_OK before the properties below are read, so that they describe
  // the chosen function.
  if (PropertyLong(it, "OverloadFunction") == -1 && Call(it, "ShowFunctionDialog") != S_OK) return S_FALSE;
  if (!PropertyLong(it, "DataOk")) return S_OK;
  auto bstr = [](const CString& s) { return zo::BstrFromAnsi(static_cast<const char*>(s)); };
  // Frees the strings on every return below. The returned call is evaluated before the destructor
  // runs, so the strings last as long as it needs them, and unused members stay null, which
  // SysFreeString accepts.
  struct Args {
    BSTR a = nullptr, b = nullptr, c = nullptr;
    ~Args() {
      SysFreeString(a);
      SysFreeString(b);
      SysFreeString(c);
    }
  } args;
  switch (PropertyLong(it, "Attribute")) {
    case 0:
      args.a = bstr(ModuleText(PropertyText(it, "ModuleName")));
      args.b = bstr(PropertyText(it, "FunctionName"));
      args.c = bstr(PropertyText(it, "VariableName"));
      return BrowseLabel(args.a, args.b, args.c);
    case 1:
      args.a = bstr(ModuleText(PropertyText(it, "ModuleName")));
      args.b = bstr(PropertyText(it, "FunctionName"));
      return BrowseFunction(args.a, args.b);
    case 2:
      args.a = bstr(PropertyText(it, "SourceFile"));
      args.b = bstr(CString());
      return OpenSource(kKindCurrent, args.a, args.b, PropertyLong(it, "SourceLineNumber"), -1);
    case 3:
      args.a = bstr(ModuleText(PropertyText(it, "ModuleName")));
      args.b = bstr(CString());
      args.c = bstr(PropertyText(it, "VariableName"));
      return BrowseLabel(args.a, args.b, args.c);
    default:
      break;
  }
  LONG address = PropertyLong(it, "Address", -1);
  // The value 2 leads to a source window. It stays in place if the item does not know the function
  // or the call or conversion fails.
  LONG isaValue = 2;
  LONG id = 0;
  CComVariant name("GetWindowIsaMode");
  if (SUCCEEDED(Call(it, "GetFunctionIdByName", {name, Ref(&id)}))) {
    CComVariant none, result;
    if (SUCCEEDED(Call(it, "CallFunction", {Long(id), none, Ref(static_cast<VARIANT*>(&result))})) &&
        SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)))
      isaValue = result.lVal;
  }
  args.b = bstr(CString());
  if (isaValue == 2) {
    args.a = bstr(PropertyText(it, "SourceFile"));
    const SHORT kind = m_nWindowKind == kKindMixed ? kKindMixedToo : kKindSource;
    return OpenSource(kind, args.a, args.b, PropertyLong(it, "SourceLineNumber"), address);
  }
  // On a dual-instruction-set device the mode goes into bit 0 of the address: 0x8000 with mode 1
  // becomes 0x8001.
  if (IsDualIsaDevice()) address |= PropertyLong(it, "IsaMode") & 1;
  args.a = bstr(CString());
  return OpenSource(kKindAddress, args.a, args.b, 0, address);
}

// Converts to the automation boolean, where true is -1 and not 1.
HRESULT CSourceService::get_CheckMachineCodeLength(VARIANT_BOOL* check) {
  if (!check) return E_POINTER;
  *check = GetCheckMachineCodeLength() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CSourceService::get_GetDisasmCodeFromTarget(VARIANT_BOOL* fromTarget) {
  if (!fromTarget) return E_POINTER;
  *fromTarget = IsDisassemblyFromTarget() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The second argument is ignored. On failure the caller's VARIANT is left as it was; on success it
// is cleared first, so it must be initialized.
HRESULT CSourceService::ReadDisasmMemory(LONG address, LONG, VARIANT* data) {
  if (!data) return E_POINTER;
  CComVariant bytes;
  const HRESULT hr = ReadMemoryForDisassembly(static_cast<DWORD>(address), bytes);
  if (SUCCEEDED(hr)) {
    VariantClear(data);
    *data = bytes;
    // The contents were moved by a plain copy, so the local variant is marked empty. Otherwise its
    // destructor would free the data just handed to the caller.
    bytes.vt = VT_EMPTY;
  }
  return hr;
}

}  // namespace textdesk

// Goes from the main frame to the active MDI child and then to its view. Each cast yields null for
// another type of window, so the result is null unless a text child with a stream view is active.
SECStreamView* CTextDocument::GetActiveView() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  auto* child = main ? dynamic_cast<CTextChildWndMDI*>(main->MDIGetActive()) : nullptr;
  return child ? dynamic_cast<SECStreamView*>(child->GetActiveView()) : nullptr;
}
