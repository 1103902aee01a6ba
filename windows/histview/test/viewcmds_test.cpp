// The trace view's commands over the doubles: find without wrap, the
// debug item of a record entered into the event window, the source jump,
// copy without the live flag, the export's formatted filter, print and
// the enabling of print on an empty trace.
#include <filesystem>
#include <string>
#include <vector>

#include "debuggerfakes/debugitem.h"
#include "debuggerfakes/editjump.h"
#include "debuggerfakes/scripted.h"
#include "oleaut/bstr.h"
#include "shell/clipboard.h"
#include "support.h"
#include "testkit/shell.h"
#include "testkit/ui.h"
#include "tracedoc.h"
#include "traceview.h"
#include "win/atomicfile.h"
#include "zelt/editjump.h"

namespace hvtest {
namespace {

using dbgfake::FakeEditJump;
using histview::CTraceView;

// Puts each test in front of an open trace view whose two host objects are scripted doubles. Tests
// set m_selLine or the trace data directly, send commands through OnCmdMsg, and then read the
// selection or what the doubles recorded.
class ViewCommandTest : public HistViewTest {
 protected:
  // The doubles are scripted and registered before Connect, so whatever is looked up from then on
  // finds them. A failed ASSERT in here makes googletest skip the test body, which is why the
  // tests use view_ without a check.
  void SetUp() override {
    HistViewTest::SetUp();
    for (const char* member : {"EntryByPilotAgent"}) events_->Answer(member, S_OK);
    for (const char* member : {"OpenSource", "FilePrint", "FilePrintPreView"}) source_->Answer(member, S_OK);
    host_->SetObject("TriggerView.Service", events_.Get());
    host_->SetObject("TextDesk.SourceService", source_.Get());
    ASSERT_EQ(S_OK, Connect(true, 7));
    ASSERT_EQ(S_OK, Service()->OpenWindow());
    POSITION at = Doc()->GetFirstViewPosition();
    view_ = dynamic_cast<CTraceView*>(Doc()->GetNextView(at));
    ASSERT_NE(nullptr, view_);
    folder_ = (std::filesystem::temp_directory_path() / "viewcmds").string() + "/";
    // create_directories accepts a folder that already exists, so the same path serves every test.
    std::filesystem::create_directories(folder_);
  }
  // The host lets go of both doubles before the base class takes the connection down; the
  // fixture's own pointers keep them alive until it is destroyed.
  void TearDown() override {
    host_->SetObject("TriggerView.Service", nullptr);
    host_->SetObject("TextDesk.SourceService", nullptr);
    HistViewTest::TearDown();
  }
  // Sends the jump message and returns the view's answer, 1 for a match and 0 for none or for a
  // foreign kind. The cast to IDispatch comes first because LPARAM carries a bare address, which
  // must be that of this interface. SendMessage is synchronous, so the local object outlives its
  // use.
  LRESULT Find(const std::string& text, bool backward = false, LONG jumpType = 0) {
    auto jump = zc::MakeObject<FakeEditJump>();
    jump->text = text;
    jump->prev = backward ? 1 : 0;
    jump->jumpType = jumpType;
    return view_->SendMessage(0x1C01, 1, reinterpret_cast<LPARAM>(static_cast<IDispatch*>(jump.Get())));
  }
  // Routes an update request as the frame would and reads the flag left in the probe. An id that
  // no handler touches reports the probe's starting value.
  bool Enabled(UINT id) {
    zmfc::TestCmdUI probe;
    probe.m_nID = id;
    view_->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.m_bEnabled != FALSE;
  }
  zc::ComPtr<zc::ComObject<dbgfake::ScriptedObject>> events_ = zc::MakeObject<dbgfake::ScriptedObject>();
  zc::ComPtr<zc::ComObject<dbgfake::ScriptedObject>> source_ = zc::MakeObject<dbgfake::ScriptedObject>();
  CTraceView* view_ = nullptr;
  std::string folder_;
};

TEST_F(ViewCommandTest, FindRunsOneWayWithoutWrappingAndOnlyForItsOwnKind) {
  Announce(0, 9);
  view_->m_selLine = -1;
  EXPECT_EQ(1, Find("0010"));
  EXPECT_EQ(1, view_->m_selLine) << "from line 0 forward";
  view_->m_selLine = -1;
  EXPECT_EQ(1, Find("WR*", true));
  EXPECT_EQ(8, view_->m_selLine) << "from the last line backward";
  view_->m_selLine = 9;
  EXPECT_EQ(0, Find("0")) << "no wrap from the last line";
  EXPECT_EQ(9, view_->m_selLine);
  EXPECT_EQ(0, Find("0010", false, 1)) << "another jump kind is not handled";
  EXPECT_EQ(9, view_->m_selLine);
}

// With source rows shown, Previous and Next Source Line go from whatever
// row is selected (not only a source row) to the source row before or after it;
// without a selection Next starts at the top.
TEST_F(ViewCommandTest, SourceLineStepsGoFromAnyRowToTheNearestSourceRow) {
  Announce(0, 3);
  Doc()->SetRowKinds(TRUE, FALSE, TRUE);  // source and record rows
  // Starting at -1 finds the first source row, the same row that Next has to reach when nothing is
  // selected.
  const LONG source = Doc()->FindSourceRow(-1, TRUE);
  ASSERT_GE(source, 0);
  const LONG record = source + 1;
  // GetRowInfo gives 1 for a source row. The row after it must be of another kind, or the Previous
  // step below would not prove that it can start from any row.
  ASSERT_NE(1, Doc()->GetRowInfo(record, nullptr)) << "a row of another kind after the first source row";
  view_->m_selLine = -1;
  EXPECT_TRUE(Enabled(39402));
  EXPECT_FALSE(Enabled(39401));
  view_->OnCmdMsg(39402, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(source, view_->m_selLine);
  view_->m_selLine = static_cast<int>(record);
  EXPECT_TRUE(Enabled(39401));
  view_->OnCmdMsg(39401, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(source, view_->m_selLine);
  EXPECT_TRUE(Enabled(39404)) << "source rows shown";
  Doc()->SetRowKinds(FALSE, TRUE, TRUE);
  EXPECT_FALSE(Enabled(39404)) << "disassembly rows alone";
  // With record rows alone there is no source row to step to, so Next goes grey although rows are
  // still shown.
  Doc()->SetRowKinds(FALSE, FALSE, TRUE);
  EXPECT_FALSE(Enabled(39402)) << "no source rows shown";
}

TEST_F(ViewCommandTest, AnEnteredRecordGoesToTheEventWindowAsADebugItem) {
  dbgfake::DebugItemClass items;
  Announce(0, 3);
  // The fields come back in decimal in the log below: 0x1000 as 4096, 0x22 as 34, 0x33 as 51, then
  // 4.
  trace_->recordData[2] = {0x1000, 0x22, 0x33, 4, S_OK};
  view_->m_selLine = 2;
  ASSERT_TRUE(view_->CanEnterEvent());
  view_->OnCmdMsg(39398, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"SetTraceData 4096 34 51 4 7"}), items.log);
  EXPECT_EQ(1, events_->CallCount("EntryByPilotAgent"));
  // S_FALSE passes the SUCCEEDED macro, so this pins down that a mere success code is not enough
  // for a record to be entered.
  trace_->recordData[2].hr = S_FALSE;
  EXPECT_FALSE(view_->CanEnterEvent()) << "the record offers no event";
}

TEST_F(ViewCommandTest, TheSourceJumpOpensTheRecordsLineInTheEditor) {
  Announce(0, 3);
  trace_->recordSources[1] = {"C:\\src\\main.c", 42};
  trace_->recordData[1] = {0x2000, 0, 0, 4, S_OK};
  std::vector<std::string> opened;
  // Replaces the plain S_OK answer from SetUp with one that notes the arguments, each closed by a
  // semicolon, strings as text and the rest as numbers.
  source_->members["OpenSource"] = [&](dbgfake::ScriptArgs& a) {
    std::string call;
    for (VARIANT* v : a)
      call +=
          (v->vt == VT_BSTR ? dbgfake::ScriptedObject::Text(*v) : std::to_string(dbgfake::ScriptedObject::Number(*v))) +
          ";";
    opened.push_back(call);
    return S_OK;
  };
  view_->m_selLine = 0;
  EXPECT_FALSE(view_->CanJumpToSource()) << "record 0 has no source";
  view_->m_selLine = 1;
  ASSERT_TRUE(view_->CanJumpToSource());
  view_->OnCmdMsg(39560, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"5;C:\\src\\main.c;;42;8192;"}), opened);
}

