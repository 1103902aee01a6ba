/*
 * Builds a small IDE around the add-in inside the test process: a main frame, fake services, tool
 * windows and child processes. A packet sent to the frame is copied, posted back to the frame and
 * passed to the running test's Deliver, which notifies the add-in; what the add-in sends to a
 * local tool window is kept with that tool. The window procedures have no pointer to the test, so
 * they share file-level state that SetUp and MakeTool fill and TearDown empties. Connect must come
 * before anything that uses the command object or Info(). Waits on child processes keep pumping
 * messages, since a child may itself be waiting for the frame.
 */
#include "fixture.h"

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "ui/apartment.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/handles.h"
#include "win/module.h"

namespace tbtest {

namespace {

// Lies in the WM_APP range, so it cannot clash with a system message.
constexpr UINT kRelayPosted = 0x8110;
BridgeTest* g_test = nullptr;
// Packets between their WM_COPYDATA and the posted message, keyed by the number that message
// carries in lParam.
std::map<LPARAM, Bytes> g_pending;
// Keeps counting from test to test, so a number is not used again for a later packet.
LPARAM g_next = 1;
// Finds the tool for a window handle. The pointers are borrowed from the test's tools_, so an
// entry must go before its tool does.
std::map<std::uint32_t, LocalTool*> g_tools;

CComVariant I4(std::uint32_t v) { return CComVariant(static_cast<LONG>(v)); }

void AttachResources() {
  // The static makes this happen once per process. Later tests reuse the loaded module, and a
  // failure is remembered and fails them too.
  static const bool attached = [] {
    HINSTANCE module = LoadLibraryA(TOOLBRIDGE_RES_MODULE);
    return module && zaddin::AddinProcessAttach(module);
  }();
  ASSERT_TRUE(attached);
}

// An empty text is answered as a null BSTR with S_OK, which by COM convention means the empty
// string.
HRESULT PutText(BSTR* out, const std::string& text) {
  *out = text.empty() ? nullptr : zo::BstrFromAnsi(text);
  return S_OK;
}

// Top-level windows take their values from the scope's counter: a fixed
// start makes the handles the dialog shows the same in every run.
void FixWindowValues() {
  const char* scope = std::getenv("ZELT_WINDOW_SCOPE");
  // Without a scope in the environment nothing is written, and the window values are left as they
  // come.
  if (!scope) return;
  std::filesystem::create_directories(scope);
  std::filesystem::permissions(scope, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  std::ofstream(std::string(scope) + "/values") << "1048576\n";
}

}  // namespace

// The host's relay: the copy is kept, posted, and broadcast as a token
// that answers its address and byte count.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The sender's block is valid only during this call, hence the copy. A block with no sender, no
  // data or another dwData is dropped, yet still answered with TRUE.
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    if (wParam && cds && cds->lpData && cds->cbData && cds->dwData == 0x1048) {
      const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
      const LPARAM n = g_next++;
      g_pending[n] = Bytes(p, p + cds->cbData);
      // Posting lets the sender's SendMessage return before the packet is handled, so the add-in's
      // answer does not meet a sender still waiting in its own call.
      PostMessageA(hwnd, kRelayPosted, wParam, n);
    }
    return TRUE;
  }
  if (msg == kRelayPosted) {
    auto it = g_pending.find(lParam);
    if (it == g_pending.end()) return 0;
    // The packet leaves the map before Deliver runs, because handling it may bring further packets
    // into the same map.
    Bytes block = std::move(it->second);
    g_pending.erase(it);
    if (g_test) g_test->Deliver(HWND(static_cast<std::uint32_t>(wParam)), block);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Keeps a copy of each block in the order of arrival. A window not in g_tools still answers TRUE,
// but nothing is recorded for it.
LRESULT CALLBACK ToolProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    auto it = g_tools.find(static_cast<std::uint32_t>(hwnd));
    if (it != g_tools.end() && cds) {
      const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
      it->second->received.emplace_back(p, p + cds->cbData);
    }
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Tab and text are added together, so equal indexes in tabs and lines belong to the same call.
HRESULT FakeOutput::OutputLine(BSTR tab, BSTR, LONG, LONG, BSTR text, LONG) {
  tabs.push_back(zo::AnsiFromBstr(tab));
  lines.push_back(zo::AnsiFromBstr(text));
  return S_OK;
}

HRESULT FakeOutput::AddTab(LONG, BSTR name, LONG) {
  added.push_back(zo::AnsiFromBstr(name));
  return S_OK;
}

// The value is written even when answer is set to a failure code.
HRESULT FakeTarget::GetTargetInfoItem1(SHORT* value) {
  *value = identification;
  return answer;
}
HRESULT FakeTarget::ConvertModelName(BSTR* text) { return PutText(text, model); }
HRESULT FakeTarget::GetPodName(BSTR* text) { return PutText(text, pod); }
HRESULT FakeTarget::GetProcessorName(BSTR* text) { return PutText(text, processor); }

void BridgeTest::SetUp() {
  zt::SandboxTest::SetUp();
  // A peer a test has killed takes no more lines.
  std::signal(SIGPIPE, SIG_IGN);
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  zui::BecomeUiThread();
  AttachResources();
  g_test = this;
  toolbridge::SetHostProgramFolderForTests("C:\\Zelt\\bin\\");
  sandbox().writeFile("Zelt/bin/zelt", "");
  sandbox().writeFile("Zelt/Config/Addins/ToolBridge/ToolBridge.ini", "[SYSTEM]\r\nLogFile=\r\n");
  // Has to come before the frame is created, so that the frame's handle already counts from the
  // fixed start.
  FixWindowValues();
  WNDCLASSA frame{};
  frame.lpfnWndProc = FrameProc;
  frame.lpszClassName = "Vantori IDE CLASS";
  RegisterClassA(&frame);
  frame_ = CreateWindowExA(0, "Vantori IDE CLASS", "Zelt", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  ASSERT_TRUE(frame_);
  host_ = zc::MakeObject<dbgfake::FakeHost>();
  host_->acceptRegistrations = true;
  // The services are members of the fixture handed over by address. TearDown lets go of the host
  // before those members are destroyed.
  host_->SetObject("LogPane.Service", &output_);
  host_->SetObject("PilotHubLib.Manager", &manager_);
  host_->SetObject("PilotHubLib.TargetCommand", &target_);
  host_->SetObject("PilotHubLib.EventCommand", &events_);
  host_->SetObject("PilotHubLib.MemoryCommand", &memory_);
  host_->SetObject("PilotHubLib.RegisterCommand", &registers_);
  host_->SetObject("RunCtl.Target", &runTarget_);
}

void BridgeTest::TearDown() {
  // A peer may be sending to the IDE when told to exit: the IDE's side is
  // served until every peer has ended.
  for (auto& p : peers_) p->say("exit");
  std::atomic<bool> ended{false};
  // Waiting for a process blocks, so another thread does it while this one goes on answering
  // messages. That thread walks peers_, so it is joined before the list is cleared.
  std::thread reaper([&] {
    for (auto& p : peers_) p->wait();
    ended = true;
  });
  PumpUntil([&] { return ended.load(); }, "the peers' end");
  reaper.join();
  peers_.clear();
  // Null when the test did not call Connect. The add-in is disconnected while its windows and host
  // still exist.
  if (connect_) {
    connect_->OnDisconnection();
    connect_->Release();
  }
  if (command_) command_->Release();
  for (auto& t : tools_) {
    g_tools.erase(static_cast<std::uint32_t>(t->hwnd));
    DestroyWindow(t->hwnd);
  }
  tools_.clear();
  if (frame_) DestroyWindow(frame_);
  UnregisterClassA("Vantori IDE CLASS", HINSTANCE());
  g_pending.clear();
  g_test = nullptr;
  toolbridge::SetHostProgramFolderForTests("");
  toolbridge::Client::SetSendTimeoutForTests(0);
  // The add-in's state points to the host, so the pointer is cleared before the host is released.
  zaddin::State().app = nullptr;
  host_ = nullptr;
  zui::LeaveUiThread();
  CoUninitialize();
  zt::SandboxTest::TearDown();
}

// Info() dereferences the instance, which is asserted only after OnConnection, so tests may use it
// from here on. The frame set last is the window the add-in names as sender in its answers.
void BridgeTest::Connect() {
  toolbridge::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect_));
  toolbridge::CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_));
  host_->AddRef();
  ASSERT_EQ(connect_->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_TRUE, 9), S_OK);
  ASSERT_TRUE(toolbridge::Instance());
  Info().setMainWindowForTests(frame_);
}

