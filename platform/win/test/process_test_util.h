// Running proc_child (test/helpers) from the process, environment and
// mapping tests.
#pragma once

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/kernel.h"
#include "win/process.h"

namespace pt {

// Only a safety net against a hung child; no test measures time.
constexpr int kSafetyMs = 60000;

inline std::string Helper() { return zt::TestBinDir() + "/proc_child"; }

inline int FdOf(HANDLE h) {
  auto obj = zw::ObjectFromHandle<zw::FdObject>(h);
  return obj ? obj->fd() : -1;
}

// Everything a pipe end delivers until its writers are gone.
inline std::string ReadAll(HANDLE h) {
  std::string out;
  int fd = FdOf(h);
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kSafetyMs) != 1) {
      ADD_FAILURE() << "pipe still open after the safety time-out";
      return out;
    }
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// The first line a pipe end delivers, read as a process id (0 when none
// comes before the safety time-out).
inline pid_t ReadPid(HANDLE h) {
  std::string line;
  const int fd = FdOf(h);
  while (line.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kSafetyMs) != 1) return 0;
    char c[64];
    const ssize_t n = read(fd, c, sizeof c);
    if (n <= 0) return 0;
    line.append(c, static_cast<std::size_t>(n));
  }
  return static_cast<pid_t>(std::stol(line));
}

// Waits until the process is gone (reaped by whoever adopted it); false
// when it still runs after the safety time-out (it is then killed).
inline bool WaitGone(pid_t pid) {
  for (int waited = 0; waited < kSafetyMs; waited += 10) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  return false;
}

inline void WriteAll(HANDLE h, const std::string& bytes) {
  signal(SIGPIPE, SIG_IGN);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(FdOf(h), bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

inline std::vector<std::string> SplitNul(const std::string& s) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t end = s.find('\0', pos);
    if (end == std::string::npos) end = s.size();
    out.push_back(s.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// An environment block: each entry NUL-terminated, then one more NUL.
inline std::string Block(const std::vector<std::string>& entries) {
  std::string b;
  for (const auto& e : entries) b += e + '\0';
  return b + '\0';
}

inline DWORD WaitExitCode(HANDLE process) {
  EXPECT_EQ(WaitForSingleObject(process, kSafetyMs), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  return code;
}

struct Result {
  bool started = false;
  DWORD error = 0;  // GetLastError when not started
  DWORD code = 0;
  std::string out;
  std::string err;
};

// Runs a command line the way the toolchain driver does: standard input,
// output and error on pipes, no window.
inline Result Run(const std::string& commandLine, const std::string* envBlock = nullptr, const char* cwd = nullptr,
                  const std::string& input = std::string(), const char* applicationName = nullptr,
                  BOOL inheritHandles = TRUE, DWORD creationFlags = CREATE_NO_WINDOW) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inR, inW, outR, outW, errR, errW;
  EXPECT_TRUE(CreatePipe(&inR, &inW, &inherit, 0));
  EXPECT_TRUE(CreatePipe(&outR, &outW, &inherit, 0));
  EXPECT_TRUE(CreatePipe(&errR, &errW, &inherit, 0));
  // Our own ends stay here, as careful Windows code does it.
  SetHandleInformation(inW, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outR, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errR, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inR;
  si.hStdOutput = outW;
  si.hStdError = errW;
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  Result r;
  r.started = CreateProcessA(applicationName, line.data(), nullptr, nullptr, inheritHandles, creationFlags,
                             envBlock ? const_cast<char*>(envBlock->data()) : nullptr, cwd, &si, &pi) != 0;
  r.error = r.started ? 0 : GetLastError();
  CloseHandle(inR);
  CloseHandle(outW);
  CloseHandle(errW);
  if (r.started) {
    std::thread errReader([&] { r.err = ReadAll(errR); });
    std::thread writer([&] {
      WriteAll(inW, input);
      CloseHandle(inW);
    });
    r.out = ReadAll(outR);
    writer.join();
    errReader.join();
    r.code = WaitExitCode(pi.hProcess);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  } else {
    CloseHandle(inW);
  }
  CloseHandle(outR);
  CloseHandle(errR);
  return r;
}

// The argument-vector form, standard output on a pipe.
inline Result RunArgv(const std::string& program, const std::vector<std::string>& argv,
                      const std::vector<std::string>* env = nullptr) {
  HANDLE outR, outW;
  EXPECT_TRUE(CreatePipe(&outR, &outW, nullptr, 0));
  zw::ChildStdio io;
  io.output = outW;
  PROCESS_INFORMATION pi{};
  Result r;
  r.started = zw::CreateProcessArgv(program, argv, env, "", io, &pi) != 0;
  r.error = r.started ? 0 : GetLastError();
  CloseHandle(outW);
  if (r.started) {
    r.out = ReadAll(outR);
    r.code = WaitExitCode(pi.hProcess);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(outR);
  return r;
}

}  // namespace pt
