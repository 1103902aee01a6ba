// The host-side records a kernel reader fills and the pages, views and the
// core dump read: tasks, registers, the object tables (1-based rows), the
// keyed handler and time lists, the system time and the kernel version;
// the texts of task states, wait causes, flag patterns and wait modes, and
// the 48-bit millisecond time (three 16-bit parts, high part first).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/queue.h"  // GetMessage is a macro there: one name in every file
#include "win/base.h"

class COSsrv;

namespace osmo {

using Time48 = std::array<DWORD, 3>;  // high, middle, low
using TaskList = std::vector<DWORD>;

// The parts summed from the low one with the carry passed upward; the high
// part keeps its carry.
Time48 AddTime48(const Time48& a, const Time48& b);
// The decimal text of high * 2^32 + middle * 2^16 + low ("0" for zero);
// answers its length.
int FormatTime48(const Time48& parts, std::string& text);

}  // namespace osmo

struct CInfoTask {
  DWORD id = 0;
  DWORD initialPriority = 0;
  LONG state = 0;
  DWORD startAddress = 0;
  LONG stackTop = 0;
  DWORD stackBottom = 0;
  DWORD currentPriority = 0;
  DWORD stackPointer = 0;
  LONG waitObject = 0;
  DWORD wakeupCount = 0;
  DWORD suspendCount = 0;
  BYTE attribute = 0;
  DWORD exceptionRoutine = 0;
  BYTE exceptionState = 0;
  SHORT pendingPattern = 0;
  DWORD activationCount = 0;
};

const char* TaskStateToText(const CInfoTask& task);
const char* WaitCauseToText(const CInfoTask& task);
// 16 binary digits for the Vorn kernel, 32 otherwise, ":" every four.
std::string FormatFlagPattern(DWORD value, int kernelKind);
std::string FormatFlagWaitMode(DWORD mode);

class CInfoRegisters {
 public:
  struct Entry {
    std::string name;
    DWORD value = 0;
  };
  DWORD taskId = 0;
  DWORD count = 0;
  std::vector<Entry> entries;

  int SetTask(DWORD task, DWORD n);
  int SetRegister(DWORD index, const std::string& name, DWORD value);
};

namespace osmo {

// count rows, addressed 1 .. count.  SetCount drops every old row and
// makes n fresh ones; when they cannot be had the table has none (-1).
template <class RowT>
class RowTable {
 public:
  using Row = RowT;
  DWORD count = 0;
  std::vector<Row> rows;

  int SetCount(DWORD n) {
    rows.clear();
    count = 0;
    try {
      rows.resize(n);
    } catch (const std::exception&) {
      rows.clear();
      rows.shrink_to_fit();
      return -1;
    }
    count = n;
    return 0;
  }
  Row* At(DWORD index) { return index >= 1 && index <= count ? &rows[index - 1] : nullptr; }
  const Row* At(DWORD index) const { return index >= 1 && index <= count ? &rows[index - 1] : nullptr; }
  int SetId(DWORD index, DWORD id) {
    Row* row = At(index);
    if (!row) return -9;
    row->id = id;
    return 0;
  }
  int GetId(DWORD index, DWORD& id) const {
    const Row* row = At(index);
    if (!row) return -9;
    id = row->id;
    return 0;
  }
};

}  // namespace osmo

struct CInfoSemaphoreRow {
  DWORD id = 0;
  osmo::TaskList waiting;
  LONG semCount = 0;
  BYTE attribute = 0;
};
class CInfoSemaphore : public osmo::RowTable<CInfoSemaphoreRow> {
 public:
  int SetSemCount(DWORD index, LONG value);
  int GetSemCount(DWORD index, LONG& value) const;
  int SetWaiting(DWORD index, const osmo::TaskList& list);
  int GetWaiting(DWORD index, osmo::TaskList& list) const;  // -10 outside the rows
};

struct Flg_WtTsks {
  DWORD task = 0;
  DWORD mode = 0;
  DWORD waitPattern = 0;
};
struct CInfoEventFlagRow {
  DWORD id = 0;
  DWORD configValue = 0;
  DWORD pattern = 0;
  BYTE attribute = 0;
  std::vector<Flg_WtTsks> waiters;
};
class CInfoEventFlag : public osmo::RowTable<CInfoEventFlagRow> {
 public:
  int SetConfigValue(DWORD index, DWORD value);
  int SetPattern(DWORD index, DWORD value);
  int SetAttribute(DWORD index, BYTE value);
  int AddWaiter(DWORD index, DWORD task, DWORD mode, DWORD waitPattern);
  DWORD GetWaiterCount(DWORD index) const;
  Flg_WtTsks GetWaiter(DWORD index, DWORD position) const;
  std::string GetPatternText(DWORD index, int kernelKind) const;
};

