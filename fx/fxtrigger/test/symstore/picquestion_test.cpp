// The event object asking the real object-file manager, with a program our
// toolchain built loaded, whether a software break lies in the
// position-independent section: prog.abs has none, picfn.abs (a Quor
// module) puts the function sum into it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "programevents.h"
#include "oleaut/bstr.h"
#include "symstore/iomf.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "testkit/dialogs.h"
#include "world.h"

namespace fxtest {
namespace {

class PicQuestionOnAProgram : public symstoretest::World {
 protected:
  explicit PicQuestionOnAProgram(const char* file = "prog.abs") : file_(file) {}
  void SetUp() override {
    World::SetUp();
    events_ = std::make_unique<ProgramEvents>();
    events_->Start();
    omf = zc::MakeObject<symstore::COmf>();
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/" + file_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile(file_, bytes.str());
    ASSERT_EQ(S_OK, omf->Load(CComBSTR(("C:\\" + file_).c_str()).m_str));
    events_->host->objects["SymStore.Omf"] = zc::ComPtr<IDispatch>(static_cast<symstore::IOmf*>(omf.Get()));
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    events_->Stop();
    events_.reset();
    omf = nullptr;
    World::TearDown();
  }
  std::unique_ptr<ProgramEvents> events_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;

 private:
  std::string file_;
};

// The toolchain's program has no position-independent section: the
// manager answers "no" for its code and the break is set without a question.
TEST_F(PicQuestionOnAProgram, NoSectionNoQuestion) {
  LONG main = -1;
  ASSERT_EQ(S_OK, omf->GetSymbolAddress(CComBSTR("_main").m_str, &main));
  EXPECT_EQ(omf->IsPicSectionAddress(main), S_FALSE);
  ASSERT_EQ(events_->ev->AddBreakAtAddress(main, fxtrigger::kSoft), S_OK);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ(events_->Stored().size(), 1u);
}

class PicQuestionInThePicSection : public PicQuestionOnAProgram {
 protected:
  PicQuestionInThePicSection() : PicQuestionOnAProgram("picfn.abs") {}
};

// A software break in the position-independent section asks first: "No"
// stores nothing, "Yes" sets it; a hardware break there is not asked about.
TEST_F(PicQuestionInThePicSection, TheUserDecides) {
  auto sum = zc::MakeObject<symstore::COmfFunction>();
  ASSERT_EQ(S_OK, sum->AttachByName(CComBSTR("sum").m_str));
  LONG start = -1;
  ASSERT_EQ(S_OK, sum->GetStartAddress(&start));
  ASSERT_EQ(omf->IsPicSectionAddress(start), S_OK);
  events_->manager->strings[11460] = "In the PIC section. Set?";

  zt::AnswerMessageBoxes({IDNO});
  EXPECT_EQ(events_->ev->AddBreakAtAddress(start, fxtrigger::kSoft), S_OK);
  EXPECT_EQ(events_->Stored().size(), 0u);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "In the PIC section. Set?");
  EXPECT_EQ(zui::MessageBoxLog()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));

  zt::AnswerMessageBoxes({IDYES});
  EXPECT_EQ(events_->ev->AddBreakAtAddress(start, fxtrigger::kSoft), S_OK);
  EXPECT_EQ(events_->Stored().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u) << "the answers' queue starts a new log";

  EXPECT_EQ(events_->ev->AddBreakAtAddress(start + 2, fxtrigger::kHard), S_OK);
  EXPECT_EQ(events_->Stored().size(), 2u);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
}

}  // namespace
}  // namespace fxtest
