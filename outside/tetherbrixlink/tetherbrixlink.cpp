// TetherBrixLink.so: the debug-unit protocol library's stand-in.  A unit
// model answers the manager and its companions; every call is recorded
// and any result can be scripted (brixunit.h).  Status reports reach the
// receive function from the unit's own thread.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "brixunit.h"
#include "win/profile.h"

namespace {

// The block space of the unit's registers: one word an address.
constexpr int kUnitRegisterSpace = 3;

struct BrixUnit final : BrixUnitModel {
  void Send(std::uint16_t command, std::uint16_t error, const std::vector<unsigned char>& data) override;
  void Report() override;
  void Reset() override;
  std::vector<std::string> Calls(const std::string& prefix) override;
  bool LoadDefinition(const std::string& file) override;
  bool SetFrameField(std::size_t frame, const std::string& name, std::uint32_t value) override;
};

BrixUnit g_unit;

// The unit's own activity (a report after a stop, an upload's end): joined
// at the disconnection and before the library goes, so no such thread still
// runs this library's code or calls into a closed object.
class UnitThreads {
 public:
  ~UnitThreads() { JoinAll(); }
  void Start(std::function<void()> work) {
    std::lock_guard<std::mutex> g(m_);
    threads_.emplace_back(std::move(work));
  }
  void JoinAll() {
    std::vector<std::thread> running;
    {
      std::lock_guard<std::mutex> g(m_);
      running.swap(threads_);
    }
    for (std::thread& t : running) {
      if (t.get_id() == std::this_thread::get_id())
        t.detach();
      else
        t.join();
    }
  }

