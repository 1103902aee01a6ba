// The engine through its COM surface: activation, named items, argument
// passing, errors.
#include <gtest/gtest.h>

#include "engine_support.h"
#include "oleaut/safearray.h"
#include "win/error.h"
#include "win/registry.h"
#include "vbscript/vbscript.h"

using namespace vbstest;

TEST_F(EngineTest, CreatedByProgIdAsTheObjectItselfAndItemsAskedOnceAtFirstUse) {
  zc::ComPtr<IActiveScriptParse> parse;
  ASSERT_EQ(CreateEngine(parse), S_OK);
  zc::ComPtr<IActiveScript> engine;
  ASSERT_EQ(parse->QueryInterface(IID_IActiveScript, reinterpret_cast<void**>(&engine)), S_OK);
  zc::ComPtr<IActiveScriptParse> back;
  ASSERT_EQ(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back.Get(), parse.Get());
  void* none = nullptr;
  EXPECT_EQ(parse->AddScriptlet(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr),
            E_NOTIMPL);
  (void)none;

  ScriptRunner run;
  run.Object("Memory");
  EXPECT_EQ(run.Run("Dim a\r\nmemory.Modify \"0x1000\", \"0x12\", 1\r\nMemory.Modify \"0x1001\", \"0x13\", 1\r\n"),
            S_OK);
  auto requests = run.site->ItemRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].first, "Memory");
  EXPECT_EQ(requests[0].second, DWORD(SCRIPTINFO_IUNKNOWN));
  EXPECT_EQ(run.site->ItemRequestLogSizes()[0], 0u);
  auto calls = run.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].member, "Modify");
  EXPECT_EQ(calls[0].flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  ASSERT_EQ(calls[0].types, (std::vector<VARTYPE>{VT_BSTR, VT_BSTR, VT_I2}));
  EXPECT_EQ(Str(calls[0].values[0]), "0x1000");
  EXPECT_EQ(Str(calls[0].values[1]), "0x12");
  EXPECT_EQ(calls[0].values[2].iVal, 1);
  EXPECT_EQ(Str(calls[1].values[0]), "0x1001");
  EXPECT_TRUE(run.Errors().empty());
}

TEST_F(EngineTest, LiteralsArriveWithTheirTypes) {
  ScriptRunner run;
  run.Object("X");
  ASSERT_EQ(run.Run("X.M 5, -5, 70000, 4000000000, &Hffffffff&, True, FALSE, \"a\"\"b\", -32768, 1.5\n"), S_OK);
  auto calls = run.Calls();
  ASSERT_EQ(calls.size(), 1u);
  auto& c = calls[0];
  ASSERT_EQ(c.types,
            (std::vector<VARTYPE>{VT_I2, VT_I2, VT_I4, VT_R8, VT_I4, VT_BOOL, VT_BOOL, VT_BSTR, VT_I2, VT_R8}));
  EXPECT_EQ(c.values[0].iVal, 5);
  EXPECT_EQ(c.values[1].iVal, -5);
  EXPECT_EQ(c.values[2].lVal, 70000);
  EXPECT_EQ(c.values[3].dblVal, 4000000000.0);
  EXPECT_EQ(c.values[4].lVal, -1);
  EXPECT_EQ(c.values[5].boolVal, VARIANT_TRUE);
  EXPECT_EQ(c.values[6].boolVal, VARIANT_FALSE);
  EXPECT_EQ(Str(c.values[7]), "a\"b");
  EXPECT_EQ(c.values[8].iVal, -32768);
}

