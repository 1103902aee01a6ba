// A symbol-store evaluator for the tests: it knows a few expressions
// ("counter+4" an address, "main" a symbol, "1.5" a floating value) and
// refuses every other text.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "symstore/evalobjects.h"

namespace dvtest {

// One evaluated expression: its kind and value.
class AddrEvalResult;
const zo::DispatchTable& DispatchTableOf(AddrEvalResult*);
class AddrEvalResult : public zc::ComClass<AddrEvalResult, zo::DispatchImpl<symstore::IEvalResult, AddrEvalResult>> {
 public:
  LONG kind = 0, value = 0;
  HRESULT GetValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetValueText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetKind(LONG* k) override {
    *k = kind;
    return S_OK;
  }
  HRESULT GetLocation(LONG*) override { return E_NOTIMPL; }
  HRESULT GetType(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetModule(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSymbol(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetOutermostFunction(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetDeclaringFunction(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSymbolAddress(LONG* v) override { return Answer(7, v); }
  HRESULT GetInteger(LONG* v) override { return Answer(1, v); }
  HRESULT GetBoolean(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetDouble(DOUBLE*) override { return E_NOTIMPL; }
  HRESULT GetString(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetAddress(LONG* v) override { return kind == 6 ? Answer(6, v) : Answer(5, v); }
  HRESULT Assign(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT ClassifyAtLine(BSTR, BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT FromBytes(VARIANT, IDispatch*) override { return E_NOTIMPL; }
  HRESULT EvaluateValue(BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateRaw(BSTR) override { return E_NOTIMPL; }
  HRESULT GetErrorText(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetErrorCode(LONG*) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloaded(BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedRaw(BSTR) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetSourcePosition(BSTR*, LONG*) override { return E_NOTIMPL; }
  HRESULT EvaluateNoRead(BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedNoRead(BSTR) override { return E_NOTIMPL; }
  HRESULT GetDeclaredType(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSize(LONG*) override { return E_NOTIMPL; }

 private:
  HRESULT Answer(LONG k, LONG* v) {
    if (kind != k) return E_FAIL;
    *v = value;
    return S_OK;
  }
};
inline const zo::DispatchTable& DispatchTableOf(AddrEvalResult*) {
  using I = symstore::IEvalResult;
  constexpr VARTYPE kOutI4 = VT_I4 | VT_BYREF;
  // The names by which the windows ask, as the symbol store answers them.
  static const zo::DispatchTable table("IEvalResult", symstore::IID_IEvalResult,
                                       {
                                           zo::Method<&I::GetKind, kOutI4>("GetKind", {"kind"}),
                                           zo::Method<&I::GetInteger, kOutI4>("GetInteger", {"value"}),
                                           zo::Method<&I::GetAddress, kOutI4>("GetAddress", {"value"}),
                                           zo::Method<&I::GetSymbolAddress, kOutI4>("GetSymbolAddress", {"value"}),
                                       });
  return table;
}

// An evaluator that knows the listed expressions and refuses every other.
class AddrEvaluate;
const zo::DispatchTable& DispatchTableOf(AddrEvaluate*);
class AddrEvaluate : public zc::ComClass<AddrEvaluate, zo::DispatchImpl<symstore::IEvaluate, AddrEvaluate>> {
 public:
  std::map<std::string, std::pair<LONG, LONG>> known;  // text -> kind, value
  std::vector<std::string> asked;                      // "address:text" or "value:text"
  HRESULT GetValue(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT EvaluateValue(BSTR text, IDispatch** result) override { return Evaluate("value:", text, result); }
  HRESULT EvaluateRaw(BSTR text, IDispatch** result) override { return Evaluate("raw:", text, result); }
  HRESULT GetValueText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetValueTextRaw(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT FromBytes(VARIANT, IDispatch*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT ClassifyAtLine(BSTR, BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT Assign(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloaded(BSTR text, IDispatch** result) override { return Evaluate("address:", text, result); }
  HRESULT EvaluateOverloadedRaw(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetOverloadedText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetOverloadedTextRaw(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT EvaluateNoRead(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedNoRead(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT FloatFromBits(VARIANT, IDispatch**) override { return E_NOTIMPL; }
  HRESULT FloatBitsText(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetFloatFormat(LONG*) override { return E_NOTIMPL; }
  HRESULT SetFloatFormat(LONG) override { return E_NOTIMPL; }
  HRESULT ReservedEvaluate25(LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT ReservedEvaluate26(LONG, LONG, LONG) override { return E_NOTIMPL; }

 private:
  HRESULT Evaluate(const char* how, BSTR text, IDispatch** result) {
    const std::string t = zo::AnsiFromBstr(text);
    asked.push_back(how + t);
    *result = nullptr;
    auto it = known.find(t);
    if (it == known.end()) return E_FAIL;
    auto r = zc::MakeObject<AddrEvalResult>();
    r->kind = it->second.first;
    r->value = it->second.second;
    *result = static_cast<symstore::IEvalResult*>(r.Get());
    (*result)->AddRef();
    return S_OK;
  }
};
inline const zo::DispatchTable& DispatchTableOf(AddrEvaluate*) {
  using I = symstore::IEvaluate;
  constexpr VARTYPE kOutDispatch = VT_DISPATCH | VT_BYREF;
  // EvaluateAddress is the member in EvaluateOverloaded's place, as in the
  // symbol store.
  static const zo::DispatchTable table(
      "IEvaluate", symstore::IID_IEvaluate,
      {
          zo::Method<&I::EvaluateValue, VT_BSTR, kOutDispatch>("EvaluateValue", {"text", "result"}),
          zo::Method<&I::EvaluateRaw, VT_BSTR, kOutDispatch>("EvaluateRaw", {"text", "result"}),
          zo::Method<&I::EvaluateOverloaded, VT_BSTR, kOutDispatch>("EvaluateAddress", {"text", "result"}),
      });
  return table;
}

// Makes the evaluator and hands it to the host as "SymStore.Evaluate".
inline zc::ComPtr<zc::ComObject<AddrEvaluate>> InstallEvaluator(dbgfake::FakeHost& host) {
  auto evaluate = zc::MakeObject<AddrEvaluate>();
  evaluate->known["counter+4"] = {5, 0x2004};
  evaluate->known["main"] = {7, 0x0400};
  evaluate->known["1.5"] = {3, 0};
  host.SetObject("SymStore.Evaluate", static_cast<symstore::IEvaluate*>(evaluate.Get()));
  return evaluate;
}

}  // namespace dvtest