 private:
  std::mutex m_;
  std::vector<std::thread> threads_;
};

UnitThreads g_unitThreads;

std::string Text(const char* name, std::initializer_list<long long> args) {
  std::string out = name;
  char b[32];
  for (long long a : args) {
    std::snprintf(b, sizeof b, " %llx", static_cast<unsigned long long>(a) & 0xFFFFFFFFull);
    out += b;
  }
  return out;
}

// Records the call; the scripted result when there is one, else fallback.
int Call(const char* name, int fallback, std::initializer_list<long long> args = {}) {
  std::lock_guard<std::mutex> g(g_unit.m);
  g_unit.calls.push_back(Text(name, args));
  auto it = g_unit.results.find(name);
  if (it == g_unit.results.end() || it->second.empty()) return fallback;
  int r = it->second.front();
  it->second.pop_front();
  return r;
}

class Control : public BrixLinkControl {
 public:
  int ReadRegisters(int count, const int* ids, std::uint32_t* values) override {
    int r = Call("ReadRegisters", 0, {count});
    std::lock_guard<std::mutex> g(g_unit.m);
    for (int i = 0; r >= 0 && i < count; ++i) values[i] = g_unit.registers[ids[i]];
    return r;
  }
  int WriteRegisters(int count, const int* ids, const std::uint32_t* values) override {
    int r = Call("WriteRegisters", 0, {count});
    std::lock_guard<std::mutex> g(g_unit.m);
    for (int i = 0; r >= 0 && i < count; ++i) g_unit.registers[ids[i]] = values[i];
    return r;
  }
  int ReadMemory(std::uint32_t address, int count, int width, unsigned char* buffer, int, int* done) override {
    int r = Call("ReadMemory", 0, {address, count, width});
    int bytes = count << width;
    std::lock_guard<std::mutex> g(g_unit.m);
    for (int i = 0; r >= 0 && i < bytes; ++i) {
      auto m = g_unit.memory.find(address + static_cast<std::uint32_t>(i));
      buffer[i] = m == g_unit.memory.end() ? static_cast<unsigned char>(address + i) : m->second;
    }
    if (done) *done = r >= 0 ? bytes : 0;
    return r;
  }
  int WriteMemory(std::uint32_t address, int count, int repeat, int width, const unsigned char* data) override {
    int r = Call("WriteMemory", 0, {address, count, repeat, width});
    int bytes = count << width;
    std::lock_guard<std::mutex> g(g_unit.m);
    for (int k = 0; r >= 0 && k < repeat; ++k)
      for (int i = 0; i < bytes; ++i) g_unit.memory[address + static_cast<std::uint32_t>(k * bytes + i)] = data[i];
    return r;
  }
  int SetVerify(int on) override { return Call("SetVerify", 0, {on}); }
  int Run(int code, int flags, int count, std::uint32_t address, int timeout) override {
    int r = Call("Run", 0, {code, flags, count, address, timeout});
    if (r >= 0 && (code == 0 || code == 2 || code == 128)) {
      std::lock_guard<std::mutex> g(g_unit.m);
      g_unit.status[0] |= 1;
    }
    return r;
  }
  int Stop() override {
    int r = Call("Stop", 0);
    if (r >= 0) {
      {
        std::lock_guard<std::mutex> g(g_unit.m);
        g_unit.status[0] &= ~1;
      }
      g_unitThreads.Start([] { g_unit.Report(); });
    }
    return r;
  }
  int SetInterruptControl(std::uint32_t word) override {
    int r = Call("SetInterruptControl", 0, {word});
    if (r >= 0) g_unit.interruptControl = word;
    return r;
  }
  int GetMap(int number, std::uint32_t* start, std::uint32_t* size, int* attribute) override {
    std::unique_lock<std::mutex> g(g_unit.m);
    auto it = g_unit.maps.find(number);
    bool found = it != g_unit.maps.end();
    if (found) {
      *start = it->second[0];
      *size = it->second[1];
      *attribute = static_cast<int>(it->second[2]);
    }
    g.unlock();
    return Call("GetMap", found ? 0 : -1, {number});
  }
  int SetMap(int number, std::uint32_t start, std::uint32_t size, int attribute) override {
    int r = Call("SetMap", 0, {number, start, size, attribute});
    std::lock_guard<std::mutex> g(g_unit.m);
    if (r >= 0) {
      g_unit.maps[number][0] = start;
      g_unit.maps[number][1] = size;
      g_unit.maps[number][2] = static_cast<std::uint32_t>(attribute);
    }
    return r;
  }
  int ClearMap(int number) override {
    int r = Call("ClearMap", 0, {number});
    std::lock_guard<std::mutex> g(g_unit.m);
    g_unit.maps.erase(number);
    return r;
  }
  int GetMapCount() override { return Call("GetMapCount", 0); }
  int SetBreakInterrupt(int a, int b) override { return Call("SetBreakInterrupt", 0, {a, b}); }
  int GetBreakInterrupt(int* a, int* b) override {
    *a = *b = 0;
    return Call("GetBreakInterrupt", 0);
  }
  int GetInterruptControl(std::uint32_t* word) override {
    *word = g_unit.interruptControl;
    return Call("GetInterruptControl", 0);
  }
  int ReadBlock(std::uint32_t address, int count, int width, int space, unsigned char** buffer) override {
    int r = Call("ReadBlock", 0, {address, count, width, space});
    *buffer = nullptr;
    if (r < 0) return r;
    int bytes = count << width;
    *buffer = new unsigned char[bytes > 0 ? bytes : 1];
    std::lock_guard<std::mutex> g(g_unit.m);
    if (space == kUnitRegisterSpace) {
      const int unit = 1 << width;
      for (int i = 0; i < count; ++i) {
        const std::uint32_t word = g_unit.unitRegisters[address + static_cast<std::uint32_t>(i)];
        for (int k = 0; k < unit; ++k)
          (*buffer)[i * unit + k] = static_cast<unsigned char>(word >> (8 * (unit - 1 - k)));
      }
      return r;
    }
    for (int i = 0; i < bytes; ++i) {
      auto m = g_unit.memory.find(address + static_cast<std::uint32_t>(i));
      (*buffer)[i] = m == g_unit.memory.end() ? 0 : m->second;
    }
    return r;
  }
  int WriteBlock(std::uint32_t address, int count, int width, int space, const unsigned char* data) override {
    int r = Call("WriteBlock", 0, {address, count, width, space});
    int bytes = count << width;
    std::lock_guard<std::mutex> g(g_unit.m);
    if (space == kUnitRegisterSpace) {
      const int unit = 1 << width;
      for (int i = 0; r >= 0 && i < count; ++i) {
        std::uint32_t word = 0;
        for (int k = 0; k < unit; ++k) word = word << 8 | data[i * unit + k];
        g_unit.unitRegisters[address + static_cast<std::uint32_t>(i)] = word;
      }
      return r;
    }
    for (int i = 0; r >= 0 && i < bytes; ++i) g_unit.memory[address + static_cast<std::uint32_t>(i)] = data[i];
    return r;
  }
};

class Trace : public BrixLinkTrace {
 public:
  int Upload(int action, BrixUploadDone done) override {
    int r = Call("Upload", 0, {action});
    if (r >= 0 && action == 1 && done) g_unitThreads.Start([done] { done(); });
    return r;
  }
  int GetBufferInfo(std::int32_t info[4]) override {
    std::lock_guard<std::mutex> g(g_unit.m);
    if (!g_unit.frames.empty()) {
      info[0] = static_cast<std::int32_t>(g_unit.frames.size());
      info[1] = g_unit.bufferStatus;
      info[2] = g_unit.bufferFirst;
      info[3] = g_unit.bufferLast;
      return 0;
    }
    info[0] = static_cast<std::int32_t>(g_unit.traceBuffer.size());
    info[1] = info[2] = info[3] = 0;
    return 0;
  }
  void* GetFrameValue(int frame) override {
    Call("GetFrameValue", 0, {frame});
    std::lock_guard<std::mutex> g(g_unit.m);
    if (!g_unit.frames.empty())
      return frame >= 0 && frame < static_cast<int>(g_unit.frames.size()) ? g_unit.frames[std::size_t(frame)].data()
                                                                          : nullptr;
    return frame >= 0 && frame < static_cast<int>(g_unit.traceBuffer.size()) ? &g_unit.traceBuffer[frame] : nullptr;
  }
  int GetBufferPosition(std::int32_t* position) override {
    {
      std::lock_guard<std::mutex> g(g_unit.m);
      *position = g_unit.frames.empty() ? 0 : g_unit.bufferTrigger;
    }
    return Call("GetBufferPosition", 0);
  }
  int SetTraceSetting(const BrixTraceSetting* s) override {
    return Call("SetTraceSetting", 0, {s->w[0], s->w[2], s->w[3], s->w[4], s->w[5], s->w[6], s->w[7]});
  }
  int EnableTrace(int action) override { return Call("EnableTrace", 0, {action}); }
  int SetAddressTable(int kind, int count, const std::uint32_t* values) override {
    return Call("SetAddressTable", 0, {kind, count, values[0], values[count - 1]});
  }
  int SetTraceSpan(int size, int value) override { return Call("SetTraceSpan", 0, {size, value}); }
  int SetTraceSelect(int value) override { return Call("SetTraceSelect", 0, {value}); }
  int NotifyFrames(int a, int b) override { return Call("NotifyFrames", 0, {a, b}); }
};

class Manager : public BrixLinkManager {
 public:
  Manager() {
    identity = g_unit.identity;
    resources = &g_unit.resources;
  }
  bool Connect(const BrixConnectRecord* record, unsigned long interval, int) override {
    std::int32_t kind = 0;
    std::memcpy(&kind, record->bytes, 4);
    std::uint16_t port = 0;
    if (kind == 0) std::memcpy(&port, record->bytes + 4, 2);
    int r = Call("Connect", 1, {kind, port, static_cast<long long>(interval)});
    std::lock_guard<std::mutex> g(g_unit.m);
    connected_ = r != 0;
    if (connected_) {
      g_unit.receive = record->receive;
      std::memcpy(lastRecord, record->bytes, sizeof lastRecord);
    }
    return connected_;
  }
  int Disconnect(BrixCompanions* pair) override {
    int r = Call("Disconnect", 0);
    g_unitThreads.JoinAll();
    if (pair) {
      delete pair->control;
      delete pair->trace;
      pair->control = nullptr;
      pair->trace = nullptr;
    }
    std::lock_guard<std::mutex> g(g_unit.m);
    g_unit.receive = nullptr;
    return r;
  }
  int DownloadFile(const char* path, std::uint32_t address, int kind) override {
    int r = Call("DownloadFile", 0, {address, kind});
    std::lock_guard<std::mutex> g(g_unit.m);
    g_unit.calls.back() += std::string(" ") + (path ? path : "");
    return r;
  }
  int OpenTarget(BrixTargetRecord* target) override { return Open(Call("OpenTarget", 0), target); }
  int OpenTargetById(int id, int endian, int timeout, BrixTargetRecord* target) override {
    return Open(Call("OpenTargetById", 0, {id, endian, timeout}), target);
  }
  int OpenSecuredTarget(int count, const unsigned char* bytes, int* s1, int* s2, int* s3, BrixTargetRecord* target,
                        int* replyCount, unsigned char** reply) override {
    int r = Call("OpenSecuredTarget", 0, {count, count > 0 ? bytes[0] : 0, *s1, *s2, *s3});
    *replyCount = 0;
    *reply = nullptr;
    if (r == 0) {
      *replyCount = 2;
      *reply = new unsigned char[2]{0xA5, 0x5A};
    }
    return Open(r, target);
  }
  int SuspendLink(int mode) override { return Call("SuspendLink", 0, {mode}); }
  int ResetLink() override { return Call("ResetLink", 0); }
  int GetTargetInfo(std::int32_t* block, int words) override {
    int r = Call("GetTargetInfo", 0, {words});
    std::lock_guard<std::mutex> g(g_unit.m);
    for (int i = 0; r >= 0 && i < words && i < 11; ++i) block[i] = g_unit.info[i];
    return r;
  }
  int RefreshTarget(int mode) override { return Call("RefreshTarget", 0, {mode}); }
  int GetRegisterInfo(BrixRegisterTable* table) override {
    int r = Call("GetRegisterInfo", 0);
    if (r < 0) return r;
    table->count = 2;
    table->second = 7;
    table->entries = new BrixRegisterEntry[2]{{1, "R0", 4}, {2, "PSW", 2}};
    return r;
  }
  int SetCommonParameter(int kind, int value, int extra) override {
    return Call("SetCommonParameter", 0, {kind, value, extra});
  }
  int CheckTarget() override { return Call("CheckTarget", 0); }
  int ReadStatus(std::int32_t words[7]) override {
    int r = Call("ReadStatus", 0);
    std::lock_guard<std::mutex> g(g_unit.m);
    for (int i = 0; i < 7; ++i) words[i] = i < 3 ? g_unit.status[i] : 0;
    return r;
  }
  int SetStatusRequest(int mask, int size, int kind, int interval) override {
    int r = Call("SetStatusRequest", 0, {mask, size, kind, interval});
    if (r >= 0) g_unit.identity[3] = interval != 0 ? 1 : 0;
    return r;
  }
  int SetSimpleEvent(int code, int count, const int* numbers, const std::uint32_t* addresses) override {
    return Call("SetSimpleEvent", 0, {code, count, numbers[0], addresses[0]});
  }
  int ClearSimpleEvent(int code, int count, const int* numbers) override {
    return Call("ClearSimpleEvent", 0, {code, count, numbers[0]});
  }
  int SetEvent(int number, const BrixEventRecord* e, int channel) override {
    return Call("SetEvent", 0, {number, e->w[0], e->w[1], e->w[2], e->w[4], e->w[5], e->w[6], channel});
  }
  int SetEventAlternate(int number, const BrixEventRecord* e, int channel, int a, int b) override {
    return Call("SetEventAlternate", 0, {number, e->w[0], channel, a, b});
  }
  int ClearEvent(int number) override { return Call("ClearEvent", 0, {number}); }
  int SetEventAction(int id, int number, int code, int detail) override {
    return Call("SetEventAction", 0, {id, number, code, detail});
  }
  int ClearEventAction(int id) override { return Call("ClearEventAction", 0, {id}); }
  int SetSequence(int id, int code, int count, const int* members) override {
    return Call("SetSequence", 0, {id, code, count, members[0]});
  }
  int ClearSequence(int id) override { return Call("ClearSequence", 0, {id}); }
  int ControlTimer(int timer, int mode, int action) override { return Call("ControlTimer", 0, {timer, mode, action}); }
  int ReadTimer(int timer, int mode, std::uint32_t* first, std::uint32_t* second) override {
    *first = 0x100;
    *second = 0x200;
    return Call("ReadTimer", 0, {timer, mode});
  }
  int SetFlashInfo(int kind, int count, const std::uint32_t*, const std::uint32_t*, int* result) override {
    if (result) *result = 0;
    return Call("SetFlashInfo", 0, {kind, count});
  }
  int ReadFlash(int a, int b, unsigned char**, unsigned char*) override { return Call("ReadFlash", 0, {a, b}); }
  int WriteFlash(int a, int b, const unsigned char*) override { return Call("WriteFlash", 0, {a, b}); }
  int GetFlashStatus(int kind, int a, int* status) override {
    *status = 0;
    return Call("GetFlashStatus", 0, {kind, a});
  }
  int SetExtFlashInfo(LONG*, LONG b, LONG*, LONG d, short e) override { return Call("SetExtFlashInfo", 0, {b, d, e}); }
  int ControlFlashShort(int code, int ids, TetherFlashProgress, void*) override {
    return Call("ControlFlashShort", 0, {code, ids});
  }
  int SystemCheck(int a, int b, int c, int d) override { return Call("SystemCheck", 0, {a, b, c, d}); }
  int SetStealClock(int bits) override { return Call("SetStealClock", 0, {bits}); }
  int SetStealClockInfo(int count, const BrixStealClockRecord* records) override {
    return Call("SetStealClockInfo", 0, {count, count > 0 ? records[0].address : 0});
  }
  int SetOption(int kind, int count, const std::uint32_t* values) override {
    int r = Call("SetOption", 0, {kind, count});
    std::lock_guard<std::mutex> g(g_unit.m);
    if (r >= 0) g_unit.options[kind].assign(values, values + count);
    return r;
  }
  int GetOption(int kind, int* count, std::uint32_t** values) override {
    int r = Call("GetOption", 0, {kind, *count});
    if (r < 0) return r;
    std::lock_guard<std::mutex> g(g_unit.m);
    const std::vector<std::uint32_t>& v = g_unit.options[kind];
    delete[] * values;
    *values = new std::uint32_t[v.empty() ? 1 : v.size()];
    std::copy(v.begin(), v.end(), *values);
    *count = static_cast<int>(v.size());
    return r;
  }
  int ControlRamTrace(int action) override { return Call("ControlRamTrace", 0, {action}); }
  int ReadRamMonitor(int selector, int* a, int* b, int* count, unsigned char* buffer, int capacity) override {
    *a = *b = 0;
    *count = capacity < 4 ? capacity : 4;
    for (int i = 0; i < *count; ++i) buffer[i] = static_cast<unsigned char>(0x10 + i);
    return Call("ReadRamMonitor", 0, {selector, capacity});
  }
  int SetRamMonitorMap(int value, int count, const std::uint32_t*, const std::uint32_t*) override {
    return Call("SetRamMonitorMap", 0, {value, count});
  }
  int SetTuneData(int a, int count, std::uint32_t address, const unsigned char*) override {
    return Call("SetTuneData", 0, {a, count, address});
  }
  int NotifyTuning(int a, int kind) override { return Call("NotifyTuning", 0, {a, kind}); }
  int SetCoverage(int code, int) override { return Call("SetCoverage", 0, {code}); }
  int ReadCoverage(std::uint32_t* address, unsigned* size, unsigned char*) override {
    return Call("ReadCoverage", 0, {*address, *size});
  }
  bool Boot(BrixCompanions* pair, int mode, int usb) override {
    if (!Call("Boot", 1, {mode, usb})) return false;
    pair->control = new Control;
    pair->trace = new Trace;
    return true;
  }
  int GetCommTimeout(long* ms) override {
    *ms = g_unit.commTimeout;
    return Call("GetCommTimeout", 0);
  }
  int SetCommTimeout(long ms) override {
    g_unit.commTimeout = ms;
    return Call("SetCommTimeout", 0, {ms});
  }
  int SetLowTimeout(long ms) override { return Call("SetLowTimeout", 0, {ms}); }
  int SetLowRetransmit(long n) override { return Call("SetLowRetransmit", 0, {n}); }
  int ResumeLink() override { return Call("ResumeLink", 0); }
  int SetSuspendState(int a, int b) override { return Call("SetSuspendState", 0, {a, b}); }
  int ReadTimerEx(int a, int b, int count, std::uint32_t* words) override {
    for (int i = 0; i < count; ++i) words[i] = static_cast<std::uint32_t>(i + 1);
    return Call("ReadTimerEx", 0, {a, b, count});
  }
  int ControlFlash(int code, int low, int high, int, TetherFlashProgress, void*) override {
    return Call("ControlFlash", 0, {code, low, high});
  }
  int SetTargetClock(int count, int*) override { return Call("SetTargetClock", 0, {count}); }
  int SetRamTrace(int count, const std::uint32_t*, const std::uint32_t*) override {
    return Call("SetRamTrace", 0, {count});
  }
  int ReadRamTrace(int count, const std::uint32_t*, int* got, std::uint32_t*, unsigned char* data,
                   unsigned char* flagsA, unsigned char* flagsC, unsigned char* flagsB) override {
    *got = count;
    for (int i = 0; i < count; ++i) data[i] = 0;
    for (int i = 0; i < count / 8 + 1; ++i) flagsA[i] = flagsB[i] = flagsC[i] = 0;
    return Call("ReadRamTrace", 0, {count});
  }
  void SetCallbackFunction(BrixNotifyFunction) override { Call("SetCallbackFunction", 0); }
  void SetMessagePostFunction(BrixNotifyFunction) override { Call("SetMessagePostFunction", 0); }
  void SetWriteLog(int on) override { Call("SetWriteLog", 0, {on}); }
  void SetResourceMessage(const void*) override { Call("SetResourceMessage", 0); }
  bool AcceptFailedOpen(int result) override { return Call("AcceptFailedOpen", 0, {result}) != 0; }
  int SetStandAloneMode(int mode, int value, int* result) override {
    *result = 0;
    return Call("SetStandAloneMode", 0, {mode, value});
  }
  int ReleaseCpuMode(int mode) override { return Call("ReleaseCpuMode", 0, {mode}); }
  int SetTrapMap(int n, std::uint32_t start, std::uint32_t end) override {
    return Call("SetTrapMap", 0, {n, start, end});
  }
  int GetTrapMap(int n, std::uint32_t* start, std::uint32_t* end) override {
    *start = *end = 0;
    return Call("GetTrapMap", 0, {n});
  }
  int ClearTrapMap(int n) override { return Call("ClearTrapMap", 0, {n}); }
  int SetStandAloneFlag(int on) override { return Call("SetStandAloneFlag", 0, {on}); }
  int SuspendTarget() override { return Call("SuspendTarget", 0); }
  int ResumeTarget() override { return Call("ResumeTarget", 0); }

