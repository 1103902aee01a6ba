// The executed instructions of the frames by the definition's PC source:
// the PC head (0), the instruction-queue table (1), the fetch address and
// the memory map (2), the VornL1 instruction-read signals (3).
#include "dbgfunc/commands.h"
#include "dbgfunc/mapentry.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "tetherif/CTetherTrace.h"
#include "tracevorn.h"

namespace fxhistvorn {

namespace {
// Frames searched back for an instruction read's fetch.
constexpr LONG kVornFetchReach = 100;
}  // namespace

// Follows the queue codes `c` and bus addresses `A` to find where instructions start. For codes 1,
// 0, 9, 0 with A[1] = 0x100, frames 0 and 2 are starts, and `pc[4]` is 0x100 with `valid[4]` set.
// An entry thus names the instruction begun at the previous start. Empty input returns before the
// tables are touched.
void CTraceExecutePC::Rebuild(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& c) {
  const std::size_t N = std::min(A.size(), c.size());
  if (N == 0) return;
  static const int T[16] = {0, 1, -1, -1, 4, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<std::uint32_t> k(N, 0);
  bool seen = false;
  for (std::size_t f = 0; f < N; ++f) {
    // Codes before the first 1 count as 0, because no address is known until then.
    seen = seen || c[f] == 1;
    if (!seen) continue;
    // In a run of 1s the last one counts; the earlier ones become 0 and start nothing.
    k[f] = (c[f] == 1 && f + 1 < N && c[f + 1] == 1) ? 0 : c[f] & 0xF;
  }
  std::vector<std::int64_t> step(N, 0);
  std::vector<int> S(N + 1, 0);
  for (std::size_t f = 0; f < N; ++f) {
    // The frame after a 1 supplies the new address itself, so it must not advance it as well.
    step[f] = (f > 0 && k[f - 1] == 1) ? 0 : T[k[f] & 0xF];
    const bool starts = (k[f] == 1 || (k[f] >= 9 && k[f] <= 15)) && (f == 0 || k[f - 1] != 1);
    S[f + 1] = starts ? 1 : 0;
  }
  std::vector<std::uint32_t> R(N + 1, 0), P(N + 2, 0);
  // A 1 loads the address of the following frame, or 0 if there is none. Other codes add their
  // step, which can be negative, hence the signed 64-bit sum.
  for (std::size_t f = 0; f < N; ++f)
    R[f + 1] = c[f] == 1 ? (f + 1 < N ? A[f + 1] : 0) : std::uint32_t(std::int64_t(R[f]) + step[f]);
  // Holds the address of the latest start until the next one replaces it.
  for (std::size_t j = 1; j <= N; ++j) P[j] = S[j - 1] ? R[j - 1] : P[j - 1];
  valid.assign(N + 2, 0);
  bool first = true;
  for (std::size_t j = 1; j <= N + 1; ++j) {
    valid[j] = std::uint16_t(S[j - 1]);
    // The first start has no instruction before it whose address could be reported, so it isn't
    // marked.
    if (S[j - 1] && first) {
      valid[j] = 0;
      first = false;
    }
  }
  pc.assign(N + 3, 0);
  for (std::size_t j = 1; j <= N + 2; ++j) pc[j] = P[j - 1];
}

// The signal positions are read once, here. A changed definition takes effect with a new object.
CTraceICEVornL1::CTraceICEVornL1(CTraceFunctionVorn& owner) : owner_(owner) {
  iropBit = std::uint32_t(owner.ConfigInt("IropBit", 0));
  irnvldBit = std::uint32_t(owner.ConfigInt("IrnvldBit", 0));
  nqfl0Bit = std::uint32_t(owner.ConfigInt("Nqfl0Bit", 0));
  nqfl1Bit = std::uint32_t(owner.ConfigInt("Nqfl1Bit", 0));
  absfBit = std::uint32_t(owner.ConfigInt("AbsfBit", 0));
  dbsfBit = std::uint32_t(owner.ConfigInt("DbsfBit", 0));
  tagBit = std::uint32_t(owner.ConfigInt("TagBit", 0));
}

// True where a read begins: frame `i` has the read signal without the invalid signal and frame `i
// - 1` doesn't. Frame 0 has no predecessor and never counts.
bool CTraceICEVornL1::StartsRead(LONG i) const {
  if (i <= 0) return false;
  auto reads = [&](LONG n) {
    const std::uint8_t* f = owner_.Frame(n);
    return owner_.Bit(f, iropBit) && !owner_.Bit(f, irnvldBit);
  };
  return reads(i) && !reads(i - 1);
}

void CTraceICEVornL1::Rebuild(LONG first, LONG last) {
  marks.clear();
  tags.clear();
  if (first < 0 || first > last) return;
  // Only the frames the target holds: a last frame past them would size
  // the tables by a number the memory never had.
  CTetherTraceProgress b{};
  if (owner_.Buffer(b) && b.total > 0 && std::int64_t(last) > std::int64_t(first) + b.total - 1)
    last = LONG(std::int64_t(first) + b.total - 1);
  // Indexed by the absolute frame number, so entries below `first` exist and stay 0.
  marks.assign(std::size_t(last) + 1, 0);
  tags.assign(std::size_t(last) + 1, 0);
  sampling = owner_.traceMode == 2;
  // A count below 1 walks one frame a window.
  const LONG sample = std::max<LONG>(owner_.sampleCount, 1);
  const std::uint32_t fetch = owner_.desc.fetchBit, dbus0 = owner_.desc.dbus0Bit;
  // Sampling with 1 or 4 frames a window yields no marks; the tags are still filled at the end.
  if (!(sampling && (sample == 1 || sample == 4))) {
    for (LONG i = first; i <= last; i += sampling ? sample : 1) {
      const LONG lower = sampling ? i : first;
      const LONG end = sampling ? std::min<LONG>(i + sample - 1, last) : i;
      for (LONG n = i; n <= end; ++n) {
        // The frame before a window's first one belongs to another sample, so no edge can be
        // judged there.
        if (n == lower || !StartsRead(n)) continue;
        const std::uint8_t* f = owner_.Frame(n);
        const std::uint32_t q = 2 * std::uint32_t(owner_.Bit(f, nqfl1Bit)) + std::uint32_t(owner_.Bit(f, nqfl0Bit));
        // Outside sampling the search covers 100 frames: for n = 250 it runs from 250 down to 151.
        // In sampling it stays within the window.
        const LONG reach = sampling ? lower : (n < kVornFetchReach + 1 ? 0 : n - kVornFetchReach);
        for (LONG m = n; m > reach; --m) {
          const std::uint8_t* g = owner_.Frame(m);
          if (!(owner_.Bit(g, fetch) && owner_.Bit(g, absfBit) && owner_.Bit(g, dbsfBit))) continue;
          std::uint32_t address = owner_.Head(g, owner_.desc.addressHeader);
          if (owner_.Bit(g, dbus0) && (address & 1) == 0) address += 1;
          // Bit 31 tells a found address from an empty entry, even if the address is 0. Address
          // 0x1000 with the `dbus0` bit becomes 0x1001, and q = 2 gives 0x80000FFF.
          marks[std::size_t(n)] = ((address - q) & 0xFFFFFF) | 0x80000000u;
          break;
        }
      }
    }
  }
  for (LONG i = first; i <= last; ++i)
    tags[std::size_t(i)] = std::uint32_t(fxtrace::EmuBits(owner_.Frame(i), owner_.desc.frameBytes, tagBit, 32));
}

// Gives the executed address of a frame, or -1 if there is none. `CheckRecordIndex` relies on the
// -1 for sources 2 and 3.
LONG CTraceFunctionVorn::ExecutedAddress(LONG frame) {
  switch (getPC) {
    case 1:
      return executed.Address(frame);
    case 2: {
      if (scope == 1) return -1;
      CTetherTraceProgress b{};
      if (!Buffer(b) || frame < b.from || frame > b.to) return -1;
      const std::uint32_t a = Head(Frame(frame), desc.addressHeader);
      // Outside sampling, a frame that repeats its predecessor's address isn't counted again. The
      // first frame has nothing to compare with.
      if (traceMode != 2 && frame > b.from && Head(Frame(frame - 1), desc.addressHeader) == a) return -1;
      zc::ComPtr<IDispatch> memory = ThePartners().Command(pilothub::IID_IMemoryCommand);
      if (!memory) return -1;
      IUnknown* found = nullptr;
      if (zo::Invoke(memory.Get(), "FindMappingInfo", DISPATCH_METHOD,
                     {CComVariant(LONG(a)), CComVariant(LONG(1)), zo::ByRef(&found)}) != S_OK)
        return -1;
      const CComVariant area(LONG(pilothub::MapEntryToken(found)));
      // A fetch address counts as executed if the memory map calls its area ROM or mapped; a
      // failed lookup gives -1.
      if (zo::Invoke(memory.Get(), "IsRomArea", DISPATCH_METHOD, {area}) == S_OK ||
          zo::Invoke(memory.Get(), "IsAddressMapped", DISPATCH_METHOD, {area}) == S_OK)
        return LONG(a);
      return -1;
    }
    case 3:
      return vornL1 ? vornL1->Address(frame) : -1;
    default:
      return InRange(frame) ? LONG(Head(Frame(frame), desc.pcHeader)) : -1;
  }
}

// 0 means an executed instruction and 1 none. A frame out of range is reported as E_INVALIDARG
// just by the default source.
HRESULT CTraceFunctionVorn::CheckRecordIndex(LONG frame) {
  switch (getPC) {
    case 1:
      return executed.IsExecuted(frame) ? 0 : 1;
    case 2:
    case 3:
      return ExecutedAddress(frame) != -1 ? 0 : 1;
    default:
      if (!HasTarget()) return 1;
      if (!InRange(frame)) return E_INVALIDARG;
      return Bit(Frame(frame), desc.executeBit) ? 0 : 1;
  }
}

}  // namespace fxhistvorn
