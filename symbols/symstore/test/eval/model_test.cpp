// The type, function and symbol objects over the program in memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "evalworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/evalobjects.h"
#include "symstore/evalview.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "ui/winuser.h"
#include "../../src/modelcommon.h"

namespace evaltest {
namespace {

using symstore::COmfFunction;
using symstore::COmfSymbol;
using symstore::COmfType;

template <class T>
zc::ComPtr<zc::ComObject<T>> Make() {
  return zc::MakeObject<T>();
}

std::string Take(BSTR b) {
  std::string text = b ? zo::AnsiFromBstr(b) : "<null>";
  SysFreeString(b);
  return text;
}

template <class T, class I>
zc::ComPtr<I> As(IDispatch* object, const IID& iid) {
  zc::ComPtr<I> out;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(out.GetAddressOf()));
  return out;
}

class Model : public EvalWorld {
 protected:
  void SetUp() override {
    EvalWorld::SetUp();
    global = program->AddStatic(mainModule, "glob", 16, 0x2090);
    global->storage = 8;
  }

  static HRESULT Attach(COmfSymbol& s, const char* name) {
    return s.AttachByQualifiedName(CComBSTR(name).m_str, static_cast<LONG>(kMainStart));
  }

  FakeSymbol* global = nullptr;
};

TEST_F(Model, SymbolKindsLocationsAndQualifiedNames) {
  struct Case {
    const char* name;
    bool constant;
    LONG kind;
    HRESULT (COmfSymbol::*test)();
    VARTYPE location;
    const char* qualified;
  };
  const Case cases[] = {
      {"glob", false, 1, &COmfSymbol::IsGlobal, VT_UI4, "::"},
      {"g", false, 2, &COmfSymbol::IsStatic, VT_UI4, "prog:"},
      {"loc", false, 3, &COmfSymbol::IsAutomatic, VT_I4, "prog:main:"},
      {"r", false, 4, &COmfSymbol::IsRegister, VT_EMPTY, "prog:main:"},
      {"rf", false, 5, &COmfSymbol::IsAutoRegister, VT_EMPTY, "prog:main:"},
      {"GREETING", true, 6, &COmfSymbol::IsConstString, VT_BSTR, "prog:"},
      {"K", true, 6, &COmfSymbol::IsConstValue, VT_I4, "prog:"},
  };
  for (const Case& c : cases) {
    auto s = Make<COmfSymbol>();
    const HRESULT attached = c.constant
                                 ? s->AttachConstantInModule(CComBSTR(c.name).m_str, static_cast<LONG>(kMainStart))
                                 : Attach(*s, c.name);
    ASSERT_EQ(S_OK, attached) << c.name;
    LONG kind = 0;
    EXPECT_EQ(S_OK, s->GetKind(&kind));
    EXPECT_EQ(c.kind, kind) << c.name;
    EXPECT_EQ(S_OK, ((*s).*c.test)()) << c.name;
    EXPECT_EQ(c.kind == 6 ? S_OK : S_FALSE, s->IsConstant()) << c.name;
    CComVariant location;
    s->GetLocation(&location);
    EXPECT_EQ(c.location, location.vt) << c.name;
    BSTR q = nullptr;
    EXPECT_EQ(S_OK, s->GetQualifiedName(&q));
    EXPECT_EQ(c.qualified, Take(q)) << c.name;
  }
}

TEST_F(Model, SymbolAddressesAndValues) {
  auto s = Make<COmfSymbol>();
  LONG address = 0;
  ASSERT_EQ(S_OK, Attach(*s, "loc"));
  EXPECT_EQ(S_FALSE, s->GetAddress(&address)) << "the debugger gives no frame base";
  EXPECT_EQ(-1, address);
  debugger->stackPointer = 0x7000;
  EXPECT_EQ(S_OK, s->GetAddress(&address));
  EXPECT_EQ(0x7004, address);
  LONG offset = 0;
  EXPECT_EQ(S_OK, s->GetFrameOffset(&offset));
  EXPECT_EQ(4, offset);

  ASSERT_EQ(S_OK, Attach(*s, "g"));
  EXPECT_EQ(S_OK, s->GetAddress(&address));
  EXPECT_EQ(static_cast<LONG>(kG), address);
  EXPECT_EQ(S_FALSE, s->GetFrameOffset(&offset));
  BSTR module = nullptr;
  EXPECT_EQ(S_OK, s->GetModuleName(&module));
  EXPECT_EQ("prog", Take(module));
  BSTR function = nullptr;
  EXPECT_EQ(S_FALSE, s->GetFunctionName(&function)) << "a static of the module";
  EXPECT_EQ(nullptr, function);

  ASSERT_EQ(S_OK, Attach(*s, "r"));
  LONG reg = 0;
  EXPECT_EQ(S_OK, s->GetLocationAt(0x1010, &reg));
  EXPECT_EQ(0, reg);
  EXPECT_EQ(S_FALSE, s->GetLocationAt(0x1090, &reg)) << "not alive there";
  EXPECT_EQ(S_OK, s->IsLiveAt(0x1010));
  EXPECT_EQ(S_FALSE, s->IsLiveAt(0x1090));

  ASSERT_EQ(S_OK, s->AttachConstantInModule(CComBSTR("GREETING").m_str, static_cast<LONG>(kMainStart)));
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, s->GetConstString(&text));
  EXPECT_EQ("\"hello\"", Take(text));
  LONG value = -5;
  EXPECT_EQ(S_OK, s->GetConstValue(&value));
  EXPECT_EQ(0, value) << "not an enumeration constant";

