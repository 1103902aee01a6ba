// The EvalResult, Evaluate and Evaluation objects.
#include <gtest/gtest.h>

#include <string>

#include "evalworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/evalobjects.h"
#include "symstore/module.h"
#include "symstore/shell.h"

namespace evaltest {
namespace {

using symstore::IEvalResult;
using symstore::IEvaluate;
using symstore::IEvaluation;

class Objects : public EvalWorld {
 protected:
  zc::ComPtr<IEvaluate> Evaluate() {
    zc::ComPtr<IEvaluate> e;
    symstore::SharedEvaluate()->QueryInterface(symstore::IID_IEvaluate, reinterpret_cast<void**>(e.GetAddressOf()));
    return e;
  }
  zc::ComPtr<IEvaluation> Evaluation() {
    zc::ComPtr<IEvaluation> e;
    symstore::SharedEvaluation()->QueryInterface(symstore::IID_IEvaluation, reinterpret_cast<void**>(e.GetAddressOf()));
    return e;
  }
  static std::string Ansi(BSTR b) { return zo::AnsiFromBstr(b); }
};

TEST_F(Objects, WarningsReachTheCallerAsSuccessCodes) {
  symstore::EvalResultPtr r = symstore::MakeEvalResult();
  EXPECT_EQ(static_cast<HRESULT>(0x0004FF25), r->EvaluateValue(CComBSTR("oloc").m_str));
  LONG code = 0;
  r->GetErrorCode(&code);
  EXPECT_EQ(0x41016325, code);

  zc::ComPtr<IDispatch> handed;
  EXPECT_EQ(static_cast<HRESULT>(0x0004FF25), Evaluate()->EvaluateValue(CComBSTR("oloc").m_str, handed.GetAddressOf()));
  ASSERT_TRUE(handed);
  zc::ComPtr<IEvalResult> result;
  handed->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(result.GetAddressOf()));
  ASSERT_TRUE(result);
  result->GetErrorCode(&code);
  EXPECT_EQ(0x41016325, code);
  LONG kind = 0;
  EXPECT_EQ(S_OK, result->GetKind(&kind));
  EXPECT_EQ(-1, kind);

  EXPECT_EQ(E_FAIL, r->EvaluateValue(CComBSTR("nope").m_str));
  r->GetErrorCode(&code);
  EXPECT_EQ(0x41016387, code);
  // The text names the unknown symbol.
  BSTR reason = nullptr;
  EXPECT_EQ(S_OK, r->GetErrorText(&reason));
  EXPECT_EQ("Evaluation error/The symbol nope is unknown.", Ansi(reason));
  SysFreeString(reason);
  EXPECT_EQ(E_INVALIDARG, r->EvaluateValue(CComBSTR("").m_str));
}

TEST_F(Objects, GettersByKind) {
  symstore::EvalResultPtr r = symstore::MakeEvalResult();
  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("g + 1").m_str));
  LONG i = 0;
  EXPECT_EQ(S_OK, r->GetInteger(&i));
  EXPECT_EQ(6, i);
  DOUBLE d = 0;
  EXPECT_EQ(E_FAIL, r->GetDouble(&d));
  CComVariant v;
  EXPECT_EQ(S_OK, r->GetValue(&v));
  EXPECT_EQ(VT_I4, v.vt);
  BSTR name = nullptr;
  EXPECT_EQ(S_OK, r->GetName(&name));
  EXPECT_EQ("g + 1", Ansi(name));
  SysFreeString(name);
  LONG size = 0;
  EXPECT_EQ(S_OK, r->GetSize(&size));
  EXPECT_EQ(4, size) << "int plus long is long";
  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("g").m_str));
  EXPECT_EQ(S_OK, r->GetSize(&size));
  EXPECT_EQ(2, size);

  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("a").m_str));
  CComVariant array;
  EXPECT_EQ(S_OK, r->GetValue(&array));
  EXPECT_EQ(VT_UI4, array.vt);
  EXPECT_EQ(0x2010u, array.ulVal);

  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("GREETING").m_str));
  CComVariant text;
  EXPECT_EQ(S_OK, r->GetValue(&text));
  EXPECT_EQ(VT_BSTR, text.vt);

  symstore::EvalResultPtr empty = symstore::MakeEvalResult();
  CComVariant none;
  EXPECT_EQ(E_FAIL, empty->GetValue(&none));
  EXPECT_EQ(VT_EMPTY, none.vt);
}

