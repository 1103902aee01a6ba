// The symbol window over the real object-file manager with a program of its
// tests (symbols/symstore/testdata/progfull.abs, prog.c and util.c with all
// their debug information): the names, kinds and places the pages show.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../src/addin.h"
#include "../../src/nameview.h"
#include "classregistry.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "win/module.h"
#include "world.h"

namespace nvreal {
namespace {

class SymbolWindowRealProgram : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(NAMEVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf = zc::MakeObject<symstore::COmf>();
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/progfull.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile("progfull.abs", bytes.str());
    ASSERT_EQ(S_OK, omf->Load(CComBSTR("C:\\progfull.abs").m_str));
    ASSERT_TRUE(mdi_.Create("NameViewRealTest"));
    nameview::Addin() = nameview::AddinState();
    target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    windowHost_ = zc::MakeObject<dbgfake::FakeHost>();
    windowHost_->acceptRegistrations = true;
    windowHost_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    windowHost_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    windowHost_->SetObject("PilotHubLib.RegisterCommand", static_cast<pilothub::IRegisterCommand*>(target_.Get()));
    windowHost_->SetObject("CueHost.Service", cue.Get());
    windowHost_->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf.Get()));
    connect_ = zc::MakeObject<nameview::CConnect>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(windowHost_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
  }
  void TearDown() override {
    if (connect_) connect_->OnDisconnection();
    connect_ = nullptr;
    mdi_.Destroy();
    nameview::Addin() = nameview::AddinState();
    omf = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }
  // Stopped in a function: the selected frame's address is its start.
  LONG StopIn(const char* function, LONG frameBase) {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    LONG start = -1;
    EXPECT_EQ(S_OK, f->AttachByName(CComBSTR(function).m_str));
    f->GetStartAddress(&start);
    target_->selectedAddress = start;
    target_->selectedFunction = function;
    target_->frameBase = frameBase;
    return start;
  }
  nameview::CNameView* Open() {
    nameview::Addin().service->OpenWindow();
    nameview::CNameView* view = nameview::Window::View();
    if (view) view->RefreshPage();
    return view;
  }
  static std::string Rows(nameview::CSymbolPage* page) {
    std::string out;
    for (int row = 0; row < page->GetItemCount(); ++row) {
      for (std::size_t c = 0; c < page->ColumnKeys().size(); ++c)
        out += (c ? "|" : "") + page->Item(row)->GetColumnText(static_cast<int>(c));
      out += "\n";
    }
    return out;
  }

  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> windowHost_;
  zc::ComPtr<zc::ComObject<nameview::CConnect>> connect_;
};

TEST_F(SymbolWindowRealProgram, PagesOfAProgramStoppedInMain) {
  target_->selectedAddress = StopIn("main", 0xFF00) + 0x20;
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  // Globals of both modules, prog.c's static, main's local at frame base + 4.
  EXPECT_EQ(
      "total|int||00000094|00000002\n"
      "state|struct flags||00000096|00000002\n"
      "scale|int||0000009C|00000002\n"
      "hits|int|P|00000098|00000002\n"
      "p|Point|P|0000FF04|00000004\n",
      Rows(view->SelectedPage()));
  view->SelectPage(nameview::kFunctionPage);
  EXPECT_EQ(
      "bump|int||00000007 - 00000016|00000010\n"
      "main|int||00000017 - 0000007F|00000069\n"
      "twice|int||00000080 - 00000091|00000012\n"
      "add|int|P|00000000 - 00000006|00000007\n",
      Rows(view->SelectedPage()));
  view->SelectedPage()->SortByColumn(3);
  EXPECT_EQ("add", view->SelectedPage()->Item(0)->GetName());
  view->SelectPage(nameview::kModulePage);
  EXPECT_EQ(
      "prog_c|code|00000000 - 0000007F|00000080\n"
      "prog_c|data|00000092 - 00000099|00000008\n"
      "util_c|code|00000080 - 00000091|00000012\n"
      "util_c|data|0000009A - 0000009B|00000002\n"
      "util_c|data|0000009C - 0000009D|00000002\n",
      Rows(view->SelectedPage()));
  view->SelectPage(nameview::kMacroPage);
  EXPECT_EQ("_CVorn_VERSION|470\n", Rows(view->SelectedPage()));
  view->SelectPage(nameview::kLabelPage);
  nameview::CSymbolPage* labels = view->SelectedPage();
  nameview::FindRequest find{"_MA", false, false, false};
  ASSERT_TRUE(labels->Find(find));
  EXPECT_EQ("_main|code||00000017", Rows(labels).substr(Rows(labels).find("_main"), 20));
  EXPECT_EQ("_main", labels->Item(labels->SelectedRows().front())->GetName());
}

TEST_F(SymbolWindowRealProgram, AnotherFunctionsFrameBringsItsModuleAndLocals) {
  target_->selectedAddress = StopIn("main", 0xFF00) + 0x20;
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  target_->selectedAddress = StopIn("twice", 0xFE00) + 6;
  CComVariant none;
  nameview::HandleNotify(0x2012, none, none);
  EXPECT_EQ(
      "total|int||00000094|00000002\n"
      "state|struct flags||00000096|00000002\n"
      "scale|int||0000009C|00000002\n"
      "uses|int|P|0000009A|00000002\n"
      "r|int|P|uncertain<<Register>>|00000002\n"
      "v|int|P|0000FE04|00000002\n",
      Rows(view->SelectedPage()));
  // The reader gives r no register (index -1): names known or not, it stays uncertain.
  for (LONG index = 0; index < 64; ++index) target_->registerNames[index] = "R" + std::to_string(index);
  EXPECT_EQ(-1, view->SelectedPage()->Item(4)->Facts().registerIndex);
  EXPECT_EQ("uncertain<<Register>>", view->SelectedPage()->Item(4)->GetColumnText(3));
  view->SelectPage(nameview::kFunctionPage);
  EXPECT_EQ(3, view->SelectedPage()->GetItemCount());  // util.c has no static function
}

}  // namespace
}  // namespace nvreal
