// The reply readers of the command rows on arbitrary bytes: every row of
// the protocol manager, of the basic command set, of the trace commands and
// the status-data read that reads a reply, each answered by the next piece
// of the input.  The first two bytes pick the widths and the pod buffer.
// A piece is a length byte (with bit 7: a second length byte follows), an
// error byte (the reply's error id, signed) and the reply's data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "relay.h"
#include "trace.h"
#include "tether/tetherman.h"

namespace tether_rows_fuzz {

class RowsMan : public TetherMan {
 public:
  RowsMan(const std::uint8_t* data, std::size_t size) : in_(data), left_(size) {
    pool_ = &cards_;
    cards_.increase(2);
    const std::uint8_t a = next(), b = next();
    cpuinf_[2] = a & 3;
    cpuinf_[5] = (a >> 2) & 7;
    cpuinf_[8] = (a >> 5) & 7;
    cpuinf_[12] = b & 3;
    cpuinf_[14] = (b >> 2) & 3;
    emuinf_[7] = (b >> 4) & 3;
    emuinf_[8] = (b >> 6) & 3;
    bufsiz_ = 11 + (a ^ b);
  }
  ~RowsMan() override { pool_ = nullptr; }
  bool exhausted() const { return left_ == 0; }

  int send(Postcard* c) override { return answer(c); }
  int sendrecv(Postcard* c) override { return answer(c); }
  int sendCommand(Postcard*) override { return -1; }
  void post(Postcard*) override {}
  int GetTimeout0(long* v) override {
    *v = timeout0_;
    return 0;
  }
  int SetTimeout0(long v) override {
    timeout0_ = v;
    return 0;
  }

 private:
  std::uint8_t next() {
    if (!left_) return 0;
    --left_;
    return *in_++;
  }
  // The next piece as the card's reply: its id, the data, an empty trailer.
  int answer(Postcard* c) {
    if (!c) return -1;
    if (!left_ || c->refused()) return -160;
    std::size_t n = next();
    if (n & 0x80) n = ((n & 0x7F) << 8) | next();
    const int err = static_cast<std::int8_t>(next());
    if (n > left_) n = left_;
    auto* body = new unsigned char[2 + n + 8]();
    body[0] = static_cast<unsigned char>(c->commandid() >> 8);
    body[1] = static_cast<unsigned char>(c->commandid());
    if (n) std::memcpy(body + 2, in_, n);
    in_ += n;
    left_ -= n;
    c->chargeRecvbuf(body, static_cast<unsigned>(2 + n + 8));
    c->setDataEnd(static_cast<unsigned>(2 + n));
    c->setErr(err);
    c->startReading();
    return err;
  }

