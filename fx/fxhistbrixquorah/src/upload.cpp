// The upload of the external trace (memory mode 2), its tag time stamps and
// PD blocks, and the records' texts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "mfc/coll.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "commandmemory.h"
#include "omfentries.h"
#include "progress.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherTrace.h"
#include "fxtrace/tracebuffer.h"
#include "fxtrace/emuframe.h"
#include "fxcommon/memorymap.h"
#include "tracefunction.h"
#include "win/text.h"

namespace fxhistah {

namespace {

constexpr LONG kNotifyTraceChanged = 0x2040;

// Fetches the memory command anew for each call, so no interface pointer is held between calls.
// Without one the answer is E_NOINTERFACE, which callers treat like any other failed HRESULT.
// Output arguments travel inside args as by-reference variants, and result may stay null.
HRESULT MemoryCall(const char* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) {
  zc::ComPtr<IDispatch> command = ThePartners().Command(pilothub::IID_IMemoryCommand);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), name, DISPATCH_METHOD, args, result);
}

}  // namespace

// The uploaded records as the path stages read them.
class CTraceFunctionBrixQuorah::Records : public quorpath::TraceSource {
 public:
  explicit Records(CTraceFunctionBrixQuorah& owner) : o_(owner) {}
  int FirstRecord() override { return int(o_.firstRecord); }
  // The end index, not a number of records: after UploadTrace narrows the range to 100..199,
  // lastRecord is 200 and so is this value. Record indices are absolute buffer positions
  // throughout.
  int RecordCount() override { return int(o_.lastRecord); }
  std::uint32_t Field(int record, int field) override { return o_.ExtractField(o_.Frame(record), field); }
  int TpcWidth() override { return int(o_.tpcWidth); }
  int TriggerMode() override { return int(o_.triggerMode); }
  bool LittleEndian() override { return o_.targetInfoItem != 0; }
  // Looks up the event number for a channel, with -1 for no answer. The key holds the channel in
  // the low bits and sets bit 24 when after is nonzero, so channel 3 becomes 0x01000003 and the
  // two variants don't collide in the cache.
  int QueryEventNumber(int channel, int after) override {
    const int key = channel | (after ? 1 << 24 : 0);
    for (const auto& [k, number] : cache_)
      if (k == key) return number;
    CTetherOption* option = ThePartners().Get<CTetherOption>(kTetherOption);
    if (!option) return -1;
    CDWordArray values;
    values.Add(DWORD(key));
    // The key goes in and the number comes back through the same array, so values[0] must be read
    // after the call. A failure returns before the cache is touched, and the next query asks
    // again.
    if (option->GetOption(258, values) < 0 || values.GetSize() < 1) return -1;
    const int number = int(values[0]);
    // The cache stops growing at 20 entries. Later keys still get an answer, but each query for
    // them goes back to the option.
    if (cache_.size() < 20) cache_.emplace_back(key, number);
    return number;
  }
  bool FindEventPoint(int number, int kind, std::uint32_t* out) override {
    return o_.FindEventPoint(number, kind, out);
  }
  void ShowDebuggerError(std::uint32_t code) override { ShowPathReadFailure(code); }
  void ShowSystemErrorText(std::uint32_t code) override { ShowPathReadFailure(code); }
  // UploadTrace calls this before it rebuilds the PC entries, so that event numbers remembered
  // from an earlier upload are not applied to the new records.
  void ClearEventCache() { cache_.clear(); }

 private:
  // A plain reference back to the owner: an instance must not outlive the trace function object,
  // which is why the owner keeps it in records_.
  CTraceFunctionBrixQuorah& o_;
  std::vector<std::pair<int, int>> cache_;
};

CTraceFunctionBrixQuorah::CTraceFunctionBrixQuorah() = default;
// Starts directly in memory mode 2, the mode in which UploadTrace decodes the external trace, with
// rearming and the executed table switched off.
CTraceFunctionBrixQuorah::CTraceFunctionBrixQuorah(SiblingUnit)
    : traceMemoryMode(2), rearms_(false), executedTable_(false) {}
// Defaulted here rather than in the class because Records is complete at this point, which
// destroying the owned instance requires.
CTraceFunctionBrixQuorah::~CTraceFunctionBrixQuorah() = default;

// pcPath and jumpInfo are constructed on a reference to *memory_, so neither may be used once the
// memory is replaced. The next upload in mode 2 builds them again, and until then RecordAddress
// answers -1 for every index.
void CTraceFunctionBrixQuorah::SetCodeMemory(std::unique_ptr<quorpath::CodeMemory> memory) {
  memory_ = std::move(memory);
  pcPath.reset();
  jumpInfo.reset();
}

// Null when there is no trace object; otherwise whatever the trace hands out for that absolute
// record index.
const std::uint8_t* CTraceFunctionBrixQuorah::Frame(int index) const {
  CTetherTrace* t = Trace();
  return t ? static_cast<const std::uint8_t*>(t->GetFrameValue(index)) : nullptr;
}

