// The stand-ins' device endpoints: "unix:<socket path>" or "tcp:<port>"
// (127.0.0.1), connected as a stream socket.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace standin {

// The connected socket, or -1.
inline int ReachEndpoint(const std::string& where) {
  int fd = -1;
  if (where.rfind("unix:", 0) == 0) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string path = where.substr(5);
    if (path.size() >= sizeof a.sun_path) return -1;
    std::strcpy(a.sun_path, path.c_str());
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  } else if (where.rfind("tcp:", 0) == 0) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(std::atoi(where.c_str() + 4)));
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

}  // namespace standin
