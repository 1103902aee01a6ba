// The operations of CExecutionFunction after the eight common ones, in slot order,
// and the members of IExecutionCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_EXECUTION_SLOTS(S)                                                                                \
  S(8, GetLoadFlashWrite, (VARIANT ignored, LONG * flag), (ignored, flag))                                     \
  S(9, SetLoadFlashWrite, (VARIANT ignored, LONG flag), (ignored, flag))                                       \
  S(10, GetReloadScript, (LONG ignored, LONG * flag), (ignored, flag))                                         \
  S(11, SetReloadScript, (LONG ignored, LONG flag), (ignored, flag))                                           \
  S(12, CanSetInterrupt, (LONG * state), (state))                                                              \
  S(13, SaveLoadSettings, (), ())                                                                              \
  S(14, GetLoadScriptFile, (LONG afterLoad, BSTR * file), (afterLoad, file))                                   \
  S(15, SetLoadScriptFile, (LONG afterLoad, BSTR file), (afterLoad, file))                                     \
  S(16, GetStartupLabel, (BSTR * label), (label))                                                              \
  S(17, SetStartupLabel, (BSTR label), (label))                                                                \
  S(18, GetSourcePath, (BSTR * path), (path))                                                                  \
  S(19, SetSourcePath, (BSTR path), (path))                                                                    \
  S(20, GetLoadFileSyncBuilder, (LONG * flag), (flag))                                                         \
  S(21, SetLoadFileSyncBuilder, (LONG flag), (flag))                                                           \
  S(22, GetLoadFile, (BSTR * path), (path))                                                                    \
  S(23, SetLoadFile, (BSTR path), (path))                                                                      \
  S(24, SetBreakInterrupt, (LONG value, SHORT value2), (value, value2))                                        \
  S(25, GetBreakInterrupt, (LONG * state, SHORT * cause), (state, cause))                                      \
  S(26, GetStepMode, (SHORT * mode), (mode))                                                                   \
  S(27, SetStepMode, (LONG mode), (mode))                                                                      \
  S(28, RefreshCallStack, (), ())                                                                              \
  S(29, GetCurrentFrameAddress, (LONG * address), (address))                                                   \
  S(30, GetStopCount, (LONG * count), (count))                                                                 \
  S(31, CheckStopped, (LONG force), (force))                                                                   \
  S(32, GetTopFrameLineNumber, (LONG * line), (line))                                                          \
  S(33, GetTopFrameSourceFile, (LONG withFolder, BSTR * file), (withFolder, file))                             \
  S(34, GetTopFrameFunctionName, (BSTR * name), (name))                                                        \
  S(35, GetTopFrameModuleName, (BSTR * name), (name))                                                          \
  S(36, GetFramePointer, (LONG * value), (value))                                                              \
  S(37, GetStackPointer, (LONG * value), (value))                                                              \
  S(38, GetProgramCounter, (LONG * value), (value))                                                            \
  S(39, GetCurrentLineNumber, (LONG * line), (line))                                                           \
  S(40, GetCurrentSourceFile, (LONG withFolder, BSTR * file), (withFolder, file))                              \
  S(41, GetCurrentFunctionName, (BSTR * name), (name))                                                         \
  S(42, GetCurrentModuleName, (BSTR * name), (name))                                                           \
  S(43, GetCurrentAddress, (LONG * address), (address))                                                        \
  S(44, GetCallStackInfoSourceFile, (ULONG frame, LONG withFolder, BSTR * file), (frame, withFolder, file))    \
  S(45, GetCallStackInfoAddress, (ULONG frame, LONG * address), (frame, address))                              \
  S(46, GetCallStackInfoLineNumber, (ULONG frame, LONG * line), (frame, line))                                 \
  S(47, GetCallStackInfoText, (ULONG frame, LONG flag, LONG format, BSTR * text), (frame, flag, format, text)) \
  S(48, GetCallStackInfoInterface, (ULONG frame, IUnknown * *unknown), (frame, unknown))                       \
  S(49, GetCallStackInfosOfSource, (BSTR functionName, VARIANT * frames), (functionName, frames))              \
  S(50, GetCallStackInfoArray, (VARIANT * frames), (frames))                                                   \
  S(51, SelectTopFrame, (), ())                                                                                \
  S(52, SelectBottomFrame, (), ())                                                                             \
  S(53, SelectUpperFrame, (), ())                                                                              \
  S(54, SelectLowerFrame, (), ())                                                                              \
  S(55, GetCpuStatus, (LONG * count), (count))                                                                 \
  S(56, IsStopped, (), ())                                                                                     \
  S(57, Finish, (), ())                                                                                        \
  S(58, Skipi, (), ())                                                                                         \
  S(59, Skip, (), ())                                                                                          \
  S(60, Nexti, (), ())                                                                                         \
  S(61, Next, (), ())                                                                                          \
  S(62, Stepi, (), ())                                                                                         \
  S(63, Step, (), ())                                                                                          \
  S(64, Stop, (), ())                                                                                          \
  S(65, SetProgramCounter, (LONG address), (address))                                                          \
  S(66, ResetTarget, (), ())                                                                                   \
  S(67, Reset, (), ())                                                                                         \
  S(68, GoToAddress, (LONG address), (address))                                                                \
  S(69, ResetGo, (), ())                                                                                       \
  S(70, Go, (), ())                                                                                            \
  S(71, CanSetInterruptLevel, (LONG * running), (running))                                                     \
  S(72, GetStepInterrupt, (LONG * value), (value))                                                             \
  S(73, SetStepInterrupt, (LONG value), (value))                                                               \
  S(74, GetInterrupt, (LONG * value), (value))                                                                 \
  S(75, SetInterrupt, (LONG value), (value))                                                                   \
  S(76, GetCurrentFrame, (LONG * index), (index))                                                              \
  S(77, SelectFrame, (LONG index), (index))                                                                    \
  S(78, GetBreakOnReset, (LONG * value), (value))                                                              \
  S(79, SetBreakOnReset, (LONG value), (value))                                                                \
  S(80, GetResetDisable, (LONG * value), (value))                                                              \
  S(81, SetResetDisable, (LONG value), (value))                                                                \
  S(82, GetResetControl, (SHORT * available), (available))                                                     \
  S(83, GetResetPinControl, (LONG * value), (value))                                                           \
  S(84, SetResetPinControl, (LONG value), (value))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_EXECUTION_MEMBERS(M)                                                                                      \
  M(                                                                                                                   \
      1, 76, GetCurrentFrame, (LONG * index), (index), (VT_I4 | VT_BYREF),                                             \
      {                                                                                                                \
        if (index) *index = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(2, 77, SelectFrame, (LONG index), (index), (VT_I4), {}, S_OK)                                                      \
  M(                                                                                                                   \
      3, 74, GetInterrupt, (LONG * value), (value), (VT_I4 | VT_BYREF),                                                \
      {                                                                                                                \
        if (value) *value = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(4, 75, SetInterrupt, (LONG value), (value), (VT_I4), {}, S_OK)                                                     \
  M(                                                                                                                   \
      5, 72, GetStepInterrupt, (LONG * value), (value), (VT_I4 | VT_BYREF),                                            \
      {                                                                                                                \
        if (value) *value = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(6, 73, SetStepInterrupt, (LONG value), (value), (VT_I4), {}, S_OK)                                                 \
  M(7, 71, CanSetInterruptLevel, (LONG * running), (running), (VT_I4 | VT_BYREF), {}, S_OK)                            \
  M(8, 70, Go, (), (), (), {}, S_OK)                                                                                   \
  M(9, 69, ResetGo, (), (), (), {}, S_OK)                                                                              \
  M(10, 68, GoToAddress, (LONG address), (address), (VT_I4), {}, S_OK)                                                 \
  M(11, 67, Reset, (), (), (), {}, S_OK)                                                                               \
  M(12, 66, ResetTarget, (), (), (), {}, S_OK)                                                                         \
  M(13, 65, SetProgramCounter, (LONG address), (address), (VT_I4), {}, S_OK)                                           \
  M(14, 64, Stop, (), (), (), {}, S_OK)                                                                                \
  M(15, 63, Step, (), (), (), {}, S_OK)                                                                                \
  M(16, 62, Stepi, (), (), (), {}, S_OK)                                                                               \
  M(17, 61, Next, (), (), (), {}, S_OK)                                                                                \
  M(18, 60, Nexti, (), (), (), {}, S_OK)                                                                               \
  M(19, 59, Skip, (), (), (), {}, S_OK)                                                                                \
  M(20, 58, Skipi, (), (), (), {}, S_OK)                                                                               \
  M(21, 57, Finish, (), (), (), {}, S_OK)                                                                              \
  M(22, 56, IsStopped, (), (), (), {}, S_FALSE)                                                                        \
  M(23, 55, GetCpuStatus, (LONG * count), (count), (VT_I4 | VT_BYREF), {}, S_OK)                                       \
  M(24, 54, SelectLowerFrame, (), (), (), {}, S_OK)                                                                    \
  M(25, 53, SelectUpperFrame, (), (), (), {}, S_OK)                                                                    \
  M(26, 52, SelectBottomFrame, (), (), (), {}, S_OK)                                                                   \
  M(27, 50, GetCallStackInfoArray, (VARIANT * frames), (frames), (VT_VARIANT | VT_BYREF), {}, S_OK)                    \
  M(28, 49, GetCallStackInfosOfSource, (BSTR functionName, VARIANT * frames), (functionName, frames),                  \
    (VT_BSTR, VT_VARIANT | VT_BYREF), {}, S_OK)                                                                        \
  M(29, 48, GetCallStackInfoInterface, (ULONG frame, IUnknown * *unknown), (frame, unknown),                           \
    (VT_UI4, VT_UNKNOWN | VT_BYREF), {}, S_OK)                                                                         \
  M(30, 47, GetCallStackInfoText, (ULONG frame, LONG flag, LONG format, BSTR * text), (frame, flag, format, text),     \
    (VT_UI4, VT_I4, VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)                                                              \
  M(31, 46, GetCallStackInfoLineNumber, (ULONG frame, LONG * line), (frame, line), (VT_UI4, VT_I4 | VT_BYREF), {},     \
    S_OK)                                                                                                              \
  M(32, 45, GetCallStackInfoAddress, (ULONG frame, LONG * address), (frame, address), (VT_UI4, VT_I4 | VT_BYREF), {},  \
    S_OK)                                                                                                              \
  M(33, 44, GetCallStackInfoSourceFile, (ULONG frame, LONG withFolder, BSTR * file), (frame, withFolder, file),        \
    (VT_UI4, VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)                                                                     \
  M(34, 43, GetCurrentAddress, (LONG * address), (address), (VT_I4 | VT_BYREF), {}, S_OK)                              \
  M(35, 42, GetCurrentModuleName, (BSTR * name), (name), (VT_BSTR | VT_BYREF), {}, S_OK)                               \
  M(36, 41, GetCurrentFunctionName, (BSTR * name), (name), (VT_BSTR | VT_BYREF), {}, S_OK)                             \
  M(37, 40, GetCurrentSourceFile, (LONG withFolder, BSTR * file), (withFolder, file), (VT_I4, VT_BSTR | VT_BYREF), {}, \
    S_OK)                                                                                                              \
  M(38, 39, GetCurrentLineNumber, (LONG * line), (line), (VT_I4 | VT_BYREF), {}, S_OK)                                 \
  M(39, 38, GetProgramCounter, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                  \
  M(40, 37, GetStackPointer, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                    \
  M(41, 36, GetFramePointer, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                    \
  M(42, 35, GetTopFrameModuleName, (BSTR * name), (name), (VT_BSTR | VT_BYREF), {}, S_OK)                              \
  M(43, 34, GetTopFrameFunctionName, (BSTR * name), (name), (VT_BSTR | VT_BYREF), {}, S_OK)                            \
  M(44, 33, GetTopFrameSourceFile, (LONG withFolder, BSTR * file), (withFolder, file), (VT_I4, VT_BSTR | VT_BYREF),    \
    {}, S_OK)                                                                                                          \
  M(45, 32, GetTopFrameLineNumber, (LONG * line), (line), (VT_I4 | VT_BYREF), {}, S_OK)                                \
  M(46, 31, CheckStopped, (LONG force), (force), (VT_I4), {}, S_OK)                                                    \
  M(                                                                                                                   \
      47, 30, GetStopCount, (LONG * count), (count), (VT_I4 | VT_BYREF),                                               \
      {                                                                                                                \
        if (count) *count = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(48, 29, GetCurrentFrameAddress, (LONG * address), (address), (VT_I4 | VT_BYREF), {}, S_OK)                         \
  M(49, 28, RefreshCallStack, (), (), (), {}, S_OK)                                                                    \
  M(                                                                                                                   \
      50, 26, GetStepMode, (SHORT * mode), (mode), (VT_I2 | VT_BYREF),                                                 \
      {                                                                                                                \
        if (mode) *mode = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(51, 27, SetStepMode, (LONG mode), (mode), (VT_I4), {}, S_OK)                                                       \
  M(52, 51, SelectTopFrame, (), (), (), {}, S_OK)                                                                      \
  M(53, 25, GetBreakInterrupt, (LONG * state, SHORT * cause), (state, cause), (VT_I4 | VT_BYREF, VT_I2 | VT_BYREF),    \
    {}, S_OK)                                                                                                          \
  M(54, 24, SetBreakInterrupt, (LONG value, SHORT value2), (value, value2), (VT_I4, VT_I2), {}, S_OK)                  \
  M(                                                                                                                   \
      55, 22, GetLoadFile, (BSTR * path), (path), (VT_BSTR | VT_BYREF),                                                \
      {                                                                                                                \
        if (path) *path = nullptr;                                                                                     \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(56, 23, SetLoadFile, (BSTR path), (path), (VT_BSTR), {}, S_OK)                                                     \
  M(                                                                                                                   \
      57, 20, GetLoadFileSyncBuilder, (LONG * flag), (flag), (VT_I4 | VT_BYREF),                                       \
      {                                                                                                                \
        if (flag) *flag = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(58, 21, SetLoadFileSyncBuilder, (LONG flag), (flag), (VT_I4), {}, S_OK)                                            \
  M(                                                                                                                   \
      59, 18, GetSourcePath, (BSTR * path), (path), (VT_BSTR | VT_BYREF),                                              \
      {                                                                                                                \
        if (path) *path = nullptr;                                                                                     \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(60, 19, SetSourcePath, (BSTR path), (path), (VT_BSTR), {}, S_OK)                                                   \
  M(                                                                                                                   \
      61, 16, GetStartupLabel, (BSTR * label), (label), (VT_BSTR | VT_BYREF),                                          \
      {                                                                                                                \
        if (label) *label = nullptr;                                                                                   \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(62, 17, SetStartupLabel, (BSTR label), (label), (VT_BSTR), {}, S_OK)                                               \
  M(                                                                                                                   \
      63, 14, GetLoadScriptFile, (LONG afterLoad, BSTR * file), (afterLoad, file), (VT_I4, VT_BSTR | VT_BYREF),        \
      {                                                                                                                \
        if (file) *file = nullptr;                                                                                     \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(64, 15, SetLoadScriptFile, (LONG afterLoad, BSTR file), (afterLoad, file), (VT_I4, VT_BSTR), {}, S_OK)             \
  M(65, 13, SaveLoadSettings, (), (), (), {}, S_OK)                                                                    \
  M(                                                                                                                   \
      66, 12, CanSetInterrupt, (LONG * state), (state), (VT_I4 | VT_BYREF),                                            \
      {                                                                                                                \
        if (state) *state = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(                                                                                                                   \
      67, 10, GetReloadScript, (LONG ignored, LONG * flag), (ignored, flag), (VT_I4, VT_I4 | VT_BYREF),                \
      {                                                                                                                \
        if (flag) *flag = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(68, 11, SetReloadScript, (LONG ignored, LONG flag), (ignored, flag), (VT_I4, VT_I4), {}, S_OK)                     \
  M(                                                                                                                   \
      69, 8, GetLoadFlashWrite, (VARIANT ignored, LONG * flag), (ignored, flag), (VT_VARIANT, VT_I4 | VT_BYREF),       \
      {                                                                                                                \
        if (flag) *flag = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(70, 9, SetLoadFlashWrite, (VARIANT ignored, LONG flag), (ignored, flag), (VT_VARIANT, VT_I4), {}, S_OK)            \
  M(                                                                                                                   \
      71, 78, GetBreakOnReset, (LONG * value), (value), (VT_I4 | VT_BYREF),                                            \
      {                                                                                                                \
        if (value) *value = -1;                                                                                        \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(72, 79, SetBreakOnReset, (LONG value), (value), (VT_I4), {}, S_OK)                                                 \
  M(73, 80, GetResetDisable, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                    \
  M(74, 81, SetResetDisable, (LONG value), (value), (VT_I4), {}, S_OK)                                                 \
  M(75, 82, GetResetControl, (SHORT * available), (available), (VT_I2 | VT_BYREF), {}, S_OK)                           \
  M(76, 83, GetResetPinControl, (LONG * value), (value), (VT_I4 | VT_BYREF), {}, S_OK)                                 \
  M(77, 84, SetResetPinControl, (LONG value), (value), (VT_I4), {}, S_OK)
