#include "coveragefunction.h"

#include <strings.h>

#include <new>

#include "fxcommon/coveragefile.h"
#include "pilothub/results.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace fxreach {

namespace {

constexpr HRESULT kReadFailed = pilothub::kFileNotRead;
constexpr HRESULT kWriteFailed = pilothub::kFileNotWritten;
constexpr std::size_t kBlockSize = 2048;

CTetherCoverage* CoverageService() { return ThePartners().Get<CTetherCoverage>(kTetherCoverage); }

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

int CoverageCode(int kind) {
  static const int codes[7] = {1, 6, 0, 2, 3, 4, 7};
  return kind >= 0 && kind <= 6 ? codes[kind] : 5;
}

bool CCoverageFunctionKavelc1::EnsurePages() {
  if (havePages_) return true;
  ULONG width = 0;
  if (auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo)) info->GetCpuInfo(9, &width);
  if (width > 32) width = 32;
  const std::size_t count = width >= 12 ? (std::size_t{1} << width) / fxcov::kPageAddresses : (width ? 1 : 0);
  try {
    pages_.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  havePages_ = true;
  return true;
}

void CCoverageFunctionKavelc1::EmptyPages() {
  for (Page& page : pages_) {
    page.bits.reset();
    page.stamp = -1;
  }
  readFromTarget_ = 0;
}

CCoverageFunctionKavelc1::Bitmap* CCoverageFunctionKavelc1::PageBits(std::size_t page) {
  if (page >= pages_.size()) return nullptr;
  Page& p = pages_[page];
  if (!p.bits) {
    p.bits.reset(new (std::nothrow) Bitmap{});
    p.stamp = -1;
  }
  return p.bits.get();
}

bool CCoverageFunctionKavelc1::Stale(const Page& page, LONG stamp) const {
  return !ThePartners().IsStopped() || page.stamp != stamp;
}

int CCoverageFunctionKavelc1::ReadPage(std::size_t page, LONG stamp) {
  CTetherCoverage* coverage = CoverageService();
  Bitmap* bits = PageBits(page);
  if (!coverage || !bits) return 0;
  const ULONG first = static_cast<ULONG>(page * fxcov::kPageAddresses);
  const bool small = (static_cast<ULONG>(ThePartners().MaxAddress()) & 0x10000) == 0;
  std::vector<ULONG> words;
  if (kind_ == 4 && (first & 0x10000)) {
  } else if (kind_ == 1 && small) {
    words = {first | 0x10000, first & 0xFFFF};
  } else if (!small) {
    words = {first};
  } else if (kind_ == 2) {
    words = {first | 0x10000};
  } else {
    words = {first & 0xFFFF};
  }
  for (ULONG word : words) {
    unsigned char buffer[fxcov::kPageBytes] = {};
    ULONG address = word;
    unsigned length = fxcov::kPageBytes;
    const int r = coverage->ReadCoverage(&address, &length, buffer);
    if (r < 0) return r;
    for (std::size_t j = 0; j < fxcov::kPageBytes; ++j) (*bits)[j] |= buffer[j];
  }
  pages_[page].stamp = stamp;
  return 0;
}

bool CCoverageFunctionKavelc1::Reached(ULONG address) const {
  const std::size_t page = address / fxcov::kPageAddresses;
  if (page >= pages_.size() || !pages_[page].bits) return false;
  const std::size_t k = address % fxcov::kPageAddresses;
  return ((*pages_[page].bits)[k / 8] >> (k % 8)) & 1;
}

std::size_t CCoverageFunctionKavelc1::PagesWithBitmaps() const {
  std::size_t count = 0;
  for (const Page& page : pages_) count += page.bits ? 1 : 0;
  return count;
}

HRESULT CCoverageFunctionKavelc1::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    readFromTarget_ = 0;
    mergeMode_ = 0;
    if (p.ConfigInt("Coverage", "Sensitive", 0) == 0) {
      available_ = 0;
      return S_FALSE;
    }
    available_ = 1;
    defaultKind_ = p.ConfigInt("Coverage", "BusCycle", -1);
    const HRESULT hr = DoSetCoverageKind(static_cast<SHORT>(defaultKind_));
    if (hr < 0) return hr;
    settings_.ReadDefinition(p);
    if (!EnsurePages()) return pilothub::kNoMemory;
    EmptyPages();
    return S_OK;
  });
}

HRESULT CCoverageFunctionKavelc1::Terminate() {
  pages_.clear();
  pages_.shrink_to_fit();
  havePages_ = false;
  kind_ = 0;
  dataFileName_.clear();
  readFromTarget_ = 0;
  mergeMode_ = 0;
  available_ = 1;
  settings_.ResetView();
  return S_OK;
}

