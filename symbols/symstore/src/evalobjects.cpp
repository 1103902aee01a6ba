// EvalResult, Evaluate and Evaluation: the evaluator's COM objects.
#include "symstore/evalobjects.h"

#include "evalcore.h"
#include "modelcommon.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/evalview.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/services.h"

namespace symstore {
namespace {

constexpr DWORD kGroupEvaluate = 0x6300;
constexpr DWORD kGroupBytes = 0x6400;
constexpr DWORD kGroupAssign = 0x6500;
constexpr DWORD kGroupFloatBits = 0x6900;
constexpr DWORD kNotConnectedEvaluate = 0x4100A006;
constexpr DWORD kNotConnected = 0x4100A004;
constexpr UINT kFloatBitsText = 13510;

std::int32_t CurrentStamp() {
  ReaderHold hold;
  Omf* reader = CurrentReader();
  return reader ? reader->GetLoadStamp() : 0;
}

bool TextOfBstr(BSTR text, CString& out) {
  out.Empty();
  if (!text) return false;
  BstrToText(text, out);
  return !out.IsEmpty();
}

// A VARIANT argument is missing when it is empty or holds VT_ERROR.
bool Missing(const VARIANT& v) { return v.vt == VT_ERROR || v.vt == VT_EMPTY; }

bool ShortOf(const VARIANT& v, std::int32_t& out) {
  if (Missing(v)) return false;
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(&v), 0, VT_I4))) return false;
  out = static_cast<std::int16_t>(copy.lVal);
  return true;
}

int FormatOfRadix(const VARIANT& radix) {
  std::int32_t value = 0;
  return ShortOf(radix, value) ? FormatCodeOfRadix(value) : 1;
}

BSTR Bstr(const char* text) { return zo::BstrFromAnsi(text ? text : ""); }

}  // namespace

HRESULT EvalErrorResult(std::int32_t code) {
  const int low = code & 0xFF;
  if (low == 0) return S_OK;
  if (low >= 0x21 && low <= 0x2B) return static_cast<HRESULT>(0x0004FF00 + low);
  return E_FAIL;
}

EvalResultPtr MakeEvalResult() { return zc::MakeObject<CEvalResult>(); }

// ---- EvalResult ----

CEvalResult::CEvalResult() : m_evaluator(std::make_unique<OEvaluate>()) {}

CEvalResult::~CEvalResult() = default;

bool CEvalResult::Valid() { return m_evaluator && m_evaluator->Value().Kind != kEvalNone && CurrentStamp() == m_stamp; }

bool CEvalResult::ValidWithoutError() { return Valid() && (m_errorId & 0xFF) == 0; }

void CEvalResult::Record(DWORD group) {
  if (!m_evaluator) return;
  const DWORD number = static_cast<DWORD>(m_evaluator->GetErrorCode()) & 0xFF;
  ComposeMessage(group, number, nullptr, m_evaluator->GetErrorText(), m_errorText);
  // The four groups of the evaluator are errors (kind 2).
  m_errorId = 0x41010000u | group | number;
}

HRESULT CEvalResult::EvaluateWith(BSTR text, const EvalOptions& options) {
  CString expression;
  if (!TextOfBstr(text, expression)) return E_INVALIDARG;
  m_errorId = 0;
  m_errorText.Empty();
  if (!m_evaluator) return E_FAIL;
  int ok = 0;
  {
    ReaderHold hold;
    ok = m_evaluator->Evaluate(expression, options);
  }
  m_stamp = CurrentStamp();
  if (ok) return S_OK;
  Record(kGroupEvaluate);
  // An evaluation that ended without a value and without an error code
  // (a number in the address form, a function's name raw) is a failure.
  const HRESULT hr = EvalErrorResult(m_evaluator->GetErrorCode());
  return hr == S_OK ? E_FAIL : hr;
}

HRESULT CEvalResult::EvaluateValue(BSTR text) { return EvaluateWith(text, kValueOptions); }
HRESULT CEvalResult::EvaluateRaw(BSTR text) { return EvaluateWith(text, kRawOptions); }
HRESULT CEvalResult::EvaluateOverloaded(BSTR text) { return EvaluateWith(text, kOverloadedOptions); }
HRESULT CEvalResult::EvaluateOverloadedRaw(BSTR text) { return EvaluateWith(text, kOverloadedRawOptions); }
HRESULT CEvalResult::EvaluateNoRead(BSTR text) { return EvaluateWith(text, kNoReadOptions); }
HRESULT CEvalResult::EvaluateOverloadedNoRead(BSTR text) { return EvaluateWith(text, kOverloadedNoReadOptions); }

