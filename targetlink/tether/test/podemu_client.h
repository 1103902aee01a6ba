// Starts the pod emulator as a child and scripts it over its control port.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace tethertest {

class PodEmu {
 public:
  // args: "--unix <path>", "--pty plain" or "--pty handshake <baud>".
  explicit PodEmu(std::vector<std::string> args = {}) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char*> argv = {const_cast<char*>(ZELT_PODEMU)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, ZELT_PODEMU, &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string line;
    char c;
    for (;;) {
      ssize_t n = read(out[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1 || c == '\n') break;
      line += c;
    }
    close(out[0]);
    char pty[256] = {};
    std::sscanf(line.c_str(), "podemu %d %d %255s", &port_, &controlPort_, pty);
    pty_ = pty;
    diag = "line '" + line + "' errno " + std::to_string(errno);
    control_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(controlPort_));
    int rc;
    while ((rc = connect(control_, reinterpret_cast<sockaddr*>(&a), sizeof a)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      diag += " connect errno " + std::to_string(errno);
      close(control_);
      control_ = -1;
    }
  }
  ~PodEmu() {
    if (control_ >= 0) close(control_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  PodEmu(const PodEmu&) = delete;
  PodEmu& operator=(const PodEmu&) = delete;

  std::string diag;
  int port() const { return port_; }
  // The pod side's pty device (with --pty).
  const std::string& pty() const { return pty_; }
  bool ready() const { return port_ > 0 && control_ >= 0; }

  // One command; its answer (without the line end).
  std::string cmd(const std::string& line, const char* last = nullptr) {
    std::string l = line + "\n";
    if (send(control_, l.data(), l.size(), MSG_NOSIGNAL) < 0) return "";
    std::string all;
    char buf[512];
    for (;;) {
      ssize_t n = recv(control_, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return all;
      all.append(buf, static_cast<size_t>(n));
      if (!last && all.find('\n') != std::string::npos) break;
      if (last && all.size() >= std::strlen(last) + 1 &&
          all.rfind(std::string(last) + "\n") == all.size() - std::strlen(last) - 1)
        break;
    }
    all.pop_back();
    return all;
  }
  // The requests seen, "<id> <hex data>" each.
  std::vector<std::string> log() {
    std::vector<std::string> lines;
    std::istringstream in(cmd("log", "end"));
    std::string l;
    while (std::getline(in, l))
      if (l != "end") lines.push_back(l);
    return lines;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
  int controlPort_ = 0;
  std::string pty_;
  int control_ = -1;
};

}  // namespace tethertest
