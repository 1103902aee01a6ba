// Working copies of the INI-style workspace and project files.  Every
// profile read and write of a registered file goes to its copy in
// "<temporary folder>\Zelt"; saving copies it back over the file,
// committing replaces the file by it.  The file itself is always replaced
// in one step (a temporary file beside it renamed over it), so a crash or
// a full disk never leaves it half written.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/base.h"

namespace zhost {

// A private-profile value (or, with a NULL section or key, the list of
// names separated by line feeds) of any length.
void GetProfileStringGrow(const char* section, const char* key, const char* defaultValue, std::string& text,
                          const char* file);

class CTempFile {
 public:
  // Picks the copy's name: "<TEMP or TMP or the file's folder>\Zelt\<name
  // with dots made underscores>_XXXXXX" (made unique), creating the Zelt
  // folder when needed; says which variable it used on standard output.
  CTempFile(const std::string& path, BOOL writeAlways);
  // Deletes the copy when it still exists, and the empty file Open made
  // when writing it failed (a full disk): no empty file stands for it.
  ~CTempFile();
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;

  // Fills the copy with the file's bytes; a missing file is created empty.
  BOOL Open();
  // Write-always or modified: the copy's bytes replace the file.  TRUE
  // when there is nothing to do and when the file cannot be opened for
  // writing (it stays modified); FALSE when the copy cannot be read or
  // the file not written.
  BOOL SaveBack();
  // Write-always or modified: the copy replaces the file and is gone.  A
  // read-only file is left alone (TRUE) unless write-always, which makes
  // it writable first.
  BOOL Commit();
  // The file's path when it is modified, not write-always and read-only.
  std::string GetReadOnlyPath() const;
  BOOL WriteString(const char* section, const char* key, const char* value, BOOL markModified);
  void GetString(const char* section, const char* key, const char* defaultValue, std::string& text) const;
  DWORD GetString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size) const;

  const std::string& GetTargetPath() const { return m_targetPath; }
  const std::string& GetCopyPath() const { return m_copyPath; }
  BOOL IsWriteAlways() const { return m_writeAlways; }
  BOOL IsModified() const { return m_modified; }

 private:
  std::string m_targetPath;
  std::string m_copyPath;
  BOOL m_writeAlways;
  BOOL m_modified = FALSE;
  BOOL m_madeEmpty = FALSE;    // Open made the file, and nothing was written to it since
  BOOL m_writeFailed = FALSE;  // a save or commit could not write the file
};

// The registered files by the exact path their caller gave.
class CTempFileManager {
 public:
  CTempFileManager();
  ~CTempFileManager();
  CTempFileManager(const CTempFileManager&) = delete;
  CTempFileManager& operator=(const CTempFileManager&) = delete;

  // TRUE when registered already (the first copy stays); otherwise makes
  // and fills the copy, FALSE (nothing registered) when that fails.
  BOOL Open(const char* path, BOOL writeAlways);
  // Unregisters the file and deletes its copy without saving.
  void Close(const char* path);
  void CloseAll();
  // Reads from the copy of a registered file; `text` stays as it was for
  // another path.
  void GetString(const char* section, const char* key, const char* defaultValue, std::string& text,
                 const char* path) const;
  // 0 for a path that is not registered.
  DWORD GetString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                  const char* path) const;
  // FALSE for a path that is not registered.
  BOOL WriteString(const char* section, const char* key, const char* value, const char* path, BOOL markModified);
  BOOL IsModified() const;
  // Saves every file back in turn; FALSE at the first failure.
  BOOL SaveAll();
  // The modified read-only files that a commit would leave alone.
  void GetReadOnlyModified(std::vector<std::string>& list) const;
  // Commits every file (all) or only the write-always ones; FALSE when one
  // could not be committed (told, its file as it was).
  BOOL CommitAll(BOOL all);

  CTempFile* Find(const char* path) const;

 private:
  std::map<std::string, std::unique_ptr<CTempFile>> m_files;
};

}  // namespace zhost
