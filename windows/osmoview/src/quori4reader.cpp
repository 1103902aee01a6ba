/*
 * Turns raw target memory of the kernel's _Osmo_ tables into object lists, task details, time
 * queues and handler lists. BuildObjectSet reads the configuration block, creates one reader per
 * record from its counts and binds the table sets to symbol addresses; the query methods depend on
 * that having succeeded. A query refreshes the sets it needs, which costs a target read only while
 * a set is stale, then decodes fields through the readers. InvalidateObjectSet marks the sets
 * stale, so it has to run after the target has moved on. The configuration is static to the
 * process and not held per reader object, so a rebuild changes it for every user of Quori4Config.
 */
#include "quori4reader.h"

#include <algorithm>

#include "com/comptr.h"
#include "com/objbase.h"
#include "kernelcodes.h"
#include "objectlink.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "quorreader.h"
#include "symstore/omfmodel.h"
#include "targetaccess.h"

using namespace osmo;

namespace {

// Function-local statics hold the configuration, so it is constructed on first use and shared by
// every COSsrvQuori4 instance. Read it through Quori4Config unless a successful configuration read
// has just taken place, as in CreateReaders and BindTables.
OsmoQuori4_Config& I4ConfigBlock() {
  static OsmoQuori4_Config block;
  return block;
}
// Cleared before a configuration read starts and set after the whole block has passed its checks,
// so a failed read leaves the configuration unavailable instead of half new.
bool& I4ConfigValid() {
  static bool valid = false;
  return valid;
}

// The position in this array is the table constant that also indexes sets_, so the order must
// follow those constants. The names are looked up as target symbols and are the keys of
// recordSizes_ as well.
constexpr const char* kI4TableNames[COSsrvQuori4::kTables] = {
    "_Osmo_Wknl", "_Osmo_WtskChn", "_Osmo_WtmoChn", "_Osmo_Rtsk",    "_Osmo_Wtsk",    "_Osmo_Rsem", "_Osmo_Wsem",
    "_Osmo_Rflg", "_Osmo_Wflg",    "_Osmo_Rdtq",    "_Osmo_Wdtq",    "_Osmo_Rmbx",    "_Osmo_Wmbx", "_Osmo_Rmbf",
    "_Osmo_Wmbf", "_Osmo_Rmpf",    "_Osmo_Wmpf",    "_Osmo_Rmpl",    "_Osmo_Wmpl",    "_Osmo_Ralm", "_Osmo_Walm",
    "_Osmo_Rcyc", "_Osmo_Wcyc",    "_Osmo_RinhTbl", "_Osmo_RexcTbl", "_Osmo_RiniTbl", "_Osmo_Rlog"};

// Target values go through the current decoder rather than a cast, so nothing here depends on the
// host's own layout.
DWORD I4Decode16(const BYTE* p) { return TargetDecoder::Current().UShort(p); }
DWORD I4Decode32(const BYTE* p) { return TargetDecoder::Current().ULong(p); }

// Spreads a 32-bit count over three 16-bit words, highest first: 0x00012345 becomes {0, 1,
// 0x2345}. The first word is 0 because the target value has no bits above 31.
Time48 I4Split32(DWORD value) { return Time48{0, value >> 16, value & 0xFFFF}; }

// On failure the output keeps its old value. The address is passed by value, so the list walks can
// call it with the same variable as address and result to step to the next link.
bool I4Read32(DWORD address, DWORD& value) {
  BYTE bytes[4] = {};
  if (!ReadTargetMemory(address, 4, bytes, 1)) return false;
  value = I4Decode32(bytes);
  return true;
}

// The waiting and the waiting-and-suspended state codes of a wait kind and
// the work table its object lies in (-1 none).
struct I4WaitKind {
  // Matched against byte 1 of the task's wait block.
  DWORD kind;
  // The suspended code is the waiting code plus 8, as in 0x404 and 0x40C.
  LONG waiting, suspended;
  int table;
};
// Kinds 5 and 6 share the data queue table, and 9 and 10 the message buffer table, because two
// different waits are possible on one such object. A kind that has no row here keeps the fallback
// state 16 in ReadTask.
constexpr I4WaitKind kI4WaitKinds[] = {
    {1, 0x104, 0x10C, -1},
    {2, 0x204, 0x20C, -1},
    {3, 0x404, 0x40C, COSsrvQuori4::kWsem},
    {4, 0x1004, 0x100C, COSsrvQuori4::kWflg},
    {5, 0x20004, 0x2000C, COSsrvQuori4::kWdtq},
    {6, 0x40004, 0x4000C, COSsrvQuori4::kWdtq},
    {7, 0x804, 0x80C, COSsrvQuori4::kWmbx},
    {9, 0x4004, 0x400C, COSsrvQuori4::kWmbf},
    {10, 0x2004, 0x200C, COSsrvQuori4::kWmbf},
    {14, 0x8004, 0x800C, COSsrvQuori4::kWmpf},
    {15, 0x10004, 0x1000C, COSsrvQuori4::kWmpl},
};

}  // namespace

// Null until a configuration read has succeeded, and null again once a later one fails, so callers
// test the pointer at each use instead of keeping it.
const OsmoQuori4_Config* Quori4Config() { return I4ConfigValid() ? &I4ConfigBlock() : nullptr; }

// --- readers ---

int OsmoQuori4_Object::Read(const BYTE* record) {
  // Keeps a pointer into the set's buffer, not a copy. The field getters therefore show new data
  // as soon as the set is read again, and the pointer must not outlive that buffer.
  record_ = record;
  return kDone;
}
// The three getters return 0 before the first read. The offset is not checked against the record
// size, so the caller must stay inside the record.
DWORD OsmoQuori4_Object::U8(int offset) const { return record_ ? record_[offset] : 0; }
DWORD OsmoQuori4_Object::U16(int offset) const { return record_ ? I4Decode16(record_ + offset) : 0; }
DWORD OsmoQuori4_Object::U32(int offset) const { return record_ ? I4Decode32(record_ + offset) : 0; }

// The same two bytes are taken in two ways: as a 16-bit number of a priority queue, and as a first
// byte naming the first task of a plain queue. The object's attribute decides which one applies.
int OsmoQuori4_Q::Read(const BYTE* head) {
  index = I4Decode16(head);
  first = head[0];
  return kDone;
}

// Loads the level bitmap of this queue and the heads up to the highest level in use. GetWaiter
// calls it for level 1 and then answers the further levels from the result.
int OsmoQuori4_Q::LoadPriorityLevels() {
  heads.clear();
  usedLevels = 0;
  bitmap = 0;
  const LONG pri = ObjectLink().GetSymbolAddress("_Osmo_WtpriqPri");
  if (pri == -1) return kSymbolMissing;
  const OsmoQuori4_Config* config = Quori4Config();
  if (!config) return kReadFailed;
  // One 32-bit bitmap per queue index: index 3 lies 12 bytes into the table.
  if (!I4Read32(static_cast<DWORD>(pri) + 4 * index, bitmap)) return kReadFailed;
  // Ends with the highest set bit plus one. Bitmap 0x0A with 8 configured levels has bits 1 and 3
  // set, which gives usedLevels 4.
  for (DWORD bit = 0; bit < config->levels && bit < 32; ++bit)
    if (bitmap & (1u << bit)) usedLevels = bit + 1;
  // An empty queue is finished here, before the head table's symbol is needed.
  if (usedLevels == 0) return kDone;
  const LONG head = ObjectLink().GetSymbolAddress("_Osmo_WtpriqHead");
  if (head == -1) return kSymbolMissing;
  heads.assign(usedLevels * 2, 0);
  // Each queue owns two bytes for every configured level, so with 8 levels index 3 starts at byte
  // 48. The stride uses the configured levels, while the length read covers just the used ones.
  if (!ReadTargetMemory(static_cast<DWORD>(head) + config->levels * index * 2, static_cast<int>(heads.size()),
                        heads.data(), 1)) {
    heads.clear();
    return kReadFailed;
  }
  return kDone;
}