TEST_F(EngineTest, VariablesPassByReferenceAndKeepWhatTheCalleeStored) {
  ScriptRunner run;
  Answer answer;
  answer.writeBack = CComVariant(LONG(42));
  run.Object("X").SetAnswer("Fill", answer);
  ASSERT_EQ(run.Run("Dim v\nX.Fill v\nX.M v\nX.M (v)\nDim L(1)\nL(0) = 7\nX.M L\nX.M L(0)\n"), S_OK);
  auto calls = run.Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].types[0], VT_BYREF | VT_VARIANT);
  EXPECT_EQ(calls[1].types[0], VT_BYREF | VT_VARIANT);
  EXPECT_EQ(calls[1].values[0].vt, VT_I4);
  EXPECT_EQ(calls[1].values[0].lVal, 42);
  EXPECT_EQ(calls[2].types[0], VT_I4) << "parentheses pass a copy";
  EXPECT_EQ(calls[3].types[0], VT_BYREF | VT_VARIANT);
  EXPECT_EQ(calls[3].values[0].vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(calls[4].types[0], VT_I2) << "an element is passed by value";
}

TEST_F(EngineTest, OmittedArgumentsAndParameterisedPuts) {
  ScriptRunner run;
  run.Object("Assemble");
  run.Object("Register");
  run.Object("Target");
  ASSERT_EQ(run.Run("Assemble.Write ,\"nop\"\nRegister.Value(\"R0 , 1\") = \"0x1\"\nTarget.P = False\n"
                    "Target.Q , , 3,\n"),
            S_OK);
  auto calls = run.Calls();
  ASSERT_EQ(calls.size(), 4u);
  ASSERT_EQ(calls[0].types.size(), 2u);
  EXPECT_EQ(calls[0].types[0], VT_ERROR);
  EXPECT_EQ(calls[0].values[0].scode, DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(Str(calls[0].values[1]), "nop");
  EXPECT_EQ(calls[1].member, "Value");
  EXPECT_EQ(calls[1].flags, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(calls[1].values.size(), 2u);
  EXPECT_EQ(calls[1].namedArgs, 1u);
  EXPECT_EQ(calls[1].namedArg, DISPID_PROPERTYPUT);
  EXPECT_EQ(Str(calls[1].values[0]), "R0 , 1");
  EXPECT_EQ(Str(calls[1].values[1]), "0x1");
  EXPECT_EQ(calls[2].values[0].vt, VT_BOOL);
  ASSERT_EQ(calls[3].types.size(), 4u);
  EXPECT_EQ(calls[3].types[0], VT_ERROR);
  EXPECT_EQ(calls[3].types[2], VT_I2);
  EXPECT_EQ(calls[3].types[3], VT_ERROR);
}

TEST_F(EngineTest, WithBlocksAndKeywordMembers) {
  ScriptRunner run;
  Answer map;
  auto mapObject = MakeScriptedObject("MemoryMap", run.log);
  map.result.vt = VT_DISPATCH;
  map.result.pdispVal = mapObject.Get();
  mapObject->AddRef();
  run.Object("Target");
  Answer maps;
  auto mapsObject = MakeScriptedObject("MemoryMaps", run.log);
  mapsObject->SetAnswer("Add", map);
  maps.result.vt = VT_DISPATCH;
  maps.result.pdispVal = mapsObject.Get();
  mapsObject->AddRef();
  run.Object("Target").SetAnswer("MemoryMaps", maps);
  ASSERT_EQ(run.Run("Dim MemoryMap0\nSet MemoryMap0=Target.MemoryMaps.Add\nWith MemoryMap0\n .Name = \"A\" \n"
                    " .Attribute = \"RW\" \n .StartAddress = \"0x0\" \n .Size = \"0x10\" \n  .Set\nEnd With\n"),
            S_OK);
  EXPECT_EQ(run.Names(),
            (std::vector<std::string>{"Target.MemoryMaps", "MemoryMaps.Add", "MemoryMap.Name", "MemoryMap.Attribute",
                                      "MemoryMap.StartAddress", "MemoryMap.Size", "MemoryMap.Set"}));
}

TEST_F(EngineTest, SyntaxErrorStopsBeforeAnythingRuns) {
  ScriptRunner run;
  run.Object("X");
  EXPECT_EQ(run.Run("X.A\nX.B\nSet = 5\nX.C\n"), SCRIPT_E_REPORTED);
  EXPECT_TRUE(run.Calls().empty());
  auto errors = run.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 3u);
  EXPECT_EQ(errors[0].column, 4);
  EXPECT_NE(errors[0].source.find("VBScript"), std::string::npos);
  EXPECT_NE(errors[0].description.find("'Set'"), std::string::npos) << errors[0].description;
  EXPECT_NE(errors[0].description.find("'='"), std::string::npos) << errors[0].description;
  EXPECT_EQ(errors[0].lineText, "Set = 5");
}

TEST_F(EngineTest, BadScriptsAreRefusedAtTheirLine) {
  struct Case {
    const char* script;
    ULONG line;
    const char* words;
  } cases[] = {
      {"X.A\nX.M \"open\n", 2, "string"},
      {"X.A\nEnd With\n", 2, "End With"},
      {"X.A\nWith X\n.B\n", 2, "End With"},
      {"Dim a(x)\n", 1, "integer constant"},
      {"If a Then\nX.A\n", 1, "End If"},
      {"Dim a(3000000000)\n", 1, "too large"},
      {"Dim a(1000001)\n", 1, "too large"},
      {"X.M &H123456789&\n", 1, "too long"},
      {"X.A\n\nX.M 1 2\n", 3, "'2'"},
      {"Class C\nEnd Class\n", 1, "Class"},
      {"X.M\0 1\n", 1, "NUL"},
      {"For i = 1 To 2\nX.A\n", 1, "Next"},
      {"Exit For\n", 1, "Exit"},
      {".A = 1\n", 1, "With"},
  };
  for (auto& c : cases) {
    ScriptRunner run;
    run.Object("X");
    std::string script(c.script, c.script + std::char_traits<char>::length(c.script));
    if (std::string(c.words) == "NUL") script = std::string("X.M\0 1\n", 7);
    zc::ComPtr<IActiveScriptParse> parse;
    if (std::string(c.words) == "NUL") {
      // The text handed over ends at its first NUL; the parser's own entry sees it.
      unsigned line = 0;
      std::string description;
      EXPECT_EQ(vbs::RunText(Wide(script), {u"X"}, run.objects["X"].Get(), 0, &line, &description), SCRIPT_E_REPORTED);
      EXPECT_NE(description.find("NUL"), std::string::npos) << description;
      continue;
    }
    EXPECT_EQ(run.Run(script), SCRIPT_E_REPORTED) << c.script;
    auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 1u) << c.script;
    EXPECT_EQ(errors[0].line, c.line) << c.script;
    EXPECT_EQ(errors[0].source, "VBScript syntax error");
    EXPECT_NE(errors[0].description.find(c.words), std::string::npos) << c.script << ": " << errors[0].description;
    EXPECT_TRUE(run.Calls().empty()) << c.script;
  }
}

