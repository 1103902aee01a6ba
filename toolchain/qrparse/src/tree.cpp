#include "tree.h"

namespace qrparse {

namespace {
constexpr Type kBasicTypes[] = {
    {1, 0x0008, 0x03, 0}, {2, 0x0008, 0x09, 1},  {3, 0x0008, 0x11, 1},  {4, 0x0008, 0x0A, 2},
    {5, 0x0008, 0x12, 2}, {6, 0x0008, 0x0A, 2},  {7, 0x0008, 0x12, 2},  {8, 0x0008, 0x0C, 4},
    {9, 0x0008, 0x14, 4}, {10, 0x0008, 0x25, 4}, {11, 0x0008, 0x26, 8}, {12, 0x0008, 0x27, 10},
};
constexpr Type kEllipsisType = {15, 0x0008, 0x00, 0};
constexpr Type kBoolType = {16, 0x0008, 0x0A, 2};
}  // namespace

const Type* BasicType(int index) {
  if (index >= 1 && index <= 12) return &kBasicTypes[index - 1];
  if (index == kEllipsis) return &kEllipsisType;
  if (index == kBool) return &kBoolType;
  return nullptr;
}

}  // namespace qrparse
