// The toolkit's file-system helpers on Windows-form paths.
#pragma once

#include "mfc/cstring.h"

class SECFileSystem {
 public:
  // The path with "." and ".." parts resolved and "/" written "\": the
  // drive ("C:") or share ("\\server\share") stays, ".." never climbs
  // above it, doubled separators become one; a trailing separator stays.
  // Nothing on the disk is consulted.
  static CString MakeCanonical(LPCSTR lpszPath);
  // Parts of a path: "C:", "\dir\", "name", ".ext" (each may be empty).
  static void SplitPath(LPCSTR lpszPath, CString* pDrive, CString* pDir, CString* pName, CString* pExt);
};
