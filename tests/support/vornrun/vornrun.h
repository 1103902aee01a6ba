// Runs an absolute module on the simulator stand-in: the module loaded
// through qrhex's reading, the part reset, a run with a step budget, the
// console lines collected and the way the run ended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vornrun {

constexpr std::uint32_t kDefaultSteps = 100000000;

struct Options {
  std::string part = "VornD2";
  std::uint32_t steps = kDefaultSteps;
  std::string module;  // path of the .abs
};

enum Status { kHalt = 0, kBudget = 1, kStopped = 2, kLoadFailed = 3 };

struct OutputCall {
  std::uint32_t number;
  std::string text;
};

struct Message {
  std::uint32_t pc, stamp, a, b;
  std::uint8_t kind;
};

struct Result {
  int status = kLoadFailed;
  std::string console;              // each console line and "\n"
  std::string line;                 // the one closing line, without "\n"
  std::vector<OutputCall> outputs;  // every call of the output function
  std::vector<Message> messages;    // the run's message log
  std::uint32_t pc = 0, executed = 0;
  int exitValue = 0;  // HL, signed 16-bit, at HALT
};

// A run of a module's bytes at an address.
struct Block {
  std::uint32_t address;
  std::vector<std::uint8_t> bytes;
};

// The module's bytes as qrhex converts them; false with why (the closing
// line) when it cannot be read or is no absolute module.
bool LoadBlocks(const std::string& module, std::vector<Block>& blocks, std::string& why);

// One run; the simulator is connected and released inside.
Result Run(const Options& options);

// A message record as the log viewer shows it (log version 6); empty for a
// kind without text.
std::string FormatMessage(const Message& m);

// The program: arguments after argv[0]; console text to out, the closing
// line to err.  Answers the exit status.
int Main(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vornrun
