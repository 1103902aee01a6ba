// The tracker session over the fake program and the Quor i4 ring log: the
// capture target chosen by kernel and target kind, a collection with its
// progress steps, its data files and the timeline programs started on the
// newest, the switch that starts none, and a program that never takes
// input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dbglock/debuggerlock.h"
#include "debuggerfakes/fakehost.h"
#include "kernelcodes.h"
#include "oleaut/safearray.h"
#include "osnames.h"
#include "shell.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/ui.h"
#include "trackmain.h"
#include "ui/msgbox.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/registry.h"

namespace ovtest {
namespace {

// The tests set area to steer which capture target is made. The log position 3 lies inside the
// ten-entry ring that SetUp builds.
class AreaKernel : public NullKernel {
 public:
  int area = 10;
  int GetTrackerArea() override { return area; }
  int ReadLogNext() override { return 3; }
};

// Records the command lines; each wait answers what idle gives for the
// start's index (0: idle).
class RecordingStarter : public osmo::ViewerStarter {
 public:
  // The command line is recorded before the refusal is decided, so a refused start counts in
  // Started() as well. The process information is zeroed because no process exists behind it.
  bool Start(const std::string& commandLine, PROCESS_INFORMATION& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    started.push_back(commandLine);
    info = PROCESS_INFORMATION{};
    return refuse.empty() || commandLine.find(refuse) == std::string::npos;
  }
  DWORD WaitIdle(HANDLE, DWORD) override {
    // The old value is the index, so the first wait gets 0. The counter is atomic and the list is
    // locked because waits can run on a worker thread while the test reads.
    const int index = waits++;
    return idle ? idle(index) : 0;
  }
  // Returns a copy made under the lock, which the caller can keep while further starts are
  // recorded.
  std::vector<std::string> Started() {
    std::lock_guard<std::mutex> lock(mutex_);
    return started;
  }
  std::vector<std::string> started;
  std::string refuse;
  std::function<DWORD(int)> idle;
  std::atomic<int> waits{0};

 private:
  std::mutex mutex_;
};

// tracker_ is declared last and so would be destroyed first, before the starter, host and kernel
// that it uses.
class TrackMainTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    program_->omf->members["GetFileName"] = [](dbgfake::ScriptArgs& a) {
      if (!a.empty()) dbgfake::ScriptedObject::PutText(*a.back(), "C:\\w\\p\\main.abs");
      return S_OK;
    };
    program_->omf->members["GetCreationTime"] = [](dbgfake::ScriptArgs& a) {
      VARIANT* out = a.empty() ? nullptr : dbgfake::ScriptedObject::Held(*a.back());
      if (!out) return E_FAIL;
      SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 6);
      const LONG stamp[6] = {2026, 12, 29, 14, 30, 5};
      // SafeArrayPutElement takes a pointer to non-const data but only copies the element, so the
      // cast does not let the constant be changed.
      for (LONG i = 0; i < 6; ++i) SafeArrayPutElement(array, &i, const_cast<LONG*>(&stamp[i]));
      out->vt = VT_ARRAY | VT_I4;
      out->parray = array;
      return S_OK;
    };
    // A Quor i4 ring of ten entries at 0x2000.
    program_->typeSizes = {{"unsigned short", 2}, {"unsigned long", 4}, {"unsigned int", 4}, {"char", 1}};
    program_->symbols["_Osmo_Rlog"] = 0x1000;
    // The log symbol holds a pointer, stored low byte first: 00 20 00 00 is 0x2000, where the ring
    // begins.
    target_->Poke(0x1000, {0x00, 0x20, 0x00, 0x00});
    // Entries are 16 bytes apart. Their first bytes are 100 to 109, which the decoder does not
    // know; a test that needs valid entries pokes its own.
    for (int e = 0; e < 10; ++e) target_->Poke(0x2000 + 16 * e, {static_cast<std::uint8_t>(100 + e)});
    osmo::ShellState& s = osmo::Shell();
    s.env.kernelKind = osmo::kKernelQuori4;
    s.env.targetFlags = 0x100;
    s.kernel = &kernel_;
    s.app = static_cast<zaddin::IApplication*>(host_.Get());
    sandbox().writeFile("proj/readme", "");
    host_->SetProjectPath("C:\\proj");
    types_.reset(MakeObjectTypeTable(osmo::kKernelQuori4));
    osmo::ObjectTypes() = types_.get();
    osmo::NameManager().Refresh();
    osmo::SeedTrackerRandom(7);
    // Replaces the real process start, so that StartViewers runs nothing in most tests and its
    // command lines can be compared.
    osmo::TrackViewerStarter() = &starter_;
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // The tracker goes first, while the starter is still registered and alive, because its end can
    // wait for a worker that is inside the starter.
    tracker_.reset();
    osmo::TrackViewerStarter() = nullptr;
    osmo::TrackerFolder().clear();
    osmo::Shell().kernel = nullptr;
    KernelTest::TearDown();
  }
  // Creates the key or opens the one that exists, so a test can call this again to change the
  // value halfway through.
  static void SetExeTracker(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Tracker", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExA(key, "ExeTracker", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  // The native path of a tracker file name of the project.
  std::string Native(const std::string& name) {
    // ".\DataDirectory\x.zxk" first becomes "proj/./DataDirectory/x.zxk"; erasing the two
    // characters "/." leaves "proj/DataDirectory/x.zxk".
    std::string relative = "proj/" + name;
    for (char& c : relative)
      if (c == '\\') c = '/';
    const std::size_t dot = relative.find("/./");
    if (dot != std::string::npos) relative.erase(dot, 2);
    return relative;
  }

  AreaKernel kernel_;
  std::unique_ptr<COSObjTyp> types_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  RecordingStarter starter_;
  std::unique_ptr<CTrackMain> tracker_ = std::make_unique<CTrackMain>();
};

