// Reading and writing files, renaming and inserting files.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "buffer_support.h"
#include "engine/strings.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"

using namespace scribe_test;

namespace {

class FileIoTest : public zt::SandboxTest {
 protected:
  // Writes a file in the sandbox and answers its path.
  std::string Put(const std::string& name, const std::string& bytes) {
    sandbox().writeFile(name, bytes);
    return sandbox().native(name);
  }
  // Names in the sandbox root: a failed write must leave no stray file.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    if (DIR* d = opendir(sandbox().root().c_str())) {
      while (dirent* ent = readdir(d)) {
        std::string n = ent->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileIoTest, LineEndTypeComesFromTheFileAndIsWrittenBack) {
  struct Case {
    std::string bytes;
    int type;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one\ntwo\n", 2, {"one\n", "two\n"}},
      {"one\r\ntwo", 0, {"one\r\n", "two"}},
      {"one\n\rtwo\n\r", 1, {"one\n\r", "two\n\r"}},
      {"one\rtwo\r", 3, {"one\r", "two\r"}},
      {"single", 0, {"single"}},
      // The first line end found decides, even after a long first line.
      {std::string(20000, 'x') + "\nend\n",
       2,
       {std::string(16382, 'x'), std::string(20000 - 16382, 'x') + "\n", "end\n"}},
  };
  for (const Case& c : cases) {
    SECEdit e;
    const std::string path = Put("in.txt", c.bytes);
    ASSERT_EQ(e.ReadFile(path.c_str()), 0) << c.type;
    EXPECT_EQ(e.m_lineEndType, c.type);
    EXPECT_EQ(Lines(e), c.lines) << c.type;
    EXPECT_EQ(e.m_lineCount, static_cast<int>(c.lines.size()));
    EXPECT_EQ(e.m_filePath, path);
    int n = 0;
    for (EditLine* l = e.GetFirstLine(e.m_pFirstLine); l; l = l->m_pNext) EXPECT_EQ(l->m_loadNumber, ++n);
    const std::string out = sandbox().native("out.txt");
    ASSERT_EQ(e.WriteFile(out.c_str()), 0);
    EXPECT_EQ(sandbox().readFile("out.txt"), c.bytes) << c.type;
  }
}

TEST_F(FileIoTest, MixedLineEndsLoadWholeAndAreReported) {
  SECEdit e;
  const std::string bytes = "a\r\nb\nc\r\nd\r\n";
  const std::string path = Put("mixed.txt", bytes);
  EXPECT_EQ(e.ReadFile(path.c_str()), static_cast<int>(IDS_SEC_MIXED_LINE_ENDS));
  EXPECT_EQ(e.m_mixedLineEnds, 1);
  EXPECT_EQ(e.m_lineEndType, 0);
  EXPECT_EQ(Text(e), bytes);
  // Writing it back loses nothing.
  ASSERT_EQ(e.WriteFile(sandbox().native("back.txt").c_str()), 0);
  EXPECT_EQ(sandbox().readFile("back.txt"), bytes);
  // A clean file read afterwards is not reported.
  EXPECT_EQ(e.ReadFile(Put("clean.txt", "x\r\n").c_str()), 0);
  EXPECT_EQ(e.m_mixedLineEnds, 0);
}

TEST_F(FileIoTest, BadFilesLeaveOneEmptyLine) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  const Case cases[] = {
      {"NUL in line 1", std::string("ab\0c\r\nx\r\ny\r\n", 12), IDS_SEC_NULLS_IN_FILE},
      {"NUL in line 3", std::string("ab\r\nx\r\ny\0\r\n", 11), IDS_SEC_CANT_READ},
      {"only 0x1A", "\x1a", IDS_SEC_CANT_READ},
  };
  for (const Case& c : cases) {
    SECEdit e;
    SetText(e, "old text\r\nmore\r\n");
    EXPECT_EQ(e.ReadFile(Put("bad.txt", c.bytes).c_str()), c.result) << c.what;
    EXPECT_EQ(CountLines(e), 1) << c.what;
    EXPECT_EQ(e.GetLine(1)->m_length, 0) << c.what;
    EXPECT_EQ(e.m_lineCount, 1) << c.what;
  }
}

// Plain lines are scanned for their line end and a NUL eight bytes at a
// time: bytes next to CR, LF and NUL in value, at every place of a step,
// load as they are, and a NUL anywhere in a later line still fails the read.
TEST_F(FileIoTest, BytesNearTheLineEndsAndNulsAtEveryPlaceOfAStep) {
  const std::string near = std::string("\x01\x0b\x0c\x0e\x8a\x8d\xff\x80\x09", 9);
  std::string bytes = "first\r\n";
  std::vector<std::string> lines = {"first\r\n"};
  for (size_t at = 0; at < 18; ++at)
    for (char c : near) {
      std::string line = std::string(at, 'a') + c + "bc";
      lines.push_back(line + "\r\n");
      bytes += lines.back();
    }
  SECEdit e;
  ASSERT_EQ(e.ReadFile(Put("near.txt", bytes).c_str()), 0);
  EXPECT_EQ(Lines(e), lines);
  EXPECT_EQ(e.m_mixedLineEnds, 0);
  for (size_t at = 0; at < 18; ++at) {
    std::string bad = "first\r\nsecond\r\n" + std::string(at, 'a') + std::string(1, '\0') + "bcdefghij\r\nlast\r\n";
    SECEdit b;
    EXPECT_EQ(b.ReadFile(Put("zero.txt", bad).c_str()), IDS_SEC_CANT_READ) << at;
    EXPECT_EQ(b.m_lineCount, 1) << at;
  }
}

TEST_F(FileIoTest, EndOfFileCharacterIsDropped) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"a\r\nb\x1a", "a\r\nb"},
      {"a\r\nb\r\n\x1a", "a\r\nb\r\n"},
      {"a\x1a\r\n", "a\x1a\r\n"},  // only a last byte is the end mark
      {"", ""},
  };
  for (const Case& c : cases) {
    SECEdit e;
    EXPECT_EQ(e.ReadFile(Put("eof.txt", c.bytes).c_str()), 0);
    EXPECT_EQ(Text(e), c.text);
    EXPECT_GE(CountLines(e), 1);
  }
}

