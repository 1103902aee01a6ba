// scriptarc: a command-line archiver whose answers come from a script.
// The folder named by SCRIPTARC_DIR holds
//   script  lines "<text>\t<exit code>\t<output>": the first line whose text
//           occurs in the arguments (joined by blanks) answers; "\n" in the
//           output is a line end; the exit code "hang" waits to be killed;
//   calls   the record: one line per run with the arguments joined by
//           tabs, followed by "> <line>" for each line of a response file
//           named "@<file>" (whose lines count as arguments for matching).
// Without a matching line the run prints nothing and ends with 0.
// --help prints the usage (status 0); no arguments, or no SCRIPTARC_DIR,
// print it to the error stream and end with 2.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "win/pathmap.h"

namespace {

const char kUsage[] =
    "usage: scriptarc <archiver arguments>...\n"
    "A command-line archiver whose answers come from a script: the folder named by SCRIPTARC_DIR\n"
    "holds \"script\", lines \"<text>\\t<exit code>\\t<output>\" (the first whose text occurs in\n"
    "the arguments answers), and \"calls\", where each run appends its arguments.\n";

int Usage(int status, const char* why = nullptr) {
  std::ostream& out = status == 0 ? std::cout : std::cerr;
  if (why) out << "scriptarc: " << why << "\n";
  out << kUsage;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return Usage(0);
  if (argc < 2) return Usage(2, "no arguments");
  const char* dir = std::getenv("SCRIPTARC_DIR");
  if (!dir) return Usage(2, "SCRIPTARC_DIR is not set");
  const std::string folder = dir;
  std::string joined, record;
  for (int i = 1; i < argc; ++i) {
    joined += (i > 1 ? " " : "") + std::string(argv[i]);
    record += (i > 1 ? "\t" : "") + std::string(argv[i]);
  }
  {
    std::ofstream calls(folder + "/calls", std::ios::app);
    calls << record << "\n";
    for (int i = 1; i < argc; ++i) {
      if (argv[i][0] != '@') continue;
      std::ifstream response(zw::ToNative(argv[i] + 1));
      for (std::string line; std::getline(response, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        calls << "> " << line << "\n";
        joined += " " + line;
      }
    }
  }
  std::ifstream script(folder + "/script");
  for (std::string line; std::getline(script, line);) {
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    if (joined.find(line.substr(0, tab1)) == std::string::npos) continue;
    const std::string code = line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string output = line.substr(tab2 + 1);
    for (size_t at; (at = output.find("\\n")) != std::string::npos;) output.replace(at, 2, "\n");
    std::cout << output << std::flush;
    if (code == "hang")
      for (;;) pause();
    return std::atoi(code.c_str());
  }
  return 0;
}
