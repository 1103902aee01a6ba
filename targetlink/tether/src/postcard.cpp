#include "tether/postcard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "tether/comthread.h"
#include "tether/packers.h"
#include "tether/tetherman.h"
#include "ui/queue.h"
#include "win/kernel.h"

Postcard::Postcard() : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Postcard::~Postcard() {
  delete[] send_;
  delete[] recv_;
  CloseHandle(event_);
}

Postcard& Postcard::operator=(const Postcard& o) {
  if (this == &o) return *this;
  delete[] send_;
  delete[] recv_;
  send_ = nullptr;
  recv_ = nullptr;
  if (o.send_) {
    send_ = new unsigned char[o.capacity_];
    std::memcpy(send_, o.send_, o.capacity_);
  }
  if (o.recv_) {
    recv_ = new unsigned char[o.recvSize_ ? o.recvSize_ : 1];
    std::memcpy(recv_, o.recv_, o.recvSize_);
  }
  window_ = o.window_;
  async_ = o.async_;
  capacity_ = o.capacity_;
  recvSize_ = o.recvSize_;
  writePos_ = o.writePos_;
  readPos_ = o.readPos_;
  cmdReadPos_ = o.cmdReadPos_;
  commandId_ = o.commandId_;
  err_ = o.err_;
  sendTime_ = o.sendTime_;
  filter_ = o.filter_;
  filterArg_ = o.filterArg_;
  replyAtLeast_ = o.replyAtLeast_;
  owner_ = o.owner_;
  tag_ = o.tag_;
  refused_ = o.refused_;
  overrun_ = o.overrun_;
  return *this;
}

Postcard* Postcard::setup(Postcard* card, unsigned capacity, int commandId) {
  if (!card) return nullptr;
  card->cleanup();
  // Room for the header and the serial checksum byte at the least.
  if (capacity < 5 || capacity > 0x10000) return nullptr;
  card->send_ = new (std::nothrow) unsigned char[capacity]();
  if (!card->send_) return nullptr;
  card->commandId_ = commandId & 0xFFFF;
  card->capacity_ = capacity;
  card->writeSendComID2buf();
  card->filter_ = nullptr;
  card->filterArg_ = nullptr;
  return card;
}

void Postcard::cleanup() {
  wipe();
  delete[] send_;
  delete[] recv_;
  send_ = nullptr;
  recv_ = nullptr;
  window_ = HWND{};
  async_ = false;
  capacity_ = 0;
  recvSize_ = 0;
  dataEnd_ = 0;
  readPos_ = 0;
  cmdReadPos_ = 0;
  commandId_ = 0;
  err_ = 0;
  sendTime_ = 0;
  replyAtLeast_ = 0;
  refused_ = false;
  overrun_ = false;
  ::ResetEvent(event_);
}

void Postcard::wipe() {
  if (send_) std::memset(send_, 0, capacity_);
  if (recv_) std::memset(recv_, 0, recvSize_);
}

void Postcard::writeSendComID2buf() {
  u_int2word(static_cast<unsigned>(commandId_), send_ + 2);
  writePos_ = 4;
  cmdReadPos_ = 4;
}

int Postcard::writeSendsize2buf(int size) {
  u_int2word(static_cast<unsigned>(size), send_);
  return size;
}

int Postcard::writeChecksum(int from, int count, int at) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += send_[from + i];
  send_[at] = static_cast<unsigned char>(sum);
  return static_cast<int>(sum & 0xFF);
}

int Postcard::post(ThreadGrip& grip, LPARAM kind, bool wait) {
  async_ = !wait;
  err_ = -1;
  if (refused_) {
    if (!wait) return -1;
    readPos_ = 2;
    return -1;
  }
  if (!grip.id || !PostThreadMessageA(grip.id, 0x401, reinterpret_cast<WPARAM>(this), kind)) {
    // No thread to take the card: it ends at once.
    err_ = -160;
    if (!wait) {
      if (owner_) owner_->release(this);
      return -160;
    }
    readPos_ = 2;
    return err_;
  }
  if (!wait) return 0;
  WaitForSingleObject(event_, INFINITE);
  readPos_ = 2;
  return err_;
}

int Postcard::send(ThreadGrip& grip) { return post(grip, 0, true); }
int Postcard::sendCommand(ThreadGrip& grip) { return post(grip, 1, true); }
void Postcard::post(ThreadGrip& grip) { post(grip, 0, false); }

