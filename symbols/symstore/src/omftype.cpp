// The type object.
#include "oleaut/bstr.h"
#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"

#include "modelcommon.h"

namespace symstore {
namespace {

// The codes GetKind answers for the type letters.
int KindCode(int letter) {
  switch (letter) {
    case 'N':
      return 1;
    case 'O':
      return 2;
    case 'P':
      return 3;
    case 'Z':
      return 4;
    case 'g':
      return 7;
    case 'x':
      return 8;
    case 'T':
      return 9;
    case 'n':
      return 10;
    case 'h':
      return 11;
    case 'i':
      return 12;
    case 'j':
      return 13;
    default:
      return 0;
  }
}

std::int32_t TypeLoadStamp() {
  Omf* reader = LoadedReader();
  return reader ? reader->GetLoadStamp() : 0;
}

OMod* TypeModuleAt(LONG address) {
  Omf* reader = LoadedReader();
  return reader ? reader->FindModuleByAddress(static_cast<DWORD>(address)) : nullptr;
}

OMod* TypeModuleNamed(BSTR name) {
  Omf* reader = LoadedReader();
  CString text;
  BstrToText(name, text);
  return reader && !text.IsEmpty() ? reader->FindModuleByName(text) : nullptr;
}

OTyp* ResolvedType(OTyp* type) {
  OTyp* real = TypeReal(type);
  return real ? real : type;
}

}  // namespace

HRESULT NewTypeObject(OTyp* type, IDispatch** out) { return NewBoundObject<COmfType>(type, out); }

HRESULT NewTypeObjectOfIndex(int index, OMod* module, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  OTyp* type = nullptr;
  {
    ReaderHold hold;
    type = GetTypeByIndex(index, module);
  }
  return NewBoundObject<COmfType>(type, out);
}

HRESULT COmfType::Bind(OTyp* type) {
  m_handle = nullptr;
  m_stamp = 0;
  if (!type) return S_FALSE;
  // Without a program only SymStore's own built-in types can be bound.
  if (!LoadedReader() && !IsBuiltinTypeObject(type)) return S_FALSE;
  m_handle = type;
  m_stamp = TypeLoadStamp();
  return S_OK;
}

OTyp* COmfType::Bound() {
  if (!m_handle) return nullptr;
  return TypeLoadStamp() == m_stamp ? m_handle : nullptr;
}

HRESULT COmfType::AttachByIndex(LONG index, LONG address) {
  ReaderHold hold;
  return Bind(GetTypeByIndex(index, TypeModuleAt(address)));
}

HRESULT COmfType::AttachByIndexInModule(LONG index, BSTR module) {
  ReaderHold hold;
  return Bind(GetTypeByIndex(index, TypeModuleNamed(module)));
}

HRESULT COmfType::AttachByName(BSTR name, LONG address) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  CString text;
  BstrToText(name, text);
  return Bind(reader && !text.IsEmpty() ? reader->FindType(text, TypeModuleAt(address), 191) : nullptr);
}

HRESULT COmfType::AttachByNameInModule(BSTR name, BSTR module) {
  ReaderHold hold;
  Omf* reader = LoadedReader();
  CString text;
  BstrToText(name, text);
  return Bind(reader && !text.IsEmpty() ? reader->FindType(text, TypeModuleNamed(module), 191) : nullptr);
}

HRESULT COmfType::SetHandle(LONG handle) {
  ReaderHold hold;
  if (Bound()) return S_FALSE;
  auto* type = static_cast<OTyp*>(ModelRecordOfToken(static_cast<std::uint32_t>(handle), kTypeRecord));
  if (!type) return S_FALSE;
  return Bind(type);
}

HRESULT COmfType::GetTypeText(BSTR* text) {
  return BoundText(*this, text, [](OTyp* type) {
    CString value;
    TypeText(type, value);
    return value;
  });
}

HRESULT COmfType::GetSize(LONG* size) {
  return BoundValue(*this, size, 0, [](OTyp* type) { return TypeSize(type); });
}

HRESULT COmfType::GetModuleName(BSTR* name) {
  return BoundText(*this, name, [](OTyp* type) { return ModuleNameOf(type); });
}

HRESULT COmfType::GetKind(LONG* kind) {
  return BoundValue(*this, kind, 0, [](OTyp* type) { return KindCode(TypeKind(type)); });
}

