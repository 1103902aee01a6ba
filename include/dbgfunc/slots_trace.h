// The operations of CTraceFunction after the eight common ones, in slot order,
// and the members of ITraceCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_TRACE_SLOTS(S)                                                                                          \
  S(8, GetStatusText, (LONG index, SHORT * lane, BSTR * text), (index, lane, text))                                  \
  S(9, GetRecordString, (LONG index, BSTR * path, LONG * line), (index, path, line))                                 \
  S(10, GetTraceSensitive, (LONG * value), (value))                                                                  \
  S(11, GetTraceCapability, (LONG * value), (value))                                                                 \
  S(12, SetTraceOptionB, (LONG index), (index))                                                                      \
  S(13, SetTraceOptionA, (LONG index), (index))                                                                      \
  S(14, ReadTraceStatus, (), ())                                                                                     \
  S(15, GetTraceData, (LONG index, LONG * address, LONG * data, LONG * status, SHORT * flags),                       \
    (index, address, data, status, flags))                                                                           \
  S(16, SelectAvailableStatus, (SHORT scope), (scope))                                                               \
  S(17, GetTraceSettingC, (SHORT * value), (value))                                                                  \
  S(18, SetTraceSettingB, (SHORT value), (value))                                                                    \
  S(19, GetTraceSettingB, (SHORT * value), (value))                                                                  \
  S(20, SetTraceSettingA, (SHORT value), (value))                                                                    \
  S(21, GetTraceSettingA, (SHORT * value), (value))                                                                  \
  S(22, SetShowCodeBytes, (LONG value), (value))                                                                     \
  S(23, GetShowCodeBytes, (LONG * value), (value))                                                                   \
  S(24, UploadTrace, (), ())                                                                                         \
  S(25, GetTraceRange, (LONG * value, LONG * value2, LONG * value3, LONG * value4), (value, value2, value3, value4)) \
  S(26, HasRecordSource, (LONG index), (index))                                                                      \
  S(27, CheckRecordIndex, (LONG index), (index))                                                                     \
  S(28, GetRecordSourceText, (LONG index, BSTR * text), (index, text))                                               \
  S(29, GetRecordBusText, (LONG index, BSTR * text), (index, text))                                                  \
  S(30, GetRecordText, (LONG index, BSTR * text), (index, text))                                                     \
  S(31, GetHeaderText, (BSTR * text), (text))                                                                        \
  S(32, SetRecordMode, (SHORT value), (value))                                                                       \
  S(33, GetRecordMode, (SHORT * value), (value))                                                                     \
  S(34, SetTraceTrigger, (LONG point, LONG sample), (point, sample))                                                 \
  S(35, GetTraceModeAndSize, (SHORT * point, LONG * size), (point, size))                                            \
  S(36, SetTraceModeAndSize, (LONG point, LONG delay), (point, delay))                                               \
  S(37, GetTraceMode, (SHORT * point, LONG * delay), (point, delay))                                                 \
  S(38, SetTraceMode, (SHORT mode), (mode))                                                                          \
  S(39, GetTraceKind, (SHORT * kind), (kind))                                                                        \
  S(40, ClearTraceMemory, (), ())                                                                                    \
  S(41, AbortTraceRead, (), ())                                                                                      \
  S(42, LoadTraceFormat, (LONG formatIndex), (formatIndex))                                                          \
  S(43, GetTraceFrameCount, (LONG * value), (value))                                                                 \
  S(44, GetTraceRecording, (LONG * recording), (recording))                                                          \
  S(45, SetTraceRecording, (LONG recording), (recording))                                                            \
  S(46, IsTraceAvailable, (LONG * available), (available))                                                           \
  S(47, GetTraceType, (SHORT * value), (value))                                                                      \
  S(48, SetTraceType, (SHORT value), (value))                                                                        \
  S(49, GetDisplayRadix, (SHORT * radix), (radix))                                                                   \
  S(50, SetDisplayRadix, (SHORT radix), (radix))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_TRACE_MEMBERS(M)                                                                                       \
  M(                                                                                                                \
      1, 46, IsTraceAvailable, (LONG * available), (available), (VT_I4 | VT_BYREF),                                 \
      {                                                                                                             \
        if (available) *available = 0;                                                                              \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      2, 44, GetTraceRecording, (LONG * recording), (recording), (VT_I4 | VT_BYREF),                                \
      {                                                                                                             \
        if (recording) *recording = 0;                                                                              \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(3, 45, SetTraceRecording, (LONG recording), (recording), (VT_I4), {}, S_OK)                                     \
  M(                                                                                                                \
      4, 43, GetTraceFrameCount, (LONG * value), (value), (VT_I4 | VT_BYREF),                                       \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(5, 42, LoadTraceFormat, (LONG formatIndex), (formatIndex), (VT_I4), {}, S_OK)                                   \
  M(6, 41, AbortTraceRead, (), (), (), {}, S_OK)                                                                    \
  M(7, 40, ClearTraceMemory, (), (), (), {}, S_OK)                                                                  \
  M(8, 39, GetTraceKind, (SHORT * kind), (kind), (VT_I2 | VT_BYREF), {}, S_OK)                                      \
  M(9, 38, SetTraceMode, (SHORT mode), (mode), (VT_I2), {}, S_OK)                                                   \
  M(10, 37, GetTraceMode, (SHORT * point, LONG * delay), (point, delay), (VT_I2 | VT_BYREF, VT_I4 | VT_BYREF), {},  \
    S_OK)                                                                                                           \
  M(11, 36, SetTraceModeAndSize, (LONG point, LONG delay), (point, delay), (VT_I4, VT_I4), {}, S_OK)                \
  M(12, 35, GetTraceModeAndSize, (SHORT * point, LONG * size), (point, size), (VT_I2 | VT_BYREF, VT_I4 | VT_BYREF), \
    {}, S_OK)                                                                                                       \
  M(13, 34, SetTraceTrigger, (LONG point, LONG sample), (point, sample), (VT_I4, VT_I4), {}, S_OK)                  \
  M(14, 33, GetRecordMode, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                  \
  M(15, 32, SetRecordMode, (SHORT value), (value), (VT_I2), {}, S_OK)                                               \
  M(16, 31, GetHeaderText, (BSTR * text), (text), (VT_BSTR | VT_BYREF), {}, S_OK)                                   \
  M(17, 30, GetRecordText, (LONG index, BSTR * text), (index, text), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)         \
  M(18, 29, GetRecordBusText, (LONG index, BSTR * text), (index, text), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)      \
  M(19, 28, GetRecordSourceText, (LONG index, BSTR * text), (index, text), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)   \
  M(20, 27, CheckRecordIndex, (LONG index), (index), (VT_I4), {}, S_OK)                                             \
  M(21, 26, HasRecordSource, (LONG index), (index), (VT_I4), {}, S_OK)                                              \
  M(22, 25, GetTraceRange, (LONG * value, LONG * value2, LONG * value3, LONG * value4),                             \
    (value, value2, value3, value4), (VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {},  \
    S_OK)                                                                                                           \
  M(23, 24, UploadTrace, (), (), (), {}, S_OK)                                                                      \
  M(                                                                                                                \
      24, 23, GetShowCodeBytes, (LONG * value), (value), (VT_I4 | VT_BYREF),                                        \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(25, 22, SetShowCodeBytes, (LONG value), (value), (VT_I4), {}, S_OK)                                             \
  M(                                                                                                                \
      26, 21, GetTraceSettingA, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(27, 20, SetTraceSettingA, (SHORT value), (value), (VT_I2), {}, S_OK)                                            \
  M(                                                                                                                \
      28, 19, GetTraceSettingB, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(29, 18, SetTraceSettingB, (SHORT value), (value), (VT_I2), {}, S_OK)                                            \
  M(                                                                                                                \
      30, 17, GetTraceSettingC, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(31, 16, SelectAvailableStatus, (SHORT scope), (scope), (VT_I2), {}, S_OK)                                       \
  M(32, 15, GetTraceData, (LONG index, LONG * address, LONG * data, LONG * status, SHORT * flags),                  \
    (index, address, data, status, flags),                                                                          \
    (VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I2 | VT_BYREF), {}, S_OK)                      \
  M(33, 14, ReadTraceStatus, (), (), (), {}, S_OK)                                                                  \
  M(34, 13, SetTraceOptionA, (LONG index), (index), (VT_I4), {}, S_OK)                                              \
  M(35, 12, SetTraceOptionB, (LONG index), (index), (VT_I4), {}, S_OK)                                              \
  M(36, 11, GetTraceCapability, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                              \
  M(                                                                                                                \
      37, 10, GetTraceSensitive, (LONG * value), (value), (VT_I4 | VT_BYREF),                                       \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(38, 9, GetRecordString, (LONG index, BSTR * path, LONG * line), (index, path, line),                            \
    (VT_I4, VT_BSTR | VT_BYREF, VT_I4 | VT_BYREF), {}, S_OK)                                                        \
  M(39, 8, GetStatusText, (LONG index, SHORT * lane, BSTR * text), (index, lane, text),                             \
    (VT_I4, VT_I2 | VT_BYREF, VT_BSTR | VT_BYREF), {}, S_OK)                                                        \
  M(40, 47, GetTraceType, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                   \
  M(41, 48, SetTraceType, (SHORT value), (value), (VT_I2), {}, S_OK)                                                \
  M(42, 49, GetDisplayRadix, (SHORT * radix), (radix), (VT_I2 | VT_BYREF), {}, S_OK)                                \
  M(43, 50, SetDisplayRadix, (SHORT radix), (radix), (VT_I2), {}, S_OK)
