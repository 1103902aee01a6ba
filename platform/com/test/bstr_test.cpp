#include "com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ComBstr, LengthPrefixAndTerminator) {
  BSTR b = SysAllocString(u"Zelt");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(SysStringByteLen(b), 8u);
  DWORD prefix;
  std::memcpy(&prefix, reinterpret_cast<char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 8u) << "the 4 bytes before the text hold its byte length";
  EXPECT_EQ(b[4], u'\0');
  EXPECT_EQ(std::u16string(b), u"Zelt");
  SysFreeString(b);
}

TEST(ComBstr, EmbeddedNulsAndNullArguments) {
  BSTR b = SysAllocStringLen(u"a\0b", 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), std::u16string(u"a\0b", 3));
  SysFreeString(b);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);  // no effect

  BSTR zeros = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(SysStringLen(zeros), 3u);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(zeros[i], u'\0');
  SysFreeString(zeros);

  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr) << "an empty text is a BSTR, not NULL";
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(ComBstr, ByteLengthKeepsOddBytesAndTerminates) {
  BSTR b = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringByteLen(b), 3u);
  EXPECT_EQ(SysStringLen(b), 1u);
  EXPECT_EQ(std::memcmp(b, "abc", 3), 0);
  EXPECT_EQ(reinterpret_cast<char*>(b)[3], '\0');
  EXPECT_EQ(reinterpret_cast<char*>(b)[4], '\0');
  SysFreeString(b);
  EXPECT_EQ(SysAllocStringLen(u"x", 0x80000000u), nullptr) << "a length beyond 32 bits of bytes is refused";
}

TEST(ComBstr, ReAllocFromItsOwnText) {
  BSTR b = SysAllocString(u"Hello world");
  ASSERT_TRUE(SysReAllocString(&b, b + 6));  // the new text lies inside the old one
  EXPECT_EQ(std::u16string(b), u"world");
  EXPECT_EQ(SysStringLen(b), 5u);
  ASSERT_TRUE(SysReAllocStringLen(&b, b, 3));
  EXPECT_EQ(std::u16string(b), u"wor");
  ASSERT_TRUE(SysReAllocString(&b, nullptr));
  EXPECT_EQ(b, nullptr);
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

}  // namespace
