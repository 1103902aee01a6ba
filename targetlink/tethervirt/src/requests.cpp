// TetherManSim's request operations: each one call of the broker, the
// status word handed to the status manager afterwards.  Without a broker
// (before connect, after close) a request answers -1.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tethervirt/tethermansim.h"

namespace {

using simfront::Word;

// Status hand-over after the call; -1 without a broker.
#define SIM_REQUEST(call)            \
  virt::Broker* b = CurrentBroker(); \
  if (!b) return -1;                 \
  int r = b->call;                   \
  HandOver(StatusWord());            \
  return r

int Mapped221(int r) { return r != 0 ? 221 : 0; }

// A request of the event table as SIM_REQUEST makes it, 221 when the
// broker refuses.
template <class Call>
int EventRequest(TetherManSim& man, Call call) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  const int r = call(*b, &man.StatusWord());
  man.HandOver(man.StatusWord());
  return Mapped221(r);
}

std::vector<std::int32_t> Narrow(const long* values, long n) {
  std::vector<std::int32_t> out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, 0);
  for (long i = 0; values && i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(values[i]);
  return out;
}

void ClearBits(unsigned char* bits, long n) {
  long bytes = n / 8 + 1;
  if (bits && n / 8 >= 0 && bytes > 0) std::memset(bits, 0, static_cast<std::size_t>(bytes));
}

}  // namespace

int TetherManSim::DosetTrap(int number, unsigned long address) {
  SIM_REQUEST(SetBreak(number, static_cast<Word>(address), &StatusWord()));
}

int TetherManSim::DoclearTrap(int number) { SIM_REQUEST(ClearBreak(number, &StatusWord())); }

int TetherManSim::DogetTrap(int number, unsigned long& address) {
  Word a = static_cast<Word>(address);
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  int r = b->GetBreak(number, &a, &StatusWord());
  HandOver(StatusWord());
  address = a;
  return r;
}

int TetherManSim::DoclearTarget(unsigned int mask) {
  SIM_REQUEST(ClearFirmware(static_cast<int>(mask), &StatusWord()));
}

int TetherManSim::DocontrolEmulation(int value) { SIM_REQUEST(SetStopCondition(value, &StatusWord())); }

int TetherManSim::DosetEvent(int number, PRevent& ev, int mode) {
  std::int32_t record[simfront::kEventRecordValues];
  record[0] = static_cast<std::int8_t>(ev.v0);
  record[1] = static_cast<std::int8_t>(ev.v1);
  record[2] = ev.v2;
  for (int i = 0; i < 3; ++i) record[3 + i] = static_cast<std::int32_t>(ev.addr[i]);
  for (int i = 0; i < 3; ++i) record[6 + i] = static_cast<std::int32_t>(ev.data[i]);
  for (int i = 0; i < 2; ++i) record[9 + i] = static_cast<std::int32_t>(ev.status[i]);
  for (int i = 0; i < 2; ++i) record[11 + i] = static_cast<std::int32_t>(ev.extbus[i]);
  return EventRequest(
      *this, [&](virt::Broker& b, simfront::Status* status) { return b.AddEvent(number, record, mode, status); });
}

int TetherManSim::DogetEvent(int number, PRevent& ev, int& mode) {
  std::int32_t record[simfront::kEventRecordValues] = {};
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  int r = b->GetEvent(number, record, &mode, &StatusWord());
  HandOver(StatusWord());
  if (r == 0) {
    ev.v0 = static_cast<std::uint8_t>(record[0]);
    ev.v1 = static_cast<std::uint8_t>(record[1]);
    ev.v2 = record[2];
    for (int i = 0; i < 3; ++i) ev.addr[i] = static_cast<std::uint32_t>(record[3 + i]);
    for (int i = 0; i < 3; ++i) ev.data[i] = static_cast<std::uint32_t>(record[6 + i]);
    for (int i = 0; i < 2; ++i) ev.status[i] = static_cast<std::uint32_t>(record[9 + i]);
    for (int i = 0; i < 2; ++i) ev.extbus[i] = static_cast<std::uint32_t>(record[11 + i]);
  }
  return r;
}

int TetherManSim::DoclearEvent(int number) { SIM_REQUEST(DeleteEvent(number, &StatusWord())); }

int TetherManSim::DosetTrigger(int number, int value1, int flag, int n, int* events, int value2) {
  SIM_REQUEST(SetTrigger(number, value1, flag, n, events, value2, &StatusWord()));
}

int TetherManSim::DoclearTrigger(int number) { SIM_REQUEST(ClearTrigger(number, &StatusWord())); }

int TetherManSim::DosetSequence(int number, int n, int* events) {
  SIM_REQUEST(SetSeq(number, n, events, &StatusWord()));
}

int TetherManSim::DoclearSequence(int number) { SIM_REQUEST(ClearSeq(number, &StatusWord())); }

int TetherManSim::DosetSequenceClr(int number, int n, int* first, int m, int* second) {
  SIM_REQUEST(SetSeqClr(number, n, first, m, second, &StatusWord()));
}

int TetherManSim::DoclearSequenceClr(int number) { SIM_REQUEST(ClearSeqClr(number, &StatusWord())); }

int TetherManSim::DosetTrapMap(int number, unsigned long start, long size) {
  SIM_REQUEST(SetBreakMap(number, static_cast<Word>(start), static_cast<int>(size), &StatusWord()));
}

