// Runs of real scripts: start and end, output, nesting, stop, the mode
// check of named items and the failures that must still end a run.
#include <atomic>

#include "com/marshal.h"
#include "fixture.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "ui/msgbox.h"
#include "ui/zui.h"

using namespace cuehosttest;

namespace {

// An application whose idle work runs an action (the first `times` passes).
class IdleAction : public CWinApp {
 public:
  IdleAction(std::function<void()> action, int times = 1)
      : CWinApp("cuehost_test"), action_(std::move(action)), times_(times) {}
  BOOL OnIdle(LONG) override {
    if (calls < times_) {
      ++calls;
      action_();
    }
    return FALSE;
  }
  int calls = 0;

 private:
  std::function<void()> action_;
  int times_;
};

// A host object that aggregates the free-threaded marshaler but answers
// IDispatch only on the thread that made it: a script thread cannot take
// it out of the marshalling stream.
class ThreadBoundHost : public IDispatch {
 public:
  ThreadBoundHost() { CoCreateFreeThreadedMarshaler(this, &marshaler_); }
  ~ThreadBoundHost() {
    if (marshaler_) marshaler_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IMarshal) return marshaler_->QueryInterface(riid, ppv);
    if (riid == IID_IUnknown || (riid == IID_IDispatch && GetCurrentThreadId() == owner_)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 private:
  DWORD owner_ = GetCurrentThreadId();
  IUnknown* marshaler_ = nullptr;
  std::atomic<ULONG> refs_{1};
};

std::vector<long> StartsAndEnds(const std::vector<long>& ids) {
  std::vector<long> out;
  for (long id : ids)
    if (id == cuehost::kNotifyScriptStart || id == cuehost::kNotifyScriptEnd ||
        id == cuehost::kNotifyScriptStopRequested)
      out.push_back(id);
  return out;
}

}  // namespace

class RunnerTest : public CueHostTest {};

TEST_F(RunnerTest, RunStartsOnAThreadAndEndsWithItsBroadcast) {
  const std::string path = Script("w\\T.ZIS", "Cue.AddLogString \"A\"\n");
  SHORT state = 0, automation = 0;
  ASSERT_EQ(Run(path), S_OK);
  service_->get_ScriptState(&state);
  service_->get_IsAutomation(&automation);
  EXPECT_EQ(state, -1);
  EXPECT_EQ(automation, -1);
  EXPECT_EQ(statusBar_.texts.back(), "AutoExe=" + Text(13708));
  EXPECT_EQ(output_.activated, std::vector<std::string>{Text(13702)});
  // Meanwhile nothing else starts.
  Script("w\\T.txt", "");
  for (const char* other : {"C:\\w\\T.ZIS", "C:\\w\\T.txt", "C:\\w\\n.zis"}) {
    BSTR p = zo::BstrFromAnsi(other);
    EXPECT_EQ(service_->RunScriptFile(p), S_FALSE) << other;
    SysFreeString(p);
  }
  PumpUntilEnd();
  service_->get_ScriptState(&state);
  service_->get_IsAutomation(&automation);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(automation, 0);
  EXPECT_EQ(StartsAndEnds(Broadcasts()), (std::vector<long>{0x2900, 0x2901}));
  ASSERT_EQ(output_.lines.size(), 1u);
  const OutLine& line = output_.lines[0];
  EXPECT_EQ(line.tab, Text(13702));
  EXPECT_EQ(line.file, "");
  EXPECT_EQ(line.line, 0);
  EXPECT_EQ(line.type, 0);
  EXPECT_EQ(line.text, "A\n");
  EXPECT_EQ(line.owner, 7);
  cuehost::UpdateStatusPane();
  EXPECT_EQ(statusBar_.texts.back(), "AutoExe= ");
}

TEST_F(RunnerTest, PathsThatDoNotStart) {
  Script("w\\a.txt", "");
  Script("w\\b.zis.bak", "Cue.AddLogString \"b\"\n");
  EXPECT_EQ(Run("C:\\w\\a.txt"), S_FALSE);
  EXPECT_EQ(Run("C:\\w\\none.zis"), S_FALSE);
  EXPECT_TRUE(Broadcasts().empty());
  // ".zis" in the middle is enough.
  EXPECT_EQ(RunToEnd("C:\\w\\b.zis.bak"), S_OK);
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"b\n"});
}

