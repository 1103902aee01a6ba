/*
 * Wraps the debugger's COM services (output pane, symbol store, target hub, event, watch and trace
 * windows) so that callers work with strings, numbers and records and get 1 or 0 instead of an
 * HRESULT. A wrapper's bind() fetches its interfaces with take() and unbind() releases them; calls
 * such as GetEvent or AddWatch answer 0 while the interface is missing. Adding an event writes a
 * record to the event window and reads it back through ReadEvent, which GetEvent shares. CHistView
 * saves the window's settings before it applies requested ones, and RestoreSystemProperty puts
 * them back.
 */
#include "zipcwrappers.h"

#include <cstdio>
#include <cstdlib>

#include "dbgfunc/commands.h"
#include "exprview/service.h"
#include "histview/service.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/values.h"
#include "pilothub/manager.h"
#include "symstore/evalobjects.h"
#include "triggerview/events.h"
#include "zipccodes.h"
#include "zipcprofile.h"
#include "zipcrecords.h"
#include "win/text.h"

namespace chartbridge {

namespace {

// A VARIANT property's text: its string, or the 32-bit value "0x%08X".
std::string ZipcValueText(VARIANT& v) {
  // Leaves the VARIANT cleared on return, so the caller has nothing more to free.
  std::string out;
  if (v.vt == VT_BSTR) {
    out = zo::AnsiFromBstr(v.bstrVal);
  } else {
    // Starting at 0 makes a value that cannot be read print as "0x00000000". The number 4096
    // prints as "0x00001000", and these ten characters fit the buffer.
    std::uint32_t number = 0;
    toolbridge::VariantToNumber(v, number);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", number);
    out = text;
  }
  VariantClear(&v);
  return out;
}

// The result carries its own reference, which the caller must release in addition to the one on
// object. A null object or an unsupported interface gives null. The iid has to belong to I,
// because the cast does not check it.
template <class I>
I* ZipcQuery(IDispatch* object, const IID& iid) {
  if (!object) return nullptr;
  void* p = nullptr;
  if (FAILED(object->QueryInterface(iid, &p))) return nullptr;
  return static_cast<I*>(p);
}

}  // namespace

// Uses up detail: it is added in parentheses and cleared in every case, so it cannot turn up in a
// later message. Text "Not found" with detail "main" gives "Not found(main)"; a code without a row
// gives an empty string.
std::string FormatResultMessage(std::string& detail, std::uint32_t code, bool withIdentifier) {
  std::string out;
  if (const ZipcMessageRow* row = FindZipcMessage(code)) {
    // A row numbered 0 gets no identifier even when one is asked for. Number 0x12 would end the
    // prefix in "-0012:".
    if (withIdentifier && row->number) {
      char id[32];
      std::snprintf(id, sizeof id, "%c-%03X-%04X:", row->kind, kZipcComponent, row->number);
      out = id;
    }
    out += ZipcText(row->textId);
    if (!detail.empty()) out += "(" + detail + ")";
  }
  detail.clear();
  return out;
}

// ---- Output

COutput::COutput(ApplicationHolder& app, std::string& detail, LONG cookie)
    : Wrapper(app), detail_(&detail), tab_(ZipcText(8010)), cookie_(cookie) {}

COutput::~COutput() { unbind(); }

int COutput::bind() {
  take("LogPane.Service", logpane::IID_IService, service_);
  return service_ != nullptr;
}

int COutput::unbind() {
  release(service_);
  // The tab goes with the service, so the first line after the next bind has to add it again.
  tabAdded_ = false;
  return 1;
}

int COutput::PrintLine(const std::string& text, LONG type) {
  if (!service_) return 0;
  CComBSTR tab(tab_), file(""), line(text);
  // The tab is added with the first line, not in bind(). If that fails the flag stays false and
  // the next line tries again, while this line is sent anyway; the return value only says that a
  // service was bound.
  if (!tabAdded_) tabAdded_ = SUCCEEDED(service_->AddTab(-1, tab.m_str, cookie_));
  service_->OutputLine(tab.m_str, file.m_str, 0, type, line.m_str, cookie_);
  return 1;
}

int COutput::OutputMessage(std::uint32_t code) { return OutputMessageText(code, ""); }

int COutput::OutputMessageText(std::uint32_t code, const std::string& extra) {
  // This code counts as handled without printing a line, and detail_ keeps its text.
  if (code == ZIPC_ERR_REQUEST_FAILED) return 1;
  const std::string text = FormatResultMessage(*detail_, code, true) + extra;
  return PrintLine(text, static_cast<LONG>(ZipcLineType(code)));
}

// ---- Object-file manager

int CSymStore::bind() {
  // The answer depends on eval_ alone; whether the base class bound its own part does not show in
  // it.
  toolbridge::SymStore::bind();
  take("SymStore.Evaluation", symstore::IID_IEvaluation, eval_);
  return eval_ != nullptr;
}

int CSymStore::unbind() {
  toolbridge::SymStore::unbind();
  release(eval_);
  return 1;
}

// Lists one line per function, such as "main.c","init" with the quotes and a newline. An empty
// list still returns 1; only a failure to get the source names returns 0.
int CSymStore::GetFunctionList(std::vector<std::string>& lines) {
  lines.clear();
  std::vector<std::string> sources;
  if (getSourceNames(sources) != 0) return 0;
  for (const std::string& source : sources) {
    std::vector<std::string> functions;
    getFunctionNames(source, functions);
    for (const std::string& function : functions) lines.push_back("\"" + source + "\",\"" + function + "\"\n");
  }
  return 1;
}

int CSymStore::GetSymbolAddress(const std::string& text, std::uint32_t& address) {
  // The base class reports success as 0, these wrappers as 1, hence the comparison.
  return getSymbolAddressEx(text, address) == 0;
}

int CSymStore::GetElementSize(const std::string& text, std::uint16_t& size) { return getSymbolSize(text, size) == 0; }

// Writes value only on success, so the caller's earlier value survives a failure. The call must
// return exactly S_OK and its result must convert to a number.
int CSymStore::Evaluate(const std::string& expression, std::uint32_t& value) {
  if (!eval_) return 0;
  Bracket bracket(*this);
  CComBSTR text(expression);
  VARIANT result;
  VariantInit(&result);
  std::uint32_t number = 0;
  const bool ok = eval_->Evaluate(text.m_str, &result) == S_OK && toolbridge::VariantToNumber(result, number) == 0;
  VariantClear(&result);
  if (ok) value = number;
  return ok;
}

// ---- The debugger server

int CPilotHubManager::bind() {
  // Drops what an earlier bind took, so taking the interfaces anew cannot lose references. The
  // first one missing ends the bind with 0, and those already taken stay held until unbind().
  unbind();
  take("PilotHubLib.Manager", pilothub::IID_IManager, manager_);
  if (!manager_) return 0;
  take("PilotHubLib.ExecutionCommand", pilothub::IID_IExecutionCommand, execution_);
  if (!execution_) return 0;
  take("PilotHubLib.EventCommand", pilothub::IID_IEventCommand, events_);
  if (!events_) return 0;
  take("PilotHubLib.TraceCommand", pilothub::IID_ITraceCommand, trace_);
  if (!trace_) return 0;
  take("PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand, target_);
  return target_ != nullptr;
}

int CPilotHubManager::unbind() {
  release(manager_);
  release(execution_);
  release(events_);
  release(trace_);
  release(target_);
  return 1;
}

std::int32_t CPilotHubManager::GetTargetType() {
  if (!manager_) return 0;
  Bracket bracket(*this);
  SHORT word = 0;
  // The SHORT is sign-extended, so a word of 0xFFFF comes back as -1. Zero can mean a failed call
  // or a real 0.
  return manager_->GetTargetInfoWord0(&word) == S_OK ? word : 0;
}

std::int32_t CPilotHubManager::GetTargetProcessor() {
  if (!target_) return 0;
  Bracket bracket(*this);
  SHORT item = 0;
  return target_->GetTargetInfoItem1(&item) == S_OK ? item : 0;
}

std::string CPilotHubManager::text(int which) {
  if (!target_) return {};
  Bracket bracket(*this);
  BSTR b = nullptr;
  // 0 asks for the model, 1 for the pod, and other values for the processor.
  const HRESULT hr = which == 0   ? target_->ConvertModelName(&b)
                     : which == 1 ? target_->GetPodName(&b)
                                  : target_->GetProcessorName(&b);
  // The string is taken over before hr is tested, so one delivered by a failing call is not lost.
  std::string s = zo::TakeText(b);
  return hr == S_OK ? s : std::string();
}

std::string CPilotHubManager::GetTargetModelString() { return text(0); }
std::string CPilotHubManager::GetTargetPodString() { return text(1); }
std::string CPilotHubManager::GetTargetProcessorString() { return text(2); }

int ZipcTargetKind(int item) {
  // The item arrives as a sign-extended SHORT, so one with the top bit set has ones in its upper
  // half; the mask brings 0xFFFF8123 back to 0x8123. Unknown items give 0, which GetTargetKind
  // also returns on failure.
  switch (item & 0xFFFF) {
    case 0x200:
    case 0x280:
    case 0x2A0:
    case 0x2C0:
    case 0x700:
      return 1;
    case 0x1000:
      return 2;
    case 0x4000:
      return 3;
    case 0x680:
      return 4;
    case 0x690:
      return 5;
    default:
      return 0;
  }
}

int CPilotHubManager::GetTargetKind() {
  if (!manager_) return 0;
  Bracket bracket(*this);
  SHORT item = 0;
  return manager_->GetTargetInfoItem1(&item) == S_OK ? ZipcTargetKind(item) : 0;
}

int CPilotHubManager::IsEventRegistered(const std::string& name) {
  if (!events_) return 0;
  Bracket bracket(*this);
  CComBSTR text(name);
  LONG index = 0;
  // Only whether the name is found matters; the index is not used.
  return events_->GetItemByName(text.m_str, &index) == S_OK;
}

// The chart tool's names of the trace command's members: GetReceiveReport
// is GetTraceRange, GetRawData is GetTraceData, IsWriteCycleFrame is
// CheckRecordIndex.
int CPilotHubManager::GetTraceData(std::vector<std::uint32_t>& addresses, std::vector<std::uint32_t>& data,
                                   std::vector<std::uint32_t>& status, std::vector<std::uint32_t>& dataSets) {
  // Appends to four parallel vectors, where one index means the same frame in each. They are not
  // cleared first, so the caller passes empty ones. A frame that cannot be read ends the call with
  // 0, and frames appended before it remain.
  WriteLog("CPilotHubManager::GetTraceData() start\n");
  if (!trace_) return 0;
  LONG end = 0, reserved1 = 0, first = 0, reserved2 = 0;
  const HRESULT hr = trace_->GetTraceRange(&end, &reserved1, &first, &reserved2);
  if (hr != S_OK) {
    WriteLog("GetReceiveReport() error 0x%X\n", static_cast<unsigned>(hr));
    return 0;
  }
  WriteLog("lMaxCnt 0x%X\n", static_cast<unsigned>(end));
  // The end is exclusive: first 10 and end 13 read frames 10, 11 and 12. Equal bounds read nothing
  // and still return 1.
  for (LONG i = first; i < end; ++i) {
    LONG address = 0, value = 0, kind = 0;
    // 4 has neither of the two low bits, so a call that leaves dataSet alone fails the test below.
    SHORT dataSet = 4;
    const HRESULT got = trace_->GetTraceData(i, &address, &value, &kind, &dataSet);
    if (got < 0) {
      WriteLog("GetRawData(%d) error 0x%X\n", static_cast<int>(i), static_cast<unsigned>(got));
      return 0;
    }
    WriteLog("GetRawData(%d) lAddress=0x%X,lData=0x%X,lStatus=0x%X,sDataSet=0x%X\n", static_cast<int>(i),
             static_cast<unsigned>(address), static_cast<unsigned>(value), static_cast<unsigned>(kind),
             static_cast<unsigned>(static_cast<std::int32_t>(dataSet)));
    // Both low bits must be set: 3 and 7 pass, 1, 2 and 4 do not. A frame that fails here or in
    // CheckRecordIndex is skipped without ending the loop.
    if ((dataSet & 3) == 3) {
      if (trace_->CheckRecordIndex(i) == S_OK) {
        addresses.push_back(static_cast<std::uint32_t>(address));
        data.push_back(static_cast<std::uint32_t>(value));
        status.push_back(static_cast<std::uint32_t>(kind));
        dataSets.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(dataSet)));
      } else {
        WriteLog("IsWriteCycleFrame error\n");
      }
    } else {
      WriteLog("sDataSet disable\n");
    }
  }
  WriteLog("CPilotHubManager::GetTraceData() end\n");
  return 1;
}

