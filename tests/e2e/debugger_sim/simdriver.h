// The road test's driver add-in: the session helpers its scripts share
// (transcript lines, pumping, commands, by-name calls of the host's
// objects, target reads) and the scripts of the debugger windows.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "com/base.h"
#include "oleaut/ccomvariant.h"
#include "ui/window.h"
#include "win/clock.h"
#include "win/kernel.h"

namespace simdriver {

// One "key: value" line of the transcript (printf form).
void Line(const char* format, ...);
std::string Hex(LONG value);
// Notifications seen since the last call, space-separated.
std::string TakeNotes();
// Whether a notification came since the last TakeNotes ("0x2011").
bool Noted(const char* id);
// Whether a stop notification (0x2011) came since the last TakeNotes.
bool StopNoted();

// Notifications seen since the session began.
std::size_t NotesSeen();

void PumpFor(DWORD milliseconds);
template <class Done>
bool PumpUntil(Done done, DWORD limit = 120000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limit) return false;
    PumpFor(10);
  }
  return true;
}
// The same for work that notifies as it goes (a script's statements): the
// limit counts from the last notification, so a busy machine's slow run is
// waited for and only a silent one gives up.
template <class Done>
bool PumpWhileNotified(Done done, DWORD quiet = 120000) {
  DWORD since = GetTickCount();
  std::size_t seen = NotesSeen();
  while (!done()) {
    if (NotesSeen() != seen) {
      seen = NotesSeen();
      since = GetTickCount();
    }
    if (GetTickCount() - since > quiet) return false;
    PumpFor(10);
  }
  return true;
}

HWND MainWindow();
// A window's class name; the top-level windows.
std::string ClassOf(HWND hwnd);
std::vector<HWND> TopLevelWindows();
// The first window below root (depth first) that match accepts.
template <class Match>
HWND FindBelow(HWND root, Match match) {
  for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (match(child)) return child;
    if (HWND found = FindBelow(child, match)) return found;
  }
  return HWND();
}
void SendCommand(LONG id);
// A member of a host object called by name; result (may be NULL) receives its value.
HRESULT Call(const char* object, const char* member, std::initializer_list<VARIANT> args, VARIANT* result = nullptr,
             WORD flags = DISPATCH_METHOD);
bool Running();
bool Connected();
std::string Evaluate(const char* text);
std::string MemoryHex(LONG address, LONG count);
LONG Pc();
LONG Register(const char* name);
LONG LineAt(LONG address);
// The eight bytes at an address, as the memory command reads them.
CComVariant CodeBytes(LONG address);
LONG EnvNumber(const char* name);
// The lines of an output page (tab) of the output window.
std::vector<std::string> TabLines(const char* tab);
// A key of the active debugger profile.
std::string ProfileText(const char* section, const char* key);

// Steps of a session, their observations under key.
void StepConnect(const std::string& key);
// A source break at a line of main.c, or of the named file.
LONG AddBreak(const std::string& key, LONG line);
LONG AddBreakIn(const std::string& key, const char* file, LONG line);
void GoToBreak(const std::string& key);
void StepStepi(const std::string& key);
void StepLeave(const std::string& key, bool running);
bool WaitForStop(DWORD limit = 60000);
// The command's state in the add-ins' QueryCmdUI bits and its text, as key.cmduiID.
void Flags(const std::string& key, LONG id);

// The windows' scripts (simwindows.cpp).
void RunRegisterWindow();
void RunCallStackWindow();
void RunCrossModule();
void RunMemoryWindow();
void RunCurrentPcWindow();
void RunWatchWindow();
void RunWatchMonitor();
void RunMemoryWindows();
void RunMemoryProfile();
void RunSavedScripts();
void RunOptionSheet();
// The source window's tags, commit and file state (simsource.cpp).
void RunSourceWindow();
void RunSourceTags();
void RunSourceHints();
// A Cue script through the script host (simcue.cpp).
void RunCueScript();
void RunOsmoScript();
// The Vorn kernel fixture's task and interrupt windows (simosmotasks.cpp).
void RunOsmoTasksScript();
// The trace window's command (simtrace.cpp).
void RunTraceWindow();
// The debugger tree's script (simtree.cpp).
void RunDebuggerTree();
void RunOldProfile();
// Event points, hardware breaks, connections and the trace (simevents.cpp).
void RunEventRoad();
// The event window's command (simeventwindow.cpp).
void RunEventWindowScript();
// A debug item of PilotAgent at a line and a word of the source (simagent.cpp).
void RunAgentItem();
// Registers through SymStore's evaluator at a break (simsymreg.cpp).
void RunSymRegScript();
// The logger's road (simlogged.cpp).
void RunLoggedRun();

}  // namespace simdriver
