// SECFileSystem.

#include "toolkit/filesys.h"

#include <string>
#include <vector>

CString SECFileSystem::MakeCanonical(LPCSTR lpszPath) {
  std::string path = lpszPath ? lpszPath : "";
  for (char& c : path)
    if (c == '/') c = '\\';
  std::string prefix;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':') {
    prefix = path.substr(0, 2);
    pos = 2;
  } else if (path.rfind("\\\\", 0) == 0) {
    // \\server\share
    size_t server = path.find('\\', 2);
    size_t share = server == std::string::npos ? std::string::npos : path.find('\\', server + 1);
    prefix = path.substr(0, share);
    pos = share == std::string::npos ? path.size() : share;
  }
  bool rooted = pos < path.size() && path[pos] == '\\';
  bool trailing = path.size() > pos && path.back() == '\\';
  std::vector<std::string> parts;
  size_t i = pos;
  while (i <= path.size()) {
    size_t next = path.find('\\', i);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(i, next - i);
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!rooted)
        parts.push_back(part);  // a relative path keeps what it cannot resolve
    } else {
      parts.push_back(part);
    }
    i = next + 1;
  }
  std::string out = prefix;
  if (rooted) out += '\\';
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += '\\';
    out += parts[k];
  }
  if (trailing && !parts.empty()) out += '\\';
  return CString(out.c_str());
}

void SECFileSystem::SplitPath(LPCSTR lpszPath, CString* pDrive, CString* pDir, CString* pName, CString* pExt) {
  std::string path = lpszPath ? lpszPath : "";
  std::string drive;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    path = path.substr(2);
  }
  size_t slash = path.find_last_of("\\/");
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.rfind('.');
  std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  if (pDrive) *pDrive = drive.c_str();
  if (pDir) *pDir = dir.c_str();
  if (pName) *pName = name.c_str();
  if (pExt) *pExt = ext.c_str();
}