BOOL Postcard::SetEvent() { return ::SetEvent(event_); }
BOOL Postcard::ResetEvent() { return ::ResetEvent(event_); }
DWORD Postcard::WaitEvent(DWORD ms) { return WaitForSingleObject(event_, ms); }

void Postcard::chargeRecvbuf(unsigned char* buffer, unsigned size) {
  if (recv_ && recv_ != buffer) {
    std::memset(recv_, 0, recvSize_);
    delete[] recv_;
  }
  recv_ = buffer;
  recvSize_ = buffer ? size : 0;
  dataEnd_ = recvSize_;
}

unsigned char* Postcard::handoverRecvbuf() {
  if (err_ < 0) return nullptr;
  unsigned char* b = recv_;
  recv_ = nullptr;
  recvSize_ = 0;
  dataEnd_ = 0;
  return b;
}

bool Postcard::room(int n) {
  if (!send_ || n < 0 || writePos_ + n > static_cast<int>(capacity_)) {
    refused_ = true;
    return false;
  }
  return true;
}

bool Postcard::avail(int n) {
  if (!recv_ || n < 0 || readPos_ + n > static_cast<int>(dataEnd_)) {
    if (!overrun_) {
      overrun_ = true;
      err_ = -160;
    }
    return false;
  }
  return true;
}

bool Postcard::holds(long long n) {
  if (n >= 0 && n <= static_cast<long long>(dataEnd_) - readPos_) return true;
  return avail(-1);
}

void Postcard::int2byte_send(int v) {
  if (room(1)) ::int2byte_send(v, send_, writePos_);
}
void Postcard::int2word_send(int v) {
  if (room(2)) ::int2word_send(v, send_, writePos_);
}
void Postcard::long2dword_send(std::int32_t v) {
  if (room(4)) ::long2dword_send(v, send_, writePos_);
}
void Postcard::data2buf_send(const void* bytes, int n) {
  if (room(n)) ::data2buf_send(bytes, send_, n, writePos_);
}
int Postcard::byte2int_recv() { return avail(1) ? ::byte2int_recv(recv_, readPos_) : 0; }
unsigned Postcard::byte2u_int_recv() { return avail(1) ? ::byte2u_int_recv(recv_, readPos_) : 0; }
int Postcard::word2int_recv() { return avail(2) ? ::word2int_recv(recv_, readPos_) : 0; }
unsigned Postcard::word2u_int_recv() { return avail(2) ? ::word2u_int_recv(recv_, readPos_) : 0; }
std::int32_t Postcard::dword2long_recv() { return avail(4) ? ::dword2long_recv(recv_, readPos_) : 0; }
void Postcard::buf2data_recv(void* dest, int n) {
  if (avail(n))
    ::buf2data_recv(recv_, dest, n, readPos_);
  else if (n > 0)
    std::memset(dest, 0, static_cast<size_t>(n));
}
void Postcard::buf2string_recv(char* dest, int n) {
  if (avail(n))
    ::buf2string_recv(recv_, dest, n, readPos_);
  else
    dest[0] = 0;
}
void Postcard::buf2ulong_recv(std::uint32_t& value, int width) {
  if (width > 4) {
    refused_ = true;
    overrun_ = true;
    err_ = -160;
    value = 0;
    return;
  }
  if (avail(width > 0 ? width : 0))
    ::buf2ulong_recv(recv_, value, readPos_, width);
  else
    value = 0;
}

namespace {
bool CommandArgs(int pos, int n, int writePos) { return n >= 0 && pos + n <= writePos; }
}  // namespace

std::int32_t Postcard::dword2long_comRecv() {
  if (!send_ || !CommandArgs(cmdReadPos_, 4, writePos_)) return 0;
  return ::dword2long_recv(send_, cmdReadPos_);
}
int Postcard::word2int_comRecv() {
  if (!send_ || !CommandArgs(cmdReadPos_, 2, writePos_)) return 0;
  return ::word2int_recv(send_, cmdReadPos_);
}
void Postcard::buf2data_comRecv(void* dest, int n) {
  if (!send_ || !CommandArgs(cmdReadPos_, n, writePos_)) return;
  ::buf2data_recv(send_, dest, n, cmdReadPos_);
}

// Width packing: the owner packs into a scratch buffer so that the width it
// uses is checked against the capacity before anything is written.
void Postcard::sendWidth(void (TetherMan::*fn)(std::uint32_t, unsigned char*, int&), std::uint32_t v) {
  if (!owner_) {
    refused_ = true;
    return;
  }
  unsigned char scratch[16] = {};
  int pos = 0;
  (owner_->*fn)(v, scratch, pos);
  if (pos < 0 || pos > 4) {
    refused_ = true;
    return;
  }
  if (room(pos)) ::data2buf_send(scratch, send_, pos, writePos_);
}

