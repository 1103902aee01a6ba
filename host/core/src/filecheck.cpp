#include "zelthost/filecheck.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace zhost {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

FileProblem StatProblem(const std::string& native) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = native.empty() ? fs::file_status() : fs::status(native, ec);
  if (ec || !fs::exists(st)) return FileProblem::Missing;
  if (fs::is_directory(st)) return FileProblem::Folder;
  if (!fs::is_regular_file(st)) return FileProblem::Special;
  const std::uintmax_t size = fs::file_size(native, ec);
  if (ec) return FileProblem::Missing;
  if (size > kSettingsFileLimit) return FileProblem::TooLarge;
  return FileProblem::None;
}

// The text's own faults, and the signature's TYPE when there is one.
FileProblem TextProblem(std::string_view text, const char* type) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return FileProblem::NotText;
  if (text.back() != '\n') return FileProblem::CutShort;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool anySection = false, inSignature = false;
  std::string_view signatureType;
  bool typed = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      anySection = true;
      const std::size_t close = line.find(']');
      inSignature = zw::EqualNoCase(Trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)),
                                    "SIGNATURE");
      continue;
    }
    const std::size_t eq = line.find('=');
    if (inSignature && !typed && eq != std::string_view::npos && zw::EqualNoCase(Trimmed(line.substr(0, eq)), "TYPE")) {
      signatureType = Trimmed(line.substr(eq + 1));
      typed = true;
    }
  }
  if (!anySection) return FileProblem::NoSettings;
  if (type && typed && !zw::EqualNoCase(signatureType, type)) return FileProblem::OtherKind;
  return FileProblem::None;
}

}  // namespace

FileProblem CheckReadableFile(const std::string& path) { return StatProblem(zw::ToNative(path)); }

FileProblem CheckSettingsFile(const std::string& path, const char* type) {
  const std::string native = zw::ToNative(path);
  if (const FileProblem p = StatProblem(native); p != FileProblem::None) return p;
  std::string bytes;
  if (!zw::ReadRegularFile(native, bytes, kSettingsFileLimit)) {
    if (errno == ENOENT) return FileProblem::Missing;
    if (errno == EFBIG) return FileProblem::TooLarge;
    if (errno == EISDIR) return FileProblem::Folder;
    return errno == EINVAL ? FileProblem::Special : FileProblem::Unreadable;
  }
  if (bytes.empty()) return FileProblem::Empty;
  return TextProblem(bytes, type);
}

}  // namespace zhost
