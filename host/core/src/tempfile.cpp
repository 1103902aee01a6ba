/*
 * Edits to a profile file go into a working copy in a temp folder and reach the real file only on
 * request. The manager holds one CTempFile for each path, keyed by the path as spelled, and passes
 * its string calls on to that copy. Constructing a CTempFile chooses and creates the copy, Open
 * fills it from the target, WriteString changes it, and SaveBack or Commit writes its bytes to the
 * target. SaveBack keeps the copy for more edits, while Commit deletes it. Closing a file without
 * either drops its edits, as the destructor deletes the copy.
 */
#include "zelthost/tempfile.h"

#include <cstdio>
#include <vector>

#include "win/env.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/profile.h"
#include "win/textfile.h"
#include "win/winscope.h"
#include "zelthost/errorbox.h"
#include "zelthost/filecheck.h"

namespace zhost {

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// When the value fits, n is its length without the terminator and so is below the buffer size.
// Otherwise n is the size needed with the terminator, and the loop tries again with that much
// room, also when the value grew between two calls. An unset and an empty variable both give an
// empty string.
std::string EnvValue(const char* name) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.assign(n, '\0');
  }
}

// True for folders as well as files; a path whose attributes can't be read for whatever reason
// counts as absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Copies the source's bytes to the destination in blocks of 1024 bytes.
bool CopyFileContents(HANDLE from, HANDLE to) {
  if (SetFilePointer(from, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      SetFilePointer(to, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    return false;
  char block[1024];
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(from, block, sizeof block, &read, nullptr)) return false;
    if (read == 0) return true;
    // A write of fewer bytes than were read, as on a full disk, counts as a failure, so a cut copy
    // is not taken for a whole one.
    if (!WriteFile(to, block, read, &written, nullptr) || written != read) return false;
  }
}

// A file that can't be opened leaves bytes as it was; a read that fails midway leaves the part
// read so far, so the content counts only when the result is true.
bool ReadFileBytes(const std::string& path, std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  char block[4096];
  bool ok = true;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(h, block, sizeof block, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    bytes.append(block, read);
  }
  // CloseHandle may change the last error, and the callers show GetLastError() after a failure, so
  // the read's own error is put back.
  DWORD error = GetLastError();
  CloseHandle(h);
  SetLastError(error);
  return ok;
}

// Whether the file could be opened for writing (a missing file in an
// existing folder can be created).
bool CanWrite(const std::string& path) {
  // OPEN_EXISTING neither creates nor truncates, so this trial leaves the target's bytes alone.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return true;
  }
  // A missing folder gives ERROR_PATH_NOT_FOUND instead and so counts as not writable. The error
  // is still set on return, for SaveBack to show.
  return GetLastError() == static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
}

std::size_t LastSeparator(const std::string& path) {
  std::size_t p = path.find_last_of("\\/");
  return p;
}

}  // namespace

// A null section asks for the section names and a null key for the key names of a section. Such a
// list comes back in text with one name per line.
void GetProfileStringGrow(const char* section, const char* key, const char* defaultValue, std::string& text,
                          const char* file) {
  // No value is longer than its file: room for the whole file reads it in
  // one pass (a default longer than the file may take more).
  DWORD room = 260;
  // A file of 1000 bytes gives a room of 1002, one of 100 bytes keeps 260. The upper bound on the
  // size keeps the sum within a DWORD; a larger file starts at 260 and relies on the doubling
  // below.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (file && GetFileAttributesExA(file, GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
      data.nFileSizeLow < 0x80000000u - 2 && data.nFileSizeLow + 2 > room)
    room = data.nFileSizeLow + 2;
  // Read into the text itself, no copy between (a default in the text's
  // own bytes is kept apart first).
  std::string ownDefault;
  // The assign in the loop overwrites text, so a default pointing into it would be lost before it
  // is read. The end position is included because an empty default may point at the terminator.
  if (defaultValue && defaultValue >= text.data() && defaultValue <= text.data() + text.size()) {
    ownDefault = defaultValue;
    defaultValue = ownDefault.c_str();
  }
  DWORD n;
  for (;;) {
    text.assign(room, '\0');
    n = GetPrivateProfileStringA(section, key, defaultValue, text.data(), room, file);
    // A value or list that filled the room may have been cut.  The room
    // doubles, so a long value is read in a few passes.
    if (n + 1 == room || n + 2 == room) {
      // A cut value returns room - 1 and a cut list room - 2: with a room of 260, 259 or 258 leads
      // to another pass with 520. A result that just happens to have that length is only read once
      // more. Doubling 0x80000000 would wrap to 0, hence the stop.
      if (room >= 0x80000000u) break;  // as long as a DWORD room can be
      room *= 2;
      continue;
    }
    break;
  }
  text.resize(n);
  // Names in a list are separated by NULs. The ones at the end are dropped and the inner ones
  // become line breaks, so "one\0two\0" turns into "one\ntwo".
  if ((!section || !key) && !text.empty()) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    for (char& c : text)
      if (c == '\0') c = '\n';
  }
}