HRESULT COmfType::GetKindLetter(LONG* letter) {
  if (!letter) return E_POINTER;
  ReaderHold hold;
  OTyp* type = Bound();
  *letter = type ? TypeKind(type) : 191;
  return type ? S_OK : S_FALSE;
}

HRESULT COmfType::Letter(int letter, bool resolved) {
  ReaderHold hold;
  OTyp* type = Bound();
  if (!type) return S_FALSE;
  return TypeKind(resolved ? ResolvedType(type) : type) == letter ? S_OK : S_FALSE;
}

HRESULT COmfType::IsEnum() { return Letter('N', true); }
HRESULT COmfType::IsPointerO() { return Letter('O', true); }
HRESULT COmfType::IsPointerP() { return Letter('P', true); }
HRESULT COmfType::IsPointer() { return IsPointerO() == S_OK || IsPointerP() == S_OK ? S_OK : S_FALSE; }
HRESULT COmfType::IsAggregate() { return Letter('h', true); }
HRESULT COmfType::IsTypedef() { return Letter('T', false); }
HRESULT COmfType::IsArray() { return Letter('Z', true); }
HRESULT COmfType::IsQualified() { return Letter('n', false); }
HRESULT COmfType::IsFunction() { return Letter('x', true); }
HRESULT COmfType::IsBitField() { return Letter('g', false); }
HRESULT COmfType::IsTypei() { return Letter('i', false); }
HRESULT COmfType::IsTypej() { return Letter('j', false); }

HRESULT COmfType::Subkind(int subkind) {
  ReaderHold hold;
  OTyp* type = Bound();
  OTyph* record = type && IsReaderLoaded() ? ResolvedType(type)->AsTypeh() : nullptr;
  return record && record->GetRecordKind() == subkind ? S_OK : S_FALSE;
}

HRESULT COmfType::IsStruct() { return Subkind('s'); }
HRESULT COmfType::IsUnion() { return Subkind('u'); }
HRESULT COmfType::IsClass() { return Subkind('c'); }

namespace {

// The parts of a structured type: the record of the type reached through
// typedefs and qualifiers, or of the type itself for 'T' and 'n'.
OTypN* EnumOf(OTyp* t) { return t && IsReaderLoaded() ? ResolvedType(t)->AsTypeN() : nullptr; }
OTyph* RecordOf(OTyp* t) { return t && IsReaderLoaded() ? ResolvedType(t)->AsTypeh() : nullptr; }
OTypZ* ArrayOf(OTyp* t) { return t && IsReaderLoaded() ? ResolvedType(t)->AsTypeZ() : nullptr; }
OTypx* ProcedureOf(OTyp* t) { return t && IsReaderLoaded() ? ResolvedType(t)->AsTypex() : nullptr; }
OTypT* TypedefOf(OTyp* t) { return t && IsReaderLoaded() ? t->AsTypeT() : nullptr; }
OTypn* QualifierOf(OTyp* t) { return t && IsReaderLoaded() ? t->AsTypen() : nullptr; }

// A count or size that answers S_FALSE when it is 0 or less.
HRESULT PositiveOut(LONG* out, int value) {
  *out = value;
  return value > 0 ? S_OK : S_FALSE;
}

HRESULT NamesOut(const CStringArray& list, VARIANT* names) {
  return StringListToVariant(list, *names) == 0 ? S_OK : S_FALSE;
}

}  // namespace

HRESULT COmfType::GetEnumCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  ReaderHold hold;
  OTypN* data = EnumOf(Bound());
  return data ? PositiveOut(count, data->GetMemberCount()) : S_FALSE;
}

HRESULT COmfType::GetEnumNames(VARIANT* names) {
  if (!names) return E_POINTER;
  VariantInit(names);
  CStringArray list;
  {
    ReaderHold hold;
    OTypN* data = EnumOf(Bound());
    if (!data) return S_FALSE;
    data->GetMemberNames(list);
  }
  return NamesOut(list, names);
}

HRESULT COmfType::GetEnumSize(LONG* size) {
  if (!size) return E_POINTER;
  *size = 0;
  ReaderHold hold;
  OTypN* data = EnumOf(Bound());
  return data ? PositiveOut(size, data->GetSize()) : S_FALSE;
}

HRESULT COmfType::IsEnumSigned() {
  ReaderHold hold;
  OTypN* data = EnumOf(Bound());
  return data && data->IsSigned() == 1 ? S_OK : S_FALSE;
}

