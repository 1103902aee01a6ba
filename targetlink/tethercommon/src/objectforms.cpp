// Register, map, fill and copy forms of the target objects.
#include "tethercommon/objectforms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tetherif/objectsettings.h"
#include "win/text.h"

namespace tethercommon {

bool IsVorn(int code) { return code == 0x200 || code == 0x280 || code == 0x2A0 || code == 0x2C0 || code == 0x700; }

bool IsQuor(int code) { return code == 0x1000 || code == 0x4000 || code == 0x40E0; }

int CpuInfoValue(TetherMan& man, PRCpuinf& cpu, int product, int kind, ULONG* value) {
  switch (kind) {
    case 0:
      return man.getCpuInf(&cpu);
    case 1:
      if (value) *value = static_cast<ULONG>(product);
      return 0;
    case 8:
    case 9:
    case 10:
      if (value) *value = static_cast<ULONG>(cpu[kind == 8 ? 0 : kind == 9 ? 4 : 6]);
      return 0;
    default:
      return 0;
  }
}

int RegisterInfoInto(TetherMan& man, CTetherRegInfo* info, bool renameLo) {
  PRReginf block{};
  int r = man.getRegInf(&block);
  if (r < 0) return r;
  if (info) {
    info->count = block.count;
    info->second = block.second;
    for (int i = 0; i < block.count && block.entries; ++i) {
      auto* reg = new CTetherReg;
      const PRRegEntry& e = block.entries[i];
      std::size_t n = strnlen(e.name, sizeof e.name);
      std::memcpy(reg->name, e.name, std::min<std::size_t>(n, 15));
      if (renameLo && n <= 2 && zw::StartsWithNoCase("L0", std::string_view(e.name, n))) std::strcpy(reg->name, "LO");
      reg->id = e.a;
      reg->size = e.b;
      reg->offset = e.c;
      info->registers.Add(reg);
    }
  }
  delete[] block.entries;
  return 0;
}

int ReadRegistersInto(RelayMan& relay, int bank, int count, const int* ids, CPtrArray& values) {
  if (count < 0 || (count > 0 && !ids)) return -1;
  std::vector<unsigned long> read(static_cast<std::size_t>(count > 0 ? count : 1), 0);
  int n = count;
  int b = bank;
  int r = relay.GetReg(b, ids, read.data(), n);
  if (r >= 0)
    for (int i = 0; i < n && i < count; ++i) values.Add(new CTetherRegisterValue{static_cast<LONG>(read[i])});
  return r;
}

int WriteRegistersFrom(RelayMan& relay, int bank, int count, const int* ids, CPtrArray& values) {
  if (count < 0 || count > values.GetSize() || (count > 0 && !ids)) return -1;
  std::vector<int> data(static_cast<std::size_t>(count > 0 ? count : 1), 0);
  for (int i = 0; i < count; ++i) {
    auto* v = static_cast<CTetherRegisterValue*>(values[i]);
    data[static_cast<std::size_t>(i)] = v ? v->value : 0;
  }
  int b = bank;
  return relay.SetReg(b, ids, data.data(), count);
}

void FillMapObject(CMapObject& map, unsigned long start, int size, int options, const CString& name) {
  map.start = static_cast<ULONG>(start);
  map.size = static_cast<ULONG>(size);
  map.attribute.value_ = -1;
  map.attribute.setName(name);
  char text[16];
  std::snprintf(text, sizeof text, "%d", options);
  map.option = text;
}

CString MapAttributeName(const CString& settings, int code) {
  return tetherif::SettingKeyOf(settings, "MapAttribute", code & ~0x80, 32768);
}

int MapInto(RelayMan& relay, CMapObject& map, const CString& settings) {
  unsigned long start = 0;
  int size = 0, code = 0, options = 0;
  int r = relay.GetMap(map.area, start, size, code, options);
  FillMapObject(map, start, size, options, MapAttributeName(settings, code));
  return r;
}

int MapAllInto(RelayMan& relay, CPtrArray& maps, const CString& settings) {
  unsigned count = 0;
  int* areas = nullptr;
  unsigned long* starts = nullptr;
  int *sizes = nullptr, *codes = nullptr, *options = nullptr;
  int r = relay.GetMapAll(count, areas, starts, sizes, codes, options);
  if (r >= 0 && areas && starts && sizes && codes && options) {
    for (unsigned i = 0; i < count; ++i) {
      auto* map = new CMapObject;
      map->area = areas[i];
      FillMapObject(*map, starts[i], sizes[i], options[i], MapAttributeName(settings, codes[i]));
      maps.Add(map);
    }
  }
  delete[] areas;
  delete[] starts;
  delete[] sizes;
  delete[] codes;
  delete[] options;
  return r;
}

int FillInPieces(RelayMan& relay, unsigned long address, int length, int patternLength, const unsigned char* pattern,
                 int piece) {
  if (piece <= 0 || patternLength <= 0 || !pattern) return -1;
  std::vector<unsigned char> rotated(static_cast<std::size_t>(patternLength));
  int remaining = length;
  long done = 0;
  int last = 0;
  while (remaining > 0) {
    int n = std::min(remaining, piece);
    int shift = static_cast<int>(done % patternLength);
    for (int i = 0; i < patternLength; ++i) rotated[static_cast<std::size_t>(i)] = pattern[(shift + i) % patternLength];
    last = relay.FillMem(address + static_cast<unsigned long>(done), n, patternLength, rotated.data());
    if (last < 0) break;
    done += n;
    remaining -= n;
  }
  return last;
}

int CopyInPieces(RelayMan& relay, unsigned long source, int length, unsigned long destination, int piece) {
  if (piece <= 0) return -1;
  int remaining = length;
  int last = 0;
  while (remaining > 0) {
    int n = std::min(remaining, piece);
    last = relay.CopyMem(source, n, destination);
    if (last < 0) break;
    source += static_cast<unsigned long>(n);
    destination += static_cast<unsigned long>(n);
    remaining -= n;
  }
  return last;
}

}  // namespace tethercommon
