// A card taken for one command row, returned to the pool on every path.
#pragma once

#include "tether/tetherman.h"

namespace tether {

class CardHold {
 public:
  CardHold(TetherMan* man, int id, unsigned capacity) : man_(man), card_(man->get(id, capacity)) {}
  ~CardHold() { man_->release(card_); }
  CardHold(const CardHold&) = delete;
  CardHold& operator=(const CardHold&) = delete;
  Postcard* operator->() const { return card_; }
  Postcard* get() const { return card_; }
  explicit operator bool() const { return card_ != nullptr; }
  // The exchange without reply data: the error id.
  int send() {
    int r = man_->send(card_);
    return r < 0 ? r : 0;
  }
  // The exchange with reply data: the error id, or -160 when the reply was
  // shorter than the fields the row reads (checked by done()).
  int sendrecv() { return man_->sendrecv(card_); }
  // After reading the reply: the card's error (a short reply gives -160).
  int done() const { return card_->readErr() < 0 ? card_->readErr() : 0; }
  // The exchange with reply data read by read(card): out takes what it read
  // once the whole reply was there; the error id otherwise, out unchanged.
  template <class T, class Read>
  int answer(T& out, Read read) {
    int r = sendrecv();
    if (r < 0) return r;
    const auto value = read(*card_);
    if ((r = done()) < 0) return r;
    out = value;
    return 0;
  }

 private:
  TetherMan* man_;
  Postcard* card_;
};

// The reply's next field as an address.
inline std::uint32_t ReplyAddress(Postcard& card) {
  std::uint32_t address = 0;
  card.buf2addr_recv(address);
  return address;
}

// The largest count a field of this many bytes carries.
constexpr int kMaxB8Count = 255;
constexpr int kMaxW16Count = 65535;
// The most items a received list keeps (signed counts).
constexpr int kListCapB8 = 127;
constexpr int kListCapW16 = 32767;

}  // namespace tether
