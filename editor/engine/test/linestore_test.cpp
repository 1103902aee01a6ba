// A file's lines held in a line store (records made when first looked at,
// or all at once) against the general path (every piece through the
// text-to-line conversion, a record of its own per line): the same records
// field by field over a table of files; store lines edited, moved to
// another buffer and freed; stores chained into one list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../src/fileio_paths.h"
#include "../src/linestore.h"
#include "buffer_support.h"
#include "engine/search.h"
#include "engine/strings.h"
#include "testkit/sandbox.h"

using namespace scribe_test;

namespace {

// Everything a caller can see of a buffer's lines, one text per record.
std::vector<std::string> Records(SECEdit& e) {
  std::vector<std::string> out;
  EditLine* last = nullptr;
  for (EditLine* l = e.GetFirstLine(e.m_pFirstLine); l; l = l->m_pNext) {
    std::ostringstream s;
    s << "text=" << (l->m_pText ? std::string(l->m_pText, static_cast<size_t>(l->m_length)) : "(none)")
      << " length=" << l->m_length << " capacity=" << l->m_capacity
      << " nul=" << (l->m_pText ? static_cast<int>(l->m_pText[l->m_length]) : -1) << " numbers=" << l->m_lineNumber
      << "/" << l->m_logicalNumber << "/" << l->m_loadNumber << " flags=" << l->m_flags << " sel=" << l->m_selStartCol
      << "," << l->m_selEndCol << " colours=" << l->m_highlightColors << "," << l->m_underlineColors
      << " underline=" << l->m_underlineStyle << " attrs=" << (l->m_attrTable != nullptr) << " marks=" << l->m_markCount
      << "," << (l->m_marks != nullptr) << " pair=" << l->m_colorPairId << " reserved=" << (l->m_reserved != nullptr)
      << " prev=" << (l->m_pPrev == last);
    // The room past the text is zero-filled.
    bool zeros = true;
    for (LONG i = l->m_length; l->m_pText && i < l->m_capacity; ++i) zeros = zeros && l->m_pText[i] == 0;
    s << " zeros=" << zeros;
    out.push_back(s.str());
    last = l;
  }
  // Back from the last line, the same records.
  size_t n = out.size();
  for (EditLine* l = last; l; l = l->m_pPrev) --n;
  if (n != 0) out.push_back("the list does not walk back to its first line");
  return out;
}

struct Read {
  int result;
  LONG lineCount, lineEndType, mixed;
  std::vector<std::string> records;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
  out << "result " << r.result << ", " << r.lineCount << " lines, type " << r.lineEndType << ", mixed " << r.mixed;
  for (size_t i = 0; i < r.records.size() && i < 6; ++i) out << "\n  " << r.records[i].substr(0, 160);
  return out;
}

class LineStoreTest : public zt::SandboxTest {
 protected:
  std::string Put(const std::string& bytes) {
    sandbox().writeFile("f.txt", bytes);
    return sandbox().native("f.txt");
  }
  Read ReadBy(const std::string& path, const scribe_fileio::LoadPaths& paths, int tabSize) {
    SECEdit e;
    e.SetTabSize(tabSize);
    Read r;
    r.result = scribe_fileio::ReadFileBy(e, path.c_str(), paths);
    r.lineCount = e.m_lineCount;
    r.lineEndType = e.m_lineEndType;
    r.mixed = e.m_mixedLineEnds;
    r.records = Records(e);
    return r;
  }
};

TEST_F(LineStoreTest, TheStoreMakesTheRecordsTheGeneralPathMakes) {
  std::string many;
  for (int i = 0; many.size() < (1u << 20) + 70000; ++i)
    many += (i % 3 ? "\tint value_" : "/* note */ x") + std::to_string(i) + (i % 11 ? ";\r\n" : "\r\n");
  std::string lfMany;
  for (int i = 0; i < 40000; ++i) lfMany += std::string(static_cast<size_t>(i % 70), 'a' + i % 26) + "\n";
  // Lines of every length to past two blocks of 64 bytes, with odd line
  // ends and bytes falling on every place of a block.
  std::string crlfOdd = "first\r\n", lfOdd = "first\n";
  const char* const oddCrlf[] = {"\n", "\r", "\n\r", "\r\r\n"};
  const char* const oddLf[] = {"\r", "\n\r", "\r\n", "\n\r\n"};
  for (int i = 0; i < 2000; ++i) {
    const std::string text(static_cast<size_t>(i * 13 % 140), static_cast<char>('a' + i % 26));
    crlfOdd += text + (i % 37 == 5 ? oddCrlf[i % 4] : "\r\n");
    lfOdd += text + (i % 41 == 3 ? oddLf[i % 4] : "\n");
  }
  // An odd line, then a line whose odd end falls k bytes after it: the
  // lines after an odd one are looked at from its end on.
  for (size_t k = 0; k < 140; ++k) {
    crlfOdd += "x\n" + std::string(k, 'c') + "\rb\r\n" + std::string(k, 'd') + "\n\r\n";
    lfOdd += "x\r" + std::string(k, 'c') + "\n\rb\n" + std::string(k, 'd') + "\r\n";
  }
  std::string tabs;  // lines near the line limit in columns, not in bytes
  for (int n : {5459, 5460, 5461, 5462, 2047, 2048, 2049}) tabs += std::string(static_cast<size_t>(n), '\t') + "x\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one line without end", "abc"},
      {"CR LF", "a\r\nbc\r\n\r\nd\r\n"},
      {"LF, last line open", "a\nb\n\nlast"},
      {"LF CR", "a\n\rb\n\rc"},
      {"bare CR", "a\rb\rc\r"},
      {"undecided first lines", std::string(20000, 'u') + "\r\nnext\r\n"},
      {"mixed ends", "a\r\nb\nc\r\nd\n\re\rf\r\n"},
      {"LF with CR LF", "a\nb\r\nc\nd\r\n"},
      {"end mark", "a\r\nb\r\n\x1a"},
      {"end mark only line", "a\r\n\x1a"},
      {"only an end mark", "\x1a"},
      {"NUL first line", std::string("a\0b\r\nc\r\n", 8)},
      {"NUL later line", std::string("a\r\nb\r\nc\0d\r\ne\r\n", 14)},
      {"long line without end", std::string(20000, 'L')},
      {"long line then lines", std::string(40000, 'M') + "\r\nafter\r\n" + std::string(16384, 'N')},
      {"pair cut by the piece", std::string(16383, 'p') + "\r\nq\r\n"},
      {"pair at the piece end", std::string(16382, 'e') + "\r\nz\r\n"},
      {"tabs to the limit", tabs},
      {"CR LF, odd ends on every place", crlfOdd},
      {"LF, odd ends on every place", lfOdd},
      {"NUL on a block's edge", crlfOdd.substr(0, 5000) + std::string(1, '\0') + crlfOdd.substr(5000)},
      {"many CR LF lines", many},
      {"many LF lines", lfMany},
      {"many lines, an odd one among them", many.substr(0, 100000) + "odd\n" + many.substr(100000, 300000)},
  };
  for (const auto& c : cases) {
    const std::string path = Put(c.bytes);
    for (int tabSize : {3, 8}) {
      SCOPED_TRACE(testing::Message() << c.what << ", tab size " << tabSize);
      const Read general = ReadBy(path, {true, false}, tabSize);
      EXPECT_EQ(ReadBy(path, {false, true}, tabSize), general);
      EXPECT_EQ(ReadBy(path, {false, false}, tabSize), general);
    }
  }
}

