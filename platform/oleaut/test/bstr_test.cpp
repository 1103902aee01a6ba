// BSTR conversions to and from code pages, and CComBSTR.
#include "oleaut/bstr.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/sandbox.h"
#include "win/text.h"

namespace {

class BstrText : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zw::SetActiveCodePage(0);
    zt::SandboxTest::TearDown();
  }
};

std::u16string Wide(BSTR s) { return std::u16string(s ? s : u"", SysStringLen(s)); }

TEST_F(BstrText, JapaneseRoundTripsThroughCodePage932) {
  const std::string sjis =
      "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 ABC";  // 日本語のテキスト ABC
  const std::u16string expected = u"日本語のテキスト ABC";

  ASSERT_TRUE(zw::SetActiveCodePage(932));
  BSTR b = zo::BstrFromAnsi(sjis);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Wide(b), expected);
  EXPECT_EQ(zo::AnsiFromBstr(b), sjis);
  SysFreeString(b);

  // An explicit code page wins over the active one.
  ASSERT_TRUE(zw::SetActiveCodePage(65001));
  b = zo::BstrFromAnsi(sjis, 932);
  EXPECT_EQ(Wide(b), expected);
  EXPECT_EQ(zo::AnsiFromBstr(b, 932), sjis);
  EXPECT_EQ(zo::AnsiFromBstr(b), "日本語のテキスト ABC") << "the same text in UTF-8";
  SysFreeString(b);
}

TEST_F(BstrText, Utf8RoundTripsThroughCodePage65001) {
  ASSERT_TRUE(zw::SetActiveCodePage(65001));
  const std::string utf8 = "Grüße, 日本 \xF0\x9F\x98\x80!";  // with a character outside the BMP
  BSTR b = zo::BstrFromAnsi(utf8);
  EXPECT_EQ(Wide(b), u"Grüße, 日本 \U0001F600!");
  EXPECT_EQ(SysStringLen(b), 13u) << "the emoji is a surrogate pair";
  EXPECT_EQ(zo::AnsiFromBstr(b), utf8);
  SysFreeString(b);

  // Embedded NULs survive both ways; a NULL BSTR is empty text.
  const std::string withNul("a\0b", 3);
  b = zo::BstrFromAnsi(withNul);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(zo::AnsiFromBstr(b), withNul);
  SysFreeString(b);
  EXPECT_EQ(zo::AnsiFromBstr(nullptr), "");
  b = zo::BstrFromAnsi("");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 0u);
  SysFreeString(b);
}

TEST_F(BstrText, CharactersACodePageLacksBecomeQuestionMarks) {
  BSTR b = SysAllocString(u"a日b");
  EXPECT_EQ(zo::AnsiFromBstr(b, 1252), "a?b");
  SysFreeString(b);
}

TEST(CComBSTR, OwnsAndEditsItsText) {
  CComBSTR s("abc");
  EXPECT_EQ(s.Length(), 3u);
  EXPECT_EQ(s.ByteLength(), 6u);
  ASSERT_EQ(s.Append(u"DEF"), S_OK);
  ASSERT_EQ(s.Append("g"), S_OK);
  EXPECT_TRUE(s == u"abcDEFg");
  s.ToUpper();
  EXPECT_EQ(s.ToAnsi(), "ABCDEFG");
  s.ToLower();
  EXPECT_EQ(s.ToAnsi(), "abcdefg");

  CComBSTR copy = s;
  EXPECT_NE(copy.m_str, s.m_str);
  EXPECT_TRUE(copy == s);
  BSTR detached = copy.Detach();
  EXPECT_TRUE(!copy);
  EXPECT_TRUE(copy == u"") << "an empty CComBSTR equals the empty text";
  copy.Attach(detached);
  EXPECT_TRUE(copy == s);

  // Comparison goes by length, so an embedded NUL counts.
  CComBSTR withNul(3, u"a\0b");
  CComBSTR justA(u"a");
  EXPECT_FALSE(withNul == justA);
  EXPECT_TRUE(justA < withNul);

  BSTR out = nullptr;
  ASSERT_EQ(s.CopyTo(&out), S_OK);
  EXPECT_EQ(std::u16string(out), u"abcdefg");
  SysFreeString(out);
  s.Empty();
  EXPECT_EQ(s.Length(), 0u);
}

}  // namespace
