#include "session.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "corelock.h"
#include "issengine/issengine.h"

namespace simfront {
namespace {

constexpr std::uint32_t kMessageExecutionStart = 39;
constexpr int kMaxBreakNumber = 255;

// Bytes of an access size code; 0 for an unknown code.
int UnitOfSizeCode(int code) {
  switch (code) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 0;
  }
}

std::uint32_t CoreAttributeOf(int code) {
  switch (code) {
    case 1:
    case 3:
    case 7:
    case 9:
      return 0;
    case 2:
    case 4:
    case 8:
      return 1;
    case 6:
    case 25:
      return 2;
    default:
      return 4;
  }
}

}  // namespace

DebuggerInterface::DebuggerInterface() = default;

DebuggerInterface::~DebuggerInterface() { DebuggerInterface::release(); }

void DebuggerInterface::release() {
  ramTrace_.clear();
  links_.clear();
  extraInterrupts_.clear();
  connectionBlock_.reset();
  cpuInfoBlock_.reset();
  emuInfoBlock_.reset();
  information_.reset();
  viewer_.reset();  // tells the viewer to quit
  logFile_.reset();
  registerInfoBlock_.clear();
  registerInfoBlock_.shrink_to_fit();
  registerTable_ = nullptr;
}

int DebuggerInterface::connectByName(void** block, const char* processor, int byteOrder) {
  setProcessorName(processor);
  return connect(block, byteOrder);
}

int DebuggerInterface::connect(void** block, int byteOrder) {
  iss::ErrorStatus::reset();
  ::setEndian(byteOrder == 0 ? 1 : 0);
  instance_ = connectSimulator(processorName_.c_str(), 0);
  if (!instance_) return kConnectRefused;
  cpuType_ = ::getCpuType();
  registerTable_ = getRegisterTable(cpuType_);
  registerCount_ = registerTable_ ? static_cast<int>(registerTable_->size()) : 0;
  information_ = createSimulatorInformation(cpuType_);
  viewer_ = std::make_unique<RecordLens>();
  logFile_ = std::make_unique<RecordLensFile>();
  viewer_->setRelation(instance_);
  logFile_->setRelation(instance_);

  extraInterrupts_.clear();
  auto* controller =
      instance_->controllerMap
          ? dynamic_cast<iss::InterruptController*>(instance_->controllerMap->find("InterruptController"))
          : nullptr;
  if (iss::ExceptionMediator* sources = instance_->exceptionMediator) {
    const int first = controller ? controller->getInterruptInfoCount() : 0;
    for (int i = 0; i < sources->getCount(); ++i) {
      iss::InterruptSourceEntry e = sources->getEntry(i);
      extraInterrupts_.push_back({first + i, e.name ? e.name : "", e.value});
    }
  }
  installOutput();

  if (const SystemAction* table = getSystemTriggerActionTable(cpuType_)) {
    for (const SystemAction* row = table; row->id != 0xFFFF; ++row) {
      std::uint8_t record[kTriggerActionRecordSize] = {};
      record[0] = static_cast<std::uint8_t>(row->id);
      record[1] = static_cast<std::uint8_t>(row->id >> 8);
      record[2] = static_cast<std::uint8_t>(row->kind);
      record[12] = static_cast<std::uint8_t>(row->sub);
      createTriggerAction(record, true);
    }
  }

  if (!connectionBlock_) connectionBlock_ = std::make_unique<ConnectionBlock>();
  std::memset(connectionBlock_.get(), 0, sizeof(ConnectionBlock));
  if (information_) FillConnectionBlock(*information_, *connectionBlock_);
  if (block) *block = connectionBlock_.get();
  return kDone;
}

void DebuggerInterface::saveLogFileIfLogging() {
  if (logFile_ && instance_ && instance_->configuration->getLogger()) logFile_->saveFile();
}

bool DebuggerInterface::running() const {
  return instance_ && instance_->execution->getStatus() == iss::Execution::kRunning;
}

void DebuggerInterface::markRunning(Status* status) const {
  if (status && running()) *status |= 1u;
}

// ------------------------------------------------------------ callbacks

void DebuggerInterface::outputText(void* session, const char* text) {
  auto* self = static_cast<DebuggerInterface*>(session);
  if (!self->print_) return;
  std::string copy = text ? text : "";
  self->print_(self->emergencyUser_, copy.data(), 0);
}

