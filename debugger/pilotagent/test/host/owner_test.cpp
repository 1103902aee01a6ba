// The owner test of an overloaded function item: the item asks the owner's
// add-in through the host's main window, whose named notification the
// host's add-in manager hands to that add-in; the answer is what the
// add-in writes.
#include <memory>

#include "../agent_fixture.h"
#include "../../src/item.h"
#include "../../src/omfnames.h"
#include "addin/notifysend.h"
#include "mfc/app.h"
#include "mfc/wnd.h"
#include "oleaut/safearray.h"
#include "win/handles.h"
#include "zelt/servermgr.h"

namespace {

using namespace agenttest;
using pilotagent::CDebuggerObject;

// An add-in that answers the presence query (event 0x2700) with what the
// test sets, writing it where the query's answer token points.
class OwnerAddin : public zc::ComClass<OwnerAddin, zaddin::CommandBase> {
 public:
  VARIANT_BOOL reply = VARIANT_TRUE;
  std::vector<LONG> events;
  VARTYPE kindType = VT_EMPTY, answerType = VT_EMPTY;
  LONG kind = -1;

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT&) override {
    events.push_back(id);
    const VARIANT* v = v1.vt == (VT_BYREF | VT_VARIANT) ? v1.pvarVal : &v1;
    if (id != 0x2700 || v->vt != (VT_ARRAY | VT_VARIANT)) return S_OK;
    VARIANT* e = nullptr;
    if (FAILED(SafeArrayAccessData(v->parray, reinterpret_cast<void**>(&e)))) return S_OK;
    kindType = e[0].vt;
    kind = e[0].lVal;
    answerType = e[1].vt;
    if (e[1].vt == VT_I4 || e[1].vt == VT_UI4)
      if (auto* answer = static_cast<VARIANT_BOOL*>(zw::PointerFromToken(e[1].ulVal))) *answer = reply;
    SafeArrayUnaccessData(v->parray);
    return S_OK;
  }
};

class Site : public zelt::ManagerSite {
 public:
  HWND window{};
  IDispatch* ApplicationDispatch() override { return nullptr; }
  std::string String(UINT) override { return {}; }
  int ShowMessage(const std::string&, UINT) override { return IDOK; }
  HWND MainWindow() override { return window; }
  DWORD UiThreadId() override { return GetCurrentThreadId(); }
};

class Manager : public zelt::CServerManager {
 public:
  using zelt::CServerManager::CServerManager;
  void Add(const std::string& name, zaddin::ICommand* command) {
    if (zelt::CServer* server = AddServer(name, "C:\\inst\\bin\\" + name + ".tlb", 0, 1)) server->command = command;
  }
};

// The host's main window: named notifications go to the add-in manager;
// what each carried is noted first.
class MainWindow : public CWnd {
 public:
  explicit MainWindow(Manager& manager) : manager_(manager) {}
  struct Seen {
    LONG id = 0;
    std::vector<std::string> names;
  };
  std::vector<Seen> seen;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != zaddin::kNamedNotifyMessage) return CWnd::WindowProc(message, wParam, lParam);
    Seen s;
    const auto* first = reinterpret_cast<const VARIANT*>(wParam);
    if (first && first->vt == (VT_ARRAY | VT_VARIANT)) {
      VARIANT* e = nullptr;
      LONG high = -1;
      SafeArrayGetUBound(first->parray, 1, &high);
      SafeArrayAccessData(first->parray, reinterpret_cast<void**>(&e));
      s.id = e[0].vt == VT_I4 ? e[0].lVal : -1;
      for (LONG i = 1; i <= high; ++i)
        s.names.push_back(e[i].vt == VT_BSTR ? zo::AnsiFromBstr(e[i].bstrVal) : "<not a name>");
      SafeArrayUnaccessData(first->parray);
    }
    seen.push_back(s);
    return manager_.OnNamedNotify(wParam, lParam);
  }

 private:
  Manager& manager_;
};

class OwnerReady : public AgentTest {
 protected:
  OwnerReady() : manager(site), window(manager) {
    app = std::make_unique<CWinApp>("OwnerReady");
    EXPECT_TRUE(window.CreateEx(0, nullptr, "Zelt", 0, 0, 0, 100, 100, HWND(), HMENU()));
    app->m_pMainWnd = &window;
    site.window = window.GetSafeHwnd();
    triggerView = zc::MakeObject<OwnerAddin>();
    manager.Add("TriggerView", triggerView.Get());
    server.Connected();
    // An overloaded member function: the item is asked even without data.
    Scripted function = Object();
    function->Answer(pilotagent::omf::kIsMember, S_OK);
    function->AddRef();
    Item().Attribute = pilotagent::KindFunction;
    Item().FunctionObject = function.Get();
  }
  ~OwnerReady() override {
    manager.RemoveAllServers();
    if (::IsWindow(window.GetSafeHwnd())) window.DestroyWindow();
    app->m_pMainWnd = nullptr;
    app.reset();
  }
  CDebuggerObject& Item() { return *static_cast<CDebuggerObject*>(item); }

  Site site;
  Manager manager;
  MainWindow window;
  std::unique_ptr<CWinApp> app;
  zc::ComPtr<OwnerAddin> triggerView;
};

TEST_F(OwnerReady, TheOwnersAddinIsAskedThroughTheMainWindowAndItsAnswerCounts) {
  ASSERT_TRUE(Item().IsOverload());
  Service("TriggerView.Service");
  // The add-in answers "not ready": the command is refused.
  triggerView->reply = VARIANT_FALSE;
  LONG state = -7;
  EXPECT_EQ(S_FALSE, item->QueryCommand(39137, &state));
  EXPECT_EQ(0, state);
  ASSERT_EQ(1u, window.seen.size());
  EXPECT_EQ(0x2700, window.seen[0].id);
  EXPECT_EQ(std::vector<std::string>({"TriggerView"}), window.seen[0].names);
  ASSERT_EQ(std::vector<LONG>({0x2700}), triggerView->events);
  EXPECT_EQ(VT_I4, triggerView->kindType);
  EXPECT_EQ(0, triggerView->kind);
  EXPECT_EQ(VT_I4, triggerView->answerType);  // a handle-table token, never a pointer
  // Ready: the command goes on to its owner and final tests.
  triggerView->reply = VARIANT_TRUE;
  EXPECT_EQ(S_OK, item->QueryCommand(39137, &state));
  EXPECT_EQ(2u, window.seen.size());
  // An add-in that is not connected answers nothing: not ready.
  manager.RemoveAllServers();
  EXPECT_EQ(S_FALSE, item->QueryCommand(39137, &state));
  EXPECT_EQ(3u, window.seen.size());
}

TEST_F(OwnerReady, TheDebuggerServerIsReadyWithoutAMessage) {
  // 39127 belongs to "PilotHubLib.EventCommand".
  LONG state = -7;
  EXPECT_EQ(S_OK, item->QueryCommand(39127, &state));
  EXPECT_EQ(1, state);
  EXPECT_TRUE(window.seen.empty());
  EXPECT_TRUE(triggerView->events.empty());
}

}  // namespace
