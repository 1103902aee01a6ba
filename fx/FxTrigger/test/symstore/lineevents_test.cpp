// Breaks and event points added at source lines of a program the run
// tree's toolchain compiled (symbols/symstore/testdata/lines.c), with the
// debugger server's own event objects resolving the lines through the real
// object-file manager: what is stored and what the target is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "fixture.h"
#include "oleaut/bstr.h"
#include "pilothub/dataobjects.h"
#include "pilothub/session.h"
#include "runtreeprogram.h"
#include "symstore/evalobjects.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfobject.h"
#include "symstore/omfplace.h"
#include "world.h"

namespace fxtest {
namespace {

// Lines of lines.c: the loop (16), a call over lines 17 and 18 whose line
// record stands on 18, add's return (9); 14 holds no code.
constexpr LONG kLoopLine = 16, kCallHeadLine = 17, kCallEndLine = 18, kReturnLine = 9;

// A class made through its creator function, registered under its class id.
class LineClassFactory : public zc::ComClass<LineClassFactory, IClassFactory> {
 public:
  explicit LineClassFactory(zc::CreatorFunction create) : create_(create) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override { return create_(outer, riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  zc::CreatorFunction create_;
};

class LineEventsOnAProgram : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    const symstoretest::RunTreeProgram program = symstoretest::BuildRunTreeProgram(sandbox(), "lines");
    ASSERT_TRUE(program.built) << program.log;
    // The server's data classes and the manager's model classes, registered
    // before the fixture's stand-ins: the first registration of a class id
    // serves.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<std::pair<CLSID, zc::CreatorFunction>> classes = {
        {symstore::CLSID_OmfSource, &symstore::COmfSource::CreateComObject},
        {symstore::CLSID_OmfSection, &symstore::COmfSection::CreateComObject},
        {symstore::CLSID_OmfFunction, &symstore::COmfFunction::CreateComObject},
        {symstore::CLSID_OmfSymbol, &symstore::COmfSymbol::CreateComObject},
        {symstore::CLSID_OmfModule, &symstore::COmfModule::CreateComObject},
    };
    for (const auto& [clsid, name] : {std::pair{pilothub::CLSID_EventInfo, "EventInfo"},
                                      std::pair{pilothub::CLSID_EventConnectInfo, "EventConnectInfo"},
                                      std::pair{pilothub::CLSID_SeqClearInfo, "SeqClearInfo"}}) {
      const pilothub::DataClass* c = pilothub::FindDataClass(name);
      ASSERT_NE(c, nullptr) << name;
      classes.emplace_back(clsid, c->create);
    }
    for (const auto& [clsid, create] : classes) {
      auto factory = zc::MakeObject<LineClassFactory>(create);
      DWORD cookie = 0;
      ASSERT_EQ(CoRegisterClassObject(clsid, static_cast<IClassFactory*>(factory.Get()), CLSCTX_INPROC_SERVER,
                                      REGCLS_MULTIPLEUSE, &cookie),
                S_OK);
      cookies_.push_back(cookie);
    }
    omf = zc::MakeObject<symstore::COmf>();
    evaluate = zc::MakeObject<symstore::CEvaluate>();
    ASSERT_EQ(S_OK, omf->Load(CComBSTR(program.windows.c_str()).m_str));
    source = zc::MakeObject<symstore::COmfSource>();
    ASSERT_EQ(S_OK, source->AttachByName(CComBSTR("lines.c").m_str));

    events_ = std::make_unique<Events>();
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
    for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    CoUninitialize();
    World::TearDown();
  }

  // The event object between its stand-ins, with four of each break kind.
  struct Events : EventObjectFixture {
    void TestBody() override {}
    void Start() {
      EventObjectFixture::SetUp();
      for (int kind = fxtrigger::kSoft; kind <= fxtrigger::kRSoft; ++kind) ev->ResourceManager().SetMax(kind, 4);
    }
    void Stop() { EventObjectFixture::TearDown(); }
    using EventObjectFixture::ev;
    using EventObjectFixture::host;
    using EventObjectFixture::target;
  };

  LONG LineAddress(LONG line) {
    LONG address = -1;
    EXPECT_EQ(S_OK, source->GetLineAddress(line, 0, &address)) << line;
    return address;
  }
  // The stored events, in list order.
  std::vector<pilothub::IEventInfo*> Stored() {
    std::vector<pilothub::IEventInfo*> stored;
    for (std::size_t i = 0; i < events_->ev->m_Events.Size(); ++i)
      if (events_->ev->m_Events.At(i)) stored.push_back(events_->ev->m_Events.At(i));
    return stored;
  }
  template <class T, class Getter>
  static T Field(pilothub::IEventInfo* event, Getter getter) {
    T value{};
    (event->*getter)(&value);
    return value;
  }

  std::unique_ptr<Events> events_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
  zc::ComPtr<zc::ComObject<symstore::CEvaluate>> evaluate;
  zc::ComPtr<zc::ComObject<symstore::COmfSource>> source;

 private:
  std::vector<DWORD> cookies_;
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

}  // namespace
}  // namespace fxtest
