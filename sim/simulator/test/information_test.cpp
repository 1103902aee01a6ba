#include "information.h"

#include <gtest/gtest.h>

#include <cstring>

namespace simfront {
namespace {

TEST(SimInformation, ValuesByVariant) {
  struct Row {
    InfoVariant variant;
    int n;
    std::uint32_t value;
  };
  const Row rows[] = {
      {InfoVariant::Base, 5, 2},
      {InfoVariant::Quor, 5, 2},
      {InfoVariant::Kavel, 5, 1},
      {InfoVariant::VornL1, 5, 1},
      {InfoVariant::Base, 6, 0x11},
      {InfoVariant::Quor, 6, 0x11},
      {InfoVariant::QuorAH, 6, 0x20},
      {InfoVariant::VornH1, 6, 1},
      {InfoVariant::Base, 7, 0x0020},
      {InfoVariant::Quor, 7, 0x0010},
      {InfoVariant::QuorA, 7, 0x0040},
      {InfoVariant::QuorAH, 7, 0xA040},
      {InfoVariant::QuorAH_FPU, 7, 0xE040},
      {InfoVariant::Kavel, 7, 0},
      {InfoVariant::KavelC, 7, 0x8006},
      {InfoVariant::KavelC1, 7, 0x9006},
      {InfoVariant::Vorn, 7, 0x4002},
      {InfoVariant::VornH1, 7, 0x0007},
      {InfoVariant::VornL1, 7, 0xA002},
      {InfoVariant::QuorA, 9, 0x0992},
      {InfoVariant::KavelC, 9, 0x39AA},
      {InfoVariant::Base, 13, 0x00DC},
      {InfoVariant::Quor, 13, 0x00D8},
      {InfoVariant::QuorAH_FPU, 13, 0x00DC},
      {InfoVariant::Vorn, 13, 0x39AA},
      {InfoVariant::Quor, 16, 0xFFFF0000},
      {InfoVariant::VornL1, 16, 0},
      {InfoVariant::Vorn, 20, 0x20},
      {InfoVariant::Vorn, 21, 4},
      {InfoVariant::Vorn, 24, 4},
      {InfoVariant::Vorn, 28, 0x20},
      {InfoVariant::Vorn, 23, 0},
      {InfoVariant::Vorn, 0, 0},
      {InfoVariant::Vorn, 29, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(InformationValue(r.variant, r.n), r.value) << static_cast<int>(r.variant) << " value " << r.n;
}

TEST(SimInformation, ConnectionBlockBytes) {
  ConnectionBlock block;
  FillConnectionBlock(InfoVariant::VornL1, block);
  unsigned char bytes[sizeof block];
  std::memcpy(bytes, &block, sizeof block);
  const unsigned char value2[] = {0x7F, 0x00, 0x00, 0x01};
  const unsigned char value7[] = {0x02, 0xA0};
  EXPECT_EQ(std::memcmp(bytes + 1, value2, 4), 0);
  EXPECT_EQ(std::memcmp(bytes + 9, value7, 2), 0);
  EXPECT_EQ(std::memcmp(bytes + 15, kInformationFiveBytes, 5), 0);
  EXPECT_EQ(bytes[20], 0x00);  // value 12, 0x00400000
  EXPECT_EQ(bytes[22], 0x40);
  EXPECT_EQ(bytes[24], 0xAA);  // value 13, 0x39AA
  EXPECT_EQ(bytes[25], 0x39);
}

TEST(SimInformation, CpuAndEmulatorBlocks) {
  CpuInfoBlock cpu;
  FillCpuInfoBlock(InfoVariant::Vorn, false, cpu);
  unsigned char c[sizeof cpu];
  std::memcpy(c, &cpu, sizeof cpu);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[4], 0x20);
  EXPECT_EQ(c[9], 4);
  EXPECT_EQ(c[14], 0x20);
  FillCpuInfoBlock(InfoVariant::Vorn, true, cpu);
  EXPECT_EQ(cpu.littleEndian, 0);

  EmuInfoBlock emu;
  FillEmuInfoBlock(3, emu);
  unsigned char e[sizeof emu];
  std::memcpy(e, &emu, sizeof emu);
  const std::uint32_t frames = 3 * 8192;
  EXPECT_EQ(std::memcmp(e + kEmuTraceFrames, &frames, 4), 0);
  const unsigned char item34[] = {0x08, 0x33, 0xCC, 0xFF};
  EXPECT_EQ(std::memcmp(e + 34, item34, 4), 0);
  EXPECT_EQ(e[0] | e[1] << 8 | e[2] << 16, 0x200000);
  EXPECT_EQ(e[13], 26);
}

}  // namespace
}  // namespace simfront

namespace simfront {
namespace {

TEST(SimInformation, InterruptBlock) {
  const auto block = InterruptInfoBlock({"INT0", "SIXTEEN_CHARS_XY"}, {{"NMI", 7}});
  ASSERT_EQ(block.size(), 3u * 20 + 4);
  EXPECT_EQ(block[0], 0xFF);
  EXPECT_EQ(block[1], 0xFF);
  EXPECT_EQ(block[2], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 4)), "INT0");
  EXPECT_EQ(block[4 + 20 + 16], 1);  // second controller source, number 1, origin 0
  EXPECT_EQ(block[4 + 20 + 18], 0);
  // A 16-character name fills its field; the number follows at once.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 24), 16), "SIXTEEN_CHARS_XY");
  EXPECT_EQ(block[4 + 40 + 16], 7);
  EXPECT_EQ(block[4 + 40 + 18], 1);
  EXPECT_EQ(InterruptInfoBlock({}, {}).size(), 4u);
}

}  // namespace
}  // namespace simfront
