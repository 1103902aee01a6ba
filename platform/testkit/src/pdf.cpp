#include "testkit/pdf.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace zt {
namespace {

// Runs a program found on PATH and answers its standard output (no shell).
bool CaptureOutput(const std::vector<std::string>& argv, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int PdfPageCount(const std::string& nativePath) {
  std::string info = "\n";
  if (!CaptureOutput({"pdfinfo", nativePath}, &info)) return -1;
  size_t at = info.find("\nPages:");
  if (at == std::string::npos) return -1;
  return std::stoi(info.substr(at + 7));
}

std::string PdfPageText(const std::string& nativePath, int page) {
  std::string text;
  const std::string n = std::to_string(page);
  if (!CaptureOutput({"pdftotext", "-f", n, "-l", n, "-layout", nativePath, "-"}, &text)) return {};
  return text;
}

}  // namespace zt