// Kernel, target flags, area and the processor setting decide together. For Quor i4 with flags
// 0x1000, area 20 gives "brix" whatever the setting, while area 1 gives "brix2", or "ram" when the
// setting is 1.
TEST_F(TrackMainTest, TheCaptureTargetFollowsTheKernelAndTheTargetKind) {
  struct Case {
    DWORD kind, flags;
    int area;
    const char* made;  // "brix", "user", "mirra", "brix2", "ram" or "" for none
    LONG quorAH = 0;   // the processor definition's "OCDQuorAH"
  };
  const Case cases[] = {
      {osmo::kKernelVorn, 0x10, 1, ""},
      {osmo::kKernelQuor, 0x1, 1, "brix"},
      {osmo::kKernelQuori4, 0x1, 20, "brix"},
      {osmo::kKernelQuori4, 0x100, 20, "user"},
      {osmo::kKernelQuori4, 0x1000, 20, "brix"},
      {osmo::kKernelQuor, 0x1000, 1, "brix"},
      {osmo::kKernelQuor, 0, 1, ""},
      {osmo::kKernelQuori4, 0x10, 20, ""},
      {osmo::kKernelVorn, 0x1, 1, "mirra"},
      {osmo::kKernelQuori4, 0x100, 1, "mirra"},
      {osmo::kKernelQuor, 0x100, 1, "mirra"},
      {osmo::kKernelQuori4, 0x1000, 1, "brix2"},
      {osmo::kKernelQuori4, 0x1000, 1, "ram", 1},
      {osmo::kKernelQuori4, 0x1000, 20, "brix", 1},
      {osmo::kKernelVorn, 0x1000, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.flags));
    osmo::Shell().env.kernelKind = c.kind;
    osmo::Shell().env.targetFlags = c.flags;
    kernel_.area = c.area;
    // Written for every case, also when it is 0, so that a 1 from an earlier row does not reach
    // the next.
    target_->configInts["Trace/OCDQuorAH"] = c.quorAH;
    std::unique_ptr<CTrackTargetDbger> made = tracker_->CreateTarget();
    // The first cast that succeeds names the target, so a class must be asked for before any
    // listed class that it derives from.
    const std::string kind = !made                                                    ? ""
                             : dynamic_cast<CTrackTargetMirra*>(made.get())           ? "mirra"
                             : dynamic_cast<CTrackTargetBrix2*>(made.get())           ? "brix2"
                             : dynamic_cast<CTrackTargetRAMMonitor*>(made.get())      ? "ram"
                             : dynamic_cast<CTrackTargetUsingUserMemory*>(made.get()) ? "user"
                             : dynamic_cast<CTrackTargetBrix*>(made.get())            ? "brix"
                                                                                      : "other";
    EXPECT_EQ(c.made, kind);
  }
  // Without a target the tracker is not ready, and says nothing of it.
  osmo::Shell().env.kernelKind = osmo::kKernelVorn;
  // The first row's combination again, a kernel and flags that give no target. Each call must then
  // answer 0 and not touch the null target.
  osmo::Shell().env.targetFlags = 0x10;
  EXPECT_EQ(0, tracker_->PrepareForProgram());
  EXPECT_EQ(nullptr, tracker_->target);
  EXPECT_EQ(0, tracker_->CheckTarget());
  EXPECT_EQ(0, tracker_->ToggleCapture());
  // Only the text after the last dot is replaced; earlier dots belong to the name.
  EXPECT_EQ("a.b.zxp", CTrackMain::MakeProfileName("a.b.abs"));
  EXPECT_EQ(".zxp", CTrackMain::MakeProfileName("main"));
  EXPECT_EQ("main.zxp", CTrackMain::MakeProfileName("main.abs"));
}

