// The framework's exceptions.  They are thrown as pointers to heap objects
// (`throw new CFileException(...)`, `catch (CFileException* e)`) and freed
// with Delete().  TRY/CATCH/END_CATCH map onto C++ try/catch and delete
// the caught exception when the CATCH block ends, unless THROW_LAST()
// passes it on.
#pragma once

#include "mfc/cstring.h"
#include "mfc/object.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  ~CException() override;

  // Frees the exception when it was made on the heap (auto-delete).
  void Delete();
  // A text for the user; FALSE when the exception has none.
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // The message in the framework's error box (the string nMessageID, else
  // a generic text, when the exception has none); answers the box's choice.
  virtual int ReportError(UINT nType = 0 /* MB_OK */, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
  // Set while a CATCH block owns the exception: Delete() then leaves the
  // freeing to the end of the block.
  BOOL m_bInCatchBlock = FALSE;
};

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

 protected:
  virtual const char* DefaultText() const { return nullptr; }
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  using CSimpleException::CSimpleException;

 protected:
  const char* DefaultText() const override { return "Out of memory."; }
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  using CSimpleException::CSimpleException;

 protected:
  const char* DefaultText() const override { return "The operation is not supported."; }
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  using CSimpleException::CSimpleException;

 protected:
  const char* DefaultText() const override { return "An invalid argument was encountered."; }
};

class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  using CSimpleException::CSimpleException;

 protected:
  const char* DefaultText() const override { return "A required resource was unavailable."; }
};

// Thrown to stop an operation after the user was told why.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
 public:
  using CSimpleException::CSimpleException;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

  // The cause that a Win32 error code stands for.
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno);
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);

namespace zmfc {
// Owns the exception of a CATCH block and deletes it when the block ends.
class CatchLink {
 public:
  explicit CatchLink(CException* e) : e_(e) {
    if (e_) e_->m_bInCatchBlock = TRUE;
  }
  ~CatchLink() {
    if (e_) {
      e_->m_bInCatchBlock = FALSE;
      e_->Delete();
    }
  }
  void Release() {
    if (e_) e_->m_bInCatchBlock = FALSE;
    e_ = nullptr;
  }
  CatchLink(const CatchLink&) = delete;
  CatchLink& operator=(const CatchLink&) = delete;

 private:
  CException* e_;
};
}  // namespace zmfc

#define TRY \
  {         \
    try
#define CATCH(class_name, e) \
  catch (class_name * e) {   \
    ::zmfc::CatchLink zmfcCatchLink(e);
#define AND_CATCH(class_name, e) \
  }                              \
  catch (class_name * e) {       \
    ::zmfc::CatchLink zmfcCatchLink(e);
#define END_CATCH \
  }               \
  }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL END_CATCH
#define THROW(e) throw e
#define THROW_LAST()         \
  do {                       \
    zmfcCatchLink.Release(); \
    throw;                   \
  } while (0)
