// Reading a typed address: the evaluator object by name, then a C number.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addin/addin.h"
#include "addin/startaddress.h"
#include "com/server.h"
#include "debuggerfakes/fakehost.h"
#include "mfc/globals.h"
#include "oleaut/bstr.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "win/module.h"

namespace {

TEST(StartAddressNumber, WholeTextsOfOneNumberOfAtMost32Bits) {
  struct Case {
    const char* text;
    bool ok;
    DWORD value;
  };
  const Case cases[] = {
      {"0x1000", true, 0x1000},
      {"4096", true, 4096},
      {"010000", true, 4096},
      {" 12 ", true, 12},
      {"0XFFFFFFFF", true, 0xFFFFFFFF},
      {"0", true, 0},
      {"12ab", false, 0},
      {"", false, 0},
      {"  \t", false, 0},
      {"0x100001000", false, 0},
      {"4294967296", false, 0},
      {"-1", false, 0},
      {"+5", false, 0},
      {"0x", false, 0},
      {"09", false, 0},
  };
  for (const Case& c : cases) {
    DWORD value = 0xDEAD;
    EXPECT_EQ(c.ok, zaddin::ReadAddressNumber(c.text, value) != FALSE) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

// An evaluation result answering GetKind and one value member by name.
class StartEvalResult : public zc::ComClass<StartEvalResult, IDispatch> {
 public:
  LONG kind = 0, value = 0;
  std::vector<std::string>* log = nullptr;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    static const char* const kMembers[] = {"GetKind", "GetInteger", "GetAddress", "GetSymbolAddress"};
    const std::string name = zo::AnsiFromBstr(names[0]);
    for (DISPID i = 0; i < 4; ++i)
      if (name == kMembers[i]) {
        ids[0] = i + 1;
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (params->cArgs != 1 || params->rgvarg[0].vt != (VT_BYREF | VT_I4)) return DISP_E_BADPARAMCOUNT;
    static const char* const kLogged[] = {"", "kind", "integer", "address", "symbol"};
    if (id < 1 || id > 4) return DISP_E_MEMBERNOTFOUND;
    log->push_back(kLogged[id]);
    *params->rgvarg[0].plVal = id == 1 ? kind : value;
    return S_OK;
  }
};

// "SymStore.Evaluate" as seen by name: EvaluateValue(text, result) answers
// a result for the texts it knows and fails for the others.
class StartEvaluator : public zc::ComClass<StartEvaluator, IDispatch> {
 public:
  std::map<std::string, std::pair<LONG, LONG>> known;  // text -> kind, value
  std::vector<std::string> log;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (zo::AnsiFromBstr(names[0]) != "EvaluateValue") return DISP_E_UNKNOWNNAME;
    ids[0] = 2;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != 2) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 2 || params->rgvarg[1].vt != VT_BSTR || params->rgvarg[0].vt != (VT_BYREF | VT_DISPATCH))
      return DISP_E_BADPARAMCOUNT;
    const std::string text = zo::AnsiFromBstr(params->rgvarg[1].bstrVal);
    log.push_back("value:" + text);
    const auto found = known.find(text);
    if (found == known.end()) return E_FAIL;
    auto result = zc::MakeObject<StartEvalResult>();
    result->kind = found->second.first;
    result->value = found->second.second;
    result->log = &log;
    result->AddRef();
    *params->rgvarg[0].ppdispVal = result.Get();
    return S_OK;
  }
};

