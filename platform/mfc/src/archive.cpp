/*
 * Stores and loads objects through one buffer over a CFile, as tags, class records and object
 * data. Classes and objects share one series of index numbers, given at first appearance, and
 * later references hold only the number. Both directions must therefore count in the same order:
 * the class, then the object, then whatever its own data brings in. m_nMode fixes the direction,
 * and Read and Write throw when used against it. Stored bytes may wait in the buffer until Flush,
 * Close or the destructor passes them on.
 */
#include "mfc/archive.h"

#include <algorithm>
#include <cstring>

#include "mfc/exception.h"
#include "mfc/file.h"
#include "win/text.h"

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Escape word saying that the index follows in a double word. Short indexes stay below it, so a
// class reference with kClassTag added reaches at most 0xFFFE and never equals kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

// A reference to a class or object stored before, by its index: a word
// with tag, or past the word's range kBigObjectTag and a double word with
// bigTag.
void WriteReference(CArchive& ar, DWORD index, WORD tag, DWORD bigTag) {
  // Class 5 is written as 0x8005 and object 5 as 0x0005. Class 0x8000 no longer fits and becomes
  // 0x7FFF followed by 0x80008000.
  if (index < kBigObjectTag) {
    ar << static_cast<WORD>(tag | index);
  } else {
    ar << kBigObjectTag << static_cast<UINT>(bigTag | index);
  }
}

}  // namespace

namespace zmfc {
void ThrowArchiveEnd(CArchive& ar) { AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName); }
}  // namespace zmfc

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*) : m_pFile(pFile), m_nMode(nMode) {
  if (!pFile) AfxThrowInvalidArgException();
  if (nBufSize < 128) nBufSize = 128;
  m_buf.resize(static_cast<size_t>(nBufSize));
  m_strFileName = pFile->GetFilePath();
  m_loadArray.push_back({nullptr, false, 0});  // index 0: NULL
}

// Writes what is still buffered unless the mode forbids it. Errors are dropped because a
// destructor must not throw, so code that has to know about a failed write calls Close itself.
CArchive::~CArchive() {
  if (m_bClosed || !m_pFile) return;
  if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Flush();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

void CArchive::Throw(int cause) { AfxThrowArchiveException(cause, m_strFileName); }
void CArchive::ThrowEnd() { Throw(CArchiveException::endOfFile); }

void CArchive::FillBuffer() {
  m_nBufLen = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
  m_nBufPos = 0;
}

// Returns less than nMax only when the file has no more data; that is no error here, and the
// caller compares the count.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  if (nMax == 0) return 0;
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_nBufPos >= m_nBufLen) {
      FillBuffer();
      if (m_nBufLen == 0) break;
    }
    size_t n = m_nBufLen - m_nBufPos;
    if (n > nMax - done) n = nMax - done;
    std::memcpy(out + done, m_buf.data() + m_nBufPos, n);
    m_nBufPos += n;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (IsLoading()) Throw(CArchiveException::readOnly);
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  while (nMax > 0) {
    // A full buffer is written only when more bytes arrive, so up to one whole buffer can be
    // pending after Write returns.
    if (m_nBufPos == m_buf.size()) {
      m_pFile->Write(m_buf.data(), static_cast<UINT>(m_nBufPos));
      m_nBufPos = 0;
    }
    size_t n = m_buf.size() - m_nBufPos;
    if (n > nMax) n = nMax;
    std::memcpy(m_buf.data() + m_nBufPos, in, n);
    m_nBufPos += n;
    in += n;
    nMax -= static_cast<UINT>(n);
  }
}

void CArchive::Flush() {
  if (IsStoring()) {
    if (m_nBufPos) m_pFile->Write(m_buf.data(), static_cast<UINT>(m_nBufPos));
    m_nBufPos = 0;
    m_pFile->Flush();
  } else if (m_nBufPos < m_nBufLen) {
    // Give the unread bytes back to the file.
    m_pFile->Seek(-static_cast<LONGLONG>(m_nBufLen - m_nBufPos), CFile::current);
    m_nBufPos = m_nBufLen = 0;
  }
}