void CTraceFunctionBrixQuorah::Notify(LONG format) {
  VARIANT first, second;
  first.vt = VT_I4;
  first.lVal = format;
  second.vt = VT_I4;
  second.lVal = 1;
  ThePartners().Notify(kNotifyTraceChanged, first, second);
}

// Reads the buffer state, narrows it to the records to show, decodes them once the buffer has
// settled, then notifies the views. It can be called repeatedly while bufferStatus is nonzero: the
// range is refreshed, but decoding waits and uploadPending stays set for a later call.
HRESULT CTraceFunctionBrixQuorah::UploadTrace() {
  return fxc::Shielded([&]() -> HRESULT {
    // formatIndex is reset to -1 further down, so the value from before the upload is kept for the
    // notifications and for the mode 1 decisions.
    const LONG kept = formatIndex;
    CTetherTraceProgress status{};
    if (!fxtrace::ReadTraceBuffer(Trace(), status)) return 0;
    // The unit's record numbers size the tables below: none lies outside
    // the frames the unit holds.
    const LONG top = std::max<LONG>(frameCount - 1, 0);
    // The order matters: from is limited first and then serves as the lower bound for to. That
    // keeps from <= to <= top, and std::clamp requires a lower bound no greater than its upper
    // one. The mark may also be -1, which matches no record.
    status.from = std::clamp<LONG>(status.from, 0, top);
    status.to = std::clamp<LONG>(status.to, status.from, top);
    status.mark = std::clamp<LONG>(status.mark, -1, top);
    bufferTotal = status.total;
    bufferStatus = status.remaining;
    // bufferFirst and bufferEnd keep the whole buffer's range while firstRecord and lastRecord are
    // narrowed below. BuildTagTable relies on the wider pair to complete groups that cross the
    // narrowed edges.
    firstRecord = bufferFirst = status.from;
    lastRecord = bufferEnd = status.to;
    triggerRecord = status.mark;
    // n is the number of records to keep, as recordingSize counts in units of 1024. A buffer
    // holding no more than n records is taken whole.
    const LONG n = recordingSize * 1024, first = status.from, last = status.to, trigger = status.mark;
    if (n < bufferTotal) {
      if (traceKind == 1) {
        // Places a window of n records around the trigger and cuts it to the buffer. With n = 1024
        // and the trigger at 5000, position 0 gives 5000..6023, position 1 gives 4488..5511 and
        // position 2 gives 3977..5000. Another position leaves the range as it is.
        switch (triggerPosition) {
          case 0:
            firstRecord = std::max(first, trigger), lastRecord = std::min(last, trigger + n - 1);
            break;
          case 1:
            firstRecord = std::max(first, trigger - n / 2), lastRecord = std::min(last, trigger + n / 2 - 1);
            break;
          case 2:
            firstRecord = std::max(first, trigger + 1 - n), lastRecord = std::min(last, trigger);
            break;
          default:
            break;
        }
      } else if (traceKind == 0 && overwrite) {
        // An overwriting buffer keeps its newest records: with last = 9999 and n = 1024 the range
        // starts at 8976.
        firstRecord = std::max(first, last - n + 1);
      } else {
        lastRecord = std::min(last, n - 1);
      }
    }
    // From here on lastRecord is exclusive, and the loops and index checks of the other methods
    // depend on that. bufferEnd stays the inclusive index of the last record in the buffer.
    lastRecord += 1;
    bool pcDone = false;
    int jumpNeeded = 0;
    // This path leaves before uploadPending is cleared and formatIndex is reset, so the pending
    // upload is still handled by a later call.
    if (bufferStatus == 0 && traceMemoryMode == 1 && kept == -1 && oneStepUpdating) {
      FillNewestSnapshot();
      return 0;
    }
    if (bufferStatus == 0 && uploadPending && traceMemoryMode == 1) {
      FillNewestSnapshot();
      BuildListing();
    }
    if (bufferStatus == 0 && uploadPending && traceMemoryMode == 2) {
      // The stages are created on first use and in this order because each takes references to the
      // earlier ones: jumpInfo to the memory, pcPath to the records, the memory and jumpInfo.
      if (!records_) records_ = std::make_unique<Records>(*this);
      if (!memory_) memory_ = std::make_unique<CommandMemory>();
      if (!jumpInfo) jumpInfo = std::make_unique<quorpath::JumpInformation>(*memory_, targetInfoItem != 0);
      if (!pcPath) pcPath = std::make_unique<quorpath::PcReconstruction>(*records_, *memory_, *jumpInfo);
      // Must run before the PD blocks are cut, since NextPdBlock compares tag values when
      // scopeCount is 4.
      if (scopeCount == 4) BuildTagTable();
      if (PcTraced()) {
        records_->ClearEventCache();
        // Has to be read before BuildPcEntries touches the table. A failed build is reported just
        // when a table existed before; with an empty one it passes silently.
        const bool hadTable = !pcPath->entries.empty();
        if (pcPath->BuildPcEntries(int(pcTraceErrorCount))) {
          // Addresses can be propagated once the event addresses are anchored.
          // PropagatePcAddresses also reports through jumpNeeded whether jump information is
          // wanted, which triggers the second pass at the end.
          if (pcPath->AnchorEventAddresses()) pcDone = pcPath->PropagatePcAddresses(&jumpNeeded) != 0;
        } else if (hadTable) {
          ThePartners().ShowErrorMessage(0x4102B100u, nullptr);
        }
      }
      if (PdTraced()) {
        NewPdDecoder();
        pdPath->firstRecord = int(firstRecord);
        pdPath->lastRecord = int(lastRecord);
        pdPath->ResetPdEntries(int(lastRecord));
        pdPath->pdLeadInSeen = 0;
        int blocks = 0, decoded = 0;
        int end = 0;
        // NextPdBlock delivers an inclusive end, so the next block starts one record later. A
        // block that can't be decoded doesn't stop the loop; the message appears when blocks were
        // found and none of them decoded.
        for (int start = int(firstRecord); NextPdBlock(start, &end); start = end + 1) {
          if (pdPath->DecodePdBlock(blocks++, start, end) != -1) ++decoded;
        }
        if (blocks > 0 && decoded == 0) ThePartners().ShowErrorMessage(0x21022F00u, nullptr);
      }
    }
    if (bufferStatus == 0 && uploadPending) {
      uploadPending = 0;
      formatIndex = -1;
    }
    if (traceMemoryMode == 1 && kept == -1) return 0;
    // The views are told before the jump information is built, so they can already show the
    // addresses found by the first pass.
    if (bufferStatus == 0 && kept > 0) Notify(kept);
    if (pcDone && jumpNeeded) {
      ModuleProgress progress(progressCaption, progressText);
      Records entries(*this);
      (void)entries;
      OmfEntries omf(ThePartners());
      // With the jumps known, the propagation runs a second time over the same entries to fill in
      // more addresses, and the views are notified again. Any result other than 1 leaves the first
      // pass as it stands.
      if (jumpInfo->BuildJumpInformation(omf, progress) == 1) {
        pcPath->PropagatePcAddresses(&jumpNeeded);
        if (kept > 0) Notify(kept);
      }
    }
    return 0;
  });
}