// ---- The event window

int CEvents::bind() {
  take(triggerview::kEventsObjectName, triggerview::IID_IEvents, events_);
  return events_ != nullptr;
}

int CEvents::unbind() {
  release(events_);
  return 1;
}

// Copies the event's properties into r and returns 0 at the first one that cannot be read. By then
// r mixes new and old values, so it is only usable after a 1. A null event is accepted and gives
// 0, which GetEvent relies on.
int ReadEvent(triggerview::IEvent* e, CZipcBreak& r) {
  if (!e) return 0;
  VARIANT_BOOL enable = VARIANT_FALSE;
  if (e->get_Enable(&enable) != S_OK) return 0;
  r.Enable = enable == VARIANT_TRUE ? 1 : 0;
  LONG pass = 0;
  if (e->get_PassCount(&pass) != S_OK) return 0;
  r.PassCount = static_cast<std::uint16_t>(pass);
  using ValueGet = HRESULT (triggerview::IEvent::*)(VARIANT*);
  using TextGet = HRESULT (triggerview::IEvent::*)(BSTR*);
  // These properties may hold a string or a number, and ZipcValueText turns either into text. The
  // VARIANT is cleared there on success and here on failure.
  auto value = [&](ValueGet get, std::string& into) {
    VARIANT v;
    VariantInit(&v);
    if ((e->*get)(&v) != S_OK) {
      VariantClear(&v);
      return false;
    }
    into = ZipcValueText(v);
    return true;
  };
  auto text = [&](TextGet get, std::string& into) {
    BSTR b = nullptr;
    const HRESULT hr = (e->*get)(&b);
    into = zo::TakeText(b);
    return hr == S_OK;
  };
  using I = triggerview::IEvent;
  if (!value(&I::get_AddressS, r.AddressS) || !value(&I::get_AddressE, r.AddressE) ||
      !value(&I::get_AddressMask, r.AddressMask) || !text(&I::get_AddressCondition, r.AddressCondition) ||
      !value(&I::get_DataS, r.DataS) || !value(&I::get_DataE, r.DataE) || !value(&I::get_DataMask, r.DataMask) ||
      !text(&I::get_DataCondition, r.DataCondition) || !value(&I::get_External, r.External) ||
      !value(&I::get_ExternalMask, r.ExternalMask) || !text(&I::get_Status, r.Status) ||
      !text(&I::get_Trigger, r.Trigger) || !text(&I::get_Name, r.m_strBreakName) || !text(&I::get_Register, r.Register))
    return 0;
  SHORT type = 0;
  if (e->get_DataType(&type) != S_OK) return 0;
  r.DataType = static_cast<std::uint16_t>(type);
  std::string number;
  if (!text(&I::get_Number, number)) return 0;
  // Keeps what stands in parentheses as the label: "3(EV7)" gives "EV7". Without a '(' followed by
  // a ')', as in "3", the whole text is the label.
  const std::size_t open = number.find('('), close = number.find(')');
  r.EventLabel = open != std::string::npos && close != std::string::npos && close > open
                     ? number.substr(open + 1, close - open - 1)
                     : number;
  return 1;
}

