// The operations of CRamtraceFunction after the eight common ones, in slot order,
// and the members of IRamtraceCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_RAMTRACE_SLOTS(S)                                                             \
  S(8, GetRamMonitorType, (SHORT * kind), (kind))                                          \
  S(9, GetFreeRamtraceSize, (LONG * size), (size))                                         \
  S(10, GetRamMonitorMinSize, (SHORT * size), (size))                                      \
  S(11, GetRamMonitorSize, (SHORT * size), (size))                                         \
  S(12, GetRamMonitorPageSize, (SHORT * size), (size))                                     \
  S(13, SetRamMonitorPageSize, (SHORT size), (size))                                       \
  S(14, GetRamMonitorPageCount, (SHORT * count), (count))                                  \
  S(15, SetRamMonitorPageCount, (SHORT count), (count))                                    \
  S(16, AddRamtraceArea, (LONG address, LONG size), (address, size))                       \
  S(17, CheckBlockAddress, (LONG address, LONG size), (address, size))                     \
  S(18, RemoveRamtraceArea, (LONG address, LONG size), (address, size))                    \
  S(19, UpdateRamtrace, (LONG mode), (mode))                                               \
  S(20, GetRamtraceData, (LONG address, LONG size, VARIANT * data), (address, size, data)) \
  S(21, ClearRamtraceStatus, (LONG address, LONG size), (address, size))                   \
  S(22, AddRamMonitorPage, (LONG * address, LONG key), (address, key))                     \
  S(23, ValidateBlock, (LONG address), (address))                                          \
  S(24, RemoveRamMonitorPage, (LONG address, LONG key), (address, key))                    \
  S(25, UpdateRamMonitorPage, (LONG address, LONG key), (address, key))                    \
  S(26, GetRamtraceResult, (LONG address, LONG key, VARIANT * data), (address, key, data)) \
  S(27, ClearRamMonitorPageStatus, (LONG address, LONG ignored), (address, ignored))       \
  S(28, IsRamtraceEmpty, (), ())                                                           \
  S(29, GetEnableAutoSetting, (SHORT * flag), (flag))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_RAMTRACE_MEMBERS(M)                                                                                   \
  M(1, 8, GetRamMonitorType, (SHORT * kind), (kind), (VT_I2 | VT_BYREF), {}, S_OK)                                 \
  M(2, 9, GetFreeRamtraceSize, (LONG * size), (size), (VT_I4 | VT_BYREF), {}, S_OK)                                \
  M(3, 10, GetRamMonitorMinSize, (SHORT * size), (size), (VT_I2 | VT_BYREF), {}, S_OK)                             \
  M(4, 11, GetRamMonitorSize, (SHORT * size), (size), (VT_I2 | VT_BYREF), {}, S_OK)                                \
  M(5, 12, GetRamMonitorPageSize, (SHORT * size), (size), (VT_I2 | VT_BYREF), {}, S_OK)                            \
  M(6, 13, SetRamMonitorPageSize, (SHORT size), (size), (VT_I2), {}, S_OK)                                         \
  M(7, 14, GetRamMonitorPageCount, (SHORT * count), (count), (VT_I2 | VT_BYREF), {}, S_OK)                         \
  M(8, 15, SetRamMonitorPageCount, (SHORT count), (count), (VT_I2), {}, S_OK)                                      \
  M(9, 16, AddRamtraceArea, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK)                  \
  M(10, 17, CheckBlockAddress, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK)               \
  M(11, 18, RemoveRamtraceArea, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK)              \
  M(12, 19, UpdateRamtrace, (LONG mode), (mode), (VT_I4), {}, S_OK)                                                \
  M(13, 20, GetRamtraceData, (LONG address, LONG size, VARIANT * data), (address, size, data),                     \
    (VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)                                                               \
  M(14, 21, ClearRamtraceStatus, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK)             \
  M(15, 22, AddRamMonitorPage, (LONG * address, LONG key), (address, key), (VT_I4 | VT_BYREF, VT_I4), {}, S_OK)    \
  M(16, 23, ValidateBlock, (LONG address), (address), (VT_I4), {}, S_OK)                                           \
  M(17, 24, RemoveRamMonitorPage, (LONG address, LONG key), (address, key), (VT_I4, VT_I4), {}, S_OK)              \
  M(18, 25, UpdateRamMonitorPage, (LONG address, LONG key), (address, key), (VT_I4, VT_I4), {}, S_OK)              \
  M(19, 26, GetRamtraceResult, (LONG address, LONG key, VARIANT * data), (address, key, data),                     \
    (VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)                                                               \
  M(20, 27, ClearRamMonitorPageStatus, (LONG address, LONG ignored), (address, ignored), (VT_I4, VT_I4), {}, S_OK) \
  M(21, 28, IsRamtraceEmpty, (), (), (), {}, S_OK)                                                                 \
  M(22, 29, GetEnableAutoSetting, (SHORT * flag), (flag), (VT_I2 | VT_BYREF), {}, S_OK)
