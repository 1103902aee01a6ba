// The command line of the timeline programs: the framework's switches and
// file name, and the flags "noshare" and "reg", compared exactly.
#pragma once

#include "mfc/app.h"

namespace timeline {

class CMyCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
  BOOL m_bNoShare = FALSE;
  BOOL m_bReg = FALSE;
};

// The open command a running instance is sent: the absolute path (as given
// when it cannot be made absolute; empty stays empty).
CString HandOverCommand(LPCSTR path);

}  // namespace timeline