HRESULT CEvalResult::GetValue(VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  if (!Valid()) return E_FAIL;
  const EvalValue& v = m_evaluator->Value();
  switch (v.Kind) {
    case kEvalInteger: {
      LONG x = 0;
      if (GetInteger(&x) != S_OK) return E_FAIL;
      MakeVariantI4(*value, x);
      return S_OK;
    }
    case kEvalBoolean: {
      VARIANT_BOOL b = VARIANT_FALSE;
      if (GetBoolean(&b) != S_OK) return E_FAIL;
      value->vt = VT_BOOL;
      value->boolVal = b;
      return S_OK;
    }
    case kEvalFloating: {
      DOUBLE d = 0;
      if (GetDouble(&d) != S_OK) return E_FAIL;
      value->vt = VT_R8;
      value->dblVal = d;
      return S_OK;
    }
    case kEvalString: {
      BSTR s = nullptr;
      if (GetString(&s) != S_OK) return E_FAIL;
      value->vt = VT_BSTR;
      value->bstrVal = s;
      return S_OK;
    }
    case kEvalAddress:
    case kEvalObject: {
      LONG a = 0;
      if (GetAddress(&a) != S_OK) return E_FAIL;
      MakeVariantUI4(*value, static_cast<std::uint32_t>(a));
      return S_OK;
    }
    case kEvalSymbol: {
      const int kind = RealKind(v.Type);
      if (kind != 'Z' && kind != 'h') return E_FAIL;
      MakeVariantUI4(*value, static_cast<std::uint32_t>(v.Location));
      return S_OK;
    }
    default:
      return E_FAIL;
  }
}

HRESULT CEvalResult::GetValueText(LONG format, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (!Valid()) return E_FAIL;
  CString out;
  int ok = 0;
  {
    ReaderHold hold;
    ok = m_evaluator->FormatValue(format, out);
  }
  if (!ok) {
    Record(kGroupEvaluate);
    return E_FAIL;
  }
  *text = Bstr(out);
  return S_OK;
}

HRESULT CEvalResult::GetKind(LONG* kind) {
  if (!kind) return E_POINTER;
  *kind = 0;
  if (!Valid()) return E_FAIL;
  *kind = m_evaluator->Value().Kind;
  return S_OK;
}

HRESULT CEvalResult::GetLocation(LONG* location) {
  if (!location) return E_POINTER;
  *location = -1;
  if (!Valid()) return E_FAIL;
  const EvalValue& v = m_evaluator->Value();
  *location = v.Location;
  return v.Location == -1 && RealKind(v.DeclaredType) == 'g' ? E_FAIL : S_OK;
}

HRESULT CEvalResult::GetType(IDispatch** type) {
  if (type) *type = nullptr;
  if (!Valid() || !m_evaluator->Value().Type) return E_FAIL;
  return NewTypeObject(m_evaluator->Value().Type, type);
}

HRESULT CEvalResult::GetDeclaredType(IDispatch** type) {
  if (type) *type = nullptr;
  if (!Valid() || !m_evaluator->Value().DeclaredType) return E_FAIL;
  return NewTypeObject(m_evaluator->Value().DeclaredType, type);
}

HRESULT CEvalResult::GetSymbol(IDispatch** symbol) {
  if (symbol) *symbol = nullptr;
  if (!Valid() || m_evaluator->Value().Kind != kEvalSymbol || !m_evaluator->Value().Symbol) return E_FAIL;
  return NewSymbolObject(m_evaluator->Value().Symbol, symbol);
}

HRESULT CEvalResult::GetOutermostFunction(IDispatch** function) {
  if (function) *function = nullptr;
  if (!Valid() || m_evaluator->Value().Kind != kEvalSymbol || !m_evaluator->Value().OutermostFunction) return E_FAIL;
  return NewFunctionObject(m_evaluator->Value().OutermostFunction, function);
}

HRESULT CEvalResult::GetDeclaringFunction(IDispatch** function) {
  if (function) *function = nullptr;
  if (!Valid() || m_evaluator->Value().Kind != kEvalSymbol || !m_evaluator->Value().DeclaringFunction) return E_FAIL;
  return NewFunctionObject(m_evaluator->Value().DeclaringFunction, function);
}

