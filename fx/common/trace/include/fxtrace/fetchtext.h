// The code bytes of an executed instruction gathered from the fetch cycles
// recorded around its record (16-bit and 32-bit data buses), and the line
// layout of an instruction text: address, code-bytes cells, mnemonic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxtrace {

// What the collections read of the uploaded frames; the window is
// [First(), Last()).
class FetchFrames {
 public:
  virtual ~FetchFrames() = default;
  virtual long First() const = 0;
  virtual long Last() const = 0;
  // Data valid, address valid and fetch bit set.
  virtual bool IsValidFetch(long frame) const = 0;
  virtual std::uint32_t Address(long frame) const = 0;
  virtual std::uint32_t Data(long frame) const = 0;
  virtual bool Dbus0(long frame) const = 0;
  virtual bool Dbus1(long frame) const = 0;
  // The frame is an executed instruction.
  virtual bool IsExecuted(long frame) const = 0;
  virtual std::uint32_t PcValue(long frame) const = 0;
};

struct CodeBytes {
  bool failed = true;
  std::vector<std::uint8_t> bytes;  // at most 7
};

constexpr std::size_t kMaxCodeBytes = 7;
// Frames scanned forward before a different executed instruction ends it.
constexpr long kFetchScanLimit = 100;

// The instruction at address a of record b on a 16-bit or a 32-bit bus.
CodeBytes CollectFetch16(const FetchFrames& frames, std::uint32_t a, long b);
CodeBytes CollectFetch32(const FetchFrames& frames, std::uint32_t a, long b);

// "\t" and the address text; while showCode two blanks and seven cells
// ("%02x" of the first `shown` bytes, two blanks after them) separated by
// blanks; four blanks; the mnemonic with every non-printable character a
// blank, or "???" when mnemonic is null.
std::string InstructionLine(const std::string& addressText, const std::vector<std::uint8_t>& bytes, std::size_t shown,
                            bool showCode, const std::string* mnemonic);
// A line of InstructionLine with its code-bytes field left out: the text
// up to the first double blank, a double blank, and what follows the field
// without its leading blanks.
std::string WithoutCodeBytes(const std::string& line);
// The number a line starts with after its leading blanks and tabs (base 16).
std::uint32_t LeadingAddress(const std::string& line);

}  // namespace fxtrace