// Replaces pdPath with a new decoder on every call, so references to the previous decoder or its
// entries are invalid afterwards. The caller still has to set the record range and reset the
// entries before decoding.
quorpath::PdDecoder& CTraceFunctionBrixQuorah::NewPdDecoder() {
  // The decoding reads the object's settings as they are now.
  pd.pdOnly = int(pdOnly);
  pd.addressConvertPriority = int(addressConvertPriority);
  pd.pdStartMark = int(pdStartMark);
  pd.triggerCount = int(triggerCount);
  pd.pcPdDistinction = int(pcPdDistinction);
  pd.overwrite = int(overwrite);
  pd.frameCount = int(frameCount);
  if (!records_) records_ = std::make_unique<Records>(*this);
  pdPath = std::make_unique<quorpath::PdDecoder>(*records_, pd);
  // The memory map turns physical addresses back into program addresses.
  fxc::VisitMapEntries(ThePartners(), [&](IDispatch* memory, ULONG entry) {
    quorpath::MapArea area;
    fxc::MapAreaText(memory, "GetMapAreaName", entry, area.name);
    fxc::MapAreaText(memory, "GetMapAreaStart", entry, area.start);
    fxc::MapAreaText(memory, "GetMapAreaSize", entry, area.size);
    pdPath->mapAreas.push_back(area);
    return true;
  });
  return *pdPath;
}

// Rebuilds the 32-bit time stamps, which arrive 8 bits per record, lowest byte first, with the LSB
// mark on the first of four records. Bytes 78, 56, 34, 12 give 0x12345678 for the marked record,
// and the next three get that value plus 1, 2 and 3. Entries are indexed by absolute record
// number.
void CTraceFunctionBrixQuorah::BuildTagTable() {
  tagTable.clear();
  auto lsb = [&](LONG i) { return ExtractField(Frame(int(i)), fxtrace::kFieldTagLSB) != 0; };
  // Walks back to the nearest LSB mark, and below forward to the next one, so that a stamp cut by
  // either edge of the narrowed range can still be assembled from the buffer's neighbouring
  // records.
  LONG i = firstRecord;
  while (i > bufferFirst && !lsb(i)) --i;
  LONG j = lastRecord;
  while (j < bufferEnd && !lsb(j)) ++j;
  if (j >= bufferEnd) j = bufferEnd;
  if (j <= 0) return;
  tagTable.assign(std::size_t(j), Tag{});
  bool open = false;
  LONG start = 0;
  std::uint32_t value = 0;
  int shift = 0;
  for (LONG k = i; k < j; ++k) {
    // A mark always restarts the group. If it comes before four bytes were collected, the
    // incomplete value is dropped and its records stay invalid for TagValue to fill in.
    if (lsb(k)) {
      open = true;
      start = k;
      value = 0;
      shift = 0;
    }
    // Bytes ahead of the first mark, or between a finished group and the next mark, have no known
    // position in a stamp and are passed over.
    if (!open) continue;
    value |= ExtractField(Frame(int(k)), fxtrace::kFieldTag) << shift;
    shift += 8;
    // The shift reaches 32 after the fourth byte, which completes the value.
    if (shift > 24) {
      for (LONG m = 0; m < 4 && start + m < j; ++m)
        tagTable[std::size_t(start + m)] = {std::int32_t(value) + std::int32_t(m), true};
      open = false;
    }
  }
}