  unsigned char lastRecord[256] = {};

 private:
  int Open(int r, BrixTargetRecord* target) {
    std::lock_guard<std::mutex> g(g_unit.m);
    if (target) *target = g_unit.target;
    return r;
  }
  bool connected_ = false;
};

}  // namespace

void BrixUnit::Send(std::uint16_t command, std::uint16_t error, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> packet = {static_cast<unsigned char>(command >> 8), static_cast<unsigned char>(command),
                                       static_cast<unsigned char>(error >> 8), static_cast<unsigned char>(error)};
  packet.insert(packet.end(), data.begin(), data.end());
  BrixReceiveFunction to = nullptr;
  {
    std::lock_guard<std::mutex> g(m);
    to = receive;
  }
  if (!to) return;
  std::thread unit([to, packet] { to(packet.data(), static_cast<int>(packet.size())); });
  unit.join();
}

void BrixUnit::Report() {
  std::vector<unsigned char> data;
  {
    std::lock_guard<std::mutex> g(m);
    for (std::int32_t w : status) {
      data.push_back(static_cast<unsigned char>(w >> 8));
      data.push_back(static_cast<unsigned char>(w));
    }
  }
  Send(0x30, 0, data);
}

void BrixUnit::Reset() {
  g_unitThreads.JoinAll();
  std::lock_guard<std::mutex> g(m);
  calls.clear();
  results.clear();
  memory.clear();
  registers.clear();
  options.clear();
  maps.clear();
  traceBuffer.clear();
  frames.clear();
  frameFields.clear();
  unitRegisters.clear();
  bufferStatus = bufferFirst = bufferLast = bufferTrigger = 0;
  target = BrixTargetRecord{};
  std::memset(info, 0, sizeof info);
  std::memset(status, 0, sizeof status);
  std::memset(identity, 0, sizeof identity);
  resources = BrixResourceInfo{};
  interruptControl = 0;
  commTimeout = 5000;
}

