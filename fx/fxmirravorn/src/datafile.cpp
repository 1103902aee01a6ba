// The coverage data file: the coverage kind, then the run codes of the
// memory's bits from address 0.
#include <cerrno>

#include "coveragevorn.h"
#include "fxcommon/coveragefile.h"
#include "pilothub/results.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherObject.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace fxmirra {

namespace {

constexpr HRESULT kMirraReadFailed = pilothub::kFileNotRead;
constexpr HRESULT kMirraWriteFailed = pilothub::kFileNotWritten;

bool MirraAllZero(const CCoverageFunctionVorn::Bitmap& bits) {
  for (unsigned char b : bits)
    if (b) return false;
  return true;
}

}  // namespace

HRESULT CCoverageFunctionVorn::DoSaveCoverageData(BSTR file, SHORT remember) {
  if (!havePages_) return S_OK;
  fxc::Partners& p = ThePartners();
  std::vector<fxc::CoverageArea> areas;
  if (!fxc::MemoryMapAreas(p, areas)) return dbgfunc::kNotCarriedOut;
  for (const fxc::CoverageArea& area : areas) {
    bool covered = false;
    if (!TestCoverageRange(area.start, area.size, covered)) return dbgfunc::kNotCarriedOut;
  }
  // A page without a covered bit is written as one without bitmap, so a
  // saved file loads and saves again to the same bytes.
  std::vector<const unsigned char*> bitmaps;
  bitmaps.reserve(pages_.size());
  for (const Page& page : pages_)
    bitmaps.push_back(page.bits && !MirraAllZero(*page.bits) ? page.bits->data() : nullptr);
  std::string bytes(1, static_cast<char>(kind_ & 0xFF));
  fxcov::WriteCoverageRuns(bitmaps, bytes);
  const std::string name = fxc::TextOf(file);
  if (name.empty()) return pilothub::kFileNotOpened;
  // The file is replaced whole or not at all.
  if (!zw::WriteFileAtomic(zw::ToNative(name), bytes))
    return errno == ENOSPC || errno == EIO ? kMirraWriteFailed : pilothub::kFileNotOpened;
  if (remember == 1) {
    p.SetProfileModified();
    p.WriteProfileString("Coverage", "DataFile", name);
  }
  return S_OK;
}

HRESULT CCoverageFunctionVorn::DoLoadCoverageData(BSTR file) {
  if (!EnsurePages()) return pilothub::kNoMemory;
  for (Page& page : pages_) page.held = true;
  const std::string name = fxc::TextOf(file);
  std::string bytes;
  if (name.empty() || !zw::ReadWholeFile(zw::ToNative(name), bytes))
    return errno == ENOENT || errno == EACCES || errno == ENOTDIR || name.empty() ? pilothub::kFileNotOpened
                                                                                  : kMirraReadFailed;
  if (!bytes.empty() && ThePartners().Target()) {
    const auto kindByte = static_cast<unsigned char>(bytes[0]);
    if (CTetherCoverage* coverage = Coverage()) {
      const int r = coverage->SetCoverage(VornCoverageCode(kindByte));
      if (r < 0) return fxc::TargetFailure(r);
    }
    kind_ = static_cast<SHORT>(kindByte);
  }
  bool outOfMemory = false;
  auto apply = [&](bool value, std::uint64_t first, std::uint64_t count) {
    if (outOfMemory) return;
    if (value)
      outOfMemory = !SetCoverageRun(first, count);
    else
      ClearCoverageRun(first, count);
  };
  // Runs past the address space are ignored; a file ending inside a
  // two-byte code stops before that code.
  fxcov::CoverageRunReader reader(~std::uint64_t{0});
  if (bytes.size() > 1) {
    const auto result = reader.Feed(reinterpret_cast<const unsigned char*>(bytes.data()) + 1, bytes.size() - 1, apply);
    if (outOfMemory) return pilothub::kNoMemory;
    if (result != fxcov::CoverageRunReader::kMore) return S_FALSE;
  }
  dataFileName_ = name;
  return S_OK;
}

}  // namespace fxmirra
