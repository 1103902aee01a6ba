// The engine's settings in the host application's profile.  Without an
// application object every read answers the default.
#pragma once

#include "mfc/cstring.h"

int EngineProfileInt(LPCSTR section, LPCSTR key, int def);
CString EngineProfileString(LPCSTR section, LPCSTR key, LPCSTR def);
// FALSE without an application object.
BOOL EngineWriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
BOOL EngineWriteProfileInt(LPCSTR section, LPCSTR key, int value);

// An engine string, or its built-in text when the resource module lacks it.
CString EngineStringOr(UINT id, const char* fallback);

// The find settings in "Settings\Find": the section and key names are
// engine strings.
constexpr UINT kFindSectionString = 22600;
constexpr UINT kFindRegexKeyString = 22601;
constexpr UINT kFindMatchCaseKeyString = 22602;
constexpr UINT kFindForwardKeyString = 22603;
constexpr UINT kFindKeyString = 22604;
constexpr UINT kReplaceKeyString = 22605;
constexpr UINT kFindWrapKeyString = 22606;
constexpr UINT kFindWordOnlyKeyString = 22614;
// An empty replacement as kept in the history (an empty value ends it).
constexpr const char kEmptyReplaceMarker[] = "<OE empty string>";
constexpr int kHistoryEntries = 10;
// The section, a key by its string id, and "Find%d"/"Replace%d" with n.
CString FindSettingsSection();
CString FindSettingsKey(UINT id);
CString FindHistoryKey(UINT formatId, int n);
