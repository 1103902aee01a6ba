/*
 * Copies the kernel's tables from target memory into one process-wide snapshot and answers queries
 * about tasks, queues, pools and handlers from it. Build resolves the symbols, reads the
 * configuration counts and sizes the buffers, and must succeed before anything can be copied.
 * Queries such as ReadTask call IsKernelReady, which hands CopyTables to the shared ready check,
 * and then look up decoded fields by object id. QuorQueueWalk turns a queue head into a task list
 * for them. Wait blocks, message links and pool contents are outside the snapshot and are read
 * from the target while the query runs.
 */
#include "quorreader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "com/comptr.h"
#include "com/objbase.h"
#include "kernelcodes.h"
#include "objectlink.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/omfmodel.h"
#include "targetaccess.h"
#include "win/registry.h"

using namespace osmo;

namespace {

// The order is shared by kSpecs, by counts and by required in Build, which are positional: a table
// added here needs an entry at the same place in those three arrays.
enum Table {
  kRtsk,
  kRsem,
  kRmbx,
  kRflg,
  kRmbf,
  kRmpf,
  kRmpl,
  kWtsk,
  kWsem,
  kWmbx,
  kWflg,
  kWmbf,
  kWmpf,
  kWmpl,
  kWcyc,
  kWalm,
  kWchn,
  kWrdq,
  kRint,
  kRswi,
  kRexc,
  kRini,
  kTableCount
};

// A field of a record: its offset and kind (1 byte, 2 "unsigned short",
// 4 "unsigned long").
struct Field {
  int offset;
  int kind;
};

// Describes one target array: DecodeTables steps through it by recordSize, so that size must
// include padding. _Osmo_Wmbx, for instance, is 12 bytes long though its fields leave bytes 2 and
// 3 unused.
struct TableSpec {
  const char* symbol;
  int recordSize;
  std::vector<Field> fields;
};

// The specifications are built once, on first use. The index is not checked, so callers must pass
// a value below kTableCount.
const TableSpec& Spec(int table) {
  static const TableSpec kSpecs[kTableCount] = {
      {"_Osmo_Rtsk", 16, {{0, 4}, {4, 2}, {6, 1}, {7, 1}, {8, 4}, {12, 4}}},
      {"_Osmo_Rsem", 8, {{0, 4}, {4, 1}}},
      {"_Osmo_Rmbx", 4, {{0, 4}}},
      {"_Osmo_Rflg", 12, {{0, 4}, {4, 1}, {8, 4}}},
      {"_Osmo_Rmbf", 16, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
      {"_Osmo_Rmpf", 16, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
      {"_Osmo_Rmpl", 12, {{0, 4}, {4, 4}, {8, 4}}},
      {"_Osmo_Wtsk", 16, {{0, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 4}, {12, 4}}},
      {"_Osmo_Wsem", 3, {{0, 1}, {1, 1}, {2, 1}}},
      {"_Osmo_Wmbx", 12, {{0, 1}, {1, 1}, {4, 4}, {8, 4}}},
      {"_Osmo_Wflg", 8, {{0, 1}, {1, 1}, {2, 1}, {4, 4}}},
      {"_Osmo_Wmbf", 12, {{0, 1}, {1, 1}, {4, 4}, {8, 4}}},
      {"_Osmo_Wmpf", 12, {{0, 1}, {1, 1}, {4, 4}, {8, 4}}},
      {"_Osmo_Wmpl", 8, {{0, 1}, {1, 1}, {4, 4}}},
      {"_Osmo_Wcyc", 20, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {8, 4}, {12, 4}, {16, 4}}},
      {"_Osmo_Walm", 16, {{0, 1}, {1, 1}, {2, 1}, {4, 4}, {8, 4}, {12, 4}}},
      {"_Osmo_WchnTblF", 1, {{0, 1}}},
      {"_Osmo_WrdqFlink", 1, {{0, 1}}},
      {"_Osmo_RintTbl", 4, {{0, 4}}},
      {"_Osmo_RswiTbl", 4, {{0, 4}}},
      {"_Osmo_RexcTbl", 4, {{0, 4}}},
      {"_Osmo_RiniTbl", 4, {{0, 4}}},
  };
  return kSpecs[table];
}

// Field indices by table, in the order of the field lists above.
namespace rtsk {
// These are positions in the field list, not byte offsets: kTop = 5 selects the sixth entry, {12,
// 4}, a 32-bit value at offset 12.
constexpr int kStackSize = 1, kPriority = 3, kStart = 4, kTop = 5;
}
namespace wtsk {
// Position 5, the byte at offset 6, has no name here, which is why the numbering jumps from
// kWaitObject to kWaitBlock.
constexpr int kStatus = 0, kPriority = 1, kWakeup = 2, kSuspend = 3, kWaitObject = 4, kWaitBlock = 6, kContext = 7;
}
// The waitable work records share this position: their first byte is the id of the first waiting
// task, 0 when nobody waits. QuorQueueWalk takes that id as its start.
constexpr int kFirstWaiting = 0;
namespace wsem {
constexpr int kCount = 2;
}
namespace wmbx {
constexpr int kFirst = 2, kLast = 3;
}
namespace rflg {
constexpr int kConfig = 2;
}
namespace wflg {
constexpr int kPattern = 3;
}
namespace rmbf {
constexpr int kStart = 1, kSize = 2, kMax = 3;
}
namespace wmbf {
constexpr int kRead = 2, kWrite = 3;
}
namespace rmpf {
constexpr int kBlocks = 1, kBlockSize = 2, kArea = 3;
}
namespace wmpf {
constexpr int kFree = 2, kFirstFree = 3;
}
namespace rmpl {
constexpr int kSize = 1, kArea = 2;
}
namespace whandler {
constexpr int kNext = 0, kTime = 4;
}
namespace wcyc {
constexpr int kFlags = 3, kHandler = 6, kCycle = 7;
}
namespace walm {
constexpr int kHandler = 5;
}

// The process-wide state of the Quor reader.
struct QuorState {
  // Holds the raw configuration block; its leading bytes are object counts and highest handler
  // numbers, used directly as loop limits. It is read in Build and not refreshed by CopyTables.
  BYTE config[32] = {};
  DWORD configWord[4] = {};  // the 32-bit values at 16, 20, 24, 28
  // Symbol addresses by table. -1 means the symbol did not resolve, in which case the table's
  // count is 0 and its buffers stay empty.
  LONG address[kTableCount] = {};
  DWORD count[kTableCount] = {};
  // Target bytes by table, sized in Build and overwritten in place by CopyTables, so the sizes
  // stay those derived from the configuration.
  std::vector<BYTE> raw[kTableCount];
  // The same records widened to one DWORD per field, so lookups need no knowledge of byte order or
  // field width.
  std::vector<DWORD> decoded[kTableCount];
  LONG knlAddress = 0, dlyAddress = 0, cycAddress = 0, almAddress = 0, timAddress = 0;
  BYTE knl[20] = {};
  DWORD knlFlags = 0, runningTask = 0, readyBitmap = 0;
  // Ids of the first entries of the three time lists, 0 for an empty list; they are not addresses.
  DWORD delayHead = 0, cyclicHead = 0, alarmHead = 0;
  DWORD timeHigh = 0, timeLow = 0;
  WORD tickPeriod = 0;
  // Set once the buffers exist. IsKernelReady answers 0 until then.
  bool built = false;
  bool stale = false;

  DWORD T() const { return config[0]; }
  // Fields lie flat, record after record. Field 5 of record 2 in kRtsk, which has 6 fields, is
  // element 2 * 6 + 5 = 17. An index past the end gives 0, so an absent table reads as zeros.
  DWORD F(int table, DWORD record, int field) const {
    const std::vector<DWORD>& d = decoded[table];
    const std::size_t n = Spec(table).fields.size();
    const std::size_t at = static_cast<std::size_t>(record) * n + static_cast<std::size_t>(field);
    return at < d.size() ? d[at] : 0;
  }
  // 1-based object id.
  DWORD O(int table, DWORD id, int field) const { return id >= 1 ? F(table, id - 1, field) : 0; }
};

// A single state for the process: building or destroying one COSsrvQuor clears it for every other
// instance too.
QuorState& Q() {
  static QuorState state;
  return state;
}

// Symbol lookup answers -1 for an unknown name; an address of 0 is refused as well, since no table
// is expected there.
bool ValidAddress(LONG address) { return address != -1 && address != 0; }

// Rounds up to a multiple of 4: 10 becomes 12, and 12 stays 12.
DWORD RoundUp4(DWORD value) { return (value + 3u) & ~3u; }

// Splits a 32-bit tick value into the lower two 16-bit parts of a 48-bit time: 0x00012345 gives
// {0, 1, 0x2345}.
Time48 Split32(DWORD value) { return Time48{0, value >> 16, value & 0xFFFF}; }

}  // namespace

namespace osmo {

// The end is kept in 64 bits and cut at 4 GB, so a range that touches the top of the address space
// does not wrap to a small end value.
TargetBlockReader::TargetBlockReader(DWORD start, DWORD size)
    : start_(start), end_(std::min(std::uint64_t{start} + size, std::uint64_t{1} << 32)) {}

// Serves small reads from a cached block to save target transfers. The cache is not refreshed
// while the object lives, so callers create one per walk and do not keep it.
bool TargetBlockReader::Read(DWORD address, DWORD count, BYTE* out) {
  const std::uint64_t at = address, stop = at + count;
  // Empty requests and those reaching outside the declared range bypass the cache, because a block
  // is filled only within that range.
  if (count == 0 || at < start_ || stop > end_)
    return ReadTargetMemory(address, static_cast<int>(count), out, 1) != FALSE;
  // The block starts at the requested address and runs forward, which suits ascending walks. A
  // step back before blockStart_, as when a ring wraps, loads a new block.
  if (block_.empty() || at < blockStart_ || stop > blockStart_ + block_.size()) {
    const DWORD length = static_cast<DWORD>(std::min<std::uint64_t>(kBlockSize, end_ - at));
    block_.assign(length, 0);
    // A block can fail where the few bytes wanted are readable, for example when it runs into
    // unmapped memory. The cache is then dropped and just the requested bytes are tried.
    if (length < count || !ReadTargetMemory(address, static_cast<int>(length), block_.data(), 1)) {
      block_.clear();
      return ReadTargetMemory(address, static_cast<int>(count), out, 1) != FALSE;
    }
    blockStart_ = address;
  }
  std::memcpy(out, block_.data() + (address - blockStart_), count);
  return true;
}

// Follows the forward links from task to task. With links 3 to 5, 5 to 2 and 2 to 0, a start of 3
// gives 3, 5, 2.
TaskList QuorQueueWalk(DWORD first) {
  const QuorState& q = Q();
  TaskList list;
  const DWORD t = q.T();
  DWORD h = first;
  // The walk ends at 0, at an id above the task count, or at a task already listed. The last test
  // is what stops it on a circular chain or on links caught halfway through a change.
  while (h != 0 && h <= t && std::find(list.begin(), list.end(), h) == list.end()) {
    list.push_back(h);
    // The chain table is indexed by task id itself, with record 0 unused, hence F and not O.
    h = q.F(kWchn, h, 0);
  }
  return list;
}

}  // namespace osmo

COSsrvQuor::~COSsrvQuor() { ReleaseObjectSet(); }

LONG COSsrvQuor::GetSymbolAddress(const char* name) { return ObjectLink().GetSymbolAddress(name); }

void COSsrvQuor::ReleaseObjectSet() {
  // Assigning a fresh state keeps the object in place, so references obtained from Q() stay valid
  // and see the cleared values.
  Q() = QuorState();
  contexts_.clear();
  contexts_.shrink_to_fit();
}

// Marks the snapshot only. The transfer is left to the next IsKernelReady call, so repeated
// invalidation costs no target access.
void COSsrvQuor::InvalidateObjectSet() { Q().stale = true; }

// On failure the error is reported first and the half-built state released afterwards, which
// leaves built false and makes later queries answer not ready.
int COSsrvQuor::BuildObjectSet() {
  const int result = Build();
  if (result == kReady) return kReady;
  ReportBuildFailure(reporter_, result);
  ReleaseObjectSet();
  return 0;
}

// Prepares addresses, counts and buffers but copies no tables. The order matters: counts come from
// the configuration block, and buffer sizes come from the counts.
int COSsrvQuor::Build() {
  ReleaseObjectSet();
  QuorState& q = Q();
  const LONG configAddress = GetSymbolAddress("_Osmo_Rknl");
  if (configAddress == -1) return kSymbolMissing;
  if (!ReadTargetMemory(static_cast<DWORD>(configAddress), 32, q.config, 1)) return kReadFailed;
  const TargetDecoder decoder = TargetDecoder::Current();
  // The last 16 bytes of the block are four 32-bit values in target byte order and have to be
  // decoded, unlike the single-byte counts before them.
  for (int i = 0; i < 4; ++i) q.configWord[i] = decoder.ULong(q.config + 16 + 4 * i);
  const BYTE* c = q.config;
  // A configuration without tasks is taken as a sign that the block is not a valid one.
  if (c[0] == 0) return kInconsistent;
  // The tick period is optional: if its symbol or value cannot be had it stays 0 and the build
  // goes on.
  const LONG tick = GetSymbolAddress("_Osmo_RcticTmr");
  if (tick != -1 && !ReadTargetUShortAt(static_cast<DWORD>(tick), &q.tickPeriod)) q.tickPeriod = 0;

  // The block stores L before P, while the tables are ordered P before L; naming the bytes here
  // keeps the lists below readable.
  const DWORD T = c[0], S = c[1], M = c[2], F = c[3], B = c[4], L = c[5], P = c[6], C = c[7], A = c[8], N = c[9],
              I = c[10], W = c[11], E = c[12], QP = c[13];
  // Tables indexed from 0 by a number up to a maximum need one extra record: 5 tasks give 6 chain
  // entries, and a highest interrupt number of 20 gives 21 vectors.
  const DWORD counts[kTableCount] = {T, S, M, F, B, P,     L,      T,     S,     M,     F,
                                     B, P, L, C, A, T + 1, QP + 1, I + 1, W + 1, E + 1, N};
  // Whether the configuration announces the table (so its symbol must resolve).
  const bool required[kTableCount] = {T != 0, S != 0,  M != 0, F != 0, B != 0, P != 0, L != 0, T != 0,
                                      S != 0, M != 0,  F != 0, B != 0, P != 0, L != 0, C != 0, A != 0,
                                      T != 0, QP != 0, I > 0,  W > 0,  E > 0,  N > 0};
  for (int t = 0; t < kTableCount; ++t) {
    q.address[t] = GetSymbolAddress(Spec(t).symbol);
    q.count[t] = counts[t];
    // A table the configuration says is in use must have an address. One that is not in use may be
    // missing, and its count of 0 makes CopyTables skip it.
    if (required[t] && !ValidAddress(q.address[t])) return kInconsistent;
    if (!ValidAddress(q.address[t])) q.count[t] = 0;
  }
  q.knlAddress = GetSymbolAddress("_Osmo_Wknl");
  q.dlyAddress = GetSymbolAddress("_Osmo_WdlyLst");
  q.cycAddress = GetSymbolAddress("_Osmo_WcycLst");
  q.almAddress = GetSymbolAddress("_Osmo_WalmLst");
  q.timAddress = GetSymbolAddress("_Osmo_Wtim");
  // The allocations can throw, and the exception must become an error code so that BuildObjectSet
  // can report it and clean up.
  try {
    for (int t = 0; t < kTableCount; ++t) {
      const std::size_t records = q.count[t];
      q.raw[t].assign(records * static_cast<std::size_t>(Spec(t).recordSize), 0);
      q.decoded[t].assign(records * Spec(t).fields.size(), 0);
    }
    contexts_.assign(T, Context{});
  } catch (const std::exception&) {
    return kNoHostMemory;
  }
  q.built = true;
  ReadVersion();
  // The buffers hold zeros at this point, so the snapshot is marked stale to have it filled before
  // its first use.
  InvalidateObjectSet();
  return kReady;
}

// Takes the snapshot in a fixed order: raw tables, kernel work block, list heads and time, then
// decoding, and contexts last because their addresses come from the decoded task records. An error
// returns before decoding, leaving the decoded fields as they were.
int COSsrvQuor::CopyTables() {
  QuorState& q = Q();
  for (int t = 0; t < kTableCount; ++t) {
    if (q.raw[t].empty()) continue;
    if (!ReadTargetMemory(static_cast<DWORD>(q.address[t]), static_cast<int>(q.raw[t].size()), q.raw[t].data(), 1))
      return kReadFailed;
  }
  const TargetDecoder decoder = TargetDecoder::Current();
  // The symbols outside the table list are optional. An unresolved one is passed over and its
  // values keep what they held, which is 0 after a build.
  if (q.knlAddress != -1) {
    if (!ReadTargetMemory(static_cast<DWORD>(q.knlAddress), 20, q.knl, 1)) return kReadFailed;
    q.knlFlags = q.knl[0];
    q.runningTask = q.knl[2];
    q.readyBitmap = decoder.ULong(q.knl + 8);
  }
  // Reads a one-byte list head. An unresolved symbol counts as success and leaves the value alone;
  // false is kept for a failed transfer.
  const auto head = [](LONG address, DWORD& out) {
    if (address == -1) return true;
    BYTE value = 0;
    if (!ReadTargetUChar(static_cast<DWORD>(address), &value)) return false;
    out = value;
    return true;
  };
  if (!head(q.dlyAddress, q.delayHead) || !head(q.cycAddress, q.cyclicHead) || !head(q.almAddress, q.alarmHead))
    return kReadFailed;
  if (q.timAddress != -1) {
    BYTE time[8] = {};
    if (!ReadTargetMemory(static_cast<DWORD>(q.timAddress), 8, time, 1)) return kReadFailed;
    // The system time is 48 bits wide: a 16-bit upper part at offset 0 and, after padding, the
    // lower 32 bits at offset 4.
    q.timeHigh = decoder.UShort(time);
    q.timeLow = decoder.ULong(time + 4);
  }
  DecodeTables();
  ReadContexts();
  return kDone;
}

// Blanks the snapshot while keeping buffer sizes and counts, so queries still find their rows but
// with zero fields and empty queues. Decoding must follow, as lookups use the decoded copy.
void COSsrvQuor::ZeroTables() {
  QuorState& q = Q();
  for (auto& raw : q.raw) std::fill(raw.begin(), raw.end(), BYTE{0});
  std::memset(q.knl, 0, sizeof q.knl);
  q.knlFlags = q.runningTask = q.readyBitmap = 0;
  q.delayHead = q.cyclicHead = q.alarmHead = 0;
  q.timeHigh = q.timeLow = 0;
  DecodeTables();
  ReadContexts();
}

// Turns raw bytes into DWORD fields with the target's current byte order and type widths. It is
// run after every change of the raw buffers, since F and O see only its output.
void COSsrvQuor::DecodeTables() {
  QuorState& q = Q();
  const TargetDecoder decoder = TargetDecoder::Current();
  for (int t = 0; t < kTableCount; ++t) {
    const TableSpec& spec = Spec(t);
    const std::size_t fields = spec.fields.size();
    const std::size_t records = q.count[t];
    std::vector<DWORD>& out = q.decoded[t];
    const BYTE* raw = q.raw[t].data();
    for (std::size_t r = 0; r < records && out.size() >= records * fields; ++r) {
      const BYTE* record = raw + r * static_cast<std::size_t>(spec.recordSize);
      for (std::size_t k = 0; k < fields; ++k) {
        const Field& f = spec.fields[k];
        const int width = f.kind == 1 ? 1 : f.kind == 2 ? decoder.shortWidth : decoder.longWidth;
        DWORD value = 0;
        // Widths come from the decoder and can differ from those the specification assumes, so a
        // field that would cross the record's end reads as 0. A 4-byte field at offset 12 of a
        // 16-byte record just fits.
        if (f.offset + width <= spec.recordSize)
          value = f.kind == 1   ? record[f.offset]
                  : f.kind == 2 ? decoder.UShort(record + f.offset)
                                : decoder.ULong(record + f.offset);
        out[r * fields + k] = value;
      }
    }
  }
}

// Fetches the 24 saved words of each task through the context pointer in its work record, so
// DecodeTables has to run first.
void COSsrvQuor::ReadContexts() {
  const QuorState& q = Q();
  const TargetDecoder decoder = TargetDecoder::Current();
  for (DWORD t = 1; t <= contexts_.size(); ++t) {
    Context& context = contexts_[t - 1];
    BYTE bytes[96] = {};
    const DWORD address = q.O(kWtsk, t, wtsk::kContext);
    // A context that cannot be read is noted for that task alone; the snapshot remains usable and
    // the other tasks keep their contexts.
    if (!ReadTargetMemory(address, 96, bytes, 1)) {
      context = Context{};
      context.status = kReadFailed;
      continue;
    }
    context.status = 0;
    for (int w = 0; w < 24; ++w) context.words[w] = decoder.ULong(bytes + 4 * w);
  }
}

// The gate in front of the snapshot. Before a successful build it answers 0 without target access;
// afterwards the shared check gets the stale flag, the copy step and the step that blanks the
// tables.
int COSsrvQuor::IsKernelReady() {
  QuorState& q = Q();
  if (!q.built) return 0;
  return RunReadyCheck(
      q.stale, reporter_, [this] { return CopyTables(); }, [this] { ZeroTables(); });
}

const COSsrvQuor::Context* COSsrvQuor::ContextOf(DWORD id) const {
  return id >= 1 && id <= contexts_.size() ? &contexts_[id - 1] : nullptr;
}

// Derives ids from the configuration counts without looking at the tables. Objects are numbered
// from 1, handler tables from 0.
int COSsrvQuor::GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) {
  if (!IsKernelReady()) return kNotReady;
  const BYTE* c = Q().config;
  DWORD first = 1, n = 0;
  switch (type) {
    case kTypeTask:
      n = c[0];
      break;
    case kTypeCyclic:
      n = c[7];
      break;
    case kTypeAlarm:
      n = c[8];
      break;
    case kTypeInterrupt:
      // The configuration gives the highest number, not a count: a value of 5 yields ids 0 to 5,
      // six in all.
      first = 0, n = DWORD{c[10]} + 1;
      break;
    case kTypeInitialize:
      // This byte is a plain count, so 3 yields ids 0 to 2 with no extra entry.
      first = 0, n = c[9];
      break;
    case kTypeSemaphore:
      n = c[1];
      break;
    case kTypeEventFlag:
      n = c[3];
      break;
    case kTypeMailbox:
      n = c[2];
      break;
    case kTypeFixedPool:
      n = c[6];
      break;
    case kTypeMessageBuffer:
      n = c[4];
      break;
    case kTypeVariablePool:
      n = c[5];
      break;
    case kTypeSoftInterrupt:
      first = 0, n = DWORD{c[11]} + 1;
      break;
    case kTypeException:
      first = 0, n = DWORD{c[12]} + 1;
      break;
    default:
      return kUnknownType;
  }
  // With no objects of a 1-based kind the caller's array is left untouched, so it should arrive
  // empty. The 0-based kinds go on and clear it.
  if (n == 0 && first == 1) return kDone;
  ids.RemoveAll();
  for (DWORD i = 0; i < n; ++i) ids.Add(first + i);
  return kDone;
}

