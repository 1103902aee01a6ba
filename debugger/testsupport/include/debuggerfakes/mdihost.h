// The host's main window for the window add-ins' tests: an application
// object whose main window is the UI toolkit's MDI frame, docking on
// every side, shown.
#pragma once

#include <memory>

#include "mfc/app.h"
#include "toolkit/mdiframe.h"

namespace dbgfake {

class MdiHost {
 public:
  MdiHost() = default;
  ~MdiHost() { Destroy(); }
  MdiHost(const MdiHost&) = delete;
  MdiHost& operator=(const MdiHost&) = delete;

  bool Create(const char* appName);
  // Destroys the frame and the application; the WM_QUIT the frame's end
  // posts is taken from the queue, so the next test starts with it empty.
  void Destroy();
  SECMDIFrameWnd* frame() const { return frame_; }

 private:
  std::unique_ptr<CWinApp> app_;
  SECMDIFrameWnd* frame_ = nullptr;
};

}  // namespace dbgfake