// After a load the shell gives the extra event resources back unless the
// new target holds its area event on them.
TEST_F(TrackMainTest, OnlyAnEventTargetKeepsTheEventResources) {
  osmo::ShellHooks hooks;
  osmo::InstallTrackerHooks(hooks);
  ASSERT_NE(nullptr, hooks.trackerRelease);
  // The hook looks at the global tracker, not at the fixture's tracker_, so this test has to fill
  // the global one.
  osmo::Tracker() = std::make_unique<CTrackMain>();
  EXPECT_EQ(0, hooks.trackerRelease()) << "no target";
  osmo::Shell().env.targetFlags = 0x1000;
  // With Quor i4 and flags 0x1000, area 20 makes the "brix" target, which gives the resources
  // back, and area 1 the "brix2" target, which keeps them.
  for (const auto& [area, keeps] : {std::pair{20, 0}, std::pair{1, 1}}) {
    kernel_.area = area;
    osmo::Tracker()->target = osmo::Tracker()->CreateTarget();
    ASSERT_NE(nullptr, osmo::Tracker()->target);
    EXPECT_EQ(keeps, hooks.trackerRelease()) << area;
  }
  // The global tracker would outlive the fixture's kernel if it stayed. The hook must also answer
  // 0 when there is no tracker at all.
  osmo::Tracker().reset();
  EXPECT_EQ(0, hooks.trackerRelease());
}

TEST_F(TrackMainTest, ACollectionWritesTheNextDataFileAndStartsBothViewersOnIt) {
  ASSERT_EQ(1, tracker_->PrepareForProgram());
  EXPECT_TRUE(sandbox().exists("proj/main.zxp"));
  ASSERT_EQ(1, tracker_->CheckTarget());
  EXPECT_EQ(1, tracker_->ToggleCapture()) << "a memory target is always capturing";
  // 16 * 5 is the start of entry 5, so one more unknown code stands in the middle of the ring.
  target_->Poke(0x2000 + 16 * 5, {250});  // no entry code of the kernel
  zt::MessageRecorder view;
  HWND window = view.create("tracker");
  // The collection reads under the debugger lock and lets it go while the
  // view takes its progress.
  int heldDuringRead = -1;
  // Runs while target memory is read and notes the lock level of that moment. It refers to local
  // variables, which is why it is removed right after the collection.
  target_->pattern = [&](std::uint32_t) {
    heldDuringRead = zdbg::DebuggerLockLevels();
    return std::uint8_t{0};
  };
  std::vector<int> heldDuringProgress;
  view.setHandler([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    // Notes the level at each progress message; returning false leaves the message to its normal
    // handling.
    if (msg == osmo::kTrackerProgress) heldDuringProgress.push_back(zdbg::DebuggerLockLevels());
    return false;
  });
  tracker_->Collect(window);
  target_->pattern = nullptr;
  EXPECT_EQ(1, heldDuringRead);
  // Four messages, each with the lock fully released, against one level during the read. A view
  // that needs the lock for itself can therefore take it while it handles progress.
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), heldDuringProgress);
  EXPECT_EQ(0, zdbg::DebuggerLockLevels());
  // The entries' codes are no kernel codes: the decoder reports them and
  // the file is still written.
  EXPECT_EQ(0x41137263u, tracker_->reporter.lastNumber());
  std::vector<WPARAM> steps;
  for (const auto& m : view.of(osmo::kTrackerProgress)) steps.push_back(m.wParam);
  EXPECT_EQ((std::vector<WPARAM>{2, 0, 3, 4}), steps);
  const std::vector<std::string> started = starter_.Started();
  ASSERT_EQ(2u, started.size());
  const std::vector<std::string> words = zw::SplitCommandLine(started[0]);
  ASSERT_EQ(2u, words.size());
  EXPECT_EQ("TimelineScope.exe", words[0]);
  const std::string path = words[1];
  ASSERT_EQ(0u, path.rfind("C:\\proj\\", 0)) << path;
  EXPECT_EQ(".zxk", path.substr(path.size() - 4));
  // The name ends in a five-digit number and the four characters of ".zxk", so the number starts
  // nine from the end.
  EXPECT_EQ("00000", path.substr(path.size() - 9, 5));
  EXPECT_EQ("TimelineBrowse.exe \"" + path + "\"", started[1]);
  // 8 is the length of "C:\proj\"; the rest is relative to the project, as Native expects it.
  const std::string data = sandbox().readFile(Native(path.substr(8)));
  EXPECT_NE(std::string::npos, data.find("[Tracks]\r\n")) << data;
  EXPECT_TRUE(zui::MessageBoxLog().empty());

  // The next collection takes the next number.
  tracker_->Collect(nullptr);
  ASSERT_EQ(4u, starter_.Started().size());
  // Each collection starts two programs, so index 2 is the first start of the second collection.
  const std::string next = zw::SplitCommandLine(starter_.Started()[2])[1];
  EXPECT_EQ("00001", next.substr(next.size() - 9, 5));
}