  const std::uint8_t* in_;
  std::size_t left_;
  Recycler cards_;
  long timeout0_ = 10000;
};

// Room for the longest list a reply may fill.
struct Lists {
  unsigned long starts[32768], ends[32768], counts[32768];
  long values[32768];
  int events[32768];
  unsigned char bytes[65536], bits1[8192], bits2[8192], bits3[8192];
};

void ManagerRows(RowsMan& m, Lists& l) {
  PRCpuinf cpu{};
  PREmuinf emu{};
  PRIoinf io{};
  m.getCpuInf(&cpu);
  m.getEmuInf(&emu);
  PRReginf reg{};
  m.getRegInf(&reg);
  delete[] reg.entries;
  PRIntrinf intr{};
  m.getIntrInf(&intr);
  m.getIoInf(&io);
  m.getTgtInf();
  int a = 0, b = 0, n = 0, k = 0;
  long v = 0, w = 0, x = 0;
  unsigned long u = 0, p = 0, q = 0;
  m.getBtIntrState(&a, &b);
  m.getTrap(1, u);
  m.getAllBreak(a);
  PRevent event{};
  m.getEvent(1, event, a);
  PReventex* ex = nullptr;
  m.getEventEX(1, ex);
  if (ex) {
    delete[] ex->pairs;
    delete ex;
  }
  m.readTrigger(1, a, b, n, l.events, k);
  m.getSequence(1, n, l.events);
  int* first = nullptr;
  int* second = nullptr;
  m.getSequenceClr(1, n, &first, k, &second);
  std::free(first);
  std::free(second);
  int query[4] = {1, 2, 3, 4};
  m.getEventNumber(4, query, l.events);
  long size = 0;
  m.getTrapMap(1, u, size);
  m.readTimer(1, 2, u, p);
  m.getDisable(a);
  m.getSystemClock(a);
  m.getPortSetting(1, a);
  m.getOpeMode(a);
  m.getVoltage(1, v);
  m.getPama(v, n, l.starts, l.ends);
  m.readPama(v, n, l.values);
  m.getPatt(v, w, x, u, p);
  m.readPatt(u, p, q, n, l.counts);
  m.getPara(v, w, n, l.starts, l.ends);
  m.readPara(v, n, l.values);
  PRpfmset setting{};
  m.getPall(1, a, setting);
  PRpfmdat result{};
  m.readPall(1, a, u, p, result);
  m.getCoverage(a, u);
  unsigned length = 64;
  m.readCoverage(u, length, l.bytes);
  const long list[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  long count = 0;
  m.readRamtrace(8, list, count, l.values, l.bytes, l.bits1);
  m.readRamtraceX(8, list, count, l.values, l.bytes, l.bits1, l.bits2);
  m.readRamtraceX2(8, list, count, l.values, l.bytes, l.bits1, l.bits2, l.bits3);
  int dpLength = 64;
  m.readDpmemory(0x10, dpLength, a, l.bytes, l.bits1);
  m.getRamtraceMap(1, &u, &size);
  m.readRammonitor(&u, 64, &n, l.bytes, l.bits1, l.bits2, l.bits3);
  PReventtx_t tx{};
  m.getEventTX(1, &tx, &a);
  m.getSequenceTX(1, &n, l.events);
  m.getTriggerTX(1, &a, &b, &k);
  m.getHardBreak(1, &u);
  m.getEventTX2(1, &tx, &a, &b);
}

void ManagerRowsFour(RowsMan& m, Lists& l) {
  int a = 0, b = 0;
  m.setFlashInf(1, 1, l.starts, l.ends, a);
  int done = 0;
  m.readFlashBuf(0, 300, done, l.bytes);
  m.getFlashStatus(1, 2, a);
  long first = 1, third = 3;
  m.setExtFlashInf(first, 2, third, 4, 5);
  int n = 0;
  unsigned long* values = nullptr;
  m.getOption(1, n, values);
  delete[] values;
  m.getFlashModeKavelC1(&a);
  int length = 32;
  m.getCbusRegister(1, 2, length, l.bytes);
  m.getBreakDivider(a);
  m.getFlashSizeKavelC1(a, b, l.bytes);
  m.getFlashStatusKavelC1(a);
  m.setStandAloneModeKavelC1(1, 2, a);
  m.ExpandreadTimer(1, 2, l.counts);
  unsigned char* regs = nullptr;
  m.getControlerRegister(0x10, 4, 1, 2, regs);
  delete[] regs;
  std::string text;
  m.getSerialNumber(text);
  m.setSecurityNumber(0x1234, "text", text);
  m.setSecurityTest("test", text);
}

void CompanionRows(RowsMan& m, Lists& l) {
  relay::Relay r(&m, &m.cpuinf(), &m.emuinf(), nullptr);
  CStringArray versions;
  r.GetVersion(versions);
  int bank = 0, count = 4, a = 0, b = 0, c = 0, d = 0;
  const int ids[4] = {1, 2, 3, 4};
  r.GetReg(bank, ids, l.counts, count);
  r.SetReg(bank, ids, ids, 4);
  int received = 0;
  r.GetMem(0x10, 64, l.bytes, 0, received);
  r.CheckMem(1, 2, 3, a);
  unsigned long u = 0;
  r.SearchMem(0x10, 0x100, 2, l.bytes, u, a);
  r.Stop(u);
  r.GetMap(1, u, a, b, c);
  unsigned areas = 0;
  int* numbers = nullptr;
  unsigned long* starts = nullptr;
  int *sizes = nullptr, *attributes = nullptr, *options = nullptr;
  r.GetMapAll(areas, numbers, starts, sizes, attributes, options);
  delete[] numbers;
  delete[] starts;
  delete[] sizes;
  delete[] attributes;
  delete[] options;
  r.GetBreakInterruptState(a, b);
  r.GetSubMapCount(a);
  r.GetSubMap(1, u, a, b, c);
  r.GetExecutionFlag(d);

  relay::Trace t(&m, &m.cpuinf(), &m.emuinf(), nullptr);
  t.GetTraceMode(1, a);
  int cond[9] = {};
  t.SetTraceCollectionMode(1, cond, a);
  t.GetTraceStatus(1, cond);
  long position = 0;
  PRevent event{};
  t.SearchTrace(1, 0, position, event, a, l.values);
  t.GetAddressTable(1, l.starts);
  int options16[16] = {};
  t.GetTraceOptions(a, options16);
  int range[9] = {};
  t.GetTraceRange(1, range);

  relay::Status s(&m);
  int length = 0;
  char* data = nullptr;
  s.ReadStatusData(&length, &data);
  std::free(data);
}

}  // namespace tether_rows_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static auto* lists = new tether_rows_fuzz::Lists;
  tether_rows_fuzz::RowsMan man(data, size);
  tether_rows_fuzz::ManagerRows(man, *lists);
  if (!man.exhausted()) tether_rows_fuzz::ManagerRowsFour(man, *lists);
  if (!man.exhausted()) tether_rows_fuzz::CompanionRows(man, *lists);
  return 0;
}
