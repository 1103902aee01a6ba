// Struct and union layout of members that are not bit fields, and the
// type lines that describe a completed struct or union.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrparse {

struct Front;

struct MemberSlot {
  std::string name;
  std::uint16_t typeIndex;
  std::uint32_t size;
  bool aggregate;
  std::uint32_t offset;  // set by LayOut
};

// Lays out the members in order with packing 1, 2 or 4; answers the size.
std::uint32_t LayOut(bool isUnion, std::vector<MemberSlot>& members, unsigned packing);

// A struct or union whose body is being read.
struct OpenStruct {
  bool isUnion = false;
  std::uint16_t index = 0;
  std::string tag;
  std::vector<MemberSlot> members;
};

// Type indexes handed out to types made at file scope.
class TypeNumbers {
 public:
  explicit TypeNumbers(Front& f) : f_(f) {}
  std::uint16_t nextGlobal();

 private:
  Front& f_;
  std::uint16_t global_ = 64;
};

// Lays out s and writes its struct line, member lines and the line of the
// default pointer to it; answers its size.
std::uint32_t EndStruct(Front& f, TypeNumbers& numbers, OpenStruct& s);

}  // namespace qrparse
