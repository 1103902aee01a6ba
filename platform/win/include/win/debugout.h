// The debug-output channel.  Off by default: a process that wants the
// lines installs a sink (tests) or sets ZELT_DEBUG_OUTPUT=stderr.
#pragma once

#include <functional>
#include <string>

#include "win/base.h"

void OutputDebugStringA(LPCSTR text);
#define OutputDebugString OutputDebugStringA

namespace zw {
using DebugOutputSink = std::function<void(const std::string& text)>;
// Replaces the sink; an empty one turns the channel off.
void SetDebugOutputSink(DebugOutputSink sink);
// Whether anyone listens (callers may skip formatting when not).
bool DebugOutputEnabled();
}  // namespace zw
