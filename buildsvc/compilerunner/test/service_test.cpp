// The build service with the make engine: request lists on the worker,
// their notifications, environment and folder, cancels, failures, custom
// steps, the dry-run listing and the makefile records.
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "ui/queue.h"
#include "fixture.h"
#include "kitbag/convert.h"
#include "mfc/coll.h"
#include "oleaut/safearray.h"
#include "win/env.h"
#include "win/filesys.h"
#include "win/handles.h"
#include "win/threaddir.h"

namespace crtest {
namespace {

using namespace compilerunner;

const char* const kMakefile =
    "TARGET_NAME = app.abs\n"
    "app.abs : main.c\n"
    "\ttool -o app.abs main.c\n";

class ServiceTest : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    for (const char* name : {"PATH", "QRHOME", "QRHOMEVorn", "TMP", "TEMP", "FORGE_TOOL_LOG"}) {
      const char* value = std::getenv(name);
      sandbox().setEnv(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    path_ = zw::GetEnv("PATH").value_or("");
    S().setup.startPath = path_;
    sandbox().writeFile("tools/bin/.keep", "");
    ASSERT_TRUE(CopyFileA(FORGETOOL, sandbox().native("tools/bin/tool").c_str(), FALSE));
    sandbox().writeFile("w/app/main.c", "int main;\n");
    sandbox().writeFile("w/app/t.mak", kMakefile);
    sandbox().writeFile("tmp/.keep", "");
    zw::SetEnv("FORGE_TOOL_LOG", sandbox().native("tool.log"));
    project_.answers = {{1001, "C:\\tools"},  {1002, "C:\\fam"}, {1003, "QRHOMEVorn"},
                        {1007, "C:\\extra;"}, {1020, "1"},       {1006, ""}};
  }
  void TearDown() override {
    output_.gate = nullptr;
    WaitForWorker();
    BuildTest::TearDown();
  }
  // A VT_ARRAY | VT_BSTR of the strings.
  static VARIANT List(const std::vector<std::string>& items) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(items[static_cast<size_t>(i)]);
      SafeArrayPutElement(v.parray, &i, text);
      SysFreeString(text);
    }
    return v;
  }
  HRESULT Run(const std::vector<std::string>& requests, bool sync = false) {
    VARIANT v = List(requests);
    HRESULT hr = sync ? service_->ExecuteRequestsSync(v) : service_->ExecuteRequests(v);
    VariantClear(&v);
    if (!sync) WaitForWorker();
    return hr;
  }
  static std::string Exe(const std::string& args, const std::string& extra = "") {
    return "REQ:BLDEXE;app;Debug;" + args + ";app;C:\\w\\app\\;" + extra;
  }
  std::string path_;
};

TEST_F(ServiceTest, ARequestListBuildsInItsFolderWithTheToolEnvironment) {
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  output_.gate = [released] { released.wait(); };
  VARIANT v = List({"REQ:BLDBGN;app;Debug", Exe("-f \"C:\\w\\app\\t.mak\" CFG=Debug -a"), "REQ:BLDEND;app;Debug"});
  ASSERT_EQ(service_->ExecuteRequests(v), S_OK);
  VariantClear(&v);
  LONG busy = 0;
  service_->IsBuilding(&busy);
  EXPECT_EQ(busy, 1);
  release.set_value();
  WaitForWorker();
  service_->IsBuilding(&busy);
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(host_->Ids(), (std::vector<LONG>{NOTIFY_BUILD_START, NOTIFY_BUILD_REQUESTS_DONE}));
  const std::vector<std::string> texts = output_.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "I-008-1400:Build of app - Debug started\r\n");
  EXPECT_EQ(texts.back(), "I-008-1100:app.abs - 0 error(s), 0 warning(s)\r\n");
  EXPECT_EQ(output_.activated, std::vector<std::string>{"Build"});
  EXPECT_TRUE(sandbox().exists("w/app/app.abs"));
  // The tool ran in the build folder; this thread's folder did not move.
  EXPECT_NE(sandbox().readFile("tool.log").find(sandbox().native("w/app")), std::string::npos);
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(before, after);
  EXPECT_EQ(zw::GetEnv("PATH").value_or(""), "C:\\tools\\bin;C:\\fam\\bin;C:\\extra;" + path_);
  EXPECT_EQ(zw::GetEnv("QRHOME").value_or(""), "C:\\tools");
  EXPECT_EQ(zw::GetEnv("QRHOMEVorn").value_or(""), "C:\\fam");
  EXPECT_EQ(project_.asked.back(), 118);  // the makefile is brought up to date before the make
  EXPECT_TRUE(sandbox().exists("w/app/app.plg"));
}