// The files of a first collection as the timeline programs get them: the
// profile, the object list and the track data file, CR LF throughout.  The
// session code names the machine, so it is compared as zeros.
TEST_F(TrackMainTest, AFirstCollectionWritesTheGoldenTrackerFiles) {
  // No viewer is wanted here, only the files. Their names and contents can be compared at all
  // because SetUp seeds the random names with a fixed number.
  SetExeTracker(0);
  // The codes run from 16 to 25 instead of the 100 to 109 of SetUp, and the byte at offset 4 is 1
  // in every entry.
  for (int e = 0; e < 10; ++e) target_->Poke(0x2000 + 16 * e, {static_cast<std::uint8_t>(16 + e), 0, 0, 0, 1, 0});
  ASSERT_EQ(1, tracker_->PrepareForProgram());
  tracker_->Collect(nullptr);
  const std::string base = tracker_->profile->baseName;
  ASSERT_FALSE(base.empty());
  const std::string list = tracker_->objectList->GetFileName();
  const std::vector<std::pair<std::string, std::string>> files = {
      {"main.zxp", "proj/main.zxp"},
      {list.substr(list.rfind('\\') + 1), Native(list)},
      {base + "00000.zxk", "proj/DataDirectory/" + base + "00000.zxk"},
  };
  const std::string golden = std::string(OSMOVIEW_TESTDATA_DIR) + "/tracker/";
  for (const auto& [name, written] : files) {
    SCOPED_TRACE(name);
    std::string text = sandbox().readFile(written);
    const std::size_t code = text.find("SessionCode=");
    // Exactly 128 characters are replaced by as many zeros, so the rest of the file keeps its
    // place.
    if (code != std::string::npos) text.replace(code + 12, 128, std::string(128, '0'));
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "CR LF only";
    // In update mode the golden file is written first and then compared with itself, so the run
    // passes. Binary mode on both sides keeps CR LF as it is.
    if (std::getenv("ZELT_UPDATE_GOLDEN")) {
      std::filesystem::create_directories(golden);
      std::ofstream(golden + name, std::ios::binary | std::ios::trunc) << text;
    }
    std::ifstream in(golden + name, std::ios::binary);
    ASSERT_TRUE(in) << golden + name << " (ZELT_UPDATE_GOLDEN=1 writes it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(expected.str(), text);
  }
}

// The programs themselves, started by their names through the search
// path; the wait also waits for each to end, so that its record is there.
class EndingStarter : public osmo::ViewerStarter {
 public:
  DWORD WaitIdle(HANDLE process, DWORD milliseconds) override {
    const DWORD idle = osmo::ViewerStarter::WaitIdle(process, milliseconds);
    WaitForSingleObject(process, INFINITE);
    return idle;
  }
};

