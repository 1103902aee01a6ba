// Breaks and event points added at source lines of a program the run
// tree's toolchain compiled (symbols/symstore/testdata/lines.c), with the
// debugger server's own event objects resolving the lines through the real
// object-file manager: what is stored and what the target is sent; and on
// the simulator, where the program runs to the break.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "addin/addin.h"
#include "fakehost.h"
#include "classregistry.h"
#include "programevents.h"
#include "oleaut/bstr.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "runtreeprogram.h"
#include "simprogram.h"
#include "simtarget.h"
#include "simfront/simfront.h"
#include "symstore/evalobjects.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/TargetConnectInfo.h"
#include "win/module.h"
#include "world.h"

namespace fxtest {
namespace {

// Lines of lines.c: the loop (16), a call over lines 17 and 18 whose line
// record stands on 18, add's return (9); 14 holds no code.
constexpr LONG kLoopLine = 16, kCallHeadLine = 17, kCallEndLine = 18, kReturnLine = 9;

class LineEventsOnAProgram : public symstoretest::World {
 protected:
  // What the program is linked with besides the source.
  virtual std::vector<std::string> Inputs() const { return {}; }

  void SetUp() override {
    World::SetUp();
    program = symstoretest::BuildRunTreeProgram(sandbox(), "lines", "work", Inputs());
    ASSERT_TRUE(program.built) << program.log;
    // The server's data classes and the manager's model classes, registered
    // before the fixture's stand-ins: the first registration of a class id
    // serves.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    for (const char* name : {"EventInfo", "EventConnectInfo", "SeqClearInfo"}) {
      const pilothub::DataClass* c = pilothub::FindDataClass(name);
      ASSERT_NE(c, nullptr) << name;
      ASSERT_TRUE(classes_->Add(*c->clsid, c->create)) << name;
    }
    omf = zc::MakeObject<symstore::COmf>();
    evaluate = zc::MakeObject<symstore::CEvaluate>();
    ASSERT_EQ(S_OK, omf->Load(CComBSTR(program.windows.c_str()).m_str));
    source = zc::MakeObject<symstore::COmfSource>();
    ASSERT_EQ(S_OK, source->AttachByName(CComBSTR("lines.c").m_str));

    events_ = std::make_unique<ProgramEvents>();
    events_->Start();
    // The server's objects find the manager's objects through the host;
    // the event object asks its own host.
    Unplug("PilotHubLib.Manager");
    host->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf.Get()));
    host->SetObject("SymStore.Evaluate", static_cast<symstore::IEvaluate*>(evaluate.Get()));
    zaddin::State().app = host.Get();
    events_->host->objects["SymStore.Omf"] = zc::ComPtr<IDispatch>(static_cast<symstore::IOmf*>(omf.Get()));
    pilothub::SetSessionTarget(&events_->target);
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    pilothub::SetSessionTarget(nullptr);
    zaddin::State().app = nullptr;
    if (events_) events_->Stop();
    events_.reset();
    source = nullptr;
    evaluate = nullptr;
    omf = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }

  LONG LineAddress(LONG line) {
    LONG address = -1;
    EXPECT_EQ(S_OK, source->GetLineAddress(line, 0, &address)) << line;
    return address;
  }
  std::vector<pilothub::IEventInfo*> Stored() const { return events_->Stored(); }
  template <class T, class Getter>
  static T Field(pilothub::IEventInfo* event, Getter getter) {
    T value{};
    (event->*getter)(&value);
    return value;
  }

  symstoretest::RunTreeProgram program;
  std::unique_ptr<ProgramEvents> events_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
  zc::ComPtr<zc::ComObject<symstore::CEvaluate>> evaluate;
  zc::ComPtr<zc::ComObject<symstore::COmfSource>> source;

 private:
  std::unique_ptr<symstoretest::ClassRegistry> classes_;
};

