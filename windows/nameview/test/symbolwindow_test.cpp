// The symbol window over the debugger-server double and a symbol source of
// the test: pages and their rows, sorting, Find, the scope refresh, saved
// state, files, the hand-over to other windows and the Symbol object.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "../src/addin.h"
#include "../src/nameview.h"
#include "addin/addin.h"
#include "com/objbase.h"
#include "com/stream.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/mdihost.h"
#include "debuggerfakes/scripted.h"
#include "mfc/ole.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "shell/clipboard.h"
#include "shell/oledd.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "win/file.h"
#include "win/globalmem.h"
#include "win/module.h"
#include "win/textfile.h"
#include "ui/zui.h"
#include "zelt/editjump.h"

namespace nvtest {
namespace {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using nameview::SymbolFacts;

// SetUp registers ItemFactory under this class id, and each scripted item answers to the interface
// id that follows, so a debug item created in-process by class id comes from the test and its
// calls can be checked.
constexpr CLSID kDebugItemClass = zc::MakeGuid("{5C9FE314-FEBD-11D3-ADB9-00A0C960FD47}");
constexpr IID kDebugItemIid = zc::MakeGuid("{5C9FE313-FEBD-11D3-ADB9-00A0C960FD47}");

// Gives the fields most rows share. Whatever is not set here, such as end, function,
// registerIndex, sectionKind and pic, keeps the value SymbolFacts starts with, so a test that
// depends on one of them must set it on the returned copy.
SymbolFacts Facts(const char* name, LONG kind, LONG address, LONG size = 4, const char* type = "int") {
  SymbolFacts f;
  f.name = name;
  f.kind = kind;
  f.address = address;
  f.size = size;
  f.type = type;
  f.module = "prog";
  return f;
}

// The object-file manager's lists as the test gives them, the scope lists
// by address; every list asked is logged ("Variables 1 0x1010").
class FakeSymbols : public nameview::SymbolSource {
 public:
  std::vector<SymbolFacts> globals, functions, labels, modules;
  // Keyed by the exact address asked for, not by a range. An address that is not a key, such as
  // 0x3000 in several tests, therefore means a place without scope rows.
  std::map<LONG, std::vector<SymbolFacts>> scopeVariables, scopeFunctions, scopeLabels, macros;
  std::vector<std::string> calls;
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  bool Variables(int scope, LONG address, std::vector<SymbolFacts>& out) override {
    return List("Variables", scope, address, globals, scopeVariables, out);
  }
  bool Functions(int scope, LONG address, std::vector<SymbolFacts>& out) override {
    return List("Functions", scope, address, functions, scopeFunctions, out);
  }
  bool Labels(int scope, LONG address, std::vector<SymbolFacts>& out) override {
    return List("Labels", scope, address, labels, scopeLabels, out);
  }
  // Has neither scope nor address, so the logged line is the bare word.
  bool Modules(std::vector<SymbolFacts>& out) override {
    calls.push_back("Modules");
    out = modules;
    return true;
  }
  bool Macros(LONG address, std::vector<SymbolFacts>& out) override {
    // Macros exist per address only. Passing scope 1 with an empty global list sends the lookup to
    // the map, and the log line reads like "Macros 1 0x1010".
    return List("Macros", 1, address, {}, macros, out);
  }

 private:
  // Scope 0 replaces out with the global list; other scopes replace it with the entry for the
  // address. Without an entry, out stays as the caller passed it and the answer is still true, so
  // an address without rows does not look like a failed call. The call is logged before the
  // lookup, so a request that finds nothing is logged too.
  bool List(const char* what, int scope, LONG address, const std::vector<SymbolFacts>& global,
            const std::map<LONG, std::vector<SymbolFacts>>& scoped, std::vector<SymbolFacts>& out) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d 0x%x", what, scope, static_cast<unsigned>(address));
    calls.push_back(line);
    if (scope == 0) {
      out = global;
    } else {
      const auto it = scoped.find(address);
      if (it != scoped.end()) out = it->second;
    }
    return true;
  }
};

// Debug items ("PilotAgent.DebuggerObject") made by class id: what they
// were filled with, the commands run, the records written.
struct DebugItems {
  // One log for all items made here, so the order of calls across several rows can be compared as
  // one list.
  std::vector<std::string> log;
  // QueryCommand hands this out as the command's state. The tests see 39559 enabled with 1 and
  // disabled with 0.
  LONG queryState = 1;
  HRESULT execAnswer = S_OK;
  // Read at the time of each call through the captured pointer, so a test can switch it after
  // items were made. The same holds for queryState and execAnswer.
  bool fillFails = false;

