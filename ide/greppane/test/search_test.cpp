// Find in files: the line reader, the matching rules, the result lines,
// the folder walk (filters, sub-folders, link cycles) and the project
// files, run on the test's thread into a recording sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "search.h"
#include "testkit/sandbox.h"

namespace greppane {
namespace {

struct Written {
  std::string file;
  LONG line;
  LONG type;
  std::string text;
};

class RecordingOutput : public SearchOutput {
 public:
  int begins = 0;
  std::vector<Written> lines;
  // Called before each line is written (a test can cancel there).
  std::function<void()> onLine;
  void Begin() override { ++begins; }
  void Line(const std::string& file, LONG line, LONG type, const std::string& text) override {
    lines.push_back({file, line, type, text});
    if (onLine) onLine();
  }
};

TEST(LineReaderTest, LineEndsCountOnceAndPiecesDoNotMatter) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\r\nb", {"a", "", "b"}},
      {"1\r\n2\n\r3\r4\n5", {"1", "2", "3", "4", "5"}},
      {"x\n\ny\n", {"x", "", "y"}},
      {"last", {"last"}},
      {"", {}},
      {std::string("a\0b\nc", 5), {"a", "c"}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases)
    for (size_t piece : {1u, 2u, 3u, 512u}) EXPECT_EQ(ReadLinesInPieces(c.bytes, piece), c.lines) << "piece " << piece;
  const std::string longLine(5000, 'q');
  EXPECT_EQ(ReadLinesInPieces(longLine + "\n" + longLine, 7), (Lines{longLine, longLine}));
  // Lines longer than a read: the buffer grows and keeps what it holds.
  const std::string hugeLine(150000, 'h');
  EXPECT_EQ(ReadLinesInPieces("a\r\n" + hugeLine + "\r\n" + hugeLine + "b\nt", 70000),
            (Lines{"a", hugeLine, hugeLine + "b", "t"}));
}

// Every start position, text length and place in a block of sixteen:
// the first match agrees with the library's search, also where only the
// first and last bytes match or the text ends at the data's end.
TEST(FindTextTest, AgreesWithTheLibrarySearchAtEveryPosition) {
  for (const std::string& text : std::vector<std::string>{"n", "ne", "nee", "needle", "aXa", std::string(40, 'z')}) {
    std::string data(150, '.');
    for (size_t place = 0; place + text.size() <= data.size(); place += 3) {
      std::string d = data;
      d.replace(place, text.size(), text);
      // A near miss in front: first and last bytes right, middle wrong.
      if (text.size() > 2 && place >= text.size()) {
        d[place - text.size()] = text.front();
        d[place - 1] = text.back();
      }
      for (size_t from = 0; from <= d.size(); from += 5) {
        const std::string_view view(d);
        EXPECT_EQ(FindText(view, text, from), view.find(text, from)) << text << " at " << place << " from " << from;
        // A view shorter than its buffer: nothing past its end counts.
        const std::string_view cut = view.substr(0, place + text.size() - 1);
        if (from <= cut.size()) {
          EXPECT_EQ(FindText(cut, text, from), cut.find(text, from)) << text << " cut at " << place;
        }
      }
    }
  }
  EXPECT_EQ(FindText("abc", "abcd", 0), std::string_view::npos);
  EXPECT_EQ(FindText("abc", "c", 3), std::string_view::npos);
}

TEST(LineMatcherTest, WordCaseAndRegularExpressions) {
  const struct {
    const char* find;
    BOOL word, matchCase, regExp;
    const char* line;
    bool hit;
  } cases[] = {
      {"foo", TRUE, FALSE, FALSE, "foo_bar(x)", false},
      {"bar", TRUE, FALSE, FALSE, "foo_bar(x)", false},
      {"x", TRUE, FALSE, FALSE, "foo_bar(x)", true},
      {"bar", FALSE, FALSE, FALSE, "foo_bar(x)", true},
      {"ABC", FALSE, FALSE, FALSE, "x aBc y", true},
      {"ABC", FALSE, TRUE, FALSE, "x aBc y", false},
      {"a.c", FALSE, FALSE, TRUE, "xAbC", true},
      {"a.c", FALSE, TRUE, TRUE, "xAbC", false},
      {"^int\\s+main", FALSE, TRUE, TRUE, "int  main(void)", true},
      {"([", FALSE, FALSE, TRUE, "([", false},
      {"\xC3\xA9t\xC3\xA9", TRUE, TRUE, FALSE, "un \xC3\xA9t\xC3\xA9 chaud", true},
  };
  for (const auto& c : cases) {
    LineMatcher matcher(c.find, c.word, c.matchCase, c.regExp);
    EXPECT_EQ(matcher.Matches(c.line), c.hit) << c.find << " in " << c.line;
  }
}

class WalkTest : public zt::SandboxTest {
 protected:
  // The walk runs as the worker would, after its starter cleared the stop
  // that an earlier search may have left set.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    Search().cancel.store(0);
  }
  CFileSearchParam Param(const std::string& find, const std::string& filter) {
    CFileSearchParam p;
    p.findText = find;
    p.filter = filter;
    p.folder = "C:\\tree\\";
    p.texts = {"Searching for '%s'", "%d found", "Cancelled", "'%s' not found"};
    return p;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const Written& w : output.lines) out.push_back(w.text);
    return out;
  }
  // Each line with its file, number and kind.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (const Written& w : output.lines)
      out.push_back(w.file + "|" + std::to_string(w.line) + "|" + std::to_string(w.type) + "|" + w.text);
    return out;
  }
  // A search on `threads` threads with a stop given at the hit numbered
  // `stopAt` (none when no hit has that number).
  void RunStopping(const CFileSearchParam& p, unsigned threads, LONG stopAt) {
    output.lines.clear();
    Search().cancel.store(0);
    output.onLine = [stopAt] {
      if (Search().hits.load() == stopAt) Search().cancel.store(1);
    };
    RunSearch(p, output, threads);
    Search().cancel.store(0);
  }
  RecordingOutput output;
};