TEST_F(FileIoTest, ALongLineIsSplitAtTheLimitAndJoinedToItsTail) {
  SECEdit e;
  ASSERT_EQ(e.GetTabSize(), 3);
  std::string line;
  for (int i = 0; i < 20000; ++i) line += static_cast<char>('a' + i % 26);
  ASSERT_EQ(e.ReadFile(Put("long.txt", line).c_str()), 0);
  std::vector<std::string> lines = Lines(e);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 16382u);
  EXPECT_EQ(lines[1].size(), 3618u);
  EXPECT_EQ(lines[0] + lines[1], line);
  ASSERT_EQ(e.WriteFile(sandbox().native("long2.txt").c_str()), 0);
  EXPECT_EQ(sandbox().readFile("long2.txt"), line);

  // A CR LF pair cut by the 16384-byte read is put together again.
  std::string pair = std::string(16383, 'p') + "\r\nq\r\n";
  ASSERT_EQ(e.ReadFile(Put("pair.txt", pair).c_str()), 0);
  EXPECT_EQ(e.m_lineEndType, 0);
  EXPECT_EQ(Text(e), pair);
}

// Lines that end in the file's own line end are made straight from the
// read buffer; every other line goes through its piece.  Both kinds,
// mixed, give the lines the pieces give, across the reader's 16 KiB
// pieces and 1 MiB reads.
TEST_F(FileIoTest, PlainAndOddLinesMixedLoadAsTheirPieces) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    int mixed;
  };
  std::string many;
  for (int i = 0; many.size() < (1u << 20) + 5000; ++i) many += "line " + std::to_string(i) + "\r\n";
  const std::string edge = std::string(16382, 'e') + "\r\nz\r\n";  // the pair is the piece's last two bytes
  const Case cases[] = {
      {"CR LF with a bare LF line", "a\r\nb\r\n\nc\r\nd\r\n", {"a\r\n", "b\r\n", "\nc\r\n", "d\r\n"}, 1},
      {"CR LF with LF CR", "a\r\n\n\rb\r\n", {"a\r\n", "\r\n", "b\r\n"}, 1},
      {"LF with a lone CR", "a\nb\rc\nd\n", {"a\n", "b\n", "c\n", "d\n"}, 1},
      {"LF with LF CR", "a\nb\n\rc\n", {"a\n", "b\n", "\n", "c\n"}, 1},
      {"LF, last line open", "a\nb", {"a\n", "b"}, 0},
      {"CR LF, end mark", "a\r\nb\r\n\x1a", {"a\r\n", "b\r\n"}, 0},
      {"CR LF, pair at the piece end", edge, {std::string(16382, 'e') + "\r\n", "z\r\n"}, 0},
  };
  for (const Case& c : cases) {
    SECEdit e;
    e.ReadFile(Put("mix.txt", c.bytes).c_str());
    EXPECT_EQ(Lines(e), c.lines) << c.what;
    EXPECT_EQ(e.m_mixedLineEnds, c.mixed) << c.what;
    EXPECT_EQ(e.m_lineCount, static_cast<LONG>(c.lines.size())) << c.what;
  }
  SECEdit e;
  ASSERT_EQ(e.ReadFile(Put("many.txt", many).c_str()), 0);
  EXPECT_EQ(Text(e), many);
  const std::vector<std::string> lines = Lines(e);
  ASSERT_EQ(e.m_lineCount, static_cast<LONG>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] != "line " + std::to_string(i) + "\r\n") {
      ADD_FAILURE() << "line " << i + 1 << ": " << lines[i];
      break;
    }
  EXPECT_EQ(e.GetLine(e.m_lineCount)->m_loadNumber, e.m_lineCount);
}

