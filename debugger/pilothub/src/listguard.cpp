#include "pilothub/listguard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pilothub {

int& ListGuard::Depth() {
  // This thread's read depth per guard: few guards are read at once.
  thread_local std::vector<std::pair<const ListGuard*, int>> depths;
  auto it = std::find_if(depths.begin(), depths.end(), [this](const auto& d) { return d.first == this; });
  if (it == depths.end()) {
    depths.emplace_back(this, 0);
    return depths.back().second;
  }
  return it->second;
}

void ListGuard::LockShared() {
  std::unique_lock<std::mutex> hold(mutex_);
  int& depth = Depth();
  if (depth == 0) changed_.wait(hold, [this] { return !writing_ && waitingWriters_ == 0; });
  ++depth;
  ++readers_;
}

void ListGuard::UnlockShared() {
  std::lock_guard<std::mutex> hold(mutex_);
  int& depth = Depth();
  if (depth == 0) return;
  --depth;
  --readers_;
  changed_.notify_all();
}

void ListGuard::Lock() {
  std::unique_lock<std::mutex> hold(mutex_);
  const int own = Depth();
  ++waitingWriters_;
  changed_.wait(hold, [this, own] { return !writing_ && readers_ == own; });
  --waitingWriters_;
  writing_ = true;
}

void ListGuard::Unlock() {
  std::lock_guard<std::mutex> hold(mutex_);
  writing_ = false;
  changed_.notify_all();
}

}  // namespace pilothub
