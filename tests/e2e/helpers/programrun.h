// Starting an installed program as a user's shell would: a path, its
// words, exactly the given environment (and the test run's sanitizer
// settings), a current folder, and standard output and error together in
// one log file.  A sanitizer's report in that output fails the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "testkit/sanitizers.h"
#include "win/file.h"
#include "win/handles.h"
#include "win/kernel.h"
#include "win/pathmap.h"
#include "win/process.h"

namespace e2e {

struct Outcome {
  bool started = false;
  bool signalled = false;
  bool timedOut = false;
  int status = 0;
  std::string text;  // standard output and error together
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// argv[0] is the name the program sees; log receives its output.  The run
// ends when the program does; limitMs only ends one that hangs, so it is
// far above what a loaded machine takes.
inline Outcome RunProgram(const std::string& path, const std::vector<std::string>& argv,
                          const std::vector<std::string>& env, const std::filesystem::path& folder,
                          const std::filesystem::path& log, DWORD limitMs = 600000) {
  HANDLE out = CreateFileA(zw::ToWindows(log.string()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  Outcome o;
  PROCESS_INFORMATION info{};
  zw::ChildStdio stdio;
  stdio.output = stdio.error = out;
  const std::vector<std::string> childEnv = zt::WithSanitizerEnvironment(env);
  o.started = zw::CreateProcessArgv(path, argv, &childEnv, zw::ToWindows(folder.string()), stdio, &info);
  CloseHandle(out);
  if (!o.started) return o;
  if (WaitForSingleObject(info.hProcess, limitMs) != WAIT_OBJECT_0) {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, INFINITE);
    o.timedOut = true;
  }
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  // The layer reports a child ended by a signal as 0xC0000000 | signal.
  o.signalled = (code & 0xC0000000u) == 0xC0000000u;
  o.status = o.signalled ? -1 : static_cast<int>(code);
  o.text = ReadAll(log);
  const std::string report = zt::SanitizerReport(o.text);
  EXPECT_TRUE(report.empty()) << path << " (log " << log.string() << "):\n" << report;
  return o;
}

// A private installation: the run tree's folders copied to `to`, as hard
// links where the file system allows.
inline void CopyRunTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    std::error_code ec;
    const fs::path target = to / entry.path().filename();
    fs::copy(entry.path(), target, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
      fs::remove_all(target, ec);
      fs::copy(entry.path(), target, fs::copy_options::recursive);
    }
  }
}

}  // namespace e2e
