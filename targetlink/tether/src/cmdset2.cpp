// Command rows: events, triggers, sequences, break maps, timers, emulator
// settings and performance measurement.
#include <cstdlib>
#include <vector>

#include "tether/cardhold.h"
#include "tether/tetherman.h"

using tether::CardHold;

namespace {

// Sends W16 fields and answers the set rule.
int SendWords(TetherMan* man, int id, unsigned buffer, std::initializer_list<int> words) {
  CardHold c(man, id, buffer);
  if (!c) return -1;
  for (int w : words) c->int2word_send(w);
  return c.send();
}

// One W16 field (after optional W16 requests) read back into value.
int ReadWord(TetherMan* man, int id, unsigned buffer, std::initializer_list<int> words, int& value) {
  CardHold c(man, id, buffer);
  if (!c) return -1;
  for (int w : words) c->int2word_send(w);
  return c.answer(value, [](Postcard& k) { return k.word2int_recv(); });
}

// Reads n W16 items, keeping at most cap of them (the rest are dropped).
std::vector<int> ReadWords(Postcard* c, int n, int cap) {
  std::vector<int> items;
  for (int i = 0; i < n && c->readErr() >= 0; ++i) {
    int v = c->word2int_recv();
    if (i < cap) items.push_back(v);
  }
  return items;
}

bool BadCount(int n, int max, const void* list) { return n < 0 || n > max || (n > 0 && !list); }

int PcbusResult(const TetherMan* man, int r) {
  r = man->CheckPcbusError(r);
  return r < 0 ? r : 0;
}

}  // namespace

int TetherMan::setEvent(int number, PRevent& event, int value) {
  if (dummy_) return 0;
  CardHold c(this, 0x72, 60);
  if (!c) return -1;
  c->int2word_send(number);
  c->event2buf_send(event);
  c->int2word_send(value);
  return c.send();
}

int TetherMan::setEventEX(int number, PReventex& event) {
  if (dummy_) return 0;
  if (event.count < 0) return -1;
  CardHold c(this, 0x7E, 26 + 4u * static_cast<unsigned>(event.count));
  if (!c) return -1;
  c->int2word_send(number);
  c->eventex2buf_send(event);
  return c.send();
}