TEST(StartAddressEvaluator, ValuesByKindAndRejectedTextsAsCNumbers) {
  auto evaluator = zc::MakeObject<StartEvaluator>();
  evaluator->known = {{"count", {1, 12}}, {"buffer", {5, 0x2000}}, {"&buffer[1]", {6, 0x2001}}, {"main", {7, 0x400}},
                      {"1.5", {3, 0}},    {"name", {4, 0}},        {"0x20", {1, 0x20}}};
  struct Case {
    const char* text;
    bool ok;
    DWORD value;
  };
  const Case cases[] = {
      {"count", true, 12},   {"buffer", true, 0x2000}, {"&buffer[1]", true, 0x2001},
      {"main", true, 0x400}, {"1.5", false, 0},        {"name", false, 0},
      {"0x20", true, 0x20},  {"0x1000", true, 0x1000}, {" 0x1000 ", true, 0x1000},
      {"0x10zz", false, 0},  {"", false, 0},           {"  ", false, 0},
  };
  for (const Case& c : cases) {
    DWORD value = 0xDEAD;
    EXPECT_EQ(c.ok, zaddin::EvaluateStartAddress(evaluator.Get(), c.text, value) != FALSE) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
  // Each text is evaluated as a value; the kind decides which value is read.
  const std::vector<std::string> head(evaluator->log.begin(), evaluator->log.begin() + 12);
  EXPECT_EQ((std::vector<std::string>{"value:count", "kind", "integer", "value:buffer", "kind", "address",
                                      "value:&buffer[1]", "kind", "address", "value:main", "kind", "symbol"}),
            head);
  DWORD value = 7;
  EXPECT_FALSE(zaddin::EvaluateStartAddress(nullptr, "0x1000", value));
  EXPECT_EQ(7u, value);
}

// The dialog fetches "SymStore.Evaluate" from the connected application.
class StartAddressDialogTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    resources_ = LoadLibraryA((zt::TestBinDir() + "/AddinTestRES.DLL").c_str());
    ASSERT_TRUE(resources_);
    AfxSetResourceHandle(resources_);
    evaluator_->known = {{"main", {7, 0x400}}};
    zaddin::State().app = host_.Get();
  }
  void TearDown() override {
    zaddin::State().app = nullptr;
    zt::SandboxTest::TearDown();
  }
  // Types each text and presses OK; the dialog must stay open for all but
  // the last (cancel: for all, then Cancel).
  INT_PTR Run(CStartAddress& dialog, std::vector<const char*> texts, std::string* first = nullptr,
              bool cancel = false) {
    zt::ModalHookScope hook([&](HWND window) {
      HWND box = ::GetDlgItem(window, CStartAddress::kAddressBoxId);
      char text[64] = {};
      ::GetWindowTextA(box, text, sizeof text);
      if (first) *first = text;
      for (size_t i = 0; i < texts.size(); ++i) {
        ::SetWindowTextA(box, texts[i]);
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        if (cancel || i + 1 < texts.size()) {
          EXPECT_TRUE(::IsWindow(window)) << texts[i];
        }
      }
      if (cancel) ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    return dialog.DoModal();
  }
  HINSTANCE resources_ = nullptr;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<StartEvaluator>> evaluator_ = zc::MakeObject<StartEvaluator>();
};

TEST_F(StartAddressDialogTest, RejectedAndBlankTextsKeepItOpenAndTheAcceptedTextLeadsTheHistory) {
  host_->SetObject("SymStore.Evaluate", static_cast<IDispatch*>(evaluator_.Get()));
  CStringArray history;
  history.Add("main");
  history.Add("0x20");
  CStartAddress dialog(history, nullptr);
  std::string first;
  EXPECT_EQ(IDOK, Run(dialog, {"0x10zz", "", "   ", "1.5", "0x1000"}, &first));
  EXPECT_EQ("main", first);
  EXPECT_EQ(0x1000u, dialog.m_nAddress);
  ASSERT_EQ(3, dialog.m_aHistory.GetSize());
  EXPECT_STREQ("0x1000", dialog.m_aHistory[0]);
  EXPECT_STREQ("main", dialog.m_aHistory[1]);
  // Every text went to the evaluator first.
  EXPECT_EQ("value:0x10zz", evaluator_->log.front());

  // The selected entry typed again moves to the front once.
  CStartAddress again(history, nullptr);
  EXPECT_EQ(IDOK, Run(again, {"main"}));
  EXPECT_EQ(0x400u, again.m_nAddress);
  ASSERT_EQ(2, again.m_aHistory.GetSize());
  EXPECT_STREQ("main", again.m_aHistory[0]);
  EXPECT_STREQ("0x20", again.m_aHistory[1]);
}

// A number the evaluator rejects is kept as it was read, without the blanks around it; an
// expression the evaluator takes is kept as typed.
TEST_F(StartAddressDialogTest, ANumberReadAfterTheEvaluatorIsKeptTrimmed) {
  host_->SetObject("SymStore.Evaluate", static_cast<IDispatch*>(evaluator_.Get()));
  CStringArray history;
  history.Add("0x1000");
  CStartAddress dialog(history, nullptr);
  EXPECT_EQ(IDOK, Run(dialog, {"  0x1000 "}));
  EXPECT_EQ(0x1000u, dialog.m_nAddress);
  // The selected entry it equals once trimmed moves to the front, not a second copy.
  ASSERT_EQ(1, dialog.m_aHistory.GetSize());
  EXPECT_STREQ("0x1000", dialog.m_aHistory[0]);

  evaluator_->known = {{" main", {7, 0x400}}};
  CStartAddress named(history, nullptr);
  EXPECT_EQ(IDOK, Run(named, {" main"}));
  ASSERT_EQ(2, named.m_aHistory.GetSize());
  EXPECT_STREQ(" main", named.m_aHistory[0]);
}

TEST_F(StartAddressDialogTest, WithoutTheEvaluatorNothingIsAccepted) {
  CStringArray history;
  CStartAddress dialog(history, nullptr);
  EXPECT_EQ(IDCANCEL, Run(dialog, {"0x1000"}, nullptr, true));
  EXPECT_EQ(0, dialog.m_aHistory.GetSize());
  EXPECT_GE(host_->ObjectLookups(), 1);
}

}  // namespace
