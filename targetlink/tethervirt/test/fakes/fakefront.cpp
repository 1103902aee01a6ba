// The simulator front's exports over FakeFrontState (see fakefront.h).
#include "fakefront.h"

#include <cstring>
#include <sstream>
#include <thread>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeFrontState g_state;
using simfront::Status;
using simfront::Word;

template <typename... A>
int Log(const char* name, Status* status, A... args) {
  std::ostringstream line;
  line << name;
  ((line << ' ' << static_cast<long long>(args)), ...);
  g_state.calls.push_back(line.str());
  if (status) *status = g_state.status;
  auto it = g_state.results.find(name);
  return it == g_state.results.end() ? 0 : it->second;
}

}  // namespace

FAKE_EXPORT FakeFrontState* FakeFront() { return &g_state; }

FAKE_EXPORT void FakeFrontFire(int which, const char* text, int number) {
  std::string copy(text ? text : "");
  std::thread worker([&] {
    if (which == 0 && g_state.emergency) g_state.emergency(g_state.context);
    if (which == 1 && g_state.print) g_state.print(g_state.context, copy.data(), number);
  });
  worker.join();
}

FAKE_EXPORT int Connect(void** block, int family, int byteOrder, Status* status) {
  int r = Log("Connect", status, family, byteOrder);
  if (block) *block = g_state.connectBlock;
  return r;
}

#ifndef FAKE_LEGACY
FAKE_EXPORT int ConnectEx(void** block, const char* processor, int byteOrder, Status* status) {
  int r = Log("ConnectEx", status, byteOrder);
  g_state.calls.back() += std::string(" ") + (processor ? processor : "(null)");
  if (block) *block = g_state.connectBlock;
  return r;
}

FAKE_EXPORT char* GetSimulatorVersion() {
  char* p = new char[g_state.version.size() + 1];
  std::memcpy(p, g_state.version.c_str(), g_state.version.size() + 1);
  return p;
}
#endif

FAKE_EXPORT int DisConnect(Status* status) { return Log("DisConnect", status); }

FAKE_EXPORT int GetCpuInfo(void** block, Status* status) {
  *block = g_state.cpuBlock;
  return Log("GetCpuInfo", status);
}

FAKE_EXPORT int GetEmuInfo(void** block, Status* status) {
  *block = g_state.emuBlock;
  return Log("GetEmuInfo", status);
}

FAKE_EXPORT int GetRegInfo(void** block, Status* status) {
  *block = g_state.regBlock.data();
  return Log("GetRegInfo", status);
}

FAKE_EXPORT int GetIntrInfo(void** block, Status* status) {
  *block = nullptr;
  return Log("GetIntrInfo", status);
}

FAKE_EXPORT int GetProcessorName(char*** list, Status* status) {
  static std::vector<char*> pointers;
  pointers.clear();
  for (auto& n : g_state.processorNames) pointers.push_back(n.data());
  pointers.push_back(nullptr);
  *list = pointers.data();
  return Log("GetProcessorName", status);
}

FAKE_EXPORT int SetProcessorName(const char* name, Status* status) {
  int r = Log("SetProcessorName", status);
  g_state.calls.back() += std::string(" ") + (name ? name : "");
  return r;
}

FAKE_EXPORT int SetEmergency(void* context, simfront::EmergencyFn emergency, simfront::PrintFn print) {
  g_state.context = context;
  g_state.emergency = emergency;
  g_state.print = print;
  return Log("SetEmergency", nullptr);
}

FAKE_EXPORT int Command(int code, void* in, void** out, Status* status) {
  int kind = in ? static_cast<const unsigned char*>(in)[2] | (static_cast<const unsigned char*>(in)[3] << 8) : -1;
  if (out) *out = g_state.commandReplies ? new simfront::RequestReply{0, 0, g_state.commandReply} : nullptr;
  return Log("Command", status, code, kind);
}

FAKE_EXPORT int SetCurrentPath(const char* folder) {
  int r = Log("SetCurrentPath", nullptr);
  g_state.calls.back() += std::string(" ") + (folder ? folder : "");
  return r;
}

FAKE_EXPORT int Reset(int mode, Status* status) { return Log("Reset", status, mode); }
FAKE_EXPORT int Run(int mode, Status* status) {
  int r = Log("Run", status, mode);
  if (g_state.emergencyInRun && g_state.emergency) g_state.emergency(g_state.context);
  return r;
}
FAKE_EXPORT int RunAddress(Word address, int ignored, Status* status) {
  return Log("RunAddress", status, address, ignored);
}
FAKE_EXPORT int StepAddress(int count, Word address, Status* status) {
  return Log("StepAddress", status, count, address);
}
FAKE_EXPORT int Stop(Word* pc, Status* status) {
  *pc = 0x1234;
  return Log("Stop", status);
}
FAKE_EXPORT int SetStopCondition(int value, Status* status) { return Log("SetStopCondition", status, value); }
FAKE_EXPORT int ControlInterrupt(int value, Status* status) { return Log("ControlInterrupt", status, value); }

