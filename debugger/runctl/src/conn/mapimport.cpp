#include "conn/mapimport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "conn/mappage.h"
#include "conn/maprules.h"
#include "conn/pagebase.h"
#include "mfc/commdlg.h"
#include "qrbind/memoryareas.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/text.h"
#include "win/textfile.h"

namespace runctl::conn {

namespace {

// The remembered folder of the import's file dialog.
std::string& ImportFolder() {
  static std::string folder;
  return folder;
}

// A number as written when it reads the same in C notation, else "0x%X".
std::string MapSectionNumberText(const std::string& written, ULONG value) {
  const std::optional<ULONG> c =
      written.empty() || written.find_first_of(" \t") != std::string::npos ? std::nullopt : ParseCNumber(written);
  if (c && *c == value) return written;
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(value));
  return text;
}

std::string MapImportLowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void ShowMapImportMessage(HWND owner, UINT text) {
  MessageBoxA(owner, ResourceText(text).c_str(), ResourceText(IDS_IMPORT_CAPTION).c_str(), MB_OK | MB_ICONERROR);
}

// Start and size of an area of the live map.
bool LiveAreaRange(ConnHost& host, ULONG area, ULONG& start, ULONG& size) {
  const std::optional<ULONG> s = ParseCNumber(host.MapAreaText(area, AreaText::Start));
  const std::optional<ULONG> z = ParseCNumber(host.MapAreaText(area, AreaText::Size));
  if (!s || !z) return false;
  start = *s;
  size = *z;
  return true;
}

}  // namespace

std::vector<LinkerSection> ReadLinkerSections(const std::string& path) {
  std::vector<LinkerSection> sections;
  const qrbind::CommandFileMemory memory = qrbind::ReadCommandFileMemory(path);
  for (const qrbind::CommandFileArea& area : memory.areas) {
    const unsigned long long size = static_cast<unsigned long long>(area.last) - area.origin + 1;
    if (area.refused || size > 0xFFFFFFFFull) continue;
    LinkerSection s;
    s.name = area.name;
    s.baseName = area.baseName;
    s.startValue = area.origin;
    s.sizeValue = static_cast<ULONG>(size);
    s.start = MapSectionNumberText(area.originText, s.startValue);
    s.size = MapSectionNumberText(area.lengthText, s.sizeValue);
    sections.push_back(std::move(s));
  }
  return sections;
}

std::string SectionAttribute(ConnHost& host, const LinkerSection& section) {
  return AttributeFromSectionName(host, section.baseName);
}

std::vector<std::string> LinkerSectionLines(ConnHost& host, const std::string& path) {
  std::vector<std::string> lines;
  for (const LinkerSection& s : ReadLinkerSections(path))
    if (!IsInvalidAreaName(s.name))
      lines.push_back(JoinLine({s.start, s.size, SectionAttribute(host, s), "0", "0", s.name}));
  return lines;
}

HRESULT MergeOrAddArea(ConnHost& host, const std::string& name, ULONG start, ULONG size, const std::string& attribute,
                       const std::string& option, std::string& message, bool below) {
  ULONG partner = 0;
  bool merged = false;
  std::string used = name, usedAttribute = attribute, usedOption = option;
  for (ULONG area : host.MapAreas()) {
    const std::string areaName = host.MapAreaText(area, AreaText::Name);
    const std::string areaAttribute = host.MapAreaText(area, AreaText::Attribute);
    const std::string areaOption = host.MapAreaText(area, AreaText::Options);
    ULONG areaStart = 0, areaSize = 0;
    if (areaName.rfind('*', 0) == 0 || zw::EqualNoCase(areaAttribute, "Reserved")) continue;
    if (!LiveAreaRange(host, area, areaStart, areaSize)) continue;
    if (!zw::EqualNoCase(areaAttribute, attribute) || !zw::EqualNoCase(areaOption, option)) continue;
    // The new range continues an area, or (below) an area continues it.
    const bool after = areaStart + areaSize == start, before = below && start + size == areaStart;
    if (!after && !before) continue;
    partner = area;
    merged = true;
    used = areaName;
    usedAttribute = areaAttribute;
    usedOption = areaOption;
    if (after) start = areaStart;
    size += areaSize;
    break;
  }
  const std::string startText = host.FormatAddress(start), sizeText = host.FormatAddress(size);
  HRESULT hr = S_OK;
  if (merged) {
    hr = host.ModifyMapArea(partner, used, startText, sizeText, usedAttribute, usedOption);
  } else {
    std::string unique;
    hr = MakeUniqueName(host, name, unique);
    if (FAILED(hr)) {
      message = FormatAreaMessage(name, startText, sizeText);
      return hr;
    }
    used = unique;
    hr = host.AddMapArea(used, startText, sizeText, attribute, option);
  }
  message = FormatAreaMessage(used, startText, sizeText);
  return hr;
}

