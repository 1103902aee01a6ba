#include "projhub/memorymap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "projhub/hexformat.h"
#include "projhub/pathhelpers.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "win/textfile.h"

namespace projhub {

namespace {

struct AreaKind {
  const char* name;
  UINT text;
};

const AreaKind kAreaKinds[] = {{"IO", 5010},    {"RAM", 5011},    {"ROM", 5012},    {"HEAP", 5013},
                               {"STACK", 5014}, {"INTTBL", 5015}, {"VECTOR", 5015}, {"RESERVED", 5016}};
const AreaKind kAreaSections[] = {{"data.s", 5011},    {"data.m", 5011},    {"data.l", 5011},
                                  {"code.s", 5012},    {"code.m", 5012},    {"code.l", 5012},
                                  {"romdata.s", 5012}, {"romdata.m", 5012}, {"romdata.l", 5012}};

bool ParseAreaHex(std::string text, DWORD& value) {
  text.erase(0, text.find_first_not_of(" \t"));
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
  if (text.empty() || text.size() > 8) return false;
  char* end = nullptr;
  value = static_cast<DWORD>(std::strtoul(text.c_str(), &end, 16));
  return end && *end == '\0';
}

void ReorderAreas(MemoryAreas& areas, const std::vector<std::size_t>& order) {
  MemoryAreas sorted;
  for (std::size_t i : order) {
    sorted.starts.push_back(areas.starts[i]);
    sorted.ends.push_back(areas.ends[i]);
    sorted.sizes.push_back(areas.sizes[i]);
    sorted.names.push_back(areas.names[i]);
  }
  areas = std::move(sorted);
}

std::string MemoryLine(const char* hexFormat, const std::string& name, DWORD origin, DWORD length, bool section) {
  const std::string label = section ? name : (name + std::string(name.size() < 6 ? 6 - name.size() : 0, ' '));
  return "    " + label + " : origin=" + FormatHexNumber(hexFormat, origin) +
         " length=" + FormatHexNumber(hexFormat, length) + "\r\n";
}

// Renames the numbered kind ("IO", "RESERVED") in address order when the
// list holds more than one of it.
void NumberArea(MemoryAreas& areas, std::size_t i, std::size_t count) {
  if (count > 1) areas.names[i] = MakeUniqueAreaName(areas.names, areas.names[i]);
}

std::size_t CountNamed(const MemoryAreas& areas, const char* name) {
  return static_cast<std::size_t>(std::count_if(areas.names.begin(), areas.names.end(),
                                                [name](const std::string& n) { return SameNoCase(n, name); }));
}

}  // namespace

void ParseAreaList(const char* text, MemoryAreas& areas) {
  areas = MemoryAreas();
  const std::string all = Str(text);
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    const std::size_t first = line.find(';');
    const std::size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    if (second == std::string::npos) continue;
    DWORD start = 0, size = 0;
    if (!ParseAreaHex(line.substr(0, first), start) || !ParseAreaHex(line.substr(first + 1, second - first - 1), size))
      continue;
    std::string name = line.substr(second + 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    areas.starts.push_back(start);
    areas.sizes.push_back(size);
    areas.ends.push_back(start + size - 1);
    areas.names.push_back(name);
  }
}

void SortAreasAscending(MemoryAreas& areas) {
  std::vector<std::size_t> order(areas.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return areas.starts[a] < areas.starts[b]; });
  ReorderAreas(areas, order);
}

void SortAreasDescending(MemoryAreas& areas) {
  std::vector<std::size_t> order(areas.size());
  std::iota(order.begin(), order.end(), 0);
  // Equal starts: the later area first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return areas.starts[a] != areas.starts[b] ? areas.starts[a] > areas.starts[b] : a > b;
  });
  ReorderAreas(areas, order);
}

DWORD LengthBelowLimit(DWORD limit, DWORD start, DWORD end) {
  if (start >= limit) return 0;
  if (end < limit) return end - start + 1;
  return limit - start;
}

std::string FormatHexField(const char* hexFormat, DWORD value) {
  std::string text = FormatHexNumber(hexFormat, value);
  if (text.size() < 12) text.append(12 - text.size(), ' ');
  return text;
}

std::string MakeUniqueAreaName(const std::vector<std::string>& list, const std::string& name) {
  for (int n = 1; n <= 999; ++n) {
    const std::string candidate = name + std::to_string(n);
    if (std::none_of(list.begin(), list.end(), [&](const std::string& e) { return SameNoCase(e, candidate); }))
      return candidate;
  }
  return name;
}