HRESULT CEvalResult::GetModule(IDispatch** module) {
  if (!module) return E_POINTER;
  *module = nullptr;
  if (!Valid() || !m_evaluator->Value().Module) return E_FAIL;
  IOmfModule* object = nullptr;
  const HRESULT hr = COmfModule::CreateComObject(nullptr, IID_IOmfModule, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  {
    ReaderHold hold;
    object->SetHandle(static_cast<LONG>(ModelRecordToken(m_evaluator->Value().Module)));
  }
  *module = object;
  return S_OK;
}

HRESULT CEvalResult::GetSymbolAddress(LONG* address) {
  if (!address) return E_POINTER;
  *address = 0;
  if (!Valid() || m_evaluator->Value().Kind != kEvalSymbol) return E_FAIL;
  *address = m_evaluator->Value().Data.i;
  return IsBitField(m_evaluator->Value().Type) ? E_FAIL : S_OK;
}

HRESULT CEvalResult::GetInteger(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  if (!ValidWithoutError() || m_evaluator->Value().Kind != kEvalInteger) return E_FAIL;
  *value = m_evaluator->Value().Data.i;
  return S_OK;
}

HRESULT CEvalResult::GetBoolean(VARIANT_BOOL* value) {
  if (!value) return E_POINTER;
  *value = VARIANT_FALSE;
  if (!ValidWithoutError() || m_evaluator->Value().Kind != kEvalBoolean) return E_FAIL;
  *value = m_evaluator->Value().Data.i == 1 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CEvalResult::GetDouble(DOUBLE* value) {
  if (!value) return E_POINTER;
  *value = 0;
  if (!ValidWithoutError() || m_evaluator->Value().Kind != kEvalFloating) return E_FAIL;
  *value = m_evaluator->Value().Data.d;
  return S_OK;
}

HRESULT CEvalResult::GetString(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!ValidWithoutError() || m_evaluator->Value().Kind != kEvalString) return E_FAIL;
  const char* text = m_evaluator->Value().Data.text;
  if (!text || !*text) return E_FAIL;
  *value = Bstr(text);
  return S_OK;
}

HRESULT CEvalResult::GetAddress(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  const int kind = m_evaluator ? m_evaluator->Value().Kind : 0;
  if (!ValidWithoutError() || (kind != kEvalAddress && kind != kEvalObject)) return E_FAIL;
  *value = m_evaluator->Value().Data.i;
  return S_OK;
}

HRESULT CEvalResult::Assign(BSTR target, BSTR value) {
  CString t;
  CString v;
  if (!TextOfBstr(target, t) || !TextOfBstr(value, v)) return E_INVALIDARG;
  if (!m_evaluator) return E_FAIL;
  m_errorId = 0;
  m_errorText.Empty();
  int ok = 0;
  {
    ReaderHold hold;
    ok = m_evaluator->Assign(t, v);
  }
  if (ok) return S_OK;
  Record(kGroupAssign);
  return EvalErrorResult(m_evaluator->GetErrorCode()) == S_OK ? E_FAIL : EvalErrorResult(m_evaluator->GetErrorCode());
}

HRESULT CEvalResult::ClassifyAtLine(BSTR expression, BSTR source, LONG line, LONG* kind) {
  if (!kind) return E_POINTER;
  *kind = -1;
  CString e;
  CString s;
  if (!TextOfBstr(expression, e) || !TextOfBstr(source, s)) return E_INVALIDARG;
  if (!m_evaluator) return E_FAIL;
  m_errorId = 0;
  m_errorText.Empty();
  {
    ReaderHold hold;
    *kind = m_evaluator->ClassifyAtLine(e, s, line);
  }
  if (*kind == -1) Record(kGroupEvaluate);
  return S_OK;
}

HRESULT CEvalResult::FromBytes(VARIANT bytes, IDispatch* type) {
  if (!type) return E_INVALIDARG;
  if (bytes.vt != (VT_ARRAY | VT_UI1) || !bytes.parray) return S_FALSE;
  IOmfType* typeObject = nullptr;
  const HRESULT hr = type->QueryInterface(IID_IOmfType, reinterpret_cast<void**>(&typeObject));
  if (FAILED(hr) || !typeObject) return FAILED(hr) ? hr : E_NOINTERFACE;
  // Only SymStore's own type objects carry a reader type.
  auto* own = dynamic_cast<COmfType*>(typeObject);
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(bytes.parray, 1, &lower);
  SafeArrayGetUBound(bytes.parray, 1, &upper);
  BYTE* data = nullptr;
  if (FAILED(SafeArrayAccessData(bytes.parray, reinterpret_cast<void**>(&data)))) {
    typeObject->Release();
    return E_FAIL;
  }
  HRESULT result;
  {
    ReaderHold hold;
    result =
        FromBytesOfType(data, upper >= lower ? static_cast<int>(upper - lower + 1) : 0, own ? own->Bound() : nullptr);
  }
  SafeArrayUnaccessData(bytes.parray);
  typeObject->Release();
  return result;
}

HRESULT CEvalResult::FromBytesOfType(const BYTE* bytes, int count, OTyp* type) {
  if (!m_evaluator) return E_FAIL;
  m_errorId = 0;
  m_errorText.Empty();
  int ok = 0;
  {
    ReaderHold hold;
    ok = m_evaluator->SetFromBytes(bytes, count, type);
  }
  m_stamp = CurrentStamp();
  if (ok) return S_OK;
  Record(kGroupBytes);
  return E_FAIL;
}

HRESULT CEvalResult::FloatFromBitsOf(const VARIANT& bits) {
  if (!m_evaluator) return E_FAIL;
  m_errorId = 0;
  m_errorText.Empty();
  m_stamp = CurrentStamp();
  if (m_evaluator->SetFromFloatBits(bits)) return S_OK;
  Record(kGroupFloatBits);
  return S_FALSE;
}

HRESULT CEvalResult::GetErrorText(BSTR* text) {
  if (!text) return E_POINTER;
  if (*text) SysFreeString(*text);
  *text = Bstr(m_errorText);
  return S_OK;
}

HRESULT CEvalResult::GetErrorCode(LONG* code) {
  if (!code) return E_POINTER;
  *code = static_cast<LONG>(m_errorId);
  return S_OK;
}

HRESULT CEvalResult::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!ValidWithoutError() || m_evaluator->Value().Name.IsEmpty()) return S_FALSE;
  *name = Bstr(m_evaluator->Value().Name);
  return S_OK;
}