  ASSERT_EQ(S_OK, Attach(*s, "loc"));
  BSTR path = nullptr;
  LONG line = 0;
  EXPECT_EQ(S_OK, s->GetDefinition(&path, &line));
  EXPECT_EQ("main.c", Take(path));
  EXPECT_EQ(10, line) << "the statement at main's start";
}

TEST_F(Model, UnboundAndStaleObjectsAnswerNothing) {
  auto s = Make<COmfSymbol>();
  BSTR name = nullptr;
  EXPECT_EQ(S_FALSE, s->GetName(&name));
  EXPECT_EQ(S_FALSE, Attach(*s, "nothing"));
  BSTR path = nullptr;
  LONG line = 0;
  EXPECT_EQ(E_FAIL, s->GetDefinition(&path, &line));
  EXPECT_EQ(-1, line);

  ASSERT_EQ(S_OK, Attach(*s, "g"));
  auto f = Make<COmfFunction>();
  ASSERT_EQ(S_OK, f->AttachByName(CComBSTR("main").m_str));
  auto t = Make<COmfType>();
  ASSERT_EQ(S_OK, t->AttachByName(CComBSTR("B").m_str, static_cast<LONG>(kMainStart)));
  program->NewStamp();
  EXPECT_EQ(S_FALSE, s->GetName(&name));
  EXPECT_EQ(S_FALSE, f->GetName(&name));
  LONG size = 0;
  EXPECT_EQ(S_FALSE, t->GetSize(&size));
  EXPECT_EQ(S_FALSE, t->IsStruct());
  EXPECT_EQ(nullptr, name);
}

