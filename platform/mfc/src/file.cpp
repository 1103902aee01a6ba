/*
 * Gives files several forms behind one interface: CFile passes calls to a Win32 handle, CStdioFile
 * adds read-ahead and newline translation over it, and CMemFile keeps the bytes in a heap block,
 * which CSharedFile exchanges with global memory by copying. The handle of a CStdioFile may stand
 * further on than the position its caller sees, so writes, seeks and length changes first drop the
 * read-ahead. Open reports failure through its return value and an optional CFileException, while
 * failed reads, writes and seeks throw. CFileFind runs a directory search that stays one match
 * ahead of the one it shows.
 */
#include "mfc/file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "mfc/exception.h"
#include "mfc_internal.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/text.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

const HANDLE CFile::hFileNull = HANDLE();

using zmfc::NamePart;

namespace {

// What a CStdioFile reads ahead from its file.
constexpr size_t kReadBufferBytes = 65536;

// Cuts at the last dot only, so "a.tar.gz" gives "a.tar". A name without a dot comes back whole.
CString TitlePart(const CString& path) {
  CString name = NamePart(path);
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}

// Joins the two 32-bit size halves: high 1 and low 5 give 4294967301. The cast before the shift
// matters, since shifting a 32-bit value by 32 is undefined. Only the low eight attribute bits are
// kept.
void FillStatus(const WIN32_FILE_ATTRIBUTE_DATA& d, CFileStatus& s) {
  s.m_ctime = CTime(d.ftCreationTime);
  s.m_mtime = CTime(d.ftLastWriteTime);
  s.m_atime = CTime(d.ftLastAccessTime);
  s.m_size = (static_cast<ULONGLONG>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
  s.m_attribute = static_cast<BYTE>(d.dwFileAttributes & 0xFF);
}

// What one field of the open flags maps to; fallback for a value the map lacks.
DWORD FlagValue(UINT field, std::initializer_list<std::pair<UINT, DWORD>> map, DWORD fallback) {
  for (const auto& [flag, value] : map)
    if (flag == field) return value;
  return fallback;
}

}  // namespace

// Returns what follows the last separator or drive colon: "C:\dir\a.txt" and "C:a.txt" both give
// "a.txt". With no separator cut stays -1, so Mid(0) returns the whole path.
CString zmfc::NamePart(const CString& path) {
  int cut = -1;
  for (int i = 0; i < path.GetLength();) {
    char c = path[i];
    if (c == '\\' || c == '/' || c == ':') cut = i;
    // Stepping by whole characters keeps the second byte of a double-byte character from being
    // taken for a backslash. A length of 0 still advances by one, so the loop ends.
    size_t n = zw::CharLengthAt(path.str(), static_cast<size_t>(i));
    i += n ? static_cast<int>(n) : 1;
  }
  return path.Mid(cut + 1);
}

CString zmfc::FullPath(LPCSTR name) {
  char buf[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(name, sizeof buf, buf, nullptr);
  // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small. In
  // both cases buf holds no usable path, so the name is returned as given.
  if (n == 0 || n >= sizeof buf) return CString(name);
  return CString(buf, static_cast<int>(n));
}

using zmfc::FullPath;

// ---------------------------------------------------------------- CFile

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Uses Abort and not Close because Abort ignores a failing CloseHandle, while Close would throw
// out of the destructor. A handle without m_bCloseOnDelete is left open for its owner.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Decodes nOpenFlags by field: the low two bits choose the access, the bits in 0x70 the sharing,
// and the rest are single switches. Never throws an OS error itself; the caller gets FALSE and, if
// pError was passed, the cause, OS code and name.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_bCloseOnDelete = FALSE;
  m_hFile = hFileNull;
  m_strFileName.Empty();
  if (!lpszFileName || !*lpszFileName) {
    if (pError) {
      pError->m_cause = CFileException::badPath;
      pError->m_lOsError = ERROR_INVALID_NAME;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_strFileName = FullPath(lpszFileName);

  DWORD access =
      FlagValue(nOpenFlags & 3,
                {{modeRead, GENERIC_READ}, {modeWrite, GENERIC_WRITE}, {modeReadWrite, GENERIC_READ | GENERIC_WRITE}},
                GENERIC_READ);
  // shareExclusive and shareCompat share nothing.
  DWORD share = FlagValue(nOpenFlags & 0x70,
                          {{shareDenyWrite, FILE_SHARE_READ},
                           {shareDenyRead, FILE_SHARE_WRITE},
                           {shareDenyNone, FILE_SHARE_READ | FILE_SHARE_WRITE}},
                          0);
  // The handle can be inherited by child processes unless modeNoInherit is set.
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
  DWORD disposition = OPEN_EXISTING;
  // Without modeCreate the file must exist. modeCreate alone empties an existing file, and adding
  // modeNoTruncate keeps its contents while still creating a file that is absent.
  if (nOpenFlags & modeCreate) disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

  HANDLE h = CreateFileA(lpszFileName, access, share, &sa, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (pError) {
      pError->m_lOsError = static_cast<LONG>(GetLastError());
      pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  // Ownership begins only here, after success. On the failure paths m_hFile stays null and the
  // destructor has nothing to close.
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero{};
  LARGE_INTEGER pos{};
  if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  // begin, current and end go to Win32 unchanged as its move method, so a value above end is
  // refused before the call.
  if (nFrom > end) AfxThrowInvalidArgException();
  LARGE_INTEGER dist{};
  dist.QuadPart = lOff;
  LARGE_INTEGER pos{};
  if (!SetFilePointerEx(m_hFile, dist, &pos, nFrom))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return static_cast<ULONGLONG>(pos.QuadPart);
}

// SetEndOfFile cuts or extends at the current position, so the seek has to come first. The
// position is left at the new end.
void CFile::SetLength(ULONGLONG dwNewLen) {
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_hFile, &size)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  return static_cast<ULONGLONG>(size.QuadPart);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  DWORD read = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) {
    DWORD err = GetLastError();
    // A closed pipe and an end-of-file error count as a normal end of data, reported as 0 bytes
    // like the end of a disk file. Other errors throw.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    CFileException::ThrowOsError(static_cast<LONG>(err), m_strFileName);
  }
  return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  // WriteFile can succeed with fewer bytes than asked. That is raised as diskFull with OS code -1,
  // because there is no OS error to pass on.
  if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

// Win32 takes position and count as low and high 32-bit halves: position 0x100000010 is passed as
// low 0x10 and high 1.
void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                static_cast<DWORD>(dwCount >> 32)))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                  static_cast<DWORD>(dwCount >> 32)))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Close() {
  BOOL ok = TRUE;
  DWORD err = 0;
  if (m_hFile != hFileNull) {
    ok = CloseHandle(m_hFile);
    if (!ok) err = GetLastError();
  }
  // The name and the error code are saved before the members are reset, so the exception can still
  // carry them. The object counts as closed even when this throws, and a second Close does nothing
  // to the handle.
  CString name = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (!ok) CFileException::ThrowOsError(static_cast<LONG>(err), name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

// The constant handle 0xFFFFFFFF means the current process. The caller owns the returned object.
// Both handles refer to one open file and share its file pointer, so a seek through one moves the
// other.
CFile* CFile::Duplicate() const {
  HANDLE h;
  if (!DuplicateHandle(HANDLE(0xFFFFFFFFu), m_hFile, HANDLE(0xFFFFFFFFu), &h, 0, FALSE, DUPLICATE_SAME_ACCESS))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
  CFile* f = new CFile(h);
  f->m_bCloseOnDelete = m_bCloseOnDelete;
  f->m_strFileName = m_strFileName;
  return f;
}

CString CFile::GetFileName() const { return NamePart(m_strFileName); }
CString CFile::GetFileTitle() const { return TitlePart(m_strFileName); }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  std::strncpy(rStatus.m_szFullName, m_strFileName, MAX_PATH - 1);
  if (m_hFile == hFileNull) return FALSE;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(m_hFile, &info)) return FALSE;
  // The fields are filled by position, so the order must follow WIN32_FILE_ATTRIBUTE_DATA:
  // attributes, creation, access, write, then the high and low size.
  WIN32_FILE_ATTRIBUTE_DATA d{info.dwFileAttributes, info.ftCreationTime, info.ftLastAccessTime,
                              info.ftLastWriteTime,  info.nFileSizeHigh,  info.nFileSizeLow};
  FillStatus(d, rStatus);
  return TRUE;
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (!MoveFileA(lpszOldName, lpszNewName))
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (!DeleteFileA(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus();
  if (!lpszFileName) return FALSE;
  CString full = FullPath(lpszFileName);
  std::strncpy(rStatus.m_szFullName, full, MAX_PATH - 1);
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &d)) return FALSE;
  FillStatus(d, rStatus);
  return TRUE;
}

