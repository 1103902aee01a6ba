// The type, function and symbol objects: one record of the loaded program
// each, bound by name, address or record token, and answering S_FALSE once
// the program they were bound under is gone.
#pragma once

#include <cstdint>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

// Declared in the global namespace; a declaration inside symstore would create a different type
// with the same name. Pointers are the sole use made of these classes here, so the incomplete type
// is enough and the header does not pull in the record definitions. Code that looks inside a
// record must include those definitions itself.
class OTyp;
class OFun;
class OSym;
class OMod;

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_OMFTYPE_MEMBERS(X)                                                                           \
  X(Method, AttachByIndex, (LONG index, LONG address), (VT_I4, VT_I4))                                             \
  X(Method, AttachByIndexInModule, (LONG index, BSTR module), (VT_I4, VT_BSTR))                                    \
  X(Method, AttachByName, (BSTR name, LONG address), (VT_BSTR, VT_I4))                                             \
  X(Method, AttachByNameInModule, (BSTR name, BSTR module), (VT_BSTR, VT_BSTR))                                    \
  X(Method, GetTypeText, (BSTR * text), (VT_BSTR | VT_BYREF))                                                      \
  X(Method, GetSize, (LONG * size), (VT_I4 | VT_BYREF))                                                            \
  X(Method, GetModuleName, (BSTR * name), (VT_BSTR | VT_BYREF))                                                    \
  X(Method, GetKind, (LONG * kind), (VT_I4 | VT_BYREF))                                                            \
  X(Method, IsEnum, (), ())                                                                                        \
  X(Method, IsPointerO, (), ())                                                                                    \
  X(Method, IsPointerP, (), ())                                                                                    \
  X(Method, IsPointer, (), ())                                                                                     \
  X(Method, IsStruct, (), ())                                                                                      \
  X(Method, IsUnion, (), ())                                                                                       \
  X(Method, IsAggregate, (), ())                                                                                   \
  X(Method, IsTypedef, (), ())                                                                                     \
  X(Method, IsArray, (), ())                                                                                       \
  X(Method, IsQualified, (), ())                                                                                   \
  X(Method, IsFunction, (), ())                                                                                    \
  X(Method, GetEnumCount, (LONG * count), (VT_I4 | VT_BYREF))                                                      \
  X(Method, GetEnumNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                                              \
  X(Method, GetEnumSize, (LONG * size), (VT_I4 | VT_BYREF))                                                        \
  X(Method, IsEnumSigned, (), ())                                                                                  \
  X(Method, GetEnumMember, (BSTR name, LONG * value), (VT_BSTR, VT_I4 | VT_BYREF))                                 \
  X(Method, GetPointedTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                                               \
  X(Method, GetRecordSize, (LONG * size), (VT_I4 | VT_BYREF))                                                      \
  X(Method, GetMemberNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                                            \
  X(Method, GetMemberCount, (LONG * count), (VT_I4 | VT_BYREF))                                                    \
  X(Method, IsBitFieldMember, (BSTR name), (VT_BSTR))                                                              \
  X(Method, GetBitFieldMemberInfo,                                                                                 \
    (BSTR name, LONG * offset, LONG * width, VARIANT_BOOL * isSigned, IDispatch * *type, BSTR * text),             \
    (VT_BSTR, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_BOOL | VT_BYREF, VT_DISPATCH | VT_BYREF, VT_BSTR | VT_BYREF)) \
  X(Method, GetPlainMemberInfo, (BSTR name, LONG * offset, IDispatch * *type, BSTR * text),                        \
    (VT_BSTR, VT_I4 | VT_BYREF, VT_DISPATCH | VT_BYREF, VT_BSTR | VT_BYREF))                                       \
  X(Method, GetTypedefBaseIndex, (LONG * index), (VT_I4 | VT_BYREF))                                               \
  X(Method, GetArrayElementTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                                          \
  X(Method, GetArrayUpperBound, (LONG * bound), (VT_I4 | VT_BYREF))                                                \
  X(Method, GetArrayElementSize, (LONG * size), (VT_I4 | VT_BYREF))                                                \
  X(Method, IsConst, (), ())                                                                                       \
  X(Method, IsVolatile, (), ())                                                                                    \
  X(Method, GetQualifiedBaseIndex, (LONG * index), (VT_I4 | VT_BYREF))                                             \
  X(Method, GetFunctionArgumentCount, (LONG * count), (VT_I4 | VT_BYREF))                                          \
  X(Method, GetFunctionArgumentIndexes, (VARIANT * indexes), (VT_VARIANT | VT_BYREF))                              \
  X(Method, GetFunctionArgumentTypes, (VARIANT * texts), (VT_VARIANT | VT_BYREF))                                  \
  X(Method, GetPointedType, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                                         \
  X(Method, GetTypedefBaseType, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                                     \
  X(Method, GetArrayElementTypeObject, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                              \
  X(Method, GetQualifiedBaseType, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                                   \
  X(Method, GetFunctionArgumentTypeObjects, (VARIANT * types), (VT_VARIANT | VT_BYREF))                            \
  X(Method, IsSameType, (IUnknown * other), (VT_UNKNOWN))                                                          \
  X(Method, GetTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                                                      \
  X(Method, IsBitField, (), ())                                                                                    \
  X(Method, SetHandle, (LONG handle), (VT_I4))                                                                     \
  X(Method, GetBaseTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                                                  \
  X(Method, GetKindLetter, (LONG * letter), (VT_I4 | VT_BYREF))                                                    \
  X(Method, IsClass, (), ())                                                                                       \
  X(Method, IsTypei, (), ())                                                                                       \
  X(Method, IsTypej, (), ())                                                                                       \
  X(Method, HasBaseClass, (), ())                                                                                  \
  X(Method, GetMemberList, (VARIANT_BOOL withBases, VARIANT_BOOL withPrefix, VARIANT * names),                     \
    (VT_BOOL, VT_BOOL, VT_VARIANT | VT_BYREF))

// Names shared with the type list do not promise the same parameters: AttachByNameInModule takes
// an address here and a module name there. AttachBySourceLine wants the line before the source,
// the reverse of ClassifyAtLine in the evaluator. Since Invoke works from the dispatch types, each
// type list must match its parameters one for one; GetArgumentValues has six of both, the last
// being a BSTR pointer given as VT_BSTR | VT_BYREF.
#define ZELT_SYMSTORE_OMFFUNCTION_MEMBERS(X)                                                                 \
  X(Method, AttachByName, (BSTR name), (VT_BSTR))                                                            \
  X(Method, AttachByNameInModule, (BSTR name, LONG address), (VT_BSTR, VT_I4))                               \
  X(Method, AttachNestedByName, (BSTR name, LONG address), (VT_BSTR, VT_I4))                                 \
  X(Method, AttachByQualifiedName, (BSTR name, LONG scope), (VT_BSTR, VT_I4))                                \
  X(Method, AttachByAddress, (LONG address), (VT_I4))                                                        \
  X(Method, AttachBySourceLine, (LONG line, BSTR source), (VT_I4, VT_BSTR))                                  \
  X(Method, GetName, (BSTR * name), (VT_BSTR | VT_BYREF))                                                    \
  X(Method, GetAttributes, (LONG * attributes), (VT_I4 | VT_BYREF))                                          \
  X(Method, GetArgumentPlacement, (LONG * placement), (VT_I4 | VT_BYREF))                                    \
  X(Method, GetStartAddress, (LONG * address), (VT_I4 | VT_BYREF))                                           \
  X(Method, GetEndAddress, (LONG * address), (VT_I4 | VT_BYREF))                                             \
  X(Method, GetSize, (LONG * size), (VT_I4 | VT_BYREF))                                                      \
  X(Method, GetFrameSize, (LONG * size), (VT_I4 | VT_BYREF))                                                 \
  X(Method, GetPushedBytes, (LONG * bytes), (VT_I4 | VT_BYREF))                                              \
  X(Method, GetPushMask, (LONG * mask), (VT_I4 | VT_BYREF))                                                  \
  X(Method, GetModuleName, (BSTR * name), (VT_BSTR | VT_BYREF))                                              \
  X(Method, GetDisplayName, (BSTR * name), (VT_BSTR | VT_BYREF))                                             \
  X(Method, GetTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                                                \
  X(Method, GetReturnTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                                          \
  X(Method, GetTypeText, (BSTR * text), (VT_BSTR | VT_BYREF))                                                \
  X(Method, GetArgumentTypeIndexes, (VARIANT * indexes), (VT_VARIANT | VT_BYREF))                            \
  X(Method, ContainsAddress, (LONG address), (VT_I4))                                                        \
  X(Method, IsGlobal, (), ())                                                                                \
  X(Method, IsModuleLocal, (), ())                                                                           \
  X(Method, IsNestedBlock, (), ())                                                                           \
  X(Method, IsNested, (), ())                                                                                \
  X(Method, HasRegisterArguments, (), ())                                                                    \
  X(Method, HasMemoryArguments, (), ())                                                                      \
  X(Method, IsSpFrame, (), ())                                                                               \
  X(Method, GetStackDeltaAt, (LONG address, LONG * value), (VT_I4, VT_I4 | VT_BYREF))                        \
  X(Method, GetFunctionTypeObject, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                            \
  X(Method, GetReturnTypeObject, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                              \
  X(Method, GetLocalNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                                       \
  X(Method, GetNestedFunctionNames, (VARIANT * names), (VT_VARIANT | VT_BYREF))                              \
  X(Method, GetSymbol, (BSTR name, IDispatch * *symbol), (VT_BSTR, VT_DISPATCH | VT_BYREF))                  \
  X(Method, GetNestedFunction, (BSTR name, IDispatch * *function), (VT_BSTR, VT_DISPATCH | VT_BYREF))        \
  X(Method, GetFunctionAt, (LONG address, IDispatch * *function), (VT_I4, VT_DISPATCH | VT_BYREF))           \
  X(Method, GetArgumentsText, (BSTR * text), (VT_BSTR | VT_BYREF))                                           \
  X(Method, GetArgumentValues,                                                                               \
    (LONG context, LONG argumentAddress, VARIANT_BOOL types, VARIANT_BOOL values, LONG format, BSTR * text), \
    (VT_I4, VT_I4, VT_BOOL, VT_BOOL, VT_I4, VT_BSTR | VT_BYREF))                                             \
  X(Method, GetCallText, (LONG radix, BSTR * text), (VT_I4, VT_BSTR | VT_BYREF))                             \
  X(Method, IsOverloaded, (), ())                                                                            \
  X(Method, SelectOverload, (), ())                                                                          \
  X(Method, GetPrototypeName, (BSTR * name), (VT_BSTR | VT_BYREF))                                           \
  X(Method, GetDefinition, (BSTR * text, LONG * line), (VT_BSTR | VT_BYREF, VT_I4 | VT_BYREF))

// Each kind of place has its own getter: GetAddress, GetFrameOffset and GetRegisterIndexes, with
// GetConstValue and GetConstString for constants. A caller should settle the symbol's kind first
// and then choose the getter. GetLocation returns a VARIANT, whose type tag has to be looked at
// before the content is used. IsLiveAt and GetLocationAt take an address because their answer
// depends on it.
#define ZELT_SYMSTORE_OMFSYMBOL_MEMBERS(X)                                          \
  X(Method, AttachByName, (BSTR name), (VT_BSTR))                                   \
  X(Method, AttachInModule, (BSTR name, LONG address), (VT_BSTR, VT_I4))            \
  X(Method, AttachInFunction, (BSTR name, LONG address), (VT_BSTR, VT_I4))          \
  X(Method, AttachConstantInModule, (BSTR name, LONG address), (VT_BSTR, VT_I4))    \
  X(Method, AttachByQualifiedName, (BSTR name, LONG scope), (VT_BSTR, VT_I4))       \
  X(Method, AttachByAddress, (LONG address), (VT_I4))                               \
  X(Method, GetName, (BSTR * name), (VT_BSTR | VT_BYREF))                           \
  X(Method, GetKind, (LONG * kind), (VT_I4 | VT_BYREF))                             \
  X(Method, GetTypeSize, (LONG * size), (VT_I4 | VT_BYREF))                         \
  X(Method, GetTypeIndex, (LONG * index), (VT_I4 | VT_BYREF))                       \
  X(Method, GetTypeText, (BSTR * text), (VT_BSTR | VT_BYREF))                       \
  X(Method, GetModuleName, (BSTR * name), (VT_BSTR | VT_BYREF))                     \
  X(Method, GetFunctionName, (BSTR * name), (VT_BSTR | VT_BYREF))                   \
  X(Method, GetLocation, (VARIANT * location), (VT_VARIANT | VT_BYREF))             \
  X(Method, IsGlobal, (), ())                                                       \
  X(Method, IsStatic, (), ())                                                       \
  X(Method, IsAutomatic, (), ())                                                    \
  X(Method, IsRegister, (), ())                                                     \
  X(Method, IsAutoRegister, (), ())                                                 \
  X(Method, IsConstant, (), ())                                                     \
  X(Method, IsLiveAt, (LONG address), (VT_I4))                                      \
  X(Method, HasNoType, (), ())                                                      \
  X(Method, GetType, (IDispatch * *type), (VT_DISPATCH | VT_BYREF))                 \
  X(Method, GetAddress, (LONG * address), (VT_I4 | VT_BYREF))                       \
  X(Method, GetFrameOffset, (LONG * offset), (VT_I4 | VT_BYREF))                    \
  X(Method, GetRegisterIndexes, (VARIANT * indexes), (VT_VARIANT | VT_BYREF))       \
  X(Method, GetConstString, (BSTR * text), (VT_BSTR | VT_BYREF))                    \
  X(Method, GetConstValue, (LONG * value), (VT_I4 | VT_BYREF))                      \
  X(Method, GetLocationAt, (LONG address, LONG * value), (VT_I4, VT_I4 | VT_BYREF)) \
  X(Method, IsConstString, (), ())                                                  \
  X(Method, IsConstValue, (), ())                                                   \
  X(Method, GetQualifiedName, (BSTR * name), (VT_BSTR | VT_BYREF))                  \
  X(Method, GetDefinition, (BSTR * text, LONG * line), (VT_BSTR | VT_BYREF, VT_I4 | VT_BYREF))

namespace symstore {

// The yes/no members, such as IsEnum, have no out parameter, so the answer can travel only in the
// HRESULT. SUCCEEDED is true for S_FALSE as well as for S_OK, so a caller has to compare with
// S_OK. As a stale object also answers S_FALSE, that value alone does not prove that the type is
// of another kind.
struct IOmfType : public IDispatch {
  // Related types come in two forms, an index and an object: GetPointedTypeIndex and
  // GetPointedType, for example. The object form gives the caller a reference to release. The
  // index form is a plain number that keeps nothing alive, and from 256 up it means something only
  // together with its module.
  ZELT_SYMSTORE_OMFTYPE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IOmfType() = default;
};

// An object has to be attached to a function before the getters have anything to report, and one
// object can be attached by name, by address or by source line. The members that return another
// function or a type hand out an IDispatch reference, which the caller releases independently of
// this object.
struct IOmfFunction : public IDispatch {
  ZELT_SYMSTORE_OMFFUNCTION_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IOmfFunction() = default;
};

// GetKind is the eighth entry both here and in the type list, so it has vtable index 14 in both
// interfaces. Its numbers belong to the respective interface, though, and must not be compared
// across the two.
struct IOmfSymbol : public IDispatch {
  ZELT_SYMSTORE_OMFSYMBOL_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IOmfSymbol() = default;
};

// The IID names the member list for QueryInterface, the CLSID below it the class to create. The
// two differ by one in the first group, so they are easily mistaken for each other, and the
// compiler accepts either.
inline constexpr IID IID_IOmfType = zc::MakeGuid("{9B4B99DA-0917-11D4-A140-080090000179}");
inline constexpr CLSID CLSID_OmfType = zc::MakeGuid("{9B4B99DB-0917-11D4-A140-080090000179}");
inline constexpr IID IID_IOmfFunction = zc::MakeGuid("{4E762AF6-0386-11D4-A13A-080090000179}");
// Here the class has the lower number, 4E762AF5 against 4E762AF6 for the interface, the reverse of
// the type and symbol pairs; do not derive one from the other by counting up.
inline constexpr CLSID CLSID_OmfFunction = zc::MakeGuid("{4E762AF5-0386-11D4-A13A-080090000179}");
inline constexpr IID IID_IOmfSymbol = zc::MakeGuid("{49545101-0513-11D4-A13D-080090000179}");
inline constexpr CLSID CLSID_OmfSymbol = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");

}  // namespace symstore

// These lines need the finished structs and the IID constants above, and they stand outside
// symstore, so the names are qualified.
ZC_DECLARE_INTERFACE(symstore::IOmfType, IDispatch, symstore::IID_IOmfType);
ZC_DECLARE_INTERFACE(symstore::IOmfFunction, IDispatch, symstore::IID_IOmfFunction);
ZC_DECLARE_INTERFACE(symstore::IOmfSymbol, IDispatch, symstore::IID_IOmfSymbol);

namespace symstore {

// One overload per interface. A wrong pointer type here would still compile as long as some
// overload fits, but the object would then answer Invoke from another interface's list.
const zo::DispatchTable& DispatchTableOf(IOmfType*);
const zo::DispatchTable& DispatchTableOf(IOmfFunction*);
const zo::DispatchTable& DispatchTableOf(IOmfSymbol*);

// New objects bound to a record of the current load (null: an unbound
// object).  The type object also takes a built-in type while nothing is
// loaded.  Safe with or without the reader lock held.
HRESULT NewTypeObject(OTyp* type, IDispatch** out);
// The type of an index in a module (the global table for indexes below 256).
HRESULT NewTypeObjectOfIndex(int index, OMod* module, IDispatch** out);
// On success the caller owns the reference written to out. It is an IDispatch pointer, so the
// IOmfFunction members need a QueryInterface first or a call by name through Invoke.
HRESULT NewFunctionObject(OFun* function, IDispatch** out);
// The returned object refers to the record and does not copy it into the interface pointer; after
// another program is loaded it still exists, but it answers S_FALSE.
HRESULT NewSymbolObject(OSym* symbol, IDispatch** out);

// A COM object can live as long as a client holds a reference, which may be longer than the
// program it describes. For that reason the members must get the record through Bound and not from
// m_handle directly, and must cope with null.
class COmfType : public zc::ComClass<COmfType, zo::DispatchImpl<IOmfType>, zc::SupportErrorInfoImpl<IOmfType>> {
 public:
  // Expands the interface's own list, so the overrides cannot drift from the declarations; an
  // entry added to the list also needs a body in this class.
  ZELT_SYMSTORE_OMFTYPE_MEMBERS(ZO_LIST_OVERRIDE)

  // Binds a record of the current load, or a built-in type while nothing
  // is loaded (call with the reader lock held).
  HRESULT Bind(OTyp* type);
  // The bound record while the load it came from is current; null otherwise.
  OTyp* Bound();

 private:
  // Returns the HRESULT itself, the form that the parameterless yes/no members need. The letter is
  // passed as an int, so a character constant such as 'a' goes in as its code, 97.
  HRESULT Letter(int letter, bool resolved);
  HRESULT Subkind(int subkind);
  // The query's type is deduced, so a lambda with captures can be passed and can write to the
  // member's several out parameters. The body is not in the class, so a call can be instantiated
  // only where the definition is visible.
  template <class Query>
  HRESULT Member(BSTR name, Query query);

  // Not owned: this object never deletes the record, and the pointer does not become null by
  // itself when the program goes away. A non-null value therefore says nothing about whether the
  // record still exists.
  OTyp* m_handle = nullptr;
  // Goes with m_handle and must be set in the same step, since it tells the load the record came
  // from apart from a later one. The pointer could not do that alone, because a later load may
  // place another record at the same address.
  std::int32_t m_stamp = 0;
};

// Differs from the type and symbol classes by a third state: besides bound and unbound, an object
// can be bound to a current record and yet not be usable. Members that need a usable function go
// through Usable; Bound is for those that also work without that.
class COmfFunction
    : public zc::ComClass<COmfFunction, zo::DispatchImpl<IOmfFunction>, zc::SupportErrorInfoImpl<IOmfFunction>> {
 public:
  // These are the interface's members; Bind, Bound and Usable below are not in the list and so
  // cannot be called by a client that holds the interface pointer.
  ZELT_SYMSTORE_OMFFUNCTION_MEMBERS(ZO_LIST_OVERRIDE)

  // Binds a record of the current load, usable (call with the lock held).
  HRESULT Bind(OFun* function, bool usable = true);
  // The bound record while its load is current (usable or not).
  OFun* Bound();
  // The same, null also while the object is not usable.
  OFun* Usable();

 private:
  // Takes the attribute as a plain int, so the compiler does not check that it is a meaningful
  // one. The result is an HRESULT, as the yes/no members such as IsGlobal and IsNested need it.
  HRESULT Attribute(int attribute);
  // The query is a plain function pointer, so a function or a lambda without captures fits, and
  // what it computes has to come from the OFun it is given. The extra LONG is a value for out that
  // does not depend on the query. A getter that needs more than the record, such as an address
  // from the caller, cannot use this helper.
  HRESULT Number(LONG* out, LONG cleared, LONG (*query)(OFun*));
  // An index below 256 belongs to the global table, so 12 means the same type in any module, while
  // 300 has to be looked up in the right one. The signature has no module parameter, so the module
  // must come from the bound function.
  HRESULT NewType(int index, IDispatch** type);

  // A plain pointer that keeps nothing alive; read it through Bound or Usable, which take account
  // of the load.
  OFun* m_handle = nullptr;
  std::int32_t m_stamp = 0;
  // Starts false, so a new object is neither bound nor usable, whereas Bind sets a function as
  // usable unless told otherwise. With m_usable false and the load still current, Bound returns
  // the record and Usable returns null.
  bool m_usable = false;
};

// Has just the two states, bound and not bound, so there is no counterpart to Usable. A symbol
// that exists but has no value at some address is a matter for IsLiveAt and not for the binding.
class COmfSymbol : public zc::ComClass<COmfSymbol, zo::DispatchImpl<IOmfSymbol>, zc::SupportErrorInfoImpl<IOmfSymbol>> {
 public:
  // Changing the symbol list changes this class too; the definitions must follow the parameter
  // types given there exactly, or they match no declaration.
  ZELT_SYMSTORE_OMFSYMBOL_MEMBERS(ZO_LIST_OVERRIDE)

  // Binds a record of the current load (call with the lock held).
  HRESULT Bind(OSym* symbol);
  // The record while its load is current, null otherwise. Ask again in each call and do not keep
  // the pointer between calls, because a program can be replaced in the meantime; the reader lock
  // has to cover both the question and the use of the record.
  OSym* Bound();

 private:
  // A call with one argument leaves b at -1000, so KindIs(3) runs with a = 3 and b = -1000. No
  // real kind may get the number -1000, or one-argument tests would be asking for that kind as
  // well.
  HRESULT KindIs(int a, int b = -1000);

  // Borrowed from the loaded program and never deleted here, so destroying this object leaves the
  // record as it is.
  OSym* m_handle = nullptr;
  // Belongs to m_handle: replacing one without the other would make a record of an earlier load
  // look current, or a current one look stale.
  std::int32_t m_stamp = 0;
};

}  // namespace symstore
