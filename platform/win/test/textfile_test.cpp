// Text files: line splitting with CR LF and bare LF, atomic writes with the
// line end given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testkit/sandbox.h"
#include "win/atomicfile.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/textfile.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, SplitAcceptsCrLfAndBareLf) {
  struct Case {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR stays
      {"a\r\r\nb", {"a\r", "b"}},
      {"last\r", {"last\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(zw::SplitLines(c.text), c.lines) << "\"" << c.text << "\"";
  EXPECT_EQ(zw::JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(zw::JoinLines({"a", "b"}, "\n"), "a\nb\n");
  EXPECT_EQ(zw::JoinLines({}), "");
}

// Only the CR of a CR LF goes; the text between is kept as it stands.
TEST(TextLines, FromCrLfDropsOnlyTheCrBeforeLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"\r\n", "\n"},
      {"\r", "\r"},
      {"\r\r\n\r", "\r\n\r"},
      {"\r\nab\r\n", "\nab\n"},
      {"a\rb\nc\r\nd", "a\rb\nc\nd"},
      {std::string("a\0\r\n\0b", 7), std::string("a\0\n\0b", 6)},
      {std::string(100000, 'x') + "\r\n" + std::string(100000, 'y'),
       std::string(100000, 'x') + "\n" + std::string(100000, 'y')},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(zw::FromCrLf(text), plain) << text.substr(0, 20);
}

using TextFile = zt::SandboxTest;

TEST_F(TextFile, WritesTheLineEndGivenAndReadsItBack) {
  ASSERT_TRUE(zw::WriteTextLines("C:\\out.txt", {"first", "", "third"}));
  EXPECT_EQ(sandbox().readFile("out.txt"), "first\r\n\r\nthird\r\n");
  Lines lines;
  ASSERT_TRUE(zw::ReadTextLines("c:/OUT.TXT", lines));
  EXPECT_EQ(lines, (Lines{"first", "", "third"}));

  ASSERT_TRUE(zw::WriteTextLines("C:\\OUT.txt", {"unix"}, "\n"));
  EXPECT_EQ(sandbox().readFile("out.txt"), "unix\n") << "the existing name is replaced";

  ASSERT_TRUE(zw::WriteTextFile("C:\\t.txt", "a\nb\r\nc"));
  EXPECT_EQ(sandbox().readFile("t.txt"), "a\r\nb\r\nc") << "no CR doubled, no line end added";
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile("C:\\t.txt", text));
  EXPECT_EQ(text, "a\nb\nc");
  ASSERT_TRUE(zw::WriteTextFile("C:\\raw.txt", "a\nb", false));
  EXPECT_EQ(sandbox().readFile("raw.txt"), "a\nb");

  sandbox().writeFile("mixed.txt", "one\r\ntwo\nthree");
  ASSERT_TRUE(zw::ReadTextLines("C:\\mixed.txt", lines));
  EXPECT_EQ(lines, (Lines{"one", "two", "three"}));
}

TEST_F(TextFile, RefusedWritesLoseNothing) {
  sandbox().writeFile("ro.txt", "keep\r\n");
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(zw::WriteTextLines("C:\\ro.txt", {"new"}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(sandbox().readFile("ro.txt"), "keep\r\n");

  sandbox().writeFile("open.txt", "keep\r\n");
  HANDLE h = CreateFileA("C:\\open.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(zw::WriteTextLines("C:\\open.txt", {"new"}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("open.txt"), "keep\r\n");

  EXPECT_FALSE(zw::WriteTextLines("C:\\nodir\\x.txt", {"x"}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  Lines lines;
  EXPECT_FALSE(zw::ReadTextLines("C:\\none.txt", lines));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(sandbox().root()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Temp", "open.txt", "ro.txt"})) << "no temporary file stays";
}

}  // namespace
