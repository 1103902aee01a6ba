// The child of the process, environment and mapping tests.
//
//   proc_child env                    each entry of environ, NUL-terminated, to stdout
//   proc_child args ...               each argv entry (argv[0] too), NUL-terminated
//   proc_child exit N                 exit with code N
//   proc_child echo                   copy stdin to stdout, then "E:<bytes>" to stderr
//   proc_child hold                   wait until stdin closes, exit 0
//   proc_child signal N               raise signal N
//   proc_child pause                  wait for a signal
//   proc_child spawn-pause            start "proc_child pause" to end with this process, print its
//                                     process id and a newline, then wait for a signal
//   proc_child cwd                    print the current folder
//   proc_child fds                    print the open descriptors above 2
//   proc_child write-handle V TEXT    write TEXT to the inherited handle value V
//   proc_child map-read NAME          print the NUL-terminated text at the start of a mapping
//   proc_child map-write NAME TEXT    open a mapping and write TEXT and a NUL at its start
//   proc_child map-hold NAME TEXT     create a 4096-byte mapping holding TEXT, print "ready",
//                                     hold it until stdin closes
//   proc_child map-crash NAME TEXT    create a mapping holding TEXT and die without closing it
//   proc_child map-inherited V        print the text at the start of the inherited mapping V
// Mapping modes exit with 2 when the mapping cannot be opened.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/error.h"
#include "win/mapping.h"
#include "win/process.h"

namespace {

void writeAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void holdUntilStdinCloses() {
  char buf[256];
  while (read(0, buf, sizeof buf) > 0) {
  }
}

void* mapByName(const char* name, DWORD access) {
  HANDLE h = OpenFileMappingA(access, FALSE, name);
  if (!h) std::exit(2);
  void* p = MapViewOfFile(h, access, 0, 0, 0);
  if (!p) std::exit(2);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::string mode = argv[1];
  if (mode == "env") {
    for (char** e = environ; *e; ++e) writeAll(1, *e, std::strlen(*e) + 1);
    return 0;
  }
  if (mode == "args") {
    for (int i = 0; i < argc; ++i) writeAll(1, argv[i], std::strlen(argv[i]) + 1);
    return 0;
  }
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "pause") {
    for (;;) pause();
  }
  if (mode == "spawn-pause") {
    PROCESS_INFORMATION info{};
    if (!zw::CreateProcessArgv(argv[0], {argv[0], "pause"}, nullptr, "", {}, &info, false, true)) return 3;
    std::string line = std::to_string(info.dwProcessId) + "\n";
    writeAll(1, line.data(), line.size());
    for (;;) pause();
  }
  if (mode == "echo") {
    char buf[4096];
    long total = 0;
    ssize_t n;
    while ((n = read(0, buf, sizeof buf)) > 0) {
      writeAll(1, buf, static_cast<std::size_t>(n));
      total += n;
    }
    std::string tail = "E:" + std::to_string(total);
    writeAll(2, tail.data(), tail.size());
    return 0;
  }
  if (mode == "hold") {
    holdUntilStdinCloses();
    return 0;
  }
  if (mode == "signal" && argc > 2) {
    raise(std::atoi(argv[2]));
    return 101;
  }
  if (mode == "state") {
    // The signal state and process group the child started with.
    std::string out;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "SigBlk:", 7) == 0 || std::strncmp(line, "SigIgn:", 7) == 0) out += line;
      std::fclose(f);
    }
    out += getpgrp() == getpid() ? "leads its group\n" : "in its parent's group\n";
    writeAll(1, out.data(), out.size());
    return 0;
  }
  if (mode == "cwd") {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return 1;
    writeAll(1, buf, std::strlen(buf));
    return 0;
  }
  if (mode == "fds") {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 1;
    std::string out;
    while (dirent* e = readdir(d)) {
      int fd = std::atoi(e->d_name);
      if (e->d_name[0] == '.' || fd <= 2 || fd == dirfd(d)) continue;
      out += std::to_string(fd) + " ";
    }
    closedir(d);
    writeAll(1, out.data(), out.size());
    return 0;
  }
  if (mode == "write-handle" && argc > 3) {
    HANDLE h = zw::InheritedHandle(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    auto obj = zw::ObjectFromHandle<zw::FdObject>(h);
    if (!obj) return 2;
    writeAll(obj->fd(), argv[3], std::strlen(argv[3]));
    return 0;
  }
  if (mode == "map-read" && argc > 2) {
    const char* p = static_cast<const char*>(mapByName(argv[2], FILE_MAP_READ));
    writeAll(1, p, std::strlen(p));
    return 0;
  }
  if (mode == "map-write" && argc > 3) {
    char* p = static_cast<char*>(mapByName(argv[2], FILE_MAP_WRITE));
    std::memcpy(p, argv[3], std::strlen(argv[3]) + 1);
    return 0;
  }
  if ((mode == "map-hold" || mode == "map-crash") && argc > 3) {
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, argv[2]);
    char* p = h ? static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    if (!p) return 2;
    std::memcpy(p, argv[3], std::strlen(argv[3]) + 1);
    if (mode == "map-crash") raise(SIGKILL);
    writeAll(1, "ready\n", 6);
    holdUntilStdinCloses();
    return 0;
  }
  if (mode == "map-inherited" && argc > 2) {
    HANDLE h = zw::InheritedHandle(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    const char* p = h ? static_cast<const char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    if (!p) return 2;
    writeAll(1, p, std::strlen(p));
    return 0;
  }
  return 100;
}