  // Builds one item. Its name and multi flag sit in shared pointers that the handlers capture, so
  // each item keeps its own; the log and the answers are reached through this, so the DebugItems
  // object must outlive the items it made.
  zc::ComPtr<ScriptedObject> Make() {
    auto item = dbgfake::NewScripted();
    item->identities = {kDebugItemIid};
    auto name = std::make_shared<std::string>();
    auto multi = std::make_shared<bool>(false);
    // Makes the handler for one kind of row; nameArg is the index of the argument that holds the
    // name, 2 for variables and 1 for functions and labels. A failing fill returns before it sets
    // the name or logs, so it leaves no trace in the log.
    auto fill = [this, name](const char* kind, std::size_t nameArg) {
      return [this, name, kind, nameArg](ScriptArgs& a) -> HRESULT {
        if (fillFails) return E_FAIL;
        *name = ScriptedObject::Text(*a[nameArg]);
        log.push_back(std::string(kind) + " " + *name);
        return S_OK;
      };
    };
    item->members["SetVariableData"] = fill("variable", 2);
    item->members["SetFunctionData"] = fill("function", 1);
    item->members["SetLabelData"] = fill("label", 1);
    // A section has no name of its own, so its bounds serve as one: 0x1000 and 0x10FF give
    // "0x1000-0x10ff", which later exec lines repeat. Unlike the other fills, this one logs even
    // when it is set to fail.
    item->members["SetAddressMultiData"] = [this, name](ScriptArgs& a) -> HRESULT {
      char text[48];
      std::snprintf(text, sizeof text, "0x%x-0x%x", static_cast<unsigned>(ScriptedObject::Number(*a[0])),
                    static_cast<unsigned>(ScriptedObject::Number(*a[1])));
      *name = text;
      log.push_back(std::string("section ") + text);
      return fillFails ? E_FAIL : S_OK;
    };
    // Only a true VT_BOOL counts as multi; an argument of another type leaves the item single.
    item->members["MultiSelect"] = [multi](ScriptArgs& a) -> HRESULT {
      *multi = a[0]->vt == VT_BOOL && a[0]->boolVal != VARIANT_FALSE;
      return S_OK;
    };
    // Writes the name, the multi flag and a closing semicolon, with no terminating zero. Records
    // written one after another into the same stream can then be told apart, as in "total
    // multi;state multi;". An argument that is not an object with IStream is refused before
    // anything is written.
    item->members["WriteStream"] = [name, multi](ScriptArgs& a) -> HRESULT {
      zc::ComPtr<IStream> stream;
      if (a[0]->vt != VT_UNKNOWN || !a[0]->punkVal ||
          FAILED(a[0]->punkVal->QueryInterface(IID_IStream, reinterpret_cast<void**>(stream.GetAddressOf()))))
        return E_INVALIDARG;
      const std::string record = *name + (*multi ? " multi;" : " single;");
      ULONG written = 0;
      return stream->Write(record.data(), static_cast<ULONG>(record.size()), &written);
    };
    // Logs before it answers, so a command that is set to fail still shows up; the test of the
    // first failing row counts on that.
    item->members["ExecCommand"] = [this, name](ScriptArgs& a) -> HRESULT {
      log.push_back("exec " + std::to_string(ScriptedObject::Number(*a[0])) + " " + *name);
      return execAnswer;
    };
    item->members["QueryCommand"] = [this](ScriptArgs& a) -> HRESULT {
      ScriptedObject::PutLong(*a[1], queryState);
      return S_OK;
    };
    return item;
  }
};

// Hands out a new item for each creation request. Aggregation is refused, as the scripted object
// has no outer object to delegate to.
class ItemFactory : public zc::ComClass<ItemFactory, IClassFactory> {
 public:
  // Borrowed from the fixture and used unchecked in CreateInstance, so it has to be set before the
  // factory is registered.
  DebugItems* items = nullptr;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    // The pointer returned by Make lives until the end of this statement. QueryInterface takes the
    // caller's reference first; the temporary then drops its own, and the caller is left as the
    // owner.
    return items->Make()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// The host's jump object as the Find sheet fills it.
class FakeJump : public zc::ComClass<FakeJump, zelt::IEditJump> {
 public:
  // The test writes these fields and the getters below answer with them. As the Find sheet test
  // shows, type 0 is a text search and type 2 is a jump the page must leave alone.
  SHORT type = 0, prev = 0, wordOnly = 0, matchCase = 0;
  std::string text;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  // Late binding is not offered: no type information and no Invoke. The object can be used only
  // through the interface's own methods.
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  // Assignment binds tighter than the comma, so the value is stored first and S_OK is what the
  // function returns. The other getters in this form work the same way.
  HRESULT get_JumpType(SHORT* r) override { return *r = type, S_OK; }
  HRESULT get_Prev(SHORT* r) override { return *r = prev, S_OK; }
  // Allocates a new string for each call; by the COM rule for out parameters the caller frees it.
  HRESULT get_FindString(BSTR* r) override { return *r = zo::BstrFromAnsi(text.c_str()), S_OK; }
  HRESULT put_FindString(BSTR) override { return E_NOTIMPL; }
  HRESULT get_WordOnly(SHORT* r) override { return *r = wordOnly, S_OK; }
  HRESULT get_MatchCase(SHORT* r) override { return *r = matchCase, S_OK; }
  // This and the other unimplemented getters leave the out value untouched, so a caller may not
  // read it after the failure.
  HRESULT get_RegularExpr(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_DocumentAll(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_SetBookmark(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_ReplaceString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ReplaceAll(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_JumpItem(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_EnableJumpNextPrev(SHORT) override { return E_NOTIMPL; }
  HRESULT OpenDialog(SHORT, SHORT*) override { return E_NOTIMPL; }
  HRESULT AddJumpItem(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT SetJumpData(SHORT, VARIANT, VARIANT, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
};

// Sets up a complete host for each test: a main window, the debug item class, fake services, a
// stopped target inside main and a fixed set of symbols, then connects the add-in to it. The
// add-in's state is one global object, which is why SetUp and TearDown both replace it with a
// fresh one.
class SymbolWindowTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Runs once per process, in the first test that gets here, and the resource module stays
    // loaded for the rest. The result is kept, so after a failed attach every later test stops at
    // the assertion below as well.
    static const bool attached = [] {
      HMODULE resources = LoadLibraryA(NAMEVIEW_RES_MODULE);
      return resources && zaddin::AddinProcessAttach(resources);
    }();
    ASSERT_TRUE(attached);
    CoInitialize(nullptr);
    ASSERT_TRUE(mdi_.Create("NameViewTest"));
    auto factory = zc::MakeObject<ItemFactory>();
    factory->items = &items_;
    // REGCLS_MULTIPLEUSE lets one registration serve any number of creations, which is needed
    // because commands make items for several rows. The cookie is kept for the revoke in TearDown.
    ASSERT_EQ(S_OK, CoRegisterClassObject(kDebugItemClass, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                          &factoryCookie_));
    // Drops what an earlier test left behind. The symbol source has to be set after this line,
    // since the reset would discard it.
    nameview::Addin() = nameview::AddinState();
    symbols_ = std::make_shared<FakeSymbols>();
    nameview::Addin().source = symbols_;
    target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    host_->acceptRegistrations = true;
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    // The three service names lead to one target object, so they share its state. The casts choose
    // which of its interfaces is handed out.
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(target_.Get()));
    host_->SetObject("PilotHubLib.RegisterCommand", static_cast<pilothub::IRegisterCommand*>(target_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    host_->SetObject("ExprView.Service", watch_.Get());
    host_->SetObject("TriggerView.Service", events_.Get());
    // Records one string per call, the names joined by commas, so the number of entries is the
    // number of calls. Arguments in another form than a single array of strings add an empty
    // entry, which makes a wrong call visible in the comparison.
    watch_->members["AddItems"] = [this](ScriptArgs& a) -> HRESULT {
      std::string names;
      if (a.size() == 1 && a[0]->vt == (VT_ARRAY | VT_BSTR)) {
        // The upper bound is inclusive, so -1 stands for an empty array and the loop does not run.
        LONG hi = -1;
        SafeArrayGetUBound(a[0]->parray, 1, &hi);
        for (LONG i = 0; i <= hi; ++i) {
          BSTR name = nullptr;
          // SafeArrayGetElement returns a copy of the string, which must be freed here; the array
          // keeps its own.
          SafeArrayGetElement(a[0]->parray, &i, &name);
          names += (i ? "," : "") + zo::AnsiFromBstr(name);
          SysFreeString(name);
        }
      }
      watchCalls_.push_back(names);
      return S_OK;
    };
    // Goes into the items' log and not into one of its own, so a test can see that the on and off
    // calls enclose the commands of the rows.
    events_->members["MultiDropData"] = [this](ScriptArgs& a) -> HRESULT {
      items_.log.push_back(std::string("MultiDropData ") + (a[0]->boolVal ? "on" : "off"));
      return S_OK;
    };
    // The address must match the key of scopeVariables below, or the module row and the locals
    // would be missing from the variable page.
    target_->selectedAddress = 0x1010;
    target_->selectedFunction = "main";
    target_->frameBase = 0xFF00;
    target_->registerNames[3] = "XWA";
    // Kind 1 is used for globals, whose private column is blank. Kind 2 marks a module's own row,
    // which shows "P".
    symbols_->globals = {Facts("total", 1, 0x2000), Facts("state", 1, 0x2004, 1, "struct flags")};
    symbols_->scopeVariables[0x1010] = {Facts("hits", 2, 0x2008)};
    // Four locals for the four ways an address can be shown: a stack offset that is known, one
    // that is not, a register the target has a name for (3) and one it has none for (9).
    SymbolFacts stackLocal = Facts("p", nameview::kStack, 4, 4, "Point");
    stackLocal.function = "main";
    SymbolFacts lostLocal = Facts("q", nameview::kStack, 8);
    lostLocal.addressKnown = false;
    SymbolFacts regLocal = Facts("r", nameview::kRegister, 0);
    regLocal.registerIndex = 3;
    SymbolFacts unnamedReg = Facts("s", nameview::kRegister, 0);
    unnamedReg.registerIndex = 9;
    // Appended behind "hits", as the source lists module variables before locals. With the two
    // globals this makes the seven rows that several tests count on.
    symbols_->scopeVariables[0x1010].insert(symbols_->scopeVariables[0x1010].end(),
                                            {stackLocal, lostLocal, regLocal, unnamedReg});
    symbols_->functions = {Facts("main", 1, 0x1000, 0x40, "int ()"), Facts("bump", 1, 0x1040, 0x20, "int ()")};
    // The end is the last address inside the function, not the one after it: 0x1000 + 0x40 - 1 =
    // 0x103F, and for bump 0x1040 + 0x20 - 1 = 0x105F.
    symbols_->functions[0].end = 0x103F;
    symbols_->functions[1].end = 0x105F;
    // One label in code (section kind 0) and one in data (kind 2), because the label page offers
    // source commands for the first and trace for the second. The pic flag is what makes the data
    // label's type read "__pic data".
    SymbolFacts code = Facts("MAIN_LOOP", 1, 0x1010);
    code.sectionKind = 0;
    SymbolFacts data = Facts("table", 1, 0x2100);
    data.sectionKind = 2;
    data.pic = true;
    symbols_->labels = {code, data};
    connect_ = zc::MakeObject<nameview::CConnect>();
    command_ = zc::MakeObject<nameview::CCommand>();
    IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
    unknown->AddRef();
    ASSERT_EQ(S_OK, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
  }
  // Takes things down while what they rely on is still there: the add-in leaves before the windows
  // and its state go, the clipboard gives up a data source of the test while COM is running, and
  // the class is revoked before CoUninitialize.
  void TearDown() override {
    connect_->OnDisconnection();
    connect_ = nullptr;
    COleDataSource::FlushClipboard();
    mdi_.Destroy();
    nameview::Addin() = nameview::AddinState();
    CoRevokeClassObject(factoryCookie_);
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // Opens the window through the service and refreshes the page at once, so a test finds the rows
  // without running a message loop. Returns null when no view was made; callers assert on it.
  nameview::CNameView* Open() {
    nameview::Addin().service->OpenWindow();
    nameview::CNameView* view = nameview::Window::View();
    if (view) view->RefreshPage();
    return view;
  }
  nameview::ISymbol* Script() { return static_cast<nameview::ISymbol*>(nameview::Addin().symbolAuto); }
  // The default arguments are empty variants (VT_EMPTY), for notifications whose values the test
  // does not care about.
  HRESULT Notify(LONG id, VARIANT v1 = VARIANT{}, VARIANT v2 = VARIANT{}) { return command_->OnNotify(id, v1, v2); }
  // Reads the texts from the row items in their present order, so it shows the result of sorting
  // without going through the list control's own text requests.
  static std::vector<std::string> Column(nameview::CSymbolPage* page, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < page->GetItemCount(); ++row) texts.push_back(page->Item(row)->GetColumnText(column));
    return texts;
  }
  static void Select(nameview::CSymbolPage* page, std::initializer_list<int> rows) {
    // Row -1 clears the selection; without this the rows of an earlier call would stay selected,
    // since setting an item's state only adds to it.
    page->SelectOnly(-1);
    for (int row : rows) page->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  static std::string Bytes(const std::string& path) {
    // Binary mode keeps the line ends as written, so a test can insist on \r\n. A file that cannot
    // be opened gives an empty string.
    std::ifstream raw(path, std::ios::binary);
    std::stringstream bytes;
    bytes << raw.rdbuf();
    return bytes.str();
  }

  dbgfake::MdiHost mdi_;
  // Declared before the COM pointers that follow, so it is destroyed after them; the scripted
  // members refer to it without owning it.
  DebugItems items_;
  DWORD factoryCookie_ = 0;
  std::shared_ptr<FakeSymbols> symbols_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  // Made together with the fixture, so the objects already exist when SetUp registers them with
  // the host and adds their members.
  zc::ComPtr<ScriptedObject> watch_ = dbgfake::NewScripted();
  zc::ComPtr<ScriptedObject> events_ = dbgfake::NewScripted();
  std::vector<std::string> watchCalls_;
  zc::ComPtr<zc::ComObject<nameview::CConnect>> connect_;
  zc::ComPtr<zc::ComObject<nameview::CCommand>> command_;
};

// Checks the order of the rows (globals, module variables, locals) and each form the columns can
// take.
TEST_F(SymbolWindowTest, VariablePageShowsGlobalsModuleRowsAndLocals) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  nameview::CSymbolPage* page = view->SelectedPage();
  ASSERT_EQ(nameview::kVariablePage, page->Index());
  EXPECT_EQ((std::vector<std::string>{"total", "state", "hits", "p", "q", "r", "s"}), Column(page, 0));
  EXPECT_EQ((std::vector<std::string>{"", "", "P", "P", "P", "P", "P"}), Column(page, 2));
  // The local p shows frame base plus offset, 0xFF00 + 4 = 0000FF04. Register 3 has the name XWA
  // and shows as "@XWA". The offset of q is not known and register 9 has no name, so these two
  // show the marker for what is missing.
  EXPECT_EQ((std::vector<std::string>{"00002000", "00002004", "00002008", "0000FF04", "uncertain<<Spoffset>>", "@XWA",
                                      "uncertain<<Register>>"}),
            Column(page, 3));
  // The size column uses eight hex digits like the address; state has size 1.
  EXPECT_EQ("00000001", page->Item(1)->GetColumnText(4));
  EXPECT_EQ("main", view->ScopeName());
  // Texts come to the list on demand, cut to the buffer less two.
  EXPECT_EQ("struct flags", std::string(page->GetItemText(1, 1)));
  char buffer[8] = {};
  NMLVDISPINFOA info{};
  // The message is sent by hand, so the header must name the list and its control id as the
  // control itself would when asking its parent for a text. With a buffer of 8, six characters are
  // left: "struct flags" becomes "struct".
  info.hdr.hwndFrom = page->GetSafeHwnd();
  info.hdr.idFrom = static_cast<UINT_PTR>(page->GetDlgCtrlID());
  info.hdr.code = LVN_GETDISPINFOA;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = 1;
  info.item.iSubItem = 1;
  info.item.pszText = buffer;
  info.item.cchTextMax = 8;
  view->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ("struct", buffer);
}

TEST_F(SymbolWindowTest, AWindowOpenedWhileStoppedFillsItsPageWhenShown) {
  // Does not use Open(), whose explicit refresh would fill the page and hide whether the window
  // does so itself once its messages are handled.
  nameview::Addin().service->OpenWindow();
  nameview::CNameView* view = nameview::Window::View();
  ASSERT_NE(nullptr, view);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ((std::vector<std::string>{"total", "state", "hits", "p", "q", "r", "s"}), Column(view->SelectedPage(), 0));
}

TEST_F(SymbolWindowTest, AnUnknownFrameBaseLeavesStackLocalsUncertain) {
  // A base of -1 stands for unknown. Adding the offset 4 to it would wrap round to 00000003, a
  // plausible but false address, so the row of p must show the marker instead.
  target_->frameBase = -1;
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ("uncertain<<Spoffset>>", view->SelectedPage()->Item(3)->GetColumnText(3));
}

TEST_F(SymbolWindowTest, SortingTheAddressColumnTwiceReversesWithTiesInNameOrder) {
  // alpha and zeta share an address, and so test the order of ties. Gamma has a capital so that a
  // comparison by character code, which would put it before alpha, is noticed.
  symbols_->globals = {Facts("zeta", 1, 0x2000), Facts("beta", 1, 0x1000), Facts("alpha", 1, 0x2000),
                       Facts("Gamma", 1, 0x1800)};
  target_->selectedAddress = 0x3000;  // no scope rows
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  nameview::CSymbolPage* page = view->SelectedPage();
  page->SortByColumn(3);
  EXPECT_EQ((std::vector<std::string>{"beta", "Gamma", "alpha", "zeta"}), Column(page, 0));
  // The second sort reverses the entire order, ties included: zeta now comes before alpha.
  page->SortByColumn(3);
  EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "Gamma", "beta"}), Column(page, 0));
  // A refill keeps the column and direction.
  Notify(0x2823);
  view->RefreshPage();
  EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "Gamma", "beta"}), Column(page, 0));
  // A column not sorted before starts ascending, although the address column was left descending.
  page->SortByColumn(0);
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "Gamma", "zeta"}), Column(page, 0));
}

