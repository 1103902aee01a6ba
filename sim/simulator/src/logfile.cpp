#include "logfile.h"

#include <cerrno>
#include <cstring>

#include "corelock.h"
#include "issengine/issengine.h"
#include "win/atomicfile.h"
#include "win/error.h"
#include "win/pathmap.h"

namespace simfront {
namespace {

constexpr int kExecOffsetField = 264;
constexpr int kDataOffsetField = 268;
constexpr int kMsgOffsetField = 272;
constexpr int kCounterOffsetField = 276;

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v), p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16), p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The counter areas that keep their own counters.
std::vector<const iss::MACData*> MasterAreas(const iss::MemoryAccessCounter& counters) {
  std::vector<const iss::MACData*> out;
  for (const iss::MACData* c : counters.getCounterList())
    if (c && c->isMasterArea()) out.push_back(c);
  return out;
}

bool DataLogHasRecords(const iss::DataLog& log) {
  std::uint32_t newest = 0;
  std::memcpy(&newest, log.getLog() + 8, 4);
  return newest != 0;
}

}  // namespace

void RecordLensFile::setCurrentPath(const std::string& folder) {
  folder_ = folder;
  if (!folder_.empty() && folder_.back() != '\\') folder_ += '\\';
}

std::string RecordLensFile::getSaveFileName() const {
  const std::string name = instance_->configuration->getLogFileName();
  if (name.size() >= 2 && name[1] == ':') return name;
  return folder_ + name;
}

std::uint32_t RecordLensFile::getExecLogSize() const { return instance_->executionLog->getLogSize(); }
std::uint32_t RecordLensFile::getMsgLogSize() const { return instance_->messageLog->getLogSize(); }

std::uint32_t RecordLensFile::getSymbolLogSize() const {
  std::uint32_t size = 2;
  for (const iss::LogSymbol* s : instance_->dataLog->getLogSymbolList())
    size += 6 + static_cast<std::uint32_t>(s->getVariableNameLength() + s->getFunctionNameLength() +
                                           s->getFileNameLength());
  return size;
}

std::uint32_t RecordLensFile::getDataLogSize() const {
  if (!DataLogHasRecords(*instance_->dataLog)) return 0;
  return instance_->dataLog->getLogSize() + getSymbolLogSize();
}

std::uint32_t RecordLensFile::getMemAccessCounterLogSize() const {
  const iss::MemoryAccessCounter& counters = *instance_->memoryAccessCounter;
  if (counters.getCounterList().empty()) return 0;
  std::uint32_t size = 4;
  for (const iss::MACData* c : MasterAreas(counters)) size += 12 + (c->getLog() ? c->getAccessCountLogSize() : 0);
  return size;
}

std::uint32_t RecordLensFile::getSaveFileSize() const {
  return kHeaderSize + getExecLogSize() + getDataLogSize() + getMsgLogSize() + getMemAccessCounterLogSize();
}

std::vector<std::uint8_t> RecordLensFile::build() const {
  iss::InstanceInfo& in = *instance_;
  std::vector<std::uint8_t> file(getSaveFileSize(), 0);
  std::memcpy(file.data(), in.executionLog->getLogHeader(), kHeaderSize);
  std::uint32_t at = kHeaderSize;

  if (const std::uint32_t size = getExecLogSize()) {
    std::memcpy(file.data() + at, in.executionLog->getLog(), size);
    PutLe32(file.data() + kExecOffsetField, at);
    at += size;
  }
  if (const std::uint32_t size = getDataLogSize()) {
    std::uint8_t* p = file.data() + at;
    std::memcpy(p, in.dataLog->getLog(), in.dataLog->getLogSize());
    p += in.dataLog->getLogSize();
    const auto& symbols = in.dataLog->getLogSymbolList();
    p[0] = static_cast<std::uint8_t>(symbols.size()), p[1] = static_cast<std::uint8_t>(symbols.size() >> 8);
    p += 2;
    for (const iss::LogSymbol* s : symbols) {
      const auto n = static_cast<std::size_t>(s->getVariableNameLength()),
                 f = static_cast<std::size_t>(s->getFunctionNameLength()),
                 l = static_cast<std::size_t>(s->getFileNameLength());
      p[0] = static_cast<std::uint8_t>(s->getID()), p[1] = static_cast<std::uint8_t>(s->getID() >> 8);
      p[2] = static_cast<std::uint8_t>(n), p[3] = static_cast<std::uint8_t>(f), p[4] = static_cast<std::uint8_t>(l);
      p[5] = 0;
      p += 6;
      std::memcpy(p, s->getSymbolName(), n);
      std::memcpy(p + n, s->getFunctionName(), f);
      std::memcpy(p + n + f, s->getFileName(), l);
      p += n + f + l;
    }
    PutLe32(file.data() + kDataOffsetField, at);
    at += size;
  }
  if (const std::uint32_t size = getMsgLogSize()) {
    std::memcpy(file.data() + at, in.messageLog->getLog(), size);
    PutLe32(file.data() + kMsgOffsetField, at);
    at += size;
  }
  if (getMemAccessCounterLogSize()) {
    const std::vector<const iss::MACData*> masters = MasterAreas(*in.memoryAccessCounter);
    std::uint8_t* p = file.data() + at;
    PutLe32(p, static_cast<std::uint32_t>(masters.size()));
    p += 4;
    for (const iss::MACData* c : masters) {
      p[0] = static_cast<std::uint8_t>(c->getNumber()), p[1] = static_cast<std::uint8_t>(c->getNumber() >> 8);
      p[2] = AttributeCodeOfCore(static_cast<std::uint32_t>(c->getAttribute()));
      p[3] = static_cast<std::uint8_t>(c->getCounterSizeType() * 16);
      PutLe32(p + 4, c->getStartAddress());
      PutLe32(p + 8, c->getSize());
      p += 12;
    }
    for (const iss::MACData* c : masters)
      if (c->getLog()) {
        std::memcpy(p, c->getLog(), c->getAccessCountLogSize());
        p += c->getAccessCountLogSize();
      }
    PutLe32(file.data() + kCounterOffsetField, at);
  }
  return file;
}

bool RecordLensFile::saveFile() const {
  const std::vector<std::uint8_t> bytes = build();
  const std::string target = zw::ToNative(getSaveFileName());
  errno = 0;
  if (!target.empty() &&
      zw::WriteFileAtomic(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return true;
  const DWORD error = zw::ErrorFromErrno(errno != 0 ? errno : ENOENT);
  if (instance_->messageLog) instance_->messageLog->write(kMessageLogFileFailed, error, 0, 0);
  return false;
}

}  // namespace simfront
