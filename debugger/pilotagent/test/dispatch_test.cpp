// The gates of the context commands: the data gate, the running gate, the
// script host's automation, numbers outside the set and the target's
// execution event kinds.
#include "agent_fixture.h"
#include "item.h"
#include "oleaut/safearray.h"

namespace {

using namespace agenttest;
using pilotagent::CDebuggerObject;

// Every number around the command set, assigned or not.
std::vector<LONG> AllIds() {
  std::vector<LONG> ids;
  for (LONG id = 39095; id <= 39175; ++id) ids.push_back(id);
  for (LONG id : {39565, 39566, 39567, 0, -1}) ids.push_back(id);
  return ids;
}

class Dispatch : public AgentTest {
 protected:
  Dispatch() { server.Connected(); }
  CDebuggerObject& Item() { return *static_cast<CDebuggerObject*>(item); }
  void LineItem() {
    Item().Attribute = pilotagent::KindLine;
    Item().SourceFile = "C:\\w\\p\\main.c";
    Item().SourceLineNumber = Item().EndSourceLineNumber = 12;
    Item().Address = Item().EndAddress = 0x100;
    Item().DataOk = 1;
  }
  // The target runs; word 0 of the target information is its kind.
  void Running(SHORT kind) {
    server.execution->Answer("IsStopped", S_OK);
    server.manager->AnswerLong("GetTargetInfoWord0", kind);
  }
  void EventKinds(std::vector<std::string> names) {
    kinds = std::move(names);
    server.events->members["GetStatusNames"] = AnswerTexts(kinds);
  }
  std::vector<std::string> kinds;
  LONG Query(LONG id, HRESULT* hr) {
    LONG state = -7;
    *hr = item->QueryCommand(id, &state);
    return state;
  }
};

TEST_F(Dispatch, WithoutDataOnlyARegisterPassesAndOnlyForWatchAndMemory) {
  for (LONG id : AllIds()) {
    HRESULT hr = S_OK;
    Query(id, &hr);
    EXPECT_EQ(S_FALSE, hr) << id;
    EXPECT_EQ(S_FALSE, item->ExecCommand(id)) << id;
  }
  Texts t;
  ASSERT_EQ(S_OK, item->SetRegisterData(t("R1"), 0, 5, 0));
  Service("ExprView.Service");
  Service("DumpView.Service");
  for (LONG id : AllIds()) {
    HRESULT hr = S_OK;
    const LONG state = Query(id, &hr);
    if (id == 39134 || id == 39138) {
      EXPECT_EQ(S_OK, hr) << id;
      EXPECT_EQ(1, state) << id;
    } else {
      EXPECT_EQ(S_FALSE, hr) << id;
    }
  }
}

TEST_F(Dispatch, OnARunningSimulatorTheViewingCommandsPassTheRunningGate) {
  LineItem();
  const std::vector<LONG> viewing = {39135, 39138, 39140, 39141, 39145, 39566};
  // Kind 2: no event check; on other kinds they are refused while running.
  struct Case {
    SHORT kind;
    HRESULT expected;
  };
  for (const Case& c : {Case{2, S_OK}, Case{3, S_FALSE}, Case{1, S_FALSE}}) {
    Running(c.kind);
    for (LONG id : viewing) {
      HRESULT hr = E_FAIL;
      Query(id, &hr);
      EXPECT_EQ(c.expected, hr) << id << " kind " << c.kind;
    }
    // Commands without the running gate answer on every kind.
    HRESULT hr = E_FAIL;
    Query(39142, &hr);
    EXPECT_EQ(S_OK, hr) << c.kind;
    // Refused while running, whatever the kind.
    Query(39129, &hr);
    EXPECT_EQ(S_FALSE, hr) << c.kind;
  }
  // The event function's word decides the event commands while running.
  Running(3);
  server.events->debugCommon = true;
  server.events->AnswerLong("GetFunctionIdByName", 9);
  HRESULT allowed = S_OK;
  server.events->members["CallFunction"] = [&allowed](ScriptArgs&) { return allowed; };
  HRESULT hr = E_FAIL;
  Query(39127, &hr);
  EXPECT_EQ(S_OK, hr);
  allowed = E_FAIL;
  Query(39127, &hr);
  EXPECT_EQ(S_FALSE, hr);
}

TEST_F(Dispatch, WhileAScriptDrivesTheIdeEveryCommandIsRefused) {
  LineItem();
  Scripted cue = Service("CueHost.Service");
  SHORT automation = -1;
  cue->members["IsAutomation"] = [&cue, &automation](ScriptArgs&) {
    if (cue->result) {
      cue->result->vt = VT_I2;
      cue->result->iVal = automation;
    }
    return S_OK;
  };
  for (LONG id : AllIds()) {
    LONG state = -7;
    EXPECT_EQ(S_FALSE, item->QueryCommand(id, &state)) << id;
    EXPECT_EQ(-7, state) << id;  // refused before the value is written
  }
  automation = 0;
  HRESULT hr = E_FAIL;
  Query(39142, &hr);
  EXPECT_EQ(S_OK, hr);
  // A script host without the member counts as no script.
  cue->members.erase("IsAutomation");
  Query(39142, &hr);
  EXPECT_EQ(S_OK, hr);
}

TEST_F(Dispatch, NumbersOutsideTheSetHaveNoOwnerAndAreRefused) {
  LineItem();
  for (LONG id : {39170, 39100, 39152, 39157, 39164, 39567, 40000}) {
    LONG addin = -7;
    EXPECT_EQ(S_OK, item->QueryCommandAddin(id, &addin)) << id;
    EXPECT_EQ(1, addin) << id;
    HRESULT hr = E_FAIL;
    const LONG state = Query(id, &hr);
    EXPECT_EQ(S_FALSE, hr) << id;
    EXPECT_EQ(0, state) << id;
  }
  // An assigned number whose owner is missing: available 0.
  LONG addin = -7;
  EXPECT_EQ(S_OK, item->QueryCommandAddin(39141, &addin));
  EXPECT_EQ(0, addin);
}

TEST_F(Dispatch, ATargetWithoutExecutionEventKindsDisablesTheEventActions) {
  LineItem();
  const std::vector<LONG> actions = {39103, 39104, 39105, 39106, 39107, 39108, 39109, 39110,
                                     39111, 39112, 39113, 39160, 39161, 39166, 39153};
  // Both spellings of the interrupt kinds are no execution events.
  server.events->Answer("GetTriggerNameList", E_FAIL);
  EventKinds({"Data READ", "Write access", "External", "Register value", "Interruput", "Interrupt level"});
  for (LONG id : actions) {
    HRESULT hr = E_FAIL;
    EXPECT_EQ(0, Query(id, &hr)) << id;
    EXPECT_EQ(S_OK, hr) << id;
  }
  // Disabled before the owner is looked for: the trigger names are not asked.
  EXPECT_EQ(0, server.events->CallCount("GetTriggerNameList"));
  EXPECT_EQ(static_cast<int>(actions.size()), server.events->CallCount("GetStatusNames"));
  // With one execution kind the action goes on to its owner's tests.
  EventKinds({"Data read", "Execution"});
  HRESULT hr = E_FAIL;
  EXPECT_EQ(0, Query(39110, &hr));
  EXPECT_EQ(S_OK, hr);
  EXPECT_EQ(1, server.events->CallCount("GetTriggerNameList"));
}

// The mixed window of the item's source is offered for a source of C, not
// of assembler (the source object's language 2, 5 or 6).
TEST_F(Dispatch, TheMixedWindowIsOfferedForCSourcesOnly) {
  LineItem();
  LoadProgram();
  Service("TextDesk.SourceService");
  LONG language = 1;
  Make("OmfSource", [&language] {
    Scripted source = Object();
    source->known = {"AttachByName", "GetLanguage"};
    source->Answer("AttachByName", S_OK);
    source->members["GetLanguage"] = [&language](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[0], language);
      return S_OK;
    };
    return source;
  });
  for (const auto& [kind, offered] : {std::pair{1, 1}, {3, 1}, {2, 0}, {5, 0}, {6, 0}}) {
    language = kind;
    HRESULT hr = E_FAIL;
    EXPECT_EQ(offered, Query(39145, &hr)) << kind;
    EXPECT_EQ(S_OK, hr) << kind;
  }
}

}  // namespace
