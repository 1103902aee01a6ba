#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/module.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/version.h"

namespace fs = std::filesystem;

namespace {

class Version : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zw::SetActiveCodePage(0);
    zt::SandboxTest::TearDown();
  }
  static std::string BinDirWin() { return zw::ToWindows(zt::TestBinDir()); }

  // The version block of a file, empty when it has none.
  static std::vector<char> Block(const std::string& file) {
    DWORD handle = 77;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (!size) return {};
    std::vector<char> block(size);
    EXPECT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, block.data()));
    return block;
  }

  static std::optional<std::string> Value(const std::vector<char>& block, const std::string& key) {
    LPVOID p = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), key.c_str(), &p, &len)) return std::nullopt;
    std::string v(static_cast<const char*>(p));
    EXPECT_EQ(len, v.size() + 1) << key << ": length in characters with the NUL";
    return v;
  }

  static const VS_FIXEDFILEINFO* Fixed(const std::vector<char>& block) {
    LPVOID p = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), "\\", &p, &len)) return nullptr;
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    return static_cast<const VS_FIXEDFILEINFO*>(p);
  }

  static std::vector<DWORD> Translations(const std::vector<char>& block) {
    LPVOID p = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &len)) return {};
    const auto* d = static_cast<const DWORD*>(p);
    return std::vector<DWORD>(d, d + len / sizeof(DWORD));
  }
};

TEST_F(Version, FixedInformationOfALibrary) {
  auto block = Block(BinDirWin() + "\\ModTest.DLL");
  ASSERT_FALSE(block.empty());
  const VS_FIXEDFILEINFO* f = Fixed(block);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(f->dwStrucVersion, VS_FFI_STRUCVERSION);
  EXPECT_EQ(f->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(f->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(f->dwProductVersionMS, 0x00050006u);
  EXPECT_EQ(f->dwProductVersionLS, 0x00070008u);
  EXPECT_EQ(f->dwFileFlags, VS_FF_PRERELEASE);
  EXPECT_EQ(f->dwFileFlagsMask, VS_FFI_FILEFLAGSMASK);
  EXPECT_EQ(f->dwFileOS, VOS_NT_WINDOWS32);
  EXPECT_EQ(f->dwFileType, VFT_DLL);
  EXPECT_EQ(Translations(block), (std::vector<DWORD>{0x04B00409u, 0x03A40411u}));
}

TEST_F(Version, StringValuesPerLanguageBlock) {
  auto block = Block(BinDirWin() + "\\ModTest.DLL");
  ASSERT_FALSE(block.empty());
  struct Case {
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"\\StringFileInfo\\040904B0\\ProductName", "Module Test"},
      {"\\StringFileInfo\\040904b0\\productname", "Module Test"},    // keys without case
      {"\\StringFileInfo\\040904B0\\ProductName\\", "Module Test"},  // trailing backslash
      {"StringFileInfo\\040904B0\\CompanyName", "Zelt Test Works"},
      {"\\StringFileInfo\\040904B0\\FileDescription", "Test library\twith \"quotes\", a back\\slash"},
      {"\\StringFileInfo\\040904B0\\LegalCopyright", "Copyright (C) 2024"},
      {"\\StringFileInfo\\040904B0\\Comments", ""},  // present but empty
      {"\\StringFileInfo\\041103A4\\ProductName",
       "\xE3\x83\xA2\xE3\x82\xB8\xE3\x83\xA5\xE3\x83\xBC\xE3\x83\xAB"
       "\xE8\xA9\xA6\xE9\xA8\x93"},
      {"\\StringFileInfo\\041103A4\\FileVersion", "1.2.3.4"},
      {"\\StringFileInfo\\041103A4\\CompanyName", std::nullopt},  // only in the other block
      {"\\StringFileInfo\\04090000\\FileVersion", std::nullopt},
      {"\\StringFileInfo\\040904B0\\NoSuchValue", std::nullopt},
      {"\\StringFileInfo\\040904B0\\ProductName\\More", std::nullopt},
      {"\\VarFileInfo\\NoSuch", std::nullopt},
      {"\\NoSuchBlock", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(block, c.key), c.value) << c.key;

  // The translation table names the blocks, as callers use it.
  for (DWORD t : Translations(block)) {
    char key[64];
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\FileVersion", t & 0xFFFF, t >> 16);
    EXPECT_EQ(Value(block, key), "1.2.3.4") << key;
  }
}

TEST_F(Version, StringsComeInTheActiveCodePage) {
  zw::SetActiveCodePage(932);
  auto block = Block("ModTest.DLL");  // searched as LoadLibrary searches
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(Value(block, "\\StringFileInfo\\041103A4\\ProductName"),
            "\x83\x82\x83\x57\x83\x85\x81\x5B\x83\x8B\x8E\x8E\x8C\xB1");
  EXPECT_EQ(Value(block, "\\StringFileInfo\\040904B0\\ProductName"), "Module Test");
}

TEST_F(Version, RecordOfAProgram) {
  for (std::string name : {BinDirWin() + "\\ModVerProg.exe", zt::TestBinDir() + "/ModVerProg"}) {
    auto block = Block(name);
    ASSERT_FALSE(block.empty()) << name;
    const VS_FIXEDFILEINFO* f = Fixed(block);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->dwFileType, VFT_APP);
    EXPECT_EQ(f->dwFileVersionMS, 0x00030000u);
    EXPECT_EQ(f->dwFileVersionLS, 0u);
    EXPECT_EQ(f->dwProductVersionMS, 0x00030001u);
    EXPECT_EQ(f->dwProductVersionLS, 0x00000009u);
    EXPECT_EQ(Translations(block), std::vector<DWORD>{0x00000409u});
    EXPECT_EQ(Value(block, "\\StringFileInfo\\04090000\\FileVersion"), "3.0");
  }
}

TEST_F(Version, FilesWithoutARecord) {
  sandbox().writeFile("plain.txt", "no record here\n");
  sandbox().writeFile("elf.bin", std::string("\x7F"
                                             "ELF",
                                             4));
  // A library cut short: its section headers lie beyond the end.
  {
    std::ifstream in(zt::TestBinDir() + "/ModTest.so", std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    sandbox().writeFile("cut.so", head);
  }
  char self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
  struct Case {
    std::string file;
    DWORD error;
  } cases[] = {
      {self, ERROR_RESOURCE_TYPE_NOT_FOUND},  // the test program has none
      {"C:\\elf.bin", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"C:\\cut.DLL", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"C:\\plain.txt", ERROR_RESOURCE_DATA_NOT_FOUND},
      {"C:\\missing.dll", ERROR_FILE_NOT_FOUND},
      {"C:\\", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    DWORD handle = 5;
    EXPECT_EQ(GetFileVersionInfoSizeA(c.file.c_str(), &handle), 0u) << c.file;
    EXPECT_EQ(GetLastError(), c.error) << c.file;
    char buf[256];
    EXPECT_FALSE(GetFileVersionInfoA(c.file.c_str(), 0, sizeof buf, buf)) << c.file;
  }
}

TEST_F(Version, RecordInAResourceModule) {
  zw::VersionRecord rec;
  rec.hasFixed = true;
  rec.fileVersionMS = 0x00020001;
  rec.fileVersionLS = 0x00000007;
  rec.blocks.push_back({"041104B0", {{"FileVersion", "2.1.0.7"}, {"Comments", "line 1\nline 2"}}});
  sandbox().writeFile("fw/PodRES.res", std::string("RES\0\x01\x02\n", 7) + zw::FormatVersionRecord(rec) + "trailing");

  auto block = Block("C:\\FW\\podres.dll");
  ASSERT_FALSE(block.empty());
  const VS_FIXEDFILEINFO* f = Fixed(block);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->dwFileVersionMS, 0x00020001u);
  EXPECT_EQ(f->dwFileVersionLS, 7u);
  EXPECT_EQ(Translations(block), std::vector<DWORD>{0x04B00411u});
  EXPECT_EQ(Value(block, "\\StringFileInfo\\041104B0\\Comments"), "line 1\nline 2");
}

TEST_F(Version, ShortBuffersAndForeignBlocksAreRefused) {
  const std::string file = BinDirWin() + "\\ModTest.DLL";
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
  ASSERT_GT(size, 64u);
  std::vector<char> small(64, '#');
  SetLastError(0);
  EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, 64, small.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(small, std::vector<char>(64, '#')) << "nothing written";
  EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, size, nullptr));

  std::vector<char> junk(256, 'x');
  LPVOID p = nullptr;
  UINT len = 0;
  EXPECT_FALSE(VerQueryValueA(junk.data(), "\\", &p, &len));
  EXPECT_FALSE(VerQueryValueA(nullptr, "\\", &p, &len));
}

