#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/module.h"
#include "win/pathmap.h"
#include "win/version.h"

namespace fs = std::filesystem;

namespace {

// The exports of ModTest.so (platform/win/test/helpers/mod_test.cpp).
struct ModTest {
  explicit ModTest(HMODULE h) {
    add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "ModTest_Add"));
    attachCount = reinterpret_cast<int (*)()>(GetProcAddress(h, "ModTest_AttachCount"));
    self = reinterpret_cast<DWORD (*)()>(GetProcAddress(h, "ModTest_Self"));
    resource = reinterpret_cast<DWORD (*)()>(GetProcAddress(h, "ModTest_Resource"));
    ownName = reinterpret_cast<const char* (*)()>(GetProcAddress(h, "ModTest_OwnName"));
    setDetachHook =
        reinterpret_cast<void (*)(void (*)(HINSTANCE, void*), void*)>(GetProcAddress(h, "ModTest_SetDetachHook"));
    load = reinterpret_cast<DWORD (*)(const char*)>(GetProcAddress(h, "ModTest_Load"));
  }
  bool complete() const { return add && attachCount && self && resource && ownName && setDetachHook && load; }
  int (*add)(int, int);
  int (*attachCount)();
  DWORD (*self)();
  DWORD (*resource)();
  const char* (*ownName)();
  void (*setDetachHook)(void (*)(HINSTANCE, void*), void*);
  DWORD (*load)(const char*);
};

struct Detaches {
  int count = 0;
  HINSTANCE instance;
};

void RecordDetach(HINSTANCE h, void* ctx) {
  auto* d = static_cast<Detaches*>(ctx);
  ++d->count;
  d->instance = h;
}

class Module : public zt::SandboxTest {
 protected:
  static std::string BinDirWin() { return zw::ToWindows(zt::TestBinDir()); }
  // Copies the test library into the sandbox under another name.
  void CopyModule(const std::string& rel) {
    fs::path to = sandbox().native(rel);
    fs::create_directories(to.parent_path());
    fs::copy_file(zt::TestBinDir() + "/ModTest.so", to, fs::copy_options::overwrite_existing);
  }
  void EnterFolder(const std::string& rel) { ASSERT_EQ(chdir(sandbox().native(rel).c_str()), 0); }
};

