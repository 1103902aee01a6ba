// CString: searches, slicing, comparisons, editing, formatting and string
// resources, in UTF-8 and in code page 932 (where a trail byte may look
// like '\\' or an ASCII letter).
#include "afxtest.h"
#include "mfc/cstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/exception.h"
#include "oleaut/bstr.h"
#include "testkit/sandbox.h"
#include "win/text.h"

namespace {

// Shift-JIS: 表 is 0x95 0x5C (its trail byte is '\\'), Ｂ is 0x82 0x61
// (its trail byte is 'a').
const char kHyo[] = "\x95\x5C";
const char kFullB[] = "\x82\x61";

class MfcCString : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zw::SetActiveCodePage(0);
    zmfc::SetStringLoader(keptLoader_);
    zt::SandboxTest::TearDown();
  }
  void Use932() { ASSERT_TRUE(zw::SetActiveCodePage(932)); }
  // The loader the library installed, put back for the cases after this one.
  const zmfc::StringLoader keptLoader_ = zmfc::GetStringLoader();
};

struct FindCase {
  std::string text;
  std::string sub;
  int start;
  int expected;
};

TEST_F(MfcCString, FindSubstringFromStart) {
  const std::vector<FindCase> cases = {
      {"hello world", "o", 0, 4},
      {"hello world", "o", 5, 7},
      {"hello world", "world", 0, 6},
      {"hello world", "xyz", 0, -1},
      {"hello world", "", 3, 3},
      {"hello", "o", 5, -1},
      {"hello", "lo", 3, 3},
      {"hello", "h", -1, -1},
      {"hello", "", 6, -1},
      {"", "", 0, 0},
      {"aaa", "aa", 1, 1},
  };
  for (const FindCase& c : cases) {
    CString s(c.text.c_str());
    EXPECT_EQ(s.Find(c.sub.c_str(), c.start), c.expected) << c.text << " / " << c.sub << " @" << c.start;
    if (c.sub.size() == 1) {
      EXPECT_EQ(s.Find(c.sub[0], c.start), c.start >= s.GetLength() ? -1 : c.expected) << c.text;
    }
  }
  EXPECT_EQ(CString("abcabc").Find('c'), 2);
  EXPECT_EQ(CString("abcabc").ReverseFind('c'), 5);
  EXPECT_EQ(CString("abcabc").ReverseFind('x'), -1);
  EXPECT_EQ(CString("path/to\\file").FindOneOf("\\/"), 4);
  EXPECT_EQ(CString("abc").FindOneOf("xyz"), -1);
}

TEST_F(MfcCString, SearchesNeverMatchTrailBytesIn932) {
  Use932();
  CString s = CString(kHyo) + "\\" + kFullB + "a";  // 95 5C 5C 82 61 61
  EXPECT_EQ(s.Find('\\'), 2);
  EXPECT_EQ(s.Find("\\"), 2);
  EXPECT_EQ(s.Find('a'), 5);
  EXPECT_EQ(s.Find(kHyo), 0);
  EXPECT_EQ(s.ReverseFind('\\'), 2);
  EXPECT_EQ(s.FindOneOf("a\\"), 2);
  EXPECT_EQ(s.SpanExcluding("\\"), CString(kHyo));
  CString t = s;
  EXPECT_EQ(t.Replace('\\', '/'), 1);
  EXPECT_EQ(t, CString(kHyo) + "/" + kFullB + "a");
  t = s;
  EXPECT_EQ(t.Remove('a'), 1);
  EXPECT_EQ(t, CString(kHyo) + "\\" + kFullB);
  t = s;
  EXPECT_EQ(t.Replace("\\", "<>"), 1);
  EXPECT_EQ(t, CString(kHyo) + "<>" + kFullB + "a");
  // The same bytes in code page 1252 are single characters.
  ASSERT_TRUE(zw::SetActiveCodePage(1252));
  EXPECT_EQ(s.Find('\\'), 1);
}

TEST_F(MfcCString, CaseAndReverseKeepDoubleByteCharacters) {
  Use932();
  CString s = CString("ab") + kFullB + "c";
  s.MakeUpper();
  EXPECT_EQ(s, CString("AB") + kFullB + "C");
  s.MakeLower();
  EXPECT_EQ(s, CString("ab") + kFullB + "c");
  CString r = CString("x") + kHyo + "y";
  r.MakeReverse();
  EXPECT_EQ(r, CString("y") + kHyo + "x");
  EXPECT_NE(CString(kFullB).CompareNoCase("\x82\x41"), 0);
  EXPECT_EQ(CString(CString("Abc") + kHyo).CompareNoCase(CString("aBC") + kHyo), 0);
  // Trimming a set walks characters: the set's '\\' is not 表's trail byte.
  CString trimmed = CString("\\\\") + kHyo;
  trimmed.TrimLeft("\\");
  EXPECT_EQ(trimmed, CString(kHyo));
  trimmed = CString(kHyo);
  trimmed.TrimRight('\\');
  EXPECT_EQ(trimmed, CString(kHyo));
}

