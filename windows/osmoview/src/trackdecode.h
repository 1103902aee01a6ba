// The kernel log's decoding: each kernel's entry layout, the records one
// entry gives (a current and a previous record of five numbers and a
// text), the decoder that turns a capture's (field offset, value) pairs
// into records, and the helpers that add time stamps or call texts.
#pragma once

#include <memory>
#include <vector>

#include "ufilebasic.h"
#include "win/base.h"

// The log's layout: field offsets (then the entry size), widths, where
// entry 0 lies and how many entries there are.
class CTrackStruct {
 public:
  virtual ~CTrackStruct() = default;
  DWORD fieldCount = 0;
  std::vector<LONG> offsets;  // fieldCount + 1
  std::vector<LONG> widths;
  DWORD logAddress = 0;
  DWORD entryCount = 0;
  LONG NextOffset(LONG offset) const;
  LONG WidthAt(LONG offset) const;
  LONG EntrySize() const { return offsets.empty() ? 0 : offsets.back(); }
  LONG OffsetOf(DWORD address) const;
};
// The layout of the loaded kernel kind (the Vorn layout for any other kind).
std::unique_ptr<CTrackStruct> CreateTrackStruct();

class CTrackData : public CTrackRecordPair {
 public:
  virtual ~CTrackData() = default;
  virtual void Begin(int recordClass);
  // 0, -7 (a field the entry cannot have) or -8 (a class not decoded).
  virtual int Put(LONG offset, LONG value) = 0;
  void MarkError(LONG offset, LONG value);
  LONG fieldState = 0;
  LONG complete = 0;
  DWORD logAddress = 0;

 protected:
  Record& Cur() { return *current; }
  Record& Prev() { return *previous; }
  static Record Make(int f0) {
    Record r;
    for (int& v : r.values) v = -1;
    r.values[0] = f0;
    return r;
  }
};
class CTrackDataOsmoQuor : public CTrackData {
 public:
  void Begin(int recordClass) override;
  int Put(LONG offset, LONG value) override;
};
class CTrackDataOsmoQuori4 : public CTrackData {
 public:
  void Begin(int recordClass) override;
  int Put(LONG offset, LONG value) override;
};
class CTrackDataOsmoVorn : public CTrackData {
 public:
  int Put(LONG offset, LONG value) override;
};
std::unique_ptr<CTrackData> CreateTrackData();

// Where the decoder's pairs come from: a capture's offsets and values.
// The linear walk; ring targets walk otherwise.
class CTrackDataLog;
class CTrackPairSource {
 public:
  virtual ~CTrackPairSource() = default;
  virtual int FindRecordStart(int index, CTrackDataLog* decoder);
  virtual int NextPair(int& index, LONG& offset, LONG& value);
  std::vector<LONG> offsets, values;
  DWORD entryCount = 1;
};

class CTrackDataOption {
 public:
  virtual ~CTrackDataOption() = default;
  virtual int Init() = 0;
  virtual void Apply(CTrackData& data, LONG offset, LONG value) = 0;
  LONG timerInterrupt = 0;
  DWORD ticks = 0, periodMs = 0, lastTime = 0, countPerMsec = 0;
  bool enabled = false;
};
// Time stamps from the offset-6 timer count (Quor: log flag 0x80; i4: 0x400).
class CTrackTimeStamp : public CTrackDataOption {
 public:
  explicit CTrackTimeStamp(bool i4 = false) : i4_(i4) {}
  int Init() override;
  void Apply(CTrackData& data, LONG offset, LONG value) override;
  DWORD ToMicroseconds(DWORD count);

 private:
  bool i4_;
};
class CTrackTimeStampOsmoQuori4 : public CTrackTimeStamp {
 public:
  CTrackTimeStampOsmoQuori4() : CTrackTimeStamp(true) {}
};
// The texts of the system calls that log a number pair or eight characters.
class CTrackSystemCallLog : public CTrackDataOption {
 public:
  explicit CTrackSystemCallLog(bool i4 = false) : i4_(i4) {}
  int Init() override { return 1; }
  void Apply(CTrackData& data, LONG offset, LONG value) override;

 private:
  bool i4_;
  DWORD a_ = 0, b_ = 0;
  char characters_[9] = {};
};
class CTrackSystemCallLogOsmoQuori4 : public CTrackSystemCallLog {
 public:
  CTrackSystemCallLogOsmoQuori4() : CTrackSystemCallLog(true) {}
};

class CTrackDataLog {
 public:
  virtual ~CTrackDataLog() = default;
  virtual int GetStartMarker(LONG& offset, LONG& value);
  virtual int Classify(LONG code) = 0;
  // 0, -9 (no record could be made) or the last failing Put's answer.
  int Decode(CTrackPairSource& target);
  std::vector<std::unique_ptr<CTrackData>> records;
  std::unique_ptr<CTrackDataOption> helper;
};
class CTrackDataLogOsmoQuor : public CTrackDataLog {
 public:
  CTrackDataLogOsmoQuor();
  int GetStartMarker(LONG& offset, LONG& value) override;
  int Classify(LONG code) override;
};
class CTrackDataLogOsmoQuori4 : public CTrackDataLog {
 public:
  CTrackDataLogOsmoQuori4();
  int GetStartMarker(LONG& offset, LONG& value) override;
  int Classify(LONG code) override;
};
class CTrackDataLogOsmoVorn : public CTrackDataLog {
 public:
  int Classify(LONG code) override;
};
std::unique_ptr<CTrackDataLog> CreateDataLog();
