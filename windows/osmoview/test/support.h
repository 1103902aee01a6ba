// What the OsmoView tests share: the resource module attached once, the
// debugger-server double as the shell's partners, and a loaded program
// (symbols, C type sizes and image sections) scripted by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/scripted.h"
#include "fakeprogram.h"
#include "ossrv.h"
#include "testkit/sandbox.h"

namespace ovtest {

bool AttachResources();

// Expects the file at path to hold text (ZELT_UPDATE_GOLDEN=1 writes it
// first); answers what the file holds.
std::string ExpectStoredText(const std::string& text, const std::string& path);

// A kernel reader with no objects: every read answers 0 with nothing,
// built and ready.  Tests derive what they need.
class NullKernel : public COSsrv {
 public:
  int GetObjectIds(unsigned, CArray<DWORD, DWORD>&) override { return 0; }
  int GetTaskValue(unsigned, DWORD, LONG* a) override { return *a = -1, 0; }
  int ReadTask(DWORD, CInfoTask&) override { return 0; }
  int ReadTaskContext(DWORD, CInfoRegisters&) override { return 0; }
  int ReadTaskPC(DWORD, DWORD*) override { return 0; }
  int ReadTimeoutQueue(CInfoTimeout&) override { return 0; }
  int ReadSemaphores(CInfoSemaphore&) override { return 0; }
  int ReadEventFlags(CInfoEventFlag&) override { return 0; }
  int ReadMailboxes(CInfoMailbox&) override { return 0; }
  int ReadMessageBuffers(CInfoMsgBuffer&) override { return 0; }
  int ReadFixedMemoryPools(CInfoMPF&) override { return 0; }
  int ReadAlarmHandlers(CInfoAlarm&) override { return 0; }
  int ReadCyclicHandlers(CInfoCyclic&) override { return 0; }
  int ReadInterruptHandlers(CInfoHandler&) override { return 0; }
  int ReadReadyQueue(CInfoReadyQueue&) override { return 0; }
  int ReadSystemTime(DWORD t[3]) override { return t[0] = t[1] = t[2] = 0, 0; }
  int ReadSystemStatus(int*) override { return 0; }
  int ReadVersion() override { return 0; }
  int IsSystemLogMissing() override { return 0; }
  int BuildObjectSet() override { return 1; }
  int IsKernelReady() override { return 1; }
  void ReleaseObjectSet() override {}
  void InvalidateObjectSet() override {}
  LONG GetSymbolAddress(const char*) override { return -1; }
};

// A reader with the tasks the test gives (their start addresses name them)
// and their ids in id order.
class TaskKernel : public NullKernel {
 public:
  std::map<DWORD, CInfoTask> tasks;
  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& out) override {
    out.RemoveAll();
    if (type == 0)
      for (const auto& [id, task] : tasks) out.Add(id);
    return 0;
  }
  int GetTaskValue(unsigned type, DWORD id, LONG* a) override {
    *a = type == 0 && tasks.count(id) ? static_cast<LONG>(tasks[id].startAddress) : -1;
    return 0;
  }
  int ReadTask(DWORD id, CInfoTask& task) override {
    if (!tasks.count(id)) return -10;
    task = tasks[id];
    return 0;
  }
};

// A sandbox with the shell's partners set to a fake target and program.
class KernelTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  std::unique_ptr<FakeProgram> program_;
};

}  // namespace ovtest