TEST_F(MfcCString, UTF8IsWalkedByCharacter) {
  CString s("\xC3\xA9t\xC3\xA9");  // "été"
  EXPECT_EQ(s.GetLength(), 5);
  s.MakeReverse();
  EXPECT_EQ(s, CString("\xC3\xA9t\xC3\xA9"));
  CString u("\xC3\xA9x");
  u.MakeUpper();
  EXPECT_EQ(u, CString("\xC3\xA9X"));
}

struct SliceCase {
  const char* op;
  int a;
  int b;
  const char* expected;
};

TEST_F(MfcCString, MidLeftRightClampTheirArguments) {
  const CString s("abcdef");
  const std::vector<SliceCase> cases = {
      {"mid", 2, 3, "cde"},  {"mid", 4, 10, "ef"},       {"mid", -2, 2, "ab"},      {"mid", 6, 1, ""},
      {"mid", 9, 1, ""},     {"mid", 1, -1, ""},         {"mid1", 3, 0, "def"},     {"mid1", -1, 0, "abcdef"},
      {"mid1", 7, 0, ""},    {"left", 2, 0, "ab"},       {"left", 10, 0, "abcdef"}, {"left", -1, 0, ""},
      {"right", 2, 0, "ef"}, {"right", 10, 0, "abcdef"}, {"right", -3, 0, ""},
  };
  for (const SliceCase& c : cases) {
    std::string op = c.op;
    CString got = op == "mid" ? s.Mid(c.a, c.b) : op == "mid1" ? s.Mid(c.a) : op == "left" ? s.Left(c.a) : s.Right(c.a);
    EXPECT_EQ(got, CString(c.expected)) << op << " " << c.a << "," << c.b;
  }
  EXPECT_EQ(CString("  x y  ").SpanIncluding(" "), CString("  "));
  EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), CString("123"));
  EXPECT_EQ(CString("key=value").SpanExcluding("=;"), CString("key"));
}

TEST_F(MfcCString, CompareFamilies) {
  struct Cmp {
    const char* a;
    const char* b;
    int sign;
    int signNoCase;
  };
  const std::vector<Cmp> cases = {
      {"abc", "abc", 0, 0}, {"abc", "ABC", 1, 0}, {"abc", "abd", -1, -1},  {"ab", "abc", -1, -1},
      {"", "", 0, 0},       {"a_", "aB", 1, -1},  {"Zed", "apple", -1, 1},
  };
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const Cmp& c : cases) {
    CString a(c.a);
    EXPECT_EQ(sign(a.Compare(c.b)), c.sign) << c.a << " " << c.b;
    EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.signNoCase) << c.a << " " << c.b;
    EXPECT_EQ(sign(a.Collate(c.b)), c.sign);
  }
  CString x("abc");
  EXPECT_TRUE(x == "abc");
  EXPECT_TRUE("abc" == x);
  EXPECT_TRUE(x != CString("abd"));
  EXPECT_TRUE(x < CString("abd"));
  EXPECT_TRUE(CString("b") > "a");
  EXPECT_EQ(x.Compare(nullptr), 1);
}

TEST_F(MfcCString, EditingOperations) {
  CString s("hello");
  EXPECT_EQ(s.Insert(0, 'X'), 6);
  EXPECT_EQ(s.Insert(99, "!!"), 8);
  EXPECT_EQ(s.Insert(-5, "<"), 9);
  EXPECT_EQ(s, CString("<Xhello!!"));
  EXPECT_EQ(s.Delete(1), 8);
  EXPECT_EQ(s.Delete(6, 10), 6);
  EXPECT_EQ(s.Delete(100, 1), 6);
  EXPECT_EQ(s, CString("<hello"));
  EXPECT_EQ(s.Replace("l", "LL"), 2);
  EXPECT_EQ(s, CString("<heLLLLo"));
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Replace("LL", nullptr), 2);
  EXPECT_EQ(s, CString("<heo"));
  CString t("a,b,,c");
  EXPECT_EQ(t.Remove(','), 3);
  EXPECT_EQ(t, CString("abc"));

  CString w(" \t\r\n text \n\t ");
  w.TrimLeft();
  EXPECT_EQ(w, CString("text \n\t "));
  w.TrimRight();
  EXPECT_EQ(w, CString("text"));
  CString z("xxabcxx");
  z.TrimLeft('x');
  z.TrimRight("xc");
  EXPECT_EQ(z, CString("ab"));

  CString c("abc");
  EXPECT_EQ(c.GetAt(1), 'b');
  EXPECT_EQ(c[3], '\0');
  c.SetAt(0, 'A');
  EXPECT_EQ(c, CString("Abc"));
  EXPECT_AFX_THROW(c.SetAt(3, 'x'), CInvalidArgException);
  try {
    c.GetAt(-1);
    ADD_FAILURE();
  } catch (CException* e) {
    e->Delete();
  }
}

