// The host's find/replace requests (0x1C01) and the engine's find dialog
// in the output pane.
#include <map>
#include <string>
#include <vector>

#include "engine/finddlg.h"
#include "logpane_fixture.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"

namespace logpanetest {
namespace {

// A request object with named properties (a stand-in for the host's).
class FakeRequest final : public IDispatch {
 public:
  std::map<std::string, CComVariant> props;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      const std::string name = zo::AnsiFromBstr(names[i]);
      ids[i] = DISPID_UNKNOWN;
      for (size_t k = 0; k < kNames.size(); ++k)
        if (kNames[k] == name) ids[i] = static_cast<DISPID>(k + 1);
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > kNames.size()) return DISP_E_MEMBERNOTFOUND;
    const std::string& name = kNames[static_cast<size_t>(id - 1)];
    if (flags & DISPATCH_PROPERTYPUT) {
      props[name] = CComVariant(params->rgvarg[0]);
      return S_OK;
    }
    auto it = props.find(name);
    if (it == props.end()) return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr) return VariantCopy(result, &it->second);
    return S_OK;
  }

 private:
  const std::vector<std::string> kNames = {"JumpType",    "FindString",  "Prev",          "WordOnly",  "MatchCase",
                                           "RegularExpr", "SetBookmark", "ReplaceString", "ReplaceAll"};
  ULONG refs_ = 1;
};

class FindRequestTest : public LogPaneTest {
 protected:
  void SetUp() override {
    LogPaneTest::SetUp();
    ASSERT_EQ(AddTab("Build"), S_OK);
    pane = Pane("Build");
    for (const char* t : {"one alpha", "two", "three alpha", "four"}) Line("Build", "", 0, 0, t);
  }
  void TearDown() override {
    for (OEFindDlg* d : {pane->m_pFindDlg, pane->m_pReplaceDlg})
      if (d != nullptr && d->GetSafeHwnd()) d->DestroyWindow();
    LogPaneTest::TearDown();
  }
  LRESULT Send(WPARAM code) { return pane->SendMessage(0x1C01, code, reinterpret_cast<LPARAM>(&request)); }
  void Set(const char* name, short v) { request.props[name] = CComVariant(v); }
  void SetText(const char* name, const char* v) { request.props[name] = CComVariant(v); }
  std::string FindText() { return zo::AnsiFromBstr(request.props["FindString"].bstrVal); }
  logpane::SECEditCtrlCustom* pane = nullptr;
  FakeRequest request;
};

TEST_F(FindRequestTest, PrepareSuggestsTheWordAtTheCaretUnlessItIsAJump) {
  pane->GoToLine(1, 5, FALSE);
  Set("JumpType", 0);
  EXPECT_EQ(Send(0), 1);
  EXPECT_EQ(FindText(), "alpha");
  request.props.erase("FindString");
  Set("JumpType", 2);
  EXPECT_EQ(Send(0), 1);
  EXPECT_EQ(request.props.count("FindString"), 0u);
}

TEST_F(FindRequestTest, ExecuteFindsAndMarksAllWithTheHighlight) {
  Set("JumpType", 0);
  SetText("FindString", "alpha");
  Set("Prev", 0);
  pane->GoToLine(1, 0, FALSE);
  EXPECT_EQ(Send(1), 1);
  EXPECT_EQ(pane->m_nCaretLine, 1);
  EXPECT_EQ(Send(1), 1);
  EXPECT_EQ(pane->m_nCaretLine, 3);
  SetText("FindString", "zzz");
  EXPECT_EQ(Send(1), 0);

  SetText("FindString", "alpha");
  Set("SetBookmark", 1);
  EXPECT_EQ(Send(1), 1);
  SECEdit* edit = pane->GetEdit();
  EXPECT_TRUE(edit->GetLine(1)->m_flags & LINE_BOOKMARK);
  EXPECT_FALSE(edit->GetLine(2)->m_flags & LINE_BOOKMARK);
  EXPECT_TRUE(edit->GetLine(3)->m_flags & LINE_BOOKMARK);
  // A new mark-all search drops the earlier marks.
  SetText("FindString", "four");
  EXPECT_EQ(Send(1), 1);
  EXPECT_FALSE(edit->GetLine(1)->m_flags & LINE_BOOKMARK);
  EXPECT_TRUE(edit->GetLine(4)->m_flags & LINE_BOOKMARK);
}

TEST_F(FindRequestTest, ExecuteReplacesOneOrAll) {
  Set("JumpType", 1);
  SetText("FindString", "alpha");
  SetText("ReplaceString", "beta");
  Set("ReplaceAll", 1);
  pane->GoToLine(1, 0, FALSE);
  EXPECT_EQ(Send(1), 1);
  EXPECT_EQ(Text("Build", 1), "one beta");
  EXPECT_EQ(Text("Build", 3), "three beta");
  Set("JumpType", 5);
  EXPECT_EQ(Send(1), 0);
}

TEST_F(FindRequestTest, TheFindCommandOpensTheEnginesReplaceDialogOnce) {
  pane->SendMessage(WM_COMMAND, 57641, 0);
  ASSERT_NE(pane->m_pReplaceDlg, nullptr);
  OEFindDlg* first = pane->m_pReplaceDlg;
  EXPECT_EQ(first->m_nMode, 1);
  pane->SendMessage(WM_COMMAND, 57641, 0);
  EXPECT_EQ(pane->m_pReplaceDlg, first);
}

}  // namespace
}  // namespace logpanetest
