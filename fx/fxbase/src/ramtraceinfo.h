// The block descriptors of FxBase's RAM monitor and RAM trace: the blocks
// of target bytes the hardware watches, one cell per byte, and the four
// kinds that place areas and pages in them and read them back.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "oleaut/variant.h"

class CTetherRamTrace;

namespace fxbase {

// The module's alignment unit: block starts round down to it, lengths up.
ULONG RamAlignUnit();
void SetRamAlignUnit(ULONG unit);

// Status bits of a cell: 1 read from the target; 2 and 4 per kind.
inline constexpr BYTE kCellRead = 1;
inline constexpr BYTE kCellAccess = 2;
inline constexpr BYTE kCellChanged = 4;

struct RamtraceCell {
  LONG count = 0;  // registrations of the byte
  BYTE data = 0;
  BYTE status = 0;
  BYTE previous = 0;
  LONG traceNumber = 0;
};

struct CRamtraceBlockInfo {
  ULONG start = 0xFFFFFFFF;  // 0xFFFFFFFF: free
  LONG refCount = 0;
  std::vector<RamtraceCell> cells;
  LONG mapNumber = 0;
  bool inUse = false;
  LONG key = 0;

  LONG CellCount() const { return static_cast<LONG>(cells.size()); }
  void SetCellCount(LONG n) { cells.assign(n > 0 ? static_cast<std::size_t>(n) : 0, RamtraceCell()); }
  // In use, starting at the address rounded down to the unit.
  void Claim(ULONG address, ULONG unit);
  // Back to free: cells as given, no registrations.
  void Reset(BYTE data);
};

// Bytes and their status for a range, as the result arrays carry them.
struct RamtraceDataRecord {
  std::vector<BYTE> data;
  std::vector<BYTE> status;
};

class CRamtraceInfo {
 public:
  virtual ~CRamtraceInfo() = default;
  virtual HRESULT ReadAll() = 0;
  virtual HRESULT AddArea(ULONG address, LONG size) = 0;
  virtual HRESULT RemoveArea(ULONG address, LONG size) = 0;
  virtual LONG CanAddArea(ULONG address, LONG size) = 0;
  virtual LONG GetTotalSize() = 0;
  virtual LONG GetFreeSize() = 0;
  virtual HRESULT ReadPage(ULONG address, LONG key) = 0;
  virtual HRESULT AddPage(LONG* address, LONG key) = 0;
  virtual HRESULT RemovePage(ULONG address, LONG key) = 0;
  virtual std::optional<RamtraceDataRecord> GetPageData(ULONG address, LONG key) = 0;
  virtual CRamtraceBlockInfo* FindBlock(ULONG address) = 0;
  virtual CRamtraceBlockInfo* FindFreeBlock() = 0;
  virtual RamtraceCell* GetCell(ULONG address) = 0;
  virtual LONG ReleaseCell(ULONG address);
  virtual HRESULT ReadDirect();
  virtual HRESULT ControlRamtrace(LONG mode);
  virtual std::size_t ActiveCount() const { return active_.size(); }
  // The unit a newly claimed block's start is rounded down to.
  virtual ULONG ClaimUnit() const { return RamAlignUnit(); }

  // The bytes of [start, start + n) when a used block holds them all.
  std::optional<RamtraceDataRecord> DataRecord(ULONG start, LONG n);
  // Removes status 2 and 4 from the cells of [start, start + n).
  void ClearStatus(ULONG start, LONG n);
  // One more registration of a byte, in its block or a newly claimed one.
  bool ReserveByte(ULONG address);

  SHORT pageSize = 0;
  SHORT pageCount = 0;

 protected:
  LONG pageBlocks_ = 0;
  std::vector<CRamtraceBlockInfo*> active_;
  LONG blockCount_ = 0;
  LONG blockLength_ = 0;
};

// The kinds with a fixed table of equal blocks.
class CRamtraceTableInfo : public CRamtraceInfo {
 public:
  CRamtraceBlockInfo* FindBlock(ULONG address) override;
  CRamtraceBlockInfo* FindFreeBlock() override;
  RamtraceCell* GetCell(ULONG address) override;
  ULONG ClaimUnit() const override { return static_cast<ULONG>(blockLength_); }
  LONG BlockCount() const { return blockCount_; }
  LONG BlockLength() const { return blockLength_; }
  const std::vector<CRamtraceBlockInfo>& Table() const { return table_; }

 protected:
  void MakeTable(LONG count, LONG length);
  std::vector<CRamtraceBlockInfo> table_;
};

// Monitor kind 1: equal blocks, each with its own map number.
class CRamMoniterInfo1 : public CRamtraceTableInfo {
 public:
  CRamMoniterInfo1();
  HRESULT ReadAll() override;
  HRESULT AddArea(ULONG address, LONG size) override;
  HRESULT RemoveArea(ULONG address, LONG size) override;
  LONG CanAddArea(ULONG address, LONG size) override;
  LONG GetTotalSize() override { return -1; }
  LONG GetFreeSize() override { return -1; }
  HRESULT ReadPage(ULONG address, LONG key) override;
  HRESULT AddPage(LONG* address, LONG key) override;
  HRESULT RemovePage(ULONG address, LONG key) override;
  std::optional<RamtraceDataRecord> GetPageData(ULONG address, LONG key) override;

