// The run-time libraries run: a harness linked with cVornml.lib by the run
// tree's programs (as it is, and with the shipped Debug configuration's
// options), loaded from its S-record image into a simulated VornD2, calls a
// long multiply, divides, float arithmetic, compares and conversions, and
// the results in RAM are checked.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "helpers/configurations.h"
#include "helpers/programrun.h"
#include "vorn_support.h"

namespace {

namespace fs = std::filesystem;

struct Image {
  std::map<std::uint32_t, std::vector<std::uint8_t>> records;  // address: bytes
  std::map<std::string, std::uint32_t> symbols;
  std::string error;  // why the harness could not be built
};

// Links the harness in a configuration; S3 records and the map's symbols.
Image LinkHarness(const std::string& configuration) {
  Image out;
  char pattern[] = "/tmp/zelt-vornlib-XXXXXX";
  if (!mkdtemp(pattern)) return out.error = "no folder", out;
  const fs::path root = pattern, tmp = root / "tmp";
  fs::create_directories(tmp);
  const fs::path source = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/testdata/vornlib";
  for (const char* f : {"harness.asm", "harness.lcf"}) fs::copy_file(source / f, root / f);
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TMP=" + tmp.string(), "TZ=UTC",
                                        "SOURCE_DATE_EPOCH=1059458845"};
  const std::string bin = std::string(ZELT_RUN_TREE) + "/bin/";
  std::vector<std::string> args = e2e::ConfigurationOptions(configuration);
  args.insert(args.begin(), "qrdrive");
  args.insert(args.end(), {"-la", "harness.asm", "harness.lcf", "cVornml.lib"});
  e2e::Outcome link = e2e::RunProgram(bin + "qrdrive", args, env, root, root / "link.log");
  e2e::Outcome hex =
      e2e::RunProgram(bin + "qrhex", {"qrhex", "-$", "-Fs32", "harness.abs"}, env, root, root / "hex.log");
  if (link.status != 0 || hex.status != 0) {
    out.error = link.text + hex.text;
  } else {
    const std::string s32 = e2e::ReadAll(root / "harness.s32");
    static const std::regex record(R"(S3([0-9A-F]{2})([0-9A-F]{8})([0-9A-F]*)[0-9A-F]{2}\r?\n)");
    for (auto i = std::sregex_iterator(s32.begin(), s32.end(), record); i != std::sregex_iterator(); ++i) {
      std::vector<std::uint8_t> bytes;
      const std::string data = (*i)[3];
      for (std::size_t k = 0; k + 1 < data.size(); k += 2) bytes.push_back(std::stoul(data.substr(k, 2), nullptr, 16));
      out.records[std::stoul((*i)[2], nullptr, 16)] = bytes;
    }
    const std::string map = e2e::ReadAll(root / "harness.map");
    static const std::regex symbol(R"(\n\s+(r_\w+)\s+([0-9A-F]+)\s)");
    for (auto i = std::sregex_iterator(map.begin(), map.end(), symbol); i != std::sregex_iterator(); ++i)
      out.symbols[(*i)[1]] = std::stoul((*i)[2], nullptr, 16);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return out;
}

// The harness of a configuration, linked at its first use.
const Image& Harness(const std::string& configuration) {
  static std::map<std::string, Image> images;
  auto known = images.find(configuration);
  return known != images.end() ? known->second : images[configuration] = LinkHarness(configuration);
}

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

std::uint64_t Bits64(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

class VornLibrary : public vorntest::VornTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::uint32_t Address(const char* name) {
    auto s = Harness(GetParam()).symbols.find(name);
    if (s == Harness(GetParam()).symbols.end()) ADD_FAILURE() << "no symbol " << name;
    return s == Harness(GetParam()).symbols.end() ? 0 : s->second;
  }
  std::uint64_t Mem64(const char* name) {
    const std::uint32_t a = Address(name);
    return Mem(a, 4) | static_cast<std::uint64_t>(Mem(a + 4, 4)) << 32;
  }
  std::uint32_t At(const char* name, int size) {
    auto s = Harness(GetParam()).symbols.find(name);
    if (s == Harness(GetParam()).symbols.end()) {
      ADD_FAILURE() << "no symbol " << name;
      return 0;
    }
    return Mem(s->second, size);
  }
};

TEST_P(VornLibrary, RoutinesComputeWhatTheCodeGeneratorExpects) {
  const Image& image = Harness(GetParam());
  ASSERT_TRUE(image.error.empty()) << image.error;
  ASSERT_FALSE(image.records.empty());
  for (const auto& [address, bytes] : image.records)
    in_->memoryMap->writeNoRestriction(address, bytes.data(), bytes.size());
  Run(vorntest::kCode, 2000000);

  // 123456 and -789: product, quotient truncated toward zero, remainder
  // with the dividend's sign; 4000000000 and 12345 unsigned.
  EXPECT_EQ(At("r_mul", 4), static_cast<std::uint32_t>(123456 * -789));
  EXPECT_EQ(At("r_divs", 4), static_cast<std::uint32_t>(123456 / -789));
  EXPECT_EQ(At("r_rems", 4), static_cast<std::uint32_t>(123456 % -789));
  EXPECT_EQ(At("r_divu", 4), 4000000000u / 12345u);
  EXPECT_EQ(At("r_remu", 4), 4000000000u % 12345u);
  // Singles 1.5 and 2.25.
  EXPECT_EQ(At("r_fadd", 4), Bits(1.5f + 2.25f));
  EXPECT_EQ(At("r_fsub", 4), Bits(1.5f - 2.25f));
  EXPECT_EQ(At("r_fmul", 4), Bits(1.5f * 2.25f));
  EXPECT_EQ(At("r_lt", 2), 1u);
  EXPECT_EQ(At("r_eq", 2), 0u);
  // 1 / 3 in double, rounded to the nearest.
  double third = 1.0 / 3.0;
  std::uint64_t bits;
  std::memcpy(&bits, &third, 8);
  EXPECT_EQ(At("r_ddiv", 4), static_cast<std::uint32_t>(bits)) << "low half";
  EXPECT_EQ(Mem(image.symbols.at("r_ddiv") + 4, 4), static_cast<std::uint32_t>(bits >> 32)) << "high half";
  // Conversions: (long)3.75f and (float)-7L.
  EXPECT_EQ(At("r_tol", 4), 3u);
  EXPECT_EQ(At("r_tof", 4), Bits(-7.0f));
  // 0.1 + 0.2 rounded to the nearest double; (float)0.1; -0.1; 0.1 > 0.
  EXPECT_EQ(Mem64("r_dadd"), Bits64(0.1 + 0.2));
  EXPECT_EQ(At("r_fd", 4), Bits(static_cast<float>(0.1)));
  EXPECT_EQ(Mem64("r_dneg"), Bits64(-0.1));
  EXPECT_EQ(At("r_gtz", 2), 1u);
  // 4000000000 to double and back.
  EXPECT_EQ(Mem64("r_dul"), Bits64(4000000000.0));
  EXPECT_EQ(At("r_uld", 4), 4000000000u);
  // 0 / 0: a NaN, which compares unequal to itself.
  const std::uint32_t nan = At("r_nan", 4);
  EXPECT_EQ(nan & 0x7F800000u, 0x7F800000u);
  EXPECT_NE(nan & 0x007FFFFFu, 0u);
  EXPECT_EQ(At("r_nane", 2), 1u);
  EXPECT_EQ(At("r_naneq", 2), 0u);
  // Half the smallest normal single is subnormal; 2^127 squared overflows.
  EXPECT_EQ(At("r_sub", 4), 0x00400000u);
  EXPECT_EQ(At("r_inf", 4), 0x7F800000u);
  // Extended: 0.1 widened exactly, then doubled (the exponent goes up by
  // one, the mantissa stays).
  const std::uint64_t tenth = Bits64(0.1);
  const std::uint64_t mantissa = ((tenth & 0xFFFFFFFFFFFFFull) | (1ull << 52)) << 11;
  const std::uint32_t exponent = static_cast<std::uint32_t>((tenth >> 52) & 0x7FF) - 1023 + 16383;
  EXPECT_EQ(Mem64("r_xd"), mantissa);
  EXPECT_EQ(Mem(Address("r_xd") + 8, 2), exponent);
  EXPECT_EQ(Mem64("r_xadd"), mantissa);
  EXPECT_EQ(Mem(Address("r_xadd") + 8, 2), exponent + 1);
  // The index registers are kept across every call.
  EXPECT_EQ(At("r_ix", 4), 0x11111111u);
  EXPECT_EQ(At("r_iy", 4), 0x22222222u);
  EXPECT_EQ(At("r_iz", 4), 0x33333333u);
}

INSTANTIATE_TEST_SUITE_P(VornLibrary, VornLibrary, ::testing::ValuesIn(e2e::kConfigurations),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
