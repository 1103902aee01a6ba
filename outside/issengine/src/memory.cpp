// Memory areas, pages, aliases, monitors and the bus.
#include <algorithm>
#include <cstring>

#include "issengine/issengine.h"

namespace iss {

namespace {
constexpr Address kPageBits = 12;
constexpr Address kPageSize = 1u << kPageBits;

}  // namespace

IssObject::~IssObject() = default;
StoreObserver::~StoreObserver() = default;

IOMonitorList::~IOMonitorList() {
  for (IIOMemoryMonitor* m : monitors_) delete m;
}

bool IOMonitorList::holds(const void* p) const {
  return std::find(monitors_.begin(), monitors_.end(), p) != monitors_.end();
}

MemoryMap::MemoryMap() = default;
MemoryMap::~MemoryMap() = default;

bool MemoryMap::checkSize(int size) { return size == 1 || size == 2 || size == 4; }

bool MemoryMap::checkRestriction(Address from, Address to, int access) {
  (void)to;
  MemoryArea* area = findArea(from);
  return !(area && area->getAttribute() == 1 && access == 1);
}

void MemoryMap::setRelation(InstanceInfo* instance) { IssObject::setRelation(instance); }

std::uint8_t* MemoryMap::pageOf(Address address) const {
  PageSlot* row = rows_[address >> (kPageBits + kRowBits)].load(std::memory_order_acquire);
  return row ? row[(address >> kPageBits) & ((1u << kRowBits) - 1)].load(std::memory_order_acquire) : nullptr;
}

std::uint8_t* MemoryMap::byteAt(Address address) {
  address = resolve(address);
  std::uint8_t* page = pageOf(address);
  if (!page) {
    std::lock_guard<std::recursive_mutex> hold(pageMutex_);
    std::atomic<PageSlot*>& rowSlot = rows_[address >> (kPageBits + kRowBits)];
    PageSlot* row = rowSlot.load(std::memory_order_acquire);
    if (!row) {
      rowStore_.push_back(std::make_unique<PageSlot[]>(1u << kRowBits));
      row = rowStore_.back().get();
      rowSlot.store(row, std::memory_order_release);
    }
    PageSlot& slot = row[(address >> kPageBits) & ((1u << kRowBits) - 1)];
    page = slot.load(std::memory_order_acquire);
    if (!page) {
      std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[kPageSize]);
      std::uint8_t fill = instance_ && instance_->configuration ? instance_->configuration->getInitialValue() : 0xCD;
      std::memset(bytes.get(), fill, kPageSize);
      page = bytes.get();
      pages_.push_back(std::move(bytes));
      slot.store(page, std::memory_order_release);
    }
  }
  return page + (address & (kPageSize - 1));
}

std::uint8_t MemoryMap::peek(Address address) const {
  Address a = resolve(address);
  if (const std::uint8_t* page = pageOf(a)) return GetByte(page + (a & (kPageSize - 1)));
  return instance_ && instance_->configuration ? instance_->configuration->getInitialValue() : 0xCD;
}

// Values cross the interface as numbers; their bytes lie in the target's order.
// An access inside one page of an alias-free map takes the page once.
std::uint32_t MemoryMap::load(Address address, int size) {
  std::uint32_t v = 0;
  if (mapping_.empty() && (address & (kPageSize - 1)) + static_cast<Address>(size) <= kPageSize) {
    if (const std::uint8_t* page = pageOf(address)) {
      const std::uint8_t* p = page + (address & (kPageSize - 1));
      if (bigEndian_)
        for (int i = 0; i < size; ++i) v = v << 8 | GetByte(p + i);
      else
        for (int i = size; i-- > 0;) v = v << 8 | GetByte(p + i);
      return v;
    }
  }
  for (int i = 0; i < size; ++i) {
    std::uint32_t b = peek(address + i);
    v |= bigEndian_ ? b << (8 * (size - 1 - i)) : b << (8 * i);
  }
  return v;
}