HRESULT CEvalResult::GetSourcePosition(BSTR* file, LONG* line) {
  if (!file || !line) return E_POINTER;
  *file = nullptr;
  *line = -1;
  if (!Valid() || !m_evaluator->Value().Module) return E_FAIL;
  ReaderHold hold;
  OMod* module = m_evaluator->Value().Module;
  const char* path = ModGetSourcePath(module);
  *file = path && *path ? Bstr(path) : nullptr;
  *line = 1;
  OFun* function = FindFunctionByAddress(static_cast<DWORD>(m_evaluator->Value().Location));
  if (function) {
    OStm* statement = SrcFindStatementAtAddress(ModMainSource(module), FunStartAddress(function), 0);
    if (statement) *line = StmGetLine(statement);
  }
  return S_OK;
}

HRESULT CEvalResult::GetSize(LONG* size) {
  if (!size) return E_POINTER;
  *size = 0;
  if (!ValidWithoutError()) return E_FAIL;
  const EvalValue& v = m_evaluator->Value();
  switch (v.Kind) {
    case kEvalInteger:
    case kEvalBoolean:
    case kEvalFloating:
    case kEvalAddress:
    case kEvalObject:
    case kEvalSymbol:
      break;
    default:
      return E_FAIL;
  }
  if (!v.DeclaredType) return E_FAIL;
  ReaderHold hold;
  const int index = TypeBaseIndex(v.DeclaredType);
  *size = index < 256 ? ReaderGetTypeSize(index) : TypeSize(v.DeclaredType);
  if (*size == 0 && index < 256) *size = TypeSize(v.DeclaredType);
  return S_OK;
}

int CEvalResult::ArrayUpperBound() {
  if (!Valid()) return -2;
  OTyp* real = RealType(m_evaluator->Value().Type);
  if (RealKind(real) != 'Z' || !IsLive()) return -2;
  const int upper = TypZGetUpperBound(real->AsTypeZ());
  return upper < 0 ? -1 : upper;
}

// ---- Evaluate ----

HRESULT CEvaluate::Hand(BSTR text, const EvalOptions& options, IDispatch** result) {
  if (result) *result = nullptr;
  if (!text || !result) return E_INVALIDARG;
  EvalResultPtr r = MakeEvalResult();
  if (!r) return S_FALSE;
  const HRESULT hr = r->EvaluateWith(text, options);
  if (hr >= 0) *result = static_cast<IEvalResult*>(r.Detach());
  return hr;
}

HRESULT CEvaluate::GetValue(BSTR text, VARIANT* value) {
  if (value) VariantInit(value);
  if (!text || !value) return E_INVALIDARG;
  IDispatch* result = nullptr;
  HRESULT hr = Hand(text, kValueOptions, &result);
  if (hr == S_OK) {
    IEvalResult* evaluated = nullptr;
    result->QueryInterface(IID_IEvalResult, reinterpret_cast<void**>(&evaluated));
    hr = evaluated ? evaluated->GetValue(value) : E_FAIL;
    if (evaluated) evaluated->Release();
  }
  if (result) result->Release();
  return hr;
}

HRESULT CEvaluate::EvaluateValue(BSTR text, IDispatch** result) { return Hand(text, kValueOptions, result); }
HRESULT CEvaluate::EvaluateRaw(BSTR text, IDispatch** result) { return Hand(text, kRawOptions, result); }
HRESULT CEvaluate::EvaluateOverloaded(BSTR text, IDispatch** result) { return Hand(text, kOverloadedOptions, result); }
HRESULT CEvaluate::EvaluateOverloadedRaw(BSTR text, IDispatch** result) {
  return Hand(text, kOverloadedRawOptions, result);
}
HRESULT CEvaluate::EvaluateNoRead(BSTR text, IDispatch** result) { return Hand(text, kNoReadOptions, result); }
HRESULT CEvaluate::EvaluateOverloadedNoRead(BSTR text, IDispatch** result) {
  return Hand(text, kOverloadedNoReadOptions, result);
}

