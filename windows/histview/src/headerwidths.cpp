/*
 * Turns a list of names and 16-bit widths into one line of text and back, and looks up, sets and
 * compares its entries; where a name occurs twice, the lookup and the setter both use the first
 * entry.
 */
#include "headerwidths.h"

#include <cstdlib>
#include "win/text.h"

namespace histview {

namespace {

std::string HwTrim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

HeaderWidths ParseHeaderWidths(const std::string& text) {
  HeaderWidths widths;
  std::size_t start = 0;
  // A missing last comma counts as one at the end, so start becomes size + 1 and the loop stops.
  // The comma that FormatHeaderWidths leaves at the end gives an empty part, which is skipped.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = HwTrim(text.substr(start, comma - start));
    start = comma + 1;
    if (part.empty()) continue;
    const std::size_t colon = part.find(':');
    const std::string name = part.substr(0, colon);
    const std::string number = colon == std::string::npos ? std::string() : part.substr(colon + 1);
    // Base 0 reads 0x40 as 64 and 010 as 8; 70000 is cut to 65535 rather than wrapped to 4464.
    const unsigned long width = std::strtoul(number.c_str(), nullptr, 0);
    widths.emplace_back(name, static_cast<std::uint16_t>(width > 0xFFFF ? 0xFFFF : width));
  }
  return widths;
}

std::string FormatHeaderWidths(const HeaderWidths& widths) {
  std::string text;
  for (const auto& [name, width] : widths) text += name + ":" + std::to_string(width) + ",";
  return text;
}

void RememberHeaderWidth(HeaderWidths& widths, const std::string& name, std::uint16_t width) {
  for (auto& entry : widths)
    if (zw::EqualNoCase(entry.first, name)) {
      entry.second = width;
      return;
    }
  widths.emplace_back(name, width);
}

int HeaderWidthOf(const HeaderWidths& widths, const std::string& name, int fallback) {
  // A remembered width of 0 is returned as 0, not replaced by fallback.
  for (const auto& entry : widths)
    if (zw::EqualNoCase(entry.first, name)) return entry.second;
  return fallback;
}

bool HeaderWidthsChanged(const HeaderWidths& current, const HeaderWidths& stored) {
  if (stored.empty()) return !current.empty();
  // A name found only in stored does not count as a change.
  for (const auto& c : current) {
    bool same = false;
    for (const auto& s : stored) same = same || (zw::EqualNoCase(c.first, s.first) && c.second == s.second);
    if (!same) return true;
  }
  return false;
}

}  // namespace histview
