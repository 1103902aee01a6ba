// Messages: composing the identifier and text of a (group, number) pair,
// showing and logging them, the error-report thread that serves readers'
// reports, the mapping between debugger failure codes and message numbers,
// and errors handed to the script host.
#pragma once

#include <cstdint>

#include "com/base.h"
#include "mfc/cstring.h"

namespace symstore {

// Output flags.
constexpr int kOutputWindow = 1;
constexpr int kMessageBox = 2;
constexpr int kAskUser = 4;
constexpr int kMessageLog = 8;

// Thread messages of the error-report thread.
constexpr UINT kReportMessage = 0x1D01;
constexpr UINT kEndReportThread = 0x1D02;

// Kinds by table (7 when the key is missing, 0 for 0).
int GroupKind(DWORD group);
int NumberKind(DWORD number);
char MessageLetter(DWORD identifier);

DWORD ComposeMessage(DWORD group, DWORD number, const char* text1, const char* text2, CString& text);
int OutputMessage(DWORD identifier, const char* text, int flags);
void WriteLogLine(DWORD identifier, const char* text);
int ReportMessage(DWORD group, DWORD number, const char* text1, const char* text2, int flags);

// The thread; StopErrorThread waits at most waitMilliseconds for it, then
// releases a reader still waiting on the event and sets its abort flag.
void StartErrorThread();
void StopErrorThread(DWORD waitMilliseconds = 5000);
DWORD GetErrorThreadId();
bool ErrorThreadStarted();
// The table texts from the resource library (the thread's start loads
// them).
void LoadMessageTexts();
void FreeMessageTexts();

HRESULT ReportErrorToScript(DWORD code, const char* text, const GUID& interfaceId, const char* source);
HRESULT ReportCodeToScript(DWORD code, const char* text, const GUID& interfaceId, const char* source);
HRESULT WriteToScriptOutput(const char* text);

BYTE ToMessageNumber(HRESULT hr, int component);
HRESULT ToHResult(int number, int component);

}  // namespace symstore
