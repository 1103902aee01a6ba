#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <string>

#include "testkit/sandbox.h"
#include "win/crypt.h"
#include "win/error.h"

namespace {

class Crypt : public zt::SandboxTest {
 protected:
  static DATA_BLOB Blob(std::string& s) { return {static_cast<DWORD>(s.size()), reinterpret_cast<BYTE*>(s.data())}; }
  static std::string Text(const DATA_BLOB& b) { return {reinterpret_cast<const char*>(b.pbData), b.cbData}; }
  std::string Protect(std::string plain, std::string entropy = "") {
    DATA_BLOB in = Blob(plain), extra = Blob(entropy), out{};
    EXPECT_TRUE(CryptProtectData(&in, u"code", entropy.empty() ? nullptr : &extra, nullptr, nullptr, 0, &out));
    std::string blob = Text(out);
    LocalFree(out.pbData);
    return blob;
  }
  bool Unprotect(std::string blob, std::string& plain, std::string entropy = "") {
    DATA_BLOB in = Blob(blob), extra = Blob(entropy), out{};
    LPWSTR description = nullptr;
    if (!CryptUnprotectData(&in, &description, entropy.empty() ? nullptr : &extra, nullptr, nullptr, 0, &out))
      return false;
    plain = Text(out);
    EXPECT_EQ(std::u16string(description), u"code");
    LocalFree(out.pbData);
    LocalFree(description);
    return true;
  }
};

// Whether the crypto library is mapped in this process.
bool CryptoLoaded() {
  bool found = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* seen) {
        if (std::string(info->dlpi_name).find("libcrypto") != std::string::npos) *static_cast<bool*>(seen) = true;
        return 0;
      },
      &found);
  return found;
}

TEST_F(Crypt, TheLibraryIsLoadedOnlyWhenDataIsFirstProtected) {
  // The first test of this file: no test before it protects data.
  ASSERT_FALSE(CryptoLoaded());
  std::string secret = "no crypto for this";
  zw::SecureClear(secret);
  EXPECT_TRUE(secret.empty());
  EXPECT_FALSE(CryptoLoaded());
  std::string plain;
  EXPECT_TRUE(Unprotect(Protect("4321"), plain));
  EXPECT_EQ(plain, "4321");
  EXPECT_TRUE(CryptoLoaded());
}

TEST_F(Crypt, ProtectedDataComesBackOnlyUnchangedAndWithItsEntropy) {
  const std::string blob = Protect("1234-5678", "salt");
  EXPECT_EQ(blob.find("1234-5678"), std::string::npos);
  EXPECT_EQ(blob.compare(0, 4, "ZPD1"), 0);
  std::string plain;
  ASSERT_TRUE(Unprotect(blob, plain, "salt"));
  EXPECT_EQ(plain, "1234-5678");
  EXPECT_NE(Protect("1234-5678", "salt"), blob);  // a fresh nonce each time

  EXPECT_FALSE(Unprotect(blob, plain, "other"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  std::string tampered = blob;
  tampered[tampered.size() - 20] ^= 1;
  EXPECT_FALSE(Unprotect(tampered, plain, "salt"));
  EXPECT_FALSE(Unprotect("1234-5678", plain));
  EXPECT_FALSE(Unprotect(blob.substr(0, 10), plain, "salt"));

  std::string empty;
  ASSERT_TRUE(Unprotect(Protect(""), empty));
  EXPECT_EQ(empty, "");
}

TEST_F(Crypt, TheKeyFileIsTheUsersOnlyAndAnotherKeyCannotRead) {
  const std::string blob = Protect("secret");
  const std::string key = sandbox().root() + "/protect.key";
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  sandbox().writeFile("protect.key", std::string(32, 'k'));
  std::string plain;
  EXPECT_FALSE(Unprotect(blob, plain));
}

}  // namespace

namespace {

TEST_F(Crypt, ProtectedTextCarriesNoPlainBytesAndRefusesAlteredText) {
  const std::string plain("pass\0word", 9);
  const std::string text = zw::ProtectToText(plain);
  ASSERT_TRUE(zw::IsProtectedText(text));
  EXPECT_EQ(text.find("pass"), std::string::npos);
  std::string back;
  ASSERT_TRUE(zw::UnprotectFromText(text, back));
  EXPECT_EQ(back, plain);
  std::string flipped = text;
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  for (const std::string& bad :
       {flipped, text.substr(0, text.size() - 1), std::string("ZDP-DPAPI:zz"), std::string("pass"), std::string()}) {
    back = "kept";
    EXPECT_FALSE(zw::UnprotectFromText(bad, back)) << bad;
    EXPECT_TRUE(back.empty());
  }
  std::string secret = "secret";
  zw::SecureClear(secret);
  EXPECT_TRUE(secret.empty());
}

}  // namespace
