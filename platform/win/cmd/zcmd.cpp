// zcmd: the command interpreter the layer starts for "cmd.exe" and for
// batch files.  It reads the quoting, %VAR% expansion, redirections and
// command separators of the Windows interpreter, carries out the built-ins
// the makefiles and tools use (echo, del, erase, copy, ren, rename, set,
// cd, if exist, rem, exit) and starts every other program through the
// layer, so Windows paths and "X.exe" names work.
//
//   zcmd /c <command line>             (what "cmd.exe /c ..." becomes)
//   zcmd /batch <file> [arguments]     (what starting a .bat file becomes)
//
// Echo of batch lines is off: only what the commands print is written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmdline.h"

int main(int argc, char** argv) {
  zcmd::Shell shell;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  if (i < args.size() && args[i] == "/batch") {
    if (i + 1 >= args.size()) return 1;
    std::vector<std::string> params(args.begin() + static_cast<long>(i) + 1, args.end());
    return static_cast<int>(zcmd::ExitStatus(shell.RunBatch(params)));
  }
  // Switches before /c or /k.
  while (i < args.size() && args[i].size() == 2 && args[i][0] == '/') {
    char s = static_cast<char>(args[i][1] | 0x20);
    ++i;
    if (s == 'c' || s == 'k') {
      std::vector<std::string> rest(args.begin() + static_cast<long>(i), args.end());
      return static_cast<int>(zcmd::ExitStatus(shell.RunLine(zcmd::RejoinWords(rest))));
    }
  }
  // Interactive use is not offered: lines from standard input, one by one.
  char buf[8192];
  DWORD result = 0;
  while (std::fgets(buf, sizeof buf, stdin) && !shell.exited) {
    std::string line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    result = shell.RunLine(line);
  }
  return static_cast<int>(zcmd::ExitStatus(result));
}
