#include "profiletable.h"

#include <cstdio>

#include "win/atomicfile.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace pilothub {

IMPLEMENT_DYNAMIC(CProfileTable, CObject)

namespace {

bool ReadWindowsFile(const std::string& path, std::string& bytes) {
  const std::string native = zw::ToNative(path);
  return !native.empty() && zw::ReadWholeFile(native, bytes);
}

bool WriteWindowsFile(const std::string& path, const std::string& bytes) {
  const std::string native = zw::ToNative(path);
  return !native.empty() && zw::WriteFileAtomic(native, bytes);
}

std::string SignedText(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%li", value);
  return text;
}

}  // namespace

std::string MakeWorkingCopy(const std::string& path) {
  std::string folder;
  for (const char* name : {"TEMP", "TMP"}) {
    const std::optional<std::string> value = zw::GetEnv(name);
    if (value && !value->empty()) {
      folder = *value;
      break;
    }
  }
  if (folder.empty()) folder = zw::FolderOf(path);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  folder += "\\Zelt";
  if (!zw::CreatePrivateFolder(folder)) return {};
  std::string prefix = zw::FileNameOf(path);
  for (char& c : prefix)
    if (c == '.') c = '_';
  prefix += '_';
  std::string name;
  if (!zw::CreatePrivateUniqueFile(folder, prefix, "", &name)) return {};
  return name;
}

void ClearReadOnly(const std::string& path) {
  if (path.empty()) return;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

bool CopyWhole(const std::string& from, const std::string& to) {
  std::string bytes;
  return !from.empty() && !to.empty() && ReadWindowsFile(from, bytes) && WriteWindowsFile(to, bytes);
}

void DeleteQuietly(const std::string& path) {
  if (path.empty()) return;
  ClearReadOnly(path);
  DeleteFileA(path.c_str());
}

CProfileTable::~CProfileTable() {
  settings_.reset();
  // The working copy was made with the name, written or not.
  DeleteQuietly(temporaryFile_);
  DeleteQuietly(temporaryLayoutFile_);
}

void CProfileTable::SetFileName(const std::string& path) {
  fileName_ = path;
  // Working copies of an earlier name are no longer reachable.
  if (!temporaryWritten_) DeleteQuietly(temporaryFile_);
  DeleteQuietly(temporaryLayoutFile_);
  if (path.empty()) {
    layoutFile_.clear();
    temporaryFile_.clear();
    temporaryLayoutFile_.clear();
    temporaryWritten_ = 0;
    return;
  }
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of("\\/");
  layoutFile_ =
      (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot)) + ".zdw";
  temporaryFile_ = MakeWorkingCopy(path);
  temporaryWritten_ = 0;
  temporaryLayoutFile_ = MakeWorkingCopy(layoutFile_);
  ClearReadOnly(layoutFile_);
  layoutCopied_ = CopyWhole(layoutFile_, temporaryLayoutFile_) ? 1 : 0;
}

void CProfileTable::RenameTo(const std::string& path) {
  const std::string oldTemporary = temporaryFile_, oldLayout = layoutFile_, oldTemporaryLayout = temporaryLayoutFile_;
  const long written = temporaryWritten_, copied = layoutCopied_;
  temporaryFile_.clear();
  temporaryLayoutFile_.clear();
  SetFileName(path);
  if (written && MoveFileExA(oldTemporary.c_str(), temporaryFile_.c_str(), MOVEFILE_REPLACE_EXISTING))
    temporaryWritten_ = 1;
  else
    DeleteQuietly(oldTemporary);
  MoveFileA(oldLayout.c_str(), layoutFile_.c_str());
  if (MoveFileExA(oldTemporaryLayout.c_str(), temporaryLayoutFile_.c_str(), MOVEFILE_REPLACE_EXISTING))
    layoutCopied_ = copied;
  else
    DeleteQuietly(oldTemporaryLayout);
}

void CProfileTable::DeleteLayout() {
  DeleteQuietly(layoutFile_);
  DeleteQuietly(temporaryLayoutFile_);
  layoutCopied_ = 0;
}

bool CProfileTable::Load() {
  if (settings_) return true;
  std::string bytes;
  if (!ReadWindowsFile(temporaryWritten_ ? temporaryFile_ : fileName_, bytes)) return false;
  auto settings = std::make_unique<ProfileSettings>();
  if (!settings->Read(bytes)) return false;
  settings_ = std::move(settings);
  return true;
}

void CProfileTable::CreateEmpty() { settings_ = std::make_unique<ProfileSettings>(); }

bool CProfileTable::Store(bool free) {
  if (!settings_) return true;
  if (temporaryFile_.empty()) return false;
  // A working copy given up by DiscardTemporary is made afresh.
  if (!temporaryWritten_ && GetFileAttributesA(temporaryFile_.c_str()) == INVALID_FILE_ATTRIBUTES) {
    temporaryFile_ = MakeWorkingCopy(fileName_);
    if (temporaryFile_.empty()) return false;
  }
  std::string bytes;
  if (!settings_->Write(bytes) || !WriteWindowsFile(temporaryFile_, bytes)) return false;
  temporaryWritten_ = 1;
  if (free) settings_.reset();
  return true;
}

bool CProfileTable::Commit() {
  bool ok = true;
  if (modified_) {
    // Settings never stored have no working copy to copy yet.
    if (!temporaryWritten_ && settings_) Store(false);
    ok = temporaryWritten_ && CopyWhole(temporaryFile_, fileName_);
  }
  const bool layout = CommitLayout();
  return ok && layout;
}

bool CProfileTable::CommitLayout() {
  ClearReadOnly(temporaryLayoutFile_);
  ClearReadOnly(layoutFile_);
  return CopyWhole(temporaryLayoutFile_, layoutFile_) || !layoutCopied_;
}

bool CProfileTable::DiscardTemporary(bool commit) {
  if (commit && !Commit()) return false;
  ClearReadOnly(temporaryFile_);
  if (!DeleteFileA(temporaryFile_.c_str())) return false;
  temporaryWritten_ = 0;
  return true;
}

long CProfileTable::ReadInt(const std::string& section, const std::string& key, long fallback) {
  if (!settings_) return fallback;
  if (const std::string* v = settings_->Find(section, key)) return ParseSettingInt(*v);
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(static_cast<ULONG>(fallback)));
  settings_->Set(section, key, text);
  return fallback;
}

long CProfileTable::ReadNumber(const std::string& section, const std::string& key, long fallback) {
  if (!settings_) return fallback;
  if (const std::string* v = settings_->Find(section, key)) return ParseSettingInt(*v);
  settings_->Set(section, key, SignedText(fallback));
  return fallback;
}

std::string CProfileTable::ReadString(const std::string& section, const std::string& key, const char* fallback) {
  if (!settings_) return fallback ? fallback : "";
  if (const std::string* v = settings_->Find(section, key)) return *v;
  if (!fallback) return {};
  settings_->Set(section, key, fallback);
  return fallback;
}

bool CProfileTable::WriteNumber(const std::string& section, const std::string& key, long value) {
  return WriteString(section, key, SignedText(value));
}

bool CProfileTable::WriteString(const std::string& section, const std::string& key, const std::string& text) {
  if (!settings_) return false;
  settings_->Set(section, key, text);
  return true;
}

bool CProfileTable::DeleteSection(const std::string& section) { return settings_ && settings_->DeleteSection(section); }

void CProfileTable::CopySectionsFrom(CProfileTable& other) {
  if (!settings_) CreateEmpty();
  if (!other.settings_) other.CreateEmpty();
  settings_->CopySectionsFrom(*other.settings_);
}

}  // namespace pilothub
