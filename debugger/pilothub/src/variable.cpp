// One watched expression: evaluated through the object-file manager's
// evaluator, with its current and previous value, change marks, texts in a
// radix, value writes, and its memory range followed by the RAM monitor
// while the target runs.
#include <string>
#include <vector>

#include "com/objbase.h"
#include "dataobject.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/tuninginfo.h"
#include "eventlinks.h"
#include "manager.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "symstore/evaluate.h"
#include "textutil.h"
#include "tuninglinks.h"

namespace pilothub {

namespace varvalue {

// A value: an evaluation object, or raw bytes with a flag byte each
// (bit 0 known, bit 1 read, bit 2 written).
struct ValueBuffer {
  zc::ComPtr<IDispatch> object;
  std::vector<unsigned char> bytes, flags;
  bool raw = false;

  bool empty() const { return !object && !raw; }
  void clear() { *this = ValueBuffer{}; }
};

}  // namespace varvalue

namespace {

using varvalue::ValueBuffer;

using tuning::BaseType;
using tuning::HostPartner;
using tuning::ObjectOut;

constexpr HRESULT kDefaultFailure = pilothub::kSettingRefused;
constexpr HRESULT kNotDone = pilothub::kNotCarriedOut;
constexpr HRESULT kCodeNotReadable = 0x4FF21;
constexpr HRESULT kCodeNoMemory = 0x4FF28;
// The object-file manager's symbol class.
constexpr CLSID kSymbolClass = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");

// An evaluator code as the variable answers it.
HRESULT ConvertCode(HRESULT code) {
  if (code == E_FAIL) return kDefaultFailure;
  if (FAILED(code)) return HRESULT_FACILITY(code) == 4 ? kDefaultFailure : code;
  if ((static_cast<ULONG>(code) & 0xFFFFFF00u) == 0x4FF00)
    if (const HRESULT failure = AddressFailureOf(static_cast<ULONG>(code) & 0xFF)) return failure;
  return code;
}

bool LongOf(IDispatch* object, const char* member, LONG& value, std::initializer_list<CComVariant> in = {}) {
  CComVariant out;
  if (!object || CallByName(object, member, in, &out) != S_OK || FAILED(VariantChangeType(&out, &out, 0, VT_I4)))
    return false;
  value = out.lVal;
  return true;
}

bool Holds(IDispatch* object, const char* question) {
  return object && zo::Invoke(object, question, DISPATCH_METHOD, {}, nullptr) == S_OK;
}

std::string ObjectText(IDispatch* object, LONG format, HRESULT* hr = nullptr) {
  CComVariant text;
  const HRESULT r = CallByName(object, "GetValueText", {CComVariant(format)}, &text);
  if (hr) *hr = r;
  return SUCCEEDED(r) && text.vt == VT_BSTR ? TextOf(text.bstrVal) : std::string();
}

bool SameValue(const ValueBuffer& a, const ValueBuffer& b) {
  if (a.raw != b.raw) return false;
  if (a.raw) return a.bytes == b.bytes && a.flags == b.flags;
  return ObjectText(a.object.Get(), 5) == ObjectText(b.object.Get(), 5);
}

}  // namespace

class CVariable : public DataObject<CVariable, IVariable, true> {
 public:
  ~CVariable() {
    SysFreeString(expression_);
    SysFreeString(scope_);
    SysFreeString(typeName_);
  }

  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT get_Expression(BSTR* text) override { return CopyOut(expression_, text); }
  HRESULT get_Address(LONG* address) override {
    if (!address) return E_POINTER;
    *address = address_;
    return hasAddress_ ? S_OK : S_FALSE;
  }
  HRESULT get_TypeName(BSTR* text) override {
    const HRESULT hr = CopyOut(typeName_, text);
    return FAILED(hr) ? hr : S_FALSE;
  }
  HRESULT get_Scope(BSTR* text) override { return CopyOut(scope_, text); }
  HRESULT get_ChangeFlags(SHORT* flags) override { return GiveValue(changeFlags_, flags); }
  HRESULT get_AccessMode(LONG* mode) override { return GiveValue(accessMode_, mode); }
  HRESULT get_EvalResult(IDispatch** result) override {
    if (!result) return E_POINTER;
    *result = evalResult_.Get();
    if (*result) (*result)->AddRef();
    return S_OK;
  }
  HRESULT get_PointsToAggregate(LONG* value) override { return GiveValue(pointsToAggregate_, value); }
  HRESULT get_Kind(SHORT* kind) override { return GiveValue(kind_, kind); }
  HRESULT get_ByteSize(SHORT* size) override { return GiveValue(static_cast<SHORT>(byteSize_), size); }
  HRESULT get_Id(LONG* id) override { return GiveValue(id_, id); }
  HRESULT put_Id(LONG id) override { return StoreValue(id_, id); }

