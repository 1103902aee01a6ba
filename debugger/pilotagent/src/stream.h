// The hand-over list of the stream form: the objects that streams written
// in this process refer to.
#pragma once

#include <cstddef>

#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace pilotagent {

inline constexpr const IID& kIidOmfSource = symstore::IID_IOmfSource;
inline constexpr const IID& kIidOmfModule = symstore::IID_IOmfModule;
inline constexpr const IID& kIidOmfFunction = symstore::IID_IOmfFunction;

// The entries of the streams written last are kept; older ones are
// released when a newer stream is written.
inline constexpr std::size_t kHandOverStreams = 64;

std::size_t HandOverCount();
// Releases every entry (when the add-in is disconnected).
void ReleaseHandOverList();

}  // namespace pilotagent
