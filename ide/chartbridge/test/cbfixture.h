// ChartBridge's test world: the sandbox with the settings folder, this
// thread as the IDE's UI thread with a main frame that relays WM_COPYDATA
// as the host does, the add-in connected to a recording host, doubles of
// the debugger server, the event, watch and trace windows, the object-file
// manager and the execution server, and chart tool windows of this process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/faketrace.h"
#include "debuggerfakes/nodispatch.h"
#include "debuggerfakes/scripted.h"
#include "exprview/service.h"
#include "histview/service.h"
#include "logpane/servicestub.h"
#include "runctl/scriptobjects.h"
#include "symstore/evalobjects.h"
#include "testkit/fakedispatch.h"
#include "testkit/sandbox.h"
#include "triggerview/events.h"
#include "zipclink.h"
#include "zipcshell.h"

namespace cbtest {

using Bytes = std::vector<std::uint8_t>;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Member-list macros expand this once per interface member. The kind and types arguments are
// dropped, and each member becomes an override that returns E_NOTIMPL. The bodies never use their
// named parameters, which is why the unused-parameter warning is silenced around these classes.
#define CBTEST_DEFAULT(kind, name, params, types) \
  HRESULT name params override { return E_NOTIMPL; }
// Answers E_NOTIMPL for the event members, so the double derived from it overrides just what it
// models. A call to a member that is not modelled then shows up as a failed HRESULT.
class CbEventDefaults : public zt::FakeDispatch<triggerview::IEvent> {
 public:
  CbEventDefaults() : zt::FakeDispatch<triggerview::IEvent>(triggerview::IID_IEvent) {}
  ZELT_TRIGGERVIEW_EVENT_MEMBERS(CBTEST_DEFAULT)
};
class CbEventsDefaults : public zt::FakeDispatch<triggerview::IEvents> {
 public:
  CbEventsDefaults() : zt::FakeDispatch<triggerview::IEvents>(triggerview::IID_IEvents) {}
  ZELT_TRIGGERVIEW_EVENTS_MEMBERS(CBTEST_DEFAULT)
};
class CbWatchesDefaults : public zt::FakeDispatch<exprview::IWatches> {
 public:
  CbWatchesDefaults() : zt::FakeDispatch<exprview::IWatches>(exprview::IID_IWatches) {}
  ZELT_EXPRVIEW_WATCHES_MEMBERS(CBTEST_DEFAULT)
};
class CbWatchDefaults : public zt::FakeDispatch<exprview::IWatch> {
 public:
  CbWatchDefaults() : zt::FakeDispatch<exprview::IWatch>(exprview::IID_IWatch) {}
  ZELT_EXPRVIEW_WATCH_MEMBERS(CBTEST_DEFAULT)
};
class CbTraceDefaults : public zt::FakeDispatch<histview::ITrace> {
 public:
  CbTraceDefaults() : zt::FakeDispatch<histview::ITrace>(histview::IID_ITrace) {}
  ZELT_HISTVIEW_TRACE_MEMBERS(CBTEST_DEFAULT)
};
#undef CBTEST_DEFAULT
#pragma GCC diagnostic pop

// Declared ahead because the two classes refer to each other: an event keeps a reference to its
// window, and the window owns its events.
class CbEventWindow;

// One event item; committed items are the window's events.
class CbEvent : public CbEventDefaults {
 public:
  // The reference cannot be rebound, so an event belongs to one window for life and the window has
  // to outlive it.
  explicit CbEvent(CbEventWindow& w) : w_(w) {}
  VARIANT_BOOL enable = VARIANT_TRUE;
  LONG pass = 0;
  SHORT dataType = 0;
  LONG number = 0;
  std::map<std::string, std::string> props;  // every text and value property
  // PassCount and DataType add their names here too, although their values live in pass and
  // dataType and not in props.
  std::vector<std::string> puts;             // property names in the order written
  HRESULT put_Enable(VARIANT_BOOL e) override;
  HRESULT get_Enable(VARIANT_BOOL* e) override { return *e = enable, S_OK; }
  // The comma operator logs the name, stores the value and leaves S_OK as the returned result. The
  // other one-line members of these doubles work the same way.
  HRESULT put_PassCount(LONG n) override { return puts.push_back("PassCount"), pass = n, S_OK; }
  HRESULT get_PassCount(LONG* n) override { return *n = pass, S_OK; }
  HRESULT put_DataType(SHORT t) override { return puts.push_back("DataType"), dataType = t, S_OK; }
  HRESULT get_DataType(SHORT* t) override { return *t = dataType, S_OK; }
  HRESULT get_Number(BSTR* n) override;
  HRESULT TargetSet() override;
// Stringizing turns the member name into the key under which the property is kept.
// CBTEST_VALUE(AddressS) defines put_AddressS and get_AddressS, and both pass "AddressS" to the
// private helpers. A new property therefore needs one more line in the list below and no code of
// its own.
#define CBTEST_VALUE(name)                                              \
  HRESULT put_##name(VARIANT v) override { return PutValue(#name, v); } \
  HRESULT get_##name(VARIANT* v) override { return GetValue(#name, v); }
#define CBTEST_TEXT(name)                                           \
  HRESULT put_##name(BSTR t) override { return PutText(#name, t); } \
  HRESULT get_##name(BSTR* t) override { return GetText(#name, t); }
  CBTEST_VALUE(AddressS)
  CBTEST_VALUE(AddressE)
  CBTEST_VALUE(AddressMask)
  CBTEST_VALUE(DataS)
  CBTEST_VALUE(DataE)
  CBTEST_VALUE(DataMask)
  CBTEST_VALUE(External)
  CBTEST_VALUE(ExternalMask)
  CBTEST_TEXT(AddressCondition)
  CBTEST_TEXT(DataCondition)
  CBTEST_TEXT(Status)
  CBTEST_TEXT(Trigger)
  CBTEST_TEXT(Name)
  CBTEST_TEXT(Register)
#undef CBTEST_VALUE
#undef CBTEST_TEXT

