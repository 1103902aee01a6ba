// Log rings in shared memory, access counters and the trace buffer.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "issengine/issengine.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/mapping.h"

namespace iss {

namespace {
constexpr std::uint32_t kDescriptorSize = 12;

std::uint8_t* MapShared(std::uint32_t size, std::uint32_t& token, const char* name) {
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, size, name);
  if (!h) return nullptr;
  void* view = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (!view) {
    CloseHandle(h);
    return nullptr;
  }
  token = static_cast<std::uint32_t>(h);
  return static_cast<std::uint8_t*>(view);
}

void PutWord(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetWord(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

Log::Log(int recordSize, std::uint32_t records, std::uint32_t headerSize, bool endFromHeader)
    : recordSize_(recordSize),
      headerSize_(headerSize),
      partSize_(kDescriptorSize + records * recordSize),
      endFromHeader_(endFromHeader) {
  image_ = MapShared(headerSize_ + partSize_, handle_, nullptr);
  if (!image_) {
    ErrorStatus::setErrorCode(kErrorResource);
    fallback_.assign(headerSize_ + partSize_, 0);
    image_ = fallback_.data();
  }
  clear();
}

Log::~Log() {
  if (handle_) {
    UnmapViewOfFile(image_);
    CloseHandle(HANDLE(handle_));
  }
}

void Log::clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  std::uint8_t* d = getLog();
  PutWord(d, partSize_ + (endFromHeader_ ? headerSize_ : 0));
  PutWord(d + 4, kDescriptorSize);
  PutWord(d + 8, 0);
  count_ = 0;
}

// Newest record after last; a full ring drops its oldest record.
void Log::append(const void* record) {
  std::lock_guard<std::mutex> hold(mutex_);
  std::uint8_t* d = getLog();
  std::uint32_t capacity = (partSize_ - kDescriptorSize) / recordSize_;
  if (capacity == 0) return;
  std::uint32_t start = GetWord(d + 4), last = GetWord(d + 8);
  std::uint32_t next = last == 0 ? kDescriptorSize : last + recordSize_;
  if (next + recordSize_ > partSize_) next = kDescriptorSize;
  if (count_ == capacity) {
    start += recordSize_;
    if (start + recordSize_ > partSize_) start = kDescriptorSize;
  } else {
    ++count_;
  }
  std::memcpy(d + next, record, recordSize_);
  PutWord(d + 4, start);
  PutWord(d + 8, next);
}

ExecutionLog::ExecutionLog(std::uint32_t records) : Log(8, records, kHeaderSize, true) {
  std::uint8_t* h = image();
  std::memcpy(h, "ISSENG", 6);
  h[6] = kVersion;
  h[7] = 0;
  PutWord(h + 264, kHeaderSize);
}

void ExecutionLog::write(std::uint32_t stamp, Address address) {
  std::uint8_t r[8];
  PutWord(r, stamp);
  PutWord(r + 4, address);
  append(r);
}

void ExecutionLog::setAbsFileName(const char* path) {
  char* field = reinterpret_cast<char*>(image() + 8);
  std::memset(field, 0, 256);
  if (path) std::snprintf(field, 256, "%s", path);
}

void ExecutionLog::setByteOrder(bool bigEndian) { image()[7] = bigEndian ? 1 : 0; }

void ExecutionLog::setProcessorId(const char* id) { std::memcpy(image(), id, 6); }

DataLog::DataLog(std::uint32_t records) : Log(24, records, 0, false) {}

LogSymbol::LogSymbol(const _VarLogInfo& info)
    : id_(info.id),
      attribute_(info.attribute),
      address_(info.address),
      size_(info.size),
      name_(info.variableName, strnlen(info.variableName, std::min<std::size_t>(info.variableNameLength, 1024))),
      function_(info.functionName, strnlen(info.functionName, std::min<std::size_t>(info.functionNameLength, 1024))),
      file_(info.fileName, strnlen(info.fileName, std::min<std::size_t>(info.fileNameLength, 1024))) {}

DataLog::~DataLog() {
  for (LogSymbol* s : symbols_) delete s;
}

int DataLog::addSymbol(const _VarLogInfo* info) {
  if (!info) {
    ErrorStatus::setErrorCode(kErrorState);
    return -1;
  }
  auto symbol = std::make_unique<LogSymbol>(*info);
  std::lock_guard<std::mutex> hold(symbolMutex_);
  for (LogSymbol*& s : symbols_)
    if (s->getID() == symbol->getID()) {
      delete s;
      s = symbol.release();
      return 0;
    }
  symbols_.push_back(symbol.release());
  return 0;
}

int DataLog::delSymbol(std::uint16_t id) {
  std::lock_guard<std::mutex> hold(symbolMutex_);
  for (auto it = symbols_.begin(); it != symbols_.end(); ++it)
    if ((*it)->getID() == id) {
      delete *it;
      symbols_.erase(it);
      return 0;
    }
  ErrorStatus::setErrorCode(kErrorNoObject);
  return -1;
}

void DataLog::onWrite(std::uint32_t stamp, Address pc, Address address, int size, std::uint32_t before,
                      std::uint32_t after) {
  std::uint16_t id = 0;
  bool found = false;
  {
    std::lock_guard<std::mutex> hold(symbolMutex_);
    for (const LogSymbol* s : symbols_)
      if (address - s->getAddress() < s->getSize()) {
        id = s->getID();
        found = true;
        break;
      }
  }
  if (!found) return;
  std::uint8_t r[24] = {};
  PutWord(r, stamp);
  PutWord(r + 4, pc);
  r[8] = static_cast<std::uint8_t>(id);
  r[9] = static_cast<std::uint8_t>(id >> 8);
  r[11] = static_cast<std::uint8_t>(size);
  PutWord(r + 12, address);
  PutWord(r + 16, before);
  PutWord(r + 20, after);
  append(r);
}

MessageLog::MessageLog(std::uint32_t records) : Log(17, records, 0, false) {}

void MessageLog::write(std::uint32_t code, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  (void)c;
  std::uint8_t r[17];
  std::uint32_t pc = instance_ && instance_->programCounter ? instance_->programCounter->read() : 0;
  std::uint32_t stamp = instance_ && instance_->executeCycle ? instance_->executeCycle->getExecuteCount() : 0;
  PutWord(r, pc);
  PutWord(r + 4, stamp);
  PutWord(r + 8, a);
  PutWord(r + 12, b);
  r[16] = static_cast<std::uint8_t>(code);
  append(r);
}

// --------------------------------------------------------- access counters

MemoryAccessCounter::~MemoryAccessCounter() { deleteCounterAll(); }

void MemoryAccessCounter::release(MACData* c) {
  if (c->view_) UnmapViewOfFile(c->view_);
  if (c->mapping_) CloseHandle(HANDLE(c->mapping_));
  if (c->mutex_) CloseHandle(HANDLE(c->mutex_));
  delete c;
}

int MemoryAccessCounter::createCounter(std::uint32_t number, Address start, std::uint32_t size, int sizeType,
                                       int attribute) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = counters_.begin(); it != counters_.end(); ++it)
    if ((*it)->number_ == number) {
      release(*it);
      counters_.erase(it);
      break;
    }
  if (sizeType != 1 && sizeType != 2) return 0;  // no counters for this area
  std::uint64_t bytes = static_cast<std::uint64_t>(size) * (sizeType == 1 ? 7 : 14);
  if (bytes == 0 || bytes > 0x40000000ull) {
    ErrorStatus::setErrorCode(kErrorResource);
    return -1;
  }
  auto c = std::make_unique<MACData>();
  c->number_ = number, c->attribute_ = attribute, c->sizeType_ = sizeType, c->start_ = start, c->size_ = size;
  char name[32];
  std::snprintf(name, sizeof name, "quorsim%03u.mem", number & 0xFFu);
  c->view_ = MapShared(static_cast<std::uint32_t>(bytes), c->mapping_, name);
  if (!c->view_) {
    ErrorStatus::setErrorCode(kErrorResource);
    return -1;
  }
  std::memset(c->view_, 0, bytes);
  std::snprintf(name, sizeof name, "quorsim%03u.mtx", number & 0xFFu);
  c->mutex_ = static_cast<std::uint32_t>(CreateMutexA(nullptr, FALSE, name));
  counters_.push_back(c.release());
  return 0;
}

