// The memory view's copy and fill of target memory: pieces, progress and
// cancel, and the reports of refused transfers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbgwin/protecterrdlg.h"
#include "addin/dbgdialogs.h"
#include "dumpview_support.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

class CopyFillTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    dumpview::MinDataSize() = 256;
    dumpview::DivisionSize() = 256;
    MakeView(77, 2);
    view_->SetTopAddress(0x1000, FALSE);
    target_->ClearCalls();
  }
};

TEST_F(CopyFillTest, ASmallFillIsOneRequestWithoutProgress) {
  const BYTE value = 0x34;
  bool progressSeen = false;
  target_->onFill = [&] { progressSeen = progressSeen || view_->m_pFillProgress != nullptr; };
  EXPECT_TRUE(view_->FillRange(0x1000, 100, 1, &value));
  EXPECT_EQ((std::vector<std::string>{"FillMemory 0x1000 100 0x34"}), Calls("FillMemory"));
  EXPECT_FALSE(progressSeen);
  EXPECT_EQ(0x34, target_->Byte(0x1063));
}

TEST_F(CopyFillTest, ALargeFillGoesInPiecesAndCancelStopsWithSuccess) {
  const BYTE value = 0xA5;
  EXPECT_TRUE(view_->FillRange(0x1000, 1000, 1, &value));
  EXPECT_EQ((std::vector<std::string>{"FillMemory 0x1000 256 0xA5", "FillMemory 0x1100 256 0xA5",
                                      "FillMemory 0x1200 256 0xA5", "FillMemory 0x1300 232 0xA5"}),
            Calls("FillMemory"));
  EXPECT_EQ(0xA5, target_->Byte(0x13E7));
  EXPECT_EQ(nullptr, view_->m_pFillProgress);

  target_->ClearCalls();
  int fills = 0;
  target_->onFill = [&] {
    ASSERT_NE(nullptr, view_->m_pFillProgress);
    // Cancel is pressed while the second piece is written.
    if (++fills == 2) PostMessageA(view_->m_pFillProgress->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  };
  EXPECT_TRUE(view_->FillRange(0x2000, 1000, 1, &value));
  EXPECT_EQ(2u, Calls("FillMemory").size());
  EXPECT_TRUE(target_->errors.empty());
}

TEST_F(CopyFillTest, ARefusedPieceEndsTheFillAndNamesThePiece) {
  const BYTE value = 1;
  target_->fillFailure = static_cast<HRESULT>(0x80042A00);
  EXPECT_FALSE(view_->FillRange(0x1000, 1000, 1, &value));
  EXPECT_EQ(1u, Calls("FillMemory").size());
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE10C2A00u, target_->errors[0].code);
  EXPECT_EQ("00001000 - 000010FF", target_->errors[0].text);
  EXPECT_EQ(nullptr, view_->m_pFillProgress);
}

TEST_F(CopyFillTest, CopyRefusalsNameTheSourceOrTheDestination) {
  EXPECT_TRUE(view_->CopyRange(0x1000, 0x10, 0x2000));
  EXPECT_EQ("CopyMemory 0x1000 16 0x2000", target_->log.back());

  std::vector<std::string> dialogs;
  zui::SetModalHook([&](HWND dialog) {
    char text[128] = {};
    ::GetWindowTextA(::GetDlgItem(dialog, CMemoryProtectErrDlg::kMessageId), text, sizeof text);
    dialogs.push_back(text);
    ::EndDialog(dialog, IDOK);
  });
  const std::string readText = "The memory cannot be read: the area is read-protected.";
  const std::string writeText = "The memory cannot be written: the area is write-protected.";
  struct Case {
    DWORD hr;
    const char* text;
    std::string dialog;  // the protection dialog's message, "" for none
  } cases[] = {
      {0x80042900, "00001000 - 0000100F", readText},
      {0x80042800, "00002000 - 0000200F", writeText},
      {0x80046100, "00002000 - 0000200F", ""},
      {0x80043000, "(null)", ""},
  };
  for (const Case& c : cases) {
    target_->errors.clear();
    dialogs.clear();
    target_->copyFailure = static_cast<HRESULT>(c.hr);
    EXPECT_FALSE(view_->CopyRange(0x1000, 0x10, 0x2000));
    ASSERT_EQ(1u, target_->errors.size()) << std::hex << c.hr;
    EXPECT_EQ(0xE10C0000u | (c.hr & 0xFFFF), target_->errors[0].code);
    EXPECT_EQ(c.text, target_->errors[0].text) << std::hex << c.hr;
    if (c.dialog.empty())
      EXPECT_TRUE(dialogs.empty());
    else
      EXPECT_EQ(std::vector<std::string>{c.dialog}, dialogs);
  }
  zui::SetModalHook(nullptr);
}

}  // namespace
}  // namespace dvtest