FAKE_EXPORT int SetMap(int area, Word start, Word size, int attribute, int options, Status* status) {
  return Log("SetMap", status, area, start, size, attribute, options);
}
FAKE_EXPORT int GetMap(int area, Word* start, Word* size, int* attribute, int* options, Status* status) {
  *start = 0x1000u * static_cast<Word>(area);
  *size = 0x100;
  *attribute = 3;
  *options = 0;
  return Log("GetMap", status, area);
}
FAKE_EXPORT int ClearMap(int area, Status* status) { return Log("ClearMap", status, area); }
FAKE_EXPORT int GetMapAll(Word* count, int* areas, Word* starts, Word* sizes, int* attributes, int* options,
                          Status* status) {
  *count = g_state.mapCount;
  // Writes no more than 256 areas, whatever it reports.
  for (unsigned i = 0; i < g_state.mapCount && i < 256; ++i) {
    areas[i] = static_cast<int>(i + 1);
    starts[i] = 0x1000u * (i + 1);
    sizes[i] = 0x100;
    attributes[i] = 3;
    options[i] = 0;
  }
  return Log("GetMapAll", status);
}
FAKE_EXPORT int SetBreakMap(int n, Word start, int size, Status* status) {
  return Log("SetBreakMap", status, n, start, size);
}
FAKE_EXPORT int GetBreakMap(int n, Word* start, int* size, Status* status) {
  *start = 0x500;
  *size = 0x10;
  return Log("GetBreakMap", status, n);
}
FAKE_EXPORT int ClearBreakMap(int n, Status* status) { return Log("ClearBreakMap", status, n); }

FAKE_EXPORT int SetReg(int bank, const int* ids, const int* values, int count, Status* status) {
  return Log("SetReg", status, bank, count, count > 0 ? ids[0] : -1, count > 0 ? values[0] : -1);
}
FAKE_EXPORT int GetReg(int bank, const int* ids, int* values, int count, Status* status) {
  for (int i = 0; i < count; ++i) values[i] = ids[i] * 10;
  return Log("GetReg", status, bank, count);
}
FAKE_EXPORT int SetMem(Word address, int length, const unsigned char* data, int accessSize, Status* status) {
  for (int i = 0; i < length && address + static_cast<Word>(i) < g_state.memory.size(); ++i)
    g_state.memory[address + static_cast<Word>(i)] = data[i];
  return Log("SetMem", status, address, length, accessSize);
}
FAKE_EXPORT int GetMem(Word address, int length, unsigned char* data, int accessSize, Status* status) {
  for (int i = 0; i < length; ++i)
    data[i] =
        address + static_cast<Word>(i) < g_state.memory.size() ? g_state.memory[address + static_cast<Word>(i)] : 0;
  return Log("GetMem", status, address, length, accessSize);
}
FAKE_EXPORT int FillMem(Word address, int length, int patternLength, const unsigned char*, Status* status) {
  return Log("FillMem", status, address, length, patternLength);
}
FAKE_EXPORT int CopyMem(Word source, int length, Word destination, Status* status) {
  return Log("CopyMem", status, source, length, destination);
}
FAKE_EXPORT int VerifyMem(int on, Status* status) { return Log("VerifyMem", status, on); }

FAKE_EXPORT int GetTimer(int timer, int value, Word* first, Word* second, Status* status) {
  *first = 0;
  *second = 777;
  return Log("GetTimer", status, timer, value);
}
FAKE_EXPORT int ControlTimer(int timer, int mode, int action, Status* status) {
  return Log("ControlTimer", status, timer, mode, action);
}

