// Filling the item from a source window, lines, addresses, names and watch
// expressions, over scripted SymStore objects and a scripted evaluator.
#include "agent_fixture.h"
#include "item.h"

namespace {

using namespace agenttest;
using pilotagent::CDebuggerObject;

class Fill : public AgentTest {
 protected:
  CDebuggerObject& Item() { return *static_cast<CDebuggerObject*>(item); }
  // Sources that attach only by the given path.
  void Sources(const std::string& path, std::function<void(ScriptedObject*)> more = {}) {
    Make("OmfSource", [path, more] {
      Scripted source = Object();
      auto attached = std::make_shared<std::string>();
      source->members["AttachByName"] = [path, attached](ScriptArgs& a) {
        *attached = ScriptedObject::Text(*a[0]);
        return *attached == path ? S_OK : S_FALSE;
      };
      AnswerText(source.Get(), "GetName", path);
      if (more) more(source.Get());
      return source;
    });
  }
};

TEST_F(Fill, ALineOfAFileSymStoreLacksIsALineItemWithoutAddress) {
  LoadProgram();
  Sources("C:\\w\\p\\other.c");
  Texts t;
  ASSERT_EQ(S_OK, item->SetLineData(t("C:\\w\\p\\main.c"), 12, 4));
  EXPECT_EQ(2, Long("Attribute"));
  EXPECT_EQ("", Text("String"));
  EXPECT_EQ("C:\\w\\p\\main.c", Text("SourceFile"));
  EXPECT_EQ(12, Long("SourceLineNumber"));
  EXPECT_EQ(12, Long("EndSourceLineNumber"));
  EXPECT_EQ(-1, Long("Address"));
  EXPECT_EQ(-1, Long("EndAddress"));
  EXPECT_EQ(1, Long("Size"));
  EXPECT_EQ(-1, Long("DataOk"));
  EXPECT_EQ(4, Long("Cookie"));
}

TEST_F(Fill, ALineRangeTakesTheAddressesOfItsFirstAndLastLines) {
  LoadProgram();
  Sources("C:\\w\\p\\main.c", [](ScriptedObject* s) {
    s->members["GetLineAddress"] = [](ScriptArgs& a) {
      const LONG line = ScriptedObject::Number(*a[0]);
      ScriptedObject::PutLong(*a[2], line == 10 ? 0x1000 : line == 12 ? 0x1010 : -1);
      return line == 10 || line == 12 ? S_OK : S_FALSE;
    };
  });
  server.manager->members["FormatAddress"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a[1], ScriptedObject::Number(*a[0]) == 0x1000 ? "00001000" : "00001010");
    return S_OK;
  };
  Texts t;
  ASSERT_EQ(S_OK, item->SetLineMultiData(t("C:\\w\\p\\main.c"), 10, 12, t("x"), VARIANT_TRUE, 1));
  EXPECT_EQ(0x1000, Long("Address"));
  EXPECT_EQ(0x1010, Long("EndAddress"));
  EXPECT_EQ(0x11, Long("Size"));
  EXPECT_EQ(-1, Long("Multi"));
  EXPECT_EQ(-1, Long("SlipLineNumber"));
  EXPECT_EQ("00001000", Item().LocationText);
  EXPECT_EQ("00001010", Item().EndLocationText);
}

TEST_F(Fill, AnAddressTakesTheManagersTextAndLeavesTheSizeUnknown) {
  AnswerText(server.manager.Get(), "FormatAddress", "0000:2000");
  ASSERT_EQ(S_OK, item->SetAddressData(0x2000, 1));
  EXPECT_EQ(0x2000, Long("Address"));
  EXPECT_EQ(0x2000, Long("EndAddress"));
  EXPECT_EQ(0, Long("Multi"));
  EXPECT_EQ(-1, Long("Size"));
  EXPECT_EQ(-1, Long("DataOk"));
  EXPECT_EQ("0000:2000", Text("String"));
}