// Lines of a store edited here and there (their text outgrowing its room,
// lines joined and split), undone, moved into another buffer whose source
// is gone, and freed with the rest never looked at.
TEST_F(LineStoreTest, StoreLinesAreEditedMovedAndFreed) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; i < 60000; ++i) {
    lines.push_back("line " + std::to_string(i) + "\r\n");
    text += lines.back();
  }
  const std::string path = Put(text);
  SECEdit e;
  ASSERT_EQ(e.ReadFile(path.c_str()), 0);
  ASSERT_EQ(e.m_lineCount, 60000);

  TextPos at = At(e, 30001, 4);
  ASSERT_EQ(e.InsertString(at, " grows well past the room it had", TRUE, TRUE), 0);
  TextPos join = At(e, 45000, 0);
  join.offset = e.VisibleLength(join.line);
  ASSERT_EQ(e.JoinLines(join, TRUE), 0);
  Refresh(e);
  lines[30000].insert(4, " grows well past the room it had");
  lines[44999] = lines[44999].substr(0, lines[44999].size() - 2) + lines[45000];
  lines.erase(lines.begin() + 45000);
  EXPECT_EQ(Lines(e), lines);
  e.Undo();
  e.Undo();
  Refresh(e);
  EXPECT_EQ(Text(e), text);

  // Its lines go into another buffer; the first buffer is gone before
  // the second is read.
  SECEdit target;
  SetText(target, "head\r\ntail\r\n");
  {
    TextPos before = At(target, 2, 0);
    ASSERT_EQ(target.InsertFileAt(before, path.c_str(), FALSE), 0);
  }
  Refresh(target);
  EXPECT_EQ(Text(target), "head\r\n" + text + "tail\r\n");

  // A buffer read anew frees lines it never looked at; so does its end.
  ASSERT_EQ(e.ReadFile(path.c_str()), 0);
  EXPECT_EQ(e.GetLine(59999)->m_length, static_cast<LONG>(lines[59998].size()));
  ASSERT_EQ(e.ReadFile(path.c_str()), 0);
  EXPECT_STREQ(e.GetLine(1)->m_pText, "line 0\r\n");
}

