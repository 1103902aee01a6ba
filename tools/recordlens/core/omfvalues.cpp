// The symbol access's values of logged accesses: walking a variable's type
// down to the scalar an access touches, the member path of the access, the
// value as its C type writes it, and byte positions on big-endian targets.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "omfinternal.h"
#include "recordlens/omfwrapper.h"
#include "symbols/omf.h"

namespace recordlens {
namespace {

std::string Printf(const char* format, unsigned value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
std::string PrintSigned(std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}
std::string CharText(DWORD value) {
  const unsigned byte = value & 0xFF;
  char text[32];
  std::snprintf(text, sizeof text, "0x%02x '%c'", byte,
                std::isprint(static_cast<int>(byte)) ? static_cast<int>(byte) : '.');
  return text;
}
std::string ByAccessSize(DWORD value, int accessSize) {
  if (accessSize == 1) return CharText(value);
  if (accessSize == 2) return Printf("0x%04x", value & 0xFFFF);
  return Printf("0x%08x", value);
}
std::int32_t SignExtend(DWORD value, int size) {
  if (size == 1) return static_cast<std::int8_t>(value & 0xFF);
  if (size == 2) return static_cast<std::int16_t>(value & 0xFFFF);
  return static_cast<std::int32_t>(value);
}

// The type a typedef or qualifier chain ends in.
std::unique_ptr<OmfTypeInfo> Resolved(OmfWrapper& w, int index, const char* source) {
  int aggregate = 0;
  return w.ResolveTypeIndex(index, source, aggregate);
}

}  // namespace

struct OmfWrapper::WalkOptions {
  bool memberMode = false;  // FormatMemberValue: bytes always taken out of the word
  bool byAccessSize = false;
  bool hex = false;
  DWORD objectAddress = 0;  // memberMode: the member to format
};

OmfWrapper::MemberAt OmfWrapper::LocateStructMember(const OmfTypeInfo& type, DWORD& base, const char* source,
                                                    DWORD accessAddress, std::unique_ptr<OmfTypeInfo>& member,
                                                    const char** memberName) {
  member.reset();
  std::optional<OmfMemberList> members = GetRecordMembers(type);
  if (!members) return MemberAt::kBeyond;
  const std::uint64_t access = accessAddress;
  if (access < base || access >= std::uint64_t{base} + static_cast<std::uint32_t>(members->recordSize))
    return MemberAt::kBeyond;
  const OmfMember* hit = nullptr;
  std::uint64_t hitAddress = 0;
  for (const OmfMember& m : members->members) {
    const std::uint64_t address = std::uint64_t{base} + static_cast<std::uint32_t>(m.offset);
    if (address == access) {
      hit = &m, hitAddress = address;
      break;
    }
    if (address < access) hit = &m, hitAddress = address;
  }
  if (!hit) return MemberAt::kPadding;
  if (hitAddress < access) {
    // Inside the member, or in the padding behind a scalar.
    std::unique_ptr<OmfTypeInfo> resolved = Resolved(*this, hit->typeIndex, source);
    if (resolved && !IsValueAggregate(*resolved) && access >= hitAddress + static_cast<std::uint32_t>(resolved->size))
      return MemberAt::kPadding;
  }
  base = static_cast<DWORD>(hitAddress);
  member = GetTypeInfo(hit->typeIndex, source);
  if (memberName) *memberName = hit->name;
  return MemberAt::kMember;
}

std::unique_ptr<OmfTypeInfo> OmfWrapper::LocateUnionMember(const OmfTypeInfo& type, DWORD& base, const char* source,
                                                           DWORD accessAddress, int accessSize, const char** memberName,
                                                           int wantedKind, int depth) {
  std::optional<OmfMemberList> members = GetRecordMembers(type);
  if (!members || depth > kMaxTypeDepth) return nullptr;
  std::unique_ptr<OmfTypeInfo> chosen;
  const OmfMember* chosenMember = nullptr;
  int chosenLeaf = 0;
  for (const OmfMember& m : members->members) {
    std::unique_ptr<OmfTypeInfo> t = GetTypeInfo(m.typeIndex, source);
    if (!t) continue;
    const std::uint64_t start = std::uint64_t{base} + static_cast<std::uint32_t>(m.offset);
    if (accessAddress < start || accessAddress >= start + static_cast<std::uint32_t>(t->size)) continue;
    AccessLeaf leaf;
    const int size = LeafWalk(*t, accessAddress, accessSize, source, static_cast<DWORD>(start), leaf, depth + 1);
    const bool wanted = wantedKind != 0 && size >= 0 && leaf.kind == wantedKind;
    // A double covers an access only when nothing else does.
    if (wanted || !chosen || (chosenLeaf == 8 && size != 8) || (size > chosenLeaf && size != 8)) {
      chosen = std::move(t);
      chosenMember = &m;
      chosenLeaf = size;
    }
    if (wanted) break;
  }
  if (!chosen) return nullptr;
  base += static_cast<std::uint32_t>(chosenMember->offset);
  if (memberName) *memberName = chosenMember->name;
  return chosen;
}

int OmfWrapper::LeafWalk(const OmfTypeInfo& type, DWORD accessAddress, int accessSize, const char* source, DWORD base,
                         AccessLeaf& leaf, int depth) {
  leaf = AccessLeaf{};
  leaf.kind = type.kind;
  std::unique_ptr<OmfTypeInfo> owned;
  const OmfTypeInfo* current = &type;
  for (;; ++depth) {
    if (depth > kMaxTypeDepth) return -1;
    const OmfTypeInfo& t = *current;
    std::unique_ptr<OmfTypeInfo> next;
    if (OTyph* record = RecordDataOf(t)) {
      if (record->GetRecordKind() == 's') {
        const MemberAt at = LocateStructMember(t, base, source, accessAddress, next, nullptr);
        if (at != MemberAt::kMember) {
          leaf.kind = t.kind;
          leaf.base = accessAddress;
          leaf.inStructLeaf = true;
          return accessSize;
        }
      } else if (record->GetRecordKind() == 'u') {
        next = LocateUnionMember(t, base, source, accessAddress, accessSize, nullptr, 0, depth);
      } else {
        return -1;
      }
    } else if (t.kind == 'g') {
      return -1;
    } else if (t.kind == 'T' || t.kind == 'n') {
      next = GetTypeInfo(BaseIndexOf(t), source);
    } else if (t.kind == 'Z') {
      next = GetTypeInfo(BaseIndexOf(t), source);
      if (!next || accessAddress < base) return -1;
      const std::uint32_t element = next->size > 0 ? static_cast<std::uint32_t>(next->size) : 0;
      if (element >= 1) base += element * ((accessAddress - base) / element);
    } else {
      leaf.kind = t.kind;
      leaf.base = base;
      leaf.isDouble = IsDoubleCode(t.kind);
      return t.size;
    }
    if (!next) return -1;
    owned = std::move(next);
    current = owned.get();
  }
}

int OmfWrapper::LocateAccessLeaf(const OmfTypeInfo& type, DWORD accessAddress, int accessSize, const char* source,
                                 DWORD base, AccessLeaf& leaf) {
  return LeafWalk(type, accessAddress, accessSize, source, base, leaf, 0);
}

int OmfWrapper::AppendMemberPath(const OmfTypeInfo& type, const char* source, DWORD accessAddress, int accessSize,
                                 DWORD base, int wantedKind, std::string& path) {
  std::unique_ptr<OmfTypeInfo> owned;
  const OmfTypeInfo* current = &type;
  for (int depth = 0; depth <= kMaxTypeDepth; ++depth) {
    const OmfTypeInfo& t = *current;
    std::unique_ptr<OmfTypeInfo> next;
    const char* name = nullptr;
    if (OTyph* record = RecordDataOf(t)) {
      if (record->GetRecordKind() == 's') {
        if (LocateStructMember(t, base, source, accessAddress, next, &name) != MemberAt::kMember) return accessSize;
      } else if (record->GetRecordKind() == 'u') {
        next = LocateUnionMember(t, base, source, accessAddress, accessSize, &name, wantedKind, depth);
        if (!next) {
          // No member covers the access: the largest one with the offset in it.
          std::optional<OmfMemberList> members = GetRecordMembers(t);
          const OmfMember* largest = nullptr;
          int largestSize = -1;
          for (const OmfMember& m : members->members)
            if (std::unique_ptr<OmfTypeInfo> mt = GetTypeInfo(m.typeIndex, source); mt && mt->size > largestSize)
              largest = &m, largestSize = mt->size;
          if (largest) {
            path += std::string(".") + (largest->name ? largest->name : "");
            path += Printf("+0x%08x", accessAddress - base - static_cast<std::uint32_t>(largest->offset));
          }
          return accessSize;
        }
      } else {
        return accessSize;
      }
      path += std::string(".") + (name ? name : "");
    } else if (t.kind == 'T' || t.kind == 'n') {
      next = GetTypeInfo(BaseIndexOf(t), source);
    } else if (t.kind == 'Z') {
      next = GetTypeInfo(BaseIndexOf(t), source);
      if (!next) return -1;
      const std::int64_t element = next->size;
      const std::int64_t index = element < 1 ? 0 : (std::int64_t{accessAddress} - base) / element;
      if (index < 0 || index > GetArrayUpperBound(t) || std::int64_t{accessAddress} < base) {
        path.clear();
        return static_cast<int>(element);
      }
      path += "[" + std::to_string(index) + "]";
      base += static_cast<std::uint32_t>(element * index);
    } else if (t.kind == 'g') {
      return t.size;
    } else {
      return t.size;
    }
    if (!next) return -1;
    owned = std::move(next);
    current = owned.get();
  }
  return -1;
}

std::string OmfWrapper::FormatWalk(const OmfTypeInfo& type, DWORD base, const char* source, DWORD value,
                                   DWORD accessAddress, int accessSize, const double* doubleValue,
                                   const WalkOptions& options) {
  const DWORD target = options.memberMode ? options.objectAddress : accessAddress;
  const std::string raw = Printf("0x%x", value);
  std::unique_ptr<OmfTypeInfo> owned;
  const OmfTypeInfo* current = &type;
  for (int depth = 0; depth <= kMaxTypeDepth; ++depth) {
    const OmfTypeInfo& t = *current;
    std::unique_ptr<OmfTypeInfo> next;
    if (OTyph* record = RecordDataOf(t)) {
      if (record->GetRecordKind() == 's') {
        const MemberAt at = LocateStructMember(t, base, source, target, next, nullptr);
        if (at == MemberAt::kPadding && options.byAccessSize) return ByAccessSize(value, accessSize);
        if (at != MemberAt::kMember) return raw;
      } else if (record->GetRecordKind() == 'u') {
        next = LocateUnionMember(t, base, source, target, accessSize, nullptr, 0, depth);
      } else {
        return raw;
      }
    } else if (t.kind == 'T' || t.kind == 'n') {
      next = GetTypeInfo(BaseIndexOf(t), source);
    } else if (t.kind == 'Z') {
      next = GetTypeInfo(BaseIndexOf(t), source);
      if (next && next->size >= 1 && target >= base)
        base += static_cast<std::uint32_t>(next->size) * ((target - base) / static_cast<std::uint32_t>(next->size));
    } else if (t.kind == 'g') {
      return raw;
    } else {
      // A scalar: bytes and halfwords come out of the word at their place.
      DWORD v = value;
      const int size = t.size;
      if ((options.memberMode || options.byAccessSize) && (size == 1 || size == 2) && accessSize > size) {
        std::int64_t o = std::int64_t{base} - accessAddress;
        if (o < 0 || o + size > accessSize) o = 0;
        const std::int64_t shift = byteOrder_ == 1 ? 8 * (accessSize - o - size) : 8 * o;
        v = (value >> shift) & (size == 1 ? 0xFFu : 0xFFFFu);
      }
      const bool hex = options.hex;
      switch (t.kind) {
        case 'N':
        case 0xCA:
          return hex ? Printf("0x%x", v) : PrintSigned(static_cast<std::int32_t>(v));
        case 0xC2:
          return hex ? Printf("0x%x", v & 0xFF) : PrintSigned(SignExtend(v, 1));
        case 'O':
        case 'P':
          return Printf("%#.8x", v);
        case 0xB0:
        case 0xB3:
          return hex ? Printf("0x%08x", v) : PrintSigned(SignExtend(v, size));
        case 0xB1:
        case 0xCD:
          return hex ? Printf("0x%08x", v) : Printf("%u", v);
        case 0xB2:
        case 0xC3:
          return CharText(v);
        case 0xB4:
          return hex ? Printf("0x%04x", v & 0xFFFF) : PrintSigned(static_cast<std::int32_t>(v & 0xFFFF));
        case 0xB5:
          if (!hex) return PrintSigned(SignExtend(v, 2));
          if (!options.memberMode && !options.byAccessSize && SignExtend(v, 2) < 0) return Printf("0x%04x", v);
          return Printf("0x%04x", v & 0xFFFF);
        case 0xC9:
          return hex ? Printf("0x%04x", v & 0xFFFF) : Printf("%u", v & 0xFFFF);
        case 0xC4:
        case 0xCB: {
          if (!doubleValue) return "??";
          char text[64];
          std::snprintf(text, sizeof text, "%g", *doubleValue);
          return text;
        }
        case 0xC6: {
          float f = 0;
          std::memcpy(&f, &v, sizeof f);
          char text[64];
          std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
          return text;
        }
        default:
          return !options.memberMode && options.byAccessSize ? ByAccessSize(v, accessSize) : Printf("0x%x", v);
      }
    }
    if (!next) return raw;
    owned = std::move(next);
    current = owned.get();
  }
  return raw;
}

std::string OmfWrapper::FormatAccessValue(const OmfTypeInfo& type, DWORD base, const char* source, DWORD value,
                                          DWORD accessAddress, int accessSize, const double* doubleValue,
                                          bool byAccessSize, bool hex) {
  WalkOptions options;
  options.byAccessSize = byAccessSize;
  options.hex = hex;
  return FormatWalk(type, base, source, value, accessAddress, accessSize, doubleValue, options);
}

std::string OmfWrapper::FormatMemberValue(const OmfTypeInfo& type, DWORD base, const char* source, int accessSize,
                                          DWORD value, DWORD accessAddress, DWORD objectAddress,
                                          const double* doubleValue, bool hex, int& size, int& kind) {
  size = type.size;
  kind = type.kind;
  WalkOptions options;
  options.memberMode = true;
  options.hex = hex;
  options.objectAddress = objectAddress;
  return FormatWalk(type, base, source, value, accessAddress, accessSize, doubleValue, options);
}

void OmfWrapper::MapAccessAddress(int typeCode, int typeSize, bool bigEndian, int accessSize, DWORD objectStart,
                                  DWORD& address) {
  if (!bigEndian) return;
  // The unit is the object itself: 8 bytes for doubles, else its size.
  int width = 0;
  switch (typeCode) {
    case 'O':
    case 'P':
    case 0xB0:
    case 0xB1:
    case 0xB3:
    case 0xC6:
    case 0xC9:
    case 0xCA:
    case 0xCD:
    case 'N':
    case 0xB4:
    case 0xB5:
      width = typeSize == 2 || typeSize == 4 ? typeSize : 0;
      break;
    case 0xC4:
    case 0xCB:
      width = 8;
      break;
    default:
      return;
  }
  if (width == 0 || accessSize >= width || address < objectStart) return;
  const DWORD o = (address - objectStart) % static_cast<DWORD>(width);
  if (static_cast<int>(o) > width - accessSize) return;
  address = address - o + static_cast<DWORD>(width - accessSize) - o;
}

}  // namespace recordlens
