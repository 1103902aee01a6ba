// The operations of CTargetKavelFunction after the eight common ones, in slot order,
// and the members of ITargetKavelCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_TARGETKAVEL_SLOTS(S)                                                                         \
  S(8, GetClock, (SHORT * value), (value))                                                                \
  S(9, SetClock, (LONG value), (value))                                                                   \
  S(10, GetPortSetting, (SHORT * value), (value))                                                         \
  S(11, SetPortSetting, (LONG value), (value))                                                            \
  S(12, GetOperationMode, (SHORT * value), (value))                                                       \
  S(13, SetOperationMode, (LONG value), (value))                                                          \
  S(14, GetVoltage, (LONG * value), (value))                                                              \
  S(15, SetVoltage, (LONG value), (value))                                                                \
  S(16, GetBreakDivider, (SHORT * value), (value))                                                        \
  S(17, SetBreakDivider, (LONG value), (value))                                                           \
  S(18, GetFlashSize, (SHORT * value), (value))                                                           \
  S(19, GetFlashStatus, (SHORT * value), (value))                                                         \
  S(20, GetFlashMode, (SHORT * value), (value))                                                           \
  S(21, SetFlashMode, (LONG value), (value))                                                              \
  S(22, WriteCbusRegisters, (), ())                                                                       \
  S(23, HasRomCorrection, (SHORT * result), (result))                                                     \
  S(24, SetFlashPassword, (LONG a, LONG b, VARIANT bytes), (a, b, bytes))                                 \
  S(25, EraseFlash, (), ())                                                                               \
  S(26, GetRomInfo, (SHORT * kind, LONG * size), (kind, size))                                            \
  S(27, GetIoData, (SHORT * value), (value))                                                              \
  S(28, SetIoData, (LONG value), (value))                                                                 \
  S(29, GetPasswordCheck, (SHORT * value), (value))                                                       \
  S(30, GetPodOptionMode, (SHORT * value), (value))                                                       \
  S(31, ApplyIoData, (), ())                                                                              \
  S(32, GetIoRegister, (SHORT * present, BSTR * text), (present, text))                                   \
  S(33, GetTargetKavelType, (SHORT * value), (value))                                                     \
  S(34, GetFlashAreaList, (VARIANT * result), (result))                                                   \
  S(35, GetPoweronReset, (SHORT * value), (value))                                                        \
  S(36, SetPoweronReset, (LONG value), (value))                                                           \
  S(37, GetPeripheralCircuits, (SHORT * value), (value))                                                  \
  S(38, SetPeripheralCircuits, (LONG value), (value))                                                     \
  S(39, GetRomCorrection, (SHORT * value), (value))                                                       \
  S(40, SetRomCorrection, (LONG value), (value))                                                          \
  S(41, GetBootRomAccess, (SHORT * value), (value))                                                       \
  S(42, SetBootRomAccess, (LONG value), (value))                                                          \
  S(43, GetSecurityProgram, (SHORT * value), (value))                                                     \
  S(44, SetSecurityProgram, (LONG value), (value))                                                        \
  S(45, ResetTarget, (SHORT kind, SHORT refresh), (kind, refresh))                                        \
  S(46, UpdateEmulatorStatus, (LONG interval), (interval))                                                \
  S(47, GetResetDisable, (SHORT mask, SHORT * value), (mask, value))                                      \
  S(48, SetResetDisable, (SHORT mask, SHORT on), (mask, on))                                              \
  S(49, GetBootRomArea, (LONG * start, LONG * end), (start, end))                                         \
  S(50, GetMapErrorAction, (SHORT * action), (action))                                                    \
  S(51, SetMapErrorAction, (LONG value), (value))                                                         \
  S(52, SetRomEmulationMode, (), ())                                                                      \
  S(53, AdjustAddress, (LONG * address, LONG flags), (address, flags))                                    \
  S(54, GetControllerRegisters, (LONG a, LONG b, LONG c, LONG d, VARIANT * values), (a, b, c, d, values)) \
  S(55, SetControllerRegisters, (LONG a, VARIANT values, LONG c, LONG d), (a, values, c, d))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_TARGETKAVEL_MEMBERS(M)                                                                                   \
  M(1, 8, GetClock, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                           \
  M(2, 9, SetClock, (LONG value), (value), (VT_I4), {}, S_OK)                                                         \
  M(3, 10, GetPortSetting, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                    \
  M(4, 11, SetPortSetting, (LONG value), (value), (VT_I4), {}, S_OK)                                                  \
  M(5, 12, GetOperationMode, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                  \
  M(6, 13, SetOperationMode, (LONG value), (value), (VT_I4), {}, S_OK)                                                \
  M(7, 14, GetVoltage, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                         \
  M(8, 15, SetVoltage, (LONG value), (value), (VT_I4), {}, S_OK)                                                      \
  M(9, 16, GetBreakDivider, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                   \
  M(10, 17, SetBreakDivider, (LONG value), (value), (VT_I4), {}, S_OK)                                                \
  M(11, 18, GetFlashSize, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                     \
  M(12, 19, GetFlashStatus, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                   \
  M(                                                                                                                  \
      13, 20, GetFlashMode, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                             \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(14, 21, SetFlashMode, (LONG value), (value), (VT_I4), {}, S_OK)                                                   \
  M(15, 22, WriteCbusRegisters, (), (), (), {}, S_OK)                                                                 \
  M(16, 23, HasRomCorrection, (SHORT * result), (result), (VT_I2 | VT_BYREF), {}, S_FALSE)                            \
  M(17, 24, SetFlashPassword, (LONG a, LONG b, VARIANT bytes), (a, b, bytes), (VT_I4, VT_I4, VT_VARIANT), {}, S_OK)   \
  M(18, 25, EraseFlash, (), (), (), {}, S_OK)                                                                         \
  M(19, 26, GetRomInfo, (SHORT * kind, LONG * size), (kind, size), (VT_I2 | VT_BYREF, VT_I4 | VT_BYREF), {}, S_FALSE) \
  M(20, 27, GetIoData, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                        \
  M(21, 28, SetIoData, (LONG value), (value), (VT_I4), {}, S_OK)                                                      \
  M(                                                                                                                  \
      22, 29, GetPasswordCheck, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                               \
        if (value) *value = 0;                                                                                        \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(                                                                                                                  \
      23, 30, GetPodOptionMode, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                               \
        if (value) *value = 0;                                                                                        \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(24, 31, ApplyIoData, (), (), (), {}, S_OK)                                                                        \
  M(25, 32, GetIoRegister, (SHORT * present, BSTR * text), (present, text), (VT_I2 | VT_BYREF, VT_BSTR | VT_BYREF),   \
    {}, S_OK)                                                                                                         \
  M(                                                                                                                  \
      26, 33, GetTargetKavelType, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      kNotCarriedOut)                                                                                                 \
  M(27, 34, GetFlashAreaList, (VARIANT * result), (result), (VT_VARIANT | VT_BYREF), {}, S_FALSE)                     \
  M(                                                                                                                  \
      28, 35, GetPoweronReset, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                          \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(29, 36, SetPoweronReset, (LONG value), (value), (VT_I4), {}, S_OK)                                                \
  M(                                                                                                                  \
      30, 37, GetPeripheralCircuits, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                    \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(31, 38, SetPeripheralCircuits, (LONG value), (value), (VT_I4), {}, S_OK)                                          \
  M(                                                                                                                  \
      32, 39, GetRomCorrection, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(33, 40, SetRomCorrection, (LONG value), (value), (VT_I4), {}, S_OK)                                               \
  M(                                                                                                                  \
      34, 41, GetBootRomAccess, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(35, 42, SetBootRomAccess, (LONG value), (value), (VT_I4), {}, S_OK)                                               \
  M(                                                                                                                  \
      36, 43, GetSecurityProgram, (SHORT * value), (value), (VT_I2 | VT_BYREF),                                       \
      {                                                                                                               \
        if (value) *value = -1;                                                                                       \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(37, 44, SetSecurityProgram, (LONG value), (value), (VT_I4), {}, S_OK)                                             \
  M(38, 45, ResetTarget, (SHORT kind, SHORT refresh), (kind, refresh), (VT_I2, VT_I2), {}, S_OK)                      \
  M(39, 46, UpdateEmulatorStatus, (LONG interval), (interval), (VT_I4), {}, S_FALSE)                                  \
  M(40, 47, GetResetDisable, (SHORT mask, SHORT * value), (mask, value), (VT_I2, VT_I2 | VT_BYREF), {}, S_OK)         \
  M(41, 48, SetResetDisable, (SHORT mask, SHORT on), (mask, on), (VT_I2, VT_I2), {}, S_OK)                            \
  M(42, 49, GetBootRomArea, (LONG * start, LONG * end), (start, end), (VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {},       \
    S_FALSE)                                                                                                          \
  M(                                                                                                                  \
      43, 50, GetMapErrorAction, (SHORT * action), (action), (VT_I2 | VT_BYREF),                                      \
      {                                                                                                               \
        if (action) *action = -1;                                                                                     \
      },                                                                                                              \
      S_OK)                                                                                                           \
  M(44, 51, SetMapErrorAction, (LONG value), (value), (VT_I4), {}, S_OK)                                              \
  M(45, 52, SetRomEmulationMode, (), (), (), {}, S_OK)                                                                \
  M(46, 53, AdjustAddress, (LONG * address, LONG flags), (address, flags), (VT_I4 | VT_BYREF, VT_I4), {}, S_OK)       \
  M(47, 54, GetControllerRegisters, (LONG a, LONG b, LONG c, LONG d, VARIANT * values), (a, b, c, d, values),         \
    (VT_I4, VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)                                                    \
  M(48, 55, SetControllerRegisters, (LONG a, VARIANT values, LONG c, LONG d), (a, values, c, d),                      \
    (VT_I4, VT_VARIANT, VT_I4, VT_I4), {}, S_OK)
