#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/text.h"

namespace {

// Each case sets its own code page; the fixture puts the default back.
class Text : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zw::SetActiveCodePage(0);
    zt::SandboxTest::TearDown();
  }
  static void Use(UINT cp) { ASSERT_TRUE(zw::SetActiveCodePage(cp)) << cp; }
};

std::u16string MbToWide(UINT cp, const std::string& mb, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, mb.data(), static_cast<int>(mb.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, mb.data(), static_cast<int>(mb.size()), out.data(), n), n);
  }
  return out;
}

std::string WideToMb(UINT cp, const std::u16string& w, BOOL* used = nullptr, const char* def = nullptr) {
  int n = WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, def, used);
  std::string out(static_cast<std::size_t>(n), '\0');
  if (n) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), out.data(), n, def, used), n);
  }
  return out;
}

TEST_F(Text, ConversionsRoundTripInEveryCodePage) {
  struct Case {
    UINT cp;
    std::string mb;
    std::u16string wide;
  } cases[] = {
      {CP_UTF8, "A\xC3\xA9", u"A\u00E9"},
      {CP_UTF8, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"日本語"},
      {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
      {932, "\x93\xFA\x96\x7B\x8C\xEA", u"日本語"},
      {932, "\x95\x5C\\", u"表\\"},        // trail byte 0x5C, then a real backslash
      {932, "\xB1\xB2", u"\uFF71\uFF72"},  // half-width katakana
      {932, "\x81\x60", u"\uFF5E"},        // wave dash as Windows maps it
      {1252, "\x80\x9F\xE9", u"\u20AC\u0178\u00E9"},
      {1252, "\x81", u"\u0081"},  // unassigned byte keeps its value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MbToWide(c.cp, c.mb), c.wide) << c.cp << " " << c.mb;
    EXPECT_EQ(WideToMb(c.cp, c.wide), c.mb) << c.cp << " " << c.mb;
    // The ACP forms and the convenience functions agree.
    Use(c.cp);
    EXPECT_EQ(MbToWide(CP_ACP, c.mb), c.wide);
    EXPECT_EQ(zw::ToWide(c.mb), c.wide);
    EXPECT_EQ(zw::FromWide(c.wide), c.mb);
  }
}

TEST_F(Text, SizesTerminatorAndShortBuffers) {
  // -1: the NUL is converted and counted.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
  char16_t w[8];
  std::fill(std::begin(w), std::end(w), u'x');
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, w, 8), 3);
  EXPECT_EQ(w[2], u'\0');
  EXPECT_EQ(w[3], u'x');
  // Explicit length: no terminator.
  ASSERT_EQ(MultiByteToWideChar(932, 0, "\x95\x5C", 2, w, 8), 1);
  EXPECT_EQ(w[0], u'表');

  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, w, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char mb[8];
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"表表", -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"表表", -1, mb, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_EQ(WideCharToMultiByte(932, 0, u"表表", -1, mb, 5, nullptr, nullptr), 5);
  EXPECT_STREQ(mb, "\x95\x5C\x95\x5C");

  for (UINT badCp : {42u, 65000u, 936u}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(badCp, 0, "a", 1, w, 8), 0) << badCp;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, w, 8), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 0, mb, 8, nullptr, nullptr), 0);
}

TEST_F(Text, InvalidInputIsReplacedOrRefused) {
  struct Case {
    UINT cp;
    std::string mb;
    std::u16string lenient;
  } cases[] = {
      {CP_UTF8, "a\xC3(", u"a\uFFFD("},                            // lead without continuation
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong form
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {CP_UTF8, "\xE6\x97", u"\uFFFD"},                            // cut short
      {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {932, "\x85\x40", u"\u30FB"},                                // unassigned double-byte code
      {932, "a\x95", u"a\u30FB"},                                  // lead byte at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MbToWide(c.cp, c.mb), c.lenient) << c.cp << " " << c.mb;
    SetLastError(0);
    char16_t w[16];
    EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.mb.data(), static_cast<int>(c.mb.size()), w, 16), 0)
        << c.mb;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << c.mb;
  }
}