HRESULT CEvaluate::TextOf(BSTR text, const EvalOptions& options, LONG format, BSTR* value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  if (!text) return E_INVALIDARG;
  IDispatch* result = nullptr;
  HRESULT hr = Hand(text, options, &result);
  if (hr == S_OK) {
    IEvalResult* evaluated = nullptr;
    result->QueryInterface(IID_IEvalResult, reinterpret_cast<void**>(&evaluated));
    hr = evaluated ? evaluated->GetValueText(format, value) : E_FAIL;
    if (evaluated) evaluated->Release();
  }
  if (result) result->Release();
  return hr;
}

HRESULT CEvaluate::GetValueText(BSTR text, LONG format, BSTR* value) {
  return TextOf(text, kValueOptions, format, value);
}
HRESULT CEvaluate::GetValueTextRaw(BSTR text, LONG format, BSTR* value) {
  return TextOf(text, kRawOptions, format, value);
}
HRESULT CEvaluate::GetOverloadedText(BSTR text, LONG format, BSTR* value) {
  return TextOf(text, kOverloadedOptions, format, value);
}
HRESULT CEvaluate::GetOverloadedTextRaw(BSTR text, LONG format, BSTR* value) {
  return TextOf(text, kOverloadedRawOptions, format, value);
}

HRESULT CEvaluate::FromBytes(VARIANT bytes, IDispatch* type, IDispatch** result) {
  if (result) *result = nullptr;
  if (bytes.vt != (VT_ARRAY | VT_UI1) || !type || !result) return E_INVALIDARG;
  EvalResultPtr r = MakeEvalResult();
  if (!r) return S_FALSE;
  const HRESULT hr = r->FromBytes(bytes, type);
  if (hr >= 0) *result = static_cast<IEvalResult*>(r.Detach());
  return hr;
}

HRESULT CEvaluate::ClassifyAtLine(BSTR text, BSTR source, LONG line, LONG* kind) {
  if (!text || !source) return E_INVALIDARG;
  EvalResultPtr r = MakeEvalResult();
  if (!r) return S_FALSE;
  const HRESULT hr = r->ClassifyAtLine(text, source, line, kind);
  return hr;
}

HRESULT CEvaluate::Assign(BSTR target, BSTR value) {
  if (!target || !value) return E_INVALIDARG;
  EvalResultPtr r = MakeEvalResult();
  if (!r) return S_FALSE;
  const HRESULT hr = r->Assign(target, value);
  return hr;
}

HRESULT CEvaluate::FloatFromBits(VARIANT bits, IDispatch** result) {
  if (result) *result = nullptr;
  if (!result) return E_INVALIDARG;
  EvalResultPtr r = MakeEvalResult();
  if (!r) return S_FALSE;
  const HRESULT hr = r->FloatFromBitsOf(bits);
  *result = static_cast<IEvalResult*>(r.Detach());
  return hr;
}

HRESULT CEvaluate::FloatBitsText(VARIANT bits, BSTR* text) {
  if (!text) return E_INVALIDARG;
  *text = nullptr;
  EvalResultPtr r = MakeEvalResult();
  if (!r) return S_FALSE;
  if (r->FloatFromBitsOf(bits) == S_OK) r->GetValueText(1, text);
  if (!*text) *text = Bstr(LoadResourceText(kFloatBitsText));
  return S_OK;
}

HRESULT CEvaluate::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != IID_IEvaluate2) return E_NOINTERFACE;
  IEvaluate* extended = this;
  extended->AddRef();
  *ppv = extended;
  return S_OK;
}

HRESULT CEvaluate::GetFloatFormat(LONG* format) {
  if (!format) return E_POINTER;
  const int v = GetFloatDisplaySetting();
  *format = v >= 1 && v <= 3 ? v : -1;
  return S_OK;
}

HRESULT CEvaluate::SetFloatFormat(LONG format) {
  SetFloatDisplaySetting(format >= 1 && format <= 3 ? format : -1);
  return S_OK;
}

HRESULT CEvaluate::ReservedEvaluate25(LONG, LONG, LONG) { return S_OK; }
HRESULT CEvaluate::ReservedEvaluate26(LONG, LONG, LONG) { return S_OK; }

// ---- Evaluation ----

HRESULT CEvaluation::Fail(DWORD code, const char* text) {
  m_code = code;
  m_text = text ? text : "";
  if (code & 0xFFFF) ReportCodeToScript(code, m_text, IID_IEvaluation, "SymStore::Evaluate");
  return E_FAIL;
}