int COSsrvQuor::GetTaskValue(unsigned type, DWORD id, LONG* address) {
  if (!address) return kDone;
  *address = -1;
  if (type == kTypeTask && id >= 1 && id <= Q().T()) *address = static_cast<LONG>(Q().O(kRtsk, id, rtsk::kStart));
  return kDone;
}

// The task's status tells the kind of object waited for but not which one, so the queues of that
// kind are searched in id order. 0 means the task was in none of them.
LONG COSsrvQuor::FindWaitObject(int workTable, DWORD task) const {
  const QuorState& q = Q();
  for (DWORD id = 1; id <= q.count[workTable]; ++id) {
    const TaskList list = QuorQueueWalk(q.O(workTable, id, kFirstWaiting));
    if (std::find(list.begin(), list.end(), task) != list.end()) return static_cast<LONG>(id);
  }
  return 0;
}

// Combines the static record, the work record and the saved context. The running task is handled
// apart, because its current stack pointer may be in the processor and not in memory.
int COSsrvQuor::ReadTask(DWORD id, CInfoTask& task) {
  if (!IsKernelReady()) return kNotReady;
  const QuorState& q = Q();
  if (id < 1 || id > q.T()) return kAbsent;
  task.id = id;
  task.initialPriority = q.O(kRtsk, id, rtsk::kPriority);
  task.startAddress = q.O(kRtsk, id, rtsk::kStart);
  task.stackTop = static_cast<LONG>(q.O(kRtsk, id, rtsk::kTop));
  // The stack grows downwards from stackTop: a top of 0x80010000 and a size of 0x400 give a bottom
  // of 0x8000FC00.
  task.stackBottom = q.O(kRtsk, id, rtsk::kTop) - q.O(kRtsk, id, rtsk::kStackSize);
  task.currentPriority = q.O(kWtsk, id, wtsk::kPriority);
  task.wakeupCount = q.O(kWtsk, id, wtsk::kWakeup);
  task.suspendCount = q.O(kWtsk, id, wtsk::kSuspend);
  const Context* context = ContextOf(id);
  if (id == q.runningTask) {
    task.state = 1;
    task.waitObject = static_cast<LONG>(q.O(kWtsk, id, wtsk::kWaitObject));
    // The live r29 is used only while the three low kernel flags are clear; otherwise the value
    // saved in the context stands for the task's stack pointer.
    if ((q.knlFlags & 7) == 0) {
      LONG sp = 0;
      if (ReadTargetRegister("r29", &sp, -1)) task.stackPointer = static_cast<DWORD>(sp);
    } else {
      if (!context || context->status != 0) return kNotReady;
      task.stackPointer = context->words[18];
    }
    return kDone;
  }
  if (!context || context->status != 0) return kNotReady;
  task.stackPointer = context->words[18];
  task.waitObject = 0;
  const DWORD status = q.O(kWtsk, id, wtsk::kStatus);
  const DWORD low = status & 0xFF;
  // A low byte of 12 is 4 with 8 added, the suspended form of a wait. The 8 is carried over
  // separately for the two pool cases that change the rest of the value.
  const DWORD suspended = low == 12 ? 8 : 0;
  switch (status) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 12:
    case 16:
    case 0x104:
    case 0x10C:
    case 0x204:
    case 0x20C:
      task.state = static_cast<LONG>(status);
      break;
    case 0x404:
    case 0x40C:
      task.state = static_cast<LONG>(status), task.waitObject = FindWaitObject(kWsem, id);
      break;
    case 0x804:
    case 0x80C:
      task.state = static_cast<LONG>(status), task.waitObject = FindWaitObject(kWmbx, id);
      break;
    case 0x1004:
    case 0x100C:
      task.state = static_cast<LONG>(status), task.waitObject = FindWaitObject(kWflg, id);
      break;
    case 0x2004:
    case 0x200C:
      task.state = static_cast<LONG>(status), task.waitObject = FindWaitObject(kWmbf, id);
      break;
    case 0x4004:
    case 0x400C:
      // The viewer's codes for the pool waits are one bit higher than the kernel's: 0x400C becomes
      // 0x8004 | 8 = 0x800C. Passed on unchanged, a variable pool wait of 0x8004 would look like a
      // fixed pool wait.
      task.state = static_cast<LONG>(0x8004 | suspended), task.waitObject = FindWaitObject(kWmpf, id);
      break;
    case 0x8004:
    case 0x800C:
      task.state = static_cast<LONG>(0x10004 | suspended), task.waitObject = FindWaitObject(kWmpl, id);
      break;
    default:
      // An unknown status is shown with the same state as status 16, and waitObject stays 0.
      task.state = 16;
  }
  return kDone;
}

