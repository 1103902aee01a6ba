// The other process of the cross-process kernel-object tests.
//
//   kernel_helper create-mutex NAME   create; print the last error; hold until stdin closes
//   kernel_helper create-event NAME   the same for a manual-reset event, created signalled
//   kernel_helper own-mutex NAME      create or open and own; print "owned"; on stdin EOF end
//                                     without releasing it
//   kernel_helper set-event NAME      open and set; exit code 0 on success
//   kernel_helper echo REQ ACK COUNT  COUNT times: wait for REQ, then set ACK
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/error.h"
#include "win/kernel.h"

namespace {

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void SayError() {
  std::printf("%u\n", static_cast<unsigned>(GetLastError()));
  std::fflush(stdout);
}

void HoldUntilStdinCloses() {
  char buf[64];
  while (::read(0, buf, sizeof buf) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const char* mode = argv[1];
  const char* name = argv[2];
  if (!std::strcmp(mode, "create-mutex")) {
    HANDLE h = CreateMutexA(nullptr, FALSE, name);
    SayError();
    if (!h) return 1;
    HoldUntilStdinCloses();
    CloseHandle(h);
    return 0;
  }
  if (!std::strcmp(mode, "create-event")) {
    HANDLE h = CreateEventA(nullptr, TRUE, TRUE, name);
    SayError();
    if (!h) return 1;
    HoldUntilStdinCloses();
    CloseHandle(h);
    return 0;
  }
  if (!std::strcmp(mode, "own-mutex")) {
    HANDLE h = CreateMutexA(nullptr, TRUE, name);
    if (!h) return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      DWORD r = WaitForSingleObject(h, 20000);
      if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED_0) return 2;
    }
    Say("owned");
    HoldUntilStdinCloses();
    return 0;  // ends owning the mutex
  }
  if (!std::strcmp(mode, "set-event")) {
    HANDLE h = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (!h) return 1;
    return SetEvent(h) ? 0 : 2;
  }
  if (!std::strcmp(mode, "echo") && argc >= 5) {
    HANDLE req = CreateEventA(nullptr, FALSE, FALSE, argv[2]);
    HANDLE ack = CreateEventA(nullptr, FALSE, FALSE, argv[3]);
    if (!req || !ack) return 1;
    Say("ready");
    int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      if (WaitForSingleObject(req, 20000) != WAIT_OBJECT_0) return 3;
      if (!SetEvent(ack)) return 4;
    }
    return 0;
  }
  return 64;
}
