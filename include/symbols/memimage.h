// Memory images: runs of consecutive target bytes kept on the host.
// CSymStorePage holds up to 256 consecutive bytes from wherever its first
// byte lies, CSymStoreArea a gap-free run of pages, CSymStoreAreaManager an
// image (a list of areas in ascending order of start) and the machinery
// that writes it to the target through an ImageTarget.  No page or area
// holds a byte beyond 0xFFFFFFFF: writes that would run past the top of the
// address space keep only the bytes up to it.
#pragma once

#include <cstdint>

#include "mfc/coll.h"
#include "mfc/templ.h"
#include "symbols/fclass.h"

class CSymStorePage {
 public:
  static constexpr int kSize = 256;

  void Reset();
  BOOL Contains(DWORD address) const;
  BOOL IsNext(DWORD address) const;
  BOOL IsFull() const;
  // Appends at start + used; written tells how many bytes were taken.
  int WriteData(DWORD address, int length, const BYTE* bytes, int& written);
  // Copies the held bytes from address on; length is cut to what is held.
  int ReadData(DWORD& address, int& length, BYTE* out) const;
  void Relocate(DWORD from, int size, int delta);
  void Dump(CStdioFile& file) const;

  DWORD m_start = 0;
  std::int32_t m_used = 0;
  BYTE m_data[kSize] = {};
  std::int32_t m_inUse = 0;
};

using CSymStorePagePtrArray = CTypedPtrArray<CPtrArray, CSymStorePage*>;

class CSymStoreArea {
 public:
  CSymStoreArea() = default;
  CSymStoreArea(const CSymStoreArea&) = delete;
  CSymStoreArea& operator=(const CSymStoreArea&) = delete;
  virtual ~CSymStoreArea();

  void Clear();
  BOOL IsNext(DWORD address) const;
  BOOL Contains(DWORD address) const;
  std::int32_t SizeOrZero() const { return m_inUse ? m_total : 0; }
  BOOL Overlaps(DWORD address, DWORD length) const;
  BOOL Clip(DWORD& address, DWORD& length) const;
  CSymStorePage* LastPage() const;
  CSymStorePage* FindPage(DWORD address) const;
  int WriteData(DWORD address, int length, const BYTE* bytes);
  void Relocate(DWORD from, int size, int delta);
  void Dump(CStdioFile& file) const;
  // Address one past the last held byte, in 64 bits so that an area that
  // ends at 0xFFFFFFFF has no next address.
  std::uint64_t End() const { return std::uint64_t{m_start} + static_cast<std::uint32_t>(m_total); }

  CSymStorePagePtrArray m_pages;
  DWORD m_start = 0;
  std::int32_t m_total = 0;
  std::int32_t m_inUse = 0;
};

using CSymStoreAreaPtrArray = CTypedPtrArray<CPtrArray, CSymStoreArea*>;

// What an image needs of the target: the debugger server's write, the
// highest address and SymStore's reporting.  TargetWrite answers 0 or the
// debugger's error number.
class ImageTarget {
 public:
  virtual ~ImageTarget() = default;
  virtual DWORD TargetWrite(DWORD address, int length, const BYTE* bytes, int width) = 0;
  virtual DWORD GetTargetMaxAddress() = 0;
  virtual int ReportMessage(DWORD group, DWORD number, LPCSTR text1, LPCSTR text2, int flags) = 0;
  // "first - last", smaller address first.
  virtual CString FormatAddressRange(DWORD first, DWORD last);
};

class CSymStoreAreaManager : public FCLASS {
 public:
  static constexpr int kWriteBufferSize = 2048;

  CSymStoreAreaManager() = default;
  ~CSymStoreAreaManager() override;

  void BeginArea();
  void EndArea();
  int AddData(DWORD address, int length, const BYTE* bytes);
  int CopyAreas(const CSymStoreAreaPtrArray& areas);
  std::int32_t TotalSize() const;
  CSymStoreArea* FindArea(DWORD address) const;
  int ReadByte(DWORD address, BYTE& out) const;
  void FreeAreas();
  void SetWriteOptions(DWORD first, DWORD second, std::int32_t offset, int width);
  void SetTarget(ImageTarget* target) { m_target = target; }
  int WriteImageToTarget();
  int WriteToTarget(DWORD address, int length, const BYTE* bytes);
  int FlushToTarget();
  BOOL ClipToBounds(DWORD& first, DWORD& last) const;
  int DebugDump();

  CSymStoreAreaPtrArray m_areas;
  CSymStoreArea* m_current = nullptr;
  CString m_name;
  DWORD m_bufferStart = 0;
  BYTE m_writeBuffer[kWriteBufferSize] = {};
  std::int32_t m_bufferFill = 0;
  DWORD m_lowerBound = 0;
  DWORD m_upperBound = 0xFFFFFFFF;
  std::int32_t m_writeOffset = 0;
  std::int32_t m_writtenFlag = 0;
  std::int32_t m_accessWidth = 1;

 private:
  int Report(DWORD group, DWORD number, LPCSTR text2, int flags);
  ImageTarget* m_target = nullptr;
};

// Width 1 always passes; 2 and 4 need both ends of the range (and, for a
// memory file, the offset) on multiples of the width.
BOOL IsWriteRangeAligned(DWORD first, DWORD second, int width, std::int32_t offset = 0);

// The process-wide image table.  Slot 0 is the main image (made on first
// request); handles of named images are handle-table tokens, 0 means the
// main image.
CSymStoreAreaManager* GetImage(DWORD handle);
int CreateNamedImage(LPCSTR name, DWORD* handle);
void DeleteImage(DWORD handle);
void DeleteAllImages();
void ResetImageTable();
