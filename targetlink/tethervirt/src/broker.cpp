// virt::Broker: loading a simulator library and calling its functions
// through the binding table or by export name.
#include "tethervirt/broker.h"

#include <cstring>

#include "win/error.h"
#include "win/module.h"
#include "win/registry.h"

namespace virt {
namespace {

// One kept address per operation that calls the simulator.
enum Op {
  kOpGetProcessorName,
  kOpSetProcessorName,
  kOpConnect,
  kOpConnectEx,
  kOpDisConnect,
  kOpGetCpuInfo,
  kOpGetEmuInfo,
  kOpReset,
  kOpGetIntrInfo,
  kOpControlInterrupt,
  kOpSetMap,
  kOpGetMap,
  kOpClearMap,
  kOpSetBreakMap,
  kOpGetBreakMap,
  kOpClearBreakMap,
  kOpGetMapAll,
  kOpSetReg,
  kOpGetReg,
  kOpSetMem,
  kOpGetMem,
  kOpFillMem,
  kOpCopyMem,
  kOpVerifyMem,
  kOpGetTimer,
  kOpSetTraceMode,
  kOpGetTraceMode,
  kOpGetTraceEx,
  kOpGetTraceStatus,
  kOpSetTraceCollectionMode,
  kOpGetTraceCollectionMode,
  kOpControlTrace,
  kOpAddEvent,
  kOpGetEvent,
  kOpDeleteEvent,
  kOpSetSeq,
  kOpClearSeq,
  kOpSetTrigger,
  kOpClearTrigger,
  kOpRun,
  kOpStop,
  kOpRunAddress,
  kOpStepAddress,
  kOpSetStopCondition,
  kOpSetBreak,
  kOpGetBreak,
  kOpClearBreak,
  kOpSetCoverage,
  kOpGetRegInfo,
  kOpControlTimer,
  kOpClearFirmware,
  kOpSetPerformanceMode,
  kOpSetRamTrace,
  kOpGetRamTrace,
  kOpGetRamTraceEx,
  kOpGetRamTraceEx2,
  kOpSetSeqClr,
  kOpClearSeqClr,
  kOpSetEventTX,
  kOpGetEventTX,
  kOpAddEventTX2,
  kOpGetEventTX2,
  kOpDeleteEventTX,
  kOpSetSeqTX,
  kOpClearSeqTX,
  kOpSetTriggerTX,
  kOpGetTriggerTX,
  kOpClearTriggerTX,
  kOpSetEmergency,
  kOpCommand,
  kOpGetSimulatorVersion,
  kOpSetCurrentPath,
  kOpCount
};

void* g_cells[kOpCount] = {};

constexpr int kFirstCount = 173;
constexpr int kFamilyCount = 162;
constexpr REGSAM kWriteAccess = 0x20006;

}  // namespace

// The id operations: the kept address, else the table's; 1 when unbound.
#define SIM_BY_ID(op, id, Fn, ...) \
  void*& cell = g_cells[op];       \
  if (!cell) {                     \
    void* found = Bound(id);       \
    if (!found) return 1;          \
    cell = found;                  \
  }                                \
  return reinterpret_cast<simfront::Fn>(cell)(__VA_ARGS__)

// The name operations: the kept address, else the library's export.
#define SIM_BY_NAME(op, name, Fn, missing, ...) \
  void*& cell = g_cells[op];                    \
  if (!cell) {                                  \
    void* found = Export(name);                 \
    if (!found) return missing;                 \
    cell = found;                               \
  }                                             \
  return reinterpret_cast<simfront::Fn>(cell)(__VA_ARGS__)

Broker::Broker(const char* processor) : Broker(processor, FirstTable()) {}

Broker::Broker(const char* processor, BindingEntry* table) : table_(table), processor_(processor ? processor : "") {}

Broker::~Broker() = default;

const char* Broker::GetLibraryName() { return "Simulator.dll"; }

int Broker::GetBindingCount() { return kFirstCount; }

LONG Broker::SetRegistryString(const char* key, const char* value, const char* text) {
  HKEY h{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, kWriteAccess, &h) != ERROR_SUCCESS) {
    char emptyClass[1] = "";
    LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, emptyClass, REG_OPTION_NON_VOLATILE, kWriteAccess, nullptr, &h,
                             nullptr);
    if (r != ERROR_SUCCESS) return r;
  }
  const char* t = text ? text : "";
  RegSetValueExA(h, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(t), static_cast<DWORD>(std::strlen(t) + 1));
  return RegCloseKey(h);
}

