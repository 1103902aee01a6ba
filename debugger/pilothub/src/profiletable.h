// CProfileTable: one debugger profile of the current project, its settings
// (in memory or in its working copy) and its files.
#pragma once

#include <memory>
#include <string>

#include "mfc/object.h"
#include "profilefile.h"

namespace pilothub {

class CProfileTable : public CObject {
  DECLARE_DYNAMIC(CProfileTable)

 public:
  CProfileTable() = default;
  CProfileTable(const CProfileTable&) = delete;
  CProfileTable& operator=(const CProfileTable&) = delete;
  ~CProfileTable() override;

  // Names the profile file; a non-empty name gets new working copies and
  // the layout companion copied to its working copy.
  void SetFileName(const std::string& path);
  // A new name for the profile whose files were moved: the working copies
  // and the layout companion follow it.
  void RenameTo(const std::string& path);
  // Deletes the layout companion and its working copy.
  void DeleteLayout();
  // Reads the working copy (once written) or the file; true also when the
  // settings are in memory already.
  bool Load();
  // Writes the settings to the working copy, whole or not at all; frees
  // them after success when asked.  True when nothing was in memory.
  bool Store(bool free);
  // Copies the working copy over the file when modified, then the layout.
  bool Commit();
  bool CommitLayout();
  bool DiscardTemporary(bool commit);
  // Settings that start empty (a session profile).
  void CreateEmpty();
  void FreeSettings() { settings_.reset(); }
  bool HasSettings() const { return settings_ != nullptr; }

  long ReadInt(const std::string& section, const std::string& key, long fallback);
  long ReadNumber(const std::string& section, const std::string& key, long fallback);
  // fallback null: a missing entry reads empty and nothing is stored.
  std::string ReadString(const std::string& section, const std::string& key, const char* fallback);
  bool WriteNumber(const std::string& section, const std::string& key, long value);
  bool WriteString(const std::string& section, const std::string& key, const std::string& text);
  bool DeleteSection(const std::string& section);
  void CopySectionsFrom(CProfileTable& other);

  bool IsModified() const { return modified_ != 0; }
  void SetModified(long flag) { modified_ = flag; }

  const std::string& FileName() const { return fileName_; }
  const std::string& TemporaryFile() const { return temporaryFile_; }
  const std::string& LayoutFile() const { return layoutFile_; }
  const std::string& TemporaryLayoutFile() const { return temporaryLayoutFile_; }
  std::string projectPath;
  long active = 0;

 private:
  std::unique_ptr<ProfileSettings> settings_;
  std::string fileName_;
  std::string temporaryFile_;
  std::string layoutFile_;
  std::string temporaryLayoutFile_;
  long modified_ = 0;
  long temporaryWritten_ = 0;
  long layoutCopied_ = 0;
};

// The name a working copy of `path` gets: "<TEMP>\Zelt\<name with "." as
// "_">_" and six unique characters; the file is made, empty and for its
// owner only, in a folder made for the owner when missing.  Empty when it
// cannot be made.
std::string MakeWorkingCopy(const std::string& path);

// File helpers of the profile members (Windows names).
void ClearReadOnly(const std::string& path);
bool CopyWhole(const std::string& from, const std::string& to);
void DeleteQuietly(const std::string& path);

}  // namespace pilothub
