#include "win/mapping.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "process_test_util.h"
#include "win/objnamespace.h"

namespace {

using Mapping = zt::SandboxTest;

// Names private to this test process.
std::string Unique(const std::string& base) { return "zt-" + std::to_string(getpid()) + "-" + base; }

HANDLE FileHandle(const std::string& nativePath, int flags) {
  int fd = open(nativePath.c_str(), flags | O_CLOEXEC);
  EXPECT_GE(fd, 0) << nativePath;
  return zw::NewHandle(std::make_shared<zw::FdObject>(fd), zw::Kind::File);
}

// One line from a pipe whose writer stays open.
std::string ReadLine(HANDLE h) {
  std::string line;
  char c;
  while (line.size() < 256) {
    pollfd p{pt::FdOf(h), POLLIN, 0};
    if (poll(&p, 1, pt::kSafetyMs) != 1 || read(pt::FdOf(h), &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

// A child that holds a mapping it created until its standard input closes.
struct Holder {
  HANDLE in = nullptr;
  PROCESS_INFORMATION pi{};

  Holder(const std::string& name, const std::string& text) {
    HANDLE inR, outR, outW;
    EXPECT_TRUE(CreatePipe(&inR, &in, nullptr, 0));
    EXPECT_TRUE(CreatePipe(&outR, &outW, nullptr, 0));
    zw::ChildStdio io;
    io.input = inR;
    io.output = outW;
    EXPECT_TRUE(zw::CreateProcessArgv("proc_child", {"proc_child", "map-hold", name, text}, nullptr, "", io, &pi));
    CloseHandle(inR);
    CloseHandle(outW);
    EXPECT_EQ(ReadLine(outR), "ready");
    CloseHandle(outR);
  }
  DWORD release() {
    CloseHandle(in);
    DWORD code = pt::WaitExitCode(pi.hProcess);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
  }
};

TEST_F(Mapping, NamedMappingIsSharedWithAnotherProcess) {
  const std::string name = "Update-Memory-" + std::to_string(getpid());
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65800, name.c_str());
  ASSERT_NE(h, nullptr) << GetLastError();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  char* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(std::all_of(p, p + 65800, [](char c) { return c == 0; })) << "new memory is zero";
  std::strcpy(p + 65800 - 8, "last");

  std::strcpy(p, "written by the parent");
  auto r = pt::Run("proc_child.exe map-read " + name);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.out, "written by the parent");

  r = pt::Run("proc_child.exe map-write " + name + " from-the-child");
  EXPECT_EQ(r.code, 0u);
  EXPECT_STREQ(p, "from-the-child");
  EXPECT_STREQ(p + 65800 - 8, "last");

  ASSERT_TRUE(UnmapViewOfFile(p));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr) << "gone with the last handle";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  r = pt::Run("proc_child.exe map-read " + name);
  EXPECT_EQ(r.code, 2u);
}

TEST_F(Mapping, AProcessOfAnotherNamespaceDoesNotSeeTheMapping) {
  const std::string name = Unique("spaced");
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str());
  ASSERT_NE(h, nullptr);
  char* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  std::strcpy(p, "ours");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind(std::string(zw::kObjectNamespaceVariable) + "=", 0) != 0) env.emplace_back(*e);
  env.push_back(std::string(zw::kObjectNamespaceVariable) + "=" + zw::ObjectNamespace() + ".other");
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(zw::CreateProcessArgv("proc_child", {"proc_child", "map-read", name}, &env, "", zw::ChildStdio{}, &pi));
  EXPECT_EQ(pt::WaitExitCode(pi.hProcess), 2u) << "not found in the other namespace";
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(pt::Run("proc_child.exe map-read " + name).out, "ours") << "found in ours";
  UnmapViewOfFile(p);
  CloseHandle(h);
}

TEST_F(Mapping, SmallFlagBlockSeenByAnotherProcess) {
  const std::string name = Unique("flags");
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
  ASSERT_NE(h, nullptr);
  auto* flags = static_cast<volatile unsigned char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(flags, nullptr);
  flags[3] = 7;
  auto r = pt::Run("proc_child.exe map-write " + name + " ab");
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(flags[0], 'a');
  EXPECT_EQ(flags[1], 'b');
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 7);
  EXPECT_TRUE(UnmapViewOfFile(const_cast<unsigned char*>(flags)));
  CloseHandle(h);
}