TEST_F(ServiceTest, TheWholeMakeCommandLineReachesTheEngine) {
  sandbox().writeFile("w/app/long.mak", "long.abs : main.c\n\ttool -o long.abs $(LONGARG)\n");
  const std::string value(1500, 'v');
  ASSERT_EQ(Run({"REQ:BLDBGN;app;Debug", Exe("-f long.mak LONGARG=" + value + "end")}), S_OK);
  EXPECT_EQ(host_->Ids().back(), NOTIFY_BUILD_REQUESTS_DONE);
  EXPECT_NE(sandbox().readFile("tool.log").find(value + "end"), std::string::npos);
}

TEST_F(ServiceTest, AFailingMakeEndsTheListWithTheSummary) {
  sandbox().writeFile("w/app/bad.mak", "bad.abs : main.c\n\ttool --exit=2 -o bad.abs\n");
  sandbox().writeFile("w/app/late.mak", "late.abs : main.c\n\ttool -o late.abs\n");
  for (bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "on the caller's thread" : "on the worker");
    host_->ClearNotifications();
    const std::vector<LONG> before = host_->Ids();
    ASSERT_EQ(
        Run({"REQ:BLDBGN;app;Debug", Exe("-f t.mak"), Exe("-f bad.mak"), Exe("-f late.mak"), "REQ:BLDEND;app;Debug"},
            sync),
        S_OK);
    std::vector<LONG> ids = host_->Ids();
    ids.erase(ids.begin(), ids.begin() + static_cast<long>(before.size()));
    EXPECT_EQ(ids, (std::vector<LONG>{NOTIFY_BUILD_START, NOTIFY_BUILD_FAILED}));
    EXPECT_FALSE(sandbox().exists("w/app/late.abs"));
    const std::vector<std::string> texts = output_.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("I-008-1100:", 0), 0u);
  }
}