TEST_F(RunnerTest, LinesOfOneTextAreWrittenApart) {
  RunToEnd(Script("w\\t.zis",
                  "Cue.AddLogString \"A\" & Chr(10) & \"B\"\nCue.AddLogString \"C\" & Chr(10)\n"
                  "Cue.AddLogString \"\"\n"));
  EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"A", "B\n", "C"}));
}

TEST_F(RunnerTest, AThousandRunsEachEndForAPumpingCaller) {
  const std::string path = Script("w\\t.zis", "Cue.AddLogString \"A\"\n");
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(Run(path), S_OK) << i;
    PumpUntilEnd();
    ASSERT_EQ(host_->Count(cuehost::kNotifyScriptEnd), i + 1);
  }
  EXPECT_EQ(output_.lines.size(), 1000u);
  EXPECT_EQ(host_->Count(cuehost::kNotifyScriptStart), 1000);
}

TEST_F(RunnerTest, FailedMarshallingStillEndsTheRun) {
  const std::string path = Script("w\\t.zis", "Cue.AddLogString \"A\"\n");
  cuehost::Context().partners.appDispatch = nullptr;
  EXPECT_EQ(Run(path), S_FALSE);
  EXPECT_EQ(StartsAndEnds(Broadcasts()), (std::vector<long>{0x2900, 0x2901}));
  SHORT state = 0;
  service_->get_ScriptState(&state);
  EXPECT_EQ(state, 0);
}

TEST_F(RunnerTest, AThreadThatCannotStartItsScriptEndsTheRun) {
  const std::string path = Script("w\\t.zis", "Cue.AddLogString \"A\"\n");
  ThreadBoundHost host;
  cuehost::Context().partners.appDispatch = &host;
  EXPECT_EQ(Run(path), S_FALSE);
  EXPECT_EQ(StartsAndEnds(Broadcasts()), (std::vector<long>{0x2900, 0x2901}));
  EXPECT_EQ(cuehost::Context().state.load(), 0);
  // The next run starts normally.
  cuehost::Context().partners.appDispatch = host_.Get();
  EXPECT_EQ(RunToEnd(path), S_OK);
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"A\n"});
}

TEST_F(RunnerTest, ScriptTextKeepsItsCharacters) {
  RunToEnd(Script("w\\t.zis", "Cue.AddLogString \"\xC3\x84rger \xE6\x97\xA5\"\n"));
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"\xC3\x84rger \xE6\x97\xA5\n"});
}

TEST_F(RunnerTest, NestedScriptRunsBetweenTheLinesOfItsCaller) {
  Script("w\\b.zis", "Cue.AddLogString \"b1\"\n");
  const std::string a =
      Script("w\\a.zis", "Cue.AddLogString \"a1\"\nCue.ScriptFile \"C:\\w\\b\"\nCue.AddLogString \"a2\"\n");
  EXPECT_EQ(RunToEnd(a), S_OK);
  EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"a1\n", "b1\n", "a2\n"}));
  EXPECT_EQ(cuehost::Context().level.load(), 0);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(RunnerTest, TheEighthNestedScriptIsRefused) {
  for (int i = 0; i < 8; ++i)
    Script("w\\l" + std::to_string(i) + ".zis", "Cue.AddLogString \"" + std::to_string(i) +
                                                    "\"\nCue.ScriptFile \"C:\\w\\l" + std::to_string(i + 1) +
                                                    "\"\nCue.AddLogString \"after " + std::to_string(i) + "\"\n");
  Script("w\\l8.zis", "Cue.AddLogString \"8\"\n");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunToEnd("C:\\w\\l0.zis"), S_OK);
  const auto texts = output_.Texts();
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[7], "7\n");
  EXPECT_EQ(texts[8], "E-100-A021:" + Text(13725) + "\r\n");
  EXPECT_EQ(output_.lines[8].type, 16);
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Text(13706));
  EXPECT_EQ(boxes[0].text.rfind(Text(13724) + "C:\\w\\l7.zis\n", 0), 0u) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(Text(13709) + "Cue\n" + Text(13711) + "E-100-A021\n"), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(cuehost::Context().level.load(), 0);
}

