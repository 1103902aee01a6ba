// First-touch memory: a file in memory (memfd) mapped with no access; the
// fault handler writes a touched chunk's bytes into the file (pwrite,
// which needs no mapping of its own, so no other thread can see the chunk
// half made) and only then opens the chunk to reads and writes.  Chunks
// that are made one after another join one mapping again.
#include "win/firsttouch.h"

#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace zw {

namespace {

// Ranges alive at once; a further one is refused (its caller makes the
// bytes itself).
constexpr int kSlots = 64;
constexpr std::size_t kFillPiece = 4096;
constexpr std::size_t kMinChunk = 64 * 1024;
// At most this many chunks a range, so that a range touched here and
// there splits into a bounded number of mappings.
constexpr std::size_t kMaxChunks = 8192;

// The table the handler reads: bounds apart from the owner, so that a fault
// elsewhere never reads a range that is going away.
struct Slot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<FirstTouchMemory*> owner{nullptr};
};
Slot g_slots[kSlots];

struct sigaction g_previous;
bool g_installed = false;

void Say(const char* text) {
  const ssize_t ignored = ::write(2, text, std::strlen(text));
  (void)ignored;
}

// A fault that is not ours goes to the handler that was there before.
void Chain(int signal, siginfo_t* info, void* context) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) {
      g_previous.sa_sigaction(signal, info, context);
      return;
    }
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  // The default action: the access is made again and ends the process.
  struct sigaction standard;
  std::memset(&standard, 0, sizeof standard);
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
}

extern "C" void OnFirstTouch(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    if (at < s.begin.load(std::memory_order_acquire) || at >= s.end.load(std::memory_order_acquire)) continue;
    FirstTouchMemory* owner = s.owner.load(std::memory_order_acquire);
    if (owner && owner->handle(info->si_addr)) {
      errno = saved;
      return;
    }
    break;
  }
  errno = saved;
  Chain(signal, info, context);
}

bool Ours(const struct sigaction& a) { return (a.sa_flags & SA_SIGINFO) && a.sa_sigaction == &OnFirstTouch; }

// Installs the handler once; true while it is the one in place (a later
// handler of someone else's that took its place turns new ranges away).
bool HandlerInPlace() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = &OnFirstTouch;
    sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    g_installed = sigaction(SIGSEGV, &sa, &g_previous) == 0;
  });
  if (!g_installed) return false;
  struct sigaction now;
  return sigaction(SIGSEGV, nullptr, &now) == 0 && Ours(now);
}

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

std::unique_ptr<FirstTouchMemory> FirstTouchMemory::Create(std::size_t bytes, Filler filler, const void* context) {
  if (bytes == 0 || !filler || !HandlerInPlace()) return nullptr;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || static_cast<std::size_t>(page) % kFillPiece != 0) return nullptr;
  std::unique_ptr<FirstTouchMemory> r(new FirstTouchMemory);
  r->chunk_ = std::max(kMinChunk, RoundUp(bytes / kMaxChunks + 1, static_cast<std::size_t>(page)));
  r->chunk_ = RoundUp(r->chunk_, static_cast<std::size_t>(page));
  r->size_ = RoundUp(bytes, r->chunk_);
  r->filler_ = filler;
  r->context_ = context;
  r->fd_ = memfd_create("zelt-first-touch", MFD_CLOEXEC);
  if (r->fd_ < 0 || ftruncate(r->fd_, static_cast<off_t>(r->size_)) != 0) return nullptr;
  void* at = mmap(nullptr, r->size_, PROT_NONE, MAP_SHARED, r->fd_, 0);
  if (at == MAP_FAILED) return nullptr;
  r->base_ = static_cast<char*>(at);
  // A child made by fork must not share the lines' pages.
  madvise(r->base_, r->size_, MADV_DONTFORK);
  r->states_ = std::make_unique<std::atomic<unsigned char>[]>(r->size_ / r->chunk_);
  for (int i = 0; i < kSlots; ++i) {
    FirstTouchMemory* none = nullptr;
    if (!g_slots[i].owner.compare_exchange_strong(none, r.get(), std::memory_order_acq_rel)) continue;
    r->slot_ = i;
    const auto begin = reinterpret_cast<std::uintptr_t>(r->base_);
    g_slots[i].end.store(begin + r->size_, std::memory_order_release);
    g_slots[i].begin.store(begin, std::memory_order_release);
    return r;
  }
  return nullptr;
}

FirstTouchMemory::~FirstTouchMemory() {
  if (slot_ >= 0) {
    g_slots[slot_].begin.store(0, std::memory_order_release);
    g_slots[slot_].end.store(0, std::memory_order_release);
    g_slots[slot_].owner.store(nullptr, std::memory_order_release);
  }
  if (base_) munmap(base_, size_);
  if (fd_ >= 0) close(fd_);
}

bool FirstTouchMemory::handle(const void* address) {
  const auto at = static_cast<const char*>(address);
  if (at < base_ || at >= base_ + size_) return false;
  const std::size_t chunk = static_cast<std::size_t>(at - base_) / chunk_;
  unsigned char state = kEmpty;
  if (states_[chunk].compare_exchange_strong(state, kFilling, std::memory_order_acq_rel)) {
    if (!fill(chunk)) {
      Say("first-touch memory: a chunk could not be made\n");
      return false;
    }
    states_[chunk].store(kMade, std::memory_order_release);
    return true;
  }
  // Another thread makes it: the access is made again once it is there.
  while (states_[chunk].load(std::memory_order_acquire) != kMade) sched_yield();
  return true;
}

bool FirstTouchMemory::fill(std::size_t chunk) {
  const std::size_t first = chunk * chunk_;
  alignas(16) char piece[kFillPiece];
  for (std::size_t offset = first; offset < first + chunk_; offset += kFillPiece) {
    filler_(context_, offset, piece, kFillPiece);
    std::size_t done = 0;
    while (done < kFillPiece) {
      const ssize_t n = pwrite(fd_, piece + done, kFillPiece - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
  }
  return mprotect(base_ + first, chunk_, PROT_READ | PROT_WRITE) == 0;
}

}  // namespace zw
