/*
 * Answers questions about modules, functions and address expressions by calling the symbol store's
 * objects late-bound, by member name. Some objects are created here and must be attached to a name
 * or an address before they can be queried; the evaluator and the list of global functions come
 * from the host. Answers arrive through by-reference arguments and are copied into plain strings
 * and numbers, so callers hold no interfaces or BSTRs afterwards.
 */
#include "omflinks.h"

#include "addin.h"
#include "dbgwin/arrays.h"
#include "dbgwin/debugobject.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace timingview {

namespace {

// The called member allocates the string and the caller owns it, so it is freed here after
// copying.
std::string TextOf(IDispatch* object, const char* member) {
  BSTR text = nullptr;
  zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&text)});
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// The call's result is not passed on: a member that writes nothing yields 0.
LONG NumberOf(IDispatch* object, const char* member) {
  LONG value = 0;
  zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&value)});
  return value;
}

// Only S_OK counts, so S_FALSE means not attached. A null object gives false, which lets callers
// pass the result of a creation directly.
bool Attach(IDispatch* object, const char* member, const std::string& name) {
  return object && zo::Invoke(object, member, DISPATCH_METHOD, {CComVariant(name.c_str())}) == S_OK;
}

zc::ComPtr<IDispatch> HostObject(const char* name) {
  zc::ComPtr<IDispatch> object;
  CComBSTR text(name);
  if (Addin().app) Addin().app->get_Object(text, object.GetAddressOf());
  return object;
}

}  // namespace

std::string ModuleOfSource(const std::string& file) {
  zc::ComPtr<IDispatch> source = dbgwin::NewDispatchObject(symstore::CLSID_OmfSource, symstore::IID_IOmfSource);
  if (!Attach(source.Get(), "AttachByName", file)) return std::string();
  return TextOf(source.Get(), "GetModuleName");
}

// The file is written only after the module was attached; on false it keeps its old value.
bool ModuleSourceFile(const std::string& module, std::string& file) {
  zc::ComPtr<IDispatch> object = dbgwin::NewDispatchObject(symstore::CLSID_OmfModule, symstore::IID_IOmfModule);
  if (!Attach(object.Get(), "AttachByName", module)) return false;
  file = TextOf(object.Get(), "GetSourcePath");
  return true;
}

// Takes "function" or "module:function": "main:sub" looks for sub inside main, while "sub" alone
// is attached directly by name. On false, start and end are unchanged.
bool FunctionRange(const std::string& text, LONG& start, LONG& end) {
  if (text.empty()) return false;
  zc::ComPtr<IDispatch> function;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    function = dbgwin::NewDispatchObject(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
    if (!Attach(function.Get(), "AttachByName", text)) return false;
  } else {
    zc::ComPtr<IDispatch> module = dbgwin::NewDispatchObject(symstore::CLSID_OmfModule, symstore::IID_IOmfModule);
    if (!Attach(module.Get(), "AttachByName", text.substr(0, colon))) return false;
    IDispatch* made = nullptr;
    if (zo::Invoke(module.Get(), "GetFunctionInModule", DISPATCH_METHOD,
                   {CComVariant(text.substr(colon + 1).c_str()), zo::ByRef(&made)}) != S_OK ||
        !made)
      return false;
    // The smart pointer takes its own reference, so the one returned by the call is dropped
    // afterwards; in the reverse order the object could be gone too early.
    function = zc::ComPtr<IDispatch>(made);
    made->Release();
  }
  start = NumberOf(function.Get(), "GetStartAddress");
  end = NumberOf(function.Get(), "GetEndAddress");
  return true;
}

bool EvaluateAddress(const std::string& text, LONG& value) {
  zc::ComPtr<IDispatch> evaluate = HostObject("SymStore.Evaluate");
  if (!evaluate) return false;
  IDispatch* result = nullptr;
  if (FAILED(zo::Invoke(evaluate.Get(), "EvaluateValue", DISPATCH_METHOD,
                        {CComVariant(text.c_str()), zo::ByRef(&result)})) ||
      !result)
    return false;
  // The kind tells which member holds the answer: 1 is read as an integer, 5 as an address. Any
  // other kind fails and leaves value unchanged.
  const LONG status = NumberOf(result, "GetKind");
  bool ok = true;
  if (status == 1)
    value = NumberOf(result, "GetInteger");
  else if (status == 5)
    value = NumberOf(result, "GetAddress");
  else
    ok = false;
  result->Release();
  return ok;
}

// False means only that the function object could not be created. All other misses return true
// with found false and both strings empty.
bool FunctionOfExpression(const std::string& text, bool& found, std::string& file, std::string& function) {
  found = false;
  file.clear();
  function.clear();
  zc::ComPtr<IDispatch> evaluate = HostObject("SymStore.Evaluate");
  if (!evaluate) return true;
  IDispatch* result = nullptr;
  if (FAILED(zo::Invoke(evaluate.Get(), "EvaluateValue", DISPATCH_METHOD,
                        {CComVariant(text.c_str()), zo::ByRef(&result)})) ||
      !result)
    return true;
  // Both numbers are fetched before the result object is released.
  const LONG status = NumberOf(result, "GetKind");
  const LONG address = NumberOf(result, "GetAddress");
  result->Release();
  // Unlike EvaluateAddress, a plain integer is not accepted here.
  if (status != 5) return true;
  zc::ComPtr<IDispatch> object = dbgwin::NewDispatchObject(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
  if (!object) return false;
  if (zo::Invoke(object.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(address)}) != S_OK) return true;
  found = true;
  function = TextOf(object.Get(), "GetName");
  // The file is looked up only for a function that is local to its module and not global;
  // otherwise it stays empty.
  const bool local = zo::Invoke(object.Get(), "IsGlobal", DISPATCH_METHOD, {}) != S_OK &&
                     zo::Invoke(object.Get(), "IsModuleLocal", DISPATCH_METHOD, {}) == S_OK;
  if (local) ModuleSourceFile(TextOf(object.Get(), "GetModuleName"), file);
  return true;
}

// valid turns false only when the list arrives in an unexpected type. A missing host object, a
// failed call or an empty answer gives no names with valid still true.
std::vector<std::string> GlobalFunctionNames(bool& valid) {
  valid = true;
  std::vector<std::string> names;
  zc::ComPtr<IDispatch> omf = HostObject("SymStore.Omf");
  if (!omf) return names;
  VARIANT list;
  VariantInit(&list);
  if (FAILED(zo::Invoke(omf.Get(), "GetGlobalFunctionNames", DISPATCH_METHOD, {zo::ByRef(&list)})) ||
      list.vt == VT_EMPTY) {
    VariantClear(&list);
    return names;
  }
  if (list.vt != (VT_ARRAY | VT_BSTR) || !list.parray) {
    valid = false;
    VariantClear(&list);
    return names;
  }
  // The names are copied out first, because clearing the variant destroys the array.
  names = dbgwin::ReadNameArray(list.parray);
  VariantClear(&list);
  return names;
}

}  // namespace timingview
