/*
 * Turns the target's kernel tables into the tasks, queues, pools and handlers that the info tables
 * hold. Build takes object counts from symbol values and table addresses from symbol addresses,
 * checks both and sizes host copies, all kept in one process-wide state. InvalidateObjectSet marks
 * the copies stale, and the next IsKernelReady refills them through CopyAreas and Decode, so
 * readers call it before they use the copies. Fields are then picked by symbol and byte offset
 * with Def and Ctl. Mailbox links, free pool blocks, timeouts and live registers are still read
 * from the target.
 */
#include "vornreader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "kernelcodes.h"
#include "objectlink.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "shell.h"
#include "targetaccess.h"

using namespace osmo;

namespace {

// The limit is 2 to the power 24, so an address has to fit in 24 bits.
constexpr DWORD kAddressLimit = 0x1000000;

// The count symbols, in the order BuildObjectSet resolves them.
enum Count { kTASKNO, kPRITY, kMPLNO, kMAILNO, kEVFLG, kSMPHNO, kRUNID, kCYCNO, kALMNO, kMBFNO, kPOOL, kCountSymbols };
// The names stand in the order of Count, because Build stores the value of kCountNames[c] in
// count[c]. A new symbol has to take the same place in both lists.
constexpr const char* kCountNames[kCountSymbols] = {"TASKNO", "PRITY", "MPLNO", "MAILNO", "EVFLG", "SMPHNO",
                                                    "RUNID",  "CYCNO", "ALMNO", "MBFNO",  "POOL"};

// The order is also the expected address order: ResolveDefinitionArea refuses a symbol that lies
// below the one before it. Equal addresses pass, which is what a table with no entries gives.
enum Definition { kTDT, kPDT, kMBDT, kTDI, kDefinitionSymbols };
constexpr const char* kDefinitionNames[kDefinitionSymbols] = {"TDT", "PDT", "MBDT", "TDI"};

// Listed in ascending address order, which ResolveControlArea checks. TablesHoldTheirCounts also
// takes a table's neighbour in this list as the table's end, so an insertion here affects both the
// names and those limits.
enum Control {
  kTCB,
  kTOP,
  kCHTBL,
  kCHPRTBL,
  kCNDTN,
  kQUTBL,
  kRDINF,
  kSYSSTS,
  kINTNST,
  kMBCB,
  kPCB,
  kMCB,
  kSCB,
  kECB,
  kWTMCNT,
  kCLKCNT,
  kSYSCLK,
  kTMCB,
  kTMCB2,
  kTMCB3,
  kCCB,
  kACB,
  kMPA,
  kPOOLEND,
  kControlSymbols
};
constexpr const char* kControlNames[kControlSymbols] = {
    "TCB",  "TOP",    "CHTBL",  "CHPRTBL", "CNDTN", "QUTBL", "RDINF", "SYSSTS", "INTNST", "MBCB", "PCB",  "MCB",
    "SCB",  "ECB",    "WTMCNT", "CLKCNT",  "SYSCLK", "TMCB", "TMCB2", "TMCB3",  "CCB",    "ACB",  "MPA",  "POOLEND"};

constexpr int kContextSize = 64;

// The first 64 bytes at a task's saved stack pointer. The readers use the registers at 0 to 31,
// the program counter at 32, the awaited address at 34 and the event flag wait at 40 to 43.
struct Context {
  BYTE bytes[kContextSize] = {};
  int status = kReadFailed;
};

// The process-wide state of the Vorn reader.
struct VornState {
  DWORD count[kCountSymbols] = {};
  // Ctl and Def measure from the first symbol of each area, so the first address in each array is
  // the base of the matching copy.
  DWORD definition[kDefinitionSymbols] = {};  // addresses
  DWORD control[kControlSymbols] = {};
  // Byte 0 of each copy belongs to a fixed target address: TDT for definitionCopy, TCB for
  // controlCopy, bufferData for bufferCopy and vectorBase for vectorCopy.
  std::vector<BYTE> definitionCopy, controlCopy, bufferCopy, vectorCopy;
  DWORD bufferData = 0;  // the first message buffer's address
  DWORD vectorBase = 0;
  int vectorSlot = 0;  // 4-byte vectors, 16-byte slots, 0 none
  DWORD interruptIds = 0;
  // Indexed by task number less one; ContextOf does the shift.
  std::vector<Context> contexts;
  bool built = false;
  bool stale = false;
  bool little = true;  // the target's byte order, taken at the build

  DWORD Tasks() const { return count[kTASKNO]; }
  // The subtraction cannot wrap once ResolveDefinitionArea has accepted the order, since no symbol
  // then lies below TDT.
  DWORD DefinitionOffset(int symbol) const { return definition[symbol] - definition[kTDT]; }
  DWORD ControlOffset(int symbol) const { return control[symbol] - control[kTCB]; }
};

// One state serves every COSsrvVorn object, so building or releasing through one of them changes
// what the others see.
VornState& V() {
  static VornState state;
  return state;
}

// Little-endian or big-endian fields of a copy; 0 outside it.
DWORD Get(const std::vector<BYTE>& copy, std::size_t offset, int width) {
  // Reading 0 outside the copy lets the readers follow damaged offsets without a check of their
  // own; in most tables 0 also means no entry.
  if (offset + static_cast<std::size_t>(width) > copy.size()) return 0;
  const BYTE* p = copy.data() + offset;
  const bool little = V().little;
  DWORD value = 0;
  // The bytes 34 12 give 0x1234 on a little-endian target and 0x3412 on a big-endian one. Build
  // has to set the byte order before anything is decoded.
  for (int i = 0; i < width; ++i) value |= DWORD{p[little ? i : width - 1 - i]} << (8 * i);
  return value;
}

DWORD Def(int symbol, DWORD at, int width) {
  return Get(V().definitionCopy, std::size_t{V().DefinitionOffset(symbol)} + at, width);
}
DWORD Ctl(int symbol, DWORD at, int width) {
  return Get(V().controlCopy, std::size_t{V().ControlOffset(symbol)} + at, width);
}
DWORD SignExtend16(DWORD value) { return static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(value & 0xFFFF))); }

