// The add-in manager with real add-in libraries: connection from
// GlobalConnect.ini and the User folder, cookies, the veto rule, the
// cross-thread broadcast and named notifications.
#include <future>
#include <thread>

#include "hosttest.h"
#include "oleaut/safearray.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "zelt/notify.h"

namespace {

using hosttest::Empty;
using hosttest::HostTest;
using zelt::NOTIFY_STARTUP_DONE;

using HostManager = HostTest;

TEST_F(HostManager, GlobalConnectReadsEveryListInFileOrder) {
  PlaceAddin("Lib", "Global/sub");
  PlaceAddin("B", "Global");
  PlaceAddin("C", "Global");
  PlaceAddin("TreeDesk", "Global");
  sandbox().writeFile("Global/GlobalConnect.ini",
                      "; add-ins\r\n"
                      "C.tlb\r\n"
                      "[ConnectList]\r\n"
                      "  sub\\Lib.tlb  # c\r\n"
                      "\r\n"
                      "   # only a comment\r\n"
                      "Missing.tlb\r\n"
                      "[Other]\r\n"
                      "C.tlb\r\n"
                      "[ConnectList]\r\n"
                      "B.tlb\n"
                      "[ConnectList]\n"
                      "TreeDesk.tlb\n");
  ASSERT_TRUE(host->manager.ReadGlobalConnect("C:\\Global"));
  host->manager.NotifyAll(NOTIFY_STARTUP_DONE, Empty(), Empty());

  ASSERT_EQ(2, host->manager.GetCount()) << testing::PrintToString(probe::Events())
                                         << testing::PrintToString(host->messages);
  EXPECT_EQ("Lib", host->manager.GetAt(0)->name);
  EXPECT_EQ("C:\\Global\\sub\\Lib.tlb", host->manager.GetAt(0)->path);
  EXPECT_EQ("B", host->manager.GetAt(1)->name);
  std::vector<std::string> events = probe::Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(std::vector<std::string>({"Lib:connect first=1 cookie=0", "B:connect first=1 cookie=1"}),
            std::vector<std::string>(events.begin(), events.begin() + 2));
  // Every connected add-in hears of the end of start-up once.
  for (const char* lib : {"Lib", "B"}) {
    std::vector<std::string> notes = probe::EventsOf(std::string(lib) + ":notify 4108");
    EXPECT_EQ(1u, notes.size()) << lib;
  }
  EXPECT_TRUE(host->messages.empty());
  // The [ConnectList] line that ended a list started none.
  EXPECT_FALSE(host->manager.FindServer("TreeDesk"));
  EXPECT_FALSE(host->manager.ReadGlobalConnect("C:\\NoSuchFolder"));
}

TEST_F(HostManager, ServerTypeIsComparedWithoutCaseAndAnythingElseFails) {
  struct Case {
    const char* answer;
    int kind;  // -1: refused
  } cases[] = {{"addin", 1}, {"Component", 0}, {"ADDIN ", -1}, {"SERVICE", -1}};
  for (const Case& c : cases) {
    probe::SetText("B.ServerType", c.answer);
    host->messages.clear();
    int cookie = Connect("B");
    if (c.kind < 0) {
      EXPECT_EQ(-1, cookie) << c.answer;
      EXPECT_EQ(std::vector<std::string>({"Cannot connect the add-in.\nB"}), host->messages) << c.answer;
      EXPECT_EQ(0, host->manager.GetCount());
    } else {
      ASSERT_EQ(0, cookie) << c.answer;
      EXPECT_EQ(c.kind, host->manager.GetAt(0)->serverKind) << c.answer;
      host->manager.RemoveAllServers();
    }
  }
}

TEST_F(HostManager, SameLibraryInTheUserFolderIsRefusedAndTheFirstStays) {
  PlaceAddin("Lib", "Global");
  PlaceAddin("Lib", "User");
  PlaceAddin("B", "User");
  sandbox().writeFile("Global/GlobalConnect.ini", "[ConnectList]\nLib.tlb\n");
  sandbox().writeFile("User/notes.txt", "not a library");
  ASSERT_TRUE(host->manager.ReadGlobalConnect("C:\\Global"));
  ASSERT_TRUE(host->manager.ConnectFolder("C:\\User"));
  ASSERT_EQ(2, host->manager.GetCount());
  EXPECT_EQ("C:\\Global\\Lib.tlb", host->manager.GetAt(0)->path);
  EXPECT_EQ("B", host->manager.GetAt(1)->name);
  EXPECT_EQ(std::vector<std::string>({"Cannot connect the add-in.\nLib"}), host->messages);
  EXPECT_EQ(1u, probe::EventsOf("Lib:connect").size());
  EXPECT_TRUE(host->manager.ConnectFolder("C:\\NoSuchFolder"));
}

TEST_F(HostManager, RefusedConnectionIsUndoneWithOnDisconnection) {
  struct Case {
    HRESULT answer;
    bool connected;
  } cases[] = {{S_FALSE, false}, {E_FAIL, false}, {S_OK, true}};
  for (const Case& c : cases) {
    probe::Reset();
    host->messages.clear();
    probe::SetAnswer("Lib.OnConnection", c.answer);
    int cookie = Connect("Lib");
    EXPECT_EQ(c.connected, cookie >= 0);
    EXPECT_EQ(c.connected ? 1 : 0, host->manager.GetCount());
    EXPECT_EQ(c.connected ? 0u : 1u, probe::EventsOf("Lib:disconnect").size());
    EXPECT_EQ(c.connected ? 0u : 1u, host->messages.size());
  }
}

TEST_F(HostManager, CookiesAreTheSmallestFreeNumberAndFirstConnectionIsRemembered) {
  EXPECT_EQ(0, Connect("Lib"));
  EXPECT_EQ(1, Connect("B"));
  EXPECT_EQ(2, Connect("C"));
  LONG ok = 0;
  App()->Disconnect(0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(1u, probe::EventsOf("Lib:disconnect").size());
  EXPECT_EQ(0, Connect("TreeDesk"));
  EXPECT_EQ(3, Connect("Lib"));
  EXPECT_EQ("Lib:connect first=0 cookie=3", probe::EventsOf("Lib:connect").back());
  // Disconnecting a cookie nobody holds is no error.
  App()->Disconnect(42, &ok);
  EXPECT_TRUE(ok);

  // Removal of all: first connected first.
  probe::Reset();
  host->manager.RemoveAllServers();
  std::vector<std::string> order;
  for (const auto& e : probe::Events()) order.push_back(e.substr(0, e.find(':')));
  EXPECT_EQ(std::vector<std::string>({"B", "C", "TreeDesk", "Lib"}), order);
}

TEST_F(HostManager, EveryAddinIsAskedAndAnyRefusalVetoes) {
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("B"));
  ASSERT_EQ(2, Connect("C"));
  struct Case {
    HRESULT b, c;
    BOOL result;
  } cases[] = {
      {S_FALSE, S_FALSE, FALSE},
      {E_FAIL, S_OK, TRUE},
      {S_OK, static_cast<HRESULT>(0x80004004), FALSE},
      {S_OK, DISP_E_MEMBERNOTFOUND, TRUE},
  };
  for (const Case& c : cases) {
    probe::Reset();
    probe::SetAnswer("B.Notify.4110", c.b);
    probe::SetAnswer("C.Notify.4110", c.c);
    VARIANT path = hosttest::Text("C:\\Work\\w.zws");
    EXPECT_EQ(c.result, host->manager.NotifyAll(zelt::NOTIFY_WORKSPACE_QUERY_CLOSE, path, Empty()));
    VariantClear(&path);
    EXPECT_EQ(3u, probe::EventsOf("").size());
    EXPECT_EQ(1u, probe::EventsOf("C:notify 4110").size());
  }
  // No add-ins: consent.
  host->manager.RemoveAllServers();
  EXPECT_TRUE(host->manager.NotifyAll(zelt::NOTIFY_APP_QUERY_EXIT, Empty(), Empty()));
}

// A main window whose procedure hands the host messages to the manager.
zelt::CServerManager* g_manager = nullptr;
LRESULT CALLBACK HubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == zelt::WM_HOST_NOTIFY_ALL) return g_manager->OnNotifyAllMessage(wParam, lParam);
  if (msg == zelt::WM_HOST_NOTIFY_NAMED) return g_manager->OnNamedNotify(wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeHub() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = HubProc;
  wc.lpszClassName = "HostHub";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "HostHub", "hub", 0, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
}