TEST_F(Text, UnmappableCharactersUseTheDefaultChar) {
  struct Case {
    UINT cp;
    std::u16string wide;
    const char* def;
    std::string mb;
  } cases[] = {
      {1252, u"a日b", nullptr, "a?b"},          {1252, u"a日b", "*", "a*b"},
      {932, u"\u00E9x", nullptr, "?x"},         {932, u"\U0001F600", nullptr, "?"},  // one default for the whole pair
      {932, u"\u00E9", "\x81\x45", "\x81\x45"},                                      // a double-byte default char
  };
  for (const auto& c : cases) {
    BOOL used = FALSE;
    EXPECT_EQ(WideToMb(c.cp, c.wide, &used, c.def), c.mb);
    EXPECT_TRUE(used);
  }
  BOOL used = TRUE;
  EXPECT_EQ(WideToMb(1252, u"plain", &used), "plain");
  EXPECT_FALSE(used);

  // UTF-8: a lone surrogate becomes U+FFFD, or fails when asked to.
  EXPECT_EQ(WideToMb(CP_UTF8, std::u16string(1, char16_t(0xD800)) + u"a", &used),
            "\xEF\xBF\xBD"
            "a");
  char mb[8];
  const char16_t lone[] = {0xDC00, 0};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, mb, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(Text, ActiveCodePageIsASetting) {
  sandbox().setEnv("ZELT_ACP", "932");
  zw::SetActiveCodePage(0);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x95));
  Use(1252);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_FALSE(IsDBCSLeadByte(0x95));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x95));
  EXPECT_FALSE(zw::SetActiveCodePage(936));
  EXPECT_EQ(GetACP(), 1252u);

  sandbox().setEnv("ZELT_ACP", "12345");  // unsupported: UTF-8
  zw::SetActiveCodePage(0);
  EXPECT_EQ(GetACP(), 65001u);
  sandbox().setEnv("ZELT_ACP", std::nullopt);
  zw::SetActiveCodePage(0);
  EXPECT_EQ(GetACP(), 65001u);

  CPINFO info;
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.LeadByte[0], 0x81);
  EXPECT_EQ(info.LeadByte[3], 0xFC);
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
}

// Byte types of a text, one letter per byte: S single, L lead, T trail,
// I illegal.
std::string Types(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    switch (_mbsbtype(s.c_str(), i)) {
      case _MBC_SINGLE:
        out += 'S';
        break;
      case _MBC_LEAD:
        out += 'L';
        break;
      case _MBC_TRAIL:
        out += 'T';
        break;
      default:
        out += 'I';
        break;
    }
  }
  return out;
}

// Offsets where CharNextA stops, walking the whole text.
std::vector<std::size_t> Steps(const std::string& s) {
  std::vector<std::size_t> out;
  const char* p = s.c_str();
  while (*p) {
    p = CharNextA(p);
    out.push_back(static_cast<std::size_t>(p - s.c_str()));
  }
  return out;
}

TEST_F(Text, BoundariesNeverSplitACharacter) {
  struct Case {
    UINT cp;
    std::string text;
    std::vector<std::size_t> steps;
    std::string types;
  } cases[] = {
      // "表\x" : the trail byte of 表 is 0x5C, the byte of '\'.
      {932, "\x95\x5C\\x", {2, 3, 4}, "LTSS"},
      {932,
       "a\x83\x61"
       "b",
       {1, 3, 4},
       "SLTS"},
      {932, "\x81\x20", {2}, "LI"},  // lead with a byte that is no trail byte
      {932,
       "\xB1"
       "A",
       {1, 2},
       "SS"},
      {CP_UTF8,
       "\xE6\x97\xA5"
       "a\xC3\xA9",
       {3, 4, 6},
       "LTTSLT"},
      {CP_UTF8,
       "\x80"
       "a",
       {1, 2},
       "IS"},  // a stray continuation byte
      {CP_UTF8,
       "\xE6"
       "a",
       {1, 2},
       "IS"},  // a lead byte without its sequence
      {1252, "\x95\x5C", {1, 2}, "SS"},
  };
  for (const auto& c : cases) {
    Use(c.cp);
    SCOPED_TRACE(::testing::Message() << c.cp << " " << c.text);
    EXPECT_EQ(Steps(c.text), c.steps);
    EXPECT_EQ(Types(c.text), c.types);
    // CharPrevA walks back over exactly the same starts.
    const char* s = c.text.c_str();
    std::vector<std::size_t> starts = {0};
    for (std::size_t k = 0; k + 1 < c.steps.size(); ++k) starts.push_back(c.steps[k]);
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      EXPECT_EQ(CharPrevA(s, s + c.steps[k]), s + starts[k]);
      EXPECT_EQ(_mbsdec(s, s + c.steps[k]), s + starts[k]);
      EXPECT_EQ(_mbsinc(s + starts[k]), s + c.steps[k]);
      EXPECT_EQ(zw::CharLength(s + starts[k]), c.steps[k] - starts[k]);
    }
    EXPECT_EQ(CharPrevA(s, s), s);
    EXPECT_EQ(_mbsdec(s, s), nullptr);
    EXPECT_EQ(CharNextA(s + c.text.size()), s + c.text.size()) << "stays on the NUL";
    EXPECT_EQ(_mbslen(s), c.steps.size());
  }
}

