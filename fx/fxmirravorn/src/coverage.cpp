// The coverage function object: settings, profile, and the coverage memory
// with its reading from the emulator.
#include <algorithm>
#include <new>

#include "coveragevorn.h"
#include "fxcommon/coveragefile.h"
#include "oleaut/byref.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"

namespace fxmirra {

namespace {

// A page spans this many addresses with one bit for each, so an address splits into address /
// kMirraPage for the page and the remainder for the bit.
constexpr std::uint64_t kMirraPage = fxcov::kPageAddresses;

// The bits lo to hi - 1 of a bitmap (page offsets) set or cleared.
void MirraPutBits(CCoverageFunctionVorn::Bitmap& bits, std::uint64_t lo, std::uint64_t hi, bool value) {
  // Single bits are handled up to a byte boundary, then whole bytes, then the rest. For 5 to 18
  // that means bits 5 to 7, byte 1 in one step, and bits 16 and 17. Neighbouring bits in the outer
  // bytes keep their value.
  while (lo < hi && lo % 8) {
    const auto bit = static_cast<unsigned char>(1u << (lo % 8));
    bits[lo / 8] = value ? bits[lo / 8] | bit : bits[lo / 8] & ~bit;
    ++lo;
  }
  for (; lo + 8 <= hi; lo += 8) bits[lo / 8] = value ? 0xFF : 0x00;
  for (; lo < hi; ++lo) {
    const auto bit = static_cast<unsigned char>(1u << (lo % 8));
    bits[lo / 8] = value ? bits[lo / 8] | bit : bits[lo / 8] & ~bit;
  }
}

// Uses the same three steps as MirraPutBits, with `hi` excluded, so an empty range gives false.
bool MirraAnyBit(const CCoverageFunctionVorn::Bitmap& bits, std::uint64_t lo, std::uint64_t hi) {
  for (; lo < hi && lo % 8; ++lo)
    if ((bits[lo / 8] >> (lo % 8)) & 1) return true;
  for (; lo + 8 <= hi; lo += 8)
    if (bits[lo / 8]) return true;
  for (; lo < hi; ++lo)
    if ((bits[lo / 8] >> (lo % 8)) & 1) return true;
  return false;
}

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

CCoverageFunctionVorn& TheCoverageFunction() {
  static CCoverageFunctionVorn object;
  return object;
}

// A kind outside 0 to 3 gets code 5, the code of kind 1. DoSetCoverageKind stores such a kind as
// 1, so both agree.
int VornCoverageCode(int kind) {
  static const int codes[4] = {1, 5, 0, 2};
  return kind >= 0 && kind <= 3 ? codes[kind] : 5;
}

// ---------------------------------------------------------------- memory

std::uint64_t CCoverageFunctionVorn::AddressSpaceSize() const {
  // Starts at 0 so that a missing or silent info service fails the range test below and the next
  // source is tried. A width of 24 gives 1 << 24 = 16777216 addresses.
  ULONG bits = 0;
  if (auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo)) info->GetCpuInfo(9, &bits);
  if (bits >= 1 && bits <= 32) return std::uint64_t{1} << bits;
  if (ThePartners().Manager()) {
    const auto highest = static_cast<ULONG>(ThePartners().MaxAddress());
    // The highest address is widened before 1 is added, since 0xFFFFFFFF + 1 would wrap to 0 in 32
    // bits.
    if (highest != 0) return std::uint64_t{highest} + 1;
  }
  return std::uint64_t{1} << 32;
}

std::size_t CCoverageFunctionVorn::CoveragePageCount() const {
  // Rounds up, so a last page that is only partly used is counted too.
  return static_cast<std::size_t>((AddressSpaceSize() + kMirraPage - 1) / kMirraPage);
}

bool CCoverageFunctionVorn::EnsurePages() {
  // The page table is sized once and then kept until Terminate, even if the address space would
  // come out differently later. A failed allocation leaves the flag unset, so a later call tries
  // again.
  if (havePages_) return true;
  try {
    pages_ = std::vector<Page>(CoveragePageCount());
  } catch (const std::bad_alloc&) {
    return false;
  }
  havePages_ = true;
  return true;
}

// Bitmaps and held marks always go. A kept stamp still counts as read at that stop for
// TestCoverageRange, while -1 makes the page due for reading.
void CCoverageFunctionVorn::DropBitmaps(bool keepStamps) {
  for (Page& page : pages_) {
    page.bits.reset();
    page.held = false;
    if (!keepStamps) page.stamp = -1;
  }
}

// The first call only creates the table, whose pages are empty anyway. A failure is not reported
// here, because Initialize and the reading methods call EnsurePages again and check it.
void CCoverageFunctionVorn::ClearCoverageMemory() {
  hasData_ = false;
  if (havePages_)
    DropBitmaps(false);
  else
    EnsurePages();
}

// The bits stay in place; only the stamps go, so pages are read anew at the next request.
void CCoverageFunctionVorn::ResetCoverageStamps() {
  for (Page& page : pages_) page.stamp = -1;
}

LONG CCoverageFunctionVorn::StopCount() const {
  // This value is returned when the manager does not fill in a count.
  LONG count = -1;
  ThePartners().Call("GetStopCount", {zo::ByRef(&count)});
  return count;
}

CTetherCoverage* CCoverageFunctionVorn::Coverage() const { return ThePartners().Get<CTetherCoverage>(kTetherCoverage); }

void CCoverageFunctionVorn::StoreBits(Page& page, const unsigned char* bytes, bool add) {
  // A page can be held without a bitmap: it has been read and nothing in it was covered. This
  // spares the memory for pages that were never executed.
  page.held = true;
  const bool any = std::any_of(bytes, bytes + fxcov::kPageBytes, [](unsigned char b) { return b != 0; });
  if (!add && !any) {
    page.bits.reset();
    return;
  }
  // Adding nothing leaves earlier bits alone, whereas the branch above drops them because a
  // replacing read found the page empty.
  if (!any) return;
  if (!page.bits) {
    page.bits.reset(new Bitmap{});
    add = false;
  }
  // With 0x0C stored and 0x03 read, adding gives 0x0F and replacing gives 0x03. A bitmap just
  // created has nothing to add to, so it takes the bytes as they are.
  for (std::size_t j = 0; j < fxcov::kPageBytes; ++j) (*page.bits)[j] = add ? (*page.bits)[j] | bytes[j] : bytes[j];
}

int CCoverageFunctionVorn::ReadPage(std::size_t page, LONG stamp, bool add) {
  CTetherCoverage* coverage = Coverage();
  // Without a service or target this counts as success, but bits and stamp stay as they were, so
  // the page is not marked as read.
  if (!coverage || !ThePartners().Target()) return 0;
  // The buffer is zeroed first, so bytes that the service leaves untouched are stored as not
  // covered.
  unsigned char buffer[fxcov::kPageBytes] = {};
  ULONG address = static_cast<ULONG>(page * kMirraPage);
  unsigned length = fxcov::kPageBytes;
  const int r = coverage->ReadCoverage(&address, &length, buffer);
  // On failure the page keeps its old bits and stamp, so the next request tries it again.
  if (r < 0) return r;
  StoreBits(pages_[page], buffer, add);
  pages_[page].stamp = stamp;
  return 0;
}

bool CCoverageFunctionVorn::Covered(std::uint64_t address) const {
  const std::uint64_t page = address / kMirraPage;
  // Addresses beyond the table and pages without a bitmap both count as not covered.
  if (page >= pages_.size() || !pages_[page].bits) return false;
  const std::uint64_t k = address % kMirraPage;
  return ((*pages_[page].bits)[k / 8] >> (k % 8)) & 1;
}

std::size_t CCoverageFunctionVorn::PagesWithBitmaps() const {
  return static_cast<std::size_t>(
      std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.bits != nullptr; }));
}

