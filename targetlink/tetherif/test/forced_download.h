// Tests of the target objects: sets a forced-download value under the
// debugger server's key (in the test's private registry).
#pragma once

#include <gtest/gtest.h>

#include "tetherif/objectsettings.h"

namespace objecttest {

inline void SetForcedDownload(const char* value, DWORD data) {
  HKEY key{};
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, tetherif::kDebuggerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExA(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
}

}  // namespace objecttest
