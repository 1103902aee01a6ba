// The line-address index in its temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "mapout.h"
#include "testkit/sandbox.h"

namespace qrmapout_test {
namespace {

class Index : public zt::SandboxTest {};

TEST_F(Index, ManyKeysInAnyOrderGiveTheDistanceToTheNextLine) {
  for (bool disk : {false, true}) {
    SCOPED_TRACE(disk ? "on disk" : "in memory");
    qrmapout::PageFile file;
    ASSERT_TRUE(file.create(disk ? sandbox().tempDir() + "/" : std::string(), disk));
    qrmapout::LineIndex index(file);
    // Offsets 0, 3, 6 ... in section 1 and 0, 5, 10 ... in section 2, each
    // entered twice, in a shuffled order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
    for (std::uint32_t i = 0; i < 500; ++i) {
      keys.push_back({1, i * 3});
      keys.push_back({2, i * 5});
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> twice = keys;
    twice.insert(twice.end(), keys.begin(), keys.end());
    std::shuffle(twice.begin(), twice.end(), std::mt19937(5));
    for (const auto& [s, o] : twice) index.insert(qrmapout::LineIndex::key(s, o));
    index.finish();
    // 1000 keys in pages of at most 8: far more than one page, and no page
    // for a repeated key.
    EXPECT_GT(index.pages(), 125);
    EXPECT_LT(index.pages(), 1000);
    EXPECT_EQ(file.size(), index.pages() * 232);
    for (const auto& [s, o] : keys) {
      const auto f = index.find(qrmapout::LineIndex::key(s, o));
      ASSERT_TRUE(f.has_value()) << s << " " << o;
      const bool last = o == 499u * (s == 1 ? 3 : 5);
      EXPECT_EQ(f->last, last);
      EXPECT_EQ(f->value, last ? -1 : (s == 1 ? 3 : 5));
    }
    EXPECT_FALSE(index.find(qrmapout::LineIndex::key(1, 1)).has_value());
  }
  EXPECT_TRUE(std::filesystem::is_empty(sandbox().tempDir()));
}

TEST(IndexKey, FourAndEightCapitalDigits) {
  EXPECT_EQ(qrmapout::LineIndex::key(0x1A, 0xBC), "001A000000BC");
  EXPECT_EQ(qrmapout::LineIndex::key(0x3FF, 0xFFFFFFFF), "03FFFFFFFFFF");
}

}  // namespace
}  // namespace qrmapout_test