TEST_F(WalkTest, HeaderHitsAndClosingLine) {
  sandbox().writeFile("tree/a.c", "int x;\r\nfind me\r\n");
  sandbox().writeFile("tree/b.h", "find\rme\n");
  sandbox().writeFile("tree/c.txt", "find me\n");
  CFileSearchParam p = Param("find\r\nme", "*.c;*.h");
  p.findText = "find";
  RunSearch(p, output);
  EXPECT_EQ(output.begins, 1);
  ASSERT_EQ(output.lines.size(), 4u);
  EXPECT_EQ(output.lines[0].text, "I-003-1000:Searching for 'find'\r\n");
  EXPECT_EQ(output.lines[0].type, 18);
  EXPECT_EQ(output.lines[0].file, "");
  EXPECT_EQ(output.lines[1].text, "I-003-1300:C:\\tree\\a.c(2):find me");
  EXPECT_EQ(output.lines[1].type, 1);
  EXPECT_EQ(output.lines[1].file, "C:\\tree\\a.c");
  EXPECT_EQ(output.lines[1].line, 2);
  EXPECT_EQ(output.lines[2].text, "I-003-1300:C:\\tree\\b.h(1):find");
  EXPECT_EQ(output.lines[3].text, "I-003-1100:2 found\r\n");
  EXPECT_EQ(output.lines[3].type, 18);
  EXPECT_EQ(Search().hits.load(), 2);
}

TEST_F(WalkTest, NoHitWritesTheWarningWithTheFindTextBlanked) {
  sandbox().writeFile("tree/a.c", "nothing\n");
  RunSearch(Param("ab\r\ncd", "*.c"), output);
  ASSERT_EQ(output.lines.size(), 2u);
  EXPECT_EQ(output.lines[0].text, "I-003-1000:Searching for 'ab  cd'\r\n");
  EXPECT_EQ(output.lines[1].text, "W-003-D002:'ab  cd' not found\r\n");
  EXPECT_EQ(output.lines[1].type, 17);
}