// Target reads of this reader: refused at or above 0x1000000.
bool VornRead(DWORD address, std::size_t count, BYTE* buffer) {
  if (address >= kAddressLimit) return false;
  // An empty copy counts as read. CopyAreas depends on this when there are no message buffers and
  // bufferCopy has no bytes.
  if (count == 0) return true;
  return ReadTargetMemory(address, static_cast<int>(count), buffer, 1) != FALSE;
}
bool VornRead32(DWORD address, DWORD& value) {
  BYTE bytes[4] = {};
  if (!VornRead(address, 4, bytes)) return false;
  value = Get(std::vector<BYTE>(bytes, bytes + 4), 0, 4);
  return true;
}

bool ValidTask(DWORD id) { return id >= 1 && id <= V().Tasks(); }
// Null for a number outside 1 to the task count. Callers that use the result unchecked have
// validated the number or taken it from a checked chain.
const Context* ContextOf(DWORD id) { return ValidTask(id) ? &V().contexts[id - 1] : nullptr; }
DWORD ContextField(const Context& c, int at, int width) {
  return Get(std::vector<BYTE>(c.bytes, c.bytes + kContextSize), static_cast<std::size_t>(at), width);
}
// Entry 0 of TCB holds twice the running task's number, so 6 means task 3 and 0 means none. The
// saved stack pointers follow from entry 1, which is why SavedStackPointer uses 4 * task without
// subtracting one.
DWORD RunningTask() { return Ctl(kTCB, 0, 2) / 2; }
DWORD SavedStackPointer(DWORD task) { return Ctl(kTCB, 4 * task, 4); }
// TDT records are 9 bytes long: priority at 0, start address at 1 and stack top at 5. Task 2's
// stack top is therefore at offset 14.
DWORD StackTop(DWORD task) { return Def(kTDT, 9 * (task - 1) + 5, 4); }

// The pool region's start of pool (1-based) and its block size and count.
DWORD PoolStart(DWORD pool) {
  DWORD start = V().control[kMPA];
  // Pools lie one after another from MPA, so each earlier pool adds its block size times its block
  // count. With 4 blocks of 32 bytes in pool 1, pool 2 starts at MPA + 128.
  for (DWORD p = 1; p < pool; ++p) start += Def(kPDT, 4 * (p - 1), 2) * Def(kPDT, 4 * (p - 1) + 2, 2);
  return start;
}

// Every table holds the entries its count gives before the next symbol
// (tables of counts the areas cannot hold are not the kernel's).
bool TablesHoldTheirCounts() {
  const VornState& v = V();
  // The order is tested first because the difference of the two addresses would otherwise wrap.
  // The sizes are 64-bit so that a huge count cannot wrap to a small one and pass.
  const auto fits = [](const DWORD* symbols, int table, int next, std::uint64_t bytes) {
    return symbols[next] >= symbols[table] && bytes <= std::uint64_t{symbols[next]} - symbols[table];
  };
  // Tables indexed by task number need t + 1 entries, as entry 0 exists too, while TDT starts at
  // task 1. Three tasks take 27 bytes of TDT but 16 of TCB.
  const std::uint64_t t = v.count[kTASKNO];
  const DWORD* d = v.definition;
  const DWORD* c = v.control;
  return fits(d, kTDT, kPDT, 9 * t) && fits(d, kPDT, kMBDT, 4ull * v.count[kMPLNO]) &&
         fits(d, kMBDT, kTDI, 8ull * v.count[kMBFNO]) && fits(c, kTCB, kTOP, 4 * (t + 1)) &&
         fits(c, kCHTBL, kCHPRTBL, 2 * (t + 1)) && fits(c, kCNDTN, kQUTBL, 2 * (t + 1)) &&
         fits(c, kQUTBL, kRDINF, t + 1) && fits(c, kMBCB, kPCB, 8ull * v.count[kMBFNO]) &&
         fits(c, kPCB, kMCB, 4ull * v.count[kMPLNO]) && fits(c, kMCB, kSCB, 10ull * v.count[kMAILNO]) &&
         fits(c, kSCB, kECB, 3ull * v.count[kSMPHNO]) && fits(c, kECB, kWTMCNT, 6ull * v.count[kEVFLG]) &&
         fits(c, kCCB, kACB, 16ull * v.count[kCYCNO]) && fits(c, kACB, kMPA, 16ull * v.count[kALMNO]);
}

}  // namespace

// Clears the shared state, so any other reader object has to build again.
COSsrvVorn::~COSsrvVorn() { ReleaseObjectSet(); }

LONG COSsrvVorn::GetSymbolAddress(const char* name) { return ObjectLink().GetSymbolAddress(name); }

// Assigning a fresh state drops every copy and resets built, after which IsKernelReady returns 0.
void COSsrvVorn::ReleaseObjectSet() { V() = VornState(); }

// Marks only the copied bytes as old. Symbols, counts and copy sizes stay as Build found them, so
// a changed program needs BuildObjectSet instead.
void COSsrvVorn::InvalidateObjectSet() { V().stale = true; }

// Returns kReady or 0. The codes listed below are reported, while a kDone from Build matches none
// of them and ends quietly. In both cases the half-built state is released.
int COSsrvVorn::BuildObjectSet() {
  const int result = Build();
  if (result == kReady) return kReady;
  // In the output window only.
  static constexpr struct {
    int result;
    UINT code;
  } kCodes[] = {{kInconsistent, 0x82}, {kSymbolMissing, 0x80}, {kSymbolsOutOfOrder, 0x83},
                {kReadFailed, 0x81},   {kNoHostMemory, 0x90}};
  for (const auto& c : kCodes)
    if (c.result == result) reporter_.ReportRtosMessage(0x73, c.code, nullptr, nullptr, 1);
  ReleaseObjectSet();
  return 0;
}