// Gives a record's time stamp, assuming one tick per record where none was assembled. The nearest
// valid entry after it is preferred: if record 12 holds 500, record 10 gets 498. Otherwise the
// nearest earlier one counts upward. The derived value is stored, so the search runs once per
// record. Outside the table, or with no valid entry in range, the answer is 0.
std::int32_t CTraceFunctionBrixQuorah::TagValue(int index) {
  if (index < 0 || std::size_t(index) >= tagTable.size()) return 0;
  Tag& tag = tagTable[std::size_t(index)];
  if (tag.valid) return tag.value;
  for (int k = index + 1; k < int(lastRecord) && std::size_t(k) < tagTable.size(); ++k)
    if (tagTable[std::size_t(k)].valid) return tag = {tagTable[std::size_t(k)].value - (k - index), true}, tag.value;
  for (int k = index - 1; k >= int(firstRecord); --k)
    if (tagTable[std::size_t(k)].valid) return tag = {tagTable[std::size_t(k)].value + (index - k), true}, tag.value;
  return 0;
}

// Finds the block of PD records beginning at start and sets *end to its last record, inclusive. It
// returns 0 when start is past the range; otherwise 1, with the block reaching to the last record
// if no boundary is found.
int CTraceFunctionBrixQuorah::NextPdBlock(int start, int* end) {
  if (start >= lastRecord) return 0;
  // A record carries PD data when bit 7 of its data field is clear.
  auto carries = [&](int i) { return (ExtractField(Frame(i), fxtrace::kFieldData) & 0x80) == 0; };
  *end = int(lastRecord) - 1;
  for (int i = start; i < int(lastRecord); ++i) {
    // The record at start may not close its own block; otherwise *end would be start - 1 and the
    // caller's loop would never advance.
    if (!carries(i) || i == start) continue;
    const bool marked = pdStartMark == 1 && ExtractField(Frame(i), fxtrace::kFieldDataOV) != 0;
    // Without four scopes there are no tags to compare, so just the start mark can split. With
    // them, the gap is judged between two adjacent carrying records; after a record without data
    // the block simply goes on.
    bool continues = scopeCount != 4 || i == bufferFirst || !carries(i - 1);
    if (!continues) {
      const std::int32_t d = TagValue(i) - TagValue(i - 1);
      // A step of 0 to 5 ticks keeps the block together. Tags 100 and 103 belong together, whereas
      // 100 followed by 140, or a tag running backwards, begins a new block.
      continues = d >= 0 && d <= 5;
    }
    if (marked || !continues) {
      *end = i - 1;
      return 1;
    }
  }
  return 1;
}

std::string CTraceFunctionBrixQuorah::DataText(std::uint32_t value, int s) const {
  // The caller passes the byte count less one, so a count of 0 arrives as -1 and is raised to 0;
  // values above 3 are lowered to 3.
  return fxtrace::RadixText(value, int(displayRadix), std::clamp(s, 0, 3));
}

// The last index is reported inclusive although lastRecord is exclusive; an empty listing in mode
// 1 therefore gives last = -1. Each output pointer may be null. A return of 1 means the buffer
// status is still nonzero.
HRESULT CTraceFunctionBrixQuorah::GetTraceRange(LONG* total, LONG* status, LONG* first, LONG* last) {
  if (traceMemoryMode == 1) {
    const LONG lines = LONG(listingRecordTexts.size());
    if (total) *total = lines;
    if (status) *status = 0;
    if (first) *first = 0;
    if (last) *last = lines - 1;
    return 0;
  }
  if (total) *total = bufferTotal;
  if (status) *status = bufferStatus;
  if (first) *first = firstRecord;
  if (last) *last = lastRecord - 1;
  return bufferStatus != 0 ? 1 : 0;
}

std::int32_t CTraceFunctionBrixQuorah::RecordAddress(LONG index) const {
  if (!pcPath || index < 0 || std::size_t(index) >= pcPath->entries.size()) return -1;
  return pcPath->entries[std::size_t(index)].address;
}