int CEvents::GetEvent(const std::string& name, CZipcBreak& record) {
  if (!events_) return 0;
  Bracket bracket(*this);
  CComVariant key(name);
  IDispatch* item = nullptr;
  // Success with a null item counts as not found, and an item handed over by a failing call is
  // still released.
  if (events_->get_Item(key, &item) != S_OK || !item) {
    if (item) item->Release();
    return 0;
  }
  auto* event = ZipcQuery<triggerview::IEvent>(item, triggerview::IID_IEvent);
  // The queried event holds its own reference, so the item can go at once.
  item->Release();
  const int ok = ReadEvent(event, record);
  if (event) event->Release();
  return ok;
}

// Walks the events from index 0 and compares names without regard to case. The first match decides
// the result; no match, or an empty window, gives 0.
int CEvents::EnableEvent(const std::string& name, std::uint32_t enable) {
  if (!events_) return 0;
  Bracket bracket(*this);
  LONG count = 0;
  if (events_->get_Count(&count) != S_OK || count == 0) return 0;
  for (LONG i = 0; i < count; ++i) {
    IDispatch* item = nullptr;
    events_->get_Item(zo::Long(i), &item);
    auto* event = ZipcQuery<triggerview::IEvent>(item, triggerview::IID_IEvent);
    if (item) item->Release();
    if (!event) continue;
    BSTR b = nullptr;
    event->get_Name(&b);
    const std::string found = zo::TakeText(b);
    // -1 means this event did not match. Holding the result lets the event be released before the
    // function returns.
    int answer = -1;
    // Only 1 enables; another value, such as 2, disables.
    if (zw::EqualNoCase(found, name)) answer = event->put_Enable(enable == 1 ? VARIANT_TRUE : VARIANT_FALSE) == S_OK;
    event->Release();
    if (answer >= 0) return answer;
  }
  return 0;
}