HRESULT BridgeTest::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) { return command_->OnNotify(id, v1, v2); }

HRESULT BridgeTest::Notify(LONG id) {
  VARIANT empty;
  VariantInit(&empty);
  return Notify(id, empty, empty);
}

LONG BridgeTest::CmdUI(LONG id) {
  // Starts at -1 so that a handler which sets no flags can be told from one that sets 0.
  LONG flags = -1;
  BSTR text = nullptr;
  command_->QueryCmdUI(id, &flags, &text);
  SysFreeString(text);
  return flags;
}

void BridgeTest::Describe(int n, const std::string& name, const std::string& cls) {
  sandbox().writeFile("Zelt/Config/Addins/ToolBridge/ExtTool" + std::to_string(n) + ".ini",
                      "[SYSTEM]\r\nName=" + name + "\r\nWndClass=" + cls + "\r\n");
}

void BridgeTest::Settings(const std::string& text) {
  sandbox().writeFile("Zelt/Config/Addins/ToolBridge/ToolBridge.ini", text);
}

LocalTool& BridgeTest::MakeTool(const std::string& cls) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ToolProc;
  wc.lpszClassName = cls.c_str();
  // The result is not checked because several tools may share a class. The second registration
  // fails and its window is created from the class already there.
  RegisterClassA(&wc);
  auto tool = std::make_unique<LocalTool>();
  tool->hwnd = CreateWindowExA(0, cls.c_str(), "tool", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
  EXPECT_TRUE(tool->hwnd);
  g_tools[static_cast<std::uint32_t>(tool->hwnd)] = tool.get();
  tools_.push_back(std::move(tool));
  // Each tool has its own allocation, so the reference stays valid when more tools are added.
  return *tools_.back();
}

