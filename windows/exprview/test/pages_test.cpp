// The watch item lists over scripted variable objects and a recording
// window: placing, replacing, moving and removing items, member
// expansion with its bulk questions, the pages of the watch manager and
// the refreshes that debugger notifications cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "addin.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakevariable.h"
#include "model/composite.h"
#include "model/variable.h"
#include "testkit/ui.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "ui/msgbox.h"
#include "watch/pagemanager.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"

namespace evpages {
namespace {

using exprview::ItemPosition;
using exprview::PageManager;
using exprview::VariableDecorator;
using exprview::WatchManager;

std::string Entered(VariableDecorator* item) {
  std::string text;
  item->GetEnteredText(text);
  return text;
}

// Keeps the window's entries as a flat list of "parent/item" names and
// answers the bulk questions as told.
class RecordingWindow : public exprview::PageWindow {
 public:
  std::vector<std::string> log;
  std::vector<std::uint32_t> bulkAsked;
  bool bulkAnswer = true;
  std::uint32_t stopAt = ~0u;  // StepBulk refuses at this count
  int redraws = 0;

  void InsertEntry(VariableDecorator* item, VariableDecorator* parent, VariableDecorator* after, bool head) override {
    log.push_back("insert " + Entered(item) + (parent ? " under " + Entered(parent) : std::string()) +
                  (after  ? " after " + Entered(after)
                   : head ? " first"
                          : " last"));
  }
  void RemoveEntry(VariableDecorator* item) override { log.push_back("remove " + Entered(item)); }
  void RedrawItems() override { ++redraws; }
  void ExpandStateChanged(VariableDecorator*) override {}
  void ClearEntries() override { log.push_back("clear"); }
  VariableDecorator* GetTopEntry() override { return nullptr; }
  void SetTopEntry(VariableDecorator*) override {}
  bool BeginBulk(std::uint32_t count) override {
    bulkAsked.push_back(count);
    return bulkAnswer;
  }
  bool StepBulk(std::uint32_t done) override { return done < stopAt; }
  void EndBulk() override {}
};

VARIANT Short(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

class WatchPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exprview::Addin() = exprview::AddinState();
    ramtrace_->sharedLog = &vars_.log;
    exprview::RamMonitor::Get().SetLinks({ramtrace_.Get(), nullptr, nullptr});
    for (RecordingWindow& window : windows_) Manager().CreateList(WatchManager::kWatchPage, &window);
    Manager().SetWindowMaker([] { return true; });
  }
  void TearDown() override {
    WatchManager::Free();
    exprview::RamMonitor::Free();
    exprview::FreeWatchModel();
    exprview::Addin() = exprview::AddinState();
  }
  static WatchManager& Manager() { return WatchManager::Get(); }
  static PageManager* Page(int index) { return Manager().GetPageList(index); }
  static std::vector<std::string> Texts(PageManager* page) {
    std::vector<std::string> texts;
    for (VariableDecorator* item : page->Items()) texts.push_back(Entered(item));
    return texts;
  }
  dbgfake::VariableScript& Script(const std::string& expression) { return vars_.scripts[expression]; }
  void StructureScript(const std::string& name, std::vector<std::string> members) {
    auto type = dbgfake::NewType(11, "struct S");
    type->members = std::move(members);
    Script(name).kind = 11;
    Script(name).type = type;
  }
  std::vector<std::string> Refreshes() const {
    std::vector<std::string> out;
    for (const std::string& entry : vars_.log)
      if (entry.rfind("Refresh ", 0) == 0 || entry.rfind("UpdateRamtrace", 0) == 0) out.push_back(entry);
    return out;
  }

