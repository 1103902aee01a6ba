// Struct and union layout of members that are not bit fields, and the
// type lines that describe a completed struct or union.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrparse {

struct Front;

struct Type;

struct MemberSlot {
  std::string name;
  std::uint16_t typeIndex;
  std::uint32_t size;
  bool aggregate;
  std::uint32_t offset;  // set by LayOut
  // Bit fields: the width (-1 for other members), whether the declared
  // type is a basic type and whether it is int or unsigned int; LayOut
  // sets the first bit.
  int width = -1;
  bool basicBase = true;
  bool intBase = true;
  unsigned position = 0;
  Type* type = nullptr;
  std::uint16_t hash = 0;
};

// Lays out the members in order with packing 1, 2 or 4 (bit positions
// counting down under downward); answers the size.
std::uint32_t LayOut(bool isUnion, std::vector<MemberSlot>& members, unsigned packing, bool downward = false);

}  // namespace qrparse