std::vector<std::string> BrixUnit::Calls(const std::string& prefix) {
  std::lock_guard<std::mutex> g(m);
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

bool BrixUnit::LoadDefinition(const std::string& file) {
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> fields;
  for (const char* format : {"PodData%d", "CntData%d"})
    for (int i = 0;; ++i) {
      char key[32], text[256];
      std::snprintf(key, sizeof key, format, i);
      if (GetPrivateProfileStringA("Trace", key, "", text, sizeof text, file.c_str()) == 0) break;
      const std::string d = text;
      const std::size_t first = d.find(':'), second = d.find(':', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      std::string name = d.substr(0, first);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      fields[name] = {static_cast<std::uint32_t>(std::strtoul(d.c_str() + first + 1, nullptr, 0)),
                      static_cast<std::uint32_t>(std::strtoul(d.c_str() + second + 1, nullptr, 0))};
    }
  std::lock_guard<std::mutex> g(m);
  frameFields = fields;
  return !fields.empty();
}

bool BrixUnit::SetFrameField(std::size_t frame, const std::string& name, std::uint32_t value) {
  std::lock_guard<std::mutex> g(m);
  const auto field = frameFields.find(name);
  if (field == frameFields.end() || field->second.first >= 128) return false;
  if (frames.size() <= frame) frames.resize(frame + 1);
  // Bit 0 of a 32-bit word is the lowest bit of its last byte.
  unsigned char* p = frames[frame].data() + field->second.first / 32 * 4;
  const std::uint32_t shift = field->second.first % 32;
  const std::uint32_t width = std::min<std::uint32_t>(field->second.second, 32 - shift);
  const std::uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1) << shift;
  std::uint32_t word = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  word = (word & ~mask) | ((value << shift) & mask);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(word >> (24 - 8 * i));
  return true;
}

extern "C" {

__attribute__((visibility("default"))) BrixUnitModel* BrixLinkUnit() { return &g_unit; }

__attribute__((visibility("default"))) BrixLinkManager* TetherNew() {
  Call("TetherNew", 0);
  return new Manager;
}

#ifndef BRIXLINK_WITHOUT_DELETE
__attribute__((visibility("default"))) void TetherDelete(BrixLinkManager* manager) {
  Call("TetherDelete", 0);
  delete manager;
}
#endif

}  // extern "C"
