// The basic command set: version, registers, memory, execution and maps.
#include <cstring>
#include <memory>

#include "relay.h"
#include "tether/cardhold.h"

namespace relay {

namespace {

constexpr int kMaxWord = 0xFFFF;
constexpr int kListCap = 32767;

// A pattern the fill and search requests can carry (W16 long, bytes when
// not empty).
bool PatternFits(int patternLength, const unsigned char* pattern) {
  return patternLength >= 0 && patternLength <= kMaxWord && (patternLength == 0 || pattern);
}

// The fill and search requests' fields: the address, a D32 length, the
// pattern's W16 length and its bytes.
void SendPattern(Postcard* c, unsigned long address, long length, int patternLength, const unsigned char* pattern) {
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->long2dword_send(static_cast<std::int32_t>(length));
  c->int2word_send(patternLength);
  c->data2buf_send(pattern, patternLength);
}

}  // namespace

bool Relay::SetStartMode(short mode) { return sendByte(0x0b, mode) >= 0; }

int Relay::sendByte(int id, int value) {
  tether::CardHold c(man_, id, 9);
  if (!c) return -1;
  c->int2byte_send(value);
  return c.send();
}

int Relay::GetVersion(CStringArray& list) {
  tether::CardHold c(man_, 0x1b, 10);
  if (!c) return -1;
  if (c.sendrecv() < 0) return -1;
  int n = c->word2int_recv();
  if (n < 0) n = 0;
  std::vector<CString> texts;
  for (int i = 0; i < n && c.done() == 0; ++i) {
    int len = c->word2int_recv();
    if (len < 0) len = 0;
    std::string text(static_cast<size_t>(len), '\0');
    c->buf2data_recv(text.data(), len);
    texts.emplace_back(text.c_str());
  }
  if (c.done() < 0) return -1;
  list.SetSize(static_cast<INT_PTR>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) list[static_cast<INT_PTR>(i)] = texts[i];
  return n;
}

int Relay::GetReg(int& bank, const int* ids, unsigned long* values, int& count) {
  if (count < 0 || count > kMaxWord || (count > 0 && (!ids || !values))) return -1;
  tether::CardHold c(man_, 0x31, static_cast<unsigned>((*cpu_)[2] + 2 * count + 10));
  if (!c) return -1;
  c->bank2buf_send(static_cast<std::uint32_t>(bank));
  c->int2word_send(count);
  for (int i = 0; i < count; ++i) c->int2word_send(ids[i]);
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t b = 0;
  c->buf2bank_recv(b);
  int n = c->word2int_recv();
  // The pod never hands back more values than were asked for.
  if (n < 0) n = 0;
  if (n > count) n = count;
  std::vector<unsigned long> got(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::uint32_t v = 0;
    c->buf2regdata_recv(v);
    got[static_cast<size_t>(i)] = v;
  }
  if ((r = c.done()) < 0) return r;
  bank = static_cast<int>(b);
  count = n;
  std::copy(got.begin(), got.end(), values);
  return 0;
}

int Relay::SetReg(int& bank, const int* ids, const int* values, int count) {
  if (count < 0 || count > kMaxWord || (count > 0 && (!ids || !values))) return -1;
  tether::CardHold c(man_, 0x30, static_cast<unsigned>(count * ((*cpu_)[8] + 2) + (*cpu_)[2] + 10));
  if (!c) return -1;
  c->bank2buf_send(static_cast<std::uint32_t>(bank));
  c->int2word_send(count);
  for (int i = 0; i < count; ++i) c->int2word_send(ids[i]);
  for (int i = 0; i < count; ++i) c->regdata2buf_send(static_cast<std::uint32_t>(values[i]));
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t b = 0;
  c->buf2bank_recv(b);
  if ((r = c.done()) < 0) return r;
  bank = static_cast<int>(b);
  return 0;
}

int Relay::GetMem(unsigned long address, int length, unsigned char* buffer, int accessSize, int& received) {
  received = 0;
  if (length < 0 || length > kMaxWord || (length > 0 && !buffer)) return -1;
  tether::CardHold c(man_, 0x41, addr() + 11);
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(length);
  c->int2byte_send(accessSize);
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = static_cast<int>(c->word2u_int_recv());
  c->byte2int_recv();
  // Never more bytes than asked for, whatever the pod claims.
  if (n > length) n = length;
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[n > 0 ? n : 1]);
  c->buf2data_recv(bytes.get(), n);
  if ((r = c.done()) < 0) return r;
  std::memcpy(buffer, bytes.get(), static_cast<size_t>(n));
  received = n;
  return 0;
}

