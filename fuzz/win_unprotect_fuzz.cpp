// Data unprotection on arbitrary bytes (a protected value comes from a
// profile file): it refuses or answers, and a blob it made itself always
// comes back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzworld.h"
#include "win/crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The world's registry folder holds the key file.
  fuzz::world();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())}, out{};
  LPWSTR description = nullptr;
  if (CryptUnprotectData(&in, &description, nullptr, nullptr, nullptr, 0, &out)) {
    LocalFree(out.pbData);
    LocalFree(description);
  }
  DATA_BLOB blob{};
  if (!CryptProtectData(&in, u"fuzz", nullptr, nullptr, nullptr, 0, &blob)) std::abort();
  DATA_BLOB back{};
  if (!CryptUnprotectData(&blob, nullptr, nullptr, nullptr, nullptr, 0, &back) || back.cbData != in.cbData ||
      (size && std::memcmp(back.pbData, in.pbData, size) != 0))
    std::abort();
  LocalFree(blob.pbData);
  LocalFree(back.pbData);
  return 0;
}
