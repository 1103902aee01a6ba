// Debugger items dropped on the memory view: registers and symbols move
// the window; an overloaded function asks which one first.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dumpview_support.h"
#include "oleaut/bstr.h"
#include "testkit/fakedispatch.h"

namespace dvtest {
namespace {

// A dragged debugger item: integer properties by name, and the overload
// choice ShowFunctionDialog answers.
class FakeDebugItem : public zt::FakeDispatch<IDispatch> {
 public:
  FakeDebugItem() : zt::FakeDispatch<IDispatch>(IID_IDispatch) {}
  std::map<std::string, LONG> values;
  LONG pick = 0;
  int dialogs = 0;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
    const std::string name = zo::AnsiFromWide(names[0]);
    for (std::size_t i = 0; i < order_.size(); ++i)
      if (order_[i] == name) {
        *id = static_cast<DISPID>(i + 1);
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id < 1 || static_cast<std::size_t>(id) > order_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::string& name = order_[id - 1];
    VariantInit(result);
    result->vt = VT_I4;
    if (name == "ShowFunctionDialog") {
      ++dialogs;
      result->lVal = pick;
    } else {
      result->lVal = values.count(name) ? values[name] : 0;
    }
    return S_OK;
  }

 private:
  std::vector<std::string> order_{"MultiSelect", "RegisterData",     "RegisterValue",     "DataOk",
                                  "Address",     "OverloadFunction", "ShowFunctionDialog"};
};

class DropTest : public ViewTest {};

TEST_F(DropTest, RegistersAndSymbolsMoveTheWindow) {
  MakeView();
  FakeDebugItem reg;
  reg.values = {{"RegisterData", 1}, {"RegisterValue", 0x2400}};
  EXPECT_TRUE(view_->OnDropObject(&reg, view_));
  EXPECT_EQ(0x2400u, view_->m_nTopAddress);
  EXPECT_EQ(0, dumpview::History().GetSize());
  // A register value past the target's end goes to 0.
  reg.values["RegisterValue"] = 0x7F000000;
  EXPECT_TRUE(view_->OnDropObject(&reg, view_));
  EXPECT_EQ(0u, view_->m_nTopAddress);

  FakeDebugItem symbol;
  symbol.values = {{"DataOk", 1}, {"Address", 0x1230}};
  EXPECT_TRUE(view_->OnDropObject(&symbol, view_));
  EXPECT_EQ(0x1230u, view_->m_nTopAddress);
  ASSERT_EQ(1, dumpview::History().GetSize());
  EXPECT_EQ("00001230", std::string(static_cast<LPCSTR>(dumpview::History()[0])));
  EXPECT_EQ(0, symbol.dialogs);
}

TEST_F(DropTest, AnOverloadedFunctionIsPickedOrTheDropRefused) {
  MakeView();
  FakeDebugItem function;
  function.values = {{"OverloadFunction", -1}, {"Address", 0x3000}};
  function.pick = 1;
  EXPECT_FALSE(view_->OnDropObject(&function, view_));
  EXPECT_EQ(1, function.dialogs);
  EXPECT_NE(0x3000u, view_->m_nTopAddress);
  function.pick = 0;
  EXPECT_TRUE(view_->OnDropObject(&function, view_));
  EXPECT_EQ(0x3000u, view_->m_nTopAddress);
}

}  // namespace
}  // namespace dvtest
