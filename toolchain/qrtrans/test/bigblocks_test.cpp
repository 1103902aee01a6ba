// The memory of the run's pools and tables: pieces of a growing arena, the
// vectors of big blocks, the statement list on it, and the limits of the
// narrow fields of the records they hold.
#include "bigblocks.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "keywords.h"
#include "statement.h"

namespace {

using qrtrans_test::QrtransTest;

std::uint8_t patternByte(std::size_t piece, std::size_t at) { return static_cast<std::uint8_t>(piece * 131 + at * 7); }

// Pieces of many sizes, far past the arena's heap blocks into its huge
// ones and past a block's end: each keeps its bytes, lies apart from all
// others and is aligned to 16.
TEST(QrtransBigBlocks, ArenaPiecesStayApartAndKeepTheirBytes) {
  const std::size_t sizes[] = {
      1, 16, 17, 40, 24576, 65536, 65537, 96000, 1 << 20, (1 << 21) + 3, 3u << 20, 250000, qrtrans::kHugePage};
  qrtrans::BlockArena arena;
  struct Piece {
    std::uint8_t* at;
    std::size_t size;
  };
  for (int round = 0; round < 2; ++round) {
    std::vector<Piece> pieces;
    for (int pass = 0; pass < 4; ++pass)
      for (std::size_t size : sizes) {
        auto* p = static_cast<std::uint8_t*>(arena.take(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
        for (std::size_t i = 0; i < size; ++i) p[i] = patternByte(pieces.size(), i);
        pieces.push_back({p, size});
      }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const Piece& piece = pieces[k];
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < piece.size; ++i) wrong += piece.at[i] != patternByte(k, i);
      EXPECT_EQ(wrong, 0u) << "piece " << k << " of " << piece.size << " bytes";
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) { return x.at < y.at; });
    for (std::size_t k = 1; k < pieces.size(); ++k) EXPECT_LE(pieces[k - 1].at + pieces[k - 1].size, pieces[k].at) << k;
    // Released, the arena serves the same again.
    arena.release();
  }
}

// Big blocks are huge-page blocks only where the kernel's setting offers
// huge pages to a region that asks.
TEST(QrtransBigBlocks, HugePagesAreAskedForOnlyWhereOffered) {
  struct Row {
    const char* setting;
    bool offered;
  };
  const Row rows[] = {
      {"always [madvise] never\n", true},
      {"[always] madvise never\n", true},
      {"always madvise [never]\n", false},
      {"", false},
      {"madvise never", false},
      {"[never", false},
      {"always [madv] never", false},
  };
  for (const Row& row : rows) EXPECT_EQ(qrtrans::hugePagesOfferedBy(row.setting), row.offered) << row.setting;
}

// A block's huge pages: its whole ones, and the one it ends in only where
// the block holds half a huge page or more of it.
TEST(QrtransBigBlocks, ABlockEndsInAHugePageOnlyWhereItWouldFillHalfOfIt) {
  constexpr std::size_t H = qrtrans::kHugePage;
  struct Row {
    std::size_t bytes, huge;
  };
  const Row rows[] = {
      {1, 0},
      {H / 2 - 1, 0},
      {H / 2, H},
      {H - 1, H},
      {H, H},
      {H + 1, H},
      {H + H / 2 - 1, H},
      {H + H / 2, 2 * H},
      {3 * H, 3 * H},
      {5 * H + H / 4, 5 * H},
      {5 * H + H / 2, 6 * H},
  };
  for (const Row& row : rows) EXPECT_EQ(qrtrans::hugePartOf(row.bytes), row.huge) << row.bytes;
  // The block is as usable whatever part of it is huge pages.
  for (std::size_t bytes : {H + 4096, 2 * H + H / 2 + 4096}) {
    auto* p = static_cast<std::uint8_t*>(qrtrans::takeBlock(bytes));
    for (std::size_t i = 0; i < bytes; i += 4096) p[i] = patternByte(1, i);
    p[bytes - 1] = 7;
    std::size_t wrong = p[bytes - 1] != 7;
    for (std::size_t i = 0; i < bytes; i += 4096) wrong += p[i] != patternByte(1, i);
    EXPECT_EQ(wrong, 0u) << bytes;
    qrtrans::giveBlock(p, bytes);
  }
}