  dbgfake::FakeVariableClass vars_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeRamtrace>> ramtrace_ = zc::MakeObject<dbgfake::FakeRamtrace>();
  RecordingWindow windows_[10];
};

TEST_F(WatchPagesTest, ItemsArePlacedAtTheHeadAfterAnItemOrAtTheTail) {
  PageManager* page = Page(0);
  VariableDecorator* a = page->AddItem("a", 0, ItemPosition::Tail());
  page->AddItem("b", 0, ItemPosition::Tail());
  page->AddItem("c", 0, ItemPosition::Head());
  page->AddItem("d", 16, ItemPosition::After(a));
  EXPECT_EQ((std::vector<std::string>{"c", "a", "d", "b"}), Texts(page));
  EXPECT_EQ((std::vector<std::string>{"insert a last", "insert b last", "insert c first", "insert d after a"}),
            windows_[0].log);
  EXPECT_EQ(a, page->FindItem("A"));
  EXPECT_EQ(nullptr, page->FindItem("e"));
  // A replacement lands right after the old item with its radix.
  VariableDecorator* d = page->FindItem("d");
  VariableDecorator* copy = page->ReplaceItem(d);
  page->RemoveItem(d);
  EXPECT_EQ((std::vector<std::string>{"c", "a", "d", "b"}), Texts(page));
  EXPECT_EQ(16, copy->GetRadix());
  // An item of another page is not removed from this one.
  VariableDecorator* other = Page(1)->AddItem("x", 0, ItemPosition::Tail());
  page->RemoveItem(other);
  EXPECT_EQ(1u, Page(1)->Items().size());
}

TEST_F(WatchPagesTest, WithoutVariableObjectsNoItemIsMadeAndTheCodeIsKept) {
  vars_.refuseCreation = REGDB_E_CLASSNOTREG;
  Manager().SetCurrentList(Page(0));
  int page = -1;
  EXPECT_EQ(nullptr, Manager().AddItemToPage("counter", page));
  EXPECT_EQ(REGDB_E_CLASSNOTREG, exprview::WatchErrorState::Instance().Code());
  Manager().AddTexts({"a", "b"});
  EXPECT_TRUE(Page(0)->Items().empty());
  EXPECT_TRUE(windows_[0].log.empty());
}

TEST_F(WatchPagesTest, AddingToAPageNamesTheCurrentPageAndRefusesUnknownPages) {
  Manager().SetCurrentList(Page(3));
  int page = -1;
  ASSERT_NE(nullptr, Manager().AddItemToPage("counter", page));
  EXPECT_EQ(3, page);
  EXPECT_EQ((std::vector<std::string>{"counter"}), Texts(Page(3)));
  EXPECT_GT(windows_[3].redraws, 0);
  page = 12;
  EXPECT_EQ(nullptr, Manager().AddItemToPage("other", page));
  int found = -1;
  EXPECT_NE(nullptr, Manager().FindItemOnPages("counter", found));
  EXPECT_EQ(3, found);
  found = 2;
  EXPECT_EQ(nullptr, Manager().FindItemOnPages("counter", found));
  // Without a watch window nothing is added.
  Manager().SetWindowMaker([] { return false; });
  page = 3;
  EXPECT_EQ(nullptr, Manager().AddItemToPage("more", page));
  // Several texts at once go to the current page through the link.
  Manager().SetWindowMaker([] { return true; });
  exprview::Addin().watches->AddItems(-1, {"p", "q"});
  EXPECT_EQ((std::vector<std::string>{"counter", "p", "q"}), Texts(Page(3)));
}

TEST_F(WatchPagesTest, AStopRegistersOnlyTheCurrentAndRecordingPages) {
  Page(1)->AddItem("one", 0, ItemPosition::Tail());
  Page(2)->AddItem("two", 0, ItemPosition::Tail());
  Page(5)->AddItem("five", 0, ItemPosition::Tail());
  Page(5)->SetRecording(true);
  Manager().SetCurrentList(Page(2));
  const VARIANT none = {};
  exprview::RefreshedPages::OnNotify(0x2800, none, none);
  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  EXPECT_EQ((std::vector<std::string>{"Refresh two 1", "Refresh five 1"}), Refreshes());
  EXPECT_FALSE(exprview::RefreshedPages::IsRegistered(Page(1)));

  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2020, none, none);
  EXPECT_EQ((std::vector<std::string>{"Refresh two 8", "Refresh five 8"}), Refreshes());

  // A page that becomes the current one after the stop follows memory
  // changes too, without a full refresh (its values' history stays).
  Manager().SetCurrentList(Page(1));
  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2020, none, none);
  EXPECT_EQ((std::vector<std::string>{"Refresh two 8", "Refresh five 8", "Refresh one 8"}), Refreshes());

  // A load start empties the registration.
  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2800, none, none);
  exprview::RefreshedPages::OnNotify(0x2021, none, none);
  EXPECT_TRUE(Refreshes().empty());
}

