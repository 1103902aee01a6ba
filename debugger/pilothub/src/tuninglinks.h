// What the tuning point and the variable share: partners found through the
// host, and the number readers of their value texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "com/comptr.h"
#include "oleaut/dispatch.h"

namespace pilothub::tuning {

// An object of the host's lookup ("PilotHubLib.MemoryCommand"), or null.
zc::ComPtr<IDispatch> HostPartner(const char* name);

// An object a member hands out through its one out parameter; null when
// it fails or hands out none.
zc::ComPtr<IDispatch> ObjectOut(IDispatch* object, const char* member);

// A type of the object-file manager with its typedef and qualifier links
// followed.
zc::ComPtr<IDispatch> BaseType(zc::ComPtr<IDispatch> type);

// A number with C prefixes and an optional sign, whose magnitude fits 32
// bits; nothing when characters are left over.
std::optional<std::int64_t> ReadSignedNumber(const std::string& text);

// A finite floating-point number with nothing left over.
std::optional<double> ReadFloat(const std::string& text);

}  // namespace pilothub::tuning