TEST_F(ServiceTest, CancelsWhileARunIsHeld) {
  struct Case {
    const char* name;
    std::function<void(CService&)> cancel;
  } cases[] = {
      {"four empty arguments",
       [](CService& s) {
         VARIANT e;
         VariantInit(&e);
         s.ExecuteMake(e, e, e, e);
       }},
      {"a mode word while building",
       [](CService& s) {
         VARIANT p, c, w, e;
         VariantInit(&e);
         p.vt = c.vt = w.vt = VT_BSTR;
         p.bstrVal = zo::BstrFromAnsi("app");
         c.bstrVal = zo::BstrFromAnsi("Debug");
         w.bstrVal = zo::BstrFromAnsi("AppendString");
         s.ExecuteMake(p, c, w, e);
         VariantClear(&p);
         VariantClear(&c);
         VariantClear(&w);
       }},
      {"CancelBuild", [](CService& s) { s.CancelBuild(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->ClearNotifications();
    const size_t before = host_->Ids().size();
    std::promise<void> release, reached;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> arrived = reached.get_future();
    output_.gate = [released, &reached] {
      reached.set_value();
      released.wait();
    };
    VARIANT v = List({"REQ:BLDBGN;app;Debug", Exe("-f t.mak -a"), Exe("-f t.mak -a"), "REQ:BLDEND;app;Debug"});
    ASSERT_EQ(service_->ExecuteRequests(v), S_OK);
    arrived.wait();
    EXPECT_EQ(service_->ExecuteRequests(v), S_FALSE);  // one run at a time
    VariantClear(&v);
    c.cancel(*service_);
    release.set_value();
    WaitForWorker();
    output_.gate = nullptr;
    std::vector<LONG> ids = host_->Ids();
    ids.erase(ids.begin(), ids.begin() + static_cast<long>(before));
    EXPECT_EQ(ids, (std::vector<LONG>{NOTIFY_BUILD_START, NOTIFY_BUILD_CANCELLED}));
    const std::vector<std::string> texts = output_.Texts();
    EXPECT_EQ(texts.back(), "I-008-1200:The build was cancelled.\r\n");
    for (const std::string& t : texts) EXPECT_EQ(t.find("I-008-1000:"), std::string::npos);
  }
}

TEST_F(ServiceTest, ModeWordsWhileIdleOnlyPrint) {
  struct Case {
    const char* word;
    const char* line;
  } cases[] = {{"AppendString", "I-008-1000:Build output follows.\r\n"},
               {"CancelString", "I-008-1200:The build was cancelled."},
               {"CleanUpString", "I-008-2000:Cleaning up..."},
               {"CleanUpEndString", "I-008-2100:Clean-up finished."}};
  VARIANT p, c, w, e;
  VariantInit(&e);
  p.vt = c.vt = w.vt = VT_BSTR;
  p.bstrVal = zo::BstrFromAnsi("app");
  c.bstrVal = zo::BstrFromAnsi("Debug");
  for (const Case& k : cases) {
    w.bstrVal = zo::BstrFromAnsi(k.word);
    EXPECT_EQ(service_->ExecuteMake(p, c, w, e), S_OK);
    SysFreeString(w.bstrVal);
    EXPECT_EQ(output_.Texts().back(), k.line);
    EXPECT_EQ(output_.Lines().back().type, 18);
  }
  w.bstrVal = zo::BstrFromAnsi("DeleteString");
  service_->ExecuteMake(p, c, w, e);
  SysFreeString(w.bstrVal);
  EXPECT_TRUE(output_.Lines().empty());
  EXPECT_TRUE(host_->Ids().empty());
  VariantClear(&p);
  VariantClear(&c);
}

TEST_F(ServiceTest, ASingleMakeEndsWithBuildDone) {
  VARIANT p, c, w, e;
  VariantInit(&e);
  p.vt = c.vt = w.vt = VT_BSTR;
  p.bstrVal = zo::BstrFromAnsi("app");
  c.bstrVal = zo::BstrFromAnsi("Debug");
  w.bstrVal = zo::BstrFromAnsi("-f \"" + sandbox().native("w/app/t.mak") + "\" -a");
  SetCurrentDirectoryA(sandbox().native("w/app").c_str());
  zw::SetEnv("PATH", "C:\\tools\\bin;" + path_);  // a single make keeps the environment it finds
  MSG stale;
  while (PeekMessageA(&stale, nullptr, WM_NULL, WM_NULL, PM_REMOVE)) {
  }
  // Asked for from a worker of the caller's, as the project's build does.
  HRESULT asked = E_FAIL;
  std::thread asker([&] { asked = service_->ExecuteMake(p, c, w, e); });
  asker.join();
  ASSERT_EQ(asked, S_OK);
  WaitForWorker();
  EXPECT_EQ(host_->Ids(), (std::vector<LONG>{NOTIFY_BUILD_START, NOTIFY_BUILD_DONE}));
  // The ended run wakes the add-in's thread, not the asker that has ended:
  // its idle update then shows the build ended.
  MSG woken;
  EXPECT_TRUE(PeekMessageA(&woken, nullptr, WM_NULL, WM_NULL, PM_REMOVE));
  VariantClear(&p);
  VariantClear(&c);
  VariantClear(&w);
  LONG number = 5;
  VARIANT notText;
  VariantInit(&notText);
  notText.vt = VT_I4;
  notText.lVal = number;
  EXPECT_EQ(service_->ExecuteMake(notText, notText, notText, e), S_FALSE);
}

TEST_F(ServiceTest, EmptyListsAndShortRequests) {
  EXPECT_EQ(Run({}), S_FALSE);
  EXPECT_TRUE(host_->Ids().empty());
  ASSERT_EQ(Run({"REQ:BLDEXE;app;Debug;;;C:\\w\\app\\"}), S_OK);
  EXPECT_EQ(host_->Ids(), (std::vector<LONG>{NOTIFY_BUILD_START, NOTIFY_BUILD_FAILED}));
  EXPECT_EQ(output_.Lines().back().type, 16);
}

TEST_F(ServiceTest, TheCompilerCheckEndsTheListBeforeTheMake) {
  project_.answers[1008] = "5";
  project_.lastError = "No compiler for this CPU.";
  ASSERT_EQ(Run({"REQ:BLDBGN;app;Debug", Exe("-f t.mak")}), S_OK);
  EXPECT_EQ(output_.Texts().back(), "E-008-0500:No compiler for this CPU.\r\n");
  EXPECT_FALSE(sandbox().exists("w/app/app.abs"));
}

// A custom step's owner answers that the step failed.
void AnswerStepFailed() {
  VARIANT failed, empty;
  VariantInit(&failed);
  VariantInit(&empty);
  failed.vt = VT_I4;
  failed.lVal = -1;
  OnStepResult(failed, empty);
}

TEST_F(ServiceTest, AFailedCustomStepEndsTheListAfterItsSummary) {
  std::vector<std::string> seen;
  host_->onCustom = [&](LONG id, const VARIANT& mode, const VARIANT& name) {
    seen.push_back(std::to_string(id) + ":" + std::to_string(mode.lVal) + ":" + Ansi(name.bstrVal));
    AnswerStepFailed();
  };
  ASSERT_EQ(Run({"REQ:BLDBGN;app;Debug", "REQ:BLDIND;app;Debug;C:\\w\\app\\;12400;Build", Exe("-f t.mak")}, true),
            S_OK);
  EXPECT_EQ(seen, std::vector<std::string>{"12400:0:app"});
  EXPECT_FALSE(sandbox().exists("w/app/app.abs"));
  EXPECT_EQ(output_.Texts().back(), "I-008-1100:app - 0 error(s), 0 warning(s)\r\n");
  EXPECT_EQ(host_->Ids().back(), NOTIFY_BUILD_REQUESTS_DONE);
}

// The user stops the build while a custom step's commands run: the step's
// owner hears the cancel at once, and that is the list's one end event.
TEST_F(ServiceTest, ACancelDuringACustomStepIsToldToItsOwnerAtOnce) {
  std::vector<LONG> heard;
  host_->onCustom = [&](LONG, const VARIANT&, const VARIANT&) {
    ASSERT_EQ(service_->CancelBuild(), S_OK);
    heard = host_->Ids();
    AnswerStepFailed();
  };
  ASSERT_EQ(Run({"REQ:BLDBGN;app;Debug", "REQ:BLDIND;app;Debug;C:\\w\\app\\;12400;Build", Exe("-f t.mak")}, true),
            S_OK);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), NOTIFY_BUILD_CANCELLED) << "while the step runs";
  const std::vector<LONG> ids = host_->Ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), NOTIFY_BUILD_CANCELLED), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), NOTIFY_BUILD_REQUESTS_DONE), 0);
  EXPECT_EQ(ids.back(), NOTIFY_BUILD_CANCELLED);
  EXPECT_FALSE(sandbox().exists("w/app/app.abs"));
  EXPECT_EQ(output_.Texts().back().rfind("I-008-1200:", 0), 0u) << output_.Texts().back();

  // A cancel outside a step is told by the list's end only.
  host_->onCustom = nullptr;
  const size_t before = host_->Ids().size();
  ASSERT_EQ(service_->CancelBuild(), S_OK);
  EXPECT_EQ(host_->Ids().size(), before);
}

