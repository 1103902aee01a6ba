#include "win/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testkit/sandbox.h"
#include "win/error.h"

namespace {

using Profile = zt::SandboxTest;

// Exactly 300 characters. The truncation test depends on it: a 301-byte buffer holds the value and
// its NUL, a 300-byte one cuts it to 299.
const std::string kLong(300, 'L');

// [General] appears twice, in different case, and Dup three times, so merging of sections and
// precedence of duplicates can be seen. A line added here also changes the key list, the 19
// entries of the section listing and their indexes.
const std::string kIni =
    "top=ignored before any section\r\n"
    "; comment\r\n"
    "[General]\r\n"
    "  Name  =  Zelt IDE  \r\n"
    "Quoted = \"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"abc'\r\n"
    "Lone=\"\r\n"
    "Inner=a \"b\" c\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Bare\r\n"
    "Empty=\r\n"
    ";Hidden=comment\r\n"
    "Long=" +
    kLong +
    "\r\n"
    "Num=42\r\n"
    "Neg=-7\r\n"
    "Hex=0x10\r\n"
    "Trail=12abc\r\n"
    "Word=abc\r\n"
    "QuotedNum=\"5\"\r\n"
    "[ Other ]\n"  // bare LF lines too
    "Key = v\n"
    "[general]\r\n"
    "Later=merged\r\n"
    "Dup=third\r\n";

// Returns as many characters as the call reported, not the text up to the first NUL, so a wrong
// count shows up as a wrong string. size is both the real buffer length and the length told to the
// API; ret, when given, receives the raw count.
std::string read(const std::string& section, const char* key, const char* def, const std::string& file,
                 DWORD size = 1024, DWORD* ret = nullptr) {
  // The filler is not NUL, so bytes the call leaves alone can't pass for a terminator.
  std::string buf(size, '\x7f');
  DWORD n = GetPrivateProfileStringA(section.c_str(), key, def, buf.data(), size, file.c_str());
  if (ret) *ret = n;
  return buf.substr(0, n);
}

// The whole buffer of a list up to its double NUL.
std::vector<std::string> list(const char* p) {
  std::vector<std::string> out;
  // Steps over one name and its NUL; an empty name is the second NUL and ends the list. "A\0B\0\0"
  // gives A and B, and a list that starts with NUL gives an empty vector.
  for (; *p; p += std::strlen(p) + 1) out.emplace_back(p);
  return out;
}

TEST_F(Profile, ReadsValuesByWindowsRules) {
  sandbox().writeFile("cfg/app.ini", kIni);
  const std::string file = "C:\\CFG\\App.INI";  // resolved without case
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string want;
  } cases[] = {
      {"General", "Name", "", "Zelt IDE"},                 // blanks around key and value stripped
      {"GENERAL", "name", "", "Zelt IDE"},                 // names compare without case
      {" General ", " Name ", "", "Zelt IDE"},             // blanks around the arguments too
      {"General", "Quoted", "", "  spaced  "},             // one pair of quotes stripped
      {"General", "Single", "", "x"},                      // single quotes as well
      {"General", "Mismatched", "", "\"abc'"},             // only a matching pair
      {"General", "Lone", "", "\""},                       // a lone quote stays
      {"General", "Inner", "", "a \"b\" c"},               // quotes inside stay
      {"General", "Dup", "", "first"},                     // the first duplicate wins
      {"General", "Bare", "d", ""},                        // a line without '=' is an empty key
      {"General", "Empty", "d", ""},                       // an empty value is not missing
      {"General", "Later", "", "merged"},                  // same-named sections read as one
      {"General", "Long", "", kLong},                      // no internal length limit
      {"Other", "Key", "", "v"},                           // bare LF read, header blanks stripped
      {"General", ";Hidden", "none", "none"},              // comments are not keys
      {"General", "Missing", "fallback  \t", "fallback"},  // default loses trailing blanks
      {"General", "Missing", "  lead", "  lead"},          // but keeps leading ones
      {"General", "Missing", nullptr, ""},                 // NULL default is ""
      {"Nowhere", "Name", "def", "def"},                   // missing section
      {"General", "top", "def", "def"},                    // keys before any section are ignored
  };
  // The names go into the failure message because the loop would otherwise not tell which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(read(c.section, c.key, c.def, file), c.want) << c.section << "/" << c.key;