// A break at a line with code is set at the line's first address, on the
// target and in the list; the line query finds it there.
TEST_F(LineEventsOnAProgram, ABreakAtALineIsSetAtItsAddress) {
  const ULONG loop = static_cast<ULONG>(LineAddress(kLoopLine));
  struct Case {
    const char* file;
    LONG line, kind;
    ULONG address;
  };
  const ULONG back = static_cast<ULONG>(LineAddress(kReturnLine));
  for (const Case& c : {Case{"lines.c", kLoopLine, fxtrigger::kSoft, loop},
                        Case{"D:\\w\\src\\lines.c", kReturnLine, fxtrigger::kHard, back}}) {
    SCOPED_TRACE(c.line);
    events_->target.eventAddresses.clear();
    ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR(c.file).m_str, c.line, c.kind, 0), S_OK);
    ASSERT_EQ(events_->target.eventAddresses.size(), 1u);
    EXPECT_EQ(events_->target.eventAddresses[0], c.address);
    pilothub::IEventInfo* stored = Stored().back();
    EXPECT_EQ(Field<LONG>(stored, &pilothub::IEventInfo::get_Enabled), 1);
    EXPECT_EQ(Field<LONG>(stored, &pilothub::IEventInfo::get_EventType), c.kind);
    EXPECT_EQ(static_cast<ULONG>(Field<LONG>(stored, &pilothub::IEventInfo::get_AddressSValue)), c.address);
    EXPECT_EQ(Field<LONG>(stored, &pilothub::IEventInfo::get_LineS), c.line);
  }
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(events_->ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 1);
  EXPECT_EQ(events_->ev->ResourceManager().GetUsed(fxtrigger::kHard, -1), 1);

  ULONG found = 0;
  ASSERT_EQ(events_->ev->FindBreakAtLine(CComBSTR("lines.c").m_str, kLoopLine, &found), S_OK);
  EXPECT_NE(found, 0u);
  ULONG atAddress = 0;
  ASSERT_EQ(events_->ev->FindBreakAtAddress(static_cast<LONG>(loop), &atAddress), S_OK);
  EXPECT_EQ(atAddress, found);
  EXPECT_TRUE(zui::MessageBoxLog().empty()) << "no position-independent section in the program";
}

// A line without code: asked as it is, the break is kept unset and nothing
// is sent; resolved to the statement that holds the line, it moves to the
// line where the statement's code stands.
TEST_F(LineEventsOnAProgram, ALineWithoutCodeIsKeptUnsetOrMovedToItsStatement) {
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kCallHeadLine, fxtrigger::kSoft, 0), S_OK);
  EXPECT_TRUE(events_->target.eventAddresses.empty());
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Field<LONG>(Stored()[0], &pilothub::IEventInfo::get_Enabled), 0);
  EXPECT_EQ(events_->ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 0);

  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kCallHeadLine, fxtrigger::kHard, 1), S_OK);
  ASSERT_EQ(events_->target.eventAddresses.size(), 1u);
  EXPECT_EQ(events_->target.eventAddresses[0], static_cast<ULONG>(LineAddress(kCallEndLine)));
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Field<LONG>(Stored()[1], &pilothub::IEventInfo::get_Enabled), 1);
  EXPECT_EQ(Field<LONG>(Stored()[1], &pilothub::IEventInfo::get_LineS), kCallEndLine);
}

// An event point over one line takes the line's address as a one-address
// condition; a file that is not the program's is kept unset.
TEST_F(LineEventsOnAProgram, AnEventPointAtALine) {
  ASSERT_EQ(events_->ev->AddEventAtLines(CComBSTR("lines.c").m_str, kLoopLine, kLoopLine, 0, 0), S_OK);
  ASSERT_EQ(events_->target.eventAddresses.size(), 1u);
  EXPECT_EQ(events_->target.eventAddresses[0], static_cast<ULONG>(LineAddress(kLoopLine)));
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Field<LONG>(Stored()[0], &pilothub::IEventInfo::get_EventType), fxtrigger::kEvent);
  EXPECT_EQ(Field<SHORT>(Stored()[0], &pilothub::IEventInfo::get_AddressCondition), 1);

  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("other.c").m_str, kLoopLine, fxtrigger::kSoft, 0), S_OK);
  EXPECT_EQ(events_->target.eventAddresses.size(), 1u);
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Field<LONG>(Stored()[1], &pilothub::IEventInfo::get_Enabled), 0);
}

