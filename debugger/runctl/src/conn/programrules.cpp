// The program-load rules the connection pages share with the execution
// server: the load file's kind by its extension, the remembered flash
// password, the password comparison and the boot-area erase words.
#include "runctl/programload.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "win/crypt.h"

namespace runctl {

std::vector<BYTE> RememberedPasswordBytes(const std::vector<std::string>& codeData) {
  std::vector<BYTE> bytes;
  if (!codeData.empty() && zw::IsProtectedText(codeData.front())) {
    std::string plain;
    if (zw::UnprotectFromText(codeData.front(), plain)) bytes.assign(plain.begin(), plain.end());
    zw::SecureClear(plain);
    return bytes;
  }
  for (const std::string& line : codeData) {
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t end = line.find(',', start);
      if (end == std::string::npos) end = line.size();
      const std::string item = line.substr(start, end - start);
      if (item.find_first_not_of(" \t") != std::string::npos)
        bytes.push_back(static_cast<BYTE>(std::strtoul(item.c_str(), nullptr, 10) >> 5));
      start = end + 1;
    }
  }
  return bytes;
}

bool PasswordDiffers(const std::vector<BYTE>& remembered, ULONG lengthAddress, ULONG codeAddress,
                     const ReadTargetBytes& read) {
  std::vector<BYTE> length;
  if (!read(lengthAddress, 1, length)) return false;
  if (length.empty()) return true;
  if (remembered.size() > 255 || length[0] != remembered.size()) return true;
  if (remembered.empty()) return false;
  std::vector<BYTE> code;
  if (!read(codeAddress, static_cast<ULONG>(remembered.size()), code)) return false;
  if (code.size() < remembered.size()) return true;
  for (std::size_t i = 0; i < remembered.size(); ++i)
    if (code[i] != remembered[i]) return true;
  return false;
}

std::vector<ULONG> BootEraseWords(ULONG start, ULONG end) {
  if (end < start) return {};
  const unsigned long long bytes = static_cast<unsigned long long>(end) - start + 1;
  return std::vector<ULONG>(static_cast<std::size_t>((bytes + 3) / 4), 0xFFFFFFFFu);
}

int GetLoadFileKind(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("\\/");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "abs") return 0;
  for (const char* memory : {"h16", "h20", "s16", "s24", "s32"})
    if (ext == memory) return 1;
  return -1;
}

}  // namespace runctl
