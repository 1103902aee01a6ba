// Where the keyword index file ("VuzuDidIver.ini") and keyword files given
// by relative name are looked for: the folder of the running program.
#pragma once

#include "mfc/cstring.h"

// The program's folder in Windows form without a trailing backslash ("" when
// the program's path holds no backslash).
CString KeywordProgramFolder();
// Replaces the program's folder for the lookups above (tests run from the
// build tree); an empty folder goes back to the program's own.
void SetKeywordProgramFolder(const CString& folder);
