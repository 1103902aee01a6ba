// The console interrupt (Ctrl+C) for the toolchain programs.  While an
// InterruptScope lives, the interrupt either raises a flag the program polls
// at its reading points, or removes the files registered below and ends the
// process at once (status 1 unless the scope names another).
#pragma once

namespace tc {

enum class InterruptAction {
  kSetFlag,             // InterruptRaised() answers true from then on
  kRemoveFilesAndExit,  // registered files go (kept ones stay), status 1
};

// Whether an interrupt that was not in its default handling (ignored, or
// handled by someone else) when the scope starts stays ignored.
enum class InterruptStart { kKeepIgnored, kAlwaysCatch };

// Installs the handler for its lifetime and puts back the previous one at
// the end.  Starting a scope clears the flag and the file list.  One scope
// at a time.
class InterruptScope {
 public:
  // exitStatus: the status the kRemoveFilesAndExit form ends the process with.
  explicit InterruptScope(InterruptAction action, InterruptStart start = InterruptStart::kKeepIgnored,
                          int exitStatus = 1);
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

bool InterruptRaised();
// Raises the flag as the interrupt would (kSetFlag form).
void RaiseInterrupt();
void ClearInterrupt();

// Files the kRemoveFilesAndExit form removes, by native path, in slots
// 0..kInterruptFileSlots-1.  nullptr (or a path too long to hold) clears
// the slot.
inline constexpr int kInterruptFileSlots = 4;
void SetInterruptFile(int slot, const char* nativePath);
// A kept slot's file stays on interrupt.
void SetInterruptKeepsFile(int slot, bool keep);
// Removes the registered files that are not kept, now; async-signal-safe,
// for the handler of a fatal signal.
void RemoveInterruptFilesNow();

// The child the program waits for (a pass), by process id.  Set right after the start and forgotten
// after the end, each under an InterruptHold.  An ending signal (the interrupt of the kRemoveFilesAndExit
// form, SIGTERM, SIGHUP) first ends that child with SIGTERM and waits for its end, so that it writes no
// file of the run again once the registered files are gone.  Answers a token for ForgetInterruptChild,
// -1 when another child holds the place (one run at a time per process) or the process is gone.
int WatchInterruptChild(int processId);
void ForgetInterruptChild(int token);
void EndInterruptChildNow();

// Holds back the signals that end a run (the interrupt, SIGTERM and SIGHUP)
// while it lives; they are taken when the hold ends.  So a file can be made
// and registered (above, or with AddCrashFile) without a gap between.
class InterruptHold {
 public:
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;

 private:
  alignas(16) unsigned char old_[128];  // the signal mask before
};

}  // namespace tc