int COSsrvQuor::ReadTaskContext(DWORD id, CInfoRegisters& registers) {
  if (!IsKernelReady()) return kNotReady;
  // Where the kernel saves each register in the 24-word context (-1: not saved).
  struct Slot {
    const char* name;
    int word;
  };
  // Word 18 of the context is the stack pointer, which ReadTask reports, so it has no row here.
  // Registers marked -1 are shown as 0 for a task that is not running.
  static const Slot kSlots[30] = {{"r1", 1},   {"r2", 2},   {"r3", 3},   {"r4", 4},   {"r5", 5},   {"r6", 6},
                                  {"r7", 7},   {"r8", 8},   {"r9", 9},   {"r10", 10}, {"r11", 11}, {"r12", 12},
                                  {"r13", 13}, {"r14", 14}, {"r15", 15}, {"r16", 16}, {"r17", 17}, {"r18", -1},
                                  {"r19", -1}, {"r20", -1}, {"r21", -1}, {"r22", -1}, {"r23", -1}, {"r24", -1},
                                  {"r25", 23}, {"r30", 19}, {"r31", 20}, {"HI", 21},  {"LO", 22},  {"PC", 0}};
  if (registers.SetTask(id, 30) != 0) return kNoHostMemory;
  // A runningTask of 0 means that no task runs, so id 0 must not match it.
  const bool running = id == Q().runningTask && id != 0;
  const Context* context = ContextOf(id);
  for (DWORD i = 0; i < 30; ++i) {
    DWORD value = 0;
    if (running) {
      LONG v = 0;
      // A register that cannot be read is shown as 0 and does not stop the list.
      if (ReadTargetRegister(kSlots[i].name, &v, -1)) value = static_cast<DWORD>(v);
    } else {
      if (!context) return kAbsent;
      if (context->status != 0) return context->status;
      if (kSlots[i].word >= 0) value = context->words[kSlots[i].word];
    }
    registers.SetRegister(i + 1, kSlots[i].name, value);
  }
  return kDone;
}