TEST_F(EngineTest, RunErrorsStopAtTheirLine) {
  struct Case {
    const char* script;
    ULONG line;
    const char* words;
  } cases[] = {
      {"X.A\nGone.M 1\nX.B\n", 2, "'Gone'"},
      {"X.A\nX.Unknown 1\nX.B\n", 2, "'X.Unknown'"},
      {"X.A\nX.Two 1\nX.B\n", 2, "Wrong number of arguments"},
      {"X.A\nSet V = \"x\"\nX.B\n", 2, "Object required"},
      {"Dim L(1)\nSet E = X.Obj\nSet L(5) = E\nX.B\n", 3, "Subscript out of range"},
      {"X.A\nv = 1 / 0\nX.B\n", 2, "Division by zero"},
      {"X.A\nv = 1 + \"a\"\nX.B\n", 2, "Type mismatch"},
      {"Sub S\nS\nEnd Sub\nS\nX.B\n", 2, "Out of stack space"},
      {"ReDim a(2000000)\n", 1, "array bound"},
  };
  for (auto& c : cases) {
    ScriptRunner run;
    auto& x = run.Object("X", true);
    x.SetAnswer("A", {});
    x.SetAnswer("B", {});
    x.SetAnswer("Two", {});
    x.SetParamCount("Two", 2);
    Answer obj;
    obj.result.vt = VT_DISPATCH;
    obj.result.pdispVal = run.objects["X"].Get();
    obj.result.pdispVal->AddRef();
    x.SetAnswer("Obj", obj);
    run.Refused("Gone");
    EXPECT_EQ(run.Run(c.script), SCRIPT_E_REPORTED) << c.script;
    auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 1u) << c.script;
    EXPECT_EQ(errors[0].line, c.line) << c.script;
    EXPECT_NE(errors[0].description.find(c.words), std::string::npos) << c.script << ": " << errors[0].description;
    for (auto& name : run.Names()) EXPECT_NE(name, "X.B") << c.script;
  }
}

