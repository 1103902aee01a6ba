// A file read from start to end: what it opens, refuses and reads is what
// CreateFileA with every share mode and ReadFile give, whatever road the
// name takes, and it counts as an opener while open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_test_util.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filescan.h"
#include "win/kobject.h"

namespace {

using filetest::kShareAll;

// What one way of reading a name gave: whether it opened, the last error,
// whether it is a disk file, and each read's bytes.
struct Outcome {
  bool opened = false;
  DWORD error = 0;
  bool disk = false;
  std::vector<std::string> reads;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << (o.opened ? "opened" : "refused") << " error " << o.error << (o.disk ? " disk" : "") << " reads";
  for (const std::string& r : o.reads) out << ' ' << r.size();
  return out;
}

Outcome ThroughHandle(const std::string& name, size_t piece) {
  Outcome o;
  SetLastError(filetest::kSentinel);
  HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  o.error = GetLastError();
  if (h == INVALID_HANDLE_VALUE) return o;
  o.opened = true;
  o.disk = GetFileType(h) == FILE_TYPE_DISK;
  std::string buffer(piece, '\0');
  DWORD n = 0;
  while (ReadFile(h, buffer.data(), static_cast<DWORD>(piece), &n, nullptr) && n > 0)
    o.reads.emplace_back(buffer, 0, n);
  CloseHandle(h);
  return o;
}

Outcome ThroughScan(const std::string& name, size_t piece) {
  Outcome o;
  SetLastError(filetest::kSentinel);
  zw::FileScan scan;
  o.opened = scan.Open(name.c_str());
  o.error = GetLastError();
  if (!o.opened) return o;
  o.disk = scan.Disk();
  std::string buffer(piece, '\0');
  while (const size_t n = scan.Read(buffer.data(), piece)) o.reads.emplace_back(buffer, 0, n);
  return o;
}

using FileScanTest = zt::SandboxTest;

TEST_F(FileScanTest, OpensRefusesAndReadsAsCreateFileAndReadFile) {
  std::string big;
  for (int i = 0; big.size() < 150000; ++i) big += std::to_string(i * 7919 % 100003) + (i % 5 ? " " : "\r\n");
  sandbox().writeFile("w/empty.c", "");
  sandbox().writeFile("w/small.c", "int x;\nint y;\n");
  sandbox().writeFile("w/big.txt", big);
  sandbox().writeFile("w/Mixed.C", "found without case\n");
  sandbox().writeFile("w/sub/x.c", "x\n");
  const std::string native = sandbox().native("w/small.c");
  const char* const names[] = {
      "C:\\w\\empty.c",     "C:\\w\\small.c",   "C:\\w\\big.txt", "C:\\W\\MIXED.c",  // the walk without case
      "C:\\w\\small.c. ",                                                            // trailing dot and blank
      "C:\\w\\nul.c",                                                                // a device in any folder
      "C:\\w\\sub",         "C:\\w\\missing.c", "C:\\none\\x.c",  "C:\\w\\*.c",     "", native.c_str(),
      "/proc/self/cmdline",  // a file that tells no size
  };
  for (const char* name : names)
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{65536}, size_t{200000}}) {
      SCOPED_TRACE(testing::Message() << "'" << name << "' in pieces of " << piece);
      EXPECT_EQ(ThroughScan(name, piece), ThroughHandle(name, piece));
    }
  Outcome whole = ThroughScan("C:\\w\\big.txt", 65536);
  ASSERT_EQ(whole.reads.size(), 3u);
  EXPECT_EQ(whole.reads[0] + whole.reads[1] + whole.reads[2], big);
}

TEST_F(FileScanTest, ShareModesHoldBothWays) {
  sandbox().writeFile("w/a.c", "text\n");
  // A handle that shares nothing keeps the scan out, as it keeps CreateFileA out.
  HANDLE alone = CreateFileA("C:\\w\\a.c", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(alone, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ThroughScan("C:\\w\\a.c", 64), ThroughHandle("C:\\w\\a.c", 64));
  EXPECT_FALSE(ThroughScan("C:\\w\\a.c", 64).opened);
  EXPECT_EQ(ThroughScan("C:\\w\\a.c", 64).error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(alone);
  // An open scan keeps out what does not share reading, until it closes.
  zw::FileScan scan;
  ASSERT_TRUE(scan.Open("C:\\w\\a.c"));
  EXPECT_EQ(CreateFileA("C:\\w\\a.c", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  HANDLE writer = CreateFileA("C:\\w\\a.c", GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "it shares writing";
  CloseHandle(writer);
  scan.Close();
  HANDLE after = CreateFileA("C:\\w\\a.c", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(after, INVALID_HANDLE_VALUE);
  CloseHandle(after);
}

// A file cut while it is read ends where its bytes end, below the size
// it had when opened.
TEST_F(FileScanTest, AFileCutWhileReadEndsWhereItsBytesEnd) {
  sandbox().writeFile("w/a.c", std::string(100, 'a'));
  zw::FileScan scan;
  ASSERT_TRUE(scan.Open("C:\\w\\a.c"));
  char buffer[256];
  ASSERT_EQ(scan.Read(buffer, 40), 40u);
  ASSERT_EQ(::truncate(sandbox().native("w/a.c").c_str(), 60), 0);
  EXPECT_EQ(scan.Read(buffer, sizeof buffer), 20u);
  EXPECT_EQ(scan.Read(buffer, sizeof buffer), 0u);
}

}  // namespace
