// The source-code-control provider interface (the published MSSCCI
// functions a provider library exports), as its clients call it.  Every
// function answers 0 for success; contexts are the provider's own.
#pragma once

#include "win/base.h"

namespace msscci {

using SCCRTN = LONG;
using TextOutProc = LONG (*)(LPCSTR text, DWORD type);

inline constexpr LONG SCC_OK = 0;
inline constexpr LONG SCC_I_OPERATIONCANCELED = 2;
inline constexpr LONG SCC_OP_CREATEIFNEW = 0x1;
inline constexpr LONG SCC_OP_SILENTOPEN = 0x2;
inline constexpr LONG SCC_KEEP_CHECKEDOUT = 0x1000;
inline constexpr LONG SCC_FILETYPE_AUTO = 0x1000;

// Status bits.
inline constexpr LONG SCC_STATUS_INVALID = -1;
inline constexpr LONG SCC_STATUS_CONTROLLED = 0x1;
inline constexpr LONG SCC_STATUS_CHECKEDOUT = 0x2;
inline constexpr LONG SCC_STATUS_OUTOFDATE = 0x20;
inline constexpr LONG SCC_STATUS_DELETED = 0x40;
inline constexpr LONG SCC_STATUS_OUTBYUSER = 0x1000;

// Buffer sizes.
inline constexpr int SCC_NAME_LEN = 31;
inline constexpr int SCC_AUXLABEL_LEN = 31;
inline constexpr int SCC_USER_LEN = 31;
inline constexpr int SCC_PRJPATH_LEN = 300;

using SccGetVersionFn = LONG (*)();
using SccInitializeFn = SCCRTN (*)(void** context, HWND owner, LPCSTR callerName, LPSTR sccName, LONG* caps,
                                   LPSTR auxPathLabel, LONG* checkoutCommentLength, LONG* commentLength);
using SccUninitializeFn = SCCRTN (*)(void* context);
using SccOpenProjectFn = SCCRTN (*)(void* context, HWND owner, LPSTR user, LPSTR project, LPCSTR localPath,
                                    LPSTR auxPath, LPCSTR comment, TextOutProc textOut, LONG flags);
using SccCloseProjectFn = SCCRTN (*)(void* context);
using SccGetProjPathFn = SCCRTN (*)(void* context, HWND owner, LPSTR user, LPSTR project, LPSTR localPath,
                                    LPSTR auxPath, BOOL allowChangePath, BOOL* isNew);
using SccCheckoutFn = SCCRTN (*)(void* context, HWND owner, LONG count, LPCSTR* files, LPCSTR comment, LONG flags,
                                 void* options);
using SccUncheckoutFn = SCCRTN (*)(void* context, HWND owner, LONG count, LPCSTR* files, LONG flags, void* options);
using SccCheckinFn = SCCRTN (*)(void* context, HWND owner, LONG count, LPCSTR* files, LPCSTR comment, LONG flags,
                                void* options);
using SccAddFn = SCCRTN (*)(void* context, HWND owner, LONG count, LPCSTR* files, LPCSTR comment, LONG* flags,
                            void* options);
using SccQueryInfoFn = SCCRTN (*)(void* context, LONG count, LPCSTR* files, LONG* status);
using SccRunSccFn = SCCRTN (*)(void* context, HWND owner, LONG count, LPCSTR* files);
using SccSetOptionFn = SCCRTN (*)(void* context, LONG option, LONG value);

}  // namespace msscci
