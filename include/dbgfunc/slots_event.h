// The operations of CEventFunction after the eight common ones, in slot order,
// and the members of IEventCommand in interface order with the slot each reaches.
// This list drives the function class, the command interface, its forwarding,
// its dispatch table and the recording function object of the tests.
#pragma once

// S(slot, name, parameters, arguments)
#define ZELT_EVENT_SLOTS(S)                                                                                       \
  S(8, GetTriggerOutLevel, (SHORT * level), (level))                                                              \
  S(9, SetTriggerOutLevel, (LONG level), (level))                                                                 \
  S(10, IsRSoftBreak, (ULONG event), (event))                                                                     \
  S(11, IsNextBreakKindScarce, (), ())                                                                            \
  S(12, SetExtraEvents, (LONG count), (count))                                                                    \
  S(13, IsKindUnusable, (LONG kind), (kind))                                                                      \
  S(14, IsBreakRefused, (VARIANT address, LONG kind), (address, kind))                                            \
  S(15, RemoveUserTrigger, (LONG id), (id))                                                                       \
  S(16, AddUserTrigger, (LONG id, BSTR name), (id, name))                                                         \
  S(17, GetResourceShortageAction, (LONG * action), (action))                                                     \
  S(18, SetResourceShortageAction, (LONG action), (action))                                                       \
  S(19, IsNextBreakReserved, (LONG * reserved), (reserved))                                                       \
  S(20, ReserveNextBreak, (LONG reserve), (reserve))                                                              \
  S(21, GetTriggerOutTime, (LONG * time), (time))                                                                 \
  S(22, SetTriggerOutTime, (LONG time), (time))                                                                   \
  S(23, RemoveHeldEvent, (BSTR name), (name))                                                                     \
  S(24, GetHeldEvent, (BSTR name, IUnknown * *event), (name, event))                                              \
  S(25, GetBreakMapUpdate, (LONG * active), (active))                                                             \
  S(26, SetBreakMapUpdate, (LONG active), (active))                                                               \
  S(27, IsPlainExecutionEventInfo, (ULONG info), (info))                                                          \
  S(28, GetSensitive, (LONG * value), (value))                                                                    \
  S(29, GetEventSubKindMax, (LONG group, SHORT * count), (group, count))                                          \
  S(30, GetConnectionName, (ULONG connection, BSTR * name), (connection, name))                                   \
  S(31, GetItemByName, (BSTR name, LONG * index), (name, index))                                                  \
  S(32, GetEventAt, (LONG index, ULONG * event), (index, event))                                                  \
  S(33, GetMarkerImage, (LONG image, SHORT style, LONG * converted), (image, style, converted))                   \
  S(34, GetAddressMarkerImage, (LONG address, LONG * image), (address, image))                                    \
  S(35, GetEventImageIndex, (ULONG object, LONG * image), (object, image))                                        \
  S(36, GetImageStrip, (SHORT size, LONG * bitmap), (size, bitmap))                                               \
  S(37, IsUngroupedEvent, (ULONG event), (event))                                                                 \
  S(38, RemoveHeldEvents, (), ())                                                                                 \
  S(39, CopyFirstHeldEvent, (IUnknown * *event), (event))                                                         \
  S(40, SetHeldEvent, (ULONG info), (info))                                                                       \
  S(41, GetTriggerName, (LONG id, BSTR * name), (id, name))                                                       \
  S(42, GetTriggerId, (BSTR name, SHORT * id), (name, id))                                                        \
  S(43, GetTriggerNameList, (VARIANT list), (list))                                                               \
  S(44, GetPassCountMax, (LONG * count), (count))                                                                 \
  S(45, CreateSequenceClear, (VARIANT events, VARIANT sequences), (events, sequences))                            \
  S(46, SetBreakItemsEnabled, (LONG enable), (enable))                                                            \
  S(47, RemoveBreakItems, (), ())                                                                                 \
  S(48, GetBreakItems, (VARIANT list), (list))                                                                    \
  S(49, FindBreakAtLine, (BSTR file, LONG line, ULONG * event), (file, line, event))                              \
  S(50, HasBreakKindEvent, (VARIANT list), (list))                                                                \
  S(51, IsBreakMapComplete, (), ())                                                                               \
  S(52, IsOutsideBreakMap, (ULONG object), (object))                                                              \
  S(53, GetFreeEventPoints, (VARIANT list), (list))                                                               \
  S(54, GetSequenceInfo, (ULONG sequence, VARIANT steps, VARIANT clearList, BSTR * name),                         \
    (sequence, steps, clearList, name))                                                                           \
  S(55, GetEventAddressCondition, (ULONG event, SHORT * condition), (event, condition))                           \
  S(56, GetEventAddressRange, (ULONG event, LONG * start, LONG * end), (event, start, end))                       \
  S(57, GetEventAddressType, (ULONG event, SHORT * type), (event, type))                                          \
  S(58, GetEventTrigger, (ULONG object, SHORT * trigger), (object, trigger))                                      \
  S(59, MoveEventToLines, (ULONG event, LONG start, LONG end), (event, start, end))                               \
  S(60, AddEventPointAtRange, (LONG start, LONG end, SHORT trigger), (start, end, trigger))                       \
  S(61, AddEventAtLines, (BSTR file, LONG start, LONG end, SHORT trigger, SHORT resolveFlag),                     \
    (file, start, end, trigger, resolveFlag))                                                                     \
  S(62, IsEventPoint, (ULONG event), (event))                                                                     \
  S(63, MoveEventToLine, (ULONG event, LONG line), (event, line))                                                 \
  S(64, AddBreakAtAddress, (LONG address, LONG kind), (address, kind))                                            \
  S(65, AddEventAtLine, (BSTR file, LONG line, LONG kind, SHORT resolveFlag), (file, line, kind, resolveFlag))    \
  S(66, IsHardBreak, (ULONG event), (event))                                                                      \
  S(67, IsSoftBreak, (ULONG event), (event))                                                                      \
  S(68, FindBreakAtAddress, (LONG address, ULONG * event), (address, event))                                      \
  S(69, GetBreakMapAuto, (LONG * mode), (mode))                                                                   \
  S(70, SetBreakMapAuto, (LONG mode), (mode))                                                                     \
  S(71, GetBreakMapAreaSize, (LONG * size), (size))                                                               \
  S(72, SetBreakMapArea, (LONG index, LONG address), (index, address))                                            \
  S(73, GetBreakMapArea, (LONG index, LONG * start), (index, start))                                              \
  S(74, GetBreakMapAreaIndices, (VARIANT list), (list))                                                           \
  S(75, HasNoBreakMap, (), ())                                                                                    \
  S(76, ClearTemporaryBreak, (), ())                                                                              \
  S(77, SetTemporaryBreak, (LONG address), (address))                                                             \
  S(78, CopyItem, (ULONG object, IUnknown * *copy), (object, copy))                                               \
  S(79, GetEventText, (ULONG object, BSTR * text), (object, text))                                                \
  S(80, GetStatusNames, (VARIANT list), (list))                                                                   \
  S(81, GetShortageCandidates, (VARIANT list, LONG * detail), (list, detail))                                     \
  S(82, IsNoShortagePending, (), ())                                                                              \
  S(83, GetEventSourceLines, (ULONG event, LONG * start, LONG * end), (event, start, end))                        \
  S(84, GetEventSourceFile, (ULONG event, BSTR * file), (event, file))                                            \
  S(85, GetEventItems, (VARIANT list), (list))                                                                    \
  S(86, GetEventOwner, (ULONG event, ULONG * connection), (event, connection))                                    \
  S(87, GetConnectionMembers, (ULONG connection, VARIANT list), (connection, list))                               \
  S(88, GetTopLevelItems, (VARIANT list), (list))                                                                 \
  S(89, GetItemKind, (ULONG object, LONG * kind), (object, kind))                                                 \
  S(90, ModifySequenceWithClear, (ULONG sequence, VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name),    \
    (sequence, steps, trigger, clearList, name))                                                                  \
  S(91, CreateSequenceWithClear, (VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name),                    \
    (steps, trigger, clearList, name))                                                                            \
  S(92, SetEventConnection, (ULONG connection, VARIANT list, SHORT type, SHORT trigger, BSTR name),               \
    (connection, list, type, trigger, name))                                                                      \
  S(93, AddEventToConnection, (ULONG connection, ULONG event), (connection, event))                               \
  S(94, EnableEvent, (ULONG object, LONG asBreak), (object, asBreak))                                             \
  S(95, CreateEventConnection, (VARIANT list, SHORT type, SHORT trigger, BSTR name), (list, type, trigger, name)) \
  S(96, IsItemSet, (ULONG object), (object))                                                                      \
  S(97, SetAllItemsEnabled, (LONG enable), (enable))                                                              \
  S(98, SetEventsEnabled, (VARIANT list, LONG enable), (list, enable))                                            \
  S(99, RemoveAllItems, (), ())                                                                                   \
  S(100, RemoveEventItems, (VARIANT list), (list))                                                                \
  S(101, ApplyEventSetting, (ULONG event, ULONG settings), (event, settings))                                     \
  S(102, AddEventInfo, (ULONG info), (info))