 private:
  LONG TakeMapNumber(CRamtraceBlockInfo& block);
  void FreeMapNumber(CRamtraceBlockInfo& block);
  LONG BlocksPerPage() const;
  std::vector<SHORT> mapNumbers_;
};

// Monitor kinds 2 and 3: up to a largest count of blocks of varying length.
class CRamMoniterInfo2 : public CRamtraceInfo {
 public:
  CRamMoniterInfo2(LONG blockSize, LONG maxPage, LONG align, SHORT kind);
  ~CRamMoniterInfo2() override;
  HRESULT ReadAll() override;
  HRESULT AddArea(ULONG address, LONG size) override;
  HRESULT RemoveArea(ULONG address, LONG size) override;
  LONG CanAddArea(ULONG address, LONG size) override;
  LONG GetTotalSize() override { return -1; }
  LONG GetFreeSize() override { return -1; }
  HRESULT ReadPage(ULONG address, LONG key) override;
  HRESULT AddPage(LONG* address, LONG key) override;
  HRESULT RemovePage(ULONG address, LONG key) override;
  std::optional<RamtraceDataRecord> GetPageData(ULONG address, LONG key) override;
  CRamtraceBlockInfo* FindBlock(ULONG address) override;
  CRamtraceBlockInfo* FindFreeBlock() override { return nullptr; }
  RamtraceCell* GetCell(ULONG address) override;
  HRESULT ControlRamtrace(LONG mode) override;
  const std::vector<CRamtraceBlockInfo*>& Active() const { return active_; }

 private:
  bool CanCover(const CRamtraceBlockInfo& block, ULONG address, LONG size, LONG limit) const;
  void Cover(CRamtraceBlockInfo& block, ULONG address, LONG size);
  LONG RemoveRange(CRamtraceBlockInfo& block, ULONG address, LONG size);
  // The map of every block to the target: 0, or the target's answer.
  int SendMap();
  void ClearMap(std::size_t position);
  int ReadBlock(std::size_t position, bool store, bool byPosition);
  void Drop(std::size_t position);
  // A map the target refused: this call's block given back.
  HRESULT Refused(int answer, std::size_t position, ULONG address, LONG size, bool created);

  LONG largestLength_;
  LONG largestCount_;
  SHORT kind_;
};

// Trace kinds other than 2: every reserved byte numbered for the target.
class CRamtraceInfo0 : public CRamtraceTableInfo {
 public:
  CRamtraceInfo0(LONG blockSize, LONG traceKind, LONG wordMode) : CRamtraceInfo0(blockSize, traceKind, wordMode, -1) {}
  HRESULT ReadAll() override;
  HRESULT AddArea(ULONG address, LONG size) override;
  HRESULT RemoveArea(ULONG address, LONG size) override;
  LONG CanAddArea(ULONG address, LONG size) override;
  LONG GetTotalSize() override;
  LONG GetFreeSize() override;
  HRESULT ReadPage(ULONG, LONG) override { return E_FAIL; }
  HRESULT AddPage(LONG*, LONG) override { return E_FAIL; }
  HRESULT RemovePage(ULONG, LONG) override { return E_FAIL; }
  std::optional<RamtraceDataRecord> GetPageData(ULONG, LONG) override { return std::nullopt; }
  LONG ReleaseCell(ULONG address) override;
  HRESULT ReadDirect() override;
  HRESULT ControlRamtrace(LONG mode) override;

 protected:
  // blockCount -1: as many blocks as the target's trace size holds.
  CRamtraceInfo0(LONG blockSize, LONG traceKind, LONG wordMode, LONG blockCount);
  // Reads every reserved byte at its own address through the debug unit.
  HRESULT ReadEachByte(bool changes);

 private:
  void MarkWords(ULONG address, LONG size, bool mark);
  bool HoldsWordStart(const CRamtraceBlockInfo& block) const;
  void PairBlocks();

  LONG accessStatus_;
  LONG wordMode_;
  std::map<USHORT, LONG> wordStarts_;
};

// Trace kind 2: single bytes read one by one.
class CRamtraceInfo2 : public CRamtraceInfo0 {
 public:
  CRamtraceInfo2(LONG blockSize, LONG blockNumber);
  HRESULT ReadAll() override { return ReadEachByte(true); }
  HRESULT AddArea(ULONG address, LONG size) override;
  HRESULT RemoveArea(ULONG address, LONG size) override;
  LONG CanAddArea(ULONG address, LONG size) override;
  HRESULT ReadDirect() override;
  HRESULT ControlRamtrace(LONG mode) override;
};

}  // namespace fxbase
