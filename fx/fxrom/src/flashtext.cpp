#include "flashtext.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "fxcommon/partners.h"

namespace fxrom {

std::vector<std::string> SplitFileLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string WithoutComment(const std::string& line) {
  const std::size_t hash = line.find('#');
  return fxc::Trimmed(hash == std::string::npos ? line : line.substr(0, hash));
}

std::string TakeField(std::string& rest) {
  rest = fxc::Trimmed(rest);
  const std::size_t comma = rest.find(',');
  if (comma == std::string::npos) return std::string();
  std::string field = fxc::Trimmed(rest.substr(0, comma));
  std::string after = rest.substr(comma + 1);
  const std::size_t first = after.find_first_not_of(" \t");
  rest = first == std::string::npos ? std::string() : after.substr(first);
  return field;
}

int FindMajorVersion(const std::vector<std::string>& lines) {
  for (const std::string& raw : lines) {
    const std::string line = WithoutComment(raw);
    if (line.empty() || line.find("version") == std::string::npos) continue;
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) return -2;
    const std::string after = line.substr(comma + 1);
    const std::size_t dot = after.find('.');
    if (dot == std::string::npos) return 0;
    const std::string major = fxc::Trimmed(after.substr(0, dot));
    const long value = std::strtol(major.c_str(), nullptr, 10);
    return value < 0 ? 0 : value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(value);
  }
  return -1;
}

int FindHeaderLine(const std::vector<std::string>& lines, const std::string& header, std::size_t from) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (WithoutComment(lines[i]).find(header) != std::string::npos) return static_cast<int>(i);
  return -1;
}

bool EndsSection(const std::string& line) { return WithoutComment(line).find('[') != std::string::npos; }

ULONG ParseBinary(const std::string& text) {
  ULONG value = 0;
  for (char c : text) {
    if (c != '0' && c != '1') break;
    value = (value << 1) | static_cast<ULONG>(c - '0');
  }
  return value;
}

namespace {

void ReadBlockFields(std::string rest, BlockTexts& block) {
  TakeField(rest);  // the keyword
  block.start = TakeField(rest);
  block.size = TakeField(rest);
  block.text0 = TakeField(rest);
  block.text1 = rest;
}

void ReadDefinitionLine(const std::string& line, FlashDefinition& out) {
  static const char* const kKeywords[] = {"flashtype", "operation", "writer", "block", "area"};
  int kind = -1;
  std::size_t at = std::string::npos;
  for (int k = 0; k < 5 && kind < 0; ++k)
    if ((at = line.find(kKeywords[k])) != std::string::npos) kind = k;
  std::string rest = line;
  switch (kind) {
    case 0:
      TakeField(rest);
      out.flashType = static_cast<LONG>(fxc::ParsePrefixed(rest));
      break;
    case 1:
      TakeField(rest);
      out.operations = ParseBinary(rest.size() > 2 ? rest.substr(2) : std::string());
      break;
    case 2: {
      if (fxc::Trimmed(line.substr(at + 6)).empty()) break;
      TakeField(rest);
      out.writerFile = TakeField(rest);
      out.writerOffset = fxc::ParsePrefixed(TakeField(rest));
      out.writerParam1 = fxc::ParsePrefixed(TakeField(rest));
      out.writerParam2 = fxc::ParsePrefixed(rest);
      out.hasWriter = true;
      break;
    }
    case 3:
      ReadBlockFields(line, out.blocks.emplace_back());
      break;
    case 4:
      ReadBlockFields(line, out.areas.emplace_back());
      break;
    default:
      break;
  }
}

}  // namespace

DefinitionRead ParseFlashDefinition(const std::string& content, const std::string& processor, FlashDefinition& out) {
  const std::vector<std::string> lines = SplitFileLines(content);
  const int major = FindMajorVersion(lines);
  if (major == -1) return DefinitionRead::kNoVersion;
  if (major < 2) return DefinitionRead::kBadVersion;
  const int header = FindHeaderLine(lines, "[" + processor + "]");
  if (header < 0) return DefinitionRead::kNoSection;
  out = FlashDefinition{};
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines.size(); ++i) {
    if (EndsSection(lines[i])) break;
    const std::string line = WithoutComment(lines[i]);
    if (!line.empty()) ReadDefinitionLine(line, out);
  }
  return DefinitionRead::kFound;
}

bool ParseSectorLayout(const std::string& layout, std::vector<std::pair<ULONG, ULONG>>& groups) {
  groups.clear();
  if (fxc::Trimmed(layout).empty()) return false;
  for (const std::string& group : fxc::SplitText(layout, '|')) {
    const std::size_t star = group.find('*');
    if (star == std::string::npos) return false;
    const std::string kb = fxc::Trimmed(group.substr(0, star)), count = fxc::Trimmed(group.substr(star + 1));
    if (kb.empty() || count.empty()) return false;
    const ULONG k = fxc::ParsePrefixed(kb), n = fxc::ParsePrefixed(count);
    if (k == 0 || n == 0 || k == 0xFFFFFFFFu || n == 0xFFFFFFFFu) return false;
    groups.emplace_back(k, n);
  }
  return true;
}

