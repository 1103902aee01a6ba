// Before an item is RAM-monitored, the windows the processor definition
// names ("Watch"/"NoticeWindow") are asked to give up the RAM monitor; and
// the text that tells the user why the monitor refused an item.
#pragma once

#include <string>

#include "com/base.h"

namespace pilothub {
struct IManager;
}
namespace zaddin {
struct IApplication;
}

namespace exprview {

class RamMonitor;

inline constexpr LONG kNotifyNoticeWindow = 0x2600;

// True when every listed window allowed it (an empty list allows at once);
// the first refusal stops the broadcasts.
bool AskNoticeWindows(zaddin::IApplication* app, pilothub::IManager* manager);

// String 17755 with the monitor's text for an access conflict, else 11034
// with the free block count, else 11459.
std::string RamTraceRefusalText(const RamMonitor& monitor);

}  // namespace exprview