void* Broker::Export(const char* name) const {
  return library_ ? reinterpret_cast<void*>(GetProcAddress(library_, name)) : nullptr;
}

void* Broker::Bound(int id) {
  int n = GetBindingCount();
  if (!table_ || n <= 0) return nullptr;
  for (int i = 0; i < n; ++i)
    if (table_[i].id == id) return table_[i].address;
  return nullptr;
}

int Broker::Load(int) {
  library_ = LoadLibraryA(GetLibraryName());
  int n = GetBindingCount();
  for (int i = 0; library_ && table_ && i < n; ++i) {
    if (!table_[i].name) continue;
    if (void* a = Export(table_[i].name)) table_[i].address = a;
  }
  return 0;
}

int Broker::Unload() {
  // The addresses die with the library: forget the kept ones and the
  // table's, so a later library never reaches a stale function.
  for (void*& cell : g_cells) cell = nullptr;
  for (int i = 0, n = GetBindingCount(); table_ && i < n; ++i) table_[i].address = nullptr;
  if (library_) FreeLibrary(library_);
  library_ = {};
  return 0;
}

int Broker::GetProcessorName(char*** list) {
  Status scratch = 0;
  SIM_BY_NAME(kOpGetProcessorName, "GetProcessorName", GetProcessorNameFn, 1, list, &scratch);
}

int Broker::SetProcessorName(const char* name) {
  processor_ = name ? name : "";
  Status scratch = 0;
  SIM_BY_NAME(kOpSetProcessorName, "SetProcessorName", SetProcessorNameFn, 1, processor_.c_str(), &scratch);
}

int Broker::SetEmergency(void* context, simfront::EmergencyFn emergency, simfront::PrintFn print) {
  SIM_BY_NAME(kOpSetEmergency, "SetEmergency", SetEmergencyFn, 1, context, emergency, print);
}

int Broker::Command(int code, void* in, void** out, Status* status) {
  SIM_BY_NAME(kOpCommand, "Command", CommandFn, 1, code, in, out, status);
}

char* Broker::GetSimulatorVersion() {
  SIM_BY_NAME(kOpGetSimulatorVersion, "GetSimulatorVersion", GetSimulatorVersionFn, nullptr);
}

int Broker::SetCurrentPath(const char* folder) {
  SIM_BY_NAME(kOpSetCurrentPath, "SetCurrentPath", SetCurrentPathFn, 1, folder);
}

