// COSsrvQuori4: the reader of the Quor kernel's i4 edition (kind 1024).
// Per object kind the kernel keeps a configuration table ("_Osmo_R...")
// and a work table ("_Osmo_W..."), indexed by id; the reader keeps one
// object set per table (27), whose buffer is read in one transfer when the
// set is stale and parsed record by record by reader objects.  Tables are
// read lazily: each operation refreshes the sets it needs.  The
// configuration block "_Osmo_Rknl" is reached through a process-wide
// pointer: one i4 reader at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ossrv.h"
#include "rtosmessage.h"

// The kernel configuration block's fields.
struct OsmoQuori4_Config {
  DWORD tasks = 0, initializers = 0, semaphores = 0, flags = 0, dataQueues = 0, mailboxes = 0, buffers = 0;
  DWORD fixedPools = 0, variablePools = 0, cyclics = 0, alarms = 0, highestInterrupt = 0, highestException = 0;
  DWORD levels = 0, tick = 0, systemDown = 0;
};
// The block while it is valid (null otherwise); the queue and chain readers take it from here.
const OsmoQuori4_Config* Quori4Config();

// A record reader: parses its record in the set's buffer.
class OsmoQuori4_Object {
 public:
  virtual ~OsmoQuori4_Object() = default;
  // 0, or an error that marks the set stale again.
  virtual int Read(const BYTE* record);
  DWORD U8(int offset) const;
  DWORD U16(int offset) const;
  DWORD U32(int offset) const;

 protected:
  const BYTE* record_ = nullptr;
};

// A queue head of a work record: the first waiting task of a FIFO queue,
// the object's row of the priority-queue tables.
class OsmoQuori4_Q {
 public:
  virtual ~OsmoQuori4_Q() = default;
  virtual int Read(const BYTE* head);
  // FIFO: the first task; priority: the first task of a level (1-based),
  // answer 1 past the used levels.
  virtual int GetWaiter(bool priority, DWORD& task, DWORD level);
  virtual int LoadPriorityLevels();
  DWORD first = 0, index = 0;
  DWORD bitmap = 0, usedLevels = 0;
  std::vector<BYTE> heads;
};

// A task's wait block.
class OsmoQuori4_Wait {
 public:
  virtual ~OsmoQuori4_Wait() = default;
  DWORD kind = 0;
  DWORD object = 0;  // the work record waited for
  DWORD delta = 0;   // in the time-out queue
};
class OsmoQuori4_WaitFlg : public OsmoQuori4_Wait {
 public:
  DWORD pattern = 0, mode = 0;
};
class OsmoQuori4_WaitGetMpl : public OsmoQuori4_Wait {
 public:
  DWORD size = 0;
};
// The wait object of the block at address (null: unreadable, kind 0 or above 15).
std::unique_ptr<OsmoQuori4_Wait> CreateWait(DWORD address);

class OsmoQuori4_Wtsk : public OsmoQuori4_Object {
 public:
  int Read(const BYTE* record) override;
  std::unique_ptr<OsmoQuori4_Wait> wait;
};

// The two task chains: 2 bytes per task, the next task's id first.
class OsmoQuori4_WtskChn : public OsmoQuori4_Object {
 public:
  int GetChain(DWORD first, osmo::TaskList& list) const;
};

// One table: its readers in id order and the buffer they parse.
class OsmoQuori4_ObjectSet {
 public:
  void Bind(DWORD address, DWORD recordSize);
  int Refresh();
  void Clear();
  void Add(OsmoQuori4_Object* reader) { readers.emplace_back(reader); }
  OsmoQuori4_Object* At(std::size_t i) const { return i < readers.size() ? readers[i].get() : nullptr; }
  DWORD stale = 1;
  DWORD address = 0, recordSize = 0;
  std::vector<BYTE> buffer;
  std::vector<std::unique_ptr<OsmoQuori4_Object>> readers;
};

