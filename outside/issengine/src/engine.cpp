// Factories, the instance's life, device loading and the C entry points.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "issengine/issengine.h"
#include "win/module.h"

namespace iss {

namespace {
constexpr std::uint32_t kExecutionRecords = 65536;

// Core register rows: name, group, size, offset in the value buffer.
struct CoreRegister {
  const char* name;
  int group;
  int size;
  int offset;
};

// Vorn: the current bank's views and the four banks (XWA0..XHL3 etc.).
const CoreRegister kVornRegisters[] = {
    {"PC", 16, 4, 0},    {"XIX", 16, 4, 4},   {"XIY", 16, 4, 8},    {"XIZ", 16, 4, 12},  {"XNSP", 16, 4, 16},
    {"INTNEST", 15, 2, 22}, {"XSP", 16, 4, 24}, {"SR", 16, 2, 30},   {"IX", 4, 2, 6},     {"IY", 4, 2, 10},
    {"IZ", 4, 2, 14},    {"SP", 4, 2, 26},    {"XWA", 0, 4, 32},    {"XBC", 0, 4, 36},   {"XDE", 0, 4, 40},
    {"XHL", 0, 4, 44},   {"WA", 4, 2, 34},    {"BC", 4, 2, 38},     {"DE", 4, 2, 42},    {"HL", 4, 2, 46},
    {"F", 16, 1, 30},    {"W", 8, 1, 35},     {"A", 8, 1, 34},      {"B", 8, 1, 39},     {"C", 8, 1, 38},
    {"D", 8, 1, 43},     {"E", 8, 1, 42},     {"H", 8, 1, 47},      {"L", 8, 1, 46},     {"XWA'", 16, 4, 48},
    {"XBC'", 16, 4, 52}, {"XDE'", 16, 4, 56}, {"XHL'", 16, 4, 60},  {"WA'", 16, 2, 50},  {"BC'", 16, 2, 54},
    {"DE'", 16, 2, 58},  {"HL'", 16, 2, 62},  {"F'", 16, 1, 64},    {"W'", 16, 1, 51},   {"A'", 16, 1, 50},
    {"B'", 16, 1, 55},   {"C'", 16, 1, 54},   {"D'", 16, 1, 59},    {"E'", 16, 1, 58},   {"H'", 16, 1, 63},
    {"L'", 16, 1, 62},
};

const char* const kQuorACoprocessor[][2] = {
    {"BadVAddr", "8"}, {"Count", "8"},  {"Compare", "8"}, {"Status", "8"},  {"Cause", "8"},   {"EPC", "8"},
    {"PRId", "8"},     {"Config", "8"}, {"Debug", "8"},   {"DEPC", "8"},    {"ErrorEPC", "8"}, {"DESAVE", "8"},
    {"Config1", "9"},  {"Config2", "10"}, {"Config3", "11"}, {"SSCR", "14"}, {"IER", "15"},   {"R22", "8"},
    {"IOBASE0", "9"},  {"IOMASK0", "10"}, {"IOBASE1", "11"}, {"IOMASK1", "12"}, {"TagLO", "8"},
};
}  // namespace

// ---------------------------------------------------------------- factory

FactoryCommon::~FactoryCommon() = default;
int FactoryCommon::getCpuType() { return 0; }

int FactoryCommon::createCommonPart() {
  InstanceInfo& in = *instance;
  in.configuration = new Configuration;
  in.configuration->load();
  in.breakPointList = new BreakPointList;
  in.programCounter = new ProgramCounter(&in);
  in.execution = new Execution(&in);
  in.executeCycle = new ExecuteCycle;
  in.bus = new Bus(&in);
  in.executionLog = new ExecutionLog(kExecutionRecords);
  in.executionLog->setByteOrder(bigEndian_ != 0);
  in.lapTimer = new LAPTimer;
  in.output = new Output;
  in.messageLog = new MessageLog;
  in.memoryAccessCounter = new MemoryAccessCounter;
  in.dataLog = new DataLog;
  in.triggerActionManager = new TriggerActionManager;
  in.eventManager = new EventManager;
  in.registerMap = new RegisterMap;
  in.controllerMap = new ControllerMap;
  in.traceManager = new TraceManager;
  in.traceManager->configure(in.configuration->getTraceBufferSize());
  in.synchronous = new Synchronous;
  if (family_ != 3) {
    in.memoryMap = new MemoryMap;
    in.memoryMap->setRelation(&in);
  }
  return 0;
}

int FactoryCommon::createSeriesCommonPart() { return 0; }
int FactoryCommon::createDerivedPart() { return 0; }

int FactoryCommon::setRelation() {
  InstanceInfo& in = *instance;
  in.memoryMap->setRelation(&in);
  in.messageLog->setRelation(&in);
  in.triggerActionManager->setRelation(&in);
  in.eventManager->setRelation(&in);
  in.traceManager->setRelation(&in);
  in.registerMap->setRelation(&in);
  if (in.exceptionMediator) in.exceptionMediator->setRelation(&in);
  if (in.ioMonitorList)
    for (int i = 0; i < in.ioMonitorList->getCount(); ++i) in.ioMonitorList->get(i)->setRelation(&in);
  for (int i = 0; i < in.controllerMap->getCount(); ++i)
    if (!in.ioMonitorList || !in.ioMonitorList->holds(in.controllerMap->at(i)))
      in.controllerMap->at(i)->setRelation(&in);
  return 0;
}

int FactoryCommon::initializeInstance() {
  InstanceInfo& in = *instance;
  in.registerMap->setInitialImage();
  in.execution->setStepper(MakeDefaultStepper(family_, in.cpuType));
  in.programCounter->reset();
  in.executeCycle->setExecuteAddress(in.programCounter->read());
  return 0;
}

void FactoryCommon::createRegisterBank() {}
void FactoryCommon::createRegister() {}
void FactoryCommon::createDefaultMemoryMapping() {}
Register* FactoryCommon::getPC() { return instance ? instance->registerMap->getRegisterByName(16, "PC") : nullptr; }
Register* FactoryCommon::getNextPC() { return nullptr; }

InstanceInfo* FactoryCommon::createInstance() {
  auto* in = new InstanceInfo;
  instance = in;
  try {
    in->family = family_;
    in->cpuType = getCpuType();
    if (createCommonPart() != 0 || createSeriesCommonPart() != 0 || createDerivedPart() != 0 || !in->memoryMap)
      throw 0;
    in->memoryMap->setBigEndian(family_ == 2 && bigEndian_ != 0);
    in->memoryAccess = in->memoryMap;
    in->memoryAreaList = &in->memoryMap->areas();
    if (!in->ioMonitorList) in->ioMonitorList = new IOMonitorList;
    createDefaultMemoryMapping();
    if (setRelation() != 0) throw 0;
    createRegisterBank();
    createRegister();
    if (initializeInstance() != 0) throw 0;
    return in;
  } catch (...) {
    in->destroy();
    delete in;
    instance = nullptr;
    if (ErrorStatus::getErrorCode() == 0) ErrorStatus::setErrorCode(kErrorResource);
    return nullptr;
  }
}

void FactoryCommon::deleteInstance() {
  if (!instance) return;
  instance->destroy();
  delete instance;
  instance = nullptr;
}

int FactoryVorn::createSeriesCommonPart() {
  instance->exceptionMediator = new ExceptionMediatorVorn;
  return 0;
}

void FactoryVorn::createRegister() {
  RegisterMap& map = *instance->registerMap;
  if (instance->cpuType != 0 && instance->cpuType != 1) {
    map.addRegister("PC", 16, 4, 0);
    map.addRegister("SR", 16, 2, 30);
    return;
  }
  for (const CoreRegister& r : kVornRegisters) map.addRegister(r.name, r.group, r.size, r.offset);
  // The banks: XWA0..XHL3 (group 0) and their halves and bytes.
  static const char* const kLong[] = {"XWA", "XBC", "XDE", "XHL"};
  static const char* const kWord[] = {"WA", "BC", "DE", "HL"};
  static const char* const kByte[] = {"W", "A", "B", "C", "D", "E", "H", "L"};
  static const int kByteOffset[] = {1, 0, 5, 4, 9, 8, 13, 12};
  for (int bank = 0; bank < 4; ++bank) {
    int base = 80 + 16 * bank;
    for (int i = 0; i < 4; ++i) {
      std::string n = std::to_string(bank);
      map.addRegister(kLong[i] + n, 0, 4, base + 4 * i);
      map.addRegister(std::string("Q") + kLong[i] + n, 13, 4, base + 4 * i);
      map.addRegister(kWord[i] + n, 4, 2, base + 4 * i);
    }
    for (int i = 0; i < 8; ++i) {
      std::string n = std::to_string(bank);
      map.addRegister(kByte[i] + n, 8, 1, base + kByteOffset[i]);
      map.addRegister(std::string("Q") + kByte[i] + n, 14, 1, base + kByteOffset[i] + 2);
    }
  }
  map.write(16, "XSP", 0x100);
}

int FactoryQuorA::createSeriesCommonPart() {
  instance->exceptionMediator = new ExceptionMediatorQuorA;
  return 0;
}

void FactoryQuorA::createRegister() {
  int type = instance->cpuType;
  registerInfo_.clear();
  auto add = [&](const char* name, int size, int offset, std::uint32_t mask) {
    _RegisterInfo r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.mask1 = mask;
    r.mask2 = mask;
    r.size = static_cast<std::uint8_t>(size);
    r.offset = static_cast<std::uint8_t>(offset & 0xFF);
    registerInfo_.push_back(r);
  };
  add("Status", 8, 0, 0xDFFFFFFFu);
  changeRegisterInitialValue();
  RegisterMap& map = *instance->registerMap;
  map.addRegister("PC", 18, 4, 0);
  map.addRegister("HI", 18, 4, 4);
  map.addRegister("LO", 18, 4, 8);
  for (int s = 0; s < 8; ++s)
    for (int r = 0; r < 32; ++r) map.addRegister("R" + std::to_string(r), s, 4, 16 + 4 * (32 * s + r));
  int rows = type == 3 ? 18 : 23;
  int offset = 16 + 4 * 256;
  for (int i = 0; i < rows; ++i, offset += 4)
    map.addRegister(kQuorACoprocessor[i][0], std::atoi(kQuorACoprocessor[i][1]), 4, offset);
  if (type == 5)
    for (int f = 0; f < 32; ++f, offset += 4) map.addRegister("FPR" + std::to_string(f), 19, 4, offset);
  // Status starts with BEV set and bit 29 where the part's mask allows it.
  map.write(8, "Status", 0x00400000u | (registerInfo_[0].mask1 & 0x20000000u));
}

void FactoryQuorA::changeRegisterInitialValue() {}

_RegisterInfo* FactoryQuorA::getRegisterInfo(const char* name, int size) {
  for (_RegisterInfo& r : registerInfo_)
    if (std::strncmp(r.name, name, sizeof r.name) == 0 && (r.size == size || size == 0)) return &r;
  return nullptr;
}

int FactoryKavel::createSeriesCommonPart() {
  instance->exceptionMediator = new ExceptionMediatorKavel;
  return 0;
}

// Kavel registers from the device's table: the first bank in group 0, the
// second in group 1, SP, PC and NEXTPC in both.
void FactoryKavel::createRegister() {
  const _RegisterInfo* table = getRegisterInfo();
  RegisterMap& map = *instance->registerMap;
  for (int i = 0; table && table[i].name[0] && i < 64; ++i) {
    std::string name(table[i].name, strnlen(table[i].name, sizeof table[i].name));
    bool shared = name == "SP" || name == "PC" || name == "NEXTPC";
    int group = i < 16 ? 0 : 1;
    if (shared) {
      for (int g = 0; g < 2; ++g)
        if (!map.getRegisterByName(g, name)) map.addRegister(name, g, table[i].size, table[i].offset, table[i].mask1);
    } else {
      map.addRegister(name, group, table[i].size, table[i].offset, table[i].mask1);
    }
  }
}

// ------------------------------------------------------------- instance

void InstanceInfo::destroy() {
  if (execution) {
    execution->stop();
    execution->join();
  }
  std::set<void*> owned;
  if (ioMonitorList)
    for (int i = 0; i < ioMonitorList->getCount(); ++i) owned.insert(ioMonitorList->get(i));
  if (controllerMap)
    for (int i = 0; i < controllerMap->getCount(); ++i) {
      IssObject* o = controllerMap->at(i);
      if (o && owned.insert(o).second) delete o;
    }
  delete ioMonitorList;  // deletes the monitors
  ioMonitorList = nullptr;
  delete controllerMap;
  controllerMap = nullptr;
  delete execution;
  execution = nullptr;
  delete exceptionMediator;
  delete triggerActionManager;
  delete eventManager;
  delete breakPointList;
  delete programCounter;
  delete executeCycle;
  delete bus;
  delete executionLog;
  delete lapTimer;
  delete output;
  delete messageLog;
  delete memoryAccessCounter;
  delete dataLog;
  delete memoryMap;
  delete registerMap;
  delete traceManager;
  delete synchronous;
  delete configuration;
  exceptionMediator = nullptr;
  triggerActionManager = nullptr;
  eventManager = nullptr;
  breakPointList = nullptr;
  programCounter = nullptr;
  executeCycle = nullptr;
  bus = nullptr;
  executionLog = nullptr;
  lapTimer = nullptr;
  output = nullptr;
  messageLog = nullptr;
  memoryAccessCounter = nullptr;
  dataLog = nullptr;
  memoryMap = memoryAccess = nullptr;
  memoryAreaList = nullptr;
  registerMap = nullptr;
  traceManager = nullptr;
  synchronous = nullptr;
  configuration = nullptr;
}

// ------------------------------------------------------------ the devices

namespace {
struct Device {
  HMODULE module = nullptr;
  InstanceInfo* instance = nullptr;
  int cpuType = 0;
  std::string name;
};
std::mutex g_engineMutex;
Device g_device;
int g_nextEndian = 0;
std::string g_deviceFolder;

using IntFn = int (*)();
using NameFn = const char* (*)();
using CreateFn = InstanceInfo* (*)();
using VoidFn = void (*)();
using EndianFn = void (*)(int);

std::string OwnFolder() {
  std::string path = zw::ModuleNativePath(zw::ModuleFromAddress(reinterpret_cast<const void*>(&OwnFolder)));
  return std::filesystem::path(path).parent_path().string();
}

int FamilyOfType(int type) {
  switch (type) {
    case 0: case 1: return 0;
    case 3: case 4: case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    default: return -1;
  }
}

template <class F>
F Proc(HMODULE m, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(m, name));
}
}  // namespace

void setDeviceFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(g_engineMutex);
  g_deviceFolder = folder;
}

std::string deviceFolder() {
  std::lock_guard<std::mutex> hold(g_engineMutex);
  return g_deviceFolder.empty() ? OwnFolder() : g_deviceFolder;
}

}  // namespace iss

using namespace iss;

namespace {
bool ValidDeviceName(const char* name) {
  if (!name || !*name || std::strlen(name) > 64) return false;
  for (const char* p = name; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  return true;
}

void ReleaseDevice() {
  if (g_device.module) {
    if (g_device.instance) {
      if (auto del = Proc<VoidFn>(g_device.module, "deleteInstance")) del();
    }
    FreeLibrary(g_device.module);
  }
  g_device = Device{};
}
}  // namespace

extern "C" {

InstanceInfo* connectSimulator(const char* processorName, int reserved) {
  (void)reserved;
  std::lock_guard<std::mutex> hold(g_engineMutex);
  ReleaseDevice();
  if (!ValidDeviceName(processorName)) {  // a name is never a path
    ErrorStatus::setErrorCode(kErrorNoObject);
    return nullptr;
  }
  std::string folder = g_deviceFolder.empty() ? OwnFolder() : g_deviceFolder;
  std::string file = folder + "/ChipModel" + processorName + ".DLL";
  HMODULE m = LoadLibraryA(file.c_str());
  if (!m) {
    ErrorStatus::setErrorCode(kErrorNoObject);
    return nullptr;
  }
  auto create = Proc<CreateFn>(m, "createInstance");
  auto type = Proc<IntFn>(m, "getCpuType");
  if (!create || !type) {
    FreeLibrary(m);
    ErrorStatus::setErrorCode(kErrorNoObject);
    return nullptr;
  }
  if (auto endian = Proc<EndianFn>(m, "setEndian")) endian(g_nextEndian);
  InstanceInfo* in = nullptr;
  try {
    in = create();
  } catch (...) {
    in = nullptr;
  }
  if (!in) {
    if (auto del = Proc<VoidFn>(m, "deleteInstance")) del();
    FreeLibrary(m);
    if (ErrorStatus::getErrorCode() == 0) ErrorStatus::setErrorCode(kErrorResource);
    return nullptr;
  }
  g_device.module = m;
  g_device.instance = in;
  g_device.cpuType = type();
  g_device.name = processorName;
  return in;
}

void disconnectSimulator() {
  std::lock_guard<std::mutex> hold(g_engineMutex);
  ReleaseDevice();
}

int getCpuList(int family, char** list) {
  if (!list) return -1;
  std::vector<std::string> names;
  std::string folder = deviceFolder();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string file = entry.path().filename().string();
    if (file.rfind("ChipModel", 0) != 0 || entry.path().extension() != ".so") continue;
    HMODULE m = LoadLibraryA(entry.path().string().c_str());
    if (!m) continue;
    auto type = Proc<IntFn>(m, "getCpuType");
    auto name = Proc<NameFn>(m, "getCpuName");
    if (type && name && FamilyOfType(type()) == family && name()) names.push_back(name());
    FreeLibrary(m);
  }
  std::sort(names.begin(), names.end());
  std::size_t total = 1;
  for (const auto& n : names) total += n.size() + 1;
  char* buffer = static_cast<char*>(std::malloc(total));
  if (!buffer) return -1;
  char* p = buffer;
  for (const auto& n : names) {
    std::memcpy(p, n.c_str(), n.size() + 1);
    p += n.size() + 1;
  }
  *p = 0;
  *list = buffer;
  return 0;
}

int getCpuType() {
  std::lock_guard<std::mutex> hold(g_engineMutex);
  return g_device.instance ? g_device.cpuType : -1;
}

void setEndian(int bigEndian) {
  std::lock_guard<std::mutex> hold(g_engineMutex);
  g_nextEndian = bigEndian;
}

char* getCoreVierion() { return strdup("IssEngine 1.0.0.0"); }

char* getCpuVierion() {
  std::lock_guard<std::mutex> hold(g_engineMutex);
  if (!g_device.instance) return nullptr;
  return strdup((g_device.name + " 1.0.0.0").c_str());
}

void freeIssMemory(void* p) { std::free(p); }

}  // extern "C"
