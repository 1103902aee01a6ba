// Who and where: the log-on user's name and the computer's name, as
// Windows answers them.
#pragma once

#include "win/base.h"

// Copies the name (with its terminating zero) into the buffer of *size
// characters and sets *size to the characters copied including the zero;
// FALSE (ERROR_INSUFFICIENT_BUFFER, *size = the size needed) when it does
// not fit.  The user is the log-on name ($USER, else the password entry).
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
// The same for the host name; *size excludes the zero on success.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
#define GetUserName GetUserNameA
#define GetComputerName GetComputerNameA