// Answers 0 for a record with an executed address, 1 for a valid record without one, and
// E_INVALIDARG for an index out of range. In mode 1 the listing tables decide, according to
// pcPdDistinction; its values outside 1..3 fall through to the record range.
HRESULT CTraceFunctionBrixQuorah::CheckRecordIndex(LONG index) {
  if (traceMemoryMode == 1 && pcPdDistinction >= 1 && pcPdDistinction <= 3) {
    if (pcPdDistinction == 2) return 1;
    if (pcPdDistinction == 1) return index >= 0 && std::size_t(index) < listingBusTexts.size() ? 0 : E_INVALIDARG;
    if (index < 0 || std::size_t(index) >= listingFlags.size()) return E_INVALIDARG;
    return listingFlags[std::size_t(index)] == 1 ? 0 : 1;
  }
  if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
  return RecordAddress(index) == -1 ? 1 : 0;
}

// Returns one record's address, data and kind: 64 for an executed address, 1 for a read, 2 for a
// write. flags is both input and output: a negative value on entry skips the PC entry, so the data
// access of the same record can be fetched.
HRESULT CTraceFunctionBrixQuorah::GetTraceData(LONG index, LONG* address, LONG* data, LONG* kind, SHORT* flags) {
  if (!flags) return E_INVALIDARG;
  if (!HasTarget()) return 1;
  if (traceMemoryMode == 1) return ListingTraceData(index, address, data, kind, flags);
  if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
  LONG a = 0, d = 0, k = 0;
  bool found = false;
  if (*flags >= 0 && PcTraced() && pcPath && std::size_t(index) < pcPath->entries.size() &&
      pcPath->entries[std::size_t(index)].address != -1) {
    a = pcPath->entries[std::size_t(index)].address;
    k = 64;
    *flags = 0;
    found = true;
  } else if (PdTraced() && pdPath && std::size_t(index) < pdPath->entries.size() &&
             pdPath->entries[std::size_t(index)].direction != -1) {
    const quorpath::PdEntry& e = pdPath->entries[std::size_t(index)];
    const int mask = e.type & 0xF;
    // An entry without valid data bytes reports kind 0 and returns early, leaving address and data
    // as the caller had them.
    if (mask == 0) {
      if (kind) *kind = 0;
      return 1;
    }
    a = e.address;
    d = LONG(e.data);
    // The low four bits of the type mark the bytes involved, and their number goes into the flags:
    // mask 0x3 gives 16 * 2 + 1 = 33, mask 0xF gives 65.
    const int n = __builtin_popcount(unsigned(mask));
    *flags = SHORT(16 * n + 1);
    k = e.direction == 1 ? 1 : 2;
    found = true;
  }
  if (address) *address = a;
  if (data) *data = d;
  if (kind) *kind = k;
  return found ? 0 : 1;
}

// The mode 1 counterpart of GetTraceData: it parses the values back out of the listing's text, so
// a change to the column order there must be followed here. It answers 1 rather than an error for
// an index outside the listing.
HRESULT CTraceFunctionBrixQuorah::ListingTraceData(LONG index, LONG* address, LONG* data, LONG* kind, SHORT* flags) {
  if (index < 0 || std::size_t(index) >= listingRecordTexts.size()) return 1;
  if (address) *address = 0;
  if (data) *data = 0;
  // The record text's tab-separated fields; field 0 is the record number.
  const std::vector<std::string> field = fxc::SplitText(listingRecordTexts[std::size_t(index)], '\t');
  auto at = [&](std::size_t i) { return i < field.size() ? field[i] : std::string(); };
  const int base = listingRadix == 0 ? 2 : listingRadix == 1 || listingRadix == 2 ? 10 : 16;
  // Decimal text is read as signed. Binary and hexadecimal text is read as unsigned and then
  // converted, because strtol could saturate on values from 80000000 upward.
  auto number = [&](const std::string& text, int radix) {
    return LONG(radix == 10 ? std::strtol(text.c_str(), nullptr, 10)
                            : LONG(std::strtoul(text.c_str(), nullptr, radix)));
  };
  switch (listingSource) {
    case 1:
      if (std::size_t(index) >= listingPcs.size()) return 1;
      if (address) *address = LONG(listingPcs[std::size_t(index)]);
      if (kind) *kind = 64;
      *flags = 2;
      return 0;
    case 2:
      if (address) *address = number(at(2), 16);
      if (data) *data = number(at(3), base);
      if (kind) *kind = zw::EqualNoCase(fxc::Trimmed(at(1)), "W") ? 2 : 1;
      *flags = 131;
      return 0;
    case 3: {
      if (std::size_t(index) >= listingFlags.size()) return 1;
      // Executed and data access rows use different columns: an executed row has its address in
      // field 1, an access row has direction, address and data in fields 2, 4 and 5.
      const bool executed = listingFlags[std::size_t(index)] == 1;
      const std::string where = fxc::Trimmed(at(executed ? 1 : 4));
      if (where.empty()) return 1;
      if (address) *address = number(where, 16);
      if (executed) {
        if (kind) *kind = 64;
        *flags = 2;
      } else {
        if (data) *data = number(fxc::Trimmed(at(5)), base);
        if (kind) *kind = at(2).find('W') != std::string::npos ? 2 : 1;
        *flags = 131;
      }
      return 0;
    }
    default:
      return 1;
  }
}

