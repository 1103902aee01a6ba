/*
 * Holds the host-side records a kernel reader fills with object data and turns some of that data
 * into display text. The row tables must be sized first, since setters, adders and getters address
 * a row by index and report a missing one with a negative code or an empty value. The time-out and
 * handler lists need no sizing: they are keyed by task or handler number and grow on insertion.
 * Getters answer from stored copies, and only the system time record calls the kernel object
 * itself. The kernel version is the one piece of process-wide state here.
 */
#include "records.h"

#include "kernelcodes.h"
#include "ossrv.h"

namespace osmo {

// Adds from the least significant part, index 2, upward. Parts 1 and 2 carry 16 bits each and are
// masked first, so stray high bits in the input are dropped. For example {0, 0xFFFF, 0xFFFF} + {0,
// 0, 1} carries twice and gives {1, 0, 0}.
Time48 AddTime48(const Time48& a, const Time48& b) {
  Time48 sum{};
  DWORD carry = 0;
  for (int i = 2; i >= 1; --i) {
    const DWORD part = (a[i] & 0xFFFF) + (b[i] & 0xFFFF) + carry;
    sum[i] = part & 0xFFFF;
    carry = part >> 16;
  }
  // The top part is neither masked nor checked, so it uses the full DWORD and wraps silently on
  // overflow.
  sum[0] = a[0] + b[0] + carry;
  return sum;
}

// Writes the combined value in decimal and returns the text length. {1, 0, 5} becomes 4294967296 +
// 5, printed as "4294967301".
int FormatTime48(const Time48& parts, std::string& text) {
  // The lower parts are not masked here, so a large part 1 added to a large part 0 could exceed 64
  // bits; the wider type keeps that carry.
  unsigned __int128 value =
      (static_cast<unsigned __int128>(parts[0]) << 32) + (static_cast<unsigned __int128>(parts[1]) << 16) + parts[2];
  std::string digits;
  // The body runs at least once, so a zero value yields "0" rather than an empty string. Digits
  // come out lowest first, hence the insertion at the front.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  text = digits;
  return static_cast<int>(text.size());
}

}  // namespace osmo

// Looks at the low byte only, because the bits above it carry the wait cause. State 12 is 4 and 8
// together, waiting and suspended; other combinations give an empty string.
const char* TaskStateToText(const CInfoTask& task) {
  switch (task.state & 0xFF) {
    case 1:
      return "TTS_RUN";
    case 2:
      return "TTS_RDY";
    case 4:
      return "TTS_WAI";
    case 8:
      return "TTS_SUS";
    case 12:
      return "TTS_WAS";
    case 16:
      return "TTS_DMT";
    default:
      return "";
  }
}

const char* WaitCauseToText(const CInfoTask& task) {
  static const char* const kCauses[] = {"TTW_SLP",  "TTW_DLY", "TTW_SEM", "TTW_MBX",  "TTW_FLG", "TTW_RMBF",
                                        "TTW_SMBF", "TTW_MPF", "TTW_MPL", "TTW_SDTQ", "TTW_RDTQ"};
  const DWORD state = static_cast<DWORD>(task.state);
  const DWORD low = state & 0xFF;
  // A cause is reported only while the task waits, with or without suspension, so leftover cause
  // bits in other states are ignored.
  if (low != 4 && low != 12) return "";
  const DWORD cause = state & ~0xFFu;
  // The bits above the low byte must equal exactly one cause bit. State 0x404 leaves 0x400, which
  // is 0x100 << 2, so it gives "TTW_SEM"; two cause bits at once match nothing and give an empty
  // string.
  for (int i = 0; i < 11; ++i)
    if (cause == (0x100u << i)) return kCauses[i];
  return "";
}