bool ApplyLinkerSections(ConnHost& host, const std::string& path, HWND owner, bool wizard) {
  HRESULT hr = host.ClearMemoryMap();
  if (FAILED(hr)) {
    ShowCommandFailure(host, hr);
    return false;
  }
  host.InitializeMemoryMap();
  if (IsMemoryMapLocked(host)) return true;
  // The wizard adds the file's areas only where the target has external
  // memory, as for the project's own file, each joining a neighbour on
  // either side.
  if (wizard && !QueryHaveExternalMemory(host)) return true;
  return ApplySections(host, ReadLinkerSections(path), owner, wizard);
}

bool ApplySections(ConnHost& host, const std::vector<LinkerSection>& sections, HWND owner, bool mergeBelow) {
  HRESULT hr = S_OK;
  int answer = 0;  // the overlap question is asked once
  bool ok = true;
  for (const LinkerSection& section : sections) {
    const ULONG last = section.startValue + section.sizeValue - 1;
    ULONG start = section.startValue, size = section.sizeValue;
    if (host.CheckAddressRange(start, size) != S_OK) continue;
    const std::string attribute = SectionAttribute(host, section);
    std::string message;
    if (start == section.startValue && size == section.sizeValue) {
      hr = MergeOrAddArea(host, section.name, start, size, attribute, "0", message, mergeBelow);
      ok = SUCCEEDED(hr);
      if (!ok) ShowCommandFailure(host, hr, message);
      continue;
    }
    if (answer == 0) {
      const bool calder = host.IsCalderDevice();
      answer = MessageBoxA(owner, ResourceText(calder ? IDS_IMPORT_OVERLAP_CALDER : IDS_IMPORT_OVERLAP).c_str(),
                           ResourceText(IDS_IMPORT_CAPTION).c_str(),
                           calder ? MB_OK | MB_ICONWARNING : MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    }
    for (;;) {
      const ULONG freeLast = start + size - 1;
      ULONG resume = freeLast;  // the last address dealt with
      if (answer != IDYES) {
        hr = MergeOrAddArea(host, section.name, start, size, attribute, "0", message, mergeBelow);
      } else {
        // The free part goes to the area beside it.
        const bool below = start == section.startValue;
        ULONG area = 0, areaStart = 0, areaSize = 0;
        hr = host.FindMappingInfo(below ? freeLast + 1 : start - 1, 1, area);
        if (SUCCEEDED(hr) && !LiveAreaRange(host, area, areaStart, areaSize)) hr = E_FAIL;
        if (SUCCEEDED(hr)) {
          const ULONG newStart = below ? start : areaStart;
          const ULONG newSize = areaSize + size;
          const std::string name = host.MapAreaText(area, AreaText::Name);
          const std::string startText = host.FormatAddress(newStart), sizeText = host.FormatAddress(newSize);
          message = FormatAreaMessage(name, startText, sizeText);
          hr = host.ModifyMapArea(area, name, startText, sizeText, host.MapAreaText(area, AreaText::Attribute),
                                  host.MapAreaText(area, AreaText::Options));
          resume = newStart + newSize - 1;
        } else {
          message = FormatAreaMessage(section.name, host.FormatAddress(start), host.FormatAddress(size));
        }
      }
      ok = SUCCEEDED(hr);
      if (!ok) {
        ShowCommandFailure(host, hr, message);
        break;
      }
      // The search goes on behind what was added or extended.
      if (resume >= last) break;
      start = resume + 1;
      size = last - resume;
      if (host.CheckAddressRange(start, size) != S_OK) break;
    }
  }
  return ok;
}

void ApplyProfileMap(ConnHost& host, const std::string& path, HWND owner) {
  const LONG count = host.GetProfileInt(path, "MemoryMap", "MaxNum", -1);
  if (count < 0) {
    ShowMapImportMessage(owner, IDS_IMPORT_NO_MAP);
    return;
  }
  const std::string processor = host.GetProfileString("", "Target", "Processor", "");
  if (processor.empty() || !zw::EqualNoCase(processor, host.GetProfileString(path, "Target", "Processor", ""))) {
    ShowMapImportMessage(owner, IDS_IMPORT_OTHER_PROCESSOR);
    return;
  }
  if (count == 0) return;
  HRESULT hr = host.ClearMemoryMap();
  if (FAILED(hr)) {
    ShowCommandFailure(host, hr);
    return;
  }
  for (LONG i = 0; i < count; ++i) {
    const std::string line = host.GetProfileString(path, "MemoryMap", std::to_string(i), "");
    const std::vector<std::string> f = SplitTrimmed(line, ',');
    if (f.size() < 5 || f[0].empty() || f[1].empty() || f[2].empty() || f[4].empty()) continue;
    const SavedArea a = ParseSavedLine(line);
    std::string unique;
    hr = MakeUniqueName(host, a.name, unique);
    const std::string message = FormatAreaMessage(SUCCEEDED(hr) ? unique : a.name, a.start, a.size);
    if (SUCCEEDED(hr)) hr = host.AddMapArea(unique, a.start, a.size, a.attribute, a.option);
    if (FAILED(hr)) ShowCommandFailure(host, hr, message);
  }
}

ProfileMapText ReadProfileMapText(const std::string& text, const std::string& processor) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  ProfileMapText map;
  bool fits = false;
  if (!processor.empty())
    for (const std::string& line : lines)
      if (line.find("Processor") != std::string::npos && line.find(processor) != std::string::npos) fits = true;
  size_t at = 0;
  while (at < lines.size() && (lines[at].empty() || lines[at].find("MemoryMap") == std::string::npos)) ++at;
  if (at == lines.size()) return map;
  map.result = fits ? ProfileMapText::kMap : ProfileMapText::kOtherProcessor;
  if (!fits || ++at >= lines.size() || lines[at].find("MaxNum") == std::string::npos) return map;
  const size_t equals = lines[at].find('=');
  const long count = equals == std::string::npos ? 0 : std::strtol(lines[at].c_str() + equals + 1, nullptr, 10);
  if (count == 0) return map;
  map.replace = true;
  long read = 0;
  for (++at; at < lines.size() && read < count; ++at) {
    if (lines[at].empty()) continue;
    ++read;
    const size_t sign = lines[at].find('=');
    if (sign == std::string::npos || sign + 1 >= lines[at].size()) break;
    const std::string value = lines[at].substr(sign + 1);
    std::vector<std::string> fields;
    size_t from = 0;
    for (int i = 0; i < 5; ++i) {
      const size_t comma = value.find(',', from);
      if (comma == std::string::npos) break;
      fields.push_back(TrimBlanks(value.substr(from, comma - from)));
      from = comma + 1;
    }
    fields.push_back(TrimBlanks(value.substr(std::min(from, value.size()))));
    fields.resize(6);
    if (fields[0].empty() || fields[1].empty() || fields[2].empty() || fields[4].empty()) continue;
    SavedArea area;
    area.start = fields[0];
    area.size = fields[1];
    area.attribute = fields[2];
    area.option = fields[4];
    area.name = fields[5];
    map.areas.push_back(area);
  }
  return map;
}