int COSsrvVorn::Build() {
  ReleaseObjectSet();
  VornState& v = V();
  // Set ahead of the symbol work, because ResolveControlArea and ReadVersion already decode target
  // bytes through Get.
  v.little = IsTargetLittleEndian() != FALSE;
  for (int c = 0; c < kCountSymbols; ++c) {
    const LONG value = GetSymbolAddress(kCountNames[c]);
    if (value == -1) return kDone;  // not this kernel's program: no message
    // The symbol's value is the count itself; no target memory is read for it.
    v.count[c] = static_cast<DWORD>(value);
  }
  // The definition area has to come first: ResolveControlArea reads the first message buffer's
  // address through the MBDT address found here.
  if (const int r = ResolveDefinitionArea(); r != kDone) return r;
  if (const int r = ResolveControlArea(); r != kDone) return r;
  if (GetSymbolAddress("MPA") == -1) return kSymbolMissing;
  // Checked before the copies are sized from the counts, so that a wild count ends here as
  // kInconsistent and not as a huge allocation.
  if (!TablesHoldTheirCounts()) return kInconsistent;
  if (ReadVersion() != kDone) return kReadFailed;
  try {
    // The definition copy runs from TDT to TDI plus 4 bytes, the two 16-bit factors that
    // TicksToMilliseconds takes from TDI.
    v.definitionCopy.assign(std::size_t{v.DefinitionOffset(kTDI)} + 4, 0);
  } catch (const std::exception&) {
    return kNoHostMemory;
  }
  // The definitions are read already at the build because the sum below needs the buffer sizes
  // from MBDT. The other copies stay zero until the first CopyAreas.
  if (!VornRead(v.definition[kTDT], v.definitionCopy.size(), v.definitionCopy.data())) return kDone;
  // The message buffers' storage: from the first buffer, the sizes summed.
  std::size_t total = 0;
  for (DWORD b = 0; b < v.count[kMBFNO]; ++b) total += Def(kMBDT, 8 * b + 4, 2);
  try {
    v.bufferCopy.assign(total, 0);
    v.contexts.assign(v.Tasks(), Context{});
  } catch (const std::exception&) {
    return kNoHostMemory;
  }
  // resetVectorAddress, when set, takes the place of the target's own answer; ReadInterruptVectors
  // makes the same choice, so both see one address.
  const LONG vector = resetVectorAddress ? resetVectorAddress() : GetTargetResetVectorAddress();
  v.interruptIds = vector == 0x8000 || vector == 0xFFFF00 ? 65 : vector == 0x8001 ? 33 : 0;
  v.built = true;
  // The new set starts out stale, so the first IsKernelReady fills the copies.
  InvalidateObjectSet();
  return kReady;
}

int COSsrvVorn::ResolveDefinitionArea() {
  VornState& v = V();
  for (int d = 0; d < kDefinitionSymbols; ++d) {
    const LONG address = GetSymbolAddress(kDefinitionNames[d]);
    if (address == -1) return kSymbolMissing;
    v.definition[d] = static_cast<DWORD>(address);
    if (d > 0 && v.definition[d] < v.definition[d - 1]) return kSymbolsOutOfOrder;
  }
  return kDone;
}

int COSsrvVorn::ResolveControlArea() {
  VornState& v = V();
  for (int c = 0; c < kControlSymbols; ++c) {
    const LONG address = GetSymbolAddress(kControlNames[c]);
    if (address == -1) return kSymbolMissing;
    v.control[c] = static_cast<DWORD>(address);
    if (c > 0 && v.control[c] < v.control[c - 1]) return kSymbolsOutOfOrder;
  }
  // The control copy ends at MPA, or at the first message buffer when there are any. That buffer's
  // address comes from the first field of MBDT and is kept as the base of bufferCopy.
  DWORD end = v.control[kMPA];
  if (v.count[kMBFNO] != 0) {
    if (!VornRead32(v.definition[kMBDT], v.bufferData)) return kSymbolMissing;
    end = v.bufferData;
  }
  if (end < v.control[kTCB]) return kSymbolsOutOfOrder;
  try {
    v.controlCopy.assign(end - v.control[kTCB], 0);
  } catch (const std::exception&) {
    return kNoHostMemory;
  }
  return kDone;
}

int COSsrvVorn::ReadVersion() {
  const LONG address = GetSymbolAddress("VIFADR");
  BYTE bytes[20] = {};
  if (address == -1 || !VornRead(static_cast<DWORD>(address), 20, bytes)) return kReadFailed;
  const std::vector<BYTE> copy(bytes, bytes + 20);
  // Seven of the ten words are kept, packed without gaps: words[5] is word 8, taken from byte 16,
  // and words[6] is word 9.
  static constexpr int kKept[7] = {0, 1, 2, 3, 4, 8, 9};
  for (int i = 0; i < 7; ++i) TheKernelVersion().words[i] = Get(copy, 2u * kKept[i], 2);
  return kDone;
}

// Refills the copies in place at the sizes chosen by Build. The order matters, because Decode
// takes stack pointers and buffer addresses from the fresh bytes.
int COSsrvVorn::CopyAreas() {
  VornState& v = V();
  if (!VornRead(v.definition[kTDT], v.definitionCopy.size(), v.definitionCopy.data()) ||
      !VornRead(v.control[kTCB], v.controlCopy.size(), v.controlCopy.data()) ||
      !VornRead(v.bufferData, v.bufferCopy.size(), v.bufferCopy.data()))
    return kReadFailed;
  return Decode();
}

// Leaves blank tables after a failed read, so that chains and queues come out empty and no old
// data is shown. Decoding again keeps the contexts from describing the earlier copy.
void COSsrvVorn::ZeroAreas() {
  VornState& v = V();
  for (auto* copy : {&v.definitionCopy, &v.controlCopy, &v.bufferCopy})
    std::fill(copy->begin(), copy->end(), BYTE{0});
  Decode();
}

// A buffer address of 0 passes the check, so the blank tables of ZeroAreas do not count as
// inconsistent.
int COSsrvVorn::Decode() {
  VornState& v = V();
  // A message buffer below the first one cannot be found in the storage copy.
  for (DWORD b = 0; b < v.count[kMBFNO]; ++b)
    if (Def(kMBDT, 8 * b, 4) < v.bufferData && Def(kMBDT, 8 * b, 4) != 0) return kInconsistent;
  ReadContexts();
  return ReadInterruptVectors();
}

