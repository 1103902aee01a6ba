// The symbol table's index against a map of the names: the entry each
// look-up finds, over names of every length near the hash's word edges,
// names sharing their first slot, names given the same hash, deleted and
// remade symbols and an index grown many times.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "symbols.h"

namespace {

using qrtrans::SymbolEntry;
using qrtrans::SymbolTable;

// Names of each length from 0 to 40 differing in their last byte, and
// ones differing only in a byte of the first word, the second or beyond.
std::vector<std::string> EdgeNames() {
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 40; ++length) {
    names.push_back(std::string(length, 'a'));
    names.push_back(std::string(length - 1, 'a') + 'b');
  }
  for (std::size_t at : {0u, 7u, 8u, 15u, 16u, 17u, 23u, 24u})
    for (char c : {'x', 'X', '\x7f', '\xe4'}) {
      std::string n = "_g_table_entry_of_the_unit";
      n[at] = c;
      names.push_back(n);
    }
  names.push_back("$");
  return names;
}

// Names whose hashes share the first slot of the smallest index.
std::vector<std::string> SlotSharingNames(std::size_t count) {
  std::vector<std::string> names;
  const std::uint64_t slot = qrtrans::nameHash("L0") & 1023;
  for (int i = 0; names.size() < count; ++i) {
    std::string n = "L" + std::to_string(i);
    if ((qrtrans::nameHash(n) & 1023) == slot) names.push_back(n);
  }
  return names;
}

TEST(QrtransSymbolIndex, NameHashOfTheWordsIsTheHashOfTheName) {
  for (const std::string& name : EdgeNames()) {
    if (name.size() > 16) continue;
    std::uint64_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
      (i < 8 ? lo : hi) |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * (i % 8));
    EXPECT_EQ(qrtrans::nameWordsHash(lo, hi, name.size()), qrtrans::nameHash(name)) << name;
  }
}

TEST(QrtransSymbolIndex, FindsWhatAMapOfTheNamesFinds) {
  std::vector<std::string> names = EdgeNames();
  for (const std::string& n : SlotSharingNames(12)) names.push_back(n);
  // Enough more to grow the index several times.
  for (int i = 0; i < 5000; ++i) names.push_back("_f" + std::to_string(i));
  SymbolTable table;
  std::map<std::string, SymbolEntry*> model;
  // Made by both ways of making a symbol, every third found again at once.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    SymbolEntry* s = i % 2 ? table.symbolNamed(n, qrtrans::kSymReferenced) : table.createSymbol(n, qrtrans::kSymLabel);
    ASSERT_EQ(s->name, n);
    model[n] = s;
    if (i % 3 == 0) {
      EXPECT_EQ(table.symbolNamed(n, qrtrans::nameHash(n), qrtrans::kSymEqu), s) << n;
    }
  }
  EXPECT_EQ(table.symbols().size(), names.size());
  // Deleted symbols are not found and are made again; a created symbol of
  // a name already entered is the one found after.
  for (std::size_t i = 0; i < names.size(); i += 7) {
    const std::string& n = names[i];
    model[n]->kind = qrtrans::kSymDeleted;
    EXPECT_EQ(table.lookupSymbol(n), nullptr) << n;
    SymbolEntry* again =
        i % 2 ? table.symbolNamed(n, qrtrans::kSymReferenced) : table.createSymbol(n, qrtrans::kSymLabel);
    EXPECT_NE(again, model[n]) << n;
    model[n] = again;
  }
  for (std::size_t i = 3; i < names.size(); i += 11) {
    const std::string& n = names[i];
    if (model[n]->kind == qrtrans::kSymDeleted) continue;
    model[n] = table.createSymbol(n, qrtrans::kSymEqu);
  }
  for (const auto& [n, s] : model) {
    EXPECT_EQ(table.lookupSymbol(n), s) << n;
    EXPECT_EQ(table.symbolNamed(n, qrtrans::kSymReferenced), s) << n;
  }
  EXPECT_EQ(table.lookupSymbol("never_made"), nullptr);
  EXPECT_EQ(table.lookupSymbol(""), nullptr);
}

TEST(QrtransSymbolIndex, NamesGivenOneHashStayApart) {
  SymbolTable table;
  const std::vector<std::string> names = {"a", "b", "abcdefghijklmnop", "abcdefghijklmnoq", ""};
  std::vector<SymbolEntry*> made;
  for (const std::string& n : names) made.push_back(table.symbolNamed(n, 42, qrtrans::kSymReferenced));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(made[i]->name, names[i]);
    EXPECT_EQ(table.symbolNamed(names[i], 42, qrtrans::kSymReferenced), made[i]) << names[i];
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(made[i], made[j]);
  }
  EXPECT_EQ(table.symbols().size(), names.size());
}

// The order of the hash chains as a sort of all symbols gives it: by
// bucket, the newest of a bucket first.
std::vector<SymbolEntry*> SortedChainOrder(SymbolTable& table) {
  std::vector<SymbolEntry*> all;
  for (SymbolEntry& s : table.symbols()) all.push_back(&s);
  std::stable_sort(all.begin(), all.end(), [](const SymbolEntry* x, const SymbolEntry* y) {
    const unsigned hx = qrtrans::symbolHash(x->name), hy = qrtrans::symbolHash(y->name);
    return hx != hy ? hx < hy : x->order > y->order;
  });
  return all;
}

