// The result codes the debugger server, its clients and the debug-function
// modules share, by name.  Codes that carry a target's error take it,
// negated, in the low byte (OrCode).
#pragma once

#include "com/base.h"

namespace pilothub {

// A function object that does not handle the request: the server asks the
// next one.
inline constexpr HRESULT kNotHandled = static_cast<HRESULT>(0x8004FE00);
// No module knows a named call; the request could not be carried out.
inline constexpr HRESULT kNotCarriedOut = static_cast<HRESULT>(0x8004FF00);
// A profile or settings entry that could not be applied.
inline constexpr HRESULT kSettingsNotApplied = static_cast<HRESULT>(0x80042100);
// No memory could be allocated.
inline constexpr HRESULT kNoMemory = static_cast<HRESULT>(0x80044000);
// A file that does not open.
inline constexpr HRESULT kFileNotOpened = static_cast<HRESULT>(0x80044100);
// A file that could not be renamed, read or written.
inline constexpr HRESULT kFileNotRenamed = static_cast<HRESULT>(0x80044300);
inline constexpr HRESULT kFileNotRead = static_cast<HRESULT>(0x80044400);
inline constexpr HRESULT kFileNotWritten = static_cast<HRESULT>(0x80044500);
// A file the system denied access to.
inline constexpr HRESULT kFileDenied = static_cast<HRESULT>(0x80044700);
// Target memory that may not be read or written, or only in part.
inline constexpr HRESULT kNotReadable = static_cast<HRESULT>(0x80042900);
inline constexpr HRESULT kNotWritable = static_cast<HRESULT>(0x80042800);
inline constexpr HRESULT kPartlyUnreadable = static_cast<HRESULT>(0x80042B00);
inline constexpr HRESULT kPartlyUnwritable = static_cast<HRESULT>(0x80042A00);
// A warning of a target object: an event's data value is wider than its
// access size, and only its low part is sent.
inline constexpr HRESULT kDataWiderThanAccess = static_cast<HRESULT>(0x80042700);
// The connection failed.
inline constexpr HRESULT kConnectFailed = static_cast<HRESULT>(0x80045000);
// An address expression that names nothing the program knows.
inline constexpr HRESULT kAddressNotResolved = static_cast<HRESULT>(0x80046000);
// The target could not read the memory.
inline constexpr HRESULT kReadFailed = static_cast<HRESULT>(0x80046100);
// Target memory cannot be read while the program executes.
inline constexpr HRESULT kTargetRunning = static_cast<HRESULT>(0x80046200);
// A failing memory write, combined with the low-level code.
inline constexpr HRESULT kWriteFailed = static_cast<HRESULT>(0x80046300);
// A register name that is not in the list.
inline constexpr HRESULT kNoSuchRegister = static_cast<HRESULT>(0x80046600);
// A register value that could not be written.
inline constexpr HRESULT kRegisterNotWritten = static_cast<HRESULT>(0x80046700);
// No start-up label resolves to an address.
inline constexpr HRESULT kNoStartupAddress = static_cast<HRESULT>(0x80048000);
// A function object refused the request (the item, kind or name is not
// allowed).
inline constexpr HRESULT kRequestRefused = static_cast<HRESULT>(0x80049000);
// The target refused a setting of a function object.
inline constexpr HRESULT kSettingRefused = static_cast<HRESULT>(0x80049100);
// Refused while the target program runs.
inline constexpr HRESULT kRefusedWhileRunning = static_cast<HRESULT>(0x80049130);
// A function object could not remove (or replace) an entry of its list.
inline constexpr HRESULT kRemoveRefused = static_cast<HRESULT>(0x80049200);
// An identifier or token that names no entry of a function object's list
// (the memory map's, an event's, a performance item's).
inline constexpr HRESULT kNoSuchEntry = static_cast<HRESULT>(0x80049300);
inline constexpr HRESULT kNoMapEntry = kNoSuchEntry;
// The target's event resources ran short.
inline constexpr HRESULT kNoEventResource = static_cast<HRESULT>(0x80049400);
// The target refused to clear what a function object set.
inline constexpr HRESULT kClearRefused = static_cast<HRESULT>(0x80049700);
// The target refused to set an event.
inline constexpr HRESULT kEventNotSet = static_cast<HRESULT>(0x80049E00);
// A trace format that may not be loaded while the target runs.
inline constexpr HRESULT kFormatWhileRunning = static_cast<HRESULT>(0x8004B030);

// The failures of an evaluation's address or access, by their error
// numbers 0x21 to 0x2B (0x25 has none): not readable, not writable, partly
// unreadable, partly unwritable, then the target's memory and register
// answers.
inline constexpr ULONG kAddressFailures[] = {static_cast<ULONG>(kNotReadable),
                                             static_cast<ULONG>(kNotWritable),
                                             static_cast<ULONG>(kPartlyUnreadable),
                                             static_cast<ULONG>(kPartlyUnwritable),
                                             0,
                                             static_cast<ULONG>(kReadFailed),
                                             static_cast<ULONG>(kAddressNotResolved),
                                             static_cast<ULONG>(kTargetRunning),
                                             static_cast<ULONG>(kWriteFailed),
                                             static_cast<ULONG>(kNoSuchRegister),
                                             static_cast<ULONG>(kRegisterNotWritten)};
// The failure of an error number; 0 for a number that names none.
constexpr HRESULT AddressFailureOf(ULONG number) {
  return number >= 0x21 && number <= 0x2B ? static_cast<HRESULT>(kAddressFailures[number - 0x21]) : 0;
}
// The error number of one of those failures; 0 for any other code.
constexpr ULONG AddressFailureNumber(HRESULT code) {
  for (ULONG n = 0x21; n <= 0x2B; ++n)
    if (AddressFailureOf(n) != 0 && AddressFailureOf(n) == code) return n;
  return 0;
}

// A code that carries a target's error r (negative): (-r) in the low byte.
inline HRESULT OrCode(HRESULT code, int r) {
  return static_cast<HRESULT>(static_cast<ULONG>(code) | static_cast<ULONG>(-r));
}

}  // namespace pilothub