namespace {

// The wizard's import of another profile's map.
void ImportProfileMapText(ConnHost& host, const std::string& path, const std::string& processor, HWND owner) {
  std::string text;
  if (!zw::ReadTextFile(path, text)) return;
  const ProfileMapText map = ReadProfileMapText(text, processor);
  if (map.result == ProfileMapText::kNoMap) {
    ShowMapImportMessage(owner, IDS_IMPORT_NO_MAP);
    return;
  }
  if (map.result == ProfileMapText::kOtherProcessor) {
    ShowMapImportMessage(owner, IDS_IMPORT_OTHER_PROCESSOR);
    return;
  }
  if (!map.replace) return;
  LoadPendingBracket bracket(host);
  if (FAILED(host.ClearMemoryMap())) return;
  for (const SavedArea& area : map.areas) {
    std::string unique;
    HRESULT hr = MakeUniqueName(host, area.name, unique);
    if (SUCCEEDED(hr)) hr = host.AddMapArea(unique, area.start, area.size, area.attribute, area.option);
    if (FAILED(hr)) ShowCommandFailure(host, hr, FormatAreaMessage(area.name, area.start, area.size));
  }
}

}  // namespace

void CSelectMapping::ImportMemoryMap(const std::string& path) {
  const std::string lower = MapImportLowered(path);
  const bool lcf = lower.find(".lcf") != std::string::npos;
  if (IsWizardPage() && !lcf) {
    if (lower.find(".zdp") != std::string::npos)
      ImportProfileMapText(host_, path, wizard_->ProcessorNameText(), m_hWnd);
    FillFromMap();
    return;
  }
  if (IsActive()) {
    if (lcf)
      ApplyLinkerSections(host_, path, m_hWnd, IsWizardPage());
    else if (lower.find(".zdp") != std::string::npos)
      ApplyProfileMap(host_, path, m_hWnd);
    else
      return;
    FillFromMap();
    return;
  }
  const std::vector<std::string> kept = saved_;
  std::vector<std::string> lines;
  if (lcf) {
    lines = LinkerSectionLines(host_, path);
    if (lines.empty()) {
      OnRestore();
      host_.ShowErrorMessage(kMsgNoMemoryBlock, "");
      return;
    }
  } else {
    const LONG count = host_.GetProfileInt(path, "MemoryMap", "MaxNum", 0);
    for (LONG i = 0; i < count; ++i) {
      const std::string line = host_.GetProfileString(path, "MemoryMap", std::to_string(i), "");
      if (!line.empty()) lines.push_back(line);
    }
  }
  saved_ = lines;
  OnRestore();
  saved_ = kept;
  modified_ = true;
}

void CSelectMapping::OnImport() {
  std::string& folder = ImportFolder();
  if (folder.empty()) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    folder = current;
  }
  SetCurrentDirectoryA(folder.c_str());
  const std::string filter = ResourceText(IDS_IMPORT_FILTER), title = ResourceText(IDS_IMPORT_TITLE);
  CFileDialog dialog(TRUE, "zdp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(),
                     this);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() == IDOK) {
    {
      LoadPendingBracket bracket(host_);
      ImportMemoryMap(dialog.GetPathName().str());
    }
    modified_ = true;
    SetModified(TRUE);
  }
  SetCurrentDirectoryA(folder.c_str());
}

}  // namespace runctl::conn