TEST_F(LineStoreTest, StoresFollowingOneAnotherMakeOneList) {
  for (bool lazy : {true, false}) {
    SCOPED_TRACE(lazy ? "lazy" : "at once");
    scribe_lines::LineStoreBuilder builder(1000, 4096);
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
      lines.push_back("text " + std::to_string(i) + "\n");
      ASSERT_TRUE(builder.Add(lines.back().data(), lines.back().size(), lines.back().size() + 1 + i % 3));
    }
    SECEdit e;
    e.FreeLineList(e.m_pFirstLine);
    e.m_pFirstLine = builder.Finish(lazy);
    ASSERT_NE(e.m_pFirstLine, nullptr);
    e.ListChanged();
    EXPECT_EQ(Lines(e), lines);
    LONG number = 3000;
    for (EditLine* l = e.GetLastLine(e.m_pFirstLine); l; l = l->m_pPrev, --number) {
      EXPECT_EQ(l->m_lineNumber, number);
      EXPECT_EQ(l->m_capacity, l->m_length + 1 + (number - 1) % 3);
      EXPECT_EQ(l->m_highlightColors, 0);
      EXPECT_EQ(l->m_underlineStyle, 1);
      EXPECT_EQ(l->m_colorPairId, -1);
    }
    EXPECT_EQ(number, 0);
  }
  scribe_lines::LineStoreBuilder none(100);
  EXPECT_EQ(none.Finish(), nullptr);
}

// Every match of a forward search from `from` up to `end` (null: the list's
// end), each search going on after the match before, as a replace of all
// does: the text of the matched line and the offset and length.
std::vector<std::string> AllMatches(SECEdit& e, TextPos from, TextPos end, const char* pattern, DWORD flags) {
  std::vector<std::string> out;
  SEC_FIND_SPEC spec{flags | SEC_FIND_FORWARD, 0, pattern};
  for (int guard = 0; guard < 100000 && e.FindText(from, end, spec); ++guard) {
    out.push_back(std::string(from.line->m_pText, static_cast<size_t>(from.line->m_length)) + "@" +
                  std::to_string(from.offset) + "+" + std::to_string(spec.matchLength));
    from.offset += std::max<LONG>(spec.matchLength, 1);
  }
  return out;
}

