// Command rows: performance results, coverage, RAM trace and monitor,
// tuning, Quor-family events and clocks.
#include <algorithm>
#include <vector>

#include "tether/cardhold.h"
#include "tether/tetherman.h"

using tether::CardHold;

namespace {

// Bytes of a bitmap of c entries; 0 entries still take one byte.
int BitmapBytes(int c) { return c <= 0 ? 1 : ((c - 1) / 8) + 1; }

int SendWordsThree(TetherMan* man, int id, unsigned buffer, std::initializer_list<int> words) {
  CardHold c(man, id, buffer);
  if (!c) return -1;
  for (int w : words) c->int2word_send(w);
  return c.send();
}

int SendOneByte(TetherMan* man, int id, int value) {
  CardHold c(man, id, id == 0x10D ? 9 : 10);
  if (!c) return -1;
  c->int2byte_send(value);
  return c.send();
}

// The RAM trace reads: D32 count (at most n), values, bytes and k bitmaps.
int ReadRamtraceRows(TetherMan* man, int id, long n, const long* list, long& count, long* values, unsigned char* bytes,
                     std::initializer_list<unsigned char*> bitmaps) {
  if (n < 0 || n > 0xFFFF || (n > 0 && !list)) return -1;
  CardHold c(man, id, 12 + 4u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(n));
  for (long i = 0; i < n; ++i) c->long2dword_send(static_cast<std::int32_t>(list[i]));
  int r = c.sendrecv();
  if (r < 0) return r;
  int k = c->dword2long_recv();
  if (k < 0) k = 0;
  // Each entry takes five bytes and the bitmaps: a count the reply cannot
  // hold is a short reply, found before anything is made for it.
  if (!c->holds(5LL * k + static_cast<long long>(bitmaps.size()) * BitmapBytes(k))) return c.done();
  std::vector<long> v;
  for (int i = 0; i < k && c->readErr() >= 0; ++i) v.push_back(c->dword2long_recv());
  std::vector<unsigned char> b(static_cast<size_t>(k));
  c->buf2data_recv(b.data(), k);
  std::vector<std::vector<unsigned char>> maps;
  for (size_t m = 0; m < bitmaps.size(); ++m) {
    maps.emplace_back(static_cast<size_t>(BitmapBytes(k)));
    c->buf2data_recv(maps.back().data(), BitmapBytes(k));
  }
  if ((r = c.done()) < 0) return r;
  // Never more entries than were asked about.
  const int keep = static_cast<int>(std::min<long>(k, n));
  count = keep;
  if (values) std::copy(v.begin(), v.begin() + keep, values);
  if (bytes) std::copy(b.begin(), b.begin() + keep, bytes);
  size_t m = 0;
  for (unsigned char* out : bitmaps) {
    if (out) std::copy(maps[m].begin(), maps[m].begin() + BitmapBytes(keep), out);
    ++m;
  }
  return 0;
}

}  // namespace

int TetherMan::readPall(int number, int& value, unsigned long& first, unsigned long& second, PRpfmdat& result) {
  if (dummy_) return 0;
  CardHold c(this, 0x10C, 9);
  if (!c) return -1;
  c->int2byte_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  int echo = c->byte2int_recv();
  int v = c->byte2int_recv();
  std::uint32_t a = 0, b = 0;
  c->buf2timer_recv(a);
  c->buf2timer_recv(b);
  PRpfmdat d{};
  for (auto& x : d.m) c->buf2timer_recv(x);
  if ((r = c.done()) < 0) return r;
  value = v;
  first = a;
  second = b;
  result = d;
  return echo == static_cast<signed char>(number) ? 0 : -1;
}

int TetherMan::setPMode(int mode) { return dummy_ ? 0 : SendOneByte(this, 0x10D, mode); }

