#include "mfc/coll.h"

#include "mfc/archive.h"
#include "mfc/exception.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

namespace {

// Arrays of plain numbers: the count, then the elements' bytes.
template <class A>
void SerializeRaw(A& a, CArchive& ar) {
  using T = typename A::BASE_TYPE;
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(a.GetSize()));
    if (a.GetSize()) ar.Write(a.GetData(), static_cast<UINT>(a.GetSize() * sizeof(T)));
  } else {
    DWORD_PTR n = ar.ReadCount();
    a.SetSize(static_cast<INT_PTR>(n));
    if (n && ar.Read(a.GetData(), static_cast<UINT>(n * sizeof(T))) != n * sizeof(T)) zmfc::ThrowArchiveEnd(ar);
  }
}

// Arrays of objects or strings: the count, then each element.
template <class A>
void SerializeElements(A& a, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(a.GetSize()));
    for (INT_PTR i = 0; i < a.GetSize(); ++i) ar << a.ElementAt(i);
  } else {
    a.SetSize(static_cast<INT_PTR>(ar.ReadCount()));
    for (INT_PTR i = 0; i < a.GetSize(); ++i) ar >> a.ElementAt(i);
  }
}

// Lists of objects or strings: the count, then each element from the head.
template <class L>
void SerializeList(L& l, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(l.GetCount()));
    for (POSITION pos = l.GetHeadPosition(); pos;) ar << l.GetNext(pos);
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      typename L::BASE_TYPE e{};
      ar >> e;
      l.AddTail(e);
    }
  }
}

// Maps of objects or strings: the count, then each key and value in the
// order they were added.
template <class M>
void SerializeMap(M& m, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m.GetCount()));
    for (POSITION pos = m.GetStartPosition(); pos;) {
      typename M::BASE_KEY key{};
      typename M::BASE_VALUE value{};
      m.GetNextAssoc(pos, key, value);
      ar << key << value;
    }
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      typename M::BASE_KEY key{};
      typename M::BASE_VALUE value{};
      ar >> key >> value;
      m.SetAt(key, value);
    }
  }
}

}  // namespace

#define ZMFC_DTOR(name) name::~name() = default;

ZMFC_DTOR(CByteArray)
ZMFC_DTOR(CWordArray)
ZMFC_DTOR(CDWordArray)
ZMFC_DTOR(CUIntArray)
ZMFC_DTOR(CPtrArray)
ZMFC_DTOR(CObArray)
ZMFC_DTOR(CStringArray)
ZMFC_DTOR(CPtrList)
ZMFC_DTOR(CObList)
ZMFC_DTOR(CStringList)
ZMFC_DTOR(CMapWordToPtr)
ZMFC_DTOR(CMapPtrToWord)
ZMFC_DTOR(CMapPtrToPtr)
ZMFC_DTOR(CMapWordToOb)
ZMFC_DTOR(CMapStringToPtr)
ZMFC_DTOR(CMapStringToOb)
ZMFC_DTOR(CMapStringToString)

void CByteArray::Serialize(CArchive& ar) { SerializeRaw(*this, ar); }
void CWordArray::Serialize(CArchive& ar) { SerializeRaw(*this, ar); }
void CDWordArray::Serialize(CArchive& ar) { SerializeRaw(*this, ar); }
void CUIntArray::Serialize(CArchive& ar) { SerializeRaw(*this, ar); }
void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CPtrList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapWordToPtr::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapPtrToWord::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapPtrToPtr::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CMapStringToPtr::Serialize(CArchive&) { AfxThrowNotSupportedException(); }

void CObArray::Serialize(CArchive& ar) { SerializeElements(*this, ar); }
void CStringArray::Serialize(CArchive& ar) { SerializeElements(*this, ar); }
void CObList::Serialize(CArchive& ar) { SerializeList(*this, ar); }
void CStringList::Serialize(CArchive& ar) { SerializeList(*this, ar); }
void CMapWordToOb::Serialize(CArchive& ar) { SerializeMap(*this, ar); }
void CMapStringToOb::Serialize(CArchive& ar) { SerializeMap(*this, ar); }
void CMapStringToString::Serialize(CArchive& ar) { SerializeMap(*this, ar); }
