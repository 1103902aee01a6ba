// Finding the files behind the source names of the loaded program: the
// project's counterpart, the name itself, then the debugger's source
// folders.  These answer without showing anything.
#pragma once

#include "mfc/cstring.h"

namespace textdesk {

// The folder of an empty source-path entry and of relative paths: the
// host's project folder, else its workspace folder, else its work folder.
CString GetDefaultSourceFolder();
BOOL FindSourcePath(const CString& name, CString& path);
BOOL SearchSourcePath(const CString& name, CString& path);
BOOL IsSourcePathFolder(const CString& folder);
BOOL IsProgramLoaded();
BOOL IsSourceNewerThanProgram(const CString& path);
// The language of a source: the object-file manager's kind for the source
// name (C 1, 3, 4; assembler 2, 5, 6) when it is bound, else the path's
// extension.
BOOL IsCSource(const CString& sourceName, const CString& path);
BOOL IsAsmSource(const CString& path);

}  // namespace textdesk
