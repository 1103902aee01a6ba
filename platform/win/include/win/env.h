// The process environment seen through the Win32 functions.
//
// The real environment (setenv/unsetenv, inherited by children) stays the
// one truth; getenv keeps its native meaning.  Names are matched without
// regard to case, as on Windows.  PATH is the one variable whose form
// differs: the Win32 functions show it as ';'-separated Windows paths and
// store what they are given back in the native ':'-separated form, so that
// native programs keep finding their tools.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/base.h"

// Length of the value without NUL when it fits in size; the size needed
// (with the NUL) when it does not; 0 with ERROR_ENVVAR_NOT_FOUND when the
// variable is missing (0 with ERROR_SUCCESS for an empty value).
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value deletes the variable.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
// "%NAME%" is replaced by the variable's value; a name that is not set is
// kept with its percent signs.  Answers the length of the result with its
// NUL; when that exceeds size nothing is written.
DWORD ExpandEnvironmentStringsA(LPCSTR src, LPSTR dst, DWORD size);
// "NAME=value\0...\0\0", PATH in Windows form; freed with
// FreeEnvironmentStringsA.
LPSTR GetEnvironmentStringsA();
BOOL FreeEnvironmentStringsA(LPSTR block);
// "NAME=value" sets, "NAME=" deletes; 0 on success, -1 on bad input.
int _putenv(const char* assignment);

#define GetEnvironmentVariable GetEnvironmentVariableA
#define SetEnvironmentVariable SetEnvironmentVariableA
#define ExpandEnvironmentStrings ExpandEnvironmentStringsA
#define GetEnvironmentStrings GetEnvironmentStringsA
#define FreeEnvironmentStrings FreeEnvironmentStringsA

namespace zw {

// A native search list ("/usr/bin:/opt/x") in Windows form
// ("Z:\usr\bin;C:\x"), each entry through ToWindows; relative entries only
// change their separators, empty entries stay empty.
std::string PathListToWindows(std::string_view nativeList);
// The reverse, each entry through ToNative; a list that is already in
// native form passes unchanged.  Entries on unmapped drives are kept as
// given.
std::string PathListToNative(std::string_view windowsList);
// True for a name that is PATH in any letter case.
bool IsPathVariable(std::string_view name);

// The value of a variable in the form the Win32 functions show it.
std::optional<std::string> GetEnv(std::string_view name);
// The stored (native) value of the variable of exactly this name, read under
// the environment lock, so that a thread changing PATH or TMP meanwhile
// cannot pull the environment from under the reader.
std::optional<std::string> GetEnvNative(std::string_view name);
// Sets (or with nullopt deletes) a variable as SetEnvironmentVariableA does;
// false for an invalid name.
bool SetEnv(std::string_view name, const std::optional<std::string>& value);

// "NAME=value" entries of the real environment, in native form, taken under
// the environment lock (for starting children).
std::vector<std::string> EnvironmentSnapshot();

}  // namespace zw
