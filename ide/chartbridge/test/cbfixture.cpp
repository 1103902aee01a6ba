/*
 * Runs the chart add-in inside a fake IDE: scripted host objects stand in for its windows and
 * debugger, and real window procedures carry the packets. SetUp builds the frame window and
 * registers the fakes with the host, Connect then attaches the add-in, and Linked performs the
 * handshake with a chart window. Ask wraps a payload in a request, Deliver hands it over as a
 * notification, and the add-in's replies land in the chart's received list through CbChartProc.
 * The window procedures reach the running test through globals, so one test can be active at a
 * time and TearDown has to reset them.
 */
#include "cbfixture.h"

#include <strings.h>

#include <filesystem>
#include <fstream>

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "packettext.h"
#include "ui/apartment.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/handles.h"
#include "win/module.h"

namespace cbtest {

using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;

namespace {

constexpr UINT kCbRelayPosted = 0x8120;
ChartBridgeTest* g_cbTest = nullptr;
// Copied blocks waiting for their posted message, keyed by the ticket in its lParam. The ticket
// counter is not reset between tests, so a message left over from one test cannot pick up a block
// of the next.
std::map<LPARAM, Bytes> g_cbPending;
LPARAM g_cbNext = 1;
// Finds the chart of a window handle. The pointers are borrowed from charts_, so an entry must go
// before its chart does.
std::map<std::uint32_t, CbChart*> g_cbCharts;

HRESULT CbPutText(BSTR* out, const std::string& text) {
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

void CbAttachResources() {
  // The static makes the attach run once per process; later tests reuse its result.
  static const bool attached = [] {
    HINSTANCE module = LoadLibraryA(CHARTBRIDGE_RES_MODULE);
    return module && zaddin::AddinProcessAttach(module);
  }();
  ASSERT_TRUE(attached);
}

// A SAFEARRAY of texts into an out parameter.
void CbPutNames(VARIANT& out, const std::vector<std::string>& names) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
  LONG i = 0;
  for (const std::string& name : names) {
    BSTR b = zo::BstrFromAnsi(name);
    SafeArrayPutElement(array, &i, b);
    // SafeArrayPutElement stores its own copy of the string, so the local one is freed on each
    // turn.
    SysFreeString(b);
    ++i;
  }
  VARIANT* held = ScriptedObject::Held(out);
  held->vt = VT_ARRAY | VT_BSTR;
  held->parray = array;
}

// The host's relay of every data kind but 4168.
LRESULT CALLBACK CbFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    if (wParam && cds && cds->lpData && cds->cbData && cds->dwData != 4168) {
      const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
      // The sender's memory is valid just while WM_COPYDATA is being handled. The block is
      // therefore copied and posted, and the sender gets its TRUE before the add-in sees the
      // request.
      const LPARAM n = g_cbNext++;
      g_cbPending[n] = Bytes(p, p + cds->cbData);
      PostMessageA(hwnd, kCbRelayPosted, wParam, n);
    }
    return TRUE;
  }
  if (msg == kCbRelayPosted) {
    auto it = g_cbPending.find(lParam);
    if (it == g_cbPending.end()) return 0;
    // The block leaves the map before delivery, because handling it may send further messages that
    // come back into this procedure.
    Bytes block = std::move(it->second);
    g_cbPending.erase(it);
    if (g_cbTest) g_cbTest->Deliver(HWND(static_cast<std::uint32_t>(wParam)), block);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CbChartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lParam);
    auto it = g_cbCharts.find(static_cast<std::uint32_t>(hwnd));
    // Blocks of another data kind than 1101 are acknowledged but not recorded, so received holds
    // just the packets meant for the chart tool.
    if (it != g_cbCharts.end() && cds && cds->dwData == 1101) {
      const auto* p = static_cast<const std::uint8_t*>(cds->lpData);
      it->second->received.emplace_back(p, p + cds->cbData);
    }
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// ---- event window

HRESULT CbEvent::PutValue(const std::string& name, const VARIANT& v) {
  // The name is noted before the type check, so a refused put shows up in puts as well.
  puts.push_back(name);
  if (v.vt != VT_BSTR) return E_INVALIDARG;
  props[name] = zo::AnsiFromBstr(v.bstrVal);
  return S_OK;
}

HRESULT CbEvent::GetValue(const std::string& name, VARIANT* v) {
  VariantInit(v);
  v->vt = VT_BSTR;
  // A property that was never put reads as an empty text with S_OK, and the lookup leaves an empty
  // entry in props.
  v->bstrVal = zo::BstrFromAnsi(props[name]);
  return S_OK;
}

HRESULT CbEvent::PutText(const std::string& name, BSTR t) {
  puts.push_back(name);
  props[name] = zo::AnsiFromBstr(t);
  return S_OK;
}

HRESULT CbEvent::GetText(const std::string& name, BSTR* t) { return CbPutText(t, props[name]); }

HRESULT CbEvent::put_Enable(VARIANT_BOOL e) {
  puts.push_back("Enable");
  enable = e;
  return S_OK;
}

HRESULT CbEvent::get_Number(BSTR* n) {
  // Number 3 reads "No.3 (3)".
  return CbPutText(n, "No." + std::to_string(number) + " (" + std::to_string(number) + ")");
}

HRESULT CbEvent::TargetSet() {
  // An event made by Add becomes visible to Find and get_Item here. Setting it again keeps its
  // number, and a second event under a listed name, compared without case, still gets S_OK but is
  // not listed.
  if (!w_.Find(props["Name"])) {
    number = w_.next++;
    w_.list.push_back(this);
  }
  return S_OK;
}

CbEvent* CbEventWindow::Find(const std::string& name) const {
  for (CbEvent* e : list)
    if (strcasecmp(e->props["Name"].c_str(), name.c_str()) == 0) return e;
  return nullptr;
}

void CbEventWindow::Drop(const std::string& name) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (strcasecmp((*it)->props["Name"].c_str(), name.c_str()) == 0) {
      // Only the list entry goes; the object stays in made, so pointers a test or the add-in still
      // holds remain valid.
      list.erase(it);
      return;
    }
}