HRESULT COmfType::GetEnumMember(BSTR name, LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  CString text;
  BstrToText(name, text);
  ReaderHold hold;
  OTypN* data = EnumOf(Bound());
  OEnmMmb* member = data && !text.IsEmpty() ? data->FindMember(text) : nullptr;
  if (!member) return S_FALSE;
  *value = member->GetValue();
  return S_OK;
}

HRESULT COmfType::GetPointedTypeIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  ReaderHold hold;
  OTyp* type = Bound();
  const int letter = type ? TypeKind(ResolvedType(type)) : 0;
  if (letter != 'O' && letter != 'P' && letter != 80 && letter != 79) return S_FALSE;
  *index = TypePointerElement(type);
  return S_OK;
}

HRESULT COmfType::GetRecordSize(LONG* size) {
  if (!size) return E_POINTER;
  *size = 0;
  ReaderHold hold;
  OTyph* data = RecordOf(Bound());
  return data ? PositiveOut(size, data->GetSize()) : S_FALSE;
}

HRESULT COmfType::GetMemberNames(VARIANT* names) { return GetMemberList(VARIANT_FALSE, VARIANT_FALSE, names); }

HRESULT COmfType::GetMemberList(VARIANT_BOOL withBases, VARIANT_BOOL withPrefix, VARIANT* names) {
  if (!names) return E_POINTER;
  VariantInit(names);
  CStringArray list;
  {
    ReaderHold hold;
    OTyph* data = RecordOf(Bound());
    if (!data) return S_FALSE;
    data->GetMemberNames(list, withBases == VARIANT_TRUE ? 1 : 0, withPrefix == VARIANT_TRUE ? 1 : 0);
  }
  return NamesOut(list, names);
}

HRESULT COmfType::GetMemberCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  ReaderHold hold;
  OTyph* data = RecordOf(Bound());
  return data ? PositiveOut(count, data->GetMemberCount(0)) : S_FALSE;
}

HRESULT COmfType::HasBaseClass() {
  ReaderHold hold;
  OTyph* data = RecordOf(Bound());
  return data && data->FindBaseClass(nullptr, 1) ? S_OK : S_FALSE;
}

template <class Query>
HRESULT COmfType::Member(BSTR name, Query query) {
  CString text;
  BstrToText(name, text);
  ReaderHold hold;
  OTyp* type = Bound();
  if (!type || text.IsEmpty() || !RecordOf(type)) return S_FALSE;
  return query(FindClassMember(text, ResolvedType(type)), type);
}

HRESULT COmfType::IsBitFieldMember(BSTR name) {
  return Member(name, [](ORecMmb* m, OTyp*) { return m && m->IsBitField() ? S_OK : S_FALSE; });
}

namespace {

// The offset, type object and type text of a member, into the pointers given.
HRESULT MemberInfoOut(ORecMmb* member, OTyp* owner, LONG* offset, IDispatch** type, BSTR* text) {
  if (offset) *offset = member->GetOffset();
  if (text) {
    CString value;
    member->GetTypeText(value);
    *text = zo::BstrFromAnsi(static_cast<LPCSTR>(value));
    if (!*text) return E_OUTOFMEMORY;
  }
  if (type) return NewTypeObjectOfIndex(member->GetTypeIndex(), owner->GetModule(), type);
  return S_OK;
}

}  // namespace

HRESULT COmfType::GetBitFieldMemberInfo(BSTR name, LONG* offset, LONG* width, VARIANT_BOOL* isSigned, IDispatch** type,
                                        BSTR* text) {
  if (offset) *offset = 0;
  if (width) *width = 0;
  if (isSigned) *isSigned = VARIANT_FALSE;
  if (type) *type = nullptr;
  if (text) *text = nullptr;
  return Member(name, [&](ORecMmb* m, OTyp* owner) -> HRESULT {
    if (!m || !m->IsBitField()) return S_FALSE;
    if (width) *width = m->GetBitWidth();
    if (isSigned) *isSigned = m->GetBitSigned() == 1 ? VARIANT_TRUE : VARIANT_FALSE;
    return MemberInfoOut(m, owner, offset, type, text);
  });
}

HRESULT COmfType::GetPlainMemberInfo(BSTR name, LONG* offset, IDispatch** type, BSTR* text) {
  if (offset) *offset = 0;
  if (type) *type = nullptr;
  if (text) *text = nullptr;
  return Member(name, [&](ORecMmb* m, OTyp* owner) -> HRESULT {
    if (!m || m->IsBitField()) return S_FALSE;
    return MemberInfoOut(m, owner, offset, type, text);
  });
}

