// Quoting one argument for a command line that the child splits by the
// MSVC rules (zw::SplitCommandLine in win/process.h).
#pragma once

#include <string>
#include <string_view>

namespace zw {

// One argument (not the program name) always in double quotes, with the
// escapes that make SplitCommandLine give it back as one word.
std::string QuoteCommandArgument(std::string_view word);

}  // namespace zw