TEST_F(FileIoTest, ReadingOpensExistingFilesOnly) {
  SECEdit e;
  SetText(e, "kept\r\n");
  EXPECT_EQ(e.ReadFile(sandbox().native("missing.txt").c_str()), static_cast<int>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Text(e), "kept\r\n");
  // A file without write permission makes the buffer read-only.
  const std::string path = Put("ro.txt", "x\r\n");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(e.ReadFile(path.c_str()), 0);
  EXPECT_TRUE(e.IsReadOnly());
}

TEST_F(FileIoTest, ReadingForgetsTheOldUndoLog) {
  SECEdit e;
  SetText(e, "\r\n");
  TextPos pos = At(e, 1, 0);
  ASSERT_EQ(e.InsertString(pos, "typed", TRUE, TRUE), 0);
  ASSERT_EQ(e.ReadFile(Put("new.txt", "line one\r\nline two\r\n").c_str()), 0);
  EXPECT_EQ(e.Undo(), 0);
  EXPECT_EQ(Text(e), "line one\r\nline two\r\n");
}

TEST_F(FileIoTest, LoadedLinesAreNumberedAndGrowPastTheirFirstText) {
  SECEdit e;
  ASSERT_EQ(e.ReadFile(Put("grow.txt", "ab\r\ncd\r\nef").c_str()), 0);
  ASSERT_EQ(e.m_lineCount, 3);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(e.GetLine(n)->m_lineNumber, n);
    EXPECT_EQ(e.GetLine(n)->m_logicalNumber, n);
    EXPECT_EQ(e.GetLine(n)->m_loadNumber, n);
  }
  // The text a line was read with moves to a larger buffer, twice, and
  // back through undo; the lines are freed with the buffer.
  const std::string longer(300, 'x');
  TextPos pos = At(e, 2, 1);
  ASSERT_EQ(e.InsertString(pos, longer.c_str(), TRUE, TRUE), 0);
  pos = At(e, 2, 0);
  ASSERT_EQ(e.InsertString(pos, (longer + longer).c_str(), TRUE, TRUE), 0);
  EXPECT_EQ(Text(e), "ab\r\n" + longer + longer + "c" + longer + "d\r\nef");
  while (e.Undo() != 0) {
  }
  EXPECT_EQ(Text(e), "ab\r\ncd\r\nef");
  ASSERT_EQ(e.ReadFile(Put("other.txt", "z\n").c_str()), 0);
  EXPECT_EQ(Text(e), "z\n");
}