int CEvents::RemoveEvent(const std::string& name) {
  if (!events_) return 0;
  Bracket bracket(*this);
  CComVariant key(name);
  return events_->Delete(key) == S_OK;
}

int CEvents::AddFunctionBreakEvent(CZipcBreak& record) { return add(record, Kind::Function); }
int CEvents::AddDataBreakEvent(CZipcBreak& record) { return add(record, Kind::Data); }
int CEvents::AddTraceEvent(CZipcBreak& record) { return add(record, Kind::Trace); }

// Creates a blank event, fills in the properties its kind uses and then calls TargetSet. The kind
// decides which fields of r are used: function breaks ignore the data fields, and traces ignore
// the address mask, data mask and pass count.
int CEvents::add(CZipcBreak& r, Kind kind) {
  if (!events_) return 0;
  Bracket bracket(*this);
  IDispatch* item = nullptr;
  if (FAILED(events_->Add(&item)) || !item) return 0;
  auto* e = ZipcQuery<triggerview::IEvent>(item, triggerview::IID_IEvent);
  item->Release();
  if (!e) return 0;
  auto text = [&](HRESULT (triggerview::IEvent::*put)(BSTR), const std::string& s) {
    CComBSTR b(s);
    return (e->*put)(b.m_str) == S_OK;
  };
  auto value = [&](HRESULT (triggerview::IEvent::*put)(VARIANT), const std::string& s) {
    CComVariant v(s);
    return (e->*put)(v) == S_OK;
  };
  using I = triggerview::IEvent;
  // Data properties are written as a group, and only if a data condition is given; without one,
  // DataS and DataType in r are ignored.
  const bool withData = kind != Kind::Function && !r.DataCondition.empty();
  // Each later step runs only while ok holds, so the first refused property also keeps TargetSet
  // from being called.
  bool ok = text(&I::put_Name, r.m_strBreakName) && value(&I::put_AddressS, r.AddressS) &&
            text(&I::put_AddressCondition, r.AddressCondition);
  // An empty mask is not written, which leaves the new event's own mask in place.
  if (ok && kind != Kind::Trace && !r.AddressMask.empty()) ok = value(&I::put_AddressMask, r.AddressMask);
  if (ok && withData)
    ok = value(&I::put_DataS, r.DataS) && text(&I::put_DataCondition, r.DataCondition) &&
         e->put_DataType(static_cast<SHORT>(r.DataType)) == S_OK;
  if (ok && kind == Kind::Data && withData && !r.DataMask.empty()) ok = value(&I::put_DataMask, r.DataMask);
  if (ok) ok = text(&I::put_Status, r.Status);
  if (ok && kind != Kind::Trace) ok = e->put_PassCount(r.PassCount) == S_OK;
  if (ok) ok = text(&I::put_Trigger, r.Trigger);
  if (ok) ok = e->TargetSet() == S_OK;
  if (ok) {
    // Overwrites r with what the event window now reports, including the EventLabel, so a caller
    // that stores the record keeps the window's form of the values and not its own input.
    Bracket again(*this);
    ok = ReadEvent(e, r) == 1;
  }
  e->Release();
  return ok;
}