// Takes the live PC for the running task and word 0 of the saved context for others. The result is
// cleared first, so a caller that ignores the error sees 0.
int COSsrvQuor::ReadTaskPC(DWORD id, DWORD* pc) {
  if (pc) *pc = 0;
  if (!IsKernelReady()) return kNotReady;
  if (!pc) return kDone;
  if (id != 0 && id == Q().runningTask) {
    LONG value = 0;
    if (ReadTargetRegister("PC", &value, -1)) *pc = static_cast<DWORD>(value);
    return kDone;
  }
  const Context* context = ContextOf(id);
  if (!context) return kAbsent;
  if (context->status != 0) return context->status;
  *pc = context->words[0];
  return kDone;
}

// Finds the code that called the kernel function in which a task is stopped, by unwinding one
// frame with debug information. With kNoCaller the address is either the task's start address or
// 0xFFFFFFFF for unknown.
int COSsrvQuor::GetTaskFunction(DWORD id, DWORD* address) {
  if (!IsKernelReady()) return kNotReady;
  if (!address) return kNoCaller;
  const QuorState& q = Q();
  if (id != 0 && id == q.runningTask) return *address = 0xFFFFFFFFu, kNoCaller;
  // A task in status 16 has no call to unwind, so its start address is given instead.
  if (q.O(kWtsk, id, wtsk::kStatus) == 16) return *address = q.O(kRtsk, id, rtsk::kStart), kNoCaller;
  const Context* context = ContextOf(id);
  if (!context || context->status != 0) return *address = 0xFFFFFFFFu, kNoCaller;
  const DWORD resume = context->words[0], sp = context->words[18];
  zc::ComPtr<IDispatch> function;
  LONG frame = 0, mask = 0;
  if (FAILED(CoCreateInstance(symstore::CLSID_OmfFunction, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IOmfFunction,
                              reinterpret_cast<void**>(&function))) ||
      !function ||
      zo::Invoke(function.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(resume))}) != S_OK)
    return *address = 0xFFFFFFFFu, kNoCaller;
  zo::Invoke(function.Get(), "GetFrameSize", DISPATCH_METHOD, {zo::ByRef(&frame)});
  zo::Invoke(function.Get(), "GetPushMask", DISPATCH_METHOD, {zo::ByRef(&mask)});
  // The two amounts together give the distance from the saved stack pointer to the caller's frame;
  // the return address is the topmost word below that. A sum of 24 reads the word at sp + 20.
  const LONG s = frame + mask;
  // With less than two words on the stack there is no stored return address to follow, and the
  // task's start function is reported.
  if (s > 7) {
    DWORD caller = 0;
    if (!ReadTargetULongAt(sp + static_cast<DWORD>(s) - 4, &caller)) return *address = 0xFFFFFFFFu, kNoCaller;
    *address = caller - 8;
  } else {
    *address = q.O(kRtsk, id, rtsk::kStart);
  }
  return kDone;
}