bool ParseDeviceList(const std::string& content, std::vector<DeviceEntry>& out, const std::function<void()>& warn8Bit) {
  const std::vector<std::string> lines = SplitFileLines(content);
  if (FindMajorVersion(lines) <= 0) return false;
  const int header = FindHeaderLine(lines, "[Device]");
  if (header < 0) return true;
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines.size(); ++i) {
    if (EndsSection(lines[i])) break;
    std::string rest = WithoutComment(lines[i]);
    if (rest.empty()) continue;
    DeviceEntry device;
    std::string algorithm, bus;
    device.name = TakeField(rest);
    device.size = TakeField(rest);
    device.deviceCode = TakeField(rest);
    device.makerCode = TakeField(rest);
    algorithm = TakeField(rest);
    bus = TakeField(rest);
    if (device.name.empty() || device.size.empty() || device.deviceCode.empty() || device.makerCode.empty() ||
        algorithm.empty() || bus.empty())
      return false;
    // The bus access by value, however it is written: 1 (8-bit) is not
    // offered, 3 is taken as 2.
    ULONG busValue = fxc::ParsePrefixed(bus);
    if (busValue == 1) {
      if (warn8Bit) warn8Bit();
      continue;
    }
    if (busValue == 3) {
      if (warn8Bit) warn8Bit();
      busValue = 2;
    }
    device.layout = rest;
    std::vector<std::pair<ULONG, ULONG>> groups;
    if (device.layout.empty() || !ParseSectorLayout(device.layout, groups)) return false;
    unsigned long long total = 0;
    for (const auto& [kb, count] : groups) total += static_cast<unsigned long long>(kb) * count;
    if (total != std::strtoull(device.size.c_str(), nullptr, 10)) return false;
    device.algorithm = fxc::ParsePrefixed(algorithm);
    device.busAccess = busValue;
    out.push_back(std::move(device));
  }
  return true;
}

std::string FormatDeviceList(const std::vector<DeviceEntry>& devices) {
  std::string text = "### Vesion of this file\r\nversion,1.0.0\r\n\r\n[Device]\r\n";
  char numbers[64];
  for (const DeviceEntry& d : devices) {
    std::snprintf(numbers, sizeof numbers, "%d,0x%01lx", static_cast<int>(d.algorithm),
                  static_cast<unsigned long>(d.busAccess));
    text += d.name + "," + d.size + "," + d.deviceCode + "," + d.makerCode + "," + numbers + "," + d.layout + "\r\n";
  }
  text += "\r\n";
  return text;
}

bool ParseAlgorithmFile(const std::string& content, ULONG algorithm, const std::string& processor,
                        AlgorithmChoice& out) {
  const std::vector<std::string> lines = SplitFileLines(content);
  if (FindMajorVersion(lines) <= 0) return false;
  const std::string processorHeader = "[" + processor + "]";
  bool algorithms = false, writer = false;
  std::size_t i = 0;
  while (i < lines.size() && !(algorithms && writer)) {
    const std::string head = WithoutComment(lines[i]);
    const bool isAlgorithms = !algorithms && head.find("[Algorithm]") != std::string::npos;
    const bool isProcessor = !isAlgorithms && !writer && head.find(processorHeader) != std::string::npos;
    ++i;
    if (!isAlgorithms && !isProcessor) continue;
    bool taken = false;
    for (; i < lines.size() && !EndsSection(lines[i]); ++i) {
      const std::string line = WithoutComment(lines[i]);
      if (line.empty() || taken) continue;
      if (isAlgorithms) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (fxc::ParsePrefixed(fxc::Trimmed(line.substr(0, eq))) != algorithm) continue;
        std::string file = line.substr(eq + 1);
        const std::size_t first = file.find_first_not_of(" \t");
        out.file = first == std::string::npos ? std::string() : file.substr(first);
        out.hasFile = true;
      } else {
        std::string rest = line;
        TakeField(rest);
        out.writerOffset = fxc::ParsePrefixed(TakeField(rest));
        out.writerParam1 = fxc::ParsePrefixed(TakeField(rest));
        out.writerParam2 = fxc::ParsePrefixed(rest);
        out.hasWriter = true;
      }
      taken = true;
    }
    if (isAlgorithms) algorithms = true;
    if (isProcessor) writer = true;
  }
  return true;
}

}  // namespace fxrom
