#include "toolchain/interrupt.h"

#include "toolchain/crashcleanup.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <cstring>

namespace tc {

namespace {

// The handler does only async-signal-safe work: it sets the flag, or
// removes the registered files by their native names and ends the process
// (open streams are closed by the process end).
constexpr std::size_t kPathMax = 4096;
char g_paths[kInterruptFileSlots][kPathMax];
volatile sig_atomic_t g_keep[kInterruptFileSlots];
volatile sig_atomic_t g_raised = 0;
volatile sig_atomic_t g_exitStatus = 1;
// A process descriptor of the child, or -1: it names that process even after it was reaped.
std::atomic<int> g_childFd{-1};
constexpr int kWaitByDescriptor = 3;  // waitid's P_PIDFD
struct sigaction g_previous;
bool g_installed = false;

extern "C" void OnInterruptSetFlag(int) { g_raised = 1; }

extern "C" void OnInterruptRemoveFiles(int) {
  signal(SIGINT, SIG_IGN);
  EndInterruptChildNow();
  RemoveInterruptFilesNow();
  // The output temporaries of the atomic writer go as well.
  RemoveCrashFilesNow();
  _exit(g_exitStatus);
}

// Changes to the file list are made with the interrupt held back.
using Holding = InterruptHold;
static_assert(sizeof(sigset_t) <= sizeof(unsigned char[128]), "the hold keeps a whole signal mask");

void ClearFiles() {
  Holding hold;
  for (int i = 0; i < kInterruptFileSlots; ++i) {
    g_paths[i][0] = 0;
    g_keep[i] = 0;
  }
}

}  // namespace

InterruptScope::InterruptScope(InterruptAction action, InterruptStart start, int exitStatus) {
  ClearFiles();
  g_raised = 0;
  g_exitStatus = exitStatus;
  if (sigaction(SIGINT, nullptr, &g_previous) != 0) return;
  g_installed = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  // No SA_RESTART: a console read waiting for input returns at once.
  bool isDefault = !(g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_handler == SIG_DFL;
  if (!isDefault && start == InterruptStart::kKeepIgnored)
    sa.sa_handler = SIG_IGN;
  else
    sa.sa_handler = action == InterruptAction::kSetFlag ? OnInterruptSetFlag : OnInterruptRemoveFiles;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

InterruptScope::~InterruptScope() {
  if (g_installed) sigaction(SIGINT, &g_previous, nullptr);
  g_installed = false;
  ClearFiles();
}

InterruptHold::InterruptHold() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(old_));
}

InterruptHold::~InterruptHold() { sigprocmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(old_), nullptr); }

void RemoveInterruptFilesNow() {
  for (int i = 0; i < kInterruptFileSlots; ++i)
    if (!g_keep[i] && g_paths[i][0]) unlink(g_paths[i]);
}

int WatchInterruptChild(int processId) {
  if (processId <= 0) return -1;
  Holding hold;
  const long fd = syscall(SYS_pidfd_open, processId, 0);
  if (fd < 0) return -1;
  int none = -1;
  if (g_childFd.compare_exchange_strong(none, static_cast<int>(fd))) return static_cast<int>(fd);
  close(static_cast<int>(fd));
  return -1;
}

void ForgetInterruptChild(int token) {
  if (token < 0) return;
  Holding hold;
  int mine = token;
  if (g_childFd.compare_exchange_strong(mine, -1)) close(token);
}

void EndInterruptChildNow() {
  const int fd = g_childFd.load();
  if (fd < 0) return;
  const int saved = errno;
  syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0);
  // Waits without reaping: the child's status stays for whoever waits for it.
  siginfo_t info;
  while (syscall(SYS_waitid, kWaitByDescriptor, fd, &info, WEXITED | WNOWAIT, nullptr) != 0 && errno == EINTR) {
  }
  errno = saved;
}

bool InterruptRaised() { return g_raised != 0; }
void RaiseInterrupt() { g_raised = 1; }
void ClearInterrupt() { g_raised = 0; }

void SetInterruptFile(int slot, const char* nativePath) {
  if (slot < 0 || slot >= kInterruptFileSlots) return;
  Holding hold;
  if (!nativePath || std::strlen(nativePath) >= kPathMax) {
    g_paths[slot][0] = 0;
    return;
  }
  std::strcpy(g_paths[slot], nativePath);
}

void SetInterruptKeepsFile(int slot, bool keep) {
  if (slot < 0 || slot >= kInterruptFileSlots) return;
  g_keep[slot] = keep ? 1 : 0;
}

}  // namespace tc