// ----------------------------------------------------------- CStdioFile

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Read-ahead left from an earlier use must go before the new handle arrives, or its bytes would
  // be served as the new file's data.
  m_rbuf.clear();
  m_rpos = 0;
  m_bEof = false;
  m_bText = (nOpenFlags & typeBinary) == 0;
  // The C run-time's append mode: modeCreate | modeNoTruncate for writing,
  // or modeWrite without modeCreate.
  if (nOpenFlags & modeCreate)
    m_bAppend = (nOpenFlags & modeNoTruncate) && (nOpenFlags & 3) != modeRead;
  else
    m_bAppend = (nOpenFlags & modeWrite) != 0;
  // The text and binary flags matter only to this class and are stripped before the base sees
  // them. Text is the default, since m_bText depends on typeBinary alone.
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

// Moves the handle back over bytes that were read ahead but not consumed, so that it matches the
// caller's position. With 100 bytes buffered and 30 used, it seeks by -70. Must run before any
// operation that relies on the handle's own position.
void CStdioFile::DropReadBuffer() {
  if (m_rpos < m_rbuf.size() && m_hFile != hFileNull) {
    CFile::Seek(-static_cast<LONGLONG>(m_rbuf.size() - m_rpos), current);
  }
  m_rbuf.clear();
  m_rpos = 0;
}

