// The automatic-variable window over the real object-file manager (the
// program symbols/symstore/testdata/progfull.abs of prog.c), with the call
// stack, the source text and the variable objects doubled: which names the
// last source lines before the stop bring, which items a new stop keeps,
// and the window as it is drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "addin.h"
#include "addin/addin.h"
#include "classregistry.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/fakevariable.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "gdi/raster.h"
#include "mfc/ctrl.h"
#include "model/composite.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/snapshot.h"
#include "watch/pagemanager.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/module.h"
#include "window/autovar.h"
#include "world.h"

namespace evautovar {
namespace {

using exprview::VariableDecorator;
using exprview::WatchManager;

class QuietWindow : public exprview::PageWindow {
 public:
  void InsertEntry(VariableDecorator*, VariableDecorator*, VariableDecorator*, bool) override {}
  void RemoveEntry(VariableDecorator*) override {}
  void RedrawItems() override {}
  void ExpandStateChanged(VariableDecorator*) override {}
  void ClearEntries() override {}
  VariableDecorator* GetTopEntry() override { return top; }
  void SetTopEntry(VariableDecorator* item) override { top = item; }
  bool BeginBulk(std::uint32_t) override { return true; }
  bool StepBulk(std::uint32_t) override { return true; }
  void EndBulk() override {}
  VariableDecorator* top = nullptr;
};

class AutoVariablesOverTheProgram : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    CoInitialize(nullptr);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf_ = zc::MakeObject<symstore::COmf>();
    sandbox().writeFile("progfull.abs", Testdata("progfull.abs"));
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR("C:\\progfull.abs").m_str));
    source_ = Lines(Testdata("prog.c"));
    vars_ = std::make_unique<dbgfake::FakeVariableClass>();

    editor_ = dbgfake::NewScripted();
    editor_->members["GetSourceLineText"] = [this](dbgfake::ScriptArgs& a) {
      const LONG first = static_cast<LONG>(dbgfake::ScriptedObject::Number(*a[1]));
      const LONG last = static_cast<LONG>(dbgfake::ScriptedObject::Number(*a[2]));
      asked_.push_back(dbgfake::ScriptedObject::Text(*a[0]) + " " + std::to_string(first) + "-" + std::to_string(last));
      std::string text;
      for (LONG line = first; line <= last && line <= static_cast<LONG>(source_.size()); ++line)
        text += source_[static_cast<std::size_t>(line - 1)] + "\r\n";
      dbgfake::ScriptedObject::PutText(*a[3], text.c_str());
      return S_OK;
    };
    host_->acceptRegistrations = true;
    host_->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf_.Get()));
    host_->SetObject("TextDesk.SourceService", editor_.Get());
    target_->framesAsUI4 = true;
    target_->frames = {{"main()", 28, Start("main") + 4, "prog.c"}, {"", 0, 0, ""}};

    exprview::Addin() = exprview::AddinState();
    exprview::Addin().app = static_cast<zaddin::IApplication*>(host_.Get());
    exprview::Addin().manager = target_.Get();
    exprview::Addin().execution = target_.Get();
  }
  void TearDown() override {
    WatchManager::Free();
    exprview::RamMonitor::Free();
    exprview::FreeWatchModel();
    exprview::Addin() = exprview::AddinState();
    vars_.reset();
    omf_ = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }
  static std::string Testdata(const char* name) {
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  LONG Start(const char* function) {
    auto f = zc::MakeObject<symstore::COmfFunction>();
    LONG start = -1;
    EXPECT_EQ(S_OK, f->AttachByName(CComBSTR(function).m_str));
    f->GetStartAddress(&start);
    return start;
  }
  // The type object of a symbol (a local one of main when asked).
  zc::ComPtr<IDispatch> SymbolType(const char* name, bool local) {
    auto symbol = zc::MakeObject<symstore::COmfSymbol>();
    const HRESULT hr = local ? symbol->AttachInFunction(CComBSTR(name).m_str, Start("main"))
                             : symbol->AttachByName(CComBSTR(name).m_str);
    EXPECT_EQ(S_OK, hr) << name;
    IDispatch* type = nullptr;
    symbol->GetType(&type);
    zc::ComPtr<IDispatch> held;
    held.Attach(type);
    return held;
  }
  // p (a Point) and total as the program has them.
  void ScriptVariables() {
    dbgfake::VariableScript& p = vars_->scripts["p"];
    p.kind = 11;
    p.typeObject = SymbolType("p", true);
    vars_->scripts["(p).x"].texts = {{0, "1"}};
    vars_->scripts["(p).y"].texts = {{0, "2"}};
    dbgfake::VariableScript& total = vars_->scripts["total"];
    total.typeObject = SymbolType("total", false);
    total.texts = {{0, "3"}};
  }
  static std::vector<std::string> Names(const exprview::FrameList& list) {
    std::vector<std::string> names;
    for (VariableDecorator* item : list) {
      std::string name;
      item->GetName(name, false);
      names.push_back(name);
    }
    return names;
  }

  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
  std::unique_ptr<dbgfake::FakeVariableClass> vars_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<dbgfake::ScriptedObject> editor_;
  std::vector<std::string> source_;
  std::vector<std::string> asked_;
};