void COSsrvVorn::ReadContexts() {
  VornState& v = V();
  for (DWORD t = 1; t <= v.contexts.size(); ++t) {
    Context& c = v.contexts[t - 1];
    c = Context{};
    const DWORD sp = SavedStackPointer(t);
    // Success is kept per task: one unreadable stack affects that task only and does not fail the
    // whole refresh. Its bytes are cleared below in case the read filled some of them.
    c.status = sp < kAddressLimit && VornRead(sp, kContextSize, c.bytes) ? kDone : kReadFailed;
    if (c.status != kDone) std::memset(c.bytes, 0, sizeof c.bytes);
  }
}

int COSsrvVorn::ReadInterruptVectors() {
  VornState& v = V();
  // Cleared first, so that each early return leaves no vectors and a slot size of 0, which
  // ReadInterruptHandlers takes as nothing to list.
  v.vectorCopy.clear();
  v.vectorSlot = 0;
  const DWORD flags = Shell().env.targetFlags;
  const bool valid = resetVectorValid ? resetVectorValid() : CheckTargetResetVector() != FALSE;
  if (!(flags & 0x111) || !valid) return kDone;
  const LONG vector = resetVectorAddress ? resetVectorAddress() : GetTargetResetVectorAddress();
  std::size_t size = 0;
  // 0x8000 and 0xFFFF00 give 64 vectors of 4 bytes. 0x8001 selects 32 slots of 16 bytes, whose
  // base is still 0x8000.
  if (vector == 0x8000) {
    v.vectorBase = 0x8000, size = 256, v.vectorSlot = 4;
  } else if (vector == 0x8001) {
    v.vectorBase = 0x8000, size = 512, v.vectorSlot = 16;
  } else if (vector == 0xFFFF00) {
    v.vectorBase = 0xFFFF00, size = 256, v.vectorSlot = 4;
  } else {
    return kDone;
  }
  v.vectorCopy.assign(size, 0);
  if (!VornRead(v.vectorBase, size, v.vectorCopy.data())) {
    v.vectorCopy.clear();
    v.vectorSlot = 0;
    return kReadFailed;
  }
  return kDone;
}

int COSsrvVorn::IsKernelReady() {
  VornState& v = V();
  if (!v.built) return 0;
  if (!v.stale) return kReady;
  // Cleared before the copy is tried, so a failure is reported once per InvalidateObjectSet. Later
  // calls return kReady and the readers work on what the copies then hold, which is zeros after a
  // failed read.
  v.stale = false;
  const int result = CopyAreas();
  if (result == kDone) return kReady;
  if (result == kReadFailed) {
    ZeroAreas();
    reporter_.ReportRtosMessage(0x74, 0x81, nullptr, nullptr, 3);
  } else if (result == kInconsistent) {
    reporter_.ReportRtosMessage(0x74, 0x82, nullptr, nullptr, 3);
  } else if (result == kNoHostMemory) {
    reporter_.ReportRtosMessage(0x74, 0x90, nullptr, nullptr, 3);
  }
  return 0;
}

Time48 COSsrvVorn::TicksToMilliseconds(DWORD high, DWORD middle, DWORD low, DWORD f1, DWORD f2) {
  // T * F1 * F2 in base 65536, low digit first, then divided by 1000 from
  // the top digit down with the remainder carried into every digit.
  std::array<std::uint64_t, 6> digits = {low & 0xFFFF, middle & 0xFFFF, high & 0xFFFF, 0, 0, 0};
  for (DWORD factor : {f1 & 0xFFFF, f2 & 0xFFFF}) {
    std::uint64_t carry = 0;
    for (auto& d : digits) {
      const std::uint64_t product = d * factor + carry;
      d = product & 0xFFFF;
      carry = product >> 16;
    }
  }
  std::uint64_t remainder = 0;
  // With 70000 ticks (middle 1, low 4464) and factors 10 and 100, the product 70,000,000 divided
  // by 1000 gives 70000 again. A fraction of a millisecond is dropped, and so are digits above the
  // lowest three.
  for (std::size_t i = digits.size(); i-- > 0;) {
    const std::uint64_t current = (remainder << 16) | digits[i];
    digits[i] = current / 1000;
    remainder = current % 1000;
  }
  return Time48{static_cast<DWORD>(digits[2]), static_cast<DWORD>(digits[1]), static_cast<DWORD>(digits[0])};
}

Time48 COSsrvVorn::TicksToMilliseconds(DWORD high, DWORD middle, DWORD low) const {
  return TicksToMilliseconds(high, middle, low, Def(kTDI, 0, 2), Def(kTDI, 2, 2));
}

// Recognises four jump forms: absolute with 2 or 3 address bytes, and relative with 1 or 2
// displacement bytes. Operands are taken low byte first, whatever the target's byte order setting.
// target is written only when the result is true.
bool COSsrvVorn::DecodeJump(DWORD address, const BYTE* b, int available, DWORD& target) {
  if (available < 2) return false;
  switch (b[0]) {
    case 0x1A:
      if (available < 3) return false;
      target = DWORD{b[1]} | (DWORD{b[2]} << 8);
      return true;
    case 0x1B:
      if (available < 4) return false;
      target = DWORD{b[1]} | (DWORD{b[2]} << 8) | (DWORD{b[3]} << 16);
      return true;
    case 0x68:
      // Displacements are signed and count from the next instruction. At 0x8010 the bytes 68 FE
      // lead to 0x8010 + 2 - 2 = 0x8010, and 78 00 01 lead to 0x8010 + 3 + 256 = 0x8113.
      target = address + 2 + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(b[1])));
      return true;
    case 0x78:
      if (available < 3) return false;
      target = address + 3 + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(b[2])) * 256 + b[1]);
      return true;
    default:
      return false;
  }
}

