// zcmd: the command interpreter the layer starts for "cmd.exe" and for
// batch files.  It reads the quoting, %VAR% expansion, redirections and
// command separators of the Windows interpreter, carries out the built-ins
// the makefiles and tools use (echo, del, erase, copy, ren, rename, set,
// cd, if exist, rem, exit) and starts every other program through the
// layer, so Windows paths and "X.exe" names work.
//
//   zcmd /c <command line>             (what "cmd.exe /c ..." becomes)
//   zcmd /batch <file> [arguments]     (what starting a .bat file becomes)
//   zcmd < <lines>                      (a "cmd.exe" fed its lines)
//
// Echo of batch lines is off: only what the commands print is written.
// --help (or /?) prints the usage; no arguments on a terminal, a first word
// that is not a switch and /batch without a file are refused with it.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmdline.h"

namespace {

const char kUsage[] =
    "usage: zcmd /c <command line>\n"
    "       zcmd /batch <file> [arguments]\n"
    "       zcmd < <file of command lines>\n"
    "The command interpreter behind \"cmd.exe\" and batch files: quoting, %VAR%, redirections,\n"
    "command separators and the built-ins echo, del, erase, copy, ren, rename, set, cd, if exist,\n"
    "rem and exit; every other program is started with Windows paths and \"X.exe\" names.\n";

int Usage(int status) {
  std::fputs(kUsage, status == 0 ? stdout : stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  zcmd::Shell shell;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?")) return Usage(0);
  if (args.empty() ? isatty(STDIN_FILENO) != 0 : args[0].empty() || args[0][0] != '/') return Usage(1);
  if (i < args.size() && args[i] == "/batch") {
    if (i + 1 >= args.size()) return Usage(1);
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
