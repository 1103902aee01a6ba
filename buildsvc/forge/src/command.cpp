// Command lines: the separators, the engine's own commands, nested makes,
// batch files and child programs.
#include <cctype>
#include <cstdio>

#include "cmdline.h"
#include "engine.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/process.h"
#include "win/error.h"

namespace forge {

namespace {

// The first word (up to the end, a space or a tab) and whether it is name.
bool firstWordIs(const std::string& cmd, const char* name) {
  std::size_t n = std::char_traits<char>::length(name);
  return cmd.size() >= n && EqualNoCase(cmd.substr(0, n), name) && (cmd.size() == n || isBlank(cmd[n]));
}

std::string afterFirstWord(const std::string& cmd) {
  std::size_t i = 0;
  while (i < cmd.size() && !isBlank(cmd[i])) ++i;
  return i < cmd.size() ? cmd.substr(i + 1) : std::string();
}

bool hasRedirection(const std::string& cmd) {
  bool quoted = false;
  for (char c : cmd) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '<' || c == '>' || c == '|')) return true;
  }
  return false;
}

// Whether a driver command makes a linked program.
bool producesProgram(const std::vector<std::string>& words) {
  auto has = [](const std::string& w, const char* ext) { return w.find(ext) != std::string::npos; };
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].compare(0, 2, "-o") != 0) continue;
    if (has(words[i], ".abs")) return true;
    if (i + 1 < words.size() && (has(words[i + 1], ".abs") || has(words[i + 1], ".abf"))) return true;
  }
  return false;
}

// Whether the first word, without its extension, names a compiler driver
// or the macro program ("qrdrive.exe" runs as a compile step too).
bool compileKindName(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  std::string name = words[0];
  const std::size_t sep = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) name.resize(dot);
  return IsDriverName(name) || EqualNoCase(name, "verOvidida1");
}

std::string currentFolder() {
  char buf[4096];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

void setProgramName(Run& run, const std::string& first) {
  if (!run.msg) return;
  std::string name;
  for (char c : first)
    if (c != '"') name += c;
  std::size_t sep = name.find_last_of("\\/");
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) name += ".exe";
  SetText(run.program, name);
}

bool g_directStarts = true;

// The command as the only line of a batch file in the run's private
// folder, run as a child program.  A line that the interpreter would only
// start one program with is run as the interpreter runs it, without the
// batch file and the interpreter's own process (the trace names the batch
// file, so a traced run keeps it).
int runBatch(Run& run, const std::string& cmd, Kind kind, bool toB) {
  std::string plain;
  if (g_directStarts && !run.privateDir.empty() && !Tracing() && zcmd::PlainProgramLine(cmd, &plain)) {
    const std::vector<std::string> words = Words(cmd, true);
    return RunChildProcess(run, plain, kind, toB ? 1 : 0, true, words.empty() ? std::string() : words[0], true);
  }
  std::string path;
  HANDLE h = nullptr;
  if (run.privateDir.empty() || !zw::CreateUniqueFile(run.privateDir, "bt", ".bat", &path, &h)) {
    Trace(run, "create_batch error");
    run.failure = Run::Failure::NotStarted;
    return -1;
  }
  std::string line = cmd + "\r\n";
  DWORD written = 0;
  BOOL ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(h);
  if (!ok) {
    DeleteFileA(path.c_str());
    Trace(run, "create_batch error");
    run.failure = Run::Failure::NotStarted;
    return -1;
  }
  // The step is the command's program, not the batch file that runs it.
  const std::vector<std::string> words = Words(cmd, true);
  int r = RunChildProcess(run, "\"" + path + "\"", kind, toB ? 1 : 0, true, words.empty() ? std::string() : words[0]);
  DeleteFileA(path.c_str());
  return r;
}

int nestedMake(Run& run, const std::string& rest) {
  if (run.level + 1 >= kLevels) {  // deeper than five levels: the command fails
    run.failure = Run::Failure::NotStarted;
    return -1;
  }
  ++run.level;
  int status = RunLevel(run, rest);
  --run.level;
  run.exitStatus = status;
  // The nested make has said what failed in it.
  run.failure = Run::Failure::None;
  return status;
}

int runForgeCommand(Run& run, const std::string& cmd) {
  std::vector<std::string> words = Words(cmd, true);
  if (firstWordIs(cmd, "cd")) {
    if (!run.lineChangedFolder) {
      run.lineFolder = currentFolder();
      run.lineChangedFolder = true;
    }
    std::string target = afterFirstWord(cmd);
    if (SetCurrentDirectoryA(target.c_str())) return 0;
    run.failure = Run::Failure::NotStarted;
    return -1;
  }
  if (firstWordIs(cmd, "rm")) {
    for (std::size_t i = 1; i < words.size(); ++i) DeleteFileA(words[i].c_str());
    return 0;
  }
  if (firstWordIs(cmd, "cp")) {
    if (words.size() >= 3) CopyFileA(words[1].c_str(), words[2].c_str(), FALSE);
    return 0;
  }
  if (firstWordIs(cmd, "rmdir")) {
    if (words.size() >= 2) RemoveDirectoryA(words[1].c_str());
    return 0;
  }
  if (firstWordIs(cmd, "Forge")) return nestedMake(run, afterFirstWord(cmd));
  if (firstWordIs(cmd, "echo")) {
    if (cmd.find('>') != std::string::npos) return runBatch(run, cmd, Kind::Link, false);
    std::string text = afterFirstWord(cmd);
    if (run.msg) {
      run.echo = text;
      run.msg->echoText = run.echo.data();
      Status(run, FORGE_ECHO);
      run.msg->echoText = nullptr;
    } else {
      DWORD written = 0;
      std::string line = text + "\n";
      WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    return 0;
  }
  if (firstWordIs(cmd, "qrhex")) {
    if (!run.callback || hasRedirection(cmd)) return runBatch(run, cmd, Kind::Link, false);
    return RunChildProcess(run, cmd, Kind::Link, 1, true);
  }
  if (firstWordIs(cmd, "verOvidida1")) return runBatch(run, cmd, Kind::Compile, false);
  if (!run.callback) return runBatch(run, cmd, Kind::Link, false);
  if (!words.empty() && IsDriverName(words[0]) && (cmd.size() == words[0].size() || isBlank(cmd[words[0].size()]))) {
    setProgramName(run, words[0]);
    if (!hasRedirection(cmd)) return RunDriver(run, cmd);
    return runBatch(run, cmd, producesProgram(words) ? Kind::Link : Kind::Compile, false);
  }
  return runBatch(run, cmd, compileKindName(words) && !producesProgram(words) ? Kind::Compile : Kind::Link, false);
}

enum class Sep { End, And, Or, Any };

// An exit status as a number; one that stands for a signal in hexadecimal.
std::string StatusText(DWORD status) {
  if (status < 0x10000) return std::to_string(status);
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(status));
  return buf;
}

}  // namespace

