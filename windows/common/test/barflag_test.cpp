// A service member's flag of a bar: a missing out pointer is refused before
// any bar is looked up (a lookup may make one), and without a bar the
// caller's value is left as it was.
#include <gtest/gtest.h>

#include "addin/addinbar.h"
#include "dbgwin/barservice.h"

namespace {

bool Always(CAddinBar*) { return true; }
bool Never(CAddinBar*) { return false; }

TEST(BarFlagTest, TheOutPointerIsCheckedFirstAndNoBarLeavesTheValue) {
  CAddinBar bar;
  int lookups = 0;
  EXPECT_EQ(E_POINTER, dbgwin::GetBarFlag(
                           nullptr,
                           [&]() -> CAddinBar* {
                             ++lookups;
                             return &bar;
                           },
                           Always));
  EXPECT_EQ(0, lookups);

  VARIANT_BOOL value = 7;
  EXPECT_EQ(S_OK, dbgwin::GetBarFlag(
                      &value, [] { return static_cast<CAddinBar*>(nullptr); }, Always));
  EXPECT_EQ(7, value);

  EXPECT_EQ(S_OK, dbgwin::GetBarFlag(
                      &value, [&] { return &bar; }, Always));
  EXPECT_EQ(VARIANT_TRUE, value);
  EXPECT_EQ(S_OK, dbgwin::GetBarFlag(
                      &value, [&] { return &bar; }, Never));
  EXPECT_EQ(VARIANT_FALSE, value);
}

}  // namespace