// Prints the highest bit first with a colon between groups of four. For the 16-digit kind, 5
// becomes "0000:0000:0000:0101", and bits above the lower 16 are not shown.
std::string FormatFlagPattern(DWORD value, int kernelKind) {
  const int digits = kernelKind == osmo::kKernelVorn ? 16 : 32;
  std::string text;
  for (int bit = digits - 1; bit >= 0; --bit) {
    text += (value >> bit) & 1 ? '1' : '0';
    if (bit != 0 && bit % 4 == 0) text += ':';
  }
  return text;
}

// Bit 1 selects OR over AND and bit 0 adds the clear suffix, so 0 gives "AND" and 3 gives "OR
// CLEAR". Modes outside 0 to 3 give an empty string.
std::string FormatFlagWaitMode(DWORD mode) {
  if (mode >= 4) return std::string();
  std::string text = mode & 2 ? "OR" : "AND";
  if (mode & 1) text += " CLEAR";
  return text;
}

// Must run before SetRegister, which accepts only indexes up to the count set here. Old entries
// are discarded first, and the count is raised only after the allocation succeeds, so a failure
// returns -1 with an empty table, though the task id is already the new one.
int CInfoRegisters::SetTask(DWORD task, DWORD n) {
  entries.clear();
  count = 0;
  taskId = task;
  try {
    entries.resize(n);
  } catch (const std::exception&) {
    entries.clear();
    return -1;
  }
  count = n;
  return 0;
}

int CInfoRegisters::SetRegister(DWORD index, const std::string& name, DWORD value) {
  // Indexes start at 1. Testing the lower bound also keeps index 0 from wrapping around in the
  // subtraction below.
  if (index < 1 || index > count) return -9;
  entries[index - 1] = Entry{name, value};
  return 0;
}

// --- semaphores ---

int CInfoSemaphore::SetSemCount(DWORD index, LONG value) {
  Row* row = At(index);
  if (!row) return -9;
  row->semCount = value;
  return 0;
}

int CInfoSemaphore::GetSemCount(DWORD index, LONG& value) const {
  const Row* row = At(index);
  if (!row) return -9;
  value = row->semCount;
  return 0;
}

int CInfoSemaphore::SetWaiting(DWORD index, const osmo::TaskList& list) {
  Row* row = At(index);
  if (!row) return -9;
  row->waiting = list;
  return 0;
}

int CInfoSemaphore::GetWaiting(DWORD index, osmo::TaskList& list) const {
  const Row* row = At(index);
  // A missing row gives -10 here but -9 in the setter, so callers should not test for one shared
  // code. The output list is left untouched in that case.
  if (!row) return -10;
  list = row->waiting;
  return 0;
}

// --- event flags ---

int CInfoEventFlag::SetConfigValue(DWORD index, DWORD value) {
  Row* row = At(index);
  if (!row) return -9;
  row->configValue = value;
  return 0;
}

int CInfoEventFlag::SetPattern(DWORD index, DWORD value) {
  Row* row = At(index);
  if (!row) return -9;
  row->pattern = value;
  return 0;
}

int CInfoEventFlag::SetAttribute(DWORD index, BYTE value) {
  Row* row = At(index);
  if (!row) return -9;
  row->attribute = value;
  return 0;
}

// Appends without looking for the same task, so filling a row twice doubles its waiters. Waiters
// keep the order in which they were added.
int CInfoEventFlag::AddWaiter(DWORD index, DWORD task, DWORD mode, DWORD waitPattern) {
  Row* row = At(index);
  if (!row) return -9;
  row->waiters.push_back(Flg_WtTsks{task, mode, waitPattern});
  return 0;
}

DWORD CInfoEventFlag::GetWaiterCount(DWORD index) const {
  const Row* row = At(index);
  return row ? static_cast<DWORD>(row->waiters.size()) : 0;
}

// The position counts from 0. A missing row or position yields a zeroed record, which looks the
// same as a stored record of zeros, so bound the loop with GetWaiterCount.
Flg_WtTsks CInfoEventFlag::GetWaiter(DWORD index, DWORD position) const {
  const Row* row = At(index);
  return row && position < row->waiters.size() ? row->waiters[position] : Flg_WtTsks{};
}

