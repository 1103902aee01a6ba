// The event object asking the real object-file manager, with a program our
// toolchain built loaded, whether a software break lies in the
// position-independent section.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixture.h"
#include "oleaut/bstr.h"
#include "symstore/iomf.h"
#include "symstore/omfobject.h"
#include "testkit/dialogs.h"
#include "world.h"

namespace fxtest {
namespace {

class PicQuestionOnAProgram : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    events_ = std::make_unique<Events>();
    events_->Start();
    omf = zc::MakeObject<symstore::COmf>();
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/prog.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile("prog.abs", bytes.str());
    ASSERT_EQ(S_OK, omf->Load(CComBSTR("C:\\prog.abs").m_str));
    events_->host->objects["SymStore.Omf"] = zc::ComPtr<IDispatch>(static_cast<symstore::IOmf*>(omf.Get()));
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    events_->Stop();
    events_.reset();
    omf = nullptr;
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
  };
  std::unique_ptr<Events> events_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
};

// The toolchain's program has no position-independent section: the
// manager answers "no" for its code and the break is set without a question.
TEST_F(PicQuestionOnAProgram, NoSectionNoQuestion) {
  LONG main = -1;
  ASSERT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR("_main").m_str, &main));
  EXPECT_EQ(omf->IsPicSectionAddress(main), S_FALSE);
  ASSERT_EQ(events_->ev->AddBreakAtAddress(main, fxtrigger::kSoft), S_OK);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  std::size_t stored = 0;
  for (std::size_t i = 0; i < events_->ev->m_Events.Size(); ++i)
    if (events_->ev->m_Events.At(i)) ++stored;
  EXPECT_EQ(stored, 1u);
}

}  // namespace
}  // namespace fxtest