TEST_F(Version, TextFormRoundTrips) {
  zw::VersionRecord rec;
  rec.hasFixed = true;
  rec.fileVersionMS = 0x00010002;
  rec.productVersionLS = 0xFFFF0001;
  rec.fileType = VFT_DLL;
  rec.translations = {0x04B00409};
  rec.blocks.push_back({"040904B0", {{"A", "back\\slash\ttab\r\n"}, {"Empty", ""}}});
  auto back = zw::ParseVersionRecord(zw::FormatVersionRecord(rec));
  ASSERT_TRUE(back);
  EXPECT_EQ(zw::FormatVersionRecord(*back), zw::FormatVersionRecord(rec));
  EXPECT_EQ(back->blocks[0].values[0].second, "back\\slash\ttab\r\n");
  EXPECT_EQ(back->productVersionLS, 0xFFFF0001u);

  // CR LF lines, unknown words and bad numbers are tolerated; a text
  // without the first line is no record.
  auto loose = zw::ParseVersionRecord(
      "ZELT-VERSION 1\r\nFUTURE thing\r\nFILEVERSION 1.99999\r\nPRODUCTVERSION 4.3\r\nBLOCK 040904B0\r\n"
      "VALUE X y z\r\nEND\r\nVALUE After end\n");
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->fileVersionMS, 0u) << "a part above 65535 is refused";
  EXPECT_EQ(loose->productVersionMS, 0x00040003u);
  ASSERT_EQ(loose->blocks.size(), 1u);
  ASSERT_EQ(loose->blocks[0].values.size(), 1u);
  EXPECT_EQ(loose->blocks[0].values[0].second, "y z");
  EXPECT_FALSE(zw::ParseVersionRecord("FILEVERSION 1.2.3.4\n"));
  EXPECT_FALSE(zw::ParseVersionRecord(""));
}

}  // namespace