// A missing row is shown as a pattern of all zeros at full width, not as an empty string.
std::string CInfoEventFlag::GetPatternText(DWORD index, int kernelKind) const {
  const Row* row = At(index);
  return FormatFlagPattern(row ? row->pattern : 0, kernelKind);
}

// --- data queues ---

int CInfoDataQueue::SetCapacity(DWORD index, DWORD value) {
  Row* row = At(index);
  if (!row) return -9;
  row->capacity = value;
  return 0;
}

int CInfoDataQueue::GetCapacity(DWORD index, DWORD& value) const {
  const Row* row = At(index);
  if (!row) return -9;
  value = row->capacity;
  return 0;
}

int CInfoDataQueue::SetEntryCount(DWORD index, DWORD value) {
  Row* row = At(index);
  if (!row) return -9;
  row->entryCount = value;
  return 0;
}

int CInfoDataQueue::GetEntryCount(DWORD index, DWORD& value) const {
  const Row* row = At(index);
  if (!row) return -9;
  value = row->entryCount;
  return 0;
}

int CInfoDataQueue::AddWaiter(DWORD index, DWORD task) {
  Row* row = At(index);
  if (!row) return -9;
  row->waiters.push_back(Dtq_WtTsks{task});
  return 0;
}

// The position is stored as data and does not decide where the entry goes. GetData looks entries
// up by their order of insertion, so the two can differ.
int CInfoDataQueue::AddData(DWORD index, DWORD position, DWORD value) {
  Row* row = At(index);
  if (!row) return -9;
  row->data.push_back(Dtq_DumpData{position, value});
  return 0;
}

DWORD CInfoDataQueue::GetWaiterCount(DWORD index) const {
  const Row* row = At(index);
  return row ? static_cast<DWORD>(row->waiters.size()) : 0;
}

Dtq_WtTsks CInfoDataQueue::GetWaiter(DWORD index, DWORD position) const {
  const Row* row = At(index);
  return row && position < row->waiters.size() ? row->waiters[position] : Dtq_WtTsks{};
}

DWORD CInfoDataQueue::GetDataCount(DWORD index) const {
  const Row* row = At(index);
  return row ? static_cast<DWORD>(row->data.size()) : 0;
}

Dtq_DumpData CInfoDataQueue::GetData(DWORD index, DWORD position) const {
  const Row* row = At(index);
  return row && position < row->data.size() ? row->data[position] : Dtq_DumpData{};
}

// --- mailboxes ---

int CInfoMailbox::SetWaiting(DWORD index, const osmo::TaskList& list) {
  Row* row = At(index);
  if (!row) return -9;
  row->waiting = list;
  return 0;
}

int CInfoMailbox::GetWaiting(DWORD index, osmo::TaskList& list) const {
  const Row* row = At(index);
  if (!row) return -10;
  list = row->waiting;
  return 0;
}

// Messages are kept in the order of the calls; the priority is only recorded and does not sort
// them.
int CInfoMailbox::AddMessage(DWORD index, DWORD address, DWORD priority) {
  Row* row = At(index);
  if (!row) return -9;
  row->messages.push_back(Mbx_DtAdrs{address, priority});
  return 0;
}

DWORD CInfoMailbox::GetMessageCount(DWORD index) const {
  const Row* row = At(index);
  return row ? static_cast<DWORD>(row->messages.size()) : 0;
}

Mbx_DtAdrs CInfoMailbox::GetMessage(DWORD index, DWORD position) const {
  const Row* row = At(index);
  return row && position < row->messages.size() ? row->messages[position] : Mbx_DtAdrs{};
}

// --- message buffers ---

