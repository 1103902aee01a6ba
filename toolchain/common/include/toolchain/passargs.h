// Arguments of a toolchain pass.  Started with the single argument "-z@",
// a pass takes its environment block as its argument vector: entries 0-3
// are placeholders, 4 the family home, 5 the home, 6 the temporary folder
// (a single blank means none), and the arguments proper from entry 7 on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

struct PassArgs {
  bool fromEnvironment = false;   // started with "-z@"
  std::string familyHome;         // "" when none
  std::string home;               // "" when none
  std::string tmp;                // "" when none
  std::vector<std::string> args;  // the arguments proper (without the program name)
};

// Reads the arguments from argv, or from envp when argv[1] is "-z@" (then
// the block's entries 4-6 give the folders; a block shorter than eight
// entries gives no arguments).  Ordinary starts leave the folders empty:
// callers read QRHOME and TMP themselves then.
PassArgs ReadPassArgs(int argc, const char* const* argv, const char* const* envp);

// The block a driver gives a "-z@" pass: four blanks, the three folders
// (a blank for an empty one), then the arguments.
std::vector<std::string> MakePassBlock(const std::string& familyHome, const std::string& home, const std::string& tmp,
                                       const std::vector<std::string>& args);

// The words of a command file: white space separates them, a double quote
// switches quoting and is dropped, a backslash before a double quote gives
// the quote, any other backslash stays.  keepEmpty keeps a word of quotes
// alone (""); a word longer than maxWord gives no words at all (nullopt).
std::optional<std::vector<std::string>> CommandFileWords(std::string_view text, bool keepEmpty,
                                                         std::size_t maxWord = SIZE_MAX);

}  // namespace tc