// The label page has MAIN_LOOP in row 0 and table in row 1. The flags of a request are, in order:
// search backward, match a whole column, match case.
TEST_F(SymbolWindowTest, FindLooksForContainedTextOrAWholeColumn) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectPage(nameview::kLabelPage);
  nameview::CSymbolPage* page = view->SelectedPage();
  ASSERT_EQ(2, page->GetItemCount());
  page->SelectOnly(1);
  struct Case {
    nameview::FindRequest request;
    int found;
  } cases[] = {
      {{"ma", false, false, false}, -1},  // forward from the second row: nothing, no wrap
      {{"ma", true, false, false}, 0},    // backward finds MAIN_LOOP
      {{"ma", false, true, false}, -1},   // a whole column must equal it
      {{"main_loop", false, true, false}, 0}, {{"main_loop", false, true, true}, -1},
      {{"ma", false, false, true}, -1},  // case matters
  };
  for (const Case& c : cases) {
    // Chooses where the search starts. A forward search that should find row 0 needs an empty
    // selection, since starting from row 1 it would have passed that row; the other cases start
    // from row 1.
    page->SelectOnly(c.found == 0 && !c.request.prev ? -1 : 1);
    const BOOL found = page->Find(c.request);
    EXPECT_EQ(c.found >= 0, found != FALSE) << c.request.text;
    if (found) {
      EXPECT_EQ(std::vector<int>{c.found}, page->SelectedRows()) << c.request.text;
    }
  }
}

