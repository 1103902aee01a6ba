// The document manager of the host and the timeline programs: it
// registers the file types with the shell under HKEY_CLASSES_ROOT, each
// part behind a switch; the default icon of template k is the resource
// module's icon k when it holds one, else 0.
#pragma once

#include <string>

#include "mfc/doc.h"

namespace zelt {

class CLazyDocManager : public CDocManager {
 public:
  // The switches, in order; start-up turns on the open verb and the
  // default icon.
  BOOL m_bOpen = FALSE;
  BOOL m_bPrint = FALSE;
  BOOL m_bPrintTo = FALSE;
  BOOL m_bShellNew = FALSE;
  BOOL m_bDefaultIcon = FALSE;

  // The program the commands start; the running program when empty.
  std::string m_strProgram;

  void RegisterShellFileTypes(BOOL bCompat) override;
};

// Without a value name: the default value of HKEY_CLASSES_ROOT\key
// (created); else the named string value.  TRUE when written.
BOOL RegisterClassRootValue(const std::string& value, const std::string& key, const char* valueName = nullptr);

}  // namespace zelt