TEST_F(WalkTest, RepeatedPatternSearchesTwiceAndSubFoldersComeAfterFiles) {
  sandbox().writeFile("tree/z.c", "hit\n");
  sandbox().writeFile("tree/sub/a.c", "hit\n");
  sandbox().writeFile("tree/sub/deeper/b.c", "hit\n");
  CFileSearchParam p = Param("hit", "*.c;*.c");
  RunSearch(p, output);
  EXPECT_EQ(output.lines.size(), 4u);  // header, z.c twice, closing
  output.lines.clear();
  p.subFolder = TRUE;
  RunSearch(p, output);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "I-003-1000:Searching for 'hit'\r\n", "I-003-1300:C:\\tree\\z.c(1):hit",
                         "I-003-1300:C:\\tree\\sub\\a.c(1):hit", "I-003-1300:C:\\tree\\sub\\deeper\\b.c(1):hit",
                         "I-003-1300:C:\\tree\\z.c(1):hit", "I-003-1300:C:\\tree\\sub\\a.c(1):hit",
                         "I-003-1300:C:\\tree\\sub\\deeper\\b.c(1):hit", "I-003-1100:6 found\r\n"}));
}

TEST_F(WalkTest, EmptyPatternStillWalksSubFoldersAndMissingFolderFindsNothing) {
  sandbox().writeFile("tree/a.c", "hit\n");
  sandbox().writeFile("tree/sub/b.c", "hit\n");
  CFileSearchParam p = Param("hit", ";*.c");
  p.subFolder = TRUE;
  RunSearch(p, output);
  EXPECT_EQ(output.lines.size(), 4u);
  output.lines.clear();
  p.folder = "C:\\nowhere\\";
  RunSearch(p, output);
  ASSERT_EQ(output.lines.size(), 2u);
  EXPECT_EQ(output.lines[1].text.substr(0, 11), "W-003-D002:");
}

TEST_F(WalkTest, ALinkBackIntoTheWalkIsNotEnteredAgain) {
  sandbox().writeFile("tree/a.c", "hit\n");
  sandbox().writeFile("tree/sub/b.c", "hit\n");
  ASSERT_EQ(::symlink(sandbox().native("tree").c_str(), sandbox().native("tree/sub/loop").c_str()), 0);
  CFileSearchParam p = Param("hit", "*.c");
  p.subFolder = TRUE;
  RunSearch(p, output);
  EXPECT_EQ(Texts().back(), "I-003-1100:2 found\r\n");
}

TEST_F(WalkTest, CancelStopsAtTheNextLineWithoutClosingLine) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "hit " + std::to_string(i) + "\n";
  sandbox().writeFile("tree/a.c", text);
  output.onLine = [] {
    if (Search().hits.load() == 3) Search().cancel.store(1);
  };
  RunSearch(Param("hit", "*.c"), output);
  ASSERT_EQ(output.lines.size(), 5u);
  EXPECT_EQ(output.lines[4].text, "I-003-1200:Cancelled");
  EXPECT_EQ(output.lines[4].type, 18);
  Search().cancel.store(0);
}

