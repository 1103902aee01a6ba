// The function tree: the functions each C source defines, kept per project
// in its function database (".zfv": a section per source named by its
// written path, with DTIME, COUNT and DATA%d) so unchanged files are not
// scanned again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/base.h"

namespace projhub {

// One function record of a source: kind, line, type, name and parameters,
// kept as one line of text ("3;int;main;12;2;int argc;char * argv;").
class CDefineVariableData {
 public:
  CDefineVariableData() = default;
  // Reads the text form.
  explicit CDefineVariableData(const std::string& text) { FromText(text); }
  // Copies the fields; the copy has no child records.
  CDefineVariableData(const CDefineVariableData& other)
      : m_kind(other.m_kind),
        m_line(other.m_line),
        m_type(other.m_type),
        m_name(other.m_name),
        m_parameters(other.m_parameters) {}
  CDefineVariableData& operator=(const CDefineVariableData&) = delete;

  std::string ToText() const;
  // Fills the record from a text form; fewer than five non-empty items
  // change nothing.  Returns 1.
  int FromText(const std::string& text);
  // The file view's label: "main(int argc,char * argv)" for a function.
  std::string GetDisplayText() const;

  int m_kind = 0;
  int m_line = 0;
  std::string m_type;
  std::string m_name;
  std::vector<std::string> m_parameters;
  std::vector<std::unique_ptr<CDefineVariableData>> m_children;
};

// Scans a source for its functions: one line per function into `lines`;
// FALSE when the file cannot be scanned.  The default finds none.
using FunctionScanner = std::function<BOOL(const std::string& fullPath, int argument, std::vector<std::string>& lines)>;
void SetFunctionScanner(FunctionScanner scanner);

}  // namespace projhub