HRESULT COmfType::GetTypedefBaseIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  ReaderHold hold;
  OTypT* data = TypedefOf(Bound());
  if (!data) return S_FALSE;
  *index = data->GetBaseTypeIndex();
  return S_OK;
}

HRESULT COmfType::GetArrayElementTypeIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  ReaderHold hold;
  OTypZ* data = ArrayOf(Bound());
  if (!data) return S_FALSE;
  *index = data->GetElementTypeIndex();
  return S_OK;
}

HRESULT COmfType::GetArrayUpperBound(LONG* bound) {
  if (!bound) return E_POINTER;
  *bound = -1;
  ReaderHold hold;
  OTypZ* data = ArrayOf(Bound());
  if (!data) return S_FALSE;
  const int upper = data->GetUpperBound();
  *bound = upper < 0 ? -1 : upper;
  return S_OK;
}

HRESULT COmfType::GetArrayElementSize(LONG* size) {
  if (!size) return E_POINTER;
  *size = 0;
  ReaderHold hold;
  OTypZ* data = ArrayOf(Bound());
  return data ? PositiveOut(size, data->GetElementSize()) : S_FALSE;
}

HRESULT COmfType::IsConst() {
  ReaderHold hold;
  OTypn* data = QualifierOf(Bound());
  return data && data->IsConst() ? S_OK : S_FALSE;
}

HRESULT COmfType::IsVolatile() {
  ReaderHold hold;
  OTypn* data = QualifierOf(Bound());
  return data && data->IsVolatile() ? S_OK : S_FALSE;
}

HRESULT COmfType::GetQualifiedBaseIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = 0;
  ReaderHold hold;
  OTypn* data = QualifierOf(Bound());
  if (!data) return S_FALSE;
  *index = data->GetBaseTypeIndex();
  return S_OK;
}

HRESULT COmfType::GetFunctionArgumentCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  ReaderHold hold;
  OTypx* data = ProcedureOf(Bound());
  if (!data) return S_FALSE;
  *count = data->GetArgumentCount();
  return S_OK;
}

HRESULT COmfType::GetFunctionArgumentIndexes(VARIANT* indexes) {
  return ListOut<CDWordArray>(indexes, [&](CDWordArray& list) {
    OTypx* data = ProcedureOf(Bound());
    if (!data) return false;
    data->GetArgumentTypeIndexes(list);
    return true;
  });
}

HRESULT COmfType::GetFunctionArgumentTypes(VARIANT* texts) {
  if (!texts) return E_POINTER;
  VariantInit(texts);
  CStringArray list;
  {
    ReaderHold hold;
    OTypx* data = ProcedureOf(Bound());
    if (!data) return S_FALSE;
    data->GetArgumentTypeTexts(list);
  }
  return NamesOut(list, texts);
}

namespace {

// A new type object for an index found in a bound type, in its module.
template <class Query>
HRESULT NewTypeFrom(COmfType& self, IDispatch** out, Query query) {
  if (!out) return E_POINTER;
  *out = nullptr;
  int index = 0;
  OMod* module = nullptr;
  {
    ReaderHold hold;
    OTyp* type = self.Bound();
    if (!type || !query(type, index)) return S_FALSE;
    module = IsReaderLoaded() ? type->GetModule() : nullptr;
  }
  return NewTypeObjectOfIndex(index, module, out);
}

}  // namespace

HRESULT COmfType::GetPointedType(IDispatch** type) {
  return NewTypeFrom(*this, type, [](OTyp* t, int& index) {
    const int letter = TypeKind(ResolvedType(t));
    if (letter != 'O' && letter != 'P' && letter != 80 && letter != 79) return false;
    index = TypePointerElement(t);
    return true;
  });
}

HRESULT COmfType::GetTypedefBaseType(IDispatch** type) {
  return NewTypeFrom(*this, type, [](OTyp* t, int& index) {
    OTypT* data = TypedefOf(t);
    if (data) index = data->GetBaseTypeIndex();
    return data != nullptr;
  });
}

HRESULT COmfType::GetArrayElementTypeObject(IDispatch** type) {
  return NewTypeFrom(*this, type, [](OTyp* t, int& index) {
    OTypZ* data = ArrayOf(t);
    if (data) index = data->GetElementTypeIndex();
    return data != nullptr;
  });
}

