// Texts the windows write into the Cue scripts they save.
#pragma once

#include <string>

namespace dbgwin {

// A Cue script's string literal of the text: embedded double quotes
// doubled.
std::string ScriptQuoted(const std::string& text);

}  // namespace dbgwin
