// Types in Kitbag's signatures.
//
// Kitbag's functions answer TRUE (1) or FALSE (0).  Texts and lists come
// and go as CString, CStringArray and CDWordArray; inputs are plain
// `const char*`, which a CString converts to.
#pragma once

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "win/base.h"

// HKEY_CURRENT_USER keys of the builder settings and of find in files.
#define KBG_BUILDER_KEY "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder"
#define KBG_FINDFILE_KEY "Software\\Vantori\\Dararezidiziz\\Zelt\\ZeltDIVOVE"