// M(member, slot, name, parameters, arguments, dispatch types, defaults, empty-list result)
#define ZELT_EVENT_MEMBERS(M)                                                                                          \
  M(1, 102, AddEventInfo, (ULONG info), (info), (VT_UI4), {}, S_OK)                                                    \
  M(2, 101, ApplyEventSetting, (ULONG event, ULONG settings), (event, settings), (VT_UI4, VT_UI4), {}, S_OK)           \
  M(3, 100, RemoveEventItems, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                          \
  M(4, 99, RemoveAllItems, (), (), (), {}, S_OK)                                                                       \
  M(5, 98, SetEventsEnabled, (VARIANT list, LONG enable), (list, enable), (VT_VARIANT, VT_I4), {}, S_OK)               \
  M(6, 97, SetAllItemsEnabled, (LONG enable), (enable), (VT_I4), {}, S_OK)                                             \
  M(7, 96, IsItemSet, (ULONG object), (object), (VT_UI4), {}, S_OK)                                                    \
  M(8, 95, CreateEventConnection, (VARIANT list, SHORT type, SHORT trigger, BSTR name), (list, type, trigger, name),   \
    (VT_VARIANT, VT_I2, VT_I2, VT_BSTR), {}, S_OK)                                                                     \
  M(9, 94, EnableEvent, (ULONG object, LONG asBreak), (object, asBreak), (VT_UI4, VT_I4), {}, S_OK)                    \
  M(10, 93, AddEventToConnection, (ULONG connection, ULONG event), (connection, event), (VT_UI4, VT_UI4), {}, S_OK)    \
  M(11, 92, SetEventConnection, (ULONG connection, VARIANT list, SHORT type, SHORT trigger, BSTR name),                \
    (connection, list, type, trigger, name), (VT_UI4, VT_VARIANT, VT_I2, VT_I2, VT_BSTR), {}, S_OK)                    \
  M(12, 91, CreateSequenceWithClear, (VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name),                     \
    (steps, trigger, clearList, name), (VT_VARIANT, VT_I2, VT_VARIANT, VT_BSTR), {}, S_OK)                             \
  M(13, 90, ModifySequenceWithClear, (ULONG sequence, VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name),     \
    (sequence, steps, trigger, clearList, name), (VT_UI4, VT_VARIANT, VT_I2, VT_VARIANT, VT_BSTR), {}, S_OK)           \
  M(14, 89, GetItemKind, (ULONG object, LONG * kind), (object, kind), (VT_UI4, VT_I4 | VT_BYREF), {}, S_OK)            \
  M(15, 88, GetTopLevelItems, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                          \
  M(16, 87, GetConnectionMembers, (ULONG connection, VARIANT list), (connection, list), (VT_UI4, VT_VARIANT), {},      \
    S_OK)                                                                                                              \
  M(17, 86, GetEventOwner, (ULONG event, ULONG * connection), (event, connection), (VT_UI4, VT_UI4 | VT_BYREF), {},    \
    S_OK)                                                                                                              \
  M(18, 85, GetEventItems, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                             \
  M(19, 84, GetEventSourceFile, (ULONG event, BSTR * file), (event, file), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)     \
  M(20, 83, GetEventSourceLines, (ULONG event, LONG * start, LONG * end), (event, start, end),                         \
    (VT_UI4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {}, S_OK)                                                            \
  M(21, 82, IsNoShortagePending, (), (), (), {}, S_OK)                                                                 \
  M(22, 81, GetShortageCandidates, (VARIANT list, LONG * detail), (list, detail), (VT_VARIANT, VT_I4 | VT_BYREF), {},  \
    S_OK)                                                                                                              \
  M(23, 80, GetStatusNames, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                            \
  M(24, 79, GetEventText, (ULONG object, BSTR * text), (object, text), (VT_UI4, VT_BSTR | VT_BYREF), {}, S_OK)         \
  M(25, 78, CopyItem, (ULONG object, IUnknown * *copy), (object, copy), (VT_UI4, VT_UNKNOWN | VT_BYREF), {}, S_OK)     \
  M(26, 77, SetTemporaryBreak, (LONG address), (address), (VT_I4), {}, S_OK)                                           \
  M(27, 76, ClearTemporaryBreak, (), (), (), {}, S_OK)                                                                 \
  M(28, 75, HasNoBreakMap, (), (), (), {}, S_OK)                                                                       \
  M(29, 74, GetBreakMapAreaIndices, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                    \
  M(30, 73, GetBreakMapArea, (LONG index, LONG * start), (index, start), (VT_I4, VT_I4 | VT_BYREF), {}, S_OK)          \
  M(31, 72, SetBreakMapArea, (LONG index, LONG address), (index, address), (VT_I4, VT_I4), {}, S_OK)                   \
  M(                                                                                                                   \
      32, 71, GetBreakMapAreaSize, (LONG * size), (size), (VT_I4 | VT_BYREF),                                          \
      {                                                                                                                \
        if (size) *size = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(33, 70, SetBreakMapAuto, (LONG mode), (mode), (VT_I4), {}, S_OK)                                                   \
  M(                                                                                                                   \
      34, 69, GetBreakMapAuto, (LONG * mode), (mode), (VT_I4 | VT_BYREF),                                              \
      {                                                                                                                \
        if (mode) *mode = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(35, 68, FindBreakAtAddress, (LONG address, ULONG * event), (address, event), (VT_I4, VT_UI4 | VT_BYREF), {}, S_OK) \
  M(36, 67, IsSoftBreak, (ULONG event), (event), (VT_UI4), {}, S_OK)                                                   \
  M(37, 66, IsHardBreak, (ULONG event), (event), (VT_UI4), {}, S_OK)                                                   \
  M(38, 65, AddEventAtLine, (BSTR file, LONG line, LONG kind, SHORT resolveFlag), (file, line, kind, resolveFlag),     \
    (VT_BSTR, VT_I4, VT_I4, VT_I2), {}, S_OK)                                                                          \
  M(39, 64, AddBreakAtAddress, (LONG address, LONG kind), (address, kind), (VT_I4, VT_I4), {}, S_OK)                   \
  M(40, 63, MoveEventToLine, (ULONG event, LONG line), (event, line), (VT_UI4, VT_I4), {}, S_OK)                       \
  M(41, 62, IsEventPoint, (ULONG event), (event), (VT_UI4), {}, S_OK)                                                  \
  M(42, 61, AddEventAtLines, (BSTR file, LONG start, LONG end, SHORT trigger, SHORT resolveFlag),                      \
    (file, start, end, trigger, resolveFlag), (VT_BSTR, VT_I4, VT_I4, VT_I2, VT_I2), {}, S_OK)                         \
  M(43, 60, AddEventPointAtRange, (LONG start, LONG end, SHORT trigger), (start, end, trigger), (VT_I4, VT_I4, VT_I2), \
    {}, S_OK)                                                                                                          \
  M(44, 59, MoveEventToLines, (ULONG event, LONG start, LONG end), (event, start, end), (VT_UI4, VT_I4, VT_I4), {},    \
    S_OK)                                                                                                              \
  M(45, 58, GetEventTrigger, (ULONG object, SHORT * trigger), (object, trigger), (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK) \
  M(46, 57, GetEventAddressType, (ULONG event, SHORT * type), (event, type), (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)     \
  M(47, 56, GetEventAddressRange, (ULONG event, LONG * start, LONG * end), (event, start, end),                        \
    (VT_UI4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF), {}, S_OK)                                                            \
  M(48, 55, GetEventAddressCondition, (ULONG event, SHORT * condition), (event, condition),                            \
    (VT_UI4, VT_I2 | VT_BYREF), {}, S_OK)                                                                              \
  M(49, 54, GetSequenceInfo, (ULONG sequence, VARIANT steps, VARIANT clearList, BSTR * name),                          \
    (sequence, steps, clearList, name), (VT_UI4, VT_VARIANT, VT_VARIANT, VT_BSTR | VT_BYREF), {}, S_OK)                \
  M(50, 53, GetFreeEventPoints, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                        \
  M(51, 52, IsOutsideBreakMap, (ULONG object), (object), (VT_UI4), {}, S_OK)                                           \
  M(52, 51, IsBreakMapComplete, (), (), (), {}, S_OK)                                                                  \
  M(53, 50, HasBreakKindEvent, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                         \
  M(54, 49, FindBreakAtLine, (BSTR file, LONG line, ULONG * event), (file, line, event),                               \
    (VT_BSTR, VT_I4, VT_UI4 | VT_BYREF), {}, S_OK)                                                                     \
  M(55, 48, GetBreakItems, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                             \
  M(56, 47, RemoveBreakItems, (), (), (), {}, S_OK)                                                                    \
  M(57, 46, SetBreakItemsEnabled, (LONG enable), (enable), (VT_I4), {}, S_OK)                                          \
  M(58, 45, CreateSequenceClear, (VARIANT events, VARIANT sequences), (events, sequences), (VT_VARIANT, VT_VARIANT),   \
    {}, S_OK)                                                                                                          \
  M(                                                                                                                   \
      59, 44, GetPassCountMax, (LONG * count), (count), (VT_I4 | VT_BYREF),                                            \
      {                                                                                                                \
        if (count) *count = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(60, 43, GetTriggerNameList, (VARIANT list), (list), (VT_VARIANT), {}, S_OK)                                        \
  M(61, 42, GetTriggerId, (BSTR name, SHORT * id), (name, id), (VT_BSTR, VT_I2 | VT_BYREF), {}, S_OK)                  \
  M(62, 41, GetTriggerName, (LONG id, BSTR * name), (id, name), (VT_I4, VT_BSTR | VT_BYREF), {}, S_OK)                 \
  M(63, 40, SetHeldEvent, (ULONG info), (info), (VT_UI4), {}, S_OK)                                                    \
  M(64, 39, CopyFirstHeldEvent, (IUnknown * *event), (event), (VT_UNKNOWN | VT_BYREF), {}, S_OK)                       \
  M(65, 38, RemoveHeldEvents, (), (), (), {}, S_OK)                                                                    \
  M(66, 37, IsUngroupedEvent, (ULONG event), (event), (VT_UI4), {}, S_OK)                                              \
  M(                                                                                                                   \
      67, 36, GetImageStrip, (SHORT size, LONG * bitmap), (size, bitmap), (VT_I2, VT_I4 | VT_BYREF),                   \
      {                                                                                                                \
        if (bitmap) *bitmap = 0;                                                                                       \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(                                                                                                                   \
      68, 35, GetEventImageIndex, (ULONG object, LONG * image), (object, image), (VT_UI4, VT_I4 | VT_BYREF),           \
      {                                                                                                                \
        if (image) *image = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(                                                                                                                   \
      69, 34, GetAddressMarkerImage, (LONG address, LONG * image), (address, image), (VT_I4, VT_I4 | VT_BYREF),        \
      {                                                                                                                \
        if (image) *image = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(70, 33, GetMarkerImage, (LONG image, SHORT style, LONG * converted), (image, style, converted),                    \
    (VT_I4, VT_I2, VT_I4 | VT_BYREF), {}, S_OK)                                                                        \
  M(71, 32, GetEventAt, (LONG index, ULONG * event), (index, event), (VT_I4, VT_UI4 | VT_BYREF), {}, S_OK)             \
  M(72, 31, GetItemByName, (BSTR name, LONG * index), (name, index), (VT_BSTR, VT_I4 | VT_BYREF), {}, S_OK)            \
  M(73, 30, GetConnectionName, (ULONG connection, BSTR * name), (connection, name), (VT_UI4, VT_BSTR | VT_BYREF), {},  \
    S_OK)                                                                                                              \
  M(74, 29, GetEventSubKindMax, (LONG group, SHORT * count), (group, count), (VT_I4, VT_I2 | VT_BYREF), {}, S_OK)      \
  M(                                                                                                                   \
      75, 28, GetSensitive, (LONG * value), (value), (VT_I4 | VT_BYREF),                                               \
      {                                                                                                                \
        if (value) *value = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(76, 27, IsPlainExecutionEventInfo, (ULONG info), (info), (VT_UI4), {}, S_OK)                                       \
  M(77, 26, SetBreakMapUpdate, (LONG active), (active), (VT_I4), {}, S_OK)                                             \
  M(                                                                                                                   \
      78, 25, GetBreakMapUpdate, (LONG * active), (active), (VT_I4 | VT_BYREF),                                        \
      {                                                                                                                \
        if (active) *active = 0;                                                                                       \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(79, 24, GetHeldEvent, (BSTR name, IUnknown * *event), (name, event), (VT_BSTR, VT_UNKNOWN | VT_BYREF), {}, S_OK)   \
  M(80, 23, RemoveHeldEvent, (BSTR name), (name), (VT_BSTR), {}, S_OK)                                                 \
  M(                                                                                                                   \
      81, 21, GetTriggerOutTime, (LONG * time), (time), (VT_I4 | VT_BYREF),                                            \
      {                                                                                                                \
        if (time) *time = 0;                                                                                           \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(82, 22, SetTriggerOutTime, (LONG time), (time), (VT_I4), {}, S_OK)                                                 \
  M(                                                                                                                   \
      83, 19, IsNextBreakReserved, (LONG * reserved), (reserved), (VT_I4 | VT_BYREF),                                  \
      {                                                                                                                \
        if (reserved) *reserved = 0;                                                                                   \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(84, 20, ReserveNextBreak, (LONG reserve), (reserve), (VT_I4), {}, S_OK)                                            \
  M(                                                                                                                   \
      85, 17, GetResourceShortageAction, (LONG * action), (action), (VT_I4 | VT_BYREF),                                \
      {                                                                                                                \
        if (action) *action = 0;                                                                                       \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(86, 18, SetResourceShortageAction, (LONG action), (action), (VT_I4), {}, S_OK)                                     \
  M(87, 16, AddUserTrigger, (LONG id, BSTR name), (id, name), (VT_I4, VT_BSTR), {}, S_OK)                              \
  M(88, 15, RemoveUserTrigger, (LONG id), (id), (VT_I4), {}, S_OK)                                                     \
  M(89, 13, IsKindUnusable, (LONG kind), (kind), (VT_I4), {}, S_OK)                                                    \
  M(90, 14, IsBreakRefused, (VARIANT address, LONG kind), (address, kind), (VT_VARIANT, VT_I4), {}, S_OK)              \
  M(91, 12, SetExtraEvents, (LONG count), (count), (VT_I4), {}, S_OK)                                                  \
  M(92, 11, IsNextBreakKindScarce, (), (), (), {}, S_OK)                                                               \
  M(93, 10, IsRSoftBreak, (ULONG event), (event), (VT_UI4), {}, S_OK)                                                  \
  M(                                                                                                                   \
      94, 8, GetTriggerOutLevel, (SHORT * level), (level), (VT_I2 | VT_BYREF),                                         \
      {                                                                                                                \
        if (level) *level = 0;                                                                                         \
      },                                                                                                               \
      S_OK)                                                                                                            \
  M(95, 9, SetTriggerOutLevel, (LONG level), (level), (VT_I4), {}, S_OK)