// ---- The watch window

int CWatches::bind() {
  take("ExprView.Watches", exprview::IID_IWatches, watches_);
  return watches_ != nullptr;
}

int CWatches::unbind() {
  release(watches_);
  return 1;
}

// Expects watches_ to be set, which its callers check, and returns a reference they must release.
// The HRESULT is not looked at: item starts null, and a null item makes ZipcQuery return null.
exprview::IWatch* CWatches::WatchOf(const std::string& name, bool add) {
  CComBSTR text(name);
  IDispatch* item = nullptr;
  if (add)
    watches_->Add(text.m_str, zo::Short(9), &item);
  else
    watches_->Item(text.m_str, zo::Short(9), &item);
  auto* watch = ZipcQuery<exprview::IWatch>(item, exprview::IID_IWatch);
  if (item) item->Release();
  return watch;
}

int CWatches::AddWatch(const std::string& name) {
  if (!watches_) return 0;
  Bracket bracket(*this);
  exprview::IWatch* watch = WatchOf(name, true);
  if (!watch) return 0;
  int ok = 1;
  // Bit 0 of the profile value asks for RAM tracing: 3 turns it on, 2 does not. If the watch
  // refuses it, the watch just added is taken out again and the call fails.
  if (profile_->GetGenFnc(0) & 1) {
    if (watch->put_RamTrace(VARIANT_TRUE) != S_OK) {
      RemoveWatch(name);
      ok = 0;
    }
  }
  watch->Release();
  // Only watches added with success are remembered, because RemoveAddedWatches goes by this list
  // and not by what the window shows.
  if (ok) added_.push_back(name);
  return ok;
}