// Estimates the deepest use of a stack by looking for the lowest non-zero word. It relies on
// unused stack being zero, so zeros stored at the deepest point are not counted.
int COSsrvQuor::ReadTaskStackUsage(DWORD id, int* used) {
  if (!IsKernelReady()) return kNotReady;
  const QuorState& q = Q();
  if (id < 1 || id > q.T()) return kAbsent;
  const DWORD n = q.O(kRtsk, id, rtsk::kStackSize);
  if (n == 0) return kInconsistent;
  std::vector<BYTE> stack(n);
  if (!ReadTargetMemory(q.O(kRtsk, id, rtsk::kTop) - n, static_cast<int>(n), stack.data(), 1)) return kReadFailed;
  const TargetDecoder decoder = TargetDecoder::Current();
  if (n < 4) return kInconsistent;
  const DWORD guard = decoder.ULong(stack.data());
  // The lowest word is a guard whose expected value depends on whether the system log is linked
  // in. Any other value makes the measurement meaningless and is refused.
  if (guard != (IsSystemLogMissing() ? 0u : 0x12345678u)) return kInconsistent;
  int usage = 0;
  // The scan starts above the guard and goes up. In a stack of 1024 bytes with the first non-zero
  // word at offset 1000, the use is 1024 - 1000 = 24; an untouched stack gives 0.
  for (DWORD offset = 4; offset + 4 <= n; offset += 4)
    if (decoder.ULong(stack.data() + offset) != 0) {
      usage = static_cast<int>(n - offset);
      break;
    }
  if (used) *used = usage;
  return kDone;
}