HRESULT COmfType::GetQualifiedBaseType(IDispatch** type) {
  return NewTypeFrom(*this, type, [](OTyp* t, int& index) {
    OTypn* data = QualifierOf(t);
    if (data) index = data->GetBaseTypeIndex();
    return data != nullptr;
  });
}

HRESULT COmfType::GetFunctionArgumentTypeObjects(VARIANT* types) {
  if (!types) return E_POINTER;
  VariantInit(types);
  CDWordArray list;
  OMod* module = nullptr;
  {
    ReaderHold hold;
    OTyp* type = Bound();
    OTypx* data = ProcedureOf(type);
    if (!data) return S_FALSE;
    data->GetArgumentTypeIndexes(list);
    module = type->GetModule();
  }
  if (list.GetSize() == 0) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(list.GetSize()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(list.GetSize()); ++i) {
    IDispatch* object = nullptr;
    const HRESULT hr = NewTypeObjectOfIndex(static_cast<int>(list[i]), module, &object);
    if (FAILED(hr)) {
      SafeArrayDestroy(array);
      return hr;
    }
    SafeArrayPutElement(array, &i, object);
    object->Release();
  }
  types->vt = VT_ARRAY | VT_DISPATCH;
  types->parray = array;
  return S_OK;
}

HRESULT COmfType::GetTypeIndex(LONG* index) {
  return BoundValue(*this, index, 0, [](OTyp* type) { return TypeIndex(type); });
}

HRESULT COmfType::GetBaseTypeIndex(LONG* index) {
  if (!index) return E_POINTER;
  ReaderHold hold;
  OTyp* type = Bound();
  *index = type ? TypeBaseIndex(type) : 0;
  return S_OK;
}

HRESULT COmfType::IsSameType(IUnknown* other) {
  if (!other) return E_POINTER;
  IOmfType* peer = nullptr;
  const HRESULT hr = other->QueryInterface(IID_IOmfType, reinterpret_cast<void**>(&peer));
  if (FAILED(hr)) return hr;
  LONG mine = 0;
  LONG theirs = 0;
  GetBaseTypeIndex(&mine);
  peer->GetBaseTypeIndex(&theirs);
  HRESULT same = S_FALSE;
  if (mine == theirs && mine <= 255) {
    same = S_OK;
  } else if (mine == theirs) {
    BSTR a = nullptr;
    BSTR b = nullptr;
    GetModuleName(&a);
    peer->GetModuleName(&b);
    CString ta;
    CString tb;
    BstrToText(a, ta);
    BstrToText(b, tb);
    if (!ta.IsEmpty() && ta == tb) same = S_OK;
    SysFreeString(a);
    SysFreeString(b);
  }
  peer->Release();
  return same;
}

