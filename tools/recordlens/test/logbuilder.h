// Small simulator logs for the viewer's tests, laid out as the writer lays
// them (the link's layouts): the header, then the execution, data, message
// and counter parts, each ring given slot by slot with its oldest and
// newest slot.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rllink/rllink.h"

namespace rltest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
inline void Append32(Bytes& b, std::uint32_t v) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v);
}

// One ring: its slots and the oldest and newest slot (newest -1: empty).
template <class Record>
struct Ring {
  std::vector<Record> slots;
  int start = 0, last = -1;
};

inline Ring<rllink::ExecutionRecord> Linear(const std::vector<rllink::ExecutionRecord>& records) {
  return {records, 0, static_cast<int>(records.size()) - 1};
}

class LogBuilder {
 public:
  LogBuilder& Processor(const char* id) {
    std::memcpy(processor_, id, 6);
    return *this;
  }
  LogBuilder& Version(std::uint8_t v) {
    version_ = v;
    return *this;
  }
  LogBuilder& BigEndian(bool on) {
    bigEndian_ = on;
    return *this;
  }
  LogBuilder& Object(const std::string& path) {
    object_ = path;
    return *this;
  }
  LogBuilder& Exec(Ring<rllink::ExecutionRecord> ring) {
    exec_ = std::move(ring);
    hasExec_ = true;
    return *this;
  }
  LogBuilder& Data(Ring<rllink::DataRecord> ring, std::vector<rllink::Variable> symbols) {
    data_ = std::move(ring);
    symbols_ = std::move(symbols);
    hasData_ = true;
    return *this;
  }
  LogBuilder& Messages(Ring<rllink::MessageRecord> ring) {
    messages_ = std::move(ring);
    hasMessages_ = true;
    return *this;
  }
  LogBuilder& Counters(std::vector<std::pair<rllink::MapInfo, Bytes>> areas) {
    areas_ = std::move(areas);
    hasCounters_ = true;
    return *this;
  }
  // The execution part behind the others instead of at 280.
  LogBuilder& ExecLast() {
    execLast_ = true;
    return *this;
  }

  // Offsets of the parts in the last Build (0: absent).
  std::uint32_t execAt = 0, dataAt = 0, messageAt = 0, countersAt = 0, symbolsAt = 0;

  Bytes Build() {
    Bytes b(rllink::kLogHeaderSize, 0);
    std::memcpy(b.data(), processor_, 6);
    b[6] = version_;
    b[7] = bigEndian_ ? 1 : 0;
    std::memcpy(b.data() + 8, object_.c_str(), std::min<std::size_t>(object_.size(), 255));
    execAt = dataAt = messageAt = countersAt = symbolsAt = 0;
    if (hasExec_ && !execLast_) AddExec(b);
    if (hasData_) {
      dataAt = static_cast<std::uint32_t>(b.size());
      AddRing(b, data_, rllink::kDataRecordSize, 0, [](Bytes& o, std::size_t at, const rllink::DataRecord& r) {
        Put32(o, at, r.stamp), Put32(o, at + 4, r.pc), Put16(o, at + 8, r.id);
        o[at + 10] = r.spare, o[at + 11] = r.size;
        Put32(o, at + 12, r.address), Put32(o, at + 16, r.before), Put32(o, at + 20, r.after);
      });
      symbolsAt = static_cast<std::uint32_t>(b.size());
      b.push_back(static_cast<std::uint8_t>(symbols_.size()));
      b.push_back(static_cast<std::uint8_t>(symbols_.size() >> 8));
      for (const rllink::Variable& v : symbols_) {
        b.push_back(static_cast<std::uint8_t>(v.id)), b.push_back(static_cast<std::uint8_t>(v.id >> 8));
        b.push_back(static_cast<std::uint8_t>(v.name.size())),
            b.push_back(static_cast<std::uint8_t>(v.function.size()));
        b.push_back(static_cast<std::uint8_t>(v.file.size())), b.push_back(0);
        for (const std::string* t : {&v.name, &v.function, &v.file}) b.insert(b.end(), t->begin(), t->end());
      }
    }
    if (hasMessages_) {
      messageAt = static_cast<std::uint32_t>(b.size());
      AddRing(b, messages_, rllink::kMessageRecordSize, 0,
              [](Bytes& o, std::size_t at, const rllink::MessageRecord& r) {
                Put32(o, at, r.pc), Put32(o, at + 4, r.stamp), Put32(o, at + 8, r.a), Put32(o, at + 12, r.b);
                o[at + 16] = r.kind;
              });
    }
    if (hasCounters_) {
      countersAt = static_cast<std::uint32_t>(b.size());
      Append32(b, static_cast<std::uint32_t>(areas_.size()));
      for (const auto& [head, counters] : areas_) {
        const std::size_t at = b.size();
        b.resize(at + rllink::kAccessAreaSize);
        Put16(b, at, head.area);
        b[at + 2] = head.attribute, b[at + 3] = head.counterSize;
        Put32(b, at + 4, head.start), Put32(b, at + 8, head.size);
      }
      for (const auto& [head, counters] : areas_) b.insert(b.end(), counters.begin(), counters.end());
    }
    if (hasExec_ && execLast_) AddExec(b);
    Put32(b, rllink::kHeaderExecutionPart, execAt);
    Put32(b, rllink::kHeaderDataPart, dataAt);
    Put32(b, rllink::kHeaderMessagePart, messageAt);
    Put32(b, rllink::kHeaderCounterPart, countersAt);
    return b;
  }

 private:
  void AddExec(Bytes& b) {
    execAt = static_cast<std::uint32_t>(b.size());
    AddRing(b, exec_, rllink::kExecutionRecordSize, execAt,
            [](Bytes& o, std::size_t at, const rllink::ExecutionRecord& r) {
              Put32(o, at, r.stamp), Put32(o, at + 4, r.address);
            });
  }
  // The descriptor {end, start, last} and the slots; end counts from endBase.
  template <class Record, class Write>
  static void AddRing(Bytes& b, const Ring<Record>& ring, std::size_t size, std::uint32_t endBase, Write write) {
    const std::size_t part = b.size();
    b.resize(part + rllink::kDescriptorSize + ring.slots.size() * size, 0);
    Put32(b, part, static_cast<std::uint32_t>(endBase + rllink::kDescriptorSize + ring.slots.size() * size));
    Put32(b, part + 4, static_cast<std::uint32_t>(rllink::kDescriptorSize + ring.start * size));
    Put32(b, part + 8, ring.last < 0 ? 0 : static_cast<std::uint32_t>(rllink::kDescriptorSize + ring.last * size));
    for (std::size_t i = 0; i < ring.slots.size(); ++i)
      write(b, part + rllink::kDescriptorSize + i * size, ring.slots[i]);
  }

  char processor_[6] = {'D', 'V', 'o', 'r', 'n', '0'};
  std::uint8_t version_ = 6;
  bool bigEndian_ = false;
  std::string object_;
  Ring<rllink::ExecutionRecord> exec_;
  Ring<rllink::DataRecord> data_;
  Ring<rllink::MessageRecord> messages_;
  std::vector<rllink::Variable> symbols_;
  std::vector<std::pair<rllink::MapInfo, Bytes>> areas_;
  bool hasExec_ = false, hasData_ = false, hasMessages_ = false, hasCounters_ = false, execLast_ = false;
};

}  // namespace rltest
