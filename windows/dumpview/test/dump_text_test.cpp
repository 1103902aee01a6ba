// The memory view's texts and their files: print text, chunked reads,
// file text with separators, the Modify script and file names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dumpview/service.h"
#include "dumpview_support.h"
#include "oleaut/bstr.h"
#include "win/atomicfile.h"

namespace dvtest {
namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class DumpTextTest : public ViewTest {
 protected:
  void Place(DWORD top, int lines = 2) {
    MakeView(77, lines);
    view_->SetTopAddress(top, FALSE);
    target_->ClearCalls();
  }
  std::string File(const std::string& name) const {
    return const_cast<DumpTextTest*>(this)->sandbox().root() + "/" + name;
  }
  std::string Contents(const std::string& path) const {
    std::string bytes;
    EXPECT_TRUE(zw::ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
};

TEST_F(DumpTextTest, TwentyBytesGiveAFullLineAndAPaddedShortOne) {
  target_->Poke(0x1000,
                {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'});
  Place(0x1000);
  CString out;
  view_->BuildDumpText(out, 0x1000, 20, 0, 2, 2, TRUE, FALSE);
  const std::string expected =
      "00001000 : 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 ABCDEFGHIJKLMNOP\n"
      "00001010 : 51 52 53 54 " +
      Blanks(12 * 3) + "QRST\n";
  EXPECT_EQ(expected, std::string(out));
}

TEST_F(DumpTextTest, BigEndianWordsShowTheirHighByteFirstInAscii) {
  target_->bigEndian = true;
  target_->Poke(0x100, {'A', 'B', 'C', 'D'});
  Place(0x100);
  CString out;
  view_->BuildDumpText(out, 0x100, 4, 1, 2, 4, TRUE, FALSE);
  EXPECT_EQ("00000100 : 4142 4344 " + Blanks(6 * 5) + "ABCD\n", std::string(out));
}

TEST_F(DumpTextTest, ProtectedUnitsAreCrossedAndTheirBytesDotted) {
  target_->Poke(0x200, {'A', 'B'});
  target_->protections.push_back({0x201, 0x201, 1});
  Place(0x200);
  CString out;
  view_->BuildDumpText(out, 0x200, 2, 0, 2, 2, TRUE, FALSE);
  EXPECT_EQ("00000200 : 41 XX " + Blanks(14 * 3) + "A.\n", std::string(out));
}

TEST_F(DumpTextTest, UnitsAreReadInChunksAndFailedChunksReadAsAllOnes) {
  Place(0x1000);
  std::vector<DWORD> buffer(5000, 0x1234);
  EXPECT_EQ(S_OK, view_->ReadUnits(0x1000, 1, 5000, buffer.data(), FALSE));
  ASSERT_EQ(3u, target_->log.size());
  EXPECT_EQ("ReadMemoryArrayEx 0x1000 2048 1", target_->log[0]);
  EXPECT_EQ("ReadMemoryArrayEx 0x2000 2048 1", target_->log[1]);
  EXPECT_EQ("ReadMemoryArrayEx 0x3000 904 1", target_->log[2]);

  target_->ClearCalls();
  target_->readArrayFailure = static_cast<HRESULT>(0x80042901);
  std::vector<DWORD> failed(3, 0x1234);
  EXPECT_EQ(static_cast<HRESULT>(0x80042901), view_->ReadUnits(0x1000, 1, 3, failed.data(), TRUE));
  EXPECT_EQ("ReadMemoryArray 0x1000 3 1", target_->log.at(0));
  for (DWORD v : failed) EXPECT_EQ(0xFFFFu, v);
}

TEST_F(DumpTextTest, ScriptLinesKeepTheDecimalCellWithItsBlanks) {
  target_->Poke(0x1000, {0xFF, 0x05});
  Place(0x1000, 1);
  view_->m_nDisplayFormat = 1;
  view_->UpdateCellWidth();
  view_->m_nUnitsOnScreen = 2;
  CString out;
  view_->WriteScript(out);
  EXPECT_EQ("Memory.Modify \"00001000\", \"  -1\", 1\nMemory.Modify \"00001001\", \"   5\", 1\n", std::string(out));

  view_->m_nDisplayFormat = 2;
  view_->UpdateCellWidth();
  out.Empty();
  view_->WriteScript(out);
  EXPECT_EQ("Memory.Modify \"00001000\", \"0xff\", 1\nMemory.Modify \"00001001\", \"0x05\", 1\n", std::string(out));
}

TEST_F(DumpTextTest, ScriptFilesNeedTheScriptExtension) {
  Place(0x1000, 1);
  struct Case {
    const char* name;
    bool saved;
    const char* written;
  } cases[] = {{"X.ZIS", true, "X.ZIS"}, {"y.", true, "y.zis"}, {"a.txt", false, ""}, {"noext", false, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.saved, view_->SaveScript(File(c.name).c_str()) != 0) << c.name;
    if (c.saved) {
      const std::string text = Contents(File(c.written));
      EXPECT_EQ(0u, text.find("Memory.Modify \"00001000\", \"0x")) << text;
      EXPECT_NE(std::string::npos, text.find("\r\n")) << c.name;
    }
  }
  struct stat st {};
  EXPECT_NE(0, stat(File("noext").c_str(), &st));
  EXPECT_NE(0, stat(File("a.txt").c_str(), &st));
}

TEST_F(DumpTextTest, TabFileTextEndsEveryCellWithATabAndWritesShortLines) {
  target_->Poke(0x1000, {'A', 'B', '\t'});
  Place(0x1000, 2);
  view_->m_nUnitsOnScreen = 18;  // a full line and a short one of two bytes
  const std::string text(view_->GetFileText('\t'));
  const std::string first = text.substr(0, text.find('\n'));
  EXPECT_EQ(0u, first.find("00001000\t41\t42\t09\t")) << first;
  // Sixteen cells, each followed by a tab, then the ASCII column with the
  // separator shown as a dot.
  EXPECT_EQ(1 + 16, std::count(first.begin(), first.end(), '\t'));
  EXPECT_EQ("AB ", first.substr(first.size() - 16, 3));
  const std::string second = text.substr(first.size() + 1);
  EXPECT_EQ("00001010\t00\t00\t..\n", second);

  view_->m_bShowAscii = FALSE;
  const std::string plain(view_->GetFileText(','));
  EXPECT_EQ(2, std::count(plain.begin(), plain.end(), '\n')) << plain;
  EXPECT_EQ(0u, plain.find("00001000,41,42,09,00,")) << plain;
}

TEST_F(DumpTextTest, SaveTextChoosesTheSeparatorByExtension) {
  target_->Poke(0x1000, {0x41, 0x42});
  Place(0x1000, 1);
  ASSERT_TRUE(view_->SaveText(File("A.TXT").c_str()));
  EXPECT_EQ(0u, Contents(File("A.TXT")).find("00001000\t41\t42\t"));
  ASSERT_TRUE(view_->SaveText(File("b.csv").c_str()));
  EXPECT_EQ(0u, Contents(File("b.csv")).find("00001000,41,42,"));
  ASSERT_TRUE(view_->SaveText(File("c.prn").c_str()));
  EXPECT_EQ(0u, Contents(File("c.prn")).find("00001000 41 42 "));
  ASSERT_TRUE(view_->SaveText(File("x.").c_str()));
  EXPECT_EQ(0u, Contents(File("x.txt")).find("00001000\t41\t"));
  EXPECT_FALSE(view_->SaveText(File("none").c_str()));
  EXPECT_FALSE(view_->SaveText(File("d.bin").c_str()));
}

TEST_F(DumpTextTest, AFailedSaveKeepsTheOldFileWhole) {
  Place(0x1000, 1);
  const std::string path = File("old.txt");
  ASSERT_TRUE(zw::WriteFileAtomic(path, "old contents\r\n"));
  ASSERT_EQ(0, chmod(path.c_str(), 0444));
  EXPECT_FALSE(view_->SaveText(path.c_str()));
  EXPECT_EQ("old contents\r\n", Contents(path));
  const std::string script = File("old.zis");
  ASSERT_TRUE(zw::WriteFileAtomic(script, "Memory.Fill 0\r\n"));
  ASSERT_EQ(0, chmod(script.c_str(), 0444));
  EXPECT_FALSE(view_->SaveScript(script.c_str()));
  EXPECT_EQ("Memory.Fill 0\r\n", Contents(script));
}

TEST_F(DumpTextTest, ServiceSavesFailWithoutAVisibleWindow) {
  CComBSTR path(File("s.txt"));
  EXPECT_EQ(dumpview::kServiceFailed, service_->SaveData(0, path.m_str));
  EXPECT_EQ(dumpview::kServiceFailed, service_->SaveScript(path.m_str, 0));
}

}  // namespace
}  // namespace dvtest