TEST_F(HostManager, BroadcastFromAWorkerRunsOnTheUiThread) {
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("B"));
  probe::SetAnswer("B.Notify.4112", S_FALSE);
  g_manager = &host->manager;
  host->mainWindow = MakeHub();
  ASSERT_TRUE(host->mainWindow);
  DWORD uiThread = GetCurrentThreadId();

  auto worker = std::async(std::launch::async, [&] {
    VARIANT v1 = hosttest::Text("from worker");
    BOOL r = host->manager.NotifyAll(zelt::NOTIFY_APP_QUERY_EXIT, v1, Empty());
    VariantClear(&v1);
    return r;
  });
  while (worker.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) zui::PumpUntilIdle();
  EXPECT_FALSE(worker.get());
  std::string expected = "notify 4112 tid=" + std::to_string(uiThread) + " v1=from worker";
  EXPECT_EQ(std::vector<std::string>({"Lib:" + expected}), probe::EventsOf("Lib:notify"));
  EXPECT_EQ(std::vector<std::string>({"B:" + expected}), probe::EventsOf("B:notify"));

  // Without a main window nothing is broadcast from another thread.
  probe::Reset();
  host->mainWindow = HWND();
  auto lonely = std::async(std::launch::async, [&] { return host->manager.NotifyAll(4114, Empty(), Empty()); });
  EXPECT_FALSE(lonely.get());
  EXPECT_TRUE(probe::Events().empty());
}

