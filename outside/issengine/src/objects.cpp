// Errors, configuration, registers, break points, controllers, output.
#include <algorithm>
#include <cstring>

#include "issengine/issengine.h"
#include "win/handles.h"
#include "win/error.h"
#include "win/registry.h"

namespace iss {

namespace {
std::atomic<int> g_errorCode{0};
}  // namespace

void ErrorStatus::reset() { g_errorCode.store(0); }
int ErrorStatus::getErrorCode() { return g_errorCode.load(); }
void ErrorStatus::setErrorCode(int code) { g_errorCode.store(code); }

Configuration::Configuration() = default;

const char* const Configuration::kValueNames[7] = {"Message",         "Warn",   "Error",      "InitialValue",
                                                   "TraceBufferSize", "Logger", "LowPriority"};

void Configuration::load() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (const char* name : kValueNames) {
    std::uint8_t data[64] = {};
    DWORD type = 0, size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS)
      applyValue(name, type, data, size > sizeof data ? 0 : size);
  }
  RegCloseKey(key);
}

void Configuration::applyValue(const char* name, std::uint32_t type, const std::uint8_t* data, std::uint32_t size) {
  if (!name || !data || type != REG_DWORD || size != 4) return;
  std::int32_t v = 0;
  std::memcpy(&v, data, 4);
  std::string n(name);
  if (n == "Message")
    message_ = v != 0;
  else if (n == "Warn")
    warn_ = v != 0;
  else if (n == "Error")
    error_ = v != 0;
  else if (n == "InitialValue")
    initialValue_ = static_cast<std::uint8_t>(v);
  else if (n == "TraceBufferSize")
    traceBufferSize_ = std::clamp(v, 0, 100);
  else if (n == "Logger")
    logger_ = v != 0;
  else if (n == "LowPriority")
    lowPriority_ = v != 0;
}

// ------------------------------------------------------------- registers

std::uint32_t Register::read() const {
  std::uint32_t v = 0;
  std::memcpy(&v, buffer_ + getOffset(), size_ > 4 ? 4 : size_);
  return v & mask_;
}

void Register::write(std::uint32_t value) {
  value &= mask_;
  std::memcpy(buffer_ + getOffset(), &value, size_ > 4 ? 4 : size_);
}

RegisterMap::RegisterMap() : buffer_(kBufferSize, 0), initial_(kBufferSize, 0) {}

Register* RegisterMap::addRegister(const std::string& name, int group, int size, int offset, std::uint32_t mask) {
  if (offset < 0 || size <= 0 || offset + std::min(size, 4) > kBufferSize) return nullptr;
  if (size < 4) mask &= (1u << (8 * size)) - 1;
  registers_.push_back(std::make_unique<Register>(name, group, size, offset, mask, buffer_.data()));
  Register* r = registers_.back().get();
  byName_.emplace(std::make_pair(group, name), r);
  return r;
}

Register* RegisterMap::getRegisterByName(int group, const std::string& name) const {
  auto it = byName_.find({group, name});
  return it == byName_.end() ? nullptr : it->second;
}

std::uint32_t RegisterMap::read(int group, const std::string& name) const {
  Register* r = getRegisterByName(group, name);
  return r ? r->read() : 0;
}

bool RegisterMap::write(int group, const std::string& name, std::uint32_t value) {
  Register* r = getRegisterByName(group, name);
  if (!r) return false;
  r->write(value);
  return true;
}

// ---------------------------------------------------------- break points

int BreakPointList::addBreakPoint(BreakPoint* bp) {
  std::unique_ptr<BreakPoint> owned(bp);
  if (!bp || find(bp->getNumber())) {
    ErrorStatus::setErrorCode(kErrorState);
    return -1;
  }
  list_.push_back(std::move(owned));
  return 0;
}

int BreakPointList::deleteBreakPoint(int number) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& b) { return b->getNumber() == number; });
  if (it == list_.end()) {
    ErrorStatus::setErrorCode(kErrorNoObject);
    return -1;
  }
  list_.erase(it);
  return 0;
}

