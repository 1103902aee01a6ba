// The shared debugger pieces: the progress dialog, the drop target of
// debug items and the coverage filter's range rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/dbgdialogs.h"
#include "com/objbase.h"
#include "com/stream.h"
#include "mfc/globals.h"
#include "oleaut/bstr.h"
#include "oleaut/dispatch.h"
#include "shell/clipboard.h"
#include "shell/oledd.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "win/module.h"

namespace {

// ------------------------------------------------------------ progress

class ProgressDialogTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    resources = LoadLibraryA((zt::TestBinDir() + "/AddinTestRES.DLL").c_str());
    ASSERT_TRUE(resources);
    AfxSetResourceHandle(resources);
    ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override {
    if (parent.GetSafeHwnd()) parent.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  HINSTANCE resources;
  CWnd parent;
};

TEST_F(ProgressDialogTest, CancelKeepsTheDialogAndTheParentComesBackAtTheEnd) {
  CProgressDialog dialog(&parent);
  ASSERT_TRUE(dialog.Create("Loading", 0, 100000));
  EXPECT_FALSE(parent.IsWindowEnabled());
  char text[32] = {};
  GetDlgItemTextA(dialog.GetSafeHwnd(), CProgressDialog::kTextId, text, sizeof text);
  EXPECT_STREQ("Loading", text);
  dialog.SetPos(70000);
  EXPECT_EQ(70000, SendMessageA(GetDlgItem(dialog.GetSafeHwnd(), CProgressDialog::kProgressId), PBM_GETPOS, 0, 0));
  EXPECT_FALSE(dialog.CheckCancelButton());

  // A click is a posted message: the check handles it.
  PostMessageA(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(dialog.CheckCancelButton());
  EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
  EXPECT_TRUE(dialog.CheckCancelButton());

  dialog.DestroyProgress();
  EXPECT_FALSE(dialog.GetSafeHwnd());
  EXPECT_TRUE(parent.IsWindowEnabled());
}

TEST_F(ProgressDialogTest, CancelCanBeRefusedAndADisabledParentStaysDisabled) {
  parent.EnableWindow(FALSE);
  CProgressDialog dialog(&parent);
  dialog.m_bCancelAllowed = FALSE;
  ASSERT_TRUE(dialog.Create(nullptr, 0, 10));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.GetSafeHwnd(), IDCANCEL)));
  dialog.DestroyProgress();
  EXPECT_FALSE(parent.IsWindowEnabled());
}

// --------------------------------------------------------- drop target

const CLSID kItemClass = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");
const IID kItemInterface = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");

std::vector<std::string>& ItemLog() {
  static std::vector<std::string> log;
  return log;
}

// A debug item that reads the stream's first bytes as its text.
class FakeItem : public zc::ComClass<FakeItem, IDispatch> {
 public:
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv) {
    if (riid != kItemInterface) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (zo::AnsiFromBstr(names[0]) != "ReadStream") return DISP_E_UNKNOWNNAME;
    ids[0] = 26;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != 26 || params->cArgs != 2) return DISP_E_MEMBERNOTFOUND;
    IUnknown* unknown = params->rgvarg[1].punkVal;
    zc::ComPtr<IStream> stream;
    unknown->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream));
    char bytes[16] = {};
    ULONG read = 0;
    stream->Read(bytes, sizeof bytes - 1, &read);
    text = std::string(bytes, read);
    ItemLog().push_back("read " + text + (params->rgvarg[0].boolVal ? " drop" : " drag"));
    return S_OK;
  }
  std::string text;
};

