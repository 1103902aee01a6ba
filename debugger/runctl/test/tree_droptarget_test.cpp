// The debugger tree's drop target: debug items of one drop between begin
// and end, the own cookie, files from the shell and service names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/objbase.h"
#include "com/server.h"
#include "mfc/ole.h"
#include "oleaut/bstr.h"
#include "shell/clipboard.h"
#include "testkit/sandbox.h"
#include "tree/droptarget.h"

namespace {

// SetUp registers the factory under this class id, so creating an object of this class inside the
// process yields a StreamItem.
const CLSID kItemClass = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");
const IID kItemInterface = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");

// Counts the items alive. A value of 0 after a drop shows that each reference to an item was
// released.
int g_liveItems = 0;

// A debug item that reads up to the next ';' of the stream; "own" items
// carry cookie 7, "stuck" ones read nothing.
class StreamItem : public zc::ComClass<StreamItem, IDispatch> {
 public:
  StreamItem() { ++g_liveItems; }
  ~StreamItem() { --g_liveItems; }
  // Answers the item interface with the plain IDispatch pointer, so calls through it go by name.
  // The AddRef belongs to the pointer handed out, as COM requires.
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
  // Looks at the first name alone. The numbers given here are the ones Invoke tells apart.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    const std::string name = zo::AnsiFromBstr(names[0]);
    if (name == "ReadStream")
      ids[0] = 1;
    else if (name == "Cookie")
      ids[0] = 2;
    else
      return DISP_E_UNKNOWNNAME;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id == 2) {
      result->vt = VT_I4;
      // The answer depends on the text already read, so an item reports the cookie 7 once
      // ReadStream has run on "own".
      result->lVal = text == "own" ? 7 : 1;
      return S_OK;
    }
    zc::ComPtr<IStream> stream;
    // Arguments stand in reverse order in rgvarg, so index 1 is the first of two.
    params->rgvarg[1].punkVal->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream));
    char c = 0;
    ULONG read = 0;
    ULARGE_INTEGER at{};
    LARGE_INTEGER none{};
    // A move by zero from the current place changes nothing and reports the position, which the
    // "stuck" case needs later.
    stream->Seek(none, STREAM_SEEK_CUR, &at);
    while (stream->Read(&c, 1, &read) == S_OK && read == 1 && c != ';') text += c;
    // Puts the stream back where this item began. In "a;stuck" the second item starts at 2, reads
    // on to 7 and returns to 2, so the caller sees no progress.
    if (text == "stuck") {
      LARGE_INTEGER back{};
      back.QuadPart = static_cast<LONGLONG>(at.QuadPart);
      stream->Seek(back, STREAM_SEEK_SET, nullptr);
    }
    return S_OK;
  }
  std::string text;
};

// Makes a new StreamItem for each request, so every item of a drop has its own text.
class StreamItemFactory : public zc::ComClass<StreamItemFactory, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return zc::MakeObject<StreamItem>()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Drives OnDrop with a stream built from plain text. The callbacks write to log in the order they
// are called, and the tests compare that list and the count of live items.
class TreeDropTargetTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    CoInitialize(nullptr);
    auto factory = zc::MakeObject<StreamItemFactory>();
    ASSERT_EQ(S_OK,
              CoRegisterClassObject(kItemClass, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    // The same number that an "own" item reports as its cookie.
    target.m_dwOwnCookie = 7;
    // Reads the member at the time of the call, so a test can change the service name after SetUp.
    target.m_serviceAt = [this](CPoint) { return service; };
    target.m_pfnBegin = [this](HWND, CPoint, const std::string& s) { log.push_back("begin " + s); };
    target.m_pfnEnd = [this](HWND, CPoint, const std::string&) { log.push_back("end"); };
    target.m_pfnDrop = [this](IDispatch* item, HWND, CPoint, const std::string&) {
      // The cast holds because the items come from the factory registered above.
      log.push_back("drop " + static_cast<StreamItem*>(item)->text);
      return 1;
    };
    target.m_pfnDragOver = [this](IDispatch*, HWND, CPoint, const std::string&) {
      // The tests expect no such entry, so an unexpected drag-over call during a drop would fail
      // the comparison.
      log.push_back("over");
      return static_cast<int>(DROPEFFECT_COPY);
    };
  }
  void TearDown() override {
    // The class is revoked while COM is still initialized on this thread.
    CoRevokeClassObject(cookie);
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  BOOL DropText(const std::string& text) {
    COleDataSource source;
    STGMEDIUM medium{};
    FORMATETC etc{target.m_cfFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    medium.tymed = TYMED_ISTREAM;
    EXPECT_EQ(S_OK, zc::CreateMemoryStream(text.data(), static_cast<ULONG>(text.size()), &medium.pstm));
    // From here the data source owns the medium and its stream, so DropText does not release them.
    source.CacheData(target.m_cfFormat, &medium, &etc);
    COleDataObject data;
    // FALSE leaves the data object with the source, which is declared earlier and so outlives this
    // wrapper.
    data.Attach(source.GetDataObject(), FALSE);
    return target.OnDrop(nullptr, &data, DROPEFFECT_COPY, CPoint(3, 3));
  }

  runctl::CDebuggrDropTarget target;
  std::string service = "StopView.Service";
  std::vector<std::string> log;
  DWORD cookie = 0;
};

// One begin and one end enclose all three items, and the final ';' does not produce an empty
// fourth one.
TEST_F(TreeDropTargetTest, SeveralItemsBetweenBeginAndEnd) {
  EXPECT_TRUE(DropText("a;b;c;"));
  EXPECT_EQ(log, (std::vector<std::string>{"begin StopView.Service", "drop a", "drop b", "drop c", "end"}));
  EXPECT_EQ(g_liveItems, 0);
}

// Both streams make OnDrop return FALSE, yet "end" is still logged after "begin". The own item is
// not dropped at all. The stuck one ends the pass after "a" was dropped, instead of being read
// again from the same place.
TEST_F(TreeDropTargetTest, RefusalsStillEndThePass) {
  struct Case {
    const char* stream;
    std::vector<std::string> log;
  } cases[] = {
      {"own;", {"begin StopView.Service", "end"}},
      {"a;stuck", {"begin StopView.Service", "drop a", "end"}},
  };
  for (const Case& c : cases) {
    // The log is shared by the cases, so entries of the previous one must go first.
    log.clear();
    EXPECT_FALSE(DropText(c.stream)) << c.stream;
    EXPECT_EQ(log, c.log) << c.stream;
    EXPECT_EQ(g_liveItems, 0) << c.stream;
  }
  // No service name: no callback at all.
  log.clear();
  service.clear();
  EXPECT_FALSE(DropText("a;"));
  EXPECT_TRUE(log.empty());
}

}  // namespace