using fxfake::LineImageBlocks;

// The same program linked for a VornD2 with the start-up, loaded into the
// simulator through the local target object (TetherHere over the
// simulator front and core), which is the target of the event objects.
class LineBreaksOnTheSimulator : public LineEventsOnAProgram {
 protected:
  static constexpr int kPc = 0;

  std::vector<std::string> Inputs() const override { return {"VornD2.lcf", "cVornstart.rel"}; }
  void SetUp() override {
    LineEventsOnAProgram::SetUp();
    if (HasFatalFailure()) return;
    // The program's bytes as qrhex writes them.
    const std::string work = sandbox().root() + "/work";
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC"};
    if (const char* drives = std::getenv("ZELT_DRIVES")) env.push_back(std::string("ZELT_DRIVES=") + drives);
    const e2e::Outcome hex = e2e::RunProgram(std::string(ZELT_RUN_TREE) + "/bin/qrhex",
                                             {"qrhex", "-$", "-Fs32", "lines.abs"}, env, work, work + "/qrhex.log");
    ASSERT_EQ(hex.status, 0) << hex.text;
    blocks_ = LineImageBlocks(sandbox().readFile("work/lines.s32"));
    ASSERT_FALSE(blocks_.empty());
    ASSERT_NO_FATAL_FAILURE(sim_.Load());
    ASSERT_NO_FATAL_FAILURE(Loaded());
  }
  // The program loaded into the new local target object and the PC at its
  // start; the object is the target of the event objects.
  void Loaded() {
    object_ = sim_.object;
    ASSERT_NO_FATAL_FAILURE(fxfake::WriteImage(object_, blocks_));
    LONG start = -1;
    ASSERT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR("_startup").m_str, &start));
    SetRegister(kPc, start);

    fxtrigger::KeepTarget(object_);
    pilothub::SetSessionTarget(object_);
  }
  void Disconnect() {
    pilothub::SetSessionTarget(nullptr);
    fxtrigger::ForgetTarget();
    sim_.Disconnect();
    object_ = nullptr;
  }
  // The addresses of the break points the simulator's core holds.
  std::vector<ULONG> CoreBreaks() {
    auto getBreak = reinterpret_cast<simfront::GetBreakFn>(GetProcAddress(sim_.front, "GetBreak"));
    EXPECT_NE(getBreak, nullptr);
    std::vector<ULONG> found;
    for (int number = 0; getBreak && number <= 255; ++number) {
      simfront::Word address = 0;
      simfront::Status status = 0;
      if (getBreak(number, &address, &status) == simfront::kDone) found.push_back(address);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  void TearDown() override {
    pilothub::SetSessionTarget(nullptr);
    if (events_) events_->Stop();
    events_.reset();
    sim_.Unload();
    LineEventsOnAProgram::TearDown();
  }

  template <typename I>
  I* Service(int kind) {
    return static_cast<I*>(object_->GetInterface(kind));
  }
  long Register(int id) { return fxfake::ReadTargetRegister(object_, id); }
  void SetRegister(int id, long value) { fxfake::WriteTargetRegister(object_, id, value); }
  std::vector<unsigned char> Read(ULONG address, int length) {
    return fxfake::ReadTargetMemory(object_, address, length);
  }
  // Runs until the target has stopped at an address (the run starts on a
  // thread of the simulator, so a stop elsewhere is not awaited); the limit
  // only ends a hung test.
  void RunTo(LONG address) {
    auto* run = Service<CTetherExecution>(kTetherExecution);
    ASSERT_EQ(0, run->Go(0, 0));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    ULONG status = 1;
    while (std::chrono::steady_clock::now() < limit) {
      run->GetStatus(&status);
      if ((status & 1) == 0 && Register(kPc) == address) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(0u, status & 1) << "still running";
    EXPECT_EQ(Register(kPc), address);
  }

  fxfake::SimTarget sim_;
  fxfake::ImageBlocks blocks_;
  CTetherObject* object_ = nullptr;
};

// A software break at the loop's line stops the run from the start-up
// there, before the loop.  Removed, and a break asked at the head of the
// call moved to the call's line, the run goes on to that line, which it
// reaches after the ten rounds of the loop.
TEST_F(LineBreaksOnTheSimulator, TheRunStopsAtTheLinesBreak) {
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kLoopLine, fxtrigger::kSoft, 0), S_OK);
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Field<LONG>(Stored()[0], &pilothub::IEventInfo::get_Enabled), 1);
  RunTo(LineAddress(kLoopLine));

  ASSERT_EQ(events_->ev->RemoveEventItems(CComVariant(events_->ev->m_Events.TokenAt(0))), S_OK);
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kCallHeadLine, fxtrigger::kSoft, 1), S_OK);
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Field<LONG>(Stored()[0], &pilothub::IEventInfo::get_LineS), kCallEndLine);
  RunTo(LineAddress(kCallEndLine));
  LONG counter = -1;
  ASSERT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR("_counter").m_str, &counter));
  EXPECT_EQ(Read(static_cast<ULONG>(counter), 2), (std::vector<unsigned char>{45, 0})) << "0 + 1 + ... + 9";
}