TEST_F(ViewCommandTest, CopyWithoutTheLiveFlagOffersTheTextOnly) {
  dbgfake::DebugItemClass items;
  Announce(0, 3);
  // Switched off after the records are in, so the trace still has lines to copy and the flag alone
  // makes the difference.
  Doc()->SetTraceAccess(FALSE);
  view_->m_selLine = 1;
  view_->OnCmdMsg(57634, CN_COMMAND, nullptr, nullptr);
  ASSERT_TRUE(::OpenClipboard(HWND()));
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_TEXT));
  // Registering a name that is already registered returns the same format id, so this asks for the
  // very format a live copy would offer.
  EXPECT_FALSE(::IsClipboardFormatAvailable(::RegisterClipboardFormatA("Zelt Debugger")));
  ::CloseClipboard();
  // The debug item is not even created, rather than created and left off the clipboard.
  EXPECT_EQ(0, items.made);
}

TEST_F(ViewCommandTest, TheFourthExportFilterWritesTheFormattedLayoutAndPrintNeedsLines) {
  // Checked before Announce, while the trace has no lines yet.
  EXPECT_FALSE(Enabled(57607)) << "print on an empty trace";
  EXPECT_FALSE(Enabled(57609));
  Announce(0, 2);
  EXPECT_TRUE(Enabled(57607));
  const std::string formatted = folder_ + "trace.csv", plain = folder_ + "plain.csv";
  // The answer is laid down before the command, because the dialog runs inside OnCmdMsg. The
  // number is the filter chosen in it.
  zt::AnswerFileDialog({formatted}, 4);
  view_->OnCmdMsg(57604, CN_COMMAND, nullptr, nullptr);
  zt::AnswerFileDialog({plain}, 1);
  view_->OnCmdMsg(57604, CN_COMMAND, nullptr, nullptr);
  std::string a, b;
  ASSERT_TRUE(zw::ReadWholeFile(formatted, a));
  ASSERT_TRUE(zw::ReadWholeFile(plain, b));
  // The name ends in .csv and still no comma is written, so the chosen filter decides the layout
  // and not the extension.
  EXPECT_EQ(std::string::npos, a.find(',')) << a;
  EXPECT_NE(std::string::npos, b.find("0,0000,")) << b;
  view_->OnCmdMsg(57607, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(1, source_->CallCount("FilePrint"));
}

TEST_F(ViewCommandTest, TheContextMenuShowsTheHostsKeysAndTheUploadItemOfTheState) {
  // The host is asked under its own ids, which can differ from the menu's: 54003 supplies the key
  // for item 39394, while 57634 is the same on both sides.
  host_->keys[54003] = "Ctrl+L";
  host_->keys[39175] = "F9 ";
  host_->keys[57634] = "Ctrl+C";
  CMenu menu;
  CMenu* popup = nullptr;
  ASSERT_TRUE(view_->BuildContextMenu(menu, popup));
  const auto text = [&](UINT id) {
    CString t;
    // An id that is not in the menu leaves the string empty, which is how the last check sees that
    // the item is gone.
    popup->GetMenuString(id, t, MF_BYCOMMAND);
    return std::string(t);
  };
  EXPECT_EQ("C&lear the Trace\tCtrl+L", text(39394)) << "asked as 54003";
  EXPECT_EQ("&Enter to the Event Window\tF9", text(39398)) << "asked as 39175, blanks trimmed";
  EXPECT_EQ("&Copy\tCtrl+C", text(57634));
  EXPECT_EQ("Show &Source", text(39560)) << "no key: unchanged";
  EXPECT_EQ("&Upload", text(39393));
  EXPECT_EQ("", text(39406)) << "not busy: the stop item is removed";
}

}  // namespace
}  // namespace hvtest