// The copy and its token live only until Notify returns. The call is direct, so a test can look at
// a local tool's answers on the next line.
void BridgeTest::Deliver(HWND from, const Bytes& bytes) {
  Bytes copy = bytes;
  const std::uint32_t token = zw::TokenFromBlock(copy.data(), copy.size());
  Notify(toolbridge::NOTIFY_TOOL_PACKET_RECEIVED, I4(static_cast<std::uint32_t>(from)), I4(token));
  zw::ReleasePointerToken(token);
}

Bytes BridgeTest::Golden(const std::string& name, HWND window) const {
  Bytes out;
  EXPECT_TRUE(
      toolpeer::ReadPacketFile(std::string(TOOLBRIDGE_TESTDATA) + "/" + name, static_cast<std::uint32_t>(window), out))
      << name;
  return out;
}

// The builder supplies the header and rest follows as 32-bit words, so {0} gives 20 bytes.
Bytes BridgeTest::Packet(HWND window, std::uint32_t command, std::uint32_t request, std::vector<std::uint32_t> rest) {
  toolbridge::PacketBuilder b(static_cast<std::uint32_t>(window), command, request);
  for (std::uint32_t v : rest) b.add(v);
  return b.finish();
}

std::uint32_t BridgeTest::Word(const Bytes& b, std::size_t offset) {
  return toolbridge::PacketView(b.data(), b.size()).word(offset);
}

zt::PipedProcess& BridgeTest::Peer(const std::string& cls, HWND* window) {
  peers_.push_back(std::make_unique<zt::PipedProcess>("toolpeer", std::vector<std::string>{cls}));
  zt::PipedProcess& peer = *peers_.back();
  // The child's first line must be "hwnd " and a hexadecimal handle. The parse skips those five
  // characters, so "hwnd 100004" gives 0x100004.
  const std::string hello = peer.line();
  EXPECT_EQ(hello.rfind("hwnd ", 0), 0u) << hello;
  *window = HWND(static_cast<std::uint32_t>(std::strtoul(hello.c_str() + 5, nullptr, 16)));
  return peer;
}

void BridgeTest::PumpUntil(const std::function<bool()>& cond, const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "gave up waiting for " << what;
      return;
    }
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    // The wait ends on a message or after 20 ms. The limit is needed because a condition set by
    // another thread wakes nothing here.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

std::string BridgeTest::PeerLine(zt::PipedProcess& peer, const std::string& prefix) {
  // The peer's lines come while this thread serves the IDE side.
  std::string found = "<none>";
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (int i = 0; i < 50; ++i) {
      std::string l = peer.line();
      if (l.empty()) break;
      if (l.rfind(prefix, 0) == 0) {
        found = l;
        break;
      }
    }
    done = true;
  });
  PumpUntil([&] { return done.load(); }, "a line " + prefix + " from the peer");
  reader.join();
  return found;
}

}  // namespace tbtest
