// The function tree: the functions each C source defines, kept per project
// in its function database (".zfv": a section per source named by its
// written path, with DTIME, COUNT and DATA%d) so unchanged files are not
// scanned again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

// One function record of a source: one line of its function list.
class CDefineVariableData {
 public:
  explicit CDefineVariableData(std::string text = {}) : m_text(std::move(text)) {}
  std::string m_text;
};

// Scans a source for its functions: one line per function into `lines`;
// FALSE when the file cannot be scanned.  The default finds none.
using FunctionScanner = std::function<BOOL(const std::string& fullPath, int argument, std::vector<std::string>& lines)>;
void SetFunctionScanner(FunctionScanner scanner);

}  // namespace projhub
