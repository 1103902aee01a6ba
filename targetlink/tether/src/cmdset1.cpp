// Command rows: information reads, interrupts, special execution, traps,
// source steps and breaks, tag breaks and emulation control.
#include <cstring>
#include <memory>

#include "tether/cardhold.h"
#include "tether/tetherman.h"

using tether::CardHold;

namespace {

// Bytes of a bit width, rounded up; 0 for 0 (and for nonsense widths).
int BytesOfBits(int bits) { return bits <= 0 ? 0 : ((bits - 1) >> 3) + 1; }

void ReadEntryName(Postcard* c, char (&name)[9]) {
  c->buf2data_recv(name, 8);
  name[8] = '\0';
}

}  // namespace

int TraceMan::SetTraceMode(int, int) { return -1; }

int TetherMan::getCpuInf(PRCpuinf* info) {
  if (dummy_) return 0;
  CardHold c(this, 0x10, 8);
  if (!c) return -1;
  c->expectReplyData(15);
  int r = c.sendrecv();
  if (r < 0) return r;
  PRCpuinf v{};
  for (int i = 0; i <= 6; ++i) v[i] = c->byte2int_recv();
  v[7] = c->word2int_recv();
  v[8] = c->byte2int_recv();
  v[9] = c->word2int_recv();
  for (int i = 10; i <= 12; ++i) v[i] = c->byte2int_recv();
  v[13] = BytesOfBits(v[4]);
  v[14] = BytesOfBits(v[6]);
  if ((r = c.done()) < 0) return r;
  cpuinf_ = v;
  if (info) *info = cpuinf_;
  return 0;
}

