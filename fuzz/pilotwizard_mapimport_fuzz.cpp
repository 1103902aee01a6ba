// The settings wizard's memory-map import of a debugger profile read as
// text, and the kind of an area named by a linker section: the first line
// is the processor (and the section name), the rest the profile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "conn/mapimport.h"
#include "conn/maprules.h"
#include "conn_fake.h"
#include "fuzzworld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find('\n');
  const std::string first = text.substr(0, cut);
  const std::string rest = cut == std::string::npos ? std::string() : text.substr(cut + 1);

  const runctl::conn::ProfileMapText map = runctl::conn::ReadProfileMapText(rest, first);
  if (map.result != runctl::conn::ProfileMapText::kMap && !map.areas.empty()) __builtin_trap();
  for (const runctl::conn::SavedArea& area : map.areas)
    if (area.start.empty() || area.size.empty() || area.attribute.empty() || area.option.empty()) __builtin_trap();

  conntest::FakeConnHost host;
  for (LONG external : {0, 1}) {
    host.externalMemory = external;
    const std::string kind = runctl::conn::AttributeFromSectionName(host, first);
    if (kind.empty()) __builtin_trap();
  }
  // The areas join the live map through the wizard's adding rule.
  for (const runctl::conn::SavedArea& area : map.areas) {
    const auto start = runctl::conn::ParseCNumber(area.start), length = runctl::conn::ParseCNumber(area.size);
    if (!start || !length) continue;
    std::string message;
    runctl::conn::MergeOrAddArea(host, area.name, *start, *length, area.attribute, area.option, message, true);
  }
  return 0;
}
