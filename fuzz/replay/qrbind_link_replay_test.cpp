// Replays inputs of the link fuzz target: the golden modules under every
// option mix, cut short at many places and with single bytes changed, must
// end in a message or a module, never in a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int ReplayLink(std::uint8_t flags, const std::string& module) {
  std::string input(1, static_cast<char>(flags));
  input += module;
  return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string ReadModule(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(QrbindLinkFuzzReplay, GoldenModulesAndTheirDamagedForms) {
  const std::filesystem::path golden = std::filesystem::path(QRBIND_TESTDATA) / "golden";
  for (const char* fixture : {"dvorn_ga", "dkavel_ga"}) {
    const std::string module = ReadModule(golden / fixture / "a.rel");
    ASSERT_FALSE(module.empty()) << fixture;
    for (unsigned flags = 0; flags < 32; ++flags) EXPECT_EQ(0, ReplayLink(static_cast<std::uint8_t>(flags), module));
    for (std::size_t cut = 1; cut < module.size(); cut += 5) EXPECT_EQ(0, ReplayLink(0x0B, module.substr(0, cut)));
    for (std::size_t at = 0; at < module.size(); at += 3) {
      std::string changed = module;
      changed[at] = static_cast<char>(changed[at] ^ 0x5A);
      EXPECT_EQ(0, ReplayLink(static_cast<std::uint8_t>(at % 32), changed)) << at;
    }
  }
}

}  // namespace
