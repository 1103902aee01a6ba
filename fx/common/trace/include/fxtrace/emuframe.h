// Frames of the emulators' bus-cycle trace as the processor definition
// describes them: bit fields counted least significant bit first across the
// frame's bytes, headers built from fields (name,width,field:shift,...),
// status letters, the well-known bit positions, and the texts made from
// them (value formats by width, data radix, byte lanes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fxtrace/fields.h"

namespace fxtrace {

// Width bits from bit position of a frame of frameBytes bytes (bit n is bit
// n mod 8 of byte n / 8); at most 64 bits.  Bits past the frame, and every
// bit of a null frame, read 0.
std::uint64_t EmuBits(const std::uint8_t* frame, std::size_t frameBytes, std::uint32_t position, std::uint32_t width);

struct EmuHeadDef {
  std::string name;
  std::uint32_t width = 0;
  std::vector<std::string> items;
  std::vector<std::uint32_t> shifts;
  // "name,width,field:shift,..."; none without the ',' after the width, an
  // item without ':' or no item at all.
  static std::unique_ptr<EmuHeadDef> Parse(const std::string& text);
};

struct EmuStatusDef {
  std::string name;
  std::string text;  // the rest after the first ':', untrimmed
  char letter() const { return text.empty() ? ' ' : text[0]; }
  // "name:text"; none without ':'.
  static std::unique_ptr<EmuStatusDef> Parse(const std::string& text);
};

// Access to a processor definition's section: a string (the fallback when
// the key is absent) and an integer.
struct EmuConfig {
  std::function<std::string(const std::string& key, const std::string& fallback)> text;
  std::function<std::int32_t(const std::string& key, std::int32_t fallback)> number;
};

class EmuFrameDescription {
 public:
  std::vector<std::unique_ptr<CTraceBitData>> fields;
  std::vector<std::unique_ptr<EmuHeadDef>> heads;
  std::vector<std::unique_ptr<EmuStatusDef>> statuses;
  std::vector<std::unique_ptr<EmuStatusDef>> triggerStatuses;
  // The bit positions of the "...Bit" keys.
  std::uint32_t pcValidBit = 0, addressValidBit = 0, dataValidBit = 0, triggerBit = 0, executeBit = 0, fetchBit = 0,
                readBit = 0, writeBit = 0, dbus0Bit = 0, dbus1Bit = 0, scopeValidBit = 0, otherBit = 0;
  int pcHeader = -1, addressHeader = -1, dataHeader = -1;
  // "FrameSize" in bytes; fields reaching past it are dropped when read.
  std::size_t frameBytes = 28;

  // Empties everything, then reads "PodData%d"/"CntData%d",
  // "PodHeadData%d"/"CntHeadData%d", "PodStatusData%d"/"CntStatusData%d",
  // "PodTrgStatusData%d" (each family up to its first empty value), the bit
  // positions and the three header names.  Fields past the frame size or
  // wider than 64 bits, and headers wider than 64 bits or shifted past
  // bit 63, are dropped.
  void Read(const EmuConfig& config);
  void Clear();

  // The first field or header of a name, without regard to case.
  const CTraceBitData* Field(const std::string& name) const;
  int HeadIndex(const std::string& name) const;
  const EmuHeadDef* Head(int index) const {
    return index >= 0 && std::size_t(index) < heads.size() ? heads[std::size_t(index)].get() : nullptr;
  }
  const EmuStatusDef* Status(const std::string& name) const;

  std::uint64_t FieldValue(const std::uint8_t* frame, const CTraceBitData& field) const {
    return EmuBits(frame, frameBytes, field.position, field.width);
  }
  std::uint64_t NamedField(const std::uint8_t* frame, const std::string& name) const;
  bool Bit(const std::uint8_t* frame, std::uint32_t position) const {
    return EmuBits(frame, frameBytes, position, 1) != 0;
  }
  // OR of each item's field value shifted by its shift; an item that names
  // no field adds nothing.
  std::uint64_t HeadValue(const std::uint8_t* frame, int index) const;
};

// The text of a record column the families show alike, from its field's
// value and width: "event out" (the bits, most significant first), "bus
// size" and "access size" (two digits), "Ei" and "Eo"; false for another
// column.
bool SharedColumnText(const std::string& column, std::uint64_t value, std::uint32_t widthBits, std::string& text);

// The value format of a width in bits: index (w - 1) / 8 of "%02lx" ...
// "%016I64x", as digits; the value printed in hexadecimal with at least
// that many digits.
std::string EmuHexText(std::uint64_t value, std::uint32_t widthBits);
// Hexadecimal with at least digits digits (lower case), as printf's
// "%0*x" of a 64-bit value.
std::string HexPadded(std::uint64_t value, int digits);

// A data value for byte index n (0-3: 1 to 4 bytes) in a radix: 0 binary
// (8 (n + 1) digits), 1 signed decimal of n + 1 bytes ("%12d"), 2 unsigned
// decimal ("%12u"), otherwise hexadecimal by the value format of index n.
std::string RadixText(std::uint32_t value, int radix, int n);

// The access width of a status value by bits 15 and 14: 1 byte (low 8
// bits kept), 2 bytes (low 16 bits) or 4 bytes (all).
struct SizedData {
  int width;
  std::uint32_t value;
};
SizedData GeneralAccess(std::uint32_t status, std::uint32_t raw);

// The byte-lane rule: the bus width from status bits 15-14, the access
// bytes from bits 13-12 (1 on an 8-bit bus, at most 2 on a 16-bit bus),
// the lane as the address modulo the bus bytes (wordBytes when not 0);
// the lane and width are kept inside the 32-bit value.
struct LaneAccess {
  int busBytes;
  int width;
  int lane;
  std::uint32_t value;    // (raw >> 8 lane) cut to width bytes
  std::uint32_t inPlace;  // raw with every byte but the accessed ones cleared
  int textStart;          // first digit of the lane text in "%08lx"
};
LaneAccess ByteLaneAccess(std::uint32_t status, std::uint32_t address, std::uint32_t raw, int wordBytes = 0);
// The 2 width digits of the lane text.
std::string LaneText(const LaneAccess& lane);

}  // namespace fxtrace