TEST_F(Module, LoadsDllNameByPathAndByNameAsOneModule) {
  HMODULE h = LoadLibraryA((BinDirWin() + "\\ModTest.DLL").c_str());
  ASSERT_TRUE(h) << zw::LastModuleLoadError();
  ModTest m(h);
  ASSERT_TRUE(m.complete());
  EXPECT_EQ(m.add(2, 3), 5);
  EXPECT_EQ(m.attachCount(), 1);
  EXPECT_EQ(m.self(), static_cast<DWORD>(h)) << "the entry point gets the module's handle";

  // Any spelling of the same library answers the same handle.
  for (std::string name : {"ModTest.DLL", "modtest.dll", "ModTest", "MODTEST.Dll", "ModTest.so"}) {
    HMODULE again = LoadLibraryA(name.c_str());
    EXPECT_EQ(again, h) << name;
    FreeLibrary(again);
  }
  HMODULE lower = LoadLibraryA((zt::TestBinDir() + "/modtest.DLL").c_str());
  EXPECT_EQ(lower, h);
  FreeLibrary(lower);
  EXPECT_EQ(m.attachCount(), 1) << "attached once";

  char name[MAX_PATH];
  DWORD n = GetModuleFileNameA(h, name, MAX_PATH);
  EXPECT_EQ(std::string(name, n), BinDirWin() + "\\ModTest.DLL");
  EXPECT_STREQ(m.ownName(), name) << "the entry point sees the same name";
  EXPECT_EQ(zw::ModuleNativePath(h), fs::canonical(zt::TestBinDir() + "/ModTest.so").string());
  EXPECT_FALSE(zw::ModuleIsData(h));
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Module, ReferencesAreCountedAndTheLastFreeDetaches) {
  HMODULE a = LoadLibraryA("ModTest.DLL");
  ASSERT_TRUE(a) << zw::LastModuleLoadError();
  HMODULE b = LoadLibraryA("ModTest.DLL");
  ASSERT_EQ(a, b);
  ModTest m(a);
  Detaches d;
  m.setDetachHook(&RecordDetach, &d);

  // GetModuleHandle adds no reference.
  EXPECT_EQ(GetModuleHandleA("ModTest.DLL"), a);
  EXPECT_EQ(GetModuleHandleA((BinDirWin() + "\\MODTEST.DLL").c_str()), a);

  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(GetModuleHandleA("ModTest.DLL"), a) << "still loaded";
  EXPECT_EQ(m.add(1, 1), 2);

  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(d.count, 1);
  EXPECT_EQ(d.instance, a);
  SetLastError(0);
  EXPECT_FALSE(GetModuleHandleA("ModTest.DLL"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The old handle is dead.
  EXPECT_FALSE(GetProcAddress(a, "ModTest_Add"));
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_TRUE(zw::ModuleNativePath(a).empty());

  // Loading again brings the library in afresh: its entry point attaches
  // again (where it stayed mapped, its count goes on from before).
  HMODULE c = LoadLibraryA("ModTest.DLL");
  ASSERT_TRUE(c);
  EXPECT_EQ(ModTest(c).attachCount(), zw::FreedModulesStayMapped() ? 2 : 1);
  FreeLibrary(c);
}

TEST_F(Module, AFreedLibraryTheLoaderKeepsMappedIsGone) {
  HMODULE a = LoadLibraryA("ModStays.DLL");
  ASSERT_TRUE(a) << zw::LastModuleLoadError();
  EXPECT_EQ(ModTest(a).attachCount(), 1);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_FALSE(GetModuleHandleA("ModStays.DLL"));
  EXPECT_FALSE(GetModuleHandleA((BinDirWin() + "\\ModStays.DLL").c_str()));
  EXPECT_FALSE(GetProcAddress(a, "ModTest_Add"));
  // Loaded again it attaches again, its data kept from before.
  HMODULE b = LoadLibraryA("ModStays.DLL");
  ASSERT_TRUE(b);
  EXPECT_EQ(GetModuleHandleA("ModStays.DLL"), b);
  EXPECT_EQ(ModTest(b).attachCount(), 2);
  FreeLibrary(b);
}

TEST_F(Module, EntryPointLoadsItsResourceModuleBesideIt) {
  CopyModule("plug/Tool.so");
  CopyModule("plug/Other.so");
  sandbox().writeFile("plug/ToolRES.res", "resource bytes\n");
  HMODULE tool = LoadLibraryA("C:\\Plug\\TOOL.DLL");
  ASSERT_TRUE(tool) << zw::LastModuleLoadError();
  ModTest m(tool);
  ASSERT_TRUE(m.complete());
  EXPECT_STREQ(m.ownName(), "C:\\plug\\Tool.DLL");

  HMODULE res = HMODULE(m.resource());
  ASSERT_TRUE(res) << "ToolRES.DLL is the file ToolRES.res";
  EXPECT_TRUE(zw::ModuleIsData(res));
  EXPECT_EQ(zw::ModuleFileName(res), "C:\\plug\\ToolRES.DLL");
  EXPECT_EQ(GetModuleHandleA("ToolRES.DLL"), res);
  SetLastError(0);
  EXPECT_FALSE(GetProcAddress(res, "ModTest_Add"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // A library without a resource module still loads.
  HMODULE other = LoadLibraryA("C:\\plug\\Other.dll");
  ASSERT_TRUE(other);
  EXPECT_FALSE(ModTest(other).resource());
  EXPECT_NE(other, tool);
  FreeLibrary(other);
  FreeLibrary(tool);
}

TEST_F(Module, NameWithoutFolderSearchesCallerProgramAndCurrentFolder) {
  CopyModule("plug/Loader.so");
  CopyModule("plug/Neighbour.so");
  CopyModule("work/Local.so");
  EnterFolder("");

  SetLastError(0);
  EXPECT_FALSE(LoadLibraryA("Neighbour.DLL")) << "not beside the test program";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  HMODULE loader = LoadLibraryA("C:\\plug\\Loader.DLL");
  ASSERT_TRUE(loader);
  HMODULE neighbour = HMODULE(ModTest(loader).load("neighbour.dll"));
  ASSERT_TRUE(neighbour) << "found in the calling module's folder";
  EXPECT_EQ(zw::ModuleFileName(neighbour), "C:\\plug\\Neighbour.DLL");
  // Once loaded, the name alone finds it from anywhere.
  EXPECT_EQ(GetModuleHandleA("Neighbour.DLL"), neighbour);

  EnterFolder("work");
  HMODULE local = LoadLibraryA("Local.DLL");
  ASSERT_TRUE(local) << "found in the current folder";
  EXPECT_EQ(zw::ModuleFileName(local), "C:\\work\\Local.DLL");

  FreeLibrary(local);
  FreeLibrary(neighbour);
  FreeLibrary(loader);
}

TEST_F(Module, EntryPointRefusalFailsTheLoad) {
  CopyModule("plug/Refuser.so");
  sandbox().setEnv("MODTEST_FAIL_ATTACH", "1");
  SetLastError(0);
  EXPECT_FALSE(LoadLibraryA("C:\\plug\\Refuser.DLL"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_FALSE(GetModuleHandleA("Refuser.DLL"));
  sandbox().setEnv("MODTEST_FAIL_ATTACH", std::nullopt);
  HMODULE h = LoadLibraryA("C:\\plug\\Refuser.DLL");
  ASSERT_TRUE(h);
  EXPECT_EQ(ModTest(h).attachCount(), 1);
  FreeLibrary(h);
}

TEST_F(Module, ProgramModuleAndItsName) {
  HMODULE prog = GetModuleHandleA(nullptr);
  ASSERT_TRUE(prog);
  EXPECT_EQ(prog, zw::ProgramModule());
  EXPECT_EQ(GetModuleHandleA("zwin_test.exe"), prog);
  EXPECT_EQ(GetModuleHandleA("ZWIN_TEST.EXE"), prog);
  const std::string full = BinDirWin() + "\\zwin_test.exe";
  EXPECT_EQ(zw::ModuleFileName(prog), full);

  char buf[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, MAX_PATH), full.size());
  EXPECT_EQ(buf, full);
  EXPECT_EQ(GetModuleFileNameA(prog, buf, MAX_PATH), full.size());

  // Cut to the buffer with a NUL; the answer is the size.
  struct Case {
    DWORD size;
    DWORD answer;
    DWORD error;
  } cases[] = {
      {5, 5, ERROR_INSUFFICIENT_BUFFER},
      {static_cast<DWORD>(full.size()), static_cast<DWORD>(full.size()), ERROR_INSUFFICIENT_BUFFER},
      {static_cast<DWORD>(full.size() + 1), static_cast<DWORD>(full.size()), 0},
  };
  for (const auto& c : cases) {
    std::memset(buf, '#', sizeof buf);
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(prog, buf, c.size), c.answer) << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.size;
    EXPECT_EQ(std::string(buf), full.substr(0, c.size - 1)) << c.size;
  }
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(HMODULE(0x7FFFF), buf, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

int LocalFunction() { return 7; }

TEST_F(Module, ModuleOfAnAddress) {
  EXPECT_EQ(zw::ModuleFromAddress(reinterpret_cast<const void*>(&LocalFunction)), zw::ProgramModule());
  EXPECT_FALSE(zw::ModuleFromAddress(nullptr));

  HMODULE h = LoadLibraryA("ModTest.DLL");
  ASSERT_TRUE(h);
  EXPECT_EQ(zw::ModuleFromAddress(reinterpret_cast<const void*>(GetProcAddress(h, "ModTest_Add"))), h);
  auto* data = reinterpret_cast<const int*>(GetProcAddress(h, "ModTest_Data"));
  ASSERT_TRUE(data) << "data exports are found too";
  EXPECT_EQ(*data, 42);
  EXPECT_EQ(zw::ModuleFromAddress(data), h);

  // The layer's own library, loaded by the dynamic linker, gets a handle
  // without a reference, and the same one each time.
  HMODULE layer = zw::ModuleFromAddress(reinterpret_cast<const void*>(&GetLastError));
  ASSERT_TRUE(layer);
  EXPECT_NE(layer, zw::ProgramModule());
  EXPECT_EQ(zw::ModuleFromAddress(reinterpret_cast<const void*>(&LoadLibraryA)), layer);
  EXPECT_EQ(fs::path(zw::ModuleNativePath(layer)).filename(), "libzwin.so");
  EXPECT_EQ(GetModuleHandleA("libzwin.so"), layer);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(layer, "_Z12GetLastErrorv")),
            reinterpret_cast<void*>(&GetLastError));
  EXPECT_TRUE(FreeLibrary(layer)) << "nothing to release";
  EXPECT_EQ(zw::ModuleFromAddress(reinterpret_cast<const void*>(&GetLastError)), layer);
  FreeLibrary(h);
}

TEST_F(Module, GetProcAddressFindsOnlyOwnExportsByName) {
  HMODULE h = LoadLibraryA("ModTest.DLL");
  ASSERT_TRUE(h);
  struct Case {
    const char* name;
  } missing[] = {{"NoSuchExport"}, {"malloc"}, {"GetLastError"}, {reinterpret_cast<const char*>(1)}, {nullptr}};
  for (const auto& c : missing) {
    SetLastError(0);
    EXPECT_FALSE(GetProcAddress(h, c.name));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }
  EXPECT_TRUE(GetProcAddress(h, "DllMain"));
  SetLastError(0);
  EXPECT_FALSE(GetProcAddress(HMODULE(), "ModTest_Add"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  FreeLibrary(h);
}

TEST_F(Module, DataFileLoadsRunNoCode) {
  sandbox().writeFile("data/Blob.bin", "just bytes");
  CopyModule("data/Quiet.so");
  HMODULE blob = LoadLibraryExA("C:\\data\\Blob.bin", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(blob);
  EXPECT_TRUE(zw::ModuleIsData(blob));
  EXPECT_EQ(zw::ModuleNativePath(blob), fs::canonical(sandbox().native("data/Blob.bin")).string());
  EXPECT_FALSE(GetModuleHandleA("Blob.bin")) << "data files are not listed";

  HMODULE quiet = LoadLibraryExA("C:\\data\\Quiet.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(GetProcAddress(quiet, "ModTest_Add"));
  EXPECT_FALSE(GetModuleHandleA("Quiet.DLL"));
  // Loaded as code afterwards, it is a separate module whose entry point
  // runs once.
  HMODULE code = LoadLibraryA("C:\\data\\Quiet.DLL");
  ASSERT_TRUE(code);
  EXPECT_NE(code, quiet);
  EXPECT_EQ(ModTest(code).attachCount(), 1);
  // While it is loaded as code, a data load answers the code module.
  HMODULE again = LoadLibraryExA("C:\\data\\Quiet.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_EQ(again, code);
  FreeLibrary(again);
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_TRUE(FreeLibrary(quiet));
  EXPECT_TRUE(FreeLibrary(blob));
  EXPECT_FALSE(zw::ModuleIsData(blob));
}

TEST_F(Module, FailuresSayWhy) {
  sandbox().writeFile("bad/Broken.so", "this is no library");
  struct Case {
    const char* name;
    DWORD error;
  } cases[] = {
      {"NoSuchLibrary.DLL", ERROR_MOD_NOT_FOUND},
      {"C:\\nowhere\\Missing.DLL", ERROR_MOD_NOT_FOUND},
      {"C:\\bad\\Broken.DLL", ERROR_BAD_EXE_FORMAT},
      {"C:\\bad.", ERROR_MOD_NOT_FOUND},  // a folder is no library
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(LoadLibraryA(c.name)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_FALSE(zw::LastModuleLoadError().empty());
  EXPECT_FALSE(LoadLibraryExA("ModTest.DLL", HANDLE(5u), 0)) << "hFile must be NULL";
}

}  // namespace
