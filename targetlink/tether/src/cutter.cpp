#include "cutter.h"

#include <cstring>

namespace tether {

void StreamCutter::reset() {
  delete[] body_;
  body_ = nullptr;
  sizeHave_ = 0;
  length_ = 0;
  received_ = 0;
}

bool StreamCutter::feed(const unsigned char* data, size_t n, const Sink& sink) {
  size_t at = 0;
  while (at < n) {
    if (!body_) {
      size_[sizeHave_++] = data[at++];
      if (sizeHave_ < 2) continue;
      sizeHave_ = 0;
      const int size = (size_[0] << 8) | size_[1];
      if (size < (checksum_ ? 13 : 12)) {
        reset();
        return false;
      }
      length_ = size - 2;
      body_ = new unsigned char[static_cast<size_t>(length_)];
      received_ = 0;
      continue;
    }
    size_t take = static_cast<size_t>(length_ - received_);
    if (take > n - at) take = n - at;
    std::memcpy(body_ + received_, data + at, take);
    received_ += static_cast<int>(take);
    at += take;
    if (received_ == length_) {
      unsigned char* body = body_;
      body_ = nullptr;
      sink(body, length_, length_ - (checksum_ ? 9 : 8));
    }
  }
  return true;
}

}  // namespace tether