// Returns the next byte without consuming it, refilling the buffer once it is used up. The cast to
// unsigned char keeps a 0xFF byte at 255, distinct from the -1 that means no more data.
int CStdioFile::PeekByte() {
  if (m_rpos >= m_rbuf.size()) {
    m_rbuf.resize(kReadBufferBytes);
    UINT n = CFile::Read(m_rbuf.data(), static_cast<UINT>(m_rbuf.size()));
    m_rbuf.resize(n);
    m_rpos = 0;
    if (n == 0) return -1;
  }
  return static_cast<unsigned char>(m_rbuf[m_rpos]);
}

int CStdioFile::GetByte() {
  int c = PeekByte();
  if (c >= 0) ++m_rpos;
  return c;
}

// Applies the text rules on reading: CR LF becomes a single '\n', a lone CR passes through, and
// Ctrl+Z ends the file. The m_bEof mark makes later calls return -1 until Seek or Open clears it.
int CStdioFile::GetChar() {
  if (m_bEof) return -1;
  int c = GetByte();
  if (!m_bText || c < 0) return c;
  if (c == 0x1A) {
    m_bEof = true;
    --m_rpos;  // the position stays on the Ctrl+Z
    return -1;
  }
  // If CR was the last buffered byte, PeekByte refills the buffer here, so a pair split across two
  // blocks is still joined.
  if (c == '\r' && PeekByte() == '\n') {
    ++m_rpos;
    return '\n';
  }
  return c;
}

