#include "channels_impl.h"

namespace tether {
CComThread* MakeSerialThread(const UPChannel&) { return nullptr; }
}  // namespace tether
