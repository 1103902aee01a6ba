// VARIANT arguments of the tree's calls into the event command and the
// other windows.  None of them owns what it points to but EventListVariant.
#pragma once

#include <vector>

#include "oleaut/variant.h"

namespace runctl {

VARIANT ShortVariant(SHORT value);
VARIANT LongVariant(LONG value);
VARIANT BoolVariant(bool value);
VARIANT DispatchVariant(IDispatch* object);
// A VT_BYREF | VT_VARIANT pointing at target.
VARIANT ByRefVariant(VARIANT& target);
// A VT_ARRAY | VT_UI4 list of event numbers (the caller clears it).
VARIANT EventListVariant(const std::vector<ULONG>& events);

}  // namespace runctl
