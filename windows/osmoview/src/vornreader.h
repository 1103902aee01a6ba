// COSsrvVorn: the reader of the Vorn kernel (kind 256).  The kernel's
// data are a definition area in ROM (from "TDT") and a control area in RAM
// (from "TCB") laid out by its configurator and named by short link
// symbols; both are copied in one transfer each after every invalidation,
// with the message buffers' storage, each task's saved context and the
// CPU's vector table.  Addresses are 24 bits wide: reads at 0x1000000 or
// above fail.  All state is process-wide: one Vorn reader at a time.
#pragma once

#include <functional>

#include "ossrv.h"
#include "rtosmessage.h"

class COSsrvVorn : public COSsrv {
 public:
  COSsrvVorn() = default;
  ~COSsrvVorn() override;

  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& ids) override;
  int GetTaskValue(unsigned type, DWORD id, LONG* value) override;
  int ReadTask(DWORD id, CInfoTask& task) override;
  int ReadTaskContext(DWORD id, CInfoRegisters& registers) override;
  int ReadTaskPC(DWORD id, DWORD* pc) override;
  int ReadTimeoutQueue(CInfoTimeout& list) override;
  int ReadSemaphores(CInfoSemaphore& table) override;
  int ReadEventFlags(CInfoEventFlag& table) override;
  int ReadMailboxes(CInfoMailbox& table) override;
  int ReadMessageBuffers(CInfoMsgBuffer& table) override;
  int ReadFixedMemoryPools(CInfoMPF& table) override;
  int ReadAlarmHandlers(CInfoAlarm& list) override;
  int ReadCyclicHandlers(CInfoCyclic& list) override;
  int ReadInterruptHandlers(CInfoHandler& list) override;
  int ReadReadyQueue(CInfoReadyQueue& table) override;
  int ReadSystemTime(DWORD time[3]) override;
  int ReadSystemStatus(int* flags) override;
  int GetTrackerArea() override { return 1; }
  int ReadLogNext() override { return 0; }
  void ReadLogTimerCount(int*) override {}
  int ReadVersion() override;
  int IsSystemLogMissing() override { return 0; }
  int BuildObjectSet() override;
  int IsKernelReady() override;
  void ReleaseObjectSet() override;
  void InvalidateObjectSet() override;
  LONG GetSymbolAddress(const char* name) override;

  CRtosMessage& reporter() { return reporter_; }

  // The target's reset vector address (-1: unknown) and whether the
  // target's reset vector checks out; the target command by default.
  std::function<LONG()> resetVectorAddress;
  std::function<bool()> resetVectorValid;

  // The kernel's tick count (three 16-bit parts, high first) in
  // milliseconds with the definition area's factors: floor(T * F1 * F2 /
  // 1000), the part above 48 bits dropped.
  static osmo::Time48 TicksToMilliseconds(DWORD high, DWORD middle, DWORD low, DWORD f1, DWORD f2);
  osmo::Time48 TicksToMilliseconds(DWORD high, DWORD middle, DWORD low) const;
  // The target of one of the four jumps at address (bytes available there);
  // false for any other instruction.
  static bool DecodeJump(DWORD address, const BYTE* bytes, int available, DWORD& target);
  // The circular queue through the chain table from first: the tasks in
  // queue order, empty when it does not close or repeats a task.
  int WalkTaskChain(DWORD first, osmo::TaskList& list) const;

 private:
  int Build();
  int ResolveDefinitionArea();
  int ResolveControlArea();
  int CopyAreas();
  int Decode();
  void ZeroAreas();
  int ReadInterruptVectors();
  void ReadContexts();
  // The messages of buffer index (0-based) whose state word is s.
  int ReadBufferMessages(DWORD index, DWORD s, std::vector<DWORD>& addresses, std::vector<DWORD>& lengths) const;

  CRtosMessage reporter_;
};