int Broker::Connect(void** block, int family, int byteOrder, Status* status) {
  SIM_BY_ID(kOpConnect, 0x8, ConnectFn, block, family, byteOrder, status);
}
int Broker::ConnectEx(void** block, const char* processor, int byteOrder, Status* status) {
  SIM_BY_ID(kOpConnectEx, 0x400, ConnectExFn, block, processor, byteOrder, status);
}
int Broker::DisConnect(Status* status) { SIM_BY_ID(kOpDisConnect, 0x9, DisConnectFn, status); }
int Broker::GetCpuInfo(void** block, Status* status) { SIM_BY_ID(kOpGetCpuInfo, 0x10, BlockFn, block, status); }
int Broker::GetEmuInfo(void** block, Status* status) { SIM_BY_ID(kOpGetEmuInfo, 0x11, BlockFn, block, status); }
int Broker::Reset(int mode, Status* status) { SIM_BY_ID(kOpReset, 0x14, IntFn, mode, status); }
int Broker::GetIntrInfo(void** block, Status* status) { SIM_BY_ID(kOpGetIntrInfo, 0x18, BlockFn, block, status); }
int Broker::ControlInterrupt(int value, Status* status) { SIM_BY_ID(kOpControlInterrupt, 0x15, IntFn, value, status); }
int Broker::SetMap(int area, Word start, Word size, int attribute, int options, Status* status) {
  SIM_BY_ID(kOpSetMap, 0x20, SetMapFn, area, start, size, attribute, options, status);
}
int Broker::GetMap(int area, Word* start, Word* size, int* attribute, int* options, Status* status) {
  SIM_BY_ID(kOpGetMap, 0x21, GetMapFn, area, start, size, attribute, options, status);
}
int Broker::ClearMap(int area, Status* status) { SIM_BY_ID(kOpClearMap, 0x22, IntFn, area, status); }
int Broker::SetBreakMap(int number, Word start, int size, Status* status) {
  SIM_BY_ID(kOpSetBreakMap, 0x23, SetBreakMapFn, number, start, size, status);
}
int Broker::GetBreakMap(int number, Word* start, int* size, Status* status) {
  SIM_BY_ID(kOpGetBreakMap, 0x24, GetBreakMapFn, number, start, size, status);
}
int Broker::ClearBreakMap(int number, Status* status) { SIM_BY_ID(kOpClearBreakMap, 0x25, IntFn, number, status); }
int Broker::GetMapAll(Word* count, int* areas, Word* starts, Word* sizes, int* attributes, int* options,
                      Status* status) {
  SIM_BY_ID(kOpGetMapAll, 0x27, GetMapAllFn, count, areas, starts, sizes, attributes, options, status);
}
int Broker::SetReg(int bank, const int* ids, const int* values, int count, Status* status) {
  SIM_BY_ID(kOpSetReg, 0x30, SetRegFn, bank, ids, values, count, status);
}
int Broker::GetReg(int bank, const int* ids, int* values, int count, Status* status) {
  SIM_BY_ID(kOpGetReg, 0x31, GetRegFn, bank, ids, values, count, status);
}
int Broker::SetMem(Word address, int length, const unsigned char* data, int accessSize, Status* status) {
  SIM_BY_ID(kOpSetMem, 0x40, SetMemFn, address, length, data, accessSize, status);
}
int Broker::GetMem(Word address, int length, unsigned char* data, int accessSize, Status* status) {
  SIM_BY_ID(kOpGetMem, 0x41, GetMemFn, address, length, data, accessSize, status);
}
int Broker::FillMem(Word address, int length, int patternLength, const unsigned char* pattern, Status* status) {
  SIM_BY_ID(kOpFillMem, 0x42, FillMemFn, address, length, patternLength, pattern, status);
}
int Broker::CopyMem(Word source, int length, Word destination, Status* status) {
  SIM_BY_ID(kOpCopyMem, 0x43, CopyMemFn, source, length, destination, status);
}
int Broker::VerifyMem(int on, Status* status) { SIM_BY_ID(kOpVerifyMem, 0x46, IntFn, on, status); }
int Broker::GetTimer(int timer, int value, Word* first, Word* second, Status* status) {
  SIM_BY_ID(kOpGetTimer, 0x51, GetTimerFn, timer, value, first, second, status);
}
int Broker::SetTraceMode(int flags, int mode, Status* status) {
  SIM_BY_ID(kOpSetTraceMode, 0x65, Int2Fn, flags, mode, status);
}
int Broker::GetTraceMode(int flags, int* mode, Status* status) {
  SIM_BY_ID(kOpGetTraceMode, 0x66, GetTraceModeFn, flags, mode, status);
}
int Broker::GetTraceEx(int flags, int frame, int count, int a, int b, int c, void* record, Status* status) {
  SIM_BY_ID(kOpGetTraceEx, 0x64, GetTraceExFn, flags, frame, count, a, b, c, record, status);
}
int Broker::GetTraceStatus(int flags, std::int32_t* first, std::int32_t* last, std::int32_t* full, std::int32_t* mark,
                           Status* status) {
  SIM_BY_ID(kOpGetTraceStatus, 0x61, GetTraceStatusFn, flags, first, last, full, mark, status);
}
int Broker::SetTraceCollectionMode(int flags, std::int32_t* record, Status* status) {
  SIM_BY_ID(kOpSetTraceCollectionMode, 0x60, TraceCollectionFn, flags, record, status);
}
// Reads the whole record back: the front's own function, not the one-value
// trace-mode reader that shares the command id.
int Broker::GetTraceCollectionMode(int flags, std::int32_t* record, Status* status) {
  SIM_BY_NAME(kOpGetTraceCollectionMode, "GetTraceCollectionMode", TraceCollectionFn, 1, flags, record, status);
}
int Broker::ControlTrace(int flags, int action, Status* status) {
  SIM_BY_ID(kOpControlTrace, 0x16, Int2Fn, flags, action, status);
}
int Broker::AddEvent(int number, const std::int32_t* record, int mode, Status* status) {
  SIM_BY_ID(kOpAddEvent, 0x72, AddEventFn, number, record, mode, status);
}
int Broker::GetEvent(int number, std::int32_t* record, int* mode, Status* status) {
  SIM_BY_ID(kOpGetEvent, 0x74, GetEventFn, number, record, mode, status);
}
int Broker::DeleteEvent(int number, Status* status) { SIM_BY_ID(kOpDeleteEvent, 0x75, IntFn, number, status); }
int Broker::SetSeq(int number, int count, const int* events, Status* status) {
  SIM_BY_ID(kOpSetSeq, 0x76, SetSeqFn, number, count, events, status);
}
int Broker::ClearSeq(int number, Status* status) { SIM_BY_ID(kOpClearSeq, 0x79, IntFn, number, status); }
int Broker::SetTrigger(int number, int action, int flag, int count, const int* events, int value, Status* status) {
  SIM_BY_ID(kOpSetTrigger, 0x7a, SetTriggerFn, number, action, flag, count, events, value, status);
}
int Broker::ClearTrigger(int number, Status* status) { SIM_BY_ID(kOpClearTrigger, 0x7d, IntFn, number, status); }
int Broker::Run(int mode, Status* status) { SIM_BY_ID(kOpRun, 0x80, IntFn, mode, status); }
int Broker::Stop(Word* pc, Status* status) { SIM_BY_ID(kOpStop, 0x81, StopFn, pc, status); }
int Broker::RunAddress(Word address, int ignored, Status* status) {
  SIM_BY_ID(kOpRunAddress, 0x83, RunAddressFn, address, ignored, status);
}
int Broker::StepAddress(int count, Word address, Status* status) {
  SIM_BY_ID(kOpStepAddress, 0x85, StepAddressFn, count, address, status);
}
int Broker::SetStopCondition(int value, Status* status) { SIM_BY_ID(kOpSetStopCondition, 0x84, IntFn, value, status); }
int Broker::SetBreak(int number, Word address, Status* status) {
  SIM_BY_ID(kOpSetBreak, 0x90, SetBreakFn, number, address, status);
}
int Broker::GetBreak(int number, Word* address, Status* status) {
  SIM_BY_ID(kOpGetBreak, 0x92, GetBreakFn, number, address, status);
}
int Broker::ClearBreak(int number, Status* status) { SIM_BY_ID(kOpClearBreak, 0x93, IntFn, number, status); }
int Broker::SetCoverage(int mode, Word address, Status* status) {
  SIM_BY_ID(kOpSetCoverage, 0xc0, SetCoverageFn, mode, address, status);
}
int Broker::GetRegInfo(void** block, Status* status) { SIM_BY_ID(kOpGetRegInfo, 0xf0, BlockFn, block, status); }
int Broker::ControlTimer(int timer, int mode, int action, Status* status) {
  SIM_BY_ID(kOpControlTimer, 0xf5, Int3Fn, timer, mode, action, status);
}
int Broker::ClearFirmware(int flags, Status* status) { SIM_BY_ID(kOpClearFirmware, 0xf6, IntFn, flags, status); }
int Broker::SetPerformanceMode(int mode, Status* status) {
  SIM_BY_ID(kOpSetPerformanceMode, 0x10d, IntFn, mode, status);
}
int Broker::SetRamTrace(int count, const std::int32_t* ids, const Word* addresses, Status* status) {
  SIM_BY_ID(kOpSetRamTrace, 0x111, SetRamTraceFn, count, ids, addresses, status);
}
int Broker::GetRamTrace(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                        unsigned char* values, unsigned char* valid, Status* status) {
  SIM_BY_ID(kOpGetRamTrace, 0x112, GetRamTraceFn, count, ids, delivered, idsOut, values, valid, status);
}
int Broker::GetRamTraceEx(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                          unsigned char* values, unsigned char* valid, unsigned char* changed, Status* status) {
  SIM_BY_ID(kOpGetRamTraceEx, 0x113, GetRamTraceExFn, count, ids, delivered, idsOut, values, valid, changed, status);
}
int Broker::GetRamTraceEx2(int count, const std::int32_t* ids, std::int32_t* delivered, std::int32_t* idsOut,
                           unsigned char* values, unsigned char* valid, unsigned char* changed, unsigned char* cleared,
                           Status* status) {
  SIM_BY_ID(kOpGetRamTraceEx2, 0x10f, GetRamTraceEx2Fn, count, ids, delivered, idsOut, values, valid, changed, cleared,
            status);
}
int Broker::SetSeqClr(int number, int count, const int* events, int count2, const int* events2, Status* status) {
  SIM_BY_ID(kOpSetSeqClr, 0x118, SetSeqClrFn, number, count, events, count2, events2, status);
}
int Broker::ClearSeqClr(int number, Status* status) { SIM_BY_ID(kOpClearSeqClr, 0x11a, IntFn, number, status); }
// No table names a function for these three ids.
int Broker::SetEventTX(Status* status) { SIM_BY_ID(kOpSetEventTX, 0x310, DisConnectFn, status); }
int Broker::GetEventTX(Status* status) { SIM_BY_ID(kOpGetEventTX, 0x311, DisConnectFn, status); }
int Broker::GetEventTX2(Status* status) { SIM_BY_ID(kOpGetEventTX2, 0x349, DisConnectFn, status); }
int Broker::AddEventTX2(int number, const void* record, Status* status) {
  SIM_BY_ID(kOpAddEventTX2, 0x348, AddEventTX2Fn, number, record, status);
}
int Broker::DeleteEventTX(int number, Status* status) { SIM_BY_ID(kOpDeleteEventTX, 0x312, IntFn, number, status); }
int Broker::SetSeqTX(int number, int count, const int* events, Status* status) {
  SIM_BY_ID(kOpSetSeqTX, 0x313, SetSeqFn, number, count, events, status);
}
int Broker::ClearSeqTX(int number, Status* status) { SIM_BY_ID(kOpClearSeqTX, 0x315, IntFn, number, status); }
int Broker::SetTriggerTX(int number, int value1, int flag, int value2, Status* status) {
  SIM_BY_ID(kOpSetTriggerTX, 0x316, SetTriggerTXFn, number, value1, flag, value2, status);
}
int Broker::GetTriggerTX(int number, int* value1, int* flag, int* value2, Status* status) {
  SIM_BY_ID(kOpGetTriggerTX, 0x317, GetTriggerTXFn, number, value1, flag, value2, status);
}
int Broker::ClearTriggerTX(int number, Status* status) { SIM_BY_ID(kOpClearTriggerTX, 0x318, IntFn, number, status); }