int MemoryAccessCounter::deleteCounter(std::uint32_t number) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = counters_.begin(); it != counters_.end(); ++it)
    if ((*it)->number_ == number) {
      release(*it);
      counters_.erase(it);
      return 0;
    }
  return 0;  // an area without counters has none to delete
}

int MemoryAccessCounter::deleteCounterAll() {
  std::lock_guard<std::mutex> hold(lock_);
  for (MACData* c : counters_) release(c);
  counters_.clear();
  return 0;
}

int MemoryAccessCounter::getCounterSizeType(Address start) const {
  std::lock_guard<std::mutex> hold(lock_);
  for (const MACData* c : counters_)
    if (c->start_ == start) return c->sizeType_;
  return 0;
}

// Unit u covers start + 4u; counters: byte reads 0-3, halfword reads 0 and
// 2, word read, then the same seven for writes.
void MemoryAccessCounter::count(Address address, int size, Kind kind) {
  if (kind == kFetch) return;
  std::lock_guard<std::mutex> hold(lock_);
  for (MACData* counter : counters_) {
    MACData& c = *counter;
    if (address - c.start_ >= c.size_) continue;
    std::uint32_t offset = address - c.start_;
    int slot = size == 1 ? static_cast<int>(offset & 3) : size == 2 ? 4 + static_cast<int>((offset >> 1) & 1) : 6;
    if (kind == kWrite) slot += 7;
    int width = c.sizeType_ == 1 ? 2 : 4;
    std::uint8_t* p = c.view_ + static_cast<std::size_t>(offset / 4) * 14 * width + slot * width;
    if (static_cast<std::size_t>(p - c.view_) + width > static_cast<std::size_t>(c.size_) * 7 * width / 2) return;
    std::uint32_t v = 0;
    std::memcpy(&v, p, width);
    std::uint32_t max = width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    if (v < max) ++v;  // counters saturate
    std::memcpy(p, &v, width);
    return;
  }
}

