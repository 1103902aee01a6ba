// The tracker's files: the profile (".zxp") naming the program and its
// object lists, one object list (".zxl") per build with the session code
// and the kernel objects' names, and one track data file (".zxk") per
// collection.  One line layout: the signature, the header's key=value
// lines, the section line and the body, written whole with CR LF.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ufilebasic.h"

namespace osmo {

// The folder of the active project the tracker files live in.
std::string& TrackerFolder();
// The generator of the profiles' "ZxlBaseName", seeded from the layer's
// clock at first use; tests seed it.
std::mt19937& TrackerRandom();
void SeedTrackerRandom(std::uint32_t seed);
// The ELF symbol hash over the bytes taken as signed characters, and the
// same over the bytes from last to first.
DWORD ElfHash(const std::string& bytes);
DWORD ReverseElfHash(const std::string& bytes);
// Whether a "DataDirectory" value may leave the project: absolute, with a
// drive, a '/', a '\' or "..".
bool LeavesTrackerFolder(const std::string& value);

}  // namespace osmo

class CTrackSession {
 public:
  virtual ~CTrackSession() = default;
  DWORD words[16] = {};
  // The words of this computer and user, the program, the profile and the
  // program's date.
  void Build(const std::string& programPath, const std::string& profilePath, const SYSTEMTIME& programTime);
  std::string Text() const;
  void Parse(const std::string& text);
};

class CTrackFileBasic {
 public:
  explicit CTrackFileBasic(const std::string& fileName);
  virtual ~CTrackFileBasic() = default;
  int LoadSection(const std::string& section);
  void GetValue(const std::string& key, std::string& value) const;
  int GetIntValue(const std::string& key) const;
  void SetValue(const std::string& key, const std::string& value);
  virtual int Save();
  const std::string& GetFileName() const { return fileName_; }
  int WriteTracksSection(const class CTrackObjectList& list);
  void NextListFileName(std::string& name);
  void CreateDataDirectory();

  std::string signature, sectionName;
  std::vector<std::string> header, body;

 protected:
  std::string fileName_;
  CUFileBasic file_;
};

class CTrackDataProfile : public CTrackFileBasic {
 public:
  explicit CTrackDataProfile(const std::string& programFileName);
  int Load();
  int Save() override;
  int GetObjectListFileName(std::string& name);
  int GetPreviousListFileName(std::string& name) const;
  int NextDataFileName(std::string& name);
  int SetBaseAndNextDataFileName(const std::string& base, std::string& name);

  std::string listName, baseName;
  DWORD dataNumber = 0;

 private:
  std::string programFileName_;
};

class CTrackObjectList : public CTrackFileBasic {
 public:
  using CTrackFileBasic::CTrackFileBasic;
  int Open(CTrackDataProfile& profile);
  int WriteObjectNames();
  int ApplyNames();
  std::string MakeBaseName() const;
  CTrackSession session;
};

class CTrackDataFile : public CTrackFileBasic {
 public:
  using CTrackFileBasic::CTrackFileBasic;
  void AddRecordLine(const std::string& text);
  std::string GetFullPath() const;
};