HRESULT CTraceFunctionBrixQuorah::GetRecordText(LONG index, BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    if (text) *text = nullptr;
    // When ListingRecordText returns true its answer is final; otherwise the text is built from
    // the trace frame below.
    if (HRESULT answer = 0; ListingRecordText(index, text, &answer, 0)) return answer;
    if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
    if (!HasTarget()) return 1;
    const std::uint8_t* frame = Frame(int(index));
    if (!frame) return 1;
    char buf[64];
    // The shown number is hexadecimal and starts at 1: index 15 appears as (0010).
    std::snprintf(buf, sizeof buf, "(%04lx)\t", static_cast<unsigned long>(index + 1));
    std::string out = buf;
    const bool trigger = traceKind == 1 && index == triggerRecord;
    // A hidden row returns 1 without text. The columns below can bring it back when they show a
    // data address, an access, an overrun or the trigger, so the outcome depends on which columns
    // are configured.
    bool hidden = false;
    std::int32_t pc = -1;
    int pcst = 0;
    if (PcTraced() || triggerCount != 0) {
      // The test for -1 must come before bit 0 is masked off, since -1 & ~1 is -2 and would pass
      // for an address.
      if (pcPath && std::size_t(index) < pcPath->entries.size() && pcPath->entries[std::size_t(index)].address != -1)
        pc = pcPath->entries[std::size_t(index)].address & ~1;
      pcst = int(ExtractField(frame, fxtrace::kFieldPCST));
      if (pcst == 0 && !rawOnly) return 1;
      if (pcst == 7 && hideStatus7) hidden = true;
    } else if (hideStatus7) {
      hidden = true;
    }
    const quorpath::PdEntry* pde =
        pdPath && std::size_t(index) < pdPath->entries.size() ? &pdPath->entries[std::size_t(index)] : nullptr;
    for (std::size_t c = 0; c < columnNames.size(); ++c) {
      // A column without a recorded kind gets -1 and ends up in the default case, where its value
      // is looked up by name.
      const LONG kindOf = c < columnKinds.size() ? columnKinds[c] : -1;
      switch (kindOf) {
        case fxtrace::kFieldPC:
          if (pc != -1)
            std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(std::uint32_t(pc))), out += buf;
          break;
        case fxtrace::kFieldPCST:
          out += PcstName(pcst);
          break;
        case fxtrace::kFieldTPC: {
          const std::uint32_t v = ExtractField(frame, fxtrace::kFieldTPC);
          if (tpcWidth == 1)
            out += (v & 1) ? "1" : "0";
          else
            std::snprintf(buf, sizeof buf, "%02x", v), out += buf;
          break;
        }
        case fxtrace::kFieldEi:
          out += ExtractField(frame, fxtrace::kFieldEi) ? "1" : "0";
          break;
        case fxtrace::kFieldAddress:
          if (pde && pde->address != -1) {
            std::snprintf(buf, sizeof buf, "%08x", std::uint32_t(pde->address));
            out += buf;
            hidden = false;
          }
          break;
        case fxtrace::kFieldData:
          if (pde && (pde->type & 0xF) != 0) out += DataText(pde->data, pde->count - 1);
          break;
        case fxtrace::kFieldEvent: {
          // The records adapter is otherwise created by a mode 2 decode, so it may not exist yet
          // when this column is drawn.
          if (!records_) records_ = std::make_unique<Records>(*this);
          const int number =
              quorpath::EventNumberOfStatus(*records_, int(ExtractField(frame, fxtrace::kFieldPCST)), nullptr);
          std::uint32_t named = 0;
          if (number != -1 && FindEventPoint(number, 2, &named))
            std::snprintf(buf, sizeof buf, "E%d", int(named)), out += buf;
          break;
        }
        case fxtrace::kFieldTag:
          std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(std::uint32_t(TagValue(int(index)))));
          out += buf;
          break;
        case fxtrace::kFieldStatus:
          // The parts of this column have fixed widths, with blanks where nothing applies, so that
          // the marks line up from row to row.
          if (PcTraced()) out += pc != -1 ? "E" : " ";
          if (PdTraced() && pdPath) {
            const int dir = pde ? pde->direction : -1;
            out += dir == -1 ? "  " : dir == 1 ? " R" : "W ";
            if (dir != -1) hidden = false;
            // The same frame bit serves two purposes: with pdStartMark set it marks the start of a
            // block, as NextPdBlock reads it, and so it counts as an overrun just when that
            // setting is off.
            const bool ov = !pdStartMark && ExtractField(frame, fxtrace::kFieldDataOV) != 0;
            out += ov ? "PDOV" : "    ";
            if (ov) hidden = false;
            if (compressDebug) {
              // The conditions the entry met: the address pattern, then the data pattern.
              const unsigned condition = pde ? pde->flags : 0xFFFFu;
              if ((condition & 0xF) == 15)
                out += "   ";
              else
                std::snprintf(buf, sizeof buf, "A%02u", condition & 0xF), out += buf;
              if (((condition >> 4) & 0xF) == 15)
                out += "  ";
              else
                std::snprintf(buf, sizeof buf, "D%d", quorpath::PdTypeIndex(int((condition >> 4) & 0xF))), out += buf;
            }
          }
          if (PcTraced() && pcst == 4 && pcPath && std::size_t(index) < pcPath->entries.size()) {
            std::snprintf(buf, sizeof buf, "e%02x", pcPath->entries[std::size_t(index)].exceptionCode);
            out += buf;
          }
          break;
        case fxtrace::kFieldTrg:
          if (trigger) {
            out += "<<";
            hidden = false;
          }
          break;
        case fxtrace::kFieldST:
          out += !pdStartMark || ExtractField(frame, fxtrace::kFieldDataOV) ? "1" : "0";
          break;
        default: {
          int format = 0;
          const std::uint32_t v = FieldValue(frame, columnNames[c], &format);
          std::snprintf(buf, sizeof buf, fxtrace::ValueFormat(std::uint32_t(format + 1)),
                        static_cast<unsigned long>(v));
          out += buf;
          break;
        }
      }
      out += "\t";
    }
    if (hidden) return 1;
    if (text) *text = fxc::NewBstr(out);
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuorah::GetRecordBusText(LONG index, BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    if (text) *text = nullptr;
    if (HRESULT answer = 0; ListingRecordText(index, text, &answer, 1)) return answer;
    if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
    // A record without a program address is not an error: the call succeeds and the text stays
    // null.
    if (!pcPath || std::size_t(index) >= pcPath->entries.size() || pcPath->entries[std::size_t(index)].address == -1)
      return 0;
    const std::uint32_t pc = std::uint32_t(pcPath->entries[std::size_t(index)].address);
    if (!memory_) memory_ = std::make_unique<CommandMemory>();
    std::uint8_t bytes[4] = {};
    const bool read = memory_->ReadCodeBytes(pc & ~1u, 4, bytes) >= 0;
    char buf[32];
    std::string out = "\t" + FormatAddressText(pc & ~1u);
    int length = 0;
    std::string mnemonic;
    if (read) {
      CComVariant code;
      code.vt = VT_ARRAY | VT_UI1;
      code.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
      for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(code.parray, &i, &bytes[i]);
      SHORT shown = 0;
      BSTR textOut = nullptr;
      // Bit 0 of the address selects the instruction set and is passed separately, while the
      // address itself is sent even.
      const HRESULT hr = MemoryCall("DisassembleMemory", {CComVariant(LONG(pc & 1)), CComVariant(LONG(pc & ~1u)), code,
                                                          zo::ByRef(&shown), zo::ByRef(&textOut)});
      // A length above 4 is refused because it is used below to index the four bytes read.
      if (SUCCEEDED(hr) && shown <= 4) {
        length = shown;
        mnemonic = fxc::TextOf(textOut);
      } else {
        mnemonic = "???";
      }
      // Freed whether or not the call succeeded; SysFreeString accepts a null string.
      SysFreeString(textOut);
      while (!mnemonic.empty() && static_cast<unsigned char>(mnemonic.back()) < 0x20) mnemonic.pop_back();
    }
    if (showCodeBytes) {
      out += " ";
      for (int i = 0; i < 4; ++i) {
        if (i < length && read)
          std::snprintf(buf, sizeof buf, " %02x", bytes[i]), out += buf;
        else
          out += "   ";
      }
    }
    if (!mnemonic.empty()) out += "  " + mnemonic;
    if (text) *text = fxc::NewBstr(out);
    return 0;
  });
}

}  // namespace fxhistah

