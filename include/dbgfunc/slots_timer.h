// The operations of CTimerFunction after the eight common ones, in slot order,
// and the members of ITimerCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_TIMER_SLOTS(S)                                                                           \
  S(8, GetSimulatorCpuClock, (BSTR * text), (text))                                                   \
  S(9, SetSimulatorCpuClock, (BSTR text), (text))                                                     \
  S(10, IsTimerEnabled, (LONG * flag), (flag))                                                        \
  S(11, GetTimerValue, (LONG kind, LONG index, DOUBLE * value), (kind, index, value))                 \
  S(12, GetTimerValueText, (LONG kind, LONG index, BSTR * text), (kind, index, text))                 \
  S(13, SetTimerClock, (LONG which, LONG clockKind), (which, clockKind))                              \
  S(14, GetTimerClock, (LONG which, SHORT * clockKind), (which, clockKind))                           \
  S(15, ClearTimer, (LONG kind, LONG index), (kind, index))                                           \
  S(16, GetTimerCount, (LONG kind, SHORT * count), (kind, count))                                     \
  S(17, ClearLapTimers, (), ())                                                                       \
  S(18, GetLapExpandValueText, (LONG lapIndex, LONG ignored, BSTR * text), (lapIndex, ignored, text)) \
  S(19, HasReferenceClock, (SHORT * flag), (flag))                                                    \
  S(20, GetEnableUnit, (LONG which, SHORT * mask), (which, mask))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_TIMER_MEMBERS(M)                                                                                       \
  M(1, 15, ClearTimer, (LONG kind, LONG index), (kind, index), (VT_I4, VT_I4), {}, S_OK)                            \
  M(2, 14, GetTimerClock, (LONG which, SHORT * clockKind), (which, clockKind), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK) \
  M(3, 13, SetTimerClock, (LONG which, LONG clockKind), (which, clockKind), (VT_I4, VT_I4), {}, S_OK)               \
  M(4, 12, GetTimerValueText, (LONG kind, LONG index, BSTR * text), (kind, index, text),                            \
    (VT_I4, VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)                                                                   \
  M(5, 11, GetTimerValue, (LONG kind, LONG index, DOUBLE * value), (kind, index, value),                            \
    (VT_I4, VT_I4, VT_R8 | VT_BYREF), {}, S_OK)                                                                     \
  M(                                                                                                                \
      6, 10, IsTimerEnabled, (LONG * flag), (flag), (VT_I4 | VT_BYREF),                                             \
      {                                                                                                             \
        if (flag) *flag = 0;                                                                                        \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(                                                                                                                \
      7, 8, GetSimulatorCpuClock, (BSTR * text), (text), (VT_BSTR | VT_BYREF),                                      \
      {                                                                                                             \
        if (text) *text = nullptr;                                                                                  \
      },                                                                                                            \
      S_OK)                                                                                                         \
  M(8, 9, SetSimulatorCpuClock, (BSTR text), (text), (VT_BSTR), {}, S_OK)                                           \
  M(9, 16, GetTimerCount, (LONG kind, SHORT * count), (kind, count), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK)           \
  M(10, 17, ClearLapTimers, (), (), (), {}, S_OK)                                                                   \
  M(11, 18, GetLapExpandValueText, (LONG lapIndex, LONG ignored, BSTR * text), (lapIndex, ignored, text),           \
    (VT_I4, VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)                                                                   \
  M(12, 19, HasReferenceClock, (SHORT * flag), (flag), (VT_I2 | VT_BYREF), {}, S_OK)                                \
  M(13, 20, GetEnableUnit, (LONG which, SHORT * mask), (which, mask), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK)