TEST_F(Text, ByteClassesFollowTheCodePage) {
  Use(932);
  EXPECT_TRUE(_ismbblead(0x95));
  EXPECT_FALSE(_ismbblead(0x5C));
  EXPECT_TRUE(_ismbbtrail(0x5C));
  EXPECT_FALSE(_ismbbtrail(0x7F));
  const char* s = "\x95\x5C\\";
  auto us = reinterpret_cast<const unsigned char*>(s);
  EXPECT_TRUE(_ismbslead(us, us));
  EXPECT_TRUE(_ismbstrail(us, us + 1));
  EXPECT_FALSE(_ismbstrail(us, us + 2));
  EXPECT_FALSE(_ismbslead(us, us + 2));
  // Searching for '\' finds only the real one.
  EXPECT_EQ(_mbschr(s, '\\'), s + 2);
  EXPECT_EQ(_mbsrchr("\x95\x5C", '\\'), nullptr);
  EXPECT_EQ(_mbschr(s, 0x955C), s);

  Use(CP_UTF8);
  EXPECT_TRUE(IsDBCSLeadByte(0xE6));
  EXPECT_TRUE(_ismbblead(0xC3));
  EXPECT_FALSE(_ismbblead(0xC0));
  EXPECT_TRUE(_ismbbtrail(0x80));
  EXPECT_FALSE(_ismbbtrail('a'));
}

TEST_F(Text, SafeTruncateKeepsWholeCharacters) {
  struct Case {
    UINT cp;
    std::string text;
    std::size_t max;
    std::string result;
  } cases[] = {
      {932, "\x95\x5C\x95\x5C", 3, "\x95\x5C"},
      {932, "a\x95\x5C", 2, "a"},
      {932, "abc", 5, "abc"},
      {CP_UTF8, "\xE6\x97\xA5\xE6\x9C\xAC", 5, "\xE6\x97\xA5"},
      {CP_UTF8, "\xF0\x9F\x98\x80", 3, ""},
      {1252, "\xE9\xE9\xE9", 2, "\xE9\xE9"},
  };
  for (const auto& c : cases) {
    Use(c.cp);
    std::string s = c.text;
    zw::SafeTruncate(s, c.max);
    EXPECT_EQ(s, c.result) << c.cp << " " << c.text;
  }
}

TEST_F(Text, CaseConversionLeavesDoubleByteCharactersAlone) {
  Use(932);
  // 0x83 0x61 is a katakana whose trail byte is 'a'; 0x95 0x5C is 表.
  char s[] =
      "a\x83\x61z\x95\x5C"
      "b";
  EXPECT_EQ(CharUpperA(s), s);
  EXPECT_STREQ(s,
               "A\x83\x61Z\x95\x5C"
               "B");
  EXPECT_STREQ(CharLowerA(s),
               "a\x83\x61z\x95\x5C"
               "b");
  char t[] =
      "\x83\x61\x83\x61"
      "abc";
  EXPECT_EQ(CharUpperBuffA(t, 5), 5u);
  EXPECT_STREQ(t,
               "\x83\x61\x83\x61"
               "Abc");
  EXPECT_STREQ(_strupr(t),
               "\x83\x61\x83\x61"
               "ABC");
  EXPECT_STREQ(_strlwr(t),
               "\x83\x61\x83\x61"
               "abc");
  EXPECT_STREQ(_mbsupr(t),
               "\x83\x61\x83\x61"
               "ABC");
  // A character in the low word instead of a pointer.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(std::uintptr_t('q')))),
            std::uintptr_t('Q'));

  Use(CP_UTF8);
  char u8[] = "\xC3\xA9t\xC3\xA9";
  EXPECT_STREQ(CharUpperA(u8), "\xC3\xA9T\xC3\xA9");
}