TEST_F(TrackMainTest, TheTimelineProgramsGetTheQuotedPathAsOneArgument) {
  const char* path = std::getenv("PATH");
  sandbox().setEnv("PATH", std::string(TIMELINE_STANDINS) + (path ? ":" + std::string(path) : std::string()));
  const std::string log = sandbox().native("timeline.log");
  sandbox().setEnv("TIMELINESTUB_LOG", log);
  EndingStarter starter;
  osmo::TrackViewerStarter() = &starter;
  // Blank, dollar, ampersand, backquote and tilde would split or change the path if a shell read
  // it; each program must receive it unchanged as a single argument.
  const std::string file = "C:\\proj\\.\\DataDirectory\\a b$&`~00000.zxk";
  tracker_->StartViewers(file);
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ("TimelineScope\t" + file + "\nTimelineBrowse\t" + file + "\n", sandbox().readFile("timeline.log"));
}

TEST_F(TrackMainTest, WithExeTrackerZeroTheFileIsWrittenAndNothingStarts) {
  SetExeTracker(0);
  ASSERT_EQ(1, tracker_->PrepareForProgram());
  tracker_->Collect(nullptr);
  EXPECT_TRUE(starter_.Started().empty());
  ASSERT_FALSE(tracker_->profile->baseName.empty());
  EXPECT_TRUE(sandbox().exists("proj/DataDirectory/" + tracker_->profile->baseName + "00000.zxk"));
  // The same tracker object follows the changed value, so the switch has to be read at each start
  // and cannot be kept from the tracker's creation. An empty file name starts nothing even when it
  // is on.
  SetExeTracker(1);
  tracker_->StartViewers("C:\\proj\\x.zxk");
  EXPECT_EQ(2u, starter_.Started().size());
  tracker_->StartViewers("");
  EXPECT_EQ(2u, starter_.Started().size());
}

TEST_F(TrackMainTest, AViewerThatNeverTakesInputIsReportedAtTheTimeLimitWhileMessagesAreHandled) {
  zt::MessageRecorder ui;
  HWND window = ui.create("ui");
  // A manual-reset event, not signalled at first: once set it stays set, so the stuck wait is
  // freed whether it arrives before or after SetEvent.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The UI thread answers while it waits, and the time runs out there.
  ui.setHandler([this](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    // The sandbox clock jumps by the whole limit, so the timeout comes without real waiting.
    if (msg == WM_USER + 7) sandbox().clock().advance(osmo::kViewerIdleMs);
    return false;
  });
  starter_.idle = [&](int index) -> DWORD {
    if (index != 0) return 0;
    // SendMessageA returns only after the window's thread has handled the message. The test thread
    // must therefore go on handling messages inside StartViewers; otherwise this call would block
    // and the clock would never move.
    SendMessageA(window, WM_USER + 7, 0, 0);
    // Holds the wait open past the limit, so the report must come from the tracker's own timing
    // and not from this return value.
    WaitForSingleObject(release, INFINITE);
    return WAIT_TIMEOUT;
  };
  zt::AnswerMessageBoxes({IDOK});
  tracker_->StartViewers("C:\\proj\\a b$&`~.zxk");
  EXPECT_EQ(1u, ui.count(WM_USER + 7));
  const std::vector<zui::MessageBoxRecord> boxes = zui::MessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].text.find("TimelineScope.exe")) << boxes[0].text;
  EXPECT_EQ(0x21132172u, tracker_->reporter.lastNumber());
  const std::vector<std::string> started = starter_.Started();
  // The stuck first program does not hold the second back: both were started and only one box
  // appeared.
  ASSERT_EQ(2u, started.size());
  EXPECT_EQ((std::vector<std::string>{"TimelineBrowse.exe", "C:\\proj\\a b$&`~.zxk"}),
            zw::SplitCommandLine(started[1]));
  // The event must be set before the tracker is destroyed, or its destructor would wait forever,
  // and the handle may be closed only after that, when no worker waits on it.
  SetEvent(release);
  tracker_.reset();  // waits for the stuck wait's worker
  CloseHandle(release);
  // A program that cannot be started is reported too; the next still starts.
  zui::ClearMessageBoxes();
  tracker_ = std::make_unique<CTrackMain>();
  starter_.idle = nullptr;
  // Accessed without the lock, which is possible here because the old tracker and its worker are
  // gone and the new one has started nothing.
  starter_.started.clear();
  starter_.refuse = "TimelineScope";
  zt::AnswerMessageBoxes({IDOK});
  tracker_->StartViewers("C:\\proj\\b.zxk");
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  // Two records although one start was refused, since the starter records before it refuses.
  EXPECT_EQ(2u, starter_.Started().size());
}

}  // namespace
}  // namespace ovtest