// With case the find text is looked for across whole pieces of a file;
// the hits, their line numbers and texts are those of a line at a time
// (the reader's lines, the matcher's test), whatever the line ends, NULs,
// long lines and where the 64 KiB pieces fall.
TEST_F(WalkTest, APieceAtATimeFindsWhatALineAtATimeFinds) {
  std::string big;
  for (int i = 0; big.size() < 200000; ++i)
    big += (i % 7 ? "filler line " : "a hit line ") + std::to_string(i) + "\r\n";
  std::string straddle(65533, 'x');
  straddle += "hit\r\nhit";
  std::string pairAtEdge(65535, 'y');
  pairAtEdge += "\r\nhit\n\rhit\r\r\nhit";
  // Lines of every length up to 40 with every kind and run of line ends,
  // so that pairs and runs fall on each place of a sixteen-byte block.
  std::string mixed;
  const char* const ends[] = {"\r\n", "\n\r", "\n", "\r", "\r\r\n", "\n\n\r", "\r\n\r\n\r", "\n\r\n"};
  for (int i = 0; i < 3000; ++i)
    mixed += std::string(static_cast<size_t>(i * 7 % 41), 'm') + (i % 5 ? "" : "hit") + ends[i % 8];
  // A CR LF or LF CR just before a hit at each place of a block; a pair across the
  // end of a long stretch with a lone CR, then lines that only count.
  std::string pairs;
  for (size_t k = 0; k < 64; ++k) pairs += std::string(k, 'a') + (k / 16 % 2 ? "\r\nhit\r\n" : "\n\rhit\n\r");
  // Lines without a hit over several reads, then hits that straddle the
  // reads' ends by one and by two bytes; and more such lines than are read
  // ahead before they are counted, with mixed ends and a hit between.
  std::string quietAcross;
  for (const size_t hitAt : {2 * 65536 - 2, 3 * 65536 - 1, 5 * 65536 - 2}) {
    while (quietAcross.size() + 100 < hitAt) quietAcross += std::string(99, 'q') + "\n";
    quietAcross += std::string(hitAt - quietAcross.size() - 1, 'r') + "\n";
    quietAcross += "hit\r\n";
  }
  std::string longQuiet;
  for (int i = 0; longQuiet.size() < 2600000; ++i) {
    longQuiet += "quiet " + std::to_string(i) + ends[i % 8];
    if (i == 150000) longQuiet += "a hit\n";
  }
  longQuiet += "hit";
  std::string across = "\r" + std::string(4078, 'b') + "\r\n";
  for (int i = 0; i < 300; ++i) across += "x\r\n";
  across += "hit";
  const std::vector<std::string> contents = {"",
                                             "hit",
                                             "hit\n",
                                             "\n\nhit",
                                             "x\r\n\r\nhit\n\r\n\rhit\r",
                                             "h\0hit\nhit\0x\nab\0\nhit",
                                             "ahit hitb hit\r\n.hit.\n",
                                             std::string(70000, 'z') + "hit" + std::string(70000, 'z') + "\nhit",
                                             big,
                                             straddle,
                                             pairAtEdge,
                                             mixed,
                                             pairs,
                                             across,
                                             quietAcross,
                                             longQuiet,
                                             "hi\nt\rhit\r\n\n\r\n"};
  for (BOOL wholeWord : {FALSE, TRUE})
    for (size_t c = 0; c < contents.size(); ++c) {
      SCOPED_TRACE(testing::Message() << "content " << c << ", whole word " << wholeWord);
      sandbox().writeFile("tree/a.c", contents[c]);
      CFileSearchParam p = Param("hit", "*.c");
      p.matchCase = TRUE;
      p.wholeWord = wholeWord;
      output.lines.clear();
      RunSearch(p, output);
      std::vector<std::string> expected = {SearchHeaderLine(p)};
      LineMatcher matcher("hit", wholeWord, TRUE, FALSE);
      const std::vector<std::string> lines = ReadLinesInPieces(contents[c], 4096);
      LONG hits = 0;
      for (size_t i = 0; i < lines.size(); ++i)
        if (matcher.Matches(lines[i])) {
          ++hits;
          expected.push_back(SearchHitLine("C:\\tree\\a.c", static_cast<LONG>(i + 1), lines[i]));
        }
      expected.push_back(SearchClosingLine(p, hits));
      EXPECT_EQ(Texts(), expected);
    }
}

// A stop given at a hit is seen at the next line, also when that line is
// the file's last and holds no hit (a piece or a line at a time).
TEST_F(WalkTest, CancelAtTheLastHitStillStopsWhenLinesFollow) {
  for (BOOL matchCase : {TRUE, FALSE})
    for (const char* tail : {"", "no\n", "no"}) {
      SCOPED_TRACE(testing::Message() << tail << ", match case " << matchCase);
      sandbox().writeFile("tree/a.c", std::string("hit\nhit\n") + tail);
      output.lines.clear();
      Search().cancel.store(0);
      output.onLine = [] {
        if (Search().hits.load() == 2) Search().cancel.store(1);
      };
      CFileSearchParam p = Param("hit", "*.c");
      p.matchCase = matchCase;
      RunSearch(p, output);
      ASSERT_EQ(output.lines.size(), *tail ? 4u : 3u);
      if (*tail) {
        EXPECT_EQ(output.lines[3].text, "I-003-1200:Cancelled");
      }
    }
  Search().cancel.store(0);
}