void CArchive::Close() {
  if (m_bClosed) return;
  // If this throws, the archive is not yet marked closed. The CFile is only detached here, not
  // closed.
  Flush();
  m_bClosed = true;
  m_pFile = nullptr;
}

// Drops the buffered bytes without touching the file, and the destructor then writes nothing
// either.
void CArchive::Abort() {
  m_bClosed = true;
  m_pFile = nullptr;
  m_nBufPos = m_nBufLen = 0;
}

void CArchive::WriteString(LPCSTR lpsz) {
  if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Stores at most nMax - 1 characters and a NUL; the rest of a longer line is left for the next
// call. The newline is consumed but not stored, nor is a '\r' at the end. An empty line gives ""
// while null means that no character was read.
LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) AfxThrowInvalidArgException();
  UINT n = 0;
  bool any = false;
  while (n + 1 < nMax) {
    char c;
    if (Read(&c, 1) != 1) break;
    any = true;
    if (c == '\n') break;
    lpsz[n++] = c;
  }
  if (n > 0 && lpsz[n - 1] == '\r') --n;
  lpsz[n] = '\0';
  return any ? lpsz : nullptr;
}

BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  bool any = false;
  char c;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = std::move(line);
  return any ? TRUE : FALSE;
}

CArchive& CArchive::operator<<(const CString& s) {
  // The length takes the shortest form that fits: 5 is one byte, 300 is 0xFF and the word 0x012C.
  // The word form ends below 0xFFFE because that value announces a UTF-16 string to the reader.
  size_t len = static_cast<size_t>(s.GetLength());
  if (len < 255) {
    *this << static_cast<BYTE>(len);
  } else if (len < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
  } else if (len < 0xFFFFFFFFu) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<UINT>(len);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<UINT>(0xFFFFFFFFu)
          << static_cast<ULONGLONG>(len);
  }
  Write(s.GetString(), static_cast<UINT>(len));
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  bool wide = false;
  ULONGLONG len = 0;
  for (;;) {
    BYTE b = 0;
    *this >> b;
    if (b < 0xFF) {
      len = b;
      break;
    }
    WORD w = 0;
    *this >> w;
    if (w == 0xFFFE) {  // a UTF-16 string follows; its length comes next
      wide = true;
      // Starts over to read the real length, which is coded in the same way but counts 16-bit
      // units, hence two bytes each below.
      continue;
    }
    if (w < 0xFFFF) {
      len = w;
      break;
    }
    UINT d = 0;
    *this >> d;
    if (d < 0xFFFFFFFFu) {
      len = d;
      break;
    }
    *this >> len;
    break;
  }
  if (len > 0x7FFFFFFF) Throw(CArchiveException::badIndex);
  // The text is read in pieces, so that a length field larger than what
  // follows ends the archive instead of reserving that much first.
  const ULONGLONG bytes = wide ? len * 2 : len;
  std::string raw;
  for (ULONGLONG have = 0; have < bytes;) {
    const size_t piece = static_cast<size_t>(std::min<ULONGLONG>(bytes - have, 0x10000));
    raw.resize(static_cast<size_t>(have) + piece);
    if (Read(raw.data() + have, static_cast<UINT>(piece)) != piece) ThrowEnd();
    have += piece;
  }
  if (wide) {
    std::u16string text(static_cast<size_t>(len), u'\0');
    if (len) std::memcpy(text.data(), raw.data(), raw.size());
    s = zw::FromWide(text);
  } else {
    s = std::move(raw);
  }
  return *this;
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 0xFFFF is the mark for a following double word, so a count of exactly 65535 already takes the
  // long form.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << static_cast<UINT>(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  if (w != 0xFFFF) return w;
  UINT d = 0;
  *this >> d;
  return d;
}