TEST_F(Model, FunctionMembers) {
  FakeType* procedure = program->AddType('x', 0, "int ()");
  procedure->m_argumentCount = 0;
  mainFunction->type = procedure->m_index;
  FakeType* twoArguments = program->AddType('x', 0, "int (int, char)");
  twoArguments->m_argumentCount = 2;
  twoArguments->m_arguments = {16, 19};
  otherFunction->type = twoArguments->m_index;
  mainFunction->attributes = 8;

  auto f = Make<COmfFunction>();
  ASSERT_EQ(S_OK, f->AttachByAddress(0x1010));
  LONG value = 0;
  EXPECT_EQ(S_OK, f->GetStartAddress(&value));
  EXPECT_EQ(0x1000, value);
  EXPECT_EQ(S_OK, f->GetEndAddress(&value));
  EXPECT_EQ(0x10FF, value);
  EXPECT_EQ(S_OK, f->GetAttributes(&value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(S_OK, f->IsGlobal());
  EXPECT_EQ(S_FALSE, f->IsNested());
  EXPECT_EQ(S_OK, f->ContainsAddress(0x10FF));
  EXPECT_EQ(S_FALSE, f->ContainsAddress(0x1100));
  EXPECT_EQ(S_OK, f->GetArgumentPlacement(&value));
  EXPECT_EQ(0x8000, value);
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, f->GetArgumentsText(&text));
  EXPECT_EQ("void", Take(text));
  BSTR module = nullptr;
  EXPECT_EQ(S_OK, f->GetModuleName(&module));
  EXPECT_EQ("prog", Take(module));

  ASSERT_EQ(S_OK, f->AttachByName(CComBSTR("other").m_str));
  EXPECT_EQ(S_OK, f->GetArgumentsText(&text));
  EXPECT_EQ("int, char", Take(text));
  CComVariant indexes;
  EXPECT_EQ(S_OK, f->GetArgumentTypeIndexes(&indexes));
  EXPECT_EQ(VT_ARRAY | VT_I4, indexes.vt);

  otherFunction->type = 16;
  EXPECT_EQ(S_FALSE, f->GetArgumentsText(&text)) << "the function's type is not a procedure type";
  EXPECT_EQ("unknown", Take(text));

  zc::ComPtr<IDispatch> symbol;
  EXPECT_EQ(S_OK, f->GetSymbol(CComBSTR("oloc").m_str, symbol.GetAddressOf()));
  auto local = As<COmfSymbol, symstore::IOmfSymbol>(symbol.Get(), symstore::IID_IOmfSymbol);
  ASSERT_TRUE(local);
  BSTR q = nullptr;
  local->GetQualifiedName(&q);
  EXPECT_EQ("prog:other:", Take(q));

  zc::ComPtr<IDispatch> type;
  ASSERT_EQ(S_OK, f->GetReturnTypeObject(type.GetAddressOf()));
  auto returned = As<COmfType, symstore::IOmfType>(type.Get(), symstore::IID_IOmfType);
  ASSERT_TRUE(returned);
  EXPECT_EQ(S_OK, returned->GetSize(&value));
  EXPECT_EQ(2, value);
}

TEST_F(Model, OverloadedPlainNamesAreNotUsableUntilOneIsChosen) {
  program->AddFunction(mainModule, "over", 0x1300, 0x130F)->overloaded = 1;
  program->AddFunction(mainModule, "over(int)", 0x1310, 0x131F);
  program->AddFunction(mainModule, "over(char)", 0x1320, 0x132F);
  // An overload of the same name in another module is offered too.
  FakeModule* util = program->AddModule("util", 0x3000, 0x3FFF, "util.c");
  program->AddFunction(util, "over(long)", 0x3000, 0x300F);

  auto f = Make<COmfFunction>();
  ASSERT_EQ(S_OK, f->AttachByName(CComBSTR("over").m_str));
  LONG start = 0;
  EXPECT_EQ(S_FALSE, f->GetStartAddress(&start));
  EXPECT_EQ(-1, start);
  BSTR name = nullptr;
  EXPECT_EQ(S_OK, f->GetName(&name)) << "the name works also when not usable";
  EXPECT_EQ("over", Take(name));
  EXPECT_EQ(S_OK, f->IsOverloaded());
  BSTR call = nullptr;
  EXPECT_EQ(S_OK, f->GetCallText(16, &call));
  EXPECT_EQ(nullptr, call);

  {
    zt::ModalHookScope hook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
    EXPECT_EQ(S_FALSE, f->SelectOverload()) << "cancelled";
  }
  std::vector<std::string> offered;
  bool okAtStart = true;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      okAtStart = IsWindowEnabled(GetDlgItem(dialog, IDOK));
      const int count = static_cast<int>(SendDlgItemMessageA(dialog, 13416, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = {};
        SendDlgItemMessageA(dialog, 13416, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        offered.push_back(text);
      }
      SendDlgItemMessageA(dialog, 13416, LB_SETCURSEL, 1, 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(13416, LBN_SELCHANGE), 0);
      zui::PressDialogButton(dialog, IDOK);
    });
    EXPECT_EQ(S_OK, f->SelectOverload());
  }
  EXPECT_FALSE(okAtStart) << "OK waits for a choice";
  EXPECT_EQ((std::vector<std::string>{"over(int)", "over(char)", "over(long)"}), offered);
  EXPECT_EQ(S_OK, f->GetStartAddress(&start));
  EXPECT_EQ(0x1320, start);

  ASSERT_EQ(S_OK, f->AttachByName(CComBSTR("over(int)").m_str)) << "a full signature is usable";
  EXPECT_EQ(S_OK, f->GetStartAddress(&start));
  EXPECT_EQ(0x1310, start);
}

