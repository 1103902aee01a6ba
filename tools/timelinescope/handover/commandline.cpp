#include "timeline/commandline.h"

#include <cstring>

#include "win/filesys.h"

namespace timeline {

void CMyCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && std::strcmp(pszParam, "noshare") == 0) {
    m_bNoShare = TRUE;
  } else if (bFlag && std::strcmp(pszParam, "reg") == 0) {
    m_bReg = TRUE;
  } else {
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    return;
  }
  if (bLast) ParseLast(bLast);
}

CString HandOverCommand(LPCSTR path) {
  CString full = path ? path : "";
  if (!full.IsEmpty()) {
    char buffer[1024] = {};
    if (::GetFullPathNameA(path, sizeof buffer, buffer, nullptr) > 0) full = buffer;
  }
  CString command;
  command.Format("[open(\"%s\")]", static_cast<LPCSTR>(full));
  return command;
}

}  // namespace timeline