TEST_F(SymbolWindowTest, TheFindSheetReachesTheSelectedPageThroughTheBar) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectPage(nameview::kLabelPage);
  nameview::CSymbolPage* page = view->SelectedPage();
  auto jump = zc::MakeObject<FakeJump>();
  jump->text = "ma";
  auto send = [&](WPARAM action) {
    // A message parameter carries no type, so the pointer is first turned into the IUnknown the
    // receiver expects; another interface pointer of the same object could have a different value.
    nameview::Addin().bar->SendMessage(0x1C01, action, reinterpret_cast<LPARAM>(static_cast<IUnknown*>(jump.Get())));
  };
  jump->type = 2;  // an address jump is not the page's
  send(1);
  EXPECT_TRUE(page->SelectedRows().empty());
  jump->type = 0;
  send(2);  // only carried out, never asked
  EXPECT_TRUE(page->SelectedRows().empty());
  send(1);
  EXPECT_EQ(std::vector<int>{0}, page->SelectedRows());
  // Ctrl+Tab and Ctrl+Shift+Tab cycle through the pages.
  zui::SetKeyState(VK_CONTROL, true);
  // With Ctrl held, one step leads from Label to Module. With Shift added, three steps lead back
  // over Label and Function to Variable. The first key goes to the page and the others to the tab
  // control, as either may have the focus.
  page->SendMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(nameview::kModulePage, view->GetCurSel());
  zui::SetKeyState(VK_SHIFT, true);
  view->SendMessage(WM_KEYDOWN, VK_TAB, 0);
  view->SendMessage(WM_KEYDOWN, VK_TAB, 0);
  view->SendMessage(WM_KEYDOWN, VK_TAB, 0);
  zui::ResetKeyState();
  EXPECT_EQ(nameview::kVariablePage, view->GetCurSel());
  // A step back from the first page wraps round to the last.
  view->CyclePage(true);
  EXPECT_EQ(nameview::kMacroPage, view->GetCurSel());
}

