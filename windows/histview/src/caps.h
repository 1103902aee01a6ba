// What the target's trace hardware offers: values of the processor
// definition's trace section, named extension calls on the trace, target
// and event command objects, and the display texts of option values kept
// in the add-in's "Trace.ini".  No state; every query answers its default
// or FALSE when the manager or the named function is missing.
#pragma once

#include <string>
#include <vector>

#include "oleaut/dispatch.h"

namespace histview {

using NumberList = std::vector<DWORD>;

// "1,0x10,010" as 1, 16, 8; empty text, empty list.
NumberList ParseNumberList(const std::string& text);

// A named call on an object's IDebugCommon: known is FALSE when the name
// is unknown (the answer is then that failure); out may be null.
HRESULT CallNamed(IUnknown* object, const char* name, const VARIANT& in, VARIANT* out, bool* known = nullptr);

LONG HasAddressMaps();
bool GetRecordModes(NumberList& list);
bool GetRecordingItems(NumberList& list);
bool GetSamplingModes(NumberList& list);
bool GetTagTimerClocks(NumberList& list);
bool GetScopes(NumberList& list);
bool GetTpcOutputs(NumberList& list);
bool GetRecordingSizes(NumberList& list);
LONG IsClearRunAllowed();
bool IsPcPdByScope();
bool IsOnChipDebugQuorAH();
bool HasBuiltinMcu();
bool HasTpcTpdOut();
HRESULT GetCpuAccessKinds(NumberList& list);
HRESULT GetDmaAccessKinds(NumberList& list);
LONG IsDmaSettingDisabled();
LONG IsModeChangeSetRun();
LONG IsTriggerDisabled();
bool HasEndBreak();
LONG GetMaskTraceControl();

bool IsMaskConnected();
bool IsEventSetRunEnabled();
bool NeedsPcTraceMessage();
bool IsPdRecordModeTarget();
bool IsTriggerBefore();
LONG GetTriggerPosition();
bool GetHeaderColumnSize(char* buffer, int size);
bool GetSpConvExpectFlag(LONG record);
bool PutPcTraceMessage(const std::string& text);
LONG GetTraceMcuMode();
bool PutTraceMcuMode(LONG mode);
bool GetTraceLevels(NumberList& list);
LONG GetPcPdDistinction();
bool IsTraceLocked();
bool HasPcTraceLevel();
bool GetWholePageItems(NumberList& list);

// "..\Config\Addins\Trace\Trace.ini" from the add-in module's folder.
std::string TraceIniPath();
// The text of key value in a section of that file ("" when missing).
std::string TraceIniLabel(const std::string& path, const char* section, LONG value);
std::string GetRecordModeLabel(LONG value);
std::string GetRecordingItemLabel(LONG value);
std::string GetTagTimerClockLabel(LONG value);
std::string GetScopeLabel(LONG value);
std::string GetDataRadixLabel(LONG value);
std::string GetBrixTraceFunctionLabel(LONG value);
std::string GetTpcOutputLabel(LONG value);
std::string GetAccessStateLabel(LONG value);

}  // namespace histview
