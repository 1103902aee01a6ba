// Readers of the tracker's files: track data files (".zxk") into a
// TrackData, object list files (".zxl") into an ObjectListData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "timeline/model.h"
#include "timeline/runtime.h"

namespace timeline {

// Lines of a file read whole: CR LF reads as one line end, as text mode does.
class LineSource {
 public:
  explicit LineSource(std::string bytes) : bytes_(std::move(bytes)) {}
  enum Result { kLine, kEnd, kBad };
  // One line into a buffer of bufSize bytes with its line end: kBad when it
  // does not fit or has no line end (unless lastMayBeOpen and it is the
  // last line of the file).
  Result Next(std::string& line, std::size_t bufSize, bool lastMayBeOpen = false);

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Reads a file (Windows or native path) whole; false when it cannot be opened.
bool ReadTrackerFile(const std::string& path, std::string& bytes);

// The RTOS kind of a signature line's text (without its line end).
int RtosKindOfSignature(const std::string& signatureLine);
// Signature and header up to "[Tracks]"; 0 or -1.
int ReadTrackHeader(LineSource& source, TrackData* data);

// How a reader decodes: Quor files, Quor-reader files of unknown kind, the
// I4 edition, Vorn files.
enum class ReaderMode { kQuor, kQuorUnknown, kI4, kVorn };

class CTRKFile {
 public:
  CTRKFile() = default;
  virtual ~CTRKFile();
  CTRKFile(const CTRKFile&) = delete;
  CTRKFile& operator=(const CTRKFile&) = delete;

  // The decoded file (kept in m_pData) or null; *pTimeWarning -1 when time
  // stamps go back, which is no failure.
  virtual TrackData* Load(const char* path, int* pTimeWarning);

  CRTOS* m_pRtos = nullptr;
  TrackData* m_pData = nullptr;
  CTotalRunTimeOfEachTask* m_pRunTime = nullptr;

 protected:
  using Mode = ReaderMode;
  virtual Mode ModeFor(int rtosKind) const = 0;
  virtual CTotalRunTimeOfEachTask* MakeRunTime() const { return new CTotalRunTimeOfEachTask; }
  void Clear();

 private:
  // Load's work; memory running out fails the load there.
  TrackData* LoadEvents(const char* path, int* pTimeWarning);
};

class CTRKFileQuor : public CTRKFile {
 protected:
  Mode ModeFor(int rtosKind) const override { return rtosKind == kRtosUnknown ? Mode::kQuorUnknown : Mode::kQuor; }
};

class CTRKFileQuori4 : public CTRKFileQuor {
 protected:
  Mode ModeFor(int) const override { return Mode::kI4; }
  CTotalRunTimeOfEachTask* MakeRunTime() const override { return new COsmoQuori4TotalRunTimeOfEachTask; }
};

class CTRKFileVorn : public CTRKFile {
 protected:
  Mode ModeFor(int) const override { return Mode::kVorn; }
};

// The RTOS kind of a file's signature, -1 when it cannot be opened or its
// header is not acceptable.
int GetFileRtosKind(const char* path);

struct ObjectListEntry {
  ObjectListEntry* next = nullptr;
  std::uint32_t id = 0;
  int kind = 0;
  std::string name;
};

struct ObjectListData {
  std::string signature;
  std::string sessionCode;
  std::uint16_t date[7] = {};
  std::string comment;
  std::string project;
  // Each kind's entries, ascending signed id, linked through `next`.
  std::vector<ObjectListEntry> entries[kObjectKinds];
};

class CTRLFile {
 public:
  CTRLFile() = default;
  virtual ~CTRLFile();
  CTRLFile(const CTRLFile&) = delete;
  CTRLFile& operator=(const CTRLFile&) = delete;

  ObjectListData* Load(const char* path);
  // The first entry of a kind, null above 15 or without data.
  ObjectListEntry* GetEntries(int kind);

  ObjectListData* m_pData = nullptr;
};

}  // namespace timeline
