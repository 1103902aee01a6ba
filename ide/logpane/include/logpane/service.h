// The output window's service object, reached through the host's object
// lookup ("LogPane.Service").  Clients call its members by name through
// IDispatch, so they do not depend on the interface's slot order:
//   OutputMessage(BSTR tab, long kind, long code, BSTR text, BSTR module)
#pragma once

#include "com/base.h"

namespace logpane {

inline constexpr const char* kServiceObjectName = "LogPane.Service";
inline constexpr IID IID_IService = zc::MakeGuid("{07683B30-3DEA-11D4-95BB-0080451131D7}");

}  // namespace logpane
