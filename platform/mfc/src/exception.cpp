/*
 * Turns failures into exception objects and those into text for the user. Windows codes and errno
 * values are first reduced to one set of file causes, which then selects the message; simple
 * exceptions supply a fixed text instead. The AfxThrow functions throw pointers, so a handler that
 * finishes with an exception releases it through Delete, which respects objects that are not on
 * the heap. ReportError asks for the message and falls back to other texts if there is none.
 */
#include "mfc/exception.h"

#include <cerrno>
#include <cstring>

#include "mfc/dialog.h"
#include "win/error.h"
#include "win/file.h"

// The second argument links each class to its base, so IsKindOf can follow the chain: a test for
// CSimpleException also accepts a CMemoryException.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

BOOL CopyMessage(const std::string& text, LPSTR out, UINT nMax) {
  // Rejecting nMax 0 here also keeps nMax - 1 from wrapping around to a huge size.
  if (!out || nMax == 0) return FALSE;
  // Long text is cut to leave room for the null: with nMax 5, "Access" becomes "Acce". The result
  // is still TRUE.
  size_t n = text.size() < nMax - 1 ? text.size() : nMax - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return TRUE;
}

// A file exception's message: format with %1 the file's name.
BOOL FileMessage(const char* format, const CString& fileName, LPSTR out, UINT nMax) {
  CString text;
  text.FormatMessage(format, fileName.IsEmpty() ? "an unnamed file" : fileName.GetString());
  return CopyMessage(text.str(), out, nMax);
}

}  // namespace

CException::~CException() = default;

void CException::Delete() {
  // Exceptions built with auto-delete off, such as the static memory exception, are left alone. So
  // is one still marked as being in a catch block.
  if (m_bAutoDelete > 0 && !m_bInCatchBlock) delete this;
}

// The base class has no text. It clears the outputs and returns FALSE, which makes ReportError use
// its fallbacks.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError) *lpszError = '\0';
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char text[512] = {};
  UINT help = 0;
  // Order of choice: the exception's own message, then the caller's string resource, then a fixed
  // sentence.
  if (GetErrorMessage(text, sizeof text, &help)) return AfxMessageBox(text, nType, help);
  if (nMessageID) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox("An unsupported operation was attempted.", nType);
}

BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  const char* text = DefaultText();
  // The help context is already zeroed, so null is passed on for it.
  if (!text) return CException::GetErrorMessage(lpszError, nMaxError, nullptr);
  return CopyMessage(text, lpszError, nMaxError);
}

// Several Windows codes share one cause, so the original code is passed along separately when
// throwing. An existing file counts as accessDenied, and unlisted codes become genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case NO_ERROR:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_ACCESS:
    case ERROR_FILE_INVALID:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    case ERROR_NOT_READY:
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE:
      return hardIO;
    default:
      return genericException;
  }
}

// Counterpart for C runtime errors, using the same causes: ENOENT and ERROR_FILE_NOT_FOUND both
// end as fileNotFound and give the same message.
int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EROFS:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ENOSPC:
      return diskFull;
    case EIO:
      return hardIO;
    default:
      return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName) {
  // Code 0 would map to none and read "No error occurred.", so it skips the mapping and is thrown
  // as genericException below. Neither path returns to the caller.
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
  AfxThrowFileException(genericException, lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName) {
  // The errno goes where ThrowOsError puts a Windows code, so the stored number has to be read
  // according to which function threw.
  AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = static_cast<UINT>(m_cause);
  // Indexed by cause, so the entries must stay in the order of the enumerators from none to
  // endOfFile. A new cause needs its text at the same place and a new upper limit in the check
  // below.
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unspecified error occurred while accessing %1.",
      "%1 was not found.",
      "%1 contains an incorrect path.",
      "%1 could not be opened because there are too many open files.",
      "Access to %1 was denied.",
      "An incorrect file handle was associated with %1.",
      "%1 could not be removed because it is the current directory.",
      "%1 could not be created because the directory is full.",
      "Seek failed on %1.",
      "A hardware I/O error was reported while accessing %1.",
      "A sharing violation occurred while accessing %1.",
      "A locking violation occurred while accessing %1.",
      "Disk full while accessing %1.",
      "An attempt was made to access %1 past its end.",
  };
  // An unknown cause would index outside the table; it gets the unspecified error text, while the
  // help context above keeps the raw value.
  const int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : genericException;
  return FileMessage(kTexts[cause], m_strFileName, lpszError, nMaxError);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = static_cast<UINT>(m_cause);
  // Same scheme with the archive causes, none to badSchema. Their numbers mean something different
  // from the file causes, so the tables cannot be shared.
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unexpected error occurred while reading %1.",
      "An attempt was made to write to the reading %1.",
      "An unexpected file format was found while reading %1.",
      "An attempt was made to read from the writing %1.",
      "%1 has a bad format.",
      "%1 contained an unexpected object.",
      "%1 contains an incorrect schema.",
  };
  const int cause = (m_cause >= none && m_cause <= badSchema) ? m_cause : genericException;
  return FileMessage(kTexts[cause], m_strFileName, lpszError, nMaxError);
}

void AfxThrowMemoryException() {
  // Every throw uses this one object. FALSE keeps Delete from freeing it, and nothing specific to
  // one failure should be stored in it.
  static CMemoryException s_memory(FALSE);  // no allocation when memory is short
  throw &s_memory;
}
// These are allocated for each throw and belong to whoever catches them: call Delete when done, or
// rethrow and leave that to the outer handler.
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
