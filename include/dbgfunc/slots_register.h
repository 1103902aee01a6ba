// The operations of CRegisterFunction after the eight common ones, in slot order,
// and the members of IRegisterCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_REGISTER_SLOTS(S)                                                                                 \
  S(8, IsFloatRegister, (BSTR name), (name))                                                                   \
  S(9, SetSPRegister, (LONG value), (value))                                                                   \
  S(10, LoadRegisters, (SHORT bank, SHORT exbank), (bank, exbank))                                             \
  S(11, GetRegisterPackText, (LONG set, LONG bank, VARIANT format, BSTR * text), (set, bank, format, text))    \
  S(12, IsBankNameEmpty, (LONG set), (set))                                                                    \
  S(13, IsFlagRegister, (LONG id), (id))                                                                       \
  S(14, ReadPCRegister, (LONG * value), (value))                                                               \
  S(15, SetPCRegister, (LONG value), (value))                                                                  \
  S(16, GetRegisterName, (LONG id, BSTR * name), (id, name))                                                   \
  S(17, GetRegisterIndex, (BSTR name, SHORT bank, LONG * id), (name, bank, id))                                \
  S(18, SetRegisterValueText, (LONG set, LONG bank, VARIANT format, BSTR name, BSTR text),                     \
    (set, bank, format, name, text))                                                                           \
  S(19, GetRegisterValueText, (LONG set, LONG bank, VARIANT format, BSTR name, BSTR * text),                   \
    (set, bank, format, name, text))                                                                           \
  S(20, GetSRRegister, (LONG * value), (value))                                                                \
  S(21, GetFPRegister, (LONG * value, LONG * bytes), (value, bytes))                                           \
  S(22, GetSPRegister, (LONG * value, LONG * bytes), (value, bytes))                                           \
  S(23, GetPCRegister, (LONG * value, LONG * bytes), (value, bytes))                                           \
  S(24, HasExtendedSet, (VARIANT * isFpu), (isFpu))                                                            \
  S(25, GetBankNameList, (LONG set, VARIANT * names), (set, names))                                            \
  S(26, GetPreviousRegisterValueText, (LONG set, LONG bank, VARIANT format, BSTR name, BSTR * text),           \
    (set, bank, format, name, text))                                                                           \
  S(27, GetRegisterWidths, (LONG set, LONG bank, VARIANT names, VARIANT * result), (set, bank, names, result)) \
  S(28, GetPreviousRegisterValue, (LONG set, LONG bank, BSTR name, LONG * value), (set, bank, name, value))    \
  S(29, IsRegisterValueChanged, (LONG set, LONG bank, BSTR name), (set, bank, name))                           \
  S(30, GetRegisterDisplayText, (LONG set, LONG bank, VARIANT format, BSTR * text), (set, bank, format, text)) \
  S(31, GetBankCount, (LONG set, SHORT * value), (set, value))                                                 \
  S(32, RefreshRegisters, (), ())                                                                              \
  S(33, SetRegisterValue, (LONG set, LONG bank, BSTR name, LONG value), (set, bank, name, value))              \
  S(34, GetRegisterValue, (LONG set, LONG bank, BSTR name, LONG * value), (set, bank, name, value))            \
  S(35, GetCurrentMode, (SHORT * value), (value))                                                              \
  S(36, GetPRIdRegister, (VARIANT in, VARIANT * out), (in, out))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_REGISTER_MEMBERS(M)                                                                                     \
  M(1, 34, GetRegisterValue, (LONG set, LONG bank, BSTR name, LONG * value), (set, bank, name, value),               \
    (VT_I4, VT_I4, VT_BSTR, VT_I4 | VT_BYREF), {}, S_OK)                                                             \
  M(2, 33, SetRegisterValue, (LONG set, LONG bank, BSTR name, LONG value), (set, bank, name, value),                 \
    (VT_I4, VT_I4, VT_BSTR, VT_I4), {}, S_OK)                                                                        \
  M(3, 32, RefreshRegisters, (), (), (), {}, S_OK)                                                                   \
  M(4, 31, GetBankCount, (LONG set, SHORT * value), (set, value), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK)               \
  M(5, 30, GetRegisterDisplayText, (LONG set, LONG bank, VARIANT format, BSTR * text), (set, bank, format, text),    \
    (VT_I4, VT_I4, VT_VARIANT, VT_BSTR | VT_BYREF), {}, S_OK)                                                        \
  M(6, 29, IsRegisterValueChanged, (LONG set, LONG bank, BSTR name), (set, bank, name), (VT_I4, VT_I4, VT_BSTR), {}, \
    S_OK)                                                                                                            \
  M(7, 28, GetPreviousRegisterValue, (LONG set, LONG bank, BSTR name, LONG * value), (set, bank, name, value),       \
    (VT_I4, VT_I4, VT_BSTR, VT_I4 | VT_BYREF), {}, S_OK)                                                             \
  M(8, 27, GetRegisterWidths, (LONG set, LONG bank, VARIANT names, VARIANT * result), (set, bank, names, result),    \
    (VT_I4, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF), {}, S_OK)                                                     \
  M(9, 26, GetPreviousRegisterValueText, (LONG set, LONG bank, VARIANT format, BSTR name, BSTR * text),              \
    (set, bank, format, name, text), (VT_I4, VT_I4, VT_VARIANT, VT_BSTR, VT_BSTR | VT_BYREF), {}, S_OK)              \
  M(10, 25, GetBankNameList, (LONG set, VARIANT * names), (set, names), (VT_I4, VT_VARIANT | VT_BYREF), {}, S_OK)    \
  M(11, 24, HasExtendedSet, (VARIANT * isFpu), (isFpu), (VT_VARIANT | VT_BYREF), {}, S_OK)                           \
  M(12, 23, GetPCRegister, (LONG * value, LONG * bytes), (value, bytes), (VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {},   \
    S_OK)                                                                                                            \
  M(13, 22, GetSPRegister, (LONG * value, LONG * bytes), (value, bytes), (VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {},   \
    S_OK)                                                                                                            \
  M(14, 21, GetFPRegister, (LONG * value, LONG * bytes), (value, bytes), (VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {},   \
    S_OK)                                                                                                            \
  M(15, 20, GetSRRegister, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                    \
  M(16, 19, GetRegisterValueText, (LONG set, LONG bank, VARIANT format, BSTR name, BSTR * text),                     \
    (set, bank, format, name, text), (VT_I4, VT_I4, VT_VARIANT, VT_BSTR, VT_BSTR | VT_BYREF), {}, S_OK)              \
  M(17, 18, SetRegisterValueText, (LONG set, LONG bank, VARIANT format, BSTR name, BSTR text),                       \
    (set, bank, format, name, text), (VT_I4, VT_I4, VT_VARIANT, VT_BSTR, VT_BSTR), {}, S_OK)                         \
  M(18, 35, GetCurrentMode, (SHORT * value), (value), (VT_I2 | VT_BYREF), {}, S_OK)                                  \
  M(19, 17, GetRegisterIndex, (BSTR name, SHORT bank, LONG * id), (name, bank, id),                                  \
    (VT_BSTR, VT_I2, VT_I4 | VT_BYREF), {}, S_OK)                                                                    \
  M(20, 16, GetRegisterName, (LONG id, BSTR * name), (id, name), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)              \
  M(21, 15, SetPCRegister, (LONG value), (value), (VT_I4), {}, S_OK)                                                 \
  M(22, 14, ReadPCRegister, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                   \
  M(23, 13, IsFlagRegister, (LONG id), (id), (VT_I4), {}, S_OK)                                                      \
  M(24, 12, IsBankNameEmpty, (LONG set), (set), (VT_I4), {}, S_OK)                                                   \
  M(25, 11, GetRegisterPackText, (LONG set, LONG bank, VARIANT format, BSTR * text), (set, bank, format, text),      \
    (VT_I4, VT_I4, VT_VARIANT, VT_BSTR | VT_BYREF), {}, S_OK)                                                        \
  M(26, 10, LoadRegisters, (SHORT bank, SHORT exbank), (bank, exbank), (VT_I2, VT_I2), {}, S_OK)                     \
  M(27, 9, SetSPRegister, (LONG value), (value), (VT_I4), {}, S_OK)                                                  \
  M(28, 8, IsFloatRegister, (BSTR name), (name), (VT_BSTR), {}, S_OK)
