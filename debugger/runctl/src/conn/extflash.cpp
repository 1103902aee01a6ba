#include "conn/extflash.h"

#include <cctype>
#include <cstdlib>

#include "conn/pagebase.h"

namespace runctl::conn {

namespace {

constexpr ULONG kNoValue = 0xFFFFFFFFu;

std::string TrimLeft(const std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  return text.substr(begin);
}

// The leading number of a C-notation text, as the C library reads it, cut
// to 32 bits.
ULONG LeadingNumber(const std::string& text, int base) {
  return static_cast<ULONG>(std::strtoul(text.c_str(), nullptr, base));
}

bool BadIdentifier(const std::string& text) {
  if (text.find("0x") == std::string::npos && text.find("0X") == std::string::npos) return true;
  const ULONG value = LeadingNumber(text, 0);
  return value == 0 || value == kNoValue;
}

// 0 when the layout's groups parse, else 17649; total gets their sum.
bool ParseBlockLayout(const std::string& layout, unsigned long long& total) {
  total = 0;
  std::string rest = layout;
  for (;;) {
    const std::string part = SplitAtSeparator(rest, '|');
    if (part.empty()) break;
    unsigned long long kilobytes = 0;
    if (!ParseBlockGroup(part, kilobytes)) return false;
    total += kilobytes;
  }
  unsigned long long last = 0;
  if (!ParseBlockGroup(TrimBlanks(rest), last)) return false;
  total += last;
  return true;
}

}  // namespace

std::string SplitAtSeparator(std::string& text, char separator) {
  text = TrimBlanks(text);
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return {};
  const std::string part = TrimBlanks(text.substr(0, at));
  text = TrimLeft(text.substr(at + 1));
  return part;
}

bool ParseBlockGroup(const std::string& group, unsigned long long& kilobytes) {
  const std::size_t star = group.find('*');
  if (star == std::string::npos) return false;
  const std::string count = group.substr(0, star), size = group.substr(star + 1);
  if (count.empty() || size.empty()) return false;
  const ULONG c = LeadingNumber(count, 0), s = LeadingNumber(size, 0);
  if (c == 0 || c == kNoValue || s == 0 || s == kNoValue) return false;
  kilobytes = static_cast<unsigned long long>(c) * s;
  return true;
}

UINT ValidateExternalFlashFields(const ExternalFlashFields& f) {
  if (f.name.empty()) return 17651;
  if (f.size.empty()) return 17652;
  if (f.deviceId.empty()) return 17653;
  if (f.manufacturerId.empty()) return 17654;
  if (f.blockLayout.empty()) return 17656;
  if (f.kind == 0) return 17655;
  if (f.name.find(',') != std::string::npos) return 17644;
  const ULONG size = LeadingNumber(f.size, 10);
  if (size == 0 || size == kNoValue) return 17646;
  if (size > kMaxExternalFlashKilobytes) return 17645;
  if (BadIdentifier(f.deviceId)) return 17650;
  if (BadIdentifier(f.manufacturerId)) return 17648;
  unsigned long long total = 0;
  if (!ParseBlockLayout(f.blockLayout, total)) return 17649;
  if (total != size) return 17657;
  return 0;
}

bool SameExternalFlashFields(const ExternalFlashFields& a, const ExternalFlashFields& b) {
  return a.name == b.name && a.size == b.size && a.deviceId == b.deviceId && a.manufacturerId == b.manufacturerId &&
         a.blockLayout == b.blockLayout && a.algorithm == b.algorithm && a.kind == b.kind;
}

std::vector<std::string> ParseAlgorithmList(const std::string& iniText) {
  std::vector<std::string> names;
  std::size_t begin = 0;
  while (begin <= iniText.size()) {
    std::size_t end = iniText.find('\n', begin);
    if (end == std::string::npos) end = iniText.size();
    const std::string line = TrimBlanks(iniText.substr(begin, end - begin));
    begin = end + 1;
    if (line.empty() || line.find("[AlgorithmForExternalFlash]") != std::string::npos) continue;
    const std::size_t equals = line.find('=');
    const std::string name = equals == std::string::npos ? std::string() : line.substr(0, equals);
    const std::string number = equals == std::string::npos ? line : TrimLeft(line.substr(equals + 1));
    const ULONG position = LeadingNumber(number, 0);
    if (position <= names.size()) names.insert(names.begin() + static_cast<std::ptrdiff_t>(position), name);
  }
  return names;
}

std::string RomBurnIniPath(const std::string& hostFolder) {
  std::string folder = hostFolder;
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder + "..\\Config\\Addins\\RomBurn\\RomBurn.ini";
}

}  // namespace runctl::conn