int BreakPointList::deleteAllBreakPoint() {
  list_.clear();
  return 0;
}

BreakPoint* BreakPointList::find(int number) const {
  for (const auto& b : list_)
    if (b->getNumber() == number) return b.get();
  return nullptr;
}

bool BreakPointList::isBreak(Address pc) const { return findAt(pc) != nullptr; }

BreakPoint* BreakPointList::findAt(Address pc) const {
  for (const auto& b : list_)
    if (b->isBreak(pc)) return b.get();
  return nullptr;
}

// ----------------------------------------------------- interrupt sources

void ExceptionMediator::setVectorInfo(int count, const std::uint32_t* record) {
  vectorInfo_.assign(record, record + (record ? std::max(count, 0) * 2 : 0));
}

void InterruptController::raise(int source) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (std::find(pending_.begin(), pending_.end(), source) == pending_.end()) pending_.push_back(source);
  pendingCount_.store(pending_.size(), std::memory_order_release);
}

void InterruptController::clear(int source) {
  std::lock_guard<std::mutex> hold(mutex_);
  pending_.erase(std::remove(pending_.begin(), pending_.end(), source), pending_.end());
  pendingCount_.store(pending_.size(), std::memory_order_release);
}

bool InterruptController::isPending(int source) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return std::find(pending_.begin(), pending_.end(), source) != pending_.end();
}

bool InterruptController::take(Pending& out) {
  if (!anyPending()) return false;
  std::lock_guard<std::mutex> hold(mutex_);
  auto best = pending_.end();
  // The highest level; among equal levels the lowest source number.
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (!isEnabled(*it)) continue;
    if (best == pending_.end()) {
      best = it;
      continue;
    }
    int level = getLevel(*it), bestLevel = getLevel(*best);
    if (level > bestLevel || (level == bestLevel && *it < *best)) best = it;
  }
  if (best == pending_.end()) return false;
  out = {*best, getVector(*best), getLevel(*best)};
  pending_.erase(best);
  pendingCount_.store(pending_.size(), std::memory_order_release);
  return true;
}

void InterruptController::reset() {
  std::lock_guard<std::mutex> hold(mutex_);
  pending_.clear();
  pendingCount_.store(0, std::memory_order_release);
}

void ControllerMap::add(const std::string& name, IssObject* object) {
  for (auto& e : order_)
    if (e.first == name) {
      e.second = object;
      return;
    }
  order_.emplace_back(name, object);
}

IssObject* ControllerMap::find(const std::string& name) const {
  for (const auto& e : order_)
    if (e.first == name) return e.second;
  return nullptr;
}

void Output::write(const char* text) {
  text_ += text;
  if (function_) function_(user_, text);
}

void Output::writeMessage(std::uint32_t number, const char* text) {
  if (messageFunction_) {
    text_ += text;
    messageFunction_(messageUser_, number, text);
  } else {
    write(text);
  }
}

IStepper::~IStepper() = default;
CreateTriggerActionInfo::~CreateTriggerActionInfo() = default;

}  // namespace iss

