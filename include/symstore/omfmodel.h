// The type, function and symbol objects: one record of the loaded program
// each, bound by name, address or record token, and answering S_FALSE once
// the program they were bound under is gone.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/dispkit.h"

class OTyp;
class OFun;
class OSym;
class OMod;

namespace symstore {

struct IOmfType : public IDispatch {
  virtual HRESULT AttachByIndex(LONG index, LONG address) = 0;
  virtual HRESULT AttachByIndexInModule(LONG index, BSTR module) = 0;
  virtual HRESULT AttachByName(BSTR name, LONG address) = 0;
  virtual HRESULT AttachByNameInModule(BSTR name, BSTR module) = 0;
  virtual HRESULT GetTypeText(BSTR* text) = 0;
  virtual HRESULT GetSize(LONG* size) = 0;
  virtual HRESULT GetModuleName(BSTR* name) = 0;
  virtual HRESULT GetKind(LONG* kind) = 0;
  virtual HRESULT IsEnum() = 0;
  virtual HRESULT IsPointerO() = 0;
  virtual HRESULT IsPointerP() = 0;
  virtual HRESULT IsPointer() = 0;
  virtual HRESULT IsStruct() = 0;
  virtual HRESULT IsUnion() = 0;
  virtual HRESULT IsAggregate() = 0;
  virtual HRESULT IsTypedef() = 0;
  virtual HRESULT IsArray() = 0;
  virtual HRESULT IsQualified() = 0;
  virtual HRESULT IsFunction() = 0;
  virtual HRESULT GetEnumCount(LONG* count) = 0;
  virtual HRESULT GetEnumNames(VARIANT* names) = 0;
  virtual HRESULT GetEnumSize(LONG* size) = 0;
  virtual HRESULT IsEnumSigned() = 0;
  virtual HRESULT GetEnumMember(BSTR name, LONG* value) = 0;
  virtual HRESULT GetPointedTypeIndex(LONG* index) = 0;
  virtual HRESULT GetRecordSize(LONG* size) = 0;
  virtual HRESULT GetMemberNames(VARIANT* names) = 0;
  virtual HRESULT GetMemberCount(LONG* count) = 0;
  virtual HRESULT IsBitFieldMember(BSTR name) = 0;
  virtual HRESULT GetBitFieldMemberInfo(BSTR name, LONG* offset, LONG* width, VARIANT_BOOL* isSigned, IDispatch** type,
                                        BSTR* text) = 0;
  virtual HRESULT GetPlainMemberInfo(BSTR name, LONG* offset, IDispatch** type, BSTR* text) = 0;
  virtual HRESULT GetTypedefBaseIndex(LONG* index) = 0;
  virtual HRESULT GetArrayElementTypeIndex(LONG* index) = 0;
  virtual HRESULT GetArrayUpperBound(LONG* bound) = 0;
  virtual HRESULT GetArrayElementSize(LONG* size) = 0;
  virtual HRESULT IsConst() = 0;
  virtual HRESULT IsVolatile() = 0;
  virtual HRESULT GetQualifiedBaseIndex(LONG* index) = 0;
  virtual HRESULT GetFunctionArgumentCount(LONG* count) = 0;
  virtual HRESULT GetFunctionArgumentIndexes(VARIANT* indexes) = 0;
  virtual HRESULT GetFunctionArgumentTypes(VARIANT* texts) = 0;
  virtual HRESULT GetPointedType(IDispatch** type) = 0;
  virtual HRESULT GetTypedefBaseType(IDispatch** type) = 0;
  virtual HRESULT GetArrayElementTypeObject(IDispatch** type) = 0;
  virtual HRESULT GetQualifiedBaseType(IDispatch** type) = 0;
  virtual HRESULT GetFunctionArgumentTypeObjects(VARIANT* types) = 0;
  virtual HRESULT IsSameType(IUnknown* other) = 0;
  virtual HRESULT GetTypeIndex(LONG* index) = 0;
  virtual HRESULT IsBitField() = 0;
  virtual HRESULT SetHandle(LONG handle) = 0;
  virtual HRESULT GetBaseTypeIndex(LONG* index) = 0;
  virtual HRESULT GetKindLetter(LONG* letter) = 0;
  virtual HRESULT IsClass() = 0;
  virtual HRESULT IsTypei() = 0;
  virtual HRESULT IsTypej() = 0;
  virtual HRESULT HasBaseClass() = 0;
  virtual HRESULT GetMemberList(VARIANT_BOOL withBases, VARIANT_BOOL withPrefix, VARIANT* names) = 0;