TEST_F(ServiceTest, DryRunListsSourcesTargetsAndHandlerLines) {
  sandbox().writeFile("w/app/sub.c", "\n");
  sandbox().writeFile("w/app/n.mak",
                      "app.abs : main.rel sub.rel\n\ttool -o app.abs\n\n"
                      "main.rel : main.c\n\ttool -o main.rel main.c\n\n"
                      "sub.rel : sub.c\n\ttool -o sub.rel sub.c\n");
  host_->onCustom = [](LONG, const VARIANT&, const VARIANT&) {
    VARIANT one, lines;
    one.vt = VT_I4;
    one.lVal = 1;
    lines.vt = VT_BSTR;
    lines.bstrVal = zo::BstrFromAnsi("gen.c\nmain.c\n\n");
    OnStepResult(one, lines);
    VariantClear(&lines);
  };
  SetCurrentDirectoryA(sandbox().native("w/app").c_str());
  VARIANT project, unused, args, ids, out;
  VariantInit(&unused);
  project.vt = args.vt = ids.vt = VT_BSTR;
  project.bstrVal = zo::BstrFromAnsi("app");
  args.bstrVal = zo::BstrFromAnsi("-f n.mak CFG=Debug -n");
  ids.bstrVal = zo::BstrFromAnsi("12400");
  SAFEARRAY* result = nullptr;
  out.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  out.pparray = &result;
  ASSERT_EQ(service_->ExecuteMakeCollect(project, unused, args, ids, &out), S_OK);
  CStringArray files;
  VARIANT held;
  held.vt = VT_ARRAY | VT_BSTR;
  held.parray = result;
  ASSERT_TRUE(SafeArrayToStringArray(&held, files));
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < files.GetSize(); ++i) names.push_back(static_cast<const char*>(files[i]));
  // Handler lines are taken once; the engine's list follows as it comes.
  EXPECT_EQ(names, (std::vector<std::string>{"gen.c", "main.c", "main.c", "sub.c", "app.abs"}));
  EXPECT_FALSE(sandbox().exists("w/app/main.rel"));
  VARIANT wrong;
  VariantInit(&wrong);
  EXPECT_EQ(service_->ExecuteMakeCollect(project, unused, args, ids, &wrong), S_FALSE);
  VariantClear(&project);
  VariantClear(&args);
  VariantClear(&ids);
}

