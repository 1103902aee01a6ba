// The execution object on the simulator through the local target object,
// with a C program the run tree's toolchain built (testdata/steps.c, linked
// with the start-up) and the real object-file manager: a break at a line,
// Go, Next over a call, Step into a function, Finish, and the frames of a
// chain of calls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "addin/addin.h"
#include "classregistry.h"
#include "dbglock/debuggerlock.h"
#include "fxcommon/partners.h"
#include "fxexecution/executionvorn.h"
#include "helpers/programrun.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/dataobjects.h"
#include "runtreeprogram.h"
#include "simmanager.h"
#include "simprogram.h"
#include "simtarget.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "tetherif/CTetherExecution.h"
#include "world.h"

namespace {

// Lines of steps.c: the call of add over lines 27 and 28 whose line record
// stands on 28, the call of f after it (29); g's line (14) and f's call of
// g (19).
constexpr LONG kCallLine = 28, kCallOfFLine = 29, kGLine = 14, kCallOfGLine = 19;

class StepsOnTheSimulator : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    program_ = symstoretest::BuildRunTreeProgram(sandbox(), "steps", "work", {"VornD2.lcf", "cVornstart.rel"});
    ASSERT_TRUE(program_.built) << program_.log;
    const std::string work = sandbox().root() + "/work";
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC"};
    if (const char* drives = std::getenv("ZELT_DRIVES")) env.push_back(std::string("ZELT_DRIVES=") + drives);
    const e2e::Outcome hex = e2e::RunProgram(std::string(ZELT_RUN_TREE) + "/bin/qrhex",
                                             {"qrhex", "-$", "-Fs32", "steps.abs"}, env, work, work + "/qrhex.log");
    ASSERT_EQ(hex.status, 0) << hex.text;

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    ASSERT_TRUE(classes_->Add(symstore::CLSID_OmfType, &symstore::COmfType::CreateComObject));
    ASSERT_TRUE(classes_->Add(symstore::CLSID_OmfCurrent, &symstore::COmfCurrent::CreateComObject));
    const pilothub::DataClass* frames = pilothub::FindDataClass("CallStackInfo");
    ASSERT_NE(frames, nullptr);
    ASSERT_TRUE(classes_->Add(*frames->clsid, frames->create));
    omf_ = zc::MakeObject<symstore::COmf>();
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR(program_.windows.c_str()).m_str));
    source_ = zc::MakeObject<symstore::COmfSource>();
    ASSERT_EQ(S_OK, source_->AttachByName(CComBSTR("steps.c").m_str));
    host->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf_.Get()));
    zaddin::State().app = host.Get();

    ASSERT_NO_FATAL_FAILURE(sim_.Load());
    ASSERT_NO_FATAL_FAILURE(
        fxfake::WriteImage(sim_.object, fxfake::LineImageBlocks(sandbox().readFile("work/steps.s32"))));
    LONG start = -1;
    ASSERT_EQ(S_OK, omf_->GetSymbolAddress(CComBSTR("_startup").m_str, &start));
    fxfake::WriteTargetRegister(sim_.object, 0, start);

    manager_ = zc::MakeObject<simrun::SimRunManager>();
    manager_->target = sim_.object;
    manager_->traceSize = 0;  // no trace memory: steps leave the trace alone
    partners_.Connect(static_cast<zaddin::IApplication*>(host.Get()), manager_.Get());
    partners_.SetTarget(sim_.object);
    execution_ = std::make_unique<fxexec::CExecutionFunctionVorn>(partners_);
    ASSERT_EQ(execution_->Initialize(), S_OK);
  }
  void TearDown() override {
    if (execution_) execution_->Terminate();
    execution_.reset();
    partners_.SetTarget(nullptr);
    partners_.Disconnect();
    manager_ = nullptr;
    sim_.Unload();
    zaddin::State().app = nullptr;
    source_ = nullptr;
    omf_ = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }

  LONG LineAddress(LONG line) {
    LONG address = -1;
    EXPECT_EQ(S_OK, source_->GetLineAddress(line, 0, &address)) << line;
    return address;
  }
  LONG Pc() { return static_cast<LONG>(fxfake::ReadTargetRegister(sim_.object, 0)); }
  std::string FunctionAt(LONG address) {
    zc::ComPtr<zc::ComObject<symstore::COmfFunction>> function = zc::MakeObject<symstore::COmfFunction>();
    CComBSTR name;
    if (function->AttachByAddress(address) != S_OK || function->GetName(&name) != S_OK) return "";
    return zo::AnsiFromBstr(name);
  }
  LONG LineAt(LONG address) {
    LONG line = 0, column = -1;
    IDispatch* other = nullptr;
    source_->GetLineAndColumn(address, &line, &column, &other);
    if (other) other->Release();
    return line;
  }
  // Polls as the server does (the target's status, then 0x2200) until the
  // object has processed the stop and a step worker of Next, which sends its
  // notices before it ends, has ended; the limit only ends a hung test.
  void AwaitStop() {
    auto* run = static_cast<CTetherExecution*>(sim_.object->GetInterface(kTetherExecution));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((execution_->IsStopped() == 0 || execution_->StepWorkerRunning()) &&
           std::chrono::steady_clock::now() < limit) {
      ULONG status = 1;
      {
        zdbg::DebuggerLockHeld dispatch;
        run->GetStatus(&status);
        execution_->OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(execution_->IsStopped(), 1) << "still running at " << std::hex << Pc();
    ASSERT_FALSE(execution_->StepWorkerRunning()) << "the step worker did not end";
  }
  size_t Stops() const {
    size_t n = 0;
    for (const auto& notification : host->Notifications())
      if (notification.id == fxexec::kNotifyStopped) ++n;
    return n;
  }

  symstoretest::RunTreeProgram program_;
  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
  zc::ComPtr<zc::ComObject<symstore::COmfSource>> source_;
  fxfake::SimTarget sim_;
  zc::ComPtr<zc::ComObject<simrun::SimRunManager>> manager_;
  fxc::Partners partners_;
  std::unique_ptr<fxexec::CExecutionFunctionVorn> execution_;
};

TEST_F(StepsOnTheSimulator, BreakGoNextStepAndFinish) {
  const LONG callLine = LineAddress(kCallLine);
  manager_->AddBreak(callLine);
  ASSERT_EQ(execution_->Go(), S_OK);
  ASSERT_NO_FATAL_FAILURE(AwaitStop());
  EXPECT_EQ(Pc(), callLine);
  EXPECT_EQ(Stops(), 1u);

  // Next runs over add to the next line with code: it stops once more, at
  // the call's return address inside the line, without reporting it.
  LONG before = 0, after = 0;
  execution_->GetStopCount(&before);
  manager_->calls.clear();
  ASSERT_EQ(execution_->Next(), S_OK);
  ASSERT_NO_FATAL_FAILURE(AwaitStop());
  EXPECT_EQ(Pc(), LineAddress(kCallOfFLine));
  EXPECT_EQ(Stops(), 2u);
  execution_->GetStopCount(&after);
  EXPECT_EQ(after - before, 2);
  EXPECT_EQ(manager_->Calls("SetTemporaryBreak").size(), 1u);  // at the call's return address
  EXPECT_TRUE(manager_->messages.empty());

  // Back at the call's line, Step enters add at its first line.
  manager_->RemoveBreaks();
  ASSERT_EQ(execution_->SetProgramCounter(callLine), S_OK);
  ASSERT_EQ(execution_->Step(), S_OK);
  ASSERT_NO_FATAL_FAILURE(AwaitStop());
  LONG add = -1;
  ASSERT_EQ(S_OK, omf_->GetSymbolAddress(CComBSTR("_add").m_str, &add));
  EXPECT_EQ(FunctionAt(Pc()), "add");
  EXPECT_EQ(LineAt(Pc()), LineAt(add));
  EXPECT_EQ(Stops(), 3u);
  ASSERT_GE(execution_->FrameCount(), 2u);

  // Finish returns to the caller, inside the call's line.
  ASSERT_EQ(execution_->Finish(), S_OK);
  ASSERT_NO_FATAL_FAILURE(AwaitStop());
  EXPECT_EQ(FunctionAt(Pc()), "main");
  EXPECT_EQ(LineAt(Pc()), kCallLine);
  EXPECT_EQ(Stops(), 4u);
}

// GoToAddress to g's line: the frames are g at the stop line, then f and
// main at the lines of their calls.
TEST_F(StepsOnTheSimulator, FramesOfAChainOfCalls) {
  ASSERT_EQ(execution_->GoToAddress(LineAddress(kGLine)), S_OK);
  ASSERT_NO_FATAL_FAILURE(AwaitStop());
  EXPECT_EQ(Pc(), LineAddress(kGLine));
  ASSERT_GE(execution_->FrameCount(), 3u);  // the start-up may follow main
  const struct {
    const char* function;
    LONG line;
  } frames[] = {{"g", kGLine}, {"f", kCallOfGLine}, {"main", kCallOfFLine}};
  for (LONG i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(execution_->SelectFrame(i), S_OK);
    CComBSTR name;
    LONG line = 0;
    execution_->GetCurrentFunctionName(&name);
    execution_->GetCurrentLineNumber(&line);
    EXPECT_EQ(zo::AnsiFromBstr(name), frames[i].function);
    EXPECT_EQ(line, frames[i].line);
  }
}

}  // namespace