TEST_F(Model, NestedFunctionsAreBoundOnlyByTheirOwnAttribute) {
  FakeFunction block;
  block.name = "blk";
  block.attributes = 70;
  block.module = mainModule;
  otherFunction->nested = &block;

  auto f = Make<COmfFunction>();
  EXPECT_EQ(S_FALSE, f->AttachNestedByName(CComBSTR("blk").m_str, 0x1100)) << "a nested block";
  block.attributes = 71;
  EXPECT_EQ(S_OK, f->AttachNestedByName(CComBSTR("blk").m_str, 0x1100));
  EXPECT_EQ(S_OK, f->IsNested());
  LONG placement = 0;
  EXPECT_EQ(S_OK, f->GetArgumentPlacement(&placement));
  EXPECT_EQ(1, placement);
  BSTR text = nullptr;
  EXPECT_EQ(S_FALSE, f->GetArgumentsText(&text)) << "no argument list of its own";
  otherFunction->nested = nullptr;
}

TEST_F(Model, TypeRecordsThroughTypedefs) {
  FakeType* alias = program->AddType('T', 2, "BT", bitsType->m_index);
  alias->m_module = mainModule;
  auto t = Make<COmfType>();
  ASSERT_EQ(S_OK, t->AttachByName(CComBSTR("BT").m_str, static_cast<LONG>(kMainStart)));
  EXPECT_EQ(S_OK, t->IsTypedef());
  EXPECT_EQ(S_OK, t->IsStruct()) << "the typedef is resolved first";
  EXPECT_EQ(S_OK, t->IsAggregate());
  EXPECT_EQ(S_FALSE, t->IsUnion());
  LONG value = 0;
  EXPECT_EQ(S_OK, t->GetKind(&value));
  EXPECT_EQ(9, value);
  EXPECT_EQ(S_OK, t->GetTypedefBaseIndex(&value));
  EXPECT_EQ(bitsType->m_index, value);
  EXPECT_EQ(S_OK, t->GetMemberCount(&value));
  EXPECT_EQ(2, value);

  EXPECT_EQ(S_OK, t->IsBitFieldMember(CComBSTR("f").m_str));
  LONG offset = 0;
  BSTR text = nullptr;
  zc::ComPtr<IDispatch> memberType;
  EXPECT_EQ(S_OK,
            t->GetBitFieldMemberInfo(CComBSTR("f").m_str, &offset, nullptr, nullptr, memberType.GetAddressOf(), &text));
  EXPECT_EQ(13, offset);
  EXPECT_TRUE(memberType);
  Take(text);
  EXPECT_EQ(S_FALSE, t->GetPlainMemberInfo(CComBSTR("f").m_str, &offset, nullptr, nullptr)) << "a bit field";
  EXPECT_EQ(S_FALSE, t->IsBitFieldMember(CComBSTR("none").m_str));

  FakeType* classC = static_cast<FakeType*>(program->FindType("C", nullptr, 191));
  ASSERT_NE(nullptr, classC);
  classC->m_recordKind = 'c';
  ASSERT_EQ(S_OK, t->AttachByName(CComBSTR("C").m_str, static_cast<LONG>(kMainStart)));
  EXPECT_EQ(S_OK, t->IsClass());
  EXPECT_EQ(S_FALSE, t->IsStruct());
  EXPECT_EQ(S_FALSE, t->IsBitFieldMember(CComBSTR("m").m_str));
  EXPECT_EQ(S_FALSE, t->GetBitFieldMemberInfo(CComBSTR("m").m_str, &offset, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(S_OK, t->GetPlainMemberInfo(CComBSTR("m").m_str, &offset, nullptr, nullptr));
  EXPECT_EQ(S_FALSE, t->GetEnumCount(&value)) << "not an enumeration";
  EXPECT_EQ(S_FALSE, t->GetArrayElementTypeIndex(&value));

  ASSERT_EQ(S_OK, t->AttachByName(CComBSTR("int[5]").m_str, static_cast<LONG>(kMainStart)));
  EXPECT_EQ(S_OK, t->GetArrayUpperBound(&value));
  EXPECT_EQ(4, value);
  zc::ComPtr<IDispatch> element;
  ASSERT_EQ(S_OK, t->GetArrayElementTypeObject(element.GetAddressOf()));
  auto elementType = As<COmfType, symstore::IOmfType>(element.Get(), symstore::IID_IOmfType);
  BSTR elementText = nullptr;
  elementType->GetTypeText(&elementText);
  EXPECT_EQ("int", Take(elementText));
}

TEST_F(Model, SameTypeComparesIndexesAndModules) {
  FakeModule* lib = program->AddModule("lib", 0x4000, 0x4FFF, "lib.c");
  FakeType* first = program->AddType('h', 4, "S");
  first->m_module = mainModule;
  FakeType* second = program->AddType('h', 4, "S2");
  second->m_module = lib;
  const int shared = first->m_index;
  second->m_index = shared;  // the same index in another module's table

  auto a = Make<COmfType>();
  auto b = Make<COmfType>();
  ASSERT_EQ(S_OK, a->AttachByName(CComBSTR("S").m_str, static_cast<LONG>(kMainStart)));
  ASSERT_EQ(S_OK, b->AttachByName(CComBSTR("S2").m_str, 0x4000));
  EXPECT_EQ(S_FALSE, a->IsSameType(static_cast<symstore::IOmfType*>(b.Get()))) << "one index in two modules";
  EXPECT_EQ(S_OK, a->IsSameType(static_cast<symstore::IOmfType*>(a.Get())));
  ASSERT_EQ(S_OK, b->AttachByIndex(16, 0x4000));
  ASSERT_EQ(S_OK, a->AttachByIndex(16, static_cast<LONG>(kMainStart)));
  EXPECT_EQ(S_OK, a->IsSameType(static_cast<symstore::IOmfType*>(b.Get()))) << "built-in types are the same everywhere";
  auto s = Make<COmfSymbol>();
  EXPECT_EQ(E_NOINTERFACE, a->IsSameType(static_cast<IUnknown*>(static_cast<symstore::IOmfSymbol*>(s.Get()))));
}

TEST_F(Model, HandlesAreTokensOfTheirOwnKindAndLoad) {
  OTyp* record = program->FindType("B", nullptr, 191);
  std::uint32_t typeToken = 0;
  std::uint32_t moduleToken = 0;
  {
    symstore::ReaderHold hold;
    typeToken = symstore::ModelRecordToken(record, symstore::kTypeRecord);
    moduleToken = symstore::ModelRecordToken(mainModule);
  }
  auto t = Make<COmfType>();
  EXPECT_EQ(S_FALSE, t->SetHandle(static_cast<LONG>(moduleToken))) << "a module's token";
  EXPECT_EQ(S_FALSE, t->SetHandle(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(record)))) << "a raw pointer";
  EXPECT_EQ(S_OK, t->SetHandle(static_cast<LONG>(typeToken)));
  EXPECT_EQ(S_OK, t->IsStruct());
  EXPECT_EQ(S_FALSE, t->SetHandle(static_cast<LONG>(typeToken))) << "bound once";
  program->NewStamp();
  auto u = Make<COmfType>();
  EXPECT_EQ(S_FALSE, u->SetHandle(static_cast<LONG>(typeToken))) << "a token of the earlier load";
}

TEST_F(Model, BuiltinTypesWithoutAProgram) {
  program->SetLoaded(false);
  auto t = Make<COmfType>();
  ASSERT_EQ(S_OK, t->AttachByIndex(16, 0));
  LONG value = 0;
  EXPECT_EQ(S_OK, t->GetSize(&value));
  EXPECT_EQ(2, value);
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, t->GetTypeText(&text));
  EXPECT_EQ("int", Take(text));
  EXPECT_EQ(S_OK, t->GetTypeIndex(&value));
  EXPECT_EQ(16, value);
  EXPECT_EQ(S_FALSE, t->IsStruct());
  EXPECT_EQ(S_FALSE, t->AttachByName(CComBSTR("B").m_str, 0)) << "no user types without a program";
  ASSERT_EQ(S_OK, t->AttachByIndex(16, 0));
  program->SetLoaded(true);
  EXPECT_EQ(S_FALSE, t->GetSize(&value)) << "bound before the program came";
}