// Works in two passes: all pages of the range are brought up to date first, and only then are the
// bits searched. The return value tells whether the range could be examined, and `covered` holds
// the finding.
bool CCoverageFunctionVorn::TestCoverageRange(ULONG start, LONG length, bool& covered) {
  covered = false;
  const LONG stamp = StopCount();
  if (static_cast<std::int64_t>(length) > static_cast<std::int64_t>(AddressSpaceSize())) return false;
  if (!EnsurePages()) return false;
  if (length <= 0) return true;
  // The end is inclusive and computed in 64 bits, so a range that runs past 0xFFFFFFFF does not
  // wrap to low addresses but fails the page check below.
  const std::uint64_t first = start, end = first + static_cast<std::uint64_t>(length) - 1;
  for (std::uint64_t page = first / kMirraPage; page <= end / kMirraPage; ++page) {
    if (page >= pages_.size()) return false;
    Page& p = pages_[page];
    p.held = true;
    // Only pages from another stop are read. The new bits are added to the old ones, so coverage
    // from earlier stops is not lost.
    if (p.stamp != stamp && ReadPage(page, stamp, true) < 0) return false;
  }
  for (std::uint64_t page = first / kMirraPage; page <= end / kMirraPage && !covered; ++page) {
    if (!pages_[page].bits) continue;
    // The range is cut to this page and turned into page offsets. MirraAnyBit excludes its upper
    // bound, hence the end + 1.
    const std::uint64_t base = page * kMirraPage;
    covered =
        MirraAnyBit(*pages_[page].bits, std::max(first, base) - base, std::min(end + 1, base + kMirraPage) - base);
  }
  return true;
}