int CInfoMsgBuffer::SetBuffer(DWORD index, DWORD start, DWORD size, DWORD maxMessageSize) {
  Row* row = At(index);
  if (!row) return -9;
  row->bufferStart = start;
  row->bufferSize = size;
  row->maxMessageSize = maxMessageSize;
  return 0;
}

int CInfoMsgBuffer::SetWaiting(DWORD index, const osmo::TaskList& list) {
  Row* row = At(index);
  if (!row) return -9;
  row->waiting = list;
  return 0;
}

int CInfoMsgBuffer::GetWaiting(DWORD index, osmo::TaskList& list) const {
  const Row* row = At(index);
  if (!row) return -10;
  list = row->waiting;
  return 0;
}

int CInfoMsgBuffer::SetMessages(DWORD index, const std::vector<DWORD>& addresses, const std::vector<DWORD>& lengths,
                                DWORD freeSize) {
  Row* row = At(index);
  if (!row) return -9;
  row->messageAddresses = addresses;
  row->messageLengths = lengths;
  // Makes the lengths match the addresses one for one, since GetMessageEnd indexes both with the
  // same position. Three addresses with two lengths give the third message length 0, and surplus
  // lengths are dropped.
  row->messageLengths.resize(addresses.size(), 0);
  row->freeSize = freeSize;
  return 0;
}

int CInfoMsgBuffer::GetMessages(DWORD index, std::vector<DWORD>& addresses, std::vector<DWORD>& lengths,
                                DWORD& freeSize) const {
  const Row* row = At(index);
  if (!row) return -9;
  addresses = row->messageAddresses;
  lengths = row->messageLengths;
  freeSize = row->freeSize;
  return 0;
}

// Returns the address of the message's last byte, inclusive, allowing for a message that wraps to
// the start of the ring. The length comes from the first stored message with this address; an
// unknown address counts as length 0, and a missing row gives the address minus 1.
DWORD CInfoMsgBuffer::GetMessageEnd(DWORD index, DWORD address) const {
  const Row* row = At(index);
  if (!row) return address - 1;
  DWORD length = 0;
  for (std::size_t i = 0; i < row->messageAddresses.size(); ++i)
    if (row->messageAddresses[i] == address) {
      length = row->messageLengths[i];
      break;
    }
  // Computed in 64 bits so that a buffer near the top of the address space cannot overflow and
  // hide a wrap.
  const std::uint64_t end = std::uint64_t{address} + length;
  // With a buffer at 0x1000 of size 0x100, a message at 0x10F0 of length 0x20 runs past 0x1100, so
  // its last byte is at 0x100F. With length 0x10 it ends exactly at the limit, which is not a
  // wrap, and the result is 0x10FF.
  if (end > std::uint64_t{row->bufferStart} + row->bufferSize) return address + length - row->bufferSize - 1;
  return address + length - 1;
}

// --- memory pools ---

int CInfoMemPool::SetCount(DWORD n) {
  rows.clear();
  extras.clear();
  count = 0;
  try {
    rows.resize(n);
  } catch (const std::exception&) {
    rows.clear();
    return -1;
  }
  count = n;
  return 0;
}

// Sizes the extras in parallel with the rows. If the second allocation fails, the rows are
// released too, so a caller never meets rows whose extras are missing after asking for both.
int CInfoMemPool::SetCountWithExtras(DWORD n) {
  if (SetCount(n) != 0) return -1;
  try {
    extras.resize(n);
  } catch (const std::exception&) {
    rows.clear();
    count = 0;
    return -1;
  }
  return 0;
}

int CInfoMemPool::SetId(DWORD index, DWORD id) {
  Info* row = At(index);
  if (!row) return -9;
  row->id = id;
  return 0;
}

int CInfoMemPool::SetAttribute(DWORD index, DWORD value) {
  Info* row = At(index);
  if (!row) return -9;
  row->attribute = value;
  return 0;
}

