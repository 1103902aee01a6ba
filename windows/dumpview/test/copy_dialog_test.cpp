// The copy-or-fill dialog's checks: the source range kept consistent, the
// size text, the destination and the fill value at OK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../src/memorycopy.h"
#include "dumpview_support.h"
#include "fake_evaluate.h"

namespace dvtest {
namespace {

class CopyDialogTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    evaluate_ = InstallEvaluator(*host_.Get());
  }
  void TearDown() override {
    std::free(dialog_.m_pFillData);
    dialog_.m_pFillData = nullptr;
    ViewTest::TearDown();
  }
  void Texts(const char* first, const char* last, const char* size) {
    dialog_.m_strStart = first;
    dialog_.m_strEnd = last;
    dialog_.m_strSize = size;
  }
  zc::ComPtr<zc::ComObject<AddrEvaluate>> evaluate_;
  CMemoryCopy dialog_;
};

TEST_F(CopyDialogTest, TheMissingFieldIsDerivedAndTheTextsRewritten) {
  struct Case {
    const char *first, *last, *size;
    int which;
    BOOL ok;
    DWORD start, end;  // start 0xFFFFFFFF: no range stored
    const char* sizeText;
  } cases[] = {
      {"0x1000", "", "0x100", 1, TRUE, 0x1000, 0x10FF, "0x000100"},
      {"0x1000", "0x10FF", "", 2, TRUE, 0x1000, 0x10FF, "0x000100"},
      {"", "0x10FF", "0x100", 0, TRUE, 0x1000, 0x10FF, "0x000100"},
      // Last below first in the last field: the first comes from last and size.
      {"0x2000", "0x1000", "0x10", 2, TRUE, 0x0FF1, 0x1000, "0x000010"},
      {"0x2000", "0x1000", "", 2, FALSE, 0xFFFFFFFF, 0, ""},
      {"nonsense", "0x10", "", 0, FALSE, 0xFFFFFFFF, 0, ""},
      // Not enough for a range: checked, nothing stored.
      {"0x1000", "", "", 0, TRUE, 0xFFFFFFFF, 0, ""},
      {"", "", "", 0, TRUE, 0xFFFFFFFF, 0, ""},
  };
  for (const Case& c : cases) {
    Texts(c.first, c.last, c.size);
    EXPECT_EQ(c.ok, dialog_.CheckSourceTexts(c.which)) << c.first << " " << c.last << " " << c.size;
    EXPECT_EQ(c.start, dialog_.m_nStart) << c.first << " " << c.last << " " << c.size;
    if (c.start != 0xFFFFFFFF) {
      EXPECT_EQ(c.end, dialog_.m_nEnd);
      EXPECT_EQ(std::string(c.sizeText), static_cast<LPCSTR>(dialog_.m_strSize));
    }
  }
  Texts("0x1000", "", "0x100");
  dialog_.CheckSourceTexts(1);
  EXPECT_EQ("000010FF", std::string(static_cast<LPCSTR>(dialog_.m_strEnd)));
}

TEST_F(CopyDialogTest, TheWholeAddressSpaceHasANineDigitSize) {
  target_->maxAddress = 0xFFFFFFFF;
  Texts("0", "0xFFFFFFFF", "");
  EXPECT_TRUE(dialog_.CheckSourceTexts(2));
  EXPECT_EQ(0u, dialog_.m_nStart);
  EXPECT_EQ(0x100000000ull, dialog_.m_nSize);
  EXPECT_EQ("0x100000000", std::string(static_cast<LPCSTR>(dialog_.m_strSize)));
}

TEST_F(CopyDialogTest, OkChecksTheDestinationOrTheFillValue) {
  int field = 0;
  Texts("", "", "");
  EXPECT_EQ(CMemoryCopy::kRangeMessage, dialog_.CheckForOK(0, field));
  EXPECT_EQ(CMemoryCopy::kStart, field);

  Texts("0x1000", "", "0x10");
  dialog_.m_nMode = 0;
  EXPECT_EQ(CMemoryCopy::kRangeMessage, dialog_.CheckForOK(1, field));
  EXPECT_EQ(CMemoryCopy::kDest, field);
  dialog_.m_strDest = "0x3000";
  Texts("0x1000", "", "0x10");
  EXPECT_EQ(0u, dialog_.CheckForOK(1, field));
  EXPECT_EQ(0x3000u, dialog_.m_nDest);

  dialog_.m_nMode = 1;
  for (const char* refused : {"", "1,2", "-1", "nonsense"}) {
    dialog_.m_strFillData = refused;
    Texts("0x1000", "", "0x10");
    EXPECT_EQ(CMemoryCopy::kFillMessage, dialog_.CheckForOK(1, field)) << refused;
    EXPECT_EQ(CMemoryCopy::kFillData, field);
  }
  dialog_.m_strFillData = "0x1234";
  Texts("0x1000", "", "0x10");
  EXPECT_EQ(0u, dialog_.CheckForOK(1, field));
  ASSERT_EQ(1, dialog_.m_nFillDataLength);
  EXPECT_EQ(0x34, dialog_.m_pFillData[0]);
}

TEST_F(CopyDialogTest, TheDestinationRangeFollowsTheSize) {
  struct Case {
    const char *first, *last, *size;
    int which;
    BOOL ok;
    DWORD start, end;
  } cases[] = {
      {"0x3000", "", "0x10", 0, TRUE, 0x3000, 0x300F},
      {"", "0x300F", "0x10", 1, TRUE, 0x3000, 0x300F},
      {"0x2000", "0x300F", "0x10", 1, TRUE, 0x3000, 0x300F},
      {"nonsense", "", "0x10", 0, FALSE, 0xFFFFFFFF, 0},
      // Nothing to check without a size or a destination.
      {"0x3000", "", "", 0, TRUE, 0xFFFFFFFF, 0},
      {"", "", "0x10", 0, TRUE, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    CMemoryCopy dialog;
    dialog.m_strDest = c.first;
    dialog.m_strDestEnd = c.last;
    dialog.m_strSize = c.size;
    EXPECT_EQ(c.ok, dialog.CheckDestTexts(c.which)) << c.first << " " << c.last;
    EXPECT_EQ(c.start, dialog.m_nDestStart) << c.first << " " << c.last;
    if (c.start != 0xFFFFFFFF) {
      EXPECT_EQ(c.end, dialog.m_nDestEnd);
    }
  }
}

}  // namespace
}  // namespace dvtest