TEST_F(SymbolWindowTest, AFrameChangeInTheSameFunctionKeepsLabelsAndMacros) {
  symbols_->scopeLabels[0x1010] = {Facts("local_label", 2, 0x1012)};
  symbols_->macros[0x1010] = {Facts("SIZE", 2, 0)};
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  // Visits the pages so that each is filled before the log is cleared; otherwise their first fill
  // could be mistaken for a refresh.
  view->SelectPage(nameview::kLabelPage);
  view->SelectPage(nameview::kMacroPage);
  view->SelectPage(nameview::kVariablePage);
  EXPECT_EQ(3, view->Page(nameview::kLabelPage)->GetItemCount());
  ASSERT_EQ(1, view->Page(nameview::kMacroPage)->GetItemCount());
  symbols_->calls.clear();
  target_->selectedAddress = 0x1010;  // another frame of main
  Notify(0x2012);
  // The function is still main, so only the variables of the scope are read again, as another
  // frame can change them. Globals, labels and macros are not asked for.
  EXPECT_EQ((std::vector<std::string>{"Variables 1 0x1010"}), symbols_->calls);
  EXPECT_EQ(7, view->Page(nameview::kVariablePage)->GetItemCount());
  EXPECT_EQ(3, view->Page(nameview::kLabelPage)->GetItemCount());
  EXPECT_EQ(1, view->Page(nameview::kMacroPage)->GetItemCount());
  // Another function: the label page loses its scope rows, the macro page all.
  target_->selectedFunction = "bump";
  target_->selectedAddress = 0x1044;
  Notify(0x2011);
  // Address 0x1044 has no scope entries, so only global rows remain: two labels and two variables,
  // and no macros, which have no global list.
  EXPECT_EQ(2, view->Page(nameview::kLabelPage)->GetItemCount());
  EXPECT_EQ(0, view->Page(nameview::kMacroPage)->GetItemCount());
  EXPECT_EQ(2, view->Page(nameview::kVariablePage)->GetItemCount());
  // While a program loads nothing is refreshed.
  Notify(0x2800);
  symbols_->calls.clear();
  Notify(0x2012);
  EXPECT_TRUE(symbols_->calls.empty());
}

TEST_F(SymbolWindowTest, AFailedFrameReadIsShownAndEndsTheRefresh) {
  // The low 16 bits of the failure come back in the code shown: 0x80040312 is reported as
  // 0xE1100312. The page stays empty, although the source does have globals.
  target_->selectedAddressFailure = static_cast<HRESULT>(0x80040312);
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(0, view->SelectedPage()->GetItemCount());
  ASSERT_FALSE(target_->errors.empty());
  EXPECT_EQ(0xE1100312u, target_->errors.back().code);
}

TEST_F(SymbolWindowTest, SavesWriteTheFormOfTheExtensionAndKeepTheOldFileOnFailure) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectPage(nameview::kFunctionPage);
  const std::string csv = sandbox().tempDir() + "/symbols.csv";
  // The form follows from the extension together with the flag: .csv gives commas and .txt gives
  // tabs, or aligned columns when the flag is true. The empty private column is kept, as ",," in
  // one file and as two blanks in the other.
  ASSERT_EQ(S_OK, view->SaveText(csv, nameview::FormOfPath(csv, false)));
  EXPECT_EQ("main,int (),,00001000 - 0000103F,00000040\r\nbump,int (),,00001040 - 0000105F,00000020\r\n", Bytes(csv));
  const std::string fixed = sandbox().tempDir() + "/symbols.txt";
  ASSERT_EQ(S_OK, view->SaveText(fixed, nameview::FormOfPath(fixed, true)));
  EXPECT_EQ("main int ()  00001000 - 0000103F 00000040\r\nbump int ()  00001040 - 0000105F 00000020\r\n", Bytes(fixed));
  EXPECT_EQ(nameview::TextForm::kTab, nameview::FormOfPath("a.TXT", false));
  EXPECT_EQ(nameview::TextForm::kBlank, nameview::FormOfPath("a.prn", false));
  const std::string doc = sandbox().tempDir() + "/symbols.doc";
  // An extension without a form answers S_FALSE, not an error, and the next line checks that no
  // file was created.
  EXPECT_EQ(S_FALSE, view->SaveText(doc, nameview::FormOfPath(doc, false)));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(doc.c_str()));
  // A file that cannot be replaced keeps its text; the failure is shown.
  const std::string before = Bytes(csv);
  ASSERT_TRUE(::SetFileAttributesA(csv.c_str(), FILE_ATTRIBUTE_READONLY));
  // Another page is selected so that its text differs from what the file holds; with the same
  // page, an overwritten file would look unchanged.
  view->SelectPage(nameview::kVariablePage);
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(E_FAIL, view->SaveText(csv, nameview::TextForm::kComma));
  EXPECT_EQ(before, Bytes(csv));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_NE(std::string::npos, zui::MessageBoxLog().back().text.find("symbols.csv"));
}