void DebuggerInterface::outputMessage(void* session, std::uint32_t number, const char* text) {
  auto* self = static_cast<DebuggerInterface*>(session);
  if (!self->print_) return;
  std::string copy = text ? text : "";
  self->print_(self->emergencyUser_, copy.data(), static_cast<int>(number));
}

void DebuggerInterface::installOutput() {
  if (!instance_ || !instance_->output) return;
  instance_->output->setOutputFunction(&DebuggerInterface::outputText, this);
  instance_->output->setMessageFunction(&DebuggerInterface::outputMessage, this);
}

int DebuggerInterface::setEmergency(void* user, EmergencyFn emergency, PrintFn print) {
  iss::ErrorStatus::reset();
  emergencyUser_ = user;
  emergency_ = emergency;
  print_ = print;
  installOutput();
  return kDone;
}

void DebuggerInterface::notifyStopped() {
  if (emergency_ && notifyOnStop_.load() == 1) emergency_(emergencyUser_);
}

void DebuggerInterface::onExecutionEnded(void* session) {
  auto* self = static_cast<DebuggerInterface*>(session);
  self->instance_->executeCycle->setExecuteAddress(self->instance_->programCounter->read());
  if (self->viewer_) self->viewer_->sendStop();
  self->notifyStopped();
}

// ---------------------------------------------------------- information

int DebuggerInterface::getCpuInfo(void** block) {
  if (!cpuInfoBlock_) cpuInfoBlock_ = std::make_unique<CpuInfoBlock>();
  std::memset(cpuInfoBlock_.get(), 0, sizeof(CpuInfoBlock));
  const bool big = instance_->memoryMap && instance_->memoryMap->isBigEndian();
  FillCpuInfoBlock(information_.value_or(InfoVariant::Base), big, *cpuInfoBlock_);
  if (block) *block = cpuInfoBlock_.get();
  return kDone;
}

int DebuggerInterface::getEmuInfo(void** block) {
  if (!emuInfoBlock_) emuInfoBlock_ = std::make_unique<EmuInfoBlock>();
  FillEmuInfoBlock(static_cast<std::uint32_t>(instance_->configuration->getTraceBufferSize()), *emuInfoBlock_);
  if (block) *block = emuInfoBlock_.get();
  return kDone;
}

int DebuggerInterface::getRegInfo(void** block) {
  iss::RegisterMap* map = instance_->registerMap;
  auto lookup = [map](const RegisterRow& row) {
    CoreRegister out;
    if (iss::Register* r = map ? map->getRegisterByName(row.group, row.coreName) : nullptr)
      out = {true, r->getSize(), r->getOffset()};
    return out;
  };
  std::vector<std::uint8_t> fresh = RegisterInfoBlock(registerFamily(), cpuType_, lookup);
  // Allocated once per session, refilled in place.
  if (registerInfoBlock_.size() != fresh.size()) registerInfoBlock_.assign(fresh.size(), 0);
  std::memcpy(registerInfoBlock_.data(), fresh.data(), fresh.size());
  if (block) *block = registerInfoBlock_.data();
  return kDone;
}

int DebuggerInterface::getIntrInfo(void** block) {
  std::vector<std::string> sources;
  auto* controller =
      instance_->controllerMap
          ? dynamic_cast<iss::InterruptController*>(instance_->controllerMap->find("InterruptController"))
          : nullptr;
  for (int i = 0; controller && i < controller->getInterruptInfoCount(); ++i) {
    const iss::InterruptInfo* info = controller->getInterruptInfo(i);
    const char* name = info ? iss::InterruptSourceName(*info) : nullptr;
    sources.emplace_back(name ? name : "");
  }
  std::vector<ExtraInterrupt> extras;
  for (const auto& e : extraInterrupts_) extras.push_back({e.name, e.number});
  std::vector<std::uint8_t> bytes = InterruptInfoBlock(sources, extras);
  auto* out = new unsigned char[bytes.size()];
  std::memcpy(out, bytes.data(), bytes.size());
  if (block)
    *block = out;
  else
    delete[] out;
  return kDone;
}

// ---------------------------------------------------------- memory maps

int DebuggerInterface::setMap(int number, Word start, Word size, int attribute, int counterSize) {
  if (running()) return kBusyRunning;
  iss::ErrorStatus::reset();
  if (number < 1 || number > 256) return kInvalidArgument;
  iss::CreateMemoryAreaInfo info{
      static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(number),      start, size,
      CoreAttributeOf(attribute),         static_cast<std::uint32_t>(counterSize), 0};
  return instance_->memoryMap->createMemoryArea(&info) != 0 ? kInvalidArgument : kDone;
}