// Follows the circular chain in CHTBL, where each entry is twice the next task's number. From task
// 2, the entries 10 for task 2 and 4 for task 5 give the list 2, 5. Only a return to the first
// task counts as a complete chain; otherwise the list is emptied, still with kDone, so callers
// show no tasks instead of an error.
int COSsrvVorn::WalkTaskChain(DWORD first, TaskList& list) const {
  list.clear();
  const DWORD tasks = V().Tasks();
  if (first < 1 || first > tasks) return kDone;
  list.push_back(first);
  DWORD task = first;
  for (;;) {
    const DWORD link = Ctl(kCHTBL, 2 * task, 2);
    const DWORD next = link / 2;
    if (link < 2 || next > tasks) break;
    if (next == first) return kDone;
    // A repeat other than the first task would loop for good, so it breaks the chain.
    if (std::find(list.begin(), list.end(), next) != list.end()) break;
    list.push_back(next);
    task = next;
  }
  list.clear();
  return kDone;
}

int COSsrvVorn::GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) {
  if (!IsKernelReady()) return kNotReady;
  const VornState& v = V();
  DWORD n = 0;
  switch (type) {
    case kTypeTask:
      n = v.count[kTASKNO];
      break;
    case kTypeCyclic:
      n = v.count[kCYCNO];
      break;
    case kTypeAlarm:
      n = v.count[kALMNO];
      break;
    case kTypeSemaphore:
      n = v.count[kSMPHNO];
      break;
    case kTypeEventFlag:
      n = v.count[kEVFLG];
      break;
    case kTypeMailbox:
      n = v.count[kMAILNO];
      break;
    case kTypeFixedPool:
      n = v.count[kMPLNO];
      break;
    case kTypeMessageBuffer:
      n = v.count[kMBFNO];
      break;
    case kTypeInterrupt:
      n = v.interruptIds;
      break;
    default:
      return kUnknownType;
  }
  ids.RemoveAll();
  // Numbers run without gaps from 1 to the count; the kernel tables are indexed by them directly.
  for (DWORD id = 1; id <= n; ++id) ids.Add(id);
  return kDone;
}

int COSsrvVorn::GetTaskValue(unsigned type, DWORD id, LONG* value) {
  // Set before the checks, so the caller finds -1 for other object types and for each failure.
  if (value) *value = -1;
  if (type != kTypeTask) return kDone;
  if (!IsKernelReady()) return kNotReady;
  if (!ValidTask(id)) return kAbsent;
  if (value) *value = static_cast<LONG>(Def(kTDT, 9 * (id - 1) + 1, 4));
  return kDone;
}

int COSsrvVorn::ReadTask(DWORD id, CInfoTask& task) {
  if (!IsKernelReady()) return kNotReady;
  if (!ValidTask(id)) return kAbsent;
  const VornState& v = V();
  task.id = id;
  task.initialPriority = Def(kTDT, 9 * (id - 1), 1);
  task.startAddress = Def(kTDT, 9 * (id - 1) + 1, 4);
  task.stackTop = static_cast<LONG>(StackTop(id));
  // Stacks are adjacent, so a task's stack begins at the previous task's top. Task 1 has no
  // predecessor and begins behind the pool region, at MPA plus the value of POOL.
  task.stackBottom = id == 1 ? v.control[kMPA] + v.count[kPOOL] : StackTop(id - 1);
  task.currentPriority = Ctl(kCNDTN, 2 * id, 1) / 2;
  // Two counters share the byte: 0x21 means one wakeup and two suspends.
  const DWORD counts = Ctl(kQUTBL, id, 1);
  task.wakeupCount = counts & 0x0F;
  task.suspendCount = counts >> 4;
  task.waitObject = 0;
  if (id == RunningTask()) {
    task.state = 1;
    BYTE nesting = 0;
    LONG xsp = 0;
    // The saved stack pointer is used when the byte at INTNST is nonzero, because XSP may then
    // belong to an interrupt. Otherwise XSP is read live, with the saved value as the fallback.
    if (v.control[kINTNST] < kAddressLimit && ReadTargetUChar(v.control[kINTNST], &nesting) && nesting != 0)
      task.stackPointer = SavedStackPointer(id);
    else if (ReadTargetRegister("XSP", &xsp, -1))
      task.stackPointer = static_cast<DWORD>(xsp);
    else
      task.stackPointer = SavedStackPointer(id);
    return kDone;
  }
  task.stackPointer = SavedStackPointer(id);
  const DWORD s = Ctl(kCNDTN, 2 * id + 1, 1);
  // Bit 3 marks a waiting task that is suspended as well, and the reported state then has 8 added,
  // as in 0x104 and 0x10C.
  const bool suspended = (s & 8) != 0;
  switch (s) {
    case 5:
    case 13:
      task.state = suspended ? 0x10C : 0x104;
      break;
    case 7:
    case 15:
      task.state = suspended ? 0x20C : 0x204;
      break;
    case 6:
    case 14: {
      const Context* c = ContextOf(id);
      if (c->status != kDone) return c->status;
      // The state byte does not tell which kind of object is awaited, so it is found from the
      // table that the saved address falls in. If ECB is at offset 0x100, an offset of 0x10C gives
      // 12 / 6 + 1, event flag 3. An address below TCB wraps to a large value, matches no table
      // and gives state 16.
      const DWORD w = ContextField(*c, 34, 4) - v.control[kTCB];
      const auto in = [&](int from, int to) { return w >= v.ControlOffset(from) && w < v.ControlOffset(to); };
      if (in(kECB, kWTMCNT)) {
        task.state = suspended ? 0x100C : 0x1004;
        task.waitObject = static_cast<LONG>((w - v.ControlOffset(kECB)) / 6 + 1);
      } else if (in(kSCB, kECB)) {
        task.state = suspended ? 0x40C : 0x404;
        task.waitObject = static_cast<LONG>((w - v.ControlOffset(kSCB)) / 3 + 1);
      } else if (in(kMCB, kSCB)) {
        task.state = suspended ? 0x80C : 0x804;
        task.waitObject = static_cast<LONG>((w - v.ControlOffset(kMCB)) / 10 + 1);
      } else if (in(kMBCB, kPCB)) {
        task.state = suspended ? 0x200C : 0x2004;
        task.waitObject = static_cast<LONG>((w - v.ControlOffset(kMBCB)) / 8 + 1);
      } else {
        task.state = 16;
      }
      break;
    }
    default:
      task.state = s == 0 || s >= 16 ? 16 : static_cast<LONG>(s);
  }
  return kDone;
}