int TetherMan::setCoverage(int mode, unsigned long address) {
  if (dummy_) return 0;
  CardHold c(this, 0xC0, 9 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2byte_send(mode);
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  int r = CheckPcbusError(c.send());
  return r < 0 ? r : 0;
}

int TetherMan::getCoverage(int& mode, unsigned long& address) {
  if (dummy_) return 0;
  CardHold c(this, 0xC1, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int m = c->byte2int_recv();
  std::uint32_t a = 0;
  c->buf2addr_recv(a);
  if ((r = c.done()) < 0) return r;
  mode = m;
  address = a;
  return 0;
}

int TetherMan::readCoverage(unsigned long& address, unsigned int& length, unsigned char* data) {
  if (dummy_) return 0;
  if (length > 0xFFFF || (length > 0 && !data)) return -1;
  CardHold c(this, 0xC2, 10 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(static_cast<int>(length));
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t a = 0;
  c->buf2addr_recv(a);
  unsigned n = c->word2u_int_recv();
  std::vector<unsigned char> got(n);
  c->buf2data_recv(got.data(), static_cast<int>(n));
  if ((r = c.done()) < 0) return r;
  // Never more bytes than the caller's length.
  n = std::min(n, length);
  if (data) std::copy(got.begin(), got.begin() + n, data);
  address = a;
  length = n;
  return 0;
}

int TetherMan::setRamtrace(long n, const long* first, const unsigned long* second, int wide) {
  if (dummy_) return 0;
  if (n < 0 || n > 0xFFFF || (n > 0 && (!first || !second))) return -1;
  const unsigned w = wide ? 4u : static_cast<unsigned>(cpuinf_[5]);
  CardHold c(this, 0x111, 12 + static_cast<unsigned>(n) * (4 + w));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(n));
  for (long i = 0; i < n; ++i) c->long2dword_send(static_cast<std::int32_t>(first[i]));
  for (long i = 0; i < n; ++i) {
    if (wide)
      c->long2dword_send(static_cast<std::int32_t>(second[i]));
    else
      c->addr2buf_send(static_cast<std::uint32_t>(second[i]));
  }
  return c.send();
}

int TetherMan::readRamtrace(long n, const long* list, long& count, long* values, unsigned char* bytes,
                            unsigned char* bits) {
  return dummy_ ? 0 : ReadRamtraceRows(this, 0x112, n, list, count, values, bytes, {bits});
}

int TetherMan::readRamtraceX(long n, const long* list, long& count, long* values, unsigned char* bytes,
                             unsigned char* bits, unsigned char* bits2) {
  return dummy_ ? 0 : ReadRamtraceRows(this, 0x113, n, list, count, values, bytes, {bits, bits2});
}

int TetherMan::readRamtraceX2(long n, const long* list, long& count, long* values, unsigned char* bytes,
                              unsigned char* bits, unsigned char* bits2, unsigned char* bits3) {
  return dummy_ ? 0 : ReadRamtraceRows(this, 0x10F, n, list, count, values, bytes, {bits, bits2, bits3});
}

int TetherMan::readDpmemory(unsigned long address, int& length, int& kind, unsigned char* data, unsigned char* bits) {
  if (dummy_) return 0;
  if (length < 0 || length > 0xFFFF || (length > 0 && !data)) return -1;
  CardHold c(this, 0x47, 11 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(length);
  c->int2byte_send(kind);
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = static_cast<int>(c->word2u_int_recv());
  int k = c->byte2int_recv();
  std::vector<unsigned char> got(static_cast<size_t>(n)), map(static_cast<size_t>(BitmapBytes(n)));
  c->buf2data_recv(got.data(), n);
  c->buf2data_recv(map.data(), BitmapBytes(n));
  if ((r = c.done()) < 0) return r;
  n = std::min(n, length);
  if (data) std::copy(got.begin(), got.begin() + n, data);
  if (bits) std::copy(map.begin(), map.begin() + BitmapBytes(n), bits);
  length = n;
  kind = k;
  return 0;
}

int TetherMan::setTuneData(int number, unsigned long address, long value, int size, int mode) {
  if (dummy_) return 0;
  CardHold c(this, 0x130, 16 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2word_send(number);
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->long2dword_send(static_cast<std::int32_t>(value));
  c->int2byte_send(size);
  c->int2byte_send(mode);
  return c.send();
}

int TetherMan::setTuneMode(int first, int second) {
  return dummy_ ? 0 : SendWordsThree(this, 0x132, 12, {first, second});
}
int TetherMan::setEeprom(int mode) { return dummy_ ? 0 : SendWordsThree(this, 0x49, 10, {mode}); }

int TetherMan::setRamtraceMap(int number, unsigned long& start, long size) {
  return dummy_ ? 0 : writeArea(0x320, number, start, size);
}

int TetherMan::getRamtraceMap(int number, unsigned long* start, long* size) {
  return dummy_ ? 0 : readArea(0x321, number, start, size);
}

int TetherMan::readRammonitor(unsigned long* address, int length, int* count, unsigned char* data, unsigned char* bits1,
                              unsigned char* bits2, unsigned char* bits3) {
  if (dummy_) return 0;
  if (!address || length < 0 || length > 0xFFFF) return -1;
  CardHold c(this, 0x322, 10 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(*address));
  c->int2word_send(length);
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = static_cast<int>(c->word2u_int_recv());
  std::vector<unsigned char> got(static_cast<size_t>(n));
  c->buf2data_recv(got.data(), n);
  const int mapBytes = BitmapBytes(n);
  std::vector<unsigned char> maps[3];
  for (auto& m : maps) {
    m.resize(static_cast<size_t>(mapBytes));
    c->buf2data_recv(m.data(), mapBytes);
  }
  if ((r = c.done()) < 0) return r;
  n = std::min(n, length);
  if (count) *count = n;
  if (data) std::copy(got.begin(), got.begin() + n, data);
  unsigned char* outs[3] = {bits1, bits2, bits3};
  for (int i = 0; i < 3; ++i)
    if (outs[i]) std::copy(maps[i].begin(), maps[i].begin() + BitmapBytes(n), outs[i]);
  return 0;
}

int TetherMan::setEventTX(int number, PReventtx_t* event, int flag) {
  if (dummy_) return 0;
  if (!event) return -1;
  CardHold c(this, 0x310, 47);
  if (!c) return -1;
  c->int2word_send(number);
  c->eventtx2buf_send(event);
  c->int2byte_send(flag);
  return c.send();
}

int TetherMan::getEventTX(int number, PReventtx_t* event, int* flag) {
  if (dummy_) return 0;
  CardHold c(this, 0x311, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  PReventtx_t e{};
  c->buf2eventtx_recv(&e);
  int f = c->byte2int_recv();
  if ((r = c.done()) < 0) return r;
  if (event) *event = e;
  if (flag) *flag = f;
  return 0;
}

int TetherMan::clearEventTX(int number) { return dummy_ ? 0 : SendWordsThree(this, 0x312, 10, {number}); }

int TetherMan::setSequenceTX(int number, int n, int* events) {
  if (dummy_) return 0;
  if (n < 0 || n > tether::kMaxB8Count || (n > 0 && !events)) return -1;
  CardHold c(this, 0x313, 11 + 2u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(number);
  c->int2byte_send(n);
  for (int i = 0; i < n; ++i) c->int2word_send(events[i]);
  return c.send();
}

int TetherMan::getSequenceTX(int number, int* n, int* events) {
  if (dummy_) return 0;
  CardHold c(this, 0x314, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  c->word2int_recv();
  int k = c->byte2int_recv();
  std::vector<int> items;
  for (int i = 0; i < k && c->readErr() >= 0; ++i) items.push_back(c->word2int_recv());
  if ((r = c.done()) < 0) return r;
  if (n) *n = static_cast<int>(items.size());
  if (events) std::copy(items.begin(), items.end(), events);
  return 0;
}

int TetherMan::clearSequenceTX(int number) { return dummy_ ? 0 : SendWordsThree(this, 0x315, 10, {number}); }

int TetherMan::setTriggerTX(int number, int value1, int flag, int value2) {
  if (dummy_) return 0;
  CardHold c(this, 0x316, 15);
  if (!c) return -1;
  c->int2word_send(number);
  c->int2word_send(value1);
  c->int2byte_send(flag);
  c->int2word_send(value2);
  return c.send();
}

int TetherMan::getTriggerTX(int number, int* value1, int* flag, int* value2) {
  if (dummy_) return 0;
  CardHold c(this, 0x317, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  int a = c->word2int_recv();
  int f = c->byte2int_recv();
  int b = c->word2int_recv();
  if ((r = c.done()) < 0) return r;
  if (value1) *value1 = a;
  if (flag) *flag = f;
  if (value2) *value2 = b;
  return 0;
}

int TetherMan::clearTriggerTX(int number) { return dummy_ ? 0 : SendWordsThree(this, 0x318, 10, {number}); }

int TetherMan::setHardBreak(int number, unsigned long* address) {
  if (dummy_) return 0;
  if (!address) return -1;
  CardHold c(this, 0x330, 10 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2word_send(number);
  c->addr2buf_send(static_cast<std::uint32_t>(*address));
  return c.send();
}

int TetherMan::clearHardBreak(int number) { return dummy_ ? 0 : SendWordsThree(this, 0x331, 10, {number}); }

int TetherMan::getHardBreak(int number, unsigned long* address) {
  if (dummy_) return 0;
  CardHold c(this, 0x332, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t a = 0;
  c->buf2addr_recv(a);
  if ((r = c.done()) < 0) return r;
  if (address) *address = a;
  return 0;
}

int TetherMan::setSignalMask(int mask) { return dummy_ ? 0 : SendWordsThree(this, 0x340, 10, {mask}); }
int TetherMan::setWaitBreak(int mode) { return dummy_ ? 0 : SendOneByte(this, 0x341, mode); }

int TetherMan::setEventTX2(int number, PReventtx_t* event, int extra, int flag) {
  if (dummy_) return 0;
  if (!event) return -1;
  CardHold c(this, 0x348, 47);
  if (!c) return -1;
  c->int2word_send(number);
  c->eventtxnew2buf_send(event, extra);
  c->int2byte_send(flag);
  return c.send();
}

int TetherMan::getEventTX2(int number, PReventtx_t* event, int* extra, int* flag) {
  if (dummy_) return 0;
  CardHold c(this, 0x349, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  PReventtx_t e{};
  int x = 0;
  c->buf2eventtxnew_recv(&e, &x);
  int f = c->byte2int_recv();
  if ((r = c.done()) < 0) return r;
  if (event) *event = e;
  if (extra) *extra = x;
  if (flag) *flag = f;
  return 0;
}

int TetherMan::setStlClock(int mode) { return dummy_ ? 0 : SendOneByte(this, 0x342, mode); }

int TetherMan::setTargetClock(int n, int* values) {
  if (dummy_) return 0;
  if (n < 0 || n > tether::kMaxW16Count || (n > 0 && !values)) return -1;
  CardHold c(this, 0x4C, 10 + 2u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->int2word_send(values[i]);
  return c.send();
}

int TetherMan::clearRammonitorMap(int number) { return dummy_ ? 0 : SendWordsThree(this, 0x323, 10, {number}); }
