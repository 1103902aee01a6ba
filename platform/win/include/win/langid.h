// The system's default language.
#pragma once

#include "win/base.h"

#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))

// Japanese (0x0411) when the active code page is 932, else English (US,
// 0x0409).  ZELT_LANGID (hex, "0x0411") or zw::SetSystemDefaultLangID
// overrides it.
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultLangID();

namespace zw {
// 0 goes back to the code page's answer (ZELT_LANGID is read again).
void SetSystemDefaultLangID(LANGID language);
}  // namespace zw
