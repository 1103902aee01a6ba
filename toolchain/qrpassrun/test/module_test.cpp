// qrpassrun.so as the make engine and the project service see it: loaded
// by name, its three entry points found by name.
#include <gtest/gtest.h>

#include <string>

#include "com/bstr.h"
#include "testkit/sandbox.h"
#include "win/module.h"
#include "win/text.h"

namespace {

using ExecFn = int (*)(char**, int, const char*, const char*, const char*, LONG);
using CheckFn = int (*)(char**, int, const char*, const char*, BSTR*, LONG);
using VersionFn = const char* (*)();

class QrPassRunModule : public zt::SandboxTest {};

TEST_F(QrPassRunModule, LoadsByItsLibraryNameAndExportsTheEntryPoints) {
  std::string path = QRPASSRUN_MODULE;
  std::string dllName = path.substr(0, path.rfind('/')) + "/qrpassrun.DLL";
  HMODULE module = LoadLibraryA(dllName.c_str());
  ASSERT_NE(module, nullptr) << dllName;
  auto version = reinterpret_cast<VersionFn>(GetProcAddress(module, "GetDriverVersion"));
  auto check = reinterpret_cast<CheckFn>(GetProcAddress(module, "CheckOption"));
  auto exec = reinterpret_cast<ExecFn>(GetProcAddress(module, "ExecLangModule"));
  ASSERT_TRUE(version && check && exec);
  EXPECT_STREQ(version(), "1.82");

  char q[] = "-Q";
  char* argv[] = {q, nullptr};
  BSTR text = nullptr;
  EXPECT_EQ(check(argv, 1, nullptr, nullptr, &text, 0x10002), 517);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(zw::FromWide(std::u16string(text)), "-Q");
  SysFreeString(text);

  // Nothing but the three entry points is exported.
  EXPECT_EQ(GetProcAddress(module, "_ZN2tc9base_nameEPKcPc"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
