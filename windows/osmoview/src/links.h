// The shell's small links to its partners: the source window, the
// project, the event command, the debugger profile and the memory window.
#pragma once

#include <string>

#include "mfc/cstring.h"
#include "oleaut/dispatch.h"

namespace osmo {

class CSourceLink {
 public:
  // TRUE when the source service answered; fromTarget then tells whether
  // the disassembly takes its code from target memory.
  BOOL GetDisasmCodeFromTarget(VARIANT_BOOL* fromTarget) const;
};

class CProjectLink {
 public:
  // The first project file whose name part equals name (no case); else the last one.
  BOOL FindProjectFile(const CString& name, CString& out) const;
  // The file is marked not to be built.
  BOOL IsNoBuildFile(const CString& path) const;
};

class CEventLink {
 public:
  BOOL SetSystemDownBreak(DWORD address) const;
  BOOL ClearSystemDownBreak() const;
  BOOL ReleaseEventResource() const;
};

CSourceLink& SourceLink();
CProjectLink& ProjectLink();
CEventLink& EventLink();

BOOL ReadDebuggerProfileString(const char* section, const char* key, CString& out);
void WriteDebuggerProfileString(const char* section, const char* key, const char* value);
BOOL ShowSourceOfAddress(DWORD address);
BOOL ShowSourceLineOfAddress(DWORD address);

// The memory window showing address with markStart..markEnd marked (no
// mark when equal); the window index used, or -1.
int ShowMemoryInDumpView(DWORD address, DWORD markStart, DWORD markEnd, int windowIndex);

}  // namespace osmo
