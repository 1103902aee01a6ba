// Replays inputs through the load fuzz target's entry point: the small
// module cut at every length and with single bytes changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "modulebytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace loadtest {
namespace {

int FuzzOne(const std::string& input) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ObjReadLoadFuzzReplay, CutAndChangedModules) {
  ModuleParts p;
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x100) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000);
  p.externals = B({0xE8, 0x01}) + S("_main") + B({0xE2, 0xC9, 0x01}) + N(0x1000);
  p.debug = BB(1, S("m")) + BE() + BB(3, S("m")) + BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + NN(1, "i") +
            ATN(1, 0, 1) + N(2) + BEat(0x100F) + BE() + BB(5, S("m.c")) + ATN(0, 0, 7) + N(1) + N(0) + ASN(0, 0x1000) +
            BE();
  p.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000) + B({0xF7, 0x03}) + LD(B({0xAA, 0xBB}));
  const std::string module = B({0x01}) + Module(p);
  EXPECT_EQ(0, FuzzOne(module));
  for (std::size_t n = 1; n < module.size(); ++n) EXPECT_EQ(0, FuzzOne(module.substr(0, n))) << n;
  for (std::size_t i = 1; i < module.size(); ++i)
    for (int v : {0x00, 0x7F, 0x84, 0x85, 0xBE, 0xDF, 0xF8, 0xF9, 0xFF}) {
      std::string changed = module;
      changed[i] = static_cast<char>(v);
      EXPECT_EQ(0, FuzzOne(changed)) << i << " " << v;
    }
  EXPECT_EQ(0, FuzzOne(B({0x03, 0xE0, 0x84, 0x7F, 0xFF, 0xFF, 0xFF})));
  EXPECT_EQ(0, FuzzOne(std::string()));
}

// A module of our toolchain with its full debug information (a nested
// block, types, line records), cut at every length and with bytes changed.
TEST(ObjReadLoadFuzzReplay, CutAndChangedToolchainModule) {
  std::FILE* f = std::fopen(OBJREAD_SYMSTORE_TESTDATA "/nested.abs", "rb");
  ASSERT_NE(f, nullptr);
  std::string module(1, '\x03');
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) module.append(buffer, n);
  std::fclose(f);
  ASSERT_GT(module.size(), 100u);
  EXPECT_EQ(0, FuzzOne(module));
  for (std::size_t n = 1; n < module.size(); ++n) EXPECT_EQ(0, FuzzOne(module.substr(0, n))) << n;
  for (std::size_t i = 1; i < module.size(); ++i)
    for (int v : {0x00, 0x84, 0xF9, 0xFF}) {
      std::string changed = module;
      changed[i] = static_cast<char>(v);
      EXPECT_EQ(0, FuzzOne(changed)) << i << " " << v;
    }
}

}  // namespace
}  // namespace loadtest