#undef SIM_BY_ID
#undef SIM_BY_NAME

// ---- family brokers

BrokerQuor::BrokerQuor(const char* processor) : Broker(processor, FirstTable()) {
  SetRegistryString(kQuorCpuKey, "target", processor_.c_str());
}

const char* BrokerQuor::GetLibraryName() { return "SimulatorQuor.dll"; }

int BrokerQuor::ConnectEx(void** block, const char*, int, Status* status) { return Connect(block, 1, 0, status); }

BrokerKavel::BrokerKavel(const char* processor) : Broker(processor, SecondTable()) {}

int BrokerKavel::GetBindingCount() { return kFamilyCount; }

BrokerVorn::BrokerVorn(const char* processor) : Broker(processor, ThirdTable()) {}

int BrokerVorn::GetBindingCount() { return kFamilyCount; }

BrokerVornOLD::BrokerVornOLD(const char* processor) : BrokerVorn(processor) {
  SetRegistryString(kVornCpuKey, "target", processor_.c_str());
}

const char* BrokerVornOLD::GetLibraryName() { return "SimulatorVorn.dll"; }

int BrokerVornOLD::ConnectEx(void** block, const char*, int, Status* status) {
  if (Connect(block, 0, 0, status) != 0) return 1;
  if (block && *block) {
    auto* b = static_cast<unsigned char*>(*block);
    constexpr int at = simfront::connectblock::kProductCode;
    unsigned code = (static_cast<unsigned>(b[at]) << 8) | b[at + 1];
    unsigned fixed = code == 0x280 ? 0x700 : code == 0x28D ? 0x2A0 : code;
    b[at] = static_cast<unsigned char>(fixed >> 8);
    b[at + 1] = static_cast<unsigned char>(fixed);
  }
  return 0;
}

}  // namespace virt
