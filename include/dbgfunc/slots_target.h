// The operations of CTargetFunction after the eight common ones, in slot order,
// and the members of ITargetCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_TARGET_SLOTS(S)                                                                             \
  S(8, GetFPGAVersion, (LONG which, BSTR * text), (which, text))                                         \
  S(9, GetFPGAName, (LONG which, BSTR * text), (which, text))                                            \
  S(10, CheckFPGAVersion, (SHORT * state), (state))                                                      \
  S(11, GetCommTimeout, (LONG * seconds), (seconds))                                                     \
  S(12, SetCommTimeout, (LONG seconds), (seconds))                                                       \
  S(13, CheckFirmwareVersion, (SHORT * state), (state))                                                  \
  S(14, GetControllerID, (LONG * value), (value))                                                        \
  S(15, GetPodID, (LONG * value), (value))                                                               \
  S(16, GetTargetInfoItem1, (SHORT * value), (value))                                                    \
  S(17, GetTargetModel, (SHORT * value), (value))                                                        \
  S(18, GetTargetType, (SHORT * value), (value))                                                         \
  S(19, GetFirmwareVersion, (LONG which, BSTR * text), (which, text))                                    \
  S(20, GetFirmwareName, (LONG which, BSTR * text), (which, text))                                       \
  S(21, GetProcessorComment, (BSTR * text), (text))                                                      \
  S(22, SetProcessorName, (BSTR name), (name))                                                           \
  S(23, GetProcessorName, (BSTR * text), (text))                                                         \
  S(24, GetPodName, (BSTR * text), (text))                                                               \
  S(25, ConvertModelName, (BSTR * name), (name))                                                         \
  S(26, GetTargetTypeString, (BSTR * text), (text))                                                      \
  S(27, SetMemoryMapFromDefine, (VARIANT * result), (result))                                            \
  S(28, GetProcessorArray, (VARIANT list), (list))                                                       \
  S(29, GetEnableMapAttribute, (BSTR * text), (text))                                                    \
  S(30, GetTargetFamilyString, (BSTR * text), (text))                                                    \
  S(31, GetVersionInfoText, (BSTR * text), (text))                                                       \
  S(32, DownloadFPGA, (), ())                                                                            \
  S(33, DownloadFirmware, (), ())                                                                        \
  S(34, CheckResetVector, (), ())                                                                        \
  S(35, GetResetVectorAddress, (LONG * address), (address))                                              \
  S(36, GetResetAddress, (LONG * address), (address))                                                    \
  S(37, SetTargetParameter, (BSTR name, VARIANT value), (name, value))                                   \
  S(38, GetTargetParameter, (BSTR name, VARIANT * value), (name, value))                                 \
  S(39, ExecuteTargetCommand, (BSTR command, LONG value, VARIANT data, VARIANT * result),                \
    (command, value, data, result))                                                                      \
  S(40, SetupTargetAfterConnect, (), ())                                                                 \
  S(41, SetTargetProcessorName, (BSTR processor), (processor))                                           \
  S(42, ReloadTargetProgramDefine, (BSTR folder), (folder))                                              \
  S(43, GetEmulatorErrorText, (LONG code, BSTR * text), (code, text))                                    \
  S(44, GetEmulatorStatus, (LONG * status), (status))                                                    \
  S(45, GetErrorCycle, (LONG * value), (value))                                                          \
  S(46, SetBrixStatusRequest, (LONG value), (value))                                                     \
  S(47, GetEmulatorStatusInfo,                                                                           \
    (VARIANT * result, VARIANT * result2, VARIANT * result3, VARIANT * result4, LONG which),             \
    (result, result2, result3, result4, which))                                                          \
  S(48, GetEnableProcessorArray, (VARIANT * result), (result))                                           \
  S(49, GetTargetInfoItem8, (SHORT * value), (value))                                                    \
  S(50, IsNotConnected, (LONG value), (value))                                                           \
  S(51, GetTargetTypeList, (VARIANT * list), (list))                                                     \
  S(52, GetConfigFileList, (BSTR folder, VARIANT * list), (folder, list))                                \
  S(53, GetMemoryVerify, (SHORT * value), (value))                                                       \
  S(54, SetMemoryVerify, (SHORT value), (value))                                                         \
  S(55, GetConnectionType, (LONG kind, LONG * value), (kind, value))                                     \
  S(56, ReservedTarget56, (LONG v1, LONG v2), (v1, v2))                                                  \
  S(57, GetEmulatorMessage, (LONG index, BSTR * text), (index, text))                                    \
  S(58, GetProcessorRomInfo, (BSTR processor, SHORT * value, LONG * value3), (processor, value, value3)) \
  S(59, GetBootProgramPath, (BSTR * text), (text))                                                       \
  S(60, GetTargetProgramDefineValue, (BSTR key, BSTR * value), (key, value))                             \
  S(61, ReadTargetDebugData, (LONG address, SHORT count, LONG v3, LONG v4, VARIANT * values),            \
    (address, count, v3, v4, values))                                                                    \
  S(62, WriteTargetDebugData, (LONG address, LONG v2, LONG v3, LONG v4, VARIANT values),                 \
    (address, v2, v3, v4, values))                                                                       \
  S(63, SuspendControl, (SHORT value), (value))                                                          \
  S(64, IsStandAloneMode, (SHORT * flag), (flag))                                                        \
  S(65, SetStandAloneMode, (SHORT value), (value))                                                       \
  S(66, IsBootModeTarget, (SHORT * value), (value))                                                      \
  S(67, ReservedTarget67, (), ())

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_TARGET_MEMBERS(M)                                                                                      \
  M(1, 47, GetEmulatorStatusInfo,                                                                                   \
    (VARIANT * result, VARIANT * result2, VARIANT * result3, VARIANT * result4, LONG which),                        \
    (result, result2, result3, result4, which),                                                                     \
    (VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_I4), {}, S_OK)  \
  M(2, 46, SetBrixStatusRequest, (LONG value), (value), (VT_I4), {}, S_OK)                                          \
  M(3, 45, GetErrorCycle, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                    \
  M(4, 44, GetEmulatorStatus, (LONG * status), (status), (VT_I4 | VT_BYREF), {}, S_OK)                              \
  M(5, 43, GetEmulatorErrorText, (LONG code, BSTR * text), (code, text), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)     \
  M(6, 42, ReloadTargetProgramDefine, (BSTR folder), (folder), (VT_BSTR), {}, S_OK)                                 \
  M(7, 41, SetTargetProcessorName, (BSTR processor), (processor), (VT_BSTR), {}, S_OK)                              \
  M(8, 40, SetupTargetAfterConnect, (), (), (), {}, S_OK)                                                           \
  M(9, 39, ExecuteTargetCommand, (BSTR command, LONG value, VARIANT data, VARIANT * result),                        \
    (command, value, data, result), (VT_BSTR, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF), {}, S_OK)                  \
  M(                                                                                                                \
      10, 38, GetTargetParameter, (BSTR name, VARIANT * value), (name, value), (VT_BSTR, VT_VARIANT | VT_BYREF),    \
      {                                                                                                             \
        if (value) VariantInit(value);                                                                              \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(11, 37, SetTargetParameter, (BSTR name, VARIANT value), (name, value), (VT_BSTR, VT_VARIANT), {}, S_OK)         \
  M(12, 36, GetResetAddress, (LONG * address), (address), (VT_I4 | VT_BYREF), {}, S_OK)                             \
  M(13, 35, GetResetVectorAddress, (LONG * address), (address), (VT_I4 | VT_BYREF), {}, S_OK)                       \
  M(14, 34, CheckResetVector, (), (), (), {}, S_OK)                                                                 \
  M(15, 33, DownloadFirmware, (), (), (), {}, S_OK)                                                                 \
  M(16, 32, DownloadFPGA, (), (), (), {}, S_OK)                                                                     \
  M(17, 31, GetVersionInfoText, (BSTR * text), (text), (VT_BSTR | VT_BYREF), {}, S_OK)                              \
  M(18, 30, GetTargetFamilyString, (BSTR * text), (text), (VT_BSTR | VT_BYREF), {}, S_OK)                           \
  M(19, 29, GetEnableMapAttribute, (BSTR * text), (text), (VT_BSTR | VT_BYREF), {}, S_OK)                           \
  M(20, 27, SetMemoryMapFromDefine, (VARIANT * result), (result), (VT_VARIANT | VT_BYREF), {}, S_OK)                \
  M(21, 28, GetProcessorArray, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                      \
  M(                                                                                                                \
      22, 26, GetTargetTypeString, (BSTR * text), (text), (VT_BSTR | VT_BYREF),                                     \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      23, 25, ConvertModelName, (BSTR * name), (name), (VT_BSTR | VT_BYREF),                                        \
      {                                                                                                             \
        if (name) *name = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      24, 24, GetPodName, (BSTR * text), (text), (VT_BSTR | VT_BYREF),                                              \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      25, 23, GetProcessorName, (BSTR * text), (text), (VT_BSTR | VT_BYREF),                                        \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(26, 22, SetProcessorName, (BSTR name), (name), (VT_BSTR), {}, S_OK)                                             \
  M(                                                                                                                \
      27, 21, GetProcessorComment, (BSTR * text), (text), (VT_BSTR | VT_BYREF),                                     \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      28, 20, GetFirmwareName, (LONG which, BSTR * text), (which, text), (VT_I4, VT_BSTR | VT_BYREF),               \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      29, 19, GetFirmwareVersion, (LONG which, BSTR * text), (which, text), (VT_I4, VT_BSTR | VT_BYREF),            \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      30, 18, GetTargetType, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                          \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      31, 17, GetTargetModel, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      32, 16, GetTargetInfoItem1, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                     \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      33, 15, GetPodID, (LONG * value), (value), (VT_I4 | VT_BYREF),                                                \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      34, 14, GetControllerID, (LONG * value), (value), (VT_I4 | VT_BYREF),                                         \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      35, 13, CheckFirmwareVersion, (SHORT * state), (state), (VT_I2 | VT_BYREF),                                   \
      {                                                                                                             \
        if (state) *state = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      36, 11, GetCommTimeout, (LONG * seconds), (seconds), (VT_I4 | VT_BYREF),                                      \
      {                                                                                                             \
        if (seconds) *seconds = 0;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(37, 12, SetCommTimeout, (LONG seconds), (seconds), (VT_I4), {}, S_OK)                                           \
  M(                                                                                                                \
      38, 10, CheckFPGAVersion, (SHORT * state), (state), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                             \
        if (state) *state = 0;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      39, 9, GetFPGAName, (LONG which, BSTR * text), (which, text), (VT_I4, VT_BSTR | VT_BYREF),                    \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      40, 8, GetFPGAVersion, (LONG which, BSTR * text), (which, text), (VT_I4, VT_BSTR | VT_BYREF),                 \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(41, 48, GetEnableProcessorArray, (VARIANT * result), (result), (VT_VARIANT | VT_BYREF), {}, S_OK)               \
  M(                                                                                                                \
      42, 49, GetTargetInfoItem8, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                     \
      {                                                                                                             \
        if (value) *value = 1;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(43, 50, IsNotConnected, (LONG value), (value), (VT_I4), {}, S_OK)                                               \
  M(44, 51, GetTargetTypeList, (VARIANT * list), (list), (VT_VARIANT | VT_BYREF), {}, S_OK)                         \
  M(45, 52, GetConfigFileList, (BSTR folder, VARIANT * list), (folder, list), (VT_BSTR, VT_VARIANT | VT_BYREF), {}, \
    S_OK)                                                                                                           \
  M(                                                                                                                \
      46, 53, GetMemoryVerify, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                        \
      {                                                                                                             \
        if (value) *value = 1;                                                                                      \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(47, 54, SetMemoryVerify, (SHORT value), (value), (VT_I2), {}, S_OK)                                             \
  M(48, 55, GetConnectionType, (LONG kind, LONG * value), (kind, value), (VT_I4, VT_I4 | VT_BYREF), {}, S_OK)       \
  M(49, 56, ReservedTarget56, (LONG v1, LONG v2), (v1, v2), (VT_I4, VT_I4), {}, S_OK)                               \
  M(50, 57, GetEmulatorMessage, (LONG index, BSTR * text), (index, text), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)    \
  M(51, 58, GetProcessorRomInfo, (BSTR processor, SHORT * value, LONG * value3), (processor, value, value3),        \
    (VT_BSTR, VT_I2 | VT_BYREF, VT_I4 | VT_BYREF), {}, S_FALSE)                                                     \
  M(                                                                                                                \
      52, 59, GetBootProgramPath, (BSTR * text), (text), (VT_BSTR | VT_BYREF),                                      \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      kNotCarriedOut)                                                                                               \
  M(53, 60, GetTargetProgramDefineValue, (BSTR key, BSTR * value), (key, value), (VT_BSTR, VT_BSTR | VT_BYREF), {}, \
    kNotCarriedOut)                                                                                                 \
  M(54, 61, ReadTargetDebugData, (LONG address, SHORT count, LONG v3, LONG v4, VARIANT * values),                   \
    (address, count, v3, v4, values), (VT_I4, VT_I2, VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, kNotCarriedOut)      \
  M(55, 62, WriteTargetDebugData, (LONG address, LONG v2, LONG v3, LONG v4, VARIANT values),                        \
    (address, v2, v3, v4, values), (VT_I4, VT_I4, VT_I4, VT_I4, VT_VARIANT), {}, kNotCarriedOut)                    \
  M(56, 63, SuspendControl, (SHORT value), (value), (VT_I2), {}, kNotCarriedOut)                                    \
  M(                                                                                                                \
      57, 64, IsStandAloneMode, (SHORT * flag), (flag), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                             \
        if (flag) *flag = 0;                                                                                        \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(58, 65, SetStandAloneMode, (SHORT value), (value), (VT_I2), {}, S_OK)                                           \
  M(                                                                                                                \
      59, 66, IsBootModeTarget, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                             \
        if (value) *value = 0;                                                                                      \
      },                                                                                                            \
      S_OK)