void Postcard::recvWidth(void (TetherMan::*fn)(const unsigned char*, std::uint32_t&, int&), std::uint32_t& v) {
  v = 0;
  if (!owner_) {
    overrun_ = true;
    err_ = -160;
    return;
  }
  // Probe the width on zero bytes first.
  unsigned char zeros[16] = {};
  int pos = 0;
  std::uint32_t probe = 0;
  (owner_->*fn)(zeros, probe, pos);
  if (pos < 0 || pos > 4) {
    overrun_ = true;
    err_ = -160;
    return;
  }
  if (avail(pos)) (owner_->*fn)(recv_, v, readPos_);
}

void Postcard::addr2buf_send(std::uint32_t v) { sendWidth(&TetherMan::addr2buf_send, v); }
void Postcard::bank2buf_send(std::uint32_t v) { sendWidth(&TetherMan::bank2buf_send, v); }
void Postcard::regdata2buf_send(std::uint32_t v) { sendWidth(&TetherMan::regdata2buf_send, v); }
void Postcard::io2buf_send(std::uint32_t v) { sendWidth(&TetherMan::io2buf_send, v); }
void Postcard::databus2buf_send(std::uint32_t v) { sendWidth(&TetherMan::databus2buf_send, v); }
void Postcard::statusbus2buf_send(std::uint32_t v) { sendWidth(&TetherMan::statusbus2buf_send, v); }
void Postcard::ude_status2buf_send(std::uint32_t v) { sendWidth(&TetherMan::ude_status2buf_send, v); }
void Postcard::extbus2buf_send(std::uint32_t v) { sendWidth(&TetherMan::extbus2buf_send, v); }
void Postcard::fmaddr2buf_send(std::uint32_t v) { sendWidth(&TetherMan::fmaddr2buf_send, v); }
void Postcard::buf2addr_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2addr_recv, v); }
void Postcard::buf2bank_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2bank_recv, v); }
void Postcard::buf2regdata_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2regdata_recv, v); }
void Postcard::buf2io_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2io_recv, v); }
void Postcard::buf2databus_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2databus_recv, v); }
void Postcard::buf2statusbus_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2statusbus_recv, v); }
void Postcard::buf2ude_status_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2ude_status_recv, v); }
void Postcard::buf2execpc_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2execpc_recv, v); }
void Postcard::buf2extbus_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2extbus_recv, v); }
void Postcard::buf2other_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2other_recv, v); }
void Postcard::buf2timer_recv(std::uint32_t& v) { recvWidth(&TetherMan::buf2timer_recv, v); }

// Event records: the owner packs into scratch space sized for the widest
// record, then the bytes are copied when the capacity allows.
void Postcard::sendEvent(int bytes, const unsigned char* scratch) {
  if (room(bytes)) ::data2buf_send(scratch, send_, bytes, writePos_);
}

bool Postcard::widthsFit(std::initializer_list<void (TetherMan::*)(const unsigned char*, std::uint32_t&, int&)> fns) {
  for (auto fn : fns) {
    unsigned char zeros[16] = {};
    int pos = 0;
    std::uint32_t probe = 0;
    (owner_->*fn)(zeros, probe, pos);
    if (pos < 0 || pos > 4) return false;
  }
  return true;
}

void Postcard::event2buf_send(const PRevent& e) {
  if (!owner_ || !widthsFit({&TetherMan::buf2addr_recv, &TetherMan::buf2databus_recv, &TetherMan::buf2extbus_recv}))
    return void(refused_ = true);
  unsigned char s[128] = {};
  int pos = 0;
  owner_->event2buf_send(e, s, pos);
  sendEvent(pos, s);
}
void Postcard::eventex2buf_send(const PReventex& e) {
  if (!owner_ || e.count < 0 || e.count > 1000 || !widthsFit({&TetherMan::buf2bank_recv})) return void(refused_ = true);
  std::vector<unsigned char> s(static_cast<size_t>(8 + e.count * 8));
  int pos = 0;
  owner_->eventex2buf_send(e, s.data(), pos);
  sendEvent(pos, s.data());
}
void Postcard::eventtx2buf_send(PReventtx_t* e) {
  if (!owner_ || !e || !widthsFit({&TetherMan::buf2addr_recv, &TetherMan::buf2databus_recv}))
    return void(refused_ = true);
  unsigned char s[64] = {};
  int pos = 0;
  owner_->eventtx2buf_send(e, s, pos);
  sendEvent(pos, s);
}
void Postcard::eventtxnew2buf_send(PReventtx_t* e, int extra) {
  if (!owner_ || !e || !widthsFit({&TetherMan::buf2addr_recv, &TetherMan::buf2databus_recv}))
    return void(refused_ = true);
  unsigned char s[64] = {};
  int pos = 0;
  owner_->eventtxnew2buf_send(e, extra, s, pos);
  sendEvent(pos, s);
}

