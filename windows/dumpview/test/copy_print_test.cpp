// The memory view's clipboard copy, the lines it copies, and printing
// through the source editor's service.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "dumpview_support.h"
#include "oleaut/bstr.h"
#include "shell/clipboard.h"
#include "testkit/fakedispatch.h"
#include "win/atomicfile.h"
#include "win/globalmem.h"
#include "win/pathmap.h"

namespace dvtest {
namespace {

// The source editor's print service: records the member called by name
// and its two string arguments.
class PrintService : public zt::FakeDispatch<IDispatch> {
 public:
  PrintService() : zt::FakeDispatch<IDispatch>(IID_IDispatch) {}
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    const std::string name = zo::AnsiFromBstr(names[0]);
    if (name == "FilePrint" || name == "FilePrintPreview") {
      ids[0] = name == "FilePrint" ? 1 : 2;
      return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    member = id == 1 ? "FilePrint" : "FilePrintPreview";
    // Arguments arrive last first.
    path = zo::AnsiFromBstr(params->rgvarg[1].bstrVal);
    title = zo::AnsiFromBstr(params->rgvarg[0].bstrVal);
    return S_OK;
  }
  std::string member, path, title;
};

class CopyTest : public ViewTest {
 protected:
  // Two bytes a line, hexadecimal, with the ASCII column.
  void PlaceTwoBytesALine(int lines = 3) {
    MakeView(77, lines);
    view_->SetFixedWidth(2, TRUE);
    view_->SetTopAddress(0, FALSE);
    view_->RecalcLayout();
    Paint();
  }
  std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<busy>";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
      GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
  }
};

TEST_F(CopyTest, TheCaretLineIsCopiedWithAddressCellsAndAscii) {
  target_->Poke(0, {0x41, 0x42, 0xAB, 0x43});
  PlaceTwoBytesALine();
  ASSERT_EQ(2, view_->m_nUnitsPerLine);
  view_->m_nCaretAddress = 0;
  view_->OnEditCopy();
  EXPECT_EQ("00000000:41 42 AB\r\n", ClipboardText());

  view_->m_nCaretAddress = 3;
  CString line;
  view_->GetCaretLineText(line);
  EXPECT_EQ("00000002:ab 43 .C\r\n", std::string(line));
}

TEST_F(CopyTest, ProtectedAndUnmappedUnitsCopyAsCellWideMarks) {
  target_->Poke(0, {0x41, 0x42, 0x43, 0x44});
  target_->protections.push_back({0x1, 0x1, 1});
  target_->mapped = {{0x0, 0x1}};
  PlaceTwoBytesALine();
  CString out;
  view_->GetLinesText(TRUE, 0, 2, 0, 1000, out);
  EXPECT_EQ("00000000:41 XX AB\r\n00000002:-- -- CD\r\n", std::string(out));
}

TEST_F(CopyTest, ASelectionInTheAddressColumnCopiesAddressesOnly) {
  PlaceTwoBytesALine();
  const int h = view_->m_nLineHeight;
  view_->m_rcHighlight = CRect(0, 0, 5 * view_->m_nCharWidth, 2 * h);
  view_->m_nSelAnchorAddress = 0xFFFFFFFF;
  view_->m_nSelEndAddress = 0xFFFFFFFF;
  view_->OnEditCopy();
  EXPECT_EQ("00000000:\r\n00000002:\r\n", ClipboardText());
}

TEST_F(CopyTest, TheLastLineOfTheSpaceEndsTheCopy) {
  target_->maxAddress = 0x00FFFFFF;
  MakeView(77, 3);
  view_->SetFixedWidth(4, TRUE);
  view_->SetTopAddress(0x00FFFFFC, FALSE);
  view_->RecalcLayout();
  Paint();
  CString out;
  view_->GetLinesText(TRUE, 0, 3, 0, 1000, out);
  EXPECT_EQ("00FFFFFC:00 00 00 00 ....\r\n", std::string(out));
}

TEST_F(CopyTest, PrintHandsANewPrivateFileAndTheTitleToTheEditor) {
  target_->Poke(0, {0x41, 0x42});
  PlaceTwoBytesALine(1);
  PrintService editor;
  host_->SetObject("TextDesk.SourceService", &editor);
  view_->OnFilePrint();
  EXPECT_EQ("FilePrint", editor.member);
  EXPECT_EQ("Memory", editor.title);
  std::string bytes;
  const std::string native = zw::ToNative(editor.path);
  ASSERT_TRUE(zw::ReadWholeFile(native, bytes)) << editor.path;
  EXPECT_EQ(0u, bytes.find("00000000 : 41 42 ")) << bytes;
  EXPECT_NE(std::string::npos, bytes.find("AB\r\n"));
  struct stat st {};
  ASSERT_EQ(0, stat(native.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  unlink(native.c_str());

  view_->OnFilePrintPreview();
  EXPECT_EQ("FilePrintPreview", editor.member);
  unlink(zw::ToNative(editor.path).c_str());
  host_->SetObject("TextDesk.SourceService", nullptr);
}

}  // namespace
}  // namespace dvtest