TEST_F(ServiceTest, ReadMakefilesHandsTheRecordsToTheCaller) {
  sandbox().writeFile("w/app/r.mak", "CC = qrdrive\n\napp.abs : main.c\n\ttool -o app.abs\n");
  SetCurrentDirectoryA(sandbox().native("w/app").c_str());
  CPtrArray records;
  const std::uint32_t token = zw::TokenFromPointer(&records);
  LONG value = static_cast<LONG>(token);
  VARIANT ref;
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &value;
  VARIANT lines = List({"-y -f r.mak CFG=Debug"});
  EXPECT_EQ(service_->ReadMakefiles(lines, ref), S_OK);
  VariantClear(&lines);
  ASSERT_GT(records.GetSize(), 0);
  bool macro = false;
  for (INT_PTR i = 0; i < records.GetSize(); ++i) {
    auto* r = static_cast<MakefileRecord*>(records[i]);
    EXPECT_GE(r->code, FORGE_DUMP_MACRO);
    macro |= r->code == FORGE_DUMP_MACRO && std::string(r->name) == "CC" && std::string(r->value) == "qrdrive";
    FreeMakefileRecord(r);
  }
  EXPECT_TRUE(macro);
  records.RemoveAll();
  VARIANT missing = List({"-y -f none.mak"});
  EXPECT_EQ(service_->ReadMakefiles(missing, ref), S_FALSE);
  VariantClear(&missing);
  for (INT_PTR i = 0; i < records.GetSize(); ++i) FreeMakefileRecord(static_cast<MakefileRecord*>(records[i]));
  zw::ReleasePointerToken(token);
}

}  // namespace
}  // namespace crtest
