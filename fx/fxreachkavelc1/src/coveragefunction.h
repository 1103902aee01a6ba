// FxReachKavelC1's coverage function object: one coverage bit for every
// address of the target, filled page by page from the target's coverage
// memory, written to and read from coverage files, with the user's
// coverage settings kept in the debugger profile.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "fxcommon/coverage.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"

namespace fxreach {

fxc::Partners& ThePartners();

// The target code of a coverage kind (5 for a kind outside 0 to 6).
int CoverageCode(int kind);

class CCoverageFunctionKavelc1 : public fxc::CoverageFunctionBase<CCoverageFunctionKavelc1> {
 public:
  CCoverageFunctionKavelc1() : CoverageFunctionBase(ThePartners(), -1, 1) {}

  using Bitmap = std::array<unsigned char, 512>;
  struct Page {
    std::unique_ptr<Bitmap> bits;
    LONG stamp = -1;
  };

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT OnDebugEvent(LONG, VARIANT, VARIANT) override { return S_OK; }

  ZELT_COVERAGE_SLOTS(FXC_SHIELDED_SLOT)

  // For tests: the bit of an address, and the pages holding a bitmap.
  bool Reached(ULONG address) const;
  std::size_t PagesWithBitmaps() const;
  std::size_t PageCount() const { return pages_.size(); }

 private:
  friend class fxc::CoverageFunctionBase<CCoverageFunctionKavelc1>;
  ZELT_COVERAGE_SLOTS(FXC_DO_SLOT)

  // Creates the page table when missing (false when memory runs out).
  bool EnsurePages();
  void EmptyPages();
  Bitmap* PageBits(std::size_t page);
  // Reads one page from the target; a negative target answer, else 0.
  int ReadPage(std::size_t page, LONG stamp);
  bool Stale(const Page& page, LONG stamp) const;
  bool RangeRefresh(LONG start, LONG size, SHORT* reached);

  std::vector<Page> pages_;
  bool havePages_ = false;
  SHORT mode_ = 0;
  LONG readFromTarget_ = 0;
};

}  // namespace fxreach