 private:
  HRESULT PutValue(const std::string& name, const VARIANT& v);
  HRESULT GetValue(const std::string& name, VARIANT* v);
  HRESULT PutText(const std::string& name, BSTR t);
  HRESULT GetText(const std::string& name, BSTR* t);
  CbEventWindow& w_;
};

// "TriggerView.Events": the committed items by name or position.
class CbEventWindow : public CbEventsDefaults {
 public:
  // Owns the items through unique_ptr, so each stays at its address when the vector grows and the
  // raw pointers in list remain usable.
  std::vector<std::unique_ptr<CbEvent>> made;
  // Holds no ownership. get_Count reports this list and not made, so an item that was created but
  // not committed is not counted.
  std::vector<CbEvent*> list;
  LONG next = 1;
  bool refuseDelete = false;
  std::vector<std::string> deleted;
  CbEvent* Find(const std::string& name) const;
  // An event removed in the IDE.
  void Drop(const std::string& name);
  HRESULT Add(IDispatch** event) override;
  HRESULT get_Item(VARIANT index, IDispatch** event) override;
  HRESULT Delete(VARIANT event) override;
  HRESULT get_Count(LONG* count) override { return *count = static_cast<LONG>(list.size()), S_OK; }
};

// Stands for one watch line. The value is kept as text, starting at "0", and get_Value hands it
// out in a VARIANT.
class CbWatch : public CbWatchDefaults {
 public:
  std::string value = "0";
  bool ramTraceRefused = false;
  bool ramTrace = false;
  HRESULT put_RamTrace(VARIANT_BOOL on) override;
  HRESULT get_Value(VARIANT* v) override;
};

// "ExprView.Watches": the watch lines by expression.
class CbWatches : public CbWatchesDefaults {
 public:
  // A vector of pairs and not a map, so the lines keep the order in which they were inserted, and
  // the container itself would accept the same expression twice.
  std::vector<std::pair<std::string, std::unique_ptr<CbWatch>>> lines;
  std::vector<std::string> refuse;  // expressions that cannot be added
  std::map<std::string, std::string> values;
  HRESULT Add(BSTR expression, VARIANT page, IDispatch** item) override;
  HRESULT Item(BSTR expression, VARIANT page, IDispatch** item) override;
  // Succeeds without touching the lines, so a test changes what a watch shows through the fields
  // and not through a refresh.
  HRESULT Update() override { return S_OK; }
  HRESULT Delete(VARIANT item, VARIANT page) override;
  std::vector<std::string> Names() const;
};

// "HistView.Trace": the four settings, the recording switch and its calls.
class CbTrace : public CbTraceDefaults {
 public:
  // The text settings are plain strings here while the interface passes BSTR, so their getters and
  // setters have to convert. A test that sets nothing sees these starting values and a length of
  // 100.
  std::string mode = "Free", position = "Before", function = "PC";
  LONG length = 100;
  VARIANT_BOOL recording = VARIANT_FALSE;
  // Members that change something or act log their name here in call order, while get_SampleLength
  // logs nothing. The argument is not part of the entry: put_SampleLength(50) adds "SampleLength"
  // and the 50 is found in length.
  std::vector<std::string> calls;
  HRESULT OpenWindow() override { return calls.push_back("OpenWindow"), S_OK; }
  HRESULT Upload() override { return calls.push_back("Upload"), S_OK; }
  HRESULT Clear() override { return calls.push_back("Clear"), S_OK; }
  // Switching on and switching off both log "Recording". Read the recording field to tell which of
  // them came last.
  HRESULT put_Recording(VARIANT_BOOL on) override { return calls.push_back("Recording"), recording = on, S_OK; }
  HRESULT get_Mode(BSTR* v) override;
  HRESULT put_Mode(BSTR v) override;
  HRESULT get_Position(BSTR* v) override;
  HRESULT put_Position(BSTR v) override;
  HRESULT get_SampleLength(LONG* v) override { return *v = length, S_OK; }
  HRESULT put_SampleLength(LONG v) override { return calls.push_back("SampleLength"), length = v, S_OK; }
  HRESULT get_Function(BSTR* v) override;
  HRESULT put_Function(BSTR v) override;
};

// One record of the trace that the hub serves. Because write has a default, a brace list of four
// values such as {0x10, 1, 0, 1} makes a write frame; a read needs the fifth value false.
struct CbFrame {
  LONG address, data, status;
  SHORT dataSet;
  bool write = true;
};

// The debugger server's five objects: manager, execution, event, trace and
// target commands.
class CbHub : public zc::ComClass<CbHub, dbgfake::ManagerDefaults, dbgfake::ExecutionCommandDefaults,
                                  dbgfake::EventCommandDefaults, dbgfake::TraceCommandDefaults,
                                  dbgfake::TargetCommandDefaults> {
 public:
  // The hub inherits five interfaces, and the fields below feed their answers. Tests change the
  // fields to describe another target or trace instead of deriving a new double.
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  CbEventWindow* window = nullptr;
  SHORT type = 5, processor = 0x21, kindItem = 0x690;
  std::string model = "M1", pod, processorName = "CPU1";
  std::vector<CbFrame> frames;
  LONG first = 0;
  LONG badFrame = -1;  // GetTraceData fails for it
  HRESULT GetTargetInfoWord0(SHORT* v) override { return *v = type, S_OK; }
  HRESULT GetTargetInfoItem1(SHORT* v) override;  // both the manager's and the target's
  HRESULT ConvertModelName(BSTR* t) override;
  HRESULT GetPodName(BSTR* t) override;
  HRESULT GetProcessorName(BSTR* t) override;
  HRESULT GetItemByName(BSTR name, LONG* index) override;
  HRESULT GetTraceRange(LONG* end, LONG* r1, LONG* f, LONG* r2) override;
  HRESULT GetTraceData(LONG index, LONG* address, LONG* data, LONG* status, SHORT* flags) override;
  HRESULT CheckRecordIndex(LONG index) override;
};

// Records what the add-in writes to the output window. Tests compare the newest entry through
// LastLine, or count the entries to prove that a message came once. AddTab succeeds without a
// record, so creating a tab does not disturb those counts.
class CbOutput : public zt::FakeDispatch<logpane::ServiceStub> {
 public:
  CbOutput() : zt::FakeDispatch<logpane::ServiceStub>(logpane::IID_IService) {}
  std::vector<std::string> lines;
  std::vector<LONG> types;
  HRESULT OutputLine(BSTR tab, BSTR file, LONG line, LONG type, BSTR text, LONG owner) override;
  HRESULT AddTab(LONG, BSTR, LONG) override { return S_OK; }
};

// Evaluate is the one modelled member. Assigning and showing fail with E_NOTIMPL, so code that
// came to depend on them would get an error here.
class CbEvaluation : public zt::FakeDispatch<symstore::IEvaluation> {
 public:
  CbEvaluation() : zt::FakeDispatch<symstore::IEvaluation>(symstore::IID_IEvaluation) {}
  // VARIANT is a plain struct, so the map copies it bit by bit and frees nothing. Whoever stores a
  // BSTR in one keeps the ownership of that string.
  std::map<std::string, VARIANT> values;
  HRESULT Evaluate(BSTR expression, VARIANT* value) override;
  HRESULT Assign(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT Show(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT ShowArray(BSTR, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
};

// Logs the run commands in call order and lets them succeed without running anything. Members that
// return E_NOTIMPL leave no entry, so the log holds just the commands that were accepted.
// Run-state changes do not follow from these calls; tests send them with Notify.
class CbDebugger : public zt::FakeDispatch<runctl::script::IDebugger2> {
 public:
  CbDebugger() : zt::FakeDispatch<runctl::script::IDebugger2>(runctl::script::IID_IDebugger2) {}
  std::vector<std::string> log;
  HRESULT Go() override { return Did("Go"); }
  HRESULT ResetGo() override { return Did("ResetGo"); }
  HRESULT GoTo(VARIANT) override { return E_NOTIMPL; }
  HRESULT Stop() override { return Did("Stop"); }
  // The count is read as a 16-bit value without a look at the VARIANT's type, so the caller is
  // expected to pass VT_I2. A count of 3 is logged as "Step 3".
  HRESULT Step(VARIANT c) override { return Did("Step " + std::to_string(c.iVal)); }
  HRESULT Stepi(VARIANT) override { return E_NOTIMPL; }
  HRESULT Next(VARIANT c) override { return Did("Next " + std::to_string(c.iVal)); }
  HRESULT Nexti(VARIANT) override { return E_NOTIMPL; }
  HRESULT Skip(VARIANT) override { return E_NOTIMPL; }
  HRESULT Skipi(VARIANT) override { return E_NOTIMPL; }
  HRESULT Finish() override { return Did("Finish"); }
  HRESULT Wait() override { return E_NOTIMPL; }
  HRESULT put_Interrupt(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_Interrupt(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_StepInterrupt(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_StepInterrupt(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveLog(BSTR) override { return E_NOTIMPL; }
  HRESULT Connect(VARIANT) override { return E_NOTIMPL; }
  HRESULT Reset() override { return Did("Reset"); }
  HRESULT ClearLog() override { return E_NOTIMPL; }
  HRESULT Quit() override { return E_NOTIMPL; }
  HRESULT ChangeStandAloneMode() override { return E_NOTIMPL; }
  HRESULT get_DebugMode(VARIANT_BOOL*) override { return E_NOTIMPL; }

 private:
  // Every logged command goes through here and returns S_OK, so the log is the one place to look
  // at for their order.
  HRESULT Did(const std::string& what) { return log.push_back(what), S_OK; }
};

// What the symbol lookup knows about one name. {0x1000, 40, 9} is an array of 40 bytes with upper
// bound 9, which makes ten elements of 4 bytes when indexes start at 0. {0x2000, 4} leaves upper
// at -2 and is a plain 4-byte variable.
struct CbSymbol {
  std::uint32_t address;
  std::uint32_t bytes;  // the whole symbol
  LONG upper = -2;      // array upper bound; -2: not an array
};

// A chart tool window of this process: keeps every packet it is sent.
struct CbChart {
  HWND hwnd;
  // Grows until a test clears it. Tests empty it before the step they examine, so that the count
  // afterwards belongs to that step alone.
  std::vector<Bytes> received;
};

// The world is built in layers: SetUp, then Connect for the add-in, StartSession for the debugger
// session, and Linked for a connected chart. Derived fixtures stop at the layer their tests need,
// so the refusals that belong to an earlier layer can be tested too. Anything that Connect reads,
// such as the settings file, has to be in place before it.
class ChartBridgeTest : public zt::SandboxTest {
 public:
  // A packet from a window, delivered as the host's relay does.
  void Deliver(HWND from, const Bytes& bytes);

 protected:
  void SetUp() override;
  void TearDown() override;

  // The settings file's text (before Connect).
  void Settings(const std::string& text);
  // The add-in connected (OnConnection).
  void Connect();
  // The debugger server's add-ins loaded (0x2002).
  void StartSession() { Notify(chartbridge::NOTIFY_ZIPC_ADDINS_LOADED); }
  // Returns the add-in's own result. Most callers drop it, but the workspace close query is judged
  // by it, where S_OK and S_FALSE mean different answers.
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2);
  HRESULT Notify(LONG id);
  // Tests compare the result with 0 for a disabled command and with CMDUI_ENABLE for an enabled
  // one.
  LONG CmdUI(LONG id);
  // The pointer is dereferenced without a check, so an add-in instance must exist when this or
  // Link is called.
  chartbridge::CZipcAddin& Addin() { return *chartbridge::ZipcAddin(); }
  chartbridge::CZipcLink& Link() { return Addin().link; }

  // The default class is the one the connection dialog searches for in these tests. A window of
  // another class can still send packets, but the dialog does not list it.
  CbChart& MakeChart(const std::string& cls = "ZIPC_TEST", const std::string& title = "chart");
  // A request with its payload; Size is the payload's length.
  static Bytes Request(std::uint16_t command, std::uint32_t request, const Bytes& payload = {});
  // Adds the closing NUL that a text payload normally carries, so "main" gives 5 bytes. A test of
  // unterminated text has to build its bytes by hand.
  static Bytes Text(const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return b;
  }
  // Writes the low byte first whatever the byte order of the machine: 0x100D becomes 0D 10.
  static void Add16(Bytes& b, std::uint16_t v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); }
  // The low half goes first, so 0x12345678 becomes 78 56 34 12.
  static void Add32(Bytes& b, std::uint32_t v) { Add16(b, std::uint16_t(v)), Add16(b, std::uint16_t(v >> 16)); }
  // Using at() makes a packet that is too short throw instead of being read past its end. In a
  // packet the command is at 0, Size at 2, the request number at 4, and an answer's status at 8.
  static std::uint16_t U16(const Bytes& b, std::size_t at) { return std::uint16_t(b.at(at) | b.at(at + 1) << 8); }
  static std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | std::uint32_t(U16(b, at + 2)) << 16; }
  // The chart connected from its side (Connect, then the own 0x1002 taken);
  // its received packets emptied.
  CbChart& Linked();
  // A request from the linked chart: the packet it got in answer.
  Bytes Ask(std::uint16_t command, const Bytes& payload = {});
  // Expected texts come from the add-in's own message table, so tests fix which message appears
  // and not its wording.
  static std::string MessageText(unsigned id) { return chartbridge::ZipcText(id); }
  // The text starts at offset 12, behind the 8-byte header, the status and one more word. The
  // pointer is not checked against the length, so assert that an answer arrived before calling
  // this.
  static std::string ErrorText(const Bytes& answer) {
    return std::string(reinterpret_cast<const char*>(answer.data()) + 12);
  }
  // Gives an empty string when nothing was written, since back() on an empty vector is undefined.
  std::string LastLine() const { return output_.lines.empty() ? "" : output_.lines.back(); }
  Bytes Golden(const std::string& name, HWND window) const;

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  // Both interface pointers are plain and own nothing here. They start null and are of use after
  // Connect.
  zaddin::IConnect* connect_ = nullptr;
  zaddin::ICommand* command_ = nullptr;
  // These doubles are direct members, so they live exactly as long as the fixture whatever their
  // reference counts say. The add-in must not call them after that.
  CbOutput output_;
  CbEventWindow events_;
  CbWatches watches_;
  CbTrace trace_;
  CbEvaluation evaluation_;
  CbDebugger debugger_;
  zc::ComPtr<zc::ComObject<CbHub>> hub_;
  zc::ComPtr<dbgfake::ScriptedObject> omf_;
  // Read when a request names a symbol and not at connection, so tests may fill it after the
  // session has started.
  std::map<std::string, CbSymbol> symbols_;
  std::map<std::string, std::vector<std::string>> sources_;  // source: functions
  HWND frame_;
  // Each chart sits behind its own unique_ptr, so the references that MakeChart returned stay good
  // while further charts are added.
  std::deque<std::unique_ptr<CbChart>> charts_;
  // Null until a chart is linked. Tests may call Ask without having called Linked themselves.
  CbChart* linked_ = nullptr;
  // After Ask it holds the number that the request carried, which lets a test compare it with the
  // number echoed in the answer.
  std::uint32_t nextRequest_ = 100;
  // Windows take fixed handle values (set before SetUp), so that pictures
  // showing handles are the same in every run.
  bool fixedWindowValues_ = false;
};

}  // namespace cbtest
