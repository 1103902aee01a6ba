// Handing the item to other windows: the watch window's expression, the
// memory window's address, the source window's place, run to here, the
// browse commands and the two error rules of calls by name.
#include "agent_fixture.h"
#include "item.h"
#include "ops.h"

namespace {

using namespace agenttest;
using pilotagent::CDebuggerObject;

class HandOver : public AgentTest {
 protected:
  CDebuggerObject& Item() { return *static_cast<CDebuggerObject*>(item); }
  // The current scope: module "main", function "main".
  void Scope() {
    server.execution->AnswerLong("GetCurrentAddress", 0x420);
    Scripted omf = LoadProgram();
    omf->members["GetPositionAt"] = [](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], "main");
      ScriptedObject::PutText(*a[3], "main");
      return S_OK;
    };
    keep = omf;
  }
  void Variable(const char* module, const char* function, const char* name) {
    Item().Attribute = pilotagent::KindVariable;
    Item().DataOk = 1;
    Item().ModuleName = module;
    Item().FunctionName = function;
    Item().String = name;
  }
  std::vector<std::string> log;
  Scripted keep;
};

TEST_F(HandOver, TheWatchWindowGetsRegistersLabelsAndQualifiedVariables) {
  Scripted watch = Service("ExprView.Service");
  Record(watch.Get(), "AddItem", log);
  Scope();
  Texts t;
  item->SetRegisterData(t("r3"), -1, 5, 1);
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  item->SetRegisterData(t("r3"), 2, 5, 1);
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  Item().RegisterData = 0;
  Item().Attribute = pilotagent::KindLabel;
  Item().String = "start";
  Item().DataOk = 1;
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  Variable("main", "MAIN", "i");
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  Variable("m", "", "v");
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  Variable("m", "f", "v");
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  Variable("main", "f", "v");
  EXPECT_EQ(S_OK, Item().AddItemToWatch());
  EXPECT_EQ(log, (std::vector<std::string>{"AddItem $r3", "AddItem $r3$2", "AddItem @start", "AddItem i",
                                           "AddItem m:v", "AddItem m:f:v", "AddItem main:f:v"}));
  // An item without data hands nothing over.
  Item().DataOk = 0;
  EXPECT_EQ(S_FALSE, Item().AddItemToWatch());
  EXPECT_EQ(7u, log.size());
}

TEST_F(HandOver, ACalleesInterfaceErrorPassesAndEveryOtherFailureIsEFail) {
  Scripted watch = Service("ExprView.Service");
  Variable("", "", "counter");
  struct Case {
    HRESULT callee, expected;
  };
  for (const Case& c : {Case{static_cast<HRESULT>(0x80040200), static_cast<HRESULT>(0x80040200)},
                        Case{static_cast<HRESULT>(0x80040100), E_FAIL}, Case{DISP_E_UNKNOWNINTERFACE, E_FAIL},
                        Case{E_OUTOFMEMORY, E_FAIL}, Case{S_FALSE, S_OK}}) {
    watch->Answer("AddItem", c.callee);
    EXPECT_EQ(c.expected, Item().AddItemToWatch()) << std::hex << c.callee;
  }
  host->SetObject("ExprView.Service", nullptr);
  EXPECT_EQ(E_FAIL, Item().AddItemToWatch()) << "no watch window";
}

TEST_F(HandOver, TheMemoryWindowOpensAtZeroForARegisterAboveTheHighestAddress) {
  Scripted memory = Service("DumpView.Service");
  Record(memory.Get(), "OpenWindow", log);
  server.manager->AnswerLong("GetMaxAddress", 0xFFFF);
  Texts t;
  item->SetRegisterData(t("sp"), -1, 0x12345, 1);
  EXPECT_EQ(S_OK, Item().ShowItemInDumpView());
  item->SetRegisterData(t("sp"), -1, 0x1234, 1);
  EXPECT_EQ(S_OK, Item().ShowItemInDumpView());
  EXPECT_EQ(log, (std::vector<std::string>{"OpenWindow 0 -1", "OpenWindow 4660 -1"}));
}