TEST_F(Model, EvaluationResultsHandOutModelObjects) {
  FakeType* array = static_cast<FakeType*>(program->FindType("int[5]", nullptr, 191));
  ASSERT_NE(nullptr, array);
  program->AddLocal(mainFunction, "la", 1, array->m_index)->frameOffset = 8;
  symstore::EvalResultPtr r = symstore::MakeEvalResult();
  ASSERT_EQ(S_OK, r->EvaluateValue(CComBSTR("la").m_str));
  zc::ComPtr<IDispatch> symbol;
  ASSERT_EQ(S_OK, r->GetSymbol(symbol.GetAddressOf()));
  BSTR qualified = nullptr;
  VARIANT out;
  out.vt = VT_BYREF | VT_BSTR;
  out.pbstrVal = &qualified;
  ASSERT_EQ(S_OK, zo::Invoke(symbol.Get(), "GetQualifiedName", DISPATCH_METHOD, {out}, nullptr));
  EXPECT_EQ("prog:main:", Take(qualified)) << "called by name";
  zc::ComPtr<IDispatch> function;
  ASSERT_EQ(S_OK, r->GetOutermostFunction(function.GetAddressOf()));
  auto outer = As<COmfFunction, symstore::IOmfFunction>(function.Get(), symstore::IID_IOmfFunction);
  ASSERT_TRUE(outer);
  BSTR text = nullptr;
  outer->GetName(&text);
  EXPECT_EQ("main", Take(text));
  zc::ComPtr<IDispatch> type;
  ASSERT_EQ(S_OK, r->GetType(type.GetAddressOf()));
  ASSERT_TRUE(type);

  auto typeObject = Make<COmfType>();
  ASSERT_EQ(S_OK, typeObject->AttachByIndex(16, static_cast<LONG>(kMainStart)));
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 2);
  LONG i = 0;
  BYTE b = 0x2A;
  SafeArrayPutElement(bytes, &i, &b);
  i = 1;
  b = 0;
  SafeArrayPutElement(bytes, &i, &b);
  CComVariant data;
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = bytes;
  symstore::EvalResultPtr fromBytes = symstore::MakeEvalResult();
  EXPECT_EQ(S_OK, fromBytes->FromBytes(data, static_cast<symstore::IOmfType*>(typeObject.Get())));
  LONG value = 0;
  EXPECT_EQ(S_OK, fromBytes->GetInteger(&value));
  EXPECT_EQ(42, value);
}

}  // namespace
}  // namespace evaltest