namespace iss {

const char* InterruptSourceName(const InterruptInfo& info) {
  return info.name ? static_cast<const char*>(zw::PointerFromToken(info.name)) : nullptr;
}

Address InterruptController::getVector(int source) const {
  const InterruptInfo* i = getInterruptInfo(source);
  return i ? i->vector : 0;
}

int InterruptController::getLevel(int source) const {
  const InterruptInfo* i = getInterruptInfo(source);
  if (!i) return 0;
  return i->kind == 2 ? 7 : 1;
}

int InterruptControllerVorn::getLevel(int source) const {
  const InterruptInfo* i = getInterruptInfo(source);
  if (!i) return 0;
  if (i->kind == 2) return 7;
  if (i->priorityRegister == 0 || i->bit > 4 || !instance_ || !instance_->memoryMap) return 0;
  std::uint8_t value = 0;
  instance_->memoryMap->readNoRestriction(i->priorityRegister, &value, 1);
  return (value >> i->bit) & 7;
}

bool DMAControllerVorn::isTarget(Address a, int size) const {
  (void)size;
  for (const auto& c : channels_)
    if (a == c.register1 || a == c.register2 || a == c.priorityRegister) return true;
  return false;
}

void DMAControllerVorn::onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) {
  (void)oldValue;
  if (!instance_ || !instance_->memoryMap) return;
  for (const CreateDMAVornInfo& c : channels_) {
    if (c.channel > 7 || address > c.register1 || c.register1 >= address + static_cast<Address>(size)) continue;
    std::uint32_t request = (newValue >> (8 * (c.register1 - address))) & 0xFF;
    if (!(request & (1u << c.channel))) continue;
    std::uint32_t burst = 0;
    instance_->memoryMap->readNoRestriction(c.register2, &burst, 1);
    transfer(c, (burst & (1u << c.channel)) != 0);
  }
}

void DMAControllerVorn::transfer(const CreateDMAVornInfo& c, bool burst) {
  IStepper* cpu = instance_ && instance_->execution ? instance_->execution->stepper() : nullptr;
  if (!cpu || !instance_->memoryMap) return;
  const std::string n = std::to_string(c.channel);
  std::uint32_t source = 0, destination = 0, count = 0, mode = 0;
  if (!cpu->readControl(("DMAS" + n).c_str(), source) || !cpu->readControl(("DMAD" + n).c_str(), destination) ||
      !cpu->readControl(("DMAC" + n).c_str(), count) || !cpu->readControl(("DMAM" + n).c_str(), mode))
    return;
  static const int kUnits[4] = {1, 2, 4, 0};
  const int unit = kUnits[mode & 3];
  const std::uint32_t addressing = (mode >> 2) & 7;
  if (!unit || addressing > 5) return;
  std::uint32_t left = (count & 0xFFFF) ? (count & 0xFFFF) : 0x10000;
  const std::uint32_t step = static_cast<std::uint32_t>(unit);
  do {
    std::uint32_t v = 0;
    instance_->memoryMap->read(source & 0xFFFFFF, &v, unit);
    instance_->memoryMap->write(destination & 0xFFFFFF, v, unit, 1);
    switch (addressing) {
      case 0:
        destination += step;
        break;
      case 1:
        destination -= step;
        break;
      case 2:
        source += step;
        break;
      case 3:
        source -= step;
        break;
      case 5:
        source += step, destination += step;
        break;
      default:
        break;
    }
    --left;
  } while (burst && left);
  cpu->writeControl(("DMAS" + n).c_str(), source);
  cpu->writeControl(("DMAD" + n).c_str(), destination);
  cpu->writeControl(("DMAC" + n).c_str(), left & 0xFFFF);
  if (left) return;
  std::uint32_t request = 0;
  instance_->memoryMap->readNoRestriction(c.register1, &request, 1);
  request &= ~(1u << c.channel) & 0xFF;
  instance_->memoryMap->writeWithoutNotify(c.register1, request, 1);
  if (auto* ic = instance_->controllerMap
                     ? dynamic_cast<InterruptController*>(instance_->controllerMap->find("InterruptController"))
                     : nullptr)
    ic->raise(static_cast<int>(c.interruptIndex));
}

namespace {
// The byte of a monitored register inside a store of size bytes at address.
std::uint32_t StoredByte(Address reg, Address address, std::uint32_t value, int size, bool bigEndian) {
  int index = static_cast<int>(reg - address);
  int shift = 8 * (bigEndian ? size - 1 - index : index);
  return (value >> shift) & 0xFF;
}
}  // namespace

