#include "qrbind/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace qrbind {

namespace {

// Only async-signal-safe work happens in the handler: it removes the
// registered files by their native names and ends the process.  Open
// streams are closed by the process end.
constexpr std::size_t kPathMax = 4096;
char g_paths[kSlotCount][kPathMax];
volatile sig_atomic_t g_keepOutput = 0;
struct sigaction g_previous;
bool g_installed = false;

extern "C" void onInterrupt(int) {
  signal(SIGINT, SIG_IGN);
  for (int i = 0; i < kSlotCount; ++i) {
    if (i == kSlotOutput && g_keepOutput) continue;
    if (g_paths[i][0]) unlink(g_paths[i]);
  }
  _exit(1);
}

// Changes to the list are made with the interrupt held back.
class Holding {
 public:
  Holding() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~Holding() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

void setInterruptPath(int slot, const char* nativePath) {
  if (slot < 0 || slot >= kSlotCount) return;
  Holding hold;
  if (!nativePath || std::strlen(nativePath) >= kPathMax) {
    g_paths[slot][0] = 0;
    return;
  }
  std::strcpy(g_paths[slot], nativePath);
}

void setInterruptKeepsOutput(bool keep) { g_keepOutput = keep ? 1 : 0; }

InterruptScope::InterruptScope() {
  for (auto& p : g_paths) p[0] = 0;
  g_keepOutput = 0;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGINT, &sa, &g_previous) == 0) {
    g_installed = true;
    if (g_previous.sa_handler != SIG_DFL) signal(SIGINT, SIG_IGN);
  }
}

InterruptScope::~InterruptScope() {
  if (g_installed) sigaction(SIGINT, &g_previous, nullptr);
  g_installed = false;
  Holding hold;
  for (auto& p : g_paths) p[0] = 0;
}

}  // namespace qrbind