int Relay::SetMem(unsigned long address, int length, const unsigned char* data, int accessSize) {
  if (length < 0 || length > kMaxWord || (length > 0 && !data)) return -1;
  tether::CardHold c(man_, 0x40, addr() + static_cast<unsigned>(length) + 11);
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(length);
  c->int2byte_send(accessSize);
  c->data2buf_send(data, length);
  return c.send();
}

int Relay::FillMem(unsigned long address, long length, int patternLength, const unsigned char* pattern) {
  if (!PatternFits(patternLength, pattern)) return -1;
  tether::CardHold c(man_, 0x42, addr() + static_cast<unsigned>(patternLength) + 14);
  if (!c) return -1;
  SendPattern(c.get(), address, length, patternLength, pattern);
  return c.send();
}

int Relay::CopyMem(unsigned long source, int length, unsigned long destination) {
  tether::CardHold c(man_, 0x43, 2 * addr() + 10);
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(source));
  c->int2word_send(length);
  c->addr2buf_send(static_cast<std::uint32_t>(destination));
  return c.send();
}

int Relay::CheckMem(unsigned long first, unsigned long second, int length, int& answer) {
  tether::CardHold c(man_, 0x45, 2 * addr() + 10);
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(first));
  c->int2word_send(length);
  c->addr2buf_send(static_cast<std::uint32_t>(second));
  int r = c.sendrecv();
  if (r < 0) return r;
  int a = c->byte2int_recv();
  if ((r = c.done()) < 0) return r;
  answer = a;
  return a == 1 ? -1 : 0;
}

int Relay::VerifyMem(int on) { return sendByte(0x46, on); }

int Relay::SearchMem(unsigned long address, long range, int patternLength, const unsigned char* pattern,
                     unsigned long& foundAddress, int& found) {
  if (!PatternFits(patternLength, pattern)) return -1;
  tether::CardHold c(man_, 0x48, addr() + static_cast<unsigned>(patternLength) + 14);
  if (!c) return -1;
  SendPattern(c.get(), address, range, patternLength, pattern);
  int r = c.sendrecv();
  if (r < 0) return r;
  int f = c->byte2int_recv();
  std::uint32_t a = 0;
  c->buf2addr_recv(a);
  if ((r = c.done()) < 0) return r;
  found = f;
  foundAddress = a;
  return 0;
}

int Relay::Run(int mode) { return sendByte(0x80, mode); }

int Relay::RunAddress(int mode, unsigned long address) {
  tether::CardHold c(man_, 0x83, addr() + 9);
  if (!c) return -1;
  c->int2byte_send(mode);
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  return c.send();
}

int Relay::StepAddress(int flags, unsigned long address) {
  // A step may take long: the exchange gets at least a minute.
  long old = 0;
  bool raised = man_->GetTimeout0(&old) >= 0 && old < 60000 && man_->SetTimeout0(60000) >= 0;
  int r;
  {
    tether::CardHold c(man_, 0x85, addr() + 10);
    if (!c) {
      r = -1;
    } else {
      c->int2word_send(flags);
      c->addr2buf_send(static_cast<std::uint32_t>(address));
      r = c.send();
    }
  }
  if (raised) man_->SetTimeout0(old);
  return r;
}

int Relay::stop(int id, unsigned long& address) {
  tether::CardHold c(man_, id, 8);
  if (!c) return -1;
  return c.answer(address, tether::ReplyAddress);
}

int Relay::Stop(unsigned long& address) { return stop(0x81, address); }
int Relay::StopNoStatus(unsigned long& address) { return stop(0x82, address); }
int Relay::Reset(int mode) { return sendByte(0x14, mode); }

