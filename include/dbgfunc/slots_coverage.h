// The operations of CCoverageFunction after the eight common ones, in slot order,
// and the members of ICoverageCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_COVERAGE_SLOTS(S)                                                              \
  S(8, GetDisplayForm, (SHORT * form), (form))                                              \
  S(9, SetDisplayForm, (SHORT form), (form))                                                \
  S(10, GetAutoUpdate, (LONG * value), (value))                                             \
  S(11, SetAutoUpdate, (LONG value), (value))                                               \
  S(12, GetCoverageData, (VARIANT request), (request))                                      \
  S(13, GetDataFileName, (BSTR * file), (file))                                             \
  S(14, AddCoverageData, (BSTR file), (file))                                               \
  S(15, GetExAddSize, (LONG * size), (size))                                                \
  S(16, SaveCoverageData, (BSTR file, SHORT remember), (file, remember))                    \
  S(17, LoadCoverageData, (BSTR file), (file))                                              \
  S(18, ReservedCoverage18, (LONG a, LONG b, LONG c), (a, b, c))                            \
  S(19, GetCoverageResult, (VARIANT * request, VARIANT * result), (request, result))        \
  S(20, GetCoverageKind, (SHORT * kind), (kind))                                            \
  S(21, SetCoverageKind, (SHORT kind), (kind))                                              \
  S(22, GetEnableCycle, (SHORT * enabled), (enabled))                                       \
  S(23, ApplyCoverageKind, (), ())                                                          \
  S(24, RefreshCoverage, (), ())                                                            \
  S(25, HasCoverageData, (), ())                                                            \
  S(26, GetCoverageRange, (LONG start, LONG size, SHORT * reached), (start, size, reached)) \
  S(27, HasBusCycle, (), ())                                                                \
  S(28, GetCoverageMode, (SHORT * mode), (mode))                                            \
  S(29, SetCoverageMode, (SHORT on), (on))                                                  \
  S(30, GetFixDisp, (SHORT * value), (value))                                               \
  S(31, SetFixDisp, (SHORT value), (value))                                                 \
  S(32, GetFixDispLen, (SHORT * length), (length))                                          \
  S(33, SetFixDispLen, (SHORT length), (length))                                            \
  S(34, IsRecordEnabled, (SHORT * enabled), (enabled))                                      \
  S(35, IsImageDisplayEnabled, (SHORT * enabled), (enabled))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_COVERAGE_MEMBERS(M)                                                                         \
  M(1, 24, RefreshCoverage, (), (), (), {}, S_OK)                                                        \
  M(2, 23, ApplyCoverageKind, (), (), (), {}, S_OK)                                                      \
  M(3, 21, SetCoverageKind, (SHORT kind), (kind), (VT_I2), {}, S_OK)                                     \
  M(4, 20, GetCoverageKind, (SHORT * kind), (kind), (VT_I2 | VT_BYREF), {}, S_OK)                        \
  M(5, 27, HasBusCycle, (), (), (), {}, S_OK)                                                            \
  M(6, 19, GetCoverageResult, (VARIANT * request, VARIANT * result), (request, result),                  \
    (VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF), {}, S_OK)                                            \
  M(7, 18, ReservedCoverage18, (LONG a, LONG b, LONG c), (a, b, c), (VT_I4, VT_I4, VT_I4), {}, S_OK)     \
  M(8, 26, GetCoverageRange, (LONG start, LONG size, SHORT * reached), (start, size, reached),           \
    (VT_I4, VT_I4, VT_I2 | VT_BYREF), {}, S_OK)                                                          \
  M(9, 22, GetEnableCycle, (SHORT * enabled), (enabled), (VT_I2 | VT_BYREF), {}, S_OK)                   \
  M(10, 17, LoadCoverageData, (BSTR file), (file), (VT_BSTR), {}, S_OK)                                  \
  M(11, 16, SaveCoverageData, (BSTR file, SHORT remember), (file, remember), (VT_BSTR, VT_I2), {}, S_OK) \
  M(12, 25, HasCoverageData, (), (), (), {}, S_FALSE)                                                    \
  M(13, 15, GetExAddSize, (LONG * size), (size), (VT_I4 | VT_BYREF), {}, S_OK)                           \
  M(14, 14, AddCoverageData, (BSTR file), (file), (VT_BSTR), {}, S_OK)                                   \
  M(15, 13, GetDataFileName, (BSTR * file), (file), (VT_BSTR | VT_BYREF), {}, S_OK)                      \
  M(16, 12, GetCoverageData, (VARIANT request), (request), (VT_VARIANT), {}, S_OK)                       \
  M(                                                                                                     \
      17, 10, GetAutoUpdate, (LONG * value), (value), (VT_I4 | VT_BYREF),                                \
      {                                                                                                  \
        if (value) *value = 0;                                                                           \
      },                                                                                                 \
      S_OK)                                                                                              \
  M(18, 11, SetAutoUpdate, (LONG value), (value), (VT_I4), {}, S_OK)                                     \
  M(                                                                                                     \
      19, 8, GetDisplayForm, (SHORT * form), (form), (VT_I2 | VT_BYREF),                                 \
      {                                                                                                  \
        if (form) *form = 0;                                                                             \
      },                                                                                                 \
      S_OK)                                                                                              \
  M(20, 9, SetDisplayForm, (SHORT form), (form), (VT_I2), {}, S_OK)                                      \
  M(21, 28, GetCoverageMode, (SHORT * mode), (mode), (VT_I2 | VT_BYREF), {}, S_OK)                       \
  M(22, 29, SetCoverageMode, (SHORT on), (on), (VT_I2), {}, S_OK)                                        \
  M(23, 30, GetFixDisp, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                          \
  M(24, 31, SetFixDisp, (SHORT value), (value), (VT_I2), {}, S_OK)                                       \
  M(25, 32, GetFixDispLen, (SHORT * length), (length), (VT_I2 | VT_BYREF), {}, S_OK)                     \
  M(26, 33, SetFixDispLen, (SHORT length), (length), (VT_I2), {}, S_OK)                                  \
  M(27, 34, IsRecordEnabled, (SHORT * enabled), (enabled), (VT_I2 | VT_BYREF), {}, S_OK)                 \
  M(28, 35, IsImageDisplayEnabled, (SHORT * enabled), (enabled), (VT_I2 | VT_BYREF), {}, S_OK)
