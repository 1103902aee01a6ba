// Types in Kitbag's signatures.
//
// Kitbag's functions answer TRUE (1) or FALSE (0).  Where its callers pass
// MFC strings and arrays (CString&, CStringArray&, CDWordArray&), these
// standard types stand in until the MFC core is available; inputs are
// plain `const char*`, which a CString converts to.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

using KbgString = std::string;
using KbgStringArray = std::vector<std::string>;
using KbgDWordArray = std::vector<DWORD>;

// HKEY_CURRENT_USER keys of the builder settings and of find in files.
#define KBG_BUILDER_KEY "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder"
#define KBG_FINDFILE_KEY "Software\\Vantori\\Dararezidiziz\\Zelt\\ZeltDIVOVE"