int TetherMan::getEvent(int number, PRevent& event, int& value) {
  if (dummy_) return 0;
  CardHold c(this, 0x74, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  PRevent e = event;
  c->buf2event_recv(e);
  int v = c->word2int_recv();
  if ((r = c.done()) < 0) return r;
  event = e;
  value = v;
  return 0;
}

int TetherMan::getEventEX(int number, PReventex*& event) {
  if (dummy_) return 0;
  CardHold c(this, 0x7F, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  c->buf2eventex_recv(event);
  return c.done();
}

int TetherMan::clearEvent(int number) { return dummy_ ? 0 : SendWords(this, 0x75, 10, {number}); }
int TetherMan::controlEventAll(int state) { return dummy_ ? 0 : SendWords(this, 0x17, 10, {state}); }

int TetherMan::setTrigger(int number, int value1, int flag, int n, int* events, int value2) {
  if (dummy_) return 0;
  if (BadCount(n, tether::kMaxB8Count, events)) return -1;
  CardHold c(this, 0x7A, 16 + 2u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(number);
  c->int2word_send(value1);
  c->int2byte_send(flag);
  c->int2byte_send(n);
  for (int i = 0; i < n; ++i) c->int2word_send(events[i]);
  c->int2word_send(value2);
  return c.send();
}

int TetherMan::readTrigger(int number, int& value1, int& flag, int& n, int* events, int& value2) {
  if (dummy_) return 0;
  CardHold c(this, 0x7C, 12);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  c->word2int_recv();
  int v1 = c->word2int_recv();
  int f = c->byte2int_recv();
  int k = c->byte2int_recv();
  auto items = ReadWords(c.get(), k, tether::kListCapB8);
  int v2 = c->word2int_recv();
  if ((r = c.done()) < 0) return r;
  value1 = v1;
  flag = f;
  n = static_cast<int>(items.size());
  if (events) std::copy(items.begin(), items.end(), events);
  value2 = v2;
  return 0;
}

int TetherMan::clearTrigger(int number) { return dummy_ ? 0 : SendWords(this, 0x7D, 10, {number}); }

int TetherMan::setSequence(int number, int n, int* events) {
  if (dummy_) return 0;
  if (BadCount(n, tether::kMaxB8Count, events)) return -1;
  CardHold c(this, 0x76, 11 + 2u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(number);
  c->int2byte_send(n);
  for (int i = 0; i < n; ++i) c->int2word_send(events[i]);
  return c.send();
}

int TetherMan::getSequence(int number, int& n, int* events) {
  if (dummy_) return 0;
  CardHold c(this, 0x78, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  c->word2int_recv();
  int k = c->byte2int_recv();
  auto items = ReadWords(c.get(), k, tether::kListCapB8);
  if ((r = c.done()) < 0) return r;
  n = static_cast<int>(items.size());
  if (events) std::copy(items.begin(), items.end(), events);
  return 0;
}

int TetherMan::clearSequence(int number) { return dummy_ ? 0 : SendWords(this, 0x79, 10, {number}); }

int TetherMan::setSequenceClr(int number, int n, int* first, int m, int* second) {
  if (dummy_) return 0;
  if (BadCount(n, tether::kMaxW16Count, first) || BadCount(m, tether::kMaxB8Count, second)) return -1;
  CardHold c(this, 0x118, 13 + 2u * static_cast<unsigned>(n + m));
  if (!c) return -1;
  c->int2word_send(number);
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->int2word_send(first[i]);
  c->int2byte_send(m);
  for (int i = 0; i < m; ++i) c->int2word_send(second[i]);
  return c.send();
}

int TetherMan::getSequenceClr(int number, int& n, int** first, int& m, int** second) {
  if (dummy_) return 0;
  if (!first || !second) return -1;
  CardHold c(this, 0x119, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  auto a = ReadWords(c.get(), c->word2int_recv(), tether::kListCapW16);
  auto b = ReadWords(c.get(), c->byte2int_recv(), tether::kListCapB8);
  if ((r = c.done()) < 0) return r;
  auto place = [](int** out, const std::vector<int>& items) {
    void* grown = std::realloc(*out, (items.empty() ? 1 : items.size()) * sizeof(int));
    if (!grown) return false;
    *out = static_cast<int*>(grown);
    std::copy(items.begin(), items.end(), *out);
    return true;
  };
  if (!place(first, a) || !place(second, b)) return -1;
  n = static_cast<int>(a.size());
  m = static_cast<int>(b.size());
  return 0;
}

int TetherMan::clearSequenceClr(int number) { return dummy_ ? 0 : SendWords(this, 0x11A, 10, {number}); }

int TetherMan::getEventNumber(int n, int* query, int* numbers) {
  if (dummy_) return 0;
  if (BadCount(n, tether::kMaxW16Count, query)) return -1;
  CardHold c(this, 0x11D, 10 + 2u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->int2word_send(query[i]);
  int r = c.sendrecv();
  if (r < 0) return r;
  // The pod answers for the numbers asked about, no more.
  auto items = ReadWords(c.get(), c->word2int_recv(), n);
  if ((r = c.done()) < 0) return r;
  if (numbers) std::copy(items.begin(), items.end(), numbers);
  return 0;
}

int TetherMan::writeArea(int id, int number, unsigned long start, long size) {
  CardHold c(this, id, 10 + 2u * static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2word_send(number);
  c->addr2buf_send(static_cast<std::uint32_t>(start));
  c->addr2buf_send(static_cast<std::uint32_t>(start + static_cast<unsigned long>(size) - 1));
  return c.send();
}

int TetherMan::readArea(int id, int number, unsigned long* start, long* size) {
  CardHold c(this, id, 10);
  if (!c) return -1;
  c->int2word_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  int echo = c->word2int_recv();
  std::uint32_t first = 0, last = 0;
  c->buf2addr_recv(first);
  c->buf2addr_recv(last);
  if ((r = c.done()) < 0) return r;
  if (start) *start = first;
  if (echo != static_cast<std::int16_t>(number)) return -1;
  if (size) *size = static_cast<long>(static_cast<std::uint32_t>(last - first + 1));
  return 0;
}

int TetherMan::setTrapMap(int number, unsigned long start, long size) {
  return dummy_ ? 0 : writeArea(0x23, number, start, size);
}

int TetherMan::getTrapMap(int number, unsigned long& start, long& size) {
  return dummy_ ? 0 : readArea(0x24, number, &start, &size);
}

int TetherMan::clearTrapMap(int number) { return dummy_ ? 0 : SendWords(this, 0x25, 10, {number}); }

int TetherMan::controlTimer(int timer, int mode, int action) {
  return dummy_ ? 0 : SendWords(this, 0xF5, 14, {timer, mode, action});
}

int TetherMan::readTimer(int timer, int value, unsigned long& first, unsigned long& second) {
  if (dummy_) return 0;
  CardHold c(this, 0x51, 12);
  if (!c) return -1;
  c->int2word_send(timer);
  c->int2word_send(value);
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t a = static_cast<std::uint32_t>(c->dword2long_recv());
  std::uint32_t b = static_cast<std::uint32_t>(c->dword2long_recv());
  if ((r = c.done()) < 0) return r;
  first = a;
  second = b;
  return 0;
}

int TetherMan::interruptFalse(int value) { return dummy_ ? 0 : SendWords(this, 0xD0, 10, {value}); }
int TetherMan::setDisable(int flags) { return dummy_ ? 0 : SendWords(this, 0xD2, 10, {flags}); }
int TetherMan::getDisable(int& flags) { return dummy_ ? 0 : ReadWord(this, 0xD3, 8, {}, flags); }
int TetherMan::releaseMode(int mode) { return dummy_ ? 0 : SendWords(this, 0xD1, 10, {mode}); }
int TetherMan::setSystemClock(int clock) { return dummy_ ? 0 : SendWords(this, 0x120, 10, {clock}); }
int TetherMan::getSystemClock(int& clock) { return dummy_ ? 0 : ReadWord(this, 0x121, 8, {}, clock); }
int TetherMan::setPortSetting(int port, int value) { return dummy_ ? 0 : SendWords(this, 0x122, 12, {port, value}); }
int TetherMan::getPortSetting(int port, int& value) { return dummy_ ? 0 : ReadWord(this, 0x123, 10, {port}, value); }
int TetherMan::setOpeMode(int mode) { return dummy_ ? 0 : SendWords(this, 0x124, 10, {mode}); }
int TetherMan::getOpeMode(int& mode) { return dummy_ ? 0 : ReadWord(this, 0x125, 8, {}, mode); }

int TetherMan::getVoltage(int number, long& voltage) {
  if (dummy_) return 0;
  CardHold c(this, 0x11B, 10);
  if (!c) return -1;
  c->int2word_send(number);
  return c.answer(voltage, [](Postcard& k) { return k.dword2long_recv(); });
}

int TetherMan::setVoltage(int number, long voltage) {
  if (dummy_) return 0;
  CardHold c(this, 0x11C, 14);
  if (!c) return -1;
  c->int2word_send(number);
  c->long2dword_send(static_cast<std::int32_t>(voltage));
  return c.send();
}

int TetherMan::setTimeOut(int value) { return dummy_ ? 0 : SendWords(this, 0x1D, 10, {value}); }

namespace {

// n start addresses, then n end addresses.
void SendRanges(Postcard* c, int n, const unsigned long* starts, const unsigned long* ends) {
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->addr2buf_send(static_cast<std::uint32_t>(starts[i]));
  for (int i = 0; i < n; ++i) c->addr2buf_send(static_cast<std::uint32_t>(ends[i]));
}

// W16 n, then n starts and n ends; nothing when the reply is short.
bool ReadRanges(Postcard* c, std::vector<unsigned long>& starts, std::vector<unsigned long>& ends) {
  int k = c->word2int_recv();
  if (k < 0) k = 0;
  for (int i = 0; i < 2 * k && c->readErr() >= 0; ++i) {
    std::uint32_t x = 0;
    c->buf2addr_recv(x);
    (i < k ? starts : ends).push_back(x);
  }
  return c->readErr() >= 0;
}

// W16 n, then n D32 counts; nothing when the reply is short.
template <typename T>
bool ReadCounts(Postcard* c, std::vector<T>& counts) {
  int k = c->word2int_recv();
  if (k < 0) k = 0;
  for (int i = 0; i < k && c->readErr() >= 0; ++i) counts.push_back(static_cast<T>(c->dword2long_recv()));
  return c->readErr() >= 0;
}

// The ranges read aside handed out: their count, and the starts and ends
// where the caller gives room for them.
void GiveRanges(const std::vector<unsigned long>& s, const std::vector<unsigned long>& e, int& n, unsigned long* starts,
                unsigned long* ends) {
  n = static_cast<int>(s.size());
  if (starts) std::copy(s.begin(), s.end(), starts);
  if (ends) std::copy(e.begin(), e.end(), ends);
}

template <typename T>
void GiveCounts(const std::vector<T>& got, int& n, T* counts) {
  n = static_cast<int>(got.size());
  if (counts) std::copy(got.begin(), got.end(), counts);
}

// The request id's reply of one D32 value and its counts.
int ReadValueAndCounts(TetherMan* man, int id, long& value, int& n, long* counts) {
  CardHold c(man, id, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  long v = c->dword2long_recv();
  std::vector<long> got;
  if (!ReadCounts(c.get(), got)) return c.done();
  value = v;
  GiveCounts(got, n, counts);
  return 0;
}

}  // namespace

int TetherMan::setPama(long value, int n, unsigned long* starts, unsigned long* ends) {
  if (dummy_) return 0;
  if (BadCount(n, tether::kMaxW16Count, starts) || (n > 0 && !ends)) return -1;
  CardHold c(this, 0x101, 14 + 2u * static_cast<unsigned>(cpuinf_[5] * n));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(value));
  SendRanges(c.get(), n, starts, ends);
  return PcbusResult(this, c.send());
}

int TetherMan::getPama(long& value, int& n, unsigned long* starts, unsigned long* ends) {
  if (dummy_) return 0;
  CardHold c(this, 0x102, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  long v = c->dword2long_recv();
  // Read aside first: nothing changes when the reply is short.
  std::vector<unsigned long> s, e;
  if (!ReadRanges(c.get(), s, e)) return c.done();
  value = v;
  GiveRanges(s, e, n, starts, ends);
  return 0;
}

int TetherMan::readPama(long& value, int& n, long* counts) {
  if (dummy_) return 0;
  return ReadValueAndCounts(this, 0x103, value, n, counts);
}

int TetherMan::setPatt(long value1, long value2, int value3, long value4, unsigned long address5,
                       unsigned long address6) {
  if (dummy_) return 0;
  CardHold c(this, 0x104, 22 + 2u * static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(value1));
  c->long2dword_send(static_cast<std::int32_t>(value2));
  c->int2word_send(value3);
  c->long2dword_send(static_cast<std::int32_t>(value4));
  c->addr2buf_send(static_cast<std::uint32_t>(address5));
  c->addr2buf_send(static_cast<std::uint32_t>(address6));
  return PcbusResult(this, c.send());
}

int TetherMan::getPatt(long& value1, long& value2, long& value3, unsigned long& address4, unsigned long& address5) {
  if (dummy_) return 0;
  CardHold c(this, 0x105, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  long a = c->dword2long_recv(), b = c->dword2long_recv(), d = c->dword2long_recv();
  std::uint32_t x = 0, y = 0;
  c->buf2addr_recv(x);
  c->buf2addr_recv(y);
  if ((r = c.done()) < 0) return r;
  value1 = a;
  value2 = b;
  value3 = d;
  address4 = x;
  address5 = y;
  return 0;
}

int TetherMan::readPatt(unsigned long& first, unsigned long& second, unsigned long& third, int& n,
                        unsigned long* counts) {
  if (dummy_) return 0;
  CardHold c(this, 0x106, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t a = static_cast<std::uint32_t>(c->dword2long_recv());
  std::uint32_t b = static_cast<std::uint32_t>(c->dword2long_recv());
  std::uint32_t d = static_cast<std::uint32_t>(c->dword2long_recv());
  std::vector<unsigned long> got;
  if (!ReadCounts(c.get(), got)) return c.done();
  first = a;
  second = b;
  third = d;
  GiveCounts(got, n, counts);
  return 0;
}

int TetherMan::setPara(long value1, long value2, int n, unsigned long* starts, unsigned long* ends) {
  if (dummy_) return 0;
  if (BadCount(n, tether::kMaxW16Count, starts) || (n > 0 && !ends)) return -1;
  CardHold c(this, 0x107, 18 + 2u * static_cast<unsigned>(cpuinf_[5] * n));
  if (!c) return -1;
  c->long2dword_send(static_cast<std::int32_t>(value1));
  c->long2dword_send(static_cast<std::int32_t>(value2));
  SendRanges(c.get(), n, starts, ends);
  return PcbusResult(this, c.send());
}

int TetherMan::getPara(long& value1, long& value2, int& n, unsigned long* starts, unsigned long* ends) {
  if (dummy_) return 0;
  CardHold c(this, 0x108, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  long a = c->dword2long_recv(), b = c->dword2long_recv();
  std::vector<unsigned long> s, e;
  if (!ReadRanges(c.get(), s, e)) return c.done();
  value1 = a;
  value2 = b;
  GiveRanges(s, e, n, starts, ends);
  return 0;
}

int TetherMan::readPara(long& value, int& n, long* counts) {
  if (dummy_) return 0;
  return ReadValueAndCounts(this, 0x109, value, n, counts);
}

int TetherMan::setPall(int number, int value, PRpfmset& setting) {
  if (int check = CheckPerformaceSettingNumber(number); check < 0) return check;
  if (dummy_) return 0;
  CardHold c(this, 0x10A, 19 + 4u * static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2byte_send(number);
  c->int2byte_send(value);
  c->int2byte_send(setting.m[0]);
  for (int i = 1; i <= 4; ++i) c->addr2buf_send(static_cast<std::uint32_t>(setting.m[i]));
  c->ude_status2buf_send(static_cast<std::uint32_t>(setting.m[5]));
  c->ude_status2buf_send(static_cast<std::uint32_t>(setting.m[6]));
  return PcbusResult(this, c.send());
}

int TetherMan::getPall(int number, int& value, PRpfmset& setting) {
  if (dummy_) return 0;
  CardHold c(this, 0x10B, 9);
  if (!c) return -1;
  c->int2byte_send(number);
  int r = c.sendrecv();
  if (r < 0) return r;
  int echo = c->byte2int_recv();
  int v = c->byte2int_recv();
  PRpfmset s{};
  s.m[0] = c->byte2int_recv();
  for (int i = 1; i <= 4; ++i) {
    std::uint32_t a = 0;
    c->buf2addr_recv(a);
    s.m[i] = static_cast<std::int32_t>(a);
  }
  for (int i = 5; i <= 6; ++i) {
    std::uint32_t u = 0;
    c->buf2ude_status_recv(u);
    s.m[i] = static_cast<std::int32_t>(u);
  }
  if ((r = c.done()) < 0) return r;
  value = v;
  setting = s;
  return echo == static_cast<signed char>(number) ? 0 : -1;
}