int CInfoMemPool::AddBlock(DWORD index, DWORD address, DWORD size, LONG state) {
  Info* row = At(index);
  if (!row) return -9;
  row->blocks.push_back(Mem_BLOCK{state, address, size});
  return 0;
}

// Matches a block by its exact start address, not by an address inside it, and changes the first
// match only. The blocks must have been added beforehand; when none matches, nothing changes and
// the result is still 0.
int CInfoMemPool::MarkBlock(DWORD index, DWORD address, LONG state) {
  Info* row = At(index);
  if (!row) return -9;
  for (Mem_BLOCK& block : row->blocks)
    if (block.address == address) {
      block.state = state;
      break;
    }
  return 0;
}

int CInfoMemPool::AddWaiter(DWORD index, DWORD task, DWORD size) {
  Info* row = At(index);
  if (!row) return -9;
  row->waiters.push_back(Mem_WtTsks{task, size});
  return 0;
}

int CInfoMemPool::SetHeaderTotal(DWORD index, DWORD value) {
  // Checks the size of the extras rather than the row count, because a table sized by plain
  // SetCount has rows but no extras.
  if (index < 1 || index > extras.size()) return -9;
  extras[index - 1].headerTotal = value;
  return 0;
}

int CInfoMemPool::GetHeaderTotal(DWORD index, DWORD& value) const {
  if (index < 1 || index > extras.size()) return -9;
  value = extras[index - 1].headerTotal;
  return 0;
}

DWORD CInfoMemPool::GetBlockCount(DWORD index) const {
  const Info* row = At(index);
  return row ? static_cast<DWORD>(row->blocks.size()) : 0;
}

Mem_BLOCK CInfoMemPool::GetBlock(DWORD index, DWORD position) const {
  const Info* row = At(index);
  return row && position < row->blocks.size() ? row->blocks[position] : Mem_BLOCK{};
}

DWORD CInfoMemPool::GetWaiterCount(DWORD index) const {
  const Info* row = At(index);
  return row ? static_cast<DWORD>(row->waiters.size()) : 0;
}

Mem_WtTsks CInfoMemPool::GetWaiter(DWORD index, DWORD position) const {
  const Info* row = At(index);
  return row && position < row->waiters.size() ? row->waiters[position] : Mem_WtTsks{};
}

// State 2 is a wildcard that takes in every block. With blocks of 16, 32 and 16 bytes in states 0,
// 1 and 0, asking for state 0 gives number 2 and total 32, while state 2 gives 3 and 64. Both
// outputs stay untouched when the row is missing.
int CInfoMemPool::SumBlocks(DWORD index, LONG state, DWORD& number, DWORD& total) const {
  const Info* row = At(index);
  if (!row) return -9;
  number = total = 0;
  for (const Mem_BLOCK& block : row->blocks)
    if (state == 2 || block.state == state) {
      ++number;
      total += block.size;
    }
  return 0;
}

// --- ready queue ---

int CInfoReadyQueue::SetCount(DWORD n) {
  const int result = RowTable::SetCount(n);
  for (DWORD i = 0; i < count; ++i) rows[i].priority = i + 1;
  return result;
}

int CInfoReadyQueue::SetTasks(DWORD index, const osmo::TaskList& list) {
  Row* row = At(index);
  if (!row) return -9;
  row->tasks = list;
  return 0;
}

int CInfoReadyQueue::GetTasks(DWORD index, osmo::TaskList& list) const {
  const Row* row = At(index);
  if (!row) return -9;
  list = row->tasks;
  return 0;
}

// --- time-out list ---

void CInfoTimeout::Set(DWORD task, const osmo::Time48& time) {
  for (Entry& e : entries_)
    if (e.task == task) {
      e.time = time;
      return;
    }
  entries_.push_back(Entry{task, time});
}

int CInfoTimeout::Get(DWORD task, osmo::Time48& time) const {
  for (const Entry& e : entries_)
    if (e.task == task) {
      time = e.time;
      return 0;
    }
  return -10;
}