void MemoryMap::store(Address address, std::uint32_t value, int size) {
  if (mapping_.empty() && (address & (kPageSize - 1)) + static_cast<Address>(size) <= kPageSize) {
    std::uint8_t* page = pageOf(address);
    std::uint8_t* p = page ? page + (address & (kPageSize - 1)) : byteAt(address);
    if (bigEndian_)
      for (int i = size; i-- > 0; value >>= 8) SetByte(p + i, static_cast<std::uint8_t>(value));
    else
      for (int i = 0; i < size; ++i, value >>= 8) SetByte(p + i, static_cast<std::uint8_t>(value));
    if (storeObserver_) storeObserver_->onStore(address, size);
    return;
  }
  for (int i = 0; i < size; ++i)
    SetByte(byteAt(address + i), static_cast<std::uint8_t>(value >> (8 * (bigEndian_ ? size - 1 - i : i))));
  if (storeObserver_) storeObserver_->onStore(address, size);
}

int MemoryMap::access(Address address, std::uint32_t* value, int size, bool isWrite, bool program, bool notify) {
  return accessArea(findArea(address), address, value, size, isWrite, program, notify);
}

int MemoryMap::accessArea(MemoryArea* area, Address address, std::uint32_t* value, int size, bool isWrite, bool program,
                          bool notify) {
  if (!checkSize(size)) {
    ErrorStatus::setErrorCode(kErrorState);
    return -1;
  }
  if (isWrite && program && area && area->getAttribute() == 1) return -1;  // program stores into ROM refused
  bool monitored = notify && area && area->getAttribute() == 2 && instance_ && instance_->ioMonitorList;
  if (isWrite) {
    std::uint32_t old = monitored ? load(address, size) : 0;
    store(address, *value, size);
    if (monitored) {
      IOMonitorList& list = *instance_->ioMonitorList;
      for (int i = 0; i < list.getCount(); ++i)
        if (list.get(i)->isTarget(address, size)) list.get(i)->onWrite(address, old, *value, size);
    }
  } else {
    *value = load(address, size);
    if (monitored) {
      IOMonitorList& list = *instance_->ioMonitorList;
      for (int i = 0; i < list.getCount(); ++i)
        if (list.get(i)->isTarget(address, size)) list.get(i)->onRead(address, *value, size);
    }
  }
  return 0;
}

int MemoryMap::read(Address address, std::uint32_t* value, int size) {
  return access(address, value, size, false, true, true);
}
int MemoryMap::write(Address address, std::uint32_t value, int size, int fromProgram) {
  return access(address, &value, size, true, fromProgram != 0, true);
}
int MemoryMap::writeWithCondition(Address address, std::uint32_t value, int size) {
  return access(address, &value, size, true, true, true);
}
int MemoryMap::writeWithoutNotify(Address address, std::uint32_t value, int size) {
  return access(address, &value, size, true, false, false);
}

int MemoryMap::readNoRestriction(Address address, void* value, int size) {
  if (size < 0) return -1;
  auto* out = static_cast<std::uint8_t*>(value);
  if (size == 1 || size == 2 || size == 4) {
    std::uint32_t v = load(address, size);
    std::memcpy(out, &v, size);
    return 0;
  }
  for (int i = 0; i < size; ++i) out[i] = peek(address + i);
  return 0;
}

int MemoryMap::writeNoRestriction(Address address, const void* value, int size) {
  if (size < 0) return -1;
  const auto* in = static_cast<const std::uint8_t*>(value);
  if (size == 1 || size == 2 || size == 4) {
    std::uint32_t v = 0;
    std::memcpy(&v, in, size);
    store(address, v, size);
    return 0;
  }
  for (int i = 0; i < size; ++i) SetByte(byteAt(address + i), in[i]);
  if (storeObserver_) storeObserver_->onStore(address, size);
  return 0;
}

int MemoryMap::readInstruction(Address address, std::uint8_t* code, int length) {
  if (mapping_.empty() && length > 0 && (address & (kPageSize - 1)) + static_cast<Address>(length) <= kPageSize) {
    if (const std::uint8_t* page = pageOf(address)) {
      const std::uint8_t* p = page + (address & (kPageSize - 1));
      for (int i = 0; i < length; ++i) code[i] = GetByte(p + i);
      return 0;
    }
  }
  for (int i = 0; i < length; ++i) code[i] = peek(address + i);
  return 0;
}