HRESULT CbEventWindow::Add(IDispatch** event) {
  made.push_back(std::make_unique<CbEvent>(*this));
  *event = made.back().get();
  return S_OK;
}

HRESULT CbEventWindow::get_Item(VARIANT index, IDispatch** event) {
  *event = nullptr;
  CbEvent* found = nullptr;
  if (index.vt == VT_BSTR) found = Find(zo::AnsiFromBstr(index.bstrVal));
  // A numeric index counts from 0. The sign is tested before the cast, which would turn -1 into a
  // huge position.
  if (index.vt == VT_I4 && index.lVal >= 0 && std::size_t(index.lVal) < list.size()) found = list[index.lVal];
  *event = found;
  return found ? S_OK : E_INVALIDARG;
}

HRESULT CbEventWindow::Delete(VARIANT event) {
  // Deletion works by name alone. refuseDelete lets a test play an IDE that will not give the
  // event up, in which case neither deleted nor the list changes.
  if (event.vt != VT_BSTR || refuseDelete || !Find(zo::AnsiFromBstr(event.bstrVal))) return E_FAIL;
  deleted.push_back(zo::AnsiFromBstr(event.bstrVal));
  Drop(zo::AnsiFromBstr(event.bstrVal));
  return S_OK;
}

// ---- watch window

HRESULT CbWatch::put_RamTrace(VARIANT_BOOL on) {
  if (ramTraceRefused) return E_FAIL;
  // VARIANT_TRUE is -1, so a caller passing a plain 1 would leave the trace off.
  ramTrace = on == VARIANT_TRUE;
  return S_OK;
}

