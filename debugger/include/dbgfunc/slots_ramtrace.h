// The operations of CRamtraceFunction after the eight common ones, in slot order,
// and the members of IRamtraceCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_RAMTRACE_SLOTS(S) \
  S(8, GetRamMonitorType, (SHORT* kind), (kind)) \
  S(9, GetFreeRamtraceSize, (LONG* count), (count)) \
  S(10, GetRamMonitorMinSize, (SHORT* size), (size)) \
  S(11, GetRamMonitorSize, (SHORT* size), (size)) \
  S(12, GetRamMonitorPageSize, (SHORT* size), (size)) \
  S(13, SetRamMonitorPageSize, (SHORT size), (size)) \
  S(14, GetRamMonitorPageCount, (SHORT* count), (count)) \
  S(15, SetRamMonitorPageCount, (SHORT count), (count)) \
  S(16, AddRamtraceArea, (LONG block, LONG address), (block, address)) \
  S(17, CheckBlockAddress, (LONG address, LONG size), (address, size)) \
  S(18, RemoveRamtraceArea, (LONG v1, LONG v2), (v1, v2)) \
  S(19, UpdateRamtrace, (LONG count), (count)) \
  S(20, GetRamtraceData, (LONG block, LONG length, LONG data), (block, length, data)) \
  S(21, ClearRamtraceStatus, (LONG address, LONG size), (address, size)) \
  S(22, AddRamMonitorPage, (LONG* address, LONG block), (address, block)) \
  S(23, ValidateBlock, (LONG address), (address)) \
  S(24, RemoveRamMonitorPage, (LONG v1, LONG v2), (v1, v2)) \
  S(25, UpdateRamMonitorPage, (LONG size, LONG block), (size, block)) \
  S(26, GetRamtraceResult, (LONG block, LONG index, LONG result), (block, index, result)) \
  S(27, ClearRamMonitorPageStatus, (LONG address, LONG ignored), (address, ignored)) \
  S(28, IsRamtraceEmpty, (), ()) \
  S(29, GetEnableAutoSetting, (SHORT* flag), (flag)) \


// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_RAMTRACE_MEMBERS(M) \
  M(1, 8, GetRamMonitorType, (SHORT* kind), (kind), (VT_I2 | VT_BYREF), {}, S_OK) \
  M(2, 9, GetFreeRamtraceSize, (LONG* count), (count), (VT_I4 | VT_BYREF), {}, S_OK) \
  M(3, 10, GetRamMonitorMinSize, (SHORT* size), (size), (VT_I2 | VT_BYREF), {}, S_OK) \
  M(4, 11, GetRamMonitorSize, (SHORT* size), (size), (VT_I2 | VT_BYREF), {}, S_OK) \
  M(5, 12, GetRamMonitorPageSize, (SHORT* size), (size), (VT_I2 | VT_BYREF), {}, S_OK) \
  M(6, 13, SetRamMonitorPageSize, (SHORT size), (size), (VT_I2), {}, S_OK) \
  M(7, 14, GetRamMonitorPageCount, (SHORT* count), (count), (VT_I2 | VT_BYREF), {}, S_OK) \
  M(8, 15, SetRamMonitorPageCount, (SHORT count), (count), (VT_I2), {}, S_OK) \
  M(9, 16, AddRamtraceArea, (LONG block, LONG address), (block, address), (VT_I4, VT_I4), {}, S_OK) \
  M(10, 17, CheckBlockAddress, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK) \
  M(11, 18, RemoveRamtraceArea, (LONG v1, LONG v2), (v1, v2), (VT_I4, VT_I4), {}, S_OK) \
  M(12, 19, UpdateRamtrace, (LONG count), (count), (VT_I4), {}, S_OK) \
  M(13, 20, GetRamtraceData, (LONG block, LONG length, LONG data), (block, length, data), (VT_I4, VT_I4, VT_I4), {}, S_OK) \
  M(14, 21, ClearRamtraceStatus, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK) \
  M(15, 22, AddRamMonitorPage, (LONG* address, LONG block), (address, block), (VT_I4 | VT_BYREF, VT_I4), {}, S_OK) \
  M(16, 23, ValidateBlock, (LONG address), (address), (VT_I4), {}, S_OK) \
  M(17, 24, RemoveRamMonitorPage, (LONG v1, LONG v2), (v1, v2), (VT_I4, VT_I4), {}, S_OK) \
  M(18, 25, UpdateRamMonitorPage, (LONG size, LONG block), (size, block), (VT_I4, VT_I4), {}, S_OK) \
  M(19, 26, GetRamtraceResult, (LONG block, LONG index, LONG result), (block, index, result), (VT_I4, VT_I4, VT_I4), {}, S_OK) \
  M(20, 27, ClearRamMonitorPageStatus, (LONG address, LONG ignored), (address, ignored), (VT_I4, VT_I4), {}, S_OK) \
  M(21, 28, IsRamtraceEmpty, (), (), (), {}, S_OK) \
  M(22, 29, GetEnableAutoSetting, (SHORT* flag), (flag), (VT_I2 | VT_BYREF), {}, S_OK) \

