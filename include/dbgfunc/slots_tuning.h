// The operations of CTuningFunction after the eight common ones, in slot order,
// and the members of ITuningCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_TUNING_SLOTS(S)                                                                                 \
  S(8, GetTriggerMode, (LONG * mode), (mode))                                                                \
  S(9, GetTriggerText, (BSTR * text), (text))                                                                \
  S(10, GetTriggerOption, (SHORT * option), (option))                                                        \
  S(11, GetTuningInfoList, (VARIANT * list), (list))                                                         \
  S(12, AddTuningInfo, (ULONG info, SHORT * error), (info, error))                                           \
  S(13, ReplaceTuningInfo, (ULONG info, ULONG newSetting, SHORT * error), (info, newSetting, error))         \
  S(14, UpdateTuningInfo, (ULONG info, LONG mode, SHORT * error), (info, mode, error))                       \
  S(15, RenameTuningInfo, (ULONG info, BSTR text, SHORT * error), (info, text, error))                       \
  S(16, RemoveTuningInfo, (ULONG info, SHORT * error), (info, error))                                        \
  S(17, StartStopTuning, (LONG type, SHORT * error), (type, error))                                          \
  S(18, CanStartTuning, (LONG type), (type))                                                                 \
  S(19, GetTuningStatus, (SHORT * status), (status))                                                         \
  S(20, SetTrigger, (LONG interval, BSTR text, LONG option, SHORT * error), (interval, text, option, error)) \
  S(21, GetTuningOption, (SHORT * option), (option))                                                         \
  S(22, GetTuningPointLimit, (SHORT * limit), (limit))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_TUNING_MEMBERS(M)                                                                                   \
  M(1, 8, GetTriggerMode, (LONG * mode), (mode), (VT_I4 | VT_BYREF), {}, S_OK)                                   \
  M(2, 9, GetTriggerText, (BSTR * text), (text), (VT_BSTR | VT_BYREF), {}, S_OK)                                 \
  M(3, 10, GetTriggerOption, (SHORT * option), (option), (VT_I2 | VT_BYREF), {}, S_OK)                           \
  M(4, 11, GetTuningInfoList, (VARIANT * list), (list), (VT_VARIANT | VT_BYREF), {}, S_OK)                       \
  M(5, 12, AddTuningInfo, (ULONG info, SHORT * error), (info, error), (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)      \
  M(6, 13, ReplaceTuningInfo, (ULONG info, ULONG newSetting, SHORT * error), (info, newSetting, error),          \
    (VT_UI4, VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)                                                                \
  M(7, 14, UpdateTuningInfo, (ULONG info, LONG mode, SHORT * error), (info, mode, error),                        \
    (VT_UI4, VT_I4, VT_I2 | VT_BYREF), {}, S_OK)                                                                 \
  M(8, 15, RenameTuningInfo, (ULONG info, BSTR text, SHORT * error), (info, text, error),                        \
    (VT_UI4, VT_BSTR, VT_I2 | VT_BYREF), {}, S_OK)                                                               \
  M(9, 16, RemoveTuningInfo, (ULONG info, SHORT * error), (info, error), (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)   \
  M(10, 17, StartStopTuning, (LONG type, SHORT * error), (type, error), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK)     \
  M(11, 18, CanStartTuning, (LONG type), (type), (VT_I4), {}, S_OK)                                              \
  M(12, 19, GetTuningStatus, (SHORT * status), (status), (VT_I2 | VT_BYREF), {}, S_OK)                           \
  M(13, 20, SetTrigger, (LONG interval, BSTR text, LONG option, SHORT * error), (interval, text, option, error), \
    (VT_I4, VT_BSTR, VT_I4, VT_I2 | VT_BYREF), {}, S_OK)                                                         \
  M(14, 21, GetTuningOption, (SHORT * option), (option), (VT_I2 | VT_BYREF), {}, S_OK)                           \
  M(15, 22, GetTuningPointLimit, (SHORT * limit), (limit), (VT_I2 | VT_BYREF), {}, S_OK)