// Entries store the time after their predecessor, so the waits are summed along the queue: 10, 5
// and 0 are reported as 10, 15 and 15.
int COSsrvQuor::ReadTimeoutQueue(CInfoTimeout& list) {
  list.Clear();
  if (!IsKernelReady()) return kNotReady;
  DWORD sum = 0;
  for (DWORD task : QuorQueueWalk(Q().delayHead)) {
    DWORD delta = 0;
    if (!ReadTargetULongAt(Q().O(kWtsk, task, wtsk::kWaitBlock) + 8, &delta)) return kReadFailed;
    sum += delta;
    list.Set(task, Split32(sum));
  }
  return kDone;
}

// Comes straight from the configuration block read in Build, so no refresh is needed; before a
// build the answer is 0.
int COSsrvQuor::GetSystemDownAddress(DWORD* address) {
  if (address) *address = Q().configWord[1];
  return kDone;
}

int COSsrvQuor::ReadSemaphores(CInfoSemaphore& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeSemaphore, table); r != kDone) return r;
  // Rows are numbered from 1, and the object id is taken from the row instead of being assumed
  // equal to its number.
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    table.SetSemCount(i, static_cast<LONG>(Q().O(kWsem, id, wsem::kCount)));
    table.SetWaiting(i, QuorQueueWalk(Q().O(kWsem, id, kFirstWaiting)));
  }
  return kDone;
}

int COSsrvQuor::ReadEventFlags(CInfoEventFlag& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeEventFlag, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    table.SetConfigValue(i, Q().O(kRflg, id, rflg::kConfig));
    table.SetPattern(i, Q().O(kWflg, id, wflg::kPattern));
    // The pattern and mode a task waits for are in its wait block, not in the flag's record, so
    // they are fetched from the target for each waiter.
    for (DWORD task : QuorQueueWalk(Q().O(kWflg, id, kFirstWaiting))) {
      const DWORD block = Q().O(kWtsk, task, wtsk::kWaitBlock);
      DWORD pattern = 0, mode = 0;
      if (!ReadTargetULongAt(block + 8, &pattern) || !ReadTargetULongAt(block + 12, &mode)) return kReadFailed;
      table.AddWaiter(i, task, mode, pattern);
    }
  }
  return kDone;
}

int COSsrvQuor::ReadDataQueues(CInfoDataQueue&) { return kNotOffered; }

int COSsrvQuor::ReadMailboxes(CInfoMailbox& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeMailbox, table); r != kDone) return r;
  const DWORD limit = MailboxMessageLimit();
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const DWORD first = Q().O(kWmbx, id, kFirstWaiting);
    if (first != 0) {
      if (first > Q().T()) return kDone;
      table.SetWaiting(i, QuorQueueWalk(first));
    }
    DWORD message = Q().O(kWmbx, id, wmbx::kFirst);
    const DWORD last = Q().O(kWmbx, id, wmbx::kLast);
    if (message == 0) continue;
    DWORD link = 0;
    // The first link is tried before anything is listed, so a message whose memory cannot be read
    // does not appear. A sole message needs no link.
    if (message != last && !ReadTargetULongAt(message, &link)) continue;
    // The limit bounds the walk when the list loops or the last message is never met.
    for (DWORD n = 0; n < limit; ++n) {
      // The first word of a message is the kernel's link; the address shown is that of the content
      // after it.
      table.AddMessage(i, message + 4, 0);
      if (message == last || !ReadTargetULongAt(message, &link)) break;
      message = link;
    }
  }
  return kDone;
}

// Walks each ring buffer from the read to the write position, where a message is a 4-byte length
// followed by its data, and both parts may wrap at the end of the buffer.
int COSsrvQuor::ReadMessageBuffers(CInfoMsgBuffer& table) {
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeMessageBuffer, table); r != kDone) return r;
  const TargetDecoder decoder = TargetDecoder::Current();
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const DWORD start = Q().O(kRmbf, id, rmbf::kStart), size = Q().O(kRmbf, id, rmbf::kSize);
    table.SetBuffer(i, start, size, Q().O(kRmbf, id, rmbf::kMax));
    const DWORD first = Q().O(kWmbf, id, kFirstWaiting);
    if (first > Q().T()) continue;
    if (first != 0) table.SetWaiting(i, QuorQueueWalk(first));
    // A buffer that runs round the address space has no readable contents.
    if (std::uint64_t{start} + size > 0xFFFFFFFFull) continue;
    const DWORD end = start + size;
    const DWORD readPos = Q().O(kWmbf, id, wmbf::kRead), writePos = Q().O(kWmbf, id, wmbf::kWrite);
    // The end is exclusive. Positions outside would make the walk miss the write position, so such
    // a row is left without messages.
    const auto inside = [&](DWORD p) { return p >= start && p < end; };
    if (!inside(readPos) || !inside(writePos)) continue;
    std::vector<DWORD> addresses, lengths;
    TargetBlockReader contents(start, size);
    DWORD used = 0;
    for (DWORD p = readPos; p != writePos;) {
      // Every message takes at least its length word.
      if (addresses.size() >= kQuorMaxBufferMessages) {
        // The partial list is discarded: the row shows no messages and the full size as free
        // before the error is returned.
        table.SetMessages(i, {}, {}, size);
        return kInconsistent;
      }
      BYTE bytes[8] = {};
      const int width = std::max(1, decoder.longWidth);
      // A length word that lies in one piece goes through the block cache. One split by the
      // buffer's end is gathered byte by byte, wrapping each address.
      if (end - p >= static_cast<DWORD>(width)) {
        if (!contents.Read(p, static_cast<DWORD>(width), bytes)) return kReadFailed;
      } else {
        for (int k = 0; k < width; ++k) {
          DWORD at = p + static_cast<DWORD>(k);
          if (at >= end) at -= size;
          if (!ReadTargetUChar(at, &bytes[k])) return kReadFailed;
        }
      }
      const DWORD length = decoder.ULong(bytes);
      DWORD data = p + 4;
      // With a buffer from 0x1000 to 0x1100 and p = 0x10FE, the length is taken from 0x10FE,
      // 0x10FF, 0x1000 and 0x1001, and the data address 0x1102 wraps to 0x1002.
      if (data >= end) data -= size;
      used += 4;
      // Messages cannot take more room than the buffer has. This also limits p to a single wrap,
      // so subtracting size once is enough.
      if (length > size || used + length > size) {
        table.SetMessages(i, {}, {}, size);
        return kInconsistent;
      }
      used += length;
      addresses.push_back(data);
      lengths.push_back(length);
      p = data + length;
      if (p >= end) p -= size;
    }
    table.SetMessages(i, addresses, lengths, size - used);
  }
  return kDone;
}