 protected:
  ~IOmfType() = default;
};

struct IOmfFunction : public IDispatch {
  virtual HRESULT AttachByName(BSTR name) = 0;
  virtual HRESULT AttachByNameInModule(BSTR name, LONG address) = 0;
  virtual HRESULT AttachNestedByName(BSTR name, LONG address) = 0;
  virtual HRESULT AttachByQualifiedName(BSTR name, LONG scope) = 0;
  virtual HRESULT AttachByAddress(LONG address) = 0;
  virtual HRESULT AttachBySourceLine(LONG line, BSTR source) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetAttributes(LONG* attributes) = 0;
  virtual HRESULT GetArgumentPlacement(LONG* placement) = 0;
  virtual HRESULT GetStartAddress(LONG* address) = 0;
  virtual HRESULT GetEndAddress(LONG* address) = 0;
  virtual HRESULT GetSize(LONG* size) = 0;
  virtual HRESULT GetFrameSize(LONG* size) = 0;
  virtual HRESULT GetPushedBytes(LONG* bytes) = 0;
  virtual HRESULT GetPushMask(LONG* mask) = 0;
  virtual HRESULT GetModuleName(BSTR* name) = 0;
  virtual HRESULT GetDisplayName(BSTR* name) = 0;
  virtual HRESULT GetTypeIndex(LONG* index) = 0;
  virtual HRESULT GetReturnTypeIndex(LONG* index) = 0;
  virtual HRESULT GetTypeText(BSTR* text) = 0;
  virtual HRESULT GetArgumentTypeIndexes(VARIANT* indexes) = 0;
  virtual HRESULT ContainsAddress(LONG address) = 0;
  virtual HRESULT IsGlobal() = 0;
  virtual HRESULT IsModuleLocal() = 0;
  virtual HRESULT IsNestedBlock() = 0;
  virtual HRESULT IsNested() = 0;
  virtual HRESULT HasRegisterArguments() = 0;
  virtual HRESULT HasMemoryArguments() = 0;
  virtual HRESULT IsSpFrame() = 0;
  virtual HRESULT GetStackDeltaAt(LONG address, LONG* value) = 0;
  virtual HRESULT GetFunctionTypeObject(IDispatch** type) = 0;
  virtual HRESULT GetReturnTypeObject(IDispatch** type) = 0;
  virtual HRESULT GetLocalNames(VARIANT* names) = 0;
  virtual HRESULT GetNestedFunctionNames(VARIANT* names) = 0;
  virtual HRESULT GetSymbol(BSTR name, IDispatch** symbol) = 0;
  virtual HRESULT GetNestedFunction(BSTR name, IDispatch** function) = 0;
  virtual HRESULT GetFunctionAt(LONG address, IDispatch** function) = 0;
  virtual HRESULT GetArgumentsText(BSTR* text) = 0;
  virtual HRESULT GetArgumentValues(LONG context, LONG argumentAddress, VARIANT_BOOL types, VARIANT_BOOL values,
                                    LONG format, BSTR* text) = 0;
  virtual HRESULT GetCallText(LONG radix, BSTR* text) = 0;
  virtual HRESULT IsOverloaded() = 0;
  virtual HRESULT SelectOverload() = 0;
  virtual HRESULT GetPrototypeName(BSTR* name) = 0;
  virtual HRESULT GetDefinition(BSTR* text, LONG* line) = 0;

