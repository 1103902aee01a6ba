// Trace frame fields as the processor definition describes them: named bit
// fields ("name:position:width") and logical fields
// ("name,valueWidth,columnWidth,label:shift,..."), the fixed field-name
// list, value formats, and bit access into 16-byte frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pilothub/results.h"

namespace fxtrace {

constexpr int kFrameBytes = 16;

struct CTraceBitData {
  std::string name;
  std::uint32_t position = 0;
  std::uint32_t width = 0;
  // "name:position:width"; none without a second ":".
  static std::unique_ptr<CTraceBitData> Parse(const std::string& text);
};

struct CTraceHeadData {
  std::string name;
  std::uint32_t valueWidth = 0;
  std::uint32_t columnWidth = 0;
  std::vector<std::string> labels;
  std::vector<std::uint32_t> shifts;
  // "name,valueWidth,columnWidth,label:shift,..."; none with fewer than three
  // commas, a pair without ":" or a missing last pair.
  static std::unique_ptr<CTraceHeadData> Parse(const std::string& text);
};

// The fixed field names; a column's kind is its index here.
enum FieldIndex : int {
  kFieldPC = 0,
  kFieldPCST = 1,
  kFieldTPC = 2,
  kFieldEi = 3,
  kFieldAddress = 4,
  kFieldData = 5,
  kFieldEvent = 6,
  kFieldTag = 7,
  kFieldTagLSB = 8,
  kFieldDataOV = 9,
  kFieldStatus = 10,
  kFieldTrg = 11,
  kFieldST = 12,
  kFieldOther = 13,
  kFieldACK = 14,
  kFieldDMA = 15,
};
constexpr int kFieldCount = 16;
const char* FieldName(int index);
// The index of a name (exact), -1 when it is none of them.
int FieldIndexOf(const std::string& name);

// "%02lx", "%04lx", "%06lx" or "%08lx" by value width (1-32).
const char* ValueFormat(std::uint32_t width);

// The bits position .. position+width-1 of a frame: the 32-bit word holding
// the position (bytes at position / 32 * 4, most significant first),
// shifted right by position mod 32, masked.  A null frame, a width of 0 or a
// position past bit 127 reads 0 (never outside the frame).
std::uint32_t ExtractBits(const std::uint8_t* frame, std::uint32_t position, std::uint32_t width);
// word with bits shift .. shift+width-1 replaced by value.
std::uint32_t InsertBits(std::uint32_t value, std::uint32_t width, std::uint32_t shift, std::uint32_t word);
// 2^width - 1 for widths 0-32.
std::uint32_t MaskOfWidth(std::uint32_t width);

// Names looked up exactly (case counts); a name that is not there answers
// kUnknownName.
constexpr std::uint32_t kUnknownName = static_cast<std::uint32_t>(pilothub::kNotCarriedOut);
struct NamedId {
  const char* name;
  int id;
};
std::uint32_t LookUpExactName(const NamedId* table, std::size_t count, const std::string& name, int* id);

}  // namespace fxtrace