int Relay::readMap(int id, int area, bool withArea, unsigned long& start, int& size, int& attribute, int& options) {
  tether::CardHold c(man_, id, withArea ? 10 : 8);
  if (!c) return -1;
  if (withArea) c->int2word_send(area);
  int r = c.sendrecv();
  if (r < 0) return r;
  std::uint32_t s = 0, e = 0;
  c->buf2addr_recv(s);
  c->buf2addr_recv(e);
  int a = static_cast<int>(c->byte2u_int_recv());
  int o = c->word2int_recv();
  if ((r = c.done()) < 0) return r;
  start = s;
  size = static_cast<int>(e - s + 1);
  attribute = a;
  options = o;
  return 0;
}

int Relay::writeMap(int id, int area, unsigned long start, int size, int attribute, int options) {
  tether::CardHold c(man_, id, 2 * addr() + 13);
  if (!c) return -1;
  c->int2word_send(area);
  c->addr2buf_send(static_cast<std::uint32_t>(start));
  c->addr2buf_send(static_cast<std::uint32_t>(start + static_cast<unsigned long>(size) - 1));
  c->int2byte_send(attribute);
  c->int2word_send(options);
  return c.send();
}

int Relay::GetMap(int area, unsigned long& start, int& size, int& attribute, int& options) {
  return readMap(0x21, area, true, start, size, attribute, options);
}
int Relay::SetMap(int area, unsigned long start, int size, int attribute, int options) {
  return writeMap(0x20, area, start, size, attribute, options);
}

int Relay::ClearMap(int area) {
  tether::CardHold c(man_, 0x22, 10);
  if (!c) return -1;
  c->int2word_send(area);
  return c.send();
}

int Relay::GetMapAll(unsigned& count, int*& areas, unsigned long*& starts, int*& sizes, int*& attributes,
                     int*& options) {
  tether::CardHold c(man_, 0x27, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = c->word2int_recv();
  if (n < 0) n = 0;
  if (n > kListCap) n = kListCap;
  const size_t k = static_cast<size_t>(n > 0 ? n : 1);
  std::unique_ptr<int[]> a(new int[k]()), sz(new int[k]()), at(new int[k]()), op(new int[k]());
  std::unique_ptr<unsigned long[]> st(new unsigned long[k]());
  for (int i = 0; i < n && c.done() == 0; ++i) {
    a[i] = c->word2int_recv();
    std::uint32_t s = 0, e = 0;
    c->buf2addr_recv(s);
    c->buf2addr_recv(e);
    st[i] = s;
    sz[i] = static_cast<int>(e - s + 1);
    at[i] = static_cast<int>(c->byte2u_int_recv());
    op[i] = c->word2int_recv();
  }
  if ((r = c.done()) < 0) return r;
  delete[] areas;
  delete[] starts;
  delete[] sizes;
  delete[] attributes;
  delete[] options;
  areas = a.release();
  starts = st.release();
  sizes = sz.release();
  attributes = at.release();
  options = op.release();
  count = static_cast<unsigned>(n);
  return 0;
}

int Relay::ControlInterrupt(int value) { return sendByte(0x15, value); }

int Relay::GetBreakInterruptState(int& first, int& second) {
  tether::CardHold c(man_, 0x1f, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int x = c->byte2int_recv();
  int y = c->byte2int_recv();
  if ((r = c.done()) < 0) return r;
  first = x == 0 ? 1 : 0;
  second = y;
  return 0;
}

int Relay::SetBreakInterruptState(int first, int second) {
  tether::CardHold c(man_, 0x1e, 10);
  if (!c) return -1;
  c->int2byte_send(first == 1 ? 0 : 1);
  c->int2byte_send(second);
  return c.send();
}

int Relay::GetSubMapCount(int& count) {
  tether::CardHold c(man_, 0x28, 8);
  if (!c) return -1;
  return c.answer(count, [](Postcard& k) { return k.word2int_recv(); });
}

int Relay::GetSubMap(int area, unsigned long& start, int& size, int& attribute, int& options) {
  return readMap(0x28, area, true, start, size, attribute, options);
}
int Relay::SetSubMap(int area, unsigned long start, int size, int attribute, int options) {
  return writeMap(0x29, area, start, size, attribute, options);
}

int Relay::SetExecutionFlag(int value) { return sendByte(0xd5, value); }

int Relay::GetExecutionFlag(int& value) {
  tether::CardHold c(man_, 0xd6, 8);
  if (!c) return -1;
  return c.answer(value, [](Postcard& k) { return k.byte2int_recv(); });
}

}  // namespace relay
