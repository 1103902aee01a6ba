// COSsrvQuor: the reader of the Quor kernel (kind 512).  The kernel's
// configuration ("_Osmo_R...") and work ("_Osmo_W...") tables are copied
// from the target in one transfer each after every invalidation, decoded
// in the target's byte order and answered from the copies.  The tables
// live in process-wide storage: at most one Quor reader exists at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "ossrv.h"
#include "rtosmessage.h"

class COSsrvQuor : public COSsrv {
 public:
  COSsrvQuor() = default;
  ~COSsrvQuor() override;

  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) override;
  int GetTaskValue(unsigned type, DWORD id, LONG* address) override;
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
  int ReadInterruptList(CInfoHandler& list) override;
  int ReadExceptionHandlers(CInfoHandler& list) override;
  int ReadInitializeHandlers(CInfoHandler& list) override;
  int ReadReadyQueue(CInfoReadyQueue& table) override;
  int ReadSystemTime(DWORD time[3]) override;
  int ReadSystemStatus(int* flags) override;
  int GetTrackerArea() override;
  int ReadLogNext() override;
  void ReadLogTimerCount(int* period) override;
  int ReadVersion() override;
  int IsSystemLogMissing() override;
  int BuildObjectSet() override;
  int IsKernelReady() override;
  void ReleaseObjectSet() override;
  void InvalidateObjectSet() override;
  LONG GetSymbolAddress(const char* name) override;

  CRtosMessage& reporter() { return reporter_; }

  // The saved context of a task: 24 words and the read's status (0 or -2).
  struct Context {
    DWORD words[24] = {};
    int status = 0;
  };

 private:
  int Build();
  int CopyTables();
  void ZeroTables();
  void DecodeTables();
  void ReadContexts();
  const Context* ContextOf(DWORD id) const;
  // The id of the first object of a table pair whose queue holds the task.
  LONG FindWaitObject(int workTable, DWORD task) const;

  std::vector<Context> contexts_;
  CRtosMessage reporter_;
};

namespace osmo {

// The 1-based queue from first through the task chain: empty for 0 or an
// id above the task count; stops at 0, above the count or at a repeat.
TaskList QuorQueueWalk(DWORD first);

// Pool block counts above this are taken as corrupt kernel data.
inline constexpr DWORD kQuorMaxPoolBlocks = 0x10000;
// So are more messages than this in one message buffer.
inline constexpr DWORD kQuorMaxBufferMessages = 0x10000;

// Reads inside one target range [start, start + size) through a host copy
// of a block of it, so that a walk over small fields costs a target read
// per block rather than per field.  A block the target refuses falls back
// to reading just the bytes asked for; reads outside the range go to the
// target directly.
class TargetBlockReader {
 public:
  TargetBlockReader(DWORD start, DWORD size);
  bool Read(DWORD address, DWORD count, BYTE* out);

 private:
  static constexpr DWORD kBlockSize = 1024;
  std::uint64_t start_, end_;
  DWORD blockStart_ = 0;
  std::vector<BYTE> block_;
};

}  // namespace osmo