HRESULT CbWatch::get_Value(VARIANT* v) {
  VariantInit(v);
  v->vt = VT_BSTR;
  v->bstrVal = zo::BstrFromAnsi(value);
  return S_OK;
}

HRESULT CbWatches::Add(BSTR expression, VARIANT, IDispatch** item) {
  const std::string name = zo::AnsiFromBstr(expression);
  *item = nullptr;
  for (const std::string& r : refuse)
    if (r == name) return E_FAIL;
  // The same expression can be added twice and then has two lines; Item and Delete work on the
  // first. Each watch sits behind its own pointer, so its address holds while the lines grow.
  lines.emplace_back(name, std::make_unique<CbWatch>());
  if (values.count(name)) lines.back().second->value = values[name];
  *item = lines.back().second.get();
  return S_OK;
}

HRESULT CbWatches::Item(BSTR expression, VARIANT, IDispatch** item) {
  *item = nullptr;
  const std::string name = zo::AnsiFromBstr(expression);
  for (auto& [n, w] : lines)
    if (n == name) {
      // The value is refreshed at every lookup, so a test can change values between two reads.
      if (values.count(name)) w->value = values[name];
      *item = w.get();
      return S_OK;
    }
  return E_FAIL;
}

HRESULT CbWatches::Delete(VARIANT item, VARIANT) {
  if (item.vt != VT_BSTR) return E_INVALIDARG;
  const std::string name = zo::AnsiFromBstr(item.bstrVal);
  for (auto it = lines.begin(); it != lines.end(); ++it)
    if (it->first == name) {
      // Erasing the line destroys the watch too; a pointer obtained earlier must not be used
      // afterwards.
      lines.erase(it);
      return S_OK;
    }
  return E_FAIL;
}

std::vector<std::string> CbWatches::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, w] : lines) out.push_back(n);
  return out;
}

// ---- trace window

HRESULT CbTrace::get_Mode(BSTR* v) { return CbPutText(v, mode); }
// The comma chain notes the call, stores the text and yields S_OK, so calls shows the order in
// which the settings were written.
HRESULT CbTrace::put_Mode(BSTR v) { return calls.push_back("Mode"), mode = zo::AnsiFromBstr(v), S_OK; }
HRESULT CbTrace::get_Position(BSTR* v) { return CbPutText(v, position); }
HRESULT CbTrace::put_Position(BSTR v) { return calls.push_back("Position"), position = zo::AnsiFromBstr(v), S_OK; }
HRESULT CbTrace::get_Function(BSTR* v) { return CbPutText(v, function); }
HRESULT CbTrace::put_Function(BSTR v) { return calls.push_back("Function"), function = zo::AnsiFromBstr(v), S_OK; }

// ---- debugger server

HRESULT CbHub::GetTargetInfoItem1(SHORT* v) {
  *v = kindItem;
  return S_OK;
}
HRESULT CbHub::ConvertModelName(BSTR* t) { return CbPutText(t, model); }
HRESULT CbHub::GetPodName(BSTR* t) { return CbPutText(t, pod); }
HRESULT CbHub::GetProcessorName(BSTR* t) { return CbPutText(t, processorName); }

HRESULT CbHub::GetItemByName(BSTR name, LONG* index) {
  *index = 0;
  // An absent event gives S_FALSE, which SUCCEEDED accepts, and the index is 0 either way. A
  // caller has to compare with S_OK.
  return window && window->Find(zo::AnsiFromBstr(name)) ? S_OK : S_FALSE;
}

HRESULT CbHub::GetTraceRange(LONG* end, LONG* r1, LONG* f, LONG* r2) {
  *end = first + static_cast<LONG>(frames.size());
  *r1 = *r2 = 0;
  *f = first;
  // The end is exclusive: with first 10 and three frames it is 13, and the valid indexes are 10 to
  // 12.
  return S_OK;
}