ZELT_FX_COVERAGE_SETTING_BODIES(CCoverageFunctionKavelc1, settings_)

HRESULT CCoverageFunctionKavelc1::DoGetCoverageData(VARIANT request) {
  if (!EnsurePages()) return pilothub::kNoMemory;
  std::vector<fxc::CoverageArea> areas;
  fxc::CoverageRequestAreas(ThePartners(), request, areas);
  if (areas.empty()) return S_FALSE;
  readFromTarget_ = 1;
  const LONG stamp = ThePartners().StopCause();
  const bool connected = ThePartners().Target() != nullptr;
  for (const fxc::CoverageArea& area : areas) {
    if (area.size == 0) continue;
    const std::uint64_t first = area.start / fxcov::kPageAddresses;
    const std::uint64_t last = (std::uint64_t{area.start} + static_cast<ULONG>(area.size)) / fxcov::kPageAddresses;
    for (std::uint64_t page = first; page <= last; ++page) {
      if (page >= pages_.size()) return S_OK;
      const bool had = pages_[page].bits != nullptr;
      if (!PageBits(page)) return pilothub::kNoMemory;
      if (!connected || (had && !Stale(pages_[page], stamp))) continue;
      const int r = ReadPage(page, stamp);
      if (r < 0) return fxc::TargetFailure(r);
    }
  }
  return S_OK;
}

bool CCoverageFunctionKavelc1::RangeRefresh(LONG start, LONG size, SHORT* reached) {
  if (!EnsurePages()) return false;
  if (reached) *reached = 0;
  const std::uint64_t limit = std::uint64_t{pages_.size()} * fxcov::kPageAddresses;
  const std::uint64_t length = static_cast<ULONG>(size);
  if (length > limit) return false;
  if (length == 0) return true;
  const std::uint64_t begin = static_cast<ULONG>(start);
  const std::uint64_t end = begin + length - 1;
  const LONG stamp = ThePartners().StopCause();
  const bool connected = ThePartners().Target() != nullptr;
  for (std::uint64_t page = begin / fxcov::kPageAddresses; page <= end / fxcov::kPageAddresses; ++page) {
    if (page >= pages_.size()) return false;
    const bool had = pages_[page].bits != nullptr;
    if (!PageBits(page)) return false;
    if (connected && (!had || Stale(pages_[page], stamp)) && ReadPage(page, stamp) < 0) return false;
  }
  for (std::uint64_t a = begin; a <= end; ++a)
    if (Reached(static_cast<ULONG>(a))) {
      if (reached) *reached = 1;
      break;
    }
  return true;
}

HRESULT CCoverageFunctionKavelc1::DoSaveCoverageData(BSTR file, SHORT remember) {
  if (!havePages_) return S_OK;
  fxc::Partners& p = ThePartners();
  std::vector<fxc::CoverageArea> areas;
  if (!fxc::MemoryMapAreas(p, areas)) return dbgfunc::kNotCarriedOut;
  for (const fxc::CoverageArea& area : areas)
    if (!RangeRefresh(static_cast<LONG>(area.start), area.size, nullptr)) return dbgfunc::kNotCarriedOut;
  std::vector<const unsigned char*> bitmaps;
  bitmaps.reserve(pages_.size());
  for (const Page& page : pages_) bitmaps.push_back(page.bits ? page.bits->data() : nullptr);
  std::string bytes(1, static_cast<char>(kind_));
  fxcov::WriteCoverageRuns(bitmaps, bytes);
  const std::string name = fxc::TextOf(file);
  // The file is replaced whole or not at all.
  if (name.empty()) return pilothub::kFileNotOpened;
  if (!zw::WriteFileAtomic(zw::ToNative(name), bytes)) return kWriteFailed;
  if (remember == 1) {
    p.SetProfileModified();
    p.WriteProfileString("Coverage", "DataFile", name);
  }
  return S_OK;
}