// Reading a record: the owner reads from a copy padded with zeros so that
// no read leaves the buffer; a record longer than the data is an overrun.
namespace {
std::vector<unsigned char> PaddedCopy(const unsigned char* b, unsigned size, int pos, size_t pad) {
  std::vector<unsigned char> v(pad, 0);
  if (b && pos >= 0 && static_cast<unsigned>(pos) < size) {
    size_t n = std::min<size_t>(size - static_cast<unsigned>(pos), pad);
    std::memcpy(v.data(), b + pos, n);
  }
  return v;
}
}  // namespace

void Postcard::buf2event_recv(PRevent& e) {
  if (!owner_) return;
  if (!widthsFit({&TetherMan::buf2addr_recv, &TetherMan::buf2databus_recv, &TetherMan::buf2extbus_recv}))
    return void(avail(-1));
  auto v = PaddedCopy(recv_, dataEnd_, readPos_, 128);
  int pos = 0;
  owner_->buf2event_recv(v.data(), e, pos);
  if (avail(pos)) readPos_ += pos;
}
void Postcard::buf2eventex_recv(PReventex*& e) {
  if (!owner_) return;
  if (!widthsFit({&TetherMan::buf2bank_recv})) return void(avail(-1));
  // The count comes first: bound the copy by it.
  auto head = PaddedCopy(recv_, dataEnd_, readPos_, 2);
  int count = static_cast<std::int16_t>(word2int(head.data()));
  if (count < 0) count = 0;
  // A pair takes its bank (at most 5 bytes) and a word.
  auto v = PaddedCopy(recv_, dataEnd_, readPos_, static_cast<size_t>(4 + count * 7 + 16));
  int pos = 0;
  owner_->buf2eventex_recv(v.data(), e, pos);
  if (avail(pos)) readPos_ += pos;
}
void Postcard::buf2eventtx_recv(PReventtx_t* e) {
  if (!owner_ || !e) return;
  if (!widthsFit({&TetherMan::buf2addr_recv, &TetherMan::buf2databus_recv})) return void(avail(-1));
  auto v = PaddedCopy(recv_, dataEnd_, readPos_, 64);
  int pos = 0;
  owner_->buf2eventtx_recv(v.data(), e, pos);
  if (avail(pos)) readPos_ += pos;
}
void Postcard::buf2eventtxnew_recv(PReventtx_t* e, int* extra) {
  if (!owner_ || !e) return;
  if (!widthsFit({&TetherMan::buf2addr_recv, &TetherMan::buf2databus_recv})) return void(avail(-1));
  auto v = PaddedCopy(recv_, dataEnd_, readPos_, 64);
  int pos = 0;
  owner_->buf2eventtxnew_recv(v.data(), e, extra, pos);
  if (avail(pos)) readPos_ += pos;
}

// The pool.

Recycler::~Recycler() {
  for (Postcard* c : all_) delete c;
}

int Recycler::increase(int n) {
  std::lock_guard<std::mutex> g(lock_);
  for (int i = 0; i < n; ++i) {
    auto* c = new Postcard;
    free_.push_back(c);
    all_.push_back(c);
  }
  return static_cast<int>(free_.size());
}

Postcard* Recycler::get_card() {
  std::lock_guard<std::mutex> g(lock_);
  if (free_.empty()) return nullptr;
  Postcard* c = free_.front();
  free_.pop_front();
  return c;
}

Postcard* Recycler::get(int commandId, unsigned capacity, std::uint32_t tag, TetherMan* owner) {
  Postcard* c = get_card();
  if (!c) return nullptr;
  if (!Postcard::setup(c, capacity, commandId)) {
    release(c);
    return nullptr;
  }
  c->set_tag(tag, owner);
  return c;
}

void Recycler::release(Postcard* card) {
  if (!card) return;
  card->cleanup();
  std::lock_guard<std::mutex> g(lock_);
  free_.push_back(card);
}

bool Recycler::is_empty() {
  std::lock_guard<std::mutex> g(lock_);
  return free_.empty();
}
