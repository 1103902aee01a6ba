#include "ocgprofile.h"

#include <vector>

#include "win/filesys.h"
#include "win/profile.h"

namespace osmocfg {

namespace {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The last-write time, false when the file does not exist.
bool WriteTime(const std::string& path, ULONGLONG& time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  time = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

}  // namespace

std::string NormalisePath(const std::string& path) {
  if (path.size() <= 2) return path;
  std::string root;
  size_t rest;
  if (path.compare(0, 2, "\\\\") == 0) {
    const size_t end = path.find('\\', 2);
    root = path.substr(0, end);
    rest = end == std::string::npos ? path.size() : end;
  } else {
    root = path.substr(0, 2);
    rest = 2;
  }
  std::vector<std::string> kept;
  size_t start = rest;
  while (start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!part.empty() && part != ".") {
      kept.push_back(part);
    }
    start = end + 1;
  }
  std::string out = root;
  for (const std::string& part : kept) out += "\\" + part;
  return out;
}

std::vector<std::string> SplitFileList(const std::string& line) {
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false;
  const auto take = [&] {
    std::string trimmed = TrimBlanks(piece);
    if (!trimmed.empty()) pieces.push_back(trimmed);
    piece.clear();
  };
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ';' && !quoted)
      take();
    else
      piece += c;
  }
  take();
  return pieces;
}

std::string COsmoCfgProfile::ProfilePathFor(const std::string& projectFile) {
  const size_t dot = projectFile.rfind('.');
  return dot == std::string::npos ? projectFile : projectFile.substr(0, dot + 1) + "ocg";
}

COsmoCfgProfile::~COsmoCfgProfile() {
  if (!path_.empty()) WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
}

std::string COsmoCfgProfile::ReadValue(const std::string& section, const std::string& key) const {
  if (path_.empty()) return std::string();
  std::vector<char> buffer(8192, '\0');
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path_.c_str());
    if (n < buffer.size() - 1) return std::string(buffer.data(), n);
    buffer.assign(buffer.size() + 8192, '\0');
  }
}

bool COsmoCfgProfile::WriteValue(const std::string& section, const std::string& key, const std::string& text) const {
  if (path_.empty()) return false;
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), ("\"" + text + "\"").c_str(), path_.c_str()) != FALSE;
}

bool COsmoCfgProfile::DeleteSection(const std::string& section) const {
  return !path_.empty() && WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path_.c_str()) != FALSE;
}

std::vector<std::string> COsmoCfgProfile::ReadList(const std::string& section) const {
  std::vector<std::string> list;
  const long count = std::strtol(ReadValue(section, "LINECOUNT").c_str(), nullptr, 10);
  for (long i = 0; i < count && i < 65536; ++i) list.push_back(ReadValue(section, std::to_string(i)));
  return list;
}

std::string COsmoCfgProfile::GetFolder() const {
  const size_t slash = path_.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
}

std::string COsmoCfgProfile::GetDrive() const { return path_.size() > 2 ? path_.substr(0, 2) : std::string(); }

std::vector<std::string> COsmoCfgProfile::ResolveLines(const std::vector<std::string>& lines) const {
  std::vector<std::string> files;
  for (const std::string& line : lines)
    for (const std::string& piece : SplitFileList(line)) {
      if ((piece.size() > 1 && piece[1] == ':') || piece.compare(0, 2, "\\\\") == 0)
        files.push_back(piece);
      else if (piece[0] == '\\')
        files.push_back(GetDrive() + piece);
      else
        files.push_back(NormalisePath(GetFolder() + piece));
    }
  return files;
}

std::vector<std::string> COsmoCfgProfile::GetFiles() const { return ResolveLines(ReadList("FILES")); }

std::vector<std::string> OutOfDateFiles(const std::vector<std::string>& outputs,
                                        const std::vector<std::string>& inputs) {
  std::vector<std::string> stale;
  for (const std::string& output : outputs) {
    ULONGLONG made = 0;
    if (!WriteTime(output, made)) {
      stale.push_back(output);
      continue;
    }
    for (const std::string& input : inputs) {
      ULONGLONG changed = 0;
      if (WriteTime(input, changed) && changed > made) stale.push_back(output);
    }
  }
  return stale;
}

}  // namespace osmocfg
