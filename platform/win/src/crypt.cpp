// CryptProtectData / CryptUnprotectData over OpenSSL's AES-256-GCM with a
// per-user key file.  The library is loaded on first use: most programs
// that link the layer never protect anything and do not pay for loading it.
#include "win/crypt.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "win/error.h"
#include "win/registry.h"

namespace {

// A blob is this marker, a 4-byte description length, the description without terminator, the
// nonce, the ciphertext and the tag. The ciphertext is as long as the plain text, so 5 bytes
// without description take 4 + 4 + 12 + 5 + 16 = 41.
constexpr unsigned char kMarker[4] = {'Z', 'P', 'D', '1'};
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

// The OpenSSL functions used, from the library loaded on first use; null
// when it cannot be loaded.
struct Crypto {
  decltype(&RAND_bytes) randBytes;
  decltype(&EVP_CIPHER_CTX_new) cipherNew;
  decltype(&EVP_CIPHER_CTX_free) cipherFree;
  decltype(&EVP_CIPHER_CTX_ctrl) cipherCtrl;
  decltype(&EVP_aes_256_gcm) aes256Gcm;
  decltype(&EVP_EncryptInit_ex) encryptInit;
  decltype(&EVP_EncryptUpdate) encryptUpdate;
  decltype(&EVP_EncryptFinal_ex) encryptFinal;
  decltype(&EVP_DecryptInit_ex) decryptInit;
  decltype(&EVP_DecryptUpdate) decryptUpdate;
  decltype(&EVP_DecryptFinal_ex) decryptFinal;
};

// All or nothing: one missing function makes the load fail and closes the library. On success the
// library stays open, since the table points into it.
const Crypto* LoadCrypto() {
  void* lib = ::dlopen(ZWIN_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  static Crypto c;
  bool all = true;
  // Casts each symbol to the type of its field, which comes from the OpenSSL headers, and
  // remembers if any was missing.
  const auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
    all = all && fn != nullptr;
  };
  bind(c.randBytes, "RAND_bytes");
  bind(c.cipherNew, "EVP_CIPHER_CTX_new");
  bind(c.cipherFree, "EVP_CIPHER_CTX_free");
  bind(c.cipherCtrl, "EVP_CIPHER_CTX_ctrl");
  bind(c.aes256Gcm, "EVP_aes_256_gcm");
  bind(c.encryptInit, "EVP_EncryptInit_ex");
  bind(c.encryptUpdate, "EVP_EncryptUpdate");
  bind(c.encryptFinal, "EVP_EncryptFinal_ex");
  bind(c.decryptInit, "EVP_DecryptInit_ex");
  bind(c.decryptUpdate, "EVP_DecryptUpdate");
  bind(c.decryptFinal, "EVP_DecryptFinal_ex");
  if (all) return &c;
  ::dlclose(lib);
  return nullptr;
}

// The library, loaded once; its absence told as the last error.
const Crypto* CryptoOrError() {
  // Tried once per process, even when threads race here. A failure is kept as well, so later calls
  // do not try again.
  static const Crypto* const crypto = LoadCrypto();
  if (!crypto) SetLastError(ERROR_MOD_NOT_FOUND);
  return crypto;
}

// The default also covers EINVAL for a key file of the wrong length and EIO for a key that could
// not be made.
DWORD ErrorOfErrno(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_INVALID_DATA;
  }
}

// The key lies beside the registry file: "a/b/reg" gives "a/b/protect.key", and a name without a
// folder gives "./protect.key".
std::string KeyFile() {
  const std::string registry = zw::RegistryFile();
  const std::size_t slash = registry.find_last_of('/');
  return (slash == std::string::npos ? std::string(".") : registry.substr(0, slash)) + "/protect.key";
}

// On failure errno is part of the result, because UserKey makes a new key only on ENOENT. A short
// file is set to EINVAL so that it cannot pass for a missing one.
bool ReadKey(const std::string& path, unsigned char* key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = ::read(fd, key, kKeySize);
  ::close(fd);
  if (n == static_cast<ssize_t>(kKeySize)) return true;
  errno = EINVAL;
  return false;
}