TEST_F(MfcCString, BufferRoundTrip) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  EXPECT_STREQ(p, "abc");
  std::strcpy(p, "abcdefgh");
  s.ReleaseBuffer();
  EXPECT_EQ(s, CString("abcdefgh"));
  p = s.GetBuffer(0);
  p[2] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 2);
  p = s.GetBufferSetLength(4);
  std::memcpy(p, "wxyz", 4);
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, CString("wxy"));
}

TEST_F(MfcCString, FormatFollowsWindowsRules) {
  struct Fmt {
    CString got;
    const char* expected;
  };
  auto F = [](auto... args) {
    CString s;
    s.Format(args...);
    return s;
  };
  const std::vector<Fmt> cases = {
      {F("%d-%s", 42, CString("x")), "42-x"},
      {F("%ld", static_cast<LONG>(-1)), "-1"},
      {F("%lu", 0xFFFFFFFFu), "4294967295"},
      {F("%I64d", static_cast<LONGLONG>(1) << 40), "1099511627776"},
      {F("%5.2f|%-4s|", 3.14159, "ab"), " 3.14|ab  |"},
      {F("%08X", 0xBEEFu), "0000BEEF"},
      {F("%c%c", 'o', 'k'), "ok"},
      {F("%s", static_cast<const char*>(nullptr)), "(null)"},
      {F("100%%"), "100%"},
      {F("%S", u"wide"), "wide"},
  };
  for (const Fmt& c : cases) EXPECT_EQ(c.got, CString(c.expected));

  CString m;
  m.FormatMessage("%2 then %1!d!%%", 7, "two");
  EXPECT_EQ(m, CString("two then 7%"));
}

bool TestLoader(HINSTANCE, UINT id, std::string& text) {
  if (id == 100) {
    text = "Hello";
    return true;
  }
  if (id == 101) {
    text = "%s has %d items";
    return true;
  }
  return false;
}

TEST_F(MfcCString, LoadStringUsesTheInstalledLoader) {
  CString s("keep");
  EXPECT_FALSE(s.LoadString(100));
  EXPECT_TRUE(s.IsEmpty());

  zmfc::SetStringLoader(&TestLoader);
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_EQ(s, CString("Hello"));
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_TRUE(s.IsEmpty());
  CString byId(reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(100)));
  EXPECT_EQ(byId, CString("Hello"));
  CString f;
  f.Format(101u, CString("Box"), 3);
  EXPECT_EQ(f, CString("Box has 3 items"));
}

TEST_F(MfcCString, ConstructionConversionAndExtraction) {
  EXPECT_EQ(CString('x', 3), CString("xxx"));
  EXPECT_EQ(CString("abcdef", 3), CString("abc"));
  EXPECT_EQ(CString(u"caf\u00e9"), CString("caf\xC3\xA9"));
  CString a("ab");
  a += 'c';
  a += "de";
  a += CString("f");
  EXPECT_EQ(a + "g" + 'h', CString("abcdefgh"));
  EXPECT_EQ('<' + a, CString("<abcdef"));
  a = a.GetString() + 1;  // assigning from inside itself
  EXPECT_EQ(a, CString("bcdef"));

  BSTR b = CString("text").AllocSysString();
  EXPECT_EQ(zo::AnsiFromBstr(b), "text");
  SysFreeString(b);

  CString field;
  EXPECT_TRUE(AfxExtractSubString(field, "a b  c", 3, ' '));
  EXPECT_EQ(field, CString("c"));
  EXPECT_TRUE(AfxExtractSubString(field, "a b  c", 2, ' '));
  EXPECT_TRUE(field.IsEmpty());
  EXPECT_FALSE(AfxExtractSubString(field, "a b", 2, ' '));
  EXPECT_TRUE(AfxExtractSubString(field, "one\ntwo", 1));
  EXPECT_EQ(field, CString("two"));
}

}  // namespace
