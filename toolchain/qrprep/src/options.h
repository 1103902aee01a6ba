// The command line: options, command files, the source name, and the
// macros and include folders that options add.
#pragma once

#include <string>
#include <vector>

#include "environment.h"
#include "macros.h"
#include "messages.h"
#include "settings.h"

namespace qrprep {

// Reads the words (the caller puts "-D__VANTORI__" first).  Fatal
// messages end the run through the reporter.
void ReadOptions(const std::vector<std::string>& words, Settings& settings, Reporter& reporter, MacroTable& macros,
                 const Environment& env);

// Refuses (fatal 101 or 102) a file name that holds a character outside
// blank to "~" or one of "+,;=[]", or that names a device ("CON", "NUL",
// "COM1" ...; a source is compared without its extension).
void CheckFileName(const std::string& name, bool isSource, Reporter& reporter);

// The family codes that -T accepts.
bool IsFamilyCode(const std::string& code);

}  // namespace qrprep