  HRESULT SetExpression(BSTR expression, IUnknown* parent) override {
    accessMode_ = 0;
    id_ = 0;
    notReadable_ = 0;
    ResetEvaluation();
    parent_ = parent;
    return Replace(expression_, expression);
  }

  HRESULT CompareEvalResult(IUnknown* result) override {
    if (!result || !evalResult_) return S_FALSE;
    zc::ComPtr<IUnknown> a, b;
    result->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    evalResult_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    return a && a == b ? S_OK : S_FALSE;
  }

  HRESULT GetValueText(SHORT radix, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (notReadable_) return kNotReadable;
    return BufferText(current_, radix, text);
  }

  HRESULT GetPreviousValueText(SHORT radix, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    const HRESULT hr = BufferText(previous_, radix, text);
    if (hr == S_OK && previous_.raw) {
      SysFreeString(*text);
      *text = nullptr;
      return S_FALSE;
    }
    return hr;
  }

  HRESULT SetValue(BSTR text) override {
    if (!text || SysStringLen(text) == 0) return kDefaultFailure;
    zc::ComPtr<IDispatch> evaluate = HostPartner("SymStore.Evaluate");
    if (!evaluate) return kDefaultFailure;
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = expression_;
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    args[1].bstrVal = text;
    DISPID id = 0;
    HRESULT hr = zo::GetDispId(evaluate.Get(), "Assign", &id);
    if (SUCCEEDED(hr)) hr = zo::Invoke(evaluate.Get(), id, DISPATCH_METHOD, args, 2);
    return ConvertCode(hr);
  }

  HRESULT put_AccessMode(LONG mode) override {
    if (mode == accessMode_) return S_OK;
    if (!hasAddress_) return kNotDone;
    zc::ComPtr<IDispatch> ramtrace = HostPartner("PilotHubLib.RamtraceCommand");
    if (!ramtrace) return kNotDone;
    const HRESULT hr = zo::Invoke(ramtrace.Get(), mode == 1 ? "AddRamtraceArea" : "RemoveRamtraceArea", DISPATCH_METHOD,
                                  {CComVariant(address_), CComVariant(byteSize_)}, nullptr);
    if (FAILED(hr)) return hr;
    accessMode_ = mode;
    return S_OK;
  }

  HRESULT get_IsWatched(LONG* watched) override {
    if (!watched) return E_POINTER;
    *watched = 0;
    if (!hasAddress_ || notReadable_) return S_OK;
    zc::ComPtr<IDispatch> ramtrace = HostPartner("PilotHubLib.RamtraceCommand");
    if (ramtrace && zo::Invoke(ramtrace.Get(), "CheckBlockAddress", DISPATCH_METHOD,
                               {CComVariant(address_), CComVariant(byteSize_)}, nullptr) == S_OK)
      *watched = 1;
    return S_OK;
  }

  HRESULT StorePreviousValue() override {
    previous_ = current_;
    SHORT flags = 0;
    current_.clear();
    ReadMonitor(current_, flags);
    changeFlags_ = flags;
    if (flags == 0 && !ManagerLink().Stopped()) Refresh(32);
    return S_OK;
  }