void WriteLinkerMemoryMap(const char* hexFormat, const char* areaText, std::string& text, BOOL& heap) {
  MemoryAreas areas;
  ParseAreaList(areaText, areas);
  SortAreasAscending(areas);
  const std::size_t io = CountNamed(areas, "IO"), reserved = CountNamed(areas, "RESERVED");
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const DWORD start = areas.starts[i], end = areas.ends[i], size = areas.sizes[i];
    const std::string& name = areas.names[i];
    if (SameNoCase(name, "HEAP")) heap = TRUE;
    const bool ram = SameNoCase(name, "RAM");
    if (ram || SameNoCase(name, "ROM")) {
      const char* prefix = ram ? "data" : "code";
      if (DWORD s = LengthBelowLimit(0x100, start, end))
        text += MemoryLine(hexFormat, std::string(prefix) + ".s", start, s, true);
      if (DWORD m = LengthBelowLimit(0x10000, start, end))
        text += MemoryLine(hexFormat, std::string(prefix) + ".m", start, m, true);
      text += MemoryLine(hexFormat, std::string(prefix) + ".l", start, size, true);
      continue;
    }
    if (SameNoCase(name, "IO")) NumberArea(areas, i, io);
    if (SameNoCase(name, "RESERVED")) NumberArea(areas, i, reserved);
    text += MemoryLine(hexFormat, areas.names[i], start, size, false);
  }
}

void WriteLinkerMemoryMapQuor(const char* hexFormat, const char* areaText, std::string& text, BOOL& heap) {
  MemoryAreas areas;
  ParseAreaList(areaText, areas);
  SortAreasDescending(areas);
  const std::size_t io = CountNamed(areas, "IO");
  std::size_t lowestRam = areas.size();
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (SameNoCase(areas.names[i], "RAM")) lowestRam = i;
  bool mediumWritten = false;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const DWORD start = areas.starts[i], end = areas.ends[i], size = areas.sizes[i];
    const std::string& name = areas.names[i];
    if (SameNoCase(name, "HEAP")) heap = TRUE;
    if (SameNoCase(name, "RAM")) {
      if (start < 0x7FFF) text += MemoryLine(hexFormat, "data.s", start, LengthBelowLimit(0x7FFF, start, end), true);
      if (end >= 0xFFFF8001u) {
        if (start < 0xFFFF8000u)
          text += MemoryLine(hexFormat, "data.s", 0xFFFF8000u, start + size + 0x8000u, true);
        else
          text += MemoryLine(hexFormat, "data.s", start, size, true);
      }
      if (i == lowestRam && !mediumWritten) {
        text += MemoryLine(hexFormat, "data.m", start, std::min<DWORD>(size, 0x10000), true);
        mediumWritten = true;
      }
      if (size != 0) text += MemoryLine(hexFormat, "data.l", start, size, true);
      continue;
    }
    if (SameNoCase(name, "ROM")) {
      text += MemoryLine(hexFormat, "code.l", start, size, true);
      continue;
    }
    if (SameNoCase(name, "RESERVED")) continue;
    if (SameNoCase(name, "IO")) NumberArea(areas, i, io);
    text += MemoryLine(hexFormat, areas.names[i], start, size, false);
  }
}

void WriteMemoryMapListing(const char* hexFormat, BOOL skipReserved, const char* areaText, std::string& text) {
  MemoryAreas areas;
  ParseAreaList(areaText, areas);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const std::string& name = areas.names[i];
    if (skipReserved && SameNoCase(name, "RESERVED")) continue;
    UINT description = 5017;
    auto kind = std::find_if(std::begin(kAreaKinds), std::end(kAreaKinds),
                             [&](const AreaKind& k) { return SameNoCase(name, k.name); });
    if (kind != std::end(kAreaKinds)) {
      description = kind->text;
    } else {
      auto section = std::find_if(std::begin(kAreaSections), std::end(kAreaSections),
                                  [&](const AreaKind& k) { return name == k.name; });
      if (section != std::end(kAreaSections)) description = section->text;
    }
    text += "  " + FormatHexField(hexFormat, areas.starts[i]) + FormatHexField(hexFormat, areas.ends[i]) +
            FormatHexField(hexFormat, areas.sizes[i]) + LoadResourceText(description) + "\r\n";
  }
}

