/*
 * Makes the start, end and condition of an event field agree with each other, and reads names and
 * kinds from Breakpoint.ini. Nothing is kept between calls. The two normalizers rewrite their
 * arguments in place, so a caller that still needs the typed texts must copy them first.
 */
#include "eventfields.h"

#include <cctype>
#include <cstdlib>

#include "win/profile.h"

namespace stopview {

namespace {

std::string Trim(const std::string& text) {
  std::size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

unsigned long Hex(const std::string& text) { return std::strtoul(Trim(text).c_str(), nullptr, 16); }

}  // namespace

void SplitAddressText(const std::string& text, std::string& start, std::string& end) {
  const std::size_t dash = text.find('-');
  // A dash at the very end fails the length test, so "0x10-" stays whole as the start.
  if (dash != std::string::npos && dash + 1 < text.size() &&
      (std::isdigit(static_cast<unsigned char>(text[dash + 1])) || text[dash + 1] == '"')) {
    start = text.substr(0, dash);
    end = text.substr(dash + 1);
  } else {
    start = text;
    end.clear();
  }
}

void NormalizeAddress(std::string& start, std::string& end, int& condition) {
  const bool s = !start.empty(), e = !end.empty();
  if (s && e) {
    if (condition <= 4) condition = 5;
  } else if (!s && !e) {
    condition = 0;
  } else if (!s || condition < 1 || condition > 4) {
    // A range condition cannot stand with a single text: start "0x20" with condition 6 becomes 1,
    // while condition 3 is kept. A lone end becomes 1 even from condition 3.
    condition = 1;
  }
  if (condition == 0) {
    start.clear();
    end.clear();
  } else if (condition >= 1 && condition <= 4) {
    if (start.empty()) start = end;
    end.clear();
  }
}

void NormalizeData(std::string& start, std::string& end, int& condition) {
  if (start.empty() && end.empty()) {
    condition = 0;
    return;
  }
  if (start.empty() || end.empty()) {
    if (condition < 1 || condition > 4) condition = 1;
    if (start.empty()) std::swap(start, end);
    return;
  }
  // Equal values take this branch too. "FF" and "10" with condition 5 become "10" and "FF" with
  // condition 6.
  if (Hex(start) >= Hex(end)) {
    std::swap(start, end);
    if (condition != 8) condition = 6;
  } else if (condition != 7) {
    condition = 5;
  }
}

bool WholeNumber(const std::string& text, unsigned long& value) {
  const std::string t = Trim(text);
  // strtoul would accept a sign and turn "-1" into a huge value, so signs are refused first.
  if (t.empty() || t[0] == '-' || t[0] == '+') return false;
  char* rest = nullptr;
  value = std::strtoul(t.c_str(), &rest, 0);
  return rest && *rest == '\0';
}

std::string LimitPassCount(const std::string& text, long maximum) {
  // Base 0 reads "0x10" as 16 and "010" as octal 8; text without a number gives 0, which becomes
  // 1.
  const long long value = std::strtoll(Trim(text).c_str(), nullptr, 0);
  long long limited = value <= 0 ? 1 : value;
  if (maximum >= 1 && limited > maximum) limited = maximum;
  return std::to_string(limited);
}

std::string BreakpointIniPath(const std::string& moduleFolder) {
  std::string folder = moduleFolder;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + "..\\Config\\Addins\\Breakpoint\\Breakpoint.ini";
}

std::string TriggerText(const std::string& iniPath, const std::string& name) {
  char text[129] = {};
  GetPrivateProfileStringA("Trigger", name.c_str(), name.c_str(), text, sizeof text, iniPath.c_str());
  return text;
}

std::vector<std::pair<std::string, int>> BreakResourceKinds(const std::string& iniPath) {
  std::vector<char> keys(4096, '\0');
  // A null key name asks for all key names of the section, each ended by a null, which the loop
  // below steps over.
  const DWORD n = GetPrivateProfileStringA("BreakResource", nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                                           iniPath.c_str());
  std::vector<std::pair<std::string, int>> kinds;
  for (DWORD at = 0; at < n && keys[at] != '\0';) {
    const std::string key(&keys[at]);
    kinds.emplace_back(key, static_cast<int>(GetPrivateProfileIntA("BreakResource", key.c_str(), 4, iniPath.c_str())));
    at += static_cast<DWORD>(key.size()) + 1;
  }
  return kinds;
}

}  // namespace stopview
