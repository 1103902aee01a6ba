/*
 * Decides whether the generated files need making again and, if so, runs the configured commands.
 * RunConfigurationStep compares outputs with inputs, checks that the project lists the outputs,
 * then expands macros in each command and passes it to the runner, by default RunBatchCommand.
 * Each command writes to two temporary files, which Report turns into build messages once it has
 * ended, with ParseMessageLine finding the place to jump to. The IDE is reached only through
 * StepHost, which is also asked for a cancel while a command runs.
 */
#include "win/textfile.h"
#include "configstep.h"

#include <cstdio>
#include <cstdlib>

#include "ui/queue.h"
#include "win/clock.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/process.h"
#include "win/text.h"

namespace osmocfg {

namespace {

constexpr long kOutputKind = 0;
constexpr long kErrorKind = 16;

// With 0 as its number GetTempFileNameA also creates the empty file, so the name is reserved and
// whoever asked for it has to delete it. An empty string means failure.
std::string TempFile() {
  char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  return GetTempFileNameA(folder, "OsmoCfg", 0, name) ? std::string(name) : std::string();
}

// A batch file made exclusively in the folder: never one that exists.
std::string NewBatchFile(const std::string& folder, const std::string& command) {
  // Starts at the low 16 bits of the tick count and wraps (FFFE, FFFF, 0000), so each of the 65536
  // names is tried at most once. The folder is joined as it is and has to end with a separator.
  for (unsigned n = GetTickCount() & 0xFFFF, tries = 0; tries < 0x10000; ++tries, n = (n + 1) & 0xFFFF) {
    char name[32];
    std::snprintf(name, sizeof name, "Osm%04X.bat", n);
    const std::string path = folder + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, HANDLE());
    if (file == INVALID_HANDLE_VALUE) {
      // Only a taken name is worth another try; other errors end the search.
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return std::string();
    }
    const std::string text = command + "\r\n";
    DWORD written = 0;
    const bool ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    if (!ok) {
      DeleteFileA(path.c_str());
      return std::string();
    }
    return path;
  }
  return std::string();
}

HANDLE OpenStd(const std::string& path) {
  // TRUE makes the handle inheritable; without it the batch process could not use it as a standard
  // handle.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, HANDLE());
}

std::vector<std::string> Lines(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, HANDLE());
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  CloseHandle(file);
  return TextLines(text);
}

void Report(const std::string& path, long kind, const std::string& defaultFile, StepHost& host) {
  const auto exists = [](const std::string& file) {
    return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  for (const std::string& line : Lines(path)) {
    if (line.empty()) continue;
    const MessageLine m = ParseMessageLine(line, defaultFile, exists);
    host.AddBuildMessage(m.tagged ? m.file : std::string(), m.tagged ? m.line : 0, line, kind);
  }
}

}  // namespace

std::vector<std::string> TextLines(const std::string& text) { return zw::SplitLines(text); }