TEST_F(FileIoTest, WritingNeverLeavesAHalfWrittenFile) {
  SECEdit e;
  SetText(e, "new text\r\n");
  e.SetModified(TRUE);

  // A read-only target is refused before anything is written.
  const std::string ro = Put("ro.txt", "old\r\n");
  ASSERT_TRUE(SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(e.WriteFile(ro.c_str()), static_cast<int>(IDS_SEC_READONLY));
  EXPECT_EQ(sandbox().readFile("ro.txt"), "old\r\n");
  EXPECT_TRUE(e.IsModified());

  // A file held open without write sharing stays as it was.
  const std::string held = Put("held.txt", "old\r\n");
  HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(e.WriteFile(held.c_str()), static_cast<int>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("held.txt"), "old\r\n");

  // A missing folder gives the system's code.
  EXPECT_EQ(e.WriteFile(sandbox().native("nowhere/x.txt").c_str()), static_cast<int>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(e.IsModified());
  EXPECT_EQ(e.m_filePath, "");
  for (const std::string& name : Entries()) EXPECT_NE(name[0], '.') << "left behind: " << name;
  EXPECT_FALSE(sandbox().exists("nowhere"));

  const std::string good = sandbox().native("good.txt");
  EXPECT_EQ(e.WriteFile(good.c_str()), 0);
  EXPECT_FALSE(e.IsModified());
  EXPECT_EQ(e.m_filePath, good);
  EXPECT_EQ(sandbox().readFile("good.txt"), "new text\r\n");
}

TEST_F(FileIoTest, SavingRenumbersTheLoadNumbers) {
  SECEdit e;
  ASSERT_EQ(e.ReadFile(Put("a.txt", "1\r\n2\r\n").c_str()), 0);
  TextPos pos = At(e, 1, 1);
  ASSERT_EQ(e.SplitLine(pos, FALSE), 0);
  EXPECT_EQ(e.GetLine(2)->m_loadNumber, 0);
  ASSERT_EQ(e.WriteFile(sandbox().native("a.txt").c_str()), 0);
  EXPECT_EQ(e.GetLine(2)->m_loadNumber, 2);
  EXPECT_EQ(e.GetLine(3)->m_loadNumber, 3);
}

TEST_F(FileIoTest, LockedFilesStayLockedAcrossSaves) {
  SECEdit e;
  e.SetLockFiles(TRUE);
  const std::string path = Put("lock.txt", "a\r\n");
  ASSERT_EQ(e.ReadFile(path.c_str()), 0);
  ASSERT_NE(e.m_hLockedFile, nullptr);
  HANDLE w =
      CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(w, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Others may still read.
  HANDLE r = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(r, INVALID_HANDLE_VALUE);
  CloseHandle(r);

  TextPos pos = At(e, 1, 0);
  e.InsertChar(pos, 'z', TRUE, FALSE);
  ASSERT_EQ(e.WriteFile(path.c_str()), 0);
  EXPECT_EQ(sandbox().readFile("lock.txt"), "za\r\n");
  ASSERT_NE(e.m_hLockedFile, nullptr);
  w = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(w, INVALID_HANDLE_VALUE);
}

TEST_F(FileIoTest, RenameKeepsBothFilesWhenItCannotComplete) {
  SECEdit e;
  const std::string target = Put("target.txt", "precious\r\n");
  // A missing source leaves the target alone.
  EXPECT_EQ(e.RenameFile(sandbox().native("gone.txt").c_str(), target.c_str()), static_cast<int>(IDS_SEC_CANT_READ));
  EXPECT_EQ(sandbox().readFile("target.txt"), "precious\r\n");
  // A read-only target is refused.
  const std::string source = Put("source.txt", "moving\r\n");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(e.RenameFile(source.c_str(), target.c_str()), static_cast<int>(IDS_SEC_READONLY));
  EXPECT_EQ(sandbox().readFile("source.txt"), "moving\r\n");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL));
  // Same name in another case: nothing to do.
  EXPECT_EQ(e.RenameFile(source.c_str(), (sandbox().root() + "/SOURCE.txt").c_str()), 0);
  EXPECT_TRUE(sandbox().exists("source.txt"));

  // A held file moves and stays held under its new name.
  e.SetLockFiles(TRUE);
  ASSERT_EQ(e.ReadFile(source.c_str()), 0);
  EXPECT_EQ(e.RenameFile(source.c_str(), target.c_str()), 0);
  EXPECT_FALSE(sandbox().exists("source.txt"));
  EXPECT_EQ(sandbox().readFile("target.txt"), "moving\r\n");
  HANDLE w = CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  EXPECT_EQ(w, INVALID_HANDLE_VALUE);
}

TEST_F(FileIoTest, InsertFileAddsItsLinesBeforeTheLine) {
  SECEdit e;
  SetText(e, "top\r\nbottom\r\n");
  const std::string path = Put("part.txt", "x1\ny2");  // LF lines, no end on the last
  TextPos pos = At(e, 2, 3);
  ASSERT_EQ(e.InsertFileAt(pos, path.c_str(), TRUE), 0);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"top\r\n", "x1\r\n", "y2\r\n", "bottom\r\n"}));
  EXPECT_EQ(pos.line, e.GetLine(2));
  EXPECT_EQ(pos.offset, 0);
  EXPECT_EQ(e.m_lineCount, 4);
  EXPECT_TRUE(e.IsModified());
  ASSERT_EQ(e.m_undoState.count, 1);
  EXPECT_EQ(e.m_pUndo[0].kind, UNDO_INSERT_FILE);
  EXPECT_STREQ(e.m_pUndo[0].text, path.c_str());
  Refresh(e);
  e.Undo();
  EXPECT_EQ(Text(e), "top\r\nbottom\r\n");
  e.Redo();
  EXPECT_EQ(Text(e), "top\r\nx1\r\ny2\r\nbottom\r\n");

  // Before the first line, the buffer's handle moves to the new first line.
  TextPos first = At(e, 1, 0);
  ASSERT_EQ(e.InsertFileAt(first, path.c_str(), FALSE), 0);
  EXPECT_EQ(e.m_pFirstLine->m_pPrev, nullptr);
  EXPECT_EQ(std::string(e.m_pFirstLine->m_pText), "x1\r\n");

  // A file that cannot be read inserts nothing.
  TextPos p2 = At(e, 1, 0);
  const std::string before = Text(e);
  EXPECT_EQ(e.InsertFileAt(p2, Put("zero.txt", std::string("a\0b", 3)).c_str(), TRUE),
            static_cast<int>(IDS_SEC_NULLS_IN_FILE));
  EXPECT_EQ(Text(e), before);
}

}  // namespace
