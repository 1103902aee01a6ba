#include <gtest/gtest.h>

#include <cstring>

#include "win/error.h"
#include "win/identity.h"

TEST(Identity, NamesFitOrTellTheSizeNeeded) {
  char buffer[256] = {};
  DWORD size = sizeof buffer;
  ASSERT_TRUE(GetUserNameA(buffer, &size));
  EXPECT_EQ(size, std::strlen(buffer) + 1);
  DWORD small = 0;
  EXPECT_FALSE(GetUserNameA(buffer, &small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small, size);

  size = sizeof buffer;
  ASSERT_TRUE(GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, std::strlen(buffer));
}
