#include "toolchain/crashcleanup.h"

#include "toolchain/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tc {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGHUP};
constexpr int kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
constexpr int kCrashSlots = 16;
constexpr std::size_t kCrashPathMax = 4096;

// A slot is free (0), being filled (1) or holds a file (2); the handler
// reads only slots in state 2, so it never sees half a path.
std::atomic<int> g_crashState[kCrashSlots];
char g_crashPaths[kCrashSlots][kCrashPathMax];
struct sigaction g_crashPrevious[kCrashSignalCount];
bool g_crashInstalled[kCrashSignalCount];
int g_crashScopes = 0;

extern "C" void OnFatalSignal(int signal) {
  // A pass still running could write a file of the run again after the removal.
  EndInterruptChildNow();
  RemoveCrashFilesNow();
  // The files of the interrupt's list go too: a SIGTERM or SIGHUP ends a run as an interrupt does.
  RemoveInterruptFilesNow();
  // Taken again with the default handling once this handler returns.
  struct sigaction standard;
  std::memset(&standard, 0, sizeof standard);
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

}  // namespace

CrashCleanupScope::CrashCleanupScope() {
  if (g_crashScopes++ > 0) return;
  for (int i = 0; i < kCrashSignalCount; ++i) {
    g_crashInstalled[i] = false;
    if (sigaction(kCrashSignals[i], nullptr, &g_crashPrevious[i]) != 0) continue;
    // A handler someone else installed (a sanitizer, a debugger) stays.
    if ((g_crashPrevious[i].sa_flags & SA_SIGINFO) || g_crashPrevious[i].sa_handler != SIG_DFL) continue;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    g_crashInstalled[i] = sigaction(kCrashSignals[i], &sa, nullptr) == 0;
  }
}

CrashCleanupScope::~CrashCleanupScope() {
  if (--g_crashScopes > 0) return;
  for (int i = 0; i < kCrashSignalCount; ++i)
    if (g_crashInstalled[i]) sigaction(kCrashSignals[i], &g_crashPrevious[i], nullptr);
}

int AddCrashFile(const char* nativePath) {
  if (!nativePath || std::strlen(nativePath) >= kCrashPathMax) return -1;
  for (int i = 0; i < kCrashSlots; ++i) {
    int free = 0;
    if (!g_crashState[i].compare_exchange_strong(free, 1)) continue;
    std::strcpy(g_crashPaths[i], nativePath);
    g_crashState[i].store(2);
    return i;
  }
  return -1;
}

void RemoveCrashFilesNow() {
  for (int i = 0; i < kCrashSlots; ++i)
    if (g_crashState[i].load() == 2) unlink(g_crashPaths[i]);
}

void DropCrashFile(int slot) {
  if (slot >= 0 && slot < kCrashSlots) g_crashState[slot].store(0);
}

}  // namespace tc
