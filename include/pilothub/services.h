// What the debugger server offers its clients through the host's object
// lookup ("PilotHubLib.Manager"): the identities of its interfaces and the
// result codes they share.  The server's objects are dual interfaces; a
// client that needs only a few members asks for the interface by its
// identity and calls the members by name through IDispatch (member names
// are the interface's own), so it does not depend on the slot order.
#pragma once

#include "com/base.h"
#include "pilothub/results.h"

namespace pilothub {

inline constexpr const char* kManagerObjectName = "PilotHubLib.Manager";

inline constexpr IID IID_IManager = zc::MakeGuid("{206E0F60-EA0B-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IExecutionCommand = zc::MakeGuid("{936E60A6-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IMemoryCommand = zc::MakeGuid("{936E60A8-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IRegisterCommand = zc::MakeGuid("{266F36C0-BA02-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ITargetCommand = zc::MakeGuid("{3AB54CEF-DE72-4912-877F-E30BEB736585}");
inline constexpr IID IID_IDebugCommon = zc::MakeGuid("{AF5429E5-DB60-4C91-8829-C1D3FE2D625F}");
inline constexpr IID IID_IMappingInfo = zc::MakeGuid("{A4FACB41-D25C-11D3-8DA1-00A0C960D5B5}");

// Events the server broadcasts through the host.
inline constexpr long kNotifyTargetConnected = 8192;
inline constexpr long kNotifyTargetDisconnected = 8193;

}  // namespace pilothub
