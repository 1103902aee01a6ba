// Struct and union layout.
#include "structlayout.h"

#include <algorithm>

namespace qrparse {

namespace {

std::uint32_t RoundUp(std::uint32_t v, std::uint32_t to) { return to == 0 ? v : (v + to - 1) / to * to; }

}  // namespace

std::uint32_t LayOut(bool isUnion, std::vector<MemberSlot>& members, unsigned packing, bool downward) {
  std::uint32_t offset = 0;
  std::uint32_t largest = 0;
  unsigned pos = 0;  // bit position in the open storage unit
  for (std::size_t i = 0; i < members.size(); ++i) {
    MemberSlot& m = members[i];
    if (m.width >= 0) {
      unsigned u = m.size;
      if (isUnion) {
        m.offset = 0;
        m.position = downward ? u * 8 - unsigned(m.width) : 0;
        largest = std::max<std::uint32_t>(largest, u);
        continue;
      }
      if (m.width == 0 && m.name.empty()) {
        // Closes the open unit.
        m.offset = offset;
        if (pos != 0) offset += u;
        pos = 0;
        continue;
      }
      if (downward) {
        if (pos == 0) pos = u * 8;
        pos -= unsigned(m.width);
        m.position = pos;
      } else {
        m.position = pos;
        pos += unsigned(m.width);
      }
      m.offset = offset;
      bool open = false;
      if (i + 1 < members.size()) {
        const MemberSlot& n = members[i + 1];
        if (n.width >= 0 && n.size == u && !(n.width == 0 && n.name.empty())) {
          bool fits = downward ? pos != 0 && unsigned(n.width) <= pos : unsigned(n.width) + pos <= u * 8;
          bool same = u != 2 || (n.basicBase == m.basicBase && n.intBase == m.intBase);
          open = fits && same;
        }
      }
      if (!open) {
        pos = 0;
        offset += u;
      }
      continue;
    }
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

}  // namespace qrparse
