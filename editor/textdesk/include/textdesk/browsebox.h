// The function and label browse box of tool bar 59399 (control 39568): the
// boxes the host reports, the loaded program's function and label names,
// and the browse of a chosen name through the source service.
#pragma once

#include <string>
#include <vector>

#include "ui/window.h"

namespace textdesk {

class CBrowseBox {
 public:
  enum Mode { kLabels = 0, kFunctions = 1 };

  void AddBrowseBox(HWND box);
  void BrowseFromBox(HWND box, bool fromEdit);
  void ClearBrowseBoxes();
  void LoadBrowseNames();
  void RefillBrowseBoxes();
  void ToggleBrowseMode();
  // Debugger ready (0x200D with 0) and session reset (0x200E).
  void SetReady(bool ready) { ready_ = ready; }

  int mode() const { return mode_; }
  bool ready() const { return ready_; }
  const std::vector<std::string>& functions() const { return functions_; }
  const std::vector<std::string>& labels() const { return labels_; }

 private:
  void Fill(HWND box);

  int mode_ = kFunctions;
  bool ready_ = false;
  std::vector<HWND> boxes_;
  std::vector<std::string> functions_;
  std::vector<std::string> labels_;
};

// The process's browse box.
CBrowseBox& BrowseBox();

}  // namespace textdesk