 protected:
  ~IOmfFunction() = default;
};

struct IOmfSymbol : public IDispatch {
  virtual HRESULT AttachByName(BSTR name) = 0;
  virtual HRESULT AttachInModule(BSTR name, LONG address) = 0;
  virtual HRESULT AttachInFunction(BSTR name, LONG address) = 0;
  virtual HRESULT AttachConstantInModule(BSTR name, LONG address) = 0;
  virtual HRESULT AttachByQualifiedName(BSTR name, LONG scope) = 0;
  virtual HRESULT AttachByAddress(LONG address) = 0;
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetKind(LONG* kind) = 0;
  virtual HRESULT GetTypeSize(LONG* size) = 0;
  virtual HRESULT GetTypeIndex(LONG* index) = 0;
  virtual HRESULT GetTypeText(BSTR* text) = 0;
  virtual HRESULT GetModuleName(BSTR* name) = 0;
  virtual HRESULT GetFunctionName(BSTR* name) = 0;
  virtual HRESULT GetLocation(VARIANT* location) = 0;
  virtual HRESULT IsGlobal() = 0;
  virtual HRESULT IsStatic() = 0;
  virtual HRESULT IsAutomatic() = 0;
  virtual HRESULT IsRegister() = 0;
  virtual HRESULT IsAutoRegister() = 0;
  virtual HRESULT IsConstant() = 0;
  virtual HRESULT IsLiveAt(LONG address) = 0;
  virtual HRESULT HasNoType() = 0;
  virtual HRESULT GetType(IDispatch** type) = 0;
  virtual HRESULT GetAddress(LONG* address) = 0;
  virtual HRESULT GetFrameOffset(LONG* offset) = 0;
  virtual HRESULT GetRegisterIndexes(VARIANT* indexes) = 0;
  virtual HRESULT GetConstString(BSTR* text) = 0;
  virtual HRESULT GetConstValue(LONG* value) = 0;
  virtual HRESULT GetLocationAt(LONG address, LONG* value) = 0;
  virtual HRESULT IsConstString() = 0;
  virtual HRESULT IsConstValue() = 0;
  virtual HRESULT GetQualifiedName(BSTR* name) = 0;
  virtual HRESULT GetDefinition(BSTR* text, LONG* line) = 0;

 protected:
  ~IOmfSymbol() = default;
};

inline constexpr IID IID_IOmfType = zc::MakeGuid("{9B4B99DA-0917-11D4-A140-080090000179}");
inline constexpr CLSID CLSID_OmfType = zc::MakeGuid("{9B4B99DB-0917-11D4-A140-080090000179}");
inline constexpr IID IID_IOmfFunction = zc::MakeGuid("{4E762AF6-0386-11D4-A13A-080090000179}");
inline constexpr CLSID CLSID_OmfFunction = zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}");
inline constexpr IID IID_IOmfSymbol = zc::MakeGuid("{49545101-0513-11D4-A13D-080090000179}");
inline constexpr CLSID CLSID_OmfSymbol = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::IOmfType, IDispatch, symstore::IID_IOmfType);
ZC_DECLARE_INTERFACE(symstore::IOmfFunction, IDispatch, symstore::IID_IOmfFunction);
ZC_DECLARE_INTERFACE(symstore::IOmfSymbol, IDispatch, symstore::IID_IOmfSymbol);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(IOmfType*);
const zo::DispatchTable& DispatchTableOf(IOmfFunction*);
const zo::DispatchTable& DispatchTableOf(IOmfSymbol*);

// New objects bound to a record of the current load (null: an unbound
// object).  The type object also takes a built-in type while nothing is
// loaded.  Safe with or without the reader lock held.
HRESULT NewTypeObject(OTyp* type, IDispatch** out);
// The type of an index in a module (the global table for indexes below 256).
HRESULT NewTypeObjectOfIndex(int index, OMod* module, IDispatch** out);
HRESULT NewFunctionObject(OFun* function, IDispatch** out);
HRESULT NewSymbolObject(OSym* symbol, IDispatch** out);