TEST_F(SymbolWindowTest, PageAndWidthsAreSavedWhenChangedAndRestored) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SelectPage(nameview::kModulePage);
  // One column of one page is changed, yet the save below also stores the widths of the untouched
  // macro page, as the profile holds none so far.
  view->Page(nameview::kVariablePage)->SetColumnWidth(1, 150);
  CComVariant save(true);
  Notify(0x200D, save);
  EXPECT_EQ("Module", target_->profileStrings["DebuggerFrames/SymbolActivePage"]);
  EXPECT_EQ("name:100,type:150,private:100,address:100,size:100",
            target_->profileStrings["DebuggerFrames/SymbolColumnWidthVariable"]);
  EXPECT_EQ("name:100,value:100", target_->profileStrings["DebuggerFrames/SymbolColumnWidthMacro"]);
  EXPECT_EQ(1, target_->profileInts["DebuggerFrames/Symbol"]);
  // Counts writes instead of comparing values, as writing the same values again would not show in
  // the profile.
  const int writes = target_->profileWrites;
  Notify(0x200D, save);
  EXPECT_EQ(writes, target_->profileWrites);  // nothing changed, nothing written
  // Widths are read by position: each part loses as many characters as its key has.
  std::vector<int> widths = {1, 2, 3};
  // After a leading blank is skipped, five characters go for "name:", whatever they are: "xxxxx42"
  // leaves 42. "ab7x" is shorter than its key and "type:" has nothing behind it, so both give 0.
  // The former 1, 2 and 3 are replaced.
  nameview::CNameView::ParseWidths(" xxxxx42,ab7x, type:", {"name:", "type:", "size:"}, widths);
  EXPECT_EQ((std::vector<int>{42, 0, 0}), widths);
  // A new window restores the page and the widths.
  nameview::Window::Destroy();
  // Names two of the columns only; the third keeps its default of 100, as the last check shows.
  target_->profileStrings["DebuggerFrames/SymbolColumnWidthFunction"] = "name:60,type:70";
  view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(nameview::kModulePage, view->GetCurSel());
  EXPECT_EQ(150, view->Page(nameview::kVariablePage)->GetColumnWidth(1));
  EXPECT_EQ(70, view->Page(nameview::kFunctionPage)->GetColumnWidth(1));
  EXPECT_EQ(100, view->Page(nameview::kFunctionPage)->GetColumnWidth(2));
}

// The address ranges of functions and module sections fit their column
// in the window's font while the profile holds no widths; stored widths
// stay as stored.
TEST_F(SymbolWindowTest, RangeColumnsFitARangeUntilWidthsAreStored) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  struct Case {
    int page, column;
  };
  for (const Case& c : {Case{nameview::kFunctionPage, 3}, Case{nameview::kModulePage, 2}}) {
    nameview::CSymbolPage* page = view->Page(c.page);
    // The sample is made of the widest range text, measured in the page's own font, with 12 pixels
    // to spare for the cell's margins.
    EXPECT_GE(page->GetColumnWidth(c.column), page->GetStringWidth("0xFFFFFFFF - 0xFFFFFFFF") + 12) << c.page;
  }
  EXPECT_EQ(100, view->Page(nameview::kVariablePage)->GetColumnWidth(3));
  nameview::Window::Destroy();
  // The function page is made the active one, so the new window opens on the page whose stored
  // widths are checked.
  target_->profileStrings["DebuggerFrames/SymbolActivePage"] = "Function";
  target_->profileStrings["DebuggerFrames/SymbolColumnWidthVariable"] = "name:100";
  target_->profileStrings["DebuggerFrames/SymbolColumnWidthFunction"] = "name:60,type:70,private:80,address:90";
  view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(90, view->Page(nameview::kFunctionPage)->GetColumnWidth(3));
}

// --- hand-over ---

class SymbolWindowHandOverTest : public SymbolWindowTest {
 protected:
  // The clipboard's text and the records of its debugger stream.
  static void ReadClipboard(std::string& text, std::string& records, bool& hasRecords) {
    COleDataObject data;
    // A fatal assertion can only be used in a function returning void, so the results go out
    // through references.
    ASSERT_TRUE(data.AttachClipboard());
    text.clear();
    records.clear();
    // GetGlobalData hands over a memory block that belongs to the caller, hence the unlock and
    // free after the text is copied.
    if (HGLOBAL block = data.GetGlobalData(CF_TEXT)) {
      text = static_cast<const char*>(::GlobalLock(block));
      ::GlobalUnlock(block);
      ::GlobalFree(block);
    }
    // Registering a name that is already registered returns the same id, so this matches the
    // format the window registers under that name.
    const CLIPFORMAT format = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Zelt Debugger"));
    FORMATETC etc{format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM medium{};
    hasRecords = data.IsDataAvailable(format, &etc) && data.GetData(format, &medium, &etc);
    if (!hasRecords) return;
    // Reading starts at the stream's current position, which may be at the end after writing, so
    // it is set back to the start first.
    LARGE_INTEGER start{};
    medium.pstm->Seek(start, STREAM_SEEK_SET, nullptr);
    char bytes[256] = {};
    ULONG read = 0;
    medium.pstm->Read(bytes, sizeof bytes - 1, &read);
    // The records have no terminating zero, so the number of bytes read sets the length.
    records.assign(bytes, read);
    ReleaseStgMedium(&medium);
  }
};

TEST_F(SymbolWindowHandOverTest, CopyPutsNamesAndOneRecordPerDraggableRow) {
  // An address without scope rows leaves just the two globals on the page.
  target_->selectedAddress = 0x3000;
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  nameview::CSymbolPage* page = view->SelectedPage();
  std::string text, records;
  bool hasRecords = false;
  Select(page, {0, 1});
  page->SendMessage(WM_COMMAND, 57634, 0);
  ReadClipboard(text, records, hasRecords);
  // With several rows, each name ends in \r\n, the last one included; a single name, below, is
  // copied with no line end so that it can be pasted into a line.
  EXPECT_EQ("total\r\nstate\r\n", text);
  EXPECT_TRUE(hasRecords);
  EXPECT_EQ("total multi;state multi;", records);
  Select(page, {0});
  page->CopyToClipboard();
  ReadClipboard(text, records, hasRecords);
  EXPECT_EQ("total", text);
  EXPECT_EQ("total single;", records);
  // Macros are text only.
  symbols_->macros[0x3000] = {Facts("SIZE", 2, 0), Facts("COUNT", 2, 0)};
  view->SelectPage(nameview::kMacroPage);
  Select(view->SelectedPage(), {0, 1});
  view->SelectedPage()->CopyToClipboard();
  ReadClipboard(text, records, hasRecords);
  EXPECT_EQ("SIZE\r\nCOUNT\r\n", text);
  EXPECT_FALSE(hasRecords);
}

TEST_F(SymbolWindowHandOverTest, CommandStatesFollowTheSelectionAndTheRows) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  nameview::CSymbolPage* page = view->SelectedPage();
  Select(page, {0, 1});
  EXPECT_FALSE(page->CommandEnabled(38932));  // memory takes one symbol
  EXPECT_TRUE(page->CommandEnabled(39559));
  EXPECT_TRUE(page->CommandEnabled(39179));  // the shortcut takes several
  EXPECT_TRUE(page->CommandEnabled(38940));
  EXPECT_FALSE(page->CommandEnabled(38924));  // variables have no source command
  // The debug item now reports the command as unavailable. That disables the breakpoint command,
  // which asks the item, but not watch, which the page decides by itself.
  items_.queryState = 0;
  EXPECT_FALSE(page->CommandEnabled(39559));
  EXPECT_TRUE(page->CommandEnabled(38940));  // always, for variables
  items_.queryState = 1;
  // Breakpoints and events wait for a stopped target.
  target_->running = true;
  EXPECT_FALSE(page->CommandEnabled(39559));
  EXPECT_FALSE(page->CommandEnabled(38942));
  EXPECT_TRUE(page->CommandEnabled(39173));
  target_->running = false;
  // A row whose debug item cannot be filled is disabled and fails.
  items_.fillFails = true;
  EXPECT_FALSE(page->CommandEnabled(39559));
  EXPECT_FALSE(page->Item(0)->Execute(39559));
  items_.fillFails = false;
  // Labels: source commands only for code, trace only for data.
  view->SelectPage(nameview::kLabelPage);
  // Each page is an object of its own, so the pointer has to be fetched again after the switch.
  page = view->SelectedPage();
  Select(page, {0});
  EXPECT_TRUE(page->CommandEnabled(38924));
  EXPECT_FALSE(page->CommandEnabled(39584));
  Select(page, {1});
  EXPECT_FALSE(page->CommandEnabled(38924));
  EXPECT_TRUE(page->CommandEnabled(39584));
  EXPECT_EQ("__pic data", page->Item(1)->GetColumnText(1));
}

