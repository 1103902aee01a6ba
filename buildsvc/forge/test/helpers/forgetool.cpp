// A stand-in for the build's tools, copied or linked under their names.
//   -o <file> / -o<file>   the output file: "built by <name>" and the arguments
//   --exit=N               exit with N after writing the output
//   --die                  write half the output, then end by SIGKILL
//   --touch=<file>         also write this file
//   --quiet                nothing on standard error
//   --say=<text>           this line on standard error (in place of err:<name>)
//   --env                  its environment, sorted, on standard output
// FORGE_TOOL_LOG names a file that gets one line per run: the program
// name, the arguments and the current folder.  Prints "out:<name>" and
// "err:<name>" on its standard output and error.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win/filesys.h"
#include "writefile.h"

using forgehelper::WriteAll;

int main(int argc, char** argv) {
  std::string name = argv[0];
  std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::string output, joined;
  int exitCode = 0;
  bool die = false, quiet = false, env = false;
  std::string say;
  std::vector<std::string> touch;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    joined += (i > 1 ? " " : "") + a;
    if (a == "-o" && i + 1 < argc) {
      output = argv[i + 1];
    } else if (a.rfind("-o", 0) == 0 && a.size() > 2) {
      output = a.substr(2);
    } else if (a.rfind("--exit=", 0) == 0) {
      exitCode = std::atoi(a.c_str() + 7);
    } else if (a == "--die") {
      die = true;
    } else if (a.rfind("--say=", 0) == 0) {
      say = a.substr(6);
    } else if (a == "--env") {
      env = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a.rfind("--touch=", 0) == 0) {
      touch.push_back(a.substr(8));
    }
  }
  if (const char* log = std::getenv("FORGE_TOOL_LOG")) {
    char cwd[4096];
    std::string dir = getcwd(cwd, sizeof cwd) ? cwd : "?";
    WriteAll(log, name + " " + joined + " @ " + dir + "\n", true);
  }
  std::printf("out:%s\n", name.c_str());
  if (env) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) entries.emplace_back(*e);
    std::sort(entries.begin(), entries.end());
    for (const std::string& e : entries) std::printf("env:%s\n", e.c_str());
  }
  if (!say.empty())
    std::fprintf(stderr, "%s\n", say.c_str());
  else if (!quiet)
    std::fprintf(stderr, "err:%s\n", name.c_str());
  std::fflush(nullptr);
  for (const std::string& t : touch) WriteAll(t, "touched\n", false);
  if (!output.empty()) {
    std::string text = "built by " + name + ": " + joined + "\n";
    if (die) {
      WriteAll(output, text.substr(0, text.size() / 2), false);
      kill(getpid(), SIGKILL);
    }
    WriteAll(output, text, false);
  }
  return exitCode;
}
