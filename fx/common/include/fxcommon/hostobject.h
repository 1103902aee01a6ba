// The host's objects by name ("TextDesk.SourceService",
// "PilotHubLib.TargetCommand", ...) queried for an interface.
#pragma once

#include "com/comptr.h"
#include "fxcommon/partners.h"

namespace fxc {

inline constexpr IID kIidSourceService = zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}");

// The object of that name queried for iid; null without a host, an object
// or the interface.
zc::ComPtr<IDispatch> HostObject(const Partners& partners, const char* name, REFIID iid);

}  // namespace fxc
