// COSsrv: the kernel access interface.  One reader per kernel kind; the
// shell holds exactly one.  36 virtual operations in slot order (the first
// is the deleting destructor); the base answers those a reader may leave
// out (2: not offered), the others every reader implements.
#pragma once

#include <functional>

#include "mfc/templ.h"
#include "records.h"

class CRtosMessage;

class COSsrv {
 public:
  COSsrv() = default;
  COSsrv(const COSsrv&) = delete;
  COSsrv& operator=(const COSsrv&) = delete;

  virtual ~COSsrv();                                                       // 0
  virtual int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) = 0;  // 1
  virtual int GetTaskValue(unsigned type, DWORD id, LONG* address) = 0;    // 2
  virtual int ReadTask(DWORD id, CInfoTask& task) = 0;                     // 3
  virtual int ReadTaskContext(DWORD id, CInfoRegisters& registers) = 0;    // 4
  virtual int ReadTaskPC(DWORD id, DWORD* pc) = 0;                         // 5
  virtual int GetTaskFunction(DWORD id, DWORD* address);                   // 6
  virtual int ReadTaskStackUsage(DWORD id, int* used);                     // 7
  virtual int ReadTimeoutQueue(CInfoTimeout& list) = 0;                    // 8
  virtual int GetSystemDownAddress(DWORD* address);                        // 9
  virtual int ReadSemaphores(CInfoSemaphore& table) = 0;                   // 10
  virtual int ReadEventFlags(CInfoEventFlag& table) = 0;                   // 11
  virtual int ReadDataQueues(CInfoDataQueue& table);                       // 12
  virtual int ReadMailboxes(CInfoMailbox& table) = 0;                      // 13
  virtual int ReadMessageBuffers(CInfoMsgBuffer& table) = 0;               // 14
  virtual int ReadFixedMemoryPools(CInfoMPF& table) = 0;                   // 15
  virtual int ReadVariableMemoryPools(CInfoMPL& table);                    // 16
  virtual int ReadAlarmHandlers(CInfoAlarm& list) = 0;                     // 17
  virtual int ReadCyclicHandlers(CInfoCyclic& list) = 0;                   // 18
  virtual int ReadInterruptHandlers(CInfoHandler& list) = 0;               // 19
  virtual int ReadInterruptList(CInfoHandler& list);                       // 20
  virtual int ReadExceptionHandlers(CInfoHandler& list);                   // 21
  virtual int ReadInitializeHandlers(CInfoHandler& list);                  // 22
  virtual int ReadReadyQueue(CInfoReadyQueue& table) = 0;                  // 23
  virtual int ReadSystemTime(DWORD time[3]) = 0;                           // 24
  virtual int ReadSystemStatus(int* flags) = 0;                            // 25
  virtual int GetTrackerArea();                                            // 26
  virtual int ReadLogNext();                                               // 27
  virtual void ReadLogTimerCount(int* period);                             // 28
  virtual int ReadVersion() = 0;                                           // 29
  virtual int IsSystemLogMissing() = 0;                                    // 30
  virtual int BuildObjectSet() = 0;                                        // 31
  virtual int IsKernelReady() = 0;                                         // 32
  virtual void ReleaseObjectSet() = 0;                                     // 33
  virtual void InvalidateObjectSet() = 0;                                  // 34
  virtual LONG GetSymbolAddress(const char* name) = 0;                     // 35

 protected:
  // The readers' common ready check: with the tables stale, clears the
  // mark, then copies them (read answers 0 or a failure); on failure fills
  // them with zeros (zero), reports the failure and answers 0.
  static int RunReadyCheck(bool& stale, CRtosMessage& reporter, const std::function<int()>& read,
                           const std::function<void()>& zero);
  // BuildObjectSet's report of a failure (group 0x73), after which the
  // reader releases its tables and answers 0.
  static void ReportBuildFailure(CRtosMessage& reporter, int result);
};

namespace osmo {

// The table's rows (1-based) with the ids of a type, in the reader's order.
template <class TableT>
int MakeRows(COSsrv& reader, unsigned type, TableT& table) {
  CArray<DWORD, DWORD> ids;
  const int result = reader.GetObjectIds(type, ids);
  if (result != 0) return result;
  if (table.SetCount(static_cast<DWORD>(ids.GetSize())) != 0) return -1;
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) table.SetId(static_cast<DWORD>(i + 1), ids[i]);
  return 0;
}

// The mailbox pages' message limit: the user's "number of mail", 128 when
// it cannot be read (read again for every mailbox).
DWORD MailboxMessageLimit();

}  // namespace osmo