int MemoryMap::createMemoryArea(const CreateMemoryAreaInfo* info) {
  if (!info || info->number < 1 || info->number > 256 || info->size == 0 ||
      static_cast<std::uint64_t>(info->start) + info->size > 0x100000000ull) {
    ErrorStatus::setErrorCode(kErrorState);
    return -1;
  }
  if (getAtNumber(info->number)) deleteMemoryArea(info->number);
  if (countersOn_ && instance_ && instance_->memoryAccessCounter &&
      instance_->memoryAccessCounter->createCounter(info->number, info->start, info->size,
                                                    static_cast<int>(info->secondAttribute),
                                                    static_cast<int>(info->attribute)) != 0)
    return -1;
  areas_.areas_.push_back(std::make_unique<MemoryArea>(*info));
  rebuildSpans();
  return 0;
}

int MemoryMap::deleteMemoryArea(std::uint32_t number) {
  auto& v = areas_.areas_;
  auto it = std::find_if(v.begin(), v.end(), [&](const auto& a) { return a->getNumber() == number; });
  if (it == v.end()) {
    ErrorStatus::setErrorCode(kErrorNoObject);
    return -1;
  }
  v.erase(it);
  rebuildSpans();
  return 0;
}

int MemoryMap::deleteAllMemoryArea() {
  areas_.areas_.clear();
  rebuildSpans();
  return 0;
}

MemoryArea* MemoryMap::getAtNumber(std::uint32_t number) const {
  for (const auto& a : areas_.areas_)
    if (a->getNumber() == number) return a.get();
  return nullptr;
}

