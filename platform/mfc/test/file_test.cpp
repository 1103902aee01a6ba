// CFile, CStdioFile, CMemFile and CFileFind over the layer's files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxtest.h"
#include "mfc/afx.h"
#include "testkit/sandbox.h"
#include "win/error.h"

namespace {

class MfcFile : public zt::SandboxTest {};

TEST_F(MfcFile, OpenModesAndErrors) {
  CFileException e;
  CFile f;
  EXPECT_FALSE(f.Open("C:\\missing.bin", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(e.m_lOsError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(e.m_strFileName, CString("C:\\missing.bin"));
  EXPECT_FALSE(f.Open("C:\\no\\such\\dir\\x.bin", CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::badPath);

  ASSERT_TRUE(f.Open("C:\\data.bin", CFile::modeCreate | CFile::modeReadWrite, &e));
  EXPECT_EQ(f.GetFilePath(), CString("C:\\data.bin"));
  EXPECT_EQ(f.GetFileName(), CString("data.bin"));
  EXPECT_EQ(f.GetFileTitle(), CString("data"));
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetPosition(), 11u);
  EXPECT_EQ(f.Seek(-5, CFile::current), 6u);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
  f.SetLength(5);
  EXPECT_EQ(f.GetLength(), 5u);
  CFileStatus st;
  EXPECT_TRUE(f.GetStatus(st));
  EXPECT_EQ(st.m_size, 5u);
  f.Close();

  // modeNoTruncate keeps the content; without it modeCreate empties.
  ASSERT_TRUE(f.Open("C:\\data.bin", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  EXPECT_EQ(f.GetLength(), 5u);
  f.Close();
  // Share modes hold between handles of the process.
  CFile g;
  ASSERT_TRUE(g.Open("C:\\data.bin", CFile::modeRead | CFile::shareExclusive));
  EXPECT_FALSE(f.Open("C:\\data.bin", CFile::modeRead | CFile::shareDenyNone, &e));
  EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
  g.Close();
  ASSERT_TRUE(f.Open("C:\\data.bin", CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(f.GetLength(), 0u);
  f.Close();

  // The throwing constructor.
  try {
    CFile bad("C:\\missing.bin", CFile::modeRead);
    ADD_FAILURE();
  } catch (CFileException* ex) {
    EXPECT_EQ(ex->m_cause, CFileException::fileNotFound);
    ex->Delete();
  }
  EXPECT_TRUE(CFile::GetStatus("C:\\data.bin", st));
  CFile::Rename("C:\\data.bin", "C:\\moved.bin");
  EXPECT_FALSE(CFile::GetStatus("C:\\data.bin", st));
  CFile::Remove("C:\\moved.bin");
  EXPECT_AFX_THROW(CFile::Remove("C:\\moved.bin"), CFileException);
}

TEST_F(MfcFile, StdioTextModeLineEnds) {
  {
    CStdioFile f("C:\\t.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("first\nsecond\n");
    f.WriteString("third");
  }
  EXPECT_EQ(sandbox().readFile("t.txt"), "first\r\nsecond\r\nthird");

  sandbox().writeFile("mixed.txt", "a\r\nb\nc\r\r\n\nlast");
  CStdioFile f("C:\\mixed.txt", CFile::modeRead);
  std::vector<std::string> lines;
  CString line;
  while (f.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\r", "", "last"}));
  EXPECT_EQ(f.GetPosition(), f.GetLength());

  // fgets-style reading keeps the LF and stops at the buffer's size.
  f.SeekToBegin();
  char buf[4];
  EXPECT_STREQ(f.ReadString(buf, sizeof buf), "a\n");
  EXPECT_EQ(f.GetPosition(), 3u);  // the raw position after "a\r\n"
  EXPECT_STREQ(f.ReadString(buf, sizeof buf), "b\n");
  f.Close();

  // Binary mode keeps CR; Ctrl+Z ends text mode only.
  sandbox().writeFile("z.txt", "x\r\ny\x1Az\n");
  CStdioFile b("C:\\z.txt", CFile::modeRead | CFile::typeBinary);
  EXPECT_TRUE(b.ReadString(line));
  EXPECT_EQ(line, CString("x\r"));
  EXPECT_TRUE(b.ReadString(line));
  EXPECT_EQ(line, CString("y\x1Az"));
  b.Close();  // the default share mode is exclusive
  CStdioFile t("C:\\z.txt", CFile::modeRead);
  EXPECT_TRUE(t.ReadString(line));
  EXPECT_TRUE(t.ReadString(line));
  EXPECT_EQ(line, CString("y"));
  EXPECT_FALSE(t.ReadString(line));
}

TEST_F(MfcFile, StdioBinaryReadsInAnyBlockSize) {
  // Larger than the read-ahead: blocks that start inside it, span it and
  // go past it, mixed with line reads and seeks.
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  sandbox().writeFile("big.bin", bytes);
  CStdioFile f("C:\\big.bin", CFile::modeRead | CFile::typeBinary);
  std::string got;
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  got += line.str() + "\n";
  for (UINT block : {1u, 2048u, 70000u, 5u, 65536u, 131072u}) {
    std::string piece(block, '\0');
    ASSERT_EQ(f.Read(piece.data(), block), block);
    got += piece;
    EXPECT_EQ(f.GetPosition(), got.size());
  }
  ASSERT_EQ(got, bytes.substr(0, got.size()));
  f.Seek(-10, CFile::current);
  char tail[16] = {};
  ASSERT_EQ(f.Read(tail, 10), 10u);
  EXPECT_EQ(std::string(tail, 10), bytes.substr(got.size() - 10, 10));
  // The rest, asked for with room to spare, then nothing.
  std::string rest(bytes.size(), '\0');
  EXPECT_EQ(f.Read(rest.data(), static_cast<UINT>(rest.size())), bytes.size() - got.size());
  EXPECT_EQ(rest.substr(0, bytes.size() - got.size()), bytes.substr(got.size()));
  EXPECT_EQ(f.Read(tail, 1), 0u);
}

TEST_F(MfcFile, StdioAppendModes) {
  sandbox().writeFile("log.txt", "old\r\n");
  {
    CStdioFile f("C:\\log.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    f.WriteString("new\n");
    f.SeekToBegin();
    f.WriteString("more\n");  // appends wherever the position is
  }
  EXPECT_EQ(sandbox().readFile("log.txt"), "old\r\nnew\r\nmore\r\n");
  {
    CStdioFile f("C:\\log.txt", CFile::modeReadWrite);
    f.WriteString("OLD");  // read-write without modeCreate overwrites in place
  }
  EXPECT_EQ(sandbox().readFile("log.txt"), "OLD\r\nnew\r\nmore\r\n");
  CStdioFile f;
  CFileException e;
  EXPECT_FALSE(f.Open("C:\\absent.txt", CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST_F(MfcFile, MemFileGrowsAndDetaches) {
  CMemFile m(16);
  m.Write("0123456789", 10);
  m.Seek(20, CFile::begin);
  m.Write("X", 1);  // the gap reads as zeros
  EXPECT_EQ(m.GetLength(), 21u);
  char buf[32] = {};
  m.SeekToBegin();
  EXPECT_EQ(m.Read(buf, sizeof buf), 21u);
  EXPECT_EQ(buf[15], '\0');
  EXPECT_EQ(buf[20], 'X');
  EXPECT_AFX_THROW(m.Seek(-1, CFile::begin), CFileException);
  BYTE* p = m.Detach();
  EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
  std::free(p);
  EXPECT_EQ(m.GetLength(), 0u);

  BYTE fixed[4] = {'a', 'b', 'c', 'd'};
  CMemFile f(fixed, sizeof fixed);
  EXPECT_EQ(f.GetLength(), 4u);
  f.Write("AB", 2);
  EXPECT_EQ(fixed[1], 'B');
  EXPECT_AFX_THROW(f.Write("xyz", 3), CMemoryException);
}

TEST_F(MfcFile, FileFindWalksMatches) {
  sandbox().writeFile("dir/a.txt", "1");
  sandbox().writeFile("dir/B.TXT", "22");
  sandbox().writeFile("dir/c.log", "");
  sandbox().writeFile("dir/sub/d.txt", "");
  CFileFind ff;
  std::vector<std::string> names;
  BOOL more = ff.FindFile("C:\\dir\\*.txt");
  ASSERT_TRUE(more);
  while (more) {
    more = ff.FindNextFile();
    names.push_back(ff.GetFileName().str() + (ff.IsDirectory() ? "/" : "") + ":" + std::to_string(ff.GetLength()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt:1", "B.TXT:2"}));
  EXPECT_EQ(ff.GetFilePath(), CString("C:\\dir\\B.TXT"));
  EXPECT_EQ(ff.GetFileTitle(), CString("B"));
  EXPECT_EQ(ff.GetRoot(), CString("C:\\dir"));

  ASSERT_TRUE(ff.FindFile("C:\\dir\\*"));
  int dots = 0, dirs = 0;
  for (BOOL m = TRUE; m;) {
    m = ff.FindNextFile();
    if (ff.IsDots())
      ++dots;
    else if (ff.IsDirectory())
      ++dirs;
  }
  EXPECT_EQ(dots, 2);
  EXPECT_EQ(dirs, 1);
  EXPECT_FALSE(ff.FindFile("C:\\dir\\*.none"));
}

}  // namespace
