// First-touch memory: bytes appear as the filler writes them where and
// when they are first read or written, writes stay, two threads touching
// one chunk see it whole, and a fault elsewhere still ends the process.
#include "win/firsttouch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Each byte is a function of its offset; the filler counts its pages.
struct Pattern {
  std::atomic<int> pages{0};
  static unsigned char At(std::size_t offset) { return static_cast<unsigned char>(offset * 7 + offset / 4096); }
  static void Fill(const void* context, std::size_t offset, char* out, std::size_t size) {
    auto* self = const_cast<Pattern*>(static_cast<const Pattern*>(context));
    self->pages.fetch_add(1);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(At(offset + i));
  }
};

TEST(FirstTouchMemory, BytesAreMadeWhereAndWhenTheyAreFirstTouched) {
  Pattern pattern;
  auto range = zw::FirstTouchMemory::Create(3 << 20, &Pattern::Fill, &pattern);
  ASSERT_NE(range, nullptr);
  const std::size_t chunk = range->chunkBytes();
  ASSERT_GE(range->size(), std::size_t{3} << 20);
  ASSERT_EQ(range->size() % chunk, 0u);
  EXPECT_EQ(pattern.pages.load(), 0);
  EXPECT_FALSE(range->made(0));

  // A read in the middle of the third chunk makes that chunk only.
  const std::size_t at = 2 * chunk + 1234;
  EXPECT_EQ(static_cast<unsigned char>(range->base()[at]), Pattern::At(at));
  EXPECT_TRUE(range->made(at));
  EXPECT_FALSE(range->made(chunk));
  EXPECT_FALSE(range->made(3 * chunk));
  EXPECT_EQ(pattern.pages.load(), static_cast<int>(chunk / 4096));

  // A write to an untouched chunk lands on its made bytes and stays.
  char* p = range->base() + 5 * chunk - 3;
  *p = 'x';
  EXPECT_EQ(*p, 'x');
  EXPECT_EQ(static_cast<unsigned char>(p[-1]), Pattern::At(5 * chunk - 4));
  for (std::size_t offset : {std::size_t{0}, chunk - 1, 2 * chunk, range->size() - 1})
    EXPECT_EQ(static_cast<unsigned char>(range->base()[offset]), Pattern::At(offset)) << offset;
  EXPECT_EQ(*p, 'x');
  // Touched chunks are made once.
  const int pages = pattern.pages.load();
  EXPECT_EQ(static_cast<unsigned char>(range->base()[at + 1]), Pattern::At(at + 1));
  EXPECT_EQ(pattern.pages.load(), pages);
}

TEST(FirstTouchMemory, ThreadsTouchingOneChunkSeeItWhole) {
  for (int round = 0; round < 20; ++round) {
    Pattern pattern;
    auto range = zw::FirstTouchMemory::Create(1 << 20, &Pattern::Fill, &pattern);
    ASSERT_NE(range, nullptr);
    std::atomic<int> go{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
      threads.emplace_back([&, t] {
        while (go.load() == 0) {
        }
        // Each reads the whole range from another place on.
        const std::size_t size = range->size();
        for (std::size_t k = 0; k < size; k += 512) {
          const std::size_t offset = (k + static_cast<std::size_t>(t) * 40000) % size;
          if (static_cast<unsigned char>(range->base()[offset]) != Pattern::At(offset)) wrong.fetch_add(1);
        }
      });
    go.store(1);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(pattern.pages.load(), static_cast<int>(range->size() / 4096));
  }
}

TEST(FirstTouchMemory, RangesComeAndGoAndTheTableHasAnEnd) {
  Pattern pattern;
  std::vector<std::unique_ptr<zw::FirstTouchMemory>> ranges;
  for (int i = 0; i < 200; ++i) {
    auto r = zw::FirstTouchMemory::Create(4096, &Pattern::Fill, &pattern);
    if (!r) break;
    ranges.push_back(std::move(r));
  }
  // Some number of ranges at once, then none: the caller makes its bytes.
  ASSERT_GE(ranges.size(), 8u);
  EXPECT_LT(ranges.size(), 200u);
  EXPECT_EQ(zw::FirstTouchMemory::Create(0, &Pattern::Fill, &pattern), nullptr);
  for (std::size_t i = 0; i < ranges.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(ranges[i]->base()[100]), Pattern::At(100));
  ranges.erase(ranges.begin(), ranges.begin() + 3);
  auto again = zw::FirstTouchMemory::Create(4096, &Pattern::Fill, &pattern);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<unsigned char>(again->base()[4095]), Pattern::At(4095));
}

TEST(FirstTouchMemoryDeathTest, AFaultElsewhereStillEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Pattern pattern;
  auto range = zw::FirstTouchMemory::Create(4096, &Pattern::Fill, &pattern);
  ASSERT_NE(range, nullptr);
  EXPECT_DEATH(
      {
        volatile char* nowhere = nullptr;
        *nowhere = 1;
      },
      "");
  // A freed range is nowhere too.
  char* gone = range->base();
  EXPECT_EQ(static_cast<unsigned char>(gone[1]), Pattern::At(1));
  range.reset();
  EXPECT_DEATH({ *static_cast<volatile char*>(gone) = 1; }, "");
}

}  // namespace