HRESULT CCoverageFunctionKavelc1::DoLoadCoverageData(BSTR file) {
  if (!EnsurePages()) return pilothub::kNoMemory;
  const std::string name = fxc::TextOf(file);
  const std::string native = zw::ToNative(name);
  if (name.empty() || GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) return pilothub::kFileNotOpened;
  std::string bytes;
  if (!zw::ReadWholeFile(native, bytes)) return kReadFailed;
  if (bytes.empty()) return S_FALSE;
  const unsigned char kindByte = static_cast<unsigned char>(bytes[0]);
  if (ThePartners().Target()) {
    if (CTetherCoverage* coverage = CoverageService()) {
      const int r = coverage->SetCoverage(CoverageCode(kindByte));
      if (r < 0) return fxc::TargetFailure(r);
    }
    kind_ = static_cast<SHORT>(kindByte);
  }
  const bool merging = mergeMode_ != 0;
  bool outOfMemory = false;
  auto sink = [&](bool value, std::uint64_t first, std::uint64_t count) {
    std::uint64_t a = first;
    const std::uint64_t end = first + count;
    while (a < end) {
      const std::size_t page = static_cast<std::size_t>(a / fxcov::kPageAddresses);
      const std::uint64_t pageEnd = std::uint64_t{page + 1} * fxcov::kPageAddresses;
      const std::uint64_t stop = end < pageEnd ? end : pageEnd;
      if (value) {
        Bitmap* bits = PageBits(page);
        if (!bits) {
          outOfMemory = true;
          return;
        }
        for (std::uint64_t k = a % fxcov::kPageAddresses; k < stop - page * fxcov::kPageAddresses; ++k)
          (*bits)[k / 8] |= static_cast<unsigned char>(1u << (k % 8));
      } else if (!merging && pages_[page].bits) {
        if (a % fxcov::kPageAddresses == 0 && stop == pageEnd) {
          pages_[page].bits.reset();
        } else {
          Bitmap& bits = *pages_[page].bits;
          for (std::uint64_t k = a % fxcov::kPageAddresses; k < stop - page * fxcov::kPageAddresses; ++k)
            bits[k / 8] &= static_cast<unsigned char>(~(1u << (k % 8)));
        }
      }
      a = stop;
    }
  };
  fxcov::CoverageRunReader reader(std::uint64_t{pages_.size()} * fxcov::kPageAddresses);
  for (std::size_t at = 1; at < bytes.size(); at += kBlockSize) {
    const std::size_t length = bytes.size() - at < kBlockSize ? bytes.size() - at : kBlockSize;
    const auto result = reader.Feed(reinterpret_cast<const unsigned char*>(bytes.data()) + at, length, sink);
    if (outOfMemory) return pilothub::kNoMemory;
    if (result != fxcov::CoverageRunReader::kMore) return S_FALSE;
  }
  dataFileName_ = name;
  return S_OK;
}

HRESULT CCoverageFunctionKavelc1::DoGetCoverageResult(VARIANT* request, VARIANT* result) {
  return fxc::GetCoverageResult(ThePartners(), Shared(), request, result);
}

HRESULT CCoverageFunctionKavelc1::DoGetCoverageKind(SHORT* kind) { return KindOut(kind); }

HRESULT CCoverageFunctionKavelc1::DoSetCoverageKind(SHORT kind) {
  if (!ThePartners().Target()) return S_FALSE;
  if (!EnsurePages()) return pilothub::kNoMemory;
  EmptyPages();
  const int code = CoverageCode(kind);
  if (kind < 0 || kind > 6) kind = 1;
  if (CTetherCoverage* coverage = CoverageService()) {
    const int r = coverage->SetCoverage(code);
    if (r < 0) return fxc::TargetFailure(r);
  }
  kind_ = kind;
  mode_ = kind == 6 ? 0 : 1;
  return S_OK;
}

HRESULT CCoverageFunctionKavelc1::DoApplyCoverageKind() {
  if (!available_) return S_FALSE;
  if (ThePartners().Target() && ThePartners().Service(kTetherDebugComm)) return DoSetCoverageKind(kind_);
  if (!EnsurePages()) return pilothub::kNoMemory;
  EmptyPages();
  return S_OK;
}

HRESULT CCoverageFunctionKavelc1::DoHasCoverageData() { return readFromTarget_ == 0 ? S_FALSE : S_OK; }

HRESULT CCoverageFunctionKavelc1::DoGetCoverageRange(LONG start, LONG size, SHORT* reached) {
  return fxc::GetCoverageRange(Shared(), start, size, reached);
}

HRESULT CCoverageFunctionKavelc1::DoGetCoverageMode(SHORT* mode) { return fxc::Give(mode, mode_); }

HRESULT CCoverageFunctionKavelc1::DoSetCoverageMode(SHORT on) {
  CTetherCoverage* coverage = CoverageService();
  if (!coverage) return S_FALSE;
  const int r = coverage->SetCoverage(on ? CoverageCode(kind_) : 7);
  if (r < 0) return fxc::TargetFailure(r);
  mode_ = on;
  return S_OK;
}

}  // namespace fxreach
