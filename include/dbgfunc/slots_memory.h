// The operations of CMemoryFunction after the eight common ones, in slot order,
// and the members of IMemoryCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_MEMORY_SLOTS(S)                                                                                           \
  S(8, SetMemoryItem, (VARIANT key, VARIANT value), (key, value))                                                      \
  S(9, GetMemoryItem, (VARIANT * key, VARIANT * value), (key, value))                                                  \
  S(10, SetDefaultMemoryProtect, (), ())                                                                               \
  S(11, ClearMemoryCache, (), ())                                                                                      \
  S(12, GetAreaType, (LONG address, SHORT * type), (address, type))                                                    \
  S(13, ReadMemoryArray, (LONG address, LONG count, LONG width, VARIANT * data), (address, count, width, data))        \
  S(14, CheckAddressRange, (LONG * address, LONG * size), (address, size))                                             \
  S(15, CheckMemoryAccess, (LONG start, LONG size, LONG access), (start, size, access))                                \
  S(16, GetProtectInfoInterface, (ULONG entry, IUnknown * *unknown), (entry, unknown))                                 \
  S(17, GetProtectInfoList, (VARIANT list), (list))                                                                    \
  S(18, DeleteMemoryProtect, (VARIANT list), (list))                                                                   \
  S(19, ModifyMemoryProtect, (ULONG entry, LONG v2, LONG v3, LONG v4), (entry, v2, v3, v4))                            \
  S(20, AddMemoryProtect, (BSTR start, BSTR end, LONG access), (start, end, access))                                   \
  S(21, GetTargetByteOrder, (SHORT * width), (width))                                                                  \
  S(22, ReservedMemory22, (LONG value), (value))                                                                       \
  S(23, ReservedMemory23, (LONG v1, LONG v2), (v1, v2))                                                                \
  S(24, IsAddressInRange, (LONG address, LONG size), (address, size))                                                  \
  S(25, ReadCachedMemory, (LONG v1, LONG v2, LONG * value), (v1, v2, value))                                           \
  S(26, GetMappingInfoInterface, (ULONG entry, IUnknown * *unknown), (entry, unknown))                                 \
  S(27, GetMappingInfoList, (VARIANT list), (list))                                                                    \
  S(28, InitializeMemoryMap, (), ())                                                                                   \
  S(29, WriteMemoryValue, (LONG address, LONG space, LONG dataType, DOUBLE value), (address, space, dataType, value))  \
  S(30, ReadMemoryValue, (LONG address, LONG space, LONG dataType, DOUBLE * value), (address, space, dataType, value)) \
  S(31, WriteMemoryBlock, (LONG v1, LONG v2, LONG v3, LONG v4), (v1, v2, v3, v4))                                      \
  S(32, ReadMemoryBlock, (LONG v1, LONG v2, LONG v3, LONG * result), (v1, v2, v3, result))                             \
  S(33, GetInstructionLength, (LONG address, VARIANT data, SHORT * length), (address, data, length))                   \
  S(34, IsCallInstruction, (LONG v1, LONG v2, VARIANT data), (v1, v2, data))                                           \
  S(35, IsJumpInstruction, (LONG v1, LONG v2, VARIANT data), (v1, v2, data))                                           \
  S(36, IsReturnInstruction, (LONG v1, LONG v2, VARIANT data), (v1, v2, data))                                         \
  S(37, DisassembleMemory, (LONG v1, LONG v2, VARIANT data, SHORT * length, BSTR * text),                              \
    (v1, v2, data, length, text))                                                                                      \
  S(38, AssembleLine, (LONG address, BSTR text, LONG mode, LONG ignored, VARIANT * code),                              \
    (address, text, mode, ignored, code))                                                                              \
  S(39, CompareCachedValue, (LONG v1, LONG v2), (v1, v2))                                                              \
  S(40, FillMemory, (LONG v1, LONG v2, LONG v3, VARIANT pattern), (v1, v2, v3, pattern))                               \
  S(41, CopyMemory, (LONG v1, LONG v2, LONG v3), (v1, v2, v3))                                                         \
  S(42, WriteMemoryArray, (LONG address, LONG width, VARIANT data), (address, width, data))                            \
  S(43, ReadMemoryArrayEx, (LONG address, LONG count, LONG width, VARIANT * data), (address, count, width, data))      \
  S(44, GetAttributeNameList, (VARIANT names), (names))                                                                \
  S(45, IsRomArea, (LONG address), (address))                                                                          \
  S(46, IsAddressMapped, (LONG address), (address))                                                                    \
  S(47, IsWritableArea, (LONG address), (address))                                                                     \
  S(48, FindMappingInfo, (LONG start, LONG size, IUnknown * *found), (start, size, found))                             \
  S(49, IsRangeUnmapped, (LONG start, LONG size), (start, size))                                                       \
  S(50, GetMapAreaOptions, (ULONG entry, BSTR * text), (entry, text))                                                  \
  S(51, GetMapAreaAttribute, (ULONG entry, BSTR * text), (entry, text))                                                \
  S(52, GetMapAreaSize, (ULONG entry, BSTR * text), (entry, text))                                                     \
  S(53, GetMapAreaStart, (ULONG entry, BSTR * text), (entry, text))                                                    \
  S(54, GetMapAreaName, (ULONG entry, BSTR * text), (entry, text))                                                     \
  S(55, GetMapAreaNumberText, (ULONG entry, BSTR * text), (entry, text))                                               \
  S(56, ClearMemoryMap, (), ())                                                                                        \
  S(57, DeleteMapArea, (VARIANT list), (list))                                                                         \
  S(58, ModifyMapArea, (ULONG entry, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6), (entry, v2, v3, v4, v5, v6))        \
  S(59, AddMapArea, (LONG v1, LONG v2, LONG v3, LONG v4, LONG v5), (v1, v2, v3, v4, v5))                               \
  S(60, WriteFlashBlock, (VARIANT kind, VARIANT block, VARIANT argument, LONG reserved),                               \
    (kind, block, argument, reserved))                                                                                 \
  S(61, GetExternalFlashList, (VARIANT * list), (list))                                                                \
  S(62, GetFlashBlockList,                                                                                             \
    (VARIANT area, LONG refresh, LONG * operations, VARIANT * blocks, VARIANT * areas, VARIANT device),                \
    (area, refresh, operations, blocks, areas, device))                                                                \
  S(63, SecurityLockFlash, (VARIANT area, VARIANT blocks), (area, blocks))                                             \
  S(64, EditExternalFlashList, (VARIANT operation, VARIANT first, VARIANT second, VARIANT * result),                   \
    (operation, first, second, result))                                                                                \
  S(65, CompareFlash, (BSTR file, VARIANT area, VARIANT device), (file, area, device))                                 \
  S(66, ProtectFlash, (VARIANT area, VARIANT blocks, LONG protect, VARIANT reserved),                                  \
    (area, blocks, protect, reserved))                                                                                 \
  S(67, EraseFlashBlocks, (VARIANT area, VARIANT which, VARIANT device), (area, which, device))                        \
  S(68, WriteFlash, (BSTR file, VARIANT area, VARIANT device), (file, area, device))                                   \
  S(69, IsFlashArea, (LONG address), (address))                                                                        \
  S(70, WritePattern, (LONG v1, LONG v2, VARIANT data), (v1, v2, data))                                                \
  S(71, WriteMemoryData, (LONG address, VARIANT data), (address, data))                                                \
  S(72, GetCachePageSize, (SHORT * mode), (mode))                                                                      \
  S(73, SetCachePageSize, (LONG mode), (mode))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_MEMORY_MEMBERS(M)                                                                                         \
  M(1, 59, AddMapArea, (LONG v1, LONG v2, LONG v3, LONG v4, LONG v5), (v1, v2, v3, v4, v5),                            \
    (VT_I4, VT_I4, VT_I4, VT_I4, VT_I4), {}, S_OK)                                                                     \
  M(2, 58, ModifyMapArea, (ULONG entry, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6), (entry, v2, v3, v4, v5, v6),     \
    (VT_UI4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4), {}, S_OK)                                                             \
  M(3, 57, DeleteMapArea, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                              \
  M(4, 56, ClearMemoryMap, (), (), (), {}, S_OK)                                                                       \
  M(5, 55, GetMapAreaNumberText, (ULONG entry, BSTR * text), (entry, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)    \
  M(6, 54, GetMapAreaName, (ULONG entry, BSTR * text), (entry, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)          \
  M(7, 53, GetMapAreaStart, (ULONG entry, BSTR * text), (entry, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)         \
  M(8, 52, GetMapAreaSize, (ULONG entry, BSTR * text), (entry, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)          \
  M(9, 51, GetMapAreaAttribute, (ULONG entry, BSTR * text), (entry, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)     \
  M(10, 50, GetMapAreaOptions, (ULONG entry, BSTR * text), (entry, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)      \
  M(11, 49, IsRangeUnmapped, (LONG start, LONG size), (start, size), (VT_I4, VT_I4), {}, S_OK)                         \
  M(12, 48, FindMappingInfo, (LONG start, LONG size, IUnknown * *found), (start, size, found),                         \
    (VT_I4, VT_I4, VT_UNKNOWN | VT_BYREF), {}, S_OK)                                                                   \
  M(13, 47, IsWritableArea, (LONG address), (address), (VT_I4), {}, S_OK)                                              \
  M(14, 46, IsAddressMapped, (LONG address), (address), (VT_I4), {}, S_OK)                                             \
  M(15, 45, IsRomArea, (LONG address), (address), (VT_I4), {}, S_OK)                                                   \
  M(16, 44, GetAttributeNameList, (VARIANT names), (names), (VT_VARIANT), {}, S_OK)                                    \
  M(17, 43, ReadMemoryArrayEx, (LONG address, LONG count, LONG width, VARIANT * data), (address, count, width, data),  \
    (VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)                                                            \
  M(18, 42, WriteMemoryArray, (LONG address, LONG width, VARIANT data), (address, width, data),                        \
    (VT_I4, VT_I4, VT_VARIANT), {}, S_OK)                                                                              \
  M(19, 41, CopyMemory, (LONG v1, LONG v2, LONG v3), (v1, v2, v3), (VT_I4, VT_I4, VT_I4), {}, S_OK)                    \
  M(20, 40, FillMemory, (LONG v1, LONG v2, LONG v3, VARIANT pattern), (v1, v2, v3, pattern),                           \
    (VT_I4, VT_I4, VT_I4, VT_VARIANT), {}, S_OK)                                                                       \
  M(21, 39, CompareCachedValue, (LONG v1, LONG v2), (v1, v2), (VT_I4, VT_I4), {}, S_OK)                                \
  M(22, 38, AssembleLine, (LONG address, BSTR text, LONG mode, LONG ignored, VARIANT * code),                          \
    (address, text, mode, ignored, code), (VT_I4, VT_BSTR, VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)             \
  M(23, 37, DisassembleMemory, (LONG v1, LONG v2, VARIANT data, SHORT * length, BSTR * text),                          \
    (v1, v2, data, length, text), (VT_I4, VT_I4, VT_VARIANT, VT_I2 | VT_BYREF, VT_BSTR | VT_BYREF), {}, S_OK)          \
  M(24, 36, IsReturnInstruction, (LONG v1, LONG v2, VARIANT data), (v1, v2, data), (VT_I4, VT_I4, VT_VARIANT), {},     \
    S_OK)                                                                                                              \
  M(25, 35, IsJumpInstruction, (LONG v1, LONG v2, VARIANT data), (v1, v2, data), (VT_I4, VT_I4, VT_VARIANT), {}, S_OK) \
  M(26, 34, IsCallInstruction, (LONG v1, LONG v2, VARIANT data), (v1, v2, data), (VT_I4, VT_I4, VT_VARIANT), {}, S_OK) \
  M(27, 33, GetInstructionLength, (LONG address, VARIANT data, SHORT * length), (address, data, length),               \
    (VT_I4, VT_VARIANT, VT_I2 | VT_BYREF), {}, S_OK)                                                                   \
  M(28, 32, ReadMemoryBlock, (LONG v1, LONG v2, LONG v3, LONG * result), (v1, v2, v3, result),                         \
    (VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF), {}, S_OK)                                                                 \
  M(29, 31, WriteMemoryBlock, (LONG v1, LONG v2, LONG v3, LONG v4), (v1, v2, v3, v4), (VT_I4, VT_I4, VT_I4, VT_I4),    \
    {}, S_OK)                                                                                                          \
  M(30, 30, ReadMemoryValue, (LONG address, LONG space, LONG dataType, DOUBLE * value),                                \
    (address, space, dataType, value), (VT_I4, VT_I4, VT_I4, VT_R8 | VT_BYREF), {}, S_OK)                              \
  M(31, 29, WriteMemoryValue, (LONG address, LONG space, LONG dataType, DOUBLE value),                                 \
    (address, space, dataType, value), (VT_I4, VT_I4, VT_I4, VT_R8), {}, S_OK)                                         \
  M(32, 28, InitializeMemoryMap, (), (), (), {}, S_OK)                                                                 \
  M(33, 27, GetMappingInfoList, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                        \
  M(34, 26, GetMappingInfoInterface, (ULONG entry, IUnknown * *unknown), (entry, unknown),                             \
    (VT_UI4, VT_UNKNOWN | VT_BYREF), {}, S_OK)                                                                         \
  M(35, 25, ReadCachedMemory, (LONG v1, LONG v2, LONG * value), (v1, v2, value), (VT_I4, VT_I4, VT_I4 | VT_BYREF), {}, \
    S_OK)                                                                                                              \
  M(36, 24, IsAddressInRange, (LONG address, LONG size), (address, size), (VT_I4, VT_I4), {}, S_OK)                    \
  M(37, 23, ReservedMemory23, (LONG v1, LONG v2), (v1, v2), (VT_I4, VT_I4), {}, S_OK)                                  \
  M(                                                                                                                   \
      38, 21, GetTargetByteOrder, (SHORT * width), (width), (VT_I2 | VT_BYREF),                                        \
      {                                                                                                                \
        if (width) *width = 1;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(39, 22, ReservedMemory22, (LONG value), (value), (VT_I4), {}, S_OK)                                                \
  M(40, 20, AddMemoryProtect, (BSTR start, BSTR end, LONG access), (start, end, access), (VT_BSTR, VT_BSTR, VT_I4),    \
    {}, S_OK)                                                                                                          \
  M(41, 19, ModifyMemoryProtect, (ULONG entry, LONG v2, LONG v3, LONG v4), (entry, v2, v3, v4),                        \
    (VT_UI4, VT_I4, VT_I4, VT_I4), {}, S_OK)                                                                           \
  M(42, 18, DeleteMemoryProtect, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                       \
  M(43, 17, GetProtectInfoList, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                        \
  M(44, 16, GetProtectInfoInterface, (ULONG entry, IUnknown * *unknown), (entry, unknown),                             \
    (VT_UI4, VT_UNKNOWN | VT_BYREF), {}, S_OK)                                                                         \
  M(45, 15, CheckMemoryAccess, (LONG start, LONG size, LONG access), (start, size, access), (VT_I4, VT_I4, VT_I4), {}, \
    S_OK)                                                                                                              \
  M(46, 14, CheckAddressRange, (LONG * address, LONG * size), (address, size), (VT_I4 | VT_BYREF, VT_I4 | VT_BYREF),   \
    {}, S_OK)                                                                                                          \
  M(47, 13, ReadMemoryArray, (LONG address, LONG count, LONG width, VARIANT * data), (address, count, width, data),    \
    (VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)                                                            \
  M(48, 12, GetAreaType, (LONG address, SHORT * type), (address, type), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK)           \
  M(49, 11, ClearMemoryCache, (), (), (), {}, S_OK)                                                                    \
  M(50, 71, WriteMemoryData, (LONG address, VARIANT data), (address, data), (VT_I4, VT_VARIANT), {}, S_OK)             \
  M(51, 70, WritePattern, (LONG v1, LONG v2, VARIANT data), (v1, v2, data), (VT_I4, VT_I4, VT_VARIANT), {}, S_OK)      \
  M(52, 69, IsFlashArea, (LONG address), (address), (VT_I4), {}, S_OK)                                                 \
  M(53, 68, WriteFlash, (BSTR file, VARIANT area, VARIANT device), (file, area, device),                               \
    (VT_BSTR, VT_VARIANT, VT_VARIANT), {}, S_OK)                                                                       \
  M(54, 67, EraseFlashBlocks, (VARIANT area, VARIANT which, VARIANT device), (area, which, device),                    \
    (VT_VARIANT, VT_VARIANT, VT_VARIANT), {}, S_OK)                                                                    \
  M(55, 66, ProtectFlash, (VARIANT area, VARIANT blocks, LONG protect, VARIANT reserved),                              \
    (area, blocks, protect, reserved), (VT_VARIANT, VT_VARIANT, VT_I4, VT_VARIANT), {}, S_OK)                          \
  M(56, 65, CompareFlash, (BSTR file, VARIANT area, VARIANT device), (file, area, device),                             \
    (VT_BSTR, VT_VARIANT, VT_VARIANT), {}, S_OK)                                                                       \
  M(57, 64, EditExternalFlashList, (VARIANT operation, VARIANT first, VARIANT second, VARIANT * result),               \
    (operation, first, second, result), (VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT | VT_BYREF), {}, S_OK)         \
  M(58, 63, SecurityLockFlash, (VARIANT area, VARIANT blocks), (area, blocks), (VT_VARIANT, VT_VARIANT), {}, S_OK)     \
  M(59, 62, GetFlashBlockList,                                                                                         \
    (VARIANT area, LONG refresh, LONG * operations, VARIANT * blocks, VARIANT * areas, VARIANT device),                \
    (area, refresh, operations, blocks, areas, device),                                                                \
    (VT_VARIANT, VT_I4, VT_I4 | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT), {}, S_OK)         \
  M(                                                                                                                   \
      60, 61, GetExternalFlashList, (VARIANT * list), (list), (VT_VARIANT | VT_BYREF),                                 \
      {                                                                                                                \
        if (list) VariantInit(list);                                                                                   \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(61, 60, WriteFlashBlock, (VARIANT kind, VARIANT block, VARIANT argument, LONG reserved),                           \
    (kind, block, argument, reserved), (VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_I4), {}, S_OK)                          \
  M(62, 10, SetDefaultMemoryProtect, (), (), (), {}, S_OK)                                                             \
  M(63, 9, GetMemoryItem, (VARIANT * key, VARIANT * value), (key, value),                                              \
    (VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF), {}, S_OK)                                                          \
  M(64, 8, SetMemoryItem, (VARIANT key, VARIANT value), (key, value), (VT_VARIANT, VT_VARIANT), {}, S_OK)              \
  M(                                                                                                                   \
      65, 72, GetCachePageSize, (SHORT * mode), (mode), (VT_I2 | VT_BYREF),                                            \
      {                                                                                                                \
        if (mode) *mode = 1;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(66, 73, SetCachePageSize, (LONG mode), (mode), (VT_I4), {}, S_OK)
