// Shared helpers of the core's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "issengine/issengine.h"

namespace isstest {

// The condition v == b of an event, and one that takes any value.
inline iss::ConditionRecord Equal(std::uint32_t b) { return {1, 0, b, 0, 1, 0}; }
inline iss::ConditionRecord Any() { return {1, 0, 0, 0, 0, 0}; }

// Names of a list the core allocated, without the empty end name.
inline std::vector<std::string> ListNames(char* list) {
  std::vector<std::string> names;
  for (const char* p = list; *p; p += std::strlen(p) + 1) names.emplace_back(p);
  freeIssMemory(list);
  return names;
}

inline std::uint32_t Word(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads an execution part the way the log viewer does: descriptor at image
// offset 280, end counted from the image start, start and last from the part.
inline std::vector<std::pair<std::uint32_t, std::uint32_t>> ReadExecutionPart(const std::uint8_t* image) {
  const std::uint32_t part = 280;
  const std::uint8_t* d = image + part;
  std::uint32_t end = Word(d), start = Word(d + 4), last = Word(d + 8);
  std::vector<std::uint8_t> bytes;
  if (last == 0) return {};
  if (start <= last) {
    bytes.assign(d + start, d + last + 8);
  } else {
    std::uint32_t older = (end - part - start) / 8 * 8;
    bytes.assign(d + start, d + start + older);
    bytes.insert(bytes.end(), d + 12, d + 12 + (last - 4));
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> records;
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) records.emplace_back(Word(&bytes[i]), Word(&bytes[i + 4]));
  return records;
}

// Message records {PC, stamp, a, b, kind} read the same way.
struct MessageRecord {
  std::uint32_t pc, stamp, a, b;
  std::uint8_t kind;
};
inline std::vector<MessageRecord> ReadMessagePart(const std::uint8_t* d) {
  std::uint32_t end = Word(d), start = Word(d + 4), last = Word(d + 8);
  std::vector<std::uint8_t> bytes;
  if (last == 0) return {};
  if (start <= last) {
    bytes.assign(d + start, d + last + 17);
  } else {
    std::uint32_t older = (end - start) / 17;
    bytes.assign(d + start, d + start + older * 17);
    bytes.insert(bytes.end(), d + 12, d + last + 17);
  }
  std::vector<MessageRecord> out;
  for (std::size_t i = 0; i + 17 <= bytes.size(); i += 17)
    out.push_back({Word(&bytes[i]), Word(&bytes[i + 4]), Word(&bytes[i + 8]), Word(&bytes[i + 12]), bytes[i + 16]});
  return out;
}

}  // namespace isstest