// ------------------------------------------------------------------ trace

void TraceManager::configure(int bufferSize) {
  frames_.assign(static_cast<std::size_t>(bufferSize < 0 ? 0 : bufferSize) * 8192, TraceInfo{});
  clearTraceData();
}

void TraceManager::clearTraceData() {
  next_ = 0;
  count_ = 0;
}

TraceInfo* TraceManager::openFrames(TraceInfo*& end) {
  const std::size_t frames = frames_.size();
  end = nullptr;
  if (!writing_ || frames == 0 || (count_ == frames && !overWrite_)) return nullptr;
  std::size_t room = frames - next_;
  if (count_ < frames) room = std::min<std::size_t>(room, frames - count_);
  TraceInfo* at = frames_.data() + next_;
  end = at + room;
  return at;
}

bool TraceManager::closeFrames(const TraceInfo* at) {
  const std::size_t frames = frames_.size();
  const auto written = static_cast<std::uint32_t>(at - (frames_.data() + next_));
  if (written == 0) return false;
  next_ += written;
  if (next_ == frames) next_ = 0;
  if (count_ == frames) return false;
  count_ += written;
  return count_ == frames;
}

const TraceInfo* TraceManager::getTraceInfo(std::uint32_t physical) const {
  if (physical >= frames_.size()) {
    ErrorStatus::setErrorCode(kErrorNoObject);
    return nullptr;
  }
  return &frames_[physical];
}

void TraceManager::markTrigger() {
  if (count_ == 0) return;
  frames_[(next_ + frames_.size() - 1) % frames_.size()].trigger = true;
}

}  // namespace iss
