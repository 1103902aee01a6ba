// What the performance window asks of the object-file manager and the
// evaluator, by member name: function ranges, module names and files,
// address expressions, the program's global functions.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"

namespace timingview {

// The module of a source file ("" when unknown).
std::string ModuleOfSource(const std::string& file);
// The source file of a module; false when no module has that name.
bool ModuleSourceFile(const std::string& module, std::string& file);
// The range of a function named "f" or "module:f".
bool FunctionRange(const std::string& text, LONG& start, LONG& end);
// An address expression: status 1 gives the value, 5 the address.
bool EvaluateAddress(const std::string& text, LONG& value);
// The expression as a function: its file part (empty unless module-local)
// and name.  found false: the lookup ran and found none; the answer false:
// the object-file manager could not be asked.
bool FunctionOfExpression(const std::string& text, bool& found, std::string& file, std::string& function);
// The global function names (empty when none or no object-file manager).
std::vector<std::string> GlobalFunctionNames(bool& valid);

}  // namespace timingview
