// The command interpreter's reading of batch files and makefile command lines on arbitrary text: each
// line expanded as in a batch file and on a command line, then cut into commands and redirections, and
// its words joined back.  Nothing is run.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  static const std::vector<std::string> kBatchArgs = {"b.bat", "first", "second arg", "%3"};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) {
    for (const std::vector<std::string>* args : {&kBatchArgs, static_cast<const std::vector<std::string>*>(nullptr)}) {
      const std::string expanded = zcmd::ExpandPercent(line, args);
      std::vector<zcmd::Command> commands;
      std::string error;
      zcmd::ParseLine(expanded, commands, &error);
      std::vector<std::string> words;
      for (const zcmd::Command& c : commands) words.push_back(c.text);
      zcmd::RejoinWords(words);
    }
  }
  return 0;
}
