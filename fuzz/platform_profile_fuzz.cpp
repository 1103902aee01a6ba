// Private profiles and the registry's text file on arbitrary bytes.  The
// profile is read the ways its callers read it (section names, whole
// sections, key lists, values, numbers, structures) and edited once; the
// registry text is parsed, written and parsed again, which must give the
// same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "registry_store.h"
#include "win/profile.h"

namespace {

std::vector<std::string> profileList(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> out;
  for (DWORD at = 0; at < length && out.size() < 32;) {
    std::string item(buffer.data() + at);
    if (item.empty()) break;
    at += static_cast<DWORD>(item.size()) + 1;
    out.push_back(std::move(item));
  }
  return out;
}

void readProfile(const char* file) {
  std::vector<char> buffer(4096);
  const DWORD n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), file);
  for (const std::string& section : profileList(buffer, n)) {
    std::vector<char> whole(256);
    GetPrivateProfileSectionA(section.c_str(), whole.data(), static_cast<DWORD>(whole.size()), file);
    std::vector<char> keys(4096);
    const DWORD k =
        GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), file);
    for (const std::string& key : profileList(keys, k)) {
      char value[64];
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", value, sizeof value, file);
      GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file);
      unsigned char record[4];
      GetPrivateProfileStructA(section.c_str(), key.c_str(), record, sizeof record, file);
    }
  }
  char tiny[2];
  GetPrivateProfileStringA(nullptr, nullptr, "", tiny, sizeof tiny, file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  fuzz::World& w = fuzz::world();
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::FILE* f = std::fopen((w.dir + "/f.ini").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  const std::string file = w.windowsDir + "f.ini";
  readProfile(file.c_str());
  WritePrivateProfileStringA("Fuzz", "Key", "value", file.c_str());
  WritePrivateProfileStringA("Fuzz", nullptr, nullptr, file.c_str());
  readProfile(file.c_str());

  zw::reg::Tree tree;
  zw::reg::Parse(text, tree);
  const std::string once = zw::reg::Serialize(tree);
  zw::reg::Tree again;
  zw::reg::Parse(once, again);
  if (zw::reg::Serialize(again) != once) std::abort();
  return 0;
}