TEST_F(HostManager, BroadcastRequestsTheManagerDidNotMakeAreDroppedUntouched) {
  ASSERT_EQ(0, Connect("Lib"));
  g_manager = &host->manager;
  host->mainWindow = MakeHub();
  probe::Reset();
  // Values that the manager did not put there: never dereferenced.
  const WPARAM bogus[] = {0, 1, 0x12345678, static_cast<WPARAM>(-1)};
  for (WPARAM w : bogus) {
    EXPECT_EQ(0, SendMessageA(host->mainWindow, zelt::WM_HOST_NOTIFY_ALL, w, static_cast<LPARAM>(w)));
    PostMessageA(host->mainWindow, zelt::WM_HOST_NOTIFY_ALL, w, 0);
  }
  // A well-formed request that the manager did not send is refused too.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT v2 = Empty();
  EXPECT_EQ(0, SendMessageA(host->mainWindow, zelt::WM_HOST_NOTIFY_ALL, reinterpret_cast<WPARAM>(array),
                            reinterpret_cast<LPARAM>(&v2)));
  SafeArrayDestroy(array);
  // A named notification without its array is dropped.
  EXPECT_EQ(1, SendMessageA(host->mainWindow, zelt::WM_HOST_NOTIFY_NAMED, 0, 0));
  zui::PumpUntilIdle();
  EXPECT_TRUE(probe::Events().empty());
}

TEST_F(HostManager, NamedNotificationOfAnAddinIsTakenOverAndFreed) {
  ASSERT_EQ(0, Connect("Lib"));
  g_manager = &host->manager;
  host->mainWindow = MakeHub();
  // Built as a component of this process builds it: its own heap VARIANTs.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  LONG index = 0;
  VARIANT id;
  VariantInit(&id);
  id.vt = VT_I4;
  id.lVal = 0x2301;
  SafeArrayPutElement(array, &index, &id);
  index = 1;
  VARIANT name = hosttest::Text("lib");
  SafeArrayPutElement(array, &index, &name);
  VariantClear(&name);
  auto* wParam = new VARIANT;
  VariantInit(wParam);
  wParam->vt = VT_ARRAY | VT_VARIANT;
  wParam->parray = array;
  auto* lParam = new VARIANT;
  VariantInit(lParam);
  lParam->vt = VT_I4;
  lParam->lVal = 12;
  ASSERT_TRUE(PostMessageA(host->mainWindow, zelt::WM_HOST_NOTIFY_NAMED, reinterpret_cast<WPARAM>(wParam),
                           reinterpret_cast<LPARAM>(lParam)));
  probe::Reset();
  zui::PumpUntilIdle();
  EXPECT_EQ(std::vector<std::string>({"Lib:notify 8961 tid=" + std::to_string(GetCurrentThreadId()) + " ref=12"}),
            probe::Events());
}