class COmfType : public zc::ComClass<COmfType, zo::DispatchImpl<IOmfType>, zc::SupportErrorInfoImpl<IOmfType>> {
 public:
  HRESULT AttachByIndex(LONG index, LONG address) override;
  HRESULT AttachByIndexInModule(LONG index, BSTR module) override;
  HRESULT AttachByName(BSTR name, LONG address) override;
  HRESULT AttachByNameInModule(BSTR name, BSTR module) override;
  HRESULT GetTypeText(BSTR* text) override;
  HRESULT GetSize(LONG* size) override;
  HRESULT GetModuleName(BSTR* name) override;
  HRESULT GetKind(LONG* kind) override;
  HRESULT IsEnum() override;
  HRESULT IsPointerO() override;
  HRESULT IsPointerP() override;
  HRESULT IsPointer() override;
  HRESULT IsStruct() override;
  HRESULT IsUnion() override;
  HRESULT IsAggregate() override;
  HRESULT IsTypedef() override;
  HRESULT IsArray() override;
  HRESULT IsQualified() override;
  HRESULT IsFunction() override;
  HRESULT GetEnumCount(LONG* count) override;
  HRESULT GetEnumNames(VARIANT* names) override;
  HRESULT GetEnumSize(LONG* size) override;
  HRESULT IsEnumSigned() override;
  HRESULT GetEnumMember(BSTR name, LONG* value) override;
  HRESULT GetPointedTypeIndex(LONG* index) override;
  HRESULT GetRecordSize(LONG* size) override;
  HRESULT GetMemberNames(VARIANT* names) override;
  HRESULT GetMemberCount(LONG* count) override;
  HRESULT IsBitFieldMember(BSTR name) override;
  HRESULT GetBitFieldMemberInfo(BSTR name, LONG* offset, LONG* width, VARIANT_BOOL* isSigned, IDispatch** type,
                                BSTR* text) override;
  HRESULT GetPlainMemberInfo(BSTR name, LONG* offset, IDispatch** type, BSTR* text) override;
  HRESULT GetTypedefBaseIndex(LONG* index) override;
  HRESULT GetArrayElementTypeIndex(LONG* index) override;
  HRESULT GetArrayUpperBound(LONG* bound) override;
  HRESULT GetArrayElementSize(LONG* size) override;
  HRESULT IsConst() override;
  HRESULT IsVolatile() override;
  HRESULT GetQualifiedBaseIndex(LONG* index) override;
  HRESULT GetFunctionArgumentCount(LONG* count) override;
  HRESULT GetFunctionArgumentIndexes(VARIANT* indexes) override;
  HRESULT GetFunctionArgumentTypes(VARIANT* texts) override;
  HRESULT GetPointedType(IDispatch** type) override;
  HRESULT GetTypedefBaseType(IDispatch** type) override;
  HRESULT GetArrayElementTypeObject(IDispatch** type) override;
  HRESULT GetQualifiedBaseType(IDispatch** type) override;
  HRESULT GetFunctionArgumentTypeObjects(VARIANT* types) override;
  HRESULT IsSameType(IUnknown* other) override;
  HRESULT GetTypeIndex(LONG* index) override;
  HRESULT IsBitField() override;
  HRESULT SetHandle(LONG handle) override;
  HRESULT GetBaseTypeIndex(LONG* index) override;
  HRESULT GetKindLetter(LONG* letter) override;
  HRESULT IsClass() override;
  HRESULT IsTypei() override;
  HRESULT IsTypej() override;
  HRESULT HasBaseClass() override;
  HRESULT GetMemberList(VARIANT_BOOL withBases, VARIANT_BOOL withPrefix, VARIANT* names) override;

  // Binds a record of the current load, or a built-in type while nothing
  // is loaded (call with the reader lock held).
  HRESULT Bind(OTyp* type);
  // The bound record while the load it came from is current; null otherwise.
  OTyp* Bound();

 private:
  HRESULT Letter(int letter, bool resolved);
  HRESULT Subkind(int subkind);
  template <class Query>
  HRESULT Member(BSTR name, Query query);

  OTyp* m_handle = nullptr;
  std::int32_t m_stamp = 0;
};

