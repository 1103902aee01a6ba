// Intel HEX and Motorola S-record memory files: reading a file into a list
// of areas, and writing target memory out as records.  Six formats, told
// apart by the file extension.
#pragma once

#include <cstdint>

#include "symbols/memimage.h"

namespace symstore {

constexpr int kFormatH16 = 256;
constexpr int kFormatH20 = 257;
constexpr int kFormatS16 = 258;
constexpr int kFormatS24 = 259;
constexpr int kFormatS32 = 260;
constexpr int kFormatH32 = 261;

// The format of a path's extension (no case), 0 for none.
int MemoryFileFormatCode(const char* path);
// The range [start, start + size - 1] lies within the format's addresses;
// an empty range fits any format.
bool FitsMemoryFileFormat(int code, std::uint32_t start, std::uint64_t size);
// The record's hex text without mark and checksum, summed: the Intel
// formats take the two's complement, the S formats the one's complement.
BYTE RecordChecksum(const char* hexText, int code);
// "CacheSize" of section "Memory" of the settings file, 1 to 0x7FFF.
int ReadCacheSizeSetting(std::int32_t& value);
// The installation folder whose "Config\SymStore\SymStore.ini" holds the
// settings: the folder above the running program's folder unless set.
void SetSettingsRoot(const char* folder);
// That settings file ("" when the program's path has too few folders).
CString SettingsFile();

class Mem : public FCLASS {
 public:
  static constexpr int kCacheSize = 2048;

  Mem() = default;
  ~Mem() override;

  using FCLASS::Read;
  using FCLASS::Write;
  void SetSaveOptions(const char* path, std::uint32_t start, std::uint64_t size, std::uint32_t outputAddress);
  int Read(const char* path);
  int ReadQuiet(int quiet);
  // size 0 writes the end record alone; the whole 32-bit space is
  // 0x100000000.  The file is replaced only when complete.
  int Write(const char* path, std::uint32_t start, std::uint64_t size, std::uint32_t outputAddress, int width);
  void FreeAreas();
  int AddRecordData(std::uint32_t address, int length, const BYTE* bytes);
  // 0 or the debugger's message number.
  DWORD ReadForSave(std::uint32_t address, int count, BYTE* out, int width);
  int FindRomGap(std::uint32_t& gapStart, std::uint32_t& gapEnd);

  // Work done and total of a long write (the file class's 32-bit counts
  // follow them, cut).
  std::uint64_t m_workTotal = 0;
  std::uint64_t m_workDone = 0;

  CSymStoreAreaPtrArray m_areas;
  CSymStoreArea* m_currentArea = nullptr;
  std::uint32_t m_saveStart = 0;
  std::uint64_t m_saveSize = 0;
  std::uint32_t m_saveOutput = 0;
  std::uint32_t m_cacheStart = 0;
  std::int32_t m_cacheLength = 0;
  BYTE m_cache[kCacheSize] = {};
  std::int32_t m_quiet = 0;

 private:
  int ReadIntel(int code);
  int ReadSRecords(int code);
  int FormatError(int line, DWORD number);
  void Report(DWORD group, DWORD number, const char* text1, const char* text2);
  void AddWork(std::uint64_t n);
};

void SortAreasByStart(CSymStoreAreaPtrArray& areas);

}  // namespace symstore