TEST_F(Fill, TheClassificationOfAWordIsAskedOnceForOnePlace) {
  LoadProgram();
  Sources("C:\\w\\p\\main.c");
  Scripted evaluator = Object();
  evaluator->AnswerLong("ClassifyAtLine", 2);
  host->SetObject("SymStore.Evaluate", evaluator.Get());
  Make("OmfFunction", [] {
    Scripted f = Object();
    f->Answer("AttachByName", S_OK);
    AnswerText(f.Get(), "GetName", "add");
    f->AnswerLong("GetStartAddress", 0x400);
    f->AnswerLong("GetSize", 0x20);
    f->Answer("IsOverloaded", S_FALSE);
    return f;
  });
  Texts t;
  ASSERT_EQ(S_OK, item->SetSourceWindowData(t("C:\\w\\p\\main.c"), 30, t("add"), 1, VARIANT_FALSE, 1));
  EXPECT_EQ(1, Long("Attribute"));
  EXPECT_EQ(0x400, Long("Address"));
  EXPECT_EQ("add", Text("FunctionName"));
  ASSERT_EQ(S_OK, item->SetSourceWindowData(t("C:\\w\\p\\main.c"), 30, t("ADD"), 1, VARIANT_FALSE, 1));
  EXPECT_EQ(1, Long("Attribute"));
  EXPECT_EQ(1, evaluator->CallCount("ClassifyAtLine"));
  // Without classification the word gives a line item.
  ASSERT_EQ(S_OK, item->SetSourceWindowData(t("C:\\w\\p\\main.c"), 30, t("add"), 0, VARIANT_FALSE, 1));
  EXPECT_EQ(2, Long("Attribute"));
  EXPECT_EQ(1, evaluator->CallCount("ClassifyAtLine"));
}

TEST_F(Fill, AnAutomaticVariableKeepsItsFunctionButNoModuleOrSource) {
  LoadProgram();
  Scripted local = Object();
  AnswerText(local.Get(), "GetName", "i");
  local->Answer("IsAutomatic", S_OK);
  local->Answer("HasNoType", S_FALSE);
  local->AnswerLong("GetTypeSize", 4);
  AnswerText(local.Get(), "GetFunctionName", "main");
  Scripted function = Object();
  AnswerText(function.Get(), "GetName", "main");
  function->Answer("IsNestedBlock", S_FALSE);
  function->Answer("AttachByName", S_OK);
  AnswerObject(function.Get(), "GetSymbol", local.Get());
  Scripted module = Object();
  AnswerText(module.Get(), "GetName", "main");
  Sources("C:\\w\\p\\main.c", [&](ScriptedObject* s) {
    s->AnswerLong("GetLastLine", 14);
    s->members["IsValidLine"] = [](ScriptArgs& a) { return ScriptedObject::Number(*a[0]) >= 12 ? S_OK : S_FALSE; };
    AnswerObject(s, "GetFunctionAtLine", function.Get());
    AnswerObject(s, "GetModule", module.Get());
  });
  Make("OmfFunction", [&] { return function; });
  Scripted evaluator = Object();
  evaluator->AnswerLong("ClassifyAtLine", 1);
  host->SetObject("SymStore.Evaluate", evaluator.Get());
  Texts t;
  ASSERT_EQ(S_OK, item->SetSourceWindowData(t("C:\\w\\p\\main.c"), 11, t("i"), 1, VARIANT_FALSE, 1));
  EXPECT_EQ(0, Long("Attribute"));
  EXPECT_EQ("main", Text("FunctionName"));
  EXPECT_EQ("", Text("ModuleName"));
  EXPECT_EQ("", Text("SourceFile"));
  EXPECT_EQ(nullptr, Item().SourceObject);
  EXPECT_EQ("main:i", Item().LocationText);
  EXPECT_EQ(4, Long("Size"));
  EXPECT_EQ("C:\\w\\p\\main.c", Item().SourceWindowFile);
}

TEST_F(Fill, ANameSymStoreCannotResolveIsStillData) {
  LoadProgram();
  Sources("C:\\w\\p\\main.c");
  Make("OmfSymbol", [] {
    Scripted s = Object();
    s->Answer("AttachByName", S_FALSE);
    return s;
  });
  Scripted evaluator = Object();
  evaluator->AnswerLong("ClassifyAtLine", 3);
  host->SetObject("SymStore.Evaluate", evaluator.Get());
  Texts t;
  ASSERT_EQ(S_OK, item->SetSourceWindowData(t("C:\\w\\p\\main.c"), 11, t("nowhere"), 1, VARIANT_FALSE, 1));
  EXPECT_EQ(0, Long("Attribute"));
  EXPECT_EQ(-1, Long("Address"));
  EXPECT_EQ(-1, Long("DataOk"));
  EXPECT_EQ("nowhere", Text("String"));
  EXPECT_EQ("", Text("SourceFile"));
  EXPECT_EQ("", Text("ModuleName"));
  EXPECT_EQ("", Item().FunctionName);
  EXPECT_EQ("", Item().LocationText);
  EXPECT_EQ(nullptr, Item().SourceObject);
  EXPECT_EQ(nullptr, Item().ModuleObject);
  EXPECT_EQ(nullptr, Item().FunctionObject);
}