  HRESULT Refresh(LONG flags) override {
    if (!(flags & 4) && ((flags & 1) || previous_.empty())) previous_ = current_;
    notReadable_ = 0;
    zc::ComPtr<IDispatch> evaluate = HostPartner("SymStore.Evaluate");
    zc::ComPtr<IDispatch> result;
    HRESULT code = ObjectForText(evaluate.Get(), "EvaluateValue", expression_, result);
    const bool firstSucceeded = SUCCEEDED(code) && result;
    zc::ComPtr<IDispatch> firstResult = result;
    if ((FAILED(code) && ManagerLink().Stopped()) || (code == kCodeNoMemory && ConnectionTypeFive())) {
      code = ObjectForText(evaluate.Get(), "EvaluateNoRead", expression_, result);
    }
    if (!(flags & 4)) {
      current_.clear();
      if (firstSucceeded) current_.object = firstResult;
    }
    if (flags & 32) return S_OK;
    changeFlags_ = !current_.empty() && !previous_.empty() && !SameValue(current_, previous_) ? 16 : 0;
    if (accessMode_) {
      ValueBuffer ignored;
      SHORT marks = 0;
      ReadMonitor(ignored, marks);
      changeFlags_ = static_cast<SHORT>(changeFlags_ | marks);
    }
    if (code == kCodeNotReadable) {
      notReadable_ = 1;
    } else if (code != S_OK) {
      ResetEvaluation();
      return ConvertCode(code);
    }
    bool newType = false;
    if ((accessMode_ == 0 || !hasAddress_) && result) newType = TakeType(result);
    TakeAddress(result.Get());
    TakeScope();
    const HRESULT answer = ConvertCode(code);
    return answer == S_OK && newType ? S_FALSE : answer;
  }

 private:
  // Everything an evaluation set, back to its state after SetExpression.
  void ResetEvaluation() {
    evalResult_ = nullptr;
    typeObject_ = nullptr;
    kind_ = 0;
    hasAddress_ = 0;
    address_ = -1;
    byteSize_ = 0;
    pointsToAggregate_ = 0;
  }

  bool ConnectionTypeFive() {
    zc::ComPtr<IDispatch> target = HostPartner("PilotHubLib.TargetCommand");
    LONG value = 0;
    return LongOf(target.Get(), "GetConnectionType", value, {CComVariant(LONG{5})}) && value != 0;
  }

  // The result's type: texts, kind and size.  True when the type differs
  // from the one held before.
  bool TakeType(const zc::ComPtr<IDispatch>& result) {
    zc::ComPtr<IDispatch> type = ObjectOut(result.Get(), "GetType");
    bool differs = !typeObject_ || !type;
    if (typeObject_ && type) {
      VARIANT other;
      VariantInit(&other);
      other.vt = VT_UNKNOWN;
      other.punkVal = typeObject_.Get();
      differs = zo::Invoke(type.Get(), "IsSameType", DISPATCH_METHOD, {other}, nullptr) != S_OK;
    }
    evalResult_ = result;
    typeObject_ = type;
    CComVariant text;
    SysFreeString(typeName_);
    typeName_ = nullptr;
    if (type && SUCCEEDED(CallByName(type.Get(), "GetTypeText", {}, &text)) && text.vt == VT_BSTR) {
      typeName_ = text.bstrVal;
      text.vt = VT_EMPTY;
    }
    zc::ComPtr<IDispatch> base = BaseType(type);
    LONG kind = 0, size = 0;
    LongOf(base.Get(), "GetKind", kind);
    kind_ = static_cast<SHORT>(kind);
    pointsToAggregate_ = 0;
    if (kind == 2 || kind == 3) {
      zc::ComPtr<IDispatch> pointed = BaseType(ObjectOut(base.Get(), "GetPointedType"));
      if (Holds(pointed.Get(), "IsArray")) {
        kind_ = 4;
        pointsToAggregate_ = 1;
      } else if (Holds(pointed.Get(), "IsStruct") || Holds(pointed.Get(), "IsUnion")) {
        kind_ = 11;
        pointsToAggregate_ = 1;
      }
    }
    if (type && LongOf(type.Get(), "GetSize", size)) byteSize_ = size;
    return differs;
  }

  // The value's address: a bit-field member of the parent lies in the
  // parent's bytes; anything else where the evaluation puts it.
  void TakeAddress(IDispatch* result) {
    LONG address = -1;
    if (!BitFieldPlace(address)) {
      LONG location = -1;
      if (result && LongOf(result, "GetLocation", location)) address = location;
    }
    address_ = address;
    hasAddress_ = address != -1 ? 1 : 0;
  }