// Whether a line follows a file's last hit is told by its line ends alone
// (pairs, runs, NULs, a last line without end, lines across reads): a stop
// given at that hit is seen once more exactly when one does, a piece or a
// line at a time.
TEST_F(WalkTest, ALineAfterTheLastHitIsToldByTheLineEnds) {
  const std::string far(100000, 'x');
  const struct {
    std::string tail;  // after "hit\nhit"
    bool lineFollows;
  } cases[] = {
      {"", false},
      {"\n", false},
      {"\r\n", false},
      {"\n\r", false},
      {"\r", false},
      {"\n\n", true},
      {"\n\r\n", true},
      {"\r\r", true},
      {std::string("\n\0", 2), true},
      {"\nx", true},
      {"\n" + far, true},
      {"\n" + far + "\n", true},
      {"\n" + far + "\nhit\n", false},
      {"\n" + far + "\nhit\r\n\r\n", true},
  };
  for (BOOL matchCase : {TRUE, FALSE})
    for (const auto& c : cases) {
      const std::string text = "hit\nhit" + c.tail;
      SCOPED_TRACE(testing::Message() << "tail of " << c.tail.size() << " bytes ending "
                                      << static_cast<int>(c.tail.empty() ? 0 : c.tail.back()) << ", match case "
                                      << matchCase);
      sandbox().writeFile("tree/a.c", text);
      CFileSearchParam p = Param("hit", "*.c");
      p.matchCase = matchCase;
      const LONG last = static_cast<LONG>(std::count(c.tail.begin(), c.tail.end(), 'h')) + 2;
      RunStopping(p, 1, last);
      ASSERT_EQ(output.lines.size(), static_cast<size_t>(last) + (c.lineFollows ? 2 : 1));
      if (c.lineFollows) {
        EXPECT_EQ(output.lines.back().text, "I-003-1200:Cancelled");
      }
    }
}

