// CArchive: the framework's binary serialisation on a CFile.
//
// Format (little-endian): numbers as their bytes; a CString as its length
// (one byte below 255, else 0xFF and a WORD below 0xFFFE, else 0xFF,
// 0xFFFF and a DWORD) followed by its bytes (a UTF-16 string read from an
// archive, marked by the WORD 0xFFFE, is converted to the active code
// page); counts as a WORD below 0xFFFF, else 0xFFFF and a DWORD.
// Objects: WORD 0 for NULL; a new class as 0xFFFF, WORD schema, WORD name
// length and the name, then the object's own data; a class seen before as
// 0x8000 | its index; an object seen before as its index alone.  Classes
// and objects are numbered together from 1 in the order they first appear;
// indexes from 0x7FFF on are written as 0x7FFF and a DWORD (with bit 31
// set for a class).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/object.h"

class CFile;
class CDocument;

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_nBufPos >= m_nBufLen; }
  CFile* GetFile() const { return m_pFile; }

  // Raw bytes.  Read answers the count read (less at the end of the file).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  // Forgets buffered data and detaches from the file without writing.
  void Abort();

  // Lines: WriteString writes the text as it is; ReadString reads up to
  // and without the next LF (and a CR before it).  FALSE / NULL at the end.
  void WriteString(LPCSTR lpsz);
  LPSTR ReadString(LPSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  // Objects (format above).  ReadObject checks that the object read is of
  // pClassRefRequested when given (badClass otherwise).
  void WriteObject(const CObject* pOb);
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Registers an object as if it had been written or read, so that later
  // references to it are back references.
  void MapObject(const CObject* pOb);
  // The schema of the object being loaded (once: then (UINT)-1 again).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  CArchive& operator<<(BYTE b) { return Put(b); }
  CArchive& operator<<(char c) { return Put(c); }
  CArchive& operator<<(signed char c) { return Put(c); }
  CArchive& operator<<(WORD w) { return Put(w); }
  CArchive& operator<<(SHORT s) { return Put(s); }
  CArchive& operator<<(int i) { return Put(static_cast<LONG>(i)); }
  CArchive& operator<<(UINT u) { return Put(static_cast<DWORD>(u)); }
  CArchive& operator<<(LONGLONG q) { return Put(q); }
  CArchive& operator<<(ULONGLONG q) { return Put(q); }
  CArchive& operator<<(float f) { return Put(f); }
  CArchive& operator<<(double d) { return Put(d); }
  CArchive& operator<<(bool b) { return Put(static_cast<BYTE>(b ? 1 : 0)); }
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(LPCSTR s) { return *this << CString(s); }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }

  CArchive& operator>>(BYTE& b) { return Get(b); }
  CArchive& operator>>(char& c) { return Get(c); }
  CArchive& operator>>(signed char& c) { return Get(c); }
  CArchive& operator>>(WORD& w) { return Get(w); }
  CArchive& operator>>(SHORT& s) { return Get(s); }
  CArchive& operator>>(int& i) { return Get(i); }
  CArchive& operator>>(UINT& u) { return Get(u); }
  CArchive& operator>>(LONGLONG& q) { return Get(q); }
  CArchive& operator>>(ULONGLONG& q) { return Get(q); }
  CArchive& operator>>(float& f) { return Get(f); }
  CArchive& operator>>(double& d) { return Get(d); }
  CArchive& operator>>(bool& b) {
    BYTE v = 0;
    Get(v);
    b = v != 0;
    return *this;
  }
  CArchive& operator>>(CString& s);
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  CDocument* m_pDocument = nullptr;
  CString m_strFileName;

 private:
  template <class T>
  CArchive& Put(T v) {
    Write(&v, sizeof v);
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    if (Read(&v, sizeof v) != sizeof v) ThrowEnd();
    return *this;
  }
  [[noreturn]] void ThrowEnd();
  [[noreturn]] void Throw(int cause);
  void FillBuffer();
  DWORD_PTR NextMapIndex();

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buf;
  size_t m_nBufPos = 0;  // next byte to read or write
  size_t m_nBufLen = 0;  // bytes valid in the buffer when loading
  bool m_bClosed = false;
  UINT m_nObjectSchema = static_cast<UINT>(-1);

  // Storing: object or class -> index.  Loading: index -> object or class.
  std::unordered_map<const void*, DWORD> m_storeMap;
  struct Loaded {
    void* p;
    bool isClass;
    UINT schema;
  };
  std::vector<Loaded> m_loadArray;
  DWORD m_nMapCount = 1;
};

namespace zmfc {
// Throws the archive's end-of-file exception.
[[noreturn]] void ThrowArchiveEnd(CArchive& ar);
}  // namespace zmfc

// For element types of the template collections: how one element is
// written.  Arithmetic values and enums go through the operators above
// (by their bytes), CString by its archive form, other types as raw bytes
// when trivially copyable.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    if constexpr (std::is_same_v<TYPE, CString>) {
      if (ar.IsStoring())
        ar << pElements[i];
      else
        ar >> pElements[i];
    } else {
      static_assert(std::is_trivially_copyable_v<TYPE>, "give SerializeElements an overload for this type");
      if (ar.IsStoring()) {
        ar.Write(&pElements[i], sizeof(TYPE));
      } else if (ar.Read(&pElements[i], sizeof(TYPE)) != sizeof(TYPE)) {
        zmfc::ThrowArchiveEnd(ar);
      }
    }
  }
}
