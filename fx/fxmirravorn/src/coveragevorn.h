// FxMirraVorn's coverage function object: the host copy of the Vorn
// emulator's coverage memory (one bit an address, fetched page by page at
// most once a target stop), the coverage settings in the debugger profile,
// and the coverage data file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/coverage.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"

class CTetherCoverage;

namespace fxmirra {

fxc::Partners& ThePartners();

// The emulator's code of a coverage kind; kinds outside the table give 5.
int VornCoverageCode(int kind);

class CCoverageFunctionVorn : public fxc::CoverageFunctionBase<CCoverageFunctionVorn> {
 public:
  CCoverageFunctionVorn() : CoverageFunctionBase(ThePartners(), 0, 0) {}

  using Bitmap = std::array<unsigned char, 512>;
  // A page holds data once it was read or loaded; its bitmap is made only
  // when a bit is set, so an untouched address space costs no bitmap.
  struct Page {
    std::unique_ptr<Bitmap> bits;
    LONG stamp = -1;
    bool held = false;
    bool HasData() const { return held || bits; }
  };

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT OnDebugEvent(LONG, VARIANT, VARIANT) override { return S_OK; }

  ZELT_COVERAGE_SLOTS(FXC_SHIELDED_SLOT)

  // The address space: 2^n for the target's n address bits (1 to 32), else
  // the definition's highest address + 1, else 2^32.
  std::uint64_t AddressSpaceSize() const;
  std::size_t CoveragePageCount() const;
  void ClearCoverageMemory();
  void ResetCoverageStamps();
  // True when the range could be tested; covered tells whether any of its
  // addresses is covered.
  bool TestCoverageRange(ULONG start, LONG length, bool& covered);
  // The file's runs: covered, or uncovered (nothing in merge mode).
  bool SetCoverageRun(std::uint64_t address, std::uint64_t length);
  void ClearCoverageRun(std::uint64_t address, std::uint64_t length);

  // For tests.
  bool Covered(std::uint64_t address) const;
  std::size_t PageCount() const { return pages_.size(); }
  std::size_t PagesWithBitmaps() const;
  const std::vector<Page>& Pages() const { return pages_; }

 private:
  friend class fxc::CoverageFunctionBase<CCoverageFunctionVorn>;
  ZELT_COVERAGE_SLOTS(FXC_DO_SLOT)

  bool EnsurePages();
  void DropBitmaps(bool keepStamps);
  LONG StopCount() const;
  CTetherCoverage* Coverage() const;
  // Fetches a page: its bytes replace the bitmap, or are OR-ed into it; a
  // negative target answer, else 0.
  int ReadPage(std::size_t page, LONG stamp, bool add);
  void StoreBits(Page& page, const unsigned char* bytes, bool add);
  bool RangeRefresh(LONG start, LONG size, SHORT* reached);

  std::vector<Page> pages_;
  bool havePages_ = false;
  bool hasData_ = false;
  // The target's refusal of the coverage kind at initialisation: it does
  // not measure coverage, and every request for a measurement answers it.
  HRESULT refused_ = S_OK;
};

CCoverageFunctionVorn& TheCoverageFunction();

}  // namespace fxmirra