TEST_F(SymbolWindowHandOverTest, CommandsThePageDoesNotKnowGoOnToTheFrame) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  nameview::CSymbolPage* page = view->SelectedPage();
  // FALSE tells the command routing that nobody here handled the id, so it goes on to the next
  // target. Answering TRUE for an unknown id would cut off the frame's own commands.
  EXPECT_FALSE(page->OnCmdMsg(39000, CN_COMMAND, nullptr, nullptr));
  CCmdUI ui;
  ui.m_nID = 39000;
  EXPECT_FALSE(page->OnCmdMsg(39000, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_TRUE(page->OnCmdMsg(57634, CN_COMMAND, nullptr, nullptr));
}

// The context menu is tracked on the main frame, whose routing asks the
// active bar: the bar's routing reaches the selected page's rules.
TEST_F(SymbolWindowHandOverTest, TheBarsRoutingReachesTheSelectedPage) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  CWnd* bar = nameview::Addin().bar;
  ASSERT_NE(nullptr, bar);
  Select(view->SelectedPage(), {0});
  const auto enabled = [&](UINT id) {
    // Records what the handler decides instead of changing a menu item. As Enable is replaced, it
    // has to set m_bEnableChanged itself, which the base class would otherwise do.
    struct Probe : CCmdUI {
      BOOL on = FALSE;
      void Enable(BOOL b) override {
        on = b;
        m_bEnableChanged = TRUE;
      }
    } probe;
    probe.m_nID = id;
    // Enabled means three things at once: the id was handled, Enable was called and it was called
    // with true. A handler that answers without deciding does not pass for enabled.
    return bar->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr) && probe.m_bEnableChanged && probe.on;
  };
  EXPECT_TRUE(enabled(38940));   // watch
  EXPECT_TRUE(enabled(39559));   // breakpoint
  EXPECT_FALSE(enabled(38924));  // no source for a variable
  EXPECT_TRUE(enabled(57634));   // copy
  ASSERT_TRUE(bar->OnCmdMsg(38940, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(std::vector<std::string>{"total"}, watchCalls_);
  // What the page does not know still goes on past the bar.
  CCmdUI other;
  other.m_nID = 39000;
  EXPECT_FALSE(bar->OnCmdMsg(39000, CN_UPDATE_COMMAND_UI, &other, nullptr));
  EXPECT_FALSE(bar->OnCmdMsg(39000, CN_COMMAND, nullptr, nullptr));
}

TEST_F(SymbolWindowHandOverTest, WatchTakesAllNamesInOneCallAndEventsComeBracketed) {
  nameview::CNameView* view = Open();
  ASSERT_NE(nullptr, view);
  nameview::CSymbolPage* page = view->SelectedPage();
  Select(page, {0, 1, 2});
  page->SendMessage(WM_COMMAND, 38940, 0);
  // Three rows make one call with three names, not three calls.
  EXPECT_EQ((std::vector<std::string>{"total,state,hits"}), watchCalls_);
  page->SendMessage(WM_COMMAND, 39178, 0);  // the shortcut acts as the menu command
  EXPECT_EQ(2u, watchCalls_.size());
  items_.log.clear();
  Select(page, {0, 1});
  page->RunCommand(38942);
  // The menu command 38942 becomes 39137 for each item, and each row is filled and run before the
  // next one is touched.
  EXPECT_EQ((std::vector<std::string>{"MultiDropData on", "variable total", "exec 39137 total", "variable state",
                                      "exec 39137 state", "MultiDropData off"}),
            items_.log);
  // The first failing row ends the run; its failure is shown.
  items_.log.clear();
  // The first row fails after its command was logged. The second row, state, does not appear in
  // the log at all, which shows that the run stopped there.
  items_.execAnswer = static_cast<HRESULT>(0x80040405);
  page->RunCommand(39173);
  EXPECT_EQ((std::vector<std::string>{"variable total", "exec 39156 total"}), items_.log);
  ASSERT_FALSE(target_->errors.empty());
  EXPECT_EQ(0xE1100405u, target_->errors.back().code);
  // Module sections run the default action as 39142.
  symbols_->modules = {Facts("prog", 2, 0x1000, 0x100)};
  symbols_->modules[0].end = 0x10FF;
  symbols_->modules[0].sectionText = "code";
  view->SelectPage(nameview::kModulePage);
  Select(view->SelectedPage(), {0});
  items_.log.clear();
  items_.execAnswer = S_OK;
  view->SelectedPage()->RunCommand(38924);
  EXPECT_EQ((std::vector<std::string>{"section 0x1000-0x10ff", "exec 39142 0x1000-0x10ff"}), items_.log);
  EXPECT_EQ("00001000 - 000010FF", view->SelectedPage()->Item(0)->GetColumnText(2));
  // Enter in the tab control and a double click run the default action.
  view->SelectPage(nameview::kFunctionPage);
  Select(view->SelectedPage(), {1});
  items_.log.clear();
  view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  view->SelectedPage()->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
  // One entry comes from the Enter key and one from the double click; row 1 of the function page
  // is bump.
  EXPECT_EQ(2, std::count(items_.log.begin(), items_.log.end(), "exec 39146 bump"));
}

// --- the Symbol object and the add-in ---

TEST_F(SymbolWindowTest, SelectTakesPageNamesAndSaveNamesTheScriptHostChecks) {
  VARIANT macro;
  VariantInit(&macro);
  macro.vt = VT_BSTR;
  macro.bstrVal = zo::BstrFromAnsi("macro");
  // No window is open yet, so Select also has to make one; the view is checked right after.
  EXPECT_EQ(S_OK, Script()->Select(macro));
  VariantClear(&macro);
  ASSERT_NE(nullptr, nameview::Window::View());
  EXPECT_EQ(nameview::kMacroPage, nameview::Window::View()->GetCurSel());
  VARIANT three;
  VariantInit(&three);
  three.vt = VT_I4;
  three.lVal = 3;
  // A number is refused even though it could be taken for a page index, and the script host is
  // told with the object's name as the source.
  EXPECT_EQ(E_FAIL, Script()->Select(three));
  ASSERT_FALSE(cue_->messages.empty());
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  EXPECT_EQ("Symbol", cue_->messages.back().source);
  VARIANT missing;
  VariantInit(&missing);
  // VT_ERROR is how automation passes an optional argument that was left out; Select then falls
  // back to the variable page.
  missing.vt = VT_ERROR;
  EXPECT_EQ(S_OK, Script()->Select(missing));
  EXPECT_EQ(nameview::kVariablePage, nameview::Window::View()->GetCurSel());
  // The folder ends in a slash because the file name is joined to it directly, here and in the
  // read below.
  cue_->scriptFolder = sandbox().tempDir() + "/";
  CComBSTR doc("out.doc");
  // The view answers S_FALSE for an extension without a form, but a script gets a real failure and
  // a message.
  EXPECT_EQ(E_FAIL, Script()->Save(doc));
  EXPECT_EQ(0x4100A001u, cue_->messages.back().code);
  CComBSTR txt("out.txt");
  EXPECT_EQ(S_OK, Script()->Save(txt));
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(cue_->scriptFolder + "out.txt", text));
  EXPECT_EQ(0u, text.find("total\tint\t\t00002000\t00000004\n"));
}