// The search that passes lines never looked at against the same search of
// lines made all at once and of lines of their own, over a table of
// patterns and ends, on a store partly looked at and edited.
TEST_F(LineStoreTest, SearchPassingUnreadLinesFindsWhatTheGeneralSearchFinds) {
  std::vector<std::string> lines;
  for (int i = 0; i < 4000; ++i) {
    std::string line = "line " + std::to_string(i) + ":";
    if (i % 7 == 0) line += " helper";
    if (i % 11 == 0) line += " xhelper_y";
    if (i % 613 == 0) line += " " + std::string(300, 'w') + "helper";
    if (i == 3999) line += " zz_end";
    lines.push_back(line + "\r\n");
  }
  std::string text;
  for (const std::string& l : lines) text += l;
  const auto build = [&](bool lazy) {
    scribe_lines::LineStoreBuilder builder(lines.size() * 40);
    for (const std::string& l : lines) EXPECT_TRUE(builder.Add(l.data(), l.size(), l.size() + 1 + l.size() % 3));
    auto e = std::make_unique<SECEdit>();
    e->FreeLineList(e->m_pFirstLine);
    e->m_pFirstLine = builder.Finish(lazy);
    e->ListChanged();
    return e;
  };
  const auto lineOf = [](SECEdit& e, const char* start) {
    TextPos at{e.GetFirstLine(e.m_pFirstLine), 0};
    SEC_FIND_SPEC spec{SEC_FIND_FORWARD | SEC_FIND_MATCHCASE, 0, start};
    EXPECT_TRUE(e.FindText(at, TextPos{nullptr, 0}, spec)) << start;
    return at.line;
  };
  // Made afresh for each search, so that it meets lines never looked at:
  // lines made when looked at, made all at once, and of their own, with the
  // same lines edited in each (one grows out of its room, one is emptied,
  // one is deleted).
  const auto buffers = [&] {
    std::vector<std::unique_ptr<SECEdit>> out;
    out.push_back(build(true));
    out.push_back(build(false));
    out.push_back(std::make_unique<SECEdit>());
    SetText(*out[2], text);
    EXPECT_EQ(CountLines(*out[2]), 4000);
    for (auto& e : out) {
      TextPos grow{lineOf(*e, "line 800:"), 0};
      EXPECT_EQ(e->InsertString(grow, ("helper " + std::string(200, 'g') + " ").c_str(), TRUE, TRUE), 0);
      TextPos empty{lineOf(*e, "line 1201:"), 0};
      TextPos emptyEnd{empty.line, e->VisibleLength(empty.line)};
      EXPECT_EQ(e->DeleteRange(empty, emptyEnd, TRUE), 0);
      TextPos gone{lineOf(*e, "line 2500:"), 0};
      TextPos after{gone.line->m_pNext, 0};
      EXPECT_EQ(e->DeleteRange(gone, after, TRUE), 0);
    }
    return out;
  };

  struct Case {
    const char* pattern;
    DWORD flags;
    const char* from;  // the line the search starts on
    const char* end;   // the line before which it ends, or null
  } cases[] = {
      {"helper", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"helper", SEC_FIND_MATCHCASE | SEC_FIND_WHOLEWORD, "line 0:", nullptr},
      {"zz_end", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"wwwwhelper", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"absent", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {":\r\n", SEC_FIND_MATCHCASE, "line 3900:", nullptr},
      {"3:\r", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"line 1201:", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"line 2500:", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"ggg helper", SEC_FIND_MATCHCASE, "line 0:", nullptr},
      {"helper", SEC_FIND_MATCHCASE, "line 100:", "line 1536:"},
      {"helper", SEC_FIND_MATCHCASE, "line 1:", "line 2048:"},
      {"line 1535:", SEC_FIND_MATCHCASE, "line 1:", "line 1536:"},
      {"line 1535:", SEC_FIND_MATCHCASE, "line 1:", "line 1535:"},
      {"line 3100:", SEC_FIND_MATCHCASE, "line 2501:", "line 3072:"},
      {"helper", SEC_FIND_MATCHCASE, "line 2501:", "line 3072:"},
      {"HELPER", 0, "line 0:", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " from " + c.from + (c.end ? std::string(" to ") + c.end : ""));
    std::vector<std::vector<std::string>> found;
    for (auto& e : buffers()) {
      const TextPos from{lineOf(*e, c.from), 0};
      // The end is the line before the named one, reached through its
      // neighbour so that it need not have been looked at.
      const TextPos end{c.end ? lineOf(*e, c.end)->m_pPrev : nullptr, 3};
      found.push_back(AllMatches(*e, from, end, c.pattern, c.flags));
    }
    for (size_t b = 0; b < 2; ++b) {
      EXPECT_EQ(found[b].size(), found[2].size()) << b;
      const auto differ = std::mismatch(found[b].begin(), found[b].end(), found[2].begin(), found[2].end());
      if (differ.first != found[b].end() || differ.second != found[2].end())
        ADD_FAILURE() << "buffer " << b << " first differs at match " << (differ.first - found[b].begin()) << ": "
                      << (differ.first != found[b].end() ? differ.first->substr(0, 60) : "(none)") << " against "
                      << (differ.second != found[2].end() ? differ.second->substr(0, 60) : "(none)");
    }
  }
  // Every seventh line, every eleventh, the seven long ones and the grown one.
  std::unique_ptr<SECEdit> lazy = std::move(buffers()[0]);
  EXPECT_EQ(
      AllMatches(*lazy, TextPos{lineOf(*lazy, "line 0:"), 0}, TextPos{nullptr, 0}, "helper", SEC_FIND_MATCHCASE).size(),
      size_t{572 + 364 + 7 + 1});
}

}  // namespace