  // The buffer may hold the default itself.
  char same[16] = "keep me  ";
  // Default and output buffer overlap here. "keep me  " has 9 characters; the two trailing blanks
  // go, which leaves the 7 reported.
  EXPECT_EQ(GetPrivateProfileStringA("General", "Missing", same, same, sizeof same, file.c_str()), 7u);
  EXPECT_STREQ(same, "keep me");

  // Cleared first, so the code checked below must come from the read. A missing key in an existing
  // file reports the same error as a missing file.
  SetLastError(0);
  read("General", "Missing", "x", file);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(read("General", "Name", "d", "C:\\cfg\\none.ini"), "d");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// The return value is the only sign of truncation: size-1 for a single value, size-2 for a list,
// since a list needs two closing NULs.
TEST_F(Profile, TruncationAnswersSizeMinusOneOrTwo) {
  sandbox().writeFile("t.ini", kIni);
  const std::string file = sandbox().native("t.ini");
  DWORD n = 0;
  // A single value: size-1 characters and the NUL.
  std::string buf(5, '\x7f');
  // "Zelt IDE" needs 9 bytes with its NUL; with 5, four characters and the NUL fit.
  n = GetPrivateProfileStringA("General", "Name", "", buf.data(), 5, file.c_str());
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(buf, std::string("Zelt") + '\0');
  // The size passed is 3 although the buffer has 5 bytes, so "abcdef" is cut to "ab" plus NUL by
  // the stated size.
  n = GetPrivateProfileStringA("General", "Missing", "abcdef", buf.data(), 3, file.c_str());
  EXPECT_EQ(n, 2u) << "the default is cut the same way";
  EXPECT_EQ(std::string(buf.data()), "ab");
  // With a size of 0 there is no room even for the NUL, and the answer is 0 rather than size-1,
  // which would wrap around.
  EXPECT_EQ(GetPrivateProfileStringA("General", "Name", "", buf.data(), 0, file.c_str()), 0u);
  // 300 characters whole when the buffer is big enough, cut when not.
  EXPECT_EQ(read("General", "Long", "", file, 301, &n), kLong);
  // 300 characters and the NUL fill the 301 bytes exactly, so nothing is cut. One byte less gives
  // 299 below.
  EXPECT_EQ(n, 300u);
  read("General", "Long", "", file, 300, &n);
  EXPECT_EQ(n, 299u);

  // Lists: size-2, cut inside the last name, still ending in two NULs.
  std::string all(64, '\x7f');
  // A null section asks for the section names, and the key is then ignored. The count includes the
  // NUL after each name but not the final one: 7+1 for General and 5+1 for Other make 14. The
  // second [general] adds no name.
  n = GetPrivateProfileStringA(nullptr, "ignored", "", all.data(), 64, file.c_str());
  EXPECT_EQ(n, 14u);
  EXPECT_EQ(all.substr(0, 15), std::string("General\0Other\0\0", 15));
  std::string cut(11, '\x7f');
  // 11 bytes leave 9 for the list: "General", its NUL and the "O" of Other, followed by the two
  // closing NULs.
  n = GetPrivateProfileStringA(nullptr, nullptr, "", cut.data(), 11, file.c_str());
  EXPECT_EQ(n, 9u);
  EXPECT_EQ(cut, std::string("General\0O\0\0", 11));
  // The dedicated call cuts by the same rule: a size of 10 leaves 8, which is "General" and its
  // NUL.
  n = GetPrivateProfileSectionNamesA(cut.data(), 10, file.c_str());
  EXPECT_EQ(n, 8u);
  // A section with a null key lists its keys. Three bytes hold one character and the two NULs, so
  // "Key" becomes "K".
  n = GetPrivateProfileStringA("Other", nullptr, "", cut.data(), 3, file.c_str());
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(cut.substr(0, 3), std::string("K\0\0", 3));
  n = GetPrivateProfileStringA("Nowhere", nullptr, "", cut.data(), 10, file.c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(cut.substr(0, 2), std::string("\0\0", 2)) << "an empty list";
}

// The two listings treat duplicates differently: the key list names Dup once, while the section
// listing returns all three of its lines.
TEST_F(Profile, ListsKeysAndSections) {
  sandbox().writeFile("l.ini", kIni);
  const std::string file = sandbox().native("l.ini");
  std::string buf(2048, '\0');
  GetPrivateProfileStringA("general", nullptr, "", buf.data(), 2048, file.c_str());
  // Later comes last because it stands in the second [general], whose keys follow those of the
  // first.
  EXPECT_EQ(list(buf.data()),
            (std::vector<std::string>{"Name", "Quoted", "Single", "Mismatched", "Lone", "Inner", "Dup", "Bare", "Empty",
                                      "Long", "Num", "Neg", "Hex", "Trail", "Word", "QuotedNum", "Later"}))
      << "each key once, in file order, comments left out";

  // The file has "Key = v"; the blanks around the equals sign are dropped, so the entry is 5
  // characters and its NUL, 6 in all.
  DWORD n = GetPrivateProfileSectionA("Other", buf.data(), 2048, file.c_str());
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(buf.substr(0, 7), std::string("Key=v\0\0", 7));
  GetPrivateProfileSectionA("GENERAL", buf.data(), 2048, file.c_str());
  auto entries = list(buf.data());
  // 17 entries come from the first [General], duplicates and Bare included, and 2 from the second.
  // ASSERT is needed here because the indexes below would run past a shorter vector.
  ASSERT_EQ(entries.size(), 19u);
  EXPECT_EQ(entries[0], "Name=Zelt IDE");
  EXPECT_EQ(entries[1], "Quoted=\"  spaced  \"") << "quotes kept in a section listing";
  EXPECT_EQ(entries[8], "Bare");
  EXPECT_EQ(entries[18], "Dup=third");
  std::string cut(8, '\x7f');
  // A size of 5 leaves 3 characters before the two NULs, so "Key=v" is cut to "Key".
  EXPECT_EQ(GetPrivateProfileSectionA("Other", cut.data(), 5, file.c_str()), 3u);
  EXPECT_EQ(cut.substr(0, 5), std::string("Key\0\0", 5));
}

// Parsing takes a sign and leading digits and stops at the first other character: "12abc" is 12
// and "0x10" is 0. A value without digits, such as "abc", is 0, but an empty value gives the
// default, as a missing key does. Quotes are stripped before the number is read.
TEST_F(Profile, ReadsIntegers) {
  sandbox().writeFile("i.ini", kIni);
  const std::string file = sandbox().native("i.ini");
  struct Case {
    const char* key;
    UINT want;
  } cases[] = {
      {"Num", 42},   {"Neg", static_cast<UINT>(-7)},
      {"Hex", 0},    {"Trail", 12},
      {"Word", 0},   {"QuotedNum", 5},
      {"Empty", 99}, {"Missing", 99},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileIntA("General", c.key, 99, file.c_str()), c.want) << c.key;
  // A negative default comes back as its unsigned bit pattern, also when there is no file at all.
  EXPECT_EQ(GetPrivateProfileIntA("General", "Num", -1, "C:\\none.ini"), static_cast<UINT>(-1));
}

// The steps build on one another: the later expectations hold only for the file that the earlier
// writes left behind.
TEST_F(Profile, WritesCreateTheFileWithCrLfAndEditInPlace) {
  const std::string file = "C:\\w.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "1", file.c_str()));
  EXPECT_EQ(sandbox().readFile("w.ini"), "[A]\r\nx=1\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("B", "y", "2", file.c_str()));
  // "a" finds the existing [A], and the new key goes to the end of that section, before [B], not
  // to the end of the file.
  ASSERT_TRUE(WritePrivateProfileStringA("a", "z", "3", file.c_str()));
  // "X" matches the existing x. Only the value changes: the line keeps its place and the key keeps
  // the file's spelling.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "X", "changed", file.c_str()));
  EXPECT_EQ(sandbox().readFile("w.ini"), "[A]\r\nx=changed\r\nz=3\r\n[B]\r\ny=2\r\n");
  EXPECT_EQ(read("a", "X", "", file), "changed") << "visible at once";

  // A null value deletes the key; a null key, as used for [B] below, deletes the whole section
  // with its header.
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, file.c_str()));
  EXPECT_EQ(read("A", "x", "gone", file), "gone");
  ASSERT_TRUE(WritePrivateProfileStringA("b", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(sandbox().readFile("w.ini"), "[A]\r\nz=3\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str())) << "a flush";
  // A null section counts as a flush only when key and value are null too; with a key it is an
  // error.
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", file.c_str()));
}

// Edits work on single lines, so blanks, comments, junk lines and the LF endings in the rest of
// the file must survive byte for byte.
TEST_F(Profile, WritesKeepEverythingElse) {
  const std::string original =
      "; settings\n"
      "\n"
      "[S]\n"
      "  a = 1  ; not a comment\n"
      "junk line\n"
      "; about b\n"
      "b=2\n"
      "\n"
      "[T]\n"
      "c=3";  // no line end at the end
  sandbox().writeFile("k.ini", original);
  const std::string file = sandbox().native("k.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "b", "20", file.c_str()));
  // The new key goes directly after the section's last non-blank line, so the empty line before
  // [T] goes on separating the sections.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "new", "n", file.c_str()));
  // "c=3" ends the file without a line end, so one has to be added before "d=4", or the two would
  // run together.
  ASSERT_TRUE(WritePrivateProfileStringA("T", "d", "4", file.c_str()));
  EXPECT_EQ(sandbox().readFile("k.ini"),
            "; settings\n\n[S]\n  a = 1  ; not a comment\njunk line\n; about b\nb=20\nnew=n\n\n[T]\nc=3\nd=4\n")
      << "new lines follow the file's LF style";
  // Writing the value the key already has must succeed too.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "b", "20", file.c_str()));
  EXPECT_EQ(read("S", "a", "", file), "1  ; not a comment") << "no trailing comments";
}

TEST_F(Profile, DeletingRemovesEveryDuplicate) {
  // k occurs twice in [S], once as K, and again in a second section spelled [s].
  sandbox().writeFile("d.ini", "[S]\r\nk=1\r\nK=2\r\n[T]\r\nx=1\r\n[s]\r\nk=3\r\nm=4\r\n");
  const std::string file = sandbox().native("d.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, file.c_str()));
  // If just the first match were removed, this read would find K=2 or the k=3 of the later
  // section.
  EXPECT_EQ(read("S", "k", "none", file), "none");
  // Both sections named S go, with the m=4 that the second still held, and [T] stays as it was.
  ASSERT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(sandbox().readFile("d.ini"), "[T]\r\nx=1\r\n");
  // Deleting from a missing file does not create it.
  EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, sandbox().native("none.ini").c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("S", nullptr, nullptr, sandbox().native("none.ini").c_str()));
  EXPECT_FALSE(sandbox().exists("none.ini"));
}

TEST_F(Profile, WriteFailuresAndUnsafeInput) {
  SetLastError(0);
  // The file may be created but its folder is not: the write fails and leaves no folder behind.
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "C:\\NoFolder\\x.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(sandbox().exists("NoFolder"));

  const std::string file = sandbox().native("u.ini");
  // The value is cut at its first line break and the call still succeeds; otherwise the remainder
  // would be read back as a new section and key.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "line1\r\n[Evil]\r\nx=1", file.c_str()));
  EXPECT_EQ(sandbox().readFile("u.ini"), "[S]\r\nk=line1\r\n") << "a value cannot add lines";
  SetLastError(0);
  // A line break in a key or section name is refused rather than cut, since a shortened name would
  // address another entry.
  EXPECT_FALSE(WritePrivateProfileStringA("S", "a\nb", "v", file.c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrivateProfileStringA("S\n[T]", "a", "v", file.c_str()));
}

// A profile that is no regular file, or far larger than any profile, is
// neither read nor written: a FIFO without a writer, a device that never
// ends (/dev/zero behind a link), a folder.  Each call answers at once with
// the default (or FALSE), and nothing replaces the name.
TEST_F(Profile, OnlyARegularFileOfBoundedSizeIsReadOrWritten) {
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // the test here.
  ASSERT_EQ(::mkfifo(sandbox().native("fifo.ini").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", sandbox().native("zero.ini").c_str()), 0);
  ASSERT_EQ(::mkdir(sandbox().native("folder.ini").c_str(), 0700), 0);
  {
    // Past the bound by one byte, the rest a valid profile.
    const int fd = ::open(sandbox().native("huge.ini").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "[S]\r\nk=v\r\n", 10), 10);
    // 64 << 20 is 67108864 bytes, so the file becomes 67108865 long. ftruncate fills the extension
    // with zero bytes without the test having to write them.
    ASSERT_EQ(::ftruncate(fd, (off_t{64} << 20) + 1), 0);
    ::close(fd);
  }
  // All four names go through the string, section-name, integer and write calls, as none of these
  // may get round the check on the file.
  for (const char* name : {"fifo.ini", "zero.ini", "folder.ini", "huge.ini"}) {
    const std::string file = sandbox().native(name);
    EXPECT_EQ(read("S", "k", "dflt", file), "dflt") << name;
    char names[64] = {};
    EXPECT_EQ(GetPrivateProfileSectionNamesA(names, sizeof names, file.c_str()), 0u) << name;
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 7, file.c_str()), 7u) << name;
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "new", file.c_str())) << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat(sandbox().native("fifo.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // lstat looks at the link itself; stat would follow it to /dev/zero and could not show that the
  // link is still there.
  ASSERT_EQ(::lstat(sandbox().native("zero.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(sandbox().native("huge.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, (off_t{64} << 20) + 1);
  // One of the bound's size is still a profile.
  ASSERT_EQ(::truncate(sandbox().native("huge.ini").c_str(), off_t{64} << 20), 0);
  // The bound is inclusive: with exactly 67108864 bytes the same file is read, and its first
  // section gives "v".
  EXPECT_EQ(read("S", "k", "dflt", sandbox().native("huge.ini")), "v");
}

// A lone carriage return ends a value read, as it ends one written: a value
// read and written back reads the same.
TEST_F(Profile, AValueEndsAtACarriageReturnLikeAWrittenOne) {
  // The first entry has a lone CR between "one" and "two=2", so it is one line to the CRLF but two
  // pieces to the value rule.
  sandbox().writeFile("cr.ini", "[S]\r\nk=one\rtwo=2\r\nm= lead \r\n");
  const std::string file = sandbox().native("cr.ini");
  const std::string value = read("S", "k", "", file);
  EXPECT_EQ(value, "one");
  EXPECT_EQ(read("S", "two", "none", file), "none") << "the rest of the line is no key";
  EXPECT_EQ(read("S", "m", "", file), "lead");
  // Writing k replaces its whole line, so the "\rtwo=2" after the value goes as well. The m line
  // keeps its blanks, since they are dropped in reading and not in the file.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", value.c_str(), file.c_str()));
  EXPECT_EQ(read("S", "k", "", file), value);
  EXPECT_EQ(sandbox().readFile("cr.ini"), "[S]\r\nk=one\r\nm= lead \r\n");
}

TEST_F(Profile, BareNamesLiveInTheWindowsFolder) {
  EXPECT_EQ(zw::ProfileWindowsFolder(), sandbox().root() + "/Windows");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "myapp.ini"));
  EXPECT_EQ(sandbox().readFile("Windows/myapp.ini"), "[S]\r\nk=v\r\n");
  // The name written in lower case is found in upper case, so file names in this folder compare
  // without case as well.
  EXPECT_EQ(read("S", "k", "", "MYAPP.INI"), "v");
  // The calls without a file argument work on win.ini in the same folder, as the check for that
  // file below shows.
  ASSERT_TRUE(WriteProfileStringA("Desktop", "Wallpaper", "none"));
  char buf[16];
  EXPECT_EQ(GetProfileStringA("desktop", "wallpaper", "", buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "none");
  EXPECT_TRUE(sandbox().exists("Windows/win.ini"));
  EXPECT_EQ(GetProfileIntA("Desktop", "Missing", 7), 7u);
  // A relative path with a folder is taken against the current folder.
  sandbox().writeFile("work/rel.ini", "[S]\nk=rel\n");
  // The current folder belongs to the whole process, so this comes after the checks on bare names.
  // The leading ".\" makes the name a path, which keeps it out of the Windows folder.
  ASSERT_EQ(chdir(sandbox().native("work").c_str()), 0);
  EXPECT_EQ(read("S", "k", "", ".\\rel.ini"), "rel");
}

TEST_F(Profile, SectionsWrittenWhole) {
  sandbox().writeFile("s.ini", "[S]\r\n; keep\r\nold=1\r\n[T]\r\nt=1\r\n");
  const std::string file = sandbox().native("s.ini");
  // The literal's own closing NUL follows the written one and forms the double NUL that ends the
  // list. The old entries are replaced and the new ones go right after the header, as given; the
  // comment stays behind them, and the header keeps its capital S.
  ASSERT_TRUE(WritePrivateProfileSectionA("s", "a=1\0b = 2\0plain\0", file.c_str()));
  EXPECT_EQ(sandbox().readFile("s.ini"), "[S]\r\na=1\r\nb = 2\r\nplain\r\n; keep\r\n[T]\r\nt=1\r\n");
  EXPECT_EQ(read("S", "b", "", file), "2");
  EXPECT_EQ(read("S", "old", "none", file), "none");
  ASSERT_TRUE(WritePrivateProfileSectionA("New", "n=1\0", file.c_str()));
  EXPECT_EQ(read("New", "n", "", file), "1");
  // A null list leaves the section without its entries.
  ASSERT_TRUE(WritePrivateProfileSectionA("T", nullptr, file.c_str()));
  EXPECT_EQ(read("T", "t", "none", file), "none");
  ASSERT_TRUE(WriteProfileSectionA("Ports", "COM1:=9600\0"));
  char buf[32];
  // "COM1:=9600" is 10 characters; the count takes in its NUL but not the one that ends the list.
  // The colon is an ordinary part of the key.
  EXPECT_EQ(GetProfileSectionA("ports", buf, sizeof buf), 11u);
  EXPECT_STREQ(buf, "COM1:=9600");
}

TEST_F(Profile, StructsRoundTripWithAChecksum) {
  const std::string file = sandbox().native("st.ini");
  const unsigned char data[] = {0x01, 0xAB, 0xFF, 0x00};
  ASSERT_TRUE(WritePrivateProfileStructA("S", "blob", const_cast<unsigned char*>(data), 4, file.c_str()));
  // Two hex digits stand for each byte, followed by the low byte of their sum: 01+AB+FF+00 is 1AB,
  // so the checksum is AB.
  EXPECT_EQ(read("S", "blob", "", file), "01ABFF00AB");
  unsigned char back[4] = {};
  EXPECT_TRUE(GetPrivateProfileStructA("S", "blob", back, 4, file.c_str()));
  EXPECT_EQ(std::memcmp(back, data, 4), 0);
  // The stored data must match the requested size exactly; a smaller buffer gets a failure, not
  // the first 3 bytes.
  EXPECT_FALSE(GetPrivateProfileStructA("S", "blob", back, 3, file.c_str())) << "wrong size";
  // Still well-formed hex of the right length, with only the checksum off by one, so nothing but
  // the sum can reject it.
  WritePrivateProfileStringA("S", "blob", "01ABFF00AC", file.c_str());
  EXPECT_FALSE(GetPrivateProfileStructA("S", "blob", back, 4, file.c_str())) << "bad checksum";
  EXPECT_FALSE(GetPrivateProfileStructA("S", "none", back, 4, file.c_str()));
}

TEST_F(Profile, NeverAnswersStaleContent) {
  const std::string file = sandbox().native("c.ini");
  // Same-size rewrites in place, at once: only the content tells.
  for (char v : {'1', '2', '3'}) {
    // The size and the modification time both stay the same, so a cache that relied on them would
    // answer with the previous digit.
    sandbox().rewriteKeepingMtime("c.ini", std::string("[S]\nk=") + v + "\n");
    EXPECT_EQ(read("S", "k", "", file), std::string(1, v));
  }
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "4", file.c_str()));
  // The same rewrite right after a write through the API: what that write left in memory must not
  // hide the change either.
  sandbox().rewriteKeepingMtime("c.ini", "[S]\nk=5\n");
  EXPECT_EQ(read("S", "k", "", file), "5");
  std::remove(file.c_str());
  EXPECT_EQ(read("S", "k", "gone", file), "gone");
}

// Each write reads, edits and replaces the shared file, so without locking between processes and
// between threads one writer would drop another's keys. Two child processes and two threads write
// 40 distinct keys each, 160 in all.
TEST_F(Profile, WritersInSeveralProcessesAndThreadsLoseNothing) {
  const std::string file = sandbox().native("shared.ini");
  constexpr int kPerProcess = 40;
  auto writer = [&](char tag) {
    for (int i = 0; i < kPerProcess; ++i) {
      // The tag keeps the keys of the four writers apart, as in a0 or c39, and the value repeats
      // the key so that a mix-up shows. Even and odd numbers go to different sections, which all
      // writers share.
      std::string key = std::string(1, tag) + std::to_string(i);
      if (!WritePrivateProfileStringA(i % 2 ? "Odd" : "Even", key.c_str(), key.c_str(), file.c_str())) return 1;
    }
    return 0;
  };
  std::vector<pid_t> kids;
  for (char tag : {'a', 'b'}) {
    // The children are forked before the threads start, because a child of a multithreaded process
    // inherits only the forking thread and perhaps locks held by the others.
    pid_t p = fork();
    // _exit ends the child without running exit handlers or the rest of the test, and passes the
    // writer's result on as the exit status.
    if (p == 0) _exit(writer(tag));
    kids.push_back(p);
  }
  int threadResults[2] = {-1, -1};
  std::thread c([&] { threadResults[0] = writer('c'); });
  std::thread d([&] { threadResults[1] = writer('d'); });
  c.join();
  d.join();
  // After the joins each result is 0 or 1, so a sum of 0 means that both succeeded.
  EXPECT_EQ(threadResults[0] + threadResults[1], 0);
  for (pid_t p : kids) {
    int status = 0;
    // The children must have ended before the keys are checked, or a key still to be written would
    // count as lost.
    waitpid(p, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (char tag : {'a', 'b', 'c', 'd'})
    for (int i = 0; i < kPerProcess; ++i) {
      std::string key = std::string(1, tag) + std::to_string(i);
      EXPECT_EQ(read(i % 2 ? "Odd" : "Even", key.c_str(), "", file), key);
    }
  std::string text = sandbox().readFile("shared.ini");
  // No key or value contains a bracket, so this counts headers. More than two would mean that
  // writers racing to create Odd or Even had each added a section.
  EXPECT_EQ(std::count(text.begin(), text.end(), '['), 2) << text;
}

}  // namespace
