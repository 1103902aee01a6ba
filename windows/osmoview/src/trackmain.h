// The tracker session: after each program load the profile, the object
// list and the capture target of the loaded kernel and target kind; on the
// user's commands the capture switch, the collection of the captured log
// into a new track data file, and the start of the two timeline programs
// on it.
#pragma once

#include <memory>
#include <string>

#include "rtosmessage.h"
#include "shell.h"
#include "trackcapture.h"
#include "trackfiles.h"
#include "win/process.h"

namespace osmo {

// The progress message a collection sends to the tracker view: wParam the
// step 0-4 (0: reset).
inline constexpr UINT kTrackerProgress = 0x1F03;
// How long a timeline program may take to accept input.
inline constexpr DWORD kViewerIdleMs = 60000;

// How the tracker starts a timeline program and waits until it takes
// input; tests put their own in place.
class ViewerStarter {
 public:
  virtual ~ViewerStarter() = default;
  // The command line becomes the program's words; no shell reads it.
  virtual bool Start(const std::string& commandLine, PROCESS_INFORMATION& info);
  // WaitForInputIdle's answer (0: idle).
  virtual DWORD WaitIdle(HANDLE process, DWORD milliseconds);
};
// The starter in use (null: the process starter).
ViewerStarter*& TrackViewerStarter();

}  // namespace osmo

class CTrackMain {
 public:
  CTrackMain() = default;
  virtual ~CTrackMain();
  CTrackMain(const CTrackMain&) = delete;
  CTrackMain& operator=(const CTrackMain&) = delete;

  int PrepareForProgram();
  int CheckTarget();
  void CheckObjectNames();
  void SaveObjectNames();
  LONG IsCapturing() const { return target ? target->capturing : 0; }
  LONG UsesTraceEvent() const { return target ? target->UsesTraceEvent() : 0; }
  int NeedsTraceStop() const { return target ? target->NeedsTraceStop() : 0; }
  int StopTrace() { return target ? target->StopTrace() : 0; }
  LONG ToggleCapture();
  // Reads, decodes and writes one track data file, then starts the
  // viewers; progress goes to view (may be null).  Called on the view's
  // thread or on its upload worker, which holds the debugger lock only for
  // the collection itself.
  void Collect(HWND view);
  // Starts both programs, each waited for off this thread while this
  // thread goes on handling its messages.
  void StartViewers(const std::string& path);
  std::unique_ptr<CTrackTargetDbger> CreateTarget();
  static std::string MakeProfileName(const std::string& objectFileName);
  LONG UsesRamMonitorTrace() const;

  std::unique_ptr<CTrackDataProfile> profile;
  std::unique_ptr<CTrackObjectList> objectList;
  std::unique_ptr<CTrackTargetDbger> target;
  CRtosMessage reporter;

 private:
  void Progress(HWND view, int step);
};

namespace osmo {
// The add-in's tracker, made at connection and gone at disconnection.
std::unique_ptr<CTrackMain>& Tracker();
// The shell's tracker hooks bound to it.
void InstallTrackerHooks(ShellHooks& hooks);
}  // namespace osmo