TEST_F(SymbolWindowTest, ServiceAndScriptMembersMoveDockAndShowTheBar) {
  nameview::IService* service = nameview::Addin().service;
  VARIANT_BOOL flag = VARIANT_TRUE;
  EXPECT_EQ(S_OK, service->get_Visible(&flag));  // makes the bar
  ASSERT_NE(nullptr, nameview::Addin().bar);
  service->put_Visible(VARIANT_FALSE);
  EXPECT_FALSE(nameview::Window::Visible());
  service->put_Visible(VARIANT_TRUE);
  EXPECT_TRUE(nameview::Window::Visible());
  service->get_Docking(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  service->put_Docking(VARIANT_FALSE);
  service->get_Docking(&flag);
  EXPECT_EQ(VARIANT_FALSE, flag);
  // A hidden MDI-child bar keeps a maximise for the next Open.
  Script()->Close();
  EXPECT_FALSE(nameview::Window::Visible());
  // While the bar is hidden, the script object reports the maximise as set and the service reports
  // the actual state, still false. Opening the bar applies it, and then the service answers true
  // too.
  Script()->put_Zoomed(VARIANT_TRUE);
  Script()->get_Zoomed(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  service->get_Zoomed(&flag);
  EXPECT_EQ(VARIANT_FALSE, flag);
  Script()->Open();
  EXPECT_TRUE(nameview::Window::Visible());
  service->get_Zoomed(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  // Moving with no width does nothing.
  CRect before, after;
  // The bar sits inside a frame window, and it is the frame that Move would shift, so the parent's
  // rectangle is compared.
  nameview::Addin().bar->GetParent()->GetWindowRect(&before);
  Script()->Move(5, 5, 0, 100);
  nameview::Addin().bar->GetParent()->GetWindowRect(&after);
  EXPECT_EQ(before, after);
}

TEST_F(SymbolWindowTest, TheViewCommandTogglesTheWindowAndNotificationsRefreshIt) {
  LONG flags = 0;
  BSTR text = nullptr;
  command_->QueryCmdUI(38939, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_UNCHECK, flags);
  command_->OnCommand(38939);
  command_->QueryCmdUI(38939, &flags, &text);
  EXPECT_EQ(zaddin::CMDUI_ENABLE | zaddin::CMDUI_CHECK, flags);
  SysFreeString(text);
  nameview::CNameView* view = nameview::Window::View();
  ASSERT_NE(nullptr, view);
  view->RefreshPage();
  EXPECT_EQ(7, view->SelectedPage()->GetItemCount());
  // 0x2800 starts a load and empties the page, since its rows belong to the program being
  // replaced. 0x2801 ends it and brings the rows back without a call of RefreshPage.
  Notify(0x2800);
  EXPECT_EQ(0, view->SelectedPage()->GetItemCount());
  Notify(0x2801);
  EXPECT_EQ(7, view->SelectedPage()->GetItemCount());
  command_->OnCommand(38939);
  // The second toggle only hides the window. The save notification that follows is what leaves the
  // bar null, and it stores 0 because the window was not visible.
  EXPECT_FALSE(nameview::Window::Visible());
  CComVariant save(true);
  Notify(0x200D, save);
  EXPECT_EQ(nullptr, nameview::Addin().bar);
  EXPECT_EQ(0, target_->profileInts["DebuggerFrames/Symbol"]);
  // A refused connection: the register command is missing.
  connect_->OnDisconnection();
  // With this service gone the connection must be declined with S_FALSE, not with an error code.
  host_->SetObject("PilotHubLib.RegisterCommand", nullptr);
  IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
  unknown->AddRef();
  EXPECT_EQ(S_FALSE, connect_->OnConnection(unknown, VARIANT_TRUE, 3));
}

}  // namespace
}  // namespace nvtest
