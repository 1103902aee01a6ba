// The service's members called directly: messages, values, paths, output
// and the names other components call it by.
#include "com/errorinfo.h"
#include "fixture.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/variant.h"

using namespace cuehosttest;

namespace {

std::string Take(BSTR text) {
  std::string s = text ? zo::AnsiFromBstr(text) : std::string("<null>");
  SysFreeString(text);
  return s;
}

}  // namespace

class ServiceTest : public CueHostTest {
 protected:
  HRESULT Message(const char* source, const char* text, LONG code, VARIANT_BOOL show) {
    BSTR s = source ? zo::BstrFromAnsi(source) : nullptr;
    BSTR t = text ? zo::BstrFromAnsi(text) : nullptr;
    const HRESULT hr = service_->AddMessage(&cuehost::IID_ICue, s, t, nullptr, 0, code, show);
    SysFreeString(s);
    SysFreeString(t);
    return hr;
  }
  // The error information installed for this thread: source and description.
  std::pair<std::string, std::string> ErrorInfo() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {"<none>", "<none>"};
    BSTR source = nullptr, description = nullptr;
    info->GetSource(&source);
    info->GetDescription(&description);
    info->Release();
    return {Take(source), Take(description)};
  }
  std::pair<HRESULT, std::string> Path(HRESULT (cuehost::CService::*member)(BSTR, BSTR*), const std::string& file) {
    BSTR f = zo::BstrFromAnsi(file);
    BSTR full = nullptr;
    const HRESULT hr = (service_.Get()->*member)(f, &full);
    SysFreeString(f);
    return {hr, Take(full)};
  }
  void SetRunning(bool running) { cuehost::Context().state = running ? cuehost::kScriptRunning : 0; }
};

TEST_F(ServiceTest, AddMessageDuringARunSetsTheErrorAndShowsTheLine) {
  SetRunning(true);
  EXPECT_EQ(Message("Mem", "x", 0x4100A003, VARIANT_TRUE), S_OK);
  const std::string line = "E-100-A003:" + Text(13715) + "\r\n";
  EXPECT_EQ(ErrorInfo(), std::make_pair(std::string("Mem"), line));
  ASSERT_EQ(output_.lines.size(), 1u);
  EXPECT_EQ(output_.lines[0].tab, Text(13702));
  EXPECT_EQ(output_.lines[0].type, 16);
  EXPECT_EQ(output_.lines[0].text, line);
  // Bit 31: the text alone; show 0: nothing written.
  EXPECT_EQ(Message("Mem", "x", static_cast<LONG>(0x80001234u), 0), S_OK);
  EXPECT_EQ(ErrorInfo().second, "x");
  EXPECT_EQ(output_.lines.size(), 1u);
  SetRunning(false);
}