void SetDirectStartsForTest(bool on) { g_directStarts = on; }

int RunChildProcess(Run& run, const std::string& commandLine, Kind kind, int outputCapture, bool report,
                    const std::string& program, bool asBatch) {
  std::vector<std::string> words = Words(commandLine, true);
  if (report) setProgramName(run, !program.empty() ? program : words.empty() ? std::string() : words[0]);
  bool compile = kind == Kind::Compile;
  if (report) Status(run, compile ? FORGE_COMPILE_BEGIN : FORGE_TOOL_BEGIN);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  if (run.msg) {
    si.hStdInput = run.capture[0];
    si.hStdOutput = run.capture[outputCapture];
    si.hStdError = run.capture[2];
  } else {
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  DWORD code = 1;
  if (asBatch) {
    // The interpreter's child has the interpreter's standard handles, the
    // batch file's output on A, and says itself when it cannot start.
    zcmd::Shell shell;
    code = shell.RunProgramAsBatch(commandLine, si.hStdInput, si.hStdOutput, si.hStdError);
  } else {
    Trace(run, commandLine);
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS | CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi)) {
      Trace(run, "CreateProcess error " + std::to_string(GetLastError()));
      run.failure = Run::Failure::NotStarted;
      if (report) Status(run, compile ? FORGE_COMPILE_FAILED : FORGE_TOOL_FAILED);
      return -1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  if (code != 0) NoteProgramFailed(run, code);
  if (!report) return code == 0 ? 0 : 1;
  if (code == 0) return Status(run, compile ? FORGE_COMPILE_OK : FORGE_TOOL_OK, 1) == 1 ? 0 : -1;
  Status(run, compile ? FORGE_COMPILE_FAILED : FORGE_TOOL_FAILED);
  return -1;
}

int RunCommandLine(Run& run, const std::string& text) {
  Level& level = run.cur();
  std::string line = Expand(run, level, text, true);
  if (level.noExecute) {
    if (run.remade) {
      Status(run, FORGE_WOULD_MAKE);
      run.remade = false;
    }
    return 0;
  }
  if (Status(run, FORGE_LINE_BEGIN) == -1) return -1;
  // A nested make runs lines of its own: the folder to return to is this line's.
  const std::string outerFolder = run.lineFolder;
  const bool outerChanged = run.lineChangedFolder;
  run.lineChangedFolder = false;
  bool failed = false;
  int failValue = 0;
  std::size_t i = 0;
  while (true) {
    std::string raw;
    bool quoted = false;
    while (i < line.size()) {
      char c = line[i];
      if (c == '"') quoted = !quoted;
      if (!quoted && (c == '&' || c == '|')) break;
      raw += c;
      ++i;
    }
    Sep sep = Sep::End;
    if (i < line.size()) {
      char c = line[i];
      bool twice = i + 1 < line.size() && line[i + 1] == c;
      sep = twice ? (c == '&' ? Sep::And : Sep::Or) : Sep::Any;
      i += twice ? 2 : 1;
    }
    std::string cmd = Trim(raw);
    bool ignore = false;
    if (!cmd.empty() && cmd[0] == '-') {
      ignore = true;
      cmd = Trim(cmd.substr(1));
    }
    run.failure = Run::Failure::None;
    int r = cmd.empty() ? 0 : runForgeCommand(run, cmd);
    failed = r != 0;
    if (failed) {
      // A program that ran and failed has said why itself; the engine speaks
      // for one that could not be started, or that failed without a word.
      if (run.failure == Run::Failure::NotStarted) Message(run, 400, cmd);
      if (run.failure == Run::Failure::Silent) Message(run, 410, StatusText(run.failedStatus) + " \"" + cmd + "\"");
      run.failure = Run::Failure::None;
      failValue = r;
      if (ignore) failed = false;
    }
    if (sep == Sep::End) break;
    if (sep == Sep::And && failed) break;
    if (sep == Sep::Or) {
      if (!failed) break;  // a success before "||" ends the line successfully
      failed = false;
    }
  }
  Status(run, failed ? FORGE_LINE_FAILED : FORGE_LINE_OK);
  if (run.lineChangedFolder) SetCurrentDirectoryA(run.lineFolder.c_str());
  run.lineFolder = outerFolder;
  run.lineChangedFolder = outerChanged;
  if (!failed || level.keepGoing) return 0;
  if (failValue == -1) return -1;
  Trace(run, "system error!");
  return level.ignoreErrors ? 0 : -1;
}

}  // namespace forge