// Files searched on several threads are written as the calling thread
// alone writes them: in the walk's order, every hit with its file and
// line, and a stop given at any hit seen at the same place, whether the
// text is looked for a piece or a line at a time.
TEST_F(WalkTest, ThreadsWriteWhatOneThreadWrites) {
  // Files of very different sizes in folders and sub-folders, so that
  // they are done out of order.
  for (int d = 0; d < 5; ++d)
    for (int f = 0; f < 36; ++f) {
      const int lines = (f * 37 + d * 11) % 9 == 0 ? 2000 : (f * 13 + d) % 40;
      std::string text;
      for (int i = 0; i < lines; ++i)
        text += (i % (7 + f % 5) == 3 ? "a Hit " : "none ") + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
      if (f % 10 == 4) text += "last Hit";  // a hit on a last line without end
      sandbox().writeFile("tree/d" + std::to_string(d) + "/s" + std::to_string(f % 3) + "/f" + std::to_string(f) + ".c",
                          text);
    }
  sandbox().writeFile("tree/empty.c", "");
  // Folders listed ahead of the walk: a deep chain, a link back up the
  // walk (not entered) and one across it (entered, its files again).
  sandbox().writeFile("tree/d0/s1/x/y/z/deep.c", "a Hit deep\nnone\n");
  sandbox().writeFile("tree/d0/s1/x/y/w.c", "a Hit\n");
  ASSERT_EQ(::symlink(sandbox().native("tree/d3").c_str(), sandbox().native("tree/d3/s2/back").c_str()), 0);
  ASSERT_EQ(::symlink(sandbox().native("tree/d4").c_str(), sandbox().native("tree/d1/across").c_str()), 0);
  struct Way {
    const char* what;
    BOOL matchCase, regExp;
  };
  for (const Way& way : {Way{"pieces", TRUE, FALSE}, Way{"lines", FALSE, FALSE}, Way{"pattern", TRUE, TRUE}}) {
    CFileSearchParam p = Param(way.regExp ? "H[i]t" : "Hit", "*.c");
    p.subFolder = TRUE;
    p.matchCase = way.matchCase;
    p.regExp = way.regExp;
    auto run = [&](unsigned threads, LONG stopAt) {
      RunStopping(p, threads, stopAt);
      return Texts();
    };
    const std::vector<std::string> whole = run(1, -1);
    const LONG hits = static_cast<LONG>(whole.size()) - 2;
    auto written = [&](const std::string& part) {
      return std::any_of(whole.begin(), whole.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    };
    EXPECT_TRUE(written("\\d0\\s1\\x\\y\\z\\deep.c(1):")) << way.what;
    EXPECT_TRUE(written("\\d1\\across\\s")) << way.what;
    EXPECT_FALSE(written("\\back\\")) << way.what;
    ASSERT_GT(hits, 500) << way.what;
    // (A pattern is slow on every line: fewer stops.)
    const std::vector<LONG> stops =
        way.regExp ? std::vector<LONG>{-1, 7, hits - 1} : std::vector<LONG>{-1, 1, 7, hits / 2, hits - 1, hits};
    for (LONG stopAt : stops) {
      SCOPED_TRACE(testing::Message() << way.what << ", stop at hit " << stopAt);
      const std::vector<std::string> one = run(1, stopAt);
      EXPECT_EQ(run(6, stopAt), one);
      if (stopAt > 0 && stopAt < hits) {
        ASSERT_EQ(one.size(), static_cast<size_t>(stopAt) + 2);
        EXPECT_EQ(one.back(), "I-003-1200:Cancelled");
      }
    }
  }
}

// The listed walk (each folder listed once, sub-folders listed ahead on
// the threads, files read without a handle) writes what the walk through
// FindFirstFileA and CreateFileA writes, line for line with file, number
// and kind, over trees of names of any case, folders named like files,
// deep and empty folders, links back, across and to files, dangling
// links, and more folders than are listed ahead; for each filter, with
// and without sub-folders, a piece or a line at a time, on one thread and
// on several.
TEST_F(WalkTest, TheListedWalkWritesWhatTheFoundWalkWrites) {
  struct Entry {
    const char* path;  // below the tree; a trailing slash: a folder
    const char* text;  // a file's bytes, or a link's target below the tree
    bool link = false;
  };
  // Longer than a read, a hit at each end.
  std::string big = "hit first\r\n";
  while (big.size() < 150000) big += "filler " + std::to_string(big.size()) + "\n";
  big += "last hit";
  const struct {
    const char* what;
    std::vector<Entry> entries;
  } trees[] = {
      {"names",
       {{"a.c", "hit\n"},
        {"big.c", big.c_str()},
        {"B.C", "x\nHit\r\n"},
        {"c.h", "no\nhit"},
        {"readme.txt", "hit hit\n"},
        {"noext", "hit\n"},
        {"empty.c", ""},
        {"y.exe", "hit\n"},
        {"x.c/inner.c", "hit inner\n"},
        {"Sub/A.c", "HIT\n"},
        {"sub2/b.c", "\r\nhit\r\n"},
        {"sub2/B.h", "hit\n"},
        {"zz/", ""}}},
      {"deep",
       {{"d/one.c", "hit 1\n"},
        {"d/e/two.c", "hit 2\n"},
        {"d/e/f/g/h/five.c", "hit 5\n"},
        {"d/e/f/g/h/i/j/k/l/m/ten.h", "hit 10\n"},
        {"d/e/f/empty/", ""},
        {"d/e/zero/", ""},
        {"top.c", "hit top\n"}}},
      {"links",
       {{"a.c", "hit a\n"},
        {"sub/b.c", "hit b\n"},
        {"sub/loop", "", true},
        {"sub/self", "sub", true},
        {"other/c.c", "hit c\n"},
        {"other/deep/d.c", "hit d\n"},
        {"other/deep/back", "other", true},
        {"across", "other", true},
        {"sub/toA.c", "a.c", true},
        {"dangling.c", "missing.c", true},
        {"gone", "missing", true}}},
  };
  const struct {
    const char* filter;
    bool subFolders;
  } filters[] = {{"*.c", true},   {"*.*", true},  {"*.c;*.h", true}, {"*", true},    {"?.c", true}, {"a*;*.TXT", true},
                 {"*.exe", true}, {";*.c", true}, {"a.c", true},     {"*.C", false}, {"*.*", false}};
  auto write = [&](const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      const std::string path = std::string("tree/") + e.path;
      if (e.link) {
        ASSERT_EQ(::symlink(sandbox().native("tree/" + std::string(e.text)).c_str(), sandbox().native(path).c_str()), 0)
            << path;
      } else if (path.back() == '/') {
        std::filesystem::create_directories(sandbox().native(path));
      } else {
        sandbox().writeFile(path, e.text);
      }
    }
  };
  auto lines = [&](CFileSearchParam p, unsigned threads, WalkRoad road) {
    output.lines.clear();
    RunSearch(p, output, threads, road);
    return Records();
  };
  for (const auto& tree : trees) {
    std::filesystem::remove_all(sandbox().native("tree"));
    write(tree.entries);
    for (const auto& f : filters)
      for (BOOL matchCase : {TRUE, FALSE}) {
        CFileSearchParam p = Param("hit", f.filter);
        p.subFolder = f.subFolders;
        p.matchCase = matchCase;
        const std::vector<std::string> found = lines(p, 1, WalkRoad::kFound);
        for (unsigned threads : {1u, 6u}) {
          SCOPED_TRACE(testing::Message() << tree.what << ", " << f.filter << (f.subFolders ? " below" : "")
                                          << (matchCase ? ", case" : "") << ", threads " << threads);
          EXPECT_EQ(lines(p, threads, WalkRoad::kListed), found);
        }
      }
  }
  // More folders in one than are listed ahead of the walk (the walk asks
  // for their listings itself), each with a file, some with one deeper.
  std::filesystem::remove_all(sandbox().native("tree"));
  constexpr int kWide = 1100;
  for (int i = 0; i < kWide; ++i) {
    const std::string folder = "tree/w" + std::to_string(i);
    sandbox().writeFile(folder + "/f.c", "hit " + std::to_string(i) + "\n");
    if (i % 50 == 7) sandbox().writeFile(folder + "/v/f.c", "hit deeper\n");
  }
  CFileSearchParam p = Param("hit", "*.c");
  p.subFolder = TRUE;
  const std::vector<std::string> found = lines(p, 1, WalkRoad::kFound);
  EXPECT_EQ(found.size(), kWide + kWide / 50 + 2);
  EXPECT_EQ(lines(p, 6, WalkRoad::kListed), found);
  EXPECT_EQ(lines(p, 1, WalkRoad::kListed), found);
}

