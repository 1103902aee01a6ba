// Small absolute modules for the converter's tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrhex_test {

struct LoadBlock {
  std::uint32_t section;  // index of the section it belongs to
  std::uint32_t address;
  std::string bytes;
};

struct SectionSpec {
  std::string name;
  std::uint32_t address;
  std::uint32_t size;
};

struct AbsModule {
  std::string processor = "DVorn";
  std::vector<SectionSpec> sections;  // index = position + 1
  std::vector<LoadBlock> loads;
  std::optional<std::uint32_t> start;
  std::uint8_t format = 1;  // attribute 38
  std::optional<std::uint8_t> status = 0;
  bool terminate = true;  // ME at the end
  std::string build() const;
};

// Load bytes count, count+1 ... from a first value.
std::string ramp(std::size_t count, std::uint8_t first = 0);

}  // namespace qrhex_test