// Every address between two consecutive area ends has one answer: the
// first area of the list holding it.
void MemoryMap::rebuildSpans() {
  std::vector<Address> bounds{0};
  for (const auto& a : areas_.areas_) {
    bounds.push_back(a->getStart());
    if (std::uint64_t(a->getStart()) + a->getSize() <= 0xFFFFFFFFull) bounds.push_back(a->getStart() + a->getSize());
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  std::vector<AreaSpan> spans;
  for (Address b : bounds) {
    MemoryArea* owner = nullptr;
    for (const auto& a : areas_.areas_)
      if (a->contains(b)) {
        owner = a.get();
        break;
      }
    if (spans.empty() || spans.back().area != owner) spans.push_back(AreaSpan{b, owner});
  }
  spans_ = std::move(spans);
  nextGeneration();
}

void MemoryMap::nextGeneration() {
  std::uint32_t next = generation_.load() + 1;
  generation_.store(next ? next : 1, std::memory_order_release);
}

MemoryArea* MemoryMap::findArea(Address address) const {
  Address first = 0, last = 0;
  return findArea(address, first, last);
}

MemoryArea* MemoryMap::findArea(Address address, Address& first, Address& last) const {
  auto it =
      std::upper_bound(spans_.begin(), spans_.end(), address, [](Address a, const AreaSpan& s) { return a < s.first; });
  --it;  // the first span starts at 0
  first = it->first;
  last = it + 1 == spans_.end() ? 0xFFFFFFFFu : (it + 1)->first - 1;
  return it->area;
}

void MemoryMap::setMappingTable(const MemoryMappingTable* records, int count) {
  mapping_.assign(records, records + (records ? std::max(count, 0) : 0));
  nextGeneration();  // the pages found for the old table no longer answer
}

void MemoryMap::setRegionAddressTable(const std::uint32_t* boundaries, int count) {
  regions_.assign(boundaries, boundaries + (boundaries ? std::max(count, 0) : 0));
}

// An address inside a mapping record's range and its aliases names one
// storage: the lowest of the record's start and its alias starts.
Address MemoryMap::resolve(Address address) const {
  for (const MemoryMappingTable& r : mapping_) {
    if (address - r.start >= r.size) continue;
    Address base = r.start;
    for (Address alias : r.alias) {
      if (alias == 0xFFFFFFFFu) break;
      base = std::min(base, alias);
    }
    return base + (address - r.start);
  }
  return address;
}

void MemoryMap::reset() {}

// ------------------------------------------------------------------ bus

// Counters, trace, events and waits of one program access.
void Bus::observe(Address address, std::uint32_t value, int size, bool isWrite) {
  InstanceInfo& in = *instance_;
  if (in.memoryAccessCounter && !in.memoryAccessCounter->empty())
    in.memoryAccessCounter->count(address, size, isWrite ? MemoryAccessCounter::kWrite : MemoryAccessCounter::kRead);
  if (in.traceManager->isRecording()) {
    MemoryArea* area = in.memoryMap->findArea(address);
    bool io = area && area->getAttribute() == 2;
    std::uint32_t type = (io ? 64 : 16) + (isWrite ? 1 : 0);
    if (in.traceManager->record(type, address, value, size, in.executeCycle->getExecuteCount(),
                                in.programCounter->read()) &&
        in.traceManager->getFullBreak())
      in.execution->requestBreak(StopReason::kTraceFull);
  }
  if (in.eventManager && !in.eventManager->empty()) in.eventManager->onData(address, value, size, isWrite);
  addWaits(address);
}

bool Bus::waitFree() {
  findWaits();
  return csLooked_ && csWait_ == nullptr;
}

void Bus::findWaits() {
  if (!csLooked_ && instance_->controllerMap) {
    csWait_ = dynamic_cast<CSWaitController*>(instance_->controllerMap->find("CSWaitController"));
    if (csWait_ && csWait_->waitFree()) csWait_ = nullptr;
    csLooked_ = true;
  }
}

void Bus::addWaits(Address address) {
  findWaits();
  if (csWait_) waits_ += csWait_->getWait(address);
}

bool Bus::unobserved() const {
  const InstanceInfo& in = *instance_;
  return (!in.memoryAccessCounter || in.memoryAccessCounter->empty()) && !in.traceManager->isRecording() &&
         (!in.eventManager || in.eventManager->empty()) && !(in.dataLog && in.configuration->getLogger());
}

std::uint32_t Bus::readDirect(Address address, int size) {
  std::uint32_t value = instance_->memoryMap->load(address, size);
  addWaits(address);
  return value;
}

void Bus::writeDirect(Address address, std::uint32_t value, int size) {
  instance_->memoryMap->store(address, value, size);
  addWaits(address);
}

std::uint32_t Bus::read(Address address, int size) {
  std::uint32_t value = 0;
  if (instance_->memoryMap->read(address, &value, size) != 0) value = 0;
  observe(address, value, size, false);
  return value;
}

std::uint32_t Bus::read(Address address, int size, MemoryArea* area) {
  std::uint32_t value = 0;
  if (instance_->memoryMap->accessArea(area, address, &value, size, false, true, true) != 0) value = 0;
  observe(address, value, size, false);
  return value;
}

void Bus::write(Address address, std::uint32_t value, int size) {
  write(address, value, size, instance_->memoryMap->findArea(address));
}

void Bus::write(Address address, std::uint32_t value, int size, MemoryArea* area) {
  InstanceInfo& in = *instance_;
  std::uint32_t before = 0;
  bool logging = in.dataLog && in.configuration->getLogger();
  if (logging) in.memoryMap->readNoRestriction(address, &before, size);
  if (in.memoryMap->accessArea(area, address, &value, size, true, true, true) != 0) return;
  if (logging)
    in.dataLog->onWrite(in.executeCycle->getExecuteCount(), in.programCounter->read(), address, size, before, value);
  observe(address, value, size, true);
}

int Bus::fetch(Address address, std::uint8_t* code, int length) {
  InstanceInfo& in = *instance_;
  in.memoryMap->readInstruction(address, code, length);
  if (in.memoryAccessCounter && !in.memoryAccessCounter->empty())
    in.memoryAccessCounter->count(address, 1, MemoryAccessCounter::kFetch);
  return 0;
}

}  // namespace iss
