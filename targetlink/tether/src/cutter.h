// Cuts a pod's byte stream into reply bodies: a 16-bit size (counting
// itself) and the body.  A size too small for an id and a trailer (and the
// checksum byte where replies carry one) is a broken stream.
#pragma once

#include <cstddef>
#include <functional>

namespace tether {

class StreamCutter {
 public:
  // body (new[]; the callee takes it), its length and the trailer offset.
  using Sink = std::function<void(unsigned char* body, int length, int trailerOffset)>;
  explicit StreamCutter(bool checksum = false) : checksum_(checksum) {}
  ~StreamCutter() { delete[] body_; }
  StreamCutter(const StreamCutter&) = delete;
  StreamCutter& operator=(const StreamCutter&) = delete;

  // False when the stream is broken (the caller drops the channel).
  bool feed(const unsigned char* data, size_t n, const Sink& sink);
  void reset();

 private:
  bool checksum_;
  unsigned char size_[2] = {};
  int sizeHave_ = 0;
  unsigned char* body_ = nullptr;
  int length_ = 0;
  int received_ = 0;
};

}  // namespace tether