int CWatches::GetWatchValue(const std::string& name, std::uint32_t& value) {
  if (!watches_) return 0;
  Bracket bracket(*this);
  exprview::IWatch* watch = WatchOf(name, false);
  if (!watch) return 0;
  int ok = 0;
  // The update comes first so that get_Value returns the current value. If it fails, value keeps
  // what the caller had in it.
  if (watches_->Update() == S_OK) {
    VARIANT v;
    VariantInit(&v);
    if (watch->get_Value(&v) == S_OK) {
      if (v.vt == VT_BSTR) {
        const std::string s = zo::AnsiFromBstr(v.bstrVal);
        // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8 and "10" is 10. Text that does
        // not start with a number gives 0 and still counts as read.
        value = static_cast<std::uint32_t>(std::strtoul(s.c_str(), nullptr, 0));
        ok = 1;
      } else {
        std::uint32_t n = 0;
        if (toolbridge::VariantToNumber(v, n) == 0) value = n, ok = 1;
      }
    }
    VariantClear(&v);
  }
  watch->Release();
  return ok;
}

// Must not erase from added_, because RemoveAddedWatches calls this while it iterates over that
// list.
int CWatches::RemoveWatch(const std::string& name) {
  if (!watches_) return 0;
  Bracket bracket(*this);
  CComVariant key(name);
  return watches_->Delete(key, zo::Short(9)) == S_OK;
}

// Goes on after a failure so one name cannot hold back the others. The list is emptied either way,
// so a name that failed is not tried again.
int CWatches::RemoveAddedWatches() {
  int ok = 1;
  for (const std::string& name : added_)
    if (!RemoveWatch(name)) ok = 0;
  added_.clear();
  return ok;
}

// ---- The trace window.  Its PC/PD distinction is the property Function;
// bringing its document up to date is Upload.

CTraceProperty::CTraceProperty(histview::ITrace* trace, const CTraceProperty& values)
    : m_pTrace(trace),
      m_strMode(values.m_strMode),
      m_strPosition(values.m_strPosition),
      m_nSampleLength(values.m_nSampleLength),
      m_strPcPdDistinction(values.m_strPcPdDistinction) {}