int COSsrvVorn::ReadTaskContext(DWORD id, CInfoRegisters& registers) {
  if (!IsKernelReady()) return kNotReady;
  if (!ValidTask(id)) return kAbsent;
  static constexpr const char* kNames[8] = {"SR", "XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ"};
  registers.SetTask(id, 8);
  if (id == RunningTask()) {
    for (int i = 0; i < 8; ++i) {
      LONG value = 0;
      ReadTargetRegister(kNames[i], &value, -1);
      registers.SetRegister(static_cast<DWORD>(i + 1), kNames[i], static_cast<DWORD>(value));
    }
    return kDone;
  }
  const Context* c = ContextOf(id);
  if (c->status != kDone) return c->status;
  // The saved registers lie in reverse order of kNames: XIZ at byte 0 up to SR at byte 28. Numbers
  // passed to SetRegister start at 1.
  for (int k = 0; k < 8; ++k)
    registers.SetRegister(static_cast<DWORD>(7 - k + 1), kNames[7 - k], ContextField(*c, 4 * k, 4));
  return kDone;
}

int COSsrvVorn::ReadTaskPC(DWORD id, DWORD* pc) {
  if (pc) *pc = 0;
  if (!IsKernelReady()) return kNotReady;
  if (!ValidTask(id)) return kAbsent;
  if (id == RunningTask()) {
    LONG value = 0;
    if (ReadTargetRegister("PC", &value, -1) && pc) *pc = static_cast<DWORD>(value);
    return kDone;
  }
  const Context* c = ContextOf(id);
  if (c->status != kDone) return c->status;
  if (pc) *pc = ContextField(*c, 32, 2);
  return kDone;
}

int COSsrvVorn::ReadTimeoutQueue(CInfoTimeout& list) {
  if (!IsKernelReady()) return kNotReady;
  list.Clear();
  const DWORD h = Ctl(kTMCB, 0, 2);
  if (h < 2 || h > 2 * V().Tasks()) return kDone;
  TaskList tasks;
  if (const int r = WalkTaskChain(h / 2, tasks); r != kDone) return r;
  // Each queued task stores only its wait beyond the task before it, so the times are summed along
  // the chain: waits of 5 and 3 ms are listed as 5 and 8.
  Time48 total{};
  for (DWORD task : tasks) {
    DWORD d = 0;
    if (!VornRead32(SavedStackPointer(task) + 40, d)) return kReadFailed;
    total = AddTime48(total, TicksToMilliseconds(0, d >> 16, d & 0xFFFF));
    list.Set(task, total);
  }
  return kDone;
}

int COSsrvVorn::ReadSemaphores(CInfoSemaphore& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeSemaphore, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD at = 3 * (table.At(i)->id - 1);
    // The count is a signed byte, so 0xFF is shown as -1. The two bytes after it hold the doubled
    // number of the first waiting task.
    table.SetSemCount(i, static_cast<LONG>(static_cast<signed char>(Ctl(kSCB, at, 1))));
    const DWORD a = Ctl(kSCB, at + 1, 2);
    if (a >= 2 && a <= 2 * V().Tasks()) {
      TaskList tasks;
      if (const int r = WalkTaskChain(a / 2, tasks); r != kDone) return r;
      table.SetWaiting(i, tasks);
    }
  }
  return kDone;
}

int COSsrvVorn::ReadEventFlags(CInfoEventFlag& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeEventFlag, table); r != kDone) return r;
  const DWORD tasks = V().Tasks();
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD at = 6 * (table.At(i)->id - 1);
    table.SetPattern(i, Ctl(kECB, at, 2));
    const DWORD b = Ctl(kECB, at + 2, 2);
    if (b < 2 || b > 2 * tasks) continue;
    TaskList waiting{b / 2};
    // This chain ends with a link of 0, unlike the circular ones WalkTaskChain follows. A link of
    // 1, one beyond the tasks or a repeat ends the whole read and leaves the rows filled so far.
    for (DWORD link = Ctl(kCHTBL, 2 * waiting.back(), 2); link != 0; link = Ctl(kCHTBL, 2 * waiting.back(), 2)) {
      const DWORD next = link / 2;
      if (link == 1 || next > tasks || std::find(waiting.begin(), waiting.end(), next) != waiting.end())
        return kDone;
      waiting.push_back(next);
    }
    for (DWORD task : waiting) {
      // Never null, since the chain holds only numbers from 1 to the task count. If the context
      // could not be read, its cleared bytes give zeros here.
      const Context* c = ContextOf(task);
      table.AddWaiter(i, task, ContextField(*c, 43, 1), ContextField(*c, 40, 2));
    }
  }
  return kDone;
}

int COSsrvVorn::ReadMailboxes(CInfoMailbox& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeMailbox, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD at = 10 * (table.At(i)->id - 1);
    const DWORD waiting = Ctl(kMCB, at + 8, 2);
    // A value beyond the last task's link ends the read with the earlier rows kept.
    if (waiting > 2 * V().Tasks()) return kDone;
    if (waiting != 0) {
      TaskList tasks;
      if (const int r = WalkTaskChain(waiting / 2, tasks); r != kDone) return r;
      table.SetWaiting(i, tasks);
    }
    const DWORD limit = MailboxMessageLimit();
    DWORD message = Ctl(kMCB, at, 4);
    const DWORD last = Ctl(kMCB, at + 4, 4);
    if (message == 0) continue;
    DWORD link = 0;
    // Tests the first message before the loop, so a mailbox with an unreadable head lists nothing.
    // A single message needs no link and skips the test.
    if (message != last && !VornRead32(message, link)) continue;
    // The limit ends a list that never reaches its last message. The address listed is 4 bytes
    // past the message, behind its link.
    for (DWORD n = 0; n < limit; ++n) {
      table.AddMessage(i, message + 4, 0);
      if (message == last || !VornRead32(message, link)) break;
      message = link;
    }
  }
  return kDone;
}