int TetherManSim::DogetTrapMap(int number, unsigned long& start, long& size) {
  Word s = static_cast<Word>(start);
  int z = static_cast<int>(size);
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  int r = b->GetBreakMap(number, &s, &z, &StatusWord());
  HandOver(StatusWord());
  start = s;
  size = z;
  return r;
}

int TetherManSim::DoclearTrapMap(int number) { SIM_REQUEST(ClearBreakMap(number, &StatusWord())); }

int TetherManSim::DocontrolTimer(int timer, int mode, int action) {
  SIM_REQUEST(ControlTimer(timer, mode, action, &StatusWord()));
}

int TetherManSim::DoreadTimer(int timer, int value, unsigned long& first, unsigned long& second) {
  Word x = 0, y = 0;
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  int r = b->GetTimer(timer, value, &x, &y, &StatusWord());
  HandOver(StatusWord());
  if (r == 0) first = x, second = y;
  return r;
}

int TetherManSim::DosetPMode(int mode) { SIM_REQUEST(SetPerformanceMode(mode, &StatusWord())); }

int TetherManSim::DosetCoverage(int mode, unsigned long address) {
  SIM_REQUEST(SetCoverage(mode, static_cast<Word>(address), &StatusWord()));
}

int TetherManSim::DosetRamtrace(long count, const long* areas, const unsigned long* values) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  std::vector<std::int32_t> ids = Narrow(areas, count);
  std::vector<Word> addresses(ids.size(), 0);
  for (long i = 0; values && i < count; ++i) addresses[static_cast<std::size_t>(i)] = static_cast<Word>(values[i]);
  return Mapped221(b->SetRamTrace(static_cast<int>(count), ids.data(), addresses.data(), &StatusWord()));
}

int TetherManSim::DoreadRamtrace(long n, const long* list, long& count, long* values, unsigned char* bytes,
                                 unsigned char* valid) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  ClearBits(valid, n);
  std::vector<std::int32_t> ids = Narrow(list, n), out(ids.size(), 0);
  std::int32_t delivered = 0;
  int r = b->GetRamTrace(static_cast<int>(n), ids.data(), &delivered, out.data(), bytes, valid, &StatusWord());
  count = delivered;
  for (long i = 0; values && i < std::min<long>(delivered, n); ++i) values[i] = out[static_cast<std::size_t>(i)];
  return Mapped221(r);
}

int TetherManSim::DoreadRamtraceX2(long n, const long* list, long& count, long* values, unsigned char* bytes,
                                   unsigned char* a, unsigned char* bb, unsigned char* c) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  ClearBits(a, n);
  ClearBits(bb, n);
  ClearBits(c, n);
  std::vector<std::int32_t> ids = Narrow(list, n), out(ids.size(), 0);
  std::int32_t delivered = 0;
  int r = b->GetRamTraceEx2(static_cast<int>(n), ids.data(), &delivered, out.data(), bytes, a, bb, c, &StatusWord());
  count = delivered;
  for (long i = 0; values && i < std::min<long>(delivered, n); ++i) values[i] = out[static_cast<std::size_t>(i)];
  return Mapped221(r);
}

int TetherManSim::DoclearEventTX(int number) {
  return EventRequest(*this,
                      [&](virt::Broker& b, simfront::Status* status) { return b.DeleteEventTX(number, status); });
}

int TetherManSim::DosetSequenceTX(int number, int n, int* events) {
  return EventRequest(*this,
                      [&](virt::Broker& b, simfront::Status* status) { return b.SetSeqTX(number, n, events, status); });
}

int TetherManSim::DoclearSequenceTX(int number) {
  return EventRequest(*this, [&](virt::Broker& b, simfront::Status* status) { return b.ClearSeqTX(number, status); });
}

int TetherManSim::DosetTriggerTX(int number, int value1, int flag, int value2) {
  return EventRequest(*this, [&](virt::Broker& b, simfront::Status* status) {
    return b.SetTriggerTX(number, value1, flag, value2, status);
  });
}

int TetherManSim::DogetTriggerTX(int number, int* value1, int* flag, int* value2) {
  return EventRequest(*this, [&](virt::Broker& b, simfront::Status* status) {
    return b.GetTriggerTX(number, value1, flag, value2, status);
  });
}

int TetherManSim::DoclearTriggerTX(int number) {
  return EventRequest(*this,
                      [&](virt::Broker& b, simfront::Status* status) { return b.ClearTriggerTX(number, status); });
}

int TetherManSim::DosetEventTX2(int number, PReventtx_t* ev, int extra, int flag) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  unsigned char record[simfront::kQuorEventRecordSize] = {};
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) record[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  if (ev) {
    const auto& m = ev->m;
    put(0, static_cast<std::uint32_t>(m[0]) & 0xFF, 2);
    put(2, static_cast<std::uint32_t>(m[1]), 1);
    put(3, static_cast<std::uint32_t>(m[2]), 4);
    put(7, static_cast<std::uint32_t>(m[3]), 4);
    put(11, static_cast<std::uint32_t>(m[4]), 4);
    put(15, static_cast<std::uint32_t>(m[5]), 1);
    put(17, static_cast<std::uint32_t>(m[6]), 4);
    put(21, static_cast<std::uint32_t>(m[7]), 4);
    put(25, static_cast<std::uint32_t>(m[8]), 4);
  }
  put(16, static_cast<std::uint32_t>(extra), 1);
  put(29, static_cast<std::uint32_t>(flag), 4);
  int r = b->AddEventTX2(number, record, &StatusWord());
  HandOver(StatusWord());
  return r;
}

#undef SIM_REQUEST