// ---------------------------------------------------------------- CTempFile

CTempFile::CTempFile(const std::string& path, BOOL writeAlways) : m_targetPath(path), m_writeAlways(writeAlways) {
  // The folder is taken from TEMP, then TMP, then the target's own folder, and for a target
  // without a folder from the current directory. A constructor can't return a failure, so a
  // refused folder shows in an empty m_copyPath.
  const std::size_t sep = LastSeparator(m_targetPath);
  std::string folder = EnvValue("TEMP");
  std::printf("Original TEMP variable is: %s\n", folder.c_str());
  if (folder.empty()) {
    folder = EnvValue("TMP");
    std::printf("Original TMP variable is: %s\n", folder.c_str());
  }
  std::fflush(stdout);
  if (folder.empty()) {
    if (sep != std::string::npos) {
      folder = m_targetPath.substr(0, sep);
    } else {
      char current[MAX_PATH * 4] = {};
      GetCurrentDirectoryA(sizeof current, current);
      folder = current;
    }
  }
  if (!folder.empty() && folder[0] == '/') folder = zw::ToWindows(folder);
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // With the trailing separators gone, "C:\Temp\" and "C:\Temp" both give "C:\Temp\Zelt".
  folder += "\\Zelt";
  // The folder may lie in a TEMP every user can write: it is this user's
  // alone, and one that someone else owns is not used.
  if (!zw::CreateOwnFolder(folder)) {
    // m_copyPath stays empty from here, which makes Open fail without a second message and the
    // destructor skip the deletion.
    ShowFileError(GetLastError(), folder);
    return;
  }

  // For "C:\Work\Demo.zws" the copy's name starts with "Demo_zws_" and a unique part follows. If
  // no unique file can be created, a fixed name is set instead, and Open then tries to create that
  // one and reports the error if it can't.
  std::string name = sep == std::string::npos ? m_targetPath : m_targetPath.substr(sep + 1);
  for (char& c : name)
    if (c == '.') c = '_';
  // The unique name is taken by creating the file, so no other copy can
  // get it between choosing and opening.
  if (!zw::CreateUniqueFile(folder, name + "_", "", &m_copyPath)) m_copyPath = folder + "\\" + name + "_XXXXXX";
}

// Edits not yet written back are lost here.
CTempFile::~CTempFile() {
  if (!m_copyPath.empty() && Exists(m_copyPath)) DeleteFileA(m_copyPath.c_str());
  // Only a target that Open itself created and that a later write failed to fill is removed, and
  // only while it is still an empty file. One that has gained bytes since then, from whatever
  // source, stays.
  if (m_madeEmpty && m_writeFailed) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(m_targetPath.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow == 0 &&
        data.nFileSizeHigh == 0 && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileA(m_targetPath.c_str());
  }
}

