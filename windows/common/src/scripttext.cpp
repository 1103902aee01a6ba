/*
 * Doubles each quote for use inside a quoted script string: a"b becomes a""b. The outer quotes are
 * left to the caller.
 */
#include "dbgwin/scripttext.h"

namespace dbgwin {

std::string ScriptQuoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

}  // namespace dbgwin