  bool BitFieldPlace(LONG& address) {
    if (!parent_) return false;
    const std::string text = TextOf(expression_);
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) return false;
    zc::ComPtr<IVariable> parent;
    if (FAILED(parent_->QueryInterface(IID_IVariable, reinterpret_cast<void**>(&parent))) || !parent) return false;
    LONG parentAddress = -1;
    IDispatch* parentResult = nullptr;
    if (parent->get_Address(&parentAddress) != S_OK || FAILED(parent->get_EvalResult(&parentResult)) || !parentResult)
      return false;
    zc::ComPtr<IDispatch> held;
    held.Attach(parentResult);
    zc::ComPtr<IDispatch> type = BaseType(ObjectOut(held.Get(), "GetType"));
    CComVariant member(text.substr(dot + 1).c_str());
    if (!type || zo::Invoke(type.Get(), "IsBitFieldMember", DISPATCH_METHOD, {member}, nullptr) != S_OK) return false;
    LONG offset = 0, width = 0;
    VARIANT_BOOL isSigned = VARIANT_FALSE;
    IDispatch* memberType = nullptr;
    BSTR memberText = nullptr;
    VARIANT args[6];
    for (VARIANT& a : args) VariantInit(&a);
    args[0] = member;
    args[1].vt = VT_I4 | VT_BYREF;
    args[1].plVal = &offset;
    args[2].vt = VT_I4 | VT_BYREF;
    args[2].plVal = &width;
    args[3].vt = VT_BOOL | VT_BYREF;
    args[3].pboolVal = &isSigned;
    args[4].vt = VT_DISPATCH | VT_BYREF;
    args[4].ppdispVal = &memberType;
    args[5].vt = VT_BSTR | VT_BYREF;
    args[5].pbstrVal = &memberText;
    DISPID id = 0;
    const bool ok = SUCCEEDED(zo::GetDispId(type.Get(), "GetBitFieldMemberInfo", &id)) &&
                    zo::Invoke(type.Get(), id, DISPATCH_METHOD, args, 6) == S_OK;
    if (memberType) memberType->Release();
    SysFreeString(memberText);
    if (!ok || width <= 0 || offset < 0) return false;
    address = parentAddress + offset / 8;
    byteSize_ = (offset + width - 1) / 8 - offset / 8 + 1;
    return true;
  }

  // The qualified name of the expression's symbol where execution stands.
  void TakeScope() {
    SysFreeString(scope_);
    scope_ = nullptr;
    zc::ComPtr<IDispatch> execution = HostPartner("PilotHubLib.ExecutionCommand");
    LONG current = 0;
    if (!LongOf(execution.Get(), "GetCurrentAddress", current)) return;
    void* raw = nullptr;
    if (FAILED(CoCreateInstance(kSymbolClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &raw)) || !raw) return;
    zc::ComPtr<IDispatch> symbol;
    symbol.Attach(static_cast<IDispatch*>(raw));
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = expression_;
    if (zo::Invoke(symbol.Get(), "AttachByQualifiedName", DISPATCH_METHOD, {name, CComVariant(current)}, nullptr) !=
        S_OK)
      return;
    CComVariant text;
    if (SUCCEEDED(CallByName(symbol.Get(), "GetQualifiedName", {}, &text)) && text.vt == VT_BSTR) {
      scope_ = text.bstrVal;
      text.vt = VT_EMPTY;
    }
  }

