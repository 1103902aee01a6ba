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

const char* const kQuorACoprocessor[][2] = {
    {"BadVAddr", "8"}, {"Count", "8"},    {"Compare", "8"},  {"Status", "8"},   {"Cause", "8"},    {"EPC", "8"},
    {"PRId", "8"},     {"Config", "8"},   {"Debug", "8"},    {"DEPC", "8"},     {"ErrorEPC", "8"}, {"DESAVE", "8"},
    {"Config1", "9"},  {"Config2", "10"}, {"Config3", "11"}, {"SSCR", "14"},    {"IER", "15"},     {"R22", "8"},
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
  // Vorn and QuorA logs name their family's object reader; Kavel's keep the core's id.
  if (family_ == 0) in.executionLog->setProcessorId("DVorn0");
  if (family_ == 2) in.executionLog->setProcessorId("Quor00");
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
  in.execution->setStepper(family_ == 0 ? MakeVornStepper(in) : MakeDefaultStepper(family_, in.cpuType));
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
    if (createCommonPart() != 0 || createSeriesCommonPart() != 0 || createDerivedPart() != 0 || !in->memoryMap) throw 0;
    in->memoryMap->setBigEndian(family_ == 2 && bigEndian_ != 0);
    in->memoryAccess = in->memoryMap;
    in->memoryAreaList = &in->memoryMap->areas();
    if (!in->ioMonitorList) in->ioMonitorList = new IOMonitorList;
    createDefaultMemoryMapping();
    in->memoryMap->enableCounters();
    in->configuration->setEndian(family_ == 2 ? bigEndian_ : 0);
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

// Vorn value buffer: PC 0, XIX 4, XIY 8, XIZ 12, XNSP 16, INTNEST 20, XSP 24,
// SR 28 (F its low byte); banks 0-3 at 32 + 16b (XWA, XBC, XDE, XHL; the R
// names their low words and bytes, the Q names their high words and bytes);
// the current-bank names view the bank of SR bits 8-9, the primed names the
// bank before it; F' 112; the DMA registers from 116 (8 channels).
void FactoryVorn::createRegister() {
  RegisterMap& map = *instance->registerMap;
  auto add = [&](const std::string& name, int group, int size, int offset) -> Register* {
    Register* r = map.getRegisterByName(group, name);
    return r ? r : map.addRegister(name, group, size, offset);
  };
  // SR's high byte holds the bank in its low 2 bits; the previous bank is 3 ahead mod 4.
  auto banked = [&](Register* r, int relative) {
    if (r) r->followBank(29, 16, relative);
  };
  static const char* const kPairs[] = {"WA", "BC", "DE", "HL"};
  static const char* const kBytes[] = {"W", "A", "B", "C", "D", "E", "H", "L"};
  // byte k of pair k / 2: W and B etc. are the high bytes of the low word
  auto byteOffset = [](int k) { return 4 * (k / 2) + (k % 2 == 0 ? 1 : 0); };
  add("PC", 16, 4, 0);
  if (instance->cpuType != 0 && instance->cpuType != 1) {
    add("SR", 16, 2, 28);
    return;
  }
  const char* const kIndex[] = {"IX", "IY", "IZ"};
  for (int i = 0; i < 3; ++i) {
    int o = 4 + 4 * i;
    add(std::string("X") + kIndex[i], 16, 4, o);
    add(kIndex[i], 4, 2, o);
    add(std::string(kIndex[i]) + "H", 14, 1, o + 1);
    add(std::string(kIndex[i]) + "L", 14, 1, o);
    add(std::string("Q") + kIndex[i], 13, 2, o + 2);
    add(std::string("Q") + kIndex[i] + "H", 14, 1, o + 3);
    add(std::string("Q") + kIndex[i] + "L", 14, 1, o + 2);
  }
  add("XNSP", 16, 4, 16);
  add("INTNEST", 15, 2, 20);
  add("XSP", 16, 4, 24);
  add("SP", 4, 2, 24);
  add("SPH", 14, 1, 25);
  add("SPL", 14, 1, 24);
  add("QSP", 13, 2, 26);
  add("QSPH", 14, 1, 27);
  add("QSPL", 14, 1, 26);
  add("SR", 16, 2, 28);
  add("F", 16, 1, 28);
  for (int bank = 0; bank < 4; ++bank) {
    int base = 32 + 16 * bank;
    std::string b = std::to_string(bank);
    for (int i = 0; i < 4; ++i) {
      add(std::string("X") + kPairs[i] + b, 12, 4, base + 4 * i);
      add(std::string("R") + kPairs[i] + b, 13, 2, base + 4 * i);
      add(std::string("Q") + kPairs[i] + b, 13, 2, base + 4 * i + 2);
    }
    for (int k = 0; k < 8; ++k) {
      add(std::string("R") + kBytes[k] + b, 14, 1, base + byteOffset(k));
      add(std::string("Q") + kBytes[k] + b, 14, 1, base + byteOffset(k) + 2);
    }
  }
  for (int i = 0; i < 4; ++i) {
    banked(add(std::string("X") + kPairs[i], 0, 4, 32 + 4 * i), 0);
    banked(add(kPairs[i], 4, 2, 32 + 4 * i), 0);
    banked(add(std::string("X") + kPairs[i] + "'", 16, 4, 32 + 4 * i), 3);
    banked(add(std::string(kPairs[i]) + "'", 16, 2, 32 + 4 * i), 3);
    banked(add(std::string("Q") + kPairs[i] + "'", 16, 2, 34 + 4 * i), 3);
  }
  for (int k = 0; k < 8; ++k) {
    banked(add(kBytes[k], 8, 1, 32 + byteOffset(k)), 0);
    banked(add(std::string(kBytes[k]) + "'", 16, 1, 32 + byteOffset(k)), 3);
    banked(add(std::string("Q") + kBytes[k] + "'", 16, 1, 34 + byteOffset(k)), 3);
  }
  add("F'", 16, 1, 112);
  int channels = instance->cpuType == 0 ? 4 : 8;
  for (int c = 0; c < channels; ++c) {
    std::string n = std::to_string(c);
    add("XDMAS" + n, 15, 4, 116 + 4 * c);
    add("XDMAD" + n, 15, 4, 148 + 4 * c);
    add("XDMAM" + n, 15, 2, 180 + 2 * c);
    add("XDMAC" + n, 15, 1, 196 + c);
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

namespace {
template <class T>
void FreeObject(T*& p) {
  delete p;
  p = nullptr;
}
}  // namespace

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
  FreeObject(execution);
  FreeObject(exceptionMediator);
  FreeObject(triggerActionManager);
  FreeObject(eventManager);
  FreeObject(breakPointList);
  FreeObject(programCounter);
  FreeObject(executeCycle);
  FreeObject(bus);
  FreeObject(executionLog);
  FreeObject(lapTimer);
  FreeObject(output);
  FreeObject(messageLog);
  FreeObject(memoryAccessCounter);
  FreeObject(dataLog);
  memoryAccess = nullptr;
  memoryAreaList = nullptr;
  FreeObject(memoryMap);
  FreeObject(registerMap);
  FreeObject(traceManager);
  FreeObject(synchronous);
  FreeObject(configuration);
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
    case 0:
    case 1:
      return 0;
    case 3:
    case 4:
    case 5:
      return 2;
    case 6:
      return 3;
    case 7:
      return 4;
    default:
      return -1;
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