HRESULT CEvaluation::FailFrom(IEvalResult* result) {
  LONG code = 0;
  BSTR text = nullptr;
  result->GetErrorCode(&code);
  result->GetErrorText(&text);
  CString t;
  BstrToText(text, t);
  SysFreeString(text);
  return Fail(static_cast<DWORD>(code), t);
}

HRESULT CEvaluation::Evaluate(BSTR expression, VARIANT* value) {
  m_code = 0;
  m_text.Empty();
  if (value) VariantInit(value);
  if (!IsTargetConnected()) return Fail(kNotConnectedEvaluate, "");
  EvalResultPtr r = MakeEvalResult();
  if (!r) return E_FAIL;
  HRESULT hr = r->EvaluateValue(expression);
  if (hr != S_OK) {
    hr = FailFrom(r.Get());
  } else if (!value || r->GetValue(value) != S_OK) {
    hr = E_FAIL;
  } else if (value->vt == VT_UI4) {
    value->vt = VT_I4;
  }
  return hr;
}

HRESULT CEvaluation::Assign(BSTR target, VARIANT value) {
  m_code = 0;
  m_text.Empty();
  if (!IsTargetConnected()) return Fail(kNotConnected, "");
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  CString text;
  switch (v->vt) {
    case VT_I1:
      text.Format("%d", static_cast<int>(v->cVal));
      break;
    case VT_I2:
      text.Format("%d", static_cast<int>(v->iVal));
      break;
    case VT_I4:
    case VT_INT:
      text.Format("%d", static_cast<int>(v->lVal));
      break;
    case VT_UI1:
      text.Format("%u", static_cast<unsigned>(v->bVal));
      break;
    case VT_UI2:
      text.Format("%u", static_cast<unsigned>(v->uiVal));
      break;
    case VT_UI4:
    case VT_UINT:
      text.Format("%u", static_cast<unsigned>(v->ulVal));
      break;
    case VT_R4:
      text.Format("%f", static_cast<double>(v->fltVal));
      break;
    case VT_R8:
      text.Format("%g", v->dblVal);
      break;
    case VT_BOOL:
      text.Format("%d", v->boolVal == VARIANT_TRUE ? 1 : 0);
      break;
    case VT_BSTR:
      BstrToText(v->bstrVal, text);
      break;
    default:
      return E_FAIL;
  }
  EvalResultPtr r = MakeEvalResult();
  if (!r) return E_FAIL;
  BSTR b = Bstr(text);
  HRESULT hr = r->Assign(target, b);
  SysFreeString(b);
  if (hr != S_OK) hr = FailFrom(r.Get());
  return hr;
}

HRESULT CEvaluation::Show(BSTR expression, VARIANT radix) {
  m_code = 0;
  m_text.Empty();
  const int format = FormatOfRadix(radix);
  EvalResultPtr r = MakeEvalResult();
  if (!r) return E_FAIL;
  BSTR text = nullptr;
  HRESULT hr = r->EvaluateValue(expression);
  if (hr == S_OK) hr = r->GetValueText(format, &text);
  if (hr == S_OK) {
    CString e;
    CString t;
    BstrToText(expression, e);
    BstrToText(text, t);
    WriteToScriptOutput(e + " = " + t);
  } else {
    hr = FailFrom(r.Get());
  }
  SysFreeString(text);
  return hr;
}

HRESULT CEvaluation::ShowArray(BSTR expression, VARIANT first, VARIANT last, VARIANT radix) {
  m_code = 0;
  m_text.Empty();
  if (!IsTargetConnected()) return Fail(kNotConnected, "");
  const int format = FormatOfRadix(radix);
  CString e;
  BstrToText(expression, e);
  EvalResultPtr r = MakeEvalResult();
  if (!r) return E_FAIL;
  BSTR element0 = Bstr(e + "[0]");
  HRESULT hr = r->EvaluateRaw(element0);
  SysFreeString(element0);
  if (hr == S_OK) hr = r->EvaluateValue(expression);
  if (hr != S_OK) {
    hr = FailFrom(r.Get());
    return hr;
  }
  std::int32_t high = 4;
  ShortOf(last, high);
  const int upper = r->ArrayUpperBound();
  if (upper >= -1 && upper < high) high = upper;
  std::int32_t low = 0;
  ShortOf(first, low);
  if (low < 0 || low >= high) low = high - 4 < 0 ? 0 : high - 4;
  for (std::int32_t i = low; i <= high; ++i) {
    CString element;
    element.Format("(%s)[%d]", static_cast<const char*>(e), i);
    EvalResultPtr item = MakeEvalResult();
    if (!item) continue;
    BSTR itemText = Bstr(element);
    BSTR shown = nullptr;
    if (item->EvaluateValue(itemText) == S_OK && item->GetValueText(format, &shown) == S_OK) {
      CString t;
      BstrToText(shown, t);
      CString line;
      line.Format("%s[%d] = %s", static_cast<const char*>(e), i, static_cast<const char*>(t));
      WriteToScriptOutput(line);
    }
    SysFreeString(shown);
    SysFreeString(itemText);
  }
  return S_OK;
}