class Watch : public Fill {
 protected:
  // An evaluator whose results answer the address and no symbol.
  Scripted Evaluator(LONG address) {
    Scripted result = Object();
    result->AnswerLong("GetSymbolAddress", address);
    Scripted evaluator = Object();
    AnswerObject(evaluator.Get(), "EvaluateValue", result.Get());
    host->SetObject("SymStore.Evaluate", evaluator.Get());
    server.execution->AnswerLong("GetCurrentAddress", 0x500);
    return evaluator;
  }
  std::vector<std::string> attached;
  void Symbols(HRESULT answer) {
    Make("OmfSymbol", [this, answer] {
      Scripted s = Object();
      s->members["AttachByQualifiedName"] = [this, answer](ScriptArgs& a) {
        attached.push_back(ScriptedObject::Text(*a[0]) + " " + std::to_string(ScriptedObject::Number(*a[1])));
        return answer;
      };
      AnswerText(s.Get(), "GetName", "x");
      s->Answer("HasNoType", S_FALSE);
      s->AnswerLong("GetAddress", 0x2100);
      s->Answer("IsAutomatic", S_OK);
      return s;
    });
  }
};

TEST_F(Watch, AnExpressionWithoutSymbolIsAnAddressItem) {
  Evaluator(0x3000);
  Symbols(S_FALSE);
  Texts t;
  ASSERT_EQ(S_OK, item->SetWatchAddinData(t("counter+1"), t(""), 0, 2, 6));
  EXPECT_EQ(-1, Long("Attribute"));
  EXPECT_EQ(0x3000, Long("Address"));
  EXPECT_EQ(0x3000, Long("EndAddress"));
  EXPECT_EQ(-1, Long("WatchData"));
  EXPECT_EQ(6, Long("Cookie"));
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ("counter+1 1280", attached[0]) << "attached in the scope of the selected frame";
}

TEST_F(Watch, OneLeadingCommercialAtIsDropped) {
  Evaluator(0x3000);
  Symbols(S_OK);
  Texts t;
  ASSERT_EQ(S_OK, item->SetWatchAddinData(t("@@x"), t(""), 0, 2, 6));
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ("@x 1280", attached[0]);
  EXPECT_EQ(0, Long("Attribute"));
  EXPECT_EQ(0x2100, Long("Address"));
}

TEST_F(Watch, AFailedEvaluationAnswersItsResultAndChangesOnlyTheCookie) {
  Scripted evaluator = Object();
  evaluator->Answer("EvaluateValue", static_cast<HRESULT>(0x80046301));
  host->SetObject("SymStore.Evaluate", evaluator.Get());
  Texts t;
  EXPECT_EQ(static_cast<HRESULT>(0x80046301), item->SetWatchAddinData(t("nope"), t(""), 0, 2, 8));
  EXPECT_EQ(8, Long("Cookie"));
  EXPECT_EQ(0, Long("WatchData"));
  EXPECT_EQ(-1, Long("Address"));
  host->SetObject("SymStore.Evaluate", nullptr);
  EXPECT_EQ(E_FAIL, item->SetWatchAddinData(t("nope"), t(""), 0, 2, 9));
  EXPECT_EQ(9, Long("Cookie"));
}

TEST_F(Fill, IsaModeAndTheExtensionCallFollowTheProcessor) {
  struct Case {
    LONG devtype;
    SHORT stored;
    SHORT effective;
  };
  for (const Case& c : {Case{3, 7, 7}, Case{0, 7, 0}, Case{3, 0, 0}}) {
    server.manager->AnswerLong("GetConfigInt", c.devtype);
    item->put_IsaMode(c.stored);
    SHORT mode = -5;
    item->get_IsaMode(&mode);
    EXPECT_EQ(c.effective, mode) << c.devtype;
    VARIANT in, out;
    VariantInit(&in);
    VariantInit(&out);
    EXPECT_EQ(S_OK, item->CallFunction(3, in, &out));
    EXPECT_EQ(VT_I2, out.vt);
    EXPECT_EQ(c.stored, out.iVal);
  }
  LONG setting = 5;
  EXPECT_EQ(E_FAIL, item->QuerySetting(39127, &setting));
  EXPECT_EQ(5, setting);
}

}  // namespace