void PSWMonitorKavel::onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) {
  if (!instance_ || !instance_->memoryMap) return;
  bool big = instance_->memoryMap->isBigEndian();
  std::uint32_t before = StoredByte(address_, address, oldValue, size, big);
  std::uint32_t after = StoredByte(address_, address, newValue, size, big);
  std::uint32_t kept = (before & ~mask_) | (after & mask_);
  if (kept != after) instance_->memoryMap->writeWithoutNotify(address_, kept & 0xFF, 1);
}

void SYSCRMonitorKavel::onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) {
  (void)oldValue;
  if (!instance_ || !instance_->memoryMap) return;
  bool big = instance_->memoryMap->isBigEndian(), standby = false;
  const std::pair<Address, std::uint32_t> registers[2] = {{a1_, m1_}, {a2_, m2_}};
  for (const auto& [reg, mask] : registers) {
    if (!mask || reg < address || reg - address >= static_cast<Address>(size)) continue;
    std::uint32_t v = StoredByte(reg, address, newValue, size, big);
    if (!(v & mask)) continue;
    standby = true;
    instance_->memoryMap->writeWithoutNotify(reg, v & ~mask & 0xFF, 1);
  }
  if (!standby) return;
  if (instance_->messageLog) instance_->messageLog->write(34, 0, 0, 0);
  if (instance_->execution) instance_->execution->requestBreak(StopReason::kHalt);
}

void CSWaitControllerVorn::createCSWait(int kind, const CreateCSWaitVornInfo* areas, int count,
                                        const std::uint32_t* waitTable, int waitCount, std::uint32_t waitMask) {
  kind_ = kind;
  areas_.assign(areas, areas + count);
  waits_.assign(waitTable, waitTable + waitCount);
  mask_ = waitMask;
  extra_.clear();
  for (auto& a : areas_)
    if (a.extra) {
      const auto* words = static_cast<const std::uint32_t*>(zw::PointerFromToken(a.extra));
      if (words) extra_.assign(words, words + 4);
      a.extra = 0;  // the caller's record may go away
    }
}

// The wait registers start at 0: no waits until the program sets them.
int CSWaitControllerVorn::getWait(Address address) const {
  (void)address;
  return 0;
}

bool CSWaitControllerVorn::isTarget(Address a, int size) const {
  (void)size;
  for (const auto& area : areas_)
    for (std::uint32_t r : area.registers)
      if (r != 0xFFFFFFFFu && r == a) return true;
  return false;
}

TimerControllerVorn::~TimerControllerVorn() {
  for (auto& t : timers_)
    if (t.list) zw::ReleasePointerToken(t.list);
}

void TimerControllerVorn::createTimer(const CreateTimerVornInfo* records, int count) {
  std::map<std::uint32_t, std::size_t> copied;  // caller's token -> our list
  for (int i = 0; i < count; ++i) {
    CreateTimerVornInfo r = records[i];
    const std::uint32_t token = r.list;  // a packed field: read it by value
    if (token) {
      auto it = copied.find(token);
      if (it == copied.end()) {
        const auto* src = static_cast<const std::vector<std::uint32_t>*>(zw::PointerFromToken(token));
        lists_.push_back(std::make_unique<std::vector<std::uint32_t>>(src ? *src : std::vector<std::uint32_t>{}));
        it = copied.emplace(token, lists_.size() - 1).first;
      }
      // one token per record, so each is released once
      r.list = zw::TokenFromPointer(lists_[it->second].get());
    }
    timers_.push_back(r);
  }
}

std::uint32_t TimerController::registerValue(Address address, int size) const {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i) {
    Address a = address + static_cast<Address>(i);
    if (std::find(written_.begin(), written_.end(), a) == written_.end() || !instance_ || !instance_->memoryMap)
      continue;
    std::uint8_t b = 0;
    instance_->memoryMap->readNoRestriction(a, &b, 1);
    v |= static_cast<std::uint32_t>(b) << (8 * i);
  }
  return v;
}

void TimerController::noteWritten(Address address, int size) {
  for (int i = 0; i < size; ++i) {
    Address a = address + static_cast<Address>(i);
    if (std::find(written_.begin(), written_.end(), a) == written_.end()) written_.push_back(a);
  }
}