// Steps through the list by task id, with 0 both as the start argument and as the end result. For
// tasks 3 and 7, Next(0) gives 3, Next(3) gives 7 and Next(7) gives 0; a task not in the list also
// gives 0.
DWORD CInfoTimeout::Next(DWORD task) const {
  if (task == 0) return entries_.empty() ? 0 : entries_.front().task;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].task == task) return i + 1 < entries_.size() ? entries_[i + 1].task : 0;
  return 0;
}

// --- handlers ---

CInfoHandler::Info* CInfoHandler::Find(DWORD number) {
  for (Info& i : items)
    if (i.number == number) return &i;
  return nullptr;
}

int CInfoHandler::SetEntry(DWORD number, DWORD entryAddress) {
  if (Info* i = Find(number)) {
    i->entryAddress = entryAddress;
    // Here -9 reports that the number was already listed, not that the call failed: the entry
    // address has been replaced.
    return -9;
  }
  items.push_back(Info{number, entryAddress, {}, 0});
  return 0;
}

// Collects several handlers under one number and skips an address already present. The result is 0
// only when the number is new, and -9 otherwise, whether or not the address was added. A row
// created here has entry address 0 until SetEntry supplies one.
int CInfoHandler::AddHandler(DWORD number, DWORD address) {
  if (Info* i = Find(number)) {
    bool known = false;
    for (DWORD h : i->handlers) known = known || h == address;
    if (!known) i->handlers.push_back(address);
    return -9;
  }
  items.push_back(Info{number, 0, {address}, 0});
  return 0;
}

// May come before or after the other setters for a number: a missing row is created with no
// handlers and entry address 0, and later calls fill that same row.
void CInfoHandler::SetDirect(DWORD number) {
  Info* i = Find(number);
  if (!i) {
    items.push_back(Info{number, 0, {}, 0});
    i = &items.back();
  }
  i->direct = 1;
}

DWORD CInfoHandler::IsDirect(DWORD number) const {
  for (const Info& i : items)
    if (i.number == number) return i.direct;
  return 0;
}

// The caller owns the cursor: start it at 0 and pass it back unchanged. It advances only on TRUE,
// and at the end the outputs keep their previous values.
BOOL CInfoHandler::GetNextEntry(std::size_t& position, DWORD& number, std::vector<DWORD>& handlers,
                                DWORD& entryAddress) const {
  if (position >= items.size()) return FALSE;
  const Info& i = items[position++];
  number = i.number;
  handlers = i.handlers;
  entryAddress = i.entryAddress;
  return TRUE;
}

// --- system time and version ---

void CInfoSystemTime::Read(COSsrv* kernel) {
  status = 0;
  time = {};
  // Without a kernel the status stays 0 and the time zero, so GetDisplay shows "0(ms)" rather than
  // an error mark.
  if (!kernel) return;
  DWORD parts[3] = {0, 0, 0};
  status = kernel->ReadSystemTime(parts);
  // The parts are stored whatever the status says; GetDisplay checks the status before using them.
  time = {parts[0], parts[1], parts[2]};
}

// Distinguishes a kernel that has no system time, shown as dashes, from any other nonzero status,
// shown as question marks.
std::string CInfoSystemTime::GetDisplay() const {
  if (status == 0) {
    std::string text;
    osmo::FormatTime48(time, text);
    return text + "(ms)";
  }
  if (status == osmo::kNoSystemTime) return " --- ";
  return " ??? ";
}

// Hands out a mutable reference to a single instance created on first use, so a change made
// through it is seen by later callers, HasSystemTime among them.
KernelVersion& TheKernelVersion() {
  static KernelVersion version;
  return version;
}

// A nonzero flag decides alone; with flag 0 the answer depends on the shared version record, so
// that must be filled in before the call.
BOOL HasSystemTime(DWORD flag) { return flag != 0 || TheKernelVersion().words[1] == 0x9600; }