TEST_F(HostManager, NamedNotificationReachesOnlyTheNamedAddins) {
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("B"));
  ASSERT_EQ(2, Connect("C"));
  g_manager = &host->manager;
  host->mainWindow = MakeHub();
  VARIANT v1;
  VariantInit(&v1);
  v1.vt = VT_I4;
  v1.lVal = 77;
  ASSERT_TRUE(zelt::PostNamedNotify(host->mainWindow, 0, zelt::NOTIFY_JUMP_TARGET, {"b", "Nobody", "C"}, &v1));
  // A notification to the thread works the same way.
  ASSERT_TRUE(zelt::PostNamedNotify(HWND(), GetCurrentThreadId(), 4115, {"LIB"}, nullptr));
  MSG msg;
  while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == zelt::WM_HOST_NOTIFY_NAMED && !msg.hwnd)
      host->manager.OnNamedNotify(msg.wParam, msg.lParam);
    else
      DispatchMessageA(&msg);
  }
  EXPECT_EQ(1u, probe::EventsOf("B:notify 4116").size());
  EXPECT_EQ("B:notify 4116 tid=" + std::to_string(GetCurrentThreadId()) + " ref=77", probe::EventsOf("B:notify")[0]);
  EXPECT_EQ(1u, probe::EventsOf("C:notify 4116").size());
  EXPECT_TRUE(probe::EventsOf("Lib:notify 4116").empty());
  ASSERT_EQ(1u, probe::EventsOf("Lib:notify 4115").size());
  EXPECT_NE(std::string::npos, probe::EventsOf("Lib:notify 4115")[0].find("ref.vt=0"));
}

TEST_F(HostManager, QueryDisconnectAsksThatAddinAlone) {
  ASSERT_EQ(0, Connect("Lib"));
  ASSERT_EQ(1, Connect("B"));
  probe::SetAnswer("B.Notify.65535", S_FALSE);
  EXPECT_TRUE(host->manager.QueryDisconnect("lib"));
  EXPECT_FALSE(host->manager.QueryDisconnect("B"));
  EXPECT_FALSE(host->manager.QueryDisconnect("Nobody"));
  EXPECT_EQ(2u,
            probe::EventsOf("").size() - probe::EventsOf("Lib:connect").size() - probe::EventsOf("B:connect").size());
}

TEST_F(HostManager, ConnectListsAreWrittenPerKind) {
  PlaceAddin("Lib", "Addins");
  PlaceAddin("B", "Addins");
  PlaceAddin("C", "Addins");
  host->manager.ConnectAddin("Lib", "C:\\Addins\\Lib.tlb", 1);
  host->manager.ConnectAddin("B", "C:\\Addins\\B.tlb", 0);
  host->manager.ConnectAddin("C", "C:\\Addins\\C.tlb", 1);
  sandbox().writeFile("w.zws", "[ConnectProject]\r\nOld=x\r\n[Keep]\r\nA=1\r\n");
  ASSERT_TRUE(host->manager.WriteConnectList("C:\\w.zws", 1));
  ASSERT_TRUE(host->manager.WriteConnectList("C:\\w.zws", 3));
  char buffer[256] = {};
  GetPrivateProfileStringA("ConnectProject", "List", "", buffer, sizeof buffer, "C:\\w.zws");
  EXPECT_STREQ("Lib,C", buffer);
  GetPrivateProfileStringA("ConnectProject", "Old", "gone", buffer, sizeof buffer, "C:\\w.zws");
  EXPECT_STREQ("gone", buffer);
  GetPrivateProfileStringA("ConnectProject", "C", "", buffer, sizeof buffer, "C:\\w.zws");
  EXPECT_STREQ("C:\\Addins\\C.tlb", buffer);
  GetPrivateProfileStringA("ConnectUtility", "List", "none", buffer, sizeof buffer, "C:\\w.zws");
  EXPECT_STREQ("none", buffer);
  host->manager.DisconnectProjectAddins();
  ASSERT_EQ(1, host->manager.GetCount());
  EXPECT_EQ("B", host->manager.GetAt(0)->name);
}

}  // namespace