BOOL UpdateStartupHeapDefine(const char* source, const char* destination, const std::vector<std::string>& names,
                             const std::vector<std::string>& texts, BOOL heap) {
  std::string text;
  if (!zw::ReadTextFile(Str(source), text)) return FALSE;
  for (std::size_t i = 0; i < names.size() && i < texts.size(); ++i) {
    const std::string macro = "$(" + names[i] + ")";
    for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + texts[i].size()))
      text.replace(at, macro.size(), texts[i]);
  }
  if (heap) {
    const std::string off = "#define  __USE_HEAP     0", on = "#define  __USE_HEAP     1";
    for (std::size_t at = text.find(off); at != std::string::npos; at = text.find(off, at + on.size()))
      text.replace(at, off.size(), on);
  }
  return zw::WriteTextFile(Str(destination), text, true) ? TRUE : FALSE;
}

BOOL ParseHexNumber(const char* text, DWORD* value) {
  std::string t = Str(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
  for (std::size_t at = t.find("0x"); at != std::string::npos; at = t.find("0x")) t.erase(at, 2);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  DWORD result = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9')
      result = result * 16 + static_cast<DWORD>(c - '0');
    else if (c >= 'a' && c <= 'f')
      result = result * 16 + static_cast<DWORD>(c - 'a' + 10);
    else
      return FALSE;
  }
  if (value) *value = result;
  return TRUE;
}

}  // namespace projhub

namespace projhub {

namespace {

std::string SnippetHex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

void ExpandKindSnippets(const char* kind, DWORD start, DWORD end, DWORD size, std::vector<std::string>& names,
                        std::vector<std::string>& texts, const char* templateFile) {
  for (const std::string& key : ReadKeyNames(kind, templateFile)) {
    char value[1024] = {};
    GetPrivateProfileStringA(kind, key.c_str(), "", value, sizeof value, templateFile);
    std::string text;
    if (value[0]) {
      ReadTemplateSnippet(value, text, templateFile);
      ReplaceAll(text, "$(START)", SnippetHex(start));
      ReplaceAll(text, "$(SIZE)", SnippetHex(size));
      ReplaceAll(text, "$(END)", SnippetHex(end));
      ReplaceAll(text, "$(BOTTOM)", SnippetHex(end + 1));
    }
    names.push_back(key);
    texts.push_back(text);
  }
}

}  // namespace

BOOL ReadTemplateSnippet(const char* name, std::string& text, const char* templateFile) {
  text.clear();
  const PathParts parts = SplitPathParts(Str(templateFile));
  std::string folder = parts.drive + parts.dir;
  if (zw::ReadTextFile(folder + Str(name), text)) return TRUE;
  std::string parent = DropBackslash(folder);
  const std::size_t slash = parent.rfind('\\');
  parent = slash == std::string::npos ? std::string() : parent.substr(0, slash + 1);
  if (zw::ReadTextFile(parent + "default\\" + Str(name), text)) return TRUE;
  text.clear();
  return FALSE;
}

void BuildMemoryMacros(const char* areaText, std::vector<std::string>& names, std::vector<std::string>& texts,
                       const char* templateFile) {
  int used[std::size(kAreaKinds)] = {};
  MemoryAreas areas;
  ParseAreaList(areaText, areas);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    for (std::size_t k = 0; k < std::size(kAreaKinds); ++k) {
      if (!SameNoCase(areas.names[i], kAreaKinds[k].name)) continue;
      if (used[k] == 0) {
        ++used[k];
        ExpandKindSnippets(kAreaKinds[k].name, areas.starts[i], areas.ends[i], areas.sizes[i], names, texts,
                           templateFile);
      }
      break;
    }
  }
  const std::size_t ram = 1;
  if (used[ram] == 0) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const std::string& name = areas.names[i];
      if (!SameNoCase(name, "data.s") && !SameNoCase(name, "data.m") && !SameNoCase(name, "data.l")) continue;
      ++used[ram];
      ExpandKindSnippets("RAM", areas.starts[i], areas.ends[i], areas.sizes[i], names, texts, templateFile);
      break;
    }
  }
  for (std::size_t k = 0; k < std::size(kAreaKinds); ++k) {
    if (used[k] != 0) continue;
    for (const std::string& key : ReadKeyNames(kAreaKinds[k].name, templateFile)) {
      names.push_back(key);
      texts.emplace_back();
    }
  }
}

}  // namespace projhub
