// Trace commands, the trace client and the upload state machine.
#include "trace.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "tether/packers.h"

namespace relay {

namespace {

// A big-endian field of w bytes (its low 32 bits when wider).
std::uint32_t Field(const unsigned char* p, size_t& pos, int w) {
  std::uint32_t v = 0;
  for (int i = 0; i < w; ++i) v = (v << 8) | p[pos++];
  return v;
}

std::uint32_t MapBits(std::uint32_t s, const std::uint32_t (&to)[8]) {
  std::uint32_t f = 0;
  for (int b = 0; b < 8; ++b)
    if ((s >> b) & 1) f |= to[b];
  return f;
}

constexpr std::uint32_t kMap22[8] = {0x1, 0x2, 0x40, 0x80, 0, 0x10, 0x40000, 0x80000};
constexpr std::uint32_t kMapS3[8] = {0x1, 0x2, 0x40, 0x80, 0x20000000, 0x40000, 0, 0};

const std::int32_t kNoSettings[12] = {};
const TraceProgress kNoProgress{};

int Width(std::int32_t w) { return w < 0 ? 0 : (w > 8 ? 8 : w); }

}  // namespace

Trace::Trace(TetherMan* man, PRCpuinf* cpu, PREmuinf* emu, NotifyFunction post)
    : man_(man), cpu_(cpu), emu_(emu), post_(post) {
  long size = 0;
  if (man_->GetTraceReceiveSize(&size) >= 0) block_ = static_cast<int>(size);
  product_ = man_->fminf()[4];
  item1_ = man_->fminf()[1];
  traceCode_ = man_->fminf()[2];
  const int bufsize = man_->fminf()[7];
  if (traceCode_ == 0x22) {
    readMode_ = 108;
    block_ = ((bufsize >> 4) - 16) / 256 * 256;
  } else if (traceCode_ == 0x23 || traceCode_ == 0x24) {
    readMode_ = 1;
    const unsigned a = static_cast<unsigned>((*cpu_)[5]);
    if (a != 0) block_ = static_cast<int>(static_cast<unsigned>(bufsize) / a - 16);
  } else if (product_ == 0x690 && item1_ == 4) {
    readMode_ = 65;
  } else if (product_ == 0x690 && item1_ == 3) {
    readMode_ = 60;
  }
}

Trace::~Trace() = default;

const std::int32_t* Trace::GetTraceState() { return client_ ? client_->settings : kNoSettings; }

void Trace::GetTraceInfo(int* out) {
  if (client_ && out) std::memcpy(out, client_->settings, sizeof client_->settings);
}

const std::int32_t* Trace::GetReadProgress() {
  return reinterpret_cast<const std::int32_t*>(client_ ? &client_->progress : &kNoProgress);
}

void* Trace::GetFrameValue(int n) { return client_ ? client_->frame(n) : nullptr; }

int Trace::SetMarkFrame(int n) {
  if (client_) client_->mark = n;
  return n;
}

int Trace::GetMarkFrame(int& n) {
  n = client_ ? client_->mark : 0;
  return n;
}

void Trace::clientRule(bool raw) {
  const std::uint32_t size = static_cast<std::uint32_t>((*emu_)[14]);
  if (size >= 0x7FFFFFFFu || size == traceSize_) return;
  std::lock_guard<std::mutex> g(machine_);
  traceSize_ = size;
  client_.reset();
  const bool rawPod = product_ >= 0x1000 && product_ <= 0x1FFF;
  client_ = std::make_unique<TraceClient>(static_cast<int>(size), (raw || rawPod) ? std::max((*emu_)[6], 1) : 0);
}

namespace {

int Exchange(TetherMan* man, Postcard* c, bool withReply) {
  int r = withReply ? man->sendrecv(c) : man->send(c);
  return r < 0 ? r : 0;
}

// A request of W16 fields and no reply data: its answer.
int SendWords(TetherMan* man, int id, std::initializer_list<int> words) {
  Postcard* c = man->get(id, 8 + 2 * static_cast<unsigned>(words.size()));
  if (!c) return -1;
  for (int word : words) c->int2word_send(word);
  const int r = Exchange(man, c, false);
  man->release(c);
  return r;
}

}  // namespace

int Trace::SetTraceMode(int flags, int mode) {
  clientRule(false);
  const int r = SendWords(man_, 0x65, {flags, mode});
  if (r == 0 && client_) client_->settings[0] = mode / 256;
  return r;
}

int Trace::GetTraceMode(int flags, int& mode) {
  Postcard* c = man_->get(0x66, 10);
  if (!c) return -1;
  c->int2word_send(flags);
  int r = Exchange(man_, c, true);
  if (r == 0) {
    int m = c->word2int_recv();
    if ((r = c->readErr() < 0 ? c->readErr() : 0) == 0) {
      mode = m;
      if (client_) client_->settings[0] = m / 256;
    }
  }
  man_->release(c);
  return r;
}

int Trace::ControlTrace(int flags, int action) {
  clientRule(false);
  return SendWords(man_, 0x16, {flags, action});
}

int Trace::SetTraceCollectionMode(int flags, const int* cond, int& answer) {
  if (!cond) return -1;
  clientRule(false);
  Postcard* c = man_->get(0x60, 32);
  if (!c) return -1;
  c->int2word_send(flags);
  c->int2word_send(cond[0]);
  for (int i = 1; i <= 4; ++i) c->long2dword_send(cond[i]);
  for (int i = 5; i <= 8; ++i) c->int2byte_send(cond[i]);
  int r = Exchange(man_, c, true);
  if (r == 0) {
    int a = c->dword2long_recv();
    if ((r = c->readErr() < 0 ? c->readErr() : 0) == 0) {
      answer = a;
      if ((cond[0] & 0x20) && client_) client_->settings[6] = cond[6];
    }
  }
  man_->release(c);
  return r;
}

// Word flags sent; word echo, word, dwords D32 and bytes B8 read into out
// (nine values at most); 0 when the echo equals flags, else -1.
int Trace::readEchoed(int id, int flags, int* out, int dwords, int bytes, bool* filled) {
  Postcard* c = man_->get(id, 10);
  if (!c) return -1;
  c->int2word_send(flags);
  int r = Exchange(man_, c, true);
  if (r == 0) {
    int echo = c->word2int_recv();
    int v[9] = {};
    v[0] = c->word2int_recv();
    for (int i = 1; i <= dwords; ++i) v[i] = c->dword2long_recv();
    for (int i = dwords + 1; i <= dwords + bytes; ++i) v[i] = c->byte2int_recv();
    if ((r = c->readErr() < 0 ? c->readErr() : 0) == 0) {
      std::copy(v, v + 1 + dwords + bytes, out);
      if (filled) *filled = true;
      r = echo == static_cast<std::int16_t>(flags) ? 0 : -1;
    }
  }
  man_->release(c);
  return r;
}

int Trace::GetTraceStatus(int flags, int* cond) {
  if (!cond) return -1;
  bool filled = false;
  int r = readEchoed(0x61, flags, cond, 4, 4, &filled);
  if (filled && client_) client_->settings[6] = cond[6];
  return r;
}

int Trace::SearchTrace(int flags, long start, long& position, const PRevent& event, int& count, long* frames) {
  Postcard* c = man_->get(0x62, 66);
  if (!c) return -1;
  c->int2word_send(flags);
  c->long2dword_send(static_cast<std::int32_t>(start));
  c->long2dword_send(static_cast<std::int32_t>(position));
  c->event2buf_send(event);
  int r = Exchange(man_, c, true);
  if (r == 0) {
    long p = c->dword2long_recv();
    int n = c->byte2int_recv();
    std::vector<long> found;
    for (int i = 0; i < n && c->readErr() >= 0; ++i) found.push_back(c->dword2long_recv());
    if ((r = c->readErr() < 0 ? c->readErr() : 0) == 0) {
      position = p;
      count = static_cast<int>(found.size());
      if (frames) std::copy(found.begin(), found.end(), frames);
    }
  }
  man_->release(c);
  return r;
}

int Trace::SetAddressTable(int kind, const unsigned long* addresses) {
  if (!addresses) return -1;
  Postcard* c = man_->get(0x300, 16u * static_cast<unsigned>((*cpu_)[5]) + 11);
  if (!c) return -1;
  c->int2byte_send(kind);
  c->int2byte_send(16);
  for (int i = 0; i < 16; ++i) c->addr2buf_send(static_cast<std::uint32_t>(addresses[i]));
  int r = Exchange(man_, c, false);
  man_->release(c);
  return r;
}

int Trace::GetAddressTable(int kind, unsigned long* addresses) {
  Postcard* c = man_->get(0x301, 9);
  if (!c) return -1;
  c->int2byte_send(kind);
  int r = Exchange(man_, c, true);
  if (r == 0) {
    const int n = static_cast<int>(c->byte2u_int_recv());
    std::vector<unsigned long> got;
    for (int i = 0; i < n && c->readErr() >= 0; ++i) {
      std::uint32_t a = 0;
      c->buf2addr_recv(a);
      if (i < 16) got.push_back(a);  // the table has 16 entries
    }
    if ((r = c->readErr() < 0 ? c->readErr() : 0) == 0 && addresses) std::copy(got.begin(), got.end(), addresses);
  }
  man_->release(c);
  return r;
}

int Trace::SetTraceOptions(int flags, const int* values) {
  if (!values) return -1;
  clientRule(true);
  Postcard* c = man_->get(0x302, 42);
  if (!c) return -1;
  c->int2word_send(flags);
  for (int i = 0; i < 16; ++i) c->int2word_send(values[i]);
  int r = Exchange(man_, c, false);
  man_->release(c);
  if (r == 0 && client_) {
    if (flags & 0x2) client_->settings[6] = values[1] == 0 ? 1 : 0;
    if (flags & 0x4) client_->settings[0] = values[2] + 1;
  }
  return r;
}

int Trace::GetTraceOptions(int& first, int* values) {
  Postcard* c = man_->get(0x303, 8);
  if (!c) return -1;
  int r = Exchange(man_, c, true);
  if (r == 0) {
    int f = c->word2int_recv();
    int v[16];
    for (int& x : v) x = c->word2int_recv();
    if ((r = c->readErr() < 0 ? c->readErr() : 0) == 0) {
      first = f;
      if (values) std::copy(v, v + 16, values);
    }
  }
  man_->release(c);
  return r;
}

int Trace::SetTraceRange(int flags, const int* range) {
  if (!range) return -1;
  Postcard* c = man_->get(0x67, 44);
  if (!c) return -1;
  c->int2word_send(flags);
  c->int2word_send(range[0]);
  for (int i = 1; i <= 8; ++i) c->long2dword_send(range[i]);
  int r = Exchange(man_, c, true);
  man_->release(c);
  return r;
}

int Trace::GetTraceRange(int flags, int* range) { return range ? readEchoed(0x68, flags, range, 8, 0, nullptr) : -1; }

int Trace::ClearTraceRange(int flags) {
  Postcard* c = man_->get(0x69, 10);
  if (!c) return -1;
  c->int2word_send(flags);
  int r = Exchange(man_, c, true);
  man_->release(c);
  return r;
}

int Trace::PostRawTraceRead(int start, int count, long extra) {
  Postcard* c = man_->get(0x305, 16);
  if (!c) return -1;
  c->int2word_send(start);
  c->int2word_send(count);
  c->long2dword_send(static_cast<std::int32_t>(extra));
  man_->post(c);
  return 0;
}

void Trace::requestStatus() {
  if (Postcard* c = man_->get(0x110, 10)) {
    c->int2word_send(1);
    man_->post(c);
  }
}

void Trace::requestBlock(int start, int count) {
  if (product_ >= 0x1000 && product_ <= 0x1FFF) {
    PostRawTraceRead(start, count, -1);
    return;
  }
  if (Postcard* c = man_->get(0x64, 25)) {
    c->int2word_send(1);
    c->long2dword_send(start);
    c->long2dword_send(count);
    c->long2dword_send(-1);
    c->int2byte_send(0);
    c->int2word_send(readMode_);
    man_->post(c);
  }
}

void Trace::publish() {
  if (client_) client_->progress = progress_;
}

void Trace::report() {
  publish();
  if (post_) post_(0x2301, 0, 0);
}

void Trace::ReceivePacket(unsigned char* body, int length) {
  {
    std::lock_guard<std::mutex> g(machine_);
    packetLength_ = body ? length : 0;
  }
  Dispatch(3, reinterpret_cast<LPARAM>(body));
}

void Trace::Dispatch(WPARAM event, LPARAM data) {
  std::unique_lock<std::mutex> g(machine_);
  State next = state_;
  if (event == 1) {
    failures_ = 0;
    request_ = static_cast<long>(data);
    if (state_ == kIdle) {
      requestStatus();
      next = kReadStatus;
    } else {
      next = kRestart;
    }
  } else if (event == 3) {
    auto* packet = reinterpret_cast<unsigned char*>(data);
    next = static_cast<State>(receive(packet));
    delete[] packet;
    packetLength_ = 0;  // a body handed in without its length is read as empty
  } else {
    next = state_ == kIdle ? kIdle : kCancel;
  }
  state_ = next;
}

int Trace::receive(const unsigned char* p) {
  const int B = block_;
  // The end of a read, whole or broken off: nothing remains, the waiting
  // side is told.
  auto finished = [&] {
    progress_.remaining = 0;
    report();
    return kIdle;
  };
  auto nextBlock = [&](int state) {
    if (blocks_++ % 10 == 0) report();
    return state;
  };
  switch (state_) {
    case kIdle:
      return kIdle;
    case kReadStatus:
      return receiveStatus(p);
    case kRestart:
      requestStatus();
      return kReadStatus;
    case kCancel:
      return finished();
    case kReadDown:
      if (!p) return finished();
      StoreTraceData(p, progress_.to + 1, count_, packetLength_);
      progress_.remaining -= B;
      if (progress_.remaining > 0) {
        progress_.to += count_;
        publish();
        count_ = std::min(progress_.remaining, B);
        requestBlock(progress_.to + 1, count_);
        return nextBlock(kReadDown);
      }
      progress_.to = progress_.total - 1;
      return finished();
    case kReadUp:
      if (!p) return finished();
      StoreTraceData(p, progress_.from - count_, count_, packetLength_);
      progress_.remaining -= B;
      if (progress_.remaining > 0) {
        progress_.from -= count_;
        publish();
        count_ = std::min(progress_.remaining, B);
        requestBlock(progress_.from - count_, count_);
        return nextBlock(kReadUp);
      }
      progress_.from = 0;
      return finished();
    case kReadUpDown:
      if (!p) {
        report();
        return kIdle;
      }
      StoreTraceData(p, mark_, count_, packetLength_);
      progress_.remaining -= lastSize_;
      if (mark_ != 0) {
        progress_.from = mark_;
        mark_ = progress_.from - B > 0 ? progress_.from - B : 0;
        publish();
        count_ = progress_.remaining < B ? progress_.remaining : (mark_ == 0 ? progress_.from : B);
        lastSize_ = count_;
        requestBlock(mark_, count_);
        return nextBlock(kReadUpDown);
      }
      progress_.from = 0;
      publish();
      count_ = std::min(progress_.remaining, B);
      requestBlock(progress_.to + 1, count_);
      report();
      return kReadDown;
  }
  return kIdle;
}

int Trace::receiveStatus(const unsigned char* p) {
  // A status reply shorter than its fields counts as a failed exchange.
  if (p && packetLength_ < 2 + 15 + 8) p = nullptr;
  if (!p) {
    if (++failures_ < 3) {
      requestStatus();
      return kReadStatus;
    }
    progress_ = TraceProgress{};
    report();
    return kIdle;
  }
  first_ = dword2long(p + 2);
  last_ = dword2long(p + 6);
  flags_ = static_cast<int>(word2u_int(p + 10));
  const int mark = dword2long(p + 12);
  const int empty = p[16];
  blocks_ = 0;
  // The pod's numbers are taken in 64 bits: no overflow on any of them.
  const long long frames = static_cast<long long>(last_) - first_ + 1;
  progress_.total = progress_.remaining = static_cast<std::int32_t>(frames);
  progress_.flag = 0;
  if (progress_.remaining <= 1 && empty != 0) {
    progress_ = TraceProgress{};
    report();
    return kIdle;
  }
  if (frames < 0 || frames > 0xFFFFFFFFLL ||
      static_cast<std::uint32_t>(frames) > static_cast<std::uint32_t>((*emu_)[14]))
    progress_.total = progress_.remaining = (*emu_)[14];
  progress_.flag = (flags_ >> 1) & 1;
  const int B = block_;
  const std::int32_t* settings = GetTraceState();
  const int M = settings[0], C = settings[6];
  SetMarkFrame(mark);
  mark_ = mark;
  if (static_cast<unsigned>(mark) <= static_cast<unsigned>(B) || M == 3 || (M == 1 && C == 0)) {
    progress_.from = 0;
    progress_.to = -1;
    publish();
    count_ = std::min(progress_.remaining, B);
    requestBlock(0, count_);
    return kReadDown;
  }
  if (mark != -1 && mark < static_cast<long long>(last_) - B && M != 1) {
    progress_.from = mark + B;
    progress_.to = mark + B - 1;
    publish();
    lastSize_ = count_ = B;
    requestBlock(mark, B);
    return kReadUpDown;
  }
  progress_.from = progress_.remaining;
  progress_.to = progress_.remaining - 1;
  publish();
  count_ = std::min(progress_.remaining, B);
  requestBlock(progress_.from - count_, count_);
  return kReadUp;
}

void Trace::decode(const unsigned char* p, size_t& pos, TraceFrame& f) {
  // frameBytes() gives the bytes this reads.
  f = TraceFrame{};
  const int A = Width((*cpu_)[5]), S = Width((*cpu_)[12]), D = Width((*cpu_)[14]);
  const int O = Width((*emu_)[7]), X = Width((*emu_)[8]), E = Width((*emu_)[20]);
  if (traceCode_ == 0x22) {
    auto* b = reinterpret_cast<unsigned char*>(f.v);
    const std::uint16_t a = static_cast<std::uint16_t>(Field(p, pos, A));
    std::memcpy(b, &a, 2);
    b[2] = p[pos++];
    const std::uint32_t s = MapBits(Field(p, pos, S), kMap22);
    std::memcpy(b + 3, &s, 4);
    b[7] = p[pos++];
    b[8] = p[pos++];
    for (int i = 5; i >= 0; --i) b[9 + i] = p[pos++];
    return;
  }
  if (product_ == 0x690 && item1_ == 3) {
    f.v[2] = Field(p, pos, A);
    f.v[3] = Field(p, pos, D);
    f.v[4] = Field(p, pos, O);
    f.v[5] = Field(p, pos, S);
    f.v[0] = (f.v[5] & 4) ? f.v[2] : 0;
    f.v[1] = MapBits(f.v[5], kMapS3);
    return;
  }
  const bool s4 = product_ == 0x690 && item1_ == 4;
  f.v[0] = Field(p, pos, X);
  if (!s4) {
    f.v[1] = Field(p, pos, 4);
    f.v[2] = Field(p, pos, A);
    f.v[3] = Field(p, pos, D);
    f.v[4] = Field(p, pos, E);
    f.v[5] = Field(p, pos, S);
  }
  if (traceCode_ != 0x23 && traceCode_ != 0x24) f.v[6] = Field(p, pos, O);
}

int Trace::frameBytes() const {
  const int A = Width((*cpu_)[5]), S = Width((*cpu_)[12]), D = Width((*cpu_)[14]);
  const int O = Width((*emu_)[7]), X = Width((*emu_)[8]), E = Width((*emu_)[20]);
  if (traceCode_ == 0x22) return A + 1 + S + 2 + 6;
  if (product_ == 0x690 && item1_ == 3) return A + D + O + S;
  const bool s4 = product_ == 0x690 && item1_ == 4;
  return X + (s4 ? 0 : 4 + A + D + E + S) + ((traceCode_ != 0x23 && traceCode_ != 0x24) ? O : 0);
}

void Trace::StoreTraceData(const unsigned char* packet, int index, int count, int length) {
  if (!packet || count <= 0) return;
  // The reply's data ends where its 8-byte trailer begins.
  const long dataEnd = static_cast<long>(length) - 8;
  TraceClient* c = client_.get();
  if (product_ >= 0x1000 && product_ <= 0x1FFF) {
    if (!c || c->rawSize() <= 0) return;
    const int size = c->rawSize();
    for (int i = 0; i < count; ++i) {
      const long from = 4 + static_cast<long>(i) * size;
      if (from + size > dataEnd) break;  // only what the reply holds
      auto* dest = static_cast<unsigned char*>(c->frame(index + i));
      if (!dest) continue;  // only inside the client
      const unsigned char* src = packet + from;
      for (int k = 0; k < size; ++k) dest[k] = src[size - 1 - k];
    }
    return;
  }
  if (dataEnd < 14) return;
  int n = dword2long(packet + 4);
  // Never more frames than were asked for or than the reply holds.
  if (n < 0) n = 0;
  if (n > count) n = count;
  const int bytes = frameBytes();
  if (bytes > 0 && n > (dataEnd - 14) / bytes) n = static_cast<int>((dataEnd - 14) / bytes);
  size_t pos = 14;
  for (int i = 0; i < n; ++i) {
    TraceFrame f;
    decode(packet, pos, f);
    if (c && c->rawSize() == 0)
      if (auto* dest = static_cast<TraceFrame*>(c->frame(index + i))) *dest = f;
  }
  for (int i = n; i < count; ++i)
    if (c && c->rawSize() == 0)
      if (auto* dest = static_cast<TraceFrame*>(c->frame(index + i))) *dest = TraceFrame{};
}

}  // namespace relay
