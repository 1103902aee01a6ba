// The progress dialog the trace modules show while they rebuild a path:
// template 9244 of the module's resources, progress bar 10488, text line
// 10487, Cancel.
#pragma once

#include <memory>
#include <string>

#include "win/base.h"

class CProgressDialog;

namespace fxtrace {

class TraceProgress {
 public:
  TraceProgress();
  ~TraceProgress();

  // Opens the dialog from 0 to upper with the text; it stays closed when
  // its window cannot be made.  An empty caption keeps the template's.
  void Open(HINSTANCE resources, const std::string& caption, const std::string& text, int upper);
  bool IsOpen() const { return dialog_ != nullptr; }
  // The bar at position; false, the bar left, once Cancel has been pressed.
  // True while closed.
  bool Step(int position);
  void Close();

 private:
  std::unique_ptr<CProgressDialog> dialog_;
};

}  // namespace fxtrace
