// The values of a debug attribute record by its attribute number, as the
// debug copy writes them and the block-size walk passes over them.
#pragma once

#include <cstdint>

namespace qrbind {

struct AttributeLayout {
  bool known;
  std::uint8_t numbers;    // required numbers
  std::uint8_t optional;   // optional numbers after them (a list ends at the first one absent)
  bool nameAfterOptional;  // a name follows when every optional number was there
  bool toRecord;           // numbers and single bytes up to the next record
  bool dropOptional;       // the copy leaves the optional numbers out
};

namespace attributes {
constexpr AttributeLayout kUnknown{false, 0, 0, false, false, false};
constexpr AttributeLayout layoutOf(std::uint32_t n) {
  switch (n) {
    case 1:
    case 2:
    case 9:
      return {true, 1, 0, false, false, false};
    case 3:
    case 4:
    case 5:
    case 8:
      return {true, 0, 0, false, false, false};
    case 7:
      return {true, 2, 2, false, false, false};
    case 10:
      return {true, 1, 1, false, false, true};
    case 12:
      return {true, 2, 3, false, false, false};
    case 16:
      return {true, 1, 2, true, false, false};
    case 19:
      return {true, 0, 2, false, false, false};
    case 62:
      return {true, 2, 0, false, false, false};
    case 64:
      return {true, 0, 0, false, true, false};
    default:
      return kUnknown;
  }
}
// Every attribute number a layout is known for is below kTableSize.
constexpr std::uint32_t kTableSize = 65;
struct Table {
  AttributeLayout rows[kTableSize];
  constexpr Table() : rows{} {
    for (std::uint32_t n = 0; n < kTableSize; ++n) rows[n] = layoutOf(n);
  }
};
inline constexpr Table kTable{};
}  // namespace attributes

inline AttributeLayout attributeLayout(std::uint32_t n) {
  return n < attributes::kTableSize ? attributes::kTable.rows[n] : attributes::kUnknown;
}

}  // namespace qrbind
