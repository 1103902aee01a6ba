// A request list end to end: the make engine with a stand-in tool on a
// worker, its lines in the real output window on this thread, and the
// build log holding exactly the tab's lines.
#include <cstdlib>
#include <optional>

#include "fixture.h"
#include "mfc/mfc.h"
#include "logpaneobjects.h"
#include "objects.h"
#include "oleaut/safearray.h"
#include "outputwnd.h"
#include "tabwnd.h"
#include "testkit/ui.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/textfile.h"

namespace crtest {
namespace {

// Replaces the fake output window of BuildTest with the real one in a real frame, and lets the
// make engine run a copied tool from the sandbox. The host and the project service remain fakes,
// so notifications and project answers stay under the test's control.
class OutputWindowTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    // Hands the process's own values to the sandbox; a variable that is not set is passed on as
    // absent, not as an empty string.
    for (const char* name : {"PATH", "QRHOME", "QRHOMEVorn", "TMP", "TEMP"}) {
      const char* value = std::getenv(name);
      sandbox().setEnv(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    app_ = std::make_unique<CWinApp>("e2e");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app_->m_pMainWnd = frame_;
    tabs_ = new logpane::SEC2DTabWndXXX;
    ASSERT_TRUE(tabs_->Create(frame_, WS_VISIBLE, 0xE900, CRect(0, 0, 800, 300)));
    logpane::OutputWindow::Get().Attach(tabs_, nullptr);
    window_ = zc::MakeObject<logpane::CService>();
    // The tab must carry the name that BuildTest put into the setup, because the build's lines are
    // sent to the tab of that name.
    BSTR tab = zo::BstrFromAnsi("Build");
    window_->AddTab(0, tab, 42);
    SysFreeString(tab);
    // BuildTest::SetUp has already configured the service with the fake output, so this
    // replacement has to come after it.
    S().setup.output = window_.Get();
    S().setup.startPath = zw::GetEnv("PATH").value_or("");
    sandbox().writeFile("tools/bin/.keep", "");
    ASSERT_TRUE(CopyFileA(FORGETOOL, sandbox().native("tools/bin/tool").c_str(), FALSE));
    sandbox().writeFile("w/app/main.c", "int main;\n");
    // The command stands on the third line of the makefile, which is why the engine's messages in
    // the failure cases end in "t.mak,3".
    sandbox().writeFile("w/app/t.mak", "TARGET_NAME = app.abs\napp.abs : main.c\n\ttool -o app.abs main.c\n");
    project_.answers = {{1001, "C:\\tools"}, {1020, "1"}};
  }
  void TearDown() override {
    // The output window object is reached through a global accessor, so it is detached before the
    // tab window it refers to is destroyed.
    logpane::OutputWindow::Get().Detach();
    if (tabs_) {
      tabs_->DestroyWindow();
      // The tab window is deleted by hand after its window is gone. The frame below is only
      // destroyed, since a CFrameWnd deletes itself when its window goes away.
      delete tabs_;
    }
    if (frame_->GetSafeHwnd()) frame_->DestroyWindow();
    app_->m_pMainWnd = nullptr;
    window_ = nullptr;
    BuildTest::TearDown();
    app_.reset();
  }
  std::vector<std::string> TabLines() {
    std::vector<std::string> out;
    BSTR tab = zo::BstrFromAnsi("Build");
    LONG count = 0;
    window_->GetLineCount(tab, &count);
    for (LONG i = 1; i < count; ++i) {  // the last line is the engine's empty one
      BSTR text = nullptr;
      window_->GetLineText(tab, i, &text);
      out.push_back(zo::AnsiFromBstr(text));
      SysFreeString(text);
    }
    SysFreeString(tab);
    return out;
  }

  // Runs the request list of one build of t.mak and waits for its end.
  void Build() {
    const std::vector<std::string> requests = {
        "REQ:BLDBGN;app;Debug", "REQ:BLDEXE;app;Debug;-f \"C:\\w\\app\\t.mak\" CFG=Debug -a;app;C:\\w\\app\\;",
        "REQ:BLDEND;app;Debug"};
    VARIANT list;
    list.vt = VT_ARRAY | VT_BSTR;
    list.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(requests.size()));
    for (LONG i = 0; i < static_cast<LONG>(requests.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(requests[static_cast<size_t>(i)]);
      // The array stores its own copy of the string, so the local one is freed straight away;
      // VariantClear later frees the array with its copies.
      SafeArrayPutElement(list.parray, &i, text);
      SysFreeString(text);
    }
    ASSERT_EQ(service_->ExecuteRequests(list), S_OK);
    VariantClear(&list);
    LONG busy = 1;
    // The worker's lines end up in a window owned by this thread, so messages must be pumped while
    // waiting; a plain blocking wait would keep them from arriving.
    while (busy) {
      zt::PumpUntilIdle();
      service_->IsBuilding(&busy);
    }
    compilerunner::WaitForWorker();
  }

  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  logpane::SEC2DTabWndXXX* tabs_ = nullptr;
  zc::ComPtr<zc::ComObject<logpane::CService>> window_;
};

TEST_F(OutputWindowTest, AWorkersLinesReachTheTabAndTheBuildLog) {
  Build();
  EXPECT_EQ(host_->Ids(),
            (std::vector<LONG>{compilerunner::NOTIFY_BUILD_START, compilerunner::NOTIFY_BUILD_REQUESTS_DONE}));
  const std::vector<std::string> lines = TabLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "I-008-1400:Build of app - Debug started");
  EXPECT_EQ(lines.back(), "I-008-1100:app.abs - 0 error(s), 0 warning(s)");
  // The comparison is exact, so a line missing from either side, a different order or another line
  // ending fails the test.
  EXPECT_EQ(sandbox().readFile("w/app/app.plg"), zw::JoinLines(lines, "\r\n"));
}

// A tool that ran and failed is counted by what it said; the make engine
// speaks only for a command it could not start or one that failed without
// a word.
TEST_F(OutputWindowTest, AFailedStepIsCountedByItsOwnMessages) {
  struct Case {
    const char* command;
    std::string errorLine;  // the one error line of the tab
  } cases[] = {
      {"tool \"--say=main.c 1: QRPARSE-Error-216: Syntax error at or near column 6\" --exit=1",
       "main.c 1: QRPARSE-Error-216: Syntax error at or near column 6"},
      {"tool --quiet --exit=2",
       "E-008-0410:Command failed with status 2 \"tool --quiet --exit=2\" C:\\w\\app\\t.mak,3"},
      {"cd C:\\no\\such\\folder", "E-008-0400:Can't execute \"cd C:\\no\\such\\folder\" C:\\w\\app\\t.mak,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    sandbox().writeFile("w/app/t.mak", std::string("TARGET_NAME = app.abs\napp.abs : main.c\n\t") + c.command + "\n");
    // The host keeps its notifications across the cases, so the count taken here marks where the
    // present case's own begin.
    const std::size_t before = host_->Ids().size();
    BSTR tab = zo::BstrFromAnsi("Build");
    // Empties the tab, so that the single expected error line cannot be mixed up with one from the
    // case before.
    window_->BeginOutput(tab, 0, 0);
    SysFreeString(tab);
    Build();
    const std::vector<LONG> ids = host_->Ids();
    EXPECT_EQ(std::vector<LONG>(ids.begin() + static_cast<long>(before), ids.end()),
              (std::vector<LONG>{compilerunner::NOTIFY_BUILD_START, compilerunner::NOTIFY_BUILD_FAILED}));
    const std::vector<std::string> lines = TabLines();
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> errors;
    // The capital E matters: "Error" finds the tool's own message and the "E-" prefix finds the
    // engine's, while the closing summary with its lower-case "error(s)" is passed over.
    for (const std::string& line : lines)
      if (line.find("Error") != std::string::npos || line.rfind("E-", 0) == 0) errors.push_back(line);
    // Comparing with a list of exactly one line also catches double reporting, such as the engine
    // adding its status message after the tool has already explained the failure.
    EXPECT_EQ(errors, std::vector<std::string>{c.errorLine}) << zw::JoinLines(lines, "\n");
    EXPECT_EQ(lines.back(), "I-008-1100:app.abs - 1 error(s), 0 warning(s)") << zw::JoinLines(lines, "\n");
  }
}

}  // namespace
}  // namespace crtest