struct Dtq_WtTsks {
  DWORD task = 0;
};
struct Dtq_DumpData {
  DWORD position = 0;
  DWORD value = 0;
};
struct CInfoDataQueueRow {
  DWORD id = 0;
  DWORD capacity = 0;
  DWORD entryCount = 0;
  BYTE attribute = 0;
  std::vector<Dtq_WtTsks> waiters;
  std::vector<Dtq_DumpData> data;
};
class CInfoDataQueue : public osmo::RowTable<CInfoDataQueueRow> {
 public:
  int SetCapacity(DWORD index, DWORD value);
  int GetCapacity(DWORD index, DWORD& value) const;
  int SetEntryCount(DWORD index, DWORD value);
  int GetEntryCount(DWORD index, DWORD& value) const;
  int AddWaiter(DWORD index, DWORD task);
  int AddData(DWORD index, DWORD position, DWORD value);
  DWORD GetWaiterCount(DWORD index) const;
  Dtq_WtTsks GetWaiter(DWORD index, DWORD position) const;
  DWORD GetDataCount(DWORD index) const;
  Dtq_DumpData GetData(DWORD index, DWORD position) const;
};

struct Mbx_DtAdrs {
  DWORD address = 0;
  DWORD priority = 0;
};
struct CInfoMailboxRow {
  DWORD id = 0;
  osmo::TaskList waiting;
  BYTE attribute = 0;
  std::vector<Mbx_DtAdrs> messages;
};
class CInfoMailbox : public osmo::RowTable<CInfoMailboxRow> {
 public:
  int SetWaiting(DWORD index, const osmo::TaskList& list);
  int GetWaiting(DWORD index, osmo::TaskList& list) const;  // -10 outside the rows
  int AddMessage(DWORD index, DWORD address, DWORD priority);
  DWORD GetMessageCount(DWORD index) const;
  Mbx_DtAdrs GetMessage(DWORD index, DWORD position) const;
};

struct CInfoMsgBufferRow {
  DWORD id = 0;
  DWORD bufferStart = 0;
  DWORD bufferSize = 0;
  DWORD maxMessageSize = 0;
  osmo::TaskList waiting;
  std::vector<DWORD> messageAddresses;
  std::vector<DWORD> messageLengths;
  DWORD freeSize = 0;
  BYTE attribute = 0;
};
class CInfoMsgBuffer : public osmo::RowTable<CInfoMsgBufferRow> {
 public:
  int SetBuffer(DWORD index, DWORD start, DWORD size, DWORD maxMessageSize);
  int SetWaiting(DWORD index, const osmo::TaskList& list);
  int GetWaiting(DWORD index, osmo::TaskList& list) const;  // -10 outside the rows
  int SetMessages(DWORD index, const std::vector<DWORD>& addresses, const std::vector<DWORD>& lengths, DWORD freeSize);
  int GetMessages(DWORD index, std::vector<DWORD>& addresses, std::vector<DWORD>& lengths, DWORD& freeSize) const;
  // The last byte of the message at address, wrapping inside the buffer.
  DWORD GetMessageEnd(DWORD index, DWORD address) const;
};

struct Mem_BLOCK {
  LONG state = 0;  // 1 free, 0 in use
  DWORD address = 0;
  DWORD size = 0;
};
struct Mem_WtTsks {
  DWORD task = 0;
  DWORD requestedSize = 0;
};
// Both pool kinds: SetCount makes the fixed-size rows, SetCountWithExtras
// also the variable-size pools' header totals.
class CInfoMemPool {
 public:
  struct Info {
    DWORD id = 0;
    std::vector<Mem_BLOCK> blocks;
    std::vector<Mem_WtTsks> waiters;
    DWORD attribute = 0;
  };
  struct Extra {
    DWORD headerTotal = 0;
  };
  DWORD count = 0;
  std::vector<Info> rows;
  std::vector<Extra> extras;

  int SetCount(DWORD n);
  int SetCountWithExtras(DWORD n);
  int SetId(DWORD index, DWORD id);
  int SetAttribute(DWORD index, DWORD value);
  int AddBlock(DWORD index, DWORD address, DWORD size, LONG state);
  int MarkBlock(DWORD index, DWORD address, LONG state);
  int AddWaiter(DWORD index, DWORD task, DWORD size);
  int SetHeaderTotal(DWORD index, DWORD value);
  int GetHeaderTotal(DWORD index, DWORD& value) const;
  DWORD GetBlockCount(DWORD index) const;
  Mem_BLOCK GetBlock(DWORD index, DWORD position) const;
  DWORD GetWaiterCount(DWORD index) const;
  Mem_WtTsks GetWaiter(DWORD index, DWORD position) const;
  // The blocks in that state (2: all): their number and summed sizes.
  int SumBlocks(DWORD index, LONG state, DWORD& number, DWORD& total) const;
  Info* At(DWORD index) { return index >= 1 && index <= count ? &rows[index - 1] : nullptr; }
  const Info* At(DWORD index) const { return index >= 1 && index <= count ? &rows[index - 1] : nullptr; }
};
using CInfoMPF = CInfoMemPool;
using CInfoMPL = CInfoMemPool;