int COSsrvQuor::ReadFixedMemoryPools(CInfoMPF& table) {
  // Without fixed pools there is nothing to show, so the target is not accessed.
  if (Q().config[6] == 0) return kDone;
  if (!IsKernelReady()) return kNotReady;
  if (const int r = MakeRows(*this, kTypeFixedPool, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const DWORD size = RoundUp4(Q().O(kRmpf, id, rmpf::kBlockSize));
    const DWORD blocks = Q().O(kRmpf, id, rmpf::kBlocks), area = Q().O(kRmpf, id, rmpf::kArea);
    const DWORD freeCount = Q().O(kWmpf, id, wmpf::kFree);
    // More free blocks than blocks means the records do not belong together.
    if (blocks < freeCount) return kInconsistent;
    // Counts from the target drive the loops: refuse those no pool can have.
    const std::uint64_t span = std::uint64_t{blocks} * (std::uint64_t{size} + 4);
    if (blocks > kQuorMaxPoolBlocks || std::uint64_t{area} + span > 0x100000000ull) return kInconsistent;
    // Each block has a 4-byte link in front. An area at 0x2000 with a block size of 10, rounded to
    // 12, gives a step of 16 and blocks at 0x2004, 0x2014 and so on. They are entered as used; the
    // free list corrects that below.
    for (DWORD k = 0; k < blocks; ++k) table.AddBlock(i, area + k * (size + 4) + 4, size, 0);
    DWORD element = Q().O(kWmpf, id, wmpf::kFirstFree);
    // The free list holds link addresses and ends with 0xFFFFFFFF, not 0.
    for (DWORD found = 0; element != 0xFFFFFFFFu; ++found) {
      // The free count bounds the walk, so a list that loops ends in an error instead of running
      // on.
      if (found + 1 > freeCount + 1) return kInconsistent;
      table.MarkBlock(i, element + 4, 1);
      if (!ReadTargetULongAt(element, &element)) return kReadFailed;
    }
    for (DWORD task : QuorQueueWalk(Q().O(kWmpf, id, kFirstWaiting))) table.AddWaiter(i, task, 0);
  }
  return kDone;
}

int COSsrvQuor::ReadVariableMemoryPools(CInfoMPL& table) {
  if (Q().config[5] == 0) return kDone;
  if (!IsKernelReady()) return kNotReady;
  CArray<DWORD, DWORD> ids;
  if (const int r = GetObjectIds(kTypeVariablePool, ids); r != kDone) return r;
  if (table.SetCountWithExtras(static_cast<DWORD>(ids.GetSize())) != 0) return kNoHostMemory;
  const TargetDecoder decoder = TargetDecoder::Current();
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = ids[static_cast<INT_PTR>(i - 1)];
    table.SetId(i, id);
    // The address of the second field in the pool's work record: for id 3 in a table at 0x5000 it
    // is 0x5000 + 16 + 4 = 0x5014. A block in use has this address as its link, which is how it is
    // told from a free one.
    const DWORD anchor = static_cast<DWORD>(Q().address[kWmpl]) + 8 * (id - 1) + 4;
    const DWORD area = Q().O(kRmpl, id, rmpl::kArea);
    // Kept in 64 bits because the sum can pass 4 GB. The extra 8 bytes make room for a closing
    // header behind the pool's own memory.
    const std::uint64_t end = std::uint64_t{area} + RoundUp4(Q().O(kRmpl, id, rmpl::kSize)) + 8;
    DWORD blocks = 0;
    TargetBlockReader headers(area, static_cast<DWORD>(std::min<std::uint64_t>(end - area, 0xFFFFFFFFu)));
    // Headers follow one another: link, size, then the data. With area 0x3000 and pool size 64 the
    // end is 0x3048; a first block of 56 bytes leads to a header at 0x3040, and one of size 0
    // there stops the walk at the end.
    for (std::uint64_t header = area; header < end;) {
      BYTE bytes[8] = {};
      if (!headers.Read(static_cast<DWORD>(header), 8, bytes)) return kReadFailed;
      const DWORD link = decoder.ULong(bytes), size = RoundUp4(decoder.ULong(bytes + 4));
      const bool isFree = link != anchor;
      // The link of a free block has to point into the pool; anything else means the header is
      // damaged or was not a header.
      if (isFree && (link < area || link > end)) return kInconsistent;
      // Blocks of no size would walk a large pool header by header.
      if (++blocks > kQuorMaxPoolBlocks) return kInconsistent;
      table.AddBlock(i, static_cast<DWORD>(header + 8), size, isFree ? 1 : 0);
      const std::uint64_t next = header + 8 + size;
      // A size that carries the walk past the pool's end would never stop.
      if (next > end) return kInconsistent;
      header = next;
    }
    // The closing header lies outside the configured size and is not counted as overhead: two
    // headers give 8 bytes.
    table.SetHeaderTotal(i, blocks ? 8 * (blocks - 1) : 0);
    for (DWORD task : QuorQueueWalk(Q().O(kWmpl, id, kFirstWaiting))) {
      DWORD requested = 0;
      if (!ReadTargetULongAt(Q().O(kWtsk, task, wtsk::kWaitBlock) + 8, &requested)) return kReadFailed;
      table.AddWaiter(i, task, requested);
    }
  }
  return kDone;
}

namespace {

// The alarm or cyclic handlers along their time list.
template <class ListT>
int ReadTimeList(ListT& list, int table, DWORD head, bool cyclic) {
  const QuorState& q = Q();
  const DWORD count = q.count[table];
  if (count == 0 || head == 0) return kDone;
  // Times in the list are relative to the entry before, so they are added up: 100 and then 20 are
  // shown as 100 and 120.
  Time48 left{};
  DWORD entries = 0;
  for (DWORD h = head; h != 0;) {
    // An id beyond the table or a walk longer than the table can hold means a broken or circular
    // list.
    if (h > count || ++entries > count + 1) return kInconsistent;
    left = AddTime48(left, Split32(q.O(table, h, whandler::kTime)));
    list.SetHandler(h, q.O(table, h, cyclic ? wcyc::kHandler : walm::kHandler));
    // An alarm found in the list is running by that fact and gets 1; a cyclic handler brings its
    // flags from its record.
    list.SetStateFlags(h, cyclic ? q.O(table, h, wcyc::kFlags) : 1);
    list.SetTime(h, left);
    // Decided at compile time, so the alarm list type does not need a SetCycle method.
    if constexpr (std::is_same_v<ListT, CInfoCyclic>) list.SetCycle(h, Split32(q.O(table, h, wcyc::kCycle)));
    h = q.O(table, h, whandler::kNext);
  }
  return kDone;
}

}  // namespace

