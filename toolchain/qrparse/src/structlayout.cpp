// Struct and union layout and their type lines.
#include "structlayout.h"

#include <algorithm>

#include "front.h"

namespace qrparse {

namespace {

std::uint32_t RoundUp(std::uint32_t v, std::uint32_t to) { return to == 0 ? v : (v + to - 1) / to * to; }

}  // namespace

std::uint32_t LayOut(bool isUnion, std::vector<MemberSlot>& members, unsigned packing) {
  std::uint32_t offset = 0;
  std::uint32_t largest = 0;
  for (MemberSlot& m : members) {
    std::uint32_t s = m.size;
    if (m.aggregate && packing != 1) s = RoundUp(s, packing);
    if (isUnion) {
      m.offset = 0;
      largest = std::max(largest, s);
      continue;
    }
    if (packing != 1) {
      if (m.aggregate && s == 0)
        offset = RoundUp(offset, packing);
      else
        offset = RoundUp(offset, std::min<std::uint32_t>(packing, s));
    }
    m.offset = offset;
    offset += s;
  }
  return isUnion ? largest : RoundUp(offset, packing);
}

std::uint16_t TypeNumbers::nextGlobal() {
  if (global_ == 39999) f_.reporter.report(136, "TYPE-INDEX");
  return global_++;
}

std::uint32_t EndStruct(Front& f, TypeNumbers& numbers, OpenStruct& s) {
  std::uint32_t size = LayOut(s.isUnion, s.members, f.settings.packing);
  std::string name = s.tag.substr(0, 1023);
  f.ir.writeRecord("\t%u,%c,\"%s\",%lu,%u\n", unsigned{s.index}, s.isUnion ? 'u' : 's', name.c_str(),
                   static_cast<unsigned long>(size), static_cast<unsigned>(s.members.size()));
  for (const MemberSlot& m : s.members)
    f.ir.writeRecord("\t,\"%s\",%u,%lu\n", m.name.substr(0, 1023).c_str(), unsigned{m.typeIndex},
                     static_cast<unsigned long>(m.offset));
  // The default pointer to the completed type.
  f.ir.writeRecord("\t%u,p,%u,1\n", unsigned{numbers.nextGlobal()}, unsigned{s.index});
  return size;
}

}  // namespace qrparse