namespace fxhistah {

// Falls back to eight uppercase hexadecimal digits when the partner can't format the address, so
// callers always get some text.
std::string CTraceFunctionBrixQuorah::FormatAddressText(std::uint32_t address) const {
  BSTR formatted = nullptr;
  if (FAILED(ThePartners().Call("FormatAddress", {CComVariant(LONG(address)), zo::ByRef(&formatted)})) || !formatted) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", address);
    return buf;
  }
  std::string text = zo::TakeText(formatted);
  return text;
}

std::string CTraceFunctionBrixQuorah::InstructionText(std::uint32_t address, const std::uint8_t* bytes, int count,
                                                      bool withBytes, int* length) {
  const std::uint32_t at = address & ~1u;
  std::string out = "\t" + FormatAddressText(at);
  std::string mnemonic = "???";
  SHORT shown = 0;
  if (count > 0) {
    CComVariant code;
    code.vt = VT_ARRAY | VT_UI1;
    code.parray = SafeArrayCreateVector(VT_UI1, 0, ULONG(count));
    for (LONG i = 0; i < count; ++i) SafeArrayPutElement(code.parray, &i, const_cast<std::uint8_t*>(bytes + i));
    BSTR said = nullptr;
    const HRESULT hr = MemoryCall("DisassembleMemory", {CComVariant(LONG(address & 1)), CComVariant(LONG(at)), code,
                                                        zo::ByRef(&shown), zo::ByRef(&said)});
    // The reported length must not exceed the bytes supplied, since the loop below reads bytes[i]
    // up to it.
    if (SUCCEEDED(hr) && shown >= 0 && shown <= count)
      mnemonic = fxc::TextOf(said);
    else
      shown = 0;
    SysFreeString(said);
  }
  if (withBytes) {
    out += "  ";
    char buf[8];
    // Four slots are always written, blank beyond the instruction, so a 2-byte instruction leaves
    // its mnemonic in the same column as a 4-byte one.
    for (int i = 0; i < 4; ++i) {
      if (i > 0) out += " ";
      if (i < shown)
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]), out += buf;
      else
        out += "  ";
    }
  }
  for (char& c : mnemonic)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  out += "    " + mnemonic;
  if (length) *length = shown;
  return out;
}