int DebuggerInterface::getMap(int number, Word* start, Word* size, int* attribute, int* counterSize) {
  iss::MemoryArea* area = instance_->memoryMap->getAtNumber(static_cast<std::uint32_t>(number));
  if (!area) return kInvalidArgument;
  if (start) *start = area->getStart();
  if (size) *size = area->getSize();
  if (attribute) *attribute = AttributeCodeOfCore(area->getAttribute());
  if (counterSize) *counterSize = instance_->memoryAccessCounter->getCounterSizeType(area->getStart());
  return kDone;
}

int DebuggerInterface::clearMap(int number) {
  if (running()) return kBusyRunning;
  int r = 0;
  if (number == -1) {
    r = instance_->memoryMap->deleteAllMemoryArea();
    if (r == 0) r = instance_->memoryAccessCounter->deleteCounterAll();
  } else {
    r = instance_->memoryMap->deleteMemoryArea(static_cast<std::uint32_t>(number));
    if (r == 0) instance_->memoryAccessCounter->deleteCounter(static_cast<std::uint32_t>(number));
  }
  return r != 0 ? kInvalidArgument : kDone;
}

int DebuggerInterface::getMapAll(Word* count, int* numbers, Word* starts, Word* sizes, int* attributes,
                                 int* counterSizes) {
  Word n = 0;
  iss::MemoryAreaList& list = instance_->memoryMap->areas();
  for (int i = 0; i < list.getCount(); ++i) {
    const iss::MemoryArea* area = list.get(i);
    if (numbers) numbers[n] = static_cast<int>(area->getNumber());
    if (starts) starts[n] = area->getStart();
    if (sizes) sizes[n] = area->getSize();
    if (attributes) attributes[n] = AttributeCodeOfCore(area->getAttribute());
    if (counterSizes) counterSizes[n] = instance_->memoryAccessCounter->getCounterSizeType(area->getStart());
    ++n;
  }
  if (count) *count = n;
  return kDone;
}

// ------------------------------------------------------------ registers

iss::Register* DebuggerInterface::rowRegister(int id) const {
  if (!registerTable_ || id < 0 || id >= registerCount_ || !instance_->registerMap) return nullptr;
  const RegisterRow& row = (*registerTable_)[static_cast<std::size_t>(id)];
  return instance_->registerMap->getRegisterByName(row.group, row.coreName);
}

int DebuggerInterface::setReg(int bank, const int* ids, const int* values, int count, Status* status) {
  return setRegisters(bank, ids, values, count, status);
}

int DebuggerInterface::getReg(int bank, const int* ids, int* values, int count, Status* status) {
  return getRegisters(bank, ids, values, count, status);
}

int DebuggerInterface::setRegisters(int, const int* ids, const int* values, int count, Status* status) {
  iss::ErrorStatus::reset();
  markRunning(status);
  for (int i = 0; i < count; ++i) {
    iss::Register* r = rowRegister(ids[i]);
    if (!r) return kInvalidArgument;
    r->write(static_cast<std::uint32_t>(values[i]));
  }
  return kDone;
}

int DebuggerInterface::getRegisters(int, const int* ids, int* values, int count, Status* status) {
  iss::ErrorStatus::reset();
  markRunning(status);
  for (int i = 0; i < count; ++i) {
    iss::Register* r = rowRegister(ids[i]);
    if (!r) return kInvalidArgument;
    values[i] = static_cast<int>(r->read());
  }
  return kDone;
}

// --------------------------------------------------------------- memory

int DebuggerInterface::setMem(Word address, int length, const unsigned char* data, int sizeCode, Status* status) {
  markRunning(status);
  const int unit = UnitOfSizeCode(sizeCode);
  // A length that is not a whole number of units would reach past the buffer.
  if (unit == 0 || (length > 0 && length % unit != 0)) {
    iss::ErrorStatus::setErrorCode(kInvalidArgument);
    return kInvalidArgument;
  }
  for (int offset = 0; offset < length; offset += unit) {
    std::uint32_t value = 0;
    std::memcpy(&value, data + offset, static_cast<std::size_t>(unit));
    // The debugger's store: a program area takes it.
    if (instance_->memoryAccess->write(address + static_cast<Word>(offset), value, unit, 0) != 0)
      return kInvalidArgument;
  }
  return kDone;
}

