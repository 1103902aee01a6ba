// Input-method contexts.  There is no input method here: a context only
// remembers where its composition window was put and which font it was
// given, and association with a window is recorded, so that windows that
// manage one keep working and tests can look at what they set.
#pragma once

#include "gdi/gdi.h"
#include "ui/types.h"

struct ZuiInputContext;
using HIMC = ZuiInputContext*;

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020

struct COMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};
using LPCOMPOSITIONFORM = COMPOSITIONFORM*;

HIMC ImmCreateContext();
BOOL ImmDestroyContext(HIMC himc);
// Answers the context associated with the window before.
HIMC ImmAssociateContext(HWND hwnd, HIMC himc);
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC himc);
BOOL ImmSetCompositionWindow(HIMC himc, const COMPOSITIONFORM* form);
BOOL ImmGetCompositionWindow(HIMC himc, COMPOSITIONFORM* form);
BOOL ImmSetCompositionFontA(HIMC himc, const LOGFONTA* font);
BOOL ImmGetCompositionFontA(HIMC himc, LOGFONTA* font);
inline BOOL ImmSetCompositionFont(HIMC himc, const LOGFONTA* font) { return ImmSetCompositionFontA(himc, font); }