int CTraceFunctionBrixQuorah::DisassembleAt(std::uint32_t address, std::string& text) {
  const std::uint32_t at = address & ~1u;
  if (auto hit = disasmCache.find(at); hit != disasmCache.end()) {
    text = hit->second.text;
    return hit->second.length;
  }
  // Only the bytes up to the highest address.
  int count = 4;
  // A maximum of -1 sets no limit. With a maximum of 0x1001, address 0x1000 leaves 2 bytes to
  // read, and an address above the maximum leaves 0. The sum is made in 64 bits because at + 3
  // would wrap near the top of the address space.
  const LONG max = ThePartners().MaxAddress();
  if (max != -1 && std::uint64_t(at) + 3 > std::uint64_t(ULONG(max)))
    count = at > ULONG(max) ? 0 : int(ULONG(max) - at + 1);
  if (!memory_) memory_ = std::make_unique<CommandMemory>();
  std::uint8_t bytes[4] = {};
  if (count <= 0 || memory_->ReadCodeBytes(at, count, bytes) < 0) {
    text = "\t" + FormatAddressText(at) + "  ???";
    return 0;
  }
  // 16-bit code by the address's bit 0 or by the program's code section.
  const bool isa16 = (address & 1) != 0 || OmfEntries(ThePartners()).CodeSectionMode(at) == 1;
  int length = 0;
  text = InstructionText(at | (isa16 ? 1u : 0u), bytes, count, true, &length);
  // Failures are not cached, so memory that becomes readable later is tried again.
  if (length > 0) disasmCache[at] = {length, text};
  return length;
}

// Lists instructions from one address to another. The result says why it ended: 0 for the end of
// the range, the size limit or unusable addresses, 1 for a stop event address, 2 for the line cap.
// With stop events present, to may lie below from, and the listing then runs on until a stop, a
// limit or the wrap at the top.
int CTraceFunctionBrixQuorah::DisassembleRange(std::int32_t from, std::int32_t to, std::vector<std::string>& lines) {
  lines.clear();
  const bool stops = !stopEventAddresses.empty();
  if (from == -1 || to == -1 || (!stops && to < from)) return 0;
  const std::size_t limit = std::size_t(std::max<LONG>(recordingSize, 0)) * 1024;
  auto isStop = [&](std::uint32_t a) {
    for (std::uint32_t s : stopEventAddresses)
      if ((s & ~1u) == (a & ~1u)) return true;
    return false;
  };
  std::uint32_t a = std::uint32_t(from);
  for (;;) {
    std::string text;
    const int length = DisassembleAt(a, text);
    lines.push_back(text);
    // An address that can't be decoded still advances by one; otherwise the loop would stay on it.
    a += std::uint32_t(length > 0 ? length : 1);
    if (limit != 0 && lines.size() >= limit) return 0;
    if (stops) {
      if (to >= from && a > std::uint32_t(to)) return 0;
      // Checked after the advance: the instruction at the stop address is not listed, and a stop
      // at from itself doesn't end the listing on its first line.
      if (isStop(a)) return 1;
      if (to < from && LONG(lines.size()) >= maxListingLines) return 2;
    } else if (a > std::uint32_t(to)) {
      return 0;
    }
    if (a < std::uint32_t(from)) return 0;  // wrapped past the top
  }
}

}  // namespace fxhistah
