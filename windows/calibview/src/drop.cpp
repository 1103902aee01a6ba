#include "drop.h"

#include "addin.h"
#include "com/objbase.h"
#include "dbgwin/arrays.h"
#include "dbgwin/connect.h"
#include "dbgwin/debugobject.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/omfplace.h"
#include "win/text.h"

namespace calibview {

namespace {

const IID kCalibEvaluate = zc::MakeGuid("{23F4BA37-E819-11D3-A11F-080090000179}");
const IID kCalibOmf = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");

SHORT SizeCodeOf(LONG bytes) { return bytes == 2 ? 2 : (bytes == 4 ? 3 : 1); }

bool DifferentName(const std::string& a, const std::string& b) { return !zw::EqualNoCase(a, b); }

// The qualified name of a variable with its scope and whether it reads
// as a float (the evaluator's type code 3).
bool QualifiedVariable(IDispatch* object, std::string& qualified, bool& isFloat) {
  const std::string name = dbgwin::ItemText(object, "VariableName");
  const std::string module = dbgwin::ItemText(object, "ModuleName");
  const std::string function = dbgwin::ItemText(object, "FunctionName");
  zc::ComPtr<pilothub::IManager> manager = Manager();
  zc::ComPtr<pilothub::IExecutionCommand> execution;
  if (!manager ||
      FAILED(manager->QueryInterface(pilothub::IID_IExecutionCommand,
                                     reinterpret_cast<void**>(execution.GetAddressOf()))) ||
      !execution)
    return false;
  // The selected call-stack frame's address.
  LONG frame = 0;
  if (FAILED(execution->GetCurrentAddress(&frame))) return false;
  std::string currentModule, currentFunction;
  zc::ComPtr<IDispatch> omf;
  if (dbgwin::LookupObject(Addin().app, "SymStore.Omf", kCalibOmf, reinterpret_cast<void**>(omf.GetAddressOf())) &&
      omf) {
    BSTR m = nullptr, source = nullptr, f = nullptr;
    LONG unusedLine = 0;  // the position's line is not needed
    if (SUCCEEDED(zo::Invoke(
            omf.Get(), "GetPositionAt", DISPATCH_METHOD,
            {CComVariant(frame), zo::ByRef(&m), zo::ByRef(&source), zo::ByRef(&f), zo::ByRef(&unusedLine)}))) {
      currentModule = zo::TakeText(m);
      currentFunction = zo::TakeText(f);
    } else {
      SysFreeString(m);
      SysFreeString(f);
    }
    SysFreeString(source);
  }
  std::string prefix;
  if (!module.empty() && DifferentName(module, currentModule)) prefix = module + ":";
  if (!function.empty() && DifferentName(function, currentFunction))
    prefix = (module.empty() ? std::string() : module + ":") + function + ":";
  qualified = prefix + name;
  zc::ComPtr<IDispatch> evaluate;
  if (!dbgwin::LookupObject(Addin().app, "SymStore.Evaluate", kCalibEvaluate,
                            reinterpret_cast<void**>(evaluate.GetAddressOf())) ||
      !evaluate)
    return false;
  IDispatch* result = nullptr;
  isFloat = false;
  if (SUCCEEDED(zo::Invoke(evaluate.Get(), "EvaluateAddress", DISPATCH_METHOD,
                           {CComVariant(qualified.c_str()), zo::ByRef(&result)})) &&
      result) {
    LONG kind = 0;
    if (SUCCEEDED(zo::Invoke(result, "GetKind", DISPATCH_METHOD, {zo::ByRef(&kind)}))) isFloat = kind == 3;
  }
  if (result) result->Release();
  return true;
}

}  // namespace

bool DeriveTuningItem(IDispatch* item, TuningItemGuess& guess) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return false;
  IDispatch* o = object.Get();
  if (dbgwin::ItemInt(o, "RegisterData") != 0) return false;
  const LONG kind = dbgwin::ItemInt(o, "Attribute");
  const LONG bytes = dbgwin::ItemInt(o, "Size");
  guess.size = SizeCodeOf(bytes);
  if (kind == 3) {
    guess.expression = dbgwin::ItemText(o, "VariableName");
    return true;
  }
  if (kind != 0) return false;
  std::string qualified;
  bool isFloat = false;
  if (!QualifiedVariable(o, qualified, isFloat)) return false;
  if (isFloat && bytes == 4) guess.size = 4;
  guess.expression = "&" + qualified;
  return true;
}

bool CanDropItem(IDispatch* item, LONG cookie) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return false;
  IDispatch* o = object.Get();
  if (dbgwin::ItemInt(o, "Cookie") == cookie || dbgwin::ItemInt(o, "RegisterData") != 0) return false;
  const LONG kind = dbgwin::ItemInt(o, "Attribute");
  if (kind == 0) {
    TuningItemGuess guess;
    if (!DeriveTuningItem(item, guess)) return false;
  } else if (kind == 3) {
    if (dbgwin::ItemInt(o, "DataOk") == 0) return false;
    const LONG address = dbgwin::ItemInt(o, "Address");
    zc::ComPtr<symstore::IOmfSection> section;
    if (FAILED(CoCreateInstance(symstore::CLSID_OmfSection, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IOmfSection,
                                reinterpret_cast<void**>(section.GetAddressOf()))) ||
        !section)
      return false;
    const HRESULT attached = section->AttachByAddress(address);
    if (FAILED(attached)) return false;
    // An address inside a program section cannot be tuned.
    if (attached == S_OK && section->IsProgram() == S_OK) return false;
  } else {
    return false;
  }
  return dbgwin::ItemInt(o, "Size") <= SizeLimit(Addin().tuning);
}

}  // namespace calibview
