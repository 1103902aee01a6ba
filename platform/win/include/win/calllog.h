// What a recording stand-in keeps of the calls made to it, for the tests
// to read back: a list that any thread may add to, copy or empty.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

namespace zw {

template <class Call>
class CallLog {
 public:
  void Add(Call call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<Call> Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace zw
