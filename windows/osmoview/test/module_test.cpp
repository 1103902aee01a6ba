// The add-in library's entry point: without its resource module beside it
// OsmoView is not loaded (no fall-back to the library itself).
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/sandbox.h"
#include "win/module.h"

namespace ovtest {
namespace {

class ModuleTest : public zt::SandboxTest {};

TEST_F(ModuleTest, WithoutItsResourceModuleTheAddinIsNotLoaded) {
  namespace fs = std::filesystem;
  // The resource module "OsmoViewRES.DLL" is the file OsmoViewRES.res.
  const fs::path folder = fs::path(OSMOVIEW_RES_MODULE).parent_path();
  const fs::path library = folder / "OsmoView.so", resources = folder / "OsmoViewRES.res";
  ASSERT_TRUE(fs::exists(library)) << library;
  for (const char* place : {"alone", "both"}) {
    fs::create_directories(sandbox().native(place));
    fs::copy_file(library, fs::path(sandbox().native(place)) / "OsmoView.so");
  }
  fs::copy_file(resources, fs::path(sandbox().native("both")) / resources.filename());
  EXPECT_EQ(HMODULE(), LoadLibraryA((sandbox().native("alone") + "/OsmoView.so").c_str()));
  HMODULE loaded = LoadLibraryA((sandbox().native("both") + "/OsmoView.so").c_str());
  EXPECT_NE(HMODULE(), loaded);
  if (loaded) FreeLibrary(loaded);
}

}  // namespace
}  // namespace ovtest