  // The RAM monitor's bytes of the value's range into a buffer (evaluated
  // when every byte is known) and their read (1) and written (2) marks.
  void ReadMonitor(ValueBuffer& into, SHORT& marks) {
    marks = 0;
    if (!hasAddress_ || byteSize_ <= 0) return;
    zc::ComPtr<IDispatch> ramtrace = HostPartner("PilotHubLib.RamtraceCommand");
    CComVariant data;
    if (!ramtrace ||
        FAILED(CallByName(ramtrace.Get(), "GetRamtraceData", {CComVariant(address_), CComVariant(byteSize_)}, &data)) ||
        data.vt != (VT_ARRAY | VT_DISPATCH) || !data.parray)
      return;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(data.parray, 1, &lo);
    SafeArrayGetUBound(data.parray, 1, &hi);
    ValueBuffer read;
    read.raw = true;
    bool allKnown = hi >= lo;
    for (LONG i = lo; i <= hi; ++i) {
      IDispatch* element = nullptr;
      SafeArrayGetElement(data.parray, &i, &element);
      zc::ComPtr<IDispatch> cell;
      cell.Attach(element);
      CComVariant byte, status;
      if (cell) {
        zo::Invoke(cell.Get(), "Data", DISPATCH_PROPERTYGET, {}, &byte);
        zo::Invoke(cell.Get(), "Status", DISPATCH_PROPERTYGET, {}, &status);
      }
      VariantChangeType(&byte, &byte, 0, VT_UI1);
      VariantChangeType(&status, &status, 0, VT_I4);
      const unsigned char flag = static_cast<unsigned char>(status.vt == VT_I4 ? status.lVal : 0);
      read.bytes.push_back(byte.vt == VT_UI1 ? byte.bVal : 0);
      read.flags.push_back(flag);
      allKnown = allKnown && (flag & 1);
      if (flag & 2) marks |= 1;
      if (flag & 4) marks |= 2;
    }
    if (allKnown && typeObject_) {
      if (zc::ComPtr<IDispatch> value = FromBytes(read.bytes)) {
        into.clear();
        into.object = value;
        return;
      }
    }
    into = read;
  }

  zc::ComPtr<IDispatch> FromBytes(const std::vector<unsigned char>& bytes) {
    zc::ComPtr<IDispatch> evaluate = HostPartner("SymStore.Evaluate");
    if (!evaluate) return {};
    CComVariant array;
    array.vt = VT_ARRAY | VT_UI1;
    array.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
      unsigned char b = bytes[static_cast<std::size_t>(i)];
      SafeArrayPutElement(array.parray, &i, &b);
    }
    IDispatch* made = nullptr;
    VARIANT args[3];
    for (VARIANT& a : args) VariantInit(&a);
    args[0] = array;
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = typeObject_.Get();
    args[2].vt = VT_DISPATCH | VT_BYREF;
    args[2].ppdispVal = &made;
    DISPID id = 0;
    HRESULT hr = zo::GetDispId(evaluate.Get(), "FromBytes", &id);
    if (SUCCEEDED(hr)) hr = zo::Invoke(evaluate.Get(), id, DISPATCH_METHOD, args, 3);
    zc::ComPtr<IDispatch> value;
    value.Attach(made);
    return SUCCEEDED(hr) ? value : zc::ComPtr<IDispatch>();
  }

  HRESULT BufferText(const ValueBuffer& buffer, SHORT radix, BSTR* text) {
    if (buffer.object) {
      HRESULT hr = S_OK;
      const std::string value = ObjectText(buffer.object.Get(), symstore::FormatCodeOfRadix(radix), &hr);
      if (FAILED(hr)) return hr;
      return ReturnBstr(text, value);
    }
    if (!buffer.raw) return kNotDone;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < buffer.bytes.size(); ++i) order.push_back(i);
    if (ManagerLink().TargetItem8() != 0) std::reverse(order.begin(), order.end());
    std::string out;
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i : order) {
      if (buffer.flags[i] & 1) {
        out += kHex[buffer.bytes[i] >> 4];
        out += kHex[buffer.bytes[i] & 15];
      } else {
        out += "XX";
      }
      out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return ReturnBstr(text, out);
  }

  BSTR expression_ = nullptr;
  BSTR scope_ = nullptr;
  BSTR typeName_ = nullptr;
  LONG accessMode_ = 0;
  LONG id_ = 0;
  zc::ComPtr<IDispatch> evalResult_;
  zc::ComPtr<IDispatch> typeObject_;
  SHORT kind_ = 0;
  LONG hasAddress_ = 0;
  LONG address_ = -1;
  LONG byteSize_ = 0;
  LONG notReadable_ = 0;
  ValueBuffer current_, previous_;
  SHORT changeFlags_ = 0;
  IUnknown* parent_ = nullptr;  // not held
  LONG pointsToAggregate_ = 0;
};

HRESULT CreateVariable(IUnknown* outer, REFIID riid, void** ppv) {
  return CVariable::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
