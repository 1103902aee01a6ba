// The Quor kernel fixtures: one builder lays out the kernel's tables and
// the memory they point to (stacks, saved contexts, wait blocks, messages)
// in either byte order, with the symbols of the fake program.  A standard
// kernel comes first; a test changes only the fields it is about.  The
// image is also written to and read from a text form (the fixtures in
// testdata/ and the fuzz seeds):
//   order little|big
//   sym <name> <address>
//   mem <address> <hex bytes>
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dbgfake {
class FakeMemoryTarget;
}

namespace ovtest {

struct FakeProgram;

class QuorImage {
 public:
  struct Counts {
    int tasks = 3, semaphores = 2, mailboxes = 2, flags = 2, buffers = 1, variablePools = 1, fixedPools = 1;
    int cyclics = 2, alarms = 1, initializers = 1, interrupts = 2, softInterrupts = 1, exceptions = 1;
    int priorities = 8;
  };

  bool bigEndian = false;
  std::map<std::string, std::uint32_t> symbols;
  std::map<std::uint32_t, std::uint8_t> bytes;

  // A kernel with these counts: task 1 running at priority 1, the others
  // dormant; every object idle; stacks with the guard word and no use.
  static QuorImage Standard(const Counts& counts, bool bigEndian = false);
  static QuorImage Standard() { return Standard(Counts{}); }

  // Record fields of a table symbol (0-based record).
  void Set8(const std::string& table, int record, int recordSize, int offset, std::uint32_t value);
  void Set16(const std::string& table, int record, int recordSize, int offset, std::uint32_t value);
  void Set32(const std::string& table, int record, int recordSize, int offset, std::uint32_t value);
  // Plain memory in the image's byte order.
  void Put8(std::uint32_t address, std::uint32_t value) { bytes[address] = static_cast<std::uint8_t>(value); }
  void Put16(std::uint32_t address, std::uint32_t value);
  void Put32(std::uint32_t address, std::uint32_t value);
  std::uint32_t Get32(std::uint32_t address) const;
  // Free memory of the image (16-byte aligned) for messages and the like.
  std::uint32_t Allocate(std::uint32_t size);

  // The usual fields by id (1-based).
  void SetTaskStatus(int task, std::uint32_t status) { Set16("_Osmo_Wtsk", task - 1, 16, 0, status); }
  void SetChain(int task, int next) { Set8("_Osmo_WchnTblF", task, 1, 0, static_cast<std::uint32_t>(next)); }
  void SetRunning(int task) { Put8(symbols.at("_Osmo_Wknl") + 2, static_cast<std::uint32_t>(task)); }
  void SetReady(int priority, int head);
  std::uint32_t WaitBlock(int task) const { return Get32(symbols.at("_Osmo_Wtsk") + 16u * (task - 1) + 8); }
  std::uint32_t Context(int task) const { return Get32(symbols.at("_Osmo_Wtsk") + 16u * (task - 1) + 12); }

  // Into the fake target and program (with the type widths of a 32-bit program).
  void Apply(dbgfake::FakeMemoryTarget& target, FakeProgram& program) const;
  std::string Save() const;
  // false for a text that is not an image.
  bool Load(const std::string& text);

 private:
  std::uint32_t next_ = 0x20000;
};

}  // namespace ovtest
