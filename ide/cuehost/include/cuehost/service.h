// The script host's service object, reached through the host's object
// lookup ("CueHost.Service").  Clients call its members by name through
// IDispatch, so they do not depend on the interface's slot order:
//   ScriptState (property get, short)
//   PutScriptValue(VARIANT value, long* result)
//   AddMessage(GUID* interface, BSTR source, BSTR text, BSTR helpFile,
//              long helpContext, long code, short output)
//   OutputText(BSTR text)
// The GUID travels by reference as a VT_BYREF | VT_UI1 pointer to its 16
// bytes.
#pragma once

#include "com/base.h"

namespace cuehost {

inline constexpr const char* kServiceObjectName = "CueHost.Service";
inline constexpr IID IID_IService = zc::MakeGuid("{6A101A05-360A-11D4-B712-0040264E7AF5}");

// Script-state value while a script runs.
inline constexpr short kScriptRunning = -1;

}  // namespace cuehost