int COSsrvVorn::ReadBufferMessages(DWORD index, DWORD s, std::vector<DWORD>& addresses,
                                   std::vector<DWORD>& lengths) const {
  const VornState& v = V();
  const DWORD address = Def(kMBDT, 8 * index, 4), size = Def(kMBDT, 8 * index + 4, 2);
  // Guards the unsigned subtraction that follows, which would wrap for a buffer below the first
  // one.
  if (address < v.bufferData) return kInconsistent;
  const std::size_t base = address - v.bufferData;
  const std::size_t dataLength = v.bufferCopy.size();
  const DWORD next = Ctl(kMBCB, 8 * index + 2, 2);
  // Every message takes at least its 2-byte length word.
  const DWORD most = size / 2 + 1;
  DWORD o = s & 0xFE;
  while (o < dataLength) {
    if (addresses.size() >= most) break;
    const DWORD w = Get(v.bufferCopy, base + o, 2);
    DWORD at = 0, length = 0;
    // The top bit marks a message stored in one piece, with its length in the other 15 bits.
    // Without it the message runs over the buffer's end.
    if (w & 0x8000) {
      length = w & 0x7FFF;
      at = address + o + 2;
      o += length + 2;
    } else {
      // r counts the bytes left including the length word. With size 32, o 28 and length 10, r is
      // 4: two bytes lie at 30 and 31, the other eight at the start, and o becomes 10 - 4 + 2 = 8.
      // When r is 2, the text begins at the start of the buffer.
      const DWORD r = size - o;
      at = r > 2 ? address + o + 2 : address + 2 - r;
      length = w;
      o = w - r + 2;
    }
    // Messages are padded to an even length, so the next length word has an even offset.
    o += length & 1;
    addresses.push_back(at);
    lengths.push_back(length);
    // Tested after a message has been taken, so a full buffer, where oldest and next are equal,
    // still lists its contents. A walk that never lands exactly on next is discarded as a whole.
    if (o == next) return kDone;
  }
  addresses.clear();
  lengths.clear();
  return kDone;
}

int COSsrvVorn::ReadMessageBuffers(CInfoMsgBuffer& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeMessageBuffer, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD b = table.At(i)->id - 1;
    const DWORD s = Ctl(kMBCB, 8 * b, 2);
    const DWORD address = Def(kMBDT, 8 * b, 4), size = Def(kMBDT, 8 * b + 4, 2), largest = Def(kMBDT, 8 * b + 6, 2);
    if (s == 0) {
      table.SetMessages(i, {}, {}, size);
      continue;
    }
    table.SetBuffer(i, address, size, largest);
    // Doubled task numbers are even, so bit 0 tells stored messages from waiting tasks.
    if (s & 1) {
      std::vector<DWORD> addresses, lengths;
      if (const int r = ReadBufferMessages(b, s, addresses, lengths); r != kDone) return r;
      const DWORD oldest = s & 0xFE, next = Ctl(kMBCB, 8 * b + 2, 2);
      // With size 64, oldest 8 and next 24 leave 64 - 16 = 48 bytes free; oldest 40 and next 16
      // leave 24. Equal offsets mean a full buffer here, giving 0, as an empty one does not set
      // bit 0.
      const DWORD free = (oldest < next ? size - (next - oldest) : oldest - next) & 0xFFFF;
      table.SetMessages(i, addresses, lengths, free);
    } else {
      TaskList tasks;
      if (const int r = WalkTaskChain(s / 2, tasks); r != kDone) return r;
      table.SetWaiting(i, tasks);
      table.SetMessages(i, {}, {}, size);
    }
  }
  return kDone;
}

int COSsrvVorn::ReadFixedMemoryPools(CInfoMPF& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeFixedPool, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD pool = table.rows[i - 1].id;
    const DWORD size = Def(kPDT, 4 * (pool - 1), 2), blocks = Def(kPDT, 4 * (pool - 1) + 2, 2);
    const DWORD start = PoolStart(pool), end = start + size * blocks;
    std::vector<DWORD> free;
    // The free list runs through the blocks themselves: each free block begins with the address of
    // the next one, and 0 ends it. The range is checked before an entry is followed.
    for (DWORD entry = Ctl(kPCB, 4 * (pool - 1), 4); entry != 0;) {
      if (entry < start || entry >= end) return kInconsistent;
      // A list that cycles inside the pool has more entries than blocks.
      if (free.size() >= blocks) return kInconsistent;
      free.push_back(entry);
      if (!VornRead32(entry, entry)) return kReadFailed;
    }
    for (DWORD j = 0; j < blocks; ++j) {
      const DWORD block = start + j * size;
      // A block is marked 1 when its start is on the free list and 0 when it is in use.
      table.AddBlock(i, block, size, std::find(free.begin(), free.end(), block) != free.end() ? 1 : 0);
    }
  }
  return kDone;
}

namespace {

// The handlers of a time-event queue from head through the next fields:
// empty for an empty head, one above the count or a repeat.
std::vector<DWORD> TimeQueue(int head, int blocks, DWORD count) {
  std::vector<DWORD> queue;
  // Handler numbers are stored as they are, not doubled like task links. With head 2, a next field
  // of 1 in block 2 and 0 in block 1, the queue is 2, 1.
  for (DWORD h = Ctl(head, 0, 2); h != 0 && h <= count; h = Ctl(blocks, 16 * (h - 1), 2)) {
    if (std::find(queue.begin(), queue.end(), h) != queue.end()) return {};
    queue.push_back(h);
  }
  return queue;
}

}  // namespace

int COSsrvVorn::ReadAlarmHandlers(CInfoAlarm& list) {
  if (!IsKernelReady()) return kNotReady;
  Time48 total{};
  for (DWORD id : TimeQueue(kTMCB3, kACB, V().count[kALMNO])) {
    const DWORD at = 16 * (id - 1);
    list.SetHandler(id, Ctl(kACB, at + 4, 3));
    list.SetStateFlags(id, Ctl(kACB, at + 7, 1) & 1);
    // Each block holds the time after the handler before it, so the sum along the queue gives the
    // time until this one. Handlers that are not queued are left untouched in the list.
    total = AddTime48(total, TicksToMilliseconds(Ctl(kACB, at + 8, 2), Ctl(kACB, at + 14, 2), Ctl(kACB, at + 12, 2)));
    list.SetTime(id, total);
  }
  return kDone;
}