// nMax includes the terminator and the newline is kept. With nMax 5, "hello\n" is returned as
// "hell" and then "o\n". Returns null when no character was stored.
LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) AfxThrowInvalidArgException();
  UINT n = 0;
  while (n + 1 < nMax) {
    int c = GetChar();
    if (c < 0) break;
    lpsz[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return n ? lpsz : nullptr;
}

// Drops the newline, so the return value alone separates an empty line from the end: "ab\n\n"
// gives "ab", then "" with TRUE, then FALSE. A last line without a newline still counts.
BOOL CStdioFile::ReadString(CString& rString) {
  std::string line;
  bool any = false;
  for (;;) {
    int c = GetChar();
    if (c < 0) break;
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  rString = std::move(line);
  return any ? TRUE : FALSE;
}

void CStdioFile::RawWrite(const void* p, UINT n) {
  DropReadBuffer();
  // Append mode moves to the end before each write, wherever reads or seeks have left the
  // position.
  if (m_bAppend) CFile::Seek(0, end);
  CFile::Write(p, n);
}

void CStdioFile::WriteString(LPCSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// In text mode nCount counts characters after translation, so more bytes may leave the file than
// are returned. A result below nCount means the end was reached.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  char* out = static_cast<char*>(lpBuf);
  UINT n = 0;
  if (!m_bText) {
    // Binary: what the read buffer holds, then straight from the file.
    const size_t held = m_rpos < m_rbuf.size() ? m_rbuf.size() - m_rpos : 0;
    n = static_cast<UINT>(std::min<size_t>(held, nCount));
    if (n) std::memcpy(out, m_rbuf.data() + m_rpos, n);
    m_rpos += n;
    while (n < nCount) {
      // The buffer is used up at this point, so the handle stands at the caller's position and a
      // large rest can be read directly. For 70000 bytes with 1000 held, the remaining 69000 skip
      // the buffer; a rest below 65536 goes through it.
      if (nCount - n >= kReadBufferBytes) {
        const UINT got = CFile::Read(out + n, nCount - n);
        if (got == 0) break;
        n += got;
        continue;
      }
      if (PeekByte() < 0) break;
      const UINT take = static_cast<UINT>(std::min<size_t>(m_rbuf.size() - m_rpos, nCount - n));
      std::memcpy(out + n, m_rbuf.data() + m_rpos, take);
      m_rpos += take;
      n += take;
    }
    return n;
  }
  while (n < nCount) {
    int c = GetChar();
    if (c < 0) break;
    out[n++] = static_cast<char>(c);
  }
  return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  if (!m_bText) {
    RawWrite(lpBuf, nCount);
    return;
  }
  const char* p = static_cast<const char*>(lpBuf);
  std::string out;
  // Leaves room for one newline in sixteen characters, 1700 bytes for 1600. More newlines only
  // cost a reallocation.
  out.reserve(nCount + nCount / 16);
  for (UINT i = 0; i < nCount; ++i) {
    // Each '\n' gets a CR in front, whatever precedes it, so text that already holds "\r\n" is
    // written as "\r\r\n".
    if (p[i] == '\n') out += '\r';
    out += p[i];
  }
  RawWrite(out.data(), static_cast<UINT>(out.size()));
}

// Subtracts the unread bytes from the handle's position. After a 65536-byte refill with 10 bytes
// used, 65536 - 65526 gives 10.
ULONGLONG CStdioFile::GetPosition() const {
  return CFile::GetPosition() - static_cast<ULONGLONG>(m_rbuf.size() - m_rpos);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // Dropping the buffer first makes an offset from current count from the caller's position and
  // not from the end of the read-ahead.
  DropReadBuffer();
  m_bEof = false;
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  // The position is taken first because CFile::SetLength leaves the handle at the new end. It is
  // restored afterwards even if it then lies beyond that end.
  ULONGLONG pos = GetPosition();
  DropReadBuffer();
  CFile::SetLength(dwNewLen);
  CFile::Seek(static_cast<LONGLONG>(pos), begin);
}

void CStdioFile::Flush() {
  DropReadBuffer();
  CFile::Flush();
}

void CStdioFile::Close() {
  m_rbuf.clear();
  m_rpos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_rbuf.clear();
  m_rpos = 0;
  CFile::Abort();
}

CFile* CStdioFile::Duplicate() const { AfxThrowNotSupportedException(); }

// ------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  m_nGrowBytes = nGrowBytes;
  // A buffer that may grow counts as empty; a fixed one holds its data.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_nPosition = 0;
  m_bAutoDelete = false;
}

// Hands the block to the caller, who becomes responsible for it, and leaves an empty file that
// will free whatever it allocates next.
BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
  return p;
}

// Enlarges the block in steps of m_nGrowBytes: from 0 with a step of 1024, a need of 2500 gives
// 3072. A step of 0 marks a fixed buffer, and asking for more than it holds throws.
void CMemFile::Grow(size_t needed) {
  if (needed <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  size_t size = m_nBufferSize;
  while (size < needed) size += m_nGrowBytes;
  // realloc leaves the old block intact when it fails, so m_lpBuffer is replaced only after the
  // check and the contents survive the exception.
  BYTE* p = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
  if (!p) AfxThrowMemoryException();
  m_lpBuffer = p;
  m_nBufferSize = size;
}

// A position beyond the end is accepted without growing anything; Write fills the gap later. An
// unknown nFrom gives base -1 and is refused, as is a result below zero.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin     ? 0
                  : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                  : nFrom == end     ? static_cast<LONGLONG>(m_nFileSize)
                                     : -1;
  if (base < 0) AfxThrowInvalidArgException();
  LONGLONG pos = base + lOff;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK);
  m_nPosition = static_cast<size_t>(pos);
  return static_cast<ULONGLONG>(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > m_nBufferSize) Grow(static_cast<size_t>(dwNewLen));
  // Added bytes are zeroed, since neither realloc nor an earlier, longer content leaves them
  // clear.
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<size_t>(dwNewLen) - m_nFileSize);
  m_nFileSize = static_cast<size_t>(dwNewLen);
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  size_t n = m_nFileSize - m_nPosition;
  if (n > nCount) n = nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  size_t endPos = m_nPosition + nCount;
  Grow(endPos);
  // Clears the gap left by a seek past the end. With size 10 and position 15, writing 5 bytes
  // zeroes bytes 10 to 14 and makes the size 20.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memmove(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = endPos;
  if (endPos > m_nFileSize) m_nFileSize = endPos;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

