// Shared pieces of the file tests.
#pragma once

#include "win/file.h"

namespace filetest {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A last-error value no call sets, to see that a call left it alone.
constexpr DWORD kSentinel = 0xDEADu;

}  // namespace filetest
