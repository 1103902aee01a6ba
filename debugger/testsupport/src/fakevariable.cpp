#include "debuggerfakes/fakevariable.h"

#include <algorithm>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace dbgfake {
namespace {

HRESULT GiveText(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

// An evaluation result that only knows its type.
class FakeEvalResult : public zc::ComClass<FakeEvalResult, symstore::IEvalResult> {
 public:
  zc::ComPtr<IDispatch> type;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetValue(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetValueText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetKind(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLocation(LONG*) override { return E_NOTIMPL; }
  HRESULT GetType(IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = type.Get();
    if (*out) (*out)->AddRef();
    return *out ? S_OK : S_FALSE;
  }
  HRESULT GetModule(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSymbol(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetOutermostFunction(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetDeclaringFunction(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSymbolAddress(LONG*) override { return E_NOTIMPL; }
  HRESULT GetInteger(LONG*) override { return E_NOTIMPL; }
  HRESULT GetBoolean(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetDouble(DOUBLE*) override { return E_NOTIMPL; }
  HRESULT GetString(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetAddress(LONG*) override { return E_NOTIMPL; }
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
};

}  // namespace

// --- FakeOmfType ---

zc::ComPtr<zc::ComObject<FakeOmfType>> NewType(LONG kind, const std::string& name) {
  auto type = zc::MakeObject<FakeOmfType>();
  type->kind = kind;
  type->name = name;
  return type;
}

HRESULT FakeOmfType::Give(FakeOmfType* type, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = type ? static_cast<IDispatch*>(static_cast<symstore::IOmfType*>(type)) : nullptr;
  if (*out) (*out)->AddRef();
  return *out ? S_OK : S_FALSE;
}

HRESULT FakeOmfType::GetTypeText(BSTR* text) { return GiveText(name, text); }

HRESULT FakeOmfType::GetKind(LONG* value) {
  if (value) *value = kind;
  return S_OK;
}

HRESULT FakeOmfType::GetMemberNames(VARIANT* names) {
  if (!names) return E_POINTER;
  VariantInit(names);
  SAFEARRAYBOUND bound{static_cast<ULONG>(members.size()), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(members.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(members[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = array;
  return S_OK;
}

HRESULT FakeOmfType::GetMemberCount(LONG* count) {
  if (count) *count = static_cast<LONG>(members.size());
  return S_OK;
}

HRESULT FakeOmfType::IsBitFieldMember(BSTR name) { return bitfields.count(zo::AnsiFromBstr(name)) ? S_OK : S_FALSE; }

HRESULT FakeOmfType::GetBitFieldMemberInfo(BSTR member, LONG* offset, LONG* width, VARIANT_BOOL*, IDispatch**, BSTR*) {
  const auto it = bitfields.find(zo::AnsiFromBstr(member));
  if (it == bitfields.end()) return S_FALSE;
  if (offset) *offset = it->second.offset;
  if (width) *width = it->second.width;
  return S_OK;
}

HRESULT FakeOmfType::GetArrayUpperBound(LONG* bound) {
  if (FAILED(boundAnswer)) return boundAnswer;
  if (bound) *bound = upperBound;
  return S_OK;
}

HRESULT FakeOmfType::IsSameType(IUnknown* other) {
  zc::ComPtr<symstore::IOmfType> type;
  if (!other || FAILED(other->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(type.GetAddressOf()))))
    return S_FALSE;
  BSTR text = nullptr;
  type->GetTypeText(&text);
  const bool same = zo::AnsiFromBstr(text) == name;
  SysFreeString(text);
  return same ? S_OK : S_FALSE;
}

// --- FakeVariable ---

VariableScript& FakeVariable::Script() { return owner->ScriptOf(expression); }

void FakeVariable::Log(const std::string& entry) {
  if (owner) owner->log.push_back(entry);
}

HRESULT FakeVariable::get_Expression(BSTR* text) { return GiveText(expression, text); }

HRESULT FakeVariable::get_Address(LONG* address) {
  if (!address) return E_POINTER;
  const VariableScript& s = Script();
  *address = s.hasAddress ? s.address : 0;
  return s.hasAddress ? S_OK : S_FALSE;
}

HRESULT FakeVariable::get_TypeName(BSTR* text) {
  GiveText(Script().typeName, text);
  return S_FALSE;
}

HRESULT FakeVariable::get_Scope(BSTR* text) { return GiveText(Script().scope, text); }

HRESULT FakeVariable::GetValueText(SHORT radix, BSTR* text) {
  Log("GetValueText " + expression + " " + std::to_string(radix));
  const VariableScript& s = Script();
  auto it = s.texts.find(radix);
  if (it == s.texts.end()) it = s.texts.find(0);
  GiveText(it == s.texts.end() ? std::string() : it->second, text);
  return s.textAnswer;
}

HRESULT FakeVariable::GetPreviousValueText(SHORT radix, BSTR* text) {
  const VariableScript& s = Script();
  auto it = s.previousTexts.find(radix);
  if (it == s.previousTexts.end()) it = s.previousTexts.find(0);
  return GiveText(it == s.previousTexts.end() ? std::string() : it->second, text);
}

HRESULT FakeVariable::SetValue(BSTR text) {
  const std::string value = zo::AnsiFromBstr(text);
  Log("SetValue " + expression + " " + value);
  if (value.empty()) return static_cast<HRESULT>(0x80049100);
  VariableScript& s = Script();
  if (SUCCEEDED(s.setValueAnswer)) s.texts[0] = value;
  return s.setValueAnswer;
}

HRESULT FakeVariable::get_ChangeFlags(SHORT* flags) {
  if (flags) *flags = changeFlags;
  return S_OK;
}

HRESULT FakeVariable::get_AccessMode(LONG* mode) {
  if (mode) *mode = accessMode;
  return S_OK;
}

HRESULT FakeVariable::put_AccessMode(LONG mode) {
  Log("put_AccessMode " + expression + " " + std::to_string(mode));
  const VariableScript& s = Script();
  const HRESULT hr = s.accessModeAnswers.empty()
                         ? S_OK
                         : s.accessModeAnswers[std::min(accessModeCalls, s.accessModeAnswers.size() - 1)];
  ++accessModeCalls;
  if (SUCCEEDED(hr)) accessMode = mode;
  return hr;
}

HRESULT FakeVariable::SetExpression(BSTR text, IUnknown* parent) {
  expression = zo::AnsiFromBstr(text);
  accessMode = 0;
  id = 0;
  std::string entry = "SetExpression " + expression;
  zc::ComPtr<pilothub::IVariable> context;
  if (parent &&
      SUCCEEDED(parent->QueryInterface(pilothub::IID_IVariable, reinterpret_cast<void**>(context.GetAddressOf())))) {
    BSTR name = nullptr;
    context->get_Expression(&name);
    entry += " in " + zo::AnsiFromBstr(name);
    SysFreeString(name);
  }
  Log(entry);
  return Script().setExpressionAnswer;
}

HRESULT FakeVariable::Refresh(LONG flags) {
  Log("Refresh " + expression + " " + std::to_string(flags));
  const VariableScript& s = Script();
  const std::size_t n = refreshes++;
  changeFlags = s.changeFlags.empty() ? 0 : s.changeFlags[std::min(n, s.changeFlags.size() - 1)];
  return s.refreshAnswers.empty() ? S_OK : s.refreshAnswers[std::min(n, s.refreshAnswers.size() - 1)];
}

HRESULT FakeVariable::get_IsWatched(LONG* watched) {
  if (watched) *watched = Script().isWatched;
  return S_OK;
}

HRESULT FakeVariable::StorePreviousValue() {
  Log("StorePreviousValue " + expression);
  return S_OK;
}

HRESULT FakeVariable::get_EvalResult(IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  const VariableScript& s = Script();
  if (!s.type && !s.typeObject) return S_OK;
  auto made = zc::MakeObject<FakeEvalResult>();
  made->type = s.type ? zc::ComPtr<IDispatch>(static_cast<IDispatch*>(static_cast<symstore::IOmfType*>(s.type.Get())))
                      : s.typeObject;
  *result = static_cast<IDispatch*>(static_cast<symstore::IEvalResult*>(made.Get()));
  (*result)->AddRef();
  return S_OK;
}

HRESULT FakeVariable::get_PointsToAggregate(LONG* value) {
  if (value) *value = Script().pointsToComposite;
  return S_OK;
}

HRESULT FakeVariable::get_Kind(SHORT* kind) {
  if (kind) *kind = Script().kind;
  return S_OK;
}

HRESULT FakeVariable::get_ByteSize(SHORT* size) {
  if (size) *size = Script().size;
  return S_OK;
}

HRESULT FakeVariable::get_Id(LONG* value) {
  if (value) *value = id;
  return S_OK;
}

HRESULT FakeVariable::put_Id(LONG value) {
  Log("put_Id " + expression + " " + std::to_string(value));
  id = value;
  return S_OK;
}

// --- FakeVariableClass ---

class FakeVariableClass::Factory : public zc::ComClass<Factory, IClassFactory> {
 public:
  FakeVariableClass* owner = nullptr;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!owner) return E_FAIL;
    if (FAILED(owner->refuseCreation)) return owner->refuseCreation;
    auto variable = zc::MakeObject<FakeVariable>();
    variable->owner = owner;
    ++owner->made;
    return variable->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

FakeVariableClass::FakeVariableClass() {
  CoInitialize(nullptr);
  auto factory = zc::MakeObject<Factory>();
  factory->owner = this;
  factory_ = zc::ComPtr<IClassFactory>(factory.Get());
  CoRegisterClassObject(pilothub::CLSID_Variable, factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

FakeVariableClass::~FakeVariableClass() {
  CoRevokeClassObject(cookie_);
  static_cast<Factory*>(factory_.Get())->owner = nullptr;
  CoUninitialize();
}

VariableScript& FakeVariableClass::ScriptOf(const std::string& expression) {
  const auto it = scripts.find(expression);
  return it == scripts.end() ? fallback : it->second;
}

int FakeVariableClass::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& entry : log) n += entry.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace dbgfake