// Threads list folders and search their files ahead of the walk, which
// writes them in its own order: over each tree, on several threads, the
// lines (file, number, kind, text) and a stop given at a hit are those of
// one thread.  The trees: empty folders, a deep chain, more small files
// than are searched ahead, one huge file among small ones, names that
// sort apart by case, and links back, across, to files and to nothing.
TEST_F(WalkTest, SearchingAheadOfTheWalkWritesWhatOneThreadWrites) {
  using Tree = std::vector<std::pair<std::string, std::string>>;  // path below the tree, bytes ("/" ends a folder)
  auto numbered = [](int n, int every) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i % every == 3 ? "a hit " : "none ") + std::to_string(i) + "\r\n";
    return text;
  };
  Tree empty, chain, small, huge, cases;
  for (int i = 0; i < 40; ++i) {
    empty.push_back({"e" + std::to_string(i) + (i % 3 ? "/" : "/x/y/"), ""});
    if (i % 7 == 0) empty.push_back({"e" + std::to_string(i) + "/f.c", "hit " + std::to_string(i) + "\n"});
  }
  std::string deep;
  for (int level = 0; level < 60; ++level) {
    deep += "l" + std::to_string(level) + "/";
    chain.push_back({deep + "f.c", numbered(level % 9 + 1, 4)});
    if (level % 10 == 5) chain.push_back({deep + "side/g.c", "hit side\n"});
  }
  for (int i = 0; i < 5000; ++i)
    small.push_back({"s" + std::to_string(i % 37) + "/f" + std::to_string(i) + ".c", numbered(i % 6, 2 + i % 3)});
  huge.push_back({"a/huge.c", numbered(300000, 997)});
  for (int i = 0; i < 200; ++i) huge.push_back({(i < 100 ? "a/s" : "b/s") + std::to_string(i) + ".c", numbered(5, 2)});
  for (const char* name : {"a.c", "A.c", "b.C", "B.c", "_.c", "~x.c", "Ab.c", "aB.c", "SUB.c", "Sub/a.c", "sub/a.c",
                           "sub/B.c", "SUB/b.c", "sub.c/in.c"})
    cases.push_back({name, std::string("hit ") + name + "\n"});
  const struct {
    const char* what;
    const Tree& files;
    std::vector<std::pair<std::string, std::string>> links;  // link, target below the tree
  } trees[] = {
      {"empty folders", empty, {}},
      {"deep chain", chain, {{"l0/l1/l2/back", "l0"}, {"l0/across", "l0/l1/l2/l3/l4"}}},
      {"many small files", small, {}},
      {"one huge file", huge, {}},
      {"case", cases, {}},
      {"links",
       cases,
       {{"sub/loop", ""}, {"Sub/across", "sub"}, {"toA.c", "A.c"}, {"gone.c", "none.c"}, {"gone", "none"}}},
  };
  auto lines = [&](const CFileSearchParam& p, unsigned threads, LONG stopAt) {
    RunStopping(p, threads, stopAt);
    return Records();
  };
  for (const auto& tree : trees) {
    std::filesystem::remove_all(sandbox().native("tree"));
    std::filesystem::create_directories(sandbox().native("tree"));
    for (const auto& [path, text] : tree.files) {
      if (path.back() == '/')
        std::filesystem::create_directories(sandbox().native("tree/" + path));
      else
        sandbox().writeFile("tree/" + path, text);
    }
    for (const auto& [link, target] : tree.links)
      ASSERT_EQ(::symlink(sandbox().native("tree/" + target).c_str(), sandbox().native("tree/" + link).c_str()), 0)
          << link;
    for (const char* filter : {"*.c", "*.c;*.C"}) {
      CFileSearchParam p = Param("hit", filter);
      p.subFolder = TRUE;
      p.matchCase = TRUE;
      const std::vector<std::string> whole = lines(p, 1, -1);
      const LONG hits = static_cast<LONG>(whole.size()) - 2;
      ASSERT_GT(hits, 0) << tree.what;
      for (LONG stopAt : std::vector<LONG>{-1, 1, hits / 2, hits - 1}) {
        const std::vector<std::string> one = stopAt < 0 ? whole : lines(p, 1, stopAt);
        for (unsigned threads : {2u, 6u}) {
          SCOPED_TRACE(testing::Message()
                       << tree.what << ", " << filter << ", stop at hit " << stopAt << ", threads " << threads);
          EXPECT_EQ(lines(p, threads, stopAt), one);
        }
      }
    }
  }
}

