// What the log database reports long work to: the progress dialog of the
// viewer, or a test's stand-in.
#pragma once

#include <functional>

namespace recordlens {

// A progress bar with a "CANCEL" button.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual bool IsCancelled() = 0;
  virtual void StepIt() = 0;
  virtual void SetPos(int position) = 0;
  virtual void OffsetPos(int delta) = 0;
};

// Runs a worker on a second thread behind a modal progress window (range 0
// to 100, a "CANCEL" button) that stays up until the worker returns.  The
// worker calls the Progress it is given from its own thread.  Answers true
// when the window ended with OK, false when the person cancelled.
class ModalProgress {
 public:
  virtual ~ModalProgress() = default;
  virtual bool Run(const char* caption, const std::function<void(Progress& progress)>& worker) = 0;
};

}  // namespace recordlens
