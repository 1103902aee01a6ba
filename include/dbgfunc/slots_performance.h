// The operations of CPerformanceFunction after the eight common ones, in slot order,
// and the members of IPerformanceCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_PERFORMANCE_SLOTS(S)                                                                           \
  S(8, SetMeasureRange, (ULONG item, LONG firstLine, LONG lastLine), (item, firstLine, lastLine))           \
  S(9, AddSourceLineItem, (BSTR source, LONG firstLine, LONG lastLine, LONG submodule),                     \
    (source, firstLine, lastLine, submodule))                                                               \
  S(10, SetMeasureMode, (SHORT mode), (mode))                                                               \
  S(11, GetMeasureMode, (SHORT * value), (value))                                                           \
  S(12, ReadDistribution, (IUnknown * *item), (item))                                                       \
  S(13, StartDistribution, (ULONG item, LONG parameter, LONG low, LONG high), (item, parameter, low, high)) \
  S(14, GetMinTimeText, (ULONG item, BSTR * text), (item, text))                                            \
  S(15, GetMaxTimeText, (ULONG item, BSTR * text), (item, text))                                            \
  S(16, GetRatioText, (ULONG item, BSTR * text), (item, text))                                              \
  S(17, GetAverageTimeText, (ULONG item, BSTR * text), (item, text))                                        \
  S(18, GetTotalTimeText, (ULONG item, BSTR * text), (item, text))                                          \
  S(19, GetLastTimeText, (ULONG item, BSTR * text), (item, text))                                           \
  S(20, GetPassNumberText, (ULONG item, BSTR * text), (item, text))                                         \
  S(21, GetItemText, (ULONG item, BSTR * text), (item, text))                                               \
  S(22, GetItemAreaType, (ULONG item, SHORT * value), (item, value))                                        \
  S(23, GetItemSubModule, (ULONG item, LONG * value), (item, value))                                        \
  S(24, GetItemRange, (ULONG item, LONG * start, LONG * end), (item, start, end))                           \
  S(25, GetItemFileName, (ULONG item, BSTR * text), (item, text))                                           \
  S(26, GetItemFunctionName, (ULONG item, BSTR * text), (item, text))                                       \
  S(27, GetItemId, (ULONG item, SHORT * value), (item, value))                                              \
  S(28, GetItemCopy, (ULONG item, IUnknown * *object), (item, object))                                      \
  S(29, GetMeasureItemsOfSource, (BSTR source, VARIANT list), (source, list))                               \
  S(30, GetMeasureList, (VARIANT list), (list))                                                             \
  S(31, ClearMeasureResults, (VARIANT items), (items))                                                      \
  S(32, RemoveAllMeasureItems, (), ())                                                                      \
  S(33, ReadMeasurement, (), ())                                                                            \
  S(34, RemoveMeasureItems, (VARIANT items), (items))                                                       \
  S(35, ModifyMeasureItem, (ULONG listedItem, IUnknown * settings), (listedItem, settings))                 \
  S(36, AddMeasureItem, (IUnknown * settings), (settings))                                                  \
  S(37, GetTimerValueText, (LONG timer, BSTR * text), (timer, text))                                        \
  S(38, SetTimerClock, (SHORT clockKind), (clockKind))                                                      \
  S(39, GetTimerClock, (SHORT * value), (value))                                                            \
  S(40, ClearTimer, (LONG timer), (timer))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_PERFORMANCE_MEMBERS(M)                                                                                  \
  M(1, 36, AddMeasureItem, (IUnknown * settings), (settings), (VT_UNKNOWN), {}, S_OK)                                \
  M(2, 35, ModifyMeasureItem, (ULONG listedItem, IUnknown * settings), (listedItem, settings), (VT_UI4, VT_UNKNOWN), \
    {}, S_OK)                                                                                                        \
  M(3, 34, RemoveMeasureItems, (VARIANT items), (items), (VT_VARIANT), {}, S_OK)                                     \
  M(4, 33, ReadMeasurement, (), (), (), {}, S_OK)                                                                    \
  M(5, 32, RemoveAllMeasureItems, (), (), (), {}, S_OK)                                                              \
  M(6, 31, ClearMeasureResults, (VARIANT items), (items), (VT_VARIANT), {}, S_OK)                                    \
  M(7, 30, GetMeasureList, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                           \
  M(8, 29, GetMeasureItemsOfSource, (BSTR source, VARIANT list), (source, list), (VT_BSTR, VT_VARIANT), {}, S_OK)    \
  M(9, 28, GetItemCopy, (ULONG item, IUnknown * *object), (item, object), (VT_UI4, VT_UNKNOWN | VT_BYREF), {}, S_OK) \
  M(10, 27, GetItemId, (ULONG item, SHORT * value), (item, value), (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)             \
  M(11, 26, GetItemFunctionName, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)    \
  M(12, 25, GetItemFileName, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)        \
  M(13, 24, GetItemRange, (ULONG item, LONG * start, LONG * end), (item, start, end),                                \
    (VT_UI4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {}, S_OK)                                                          \
  M(14, 23, GetItemSubModule, (ULONG item, LONG * value), (item, value), (VT_UI4, VT_I4 | VT_BYREF), {}, S_OK)       \
  M(15, 22, GetItemAreaType, (ULONG item, SHORT * value), (item, value), (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)       \
  M(16, 21, GetItemText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)            \
  M(17, 20, GetPassNumberText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)      \
  M(18, 19, GetLastTimeText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)        \
  M(19, 18, GetTotalTimeText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)       \
  M(20, 17, GetAverageTimeText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)     \
  M(21, 16, GetRatioText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)           \
  M(22, 15, GetMaxTimeText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)         \
  M(23, 14, GetMinTimeText, (ULONG item, BSTR * text), (item, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)         \
  M(24, 13, StartDistribution, (ULONG item, LONG parameter, LONG low, LONG high), (item, parameter, low, high),      \
    (VT_UI4, VT_I4, VT_I4, VT_I4), {}, S_OK)                                                                         \
  M(25, 12, ReadDistribution, (IUnknown * *item), (item), (VT_UNKNOWN | VT_BYREF), {}, S_OK)                         \
  M(26, 11, GetMeasureMode, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                  \
  M(27, 10, SetMeasureMode, (SHORT mode), (mode), (VT_I2), {}, S_OK)                                                 \
  M(28, 39, GetTimerClock, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                   \
  M(29, 38, SetTimerClock, (SHORT clockKind), (clockKind), (VT_I2), {}, S_OK)                                        \
  M(30, 37, GetTimerValueText, (LONG timer, BSTR * text), (timer, text), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)      \
  M(31, 40, ClearTimer, (LONG timer), (timer), (VT_I4), {}, S_OK)                                                    \
  M(32, 9, AddSourceLineItem, (BSTR source, LONG firstLine, LONG lastLine, LONG submodule),                          \
    (source, firstLine, lastLine, submodule), (VT_BSTR, VT_I4, VT_I4, VT_I4), {}, S_OK)                              \
  M(33, 8, SetMeasureRange, (ULONG item, LONG firstLine, LONG lastLine), (item, firstLine, lastLine),                \
    (VT_UI4, VT_I4, VT_I4), {}, S_OK)
