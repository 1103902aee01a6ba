// A program a test starts beside it: it holds none of the test's streams
// (a runner reading them would wait for it) and ends with the test's
// process, also when that process dies.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <initializer_list>

namespace zt {

// Starts the first of the programs that runs (a name without a slash is
// looked up on PATH) with argv, and envp as its environment (null: the
// test's own); the child's pid, or -1 when none could be forked.
inline pid_t StartTiedChild(std::initializer_list<const char*> programs, const char* const* argv,
                            const char* const* envp = nullptr) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  char* const* args = const_cast<char* const*>(argv);
  for (const char* program : programs) {
    bool path = false;
    for (const char* c = program; *c; ++c) path |= *c == '/';
    if (!path)
      execvp(program, args);
    else if (envp)
      execve(program, args, const_cast<char* const*>(envp));
    else
      execv(program, args);
  }
  _exit(127);
}

}  // namespace zt