// The user's key, made on first use.
bool UserKey(const Crypto& crypto, unsigned char* key) {
  // Keeps threads of this process from making the key twice; other processes are held off by
  // O_EXCL below.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string path = KeyFile();
  if (ReadKey(path, key)) return true;
  // Only a missing file may lead to a new key. Replacing one that exists but cannot be read would
  // make every blob protected with it unreadable.
  if (errno != ENOENT) return false;
  // KeyFile puts a slash in every path, so the search succeeds. The result of mkdir is not needed:
  // the folder mostly exists, and if it cannot be made the open below fails.
  const std::string folder = path.substr(0, path.find_last_of('/'));
  ::mkdir(folder.c_str(), 0700);
  unsigned char fresh[kKeySize];
  if (crypto.randBytes(fresh, sizeof fresh) != 1) {
    errno = EIO;
    return false;
  }
  // O_EXCL lets one of several racing processes create the file; a loser gets EEXIST and reads the
  // winner's key instead of its own fresh one. Mode 0600 keeps other users out.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST && ReadKey(path, key);
  const bool written = ::write(fd, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh);
  // Checked because some write errors are reported only on close.
  const bool closed = ::close(fd) == 0;
  // A partial file is removed; left in place, it would fail the length test in ReadKey on every
  // later call.
  if (!written || !closed) {
    ::unlink(path.c_str());
    errno = EIO;
    return false;
  }
  std::memcpy(key, fresh, sizeof fresh);
  return true;
}

// UserKey with its failure told as the last error.
bool KeyOrError(const Crypto& crypto, unsigned char* key) {
  if (UserKey(crypto, key)) return true;
  SetLastError(ErrorOfErrno(errno));
  return false;
}