TEST_F(Text, CaseInsensitiveCompares) {
  Use(932);
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"Readme.TXT", "README.txt", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"b", "A", 1},
      {"a_", "AZ", -1},              // letters fold to lower case: '_' sorts before them
      {"\x82\x50", "\x82\x70", -1},  // two different full-width characters
      {"\x83\x61", "\x83\x41", 1},   // trail bytes are not folded
      {"\x95\x5Cx", "\x95\x5CX", 0},
  };
  auto sgn = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(sgn(_stricmp(c.a, c.b)), c.sign);
    EXPECT_EQ(sgn(_stricmp(c.b, c.a)), -c.sign);
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.sign);
    EXPECT_EQ(sgn(_mbsicmp(c.a, c.b)), c.sign);
  }
  EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
  EXPECT_NE(_strnicmp("abcX", "ABCy", 4), 0);
  EXPECT_EQ(lstrcmpA("A", "a"), -1);  // byte order
  EXPECT_EQ(lstrcmpA("abc", "abc"), 0);
  EXPECT_EQ(lstrcmpiA(nullptr, "a"), -1);
  EXPECT_EQ(lstrcmpiA("a", nullptr), 1);
  EXPECT_EQ(lstrcmpiA(nullptr, nullptr), 0);
}

// The one equality without case that the components share: _stricmp's
// rule over texts of any length, NULs included.
TEST_F(Text, EqualNoCaseFoldsAsciiLettersOnly) {
  Use(932);
  struct Case {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"Readme.TXT", "README.txt", true},
      {"", "", true},
      {"ab", "abc", false},
      {"a_", "A_", true},
      {"[", "{", false},                // only letters fold
      {"\x83\x61", "\x83\x41", false},  // a trail byte in the letters' range is not folded
      {"\x95\x5Cx", "\x95\x5CX", true},
      {std::string_view("a\0B", 3), std::string_view("A\0b", 3), true},
      {std::string_view("a\0B", 3), std::string_view("A\0c", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(zw::EqualNoCase(c.a, c.b), c.equal);
    EXPECT_EQ(zw::EqualNoCase(c.b, c.a), c.equal);
  }
  EXPECT_TRUE(zw::StartsWithNoCase("Section.Key", "SECTION"));
  EXPECT_FALSE(zw::StartsWithNoCase("Sec", "SECTION"));
  EXPECT_TRUE(zw::EndsWithNoCase("main.C", ".c"));
  EXPECT_FALSE(zw::EndsWithNoCase("c", ".c"));
  Use(CP_UTF8);
  EXPECT_TRUE(zw::EqualNoCase("\xC3\xA9T", "\xC3\xA9t"));
  EXPECT_FALSE(zw::EqualNoCase("\xC3\xA9", "\xC3\x89")) << "no folding beyond ASCII";
}

// The leading run of single bytes compared at once answers as the walk
// by character lengths, in each code page and wherever the run ends.
TEST_F(Text, EqualNoCaseByteRunAnswersAsTheCharacterWalk) {
  const std::string_view texts[] = {
      "",          "a",         "A",         "t1234",      "T1234",      "t1235",       "Main.c",      "MAIN.C",
      "main.d",    "\x83\x61",  "\x83\x41",  "ab\x83\x61", "AB\x83\x41", "ab\x83\x61z", "AB\x83\x61Z", "\xC3\xA9T",
      "\xC3\xA9t", "x\xC3\x89", "X\xC3\x89", "\x95\x5Cx",  "\x95\x5CX",  "[",           "{",           "@",
  };
  for (UINT cp : {932u, static_cast<UINT>(CP_UTF8), 1252u}) {
    Use(cp);
    for (std::string_view a : texts) {
      for (std::string_view b : texts) {
        SCOPED_TRACE(::testing::Message() << cp << ": " << a << " / " << b);
        zw::detail::SetEqualNoCaseAsciiRunForTest(true);
        const bool run = zw::EqualNoCase(a, b);
        zw::detail::SetEqualNoCaseAsciiRunForTest(false);
        const bool walk = zw::EqualNoCase(a, b);
        zw::detail::SetEqualNoCaseAsciiRunForTest(true);
        EXPECT_EQ(run, walk);
      }
    }
  }
}

TEST_F(Text, LstrCopiesAsWindows) {
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(lstrcpynA(buf, "abcdef", 4), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(buf[4], 'x');
  std::memset(buf, 'x', sizeof buf);
  lstrcpynA(buf, "abcdef", 0);
  EXPECT_EQ(buf[0], 'x') << "n 0 writes nothing";
  lstrcpynA(buf, "ab", 10);
  EXPECT_STREQ(buf, "ab");
  EXPECT_STREQ(lstrcatA(buf, "cd"), "abcd");
  EXPECT_STREQ(lstrcpyA(buf, "z"), "z");
  EXPECT_EQ(lstrlenA(buf), 1);
  EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST_F(Text, WindowsFormatWidths) {
  LONG neg = -5;
  DWORD big = 4000000000u;
  LONGLONG huge = -1234567890123LL;
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {zw::Format("%ld|%lu|%lx|%lX", neg, big, big, 0xABCDu), "-5|4000000000|ee6b2800|ABCD"},
      {zw::Format("%d %i %u", -1, 7, 3000000000u), "-1 7 3000000000"},
      {zw::Format("%I64d|%lld|%I64x", huge, huge, 0x1122334455667788ULL),
       "-1234567890123|-1234567890123|1122334455667788"},
      {zw::Format("%hd|%hu", 70000, 70000), "4464|4464"},
      {zw::Format("[%5d][%-5d][%05d][%+d][%#x]", 42, 42, 42, 42, 255), "[   42][42   ][00042][+42][0xff]"},
      {zw::Format("[%s][%.2s][%6s][%-4s]", "abc", "abc", "abc", "ab"), "[abc][ab][   abc][ab  ]"},
      {zw::Format("%s", static_cast<const char*>(nullptr)), "(null)"},
      {zw::Format("%S|%ls|%hs", u"wide", u"w2", "narrow"), "wide|w2|narrow"},
      {zw::Format("%c%C%%", 'a', u'b'), "ab%"},
      {zw::Format("%*d|%.*d", 4, 1, 3, 2), "   1|002"},
      {zw::Format("%.3f|%e|%g", 3.14159, 1.5, 0.25), "3.142|1.500000e+00|0.25"},
      {zw::Format("%p", reinterpret_cast<void*>(0x12FF7C)), "000000000012FF7C"},
      {zw::Format("%Iu|%zu", static_cast<std::size_t>(1) << 40, static_cast<std::size_t>(9)), "1099511627776|9"},
      {zw::Format("%y"), "y"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

  char buf[1100];
  EXPECT_EQ(wsprintfA(buf, "%ld/%ld", neg, static_cast<LONG>(-2147483647 - 1)), 14);
  EXPECT_STREQ(buf, "-5/-2147483648");
  EXPECT_EQ(wsprintfA(buf, "I-%03lX-%04lX:%s", static_cast<LONG>(7), static_cast<LONG>(0x1000), "text"), 15);
  EXPECT_STREQ(buf, "I-007-1000:text");
  // wsprintf writes at most 1024 bytes with the NUL.
  std::string longText(2000, 'x');
  EXPECT_EQ(wsprintfA(buf, "%s", longText.c_str()), 1023);
  EXPECT_EQ(std::strlen(buf), 1023u);
}

TEST_F(Text, SnprintfTruncatesWithoutTerminator) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(_snprintf(buf, 5, "%s", "abc"), 3);
  EXPECT_STREQ(buf, "abc");

  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(_snprintf(buf, 5, "%d", 12345), 5) << "exactly full: the length, no NUL";
  EXPECT_EQ(std::string(buf, 6), "12345#");

  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(_snprintf(buf, 5, "%s-%ld", "abcdef", static_cast<LONG>(-1)), -1);
  EXPECT_EQ(std::string(buf, 6), "abcde#");

  EXPECT_EQ(_snprintf(nullptr, 0, "%ld", static_cast<LONG>(-100)), 4);
  EXPECT_EQ(_scprintf("%s%s", "ab", "cd"), 4);
}

}  // namespace