TEST_F(EngineTest, MemberErrorInformationReachesTheSite) {
  for (bool asException : {false, true}) {
    ScriptRunner run;
    Answer fail;
    fail.hr = E_FAIL;
    fail.errorSource = "Cue";
    fail.errorDescription = "E-100-A021:text";
    fail.asException = asException;
    run.Object("Cue").SetAnswer("Fail", fail);
    EXPECT_EQ(run.Run("Cue.Fail\nCue.After\n"), SCRIPT_E_REPORTED);
    auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].source, "Cue");
    EXPECT_EQ(errors[0].description, "E-100-A021:text");
    EXPECT_EQ(errors[0].line, 1u);
    EXPECT_EQ(run.Names(), std::vector<std::string>{"Cue.Fail"});
  }
  // A failure without error information names object, member and code.
  ScriptRunner run;
  Answer fail;
  fail.hr = E_FAIL;
  run.Object("Cue").SetAnswer("Fail", fail);
  EXPECT_EQ(run.Run("Cue.Fail\n"), SCRIPT_E_REPORTED);
  ASSERT_EQ(run.Errors().size(), 1u);
  EXPECT_EQ(run.Errors()[0].source, "VBScript run-time error");
  EXPECT_NE(run.Errors()[0].description.find("'Cue'"), std::string::npos);
  EXPECT_NE(run.Errors()[0].description.find("0x80004005"), std::string::npos) << run.Errors()[0].description;
}

TEST_F(EngineTest, RepeatedDimDeclaresAnew) {
  ScriptRunner run;
  run.Object("X");
  ASSERT_EQ(run.Run("Dim Event0\nEvent0 = 1\nDim Event0\nX.M Event0\n"), S_OK);
  ASSERT_EQ(run.Calls().size(), 1u);
  EXPECT_EQ(run.Calls()[0].values[0].vt, VT_EMPTY);
}

// A fresh registry: the class is found through the stand-ins' list beside
// the COM layer, and nothing is written into the registry.
class UnregisteredEngineTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
};

TEST_F(UnregisteredEngineTest, FoundWithoutRegistrationAndTheRegistryStaysUntouched) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID("VBScript", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_VBScriptEngine);
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
  EXPECT_EQ(zw::FromWide(progId), "VBScript");
  CoTaskMemFree(progId);

  zc::ComPtr<IActiveScriptParse> parse;
  ASSERT_EQ(CreateEngine(parse), S_OK);
  ScriptRunner run;
  run.Object("Memory");
  EXPECT_EQ(run.Run("Memory.Modify \"0x1000\", \"0x12\", 1\n"), S_OK);
  EXPECT_EQ(run.Calls().size(), 1u);

  HKEY key;
  EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "VBScript", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_SUCCESS);

  // What the registry holds wins over the stand-ins' classes.
  const char* other = "{00000000-1111-2222-3333-444444444444}";
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "VBScript\\CLSID", REG_SZ, other, 0), ERROR_SUCCESS);
  ASSERT_EQ(CLSIDFromProgID("VBScript", &clsid), S_OK);
  EXPECT_EQ(zc::FormatGuid(clsid), other);
}