// The function is reached through the loaded library, so the deleter has to carry its pointer.
// unique_ptr does not call it for a null context.
struct CipherFree {
  decltype(&EVP_CIPHER_CTX_free) free;
  void operator()(EVP_CIPHER_CTX* c) const { free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;
Cipher NewCipher(const Crypto& crypto) { return Cipher(crypto.cipherNew(), CipherFree{crypto.cipherFree}); }

// The length in bytes without the terminator; null counts as empty.
std::size_t DescriptionBytes(LPCWSTR description) {
  std::size_t n = 0;
  if (description)
    while (description[n]) ++n;
  return n * sizeof(WCHAR);
}

// The authenticated header: marker, description length and text, then the
// caller's entropy (not stored).
std::vector<unsigned char> Associated(const unsigned char* header, std::size_t headerSize, const DATA_BLOB* entropy) {
  // Both directions must build exactly the same bytes. A changed description or different entropy
  // then makes the tag check in CryptUnprotectData fail.
  std::vector<unsigned char> aad(header, header + headerSize);
  if (entropy && entropy->pbData) aad.insert(aad.end(), entropy->pbData, entropy->pbData + entropy->cbData);
  return aad;
}

// Hands out a malloc copy that the caller must free; out is left untouched on failure. An empty
// result still gets one byte, so that a null from malloc can only mean lack of memory.
BOOL Give(DATA_BLOB* out, const std::vector<unsigned char>& bytes) {
  auto* data = static_cast<BYTE*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  out->pbData = data;
  out->cbData = static_cast<DWORD>(bytes.size());
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

// Encrypts the input under the user's key and returns one self-contained blob. Everything needed
// to open it again is inside, except the key and the entropy, which the caller must supply again.
BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR description, DATA_BLOB* entropy, void*, CRYPTPROTECT_PROMPTSTRUCT*,
                      DWORD flags, DATA_BLOB* out) {
  if (!in || !out || (in->cbData && !in->pbData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The one key here belongs to the user, so a blob for the whole machine cannot be made.
  if (flags & CRYPTPROTECT_LOCAL_MACHINE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const Crypto* crypto = CryptoOrError();
  if (!crypto) return FALSE;
  unsigned char key[kKeySize];
  if (!KeyOrError(*crypto, key)) return FALSE;
  const std::size_t descBytes = DescriptionBytes(description);
  std::vector<unsigned char> blob(kMarker, kMarker + sizeof kMarker);
  const uint32_t n = static_cast<uint32_t>(descBytes);
  blob.insert(blob.end(), reinterpret_cast<const unsigned char*>(&n), reinterpret_cast<const unsigned char*>(&n) + 4);
  if (descBytes)
    blob.insert(blob.end(), reinterpret_cast<const unsigned char*>(description),
                reinterpret_cast<const unsigned char*>(description) + descBytes);
  // Taken before the nonce is added: the authenticated header ends with the description.
  const std::size_t headerSize = blob.size();
  const std::vector<unsigned char> aad = Associated(blob.data(), headerSize, entropy);
  // Drawn anew for each blob, since GCM loses its protection if a nonce repeats under one key.
  // Equal inputs therefore give different blobs.
  unsigned char nonce[kNonceSize];
  if (crypto->randBytes(nonce, sizeof nonce) != 1) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  blob.insert(blob.end(), nonce, nonce + sizeof nonce);
  const std::size_t cipherAt = blob.size();
  // Room for ciphertext and tag is made at once, so the pointers into blob used below stay valid.
  blob.resize(cipherAt + in->cbData + kTagSize);
  const Crypto& o = *crypto;
  Cipher c = NewCipher(o);
  int len = 0, tail = 0;
  // The order is fixed by GCM: key and nonce, then the associated data (the update with a null
  // output), then the text, and the tag only after the final step. The && chain stops at the first
  // failure.
  const bool ok =
      c && o.encryptInit(c.get(), o.aes256Gcm(), nullptr, key, nonce) == 1 &&
      o.encryptUpdate(c.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1 &&
      o.encryptUpdate(c.get(), blob.data() + cipherAt, &len, in->pbData, static_cast<int>(in->cbData)) == 1 &&
      o.encryptFinal(c.get(), blob.data() + cipherAt + len, &tail) == 1 &&
      o.cipherCtrl(c.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, blob.data() + cipherAt + in->cbData) == 1;
  zw::SecureZero(key, sizeof key);
  if (!ok) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return Give(out, blob);
}

// Checks the layout before the library or the key is touched, then decrypts and verifies. A wrong
// key, other entropy and a damaged blob all end as ERROR_INVALID_DATA.
BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, void*, CRYPTPROTECT_PROMPTSTRUCT*,
                        DWORD, DATA_BLOB* out) {
  // Set first, so the failures below leave the caller with null and not a stale pointer.
  if (description) *description = nullptr;
  if (!in || !out || (in->cbData && !in->pbData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const unsigned char* p = in->pbData;
  const std::size_t size = in->cbData;
  uint32_t descBytes = 0;
  // The size test comes first, so the marker and length are read only if all 8 bytes are there.
  if (size < sizeof kMarker + 4 || std::memcmp(p, kMarker, sizeof kMarker) != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // Copied rather than read through a cast, as the blob may lie at any address.
  std::memcpy(&descBytes, p + sizeof kMarker, 4);
  const std::size_t headerSize = sizeof kMarker + 4 + static_cast<std::size_t>(descBytes);
  // The description must be whole characters, and header, nonce and tag must fit. Without
  // description the least size is 8 + 12 + 16 = 36, which is an empty text.
  if (descBytes % sizeof(WCHAR) || size < headerSize + kNonceSize + kTagSize) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const Crypto* crypto = CryptoOrError();
  if (!crypto) return FALSE;
  unsigned char key[kKeySize];
  if (!KeyOrError(*crypto, key)) return FALSE;
  const std::vector<unsigned char> aad = Associated(p, headerSize, entropy);
  const unsigned char* nonce = p + headerSize;
  const unsigned char* cipher = nonce + kNonceSize;
  // Cannot wrap, thanks to the size test above: 41 - 8 - 12 - 16 gives the 5 bytes back.
  const std::size_t cipherSize = size - headerSize - kNonceSize - kTagSize;
  std::vector<unsigned char> plain(cipherSize);
  std::vector<unsigned char> tag(cipher + cipherSize, cipher + cipherSize + kTagSize);
  const Crypto& o = *crypto;
  Cipher c = NewCipher(o);
  int len = 0, tail = 0;
  // The tag has to be set before the final step, which compares it. Until that succeeds, the bytes
  // in plain are not verified.
  const bool ok = c && o.decryptInit(c.get(), o.aes256Gcm(), nullptr, key, nonce) == 1 &&
                  o.decryptUpdate(c.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) == 1 &&
                  o.decryptUpdate(c.get(), plain.data(), &len, cipher, static_cast<int>(cipherSize)) == 1 &&
                  o.cipherCtrl(c.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
                  o.decryptFinal(c.get(), plain.data() + len, &tail) == 1;
  // Wiped before ok is tested, so the key does not outlive either outcome.
  zw::SecureZero(key, sizeof key);
  if (!ok) {
    // Unverified output must not reach the caller or linger in freed memory.
    zw::SecureZero(plain.data(), plain.size());
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (description) {
    // One more character for the terminator, which the blob does not store. The caller owns the
    // text. If memory is short the description is null, but the call can still succeed.
    auto* text = static_cast<WCHAR*>(std::malloc(descBytes + sizeof(WCHAR)));
    if (text) {
      std::memcpy(text, p + sizeof kMarker + 4, descBytes);
      text[descBytes / sizeof(WCHAR)] = 0;
    }
    *description = text;
  }
  const BOOL given = Give(out, plain);
  // Give has made its own copy, so this one can be erased.
  zw::SecureZero(plain.data(), plain.size());
  return given;
}

namespace zw {

namespace {
constexpr const char kTextMark[] = "ZDP-DPAPI:";
// Without the terminating zero, so 10.
constexpr std::size_t kTextMarkSize = sizeof kTextMark - 1;
}  // namespace

// explicit_bzero is not optimized away, as a plain memset before the end of a buffer's life may
// be. Null or a size of 0 is accepted.
void SecureZero(void* data, std::size_t size) {
  if (data && size) ::explicit_bzero(data, size);
}

void SecureClear(std::string& text) {
  // Before clear(), which sets the size to 0 and may leave the characters in memory.
  SecureZero(text.data(), text.size());
  text.clear();
}

// Gives the mark followed by the blob in hex. An empty result means failure, as even an empty
// secret yields the mark and a blob. A 5-byte secret makes 41 blob bytes and so 10 + 82 = 92
// characters. The caller's own string is not wiped.
std::string ProtectToText(const std::string& plain) {
  std::vector<BYTE> bytes(plain.begin(), plain.end());
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()}, out{};
  const BOOL made = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  SecureZero(bytes.data(), bytes.size());
  if (!made) return {};
  static const char kDigits[] = "0123456789abcdef";
  std::string text(kTextMark);
  text.reserve(kTextMarkSize + 2 * out.cbData);
  for (DWORD i = 0; i < out.cbData; ++i) {
    text += kDigits[out.pbData[i] >> 4];
    text += kDigits[out.pbData[i] & 15];
  }
  LocalFree(out.pbData);
  return text;
}

// A text shorter than the mark compares unequal, so no length test is needed.
bool IsProtectedText(const std::string& text) { return text.compare(0, kTextMarkSize, kTextMark) == 0; }

// The reverse of ProtectToText, taking hex digits in either case. On failure plain is left empty,
// as it is cleared first and filled last.
bool UnprotectFromText(const std::string& text, std::string& plain) {
  plain.clear();
  // The mark is tested first, which keeps the subtraction from wrapping. Each byte takes two
  // digits, so an odd rest is refused and text[i + 1] below stays in range.
  if (!IsProtectedText(text) || (text.size() - kTextMarkSize) % 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<BYTE> blob;
  blob.reserve((text.size() - kTextMarkSize) / 2);
  for (std::size_t i = kTextMarkSize; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    blob.push_back(static_cast<BYTE>(high * 16 + low));
  }
  DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()}, out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  plain.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  // Wiped while its size is still at hand and before the memory goes back to the heap.
  SecureZero(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

}  // namespace zw