TEST_F(RunnerTest, UserStopEndsAWaitAndTheRun) {
  const std::string path = Script("w\\t.zis", "Cue.Wait 100000\nCue.AddLogString \"after\"\n");
  zc::ComPtr<zc::ComObject<cuehost::CCommand>> command = zc::MakeObject<cuehost::CCommand>();
  // The stop command comes while the script waits: Wait runs idle work.
  IdleAction app([&] { command->OnCommand(cuehost::ID_CUE_STOP_SCRIPT); });
  zt::AnswerMessageBoxes({IDOK});
  ASSERT_EQ(Run(path), S_OK);
  PumpUntilEnd();
  EXPECT_EQ(app.calls, 1);
  EXPECT_TRUE(output_.lines.empty());
  EXPECT_EQ(StartsAndEnds(Broadcasts()), (std::vector<long>{0x2900, 0x2902, 0x2901}));
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string tail = Text(13712) + Text(13704);
  EXPECT_EQ(boxes[0].text.substr(boxes[0].text.size() - tail.size()), tail) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(Text(13710) + "1\n"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(RunnerTest, DebuggerStopEndsTheRunWithoutAnnouncingIt) {
  const std::string path =
      Script("w\\t.zis", "Cue.AddLogString \"before\"\nCue.Wait 100000\nCue.AddLogString \"after\"\n");
  zc::ComPtr<zc::ComObject<cuehost::CCommand>> command = zc::MakeObject<cuehost::CCommand>();
  VARIANT empty;
  VariantInit(&empty);
  IdleAction app([&] { EXPECT_EQ(command->OnNotify(cuehost::kNotifyDebugStopRequested, empty, empty), S_OK); });
  zt::AnswerMessageBoxes({IDOK});
  ASSERT_EQ(Run(path), S_OK);
  PumpUntilEnd();
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"before\n"});
  EXPECT_EQ(StartsAndEnds(Broadcasts()), (std::vector<long>{0x2900, 0x2901}));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  const std::string tail = Text(13712) + Text(13704);
  const std::string text = zui::MessageBoxLog()[0].text;
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(RunnerTest, WaitEndsWhenTheClockHasMovedPastItsTime) {
  const std::string path = Script("w\\t.zis",
                                  "Cue.Wait 100\nCue.AddLogString \"after\"\nCue.Wait 0\n"
                                  "Cue.AddLogString \"end\"\n");
  int idle = 0;
  IdleAction app(
      [&] {
        // Each idle pass moves the clock on by 30 ms.
        ++idle;
        sandbox().clock().advance(30);
      },
      1000);
  ASSERT_EQ(RunToEnd(path), S_OK);
  EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"after\n", "end\n"}));
  // 100 ms: past it after the fourth pass; 0 ms: after the first.
  EXPECT_EQ(idle, 5);
}

TEST_F(RunnerTest, QuitEndsTheRunWithoutADialog) {
  RunToEnd(Script("w\\t.zis", "Cue.AddLogString \"x\"\nCue.Quit 5\nCue.AddLogString \"after\"\n"));
  EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"x\n", Text(13707) + " code 5\n"}));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  output_.lines.clear();
  RunToEnd(Script("w\\q.zis", "Cue.Quit\nCue.AddLogString \"after\"\n"));
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{Text(13707) + " code 0\n"});
}

TEST_F(RunnerTest, BeepOnEndBeepsAHundredTimesOnlyForMinusOne) {
  const std::string path = Script("w\\t.zis", "Cue.AddLogString \"x\"\n");
  service_->put_BeepOnEnd(-1);
  unsigned before = zui::BeepCount();
  RunToEnd(path);
  EXPECT_EQ(zui::BeepCount() - before, 100u);
  service_->put_BeepOnEnd(1);
  before = zui::BeepCount();
  RunToEnd(path);
  EXPECT_EQ(zui::BeepCount() - before, 0u);
  // A script sets it through the Cue object.
  RunToEnd(Script("w\\b.zis", "Cue.BeepOnEnd = -1\nCue.AddLogString Cue.BeepOnEnd\n"));
  EXPECT_EQ(zui::BeepCount() - before, 100u);
  EXPECT_EQ(output_.Texts().back(), "-1\n");
}

TEST_F(RunnerTest, ExitIsRefusedDuringARun) {
  const std::string path = Script("w\\t.zis", "Cue.Wait 100000\n");
  zc::ComPtr<zc::ComObject<cuehost::CCommand>> command = zc::MakeObject<cuehost::CCommand>();
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(command->OnNotify(cuehost::kNotifyAppQueryExit, empty, empty), S_OK);
  zt::AnswerMessageBoxes({IDOK});
  ASSERT_EQ(Run(path), S_OK);
  EXPECT_EQ(command->OnNotify(cuehost::kNotifyAppQueryExit, empty, empty), S_FALSE);
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"W-100-A081:" + Text(13726) + "\n"});
  // A file offered to open is not taken while the run goes on.
  VARIANT file;
  file.vt = VT_BSTR;
  file.bstrVal = zo::BstrFromAnsi(path);
  EXPECT_EQ(command->OnNotify(cuehost::kNotifyOpenFileAsType, file, empty), S_FALSE);
  VariantClear(&file);
  command->OnCommand(cuehost::ID_CUE_STOP_SCRIPT);
  PumpUntilEnd();
}