// Returns 1 once the level is past the last used one, which callers take as the end of the queue
// and not as an error. Priority levels count from 1 and must be asked for in rising order on the
// same object, since level 1 is what loads the bitmap and the heads.
int OsmoQuori4_Q::GetWaiter(bool priority, DWORD& task, DWORD level) {
  task = 0;
  if (!priority) {
    task = first;
    return kDone;
  }
  if (level == 1)
    if (const int r = LoadPriorityLevels(); r != kDone) return r;
  if (level > usedLevels) return 1;
  // A level whose bit is clear yields task 0, an empty chain. The first byte of each two-byte head
  // is the task, so level 3 looks at heads[4].
  if (bitmap & (1u << (level - 1))) task = heads[(level - 1) * 2];
  return kDone;
}

// Builds the wait description from the block a waiting task points to. Null means either that
// memory could not be read or that the kind is outside 1 to 15; Wtsk::Read reports both as an
// inconsistency.
std::unique_ptr<OsmoQuori4_Wait> CreateWait(DWORD address) {
  BYTE block[12] = {};
  if (!ReadTargetMemory(address, 12, block, 1)) return nullptr;
  const DWORD kind = block[1];
  if (kind == 0 || kind > 15) return nullptr;
  std::unique_ptr<OsmoQuori4_Wait> wait;
  // An event flag wait continues behind the 12 common bytes: the pattern is at offset 12 of the
  // block and the mode in the low byte of the word at offset 20.
  if (kind == 4) {
    BYTE more[12] = {};
    if (!ReadTargetMemory(address + 12, 12, more, 1)) return nullptr;
    auto flag = std::make_unique<OsmoQuori4_WaitFlg>();
    flag->pattern = I4Decode32(more);
    flag->mode = I4Decode32(more + 8) & 0xFF;
    wait = std::move(flag);
  } else if (kind == 15) {
    // The requested size is the second word behind the common part, at offset 16 of the block.
    BYTE more[8] = {};
    if (!ReadTargetMemory(address + 12, 8, more, 1)) return nullptr;
    auto pool = std::make_unique<OsmoQuori4_WaitGetMpl>();
    pool->size = I4Decode32(more + 4);
    wait = std::move(pool);
  } else {
    wait = std::make_unique<OsmoQuori4_Wait>();
  }
  // The common fields are filled in last, so the two extended types and the plain one share this
  // code.
  wait->kind = kind;
  wait->object = I4Decode32(block + 4);
  wait->delta = I4Decode32(block + 8);
  return wait;
}

int OsmoQuori4_Wtsk::Read(const BYTE* record) {
  OsmoQuori4_Object::Read(record);
  // Dropped first, so that a task which no longer waits does not keep the wait of the previous
  // refresh.
  wait.reset();
  // Bit 0x20 is independent of the state proper and is masked out before comparing: 0x24 counts as
  // state 4.
  const DWORD state = U8(4) & ~0x20u;
  if (state != 4 && state != 12) return kDone;
  // This reads target memory during the refresh of the task table, one block or more for each
  // waiting task. A failure here is passed up and leaves the whole task set stale.
  wait = CreateWait(U32(8));
  return wait ? kDone : kInconsistent;
}

// Follows the task links in this single record, which has two bytes per task with the next task in
// the first. With first 3, byte 4 holding 1 and byte 0 holding 0, the list is 3, 1. A first task
// of 0 gives an empty list.
int OsmoQuori4_WtskChn::GetChain(DWORD first, TaskList& list) const {
  list.clear();
  const OsmoQuori4_Config* config = Quori4Config();
  if (!config) return kReadFailed;
  if (first == 0) return kDone;
  DWORD task = first;
  for (DWORD steps = 0; task != 0; ++steps) {
    // Checked before the ID is used as an offset, because the record holds entries for the
    // configured tasks alone.
    if (task > config->tasks) return kAbsent;
    // A valid chain visits a task at most once, so more steps than tasks means the links form a
    // loop. With 4 tasks, 1 to 2 to 1 is stopped on the fifth step.
    if (steps >= config->tasks) return kInconsistent;
    list.push_back(task);
    task = U8(static_cast<int>((task - 1) * 2));
  }
  return kDone;
}

// --- object sets ---

void OsmoQuori4_ObjectSet::Bind(DWORD at, DWORD size) {
  address = at;
  recordSize = size;
  // Binding reads nothing; the first Refresh after it fetches the records.
  stale = 1;
}

// The readers go before the buffer their record pointers refer to. The zeroed address and size
// also tell ReadTask that object numbers cannot be worked out from this table.
void OsmoQuori4_ObjectSet::Clear() {
  readers.clear();
  buffer.clear();
  buffer.shrink_to_fit();
  address = recordSize = 0;
  stale = 1;
}

int OsmoQuori4_ObjectSet::Refresh() {
  // The distinct code for a set without readers, meaning no such objects are configured. Callers
  // decide whether that is an empty result or an error.
  if (readers.empty()) return -13;
  if (!stale) return kDone;
  // The number of readers sets the length of the read, so one target access covers the whole table
  // and record i starts at i * recordSize.
  const std::size_t bytes = readers.size() * recordSize;
  try {
    // An unchanged size reuses the buffer in place, so the readers' record pointers stay valid
    // from one refresh to the next.
    if (buffer.size() != bytes) buffer.assign(bytes, 0);
  } catch (const std::exception&) {
    return kNoHostMemory;
  }
  if (bytes != 0 && !ReadTargetMemory(address, static_cast<int>(bytes), buffer.data(), 1)) {
    // Old values are wiped so they cannot pass for current ones. The set is still stale, so the
    // next call tries the read again.
    std::fill(buffer.begin(), buffer.end(), BYTE{0});
    return kReadFailed;
  }
  stale = 0;
  for (std::size_t i = 0; i < readers.size(); ++i)
    if (const int r = readers[i]->Read(buffer.data() + i * recordSize); r != kDone) {
      // One record that fails to decode makes the whole set stale, so the next query reads the
      // table again instead of using a partly decoded one.
      stale = 1;
      return r;
    }
  return kDone;
}

// --- the reader ---

const char* COSsrvQuori4::TableName(int table) { return table >= 0 && table < kTables ? kI4TableNames[table] : ""; }

COSsrvQuori4::COSsrvQuori4() {
  // Record sizes in bytes, keyed by symbol name. _Osmo_WtskChn and _Osmo_WtmoChn have no entry
  // because their size depends on the task count, and BindTables works it out.
  recordSizes_ = {
      {"_Osmo_Wknl", 16}, {"_Osmo_Rtsk", 20},   {"_Osmo_Wtsk", 16},   {"_Osmo_Rsem", 6},  {"_Osmo_Wsem", 4},
      {"_Osmo_Rflg", 8},  {"_Osmo_Wflg", 8},    {"_Osmo_RinhTbl", 4}, {"_Osmo_Rlog", 8},  {"_Osmo_Rdtq", 8},
      {"_Osmo_Wdtq", 10}, {"_Osmo_Rmbx", 8},    {"_Osmo_Wmbx", 2},    {"_Osmo_Rmbf", 12}, {"_Osmo_Wmbf", 16},
      {"_Osmo_Rmpf", 12}, {"_Osmo_RexcTbl", 4}, {"_Osmo_Wmpf", 8},    {"_Osmo_Rmpl", 12}, {"_Osmo_Wmpl", 8},
      {"_Osmo_Ralm", 12}, {"_Osmo_Walm", 8},    {"_Osmo_Rcyc", 20},   {"_Osmo_Wcyc", 8},  {"_Osmo_RiniTbl", 8}};
}

COSsrvQuori4::~COSsrvQuori4() { ReleaseObjectSet(); }

LONG COSsrvQuori4::GetSymbolAddress(const char* name) { return ObjectLink().GetSymbolAddress(name); }

void COSsrvQuori4::ReleaseObjectSet() {
  for (OsmoQuori4_ObjectSet& set : sets_) set.Clear();
}

// Only marks the sets; the tables are read again one by one when a query next needs them. Readers
// and addresses are kept, so this is much cheaper than a rebuild.
void COSsrvQuori4::InvalidateObjectSet() {
  for (OsmoQuori4_ObjectSet& set : sets_) set.stale = 1;
}

// Joins the three 16-bit words to a 48-bit number and stops at zero instead of wrapping. {0, 1, 0}
// less {0, 0, 1} is {0, 0, 0xFFFF}, and a smaller first operand gives {0, 0, 0}.
Time48 COSsrvQuori4::SubtractTime(const Time48& a, const Time48& b) {
  const auto value = [](const Time48& t) {
    return (static_cast<std::uint64_t>(t[0] & 0xFFFF) << 32) | (static_cast<std::uint64_t>(t[1] & 0xFFFF) << 16) |
           (t[2] & 0xFFFF);
  };
  const std::uint64_t x = value(a), y = value(b);
  if (x < y) return Time48{0, 0, 0};
  const std::uint64_t d = x - y;
  return Time48{static_cast<DWORD>(d >> 32), static_cast<DWORD>((d >> 16) & 0xFFFF), static_cast<DWORD>(d & 0xFFFF)};
}

// The three steps build on each other: the counts decide how many readers exist, and the same
// counts decide which symbols must be found. Success returns kReady, not kDone; a failure releases
// the sets again and returns 0.
int COSsrvQuori4::BuildObjectSet() {
  ReleaseObjectSet();
  int result = ReadKernelConfiguration();
  if (result == kDone) result = CreateReaders();
  if (result == kDone) result = BindTables();
  if (result == kDone) {
    InvalidateObjectSet();
    return kReady;
  }
  // Results without a row here, such as kNoHostMemory, end in the same return of 0 but report no
  // message.
  static constexpr struct {
    int result;
    UINT code;
  } kCodes[] = {{kInconsistent, 0x82}, {kSymbolMissing, 0x80}, {kReadFailed, 0x81}};
  for (const auto& c : kCodes)
    if (c.result == result) reporter_.ReportRtosMessage(0x73, c.code, nullptr, nullptr, 1);
  ReleaseObjectSet();
  return 0;
}

int COSsrvQuori4::ReadKernelConfiguration() {
  I4ConfigValid() = false;
  const LONG address = GetSymbolAddress("_Osmo_Rknl");
  if (address == -1) return kSymbolMissing;
  BYTE b[68] = {};
  if (!ReadTargetMemory(static_cast<DWORD>(address), 68, b, 1)) return kReadFailed;
  OsmoQuori4_Config c;
  c.tasks = b[0];
  c.initializers = b[1];
  // Eight 16-bit counts follow from offset 2. The null entry steps over the one at offset 12, so
  // that fixedPools is still taken from offset 14 and variablePools from 16.
  DWORD* counts[] = {&c.semaphores, &c.flags, &c.dataQueues, &c.mailboxes,
                     &c.buffers,    nullptr,  &c.fixedPools, &c.variablePools};
  for (int i = 0; i < 8; ++i) {
    const DWORD value = I4Decode16(b + 2 + 2 * i);
    if (!counts[i]) continue;
    if (value > 32767) return kInconsistent;
    *counts[i] = value;
  }
  c.cyclics = b[18];
  c.alarms = b[19];
  c.highestInterrupt = b[20];
  c.highestException = b[21];
  c.levels = b[22];
  // The levels of a queue are kept as bits of one 32-bit word, so more than 32 cannot be
  // represented.
  if (c.levels > 32) return kInconsistent;
  c.tick = b[23];
  c.systemDown = I4Decode32(b + 28);
  // Built in a local and copied here, after the last check that can fail.
  I4ConfigBlock() = c;
  I4ConfigValid() = true;
  return kDone;
}

// The number of readers added decides how many records Refresh fetches later. An exception part
// way leaves some sets filled, and BuildObjectSet clears them.
int COSsrvQuori4::CreateReaders() {
  const OsmoQuori4_Config& c = I4ConfigBlock();
  try {
    sets_[kWknl].Add(new OsmoQuori4_Object);
    // Without tasks both chain sets stay empty. Their refresh then gives -13, which Waiters and
    // ReadReadyQueue treat as nobody waiting.
    if (c.tasks) {
      sets_[kWtskChn].Add(new OsmoQuori4_WtskChn);
      sets_[kWtmoChn].Add(new OsmoQuori4_WtskChn);
    }
    // Adds the R and the W reader of an object together, so one ID finds its record in both
    // tables.
    const auto pairs = [this](int r, int w, DWORD n) {
      for (DWORD i = 0; i < n; ++i) {
        sets_[r].Add(new OsmoQuori4_Object);
        // Task() casts the readers of kWtsk without a check, so this table must hold nothing but
        // OsmoQuori4_Wtsk.
        sets_[w].Add(w == kWtsk ? new OsmoQuori4_Wtsk : new OsmoQuori4_Object);
      }
    };
    pairs(kRtsk, kWtsk, c.tasks);
    pairs(kRsem, kWsem, c.semaphores);
    pairs(kRflg, kWflg, c.flags);
    pairs(kRdtq, kWdtq, c.dataQueues);
    pairs(kRmbx, kWmbx, c.mailboxes);
    pairs(kRmbf, kWmbf, c.buffers);
    pairs(kRmpf, kWmpf, c.fixedPools);
    pairs(kRmpl, kWmpl, c.variablePools);
    pairs(kRalm, kWalm, c.alarms);
    pairs(kRcyc, kWcyc, c.cyclics);
    // Interrupt numbers start at 0, so a highest number of 5 needs six entries. A highest number
    // of 0 means there is no table.
    if (c.highestInterrupt)
      for (DWORD i = 0; i <= c.highestInterrupt; ++i) sets_[kRinhTbl].Add(new OsmoQuori4_Object);
    if (c.highestException)
      for (DWORD i = 0; i <= c.highestException; ++i) sets_[kRexcTbl].Add(new OsmoQuori4_Object);
    for (DWORD i = 0; i < c.initializers; ++i) sets_[kRiniTbl].Add(new OsmoQuori4_Object);
    sets_[kRlog].Add(new OsmoQuori4_Object);
  } catch (const std::exception&) {
    return kNoHostMemory;
  }
  return kDone;
}

// The conditions must match those of CreateReaders: a set with readers but no address would be
// read from address 0. Symbols of object kinds with a count of 0 are not looked up, so their
// absence is no error.
int COSsrvQuori4::BindTables() {
  const OsmoQuori4_Config& c = I4ConfigBlock();
  const auto bind = [this](int table, DWORD size) {
    const LONG address = GetSymbolAddress(kI4TableNames[table]);
    if (address == -1) return false;
    sets_[table].Bind(static_cast<DWORD>(address), size);
    return true;
  };
  const auto sized = [this](int table) { return recordSizes_.at(kI4TableNames[table]); };
  if (!bind(kWknl, sized(kWknl))) return kSymbolMissing;
  // The chain tables are a single record with two bytes per task, so 10 tasks make a record of 20
  // bytes.
  if (c.tasks && (!bind(kWtskChn, c.tasks * 2) || !bind(kWtmoChn, c.tasks * 2))) return kSymbolMissing;
  const struct {
    int r, w;
    DWORD n;
  } pairs[] = {{kRtsk, kWtsk, c.tasks},      {kRsem, kWsem, c.semaphores},    {kRflg, kWflg, c.flags},
               {kRdtq, kWdtq, c.dataQueues}, {kRmbx, kWmbx, c.mailboxes},     {kRmbf, kWmbf, c.buffers},
               {kRmpf, kWmpf, c.fixedPools}, {kRmpl, kWmpl, c.variablePools}, {kRalm, kWalm, c.alarms},
               {kRcyc, kWcyc, c.cyclics}};
  for (const auto& p : pairs)
    if (p.n && (!bind(p.r, sized(p.r)) || !bind(p.w, sized(p.w)))) return kSymbolMissing;
  if (c.highestInterrupt && !bind(kRinhTbl, sized(kRinhTbl))) return kSymbolMissing;
  if (c.highestException && !bind(kRexcTbl, sized(kRexcTbl))) return kSymbolMissing;
  if (c.initializers && !bind(kRiniTbl, sized(kRiniTbl))) return kSymbolMissing;
  if (!bind(kRlog, sized(kRlog))) return kSymbolMissing;
  return kDone;
}

// For tables where having no records is a normal answer. The caller must then expect Reader to
// find nothing.
int COSsrvQuori4::RefreshOrEmpty(int table) {
  const int r = sets_[table].Refresh();
  return r == -13 ? kDone : r;
}

// Interrupt, exception and initializer entries count from 0, other objects from 1. In the second
// group ID 0 means none and gives null, and ID 3 is the third record.
OsmoQuori4_Object* COSsrvQuori4::Reader(int table, DWORD id) const {
  const bool fromZero = table == kRinhTbl || table == kRexcTbl || table == kRiniTbl;
  if (!fromZero && id == 0) return nullptr;
  return sets_[table].At(fromZero ? id : id - 1);
}

// The cast holds because CreateReaders puts only OsmoQuori4_Wtsk objects into this table.
OsmoQuori4_Wtsk* COSsrvQuori4::Task(DWORD id) const { return static_cast<OsmoQuori4_Wtsk*>(Reader(kWtsk, id)); }

// Lists the waiting tasks in queue order. A plain queue is one chain from its first task; a
// priority queue is the chains of its levels joined from level 1 upward. An error can leave the
// levels read so far in the list.
int COSsrvQuori4::Waiters(OsmoQuori4_Q& head, bool priority, TaskList& list) {
  list.clear();
  // Without tasks no task waits.
  const int chain = sets_[kWtskChn].Refresh();
  if (chain == -13) return kDone;
  if (chain != kDone) return chain;
  const auto* chains = static_cast<const OsmoQuori4_WtskChn*>(sets_[kWtskChn].At(0));
  DWORD task = 0;
  if (!priority) {
    // The plain form just copies the head's first task and cannot fail, so its result is not
    // tested.
    head.GetWaiter(false, task, 0);
    return chains->GetChain(task, list);
  }
  for (DWORD level = 1;; ++level) {
    const int r = head.GetWaiter(true, task, level);
    if (r == 1) return kDone;
    if (r != kDone) return r;
    TaskList part;
    // A level without tasks has task 0 and adds an empty chain, so gaps between levels need no
    // special case.
    if (const int c = chains->GetChain(task, part); c != kDone) return c;
    list.insert(list.end(), part.begin(), part.end());
  }
}

// IDs are derived from the configured counts without reading the target. Without a configuration
// most types give an empty list and kDone.
int COSsrvQuori4::GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) {
  const OsmoQuori4_Config* c = Quori4Config();
  DWORD first = 1, n = 0;
  switch (type) {
    case kTypeTask:
      n = c ? c->tasks : 0;
      break;
    case kTypeSemaphore:
      n = c ? c->semaphores : 0;
      break;
    case kTypeEventFlag:
      n = c ? c->flags : 0;
      break;
    case kTypeDataQueue:
      n = c ? c->dataQueues : 0;
      break;
    case kTypeMailbox:
      n = c ? c->mailboxes : 0;
      break;
    case kTypeMessageBuffer:
      n = c ? c->buffers : 0;
      break;
    case kTypeFixedPool:
      n = c ? c->fixedPools : 0;
      break;
    case kTypeVariablePool:
      n = c ? c->variablePools : 0;
      break;
    case kTypeCyclic:
      n = c ? c->cyclics : 0;
      break;
    case kTypeAlarm:
      n = c ? c->alarms : 0;
      break;
    case kTypeInitialize:
      first = 0, n = c ? c->initializers : 0;
      break;
    case kTypeInterrupt:
      // The table includes entry 0, so a highest number of 5 gives the IDs 0 to 5, while 0 gives
      // none.
      first = 0, n = c && c->highestInterrupt ? c->highestInterrupt + 1 : 0;
      break;
    case kTypeException:
      first = 0, n = c ? c->highestException + 1 : 1;
      break;
    default:
      return kUnknownType;
  }
  // Emptied after the type has been recognized, so kUnknownType leaves the caller's array as it
  // was.
  ids.RemoveAll();
  for (DWORD i = 0; i < n; ++i) ids.Add(first + i);
  return kDone;
}

// Gives the start or handler address of an object. The value is preset to -1, and that is what the
// caller sees for types without such an address and for an entry that is not found.
int COSsrvQuori4::GetTaskValue(unsigned type, DWORD index, LONG* value) {
  if (value) *value = -1;
  int table = -1, offset = 0;
  // Flag bits in the low end of the stored address are removed: 0x1001 becomes 0x1000. Interrupt
  // entries lose two bits because bit 1 marks a direct handler there, as ReadInterruptHandlers
  // shows.
  DWORD clear = 1;
  switch (type) {
    case kTypeTask:
      table = kRtsk, offset = 4;
      break;
    case kTypeCyclic:
      table = kRcyc, offset = 8;
      break;
    case kTypeAlarm:
      table = kRalm, offset = 8;
      break;
    case kTypeInterrupt:
      table = kRinhTbl, offset = 0, clear = 3;
      break;
    case kTypeInitialize:
      table = kRiniTbl, offset = 4;
      break;
    case kTypeException:
      table = kRexcTbl, offset = 0;
      break;
    default:
      return kDone;
  }
  const bool fromZero = table == kRinhTbl || table == kRiniTbl || table == kRexcTbl;
  // In the tables counted from 0 an empty set is a normal result with value -1; for tasks, cyclics
  // and alarms the -13 goes back to the caller.
  const int r = fromZero ? RefreshOrEmpty(table) : sets_[table].Refresh();
  if (r != kDone) return r;
  if (const OsmoQuori4_Object* reader = Reader(table, index); reader && value)
    *value = static_cast<LONG>(reader->U32(offset) & ~clear);
  return kDone;
}

// Combines the fixed record, the working record and the kernel record. Which task is running is
// taken from the kernel record first; the state byte is used for the others.
int COSsrvQuori4::ReadTask(DWORD id, CInfoTask& task) {
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c || id == 0 || id > c->tasks) return kAbsent;
  for (int table : {kRtsk, kWtsk, kWknl})
    if (const int r = sets_[table].Refresh(); r != kDone) return r;
  const OsmoQuori4_Object* r = Reader(kRtsk, id);
  const OsmoQuori4_Wtsk* w = Task(id);
  const OsmoQuori4_Object* knl = sets_[kWknl].At(0);
  task.id = id;
  task.initialPriority = r->U8(9);
  task.startAddress = r->U32(4);
  // The record stores the lowest address and the size, so 0x1000 with 0x200 bytes gives a top of
  // 0x1200.
  task.stackTop = static_cast<LONG>(r->U32(12) + r->U16(10));
  task.stackBottom = r->U32(12);
  task.attribute = static_cast<BYTE>(r->U8(8));
  task.exceptionRoutine = r->U32(16);
  task.currentPriority = w->U8(0);
  task.activationCount = w->U8(1);
  task.wakeupCount = w->U8(2);
  task.suspendCount = w->U8(3);
  task.exceptionState = static_cast<BYTE>(w->U8(5));
  task.pendingPattern = static_cast<SHORT>(w->U16(6));
  // The processor registers belong to the running task only while the low 12 bits of this word are
  // zero. Otherwise its stack pointer must come from the saved copy.
  const bool inTask = (knl->U16(0) & 0x0FFF) == 0;
  if (id == knl->U8(3)) {
    task.state = 1;
    task.waitObject = 0;
    LONG sp = 0;
    if (!inTask)
      task.stackPointer = w->U32(12) & ~3u;
    else if (ReadTargetRegister("r29", &sp, -1))
      task.stackPointer = static_cast<DWORD>(sp);
    return kDone;
  }
  const DWORD raw = w->U8(4), state = raw & ~0x20u;
  if (state == 1) return kDone;
  task.stackPointer = w->U32(12) & ~3u;
  task.waitObject = 0;
  // The comparison ignores bit 0x20, but the raw byte is what is reported, so that bit remains
  // visible to the caller.
  if (state == 2 || state == 8 || state == 16) {
    task.state = static_cast<LONG>(raw);
  } else if (state == 4 || state == 12) {
    if (!w->wait) return kInconsistent;
    // Stays in place when the wait kind has no row in kI4WaitKinds.
    task.state = 16;
    for (const I4WaitKind& k : kI4WaitKinds) {
      if (k.kind != w->wait->kind) continue;
      task.state = state == 4 ? k.waiting : k.suspended;
      if (k.table >= 0) {
        const OsmoQuori4_ObjectSet& set = sets_[k.table];
        // The wait block names the object by the address of its working record. With the table at
        // 0x8000 and 4-byte records, 0x8008 is object 3. An unbound table would mean a division by
        // zero, hence the check.
        if (set.address != 0 && set.recordSize != 0)
          task.waitObject = static_cast<LONG>((w->wait->object - set.address) / set.recordSize + 1);
      }
    }
  } else {
    task.state = 16;
  }
  return kDone;
}

// Delivers register values only for a task in state 1 while the processor is in task context. In
// other cases the result is kDone with just the task set, so callers cannot take kDone as proof of
// values.
int COSsrvQuori4::ReadTaskContext(DWORD id, CInfoRegisters& registers) {
  if (const int r = sets_[kWtsk].Refresh(); r != kDone) return r;
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c || id == 0 || id > c->tasks) return kAbsent;
  // 30 is the number of names built below: PC, r1 to r15, six special ones and r16 to r23. Both
  // must change together.
  registers.SetTask(id, 30);
  if (Task(id)->U8(4) != 1) return kDone;
  if (const int r = sets_[kWknl].Refresh(); r != kDone) return r;
  if ((sets_[kWknl].At(0)->U16(0) & 0x0FFF) != 0) return kDone;
  std::vector<std::string> names = {"PC"};
  for (int i = 1; i <= 15; ++i) names.push_back("r" + std::to_string(i));
  for (const char* n : {"r24", "r25", "r29", "r31", "HI", "LO"}) names.push_back(n);
  for (int i = 16; i <= 23; ++i) names.push_back("r" + std::to_string(i));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Registers are numbered from 1 in the order of the names, so PC is 1, r1 is 2, r29 is 19 and
    // r23 is 30.
    LONG value = 0;
    ReadTargetRegister(names[i].c_str(), &value, -1);
    registers.SetRegister(static_cast<DWORD>(i + 1), names[i], static_cast<DWORD>(value));
  }
  return kDone;
}

// A running task in task context has its PC in the processor; for the others it is the word 4
// bytes above the saved stack pointer.
int COSsrvQuori4::ReadTaskPC(DWORD id, DWORD* pc) {
  if (const int r = sets_[kWtsk].Refresh(); r != kDone) return r;
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c || id == 0 || id > c->tasks) return kAbsent;
  const OsmoQuori4_Wtsk* w = Task(id);
  DWORD value = 0;
  if (w->U8(4) == 1) {
    if (const int r = sets_[kWknl].Refresh(); r != kDone) return r;
    if ((sets_[kWknl].At(0)->U16(0) & 0x0FFF) == 0) {
      LONG reg = 0;
      if (ReadTargetRegister("PC", &reg, -1)) value = static_cast<DWORD>(reg);
      if (pc) *pc = value;
      return kDone;
    }
  }
  if (!I4Read32(w->U32(12) + 4, value)) return kReadFailed;
  if (pc) *pc = value;
  return kDone;
}

// Finds a code address that tells where a task stands. kNoCaller still sets the output, to the
// start address for state 16 or to 0xFFFFFFFF when nothing can be found, so the result and the
// address have to be looked at together.
int COSsrvQuori4::GetTaskFunction(DWORD id, DWORD* address) {
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c || id == 0 || id > c->tasks) return kAbsent;
  for (int table : {kWtsk, kRtsk, kWknl})
    if (const int r = sets_[table].Refresh(); r != kDone) return r;
  DWORD dummy = 0;
  // Lets the returns below assign without testing for a null pointer.
  DWORD& out = address ? *address : dummy;
  const OsmoQuori4_Wtsk* w = Task(id);
  const DWORD start = Reader(kRtsk, id)->U32(4);
  if (id == sets_[kWknl].At(0)->U8(3)) return out = 0xFFFFFFFFu, kNoCaller;
  if (w->U8(4) == 16) return out = start, kNoCaller;
  const DWORD sp = w->U32(12);
  DWORD w0 = 0, w1 = 0;
  if (!I4Read32(sp + 4, w1) || !I4Read32(sp, w0)) return out = 0xFFFFFFFFu, kNoCaller;
  // A first word of 1 marks a saved frame whose second word is returned as it is. For other frames
  // the function around that address must be looked up to learn how far up the stack its caller
  // is.
  if (w0 == 1) return out = w1, kDone;
  zc::ComPtr<IDispatch> function;
  LONG frame = 0, mask = 0;
  if (FAILED(CoCreateInstance(symstore::CLSID_OmfFunction, nullptr, CLSCTX_INPROC_SERVER, symstore::IID_IOmfFunction,
                              reinterpret_cast<void**>(&function))) ||
      !function ||
      zo::Invoke(function.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(w1))}) != S_OK)
    return out = 0xFFFFFFFFu, kNoCaller;
  zo::Invoke(function.Get(), "GetFrameSize", DISPATCH_METHOD, {zo::ByRef(&frame)});
  zo::Invoke(function.Get(), "GetPushMask", DISPATCH_METHOD, {zo::ByRef(&mask)});
  // The two sizes together are the distance to skip beyond the 44 bytes of the saved frame. With
  // 24 and 8 the caller's word is at sp + 76.
  const LONG s = frame + mask;
  DWORD caller = 0;
  if (!I4Read32(sp + 44 + static_cast<DWORD>(s), caller)) return out = 0xFFFFFFFFu, kNoCaller;
  // A MIPS call returns behind its delay slot, 8 bytes after the call instruction, so subtracting
  // 8 leads back to the call itself. With less than 8 bytes of frame the task's start address is
  // used instead.
  out = s >= 8 ? caller - 8 : start;
  return kDone;
}

// Measures the deepest use by reading the whole stack and searching from its low end for the first
// word that is not zero. This relies on unused stack being zero, and a deeper word in which zero
// was stored is not noticed.
int COSsrvQuori4::ReadTaskStackUsage(DWORD id, int* used) {
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c || id == 0 || id > c->tasks) return kAbsent;
  for (int table : {kWtsk, kRtsk, kWknl})
    if (const int r = sets_[table].Refresh(); r != kDone) return r;
  const OsmoQuori4_Object* r = Reader(kRtsk, id);
  const DWORD size = r->U16(10);
  if (size == 0) return kInconsistent;
  std::vector<BYTE> stack(size);
  if (!ReadTargetMemory(r->U32(12), static_cast<int>(size), stack.data(), 1)) return kReadFailed;
  // The lowest word must hold the expected marker, which is 0 when the system log symbols are
  // absent. If it differs, the rest of the area says nothing reliable about the use.
  if (size < 4 || I4Decode32(stack.data()) != (IsSystemLogMissing() ? 0u : 0x12345678u)) return kInconsistent;
  int use = 0;
  for (DWORD o = 4; o + 4 <= size; o += 4)
    if (I4Decode32(stack.data() + o) != 0) {
      // In a 1024-byte stack whose first nonzero word is at offset 768, 256 bytes are used.
      use = static_cast<int>(size - o);
      break;
    }
  if (used) *used = use;
  return kDone;
}

int COSsrvQuori4::ReadTimeoutQueue(CInfoTimeout& list) {
  list.Clear();
  const LONG queue = GetSymbolAddress("_Osmo_WtmoQue");
  if (queue == -1) return kSymbolMissing;
  BYTE head[2] = {};
  if (!ReadTargetMemory(static_cast<DWORD>(queue), 2, head, 1)) return kReadFailed;
  if (const int r = sets_[kWtmoChn].Refresh(); r != kDone) return r;
  TaskList tasks;
  // The timeout queue has its own link table, so it is walked with kWtmoChn and not with the chain
  // of the object queues.
  if (const int r = static_cast<const OsmoQuori4_WtskChn*>(sets_[kWtmoChn].At(0))->GetChain(head[0], tasks); r != kDone)
    return r;
  if (const int r = sets_[kWtsk].Refresh(); r != kDone) return r;
  const DWORD tick = Quori4Config() ? Quori4Config()->tick : 0;
  DWORD sum = 0;
  for (DWORD task : tasks) {
    const OsmoQuori4_Wtsk* w = Task(task);
    // A task in this queue must be waiting, since its share of the time is in the wait block.
    if (!w || !w->wait) return kInconsistent;
    // Each entry stores the time after its predecessor, so the times are running sums. Deltas 10
    // and 5 with a tick of 1 give 9 and 14; a sum below the tick gives 0.
    sum += w->wait->delta;
    const DWORD left = sum < tick ? 0 : sum - tick;
    list.Set(task, I4Split32(left));
  }
  return kDone;
}

int COSsrvQuori4::GetSystemDownAddress(DWORD* address) {
  if (address) *address = Quori4Config() ? Quori4Config()->systemDown : 0;
  return kDone;
}

namespace {

// The common frame of the object lists: both tables, the rows.
template <class TableT>
int I4ObjectRows(COSsrvQuori4& reader, int r, int w, unsigned type, TableT& table) {
  // Empty tables are accepted here, so an object kind that is not configured ends up as a list
  // without rows.
  for (int t : {r, w}) {
    const int result = reader.Set(t).Refresh();
    if (result != kDone && result != -13) return result;
  }
  return MakeRows(reader, type, table);
}

// Does the work of OsmoQuori4_Q::Read on a record that is already in the buffer, so taking a head
// costs no target access.
OsmoQuori4_Q I4HeadAt(const OsmoQuori4_Object* record, int offset) {
  OsmoQuori4_Q q;
  BYTE bytes[2] = {static_cast<BYTE>(record->U8(offset)), static_cast<BYTE>(record->U8(offset + 1))};
  q.first = bytes[0];
  q.index = record->U16(offset);
  return q;
}

}  // namespace

int COSsrvQuori4::ReadSemaphores(CInfoSemaphore& table) {
  if (const int r = I4ObjectRows(*this, kRsem, kWsem, kTypeSemaphore, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const OsmoQuori4_Object *r = Reader(kRsem, id), *w = Reader(kWsem, id);
    if (!r || !w) continue;
    table.SetSemCount(i, static_cast<LONG>(w->U16(2)));
    table.At(i)->attribute = static_cast<BYTE>(r->U8(0));
    OsmoQuori4_Q head = I4HeadAt(w, 0);
    TaskList waiting;
    // Bit 0 of the attribute selects waiting by task priority; otherwise tasks wait in order of
    // arrival. The other object lists use the same bit.
    if (const int e = Waiters(head, r->U8(0) & 1, waiting); e != kDone) return e;
    table.SetWaiting(i, waiting);
  }
  return kDone;
}

int COSsrvQuori4::ReadEventFlags(CInfoEventFlag& table) {
  if (const int r = I4ObjectRows(*this, kRflg, kWflg, kTypeEventFlag, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const OsmoQuori4_Object *r = Reader(kRflg, id), *w = Reader(kWflg, id);
    if (!r || !w) continue;
    const DWORD attribute = r->U8(0);
    table.SetConfigValue(i, r->U32(4));
    table.SetPattern(i, w->U32(4));
    table.SetAttribute(i, static_cast<BYTE>(attribute));
    OsmoQuori4_Q head = I4HeadAt(w, 0);
    TaskList waiting;
    if (const int e = Waiters(head, attribute & 1, waiting); e != kDone) return e;
    for (DWORD task : waiting) {
      // Repeated for each waiter, but after the first success the set is no longer stale and this
      // returns at once.
      if (const int e = sets_[kWtsk].Refresh(); e != kDone) return e;
      const OsmoQuori4_Wtsk* t = Task(task);
      // The cast gives null if the task is not waiting or waits for something other than a flag.
      // Queue and task record then contradict each other, and the list is given up.
      const auto* flag = t ? dynamic_cast<const OsmoQuori4_WaitFlg*>(t->wait.get()) : nullptr;
      if (!flag) return kInconsistent;
      // The wait mode moves up one bit and is joined with bit 2 of the flag's attribute: mode 1
      // with attribute 4 gives 6.
      table.AddWaiter(i, task, ((flag->mode * 2) & 0xFF) | (attribute & 4), flag->pattern);
    }
  }
  return kDone;
}

int COSsrvQuori4::ReadDataQueues(CInfoDataQueue& table) {
  if (const int r = I4ObjectRows(*this, kRdtq, kWdtq, kTypeDataQueue, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const OsmoQuori4_Object *r = Reader(kRdtq, id), *w = Reader(kWdtq, id);
    if (!r || !w) continue;
    const DWORD capacity = r->U16(2), count = w->U16(4), oldest = w->U16(6), next = w->U16(8);
    table.At(i)->attribute = static_cast<BYTE>(r->U8(0));
    table.SetCapacity(i, capacity);
    table.SetEntryCount(i, count);
    // An index equal to the capacity is let through, because the modulo below maps it to slot 0.
    if (oldest > capacity || next > capacity) return kInconsistent;
    if (capacity != 0 && count != 0) {
      const DWORD area = r->U32(4);
      DWORD at = oldest;
      // The entries lie in a ring: with capacity 8, oldest 6 and count 3, slots 6, 7 and 0 are
      // read. The second bound keeps a damaged count from reading a slot twice.
      for (DWORD n = 0; n < count && n < capacity; ++n) {
        DWORD value = 0;
        if (!I4Read32(area + 4 * (at % capacity), value)) return kReadFailed;
        table.AddData(i, n, value);
        at = (at + 1) % capacity;
      }
    }
    // A nonzero byte 2 means receivers are waiting, and their head is at offset 2; otherwise the
    // senders' head at offset 0 is used. Only senders can be queued by priority, so the attribute
    // bit is ignored for receivers.
    const bool receiving = w->U8(2) != 0;
    OsmoQuori4_Q head = I4HeadAt(w, receiving ? 2 : 0);
    TaskList waiting;
    if (const int e = Waiters(head, !receiving && (r->U8(0) & 1), waiting); e != kDone) return e;
    for (DWORD task : waiting) table.AddWaiter(i, task);
  }
  return kDone;
}

int COSsrvQuori4::ReadMailboxes(CInfoMailbox& table) {
  if (const int r = I4ObjectRows(*this, kRmbx, kWmbx, kTypeMailbox, table); r != kDone) return r;
  const DWORD limit = MailboxMessageLimit();
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const OsmoQuori4_Object *r = Reader(kRmbx, id), *w = Reader(kWmbx, id);
    if (!r || !w) continue;
    // The limit holds for this mailbox's messages over all its levels.
    DWORD listed = 0;
    const DWORD attribute = r->U8(0);
    table.At(i)->attribute = static_cast<BYTE>(attribute);
    OsmoQuori4_Q head = I4HeadAt(w, 0);
    TaskList waiting;
    if (const int e = Waiters(head, attribute & 1, waiting); e != kDone) return e;
    table.SetWaiting(i, waiting);
    const DWORD header = r->U32(4);
    if (header == 0) continue;
    const bool byPriority = (attribute & 2) != 0;
    // With priority order there is one list per message priority, their heads 8 bytes apart;
    // without it there is a single list.
    const DWORD lists = byPriority ? r->U8(1) : 1;
    for (DWORD k = 0; k < lists; ++k) {
      DWORD message = 0;
      if (!I4Read32(header + 8 * k, message)) return kReadFailed;
      for (DWORD steps = 0; message != 0; ++steps) {
        // Besides limiting the output, this ends the walk if the links form a loop. Messages added
        // before this point remain in the table.
        if (++listed > limit) return kTooManyMessages;
        // The text starts behind the message's own header, 4 bytes with just the link or 8 with a
        // priority. Level 0 stands for a mailbox without priorities.
        table.AddMessage(i, message + (byPriority ? 8 : 4), byPriority ? k + 1 : 0);
        if (!I4Read32(message, message)) return kReadFailed;
      }
    }
  }
  return kDone;
}

// The messages lie one after another in a ring, each led by its 2-byte length, so they can be
// found only by walking from the oldest one.
int COSsrvQuori4::ReadMessageBuffers(CInfoMsgBuffer& table) {
  if (const int r = I4ObjectRows(*this, kRmbf, kWmbf, kTypeMessageBuffer, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.At(i)->id;
    const OsmoQuori4_Object *r = Reader(kRmbf, id), *w = Reader(kWmbf, id);
    if (!r || !w) continue;
    const DWORD start = r->U32(8), size = r->U32(4), end = start + size;
    table.SetBuffer(i, start, size, r->U16(2));
    table.At(i)->attribute = static_cast<BYTE>(r->U8(0));
    const bool receiving = w->U8(2) != 0;
    OsmoQuori4_Q head = I4HeadAt(w, receiving ? 2 : 0);
    TaskList waiting;
    if (const int e = Waiters(head, !receiving && (r->U8(0) & 1), waiting); e != kDone) return e;
    table.SetWaiting(i, waiting);
    std::vector<DWORD> addresses, lengths;
    TargetBlockReader contents(start, size);
    const TargetDecoder decoder = TargetDecoder::Current();
    DWORD p = w->U32(8);
    // A message takes at least its 2-byte length.
    const DWORD messages = std::min(w->U32(4), size / 2 + 1);
    // The count comes from target memory, so it is bounded twice before the walk: by what the
    // buffer could hold and by a fixed maximum.
    if (messages > kQuorMaxBufferMessages) return kInconsistent;
    for (DWORD n = 0; n < messages; ++n) {
      DWORD length = 0;
      // A length may be split over the end of the ring. With a buffer from 0x1000 to 0x1100 and p
      // at 0x10FF, the bytes come from 0x10FF and 0x1000, and the text begins at 0x1001.
      if (p + 2 > end) {
        if (p >= end) return kInconsistent;
        BYTE pair[2] = {};
        if (!contents.Read(p, 1, pair) || !contents.Read(start, 1, pair + 1)) return kReadFailed;
        length = decoder.UShort(pair);
        p = start + 1;
      } else {
        BYTE pair[2] = {};
        if (!contents.Read(p, 2, pair)) return kReadFailed;
        length = decoder.UShort(pair);
        p += 2;
      }
      addresses.push_back(p);
      lengths.push_back(length);
      p += length;
      if (p > end) p = p - end + start;
    }
    DWORD free = 0;
    if (size != 0) {
      free = size - ((w->U32(12) - w->U32(8) + size) % size);
      // A new message also needs two bytes for its length, so 224 free bytes are shown as room for
      // 222.
      free = free > 1 ? free - 2 : 0;
    }
    table.SetMessages(i, addresses, lengths, free);
  }
  return kDone;
}

int COSsrvQuori4::ReadFixedMemoryPools(CInfoMPF& table) {
  if (const int r = I4ObjectRows(*this, kRmpf, kWmpf, kTypeFixedPool, table); r != kDone) return r;
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.rows[i - 1].id;
    const OsmoQuori4_Object *r = Reader(kRmpf, id), *w = Reader(kWmpf, id);
    if (!r || !w) continue;
    table.SetAttribute(i, r->U8(0));
    const DWORD area = r->U32(8), size = r->U16(4), blocks = r->U16(2);
    if (area % 4 || size % 4) return kBadRow;
    // A 4-byte link word precedes each block. With 32-byte blocks the usable parts start at
    // offsets 4, 40 and 76. Blocks are first added as not free and then corrected from the free
    // list.
    for (DWORD j = 0; j < blocks; ++j) table.AddBlock(i, area + 4 + j * (size + 4), size, 0);
    DWORD entries = 0;
    // The free list runs through the link words, so the block itself starts 4 bytes after the
    // entry.
    for (DWORD entry = w->U32(4); entry != 0;) {
      // Tested before the entry is used as an address, so a damaged link is not followed out of
      // the pool. The count below stops a list that runs in a circle.
      if (entry < area || entry > area + blocks * (size + 4)) return kInconsistent;
      table.MarkBlock(i, entry + 4, 1);
      if (++entries > blocks) return kInconsistent;
      if (!I4Read32(entry, entry)) return kReadFailed;
    }
    OsmoQuori4_Q head = I4HeadAt(w, 0);
    TaskList waiting;
    if (const int e = Waiters(head, r->U8(0) & 1, waiting); e != kDone) return e;
    for (DWORD task : waiting) table.AddWaiter(i, task, 0);
  }
  return kDone;
}

int COSsrvQuori4::ReadVariableMemoryPools(CInfoMPL& table) {
  for (int t : {kRmpl, kWmpl}) {
    const int result = sets_[t].Refresh();
    if (result != kDone && result != -13) return result;
  }
  CArray<DWORD, DWORD> ids;
  if (const int r = GetObjectIds(kTypeVariablePool, ids); r != kDone) return r;
  if (table.SetCountWithExtras(static_cast<DWORD>(ids.GetSize())) != 0) return kNoHostMemory;
  for (INT_PTR k = 0; k < ids.GetSize(); ++k) table.SetId(static_cast<DWORD>(k + 1), ids[k]);
  for (DWORD i = 1; i <= table.count; ++i) {
    const DWORD id = table.rows[i - 1].id;
    const OsmoQuori4_Object *r = Reader(kRmpl, id), *w = Reader(kWmpl, id);
    if (!r || !w) continue;
    // The target address of the field at offset 4 in this pool's working record. The block walk
    // compares links with it to tell the two kinds of block apart.
    const DWORD anchor = sets_[kWmpl].address + (id - 1) * sets_[kWmpl].recordSize + 4;
    table.SetAttribute(i, r->U8(0));
    const DWORD area = r->U32(8), size = r->U32(4);
    if (area % 4 || size % 4) return kBadRow;
    DWORD blocks = 0;
    TargetBlockReader headers(area, size);
    const TargetDecoder decoder = TargetDecoder::Current();
    // Steps from header to header by the stored lengths and ends when exactly one 8-byte header
    // remains. In a 64-byte pool, blocks of 16 and 24 bytes take p to 24 and 56, and 56 + 8 meets
    // the end. Pools under 8 bytes are skipped.
    for (DWORD p = area; size >= 8;) {
      BYTE header[8] = {};
      if (!headers.Read(p, 8, header)) return kReadFailed;
      const DWORD link = decoder.ULong(header), length = decoder.ULong(header + 4);
      // A length of 0 can only come from damaged data.
      if (length == 0) return kInconsistent;
      LONG free = 0;
      // A link to the anchor marks a block in use. Other blocks count as free, and their link has
      // to point into the pool.
      if (link != anchor) {
        if (link < area || link > area + size) return kInconsistent;
        free = 1;
      }
      const DWORD rounded = (length + 3) & ~3u;
      if (++blocks > kQuorMaxPoolBlocks) return kInconsistent;
      table.AddBlock(i, p + 8, rounded, free);
      // Tested before advancing, so that a huge length cannot wrap p around to a plausible
      // address.
      if (rounded > size) return kInconsistent;
      p += 8 + rounded;
      if (p + 8 == area + size) break;
      if (p > area + size - 8) return kInconsistent;
    }
    // The additional 8 bytes are the closing header at the end of the area. In the 64-byte example
    // that is 24 bytes of headers beside 40 bytes of blocks.
    table.SetHeaderTotal(i, 8 * blocks + 8);
    OsmoQuori4_Q head = I4HeadAt(w, 0);
    TaskList waiting;
    if (const int e = Waiters(head, r->U8(0) & 1, waiting); e != kDone) return e;
    if (!waiting.empty())
      if (const int e = sets_[kWtsk].Refresh(); e != kDone) return e;
    for (DWORD task : waiting) {
      const OsmoQuori4_Wtsk* t = Task(task);
      const auto* pool = t ? dynamic_cast<const OsmoQuori4_WaitGetMpl*>(t->wait.get()) : nullptr;
      if (!pool) return kInconsistent;
      table.AddWaiter(i, task, pool->size);
    }
  }
  return kDone;
}

// Walks an alarm or cyclic queue, in which each entry stores the time after its predecessor. Only
// handlers found in the queue are written. The cyclic flag must match the list pointer passed,
// since the other one is null.
int COSsrvQuori4::TimeEvents(const char* queue, int rtable, int wtable, DWORD count, bool cyclic, CInfoCyclic* cyclics,
                             CInfoAlarm* alarms) {
  if (count == 0) return kDone;
  const LONG at = GetSymbolAddress(queue);
  if (at == -1) return kSymbolMissing;
  BYTE head[2] = {};
  if (!ReadTargetMemory(static_cast<DWORD>(at), 2, head, 1)) return kReadFailed;
  for (int t : {rtable, wtable})
    if (const int r = RefreshOrEmpty(t); r != kDone) return r;
  const DWORD tick = Quori4Config() ? Quori4Config()->tick : 0;
  Time48 total{};
  DWORD entries = 0;
  for (DWORD id = head[0]; id != 0;) {
    // Both tests guard against damaged links: an ID beyond the configured count, and a queue that
    // leads back into itself.
    if (id > count || ++entries > count + 1) return kInconsistent;
    const OsmoQuori4_Object *r = Reader(rtable, id), *w = Reader(wtable, id);
    if (!r || !w) return kInconsistent;
    // Summed in 48 bits, so several large 32-bit steps do not overflow the total.
    total = AddTime48(total, I4Split32(w->U32(4)));
    const Time48 left = SubtractTime(total, Time48{0, 0, tick});
    if (cyclic) {
      // A cyclic handler's activity is read from bit 1 of its state byte, whereas an alarm is
      // active simply by being in the queue.
      cyclics->SetActive(id, static_cast<BYTE>((w->U8(3) >> 1) & 1));
      cyclics->SetAttribute(id, static_cast<BYTE>(r->U8(0)));
      cyclics->SetHandler(id, r->U32(8));
      cyclics->SetCycle(id, I4Split32(r->U32(12)));
      cyclics->SetPhase(id, I4Split32(r->U32(16)));
      cyclics->SetTime(id, left);
    } else {
      alarms->SetHandler(id, r->U32(8));
      alarms->SetActive(id, 1);
      alarms->SetAttribute(id, static_cast<BYTE>(r->U8(0)));
      alarms->SetTime(id, left);
    }
    id = w->U8(0);
  }
  return kDone;
}

int COSsrvQuori4::ReadAlarmHandlers(CInfoAlarm& list) {
  const OsmoQuori4_Config* c = Quori4Config();
  return TimeEvents("_Osmo_WalmQue", kRalm, kWalm, c ? c->alarms : 0, false, nullptr, &list);
}

int COSsrvQuori4::ReadCyclicHandlers(CInfoCyclic& list) {
  const OsmoQuori4_Config* c = Quori4Config();
  return TimeEvents("_Osmo_WcycQue", kRcyc, kWcyc, c ? c->cyclics : 0, true, &list, nullptr);
}

int COSsrvQuori4::ReadInterruptHandlers(CInfoHandler& list) {
  if (const int r = RefreshOrEmpty(kRinhTbl); r != kDone) return r;
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c || !c->highestInterrupt) return kDone;
  for (DWORD i = 0; i <= c->highestInterrupt; ++i) {
    const OsmoQuori4_Object* entry = Reader(kRinhTbl, i);
    if (!entry) break;
    const DWORD e = entry->U32(0);
    // Bit 1 marks an entry that holds the handler address itself, and subtracting 2 removes the
    // mark. Without it the entry is the address of a handler list.
    if (e & 2) {
      list.AddHandler(i, e - 2);
      list.SetDirect(i);
      continue;
    }
    // The list has 8-byte elements and ends with a zero handler. The limit of 256 stops the walk
    // if that end is never found.
    for (DWORD n = 0, at = e;; ++n, at += 8) {
      if (n >= 256) return kInconsistent;
      DWORD handler = 0;
      if (!I4Read32(at, handler)) return kReadFailed;
      if (handler == 0) break;
      list.AddHandler(i, handler);
    }
  }
  return kDone;
}

int COSsrvQuori4::ReadExceptionHandlers(CInfoHandler& list) {
  if (const int r = RefreshOrEmpty(kRexcTbl); r != kDone) return r;
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c) return kDone;
  for (DWORD i = 0; i <= c->highestException; ++i) {
    const OsmoQuori4_Object* entry = Reader(kRexcTbl, i);
    if (!entry) break;
    // The target address of the table slot itself, listed beside the handler stored in it.
    list.SetEntry(i, sets_[kRexcTbl].address + 4 * i);
    list.AddHandler(i, entry->U32(0));
  }
  return kDone;
}

int COSsrvQuori4::ReadInitializeHandlers(CInfoHandler& list) {
  if (const int r = RefreshOrEmpty(kRiniTbl); r != kDone) return r;
  const OsmoQuori4_Config* c = Quori4Config();
  if (!c) return kDone;
  for (DWORD i = 0; i < c->initializers; ++i) {
    const OsmoQuori4_Object* entry = Reader(kRiniTbl, i);
    if (!entry) break;
    list.SetEntry(i, sets_[kRiniTbl].address + 8 * i);
    // An initializer takes 8 bytes with its routine in the second word; bit 0 is cleared as in
    // GetTaskValue.
    list.AddHandler(i, entry->U32(4) & ~1u);
  }
  return kDone;
}

int COSsrvQuori4::ReadReadyQueue(CInfoReadyQueue& table) {
  const OsmoQuori4_Config* c = Quori4Config();
  // Sized before the configuration is tested, so a failure still leaves the caller with a table of
  // 0 levels.
  if (table.SetCount(c ? c->levels : 0) != 0) return kNoHostMemory;
  if (!c) return kReadFailed;
  OsmoQuori4_Q head;  // queue index 0: the ready queue
  // The same head object has to serve all levels, because the bitmap and heads loaded at level 1
  // answer the later ones. The table's rows follow the kernel's level numbers, starting at 1.
  for (DWORD level = 1;; ++level) {
    const int chain = sets_[kWtskChn].Refresh();
    if (chain == -13) return kDone;  // no tasks: an empty queue
    if (chain != kDone) return chain;
    DWORD task = 0;
    const int r = head.GetWaiter(true, task, level);
    if (r == 1) return kDone;
    if (r != kDone) return r;
    TaskList tasks;
    if (const int e = static_cast<const OsmoQuori4_WtskChn*>(sets_[kWtskChn].At(0))->GetChain(task, tasks); e != kDone)
      return e;
    table.SetTasks(level, tasks);
  }
}

int COSsrvQuori4::ReadSystemTime(DWORD time[3]) {
  // Zeroed first, so a failed read leaves a time of 0 and no leftover values.
  time[0] = time[1] = time[2] = 0;
  const LONG at = GetSymbolAddress("_Osmo_Wtim");
  if (at == -1) return kSymbolMissing;
  DWORD value = 0;
  if (!I4Read32(static_cast<DWORD>(at), value)) return kReadFailed;
  const Time48 t = I4Split32(value);
  time[0] = t[0], time[1] = t[1], time[2] = t[2];
  return kDone;
}

int COSsrvQuori4::ReadSystemStatus(int* flags) {
  if (const int r = RefreshOrEmpty(kWknl); r != kDone) return r;
  const DWORD word = sets_[kWknl].At(0) ? sets_[kWknl].At(0)->U16(0) : 0;
  // Bit 0x2000 is reported inverted and bit 0x8000 directly: a word of 0 gives 0x1, and 0xA000
  // gives 0x10.
  if (flags) *flags = ((word & 0x2000) == 0 ? 0x1 : 0) | ((word & 0x8000) ? 0x10 : 0);
  return kDone;
}

// 0 stands for failure as well as for an area address of 0, so callers can only test for a nonzero
// result. ReadLogNext works the same way.
int COSsrvQuori4::GetTrackerArea() {
  if (sets_[kRlog].Refresh() != kDone) return 0;
  return static_cast<int>(sets_[kRlog].At(0)->U32(4));
}

int COSsrvQuori4::ReadLogNext() {
  const LONG at = GetSymbolAddress("_Osmo_WlogNxt");
  DWORD value = 0;
  if (at == -1 || !I4Read32(static_cast<DWORD>(at), value)) return 0;
  return static_cast<int>(value);
}

void COSsrvQuori4::ReadLogTimerCount(int* period) {
  if (period) *period = Quori4Config() ? static_cast<int>(Quori4Config()->tick) : 0;
}

// Either spelling of the symbol is enough for the log to count as present. The answer also decides
// which marker word ReadTaskStackUsage expects.
int COSsrvQuori4::IsSystemLogMissing() {
  return GetSymbolAddress("_Osmo_sysLog") == -1 && GetSymbolAddress(".Osmo_sysLog") == -1 ? 1 : 0;
}