void TimerController::raiseSource(std::uint32_t interruptIndex) {
  if (!interrupts_ && instance_ && instance_->controllerMap)
    interrupts_ = dynamic_cast<InterruptController*>(instance_->controllerMap->find("InterruptController"));
  if (interrupts_) interrupts_->raise(static_cast<int>(interruptIndex));
}

void TimerControllerVorn::update() {
  running_.resize(timers_.size(), false);
  counts_.resize(timers_.size(), 0);
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const CreateTimerVornInfo t = timers_[i];
    bool run = (registerValue(t.registerB, 1) >> t.bitB) & 1;
    if (run && t.maskA && t.registerA != 0xFFFFFFFFu) {
      std::uint32_t field = (registerValue(t.registerA, 1) & t.maskA) >> __builtin_ctz(t.maskA);
      run = field == (t.widthC == 2 ? 1u : 0u);
    }
    if (running_[i] && !run) counts_[i] = 0;
    running_[i] = run;
  }
  anyRunning_ = std::find(running_.begin(), running_.end(), true) != running_.end();
  idle_ = !anyRunning_;
}

void TimerControllerVorn::onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) {
  (void)oldValue, (void)newValue;
  noteWritten(address, size);
  update();
}

void TimerControllerVorn::reset() {
  forgetWritten();
  running_.assign(timers_.size(), false);
  anyRunning_ = false;
  idle_ = true;
  counts_.assign(timers_.size(), 0);
}

void TimerControllerVorn::count(std::uint32_t cycles) {
  for (std::size_t i = 0; i < running_.size(); ++i) {
    if (!running_[i]) continue;
    const CreateTimerVornInfo t = timers_[i];
    int width = t.widthC == 2 ? 2 : 1;
    std::uint64_t period = registerValue(t.registerC, width);
    if (period == 0) period = std::uint64_t(1) << (8 * width);
    std::uint64_t count = std::uint64_t(counts_[i]) + cycles;
    if (count >= period) {
      raiseSource(t.interruptIndex);
      count %= period;
    }
    counts_[i] = static_cast<std::uint32_t>(count);
  }
}

const std::vector<std::uint32_t>& TimerControllerVorn::listOf(const CreateTimerVornInfo& record) const {
  static const std::vector<std::uint32_t> kNone;
  const auto* l =
      record.list ? static_cast<const std::vector<std::uint32_t>*>(zw::PointerFromToken(record.list)) : nullptr;
  return l ? *l : kNone;
}

TimerControllerKavel::~TimerControllerKavel() {
  for (std::uint32_t t : tokens_) zw::ReleasePointerToken(t);
}

std::uint32_t TimerControllerKavel::copy(std::uint32_t token) {
  if (!token) return 0;
  const auto* src = static_cast<const std::vector<std::uint32_t>*>(zw::PointerFromToken(token));
  lists_.push_back(std::make_unique<std::vector<std::uint32_t>>(src ? *src : std::vector<std::uint32_t>{}));
  tokens_.push_back(zw::TokenFromPointer(lists_.back().get()));
  return tokens_.back();
}

void TimerControllerKavel::createTimer(const CreateTimerKavelInfo* records, int count) {
  for (int i = 0; i < count; ++i) {
    CreateTimerKavelInfo r = records[i];
    for (int k = 4; k < 8; ++k) r.cycle[k] = copy(r.cycle[k]);
    for (int k = 10; k < 12; ++k) r.control[k] = copy(r.control[k]);
    timers_.push_back(r);
  }
}

const std::vector<std::uint32_t>& TimerControllerKavel::list(std::uint32_t token) const {
  static const std::vector<std::uint32_t> kNone;
  const auto* l = token ? static_cast<const std::vector<std::uint32_t>*>(zw::PointerFromToken(token)) : nullptr;
  return l ? *l : kNone;
}