TEST_F(Mapping, SecondCreateOpensTheExistingMapping) {
  const std::string name = Unique("shared");
  Holder child(name, "child-text");

  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, ("Local\\" + name).c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE g = OpenFileMappingA(FILE_MAP_READ, FALSE, ("Global\\" + name).c_str());
  ASSERT_NE(g, nullptr);
  auto* a = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
  auto* b = static_cast<const char*>(MapViewOfFile(g, FILE_MAP_READ, 0, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_STREQ(b, "child-text");
  std::strcpy(a, "changed");
  EXPECT_STREQ(b, "changed");

  // The creator ending does not take it away from us.
  EXPECT_EQ(child.release(), 0u);
  HANDLE again = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  EXPECT_NE(again, nullptr);
  CloseHandle(again);
  UnmapViewOfFile(a);
  UnmapViewOfFile(b);
  CloseHandle(h);
  CloseHandle(g);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
}

TEST_F(Mapping, ViewsKeepAMappingAliveAfterItsHandlesClose) {
  const std::string name = Unique("alive");
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, name.c_str());
  HANDLE h2 = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* v1 = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* v2 = static_cast<char*>(MapViewOfFile(h2, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_TRUE(v1 && v2);
  std::strcpy(v1, "same bytes");
  EXPECT_STREQ(v2, "same bytes");
  CloseHandle(h);
  CloseHandle(h2);
  UnmapViewOfFile(v2);

  HANDLE o = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(o, nullptr) << "the remaining view keeps it";
  CloseHandle(o);
  EXPECT_STREQ(v1, "same bytes");
  UnmapViewOfFile(v1);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Mapping, SegmentLeftByACrashedProcessCountsAsGone) {
  const std::string name = Unique("crashed");
  // Touch the named namespace first, so that what follows is the per-name
  // check rather than the start-up sweep.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, Unique("warm-up").c_str()), nullptr);

  auto r = pt::Run("proc_child.exe map-crash " + name + " stale-text");
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.code, 0xC0000000u | SIGKILL);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  r = pt::Run("proc_child.exe map-crash " + name + " stale-text");
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a new mapping, not the stale one";
  auto* p = static_cast<const char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  UnmapViewOfFile(p);
  CloseHandle(h);
}

TEST_F(Mapping, AccessAndSizeRules) {
  const std::string name = Unique("rules");
  HANDLE ro = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 4096, nullptr);
  HANDLE rw = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_TRUE(ro && rw);
  HANDLE readOnly = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(readOnly, nullptr);
  struct Case {
    const char* what;
    HANDLE h;
    DWORD access;
    DWORD offset;
    SIZE_T bytes;
    DWORD error;  // 0: the view is made
  } cases[] = {
      {"read of read-only", ro, FILE_MAP_READ, 0, 0, 0},
      {"write of read-only", ro, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {"all access of read-only", ro, FILE_MAP_ALL_ACCESS, 0, 0, ERROR_ACCESS_DENIED},
      {"copy of read-only", ro, FILE_MAP_COPY, 0, 0, 0},
      {"write through a read handle", readOnly, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {"read through a read handle", readOnly, FILE_MAP_READ, 0, 0, 0},
      {"whole size", rw, FILE_MAP_WRITE, 0, 4096, 0},
      {"one byte too many", rw, FILE_MAP_WRITE, 0, 4097, ERROR_ACCESS_DENIED},
      {"offset at the end", rw, FILE_MAP_READ, 4096, 0, ERROR_ACCESS_DENIED},
      {"tail from an odd offset", rw, FILE_MAP_READ, 4000, 0, 0},
      {"no access asked", rw, 0, 0, 0, ERROR_INVALID_PARAMETER},
      {"not a mapping", HANDLE(0x12345u), FILE_MAP_READ, 0, 0, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    void* v = MapViewOfFile(c.h, c.access, 0, c.offset, c.bytes);
    if (c.error == 0) {
      EXPECT_NE(v, nullptr) << c.what << " " << GetLastError();
      if (v) {
        EXPECT_TRUE(UnmapViewOfFile(v));
      }
    } else {
      EXPECT_EQ(v, nullptr) << c.what;
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
  }

  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "memory needs a size";
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, 0, 0, 16, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  char* v = static_cast<char*>(MapViewOfFile(rw, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(UnmapViewOfFile(v + 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_TRUE(UnmapViewOfFile(v));
  EXPECT_FALSE(UnmapViewOfFile(v)) << "twice";
  for (HANDLE h : {ro, rw, readOnly}) CloseHandle(h);
}

TEST_F(Mapping, VirtualQueryGivesTheRestOfAView) {
  const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  HANDLE h =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(page + 100), nullptr);
  ASSERT_NE(h, nullptr);
  char* v = static_cast<char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(v, nullptr);
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(sizeof info, VirtualQuery(v + 10, &info, sizeof info));
  EXPECT_EQ(v, info.BaseAddress);
  EXPECT_EQ(v, info.AllocationBase);
  EXPECT_EQ(2 * page, info.RegionSize);  // whole pages
  EXPECT_EQ(DWORD{PAGE_READONLY}, info.Protect);
  EXPECT_EQ(DWORD{MEM_MAPPED}, info.Type);
  ASSERT_EQ(sizeof info, VirtualQuery(v + page + 1, &info, sizeof info));
  EXPECT_EQ(v + page, info.BaseAddress);
  EXPECT_EQ(page, info.RegionSize);
  EXPECT_EQ(0u, VirtualQuery(v + 2 * page, &info, sizeof info));
  EXPECT_EQ(DWORD{ERROR_INVALID_ADDRESS}, GetLastError());
  int local = 0;
  EXPECT_EQ(0u, VirtualQuery(&local, &info, sizeof info));
  EXPECT_TRUE(UnmapViewOfFile(v));
  EXPECT_EQ(0u, VirtualQuery(v, &info, sizeof info));
  CloseHandle(h);
}

TEST_F(Mapping, ViewsOfAnUnnamedMappingShareTheirBytes) {
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3 * 65536, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* whole = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* second = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 65536, 65536));
  auto* copy = static_cast<char*>(MapViewOfFile(h, FILE_MAP_COPY, 0, 0, 16));
  ASSERT_TRUE(whole && second && copy);
  CloseHandle(h);  // the views stay usable
  std::strcpy(second, "in the second block");
  EXPECT_STREQ(whole + 65536, "in the second block");
  std::strcpy(whole, "shared");
  EXPECT_STREQ(copy, "shared");
  std::strcpy(copy, "private");
  EXPECT_STREQ(whole, "shared") << "a copy-on-write view keeps its changes to itself";
  for (void* v : {static_cast<void*>(whole), static_cast<void*>(second), static_cast<void*>(copy)})
    EXPECT_TRUE(UnmapViewOfFile(v));
}

TEST_F(Mapping, MappingsOverFiles) {
  sandbox().writeFile("data.bin", "0123456789");
  const std::string path = sandbox().native("data.bin");
  HANDLE f = FileHandle(path, O_RDWR);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  ASSERT_NE(m, nullptr) << GetLastError();
  CloseHandle(f);  // the mapping keeps the file
  auto* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p, 10), "0123456789");
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 11), nullptr) << "the mapping is the file's size";
  auto* copy = static_cast<char*>(MapViewOfFile(m, FILE_MAP_COPY, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  copy[1] = 'c';
  p[0] = 'X';
  EXPECT_TRUE(FlushViewOfFile(p, 0));
  EXPECT_TRUE(FlushViewOfFile(p + 2, 3));
  EXPECT_FALSE(FlushViewOfFile(p + 5, 4096 * 4)) << "beyond the view";
  EXPECT_TRUE(UnmapViewOfFile(p));
  EXPECT_TRUE(UnmapViewOfFile(copy));
  CloseHandle(m);
  EXPECT_EQ(sandbox().readFile("data.bin"), "X123456789") << "copy-on-write changes never reach the file";

  // A larger mapping extends the file; a view may start at any offset.
  f = FileHandle(path, O_RDWR);
  m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 70000, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::filesystem::file_size(path), 70000u);
  p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
  std::strcpy(p + 65541, "tail");
  auto* tail = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 65541, 5));
  ASSERT_NE(tail, nullptr);
  EXPECT_STREQ(tail, "tail");
  UnmapViewOfFile(tail);
  UnmapViewOfFile(p);
  CloseHandle(m);
  CloseHandle(f);

  // Read-only files, empty files.
  HANDLE r = FileHandle(path, O_RDONLY);
  EXPECT_EQ(CreateFileMappingA(r, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  m = CreateFileMappingA(r, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  CloseHandle(m);
  CloseHandle(r);
  sandbox().writeFile("empty.bin", "");
  HANDLE e = FileHandle(sandbox().native("empty.bin"), O_RDWR);
  EXPECT_EQ(CreateFileMappingA(e, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  CloseHandle(e);
}

TEST_F(Mapping, NamedFileMappingIsFoundByNameInThisProcess) {
  sandbox().writeFile("named.bin", "file text");
  const std::string name = Unique("file");
  HANDLE f = FileHandle(sandbox().native("named.bin"), O_RDWR);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, name.c_str());
  ASSERT_NE(m, nullptr);
  HANDLE o = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(o, nullptr);
  auto* p = static_cast<const char*>(MapViewOfFile(o, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p, 9), "file text");
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  UnmapViewOfFile(p);
  for (HANDLE h : {f, m, o, again}) CloseHandle(h);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
}

TEST_F(Mapping, ChildReadsAnInheritedMapping) {
  SECURITY_ATTRIBUTES yes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, &yes, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
  std::strcpy(p, "inherited bytes");
  auto r = pt::Run("proc_child.exe map-inherited " + std::to_string(static_cast<DWORD>(h)));
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.out, "inherited bytes");
  UnmapViewOfFile(p);
  CloseHandle(h);
}

}  // namespace
