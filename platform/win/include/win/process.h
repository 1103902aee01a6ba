// Child processes, anonymous pipes and the standard handles.
//
// A process handle is waitable: it is signalled once the child has ended
// (WaitForSingleObject in kernel.h).  The thread handle of a new process
// stands for the child's main thread and is signalled with the process.
//
// Program names: "X.exe" (any case) is the file X when X.exe does not
// exist.  A name without a folder is searched in the folder of the running
// program, then in the absolute folders of PATH, never in the current folder
// (a document's folder must not choose the program); a name with no
// extension is tried with ".exe" first.  The first existing file wins.
//
// Exit codes: what the child passed to exit; a child ended by a signal
// answers 0xC0000000 | signal number (never 0); a child ended by
// TerminateProcess answers the code given there; 0xFFFFFFFF when the status
// was lost (the child reaped by someone else).
//
// Handles the child receives: its standard handles and, when handle
// inheritance is asked for, every handle marked inheritable (in the child
// under the same descriptor numbers).  Every other descriptor is closed in
// the child.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/base.h"
#include "win/kernel.h"  // STILL_ACTIVE, CREATE_SUSPENDED, the waits

#define DEBUG_PROCESS 0x00000001u
#define DEBUG_ONLY_THIS_PROCESS 0x00000002u
#define DETACHED_PROCESS 0x00000008u
#define CREATE_NEW_CONSOLE 0x00000010u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define IDLE_PRIORITY_CLASS 0x00000040u
#define HIGH_PRIORITY_CLASS 0x00000080u
#define REALTIME_PRIORITY_CLASS 0x00000100u
#define CREATE_NEW_PROCESS_GROUP 0x00000200u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000u
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000u
#define CREATE_NO_WINDOW 0x08000000u

#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESIZE 0x00000002u
#define STARTF_USEPOSITION 0x00000004u
#define STARTF_USESTDHANDLES 0x00000100u

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;
using STARTUPINFO = STARTUPINFOA;
using LPSTARTUPINFO = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The command line is split into the child's argv by the MSVC rules.  The
// environment block is "entry\0entry\0...\0\0"; its entries need not be
// NAME=value and reach the child's environ exactly, in order, except that a
// PATH entry in Windows form is given in native form.  A block with an
// entry beginning "LD_" is refused (ERROR_BAD_ENVIRONMENT): loader
// settings never come in through a block.  A null block passes this
// process's environment.  Failure to start (no such program, not
// executable, bad folder) answers FALSE with the error, never a child that
// ends at once.  Console, window and priority flags are accepted and have
// no effect; CREATE_NEW_PROCESS_GROUP makes the child lead a process group
// of its own (see the jobs below); CREATE_SUSPENDED, DEBUG_* and
// CREATE_UNICODE_ENVIRONMENT are refused (ERROR_INVALID_PARAMETER).
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
#define CreateProcess CreateProcessA

// STILL_ACTIVE while the child runs.  The pseudo handle (HANDLE)-1 is this
// process.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends the child with that exit code; FALSE with ERROR_ACCESS_DENIED when
// it has already ended.  Returns at once; wait on the handle for the end.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Jobs (unnamed): TerminateJobObject ends every assigned process that has
// not ended, with its descendants when it was started with
// CREATE_NEW_PROCESS_GROUP (they stay in its process group).
HANDLE CreateJobObjectA(LPSECURITY_ATTRIBUTES attributes, LPCSTR name);
BOOL AssignProcessToJobObject(HANDLE job, HANDLE process);
BOOL TerminateJobObject(HANDLE job, UINT exitCode);
DWORD GetProcessId(HANDLE process);
// Headless programs have no input queue to wait for: answers 0 for a
// process handle, WAIT_FAILED (0xFFFFFFFF) for anything else.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);

// Handles over descriptors 0, 1 and 2 by default; closing them never closes
// those descriptors.  SetStdHandle changes what GetStdHandle answers and
// what children get when no standard handles are given.
HANDLE GetStdHandle(DWORD which);
BOOL SetStdHandle(DWORD which, HANDLE h);

// An anonymous pipe; both ends inheritable when attributes say so.  A size
// above 0 asks for that much buffer (best effort).
BOOL CreatePipe(PHANDLE readEnd, PHANDLE writeEnd, LPSECURITY_ATTRIBUTES attributes, DWORD size);
// Copies up to size waiting bytes without taking them from the pipe.
// FALSE with ERROR_BROKEN_PIPE when the pipe is empty and the writers are
// gone.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD bytesRead, LPDWORD totalBytesAvail,
                   LPDWORD bytesLeftThisMessage);

namespace zw {

// Standard handles of a child; null members mean this process's own.
struct ChildStdio {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  HANDLE error = nullptr;
};

// Starts program with exactly this argument vector (argv[0] included; the
// program name when argv is empty) and environment (null: this process's).
// Name search, the "LD_" rule, failures and results as CreateProcessA.
// With endWithParent the child is ended (SIGTERM) when the thread that
// started it ends, by a signal or otherwise, as a job object that kills
// on close does: for passes that must not outlive their driver.
BOOL CreateProcessArgv(std::string_view program, const std::vector<std::string>& argv,
                       const std::vector<std::string>* environment, std::string_view currentDirectory,
                       const ChildStdio& stdio, PROCESS_INFORMATION* info, bool inheritHandles = false,
                       bool endWithParent = false);

// Whether a process of that id runs on this machine now (any user's; an
// ended child not yet waited for still counts).  False for id 0.
bool ProcessAlive(DWORD processId);
// Whether it runs and has not ended (an ended child not yet waited for
// does not count).
bool ProcessRunning(DWORD processId);
// The start time of a process that runs (clock ticks since boot; 0 when
// none runs), and whether the process of that id and start time still runs
// (a reused id does not count): records other processes read name a
// process so.
std::uint64_t ProcessStartTime(DWORD processId);
bool ProcessStampRunning(DWORD processId, std::uint64_t start);
// The processes of this machine whose parent is that one and that run.
std::vector<DWORD> ChildProcesses(DWORD parentId);

// The native file a program name stands for ("" when none is found).
std::string FindProgram(std::string_view name);

// Splits a command line by the MSVC rules: blanks and tabs separate words,
// double quotes group, 2n backslashes before a quote give n and the quote
// groups, 2n+1 give n and a literal quote, "" inside a group is a literal
// quote; the first word takes quotes only as grouping.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// Words at blanks and tabs outside double quotes, as the command
// interpreter and the make engine cut their lines (backslashes are plain);
// the quotes are removed or kept.
std::vector<std::string> SplitQuotedWords(std::string_view text, bool removeQuotes);
// The same words added at the end of `out`.
void AppendQuotedWords(std::string_view text, bool removeQuotes, std::vector<std::string>& out);
// The command line that SplitCommandLine turns back into these words.
std::string JoinCommandLine(const std::vector<std::string>& words);

// In a child started with inherited handles and this process's environment:
// the handle here of a handle value the parent passed (on its command line,
// for example).  Null with ERROR_INVALID_HANDLE when it was not inherited.
HANDLE InheritedHandle(DWORD parentValue);

}  // namespace zw