// A memory change sent from another thread (the console's worker writing a
// variable, the symbol reader held until its notice is answered) refreshes
// the pages once the UI thread is free again, not while the sender waits.
TEST_F(WatchPagesTest, AChangeSentFromAnotherThreadRefreshesAfterItsAnswer) {
  Page(2)->AddItem("two", 0, ItemPosition::Tail());
  Manager().SetCurrentList(Page(2));
  const VARIANT none = {};
  exprview::RefreshedPages::OnNotify(0x2800, none, none);
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  vars_.Clear();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg != WM_APP) return DefWindowProcA(hwnd, msg, wp, lp);
    const VARIANT none = {};
    exprview::RefreshedPages::OnNotify(0x2020, none, none);
    return 0;
  };
  wc.lpszClassName = "WatchNoticeReceiver";
  RegisterClassA(&wc);
  HWND receiver = CreateWindowExA(0, "WatchNoticeReceiver", "", 0, 0, 0, 10, 10, HWND(), HMENU(), nullptr, nullptr);
  ASSERT_TRUE(receiver);
  std::atomic<bool> answered{false};
  std::vector<std::string> duringTheNotice;
  std::thread sender([&] {
    SendMessageA(receiver, WM_APP, 0, 0);
    answered = true;
  });
  while (!answered) {
    MSG msg;
    if (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(1);
  }
  sender.join();
  duringTheNotice = Refreshes();
  EXPECT_TRUE(duringTheNotice.empty()) << duringTheNotice.front();
  for (int turn = 0; turn < 200 && Refreshes().empty(); ++turn) {
    zt::PumpUntilIdle();
    Sleep(5);
  }
  EXPECT_EQ((std::vector<std::string>{"Refresh two 8"}), Refreshes());
  // A notice of the UI thread's own refreshes at once.
  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2020, none, none);
  EXPECT_EQ((std::vector<std::string>{"Refresh two 8"}), Refreshes());
  DestroyWindow(receiver);
}

TEST_F(WatchPagesTest, LoadsAndStopsSampleRecordingPagesAndTheSampleLimitEndsTheRecording) {
  Page(5)->AddItem("five", 0, ItemPosition::Tail());
  Page(5)->SetRecording(true);
  Manager().SetCurrentList(Page(2));
  const exprview::ValueRecorder& recorder = Page(5)->Recorder();
  const VARIANT none = {};
  // A load that ends or fails samples the recording page as a stop does.
  exprview::RefreshedPages::OnNotify(0x2801, none, none);
  exprview::RefreshedPages::OnNotify(0x2802, none, none);
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  EXPECT_EQ(3, recorder.Numbered().samples);
  // The 255th sample stops the recording with a stop box.
  while (recorder.Numbered().samples < 254) exprview::RefreshedPages::OnNotify(0x2011, none, none);
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  EXPECT_FALSE(Page(5)->IsRecording());
  EXPECT_EQ(255, recorder.Numbered().samples);
  const std::vector<zui::MessageBoxRecord> boxes = zui::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes[0].type & MB_ICONMASK);
  // Further stops take no sample.
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  EXPECT_EQ(255, recorder.Numbered().samples);
}

TEST_F(WatchPagesTest, TheTriggerStatusRefreshesTheTriggerItemAloneBetweenTheControlCodes) {
  Manager().SetCurrentList(Page(0));
  Page(0)->AddItem("a", 0, ItemPosition::Tail());
  VariableDecorator* t = Page(0)->AddItem("t", 0, ItemPosition::Tail());
  ASSERT_TRUE(exprview::RamMonitor::Get().SetTriggerItem(t));
  const VARIANT none = {};
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2400, Short(4), none);
  EXPECT_TRUE(Refreshes().empty());
  exprview::RefreshedPages::OnNotify(0x2400, Short(5), none);
  EXPECT_EQ((std::vector<std::string>{"UpdateRamtrace 2", "Refresh t 17", "UpdateRamtrace 3"}), Refreshes());
}

TEST_F(WatchPagesTest, AnItemWhoseTypeChangedIsRebuiltInPlace) {
  PageManager* page = Page(0);
  page->AddItem("a", 0, ItemPosition::Tail());
  page->AddItem("v", 10, ItemPosition::Tail());
  page->AddItem("b", 0, ItemPosition::Tail());
  ASSERT_EQ(nullptr, page->Items()[1]->AsComposite());
  Script("v").refreshAnswers = {S_FALSE};
  StructureScript("v", {"x", "y"});
  page->RefreshAll(exprview::kRefreshFull);
  ASSERT_EQ((std::vector<std::string>{"a", "v", "b"}), Texts(page));
  VariableDecorator* rebuilt = page->Items()[1];
  ASSERT_NE(nullptr, rebuilt->AsComposite());
  EXPECT_EQ(10, rebuilt->GetRadix());
  rebuilt->AsComposite()->SelectAll(true);
  windows_[0].log.clear();
  EXPECT_TRUE(page->ExpandMembers(rebuilt));
  EXPECT_EQ((std::vector<std::string>{"insert (v).x under v first", "insert (v).y under v after (v).x"}),
            windows_[0].log);
}