struct CInfoReadyQueueRow {
  DWORD priority = 0;  // 1-based
  osmo::TaskList tasks;
};
class CInfoReadyQueue : public osmo::RowTable<CInfoReadyQueueRow> {
 public:
  int SetCount(DWORD n);  // rows carry their priorities 1 .. n
  int SetTasks(DWORD index, const osmo::TaskList& list);
  int GetTasks(DWORD index, osmo::TaskList& list) const;
};

// The tasks waiting with a time-out, in the kernel's queue order.
class CInfoTimeout {
 public:
  struct Entry {
    DWORD task = 0;
    osmo::Time48 time{};
  };
  void Clear() { entries_.clear(); }
  void Set(DWORD task, const osmo::Time48& time);  // update or append
  int Get(DWORD task, osmo::Time48& time) const;   // -10 when absent
  // The task after the given one (Next(0) the first); 0 at the end or for an absent task.
  DWORD Next(DWORD task) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

// Alarm and cyclic handlers by id: setters update or append; getters
// answer -9 for an absent id.
template <class Info>
class HandlerTimeList {
 public:
  std::vector<Info> items;
  Info* Find(DWORD id) {
    for (Info& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  const Info* Find(DWORD id) const {
    for (const Info& i : items)
      if (i.id == id) return &i;
    return nullptr;
  }
  Info& Entry(DWORD id) {
    if (Info* i = Find(id)) return *i;
    items.push_back(Info{});
    items.back().id = id;
    return items.back();
  }
  void SetHandler(DWORD id, DWORD handler) { Entry(id).handler = handler; }
  void SetStateFlags(DWORD id, DWORD flags) { Entry(id).stateFlags = flags; }
  void SetTime(DWORD id, const osmo::Time48& time) { Entry(id).time = time; }
  void SetAttribute(DWORD id, BYTE value) { Entry(id).attribute = value; }
  void SetActive(DWORD id, BYTE value) { Entry(id).active = value; }
  int GetHandler(DWORD id, DWORD& handler) const { return Get(id, &Info::handler, handler); }
  int GetTime(DWORD id, osmo::Time48& time) const { return Get(id, &Info::time, time); }
  int GetAttribute(DWORD id, BYTE& value) const { return Get(id, &Info::attribute, value); }
  int GetActive(DWORD id, BYTE& value) const { return Get(id, &Info::active, value); }
  // "ON", "INI" or "OFF"; "" for an absent id.
  std::string GetStateText(DWORD id) const {
    const Info* i = Find(id);
    if (!i) return std::string();
    if (i->stateFlags & 1) return "ON";
    if (i->stateFlags & 2) return "INI";
    return "OFF";
  }

 protected:
  template <class T, class Owner>
  int Get(DWORD id, T Owner::*field, T& out) const {
    const Info* i = Find(id);
    if (!i) return -9;
    out = i->*field;
    return 0;
  }
};

struct CInfoAlarmInfo {
  DWORD id = 0;
  DWORD handler = 0;
  DWORD stateFlags = 0;
  osmo::Time48 time{};
  BYTE attribute = 0;
  BYTE active = 0;
};
class CInfoAlarm : public HandlerTimeList<CInfoAlarmInfo> {
 public:
  using Info = CInfoAlarmInfo;
};

struct CInfoCyclicInfo : CInfoAlarmInfo {
  osmo::Time48 cycle{};
  osmo::Time48 phase{};
};
class CInfoCyclic : public HandlerTimeList<CInfoCyclicInfo> {
 public:
  using Info = CInfoCyclicInfo;
  void SetCycle(DWORD id, const osmo::Time48& time) { Entry(id).cycle = time; }
  void SetPhase(DWORD id, const osmo::Time48& time) { Entry(id).phase = time; }
  int GetCycle(DWORD id, osmo::Time48& time) const { return Get(id, &Info::cycle, time); }
  int GetPhase(DWORD id, osmo::Time48& time) const { return Get(id, &Info::phase, time); }
};

// Interrupt, software interrupt, exception and initialize handlers by number.
class CInfoHandler {
 public:
  struct Info {
    DWORD number = 0;
    DWORD entryAddress = 0;
    std::vector<DWORD> handlers;
    DWORD direct = 0;
  };
  std::vector<Info> items;

  int SetEntry(DWORD number, DWORD entryAddress);  // -9 when the number was there
  int AddHandler(DWORD number, DWORD address);     // -9 when the number was there
  void SetDirect(DWORD number);
  DWORD IsDirect(DWORD number) const;
  // The entry at position (0-based, list order); advances position.  FALSE past the end.
  BOOL GetNextEntry(std::size_t& position, DWORD& number, std::vector<DWORD>& handlers, DWORD& entryAddress) const;

 private:
  Info* Find(DWORD number);
};

class CInfoSystemTime {
 public:
  LONG status = 0;
  osmo::Time48 time{};
  void Read(COSsrv* kernel);
  std::string GetDisplay() const;
};

// Words 0, 1, 2, 3, 4, 8 and 9 of the kernel's version table; process-wide.
struct KernelVersion {
  DWORD words[7] = {};
};
KernelVersion& TheKernelVersion();
BOOL HasSystemTime(DWORD flag);