TEST_F(Objects, ReloadMakesEveryGetterFail) {
  symstore::EvalResultPtr r = symstore::MakeEvalResult();
  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("g").m_str));
  program->NewStamp();
  LONG value = 0;
  EXPECT_EQ(E_FAIL, r->GetInteger(&value));
  EXPECT_EQ(E_FAIL, r->GetKind(&value));
  EXPECT_EQ(E_FAIL, r->GetLocation(&value));
  BSTR text = nullptr;
  EXPECT_EQ(E_FAIL, r->GetValueText(1, &text));
  CComVariant v;
  EXPECT_EQ(E_FAIL, r->GetValue(&v));
  EXPECT_EQ(S_FALSE, r->GetName(&text));
  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("g").m_str));
  EXPECT_EQ(S_OK, r->GetInteger(&value)) << "a new evaluation binds the new program";
}

TEST_F(Objects, EvaluateFront) {
  zc::ComPtr<IEvaluate> e = Evaluate();
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, e->GetValueText(CComBSTR("uc").m_str, 1, &text));
  EXPECT_EQ("0x41 'A'", Ansi(text));
  SysFreeString(text);
  text = nullptr;
  EXPECT_EQ(E_INVALIDARG, e->GetValueText(nullptr, 1, &text));
  CComVariant bits;
  bits.vt = VT_UI4;
  bits.ulVal = 0x3F800000;
  EXPECT_EQ(S_OK, e->FloatBitsText(bits, &text));
  EXPECT_EQ("1", Ansi(text));
  SysFreeString(text);
  bits.vt = VT_I4;
  text = nullptr;
  EXPECT_EQ(S_OK, e->FloatBitsText(bits, &text));
  EXPECT_EQ(std::string(static_cast<const char*>(symstore::LoadResourceText(13510))), Ansi(text));
  SysFreeString(text);
  zc::ComPtr<IDispatch> handed;
  EXPECT_EQ(S_FALSE, e->FloatFromBits(bits, handed.GetAddressOf()));
  EXPECT_TRUE(handed) << "handed out also on failure";

  EXPECT_EQ(S_OK, e->SetFloatFormat(5));
  LONG format = 0;
  e->GetFloatFormat(&format);
  EXPECT_EQ(-1, format);
  e->SetFloatFormat(2);
  e->GetFloatFormat(&format);
  EXPECT_EQ(2, format);
  e->SetFloatFormat(1);
  // The notation members answer through the extended interface as well.
  zc::ComPtr<symstore::IEvaluate> extended;
  ASSERT_EQ(S_OK, e->QueryInterface(symstore::IID_IEvaluate2, reinterpret_cast<void**>(extended.GetAddressOf())));
  extended->SetFloatFormat(3);
  e->GetFloatFormat(&format);
  EXPECT_EQ(3, format);
  // And by the watch window's names.
  EXPECT_EQ(S_OK, zo::Invoke(e.Get(), "SetRadix", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(2))}));
  e->GetFloatFormat(&format);
  EXPECT_EQ(2, format);
  e->SetFloatFormat(1);

  EXPECT_EQ(S_OK, e->Assign(CComBSTR("g").m_str, CComBSTR("12").m_str));
  EXPECT_EQ(12u, Word(kG));
  EXPECT_EQ(E_INVALIDARG, e->Assign(nullptr, CComBSTR("1").m_str));
  LONG kind = 0;
  EXPECT_EQ(S_OK, e->ClassifyAtLine(CComBSTR("loc").m_str, CComBSTR("main.c").m_str, 10, &kind));
  EXPECT_EQ(1, kind);
}

