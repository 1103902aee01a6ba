#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "win/error.h"
#include "win/virtualmem.h"

TEST(VirtualMemory, BlocksAreZeroWritableAndGoBackOnce) {
  const SIZE_T large = GetLargePageMinimum();
  ASSERT_GT(large, 0u);
  struct Case {
    SIZE_T size;
    DWORD type;
  } cases[] = {
      {100, MEM_COMMIT | MEM_RESERVE},
      {3 * 4096 + 1, MEM_COMMIT | MEM_RESERVE},
      {2 * large, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES},
  };
  for (const Case& c : cases) {
    auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, c.size, c.type, PAGE_READWRITE));
    ASSERT_NE(nullptr, p) << c.size;
    if (c.type & MEM_LARGE_PAGES) EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % large);
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(0, p[c.size - 1]);
    std::memset(p, 0x5A, c.size);
    EXPECT_EQ(0x5A, p[c.size / 2]);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE)) << c.size;
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE)) << "a second release";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_ADDRESS), GetLastError());
  }
}

TEST(VirtualMemory, RequestsOutsideTheSubsetAreRefused) {
  const SIZE_T large = GetLargePageMinimum();
  int local = 0;
  struct Case {
    LPVOID address;
    SIZE_T size;
    DWORD type;
    DWORD protect;
  } cases[] = {
      {nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
      {nullptr, 4096, MEM_RESERVE, PAGE_READWRITE},
      {nullptr, 4096, MEM_COMMIT, PAGE_READWRITE},
      {nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE},
      {nullptr, large + 4096, MEM_COMMIT | MEM_RESERVE | MEM_LARGE_PAGES, PAGE_READWRITE},
      {&local, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(nullptr, VirtualAlloc(c.address, c.size, c.type, c.protect)) << c.size << " " << c.type;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  void* p = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(nullptr, p);
  SetLastError(0);
  EXPECT_FALSE(VirtualFree(p, 4096, MEM_RELEASE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_FALSE(VirtualFree(p, 0, MEM_DECOMMIT));
  EXPECT_FALSE(VirtualFree(&local, 0, MEM_RELEASE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_ADDRESS), GetLastError());
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}
