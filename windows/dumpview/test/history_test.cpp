// The shared address history and the fill limits in the registry.
#include <gtest/gtest.h>

#include "dumpview_support.h"
#include "win/registry.h"

namespace dvtest {
namespace {

class HistoryTest : public ViewTest {};

TEST_F(HistoryTest, ATextEqualButForCaseMovesToTheFrontInItsNewForm) {
  dumpview::MaxHistory() = 3;
  for (const char* text : {"0x100", "main", "0x200"}) CDumpView::AddToHistory(text);
  CDumpView::AddToHistory("MAIN");
  CStringArray& h = dumpview::History();
  ASSERT_EQ(3, h.GetSize());
  EXPECT_STREQ("MAIN", h[0]);
  EXPECT_STREQ("0x200", h[1]);
  EXPECT_STREQ("0x100", h[2]);
  CDumpView::AddToHistory("0x300");  // full: the oldest goes
  ASSERT_EQ(3, h.GetSize());
  EXPECT_STREQ("0x300", h[0]);
  EXPECT_STREQ("0x200", h[2]);
  CDumpView::AddToHistory("");
  EXPECT_EQ(3, h.GetSize());
}

TEST_F(HistoryTest, TheHistoryOutlivesTheViewAndTheFillLimitsAreOnlyRead) {
  HKEY k{};
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, dumpview::SettingsKey("FillDataSize").c_str(), 0,
                                           nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
  const DWORD size = 1024;
  RegSetValueExA(k, "MinDataSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size);
  RegCloseKey(k);
  MakeView(77, 2);
  EXPECT_EQ(1024u, dumpview::MinDataSize());
  EXPECT_EQ(256u, dumpview::DivisionSize());
  CDumpView::AddToHistory("0x1234");
  view_->DestroyWindow();
  dumpview::History().RemoveAll();
  dumpview::LoadHistory();
  ASSERT_EQ(1, dumpview::History().GetSize());
  EXPECT_STREQ("0x1234", dumpview::History()[0]);
  // Nothing was added to the machine's key.
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, dumpview::SettingsKey("FillDataSize").c_str(), 0, KEY_READ, &k));
  DWORD type = 0, value = 0, bytes = sizeof value;
  EXPECT_NE(ERROR_SUCCESS,
            RegQueryValueExA(k, "DivisionSize", nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes));
  RegCloseKey(k);
}

}  // namespace
}  // namespace dvtest
