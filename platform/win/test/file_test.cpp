// Files by handle: CreateFile dispositions, share modes, the read-only
// attribute, reads and writes on files, pipes and devices, pointers,
// sizes, times and locks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_test_util.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filedev.h"
#include "win/filesys.h"
#include "win/kobject.h"

namespace {

using filetest::kSentinel;
using filetest::kShareAll;
constexpr DWORD kRW = GENERIC_READ | GENERIC_WRITE;

HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileA(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

std::string ReadAll(HANDLE h) {
  std::string out;
  char buf[7];  // small, so that several reads are needed
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  return out;
}

bool Write(HANDLE h, const std::string& s) {
  DWORD n = 0;
  return WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &n, nullptr) && n == s.size();
}

// A handle around a native descriptor, as the pipe functions make them.
HANDLE WrapFd(int fd, bool pipe) {
  auto obj = std::make_shared<zw::FdObject>(fd);
  obj->isPipe = pipe;
  return zw::NewHandle(obj, pipe ? zw::Kind::Pipe : zw::Kind::File);
}

using FileOpen = zt::SandboxTest;

TEST_F(FileOpen, WindowsNameFindsFileWhateverItsCase) {
  sandbox().writeFile("work/demo.zws", "hello, world");
  HANDLE h = Open("C:\\Work\\Demo.ZWS", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(ReadAll(h), "hello, world");
  // At the end a file reads TRUE with 0 bytes.
  char c;
  DWORD n = 99;
  EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  CloseHandle(h);

  // A new name in an existing folder of another case lands in that folder.
  h = Open("c:/WORK/New.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_TRUE(Write(h, "x"));
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("work/New.txt"), "x");
}

TEST_F(FileOpen, DispositionsOnExistingAndMissingFiles) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* content;  // afterwards; nullptr: no file
  } cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
  };
  int i = 0;
  for (const auto& c : cases) {
    std::string rel = "d" + std::to_string(i++) + ".txt";
    if (c.exists) sandbox().writeFile(rel, "old");
    SetLastError(kSentinel);
    HANDLE h = Open("C:\\" + rel, kRW, 0, c.disposition);
    DWORD err = GetLastError();
    SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing"));
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(err, static_cast<DWORD>(c.error));
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(sandbox().exists(rel), c.content != nullptr);
    if (c.content) {
      EXPECT_EQ(sandbox().readFile(rel), c.content);
    }
  }
}

