// What the front end asks of the C parser: a whole translation unit in
// compile mode, and the constant expression of an #if or #elif line (PPIF,
// the expression, ";"), whose value goes back through IfResult or
// ElifResult.  The parser must not touch the state of a suspended parse
// when it is asked for a directive expression.
#pragma once

#include <memory>

namespace qrparse {

struct Front;

class Parser {
 public:
  virtual ~Parser() = default;
  virtual void parseUnit() = 0;
  virtual void parseDirectiveExpression() = 0;
};

}  // namespace qrparse