// The flags of the mapping of this process that holds at, or "" for none.
std::string mappingFlagsAt(std::uintptr_t at) {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    if (std::sscanf(line.c_str(), "%lx%c%lx", &from, &dash, &to) == 3 && dash == '-' &&
        line.find(' ') > line.find('-')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

// In a fresh process with the program's heap settings: the heap grown
// ahead, its whole huge pages marked, and the heap's next piece starts at
// the first of them; the range is the process's to use.
int heapAheadFaults() {
  tc::keepHeapForTheRun();
  constexpr std::size_t H = qrtrans::kHugePage, ahead = std::size_t{8} << 20;
  const qrtrans::HeapRange range = qrtrans::heapAheadOnHugePages(ahead);
  if (range.start == 0 || range.start % H != 0 || range.stop % H != 0) return 1;
  if (range.stop - range.start < ahead) return 2;
  auto* next = static_cast<std::uint8_t*>(std::malloc(100000));
  if (reinterpret_cast<std::uintptr_t>(next) != range.start) return 3;
  if (qrtrans::hugeBlocksOffered() && mappingFlagsAt(range.start).find(" hg") == std::string::npos) return 4;
  auto* rest = static_cast<std::uint8_t*>(std::malloc(range.stop - range.start - 200000));
  if (!rest || reinterpret_cast<std::uintptr_t>(rest) < range.start + 100000) return 5;
  const std::size_t restBytes = range.stop - range.start - 200000;
  for (std::size_t i = 0; i < restBytes; i += 512) rest[i] = patternByte(2, i);
  std::memset(next, 0x5a, 100000);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < restBytes; i += 512) wrong += rest[i] != patternByte(2, i);
  for (std::size_t i = 0; i < 100000; ++i) wrong += next[i] != 0x5a;
  std::free(rest);
  std::free(next);
  return wrong ? 6 : 0;
}

TEST(QrtransBigBlocks, TheHeapAheadStartsAtMarkedHugePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap is the sanitizer's";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: its heap holds no big free piece
  EXPECT_EXIT(std::exit(heapAheadFaults()), ::testing::ExitedWithCode(0), "");
  // Where the heap's big pieces are mapped apart, nothing is marked.
  EXPECT_EXIT(
      {
        mallopt(M_MMAP_THRESHOLD, 64 << 10);
        std::exit(qrtrans::heapAheadOnHugePages(std::size_t{8} << 20).stop == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

// Growing one item at a time across the size where blocks become huge
// pages and back down, a vector and a string keep what they hold.
TEST(QrtransBigBlocks, VectorsAndStringsOfBigBlocksKeepTheirItemsAsTheyGrow) {
  qrtrans::BigVector<std::uint32_t> v;
  const std::uint32_t count = 3u << 20;  // 12 MB
  for (std::uint32_t i = 0; i < count; ++i) v.push_back(i * 2654435761u);
  std::size_t wrong = 0;
  for (std::uint32_t i = 0; i < count; ++i) wrong += v[i] != i * 2654435761u;
  EXPECT_EQ(wrong, 0u);
  v.resize(100);
  v.shrink_to_fit();
  EXPECT_EQ(v.size(), 100u);
  EXPECT_EQ(v[99], 99u * 2654435761u);

  qrtrans::BigString s;
  std::string expected;
  for (int i = 0; s.size() < (5u << 20); ++i) {
    std::string line = " LD A," + std::to_string(i) + "\r\n";
    s.append(line);
    expected.append(line);
  }
  ASSERT_EQ(s.size(), expected.size());
  EXPECT_EQ(std::memcmp(s.data(), expected.data(), s.size()), 0);
}

// Statements keep their place and what they hold while many more are
// added; clearing destroys them and the list serves a new run.
TEST(QrtransBigBlocks, StatementsKeepTheirPlaceAndParts) {
  qrtrans::StatementList list;
  for (int round = 0; round < 2; ++round) {
    const std::size_t count = 70000 + round;
    std::vector<qrtrans::Statement*> places;
    for (std::size_t i = 0; i < count; ++i) {
      qrtrans::Statement& st = list.emplace_back();
      places.push_back(&st);
      st.length = static_cast<std::uint32_t>(i);
      st.mnemonic = static_cast<std::int16_t>(i % 1100);
      if (i % 3 == 0) st.setLabelName("a label name longer than the short-string room " + std::to_string(i));
      if (i % 5 == 0) st.parts().str = std::to_string(i);
      if (i % 7 == 0) st.setListedLine("  LD A,(HL)");
      qrtrans::Operand op;
      op.reg1 = static_cast<std::int16_t>(i % 300);
      st.operands.push_back(op);
    }
    ASSERT_EQ(list.size(), count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i) {
      qrtrans::Statement& st = list[i];
      wrong +=
          &st != places[i] || st.length != static_cast<std::uint32_t>(i) || st.mnemonic != static_cast<int>(i % 1100) ||
          st.operands.size() != 1 || st.operands[0].reg1 != static_cast<int>(i % 300) || st.flags != 0 ||
          st.labelName() !=
              (i % 3 == 0 ? "a label name longer than the short-string room " + std::to_string(i) : std::string()) ||
          st.parts().str != (i % 5 == 0 ? std::to_string(i) : std::string()) ||
          st.text() != (i % 7 == 0 ? "  LD A,(HL)" : "");
    }
    EXPECT_EQ(wrong, 0u);
    list.clear();
    EXPECT_TRUE(list.empty());
  }
}

template <std::size_t N>
struct RawItem {
  std::uint8_t b[N];
};

// Grows a block table by the steps given (positive: that many items added
// one by one; negative: grown to hold the index -step) beside a vector,
// writes every new item and checks that each holds what was written, that
// the items grown over start zeroed and that none moved.
template <class T>
void checkBlockTableAgainstVector(const std::vector<long>& steps, const char* what) {
  qrtrans::BlockTable<T> table;
  for (int round = 0; round < 2; ++round) {
    std::vector<T> expected;
    std::vector<const T*> places;
    auto mark = [&](std::size_t i, T& item) {
      std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(&item);
      for (std::size_t k = 0; k < sizeof(T); k += 1 + sizeof(T) / 8) bytes[k] = patternByte(i + round, k);
    };
    std::size_t wrong = 0;
    for (long step : steps) {
      if (step > 0) {
        for (long n = 0; n < step; ++n) {
          T& item = table.push_back();
          expected.emplace_back();
          places.push_back(&item);
          mark(expected.size() - 1, item);
          mark(expected.size() - 1, expected.back());
        }
      } else {
        const std::size_t index = static_cast<std::size_t>(-step);
        const std::size_t before = expected.size();
        T& item = table.grownTo(index);
        ASSERT_GT(table.size(), index) << what;
        for (std::size_t i = before; i < table.size(); ++i) {
          expected.emplace_back();
          places.push_back(&table[i]);
          wrong += std::memcmp(&table[i], &expected.back(), sizeof(T)) != 0;  // zeroed
        }
        mark(index, item);
        mark(index, expected[index]);
        wrong += &item != places[index];
      }
      ASSERT_EQ(table.size(), expected.size()) << what;
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
      wrong += &table[i] != places[i] || std::memcmp(&table[i], &expected[i], sizeof(T)) != 0;
    EXPECT_EQ(wrong, 0u) << what << ", round " << round;
    table.clear();
    EXPECT_TRUE(table.empty()) << what;
  }
}

// A table of fixed blocks keeps its items in place and as written across
// many blocks, for items of one block each up to thousands a block.
TEST(QrtransBigBlocks, BlockTablesHoldWhatAVectorHolds) {
  using T = qrtrans::BlockTable<std::uint32_t>;
  const long per = static_cast<long>(T::kBlockItems);
  const std::vector<long> steps = {
      1, -0, -1, per - 3, 1, 1, 1, -(per * 2), -(per * 2), 5, -(per * 5 + 1), per * 40, -3, -(per * 47 - 1), 1};
  checkBlockTableAgainstVector<std::uint32_t>(steps, "4 bytes");
  checkBlockTableAgainstVector<RawItem<3>>(steps, "3 bytes");
  checkBlockTableAgainstVector<RawItem<144>>(steps, "144 bytes");
  checkBlockTableAgainstVector<RawItem<40000>>({1, -1, -2, 3, -9, 1}, "40000 bytes");
  static_assert(qrtrans::BlockTable<RawItem<144>>::kBlockItems * 144 <= (32u << 10));
  static_assert(qrtrans::BlockTable<RawItem<144>>::kBlockItems * 144 * 2 > (32u << 10));
  static_assert(qrtrans::BlockTable<RawItem<40000>>::kBlockItems == 1);
}

template <std::size_t N>
struct alignas(64) AlignedItem {
  std::uint8_t b[N];
};

// Tables of several item sizes and alignments and pieces of a pool, all
// taken from one arena and grown in turns: every item and piece keeps its
// place and what was written, none overlaps another, aligned items stay
// aligned. A cleared table fills the blocks it kept, with new items
// zeroed, and the others keep theirs.
TEST(QrtransBigBlocks, TablesSharingAnArenaKeepTheirItemsApart) {
  qrtrans::BlockArena arena;
  qrtrans::BlockTable<std::uint32_t> words(arena);
  qrtrans::BlockTable<RawItem<72>> records(arena);
  qrtrans::BlockTable<AlignedItem<128>> aligned(arena);
  std::vector<std::uint32_t*> wordPlaces;
  std::vector<RawItem<72>*> recordPlaces;
  std::vector<AlignedItem<128>*> alignedPlaces;
  std::vector<std::uint8_t*> pieces;
  auto fill = [](void* at, std::size_t size, std::size_t key) {
    auto* b = static_cast<std::uint8_t*>(at);
    for (std::size_t k = 0; k < size; ++k) b[k] = patternByte(key, k);
  };
  auto holds = [](const void* at, std::size_t size, std::size_t key) {
    const auto* b = static_cast<const std::uint8_t*>(at);
    for (std::size_t k = 0; k < size; ++k)
      if (b[k] != patternByte(key, k)) return false;
    return true;
  };
  auto zeroed = [](const void* at, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(at);
    return std::all_of(b, b + size, [](std::uint8_t x) { return x == 0; });
  };
  std::size_t wrong = 0;
  // Past the arena's heap blocks, well into its huge ones.
  for (std::size_t i = 0; i < 60000; ++i) {
    std::uint32_t& w = words.push_back();
    wrong += w != 0;
    w = static_cast<std::uint32_t>(i * 2654435761u);
    wordPlaces.push_back(&w);
    if (i % 2 == 0) {
      RawItem<72>& r = records.push_back();
      wrong += !zeroed(&r, sizeof r);
      fill(&r, sizeof r, i);
      recordPlaces.push_back(&r);
    }
    if (i % 3 == 0) {
      AlignedItem<128>& a = aligned.push_back();
      wrong += !zeroed(&a, sizeof a) || reinterpret_cast<std::uintptr_t>(&a) % 64 != 0;
      fill(&a, sizeof a, i + 1);
      alignedPlaces.push_back(&a);
    }
    if (i % 5 == 0) {
      auto* p = static_cast<std::uint8_t*>(arena.take(32));
      fill(p, 32, i + 2);
      pieces.push_back(p);
    }
  }
  EXPECT_EQ(wrong, 0u);
  auto check = [&](bool wordsToo) {
    std::size_t bad = 0;
    for (std::size_t i = 0; wordsToo && i < wordPlaces.size(); ++i)
      bad += &words[i] != wordPlaces[i] || words[i] != static_cast<std::uint32_t>(i * 2654435761u);
    for (std::size_t k = 0; k < recordPlaces.size(); ++k)
      bad += &records[k] != recordPlaces[k] || !holds(&records[k], sizeof(RawItem<72>), 2 * k);
    for (std::size_t k = 0; k < alignedPlaces.size(); ++k)
      bad += &aligned[k] != alignedPlaces[k] || !holds(&aligned[k], sizeof(AlignedItem<128>), 3 * k + 1);
    for (std::size_t k = 0; k < pieces.size(); ++k) bad += !holds(pieces[k], 32, 5 * k + 2);
    return bad;
  };
  EXPECT_EQ(check(true), 0u);
  // No two of them share a byte.
  std::vector<std::pair<const std::uint8_t*, std::size_t>> spans;
  for (auto* p : wordPlaces) spans.emplace_back(reinterpret_cast<const std::uint8_t*>(p), sizeof *p);
  for (auto* p : recordPlaces) spans.emplace_back(reinterpret_cast<const std::uint8_t*>(p), sizeof *p);
  for (auto* p : alignedPlaces) spans.emplace_back(reinterpret_cast<const std::uint8_t*>(p), sizeof *p);
  for (auto* p : pieces) spans.emplace_back(p, 32);
  std::sort(spans.begin(), spans.end());
  std::size_t overlaps = 0;
  for (std::size_t k = 1; k < spans.size(); ++k) overlaps += spans[k - 1].first + spans[k - 1].second > spans[k].first;
  EXPECT_EQ(overlaps, 0u);

  // Cleared and filled again past where it stood: the same places first,
  // each item new.
  words.clear();
  EXPECT_TRUE(words.empty());
  for (std::size_t i = 0; i < wordPlaces.size() + 5000; ++i) {
    std::uint32_t& w = words.push_back();
    wrong += w != 0 || (i < wordPlaces.size() && &w != wordPlaces[i]);
    w = static_cast<std::uint32_t>(i * 40503u);
  }
  EXPECT_EQ(wrong, 0u);
  for (std::size_t i = 0; i < words.size(); ++i) wrong += words[i] != static_cast<std::uint32_t>(i * 40503u);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(check(false), 0u);
}

// A statement whose label record is made reads its label's name from the
// record and gives up its own copy, and the rest of what only some lines
// hold when that copy was all of it; a statement without a record keeps
// the name it was given.
TEST(QrtransBigBlocks, ALabelNameSettlesIntoItsRecord) {
  const std::string name = "a label name longer than the short-string room";
  struct Row {
    bool record, listed, parts, scope;
  };
  const Row rows[] = {
      {true, false, false, false}, {true, true, false, false},   {true, false, true, false},
      {true, false, false, true},  {false, false, false, false}, {false, true, true, false},
  };
  for (const Row& row : rows) {
    qrtrans::SymbolTable symbols;
    qrtrans::Statement st;
    st.setLabelName(name);
    if (row.listed) st.setListedLine(" " + name + ":");
    if (row.parts) st.parts().str = "kept";
    if (row.scope) st.setDebugScope(4);
    if (row.record) st.setLabel(symbols.createSymbol(name, qrtrans::kSymLabel));
    st.settleLabelName();
    std::ostringstream what;
    what << row.record << row.listed << row.parts << row.scope;
    EXPECT_EQ(st.labelName(), name) << what.str();
    EXPECT_EQ(st.text(), row.listed ? " " + name + ":" : std::string()) << what.str();
    EXPECT_EQ(st.parts().str, row.parts ? "kept" : "") << what.str();
    EXPECT_EQ(st.debugScope(), row.scope ? 4 : -1) << what.str();
    EXPECT_EQ(st.debugItem(), -1) << what.str();
    // What the statement holds of its own once settled.
    if (row.record) {
      EXPECT_EQ(&st.labelName(), &st.label()->name) << what.str();
    }
  }
  // Nothing to settle without a name.
  qrtrans::Statement none;
  none.settleLabelName();
  EXPECT_TRUE(none.labelName().empty());
}

// A statement keeps its label record in the word of its rare part: the
// record holds whichever of them comes first or last, through moves and
// once the part goes back to the record alone.
TEST(QrtransBigBlocks, TheLabelRecordAndTheRarePartShareAWord) {
  qrtrans::SymbolTable symbols;
  qrtrans::SymbolEntry* first = symbols.createSymbol("first", qrtrans::kSymLabel);
  qrtrans::SymbolEntry* second = symbols.createSymbol("second", qrtrans::kSymLabel);
  struct Row {
    bool labelBefore, parts, listed, labelAgain;
  };
  const Row rows[] = {{true, true, false, false}, {false, true, false, false}, {true, false, true, false},
                      {false, false, true, true}, {true, true, true, true},    {false, false, false, false}};
  for (const Row& row : rows) {
    std::ostringstream what;
    what << row.labelBefore << row.parts << row.listed << row.labelAgain;
    qrtrans::Statement st;
    if (row.labelBefore) st.setLabel(first);
    if (row.parts) st.parts().str = "kept";
    if (row.listed) st.setListedLine(" NOP");
    if (!row.labelBefore) st.setLabel(first);
    if (row.labelAgain) st.setLabel(second);
    qrtrans::SymbolEntry* label = row.labelAgain ? second : first;
    st.mnemonic = 7;
    qrtrans::Statement moved(std::move(st));
    EXPECT_EQ(st.label(), nullptr) << what.str();
    qrtrans::Statement assigned;
    assigned.setLabel(second);
    assigned.parts().str = "gone";
    assigned = std::move(moved);
    EXPECT_EQ(assigned.label(), label) << what.str();
    EXPECT_EQ(assigned.labelName(), label->name) << what.str();
    EXPECT_EQ(assigned.parts().str, row.parts ? "kept" : "") << what.str();
    EXPECT_EQ(assigned.text(), row.listed ? " NOP" : "") << what.str();
    EXPECT_EQ(assigned.mnemonic, 7) << what.str();
    assigned.setLabelName(label->name);
    assigned.settleLabelName();
    EXPECT_EQ(assigned.label(), label) << what.str();
    EXPECT_EQ(&assigned.labelName(), &label->name) << what.str();
    assigned.dropParts();
    EXPECT_EQ(assigned.label(), label) << what.str();
  }
}

// The record's fields take the codes of the keyword table as they are:
// token codes (statement codes) and values (mnemonics, registers) in 16
// bits, the operation sizes of suffixes in 8.
TEST(QrtransBigBlocks, KeywordCodesFitTheStatementFields) {
  constexpr int kMax = std::numeric_limits<std::int16_t>::max();
  constexpr int kSizeMax = std::numeric_limits<std::int8_t>::max();
  for (const qrtrans::Keyword& k : qrtrans::kKeywordTable) {
    EXPECT_LE(k.token, kMax) << k.name;
    EXPECT_LE(k.value, kMax) << k.name;
    EXPECT_GE(k.value, -1) << k.name;
    EXPECT_LE(k.size, kSizeMax) << k.name;
    EXPECT_GE(k.size, -1) << k.name;
  }
}

// The last line the running count can number is taken whole; the line
// after it stops the run with a fatal message and leaves no module.
class QrtransRunningLines : public QrtransTest {};

std::int32_t gFirstLine = 0;

TEST_F(QrtransRunningLines, TheLastNumberedLineIsListedAndTheNextStopsTheRun) {
  struct Row {
    std::int32_t first;  // the running number of the first line
    int rc;
    bool module;
    const char* listed;  // in the listing
    const char* err;
  };
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const Row rows[] = {
      {max - 3, 0, true, "2147483647", ""},
      {max - 2, 192, false, nullptr, "qrtrans-Fatal-161 : Out of memory\r\nqrtrans  Terminated\n"},
      {max, 192, false, nullptr, "qrtrans-Fatal-161 : Out of memory\r\nqrtrans  Terminated\n"},
  };
  for (const Row& row : rows) {
    gFirstLine = row.first;
    qrtrans_test::Assembled o =
        assembleSource("prog SECTION CODE\r\n DB 1\r\n DB 2\r\n END\r\n", {"-l"}, [](qrtrans::Assembler& a) {
          a.beforeLine = [](qrtrans::Assembler& as) {
            if (as.overallLine == 0) as.overallLine = gFirstLine - 1;
          };
        });
    EXPECT_EQ(o.rc, row.rc) << row.first;
    EXPECT_EQ(o.err, row.err) << row.first;
    EXPECT_EQ(!o.object.empty(), row.module) << row.first;
    if (row.listed) {
      EXPECT_NE(o.listing.find(row.listed), std::string::npos) << o.listing;
    }
  }
}

// Where the running count is moved between lines, every later statement
// goes on from the number it was moved to, in the listing the last pass
// writes.
struct LineMove {
  int beforeRead;  // lines read before the move
  long by;
};
std::vector<LineMove> gMoves;
int gLinesRead = 0;

TEST_F(QrtransRunningLines, TheListingGoesOnFromEachMovedNumber) {
  struct Row {
    std::vector<LineMove> moves;
    std::vector<long> numbers;  // the listed running number of each line
  };
  const Row rows[] = {
      {{}, {1, 2, 3, 4, 5, 6}},
      {{{2, 100}}, {1, 2, 103, 104, 105, 106}},
      {{{1, 5}, {4, 1000}}, {1, 7, 8, 9, 1010, 1011}},
      {{{3, 50}, {5, -40}}, {1, 2, 3, 54, 55, 16}},
  };
  for (const Row& row : rows) {
    gMoves = row.moves;
    gLinesRead = 0;
    qrtrans_test::Assembled o = assembleSource("prog SECTION CODE\r\n DB 1\r\n DB 2\r\n NOP\r\n DB 4\r\n END\r\n",
                                               {"-l"}, [](qrtrans::Assembler& a) {
                                                 a.beforeLine = [](qrtrans::Assembler& as) {
                                                   for (const LineMove& m : gMoves)
                                                     if (m.beforeRead == gLinesRead) as.overallLine += m.by;
                                                   ++gLinesRead;
                                                 };
                                               });
    ASSERT_EQ(o.rc, 0) << o.err;
    std::vector<long> listed;
    for (std::size_t at = o.listing.find('+'); at != std::string::npos; at = o.listing.find('+', at + 1)) {
      // "+depth  line  running source"
      const std::size_t eol = o.listing.find('\n', at);
      std::istringstream head(o.listing.substr(at + 1, eol - at - 1));
      int depth = 0;
      long line = 0, running = 0;
      if (head >> depth >> line >> running) listed.push_back(running);
    }
    EXPECT_EQ(listed, row.numbers) << o.listing;
  }
}

}  // namespace