TEST_F(RunnerTest, MissingDefinitionFileIsReportedAndTheRunGoesOn) {
  sandbox().writeFile("defs/CueKavelC.def", "[Both]\nCue,CueHost.Cue\n");
  cuehost::Context().partners.files = &files_;
  files_.cpu = "QuorA";
  zt::AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_EQ(RunToEnd(Script("w\\t.zis", "Dim x\nx = 1\n")), S_OK);
  auto boxes = zui::MessageBoxLog();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " Not found CueQuor.def File");
  // Without items, the script's first use of Cue fails.
  zui::ClearMessageBoxes();
  zt::AnswerMessageBoxes({IDOK, IDOK});
  RunToEnd(Script("w\\u.zis", "Cue.AddLogString \"x\"\n"));
  ASSERT_EQ(zui::MessageBoxLog().size(), 2u);
  EXPECT_EQ(zui::MessageBoxLog()[1].caption, Text(13706));
  EXPECT_TRUE(output_.lines.empty());
  // KavelC1 reads CueKavelC.def.
  files_.cpu = "KavelC1";
  zui::ClearMessageBoxes();
  RunToEnd(Script("w\\v.zis", "Cue.AddLogString \"k\"\n"));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"k\n"});
}

// The mode check of named items against the debugger manager.
struct ModeCase {
  const char* name;
  bool manager;
  VARIANT_BOOL loadScript;
  HRESULT notConnected;
  const char* item;  // the item the script uses at line 2
  UINT refusedText;  // 0: the item is allowed
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeTest : public CueHostTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, ItemsAreOfferedByMode) {
  const ModeCase& c = GetParam();
  Definitions(
      "[Both]\nCue,CueHost.Cue,TRUE\nBothItem,CueHost.Cue\n[BuildModeOnly]\nBuildItem,CueHost.Cue\n"
      "[DebugModeOnly]\nDebugItem,CueHost.Cue\nDebugLoad,CueHost.Cue,TRUE\n");
  if (c.manager) {
    cuehost::Context().partners.manager = &manager_;
    manager_.loadScriptRunning = c.loadScript;
    manager_.notConnected = c.notConnected;
  }
  zt::AnswerMessageBoxes({IDOK});
  RunToEnd(Script("w\\t.zis", std::string("Cue.AddLogString \"1\"\n") + c.item + ".AddLogString \"2\"\n" +
                                  "Cue.AddLogString \"3\"\n"));
  if (c.refusedText == 0 || c.refusedText == 1) {
    EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"1\n", "2\n", "3\n"}));
    EXPECT_TRUE(zui::MessageBoxLog().empty());
    return;
  }
  EXPECT_EQ(output_.Texts(), std::vector<std::string>{"1\n"});
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Text(13706));
  EXPECT_NE(boxes[0].text.find(Text(13710) + "2\n"), std::string::npos) << boxes[0].text;
  if (c.refusedText == 2) return;  // refused, with the engine's own message
  const std::string tail = Text(13712) + "\n" + Text(c.refusedText);
  EXPECT_EQ(boxes[0].text.substr(boxes[0].text.size() - tail.size()), tail) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeTest,
                         ::testing::Values(ModeCase{"BuildModeRefusesDebugItems", true, 0, 1, "DebugItem", 13714},
                                           ModeCase{"DebugModeRefusesBuildItems", true, 0, 0, "BuildItem", 13715},
                                           ModeCase{"BuildModeAllowsBuildItems", true, 0, 1, "BuildItem", 0},
                                           ModeCase{"DebugModeAllowsDebugItems", true, 0, 0, "DebugItem", 0},
                                           ModeCase{"OtherAnswersAllowAll", true, 0, 5, "DebugItem", 0},
                                           ModeCase{"LoadScriptRefusesBothItemsWithoutFlag", true, -1, 0, "BothItem",
                                                    2},
                                           ModeCase{"LoadScriptAllowsFlaggedDebugItems", true, -1, 1, "DebugLoad", 1},
                                           ModeCase{"NoManagerAllowsAll", false, 0, 1, "DebugItem", 0}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });
