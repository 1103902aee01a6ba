// Replays the configuration fuzz corpus and checks the value rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config_fuzz_body.h"

namespace {

TEST(IssConfigReplay, Corpus) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZELT_ISSCONFIG_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(IssConfigFuzzOne(bytes.data(), bytes.size())) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(IssConfigReplay, ValueRules) {
  struct Row {
    const char* name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    int initial, trace, logger;
  };
  const Row rows[] = {
      {"TraceBufferSize", 4, {0x2C, 0x01, 0, 0}, 0xCD, 100, 0},
      {"TraceBufferSize", 4, {0xFB, 0xFF, 0xFF, 0xFF}, 0xCD, 0, 0},
      {"InitialValue", 4, {0x34, 0x12, 0, 0}, 0x34, 1, 0},
      {"InitialValue", 4, {0x34}, 0xCD, 1, 0},    // short: default
      {"Logger", 1, {'1', 0, 0, 0}, 0xCD, 1, 0},  // a string: default
      {"Logger", 4, {2, 0, 0, 0}, 0xCD, 1, 1},
      {"Unknown", 4, {1, 0, 0, 0}, 0xCD, 1, 0},
  };
  for (const Row& r : rows) {
    iss::Configuration c;
    c.applyValue(r.name, r.type, r.data.data(), static_cast<std::uint32_t>(r.data.size()));
    EXPECT_EQ(r.initial, c.getInitialValue()) << r.name;
    EXPECT_EQ(r.trace, c.getTraceBufferSize()) << r.name;
    EXPECT_EQ(r.logger != 0, c.getLogger()) << r.name;
  }
}

}  // namespace