// With OUT set to bin, copy $(out) "$(OUT)" becomes copy bin "$(OUT)". The first matching name
// wins, inserted values are not expanded again, and a "$(" without a closing bracket is copied as
// it stands.
std::string ExpandMacros(const std::string& text, const std::vector<std::string>& names,
                         const std::vector<std::string>& values) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && text.compare(i, 2, "$(") == 0) {
      const size_t end = text.find(')', i + 2);
      if (end != std::string::npos) {
        const std::string name = text.substr(i + 2, end - i - 2);
        for (size_t n = 0; n < names.size(); ++n)
          if (zw::EqualNoCase(names[n], name)) {
            if (n < values.size()) out += values[n];
            break;
          }
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

MessageLine ParseMessageLine(const std::string& text, const std::string& defaultFile,
                             const std::function<bool(const std::string&)>& exists) {
  MessageLine m;
  const size_t colon = text.find(": ");
  if (colon == std::string::npos) return m;
  std::string head = text.substr(0, colon);
  for (char& c : head)
    if (c == ',') c = ' ';
  while (!head.empty() && head.back() == ' ') head.pop_back();
  const size_t blank = head.rfind(' ');
  if (blank == std::string::npos) return m;
  std::string file = head.substr(0, blank);
  if (!file.empty() && file.front() == '"') file.erase(0, 1);
  if (!file.empty() && file.back() == '"') file.pop_back();
  const long line = std::strtol(head.c_str() + blank + 1, nullptr, 10);
  const std::string rest = text.substr(colon + 2);
  const size_t second = rest.find(": ");
  if (second == std::string::npos) return m;
  const std::string tag = rest.substr(0, second);
  if (tag.find("-Error-") == std::string::npos && tag.find("-Fatal-") == std::string::npos &&
      tag.find("-Warning-") == std::string::npos)
    return m;
  // Tested before the file is looked up, so a configurator message loses its own position even
  // when that file exists.
  if (tag.find("osmocfg-") != std::string::npos) {
    m.tagged = true;
    m.file = defaultFile;
    m.line = 1;
    return m;
  }
  if (!exists(file)) return m;
  m.tagged = true;
  m.file = file;
  m.line = line;
  return m;
}

long RunBatchCommand(const std::string& folder, const std::string& command, const std::string& outFile,
                     const std::string& errFile, StepHost& host) {
  const std::string batch = NewBatchFile(folder, command);
  if (batch.empty()) return -1;
  const std::string inFile = TempFile();
  HANDLE in = OpenStd(inFile), out = OpenStd(outFile), err = OpenStd(errFile);
  long code = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOA si{};
    si.cb = 68;
    si.dwFlags = 0x107;
    si.wShowWindow = 0;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    std::string line = batch;
    // In a job of its own: a cancel ends the batch with the programs it started.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS | CREATE_NEW_PROCESS_GROUP,
                       nullptr, nullptr, &si, &pi)) {
      const bool inJob = job && AssignProcessToJobObject(job, pi.hProcess);
      // In slices, so that the user interface runs and a cancelled build
      // ends the command.
      bool cancelled = false;
      while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT) {
        if (host.PumpAndCancelled()) {
          cancelled = true;
          // Without a job only the batch's own process is ended. Termination is asynchronous, so
          // the wait lets the process go before its files are closed and deleted.
          if (!inJob || !TerminateJobObject(job, 1)) TerminateProcess(pi.hProcess, 1);
          WaitForSingleObject(pi.hProcess, INFINITE);
          break;
        }
      }
      DWORD exit = 1;
      // After a cancel the code stays -1, whatever the ended process returned.
      if (!cancelled && GetExitCodeProcess(pi.hProcess, &exit)) code = static_cast<long>(exit);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    if (job) CloseHandle(job);
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  // Deleted only after the handles are closed, since OpenStd doesn't share deletion. The output
  // and error files stay for the caller to read and delete.
  DeleteFileA(batch.c_str());
  DeleteFileA(inFile.c_str());
  return code;
}

StepAnswer RunConfigurationStep(long mode, const COsmoCfgProfile& profile, StepHost& host,
                                const CommandRunner& runner) {
  StepAnswer answer;
  const std::vector<std::string> outputs = profile.GetFiles();
  std::vector<std::string> inputs = host.InputFiles();
  // The profile is an input as well, so changed settings make the outputs out of date.
  inputs.push_back(profile.path());
  const std::vector<std::string> stale = OutOfDateFiles(outputs, inputs);
  if (mode == 2) {
    answer.code = 1;
    for (const std::string& file : stale) answer.text += file + "\n";
    return answer;
  }
  // Mode 0 runs the commands only when something is out of date; other modes that get here always
  // do. The project check below comes before this is used, so even an up-to-date step can answer
  // -1.
  const bool due = mode != 0 || !stale.empty();
  const std::vector<std::string> projectFiles = host.ProjectFiles();
  for (const std::string& output : outputs) {
    bool found = false;
    for (const std::string& file : projectFiles) found = found || zw::EqualNoCase(file, output);
    if (!found) {
      host.AddBuildMessage("", 0, host.NotInProjectText(), kErrorKind);
      answer.code = -1;
      answer.notInProject = true;
      return answer;
    }
  }
  if (!due) return answer;
  const std::string defaultFile = host.FirstConfigFile();
  std::vector<std::string> names, values;
  host.Macros(names, values);
  const std::vector<std::string> commands = profile.ReadList("COMMANDS");
  const std::vector<std::string> checks = profile.ReadList("ERRORCHECKS");
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].empty()) continue;
    const std::string outFile = TempFile(), errFile = TempFile();
    const long code = runner(profile.GetFolder(), ExpandMacros(commands[i], names, values), outFile, errFile, host);
    Report(outFile, kOutputKind, std::string(), host);
    Report(errFile, kErrorKind, defaultFile, host);
    DeleteFileA(outFile.c_str());
    DeleteFileA(errFile.c_str());
    // Checks pair with commands by index, and a missing one doesn't stop. With checks "0" and "1"
    // and both commands returning 2, the first failure is passed over and the second makes the
    // answer -1.
    const bool stops = i < checks.size() && std::strtol(checks[i].c_str(), nullptr, 10) == 1;
    if (code != 0 && stops) {
      answer.code = -1;
      return answer;
    }
    // A -1 can mean a command that didn't start or one that was cancelled; only a cancel ends the
    // step here, otherwise the next command runs.
    if (code == -1 && host.PumpAndCancelled()) {
      answer.code = -1;
      return answer;
    }
  }
  return answer;
}

}  // namespace osmocfg