TEST_F(AutoVariablesOverTheProgram, TheMentionedLocalsAndGlobalsAreShownAndAChangedTypeMakesANewItem) {
  ScriptVariables();
  // The first stop: total still has the type of another variable.
  dbgfake::VariableScript& total = vars_->scripts["total"];
  total.kind = 11;
  total.typeObject = SymbolType("state", false);
  QuietWindow window;
  exprview::PageManager* page = WatchManager::Get().CreateList(WatchManager::kAutoVariable, &window);
  ASSERT_NE(nullptr, page);
  exprview::FrameList list;
  exprview::FillAutoVariables(list, page);
  // Stopped on line 28 of main: lines 24-28.  The local pair is not
  // mentioned there; the global total is, and follows the locals.
  EXPECT_EQ((std::vector<std::string>{"prog.c 24-28"}), asked_);
  ASSERT_EQ((std::vector<std::string>{"p", "total"}), Names(list));
  VariableDecorator* p = list[0];
  ASSERT_NE(nullptr, list[1]->AsComposite());

  // The next stop at the same place: p keeps its item; total's item has
  // a type the program's total no longer has, so a new variable is made.
  const int made = vars_->made;
  exprview::FillAutoVariables(list, page);
  EXPECT_EQ(1, vars_->made - made);
  EXPECT_EQ((std::vector<std::string>{"total", "p"}), Names(list));
  EXPECT_EQ(p, list[1]);
  // With the types alike again nothing is made.
  total.kind = 0;
  total.typeObject = SymbolType("total", false);
  exprview::FillAutoVariables(list, page);
  exprview::FillAutoVariables(list, page);
  EXPECT_EQ(1, vars_->made - made);
  EXPECT_EQ(2u, list.size());
  for (VariableDecorator* item : list) page->DestroyDetached(item);
}

// The window on the host doubles, drawn: the frame combo with the
// selected frame and the expanded structure p over total.
class AutoVarWindowPicture : public AutoVariablesOverTheProgram {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    AutoVariablesOverTheProgram::SetUp();
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(EXPRVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    ASSERT_TRUE(mdi_.Create("AutoVarPicture"));
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.RamtraceCommand", static_cast<pilothub::IRamtraceCommand*>(ramtrace_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cueHost_.Get()));
    host_->SetObject("SymStore.Evaluate", static_cast<symstore::IEvaluate*>(evaluate_.Get()));
    exprview::Addin() = exprview::AddinState();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 7));
    connected_ = true;
  }
  void TearDown() override {
    exprview::DestroyBars();
    if (connected_) connect_->OnDisconnection();
    mdi_.Destroy();
    AutoVariablesOverTheProgram::TearDown();
    zgdi::SetRasterEnabled(false);
  }

  dbgfake::MdiHost mdi_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cueHost_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeEvaluate>> evaluate_ = zc::MakeObject<dbgfake::FakeEvaluate>();
  zc::ComPtr<zc::ComObject<exprview::CConnect>> connect_ = zc::MakeObject<exprview::CConnect>();
  bool connected_ = false;
};

TEST_F(AutoVarWindowPicture, TheFrameComboAndAnExpandedStructure) {
  ScriptVariables();
  ASSERT_TRUE(exprview::GetAutoVarBar());
  exprview::CAutoVarBar* bar = exprview::Addin().autoVarBar;
  ASSERT_NE(nullptr, bar);
  // The frames in the combo, the empty text named.
  CComboBox* combo = bar->FrameCombo();
  ASSERT_EQ(2, combo->GetCount());
  CString text;
  combo->GetLBText(1, text);
  EXPECT_EQ("<Unknown>", std::string(text));
  EXPECT_EQ(0, combo->GetCurSel());
  exprview::PageManager* page = bar->Window()->Page();
  VariableDecorator* p = page->FirstItem();
  ASSERT_NE(nullptr, p);
  std::string name;
  p->GetName(name, false);
  ASSERT_EQ("p", name);
  ASSERT_NE(nullptr, p->AsComposite());
  p->AsComposite()->SelectAll(true);
  ASSERT_TRUE(page->ExpandMembers(p));
  page->SetExpandState(1, p);

  // Tall enough for the rows in the window's 14-point font.
  bar->SetWindowPos(nullptr, 0, 0, 360, 200, SWP_NOMOVE | SWP_NOZORDER);
  bar->Window()->SelectSetFirstVisible(bar->Window()->GetRootItem());
  bar->Invalidate(TRUE);
  bar->Window()->Invalidate(TRUE);
  bar->UpdateWindow();
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(bar->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, EXPRVIEW_GOLDEN_DIR, "autovar_window.png"));
}

}  // namespace
}  // namespace evautovar