// Frees the block only when the file owns it; an attached buffer is just forgotten. Calling it
// again is harmless, because the pointer is null by then.
void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
}

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  rStatus.m_size = m_nFileSize;
  return TRUE;
}

// ------------------------------------------------------------ CFileFind

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  if (m_hFind) ::FindClose(m_hFind);
  m_hFind = nullptr;
  m_bHaveFound = m_bHaveNext = false;
  m_strRoot.Empty();
}

// FindFirstFileA already delivers the first match, which waits in m_next. The getters have nothing
// to show until FindNextFile has been called once.
BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD) {
  Close();
  CString pattern = pstrName ? pstrName : "*.*";
  HANDLE h = ::FindFirstFileA(pattern, &m_next);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  m_hFind = h;
  m_bHaveNext = true;
  // The root is the folder part of the full pattern.
  CString full = FullPath(pattern);
  int cut = -1;
  for (int i = 0; i < full.GetLength(); ++i) {
    if (full[i] == '\\' || full[i] == '/') cut = i;
  }
  m_strRoot = cut >= 0 ? full.Left(cut) : CString();
  // A bare "C:" would mean the current folder of that drive, so the root gets its backslash back:
  // "C:\*.txt" is cut to "C:" and becomes "C:\".
  if (m_strRoot.GetLength() == 2 && m_strRoot[1] == ':') m_strRoot += '\\';
  return TRUE;
}

// Publishes the waiting match and fetches the one after it. The result tells whether another
// follows, so the last match comes with FALSE and must still be used by the caller. With a single
// match the first call already returns FALSE.
BOOL CFileFind::FindNextFile() {
  if (!m_hFind || !m_bHaveNext) return FALSE;
  m_found = m_next;
  m_bHaveFound = true;
  m_bHaveNext = ::FindNextFileA(m_hFind, &m_next) != FALSE;
  return m_bHaveNext ? TRUE : FALSE;
}

ULONGLONG CFileFind::GetLength() const {
  return m_bHaveFound ? ((static_cast<ULONGLONG>(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow) : 0;
}

CString CFileFind::GetFileName() const { return m_bHaveFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
  if (!m_bHaveFound) return CString();
  CString path = m_strRoot;
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/') path += '\\';
  return path + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const { return m_bHaveFound ? TitlePart(CString(m_found.cFileName)) : CString(); }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
  if (!m_bHaveFound || !pTimeStamp) return FALSE;
  *pTimeStamp = m_found.ftLastWriteTime;
  return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
  if (!m_bHaveFound) return FALSE;
  refTime = CTime(m_found.ftLastWriteTime);
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
  if (!m_bHaveFound) return FALSE;
  refTime = CTime(m_found.ftCreationTime);
  return TRUE;
}

BOOL CFileFind::IsDots() const {
  if (!m_bHaveFound || !IsDirectory()) return FALSE;
  return std::strcmp(m_found.cFileName, ".") == 0 || std::strcmp(m_found.cFileName, "..") == 0;
}

// One shared bit is enough; the entry need not have every attribute in the mask.
BOOL CFileFind::MatchesMask(DWORD dwMask) const {
  return m_bHaveFound && (m_found.dwFileAttributes & dwMask) != 0 ? TRUE : FALSE;
}

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_nShareGrow(nGrowBytes ? nGrowBytes : 4096) {}

CSharedFile::~CSharedFile() = default;

// Copies the contents into a new global block that the caller owns. An empty file, or a failed
// allocation or lock, gives a null handle. The file itself is emptied in each case.
HGLOBAL CSharedFile::Detach() {
  const auto length = static_cast<SIZE_T>(GetLength());
  HGLOBAL block = length ? ::GlobalAlloc(m_nAllocFlags, length) : HGLOBAL();
  if (block) {
    if (void* p = ::GlobalLock(block)) {
      SeekToBegin();
      Read(p, static_cast<UINT>(length));
      ::GlobalUnlock(block);
    } else {
      ::GlobalFree(block);
      block = HGLOBAL();
    }
  }
  free(CMemFile::Detach());
  return block;
}

// Replaces the contents with a copy of the global block. The handle is not kept, so later writes
// to the file do not reach that block.
void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  free(CMemFile::Detach());
  const SIZE_T size = hGlobalMemory ? ::GlobalSize(hGlobalMemory) : 0;
  const void* p = size ? ::GlobalLock(hGlobalMemory) : nullptr;
  if (p) {
    Write(p, static_cast<UINT>(size));
    ::GlobalUnlock(hGlobalMemory);
  }
  SeekToBegin();
  (void)bAllowGrow;
}