TEST_F(FileOpen, RefusesBadNamesAndArguments) {
  sandbox().writeFile("dir/f.txt", "x");
  struct Case {
    const char* name;
    DWORD access;
    DWORD disposition;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {"C:\\nodir\\x.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {"C:\\nodir\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
      {"C:\\dir\\missing.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND},
      {"C:\\dir\\*.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_NAME},
      {"C:\\dir\\f?.txt", GENERIC_WRITE, CREATE_ALWAYS, 0, ERROR_INVALID_NAME},
      {"Q:\\x.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {"", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {"C:\\dir", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
      {"C:\\dir", GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ERROR_ACCESS_DENIED},
      {"C:\\dir\\f.txt", GENERIC_READ, 0, 0, ERROR_INVALID_PARAMETER},
      {"C:\\dir\\f.txt", GENERIC_READ, 6, 0, ERROR_INVALID_PARAMETER},
      {"C:\\dir\\f.txt", GENERIC_READ, TRUNCATE_EXISTING, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(kSentinel);
    HANDLE h = Open(c.name, c.access, kShareAll, c.disposition, c.flags);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.name << " disposition " << c.disposition;
  }
  EXPECT_EQ(sandbox().readFile("dir/f.txt"), "x");
  EXPECT_FALSE(sandbox().exists("nodir"));

  // A folder opens for reading with backup semantics (for its times),
  // named as it is or in another case.
  for (const char* name : {"C:\\DIR", "C:\\dir"}) {
    HANDLE h = Open(name, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetFileType(h), FILE_TYPE_DISK);
    CloseHandle(h);
  }
  // A refused open holds no descriptor.
  auto descriptors = [] {
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd) n += fcntl(fd, F_GETFD) != -1;
    return n;
  };
  const int before = descriptors();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Open("C:\\dir", GENERIC_READ, kShareAll, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(descriptors(), before);
  // "name." is "name", as Windows trims the last component.
  HANDLE h = Open("C:\\dir\\f.txt.", GENERIC_READ, kShareAll, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(h), "x");
  CloseHandle(h);
}

TEST_F(FileOpen, ReadOnlyFileRefusesWritesEvenForRoot) {
  sandbox().writeFile("ro.txt", "keep");
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(stat(sandbox().native("ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only is the absence of write bits";

  struct Case {
    DWORD access;
    DWORD disposition;
    DWORD flags;
  } refused[] = {
      {GENERIC_WRITE, OPEN_EXISTING, 0},
      {kRW, OPEN_ALWAYS, 0},
      {GENERIC_WRITE, TRUNCATE_EXISTING, 0},
      {GENERIC_READ, CREATE_ALWAYS, 0},
      {GENERIC_READ, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE},
  };
  for (const auto& c : refused) {
    SetLastError(kSentinel);
    EXPECT_EQ(Open("C:\\RO.TXT", c.access, kShareAll, c.disposition, c.flags), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.access << "/" << c.disposition;
  }
  EXPECT_FALSE(DeleteFileA("C:\\ro.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(sandbox().readFile("ro.txt"), "keep");

  HANDLE h = Open("C:\\ro.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(h), "keep");
  EXPECT_FALSE(Write(h, "x")) << "a read handle does not write";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);

  // Clearing the attribute makes it writable again.
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  h = Open("C:\\ro.txt", GENERIC_WRITE, 0, TRUNCATE_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("ro.txt"), "");
}

TEST_F(FileOpen, NewReadOnlyFileIsWritableThroughItsCreatingHandle) {
  HANDLE h = Open("C:\\made.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(h, "data"));
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("made.txt"), "data");
  EXPECT_EQ(GetFileAttributesA("C:\\made.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Open("C:\\made.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

TEST_F(FileOpen, DeleteOnCloseRemovesTheFileWithItsLastHandle) {
  HANDLE h = Open("C:\\scratch.tmp", kRW, FILE_SHARE_DELETE | FILE_SHARE_READ, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(h, "scratch"));
  EXPECT_TRUE(sandbox().exists("scratch.tmp"));
  // Another opener must allow the pending delete.
  EXPECT_EQ(Open("C:\\scratch.tmp", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  HANDLE h2 = Open("C:\\scratch.tmp", GENERIC_READ, kShareAll, OPEN_EXISTING);
  ASSERT_NE(h2, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(h2), "scratch");
  CloseHandle(h2);
  EXPECT_TRUE(sandbox().exists("scratch.tmp"));
  CloseHandle(h);
  EXPECT_FALSE(sandbox().exists("scratch.tmp"));
}

TEST_F(FileOpen, InheritFlagComesFromSecurityAttributes) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE h = CreateFileA("C:\\i.txt", GENERIC_WRITE, 0, &sa, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  auto obj = zw::ObjectFromHandle<zw::FdObject>(h);
  ASSERT_TRUE(obj);
  EXPECT_TRUE(obj->inheritable);
  EXPECT_EQ(obj->access, GENERIC_WRITE);
  EXPECT_NE(fcntl(obj->fd(), F_GETFD) & FD_CLOEXEC, 0) << "only the process starter hands it on";
  CloseHandle(h);
}

using FileShare = zt::SandboxTest;

TEST_F(FileShare, SecondOpenMustFitTheFirstShareMode) {
  struct Case {
    DWORD access1, share1, access2, share2;
    bool ok;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareAll, false},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},  // must share the writer
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_READ, 0, GENERIC_READ, kShareAll, false},
      {kRW, kShareAll, kRW, kShareAll, true},
      {0, 0, kRW, 0, true},  // attribute-only opens do not take part
      {GENERIC_READ, kShareAll, 0, 0, true},
      {DELETE, FILE_SHARE_READ, GENERIC_READ, kShareAll, true},
      {GENERIC_READ, FILE_SHARE_READ, DELETE, kShareAll, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    std::string name = "C:\\s" + std::to_string(i++) + ".txt";
    sandbox().writeFile(name.substr(3), "content");
    HANDLE a = Open(name, c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE) << name;
    SetLastError(kSentinel);
    HANDLE b = Open(name, c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.ok) << name;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << name;
    }
    if (b != INVALID_HANDLE_VALUE) CloseHandle(b);
    CloseHandle(a);
    // Closing the first handle lifts its restriction.
    b = Open(name, c.access2, c.share2, OPEN_EXISTING);
    EXPECT_NE(b, INVALID_HANDLE_VALUE) << name;
    CloseHandle(b);
  }
}

TEST_F(FileShare, RefusedOpenLeavesTheFileUntouched) {
  sandbox().writeFile("log.txt", "precious");
  HANDLE a = Open("C:\\log.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  for (DWORD disposition : {CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Open("C:\\LOG.txt", GENERIC_WRITE, kShareAll, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(sandbox().readFile("log.txt"), "precious") << "no truncation before the share check";
  CloseHandle(a);
}

TEST_F(FileShare, NameOperationsRespectOpenHandles) {
  sandbox().writeFile("a.txt", "a");
  sandbox().writeFile("b.txt", "b");
  HANDLE h = Open("C:\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA("C:\\a.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\c.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(CopyFileA("C:\\b.txt", "C:\\a.txt", FALSE)) << "the copy needs its target to itself";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(CopyFileA("C:\\a.txt", "C:\\d.txt", FALSE)) << "reading a file shared for reading";
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("a.txt"), "a");
  // A source being written by a handle that shares writing is still refused:
  // the copy reads without sharing writes.
  h = Open("C:\\a.txt", GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  EXPECT_FALSE(CopyFileA("C:\\a.txt", "C:\\e.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);

  // With FILE_SHARE_DELETE the name may go while the handle reads on.
  h = Open("C:\\b.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileA("C:\\b.txt"));
  EXPECT_EQ(ReadAll(h), "b");
  CloseHandle(h);
  EXPECT_FALSE(sandbox().exists("b.txt"));
}

using FileIo = zt::SandboxTest;

TEST_F(FileIo, PointerMovesAndAnswersAsWindows) {
  HANDLE h = Open("C:\\p.bin", kRW, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(Write(h, "hello world"));
  struct Case {
    LONG distance;
    DWORD method;
    DWORD expect;
  } cases[] = {
      {0, FILE_BEGIN, 0},   {6, FILE_BEGIN, 6},    {-5, FILE_END, 6},
      {2, FILE_CURRENT, 8}, {-8, FILE_CURRENT, 0}, {20, FILE_END, 31},  // past the end is allowed
  };
  for (const auto& c : cases) EXPECT_EQ(SetFilePointer(h, c.distance, nullptr, c.method), c.expect) << c.distance;

  SetFilePointer(h, 6, nullptr, FILE_BEGIN);
  char buf[5];
  DWORD n;
  ASSERT_TRUE(ReadFile(h, buf, 5, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");

  // Before the start: refused, and the pointer stays.
  SetLastError(kSentinel);
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  LARGE_INTEGER d, pos;
  d.QuadPart = -3;
  ASSERT_TRUE(SetFilePointerEx(h, d, &pos, FILE_END));
  EXPECT_EQ(pos.QuadPart, 8);
  CloseHandle(h);
}

TEST_F(FileIo, SizesAndPositionsBeyondFourGigabytes) {
  HANDLE h = Open("C:\\big.bin", kRW, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 0x10, &high, FILE_BEGIN), 0x10u);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(SetEndOfFile(h));  // sparse
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 0x10u);
  EXPECT_EQ(sizeHigh, 1u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 0x100000010LL);
  // Without a high part the answer must fit in 32 bits.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // A position whose low part is 0xFFFFFFFF is a success with NO_ERROR.
  high = 0;
  SetLastError(kSentinel);
  EXPECT_EQ(SetFilePointer(h, static_cast<LONG>(0xFFFFFFFFu), &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // Shrink again.
  SetFilePointer(h, 3, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  CloseHandle(h);
}

TEST_F(FileIo, SetEndOfFileNeedsWriteAccess) {
  sandbox().writeFile("t.txt", "abcdef");
  HANDLE h = Open("C:\\t.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  SetFilePointer(h, 2, nullptr, FILE_BEGIN);
  EXPECT_FALSE(SetEndOfFile(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(FlushFileBuffers(h));
  CloseHandle(h);
  h = Open("C:\\t.txt", GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  SetFilePointer(h, 2, nullptr, FILE_BEGIN);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("t.txt"), "ab");
}

TEST_F(FileIo, OverlappedOffsetsAddressTheFile) {
  sandbox().writeFile("o.txt", "0123456789");
  HANDLE h = Open("C:\\o.txt", kRW, 0, OPEN_EXISTING);
  OVERLAPPED ov{};
  ov.Offset = 4;
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "AB", 2, &n, &ov));
  EXPECT_EQ(ov.InternalHigh, 2u);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u) << "the pointer follows the transfer";
  char buf[3];
  ov.Offset = 3;
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, &ov));
  EXPECT_EQ(std::string(buf, n), "3AB");
  ov.Offset = 100;
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, &ov));
  EXPECT_EQ(n, 0u);
  CloseHandle(h);
  EXPECT_EQ(sandbox().readFile("o.txt"), "0123AB6789");
}

TEST_F(FileIo, PipeEndsReadAndWriteAsWindowsPipes) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  HANDLE r = WrapFd(fds[0], true), w = WrapFd(fds[1], true);
  EXPECT_EQ(GetFileType(r), FILE_TYPE_PIPE);
  ASSERT_TRUE(Write(w, "abc"));
  CloseHandle(w);
  char buf[16];
  DWORD n = 0;
  ASSERT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "abc");
  // Every writer gone: FALSE with ERROR_BROKEN_PIPE, not an end-of-file TRUE.
  EXPECT_FALSE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(n, 0u);
  CloseHandle(r);

  // Writing with no reader left fails instead of killing the process.
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  r = WrapFd(fds[0], true);
  w = WrapFd(fds[1], true);
  CloseHandle(r);
  EXPECT_FALSE(Write(w, "lost"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(w);
}

TEST_F(FileIo, BadHandlesAreRefused) {
  char buf[4];
  DWORD n = 7;
  EXPECT_FALSE(ReadFile(HANDLE(0x1234u), buf, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, buf, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileType(HANDLE(0x1234u)), FILE_TYPE_UNKNOWN);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetFileSize(HANDLE(0x1234u), nullptr), INVALID_FILE_SIZE);
}

using FileDevice = zt::SandboxTest;

TEST_F(FileDevice, NulSwallowsWritesWhereverItIsNamed) {
  for (const char* name : {"NUL", "nul", "C:\\work\\NUL", "nul.txt", "\\\\.\\NUL"}) {
    HANDLE h = Open(name, kRW, kShareAll, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    EXPECT_TRUE(Write(h, "gone")) << name;
    EXPECT_EQ(GetFileType(h), FILE_TYPE_CHAR) << name;
    EXPECT_EQ(ReadAll(h), "") << name;
    CloseHandle(h);
  }
  EXPECT_FALSE(sandbox().exists("nul.txt"));
  EXPECT_FALSE(sandbox().exists("work"));

  // CON for writing is the process's standard output.
  HANDLE con = Open("CON", GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  ASSERT_NE(con, INVALID_HANDLE_VALUE);
  struct stat a, b;
  ASSERT_EQ(fstat(zw::ObjectFromHandle<zw::FdObject>(con)->fd(), &a), 0);
  ASSERT_EQ(fstat(1, &b), 0);
  EXPECT_TRUE(a.st_dev == b.st_dev && a.st_ino == b.st_ino);
  CloseHandle(con);
}

TEST_F(FileDevice, OtherDevicesGoToRegisteredOpeners) {
  for (const char* name : {"AUX", "PRN", "COM1", "lpt2.log", "\\\\.\\COM7"}) {
    EXPECT_EQ(Open(name, kRW, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << name;
  }
  // A prefix no opener of the library serves: the serial ports' own opener
  // stays in place for the cases after this one.
  std::vector<std::string> asked;
  zw::RegisterDeviceOpener("lpt", [&asked](std::string_view name, DWORD, DWORD, DWORD, DWORD, bool) {
    asked.emplace_back(name);
    int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    auto obj = std::make_shared<zw::FdObject>(fd);
    return zw::NewHandle(obj, zw::Kind::File);
  });
  HANDLE a = Open("\\\\.\\LPT12", kRW, 0, OPEN_EXISTING);
  HANDLE b = Open("lpt3", kRW, 0, OPEN_EXISTING);
  EXPECT_NE(a, INVALID_HANDLE_VALUE);
  EXPECT_NE(b, INVALID_HANDLE_VALUE);
  EXPECT_EQ(asked, (std::vector<std::string>{"LPT12", "LPT3"}));
  CloseHandle(a);
  CloseHandle(b);
  zw::RegisterDeviceOpener("LPT", nullptr);
  EXPECT_EQ(Open("\\\\.\\LPT12", kRW, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
}

using FileInfo = zt::SandboxTest;

TEST_F(FileInfo, TimesAreSetAndReadWithFullPrecision) {
  sandbox().writeFile("t.txt", "x");
  HANDLE h = Open("C:\\t.txt", GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SYSTEMTIME st{2001, 2, 0, 3, 4, 5, 6, 789};
  FILETIME write;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &write));
  auto shift = [](FILETIME ft, ULONGLONG by) {
    ULONGLONG v = ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) + by;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
  };
  write = shift(write, 1234);  // below a millisecond: 100 ns units survive
  FILETIME access = shift(write, 36000000000ULL);
  ASSERT_TRUE(SetFileTime(h, nullptr, &access, &write));
  FILETIME c{}, a{}, w{};
  ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
  EXPECT_EQ(CompareFileTime(&w, &write), 0);
  EXPECT_EQ(CompareFileTime(&a, &access), 0);
  EXPECT_NE(c.dwHighDateTime, 0u);

  // NULL and zero leave a time as it is.
  FILETIME zero{0, 0};
  ASSERT_TRUE(SetFileTime(h, nullptr, &zero, nullptr));
  ASSERT_TRUE(GetFileTime(h, nullptr, &a, &w));
  EXPECT_EQ(CompareFileTime(&a, &access), 0);
  EXPECT_EQ(CompareFileTime(&w, &write), 0);
  CloseHandle(h);

  // Name-based views agree.
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA("C:\\T.TXT", GetFileExInfoStandard, &data));
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &write), 0);
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("C:\\t.*", &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CompareFileTime(&fd.ftLastWriteTime, &write), 0);
  FindClose(f);

  // Setting times needs write access.
  h = Open("C:\\t.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &write));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
}

TEST_F(FileInfo, WriteTimeKeepsTheFileSystemsNanoseconds) {
  sandbox().writeFile("n.txt", "x");
  const std::string native = sandbox().native("n.txt");
  struct Case {
    long long seconds;
    long nanoseconds;
  };
  // A nanosecond apart, within one 100 ns unit and across one, and before 1970.
  for (const Case c : {Case{1700000000, 0}, Case{1700000000, 1}, Case{1700000000, 99}, Case{1700000000, 100},
                       Case{1700000000, 999999999}, Case{-1, 5}}) {
    SCOPED_TRACE(std::to_string(c.seconds) + "." + std::to_string(c.nanoseconds));
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(c.seconds), c.nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
    zw::WriteTime t;
    ASSERT_TRUE(zw::GetFileWriteTime("C:\\N.TXT", &t));
    EXPECT_EQ(t.seconds, c.seconds);
    EXPECT_EQ(t.nanoseconds, c.nanoseconds);
  }
  zw::WriteTime t;
  EXPECT_FALSE(zw::GetFileWriteTime("C:\\missing.txt", &t));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_LT((zw::WriteTime{5, 1}), (zw::WriteTime{5, 2}));
  EXPECT_LT((zw::WriteTime{4, 999999999}), (zw::WriteTime{5, 0}));
}

TEST_F(FileInfo, InformationByHandleIdentifiesTheFile) {
  sandbox().writeFile("one.txt", "12345");
  sandbox().writeFile("two.txt", "1");
  ASSERT_EQ(link(sandbox().native("one.txt").c_str(), sandbox().native("hard.txt").c_str()), 0);
  HANDLE a = Open("C:\\one.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  HANDLE b = Open("C:\\hard.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  HANDLE c = Open("C:\\two.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  BY_HANDLE_FILE_INFORMATION ia, ib, ic;
  ASSERT_TRUE(GetFileInformationByHandle(a, &ia));
  ASSERT_TRUE(GetFileInformationByHandle(b, &ib));
  ASSERT_TRUE(GetFileInformationByHandle(c, &ic));
  EXPECT_EQ(ia.nFileSizeLow, 5u);
  EXPECT_EQ(ia.nNumberOfLinks, 2u);
  EXPECT_EQ(ia.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(ia.dwVolumeSerialNumber, ib.dwVolumeSerialNumber);
  EXPECT_TRUE(ia.nFileIndexLow == ib.nFileIndexLow && ia.nFileIndexHigh == ib.nFileIndexHigh);
  EXPECT_FALSE(ia.nFileIndexLow == ic.nFileIndexLow && ia.nFileIndexHigh == ic.nFileIndexHigh);
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
}

TEST_F(FileInfo, LocksExcludeOverlappingRangesOfOtherHandles) {
  sandbox().writeFile("l.bin", std::string(100, 'x'));
  HANDLE a = Open("C:\\l.bin", kRW, kShareAll, OPEN_EXISTING);
  HANDLE b = Open("C:\\l.bin", kRW, kShareAll, OPEN_EXISTING);
  ASSERT_TRUE(LockFile(a, 0, 0, 10, 0));
  EXPECT_FALSE(LockFile(b, 5, 0, 10, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_FALSE(LockFile(a, 9, 0, 1, 0)) << "overlapping the handle's own lock is refused too";
  EXPECT_TRUE(LockFile(b, 10, 0, 5, 0)) << "adjacent ranges do not overlap";
  EXPECT_FALSE(UnlockFile(b, 0, 0, 10, 0)) << "only the locking handle unlocks";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_FALSE(UnlockFile(a, 0, 0, 5, 0)) << "only the exact range unlocks";
  ASSERT_TRUE(UnlockFile(a, 0, 0, 10, 0));
  EXPECT_TRUE(LockFile(b, 5, 0, 5, 0));
  // Closing a handle drops its locks.
  CloseHandle(b);
  EXPECT_TRUE(LockFile(a, 0, 0, 100, 0));
  CloseHandle(a);
}

}  // namespace
