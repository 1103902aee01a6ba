// What the trace settings pages and dialogs share: the failure report,
// the marking of the debugger profile, the named getters and setters of
// the trace command, the trigger delay limit and which pages the trace
// settings sheet shows.
#pragma once

#include <vector>

#include "oleaut/dispatch.h"

namespace histview {

// A failed trace or event command: server codes through the manager under
// 0xE1110000, others as the system's text.
void ReportTraceFailure(HRESULT hr);
// The debugger profile is marked modified after settings were written.
void MarkTraceSettingsWritten();
// A named getter: value unchanged (FALSE) when no module knows the name or
// the call fails.
BOOL GetTraceNamed(const char* name, LONG& value);
// A named setter with a VT_UI4 value: S_OK when no module knows the name.
HRESULT PutTraceNamed(const char* name, LONG value);
// The largest trigger delay count: 0x10000 - N when the target's info word
// is not 2 and record mode 6 is offered, else N (the trace depth); the
// depth again when that is below minimum.
LONG TraceDelayLimit(LONG minimum);

// The pages of the trace settings sheet, in order.
enum class TracePage { KavelMode, Mode, Whole, Filter, PcPd, VornPcPd, AddressGroup };
std::vector<TracePage> TraceSettingsPages();

}  // namespace histview