class FakeItemFactory : public zc::ComClass<FakeItemFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return zc::MakeObject<FakeItem>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class DropTargetTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    CoInitialize(nullptr);
    ItemLog().clear();
    auto factory = zc::MakeObject<FakeItemFactory>();
    ASSERT_EQ(S_OK,
              CoRegisterClassObject(kItemClass, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
  }
  void TearDown() override {
    CoRevokeClassObject(cookie);
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // Data offering the debugger format on a stream holding text.
  void Offer(COleDataSource& source, CLIPFORMAT format, const std::string& text, DWORD tymed = TYMED_ISTREAM) {
    STGMEDIUM medium{};
    FORMATETC etc{format, nullptr, DVASPECT_CONTENT, -1, tymed};
    if (tymed == TYMED_ISTREAM) {
      medium.tymed = TYMED_ISTREAM;
      ASSERT_EQ(S_OK, zc::CreateMemoryStream(text.data(), static_cast<ULONG>(text.size()), &medium.pstm));
      LARGE_INTEGER end{};
      end.QuadPart = static_cast<LONGLONG>(text.size());
      medium.pstm->Seek(end, STREAM_SEEK_SET, nullptr);  // the target seeks back itself
    } else {
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
      std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      medium.tymed = TYMED_HGLOBAL;
      medium.hGlobal = block;
    }
    source.CacheData(format, &medium, &etc);
  }
  DWORD cookie = 0;
};

TEST_F(DropTargetTest, DebugItemsAreReadAndJudgedByTheCallbacks) {
  CDebuggrDropTarget target;
  std::vector<std::string> seen;
  target.m_pfnDragOver = [&](IDispatch* item, HWND) {
    seen.push_back("over");
    return item ? DROPEFFECT_COPY : 0;
  };
  target.m_pfnDrop = [&](IDispatch*, HWND) {
    seen.push_back("drop");
    return 1;
  };
  COleDataSource source;
  Offer(source, target.m_cfFormat, "item-7");
  COleDataObject data;
  data.Attach(source.GetDataObject(), FALSE);
  EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), target.OnDragEnter(nullptr, &data, 0, CPoint(1, 1)));
  EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), target.OnDragOver(nullptr, &data, 0, CPoint(2, 2)));
  EXPECT_TRUE(target.OnDrop(nullptr, &data, DROPEFFECT_COPY, CPoint(2, 2)));
  EXPECT_EQ(static_cast<DROPEFFECT>(-1), target.OnDropEx(nullptr, &data, 0, 0, CPoint(2, 2)));
  EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), target.OnDragScroll(nullptr, 0, CPoint(2, 2)));
  EXPECT_EQ((std::vector<std::string>{"over", "over", "drop"}), seen);
  EXPECT_EQ((std::vector<std::string>{"read item-7 drag", "read item-7 drag", "read item-7 drop"}), ItemLog());

  // Without callbacks an item is taken.
  CDebuggrDropTarget plain;
  EXPECT_EQ(1u, plain.OnDragOver(nullptr, &data, 0, CPoint(2, 2)));
}

TEST_F(DropTargetTest, OtherDataIsRefused) {
  CDebuggrDropTarget target;
  int calls = 0;
  target.m_pfnDragOver = target.m_pfnDrop = [&](IDispatch*, HWND) {
    ++calls;
    return 1;
  };
  // Editor text, and the debugger format in global memory.
  COleDataSource text;
  Offer(text, CF_TEXT, "int a;", TYMED_HGLOBAL);
  COleDataSource global;
  Offer(global, target.m_cfFormat, "item-7", TYMED_HGLOBAL);
  for (COleDataSource* source : {&text, &global}) {
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    EXPECT_EQ(0u, target.OnDragEnter(nullptr, &data, 0, CPoint(1, 1)));
    EXPECT_FALSE(target.OnDrop(nullptr, &data, DROPEFFECT_COPY, CPoint(1, 1)));
  }
  EXPECT_EQ(0, calls);

  // An item that cannot be made has no effect.
  CoRevokeClassObject(cookie);
  cookie = 0;
  COleDataSource item;
  Offer(item, target.m_cfFormat, "item-7");
  COleDataObject data;
  data.Attach(item.GetDataObject(), FALSE);
  EXPECT_EQ(0u, target.OnDragOver(nullptr, &data, 0, CPoint(1, 1)));
  EXPECT_EQ(0, calls);
}

// ------------------------------------------------------ coverage ranges

TEST(CoverageRanges, CorrectionsKeepEachRangeConsistent) {
  using zaddin::CoverageRange;
  struct Case {
    const char* what;
    void (*correct)(CoverageRange&);
    CoverageRange in;
    long from, to;
  } cases[] = {
      {"first from above to", zaddin::CorrectFirstFrom, {true, 12, true, 10}, 9, 10},
      {"first from 0", zaddin::CorrectFirstFrom, {true, 0, false, 0}, 1, 0},
      {"first to below from", zaddin::CorrectFirstTo, {true, 5, true, 3}, 5, 6},
      {"second from, no to", zaddin::CorrectSecondFrom, {true, 150, false, 0}, 99, 0},
      {"second to above 100", zaddin::CorrectSecondTo, {true, 10, true, 250}, 10, 100},
      {"second to below from", zaddin::CorrectSecondTo, {true, 40, true, 20}, 40, 41},
      {"second from negative", zaddin::CorrectSecondFrom, {true, -4, true, 50}, 0, 50},
  };
  for (const Case& c : cases) {
    CoverageRange r = c.in;
    c.correct(r);
    EXPECT_EQ(c.from, r.from) << c.what;
    if (r.hasTo) {
      EXPECT_EQ(c.to, r.to) << c.what;
    }
  }
  long value = 0;
  EXPECT_TRUE(zaddin::ReadCoverageField("0x10zz", value));
  EXPECT_EQ(16, value);
  EXPECT_TRUE(zaddin::ReadCoverageField("010", value));
  EXPECT_EQ(8, value);
  EXPECT_FALSE(zaddin::ReadCoverageField("", value));
}