TEST_F(HandOver, TheSourceOfAVariableFoundInASourceWindowIsThatWindowsPlace) {
  Scripted source = Service("TextDesk.SourceService");
  Record(source.Get(), "OpenSource", log);
  Variable("m", "f", "v");
  Item().SourceFile = "C:\\w\\p\\m.c";
  Item().SourceLineNumber = 3;
  Item().SourceWindowFile = "C:\\w\\p\\main.c";
  Item().SourceWindowLine = 12;
  Item().Address = 0x40;
  EXPECT_EQ(S_OK, Item().OpenSourceAtItem(6));
  Item().Attribute = pilotagent::KindLine;
  EXPECT_EQ(S_OK, Item().OpenSourceAtItem(0));
  EXPECT_EQ(log, (std::vector<std::string>{"OpenSource 6 C:\\w\\p\\main.c f 12 64", "OpenSource 0 C:\\w\\p\\m.c  3 64"}));
}

TEST_F(HandOver, RunHereAndBrowseAnswerNoHandlerWithoutTheirPlace) {
  Scripted runctl = Service("RunCtl.Service");
  Record(runctl.Get(), "RunHere", log);
  Item().Attribute = pilotagent::KindLine;
  Item().DataOk = 1;
  Item().Address = -1;
  EXPECT_EQ(pilotagent::kNoHandler, Item().RunHereCommand());
  Item().Address = 0x100;
  EXPECT_EQ(S_OK, Item().RunHereCommand());
  EXPECT_EQ(log, std::vector<std::string>{"RunHere"});
  Scripted source = Service("TextDesk.SourceService");
  source->Answer("WindowType", S_OK);
  EXPECT_EQ(pilotagent::kNoHandler, Item().BrowseAtItem());
  Item().DataOk = 0;
  EXPECT_EQ(S_FALSE, Item().RunHereCommand());
  EXPECT_EQ(S_FALSE, Item().BrowseAtItem());
}

TEST_F(HandOver, TheSourceServicesQueriesAnswerTheirDefaultsWithoutIt) {
  EXPECT_EQ(42, pilotagent::GetRealLine("C:\\w\\p\\main.c", 42));
  EXPECT_FALSE(pilotagent::QueryIsSourceFile("C:\\w\\p\\main.c"));
  std::string path = "x";
  pilotagent::GetSourceFilePathName("main.c", path);
  EXPECT_EQ("", path);
  Scripted source = Service("TextDesk.SourceService");
  source->AnswerLong("RealLine", 45);
  source->members["IsSourceFile"] = [](ScriptArgs& a) {
    *a[1]->pboolVal = VARIANT_TRUE;
    return S_OK;
  };
  EXPECT_TRUE(pilotagent::QueryIsSourceFile("main.c"));
  EXPECT_EQ(45, pilotagent::GetRealLine("C:\\w\\p\\main.c", 42));
}

TEST_F(HandOver, TheContextCommandAddsAVariableToTheWatchWindow) {
  Scripted watch = Service("ExprView.Service");
  Record(watch.Get(), "AddItem", log);
  Variable("", "", "counter");
  LONG state = -1;
  EXPECT_EQ(S_OK, item->QueryCommand(39134, &state));
  EXPECT_EQ(1, state);
  LONG addin = -1;
  EXPECT_EQ(S_OK, item->QueryCommandAddin(39134, &addin));
  EXPECT_EQ(1, addin);
  EXPECT_EQ(S_OK, item->ExecCommand(39134));
  EXPECT_EQ(log, std::vector<std::string>{"AddItem counter"});
  // A line item has no watch command; without the watch window it is off.
  Item().Attribute = pilotagent::KindLine;
  EXPECT_EQ(S_OK, item->QueryCommand(39134, &state));
  EXPECT_EQ(0, state);
  Item().Attribute = pilotagent::KindVariable;
  host->SetObject("ExprView.Service", nullptr);
  EXPECT_EQ(S_OK, item->QueryCommandAddin(39134, &addin));
  EXPECT_EQ(0, addin);
  EXPECT_EQ(S_FALSE, item->ExecCommand(39134));
}

}  // namespace