TEST_F(WatchPagesTest, ExpansionAsksOnceForTheWholeCountAndACancelRemovesWhatWasMade) {
  auto array = dbgfake::NewType(4, "int [100]");
  array->upperBound = 99;
  Script("arr").kind = 4;
  Script("arr").type = array;
  PageManager* page = Page(0);
  VariableDecorator* arr = page->AddItem("arr", 0, ItemPosition::Tail());
  ASSERT_NE(nullptr, arr->AsComposite());
  arr->AsComposite()->SelectAll(true);

  windows_[0].bulkAnswer = false;
  EXPECT_TRUE(page->ExpandMembers(arr));
  EXPECT_EQ((std::vector<std::uint32_t>{100}), windows_[0].bulkAsked);
  EXPECT_EQ(nullptr, arr->AsComposite()->FirstMemberItem());

  windows_[0].bulkAnswer = true;
  windows_[0].stopAt = 30;
  windows_[0].log.clear();
  page->ExpandMembers(arr);
  EXPECT_EQ(nullptr, arr->AsComposite()->FirstMemberItem());
  EXPECT_EQ(30, std::count_if(windows_[0].log.begin(), windows_[0].log.end(),
                              [](const std::string& e) { return e.rfind("remove", 0) == 0; }));

  // With the confirmation off (profile restore) nothing is asked.
  windows_[0].stopAt = ~0u;
  windows_[0].bulkAsked.clear();
  PageManager::SetBulkConfirmation(false);
  EXPECT_TRUE(page->ExpandMembers(arr));
  PageManager::SetBulkConfirmation(true);
  EXPECT_TRUE(windows_[0].bulkAsked.empty());
  EXPECT_NE(nullptr, arr->AsComposite()->FirstMemberItem());
  EXPECT_EQ("insert arr[0] under arr first", windows_[0].log.front());
  EXPECT_EQ("insert arr[1] under arr after arr[0]", windows_[0].log[1]);
}

TEST_F(WatchPagesTest, AMovedItemTakesItsMembersToTheNewPage) {
  StructureScript("s", {"a", "b"});
  PageManager* source = Page(0);
  PageManager* target = Page(1);
  VariableDecorator* anchor = target->AddItem("first", 0, ItemPosition::Tail());
  target->AddItem("last", 0, ItemPosition::Tail());
  VariableDecorator* s = source->AddItem("s", 0, ItemPosition::Tail());
  s->AsComposite()->SelectAll(true);
  ASSERT_TRUE(source->ExpandMembers(s));
  target->MoveItem(source, s, anchor);
  EXPECT_TRUE(source->Items().empty());
  EXPECT_EQ((std::vector<std::string>{"first", "s", "last"}), Texts(target));
  EXPECT_EQ(target, s->GetOwner());
  for (VariableDecorator* m = s->AsComposite()->FirstMemberItem(); m; m = s->AsComposite()->NextMemberItem())
    EXPECT_EQ(target, m->GetOwner());
  EXPECT_EQ("remove s", windows_[0].log.back());
  EXPECT_EQ("insert s after first", windows_[1].log.back());
}

TEST_F(WatchPagesTest, AReleasedListIsForgottenEverywhere) {
  Page(4)->AddItem("n", 0, ItemPosition::Tail());
  Manager().SetCurrentList(Page(4));
  RecordingWindow autoWindow;
  PageManager* autoList = Manager().CreateList(WatchManager::kAutoVariable, &autoWindow);
  const VARIANT none = {};
  exprview::RefreshedPages::OnNotify(0x2011, none, none);
  exprview::RefreshedPages::Register(autoList);
  ASSERT_TRUE(exprview::RefreshedPages::IsRegistered(Page(4)));
  PageManager* released = Page(4);
  Manager().ReleaseList(&windows_[4]);
  Manager().ReleaseList(&autoWindow);
  EXPECT_FALSE(exprview::RefreshedPages::IsRegistered(released));
  EXPECT_FALSE(exprview::RefreshedPages::IsRegistered(autoList));
  EXPECT_EQ(nullptr, Manager().GetCurrentList());
  EXPECT_EQ(nullptr, Manager().GetAutoVariableList());
  EXPECT_EQ(nullptr, Page(4));
  EXPECT_EQ(9, Manager().PageCount());
  vars_.Clear();
  exprview::RefreshedPages::OnNotify(0x2020, none, none);  // nothing names the freed lists
  EXPECT_TRUE(Refreshes().empty());
  // The next page takes the free place.
  PageManager* again = Manager().CreateList(WatchManager::kWatchPage, &windows_[4]);
  EXPECT_EQ(again, Page(4));
}

}  // namespace
}  // namespace evpages
