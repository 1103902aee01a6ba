#include "fxfaketarget.h"

#include <cstdio>
#include <new>

namespace fxfake {

namespace {
std::string HexText(ULONG value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
  return buffer;
}
}  // namespace

int FakeTarget::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

CTetherCommand* FakeTarget::GetInterface(int kind) {
  ++interfaceRequests;
  if (!kinds.count(kind)) return nullptr;
  switch (kind) {
    case kTetherInfo: return static_cast<CTetherInfo*>(this);
    case kTetherMapping: return static_cast<CTetherMapping*>(this);
    case kTetherExecution: return static_cast<CTetherExecution*>(this);
    case kTetherOption: return static_cast<CTetherOption*>(this);
    default: return nullptr;
  }
}

int FakeTarget::GetCpuInfo(int kind, ULONG* value) {
  log.push_back("GetCpuInfo " + std::to_string(kind));
  *value = kind == 8 ? byteOrder : 0;
  return 0;
}

int FakeTarget::GetMapAll(CPtrArray& maps) {
  log.push_back("GetMapAll");
  if (failAllocation) throw std::bad_alloc();
  for (const TargetArea& a : areas) {
    auto* m = new CMapObject;
    m->area = a.number;
    m->start = a.start;
    m->size = a.size;
    m->attribute.setName(a.attribute.c_str());
    m->option = a.option.c_str();
    maps.Add(m);
  }
  return getMapAllAnswer;
}

int FakeTarget::GetMap(CMapObject* map) {
  log.push_back("GetMap " + std::to_string(map->area));
  for (const TargetArea& a : areas)
    if (a.number == map->area) {
      map->start = a.start;
      map->size = a.size;
      map->attribute.setName(a.attribute.c_str());
      return 0;
    }
  return -1;
}

int FakeTarget::SetMap(CMapObject* map) {
  log.push_back("SetMap " + std::to_string(map->area) + " " + HexText(map->start) + " " + HexText(map->size) + " " +
                map->attribute.name());
  auto at = setMapAnswerAt.find(map->start);
  const int answer = at != setMapAnswerAt.end() ? at->second : setMapAnswer;
  if (answer < 0 || !keepSetAreas) return answer;
  for (TargetArea& a : areas)
    if (a.number == map->area) {
      a = {map->area, map->start, map->size, map->attribute.name(), static_cast<const char*>(map->option)};
      return answer;
    }
  areas.push_back({map->area, map->start, map->size, map->attribute.name(), static_cast<const char*>(map->option)});
  return answer;
}

int FakeTarget::ClearMap(CMapObject* map) {
  log.push_back("ClearMap " + std::to_string(map->area));
  if (clearMapAnswer < 0) return clearMapAnswer;
  for (auto it = areas.begin(); it != areas.end(); ++it)
    if (it->number == map->area) {
      areas.erase(it);
      break;
    }
  return clearMapAnswer;
}

int FakeTarget::CanUseMapAttribute(CString* name) {
  log.push_back(std::string("CanUseMapAttribute ") + static_cast<const char*>(*name));
  return 1;
}

int FakeTarget::ResetIfPending() {
  log.push_back("ResetIfPending");
  return 0;
}

int FakeTarget::SetOption(int kind, CDWordArray& values) {
  std::vector<DWORD> list;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) list.push_back(values[i]);
  options.emplace_back(kind, list);
  log.push_back("SetOption " + std::to_string(kind));
  return 0;
}

}  // namespace fxfake
