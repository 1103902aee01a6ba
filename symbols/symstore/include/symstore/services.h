// Everything SymStore reaches outside itself, through the host's object
// lookup: each operation looks its service up anew, holds it for the call
// only and answers a plain result; none raises or shows anything.
#pragma once

#include <cstdint>

#include "com/base.h"
#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "oleaut/variant.h"

namespace symstore {

// Service lookups: the interface query's result; E_NOINTERFACE without a
// host application object or when the host gives no object.
HRESULT GetDebuggerManager(IDispatch** out);
HRESULT GetExecutionCommand(IDispatch** out);
HRESULT GetMemoryCommand(IDispatch** out);
HRESULT GetRegisterCommand(IDispatch** out);
HRESULT GetTargetCommand(IDispatch** out);
HRESULT GetCueService(IDispatch** out);
HRESULT GetOutputService(IDispatch** out);

// Host.
int RaiseHostNotification(long id, const VARIANT* first, const VARIANT* second, long flag);
void HostProjectFolders(CString& project, CString& work);

// Debugger manager.
DWORD GetTargetMaxAddress();
int FormatTargetAddress(DWORD address, CString& text);
// Format codes 2, 3 and 4 (binary, octal, decimal) print the value as an
// unsigned long; other codes use the debugger's address format.
int FormatAddressInRadix(DWORD value, int format, CString& text);
int FormatAddressRange(DWORD first, DWORD second, CString& text);
int IsRangeInTarget(DWORD start, DWORD length);
int IsTargetBigEndian();
int IsTargetConnected();
int IsTargetRunning();
int GetProfileIntValue(const char* section, const char* key, std::int32_t& value);
int WriteProfileIntValue(const char* section, const char* key, std::int32_t value);
int HasProfileString(const char* section, const char* key);
int WriteConnectLogLine(const char* text);
int IsTargetGroupA();
int IsTargetGroupB();
int IsTargetGroupC();

// Frames: -1 when unknown.
DWORD GetScopePc();
DWORD GetFrameAddress();
DWORD GetFrameBase();

int IsMaskConnected();

// Script host and output window.
int IsScriptRunning();
HRESULT VariantToLong(const VARIANT& value, std::int32_t& result);
HRESULT ScriptAddMessage(const GUID& interfaceId, const char* source, const char* text, DWORD code);
HRESULT ScriptOutputText(const char* text);
// The output service's lookup result (the line's own answer is not one).
HRESULT WriteOutputWindow(const char* tab, long kind, DWORD code, const char* text);

// Target memory: 0 or a message number (0x60 reads, 0x61 writes by
// default, also without a target).
DWORD TargetReadInteger(DWORD address, int size, std::int32_t* value);
DWORD TargetReadFloat(DWORD address, int size, double* value);
DWORD TargetWriteInteger(DWORD address, int size, std::int32_t value);
DWORD TargetWriteFloat(DWORD address, int size, double value);
DWORD TargetWrite(DWORD address, int length, const BYTE* data, int width);
DWORD TargetRead(DWORD address, int length, BYTE* out, int width);
DWORD TargetFill(DWORD address, int patternLength, int repeat, const BYTE* pattern);
int GetTargetCacheMode(std::int16_t& value);
int SetTargetCacheMode(std::int16_t value);

// The memory map: entry identifiers in map order, an entry's name, its
// start and size texts (through the entry's mapping information object for
// the second pair).
int GetMapEntries(CDWordArray& entries);
int GetMapEntryName(DWORD entry, CString& name);
int GetMapEntryStartText(DWORD entry, CString& text);
int GetMapEntrySizeText(DWORD entry, CString& text);
int GetMapEntryRange(DWORD entry, CString& start, CString& size);
int IsRangeMapped(DWORD address, DWORD length);

// Registers: 0 or a message number (0x2A reads, 0x2B writes by default).
int GetRegisterIndexByName(const char* name, int set);
DWORD TargetReadRegister(int index, int set, std::int32_t* value);
DWORD TargetReadRegisterByName(const char* name, int set, std::int32_t* value);
DWORD TargetWriteRegister(int index, int set, std::int32_t value);
DWORD TargetWriteRegisterByName(const char* name, int set, std::int32_t value);
int TargetReadRegisterValue(int index);
int CheckRegisterSet(std::int16_t index);

}  // namespace symstore
