// A program image for the simulator tests: the address blocks of a
// Motorola S-record text as qrhex writes it, and the register and memory
// access of a target object the tests use beside the debugger's objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherRegister.h"

namespace fxfake {

using ImageBlocks = std::vector<std::pair<ULONG, std::vector<unsigned char>>>;

// The data records (S1 to S3) of an S-record text, one block a record.
inline ImageBlocks LineImageBlocks(const std::string& text) {
  ImageBlocks blocks;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.size() < 4 || line[0] != 'S' || line[1] < '1' || line[1] > '3') continue;
    const std::size_t width = static_cast<std::size_t>(line[1] - '0') + 1;  // address bytes
    const std::size_t count = std::strtoul(line.substr(2, 2).c_str(), nullptr, 16);
    if (line.size() < 4 + 2 * count || count < width + 1) continue;
    const ULONG address = std::strtoul(line.substr(4, 2 * width).c_str(), nullptr, 16);
    std::vector<unsigned char> bytes;
    for (std::size_t i = width; i + 1 < count; ++i)
      bytes.push_back(static_cast<unsigned char>(std::strtoul(line.substr(4 + 2 * i, 2).c_str(), nullptr, 16)));
    blocks.emplace_back(address, bytes);
  }
  return blocks;
}

// Writes the blocks into the target's memory.
inline void WriteImage(CTetherObject* object, const ImageBlocks& blocks) {
  auto* memory = static_cast<CTetherMemory*>(object->GetInterface(kTetherMemory));
  for (const auto& [address, bytes] : blocks) {
    ULONG at = address;
    int length = static_cast<int>(bytes.size());
    ASSERT_EQ(0, memory->WriteMemory(&at, &length, 0, bytes.data()));
  }
}

inline long ReadTargetRegister(CTetherObject* object, int id) {
  CPtrArray values;
  auto* registers = static_cast<CTetherRegister*>(object->GetInterface(kTetherRegister));
  EXPECT_EQ(0, registers->ReadRegisters(0, 1, &id, values));
  const long v = values.GetSize() ? static_cast<CTetherRegisterValue*>(values[0])->value : -1;
  for (int i = 0; i < values.GetSize(); ++i) delete static_cast<CTetherRegisterValue*>(values[i]);
  return v;
}

inline void WriteTargetRegister(CTetherObject* object, int id, long value) {
  CPtrArray values;
  values.Add(new CTetherRegisterValue{static_cast<LONG>(value)});
  auto* registers = static_cast<CTetherRegister*>(object->GetInterface(kTetherRegister));
  EXPECT_EQ(0, registers->WriteRegisters(0, 1, &id, values));
  delete static_cast<CTetherRegisterValue*>(values[0]);
}

inline std::vector<unsigned char> ReadTargetMemory(CTetherObject* object, ULONG address, int length) {
  std::vector<unsigned char> out(static_cast<std::size_t>(length));
  int received = 0;
  auto* memory = static_cast<CTetherMemory*>(object->GetInterface(kTetherMemory));
  EXPECT_EQ(0, memory->ReadMemory(&address, &length, 0, out.data(), &received));
  return out;
}

}  // namespace fxfake