BOOL CTempFile::Open() {
  if (m_copyPath.empty()) return FALSE;  // its folder was refused, as said then
  // A folder, pipe or device is never copied (a pipe would be waited on, a device read without end).
  switch (CheckReadableFile(m_targetPath)) {
    case FileProblem::None:
    case FileProblem::Missing:
      break;
    default:
      ShowFileError(ERROR_ACCESS_DENIED, m_targetPath);
      return FALSE;
  }
  // The constructor has already created this file to hold its name, so CREATE_ALWAYS normally
  // reopens it and empties it before the copying.
  HANDLE copy = CreateFileA(m_copyPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (copy == INVALID_HANDLE_VALUE) {
    ShowFileError(GetLastError(), m_copyPath);
    return FALSE;
  }
  HANDLE target = CreateFileA(m_targetPath.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (target != INVALID_HANDLE_VALUE) {
    bool ok = CopyFileContents(target, copy);
    // Taken before the handles are closed, since closing may change the last error.
    DWORD error = GetLastError();
    CloseHandle(target);
    CloseHandle(copy);
    if (!ok) {
      ShowFileError(error, m_copyPath);
      return FALSE;
    }
    return TRUE;
  }
  // The target could not be opened for reading. If it exists all the same, CREATE_NEW below fails
  // and the error is shown.
  CloseHandle(copy);
  // A missing file is created empty; an existing one is never truncated.
  HANDLE created = CreateFileA(m_targetPath.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, 0, nullptr);
  if (created == INVALID_HANDLE_VALUE) {
    ShowFileError(GetLastError(), m_targetPath);
    return FALSE;
  }
  CloseHandle(created);
  // Tells the destructor that the empty target is this object's own work and may go if it is never
  // filled.
  m_madeEmpty = TRUE;
  return TRUE;
}

// Writes the copy's bytes over the target when the copy was modified or is write-always; otherwise
// there is nothing to do and that is a success. After a failure m_modified stays as it was, so a
// later call tries again.
BOOL CTempFile::SaveBack() {
  if (!m_writeAlways && !m_modified) return TRUE;
  std::string bytes;
  if (!ReadFileBytes(m_copyPath, bytes)) {
    ShowFileError(GetLastError(), m_copyPath);
    return FALSE;
  }
  if (!CanWrite(m_targetPath)) {
    ShowFileError(GetLastError(), m_targetPath);
    // A target that can't be opened for writing is reported but returns TRUE, so SaveAll goes on
    // with the other files. m_modified stays set, as nothing was saved.
    return TRUE;
  }
  if (!zw::WriteTextFile(m_targetPath, bytes, false)) {
    m_writeFailed = TRUE;
    ShowFileError(GetLastError(), m_targetPath);
    return FALSE;
  }
  m_modified = FALSE;
  // The target now holds saved content, so the destructor must not treat it as an unfilled file
  // any more, even if it was saved with no bytes.
  m_madeEmpty = FALSE;
  return TRUE;
}

// Gives the target's path only if Commit would leave its edits unwritten because the file is
// read-only. Write-always files are left out, since Commit clears the attribute for them.
std::string CTempFile::GetReadOnlyPath() const {
  if (!m_modified || m_writeAlways) return std::string();
  DWORD attributes = GetFileAttributesA(m_targetPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return std::string();
  return m_targetPath;
}

// The last step for a file: on success the copy is deleted, so a later WriteString fails until the
// path is closed and opened again.
BOOL CTempFile::Commit() {
  if (!m_writeAlways && !m_modified) return TRUE;
  DWORD attributes = GetFileAttributesA(m_targetPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    ShowFileError(GetLastError(), m_targetPath);
    return FALSE;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    // The edits stay in the copy only, and this is no failure; GetReadOnlyPath lets a caller find
    // such files beforehand.
    if (!m_writeAlways) return TRUE;
    // The attribute has to go before the write, and it is not set again afterwards.
    if (!SetFileAttributesA(m_targetPath.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
      ShowFileError(GetLastError(), m_targetPath);
      return FALSE;
    }
  }
  std::string bytes;
  if (!ReadFileBytes(m_copyPath, bytes)) {
    ShowFileError(GetLastError(), m_copyPath);
    return FALSE;
  }
  if (!zw::WriteTextFile(m_targetPath, bytes, false)) {
    m_writeFailed = TRUE;
    ShowFileError(GetLastError(), m_targetPath);
    return FALSE;
  }
  m_madeEmpty = FALSE;
  DeleteFileA(m_copyPath.c_str());
  return TRUE;
}

BOOL CTempFile::WriteString(const char* section, const char* key, const char* value, BOOL markModified) {
  // WritePrivateProfileStringA creates a missing file, so without this check a lost copy would
  // come back holding just this one key, and saving would replace the whole target with it.
  if (!Exists(m_copyPath)) {
    ShowError(HostString(kIdsWorkingCopyMissing) + "\n" + m_copyPath);
    return FALSE;
  }
  if (!WritePrivateProfileStringA(section, key, value, m_copyPath.c_str())) {
    ShowFileError(GetLastError(), m_copyPath);
    return FALSE;
  }
  // With markModified FALSE the copy changes but the file is not marked for saving. An earlier
  // mark is kept; only a successful SaveBack clears it.
  if (markModified) m_modified = TRUE;
  return TRUE;
}

void CTempFile::GetString(const char* section, const char* key, const char* defaultValue, std::string& text) const {
  GetProfileStringGrow(section, key, defaultValue, text, m_copyPath.c_str());
}

// Reads in one pass into the caller's buffer: a longer value is cut to size - 1 characters, unlike
// in the growing form above.
DWORD CTempFile::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                           DWORD size) const {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, m_copyPath.c_str());
}

// ---------------------------------------------------------------- CTempFileManager

CTempFileManager::CTempFileManager() = default;

CTempFileManager::~CTempFileManager() {
  if (!m_files.empty()) CloseAll();
}

// Opening a path that is already registered succeeds and keeps the first copy, its edits and its
// first writeAlways; the new flag is ignored. A null path counts as an empty one.
BOOL CTempFileManager::Open(const char* path, BOOL writeAlways) {
  const std::string p = path ? path : "";
  if (m_files.count(p)) return TRUE;
  auto file = std::make_unique<CTempFile>(p, writeAlways);
  // The file enters the map only once it is open. On failure the unique_ptr destroys it here,
  // which also deletes its copy.
  if (!file->Open()) return FALSE;
  m_files.emplace(p, std::move(file));
  return TRUE;
}

// Erasing destroys the CTempFile and with it the copy, without saving. An unknown path changes
// nothing.
void CTempFileManager::Close(const char* path) { m_files.erase(path ? path : ""); }

void CTempFileManager::CloseAll() { m_files.clear(); }

// The map keeps ownership, so the pointer is valid only until Close or CloseAll removes the file.
// The path must be spelled as it was for Open.
CTempFile* CTempFileManager::Find(const char* path) const {
  auto it = m_files.find(path ? path : "");
  return it == m_files.end() ? nullptr : it->second.get();
}

// For a path that isn't open, text is left untouched and the default is not used.
void CTempFileManager::GetString(const char* section, const char* key, const char* defaultValue, std::string& text,
                                 const char* path) const {
  if (const CTempFile* f = Find(path)) f->GetString(section, key, defaultValue, text);
}

DWORD CTempFileManager::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                  DWORD size, const char* path) const {
  // For a path that isn't open the result is 0 and the buffer isn't written, not even with a
  // terminator, so its old content remains.
  const CTempFile* f = Find(path);
  return f ? f->GetString(section, key, defaultValue, buffer, size) : 0;
}

BOOL CTempFileManager::WriteString(const char* section, const char* key, const char* value, const char* path,
                                   BOOL markModified) {
  CTempFile* f = Find(path);
  return f ? f->WriteString(section, key, value, markModified) : FALSE;
}

BOOL CTempFileManager::IsModified() const {
  for (const auto& [path, file] : m_files)
    if (file->IsModified()) return TRUE;
  return FALSE;
}

// Stops at the first file that fails, so files after it are not saved and keep their modified
// mark.
BOOL CTempFileManager::SaveAll() {
  for (const auto& [path, file] : m_files)
    if (!file->SaveBack()) return FALSE;
  return TRUE;
}

void CTempFileManager::GetReadOnlyModified(std::vector<std::string>& list) const {
  list.clear();
  for (const auto& [path, file] : m_files) {
    std::string readOnly = file->GetReadOnlyPath();
    if (!readOnly.empty()) list.push_back(file->GetTargetPath());
  }
}

// Unlike SaveAll this goes on after a failure, and FALSE means at least one file failed. With all
// FALSE only the write-always files are committed.
BOOL CTempFileManager::CommitAll(BOOL all) {
  BOOL committed = TRUE;
  for (const auto& [path, file] : m_files)
    if ((all || file->IsWriteAlways()) && !file->Commit()) committed = FALSE;
  return committed;
}

}  // namespace zhost
