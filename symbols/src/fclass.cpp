#include "symbols/fclass.h"

FCLASS::~FCLASS() = default;

void FCLASS::SetFilePath(LPCSTR lpszNewName) {
  if (!lpszNewName) AfxThrowInvalidArgException();
  CStdioFile::SetFilePath(lpszNewName);
}

BOOL FCLASS::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (!CStdioFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
  const ULONGLONG length = CStdioFile::GetLength();
  m_lengthLimit = length > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<std::int32_t>(length);
  m_consumed = 0;
  return TRUE;
}

void FCLASS::Close() { CStdioFile::Close(); }

BOOL FCLASS::ReadString(CString& rString) {
  if (!CStdioFile::ReadString(rString)) return FALSE;
  m_consumed += rString.GetLength();
  return TRUE;
}
