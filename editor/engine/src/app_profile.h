// The engine's settings in the host application's profile.  Without an
// application object every read answers the default.
#pragma once

#include "mfc/cstring.h"

int EngineProfileInt(LPCSTR section, LPCSTR key, int def);
CString EngineProfileString(LPCSTR section, LPCSTR key, LPCSTR def);
// FALSE without an application object.
BOOL EngineWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