namespace {
std::uint32_t FieldOf(std::uint32_t value, std::uint32_t mask) {
  return mask ? (value & mask) >> __builtin_ctz(mask) : 0;
}
}  // namespace

void TimerControllerKavel::update() {
  progress_.resize(timers_.size());
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const CreateTimerKavelInfo& t = timers_[i];
    Progress& p = progress_[i];
    bool run = t.control[6] != 0xFFFFFFFFu && FieldOf(registerValue(t.control[6], 1), t.control[7]) != 0;
    bool slow = t.control[0] != 0xFFFFFFFFu && (registerValue(t.control[0], 1) & t.control[1]) != 0;
    const std::vector<std::uint32_t>& dividers = list(t.cycle[slow ? 5 : 4]);
    std::uint32_t source = FieldOf(registerValue(t.cycle[2], 1), t.cycle[3]);
    std::uint32_t divider = source < dividers.size() ? dividers[source] : 0;
    run = run && divider != 0;
    if (!run || !p.running || divider != p.divider) p.prescale = 0;
    if (!run) p.count = 0;
    p.running = run;
    p.divider = divider;
  }
}

void TimerControllerKavel::onWrite(Address address, std::uint32_t oldValue, std::uint32_t newValue, int size) {
  (void)oldValue, (void)newValue;
  noteWritten(address, size);
  update();
}

void TimerControllerKavel::reset() {
  forgetWritten();
  progress_.assign(timers_.size(), Progress{});
}

void TimerControllerKavel::advance(std::uint32_t cycles) {
  for (std::size_t i = 0; i < progress_.size(); ++i) {
    Progress& p = progress_[i];
    if (!p.running) continue;
    const CreateTimerKavelInfo& t = timers_[i];
    std::uint64_t ticks = (std::uint64_t(p.prescale) + cycles) / p.divider;
    p.prescale = static_cast<std::uint32_t>((std::uint64_t(p.prescale) + cycles) % p.divider);
    if (!ticks) continue;
    int width = t.cycle[10] >= 1 && t.cycle[10] <= 4 ? static_cast<int>(t.cycle[10]) : 1;
    std::uint64_t period = registerValue(t.cycle[8], width);
    if (period == 0) period = std::uint64_t(1) << (8 * width);
    std::uint64_t count = p.count + ticks;
    if (count >= period) {
      raiseSource(t.interruptIndex);
      count %= period;
    }
    p.count = static_cast<std::uint32_t>(count);
  }
}

bool TimerControllerKavel::isRunning(int index) const {
  return index >= 0 && index < static_cast<int>(progress_.size()) && progress_[index].running;
}

std::uint32_t TimerControllerKavel::getCount(int index) const {
  return index >= 0 && index < static_cast<int>(progress_.size()) ? progress_[index].count : 0;
}

namespace {
std::unique_ptr<FactoryInstructionKavel> g_kavelInstructions;
std::unique_ptr<FactoryInstructionVorn> g_vornInstructions;
std::mutex g_instructionMutex;
}  // namespace

FactoryInstructionKavel* FactoryInstructionKavel::getInstance() {
  std::lock_guard<std::mutex> hold(g_instructionMutex);
  if (!g_kavelInstructions) g_kavelInstructions = std::make_unique<FactoryInstructionKavel>();
  return g_kavelInstructions.get();
}
void FactoryInstructionKavel::deleteInstance() {
  std::lock_guard<std::mutex> hold(g_instructionMutex);
  g_kavelInstructions.reset();
}
FactoryInstructionVorn* FactoryInstructionVorn::getInstance() {
  std::lock_guard<std::mutex> hold(g_instructionMutex);
  if (!g_vornInstructions) g_vornInstructions = std::make_unique<FactoryInstructionVorn>();
  return g_vornInstructions.get();
}
void FactoryInstructionVorn::deleteInstance() {
  std::lock_guard<std::mutex> hold(g_instructionMutex);
  g_vornInstructions.reset();
}

}  // namespace iss