// Names of one bucket of the chains, in the order made.
std::vector<std::string> BucketSharingNames(std::size_t count) {
  std::vector<std::string> names;
  const unsigned bucket = qrtrans::symbolHash("L0");
  for (int i = 0; names.size() < count; ++i) {
    std::string n = "L" + std::to_string(i);
    if (qrtrans::symbolHash(n) == bucket) names.push_back(n);
  }
  return names;
}

TEST(QrtransSymbolIndex, ChainOrderIsThatOfSortingTheSymbols) {
  std::vector<std::string> many;
  for (int i = 0; i < 5000; ++i) many.push_back("_f" + std::to_string(i));
  const std::vector<std::pair<const char*, std::vector<std::string>>> rows = {
      {"none", {}},
      {"one", {"a"}},
      {"edges", EdgeNames()},
      {"one bucket", BucketSharingNames(20)},
      {"first and last buckets", {"", "\x01", "\xff", "\x80\x80", "zzzzzzzz", "L0"}},
      {"many", many},
  };
  for (const auto& [what, names] : rows) {
    SymbolTable table;
    // Half of them made, then the rest, the chains asked for in between.
    const std::size_t half = names.size() / 2;
    for (std::size_t i = 0; i < half; ++i) table.createSymbol(names[i], qrtrans::kSymLabel);
    EXPECT_EQ(table.chainOrder(), SortedChainOrder(table)) << what;
    for (std::size_t i = half; i < names.size(); ++i) {
      SymbolEntry* s = table.symbolNamed(names[i], qrtrans::kSymReferenced);
      if (i % 5 == 0) s->kind = qrtrans::kSymDeleted;
    }
    // Names made again after their symbol was deleted, and a new one.
    for (std::size_t i = half; i < names.size(); i += 5) table.symbolNamed(names[i], qrtrans::kSymLabel);
    table.createSymbol("one_more", qrtrans::kSymLabel);
    EXPECT_EQ(table.chainOrder(), SortedChainOrder(table)) << what;
    EXPECT_EQ(table.chainOrder().size(), table.symbols().size()) << what;
  }
}

// Entries of the store at the edges of its blocks: each keeps its place,
// its index and its order in a walk, and lies on its own cache lines.
TEST(QrtransSymbolIndex, EntryStoreKeepsEntriesInOrderAcrossBlocks) {
  constexpr std::size_t kBlock = qrtrans::BlockTable<SymbolEntry>::kBlockItems;
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 5}) {
    qrtrans::BlockTable<SymbolEntry> store;
    std::vector<SymbolEntry*> made;
    for (std::size_t i = 0; i < count; ++i) {
      SymbolEntry& s = store.push_back();
      EXPECT_EQ(s.kind, qrtrans::kSymReferenced);
      s.name = "entry_with_a_name_longer_than_the_short_form_" + std::to_string(i);
      s.order = i;
      made.push_back(&s);
      ASSERT_EQ(&store.back(), &s);
    }
    ASSERT_EQ(store.size(), count);
    EXPECT_EQ(store.empty(), count == 0);
    std::size_t walked = 0;
    for (const SymbolEntry& s : static_cast<const qrtrans::BlockTable<SymbolEntry>&>(store)) {
      ASSERT_LT(walked, count);
      EXPECT_EQ(&s, made[walked]) << count << " " << walked;
      ++walked;
    }
    EXPECT_EQ(walked, count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(&store[i], made[i]) << count << " " << i;
      EXPECT_EQ(store[i].order, i);
      EXPECT_EQ(store[i].name, "entry_with_a_name_longer_than_the_short_form_" + std::to_string(i));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[i]) % 64, 0u);
    }
  }
}

// The replays hold entries by address and read these fields of many
// symbols in turn: entries keep their place and their value as the table
// grows, and each starts a cache line that holds all of the fields.
TEST(QrtransSymbolIndex, EntriesStayPutWithTheReadFieldsInOneLine) {
  SymbolTable table;
  std::vector<SymbolEntry*> made;
  for (int i = 0; i < 5000; ++i) {
    SymbolEntry* s = table.createSymbol("sym" + std::to_string(i), qrtrans::kSymLabel);
    s->value = i;
    made.push_back(s);
  }
  for (int i = 0; i < 5000; ++i) {
    SymbolEntry* s = made[static_cast<std::size_t>(i)];
    ASSERT_EQ(table.lookupSymbol("sym" + std::to_string(i)), s);
    ASSERT_EQ(s->value, i);
    const auto base = reinterpret_cast<std::uintptr_t>(s);
    ASSERT_EQ(base % 64, 0u) << i;
    auto inLine = [base](const void* field, std::size_t size) {
      const auto at = reinterpret_cast<std::uintptr_t>(field);
      return at >= base && at + size <= base + 64;
    };
    const std::pair<const void*, std::size_t> fields[] = {
        {&s->section, sizeof s->section},
        {&s->value, sizeof s->value},
        {&s->kind, sizeof s->kind},
        {&s->sizeClass, sizeof s->sizeClass},
        {&s->multiplyDefined, sizeof s->multiplyDefined},
        {&s->placed, sizeof s->placed},
        {&s->referenced, sizeof s->referenced},
        {&s->overallLine, sizeof s->overallLine},
    };
    for (std::size_t f = 0; f < std::size(fields); ++f) ASSERT_TRUE(inLine(fields[f].first, fields[f].second)) << f;
  }
}

}  // namespace
