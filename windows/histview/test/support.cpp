/*
 * Builds the fixture the other tests derive from: SetUp registers the trace and cue doubles with
 * the fake host by name, Connect hands that host to the add-in, and Announce fills the trace
 * double before sending the notification about it. The add-in's state is one global object,
 * replaced before and after a test so that nothing carries over. Hint views live in a static list
 * and must leave their document while it still exists, which is why Disconnect detaches them
 * first.
 */
#include "support.h"

#include "addin/addin.h"
#include "com/objbase.h"
#include "mfc/doc.h"
#include "tracedoc.h"
#include "win/module.h"

namespace hvtest {

// The static initialiser runs once per process, so later calls return the first outcome, a failure
// included.
bool AttachResources() {
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(HISTVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  return attached;
}

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT Short(SHORT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

// Index 3 gives "3\t0030\tRD" and index 2 gives "2\t0020\tWR ERR": the data is sixteen times the
// index in hex.
dbgfake::FakeTraceRecord Record(LONG index) {
  dbgfake::FakeTraceRecord r;
  char data[16];
  std::snprintf(data, sizeof data, "%04X", static_cast<unsigned>(index * 16));
  r.text = std::to_string(index) + "\t" + data + "\t" + (index % 2 ? "RD" : "WR ERR");
  r.source = "line " + std::to_string(index);
  r.disasm = "NOP ; " + std::to_string(index);
  return r;
}

void HistViewTest::SetUp() {
  zt::SandboxTest::SetUp();
  ASSERT_TRUE(AttachResources());
  CoInitialize(nullptr);
  ASSERT_TRUE(mdi_.Create("HistViewTest"));
  histview::Addin() = histview::AddinState();
  host_->acceptRegistrations = true;
  host_->SetObject("PilotHubLib.TraceCommand", static_cast<pilothub::ITraceCommand*>(trace_.Get()));
  host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
  trace_->capacity = 100;
  trace_->header = "Frame\tData\tStatus";
}

void HistViewTest::TearDown() {
  // Must come before the state is replaced below, since Disconnect finds the document through it.
  if (connected_) Disconnect();
  mdi_.Destroy();
  histview::Addin() = histview::AddinState();
  CoUninitialize();
  zt::SandboxTest::TearDown();
}

HRESULT HistViewTest::Connect(bool first, LONG cookie) {
  IUnknown* unknown = static_cast<zaddin::IApplication*>(host_.Get());
  unknown->AddRef();
  // Set before the call, so TearDown disconnects even when OnConnection fails.
  connected_ = true;
  return connect_->OnConnection(unknown, first ? VARIANT_TRUE : VARIANT_FALSE, cookie);
}

void HistViewTest::Disconnect() {
  if (histview::CTraceDoc* doc = Doc()) DetachHintLogs(doc);
  connect_->OnDisconnection();
  connected_ = false;
}

HRESULT HistViewTest::Notify(LONG id, VARIANT v1, VARIANT v2) { return command_->OnNotify(id, v1, v2); }

LONG HistViewTest::Flags(LONG id) {
  // A result of -1 means QueryCmdUI left the flags untouched.
  LONG flags = -1;
  command_->QueryCmdUI(id, &flags, nullptr);
  return flags;
}

void HistViewTest::Announce(LONG first, LONG last, LONG restart) {
  // Records already held are kept, so a test can set its own texts first.
  for (LONG i = first; i <= last; ++i)
    if (!trace_->records.count(i)) trace_->records[i] = Record(i);
  trace_->hasTrace = true;
  trace_->first = first;
  trace_->last = last;
  Notify(0x2040, Long(histview::kComponent), Long(restart));
}

std::vector<LPARAM> HintLog::Hints() const {
  std::vector<LPARAM> out;
  for (const Entry& e : entries) out.push_back(e.hint);
  return out;
}

namespace {

class HintView : public CView {
 public:
  explicit HintView(HintLog& log) : log_(log) {}
  void OnUpdate(CView*, LPARAM hint, CObject* object) override {
    // The range fields stay zero for hints other than a receive hint.
    HintLog::Entry e{hint};
    if (auto* r = dynamic_cast<histview::CTraceReceiveHint*>(object)) {
      e.first = r->first;
      e.last = r->last;
      e.from = r->fetchFrom;
      e.to = r->fetchTo;
      e.rows = r->rows;
    }
    if (auto* doc = dynamic_cast<histview::CTraceDoc*>(GetDocument())) {
      e.storedFirst = doc->FirstRecord();
      e.storedLast = doc->LastRecord();
    }
    log_.entries.push_back(e);
  }

 private:
  HintLog& log_;
};

std::vector<HintView*>& Attached() {
  static std::vector<HintView*> views;
  return views;
}

}  // namespace

void AttachHintLog(histview::CTraceDoc* doc, HintLog& log) {
  auto* view = new HintView(log);
  doc->AddView(view);
  Attached().push_back(view);
}

void DetachHintLogs(histview::CTraceDoc* doc) {
  // The list is shared, so only one document at a time may have logs attached.
  for (HintView* view : Attached()) {
    doc->RemoveView(view);
    delete view;
  }
  Attached().clear();
}

}  // namespace hvtest
