// The module's progress dialog for the jump information: the trace modules'
// progress dialog of the module's resources.
#pragma once

#include <memory>
#include <string>

#include "fxtrace/progress.h"
#include "quorpath/path.h"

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
  fxtrace::TraceProgress dialog_;
};

}  // namespace fxhistah
