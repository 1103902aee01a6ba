// Files of the framework: CFile over the layer's file handles, CStdioFile
// (buffered, text mode with CR LF line ends), CMemFile, CFileFind and
// CFileStatus.  Failures throw CFileException (Open answers FALSE and
// fills the exception it is given instead).
#pragma once

#include <string>

#include "mfc/cstring.h"
#include "mfc/object.h"
#include "mfc/time.h"
#include "win/filesys.h"
#include "win/globalmem.h"

class CFileException;

struct CFileStatus {
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;
  BYTE m_padding = 0;
  char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,  // treated as shareExclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
  static const HANDLE hFileNull;

  CFile();
  explicit CFile(HANDLE hFile);
  // Throws CFileException when the file cannot be opened.
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  HANDLE m_hFile;
  operator HANDLE() const { return m_hFile; }

  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetLength() const;
  // Answers the bytes read (0 at the end of the file).
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
  virtual void Flush();
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();
  virtual CFile* Duplicate() const;

  // The full path given to Open, its last component, and that without
  // its extension.
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual void SetFilePath(LPCSTR lpszNewName) { m_strFileName = lpszNewName; }
  virtual BOOL GetStatus(CFileStatus& rStatus) const;

  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
  static void Remove(LPCSTR lpszFileName);
  static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);

 protected:
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;
};

// A buffered file.  Text mode (the default; typeBinary switches it off)
// reads CR LF as LF and writes LF as CR LF; a Ctrl+Z byte ends the text,
// as in the C run-time's text mode.  Opened for writing without
// modeCreate, or with modeCreate | modeNoTruncate, every write appends at
// the end of the file.
class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // Appends the line up to and with its LF (at most nMax-1 bytes); NULL at
  // the end of the file.
  virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
  // The next line without its LF; FALSE at the end of the file.
  virtual BOOL ReadString(CString& rString);
  virtual void WriteString(LPCSTR lpsz);

  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override;
  void Close() override;
  void Abort() override;
  CFile* Duplicate() const override;

 private:
  int GetByte();   // -1 at the end
  int PeekByte();  // -1 at the end
  int GetChar();   // with text-mode translation
  void DropReadBuffer();
  void RawWrite(const void* p, UINT n);

  bool m_bText = true;
  bool m_bAppend = false;
  bool m_bEof = false;  // text mode met Ctrl+Z
  std::string m_rbuf;
  size_t m_rpos = 0;
};

// A file in memory.  Growing by nGrowBytes; a buffer attached with
// nGrowBytes 0 cannot grow (writing past it throws CMemoryException).
class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Takes over a buffer (allocated with malloc when it may grow).
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Gives the memory to the caller (free it with free()) and empties the
  // file.
  BYTE* Detach();

  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void LockRange(ULONGLONG, ULONGLONG) override;
  void UnlockRange(ULONGLONG, ULONGLONG) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  CFile* Duplicate() const override;
  BOOL GetStatus(CFileStatus& rStatus) const override;

 private:
  void Grow(size_t needed);

  UINT m_nGrowBytes;
  size_t m_nPosition = 0;
  size_t m_nBufferSize = 0;
  size_t m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  bool m_bAutoDelete = true;
};

// A memory file whose contents travel as a global memory block (the
// clipboard's and OLE's form): Detach hands the written bytes over as a
// block the caller owns; SetHandle reads such a block (the block itself
// stays the caller's).
class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)
 public:
  explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
  ~CSharedFile() override;
  // Null when nothing was written or no block could be had.
  HGLOBAL Detach();
  void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

 private:
  UINT m_nAllocFlags;
  UINT m_nShareGrow;
};

// Walks the names matching a pattern, in the layer's search order.
class CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)
 public:
  CFileFind() = default;
  ~CFileFind() override;

  // NULL searches "*.*" in the current folder.
  virtual BOOL FindFile(LPCSTR pstrName = nullptr, DWORD dwUnused = 0);
  // Makes the next match current; answers FALSE when that is the last
  // one (it is still current then).
  virtual BOOL FindNextFile();
  void Close();

  ULONGLONG GetLength() const;
  virtual CString GetFileName() const;
  virtual CString GetFilePath() const;
  virtual CString GetFileTitle() const;
  virtual CString GetRoot() const { return m_strRoot; }
  BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
  BOOL GetLastWriteTime(CTime& refTime) const;
  BOOL GetCreationTime(CTime& refTime) const;
  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
  BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
  BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
  BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
  virtual BOOL MatchesMask(DWORD dwMask) const;

 private:
  HANDLE m_hFind = nullptr;
  bool m_bHaveFound = false;  // m_found holds the current match
  bool m_bHaveNext = false;   // m_next holds the one after it
  WIN32_FIND_DATAA m_found{};
  WIN32_FIND_DATAA m_next{};
  CString m_strRoot;
};
