#include "objread/containers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "testmodel.h"

namespace containers_test {
using namespace objread;

struct Item {
  explicit Item(std::string n) : name(std::move(n)) {}
  const char* Name() const { return name.c_str(); }
  std::string name;
};

// Names whose hash falls into list `bucket` of a table with `modulus`.
std::vector<std::string> NamesInBucket(std::uint32_t modulus, std::uint32_t bucket, size_t count) {
  std::vector<std::string> names;
  for (int i = 0; names.size() < count; ++i) {
    std::string n = "n" + std::to_string(i);
    if (HashName(n.c_str()) % modulus == bucket) names.push_back(n);
  }
  return names;
}

TEST(ObjReadContainers, ArrayGrowsInStepsOf64AndTrims) {
  PointerArray<Item> array;
  std::vector<Item> items;
  items.reserve(70);
  for (int i = 0; i < 70; ++i) items.emplace_back(std::to_string(i));
  for (int i = 0; i < 64; ++i) array.Add(&items[static_cast<size_t>(i)]);
  EXPECT_EQ(64, array.GetCapacity());
  array.Add(&items[64]);
  EXPECT_EQ(128, array.GetCapacity());
  EXPECT_EQ(65, array.GetCount());
  for (int i = 0; i < 65; ++i) EXPECT_EQ(&items[static_cast<size_t>(i)], array.GetAt(i));
  EXPECT_EQ(nullptr, array.GetAt(-1));
  EXPECT_EQ(nullptr, array.GetAt(65));
  for (int i = 65; i < 70; ++i) array.Add(&items[static_cast<size_t>(i)]);
  EXPECT_EQ(128, array.GetCapacity());
  array.Add(nullptr);
  EXPECT_EQ(70, array.GetCount());
  array.Swap(0, 99);  // nothing happens
  EXPECT_EQ(&items[0], array.GetAt(0));
  array.Trim();
  EXPECT_EQ(70, array.GetCapacity());
  for (int i = 0; i < 70; ++i) EXPECT_EQ(&items[static_cast<size_t>(i)], array.GetAt(i));
  // Trimmed from large slots to slots among the small blocks.
  PointerArray<Item> some;
  for (int i = 0; i < 20; ++i) some.Add(&items[static_cast<size_t>(i)]);
  some.Trim();
  EXPECT_EQ(20, some.GetCapacity());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(&items[static_cast<size_t>(i)], some.GetAt(i));
  // Larger tables at least double, so building them stays linear.
  PointerArray<Item> big;
  Item one("x");
  for (int i = 0; i < 129; ++i) big.Add(&one);
  EXPECT_EQ(256, big.GetCapacity());
}

TEST(ObjReadContainers, HashOfHighCharactersIsSigned) {
  // "\xC1": h = (signed char)0xC1 = -63 as unsigned, top four bits folded and cleared.
  std::uint32_t h = static_cast<std::uint32_t>(-63);
  h ^= (h & 0xF0000000u) >> 24;
  h &= 0x0FFFFFFFu;
  EXPECT_EQ(h, HashName("\xC1"));
  EXPECT_EQ(static_cast<std::uint32_t>('a'), HashName("a"));
  EXPECT_EQ((static_cast<std::uint32_t>('a') << 4) + 'b', HashName("ab"));
}

// The hash against its definition, one character at a time with the top
// bits folded only when set, over texts of every byte and of lengths that
// fold many times.
TEST(ObjReadContainers, HashFoldsAsItsDefinition) {
  auto definition = [](const std::string& text) {
    std::uint32_t h = 0;
    for (const char c : text) {
      h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
      const std::uint32_t g = h & 0xF0000000u;
      if (g) h ^= g >> 24;
      h &= 0x0FFFFFFFu;
    }
    return h;
  };
  std::mt19937 random(21);
  std::vector<std::string> texts = {"", "a", "main", std::string(200, '\xFF'), std::string(63, 'z')};
  for (int i = 0; i < 3000; ++i) {
    std::string text(random() % 40, 'x');
    for (char& c : text) c = static_cast<char>(1 + random() % 255);
    texts.push_back(text);
  }
  for (const std::string& text : texts) ASSERT_EQ(definition(text), HashName(text.c_str())) << text;
  EXPECT_EQ(0u, HashName(nullptr));
}

TEST(ObjReadContainers, FullChainRehashesToTheNextPrime) {
  PointerHash<Item> index;
  EXPECT_EQ(8, index.ListCount());
  EXPECT_EQ(7u, index.Modulus());
  const auto names = NamesInBucket(7, 3, 11);
  std::vector<Item> items;
  items.reserve(names.size());
  for (const auto& n : names) items.emplace_back(n);
  for (size_t i = 0; i < 10; ++i) ASSERT_EQ(1, index.Insert(&items[i], items[i].Name()));
  EXPECT_EQ(8, index.ListCount());
  ASSERT_EQ(1, index.Insert(&items[10], items[10].Name()));
  EXPECT_GE(index.ListCount(), 16);
  EXPECT_EQ(ModulusFor(index.ListCount()), index.Modulus());
  EXPECT_EQ(11, index.Entries());
  for (const Item& item : items) EXPECT_EQ(&item, index.Find(item.Name())) << item.name;

  // Many entries: chains stay at the limit, everything is found.
  PointerHash<Item> big;
  std::vector<Item> many;
  many.reserve(5000);
  for (int i = 0; i < 5000; ++i) many.emplace_back("sym" + std::to_string(i));
  for (Item& item : many) ASSERT_EQ(1, big.Insert(&item, item.Name()));
  EXPECT_GE(big.ListCount(), 512);
  for (Item& item : many) ASSERT_EQ(&item, big.Find(item.Name()));
}

TEST(ObjReadContainers, FinishSortsAndTrimsOnce) {
  OIMSec sections;
  sections.Add(new OISec("b", 2, 1, 0x200, 0x10));
  sections.Add(new OISec("a", 1, 1, 0x100, 0x10));
  sections.Finish(kSortByAddress);
  EXPECT_EQ(1, sections.m_finished);
  EXPECT_EQ(0x100u, sections.GetAt(0)->m_start);
  EXPECT_EQ(2, sections.GetCapacity());
  sections.Add(new OISec("c", 3, 1, 0x50, 0x10));
  sections.Finish(kSortByAddress);  // already finished: no sort
  EXPECT_EQ(0x50u, sections.GetAt(2)->m_start);
  sections.Sort(kSortReset | kSortByAddress);
  EXPECT_EQ(0x50u, sections.GetAt(0)->m_start);
}

TEST(ObjReadContainers, SameNameEntriesAreFoundLastInsertedFirstThroughTheWholeChain) {
  PointerHash<Item> index;
  // "x" and "y" in one list of the first table.
  const std::uint32_t bucket = HashName("x") % 7;
  std::string other;
  for (int i = 0; other.empty(); ++i) {
    std::string n = "y" + std::to_string(i);
    if (HashName(n.c_str()) % 7 == bucket) other = n;
  }
  Item a("x"), b(other), c("x");
  ASSERT_EQ(1, index.Insert(&a, a.Name()));
  ASSERT_EQ(1, index.Insert(&b, b.Name()));
  ASSERT_EQ(1, index.Insert(&c, c.Name()));
  EXPECT_EQ(&c, index.Find("x"));
  EXPECT_EQ(&a, index.FindNext("x"));  // past the node of another name
  EXPECT_EQ(nullptr, index.FindNext("x"));
  EXPECT_EQ(0, index.Insert(&a, ""));
  EXPECT_EQ(0, index.Insert(nullptr, "x"));
  EXPECT_EQ(nullptr, index.Find(""));
  index.Reset();
  EXPECT_EQ(nullptr, index.Find("x"));
  EXPECT_EQ(0, index.Insert(&a, "x"));  // an index without lists takes nothing
}

// The radix sort against a stable comparison sort over keys of every
// width: few and many, all equal, distinct, in order and reversed, keys
// that differ only in the lowest, the middle or the top bits, and both
// ends of the range.  Equal keys keep the order they came in.
TEST(ObjReadContainers, RadixSortOrdersAsAStableSort) {
  std::mt19937 random(7);
  auto draw = [&](std::size_t n, std::uint32_t mask, std::uint32_t base) {
    std::vector<std::uint32_t> keys(n);
    for (std::uint32_t& k : keys) k = base | (static_cast<std::uint32_t>(random()) & mask);
    return keys;
  };
  std::vector<std::pair<const char*, std::vector<std::uint32_t>>> cases = {
      {"none", {}},
      {"one", {5}},
      {"two reversed", {0xFFFFFFFFu, 0}},
      {"all equal", std::vector<std::uint32_t>(300, 0x12345678u)},
      {"low bits", draw(2000, 0x7FF, 0x40000000u)},
      {"middle bits", draw(2000, 0x3FF800, 0x100)},
      {"top bits", draw(2000, 0xFFC00000u, 3)},
      {"many equal", draw(5000, 0x1F00F, 0)},
      {"full width", draw(7000, 0xFFFFFFFFu, 0)},
  };
  std::vector<std::uint32_t> ascending(4000), descending(4000);
  for (std::uint32_t i = 0; i < 4000; ++i) {
    ascending[i] = 0x10000 + 7 * i;
    descending[i] = 0xFFFFFFFFu - 1031 * i;
  }
  cases.push_back({"in order", ascending});
  cases.push_back({"reversed", descending});
  for (const auto& [what, keys] : cases) {
    SCOPED_TRACE(what);
    std::vector<std::pair<std::uint32_t, std::size_t>> items, expected;
    for (std::size_t i = 0; i < keys.size(); ++i) items.push_back({keys[i], i});
    expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RadixSortBy(items, [](const auto& e) { return e.first; });
    EXPECT_TRUE(items == expected);
  }
}

// The shell sort of values by copy against the one by swaps: the same
// arrangement of equal keys (each tagged with its first position) and the
// same answer to whether anything moved, over keys with many and few
// repeats, in order, reversed, all equal, and counts around each gap.
TEST(ObjReadContainers, ShellSortOfValuesArrangesAsTheSortBySwaps) {
  std::mt19937 random(13);
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> cases = {
      {"none", {}},
      {"one", {4}},
      {"two", {9, 1}},
      {"two equal", {3, 3}},
      {"all equal", std::vector<std::uint32_t>(257, 8)}};
  for (const std::size_t n : {3u, 7u, 8u, 9u, 64u, 65u, 1000u, 4099u})
    for (const std::uint32_t spread : {2u, 5u, 40u, 100000u}) {
      std::vector<std::uint32_t> keys(n);
      for (std::uint32_t& k : keys) k = static_cast<std::uint32_t>(random()) % spread;
      cases.push_back({std::to_string(n) + " of " + std::to_string(spread), keys});
      std::sort(keys.begin(), keys.end());
      cases.push_back({std::to_string(n) + " of " + std::to_string(spread) + " in order", keys});
      std::reverse(keys.begin(), keys.end());
      cases.push_back({std::to_string(n) + " of " + std::to_string(spread) + " reversed", keys});
    }
  for (const auto& [what, keys] : cases) {
    SCOPED_TRACE(what);
    std::vector<std::uint64_t> bySwaps, byValues;
    for (std::size_t i = 0; i < keys.size(); ++i) bySwaps.push_back(std::uint64_t{keys[i]} << 32 | i);
    byValues = bySwaps;
    auto before = [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; };
    bool swapped = false;
    ShellSortItems(bySwaps.data(), static_cast<std::int32_t>(bySwaps.size()), before,
                   [&](std::int32_t a, std::int32_t b) {
                     std::swap(bySwaps[static_cast<std::size_t>(a)], bySwaps[static_cast<std::size_t>(b)]);
                     swapped = true;
                   });
    EXPECT_EQ(swapped, ShellSortValues(byValues.data(), static_cast<std::int32_t>(byValues.size()), before));
    EXPECT_TRUE(bySwaps == byValues);
  }
}

// The name set against a name index asked before each name goes in (the
// first of each name taken): names again, names of one hash list, enough
// names to grow the set many times, and distinct names all given one hash.
TEST(ObjReadContainers, NameSetHoldsWhatAnIndexOfTheFirstOfEachNameHolds) {
  std::vector<std::string> names = NamesInBucket(7, 3, 40);
  for (int i = 0; i < 6000; ++i) names.push_back("L" + std::to_string(i % 2500));
  for (int i = 0; i < 300; ++i) names.push_back(std::string(1 + i % 90, static_cast<char>('a' + i % 26)));
  std::shuffle(names.begin(), names.end(), std::mt19937(3));
  for (bool oneHash : {false, true}) {
    SCOPED_TRACE(oneHash ? "one hash" : "the names' hashes");
    const std::size_t count = oneHash ? 400 : names.size();
    NameSet set;
    PointerHash<Item> index;
    std::vector<Item> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const char* n = names[i].c_str();
      const std::uint32_t h = oneHash ? 0x0ABCDEFu : HashName(n);
      const bool known = index.FindHashed(n, h) != nullptr;
      ASSERT_EQ(known, set.Contains(n, h)) << n;
      ASSERT_EQ(!known, set.Insert(n, h)) << n;
      if (!known) {
        items.emplace_back(names[i]);
        index.InsertHashed(&items.back(), items.back().Name(), h);
      }
    }
    EXPECT_EQ(items.size(), set.Count());
    EXPECT_FALSE(set.Contains("absent", oneHash ? 0x0ABCDEFu : HashName("absent")));
  }
}

}  // namespace containers_test

