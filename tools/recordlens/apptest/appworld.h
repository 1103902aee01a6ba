// The program in this process for the tests: a started application over
// the run tree's resource module, and a log of a compiled program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "rlapp.h"
#include "rlworld.h"
#include "runtreeprogram.h"
#include "win/module.h"

namespace rltest {

using namespace recordlens;

class RlApp : public RlTest {
 protected:
  void SetUp() override {
    RlTest::SetUp();
    static HMODULE resources = LoadLibraryA(ZELT_RUN_TREE "/bin/RecordLensRES.DLL");
    ASSERT_TRUE(resources);
    AfxSetResourceHandle(resources);
    sandbox().setEnv("SOURCE_DATE_EPOCH", "1059458845");
    // The user's settings folder (C:\config\zelt) is the sandbox's.
    sandbox().setEnv("XDG_CONFIG_HOME", sandbox().native("config"));
    sandbox().setEnv("TZ", "UTC");
    tzset();
  }
  void TearDown() override {
    Stop();
    RlTest::TearDown();
  }
  void Start(const std::string& line) {
    app = std::make_unique<CRecordLensApp>();
    app->commandLine = line;
    ASSERT_TRUE(app->InitInstance());
  }
  void Stop() {
    if (!app) return;
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
    app.reset();
  }
  CMainFrame& Frame() { return *app->mainFrame(); }
  // Waits until the pipe thread has ended its loop.
  void WaitPipeEnd() {
    for (int i = 0; i < 100000 && app->pipeThreadRunning(); ++i) Sleep(1);
    ASSERT_FALSE(app->pipeThreadRunning());
    app->joinPipeThread();
  }
  CComListView* Open(int type) {
    CFrameWnd* frame = Frame().viewList.tree.OpenView(type, nullptr);
    return frame ? dynamic_cast<CComListView*>(frame->GetActiveView()) : nullptr;
  }
  static std::string Title(CWnd* view) {
    CString text;
    view->GetParentFrame()->GetWindowText(text);
    return static_cast<const char*>(text);
  }
  std::string Read(const std::string& rel) {
    std::string text = sandbox().readFile(rel), out;
    for (char c : text)
      if (c != '\r') out += c;
    return out;
  }
  std::unique_ptr<CRecordLensApp> app;
};

// A log of the compiled program: its exec records by line, ten writes of
// counter and two messages.
class RlLoggedApp : public RlApp {
 protected:
  void SetUp() override {
    RlApp::SetUp();
    program = symstoretest::BuildRunTreeProgramFrom(sandbox(), RECORDLENS_TESTDATA, "logged");
    ASSERT_TRUE(program.built) << program.log;
    OmfWrapper w;
    const std::uint8_t id[] = {'D', 'V', 'o', 'r', 'n', '0'};
    w.SetProcessorId(id);
    ASSERT_EQ(0, w.LoadObjectFile(program.windows.c_str()));
    for (const OmfVariableInfo& v : w.GetGlobalVariables())
      if (std::string(v.name) == "table") table = static_cast<DWORD>(v.location);
    main = w.GetFunctionInfo("main", nullptr)->startAddress;
    bump = w.GetFunctionInfo("bump", nullptr)->startAddress;
    LogBuilder b;
    b.Object(program.windows)
        .Exec(Linear({X(10, main), X(20, bump), X(30, bump + 2), X(40, main + 1), X(50, 0xFFFF0)}));
    std::vector<rllink::DataRecord> writes;
    for (std::uint32_t i = 0; i < 10; ++i) writes.push_back(D(100 + i * 10, 1, table, 4, i, i + 1));
    writes.push_back(D(200, 1, table, 4, 10, 11));
    writes.push_back(D(200, 1, table, 4, 11, 12));
    b.Data({writes, 0, static_cast<int>(writes.size()) - 1}, {{1, "table", "", "logged.c"}});
    b.Messages({{M(main, 15, 1, 2, 3), M(bump, 25, 2, 4, 5)}, 0, 1});
    log = WriteLog("run\\run.lvf", b.Build());
  }
  symstoretest::RunTreeProgram program;
  DWORD table = 0, main = 0, bump = 0;
  std::string log;
};

// The simulator road's logged run: its log with the program beside it, in
// C:\logged, the current folder.
class RlRoadSet : public RlApp {
 protected:
  void SetUp() override {
    RlApp::SetUp();
    const std::string set = std::string(ZELT_SOURCE_DIR) + "/tests/e2e/debugger_sim/testdata/logged_run/";
    sandbox().writeFile("logged/x", "");
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"quorsim.lvf", "quorsim.lvf"},
                                   {"prog.abs", "main.abs"},
                                   {"main.c", "main.c"}})
      std::filesystem::copy_file(set + from, sandbox().native(std::string("logged\\") + to),
                                 std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\logged"));
  }
};

}  // namespace rltest