bool CCoverageFunctionVorn::SetCoverageRun(std::uint64_t address, std::uint64_t length) {
  // The run is cut off at the end of the page table, so addresses beyond it are ignored without an
  // error.
  const std::uint64_t end = std::min(address + length, std::uint64_t{pages_.size()} * kMirraPage);
  for (std::uint64_t a = address; a < end;) {
    const std::uint64_t page = a / kMirraPage, base = page * kMirraPage, stop = std::min(end, base + kMirraPage);
    Page& p = pages_[page];
    p.held = true;
    if (!p.bits) {
      // Running out of memory gives false here instead of an exception, and pages handled before
      // that keep their new bits.
      p.bits.reset(new (std::nothrow) Bitmap{});
      if (!p.bits) return false;
    }
    MirraPutBits(*p.bits, a - base, stop - base, true);
    a = stop;
  }
  return true;
}

void CCoverageFunctionVorn::ClearCoverageRun(std::uint64_t address, std::uint64_t length) {
  // In merge mode a run that is not covered must not erase what earlier data has marked.
  if (mergeMode_) return;
  const std::uint64_t end = std::min(address + length, std::uint64_t{pages_.size()} * kMirraPage);
  for (std::uint64_t a = address; a < end;) {
    const std::uint64_t page = a / kMirraPage, base = page * kMirraPage, stop = std::min(end, base + kMirraPage);
    Page& p = pages_[page];
    // A whole page gives up its bitmap and its held mark. A partly cleared page keeps both, and
    // one without a bitmap has nothing to clear.
    if (a == base && stop == base + kMirraPage) {
      p.bits.reset();
      p.held = false;
    } else if (p.bits) {
      MirraPutBits(*p.bits, a - base, stop - base, false);
    }
    a = stop;
  }
}

// ---------------------------------------------------------------- life cycle

HRESULT CCoverageFunctionVorn::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    mergeMode_ = 0;
    hasData_ = false;
    refused_ = S_OK;
    available_ = p.ConfigInt("Coverage", "Sensitive", 0) != 0;
    if (!available_) return S_FALSE;
    defaultKind_ = p.ConfigInt("Coverage", "BusCycle", -1);
    // Setting the kind also empties the coverage memory. Without a target it returns S_FALSE,
    // which is not negative, so Initialize goes on. The default of -1 selects kind 1.
    const HRESULT hr = DoSetCoverageKind(static_cast<SHORT>(defaultKind_));
    // The failure is remembered, and the data, result and range requests return it until the next
    // Initialize or Terminate.
    if (hr < 0) return refused_ = hr;
    settings_.ReadDefinition(p);
    if (havePages_)
      DropBitmaps(true);
    else if (!EnsurePages())
      return pilothub::kNoMemory;
    return S_OK;
  });
}

HRESULT CCoverageFunctionVorn::Terminate() {
  // Assigning a new vector releases the table's memory, which clearing the old one need not do.
  pages_ = std::vector<Page>();
  havePages_ = false;
  kind_ = 0;
  dataFileName_.clear();
  hasData_ = false;
  mergeMode_ = 0;
  available_ = true;
  refused_ = S_OK;
  settings_.ResetView();
  return S_OK;
}

bool CCoverageFunctionVorn::RangeRefresh(LONG start, LONG size, SHORT* reached) {
  bool covered = false;
  // On failure `reached` is left untouched, so the caller has to give it a value beforehand.
  if (!TestCoverageRange(static_cast<ULONG>(start), size, covered)) return false;
  if (reached) *reached = covered ? 1 : 0;
  return true;
}

// ---------------------------------------------------------------- operations

HRESULT CCoverageFunctionVorn::DoGetCoverageData(VARIANT request) {
  if (FAILED(refused_)) return refused_;
  if (!EnsurePages()) return pilothub::kNoMemory;
  const VARIANT& r = fxc::Referenced(request);
  std::vector<fxc::CoverageArea> ranges;
  // The number -1 only makes the stamps stale. It adds no range, so the call ends with S_FALSE,
  // and the reading happens at the next real request.
  if (r.vt == VT_I2 && r.iVal == -1) {
    ResetCoverageStamps();
  } else if (r.vt == VT_BSTR) {
    if (r.bstrVal && *r.bstrVal) fxc::SourceSectionAreas(r.bstrVal, ranges);
  } else {
    fxc::CoverageRequestAreas(ThePartners(), r, ranges);
  }
  if (ranges.empty()) return S_FALSE;
  // Set before the first read, so it stays set even when the target then fails.
  hasData_ = true;
  const LONG stamp = StopCount();
  for (const fxc::CoverageArea& range : ranges) {
    if (range.size == 0) continue;
    const std::int64_t first = std::int64_t{range.start} / std::int64_t{kMirraPage};
    const std::int64_t last = (std::int64_t{range.start} + range.size) / std::int64_t{kMirraPage};
    for (std::int64_t page = first; page <= last; ++page) {
      if (page >= static_cast<std::int64_t>(pages_.size())) return S_OK;
      Page& p = pages_[static_cast<std::size_t>(page)];
      // A page that has data from this same stop is not read twice. Others are replaced and not
      // added to, unlike in TestCoverageRange.
      if (p.HasData() && p.stamp == stamp) continue;
      p.held = true;
      const int result = ReadPage(static_cast<std::size_t>(page), stamp, false);
      if (result < 0) return fxc::TargetFailure(result);
    }
  }
  return S_OK;
}

ZELT_FX_COVERAGE_SETTING_BODIES(CCoverageFunctionVorn, settings_)

HRESULT CCoverageFunctionVorn::DoGetCoverageResult(VARIANT* flags, VARIANT* names) {
  if (FAILED(refused_)) return refused_;
  return fxc::GetCoverageResult(ThePartners(), Shared(), flags, names);
}

HRESULT CCoverageFunctionVorn::DoGetCoverageKind(SHORT* kind) { return KindOut(kind); }

HRESULT CCoverageFunctionVorn::DoSetCoverageKind(SHORT kind) {
  if (!ThePartners().Target()) return S_FALSE;
  // Bits recorded under another kind would mislead, so they go before the target is asked. If the
  // target refuses, the memory is empty but the old kind stays.
  ClearCoverageMemory();
  if (CTetherCoverage* coverage = Coverage()) {
    const int r = coverage->SetCoverage(VornCoverageCode(kind));
    if (r < 0) return fxc::TargetFailure(r);
  }
  kind_ = kind >= 0 && kind <= 3 ? kind : 1;
  return S_OK;
}

HRESULT CCoverageFunctionVorn::DoApplyCoverageKind() {
  if (!available_ || !ThePartners().IsStopped()) return S_FALSE;
  // Sends the present kind to the target again, which clears the memory on the way. Without that
  // service only the memory is cleared.
  if (ThePartners().Service(kTetherDebugComm)) return DoSetCoverageKind(kind_);
  ClearCoverageMemory();
  return S_OK;
}

HRESULT CCoverageFunctionVorn::DoHasCoverageData() {
  if (FAILED(refused_)) return refused_;
  return hasData_ ? S_OK : S_FALSE;
}

HRESULT CCoverageFunctionVorn::DoGetCoverageRange(LONG start, LONG size, SHORT* reached) {
  // Set before the refusal check, so a refused call also leaves a defined answer.
  if (reached) *reached = 0;
  if (FAILED(refused_)) return refused_;
  return fxc::GetCoverageRange(Shared(), start, size, reached);
}

// The mode is fixed at 1, and the setter accepts a value without keeping it.
HRESULT CCoverageFunctionVorn::DoGetCoverageMode(SHORT* mode) { return fxc::Give(mode, 1); }
HRESULT CCoverageFunctionVorn::DoSetCoverageMode(SHORT) { return S_OK; }

}  // namespace fxmirra