class COSsrvQuori4 : public COSsrv {
 public:
  // The sets in their fixed order.
  enum Table {
    kWknl,
    kWtskChn,
    kWtmoChn,
    kRtsk,
    kWtsk,
    kRsem,
    kWsem,
    kRflg,
    kWflg,
    kRdtq,
    kWdtq,
    kRmbx,
    kWmbx,
    kRmbf,
    kWmbf,
    kRmpf,
    kWmpf,
    kRmpl,
    kWmpl,
    kRalm,
    kWalm,
    kRcyc,
    kWcyc,
    kRinhTbl,
    kRexcTbl,
    kRiniTbl,
    kRlog,
    kTables
  };
  static const char* TableName(int table);

  COSsrvQuori4();
  ~COSsrvQuori4() override;

  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) override;
  int GetTaskValue(unsigned type, DWORD index, LONG* value) override;
  int ReadTask(DWORD id, CInfoTask& task) override;
  int ReadTaskContext(DWORD id, CInfoRegisters& registers) override;
  int ReadTaskPC(DWORD id, DWORD* pc) override;
  int GetTaskFunction(DWORD id, DWORD* address) override;
  int ReadTaskStackUsage(DWORD id, int* used) override;
  int ReadTimeoutQueue(CInfoTimeout& list) override;
  int GetSystemDownAddress(DWORD* address) override;
  int ReadSemaphores(CInfoSemaphore& table) override;
  int ReadEventFlags(CInfoEventFlag& table) override;
  int ReadDataQueues(CInfoDataQueue& table) override;
  int ReadMailboxes(CInfoMailbox& table) override;
  int ReadMessageBuffers(CInfoMsgBuffer& table) override;
  int ReadFixedMemoryPools(CInfoMPF& table) override;
  int ReadVariableMemoryPools(CInfoMPL& table) override;
  int ReadAlarmHandlers(CInfoAlarm& list) override;
  int ReadCyclicHandlers(CInfoCyclic& list) override;
  int ReadInterruptHandlers(CInfoHandler& list) override;
  int ReadExceptionHandlers(CInfoHandler& list) override;
  int ReadInitializeHandlers(CInfoHandler& list) override;
  int ReadReadyQueue(CInfoReadyQueue& table) override;
  int ReadSystemTime(DWORD time[3]) override;
  int ReadSystemStatus(int* flags) override;
  int GetTrackerArea() override;
  int ReadLogNext() override;
  void ReadLogTimerCount(int* period) override;
  int ReadVersion() override { return 0; }
  int IsSystemLogMissing() override;
  int BuildObjectSet() override;
  int IsKernelReady() override { return 1; }
  void ReleaseObjectSet() override;
  void InvalidateObjectSet() override;
  LONG GetSymbolAddress(const char* name) override;

  CRtosMessage& reporter() { return reporter_; }
  // The difference of two times when the first is not smaller, else 0.
  static osmo::Time48 SubtractTime(const osmo::Time48& a, const osmo::Time48& b);
  OsmoQuori4_ObjectSet& Set(int table) { return sets_[table]; }

 private:
  int ReadKernelConfiguration();
  int CreateReaders();
  int BindTables();
  // A refresh whose -13 (a table without readers) counts as 0.
  int RefreshOrEmpty(int table);
  // The waiting tasks of a queue head, by priority or in FIFO order.
  int Waiters(OsmoQuori4_Q& head, bool priority, osmo::TaskList& list);
  // The reader of a table's record by id (1-based; the handler tables from 0).
  OsmoQuori4_Object* Reader(int table, DWORD id) const;
  OsmoQuori4_Wtsk* Task(DWORD id) const;
  int TimeEvents(const char* queue, int rtable, int wtable, DWORD count, bool cyclic, CInfoCyclic* cyclics,
                 CInfoAlarm* alarms);

  std::map<std::string, DWORD> recordSizes_;
  OsmoQuori4_ObjectSet sets_[kTables];
  CRtosMessage reporter_;
};
