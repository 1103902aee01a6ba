// The window's dialogs, the Jump message, alignment by source lines,
// dropped debug items and the context menu.
#include "com/objbase.h"
#include "instrview_support.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "res/res.h"
#include "testkit/dialogs.h"
#include "ui/menu.h"
#include "zelt/editjump.h"

namespace awtest {
namespace {

using AssembleWindowDialogs = AssembleWindowTest;

// The host's jump request.
class FakeJump;
const zo::DispatchTable& DispatchTableOf(FakeJump*);
class FakeJump : public zc::ComClass<FakeJump, zo::DispatchImpl<zelt::IEditJump, FakeJump>> {
 public:
  SHORT type = 2, prev = 0;
  std::string item = "Assemble", find;
  SHORT offered = 0;
  HRESULT get_JumpType(SHORT* r) override { return *r = type, S_OK; }
  HRESULT get_Prev(SHORT* r) override { return *r = prev, S_OK; }
  HRESULT get_FindString(BSTR* r) override { return *r = zo::BstrFromAnsi(find), S_OK; }
  HRESULT put_FindString(BSTR) override { return E_NOTIMPL; }
  HRESULT get_WordOnly(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_MatchCase(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_RegularExpr(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_DocumentAll(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_SetBookmark(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_ReplaceString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ReplaceAll(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_JumpItem(BSTR* r) override { return *r = zo::BstrFromAnsi(item), S_OK; }
  HRESULT put_EnableJumpNextPrev(SHORT) override { return E_NOTIMPL; }
  HRESULT OpenDialog(SHORT, SHORT*) override { return E_NOTIMPL; }
  HRESULT AddJumpItem(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT SetJumpData(SHORT enable, VARIANT, VARIANT, SHORT*) override { return offered = enable, S_OK; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
};
const zo::DispatchTable& DispatchTableOf(FakeJump*) {
  static const zo::DispatchTable table("IEditJump", zelt::IID_IEditJump, {});
  return table;
}

// A class whose every instance is one scripted object (SymStore's section
// and source objects, the shared debug item).
class OneObjectFactory : public zc::ComClass<OneObjectFactory, IClassFactory> {
 public:
  zc::ComPtr<dbgfake::ScriptedObject> object = dbgfake::NewScripted();
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    if (riid == IID_IDispatch || riid == IID_IUnknown) {
      object->AddRef();
      *ppv = static_cast<IDispatch*>(object.Get());
      return S_OK;
    }
    return object->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class Registered {
 public:
  Registered(const char* clsid, OneObjectFactory* factory) {
    CoInitialize(nullptr);
    CoRegisterClassObject(zc::MakeGuid(clsid), factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  }
  ~Registered() { CoRevokeClassObject(cookie_); }

 private:
  DWORD cookie_ = 0;
};

constexpr const char* kSection = "{1D50AB02-00C3-11D4-A138-080090000179}";
constexpr const char* kSource = "{9B4B99D6-0917-11D4-A140-080090000179}";
constexpr const char* kDebugItem = "{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}";

TEST_F(AssembleWindowDialogs, TheStartDialogRefusesBadTextsAndStartsAListWithTheTypedText) {
  ASSERT_NE(nullptr, Open());
  target_->maxAddress = 0xFFFF;
  std::vector<std::string> shown;
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND box = ::GetDlgItem(dialog, 10001);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 10021)));  // one instruction set
    zt::AnswerMessageBoxes({IDOK, IDOK});
    ::SetWindowTextA(box, "main");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    ::SetWindowTextA(box, "0x20000");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(dialog));
    ::SetWindowTextA(box, "0x2000");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view_->RunCommand(38921);
  EXPECT_EQ(0x2000u, view_->m_doc.startAddress);
  EXPECT_EQ("0x2000", view_->m_history.front());
  EXPECT_TRUE(view_->Editing());
  EXPECT_EQ(0u, zui::PendingMessageBoxAnswers());
}

TEST_F(AssembleWindowDialogs, AJumpSelectsTheRowHoldingTheAddressOrStartsAList) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5");
  Type("NOP", true);
  auto jump = zc::MakeObject<FakeJump>();
  const auto object = reinterpret_cast<LPARAM>(static_cast<IUnknown*>(static_cast<zelt::IEditJump*>(jump.Get())));
  view_->OnJump(2, object);
  EXPECT_EQ(VARIANT_TRUE, jump->offered);
  jump->find = "0x1001";
  view_->OnJump(1, object);
  EXPECT_EQ(0, view_->m_doc.currentRow);
  // An empty text moves on, wrapping at the ends.
  jump->find.clear();
  jump->prev = -1;
  view_->OnJump(1, object);
  EXPECT_EQ(1, view_->m_doc.currentRow);
  jump->find = "0x3000";
  view_->OnJump(1, object);
  EXPECT_EQ(0x3000u, view_->m_doc.startAddress);
  // Another window's jump item is not taken.
  jump->item = "Memory";
  jump->find = "0x1000";
  EXPECT_EQ(0, view_->OnJump(1, object));
  EXPECT_EQ(0x3000u, view_->m_doc.startAddress);
}

TEST_F(AssembleWindowDialogs, AStartInsideAnInstructionOfASourceLineMovesToItsFirstByte) {
  auto section = zc::MakeObject<OneObjectFactory>();
  auto source = zc::MakeObject<OneObjectFactory>();
  Registered s(kSection, section.Get()), r(kSource, source.Get());
  section->object->Answer("AttachByModuleAddress", S_OK);
  section->object->Answer("IsProgram", S_OK);
  source->object->Answer("AttachByAddress", S_OK);
  source->object->AnswerLong("GetLineOfAddress", 0);
  source->object->members["GetLineOfAddress"] = [](dbgfake::ScriptArgs& a) {
    dbgfake::ScriptedObject::PutLong(*a[1], 12);
    return S_OK;
  };
  source->object->AnswerLong("GetLineAddress", 0x1000);
  source->object->AnswerLong("GetStatementLength", 8);
  // NOP, LD XWA,8 (five bytes), LD XWA,5: the line 0x1000-0x1007.
  target_->Poke(0x1000, {0x00, 0x40, 0x08, 0x00, 0x00, 0x00, 0xE8, 0xAD});
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(0x1001u, view_->AlignToInstruction(0x1003, 0));
  EXPECT_EQ(0x1000u, view_->AlignToInstruction(0x1000, 0));
  EXPECT_EQ(0x1006u, view_->AlignToInstruction(0x1007, 0));
  section->object->Answer("IsProgram", S_FALSE);
  EXPECT_EQ(0x1003u, view_->AlignToInstruction(0x1003, 0));
}

TEST_F(AssembleWindowDialogs, DroppedItemsFromOtherWindowsStartAListInCode) {
  auto section = zc::MakeObject<OneObjectFactory>();
  Registered s(kSection, section.Get());
  section->object->Answer("AttachByModuleAddress", S_OK);
  section->object->Answer("IsProgram", S_OK);
  ASSERT_NE(nullptr, Open());
  auto item = dbgfake::NewScripted();
  LONG cookie = 3, address = 0x4000, overload = 0;
  LONG zero = 0;
  auto property = [&item](const char* name, LONG& value) {
    item->members[name] = [&item, &value](dbgfake::ScriptArgs&) {
      item->result->vt = VT_I4;
      item->result->lVal = value;
      return S_OK;
    };
  };
  property("Cookie", cookie);
  property("MultiSelect", zero);
  property("Address", address);
  property("OverloadFunction", overload);
  property("IsaMode", zero);
  EXPECT_TRUE(view_->CanDropItem(item.Get()));
  cookie = 7;  // this add-in's own item
  EXPECT_FALSE(view_->CanDropItem(item.Get()));
  cookie = 3;
  section->object->Answer("IsProgram", S_FALSE);
  EXPECT_FALSE(view_->CanDropItem(item.Get()));
  section->object->Answer("IsProgram", S_OK);
  ASSERT_TRUE(view_->DropItem(item.Get()));
  EXPECT_EQ(0x4000u, view_->m_doc.startAddress);
  EXPECT_EQ("0x00004000", view_->m_history.front());
  // An overloaded function: the choice comes first; cancelled, no list.
  overload = -1;
  address = 0x5000;
  LONG cancelled = 1;
  property("ShowFunctionDialog", cancelled);
  EXPECT_FALSE(view_->DropItem(item.Get()));
  EXPECT_EQ(0x4000u, view_->m_doc.startAddress);
}

TEST_F(AssembleWindowDialogs, DebugItemCommandsAskTheItemForTheRowsAddress) {
  auto factory = zc::MakeObject<OneObjectFactory>();
  Registered d(kDebugItem, factory.Get());
  auto& item = factory->object;
  item->identities = {zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}")};
  LONG filled = -1;
  item->members["SetAddressData"] = [&](dbgfake::ScriptArgs& a) {
    filled = dbgfake::ScriptedObject::Number(*a[0]);
    return S_OK;
  };
  item->Answer("IsaMode", S_OK);
  item->members["QueryCommand"] = [](dbgfake::ScriptArgs& a) {
    dbgfake::ScriptedObject::PutLong(*a[1], dbgfake::ScriptedObject::Number(*a[0]) == 39138 ? 1 : 0);
    return S_OK;
  };
  item->Answer("ExecCommand", S_OK);
  ASSERT_NE(nullptr, Open());
  EXPECT_FALSE(view_->CommandEnabled(38932));  // no rows
  view_->StartListAt(0x1000);
  Type("NOP", true);
  EXPECT_TRUE(view_->CommandEnabled(38932));
  EXPECT_EQ(0x1000, filled);
  EXPECT_FALSE(view_->CommandEnabled(39311));
  view_->RunCommand(39179);
  EXPECT_EQ(1, item->CallCount("ExecCommand"));
}

TEST_F(AssembleWindowDialogs, TheContextMenuDropsCoverageWithoutItsWindowAndShowsKeys) {
  ASSERT_NE(nullptr, Open());
  host_->keys[39176] = "Ctrl+G";
  HMENU popup = nullptr;
  HMENU menu = view_->LoadContextMenu(popup);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(0xFFFFFFFFu, ::GetMenuState(popup, 38933, MF_BYCOMMAND));
  char text[128] = {};
  ::GetMenuStringA(popup, 38921, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ("&Start Address...\tCtrl+G", std::string(text));
  ::DestroyMenu(menu);
  auto coverage = dbgfake::NewScripted();
  host_->SetObject("ReachView.Service", coverage.Get());
  menu = view_->LoadContextMenu(popup);
  EXPECT_NE(0xFFFFFFFFu, ::GetMenuState(popup, 38933, MF_BYCOMMAND));
  ::DestroyMenu(menu);
}

}  // namespace
}  // namespace awtest
