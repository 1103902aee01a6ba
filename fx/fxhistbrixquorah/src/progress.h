// The module's progress dialog for the jump information: template 9244 of
// the module's resources, progress bar 10488, text line 10487, Cancel.
#pragma once

#include <memory>
#include <string>

#include "quorpath/path.h"

class CProgressDialog;

namespace fxhistah {

class ModuleProgress : public quorpath::Progress {
 public:
  // caption empty: the template's stays.
  ModuleProgress(std::string caption, std::string text);
  ~ModuleProgress() override;
  void Open(int upper) override;
  bool Step(int position) override;
  void Close() override;

 private:
  std::string caption_, text_;
  std::unique_ptr<CProgressDialog> dialog_;
};

}  // namespace fxhistah