TEST_F(WalkTest, ProjectFilesAreSearchedThroughTheFirstMatchingPattern) {
  sandbox().writeFile("w/a.c", "hit\n");
  sandbox().writeFile("w/b.h", "hit\n");
  sandbox().writeFile("w/c.txt", "hit\n");
  CFileSearchParam p = Param("hit", "*.c;*.C;*.h");
  p.inProject = TRUE;
  p.projectFiles = {"C:\\w\\a.c", "C:\\w\\c.txt", "C:\\w\\b.h", "C:\\w\\gone.c", "nofolder.c"};
  RunSearch(p, output);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"I-003-1000:Searching for 'hit'\r\n", "I-003-1300:C:\\w\\a.c(1):hit",
                                               "I-003-1300:C:\\w\\b.h(1):hit", "I-003-1100:2 found\r\n"}));
  EXPECT_TRUE(FileMatchesPattern("C:\\W\\A.C", "*.c"));
  EXPECT_FALSE(FileMatchesPattern("a.c", "*.c"));
}

}  // namespace
}  // namespace greppane

namespace greppane {
namespace {

// A backtracking matcher recurses once per character here and overflows
// the stack long before the line ends.
TEST(LineMatcherLimitTest, ALongLineDoesNotExhaustTheStack) {
  LineMatcher matcher("(a|b)*c", FALSE, TRUE, TRUE);
  EXPECT_TRUE(matcher.Matches(std::string(200000, 'a') + "c"));
}

}  // namespace
}  // namespace greppane
