// Every instruction the decoder accepts (first two bytes swept, the rest
// from a few fixed tails) shows a text that assembles again, at the same
// address, to an instruction that decodes the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "vorncode/assemble.h"
#include "vorncode/decode.h"
#include "vorncode/format.h"

namespace vorncode_roundtrip_test {

// Texts the assembler does not take back as they are shown: LDA of size
// word shows a short base register by its word name (so the text depends
// on the encoding).
bool NotReassemblable(const vorn::Instruction& ins) {
  return ins.mnemonic == vorn::kLDA && ins.size == vorn::kSizeWord;
}

void RoundTrip(int mode) {
  const vorn::TableSet& set = vorn::DeviceTables(0);
  const std::uint8_t tails[][5] = {
      {0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x00, 0x20, 0xE0, 0x00}, {0x10, 0x00, 0xE1, 0x24, 0x00},
      {0x20, 0x30, 0x80, 0x00, 0x00}, {0xE4, 0x01, 0x03, 0x05, 0x00}, {0xF2, 0xFF, 0x7F, 0x01, 0x00},
  };
  int checked = 0, failed = 0;
  for (const auto& tail : tails)
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        const std::uint8_t code[7] = {std::uint8_t(a), std::uint8_t(b), tail[0], tail[1], tail[2], tail[3], tail[4]};
        vorn::Instruction ins;
        char text[257];
        if (!vorn::Decode(set, mode, 0x1000, code, ins) || !vorn::FormatInstruction(set, mode, ins, text, sizeof text))
          continue;
        if (NotReassemblable(ins)) continue;
        ++checked;
        vorn::AssemblyWork work;
        work.address = 0x1000;
        vorn::AssemblyOptions options;
        options.mode = mode;
        const int r = vorn::AssembleLine(set, options, text, work, nullptr);
        std::uint8_t again[7] = {};
        std::memcpy(again, work.code, work.length < 7 ? std::size_t(work.length) : 7u);
        vorn::Instruction ins2;
        char text2[257] = "";
        const bool ok = r == 0 && vorn::Decode(set, mode, 0x1000, again, ins2) &&
                        vorn::FormatInstruction(set, mode, ins2, text2, sizeof text2) && ins2.length == work.length &&
                        std::strcmp(text, text2) == 0;
        if (!ok && ++failed <= 20)
          ADD_FAILURE() << std::hex << a << " " << b << " " << int(tail[0]) << ": " << text << " -> " << text2;
      }
  EXPECT_GT(checked, 100000);
  EXPECT_EQ(failed, 0);
}

TEST(VornRoundTrip, MaximumMode) { RoundTrip(1); }
TEST(VornRoundTrip, MinimumMode) { RoundTrip(0); }

}  // namespace vorncode_roundtrip_test