// ---- dispatch tables ----

const zo::DispatchTable& DispatchTableOf(IEvalResult*) {
  using I = IEvalResult;
  constexpr VARTYPE kOutDispatch = VT_DISPATCH | VT_BYREF;
  constexpr VARTYPE kOutI4 = VT_I4 | VT_BYREF;
  constexpr VARTYPE kOutBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IEvalResult", IID_IEvalResult,
      {
          zo::Method<&I::GetValue, VT_VARIANT | VT_BYREF>("GetValue", {"value"}),
          zo::Method<&I::GetValueText, VT_I4, kOutBstr>("GetValueText", {"format", "text"}),
          zo::Method<&I::GetKind, kOutI4>("GetKind", {"kind"}),
          zo::Method<&I::GetLocation, kOutI4>("GetLocation", {"location"}),
          zo::Method<&I::GetType, kOutDispatch>("GetType", {"type"}),
          zo::Method<&I::GetModule, kOutDispatch>("GetModule", {"module"}),
          zo::Method<&I::GetSymbol, kOutDispatch>("GetSymbol", {"symbol"}),
          zo::Method<&I::GetOutermostFunction, kOutDispatch>("GetOutermostFunction", {"function"}),
          zo::Method<&I::GetDeclaringFunction, kOutDispatch>("GetDeclaringFunction", {"function"}),
          zo::Method<&I::GetSymbolAddress, kOutI4>("GetSymbolAddress", {"address"}),
          zo::Method<&I::GetInteger, kOutI4>("GetInteger", {"value"}),
          zo::Method<&I::GetBoolean, VT_BOOL | VT_BYREF>("GetBoolean", {"value"}),
          zo::Method<&I::GetDouble, VT_R8 | VT_BYREF>("GetDouble", {"value"}),
          zo::Method<&I::GetString, kOutBstr>("GetString", {"value"}),
          zo::Method<&I::GetAddress, kOutI4>("GetAddress", {"value"}),
          zo::Method<&I::Assign, VT_BSTR, VT_BSTR>("Assign", {"target", "value"}),
          zo::Method<&I::ClassifyAtLine, VT_BSTR, VT_BSTR, VT_I4, kOutI4>("ClassifyAtLine",
                                                                          {"expression", "source", "line", "kind"}),
          zo::Method<&I::FromBytes, VT_VARIANT, VT_DISPATCH>("FromBytes", {"bytes", "type"}),
          zo::Method<&I::EvaluateValue, VT_BSTR>("EvaluateValue", {"text"}),
          zo::Method<&I::EvaluateRaw, VT_BSTR>("EvaluateRaw", {"text"}),
          zo::Method<&I::GetErrorText, kOutBstr>("GetErrorText", {"text"}),
          zo::Method<&I::GetErrorCode, kOutI4>("GetErrorCode", {"code"}),
          zo::Method<&I::EvaluateOverloaded, VT_BSTR>("EvaluateOverloaded", {"text"}),
          zo::Method<&I::EvaluateOverloadedRaw, VT_BSTR>("EvaluateOverloadedRaw", {"text"}),
          zo::Method<&I::GetName, kOutBstr>("GetName", {"name"}),
          zo::Method<&I::GetSourcePosition, kOutBstr, kOutI4>("GetSourcePosition", {"file", "line"}),
          zo::Method<&I::EvaluateNoRead, VT_BSTR>("EvaluateNoRead", {"text"}),
          zo::Method<&I::EvaluateOverloadedNoRead, VT_BSTR>("EvaluateOverloadedNoRead", {"text"}),
          zo::Method<&I::GetDeclaredType, kOutDispatch>("GetDeclaredType", {"type"}),
          zo::Method<&I::GetSize, kOutI4>("GetSize", {"size"}),
          // The names by which the editor's and the debugger's windows ask
          // for the value of an integer, address and symbol result; dispatch
          // only, after every member, so no DISPID above moves.
          zo::Method<&I::GetInteger, kOutI4>("GetIntegerValue", {"value"}),
          zo::Method<&I::GetAddress, kOutI4>("GetAddressValue", {"value"}),
          zo::Method<&I::GetSymbolAddress, kOutI4>("GetExtendedAddressValue", {"value"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IEvaluate*) {
  using I = IEvaluate;
  constexpr VARTYPE kOutDispatch = VT_DISPATCH | VT_BYREF;
  constexpr VARTYPE kOutBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IEvaluate", IID_IEvaluate,
      {
          zo::Method<&I::GetValue, VT_BSTR, VT_VARIANT | VT_BYREF>("GetValue", {"text", "value"}),
          zo::Method<&I::EvaluateValue, VT_BSTR, kOutDispatch>("EvaluateValue", {"text", "result"}),
          zo::Method<&I::EvaluateRaw, VT_BSTR, kOutDispatch>("EvaluateRaw", {"text", "result"}),
          zo::Method<&I::GetValueText, VT_BSTR, VT_I4, kOutBstr>("GetValueText", {"text", "format", "value"}),
          zo::Method<&I::GetValueTextRaw, VT_BSTR, VT_I4, kOutBstr>("GetValueTextRaw", {"text", "format", "value"}),
          zo::Method<&I::FromBytes, VT_VARIANT, VT_DISPATCH, kOutDispatch>("FromBytes", {"bytes", "type", "result"}),
          zo::Method<&I::ClassifyAtLine, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF>("ClassifyAtLine",
                                                                                    {"text", "source", "line", "kind"}),
          zo::Method<&I::Assign, VT_BSTR, VT_BSTR>("Assign", {"target", "value"}),
          zo::Method<&I::EvaluateOverloaded, VT_BSTR, kOutDispatch>("EvaluateOverloaded", {"text", "result"}),
          zo::Method<&I::EvaluateOverloadedRaw, VT_BSTR, kOutDispatch>("EvaluateOverloadedRaw", {"text", "result"}),
          zo::Method<&I::GetOverloadedText, VT_BSTR, VT_I4, kOutBstr>("GetOverloadedText", {"text", "format", "value"}),
          zo::Method<&I::GetOverloadedTextRaw, VT_BSTR, VT_I4, kOutBstr>("GetOverloadedTextRaw",
                                                                         {"text", "format", "value"}),
          zo::Method<&I::EvaluateNoRead, VT_BSTR, kOutDispatch>("EvaluateNoRead", {"text", "result"}),
          zo::Method<&I::EvaluateOverloadedNoRead, VT_BSTR, kOutDispatch>("EvaluateOverloadedNoRead",
                                                                          {"text", "result"}),
          zo::Method<&I::FloatFromBits, VT_VARIANT, kOutDispatch>("FloatFromBits", {"bits", "result"}),
          zo::Method<&I::FloatBitsText, VT_VARIANT, kOutBstr>("FloatBitsText", {"bits", "text"}),
          zo::Method<&I::GetFloatFormat, VT_I4 | VT_BYREF>("GetFloatFormat", {"format"}),
          zo::Method<&I::SetFloatFormat, VT_I4>("SetFloatFormat", {"format"}),
          zo::Method<&I::ReservedEvaluate25, VT_I4, VT_I4, VT_I4>("ReservedEvaluate25", {"a", "b", "c"}),
          zo::Method<&I::ReservedEvaluate26, VT_I4, VT_I4, VT_I4>("ReservedEvaluate26", {"a", "b", "c"}),
          // The names by which the editor's and the debugger's windows ask:
          // an address expression (the member in EvaluateOverloaded's place
          // of the interface), a value's text in a format, and what a name
          // is at a source line.  Dispatch only, after every member.
          zo::Method<&I::EvaluateOverloaded, VT_BSTR, kOutDispatch>("EvaluateAddress", {"text", "result"}),
          zo::Method<&I::GetValueText, VT_BSTR, VT_I4, kOutBstr>("EvaluateValueInScope", {"text", "format", "value"}),
          zo::Method<&I::ClassifyAtLine, VT_BSTR, VT_BSTR, VT_I4, VT_I4 | VT_BYREF>("EvaluateList",
                                                                                    {"text", "source", "line", "kind"}),
          // The watch window's names of the notation members.
          zo::Method<&I::GetFloatFormat, VT_I4 | VT_BYREF>("GetRadix", {"format"}),
          zo::Method<&I::SetFloatFormat, VT_I4>("SetRadix", {"format"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IEvaluation*) {
  using I = IEvaluation;
  static const zo::DispatchTable table(
      "IEvaluation", IID_IEvaluation,
      {
          zo::Method<&I::Evaluate, VT_BSTR, VT_VARIANT | VT_BYREF>("Evaluate", {"expression", "value"}),
          zo::Method<&I::Assign, VT_BSTR, VT_VARIANT>("Assign", {"target", "value"}),
          zo::Method<&I::Show, VT_BSTR, VT_VARIANT>("Show", {"expression", "radix"}),
          zo::Method<&I::ShowArray, VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT>(
              "ShowArray", {"expression", "first", "last", "radix"}),
      });
  return table;
}

}  // namespace symstore
