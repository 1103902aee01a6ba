// The executed addresses of the plain Quor unit's records: target bits and
// exception codes gathered from the TPC bits, exception vectors, complete
// targets placed after their delay slots, and sequential steps.
#include "commandmemory.h"
#include "dbgfunc/commands.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "omfentries.h"
#include "progress.h"
#include "quorpath/decoder.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherTrace.h"
#include "tracefunctionquor.h"

namespace fxhistq {

namespace {

// Code bytes through the source service; lengths and kinds by the memory
// command's line disassembler.
class SourceServiceMemory : public fxhistah::CommandMemory {
 public:
  // The memory keeps a reference to its owner and is itself held by it, so it must not outlive the
  // trace function object.
  explicit SourceServiceMemory(const CTraceFunctionBrixQuor& owner) : owner_(owner) {}
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override {
    // Bit 0 of an address marks the 16-bit instruction set and is no part of the location, so it
    // is cleared before reading.
    return owner_.ReadCodeBytes(address & ~1u, count, buffer) ? 0 : -1;
  }

 private:
  const CTraceFunctionBrixQuor& owner_;
};

// The plain unit's 16-bit set has calls with a target in the word only in
// its 32-bit long jump-and-link forms.
bool QuorCallTarget(int mode, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t* target) {
  // In 16-bit mode the top five bits of the instruction word must be 3; other words are turned
  // away before their bits could be taken for a target.
  if ((mode & quorpath::kModeIsa16) && (quorpath::InstructionWord(mode, bytes) >> 27) != 3) return false;
  return quorpath::GetCallTarget(mode, address, bytes, target);
}

}  // namespace

// Sorts a status code by what it means for the walk over records. The searches stop at kEnd and
// step over kNone, which covers 2, 7 to 11 and everything from 16 up; the other classes count as
// one executed instruction each.
QuorClass ClassOfStatus(int code) {
  switch (code) {
    case 0:
    case 4:
      return QuorClass::kEnd;
    case 1:
    case 3:
    case 12:
    case 13:
    case 14:
    case 15:
      return QuorClass::kExecuted;
    case 5:
      return QuorClass::kTransfer;
    case 6:
      return QuorClass::kTransferWithTarget;
    default:
      return QuorClass::kNone;
  }
}

// Only the low four bits select the entry, so no code can reach past the table.
std::uint32_t QuorExceptionVector(int code) {
  static const std::uint32_t kVectors[16] = {0xBFC00000, 0xBFC00000, 0x80000000, 0xBFC00100, 0x80000110, 0xBFC00210,
                                             0x80000120, 0xBFC00220, 0x80000130, 0xBFC00230, 0x80000140, 0xBFC00240,
                                             0x80000160, 0xBFC00260, 0x80000080, 0xBFC00180};
  return kVectors[code & 0xF];
}

// A record outside the table reads as 0, which classes as kEnd, so a search that runs out of
// records stops there.
int CTraceFunctionBrixQuor::StatusOf(int record) const {
  return record >= 0 && std::size_t(record) < pcCodes.size() ? pcCodes[std::size_t(record)] : 0;
}

// One bit per record: the gathering in RebuildPcEntries relies on a width of 1.
std::uint32_t CTraceFunctionBrixQuor::TpcOf(int record) const {
  CTetherTrace* t = Trace();
  const auto* frame = t ? static_cast<const std::uint8_t*>(t->GetFrameValue(record)) : nullptr;
  return GetHeadFieldValue(frame, "TPC", nullptr) & 1;
}

// The number of records after a code 6 within which the next executed record is still taken for
// the delay slot. Without CPU information the answer is 3.
int CTraceFunctionBrixQuor::DelayDistance() const {
  auto* info = fxhistah::ThePartners().Get<CTetherInfo>(kTetherInfo);
  ULONG cpu = 0;
  return info && info->GetCpuInfo(2, &cpu) >= 0 && cpu == 0x2C91 ? 4 : 3;
}

// Finds the n-th executed record, counting the one at index itself, so callers pass record + 1 to
// look behind a record. Taken transfers count as executed. With codes 1, 2, 5 and n = 2 from the
// first record the answer is the third, since 2 is stepped over. An end code or the edge of the
// range gives -1.
int CTraceFunctionBrixQuor::FindExecutedRecord(int index, int n, bool forward) const {
  const int first = int(firstRecord), last = int(lastRecord);
  for (int i = index; i >= first && i < last; i += forward ? 1 : -1) {
    const QuorClass c = ClassOfStatus(StatusOf(i));
    if (c == QuorClass::kEnd) return -1;
    if (c != QuorClass::kNone && --n <= 0) return i;
  }
  return -1;
}

// Like FindExecutedRecord, but only taken transfers count towards n. The executed count includes
// the transfer found: codes 1, 2, 1, 5 give the fourth record and a count of 3.
int CTraceFunctionBrixQuor::FindTakenTransfer(int index, int n, bool forward, int* executed) const {
  const int first = int(firstRecord), last = int(lastRecord);
  if (executed) *executed = 0;
  for (int i = index; i >= first && i < last; i += forward ? 1 : -1) {
    const QuorClass c = ClassOfStatus(StatusOf(i));
    if (c == QuorClass::kEnd) return -1;
    if (c != QuorClass::kNone && executed) ++*executed;
    if ((c == QuorClass::kTransfer || c == QuorClass::kTransferWithTarget) && --n <= 0) return i;
  }
  return -1;
}

// Fills one entry per record, indexed by record number, with address -1 for unknown. Status codes
// come first because the searches look ahead; then bits are gathered, known addresses placed, and
// the rest derived from those. The later steps build on the earlier ones, so their order must
// stay.
void CTraceFunctionBrixQuor::RebuildPcEntries() {
  pcEntries.clear();
  pcCodes.clear();
  const int count = int(lastRecord);
  if (count <= 0 || firstRecord >= lastRecord) return;
  pcEntries.assign(std::size_t(count), quorpath::PcEntry{});
  pcCodes.assign(std::size_t(count), 0);
  CTetherTrace* t = Trace();
  for (int i = int(firstRecord); i < count; ++i) {
    const auto* frame = t ? static_cast<const std::uint8_t*>(t->GetFrameValue(i)) : nullptr;
    pcCodes[std::size_t(i)] = std::uint8_t(GetHeadFieldValue(frame, "PCST", nullptr) & 0x1F);
  }
  // Gathering, TPC width 1: an exception code from its record and the next
  // three, most significant first; a target from 32 records, least first.
  int g = -1, x = -1;
  std::uint32_t bits = 0, value = 0;
  int bitCount = 0;
  for (int i = int(firstRecord); i < count; ++i) {
    const int code = StatusOf(i);
    // An exception code takes over the TPC bits for four records; a target being gathered pauses
    // meanwhile and goes on afterwards.
    if (code == 4) x = i, value = 0;
    if (code == 6) {
      // A new code 6 cuts off the target before it. Its bits are kept with their count, below 32,
      // for the partial matching later.
      if (g >= 0)
        pcEntries[std::size_t(g)].targetBits = bits, pcEntries[std::size_t(g)].bitCount = std::uint8_t(bitCount);
      g = i, bits = 0, bitCount = 0;
    }
    const std::uint32_t tpc = TpcOf(i);
    if (x >= 0) {
      // The first bit ends up highest: TPC bits 1, 0, 1, 1 give code 11.
      value = value << 1 | tpc;
      if (i == x + 3) pcEntries[std::size_t(x)].exceptionCode = std::uint8_t(value & 0xF), x = -1;
    } else if (g >= 0) {
      // The record with code 6 supplies bit 0 itself, and each further record the next higher bit,
      // so 1, 0, 1 gives 5 in the low bits.
      bits |= tpc << bitCount;
      if (++bitCount == 32) {
        pcEntries[std::size_t(g)].targetBits = bits;
        pcEntries[std::size_t(g)].bitCount = 32;
        g = -1;
      }
    }
  }
  // Search results are passed in unchecked; a -1 is dropped here.
  auto place = [&](int record, std::uint32_t address, int derivation) {
    if (record >= 0 && record < count) {
      pcEntries[std::size_t(record)].address = std::int32_t(address);
      pcEntries[std::size_t(record)].derivation = std::uint8_t(derivation);
    }
  };
  // Exception vectors.
  for (int i = int(firstRecord); i < count; ++i)
    if (pcEntries[std::size_t(i)].exceptionCode != 255)
      place(FindExecutedRecord(i + 1, 1, true), QuorExceptionVector(pcEntries[std::size_t(i)].exceptionCode), 0);
  // Complete targets: after the delay slot.
  const int delay = DelayDistance();
  // The first executed record after a code 6 is normally the delay slot and the second one the
  // target. For a 16-bit target this is in doubt when the first comes late: with a distance of 3
  // and a code 6 at record 10, record 12 is taken as the slot, but from 13 on the instructions
  // have to decide.
  for (int j = int(firstRecord); j < count; ++j) {
    const quorpath::PcEntry& e = pcEntries[std::size_t(j)];
    if (e.bitCount != 32) continue;
    const std::uint32_t target = e.targetBits;
    const int executed = FindExecutedRecord(j + 1, 1, true);
    if (executed < 0) continue;
    if ((target & 1) == 0 || executed < j + delay) {
      place(FindExecutedRecord(executed + 1, 1, true), target, 0);
      continue;
    }
    int n = 0;
    const int taken = FindTakenTransfer(executed, 1, true, &n);
    // A taken transfer cannot be the delay slot, so this record must be the target itself.
    if (taken == executed)
      place(executed, target, 0);
    else if (taken >= 0)
      WalkTarget(executed, n, target);
  }
  // The jump map must exist before propagation, which matches partial targets against it. The
  // event point is placed before it too, so that its address spreads to the records behind.
  BuildJumpInformation();
  AnchorEventPoint();
  PropagateAddresses();
}

// Uses the address of an event point as one more known address. The first event that is an event
// point, is set and executes at an address is taken; records still unknown whose status codes fit
// the kind of instruction there then get that address.
void CTraceFunctionBrixQuor::AnchorEventPoint() {
  zc::ComPtr<IDispatch> events = fxhistah::ThePartners().Command(pilothub::IID_IEventCommand);
  if (!events) return;
  std::uint32_t address = 0;
  bool found = false;
  for (ULONG event : fxhistah::TraceEventNumbers(events.Get())) {
    const CComVariant handle(LONG(event), VT_UI4);
    if (zo::Invoke(events.Get(), "IsEventPoint", DISPATCH_METHOD, {handle}) != S_OK ||
        zo::Invoke(events.Get(), "IsItemSet", DISPATCH_METHOD, {handle}) != S_OK)
      continue;
    zc::ComPtr<pilothub::IEventInfo> info = fxhistah::TraceEventInfo(events.Get(), event);
    if (info && fxhistah::TraceEventExecutesAt(info.Get(), &address)) {
      found = true;
      break;
    }
  }
  if (!found) return;
  std::uint8_t bytes[4] = {};
  int mode = 0;
  if (!Instruction(address, bytes, &mode)) return;
  const bool sixteen = (address & 1) != 0;
  const int length = code_->QueryInstructionLength(mode, bytes);
  enum { kTransfer, kLong, kPlain } kind = kPlain;
  // A 4-byte jump of the 16-bit set does not enter here; it goes on to the else branch and is
  // treated as kLong.
  if ((!sixteen || length == 2) && code_->IsTransfer(mode, address & ~1u, bytes)) {
    // A conditional branch may or may not have been taken, so its status code cannot be foretold
    // and nothing is placed.
    if (quorpath::IsConditionalBranch(mode, bytes)) return;
    kind = kTransfer;
  } else {
    // An instruction in a delay slot is given up as well.
    if (!quorpath::IsOutsideDelaySlot(*code_, mode, address, int(address & 1))) return;
    kind = sixteen && length == 4 ? kLong : kPlain;
  }
  const int count = int(pcEntries.size());
  auto unknown = [&](int r) { return r >= 0 && r < count && pcEntries[std::size_t(r)].address == -1; };
  auto place = [&](int r) {
    pcEntries[std::size_t(r)].address = std::int32_t(address);
    pcEntries[std::size_t(r)].derivation = 1;
  };
  for (int k = int(firstRecord); k < count; ++k) {
    if (!unknown(k)) continue;
    const int code = StatusOf(k);
    switch (kind) {
      case kTransfer:
        // The transfer is the record before the marked one, so both must be unknown and the
        // earlier one must have a transfer code.
        if (k > int(firstRecord) && unknown(k - 1) && (code == 1 || code == 2) &&
            (StatusOf(k - 1) == 5 || StatusOf(k - 1) == 6))
          place(k - 1);
        break;
      case kLong:
        // For the long form the code 2 record executes nothing itself; the address goes to the
        // next executed record.
        if (code == 2)
          if (const int next = FindExecutedRecord(k + 1, 1, true); unknown(next)) place(next);
        break;
      case kPlain:
        if (code == 1) place(k);
        break;
    }
  }
}

// The code memory and the jump map are made on first use, and a filled map is kept over later
// rebuilds, since building it goes through the program's modules under a progress display.
void CTraceFunctionBrixQuor::BuildJumpInformation() {
  if (!code_) code_ = std::make_unique<SourceServiceMemory>(*this);
  if (!jumpInfo) jumpInfo = std::make_unique<quorpath::JumpInformation>(*code_, targetInfoItem != 0);
  if (!jumpInfo->Map().empty()) return;
  fxhistah::OmfEntries entries(fxhistah::ThePartners());
  fxhistah::ModuleProgress progress(progressCaption, progressText);
  jumpInfo->BuildJumpInformation(entries, progress);
  jumpInfo->RemoveUnbuiltEntries();
}

// Writes the path from a record as bits, one per executed record and lowest first, with 1 for a
// taken transfer. Codes 1, 5, 1, 6 give binary 1010, that is 10, and the path ends with the code
// 6. An end code, or 31 positions without a code 6, gives -1 and leaves word untouched.
int CTraceFunctionBrixQuor::CollectPathPattern(int record, std::uint32_t* word) const {
  std::uint32_t bits = 0;
  int k = 0;
  for (int i = record; i >= 0 && i < int(lastRecord) && k < 31; ++i) {
    const int code = StatusOf(i);
    switch (ClassOfStatus(code)) {
      case QuorClass::kEnd:
        return -1;
      case QuorClass::kExecuted:
        ++k;
        break;
      case QuorClass::kTransfer:
        bits |= 1u << k++;
        break;
      case QuorClass::kTransferWithTarget:
        bits |= 1u << k;
        *word = bits;
        return i;
      case QuorClass::kNone:
        break;
    }
  }
  return -1;
}

// Four bytes are read whatever the instruction's length, and bit 0 of the address selects the
// mode. The bytes are valid only when the answer is true.
bool CTraceFunctionBrixQuor::Instruction(std::uint32_t address, std::uint8_t bytes[4], int* mode) {
  if (!code_) code_ = std::make_unique<SourceServiceMemory>(*this);
  *mode = quorpath::ModeOf(address, targetInfoItem != 0);
  return code_->ReadCodeBytes(address & ~1u, 4, bytes) >= 0;
}

// Tests whether record t is the target or still the delay slot. The n records up to the taken
// transfer get addresses as if t were the target; then the last two instructions show whether the
// transfer lies where the status codes have it. If it comes one early, the addresses move one
// record on; if neither reading fits, they are withdrawn.
void CTraceFunctionBrixQuor::WalkTarget(int t, int n, std::uint32_t target) {
  const std::uint32_t s = target & 1u;
  std::uint32_t address = target & ~1u;
  std::vector<int> walked;
  bool secondLastTransfer = false, lastTransfer = false;
  int record = t, done = 0;
  for (int k = 0; k < n; ++k) {
    pcEntries[std::size_t(record)].address = std::int32_t(address | s);
    pcEntries[std::size_t(record)].derivation = 0;
    walked.push_back(record);
    std::uint8_t bytes[4] = {};
    int mode = 0;
    if (!Instruction(address | s, bytes, &mode)) break;  // a read failure ends the walk
    const int length = code_->QueryInstructionLength(mode, bytes);
    if (length < 1) break;
    // Only the last two steps matter. The count n is at least 2 here, because the caller handles a
    // transfer at t itself.
    if (k >= n - 2) {
      const bool transfer = code_->IsTransfer(mode, address, bytes);
      (k == n - 1 ? lastTransfer : secondLastTransfer) = transfer;
    }
    if (k < n - 1) {
      record = FindExecutedRecord(record + 1, 1, true);
      if (record < 0) break;
      address += std::uint32_t(length);
    }
    // Reached only when the step went through, so each break above leaves the walk incomplete.
    ++done;
  }
  const bool complete = done == n;
  if (complete && secondLastTransfer && !lastTransfer) {
    // One executed record later: each takes the address of the one before,
    // the last walked address going to the executed record after it.
    if (const int after = FindExecutedRecord(walked.back() + 1, 1, true); after >= 0) walked.push_back(after);
    // Goes from the back so that each address is read before it is overwritten. With 2-byte
    // instructions from 0x401 and n = 3, the records held 0x401, 0x403, 0x405; afterwards t is
    // unknown and the next three hold these addresses.
    for (std::size_t k = walked.size(); k-- > 1;) {
      pcEntries[std::size_t(walked[k])].address = pcEntries[std::size_t(walked[k - 1])].address;
      pcEntries[std::size_t(walked[k])].derivation = 0;
    }
    pcEntries[std::size_t(walked[0])].address = -1;
  } else if (!(complete && lastTransfer && !secondLastTransfer)) {
    // Both or neither being a transfer, or a broken walk, proves nothing, and a wrong address
    // would spread through propagation.
    for (int r : walked) pcEntries[std::size_t(r)].address = -1;
  }
}

// Goes back over taken transfers to the call that belongs to a return. Each further return on the
// way adds a level and each call removes one, so an inner call and return cancel out. A transfer
// with an unknown address might be either, so the search gives up with -1.
std::int32_t CTraceFunctionBrixQuor::FindReturnAddress(int record) {
  int depth = 1, i = record;
  std::uint32_t call = 0;
  bool callDelay = false;
  while (depth > 0) {
    i = FindTakenTransfer(i - 1, 1, false, nullptr);
    if (i < 0 || pcEntries[std::size_t(i)].address == -1) return -1;
    const std::uint32_t a = std::uint32_t(pcEntries[std::size_t(i)].address);
    std::uint8_t bytes[4] = {};
    int mode = 0;
    if (!Instruction(a, bytes, &mode)) return -1;
    if (code_->QueryIsCall(mode, a & ~1u, bytes)) {
      --depth;
      call = a;
      int likely = 0;
      callDelay = quorpath::HasDelaySlot(*code_, mode, a & ~1u, bytes, &likely);
    } else if (code_->QueryIsReturn(mode, a & ~1u, bytes)) {
      ++depth;
    }
  }
  (void)callDelay;  // a 16-bit call's return follows the call and the next instruction either way
  const std::uint32_t s = call & 1u, a = call & ~1u;
  // A 32-bit call and its delay slot take four bytes each.
  if (s == 0) return std::int32_t(a + 8);
  std::uint8_t bytes[4] = {};
  int mode = 0;
  if (!Instruction(call, bytes, &mode)) return -1;
  const int length = code_->QueryInstructionLength(mode, bytes);
  // In the 16-bit set both lengths vary, so the next instruction is read as well: a 4-byte call at
  // 0x1001 followed by a 2-byte instruction returns to 0x1007, with the mode bit kept.
  if (length < 1 || !Instruction((a + std::uint32_t(length)) | s, bytes, &mode)) return -1;
  const int next = code_->QueryInstructionLength(mode, bytes);
  if (next < 1) return -1;
  return std::int32_t((a + std::uint32_t(length + next)) | s);
}

// An unknown code-6 record with some target bits after an earlier partial
// target: the second executed record after it takes the entry point whose
// path matches the status word from there.
void CTraceFunctionBrixQuor::MatchPartialTarget(int i) {
  const quorpath::PcEntry& e = pcEntries[std::size_t(i)];
  if (StatusOf(i) != 6 || e.bitCount == 0 || !jumpInfo) return;
  int k = i - 1;
  while (k >= int(firstRecord) && pcEntries[std::size_t(k)].bitCount == 0) --k;
  // The nearest earlier record with target bits must hold a partial target; a complete one, or
  // none at all, ends the attempt.
  if (k < int(firstRecord) || pcEntries[std::size_t(k)].bitCount >= 32) return;
  const int first = FindExecutedRecord(i + 1, 1, true);
  const int second = first < 0 ? -1 : FindExecutedRecord(first + 1, 1, true);
  if (second < 0 || pcEntries[std::size_t(second)].address != -1) return;
  std::uint32_t word = 0, match = 0;
  // Only a single matching entry point counts; with several candidates the address stays unknown.
  if (CollectPathPattern(second, &word) >= 0 &&
      jumpInfo->MatchJumpInformation(e.targetBits, e.bitCount, word, &match) == 1) {
    pcEntries[std::size_t(second)].address = std::int32_t(match);
    pcEntries[std::size_t(second)].derivation = std::uint8_t(std::max<int>(3, e.derivation));
  }
}

// From every known record: the next executed record takes the address
// after the instruction, or the transfer's target (after a delay slot the
// record after the slot), or the return address of a return.
void CTraceFunctionBrixQuor::PropagateAddresses() {
  const int count = int(pcEntries.size());
  // A failed search, -1, counts as not unknown, so nothing is written for it.
  auto unknown = [&](int r) { return r >= 0 && pcEntries[std::size_t(r)].address == -1; };
  auto set = [&](int r, std::uint32_t address, int derivation, int from) {
    pcEntries[std::size_t(r)].address = std::int32_t(address);
    // An address is no better than the one it was derived from: a plain step of 1 from a source of
    // 3 stays 3.
    pcEntries[std::size_t(r)].derivation =
        std::uint8_t(std::max<int>(derivation, pcEntries[std::size_t(from)].derivation));
  };
  // Addresses set here lie ahead of i, so one pass carries them on from record to record.
  for (int i = int(firstRecord); i < count; ++i) {
    const std::int32_t known = pcEntries[std::size_t(i)].address;
    if (known == -1) {
      MatchPartialTarget(i);
      continue;
    }
    const std::uint32_t a = std::uint32_t(known) & ~1u, s = std::uint32_t(known) & 1u;
    const QuorClass c = ClassOfStatus(StatusOf(i));
    const bool transfer = c == QuorClass::kTransfer || c == QuorClass::kTransferWithTarget;
    const int t = FindExecutedRecord(i + 1, 1, true);
    if (t < 0) continue;
    std::uint8_t bytes[4] = {};
    int mode = 0;
    int resume = -1;
    bool read = false, delay = false;
    if (unknown(t)) {
      // Code that cannot be read ends the whole pass; what was derived so far stays.
      if (!Instruction(std::uint32_t(known), bytes, &mode)) return;
      read = true;
      int likely = 0;
      delay = quorpath::HasDelaySlot(*code_, mode, a, bytes, &likely) != 0;
      const int length = code_->QueryInstructionLength(mode, bytes);
      std::uint32_t target = 0;
      if (!transfer) {
        if (length >= 1) {
          // A likely branch that was not taken skips its delay slot, so that slot has no record.
          // At 0x80001000 the next record is at 0x80001008, 4 for the branch and 4 for the slot.
          const int extra = delay && likely ? (s ? 2 : 4) : 0;
          set(t, (a + std::uint32_t(length + extra)) | s, 1, i);
        }
      } else if (delay) {
        // The slot's own turn is skipped later, since a plain step from it would give the
        // following record the address after the slot instead of the target.
        resume = t;
        if (length >= 1) set(t, (a + std::uint32_t(length)) | s, 1, i);
      } else if (quorpath::GetDirectTarget(mode, bytes, a, &target) || QuorCallTarget(mode, a, bytes, &target)) {
        set(t, target, 1, i);
      }
    }
    const int m = FindExecutedRecord(t + 1, 1, true);
    // The second executed record is the one after the delay slot, where a taken transfer with a
    // slot arrives.
    if (transfer && unknown(m)) {
      // The instruction has not been read yet when the slot's address was already known.
      if (!read && !Instruction(std::uint32_t(known), bytes, &mode)) return;
      int likely = 0;
      std::uint32_t target = 0;
      if (quorpath::HasDelaySlot(*code_, mode, a, bytes, &likely)) {
        if (quorpath::GetDirectTarget(mode, bytes, a, &target) || QuorCallTarget(mode, a, bytes, &target))
          set(m, target, 1, i);
        else if (code_->QueryIsReturn(mode, a, bytes)) {
          // A return address rests on pairing calls with returns, hence the weaker derivation 2
          // instead of 1.
          if (const std::int32_t back = FindReturnAddress(i); back != -1) set(m, std::uint32_t(back), 2, i);
        } else if (const quorpath::PcEntry& e = pcEntries[std::size_t(i)];
                   c == QuorClass::kTransferWithTarget && e.bitCount > 0 && code_->IsTransfer(mode, a, bytes)) {
          std::uint32_t word = 0, match = 0;
          // With neither a target in the word nor a return, the gathered bits and the path from
          // the arrival record must single out one entry of the jump map.
          if (CollectPathPattern(m, &word) >= 0 && jumpInfo &&
              jumpInfo->MatchJumpInformation(e.targetBits, e.bitCount, word, &match) == 1)
            set(m, match, 3, i);
        }
      }
    }
    if (resume >= 0) i = resume;
  }
}

}  // namespace fxhistq
