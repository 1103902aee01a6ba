#include "runctl/programload.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Target memory as a map of byte addresses; reads past it fail.
struct FakeMemory {
  std::map<ULONG, BYTE> bytes;
  bool failAll = false;
  ULONG shortBy = 0;
  runctl::ReadTargetBytes Reader() {
    return [this](ULONG address, ULONG count, std::vector<BYTE>& out) {
      if (failAll) return false;
      out.clear();
      for (ULONG i = 0; i + shortBy < count; ++i) {
        auto it = bytes.find(address + i);
        if (it == bytes.end()) return false;
        out.push_back(it->second);
      }
      return true;
    };
  }
  void Store(ULONG length, std::vector<BYTE> code) {
    bytes[0x100] = static_cast<BYTE>(length);
    for (std::size_t i = 0; i < code.size(); ++i) bytes[0x200 + static_cast<ULONG>(i)] = code[i];
  }
};

TEST(PasswordTest, RememberedBytesAreShiftedNumbers) {
  EXPECT_EQ(runctl::RememberedPasswordBytes({"32,64, 96", "", "8191"}), (std::vector<BYTE>{1, 2, 3, 255}));
  EXPECT_TRUE(runctl::RememberedPasswordBytes({"", ","}).empty());
}

TEST(PasswordTest, ComparesLengthThenBytes) {
  const std::vector<BYTE> remembered{1, 2, 3};
  const struct {
    ULONG length;
    std::vector<BYTE> code;
    bool differs;
  } cases[] = {{3, {1, 2, 3}, false}, {4, {1, 2, 3, 4}, true}, {3, {1, 9, 3}, true}};
  for (const auto& c : cases) {
    FakeMemory memory;
    memory.Store(c.length, c.code);
    EXPECT_EQ(runctl::PasswordDiffers(remembered, 0x100, 0x200, memory.Reader()), c.differs) << c.length;
  }
}

TEST(PasswordTest, OversizedOrShortNeverReadPastABuffer) {
  FakeMemory memory;
  // 256 remembered bytes wrap to a length byte of 0: still different.
  std::vector<BYTE> many(256, 7);
  memory.Store(0, {});
  EXPECT_TRUE(runctl::PasswordDiffers(many, 0x100, 0x200, memory.Reader()));
  // A read that answers fewer bytes than asked.
  memory.Store(3, {1, 2, 3});
  memory.shortBy = 1;
  EXPECT_TRUE(runctl::PasswordDiffers({1, 2, 3}, 0x100, 0x200, memory.Reader()));
  memory.failAll = true;
  EXPECT_FALSE(runctl::PasswordDiffers({1, 2, 3}, 0x100, 0x200, memory.Reader()));
}

TEST(BootEraseTest, CoversTheWholeRange) {
  const struct {
    ULONG start, end;
    std::size_t words;
  } cases[] = {
      {0x1000, 0x1FFF, 0x400}, {0x1000, 0x1004, 2}, {0x1000, 0x1000, 1}, {0x10, 0x0F, 0}, {0xFFFFFFF0, 0xFFFFFFFF, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(runctl::BootEraseWords(c.start, c.end).size(), c.words) << c.start << "-" << c.end;
  }
}

}  // namespace
