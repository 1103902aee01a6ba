#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "win/base.h"

namespace {

struct Thing : zw::HandleObject {
  int value = 0;
};

TEST(HandleTable, RoundTripsTokensAndRefusesStaleOnes) {
  auto& t = zw::HandleTable::instance();
  auto a = std::make_shared<Thing>();
  a->value = 7;
  std::uint32_t tok = t.add(a, zw::Kind::Other);
  ASSERT_NE(tok, 0u);
  ASSERT_NE(tok, 0xFFFFFFFFu);
  EXPECT_EQ(t.getAs<Thing>(tok)->value, 7);
  EXPECT_EQ(t.get(tok, zw::Kind::Event), nullptr) << "a token of another kind";
  EXPECT_TRUE(t.remove(tok));
  EXPECT_EQ(t.get(tok), nullptr);
  EXPECT_FALSE(t.remove(tok));

  // The freed slot is reused with a new generation: the old token stays dead.
  std::uint32_t tok2 = t.add(std::make_shared<Thing>(), zw::Kind::Other);
  EXPECT_NE(tok2, tok);
  EXPECT_EQ(t.get(tok), nullptr);
  EXPECT_NE(t.get(tok2), nullptr);
  t.remove(tok2);
}

TEST(HandleTable, PointersInThirtyTwoBitFields) {
  int x = 0, y = 0;
  std::uint32_t a = zw::TokenFromPointer(&x);
  std::uint32_t b = zw::TokenFromPointer(&y);
  EXPECT_NE(a, b);
  EXPECT_EQ(zw::PointerFromToken(a), &x);
  EXPECT_EQ(zw::PointerFromToken(b), &y);
  EXPECT_EQ(zw::TokenFromPointer(nullptr), 0u);
  zw::ReleasePointerToken(a);
  EXPECT_EQ(zw::PointerFromToken(a), nullptr);
  EXPECT_EQ(zw::PointerFromToken(b), &y);
  zw::ReleasePointerToken(b);
}

TEST(HandleTable, ABlockTokenAnswersItsAddressAndByteCount) {
  char bytes[12] = {};
  int x = 0;
  const std::uint32_t block = zw::TokenFromBlock(bytes, sizeof bytes);
  const std::uint32_t plain = zw::TokenFromPointer(&x);
  EXPECT_EQ(zw::PointerFromToken(block), bytes);
  EXPECT_EQ(zw::BlockSizeFromToken(block), sizeof bytes);
  EXPECT_EQ(zw::BlockSizeFromToken(plain), 0u);
  zw::ReleasePointerToken(block);
  EXPECT_EQ(zw::PointerFromToken(block), nullptr);
  EXPECT_EQ(zw::BlockSizeFromToken(block), 0u);
  zw::ReleasePointerToken(plain);
}

TEST(HandleTable, ManyLiveTokensAreDistinct) {
  auto& t = zw::HandleTable::instance();
  std::set<std::uint32_t> seen;
  std::vector<std::uint32_t> toks;
  for (int i = 0; i < 5000; ++i) {
    auto tok = t.add(std::make_shared<Thing>(), zw::Kind::Other);
    EXPECT_TRUE(seen.insert(tok).second);
    toks.push_back(tok);
  }
  for (auto tok : toks) EXPECT_TRUE(t.remove(tok));
}

TEST(HandleTypes, BehaveAsThirtyTwoBitHandles) {
  static_assert(sizeof(HANDLE) == 4 && sizeof(HWND) == 4 && sizeof(HKEY) == 4);
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4 && sizeof(UINT) == 4);
  static_assert(sizeof(LPARAM) == sizeof(void*) && sizeof(WPARAM) == sizeof(void*));
  HANDLE h = NULL;
  EXPECT_FALSE(h);
  EXPECT_TRUE(h == NULL);
  HWND w = (HWND)(LPARAM)0x1234;
  EXPECT_EQ((LPARAM)w, 0x1234);
  EXPECT_TRUE(INVALID_HANDLE_VALUE == HANDLE(0xFFFFFFFFu));
}

}  // namespace
