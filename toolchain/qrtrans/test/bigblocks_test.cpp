// The memory of the run's pools and tables: pieces of a growing arena, the
// vectors of big blocks, the statement list on it, and the limits of the
// narrow fields of the records they hold.
#include "bigblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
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
      st.overallLine = static_cast<std::int32_t>(i);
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
      wrong += &st != places[i] || st.overallLine != static_cast<std::int32_t>(i) ||
               st.mnemonic != static_cast<int>(i % 1100) || st.operands.size() != 1 ||
               st.operands[0].reg1 != static_cast<int>(i % 300) || st.flags != 0 ||
               st.labelName() != (i % 3 == 0 ? "a label name longer than the short-string room " + std::to_string(i)
                                             : std::string()) ||
               st.parts().str != (i % 5 == 0 ? std::to_string(i) : std::string()) ||
               st.text() != (i % 7 == 0 ? "  LD A,(HL)" : "");
    }
    EXPECT_EQ(wrong, 0u);
    list.clear();
    EXPECT_TRUE(list.empty());
  }
}

// The record's 16-bit fields take the codes of the keyword table as they
// are: token codes (statement codes), values (mnemonics, registers) and
// operation sizes.
TEST(QrtransBigBlocks, KeywordCodesFitTheStatementFields) {
  constexpr int kMax = std::numeric_limits<std::int16_t>::max();
  for (const qrtrans::Keyword& k : qrtrans::kKeywordTable) {
    EXPECT_LE(k.token, kMax) << k.name;
    EXPECT_LE(k.value, kMax) << k.name;
    EXPECT_GE(k.value, -1) << k.name;
    EXPECT_LE(k.size, kMax) << k.name;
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

}  // namespace