HRESULT CbHub::GetTraceData(LONG index, LONG* address, LONG* data, LONG* status, SHORT* flags) {
  // One comparison covers both ends: with first 10, index 9 gives -1, which becomes a huge
  // unsigned value and fails the size check. badFrame refuses a single index inside the range.
  const std::size_t i = static_cast<std::size_t>(index - first);
  if (i >= frames.size() || index == badFrame) return E_INVALIDARG;
  *address = frames[i].address;
  *data = frames[i].data;
  *status = frames[i].status;
  *flags = frames[i].dataSet;
  return S_OK;
}

HRESULT CbHub::CheckRecordIndex(LONG index) {
  const std::size_t i = static_cast<std::size_t>(index - first);
  // S_FALSE marks a frame that exists but is no write, as well as an index out of range.
  return i < frames.size() && frames[i].write ? S_OK : S_FALSE;
}

// ---- output, evaluator

HRESULT CbOutput::OutputLine(BSTR, BSTR, LONG, LONG type, BSTR text, LONG) {
  lines.push_back(zo::AnsiFromBstr(text));
  types.push_back(type);
  return S_OK;
}

HRESULT CbEvaluation::Evaluate(BSTR expression, VARIANT* value) {
  // Expressions are matched as literal text; nothing is computed, so a test must enter the exact
  // string the add-in sends.
  auto it = values.find(zo::AnsiFromBstr(expression));
  if (it == values.end()) return E_FAIL;
  *value = it->second;
  return S_OK;
}

// ---- the fixture