namespace containers_test {

// The frame names give each text of its bytes one id, whether asked by a
// text and its length, by one of up to eight bytes with its word, or (for a
// text without a 0 in it) by the terminated text: names alike up to their
// eighth byte and past it, of a 0 among their bytes, of every length up to
// past eight, and enough of them to rehash.
TEST(ObjReadContainers, FrameNamesGiveEachNameOfItsBytesOneId) {
  using namespace std::string_literals;
  std::vector<std::string> names = {""s,
                                    "a"s,
                                    "b"s,
                                    "ab"s,
                                    "abcdefg"s,
                                    "abcdefgh"s,
                                    "abcdefgi"s,
                                    "abcdefghi"s,
                                    "abcdefghj"s,
                                    "bbcdefgh"s,
                                    "a\0b"s,
                                    "a\0c"s,
                                    "\0"s,
                                    "\0\0"s,
                                    "abcdefg\0"s,
                                    "abcdefgh\0"s,
                                    "L1"s,
                                    "L10"s,
                                    "L01"s,
                                    "1L"s,
                                    std::string(127, 'n'),
                                    std::string(8, 'n')};
  for (int i = 0; i < 3000; ++i) names.push_back("L" + std::to_string(i));
  for (int i = 0; i < 400; ++i) names.push_back(std::string(1 + i % 12, static_cast<char>('a' + i % 26)));
  std::vector<std::string> asked = names;
  asked.insert(asked.end(), names.begin(), names.end());
  std::shuffle(asked.begin(), asked.end(), std::mt19937(5));
  FrameNames frame;
  std::map<std::string, std::uint32_t> ids;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const std::string& n = asked[i];
    std::uint32_t id;
    if (n.size() <= 8 && i % 2) {
      std::uint64_t word = 0;
      std::memcpy(&word, n.data(), n.size());
      id = frame.Id(n.data(), n.size(), word);
    } else {
      id = frame.Id(n.data(), n.size());
    }
    const auto known = ids.emplace(n, id);
    ASSERT_EQ(known.first->second, id) << "'" << n << "' of " << n.size();
    ASSERT_EQ(0, std::memcmp(frame.texts[id], n.data(), n.size())) << n;
    EXPECT_EQ(*frame.texts[id] ? HashName(frame.texts[id]) : 0u, frame.hashes[id]) << n;
    if (n.find('\0') == std::string::npos) {
      EXPECT_EQ(id, frame.Find(n.c_str())) << n;
    }
  }
  EXPECT_EQ(ids.size(), frame.texts.size());
  for (const char* absent : {"abcdefgj", "abcdefghk", "C", "L3000"}) EXPECT_EQ(FrameNames::kNoId, frame.Find(absent));
}

}  // namespace containers_test
