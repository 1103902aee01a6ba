#include "runctl/service.h"

#include <gtest/gtest.h>

#include "doubles.h"
#include "service_fixture.h"
#include "servicehost_fake.h"
#include "ui/msgbox.h"

namespace {

using runctl::ExecCommand;
using runctl_test::EmptyValue;
using runctl_test::FakePartners;
using runctl_test::FakeServiceHost;

const std::string kGo = "Execute(0)";
const std::string kStep = "Execute(2)";

using ServiceTest = runctl_test::ServiceFixture;

TEST_F(ServiceTest, BusyRefusesExecutionCommands) {
  host_.connected = true;
  service_.busy = true;
  EXPECT_EQ(service_.Go(), runctl::kServiceBusy);
  EXPECT_EQ(service_.Reset(), runctl::kServiceBusy);
  EXPECT_EQ(service_.Stop(), runctl::kServiceBusy);
  EXPECT_EQ(service_.ReloadProgram(), runctl::kServiceBusy);
  EXPECT_EQ(service_.SetDebugMode(false), runctl::kServiceBusy);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ServiceTest, StepWaitsForTheTraceUpdate) {
  host_.connected = true;
  host_.updating = 1;
  EXPECT_EQ(service_.Step(), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowErrorMessage(0xE10BFF00,0)");
  EXPECT_GE(host_.clock, 500u);
  EXPECT_EQ(host_.Count(kStep), 0u);
  // Go does not wait.
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_EQ(host_.calls.back(), kGo);
  host_.updating = 0;
  EXPECT_EQ(service_.Step(), S_OK);
  EXPECT_EQ(host_.calls.back(), kStep);
  EXPECT_EQ(host_.calls[host_.calls.size() - 2], "FireNotify(0x2015)") << "announced before the command";
}

TEST_F(ServiceTest, GoInBuildModeBuildsThenStartsAndRunsOnce) {
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "C:\\work\\out\\t.abs";
  host_.buildNeeded = true;
  host_.buildFiles = {"C:\\work\\main.c", "C:\\work\\util.c"};
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_EQ(host_.buildList, "\nmain.c\nutil.c");
  EXPECT_EQ(host_.Count("BuildProject"), 1u);
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
  EXPECT_TRUE(service_.connectPending);
  EXPECT_TRUE(service_.hasDeferred);
  // A second Go while the build runs records Go again and connects nothing.
  EXPECT_EQ(service_.Go(), S_OK);
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
  host_.buildNeeded = false;
  service_.OnNotify(0x3101, EmptyValue(), EmptyValue());
  EXPECT_EQ(host_.Count("ConnectActiveProfile"), 1u);
  EXPECT_EQ(host_.Count("Load(C:\\work\\out\\t.abs)"), 1u);
  EXPECT_EQ(host_.Count("FireNotify(0x2071)"), 1u);
  EXPECT_EQ(host_.Count(kGo), 1u);
  EXPECT_LT(host_.IndexOf("FireNotify(0x2071)"), host_.IndexOf(kGo));
  EXPECT_FALSE(service_.hasDeferred);
  EXPECT_FALSE(service_.connectPending);
}

TEST_F(ServiceTest, StepIsRepeatedAfterTheBuildOnlyWhenItStartedDebugMode) {
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "C:\\work\\out\\t.abs";
  host_.buildNeeded = true;
  EXPECT_EQ(service_.Step(), S_OK);
  EXPECT_TRUE(service_.hasDeferred);
  host_.buildNeeded = false;
  service_.OnNotify(0x3101, EmptyValue(), EmptyValue());
  EXPECT_EQ(host_.Count(kStep), 1u);
  // In debug mode a build started by Step is not followed by the step.
  host_.buildNeeded = true;
  EXPECT_EQ(service_.Step(), S_OK);
  EXPECT_FALSE(service_.hasDeferred);
  host_.buildNeeded = false;
  service_.OnNotify(0x3101, EmptyValue(), EmptyValue());
  EXPECT_EQ(host_.Count(kStep), 1u);
}

TEST_F(ServiceTest, BuildCancelledDropsTheDeferredCommand) {
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "C:\\work\\out\\t.abs";
  host_.buildNeeded = true;
  service_.Go();
  service_.OnNotify(0x3102, EmptyValue(), EmptyValue());
  EXPECT_FALSE(service_.hasDeferred);
  EXPECT_FALSE(service_.connectPending);
  service_.OnNotify(0x3101, EmptyValue(), EmptyValue());
  EXPECT_FALSE(host_.Called("ConnectActiveProfile"));
}

TEST_F(ServiceTest, StartFailuresDoNotRun) {
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "C:\\work\\out\\t.abs";
  // Cancelled build question, also after an earlier successful start.
  service_.lastStartOk = true;
  host_.buildNeeded = true;
  host_.buildChoice = IDCANCEL;
  EXPECT_EQ(service_.Go(), S_FALSE);
  // The file view starts no build.
  host_.buildChoice = IDYES;
  host_.buildAnswer = S_FALSE;
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_FALSE(service_.connectPending);
  // Connection refused.
  host_.buildNeeded = false;
  host_.connectAnswer = S_FALSE;
  EXPECT_EQ(service_.Go(), S_FALSE);
  // Load failed after the connection: debug mode stays, nothing runs.
  host_.connectAnswer = S_OK;
  host_.loadAnswer = E_FAIL;
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_TRUE(host_.connected);
  EXPECT_FALSE(service_.lastStartOk);
  EXPECT_EQ(host_.Count(kGo), 0u);
}

TEST_F(ServiceTest, ErrorsAreShownByTheDisplayRule) {
  host_.connected = true;
  host_.executeAnswer = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowErrorMessage(0xE10B5123,0)");
  host_.executeAnswer = static_cast<HRESULT>(0x80070005);
  EXPECT_EQ(service_.Go(), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowSystemErrorMessage(0x80070005)");
  EXPECT_EQ(service_.Stop(), S_FALSE);
}

TEST_F(ServiceTest, RunHereUsesTheCursorCapturedFirst) {
  // Build mode: the cursor is a project file and line, resolved after the start.
  host_.ints["Program/LoadFileSyncBuilder"] = 1;
  host_.outputFile = "C:\\work\\out\\t.abs";
  host_.buildNeeded = true;
  host_.activeFile = "C:\\work\\main.c";
  host_.activeLine = 12;
  host_.statements["main.c"] = {{12, 0x1234}, {13, -1}};
  EXPECT_EQ(service_.RunHere(), S_OK);
  EXPECT_TRUE(service_.hasDeferred);
  host_.activeLine = 13;  // moved meanwhile
  host_.buildNeeded = false;
  service_.OnNotify(0x3101, EmptyValue(), EmptyValue());
  // The full name does not attach: the name without its folder does.
  EXPECT_TRUE(host_.Called("Attach(C:\\work\\main.c)")) << ::testing::PrintToString(host_.calls);
  EXPECT_EQ(host_.calls.back(), "Execute(10,0x1234)");
  EXPECT_EQ(host_.calls[host_.calls.size() - 2], "FireNotify(0x2015)");
  // Connected: the editor's address at the cursor; none is no run.
  host_.activeAddress = -1;
  EXPECT_EQ(service_.RunHere(), S_FALSE);
  host_.activeAddress = 0x200;
  EXPECT_EQ(service_.MoveHere(), S_OK);
  EXPECT_EQ(host_.calls.back(), "Execute(9,0x200)") << "MoveHere is not announced";
}

TEST_F(ServiceTest, CursorLineWithoutCodeResolvesToNothing) {
  host_.activeFile = "main.c";
  host_.activeLine = 13;
  host_.statements["main.c"] = {{13, -1}};
  service_.CaptureCursorPosition();
  EXPECT_EQ(service_.ResolveCursor(), -1);
  host_.activeFile = "other.c";  // attaches nowhere
  service_.CaptureCursorPosition();
  EXPECT_EQ(service_.ResolveCursor(), -1);
  // A file outside the project is not remembered.
  host_.activeFile = "main.c";
  host_.projectFile = 0;
  service_.CaptureCursorPosition();
  EXPECT_TRUE(service_.cursor.file.empty());
  EXPECT_FALSE(service_.GetCursorProjectFile());
  host_.projectFile = -1;  // no file view: the file counts as the project's
  EXPECT_TRUE(service_.GetCursorProjectFile());
}

TEST_F(ServiceTest, SoftBreaksInPicSectionsAreRearmedBeforeReset) {
  host_.connected = true;
  host_.events = {1, 2, 3, 4};
  host_.softBreaks = {1, 2, 4};
  host_.eventStarts = {{1, 0x100}, {2, 0x200}, {3, 0x100}};
  host_.picAddresses = {0x100};
  EXPECT_EQ(service_.Reset(), S_OK);
  EXPECT_FALSE(host_.Called("EnableEvents(1,0)")) << "only after a new program";
  partners_.loadedProgram = true;
  EXPECT_EQ(service_.Reset(), S_OK);
  EXPECT_EQ(host_.Starting("EnableEvents"), std::vector<std::string>{"EnableEvents(1,0)"});
  EXPECT_EQ(host_.calls.back(), "Execute(12)");
  EXPECT_EQ(service_.ResetGo(), S_OK);
  EXPECT_EQ(host_.Count("EnableEvents(1,0)"), 2u);
}

TEST_F(ServiceTest, RunStatusPanes) {
  host_.stopBits = 0x8 | 0x80;
  VARIANT bits = EmptyValue();
  service_.OnNotify(0x2000, EmptyValue(), EmptyValue());
  EXPECT_EQ(host_.calls[0], "AddRunPanes");
  service_.OnNotify(0x2010, EmptyValue(), EmptyValue());
  EXPECT_EQ(host_.calls.back(), "SetRunPanes(<11321>|<11322>||)");
  service_.OnNotify(0x2011, bits, EmptyValue());
  EXPECT_EQ(host_.Starting("SetRunPanes").back(), "SetRunPanes(<11323>|<11324>|  S      E     |<11315>,<11318>)");
  service_.OnNotify(0x2001, EmptyValue(), EmptyValue());
  EXPECT_TRUE(host_.Called("RemoveRunPanes"));
  host_.statusBar = false;
  EXPECT_FALSE(service_.AddRunStatusPanes());
}

TEST(StopFactorTest, LettersBlanksAndTips) {
  const auto none = runctl::MakeStopFactor(0);
  EXPECT_EQ(none.text, std::string(2 + 2 + 2 + 3 + 2 + 2 + 3, ' '));
  EXPECT_EQ(none.tips, std::vector<UINT>{17468});
  const auto se = runctl::MakeStopFactor(0x8 | 0x80);
  // Two blanks, "S", G and WP clear, a blank and "E", T and BE clear.
  EXPECT_EQ(se.text, "  S" + std::string(2 + 3, ' ') + " E" + std::string(2 + 3, ' '));
  EXPECT_EQ(se.tips, (std::vector<UINT>{11315, 11318}));
  const auto h = runctl::MakeStopFactor(0x4 | 0x800);
  EXPECT_EQ(h.text.substr(0, 1), "H");
  EXPECT_EQ(h.text.substr(h.text.size() - 2), " F");
}

}  // namespace