int COSsrvQuor::ReadAlarmHandlers(CInfoAlarm& list) {
  if (!IsKernelReady()) return kNotReady;
  return ReadTimeList(list, kWalm, Q().alarmHead, false);
}

int COSsrvQuor::ReadCyclicHandlers(CInfoCyclic& list) {
  if (!IsKernelReady()) return kNotReady;
  return ReadTimeList(list, kWcyc, Q().cyclicHead, true);
}

namespace {

// Lists the vectors from 0 upwards, with the address of each table entry next to the handler it
// holds. A table that was not copied gives handlers of 0.
void ReadHandlerTable(CInfoHandler& list, int table, DWORD numbers, bool interrupts) {
  const QuorState& q = Q();
  for (DWORD n = 0; n < numbers; ++n) {
    const DWORD value = q.F(table, n, 0);
    list.SetEntry(n, static_cast<DWORD>(q.address[table]) + 4 * n);
    // Bit 1 of an interrupt vector marks a direct handler and is not part of the address:
    // 0x80001002 is listed as 0x80001000 with the direct mark. The other tables are taken as they
    // are.
    if (interrupts && (value & 2)) {
      list.AddHandler(n, value - 2);
      list.SetDirect(n);
    } else {
      list.AddHandler(n, value);
    }
  }
}

}  // namespace

int COSsrvQuor::ReadInterruptHandlers(CInfoHandler& list) {
  if (!IsKernelReady()) return kNotReady;
  ReadHandlerTable(list, kRint, DWORD{Q().config[10]} + 1, true);
  return kDone;
}

// Uses the software interrupt table and its highest number, in contrast to ReadInterruptHandlers.
int COSsrvQuor::ReadInterruptList(CInfoHandler& list) {
  if (!IsKernelReady()) return kNotReady;
  ReadHandlerTable(list, kRswi, DWORD{Q().config[11]} + 1, false);
  return kDone;
}

int COSsrvQuor::ReadExceptionHandlers(CInfoHandler& list) {
  if (!IsKernelReady()) return kNotReady;
  ReadHandlerTable(list, kRexc, DWORD{Q().config[12]} + 1, false);
  return kDone;
}

int COSsrvQuor::ReadInitializeHandlers(CInfoHandler& list) {
  if (!IsKernelReady()) return kNotReady;
  ReadHandlerTable(list, kRini, Q().config[9], false);
  return kDone;
}

int COSsrvQuor::ReadReadyQueue(CInfoReadyQueue& table) {
  if (!IsKernelReady()) return kNotReady;
  const QuorState& q = Q();
  const DWORD priorities = q.config[13];
  // The ready bitmap has 32 bits and bit 0 is not used, so 31 priorities are the most that can be
  // shown; a count outside 1 to 31 falls back to that.
  const DWORD rows = priorities >= 1 && priorities <= 31 ? priorities : 31;
  if (table.SetCount(rows) != 0) return kNoHostMemory;
  if (q.readyBitmap == 0) return kDone;
  for (DWORD p = 1; p <= rows; ++p) {
    // Bit p stands for priority p: a bitmap of 0x14 means tasks are ready at priorities 2 and 4.
    // Rows without their bit stay empty, whatever their queue head holds.
    if (!(q.readyBitmap & (1u << p))) continue;
    const DWORD head = p < q.count[kWrdq] ? q.F(kWrdq, p, 0) : 0;
    if (head >= 1 && head <= q.T()) table.SetTasks(p, QuorQueueWalk(head));
  }
  return kDone;
}

// Gives the time of the snapshot, highest 16 bits first, and zeros if the kernel is not ready.
int COSsrvQuor::ReadSystemTime(DWORD time[3]) {
  time[0] = time[1] = time[2] = 0;
  if (!IsKernelReady()) return kNotReady;
  time[0] = Q().timeHigh & 0xFFFF;
  time[1] = Q().timeLow >> 16;
  time[2] = Q().timeLow & 0xFFFF;
  return kDone;
}

int COSsrvQuor::ReadSystemStatus(int* flags) {
  if (!IsKernelReady()) return kNotReady;
  if (!flags) return kDone;
  *flags = 0;
  // The first flag is set while bit 0x20 of the kernel flags is clear, and only then is the
  // processor looked at.
  if (!(Q().knlFlags & 0x20)) {
    *flags |= 1;
    LONG status = 0;
    // All three bits of the mask must be set in the Status register; 0xC000 would not do. If the
    // register cannot be read, the first flag stands alone.
    if (ReadTargetRegister("Status", &status, -1) && (static_cast<DWORD>(status) & 0xE000) == 0xE000) *flags |= 0x10;
  }
  return kDone;
}

int COSsrvQuor::GetTrackerArea() { return static_cast<int>(Q().configWord[0]); }

// Reads the current value from the target at every call, outside the snapshot. A missing symbol or
// failed read gives 0.
int COSsrvQuor::ReadLogNext() {
  const LONG address = GetSymbolAddress("_Osmo_WlogNxt");
  DWORD value = 0;
  if (address == -1 || !ReadTargetUIntAt(static_cast<DWORD>(address), &value)) return 0;
  return static_cast<int>(value);
}

// The period is given if configuration byte 14 is 1, and is 0 otherwise. When the kernel is not
// ready the caller's value is left as it was.
void COSsrvQuor::ReadLogTimerCount(int* period) {
  if (!IsKernelReady() || !period) return;
  *period = Q().config[14] == 1 ? Q().tickPeriod : 0;
}

// Called from Build, where the version is a side matter: if it cannot be read, the stored words
// stay unchanged and the build continues.
int COSsrvQuor::ReadVersion() {
  const LONG address = GetSymbolAddress("_Osmo_Rver");
  BYTE bytes[20] = {};
  if (address == -1 || !ReadTargetMemory(static_cast<DWORD>(address), 20, bytes, 1)) return kDone;
  const TargetDecoder decoder = TargetDecoder::Current();
  // Of the ten 16-bit words, 5 to 7 are dropped, so word 8, at byte offset 16, is stored at place
  // 5.
  static constexpr int kKept[7] = {0, 1, 2, 3, 4, 8, 9};
  for (int i = 0; i < 7; ++i) TheKernelVersion().words[i] = decoder.UShort(bytes + 2 * kKept[i]);
  return kDone;
}

// Tries the name with and without a leading dot and answers 1 if neither resolves.
// ReadTaskStackUsage relies on this to choose the guard value.
int COSsrvQuor::IsSystemLogMissing() {
  return GetSymbolAddress("_Osmo_sysLog") == -1 && GetSymbolAddress(".Osmo_sysLog") == -1 ? 1 : 0;
}
