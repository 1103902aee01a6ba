// The operations the item's setters and commands share: the host's and
// SymStore's objects, the target's state, the source service's queries and
// the calls of other add-ins' services by member name.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "calls.h"
#include "pilothub/results.h"

namespace pilotagent {

inline constexpr HRESULT kNoHandler = pilothub::kNotCarriedOut;
inline constexpr HRESULT kNoEvent = pilothub::kNoSuchEntry;
inline constexpr HRESULT kKindRefused = pilothub::kRequestRefused;

std::string StripDirectory(const std::string& path);
std::string GetShortPath(const std::string& path);
std::string Lower(std::string text);

// A 32-bit value a member answers through its last (out) parameter;
// fallback (and ok false) when the call does not answer S_OK.
LONG AskLong(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, LONG fallback,
             bool* ok = nullptr);
// The same for a 16-bit out parameter.
LONG AskShort(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, LONG fallback,
              bool* ok = nullptr);

Obj GetDebuggerManager();
Obj GetExecutionCommand();
Obj GetEventCommand();
Obj GetOmf();
Obj GetEvaluator();

bool IsTargetConnected();
bool IsTargetRunning();
bool IsTargetItem4096();
bool IsConnectedTargetKind2();
bool IsDebugMode();
bool IsIsaModeDevice();
// The manager's text of an address; E_FAIL (text unchanged) without one.
HRESULT FormatAddressText(LONG address, std::string& text);

bool IsProgramLoaded();
Obj CreateSourceObject();
Obj CreateSourceObjectAt(LONG address);
Obj CreateSourceByFileName(const std::string& path);
Obj CreateModuleByName(const std::string& name);
Obj CreateFunctionByName(const std::string& name);
Obj CreateOmfSection(LONG address);
// source attached by the path, or by the file name alone when the source
// service calls the path a source file; none when neither attaches.
Obj AttachSourceByPath(Obj source, const std::string& path);

LONG GetRealLine(const std::string& path, LONG line);
bool QueryIsSourceFile(const std::string& path);
void GetSourceFilePathName(const std::string& name, std::string& path);
void GetSourceNameOfPath(const std::string& path, std::string& name);

// A member of a service called by name (rule A): S_OK; the callee's own
// interface error (facility 4, code 0x0200 or above); E_FAIL for every
// other failure, a service that is not there among them.
HRESULT CallService(const char* progId, const char* member, WORD flags, std::initializer_list<VARIANT> args,
                    VARIANT* result = nullptr);
// A query of a service (rule B): false when it fails; result holds the answer.
bool QueryService(const char* progId, const char* member, std::initializer_list<VARIANT> args, VARIANT& result);
// The item as a VT_DISPATCH argument (not counted: it lives for the call).
VARIANT ItemArg(IDispatch* item);

// A VT_ARRAY | VT_UI4 variant of the values: 0; an empty list or a failed
// array leaves the variant and answers 1.
int MakeDWordArrayVariant(const std::vector<ULONG>& values, VARIANT* variant);

}  // namespace pilotagent
