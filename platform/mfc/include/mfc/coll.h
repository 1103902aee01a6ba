// The non-template collections: arrays, lists and maps of pointers,
// objects, strings and numbers.  Semantics in collimpl.h.
#pragma once

#include "mfc/collimpl.h"
#include "mfc/cstring.h"
#include "mfc/object.h"

#define ZMFC_ARRAY_CLASS(name, type, decl)                                                               \
  class name : public CObject, public zmfc::ArrayImpl<type> {                                            \
    decl(name) public : name() = default;                                                                \
    ~name() override;                                                                                    \
    using zmfc::ArrayImpl<type>::InsertAt;                                                               \
    void InsertAt(INT_PTR nStartIndex, name* pNewArray) { this->InsertArrayAt(nStartIndex, pNewArray); } \
    void Serialize(CArchive& ar) override;                                                               \
  };

ZMFC_ARRAY_CLASS(CByteArray, BYTE, DECLARE_SERIAL)
ZMFC_ARRAY_CLASS(CWordArray, WORD, DECLARE_SERIAL)
ZMFC_ARRAY_CLASS(CDWordArray, DWORD, DECLARE_SERIAL)
ZMFC_ARRAY_CLASS(CUIntArray, UINT, DECLARE_DYNAMIC)
ZMFC_ARRAY_CLASS(CPtrArray, void*, DECLARE_DYNAMIC)
ZMFC_ARRAY_CLASS(CObArray, CObject*, DECLARE_SERIAL)
ZMFC_ARRAY_CLASS(CStringArray, CString, DECLARE_SERIAL)
#undef ZMFC_ARRAY_CLASS

#define ZMFC_LIST_CLASS(name, type, decl)                                            \
  class name : public CObject, public zmfc::ListImpl<type> {                         \
    decl(name) public : explicit name(INT_PTR nBlockSize = 10) { (void)nBlockSize; } \
    ~name() override;                                                                \
    using zmfc::ListImpl<type>::AddHead;                                             \
    using zmfc::ListImpl<type>::AddTail;                                             \
    void AddHead(name* pNewList) { this->AddHeadList(pNewList); }                    \
    void AddTail(name* pNewList) { this->AddTailList(pNewList); }                    \
    void Serialize(CArchive& ar) override;                                           \
  };

ZMFC_LIST_CLASS(CPtrList, void*, DECLARE_DYNAMIC)
ZMFC_LIST_CLASS(CObList, CObject*, DECLARE_SERIAL)
ZMFC_LIST_CLASS(CStringList, CString, DECLARE_SERIAL)
#undef ZMFC_LIST_CLASS

#define ZMFC_MAP_CLASS(name, key, argkey, value, decl)                               \
  class name : public CObject, public zmfc::MapImpl<key, argkey, value, value> {     \
    decl(name) public : explicit name(INT_PTR nBlockSize = 10) { (void)nBlockSize; } \
    ~name() override;                                                                \
    void Serialize(CArchive& ar) override;                                           \
  };

ZMFC_MAP_CLASS(CMapWordToPtr, WORD, WORD, void*, DECLARE_DYNAMIC)
ZMFC_MAP_CLASS(CMapPtrToWord, void*, void*, WORD, DECLARE_DYNAMIC)
ZMFC_MAP_CLASS(CMapPtrToPtr, void*, void*, void*, DECLARE_DYNAMIC)
ZMFC_MAP_CLASS(CMapWordToOb, WORD, WORD, CObject*, DECLARE_SERIAL)
ZMFC_MAP_CLASS(CMapStringToPtr, CString, LPCSTR, void*, DECLARE_DYNAMIC)
ZMFC_MAP_CLASS(CMapStringToOb, CString, LPCSTR, CObject*, DECLARE_SERIAL)
ZMFC_MAP_CLASS(CMapStringToString, CString, LPCSTR, CString, DECLARE_SERIAL)
#undef ZMFC_MAP_CLASS