// The fields hold 32-bit counts: a longer number stops at the largest (as the C run time reads an
// overflowing number) and is shown as it is kept, not cut to its low bits.
TEST(CoverageRanges, NumbersBeyondThirtyTwoBitsStopAtTheLargest) {
  struct Case {
    const char* text;
    long value;
  } cases[] = {
      {"5000000000", 0x7FFFFFFF},
      {"0xFFFFFFFF", 0x7FFFFFFF},
      {"-5000000000", -0x7FFFFFFF - 1},
      {"2147483647", 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    long value = 0;
    EXPECT_TRUE(zaddin::ReadCoverageField(c.text, value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
  zaddin::CoverageRange r{true, 5, true, 0x7FFFFFFFL + 10};
  zaddin::CorrectFirstTo(r);
  EXPECT_EQ(0x7FFFFFFF, r.to);
}

class CoverageFieldsTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(dialog.CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    for (int id : {10160, 10165}) Make("Button", id, BS_AUTOCHECKBOX);
    for (int id = 10161; id <= 10164; ++id) Make(id % 2 ? "Edit" : "msctls_updown32", id, 0);
    for (int id = 10166; id <= 10169; ++id) Make(id % 2 == 0 ? "Edit" : "msctls_updown32", id, 0);
    Make("Button", 10170, BS_PUSHBUTTON);
  }
  void TearDown() override {
    dialog.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  void Make(const char* cls, int id, DWORD style) {
    CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, dialog.GetSafeHwnd(),
                    HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
  }
  std::string Field(int id) {
    char text[32] = {};
    GetDlgItemTextA(dialog.GetSafeHwnd(), id, text, sizeof text);
    return text;
  }
  void Set(int id, const char* text) { SetDlgItemTextA(dialog.GetSafeHwnd(), id, text); }
  CWnd dialog;
};

TEST_F(CoverageFieldsTest, SpinsAndLeavingAFieldCorrectIt) {
  zaddin::CCoverageRangeFields fields(&dialog);
  Set(10163, "10");
  Set(10161, "11");
  fields.Spin(10161, -1);  // up to 12, kept below to
  EXPECT_EQ("9", Field(10161));
  Set(10161, "0");
  fields.KillFocus(10161);
  EXPECT_EQ("1", Field(10161));
  Set(10161, "");
  fields.KillFocus(10161);
  EXPECT_EQ("", Field(10161));

  Set(10166, "150");
  fields.KillFocus(10166);
  EXPECT_EQ("99", Field(10166));
  Set(10168, "250");
  fields.KillFocus(10168);
  EXPECT_EQ("100", Field(10168));
  Set(10168, "");
  fields.Spin(10168, -1);  // an empty field spins from 0
  EXPECT_EQ("100", Field(10168));

  // The first range's end at its largest neither wraps when spun up nor when typed beyond it.
  Set(10161, "1");
  Set(10163, "2147483647");
  fields.Spin(10163, -1);
  EXPECT_EQ("2147483647", Field(10163));
  Set(10163, "5000000000");
  fields.KillFocus(10163);
  EXPECT_EQ("2147483647", Field(10163));
}

TEST_F(CoverageFieldsTest, CheckBoxesEnableTheirRange) {
  zaddin::CCoverageRangeFields fields(&dialog);
  HWND d = dialog.GetSafeHwnd();
  auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; };
  fields.UpdateEnabling();
  EXPECT_FALSE(enabled(10161));
  EXPECT_FALSE(enabled(10169));
  EXPECT_FALSE(enabled(10170));
  CheckDlgButton(d, 10165, BST_CHECKED);
  fields.UpdateEnabling();
  EXPECT_FALSE(enabled(10164));
  EXPECT_TRUE(enabled(10166));
  EXPECT_TRUE(enabled(10169));
  EXPECT_TRUE(enabled(10170));
}

}  // namespace