TEST_F(ServiceTest, MessageKindsAndRefusals) {
  struct Case {
    LONG code;
    const char* text;
    std::string line;
  } cases[] = {
      {0x2100A081, "w", "W-100-A081:w\r\n"},
      {0x0201000F, "i", "I-201-000F:i\r\n"},
      {0x6200A001, "i3", "I-200-A001:i3\r\n"},
      {0x4100A001, "ignored", "E-100-A001:" + Text(13713) + "\r\n"},
      {0x4100A007, nullptr, "E-100-A007:" + Text(13719) + "\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Message("S", c.text, c.code, 0), S_OK) << c.line;
    EXPECT_EQ(ErrorInfo().second, c.line);
  }
  EXPECT_EQ(Message("S", nullptr, 0x4100A021, 0), S_FALSE) << "a null text with another code";
  EXPECT_EQ(Message(nullptr, "t", 0x4100A021, 0), S_FALSE) << "a null source";
  cuehost::Context().partners.output = nullptr;
  EXPECT_EQ(Message("S", "t", 0x4100A021, VARIANT_TRUE), S_FALSE) << "no output window to show it";
}

TEST_F(ServiceTest, ToolCallMessagesGoToTheToolTab) {
  zc::ComPtr<zc::ComObject<cuehost::CCommand>> command = zc::MakeObject<cuehost::CCommand>();
  VARIANT empty;
  VariantInit(&empty);
  command->OnNotify(cuehost::kNotifyToolAccessBegin, empty, empty);
  EXPECT_EQ(Message("Mem", "x", 0x4100A003, VARIANT_TRUE), S_OK);
  ASSERT_EQ(output_.lines.size(), 1u);
  EXPECT_EQ(output_.lines[0].tab, Text(13727));
  EXPECT_EQ(output_.lines[0].type, 16);
  EXPECT_EQ(output_.activated, std::vector<std::string>{Text(13727)});
  EXPECT_EQ(ErrorInfo().first, "<none>") << "outside a run the message only goes to the tab";
  // During a run it also becomes the error and is shown in the script tab.
  SetRunning(true);
  EXPECT_EQ(Message("Mem", "x", 0x4100A003, VARIANT_TRUE), S_OK);
  ASSERT_EQ(output_.lines.size(), 3u);
  EXPECT_EQ(output_.lines[2].tab, Text(13702));
  EXPECT_EQ(ErrorInfo().first, "Mem");
  SetRunning(false);
  command->OnNotify(cuehost::kNotifyToolAccessEnd, empty, empty);
  EXPECT_EQ(Message("Mem", "x", 0x4100A003, VARIANT_TRUE), S_OK);
  EXPECT_EQ(output_.lines.back().tab, Text(13702));
}

TEST_F(ServiceTest, GetLongValueByType) {
  FakeEvalResult counter, pointer, real;
  counter.kind = 1;
  counter.integer = 42;
  pointer.kind = 5;
  pointer.address = 0x1234;
  real.kind = 3;
  evaluator_.results = {{"counter", &counter}, {"ptr", &pointer}, {"real", &real}};
  cuehost::Context().partners.evaluator = &evaluator_;
  auto value = [](VARTYPE vt, LONGLONG raw) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = raw;
    return v;
  };
  struct Case {
    const char* name;
    VARIANT v;
    HRESULT hr;
    LONG result;
  } cases[] = {
      {"I2", value(VT_I2, 0xFFFF), S_OK, -1},      {"BOOL", value(VT_BOOL, 0xFFFF), S_OK, -1},
      {"UI2", value(VT_UI2, 0xFFFF), S_OK, 65535}, {"I1", value(VT_I1, 0xFE), S_OK, -2},
      {"UI1", value(VT_UI1, 0xFE), S_OK, 254},     {"I4", value(VT_I4, 0x80000000), S_OK, LONG(0x80000000)},
      {"UINT", value(VT_UINT, 7), S_OK, 7},        {"R8", value(VT_R8, 0), S_FALSE, 99},
  };
  for (Case& c : cases) {
    LONG result = 99;
    EXPECT_EQ(service_->GetLongValue(c.v, &result), c.hr) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
  // By reference, and a VARIANT that refers to another.
  SHORT i2 = -5;
  VARIANT byRef = value(VT_I2 | VT_BYREF, 0);
  byRef.piVal = &i2;
  VARIANT outer = value(VT_BYREF | VT_VARIANT, 0);
  outer.pvarVal = &byRef;
  LONG result = 0;
  EXPECT_EQ(service_->GetLongValue(outer, &result), S_OK);
  EXPECT_EQ(result, -5);
  // Texts through the evaluator: integers, addresses; other kinds refused.
  for (auto [text, hr, expected] : {std::tuple<const char*, HRESULT, LONG>{"counter", S_OK, 42},
                                    {"ptr", S_OK, 0x1234},
                                    {"real", S_FALSE, 99},
                                    {"unknown", S_FALSE, 99}}) {
    CComVariant v(text);
    LONG r = 99;
    EXPECT_EQ(service_->GetLongValue(v, &r), hr) << text;
    EXPECT_EQ(r, expected) << text;
  }
  counter.valueAnswer = E_FAIL;
  CComVariant c("counter");
  EXPECT_EQ(service_->GetLongValue(c, &result), S_OK);
  EXPECT_EQ(result, -1) << "a value that cannot be read";
  cuehost::Context().partners.evaluator = nullptr;
  EXPECT_EQ(service_->GetLongValue(c, &result), S_FALSE) << "no evaluator";
}

TEST_F(ServiceTest, PathsResolveAgainstTheBaseFolder) {
  for (const char* folder : {"p/.keep", "ws/.keep", "work/.keep"}) sandbox().writeFile(folder, "");
  host_->SetProjectPath("C:\\p");
  using S = cuehost::CService;
  struct Case {
    HRESULT (S::*member)(BSTR, BSTR*);
    const char* file;
    HRESULT hr;
    const char* full;
  } cases[] = {
      {&S::GetLogFilePath, "out", S_OK, "C:\\p\\out.txt"},
      {&S::GetLogFilePath, "r.CSV", S_OK, "C:\\p\\r.CSV"},
      {&S::GetLogFilePath, "r.prn", S_OK, "C:\\p\\r.prn"},
      {&S::GetLogFilePath, "r.", S_OK, "C:\\p\\r.txt"},
      {&S::GetLogFilePath, "r.log", E_FAIL, "<null>"},
      {&S::GetLogFilePath, "", E_FAIL, "<null>"},
      {&S::GetLogFilePath, "sub\\x", S_OK, "C:\\p\\sub\\x.txt"},
      {&S::GetLogFilePath, "D:\\abs\\y.txt", S_OK, "D:\\abs\\y.txt"},
      {&S::GetCueFilePath, "s", S_OK, "C:\\p\\s.zis"},
      {&S::GetCueFilePath, "s.txt", E_FAIL, "<null>"},
      {&S::GetFullPathName, "any.log", S_OK, "C:\\p\\any.log"},
      {&S::GetFullPathName, "", E_FAIL, "<null>"},
  };
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  for (const Case& c : cases) {
    auto [hr, full] = Path(c.member, c.file);
    EXPECT_EQ(hr, c.hr) << c.file;
    EXPECT_EQ(full, c.full) << c.file;
  }
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(before, after) << "the current folder never changes";
  // Without a project: the workspace, then the work folder.
  host_->SetProjectPath("");
  host_->workspacePath = "C:\\ws";
  host_->SetWorkfolderPath("C:\\work");
  EXPECT_EQ(Path(&S::GetLogFilePath, "a").second, "C:\\ws\\a.txt");
  host_->workspacePath = "";
  EXPECT_EQ(Path(&S::GetLogFilePath, "a").second, "C:\\work\\a.txt");
  // A base folder that is not there: the current folder serves.
  host_->SetProjectPath("C:\\gone");
  char current[MAX_PATH] = {};
  ASSERT_NE(GetFullPathNameA("a.txt", MAX_PATH, current, nullptr), 0u);
  EXPECT_EQ(Path(&S::GetLogFilePath, "a").second, current);
}

TEST_F(ServiceTest, OutputMembersNeedTheOutputWindow) {
  EXPECT_EQ(service_->ClearOutput(), S_OK);
  EXPECT_EQ(output_.begun, std::vector<std::string>{Text(13702)});
  BSTR path = zo::BstrFromAnsi("C:\\x.txt");
  EXPECT_EQ(service_->SaveOutput(path), S_OK);
  EXPECT_EQ(output_.saved.back(), std::make_pair(Text(13702), std::string("C:\\x.txt")));
  // Stopping while idle only writes the line.
  EXPECT_EQ(service_->StopScript(3), S_OK);
  EXPECT_EQ(output_.Texts().back(), Text(13707) + " code 3\n");
  cuehost::Context().partners.output = nullptr;
  EXPECT_EQ(service_->AddLogString(path), S_FALSE);
  EXPECT_EQ(service_->ClearOutput(), S_FALSE);
  EXPECT_EQ(service_->SaveOutput(path), S_FALSE);
  SysFreeString(path);
}

TEST_F(ServiceTest, ErrorTextComesFromTheDebuggerManager) {
  BSTR text = nullptr;
  EXPECT_EQ(service_->GetErrorText(5, &text), E_FAIL);
  EXPECT_EQ(text, nullptr);
  cuehost::Context().partners.manager = &manager_;
  EXPECT_EQ(service_->GetErrorText(5, &text), S_OK);
  EXPECT_EQ(Take(text), "error 5");
}

TEST_F(ServiceTest, OlderNamesReachTheirMembersByDispatch) {
  IDispatch* d = service_.Get();
  CComVariant text("A");
  EXPECT_EQ(zo::Invoke(d, "OutputText", DISPATCH_METHOD, {text}), S_OK);
  EXPECT_EQ(zo::Invoke(d, "WriteOutput", DISPATCH_METHOD, {text}), S_OK);
  EXPECT_EQ(output_.Texts(), (std::vector<std::string>{"A\n", "A\n"}));
  for (const char* name : {"PutScriptValue", "ValueToAddress", "EvaluateValue", "EvaluateScriptValue",
                           "VariantToNumber", "GetLongValue"}) {
    LONG result = 0;
    VARIANT out;
    out.vt = VT_I4 | VT_BYREF;
    out.plVal = &result;
    EXPECT_EQ(zo::Invoke(d, name, DISPATCH_METHOD, {CComVariant(LONG{77}), out}), S_OK) << name;
    EXPECT_EQ(result, 77) << name;
  }
  sandbox().writeFile("p/.keep", "");
  host_->SetProjectPath("C:\\p");
  for (auto [name, full] : {std::pair<const char*, const char*>{"OpenLogFile", "C:\\p\\f.txt"},
                            {"GetOutputFilePath", "C:\\p\\f.txt"},
                            {"ResolveTextFilePath", "C:\\p\\f.txt"},
                            {"ResolveScriptPath", "C:\\p\\f.zis"},
                            {"AppendLogFile", "C:\\p\\f.zis"},
                            {"ResolveScriptFilePath", "C:\\p\\f.zis"}}) {
    BSTR path = nullptr;
    VARIANT out;
    out.vt = VT_BSTR | VT_BYREF;
    out.pbstrVal = &path;
    EXPECT_EQ(zo::Invoke(d, name, DISPATCH_METHOD, {CComVariant("f"), out}), S_OK) << name;
    EXPECT_EQ(Take(path), full) << name;
  }
  // IsAutomation by name; no "EvalAddress".
  CComVariant state;
  EXPECT_EQ(zo::Invoke(d, "IsAutomation", DISPATCH_PROPERTYGET, {}, &state), S_OK);
  EXPECT_EQ(state.vt, VT_I2);
  EXPECT_EQ(state.iVal, 0);
  DISPID id = 0;
  EXPECT_EQ(zo::GetDispId(d, "EvalAddress", &id), DISP_E_UNKNOWNNAME);
  // AddMessage by name with the class id as a byte reference.
  GUID iid = cuehost::IID_ICue;
  VARIANT guid;
  guid.vt = VT_BYREF | VT_UI1;
  guid.pbVal = reinterpret_cast<BYTE*>(&iid);
  cuehost::Context().state = cuehost::kScriptRunning;
  EXPECT_EQ(zo::Invoke(d, "AddMessage", DISPATCH_METHOD,
                       {guid, CComVariant("Src"), CComVariant("t"), CComVariant(""), CComVariant(LONG{0}),
                        CComVariant(LONG{0x4100A002}), CComVariant(SHORT{0})}),
            S_OK);
  cuehost::Context().state = 0;
  EXPECT_EQ(ErrorInfo(), std::make_pair(std::string("Src"), "E-100-A002:" + Text(13714) + "\r\n"));
}