class COmfFunction
    : public zc::ComClass<COmfFunction, zo::DispatchImpl<IOmfFunction>, zc::SupportErrorInfoImpl<IOmfFunction>> {
 public:
  HRESULT AttachByName(BSTR name) override;
  HRESULT AttachByNameInModule(BSTR name, LONG address) override;
  HRESULT AttachNestedByName(BSTR name, LONG address) override;
  HRESULT AttachByQualifiedName(BSTR name, LONG scope) override;
  HRESULT AttachByAddress(LONG address) override;
  HRESULT AttachBySourceLine(LONG line, BSTR source) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetAttributes(LONG* attributes) override;
  HRESULT GetArgumentPlacement(LONG* placement) override;
  HRESULT GetStartAddress(LONG* address) override;
  HRESULT GetEndAddress(LONG* address) override;
  HRESULT GetSize(LONG* size) override;
  HRESULT GetFrameSize(LONG* size) override;
  HRESULT GetPushedBytes(LONG* bytes) override;
  HRESULT GetPushMask(LONG* mask) override;
  HRESULT GetModuleName(BSTR* name) override;
  HRESULT GetDisplayName(BSTR* name) override;
  HRESULT GetTypeIndex(LONG* index) override;
  HRESULT GetReturnTypeIndex(LONG* index) override;
  HRESULT GetTypeText(BSTR* text) override;
  HRESULT GetArgumentTypeIndexes(VARIANT* indexes) override;
  HRESULT ContainsAddress(LONG address) override;
  HRESULT IsGlobal() override;
  HRESULT IsModuleLocal() override;
  HRESULT IsNestedBlock() override;
  HRESULT IsNested() override;
  HRESULT HasRegisterArguments() override;
  HRESULT HasMemoryArguments() override;
  HRESULT IsSpFrame() override;
  HRESULT GetStackDeltaAt(LONG address, LONG* value) override;
  HRESULT GetFunctionTypeObject(IDispatch** type) override;
  HRESULT GetReturnTypeObject(IDispatch** type) override;
  HRESULT GetLocalNames(VARIANT* names) override;
  HRESULT GetNestedFunctionNames(VARIANT* names) override;
  HRESULT GetSymbol(BSTR name, IDispatch** symbol) override;
  HRESULT GetNestedFunction(BSTR name, IDispatch** function) override;
  HRESULT GetFunctionAt(LONG address, IDispatch** function) override;
  HRESULT GetArgumentsText(BSTR* text) override;
  HRESULT GetArgumentValues(LONG context, LONG argumentAddress, VARIANT_BOOL types, VARIANT_BOOL values, LONG format,
                            BSTR* text) override;
  HRESULT GetCallText(LONG radix, BSTR* text) override;
  HRESULT IsOverloaded() override;
  HRESULT SelectOverload() override;
  HRESULT GetPrototypeName(BSTR* name) override;
  HRESULT GetDefinition(BSTR* text, LONG* line) override;

  // Binds a record of the current load, usable (call with the lock held).
  HRESULT Bind(OFun* function, bool usable = true);
  // The bound record while its load is current (usable or not).
  OFun* Bound();
  // The same, null also while the object is not usable.
  OFun* Usable();

 private:
  HRESULT Attribute(int attribute);
  HRESULT Number(LONG* out, LONG cleared, LONG (*query)(OFun*));
  HRESULT NewType(int index, IDispatch** type);

  OFun* m_handle = nullptr;
  std::int32_t m_stamp = 0;
  bool m_usable = false;
};

class COmfSymbol : public zc::ComClass<COmfSymbol, zo::DispatchImpl<IOmfSymbol>, zc::SupportErrorInfoImpl<IOmfSymbol>> {
 public:
  HRESULT AttachByName(BSTR name) override;
  HRESULT AttachInModule(BSTR name, LONG address) override;
  HRESULT AttachInFunction(BSTR name, LONG address) override;
  HRESULT AttachConstantInModule(BSTR name, LONG address) override;
  HRESULT AttachByQualifiedName(BSTR name, LONG scope) override;
  HRESULT AttachByAddress(LONG address) override;
  HRESULT GetName(BSTR* name) override;
  HRESULT GetKind(LONG* kind) override;
  HRESULT GetTypeSize(LONG* size) override;
  HRESULT GetTypeIndex(LONG* index) override;
  HRESULT GetTypeText(BSTR* text) override;
  HRESULT GetModuleName(BSTR* name) override;
  HRESULT GetFunctionName(BSTR* name) override;
  HRESULT GetLocation(VARIANT* location) override;
  HRESULT IsGlobal() override;
  HRESULT IsStatic() override;
  HRESULT IsAutomatic() override;
  HRESULT IsRegister() override;
  HRESULT IsAutoRegister() override;
  HRESULT IsConstant() override;
  HRESULT IsLiveAt(LONG address) override;
  HRESULT HasNoType() override;
  HRESULT GetType(IDispatch** type) override;
  HRESULT GetAddress(LONG* address) override;
  HRESULT GetFrameOffset(LONG* offset) override;
  HRESULT GetRegisterIndexes(VARIANT* indexes) override;
  HRESULT GetConstString(BSTR* text) override;
  HRESULT GetConstValue(LONG* value) override;
  HRESULT GetLocationAt(LONG address, LONG* value) override;
  HRESULT IsConstString() override;
  HRESULT IsConstValue() override;
  HRESULT GetQualifiedName(BSTR* name) override;
  HRESULT GetDefinition(BSTR* text, LONG* line) override;

  // Binds a record of the current load (call with the lock held).
  HRESULT Bind(OSym* symbol);
  OSym* Bound();

 private:
  HRESULT KindIs(int a, int b = -1000);

  OSym* m_handle = nullptr;
  std::int32_t m_stamp = 0;
};

}  // namespace symstore