// Reads the four settings even if one fails. That is why each call stands to the left of "&& ok":
// the other way round, a failed Mode would leave the later fields unread.
int CTraceProperty::Save() {
  if (!m_pTrace) return 0;
  auto text = [&](HRESULT (histview::ITrace::*get)(BSTR*), std::string& into) {
    BSTR b = nullptr;
    const HRESULT hr = (m_pTrace->*get)(&b);
    into = zo::TakeText(b);
    return hr == S_OK;
  };
  bool ok = text(&histview::ITrace::get_Mode, m_strMode);
  ok = text(&histview::ITrace::get_Position, m_strPosition) && ok;
  LONG length = 0;
  const bool lengthOk = m_pTrace->get_SampleLength(&length) == S_OK;
  m_nSampleLength = length;
  ok = lengthOk && ok;
  ok = text(&histview::ITrace::get_Function, m_strPcPdDistinction) && ok;
  return ok;
}

// Empty text and a length of 0 mean "leave the window's value" and count as success. As in Save,
// one refused setting does not stop the others.
int CTraceProperty::Apply() {
  if (!m_pTrace) return 0;
  auto text = [&](HRESULT (histview::ITrace::*put)(BSTR), const std::string& s) {
    if (s.empty()) return true;
    CComBSTR b(s);
    return (m_pTrace->*put)(b.m_str) == S_OK;
  };
  bool ok = text(&histview::ITrace::put_Mode, m_strMode);
  ok = text(&histview::ITrace::put_Position, m_strPosition) && ok;
  ok = (m_nSampleLength == 0 || m_pTrace->put_SampleLength(m_nSampleLength) == S_OK) && ok;
  ok = text(&histview::ITrace::put_Function, m_strPcPdDistinction) && ok;
  return ok;
}

int CHistView::bind() {
  take("HistView.Trace", histview::IID_ITrace, trace_);
  // Both property objects keep a plain copy of trace_, so each bind has to point them at the new
  // interface. Their stored values survive an unbind and rebind.
  for (CTraceProperty* p : {saved_.get(), requested_.get()})
    if (p) p->m_pTrace = trace_;
  return trace_ != nullptr;
}

int CHistView::unbind() {
  release(trace_);
  // Without this, Save and Apply would call through a released interface; with null they return 0.
  for (CTraceProperty* p : {saved_.get(), requested_.get()})
    if (p) p->m_pTrace = nullptr;
  return 1;
}

int CHistView::WindowOpen() {
  if (!trace_) return 0;
  Bracket bracket(*this);
  return trace_->OpenWindow() == S_OK;
}

int CHistView::UpdateTrace() {
  if (!trace_) return 0;
  Bracket bracket(*this);
  return trace_->Upload() == S_OK;
}

// Replaces an earlier request and writes nothing to the window yet. It may be called while
// unbound, since bind() supplies the pointer later.
void CHistView::SetRequestedProperty(const CTraceProperty& property) {
  requested_ = std::make_unique<CTraceProperty>(trace_, property);
}

// Keeps the first snapshot until it is restored. Saving again on a second SetTrace(true) would
// record the add-in's own settings and lose the ones found in the window.
int CHistView::SaveSystemProperty() {
  if (saved_) return 1;
  if (!trace_) return 0;
  saved_ = std::make_unique<CTraceProperty>(trace_);
  return saved_->Save();
}

// To enable, the old trace is cleared, the settings are saved, the requested ones applied and
// recording started, in that order; saving after Apply would capture the wrong values. Without a
// request the window's own settings are used. Disabling only stops recording and leaves the
// restore to RestoreSystemProperty.
int CHistView::SetTrace(bool enable) {
  if (!trace_) return 0;
  if (enable) {
    if (trace_->Clear() != S_OK) return 0;
    if (SaveSystemProperty() != 1) return 0;
    if (requested_ && requested_->Apply() != 1) return 0;
  }
  return trace_->put_Recording(enable ? VARIANT_TRUE : VARIANT_FALSE) == S_OK;
}

// With nothing saved this succeeds at once, so it can be called when tracing was never enabled, as
// on a session reset. The snapshot is dropped even if Apply fails, and the next SetTrace(true)
// takes a new one.
int CHistView::RestoreSystemProperty() {
  if (!saved_) return 1;
  const int ok = saved_->Apply();
  saved_.reset();
  return ok;
}

}  // namespace chartbridge
