// What every part of the event side shares: the bound debugger objects,
// lists of event handles as they cross COM, the failure report, the
// resource request, the capabilities of the processor definition, the
// named call "IsEnableEventSetRun" and the change confirmation.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"
#include "dbgfunc/commands.h"
#include "oleaut/dispatch.h"
#include "pilothub/manager.h"

class CWnd;

namespace stopview {

using HandleList = std::vector<DWORD>;

pilothub::IEventCommand* Events();
pilothub::IManager* Manager();

// The handles a VARIANT holds: VT_UI4 (one) or VT_ARRAY|VT_UI4, each also
// by reference or inside a VARIANT reference.  False for any other type or
// a failing element read.
bool ReadHandles(const VARIANT& v, HandleList& out);
// A VT_ARRAY|VT_UI4 VARIANT of the handles (the caller clears it); VT_EMPTY
// when the array cannot be made.
VARIANT HandleArray(const HandleList& handles);
VARIANT OneHandle(DWORD handle);
// A SAFEARRAY of VT_UI4 handed back by reference (the server's list
// members): read into out and destroyed.  False when the call gave none.
bool TakeHandleArray(VARIANT& v, HandleList& out);
// An empty VT_BYREF|VT_ARRAY|VT_UI4 VARIANT over *array for a list member.
VARIANT ArrayOut(SAFEARRAY** array);

// Facility-4 failures with an error number above 1 go to the manager under
// 0xE1060000; others to a message box with the system text.
void ReportFailure(HRESULT hr);
// A request that ran short of event resources: true when the release
// dialog freed one (the caller repeats the request once).
bool ResourceRequestFreed(CWnd* parent, int mode = 2);

// An integer of section "Event" of the processor definition (0 when
// missing), read anew each time.
LONG EventCapability(const char* key);

// The event command's named call "IsEnableEventSetRun": with no handle,
// whether events may be set while the target runs; with one, whether that
// event may be changed while it runs.  An unknown name or a failure: no.
bool IsEnableEventSetRun(const DWORD* handle = nullptr);

bool TargetStopped();
LONG KindOf(DWORD handle);
SHORT TriggerOf(DWORD handle);
std::string CaptionOf(DWORD handle);
LONG ImageOf(DWORD handle);
bool IsEnabled(DWORD handle);
bool IsConnectionKind(LONG kind);

// The confirmation before an AND (0), OR (1) or sequence (2) change: TRUE
// to go ahead.
bool ConfirmEventChange(const HandleList& handles, int type);
// The notice form of the warning dialog with a string.
void ShowBreakWarning(UINT textId);

// The resource release dialog run over the holders, without the requested
// handles: IDOK when a resource was freed.
int RunEventRelease(CWnd* parent, const HandleList& requested, int mode);

// The text of a string of the add-in's resources.
std::string Text(UINT id);
// The text after the first "\n" (the whole text when there is none).
std::string AfterNewline(const std::string& text);

}  // namespace stopview
