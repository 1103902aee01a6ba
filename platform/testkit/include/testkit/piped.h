// A helper program of a test, started with its stdin and stdout on pipes:
// the test writes command lines and reads answer lines (each read waits
// for its line with a generous deadline).  Killed and reaped at the end
// when still running.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace zt {

class PipedProcess {
 public:
  // program: a file beside the test binary; env: variables to set or
  // replace in the test's environment for it.
  PipedProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {});
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  pid_t pid() const { return pid_; }
  void say(const std::string& line);
  // The next line without its end, "" when none came within the deadline
  // or the program closed its output.
  std::string line(int deadlineMs = 30000);
  std::string ask(const std::string& line) {
    say(line);
    return this->line();
  }
  void closeInput();
  void kill();  // SIGKILL and reap
  int wait();   // reaps; the raw wait status

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  bool reaped_ = false;
};

}  // namespace zt
