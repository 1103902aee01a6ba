// Code assembled with the Quor line assembler into a memory whose lengths
// and call, jump and return answers come from the same engine, and trace
// records as a test writes them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "quorcode/quor.h"
#include "quorpath/path.h"

namespace quorpath::test {

class AsmMemory : public CodeMemory {
 public:
  // Assembles a line at address in mode; the next address.
  std::uint32_t Put(std::uint32_t address, int mode, const char* line) {
    std::uint8_t code[8] = {};
    int length = 0;
    EXPECT_EQ(quor::AssembleLine(quor::QuorASet(), mode, line, address, code, &length), 0) << line;
    for (int i = 0; i < length; ++i) bytes[address + std::uint32_t(i)] = code[i];
    return address + std::uint32_t(length);
  }
  void PutBytes(std::uint32_t address, std::initializer_list<std::uint8_t> list) {
    for (std::uint8_t b : list) bytes[address++] = b;
  }
  void Fill(std::uint32_t from, std::uint32_t to, std::uint8_t value = 0) {
    for (std::uint32_t a = from; a < to; ++a) bytes[a] = value;
  }
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    ++reads;
    for (int i = 0; i < count; ++i) {
      auto it = bytes.find(address + std::uint32_t(i));
      if (it == bytes.end()) return failure;
      buffer[i] = it->second;
    }
    return 0;
  }
  int QueryInstructionLength(int mode, const std::uint8_t* b) override { return quor::InstructionLength(mode, b); }
  bool QueryIsCall(int mode, std::uint32_t, const std::uint8_t* b) override {
    return quor::IsCall(quor::QuorASet(), mode, b);
  }
  bool QueryIsJump(int mode, std::uint32_t, const std::uint8_t* b) override {
    return quor::IsJump(quor::QuorASet(), mode, b);
  }
  bool QueryIsReturn(int mode, std::uint32_t, const std::uint8_t* b) override {
    return quor::IsReturn(quor::QuorASet(), mode, b);
  }
  std::map<std::uint32_t, std::uint8_t> bytes;
  int reads = 0;
  int failure = int(0x80040201u);
};

struct Record {
  int pcst;
  std::uint32_t tpc = 0;
  std::uint32_t address = 0;
  std::uint32_t data = 0x80;  // idle for the processor data
  std::uint32_t dataOV = 0;
};

class Records : public TraceSource {
 public:
  int FirstRecord() override { return 0; }
  int RecordCount() override { return int(records.size()); }
  std::uint32_t Field(int r, int field) override {
    const Record& rec = records.at(std::size_t(r));
    switch (field) {
      case kPcst:
        return std::uint32_t(rec.pcst);
      case kTpc:
        return rec.tpc;
      case kAddress:
        return rec.address;
      case kData:
        return rec.data;
      case kDataOV:
        return rec.dataOV;
      default:
        return 0;
    }
  }
  int TpcWidth() override { return width; }
  int TriggerMode() override { return 0; }
  bool LittleEndian() override { return little; }
  int QueryEventNumber(int channel, int after) override {
    auto it = eventNumbers.find(channel | (after << 8));
    return it == eventNumbers.end() ? -1 : it->second;
  }
  bool FindEventPoint(int number, int kind, std::uint32_t* out) override {
    auto it = eventPoints.find(number);
    if (it == eventPoints.end()) return false;
    if (kind == 0)
      *out = it->second.address;
    else if ((kind == 1 && it->second.trigger == 1) || (kind == 3 && it->second.trigger == 2))
      *out = 1;
    else
      return false;
    return true;
  }
  void ShowDebuggerError(std::uint32_t code) override { errors.push_back(code); }
  void ShowSystemErrorText(std::uint32_t code) override { errors.push_back(code); }

  struct EventPoint {
    std::uint32_t address;
    int trigger;
  };
  std::vector<Record> records;
  int width = 4;
  bool little = false;
  std::map<int, int> eventNumbers;  // channel | after << 8
  std::map<int, EventPoint> eventPoints;
  std::vector<std::uint32_t> errors;
};

}  // namespace quorpath::test
