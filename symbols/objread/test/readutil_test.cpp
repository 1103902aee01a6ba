#include "objread/readutil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace readutil_test {
using namespace objread;

TEST(ObjReadUtil, TextComparisons) {
  EXPECT_EQ(2, CompareTexts(nullptr, "a"));
  EXPECT_EQ(2, CompareTexts("a", nullptr));
  EXPECT_EQ(0, CompareTexts("abc", "abc"));
  EXPECT_EQ(-1, CompareTexts("abc", "abd"));
  EXPECT_EQ(1, CompareTexts("\xE0", "a"));  // unsigned byte order
  EXPECT_EQ(0, CompareFileTails("C:\\src\\Main.C", "main.c"));
  EXPECT_EQ(0, CompareFileTails("/home/u/src/a.c", "A.C"));
  EXPECT_EQ(0, CompareFileTails("a.c", "a.c"));
  EXPECT_EQ(2, CompareFileTails(nullptr, "a.c"));
  EXPECT_EQ(3, CountChar("a.b.c.", '.'));
}

TEST(ObjReadUtil, FieldsOfAnyLength) {
  CString f;
  EXPECT_EQ(1, GetField("a\\bc\\d", '\\', 1, f));
  EXPECT_STREQ("bc", f);
  EXPECT_EQ(0, GetField("a\\b", '\\', 2, f));
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_EQ(0, GetField(nullptr, '\\', 0, f));
  const std::string longPart(700, 'x');
  EXPECT_EQ(1, GetField(("p\\" + longPart).c_str(), '\\', 1, f));
  EXPECT_EQ(700, f.GetLength());
}

TEST(ObjReadUtil, PathNormalisation) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\src\\.\\lib\\..\\main.c", "C:\\src\\main.c"},
      {"\\\\srv\\sh\\a.c", "srv\\sh\\a.c"},
      {"..\\..\\a.c", "..\\..\\a.c"},
      {"a\\..\\..\\b.c", "..\\b.c"},
      {"/home/u/./src/a.c", "/home/u/src/a.c"},
      {"/home/u/src/../lib//b.c", "/home/u/lib/b.c"},
      {"  C:\\\\x\\y.c\\ ", "C:\\x\\y.c"},
      {"src/a.c", "src/a.c"},
  };
  for (const Case& c : cases) {
    CString out;
    EXPECT_EQ(1, NormalizePath(c.in, out)) << c.in;
    EXPECT_STREQ(c.out, out) << c.in;
  }
  const std::string longName(600, 'n');
  CString out;
  EXPECT_EQ(1, NormalizePath(("C:\\" + longName + "\\a.c").c_str(), out));
  EXPECT_EQ(static_cast<int>(3 + 600 + 4), out.GetLength());
  EXPECT_EQ(0, NormalizePath(nullptr, out));
}

TEST(ObjReadUtil, PoolReusesBlocksOfOneSizeClass) {
  PoolRelease();
  void* a = PoolAlloc(20);
  ASSERT_NE(nullptr, a);
  PoolFree(a, 20);
  EXPECT_EQ(a, PoolAlloc(17));
  EXPECT_EQ(nullptr, PoolAlloc(0));
  // Blocks hold a pointer each, so neighbours of the smallest class do not overlap.
  auto* p = static_cast<void**>(PoolAlloc(1));
  auto* q = static_cast<void**>(PoolAlloc(1));
  *p = p;
  *q = q;
  EXPECT_EQ(p, *p);
  EXPECT_GE(static_cast<size_t>(reinterpret_cast<char*>(q) - reinterpret_cast<char*>(p)) % 8, 0u);
  void* large = PoolAlloc(1000);
  ASSERT_NE(nullptr, large);
  std::memset(large, 1, 1000);
  PoolFree(large, 1000);
  void* large2 = PoolAlloc(500);
  PoolRelease();  // frees large2 as well
  (void)large2;
  void* fresh = PoolAlloc(24);
  ASSERT_NE(nullptr, fresh);
  PoolRelease();
}

// A shrunk block keeps its first bytes: a large one cut to large or small
// sizes, among other large blocks that the release frees all the same.
TEST(ObjReadUtil, PoolShrinkKeepsTheFirstBytes) {
  PoolRelease();
  struct Case {
    std::size_t size, newSize;
  };
  for (const Case c : {Case{4096, 1000}, Case{9000, 1000}, Case{1000, 193}, Case{1000, 192}, Case{400, 8},
                       Case{192, 64}, Case{64, 64}}) {
    void* before = PoolAlloc(300);
    auto* block = static_cast<unsigned char*>(PoolAlloc(c.size));
    void* after = PoolAlloc(300);
    ASSERT_NE(nullptr, block);
    for (std::size_t i = 0; i < c.size; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
    auto* cut = static_cast<unsigned char*>(PoolShrink(block, c.size, c.newSize));
    ASSERT_NE(nullptr, cut) << c.size << " to " << c.newSize;
    for (std::size_t i = 0; i < c.newSize; ++i)
      ASSERT_EQ(static_cast<unsigned char>(i * 7 + 1), cut[i]) << c.size << " to " << c.newSize << " at " << i;
    PoolFree(before, 300);
    PoolFree(cut, c.newSize);
    PoolFree(after, 300);
  }
  // Shrunk large blocks stay the pool's: the release frees them.
  void* kept = PoolShrink(PoolAlloc(5000), 5000, 300);
  std::memset(kept, 2, 300);
  PoolRelease();
}

TEST(ObjReadUtil, TextCopies) {
  char* s = DupText(nullptr);
  ASSERT_NE(nullptr, s);
  EXPECT_STREQ("", s);
  FreeText(s);
  const std::string longText(100, 'z');
  char* l = DupText(longText.c_str());
  EXPECT_EQ(longText, l);
  FreeText(l);
  char* t = DupFileTail("C:\\a/b\\c.obj");
  EXPECT_STREQ("c.obj", t);
  FreeText(t);
  EXPECT_EQ(nullptr, AllocTextBytes(-1));
  PoolText text("name");
  EXPECT_STREQ("name", text.Get());
  text.Set("other");
  EXPECT_STREQ("other", text.Get());
}

// A borrowed text is the owner's (short and long ones alike); setting
// it gives it a copy of its own and leaves the owner's text as it was; an
// empty owner lends nothing.
TEST(ObjReadUtil, ABorrowedTextIsTheOwnersUntilSet) {
  for (const std::string& owned : {std::string("name"), std::string(100, 'y')}) {
    PoolText owner(owned.c_str());
    PoolText borrowed;
    borrowed.Share(owner);
    EXPECT_EQ(owner.Get(), borrowed.Get());
    EXPECT_FALSE(borrowed.Empty());
    PoolText again;
    again.Share(borrowed);
    EXPECT_EQ(owner.Get(), again.Get());
    borrowed.Set("own");
    EXPECT_STREQ("own", borrowed.Get());
    EXPECT_EQ(owned, owner.Get());
    again.Share(borrowed);  // gives up the first owner's text
    EXPECT_STREQ("own", again.Get());
  }
  PoolText none, borrower;
  borrower.Share(none);
  EXPECT_EQ(nullptr, borrower.Get());
  EXPECT_TRUE(borrower.Empty());
}

}  // namespace readutil_test
