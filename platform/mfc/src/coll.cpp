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

void CObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (CObject* p : m_data) ar << p;
  } else {
    SetSize(static_cast<INT_PTR>(ar.ReadCount()));
    for (CObject*& p : m_data) ar >> p;
  }
}

void CStringArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
    for (const CString& s : m_data) ar << s;
  } else {
    SetSize(static_cast<INT_PTR>(ar.ReadCount()));
    for (CString& s : m_data) ar >> s;
  }
}

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      CObject* p = nullptr;
      ar >> p;
      AddTail(p);
    }
  }
}

void CStringList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      CString s;
      ar >> s;
      AddTail(s);
    }
  }
}

void CMapWordToOb::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (Node* n = m_pHead; n; n = n->next) ar << n->key << n->value;
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      WORD key = 0;
      CObject* value = nullptr;
      ar >> key >> value;
      SetAt(key, value);
    }
  }
}

void CMapStringToOb::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (Node* n = m_pHead; n; n = n->next) ar << n->key << n->value;
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      CString key;
      CObject* value = nullptr;
      ar >> key >> value;
      SetAt(key, value);
    }
  }
}

void CMapStringToString::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    for (Node* n = m_pHead; n; n = n->next) ar << n->key << n->value;
  } else {
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
      CString key, value;
      ar >> key >> value;
      SetAt(key, value);
    }
  }
}