DWORD_PTR CArchive::NextMapIndex() {
  // The limit keeps indexes clear of the top bit, which marks a class in the long form.
  if (m_nMapCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
  return m_nMapCount++;
}

void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (pOb && !m_storeMap.count(pOb)) m_storeMap[pOb] = static_cast<DWORD>(NextMapIndex());
  } else {
    // On loading, the index is the position in m_loadArray, so each counted index needs exactly
    // one push_back beside it.
    NextMapIndex();
    m_loadArray.push_back({const_cast<CObject*>(pOb), false, 0});
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (!pClassRef) AfxThrowInvalidArgException();
  if (IsLoading()) Throw(CArchiveException::readOnly);
  if (pClassRef->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);  // not serialisable
  // Classes and objects are kept in one map by address and draw on the same numbering.
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    WriteReference(*this, it->second, kClassTag, kBigClassTag);
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  m_storeMap[pClassRef] = static_cast<DWORD>(NextMapIndex());
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  WORD wTag = 0;
  *this >> wTag;
  DWORD obTag;
  if (wTag == kBigObjectTag) {
    UINT d = 0;
    *this >> d;
    obTag = d;
  } else {
    // Moves the class bit to where the long form has it: 0x8005 becomes 0x80000005, and 0x0005
    // stays 5.
    obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
  }
  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  // Has to be tested first, since 0xFFFF also carries the class bit and would pass for a class
  // reference.
  if (wTag == kNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (!pClassRef) Throw(CArchiveException::badClass);
    UINT own = pClassRef->m_wSchema;
    if (own == 0xFFFF) Throw(CArchiveException::badClass);
    // A versionable class accepts any stored schema and sorts it out through GetObjectSchema;
    // other classes need an exact match.
    if ((own & ~VERSIONABLE_SCHEMA) != nSchema && !(own & VERSIONABLE_SCHEMA)) Throw(CArchiveException::badSchema);
    NextMapIndex();
    m_loadArray.push_back({pClassRef, true, nSchema});
  } else if (obTag & kBigClassTag) {
    DWORD index = obTag & ~kBigClassTag;
    // The index comes from the file. The slot must exist and hold a class before its pointer is
    // cast to one.
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass) Throw(CArchiveException::badIndex);
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[index].p);
    nSchema = m_loadArray[index].schema;
  } else {
    // NULL or an object seen before: no class.
    if (pObTag) *pObTag = obTag;
    return nullptr;
  }
  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
  if (pSchema) *pSchema = nSchema;
  if (pObTag) *pObTag = obTag;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring())
    WriteClass(pClassRef);
  else
    ReadClass(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb) {
  if (IsLoading()) Throw(CArchiveException::readOnly);
  if (!pOb) {
    *this << kNullTag;
    return;
  }
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    WriteReference(*this, it->second, 0, 0);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  // Numbered before its data is written, so that an object reached again from its own data is
  // stored as a reference and a cycle ends.
  m_storeMap[pOb] = static_cast<DWORD>(NextMapIndex());
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClassRef) {
    // Tag 0 finds the reserved slot and returns null. A slot holding a class is refused, since its
    // pointer is no CObject.
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass) Throw(CArchiveException::badIndex);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
    if (pOb && pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) Throw(CArchiveException::badClass);
    return pOb;
  }
  CObject* pOb = pClassRef->CreateObject();
  if (!pOb) AfxThrowMemoryException();
  // Registered before its own data is read, so that the data may refer
  // back to the object.
  NextMapIndex();
  m_loadArray.push_back({pOb, false, 0});
  // Serialize may load further objects, which set their own schema; the outer one is put back
  // afterwards.
  UINT saved = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  size_t slot = m_loadArray.size() - 1;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nobody holds the half-read object yet.
    m_loadArray[slot].p = nullptr;
    m_nObjectSchema = saved;
    delete pOb;
    throw;
  }
  m_nObjectSchema = saved;
  return pOb;
}

// Gives the stored schema once per object: a second call returns -1 as an unsigned value, so
// Serialize keeps the result if it needs it again.
UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return n;
}