// The editor calls by name: EvaluateAddress is EvaluateOverloaded,
// EvaluateValueInScope GetValueText, EvaluateList ClassifyAtLine, and the
// result's values answer under the names the editor uses.
TEST_F(Objects, AddressExpressionsByTheEditorsNames) {
  zc::ComPtr<IEvaluate> e = Evaluate();
  DISPID overloaded = 0, address = 0;
  ASSERT_EQ(S_OK, zo::GetDispId(e.Get(), "EvaluateOverloaded", &overloaded));
  ASSERT_EQ(S_OK, zo::GetDispId(e.Get(), "EvaluateAddress", &address));
  EXPECT_GT(address, overloaded) << "appended: no member's DISPID moves";
  const struct {
    const char* text;
    LONG kind;
    const char* getter;
    LONG value;
  } cases[] = {{"g + 1", 1, "GetIntegerValue", 6}, {"&g", 5, "GetAddressValue", static_cast<LONG>(kG)}};
  for (const auto& c : cases) {
    IDispatch* result = nullptr;
    CComVariant out;
    out.vt = VT_DISPATCH | VT_BYREF;
    out.ppdispVal = &result;
    ASSERT_EQ(S_OK, zo::Invoke(e.Get(), "EvaluateAddress", DISPATCH_METHOD, {CComVariant(c.text), out})) << c.text;
    ASSERT_NE(nullptr, result) << c.text;
    zc::ComPtr<IDispatch> held;
    held.Attach(result);
    LONG kind = 0, value = -1;
    CComVariant kindArg, valueArg;
    kindArg.vt = VT_I4 | VT_BYREF;
    kindArg.plVal = &kind;
    valueArg.vt = VT_I4 | VT_BYREF;
    valueArg.plVal = &value;
    ASSERT_EQ(S_OK, zo::Invoke(held.Get(), "GetKind", DISPATCH_METHOD, {kindArg}));
    EXPECT_EQ(c.kind, kind) << c.text;
    ASSERT_EQ(S_OK, zo::Invoke(held.Get(), c.getter, DISPATCH_METHOD, {valueArg})) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
    EXPECT_NE(S_OK, zo::Invoke(held.Get(), "GetExtendedAddressValue", DISPATCH_METHOD, {valueArg}))
        << c.text << ": no symbol";
  }

  BSTR text = nullptr;
  CComVariant textArg;
  textArg.vt = VT_BSTR | VT_BYREF;
  textArg.pbstrVal = &text;
  EXPECT_EQ(S_OK, zo::Invoke(e.Get(), "EvaluateValueInScope", DISPATCH_METHOD,
                             {CComVariant("uc"), CComVariant(LONG{1}), textArg}));
  EXPECT_EQ("0x41 'A'", Ansi(text));
  SysFreeString(text);
  LONG kind = 0;
  CComVariant kindArg;
  kindArg.vt = VT_I4 | VT_BYREF;
  kindArg.plVal = &kind;
  EXPECT_EQ(S_OK, zo::Invoke(e.Get(), "EvaluateList", DISPATCH_METHOD,
                             {CComVariant("loc"), CComVariant("main.c"), CComVariant(LONG{10}), kindArg}));
  EXPECT_EQ(1, kind) << "a variable";
}

TEST_F(Objects, SharedObjectsByName) {
  zc::ComPtr<zc::ComObject<symstore::CCommand>> command = zc::MakeObject<symstore::CCommand>();
  for (const char* name : {"SymStore.Evaluate", "SymStore.Evaluation"}) {
    IDispatch* object = nullptr;
    EXPECT_EQ(S_OK, command->get_Object(CComBSTR(name).m_str, &object)) << name;
    ASSERT_NE(nullptr, object) << name;
    object->Release();
  }
}

TEST_F(Objects, EvaluationForScripts) {
  zc::ComPtr<IEvaluation> e = Evaluation();
  CComVariant value;
  EXPECT_EQ(S_OK, e->Evaluate(CComBSTR("&g").m_str, &value));
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(0x2000, value.lVal);

  CComVariant truth;
  truth.vt = VT_BOOL;
  truth.boolVal = VARIANT_TRUE;
  EXPECT_EQ(S_OK, e->Assign(CComBSTR("g").m_str, truth));
  EXPECT_EQ(1u, Word(kG));

  CComVariant missing;
  missing.vt = VT_ERROR;
  EXPECT_EQ(S_OK, e->Show(CComBSTR("g + 1").m_str, missing));
  ASSERT_FALSE(cue->outputLines.empty());
  EXPECT_EQ("g + 1 = 2", cue->outputLines.back());

  EXPECT_EQ(E_FAIL, e->Show(CComBSTR("nope").m_str, missing));
  ASSERT_FALSE(cue->messages.empty());

  debugger->connected = false;
  CComVariant none;
  EXPECT_EQ(E_FAIL, e->Evaluate(CComBSTR("g").m_str, &none));
}

TEST_F(Objects, ShowArray) {
  zc::ComPtr<IEvaluation> e = Evaluation();
  CComVariant missing;
  missing.vt = VT_ERROR;
  const struct {
    const char* expression;
    int first;
    int last;
    int from;
    int to;
  } rows[] = {
      {"a", -100, -100, 0, 4},
      {"c3", -100, -100, 0, 2},
      {"a", 7, 4, 0, 4},
      {"a", 1, 3, 1, 3},
  };
  for (const auto& r : rows) {
    cue->outputLines.clear();
    CComVariant first = missing;
    CComVariant last = missing;
    if (r.first != -100) first = CComVariant(static_cast<LONG>(r.first));
    if (r.last != -100) last = CComVariant(static_cast<LONG>(r.last));
    ASSERT_EQ(S_OK, e->ShowArray(CComBSTR(r.expression).m_str, first, last, missing)) << r.expression;
    std::vector<std::string> expected;
    for (int i = r.from; i <= r.to; ++i)
      expected.push_back(std::string(r.expression) + "[" + std::to_string(i) + "] = " + std::to_string(10 + i));
    EXPECT_EQ(expected, cue->outputLines) << r.expression << " " << r.first << " " << r.last;
  }
}

}  // namespace
}  // namespace evaltest
