// Texts the debugger windows and the source windows write into the Cue
// scripts they save.
#pragma once

#include <string>

namespace dbgwin {

// A Cue script's string literal of the text: embedded double quotes
// doubled.
inline std::string ScriptQuoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

}  // namespace dbgwin
