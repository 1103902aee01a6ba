// The watch model over the real object-file manager's type objects (the
// program symbols/symstore/testdata/progfull.abs of prog.c): structures
// found through a typedef, their members and bit-field widths, with the
// variable objects scripted.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classregistry.h"
#include "debuggerfakes/fakevariable.h"
#include "model/composite.h"
#include "model/scalar.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "world.h"

namespace evreal {
namespace {

class PlainOwner : public exprview::VariableOwner {
 public:
  bool ShowType() const override { return false; }
  bool ShowScope() const override { return false; }
  bool ShowAddress() const override { return false; }
  bool KeepChange() const override { return false; }
  bool LinkDown() const override { return false; }
  bool TargetRunning() const override { return false; }
  std::string FormatAddress(LONG) const override { return "0x00000000"; }
  bool InPeriodicalSet(const exprview::VariableDecorator*) const override { return false; }
};

class WatchModelRealTypes : public symstoretest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf_ = zc::MakeObject<symstore::COmf>();
    std::ifstream in(std::string(SYMSTORE_TESTDATA_DIR) + "/progfull.abs", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    sandbox().writeFile("progfull.abs", bytes.str());
    ASSERT_EQ(S_OK, omf_->Load(CComBSTR("C:\\progfull.abs").m_str));
    vars_ = std::make_unique<dbgfake::FakeVariableClass>();
  }
  void TearDown() override {
    items_.clear();
    exprview::FreeWatchModel();
    vars_.reset();
    omf_ = nullptr;
    classes_.reset();
    CoUninitialize();
    World::TearDown();
  }
  // The type object of a symbol (a local one of a function when given).
  zc::ComPtr<IDispatch> SymbolType(const char* name, const char* function = nullptr) {
    auto symbol = zc::MakeObject<symstore::COmfSymbol>();
    if (function) {
      auto f = zc::MakeObject<symstore::COmfFunction>();
      LONG start = -1;
      EXPECT_EQ(S_OK, f->AttachByName(CComBSTR(function).m_str));
      f->GetStartAddress(&start);
      EXPECT_EQ(S_OK, symbol->AttachInFunction(CComBSTR(name).m_str, start)) << name;
    } else {
      EXPECT_EQ(S_OK, symbol->AttachByName(CComBSTR(name).m_str)) << name;
    }
    IDispatch* type = nullptr;
    symbol->GetType(&type);
    zc::ComPtr<IDispatch> held;
    held.Attach(type);
    return held;
  }
  exprview::VariableDecorator* Item(const std::string& expression, exprview::StructVariable* parent = nullptr) {
    exprview::VariableDecorator* item = exprview::VariableDecorator::Make(&owner_, expression, parent, 0);
    if (item) items_.emplace(items_.begin(), item);
    return item;
  }

  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
  std::unique_ptr<dbgfake::FakeVariableClass> vars_;
  PlainOwner owner_;
  std::vector<std::unique_ptr<exprview::VariableDecorator>> items_;
};

TEST_F(WatchModelRealTypes, AStructureWithBitfieldsListsItsMembersAndWidths) {
  dbgfake::VariableScript& state = vars_->scripts["state"];
  state.kind = 11;
  state.typeObject = SymbolType("state");
  ASSERT_TRUE(state.typeObject);
  vars_->scripts["(state).mode"].texts = {{2, "0y10"}};

  exprview::VariableDecorator* item = Item("state");
  ASSERT_NE(nullptr, item);
  exprview::CompositeVariable* composite = item->AsComposite();
  ASSERT_NE(nullptr, composite);
  exprview::StructVariable* structure = composite->AsStruct();
  ASSERT_NE(nullptr, structure);
  std::vector<std::string> names;
  structure->ListMemberNames(names);
  EXPECT_EQ((std::vector<std::string>{"ready", "mode"}), names);
  LONG offset = -1, width = -1;
  ASSERT_TRUE(structure->GetBitfieldInfo("mode", offset, width));
  EXPECT_EQ(3, width);
  EXPECT_FALSE(structure->IsBitfieldMember("nothing"));

  std::string expression;
  structure->GetMemberExpression(expression, structure->FindMember("mode"));
  EXPECT_EQ("(state).mode", expression);
  exprview::VariableDecorator* mode = Item(expression, structure);
  ASSERT_NE(nullptr, mode);
  mode->SetParent(item);
  structure->SetMemberItem(structure->FindMember("mode"), mode);
  std::string text;
  mode->GetValueText(text, true);
  EXPECT_EQ("0y010 ", text) << "three digits for a 3-bit field";
}

TEST_F(WatchModelRealTypes, ATypedefIsFollowedToItsStructure) {
  dbgfake::VariableScript& p = vars_->scripts["p"];
  p.kind = 11;
  p.typeObject = SymbolType("p", "main");
  ASSERT_TRUE(p.typeObject);
  exprview::VariableDecorator* item = Item("p");
  ASSERT_NE(nullptr, item);
  ASSERT_NE(nullptr, item->AsComposite());
  std::vector<std::string> names;
  item->AsComposite()->ListMemberNames(names);
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), names);
  EXPECT_FALSE(item->AsComposite()->AsStruct()->IsBitfieldMember("x"));

  // The same type compares equal, another one does not.
  zc::ComPtr<IDispatch> same = SymbolType("p", "main");
  zc::ComPtr<IDispatch> other = SymbolType("total");
  zc::ComPtr<symstore::IOmfType> sameType, otherType;
  same->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(sameType.GetAddressOf()));
  other->QueryInterface(symstore::IID_IOmfType, reinterpret_cast<void**>(otherType.GetAddressOf()));
  EXPECT_TRUE(item->GetVariable()->HasType(exprview::StripType(sameType.Get()).Get()));
  EXPECT_FALSE(item->GetVariable()->HasType(otherType.Get()));
}

}  // namespace
}  // namespace evreal
