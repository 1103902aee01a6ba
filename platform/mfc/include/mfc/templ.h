// Template collections: CArray, CList, CMap and the typed pointer
// wrappers over the non-template collections.  Semantics in collimpl.h;
// maps hash keys with std::hash (CString included), so a key type of
// one's own needs a std::hash specialisation.
#pragma once

#include "mfc/archive.h"
#include "mfc/coll.h"
#include "mfc/collimpl.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject, public zmfc::ArrayImpl<TYPE, ARG_TYPE> {
 public:
  CArray() = default;
  using zmfc::ArrayImpl<TYPE, ARG_TYPE>::InsertAt;
  void InsertAt(INT_PTR nStartIndex, CArray* pNewArray) { this->InsertArrayAt(nStartIndex, pNewArray); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(this->GetSize()));
    } else {
      this->SetSize(static_cast<INT_PTR>(ar.ReadCount()));
    }
    SerializeElements<TYPE>(ar, this->GetData(), this->GetSize());
  }
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject, public zmfc::ListImpl<TYPE, ARG_TYPE> {
 public:
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  using zmfc::ListImpl<TYPE, ARG_TYPE>::AddHead;
  using zmfc::ListImpl<TYPE, ARG_TYPE>::AddTail;
  void AddHead(CList* pNewList) { this->AddHeadList(pNewList); }
  void AddTail(CList* pNewList) { this->AddTailList(pNewList); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(this->GetCount()));
      for (POSITION pos = this->GetHeadPosition(); pos;) SerializeElements<TYPE>(ar, &this->GetNext(pos), 1);
    } else {
      for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        TYPE v{};
        SerializeElements<TYPE>(ar, &v, 1);
        this->AddTail(v);
      }
    }
  }
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject, public zmfc::MapImpl<KEY, ARG_KEY, VALUE, ARG_VALUE> {
 public:
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(this->GetCount()));
      for (auto* n = this->m_pHead; n; n = n->next) {
        SerializeElements<KEY>(ar, &n->key, 1);
        SerializeElements<VALUE>(ar, &n->value, 1);
      }
    } else {
      for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        KEY k{};
        VALUE v{};
        SerializeElements<KEY>(ar, &k, 1);
        SerializeElements<VALUE>(ar, &v, 1);
        (*this)[k] = v;
      }
    }
  }
};

// Typed views of CPtrArray/CObArray, CPtrList/CObList and the pointer maps.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using E = typename BASE_CLASS::BASE_TYPE;

 public:
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, static_cast<E>(ptr)); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, static_cast<E>(newElement)); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(static_cast<E>(newElement)); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, static_cast<E>(newElement), nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { this->InsertArrayAt(nStartIndex, pNewArray); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using E = typename BASE_CLASS::BASE_TYPE;

 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(static_cast<E>(newElement)); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(static_cast<E>(newElement)); }
  void AddHead(CTypedPtrList* pNewList) { this->AddHeadList(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { this->AddTailList(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, static_cast<E>(newElement)); }
  POSITION InsertBefore(POSITION position, TYPE newElement) {
    return BASE_CLASS::InsertBefore(position, static_cast<E>(newElement));
  }
  POSITION InsertAfter(POSITION position, TYPE newElement) {
    return BASE_CLASS::InsertAfter(position, static_cast<E>(newElement));
  }
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    return BASE_CLASS::Find(static_cast<E>(searchValue), startAfter);
  }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using BK = typename BASE_CLASS::BASE_KEY;
  using BV = typename BASE_CLASS::BASE_VALUE;

 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  BOOL Lookup(typename BASE_CLASS::BASE_KEY key, VALUE& rValue) const {
    BV v{};
    if (!BASE_CLASS::Lookup(key, v)) return FALSE;
    rValue = static_cast<VALUE>(v);
    return TRUE;
  }
  VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](ToBase(key))); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(ToBase(key), static_cast<BV>(newValue)); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(ToBase(key)); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    BK k{};
    BV v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    rKey = FromBase(k);
    rValue = static_cast<VALUE>(v);
  }

 private:
  static BK ToBase(KEY k) {
    if constexpr (std::is_pointer_v<KEY> && std::is_pointer_v<BK>) {
      return const_cast<BK>(static_cast<const void*>(k));
    } else {
      return BK(k);
    }
  }
  static KEY FromBase(const BK& k) {
    if constexpr (std::is_pointer_v<KEY> && std::is_pointer_v<BK>) {
      return static_cast<KEY>(k);
    } else {
      return KEY(k);
    }
  }
};
