// File names: how they are stored, checked and found, and temporary files.
#include <cstdio>

#include "run.h"
#include "toolchain/names.h"
#include "toolchain/uniquefile.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace qrexpand {

namespace {

bool hasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// Native absolute paths become Windows paths; separators become "\".
std::string windowsForm(const std::string& name) {
  std::string n = !name.empty() && name[0] == '/' ? zw::ToWindows(name) : name;
  for (char& c : n)
    if (c == '/') c = '\\';
  return n;
}

void stripTrailing(std::string& s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ';' || s.back() == '\\')) s.pop_back();
}

bool isFile(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string Run::native(const std::string& name) { return zw::ToNative(name); }

std::string Run::currentDirectory() const {
  char buf[4096];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  std::string dir = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string(".");
  dir = tc::lower_text(windowsForm(dir));
  stripTrailing(dir);
  return dir;
}

// A home or temporary folder from the environment.
std::string Run::folderName(const std::string& value) const {
  std::string v = tc::lower_text(windowsForm(value));
  stripTrailing(v);
  if (!hasDrive(v)) v = drive_ + v;
  return v;
}

void Run::checkFileName(const std::string& name) const {
  if (name.empty() || tc::has_illegal_file_chars(name.c_str())) throw FatalError{101, name};
  std::size_t slash = name.find_last_of("\\/");
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  std::size_t dot = last.rfind('.');
  if (dot != std::string::npos) {
    std::string ext = last.substr(dot + 1);
    if (ext.size() > 3 || ext.find_first_of("?*") != std::string::npos) throw FatalError{101, name};
  }
}

std::string Run::storeName(const std::string& given, bool isSource) const {
  checkFileName(given);
  std::string n = tc::lower_text(windowsForm(given));
  if (hasDrive(n)) return n;
  if (n[0] == '\\') return isSource ? drive_ + n : n;
  return cwd_ + "\\" + n;
}

std::string Run::findInclude(const std::string& name, bool quoted) const {
  std::string n = tc::lower_text(name);
  if ((!n.empty() && (n[0] == '\\' || n[0] == '/')) || (n.size() >= 2 && n[1] == ':')) {
    if (!isFile(n)) throw FatalError{20, n};
    return n;
  }
  std::vector<std::string> tried;
  if (quoted) {
    std::size_t slash = sourceName_.find_last_of("\\/");
    std::string dir = slash == std::string::npos ? cwd_ : sourceName_.substr(0, slash);
    tried.push_back(dir + "\\" + n);
  }
  for (const auto& d : includeDirs_) tried.push_back(d + "\\" + n);
  tried.push_back(familyHome_ + "\\include\\" + n);
  tried.push_back(toolHome_ + "\\include\\" + n);
  for (const auto& t : tried)
    if (isFile(t)) return t;
  throw FatalError{20, tried.back()};
}

// "<dir>\TPxxxxxx", created exclusively and open for writing and reading.
std::FILE* Run::createTemp(const std::string& dir, std::string& windowsName, std::string& nativeName) {
  std::string made;
  std::FILE* fp = native(dir).empty() ? nullptr : tc::open_unique_file(dir, "TP", made, nativeName);
  if (!fp) throw FatalError{20, dir + "\\TPXXXXXX"};
  windowsName = dir + "\\" + made.substr(made.size() - 8);
  return fp;
}

int Run::nameId(const std::string& name) {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  names_.push_back(name);
  return static_cast<int>(names_.size() - 1);
}

}  // namespace qrexpand
