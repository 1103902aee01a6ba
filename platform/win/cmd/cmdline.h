// The command interpreter's reading and running of command lines.
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace zcmd {

// One redirection of a command: fd 0, 1 or 2; to a file (append for ">>")
// or, with dupOf >= 0, to another of the command's streams ("2>&1").
struct Redirect {
  int fd = 1;
  bool append = false;
  int dupOf = -1;
  std::string file;
};

enum class Op { End, Always, IfOk, IfFailed, Pipe };  // end, "&", "&&", "||", "|"

struct Command {
  std::string text;  // the command without its redirections, trimmed
  std::vector<Redirect> redirects;
  Op next = Op::End;  // the separator after it
};

// Cuts a line (already expanded) into commands at "&&", "||", "&" and "|"
// outside double quotes; "^" takes the next character literally.  False
// with *error the interpreter's message on a syntax error (a separator
// with no command, a redirection with no file).
bool ParseLine(const std::string& line, std::vector<Command>& out, std::string* error);

// %NAME% from the environment; in a batch file also %0-%9, %* and "%%",
// and an undefined %NAME% is empty (on a command line it stays as written).
std::string ExpandPercent(const std::string& line, const std::vector<std::string>* batchArgs);

// Words after "/c" joined back into one line; words holding blanks are
// quoted again (a separator written as its own word stays a separator).
// One word is the command line itself unless it names an existing file.
std::string RejoinWords(const std::vector<std::string>& words);

// The process exit status for an error level: never 0 for a failure.
DWORD ExitStatus(DWORD errorLevel);

// Whether a batch file whose only line is `line` would do no more than
// start one program: no %-expansion, "@", separator, redirection, escape or
// built-in, and a line a batch file holds.  *text is the command as the
// interpreter then runs it (Shell::RunProgramAsBatch).
bool PlainProgramLine(const std::string& line, std::string* text);

class Shell {
 public:
  // Runs one line; answers the error level after it.
  DWORD RunLine(const std::string& line);
  // The most characters a batch file's line holds.
  static constexpr std::size_t kMaxLineChars = 8191;
  // Runs a batch file (params[0] its path); answers the last error level.
  DWORD RunBatch(const std::vector<std::string>& params);
  // Runs the text of a plain program line (PlainProgramLine) on these
  // handles, as a batch file of it would; answers the exit code the batch
  // file's starter would see.
  DWORD RunProgramAsBatch(const std::string& text, HANDLE in, HANDLE out, HANDLE err);

  bool exited = false;
  DWORD errorLevel = 0;

 private:
  DWORD LineTooLong(const std::string& file, std::size_t line);
  DWORD RunCommands(const std::vector<Command>& cmds);
  DWORD RunPipeline(const std::vector<const Command*>& stage);
  DWORD RunSimple(const std::string& text, HANDLE in, HANDLE out, HANDLE err);
  DWORD RunProgram(const std::string& text, HANDLE in, HANDLE out, HANDLE err, HANDLE* process);

  bool echo_ = false;
  HANDLE* pending_ = nullptr;  // a pipeline stage's program is left running here
  const std::vector<std::string>* batchArgs_ = nullptr;
};

}  // namespace zcmd