int DebuggerInterface::getMem(Word address, int length, unsigned char* data, int sizeCode, Status* status) {
  markRunning(status);
  const int unit = UnitOfSizeCode(sizeCode);
  if (unit == 0 || (length > 0 && length % unit != 0)) {
    iss::ErrorStatus::setErrorCode(kInvalidArgument);
    return kInvalidArgument;
  }
  iss::MemoryMap* map = instance_->memoryMap;
  for (int offset = 0; offset < length; offset += unit) {
    const Word at = address + static_cast<Word>(offset);
    std::uint8_t temporary[4] = {};
    if (!map->findArea(at) || map->readNoRestriction(at, temporary, unit) != 0) return kMemoryFault;
    std::memcpy(data + offset, temporary, static_cast<std::size_t>(unit));
  }
  return kDone;
}

int DebuggerInterface::fillMem(Word address, int length, int patternLength, const unsigned char* pattern,
                               Status* status) {
  markRunning(status);
  if (patternLength <= 0) return kInvalidArgument;
  Word at = address;
  for (int n = 0; n < length / patternLength; ++n)
    for (int k = 0; k < patternLength; ++k)
      if (instance_->memoryAccess->write(at++, pattern[k], 1, 0) != 0) return kMemoryFault;
  return kDone;
}

int DebuggerInterface::copyMem(Word source, int length, Word destination, Status* status) {
  markRunning(status);
  for (int k = 0; k < length; ++k) {
    std::uint8_t byte = 0;
    if (instance_->memoryMap->readNoRestriction(source + static_cast<Word>(k), &byte, 1) != 0 ||
        instance_->memoryAccess->write(destination + static_cast<Word>(k), byte, 1, 0) != 0)
      return kMemoryFault;
  }
  return kDone;
}

// ------------------------------------------------------------ execution

void DebuggerInterface::beginExecution() {
  instance_->output->reset();
  instance_->executeCycle->setExecuteAddress(instance_->programCounter->read());
  if (instance_->messageLog)
    instance_->messageLog->write(kMessageExecutionStart, instance_->executeCycle->getExecuteCount(), 0, 0);
}

void DebuggerInterface::startRun(Status* status) {
  if (status) *status |= 1u;
  if (viewer_) viewer_->sendGo();
  instance_->execution->executeThread(&DebuggerInterface::onExecutionEnded, this);
}

void DebuggerInterface::go(Status* status) {
  if (running()) return;
  beginExecution();
  startRun(status);
}

int DebuggerInterface::run(int mode, Status* status) {
  iss::ErrorStatus::reset();
  switch (mode) {
    case 0:
      go(status);
      break;
    case 1:
    case 4:
      stepAddress(1, instance_->programCounter->read(), status);
      break;
    case 2:
      notifyOnStop_.store(0);
      reset();
      notifyOnStop_.store(1);
      go(status);
      break;
    default:
      break;
  }
  return kDone;
}

int DebuggerInterface::stepAddress(int count, Word address, Status* status) {
  if (running()) return kBusyRunning;
  iss::ErrorStatus::reset();
  if (viewer_) viewer_->sendGo();
  instance_->output->reset();
  instance_->executeCycle->setExecuteAddress(address);
  if (instance_->messageLog)
    instance_->messageLog->write(kMessageExecutionStart, instance_->executeCycle->getExecuteCount(), 0, 0);
  instance_->execution->executeStepAddress(static_cast<std::uint32_t>(count), address);
  if (viewer_) viewer_->sendStop();
  instance_->executeCycle->setExecuteAddress(instance_->programCounter->read());
  notifyStopped();
  if (status) *status = running() ? kRunning : kStopped;
  return kDone;
}