void ChartBridgeTest::SetUp() {
  zt::SandboxTest::SetUp();
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  zui::BecomeUiThread();
  CbAttachResources();
  g_cbTest = this;
  if (fixedWindowValues_) {
    const std::string scope = sandbox().root() + "/Windows";
    std::filesystem::create_directories(scope);
    std::filesystem::permissions(scope, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    std::ofstream(scope + "/values") << "2097152\n";
  }
  chartbridge::SetZipcProgramPathForTests("C:\\Zelt\\bin\\zelt.exe");
  Settings("[ZIPC Emulator Config Infomation File]\r\nDevCls=ZIPC_TEST\r\nChartBridgeLoggerPathName=\r\n");
  WNDCLASSA frame{};
  frame.lpfnWndProc = CbFrameProc;
  frame.lpszClassName = "Vantori IDE CLASS";
  RegisterClassA(&frame);
  frame_ = CreateWindowExA(0, "Vantori IDE CLASS", "Zelt", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
  ASSERT_TRUE(frame_);
  chartbridge::SetZipcMainWindowForTests(frame_);
  hub_ = zc::MakeObject<CbHub>();
  // The hub looks names up in the same event window the add-in fills, so both views of an event
  // agree.
  hub_->window = &events_;
  omf_ = dbgfake::NewScripted();
  omf_->identities.push_back(zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}"));
  omf_->members["GetSymbolInScope"] = [this](ScriptArgs& a) {
    auto it = symbols_.find(ScriptedObject::Text(*a[0]));
    if (it == symbols_.end()) return S_FALSE;
    const CbSymbol s = it->second;
    zc::ComPtr<ScriptedObject> symbol = dbgfake::NewScripted(), type = dbgfake::NewScripted();
    symbol->AnswerLong("GetAddress", static_cast<LONG>(s.address));
    symbol->AnswerLong("GetTypeSize", static_cast<LONG>(s.bytes));
    // An upper bound of -2 marks a symbol that is no array. Any other value, 9 for ten elements,
    // makes IsArray answer S_OK.
    type->Answer("IsArray", s.upper == -2 ? S_FALSE : S_OK);
    type->AnswerLong("GetArrayUpperBound", s.upper);
    // The lambda holds its own reference to the type object, which keeps it alive as long as the
    // symbol.
    symbol->members["GetType"] = [type](ScriptArgs& b) {
      return ScriptedObject::PutObject(*b.back(), type.Get()), S_OK;
    };
    ScriptedObject::PutObject(*a.back(), symbol.Get());
    return S_OK;
  };
  omf_->members["GetSourceNames"] = [this](ScriptArgs& a) {
    std::vector<std::string> names;
    for (const auto& entry : sources_) names.push_back(entry.first);
    CbPutNames(*a.back(), names);
    return S_OK;
  };
  omf_->members["GetModuleNameOfSource"] = [](ScriptArgs& a) {
    ScriptedObject::PutText(*a.back(), ("module of " + ScriptedObject::Text(*a[0])).c_str());
    return S_OK;
  };
  omf_->members["GetModuleByName"] = [this](ScriptArgs& a) {
    // substr(10) cuts off the "module of " put in front by GetModuleNameOfSource: "module of a.c"
    // gives "a.c". A name shorter than 10 characters would throw.
    const std::vector<std::string> functions = sources_[ScriptedObject::Text(*a[0]).substr(10)];
    zc::ComPtr<ScriptedObject> module = dbgfake::NewScripted();
    module->members["GetFunctionNames"] = [functions](ScriptArgs& b) { return CbPutNames(*b.back(), functions), S_OK; };
    ScriptedObject::PutObject(*a.back(), module.Get());
    return S_OK;
  };
  host_ = zc::MakeObject<dbgfake::FakeHost>();
  host_->acceptRegistrations = true;
  host_->SetObject("LogPane.Service", &output_);
  // One hub object serves five names. Each cast picks the base whose interface the add-in expects
  // under that name.
  host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(hub_.Get()));
  host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(hub_.Get()));
  host_->SetObject("PilotHubLib.EventCommand", static_cast<pilothub::IEventCommand*>(hub_.Get()));
  host_->SetObject("PilotHubLib.TraceCommand", static_cast<pilothub::ITraceCommand*>(hub_.Get()));
  host_->SetObject("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(hub_.Get()));
  host_->SetObject("TriggerView.Events", &events_);
  host_->SetObject("ExprView.Watches", &watches_);
  host_->SetObject("HistView.Trace", &trace_);
  host_->SetObject("SymStore.Omf", omf_.Get());
  host_->SetObject("SymStore.Evaluation", &evaluation_);
  host_->SetObject("RunCtl.Debugger", &debugger_);
}

void ChartBridgeTest::TearDown() {
  // The add-in disconnects first, while the windows and host objects it may still use exist. The
  // fakes are released before CoUninitialize ends COM.
  if (connect_) {
    connect_->OnDisconnection();
    connect_->Release();
  }
  if (command_) command_->Release();
  for (auto& c : charts_) {
    // Unlisting the chart before destroying its window keeps messages sent during destruction from
    // reaching it.
    g_cbCharts.erase(static_cast<std::uint32_t>(c->hwnd));
    DestroyWindow(c->hwnd);
  }
  charts_.clear();
  if (frame_) DestroyWindow(frame_);
  UnregisterClassA("Vantori IDE CLASS", HINSTANCE());
  g_cbPending.clear();
  g_cbTest = nullptr;
  chartbridge::SetZipcProgramPathForTests("");
  chartbridge::SetZipcMainWindowForTests(HWND());
  // The add-in's global state must stop pointing at the host before the last reference held here
  // is dropped.
  zaddin::State().app = nullptr;
  host_ = nullptr;
  hub_ = nullptr;
  omf_ = nullptr;
  zui::LeaveUiThread();
  CoUninitialize();
  zt::SandboxTest::TearDown();
}

void ChartBridgeTest::Settings(const std::string& text) {
  sandbox().writeFile("Zelt/Config/Addins/ZIPC/ZemCfg.zec", text);
}

void ChartBridgeTest::Connect() {
  // A test that reconnects gets a fresh command object.
  if (command_) command_->Release();
  command_ = nullptr;
  chartbridge::CChartBridgeConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect_));
  chartbridge::CChartBridgeCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command_));
  host_->AddRef();
  ASSERT_EQ(connect_->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_TRUE, 9), S_OK);
  ASSERT_TRUE(chartbridge::ZipcAddin());
}