int TetherMan::getEmuInf(PREmuinf* info) {
  if (dummy_) return 0;
  CardHold c(this, 0x11, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  PREmuinf v{};
  v[0] = c->dword2long_recv();
  v[1] = c->byte2int_recv();
  for (int i = 2; i <= 6; ++i) v[i] = c->word2int_recv();
  for (int i = 7; i <= 12; ++i) v[i] = c->byte2int_recv();
  v[13] = c->dword2long_recv();
  v[14] = c->dword2long_recv();
  v[15] = c->byte2int_recv();
  for (int i = 16; i <= 19; ++i) v[i] = c->dword2long_recv();
  v[20] = BytesOfBits(v[1]);
  if ((r = c.done()) < 0) return r;
  emuinf_ = v;
  if (info) *info = emuinf_;
  return 0;
}

int TetherMan::getRegInf(PRReginf* info) {
  if (dummy_) return 0;
  CardHold c(this, 0xF0, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = c->word2int_recv();
  int second = c->word2int_recv();
  if (n < 0) n = 0;
  std::unique_ptr<PRRegEntry[]> entries(new PRRegEntry[n > 0 ? n : 1]());
  for (int i = 0; i < n && c->readErr() >= 0; ++i) {
    ReadEntryName(c.get(), entries[i].name);
    entries[i].a = c->word2int_recv();
    entries[i].b = c->byte2int_recv();
    entries[i].c = c->word2int_recv();
  }
  if ((r = c.done()) < 0) return r;
  delete[] reginf_.entries;
  reginf_.count = n;
  reginf_.second = second;
  reginf_.entries = entries.release();
  if (info) {
    delete[] info->entries;
    info->count = n;
    info->second = second;
    info->entries = new PRRegEntry[n > 0 ? n : 1]();
    std::memcpy(info->entries, reginf_.entries, sizeof(PRRegEntry) * static_cast<size_t>(n));
  }
  return 0;
}

int TetherMan::getIntrInf(PRIntrinf* info) {
  if (dummy_) return 0;
  CardHold c(this, 0x18, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int n = c->word2int_recv();
  if (n < 0) n = 0;
  std::unique_ptr<PRIntrEntry[]> entries(new PRIntrEntry[n > 0 ? n : 1]());
  for (int i = 0; i < n && c->readErr() >= 0; ++i) {
    ReadEntryName(c.get(), entries[i].name);
    entries[i].value = c->word2int_recv();
  }
  if ((r = c.done()) < 0) return r;
  // A caller may still hold the old array: it lives as long as the manager.
  if (intrinf_.entries) retiredIntr_.push_back(intrinf_.entries);
  intrinf_.count = n;
  intrinf_.entries = entries.release();
  if (info) *info = intrinf_;
  return 0;
}

int TetherMan::getIoInf(PRIoinf* info) {
  if (dummy_) return 0;
  CardHold c(this, 0x19, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  PRIoinf v = ioinf_;
  v.m[0] = c->byte2int_recv();
  v.m[1] = c->word2int_recv();
  v.m[2] = c->byte2int_recv();
  for (int i = 0; i < v.m[1] && c->readErr() >= 0; ++i) {
    v.m[3] = c->word2int_recv();
    v.m[4] = c->word2int_recv();
  }
  if ((r = c.done()) < 0) return r;
  ioinf_ = v;
  if (info) *info = ioinf_;
  return 0;
}

int TetherMan::getTgtInf() {
  if (dummy_) return 0;
  CardHold c(this, 0x07, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  readFminf(c.get());
  return c.done();
}

int TetherMan::setIntrLevel(int level) {
  if (dummy_) return 0;
  CardHold c(this, 0x1A, 9);
  if (!c) return -1;
  c->int2byte_send(level);
  return c.send();
}

int TetherMan::setBtIntrState(int state, int value) {
  if (dummy_) return 0;
  CardHold c(this, 0x1E, 10);
  if (!c) return -1;
  c->int2byte_send(state == 1 ? 0 : 1);
  c->int2byte_send(value);
  return c.send();
}

int TetherMan::getBtIntrState(int* state, int* value) {
  if (dummy_) return 0;
  CardHold c(this, 0x1F, 8);
  if (!c) return -1;
  int r = c.sendrecv();
  if (r < 0) return r;
  int s = c->byte2int_recv();
  int v = c->byte2int_recv();
  if ((r = c.done()) < 0) return r;
  if (state) *state = s == 0 ? 1 : 0;
  if (value) *value = v;
  return 0;
}

int TetherMan::setSpecialMode(int n, PRSpclAdd_t* list) {
  if (dummy_) return 0;
  if (n < 0 || n > tether::kMaxW16Count || (n > 0 && !list)) return -1;
  CardHold c(this, 0x86, 10 + 20u * static_cast<unsigned>(n));
  if (!c) return -1;
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) {
    c->int2word_send(list[i].m[0]);
    c->int2word_send(list[i].m[1]);
    c->int2byte_send(list[i].m[2]);
    c->addr2buf_send(static_cast<std::uint32_t>(list[i].m[3]));
    c->addr2buf_send(static_cast<std::uint32_t>(list[i].m[4]));
  }
  return c.send();
}

int TetherMan::goSpecial(int mode, int option) {
  if (dummy_) return 0;
  CardHold c(this, 0x87, 12);
  if (!c) return -1;
  c->int2byte_send(mode);
  c->int2word_send(option);
  return c.send();
}

int TetherMan::goAddressSpecial(int mode, unsigned long address, int option) {
  if (dummy_) return 0;
  CardHold c(this, 0x88, 12 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2byte_send(mode);
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(option);
  return c.send();
}

int TetherMan::setTrap(int number, unsigned long address) {
  if (dummy_) return 0;
  CardHold c(this, 0x90, 10 + static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2word_send(number);
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  return c.send();
}

int TetherMan::clearTrap(int number) {
  if (dummy_) return 0;
  CardHold c(this, 0x93, 10);
  if (!c) return -1;
  c->int2word_send(number);
  return c.send();
}

int TetherMan::getTrap(int number, unsigned long& address) {
  if (dummy_) return 0;
  CardHold c(this, 0x92, 10);
  if (!c) return -1;
  c->int2word_send(number);
  return c.answer(address, tether::ReplyAddress);
}

namespace {

// W16 n followed by n addresses; n is checked by the caller.
void SendAddressList(Postcard* c, int n, const unsigned long* list) {
  c->int2word_send(n);
  for (int i = 0; i < n; ++i) c->addr2buf_send(static_cast<std::uint32_t>(list[i]));
}

bool BadList(int n, const void* list) { return n < 0 || n > tether::kMaxW16Count || (n > 0 && !list); }

}  // namespace

int TetherMan::setStepSource(int n, unsigned long* list) {
  if (dummy_) return 0;
  if (BadList(n, list)) return -1;
  CardHold c(this, 0x97, 10 + static_cast<unsigned>(cpuinf_[5] * n));
  if (!c) return -1;
  SendAddressList(c.get(), n, list);
  return c.send();
}

int TetherMan::setSourceBreak(unsigned long address, int value, int n, unsigned char* bytes) {
  if (dummy_) return 0;
  if (BadList(n, bytes)) return -1;
  CardHold c(this, 0x99, 12 + static_cast<unsigned>(cpuinf_[5] + n));
  if (!c) return -1;
  c->addr2buf_send(static_cast<std::uint32_t>(address));
  c->int2word_send(value);
  c->int2word_send(n);
  c->data2buf_send(bytes, n);
  return c.send();
}

int TetherMan::clearStepSource(int n, unsigned long* list) {
  if (dummy_) return 0;
  if (n >= 0 && BadList(n, list)) return -1;
  CardHold c(this, 0x98, n < 0 ? 10 : 10 + static_cast<unsigned>(cpuinf_[5] * n));
  if (!c) return -1;
  if (n < 0)
    c->int2word_send(0xFFFF);
  else
    SendAddressList(c.get(), n, list);
  return c.send();
}

int TetherMan::clearSourceBreak(int value, unsigned long first, unsigned long second) {
  if (dummy_) return 0;
  CardHold c(this, 0x9C, 10 + 2 * static_cast<unsigned>(cpuinf_[5]));
  if (!c) return -1;
  c->int2word_send(value);
  c->addr2buf_send(static_cast<std::uint32_t>(first));
  c->addr2buf_send(static_cast<std::uint32_t>(second));
  return c.send();
}

int TetherMan::setAllBreak(int state) {
  if (dummy_) return 0;
  CardHold c(this, 0x9A, 10);
  if (!c) return -1;
  c->int2word_send(state);
  return c.send();
}

int TetherMan::getAllBreak(int& state) {
  if (dummy_) return 0;
  CardHold c(this, 0x9B, 8);
  if (!c) return -1;
  return c.answer(state, [](Postcard& k) { return k.word2int_recv(); });
}

namespace {

int TagBreak(TetherMan* man, int id, int value, int n, const unsigned long* list, int width) {
  if (BadList(n, list)) return -1;
  CardHold c(man, id, 12 + static_cast<unsigned>(width * n));
  if (!c) return -1;
  c->int2word_send(value);
  SendAddressList(c.get(), n, list);
  return c.send();
}

}  // namespace

int TetherMan::setTagBreakAddress(int value, int n, unsigned long* list) {
  if (dummy_) return 0;
  return TagBreak(this, 0x9D, value, n, list, cpuinf_[5]);
}

int TetherMan::clearTagBreakAddress(int value, int n, unsigned long* list) {
  if (dummy_) return 0;
  return TagBreak(this, 0x9E, value, n, list, cpuinf_[5]);
}

int TetherMan::clearTarget(unsigned int mask) {
  if (dummy_) return 0;
  CardHold c(this, 0xF6, 10);
  if (!c) return -1;
  c->int2word_send(static_cast<int>(mask));
  return c.send();
}

int TetherMan::setTrapCode(int code) {
  if (dummy_) return 0;
  CardHold c(this, 0x26, 9);
  if (!c) return -1;
  c->int2byte_send(code);
  return c.send();
}

int TetherMan::controlEmulation(int value) {
  if (dummy_) return 0;
  CardHold c(this, 0x84, 10);
  if (!c) return -1;
  c->int2word_send(value);
  return c.send();
}

int TetherMan::setTraceMode(int mode, int value) { return tab_->trace ? tab_->trace->SetTraceMode(mode, value) : -1; }