bool DebuggerInterface::waitStopped(std::uint32_t request) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(stopWaitMs_);
  while (instance_->execution->getStatus() != iss::Execution::kStopped) {
    if (std::chrono::steady_clock::now() >= limit) {
      if (instance_->messageLog)
        instance_->messageLog->write(kMessageStopTimedOut, request, static_cast<std::uint32_t>(stopWaitMs_), 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int DebuggerInterface::stop(Word* pc) {
  iss::ErrorStatus::reset();
  instance_->execution->stop();
  if (!waitStopped(1)) return kInvalidArgument;
  if (pc) *pc = instance_->programCounter->read();
  return kDone;
}

int DebuggerInterface::reset() {
  if (running()) {
    instance_->execution->stop();
    // A core that does not stop is left alone: resetting under a run would
    // change the state the run works on.
    if (!waitStopped(2)) return kInvalidArgument;
  }
  resetCore();
  instance_->executeCycle->setExecuteAddress(instance_->programCounter->read());
  return kDone;
}

void DebuggerInterface::resetCore() {
  iss::InstanceInfo& in = *instance_;
  iss::ErrorStatus::reset();
  in.traceManager->reset();
  in.registerMap->reset();
  in.executeCycle->reset();
  if (in.exceptionMediator) in.exceptionMediator->reset();
  in.lapTimer->reset();
  in.triggerActionManager->resetUserTriggerActionAll();
  in.programCounter->reset();
  in.triggerActionManager->resetUserTriggerActionAll();
  in.execution->clearStopReason();
  for (int i = 0; in.controllerMap && i < in.controllerMap->getCount(); ++i)
    if (iss::IssObject* o = in.controllerMap->at(i)) o->reset();
}

int DebuggerInterface::runAddress(Status* status) {
  iss::ErrorStatus::reset();
  markRunning(status);
  return kDone;
}

int DebuggerInterface::setStopCondition(int condition, Status* status) {
  if (status) *status = running() ? kRunning : kStopped;
  instance_->traceManager->setFullBreak((condition & 1) != 0);
  return kDone;
}

// ---------------------------------------------------------- break points

int DebuggerInterface::setBreak(int number, Word address) {
  if (static_cast<unsigned>(number) > kMaxBreakNumber) return kInvalidArgument;
  CoreLock hold(instance_);
  if (instance_->breakPointList->find(number)) return kInvalidArgument;
  return instance_->breakPointList->addBreakPoint(new iss::BreakPoint(number, address)) != 0 ? kInvalidArgument : kDone;
}

int DebuggerInterface::getBreak(int number, Word* address) {
  if (static_cast<unsigned>(number) > kMaxBreakNumber) return kInvalidArgument;
  CoreLock hold(instance_);
  iss::BreakPoint* bp = instance_->breakPointList->find(number);
  if (!bp) return kInvalidArgument;
  if (address) *address = bp->getAddress();
  return kDone;
}

int DebuggerInterface::clearBreak(int number) {
  CoreLock hold(instance_);
  int r = static_cast<unsigned>(number) == 0xFFFFFFFFu ? instance_->breakPointList->deleteAllBreakPoint()
                                                       : instance_->breakPointList->deleteBreakPoint(number);
  return r != 0 ? kInvalidArgument : kDone;
}

int DebuggerInterface::clearFirmware(int flags) {
  const bool maps = (flags & 0x1) || (flags & 0x8000);
  const bool breaks = (flags & 0x8) || (flags & 0x8000);
  int result = kDone;
  if (maps) {
    if (running() || instance_->memoryMap->deleteAllMemoryArea() != 0)
      result = kInvalidArgument;
    else
      instance_->memoryAccessCounter->deleteCounterAll();
  }
  if (breaks) {
    CoreLock hold(instance_);
    if (instance_->breakPointList->deleteAllBreakPoint() != 0) result = kInvalidArgument;
  }
  return result;
}

// --------------------------------------------------------------- timers

int DebuggerInterface::getTimer(int timer, Word* zero, Word* cycles, Status* status) {
  iss::ErrorStatus::reset();
  if (status) *status = running() ? kRunning : kStopped;
  if (zero) *zero = 0;
  const std::uint64_t c = timer != 0 ? instance_->lapTimer->getLAPCycle() : instance_->executeCycle->getExecuteCycle();
  if (cycles) *cycles = static_cast<Word>(c);
  return kDone;
}

int DebuggerInterface::controlTimer(int timer, int operation) {
  iss::ErrorStatus::reset();
  if (operation < 0 || operation > 5) return kInvalidArgument;
  if (operation != 0) return kDone;
  switch (timer) {
    case -1:
      instance_->executeCycle->reset();
      instance_->lapTimer->reset();
      return kDone;
    case 0:
      (void)instance_->lapTimer->getLAPCycle();
      instance_->executeCycle->reset();
      instance_->lapTimer->resetLapCycle();
      return kDone;
    case 1:
      instance_->lapTimer->reset();
      return kDone;
    default:
      return kInvalidArgument;
  }
}

}  // namespace simfront