HRESULT ChartBridgeTest::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  return command_->OnNotify(id, v1, v2);
}

HRESULT ChartBridgeTest::Notify(LONG id) {
  VARIANT empty;
  VariantInit(&empty);
  return Notify(id, empty, empty);
}

LONG ChartBridgeTest::CmdUI(LONG id) {
  LONG flags = 0;
  BSTR text = nullptr;
  command_->QueryCmdUI(id, &flags, &text);
  // The text is not looked at but belongs to the caller; freeing a null one does nothing.
  SysFreeString(text);
  return flags;
}

CbChart& ChartBridgeTest::MakeChart(const std::string& cls, const std::string& title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CbChartProc;
  wc.lpszClassName = cls.c_str();
  // A second chart of the same class finds it already registered. The result is ignored, as the
  // first registration serves both.
  RegisterClassA(&wc);
  auto chart = std::make_unique<CbChart>();
  chart->hwnd = CreateWindowExA(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
  EXPECT_TRUE(chart->hwnd);
  // The address stays the same when the unique_ptr moves into charts_, so this pointer and
  // references returned earlier outlive growth of the list.
  g_cbCharts[static_cast<std::uint32_t>(chart->hwnd)] = chart.get();
  charts_.push_back(std::move(chart));
  return *charts_.back();
}

void ChartBridgeTest::Deliver(HWND from, const Bytes& bytes) {
  Bytes copy = bytes;
  // The token stands for the copy's memory and is valid until its release below. Notify handles
  // the request before returning, so the copy lives long enough.
  const std::uint32_t token = zw::TokenFromBlock(copy.data(), copy.size());
  Notify(chartbridge::NOTIFY_COPYDATA_RECEIVED, CComVariant(static_cast<LONG>(static_cast<std::uint32_t>(from))),
         CComVariant(static_cast<LONG>(token)));
  zw::ReleasePointerToken(token);
}

// An 8-byte header precedes the payload: command, payload length, request number. Number(1) gives
// 12 bytes with length 4. The length field has 16 bits, so a payload must stay below 65536 bytes.
Bytes ChartBridgeTest::Request(std::uint16_t command, std::uint32_t request, const Bytes& payload) {
  Bytes b;
  Add16(b, command);
  Add16(b, static_cast<std::uint16_t>(payload.size()));
  Add32(b, request);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

CbChart& ChartBridgeTest::Linked() {
  if (linked_) return *linked_;
  CbChart& chart = MakeChart();
  Deliver(chart.hwnd, Request(0x1000, 1));
  EXPECT_EQ(Link().GetZipcStatus(), chartbridge::ZIPC_CONNECTTED);
  // Handshake packets and start messages are thrown away, so a test sees just what its own
  // requests cause. This happens on the first call; later ones return the same chart untouched.
  chart.received.clear();
  output_.lines.clear();
  linked_ = &chart;
  return chart;
}

Bytes ChartBridgeTest::Ask(std::uint16_t command, const Bytes& payload) {
  CbChart& chart = Linked();
  chart.received.clear();
  Deliver(chart.hwnd, Request(command, ++nextRequest_, payload));
  // The last packet counts as the answer, and an empty result means the add-in stayed silent.
  // Packets received earlier are lost, so notices must be read before the next Ask.
  return chart.received.empty() ? Bytes() : chart.received.back();
}

Bytes ChartBridgeTest::Golden(const std::string& name, HWND window) const {
  Bytes out;
  EXPECT_TRUE(
      toolpeer::ReadPacketFile(std::string(CHARTBRIDGE_TESTDATA) + "/" + name, static_cast<std::uint32_t>(window), out))
      << name;
  return out;
}

}  // namespace cbtest