// Removing every item clears the simulator's break points: the run passes
// the loop's line and stops only at the break added afterwards, in add,
// which the loop calls first with a counter of 0.
TEST_F(LineBreaksOnTheSimulator, RemovingAllItemsLeavesNoBreakInTheSimulator) {
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kLoopLine, fxtrigger::kSoft, 0), S_OK);
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kCallEndLine, fxtrigger::kSoft, 0), S_OK);
  std::vector<ULONG> both = {static_cast<ULONG>(LineAddress(kLoopLine)), static_cast<ULONG>(LineAddress(kCallEndLine))};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(CoreBreaks(), both);

  ASSERT_EQ(events_->ev->RemoveAllItems(), S_OK);
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(CoreBreaks(), std::vector<ULONG>{});
  EXPECT_EQ(events_->ev->ResourceManager().GetUsed(fxtrigger::kSoft, -1), 0);

  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kReturnLine, fxtrigger::kSoft, 0), S_OK);
  EXPECT_EQ(CoreBreaks(), std::vector<ULONG>{static_cast<ULONG>(LineAddress(kReturnLine))});
  RunTo(LineAddress(kReturnLine));
  LONG counter = -1;
  ASSERT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR("_counter").m_str, &counter));
  EXPECT_EQ(Read(static_cast<ULONG>(counter), 2), (std::vector<unsigned char>{0, 0}));
}

// The breaks saved to the profile are set again by loading it on a new
// target object after a reconnection, and the run stops at them.
TEST_F(LineBreaksOnTheSimulator, LoadingTheProfileAfterAReconnectionSetsTheSavedBreaksAgain) {
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kLoopLine, fxtrigger::kSoft, 0), S_OK);
  ASSERT_EQ(events_->ev->AddEventAtLine(CComBSTR("lines.c").m_str, kCallEndLine, fxtrigger::kSoft, 0), S_OK);
  const std::vector<ULONG> saved = CoreBreaks();
  ASSERT_EQ(saved.size(), 2u);
  ASSERT_EQ(events_->ev->SaveProfile(), S_OK);

  // The connection ends with the event object; a new one on a new target.
  events_->ev.reset();
  Disconnect();
  ASSERT_NO_FATAL_FAILURE(sim_.Connect());
  ASSERT_NO_FATAL_FAILURE(Loaded());
  EXPECT_EQ(CoreBreaks(), std::vector<ULONG>{}) << "a new target starts without breaks";
  events_->ev = std::make_unique<fxtrigger::CEventFunctionCommon>();
  for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) events_->ev->ResourceManager().SetMax(kind, 4);
  ASSERT_EQ(events_->ev->LoadProfile(), S_OK);
  ASSERT_EQ(Stored().size(), 2u);
  for (pilothub::IEventInfo* event : Stored()) EXPECT_EQ(Field<LONG>(event, &pilothub::IEventInfo::get_Enabled), 1);
  EXPECT_EQ(CoreBreaks(), saved);
  RunTo(LineAddress(kLoopLine));
}

}  // namespace
}  // namespace fxtest