FAKE_EXPORT int SetTraceMode(int flags, int mode, Status* status) { return Log("SetTraceMode", status, flags, mode); }
FAKE_EXPORT int GetTraceMode(int flags, int* mode, Status* status) {
  *mode = 5;
  return Log("GetTraceMode", status, flags);
}
FAKE_EXPORT int ControlTrace(int flags, int action, Status* status) {
  return Log("ControlTrace", status, flags, action);
}
FAKE_EXPORT int SetTraceCollectionMode(int flags, std::int32_t* record, Status* status) {
  g_state.collection.assign(record, record + simfront::kTraceCollectionValues);
  return Log("SetTraceCollectionMode", status, flags);
}
FAKE_EXPORT int GetTraceCollectionMode(int flags, std::int32_t* record, Status* status) {
  for (int i = 0; i < simfront::kTraceCollectionValues; ++i) record[i] = 100 + i;
  return Log("GetTraceCollectionMode", status, flags);
}
FAKE_EXPORT int GetTraceStatus(int flags, std::int32_t* first, std::int32_t* last, std::int32_t* full,
                               std::int32_t* mark, Status* status) {
  *first = g_state.traceFirst;
  *last = g_state.traceLast;
  *full = 0;
  *mark = g_state.traceMark;
  return Log("GetTraceStatus", status, flags);
}
FAKE_EXPORT int GetTraceEx(int flags, int frame, int count, int a, int b, int c, void* record, Status* status) {
  auto* out = static_cast<unsigned char*>(record);
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  for (int k = 0; k < 5; ++k) put(4 * k, static_cast<std::uint32_t>(frame * 16 + k), 4);
  put(20, static_cast<std::uint32_t>(frame * 16 + 5), 2);
  put(22, static_cast<std::uint32_t>(frame * 16 + 6), 4);
  return Log("GetTraceEx", status, flags, frame, count, a, b, c);
}

FAKE_EXPORT int AddEvent(int n, const std::int32_t* record, int mode, Status* status) {
  g_state.eventRecord.assign(record, record + simfront::kEventRecordValues);
  return Log("AddEvent", status, n, mode);
}
FAKE_EXPORT int GetEvent(int n, std::int32_t* record, int* mode, Status* status) {
  if (!g_state.eventRecord.empty()) std::memcpy(record, g_state.eventRecord.data(), 4 * simfront::kEventRecordValues);
  *mode = 1;
  return Log("GetEvent", status, n);
}
FAKE_EXPORT int DeleteEvent(int n, Status* status) { return Log("DeleteEvent", status, n); }
FAKE_EXPORT int AddEventTX2(int n, const void* record, Status* status) {
  auto* p = static_cast<const unsigned char*>(record);
  g_state.quorRecord.assign(p, p + simfront::kQuorEventRecordSize);
  return Log("AddEventTX2", status, n);
}
FAKE_EXPORT int DeleteEventTX(int n, Status* status) { return Log("DeleteEventTX", status, n); }
FAKE_EXPORT int SetSeq(int n, int count, const int*, Status* status) { return Log("SetSeq", status, n, count); }
FAKE_EXPORT int ClearSeq(int n, Status* status) { return Log("ClearSeq", status, n); }
FAKE_EXPORT int SetSeqClr(int n, int count, const int*, int count2, const int*, Status* status) {
  return Log("SetSeqClr", status, n, count, count2);
}
FAKE_EXPORT int ClearSeqClr(int n, Status* status) { return Log("ClearSeqClr", status, n); }
FAKE_EXPORT int SetTrigger(int n, int action, int flag, int count, const int*, int value, Status* status) {
  return Log("SetTrigger", status, n, action, flag, count, value);
}
FAKE_EXPORT int ClearTrigger(int n, Status* status) { return Log("ClearTrigger", status, n); }
FAKE_EXPORT int SetTriggerTX(int n, int value1, int flag, int value2, Status* status) {
  return Log("SetTriggerTX", status, n, value1, flag, value2);
}
FAKE_EXPORT int ClearTriggerTX(int n, Status* status) { return Log("ClearTriggerTX", status, n); }
FAKE_EXPORT int SetBreak(int n, Word address, Status* status) { return Log("SetBreak", status, n, address); }
FAKE_EXPORT int GetBreak(int n, Word* address, Status* status) {
  *address = 0x4000;
  return Log("GetBreak", status, n);
}
FAKE_EXPORT int ClearBreak(int n, Status* status) { return Log("ClearBreak", status, n); }
FAKE_EXPORT int SetCoverage(int mode, Word address, Status* status) {
  return Log("SetCoverage", status, mode, address);
}
FAKE_EXPORT int ClearFirmware(int flags, Status* status) { return Log("ClearFirmware", status, flags); }
FAKE_EXPORT int SetPerformanceMode(int mode, Status* status) { return Log("SetPerformanceMode", status, mode); }
FAKE_EXPORT int SetRamTrace(int count, const std::int32_t*, const Word*, Status* status) {
  return Log("SetRamTrace", status, count);
}
FAKE_EXPORT int GetRamTrace(int count, const std::int32_t*, std::int32_t* delivered, std::int32_t*, unsigned char*,
                            unsigned char*, Status* status) {
  *delivered = 0;
  return Log("GetRamTrace", status, count);
}
FAKE_EXPORT int GetRamTraceEx2(int count, const std::int32_t*, std::int32_t* delivered, std::int32_t*, unsigned char*,
                               unsigned char*, unsigned char*, unsigned char*, Status* status) {
  *delivered = 0;
  return Log("GetRamTraceEx2", status, count);
}