int COSsrvVorn::ReadCyclicHandlers(CInfoCyclic& list) {
  if (!IsKernelReady()) return kNotReady;
  Time48 total{};
  for (DWORD id : TimeQueue(kTMCB2, kCCB, V().count[kCYCNO])) {
    const DWORD at = 16 * (id - 1);
    list.SetHandler(id, Ctl(kCCB, at + 4, 3));
    list.SetStateFlags(id, Ctl(kCCB, at + 7, 1) & 1);
    // The cycle is a full period and is converted alone; only the remaining time below is summed
    // along the queue.
    list.SetCycle(id, TicksToMilliseconds(0, Ctl(kCCB, at + 10, 2), Ctl(kCCB, at + 8, 2)));
    total = AddTime48(total, TicksToMilliseconds(0, Ctl(kCCB, at + 14, 2), Ctl(kCCB, at + 12, 2)));
    list.SetTime(id, total);
  }
  return kDone;
}

int COSsrvVorn::ReadInterruptHandlers(CInfoHandler& list) {
  if (!IsKernelReady()) return kNotReady;
  // The mode goes unchanged to GetInstructionLength, which is why it is fetched before any slot is
  // examined.
  SHORT bank = 0;
  pilothub::IRegisterCommand* registers = Shell().registers;
  if (!registers || FAILED(registers->GetCurrentMode(&bank))) return kDone;
  const VornState& v = V();
  if (v.vectorSlot == 4) {
    // Vector 0 is left out; the last one, 63, ends exactly at byte 256 of the copy. A vector of 0
    // is listed as 0xFFFFFFFF, meaning no handler.
    for (DWORD i = 1; i <= 63; ++i) {
      list.SetEntry(i, v.vectorBase + 4 * i);
      const DWORD handler = Get(v.vectorCopy, 4 * i, 4);
      list.AddHandler(i, handler == 0 ? 0xFFFFFFFF : handler);
    }
  } else if (v.vectorSlot == 16) {
    pilothub::IMemoryCommand* memory = Shell().memory;
    for (DWORD i = 1; i <= 31; ++i) {
      const DWORD slot = v.vectorBase + 16 * i;
      list.SetEntry(i, slot);
      DWORD handler = 0xFFFFFFFF;
      // These slots hold code, so instructions are stepped over until a jump names the handler.
      // After a 2-byte instruction, for example, decoding goes on at slot + 2. A slot without a
      // jump keeps 0xFFFFFFFF.
      for (int used = 0; used < 16;) {
        const BYTE* bytes = v.vectorCopy.data() + 16 * i + used;
        DWORD target = 0;
        if (DecodeJump(slot + static_cast<DWORD>(used), bytes, 16 - used, target)) {
          handler = target;
          break;
        }
        SAFEARRAY* code = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(16 - used));
        if (!code) return kDone;
        std::memcpy(code->pvData, bytes, static_cast<std::size_t>(16 - used));
        VARIANT data;
        VariantInit(&data);
        data.vt = VT_ARRAY | VT_UI1;
        // The variant owns the array from here on, and VariantClear frees both. It therefore runs
        // before the result is checked, and the array needs no release of its own.
        data.parray = code;
        SHORT length = 0;
        const HRESULT hr = memory ? memory->GetInstructionLength(bank, data, &length) : E_FAIL;
        VariantClear(&data);
        // A length of 0 or less would keep the loop on the same byte for good.
        if (FAILED(hr) || length <= 0) return kDone;
        used += length;
      }
      list.AddHandler(i, handler);
    }
  }
  return kDone;
}

int COSsrvVorn::ReadReadyQueue(CInfoReadyQueue& table) {
  if (!IsKernelReady()) return kNotReady;
  const DWORD priorities = V().count[kPRITY];
  // Priorities are tested as bits 1 to 15 of the 16-bit word at RDINF, so a count outside that
  // range falls back to 15 rows.
  const DWORD rows = priorities >= 1 && priorities <= 15 ? priorities : 15;
  if (table.SetCount(rows) != 0) return kNoHostMemory;
  const DWORD ready = Ctl(kRDINF, 0, 2);
  for (DWORD p = 1; p <= rows; ++p) {
    const DWORD a = Ctl(kTOP, 2 * p, 2);
    // A priority needs both its bit and a usable link in TOP; the link alone may be left over.
    if (!(ready & (1u << p)) || a < 2 || a > 2 * V().Tasks()) continue;
    TaskList tasks;
    if (const int r = WalkTaskChain(a / 2, tasks); r != kDone) return r;
    table.SetTasks(p, tasks);
  }
  return kDone;
}

int COSsrvVorn::ReadSystemTime(DWORD time[3]) {
  time[0] = time[1] = time[2] = 0;
  // Tested before IsKernelReady, so other kernel versions get kNoSystemTime and a zero time
  // without any refresh.
  if (TheKernelVersion().words[1] != 0x9600) return kNoSystemTime;
  if (!IsKernelReady()) return kNotReady;
  // Only the top digit carries the sign: 0xFFFF becomes 0xFFFFFFFF, while the lower two stay plain
  // 16-bit digits.
  time[0] = SignExtend16(Ctl(kSYSCLK, 0, 2));
  time[1] = Ctl(kSYSCLK, 2, 2);
  time[2] = Ctl(kSYSCLK, 4, 2);
  return kDone;
}

int COSsrvVorn::ReadSystemStatus(int* flags) {
  if (!IsKernelReady()) return kNotReady;
  const DWORD status = Ctl(kSYSSTS, 0, 2);
  // Only 1 and 3 have a flag of their own, 0x1 and 0x10; any other status gives 0.
  if (flags) *flags = status == 1 ? 0x1 : status == 3 ? 0x10 : 0;
  return kDone;
}