const zo::DispatchTable& DispatchTableOf(IOmfType*) {
  using I = IOmfType;
  constexpr unsigned L = VT_I4 | VT_BYREF;
  constexpr unsigned S = VT_BSTR | VT_BYREF;
  constexpr unsigned V = VT_VARIANT | VT_BYREF;
  constexpr unsigned D = VT_DISPATCH | VT_BYREF;
  static const zo::DispatchTable table(
      "IOmfType", IID_IOmfType,
      {
          zo::Method<&I::AttachByIndex, VT_I4, VT_I4>("AttachByIndex", {"index", "address"}),
          zo::Method<&I::AttachByIndexInModule, VT_I4, VT_BSTR>("AttachByIndexInModule", {"index", "module"}),
          zo::Method<&I::AttachByName, VT_BSTR, VT_I4>("AttachByName", {"name", "address"}),
          zo::Method<&I::AttachByNameInModule, VT_BSTR, VT_BSTR>("AttachByNameInModule", {"name", "module"}),
          zo::Method<&I::GetTypeText, S>("GetTypeText", {"text"}),
          zo::Method<&I::GetSize, L>("GetSize", {"size"}),
          zo::Method<&I::GetModuleName, S>("GetModuleName", {"name"}),
          zo::Method<&I::GetKind, L>("GetKind", {"kind"}),
          zo::Method<&I::IsEnum>("IsEnum"),
          zo::Method<&I::IsPointerO>("IsPointerO"),
          zo::Method<&I::IsPointerP>("IsPointerP"),
          zo::Method<&I::IsPointer>("IsPointer"),
          zo::Method<&I::IsStruct>("IsStruct"),
          zo::Method<&I::IsUnion>("IsUnion"),
          zo::Method<&I::IsAggregate>("IsAggregate"),
          zo::Method<&I::IsTypedef>("IsTypedef"),
          zo::Method<&I::IsArray>("IsArray"),
          zo::Method<&I::IsQualified>("IsQualified"),
          zo::Method<&I::IsFunction>("IsFunction"),
          zo::Method<&I::GetEnumCount, L>("GetEnumCount", {"count"}),
          zo::Method<&I::GetEnumNames, V>("GetEnumNames", {"names"}),
          zo::Method<&I::GetEnumSize, L>("GetEnumSize", {"size"}),
          zo::Method<&I::IsEnumSigned>("IsEnumSigned"),
          zo::Method<&I::GetEnumMember, VT_BSTR, L>("GetEnumMember", {"name", "value"}),
          zo::Method<&I::GetPointedTypeIndex, L>("GetPointedTypeIndex", {"index"}),
          zo::Method<&I::GetRecordSize, L>("GetRecordSize", {"size"}),
          zo::Method<&I::GetMemberNames, V>("GetMemberNames", {"names"}),
          zo::Method<&I::GetMemberCount, L>("GetMemberCount", {"count"}),
          zo::Method<&I::IsBitFieldMember, VT_BSTR>("IsBitFieldMember", {"name"}),
          zo::Method<&I::GetBitFieldMemberInfo, VT_BSTR, L, L, VT_BOOL | VT_BYREF, D, S>(
              "GetBitFieldMemberInfo", {"name", "offset", "width", "signed", "type", "text"}),
          zo::Method<&I::GetPlainMemberInfo, VT_BSTR, L, D, S>("GetPlainMemberInfo",
                                                               {"name", "offset", "type", "text"}),
          zo::Method<&I::GetTypedefBaseIndex, L>("GetTypedefBaseIndex", {"index"}),
          zo::Method<&I::GetArrayElementTypeIndex, L>("GetArrayElementTypeIndex", {"index"}),
          zo::Method<&I::GetArrayUpperBound, L>("GetArrayUpperBound", {"bound"}),
          zo::Method<&I::GetArrayElementSize, L>("GetArrayElementSize", {"size"}),
          zo::Method<&I::IsConst>("IsConst"),
          zo::Method<&I::IsVolatile>("IsVolatile"),
          zo::Method<&I::GetQualifiedBaseIndex, L>("GetQualifiedBaseIndex", {"index"}),
          zo::Method<&I::GetFunctionArgumentCount, L>("GetFunctionArgumentCount", {"count"}),
          zo::Method<&I::GetFunctionArgumentIndexes, V>("GetFunctionArgumentIndexes", {"indexes"}),
          zo::Method<&I::GetFunctionArgumentTypes, V>("GetFunctionArgumentTypes", {"texts"}),
          zo::Method<&I::GetPointedType, D>("GetPointedType", {"type"}),
          zo::Method<&I::GetTypedefBaseType, D>("GetTypedefBaseType", {"type"}),
          zo::Method<&I::GetArrayElementTypeObject, D>("GetArrayElementTypeObject", {"type"}),
          zo::Method<&I::GetQualifiedBaseType, D>("GetQualifiedBaseType", {"type"}),
          zo::Method<&I::GetFunctionArgumentTypeObjects, V>("GetFunctionArgumentTypeObjects", {"types"}),
          zo::Method<&I::IsSameType, VT_UNKNOWN>("IsSameType", {"other"}),
          zo::Method<&I::GetTypeIndex, L>("GetTypeIndex", {"index"}),
          zo::Method<&I::IsBitField>("IsBitField"),
          zo::Method<&I::SetHandle, VT_I4>("SetHandle", {"handle"}),
          zo::Method<&I::GetBaseTypeIndex, L>("GetBaseTypeIndex", {"index"}),
          zo::Method<&I::GetKindLetter, L>("GetKindLetter", {"letter"}),
          zo::Method<&I::IsClass>("IsClass"),
          zo::Method<&I::IsTypei>("IsTypei"),
          zo::Method<&I::IsTypej>("IsTypej"),
          zo::Method<&I::HasBaseClass>("HasBaseClass"),
          zo::Method<&I::GetMemberList, VT_BOOL, VT_BOOL, V>("GetMemberList", {"withBases", "withPrefix", "names"}),
      });
  return table;
}

}  // namespace symstore
