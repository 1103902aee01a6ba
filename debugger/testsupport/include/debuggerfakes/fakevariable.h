// The debugger server's watched variables and the object-file manager's
// type objects for the watch windows' tests.
//
// FakeVariableClass: while it lives, CoCreateInstance of "PilotHub.Variable"
// makes a FakeVariable, an IVariable (called by slot) scripted per
// expression: kind, size, address, type and scope texts, value texts per
// radix, refresh answers and change flags in sequence, access-mode
// answers, the write answer and the result's type.  Calls are logged
// ("SetExpression (s).b in s", "Refresh x 1", "SetValue x 0x41",
// "GetValueText x 2", "put_AccessMode x 1", "StorePreviousValue x",
// "put_Id x 1").
//
// FakeOmfType: an IOmfType with a kind, member names, bit-field members, an
// array bound, a pointed-to type, typedef and qualifier chains and a name
// by which IsSameType compares.
//
// FakeEvaluate: the evaluator ("SymStore.Evaluate") as far as its
// floating-point notation goes, also under its extended interface.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "com/server.h"
#include "dbgfunc/tuninginfo.h"
#include "debuggerfakes/nodispatch.h"
#include "symstore/evalobjects.h"
#include "symstore/omfmodel.h"

namespace dbgfake {

class FakeOmfType : public zc::ComClass<FakeOmfType, symstore::IOmfType> {
 public:
  std::string name = "int";  // GetTypeText; IsSameType compares it
  LONG kind = 0;
  std::vector<std::string> members;
  struct Bitfield {
    LONG offset;
    LONG width;
  };
  std::map<std::string, Bitfield> bitfields;
  LONG upperBound = 0;
  HRESULT boundAnswer = S_OK;
  zc::ComPtr<FakeOmfType> pointed;
  zc::ComPtr<FakeOmfType> typedefBase;    // IsTypedef answers S_OK when set
  zc::ComPtr<FakeOmfType> qualifiedBase;  // IsQualified answers S_OK when set

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT AttachByIndex(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT AttachByIndexInModule(LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT AttachByName(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT AttachByNameInModule(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetTypeText(BSTR* text) override;
  HRESULT GetSize(LONG*) override { return E_NOTIMPL; }
  HRESULT GetModuleName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetKind(LONG* value) override;
  HRESULT IsEnum() override { return kind == 1 ? S_OK : S_FALSE; }
  HRESULT IsPointerO() override { return E_NOTIMPL; }
  HRESULT IsPointerP() override { return E_NOTIMPL; }
  HRESULT IsPointer() override { return kind == 2 || kind == 3 ? S_OK : S_FALSE; }
  HRESULT IsStruct() override { return kind == 11 ? S_OK : S_FALSE; }
  HRESULT IsUnion() override { return S_FALSE; }
  HRESULT IsAggregate() override { return kind == 11 ? S_OK : S_FALSE; }
  HRESULT IsTypedef() override { return typedefBase ? S_OK : S_FALSE; }
  HRESULT IsArray() override { return kind == 4 ? S_OK : 1; }
  HRESULT IsQualified() override { return qualifiedBase ? S_OK : S_FALSE; }
  HRESULT IsFunction() override { return kind == 8 ? S_OK : S_FALSE; }
  HRESULT GetEnumCount(LONG*) override { return E_NOTIMPL; }
  HRESULT GetEnumNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetEnumSize(LONG*) override { return E_NOTIMPL; }
  HRESULT IsEnumSigned() override { return E_NOTIMPL; }
  HRESULT GetEnumMember(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetPointedTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetRecordSize(LONG*) override { return E_NOTIMPL; }
  HRESULT GetMemberNames(VARIANT* names) override;
  HRESULT GetMemberCount(LONG* count) override;
  HRESULT IsBitFieldMember(BSTR name) override;
  HRESULT GetBitFieldMemberInfo(BSTR name, LONG* offset, LONG* width, VARIANT_BOOL* isSigned, IDispatch** type,
                                BSTR* text) override;
  HRESULT GetPlainMemberInfo(BSTR, LONG*, IDispatch**, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetTypedefBaseIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetArrayElementTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetArrayUpperBound(LONG* bound) override;
  HRESULT GetArrayElementSize(LONG*) override { return E_NOTIMPL; }
  HRESULT IsConst() override { return E_NOTIMPL; }
  HRESULT IsVolatile() override { return E_NOTIMPL; }
  HRESULT GetQualifiedBaseIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionArgumentCount(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionArgumentIndexes(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionArgumentTypes(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetPointedType(IDispatch** type) override { return Give(pointed.Get(), type); }
  HRESULT GetTypedefBaseType(IDispatch** type) override { return Give(typedefBase.Get(), type); }
  HRESULT GetArrayElementTypeObject(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetQualifiedBaseType(IDispatch** type) override { return Give(qualifiedBase.Get(), type); }
  HRESULT GetFunctionArgumentTypeObjects(VARIANT*) override { return E_NOTIMPL; }
  HRESULT IsSameType(IUnknown* other) override;
  HRESULT GetTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT IsBitField() override { return kind == 7 ? S_OK : S_FALSE; }
  HRESULT SetHandle(LONG) override { return E_NOTIMPL; }
  HRESULT GetBaseTypeIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT GetKindLetter(LONG*) override { return E_NOTIMPL; }
  HRESULT IsClass() override { return S_FALSE; }
  HRESULT IsTypei() override { return E_NOTIMPL; }
  HRESULT IsTypej() override { return E_NOTIMPL; }
  HRESULT HasBaseClass() override { return S_FALSE; }
  HRESULT GetMemberList(VARIANT_BOOL, VARIANT_BOOL, VARIANT*) override { return E_NOTIMPL; }

 private:
  static HRESULT Give(FakeOmfType* type, IDispatch** out);
};

// A new type object of a kind and name.
zc::ComPtr<zc::ComObject<FakeOmfType>> NewType(LONG kind, const std::string& name);

// What one expression's variable object answers.
struct VariableScript {
  SHORT kind = 0;
  SHORT size = 4;
  bool hasAddress = true;
  LONG address = 0x1000;
  std::string typeName = "int";
  std::string scope;
  // Value texts by radix (0 natural; a radix not listed answers the natural
  // text); a successful write makes the written text the natural one.
  std::map<SHORT, std::string> texts;
  std::map<SHORT, std::string> previousTexts;
  HRESULT textAnswer = S_OK;
  // Refresh answers and change flags, one per refresh in turn; the last
  // one repeats (none: S_OK and 0).
  std::vector<HRESULT> refreshAnswers;
  std::vector<SHORT> changeFlags;
  // put_AccessMode answers in turn (none: S_OK).
  std::vector<HRESULT> accessModeAnswers;
  LONG isWatched = 0;
  LONG pointsToComposite = 0;
  HRESULT setExpressionAnswer = S_OK;
  HRESULT setValueAnswer = S_OK;  // an empty text answers 0x80049100
  // The type of the evaluation result (none: no result).
  zc::ComPtr<zc::ComObject<FakeOmfType>> type;
  // Any other type object (the object-file manager's own), used when type
  // is not set.
  zc::ComPtr<IDispatch> typeObject;
};

class FakeVariableClass;

class FakeVariable : public zc::ComClass<FakeVariable, pilothub::IVariable> {
 public:
  FakeVariableClass* owner = nullptr;
  std::string expression;
  LONG accessMode = 0;
  LONG id = 0;
  SHORT changeFlags = 0;
  std::size_t refreshes = 0;
  std::size_t accessModeCalls = 0;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT get_Expression(BSTR* text) override;
  HRESULT get_Address(LONG* address) override;
  HRESULT get_TypeName(BSTR* text) override;
  HRESULT get_Scope(BSTR* text) override;
  HRESULT GetValueText(SHORT radix, BSTR* text) override;
  HRESULT SetValue(BSTR text) override;
  HRESULT get_ChangeFlags(SHORT* flags) override;
  HRESULT get_AccessMode(LONG* mode) override;
  HRESULT put_AccessMode(LONG mode) override;
  HRESULT SetExpression(BSTR text, IUnknown* parent) override;
  HRESULT Refresh(LONG flags) override;
  HRESULT get_IsWatched(LONG* watched) override;
  HRESULT GetPreviousValueText(SHORT radix, BSTR* text) override;
  HRESULT StorePreviousValue() override;
  HRESULT get_EvalResult(IDispatch** result) override;
  HRESULT get_PointsToAggregate(LONG* value) override;
  HRESULT get_Kind(SHORT* kind) override;
  HRESULT get_ByteSize(SHORT* size) override;
  HRESULT CompareEvalResult(IUnknown*) override { return S_FALSE; }
  HRESULT get_Id(LONG* value) override;
  HRESULT put_Id(LONG value) override;

 private:
  VariableScript& Script();
  void Log(const std::string& entry);
};

class FakeVariableClass {
 public:
  FakeVariableClass();
  ~FakeVariableClass();
  FakeVariableClass(const FakeVariableClass&) = delete;
  FakeVariableClass& operator=(const FakeVariableClass&) = delete;

  std::map<std::string, VariableScript> scripts;
  VariableScript fallback;  // expressions without a script
  std::vector<std::string> log;
  HRESULT refuseCreation = S_OK;  // a failure makes creation fail with it
  int made = 0;

  VariableScript& ScriptOf(const std::string& expression);
  int Count(const std::string& prefix) const;
  void Clear() { log.clear(); }

 private:
  class Factory;
  zc::ComPtr<IClassFactory> factory_;
  DWORD cookie_ = 0;
};

class FakeEvaluate : public zc::ComClass<FakeEvaluate, symstore::IEvaluate> {
 public:
  LONG format = 1;
  std::vector<LONG> formatsSet;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetValue(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT EvaluateValue(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateRaw(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetValueText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetValueTextRaw(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT FromBytes(VARIANT, IDispatch*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT ClassifyAtLine(BSTR, BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT Assign(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloaded(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedRaw(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetOverloadedText(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetOverloadedTextRaw(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT EvaluateNoRead(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT EvaluateOverloadedNoRead(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT FloatFromBits(VARIANT, IDispatch**) override { return E_NOTIMPL; }
  HRESULT FloatBitsText(VARIANT, BSTR*) override { return E_NOTIMPL; }
  // 1 to 3 are kept, other values read back as -1.
  HRESULT GetFloatFormat(LONG* value) override {
    if (value) *value = format;
    return S_OK;
  }
  HRESULT SetFloatFormat(LONG value) override {
    formatsSet.push_back(value);
    format = value >= 1 && value <= 3 ? value : -1;
    return S_OK;
  }
  HRESULT ReservedEvaluate25(LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT ReservedEvaluate26(LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != symstore::IID_IEvaluate2) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<symstore::IEvaluate*>(this);
    return S_OK;
  }
};

}  // namespace dbgfake
